// The numerical kernels of KavNL against their defining properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "kavnl/kavnl_driver.h"
#include "solvers/kavnl_internal.h"

namespace {

struct NormCase {
  const char* guards;
  std::vector<double> x;
  double expected;
};

const NormCase NormCases[] = {
    {"the plain Euclidean norm", {3.0, 4.0}, 5.0},
    {"zeros", {0.0, 0.0}, 0.0},
    {"an element that is not finite gives DBL_MAX", {1.0, INFINITY}, DBL_MAX},
    {"NaN among several elements gives DBL_MAX", {NAN, 1.0}, DBL_MAX},
    {"one element is its absolute value, unchecked", {-7.5}, 7.5},
    {"no overflow for large elements", {3e200, 4e200}, 5e200},
    {"no underflow for tiny elements", {3e-200, 4e-200}, 5e-200},
    {"an empty vector", {}, 0.0},
};

// Guards the norm that every tolerance test of the solver relies on.
TEST(Enorm, Cases) {
  for (const NormCase& c : NormCases) {
    SCOPED_TRACE(c.guards);
    EXPECT_DOUBLE_EQ(KavNLEnorm(static_cast<int>(c.x.size()), c.x.data()), c.expected);
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(KavNLEnorm(1, &nan)));
}

using Dense = std::vector<double>;  // column-major n x n

double At(const Dense& a, int n, int i, int j) { return a[static_cast<size_t>(j) * n + i]; }

// A column-pivoted QR factorisation: Q (formed) and R (from rdiag and the upper triangle).
struct Factorisation {
  int n;
  Dense q;
  Dense r;  // dense upper triangle
  std::vector<int> ipvt;
};

Factorisation Factor(const Dense& a, int n, bool pivot) {
  Factorisation f{n, a, Dense(a.size(), 0.0), std::vector<int>(n)};
  std::vector<double> rdiag(n), acnorm(n), wa(n);
  KavNLQrFactor(n, n, f.q.data(), n, pivot, f.ipvt.data(), n, rdiag.data(), acnorm.data(),
                wa.data(), nullptr, nullptr, 0);
  for (int i = 0; i < n; ++i) {
    f.r[static_cast<size_t>(i) * n + i] = rdiag[i];
    for (int j = i + 1; j < n; ++j) f.r[static_cast<size_t>(j) * n + i] = At(f.q, n, i, j);
  }
  KavNLQrForm(n, n, f.q.data(), n, wa.data());
  if (!pivot)
    for (int j = 0; j < n; ++j) f.ipvt[j] = j + 1;
  return f;
}

Dense Product(const Dense& a, const Dense& b, int n) {
  Dense c(a.size(), 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        c[static_cast<size_t>(j) * n + i] += At(a, n, i, k) * At(b, n, k, j);
  return c;
}

const Dense Matrix4 = {4.0, 1.0,  -2.0, 0.5,    // column 1
                       1.0, 3.0,  0.0,  1.0,    // column 2
                       2.0, -7.0, 5.0,  3.0,    // column 3 (largest norm)
                       0.0, 1.0,  1.0,  -1.0};  // column 4

// Guards the pivoted QR and the forming of Q: A P = Q R with Q orthogonal, pivots by largest
// remaining column norm.
TEST(QrFactor, ReproducesThePermutedMatrix) {
  const int n = 4;
  const Factorisation f = Factor(Matrix4, n, true);
  EXPECT_EQ(f.ipvt[0], 3);  // the column of largest norm comes first
  const Dense qr = Product(f.q, f.r, n);
  const Dense qtq = [&] {
    Dense qt(f.q.size());
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) qt[static_cast<size_t>(j) * n + i] = At(f.q, n, j, i);
    return Product(qt, f.q, n);
  }();
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(At(qr, n, i, k), At(Matrix4, n, i, f.ipvt[k] - 1), 1e-12);
      EXPECT_NEAR(At(qtq, n, i, k), i == k ? 1.0 : 0.0, 1e-12);
    }
  // |R diagonal| does not increase along the pivots.
  for (int k = 1; k < n; ++k)
    EXPECT_LE(std::fabs(At(f.r, n, k, k)), std::fabs(At(f.r, n, k - 1, k - 1)) + 1e-12);
}

