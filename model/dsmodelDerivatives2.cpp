// The seventh block: it continues the derivative section (the derivatives with
// simulation.nonlinear[2] and the when-clauses around their initial edge).
#include "model/model_blocks.h"

void dsmodelDerivativesPart2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive != 0) {
    // The equations of this part of the derivative section.
  }
  BlockExit(modelData, QiErr);
}
