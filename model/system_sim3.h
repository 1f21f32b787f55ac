// The mixed system around simulation.nonlinear[3] in the third derivative block: thirteen flow
// directions of the water loop, frozen in discreteexpr_13. to discreteexpr_25. while the
// network is solved, each the state of one relation "flow > 0" (">= 0", "<= 0") of its
// connector. The second derivative block sets their start values from these relations
// (DiscreteStartValues::SetElsewhere); the third re-checks them after each solve.
#pragma once

#include <array>

#include "model/discrete_expressions.h"
#include "model/mixed_system.h"
#include "model/nonlinear_system.h"
#include "model/property_record.h"

constexpr int Simulation3DiscreteCount = 13;

// The message names of discreteexpr_13. to discreteexpr_25.
inline constexpr const char* kSimulation3DiscreteNames[Simulation3DiscreteCount] = {
    "discreteexpr_13.", "discreteexpr_14.", "discreteexpr_15.", "discreteexpr_16.",
    "discreteexpr_17.", "discreteexpr_18.", "discreteexpr_19.", "discreteexpr_20.",
    "discreteexpr_21.", "discreteexpr_22.", "discreteexpr_23.", "discreteexpr_24.",
    "discreteexpr_25."};

// The discrete expressions in the order of the re-check, which is the order in which the
// second block sets them.
constexpr std::array<DiscreteExpressionEntry, Simulation3DiscreteCount> Simulation3Discretes() {
  std::array<DiscreteExpressionEntry, Simulation3DiscreteCount> d{};
  for (int i = 0; i < Simulation3DiscreteCount; ++i) {
    const FlowDirectionExpression& e = kFlowDirectionExpressions[i];
    d[i] = {e.number, kSimulation3DiscreteNames[e.number - DiscreteExpressionFixedFirst],
            e.relation, e.flow};
  }
  return d;
}
inline constexpr std::array<DiscreteExpressionEntry, Simulation3DiscreteCount>
    kSimulation3Discretes = Simulation3Discretes();

// The same relations in the order of the crossing search and of its memory.
inline constexpr int kSimulation3Crossings[Simulation3DiscreteCount] = {18, 19, 20, 21, 22, 30, 32,
                                                                       33, 34, 35, 36, 37, 38};

// The blend list of the step shortening comes with the last equations of the network; until
// then nothing is moved.
inline constexpr MixedSystemShape kSimulation3Mixed = {SystemSimulation3,
                                                      DiscreteStartValues::SetElsewhere,
                                                      Simulation3DiscreteCount,
                                                      kSimulation3Discretes.data(),
                                                      kSimulation3Crossings,
                                                      0,
                                                      nullptr,
                                                      {}};

// Every expression once, and each name "discreteexpr_N." with its own number.
constexpr bool IsSimulation3Numbering() {
  if (std::size(kFlowDirectionExpressions) != Simulation3DiscreteCount) return false;
  for (int i = 0; i < Simulation3DiscreteCount; ++i) {
    const DiscreteExpressionEntry& e = kSimulation3Discretes[i];
    if (e.number != DiscreteExpressionFixedFirst + i) return false;
    if (e.name[13] != '0' + e.number / 10 || e.name[14] != '0' + e.number % 10) return false;
  }
  return DiscreteExpressionFixedFirst + Simulation3DiscreteCount - 1 == DiscreteExpressionFixedLast;
}
static_assert(IsValidMixedShape(kSimulation3Mixed) && IsSimulation3Numbering(),
              "the mixed system of simulation.nonlinear[3]");

// ---- simulation.nonlinear[3] --------------------------------------------------------------

// The water network of the loop between the volumes: the c-side cells of both exchangers, the
// densities of the pressure losses and pumps, the pump volume flows, four branch flows and
// five pressures. History entry 16 + position; temperatures 320.0, densities 998.0,
// pressures 100000.0, flows 1.0 as the solver's scaling.
constexpr int Simulation3UnknownCount = 41;
constexpr int Simulation3HistoryFirst = 16;

struct NetworkUnknown {
  const char* name;
  double nominal;
  int slot;  // W
  AttributeBounds bounds;
};

// The rows of a cell's temperature T (a W slot) and density (T + 1), a component's density, a
// pressure and a flow.
#define ZEN_CELL(EX, I, T)                                         \
  {EX ".proc[" I "].T", 320.0, T, ZEN_BOUNDS_T(EX ".proc[" I "]")}, \
      {EX ".proc[" I "].d", 998.0, T + 1, ZEN_BOUNDS_D(EX ".proc[" I "]")}