// Guards the factorisation of a matrix with more rows than columns (the kernels' other
// layout): A P = Q(:, 1:3) R with Q (5 x 5) orthogonal, and the column norms of A.
TEST(QrFactor, TallMatrix) {
  const int m = 5, n = 3;
  const double a[m * n] = {1.0, -2.0, 0.5, 3.0,  0.0,   // column 1
                           4.0, 1.0,  1.0, -1.0, 2.0,   // column 2
                           0.0, 0.5,  2.0, 1.0,  -3.0};  // column 3
  std::vector<double> q(m * m, 0.0), rdiag(n), acnorm(n), wa(m);
  std::copy(a, a + m * n, q.begin());
  std::vector<int> ipvt(n);
  KavNLQrFactor(m, n, q.data(), m, true, ipvt.data(), n, rdiag.data(), acnorm.data(), wa.data(),
                nullptr, nullptr, 0);
  double r[n][n] = {};
  for (int i = 0; i < n; ++i) {
    r[i][i] = rdiag[i];
    for (int j = i + 1; j < n; ++j) r[i][j] = q[static_cast<size_t>(j) * m + i];
  }
  KavNLQrForm(m, n, q.data(), m, wa.data());
  auto Q = [&](int i, int j) { return q[static_cast<size_t>(j) * m + i]; };
  for (int j = 0; j < n; ++j) EXPECT_EQ(acnorm[j], KavNLEnorm(m, a + j * m));
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < n; ++k) {
      double qr = 0.0;
      for (int l = 0; l <= k; ++l) qr += Q(i, l) * r[l][k];
      EXPECT_NEAR(qr, a[(ipvt[k] - 1) * m + i], 1e-12) << i << "," << k;
    }
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < m; ++k) {
      double qtq = 0.0;
      for (int l = 0; l < m; ++l) qtq += Q(l, i) * Q(l, k);
      EXPECT_NEAR(qtq, i == k ? 1.0 : 0.0, 1e-12) << i << "," << k;
    }
}

// Packs a dense upper triangle by rows.
std::vector<double> PackRows(const Dense& r, int n) {
  std::vector<double> packed;
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) packed.push_back(At(r, n, i, j));
  return packed;
}

// Guards the Broyden update: the rank-one update of R and the rotations applied to Q keep
// Q' R' = Q (R + v u_p^T), with u read through the permutation.
TEST(QrUpdate, UpdatedFactorsReproduceTheRankOneChange) {
  const int n = 4;
  const Factorisation f = Factor(Matrix4, n, true);
  std::vector<double> packed = PackRows(f.r, n);
  const std::vector<double> u = {0.3, -1.2, 0.7, 2.0};  // in the order of the unknowns
  std::vector<double> v = {1.0, -0.5, 0.25, 0.8};       // in the coordinates of Q
  const std::vector<double> v0 = v;
  std::vector<double> w(n);
  Dense expected = f.r;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      expected[static_cast<size_t>(k) * n + i] += v0[i] * u[f.ipvt[k] - 1];
  expected = Product(f.q, expected, n);

  bool sing = true;
  KavNLQrUpdate(n, n, packed.data(), static_cast<int>(packed.size()), u.data(), v.data(), w.data(),
                &sing, f.ipvt.data());
  EXPECT_FALSE(sing);
  Dense q = f.q;
  KavNLRotate(n, n, q.data(), n, v.data(), w.data());
  Dense r(f.r.size(), 0.0);
  for (int i = 0, l = 0; i < n; ++i)
    for (int j = i; j < n; ++j) r[static_cast<size_t>(j) * n + i] = packed[l++];
  const Dense qr = Product(q, r, n);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) EXPECT_NEAR(At(qr, n, i, k), At(expected, n, i, k), 1e-12);
}

// A 3 x 3 triangular factor packed by rows, with its Q^T f.
const std::vector<double> R3 = {2.0, 1.0, -1.0, /**/ 1.5, 0.5, /**/ 4.0};
const std::vector<double> Qtb3 = {3.0, -1.0, 2.0};

std::vector<double> GaussNewton3() {  // back substitution of R3 x = Qtb3
  std::vector<double> x(3);
  x[2] = Qtb3[2] / 4.0;
  x[1] = (Qtb3[1] - 0.5 * x[2]) / 1.5;
  x[0] = (Qtb3[0] - 1.0 * x[1] + 1.0 * x[2]) / 2.0;
  return x;
}

std::vector<double> Dogleg(double delta, bool fullStep, const int* ipvt,
                           const std::vector<double>& diag = {1.0, 1.0, 1.0}) {
  std::vector<double> x(3), wa1(3), wa2(3);
  KavNLDogleg(3, R3.data(), 6, diag.data(), Qtb3.data(), delta, x.data(), wa1.data(), wa2.data(),
              ipvt, fullStep);
  return x;
}

