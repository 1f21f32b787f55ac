// Shapes of the initial Jacobian chain that recur over the hot cells of EchangeurAPlaques1D2:
// the spread of a sensitivity to the hot flow over the pumps' flows, and the pressure row of a
// hot cell. Each writes its temporaries from t on, one statement each, in increasing number,
// and reads only temporaries written before them.
#pragma once

#include "model/exchanger_cell_family.h"
#include "model/initial_jacobian_flows.h"

// The factors of the hot flow VolumeD2.Cs3.Q that link 3 leaves: its sgn, sgn / M (dquc/dQ)
// and the direction factor of the hot cell pressures, 0.2 while "VolumeD2.Cs3.Q > 0" is
// false and -0.2 while it is true.
constexpr int HotFlowSign2 = 585;
constexpr int HotVelocityByFlow2 = 586;
constexpr int HotDirection2 = 587;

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
