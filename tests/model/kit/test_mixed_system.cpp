// The mixed-system frame and the linear-system protocol on a test system over spare stores of
// the real record (the nonlinear and mixed stores of simulation.nonlinear[5], linear system
// 1's words, the temporaries of the simulation Jacobian block), solved by the real KavNLSolve
// and linsysSolve inside a block run as dsmodelBody runs one.
//
// The test system: two discrete expressions, d_x ("test.x > 0") and d_y ("test.y > 0"). Each
// pass selects the target of x by d_y (the pass-head value), solves the 2x2 linear system
// [[s a11, s a12], [a21, a22]] u = b with s = 2 while d_y holds, else 1, then the nonlinear
// system x = target (or, to fail, (x - target)^2 + 1 = 0) and y = (d_y ? yOn : yOff), whose
// thirteen torn variables are (i + 1) x. The blend list holds all 18 slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "model/kit/linear_system.h"
#include "model/kit/mixed_system.h"
#include "solvers/linsys.h"
#include "source/messages.h"
#include "source/relations.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

constexpr int kX = 2000;  // the nonlinear unknowns, the linear unknowns, the pass-head value
constexpr int kY = 2001;
constexpr int kU1 = 2002;
constexpr int kU2 = 2003;
constexpr int kHead = 2004;
constexpr int kXOff = 2010;  // inputs: the targets of x and y while d_y is false / true
constexpr int kXOn = 2011;
constexpr int kYOff = 2012;
constexpr int kYOn = 2013;
constexpr int kNoRoot = 2014;  // non-zero: the x residual has no root
constexpr int kA = 2020;       // a11, a12, a21, a22
constexpr int kB = 2024;       // b1, b2
constexpr int kTorn = 2030;    // 13 torn variables
constexpr int kTornCount = 13;
constexpr int kAfter = 2363;  // written by the block after the system
constexpr int kRelationX = 49;
constexpr int kRelationY = 50;
constexpr int kDx = 84;
constexpr int kDy = 85;
constexpr int kHistory = 100;  // x, y, u1, u2

constexpr NonlinearSystemTable<2> kSolve = {
    SystemSimulation5, JacobianAnalytic, SolveKind::FixPoint, "Tag: test.mixed",
    {"test.x", "test.y"}, {1.0, 1.0},
    {{WRef(kX), 0.0, kHistory, {}}, {WRef(kY), 0.0, kHistory + 1, {}}}, {}};

constexpr MixedSystemTable<2, 18> kMixed = {
    SystemSimulation5,
    DiscreteStartValues::FromRelations,
    {{kDx, "discreteexpr_84.",
      {kRelationX, RelationOperator::Greater, "test.x > 0", "(test.x)-(0)"}, kX},
     {kDy, "discreteexpr_85.",
      {kRelationY, RelationOperator::Greater, "test.y > 0", "(test.y)-(0)"}, kY}},
    {kRelationY, kRelationX},
    {kX, kY, kU1, kU2, kHead, kTorn, kTorn + 1, kTorn + 2, kTorn + 3, kTorn + 4, kTorn + 5,
     kTorn + 6, kTorn + 7, kTorn + 8, kTorn + 9, kTorn + 10, kTorn + 11, kTorn + 12}};

constexpr LinearSystemTable kLinear = {
    1, {"test.u1", "test.u2"}, {kU1, kU2}, {kHistory + 2, kHistory + 3}};

static_assert(IsValidMixedSystem(kMixed, kSolve) && IsValidLinearSystem(kLinear), "test system");

// What the table checks refuse: memories of another size, a solve of another kind or store,
// a crossing order that misses a relation, a slot outside W.
constexpr MixedSystemTable<1, 18> kTooFewDiscretes = {
    SystemSimulation5, DiscreteStartValues::SetElsewhere,
    {{kDx, "discreteexpr_84.", {kRelationX, RelationOperator::Greater, "a", "b"}, kX}},
    {kRelationX}, {}};
constexpr NonlinearSystemTable<2> kInitialSolve = {
    SystemSimulation5, JacobianAnalytic, SolveKind::Initial, "Tag: t", {"a", "b"}, {1.0, 1.0},
    {{WRef(kX), 0.0, 0, {}}, {WRef(kY), 0.0, 0, {}}}, {}};
