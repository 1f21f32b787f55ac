// The standard test problems for hybrid methods, solved through reverse communication from
// x0, 10 x0 and 100 x0, at a tight tolerance and at the model's, with analytic and with
// finite-difference Jacobians: each run must end at a root (and at the known one where the
// root is unique) or fail with the right code, within the evaluation limit. MINPACK's hybrj1
// and hybrd1 solve the same table as an independent reference.
#include "kavnl/kavnl_problems.h"

#include <cminpack.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double AnyRoot = std::numeric_limits<double>::quiet_NaN();

struct ProblemCase {
  Problem problem;
  int n;
  // Expected info from x0, 10 x0, 100 x0 with analytic Jacobians, a blank, then the same with
  // finite differences; at every tolerance of the table.
  const char* info;
  // First component of the known solution where the root is unique, else AnyRoot, and the
  // absolute accuracy it must be reached with at the tight tolerance.
  double solution;
  double accuracy;
};

const ProblemCase ProblemCases[] = {
    {Problem::Rosenbrock, 2, "111 111", 1.0, 1e-9},
    // The root is singular: the convergence is linear and stops near sqrt(eps) of it.
    {Problem::PowellSingular, 4, "111 111", 0.0, 1e-8},
    {Problem::PowellBadlyScaled, 2, "111 111", 1.098159329699759e-5, 1e-14},
    // From 100 x0 the iteration stalls: the evaluation limit (analytic), no progress (FD).
    {Problem::Wood, 4, "112 114", AnyRoot, 0.0},
    {Problem::HelicalValley, 3, "111 111", 1.0, 1e-9},
    {Problem::Watson, 6, "111 111", AnyRoot, 0.0},
    {Problem::Watson, 9, "111 111", AnyRoot, 0.0},
    {Problem::Chebyquad, 5, "111 111", AnyRoot, 0.0},
    {Problem::Chebyquad, 6, "111 111", AnyRoot, 0.0},
    {Problem::Chebyquad, 7, "111 111", AnyRoot, 0.0},
    // Chebyquad has no solution for n = 8.
    {Problem::Chebyquad, 8, "444 444", AnyRoot, 0.0},
    {Problem::Chebyquad, 9, "111 111", AnyRoot, 0.0},
    {Problem::BrownAlmostLinear, 10, "111 111", AnyRoot, 0.0},
    // From far away the product equation pulls the iteration to a stationary point.
    {Problem::BrownAlmostLinear, 30, "144 122", AnyRoot, 0.0},
    // With finite differences the last Jacobian row vanishes in rounding at x0: the
    // perturbation after a singular Jacobian runs until the evaluation limit ends it.
    {Problem::BrownAlmostLinear, 40, "144 222", AnyRoot, 0.0},
    {Problem::DiscreteBoundaryValue, 10, "111 111", -0.04316498251, 1e-9},
    // x + (x + 1.5)^3 / 16 = 0
    {Problem::DiscreteIntegralEquation, 1, "111 111", -0.1528138835626, 1e-9},
    {Problem::DiscreteIntegralEquation, 10, "111 111", -0.04316498251, 1e-9},
    {Problem::Trigonometric, 10, "144 144", AnyRoot, 0.0},
    {Problem::VariablyDimensioned, 10, "111 111", 1.0, 1e-9},
    {Problem::BroydenTridiagonal, 10, "111 111", -0.5707221320, 1e-9},
    {Problem::BroydenBanded, 10, "111 111", -0.4283028635, 1e-9},
};

constexpr double Scales[] = {1.0, 10.0, 100.0};
constexpr double TightTolerance = 1e-10;
constexpr double ModelTolerance = 1e-4;
constexpr double Tolerances[] = {TightTolerance, ModelTolerance};

int ExpectedInfo(const ProblemCase& c, int mode, int scale) {
  return c.info[(mode - 1) * 4 + scale] - '0';
}

int EvaluationLimit(int mode, int n) { return (mode == 2 ? 200 : 100) * (n + 1); }

