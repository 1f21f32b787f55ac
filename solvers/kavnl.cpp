// KavNLSolve: call logging, evaluation counters, the splitting of the caller's work array,
// and the reports at the end of a solve.
#include "solvers/kavnl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "solvers/kavnl_internal.h"
#include "source/messages.h"
#include "source/simlog.h"

namespace {

// Maximum residual evaluations per unknown (+1); doubled for finite-difference solves.
constexpr int EvaluationsPerUnknown = 100;
constexpr int FiniteDifferenceEvaluationsPerUnknown = 200;
constexpr double InitialStepBound = 100.0;
constexpr int InternalNoProgress = 5;  // info code the caller never sees

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

// The vectors of the work array after the state (work[0..19]), n doubles each, in this order;
// R, packed by rows, comes last.
enum WorkVector { WorkDiag, WorkQtf, WorkWa1, WorkWa2, WorkWa3, WorkWa4, WorkRowScale, WorkR };
constexpr long WorkOffset(long n, WorkVector v) { return 20 + v * n; }
// The integer state is istate[0..19]; the column permutation follows it.
constexpr int IntegerStateLength = 20;

bool FreshStartCode(int status) { return (status >= -19 && status <= 0) || status < -40; }

// Splits the work array, derives the tolerances and runs the iteration. Returns the required
// work length when lwork is too short, otherwise 0.
int KavNLWork(int* status, int mode, int n, double* x, double* fvec, double* fjac, double tol1,
              double tol2, int* info, double* work, int lwork, int* istate, const double* nominal,
              const char* const* names, int* ipvt, int flags, int fullStep) {
  if (status == nullptr || info == nullptr) return 0;
  const long need = KavNLWorkLength(n);
  // Arguments a solve cannot run with end it at once, with status 0 so that the caller's loop
  // ends too.
  if (lwork < need) {
    *info = KavNLInfoWorkTooShort;
    *status = 0;
    return static_cast<int>(std::min<long>(need, INT_MAX));
  }
  if (work == nullptr || istate == nullptr || x == nullptr || fvec == nullptr || fjac == nullptr) {
    *info = KavNLInfoImproperInput;
    *status = 0;
    return 0;
  }

  const long m = n > 0 ? n : 0;  // offsets of the sub-arrays
  double* diag = work + WorkOffset(m, WorkDiag);
  if (FreshStartCode(*status))
    for (long j = 0; j < m; ++j) diag[j] = nominal != nullptr ? nominal[j] : 1.0;

  // Without unknowns nothing can be iterated, whatever the status says (the iteration reads
  // the first unknown).
  if (mode < 1 || mode > 3 || n < 1) {
    *info = KavNLInfoImproperInput;
    *status = 0;
    return 0;
  }

  KavNLProblem problem{};
  problem.mode = mode == 1 ? 1 : 2;
  problem.firstJacobianFromCaller = mode == 3;
  problem.n = n;
  problem.maxfev =
      (mode == 2 ? FiniteDifferenceEvaluationsPerUnknown : EvaluationsPerUnknown) * (n + 1);
  problem.ml = problem.mu = n - 1;
  problem.factor = InitialStepBound;
  const double root = std::sqrt(static_cast<double>(n));
  problem.xtol = root * tol1;
  if (!(problem.xtol > 0.0)) problem.xtol = std::sqrt(KavNLEpsilon);
  problem.ftol = std::min(root * tol2, problem.xtol);
  problem.nominal = nominal;
  problem.names = names;
  problem.flags = flags;
  problem.fullStep = fullStep;

  KavNLVectors v{};
  v.x = x;
  v.fvec = fvec;
  v.fjac = fjac;
  v.ldfjac = n;
  v.diag = diag;
  v.qtf = work + WorkOffset(m, WorkQtf);
  v.wa1 = work + WorkOffset(m, WorkWa1);
  v.wa2 = work + WorkOffset(m, WorkWa2);
  v.wa3 = work + WorkOffset(m, WorkWa3);
  v.wa4 = work + WorkOffset(m, WorkWa4);
  v.rowscale = work + WorkOffset(m, WorkRowScale);
  v.r = work + WorkOffset(m, WorkR);
  v.lr = static_cast<int>(m * (m + 1) / 2);
  v.ipvt = ipvt;

  KavNLIterate(status, info, problem, v, work, istate);
  if (*info == InternalNoProgress) *info = KavNLInfoNoProgress;
  return 0;
}

}  // namespace

