// Block D of the initial equations: the system initialization.nonlinear[2].
#include "model/system_init2.h"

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
  // Until the residuals are complete the system is set up and evaluated once, not solved:
  // the preparation, the start values and the unknowns' copies with their attributes (outside
  // the guard), then the evaluation under the frame's guard.
  NonlinearSolve s = NonlinearSolveOf(TableOf(*system.table), modelData, X, W, IUSER, QiErr);
  SolveBegin(s);
  SolveRestart(s);
  try {
    if (evaluation(s) != 0) return false;
  } catch (const ModelError&) {
    SolveEvaluationFailed(s);
  }
  return true;
}
