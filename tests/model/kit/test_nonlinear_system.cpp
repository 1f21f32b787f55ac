// The nonlinear solve frame on test systems over spare stores of the real record, solved by
// the real KavNLSolve inside a block run as dsmodelBody runs one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/kit/nonlinear_system.h"
#include "source/messages.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

constexpr int kX = 2000;      // W slots of the test unknowns and of an input
constexpr int kY = 2001;
constexpr int kInput = 2002;
constexpr int kAfter = 2363;  // written by the block after the system
constexpr int kHistory = 100;
const double Sqrt2 = std::sqrt(2.0);

// x x = 2 from 1.0: an initial system of one unknown on the store of
// initialization.nonlinear[1].
constexpr NonlinearSystemTable<1> kRoot = {
    SystemInitial1, JacobianAnalytic, SolveKind::Initial, "Tag: test.root", {"test.x"}, {1.0},
    {{WRef(kX), 1.0, 0, {"test.x >= -10.0", -10.0, "test.x <= 10.0", 10.0}}}, {}};
// The same equation inside a fix-point loop, started from the step history.
constexpr NonlinearSystemTable<1> kRootFixPoint = {
    SystemSimulation2, JacobianAnalytic, SolveKind::FixPoint, "Tag: test.root", {"test.x"},
    {1.0}, {{WRef(kX), 0.0, kHistory, {}}}, {}};
// x + y = 3 and x y = 2, by the solver's difference quotients.
constexpr NonlinearSystemTable<2> kPair = {
    SystemSimulation5, JacobianDifferences, SolveKind::FixPoint, "Tag: test.pair",
    {"test.x", "test.y"}, {1.0, 1.0},
    {{WRef(kX), 0.0, kHistory, {}}, {WRef(kY), 0.0, kHistory + 1, {}}}, {}};
// y = X[45], with the state homotopy over X[45]; its records in a spare temporary region.
constexpr int kStateRecordMID =
    BlockTemporariesMID + BlockSimulationJacobian * BlockTemporariesSize;
constexpr NonlinearSystemTable<1> kFollower = {
    SystemSimulation2, JacobianAnalytic, SolveKind::StateHomotopy, "Tag: test.follower",
    {"test.y"}, {1.0}, {{WRef(kY), 0.0, kHistory, {}}}, {1, {45}, kStateRecordMID}};

static_assert(IsValidSystem(kRoot) && IsValidSystem(kRootFixPoint) && IsValidSystem(kPair) &&
                  IsValidSystem(kFollower),
              "test systems");
// What the table check refuses: a size other than the store's, a state-derivative slot, a
// zero nominal, a history entry outside the history, a state homotopy without states.
constexpr NonlinearSystemTable<2> kWrongSize = {
    SystemInitial1, JacobianAnalytic, SolveKind::Initial, "Tag: t", {"a", "b"}, {1.0, 1.0},
    {{WRef(1), 0, 0, {}}, {WRef(2), 0, 0, {}}}, {}};
constexpr NonlinearSystemTable<1> kDerivativeSlot = {
    SystemInitial1, JacobianAnalytic, SolveKind::Initial, "Tag: t", {"a"}, {1.0},
    {{FRef(1), 0, 0, {}}}, {}};
constexpr NonlinearSystemTable<1> kZeroNominal = {
    SystemInitial1, JacobianAnalytic, SolveKind::Initial, "Tag: t", {"a"}, {0.0},
    {{WRef(1), 0, 0, {}}}, {}};
constexpr NonlinearSystemTable<1> kBadHistory = {
    SystemSimulation2, JacobianAnalytic, SolveKind::FixPoint, "Tag: t", {"a"}, {1.0},
    {{WRef(1), 0, ModelHistoryCount, {}}}, {}};
constexpr NonlinearSystemTable<1> kNoStates = {
    SystemSimulation2, JacobianAnalytic, SolveKind::StateHomotopy, "Tag: t", {"a"}, {1.0},
    {{WRef(1), 0, 0, {}}}, {}};
static_assert(!IsValidSystem(kWrongSize) && !IsValidSystem(kDerivativeSlot) &&
                  !IsValidSystem(kZeroNominal) && !IsValidSystem(kBadHistory) &&
                  !IsValidSystem(kNoStates),
              "refused tables");

