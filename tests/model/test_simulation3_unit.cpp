// simulation.nonlinear[3] through the real unit: the network's unknowns take their start values
// on every derivative evaluation, and the unit initialises with finite derivatives.
#include <gtest/gtest.h>

#include <cmath>

#include "model/system_sim3.h"
#include "unit_session.h"

using importer::Auxiliary;

namespace {

using Simulation3Unit = modeltest::UnitSession;

// Guards the network's opening on the importer's path: initialisation and the continuous-time
// calls give fmi2OK, every derivative is finite, and each of the 41 unknowns holds a finite
// start value inside its load checks.
TEST_F(Simulation3Unit, StartValuesWithinTheirChecks) {
  ToContinuousTime();
  double dx[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";
  for (const NetworkUnknown& u : kNetworkUnknowns) {
    const fmi2ValueReference vr = Auxiliary(u.slot);
    double v = 0;
    ASSERT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
    EXPECT_TRUE(std::isfinite(v)) << u.name;
    EXPECT_TRUE(u.bounds.minText == nullptr || v >= u.bounds.min) << u.name << " = " << v;
    EXPECT_TRUE(u.bounds.maxText == nullptr || v <= u.bounds.max) << u.name << " = " << v;
  }
}

}  // namespace
