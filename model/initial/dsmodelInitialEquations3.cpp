// Link 2 of the residual chain of initialization.nonlinear[2]: the rest of pass 1 (both
// exchangers, the pressure losses, the regulator's limiters, the pumps, volumes, tank and
// sensor), pass 2 of every component, then link 3.
#include "model/initial/exchanger_pass1.h"
#include "model/initial/exchanger_pass2.h"
#include "model/initial/losses_and_valves_chain.h"
#include "model/initial/pump_pass.h"
#include "model/kit/model_blocks.h"
#include "model/plant/check_valves.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/tank.h"
#include "model/plant/temperature_regulator.h"
#include "model/plant/valves.h"

namespace {

// The connector enthalpies that the flow directions choose among the pumps and volumes.
// VolumeA1.Cs1.h: VolumeA1.h while VolumeA1.Cs1.Q > 0, else VolumeD3.h.
constexpr UpstreamChoice kVolumeA1Cs1 = {ZEN_FLOW_GREATER_ZERO(30, "VolumeA1.Cs1.Q"), 21, 181, 22,
                                         XRef(0), XRef(5)};
// VolumeD3.Cs1.h: VolumeD3.h while VolumeD3.Cs1.Q > 0, else VanneFuite.C2.h_vol.
constexpr UpstreamChoice kVolumeD3Cs1 = {ZEN_FLOW_GREATER_ZERO(34, "VolumeD3.Cs1.Q"), 308, 275,
                                         309, XRef(5), WRef(353)};
static_assert(IsValidChoice(kVolumeA1Cs1) && IsValidChoice(kVolumeD3Cs1), "choice out of range");
constexpr int kVolumeC1Ce3Truth = 182;  // HelperVar: the truth of VolumeC1.Ce3.Q > 0

// VolumeC2.Ce1.h, the hot outlet of EchangeurAPlaques1D2: the boundary whose mean with Hcc[5]
// (W[733]) is Hmc[5] (X[20]), through half of Hcc[5] in HelperVar[274].
constexpr Pass1Step kVolumeC2Ce1[] = {
    {Pass1Op::HalfEnthalpy, Pass1Side::Hot, -1, -1, 274, 733, -1},
    {Pass1Op::BoundaryEnthalpy, Pass1Side::Hot, -1, 195, 274, -1, 20},
};

// Bache1's outlet s2 and inlet e2: the wetted fraction of the section is 1.0 while fluid
// leaves through s2 (VolumeA1.Ce2.Q <= 0) or enters through e2 (PerteDP6.Q >= 0), else the
// fraction at the pipe's opening angle; and the pressure difference at the pipe with the weight
// rho g kept in HelperVar[276].
struct TankPort {
  RelationEntry full;
  int flow;      // W
  TankPipeId pipe;
  int fraction;  // W
  bool inlet;
  int axis;      // W: the pipe's axis height
  int pressure;  // W: the pipe's pressure
  int difference;  // W
};
constexpr TankPort kTankOutletS2 = {
    {35, RelationOperator::LessEqual, "VolumeA1.Ce2.Q <= 0", "(VolumeA1.Ce2.Q)-(0)"},
    17, TankOutlet2, 2293, false, 2276, 1484, 2289};
constexpr TankPort kTankInletE2 = {
    {36, RelationOperator::GreaterEqual, "PerteDP6.Q >= 0", "(PerteDP6.Q)-(0)"},
    1304, TankInlet2, 2291, true, 2275, 1312, 2287};
constexpr int kTankLevel = 45;     // X: Bache1.z
constexpr int kTankDensity = 2299;  // W: Bache1.pro.d
constexpr int kTankSurface = 1003;  // DP: the pressure above the liquid
constexpr int kTankGravity = 1018;  // DP
constexpr int kTankWeight = 276;    // HelperVar: rho g

void TankPortFraction(const TankPort& p, ModelInstanceData* data, double* W, double* Z,
                      const double* DP, const int* IUSER) {
  const bool full = EvaluateRelation(data, Z, IUSER, p.full, W[p.flow], 0.0) != 0;
  W[p.fraction] = full ? 1.0 : TankPipeWettedFraction(p.pipe, W, DP);
}

void TankPortDifference(const TankPort& p, ModelInstanceData* data, const double* X,
                        double* W, const double* DP) {
  double head;
  W[p.difference] = TankPipeDifference(p.inlet, DP[kTankSurface],
                                       HelperVar(data)[kTankWeight], X[kTankLevel], W[p.axis],
                                       W[p.pressure], head);
}

// VolumeD2.P - EchangeurAPlaques1D1.Pcc[1].
constexpr int kVolumeD2P = 149, kExchanger1Pcc1 = 438, kExchanger1InletDifference = 1250;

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
  ModelInstanceData* data = modelData;
  const LossLaw& dp1 = LossLawOf(PerteDP1);
  const LossLaw& dp5 = LossLawOf(PerteDP5);
  LossMeanPressure(dp5, W);
  PumpPass1(Pump2, 1, data, X, W, DP);
  ChooseUpstream(kVolumeA1Cs1, data, X, W, Z, IUSER);
  PumpPass1(Pump3, 0, data, X, W, DP);
  CheckValveChainInlet(ClapetDP0_3, kVolumeC1Ce3Truth, data, X, W, Z, IUSER);
  PumpPass1(Pump3, 1, data, X, W, DP);
  CheckValvePressureDifference(ClapetDP0_3, W);
  PumpPass1(Pump3, 2, data, X, W, DP);
  PumpPass1(Pump1, 1, data, X, W, DP);
  CheckValvePressureDifference(ClapetDP0_2, W);
  PumpPass1(Pump1, 2, data, X, W, DP);
  // PerteDP1 chooses its enthalpy before its mean pressure.
  LossFlowDirection(dp1, data, X, W, Z, IUSER);
  LossMeanPressure(dp1, W);
  LossFriction(dp1, data, W, DP);
  PumpPass1(Pump2, 2, data, X, W, DP);
  CheckValvePressureDifference(ClapetDP0_1, W);
  // PerteDP5's mean pressure stands at the head of the step.
  LossFlowDirection(dp5, data, X, W, Z, IUSER);
  LossFriction(dp5, data, W, DP);
}

