// The texts KavNL writes: start lines, trace, solution and failure reports, the small-pivot
// diagnosis and the dump of the scan along the search direction.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kavnl/kavnl_driver.h"
#include "solvers/kavnl_internal.h"
#include "source/simulator.h"
#include "source/statistics.h"

namespace {

// x + sign(x) = 0: no root, but a sign change at 0.
TestSystem Jump() {
  TestSystem s;
  s.n = 1;
  s.residuals = [](const double* x, double* f) { f[0] = x[0] + (x[0] < 0.0 ? -1.0 : 1.0); };
  s.jacobian = [](const double*, double* J) { J[0] = 1.0; };
  return s;
}

const char* const Names[] = {"a", "b"};

std::vector<LogCapture::Line> Solve(const TestSystem& system, std::vector<double> start,
                                    SolveOptions o, SolverArrays* out = nullptr) {
  SolverArrays a(system.n);
  a.x = start;
  LogCapture log;
  EXPECT_GT(SolveLoop(system, a, o), 0);
  if (out != nullptr) *out = a;
  return log.Lines();
}

// Guards the log flag: the start lines of a solve and the solution report, in order and at
// information level, with the accumulated counters.
TEST(SolutionReport, StartLinesAndReport) {
  SolveOptions o;
  o.flags = KavNLLogFlag;
  o.names = Names;
  o.tag = "Tag: circle";
  o.time = 2.5;
  SolverArrays a(2);
  const auto lines = Solve(Circle(), {1.0, 0.5}, o, &a);
  ASSERT_EQ(lines.size(), 11u);
  const std::vector<std::string> expected = {
      " ",
      "Solving nonlinear system of equations number = 1",
      "Tag: circle",
      "        iteratively at Time = 2.5",
      "  Solution: Infinity-norm of residue = 8.88178E-16",
      "            Acc. number of residue     calc.: " + std::to_string(a.nres[0]),
      "            Acc. number of symbolic Jacobian calc.: " + std::to_string(a.njac[0]),
      "a = 1.41421",
      "b = 1.41421",
      "Residual:",
      "{ 8.88178E-16, 0 }",
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i]) << i;
    EXPECT_EQ(lines[i].level, 0) << i;
  }
}

// Guards the counter lines: without Jacobians the residual line has its other text and the
// Jacobian line is left out.
TEST(SolutionReport, CountersWithoutJacobians) {
  LogCapture log;
  const double x[] = {1.0};
  const double f[] = {0.0};
  const int nres[] = {5};
  const int njac[] = {0};
  KavNLReportSolution(1, 1, x, f, nres, njac, 1, nullptr);
  ASSERT_GE(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[1].text, "            Acc. number of residue calculations: 5");
  EXPECT_EQ(log.CountPrefix("            Acc. number of symbolic"), 0);
}

// Guards the trace flag: every call shows the unknowns with their names and the residuals.
TEST(Trace, UnknownsAndResidualsOfTheCall) {
  SolverArrays a(2);
  a.x = {1.0, 0.5};
  Circle().residuals(a.x.data(), a.fvec.data());
  Circle().jacobian(a.x.data(), a.fjac.data());
  SolveOptions o;
  o.flags = KavNLTraceFlag;
  o.names = Names;
  a.status = -11;
  LogCapture log;
  CallSolver(a, o);
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{"a = 1", "b = 0.5", "Residual:", "{ -2.75, 0.5 }", " "}));
}

// The failure report of a fixed failed solve, written directly.
std::vector<LogCapture::Line> Failure(int info, int mode, int n, const double* fvec,
                                      const double* wa1, const char* const* names = Names) {
  LogCapture log;
  const double x[] = {1.5, -2.0};
  const int nres[] = {0, 0, 7};
  const int njac[] = {0, 0, 2};
  KavNLReportFailure(2.5, 3, info, n, mode, 1e-10, x, fvec, nres, njac, 3, names, wa1, "Tag: t");
  return log.Lines();
}

