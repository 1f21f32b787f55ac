// The c sides of both exchangers in the Jacobian chain of simulation.nonlinear[3]
// (model/simulation_jacobian.h): the exchanger cell family's members on the c-side cells, and
// the pressures along each side from its inlet.
#include "model/exchanger_cell_family.h"
#include "model/exchanger_cside.h"
#include "model/simulation_jacobian.h"

namespace {

// A cell of the network's c sides as a member of the exchanger cell family: the W slots of
// the family's hot side with the places of the network's residual evaluation.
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

// Where a cell's partials go: flag, (max(1E-009, mu) M)^2, its reciprocal and dqm/dmu from
// `first` on, ddp/dqm, dmu/dT, dmu/dd, ddp/dd, ddp/dqu and dqm/dQ (-1: no place).
struct CellSlots {
  int first, lossByFlow, viscosityByT, viscosityByD, lossByDensity, lossByVelocity, flowRatio;
};

struct NetworkCell {
  CellSide side;
  int cell;  // 1 to 5
  CellSlots slots;
};

// The cells in the order the chain takes them: EchangeurAPlaques1D1 1 to 5, then
// EchangeurAPlaques1D2 4, 3, 2, 1, 5.
constexpr const CSideChain& kD1 = kCSides[CSideD1];
constexpr const CSideChain& kD2 = kCSides[CSideD2];
constexpr NetworkCell kD1Cells[CSideCellCount] = {
    {NetworkCellSide(D1c1, kD1, 1), 1, {22886, 22890, 22896, 22897, 22898, 22944, 22948}},
    {NetworkCellSide(D1c2, kD1, 2), 2, {22899, 22903, 22906, 22907, 22908, 22949, 22950}},
    {NetworkCellSide(D1c3, kD1, 3), 3, {22909, 22913, 22916, 22917, 22918, 22951, 22952}},
    {NetworkCellSide(D1c4, kD1, 4), 4, {22919, 22923, 22926, 22927, 22928, 22954, 22956}},
    {NetworkCellSide(D1c5, kD1, 5), 5, {22929, 22933, 22936, 22937, 22938, 22957, 22958}},
};
constexpr NetworkCell kD2Cells[CSideCellCount] = {
    {NetworkCellSide(D2c4, kD2, 4), 4, {23021, 23025, 23035, 23036, 23037, 23071, -1}},
    {NetworkCellSide(D2c3, kD2, 3), 3, {23038, 23042, 23045, 23046, 23047, 23080, -1}},
    {NetworkCellSide(D2c2, kD2, 2), 2, {23048, 23052, 23055, 23056, 23057, 23077, -1}},
    {NetworkCellSide(D2c1, kD2, 1), 1, {23058, 23062, 23065, 23066, 23067, 23075, -1}},
    {NetworkCellSide(D2c5, kD2, 5), 5, {23091, 23084, 23096, 23097, 23098, 23086, -1}},
};

constexpr bool IsTemp(int slot) {
  return slot >= SimulationJacobianTempMID && slot < SimulationJacobianTempEnd;
}
// The family's side reads the cell's own W slots and the places of its values.
constexpr bool MatchesChain(const NetworkCell& c, const CSideChain& x) {
  const CSideCell& cell = x.cells[c.cell - 1];
  const CellSlots& s = c.slots;
  return c.side.kind == CellSideKind::Hot && c.side.qm == cell.qmc && c.side.qu == cell.quc &&
         c.side.mu == cell.muc && c.side.T == cell.proc && c.side.d == cell.proc + FieldD &&
         c.side.M == x.m && c.side.c1 == x.c1 && IsTemp(s.first) && IsTemp(s.first + 3) &&
         IsTemp(s.lossByFlow) && IsTemp(s.viscosityByT) && IsTemp(s.viscosityByD) &&
         IsTemp(s.lossByDensity) && IsTemp(s.lossByVelocity) &&
         (s.flowRatio == -1 || IsTemp(s.flowRatio));
}
static_assert(AllOf(kD1Cells, [](const NetworkCell& c) { return MatchesChain(c, kD1); }) &&
                  AllOf(kD2Cells, [](const NetworkCell& c) { return MatchesChain(c, kD2); }),
              "the network's cells as family members");

struct CellPartials {
  double flowByViscosity, lossByFlow, viscosityByT, viscosityByD, lossByDensity, lossByVelocity;
};

// The partials of one cell, each into its slot: flag, square, reciprocal, dqm/dmu, ddp/dqm,
// then dmu/dT, dmu/dd (the two viscosity calls) and ddp/dd. ddp/dqu comes after all cells.
CellPartials CellMembers(const NetworkCell& c, const CSideChain& x, ModelInstanceData* data,
                         const double* W, const double* DP) {
  const CellInputs in{W, DP, data};
  const CellSide& s = c.side;
  CellPartials p{};
  double& flag = MIDAt(data, c.slots.first);
  flag = MaxFloorFlag(W[s.mu]);
  double& square = MIDAt(data, c.slots.first + 1);
  square = ChannelSquare(s, in);
  double& reciprocal = MIDAt(data, c.slots.first + 2);
  reciprocal = ChannelSquareReciprocal(s, square);
  p.flowByViscosity = MIDAt(data, c.slots.first + 3) =
      -reciprocal * MIDAt(data, x.values + CSideAbsFlow) * W[s.M] * WhenClear(flag);
  p.lossByFlow = MIDAt(data, c.slots.lossByFlow) = LossByFlow(s, in);
  p.viscosityByT = MIDAt(data, c.slots.viscosityByT) = ViscosityByTemperature(s, W);
  p.viscosityByD = MIDAt(data, c.slots.viscosityByD) = ViscosityByDensity(s, W);
  p.lossByDensity = MIDAt(data, c.slots.lossByDensity) = LossByDensity(s, in);
  return p;
}

// The pressures along a c side from its inlet Pcc[1]: each cell's loss by its reduced flow,
// velocity and density, a fifth of it per step with the stored direction's sign; the mean
// pressure of each cell into its record's sensitivity, the valve inlet into `outlet`.
// Where a side's factors are kept: the direction factor, sgn(Q) and sgn(Q) / M (dqu/dQ).
struct SidePlaces {
  int direction, sign, velocityByFlow;
};
constexpr SidePlaces kD1Places = {22891, 22946, 22947};
constexpr SidePlaces kD2Places = {23026, -1, -1};
static_assert(IsSimulationTemp(kD1Places.direction) && IsSimulationTemp(kD1Places.sign) &&
                  IsSimulationTemp(kD1Places.velocityByFlow) &&
                  IsSimulationTemp(kD2Places.direction),
              "the sides' places");

// The pressures along a c side from its inlet Pcc[1]: each cell's loss by its reduced flow,
// velocity and density, a fifth of it per step with the stored direction's sign; the mean
// pressure of each cell into its record's sensitivity, the valve inlet into `outlet`.
void CSidePressures(const CSideChain& x, const NetworkCell (&cells)[CSideCellCount],
                    const CellPartials (&p)[CSideCellCount], const SidePlaces& at,
                    const Sensitivity& flow, ModelInstanceData* data, const double* W,
                    Sensitivity& outlet) {
  const double direction =
      Kept(data, at.direction, Selected(*DiscreteExpression(data, x.discrete), -0.2, 0.2));
  const double sign = Kept(data, at.sign, Sgn(W[x.flow]));
  const Sensitivity velocity =
      Scaled(Kept(data, at.velocityByFlow, MIDAt(data, x.values + CSideInverseM) * sign), flow);
  Sensitivity node = UnknownSensitivity(x.inlet);
  for (int cell = 1; cell <= CSideCellCount; ++cell) {
    int k = 0;
    while (cells[k].cell != cell) ++k;
    const CellSide& s = cells[k].side;
    const int tColumn = SimulationColumn(s.T), dColumn = SimulationColumn(s.d);
    Sensitivity viscosity{};
    viscosity[tColumn] = p[k].viscosityByT;
    viscosity[dColumn] = p[k].viscosityByD;
    const double byFlow = Kept(data, cells[k].slots.flowRatio,
                               MIDAt(data, CSideCellValuesMID(x, cell) + CellInverse) * sign);
    const Sensitivity reducedFlow = Combined(p[k].flowByViscosity, viscosity, byFlow, flow);
    Sensitivity loss = Combined(p[k].lossByFlow, reducedFlow, p[k].lossByVelocity, velocity);
    loss[dColumn] += p[k].lossByDensity;
    const Sensitivity next = Combined(1.0, node, direction, loss);
    const Sensitivity mean = Combined(0.5, node, 0.5, next);
    std::copy(mean.begin(), mean.end(), SimulationRecordPressure(data, x.cells[cell - 1].record));
    node = next;
  }
  outlet = node;
}

}  // namespace

