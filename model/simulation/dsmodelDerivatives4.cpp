// The ninth block: it continues the derivative section (the derivatives with
// simulation.nonlinear[4] and [5]). First half: pump 1, VolumeA1, the level regulator's valve
// logic, the inlet angle of the tank and simulation.nonlinear[4]. Second half: VolumeC3, the
// outlet angle, simulation.nonlinear[5], the tank's enthalpy, VolumeA2 and VolumeD1, the
// pump-command logic of pump 3 and Moteur3.
#include "model/kit/model_blocks.h"
#include "model/plant/level_regulator.h"
#include "model/plant/pump_command.h"
#include "model/plant/pumps.h"
#include "model/plant/tank.h"
#include "model/plant/volumes.h"
#include "model/simulation/derivatives4.h"
#include "model/simulation/system4.h"
#include "model/simulation/system5.h"

namespace {
constexpr int kTankEnthalpyHistory = 84;  // der(Bache1.h)
}  // namespace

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

bool dsmodelDerivativesPart4SecondHalf(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  double* stored = BlockTemporaries(modelData, BlockDerivativesPart4);
  VolumeBalance(VolumeC3, modelData, X, DP, F, W, IUSER);
  TankPipeAngle(TankOutlet1, modelData, X, W, Z, DP, IUSER);
  if (!SolveTankOutlet(modelData, X, DP, W, Z, IUSER, QiErr)) return false;
  TankEnthalpyBalance(modelData, X, DP, F, W, Z, IUSER,
                      modelData->named.stepHistory[kTankEnthalpyHistory], -0.0,
                      stored[derivatives4::TankLevelAboveFloor]);
  VolumeBalance(VolumeA2, modelData, X, DP, F, W, IUSER);
  VolumeBalance(VolumeD1, modelData, X, DP, F, W, IUSER);
  PumpThreeCommandLogic(modelData, W, DP, DUSER, IUSER);
  MotorCircuit(Moteur3, X, F, W, DP, modelData, IUSER);
  return true;
}

void dsmodelDerivativesPart4(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive() != 0 &&
      dsmodelDerivativesPart4FirstHalf(MODEL_BLOCK_ARGS))
    dsmodelDerivativesPart4SecondHalf(MODEL_BLOCK_ARGS);
  BlockExitWithSystems(modelData, QiErr);
}
