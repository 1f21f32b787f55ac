// Link 4 of the Jacobian chain of initialization.nonlinear[2]; its statements are still to
// come, so it hands the call on to link 5 unchanged.
#include "model/jacobian_chain.h"

int dsmodelInitialJacobianPart4(CHAIN_LINK_PARAMS) {
  return ChainResult(dsmodelInitialJacobianPart5(CHAIN_LINK_ARGS));
}
