// The fourth derivative block on the real record, with the real fluid properties and solver:
// pump 1 and VolumeA1, the tank inlet angle, simulation.nonlinear[4] (its Jacobian against
// central differences of its own residuals, the closed valves, the switches of its loss laws,
// failures inside and outside the solver's guard), and the logic element kinds with the level
// regulator's valve logic over events; the second half: VolumeC3, VolumeA2, VolumeD1 and
// Moteur3, the outlet angle and the tank's enthalpy, simulation.nonlinear[5] (its Jacobian,
// the switches of its loss laws, the flow reversal at an event, failures inside and outside
// the guard) and the pump-3 command logic over events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/data/discrete_variables.h"
#include "model/kit/model_blocks.h"
#include "model/plant/level_regulator.h"
#include "model/plant/logic_elements.h"
#include "model/plant/logic_steps.h"
#include "model/plant/pump_command.h"
#include "model/plant/tank.h"
#include "model/simulation/derivatives4.h"
#include "model/simulation/system4.h"
#include "model/simulation/system5.h"
#include "tests/model/logic_fixture.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Slots of the block, by the model's names.
constexpr int kDensity = 1459, kFlowP4 = 1373, kFlowC3 = 1430, kPressure = 1455;  // unknowns
constexpr int kOpenTOR2 = 1436, kOpenTOR1 = 1556, kFlowP3 = 109;
constexpr int kTankLevel = 45, kVolumeC3h = 38, kTankh = 46;
constexpr int kInletAngle = 2294, kSectionFactor = 2290, kEnthalpyC3 = 1431;
constexpr int kThresholdPerteDP7 = 810, kClosedTOR2 = 793, kClosedTOR1 = 34;
constexpr int kZe1 = 1005, kDe1 = 1007;
constexpr int kAreaPerteDP7 = 1444, kLossPerteDP7 = 1446;

// The blocks after the start relations and before this one, as dsmodelBody runs them.
void BlocksBefore(MODEL_BLOCK_PARAMS) {
  dsmodelInitialEquations(MODEL_BLOCK_ARGS);
  dsmodelOutputs(MODEL_BLOCK_ARGS);
  dsmodelDerivativesPart2(MODEL_BLOCK_ARGS);
  dsmodelDerivativesPart3(MODEL_BLOCK_ARGS);
}

class Block4 : public ::testing::Test {
 public:
  // An initial call at time 0 through the blocks before this one, which leave the derivative
  // section open, then the values of pump 1 that the block before it computes.
  void SetUp() override {
    call = ModelCall();
    X[28] = X[32] = 150;  // Moteur1.w and PompeCentrifugeDyn1.w, so that w_a is not 0
    call.PrepareInitialCall(0);
    ASSERT_TRUE(call.RunBlocksBeforeInitialEquations());
    ASSERT_TRUE(call.RunBlock(BlocksBefore));
    ASSERT_GT(W[1095], 0.5);
    ASSERT_EQ(SectionActive(), 1);
    ModelNamedAreas& a = call.named();
    a.pump1AbsSpeed = std::fabs(W[1095]);
    a.pump1TanTheta = 0.2;
    a.pump1TwoMinusTanTheta = 1.8;
    W[1119] = 0.3;          // torque coefficient at low speed
    W[1129] = 998;          // PompeCentrifugeDyn1.pro.d
    W[1050] = 50;           // Moteur1.Ctr
    W[996] = 0.3;           // VolumeC1.Ce2.Q
    X[kVolumeC3h] = 90000;  // distinct from Bache1.h
    log.Clear();
  }
  bool Run() { return call.RunBlock(dsmodelDerivativesPart4); }
  double* Stored() { return BlockTemporaries(call.data.get(), BlockDerivativesPart4); }
  const ModelNamedAreas& a() { return call.named(); }

  MessageCapture log;
  ModelCall call;
  std::vector<double>& X = call.X;
  std::vector<double>& DP = call.DP;
  std::vector<double>& W = call.W;
  std::vector<double>& F = call.F;
};

// ---- simulation.nonlinear[4] at a point -------------------------------------------------

struct Point {
  const char* what;
  std::array<double, 4> x;  // PerteDP7.pro.d, SourceP4.Q, VolumeC3.Cs.Q, PerteDP7.C2.P
  double openTOR2, openTOR1;
  std::array<double, 4> discretes;  // d74 .. d77
};

// Residuals and Jacobian of one evaluation at a point, after the pass-head equations.
struct Evaluation {
  std::array<double, 4> f;
  std::array<double, 16> J;
};

class Inlet : public Block4 {
 protected:
  void Place(const Point& p) {
    ModelInstanceData* data = call.data.get();
    for (int i = 0; i < 4; ++i) *DiscreteExpression(data, 74 + i) = p.discretes[i];
    W[kOpenTOR2] = p.openTOR2;
    W[kOpenTOR1] = p.openTOR1;
    W[kInletAngle] = 0.3;
    DP[808] = 2.0;  // PerteDP7 rises 2 m, so that its elevation term counts
    TankInletPassHead(data, X.data(), DP.data(), W.data());
  }
  Evaluation At(const std::array<double, 4>& x) {
    NonlinearSolve s = NonlinearSolveOf(TableOf(kTankInletSolve), call.data.get(), X.data(),
                                        W.data(), call.IUSER.data(), &call.QiErr);
    for (int i = 0; i < 4; ++i) W[kTankInletSolve.unknowns[i].slot.index] = x[i];
    s.status = 2;
    Evaluation e{};
    std::fill(s.store.jacobian, s.store.jacobian + 16, 0.0);
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      TankInletResiduals(s, DP);
      TankInletJacobian(s, DP);
    }));
    std::copy(s.store.residuals, s.store.residuals + 4, e.f.begin());
    std::copy(s.store.jacobian, s.store.jacobian + 16, e.J.begin());
    return e;
  }
  // The system as the block solves it, both valves open, from start values away from the
  // solution; beforeResidual and afterJacobian run around each evaluation. True when the
  // equations after the system follow.
  bool SolveBothOpen(const std::function<void(NonlinearSolve&)>& beforeResidual,
                     const std::function<void(NonlinearSolve&)>& afterJacobian) {
    W[kOpenTOR2] = 1;
    ModelNamedAreas& n = call.named();
    const double starts[] = {990, 1.0, 2.0, 1.5e5};
    for (int i = 0; i < 4; ++i) n.stepHistory[kTankInletSolve.unknowns[i].history] = starts[i];
    bool after = false;
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      W[kOpenTOR1] = 1;  // in the block, the level logic's command
      after = SolveMixedSystem(
          kTankInletMixed, kTankInletSolve, modelData, X, W, Z, IUSER, QiErr,
          [&] { TankInletPassHead(modelData, X, DP, W); },
          [&](NonlinearSolve& s) {
            beforeResidual(s);
            TankInletResiduals(s, DP);
          },
          [&](NonlinearSolve& s) {
            const int r = TankInletJacobian(s, DP);
            afterJacobian(s);
            return r;
          });
    }));
    return after;
  }
};

