// The KavNL iteration: Powell's hybrid method with a dogleg trust region, driven by reverse
// communication. Every call loads the state record from the caller's arrays, runs the steps
// of the algorithm until it needs an evaluation from the caller, and saves the record again.
//
// The algorithm, with the step functions below:
//   outer loop, one pass per Jacobian:
//     BasePoint        residuals at the base point; ask for the Jacobian (or start
//                      NumericJacobian)
//     ProcessJacobian  row scaling, pivoted QR, singularity test (Perturb, PerturbBisection)
//     UseFactorisation Q^T f, R, column scaling (Q is formed when first read)
//     inner loop, one pass per trial step:
//       TrialStep      dogleg step, ask for the residuals at the trial point
//       TrialEvaluated actual versus predicted reduction, step bound, convergence tests,
//                      rank-one update of the factors, or back to BasePoint for a new Jacobian
//   a point that meets the tolerance in the row scaling of an older Jacobian is tested again
//   in its own (EndOrRecheck, then BasePoint and ProcessJacobian there)
//   scalar equations: SignSearch and bisection inside a bracket of a sign change
//   End, the scan along the search direction (Scan*), Finish.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "solvers/kavnl.h"
#include "solvers/kavnl_internal.h"
#include "source/clocale.h"
#include "source/messages.h"
#include "source/simulator.h"
#include "source/statistics.h"

namespace {

// Step assessment (the ratio of actual to predicted reduction).
constexpr double AcceptRatio = 1e-4;       // a trial point at least this good is accepted
constexpr double GoodRatio = 0.1;          // below: a failed step, above: a successful one
constexpr double VeryGoodRatio = 0.5;      // the trust region may grow
constexpr double RatioNearOne = 0.1;       // the model is trusted: delta = 2 * pnorm
constexpr double GrowFactor = 2.0;         // delta grows to this many step lengths
constexpr double ShrinkFactor = 0.5;       // delta after a failed step
constexpr double ShrinkHugeFactor = 0.01;  // ... on the first iteration with a huge residual
constexpr double HugeResidual = 1e30;
// Progress.
constexpr double SlowReduction = 0.001;        // actred below: a slow step (nslow1)
constexpr double SlowJacobianReduction = 0.1;  // actred below: a slow Jacobian step (nslow2)
constexpr int FailuresForNewJacobian = 3;      // consecutive failed steps: new Jacobian
constexpr int MaxSlowJacobians = 10;           // info 4
constexpr int MaxSlowIterations = 45;          // info 5
constexpr int SlowJacobiansForCentral = 6;     // central differences, diag may only shrink
constexpr int SlowStepsForDogleg = 5;          // fullStep is honoured while nslow1 is below
constexpr int SlowStepsForSignSearch = 4;      // n = 1: search a sign change beyond this
constexpr double StepBoundFactor = 0.1;        // info 3 when 0.1 max(0.1 delta, pnorm) <= eps
// Rank-one update.
constexpr double UpdateMinResidual = 5e-12;  // no update at (or very near) a root
constexpr double UpdateMaxGrowth = 10.0;     // no update after a step that grew f this much
// Perturbation after a singular Jacobian.
constexpr double PerturbFirst = 1e-5;
constexpr double PerturbFastGrowth = 10.0;  // while |pertFrac| is below PerturbFastLimit
constexpr double PerturbFastLimit = 1.5e-4;
constexpr double PerturbSlowGrowth = 2.0;
constexpr double PerturbGiveUp = 0.2;         // beyond: finite differences from now on
constexpr double PerturbBisectLimit = 1e-14;  // relative size of the smallest bisection step
// Failed start point: every unknown moves by this relative amount.
constexpr double StartMove = 1e-8;
// n = 1: bracket and sign-change search.
constexpr double TinyBracket = 1e-13;
constexpr double SearchMinStep = 1e-10;
constexpr double SearchGrowth = -1.2;
constexpr double SearchMaxStep = 1e30;
constexpr double SearchFailedDirection = 0.001;
// Scan along the search direction after a failure.
constexpr double ScanFirstStep = 0.001;
constexpr double ScanGrowth = -1.1;
constexpr double ScanNormGrowth = 1.1;
constexpr int ScanMinPoints = 20;
constexpr double ScanScalarNormGrowth = 1000.0;
constexpr double ScanMaxStep = 1e100;

// Status codes exchanged with the caller.
enum Status {
  NeedResiduals = 1,
  NeedJacobian = 2,
  NeedDifferencePoint = 3,
  NeedTrialPoint = 4,
  NeedScanPoint = 5,
  NeedSearchPoint = 6,
  StepLimitedLast = 10,  // a step-limited solve counts down to this value
  StepLimitedFirst = 19,
  NeedBisectionPoint = 88,
};

enum class Step {
  Suspend,  // the caller must evaluate (or the solve has finished); state is saved
  FreshStart,
  BasePoint,
  NumericJacobian,
  ProcessJacobian,
  UseFactorisation,
  Perturb,
  PerturbBisection,
  TrialStep,
  TrialEvaluated,
  SignSearch,
  SignSearchPoint,
  End,
  ScanStart,
  ScanPoint,
  Finish,
};

// A norm that is not a finite non-negative number counts as the largest one.
double SafeNorm(int n, const double* v) {
  const double norm = KavNLEnorm(n, v);
  return norm >= 0.0 && norm <= DBL_MAX ? norm : DBL_MAX;
}

struct Iteration {
  // The state record is copied in from the caller's arrays, not cleared first.
  Iteration(int* status_, int* info_, const KavNLProblem& problem, const KavNLVectors& vectors,
            const double* realState, const int* intState)
      : status(status_), info(info_), p(problem), v(vectors) {
    std::memcpy(&state.real, realState, sizeof state.real);
    std::memcpy(&state.integer, intState, sizeof state.integer);
  }