// What the residual callable saw at each evaluation, and when it raises a model error.
struct Evaluation {
  double x;
  int status;
  double weight;
  double lambda;
  bool failed;
};
struct Probe {
  std::vector<Evaluation> seen;
  int failAt = 0;  // 1-based evaluation that fails
  std::function<bool(const NonlinearSolve&)> failWhen;
  int jacobians = 0;
  int jacobianResult = 0;

  void See(const NonlinearSolve& s, double x) {
    const bool fails =
        static_cast<int>(seen.size()) + 1 == failAt || (failWhen && failWhen(s));
    seen.push_back({x, s.status, s.weight, s.lambda, fails});
    if (fails) RuntimeError("test: no residual at this point");
  }
  // The first evaluation of every solve.
  std::vector<Evaluation> Starts() const {
    std::vector<Evaluation> starts;
    for (const Evaluation& e : seen)
      if (e.status == -11) starts.push_back(e);
    return starts;
  }
};

// The residual x x - 2 and its derivative.
auto Root(Probe& p) {
  return [&p](NonlinearSolve& s) {
    const double x = s.W[kX];
    p.See(s, x);
    s.store.residuals[0] = x * x - 2;
  };
}
auto RootJacobian(Probe& p) {
  return [&p](NonlinearSolve& s) {
    ++p.jacobians;
    s.store.jacobian[0] = 2 * s.W[kX];
    return p.jacobianResult;
  };
}
// The residual x - W[kInput] and its derivative.
auto Linear(Probe& p) {
  return [&p](NonlinearSolve& s) {
    const double x = s.W[kX];
    p.See(s, x);
    s.store.residuals[0] = x - s.W[kInput];
  };
}
auto UnitJacobian(Probe& p) {
  return [&p](NonlinearSolve& s) {
    ++p.jacobians;
    s.store.jacobian[0] = 1.0;
    return 0;
  };
}

// One block that solves the system and then marks kAfter; true when the marker was reached.
template <int N, typename Residual, typename Jacobian>
bool Solve(ModelCall& call, const NonlinearSystemTable<N>& table, Residual residual,
           Jacobian jacobian) {
  call.W[kAfter] = 0;
  EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    if (BlockEntry(modelData, QiErr) &&
        SolveNonlinearSystem(table, modelData, X, W, IUSER, QiErr, residual, jacobian))
      W[kAfter] = 1;
    BlockExitWithSystems(modelData, QiErr);
  }));
  return call.W[kAfter] == 1;
}

// Guards the guard of the frame: a first evaluation that fails is reported and handed to the
// solver as "no residual at the start" (status -1, a call the solver does not count), and
// under IUSER[4] switches the history extrapolation off; a failure during the iteration is
// handed over as its request plus 100; IUSER[1] value 1024 silences both texts.
TEST(SolveFrame, FailedEvaluations) {
  struct Case {
    const char* what;
    bool initial;  // kRoot, else kRootFixPoint
    int failAt;
    int iuser1;
    const char* text;
    int uncountedCalls;  // solver calls without a residual count: the last evaluation has
                         // none, a start failure one more
    int repeats;  // requests at the point just evaluated, whose residuals the frame takes again
  } cases[] = {
      {"first evaluation", false, 1, 0, FirstEvaluationFailedText, 2, 3},
      {"first evaluation, quiet", false, 1, KavNLQuietFlag, nullptr, 2, 3},
      {"during the iteration", true, 3, 0, SolverRetryText, 1, 2},
      {"during the iteration, quiet", true, 3, KavNLQuietFlag, nullptr, 1, 2},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.time = 1.0;
    call.PrepareInitialCall(2);
    call.IUSER[1] = c.iuser1;
    call.IUSER[4] = 1;
    ModelNamedAreas& a = call.named();
    a.stepHistoryPreviousTime = 0.0;
    a.stepHistoryTime = 1.0;
    a.stepHistory[kHistory] = a.stepHistoryPrevious[kHistory] = 1.0;
    Probe p;
    p.failAt = c.failAt;
    const bool after = c.initial ? Solve(call, kRoot, Root(p), RootJacobian(p))
                                 : Solve(call, kRootFixPoint, Root(p), RootJacobian(p));
    EXPECT_TRUE(after) << c.what;
    EXPECT_EQ(call.QiErr, 0) << c.what;
    EXPECT_EQ(call.head().modelStatus, 0) << c.what;
    EXPECT_NEAR(call.W[kX], Sqrt2, 1e-6) << c.what;
    const ModelSystem system = c.initial ? SystemInitial1 : SystemSimulation2;
    EXPECT_EQ(call.nonlinear().residualCounters[system],
              static_cast<int>(p.seen.size()) + c.repeats - c.uncountedCalls)
        << c.what;
    for (const char* text : {FirstEvaluationFailedText, SolverRetryText})
      EXPECT_EQ(messages.Contains(text), c.text == text) << c.what << ": " << text;
    if (!c.initial) {
      EXPECT_EQ(a.stepHistoryTime, -1e40) << c.what;
    }
  }
}

