// The solve frame of the model's nonlinear systems: one constexpr table per system and one
// frame that solves it in place with KavNLSolve by reverse communication.
//
// A system is written as
//   constexpr NonlinearSystemTable<1> kTank = {
//       SystemSimulation2, JacobianAnalytic, SolveKind::StateHomotopy,
//       "Tag: simulation.nonlinear[2]", {"Bache1.pro.d"}, {998.0},
//       {{WRef(2299), 0.0, 10, {"Bache1.pro.d >= 1E-009", 1e-9, "Bache1.pro.d <= 100000.0", 1e5}}},
//       {2, {46, 45}, recordMID}};
//   static_assert(IsValidSystem(kTank), "...");
// and solved inside its block as
//   if (!SolveNonlinearSystem(kTank, modelData, X, W, IUSER, QiErr, residual, jacobian))
//     return;  // to the block's exit
// where residual(NonlinearSolve&) evaluates the torn equations from the unknowns' slots and
// writes s.store.residuals (left side minus right side); a residual that calls a chain of
// continuation functions returns their int, 0 to go on, or 1 or 2 to leave the block at once
// (no solver call). jacobian(NonlinearSolve&) writes
// the non-zero elements of s.store.jacobian (residual i by unknown j at i + n j; the frame has
// zeroed it) and returns 0, or 1 or 2 to leave the block at once. A model error inside either
// is caught by the frame and handed to the solver; every other model error ends the call.
//
// Jacobian mode. Systems with a Jacobian of their own use JacobianAnalytic (KavNL mode 1);
// both large systems call their analytic chains. A system in JacobianDifferences (mode 2) has
// the solver form its own difference quotients, asking for residuals with
// status 3, and the frame never calls the Jacobian argument (pass NoJacobian{}).
//
// The frame allocates nothing: the stores are NonlinearSystemOf(data, system), already sized
// and placed; texts are literals. It never resets NonlinearTolerance or the counter tables
// (the driver does that on every initial call).
#pragma once

#include <algorithm>
#include <type_traits>

#include "model/kit/equation_kit.h"
#include "model/kit/jacobian_chain.h"
#include "model/kit/model_data.h"
#include "solvers/kavnl.h"
#include "solvers/linsys.h"
#include "source/messages.h"

// Every system's number, ModelSystem + 1, fits the solver's counter tables.
static_assert(ModelSystemCount <= QNLmax, "a system number exceeds QNLmax");

// The KavNLSolve modes of the tables.
constexpr int JacobianAnalytic = 1;
constexpr int JacobianDifferences = 2;

// What happens around the solve, by the section the system belongs to.
enum class SolveKind : unsigned char {
  // The initial equations: start values from the table when the system is prepared outside
  // every homotopy; a failed plain solve retries with the local residual homotopy
  // F(x) - w F0 = 0, w = 1.0, 0.9, ... 0.0, or asks the driver for its global homotopy
  // (QiErr -997) when the model uses homotopy operators.
  Initial,
  // A system inside the fix-point loop of a mixed system: start values from the step
  // history; a failure goes to nonlinearFailure and the loop decides.
  FixPoint,
  // simulation.nonlinear[2]: as FixPoint for the start values; during event iterations a
  // failure starts a homotopy over the states the system depends on (from their values
  // before the event to those of the event), else the block ends with the solver's QiErr.
  // A homotopy that gives up puts the states back to the event's values before the block
  // ends.
  StateHomotopy,
};

// One unknown: its variable, its start value or history entry, its attributes (tested
// after the unknown is loaded, outside the frame's guard).
struct SystemUnknown {
  VariableRef slot;  // an X or W slot
  double start;      // Initial
  int history;       // FixPoint and StateHomotopy: entry of stepHistory / stepHistoryPrevious
  AttributeBounds bounds;
};

// The states of the state homotopy, in order, and where their two records lie: count event
// values, then count values before the event, from MID[recordMID].
constexpr int StateHomotopyMaxStates = 2;
struct StateHomotopyTable {
  int count;
  int states[StateHomotopyMaxStates];
  int recordMID;
};

// The table of one system of N unknowns. The order of the unknowns fixes the unknown vector,
// the names and nominals handed to the solver and the Jacobian's columns.
template <int N>
struct NonlinearSystemTable {
  ModelSystem system;  // the store, and the solver's system number (system + 1)
  int mode;            // JacobianAnalytic or JacobianDifferences
  SolveKind kind;
  const char* tag;     // "Tag: " and the system's name
  const char* names[N];
  double nominals[N];  // each > 0: the solver's initial scaling
  SystemUnknown unknowns[N];
  StateHomotopyTable stateHomotopy;  // StateHomotopy only; {} otherwise
};