// Guards the analytic Jacobian against central differences of the residuals, away from the
// switches of the loss laws: both valves open, each valve closed, the outflow reversed.
// Relative tolerance 1e-6 of the element (absolute 1e-9 for elements near 0).
TEST_F(Inlet, JacobianMatchesCentralDifferences) {
  const Point points[] = {
      {"both valves open", {990, 2.0, 3.0, 2e5}, 1, 1, {1, 1, 1, 1}},
      {"VanneTOR2 closed", {995, 1.5, 2.5, 1.2e5}, 0, 1, {1, 1, 1, 1}},
      {"VanneTOR1 closed", {992, 2.5, 1.5, 1.8e5}, 1, 0, {1, 1, 1, 1}},
      {"VolumeC3.Cs.Q reversed", {999, 1.0, -2.5, 1.5e5}, 1, 1, {0, 1, 0, 0}},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.what);
    Place(p);
    const Evaluation e = At(p.x);
    for (int j = 0; j < 4; ++j) {
      const double h = 1e-3 * std::max(std::fabs(p.x[j]), kTankInletSolve.nominals[j]);
      std::array<double, 4> up = p.x, down = p.x;
      up[j] += h;
      down[j] -= h;
      const Evaluation fu = At(up), fd = At(down);
      for (int i = 0; i < 4; ++i) {
        const double difference = (fu.f[i] - fd.f[i]) / (2 * h);
        EXPECT_NEAR(e.J[i + 4 * j], difference, 1e-6 * std::fabs(difference) + 1e-9)
            << "residual " << i << ", unknown " << j;
      }
    }
  }
}

// Guards the closed valves: the residual becomes the fixed flow, and the pressure terms of
// that row vanish.
TEST_F(Inlet, ClosedValves) {
  const struct {
    const char* what;
    double openTOR2, openTOR1;
    int row;
    std::vector<std::pair<int, double>> elements;
  } cases[] = {
      {"VanneTOR2 closed", 0, 1, 0, {{0, 0.0}, {8, 0.0}, {12, 0.0}, {4, 1.0}}},
      {"VanneTOR1 closed", 1, 0, 1, {{1, 0.0}, {13, 0.0}, {5, -1.0}, {9, 1.0}}},
  };
  DP[kClosedTOR2] = 0.25;
  DP[kClosedTOR1] = -0.5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Place({c.what, {}, c.openTOR2, c.openTOR1, {1, 1, 1, 1}});
    const Evaluation e = At({990, 2.0, 3.0, 2e5});
    if (c.row == 0) {
      EXPECT_EQ(e.f[0], W[kFlowP4] - 0.25);
    } else {
      EXPECT_EQ(e.f[1], W[kFlowP3] - -0.5);
    }
    EXPECT_EQ(W[kFlowP3], 3.0 - 2.0);
    for (const auto& [k, v] : c.elements) EXPECT_EQ(e.J[k], v) << "element " << k;
  }
}

// Guards the strict switch of the PerteDP7 loss law: a flow of exactly the threshold takes
// the linear law (slope DP[810]), a larger one the quadratic law (slope 2 |Q|).
TEST_F(Inlet, LossLawSwitchIsStrict) {
  const double e0 = DP[kThresholdPerteDP7];
  const struct {
    double q;
    double turbulent;
    double slope;  // of the loss factor's flow term
  } cases[] = {{e0, 0.0, e0}, {-e0, 0.0, e0}, {1.5 * e0, 1.0, 3.0 * e0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.q);
    Place({"", {}, 1, 1, {1, 1, 1, 1}});
    const Evaluation e = At({990, 2.0, c.q, 2e5});
    const double* t = Stored();
    EXPECT_EQ(t[derivatives4::InletTurbulent], c.turbulent);
    // Element (0, 2) is the pressure slope of row 0 times d(friction loss)/dQ.
    EXPECT_DOUBLE_EQ(e.J[8],
                     (t[derivatives4::InletInverseAreaDensity] * e.J[12]) * (W[1446] * c.slope));
  }
}

// Guards the property stages: each pro field is its record's field (PerteDP7.pro.d excepted,
// the unknown that residual 3 ties to its record), and residual 3 is that difference.
TEST_F(Inlet, PropertyFieldsFromTheirRecords) {
  Place({"", {}, 1, 1, {1, 1, 1, 1}});
  const Evaluation e = At({990, 2.0, 3.0, 2e5});
  const double* t = Stored();
  const struct {
    int record, pro;
    bool density;
  } stages[] = {{derivatives4::InletRecordPerteDP7, 1458, false},
                {derivatives4::InletRecordVanneTOR2, 1394, true},
                {derivatives4::InletRecordVanneTOR1, 130, true}};
  for (const auto& st : stages) {
    SCOPED_TRACE(st.pro);
    for (int f = 0; f < 10; ++f) {
      if (f == 1 && !st.density) continue;
      EXPECT_EQ(W[st.pro + f], t[st.record + f]) << f;
    }
  }
  EXPECT_EQ(W[kDensity], 990);
  EXPECT_EQ(e.f[3], 990 - t[derivatives4::InletRecordPerteDP7 + 1]);
}

// ---- simulation.nonlinear[4] in the block ---------------------------------------------

// Guards the structure of the Jacobian as the solver gets it: after a sentinel fill of the
// matrix the frame's zero fill leaves elements 2, 6 and 7 at 0.0, and the other 13 are
// computed; the solve converges and the block reaches the equations after the system.
TEST_F(Inlet, SolvedWithBothValvesOpen) {
  NonlinearSystemView v = NonlinearSystemOf(call.data.get(), SystemSimulation4);
  std::fill(v.jacobian, v.jacobian + 16, 7.0);
  std::vector<std::array<double, 16>> seen;
  const bool after = SolveBothOpen([](NonlinearSolve&) {}, [&](NonlinearSolve& s) {
    std::array<double, 16> J;
    std::copy(s.store.jacobian, s.store.jacobian + 16, J.begin());
    seen.push_back(J);
  });
  EXPECT_TRUE(after);
  EXPECT_EQ(call.QiErr, 0);
  ASSERT_FALSE(seen.empty());
  for (const auto& J : seen)
    for (int k = 0; k < 16; ++k) {
      if (k == 2 || k == 6 || k == 7)
        EXPECT_EQ(J[k], 0.0) << k;
      else
        EXPECT_NE(J[k], 0.0) << k;
    }
  for (int i = 0; i < 4; ++i) EXPECT_LT(std::fabs(v.residuals[i]), 1e-3) << i;
  EXPECT_GT(W[kFlowP4], 1.0);  // both sources feed the tank
  EXPECT_GT(W[kFlowP3], 1.0);
  EXPECT_DOUBLE_EQ(W[kFlowP3], W[kFlowC3] - W[kFlowP4]);
}

