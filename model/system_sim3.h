// The mixed system around simulation.nonlinear[3] in the third derivative block: thirteen flow
// directions of the water loop, frozen in discreteexpr_13. to discreteexpr_25. while the
// network is solved, each the state of one relation "flow > 0" (">= 0", "<= 0") of its
// connector. The second derivative block sets their start values from these relations
// (DiscreteStartValues::SetElsewhere); the third re-checks them after each solve.
#pragma once

#include "model/mixed_system.h"

constexpr int Simulation3DiscreteCount = 13;

// The discrete expressions in the order of the re-check, with the W slot of each flow.
inline constexpr DiscreteExpressionEntry kSimulation3Discretes[Simulation3DiscreteCount] = {
    {13, "discreteexpr_13.",
     {32, RelationOperator::Greater, "PerteDP1.Q > 0", "(PerteDP1.Q)-(0)"}, 51},
    {14, "discreteexpr_14.",
     {30, RelationOperator::Greater, "VolumeA1.Cs1.Q > 0", "(VolumeA1.Cs1.Q)-(0)"}, 21},
    {15, "discreteexpr_15.",
     {37, RelationOperator::Greater, "VolumeD2.Cs1.Q > 0", "(VolumeD2.Cs1.Q)-(0)"}, 166},
    {16, "discreteexpr_16.",
     {38, RelationOperator::Greater, "VolumeD2.Cs3.Q > 0", "(VolumeD2.Cs3.Q)-(0)"}, 174},
    {17, "discreteexpr_17.",
     {22, RelationOperator::Greater, "VolumeD2.Cs2.Q > 0", "(VolumeD2.Cs2.Q)-(0)"}, 170},
    {18, "discreteexpr_18.",
     {34, RelationOperator::Greater, "VolumeD3.Cs1.Q > 0", "(VolumeD3.Cs1.Q)-(0)"}, 308},
    {19, "discreteexpr_19.",
     {20, RelationOperator::Greater, "VolumeD2.Ce.Q > 0", "(VolumeD2.Ce.Q)-(0)"}, 162},
    {20, "discreteexpr_20.",
     {33, RelationOperator::Greater, "VolumeA1.Ce1.Q > 0", "(VolumeA1.Ce1.Q)-(0)"}, 13},
    {21, "discreteexpr_21.",
     {19, RelationOperator::Greater, "PerteDP6.Q > 0", "(PerteDP6.Q)-(0)"}, 1304},
    {22, "discreteexpr_22.",
     {21, RelationOperator::Greater, "VolumeA1.Ce2.Q > 0", "(VolumeA1.Ce2.Q)-(0)"}, 17},
    {23, "discreteexpr_23.",
     {36, RelationOperator::GreaterEqual, "PerteDP6.Q >= 0", "(PerteDP6.Q)-(0)"}, 1304},
    {24, "discreteexpr_24.",
     {35, RelationOperator::LessEqual, "VolumeA1.Ce2.Q <= 0", "(VolumeA1.Ce2.Q)-(0)"}, 17},
    {25, "discreteexpr_25.",
     {18, RelationOperator::Greater, "VolumeC2.Cs.Q > 0", "(VolumeC2.Cs.Q)-(0)"}, 201},
};

// The same relations in the order of the crossing search and of its memory.
inline constexpr int kSimulation3Crossings[Simulation3DiscreteCount] = {18, 19, 20, 21, 22, 30, 32,
                                                                       33, 34, 35, 36, 37, 38};

// The blend list of the step shortening comes with the last equations of the network; until
// then nothing is moved.
inline constexpr MixedSystemShape kSimulation3Mixed = {SystemSimulation3,
                                                      DiscreteStartValues::SetElsewhere,
                                                      Simulation3DiscreteCount,
                                                      kSimulation3Discretes,
                                                      kSimulation3Crossings,
                                                      0,
                                                      nullptr,
                                                      {}};
constexpr bool IsSimulation3Numbering() {
  for (int i = 0; i < Simulation3DiscreteCount; ++i)
    if (kSimulation3Discretes[i].number != DiscreteExpressionFixedFirst + i) return false;
  return DiscreteExpressionFixedFirst + Simulation3DiscreteCount - 1 == DiscreteExpressionFixedLast;
}
static_assert(IsValidMixedShape(kSimulation3Mixed) && IsSimulation3Numbering(),
              "the mixed system of simulation.nonlinear[3]");
