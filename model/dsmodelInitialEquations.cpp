// The fifth block: the initial equations with the three nonlinear systems of the
// initialisation. It continues the initial-equation section opened by dsmodelStartValues and
// opens no section of its own.
#include "model/model_blocks.h"

void dsmodelInitialEquations(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive != 0) {
    // The initial equations with initialization.nonlinear[1] to [3] continue the section here.
  }
  BlockExit(modelData, QiErr);
}
