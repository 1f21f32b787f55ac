// The linear-system solver: regular systems on both paths, minimum-norm solutions of singular
// systems with their markers and reports, failures, reuse of the factors and the rank retry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "linsys/capture.h"
#include "solvers/linsys.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// The column-major words of a matrix given by rows.
std::vector<double> ColumnMajor(const Rows& rows) {
  const size_t n = rows.size();
  std::vector<double> a(n * n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < n; ++j) a[j * n + i] = rows[i][j];
  return a;
}

// One system's solver storage, sized exactly as documented (so that an overrun shows under
// the address sanitizer), and the call with the arguments the model code passes.
struct System {
  int n;
  int sysno = 4;
  int flags = 3;
  double time = 1.5;
  int eventFlag = 0;
  int diagLevel = 0;
  std::vector<double> work;
  std::vector<int> iwork;
  int state = 0;
  int failed = -1;

  explicit System(int order)
      : n(order), work(LinsysRealWorkSize(order)), iwork(LinsysIntegerWorkSize(order)) {}

  std::vector<double> Solve(const std::vector<double>& a, std::vector<double> b,
                            const double* x0 = nullptr, const char* const* names = nullptr,
                            const int* opts = nullptr) {
    linsysSolve(&sysno, &flags, a.data(), &n, &n, b.data(), x0, &time, &eventFlag, &diagLevel,
                work.data(), iwork.data(), &state, names, &failed, opts);
    return b;
  }
  int rank() const { return iwork[n]; }
  std::vector<int> markers() const {
    return std::vector<int>(iwork.begin() + n + 1, iwork.begin() + 2 * n + 1);
  }
};

void ExpectNear(const std::vector<double>& x, const std::vector<double>& expected, double tol,
                const std::string& what) {
  ASSERT_EQ(x.size(), expected.size()) << what;
  for (size_t i = 0; i < x.size(); ++i)
    EXPECT_NEAR(x[i], expected[i], tol * std::max(1.0, std::fabs(expected[i])))
        << what << " component " << i;
}

class Linsys : public CaptureTest {};

const Rows singular = {{1, 1}, {1, 1}};

// Guards the LU path, the QR path and both equilibrations on regular systems, including one
// whose rows differ in scale by 1e8: exact solutions, no message, the factor kind recorded.
TEST_F(Linsys, RegularSystems) {
  const Rows wellPosed = {{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}};
  const Rows badlyScaled = {{4e8, -2e8, 1e8}, {-2, 4, -2}, {1e-4, -2e-4, 4e-4}};
  const std::vector<double> solution = {1, -2, 3};
  const struct {
    const Rows* rows;
    int flags;
    int factorKind;
    int scaledBits;
  } cases[] = {
      {&wellPosed, 0, LinsysLuFactors, 0},
      {&wellPosed, 1, LinsysQrFactors, 0},
      {&wellPosed, 2, LinsysLuFactors, 0},
      {&wellPosed, 3, LinsysQrFactors, 0},
      {&badlyScaled, 2, LinsysLuFactors, LinsysRowsScaled},
      {&badlyScaled, 3, LinsysQrFactors, LinsysRowsScaled},
  };
  for (const auto& c : cases) {
    const std::string what = "flags " + std::to_string(c.flags);
    const std::vector<double> a = ColumnMajor(*c.rows);
    std::vector<double> b(3, 0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) b[i] += (*c.rows)[i][j] * solution[j];
    System s(3);
    s.flags = c.flags;
    ExpectNear(s.Solve(a, b), solution, 1e-12, what);
    EXPECT_EQ(s.failed, 0) << what;
    EXPECT_EQ(s.state & LinsysFactorMask, c.factorKind) << what;
    EXPECT_EQ(s.state & (LinsysRowsScaled | LinsysColumnsScaled), c.scaledBits) << what;
    EXPECT_EQ(s.markers(), std::vector<int>(3, 0)) << what;
  }
  EXPECT_TRUE(lines().empty());
}

