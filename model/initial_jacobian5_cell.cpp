// The end of row 56 and rows 57 and 58 of link 5 of the initial Jacobian chain: cell 5 of
// EchangeurAPlaques1D2, both sides, on the exchanger cell family, with the pressure chain of
// its fluid side through cells 1 to 4 (MID[18076] to MID[18168]).
#include "model/initial_jacobian5_cell.h"

#include "model/exchanger_cell_family.h"
#include "model/initial_jacobian_flows.h"

namespace {

// Carries the derivatives of the second exchanger's last cell from its two fluid states through
// pressure loss, wall coefficient and heat to the temporaries for the matrix rows. Side f comes
// first with its loss, then the wall and the heat, then side c, and at the end the same heat with
// its sign turned. Results go into the numbered store through JM and later statements read them
// back, so ascending order is also the order of dependence. Numbers below 18076 are read here but
// not set, so they and the property records must be current at entry.
#define JM(mid) InitialJacobianTemp<(mid) - (InitialJacobianTempMID - 1)>(data)
// Records 1 and 2 are the f state by pressure and by enthalpy, 11 and 12 the c state. The numbers
// follow the row order of kDerivativeStates, so moving a row there changes what is read here.
#define DR(m, f) InitialPropertyDerivative<m>(data)[Field##f]

// Slots the rows read (W).
enum : int { VolumeC2Ce1h = 195, Exchanger2Hcc5 = 733 };

// The text of the numerator of dK/dhf, hc hf (1 + (1/lambdam) emetal hc), of cell 5.
#define ZEN_X2 "EchangeurAPlaques1D2."
constexpr const char* kCell5WallNumerator =
    ZEN_X2 "hc[5]*" ZEN_X2 "hf[5]*(1+" ZEN_X2 "emetal/" ZEN_X2 "lambdam*" ZEN_X2 "hc[5])";
#undef ZEN_X2

}  // namespace

