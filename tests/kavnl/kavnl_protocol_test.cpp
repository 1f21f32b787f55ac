// The status-word protocol of KavNLSolve: what each status passed in leads to, failed
// evaluations (+100), restarts with the kept factorisation, step limits, counters.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "kavnl/kavnl_driver.h"

namespace {

constexpr double CircleStart[] = {1.0, 0.5};

// x^2 = 2 in one unknown, start 1.
TestSystem Square() {
  TestSystem s;
  s.n = 1;
  s.residuals = [](const double* x, double* f) { f[0] = x[0] * x[0] - 2.0; };
  s.jacobian = [](const double* x, double* J) { J[0] = 2.0 * x[0]; };
  return s;
}

// x^2 + 1 = 0: no root; the derivative changes sign at 0. Start 1.
TestSystem NoRoot() {
  TestSystem s;
  s.n = 1;
  s.residuals = [](const double* x, double* f) { f[0] = x[0] * x[0] + 1.0; };
  s.jacobian = [](const double* x, double* J) { J[0] = 2.0 * x[0]; };
  return s;
}

// At (0, 0) the first row of the Jacobian is zero while its residual is not; moving x1
// upwards makes the scaled residual larger (second row).
TestSystem SingularStart() {
  TestSystem s;
  s.n = 2;
  s.residuals = [](const double* x, double* f) {
    f[0] = x[0] * x[0] + 0.01;
    f[1] = x[1] - 1.0 - 100.0 * x[0];
  };
  s.jacobian = [](const double* x, double* J) {
    J[0] = 2.0 * x[0];
    J[1] = -100.0;
    J[2] = 0.0;
    J[3] = 1.0;
  };
  return s;
}

// One system and its arrays, answered call by call.
struct Session {
  Session(TestSystem s, const double* start, int mode) : system(std::move(s)), a(system.n) {
    for (int i = 0; i < system.n; ++i) a.x[i] = start[i];
    options.mode = mode;
  }
  TestSystem system;
  SolverArrays a;
  SolveOptions options;

