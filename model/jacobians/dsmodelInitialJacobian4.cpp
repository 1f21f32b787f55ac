// Link 4 of the Jacobian chain of initialization.nonlinear[2]: the temporaries 751 to 1000, all
// of EchangeurAPlaques1D2: the end of cell 2 (the rest of row 44, rows 45 and 46), cells 3 and 4
// in full (their hot pressure rows 47 and 51, energy rows 48, 49, 52, 53 and viscosity rows 50
// and 54) and the start of cell 5 (its hot pressure row 55, the start of the cold outlet row
// 56). No matrix entry is written. Every statement stores one temporary, in increasing
// number; the cell sides' partials come from the exchanger cell family, the recurring shapes
// of a cell are templates that write their own stretch of temporaries.
#include "model/jacobians/initial_chain_exchanger2.h"

namespace {

constexpr const CellSide& f2 = kCellSides[D2f2];
constexpr const CellSide& f3 = kCellSides[D2f3];
constexpr const CellSide& f4 = kCellSides[D2f4];
constexpr const CellSide& f5 = kCellSides[D2f5];
constexpr const ExchangerStore& e2 = kExchangerStores[Exchanger2];

// W slots.
constexpr int ColdFlow2 = 738;                     // EchangeurAPlaques1D2.Qcf[1]
constexpr int Hcc3 = 731, Hcc4 = 732, Hcc5 = 733;  // EchangeurAPlaques1D2.Hcc[3..5]

// Temporaries of link 3 read here. The cold side of EchangeurAPlaques1D2: sgn(Qcf[1]);
// ddp/dqm, dqm/dQ and ddp/dqu of cold cells 1 and 2, dqu/dQ.
constexpr int ColdFlowSign2 = 655;
constexpr int LossByFlowF1 = 638, FlowByColdFlowF1 = 656, LossByVelocityF1 = 657;
constexpr int VelocityByColdFlow = 658;
constexpr int LossByFlowF2 = 738, FlowByColdFlowF2 = 750;
// Hot cell 2: its pressure row from 684; its wall heat flow's partials through dK/dhc, whose
// factor (dK/dhc times Tdiff A) is 707; cold cell 2: dh/dlambda, the pressure record's T and
// cp terms and dh/dqm, each times the factor of dK/dhf.
constexpr int PressureRowC2 = 684;
constexpr int WallFactorC2 = 707;
constexpr int ConductivityTermF2 = 733, TemperatureTermF2 = 739, CapacityTermF2 = 740,
              FlowTermF2 = 742;

// The wall heat flow dW[i] of cell i through hf: emetal hc (t), D^2, its guarded reciprocal and
// Tdiff A (t + 1 to t + 3, which serve the hot pass too), then ColdWallHeat from t + 4. 21
// temporaries from t.
template <int t, int cold, int wall>
void ColdWallPass(const CellInputs& in) {
  constexpr const CellWall& w = kCellWalls[wall];
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<t>(in) = in.DP[e2.emetal] * W[w.hc];
  Term<t + 1>(in) = WallSquare(w, d);
  Term<t + 2>(in) = WallSquareReciprocal(w, Term<t + 1>(in), W);
  Term<t + 3>(in) = Stored(d, w.difference) * W[e2.area];
  ColdWallHeat<t + 4, cold, wall, t, t + 2, t + 3>(in);
}

// The same heat flow through hc, for the hot energy row: t + 0 is hc hf (1 + (1/lambdam)
// emetal hf), then HotWallHeat from t + 1 on the cold pass's guarded reciprocal of D^2 and
// Tdiff A (cold + 2, cold + 3). 25 temporaries from t; cold is the start of the cell's
// ColdWallPass.
template <int t, int hot, int wall, int cold, int p, int hccOut, int hccIn>
void HotWallPass(const CellInputs& in) {
  constexpr const CellWall& w = kCellWalls[wall];
  Term<t>(in) = Stored(in.data, w.product) *
                (1 + Stored(in.data, e2.inverseLambdam) * in.DP[e2.emetal] * in.W[w.hf]);
  HotWallHeat<t + 1, hot, wall, cold + 2, cold + 3, t, p, hccOut, hccIn>(in);
}

// The negated pass of that heat flow for the cold energy row (11 temporaries from t), from the
// hot side's factor temporary h (its partials lie where HotWallPass puts them from h - 1) and
// the hot pressure row p: the negated sums through muc, proc.T (with -K A) and proc.d, the
// negated hot-flow sensitivity spread over the pumps, and half the sum over the pressure
// record.
template <int t, int hot, int wall, int h, int p>
void NegatedHotWallPass(const CellInputs& in) {
  constexpr const CellSide& c = kCellSides[hot];
  constexpr const CellWall& w = kCellWalls[wall];
  Term<t>(in) = -Term<h + 4>(in) - Term<h + 5>(in);
  Term<t + 1>(in) = Term<h + 2>(in) - Term<p + RowViscosityByTemperature>(in) * Term<t>(in);
  Term<t + 2>(in) = -Term<t + 1>(in) - Stored(in.data, w.exchange);
  Term<t + 3>(in) = Term<h + 9>(in) - Term<p + RowViscosityByDensity>(in) * Term<t>(in);
  SpreadOverPumpsNegatedThird<t + 4, h + 14>(in);
  Term<t + 10>(in) = 0.5 * (Record<c.byPressure>(in, FieldT) * Term<t + 2>(in) -
                            Record<c.byPressure>(in, FieldD) * Term<t + 3>(in) - Term<h + 22>(in));
}

// Row 44, end, and rows 45 and 46: the loss partials of D2.f2 that the later cold rows share,
// the negated hot pass of cell 2 and the products of cold cell 2's pressure path.
void Cell2(const CellInputs& in) {
  const double* W = in.W;
  Term<751>(in) = LossByVelocity(f2, in);
  Term<752>(in) = LossByDensity(f2, in);
  Term<753>(in) = Term<ConductivityTermF2>(in) * ConductivityByDensity(f2, W);
  Term<754>(in) = (-2) * W[ColdFlow2];
  NegatedHotWallPass<755, D2c2, D2Wall2, WallFactorC2, PressureRowC2>(in);
  Term<766>(in) =
      Term<ColdDirection2>(in) * (-Term<TemperatureTermF2>(in) - Term<CapacityTermF2>(in));
  Term<767>(in) = 0.5 * Term<LossByFlowF2>(in) * Term<766>(in) - Term<FlowTermF2>(in);
  Term<768>(in) = Term<LossByFlowF1>(in) * Term<766>(in);
  Term<769>(in) = Term<LossByVelocityF1>(in) * Term<766>(in);
  Term<770>(in) = ViscosityByTemperature(f2, W);
  Term<771>(in) = Record<f2.byPressure>(in, FieldT) * Term<770>(in);
  Term<772>(in) = Term<ColdDirection2>(in) * Term<771>(in);
  Term<773>(in) = Term<LossByFlowF2>(in) * Term<772>(in);
  Term<774>(in) = Term<LossByFlowF1>(in) * Term<772>(in);
}

// Rows 47 to 50: cell 3's hot pressure row, its wall heat flow for the hot (48) and the cold
// (49) energy row, and the viscosity row of its cold side (50).
void Cell3(const CellInputs& in) {
  const double* W = in.W;
  HotCellPressureRow<775, D2c3>(in);
  ColdWallPass<794, D2f3, D2Wall3>(in);
  HotWallPass<815, D2c3, D2Wall3, 794, 775, Hcc4, Hcc3>(in);
  Term<840>(in) = Term<LossByFlowF2>(in) * Term<807>(in);
  Term<841>(in) = Term<LossByFlowF1>(in) * Term<807>(in);
  Term<842>(in) = Term<841>(in) * Term<FlowByColdFlowF1>(in);
  Term<843>(in) = Term<LossByVelocityF1>(in) * Term<807>(in) * Term<VelocityByColdFlow>(in);
  Term<844>(in) = Stored(in.data, f3.channelInverse) * Term<ColdFlowSign2>(in);
  Term<845>(in) = LossByVelocity(f3, in);
  Term<846>(in) = LossByDensity(f3, in);
  Term<847>(in) = Term<799>(in) * ConductivityByDensity(f3, W);
  Term<848>(in) = Term<ColdDirection2>(in) * (-Term<805>(in) - Term<806>(in));
  Term<849>(in) = 0.5 * Term<804>(in) * Term<848>(in) - Term<808>(in);
  NegatedHotWallPass<850, D2c3, D2Wall3, 816, 775>(in);
  Term<861>(in) = Term<LossByFlowF2>(in) * Term<848>(in);
  Term<862>(in) = Term<LossByFlowF1>(in) * Term<848>(in);
  Term<863>(in) = Term<862>(in) * Term<FlowByColdFlowF1>(in) +
                  Term<LossByVelocityF1>(in) * Term<848>(in) * Term<VelocityByColdFlow>(in);
  Term<864>(in) = Term<861>(in) * Term<FlowByColdFlowF2>(in);
  Term<865>(in) = Term<751>(in) * Term<848>(in);
  Term<866>(in) = ViscosityByTemperature(f3, W);
  Term<867>(in) = Record<f3.byPressure>(in, FieldT) * Term<866>(in);
  Term<868>(in) = Term<ColdDirection2>(in) * Term<867>(in);
  Term<869>(in) = Term<804>(in) * Term<868>(in);
  Term<870>(in) = Term<LossByFlowF2>(in) * Term<868>(in);
  Term<871>(in) = Term<LossByFlowF1>(in) * Term<868>(in);
  Term<872>(in) = -Term<871>(in) * Term<FlowByColdFlowF1>(in);
  Term<873>(in) = Term<LossByVelocityF1>(in) * Term<868>(in) * Term<VelocityByColdFlow>(in);
}

// Rows 51 to 54: cell 4 as cell 3; its cold pressure path runs over cold cells 1 to 3.
void Cell4(const CellInputs& in) {
  const double* W = in.W;
  HotCellPressureRow<874, D2c4>(in);
  ColdWallPass<893, D2f4, D2Wall4>(in);
  Term<914>(in) = Term<804>(in) * Term<906>(in);
  HotWallPass<915, D2c4, D2Wall4, 893, 874, Hcc5, Hcc4>(in);
  Term<940>(in) = Term<LossByFlowF2>(in) * Term<906>(in);
  Term<941>(in) = Term<LossByFlowF1>(in) * Term<906>(in);
  Term<942>(in) = Term<941>(in) * Term<FlowByColdFlowF1>(in) +
                  Term<LossByVelocityF1>(in) * Term<906>(in) * Term<VelocityByColdFlow>(in) +
                  Term<940>(in) * Term<FlowByColdFlowF2>(in);
  Term<943>(in) = Term<751>(in) * Term<906>(in) * Term<VelocityByColdFlow>(in);
  Term<944>(in) = Stored(in.data, f4.channelInverse) * Term<ColdFlowSign2>(in);
  Term<945>(in) = LossByVelocity(f4, in);
  Term<946>(in) = LossByDensity(f4, in);
  Term<947>(in) = Term<898>(in) * ConductivityByDensity(f4, W);
  Term<948>(in) = Term<ColdDirection2>(in) * (-Term<904>(in) - Term<905>(in));
  Term<949>(in) = 0.5 * Term<903>(in) * Term<948>(in) - Term<907>(in);
  Term<950>(in) = Term<804>(in) * Term<948>(in);
  NegatedHotWallPass<951, D2c4, D2Wall4, 916, 874>(in);
  Term<962>(in) = Term<LossByFlowF2>(in) * Term<948>(in);
  Term<963>(in) = Term<LossByFlowF1>(in) * Term<948>(in);
  Term<964>(in) = Term<963>(in) * Term<FlowByColdFlowF1>(in) +
                  Term<LossByVelocityF1>(in) * Term<948>(in) * Term<VelocityByColdFlow>(in) +
                  Term<962>(in) * Term<FlowByColdFlowF2>(in) +
                  Term<751>(in) * Term<948>(in) * Term<VelocityByColdFlow>(in);
  Term<965>(in) = Term<950>(in) * Term<844>(in);
  Term<966>(in) = Term<845>(in) * Term<948>(in);
  Term<967>(in) = ViscosityByTemperature(f4, W);
  Term<968>(in) = Record<f4.byPressure>(in, FieldT) * Term<967>(in);
  Term<969>(in) = Term<ColdDirection2>(in) * Term<968>(in);
  Term<970>(in) = Term<903>(in) * Term<969>(in);
  Term<971>(in) = Term<804>(in) * Term<969>(in);
  Term<972>(in) = Term<LossByFlowF2>(in) * Term<969>(in);
  Term<973>(in) = Term<LossByFlowF1>(in) * Term<969>(in);
  Term<974>(in) = -Term<973>(in) * Term<FlowByColdFlowF1>(in) -
                  Term<LossByVelocityF1>(in) * Term<969>(in) * Term<VelocityByColdFlow>(in) -
                  Term<972>(in) * Term<FlowByColdFlowF2>(in);
  Term<975>(in) = Term<751>(in) * Term<969>(in) * Term<VelocityByColdFlow>(in);
}

// Rows 55 and 56, start: cell 5's hot pressure row, then dmu/dT and dqm/dmu of its cold side
// (the max's factor inline) and its ddp/dqm times the cold direction factor.
void Cell5(const CellInputs& in) {
  const double* W = in.W;
  HotCellPressureRow<976, D2c5>(in);
  Term<995>(in) = ViscosityByTemperature(f5, W);
  Term<996>(in) = Stored(in.data, f5.absFlow) * W[f5.M] * MaxFloorDerivative(W[f5.mu]);
  Term<997>(in) = ChannelSquare(f5, in);
  Term<998>(in) = ChannelSquareReciprocal(f5, Term<997>(in));
  Term<999>(in) = -Term<998>(in) * Term<996>(in);
  Term<1000>(in) = LossByFlow(f5, in) * Term<ColdDirection2>(in);
}

}  // namespace

int dsmodelInitialJacobianPart4(CHAIN_LINK_PARAMS) {
  const CellInputs in{W, DP, modelData};
  Cell2(in);
  Cell3(in);
  Cell4(in);
  Cell5(in);
  return ChainResult(dsmodelInitialJacobianPart5(CHAIN_LINK_ARGS));
}
