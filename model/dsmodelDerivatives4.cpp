// The ninth block: it continues the derivative section (the derivatives with
// simulation.nonlinear[4] and [5]). First half: pump 1, VolumeA1, the level regulator's valve
// logic, the inlet angle of the tank and simulation.nonlinear[4].
#include "model/derivatives4.h"
#include "model/level_regulator.h"
#include "model/model_blocks.h"
#include "model/pumps.h"
#include "model/system_sim4.h"
#include "model/tank.h"
#include "model/volumes.h"

bool dsmodelDerivativesPart4FirstHalf(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  double* stored = BlockTemporaries(modelData, BlockDerivativesPart4);
  const ModelNamedAreas& a = modelData->named;
  PumpTorqueAndDerivatives(Pump1, {a.pump1AbsSpeed, a.pump1TanTheta, a.pump1TwoMinusTanTheta},
                           stored[derivatives4::Pump1InverseTwoMinusTan],
                           stored[derivatives4::Pump1InverseTorqueNom], modelData, X, DP, F, W,
                           IUSER);
  VolumeBalance(VolumeA1, modelData, X, DP, F, W, IUSER);
  LevelRegulatorValveLogic(modelData, X, W, Z, DUSER, IUSER);
  TankPipeAngle(TankInlet1, modelData, X, W, Z, DP, IUSER);
  return SolveTankInlet(modelData, X, DP, W, Z, IUSER, QiErr);
}

void dsmodelDerivativesPart4Equations(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive != 0) {
    if (dsmodelDerivativesPart4FirstHalf(MODEL_BLOCK_ARGS)) {
      // The second half of the block.
    }
  }
  BlockExitWithSystems(modelData, QiErr);
}

void dsmodelDerivativesPart4(MODEL_BLOCK_PARAMS) {
  if (Derivatives4InUnit) {
    dsmodelDerivativesPart4Equations(MODEL_BLOCK_ARGS);
    return;
  }
  MODEL_BLOCK_ARGS_USED;
  BlockExitWithSystems(modelData, QiErr);
}