template <int N>
constexpr bool IsValidSystem(const NonlinearSystemTable<N>& t) {
  if (t.system < 0 || t.system >= ModelSystemCount) return false;
  if (ModelSystemLayouts[t.system].n != N || t.tag == nullptr) return false;
  if (t.mode != JacobianAnalytic && t.mode != JacobianDifferences) return false;
  for (int i = 0; i < N; ++i) {
    const SystemUnknown& u = t.unknowns[i];
    if (t.names[i] == nullptr || !(t.nominals[i] > 0)) return false;
    if (u.slot.array == ModelArray::F || !IsValid(u.slot)) return false;
    if (t.kind != SolveKind::Initial && (u.history < 0 || u.history >= ModelHistoryCount))
      return false;
  }
  const StateHomotopyTable& h = t.stateHomotopy;
  if ((t.kind == SolveKind::StateHomotopy) != (h.count > 0)) return false;
  if (h.count > StateHomotopyMaxStates) return false;
  for (int i = 0; i < h.count; ++i)
    if (h.states[i] < 0 || h.states[i] >= ModelStateCount) return false;
  return h.count == 0 ||
         (h.recordMID >= HelperStoreFirstMID && h.recordMID + 2 * h.count <= HelperStoreEndMID);
}

// A table seen without its size, for the frame's steps.
struct SystemTable {
  ModelSystem system;
  int n;
  int mode;
  SolveKind kind;
  const char* tag;
  const char* const* names;
  const double* nominals;
  const SystemUnknown* unknowns;
  const StateHomotopyTable* stateHomotopy;
};

template <int N>
constexpr SystemTable TableOf(const NonlinearSystemTable<N>& t) {
  return {t.system, N, t.mode, t.kind, t.tag, t.names, t.nominals, t.unknowns, &t.stateHomotopy};
}

// One entry into a system's code: the table, the store, the arrays, and the frame's words.
struct NonlinearSolve {
  SystemTable table;
  NonlinearSystemView store;
  ModelInstanceData* data;
  double* X;
  double* W;
  int* IUSER;
  int* QiErr;
  int status;     // the reverse-communication word
  int info;       // the solver's outcome
  bool prepare;   // the system is re-initialised in this call
  double weight;  // Initial: -2 before the first call, -1 the plain solve, the local
                  // homotopy's weight, or 1 - homotopyLambda under the global homotopy
  double lambda;  // StateHomotopy: -1 off, else the weight of the event values
  double step;
  double lastGood;
  bool corrected;  // the least correction of a singular start has been tried in this solve
};

// The frame's words for a table, with nothing cleared and nothing solved: for evaluating
// f(x) and J(x) through the callables directly.
NonlinearSolve NonlinearSolveOf(const SystemTable& table, ModelInstanceData* data, double* X,
                                double* W, int* IUSER, int* QiErr);

inline double& SlotOf(const NonlinearSolve& s, VariableRef v) {
  return v.array == ModelArray::X ? s.X[v.index] : s.W[v.index];
}

// The tolerances handed to the solver: NonlinearTolerance and the tight one,
// min(0.01 NonlinearTolerance, 0.5 eventEpsilonBase); the plain solve of an initial system
// (weight < 0, no integrator Jacobian) uses the tight one for both.
struct SolveTolerances {
  double tolerance;
  double tight;
};
SolveTolerances SolveTolerancesOf(const NonlinearSolve& s);

// The texts of the frame. IUSER[1] value 1024 silences the first three.
constexpr const char* SolverRetryText = "Non-linear solver will attempt to handle this problem.\n";
constexpr const char* FirstEvaluationFailedText =
    "First evaluation failed for non-linear solver.\n";
constexpr const char* GlobalHomotopyText =
    "Trying to solve non-linear system using global homotopy-method.";
constexpr const char* CapacityText =
    "Internal error: The capacity for solving nonlinear systems of equations, QNLmax, needs to "
    "be increased";
constexpr const char* TryingHomotopyText = "Trying homotopy";
constexpr const char* HomotopyReducingText = "Homotopy reducing";

// The solver's QiErr when it gave up on a system (1 to 4).
inline bool SolverGaveUp(int qiErr) { return qiErr >= 1 && qiErr <= 4; }

