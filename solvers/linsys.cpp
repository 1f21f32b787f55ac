#include "solvers/linsys.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "source/clocale.h"
#include "source/lapack.h"
#include "source/messages.h"
#include "source/simlog.h"

namespace {

// Message texts.
const char* const rhsNotFiniteText = "Rhs component %d of system %d is %e";
const char* const namedSolutionNotFiniteText = "In system %d %.140s%s = %e";
const char* const solutionNotFiniteText = "Solution component %d of system %d is %e";
const char* const residualText = "Residual component %d of system %d is %e";
const char* const leadingDimensionText =
    "Linear system %d: leading dimension %d is smaller than the order %d";
const char* const singularAcceptedText = "... System of equations is singular at Time = ";
const char* const singularFailedText = "LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = ";
const char* const systemNumberText = "...    Linear system of equations number = ";
const char* const namedUnknownsText = "... Variables which cannot be uniquely computed:";
const char* const numberedUnknownsText =
    "...    Variables X(i) which cannot be uniquely computed:";
const char* const numberedUnknownText = "...     ";
const char* const continuesText = "... Simulation continues with minimum norm solution.";
const char* const notAcceptedText = "... NOT ACCEPTING SINCE TOO LARGE RESDIUAL";

// A column whose estimated smallest singular value falls below this fraction of the largest
// adds nothing to the numerical range: the rank estimate stops examining columns there.
constexpr double rankEpsilon = DBL_EPSILON;  // 2^-52
// Names are cut to this many characters in messages (then "..." follows).
constexpr int nameLimit = 140;
// The accepted-singular report is written only from this diagnostic level on.
constexpr int singularReportLevel = 80;
// Jobs of the incremental condition estimate.
constexpr int largestSingularValue = 1;
constexpr int smallestSingularValue = 2;
// Marks of the permutation cycles.
constexpr double notMoved = 1.0;
constexpr double moved = 0.0;

const int one = 1;
const double plusOne = 1.0;
const double minusOne = -1.0;

bool Finite(double v) { return v > -DBL_MAX && v < DBL_MAX; }
int Length(const char* text) { return static_cast<int>(std::strlen(text)); }
// What follows a name cut to nameLimit characters in a message.
const char* CutMark(const char* name) {
  return std::strlen(name) > static_cast<size_t>(nameLimit) ? "..." : "";
}

// The arguments of one call, and where its pieces live in the work arrays.
struct LinearSystem {
  int n;
  const double* A;  // the matrix, leading dimension lda (never modified)
  int lda;
  const double* x0;
  int sysno;
  const char* const* names;
  bool keepResult;  // opts[2]: a failed check does not fail the solve
  int flags;
  double tol;

  double* factors;     // n*n, leading dimension n: the copy of A, then its factors
  double* tau;         // n: QR reflection scalars
  double* tauZ;        // up to n: scalars of the trapezoidal reduction, after tau
  double* scratch;     // 4n from tau: condition estimate (LU path)
  double* qrWork;      // 3n after tau: QR factorisation
  double* xmin;        // n: condition vectors of the rank estimate (during the QR only)
  double* xmax;        // n
  double* savedB;      // n: the right-hand side of a rank-deficient solve
  double* marks;       // n: visited marks, Householder work, residual
  double* rowScale;    // n: R
  double* colScale;    // n: C
  int* pivots;         // n: LU pivots or QR column permutation (1-based)
  int* rank;           // the rank of the QR factors
  int* markers;        // n

