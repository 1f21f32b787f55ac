// The seventh block: it continues the derivative section with the f-side face enthalpies of
// EchangeurAPlaques1D2, the temperature regulator's limiters with the valve coefficients and
// pump speed ratios, the tank density (simulation.nonlinear[2]) and the tank's pipe angles,
// the check valves' open states and, at the initial time, the discrete expressions of the
// next block's mixed system.
#include <initializer_list>

#include "model/kit/equation_kit.h"
#include "model/kit/model_blocks.h"
#include "model/plant/check_valves.h"
#include "model/plant/exchanger_faces.h"
#include "model/plant/pumps.h"
#include "model/plant/tank.h"
#include "model/plant/temperature_regulator.h"
#include "model/plant/valves.h"
#include "model/simulation/derivatives2_temporaries.h"
#include "model/simulation/system2.h"
#include "model/simulation/system3.h"

namespace {

void Run(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  FaceEnthalpies(FacesEchangeur2, Derivatives2Temporaries(modelData) + b2QcfState, modelData, X,
                 W, Z, IUSER);

  RegulatorAdd2(X, W, DP);
  Limiter(Limiteur1, modelData, W, Z, DP, IUSER);
  ValveCoefficient(VanneSerie2, W, DP);
  RegulatorAdd3(W, DP);
  Limiter(Limiteur2, modelData, W, Z, DP, IUSER);
  ValveCoefficient(VanneBypass, W, DP);
  PumpSpeedRatio(Pump2, X, W);
  PumpSpeedRatio(Pump1, X, W);

  if (!SolveTankDensity(modelData, X, W, DP, IUSER, QiErr)) return;
  TankPipeAngle(TankOutlet2, modelData, X, W, Z, DP, IUSER);
  PumpSpeedRatio(Pump3, X, W);
  ValveCoefficient(VanneSerie1, W, DP);
  TankPipeAngle(TankInlet2, modelData, X, W, Z, DP, IUSER);

  for (CheckValveId valve : {ClapetDP0_3, ClapetDP0_1, ClapetDP0_2})
    CheckValveOpenState(valve, modelData, W);

  // The discrete expressions of the next block's mixed system start from their relations on
  // the initial call and on calls at the initial time; at any other call they keep what the
  // mixed system left.
  SetDiscreteStartValues(kSimulation3Mixed, modelData, W, Z, IUSER);
}

}  // namespace

void dsmodelDerivativesPart2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive() != 0) Run(MODEL_BLOCK_ARGS);
  BlockExit(modelData, QiErr);
}