// Guards the minimum-norm solution of a singular consistent system on every path (the LU
// attempt fails on the zero pivot; a zero row skips it), the one marker, and the reference
// point: x0 plus the minimum-norm correction.
TEST_F(Linsys, SingularConsistentMinimumNorm) {
  const Rows zeroRow = {{1, 1}, {0, 0}};
  const struct {
    const Rows* rows;
    int flags;
    std::vector<double> b;
  } cases[] = {
      {&singular, 0, {2, 2}}, {&singular, 1, {2, 2}}, {&singular, 2, {2, 2}},
      {&singular, 3, {2, 2}}, {&zeroRow, 2, {2, 0}},  {&zeroRow, 3, {2, 0}},
  };
  for (const auto& c : cases) {
    const std::string what = "flags " + std::to_string(c.flags);
    System s(2);
    s.flags = c.flags;
    ExpectNear(s.Solve(ColumnMajor(*c.rows), c.b), {1, 1}, 1e-14, what);
    EXPECT_EQ(s.failed, 0) << what;
    EXPECT_EQ(s.state & LinsysFactorMask, LinsysQrFactors) << what;
    EXPECT_EQ(s.rank(), 1) << what;
    const std::vector<int> m = s.markers();
    EXPECT_EQ(m[0] + m[1], 1) << what;
  }
  System s(2);
  const double x0[] = {3, 0};
  ExpectNear(s.Solve(ColumnMajor(singular), {2, 2}, x0), {2.5, -0.5}, 1e-14, "x0");
  EXPECT_EQ(s.failed, 0);
  EXPECT_TRUE(lines().empty());
}

// Guards the permutation and the trapezoidal reduction on larger systems: for random matrices
// of rank r (a product of n x r and r x n integer factors), a consistent right-hand side gets a
// solution of A·x = b that lies in the row space of A (the minimum-norm one), with n - r
// unknowns marked; a zero column puts the marker on its own unknown.
TEST_F(Linsys, MinimumNormOnLargerSystems) {
  std::mt19937 random(12345);
  auto small = [&] { return static_cast<double>(static_cast<int>(random() % 7) - 3); };
  const struct {
    int n, r;
  } shapes[] = {{3, 1}, {3, 2}, {5, 2}, {5, 4}, {8, 3}, {8, 7}};
  for (const auto& shape : shapes) {
    const int n = shape.n, r = shape.r;
    const std::string what = std::to_string(n) + "/" + std::to_string(r);
    std::vector<double> u(n * r), v(n * r);  // column-major n x r
    for (double& e : u) e = small();
    for (double& e : v) e = small();
    std::vector<double> a(n * n, 0.0), z(n), b(n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int k = 0; k < r; ++k) a[j * n + i] += u[k * n + i] * v[k * n + j];
    for (double& e : z) e = small();
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) b[i] += a[j * n + i] * z[j];
    System s(n);
    const std::vector<double> x = s.Solve(a, b);
    EXPECT_EQ(s.failed, 0) << what;
    EXPECT_EQ(s.rank(), r) << what;
    const std::vector<int> m = s.markers();
    EXPECT_EQ(std::count(m.begin(), m.end(), 1), n - r) << what;
    for (int i = 0; i < n; ++i) {
      double ax = 0.0;
      for (int j = 0; j < n; ++j) ax += a[j * n + i] * x[j];
      EXPECT_NEAR(ax, b[i], 1e-9 * (1.0 + std::fabs(b[i]))) << what;
    }
    // The row space of A is spanned by the columns of v: orthonormalise them and check that
    // nothing of x is left outside.
    std::vector<double> rest = x;
    for (int k = 0; k < r; ++k) {
      double* q = &v[k * n];
      for (int l = 0; l < k; ++l) {
        double dot = 0.0;
        for (int i = 0; i < n; ++i) dot += q[i] * v[l * n + i];
        for (int i = 0; i < n; ++i) q[i] -= dot * v[l * n + i];
      }
      double norm = 0.0;
      for (int i = 0; i < n; ++i) norm += q[i] * q[i];
      norm = std::sqrt(norm);
      for (int i = 0; i < n; ++i) q[i] /= norm;
      double dot = 0.0;
      for (int i = 0; i < n; ++i) dot += q[i] * x[i];
      for (int i = 0; i < n; ++i) rest[i] -= dot * q[i];
    }
    for (int i = 0; i < n; ++i) EXPECT_NEAR(rest[i], 0.0, 1e-9) << what;
  }
  System s(3);
  const std::vector<double> x = s.Solve(ColumnMajor({{1, 0, 2}, {0, 0, 1}, {3, 0, 1}}), {3, 1, 4});
  ExpectNear(x, {1, 0, 1}, 1e-13, "zero column");
  EXPECT_EQ(s.markers(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(s.failed, 0);
}

// z projected on the column space of the 4 x 2 matrix m (column-major): m (m'm)^-1 m' z.
std::vector<double> Project(const double* m, const std::vector<double>& z) {
  double g[2][2] = {}, r[2] = {};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 2; ++k) {
      r[k] += m[k * 4 + i] * z[i];
      for (int l = 0; l < 2; ++l) g[k][l] += m[k * 4 + i] * m[l * 4 + i];
    }
  const double det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
  const double c0 = (g[1][1] * r[0] - g[0][1] * r[1]) / det;
  const double c1 = (g[0][0] * r[1] - g[1][0] * r[0]) / det;
  std::vector<double> p(4);
  for (int i = 0; i < 4; ++i) p[i] = m[i] * c0 + m[4 + i] * c1;
  return p;
}