// Guards the outflow at rest with both valves closed: decided at the start value 0.0 of
// VolumeC3.Cs.Q and again at the solution, relation 44 ("> 0") is false and 45 (">= 0") true,
// so VolumeC3.Cs.h is Bache1.h and the section factor is 1.
TEST_F(Inlet, OutflowAtRest) {
  ASSERT_EQ(W[kFlowC3], 0.0);
  ASSERT_TRUE(Run()) << log.Messages().back().text;
  ASSERT_EQ(call.QiErr, 0);
  EXPECT_NEAR(W[kFlowC3], 0.0, 1e-12);
  EXPECT_EQ(a().relationState[44] & 1, 0);
  EXPECT_EQ(a().relationState[45] & 1, 1);
  EXPECT_EQ(*DiscreteExpression(call.data.get(), 76), 0.0);
  EXPECT_EQ(*DiscreteExpression(call.data.get(), 77), 1.0);
  EXPECT_EQ(W[kEnthalpyC3], X[kTankh]);
  EXPECT_EQ(W[kSectionFactor], 1.0);
}

// Guards a start at which the Jacobian is singular, the idle branch of a long run: both
// valves shut, the inlet above the water and the outflow's relations false (an event found
// its zero flow negative by rounding), so the section factor is the wetted share of an inlet
// above the water, 0 to rounding, and no equation holds PerteDP7.C2.P. Between events the
// solve keeps it at its start, the last accepted value, in a handful of evaluations (the
// solver's search for a regular point took some 150 and moved it by chance); a start whose
// density is off takes the least correction, which solves the density and leaves the
// pressure where it was. With the pipe at half its stated diameter the Jacobian there is
// regular only to rounding: the solver's own step divided rounding noise by the squared
// section factor, and the pressure went with it.
TEST_F(Inlet, SingularStartKeepsWhatNoEquationHolds) {
  ASSERT_TRUE(Run()) << log.Messages().back().text;  // the initial call: the outflow at rest
  ASSERT_EQ(call.QiErr, 0);
  const double density = W[kDensity];
  ModelInstanceData* data = call.data.get();
  ModelInstanceHeader& h = call.head();
  ModelNamedAreas& n = call.named();
  h.initialCall = 0;
  h.eventActive = 0;
  h.modelTime = h.initialTime + 10.0;
  for (int k : {44, 45}) n.relationState[k] &= ~1;
  *DiscreteExpression(data, 76) = 0.0;
  *DiscreteExpression(data, 77) = 0.0;
  constexpr double kStart = 101250.0;  // away from the tank's 101300 Pa, which no equation says
  const NonlinearSystemView v = NonlinearSystemOf(data, SystemSimulation4);
  const struct {
    const char* what;
    double density;
    double diameter;  // PerteDP7.D, stated 0.2 m: the area goes with its square, the loss
                      // factor with its inverse
  } cases[] = {{"the start meets the tolerance", density, 0.2},
               {"the start's density is 2 kg/m3 off", density + 2.0, 0.2},
               {"half the diameter", density, 0.1},
               {"half the diameter, the start's density 2 kg/m3 off", density + 2.0, 0.1}};
  const double area = W[kAreaPerteDP7], loss = W[kLossPerteDP7];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    W[kAreaPerteDP7] = area * (c.diameter / 0.2) * (c.diameter / 0.2);
    W[kLossPerteDP7] = loss * 0.2 / c.diameter;
    const double starts[] = {c.density, 0.0, 0.0, kStart};
    for (int i = 0; i < 4; ++i) n.stepHistory[kTankInletSolve.unknowns[i].history] = starts[i];
    const int evaluations = call.nonlinear().residualCounters[SystemSimulation4];
    ASSERT_TRUE(Run()) << log.Messages().back().text;
    EXPECT_EQ(call.QiErr, 0);
    EXPECT_LT(std::fabs(W[kSectionFactor]), 1e-15);
    EXPECT_NEAR(W[kPressure], kStart, 0.1);
    EXPECT_LT(std::fabs(v.residuals[3]), 1e-3);  // the density of the record at the solution
    EXPECT_LE(call.nonlinear().residualCounters[SystemSimulation4] - evaluations, 4);
    EXPECT_NEAR(W[kFlowC3], 0.0, 1e-12);
    EXPECT_NEAR(W[kFlowP4], 0.0, 1e-12);
  }
  EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
}

// Guards the solver's guard: a VanneTOR2 property call that fails at the first iterate is
// reported, handed to the solver, which recovers, and the call goes on; a start density
// below its minimum fails outside the guard and ends the call.
TEST_F(Inlet, FailuresInsideAndOutsideTheGuard) {
  const double fluid = DP[794];  // VanneTOR2.fluid
  int failed = 0;
  const bool after = SolveBothOpen(
      [&](NonlinearSolve& s) { DP[794] = s.status > 0 && failed++ == 0 ? 99 : fluid; },
      [](NonlinearSolve&) {});
  EXPECT_GT(failed, 0);
  EXPECT_TRUE(after);
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_TRUE(log.Contains("Prop.Ph : incorrect fluid number"));
  EXPECT_TRUE(
      log.Contains("ThermoSysPro.Properties.Fluid.Ph(VanneTOR2.Pm, SourceP4.C.h, VanneTOR2.mode, "
                   "VanneTOR2.fluid)"));
  EXPECT_TRUE(log.Contains("Non-linear solver will attempt to handle this problem.\n"));
  EXPECT_FALSE(log.Contains("First evaluation failed"));

  log.Clear();
  call.named().stepHistory[77] = 1e-10;
  EXPECT_FALSE(Run());
  EXPECT_EQ(call.head().modelStatus, 1);
  EXPECT_TRUE(log.Contains("PerteDP7.pro.d >= 1E-009"));
  EXPECT_TRUE(log.Contains("Value is: 1e-10"));
  EXPECT_FALSE(log.Contains("Non-linear solver"));
}

// ---- Pump 1, VolumeA1 and the inlet angle -----------------------------------------------

