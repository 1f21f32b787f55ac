// Inside KavNL: the iteration state record, the iteration, the numerical kernels and the
// reports. Vectors are 0-based; column permutations hold 1-based column numbers (position k
// of a factorisation is unknown ipvt[k] - 1); the triangular factor R is packed by rows
// (row 0 first, each row from its diagonal element to the last column).
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

constexpr double KavNLEpsilon = 0x1p-52;  // machine epsilon of every test of the solver

// ---------------------------------------------------------------------------------------
// Iteration state. It lives in the caller's arrays: the reals in work[0..19], the ints in
// istate[0..19]. Every call loads it and saves it again before it returns.

struct KavNLRealState {
  double actred;      // scaled actual reduction of the last step
  double delta;       // trust-region radius in scaled variables
  double fnorm;       // norm of the scaled residuals at the base point
  double fnorm1;      // the same at the last trial point
  double pnorm;       // norm of the scaled last step
  double prered;      // scaled predicted reduction
  double ratio;       // actred / prered
  double scratch[2];  // kept with the rest, no meaning between calls
  double unused9;
  double fdReal[3];  // finite differences: saved unknown, step, relative step
  double unused13;   // cleared at a fresh start
  double pertFrac;   // relative size and sign of the singular-Jacobian perturbation
  double pertStep;   // the perturbation applied to one unknown
  double pertNorm;   // fnorm where the Jacobian was singular
  double xNeg;       // n = 1: last unknown with a negative residual
  double xPos;       // n = 1: last unknown with a positive residual
  double unused19;
};

struct KavNLIntState {
  int nfev;  // residual evaluations of this solve
  int njev;  // Jacobians supplied by the caller in this solve
  int scratch2;
  int iter;  // 1 at the start, +1 per accepted step
  int scratch4;
  int scratch5;
  int scaling;  // KavNLScaling*: whether the row scaling belongs to the base point
  int qPending;  // 1 while fjac holds the Householder vectors of the last factorisation, Q unformed
                 // (R is in r then, and the slots above fjac's diagonal keep the dogleg's parts)
  int ncfail;     // consecutive steps with ratio < 0.1
  int ncsuc;      // consecutive steps with ratio >= 0.1
  int nslow1;     // consecutive steps with actred < 0.001
  int nslow2;     // consecutive fresh-Jacobian steps with actred < 0.1
  int fdFlag;     // finite-difference result code (KavNLNumericJacobian's iflag)
  int firstJ;     // 1 until the caller's first Jacobian has been used (mode 3)
  int jeval;      // 1 while the current step comes from a fresh Jacobian
  int sing;       // the triangular factor has a zero diagonal element
  int fdInt[2];   // finite differences: column and phase
  int pertIndex;  // 0 none; k > 0 unknown k perturbed; -1 finite differences forced
  int nBits;      // KavNLBit* (n = 1), or KavNLNoNewJacobian (n > 1)
};

static_assert(sizeof(KavNLRealState) == 20 * sizeof(double), "real state is work[0..19]");
static_assert(sizeof(KavNLIntState) == 20 * sizeof(int), "integer state is istate[0..19]");

struct KavNLState {
  KavNLRealState real;
  KavNLIntState integer;
};

// nBits for n = 1.
constexpr int KavNLBitNegative = 1;    // a negative residual was seen (xNeg valid)
constexpr int KavNLBitPositive = 2;    // a positive residual was seen (xPos valid)
constexpr int KavNLBitBisection = 4;   // the last step was a bisection step
constexpr int KavNLBitSlopeKnown = 8;  // the sign of the derivative is recorded
constexpr int KavNLBitSlopePositive = 0x10;
constexpr int KavNLBitAlternate = 0x40;  // bisection alternation in a tiny bracket
// nBits for n > 1: a restart code of -31..-40 forbids asking for a new Jacobian.
constexpr int KavNLNoNewJacobian = 1;

