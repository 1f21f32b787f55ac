// Link 3 of the Jacobian chain of simulation.nonlinear[3]: the second stretch of entries.
#include "model/simulation_jacobian.h"

int dsmodelSimulationJacobianPart3(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  (void)n;
  WriteSimulationEntries(modelData, jacobian, kSimulation3Link3);
  return ChainResult(dsmodelSimulationJacobianPart4(CHAIN_LINK_ARGS));
}