// Guards the failure report: every line, its order and its level.
TEST(FailureReport, LinesInOrder) {
  const double fvec[] = {0.25, -0.5};
  const double wa1[] = {1e-3, 2.0};
  const auto lines = Failure(KavNLInfoNoProgress, 1, 2, fvec, wa1);
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "ERROR: Failed to solve non-linear system using Newton solver."},
      {1,
       " It could be that:\n* the starting values are too far from the solution\n - especially "
       "if this occurs at the starting point (see homotopy in the manual) - in rare cases it "
       "could occur at events"},
      {1,
       " * the equations are too discontinuous for the non-linear solver (likely due to "
       "over-using noEvent) - the residual will have knees,"},
      {1,
       " * the equations have no solution (note that in some cases the event-logic can cause "
       "this) - the residual will be above zero."},
      {1, "Jacobian has inverse norm 0.001 and condition number 2000."},
      {1,
       "To get more information: Turn on Simulation/Setup/Debug/Nonlinear solver "
       "diagnostics/Details"},
      {1, "Solution to systems of equations not found at time = 2.5"},
      {1, "   Nonlinear system of equations number = 3"},
      {1, "Tag: t"},
      {1, "   Infinity-norm of residue = 0.5"},
      {1, "   Iteration is not making good progress."},
      {1, "   Accumulated number of residue       calc.: 7"},
      {1, "   Accumulated number of symbolic Jacobian calc.: 2"},
      {1, "   Last values of solution vector:"},
      {0, "a = 1.5"},
      {0, "b = -2"},
      {1, "   Last values of residual vector:"},
      {0, "{ 0.25, -0.5 }"},
      {1, " "},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[i].level, expected[i].first) << i;
    EXPECT_EQ(lines[i].text, expected[i].second) << i;
  }
}

// Guards the Jacobian line of a singular triangular factor under the division-by-zero trap that
// some importers arm: the condition number reads as IEEE arithmetic gives it, and nothing
// divides by the zero (the report used to raise SIGFPE).
TEST(FailureReport, SingularFactorUnderTheDivisionTrap) {
  const double fvec[] = {0.25, -0.5};
  const struct {
    double wa1[2];
    const char* line;
  } cases[] = {
      {{0.0, 2.0}, "Jacobian has inverse norm 0 and condition number inf."},
      {{0.0, 0.0}, "Jacobian has inverse norm 0 and condition number nan."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO);
    const auto lines = Failure(KavNLInfoNoProgress, 1, 2, fvec, c.wa1);
    fedisableexcept(FE_DIVBYZERO);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[4].text, c.line);
  }
}

struct ReasonCase {
  const char* guards;
  int info;
  int mode;
  std::vector<std::string> lines;
};

const ReasonCase ReasonCases[] = {
    {"improper input", 0, 1, {"   Improper input parameters (wrong initialization)"}},
    {"evaluation limit of an analytic solve",
     2,
     1,
     {"   Number of calls to nonlinear solver KavNL has reached or exceeded",
      "   the maximum allowed number of function calls= 300"}},
    {"evaluation limit of a finite-difference solve",
     2,
     2,
     {"   Number of calls to nonlinear solver KavNL has reached or exceeded",
      "   the maximum allowed number of function calls= 600"}},
    {"evaluation limit of a solve with the caller's first Jacobian (mode 3)",
     2,
     3,
     {"   Number of calls to nonlinear solver KavNL has reached or exceeded",
      "   the maximum allowed number of function calls= 300"}},
    {"step bound",
     3,
     1,
     {"   The tolerance of 1E-10", "   is too small. No further improvement",
      "   in the approximate solution is possible."}},
    {"work array too short", -1, 1, {"   Argument INFO = -1", "   of solver KavNL is wrong."}},
};

// Guards the reason lines of each info code; they follow the residue line.
TEST(FailureReport, ReasonLines) {
  const double fvec[] = {0.25, -0.5};
  const double wa1[] = {1.0, 2.0};
  for (const ReasonCase& c : ReasonCases) {
    SCOPED_TRACE(c.guards);
    const auto lines = Failure(c.info, c.mode, 2, fvec, wa1);
    int at = -1;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text == "   Infinity-norm of residue = 0.5") at = static_cast<int>(i);
    ASSERT_GE(at, 0);
    for (size_t k = 0; k < c.lines.size(); ++k) EXPECT_EQ(lines[at + 1 + k].text, c.lines[k]);
    EXPECT_EQ(lines[at + 1 + c.lines.size()].text,
              "   Accumulated number of residue       calc.: 7");
  }
}

struct HintCase {
  const char* guards;
  int n;
  double residual;
  double wa1[2];
  std::vector<std::string> hints;
};