// Step 7, first part. The end of EchangeurAPlaques1D1's pass 1: its hot port enthalpies and
// cell 1, around VanneSerie1's pressure difference.
void Exchanger1Pass1End(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass1(kExchangerPass1[Exchanger1Pass1], 1, modelData, X, W, DP, Z, IUSER);
  ValvePressureDifference(PropertyValve::VanneSerie1, DP, W);
  ExchangerPass1(kExchangerPass1[Exchanger1Pass1], 2, modelData, X, W, DP, Z, IUSER);
}

// Step 7. VolumeC2's hot inlet, VanneFuite, VolumeD3, Bache1's ports s2 and e2, CapteurT1 and
// the regulator's first blocks; relations 34 to 36.
void VolumesTankAndSensorPass1(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ModelInstanceData* data = modelData;
  for (const Pass1Step& s : kVolumeC2Ce1)
    ExchangerPass1Statement(kExchangerPass1[Exchanger2Pass1], s, data, X, W, DP, Z, IUSER);
  ValveMeanPressure(PropertyValve::VanneFuite, DP, W);
  ValvePressureDifference(PropertyValve::VanneFuite, DP, W);
  ChooseUpstream(kVolumeD3Cs1, data, X, W, Z, IUSER);
  TankPortFraction(kTankOutletS2, data, W, Z, DP, IUSER);
  HelperVar(data)[kTankWeight] = W[kTankDensity] * DP[kTankGravity];
  TankPortDifference(kTankOutletS2, data, X, W, DP);
  W[kExchanger1InletDifference] = W[kVolumeD2P] - W[kExchanger1Pcc1];
  TankPortFraction(kTankInletE2, data, W, Z, DP, IUSER);
  TankPortDifference(kTankInletE2, data, X, W, DP);
  SensorFirstPass(data, W, DP);
  RegulatorChainBlocks(data, W, DP);
}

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
// PerteDP6, PerteDP4 and PerteDP8 (pass 2), at the upstream enthalpies of VolumeC2.Ce1,
// VolumeA1.Cs1, VolumeD2.Cs2 and VolumeC2.Ce2 of pass 1.
void ValvesAndLossesPass2(MODEL_BLOCK_PARAMS) { ValvesSecondPassFirstRegion(MODEL_BLOCK_ARGS); }

// Step 10. EchangeurAPlaques1D1, pass 2: the publications of its ten cell records.
void Exchanger1Pass2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass2(Exchanger1Pass1, 0, modelData, X, W, DP, Z, IUSER);
}

// Step 11. PerteDP5, pumps PompeCentrifugeDyn3, PompeCentrifugeDyn1 and PompeCentrifugeDyn2,
// PerteDP1 (pass 2).
void PumpsAndLossesPass2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  const LossLaw& dp5 = LossLawOf(PerteDP5);
  LossSecondPass(dp5, modelData, W, 0, LossLeadingCopies);
  PumpPass2Copies(Pump3, modelData, W);
  PumpPass2Copies(Pump1, modelData, W);
  LossSecondPass(LossLawOf(PerteDP1), modelData, W);
  PumpPass2Copies(Pump2, modelData, W);
  LossSecondPass(dp5, modelData, W, LossLeadingCopies);
}

// Step 12. VanneSerie1's d and T, VanneFuite and CapteurT1 (pass 2).
void ValvesAndSensorPass2(MODEL_BLOCK_PARAMS) { ValvesSecondPassSecondRegion(MODEL_BLOCK_ARGS); }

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
