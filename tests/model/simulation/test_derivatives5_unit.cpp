// The fifth derivative block through the real unit: the instance initialises, its state
// derivatives are finite, and the block's four derivatives are their equations of the values
// an importer reads.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/model/unit_session.h"

using importer::Auxiliary;
using importer::Derivative;
using importer::Parameter;
using importer::State;

namespace {

using Derivatives5Unit = modeltest::UnitSession;

// Guards the block on the importer's path: initialisation and the continuous-time calls give
// fmi2OK with finite derivatives; der(Moteur3.w), der(PompeCentrifugeDyn3.w),
// der(PompeCentrifugeDyn3.h) and der(VolumeC2.h) are their scalar equations solved with the
// values read back, and the cold side of EchangeurAPlaques1D1 rises from the sink's pressure
// by 0.2 of each cell's drop (flow from the sink's face).
TEST_F(Derivatives5Unit, InitialisesWithFiniteDerivatives) {
  ToContinuousTime();
  double dx[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";

  auto get = [&](fmi2ValueReference vr) {
    double v = 0;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
    return v;
  };
  auto W = [&](unsigned k) { return get(Auxiliary(k)); };
  auto DP = [&](unsigned k) { return get(Parameter(k)); };
  EXPECT_EQ(get(Derivative(30)),
            -((DP(157) * get(State(30)) - W(1068)) + W(1069)) / DP(161));
  EXPECT_EQ(W(1069), DP(998) * get(State(44)) + DP(999) * get(Derivative(44)));
  EXPECT_EQ(get(Derivative(36)), (W(1069) - W(1221)) / DP(557));
  EXPECT_EQ(get(Derivative(37)), (W(1223) - W(1002) * W(1226)) / (DP(558) * W(1239)));
  EXPECT_EQ(get(Derivative(4)), W(184) / (DP(42) * W(186)));
  ASSERT_GT(W(451), 0.0);
  EXPECT_EQ(W(447), DP(108) + 0.2 * W(417));
}

}  // namespace