// Guards the residuals of a point just evaluated: the solver asks again for it (its Jacobian
// there, a trial point that repeats the last, the evaluation after the end), and the frame
// takes the residuals of that evaluation instead of calling the residual again; the Jacobian
// is evaluated at every request for it. A point whose evaluation failed is evaluated again, and
// fails with its message each time.
TEST(SolveFrame, APointJustEvaluatedKeepsItsResiduals) {
  const double failing = 1.3999999999999999;  // the second trial point from 1.0
  for (const bool failAtTrial : {false, true}) {
    SCOPED_TRACE(failAtTrial);
    MessageCapture messages;
    ModelCall call;
    call.time = 1.0;
    call.PrepareInitialCall(2);
    Probe p;
    if (failAtTrial) p.failWhen = [&](const NonlinearSolve& s) { return s.W[kX] == failing; };
    ASSERT_TRUE(Solve(call, kRoot, Root(p), RootJacobian(p)));
    EXPECT_NEAR(call.W[kX], Sqrt2, 1e-15);
    int failures = 0, again = 0;  // again: evaluations at the point of a failed one before
    for (size_t k = 0; k < p.seen.size(); ++k) {
      if (p.seen[k].failed) ++failures;
      if (k == 0) continue;
      const bool same = std::memcmp(&p.seen[k].x, &p.seen[k - 1].x, sizeof(double)) == 0;
      if (p.seen[k - 1].failed) {
        again += same;
      } else {
        EXPECT_FALSE(same) << k;
      }
    }
    EXPECT_EQ(failures > 0, failAtTrial);
    EXPECT_EQ(again, failAtTrial ? failures - 1 : 0);
    int retries = 0;
    for (const modeltest::Message& m : messages.Messages()) retries += m.text == SolverRetryText;
    EXPECT_EQ(retries, failures);
    EXPECT_EQ(p.jacobians, call.nonlinear().jacobianCounters[SystemInitial1]);
    EXPECT_GT(call.nonlinear().residualCounters[SystemInitial1], static_cast<int>(p.seen.size()));
  }
}

// Guards what the guard hands to the solver: a failed evaluation that the solver asked for
// is its request plus 100, a failed start -1, and after a solve that ended with a failure the
// status stays 0; the model status of the error is cleared.
TEST(SolveFrame, StatusAfterAFailedEvaluation) {
  struct Case {
    int status, qiErr, nonlinearFailure;
    int after;
  } cases[] = {{4, 0, 0, 104}, {2, 0, 0, 102}, {-11, 0, 0, -1}, {-1, 0, 0, -1},
               {0, 0, 0, -1},  {0, 1, 0, 0},   {0, 0, 1, 0}};
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.QiErr = c.qiErr;
    call.head().nonlinearFailure = c.nonlinearFailure;
    call.head().modelStatus = 1;
    NonlinearSolve s = NonlinearSolveOf(TableOf(kRoot), call.data.get(), call.X.data(),
                                        call.W.data(), call.IUSER.data(), &call.QiErr);
    s.status = c.status;
    SolveEvaluationFailed(s);
    EXPECT_EQ(s.status, c.after) << c.status;
    EXPECT_EQ(call.head().modelStatus, 0) << c.status;
  }
}