constexpr MixedSystemTable<2, 18> kCrossingTwice = {
    SystemSimulation5, DiscreteStartValues::SetElsewhere,
    {{kDx, "discreteexpr_84.", {kRelationX, RelationOperator::Greater, "a", "b"}, kX},
     {kDy, "discreteexpr_85.", {kRelationY, RelationOperator::Greater, "a", "b"}, kY}},
    {kRelationX, kRelationX}, {}};
constexpr MixedSystemTable<2, 18> kBlendOutsideW = {
    SystemSimulation5, DiscreteStartValues::SetElsewhere,
    {{kDx, "discreteexpr_84.", {kRelationX, RelationOperator::Greater, "a", "b"}, kX},
     {kDy, "discreteexpr_85.", {kRelationY, RelationOperator::Greater, "a", "b"}, kY}},
    {kRelationX, kRelationY}, {ModelAuxiliaryCount}};
constexpr LinearSystemTable kLinear3 = {3, {"a", "b"}, {1, 2}, {0, 1}};
static_assert(!IsValidMixedSystem(kTooFewDiscretes, kSolve) &&
                  !IsValidMixedSystem(kMixed, kInitialSolve) &&
                  !IsValidMixedSystem(kCrossingTwice, kSolve) &&
                  !IsValidMixedSystem(kBlendOutsideW, kSolve) && !IsValidLinearSystem(kLinear3),
              "refused tables");

// What the block saw: per pass the blend slots and then d_x, d_y at its head, per solve the
// first and the last evaluated unknowns, and the matrix rebuilds.
constexpr int kHeadDx = 18;
constexpr int kHeadDy = 19;
struct Probe {
  std::vector<std::array<double, 20>> heads;
  std::vector<std::array<double, 2>> starts;
  std::vector<std::array<double, 2>> solutions;
  int builds = 0;
  int Passes() const { return static_cast<int>(heads.size()); }
};

double& Discrete(ModelCall& call, int number) {
  return *DiscreteExpression(call.data.get(), number);
}

// The test system as a block; true when the equations after the system were reached.
bool RunSystem(ModelCall& call, Probe& p) {
  call.W[kAfter] = 0;
  EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    if (!BlockEntry(modelData, QiErr)) return BlockExit(modelData, QiErr);
    double& dy = *DiscreteExpression(modelData, kDy);
    auto equations = [&] {
      std::array<double, 20> head{};
      for (int j = 0; j < 18; ++j) head[j] = W[kMixed.blend[j]];
      head[kHeadDx] = *DiscreteExpression(modelData, kDx);
      head[kHeadDy] = dy;
      p.heads.push_back(head);
      W[kHead] = IsTrue(dy) ? W[kXOn] : W[kXOff];
      double& s = BlockTemporaries(modelData, BlockSimulationJacobian)[0];
      SolveLinearSystem(
          kLinear, modelData, W, IUSER,
          [&](LinearMatrix A) {
            ++p.builds;
            s = IsTrue(dy) ? 2.0 : 1.0;
            A(1, 1) = s * W[kA];
            A(1, 2) = s * W[kA + 1];
            A(2, 1) = W[kA + 2];
            A(2, 2) = W[kA + 3];
          },
          [&](double* b) {
            b[0] = W[kB];
            b[1] = W[kB + 1];
          });
    };
    auto residual = [&](NonlinearSolve& s) {
      const double x = W[kX], y = W[kY];
      if (s.status == -11) p.starts.push_back({x, y});
      p.solutions.push_back({x, y});
      for (int i = 0; i < kTornCount; ++i) W[kTorn + i] = (i + 1) * x;
      const double d = x - W[kHead];
      s.store.residuals[0] = W[kNoRoot] != 0 ? d * d + 1 : d;
      s.store.residuals[1] = y - (IsTrue(dy) ? W[kYOn] : W[kYOff]);
    };
    auto jacobian = [&](NonlinearSolve& s) {
      s.store.jacobian[0] = W[kNoRoot] != 0 ? 2 * (W[kX] - W[kHead]) : 1.0;
      s.store.jacobian[3] = 1.0;
      return 0;
    };
    if (SolveMixedSystem(kMixed, kSolve, modelData, X, W, Z, IUSER, QiErr, equations, residual,
                         jacobian))
      W[kAfter] = 1;
    BlockExitWithSystems(modelData, QiErr);
  }));
  return call.W[kAfter] == 1;
}