const HintCase HintCases[] = {
    {"a large residual",
     2,
     2e6,
     {1.0, 2.0},
     {"The residual is large, using better start values can be a solution."}},
    {"a scalar with a small derivative",
     1,
     0.5,
     {0.001, 0.0},
     {"The Jacobian indicates that it is close to singular, indicating that there is no "
      "solution."}},
    {"a wide spread of the diagonal and a small residual",
     2,
     1e-4,
     {1e-7, 1.0},
     {"The Jacobian indicates that it is close to singular, indicating that there is no solution.",
      "Especially since the residual is small.\nIf the system simulated up to this point check if "
      "any variable has reached its physical limit."}},
    {"a small residual of a regular system",
     2,
     1e-4,
     {1.0, 2.0},
     {"The residual is small, but it is not clear that it is close to a singular point. It could "
      "be that there are discontinuities (knees)."}},
    {"no hint otherwise", 2, 0.5, {1.0, 2.0}, {}},
};

// Guards the hints after the Jacobian line.
TEST(FailureReport, Hints) {
  for (const HintCase& c : HintCases) {
    SCOPED_TRACE(c.guards);
    const double fvec[] = {c.residual, 0.0};
    const auto lines = Failure(KavNLInfoNoProgress, 1, c.n, fvec, c.wa1);
    ASSERT_GT(lines.size(), 6 + c.hints.size());
    for (size_t k = 0; k < c.hints.size(); ++k) EXPECT_EQ(lines[5 + k].text, c.hints[k]);
    EXPECT_EQ(lines[5 + c.hints.size()].text.rfind("To get more information:", 0), 0u);
  }
}

// Guards the failure report of a failed solve through the solver: the lines in order, at their
// levels, with the time, the system number, the tag, the reason of the info code, the
// accumulated counters and the last point with its residual.
TEST(FailureReport, FailedSolve) {
  const char* const names[] = {"jump.x"};
  SolveOptions o;
  o.names = names;
  o.tag = "Tag: jump";
  o.time = 2.5;
  o.sysno = 2;
  SolverArrays a(1);
  const auto lines = Solve(Jump(), {2.0}, o, &a);
  ASSERT_EQ(a.info, KavNLInfoNoProgress);
  EXPECT_EQ(a.failed, 1);
  auto g = [](double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%G", v);
    return std::string(text);
  };
  const std::vector<std::pair<int, std::string>> tail = {
      {1, "Solution to systems of equations not found at time = 2.5"},
      {1, "   Nonlinear system of equations number = 2"},
      {1, "Tag: jump"},
      {1, "   Infinity-norm of residue = " + g(std::fabs(a.fvec[0]))},
      {1, "   Iteration is not making good progress."},
      {1, "   Accumulated number of residue       calc.: " + std::to_string(a.nres[1])},
      {1, "   Accumulated number of symbolic Jacobian calc.: " + std::to_string(a.njac[1])},
      {1, "   Last values of solution vector:"},
      {0, "jump.x = " + g(a.x[0])},
      {1, "   Last values of residual vector:"},
      {0, "{ " + g(a.fvec[0]) + " }"},
      {1, " "},
  };
  ASSERT_GT(lines.size(), tail.size());
  EXPECT_EQ(lines[0].text, "ERROR: Failed to solve non-linear system using Newton solver.");
  EXPECT_EQ(lines[0].level, 1);
  const size_t first = lines.size() - tail.size();
  EXPECT_EQ(lines[first - 1].text,
            "To get more information: Turn on Simulation/Setup/Debug/Nonlinear solver "
            "diagnostics/Details");
  for (size_t i = 0; i < tail.size(); ++i) {
    EXPECT_EQ(lines[first + i].level, tail[i].first) << i;
    EXPECT_EQ(lines[first + i].text, tail[i].second) << i;
  }
}

// Guards the names of unknowns: a name longer than 140 characters is cut and marked.
TEST(FailureReport, LongNamesAreCut) {
  const std::string longName(141, 'v');
  const char* names[] = {longName.c_str(), "b"};
  const double fvec[] = {0.25, -0.5};
  const double wa1[] = {1.0, 2.0};
  const auto lines = Failure(KavNLInfoNoProgress, 1, 2, fvec, wa1, names);
  bool found = false;
  for (const auto& line : lines) found = found || line.text == std::string(140, 'v') + "... = 1.5";
  EXPECT_TRUE(found);
}

