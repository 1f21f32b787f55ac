// Shapes of the initial Jacobian chain that recur over the hot cells of EchangeurAPlaques1D2:
// the spread of a sensitivity to the hot flow over the pumps' flows, the pressure row of a hot
// cell, its heat flow through hc and the cold cell's through hf. Each writes its temporaries from t on, one statement each, in increasing number,
// and reads only temporaries written before them.
#pragma once

#include "model/jacobians/exchanger_cell_family.h"
#include "model/jacobians/initial_flows.h"

// The factors of the hot flow VolumeD2.Cs3.Q that link 3 leaves: its sgn, sgn / M (dquc/dQ)
// and the direction factor of the hot cell pressures, 0.2 while "VolumeD2.Cs3.Q > 0" is
// false and -0.2 while it is true.
constexpr int HotFlowSign2 = 585;
constexpr int HotVelocityByFlow2 = 586;
constexpr int HotDirection2 = 587;
// The direction factor of the cold cell pressures: -0.2 while "EchangeurAPlaques1D2.Qcf[1] > 0"
// is false, 0.2 while it is true.
constexpr int ColdDirection2 = 639;

// The hot flow of EchangeurAPlaques1D2 is a flow sum in which the pumps' flows enter as density
// times volume flow: a sensitivity s to it is spread into -s, Qv2 s, 0.5 drho2/dh (Qv2 s),
// Qv1 s, drho1/dP (Qv1 s) and drho2/dP (Qv2 s), from temporary t on. The second shape has
// Qv2 s first, -0.5 for the enthalpy term and -s third.
template <int t, int s>
void SpreadOverPumpsNegatedFirst(const CellInputs& in) {
  FlowSumSpread<t, true>(in.data, in.W, Term<s>(in));
}
template <int t, int s>
void SpreadOverPumpsNegatedThird(const CellInputs& in) {
  Term<t>(in) = in.W[ChainPump2Qv] * Term<s>(in);
  Term<t + 1>(in) = (-0.5) * Record<RecordPump2ByH>(in, FieldD) * Term<t>(in);
  Term<t + 2>(in) = -Term<s>(in);
  Term<t + 3>(in) = in.W[ChainPump1Qv] * Term<s>(in);
  Term<t + 4>(in) = Record<RecordPump1ByP>(in, FieldD) * Term<t + 3>(in);
  Term<t + 5>(in) = Record<RecordPump2ByP>(in, FieldD) * Term<t>(in);
}

// The places of a hot cell's pressure row that the cell's heat rows read again.
constexpr int RowViscosityByTemperature = 0;  // dmu/dT
constexpr int RowFlowByViscosity = 4;         // dqm/dmu
constexpr int RowViscosityByDensity = 8;      // dmu/dd
constexpr int RowFlowByHotFlow = 10;          // dqm/dQ = sgn(Q) / (max(1E-009, mu) M)

// The pressure row of hot cell `side` (a CellSideId of EchangeurAPlaques1D2), 19 temporaries
// from t: dqm/dmu (t + 1 to t + 4, the max's factor written inline), the cell's pressure loss
// times the direction factor (t + 5) differentiated by proc.T (t + 7), proc.d (t + 9) and the
// hot flow through qmc and quc (t + 11), that spread over the pumps (t + 12 to t + 17), and half
// the sum over the record of the cell's mean pressure (t + 18), which both neighbouring node
// pressures take.
template <int t, int side>
void HotCellPressureRow(const CellInputs& in) {
  constexpr const CellSide& c = kCellSides[side];
  HotCellLossByState<t, side, HotDirection2>(in);
  Term<t + 10>(in) = Stored(in.data, c.channelInverse) * Term<HotFlowSign2>(in);
  Term<t + 11>(in) = Term<t + 10>(in) * Term<t + 5>(in) +
                     Term<HotVelocityByFlow2>(in) * LossByVelocity(c, in) * Term<HotDirection2>(in);
  SpreadOverPumpsNegatedThird<t + 12, t + 11>(in);
  Term<t + 18>(in) = 0.5 * (Record<c.byPressure>(in, FieldT) * Term<t + 7>(in) +
                            Record<c.byPressure>(in, FieldD) * Term<t + 9>(in));
}

// The heat flow of hot cell `hot` of EchangeurAPlaques1D2 through hc, for its energy row, 24
// temporaries from t: the factor dK/dhc times Tdiff A (t) from the guarded reciprocal of the
// wall's D^2, Tdiff A and hc hf (1 + (1/lambdam) emetal hf) at jacobianTemp[reciprocal],
// [area] and [product], carried through lambdac, muc and qmc (with dqm/dmu of the hot
// pressure row p), proc.T (with the direct +K A), proc.d and proc.cp, the hot-flow
// sensitivity E.Hcc[i+1] - E.Hcc[i] + dW's part through qmc (t + 15) spread over the pumps,
// and half the sum over the record of the cell's mean pressure (t + 23).
template <int t, int hot, int wall, int reciprocal, int area, int product, int p, int hccOut,
          int hccIn>