  LinearSystem(const int* flagsIn, const double* a, const int* ldaIn, const int* nIn,
               const double* x0In, double tolIn, int* iwork, double* work, int* markersIn,
               const int* sysnoIn, const char* const* namesIn, const int* opts)
      : n(*nIn), A(a), lda(*ldaIn), x0(x0In), sysno(sysnoIn != nullptr ? *sysnoIn : 0),
        names(namesIn), keepResult(opts != nullptr && opts[2] != 0),
        flags(flagsIn != nullptr ? *flagsIn : 0), tol(tolIn) {
    const long nn = static_cast<long>(n) * n;
    factors = work;
    tau = work + nn;
    tauZ = tau + n;
    scratch = tau;
    qrWork = tau + n;
    xmin = tau + n;
    xmax = tau + 2 * n;
    savedB = tau + 2 * n;
    marks = tau + 3 * n;
    rowScale = tau + 4 * n;
    colScale = tau + 5 * n;
    pivots = iwork;
    rank = iwork + n;
    markers = markersIn;
  }
};

// --- LAPACK and BLAS, each call with what its arrays hold. INFO < 0 would be a fault of this
// file (xerbla_ has reported it); INFO > 0 is the numerical outcome named per wrapper. ---

// y := x (n elements).
void Copy(int n, const double* x, double* y) { dcopy_(&n, x, &one, y, &one); }

// y := y - A·x, A the caller's n x n matrix.
void SubtractProduct(const LinearSystem& s, const double* x, double* y) {
  dgemv_("N", &s.n, &s.n, &minusOne, s.A, &s.lda, x, &one, &plusOne, y, &one, 1);
}

// The working copy of A.
void CopyMatrix(const LinearSystem& s) {
  for (int j = 0; j < s.n; ++j) {
    std::memcpy(s.factors + static_cast<long>(j) * s.n, s.A + static_cast<long>(j) * s.lda,
                sizeof(double) * s.n);
  }
}

// Scale factors of A into R and C. Returns INFO: 0, or i > 0 for a zero row (i <= n) or a
// zero column (i - n).
int ScaleFactors(const LinearSystem& s, double* rowcnd, double* colcnd, double* amax) {
  int info = 0;
  dgeequ_(&s.n, &s.n, s.A, &s.lda, s.rowScale, s.colScale, rowcnd, colcnd, amax, &info);
  return info;
}

// Scales the working copy where worth it; returns the state bits of the scaling applied.
int ApplyScaling(const LinearSystem& s, double rowcnd, double colcnd, double amax) {
  char equed = 'N';
  dlaqge_(&s.n, &s.n, s.factors, &s.n, s.rowScale, s.colScale, &rowcnd, &colcnd, &amax, &equed,
          1);
  switch (equed) {
    case 'B': return LinsysRowsScaled | LinsysColumnsScaled;
    case 'R': return LinsysRowsScaled;
    case 'C': return LinsysColumnsScaled;
    default: return 0;
  }
}

// LU factors of the working copy in place; true when they exist and the reciprocal condition
// number (1-norm estimate) exceeds tol. The markers serve as the estimate's integer scratch.
bool LuFactorise(const LinearSystem& s) {
  int info = 0;
  dgetrf_(&s.n, &s.n, s.factors, &s.n, s.pivots, &info);
  if (info != 0) return false;  // a zero pivot: exactly singular
  // The norm is taken of the stored factors, as the estimate has always been made.
  const double anorm = dlange_("1", &s.n, &s.n, s.factors, &s.n, s.scratch, 1);
  if (!Finite(anorm)) return false;
  double rcond = 0.0;
  dgecon_("1", &s.n, s.factors, &s.n, &anorm, &rcond, s.scratch, s.markers, &info, 1);
  return info == 0 && rcond > s.tol;
}

// x := A^-1·x with the LU factors.
void LuSolve(const LinearSystem& s, double* x) {
  int info = 0;
  dgetrs_("N", &s.n, &one, s.factors, &s.n, s.pivots, x, &s.n, &info, 1);
}

// The rank of the QR factors: columns are taken in while the smallest singular value of the
// leading block stays above tol times the largest; the count of columns whose block is not
// numerically singular (above 2^-52) goes to *examined.
void EstimateRank(const LinearSystem& s, int* rankOut, int* examined) {
  const double r11 = std::fabs(s.factors[0]);
  if (r11 == 0.0) {  // the pivoting put the largest column first: A is zero
    *rankOut = 0;
    *examined = 0;
    return;
  }
  int rank = 1;
  s.xmin[0] = 1.0;
  s.xmax[0] = 1.0;
  double smin = r11, smax = r11;
  int k = 1;
  for (; k < s.n; ++k) {
    const double* column = s.factors + static_cast<long>(k) * s.n;
    const double gamma = column[k];
    double sminpr = 0.0, smaxpr = 0.0, s1 = 0.0, c1 = 0.0, s2 = 0.0, c2 = 0.0;
    dlaic1_(&smallestSingularValue, &k, s.xmin, &smin, column, &gamma, &sminpr, &s1, &c1);
    dlaic1_(&largestSingularValue, &k, s.xmax, &smax, column, &gamma, &smaxpr, &s2, &c2);
    if (sminpr < smaxpr * rankEpsilon) break;
    if (sminpr >= smaxpr * s.tol && rank == k) ++rank;
    for (int i = 0; i < k; ++i) {
      s.xmin[i] *= s1;
      s.xmax[i] *= s2;
    }
    s.xmin[k] = c1;
    s.xmax[k] = c2;
    smin = sminpr;
    smax = smaxpr;
  }
  *rankOut = rank;
  *examined = k;
}

// QR factors with column pivoting of the working copy; a rank-deficient R is reduced to
// [T11 0]·Z. pendingRank >= 0 replaces the estimate.
void QrFactorise(const LinearSystem& s, int pendingRank, int* examined) {
  std::memset(s.pivots, 0, sizeof(int) * s.n);  // every column free
  int info = 0;
  dgeqpf_(&s.n, &s.n, s.factors, &s.n, s.pivots, s.tau, s.qrWork, &info);
  int rank = pendingRank;
  if (pendingRank >= 0) {
    *examined = pendingRank;
  } else {
    EstimateRank(s, &rank, examined);
  }
  if (rank > 0 && rank < s.n) dtzrqf_(&rank, &s.n, s.factors, &s.n, s.tauZ, &info);
  *s.rank = rank;
}

// x := P·Z'·[T11^-1 0; 0 0]·Q'·x with the QR factors; the unknowns beyond the rank are set
// to 0 and marked, and the markers follow the permutation.
void QrSolve(const LinearSystem& s, double* x) {
  const int n = s.n, rank = *s.rank;
  int info = 0;
  dorm2r_("L", "T", &n, &one, &n, s.factors, &n, s.tau, x, &n, s.marks, &info, 1, 1);
  for (int i = rank; i < n; ++i) {
    s.markers[i] = 1;
    x[i] = 0.0;
  }
  if (rank == 0) return;
  dtrsm_("L", "U", "N", "N", &rank, &one, &plusOne, s.factors, &n, x, &n, 1, 1, 1, 1);
  if (rank < n) {
    const int m = n - rank + 1;
    for (int i = 0; i < rank; ++i) {
      dlatzm_("L", &m, &one, s.factors + i + static_cast<long>(rank) * n, &n, s.tauZ + i,
              x + i, x + rank, &n, s.marks, 1);
    }
  }
  // Undo the column permutation in place, cycle by cycle.
  int* p = s.pivots;
  for (int i = 0; i < n; ++i) s.marks[i] = notMoved;
  for (int i = 0; i < n; ++i) {
    if (s.marks[i] != notMoved || p[i] == i + 1) continue;
    int k = i;
    double t1 = x[k], t2 = x[p[k] - 1];
    int m1 = s.markers[k], m2 = s.markers[p[k] - 1];
    do {
      x[p[k] - 1] = t1;
      s.markers[p[k] - 1] = m1;
      s.marks[k] = moved;
      t1 = t2;
      m1 = m2;
      k = p[k] - 1;
      t2 = x[p[k] - 1];
      m2 = s.markers[p[k] - 1];
    } while (p[k] - 1 != i);
    x[i] = t1;
    s.markers[i] = m1;
    s.marks[k] = moved;
  }
}

// --- The steps of a call. ---

void ReportComponent(const char* format, int component, int sysno, double value) {
  char text[200];
  CLocaleSprintf(text, format, component, sysno, value);
  RuntimeMessage(text);
}

// Factorises A into the work arrays and sets the state word.
void Factorise(const LinearSystem& s, int* state, int pendingRank, int* examined) {
  CopyMatrix(s);
  int scaling = 0;
  bool scaleFailed = false;
  double rowcnd = 0.0, colcnd = 0.0, amax = 0.0;
  if (s.flags & LinsysEquilibrate) {
    scaleFailed = ScaleFactors(s, &rowcnd, &colcnd, &amax) != 0;
    if (!scaleFailed) scaling = ApplyScaling(s, rowcnd, colcnd, amax);
  }
  // A zero row or column makes A singular: the LU attempt is skipped for the QR path.
  if (!(s.flags & LinsysQrOnly) && !scaleFailed) {
    if (LuFactorise(s)) {
      *state = scaling | LinsysLuFactors;
      *examined = s.n;
      return;
    }
    CopyMatrix(s);
    if (scaling != 0) ApplyScaling(s, rowcnd, colcnd, amax);
  }
  QrFactorise(s, pendingRank, examined);
  *state = scaling | LinsysQrFactors;
}

// True when the state word holds factors that can be used for a solve.
bool HasUsableFactors(const LinearSystem& s, int state) {
  const int kind = state & LinsysFactorMask;
  if (kind != LinsysLuFactors && kind != LinsysQrFactors) return false;
  if (kind == LinsysQrFactors && (*s.rank < 0 || *s.rank > s.n)) return false;
  for (int i = 0; i < s.n; ++i) {
    if (s.pivots[i] < 1 || s.pivots[i] > s.n) return false;
  }
  return true;
}

// Solves with the stored factors; returns the outcome before the checks.
int SolveWithFactors(const LinearSystem& s, int state, bool deficient, double* x) {
  std::memset(s.markers, 0, sizeof(int) * s.n);
  if (deficient) {
    Copy(s.n, x, s.savedB);
    if (s.x0 != nullptr) SubtractProduct(s, s.x0, x);
  }
  if (state & LinsysRowsScaled) {
    for (int i = 0; i < s.n; ++i) x[i] *= s.rowScale[i];
  }
  int result = LinsysRegular;
  if ((state & LinsysFactorMask) == LinsysLuFactors) {
    LuSolve(s, x);
  } else {
    QrSolve(s, x);
    if (deficient) result = LinsysSingularAccepted;
  }
  if (state & LinsysColumnsScaled) {
    for (int i = 0; i < s.n; ++i) x[i] *= s.colScale[i];
  }
  return result;
}

// A regular solution must be finite.
void CheckFinite(const LinearSystem& s, const double* x, int* result) {
  for (int i = 0; i < s.n; ++i) {
    if (Finite(x[i])) continue;
    if (s.names != nullptr) {
      const char* name = s.names[i] != nullptr ? s.names[i] : "";
      char text[240];
      CLocaleSprintf(text, namedSolutionNotFiniteText, s.sysno, name, CutMark(name), x[i]);
      RuntimeMessage(text);
    } else {
      ReportComponent(solutionNotFiniteText, i + 1, s.sysno, x[i]);
    }
    if (!s.keepResult) *result = LinsysFailed;
  }
}

// The magnitude that the residual of row j is formed from: |b_j| + sum_k |A_jk| (|x0_k| + m),
// m the largest component of the correction about x0.
double RowMagnitude(const LinearSystem& s, int j, double m) {
  double sum = std::fabs(s.savedB[j]);
  for (int k = 0; k < s.n; ++k) {
    const double xk = s.x0 != nullptr ? std::fabs(s.x0[k]) + m : m;
    sum += std::fabs(s.A[j + static_cast<long>(k) * s.lda]) * xk;
  }
  return sum;
}

// A minimum-norm solution must leave a small residual, relative to the magnitudes of its row
// (the model's rows are in Pa and J/kg: rounding alone leaves residuals far above any
// absolute bound in such units). *largest is the largest component of the solution at the
// rank the tolerance gives, taken on the first pass: a retry with more columns, whose solution
// of a numerically singular system may be huge, does not enlarge the bound. Returns true when
// a solve with the larger rank `examined` is due instead.
bool CheckResidual(const LinearSystem& s, int examined, double* x, double* largest, int* result) {
  if (*largest < 0.0) {
    *largest = 0.0;
    for (int k = 0; k < s.n; ++k) *largest = std::max(*largest, std::fabs(x[k]));
  }
  double* d = s.marks;
  Copy(s.n, s.savedB, d);
  if (s.x0 != nullptr) SubtractProduct(s, s.x0, d);
  SubtractProduct(s, x, d);
  for (int j = 0; j < s.n; ++j) {
    // A NaN residual is not small either.
    if (std::fabs(d[j]) <= s.tol * RowMagnitude(s, j, *largest)) continue;
    if (*s.rank < examined) return true;
    ReportComponent(residualText, j + 1, s.sysno, d[j]);
    if (!s.keepResult) *result = LinsysFailed;
  }
  if (s.x0 != nullptr) {
    for (int i = 0; i < s.n; ++i) x[i] += s.x0[i];
  }
  return false;
}

bool ReportAccepted(const int* eventFlag, const int* diagLevel) {
  return eventFlag != nullptr && *eventFlag == 1 && diagLevel != nullptr &&
         *diagLevel >= singularReportLevel;
}

}  // namespace

