// Inverse of a Real matrix. LAPACK reads the row-major elements of A as the column-major
// transpose M = A'; solving M·x = e_i gives row i of the inverse of A, so with the right-hand
// sides stored as the columns of a column-major n x n block that block is the inverse in
// row-major order. The matrix is equilibrated, factorised once (LU) and its condition checked
// with the tolerance of the linear-system solver; all n right-hand sides are then solved with
// the same factors.
#include <cmath>

#include "source/array_family.h"
#include "source/lapack.h"

namespace {

// A matrix whose reciprocal condition number is at or below this counts as singular
// (1e7 times the machine precision 2^-52, as the linear-system solver decides).
constexpr double singularTolerance = 2.220446049250313e-9;

// Fills res with the inverse of A (order n > 0); false when A is singular or the inverse is
// not finite. All work storage is taken at the current mark.
bool InvertInto(const RealArray& A, RealArray res, int n) {
  const int nn = n * n;
  double* m = RealbufferAlloc(arrayops::CheckedSum(nn, 6 * n));
  double* rowScale = m + nn;
  double* colScale = rowScale + n;
  double* work = colScale + n;  // 4n for the condition estimate
  int* pivots = IntegerbufferAlloc(2 * n);
  int* conditionWork = pivots + n;
  for (int i = 0; i < nn; ++i) m[i] = A.data[i];

  int info = 0;
  double rowcnd = 0, colcnd = 0, amax = 0;
  dgeequ_(&n, &n, m, &n, rowScale, colScale, &rowcnd, &colcnd, &amax, &info);
  if (info != 0) return false;  // a zero row or column
  char equed = 'N';
  dlaqge_(&n, &n, m, &n, rowScale, colScale, &rowcnd, &colcnd, &amax, &equed, 1);
  const bool rowsScaled = equed == 'R' || equed == 'B';
  const bool colsScaled = equed == 'C' || equed == 'B';

  const double anorm = dlange_("1", &n, &n, m, &n, work, 1);
  dgetrf_(&n, &n, m, &n, pivots, &info);
  if (info != 0) return false;  // an exactly zero pivot
  double rcond = 0;
  dgecon_("1", &n, m, &n, &anorm, &rcond, work, conditionWork, &info, 1);
  if (!(rcond > singularTolerance)) return false;  // NaN as well

  // Right-hand sides: the unit vectors, with the row scaling of the equilibrated system.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) res.data[i * n + j] = i == j ? (rowsScaled ? rowScale[i] : 1) : 0;
  dgetrs_("N", &n, &n, m, &n, pivots, res.data, &n, &info, 1);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double& x = res.data[i * n + j];
      if (colsScaled) x *= colScale[j];
      if (!std::isfinite(x)) return false;
    }
  return true;
}

}  // namespace

RealArray RealInverse(RealArray A) {
  RuntimeAssert(A.ndims == 2, "A.ndims==2", "Can only invert matrices");
  RuntimeAssert(A.dims[0] == A.dims[1], "A.dims[0]==A.dims[1]", "Can only invert square matrices");
  const int n = A.dims[0];
  RealArray res = RealArrayLike(A);  // taken before the work storage, so that it survives
  if (n == 0) return res;
  Mark saved;
  MarkGet(&saved);
  const bool inverted = InvertInto(A, res, n);
  if (!inverted) {
    // A singular 1x1 matrix has the inverse 0, the minimum-norm solution.
    RuntimeAssert(n == 1, "IError==0", "Inverse failed");
    res.data[0] = 0.0;
  }
  MarkSet(&saved);
  return res;
}
