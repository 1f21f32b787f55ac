// Link 7 of the Jacobian chain of initialization.nonlinear[2]; its statements are still to
// come, so it hands the call on to link 8 unchanged.
#include "model/jacobian_chain.h"

int dsmodelInitialJacobianPart7(CHAIN_LINK_PARAMS) {
  return ChainResult(dsmodelInitialJacobianPart8(CHAIN_LINK_ARGS));
}