struct Targets {
  double xOff, xOn, yOff, yOn;
};

void SetTargets(ModelCall& call, Targets t) {
  call.W[kXOff] = t.xOff;
  call.W[kXOn] = t.xOn;
  call.W[kYOff] = t.yOff;
  call.W[kYOn] = t.yOn;
}

// The inputs, then the initial call at time 0, which settles at x = 1, y = 2 with both
// discrete expressions true (u = (0.5, 2) from A = diag(2, 1), b = (1, 2)); then time 1.
void Settle(ModelCall& call) {
  SetTargets(call, {1, 1, 2, 2});
  const double a[] = {1, 0, 0, 1};
  for (int k = 0; k < 4; ++k) call.W[kA + k] = a[k];
  call.W[kB] = 1;
  call.W[kB + 1] = 2;
  call.W[kNoRoot] = 0;
  ModelNamedAreas& n = call.named();
  n.stepHistory[kHistory] = n.stepHistory[kHistory + 1] = 0.5;
  n.stepHistory[kHistory + 2] = 0.25;
  n.stepHistory[kHistory + 3] = 0.5;
  call.time = 0;
  call.PrepareInitialCall(2);
  Probe p;
  ASSERT_TRUE(RunSystem(call, p));
  ASSERT_EQ(call.QiErr, 0);
  ASSERT_NEAR(call.W[kX], 1, 1e-12);
  ASSERT_NEAR(call.W[kY], 2, 1e-12);
  ASSERT_EQ(Discrete(call, kDx), 1.0);
  ASSERT_EQ(Discrete(call, kDy), 1.0);
  call.time = 1;
}

// An event at which d_y is stale (false while y is 2): the first pass solves with it and flips
// it, the second solves with d_y true.
void StaleEvent(ModelCall& call, Targets t) {
  SetTargets(call, t);
  call.PrepareEvent();
  Discrete(call, kDy) = 0.0;
}