// Guards the explicit equations before the system, each case on a fresh initial call.
TEST_F(Block4, PumpVolumeAndInletAngle) {
  const struct {
    const char* what;
    void (*set)(Block4&);
    bool ok;
    const char* text;  // a text the log holds
    bool (*check)(Block4&);
  } cases[] = {
      {"PompeCentrifugeDyn1.J = 0", [](Block4& b) { b.DP[167] = 0; }, false,
       "Error: Scalar system is always singular for der(PompeCentrifugeDyn1.w) = "
       "(Moteur1.Ctr-PompeCentrifugeDyn1.Cr)/(PompeCentrifugeDyn1.J) = ",
       nullptr},
      {"stored |w_a| exactly w_a_min: low-speed law",
       [](Block4& b) { b.call.named().pump1AbsSpeed = b.DP[356]; }, true, nullptr,
       [](Block4& b) {
         const double w = b.W[1095];
         return b.W[1098] == (0.5 * (w * w)) * b.W[1119];
       }},
      {"stored |w_a| above w_a_min: high-speed law; VolumeA1 in and out",
       [](Block4& b) { b.W[21] = 900; }, true, nullptr,
       [](Block4& b) {
         const double w = b.W[1095];
         const double high = (1.0 / 1.8 * (1.0 + 0.2 * 0.2)) * 0.3;
         return b.W[1121] == high && b.W[1098] == (w * w) * high &&
                b.F[32] == (50 - b.W[1111]) / b.DP[167] && b.W[1113] == b.W[1111] * b.X[32] &&
                b.W[1116] == b.W[997] - b.W[1024] &&
                b.F[33] == (b.W[1113] - 0.3 * b.W[1116]) / (b.DP[168] * 998) &&
                b.W[12] == (b.W[13] * b.W[14] + b.W[17] * b.W[18]) - 900 * b.W[22] &&
                b.F[0] == b.W[12] / (b.DP[1] * b.W[26]);
       }},
      {"VolumeA1 without mass and flow: F[0] keeps its last value",
       [](Block4& b) {
         b.DP[1] = 0;
         b.W[13] = b.W[17] = b.W[21] = 0;
         b.call.named().stepHistory[76] = 123.0;
       },
       true, nullptr, [](Block4& b) { return b.F[0] == 123.0 && b.W[12] == 0.0; }},
      {"Bache1.z = Bache1.ze1: both relations false",
       [](Block4& b) { b.X[kTankLevel] = b.DP[kZe1]; }, true, nullptr,
       [](Block4& b) {
         return b.W[kInletAngle] == 0.0 && (b.a().relationState[41] & 1) == 0 &&
                (b.a().relationState[42] & 1) == 0;
       }},
      {"level above the inlet: relation 42 untouched",
       [](Block4& b) {
         b.X[kTankLevel] = b.DP[kZe1] + b.DP[kDe1];
         b.call.Z[82] = b.call.Z[83] = -7.5;
         b.call.named().relationActive[42] = 0;
       },
       true, nullptr,
       [](Block4& b) {
         return b.W[kInletAngle] == b.DP[1020] / 2.0 && b.call.Z[82] == -7.5 &&
                b.call.Z[83] == -7.5 && b.a().relationActive[42] == 0 &&
                b.a().relationActive[41] == 1;
       }},
      {"Bache1.de1 = 0",
       [](Block4& b) {
         b.DP[kDe1] = 0;
         b.X[kTankLevel] = b.DP[kZe1];
         // Relation 42 as before its first evaluation: the initial equations found the level
         // below the inlet, and that truth would stand at a crossing value of exactly 0.
         ModelNamedAreas& a = b.call.named();
         a.relationState[42] = 0;
         a.relationHysteresis[42] = 0;
         a.relationActive[42] = 0;
       },
       false, "(0.5*(Bache1.z-Bache1.ze1)) / (Bache1.de1)", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.set != nullptr) c.set(*this);
    EXPECT_EQ(Run(), c.ok) << (log.Messages().empty() ? "" : log.Messages().back().text);
    if (c.text != nullptr) {
      EXPECT_TRUE(log.Contains(c.text));
    }
    if (c.check != nullptr) {
      EXPECT_TRUE(c.check(*this));
    }
    if (!c.ok) {
      EXPECT_EQ(call.head().modelStatus, 1);
    }
  }
}

// Guards the minimum-norm message of VolumeA1: only under IUSER[1] value 4096.
TEST_F(Block4, MinimumNormMessageOnlyWhenAsked) {
  for (int flags : {0, 4096}) {
    SCOPED_TRACE(flags);
    SetUp();
    DP[1] = 0;
    W[13] = W[17] = W[21] = 0;
    call.named().stepHistory[76] = 123.0;
    call.IUSER[1] = flags;
    ASSERT_TRUE(Run());
    EXPECT_EQ(log.Contains("Singular scalar system. Using minimum norm solution for "
                           "der(VolumeA1.h) = 123\n"),
              flags != 0);
  }
}

// ---- Logic elements and the level regulator over events ---------------------------------

using modeltest::CallKind;
using modeltest::Logic;

// Guards the gates between the elements on NaN: it reads true in AND and OR, and NOT of it
// is 0.0.
TEST(LogicGates, NaNReadsTrue) {
  const struct {
    logic::Step step;
    double a, b, expected;
  } cases[] = {
      {logic::And(3, 1, 2), NaN, 1.0, 1.0}, {logic::And(3, 1, 2), NaN, 0.0, 0.0},
      {logic::Or(3, 1, 2), NaN, 0.0, 1.0},  {logic::Or(3, 1, 2), 0.0, 0.0, 0.0},
      {logic::Not(3, 1), NaN, 0.0, 0.0},    {logic::Not(3, 1), -0.0, 0.0, 1.0},
  };
  for (const auto& c : cases) {
    double W[4] = {0, c.a, c.b, -1};
    logic::RunStep(c.step, W, nullptr, nullptr);
    EXPECT_EQ(W[3], c.expected) << c.a << ", " << c.b;
  }
}

// Test instances of the kinds on spare slots, clauses and pre values of the record.
constexpr ImpulseElement kPulse = {2340, 2341, 2342, 2343, 2344, 100, 20, 90, 91};
constexpr OnDelayElement kDelay = {2345, 2346, 2347, 2348, 2349, 103, 21, 92, 93};
constexpr EdgeSetLatch kLatch = {2350, 2351, 2352, 2353, 107, 94};
constexpr ResetFlipFlop kFlipFlop = {2354, 2355, 2356, 2357, 109, 95};
static_assert(IsValidElement(kPulse) && IsValidElement(kDelay) && IsValidElement(kLatch) &&
                  IsValidElement(kFlipFlop),
              "test instances");

// Each test instance with its discrete variables, as the driver accepts them.
struct KindUnderTest {
  std::vector<Logic::Discrete> discretes;
  void (*logic)(MODEL_BLOCK_PARAMS);
};
const KindUnderTest kPulseKind = {
    {{kPulse.yL, kPulse.preYL}, {kPulse.trans, kPulse.preTrans}}, [](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      Impulse(kPulse, modelData, W, DUSER, IUSER);
    }};
const KindUnderTest kDelayKind = {
    {{kDelay.yL, kDelay.preYL}, {kDelay.trans, kDelay.preTrans}}, [](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      OnDelay(kDelay, modelData, W, DUSER, IUSER);
    }};
const KindUnderTest kLatchKind = {{{kLatch.xL, kLatch.preXL}}, [](MODEL_BLOCK_PARAMS) {
                                    MODEL_BLOCK_ARGS_USED;
                                    EdgeSet(kLatch, modelData, W, IUSER);
                                  }};