#define ZEN_DENSITY(C, W) {C ".pro.d", 998.0, W, ZEN_BOUNDS_D(C ".pro")}
#define ZEN_PRESSURE(N, W) {N, 100000.0, W, {N " >= 0.0", 0.0, nullptr, 0.0}}
#define ZEN_FLOW(N, W) {N, 1.0, W, {}}
#define ZEN_D2 "EchangeurAPlaques1D2"
#define ZEN_D1 "EchangeurAPlaques1D1"
inline constexpr NetworkUnknown kNetworkUnknowns[Simulation3UnknownCount] = {
    ZEN_CELL(ZEN_D2, "4", 826),
    ZEN_CELL(ZEN_D2, "3", 816),
    ZEN_CELL(ZEN_D2, "2", 806),
    ZEN_CELL(ZEN_D2, "1", 796),
    ZEN_DENSITY("PerteDP2", 2355),
    ZEN_DENSITY("PerteDP6", 1316),
    ZEN_DENSITY("PerteDP4", 390),
    ZEN_FLOW("VolumeD2.Ce.Q", 162),
    ZEN_CELL(ZEN_D1, "1", 509),
    ZEN_CELL(ZEN_D1, "2", 519),
    ZEN_CELL(ZEN_D1, "3", 529),
    ZEN_CELL(ZEN_D1, "4", 539),
    ZEN_CELL(ZEN_D1, "5", 549),
    ZEN_PRESSURE(ZEN_D1 ".Pcc[1]", 438),
    ZEN_DENSITY("PerteDP8", 1490),
    ZEN_DENSITY("PerteDP5", 1283),
    ZEN_PRESSURE("VolumeA1.P", 10),
    ZEN_FLOW("PompeCentrifugeDyn3.Qv", 1218),
    ZEN_DENSITY("PompeCentrifugeDyn3", 1239),
    ZEN_FLOW("PompeCentrifugeDyn1.Qv", 1108),
    ZEN_DENSITY("PompeCentrifugeDyn1", 1129),
    ZEN_FLOW("PompeCentrifugeDyn2.Qv", 1163),
    ZEN_DENSITY("PerteDP1", 64),
    ZEN_PRESSURE("PerteDP1.C2.P", 60),
    ZEN_DENSITY("PompeCentrifugeDyn2", 1184),
    ZEN_FLOW("VolumeD2.Cs2.Q", 170),
    ZEN_FLOW("VolumeD2.Cs1.Q", 166),
    ZEN_PRESSURE("VolumeD2.P", 149),
    ZEN_FLOW("VolumeD3.Cs1.Q", 308),
    ZEN_PRESSURE(ZEN_D2 ".Pcc[1]", 725),
    ZEN_CELL(ZEN_D2, "5", 836),
};
#undef ZEN_CELL
#undef ZEN_DENSITY
#undef ZEN_PRESSURE
#undef ZEN_FLOW
#undef ZEN_D2
#undef ZEN_D1

// Solved by the solver's own difference quotients (mode 2) until the network has its
// Jacobian function.
constexpr NonlinearSystemTable<Simulation3UnknownCount> MakeSimulation3System() {
  NonlinearSystemTable<Simulation3UnknownCount> t{};
  t.system = SystemSimulation3;
  t.mode = JacobianDifferences;
  t.kind = SolveKind::FixPoint;
  t.tag = "Tag: simulation.nonlinear[3]";
  for (int i = 0; i < Simulation3UnknownCount; ++i) {
    const NetworkUnknown& u = kNetworkUnknowns[i];
    t.names[i] = u.name;
    t.nominals[i] = u.nominal;
    t.unknowns[i] = {WRef(u.slot), 0.0, Simulation3HistoryFirst + i, u.bounds};
  }
  return t;
}
inline constexpr NonlinearSystemTable<Simulation3UnknownCount> kSimulation3System =
    MakeSimulation3System();
static_assert(IsValidSystem(kSimulation3System) &&
                  Simulation3HistoryFirst + Simulation3UnknownCount - 1 == 56,
              "simulation.nonlinear[3]");

// One evaluation of the network from the unknowns' slots, in the order of its equations: the
// unknowns' attributes, the flow balances, the c side of EchangeurAPlaques1D2, the pressure
// losses, valves and pumps around it, the c side of EchangeurAPlaques1D1, the tank lines and
// switches, the last cell of EchangeurAPlaques1D2; then the 41 residuals. Writes only W, the
// residual vector and the evaluation's values and records that the network's Jacobian reads.
void Simulation3Residual(NonlinearSolve& s, const double* DP);

// The network's solve in one pass of the mixed system: the opening (a new initialisation
// clears the store; the integrator's Jacobian sweep saves and restores the unknowns), the
// start values of the 41 unknowns from the step history with their attributes, then the solve;
// a failed solve goes to nonlinearFailure. False when the block goes to its exit.
bool SolveSimulation3(ModelInstanceData* data, double* X, double* W, const double* DP, int* IUSER,
                      int* QiErr);
