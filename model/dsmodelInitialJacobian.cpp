// Link 1 of the Jacobian chain of initialization.nonlinear[2]; its statements are still to
// come, so it hands the call on to link 2 unchanged.
#include "model/jacobian_chain.h"

int dsmodelInitialJacobian(CHAIN_LINK_PARAMS) {
  return ChainResult(dsmodelInitialJacobianPart2(CHAIN_LINK_ARGS));
}