const KindUnderTest kFlipFlopKind = {{{kFlipFlop.xL, kFlipFlop.preXL}}, [](MODEL_BLOCK_PARAMS) {
                                       MODEL_BLOCK_ARGS_USED;
                                       ResetPriority(kFlipFlop, modelData, W, IUSER);
                                     }};

// Guards each kind over a run of calls: the inputs of each call, the outputs after it.
TEST_F(Logic, ElementKinds) {
  struct Step {
    CallKind kind;
    double t;
    std::vector<std::pair<int, double>> inputs;
    std::vector<std::pair<int, double>> outputs;
  };
  const struct {
    const char* what;
    const KindUnderTest* kind;
    std::vector<Step> steps;
  } cases[] = {
      {"pulse with a true initial input: length L, not time + L, and no restart",
       &kPulseKind,
       {{CallKind::Initial, 2.0, {{2342, 1}, {2343, 1}, {2344, 0.25}}, {{2340, 1}, {2341, 0.25}}},
        {CallKind::Event, 2.5, {}, {{2340, 1}, {2341, 0.25}}}}},
      {"pulse: a rising input starts it, the time event ends it",
       &kPulseKind,
       {{CallKind::Initial, 0.0, {{2342, 0}, {2343, 0}, {2344, 0.25}}, {{2340, 0}, {2341, 0}}},
        {CallKind::Event, 1.0, {{2343, 1}}, {{2340, 1}, {2341, 1.25}}},
        {CallKind::Continuous, 1.1, {{2343, 0}}, {{2340, 1}, {2341, 1.25}}},
        {CallKind::Event, 1.25, {{2343, 0}}, {{2340, 0}, {2341, 1.25}}}}},
      {"on-delay: an input that falls inside the delay never raises the output",
       &kDelayKind,
       {{CallKind::Initial, 0.0, {{2347, 0}, {2348, 0}, {2349, 0.5}}, {{2345, 0}}},
        {CallKind::Event, 1.0, {{2348, 1}}, {{2345, 0}, {2346, 1.5}}},
        {CallKind::Event, 1.2, {{2348, 0}}, {{2345, 0}, {2346, 1e60}}},
        {CallKind::Event, 1.5, {}, {{2345, 0}, {2346, 1e60}}}}},
      {"on-delay: the output rises a delay after the input; NaN input reads true",
       &kDelayKind,
       {{CallKind::Initial, 0.0, {{2347, 0}, {2348, 0}, {2349, 0.5}}, {{2345, 0}}},
        {CallKind::Event, 1.0, {{2348, NaN}}, {{2345, 0}, {2346, 1.5}}},
        {CallKind::Event, 1.5, {}, {{2345, 1}, {2346, 1.5}}}}},
      {"on-delay under evaluationInProgress: every clause in order",
       &kDelayKind,
       {{CallKind::Initial, 0.0, {{2347, 0}, {2348, 0}, {2349, 0.5}}, {{2345, 0}}},
        {CallKind::Perturbed, 0.5, {}, {{2345, 1}, {2346, 1.0}}}}},
      {"edge-set latch: set and reset together end 0.0; a NaN set reads true; reset alone",
       &kLatchKind,
       {{CallKind::Initial, 0.0, {{2351, 1}, {2352, 0}, {2353, 0}}, {{2350, 1}}},
        {CallKind::Event, 1.0, {{2352, 1}, {2353, 1}}, {{2350, 0}}},
        {CallKind::Event, 2.0, {{2352, 0}, {2353, 0}}, {{2350, 0}}},
        {CallKind::Event, 3.0, {{2352, NaN}}, {{2350, 1}}},
        {CallKind::Event, 4.0, {{2352, 0}, {2353, 1}}, {{2350, 0}}}}},
      {"reset-priority flip-flop: both end 0.0, neither keeps the pre value",
       &kFlipFlopKind,
       {{CallKind::Initial, 0.0, {{2355, 1}, {2356, 0}, {2357, 0}}, {{2354, 1}}},
        {CallKind::Event, 1.0, {}, {{2354, 1}}},
        {CallKind::Event, 2.0, {{2356, 1}, {2357, 1}}, {{2354, 0}}},
        {CallKind::Event, 3.0, {{2356, 0}, {2357, 0}}, {{2354, 0}}},
        {CallKind::Event, 4.0, {{2356, 1}}, {{2354, 1}}},
        {CallKind::Event, 5.0, {{2356, 0}}, {{2354, 1}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    call = ModelCall();
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.t);
      for (const auto& [w, v] : s.inputs) W[w] = v;
      Call(s.kind, s.t, c.kind->discretes, c.kind->logic);
      for (const auto& [w, v] : s.outputs) EXPECT_EQ(W[w], v) << "W[" << w << "]";
    }
  }
}

// The discrete variables of the level regulator's valve logic and their pre-value slots.
std::vector<Logic::Discrete> RegulatorDiscretes() {
  std::vector<Logic::Discrete> d;
  for (int w : {1572, 1625, 1622, 1644, 1641, 1545, 1590, 1587, 1550, 1598, 1595})
    d.push_back({w, PreSlotOf(w)});
  return d;
}
const std::vector<Logic::Discrete> kRegulatorDiscretes = RegulatorDiscretes();

void Regulator(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  LevelRegulatorValveLogic(modelData, X, W, Z, DUSER, IUSER);
}

// Guards the level regulator's instances: a level at a threshold, the low-level pulse over
// events (a new rise at the event where the pulse ends keeps it on), and the pulse under
// evaluationInProgress.
TEST_F(Logic, LevelRegulator) {
  // STCapteurNiveauMin1 on the tank level, reporting its "<" relation against 2.0, pulse
  // length 0.5.
  auto min1 = [&] {
    W[1619] = 0;
    W[1612] = 0;
    W[1609] = W[1610] = 2.0;
    W[1621] = 0.5;
  };
  {
    SCOPED_TRACE("level exactly at the threshold");
    min1();
    W[1619] = 1;
    W[1620] = 2.0;
    Call(CallKind::Initial, 0.0, kRegulatorDiscretes, Regulator);
    EXPECT_EQ(W[1626], 2.0);
    EXPECT_EQ(W[1613], 0.0);
    EXPECT_EQ(W[1614], 0.0);
  }
  {
    SCOPED_TRACE("a new rise at the event where the pulse ends");
    call = ModelCall();
    min1();
    const struct {
      CallKind kind;
      double t, level;
      double yL, trans;
    } steps[] = {
        {CallKind::Initial, 0.0, 3.0, 0.0, 0.0}, {CallKind::Event, 1.0, 1.0, 1.0, 1.5},
        {CallKind::Event, 1.2, 3.0, 1.0, 1.5},   {CallKind::Event, 1.5, 1.0, 1.0, 2.0},
        {CallKind::Event, 2.0, 3.0, 0.0, 2.0},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.t);
      call.X[kTankLevel] = s.level;
      Call(s.kind, s.t, kRegulatorDiscretes, Regulator);
      EXPECT_EQ(W[1625], s.yL);
      EXPECT_EQ(W[1622], s.trans);
      EXPECT_EQ(W[1549], s.yL);  // the set input of HOP1: either low-level pulse
    }
  }
  {
    SCOPED_TRACE("evaluationInProgress: the time clause runs after the rise");
    call = ModelCall();
    min1();
    call.X[kTankLevel] = 1.0;
    Call(CallKind::Initial, 0.0, kRegulatorDiscretes, Regulator);
    EXPECT_EQ(W[1625], 1.0);
    EXPECT_EQ(W[1622], 0.5);
    Call(CallKind::Perturbed, 0.2, kRegulatorDiscretes, Regulator);
    EXPECT_EQ(W[1625], 0.0);
    EXPECT_EQ(W[1622], 0.5);  // the initial branch: its input holds, so trans = L
  }
}

// ---- The second half: simulation.nonlinear[5] at a point ---------------------------------

constexpr int kSinkFlow = 1326, kPipePressure = 1357;  // unknowns
constexpr int kSinkConnectorH = 1338, kSinkH = 1327, kOutletSection = 2292;
constexpr int kOutletAngle = 2296, kOutletDrop = 2288, kZs1 = 1006, kDs1 = 1009;

struct OutletPoint {
  const char* what;
  double q, p;        // PuitsP4.Q, PerteDP3.C1.P
  double level;       // Bache1.z
  double d84, d85;    // the discrete expressions
};

class Outlet : public Block4 {
 protected:
  void Place(const OutletPoint& p) {
    ModelInstanceData* data = call.data.get();
    *DiscreteExpression(data, 84) = p.d84;
    *DiscreteExpression(data, 85) = p.d85;
    X[kTankLevel] = p.level;
    W[kOutletAngle] = 0.3;
    W[2299] = 990;  // Bache1.pro.d
    DP[784] = 1.0;  // PerteDP3 falls 1 m, so that its elevation term counts
    TankOutletPassHead(data, X.data(), DP.data(), W.data());
  }
  std::pair<std::array<double, 2>, std::array<double, 4>> At(double q, double p) {
    NonlinearSolve s = NonlinearSolveOf(TableOf(kTankOutletSolve), call.data.get(), X.data(),
                                        W.data(), call.IUSER.data(), &call.QiErr);
    W[kSinkFlow] = q;
    W[kPipePressure] = p;
    std::fill(s.store.jacobian, s.store.jacobian + 4, 0.0);
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      TankOutletResiduals(s, DP);
      TankOutletJacobian(s, DP);
    }));
    std::array<double, 2> f;
    std::array<double, 4> J;
    std::copy(s.store.residuals, s.store.residuals + 2, f.begin());
    std::copy(s.store.jacobian, s.store.jacobian + 4, J.begin());
    return {f, J};
  }
  // The block's own mixed system, with hook before each residual evaluation.
  bool Solve(const std::function<void(NonlinearSolve&)>& beforeResidual) {
    bool after = false;
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      after = SolveMixedSystem(
          kTankOutletMixed, kTankOutletSolve, modelData, X, W, Z, IUSER, QiErr,
          [&] { TankOutletPassHead(modelData, X, DP, W); },
          [&](NonlinearSolve& s) {
            beforeResidual(s);
            TankOutletResiduals(s, DP);
          },
          [&](NonlinearSolve& s) { return TankOutletJacobian(s, DP); });
    }));
    return after;
  }
};