// Guards the residual test of a minimum-norm solution at the magnitudes of the system: a
// consistent rank-2 4 x 4 system is accepted at every scale, with the solution of least norm
// (its columns need no equilibration), and an inconsistent one is refused at every scale.
TEST_F(Linsys, SingularSystemsAtEveryScale) {
  const double u[8] = {1, 3, 2, -1, 2, -1, 1, 4};  // A = u v', both 4 x 2
  const double v[8] = {2, 1, -1, 3, 1, 3, 2, -2};
  std::vector<double> a(16, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 2; ++k) a[j * 4 + i] += u[k * 4 + i] * v[k * 4 + j];
  const std::vector<double> z = {1, -2, 3, 0.5};
  const std::vector<double> leastNorm = Project(v, z);  // the part of z in the row space
  std::vector<double> consistent(4, 0.0), off = {1, 1, 1, 1};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) consistent[i] += a[j * 4 + i] * z[j];
  const std::vector<double> inRange = Project(u, off);
  for (int i = 0; i < 4; ++i) off[i] -= inRange[i];  // orthogonal to the range of A
  for (double scale : {1e-7, 1.0, 1e7}) {
    char what[32];
    std::snprintf(what, sizeof what, "scale %g", scale);
    std::vector<double> as = a, bs = consistent, cs = consistent;
    for (double& e : as) e *= scale;
    for (int i = 0; i < 4; ++i) {
      bs[i] *= scale;
      cs[i] = (consistent[i] + off[i]) * scale;
    }
    System s(4);
    ExpectNear(s.Solve(as, bs), leastNorm, 1e-9, what);
    EXPECT_EQ(s.failed, 0) << what;
    EXPECT_EQ(s.rank(), 2) << what;
    EXPECT_EQ(s.state & LinsysColumnsScaled, 0) << what;
    System t(4);
    t.Solve(as, cs);
    EXPECT_EQ(t.failed, 1) << what;
  }
}

// Guards what the minimum norm means with equilibration: with flags 3 the columns of
// x1 + 1000 x2 = 1001, 2 x1 + 2000 x2 = 2002 are scaled and the norm is least in the scaled
// unknowns; flags 1 (no equilibration) gives the solution of least norm.
TEST_F(Linsys, MinimumNormInEquilibratedUnknowns) {
  const std::vector<double> a = {1, 2, 1000, 2000};
  const struct {
    int flags;
    std::vector<double> x;
  } cases[] = {{3, {500.5, 0.5005}}, {1, {1001.0 / 1000001.0, 1001000.0 / 1000001.0}}};
  for (const auto& c : cases) {
    System s(2);
    s.flags = c.flags;
    ExpectNear(s.Solve(a, {1001, 2002}), c.x, 1e-12, "flags " + std::to_string(c.flags));
    EXPECT_EQ(s.failed, 0);
    EXPECT_EQ(s.rank(), 1);
  }
}

