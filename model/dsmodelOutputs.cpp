// The sixth block: the end of the initial equations, the mixed system of the initialisation,
// the closing initial update with the end of the global homotopy, the outputs, and the first
// part of the derivatives, whose section stays open for the next block.
#include "model/model_blocks.h"

namespace {

// The closing initial update: the discrete update of mode 2 with initialCall cleared around
// it, then the end of the global homotopy. Returns false when the block must end at once
// because the homotopy still has steps to go.
bool ClosingInitialUpdate(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ModelInstanceHeader& h = modelData->head;
  h.initialCall = 0;
  dsmodelDiscreteUpdate(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings,
                        modelData, 2, ShiftHistoryFlag(modelData, IUSER, demand));
  h.initialCall = 1;
  if (h.homotopyActive == 0) return true;
  if (h.homotopyLambda < 1) {
    if (h.modelStatus == 0) h.modelStatus = -996;  // the driver raises lambda
    return false;
  }
  h.homotopyActive = 0;
  h.homotopyLambda = 1.0;
  return true;
}

bool Run(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (SectionActive != 0) {
    // The rest of the initial equations.
  }
  if (InitialEquationSection(modelData, callStatus, IUSER)) {
    // The mixed system ".nonlinear[1]".
  }
  if (InitialEquationSection(modelData, callStatus, IUSER)) {
    // Auxiliary variables restored from the initial pre-value slots.
  }
  if (InitialUpdateSection(modelData, callStatus, IUSER) &&
      !ClosingInitialUpdate(MODEL_BLOCK_ARGS))
    return false;
  if (LevelSection(modelData, 1, demand, callStatus)) {
    // The outputs.
  }
  if (LevelSection(modelData, 2, demand, callStatus)) {
    // The derivatives, with simulation.nonlinear[1]; the section continues in the next block.
  }
  return true;
}

}  // namespace

void dsmodelOutputs(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) Run(MODEL_BLOCK_ARGS);
  BlockExitWithSystems(modelData, QiErr);
}