// Guards the analytic Jacobian against central differences of the residuals: the outflow
// forward and reversed, the level above and below the outlet's axis. All four elements are
// computed. Relative tolerance 1e-6 of the element (absolute 1e-9 near 0).
TEST_F(Outlet, JacobianMatchesCentralDifferences) {
  const double zs1 = DP[kZs1];
  const OutletPoint points[] = {
      {"outflow, level above zs1", 2.0, 1.5e5, zs1 + 0.05, 1, 0},
      {"inflow, level above zs1", -1.5, 1.2e5, zs1 + 0.05, 0, 1},
      {"outflow, level below zs1", 1.5, 1.1e5, zs1 - 0.05, 1, 0},
  };
  for (const OutletPoint& p : points) {
    SCOPED_TRACE(p.what);
    Place(p);
    const auto [f, J] = At(p.q, p.p);
    for (int k = 0; k < 4; ++k) EXPECT_NE(J[k], 0.0) << k;
    const double x[2] = {p.q, p.p};
    for (int j = 0; j < 2; ++j) {
      const double h = 1e-3 * std::max(std::fabs(x[j]), kTankOutletSolve.nominals[j]);
      const auto up = At(j == 0 ? p.q + h : p.q, j == 1 ? p.p + h : p.p).first;
      const auto down = At(j == 0 ? p.q - h : p.q, j == 1 ? p.p - h : p.p).first;
      for (int i = 0; i < 2; ++i) {
        const double difference = (up[i] - down[i]) / (2 * h);
        EXPECT_NEAR(J[i + 2 * j], difference, 1e-6 * std::fabs(difference) + 1e-9)
            << "residual " << i << ", unknown " << j;
      }
    }
  }
}

// Guards the outlet's switches: the flow at rest decided by relations 49 and 50, the strict
// loss-law thresholds, the water column below the axis, the angle above the outlet, and the
// tank's enthalpy at the level 1e-06.
TEST_F(Outlet, OutletCases) {
  ModelInstanceData* data = call.data.get();
  const double* t = Stored();
  {
    SCOPED_TRACE("PuitsP4.Q = 0 exactly");
    W[kSinkFlow] = 0.0;
    call.named().relationActive[49] = call.named().relationActive[50] = 0;  // decided afresh
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      SetDiscreteStartValues(ShapeOf(kTankOutletMixed), modelData, W, Z, IUSER);
    }));
    EXPECT_EQ(a().relationState[49] & 1, 0);
    EXPECT_EQ(a().relationState[50] & 1, 1);
    const double d84 = *DiscreteExpression(data, 84), d85 = *DiscreteExpression(data, 85);
    Place({"", 0.0, 1.5e5, DP[kZs1] + 0.05, d84, d85});
    EXPECT_EQ(W[kSinkConnectorH], W[kSinkH]);
    EXPECT_EQ(W[kOutletSection], 1.0);
    const auto J = At(0.0, 1.5e5).second;
    EXPECT_EQ(t[derivatives4::OutletTurbulent], 0.0);
    EXPECT_EQ(t[derivatives4::OutletTurbulentExit], 0.0);
    EXPECT_EQ(J[0], ((-t[derivatives4::OutletInverseTankDensity] * 0.5) * DP[1015]) * DP[1019]);
    EXPECT_EQ(J[1], ((t[derivatives4::OutletInverseAreaDensity] * -1.0) * W[1350]) * DP[786]);
  }
  for (const int threshold : {786, 1019}) {
    SCOPED_TRACE(threshold);
    Place({"", 1, 1.5e5, DP[kZs1] + 0.05, 1, 0});
    DP[786] = 0.001;
    DP[1019] = 1.0;
    At(-DP[threshold], 1.5e5);
    EXPECT_EQ(t[threshold == 786 ? derivatives4::OutletTurbulent
                                 : derivatives4::OutletTurbulentExit],
              0.0);
  }
  {
    SCOPED_TRACE("Bache1.z below Bache1.zs1");
    Place({"", 1.5, 1.2e5, DP[kZs1] - 0.01, 1, 0});
    At(1.5, 1.2e5);
    EXPECT_EQ(t[derivatives4::OutletHeadAbove], 0.0);
    EXPECT_EQ(W[kOutletDrop], DP[1003] - 1.2e5);
  }
  {
    SCOPED_TRACE("Bache1.z above zs1 + ds1/2");
    X[kTankLevel] = DP[kZs1] + DP[kDs1];
    call.Z[94] = call.Z[95] = -7.5;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      TankPipeAngle(TankOutlet1, modelData, X, W, Z, DP, IUSER);
    }));
    EXPECT_EQ(W[kOutletAngle], DP[1020] / 2.0);
    EXPECT_EQ(call.Z[94], -7.5);
    EXPECT_EQ(call.Z[95], -7.5);
  }
  {
    SCOPED_TRACE("Bache1.z = 1e-06 exactly, through the block");
    SetUp();
    X[kTankLevel] = 1e-06;
    call.named().relationActive[51] = 0;  // decided afresh, as on its first evaluation
    ASSERT_TRUE(Run()) << log.Messages().back().text;
    EXPECT_EQ(a().relationState[51] & 1, 0);
    EXPECT_EQ(Stored()[derivatives4::TankLevelAboveFloor], 0.0);
    EXPECT_EQ(F[kTankh], 0.0);
    EXPECT_TRUE(std::signbit(F[kTankh]));
  }
}