void linsysFactorSolve(const int* flags, const double* A, const int* lda, const int* n,
                       double* x, const double* x0, double tol, int* iwork, double* work,
                       int* markers, int* state, int* result, const int* sysno,
                       const char* const* names, const int* opts) {
  *result = LinsysRegular;
  if (*n <= 0) return;  // nothing to solve (and no LAPACK routine takes an order <= 0)
  const LinearSystem s(flags, A, lda, n, x0, tol, iwork, work, markers, sysno, names, opts);
  if (s.lda < s.n) {
    char text[160];
    CLocaleSprintf(text, leadingDimensionText, s.sysno, s.lda, s.n);
    RuntimeMessage(text);
    *result = LinsysFailed;
    return;
  }
  for (int i = 0; i < s.n; ++i) {
    if (!Finite(x[i])) ReportComponent(rhsNotFiniteText, i + 1, s.sysno, x[i]);
  }
  int pendingRank = -1;
  double largest = -1.0;  // the largest component of the first minimum-norm solution
  for (;;) {
    int examined = -1;  // unknown when the stored factors are reused
    if (!HasUsableFactors(s, *state)) Factorise(s, state, pendingRank, &examined);
    const bool qr = (*state & LinsysFactorMask) == LinsysQrFactors;
    const bool deficient = qr && *s.rank < s.n;
    if (examined < 0) examined = qr ? *s.rank : s.n;
    *result = SolveWithFactors(s, *state, deficient, x);
    if (!deficient) {
      CheckFinite(s, x, result);
      return;
    }
    if (!CheckResidual(s, examined, x, &largest, result)) return;
    // Start again from the saved right-hand side with the larger rank.
    Copy(s.n, s.savedB, x);
    *state = LinsysNoFactors;
    pendingRank = examined;
  }
}