// A system number the counter tables cannot take: the capacity text and a failed model
// status, so that the block's exit reports the failure. False when refused.
bool SystemWithinCapacity(int number, ModelInstanceData* data);

// ---- The steps of the frame -------------------------------------------------------------

// Correct: evaluate the residuals and the Jacobian at the start once more, then
// SolveCorrectStart.
enum class SolveStep { Evaluate, Correct, Finished, Restart, Leave, Done };

// Entry into the system's code: the first solve after a new initialisation clears the store.
void SolveBegin(NonlinearSolve& s);
// Start of every solve: homotopy weights, the integrator Jacobian sweep, the start values,
// the unknowns loaded (or, during a sweep, written back) and their attributes tested.
void SolveRestart(NonlinearSolve& s);
// The guard: the failed evaluation reported to the solver through the status.
void SolveEvaluationFailed(NonlinearSolve& s);
// After an evaluation: Finished when the solver is done; else the residual adjustments, the
// solver call and its outcome: Evaluate again, Restart, or Leave the block.
SolveStep SolveAfterEvaluation(NonlinearSolve& s);
// After the solver is done: Done, Restart with the next homotopy step, or Leave the block.
SolveStep SolveFinish(NonlinearSolve& s);
// A solve that leaves without a solution, or through a model error outside the guard: the
// states of a state homotopy under way go back to their values at the event.
void SolveAbandoned(NonlinearSolve& s);

// Calls SolveAbandoned unless the solve was done.
class SolveAbandonGuard {
 public:
  explicit SolveAbandonGuard(NonlinearSolve& s) : s_(s) {}
  ~SolveAbandonGuard() {
    if (!done_) SolveAbandoned(s_);
  }
  void Done() { done_ = true; }
  SolveAbandonGuard(const SolveAbandonGuard&) = delete;
  SolveAbandonGuard& operator=(const SolveAbandonGuard&) = delete;

 private:
  NonlinearSolve& s_;
  bool done_ = false;
};

// A start whose Jacobian is singular, outside the initial systems (the solver's first call
// tells). The equations do not hold the unknowns along the Jacobian's null space, and the
// solver's search for a regular point would move them there by chance from solve to solve.
// So, once per solve, the start (the last accepted values) moves by the least correction
// that the linearised equations ask for: the minimum-norm step in the solver's scaling, by a
// QR factorisation with a rank decision (as the linear systems take their singular
// solutions). The solve starts afresh from the corrected point; when it is singular there
// too and meets the tolerance, the solve ends at it (SolveAfterEvaluation). When the step
// cannot be taken (the evaluation at the start failed, the factorisation finds full rank or
// no acceptable least-squares solution, or the point leaves an unknown's bounds), the same
// holds for the start itself; otherwise the solver goes on with its own search.
// The scratch holds n x n doubles (matrix), LinsysRealWorkSize(n) (work), n (vector) and
// LinsysIntegerWorkSize(n) ints.
struct CorrectionScratch {
  double* matrix;
  double* work;
  double* vector;
  int* iwork;
};
SolveStep SolveCorrectStart(NonlinearSolve& s, const CorrectionScratch& scratch);

// The scratch of SolveCorrectStart on the stack, only in the rare call that needs it.
template <int N>
[[gnu::noinline]] SolveStep SolveCorrectStartOf(NonlinearSolve& s) {
  double matrix[N * N];
  double work[LinsysRealWorkSize(N)];
  double vector[N];
  int iwork[LinsysIntegerWorkSize(N)];
  return SolveCorrectStart(s, {matrix, work, vector, iwork});
}

inline bool SolveWantsJacobian(const NonlinearSolve& s) {
  return s.table.mode != JacobianDifferences && JacobianRequested(s.status);
}

// The Jacobian argument of a JacobianDifferences system.
struct NoJacobian {
  int operator()(NonlinearSolve&) const { return 0; }
};

// The residuals at the unknowns' slots: the residual chain's 1 or 2, else 0.
template <typename Residual>
int SolveResidual(NonlinearSolve& s, Residual&& residual) {
  if constexpr (std::is_void_v<decltype(residual(s))>) {
    residual(s);
  } else if (const int link = residual(s); link == 1 || link == 2) {
    return link;
  }
  return 0;
}

// The Jacobian, zeroed first, when the solver asks for it: the callable's result (0 without).
template <typename Jacobian>
int SolveJacobian(NonlinearSolve& s, Jacobian&& jacobian) {
  if (!SolveWantsJacobian(s)) return 0;
  ZeroJacobian(s.store.jacobian, s.store.n);
  return jacobian(s);
}