// ---- The second half in the block --------------------------------------------------------

// Guards a flow reversal at an event: both discrete expressions change in one re-check, each
// with its message under IUSER[1] value 2, and the pass after it recomputes the pass-head
// equations; under IUSER[3] they never change.
TEST_F(Outlet, FlowReversalAtAnEvent) {
  ASSERT_TRUE(Run()) << log.Messages().back().text;
  ASSERT_GT(W[kSinkFlow], 0.0);  // the tank drains through the outlet
  ModelInstanceData* data = call.data.get();
  for (const int jacobianFlag : {0, 1}) {
    SCOPED_TRACE(jacobianFlag);
    log.Clear();
    call.time = 1.0;
    call.PrepareEvent();
    call.IUSER[1] = 2;
    call.IUSER[3] = jacobianFlag;
    *DiscreteExpression(data, 84) = 0.0;
    *DiscreteExpression(data, 85) = 1.0;
    EXPECT_TRUE(Solve([](NonlinearSolve&) {}));
    EXPECT_EQ(*DiscreteExpression(data, 84), jacobianFlag ? 0.0 : 1.0);
    EXPECT_EQ(*DiscreteExpression(data, 85), jacobianFlag ? 1.0 : 0.0);
    EXPECT_EQ(log.Contains("  Variable discreteexpr_84. = 1 at time 1"), jacobianFlag == 0);
    EXPECT_EQ(log.Contains("  Variable discreteexpr_85. = 0 at time 1"), jacobianFlag == 0);
    if (jacobianFlag == 0) {
      EXPECT_EQ(W[kSinkConnectorH], X[kTankh]);  // the next pass's P1
      EXPECT_NE(W[kOutletSection], 1.0);         // and its P2
    }
  }
}

// Guards the attribute of PerteDP3.C1.P: a negative value from the solver fails inside the
// guard and the call goes on; the same on the start value ends the call. The solve starts
// away from its solution (PuitsP4.Q 0.5), so that the solver asks for points other than the
// start.
TEST_F(Outlet, NegativePressureInsideAndOutsideTheGuard) {
  call.named().stepHistory[82] = 0.5;
  int failed = 0;
  const bool after = Solve([&](NonlinearSolve& s) {
    if (s.status > 0 && failed++ == 0) W[kPipePressure] = -1.0;
  });
  EXPECT_GT(failed, 0);
  EXPECT_TRUE(after);
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_TRUE(log.Contains("PerteDP3.C1.P >= 0.0"));
  EXPECT_TRUE(log.Contains("Non-linear solver will attempt to handle this problem.\n"));
  EXPECT_GE(W[kPipePressure], 0.0);

  SetUp();
  call.named().stepHistory[83] = -1.0;
  EXPECT_FALSE(Run());
  EXPECT_EQ(call.head().modelStatus, 1);
  EXPECT_TRUE(log.Contains("PerteDP3.C1.P >= 0.0"));
  EXPECT_FALSE(log.Contains("Non-linear solver"));
}

