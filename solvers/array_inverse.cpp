// Inverse of a Real matrix through the linear-system solver, one right-hand side per row.
// The solver reads A's row-major elements as the column-major transpose A'; the solution of
// A'·x = e_i is row i of the inverse of A, written in place over the unit vector, so the rows
// of the result are the rows of the inverse. The first solve factorises A (QR with
// equilibration, flags 3) and every further one reuses the factors.
#include "solvers/array_inverse.h"

#include "solvers/linsys.h"
#include "source/array_family.h"

namespace {

// The solver's flags: QR path with equilibration, as the model code passes them.
constexpr int inverseFlags = LinsysQrOnly | LinsysEquilibrate;
// System number 0 in the solver's messages; no singular-system report while the minimum-norm
// solutions are accepted.
constexpr int inverseSystem = 0;
constexpr int quiet = 0;
constexpr double noTime = 0.0;

}  // namespace

RealArray RealInverse(RealArray A) {
  RuntimeAssert(A.ndims == 2, "A.ndims==2", "Can only invert matrices");
  RuntimeAssert(A.dims[0] == A.dims[1], "A.dims[0]==A.dims[1]", "Can only invert square matrices");
  const int n = A.dims[0];
  RealArray res = RealArrayLike(A);  // taken before the work storage, so that it survives
  Mark saved;
  MarkGet(&saved);
  double* work = RealbufferAlloc(arrayops::CheckedSum(n * n, 6 * n + 4));
  int* iwork = IntegerbufferAlloc(2 * n + 1);
  int state = 0, failed = 0;
  for (int i = 0; i < n; ++i) {
    double* row = res.data + static_cast<long>(i) * n;
    for (int j = 0; j < n; ++j) row[j] = i == j ? 1.0 : 0.0;
    linsysSolveUnnamed(&inverseSystem, &inverseFlags, A.data, &n, &n, row, &noTime, &quiet, &quiet,
                       work, iwork, &state, &failed);
    if (failed != 0) {
      // A singular 1x1 matrix has the inverse 0, the minimum-norm solution.
      RuntimeAssert(n == 1, "IError==0", "Inverse failed");
      res.data[0] = 0.0;
      failed = 0;
    }
  }
  MarkSet(&saved);
  return res;
}