  // First call with a start code; the caller evaluates what the code promises.
  int Start(int status, bool evaluate = true) {
    a.status = status;
    if (evaluate) Evaluate(system, a, options.mode == 1 ? status : -10);
    CallSolver(a, options);
    return a.status;
  }
  // Answers the last request (or reports it failed) and calls again.
  int Answer(bool fail = false) {
    if (fail)
      a.status += KavNLEvaluationFailed;
    else
      Evaluate(system, a, a.status);
    CallSolver(a, options);
    return a.status;
  }
  // Answers until the solver asks for the given status (or ends); returns the last status.
  int AnswerUntil(int wanted, int maxCalls = 5000) {
    while (a.status != wanted && a.status != 0 && maxCalls-- > 0) Answer();
    return a.status;
  }
};

struct StartCase {
  const char* guards;
  int mode;
  bool scalar;
  int status;
  bool evaluated;  // the caller evaluated what the start code promises
  int expected;
  int expectedInfo;  // KavNLInfoRunning while the solve goes on
};

// A fresh start: each start code, the status it answers with.
constexpr StartCase StartCases[] = {
    {"status 0 asks for residuals without reading them", 1, false, 0, false, 1, 10},
    {"-1..-9 are fresh starts without evaluations", 1, false, -1, false, 1, 10},
    {"-9 is a fresh start without evaluations", 1, false, -9, false, 1, 10},
    {"codes below -40 are fresh starts", 1, false, -41, false, 1, 10},
    {"an unhandled positive code (7) is a fresh start", 1, false, 7, false, 1, 10},
    {"an unhandled positive code (10) is a fresh start", 1, false, 10, false, 1, 10},
    {"an unhandled positive code (20) is a fresh start", 1, false, 20, false, 1, 10},
    {"an unhandled positive code (87) is a fresh start", 1, false, 87, false, 1, 10},
    {"an unhandled positive code (100) is a fresh start", 1, false, 100, false, 1, 10},
    {"an unhandled positive code (107) is a fresh start", 1, false, 107, false, 1, 10},
    {"an unlisted failure code (111) is a fresh start", 1, false, 111, false, 1, 10},
    {"an unhandled positive code (187) is a fresh start", 1, false, 187, false, 1, 10},
    {"an unlisted failure code (189) is a fresh start", 1, false, 189, false, 1, 10},
    {"-10 in mode 1 asks for the Jacobian at x", 1, false, -10, true, 2, 10},
    {"-10 in mode 2 starts finite differences", 2, false, -10, true, 3, 10},
    {"-11 in mode 1 uses the supplied Jacobian and asks for a trial point", 1, false, -11, true, 4,
     10},
    {"-11 in mode 1 with n = 1 answers with a trial point", 1, true, -11, true, 4, 10},
    {"-11 in mode 2 ignores the caller's Jacobian", 2, false, -11, true, 3, 10},
    {"-11 in mode 3 takes the caller's first Jacobian", 3, false, -11, true, 4, 10},
    {"-12 in mode 1 ends after one step", 1, false, -12, true, 0, 1},
    {"-13 in mode 1 asks for the trial point of a two-step solve", 1, false, -13, true, 11, 10},
    {"-19 in mode 1 allows 8 steps (the countdown starts at 17)", 1, false, -19, true, 17, 10},
    {"the step limit applies in mode 1 only", 2, false, -12, true, 3, 10},
};

class FreshStart : public testing::TestWithParam<StartCase> {};

TEST_P(FreshStart, AnswersWithTheRequestOfTheStartCode) {
  const StartCase& c = GetParam();
  SCOPED_TRACE(c.guards);
  const double scalarStart[] = {1.0};
  Session s(c.scalar ? Square() : Circle(), c.scalar ? scalarStart : CircleStart, c.mode);
  if (!c.evaluated) std::fill(s.a.fvec.begin(), s.a.fvec.end(), std::nan(""));
  EXPECT_EQ(s.Start(c.status, c.evaluated), c.expected);
  EXPECT_EQ(s.a.info, c.expectedInfo);
  EXPECT_EQ(s.a.failed, 0);
  // Counters: a residual evaluation for positive codes and -40..-10, a Jacobian for -19..-11.
  const bool residual = c.status > 0 || (c.status >= -40 && c.status <= -10);
  EXPECT_EQ(s.a.nres[0], residual ? 1 : 0);
  EXPECT_EQ(s.a.njac[0], c.status >= -19 && c.status <= -11 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(StatusIn, FreshStart, testing::ValuesIn(StartCases));

// The Newton step of the circle system from its start point.
std::vector<double> CircleNewtonPoint() {
  const double* x = CircleStart;
  const double f0 = x[0] * x[0] + x[1] * x[1] - 4.0, f1 = x[0] - x[1];
  const double a = 2 * x[0], b = 2 * x[1], c = 1.0, d = -1.0;
  const double det = a * d - b * c;
  return {x[0] - (d * f0 - b * f1) / det, x[1] - (-c * f0 + a * f1) / det};
}

// Guards: a step-limited solve must stop at the new point without asking for its residuals.
TEST(StepLimit, OneStepEndsAtTheNewtonPoint) {
  Session s(Circle(), CircleStart, 1);
  ASSERT_EQ(s.Start(-12), 0);
  EXPECT_EQ(s.a.info, KavNLInfoConverged);
  const std::vector<double> newton = CircleNewtonPoint();
  EXPECT_NEAR(s.a.x[0], newton[0], 1e-12);
  EXPECT_NEAR(s.a.x[1], newton[1], 1e-12);
}

// Guards: the countdown of a step-limited solve (-13: two steps, codes 11 then end).
TEST(StepLimit, TwoStepsCountDown) {
  Session s(Circle(), CircleStart, 1);
  ASSERT_EQ(s.Start(-13), 11);
  const std::vector<double> newton = CircleNewtonPoint();
  EXPECT_NEAR(s.a.x[0], newton[0], 1e-12);
  EXPECT_EQ(s.Answer(), 0);
  EXPECT_EQ(s.a.info, KavNLInfoConverged);
  EXPECT_NE(s.a.x[0], newton[0]);  // the second step was made
}

// Guards the fullStep argument: a Newton step longer than the initial step bound is taken
// whole with fullStep, and cut to the bound (100 in scaled units) without it.
TEST(FullStep, TakesTheNewtonStepBeyondTheStepBound) {
  TestSystem line;
  line.n = 1;
  line.residuals = [](const double* x, double* f) { f[0] = x[0] - 1000.0; };
  line.jacobian = [](const double*, double* J) { J[0] = 1.0; };
  const double start[] = {0.0};
  for (int fullStep : {0, 1}) {
    Session s(line, start, 1);
    s.options.fullStep = fullStep;
    ASSERT_EQ(s.Start(-11), 4);
    EXPECT_DOUBLE_EQ(s.a.x[0], fullStep ? 1000.0 : 100.0) << fullStep;
  }
}

struct RestartCase {
  const char* guards;
  int status;
  int expected;
};

constexpr RestartCase RestartCases[] = {
    {"-20 restarts with the kept factorisation without asking for a Jacobian", -20, 4},
    {"-21 makes one step in the first call", -21, 0},
    {"-22 makes two steps", -22, 11},
    {"-29 makes nine steps", -29, 18},
    {"-30 restarts without a step limit", -30, 4},
    {"-31 behaves as -21", -31, 0},
    {"-40 behaves as -30", -40, 4},
};

class Restart : public testing::TestWithParam<RestartCase> {};

TEST_P(Restart, ReusesThePreviousSolve) {
  const RestartCase& c = GetParam();
  SCOPED_TRACE(c.guards);
  Session s(Circle(), CircleStart, 1);
  ASSERT_GT(SolveLoop(s.system, s.a, s.options), 0);
  ASSERT_EQ(s.a.info, KavNLInfoConverged);
  s.a.x = {1.5, 1.3};
  const int jacobians = s.a.njac[0];
  EXPECT_EQ(s.Start(c.status), c.expected);
  EXPECT_EQ(s.a.njac[0], jacobians);  // a restart evaluates no Jacobian
  if (c.expected == 0) {
    EXPECT_EQ(s.a.info, KavNLInfoConverged);
    EXPECT_NE(s.a.x[0], 1.5);  // moved by the step
  }
  // The restart solve finishes from here; without a step limit it converges.
  while (s.a.status != 0) s.Answer();
  EXPECT_EQ(s.a.info, KavNLInfoConverged);
  if (c.status == -30 || c.status == -40 || c.status == -20) {
    EXPECT_NEAR(s.a.x[0], std::sqrt(2.0), 1e-8);
  }
}

INSTANTIATE_TEST_SUITE_P(StatusIn, Restart, testing::ValuesIn(RestartCases));

// One scenario of failed evaluations: the answers in order and the statuses they lead to.
struct Reply {
  bool fail;
  int expected;
};

// Guards: a base point whose residuals fail is moved once by 1e-8 (|x| + nominal); a second
// failure ends the solve with info 4 and every residual DBL_MAX.
TEST(FailedEvaluation, StartPointMovedOnceThenGivenUp) {
  Session s(Circle(), CircleStart, 1);
  const double nominal[] = {10.0, 0.5};
  s.options.nominal = nominal;
  ASSERT_EQ(s.Start(0, false), 1);
  EXPECT_EQ(s.Answer(true), 1);
  EXPECT_DOUBLE_EQ(s.a.x[0], 1.0 + 1e-8 * (1.0 + 10.0));
  EXPECT_DOUBLE_EQ(s.a.x[1], 0.5 + 1e-8 * (0.5 + 0.5));
  EXPECT_EQ(s.Answer(true), 0);
  EXPECT_EQ(s.a.info, KavNLInfoNoProgress);
  EXPECT_EQ(s.a.failed, 1);
  EXPECT_EQ(s.a.fvec[0], DBL_MAX);
  EXPECT_EQ(s.a.fvec[1], DBL_MAX);
}

struct FailureCase {
  const char* guards;
  int mode;
  int start;
  int afterStart;
  std::vector<Reply> replies;
  int expectedInfo;  // after the last reply
};

const FailureCase FailureCases[] = {
    {"a failed analytic Jacobian is replaced by finite differences",
     1,
     -10,
     2,
     {{true, 3}, {false, 3}, {false, 4}},
     10},
    {"a failed forward difference point is taken from the other side",
     2,
     -10,
     3,
     {{true, 3}, {false, 3}, {false, 4}},
     10},
    {"a column failing on both sides ends the solve with info 4",
     2,
     -10,
     3,
     {{true, 3}, {true, 0}},
     4},
    {"a failed trial point is rejected and a shorter step follows", 1, -11, 4, {{true, 4}}, 10},
};

class FailedEvaluations : public testing::TestWithParam<FailureCase> {};

TEST_P(FailedEvaluations, AreAbsorbed) {
  const FailureCase& c = GetParam();
  SCOPED_TRACE(c.guards);
  Session s(Circle(), CircleStart, c.mode);
  ASSERT_EQ(s.Start(c.start), c.afterStart);
  for (const Reply& r : c.replies) EXPECT_EQ(s.Answer(r.fail), r.expected);
  EXPECT_EQ(s.a.info, c.expectedInfo);
  if (s.a.status != 0) {  // the solve goes on and converges
    while (s.a.status != 0) s.Answer();
    EXPECT_EQ(s.a.info, KavNLInfoConverged);
    EXPECT_NEAR(s.a.x[0], std::sqrt(2.0), 1e-8);
  } else {
    EXPECT_EQ(s.a.failed, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(StatusIn, FailedEvaluations, testing::ValuesIn(FailureCases));

// Guards: the difference step of a failed forward point is repeated backwards (x - h).
TEST(FailedEvaluation, BackwardPointMirrorsTheForwardOne) {
  Session s(Circle(), CircleStart, 2);
  ASSERT_EQ(s.Start(-10), 3);
  const double forward = s.a.x[0];
  ASSERT_EQ(s.Answer(true), 3);
  EXPECT_DOUBLE_EQ(s.a.x[0] - CircleStart[0], -(forward - CircleStart[0]));
}

// Guards: on the first iteration a failed trial point divides the step bound by 100.
TEST(FailedEvaluation, FirstTrialFailureShrinksTheStepBound) {
  Session s(Circle(), CircleStart, 1);
  ASSERT_EQ(s.Start(-11), 4);
  const double* diag = s.a.work.data() + 20;
  auto scaledStep = [&] {
    return std::hypot(diag[0] * (s.a.x[0] - CircleStart[0]), diag[1] * (s.a.x[1] - CircleStart[1]));
  };
  const double first = scaledStep();
  ASSERT_EQ(s.Answer(true), 4);
  EXPECT_LE(scaledStep(), 0.01 * first * (1 + 1e-12));
}

// Guards: the unlisted code 111 (a failed step-limited trial) starts afresh from x.
TEST(FailedEvaluation, UnlistedCodeStartsAfresh) {
  Session s(Circle(), CircleStart, 1);
  ASSERT_EQ(s.Start(-13), 11);
  s.a.status = 111;
  CallSolver(s.a, s.options);
  EXPECT_EQ(s.a.status, 1);
}

// Guards: a zero Jacobian row with a nonzero residual starts the perturbation on the first
// unknown; a regular Jacobian with a larger residual bisects back (88); a failed bisection
// point (188) is taken as the largest residual and bisects again; so is a perturbed point
// whose residuals fail (101), without asking for a Jacobian there.
TEST(SingularJacobian, PerturbationAndBisection) {
  const double start[] = {0.0, 0.0};
  Session s(SingularStart(), start, 1);
  ASSERT_EQ(s.Start(-11), 1);
  EXPECT_DOUBLE_EQ(s.a.x[0], 1e-5);
  EXPECT_EQ(s.a.x[1], 0.0);
  ASSERT_EQ(s.Answer(), 2);
  ASSERT_EQ(s.Answer(), 88);
  EXPECT_DOUBLE_EQ(s.a.x[0], 0.5e-5);
  ASSERT_EQ(s.Answer(true), 88);
  EXPECT_DOUBLE_EQ(s.a.x[0], 0.25e-5);

  Session failing(SingularStart(), start, 1);
  ASSERT_EQ(failing.Start(-11), 1);
  ASSERT_EQ(failing.Answer(true), 88);
  EXPECT_DOUBLE_EQ(failing.a.x[0], 0.5e-5);
  // From there the solve goes on as after any bisection point and ends (this system has no
  // root).
  EXPECT_EQ(failing.AnswerUntil(0, 100000), 0);
  EXPECT_EQ(failing.a.failed, 1);
}

// Guards the diagnostics of a singular Jacobian: the zero row and the singular matrix are
// named before the perturbation starts.
TEST(SingularJacobian, DiagnosticsNameTheZeroRow) {
  const double start[] = {0.0, 0.0};
  Session s(SingularStart(), start, 1);
  s.options.flags = KavNLDiagnosticsFlag;
  LogCapture log;
  ASSERT_EQ(s.Start(-11), 1);
  const int row = log.Find("Row 1 of Jacobian is zero");
  ASSERT_GE(row, 0);
  EXPECT_EQ(log.Find("Row 2 of Jacobian is zero"), -1);
  EXPECT_GT(log.Find("Singular Jacobian matrix"), row);
}

// Guards: a zero row whose residual is zero explains the singularity: no perturbation.
TEST(SingularJacobian, ConsistentZeroRowIsNotPerturbed) {
  TestSystem system;
  system.n = 2;
  system.residuals = [](const double* x, double* f) {
    f[0] = x[0] * x[0];
    f[1] = x[1] - 1.0;
  };
  system.jacobian = [](const double* x, double* J) {
    J[0] = 2.0 * x[0];
    J[1] = 0.0;
    J[2] = 0.0;
    J[3] = 1.0;
  };
  const double start[] = {0.0, 3.0};
  Session s(system, start, 1);
  EXPECT_EQ(s.Start(-11), 4);
  EXPECT_EQ(s.a.x[0], 0.0);
  while (s.a.status != 0) s.Answer();
  EXPECT_EQ(s.a.info, KavNLInfoConverged);
  EXPECT_NEAR(s.a.x[1], 1.0, 1e-12);
}

// Guards: a scalar equation whose derivative changes sign searches outwards in steps that
// grow by 1.2 with alternating sign; a failed search point (106) continues the search.
TEST(SignChangeSearch, StepsAlternateAndGrow) {
  const double start[] = {1.0};
  Session s(NoRoot(), start, 1);
  s.Start(-11);
  ASSERT_EQ(s.AnswerUntil(6), 6);
  const double base = s.a.work[4 * 1 + 20];  // the point the search starts from
  const double first = s.a.x[0] - base;
  ASSERT_EQ(s.Answer(true), 6);
  EXPECT_NEAR(s.a.x[0] - base, -1.2 * first, 1e-15 + 1e-12 * std::fabs(first));
  ASSERT_EQ(s.Answer(), 6);
  EXPECT_NEAR(s.a.x[0] - base, 1.44 * first, 1e-15 + 1e-12 * std::fabs(first));
  // Without a root the search is exhausted: info 4, the start point of the search is kept.
  while (s.a.status != 0) s.Answer();
  EXPECT_EQ(s.a.info, KavNLInfoNoProgress);
  EXPECT_EQ(s.a.x[0], base);
  EXPECT_DOUBLE_EQ(s.a.fvec[0], base * base + 1.0);
}

// Guards: a search that starts from a step that is not a number (the steps of a Jacobian
// that was NaN) must still end; it starts with the smallest step and finds the bracket.
TEST(SignChangeSearch, NotANumberStepStillEnds) {
  TestSystem system = Square();
  int jacobians = 0;
  system.jacobian = [&jacobians](const double* x, double* J) {
    J[0] = jacobians++ == 0 ? std::nan("") : 2.0 * x[0];
  };
  SolverArrays a(1);
  a.x[0] = 1.0;
  SolveOptions o;
  o.flags = KavNLQuietFlag;
  ASSERT_GT(SolveLoop(system, a, o, 20000), 0) << "the search never ends";
  EXPECT_EQ(a.info, KavNLInfoConverged);
  EXPECT_NEAR(std::fabs(a.x[0]), std::sqrt(2.0), 1e-9);
}

struct ScalarCase {
  const char* guards;
  double (*f)(double);
  double (*df)(double);
  double start;
  int expectedInfo;
  double root;
  const char* expectedLine;  // written with the diagnostics and trace flags
  double tol1 = 1e-10;       // acceptance tolerance (the convergence tolerance is 1e-10)
};

double CubeRoot(double x) { return std::cbrt(x - 0.3); }
double CubeRootSlope(double x) {
  const double c = std::cbrt(x - 0.3);
  return 1.0 / (3.0 * c * c);
}

const ScalarCase ScalarCases[] = {
    {"a derivative that changes sign starts the search for a bracket",
     [](double x) { return x * x * x - 3.0 * x + 3.0; }, [](double x) { return 3.0 * x * x - 3.0; },
     2.0, 1, -2.1038034027355365, "Line search to find interval with sign change"},
    {"a dogleg point outside the bracket is replaced by bisection",
     [](double x) { return std::atan(x - 0.3) * (x > 0.3 ? 11.0 : 1.0); },
     [](double x) { return (x > 0.3 ? 11.0 : 1.0) / (1.0 + (x - 0.3) * (x - 0.3)); }, 2.0, 1, 0.3,
     "Using bisection"},
    {"a root with an infinite derivative ends on the step bound", CubeRoot, CubeRootSlope, 2.0,
     3, 0.3, "Cannot reach precision since step bound is"},
    {"a limit reached within the acceptance tolerance counts as converged", CubeRoot,
     CubeRootSlope, 2.0, 1, 0.3, "Cannot reach precision since step bound is", 1e-3},
};

class ScalarEquation : public testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarEquation, BracketAndBisection) {
  const ScalarCase& c = GetParam();
  SCOPED_TRACE(c.guards);
  TestSystem system;
  system.n = 1;
  system.residuals = [&c](const double* x, double* f) { f[0] = c.f(x[0]); };
  system.jacobian = [&c](const double* x, double* J) { J[0] = c.df(x[0]); };
  SolverArrays a(1);
  a.x[0] = c.start;
  SolveOptions o;
  o.flags = KavNLDiagnosticsFlag | KavNLTraceFlag | KavNLQuietFlag;
  o.tol1 = c.tol1;
  LogCapture log;
  ASSERT_GT(SolveLoop(system, a, o), 0);
  EXPECT_EQ(a.info, c.expectedInfo);
  EXPECT_NEAR(a.x[0], c.root, 1e-9);
  EXPECT_GT(log.CountPrefix(c.expectedLine), 0);
}

INSTANTIATE_TEST_SUITE_P(Scalar, ScalarEquation, testing::ValuesIn(ScalarCases));

// Guards: a failed point of the diagnostic scan ends the solve at its last accepted point.
TEST(DiagnosticScan, FailedScanPointFinishes) {
  const double start[] = {1.0};
  Session s(NoRoot(), start, 1);
  s.options.flags = KavNLDiagnosticsFlag | KavNLQuietFlag;
  s.Start(-11);
  ASSERT_EQ(s.AnswerUntil(5, 100000), 5);
  const double base = s.a.work[4 * 1 + 20];
  EXPECT_EQ(s.Answer(true), 0);
  EXPECT_EQ(s.a.x[0], base);
  EXPECT_DOUBLE_EQ(s.a.fvec[0], base * base + 1.0);
}

// Guards: a restart code of -31..-40 ends the solve where -21..-30 would ask for a Jacobian.
TEST(Restart, RefusesANewJacobianForCodesBelowMinus30) {
  auto restartWith = [](int code) {
    Session s(Circle(), CircleStart, 1);
    EXPECT_GT(SolveLoop(s.system, s.a, s.options), 0);
    // Same Jacobian structure, residuals of the opposite sign: the kept model misleads.
    s.system.residuals = [](const double* x, double* f) {
      f[0] = 4.0 - x[0] * x[0] - x[1] * x[1] + 30.0 * x[1];
      f[1] = x[1] - 3.0 * x[0];
    };
    s.a.x = {3.0, -1.0};
    int status = s.Start(code);
    bool askedJacobian = false;
    for (int calls = 0; status != 0 && calls < 2000; ++calls) {
      askedJacobian = askedJacobian || status == 2;
      status = s.Answer();
    }
    return std::make_pair(askedJacobian, s.a.info);
  };
  const auto plain = restartWith(-30);
  const auto refusing = restartWith(-40);
  EXPECT_TRUE(plain.first);
  EXPECT_FALSE(refusing.first);
  EXPECT_EQ(refusing.second, KavNLInfoNoProgress);
}


// Guards the orthogonal factor of a restart: formed from the factorisation that the previous
// solve kept, it turns the residuals at a new point into the Newton step of the kept Jacobian,
// which for a linear system goes straight to its root. The solve before it ends without a
// rank-one update (a start beside the root) and after some (the first steps cut by the step
// bound).
TEST(Restart, OneStepOfALinearSystemReachesItsRoot) {
  static constexpr double A[3][3] = {{4.0, -1.0, 2.0}, {1.0, 3.0, -1.0}, {-2.0, 1.0, 5.0}};
  for (const double size : {1.0, 1e4}) {
    SCOPED_TRACE(size);
    // A x = b with the root size (1, -2, 3).
    const double root[] = {size, -2.0 * size, 3.0 * size};
    TestSystem linear;
    linear.n = 3;
    linear.residuals = [root](const double* x, double* f) {
      for (int i = 0; i < 3; ++i) {
        f[i] = 0.0;
        for (int j = 0; j < 3; ++j) f[i] += A[i][j] * (x[j] - root[j]);
      }
    };
    linear.jacobian = [](const double*, double* J) {
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) J[i + 3 * j] = A[i][j];
    };
    const double beside[] = {1.001, -2.001, 3.001}, zero[] = {0.0, 0.0, 0.0};
    Session s(linear, size == 1.0 ? beside : zero, 1);
    ASSERT_GT(SolveLoop(s.system, s.a, s.options), 0);
    ASSERT_EQ(s.a.info, KavNLInfoConverged);
    s.a.x = {1.5 * size, -2.25 * size, 2.5 * size};
    ASSERT_EQ(s.Start(-21), 0);
    EXPECT_EQ(s.a.info, KavNLInfoConverged);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(s.a.x[j], root[j], 1e-12 * size) << j;
  }
}

// Guards: the counters grow by one residual per call with a positive status and per start
// call of -40..-10, by one Jacobian per status 2 and per start of -19..-11; they accumulate
// over solves and are kept per system number.
TEST(Counters, CountEvaluationsPerSystem) {
  Session s(Circle(), CircleStart, 1);
  s.options.sysno = 2;
  int positive = 0, jacobians = 0;
  s.Start(-11);
  while (s.a.status != 0) {
    ++positive;
    if (s.a.status == 2) ++jacobians;
    s.Answer();
  }
  EXPECT_EQ(s.a.nres[1], 1 + positive);
  EXPECT_EQ(s.a.njac[1], 1 + jacobians);
  EXPECT_EQ(s.a.nres[0] + s.a.nres[2], 0);
  const int afterFirst = s.a.nres[1];
  s.a.x = {1.0, 0.5};
  s.Start(0, false);
  EXPECT_EQ(s.a.nres[1], afterFirst);  // status 0 counts nothing
  // A system number outside the counter arrays is not counted anywhere.
  s.options.sysno = 4;
  s.Start(-11);
  EXPECT_EQ(s.a.nres[0] + s.a.nres[1] + s.a.nres[2], afterFirst);
}

struct BadInputCase {
  const char* guards;
  int mode;
  int lworkShort;  // elements missing from the work array
  bool zeroNominal;
  int expectedInfo;
  std::vector<std::string> reason;  // the reason lines of the failure report
};

const std::vector<std::string> ImproperInputLines = {
    "   Improper input parameters (wrong initialization)"};

const BadInputCase BadInputCases[] = {
    {"a work array one element short gives info -1",
     1,
     1,
     false,
     -1,
     {"   Argument INFO = -1", "   of solver KavNL is wrong."}},
    {"an unknown mode gives info 0", 4, 0, false, 0, ImproperInputLines},
    {"mode 0 gives info 0", 0, 0, false, 0, ImproperInputLines},
    {"a nominal value that is not positive gives info 0", 1, 0, true, 0, ImproperInputLines},
};

class BadInput : public testing::TestWithParam<BadInputCase> {};

// Guards: bad arguments end the solve at once (status 0, so the caller's loop ends), mark it
// failed, leave the arrays alone and report the reason; a work array that is too short is not
// read for the report; with the diagnostics flag no scan follows (no step was ever made).
TEST_P(BadInput, EndsTheSolve) {
  const BadInputCase& c = GetParam();
  SCOPED_TRACE(c.guards);
  SolverArrays a(2);
  a.x = {1.0, 0.5};
  a.work.resize(a.work.size() - c.lworkShort);
  const double nominal[] = {1.0, 0.0};
  SolveOptions o;
  o.mode = c.mode;
  o.nominal = c.zeroNominal ? nominal : nullptr;
  o.flags = KavNLDiagnosticsFlag;
  a.status = -11;
  Circle().residuals(a.x.data(), a.fvec.data());
  LogCapture log;
  CallSolver(a, o);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.info, c.expectedInfo);
  EXPECT_EQ(a.failed, 1);
  EXPECT_EQ(a.x[0], 1.0);
  // The report: the residue line of the caller's residuals, then the reason lines, then the
  // counters (this call counted one residual and one Jacobian).
  const int residue = log.Find("   Infinity-norm of residue = 2.75");
  ASSERT_GE(residue, 0);
  EXPECT_GE(log.Find("ERROR: Failed to solve non-linear system using Newton solver."), 0);
  const std::vector<std::string> texts = log.Texts();
  ASSERT_GT(texts.size(), residue + c.reason.size() + 1);
  for (size_t k = 0; k < c.reason.size(); ++k) EXPECT_EQ(texts[residue + 1 + k], c.reason[k]);
  EXPECT_EQ(texts[residue + 1 + c.reason.size()], "   Accumulated number of residue       calc.: 1");
  if (c.lworkShort > 0) {
    EXPECT_EQ(log.CountPrefix("Jacobian has inverse norm"), 0);
  }
  EXPECT_EQ(log.Find("Amat={"), -1);
}

INSTANTIATE_TEST_SUITE_P(Arguments, BadInput, testing::ValuesIn(BadInputCases));

// Guards: a system without unknowns ends at once with info 0, even when the status asks to
// go on with a step (which would read the first unknown and the work array beyond its end).
TEST(BadInput, NoUnknownsEndAtOnceWhateverTheStatus) {
  for (int status : {-11, 2, 4}) {
    SCOPED_TRACE(status);
    double x[1] = {1.0}, fvec[1] = {0.0}, fjac[1] = {0.0};
    std::vector<double> work(KavNLWorkLength(0));
    std::vector<int> istate(KavNLStateLength(0));
    int nres[1] = {0}, njac[1] = {0};
    int in = status, info = 10, failed = 0;
    KavNLSolve(&in, 1, 0, x, fvec, fjac, 1e-10, 1e-10, &info, work.data(),
               static_cast<int>(work.size()), istate.data(), KavNLQuietFlag, 0, 1, 0.0, nres, njac,
               1, nullptr, nullptr, &failed, nullptr);
    EXPECT_EQ(in, 0);
    EXPECT_EQ(info, KavNLInfoImproperInput);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(x[0], 1.0);
  }
}

// Guards: mode 3 takes the caller's first Jacobian and computes every later one by
// finite differences.
TEST(Mode3, LaterJacobiansByFiniteDifferences) {
  const double start[] = {-1.2, 1.0};
  TestSystem rosenbrock;
  rosenbrock.n = 2;
  rosenbrock.residuals = [](const double* x, double* f) {
    f[0] = 10.0 * (x[1] - x[0] * x[0]);
    f[1] = 1.0 - x[0];
  };
  rosenbrock.jacobian = [](const double* x, double* J) {
    J[0] = -20.0 * x[0];
    J[1] = -1.0;
    J[2] = 10.0;
    J[3] = 0.0;
  };
  Session s(rosenbrock, start, 3);
  int status = s.Start(-11);
  bool asked2 = false, asked3 = false;
  while (status != 0) {
    asked2 = asked2 || status == 2;
    asked3 = asked3 || status == 3;
    status = s.Answer();
  }
  EXPECT_EQ(s.a.info, KavNLInfoConverged);
  EXPECT_FALSE(asked2);
  EXPECT_TRUE(asked3);
  EXPECT_NEAR(s.a.x[0], 1.0, 1e-10);
}

}  // namespace
