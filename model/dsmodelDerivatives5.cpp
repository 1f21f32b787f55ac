// The tenth block: it continues the derivative section (the derivatives with
// simulation.nonlinear[6]).
#include "model/model_blocks.h"

void dsmodelDerivativesPart5(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive != 0) {
    // The equations of this part of the derivative section.
  }
  BlockExitWithSystems(modelData, QiErr);
}
