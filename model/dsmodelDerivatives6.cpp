// The eleventh block: the remaining state derivatives, then the section of all variables,
// which stays open for the last block.
#include "model/model_blocks.h"

void dsmodelDerivativesPart6(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) {
    if (SectionActive != 0) {
      // The remaining state derivatives.
    }
    if (LevelSection(modelData, 3, demand, callStatus)) {
      // All variables; the section continues in the next block.
    }
  }
  BlockExit(modelData, QiErr);
}