// Guards the dogleg: the Gauss-Newton step inside the trust region, a step on its boundary
// outside it, the full step on request, the result in the order of the unknowns.
TEST(Dogleg, TrustRegionAndFullStep) {
  const std::vector<double> gn = GaussNewton3();
  const double gnLength = std::sqrt(gn[0] * gn[0] + gn[1] * gn[1] + gn[2] * gn[2]);

  const std::vector<double> inside = Dogleg(2.0 * gnLength, false, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(inside[i], gn[i], 1e-14);

  for (double fraction : {0.9, 0.5, 0.05}) {
    const std::vector<double> step = Dogleg(fraction * gnLength, false, nullptr);
    EXPECT_NEAR(KavNLEnorm(3, step.data()), fraction * gnLength, 1e-12);
  }

  const std::vector<double> full = Dogleg(0.05 * gnLength, true, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(full[i], gn[i], 1e-14);

  // Position k of the factorisation is unknown ipvt[k]: the result is moved there, and the
  // scaling is read there.
  const int ipvt[] = {3, 1, 2};
  const std::vector<double> diag = {0.5, 2.0, 1.0};  // by unknown
  const std::vector<double> permuted = Dogleg(100.0, false, ipvt, diag);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(permuted[ipvt[k] - 1], gn[k], 1e-14);
  const std::vector<double> permutedFull = Dogleg(100.0, true, ipvt, diag);
  EXPECT_EQ(permutedFull, permuted);
}

// Guards the overflow guard of the back substitution: a Gauss-Newton direction that would
// overflow comes back finite and parallel to it.
TEST(Dogleg, OverflowingDirectionStaysFiniteAndParallel) {
  // R = [[1e-150, 1e-150], [0, 1e-150]], qtb = (3e200, 1e200): the direction is (2, 1).
  const double r[] = {1e-150, 1e-150, 1e-150};
  const double qtb[] = {3e200, 1e200};
  const double diag[] = {1.0, 1.0};
  double x[2], wa1[2], wa2[2];
  KavNLDogleg(2, r, 3, diag, qtb, 1e300, x, wa1, wa2, nullptr, true);
  ASSERT_TRUE(std::isfinite(x[0]) && std::isfinite(x[1]));
  EXPECT_GT(x[1], 0.0);
  EXPECT_NEAR(x[0] / x[1], 2.0, 1e-12);
}

// The bits of a vector, so that -0 and +0 (and every NaN) count as different.
std::vector<unsigned long long> Bits(const std::vector<double>& v) {
  std::vector<unsigned long long> bits(v.size());
  std::memcpy(bits.data(), v.data(), v.size() * sizeof(double));
  return bits;
}

// Guards the parts of a dogleg step kept from one trial step to the next: the steps of a
// sequence of trust regions from parts formed at its first one are the fresh steps to the bit,
// whether the first step needed the gradient or not (it is formed when a later one does), with
// and without the full step and a permutation.
TEST(Dogleg, KeptPartsGiveTheFreshStepsBitForBit) {
  const std::vector<double> gn = GaussNewton3();
  const double gnLength = std::sqrt(gn[0] * gn[0] + gn[1] * gn[1] + gn[2] * gn[2]);
  const int ipvt[] = {3, 1, 2};
  const std::vector<double> diag = {0.5, 2.0, 1.0};
  const std::vector<std::vector<double>> fractions = {
      {2.0, 0.5, 0.25, 0.05, 1e-3},  // Gauss-Newton first, the gradient from the second on
      {0.5, 0.9, 3.0, 0.01},         // the gradient first
  };
  for (const std::vector<double>& sequence : fractions)
    for (bool fullStep : {false, true})
      for (const int* order : {static_cast<const int*>(nullptr), ipvt}) {
        std::vector<double> gaussNewton(3), gradient(3), numbers(KavNLDoglegNumberCount), wa(3);
        const KavNLDoglegParts parts{gaussNewton.data(), gradient.data(), numbers.data()};
        bool held = false;
        for (double fraction : sequence) {
          SCOPED_TRACE(testing::Message() << "fraction " << fraction << " full " << fullStep
                                          << " permuted " << (order != nullptr));
          const double delta = fraction * gnLength;
          std::vector<double> x(3);
          KavNLDoglegFromParts(3, R3.data(), diag.data(), Qtb3.data(), delta, x.data(), parts,
                               held, wa.data(), order, fullStep);
          EXPECT_EQ(Bits(x), Bits(Dogleg(delta, fullStep, order, diag)));
          held = true;
        }
      }
}

// Runs the difference kernel on f(x) = A x by reverse communication.
struct DifferenceRun {
  int evaluations = 0;
  int iflag = 0;
  std::vector<double> fjac;
  std::vector<double> fvec;
  std::vector<double> x;
};

DifferenceRun Differences(bool central, int failFrom = -1, int failCount = 0,
                          const std::vector<double>& analytic = {},
                          const char* const* names = nullptr) {
  const double A[] = {2.0, 3.0, 1.0, -1.0};  // column-major [[2, 1], [3, -1]]
  DifferenceRun run;
  run.x = {1.0, 2.0};
  auto f = [&](double* out) {
    out[0] = A[0] * run.x[0] + A[2] * run.x[1];
    out[1] = A[1] * run.x[0] + A[3] * run.x[1];
  };
  run.fvec.resize(2);
  f(run.fvec.data());
  run.fjac = analytic.empty() ? std::vector<double>(4, 0.0) : analytic;
  std::vector<double> base(2);
  double fdReal[3] = {};
  int fdInt[2] = {};
  const bool compare = !analytic.empty();
  KavNLNumericJacobian(&run.iflag, 2, run.x.data(), run.fvec.data(), run.fjac.data(), 2, nullptr,
                       base.data(), fdReal, fdInt, central, compare, names, compare);
  while (run.iflag == 1 && run.evaluations < 100) {
    ++run.evaluations;
    const bool fail =
        failFrom >= 0 && run.evaluations >= failFrom && run.evaluations < failFrom + failCount;
    if (fail) {
      run.fvec = {NAN, NAN};
      run.iflag = 2;
    } else {
      f(run.fvec.data());
    }
    KavNLNumericJacobian(&run.iflag, 2, run.x.data(), run.fvec.data(), run.fjac.data(), 2, nullptr,
                         base.data(), fdReal, fdInt, central, compare, names, compare);
  }
  return run;
}

// Guards the finite-difference Jacobian: one evaluation per column (two with central
// differences), the base residuals and the unknowns restored at the end.
TEST(NumericJacobian, ForwardAndCentralDifferences) {
  for (bool central : {false, true}) {
    SCOPED_TRACE(central ? "central" : "forward");
    const DifferenceRun run = Differences(central);
    EXPECT_EQ(run.iflag, 0);
    EXPECT_EQ(run.evaluations, central ? 4 : 2);
    const double expected[] = {2.0, 3.0, 1.0, -1.0};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(run.fjac[k], expected[k], 1e-6);
    EXPECT_EQ(run.fvec, (std::vector<double>{4.0, 1.0}));
    EXPECT_EQ(run.x, (std::vector<double>{1.0, 2.0}));
  }
}

// Guards the difference step with nominal values: max(nominal, |x|) times sqrt(eps).
TEST(NumericJacobian, StepFollowsTheNominalValues) {
  double x[] = {1.0, 2.0}, fvec[] = {0.0, 0.0}, fjac[4] = {}, base[2], fdReal[3] = {};
  int fdInt[2] = {}, iflag = 0;
  const double nominal[] = {10.0, 0.5};
  auto call = [&] {
    KavNLNumericJacobian(&iflag, 2, x, fvec, fjac, 2, nominal, base, fdReal, fdInt, false, false,
                         nullptr, false);
  };
  call();
  ASSERT_EQ(iflag, 1);
  EXPECT_EQ(x[0], 1.0 + 10.0 * 0x1p-26);
  EXPECT_EQ(x[1], 2.0);
  call();
  ASSERT_EQ(iflag, 1);
  EXPECT_EQ(x[0], 1.0);
  EXPECT_EQ(x[1], 2.0 + 2.0 * 0x1p-26);
}

// Guards the failure path: a failed forward point is taken backwards; a column failing on
// both sides ends with iflag 2 and the base residuals restored.
TEST(NumericJacobian, FailedPoints) {
  const DifferenceRun oneSide = Differences(false, 1, 1);
  EXPECT_EQ(oneSide.iflag, 0);
  EXPECT_EQ(oneSide.evaluations, 3);
  EXPECT_NEAR(oneSide.fjac[0], 2.0, 1e-6);
  EXPECT_NEAR(oneSide.fjac[1], 3.0, 1e-6);

  const DifferenceRun bothSides = Differences(false, 1, 2);
  EXPECT_EQ(bothSides.iflag, 2);
  EXPECT_EQ(bothSides.fvec, (std::vector<double>{4.0, 1.0}));
  EXPECT_EQ(bothSides.x, (std::vector<double>{1.0, 2.0}));
}

// Guards the comparison with an analytic Jacobian: one line per element that differs by more
// than 0.001 of its column's absolute sum.
TEST(NumericJacobian, ReportsAnalyticElementsThatDisagree) {
  LogCapture log;
  const char* names[] = {"a", "b"};
  const std::vector<double> analytic = {2.0, 3.0, 5.0, -1.0};  // element (1, 2) wrong
  Differences(false, -1, 0, analytic, names);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Jacobian element(2 b,1)= is 5 [analytic] or 1 [sum=6]");
}

}  // namespace