void linsysSolve(const int* sysno, const int* flags, const double* A, const int* lda,
                 const int* n, double* x, const double* x0, const double* time,
                 const int* eventFlag, const int* diagLevel, double* work, int* iwork,
                 int* state, const char* const* names, int* failed, const int* opts) {
  *failed = 0;
  if (*n <= 0) return;
  const double tol = opts != nullptr && opts[0] != 0 ? LinsysLooseTolerance : LinsysTolerance;
  int result = LinsysRegular;
  int* markers = iwork + *n + 1;
  linsysFactorSolve(flags, A, lda, n, x, x0, tol, iwork, work, markers, state, &result, sysno,
                    names, opts);
  if (result == LinsysRegular) return;
  if (result == LinsysSingularAccepted && !ReportAccepted(eventFlag, diagLevel)) return;
  const double t = time != nullptr ? *time : 0.0;
  const int number = sysno != nullptr ? *sysno : 0;
  if (result == LinsysSingularAccepted) {
    LogLineReal(MessageWarning, singularAcceptedText, &t, Length(singularAcceptedText));
  } else {
    LogLineReal(MessageWarning, singularFailedText, &t, Length(singularFailedText));
  }
  LogLineInt(MessageWarning, systemNumberText, &number, Length(systemNumberText));
  if (names != nullptr) {
    LogLine(MessageWarning, namedUnknownsText, Length(namedUnknownsText));
    for (int i = 0; i < *n; ++i) {
      if (markers[i] != 1) continue;
      const char* name = names[i] != nullptr ? names[i] : "";
      char text[LogLineRealLimit + 1];
      CLocaleSprintf(text, "%.140s%s = ", name, CutMark(name));
      LogLineReal(MessageWarning, text, &x[i], Length(text));
    }
  } else {
    LogLineInfo(numberedUnknownsText, Length(numberedUnknownsText));
    for (int i = 0; i < *n; ++i) {
      if (markers[i] != 1) continue;
      const int unknown = i + 1;
      LogLineIntInfo(numberedUnknownText, &unknown, Length(numberedUnknownText));
    }
  }
  if (result == LinsysSingularAccepted) {
    LogLine(MessageWarning, continuesText, Length(continuesText));
    return;
  }
  LogLine(MessageWarning, notAcceptedText, Length(notAcceptedText));
  *failed = 1;
}

void linsysSolveUnnamed(const int* sysno, const int* flags, const double* A, const int* lda,
                        const int* n, double* x, const double* time, const int* eventFlag,
                        const int* diagLevel, double* work, int* iwork, int* state,
                        int* failed) {
  linsysSolve(sysno, flags, A, lda, n, x, nullptr, time, eventFlag, diagLevel, work, iwork,
              state, nullptr, failed, nullptr);
}
