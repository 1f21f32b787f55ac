// The mixed system around simulation.nonlinear[3] in the third derivative block: thirteen flow
// directions of the water loop, frozen in discreteexpr_13. to discreteexpr_25. while the
// network is solved, each the state of one relation "flow > 0" (">= 0", "<= 0") of its
// connector. The second derivative block sets their start values from these relations
// (DiscreteStartValues::SetElsewhere); the third re-checks them after each solve.
#pragma once

#include <array>

#include "model/discrete_expressions.h"
#include "model/mixed_system.h"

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