// One evaluation of a system at its unknowns' slots: the residuals, then, when the solver asks
// for it, the Jacobian. Returns the residual chain's 1 or 2 (no Jacobian then), else the
// Jacobian callable's result (0 without one).
template <typename Residual, typename Jacobian>
int SolveEvaluate(NonlinearSolve& s, Residual&& residual, Jacobian&& jacobian) {
  if (const int link = SolveResidual(s, residual); link != 0) return link;
  return SolveJacobian(s, jacobian);
}

// The unknowns and the residuals of the last evaluation of a solve, while nothing has been
// evaluated since and the evaluation succeeded. The solver often asks again for the point it
// has just evaluated: for the Jacobian there (the test of a point that met the tolerance in an
// older row scaling in its own, a new Jacobian after a singular update), for a trial point
// that repeats a rejected one (a step from the same Q^T f), and the frame evaluates the end
// point of a solve once more. Within one solve the residuals are a function of the unknowns'
// slots alone, and the model's values are still those of that point: its residuals are taken
// again, bit for bit, and only the Jacobian is evaluated.
template <int N>
struct LastEvaluation {
  bool held = false;
  double unknowns[N];
  double residuals[N];
};

// True when every unknown's slot holds the bits of unknowns.
bool SlotsHold(const NonlinearSolve& s, const double* unknowns);
// The unknowns' slots and the residuals, into unknowns and residuals.
void KeepEvaluation(const NonlinearSolve& s, double* unknowns, double* residuals);

// SolveEvaluate, with the residuals of the last evaluation when the slots still hold its
// unknowns. A failed evaluation (a model error) must clear last.held.
template <int N, typename Residual, typename Jacobian>
int SolveEvaluate(NonlinearSolve& s, LastEvaluation<N>& last, Residual&& residual,
                  Jacobian&& jacobian) {
  if (last.held && SlotsHold(s, last.unknowns)) {
    std::copy(last.residuals, last.residuals + N, s.store.residuals);
  } else {
    last.held = false;
    if (const int link = SolveResidual(s, residual); link != 0) return link;
    KeepEvaluation(s, last.unknowns, last.residuals);
    last.held = true;
  }
  return SolveJacobian(s, jacobian);
}

// A terminate request that an earlier block left in QiErr (-999; the blocks run on) is not a
// failure of the solve that follows: the solver reports through the same word, so the request
// is set aside while the system is solved and comes back unless the solve leaves a failure.
class TerminateRequestAside {
 public:
  explicit TerminateRequestAside(int* QiErr) : QiErr_(QiErr), request_(*QiErr) { *QiErr = 0; }
  ~TerminateRequestAside() {
    if (*QiErr_ == 0) *QiErr_ = request_;
  }
  TerminateRequestAside(const TerminateRequestAside&) = delete;
  TerminateRequestAside& operator=(const TerminateRequestAside&) = delete;

 private:
  int* QiErr_;
  int request_;
};

// Solves the system. Returns true when the equations after it follow, false when the block
// goes to its exit (a failure that stands, the global homotopy asked for, the residual's or
// the Jacobian callable's 1 or 2, a refused system number).
template <int N, typename Residual, typename Jacobian>
bool SolveNonlinearSystem(const NonlinearSystemTable<N>& table, ModelInstanceData* data,
                          double* X, double* W, int* IUSER, int* QiErr, Residual&& residual,
                          Jacobian&& jacobian) {
  const TerminateRequestAside request(QiErr);
  NonlinearSolve s = NonlinearSolveOf(TableOf(table), data, X, W, IUSER, QiErr);
  SolveAbandonGuard abandoned(s);
  SolveBegin(s);
  SolveStep step = SolveStep::Restart;
  while (step == SolveStep::Restart) {
    SolveRestart(s);
    LastEvaluation<N> last;
    do {
      const bool correct = step == SolveStep::Correct;
      try {
        if (SolveEvaluate(s, last, residual, jacobian) != 0) return false;
      } catch (const ModelError&) {
        last.held = false;
        SolveEvaluationFailed(s);
      }
      step = correct ? SolveCorrectStartOf<N>(s) : SolveAfterEvaluation(s);
    } while (step == SolveStep::Evaluate || step == SolveStep::Correct);
    if (step == SolveStep::Finished) step = SolveFinish(s);
  }
  if (step == SolveStep::Done) abandoned.Done();
  return step == SolveStep::Done;
}
