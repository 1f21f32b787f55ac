// model/simulation/: the outputs block, derivative blocks 2 to 6 with their temporaries, the
// crossings block, simulation.nonlinear[1] to [6] with the tank outlet, and the discrete
// update. It may include model/kit/, model/data/ and model/plant/ (not model/initial/).
//
// The mixed system around simulation.nonlinear[3] in the third derivative block: thirteen flow
// directions of the water loop, frozen in discreteexpr_13. to discreteexpr_25. while the
// network is solved, each the state of one relation "flow > 0" (">= 0", "<= 0") of its
// connector. The second derivative block sets their start values from these relations
// (DiscreteStartValues::SetElsewhere); the third re-checks them after each solve.
#pragma once

#include <array>

#include "model/data/discrete_expressions.h"
#include "model/kit/mixed_system.h"
#include "model/kit/nonlinear_system.h"
#include "model/kit/property_record.h"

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

// The iteration variables that a shortened step moves back along the line from the previous
// point, in the order of their old-value store: the selections at the top of a pass, both
// linear systems and what follows them, the network's unknowns and every variable of its
// residual body.
constexpr int Simulation3BlendCount = 409;
inline constexpr int kSimulation3Blend[] = {
    770, 790, 759, 703, 758, 789, 769, 748, 702, 757, 788, 768, 747, 701, 756, 787, 767, 746, 700,
    755, 786, 766, 745, 699, 1257, 725, 726, 727, 728, 729, 261, 936, 175, 730, 731, 732, 733, 195,
    2331, 202, 2349, 2344, 2345, 1309, 1308, 1302, 1303, 309, 340, 163, 384, 162, 379, 380, 468,
    499, 479, 458, 412, 469, 500, 480, 459, 413, 470, 501, 481, 460, 414, 471, 502, 482, 461, 415,
    472, 503, 483, 462, 416, 232, 649, 167, 443, 444, 445, 446, 198, 219, 218, 231, 442, 441, 440,
    439, 438, 56, 55, 1218, 1206, 1207, 1220, 22, 85, 84, 21, 18, 1483, 1478, 1479, 14, 1277, 1272,
    1273, 10, 1484, 2289, 2293, 17, 13, 1108, 1096, 1097, 1110, 1117, 1109, 1060, 1057, 979, 1163,
    1151, 1152, 1165, 1172, 1164, 1041, 1038, 992, 996, 1002, 1076, 1079, 1219, 1227, 60, 50, 49,
    51, 201, 171, 278, 277, 170, 166, 1250, 149, 98, 339, 308, 1304, 2291, 2287, 1312, 57, 182,
    249, 248, 260, 174, 749, 845, 844, 843, 842, 841, 840, 839, 838, 836, 837, 835, 834, 833, 832,
    831, 830, 829, 828, 826, 827, 825, 824, 823, 822, 821, 820, 819, 818, 816, 817, 815, 814, 813,
    812, 811, 810, 809, 808, 806, 807, 805, 804, 803, 802, 801, 800, 799, 798, 796, 797, 2363,
    2362, 2361, 2360, 2359, 2358, 2357, 2356, 2354, 2355, 1324, 1323, 1322, 1321, 1320, 1319, 1318,
    1317, 1315, 1316, 350, 349, 348, 347, 346, 345, 344, 343, 341, 342, 398, 397, 396, 395, 394,
    393, 392, 391, 389, 390, 518, 517, 516, 515, 514, 513, 512, 511, 509, 510, 528, 527, 526, 525,
    524, 523, 522, 521, 519, 520, 538, 537, 536, 535, 534, 533, 532, 531, 529, 530, 548, 547, 546,
    545, 544, 543, 542, 541, 539, 540, 558, 557, 556, 555, 554, 553, 552, 551, 549, 550, 229, 228,
    227, 226, 225, 224, 223, 222, 220, 221, 72, 71, 70, 69, 68, 67, 66, 65, 63, 64, 1247, 1246,
    1245, 1244, 1243, 1242, 1241, 1240, 95, 94, 93, 92, 91, 90, 89, 88, 86, 87, 1498, 1497, 1496,
    1495, 1494, 1493, 1492, 1491, 1489, 1490, 1291, 1290, 1289, 1288, 1287, 1286, 1285, 1284, 1282,
    1283, 1137, 1136, 1135, 1134, 1133, 1132, 1131, 1130, 1128, 1129, 1192, 1191, 1190, 1189, 1188,
    1187, 1186, 1185, 1183, 1184, 1239, 1238, 288, 287, 286, 285, 284, 283, 282, 281, 279, 280,
    259, 258, 257, 256, 255, 254, 253, 252, 250, 251};
static_assert(std::size(kSimulation3Blend) == Simulation3BlendCount, "the blend list");

inline constexpr MixedSystemShape kSimulation3Mixed = {SystemSimulation3,
                                                      DiscreteStartValues::SetElsewhere,
                                                      Simulation3DiscreteCount,
                                                      kSimulation3Discretes.data(),
                                                      kSimulation3Crossings,
                                                      Simulation3BlendCount,
                                                      kSimulation3Blend,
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

// The Jacobian mode of the network's solve: the solver asks for the network's chain
// (model/jacobians/simulation_chain.h) whenever it needs a Jacobian.
constexpr int Simulation3JacobianMode = JacobianAnalytic;
constexpr NonlinearSystemTable<Simulation3UnknownCount> MakeSimulation3System() {
  NonlinearSystemTable<Simulation3UnknownCount> t{};
  t.system = SystemSimulation3;
  t.mode = Simulation3JacobianMode;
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

// The network's analytic Jacobian: its chain (model/jacobians/simulation_chain.h) at the
// network solve's iterate, on the solve's record and arrays, into the solve's matrix (zeroed by
// the solve). The block arguments no link reads are not handed on.
int NetworkJacobian(NonlinearSolve& s, const double* DP);

// The network's solve in one pass of the mixed system: the opening (a new initialisation
// clears the store; the integrator's Jacobian sweep saves and restores the unknowns), the
// start values of the 41 unknowns from the step history with their attributes, then the solve;
// a failed solve goes to nonlinearFailure. False when the block goes to its exit.
bool SolveSimulation3(ModelInstanceData* data, double* X, double* W, const double* DP, int* IUSER,
                      int* QiErr);
