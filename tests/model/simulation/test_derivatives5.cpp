// The fifth derivative block on the real record: motor 3, pump 3 and VolumeC2, and the mixed
// system around simulation.nonlinear[6] with its residuals and exact Jacobian, solved by the
// real KavNLSolve. The calls of the property derivatives and powers of one Jacobian evaluation
// are counted by link-time wrappers of the functions (the test's CMake rule names them), which
// can also replace the result of the first viscosity call.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "model/simulation/derivatives5_temporaries.h"
#include "model/simulation/system6.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace shim {
int depth = 0;  // inside a wrapped function: its own calls are not counted
int waterPhDerivatives = 0;
int viscosityDerivatives = 0;
int powers = 0;
bool replaceViscosity = false;  // the next viscosity call returns `viscosity`
double viscosity = 0;
void Reset() { waterPhDerivatives = viscosityDerivatives = powers = 0; }
struct Inside {
  Inside() { ++depth; }
  ~Inside() { --depth; }
};
}  // namespace shim

// The symbols of IF97_wAJ::Water_Ph_der, Transport::visc_dT_derf and Transport::visc_dT.
#define ZEN_WATER_PH_DER \
  _ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ12Water_Ph_derEddiddPKN4if975FrameE
#define ZEN_VISC_DERF \
  _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport12visc_dT_derfEddddPKN4if975FrameE
#define ZEN_VISC _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport7visc_dTEddPKN4if975FrameE
#define ZEN_CAT(a, b) a##b
#define ZEN_REAL(f) ZEN_CAT(__real_, f)
#define ZEN_WRAP(f) ZEN_CAT(__wrap_, f)

extern "C" {
FluidPropertiesPh ZEN_REAL(ZEN_WATER_PH_DER)(double, double, int, double, double,
                                              const if97::Frame*);
double ZEN_REAL(ZEN_VISC_DERF)(double, double, double, double, const if97::Frame*);
double ZEN_REAL(ZEN_VISC)(double, double, const if97::Frame*);
double __real_pow(double, double);

FluidPropertiesPh ZEN_WRAP(ZEN_WATER_PH_DER)(double p, double h, int mode, double pSeed,
                                              double hSeed, const if97::Frame* f) {
  if (shim::depth == 0) ++shim::waterPhDerivatives;
  const shim::Inside inside;
  return ZEN_REAL(ZEN_WATER_PH_DER)(p, h, mode, pSeed, hSeed, f);
}
double ZEN_WRAP(ZEN_VISC_DERF)(double d, double T, double dSeed, double TSeed,
                               const if97::Frame* f) {
  if (shim::depth == 0) ++shim::viscosityDerivatives;
  const shim::Inside inside;
  return ZEN_REAL(ZEN_VISC_DERF)(d, T, dSeed, TSeed, f);
}
double ZEN_WRAP(ZEN_VISC)(double d, double T, const if97::Frame* f) {
  if (shim::depth == 0 && shim::replaceViscosity) {
    shim::replaceViscosity = false;
    return shim::viscosity;
  }
  const shim::Inside inside;
  return ZEN_REAL(ZEN_VISC)(d, T, f);
}
double __wrap_pow(double a, double b) {
  if (shim::depth == 0) ++shim::powers;
  return __real_pow(a, b);
}
}