double MaxAbs(const std::vector<double>& v) {
  double m = 0.0;
  for (double a : v) m = std::max(m, std::fabs(a));
  return m;
}

// The rows of F(x) that exceed the convergence bound at x: row i may not exceed
// sqrt(n) tol (1 + sum_j |J_ij| (|x_j| + 1)), the tolerance in the row scaling of x itself
// (1% beyond it for the difference quotients that the solver's scaling comes from).
std::vector<int> RowsAboveBound(const ProblemCase& c, double tol, const std::vector<double>& x,
                                const std::vector<double>& f) {
  const int n = c.n;
  std::vector<double> J(static_cast<size_t>(n) * n);
  ProblemJacobian(c.problem, n, x.data(), J.data());
  std::vector<int> rows;
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
      sum += std::fabs(J[static_cast<size_t>(j) * n + i]) * (std::fabs(x[j]) + 1.0);
    if (!(std::fabs(f[i]) <= 1.01 * std::sqrt(n) * tol * (1.0 + sum))) rows.push_back(i);
  }
  return rows;
}

struct Outcome {
  int info = 0;
  int evaluations = 0;  // residuals, those that come with an analytic Jacobian included
  int jacobians = 0;    // analytic Jacobians
  int failed = 0;
  std::vector<double> x, fvec, f;  // solution, the solver's residuals there, F(x)
};

// The arrays of a run of the table from scale x0, and its options.
SolverArrays StartArrays(const ProblemCase& c, double scale) {
  SolverArrays a(c.n);
  ProblemStart(c.problem, c.n, a.x.data());
  for (double& x : a.x) x *= scale;
  return a;
}

SolveOptions TableOptions(int mode, double tol) {
  SolveOptions o;
  o.mode = mode;
  o.tol1 = o.tol2 = tol;
  o.startStatus = mode == 1 ? -11 : -10;
  o.flags = KavNLQuietFlag;
  return o;
}

Outcome SolveWithKavNL(const ProblemCase& c, int mode, double scale, double tol) {
  const TestSystem system = ProblemSystem(c.problem, c.n, mode == 1);
  SolverArrays a = StartArrays(c, scale);
  const SolveOptions o = TableOptions(mode, tol);
  Outcome run;
  EXPECT_GT(SolveLoop(system, a, o), 0) << "the solve did not end";
  run.info = a.info;
  run.evaluations = a.nres[0];
  run.jacobians = a.njac[0];
  run.failed = a.failed;
  run.x = a.x;
  run.fvec = a.fvec;
  run.f.resize(c.n);
  system.residuals(a.x.data(), run.f.data());
  return run;
}

// MINPACK, counting the residual evaluations: hybrj1 with the analytic Jacobian (mode 1),
// hybrd1 with forward differences (mode 2).
Outcome SolveWithMinpack(const ProblemCase& c, int mode, double scale, double tol) {
  struct Context {
    Problem problem;
    int evaluations;
  } context{c.problem, 0};
  const int n = c.n;
  Outcome run;
  run.x.resize(n);
  ProblemStart(c.problem, n, run.x.data());
  for (double& x : run.x) x *= scale;
  std::vector<double> fvec(n), fjac(static_cast<size_t>(n) * n), wa(n * (3 * n + 13) / 2);
  const int lwa = static_cast<int>(wa.size());
  if (mode == 1) {
    run.info = hybrj1(
        [](void* p, int n, const double* x, double* f, double* J, int, int iflag) {
          auto* ctx = static_cast<Context*>(p);
          if (iflag == 1) {
            ++ctx->evaluations;
            ProblemResiduals(ctx->problem, n, x, f);
          } else if (iflag == 2) {
            ProblemJacobian(ctx->problem, n, x, J);
          }
          return 0;
        },
        &context, n, run.x.data(), fvec.data(), fjac.data(), n, tol, wa.data(), lwa);
  } else {
    run.info = hybrd1(
        [](void* p, int n, const double* x, double* f, int) {
          auto* ctx = static_cast<Context*>(p);
          ++ctx->evaluations;
          ProblemResiduals(ctx->problem, n, x, f);
          return 0;
        },
        &context, n, run.x.data(), fvec.data(), tol, wa.data(), lwa);
  }
  run.evaluations = context.evaluations;
  run.f.resize(n);
  ProblemResiduals(c.problem, n, run.x.data(), run.f.data());
  return run;
}