void HotWallHeat(const CellInputs& in) {
  constexpr const CellSide& c = kCellSides[hot];
  constexpr const CellWall& w = kCellWalls[wall];
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<t>(in) = (Stored(d, w.inverse) * W[w.hf] - Term<reciprocal>(in) * Term<product>(in)) *
                Term<area>(in);
  Term<t + 1>(in) = HeatByConductivity(c, in) * Term<t>(in);
  Term<t + 2>(in) = ConductivityByTemperature(c, W) * Term<t + 1>(in);
  Term<t + 3>(in) = HeatByFlow(c, in) * Term<t>(in);
  Term<t + 4>(in) = Term<p + RowFlowByViscosity>(in) * Term<t + 3>(in);
  Term<t + 5>(in) = HeatByViscosity(c, in) * Term<t>(in);
  Term<t + 6>(in) = Term<t + 4>(in) + Term<t + 5>(in);
  Term<t + 7>(in) = Term<t + 2>(in) + Term<p + RowViscosityByTemperature>(in) * Term<t + 6>(in);
  Term<t + 8>(in) = Term<t + 7>(in) + Stored(d, w.exchange);
  Term<t + 9>(in) = ConductivityByDensity(c, W) * Term<t + 1>(in);
  Term<t + 10>(in) = Term<p + RowViscosityByDensity>(in) * Term<t + 6>(in);
  Term<t + 11>(in) = Term<t + 9>(in) + Term<t + 10>(in);
  Term<t + 12>(in) = HeatByCapacity(c, in) * Term<t>(in);
  Term<t + 13>(in) = Term<t + 12>(in) * Record<c.byEnthalpy>(in, FieldCp);
  Term<t + 14>(in) = Term<p + RowFlowByHotFlow>(in) * Term<t + 3>(in);
  Term<t + 15>(in) = W[hccOut] - W[hccIn] + Term<t + 14>(in);
  SpreadOverPumpsNegatedFirst<t + 16, t + 15>(in);
  Term<t + 22>(in) = Record<c.byPressure>(in, FieldCp) * Term<t + 12>(in);
  Term<t + 23>(in) = 0.5 * (Record<c.byPressure>(in, FieldT) * Term<t + 8>(in) +
                            Record<c.byPressure>(in, FieldD) * Term<t + 11>(in) + Term<t + 22>(in));
}

// The wall heat flow dW of cold cell `cold` of EchangeurAPlaques1D2 through hf, 17 temporaries
// from t: the factor dK/dhf times Tdiff A (t) from emetal hc, the guarded reciprocal of the
// wall's D^2 and Tdiff A at jacobianTemp[emetalHc], [reciprocal] and [area], carried through
// lambdaf, prof.T (with the direct -K A), prof.cp, qmf and muf of the cold side and into the
// cold pressure path (t + 9, t + 11); dqm/dmu of the cold side in flag form (t + 12 to t + 15).
template <int t, int cold, int wall, int emetalHc, int reciprocal, int area>
void ColdWallHeat(const CellInputs& in) {
  constexpr const CellSide& f = kCellSides[cold];
  constexpr const CellWall& w = kCellWalls[wall];
  constexpr const ExchangerStore& e = kExchangerStores[Exchanger2];
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<t>(in) = WallByHf(w, e, in, Term<reciprocal>(in), Term<emetalHc>(in)) * Term<area>(in);
  Term<t + 1>(in) = HeatByConductivity(f, in) * Term<t>(in);
  Term<t + 2>(in) = ConductivityByTemperature(f, W) * Term<t + 1>(in) - Stored(d, w.exchange);
  Term<t + 3>(in) = Term<t + 2>(in) * Record<f.byEnthalpy>(in, FieldT);
  Term<t + 4>(in) = HeatByCapacity(f, in) * Term<t>(in);
  Term<t + 5>(in) = Term<t + 4>(in) * Record<f.byEnthalpy>(in, FieldCp);
  Term<t + 6>(in) = LossByFlow(f, in);
  Term<t + 7>(in) = Record<f.byPressure>(in, FieldT) * Term<t + 2>(in);
  Term<t + 8>(in) = Record<f.byPressure>(in, FieldCp) * Term<t + 4>(in);
  Term<t + 9>(in) = Term<ColdDirection2>(in) * (Term<t + 7>(in) + Term<t + 8>(in));
  Term<t + 10>(in) = HeatByFlow(f, in) * Term<t>(in);
  Term<t + 11>(in) = 0.5 * Term<t + 6>(in) * Term<t + 9>(in) + Term<t + 10>(in);
  Term<t + 12>(in) = MaxFloorFlag(W[f.mu]);
  Term<t + 13>(in) = ChannelSquare(f, in);
  Term<t + 14>(in) = ChannelSquareReciprocal(f, Term<t + 13>(in));
  Term<t + 15>(in) = FlowByViscosity(f, in, Term<t + 14>(in), WhenClear(Term<t + 12>(in)));
  Term<t + 16>(in) = Term<t>(in) * HeatByViscosity(f, in);
}