// Guards the end of a failed plain solve of an initial system: without homotopy operators
// the local homotopy solves at the weights 1.0, 0.9, ... 0.0 (each the previous minus 0.1)
// and the equations after the system follow; with them the driver's global homotopy is asked
// for (QiErr -997) and nothing after the system runs; value 1024 silences the message.
TEST(SolveFrame, HomotopyAfterAFailedPlainSolve) {
  const std::vector<double> localWeights = {
      -2.0, 1.0, 0.9, 0.8, 0.7000000000000001, 0.6000000000000001, 0.5000000000000001,
      0.40000000000000013, 0.30000000000000016, 0.20000000000000015, 0.10000000000000014, 0.0};
  struct Case {
    const char* what;
    int homotopyUsed;
    int iuser1;
    bool after;
    int qiErr;
  } cases[] = {{"local homotopy", 0, 0, true, 0},
               {"local homotopy, quiet", 0, KavNLQuietFlag, true, 0},
               {"global homotopy", 1, 0, false, -997}};
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.PrepareInitialCall(2);
    call.head().homotopyUsed = c.homotopyUsed;
    call.IUSER[1] = c.iuser1;
    Probe p;
    p.failWhen = [](const NonlinearSolve& s) { return s.weight == -1.0; };  // no plain solve
    EXPECT_EQ(Solve(call, kRoot, Root(p), RootJacobian(p)), c.after) << c.what;
    EXPECT_EQ(call.QiErr, c.qiErr) << c.what;
    EXPECT_EQ(messages.Contains(GlobalHomotopyText), c.iuser1 == 0) << c.what;
    std::vector<double> weights;
    for (const Evaluation& e : p.Starts()) weights.push_back(e.weight);
    if (c.homotopyUsed == 0) {
      EXPECT_EQ(weights, localWeights) << c.what;
      EXPECT_NEAR(call.W[kX], Sqrt2, 1e-6) << c.what;
    } else {
      EXPECT_EQ(weights, std::vector<double>{-2.0}) << c.what;
      EXPECT_EQ(call.head().homotopyActive, 1) << c.what;
    }
  }
}

// Guards the tolerances: the tight one is min(0.01 NonlinearTolerance, 0.5 eventEpsilonBase);
// only the plain solve of an initial system outside a sweep uses it for both.
TEST(SolveFrame, Tolerances) {
  struct Case {
    SolveKind kind;
    double weight;
    int iuser3;
    double eventEpsilon;
    double tolerance, tight;
  } cases[] = {
      {SolveKind::Initial, -2.0, 0, 1e-10, 5e-11, 5e-11},
      {SolveKind::Initial, -1.0, 0, 1e-10, 5e-11, 5e-11},
      {SolveKind::Initial, -1.0, 1, 1e-10, 1e-4, 5e-11},
      {SolveKind::Initial, 0.5, 0, 1e-10, 1e-4, 5e-11},
      {SolveKind::Initial, 0.0, 0, 1e-10, 1e-4, 5e-11},
      {SolveKind::FixPoint, -2.0, 0, 1e-10, 1e-4, 5e-11},
      {SolveKind::Initial, -2.0, 0, 1.0, 0.01 * 1e-4, 0.01 * 1e-4},
  };
  ModelCall call;
  call.nonlinear().NonlinearTolerance = 1e-4;
  for (const Case& c : cases) {
    call.IUSER[3] = c.iuser3;
    call.head().eventEpsilonBase = c.eventEpsilon;
    SystemTable table = TableOf(kRoot);
    table.kind = c.kind;
    NonlinearSolve s = NonlinearSolveOf(table, call.data.get(), call.X.data(), call.W.data(),
                                        call.IUSER.data(), &call.QiErr);
    s.weight = c.weight;
    const SolveTolerances t = SolveTolerancesOf(s);
    EXPECT_EQ(t.tolerance, c.tolerance) << c.weight;
    EXPECT_EQ(t.tight, c.tight) << c.weight;
  }
}

