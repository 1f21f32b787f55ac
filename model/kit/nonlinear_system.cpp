// The steps of the nonlinear solve frame (model/kit/nonlinear_system.h).
#include "model/kit/nonlinear_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "source/context.h"

namespace {

// The frame's weight before the first solver call and during the plain solve (Initial).
constexpr double WeightNotStarted = -2.0;
constexpr double WeightPlainSolve = -1.0;
// The local residual homotopy: its first weight, its step, and how close to 0 a weight
// becomes 0.
constexpr double LocalHomotopyStart = 1.0;
constexpr double LocalHomotopyStep = 0.1;
constexpr double LocalHomotopySnap = 0.001;
// The status the driver reads as "start the global homotopy".
constexpr int ModelStatusGlobalHomotopy = -997;

// The status of a fresh solve whose first evaluation gives residuals and Jacobian, and the one
// that tells the solver that no residual exists at the start point.
constexpr int StatusFreshStart = -11;
constexpr int StatusStartFailed = -1;

// The tight tolerance: the smaller of these shares of NonlinearTolerance and of the event
// epsilon.
constexpr double TightToleranceShare = 0.01;
constexpr double EventEpsilonShare = 0.5;

// Step history: times at or below this are not a history; the time that switches the
// extrapolation off until new history exists; the largest extrapolation factor.
constexpr double HistoryValidAfter = -1e30;
constexpr double HistoryUnusable = -1e40;
constexpr double ExtrapolationLimit = 4.0;

// The state homotopy: off, its first step, the step below which it gives up, and the rule
// that doubles a small step after good progress.
constexpr double StateHomotopyOff = -1.0;
constexpr double StateHomotopyEnd = 1.0;
constexpr double StateHomotopyFirstStep = 0.125;
constexpr double StateHomotopyMinimumStep = 0.0001;
constexpr double StateHomotopyGrowBelow = 0.05;
constexpr double StateHomotopyGrowAfter = 4.0;

bool Quiet(const NonlinearSolve& s) { return (s.IUSER[1] & KavNLQuietFlag) != 0; }

void Copy(const double* from, double* to, int n) { std::copy(from, from + n, to); }

// Before each solve attempt: at -1 the states are recorded (as the event's values during an
// event iteration, else as the values before the event); otherwise they are blended.
void BlendStates(NonlinearSolve& s) {
  const StateHomotopyTable& t = *s.table.stateHomotopy;
  double* eventValues = MIDPointer(s.data, t.recordMID);
  double* beforeEvent = eventValues + t.count;
  const bool event = s.data->head.eventActive != 0;
  for (int i = 0; i < t.count; ++i) {
    double& x = s.X[t.states[i]];
    if (s.lambda == StateHomotopyOff)
      (event ? eventValues : beforeEvent)[i] = x;
    else
      x = eventValues[i] * s.lambda + beforeEvent[i] * (1 - s.lambda);
  }
}

// A state homotopy that ends without a solution puts its states back to the event's values:
// the failed call leaves no blend behind.
void StatesBackToTheEvent(NonlinearSolve& s) {
  const StateHomotopyTable& t = *s.table.stateHomotopy;
  const double* eventValues = MIDPointer(s.data, t.recordMID);
  for (int i = 0; i < t.count; ++i) s.X[t.states[i]] = eventValues[i];
}

// The start value from the step history: extrapolated from the two last accepted points
// while an integrator drives the model and the history holds two times, else the last value.
struct HistoryStart {
  const ModelNamedAreas& a;
  bool extrapolate;
  double factor;

