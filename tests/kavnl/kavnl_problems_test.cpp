// The standard test problems for hybrid methods, solved through reverse communication from
// x0, 10 x0 and 100 x0 with analytic and with finite-difference Jacobians: each run must end
// at a root (and at the known one where the root is unique) or fail with the right code.
#include "kavnl/kavnl_problems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double AnyRoot = std::numeric_limits<double>::quiet_NaN();

struct ProblemCase {
  Problem problem;
  int n;
  // Expected info for mode 1 (analytic) from x0, 10 x0, 100 x0, then mode 2 likewise.
  int info[2][3];
  // First component of the known solution where the root is unique, else AnyRoot, and the
  // absolute accuracy it must be reached with.
  double solution;
  double accuracy;
};

const ProblemCase ProblemCases[] = {
    {Problem::Rosenbrock, 2, {{1, 1, 1}, {1, 1, 1}}, 1.0, 1e-9},
    // The root is singular: the convergence is linear and stops near sqrt(eps) of it.
    {Problem::PowellSingular, 4, {{1, 1, 1}, {1, 1, 1}}, 0.0, 1e-8},
    {Problem::PowellBadlyScaled, 2, {{1, 1, 1}, {1, 1, 1}}, 1.098159329699759e-5, 1e-14},
    // From 100 x0 the iteration stalls: the evaluation limit (analytic), no progress (FD).
    {Problem::Wood, 4, {{1, 1, 2}, {1, 1, 4}}, AnyRoot, 0.0},
    {Problem::HelicalValley, 3, {{1, 1, 1}, {1, 1, 1}}, 1.0, 1e-9},
    {Problem::Watson, 6, {{1, 1, 1}, {1, 1, 1}}, AnyRoot, 0.0},
    {Problem::Watson, 9, {{1, 1, 1}, {1, 1, 1}}, AnyRoot, 0.0},
    {Problem::Chebyquad, 5, {{1, 1, 1}, {1, 1, 1}}, AnyRoot, 0.0},
    {Problem::Chebyquad, 6, {{1, 1, 1}, {1, 1, 1}}, AnyRoot, 0.0},
    {Problem::Chebyquad, 7, {{1, 1, 1}, {1, 1, 1}}, AnyRoot, 0.0},
    // Chebyquad has no solution for n = 8.
    {Problem::Chebyquad, 8, {{4, 4, 4}, {4, 4, 4}}, AnyRoot, 0.0},
    {Problem::Chebyquad, 9, {{1, 1, 1}, {1, 1, 1}}, AnyRoot, 0.0},
    {Problem::BrownAlmostLinear, 10, {{1, 1, 1}, {1, 1, 1}}, AnyRoot, 0.0},
    // From far away the product equation pulls the iteration to a stationary point.
    {Problem::BrownAlmostLinear, 30, {{1, 4, 4}, {1, 2, 2}}, AnyRoot, 0.0},
    // With finite differences the last Jacobian row vanishes in rounding at x0: the
    // perturbation strategy runs through all its sweeps before the evaluation limit ends it.
    {Problem::BrownAlmostLinear, 40, {{1, 4, 4}, {2, 2, 2}}, AnyRoot, 0.0},
    {Problem::DiscreteBoundaryValue, 10, {{1, 1, 1}, {1, 1, 1}}, -0.04316498251, 1e-9},
    {Problem::DiscreteIntegralEquation,
     1,
     {{1, 1, 1}, {1, 1, 1}},
     -0.1528138835626,
     1e-9},  // x + (x + 1.5)^3 / 16 = 0
    {Problem::DiscreteIntegralEquation, 10, {{1, 1, 1}, {1, 1, 1}}, -0.04316498251, 1e-9},
    {Problem::Trigonometric, 10, {{1, 4, 4}, {1, 4, 4}}, AnyRoot, 0.0},
    {Problem::VariablyDimensioned, 10, {{1, 1, 1}, {1, 1, 1}}, 1.0, 1e-9},
    {Problem::BroydenTridiagonal, 10, {{1, 1, 1}, {1, 1, 1}}, -0.5707221320, 1e-9},
    {Problem::BroydenBanded, 10, {{1, 1, 1}, {1, 1, 1}}, -0.4283028635, 1e-9},
};

constexpr double Scales[] = {1.0, 10.0, 100.0};
constexpr double Tolerance = 1e-10;

double MaxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double a : v) m = std::max(m, std::fabs(a));
  return m;
}

class StandardProblems : public testing::TestWithParam<ProblemCase> {};

