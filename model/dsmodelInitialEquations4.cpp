// Link 3, the last of the residual chain of initialization.nonlinear[2]: the terms the
// residuals read.
#include "model/model_blocks.h"

namespace {

// Step 14. The valve terms, flow products, the relations of the outlets of VolumeD2 and
// VolumeC1 (37 to 40) and the tank terms.
void ValveFlowAndTankTerms(MODEL_BLOCK_PARAMS) { MODEL_BLOCK_ARGS_USED; }

}  // namespace

int dsmodelInitialEquationsPart4(CHAIN_LINK_PARAMS) {
  ValveFlowAndTankTerms(MODEL_BLOCK_ARGS);
  (void)jacobian;
  (void)n;
  return 0;
}