  explicit HistoryStart(const NonlinearSolve& s) : a(s.data->named), extrapolate(false), factor(0) {
    const double previous = a.stepHistoryPreviousTime;
    const double last = a.stepHistoryTime;
    extrapolate = s.IUSER[4] != 0 && previous > HistoryValidAfter && last > previous;
    if (!extrapolate) return;
    factor = (s.data->head.modelTime - previous) / (last - previous);
    if (factor > ExtrapolationLimit) factor = ExtrapolationLimit;  // no lower bound
  }
  double Of(int entry) const {
    const double p = a.stepHistoryPrevious[entry];
    const double l = a.stepHistory[entry];
    return extrapolate ? p + factor * (l - p) : l;
  }
};

// After a failed solver call of the state homotopy system.
SolveStep StateHomotopyAfterFailure(NonlinearSolve& s) {
  if (s.data->head.eventActive == 0) return SolveStep::Leave;
  if (s.lambda == StateHomotopyOff) {
    *s.QiErr = 0;
    RuntimeMessage(TryingHomotopyText);
    s.lambda = 0;
    s.step = StateHomotopyFirstStep;
    return SolveStep::Restart;
  }
  if (s.lambda > 0 && s.step > StateHomotopyMinimumStep) {
    *s.QiErr = 0;
    RuntimeMessage(HomotopyReducingText);
    s.lambda -= s.step;
    s.lastGood = s.lambda;
    s.step /= 2;
    s.lambda += s.step;
    return SolveStep::Restart;
  }
  return SolveStep::Leave;
}

// What a singular start leads to (SolveCorrectStart in model/kit/nonlinear_system.h): the least
// correction, once per solve; after it, the end of the solve when the point meets the
// tolerance. Not for the initial systems, whose start is no accepted solution.
// A start counts as singular also when the solver found its Jacobian regular only by rounding:
// a coefficient that vanishes but is left as a rounding error, such as the squared section
// factor of an inlet above the water, would otherwise have the solver's step divide rounding
// noise by it.
enum class SingularStart { None, Solved, Correct };
SingularStart SingularStartOf(const NonlinearSolve& s, double tolerance) {
  double norm = 0;
  const NonlinearSystemView& v = s.store;
  if (s.table.kind == SolveKind::Initial ||
      !(KavNLSingularStart(v.work, v.integerWork, &norm) ||
        (s.status != 0 && KavNLNearlySingularStart(v.n, v.work, v.integerWork, &norm))))
    return SingularStart::None;
  if (!s.corrected && s.table.mode == JacobianAnalytic) return SingularStart::Correct;
  return norm <= tolerance ? SingularStart::Solved : SingularStart::None;
}

// The residuals that a solve drives to zero: during an integrator Jacobian sweep those of the
// saved solution are subtracted.
bool SweepOffset(const NonlinearSolve& s) {
  return s.IUSER[3] != 0 && *s.store.savedForJacobian != 0;
}

bool WithinBounds(double x, const AttributeBounds& b) {
  return (b.minText == nullptr || x >= b.min) && (b.maxText == nullptr || x <= b.max);
}

}  // namespace

bool SlotsHold(const NonlinearSolve& s, const double* unknowns) {
  for (int i = 0; i < s.table.n; ++i)
    if (std::memcmp(&SlotOf(s, s.table.unknowns[i].slot), &unknowns[i], sizeof(double)) != 0)
      return false;
  return true;
}

void KeepEvaluation(const NonlinearSolve& s, double* unknowns, double* residuals) {
  for (int i = 0; i < s.table.n; ++i) unknowns[i] = SlotOf(s, s.table.unknowns[i].slot);
  Copy(s.store.residuals, residuals, s.table.n);
}

void SolveAbandoned(NonlinearSolve& s) {
  if (s.table.kind == SolveKind::StateHomotopy && s.lambda != StateHomotopyOff)
    StatesBackToTheEvent(s);
}

NonlinearSolve NonlinearSolveOf(const SystemTable& table, ModelInstanceData* data, double* X,
                                double* W, int* IUSER, int* QiErr) {
  NonlinearSolve s{};
  s.table = table;
  s.store = NonlinearSystemOf(data, table.system);
  s.data = data;
  s.X = X;
  s.W = W;
  s.IUSER = IUSER;
  s.QiErr = QiErr;
  s.status = StatusFreshStart;
  s.weight = WeightNotStarted;
  s.lambda = StateHomotopyOff;
  return s;
}

SolveTolerances SolveTolerancesOf(const NonlinearSolve& s) {
  const double tolerance = s.data->named.nonlinear.NonlinearTolerance;
  const double tight = std::min(TightToleranceShare * tolerance,
                                EventEpsilonShare * s.data->head.eventEpsilonBase);
  const bool plain = s.table.kind == SolveKind::Initial && s.weight < 0 && s.IUSER[3] == 0;
  return {plain ? tight : tolerance, tight};
}

bool SystemWithinCapacity(int number, ModelInstanceData* data) {
  if (number <= QNLmax) return true;
  RuntimeMessage(CapacityText);
  data->head.modelStatus = 1;
  return false;
}

void SolveBegin(NonlinearSolve& s) {
  const NonlinearSystemView& v = s.store;
  s.weight = WeightNotStarted;
  s.lambda = StateHomotopyOff;
  s.step = 0;
  s.lastGood = 0;
  s.prepare = *v.seenInitCount != s.data->head.initCount;
  if (!s.prepare) return;
  *v.savedForJacobian = 0;
  std::fill(v.unknowns, v.unknowns + v.n, 0.0);
  std::fill(v.residuals, v.residuals + v.n, 0.0);
  std::fill(v.integerWork, v.integerWork + KavNLStateLength(v.n), 0);
  std::fill(v.work, v.work + v.workLength, 0.0);
}