std::string Describe(const ProblemCase& c, int mode, double scale, double tol) {
  char text[160];
  std::snprintf(text, sizeof text, "%s n=%d mode=%d from %g x0 tol=%g", ProblemName(c.problem), c.n,
                mode, scale, tol);
  return text;
}

class StandardProblems : public testing::TestWithParam<ProblemCase> {};

// Guards the iteration as a whole: trust region, scaling, update, termination tests; no run
// reported as converged away from a root (a convergence test passed in the row scaling of an
// older Jacobian), and no run beyond the evaluation limit (the perturbation after a singular
// Jacobian once ran on for four times the limit).
TEST_P(StandardProblems, ReachTheSolutionOrFailWithTheRightCode) {
  const ProblemCase& c = GetParam();
  for (double tol : Tolerances) {
    for (int mode = 1; mode <= 2; ++mode) {
      for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(Describe(c, mode, Scales[s], tol));
        const Outcome run = SolveWithKavNL(c, mode, Scales[s], tol);
        const int expected = ExpectedInfo(c, mode, s);
        EXPECT_EQ(run.info, expected);

        // At the end fvec holds the unscaled residuals of x.
        for (int i = 0; i < c.n; ++i)
          EXPECT_NEAR(run.fvec[i], run.f[i], 1e-12 * (1.0 + std::fabs(run.f[i])));

        // A difference Jacobian may carry the count past the limit before the next test.
        EXPECT_LE(run.evaluations - run.jacobians, EvaluationLimit(mode, c.n) + c.n);

        if (run.info == KavNLInfoConverged) {
          EXPECT_EQ(run.failed, 0);
          EXPECT_EQ(RowsAboveBound(c, tol, run.x, run.f), std::vector<int>{})
              << "max|F| = " << MaxAbs(run.f);
          if (tol == TightTolerance && !std::isnan(c.solution)) {
            EXPECT_NEAR(run.x[0], c.solution, c.accuracy);
          }
        } else {
          EXPECT_EQ(run.failed, 1);
          EXPECT_GT(MaxAbs(run.f), 1e-6);  // not a root missed by the tests
          if (run.info == KavNLInfoTooManyEvaluations) {
            EXPECT_GE(run.evaluations, EvaluationLimit(mode, c.n));
          }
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

// Guards the solver against the reference from x0: with analytic Jacobians it solves every
// problem that hybrj1 solves, with no more residual evaluations over the table. The totals of
// both modes are printed beside MINPACK's.
TEST(StandardProblemsReference, SolveWhatMinpackSolvesFromX0) {
  for (double tol : Tolerances) {
    long kavnl[2] = {0, 0}, minpack[2] = {0, 0};
    for (const ProblemCase& c : ProblemCases) {
      for (int mode = 1; mode <= 2; ++mode) {
        SCOPED_TRACE(Describe(c, mode, 1.0, tol));
        const Outcome ours = SolveWithKavNL(c, mode, 1.0, tol);
        const Outcome reference = SolveWithMinpack(c, mode, 1.0, tol);
        kavnl[mode - 1] += ours.evaluations;
        minpack[mode - 1] += reference.evaluations;
        const bool solved =
            reference.info == 1 && RowsAboveBound(c, tol, reference.x, reference.f).empty();
        if (mode == 1 && solved) {
          EXPECT_EQ(ours.info, KavNLInfoConverged);
        }
      }
    }
    std::printf(
        "tol %g, residual evaluations from x0: analytic %ld (hybrj1 %ld), "
        "finite differences %ld (hybrd1 %ld)\n",
        tol, kavnl[0], minpack[0], kavnl[1], minpack[1]);
    EXPECT_LE(kavnl[0], minpack[0]) << "tol " << tol;
  }
}

// The runs of the table as this solver made them when they were recorded: one fingerprint per
// problem over its twelve runs (from x0, 10 x0 and 100 x0, both modes, both tolerances) and a
// restart of each (status -20, from the solution moved by 1e-3 of itself). It covers the exit
// code, the counters, the number of calls and the bits of the iterate and of the residuals at
// the end. A change of the factorisation, of the convergence tests or of their order that is
// meant to keep every decision and every rounding keeps these.
constexpr unsigned long long RecordedRuns[] = {
    0x2ea9045efd89a317ull,  // Rosenbrock 2
    0xdf2c1069cf3183fdull,  // PowellSingular 4
    0xc4b652e91f593dafull,  // PowellBadlyScaled 2
    0x6696a96c11b3fcabull,  // Wood 4
    0x44e8c56e7c4f41eull,  // HelicalValley 3
    0xde751b3005b77dfaull,  // Watson 6
    0xdc63df01d5a480full,  // Watson 9
    0x6494f8b631744e35ull,  // Chebyquad 5
    0x226777eb0c7efccbull,  // Chebyquad 6
    0xdcc2b32968794963ull,  // Chebyquad 7
    0x11a572d5079c6b73ull,  // Chebyquad 8
    0x37ffb4ba3f426f5eull,  // Chebyquad 9
    0x7dffb82ee0b54fceull,  // BrownAlmostLinear 10
    0x8745a801cffdaaa4ull,  // BrownAlmostLinear 30
    0x57f26fb545311920ull,  // BrownAlmostLinear 40
    0x96538273c6f9a635ull,  // DiscreteBoundaryValue 10
    0xce1013e823e3712aull,  // DiscreteIntegralEquation 1
    0xb2e68bd7f167c343ull,  // DiscreteIntegralEquation 10
    0x7e9960834118b70full,  // Trigonometric 10
    0x9d7f3b315a841864ull,  // VariablyDimensioned 10
    0xf08b8506f60912fdull,  // BroydenTridiagonal 10
    0x37519c555815f5cfull,  // BroydenBanded 10
};

// FNV-1a over the words of a run.
struct Fingerprint {
  unsigned long long h = 1469598103934665603ull;
  void Add(unsigned long long word) {
    for (int b = 0; b < 8; ++b) {
      h ^= (word >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  void Add(const std::vector<double>& v) {
    for (double d : v) {
      unsigned long long bits;
      std::memcpy(&bits, &d, sizeof bits);
      Add(bits);
    }
  }
  void Add(const SolverArrays& a, int calls) {
    Add(static_cast<unsigned long long>(a.info));
    Add(static_cast<unsigned long long>(a.nres[0]));
    Add(static_cast<unsigned long long>(a.njac[0]));
    Add(static_cast<unsigned long long>(calls));
    Add(a.x);
    Add(a.fvec);
  }
};

TEST(StandardProblemsRecord, EveryRunEndsAsRecorded) {
  ASSERT_EQ(std::size(RecordedRuns), std::size(ProblemCases));
  for (size_t k = 0; k < std::size(ProblemCases); ++k) {
    const ProblemCase& c = ProblemCases[k];
    Fingerprint f;
    for (double tol : Tolerances) {
      for (int mode = 1; mode <= 2; ++mode) {
        for (double scale : Scales) {
          const TestSystem system = ProblemSystem(c.problem, c.n, mode == 1);
          SolverArrays a = StartArrays(c, scale);
          SolveOptions o = TableOptions(mode, tol);
          f.Add(a, SolveLoop(system, a, o));
          for (double& x : a.x) x *= 1.0 + 1e-3;
          o.startStatus = -20;
          f.Add(a, SolveLoop(system, a, o));
        }
      }
    }
    EXPECT_EQ(f.h, RecordedRuns[k]) << ProblemName(c.problem) << " n=" << c.n << " recorded as 0x"
                                    << std::hex << f.h << "ull";
  }
}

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
  const int reason =
      log.Find("   Number of calls to nonlinear solver KavNL has reached or exceeded");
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
