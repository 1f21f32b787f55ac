// What the links of the Jacobian chain of simulation.nonlinear[3] are written with: the readers
// of the values of the network's residual evaluation and of the chain's temporaries and
// records, the writers of a temporary and of an entry that check its slot and its place in the
// structure's order at compile time, the c-side cells of both exchangers as members of the
// exchanger cell family, and the members of the valve, pressure-loss and pump families, each
// one function over the network's table of the components.
#pragma once

#include "model/jacobians/exchanger_cell_family.h"
#include "model/jacobians/simulation_chain.h"
#include "model/plant/exchanger_cside.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/pump_heads.h"
#include "model/plant/valves.h"

namespace simulation_chain {

constexpr double Gravity = 9.80665;
constexpr double HalfGravity = 4.903325;  // 9.80665 / 2

// MID[slot] of the residual evaluation (22730 to 22873) or of a temporary of the chain.
template <int slot>
double Value(ModelInstanceData* data) {
  static_assert(slot >= SimulationResidualValuesMID && slot < SimulationJacobianTempEnd,
                "neither a value of the residual evaluation nor a temporary of the chain");
  return MIDAt(data, slot);
}

// Derivative record m.
template <int m>
const double* Derivative(ModelInstanceData* data) {
  static_assert(m >= 0 && m < SimulationRecordCount, "record number outside 0..23");
  return SimulationDerivativeRecord(data, m);
}

// The ordinal-th temporary of a run that starts at slot first: it must be slot first + ordinal.
template <int first, int ordinal, int slot>
double& NextTemp(ModelInstanceData* data) {
  static_assert(slot == first + ordinal, "temporary out of slot order");
  static_assert(slot >= SimulationJacobianTempMID && slot < SimulationJacobianTempEnd,
                "not a temporary of the chain");
  return MIDAt(data, slot);
}

// The ordinal-th entry of a run that starts at position `first` of the structure's order: it
// must be the structure's entry there.
template <int first, int ordinal, int row, int column>
double& NextEntry(double* jacobian) {
  static_assert(kSimulation3Positions[first + ordinal].row == row &&
                    kSimulation3Positions[first + ordinal].column == column,
                "entry out of the structure's order");
  return jacobian[JacobianPosition(row, column, Simulation3JacobianSize)];
}

// The stored direction of an exchanger's c-side flow ("VolumeD2.Cs1.Q > 0" for
// EchangeurAPlaques1D1, "VolumeD2.Cs3.Q > 0" for EchangeurAPlaques1D2), 1.0 or 0.0.
inline double StoredDirection(ModelInstanceData* data, CSideId id) {
  return *DiscreteExpression(data, kCSides[id].discrete);
}

// A c-side cell of the network as a member of the exchanger cell family: the W slots of the
// family's hot side with the places of the network's residual evaluation.
constexpr CellSide NetworkCellSide(CellSideId id, const CSideChain& x, int cell) {
  CellSide s = kCellSides[id];
  const int v = CSideCellValuesMID(x, cell) - HelperVarBaseMID;
  s.flag = v + CellLowFlow;
  s.channel = v + CellDivisor;
  s.channelInverse = v + CellInverse;
  s.absFlow = x.values + CSideAbsFlow - HelperVarBaseMID;
  s.byPressure = s.byEnthalpy = 0;
  return s;
}
// Cells 1 to 5 of each exchanger's c side.
inline constexpr CellSide kD1[CSideCellCount] = {
    NetworkCellSide(D1c1, kCSides[CSideD1], 1), NetworkCellSide(D1c2, kCSides[CSideD1], 2),
    NetworkCellSide(D1c3, kCSides[CSideD1], 3), NetworkCellSide(D1c4, kCSides[CSideD1], 4),
    NetworkCellSide(D1c5, kCSides[CSideD1], 5)};
inline constexpr CellSide kD2[CSideCellCount] = {
    NetworkCellSide(D2c1, kCSides[CSideD2], 1), NetworkCellSide(D2c2, kCSides[CSideD2], 2),
    NetworkCellSide(D2c3, kCSides[CSideD2], 3), NetworkCellSide(D2c4, kCSides[CSideD2], 4),
    NetworkCellSide(D2c5, kCSides[CSideD2], 5)};

// The family's side reads the cell's own W slots.
constexpr bool MatchesChain(const CellSide& s, const CSideChain& x, int cell) {
  const CSideCell& c = x.cells[cell - 1];
  return s.kind == CellSideKind::Hot && s.qm == c.qmc && s.qu == c.quc && s.mu == c.muc &&
         s.T == c.proc && s.d == c.proc + FieldD && s.M == x.m && s.c1 == x.c1;
}
static_assert(
    [] {
      for (int cell = 1; cell <= CSideCellCount; ++cell)
        if (!MatchesChain(kD1[cell - 1], kCSides[CSideD1], cell) ||
            !MatchesChain(kD2[cell - 1], kCSides[CSideD2], cell))
          return false;
      return true;
    }(),
    "the network's cells as family members");

// ---- The valve, pressure-loss and pump families, each member one entry of the network's
// table (model/plant/valves.h, model/plant/pressure_losses.h, model/plant/pump_heads.h) ------------------------

// The texts of a valve's quotient and of its (d^2)^2, in the order of NetworkValveId.
struct ValveTexts {
  const char* law;     // nullptr: N is multiplied by 1 / D
  const char* square;  // "(VanneSerie1.pro.d^2)^2"
};
extern const ValveTexts kValveTexts[];

// For a valve with flow Q, density d and coefficient Cv, its flow law's derivatives by the
// pressures: N = dd/dp 1.733e12 R(Q, eps) d, D = (d^2)^2, N / D, 1 / D and |Cv| Cv; R'(Q, eps)
// from its stored test and |Q|.
inline const double* ValveValues(ModelInstanceData* data, NetworkValveId id) {
  return MIDPointer(data, NetworkValveValuesMID(kNetworkValves[id]));
}
inline double ValveNumerator(NetworkValveId id, const CellInputs& in) {
  const NetworkValve& v = kNetworkValves[id];
  return SimulationDerivativeRecord(in.data, v.properties.record)[FieldD] * FlowLawFactor *
         ValveValues(in.data, id)[ValveRegularised] * in.W[v.properties.fields + FieldD];
}
inline double ValveSquare(NetworkValveId id, const CellInputs& in) {
  const double* t = ValveValues(in.data, id);
  return t[ValveDensitySquare] * t[ValveDensitySquare];
}
inline double ValveQuotient(NetworkValveId id, double numerator, double square) {
  return SafeDivide(numerator, kValveTexts[id].law, square, kValveTexts[id].square);
}
inline double ValveReciprocal(NetworkValveId id, double square) {
  return ReciprocalOfSquare(square, kValveTexts[id].square);
}
inline double ValveCoefficientTerm(NetworkValveId id, const CellInputs& in) {
  const NetworkValve& v = kNetworkValves[id];
  return MIDAt(in.data, v.c) * in.W[v.coefficient];
}
inline double ValveFlowSlope(NetworkValveId id, const CellInputs& in) {
  const NetworkValve& v = kNetworkValves[id];
  return RegularisedSquareDerivative(ValveValues(in.data, id)[ValveFlag], MIDAt(in.data, v.a),
                                     in.W[v.flow], in.DP[v.eps]);
}

// The texts of a pressure loss's (2.0 (A^2 d))^2, in the order of NetworkLossId.
extern const char* const kLossSquareTexts[];

// For a pressure loss with coefficient K, flow Q, area A and density d: K R(Q, eps) A^2,
// (2.0 A^2 d)^2, its reciprocal, and K R'(Q, eps) from its stored test and |Q|.
inline const double* LossValues(ModelInstanceData* data, NetworkLossId id) {
  return MIDPointer(data, kNetworkLosses[id].values);
}
inline double LossAreaProduct(NetworkLossId id, const CellInputs& in) {
  return ::LossAreaProduct(LossValues(in.data, id));
}
inline double LossDivisorSquare(NetworkLossId id, const CellInputs& in) {
  return ::LossDivisorSquare(LossValues(in.data, id));
}
inline double LossDivisorReciprocal(NetworkLossId id, double square) {
  return ReciprocalOfSquare(square, kLossSquareTexts[id]);
}
inline double LossSlope(NetworkLossId id, const CellInputs& in) {
  const NetworkLoss& l = kNetworkLosses[id];
  return LossFlowSlope(LossValues(in.data, id), in.W[kLosses[l.loss].k], in.W[l.flow],
                       in.DP[l.eps]);
}

// A pump's head characteristic (1 - c) Qv_a abs(Qv_a) by Qv_a: abs(Qv_a) (1 - c) + (1 - c) Qv_a
// sgn(Qv_a), from the stored terms.
inline double PumpHeadSlope(NetworkPumpId id, const CellInputs& in) {
  const NetworkPump& p = kNetworkPumps[id];
  const double* v = MIDPointer(in.data, p.values);
  return v[HeadAbsFlow] * v[HeadOneMinusC] + v[HeadFlowTerm] * Sgn(in.W[p.qvA]);
}


// ---- The propagation of the records' pressure derivatives into the cells' record rows ----

// The members of a c side that the propagation reads (temporaries of the chain): per cell
// ddp/dqm, dqm/dmu, ddp/dqu and dqm/dQ; the side's factor (direction times the valve law) and
// dqu/dQ.
struct PropagationCell {
  int lossByFlow, flowByViscosity, lossByVelocity, flowRatio;
};
struct PropagationSide {
  int factor, velocityRatio;
  bool stepwise;  // a cell's dqm/dmu multiplies its product with ddp/dqm, else both anew
  bool negation;  // the flow sum's negation follows it (the side's flow is a difference)
  int order[CSideCellCount];              // the cells in the chain's order
  PropagationCell cells[CSideCellCount];  // cells 1 to 5
};
// In the order of CSideId: EchangeurAPlaques1D2, EchangeurAPlaques1D1.
inline constexpr PropagationSide kPropagationSides[] = {
    {23026, 23074, false, true, {4, 3, 2, 1, 5},
     {{23062, 23061, 23075, 23076}, {23052, 23051, 23077, 23078}, {23042, 23041, 23080, 23079},
      {23025, 23024, 23071, 23081}, {23084, 23094, 23086, 23087}}},
    {22891, 22947, true, false, {1, 2, 3, 4, 5},
     {{22890, 22889, 22944, 22948}, {22903, 22902, 22949, 22950}, {22913, 22912, 22951, 22952},
      {22923, 22922, 22954, 22956}, {22933, 22932, 22957, 22958}}},
};

// The group of one record field of cell `cell` (record m): from slot `first`, the field's
// pressure derivative times the side's factor p; for each cell j up to the record's cell, in the
// side's order, p ddp/dqm(j) and its product with dqm/dmu(j); unless `flowSum` is false, the
// flow terms ddp/dqu p dqu/dQ + p ddp/dqm dqm/dQ of the earlier cells (each its own temporary
// when `split`), the sum by the side's flow (the own cell's terms times -0.5 less the earlier
// cells' terms) and its negation; with `ownLast` the own cell's product with dqm/dmu comes last.
struct RecordGroup {
  CSideId side;
  int cell, record;
  RecordField field;
  int first;
  bool split, flowSum, ownLast;
};
constexpr int RecordGroupCount(const RecordGroup& g) {
  const PropagationSide& x = kPropagationSides[g.side];
  int members = 0;
  for (int j : x.order) members += j <= g.cell;
  int count = 1 + 2 * members;
  if (g.flowSum) count += (g.split ? members - 1 : 0) + 1 + (x.negation ? 1 : 0);
  return count;
}
inline constexpr RecordGroup kRecordGroups[] = {
    {CSideD2, 4, 0, FieldT, 23102, true, true, false},
    {CSideD2, 4, 0, FieldD, 23116, true, true, false},
    {CSideD2, 3, 1, FieldT, 23130, true, true, false},
    {CSideD2, 3, 1, FieldD, 23141, true, true, false},
    {CSideD2, 2, 2, FieldT, 23152, false, true, false},
    {CSideD2, 2, 2, FieldD, 23159, false, true, false},
    {CSideD2, 1, 3, FieldT, 23166, false, true, false},
    {CSideD2, 1, 3, FieldD, 23171, false, true, false},
    {CSideD1, 1, 9, FieldT, 23182, false, false, false},
    {CSideD1, 1, 9, FieldD, 23185, false, false, false},
    {CSideD1, 2, 10, FieldT, 23188, false, true, false},
    {CSideD1, 2, 10, FieldD, 23194, false, true, false},
    {CSideD1, 3, 11, FieldT, 23200, false, true, false},
    {CSideD1, 3, 11, FieldD, 23208, false, true, false},
    {CSideD1, 4, 12, FieldT, 23216, true, true, false},
    {CSideD1, 4, 12, FieldD, 23229, true, true, false},
    {CSideD1, 5, 13, FieldT, 23242, true, true, false},
    {CSideD1, 5, 13, FieldD, 23258, true, true, false},
    {CSideD2, 5, 23, FieldT, 23278, true, true, true},
    {CSideD2, 5, 23, FieldD, 23295, true, true, true},
};

// Every slot of [from, to) lies in one group, and a group that reaches into it begins where the
// one before it ends.
constexpr bool RecordGroupsCover(int from, int to) {
  int slot = from;
  for (const RecordGroup& g : kRecordGroups) {
    const int end = g.first + RecordGroupCount(g);
    if (end <= slot || g.first >= to) continue;
    if (g.first > slot) return false;
    slot = end;
  }
  return slot >= to;
}
static_assert(RecordGroupsCover(23102, 23176) && RecordGroupsCover(23182, 23274) &&
                  RecordGroupsCover(23278, SimulationJacobianTempEnd),
              "the record groups' slots");

// The temporaries of the groups in [from, to), each group's in slot order.
void PropagateRecords(const CellInputs& in, int from, int to);
template <int from, int to>
void RecordPropagation(const CellInputs& in) {
  static_assert(RecordGroupsCover(from, to), "the run is not covered by the record groups");
  PropagateRecords(in, from, to);
}

}  // namespace simulation_chain

