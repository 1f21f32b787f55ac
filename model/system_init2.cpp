// Block D of the initial equations: the system initialization.nonlinear[2].
#include "model/system_init2.h"

#include "source/messages.h"

bool InitialSystem2Stretch(const InitialSystem2& system, MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  // One evaluation: the unknowns' attributes on the variables as they stand, the residual
  // chain, and the residuals unless the chain ends the block.
  auto evaluation = [&](NonlinearSolve& s) {
    for (const SystemUnknown& u : system.table->unknowns)
      AssertBounds(SlotOf(s, u.slot), u.bounds);
    const int link = system.chain(MODEL_BLOCK_ARGS, s.store.jacobian, s.store.n);
    if (link == 1 || link == 2) return link;
    system.residuals(MODEL_BLOCK_ARGS, s.store.residuals);
    return 0;
  };
  // The table's mode decides the Jacobian: in mode 1 the frame zeroes the matrix and calls
  // the chain when the solver's status asks for it; its 1 or 2 leaves the block.
  auto jacobian = [&](NonlinearSolve& s) {
    return ChainResult(system.jacobian(MODEL_BLOCK_ARGS, s.store.jacobian, s.store.n));
  };
  const int request = *QiErr;  // a terminate request of an earlier block, or 0
  if (SolveNonlinearSystem(*system.table, modelData, X, W, IUSER, QiErr, evaluation, jacobian))
    return true;
  // A solve that the solver gave up outside the global homotopy: its report is written; the
  // initialisation goes on from the start values, with every torn variable and the chain's
  // relations evaluated there as on the pass's first evaluation, and says so. A failure of
  // that evaluation stands.
  if (!SolverGaveUp(*QiErr) || modelData->head.homotopyActive != 0) return false;
  NonlinearSolve s = NonlinearSolveOf(TableOf(*system.table), modelData, X, W, IUSER, QiErr);
  for (const SystemUnknown& u : system.table->unknowns) SlotOf(s, u.slot) = u.start;
  for (int k = Initial2FirstRelation; k <= Initial2LastRelation; ++k)
    modelData->named.relationActive[k] = 0;
  try {
    if (evaluation(s) != 0) return false;
  } catch (const ModelError&) {
    return false;
  }
  LevelMessage(MessageWarning, Initial2NotSolvedText);
  *QiErr = request;
  return true;
}
