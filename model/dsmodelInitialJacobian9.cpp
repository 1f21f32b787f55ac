// Link 9 of the Jacobian chain of initialization.nonlinear[2]; its statements are still to
// come, so it hands the call on to link 10 unchanged.
#include "model/jacobian_chain.h"

int dsmodelInitialJacobianPart9(CHAIN_LINK_PARAMS) {
  return ChainResult(dsmodelInitialJacobianPart10(CHAIN_LINK_ARGS));
}
