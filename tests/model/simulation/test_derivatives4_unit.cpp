// The fourth derivative block through the real unit: the instance initialises, its state
// derivatives are finite, and those of pump 1, the volumes, the tank and Moteur3 follow their
// equations.
#include <gtest/gtest.h>

#include <cmath>

#include "model/simulation/derivatives4.h"
#include "tests/model/unit_session.h"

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
  ToContinuousTime();
  double F[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, F, 47), fmi2OK) << log.LogText();
  EXPECT_DOUBLE_EQ(F[0], W(12) / (DP(1) * W(26)));
  EXPECT_DOUBLE_EQ(F[32], (W(1050) - W(1111)) / DP(167));
  EXPECT_DOUBLE_EQ(F[33], (W(1113) - W(996) * W(1116)) / (DP(168) * W(1129)));
}

// Guards the derivatives of the block's second half against their equations, recomputed from
// the values an importer reads.
TEST_F(Derivatives4Unit, SecondHalfDerivativesFollowTheirEquations) {
  ToContinuousTime();
  double F[47] = {}, X[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, F, 47), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2GetContinuousStates(c, X, 47), fmi2OK) << log.LogText();
  EXPECT_DOUBLE_EQ(F[38], W(1413) / (DP(797) * W(1415)));
  EXPECT_DOUBLE_EQ(F[41], W(2251) / (DP(990) * W(2261)));
  EXPECT_DOUBLE_EQ(F[27], W(1011) / (DP(136) * W(1013)));
  if (X[45] > 1e-06) {
    EXPECT_DOUBLE_EQ(F[46], W(2285) / ((DP(1004) * W(2299)) * X[45]));
  }
  EXPECT_DOUBLE_EQ(F[31], -((W(1067) * X[30] - W(1070)) + DP(159) * X[31]) / DP(158));
  EXPECT_DOUBLE_EQ(F[44], X[30] - X[36]);
}

}  // namespace