// Guards the explicit equations of the second half, each case on a fresh initial call.
TEST_F(Block4, SecondHalfEquations) {
  const struct {
    const char* what;
    void (*set)(Block4&);
    bool ok;
    const char* text;  // a text the log holds
    bool (*check)(Block4&);
  } cases[] = {
      {"the derivatives follow their equations",
       [](Block4& b) { b.X[30] = 120; b.X[36] = 100; b.X[31] = 2; }, true, nullptr,
       [](Block4& b) {
         const std::vector<double>& W = b.W;
         const double um = IsTrue(W[2036]) ? b.DP[156] : 0.0;
         return W[1413] == (W[109] * W[121] + W[1373] * W[1385]) - W[1430] * W[1431] &&
                b.F[38] == W[1413] / (b.DP[797] * W[1415]) &&
                W[2251] == (W[201] * W[202] - W[51] * W[56]) - W[1304] * W[1309] &&
                b.F[41] == W[2251] / (b.DP[990] * W[2261]) &&
                W[1011] == ((W[51] * W[56] - W[996] * W[1024]) - W[1002] * W[1027]) -
                               W[992] * W[1030] &&
                b.F[27] == W[1011] / (b.DP[136] * W[1013]) && W[1070] == um &&
                b.F[31] ==
                    -((W[1067] * 120 - um) + b.DP[159] * 2) / b.DP[158] &&
                b.F[44] == 20 && W[1068] == b.DP[160] * 2 &&
                b.F[46] == W[2285] / ((b.DP[1004] * W[2299]) * b.X[45]);
       }},
      {"Moteur3.Lm = 0", [](Block4& b) { b.DP[158] = 0; }, false,
       "Scalar system is always singular for der(Moteur3.Im)", nullptr},
      {"no command: Moteur3.Um = 0.0", [](Block4& b) { b.W[2116] = 0; }, true, nullptr,
       [](Block4& b) { return b.W[2036] == 0.0 && b.W[1070] == 0.0; }},
      {"Bache1.ds1 = 0",
       [](Block4& b) {
         b.DP[kDs1] = 0;
         b.X[kTankLevel] = b.DP[kZs1];
         b.call.named().relationActive[47] = b.call.named().relationActive[48] = 0;
       },
       false, "(0.5*(Bache1.z-Bache1.zs1)) / (Bache1.ds1)", nullptr},
      {"VolumeD1 without mass and flow: F[27] keeps its last value",
       [](Block4& b) {
         b.DP[136] = 0;
         b.W[51] = b.W[996] = b.W[1002] = b.W[992] = 0;
         b.call.named().stepHistory[86] = 321.0;
       },
       true, nullptr, [](Block4& b) { return b.F[27] == 321.0 && b.W[1011] == 0.0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.set(*this);
    EXPECT_EQ(Run(), c.ok) << (log.Messages().empty() ? "" : log.Messages().back().text);
    if (c.text != nullptr) {
      EXPECT_TRUE(log.Contains(c.text));
    }
    if (c.check != nullptr) {
      EXPECT_TRUE(c.check(*this));
    }
    if (!c.ok) {
      EXPECT_EQ(call.head().modelStatus, 1);
    }
  }
  for (int flags : {0, 4096}) {
    SCOPED_TRACE(flags);
    SetUp();
    cases[4].set(*this);
    call.IUSER[1] = flags;
    ASSERT_TRUE(Run());
    EXPECT_EQ(log.Contains("Singular scalar system. Using minimum norm solution for "
                           "der(VolumeD1.h) = 321\n"),
              flags != 0);
  }
}

// Guards the end of the block after a failed simulation.nonlinear[4] outside events: QiErr
// carries the failure and nothing of the second half runs.
TEST_F(Block4, FailedInletSystemSkipsTheSecondHalf) {
  ASSERT_TRUE(Run()) << log.Messages().back().text;  // the event that decides the relations
  call.time = 0.5;
  call.PrepareContinuous(2);
  SectionActive() = 1;
  DP[794] = 99;  // VanneTOR2.fluid: every evaluation fails
  for (int k : {27, 31, 38, 41, 44, 46}) F[k] = 7.0;
  W[1413] = W[1070] = 7.0;
  Run();
  EXPECT_EQ(call.QiErr, 1);
  EXPECT_EQ(call.head().modelStatus, 0);
  for (int k : {27, 31, 38, 41, 44, 46}) EXPECT_EQ(F[k], 7.0) << k;
  EXPECT_EQ(W[1413], 7.0);
  EXPECT_EQ(W[1070], 7.0);
}

// ---- The pump-3 command logic over events -------------------------------------------------

std::vector<Logic::Discrete> PumpCommandDiscretes() {
  std::vector<Logic::Discrete> d;
  for (int w : {2158, 2155, 2150, 2162, 2159, 2192, 2189, 2184, 2196, 2193, 2081, 2078, 2086,
                2083, 2140, 2137, 2027, 2111, 2108, 1748, 2052, 1744, 1738, 1742})
    d.push_back({w, PreSlotOf(w)});
  return d;
}
const std::vector<Logic::Discrete> kPumpCommandDiscretes = PumpCommandDiscretes();

void PumpCommands(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  PumpThreeCommandLogic(modelData, W, DP, DUSER, IUSER);
}

// Guards the instances of the pump-3 command, each case a run of calls: NormalSecours1.TEX1
// (input W[1750], delay DP[984] = 2), NormalSecours1.IMP1 (input pre(CmdPompes.Pre1), length
// DP[985] = 4), HOP1 with set and reset, STPO3.RAZ1 under its reset, and evaluationInProgress.
TEST_F(Logic, PumpCommandInstances) {
  struct Step {
    CallKind kind;
    double t;
    std::vector<std::pair<int, double>> inputs;  // W slots; -1 - p for pre-value slot p
    std::vector<std::pair<int, double>> outputs;
    double timeEvent;  // DUSER[2] after the call, or NaN
  };
  const int pre1 = -1 - PreSlotOf(1738);
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"TEX: an input rising at an event, the output rises at time + D",
       {{CallKind::Initial, 0.0, {{1750, 0}}, {{2158, 0}}, NaN},
        {CallKind::Event, 1.0, {{1750, 1}}, {{2158, 0}, {2155, 3.0}}, 3.0},
        {CallKind::Event, 3.0, {}, {{2158, 1}, {2155, 3.0}}, NaN}}},
      {"TEX: an input falling first leaves it idle",
       {{CallKind::Initial, 0.0, {{1750, 0}}, {{2158, 0}}, NaN},
        {CallKind::Event, 1.0, {{1750, 1}}, {{2155, 3.0}}, 3.0},
        {CallKind::Event, 2.0, {{1750, 0}}, {{2158, 0}, {2155, 1e60}}, 1e60}}},
      {"IMP true at the initial call: end time D, not time + D",
       {{CallKind::Initial, 2.0, {{pre1, 1}}, {{2162, 1}, {2159, 4.0}}, NaN},
        {CallKind::Event, 4.0, {}, {{2162, 0}}, NaN}}},
      {"HOP1 with set and reset: 0.0",
       {{CallKind::Initial, 0.0, {{1750, 0}, {2143, 0}}, {{2150, 0}}, NaN},
        {CallKind::Event, 1.0, {{1750, 1}}, {{2151, 1}, {2152, 1}, {2150, 0}}, NaN}}},
      {"RAZ1 with its reset W[2029] true: 0.0 at every evaluation",
       {{CallKind::Initial, 0.0, {{1709, 1}, {2054, 1}, {2069, 1}, {2080, 1}, {2077, 5}},
         {{2028, 1}, {2029, 1}, {2027, 0}}, NaN},
        {CallKind::Event, 1.0, {{2079, 1}}, {{2027, 0}}, NaN},
        {CallKind::Continuous, 1.5, {}, {{2027, 0}}, NaN}}},
      {"evaluationInProgress: TEX ends 1.0 at time + D, IMP 0.0 with 0.0",
       {{CallKind::Initial, 0.0, {{1750, 0}}, {}, NaN},
        {CallKind::Perturbed, 0.5, {{1750, 1}}, {{2158, 1}, {2155, 2.5}, {2162, 0}, {2159, 0}},
         NaN}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    call = ModelCall();
    call.DP[984] = 2.0;
    call.DP[985] = 4.0;
    call.DP[986] = 2.0;
    call.DP[987] = 4.0;
    W[2116] = 1;  // STPO3's permission for pump 3
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.t);
      for (const auto& [w, v] : s.inputs) (w >= 0 ? W[w] : call.named().preValues[-1 - w]) = v;
      Call(s.kind, s.t, kPumpCommandDiscretes, PumpCommands);
      for (const auto& [w, v] : s.outputs) EXPECT_EQ(W[w], v) << "W[" << w << "]";
      if (!std::isnan(s.timeEvent)) {
        EXPECT_EQ(call.DUSER[2], s.timeEvent);
      }
      EXPECT_EQ(W[2036], W[1748]);  // Moteur3's command
    }
  }
}

}  // namespace