using namespace simulation_chain;

// MID[k] read, field f (T or D) of derivative record m; S(k) writes temporary k, E(row, column)
// the entry d r[row] / d x[column]. A link opens its run of temporaries with
// ZEN_TEMPS_FROM(first) and closes it with ZEN_TEMPS_TO(end), its run of entries with
// ZEN_ENTRIES_FROM(stretch) and ZEN_ENTRIES_TO(stretch); the closings check the counts.
#define M(k) Value<k>(modelData)
#define DR(m, f) Derivative<m>(modelData)[Field##f]
#define ZEN_TEMPS_FROM(first)                  \
  constexpr int kTempFirst = first;            \
  constexpr int kTempCounter = __COUNTER__ + 1
#define S(k) NextTemp<kTempFirst, __COUNTER__ - kTempCounter, k>(modelData)
#define ZEN_TEMPS_TO(end)                                                      \
  static_assert(kTempFirst + (__COUNTER__ - kTempCounter) == (end),            \
                "the link's temporaries end where the next link's begin")
#define ZEN_ENTRIES_FROM(stretch)               \
  constexpr int kEntryFirst = (stretch).first;  \
  constexpr int kEntryCounter = __COUNTER__ + 1
#define E(row, column) NextEntry<kEntryFirst, __COUNTER__ - kEntryCounter, row, column>(jacobian)
#define ZEN_ENTRIES_TO(stretch)                                                  \
  static_assert(kEntryFirst + (__COUNTER__ - kEntryCounter) == (stretch).end,    \
                "the link writes its stretch of the structure's order")
