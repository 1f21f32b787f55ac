// Link 4 of the Jacobian chain of simulation.nonlinear[3], the last: the third stretch of
// entries.
#include "model/simulation_jacobian.h"

int dsmodelSimulationJacobianPart4(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  (void)n;
  WriteSimulationEntries(modelData, jacobian, kSimulation3Link4);
  return 0;
}