// Guards the step shortening: the crossing fraction t = old / (old - new) of each watched
// relation between the solutions of passes 1 and 2, the factor min((c + c2) / 2, c + 0.001)
// from the earliest crossing c and the next one c2 more than 1e-12 above it, every blend slot
// moved to that factor of the step and the point reached checked again; a first crossing at
// or above 1 - 0.001 moves nothing, and neither does the first pass of an event. Under IUSER[1]
// value 2 the factor and the discrete changes are reported.
TEST(MixedSystem, StepShortening) {
  const double nearHalf = 0.5 + 5e-13;  // within the tie of 0.5
  struct Case {
    const char* what;
    Targets targets;
    bool stale;  // else the first pass moves x from 1 to xOn
    int iuser1;
    int pass;  // whose head shows the moved point
    double x, y;
    double dx, dy;  // as the point reached decides them
    const char* report;
  } cases[] = {
      {"saved 1, new -3", {1, -3, 2, 2}, true, 0, 3, 1 + 0.251 * -4, 2, 0, 1, nullptr},
      {"crossings at 0.5 and 0.6", {1, -1, 3, -2}, true, 0, 3, 1 + 0.501 * -2, 3 + 0.501 * -5,
       0, 1, nullptr},
      {"crossings at 0.5 and 0.5015", {1, -1, 1, 1 - 1 / 0.5015}, true, 0, 3,
       1 + 0.50075 * -2, 1 + 0.50075 * -(1 / 0.5015), 0, 1, nullptr},
      {"second crossing within the tie above", {1, -1, 1, 1 - 1 / nearHalf}, true, 0, 3,
       1 + 0.501 * -2, 1 + 0.501 * -(1 / nearHalf), 0, 0, nullptr},
      {"second crossing within the tie below", {1, -1, 1, 1 - 1 / (0.5 - 5e-13)}, true, 0, 3,
       1 + (0.5 - 5e-13 + 0.001) * -2, 1 + (0.5 - 5e-13 + 0.001) * -(1 / (0.5 - 5e-13)), 0, 0,
       nullptr},
      {"single crossing at 0.9995", {1, 1 - 1 / 0.9995, 2, 2}, true, 0, 3, 1 - 1 / 0.9995, 2,
       0, 1, nullptr},
      {"crossing in the first pass", {1, -3, 2, 2}, false, 0, 2, -3, 2, 0, 1, nullptr},
      {"reported", {1, -3, 2, 2}, true, LogRelationChanges, 3, 1 + 0.251 * -4, 2, 0, 1,
       "Shorter attempt for mixed equation system 0.251"},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    Settle(call);
    StaleEvent(call, c.targets);
    if (!c.stale) Discrete(call, kDy) = 1.0;
    call.IUSER[1] = c.iuser1;
    Probe p;
    EXPECT_TRUE(RunSystem(call, p)) << c.what;
    ASSERT_GE(p.Passes(), c.pass) << c.what;
    const std::array<double, 20>& head = p.heads[c.pass - 1];
    EXPECT_NEAR(head[0], c.x, 1e-12) << c.what;
    EXPECT_NEAR(head[1], c.y, 1e-12) << c.what;
    EXPECT_EQ(head[kHeadDx], c.dx) << c.what;
    EXPECT_EQ(head[kHeadDy], c.dy) << c.what;
    for (int i = 0; i < kTornCount; ++i) EXPECT_NEAR(head[5 + i], (i + 1) * c.x, 1e-12) << c.what;
    const bool shortened = c.x != c.targets.xOn;
    EXPECT_EQ(messages.Contains(ShorterAttemptText), shortened && c.iuser1 != 0) << c.what;
    if (c.report != nullptr) {
      EXPECT_TRUE(messages.Contains(c.report)) << c.what;
      EXPECT_TRUE(messages.Contains("  Variable discreteexpr_85. = 1 at time 1")) << c.what;
      EXPECT_TRUE(messages.Contains("  Variable discreteexpr_84. = 0 at time 1")) << c.what;
    }
  }
}

// Guards the end of a loop whose discrete value flips on every pass: 13 passes, then the
// report under IUSER[1] value 2; the failure stands, and the block leaves with QiErr 1,
// unless another event iteration is already asked for (a relation that changed at an event
// asks for one), and then the block goes on.
TEST(MixedSystem, FlippingDiscreteValue) {
  struct Case {
    const char* what;
    bool initialCall;
    int iuser1;
    bool after;
    int qiErr, iterateAgain;
  } cases[] = {
      {"initial call", true, LogRelationChanges, false, 1, 0},
      {"event", false, LogRelationChanges, true, 0, 1},
      {"event, not reported", false, 0, true, 0, 1},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    Probe settle;
    if (c.initialCall) {
      SetTargets(call, {1, 1, 2, -2});
      call.W[kA] = call.W[kA + 3] = 1;
      call.PrepareInitialCall(2);
    } else {
      Settle(call);
      StaleEvent(call, {1, 1, 2, -2});
    }
    call.IUSER[1] = c.iuser1;
    Probe p;
    EXPECT_EQ(RunSystem(call, p), c.after) << c.what;
    EXPECT_EQ(p.Passes(), 13) << c.what;
    EXPECT_EQ(call.QiErr, c.qiErr) << c.what;
    EXPECT_EQ(call.head().nonlinearFailure, c.qiErr) << c.what;
    EXPECT_EQ(call.head().iterateAgain, c.iterateAgain) << c.what;
    EXPECT_EQ(messages.Contains("Fix point iteration did not converge at time : "),
              c.iuser1 != 0)
        << c.what;
  }
}

