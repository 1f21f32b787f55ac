// Block D of the initial equations: the system initialization.nonlinear[2].
#include "model/initial/system2.h"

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
  return SolveNonlinearSystem(*system.table, modelData, X, W, IUSER, QiErr, evaluation, jacobian);
}