// Guards a solve in which no residual could be evaluated: the report says so and shows no
// residual vector.
TEST(FailureReport, NoResidualEvaluated) {
  SolverArrays a(2);
  a.x = {1.0, 0.5};
  SolveOptions o;
  o.startStatus = 0;
  o.failWhen = [](int, const double*) { return true; };
  LogCapture log;
  ASSERT_GT(SolveLoop(Circle(), a, o), 0);
  EXPECT_EQ(a.info, KavNLInfoNoProgress);
  EXPECT_GE(log.Find("   Failed to evaluate any residual. Try to give better start-values."), 0);
  EXPECT_EQ(log.CountPrefix("   Infinity-norm of residue"), 0);
  EXPECT_EQ(log.Find("   Last values of residual vector:"), -1);
}

// Guards the quiet flag: it suppresses the failure report unless the log flag is set; the
// solve is marked failed either way.
TEST(FailureReport, QuietFlag) {
  for (int flags : {0, KavNLQuietFlag, KavNLQuietFlag | KavNLLogFlag}) {
    SCOPED_TRACE(flags);
    SolverArrays a(1);
    SolveOptions o;
    o.flags = flags;
    const auto lines = Solve(Jump(), {2.0}, o, &a);
    EXPECT_EQ(a.failed, 1);
    int reports = 0;
    for (const auto& line : lines)
      reports += line.text == "ERROR: Failed to solve non-linear system using Newton solver.";
    EXPECT_EQ(reports, flags == KavNLQuietFlag ? 0 : 1);
  }
}

// Guards the small-pivot diagnosis of the pivoted QR factorisation: the notes once per
// factorisation, one line per small pivot, the elimination unchanged.
TEST(SmallPivot, DependentColumns) {
  double a[] = {1.0, 1.0, 1.0, 1.0};  // two equal columns
  int ipvt[2];
  double rdiag[2], acnorm[2], wa[2];
  const double x[] = {3.0, 4.0};
  LogCapture log;
  KavNLQrFactor(2, 2, a, 2, true, ipvt, 2, rdiag, acnorm, wa, Names, x, KavNLDiagnosticsFlag);
  const auto lines = log.Texts();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0],
            "The non-linear system is difficult to solve, this could either be\ndue to a "
            "dependency between equations, or due to bad start-values.");
  EXPECT_EQ(lines[1],
            "Note: None of the columns are small on their own - the problem only "
            "occurred after eliminating other dependencies between variables.");
  EXPECT_EQ(lines[2].rfind("Variable 2(b)=4 has small pivot ", 0), 0u);
  EXPECT_NE(lines[2].find(" and is hard to solve."), std::string::npos);
  EXPECT_NEAR(std::fabs(rdiag[0]), std::sqrt(2.0), 1e-15);

  // Without the diagnostics flag nothing is written.
  double b[] = {1.0, 1.0, 1.0, 1.0};
  log.Clear();
  KavNLQrFactor(2, 2, b, 2, true, ipvt, 2, rdiag, acnorm, wa, Names, x, 0);
  EXPECT_TRUE(log.Lines().empty());
}

// Guards the layout of a scan row: the leading two numbers and residuals 1 to 3 on the first
// line, five residuals on each further line, the row's end on the last.
TEST(ScanDump, RowLayout) {
  std::vector<double> r(12);
  for (int i = 0; i < 12; ++i) r[i] = i + 1;
  LogCapture log;
  KavNLScanRow(-0.5, 2.0, 12, r.data(), false);
  KavNLScanRow(0.25, 1.0, 12, r.data(), true);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "{ -0.5, 2, 1, 2, 3",
                             ", 4, 5, 6, 7, 8",
                             ", 9, 10, 11, 12},",
                             "{ 0.25, 1, 1, 2, 3",
                             ", 4, 5, 6, 7, 8",
                             ", 9, 10, 11, 12}};",
                         }));
}