// Guards the failures of a pass: at an event a failure that stands after a pass that changed
// nothing is handed to the event iteration and the block goes on; outside events it ends the
// block with QiErr 1; a failure in a pass that changed a discrete value is retried ("Fixed
// point iterating to handle problem.", silenced by IUSER[1] value 1024).
TEST(MixedSystem, Failures) {
  struct Case {
    const char* what;
    bool linear;  // the linear system fails, else the nonlinear one
    bool event;
    bool stale;   // d_y stale at the event: pass 1 changes it
    int iuser1;
    int passes;
    bool after;
  } cases[] = {
      {"linear, event", true, true, false, 0, 1, true},
      {"linear, outside events", true, false, false, 0, 1, false},
      {"nonlinear, event", false, true, false, 0, 1, true},
      {"nonlinear, outside events", false, false, false, 0, 1, false},
      {"linear, event, discrete change", true, true, true, 0, 2, true},
      {"linear, event, discrete change, quiet", true, true, true, KavNLQuietFlag, 2, true},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    Settle(call);
    if (c.event)
      call.PrepareEvent();
    else
      call.PrepareContinuous(2);
    if (c.stale) Discrete(call, kDy) = 0.0;
    if (c.linear) {
      for (int k = 0; k < 4; ++k) call.W[kA + k] = 1;  // singular, and b = (4, 3) inconsistent
      call.W[kB] = 4;
      call.W[kB + 1] = 3;
      call.IUSER[8] += 1;
    } else {
      call.W[kNoRoot] = 1;
    }
    call.IUSER[1] = c.iuser1;
    Probe p;
    EXPECT_EQ(RunSystem(call, p), c.after) << c.what;
    EXPECT_EQ(p.Passes(), c.passes) << c.what;
    const ModelInstanceHeader& h = call.head();
    EXPECT_EQ(call.QiErr, c.after ? 0 : 1) << c.what;
    EXPECT_EQ(h.nonlinearFailure, c.after ? 0 : 1) << c.what;
    EXPECT_EQ(h.iterateAgain, c.event ? 1 : 0) << c.what;
    EXPECT_EQ(h.relationChanged, c.event ? 1 : 0) << c.what;
    EXPECT_EQ(h.newEventHold, c.event ? 1 : 0) << c.what;
    EXPECT_EQ(messages.Contains(FixPointRetryText), c.stale && c.iuser1 == 0) << c.what;
  }
}

// Guards a call outside events: one pass, nothing shortened although x crosses zero (the
// relations are not decided between events), the blend list recorded and the crossing memory
// left alone; nothing reported.
TEST(MixedSystem, OutsideEvents) {
  MessageCapture messages;
  ModelCall call;
  Settle(call);
  SetTargets(call, {1, -3, 2, 2});
  call.PrepareContinuous(2);
  call.IUSER[1] = LogRelationChanges;
  const MixedSystemMemories m = MixedSystemOf(call.data.get(), SystemSimulation5);
  m.crossingOld[0] = m.crossingOld[1] = 7.0;
  Probe p;
  EXPECT_TRUE(RunSystem(call, p));
  EXPECT_EQ(p.Passes(), 1);
  EXPECT_NEAR(call.W[kX], -3, 1e-12);
  EXPECT_EQ(Discrete(call, kDx), 1.0);
  for (int j = 0; j < 18; ++j) EXPECT_EQ(m.blendOld[j], call.W[kMixed.blend[j]]) << j;
  EXPECT_EQ(m.crossingOld[0], 7.0);
  EXPECT_EQ(m.crossingOld[1], 7.0);
  EXPECT_EQ(call.Z[2 * kRelationX - 2], call.named().relationValue[kRelationX] -
                                            call.named().relationHysteresis[kRelationX]);
  EXPECT_TRUE(messages.Messages().empty());
}

// Guards the integrator's Jacobian sweep (IUSER[3]): the re-check changes no discrete value
// although the relation has changed at the event, and every solve starts from the unknowns
// saved when the sweep began, whatever the slots hold.
TEST(MixedSystem, JacobianSweep) {
  MessageCapture messages;
  ModelCall call;
  Settle(call);
  for (int sweep = 0; sweep < 2; ++sweep) {
    StaleEvent(call, {1, 1, 2, 2});
    call.IUSER[3] = 1;
    call.W[kX] = 7;
    Probe p;
    EXPECT_TRUE(RunSystem(call, p)) << sweep;
    EXPECT_EQ(p.Passes(), 1) << sweep;
    EXPECT_EQ(Discrete(call, kDy), 0.0) << sweep;
    ASSERT_EQ(p.starts.size(), 1u) << sweep;
    EXPECT_NEAR(p.starts[0][0], 1, 1e-12) << sweep;
    EXPECT_NEAR(p.starts[0][1], 2, 1e-12) << sweep;
  }
}

