// The fourth derivative block through the real unit: the instance initialises, its state
// derivatives are finite, and those of pump 1 and VolumeA1 follow their equations.
#include <gtest/gtest.h>

#include <cmath>

#include "model/derivatives4.h"
#include "unit_session.h"

namespace {

using Derivatives4Unit = modeltest::UnitSession;

// Guards the block on the importer's path: initialisation and the continuous-time calls give
// fmi2OK with finite derivatives.
TEST_F(Derivatives4Unit, InitialisesWithFiniteDerivatives) {
  ToContinuousTime();
  double F[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, F, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(F[i])) << "F[" << i << "]";
}

// Guards the derivatives of pump 1 and VolumeA1 against their equations, recomputed from the
// values an importer reads.
TEST_F(Derivatives4Unit, PumpAndVolumeDerivativesFollowTheirEquations) {
  if (!Derivatives4InUnit) GTEST_SKIP() << "the unit does not run the block's equations yet";
  ToContinuousTime();
  double F[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, F, 47), fmi2OK) << log.LogText();
  EXPECT_DOUBLE_EQ(F[0], W(12) / (DP(1) * W(26)));
  EXPECT_DOUBLE_EQ(F[32], (W(1050) - W(1111)) / DP(167));
  EXPECT_DOUBLE_EQ(F[33], (W(1113) - W(996) * W(1116)) / (DP(168) * W(1129)));
}

}  // namespace
