// Link 2 of the residual chain of initialization.nonlinear[2]: the rest of pass 1 (both
// exchangers, the pressure losses, the regulator's limiters, the pumps, volumes, tank and
// sensor), pass 2 of every component, then link 3.
#include "model/exchanger_init_pass1.h"
#include "model/exchanger_init_pass2.h"
#include "model/losses_and_valves_chain.h"
#include "model/model_blocks.h"
#include "model/pump_init.h"
#include "model/valves.h"

namespace {

// Step 3, second part. EchangeurAPlaques1D2, pass 1, from the wall conductance of cell 3 on:
// the rest of cells 3 and 2 and the hot-side pressure losses of cells 2 to 5.
void Exchanger2Pass1HotSideEnd(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass1(kExchangerPass1[Exchanger2Pass1], 2, modelData, X, W, DP, Z, IUSER);
}

// Step 4. Pressure losses PerteDP2, PerteDP6, PerteDP4 and PerteDP8 (pass 1) with their volume
// flows; the limiters of ReguTemperature1; relations 18 to 28.
void LossesAndLimitersPass1(MODEL_BLOCK_PARAMS) { LossesAndRegulatorFirstPass(MODEL_BLOCK_ARGS); }

// Step 5. EchangeurAPlaques1D1, pass 1; relation 29.
void Exchanger1Pass1Stretch(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass1(kExchangerPass1[Exchanger1Pass1], 0, modelData, X, W, DP, Z, IUSER);
}

// Step 6. Pumps PompeCentrifugeDyn2, PompeCentrifugeDyn3 and PompeCentrifugeDyn1, pressure
// losses PerteDP1 and PerteDP5 (pass 1), with the connector enthalpies of VolumeA1, VolumeC1
// and PerteDP1 between them; relations 30 to 33.
void PumpsAndLossesPass1(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  // Place of PerteDP5.Pm and its check.
  PumpPass1(Pump2, 1, modelData, X, W, DP);
  // Place of relation 30 and VolumeA1.Cs1.h.
  PumpPass1(Pump3, 0, modelData, X, W, DP);
  // Place of relation 31 and pump 3's outlet enthalpy W[1003].
  PumpPass1(Pump3, 1, modelData, X, W, DP);
  // Place of ClapetDP0_3.deltaP.
  PumpPass1(Pump3, 2, modelData, X, W, DP);
  PumpPass1(Pump1, 1, modelData, X, W, DP);
  // Place of ClapetDP0_2.deltaP.
  PumpPass1(Pump1, 2, modelData, X, W, DP);
  // Place of relation 32 and PerteDP1 (its enthalpy, mean pressure, record, density and
  // friction law).
  PumpPass1(Pump2, 2, modelData, X, W, DP);
  // Place of ClapetDP0_1.deltaP, relation 33 and PerteDP5.
}

// Step 7, first part. The end of EchangeurAPlaques1D1's pass 1: its hot port enthalpies and
// cell 1, around VanneSerie1's pressure difference.
void Exchanger1Pass1End(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass1(kExchangerPass1[Exchanger1Pass1], 1, modelData, X, W, DP, Z, IUSER);
  ValvePressureDifference(PropertyValve::VanneSerie1, DP, W);
  ExchangerPass1(kExchangerPass1[Exchanger1Pass1], 2, modelData, X, W, DP, Z, IUSER);
}

// Step 7. VolumeD3, VolumeA1, Bache1, PerteDP6,
// VolumeC2 and CapteurT1; relations 34 to 36.
void VolumesTankAndSensorPass1(MODEL_BLOCK_PARAMS) { MODEL_BLOCK_ARGS_USED; }

// Step 8. EchangeurAPlaques1D2, pass 2: VanneSerie2's flow coefficient and pressure
// difference, then hot cell 1, the wall of cell 1, the boundary enthalpies and the first
// publications of the cell records.
void Exchanger2Pass2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ValveCoefficient(VanneSerie2, W, DP);
  ValvePressureDifference(PropertyValve::VanneSerie2, DP, W);
  ExchangerPass2(Exchanger2Pass1, 0, modelData, X, W, DP, Z, IUSER);
}

// Step 9. Valves VanneSerie2, VanneUtil, VanneBypass and VanneSerie1, pressure losses PerteDP2,
// PerteDP6, PerteDP4 and PerteDP8 (pass 2): ValvesSecondPassFirstRegion, which evaluates the
// valves' records at the upstream enthalpies of VolumeC2.Ce1, VolumeA1.Cs1 and VolumeC2.Ce2;
// it joins the chain with the first pass of the volumes that compute them.
void ValvesAndLossesPass2(MODEL_BLOCK_PARAMS) { MODEL_BLOCK_ARGS_USED; }

// Step 10. EchangeurAPlaques1D1, pass 2: the publications of its ten cell records.
void Exchanger1Pass2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass2(Exchanger1Pass1, 0, modelData, X, W, DP, Z, IUSER);
}

// Step 11. PerteDP5, pumps PompeCentrifugeDyn3, PompeCentrifugeDyn1 and PompeCentrifugeDyn2,
// PerteDP1 (pass 2).
void PumpsAndLossesPass2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  // Place of PerteDP5's copies x to u.
  PumpPass2Copies(Pump3, modelData, W);
  PumpPass2Copies(Pump1, modelData, W);
  // Place of PerteDP1's copies.
  PumpPass2Copies(Pump2, modelData, W);
  // Place of PerteDP5.pro.T and its checks.
}

// Step 12. VanneSerie1, VanneFuite and CapteurT1 (pass 2): ValvesSecondPassSecondRegion, which
// joins the chain with step 9, VanneFuite's mean pressure and CapteurT1's record.
void ValvesAndSensorPass2(MODEL_BLOCK_PARAMS) { MODEL_BLOCK_ARGS_USED; }

// Step 13. The end of EchangeurAPlaques1D2's pass 2: the last publications of its cell
// records, then VolumeA1's enthalpy flows and VanneUtil's magnitudes, ending with the flag that
// link 3 reads first.
void Exchanger2Pass2End(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass2(Exchanger2Pass1, 1, modelData, X, W, DP, Z, IUSER);
  double* H = HelperVar(modelData);
  H[286] = W[21] * W[22];
  H[287] = W[13] * W[14];
  ValveLawMagnitudes(PropertyValve::VanneUtil, modelData, DP, W);
}

}  // namespace

int dsmodelInitialEquationsPart3(CHAIN_LINK_PARAMS) {
  Exchanger2Pass1HotSideEnd(MODEL_BLOCK_ARGS);
  LossesAndLimitersPass1(MODEL_BLOCK_ARGS);
  Exchanger1Pass1Stretch(MODEL_BLOCK_ARGS);
  PumpsAndLossesPass1(MODEL_BLOCK_ARGS);
  Exchanger1Pass1End(MODEL_BLOCK_ARGS);
  VolumesTankAndSensorPass1(MODEL_BLOCK_ARGS);
  Exchanger2Pass2(MODEL_BLOCK_ARGS);
  ValvesAndLossesPass2(MODEL_BLOCK_ARGS);
  Exchanger1Pass2(MODEL_BLOCK_ARGS);
  PumpsAndLossesPass2(MODEL_BLOCK_ARGS);
  ValvesAndSensorPass2(MODEL_BLOCK_ARGS);
  Exchanger2Pass2End(MODEL_BLOCK_ARGS);
  return ChainResult(dsmodelInitialEquationsPart4(CHAIN_LINK_ARGS));
}