// Guards the scan after a failure with the diagnostics flag: interval lines of a scalar
// bracket (xNeg first), the header, a first row at alpha 0, rows of alternating sign, the
// closing lines.
TEST(ScanDump, AfterAFailedScalarSolveWithABracket) {
  SolveOptions o;
  o.flags = KavNLDiagnosticsFlag | KavNLQuietFlag;
  SolverArrays a(1);
  LogCapture log;
  a.x = {2.0};
  ASSERT_GT(SolveLoop(Jump(), a, o), 0);
  EXPECT_EQ(a.info, KavNLInfoNoProgress);
  const int had = log.Find("Had interval with sign-change and still failed");
  ASSERT_GE(had, 0);
  const double xNeg = a.work[17];
  const double xPos = a.work[18];
  EXPECT_LT(xNeg, 0.0);
  EXPECT_GE(xPos, 0.0);
  char interval[120];
  std::snprintf(interval, sizeof interval, "Interval: [%g %g]", xNeg, xPos);
  EXPECT_EQ(log.Lines()[had + 1].text, interval);
  EXPECT_EQ(log.Lines()[had + 2].text.rfind("Search direction{ ", 0), 0u);
  const int amat = log.Find("Amat={", had);
  ASSERT_EQ(amat, had + 13);
  EXPECT_EQ(log.Lines()[amat - 8].text, "commands in the Kavrel command window:");
  EXPECT_EQ(log.Lines()[amat + 1].text.rfind("{ 0, ", 0), 0u);
  EXPECT_EQ(log.Lines()[amat + 2].text.rfind("{ -", 0), 0u);  // first scan row: odd, negative
  EXPECT_EQ(log.Lines()[amat + 3].text.rfind("{ ", 0), 0u);
  EXPECT_NE(log.Lines()[amat + 3].text.rfind("{ -", 0), 0u);
  const auto& lines = log.Lines();
  ASSERT_GE(lines.size(), 3u);
  const std::string& lastRow = lines[lines.size() - 3].text;
  EXPECT_EQ(lastRow.substr(lastRow.size() - 3), "}};");
  EXPECT_EQ(lines[lines.size() - 2].text, "plotArray(Amat[:,1],Amat[:,2],-1);");
  EXPECT_EQ(lines.back().text, "");
  // At least 20 scan points were looked at.
  EXPECT_GE(static_cast<int>(lines.size()) - 3 - amat, 21);
}

// The interactive command loop with "s" (stop) as its input, for the time of a test.
class StopCommand : public testing::Test {
 protected:
  void SetUp() override {
    const int fd = mkstemp(path_);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "s\n", 2), 2);
    close(fd);
    ASSERT_NE(std::freopen(path_, "r", stdin), nullptr);
    SimulatorRecordGet()->interactiveMode = 1;
  }
  void TearDown() override {
    SimulatorRecordGet()->interactiveMode = 0;
    InterruptHandlerRemove();
    std::remove(path_);
  }
  // CTRL-C twice: the next poll enters the command loop.
  static void PressCtrlCTwice() {
    InterruptHandler(SIGINT);
    InterruptHandler(SIGINT);
  }

 private:
  char path_[32] = "/tmp/kavnl_commandsXXXXXX";
};

// Guards the stop from the interactive command loop: after CTRL-C twice and the command "s"
// the solve stops with info 4 and scans at once, without the row of the starting point and
// with the flags clear.
TEST_F(StopCommand, StopFromTheCommandLoopScans) {
  SolverArrays a(2);
  a.x = {1.0, 0.5};
  SolveOptions o;
  o.flags = KavNLQuietFlag;
  LogCapture log;
  a.status = -11;
  Evaluate(Circle(), a, -11);
  CallSolver(a, o);
  ASSERT_EQ(a.status, 4);
  PressCtrlCTwice();
  Evaluate(Circle(), a, 4);
  CallSolver(a, o);
  EXPECT_EQ(a.status, 5);
  const int amat = log.Find("Amat={");
  ASSERT_GE(amat, 0);
  while (a.status != 0) {
    Evaluate(Circle(), a, a.status);
    CallSolver(a, o);
  }
  EXPECT_EQ(a.info, KavNLInfoNoProgress);
  EXPECT_EQ(a.failed, 1);
  // The first row is the first scan point (alpha > 0), not the starting point.
  EXPECT_EQ(log.Lines()[amat + 1].text.rfind("{ 0,", 0), std::string::npos);
  EXPECT_EQ(log.Lines()[amat + 1].text.rfind("{ -", 0), std::string::npos);
}

// Guards: an interruption at the first call of a system's first solve scans along a step of
// zero length; the scan must still end.
TEST_F(StopCommand, ScanWithoutAStepEnds) {
  SolverArrays a(2);
  a.x = {1.0, 0.5};
  SolveOptions o;
  o.flags = KavNLQuietFlag;
  o.startStatus = -11;
  LogCapture log;
  PressCtrlCTwice();
  ASSERT_GT(SolveLoop(Circle(), a, o, 10000), 0) << "the scan never ends";
  EXPECT_EQ(a.info, KavNLInfoNoProgress);
  EXPECT_EQ(a.x, (std::vector<double>{1.0, 0.5}));
}

}  // namespace