// Guards that the accepted-singular report appears only with eventFlag 1 and diagLevel >= 80,
// with its texts, the named unknown and its value.
TEST_F(Linsys, AcceptedSingularReport) {
  const char* const names[] = {"loop.a", "loop.b"};
  const struct {
    int eventFlag;
    int diagLevel;
    bool reported;
  } cases[] = {{1, 80, true}, {1, 79, false}, {0, 80, false}, {2, 100, false}};
  for (const auto& c : cases) {
    lines().clear();
    System s(2);
    s.eventFlag = c.eventFlag;
    s.diagLevel = c.diagLevel;
    s.Solve(ColumnMajor(singular), {2, 2}, nullptr, names);
    EXPECT_EQ(s.failed, 0);
    const std::vector<Line> expected = {
        Warn("... System of equations is singular at Time = 1.5"),
        Warn("...    Linear system of equations number = 4"),
        Warn("... Variables which cannot be uniquely computed:"),
        Warn("loop.b = 1"),
        Warn("... Simulation continues with minimum norm solution."),
    };
    EXPECT_EQ(lines(), c.reported ? expected : std::vector<Line>{})
        << c.eventFlag << "/" << c.diagLevel;
  }
}

// Guards the inconsistent case: one residual line per large component, the failure report
// with the names, failed = 1; opts[2] keeps the solution accepted.
TEST_F(Linsys, SingularInconsistentFails) {
  const char* const names[] = {"p", "q"};
  System s(2);
  const std::vector<double> x = s.Solve(ColumnMajor(singular), {2, 3}, nullptr, names);
  ExpectNear(x, {1.25, 1.25}, 1e-14, "least squares");
  EXPECT_EQ(s.failed, 1);
  EXPECT_EQ(lines(), (std::vector<Line>{
                         Info("Residual component 1 of system 4 is -5.000000e-01"),
                         Info("Residual component 2 of system 4 is 5.000000e-01"),
                         Warn("LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = 1.5"),
                         Warn("...    Linear system of equations number = 4"),
                         Warn("... Variables which cannot be uniquely computed:"),
                         Warn("q = 1.25"),
                         Warn("... NOT ACCEPTING SINCE TOO LARGE RESDIUAL"),
                     }));
  lines().clear();
  const int keep[] = {0, 0, 1};
  System k(2);
  k.Solve(ColumnMajor(singular), {2, 3}, nullptr, names, keep);
  EXPECT_EQ(k.failed, 0);
  EXPECT_EQ(lines().size(), 2u);  // the residual lines only
}

// Guards the report without names: the numbered unknowns at information level.
TEST_F(Linsys, UnnamedReport) {
  System s(2);
  std::vector<double> b = {2, 3};
  const std::vector<double> a = ColumnMajor(singular);
  linsysSolveUnnamed(&s.sysno, &s.flags, a.data(), &s.n, &s.n, b.data(), &s.time, &s.eventFlag,
                     &s.diagLevel, s.work.data(), s.iwork.data(), &s.state, &s.failed);
  EXPECT_EQ(s.failed, 1);
  const std::vector<Line> tail(lines().end() - 3, lines().end());
  EXPECT_EQ(tail, (std::vector<Line>{
                      Info("...    Variables X(i) which cannot be uniquely computed:"),
                      Info("... 2"),
                      Warn("... NOT ACCEPTING SINCE TOO LARGE RESDIUAL"),
                  }));
}

