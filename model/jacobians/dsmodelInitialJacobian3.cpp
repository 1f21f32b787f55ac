// Link 3 of the Jacobian chain of initialization.nonlinear[2]: the temporaries 501 to 750, for
// the end of row 34, rows 35 to 43 and the start of row 44: cold cell 5 and hot cell 5 of
// EchangeurAPlaques1D1 (D1.f5, D1.c5), the direction factors of rows 37 and 38, then cells 1
// and 2 of EchangeurAPlaques1D2 (D2.c1, D2.f1, D2.c2, D2.f2). No matrix entry is written.
// Every statement stores one temporary, in increasing number; the cell sides' partials come
// from the exchanger cell family.
#include "model/jacobians/exchanger_cell_family.h"
#include "model/jacobians/initial_chain_exchanger2.h"

namespace {

// These references are constant expressions because their members serve as template arguments
// further down, as in Record<f5.byPressure>; a reference bound at run time would not compile
// there.
constexpr const CellSide& f5 = kCellSides[D1f5];
constexpr const CellSide& c5 = kCellSides[D1c5];
constexpr const CellSide& c1 = kCellSides[D2c1];
constexpr const CellSide& c2 = kCellSides[D2c2];
constexpr const CellSide& f1 = kCellSides[D2f1];
constexpr const CellSide& f2 = kCellSides[D2f2];
constexpr const CellWall& wall5 = kCellWalls[D1Wall5];  // EchangeurAPlaques1D1, cell 5
constexpr const CellWall& wall1 = kCellWalls[D2Wall1];  // EchangeurAPlaques1D2, cells 1, 2
constexpr const CellWall& wall2 = kCellWalls[D2Wall2];
constexpr const ExchangerStore& e1 = kExchangerStores[Exchanger1];
constexpr const ExchangerStore& e2 = kExchangerStores[Exchanger2];

// W slots.
constexpr int Cs3Flow = 174;       // VolumeD2.Cs3.Q, the hot flow of EchangeurAPlaques1D2
// Used with Hcc2 in #617, where their difference is the enthalpy part of a derivative by the hot
// flow.
constexpr int Cs3Enthalpy = 175;   // VolumeD2.Cs3.h
constexpr int Hcc2 = 730;          // EchangeurAPlaques1D2.Hcc[2]
constexpr int Hcc3 = 731;          // EchangeurAPlaques1D2.Hcc[3]
constexpr int ColdFlow2 = 738;     // EchangeurAPlaques1D2.Qcf[1]

// Temporaries of links 1 and 2 read here.
constexpr int ColdDirection1 = 214;  // 0.2 / -0.2 by "EchangeurAPlaques1D1.Qcf[1] > 0"
// The sign is kept apart from the 0.2 / -0.2 factor above: the factor scales pressure path
// products, while the sign turns a derivative by the absolute flow into one by Qcf[1].
constexpr int ColdFlowSign1 = 232;   // sgn(EchangeurAPlaques1D1.Qcf[1])
// Cold cell k of EchangeurAPlaques1D1, k = 1 to 4: ddp/dqm, dqm/dQ and ddp/dqu.
constexpr int LossByFlowF1 = 213, LossByFlowF2 = 291, LossByFlowF3 = 366, LossByFlowF4 = 445;
// These constants are positions written by link 2's cell table (C19 of cells 2 to 4) and by link
// 1. If a number changes there, it must change here too, since the compiler cannot see a mismatch.
constexpr int FlowByQF1 = 233, FlowByQF2 = 303, FlowByQF3 = 377, FlowByQF4 = 456;
constexpr int LossByVelocityF1 = 234, LossByVelocityF2 = 304, LossByVelocityF3 = 378,
              LossByVelocityF4 = 457;
// One value serves all cells, so each velocity product below uses the same factor and differs only
// in its LossByVelocity term.
constexpr int VelocityByQF = 235;  // dquf/dQcf[1]
// Hot cell 5 (link 2's H1, H5, H9, H12) and cold cell 5 (F1, F5).
constexpr int ViscosityByTC5 = 484, FlowByViscosityC5 = 488, ViscosityByDC5 = 492,
              FlowByQC5 = 495;
// Unlike cells 2 to 4, cold cell 5 has its viscosity folded into the temperature and density
// derivatives, and these two factors carry it there.
constexpr int ViscosityByTF5 = 496, FlowByViscosityF5 = 500;

// The products of a row's sensitivity p to the pressure path of cold cell 5 of
// EchangeurAPlaques1D1 with the loss derivatives of cold cells 1 to 4 (t to t + 5).
template <int t, int p>
void ColdPathOfExchanger1(const CellInputs& in) {
  // Three consecutive temporaries are written, for cells 2, 3 and 4 in that order. The product for
  // cell 1 is formed by each caller under its own number (#511, #537, #567). A caller must
  // therefore have stored Term<p> first and leave t to t + 2 free, as <508, 507> does with #508 to
  // #510.
  Term<t>(in) = Term<LossByFlowF2>(in) * Term<p>(in);
  Term<t + 1>(in) = Term<LossByFlowF3>(in) * Term<p>(in);
  Term<t + 2>(in) = Term<LossByFlowF4>(in) * Term<p>(in);
}

// Row 34, end: the pressure loss of D1.f5.
void Row34(const CellInputs& in) {
  const double* W = in.W;
  Term<501>(in) = LossByFlow(f5, in) * Term<ColdDirection1>(in);
  // Chain rule from the inside out: the loss reacts to the mass flow term, which reacts to
  // viscosity, which reacts to temperature (#503) and to density (#504 in #505).
  Term<502>(in) = Term<FlowByViscosityF5>(in) * Term<501>(in);
  Term<503>(in) = Term<ViscosityByTF5>(in) * Term<502>(in);
  Term<504>(in) = ViscosityByDensity(f5, W);
  // Density acts twice, through viscosity and directly in the loss, so both parts are summed
  // before the pressure derivative of density multiplies them in #506.
  Term<505>(in) = Term<504>(in) * Term<502>(in) + LossByDensity(f5, in) * Term<ColdDirection1>(in);
  Term<506>(in) = Record<f5.byPressure>(in, FieldT) * Term<503>(in) +
                  Record<f5.byPressure>(in, FieldD) * Term<505>(in);
  // The -1 is the direct part and #506 the part through the fluid properties. If #506 were 0, a
  // positive Qcf[1] (factor 0.2) would give -0.2 and the other direction 0.2.
  Term<507>(in) = Term<ColdDirection1>(in) * ((-1) - 0.5 * Term<506>(in));
  ColdPathOfExchanger1<508, 507>(in);
  Term<511>(in) = Term<LossByFlowF1>(in) * Term<507>(in);
  // Derivative by Qcf[1] collected over the upstream cells: each cell adds a mass flow part and a
  // velocity part. Cells 1 and 2 are complete here, while cell 3 has only its flow part, its
  // velocity part being #513. Cell 4 is not in the sum; its product stays in #510.
  Term<512>(in) = Term<511>(in) * Term<FlowByQF1>(in) +
                  Term<LossByVelocityF1>(in) * Term<507>(in) * Term<VelocityByQF>(in) +
                  Term<508>(in) * Term<FlowByQF2>(in) +
                  Term<LossByVelocityF2>(in) * Term<507>(in) * Term<VelocityByQF>(in) +
                  Term<509>(in) * Term<FlowByQF3>(in);
  Term<513>(in) = Term<LossByVelocityF3>(in) * Term<507>(in) * Term<VelocityByQF>(in);
  // Mass flow of cold cell 5 by Qcf[1]; #540 uses it again for the heat flow.
  Term<514>(in) = Stored(in.data, f5.channelInverse) * Term<ColdFlowSign1>(in);
}

// Rows 35 and 36: the heat flow of cell 5 of EchangeurAPlaques1D1 through K and hf (D1.f5),
// then through hc (D1.c5); row 35's sums.
void Rows35And36(const CellInputs& in) {
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<515>(in) = in.DP[e1.emetal] * W[wall5.hc];
  Term<516>(in) = WallSquare(wall5, d);
  // Shared by both sides of the wall: #519 takes it for the cold coefficient and #541 for the hot
  // one, so it has to be stored before either.
  Term<517>(in) = WallSquareReciprocal(wall5, Term<516>(in), W);
  Term<518>(in) = Stored(d, wall5.difference) * W[e1.area];
  Term<519>(in) = WallByHf(wall5, e1, in, Term<517>(in), Term<515>(in)) * Term<518>(in);
  Term<520>(in) = HeatByConductivity(f5, in) * Term<519>(in);
  Term<521>(in) = ConductivityByTemperature(f5, W) * Term<520>(in);
  Term<522>(in) = HeatByFlow(f5, in) * Term<519>(in);
  Term<523>(in) = Term<FlowByViscosityF5>(in) * Term<522>(in);
  Term<524>(in) = HeatByViscosity(f5, in) * Term<519>(in);
  // Viscosity changes the heat flow in two ways, through the mass flow term (#523) and directly
  // (#524). Temperature and density both act through this sum.
  Term<525>(in) = Term<523>(in) + Term<524>(in);
  // The stored wall exchange is subtracted for the cold temperature and added for the hot one in
  // #550, because the heat flow falls as the cold side warms and rises as the hot side does.
  Term<526>(in) =
      Term<521>(in) + Term<ViscosityByTF5>(in) * Term<525>(in) - Stored(d, wall5.exchange);
  Term<527>(in) = ConductivityByDensity(f5, W) * Term<520>(in);
  Term<528>(in) = Term<527>(in) + Term<504>(in) * Term<525>(in);
  Term<529>(in) = Record<f5.byPressure>(in, FieldT) * Term<526>(in) +
                  Record<f5.byPressure>(in, FieldD) * Term<528>(in);
  // Heat capacity is reached by two routes, from pressure in #531 and from enthalpy in #536, so
  // the common factor is stored once.
  Term<530>(in) = HeatByCapacity(f5, in) * Term<519>(in);
  Term<531>(in) = Record<f5.byPressure>(in, FieldCp) * Term<530>(in);
  Term<532>(in) = Term<ColdDirection1>(in) * (Term<529>(in) + Term<531>(in));
  ColdPathOfExchanger1<533, 532>(in);
  Term<536>(in) = Term<530>(in) * Record<f5.byEnthalpy>(in, FieldCp);
  Term<537>(in) = Term<LossByFlowF1>(in) * Term<532>(in);
  // Same pattern as #512 with #532 as the sensitivity: cells 1 and 2 in full, cell 3 by flow only,
  // and the velocity part of cell 3 apart in #539.
  Term<538>(in) = Term<537>(in) * Term<FlowByQF1>(in) +
                  Term<LossByVelocityF1>(in) * Term<532>(in) * Term<VelocityByQF>(in) +
                  Term<533>(in) * Term<FlowByQF2>(in) +
                  Term<LossByVelocityF2>(in) * Term<532>(in) * Term<VelocityByQF>(in) +
                  Term<534>(in) * Term<FlowByQF3>(in);
  Term<539>(in) = Term<LossByVelocityF3>(in) * Term<532>(in) * Term<VelocityByQF>(in);
  Term<540>(in) = Term<522>(in) * Term<514>(in);
  // Through hc of cell 5 (D1.c5).
  Term<541>(in) = WallByHc(wall5, e1, in, Term<517>(in));
  // From here to #558 the cold pattern is repeated for the hot side, with the same temperature
  // difference and area factor #518.
  Term<542>(in) = Term<541>(in) * Term<518>(in);
  Term<543>(in) = HeatByFlow(c5, in) * Term<542>(in);
  Term<544>(in) = Term<FlowByViscosityC5>(in) * Term<543>(in);
  Term<545>(in) = HeatByViscosity(c5, in) * Term<542>(in);
  Term<546>(in) = Term<544>(in) + Term<545>(in);
  Term<547>(in) = HeatByConductivity(c5, in) * Term<542>(in);
  Term<548>(in) = ConductivityByTemperature(c5, W) * Term<547>(in);
  Term<549>(in) = Term<ViscosityByTC5>(in) * Term<546>(in) + Term<548>(in);
  Term<550>(in) = Term<549>(in) + Stored(d, wall5.exchange);
  Term<551>(in) = Term<ViscosityByDC5>(in) * Term<546>(in);
  Term<552>(in) = ConductivityByDensity(c5, W) * Term<547>(in);
  Term<553>(in) = Term<551>(in) + Term<552>(in);
  Term<554>(in) = HeatByCapacity(c5, in) * Term<542>(in);
  Term<555>(in) = Term<554>(in) * Record<c5.byEnthalpy>(in, FieldCp);
  Term<556>(in) = Record<c5.byPressure>(in, FieldCp) * Term<554>(in);
  // The hot side takes a plain 0.5 over its three property routes (temperature, density, heat
  // capacity), where the cold side takes the 0.2 / -0.2 direction factor in #532.
  Term<557>(in) = 0.5 * (Record<c5.byPressure>(in, FieldT) * Term<550>(in) +
                         Record<c5.byPressure>(in, FieldD) * Term<553>(in) + Term<556>(in));
  Term<558>(in) = Term<543>(in) * Term<FlowByQC5>(in);
}

// Row 36: the negated sums of the f side of cell 5, then of its c side.
void Row36(const CellInputs& in) {
  ModelInstanceData* d = in.data;
  // Starts the negated copy of row 35. With #523 = 3 and #524 = 1 this is -4, and subtracting its
  // product in #560 and #561 adds the 4 back, so those two equal #526 and #528. The sign only
  // turns in #562.
  Term<559>(in) = -Term<523>(in) - Term<524>(in);
  Term<560>(in) =
      Term<521>(in) - Term<ViscosityByTF5>(in) * Term<559>(in) - Stored(d, wall5.exchange);
  Term<561>(in) = Term<527>(in) - Term<504>(in) * Term<559>(in);
  Term<562>(in) = -Record<f5.byPressure>(in, FieldT) * Term<560>(in) -
                  Record<f5.byPressure>(in, FieldD) * Term<561>(in);
  // Algebraically -#532: #562 already holds the negated temperature and density part, so heat
  // capacity is subtracted here.
  Term<563>(in) = Term<ColdDirection1>(in) * (Term<562>(in) - Term<531>(in));
  ColdPathOfExchanger1<564, 563>(in);
  Term<567>(in) = Term<LossByFlowF1>(in) * Term<563>(in);
  Term<568>(in) = Term<LossByVelocityF1>(in) * Term<563>(in);
  // Here cell 3 is complete, with its velocity part inside the sum, unlike #512 and #538. Only
  // cell 4 is left out, and it follows in #570 and #571.
  Term<569>(in) = Term<567>(in) * Term<FlowByQF1>(in) + Term<568>(in) * Term<VelocityByQF>(in) +
                  Term<564>(in) * Term<FlowByQF2>(in) +
                  Term<LossByVelocityF2>(in) * Term<563>(in) * Term<VelocityByQF>(in) +
                  Term<565>(in) * Term<FlowByQF3>(in) +
                  Term<LossByVelocityF3>(in) * Term<563>(in) * Term<VelocityByQF>(in);
  Term<570>(in) = Term<566>(in) * Term<FlowByQF4>(in);
  // Like #568, this is still a derivative by velocity. It lacks the VelocityByQF factor, which a
  // user of the value has to apply.
  Term<571>(in) = Term<LossByVelocityF4>(in) * Term<563>(in);
  Term<572>(in) = -Term<544>(in) - Term<545>(in);
  Term<573>(in) = Term<ViscosityByTC5>(in) * Term<572>(in);
  Term<574>(in) = Term<573>(in) - Term<548>(in) - Stored(d, wall5.exchange);
  // Negated as a whole, so #576 adds its product with the density derivative. The matching #676
  // for the other exchanger keeps its sign and is subtracted instead.
  Term<575>(in) = Term<ViscosityByDC5>(in) * Term<572>(in) - Term<552>(in);
  Term<576>(in) = 0.5 * (Record<c5.byPressure>(in, FieldT) * Term<574>(in) +
                         Record<c5.byPressure>(in, FieldD) * Term<575>(in) - Term<556>(in));
}

// Rows 37 and 38: selectors of "VolumeD2.Cs3.Q > 0" and "EchangeurAPlaques1D2.Qcf[1] > 0".
void Rows37And38(const CellInputs& in) {
  ModelInstanceData* d = in.data;
  // The two tests are read from stored truth values rather than from the flows themselves, so
  // these factors follow the branch that was stored, not a fresh comparison.
  Term<577>(in) = WhenSet(Stored(d, Cs3DirectionTruth));
  Term<578>(in) = 2 * Term<577>(in);
  Term<579>(in) = (-2) * Term<577>(in);
  Term<580>(in) = WhenClear(Stored(d, Cs3DirectionTruth));
  Term<581>(in) = WhenSet(Stored(d, e2.coldDirection));
  Term<582>(in) = WhenClear(Stored(d, e2.coldDirection));
  // For the cold flow the doubled factors belong to the clear case, while for Cs3 above they
  // belong to the set case; the two groups are not interchangeable.
  Term<583>(in) = 2 * Term<582>(in);
  Term<584>(in) = (-2) * Term<582>(in);
}

// Row 39: the pressure loss of D2.c1 and the pumps' flows; 585 to 588 and the viscosity
// factors of D2.c1 serve the whole hot side of EchangeurAPlaques1D2.
void Row39(const CellInputs& in) {
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<585>(in) = Sgn(W[Cs3Flow]);
  Term<586>(in) = Stored(d, e2.inverseM) * Term<585>(in);
  // The signs are opposite to those of the cold factor #639: -0.2 when the test holds, 0.2
  // otherwise.
  Term<587>(in) = Selected(Stored(d, Cs3DirectionTruth), -0.2, 0.2);
  Term<588>(in) = Stored(d, c1.channelInverse) * Term<585>(in);
  Term<589>(in) = LossByFlow(c1, in) * Term<587>(in);
  // Loss by the hot flow along both routes, velocity (#586) and mass flow (#588). The direction
  // factor is already inside #589, so it is written out only for the velocity part.
  Term<590>(in) = Term<586>(in) * LossByVelocity(c1, in) * Term<587>(in) +
                  Term<588>(in) * Term<589>(in);
  // The numbers #591 to #596 are left to this helper, and the next statement goes on at #597. The
  // same gap of six follows the calls at #618 and #666.
  SpreadOverPumpsNegatedFirst<591, 590>(in);
  Term<597>(in) = ViscosityByTemperature(c1, W);
  Term<598>(in) = ChannelSquare(c1, in);
  Term<599>(in) = ChannelSquareReciprocal(c1, Term<598>(in));
  // Together with #597 and #603 this is read again for the heat flow in rows 40 and 41, which is
  // why Row39 must run before them.
  Term<600>(in) = FlowByViscosity(c1, in, Term<599>(in), MaxFloorDerivative(W[c1.mu]));
  Term<601>(in) = Term<600>(in) * Term<589>(in);
  Term<602>(in) = Term<597>(in) * Term<601>(in);
  Term<603>(in) = ViscosityByDensity(c1, W);
  Term<604>(in) = Term<603>(in) * Term<601>(in);
  Term<605>(in) = LossByDensity(c1, in) * Term<587>(in);
  Term<606>(in) = Term<604>(in) + Term<605>(in);
  Term<607>(in) = 0.5 * (Record<c1.byPressure>(in, FieldT) * Term<602>(in) +
                         Record<c1.byPressure>(in, FieldD) * Term<606>(in));
}

// Rows 40 and 41: the heat flow of cell 1 of EchangeurAPlaques1D2, hot side (D2.c1), then
// cold side (D2.f1, with factors shared by the later rows of that side).
void Rows40And41(const CellInputs& in) {
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<608>(in) = 4 * W[Cs3Flow];
  Term<609>(in) = (-4) * W[Cs3Flow];
  Term<610>(in) = WallSquare(wall1, d);
  Term<611>(in) = WallSquareReciprocal(wall1, Term<610>(in), W);
  Term<612>(in) = WallByHc(wall1, e2, in, Term<611>(in));
  Term<613>(in) = Stored(d, wall1.difference) * W[e2.area];
  Term<614>(in) = Term<612>(in) * Term<613>(in);
  Term<615>(in) = HeatByFlow(c1, in) * Term<614>(in);
  Term<616>(in) = Term<588>(in) * Term<615>(in);
  // The enthalpy difference is what multiplies the flow itself, and #616 is the flow's effect on
  // the heat exchanged. With Hcc[2] = 300000, Cs3.h = 310000 and #616 = 2000 the result is -8000.
  Term<617>(in) = W[Hcc2] - W[Cs3Enthalpy] + Term<616>(in);
  SpreadOverPumpsNegatedFirst<618, 617>(in);
  Term<624>(in) = HeatByConductivity(c1, in) * Term<614>(in);
  Term<625>(in) = ConductivityByTemperature(c1, W) * Term<624>(in);
  Term<626>(in) = Term<600>(in) * Term<615>(in);
  Term<627>(in) = HeatByViscosity(c1, in) * Term<614>(in);
  Term<628>(in) = Term<626>(in) + Term<627>(in);
  Term<629>(in) = Term<625>(in) + Term<597>(in) * Term<628>(in);
  // #629 is kept without the wall exchange, and the exchange is added only here, as the hot
  // temperature's direct effect on the heat flow.
  Term<630>(in) = Term<629>(in) + Stored(d, wall1.exchange);
  Term<631>(in) = ConductivityByDensity(c1, W) * Term<624>(in);
  Term<632>(in) = Term<603>(in) * Term<628>(in);
  Term<633>(in) = Term<631>(in) + Term<632>(in);
  Term<634>(in) = HeatByCapacity(c1, in) * Term<614>(in);
  Term<635>(in) = Record<c1.byPressure>(in, FieldCp) * Term<634>(in);
  Term<636>(in) = 0.5 * (Record<c1.byPressure>(in, FieldT) * Term<630>(in) +
                         Record<c1.byPressure>(in, FieldD) * Term<633>(in) + Term<635>(in));
  Term<637>(in) = Term<634>(in) * Record<c1.byEnthalpy>(in, FieldCp);
  // The cold side, D2.f1.
  Term<638>(in) = LossByFlow(f1, in);
  Term<639>(in) = Selected(Stored(d, e2.coldDirection), 0.2, -0.2);
  Term<640>(in) = in.DP[e2.emetal] * W[wall1.hc];
  Term<641>(in) = WallByHf(wall1, e2, in, Term<611>(in), Term<640>(in)) * Term<613>(in);
  Term<642>(in) = HeatByConductivity(f1, in) * Term<641>(in);
  // No viscosity term appears here, unlike #526 and #629. For this cell viscosity is handled on
  // its own, through #653, #654 and the relation in Row42.
  Term<643>(in) = ConductivityByTemperature(f1, W) * Term<642>(in) - Stored(d, wall1.exchange);
  Term<644>(in) = Record<f1.byPressure>(in, FieldT) * Term<643>(in);
  Term<645>(in) = HeatByCapacity(f1, in) * Term<641>(in);
  Term<646>(in) = Record<f1.byPressure>(in, FieldCp) * Term<645>(in);
  Term<647>(in) = Term<639>(in) * (Term<644>(in) + Term<646>(in));
  Term<648>(in) = HeatByFlow(f1, in) * Term<641>(in);
  // The mass flow acts through half of the cell's pressure loss, which shifts the properties, and
  // directly on the heat flow. With #638 = 10, #647 = 0.2 and #648 = 3 this gives 1 + 3 = 4.
  Term<649>(in) = 0.5 * Term<638>(in) * Term<647>(in) + Term<648>(in);
  // The outcome of the floor test is stored as a temporary of its own and then read through
  // WhenClear in #653, whereas #600 takes the derivative of the floor straight from the viscosity.
  Term<650>(in) = MaxFloorFlag(W[f1.mu]);
  Term<651>(in) = ChannelSquare(f1, in);
  Term<652>(in) = ChannelSquareReciprocal(f1, Term<651>(in));
  Term<653>(in) = FlowByViscosity(f1, in, Term<652>(in), WhenClear(Term<650>(in)));
  Term<654>(in) = Term<641>(in) * HeatByViscosity(f1, in);
  // The cold flow's sign is needed beyond this cell: #656 and #658 use it here and #750 uses it
  // for cell 2.
  Term<655>(in) = Sgn(W[ColdFlow2]);
  Term<656>(in) = Stored(d, f1.channelInverse) * Term<655>(in);
  Term<657>(in) = LossByVelocity(f1, in);
  Term<658>(in) = Stored(d, e2.inverseM) * Term<655>(in);
  Term<659>(in) = Term<643>(in) * Record<f1.byEnthalpy>(in, FieldT);
  Term<660>(in) = Term<645>(in) * Record<f1.byEnthalpy>(in, FieldCp);
  Term<661>(in) = LossByDensity(f1, in);
  Term<662>(in) = Term<642>(in) * ConductivityByDensity(f1, W);
}

// Row 41: the negated sums of cell 1 of EchangeurAPlaques1D2.
void Row41(const CellInputs& in) {
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<663>(in) = 2 * W[ColdFlow2];
  Term<664>(in) = (-4) * W[ColdFlow2];
  Term<665>(in) = 4 * W[ColdFlow2];
  // Only the heat flow part #616 is spread here, without the enthalpy difference that #617
  // contains.
  SpreadOverPumpsNegatedThird<666, 616>(in);
  Term<672>(in) = -Term<626>(in) - Term<627>(in);
  // Since #672 is -#628, the bracket equals #629, and the leading minus makes this -#629.
  // Subtracting the exchange next gives -#630.
  Term<673>(in) = -(Term<625>(in) - Term<597>(in) * Term<672>(in));
  Term<674>(in) = Term<673>(in) - Stored(d, wall1.exchange);
  Term<675>(in) = Term<603>(in) * Term<672>(in);
  // This has the same sign as #633, because #675 is already negative of #632. That is why the
  // density product is subtracted in #677; changing one sign without the other would break the
  // match with -#636.
  Term<676>(in) = Term<631>(in) - Term<675>(in);
  Term<677>(in) = 0.5 * (Record<c1.byPressure>(in, FieldT) * Term<674>(in) -
                         Record<c1.byPressure>(in, FieldD) * Term<676>(in) - Term<635>(in));
  Term<678>(in) = Term<639>(in) * (-Term<644>(in) - Term<646>(in));
  // The counterpart of #649 with the sign turned: the numbers used there give 0.5 * 10 * (-0.2) -
  // 3 = -4.
  Term<679>(in) = 0.5 * Term<638>(in) * Term<678>(in) - Term<648>(in);
}

// Row 42: the viscosity relation of D2.f1.
void Row42(const CellInputs& in) {
  Term<680>(in) = ViscosityByTemperature(f1, in.W);
  Term<681>(in) = Record<f1.byPressure>(in, FieldT) * Term<680>(in);
  // Viscosity by pressure along the cold path, with the direction factor #639. #683 then extends
  // it by the loss of cell 1, so both factors must come from Rows40And41 first.
  Term<682>(in) = Term<639>(in) * Term<681>(in);
  Term<683>(in) = Term<638>(in) * Term<682>(in);
}

// Row 43: the pressure loss of D2.c2.
void Row43(const CellInputs& in) { HotCellPressureRow<684, D2c2>(in); }

// Row 44, start: the heat flow of cell 2 of EchangeurAPlaques1D2 (link 4 goes on).
void Row44(const CellInputs& in) {
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  // This factor holds the cold coefficient and goes to the hot side's derivative; #731 below holds
  // the hot coefficient and goes to the cold side's. Each side needs the other one's coefficient.
  Term<703>(in) = Stored(d, wall2.product) *
                  (1 + Stored(d, e2.inverseLambdam) * in.DP[e2.emetal] * W[wall2.hf]);
  Term<704>(in) = WallSquare(wall2, d);
  Term<705>(in) = WallSquareReciprocal(wall2, Term<704>(in), W);
  Term<706>(in) = Stored(d, wall2.difference) * W[e2.area];
  // Fills #707 to #730 and is given 684, the first number of Row43's block, so that row has to be
  // computed before this one.
  HotWallHeat<707, D2c2, D2Wall2, 705, 706, 703, 684, Hcc3, Hcc2>(in);
  // The cold side, D2.f2.
  Term<731>(in) = in.DP[e2.emetal] * W[wall2.hc];
  ColdWallHeat<732, D2f2, D2Wall2, 731, 705, 706>(in);
  // #741 lies in the block #732 to #748 filled by the call above, so this product with cell 1's
  // loss derivative cannot move ahead of it.
  Term<749>(in) = Term<638>(in) * Term<741>(in);
  Term<750>(in) = Stored(d, f2.channelInverse) * Term<655>(in);
}

}  // namespace

int dsmodelInitialJacobianPart3(CHAIN_LINK_PARAMS) {
  const CellInputs in{W, DP, modelData};
  // The calls follow the term numbers and their order matters: a step reads temporaries of earlier
  // ones, and nothing checks that they have been stored.
  Row34(in);
  Rows35And36(in);
  Row36(in);
  Rows37And38(in);
  Row39(in);
  // Reads #588, #597, #600 and #603 from Row39, and supplies #638, #639 and #655 to the steps
  // after it.
  Rows40And41(in);
  Row41(in);
  Row42(in);
  Row43(in);
  Row44(in);
  // The next link runs last because it continues row 44 from the temporaries stored here; its
  // outcome becomes the result of this link.
  return ChainResult(dsmodelInitialJacobianPart4(CHAIN_LINK_ARGS));
}