// Both exchangers' c sides: the members of every cell in the chain's order, ddp/dqu of each
// cell, then the pressures.
void SimulationCSides(ModelInstanceData* data, const double* W, const double* DP,
                      const Sensitivity& d1Flow, const Sensitivity& d2Flow, Sensitivity& d1Outlet,
                      Sensitivity& d2Outlet) {
  CellPartials p1[CSideCellCount], p2[CSideCellCount];
  for (int k = 0; k < CSideCellCount; ++k) p1[k] = CellMembers(kD1Cells[k], kD1, data, W, DP);
  for (int k = 0; k < CSideCellCount; ++k) p2[k] = CellMembers(kD2Cells[k], kD2, data, W, DP);
  const CellInputs in{W, DP, data};
  for (int k = 0; k < CSideCellCount; ++k) {
    p1[k].lossByVelocity = MIDAt(data, kD1Cells[k].slots.lossByVelocity) =
        LossByVelocity(kD1Cells[k].side, in);
    p2[k].lossByVelocity = MIDAt(data, kD2Cells[k].slots.lossByVelocity) =
        LossByVelocity(kD2Cells[k].side, in);
  }
  CSidePressures(kD1, kD1Cells, p1, kD1Places, d1Flow, data, W, d1Outlet);
  CSidePressures(kD2, kD2Cells, p2, kD2Places, d2Flow, data, W, d2Outlet);
}
