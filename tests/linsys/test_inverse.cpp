// The inverse of a Real matrix through the linear-system solver: rows in row-major order, the
// work storage returned before the result comes back, ill-conditioned but regular matrices
// inverted, singular ones failing.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "arrays/array_test.h"
#include "solvers/array_inverse.h"

using namespace arraytest;

namespace {

class Inverse : public ArrayTest {};

// Runs f, which must end the model call through the assert named; the solver's own reports of
// the singular system come first.
bool FailsWith(const std::function<void()>& f, const std::string& condition,
               const std::string& message) {
  Texts().clear();
  try {
    f();
  } catch (const ModelError&) {
    const auto& t = Texts();
    const auto at = std::find(t.begin(), t.end(), condition);
    return at != t.end() && t.end() - at >= 3 && at[2] == message;
  }
  return false;
}

// A 10 x 10 matrix Q diag(s) Z with singular values s from 1 down to 10^-8.5 (condition
// number 3.2e8, regular), Q and Z products of three reflections I - 2 v v'/v'v each, whose
// mixing no equilibration undoes.
RealArray IllConditioned() {
  constexpr int n = 10;
  RealArray a = RealMatrixAlloc(n, n);
  double* m = a.data;
  for (int i = 0; i < n * n; ++i) m[i] = 0;
  for (int i = 0; i < n; ++i) m[i * n + i] = std::pow(10.0, -8.5 * i / (n - 1));
  for (int r = 0; r < 3; ++r) {
    double v[n], w[n], vv = 0, ww = 0;
    for (int i = 0; i < n; ++i) {
      v[i] = std::sin(1.0 + i * (r + 2) * 0.7) + 0.1 * i;
      w[i] = std::cos(0.3 + i * (r + 3) * 1.3) - 0.05 * i;
      vv += v[i] * v[i];
      ww += w[i] * w[i];
    }
    for (int j = 0; j < n; ++j) {  // from the left
      double d = 0;
      for (int i = 0; i < n; ++i) d += v[i] * m[i * n + j];
      for (int i = 0; i < n; ++i) m[i * n + j] -= 2 * v[i] * d / vv;
    }
    for (int i = 0; i < n; ++i) {  // from the right
      double d = 0;
      for (int j = 0; j < n; ++j) d += m[i * n + j] * w[j];
      for (int j = 0; j < n; ++j) m[i * n + j] -= 2 * d * w[j] / ww;
    }
  }
  return a;
}

// The largest element of |A·B - I|.
double DistanceFromIdentity(RealArray a, RealArray b) {
  const RealArray p = RealMatrixMultiplyNew(a, b);
  const int n = a.dims[0];
  double d = 0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) d = std::max(d, std::fabs(p.data[i * n + j] - (i == j)));
  return d;
}

// Guards the rows of the result (row-major inverse) and the work storage under the mark:
// only the result remains taken.
TEST_F(Inverse, RowsAndStorage) {
  RealArray inv = RealInverse(Real({2, 2}, {4, 7, 2, 6}));
  const Reals expected{0.6, -0.7, -0.2, 0.4};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(inv.data[i], expected[i], 1e-15) << i;

  RealArray a = Real({3, 3}, {2, 0, 1, 1e-8, 3, 0, 0, 1, 1e6});
  const Mark before = RuntimeContextGet()->currentMark;
  RealArray b = RealInverse(a);
  const Mark after = RuntimeContextGet()->currentMark;
  EXPECT_EQ(after.place[RealBuf] - before.place[RealBuf], static_cast<long>(9 * sizeof(double)));
  EXPECT_EQ(after.place[IntegerBuf], before.place[IntegerBuf]);
  EXPECT_LE(DistanceFromIdentity(a, b), 1e-12);
  EXPECT_EQ(Sizes(RealInverse(RealMatrixAlloc(0, 0))), (Ints{0, 0}));
}

// Guards the method: an ill-conditioned but regular matrix is inverted (an LU with a
// condition test refused it), a singular 1x1 matrix gives 0, singular larger ones fail, as
// does one that is not a number.
TEST_F(Inverse, ConditionAndSingularity) {
  const RealArray a = IllConditioned();
  EXPECT_LE(DistanceFromIdentity(a, RealInverse(a)), 5e-8);
  EXPECT_EQ(Values(RealInverse(Real({1, 1}, {0}))), (Reals{0}));
  EXPECT_EQ(Values(RealInverse(Real({1, 1}, {4}))), (Reals{0.25}));
  const RealArray singular[] = {
      Real({2, 2}, {1, 1, 1, 1}),
      Real({3, 3}, {1, 2, 3, 4, 5, 6, 5, 7, 9}),
      Real({2, 2}, {1, 0, 0, std::nan("")}),
  };
  for (const RealArray& m : singular)
    EXPECT_TRUE(FailsWith([&] { RealInverse(m); }, "IError==0", "Inverse failed"))
        << m.data[0] << " " << m.data[3];
}

// Guards the shape tests.
TEST_F(Inverse, Shapes) {
  EXPECT_EQ(FailureOf([] { RealInverse(RealMatrixAlloc(2, 3)); }),
            (Failure{"A.dims[0]==A.dims[1]", "Can only invert square matrices"}));
  EXPECT_EQ(FailureOf([] { RealInverse(RealVectorAlloc(4)); }),
            (Failure{"A.ndims==2", "Can only invert matrices"}));
}

}  // namespace