void SolveRestart(NonlinearSolve& s) {
  const ModelInstanceHeader& h = s.data->head;
  const NonlinearSystemView& v = s.store;
  const SolveKind kind = s.table.kind;
  if (kind == SolveKind::Initial && h.homotopyActive != 0) {
    s.weight = 1 - h.homotopyLambda;
    if (h.homotopyLambda == 0) s.prepare = true;  // the store is not cleared again
  }
  *v.seenInitCount = h.initCount;
  s.status = StatusFreshStart;
  s.corrected = false;

  // An integrator Jacobian sweep starts every solve from the unknowns of the solve before it
  // and keeps the residuals there; the first solve after the sweep drops the copies.
  const int sweep = s.IUSER[3];
  if (sweep != 0 && *v.savedForJacobian == 0) {
    Copy(v.unknowns, v.savedUnknowns, v.n);
    Copy(v.residuals, v.savedResiduals, v.n);
    *v.savedForJacobian = 1;
  } else if (*v.savedForJacobian != 0) {
    Copy(v.savedUnknowns, v.unknowns, v.n);
    *v.savedForJacobian = sweep;
  }

  if (kind == SolveKind::StateHomotopy) BlendStates(s);

  const bool fromTable = kind == SolveKind::Initial && s.prepare && s.weight < WeightPlainSolve;
  const bool fromHistory = kind != SolveKind::Initial &&
                           !(h.homotopyActive != 0 && h.homotopyLambda > 0) && !(s.lambda > 0);
  const HistoryStart history(s);
  for (int i = 0; i < v.n; ++i) {
    const SystemUnknown& u = s.table.unknowns[i];
    double& slot = SlotOf(s, u.slot);
    if (fromTable) slot = u.start;
    if (fromHistory) slot = history.Of(u.history);
    if (sweep == 0)
      v.unknowns[i] = slot;
    else
      slot = v.unknowns[i];
    AssertBounds(slot, u.bounds);
  }
}

void SolveEvaluationFailed(NonlinearSolve& s) {
  ModelInstanceHeader& h = s.data->head;
  RuntimeSectionReset();
  h.modelStatus = 0;
  if (s.status > 0) {
    s.status += KavNLEvaluationFailed;
    if (!Quiet(s)) RuntimeMessage(SolverRetryText);
    return;
  }
  if (!Quiet(s)) RuntimeMessage(FirstEvaluationFailedText);
  if (s.IUSER[4] != 0) s.data->named.stepHistoryTime = HistoryUnusable;
  if (s.status == 0 && (*s.QiErr != 0 || h.nonlinearFailure != 0)) return;
  s.status = StatusStartFailed;
}

SolveStep SolveAfterEvaluation(NonlinearSolve& s) {
  if (s.status == 0) return SolveStep::Finished;
  ModelInstanceHeader& h = s.data->head;
  const NonlinearSystemView& v = s.store;
  const int n = v.n;
  int* IUSER = s.IUSER;

  if (s.table.kind == SolveKind::Initial) {
    // The residuals at the start point are the offset of the local homotopy.
    if (s.weight == WeightNotStarted && IUSER[3] == 0 && (s.status == 1 || s.status < -1)) {
      Copy(v.residuals, v.savedResiduals, n);
      s.weight = WeightPlainSolve;
    }
    if (s.weight > 0 && h.homotopyActive == 0)
      for (int i = 0; i < n; ++i)
        v.residuals[i] = v.residuals[i] - s.weight * v.savedResiduals[i];
  }
  // During a sweep the solve reproduces the residuals of the saved solution.
  if (SweepOffset(s))
    for (int i = 0; i < n; ++i) v.residuals[i] = v.residuals[i] - v.savedResiduals[i];

  const int number = s.table.system + 1;
  if (!SystemWithinCapacity(number, s.data)) return SolveStep::Leave;
  const SolveTolerances t = SolveTolerancesOf(s);
  const int entry = s.status;
  KavNLSolve(&s.status, s.table.mode, n, v.unknowns, v.residuals, v.jacobian, t.tolerance,
             t.tight, &s.info, v.work, v.workLength, v.integerWork, IUSER[1], IUSER[3], number,
             h.modelTime, s.data->named.nonlinear.residualCounters,
             s.data->named.nonlinear.jacobianCounters, QNLmax, s.table.names,
             s.table.nominals, s.QiErr, s.table.tag);

  if (*s.QiErr != 0) {
    switch (s.table.kind) {
      case SolveKind::Initial:
        // Only a failed plain solve goes on, to the homotopy after the loop.
        if (!(SolverGaveUp(*s.QiErr) && s.weight == WeightPlainSolve)) return SolveStep::Leave;
        break;
      case SolveKind::FixPoint:
        h.nonlinearFailure = *s.QiErr;
        *s.QiErr = 0;
        s.status = 0;
        break;
      case SolveKind::StateHomotopy: return StateHomotopyAfterFailure(s);
    }
  }
  const SingularStart singular =
      entry == StatusFreshStart ? SingularStartOf(s, t.tolerance) : SingularStart::None;
  if (singular != SingularStart::None) {
    // Back to the start, which the search has begun to move (the slots still hold it): the
    // least correction follows, or the point is the solution and the evaluation there.
    for (int i = 0; i < n; ++i) v.unknowns[i] = SlotOf(s, s.table.unknowns[i].slot);
    s.corrected = true;
    s.status = singular == SingularStart::Correct ? StatusFreshStart : 0;
    if (s.status == 0) s.info = KavNLInfoConverged;
  }
  for (int i = 0; i < n; ++i) SlotOf(s, s.table.unknowns[i].slot) = v.unknowns[i];
  IUSER[6] = IUSER[6] != 0 ? 1 : 0;
  return singular == SingularStart::Correct ? SolveStep::Correct : SolveStep::Evaluate;
}

