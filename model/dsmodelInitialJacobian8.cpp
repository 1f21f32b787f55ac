// Link 8 of the Jacobian chain of initialization.nonlinear[2]; its statements are still to
// come, so it hands the call on to link 9 unchanged.
#include "model/jacobian_chain.h"

int dsmodelInitialJacobianPart8(CHAIN_LINK_PARAMS) {
  return ChainResult(dsmodelInitialJacobianPart9(CHAIN_LINK_ARGS));
}