  int* status;
  int* info;
  const KavNLProblem& p;
  const KavNLVectors& v;
  KavNLState state;
  KavNLRealState& s = state.real;
  KavNLIntState& k = state.integer;
  int n = p.n;
  bool failed = false;  // this call reports a failed evaluation
  KavNLExit exit = KavNLExit::Converged;
  bool endAfterFactorisation = false;  // a recheck has confirmed the end of the solve
  bool factorsUnchanged = false;  // R, diag and Q^T f are those of the last trial step

  bool Diagnostics() const { return (p.flags & KavNLDiagnosticsFlag) != 0; }
  bool Tracing() const {
    return (p.flags & (KavNLDiagnosticsFlag | KavNLTraceFlag)) ==
           (KavNLDiagnosticsFlag | KavNLTraceFlag);
  }
  double Nominal(int j) const { return p.nominal != nullptr ? p.nominal[j] : 1.0; }
  double Fjac(int i, int j) const { return v.fjac[static_cast<long>(j) * v.ldfjac + i]; }
  double& Fjac(int i, int j) { return v.fjac[static_cast<long>(j) * v.ldfjac + i]; }
  double R(int i, int j) const { return v.r[KavNLRowStart(n, i) + (j - i)]; }
  int Unknown(int kk) const { return v.ipvt != nullptr ? v.ipvt[kk] - 1 : kk; }

  bool Bracket() const {
    return (k.nBits & (KavNLBitNegative | KavNLBitPositive)) ==
           (KavNLBitNegative | KavNLBitPositive);
  }
  double Lo() const { return std::min(s.xNeg, s.xPos); }
  double Hi() const { return std::max(s.xNeg, s.xPos); }

  void Scale(double* f) const {
    for (int i = 0; i < n; ++i) f[i] *= v.rowscale[i];
  }
  void Unscale(double* f) const {
    for (int i = 0; i < n; ++i)
      if (std::fabs(f[i]) < DBL_MAX) f[i] /= v.rowscale[i];
  }

  Step Ask(int code) {
    *status = code;
    return Step::Suspend;
  }
  Step Stop(KavNLExit why) {
    exit = why;
    return Step::End;
  }

  Step Entry();
  Step Run(Step step);
  Step FreshStart();
  Step BasePoint();
  Step NumericJacobian();
  Step ProcessJacobian();
  Step UseFactorisation();
  void FormFactors();
  void FormQ(double* wa);
  void FactoriseKept();
  Step Perturb();
  Step PerturbBisection();
  Step TrialStep();
  Step TrialEvaluated();
  bool LimitReached(bool report, KavNLExit* why) const;
  bool TestsEnd(bool report);
  Step EndOrRecheck();
  Step UpdateFactors();
  Step SignSearch();
  Step SignSearchPoint();
  Step End();
  Step ScanStart();
  Step ScanPoint();
  Step Finish();

  void RecordSign(double x, double f);
  bool SlopeChanged();

