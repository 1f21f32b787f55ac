// The second derivative block through the real unit: an importer initialises the model and
// reads finite derivatives and the block's values, the tank pressure consistent with the
// density it was solved with.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/model/unit_session.h"

using importer::Parameter;
using importer::State;
using importer::ValueRef;

namespace {

constexpr int StateCount = 47;

using Derivatives2Unit = modeltest::UnitSession;

// Guards the block's values through the unit after the initialisation, in model exchange.
TEST_F(Derivatives2Unit, InitialisedModelGivesFiniteValues) {
  ToContinuousTime();

  double derivatives[StateCount];
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, derivatives, StateCount), fmi2OK) << log.LogText();
  for (int i = 0; i < StateCount; ++i) EXPECT_TRUE(std::isfinite(derivatives[i])) << "F" << i;

  // Bache1.P, Bache1.pro.d, the valve openings and the relative speed of pump 1.
  const unsigned named[] = {2283, 2299, 230, 289, 1095};
  double w[5];
  fmi2ValueReference refs[5];
  for (int i = 0; i < 5; ++i) refs[i] = ValueRef(2, 6, named[i]);
  ASSERT_EQ(fmi.fmi2GetReal(c, refs, 5, w), fmi2OK) << log.LogText();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(w[i])) << "W" << named[i];

  const fmi2ValueReference inputs[3] = {Parameter(1003), Parameter(1018), State(45)};
  double p0g_z[3];
  ASSERT_EQ(fmi.fmi2GetReal(c, inputs, 3, p0g_z), fmi2OK) << log.LogText();
  EXPECT_EQ(w[0], p0g_z[0] + ((0.5 * w[1]) * p0g_z[1]) * p0g_z[2]);
  EXPECT_GT(p0g_z[2], 0.0);  // a tank with water in it
}

}  // namespace
