// The tenth block: it continues the derivative section with motor 3, pump 3 and VolumeC2, and
// ends with the mixed system of the cold side of EchangeurAPlaques1D1 (simulation.nonlinear[6]).
#include "model/kit/model_blocks.h"
#include "model/plant/pumps.h"
#include "model/plant/volumes.h"
#include "model/simulation/derivatives5_temporaries.h"
#include "model/simulation/system6.h"

void dsmodelDerivativesPart5(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive() != 0) {
    MotorShaft(Moteur3, X, F, W, DP, modelData, IUSER);
    PumpDynamics(Pump3, X, F, W, DP, Pump3Stored(modelData), modelData, IUSER);
    VolumeBalance(VolumeC2, modelData, X, DP, F, W, IUSER);
    // Nothing follows the system: a failure that stands goes to QiErr at the exit.
    SolveColdSide(modelData, X, W, Z, DP, IUSER, QiErr);
  }
  BlockExitWithSystems(modelData, QiErr);
}