// Guards the start values of an initial system: applied on the first solve after each new
// initialisation, never under the global homotopy (at lambda 0 neither); otherwise the solve
// starts from the variable.
TEST(SolveFrame, StartValuesOfAnInitialSystem) {
  struct Step {
    const char* what;
    bool newInitialisation;
    int homotopyActive;
    double lambda;
    double first;  // the unknown at the first evaluation; the variable holds 5 before
  } steps[] = {
      {"new initialisation", true, 0, 1.0, 1.0},
      {"same initialisation", false, 0, 1.0, 5.0},
      {"next initialisation", true, 0, 1.0, 1.0},
      {"global homotopy at lambda 0", true, 1, 0.0, 5.0},
      {"global homotopy at lambda 0.5", true, 1, 0.5, 5.0},
  };
  MessageCapture messages;
  ModelCall call;
  call.head().homotopyUsed = 1;
  for (const Step& s : steps) {
    if (s.newInitialisation)
      call.PrepareInitialCall(2);
    else
      call.PrepareEvent();
    call.head().homotopyActive = s.homotopyActive;
    call.head().homotopyLambda = s.lambda;
    call.W[kX] = 5.0;
    Probe p;
    EXPECT_TRUE(Solve(call, kRoot, Root(p), RootJacobian(p))) << s.what;
    ASSERT_FALSE(p.seen.empty()) << s.what;
    EXPECT_EQ(p.seen[0].x, s.first) << s.what;
    EXPECT_NEAR(call.W[kX], Sqrt2, 1e-6) << s.what;
  }
}

// Guards the start values of a simulation system: extrapolated from the step history while
// an integrator drives the model, with the factor capped at 4.0 and a negative one used as
// it is; the last value otherwise; nothing while the global homotopy runs with lambda > 0.
TEST(SolveFrame, HistoryStartValues) {
  constexpr double p = 3.0, l = 5.0, slot = 7.0;
  struct Case {
    const char* what;
    int iuser4;
    double previousTime, lastTime, t;
    int homotopyActive;
    double first;
  } cases[] = {
      {"factor 1.5", 1, 1.0, 2.0, 2.5, 0, p + 1.5 * (l - p)},
      {"factor capped at 4.0", 1, 1.0, 2.0, 100.0, 0, p + 4.0 * (l - p)},
      {"negative factor", 1, 1.0, 2.0, 0.5, 0, p + -0.5 * (l - p)},
      {"no integrator", 0, 1.0, 2.0, 2.5, 0, l},
      {"one history time", 1, -1e33, 2.0, 2.5, 0, l},
      {"history times not increasing", 1, 2.0, 2.0, 2.5, 0, l},
      {"global homotopy at lambda 0.5", 1, 1.0, 2.0, 2.5, 1, slot},
  };
  for (const Case& c : cases) {
    ModelCall call;
    call.time = c.t;
    call.PrepareInitialCall(2);
    call.PrepareContinuous(2);
    call.IUSER[4] = c.iuser4;
    call.head().homotopyActive = c.homotopyActive;
    call.head().homotopyLambda = 0.5;
    ModelNamedAreas& a = call.named();
    a.stepHistoryPreviousTime = c.previousTime;
    a.stepHistoryTime = c.lastTime;
    a.stepHistoryPrevious[kHistory] = p;
    a.stepHistory[kHistory] = l;
    call.W[kX] = slot;
    call.W[kInput] = 10.0;
    Probe probe;
    EXPECT_TRUE(Solve(call, kRootFixPoint, Linear(probe), UnitJacobian(probe))) << c.what;
    ASSERT_FALSE(probe.seen.empty()) << c.what;
    EXPECT_EQ(probe.seen[0].x, c.first) << c.what;
    EXPECT_NEAR(call.W[kX], 10.0, 1e-9) << c.what;
  }
}

// Guards the integrator Jacobian sweep: every solve of the sweep starts from the unknowns of
// the solve before it and solves the residual minus the residual kept there; the first solve
// after the sweep drops the copies and starts from the variable.
TEST(SolveFrame, IntegratorJacobianSweep) {
  struct Step {
    const char* what;
    int iuser3;
    double input;
    double first, solution;
    int saved;
  } steps[] = {
      {"the solve before the sweep", 0, 3.0, 1.0, 3.0, 0},
      {"first perturbed solve", 1, 3.5, 3.0, 3.75, 1},
      {"second perturbed solve", 1, 4.0, 3.0, 4.25, 1},
      {"after the sweep", 0, 4.0, 4.25, 4.0, 0},
  };
  ModelCall call;
  call.PrepareInitialCall(2);
  const NonlinearSystemView store = NonlinearSystemOf(call.data.get(), SystemInitial1);
  for (const Step& s : steps) {
    call.IUSER[3] = s.iuser3;
    call.W[kInput] = s.input;
    Probe p;
    EXPECT_TRUE(Solve(call, kRoot, Linear(p), UnitJacobian(p))) << s.what;
    ASSERT_FALSE(p.seen.empty()) << s.what;
    EXPECT_EQ(p.seen[0].x, s.first) << s.what;
    EXPECT_NEAR(call.W[kX], s.solution, 1e-12) << s.what;
    EXPECT_EQ(*store.savedForJacobian, s.saved) << s.what;
    // The residual the sweep keeps: a visible offset of the solution.
    if (s.iuser3 == 0) store.residuals[0] = 0.25;
    call.PrepareEvent();
  }
}

