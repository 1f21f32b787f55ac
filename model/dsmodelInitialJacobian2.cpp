// Link 2 of the Jacobian chain of initialization.nonlinear[2]; its statements are still to
// come, so it hands the call on to link 3 unchanged.
#include "model/jacobian_chain.h"

int dsmodelInitialJacobianPart2(CHAIN_LINK_PARAMS) {
  return ChainResult(dsmodelInitialJacobianPart3(CHAIN_LINK_ARGS));
}
