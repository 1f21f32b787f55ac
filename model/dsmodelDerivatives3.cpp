// The eighth block: it continues the derivative section (the derivatives with the two linear
// systems and simulation.nonlinear[3]).
#include "model/model_blocks.h"

void dsmodelDerivativesPart3(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive != 0) {
    // The equations of this part of the derivative section.
  }
  BlockExitWithSystems(modelData, QiErr);
}
