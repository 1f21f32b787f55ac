// Link 5 of the Jacobian chain of initialization.nonlinear[2]: the temporaries at MID[18076]
// to MID[18325] (jacobianTemp[1001] to [1250]): the end of cell 5 of EchangeurAPlaques1D2
// (rows 56 to 58), the enthalpy and flow rows of VolumeC1 and VolumeD1 and the check valves,
// the characteristics of PompeCentrifugeDyn1 and PompeCentrifugeDyn3, the head and power rows
// of the three pumps, and the switched rows of the branches; then the call of link 6.
// Numbers 1129, 1132, 1137, 1148 (pump 1) and 1174, 1177, 1182, 1193 (pump 3) have no
// statement.
#include "model/jacobians/initial_chain_exchanger2.h"
#include "model/jacobians/initial_families.h"
#include "model/kit/jacobian_chain.h"

namespace {

// jacobianTemp at MID[mid], and field f of derivative record m.
#define JM(mid) InitialJacobianTemp<(mid) - (InitialJacobianTempMID - 1)>(data)
#define DR(m, f) InitialPropertyDerivative<m>(data)[Field##f]

// Slots the rows read (W).
enum : int {
  VolumeA1Ce1h = 14, PerteDP1Q = 51, PerteDP1h = 56, VolumeC2Ce1h = 195, Exchanger2Hcc5 = 733,
  VolumeC1Ce1h = 993, VolumeC1Ce2Q = 996, VolumeC1Ce2h = 997, VolumeC1Ce3Q = 1002,
  VolumeD1Cs1h = 1024, VolumeD1Cs3h = 1030, ClapetDP0_1State = 1035, ClapetDP0_2State = 1054,
  ClapetDP0_3State = 1073, Branch81State = 1500, Branch83State = 1502,
};

// Stored truths of the flow-direction relations (HelperVar).
enum : int {
  VolumeC1Ce3Forward = 182,  // "VolumeC1.Ce3.Q > 0"
  VolumeC1Ce1Forward = 345,  // "VolumeC1.Ce1.Q > 0"
  VolumeC1Ce2Forward = 346,  // "VolumeC1.Ce2.Q > 0"
};

// The text of the numerator of dK/dhf, hc hf (1 + (1/lambdam) emetal hc), of cell 5.
#define ZEN_X2 "EchangeurAPlaques1D2."
constexpr const char* kCell5WallNumerator =
    ZEN_X2 "hc[5]*" ZEN_X2 "hf[5]*(1+" ZEN_X2 "emetal/" ZEN_X2 "lambdam*" ZEN_X2 "hc[5])";
#undef ZEN_X2

// The end of row 56 and rows 57 and 58: cell 5 of EchangeurAPlaques1D2, both sides, on the
// exchanger cell family, with the pressure chain of its fluid side through cells 1 to 4
// (MID[18076] to MID[18168]).
void Exchanger2Cell5Terms(ModelInstanceData* data, const double* W, const double* DP) {
  const CellInputs in{W, DP, data};
  const CellSide& f = kCellSides[D2f5];
  const CellWall& wall = kCellWalls[D2Wall5];
  const ExchangerStore& x = kExchangerStores[Exchanger2];
  const double* H = HelperVar(data);
  const double KA = H[wall.exchange];
  const double hcf = H[wall.product];
  const double lambdaFactor = H[x.inverseLambdam] * DP[x.emetal];
  JM(18076) = JM(18074) * JM(18075);
  JM(18077) = JM(18070) * JM(18076);
  JM(18078) = ViscosityByDensity(f, W);
  JM(18079) = (JM(18078) * JM(18076)) + (LossByDensity(f, in) * JM(17714));
  JM(18080) = (DR(1, T) * JM(18077)) + (DR(1, D) * JM(18079));
  JM(18081) = JM(17714) * (-1.0 - (0.5 * JM(18080)));
  JM(18082) = JM(17978) * JM(18081);
  JM(18083) = JM(17879) * JM(18081);
  JM(18084) = JM(17813) * JM(18081);
  JM(18085) = JM(17713) * JM(18081);
  JM(18086) = (((((JM(18085) * JM(17731)) - ((LossByVelocity(f, in) * JM(17714)) * JM(17733))) +
                 ((JM(17732) * JM(18081)) * JM(17733))) +
                (JM(18084) * JM(17825))) +
               ((JM(17826) * JM(18081)) * JM(17733)));
  JM(18087) = JM(18083) * JM(17919);
  JM(18088) = JM(17920) * JM(18081);
  JM(18089) = H[f.channelInverse] * JM(17730);
  JM(18090) = H[wall.inverse] * W[wall.hc];
  JM(18091) = H[wall.sum] * H[wall.sum];
  JM(18092) = WallQuotient(W[wall.hc], W[wall.hf], hcf * (1.0 + (lambdaFactor * W[wall.hc])),
                           kCell5WallNumerator, JM(18091), wall.sumSquare);
  JM(18093) = WallSquareReciprocal(wall, JM(18091), W);
  JM(18094) = H[wall.difference] * W[x.area];
  JM(18095) = (JM(18090) - JM(18092)) * JM(18094);
  JM(18096) = HeatByFlow(f, in) * JM(18095);
  JM(18097) = JM(18074) * JM(18096);
  JM(18098) = HeatByViscosity(f, in) * JM(18095);
  JM(18099) = JM(18097) + JM(18098);
  JM(18100) = JM(18070) * JM(18099);
  JM(18101) = HeatByConductivity(f, in) * JM(18095);
  JM(18102) = ConductivityByTemperature(f, W) * JM(18101);
  JM(18103) = (JM(18100) + JM(18102)) - KA;
  JM(18104) = ConductivityByDensity(f, W) * JM(18101);
  JM(18105) = (JM(18078) * JM(18099)) + JM(18104);
  JM(18106) = HeatByCapacity(f, in) * JM(18095);
  JM(18107) = JM(18106) * DR(2, Cp);
  JM(18108) = (DR(1, T) * JM(18103)) + (DR(1, D) * JM(18105));
  JM(18109) = DR(1, Cp) * JM(18106);
  JM(18110) = JM(17714) * (JM(18108) + JM(18109));
  JM(18111) = JM(17978) * JM(18110);
  JM(18112) = JM(17879) * JM(18110);
  JM(18113) = hcf * (1.0 + (lambdaFactor * W[wall.hf]));
  HotWallHeat<18114 - 17075, D2c5, D2Wall5, 18093 - 17075, 18094 - 17075, 18113 - 17075,
              18051 - 17075, VolumeC2Ce1h, Exchanger2Hcc5>(in);
  JM(18138) = JM(17813) * JM(18110);
  JM(18139) = JM(17713) * JM(18110);
  JM(18140) = ((((JM(18139) * JM(17731)) + ((JM(17732) * JM(18110)) * JM(17733))) +
                (JM(18138) * JM(17825))) +
               ((JM(17826) * JM(18110)) * JM(17733))) +
              (JM(18112) * JM(17919));
  JM(18141) = (JM(17920) * JM(18110)) * JM(17733);
  JM(18142) = JM(18096) * JM(18089);
  JM(18143) = -JM(18097) - JM(18098);
  JM(18144) = (JM(18070) * JM(18143)) - JM(18102);
  JM(18145) = JM(18144) + KA;
  JM(18146) = JM(18078) * JM(18143);
  JM(18147) = JM(18146) - JM(18104);
  JM(18148) = (DR(1, T) * JM(18145)) + (DR(1, D) * JM(18147));
  JM(18149) = JM(17714) * (JM(18148) - JM(18109));
  JM(18150) = JM(17978) * JM(18149);
  JM(18151) = JM(17879) * JM(18149);
  JM(18152) = -JM(18118) - JM(18119);
  JM(18153) = JM(18116) - (JM(18051) * JM(18152));
  JM(18154) = -JM(18153) - KA;
  JM(18155) = JM(18123) - (JM(18059) * JM(18152));
  JM(18156) = W[ChainPump2Qv] * JM(18128);
  JM(18157) = (-0.5 * DR(RecordPump2ByH, D)) * JM(18156);
  JM(18158) = -JM(18128);
  JM(18159) = W[ChainPump1Qv] * JM(18128);
  JM(18160) = DR(RecordPump1ByP, D) * JM(18159);
  JM(18161) = DR(RecordPump2ByP, D) * JM(18156);
  JM(18162) = 0.5 * (((DR(11, T) * JM(18154)) - (DR(11, D) * JM(18155))) - JM(18136));
  JM(18163) = JM(17813) * JM(18149);
  JM(18164) = JM(17713) * JM(18149);
  JM(18165) = JM(17732) * JM(18149);
  JM(18166) = (((((JM(18164) * JM(17731)) + (JM(18165) * JM(17733))) + (JM(18163) * JM(17825))) +
                ((JM(17826) * JM(18149)) * JM(17733))) +
               (JM(18151) * JM(17919))) +
              ((JM(17920) * JM(18149)) * JM(17733));
  JM(18167) = JM(18150) * JM(18019);
  JM(18168) = JM(18020) * JM(18149);
}

// Rows 59 to 62: the inlet flows of VolumeC1 and VolumeD1, the enthalpy selection of
// VolumeC1's first inlet and the check valve ClapetDP0_1.
void VolumeC1D1Terms(ModelInstanceData* data, const double* W) {
  const double* H = HelperVar(data);
  JM(18169) = W[VolumeA1Ce1h] - W[VolumeC1Ce1h];
  JM(18170) = W[ChainPump2Qv] * JM(18169);
  JM(18171) = (0.5 * DR(RecordPump2ByH, D)) * JM(18170);
  SelectorPair<18172 - 17075>(data, H[VolumeC1Ce3Forward]);
  JM(18174) = W[VolumeA1Ce1h] - W[VolumeC1Ce2h];
  JM(18175) = W[ChainPump1Qv] * JM(18174);
  JM(18176) = 2.0 * W[VolumeC1Ce2Q];
  JM(18177) = DR(RecordPump1ByP, D) * JM(18175);
  JM(18178) = DR(RecordPump2ByP, D) * JM(18170);
  // Row 60, with chain part 1's selector pair of "PerteDP1.Q > 0".
  JM(18179) = W[PerteDP1Q] * JM(17096);
  JM(18180) = W[VolumeD1Cs3h] - W[PerteDP1h];
  JM(18181) = W[ChainPump2Qv] * JM(18180);
  JM(18182) = (0.5 * DR(RecordPump2ByH, D)) * JM(18181);
  JM(18183) = W[PerteDP1Q] * JM(17100);
  JM(18184) = W[VolumeD1Cs1h] - W[PerteDP1h];
  JM(18185) = W[ChainPump1Qv] * JM(18184);
  JM(18186) = DR(RecordPump1ByP, D) * JM(18185);
  JM(18187) = DR(RecordPump2ByP, D) * JM(18181);
  SelectorPair<18188 - 17075>(data, H[VolumeC1Ce1Forward]);
  // Row 62: (state != 0) ? deltaP : flow - limit.
  JM(18190) = WhenClear(W[ClapetDP0_1State]);
  JM(18191) = W[ChainPump2Qv] * JM(18190);
  JM(18192) = (0.5 * DR(RecordPump2ByH, D)) * JM(18191);
  JM(18193) = (0.5 * DR(RecordPump2ByP, D)) * JM(18191);
  JM(18194) = WhenSet(W[ClapetDP0_1State]);
}

// Rows 65 and 66: the enthalpy selection by "VolumeC1.Ce2.Q > 0" and ClapetDP0_2.
void ClapetDP0_2Terms(ModelInstanceData* data, const double* W) {
  const double flag = HelperVar(data)[VolumeC1Ce2Forward];
  JM(18233) = -Selected(flag, 0.0, -1.0);
  JM(18234) = -Selected(flag, -1.0, 0.0);
  JM(18235) = WhenClear(W[ClapetDP0_2State]);
  JM(18236) = W[ChainPump1Qv] * JM(18235);
  JM(18237) = (0.5 * DR(RecordPump1ByP, D)) * JM(18236);
  JM(18238) = WhenSet(W[ClapetDP0_2State]);
}

// Rows 69 to 71: ClapetDP0_3's alternative, pump 1's head row, the selection of row 71.
void Pump1HeadTerms(ModelInstanceData* data, const double* W) {
  const PumpInit& p = kPumpInit[Pump1];
  JM(18278) = WhenSet(W[ClapetDP0_3State]);
  JM(18279) = (ChainHalfGravity * DR(RecordPump1ByP, D)) * W[p.b + PumpHn];
  JM(18280) = W[p.b + PumpHnNom] * W[p.b + PumpPro + FieldD];
  JM(18281) = WhenClear(HelperVar(data)[VolumeC1Ce2Forward]);
}

// The stored (1/(2 - t)) (1 + t^2) of a pump.
double TorqueCurveFactor(ModelInstanceData* data, const PumpInit& p) {
  const double* H = HelperVar(data);
  return H[p.helpers[HelperInverseTwoMinusTan]] * H[p.helpers[HelperOnePlusTan2]];
}
double TorqueScale(ModelInstanceData* data, const PumpInit& p) {
  const double* H = HelperVar(data);
  return H[p.helpers[HelperInverseWNom]] * H[p.helpers[HelperInverseRhNom]];
}

// Row 72, pump 1's power: VolumeC1.Ce2.Q deltaH - Cr_a Cr_nom X[28].
void Pump1PowerTerms(ModelInstanceData* data, const double* X, const double* W) {
  const PumpInit& p = kPumpInit[Pump1];
  const double speed = X[p.motorSpeed];
  JM(18282) = ((-ChainGravity * JM(18195)) * W[p.b + PumpCra]) * speed;
  JM(18283) = (W[p.b + PumpQv] * W[p.b + PumpDeltaH]) + (TorqueScale(data, p) * JM(18282));
  JM(18284) = (0.5 * DR(RecordPump1ByP, D)) * JM(18283);
  JM(18285) = W[p.b + PumpCrNom] * speed;
  JM(18286) = JM(18214) * JM(18285);
  JM(18287) = (-TorqueCurveFactor(data, p) * JM(18286)) - (JM(18217) * JM(18285));
  JM(18288) = (JM(18213) * JM(18287)) - (JM(18224) * JM(18286));
}

// Rows 73 and 75 of pump 2: its head row and its power on chain part 1's characteristic.
void Pump2HeadPowerTerms(ModelInstanceData* data, const double* X, const double* W) {
  const PumpInit& p = kPumpInit[Pump2];
  const double* H = HelperVar(data);
  const double speed = X[p.motorSpeed];
  const double hn = W[p.b + PumpHn];
  JM(18289) = W[p.b + PumpHnNom] * W[p.b + PumpPro + FieldD];
  JM(18290) = (-ChainHalfGravity * DR(RecordPump2ByH, D)) * hn;
  JM(18291) = (ChainHalfGravity * DR(RecordPump2ByP, D)) * hn;
  JM(18292) = W[p.b + PumpCrNom] * speed;
  JM(18293) = JM(17133) * JM(18292);
  JM(18294) = (-TorqueCurveFactor(data, p) * JM(18293)) - (JM(17136) * JM(18292));
  JM(18295) = (JM(17132) * JM(18294)) - (JM(17143) * JM(18293));
  JM(18296) = (((H[p.helpers[HelperInverseRhNom]] * -ChainGravity) * JM(17152)) *
               W[p.b + PumpCra]) *
              speed;
  JM(18297) = (W[p.b + PumpQv] * W[p.b + PumpDeltaH]) +
              (H[p.helpers[HelperInverseWNom]] * JM(18296));
  JM(18298) = (0.5 * DR(RecordPump2ByH, D)) * JM(18297);
  JM(18299) = (0.5 * DR(RecordPump2ByP, D)) * JM(18297);
}

// Rows 76 to 79 of pump 3: its head row, its mass flow, the selection of row 78, its power.
void Pump3HeadPowerTerms(ModelInstanceData* data, const double* X, const double* W) {
  const PumpInit& p = kPumpInit[Pump3];
  const double speed = X[p.motorSpeed];
  const double hn = W[p.b + PumpHn];
  const double qv = W[p.b + PumpQv];
  JM(18300) = DR(RecordPump3ByH, D) * hn;
  JM(18301) = (ChainHalfGravity * DR(RecordPump3ByP, D)) * hn;
  JM(18302) = W[p.b + PumpHnNom] * W[p.b + PumpPro + FieldD];
  JM(18303) = DR(RecordPump3ByH, D) * qv;
  JM(18304) = (-0.5 * DR(RecordPump3ByP, D)) * qv;
  JM(18305) = WhenClear(HelperVar(data)[VolumeC1Ce3Forward]);
  JM(18306) = (JM(18239) * W[p.b + PumpCra]) * speed;
  JM(18307) = DR(RecordPump3ByH, D) * JM(18306);
  JM(18308) = (TorqueScale(data, p) * -ChainHalfGravity) * JM(18307);
  JM(18309) = JM(18308) + W[VolumeC1Ce3Q];
  JM(18310) = ((TorqueScale(data, p) * -ChainHalfGravity) * DR(RecordPump3ByP, D)) * JM(18306);
  JM(18311) = W[p.b + PumpCrNom] * speed;
  JM(18312) = JM(18259) * JM(18311);
  JM(18313) = -TorqueCurveFactor(data, p) * JM(18312);
  JM(18314) = JM(18262) * JM(18311);
  JM(18315) = JM(18313) - JM(18314);
  JM(18316) = (JM(18258) * JM(18315)) - (JM(18269) * JM(18312));
}

// Rows 81 and 83: the switched rows of the branches after VolumeD2.
void BranchTerms(ModelInstanceData* data, const double* W) {
  JM(18317) = WhenSet(W[Branch81State]);
  FlowSumProducts<18318 - 17075, true>(data, W, WhenClear(W[Branch83State]));
  JM(18325) = WhenSet(W[Branch83State]);
}

#undef DR
#undef JM

}  // namespace

int dsmodelInitialJacobianPart5(CHAIN_LINK_PARAMS) {
  ModelInstanceData* data = modelData;
  Exchanger2Cell5Terms(data, W, DP);
  VolumeC1D1Terms(data, W);
  PumpChainTerms(PumpChain1, data, W);
  ClapetDP0_2Terms(data, W);
  PumpChainTerms(PumpChain3, data, W);
  Pump1HeadTerms(data, W);
  Pump1PowerTerms(data, X, W);
  Pump2HeadPowerTerms(data, X, W);
  Pump3HeadPowerTerms(data, X, W);
  BranchTerms(data, W);
  return ChainResult(dsmodelInitialJacobianPart6(CHAIN_LINK_ARGS));
}