// Guards the state homotopy: a solve that fails in an event iteration retries from the
// states' values before the event ("Trying homotopy"), halves a failing step ("Homotopy
// reducing") and ends at lambda 1 with the event's values; outside event iterations the
// failure ends the block with the solver's QiErr.
TEST(SolveFrame, StateHomotopy) {
  MessageCapture messages;
  ModelCall call;
  call.PrepareInitialCall(2);
  // y follows X[45], but no residual exists farther than 0.1 from it.
  Probe p;
  p.failWhen = [](const NonlinearSolve& s) { return std::fabs(s.W[kY] - s.X[45]) > 0.1; };
  auto follower = [&p](NonlinearSolve& s) {
    p.See(s, s.W[kY]);
    s.store.residuals[0] = s.W[kY] - s.X[45];
  };
  // Between events: the state's value before the event is recorded.
  call.PrepareContinuous(2);
  call.X[45] = 0.0;
  EXPECT_TRUE(Solve(call, kFollower, follower, UnitJacobian(p)));
  EXPECT_EQ(call.W[kY], 0.0);

  // The event moves the state to 1: too far from the last solution.
  call.PrepareEvent();
  call.X[45] = 1.0;
  p.seen.clear();
  EXPECT_TRUE(Solve(call, kFollower, follower, UnitJacobian(p)));
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_TRUE(messages.Contains(TryingHomotopyText));
  EXPECT_TRUE(messages.Contains(HomotopyReducingText));
  const std::vector<Evaluation> starts = p.Starts();
  ASSERT_GE(starts.size(), 5u);
  EXPECT_EQ(starts[0].lambda, -1.0);
  EXPECT_EQ(starts[1].lambda, 0.0);
  EXPECT_EQ(starts[2].lambda, 0.125);   // fails: the step is halved
  EXPECT_EQ(starts[3].lambda, 0.0625);
  EXPECT_EQ(starts[4].lambda, 0.125);
  EXPECT_EQ(starts.back().lambda, 1.0);
  EXPECT_EQ(call.X[45], 1.0);
  EXPECT_NEAR(call.W[kY], 1.0, 1e-12);

  // The same jump outside an event iteration is a failure of the block.
  messages.Clear();
  call.PrepareContinuous(2);
  call.X[45] = 3.0;
  EXPECT_FALSE(Solve(call, kFollower, follower, UnitJacobian(p)));
  EXPECT_EQ(call.QiErr, 1);
  EXPECT_FALSE(messages.Contains(TryingHomotopyText));

  // A homotopy that gives up, at once from the values before the event or after its steps
  // fell below their least: the state is the event's again, not the last blend.
  for (const bool atOnce : {true, false}) {
    SCOPED_TRACE(atOnce);
    call.PrepareContinuous(2);
    call.X[45] = 0.0;
    p.failWhen = nullptr;
    EXPECT_TRUE(Solve(call, kFollower, follower, UnitJacobian(p)));
    call.PrepareEvent();
    call.X[45] = 1.0;
    p.seen.clear();
    messages.Clear();
    double lastState = std::nan("");
    p.failWhen = [atOnce, &lastState](const NonlinearSolve& s) {
      lastState = s.X[45];
      return atOnce || s.X[45] > 0.2;
    };
    EXPECT_FALSE(Solve(call, kFollower, follower, UnitJacobian(p)));
    EXPECT_EQ(call.QiErr, 1);
    EXPECT_TRUE(messages.Contains(TryingHomotopyText));
    EXPECT_EQ(messages.Contains(HomotopyReducingText), !atOnce);
    EXPECT_LT(lastState, 1.0);  // the last try was a blend
    EXPECT_EQ(call.X[45], 1.0);
  }
}