// The scaling word. Converged means that the residuals meet the tolerance at the final point
// in the row scaling of that point; a point reached by a step still has the scaling of an
// earlier Jacobian, which may differ from its own by any factor.
constexpr int KavNLScalingCurrent = 0;  // from the Jacobian at the base point
constexpr int KavNLScalingOlder = 1;    // from the Jacobian at an earlier point
// The solve ended when the tests at its final point held again in that point's own scaling:
// fjac still holds the row-scaled Jacobian there, unfactorised. Only a restart reads the
// factorisation, and it makes it first.
constexpr int KavNLScalingUnfactorised = -1;
// Any larger value: a Jacobian is being taken at a base point that met the tolerance in an
// older scaling, to test it again in its own; the value is the status of the step that met
// it (4, or 11..19 in a step-limited solve), which the iteration goes on with otherwise.

// Why a solve ended. Each reason has its info code (KavNLInfoOf); the internal code 5 is
// turned into 4 before the caller sees it.
enum class KavNLExit {
  ImproperInput,        // 0: bad mode, n, tolerance, nominal or internal argument
  WorkTooShort,         // -1: work array shorter than n(n+15)/2 + 20
  Converged,            // 1: scaled step and residual below the convergence tolerance
  Accepted,             // 1: a limit was hit, but step and residual meet the acceptance tol.
  StepLimitReached,     // 1: a step-limited solve has made its steps
  ExactRoot,            // 1: the sign-change search hit a residual of exactly 0
  TooManyEvaluations,   // 2: residual evaluations reached maxfev
  StepBoundTooSmall,    // 3: the trust region became too small for the tolerance
  SlowJacobians,        // 4: 10 Jacobians in a row without good progress
  JacobianFailed,       // 4: the finite-difference Jacobian could not be evaluated
  JacobianRefused,      // 4: a new Jacobian was needed after a restart code -31..-40
  SlowIterations,       // 5: 45 steps in a row without progress
  StartFailed,          // 5: the residuals failed at the start point and close to it
  Interrupted,          // 5: stopped from the interactive command loop
  SignSearchExhausted,  // 5: the scalar sign-change search found no bracket
};