// Guards the zero matrix: rank 0, every unknown marked, zero solution; accepted for a zero
// right-hand side, failed otherwise.
TEST_F(Linsys, ZeroMatrix) {
  const std::vector<double> zero(4, 0.0);
  System s(2);
  ExpectNear(s.Solve(zero, {0, 0}), {0, 0}, 0, "zero rhs");
  EXPECT_EQ(s.failed, 0);
  EXPECT_EQ(s.rank(), 0);
  EXPECT_EQ(s.markers(), (std::vector<int>{1, 1}));
  System t(2);
  t.Solve(zero, {1, 0});
  EXPECT_EQ(t.failed, 1);
  EXPECT_EQ(lines()[0], Info("Residual component 1 of system 4 is 1.000000e+00"));
}

// Guards the non-finite checks: every bad right-hand-side component is reported and the
// solve goes on; a non-finite regular solution fails (named with the name cut at 140
// characters), unless opts[2] keeps it.
TEST_F(Linsys, NonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> identity = ColumnMajor({{1, 0}, {0, 1}});
  const std::string longName(150, 'n');
  const char* const names[] = {longName.c_str(), "y"};
  System s(2);
  const std::vector<double> x = s.Solve(identity, {inf, 5}, nullptr, names);
  EXPECT_EQ(x[1], 5.0);
  EXPECT_EQ(s.failed, 1);
  ASSERT_GE(lines().size(), 3u);
  EXPECT_EQ(lines()[0], Info("Rhs component 1 of system 4 is inf"));
  EXPECT_EQ(lines()[1], Info("In system 4 " + std::string(140, 'n') + "... = inf"));
  EXPECT_EQ(lines()[2], Warn("LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = 1.5"));
  lines().clear();
  System u(2);
  u.Solve(identity, {-inf, 1});
  EXPECT_EQ(lines()[1], Info("Solution component 1 of system 4 is -inf"));
  lines().clear();
  const int keep[] = {0, 0, 1};
  System k(2);
  k.Solve(identity, {inf, 5}, nullptr, nullptr, keep);
  EXPECT_EQ(k.failed, 0);
  EXPECT_EQ(lines().size(), 2u);
}

// Guards that a NaN reaching the minimum-norm solution is not accepted as a small residual.
TEST_F(Linsys, NaNInSingularSystemFails) {
  System s(2);
  s.Solve(ColumnMajor(singular), {std::nan(""), 2});
  EXPECT_EQ(s.failed, 1);
}

// Guards a NaN right-hand side: one line for each bad component and none for the good one,
// the solve going on to the solution check (the substitution spreads the NaN), and the failure
// report with its flag, on the regular and on the singular path.
TEST_F(Linsys, NaNRightHandSide) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const char* const names[] = {"a", "b", "c"};
  System s(3);
  s.Solve(ColumnMajor({{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}), {nan, 8, nan}, nullptr, names);
  EXPECT_EQ(s.failed, 1);
  EXPECT_EQ(lines(), (std::vector<Line>{
                         Info("Rhs component 1 of system 4 is nan"),
                         Info("Rhs component 3 of system 4 is nan"),
                         Info("In system 4 a = nan"),
                         Info("In system 4 b = nan"),
                         Info("In system 4 c = nan"),
                         Warn("LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = 1.5"),
                         Warn("...    Linear system of equations number = 4"),
                         Warn("... Variables which cannot be uniquely computed:"),
                         Warn("... NOT ACCEPTING SINCE TOO LARGE RESDIUAL"),
                     }));
  lines().clear();
  System t(2);
  t.Solve(ColumnMajor(singular), {2, nan}, nullptr, names);
  EXPECT_EQ(t.failed, 1);
  ASSERT_FALSE(lines().empty());
  EXPECT_EQ(lines().front(), Info("Rhs component 2 of system 4 is nan"));
  EXPECT_EQ(lines().back(), Warn("... NOT ACCEPTING SINCE TOO LARGE RESDIUAL"));
}