namespace {

constexpr int kN = 9;
constexpr int kQ = ColdSideFlow;          // W: EchangeurAPlaques1D1.Qcf[1]
constexpr int kM = ColdSideChannels;      // W: EchangeurAPlaques1D1.M
constexpr int kSource = 104;              // DP: SourceP1.P0
constexpr int kSink = 108;                // DP: PuitsP1.P0
using Vector = std::array<double, kN>;

double& Direction(ModelCall& call) {
  return *DiscreteExpression(call.data.get(), ColdSideDirection);
}

// A record after the initial call of the whole model (demand 0).
void Settle(ModelCall& call) {
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  ASSERT_EQ(call.QiErr, 0);
}

int Slot(int j) { return kColdSideSystem.unknowns[j].slot.index; }

// f(x) and J(x) of simulation.nonlinear[6] through its callables, on the record.
struct ColdSide {
  explicit ColdSide(ModelCall& c)
      : call(c),
        s(NonlinearSolveOf(TableOf(kColdSideSystem), c.data.get(), c.X.data(), c.W.data(),
                           c.IUSER.data(), &c.QiErr)) {}
  Vector Unknowns() const {
    Vector x;
    for (int j = 0; j < kN; ++j) x[j] = call.W[Slot(j)];
    return x;
  }
  Vector Residuals(const Vector& x) {
    for (int j = 0; j < kN; ++j) call.W[Slot(j)] = x[j];
    ColdSideResidual(s, call.DP.data());
    Vector f;
    for (int i = 0; i < kN; ++i) f[i] = s.store.residuals[i];
    return f;
  }
  // The matrix as the solve frame computes it for a solver status.
  std::vector<double> Jacobian(const Vector& x, int status = 2) {
    for (int j = 0; j < kN; ++j) call.W[Slot(j)] = x[j];
    s.status = status;
    EXPECT_EQ(SolveEvaluate(
                  s, [&](NonlinearSolve& n) { ColdSideResidual(n, call.DP.data()); },
                  [](NonlinearSolve& n) { return ColdSideJacobian(n); }),
              0);
    return {s.store.jacobian, s.store.jacobian + kN * kN};
  }
  ModelCall& call;
  NonlinearSolve s;
};

// The model's viscosity of cell 1 replaced for the evaluations of a scope.
struct ViscosityOfCell1 {
  explicit ViscosityOfCell1(double v) { shim::viscosity = v; }
  ~ViscosityOfCell1() { shim::replaceViscosity = false; }
  void Arm() const { shim::replaceViscosity = true; }
};

constexpr int kRow0 = 0;
bool TemperatureRow(int i) { return i % 2 == 1; }

// Guards the Jacobian against central difference quotients of the residuals: at the solution
// of the initial call; with Qcf[1] reversed (the drops falling from the sink's face, whose
// pressure is raised so that the faces stay positive); with cell 1 below the low-flow threshold
// (its viscosity replaced by 1e4, so that qmf[1] = 4e-4) while the others flow. Steps: 0.03 K,
// 0.1 kg/m3, 0.1 kg/s; none crosses a switch of the residuals.
// Tolerances, relative: 1e-6 in row 0 (pressures). The rows of a cell's record differ by a
// factor common to the row: the matrix takes the record's pressure slopes from Water_Ph_der,
// the derivatives of the forward equations, while the record's T and d at (p, h) come through
// the backward temperature T(p, h), whose slope differs by 0.7 % here (T rows, 1e-2) and
// that of d by 4e-4 (d rows, 1e-3). A quotient that is exactly 0 needs an element exactly 0.
TEST(ColdSideJacobian, AgainstDifferenceQuotients) {
  struct Point {
    const char* what;
    double flowFactor;  // of the settled Qcf[1]
    double direction;   // discreteexpr_88
    double sink;        // PuitsP1.P0, 0: the data's
    double viscosity1;  // 0: the model's
  } points[] = {{"normal flow", 1.0, 1.0, 0, 0},
                {"Qcf[1] reversed", -1.0, 0.0, 4e5, 0},
                {"cell 1 below the low-flow threshold", 1.0, 1.0, 0, 1e4}};
  const double h[kN] = {0.03, 0.1, 0.03, 0.1, 0.03, 0.1, 0.03, 0.1, 0.1};
  for (const Point& p : points) {
    SCOPED_TRACE(p.what);
    ModelCall call;
    Settle(call);
    Direction(call) = p.direction;
    if (p.sink != 0) call.DP[kSink] = p.sink;
    ColdSide f(call);
    Vector x = f.Unknowns();
    x[8] *= p.flowFactor;
    const ViscosityOfCell1 replaced(p.viscosity1);
    const bool replace = p.viscosity1 != 0;
    if (replace) replaced.Arm();
    const std::vector<double> J = f.Jacobian(x);
    const double* cells = ColdSideStoreOf(call.data.get()).cells;
    EXPECT_EQ(cells[CellSmallFlow] != 0, replace);
    for (int j = 0; j < kN; ++j) {
      Vector up = x, down = x;
      up[j] += h[j];
      down[j] -= h[j];
      if (replace) replaced.Arm();
      const Vector fUp = f.Residuals(up);
      if (replace) replaced.Arm();
      const Vector fDown = f.Residuals(down);
      for (int i = 0; i < kN; ++i) {
        const double quotient = (fUp[i] - fDown[i]) / (2 * h[j]);
        const double tolerance = i == kRow0 ? 1e-6 : TemperatureRow(i) ? 1e-2 : 1e-3;
        const double element = J[i + kN * j];
        if (quotient == 0)
          EXPECT_EQ(element, 0.0) << "(" << i << ", " << j << ")";
        else
          EXPECT_NEAR(element, quotient, tolerance * std::fabs(quotient))
              << "(" << i << ", " << j << ")";
      }
    }
  }
}

// The 57 elements that the matrix writes, by rows: row 0 all columns, the rows of cell n the
// T and d columns of cells 1 to n and column 8.
bool Written(int i, int j) {
  if (i == kRow0 || j == 8) return true;
  const int cell = (i + 1) / 2;       // rows 2n - 1 and 2n
  return j / 2 + 1 <= cell;           // columns 2k - 2 and 2k - 1, k <= n
}

// Guards the matrix's structure and its calls: the whole matrix is cleared before it is
// written, so after a sentinel fill the 24 elements it does not write read 0.0, while at the
// point of the initial call (every cell above the low-flow threshold) the 57 it writes are
// not 0; one evaluation calls Water_Ph_der 5 times, the viscosity derivative 10 times and pow
// 40 times (8 per cell). Below the threshold in every cell (Qcf[1] = 1e-5) rows 1 to 8 hold
// their diagonal 1s only, row 0 is 0, and no power is taken.
TEST(ColdSideJacobian, StructureAndCalls) {
  ModelCall call;
  Settle(call);
  ColdSide f(call);
  int written = 0;
  for (int i = 0; i < kN; ++i)
    for (int j = 0; j < kN; ++j) written += Written(i, j) ? 1 : 0;
  ASSERT_EQ(written, 57);

  struct Case {
    const char* what;
    double flow;  // 0: the settled one
    int powers;
  } cases[] = {{"every cell flowing", 0, 40}, {"every cell below the threshold", 1e-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vector x = f.Unknowns();
    if (c.flow != 0) x[8] = c.flow;
    f.Residuals(x);
    std::fill(f.s.store.jacobian, f.s.store.jacobian + kN * kN, -123.0);
    shim::Reset();
    f.s.status = 2;
    ColdSideJacobian(f.s);
    EXPECT_EQ(shim::waterPhDerivatives, 5);
    EXPECT_EQ(shim::viscosityDerivatives, 10);
    EXPECT_EQ(shim::powers, c.powers);
    const std::vector<double> J = f.Jacobian(x);
    const double* cells = ColdSideStoreOf(call.data.get()).cells;
    for (int k = 0; k < ColdCellCount; ++k)
      EXPECT_EQ(cells[k * ColdCellStoredCount + CellSmallFlow], c.flow != 0 ? 1.0 : 0.0);
    for (int i = 0; i < kN; ++i) {
      for (int j = 0; j < kN; ++j) {
        const double element = J[i + kN * j];
        const bool diagonal = i > 0 && j == i - 1;
        if (!Written(i, j))
          EXPECT_EQ(element, 0.0) << "(" << i << ", " << j << ")";
        else if (c.flow == 0)
          EXPECT_NE(element, 0.0) << "(" << i << ", " << j << ")";
        else
          EXPECT_EQ(element, diagonal ? 1.0 : 0.0) << "(" << i << ", " << j << ")";
      }
    }
  }
}

// Guards the request of the matrix by the solver's status: 2 and -11 to -19 compute it, every
// other status leaves the previous contents.
TEST(ColdSideJacobian, SolverStatus) {
  ModelCall call;
  Settle(call);
  ColdSide f(call);
  const Vector x = f.Unknowns();
  const struct {
    int status;
    bool computed;
  } cases[] = {{2, true},    {-11, true}, {-19, true}, {-10, false},
               {-20, false}, {0, false},  {1, false},  {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    std::fill(f.s.store.jacobian, f.s.store.jacobian + kN * kN, -123.0);
    const std::vector<double> J = f.Jacobian(x, c.status);
    EXPECT_EQ(J[0] != -123.0, c.computed);
    EXPECT_EQ(J[kN * kN - 1] != -123.0, c.computed);
  }
}

// The first text logged at error level, with the error report's heading skipped.
std::string FirstError(const MessageCapture& messages) {
  for (const modeltest::Message& m : messages.Messages())
    if (m.level == 2 && m.text.rfind("The following error", 0) != 0) return m.text;
  return "";
}

// The residuals' failures, each the first report of its evaluation: a negative viscosity is
// refused by its attribute before any division; a zero M at cell 1's first division, before
// 1/M; a face pressure below 0 (the drops falling from a sink at 1000 Pa) by its attribute.
TEST(ColdSideResidual, Failures) {
  struct Case {
    const char* what;
    double viscosity1;  // 0: the model's
    double M;           // -1: the model's
    double direction;
    double sink;        // 0: the data's
    const char* report;
  } cases[] = {
      {"muf[1] < 0", -1e-6, -1, 1.0, 0, "EchangeurAPlaques1D1.muf[1] >= 0.0"},
      {"M = 0", 0, 0.0, 1.0, 0,
       "\nModel error - division by zero: (1.0) / "
       "(max(1E-009, EchangeurAPlaques1D1.muf[1])*EchangeurAPlaques1D1.M) = (1) / (0)\n"},
      {"face 2 below 0", 0, -1, 0.0, 1000.0, "EchangeurAPlaques1D1.Pcf[2] >= 0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall call;
    Settle(call);
    ColdSide f(call);
    Direction(call) = c.direction;
    if (c.M >= 0) call.W[kM] = c.M;
    if (c.sink != 0) call.DP[kSink] = c.sink;
    const ViscosityOfCell1 replaced(c.viscosity1);
    if (c.viscosity1 != 0) replaced.Arm();
    MessageCapture messages;
    EXPECT_THROW(f.Residuals(f.Unknowns()), ModelError);
    EXPECT_EQ(FirstError(messages), c.report);
  }
}

// Guards the residuals' switches: without flow every drop is 0 without a power and residual 0
// is SourceP1.P0 - PuitsP1.P0; qmf[1] exactly 0.001 is not small (the friction law applies);
// a viscosity of 0 gives m_1 = 1E-009 M.
TEST(ColdSideResidual, Switches) {
  ModelCall call;
  Settle(call);
  ColdSide f(call);
  const ColdSideStore store = ColdSideStoreOf(call.data.get());
  Vector x = f.Unknowns();

  x[8] = 0.0;
  shim::Reset();
  const Vector r = f.Residuals(x);
  EXPECT_EQ(shim::powers, 0);
  for (const ColdCell& c : kColdCells) EXPECT_EQ(call.W[c.friction], 0.0);
  EXPECT_EQ(r[0], call.DP[kSource] - call.DP[kSink]);

  // The flow at which qmf[1] = (1 / m_1) |Qcf[1]| is 0.001 exactly.
  const double reciprocal = store.Cell(ColdCell1)[CellChannelReciprocal];
  x[8] = 0.001 / reciprocal;
  while (reciprocal * x[8] < 0.001) x[8] = std::nextafter(x[8], 1.0);
  while (reciprocal * x[8] > 0.001) x[8] = std::nextafter(x[8], 0.0);
  ASSERT_EQ(reciprocal * x[8], 0.001);
  f.Residuals(x);
  EXPECT_EQ(call.W[kColdCells[ColdCell1].massFlux], 0.001);
  EXPECT_EQ(store.Cell(ColdCell1)[CellSmallFlow], 0.0);
  EXPECT_GT(call.W[kColdCells[ColdCell1].friction], 0.0);

  const ViscosityOfCell1 replaced(0.0);
  replaced.Arm();
  f.Residuals(f.Unknowns());
  EXPECT_EQ(call.W[kColdCells[ColdCell1].viscosity], 0.0);
  EXPECT_EQ(store.Cell(ColdCell1)[CellLimitedViscosity], 1E-009);
  EXPECT_EQ(store.Cell(ColdCell1)[CellChannel], 1E-009 * call.W[kM]);
}

// ---- The block ----------------------------------------------------------------------------

bool RunBlock5(ModelCall& call) { return call.RunBlock(dsmodelDerivativesPart5); }

// A derivative call after the initial call.
void Continue(ModelCall& call) {
  Settle(call);
  call.PrepareContinuous(2);
}

// Guards the attributes of the start values, outside the solver's trap: a start temperature
// below 200 K in cell 1 ends the call with its attribute; 200 K passes.
TEST(ColdSideMixed, StartValueAttributes) {
  for (const double T : {199.9, 200.0}) {
    SCOPED_TRACE(T);
    ModelCall call;
    Continue(call);
    call.named().stepHistory[93] = T;
    MessageCapture messages;
    EXPECT_EQ(RunBlock5(call), T >= 200.0);
    EXPECT_EQ(messages.Contains("EchangeurAPlaques1D1.prof[1].T >= 200.0"), T < 200.0);
  }
}

// Guards the start value of discreteexpr_88 on the initial call, from relation 29 at the
// entry's Qcf[1], with its scale (nominal 1.0) and event indicators.
TEST(ColdSideMixed, DirectionAtTheInitialCall) {
  const struct {
    double flow, scale, direction;
  } cases[] = {{0.5, 1.0, 1.0}, {-3.0, 3.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flow);
    ModelCall call;
    Settle(call);
    call.PrepareInitialCall(2);
    call.W[kQ] = c.flow;
    SetDiscreteStartValues(ShapeOf(kColdSideMixed), call.data.get(), call.W.data(),
                           call.Z.data(), call.IUSER.data());
    EXPECT_EQ(call.named().relationScale[29], c.scale);
    EXPECT_EQ(Direction(call), c.direction);
    EXPECT_EQ(call.Z[56], c.flow - call.named().relationHysteresis[29]);
    EXPECT_EQ(call.Z[57], call.Z[56]);
  }
}

// Guards the shortened step of an event iteration's second pass: Qcf[1] from -2.0 at the
// previous solution to 2.0 at the new one crosses at 0.5, so all 80 slots of the blend list move
// to 0.501 of the way from their previous values, which they then hold; another pass follows,
// and the factor is reported under IUSER[1] value 2.
TEST(ColdSideMixed, ShortenedStep) {
  ModelCall call;
  Settle(call);
  call.PrepareEvent();
  call.IUSER[1] = 2;
  const MixedSystemMemories memories = MixedSystemOf(call.data.get(), SystemSimulation6);
  ASSERT_EQ(memories.blendCount, 80);
  ASSERT_EQ(memories.crossingCount, 1);
  std::vector<double> before(80), after(80);
  for (int j = 0; j < 80; ++j) {
    const bool flow = kColdSideMixed.blend[j] == kQ;
    before[j] = memories.blendOld[j] = flow ? -2.0 : 1000.0 + j;
    after[j] = call.W[kColdSideMixed.blend[j]] = flow ? 2.0 : 3000.0 - 7.0 * j;
  }
  call.named().relationActive[29] = 1;
  call.named().relationValue[29] = -2.0;
  call.named().relationState[29] &= ~1;
  Direction(call) = 0.0;
  FixPointLoop loop;
  loop.retry = false;
  loop.count = 2;
  MessageCapture messages;
  FixPointRecheck(ShapeOf(kColdSideMixed), loop, call.data.get(), call.W.data(), call.Z.data(),
                  call.IUSER.data());
  const double theta = 0.5 + 0.001;
  EXPECT_TRUE(loop.retry);
  for (int j = 0; j < 80; ++j) {
    const double moved = before[j] + theta * (after[j] - before[j]);
    EXPECT_EQ(call.W[kColdSideMixed.blend[j]], moved) << j;
    EXPECT_EQ(memories.blendOld[j], moved) << j;
  }
  EXPECT_TRUE(messages.Contains("Shorter attempt for mixed equation system 0.501"));
  // Relation 29 was evaluated again at the moved point.
  EXPECT_EQ(call.named().relationValue[29], call.W[kQ]);
}

// Guards the frozen direction outside events: a solve that ends with Qcf[1] of the other sign
// (the drops depend on |Qcf[1]|) keeps discreteexpr_88, while the event indicators follow.
TEST(ColdSideMixed, OutsideEventsTheDirectionStays) {
  ModelCall call;
  Continue(call);
  ASSERT_EQ(Direction(call), 1.0);
  const double flow = call.W[kQ];
  call.named().stepHistory[101] = -0.9 * flow;
  ASSERT_TRUE(RunBlock5(call));
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_NEAR(call.W[kQ], -flow, 1e-6 * flow);
  EXPECT_EQ(Direction(call), 1.0);
  EXPECT_LT(call.Z[56], 0.0);
}

// Guards a failure in the first pass of an event iteration without a change of
// discreteexpr_88 (every evaluation fails at M = 0 inside the solver's trap): it is handed to
// the event iteration, and QiErr stays 0; outside events the same failure ends the block with
// QiErr 1.
TEST(ColdSideMixed, FailedSolve) {
  for (const bool event : {true, false}) {
    SCOPED_TRACE(event ? "at an event" : "outside events");
    ModelCall call;
    Settle(call);
    if (event)
      call.PrepareEvent();
    else
      call.PrepareContinuous(2);
    Direction(call) = 0.0;
    call.named().relationState[29] &= ~1;
    call.named().stepHistory[101] = -5.0;
    call.W[kM] = 0.0;
    MessageCapture messages;
    ASSERT_TRUE(RunBlock5(call));
    EXPECT_TRUE(messages.Contains(
        "(1.0) / (max(1E-009, EchangeurAPlaques1D1.muf[1])*EchangeurAPlaques1D1.M)"));
    EXPECT_TRUE(messages.Contains(FirstEvaluationFailedText));
    const ModelInstanceHeader& h = call.head();
    EXPECT_EQ(Direction(call), 0.0);
    EXPECT_EQ(call.QiErr, event ? 0 : 1);
    EXPECT_EQ(h.nonlinearFailure, event ? 0 : 1);
    EXPECT_EQ(h.iterateAgain, event ? 1 : 0);
    EXPECT_EQ(h.relationChanged, event ? 1 : 0);
    EXPECT_EQ(h.newEventHold, event ? 1 : 0);
  }
}

// Guards the step-event request after the solver's calls: any nonzero value becomes 1.
TEST(ColdSideMixed, StepEventRequest) {
  for (const int request : {5, 0}) {
    ModelCall call;
    Continue(call);
    call.IUSER[6] = request;
    ASSERT_TRUE(RunBlock5(call));
    EXPECT_EQ(call.IUSER[6], request != 0 ? 1 : 0);
  }
}

// Guards the singular scalar equations of the explicit stretch: a zero inertia of Moteur3
// always ends the call; VolumeC2 without mass and balance keeps der(VolumeC2.h) at its last
// value, with the minimum-norm message only under IUSER[1] value 4096.
TEST(Derivatives5, SingularScalarEquations) {
  {
    ModelCall call;
    Continue(call);
    call.DP[161] = 0.0;  // Moteur3.J
    MessageCapture messages;
    EXPECT_FALSE(RunBlock5(call));
    EXPECT_TRUE(messages.Contains(
        "Error: Scalar system is always singular for der(Moteur3.w) = "
        "( -(Moteur3.D*Moteur3.w-Moteur3.Cm+Moteur3.Ctr))/(Moteur3.J) = "));
  }
  for (const int flags : {0, 4096}) {
    SCOPED_TRACE(flags);
    ModelCall call;
    Continue(call);
    call.IUSER[1] = flags;
    call.DP[42] = 0.0;  // VolumeC2.V
    for (int q : {174, 166, 170, 201}) call.W[q] = 0.0;
    call.named().stepHistory[92] = 7.5;
    MessageCapture messages;
    ASSERT_TRUE(RunBlock5(call));
    EXPECT_EQ(call.F[4], 7.5);
    EXPECT_EQ(call.W[184], 0.0);
    EXPECT_EQ(messages.Contains(
                  "Singular scalar system. Using minimum norm solution for der(VolumeC2.h) = 7.5"),
              flags != 0);
  }
}

// Guards pump 3's characteristic at its special points: at w_a = 0 the angle is a quadrant
// angle, taken without a division (-pi without flow, else +-pi/2 by the flow); the smoothed
// sign of w_a = +-20 is +-1; at theta = 0 both torque laws give 0.5 w_a^2 c, above the minimum
// speed (w_a = 0.5) and below it (w_a = 5e-5).
TEST(Derivatives5, PumpCharacteristic) {
  constexpr double Pi = 3.141592653589793;
  const struct {
    double w, q;
    double theta;
  } angles[] = {{0.0, 0.0, -Pi}, {0.0, 1.0, Pi / 2}, {0.0, -1.0, -Pi / 2}};
  for (const auto& c : angles) {
    SCOPED_TRACE(c.q);
    ModelCall call;
    Continue(call);
    call.W[1205] = c.w;
    call.W[1206] = c.q;
    ASSERT_TRUE(RunBlock5(call));
    EXPECT_EQ(call.W[1215], c.theta);
  }
  for (const double w : {20.0, -20.0}) {
    ModelCall call;
    Continue(call);
    call.W[1205] = w;
    ASSERT_TRUE(RunBlock5(call));
    EXPECT_EQ(Pump3Stored(call.data.get())[PumpSpeedSign], w > 0 ? 1.0 : -1.0) << w;
  }
  for (const double w : {0.5, 5e-5}) {
    ModelCall call;
    Continue(call);
    call.W[1205] = w;
    call.W[1206] = 0.0;
    ASSERT_TRUE(RunBlock5(call));
    EXPECT_EQ(call.W[1215], 0.0);
    EXPECT_DOUBLE_EQ(call.W[1208], 0.5 * w * w * call.W[1228]) << w;
  }
}

}  // namespace