// Guards the difference-quotient mode: the system converges and its Jacobian callable is
// never called; and an analytic Jacobian that returns 1 leaves the block at once.
TEST(SolveFrame, JacobianModes) {
  ModelCall call;
  call.PrepareInitialCall(2);
  call.PrepareContinuous(2);
  call.named().stepHistory[kHistory] = 3.0;
  call.named().stepHistory[kHistory + 1] = 0.5;
  Probe p;
  auto pair = [&p](NonlinearSolve& s) {
    const double x = s.W[kX], y = s.W[kY];
    p.See(s, x);
    s.store.residuals[0] = x + y - 3;
    s.store.residuals[1] = x * y - 2;
  };
  EXPECT_TRUE(Solve(call, kPair, pair, RootJacobian(p)));
  EXPECT_EQ(p.jacobians, 0);
  EXPECT_EQ(call.head().nonlinearFailure, 0);
  EXPECT_NEAR(call.W[kX], 2.0, 1e-6);
  EXPECT_NEAR(call.W[kY], 1.0, 1e-6);

  Probe q;
  q.jacobianResult = 1;
  call.PrepareInitialCall(2);
  EXPECT_FALSE(Solve(call, kRoot, Root(q), RootJacobian(q)));
  EXPECT_EQ(q.jacobians, 1);
  EXPECT_EQ(q.seen.size(), 1u);
  EXPECT_EQ(call.QiErr, 0);
}

// Guards a residual that returns its chain's result: 0 goes on to the solve; 1 or 2 leaves
// the block at once, without a solver call and without the Jacobian.
TEST(SolveFrame, ResidualThatEndsTheBlock) {
  for (int link : {0, 1, 2, 3}) {
    SCOPED_TRACE(link);
    ModelCall call;
    call.PrepareInitialCall(2);
    Probe p;
    auto root = [&p, link](NonlinearSolve& s) {
      Root(p)(s);
      return link;
    };
    const bool solves = link != 1 && link != 2;
    EXPECT_EQ(Solve(call, kRoot, root, RootJacobian(p)), solves);
    EXPECT_EQ(call.nonlinear().residualCounters[SystemInitial1] > 0, solves);
    EXPECT_EQ(p.jacobians > 0, solves);
    EXPECT_EQ(p.seen.size() > 1, solves);
    EXPECT_EQ(call.QiErr, 0);
    if (solves) {
      EXPECT_NEAR(call.W[kX], Sqrt2, 1e-6);
    }
  }
}

// Guards the capacity check: a system number above QNLmax is refused with the capacity
// text and fails the call (QiErr 1 through the block's exit), instead of passing unsolved.
TEST(SolveFrame, CapacityRefusedAsFailure) {
  MessageCapture messages;
  ModelCall call;
  call.PrepareContinuous(2);
  call.W[kAfter] = 0;
  ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    EXPECT_TRUE(SystemWithinCapacity(QNLmax, modelData));
    if (SystemWithinCapacity(QNLmax + 1, modelData)) W[kAfter] = 1;
    BlockExitWithSystems(modelData, QiErr);
  }));
  EXPECT_EQ(call.W[kAfter], 0);
  EXPECT_EQ(call.QiErr, 1);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, CapacityText);
}

}  // namespace

namespace {

// Guards a terminate request (QiErr -999) that an earlier block left: the solver reports
// through the same word, yet the request is no failure of the solve. A converged solve
// hands it on to the block's exit; a solve that fails still fails.
TEST(SolveFrame, TerminateRequestIsNoFailure) {
  const struct {
    const char* what;
    double input;  // the x - W[kInput] system solves, x x - 2 from a NaN start does not
    bool root;
    int qiErr, nonlinearFailure;
  } cases[] = {{"converged", 2.0, false, -999, 0}, {"failed", std::nan(""), true, 1, 1}};
  for (const auto& c : cases) {
    ModelCall call;
    call.PrepareInitialCall(2);
    call.PrepareContinuous(2);
    call.named().stepHistory[kHistory] = c.root ? std::nan("") : 1.0;
    call.W[kInput] = c.input;
    call.QiErr = -999;
    Probe p;
    if (c.root)
      Solve(call, kRootFixPoint, Root(p), RootJacobian(p));
    else
      Solve(call, kRootFixPoint, Linear(p), UnitJacobian(p));
    EXPECT_EQ(call.head().nonlinearFailure, c.nonlinearFailure) << c.what;
    EXPECT_EQ(call.QiErr, c.qiErr) << c.what;  // the failure word wins at the exit
  }
}

}  // namespace