// Guards the discrete start values: on the initial call and whenever modelTime equals the
// initial time each discrete expression takes its relation's value at the current W (decided
// anew at event calls); at other times it keeps its stored value.
TEST(MixedSystem, DiscreteStartValues) {
  struct Case {
    const char* what;
    bool initialCall;
    double time;
    double dx;
  } cases[] = {
      {"initial call", true, 0, 0.0},
      {"event at the initial time", false, 0, 0.0},
      {"event later", false, 1, 1.0},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    Settle(call);
    call.time = c.time;
    if (c.initialCall)
      call.PrepareInitialCall(2);
    else
      call.PrepareEvent();
    call.head().initialTime = 0;
    call.W[kX] = -1;  // the relation's value differs from the stored one
    Discrete(call, kDx) = 1.0;
    call.IUSER[3] = 1;  // so that the re-check leaves the start value alone
    Probe p;
    EXPECT_TRUE(RunSystem(call, p)) << c.what;
    EXPECT_EQ(Discrete(call, kDx), c.dx) << c.what;
  }
}

// Guards the memories across fmi2Reset: the first event after a reset gives exactly what it
// gives on a fresh instance, although the reset leaves the memories of the previous run.
TEST(MixedSystem, FirstEventAfterReset) {
  auto scenario = [](ModelCall& call) {
    Settle(call);
    StaleEvent(call, {1, -3, 2, 2});
    Probe p;
    EXPECT_TRUE(RunSystem(call, p));
    const MixedSystemMemories m = MixedSystemOf(call.data.get(), SystemSimulation5);
    std::vector<double> r(call.W.begin(), call.W.end());
    r.insert(r.end(), m.blendOld, m.blendOld + m.blendCount + m.crossingCount);
    r.push_back(Discrete(call, kDx));
    r.push_back(Discrete(call, kDy));
    r.push_back(call.QiErr);
    r.push_back(p.Passes());
    return r;
  };
  MessageCapture messages;
  ModelCall fresh;
  const std::vector<double> expected = scenario(fresh);

  ModelCall used;
  Settle(used);
  StaleEvent(used, {1, -1, 3, -2});  // leaves other memories
  Probe p;
  RunSystem(used, p);
  ModelInstanceDataReset(used.data.get());
  ModelCall blank;
  used.W = blank.W;
  used.Z = blank.Z;
  used.IUSER = blank.IUSER;
  used.head().IUSER = used.IUSER.data();
  EXPECT_EQ(scenario(used), expected);
}

// ---- The linear-system protocol ---------------------------------------------------------

struct LinearWords {
  std::vector<double> matrix, realWork;
  std::vector<int32_t> intWork;
  int32_t factorState;
  bool operator==(const LinearWords& o) const {
    return std::memcmp(matrix.data(), o.matrix.data(), sizeof(double) * matrix.size()) == 0 &&
           std::memcmp(realWork.data(), o.realWork.data(), sizeof(double) * realWork.size()) ==
               0 &&
           intWork == o.intWork && factorState == o.factorState;
  }
};
LinearWords WordsOf(ModelCall& call) {
  const LinearSystemView v = LinearSystemOf(call.data.get(), kLinear.number);
  return {{v.matrix, v.matrix + 4}, {v.realWork, v.realWork + LinearRealWorkLength},
          {v.intWork, v.intWork + LinearIntWorkLength}, *v.factorState};
}

