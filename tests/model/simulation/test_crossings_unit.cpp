// The whole model body through the real unit, its last block included: the instance
// initialises, iterates its events and gives finite derivatives, every relation's two event
// indicators agree after every call of a short model-exchange run, and the crossings block's
// values follow their equations of the values an importer reads.
#include <gtest/gtest.h>

#include <cmath>

#include "model/simulation/crossings.h"
#include "tests/model/unit_session.h"

using importer::Auxiliary;
using importer::Parameter;

namespace {

using CrossingsUnit = modeltest::UnitSession;

// Guards the model-exchange path: after each call of a few explicit steps, and after an event
// iteration, Z[2n-2] == Z[2n-1] for the 54 relations and the derivatives stay finite.
TEST_F(CrossingsUnit, EventIndicatorPairsAgree) {
  ToContinuousTime();
  auto indicatorsAgree = [&](const char* after) {
    double z[108] = {};
    ASSERT_EQ(fmi.fmi2GetEventIndicators(c, z, 108), fmi2OK) << after << log.LogText();
    for (int n = 1; n <= 54; ++n) {
      EXPECT_TRUE(z[2 * n - 2] == z[2 * n - 1] || (std::isnan(z[2 * n - 2]) && std::isnan(z[2 * n - 1])))
          << after << ": relation " << n;
    }
  };
  indicatorsAgree("initialisation");
  double x[47] = {}, dx[47] = {};
  ASSERT_EQ(fmi.fmi2GetContinuousStates(c, x, 47), fmi2OK) << log.LogText();
  const double dt = 1e-4;
  double t = 0.0;
  for (int step = 0; step < 5; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
    for (int i = 0; i < 47; ++i) ASSERT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";
    indicatorsAgree("derivatives");
    t += dt;
    for (int i = 0; i < 47; ++i) x[i] += dt * dx[i];
    ASSERT_EQ(fmi.fmi2SetTime(c, t), fmi2OK) << log.LogText();
    indicatorsAgree("time");
    ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x, 47), fmi2OK) << log.LogText();
    indicatorsAgree("states");
    fmi2Boolean enterEventMode = fmi2False, terminate = fmi2False;
    ASSERT_EQ(fmi.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate), fmi2OK)
        << log.LogText();
    indicatorsAgree("step");
  }
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK) << log.LogText();
  ASSERT_NO_FATAL_FAILURE(EventIteration());
  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
  indicatorsAgree("event iteration");
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";
}

// Guards the block's values on the importer's path: the heat source's temperature, a boundary
// record, pump 1's characteristic outputs and the switch pulse's copies.
TEST_F(CrossingsUnit, AllVariablesFollowTheirEquations) {
  ToContinuousTime();
  auto A = [&](unsigned k) { return Get(Auxiliary(k)); };
  const double kA = DP(67) * DP(66);
  EXPECT_EQ(A(296), (kA * A(318) - A(297)) / kA);
  EXPECT_GT(A(630), 900.0);  // SourceP1's water: its density
  EXPECT_EQ(A(1106), 57.29577951308232 * A(1105));
  EXPECT_EQ(A(1122), 45.0 + 14.00563499208679 * A(1105));
  EXPECT_EQ(A(1123), A(1122));
  EXPECT_EQ(A(1730), A(1728));
  EXPECT_EQ(A(1765), A(1764));
  EXPECT_EQ(Get(Parameter(833)), 0.562);
  // Every pressure loss's viscosity at its mean pressure, which the network solve and the
  // fourth block have set by now: liquid water at about 290 K.
  for (const LossViscosity& l : kLossViscosities) {
    SCOPED_TRACE(l.callText);
    EXPECT_GT(A(l.P), 9e4);
    EXPECT_GT(A(l.mu), 5e-4);
    EXPECT_LT(A(l.mu), 2e-3);
    EXPECT_TRUE(std::isfinite(A(l.out)));
  }
}

}  // namespace
