// Link 10, the last of the Jacobian chain of initialization.nonlinear[2]; its statements are
// still to come.
#include "model/jacobian_chain.h"

int dsmodelInitialJacobianPart10(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  (void)jacobian;
  (void)n;
  return 0;
}