// Guards the iteration as a whole: trust region, scaling, update, termination tests.
TEST_P(StandardProblems, ReachTheSolutionOrFailWithTheRightCode) {
  const ProblemCase& c = GetParam();
  for (int mode = 1; mode <= 2; ++mode) {
    for (int s = 0; s < 3; ++s) {
      SCOPED_TRACE(std::string(ProblemName(c.problem)) + " n=" + std::to_string(c.n) +
                   " mode=" + std::to_string(mode) + " scale=" + std::to_string(Scales[s]));
      const TestSystem system = ProblemSystem(c.problem, c.n, mode == 1);
      SolverArrays a(c.n);
      ProblemStart(c.problem, c.n, a.x.data());
      for (double& x : a.x) x *= Scales[s];
      SolveOptions o;
      o.mode = mode;
      o.tol1 = o.tol2 = Tolerance;
      o.startStatus = mode == 1 ? -11 : -10;
      o.flags = KavNLQuietFlag;
      ASSERT_GT(SolveLoop(system, a, o), 0) << "the solve did not end";
      const int expected = c.info[mode - 1][s];
      EXPECT_EQ(a.info, expected);

      // At the end fvec holds the unscaled residuals of x.
      std::vector<double> f(c.n);
      system.residuals(a.x.data(), f.data());
      for (int i = 0; i < c.n; ++i) EXPECT_NEAR(a.fvec[i], f[i], 1e-12 * (1.0 + std::fabs(f[i])));

      if (expected == KavNLInfoConverged) {
        EXPECT_EQ(a.failed, 0);
        EXPECT_LT(MaxAbs(f), 1e-8);
        if (!std::isnan(c.solution)) {
          EXPECT_NEAR(a.x[0], c.solution, c.accuracy);
        }
      } else {
        EXPECT_EQ(a.failed, 1);
        EXPECT_GT(MaxAbs(f), 1e-6);  // not a root missed by the tests
        if (expected == KavNLInfoTooManyEvaluations) {
          EXPECT_GE(a.nres[0], (mode == 2 ? 200 : 100) * (c.n + 1));
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StandardProblems, testing::ValuesIn(ProblemCases),
                         [](const testing::TestParamInfo<ProblemCase>& info) {
                           return std::string(ProblemName(info.param.problem)) +
                                  std::to_string(info.param.n);
                         });

// Guards the limits that depend on the mode, on Wood's function from 100 x0: mode 3 stops at
// the evaluation limit of mode 1, 100 (n + 1), not at the doubled one of mode 2, and its
// failure report names that limit; a slow mode 2 solve switches to central differences (2n
// points per Jacobian instead of n).
TEST(StandardProblemLimits, EvaluationLimitAndCentralDifferences) {
  const int n = 4;
  auto solve = [n](int mode, int* longestDifferenceRun, int flags = KavNLQuietFlag) {
    const TestSystem system = ProblemSystem(Problem::Wood, n);
    SolverArrays a(n);
    ProblemStart(Problem::Wood, n, a.x.data());
    for (double& x : a.x) x *= 100.0;
    SolveOptions o;
    o.mode = mode;
    o.flags = flags;
    a.status = -11;
    Evaluate(system, a, -11);
    int run = 0;
    *longestDifferenceRun = 0;
    for (int calls = 0; calls < 100000; ++calls) {
      CallSolver(a, o);
      run = a.status == 3 ? run + 1 : 0;
      *longestDifferenceRun = std::max(*longestDifferenceRun, run);
      if (a.status == 0) break;
      Evaluate(system, a, a.status);
    }
    EXPECT_EQ(a.status, 0);
    return a;
  };
  int longest = 0;
  LogCapture log;
  const SolverArrays mode3 = solve(3, &longest, 0);
  EXPECT_EQ(mode3.info, KavNLInfoTooManyEvaluations);
  EXPECT_EQ(mode3.nres[0], 100 * (n + 1));
  const int reason = log.Find("   Number of calls to nonlinear solver KavNL has reached or exceeded");
  ASSERT_GE(reason, 0);
  ASSERT_GT(log.Lines().size(), static_cast<size_t>(reason) + 1);
  EXPECT_EQ(log.Lines()[reason + 1].text, "   the maximum allowed number of function calls= 500");
  const SolverArrays mode2 = solve(2, &longest);
  EXPECT_GT(mode2.nres[0], 100 * (n + 1));
  EXPECT_EQ(longest, 2 * n);
}

// Guards the table itself: an analytic Jacobian that disagrees with its residuals would let
// the analytic runs pass for the wrong reason.
TEST(StandardProblemJacobians, AgreeWithCentralDifferences) {
  for (const ProblemCase& c : ProblemCases) {
    SCOPED_TRACE(ProblemName(c.problem));
    const int n = c.n;
    std::vector<double> x(n), J(static_cast<size_t>(n) * n), fp(n), fm(n);
    ProblemStart(c.problem, n, x.data());
    for (int j = 0; j < n; ++j) x[j] += 0.05 * (j + 1);  // away from symmetric points
    ProblemJacobian(c.problem, n, x.data(), J.data());
    for (int j = 0; j < n; ++j) {
      const double h = 1e-6 * std::max(1.0, std::fabs(x[j]));
      std::vector<double> xp = x, xm = x;
      xp[j] += h;
      xm[j] -= h;
      ProblemResiduals(c.problem, n, xp.data(), fp.data());
      ProblemResiduals(c.problem, n, xm.data(), fm.data());
      for (int i = 0; i < n; ++i) {
        const double d = (fp[i] - fm[i]) / (2.0 * h);
        const double a = J[static_cast<size_t>(j) * n + i];
        EXPECT_NEAR(a, d, 1e-5 * (1.0 + std::fabs(a))) << "element " << i << "," << j;
      }
    }
  }
}

}  // namespace