  // While fjac holds the Householder vectors, its part above the diagonal is free (R is in r):
  // the parts of the dogleg step are kept there from one trial step to the next, when they fit.
  int KeptLength() const { return 2 * n + KavNLDoglegNumberCount; }
  bool PartsKept() const {
    return k.qPending == 1 && KeptLength() <= static_cast<long>(n) * (n - 1) / 2;
  }
  // The parts go into the slots above the diagonal one after the other, from the top of the
  // last column on, column by column to the left (toSlots), or come back from them.
  struct KeptCursor {
    int column;
    int row;
  };
  void CopyKept(KeptCursor& c, double* values, int count, bool toSlots) {
    while (count > 0) {
      const int run = std::min(count, c.column - c.row);
      double* slots = &Fjac(c.row, c.column);
      if (toSlots)
        std::copy(values, values + run, slots);
      else
        std::copy(slots, slots + run, values);
      values += run;
      count -= run;
      c.row += run;
      if (c.row == c.column) c = {c.column - 1, 0};
    }
  }
  void CopyKeptParts(const KavNLDoglegParts& parts, bool toSlots) {
    KeptCursor c{n - 1, 0};
    CopyKept(c, parts.gaussNewton, n, toSlots);
    CopyKept(c, parts.gradient, n, toSlots);
    CopyKept(c, parts.numbers, KavNLDoglegNumberCount, toSlots);
  }
};

void Iteration::RecordSign(double x, double f) {
  if (f < 0.0) {
    s.xNeg = x;
    k.nBits |= KavNLBitNegative;
  } else if (f > 0.0) {
    s.xPos = x;
    k.nBits |= KavNLBitPositive;
  }
}

// Entry: reset the counters of a new solve, then dispatch on the status word.
Step Iteration::Entry() {
  int code = *status;
  if (code <= 0) {
    k.nfev = k.njev = 0;
    k.pertIndex = 0;
    k.nBits = 0;
    if (code >= -40 && code <= -20) {
      if (code < -30) {
        code += 10;
        *status = code;
        if (n > 1) k.nBits = KavNLNoNewJacobian;
      }
    } else {
      for (int i = 0; i < n; ++i) v.rowscale[i] = 1.0;
      s.unused13 = 0.0;
    }
  }

  // The interactive command loop (after CTRL-C) may stop the solve: the scan along the last
  // step follows at once, whatever the flags. A scan that is running is not interrupted.
  static const bool printRegistered = (SimulatorRecordGet()->iteratePrint = KavNLPrintVector, true);
  (void)printRegistered;
  const bool scanning = code == NeedScanPoint || code == NeedScanPoint + KavNLEvaluationFailed;
  if (!scanning && InteractivePoll(k.nfev, n, v.x, p.names) != 0) {
    Scale(v.fvec);  // the caller's residuals at x, scaled as the scan keeps them
    exit = KavNLExit::Interrupted;
    *info = KavNLInfoOf(exit);
    k.nfev = -1;
    return Step::ScanStart;
  }

  // A failed evaluation: the caller added KavNLEvaluationFailed to the status it was given.
  if (code > KavNLEvaluationFailed) {
    const int asked = code - KavNLEvaluationFailed;
    switch (asked) {
      case NeedResiduals:
      case NeedJacobian:
      case NeedDifferencePoint:
      case NeedTrialPoint:
      case NeedScanPoint:
      case NeedSearchPoint:
      case NeedBisectionPoint:
        failed = true;
        code = asked;
        *status = code;
        break;
      default: return Step::FreshStart;  // not a code the solver hands out: start afresh from x
    }
  }

  switch (code) {
    case NeedResiduals:
      ++k.nfev;
      if (!failed) return Step::BasePoint;
      // The residuals failed at a base point.
      if (k.pertIndex == 0) {
        // Move the point slightly and force finite differences for the next Jacobian.
        if (Tracing()) RuntimeMessage("Trying to modify values.");
        for (int i = 0; i < n; ++i) v.x[i] += StartMove * (std::fabs(v.x[i]) + Nominal(i));
        k.pertIndex = -1;
        return Ask(NeedResiduals);
      }
      if (k.pertIndex < 0) {
        for (int i = 0; i < n; ++i) v.fvec[i] = DBL_MAX;
        return Stop(KavNLExit::StartFailed);
      }
      // A perturbed point after a singular Jacobian: no residuals, so bisect back.
      for (int i = 0; i < n; ++i) v.fvec[i] = DBL_MAX;
      s.fnorm = DBL_MAX;
      s.pertStep /= 2.0;
      v.x[k.pertIndex - 1] -= s.pertStep;
      return Ask(NeedBisectionPoint);
    case NeedJacobian:
      if (failed) {  // the caller's Jacobian failed: finite differences instead
        k.fdFlag = 0;
        return Step::NumericJacobian;
      }
      ++k.njev;
      return Step::ProcessJacobian;
    case NeedDifferencePoint:
      if (failed) {
        if (Tracing()) RuntimeMessage("Error for numeric Jacobian");
        k.fdFlag = 2;
      }
      return Step::NumericJacobian;
    case NeedTrialPoint:
      if (failed && Tracing()) RuntimeMessage("Handled error by setting error to max");
      return Step::TrialEvaluated;
    case NeedScanPoint:
      if (failed) {  // the scan ends at the last point that could be evaluated
        for (int i = 0; i < n; ++i) {
          v.x[i] = v.wa3[i];
          v.fvec[i] = v.wa4[i];
        }
        return Step::Finish;
      }
      return Step::ScanPoint;
    case NeedSearchPoint: return Step::SignSearchPoint;
    case NeedBisectionPoint: return Step::PerturbBisection;
    default:
      if (code > StepLimitedLast && code <= StepLimitedFirst && !failed)
        return Step::TrialEvaluated;
      return Step::FreshStart;
  }
}

Step Iteration::Run(Step step) {
  switch (step) {
    case Step::FreshStart: return FreshStart();
    case Step::BasePoint: return BasePoint();
    case Step::NumericJacobian: return NumericJacobian();
    case Step::ProcessJacobian: return ProcessJacobian();
    case Step::UseFactorisation: return UseFactorisation();
    case Step::Perturb: return Perturb();
    case Step::PerturbBisection: return PerturbBisection();
    case Step::TrialStep: return TrialStep();
    case Step::TrialEvaluated: return TrialEvaluated();
    case Step::SignSearch: return SignSearch();
    case Step::SignSearchPoint: return SignSearchPoint();
    case Step::End: return End();
    case Step::ScanStart: return ScanStart();
    case Step::ScanPoint: return ScanPoint();
    case Step::Finish: return Finish();
    case Step::Suspend: break;
  }
  return Step::Suspend;
}

// Fresh start: check the input, reset the iteration counters.
Step Iteration::FreshStart() {
  *info = KavNLInfoImproperInput;
  k.nfev = k.njev = 0;
  bool proper = (p.mode == 1 || p.mode == 2) && n > 0 && p.xtol >= 0.0 && p.maxfev > 0 &&
                p.ml >= 0 && p.mu >= 0 && p.factor > 0.0 && v.ldfjac >= n &&
                v.lr >= static_cast<long>(n) * (n + 1) / 2;
  for (int j = 0; proper && p.nominal != nullptr && j < n; ++j)
    if (!(p.nominal[j] > 0.0)) proper = false;
  if (!proper) return Stop(KavNLExit::ImproperInput);

  const int code = *status;
  if (k.scaling == KavNLScalingUnfactorised && code >= -30 && code <= -20) FactoriseKept();
  k.iter = 1;
  k.ncsuc = k.ncfail = k.nslow1 = k.nslow2 = 0;
  k.firstJ = 1;
  k.scaling = KavNLScalingCurrent;
  *info = KavNLInfoRunning;
  if (code < -40 || code > -10) return Ask(NeedResiduals);
  k.nfev = 1;
  return Step::BasePoint;
}

// New base point: fvec holds its unscaled residuals. Ask for the Jacobian there.
Step Iteration::BasePoint() {
  if (n == 1) RecordSign(v.x[0], v.fvec[0]);
  k.jeval = 1;
  const int code = *status;

  if (code >= -30 && code <= -20) {
    // Restart: Q (in fjac, or its Householder vectors), R, diag and rowscale of the previous
    // solve are still in place.
    k.scaling = KavNLScalingOlder;
    Scale(v.fvec);
    s.fnorm = SafeNorm(n, v.fvec);
    FormQ(v.wa3);
    KavNLTransposedProduct(n, v.fjac, v.ldfjac, v.fvec,
                           [this](int j, double sum) { v.qtf[j] = sum; });
    s.delta = p.factor;
    *status = code == -20 ? NeedJacobian : -10 - code;
    return Step::TrialStep;
  }

  // A new Jacobian takes the place of the factorisation in fjac.
  k.qPending = 0;
  if (p.mode == 2 || k.pertIndex == -1) {
    if (p.firstJacobianFromCaller && k.firstJ == 1) {
      k.firstJ = 0;
      return Step::ProcessJacobian;
    }
    if (Tracing()) RuntimeMessage("Compute numeric Jacobian");
    k.fdFlag = 0;
    return Step::NumericJacobian;
  }

  // Analytic Jacobian: supplied with the start code, or asked for now.
  if (code == -11) {
    *status = NeedJacobian;
    ++k.njev;
    return Step::ProcessJacobian;
  }
  if (code >= -19 && code <= -12) {
    *status = -code - 1;
    ++k.njev;
    return Step::ProcessJacobian;
  }
  return Ask(NeedJacobian);
}

Step Iteration::NumericJacobian() {
  const bool central = k.nslow2 >= SlowJacobiansForCentral;
  KavNLNumericJacobian(&k.fdFlag, n, v.x, v.fvec, v.fjac, v.ldfjac, p.nominal, v.wa4, s.fdReal,
                       k.fdInt, central, Diagnostics(), p.names, p.mode == 1);
  if (k.fdFlag == 1) return Ask(NeedDifferencePoint);
  if (k.fdFlag == 0) {
    k.nfev += std::min(p.ml + p.mu + 1, n);
    return Step::ProcessJacobian;
  }
  if (Diagnostics()) RuntimeMessage("Cannot evaluate numeric Jacobian");
  Scale(v.fvec);  // the base residuals, scaled as at every end of a solve
  return Stop(KavNLExit::JacobianFailed);
}

// n = 1: records the sign of the derivative in fjac; true when it differs from the one
// recorded before and no bracket exists yet, which calls for the sign-change search.
bool Iteration::SlopeChanged() {
  const double d = v.fjac[0];
  if ((k.nBits & KavNLBitSlopeKnown) == 0) {
    if (d != 0.0) {
      k.nBits |= KavNLBitSlopeKnown;
      if (d > 0.0) k.nBits |= KavNLBitSlopePositive;
    }
    return false;
  }
  return !Bracket() && d != 0.0 && (d > 0.0) != ((k.nBits & KavNLBitSlopePositive) != 0);
}

// fjac holds the Jacobian at x, fvec the unscaled residuals there.
Step Iteration::ProcessJacobian() {
  const bool recheck = k.scaling > KavNLScalingOlder;
  if (n == 1 && !recheck && SlopeChanged()) return Step::SignSearch;

  // Row scaling: each row by 1 / (1 + its sum of |J_ij| (|x_j| + nominal_j)), the sums formed
  // in rowscale.
  KavNLRowSums(n, v.fjac, v.ldfjac, v.x, p.nominal, v.rowscale);
  int zeroRows = 0;
  bool inconsistentZeroRow = false;
  for (int i = 0; i < n; ++i) {
    const double sum = v.rowscale[i];
    if (Tracing()) {
      char line[120];
      CLocaleSnprintf(line, sizeof line, "Residual scale row %d, J_sum=%g", i + 1, sum);
      RuntimeMessage(line);
    } else if (Diagnostics() && sum == 0.0) {
      char line[80];
      CLocaleSnprintf(line, sizeof line, "Row %d of Jacobian is zero", i + 1);
      RuntimeMessage(line);
    }
    if (sum == 0.0) {
      if (v.fvec[i] == 0.0)
        ++zeroRows;
      else
        inconsistentZeroRow = true;
    }
    v.rowscale[i] = 1.0 / (sum + 1.0);
    v.fvec[i] *= v.rowscale[i];
  }
  for (int j = 0; j < n; ++j) {
    double* column = v.fjac + static_cast<long>(j) * v.ldfjac;
    for (int i = 0; i < n; ++i) column[i] *= v.rowscale[i];
  }
  if (inconsistentZeroRow) zeroRows = n + 1;
  s.fnorm = SafeNorm(n, v.fvec);

  // A recheck of the tests that ended the solve, now in the scaling of this point. When they
  // end it again, only a restart of this system would read the factorisation: it is left to
  // the restart (FactoriseKept), unless the diagnostics flag asks for the small-pivot notes,
  // which come here. The last step, which the failure report and the scan read in wa1, waits
  // in wa4 meanwhile.
  if (recheck) {
    *status = k.scaling;
    k.scaling = KavNLScalingCurrent;
    endAfterFactorisation = TestsEnd(false);
    if (endAfterFactorisation) {
      for (int j = 0; j < n; ++j) v.wa4[j] = v.wa1[j];
      if (!Diagnostics()) {
        k.scaling = KavNLScalingUnfactorised;
        return Step::UseFactorisation;
      }
    } else if (n == 1 && SlopeChanged()) {
      Unscale(v.fvec);
      return Step::SignSearch;
    }
  }
  k.scaling = KavNLScalingCurrent;

  // QR factorisation with column pivoting: rdiag in wa1, column norms in wa2.
  KavNLQrFactor(n, n, v.fjac, v.ldfjac, v.ipvt != nullptr, v.ipvt, n, v.wa1, v.wa2, v.wa3, p.names,
                v.x, p.flags);
  if (endAfterFactorisation) return Step::UseFactorisation;

  // Singular Jacobian (not for the caller's first Jacobian of mode 3, still under its
  // start code): perturb the unknowns one at a time, unless zero rows with zero residuals
  // explain the singularity.
  if (*status >= 0) {
    int zeros = 0;
    double largest = 0.0;
    double smallest = DBL_MAX;
    for (int j = 0; j < n; ++j) {
      const double a = std::fabs(v.wa1[j]);
      if (a == 0.0) ++zeros;
      largest = std::max(largest, a);
      smallest = std::min(smallest, a);
    }
    if (Tracing()) {
      if (zeros == 0)
        RuntimeMessageValue("Condition estimate of Jacobian matrix", largest / smallest);
      else
        RuntimeMessage("Singular Jacobian matrix");
    } else if (Diagnostics() && zeros > 0) {
      RuntimeMessage("Singular Jacobian matrix");
    }
    if (zeros > 0 && s.fnorm != 0.0 && zeros != zeroRows && k.pertIndex != -1 &&
        (n > 1 || !Bracket()))
      return Step::Perturb;
  }

  // A perturbed point with a regular Jacobian but a larger residual: bisect back.
  if (k.pertIndex > 0 && s.fnorm > s.pertNorm) {
    s.pertStep /= 2.0;
    v.x[k.pertIndex - 1] -= s.pertStep;
    if (Diagnostics()) RuntimeMessage("Have found non-singular matrix, but larger error");
    return Ask(NeedBisectionPoint);
  }
  return Step::UseFactorisation;
}

// The factorisation in fjac and wa1 becomes Q, R and Q^T f of the iteration.
Step Iteration::UseFactorisation() {
  k.pertIndex = 0;
  if (k.iter == 1) {
    for (int j = 0; j < n; ++j) v.diag[j] = 1.0 / (std::fabs(v.x[j]) + Nominal(j));
    s.delta = p.factor;
  }

  if (k.scaling != KavNLScalingUnfactorised) {
    // Form Q^T f by the Householder reflections.
    for (int i = 0; i < n; ++i) v.qtf[i] = v.fvec[i];
    for (int j = 0; j < n; ++j) {
      if (Fjac(j, j) == 0.0) continue;
      double sum = 0.0;
      for (int i = j; i < n; ++i) sum += Fjac(i, j) * v.qtf[i];
      const double temp = -sum / Fjac(j, j);
      for (int i = j; i < n; ++i) v.qtf[i] += Fjac(i, j) * temp;
    }
    FormFactors();
  }

  // Column scaling by the size of the unknowns; once progress is slow it may only shrink.
  for (int j = 0; j < n; ++j) {
    const double scale = 1.0 / (std::fabs(v.x[j]) + Nominal(j));
    v.diag[j] = k.nslow2 < SlowJacobiansForCentral ? scale : std::min(v.diag[j], scale);
  }
  if (!endAfterFactorisation) return Step::TrialStep;
  if (KavNLInfoOf(exit) != KavNLInfoConverged)
    for (int j = 0; j < n; ++j) v.wa1[j] = v.wa4[j];
  return Step::End;
}

// R from the factorisation (rdiag in wa1, the rest above the diagonal of fjac). Q follows from
// the Householder vectors in fjac when it is first read (FormQ): most solves end without a
// rank-one update, and then nothing reads it.
void Iteration::FormFactors() {
  k.sing = 0;
  for (int i = 0; i < n; ++i) {
    double* row = v.r + KavNLRowStart(n, i);
    row[0] = v.wa1[i];
    for (int j = i + 1; j < n; ++j) row[j - i] = Fjac(i, j);
    if (v.wa1[i] == 0.0) k.sing = 1;
  }
  k.qPending = 1;
}

// Q in fjac, formed from the Householder vectors of the last factorisation unless that has been
// done; wa is scratch (n).
void Iteration::FormQ(double* wa) {
  if (k.qPending == 0) return;
  KavNLQrForm(n, n, v.fjac, v.ldfjac, wa);
  k.qPending = 0;
}

// A restart of a solve that ended unfactorised: the factorisation of the row-scaled Jacobian
// kept in fjac, as the end of that solve would have made it (without small-pivot notes, which
// that solve did not ask for).
void Iteration::FactoriseKept() {
  KavNLQrFactor(n, n, v.fjac, v.ldfjac, v.ipvt != nullptr, v.ipvt, n, v.wa1, v.wa2, v.wa3, p.names,
                v.x, p.flags & ~KavNLDiagnosticsFlag);
  FormFactors();
}

// Perturbation after a singular Jacobian: one unknown at a time, sweeps of growing size and
// alternating sign (1e-5, -1e-5, 1e-4, -1e-4, 1e-3, -1e-3, 2e-3, ...).
Step Iteration::Perturb() {
  // Each perturbation costs a residual and a Jacobian: none is made once the evaluations have
  // reached their limit. The solve ends at the point just evaluated.
  if (k.nfev >= p.maxfev) return Stop(KavNLExit::TooManyEvaluations);
  if (k.pertIndex <= 0) {
    s.pertFrac = PerturbFirst;
    s.pertNorm = s.fnorm;
    k.pertIndex = 0;
  } else {
    v.x[k.pertIndex - 1] -= s.pertStep;
  }
  ++k.pertIndex;
  if (k.pertIndex > n) {
    k.pertIndex = 1;
    if (s.pertFrac > 0.0) {
      s.pertFrac = -s.pertFrac;
    } else {
      const double growth =
          std::fabs(s.pertFrac) < PerturbFastLimit ? PerturbFastGrowth : PerturbSlowGrowth;
      s.pertFrac = -growth * s.pertFrac;
    }
    if (std::fabs(s.pertFrac) > PerturbGiveUp) {
      k.pertIndex = -1;
      if (p.mode == 1 && Diagnostics()) RuntimeMessage("Using Numeric Jacobian");
    }
  }
  if (k.pertIndex > 0) {
    double& xk = v.x[k.pertIndex - 1];
    s.pertStep = std::max(1.0, std::fabs(xk)) * s.pertFrac;
    xk += s.pertStep;
  }
  return Ask(NeedResiduals);
}

// Residuals at a bisection point between the singular point and the perturbed one.
Step Iteration::PerturbBisection() {
  if (k.pertIndex <= 0) return FreshStart();  // no perturbation in progress
  if (failed) {
    s.fnorm = DBL_MAX;
  } else {
    Scale(v.fvec);
    s.fnorm = SafeNorm(n, v.fvec);
  }
  if (s.fnorm < s.pertNorm) {
    // The factorisation and the row scaling are those of the perturbed point.
    k.scaling = KavNLScalingOlder;
    return Step::UseFactorisation;
  }

  double& xk = v.x[k.pertIndex - 1];
  if (std::fabs(s.pertStep) >= std::max(1.0, std::fabs(xk)) * PerturbBisectLimit) {
    s.pertStep /= 2.0;
    if (s.fnorm > s.pertNorm)
      xk -= s.pertStep;
    else
      xk += s.pertStep;
    return Ask(NeedBisectionPoint);
  }
  k.pertIndex = -1;
  if (failed) return Ask(NeedResiduals);  // no residuals at this point yet
  Unscale(v.fvec);
  return Step::BasePoint;
}

// Inner loop: the dogleg step from the base point, and the request for the trial point.
Step Iteration::TrialStep() {
  // The dogleg's parts in wa2 and wa4, which the trial point takes only after the step. A step
  // from the same factors as the last one (no rank-one update since) takes its parts again.
  double numbers[KavNLDoglegNumberCount];
  const KavNLDoglegParts parts{v.wa2, v.wa4, numbers};
  const bool kept = PartsKept();
  const bool held = kept && factorsUnchanged;
  if (held) CopyKeptParts(parts, false);
  KavNLDoglegFromParts(n, v.r, v.diag, v.qtf, s.delta, v.wa1, parts, held, v.wa3, v.ipvt,
                       p.fullStep != 0 && k.nslow1 < SlowStepsForDogleg);
  if (kept) CopyKeptParts(parts, true);

  const double dogleg = v.x[0] - v.wa1[0];
  if (n == 1 && Bracket() && (dogleg < Lo() || dogleg > Hi())) {
    // The dogleg point leaves the bracket: bisect it instead.
    if (Tracing()) RuntimeMessage("Using bisection");
    const double lo = Lo();
    const double hi = Hi();
    double next;
    if (hi - lo < TinyBracket && (k.nBits & KavNLBitAlternate) == 0) {
      next = lo > dogleg ? lo : hi;
      k.nBits |= KavNLBitAlternate;
    } else {
      next = (lo + hi) / 2.0;
      k.nBits &= ~KavNLBitAlternate;
    }
    k.nBits |= KavNLBitBisection;
    v.wa1[0] = next - v.x[0];
  } else {
    for (int j = 0; j < n; ++j) v.wa1[j] = -v.wa1[j];
  }

  // Trial point, scaled step length.
  for (int j = 0; j < n; ++j) {
    v.wa2[j] = v.x[j] + v.wa1[j];
    v.wa3[j] = v.diag[j] * v.wa1[j];
  }
  s.pnorm = KavNLEnorm(n, v.wa3);
  if (k.iter == 1) s.delta = std::min(s.delta, s.pnorm);

  // Keep the base point and its scaled residuals; hand out the trial point.
  for (int j = 0; j < n; ++j) {
    v.wa3[j] = v.x[j];
    v.wa4[j] = v.fvec[j];
    v.x[j] = v.wa2[j];
  }

  const int code = *status;
  if (code > StepLimitedLast && code <= StepLimitedFirst) {
    if (code - 1 == StepLimitedLast) {
      // A step-limited solve ends here, at the new point, without its residuals.
      *status = 0;
      exit = KavNLExit::StepLimitReached;
      *info = KavNLInfoOf(exit);
      return Step::Suspend;
    }
    return Ask(code - 1);
  }
  return Ask(NeedTrialPoint);
}

// The residuals at the trial point are in (or, failed, missing from) fvec.
Step Iteration::TrialEvaluated() {
  if (n == 1 && !failed) RecordSign(v.x[0], v.fvec[0]);
  for (int i = 0; i < n; ++i) {
    const double trial = v.x[i];
    v.x[i] = v.wa3[i];
    v.wa2[i] = trial;
    const double scaled = failed ? DBL_MAX : v.rowscale[i] * v.fvec[i];
    v.fvec[i] = v.wa4[i];
    v.wa4[i] = scaled;
  }
  ++k.nfev;
  if (failed) {
    s.fnorm1 = DBL_MAX;
  } else {
    s.fnorm1 = SafeNorm(n, v.wa4);
    if (Tracing()) RuntimeMessageValue("Scaled residual", s.fnorm1);
  }

  // n = 1 after a bisection step without progress: the step length is the bracket width; a
  // point outside the bracket is taken at once.
  bool takeAtOnce = false;
  if (n == 1 && (k.nBits & (KavNLBitNegative | KavNLBitPositive | KavNLBitBisection)) ==
                    (KavNLBitNegative | KavNLBitPositive | KavNLBitBisection)) {
    k.nBits &= ~KavNLBitBisection;
    if (s.fnorm1 < DBL_MAX && s.fnorm1 >= s.fnorm) {
      s.pnorm = std::min(s.pnorm, (Hi() - Lo()) * v.diag[0]);
      if (v.wa2[0] < Lo() || v.wa2[0] > Hi()) takeAtOnce = true;
    }
  }

  // Predicted residual Q^T f + R p (in the order of the factorisation).
  KavNLUpperProduct(n, v.r, [this](int j) { return v.wa1[Unknown(j)]; },
                    [this](int i, double sum) { v.wa3[i] = v.qtf[i] + sum; });
  if (!takeAtOnce) {
    // Actual versus predicted reduction.
    s.actred = s.fnorm1 < s.fnorm ? 1.0 - (s.fnorm1 / s.fnorm) * (s.fnorm1 / s.fnorm) : -1.0;
    const double predicted = KavNLEnorm(n, v.wa3);
    s.prered = predicted < s.fnorm ? 1.0 - (predicted / s.fnorm) * (predicted / s.fnorm) : 0.0;
    s.ratio = s.prered > 0.0 ? s.actred / s.prered : 0.0;
    if (Tracing()) {
      RuntimeMessageValue("Old Residual", s.fnorm);
      RuntimeMessageValue("Predicted relative decrease", 1.0 - std::sqrt(1.0 - s.prered));
      if (s.fnorm1 >= DBL_MAX)
        RuntimeMessage("Failed to evaluate");
      else
        RuntimeMessageValue("Actual relative decrease",
                            1.0 - KavNLReportRatio(s.fnorm1, s.fnorm));
    }

    // Update the step bound.
    if (s.ratio >= GoodRatio) {
      k.ncfail = 0;
      ++k.ncsuc;
      if (s.ratio >= VeryGoodRatio || k.ncsuc > 1)
        s.delta = std::max(s.delta, GrowFactor * s.pnorm);
      if (std::fabs(s.ratio - 1.0) <= RatioNearOne) s.delta = GrowFactor * s.pnorm;
    } else {
      k.ncsuc = 0;
      ++k.ncfail;
      s.delta *= k.iter == 1 && s.fnorm1 > HugeResidual ? ShrinkHugeFactor : ShrinkFactor;
    }
  }

  // Successful step: the trial point becomes the base point.
  if (takeAtOnce || s.ratio >= AcceptRatio) {
    for (int j = 0; j < n; ++j) {
      v.x[j] = v.wa2[j];
      v.fvec[j] = v.wa4[j];
    }
    ++k.iter;
    s.fnorm = s.fnorm1;
    *info = KavNLInfoRunning;
    k.scaling = KavNLScalingOlder;
  }

  // Progress of the iteration.
  ++k.nslow1;
  if (s.actred >= SlowReduction) k.nslow1 = 0;
  if (k.jeval) ++k.nslow2;
  if (s.actred >= SlowJacobianReduction) k.nslow2 = 0;

  if (TestsEnd(true)) return EndOrRecheck();

  // Three failed steps in a row: a new Jacobian at the base point.
  if (k.ncfail == FailuresForNewJacobian) {
    if (n > 1 && k.nBits == KavNLNoNewJacobian) return Stop(KavNLExit::JacobianRefused);
    Unscale(v.fvec);
    return Step::BasePoint;
  }
  return UpdateFactors();
}

// The limits of the iteration, in this order (a later reason overrides an earlier one); false
// when none is reached. With report, the reasons are logged under the diagnostics flag.
bool Iteration::LimitReached(bool report, KavNLExit* why) const {
  bool reached = false;
  const bool log = report && Diagnostics();
  if (k.nfev >= p.maxfev) {
    reached = true;
    *why = KavNLExit::TooManyEvaluations;
  }
  const double bound = StepBoundFactor * std::max(StepBoundFactor * s.delta, s.pnorm);
  if (bound <= KavNLEpsilon) {
    reached = true;
    *why = KavNLExit::StepBoundTooSmall;
    if (log) RuntimeMessageValue("Cannot reach precision since step bound is", bound);
  }
  if (k.nslow2 == MaxSlowJacobians) {
    reached = true;
    *why = KavNLExit::SlowJacobians;
    if (log) RuntimeMessage("Too many Jacobian evaluations due to slow iterations");
  }
  if (k.nslow1 == MaxSlowIterations) {
    reached = true;
    *why = KavNLExit::SlowIterations;
    if (log) RuntimeMessage("Too many slow iterations with no progress");
  }
  return reached;
}

// Tests for convergence and termination; true, with the reason in exit, when the solve ends.
bool Iteration::TestsEnd(bool report) {
  if (s.pnorm <= p.ftol && s.fnorm <= p.ftol) {
    exit = KavNLExit::Converged;
    return true;
  }
  KavNLExit why = KavNLExit::Converged;
  if (!LimitReached(report, &why)) return false;
  exit = s.pnorm <= p.xtol && s.fnorm <= p.xtol ? KavNLExit::Accepted : why;
  return true;
}

// The tests have ended the solve. A point that met its tolerance in the row scaling of an
// older Jacobian is tested again in its own: at once when its unscaled residuals meet it (no
// row scaling enlarges a residual), otherwise with a Jacobian there, unless the evaluations
// have reached their limit.
Step Iteration::EndOrRecheck() {
  const bool claimed = exit == KavNLExit::Converged || exit == KavNLExit::Accepted;
  if (!claimed || k.scaling != KavNLScalingOlder) return Step::End;
  const double tol = exit == KavNLExit::Converged ? p.ftol : p.xtol;
  for (int i = 0; i < n; ++i) v.wa2[i] = v.fvec[i] / v.rowscale[i];
  if (SafeNorm(n, v.wa2) <= tol) return Step::End;
  if (k.nfev >= p.maxfev) {
    LimitReached(false, &exit);
    return Step::End;
  }
  k.scaling = *status;
  Unscale(v.fvec);
  return Step::BasePoint;
}

// Broyden rank-one update of Q and R, then the next trial step.
Step Iteration::UpdateFactors() {
  const bool informative = s.fnorm1 < DBL_MAX && s.pnorm > 0.0;
  const bool update = (s.actred > -1.0 || s.fnorm1 < UpdateMaxGrowth * s.fnorm) &&
                      s.fnorm > UpdateMinResidual && informative;
  if (update) {
    // Q^T of the scaled trial residuals (wa2 is free until it receives them).
    FormQ(v.wa2);
    KavNLTransposedProduct(n, v.fjac, v.ldfjac, v.wa4, [this](int j, double sum) {
      v.wa2[j] = (sum - v.wa3[j]) / s.pnorm;
      v.wa1[j] = v.diag[j] * ((v.diag[j] * v.wa1[j]) / s.pnorm);
      if (s.ratio >= AcceptRatio) v.qtf[j] = sum;
    });
    bool sing = false;
    KavNLQrUpdate(n, n, v.r, v.lr, v.wa1, v.wa2, v.wa3, &sing, v.ipvt);
    k.sing = sing ? 1 : 0;
    if (n == 1 && !Bracket() && k.nslow1 > SlowStepsForSignSearch) {
      Unscale(v.fvec);
      return Step::SignSearch;
    }
    if (sing) {
      Unscale(v.fvec);
      return Step::BasePoint;
    }
    KavNLRotate(n, n, v.fjac, v.ldfjac, v.wa2, v.wa3);
    KavNLRotate(1, n, v.qtf, 1, v.wa2, v.wa3);
  }
  factorsUnchanged = !update;
  k.jeval = 0;
  return Step::TrialStep;
}

// n = 1: walk away from x in growing steps of alternating sign until the residual changes
// sign. fvec is unscaled here.
Step Iteration::SignSearch() {
  if (Tracing()) RuntimeMessage("Line search to find interval with sign change");
  // A step that is not a number (from non-finite residuals) would never reach the end of
  // the search: it starts with the smallest step instead.
  const double minStep = Nominal(0) * SearchMinStep;
  if (!(std::fabs(v.wa1[0]) >= minStep)) v.wa1[0] = minStep;
  v.wa3[0] = v.x[0];
  v.wa4[0] = v.fvec[0];
  v.x[0] += v.wa1[0];
  return Ask(NeedSearchPoint);
}

Step Iteration::SignSearchPoint() {
  ++k.nfev;
  if (!failed) {
    if (v.fvec[0] == 0.0) return Stop(KavNLExit::ExactRoot);
    RecordSign(v.x[0], v.fvec[0]);
    if (Bracket()) return Step::BasePoint;
  }
  v.wa1[0] *= SearchGrowth;
  if (!(std::fabs(v.wa1[0]) > Nominal(0) * SearchMaxStep)) {
    v.x[0] = v.wa3[0] + v.wa1[0];
    return Ask(NeedSearchPoint);
  }
  v.x[0] = v.wa3[0];
  v.fvec[0] = v.wa4[0] * v.rowscale[0];
  v.wa1[0] =
      (std::fabs(v.x[0]) + (p.nominal != nullptr ? p.nominal[0] : 0.0)) * SearchFailedDirection;
  return Stop(KavNLExit::SignSearchExhausted);
}

// End of a solve: fvec holds the scaled residuals of the last base point.
Step Iteration::End() {
  *info = KavNLInfoOf(exit);
  if (exit == KavNLExit::ImproperInput) return Ask(0);  // nothing was iterated
  if (!Diagnostics() || *info == KavNLInfoConverged) return Step::Finish;
  return Step::ScanStart;
}

// Scan of the residual along the last search direction, both ways from the base point.
Step Iteration::ScanStart() {
  for (int j = 0; j < n; ++j) v.wa1[j] *= ScanFirstStep;
  KavNLScanHeader(n, n == 1 && Bracket(), s.xNeg, s.xPos, v.wa1);
  if (k.nfev != -1) {
    k.nfev = 0;
    KavNLScanRow(0.0, s.fnorm, n, v.fvec, false);
  }
  for (int j = 0; j < n; ++j) {
    v.wa3[j] = v.x[j];
    v.wa4[j] = v.fvec[j];
    v.x[j] = v.wa3[j] + v.wa1[j];
  }
  return Ask(NeedScanPoint);
}

Step Iteration::ScanPoint() {
  ++k.nfev;
  for (int i = 0; i < n; ++i) v.wa2[i] = v.fvec[i] * v.rowscale[i];
  const double norm = SafeNorm(n, v.wa2);
  if (k.nfev == 0) s.fnorm = norm;  // after an interruption the first point is the reference
  double alpha = KavNLEnorm(n, v.wa1);
  if (k.nfev % 2 != 0) alpha = -alpha;

  const bool wanted = norm < ScanNormGrowth * s.fnorm || k.nfev < ScanMinPoints ||
                      (n == 1 && norm < ScanScalarNormGrowth * s.fnorm);
  for (int j = 0; j < n; ++j) v.wa1[j] *= ScanGrowth;
  // A step of zero length (no step made yet) never reaches the limit: that scan ends after
  // its minimum number of points.
  const double length = KavNLEnorm(n, v.wa1);
  const bool goOn = wanted && length < ScanMaxStep && (length > 0.0 || k.nfev < ScanMinPoints);
  KavNLScanRow(alpha, norm, n, v.wa2, !goOn);

  for (int j = 0; j < n; ++j) {
    v.x[j] = v.wa3[j];
    v.fvec[j] = v.wa4[j];
  }
  if (goOn) {
    for (int j = 0; j < n; ++j) v.x[j] = v.wa3[j] + v.wa1[j];
    return Ask(NeedScanPoint);
  }
  KavNLScanClose();
  return Step::Finish;
}

// Finish: back to unscaled residuals (failed ones stay DBL_MAX), status 0.
Step Iteration::Finish() {
  Unscale(v.fvec);
  return Ask(0);
}

}  // namespace

void KavNLIterate(int* status, int* info, const KavNLProblem& problem, const KavNLVectors& v,
                  double* realState, int* intState) {
  Iteration it(status, info, problem, v, realState, intState);

  for (Step step = it.Entry(); step != Step::Suspend;) step = it.Run(step);

  std::memcpy(realState, &it.state.real, sizeof it.state.real);
  std::memcpy(intState, &it.state.integer, sizeof it.state.integer);
}