// Guards when the matrix is rebuilt and factorised: on the first evaluation after the initial
// call, on every pass of an event (so that a discrete value changed by the previous pass takes
// effect at once), after a parameter change (IUSER[8]) and after an event pass the system did
// not see; between events with unchanged parameters the matrix, the work words and the factor
// state stay bit for bit, and only the right-hand side and the solution follow the inputs.
TEST(LinearSystem, Rebuilds) {
  struct Step {
    const char* what;
    enum { Continuous, Event, StaleEvent, Initial } call;
    bool newParameters, unseenEventPass;
    bool rebuilt;  // on every pass
    double b1;     // and b2 = 2: u = (b1 / 2, 2) with d_y true
  } steps[] = {
      {"continuous", Step::Continuous, false, false, false, 3},
      {"continuous again", Step::Continuous, false, false, false, 5},
      {"parameters changed", Step::Continuous, true, false, true, 5},
      {"continuous after it", Step::Continuous, false, false, false, 7},
      {"event, d_y changed by pass 1", Step::StaleEvent, false, false, true, 7},
      {"event", Step::Event, false, false, true, 9},
      {"continuous after the event", Step::Continuous, false, false, false, 9},
      {"an event pass not seen", Step::Continuous, false, true, true, 11},
      {"next initial call", Step::Initial, false, false, true, 13},
  };
  MessageCapture messages;
  ModelCall call;
  Settle(call);  // the initial call: see the first check below
  const LinearSystemView v = LinearSystemOf(call.data.get(), kLinear.number);
  EXPECT_EQ(*v.factorState & LinsysFactorMask, LinsysQrFactors);
  EXPECT_EQ(v.matrix[0], 2.0);  // A(1,1) with d_y true
  EXPECT_EQ(*v.seenEventCount, call.head().eventPassCount);
  LinearWords before = WordsOf(call);
  for (const Step& s : steps) {
    if (s.call == Step::Continuous)
      call.PrepareContinuous(2);
    else if (s.call == Step::Initial)
      call.PrepareInitialCall(2);
    else
      StaleEvent(call, {1, 1, 2, 2});
    if (s.call == Step::Event) Discrete(call, kDy) = 1.0;
    if (s.newParameters) call.IUSER[8] += 1;
    if (s.unseenEventPass) call.head().eventPassCount += 1;
    call.W[kB] = s.b1;
    // Factors that were not made anew would spoil the solution.
    if (s.rebuilt) std::fill(v.realWork, v.realWork + LinearRealWorkLength, 1e300);
    Probe p;
    EXPECT_TRUE(RunSystem(call, p)) << s.what;
    EXPECT_EQ(p.builds, s.rebuilt ? p.Passes() : 0) << s.what;
    if (!s.rebuilt) {
      EXPECT_TRUE(WordsOf(call) == before) << s.what;
    }
    EXPECT_EQ(*v.seenParameterCount, call.IUSER[8]) << s.what;
    EXPECT_DOUBLE_EQ(call.W[kU1], s.b1 / 2) << s.what;
    EXPECT_DOUBLE_EQ(call.W[kU2], 2) << s.what;
    EXPECT_EQ(v.solution[0], call.W[kU1]) << s.what;
    EXPECT_EQ(v.rhs[1], call.W[kU2]) << s.what;
    before = WordsOf(call);
  }
}

// Guards the singular systems: with a consistent right-hand side the solution is the
// reference (the step history, (0.25, 0.5)) plus the smallest correction, status 0; with an
// inconsistent one the solve fails into nonlinearFailure, which the loop decides at its head
// (here: the block ends with QiErr 1 outside events).
TEST(LinearSystem, Singular) {
  struct Case {
    const char* what;
    double b2;
    bool solved;
    double u1, u2;
  } cases[] = {
      // A = [[2, 2], [1, 1]], b = (4, b2): u1 + u2 = 2 and u1 - u2 = 0.25 - 0.5.
      {"consistent", 2, true, 0.875, 1.125},
      {"inconsistent", 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    Settle(call);
    call.PrepareContinuous(2);
    for (int k = 0; k < 4; ++k) call.W[kA + k] = 1;
    call.W[kB] = 4;
    call.W[kB + 1] = c.b2;
    call.IUSER[8] += 1;
    Probe p;
    EXPECT_EQ(RunSystem(call, p), c.solved) << c.what;
    EXPECT_EQ(call.QiErr, c.solved ? 0 : 1) << c.what;
    EXPECT_EQ(call.head().nonlinearFailure, c.solved ? 0 : 1) << c.what;
    if (c.solved) {
      EXPECT_NEAR(call.W[kU1], c.u1, 1e-12) << c.what;
      EXPECT_NEAR(call.W[kU2], c.u2, 1e-12) << c.what;
    }
  }
}

}  // namespace