SolveStep SolveCorrectStart(NonlinearSolve& s, const CorrectionScratch& scratch) {
  // The evaluation at the start failed: the solver takes it from there.
  if (s.status != StatusFreshStart) return SolveAfterEvaluation(s);
  const NonlinearSystemView& v = s.store;
  const int n = v.n;
  // The scaled system of the solver: columns by |x| + nominal, each row by 1 / (1 + the sum
  // of its scaled magnitudes); right-hand side the scaled residuals, negated.
  double* b = scratch.vector;
  const bool offset = SweepOffset(s);
  // The row sums first, in b, which then takes the right-hand side row by row.
  KavNLRowSums(n, v.jacobian, n, v.unknowns, s.table.nominals, b);
  for (int i = 0; i < n; ++i) {
    const double row = 1.0 / (b[i] + 1.0);
    for (int j = 0; j < n; ++j)
      scratch.matrix[i + n * j] =
          row * v.jacobian[i + n * j] * (std::fabs(v.unknowns[j]) + s.table.nominals[j]);
    b[i] = -row * (offset ? v.residuals[i] - v.savedResiduals[i] : v.residuals[i]);
  }
  const int flags = LinsysQrOnly;
  const int number = s.table.system + 1;
  int state = LinsysNoFactors;
  int result = LinsysRegular;
  linsysFactorSolve(&flags, scratch.matrix, &n, &n, b, nullptr, LinsysTolerance, scratch.iwork,
                    scratch.work, scratch.iwork + n + 1, &state, &result, &number,
                    s.table.names, nullptr);
  if (result != LinsysSingularAccepted) return SolveAfterEvaluation(s);
  for (int j = 0; j < n; ++j) {
    b[j] = v.unknowns[j] + b[j] * (std::fabs(v.unknowns[j]) + s.table.nominals[j]);
    if (!std::isfinite(b[j]) || !WithinBounds(b[j], s.table.unknowns[j].bounds))
      return SolveAfterEvaluation(s);
  }
  // A fresh start from the corrected point.
  for (int j = 0; j < n; ++j) {
    v.unknowns[j] = b[j];
    SlotOf(s, s.table.unknowns[j].slot) = b[j];
  }
  return SolveStep::Evaluate;
}

SolveStep SolveFinish(NonlinearSolve& s) {
  ModelInstanceHeader& h = s.data->head;
  switch (s.table.kind) {
    case SolveKind::Initial:
      if (SolverGaveUp(*s.QiErr) && s.weight == WeightPlainSolve) {
        *s.QiErr = 0;
        s.weight = LocalHomotopyStart;
        if (!Quiet(s)) RuntimeMessage(GlobalHomotopyText);
        if (h.homotopyUsed == 0) return SolveStep::Restart;
        h.homotopyActive = 1;
        h.modelStatus = ModelStatusGlobalHomotopy;
        return SolveStep::Leave;
      }
      if (s.weight > 0 && h.homotopyUsed == 0) {
        // A step of the local homotopy has converged: the next, down to the plain residuals.
        s.weight -= LocalHomotopyStep;
        if (s.weight - LocalHomotopySnap < 0) s.weight = 0.0;
        return SolveStep::Restart;
      }
      return SolveStep::Done;
    case SolveKind::FixPoint: return SolveStep::Done;
    case SolveKind::StateHomotopy:
      if (s.lambda == StateHomotopyOff || s.lambda == StateHomotopyEnd) return SolveStep::Done;
      if (s.step < StateHomotopyGrowBelow &&
          s.lambda > s.lastGood + StateHomotopyGrowAfter * s.lastGood)
        s.step = 2 * s.step;
      s.lambda = std::min(s.lambda + s.step, StateHomotopyEnd);
      return SolveStep::Restart;
  }
  return SolveStep::Done;
}
