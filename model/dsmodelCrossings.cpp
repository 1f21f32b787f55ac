// The twelfth block: the end of the section of all variables, the crossing functions, the
// initial values of the Boolean conditions and the discrete update that closes every pass.
#include "model/model_blocks.h"
#include "source/context.h"

void dsmodelCrossings(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) {
    if (SectionActive != 0) {
      // The rest of all variables.
    }
    if (LevelSection(modelData, 4, demand, callStatus)) {
      // The crossing functions and the re-initialisation of X[39].
    }
    if (InitialSection(modelData, callStatus)) {
      // The initial values of the Boolean conditions.
    }
    UnconditionalSection();
    dsmodelDiscreteUpdate(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings,
                          modelData, 1, ShiftHistoryFlag(modelData, IUSER, demand));
    RuntimeSectionReset();
  }
  BlockExit(modelData, QiErr);
}