// Guards the reuse of the factors: with the state left set, a new right-hand side is solved
// with the stored factors (the matrix passed is not factorised again).
TEST_F(Linsys, ReusesFactors) {
  const Rows first = {{2, 1}, {1, 3}};
  const std::vector<double> other = ColumnMajor({{7, -1}, {5, 9}});
  for (int flags : {0, 2, 3}) {
    System s(2);
    s.flags = flags;
    ExpectNear(s.Solve(ColumnMajor(first), {3, 4}), {1, 1}, 1e-14, "first");
    const int state = s.state;
    ExpectNear(s.Solve(other, {5, 10}), {1, 3}, 1e-14, "reused");
    EXPECT_EQ(s.state, state);
  }
  System s(2);
  const std::vector<double> a = ColumnMajor(singular);
  s.Solve(a, {2, 2});
  ExpectNear(s.Solve(a, {4, 4}), {2, 2}, 1e-14, "reused minimum norm");
  EXPECT_EQ(s.state & LinsysFactorMask, LinsysQrFactors);
  EXPECT_EQ(s.failed, 0);
}

// Guards the tolerance choice: a matrix with singular value ratio near 1e-7 is regular under
// the default tolerance and singular (minimum norm accepted) under the loose one.
TEST_F(Linsys, LooseTolerance) {
  const std::vector<double> a = ColumnMajor({{1, 1}, {1, 1 + 1e-7}});
  System tight(2);
  ExpectNear(tight.Solve(a, {2, 2}), {2, 0}, 1e-6, "default");
  EXPECT_EQ(tight.rank(), 2);
  const int loose[] = {1, 0, 0};
  System s(2);
  ExpectNear(s.Solve(a, {2, 2}, nullptr, nullptr, loose), {1, 1}, 1e-6, "loose");
  EXPECT_EQ(s.rank(), 1);
  EXPECT_EQ(s.failed, 0);
}

// Guards the retry with the larger rank: a residual too large at the tolerance's rank is
// solved again with every column that is not numerically singular.
TEST_F(Linsys, RetriesWithLargerRank) {
  System full(2);
  const std::vector<double> x =
      full.Solve(ColumnMajor({{1, 1}, {1, 1 + 1e-10}}), {2, 3});
  EXPECT_EQ(full.failed, 0);
  EXPECT_EQ(full.rank(), 2);
  EXPECT_NEAR(x[1], 1e10, 1e6);  // the matrix holds 1e-10 to about 1e-7
  System part(3);
  part.flags = LinsysQrOnly;
  ExpectNear(part.Solve(ColumnMajor({{1, 0, 0}, {0, 1e-10, 0}, {0, 0, 0}}), {1, 1, 0}),
             {1, 1e10, 0}, 1e-9, "partial");
  EXPECT_EQ(part.failed, 0);
  EXPECT_EQ(part.rank(), 2);
  EXPECT_EQ(part.markers(), (std::vector<int>{0, 0, 1}));
  EXPECT_TRUE(lines().empty());
}

// Guards the sizes that reach no LAPACK routine: order 0 does nothing, a leading dimension
// below the order is reported and fails.
TEST_F(Linsys, IllegalSizes) {
  int sysno = 9, flags = 3, n = 0, lda = 0, state = 0, failed = -1, zero = 0;
  double time = 0, b = 1;
  linsysSolve(&sysno, &flags, nullptr, &lda, &n, &b, nullptr, &time, &zero, &zero, nullptr,
              nullptr, &state, nullptr, &failed, nullptr);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(state, 0);
  EXPECT_TRUE(lines().empty());
  System s(2);
  const std::vector<double> a = ColumnMajor({{1, 0}, {0, 1}});
  int one = 1;
  std::vector<double> rhs = {1, 1};
  linsysSolve(&s.sysno, &s.flags, a.data(), &one, &s.n, rhs.data(), nullptr, &s.time,
              &s.eventFlag, &s.diagLevel, s.work.data(), s.iwork.data(), &s.state, nullptr,
              &s.failed, nullptr);
  EXPECT_EQ(s.failed, 1);
  EXPECT_EQ(lines()[0], Info("Linear system 4: leading dimension 1 is smaller than the order 2"));
}

}  // namespace