constexpr int KavNLInfoOf(KavNLExit exit) {
  switch (exit) {
    case KavNLExit::ImproperInput: return 0;
    case KavNLExit::WorkTooShort: return -1;
    case KavNLExit::Converged:
    case KavNLExit::Accepted:
    case KavNLExit::StepLimitReached:
    case KavNLExit::ExactRoot: return 1;
    case KavNLExit::TooManyEvaluations: return 2;
    case KavNLExit::StepBoundTooSmall: return 3;
    case KavNLExit::SlowJacobians:
    case KavNLExit::JacobianFailed:
    case KavNLExit::JacobianRefused: return 4;
    case KavNLExit::SlowIterations:
    case KavNLExit::StartFailed:
    case KavNLExit::Interrupted:
    case KavNLExit::SignSearchExhausted: return 5;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// The iteration (Powell's hybrid method with a dogleg trust region, by reverse
// communication). The vectors are the sub-arrays of the caller's work array.

struct KavNLProblem {
  int mode;  // 1 analytic, 2 finite differences
  int n;
  double xtol;  // acceptance tolerance
  double ftol;  // convergence tolerance
  int maxfev;
  int ml, mu;                    // band widths of the Jacobian (n - 1: dense)
  double factor;                 // initial trust-region radius
  bool firstJacobianFromCaller;  // mode 3
  const double* nominal;         // may be null (1 for every unknown)
  const char* const* names;      // may be null
  int flags;
  int fullStep;
};

struct KavNLVectors {
  double* x;
  double* fvec;
  double* fjac;
  int ldfjac;
  double* diag;      // column scaling
  double* qtf;       // Q^T f
  double* wa1;       // step; diagonal of R after a factorisation
  double* wa2;       // trial point, column norms
  double* wa3;       // saved base point, predicted residual
  double* wa4;       // saved base residual, trial residual
  double* rowscale;  // row scaling of the residuals
  double* r;         // triangular factor, packed by rows
  int lr;
  int* ipvt;  // column permutation, or null (no pivoting)
};

void KavNLIterate(int* status, int* info, const KavNLProblem& problem, const KavNLVectors& v,
                  double* realState, int* intState);

// ---------------------------------------------------------------------------------------
// Kernels.

// Euclidean norm; DBL_MAX as soon as an element is not finite (n > 1).
double KavNLEnorm(int n, const double* x);

// Householder QR of the m x n matrix a (leading dimension lda), with column pivoting when
// pivot is set (ipvt receives the permutation). On exit the lower trapezoid of a holds the
// Householder vectors and its strict upper triangle R above the diagonal; rdiag the diagonal
// of R; acnorm the norms of the columns of a; wa is scratch (n). With pivoting and the
// diagnostics flag, small pivots are reported with names and the values x.
void KavNLQrFactor(int m, int n, double* a, int lda, bool pivot, int* ipvt, int lipvt,
                   double* rdiag, double* acnorm, double* wa, const char* const* names,
                   const double* x, int flags);

// Forms the orthogonal factor Q (m x m, in q) from the Householder vectors KavNLQrFactor
// left in q; wa is scratch (m).
void KavNLQrForm(int m, int n, double* q, int ldq, double* wa);

// Dogleg step of the trust region delta for R (packed, lr elements), scaling diag and
// qtb = Q^T f: x receives the step in the order of the unknowns (to be subtracted from the
// base point). With fullStep the Gauss-Newton direction is taken whatever its length.
// wa1, wa2 scratch (n).
void KavNLDogleg(int n, const double* r, int lr, const double* diag, const double* qtb,
                 double delta, double* x, double* wa1, double* wa2, const int* ipvt, bool fullStep);

// The parts of a dogleg step that the trust region does not change, for R, diag and qtb as
// they are: the Gauss-Newton direction (n, in the order of the factorisation), the scaled
// gradient direction (n, formed when a step first needs it) and the numbers below.
enum KavNLDoglegNumber {
  KavNLDoglegQnorm,          // scaled length of the Gauss-Newton direction
  KavNLDoglegGnorm,          // norm of the scaled gradient
  KavNLDoglegSgnorm,         // minimiser along the gradient
  KavNLDoglegBnorm,          // norm of qtb
  KavNLDoglegGradientHeld,   // 1 once the gradient and its norms are formed, else 0
  KavNLDoglegNumberCount
};
struct KavNLDoglegParts {
  double* gaussNewton;
  double* gradient;
  double* numbers;  // KavNLDoglegNumberCount
};

// KavNLDogleg with its parts in parts: formed there unless held says they are those of R,
// diag and qtb already; the step is the same to the bit either way. wa scratch (n).
void KavNLDoglegFromParts(int n, const double* r, const double* diag, const double* qtb,
                          double delta, double* x, const KavNLDoglegParts& parts, bool held,
                          double* wa, const int* ipvt, bool fullStep);

// Rank-one update of the m x n lower trapezoid s (packed by columns; R packed by rows):
// finds the rotations that bring s + u v^T back to lower trapezoidal form. u is read through
// ipvt when given. On exit v and w encode the rotations (for KavNLRotate); sing is set when
// a diagonal element of the updated factor is zero.
void KavNLQrUpdate(int m, int n, double* s, int ls, const double* u, double* v, double* w,
                   bool* sing, const int* ipvt);

// Applies the rotations encoded by KavNLQrUpdate in v and w to the m x n matrix a.
void KavNLRotate(int m, int n, double* a, int lda, const double* v, const double* w);

// Finite-difference Jacobian by reverse communication, one column at a time.
// iflag in: 0 start (fvec holds the base residuals), 1 the requested point was evaluated,
// 2 its evaluation failed. iflag out: 1 evaluate the residuals at x, 0 done (fvec holds the
// base residuals again), 2 the Jacobian cannot be computed. base keeps the base residuals
// (n); fdReal (3) and fdInt (2) keep the kernel's state between calls. central: central
// differences; diagnostics with analytic: compare with the analytic values in fjac.
void KavNLNumericJacobian(int* iflag, int n, double* x, double* fvec, double* fjac, int ldfjac,
                          const double* nominal, double* base, double* fdReal, int* fdInt,
                          bool central, bool diagnostics, const char* const* names, bool analytic);

// Offset of row i (0-based) of an n x n upper triangle packed by rows.
constexpr long KavNLRowStart(int n, int i) {
  return static_cast<long>(i) * n - static_cast<long>(i) * (i - 1) / 2;
}

// The rows of R p for R packed by rows: calls row(i, s) with s = sum over j >= i of
// R(i, j) p(j), added from 0.0 in the order of j. Four rows are summed side by side, each in
// its own order, with one p(j) for all four.
template <typename Vector, typename Row>
void KavNLUpperProduct(int n, const double* r, Vector p, Row row) {
  int i = 0;
  for (; i + 3 < n; i += 4) {
    const double* r0 = r + KavNLRowStart(n, i) - i;  // r0[j] = R(i, j)
    const double* r1 = r + KavNLRowStart(n, i + 1) - (i + 1);
    const double* r2 = r + KavNLRowStart(n, i + 2) - (i + 2);
    const double* r3 = r + KavNLRowStart(n, i + 3) - (i + 3);
    const double p0 = p(i), p1 = p(i + 1), p2 = p(i + 2);
    double s0 = 0.0 + r0[i] * p0;
    s0 += r0[i + 1] * p1;
    s0 += r0[i + 2] * p2;
    double s1 = 0.0 + r1[i + 1] * p1;
    s1 += r1[i + 2] * p2;
    double s2 = 0.0 + r2[i + 2] * p2;
    double s3 = 0.0;
    for (int j = i + 3; j < n; ++j) {
      const double pj = p(j);
      s0 += r0[j] * pj;
      s1 += r1[j] * pj;
      s2 += r2[j] * pj;
      s3 += r3[j] * pj;
    }
    row(i, s0);
    row(i + 1, s1);
    row(i + 2, s2);
    row(i + 3, s3);
  }
  for (; i < n; ++i) {
    const double* ri = r + KavNLRowStart(n, i) - i;
    double s = 0.0;
    for (int j = i; j < n; ++j) s += ri[j] * p(j);
    row(i, s);
  }
}

// The columns of Q^T w for Q n x n by columns (leading dimension ldq): calls column(j, s) with
// s = sum over i of Q(i, j) w(i), added from 0.0 in the order of i. Four columns are summed
// side by side, each in its own order, with one w(i) for all four.
template <typename Column>
void KavNLTransposedProduct(int n, const double* q, int ldq, const double* w, Column column) {
  int j = 0;
  for (; j + 3 < n; j += 4) {
    const double* q0 = q + static_cast<long>(j) * ldq;
    const double* q1 = q0 + ldq;
    const double* q2 = q1 + ldq;
    const double* q3 = q2 + ldq;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (int i = 0; i < n; ++i) {
      s0 += q0[i] * w[i];
      s1 += q1[i] * w[i];
      s2 += q2[i] * w[i];
      s3 += q3[i] * w[i];
    }
    column(j, s0);
    column(j + 1, s1);
    column(j + 2, s2);
    column(j + 3, s3);
  }
  for (; j < n; ++j) {
    const double* qj = q + static_cast<long>(j) * ldq;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += qj[i] * w[i];
    column(j, s);
  }
}

// ---------------------------------------------------------------------------------------
// Reports and diagnostics.

// a / b for the reports, as IEEE arithmetic gives it (inf or NaN for b = 0), without dividing
// by zero: a report must print under the division-by-zero trap that some importers arm.
inline double KavNLReportRatio(double a, double b) {
  if (b != 0) return a / b;
  if (a == 0 || std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
  return std::signbit(a) == std::signbit(b) ? HUGE_VAL : -HUGE_VAL;
}

// The name of unknown i for messages (at most 140 characters, then "..."), in buffer.
const char* KavNLShortName(const char* const* names, int i, char* buffer, int size);

void KavNLPrintVector(int n, const double* x, const char* const* names);
void KavNLReportSolution(int sysno, int n, const double* x, const double* fvec, const int* nres,
                         const int* njac, int nsys, const char* const* names);
void KavNLReportFailure(double time, int sysno, int info, int n, int mode, double tol1,
                        const double* x, const double* fvec, const int* nres, const int* njac,
                        int nsys, const char* const* names, const double* wa1, const char* tag);

// Small-pivot diagnosis inside the pivoted QR factorisation.
struct KavNLPivotNotes {
  bool anySmallColumn;  // a column norm was below the limit before the elimination
  bool difficultNoted;
};
constexpr double KavNLSmallPivot = 1e-9;
void KavNLNoteSmallPivot(KavNLPivotNotes* notes, int unknown, const char* const* names,
                         const double* x, double pivot, bool last);

// Dump of the scan along the search direction after a failure.
void KavNLScanHeader(int n, bool bracket, double xNeg, double xPos, const double* step);
void KavNLScanRow(double alpha, double norm, int n, const double* scaledResiduals, bool last);
void KavNLScanClose();