void InitialJacobianExchanger2Cell5(ModelInstanceData* data, const double* W, const double* DP) {
  const CellInputs in{W, DP, data};
  const CellSide& f = kCellSides[D2f5];
  const CellSide& c = kCellSides[D2c5];
  const CellWall& wall = kCellWalls[D2Wall5];
  const ExchangerStore& x = kExchangerStores[Exchanger2];
  const double* H = HelperVar(data);
  // KA, hcf and the wall's sum and inverse are left over from the residual evaluation. It must
  // have run at the same W, or these derivatives would belong to another point.
  const double KA = H[wall.exchange];
  const double hcf = H[wall.product];
  const double lambdaFactor = H[x.inverseLambdam] * DP[x.emetal];
  // Pressure reaches the loss by two paths: temperature (18077) and density (18079), where density
  // acts through viscosity and on the loss itself. 18080 joins both with the weights of record 1.
  JM(18076) = JM(18074) * JM(18075);
  JM(18077) = JM(18070) * JM(18076);
  JM(18078) = ViscosityByDensity(f, W);
  JM(18079) = (JM(18078) * JM(18076)) + (LossByDensity(f, in) * JM(17714));
  JM(18080) = (DR(1, T) * JM(18077)) + (DR(1, D) * JM(18079));
  // With 17714 = 0.5 and 18080 = 0.2 this gives 0.5 * (-1 - 0.1) = -0.55. The next four lines
  // spread it over 17978, 17879, 17813 and 17713; 18110 and 18149 are later spread over the same
  // four.
  JM(18081) = JM(17714) * (-1.0 - (0.5 * JM(18080)));
  JM(18082) = JM(17978) * JM(18081);
  JM(18083) = JM(17879) * JM(18081);
  JM(18084) = JM(17813) * JM(18081);
  JM(18085) = JM(17713) * JM(18081);
  // The contributions of 17919 and 17920 stay apart as 18087 and 18088. The similar sum 18140
  // takes in the first of them and 18166 takes in both, so the three are not interchangeable.
  JM(18086) = (((((JM(18085) * JM(17731)) - ((LossByVelocity(f, in) * JM(17714)) * JM(17733))) +
                 ((JM(17732) * JM(18081)) * JM(17733))) +
                (JM(18084) * JM(17825))) +
               ((JM(17826) * JM(18081)) * JM(17733)));
  JM(18087) = JM(18083) * JM(17919);
  JM(18088) = JM(17920) * JM(18081);
  JM(18089) = H[f.channelInverse] * JM(17730);
  // Quotient rule for the wall coefficient by hf. With hc = 2, hf = 3, lambdaFactor = 0.5, sum = 8
  // and inverse = 0.125: 2 * 0.125 - 6 * (1 + 1) / 64 = 0.0625.
  JM(18090) = H[wall.inverse] * W[wall.hc];
  JM(18091) = H[wall.sum] * H[wall.sum];
  JM(18092) = SafeDivide(hcf * (1.0 + (lambdaFactor * W[wall.hc])), kCell5WallNumerator,
                         JM(18091), wall.sumSquare);
  JM(18093) = WallSquareReciprocal(wall, JM(18091));
  JM(18094) = H[wall.difference] * W[x.area];
  JM(18095) = (JM(18090) - JM(18092)) * JM(18094);
  JM(18096) = HeatByFlow(f, in) * JM(18095);
  JM(18097) = JM(18074) * JM(18096);
  JM(18098) = HeatByViscosity(f, in) * JM(18095);
  JM(18099) = JM(18097) + JM(18098);
  JM(18100) = JM(18070) * JM(18099);
  JM(18101) = HeatByConductivity(f, in) * JM(18095);
  JM(18102) = ConductivityByTemperature(f, W) * JM(18101);
  // KA is taken off because a warmer f side shrinks the temperature difference itself, besides
  // changing the coefficient. On the c side, in 18122, it is added.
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
  JM(18114) = ((H[wall.inverse] * W[wall.hf]) - (JM(18093) * JM(18113))) * JM(18094);
  JM(18115) = HeatByConductivity(c, in) * JM(18114);
  JM(18116) = ConductivityByTemperature(c, W) * JM(18115);
  JM(18117) = HeatByFlow(c, in) * JM(18114);
  JM(18118) = JM(18055) * JM(18117);
  JM(18119) = HeatByViscosity(c, in) * JM(18114);
  JM(18120) = JM(18118) + JM(18119);
  JM(18121) = JM(18116) + (JM(18051) * JM(18120));
  JM(18122) = JM(18121) + KA;
  JM(18123) = ConductivityByDensity(c, W) * JM(18115);
  JM(18124) = JM(18059) * JM(18120);
  JM(18125) = JM(18123) + JM(18124);
  JM(18126) = HeatByCapacity(c, in) * JM(18114);
  JM(18127) = JM(18126) * DR(12, Cp);
  JM(18128) = JM(18061) * JM(18117);
  // The call fills 18129 to 18135. Its start is the plain store number 1054, not a JM number, so
  // it must be kept in step with InitialJacobianTempMID by hand.
  FlowSumProducts<18129 - 17075, true>(
      data, W, (W[VolumeC2Ce1h] - W[Exchanger2Hcc5]) + JM(18128));
  JM(18136) = DR(11, Cp) * JM(18126);
  JM(18137) = 0.5 * (((DR(11, T) * JM(18122)) + (DR(11, D) * JM(18125))) + JM(18136));
  JM(18138) = JM(17813) * JM(18110);
  JM(18139) = JM(17713) * JM(18110);
  JM(18140) = ((((JM(18139) * JM(17731)) + ((JM(17732) * JM(18110)) * JM(17733))) +
                (JM(18138) * JM(17825))) +
               ((JM(17826) * JM(18110)) * JM(17733))) +
              (JM(18112) * JM(17919));
  JM(18141) = (JM(17920) * JM(18110)) * JM(17733);
  JM(18142) = JM(18096) * JM(18089);
  // From here the heat of side f is repeated with the opposite sign. With 18097 = 3, 18098 = 1,
  // 18070 = 2, 18102 = 1 and KA = 5, 18103 was 8 + 1 - 5 = 4 and 18145 is -8 - 1 + 5 = -4; 18149
  // likewise ends as -18110.
  JM(18143) = -JM(18097) - JM(18098);
  JM(18144) = (JM(18070) * JM(18143)) - JM(18102);
  JM(18145) = JM(18144) + KA;
  JM(18146) = JM(18078) * JM(18143);
  JM(18147) = JM(18146) - JM(18104);
  JM(18148) = (DR(1, T) * JM(18145)) + (DR(1, D) * JM(18147));
  JM(18149) = JM(17714) * (JM(18148) - JM(18109));
  JM(18150) = JM(17978) * JM(18149);
  JM(18151) = JM(17879) * JM(18149);
  // The mirror of side c: 18152 is -18120, which brings 18153 back to 18121 and 18155 back to
  // 18125, so 18162 is -18137. A change to one path needs the same change in the other.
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


#undef DR
#undef JM