void KavNLSolve(int* status, int mode, int n, double* x, double* fvec, double* fjac, double tol1,
                double tol2, int* info, double* work, int lwork, int* istate, int flags,
                int fullStep, int sysno, double time, int* nres, int* njac, int nsys,
                const char* const* names, const double* nominal, int* failed, const char* tag) {
  if (status == nullptr || info == nullptr) return;
  const int in = *status;
  const bool logging = (flags & KavNLLogFlag) != 0;

  if (in < 0 && logging) {
    LogLineInfo(" ", 1);
    const char* solving = "Solving nonlinear system of equations number = ";
    LogLineIntInfo(solving, &sysno, Length(solving));
    if (tag != nullptr) RuntimeMessage(tag);
    const char* atTime = "        iteratively at Time = ";
    LogLineRealInfo(atTime, &time, Length(atTime));
  }
  if ((flags & KavNLTraceFlag) != 0 && in != 3 && in != 5 && x != nullptr) {
    KavNLPrintVector(n, x, names);
    if (in != -1 && fvec != nullptr) {
      LogLineInfo("Residual:", 9);
      KavNLPrintVector(n, fvec, nullptr);
    }
    LogLineInfo(" ", 1);
  }

  // Evaluation counters of the system (the caller's, accumulated over the simulation).
  if (nres != nullptr && njac != nullptr && sysno >= 1 && sysno <= nsys) {
    if (in > 0) {
      ++nres[sysno - 1];
      if (in == 2) ++njac[sysno - 1];
    } else if (in >= -40 && in <= -10) {
      ++nres[sysno - 1];
      if (in >= -19 && in <= -11) ++njac[sysno - 1];
    }
  }

  int* ipvt = istate != nullptr ? istate + IntegerStateLength : nullptr;
  KavNLWork(status, mode, n, x, fvec, fjac, tol1, tol2, info, work, lwork, istate, nominal, names,
            ipvt, flags, fullStep);
  if (*status > 0) return;

  if (*info != KavNLInfoConverged) {
    if ((flags & KavNLQuietFlag) == 0 || logging) {
      // The last step / diagonal of R, when the work array holds one.
      const bool workValid = work != nullptr && n > 0 && lwork >= KavNLWorkLength(n);
      KavNLReportFailure(time, sysno, *info, n, mode, tol1, x, fvec, nres, njac, nsys, names,
                         workValid ? work + WorkOffset(n, WorkWa1) : nullptr, tag);
    }
    if (failed != nullptr) *failed = 1;
  } else if (logging) {
    KavNLReportSolution(sysno, n, x, fvec, nres, njac, nsys, names);
  }
}

namespace {

// The iteration state as the last call left it in the caller's arrays.
KavNLState StateOf(const double* work, const int* istate) {
  KavNLState state;
  std::memcpy(&state.real, work, sizeof state.real);
  std::memcpy(&state.integer, istate, sizeof state.integer);
  return state;
}

}  // namespace

bool KavNLSingularStart(const double* work, const int* istate, double* norm) {
  if (work == nullptr || istate == nullptr) return false;
  const KavNLState state = StateOf(work, istate);
  // The first base point is the start: one residual evaluation, a perturbation under way.
  if (state.integer.nfev != 1 || state.integer.pertIndex <= 0) return false;
  if (norm != nullptr) *norm = state.real.pertNorm;
  return true;
}

bool KavNLNearlySingularStart(int n, const double* work, const int* istate, double* norm) {
  if (work == nullptr || istate == nullptr || n < 2) return false;
  const KavNLState state = StateOf(work, istate);
  // The first base point is the start, factorised, and no perturbation under way.
  const KavNLIntState& k = state.integer;
  if (k.nfev != 1 || k.iter != 1 || k.pertIndex != 0 || k.scaling != KavNLScalingCurrent)
    return false;
  // The diagonal of R, each element by the scale of its unknown: diag holds 1 / (|x| +
  // nominal) of the start, in the order of the unknowns, R's columns follow ipvt.
  const double* diag = work + WorkOffset(n, WorkDiag);
  const double* r = work + WorkOffset(n, WorkR);
  const int* ipvt = istate + IntegerStateLength;
  double largest = 0.0;
  double smallest = DBL_MAX;
  for (int i = 0; i < n; ++i) {
    const double d = diag[ipvt[i] - 1];
    const double pivot = std::fabs(r[KavNLRowStart(n, i)]) / d;
    if (!std::isfinite(pivot)) return false;
    largest = std::max(largest, pivot);
    smallest = std::min(smallest, pivot);
  }
  if (!(smallest <= KavNLEpsilon * largest)) return false;
  if (norm != nullptr) *norm = state.real.fnorm;
  return true;
}
