// The first stretches of initialization.nonlinear[2]'s residual chain through the real unit:
// the initialisation at the default data evaluates them without a failure, and a failure
// inside them is reported by the system's guard with its text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "importer/harness.h"
#include "tests/model/unit_session.h"

using importer::Parameter;
using importer::ValueRef;

namespace {

class Chain1Unit : public modeltest::UnitSession {
 protected:
  fmi2Status Initialise() {
    EXPECT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
    return fmi.fmi2EnterInitializationMode(c);
  }
};

// Guards the default data: the initialisation returns fmi2OK with no failed evaluation, and
// the values the chain leaves are finite (the pumps' torque curves, motor 2's load).
TEST_F(Chain1Unit, InitialisesWithTheChain) {
  ASSERT_EQ(Initialise(), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
  EXPECT_FALSE(log.Logged("First evaluation failed for non-linear solver.\n")) << log.LogText();
  for (unsigned w : {1121u, 1176u, 1231u, 106u}) {
    const fmi2ValueReference vr = ValueRef(0, 6, w);
    double v = NAN;
    ASSERT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK);
    EXPECT_TRUE(std::isfinite(v)) << "W[" << w << "]";
  }
}

// Guards a failure inside the chain: a zero wall conductivity of EchangeurAPlaques1D2 is
// reported with its division text, then by the system's guard.
TEST_F(Chain1Unit, WallConductivityZeroIsReportedByTheGuard) {
  const fmi2ValueReference vr = Parameter(112);
  const double zero = 0.0;
  ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &zero), fmi2OK);
  Initialise();
  const std::string text = log.LogText();
  const size_t report =
      text.find("Model error - division by zero: (1.0) / (EchangeurAPlaques1D2.lambdam)");
  const size_t guard = text.find("First evaluation failed for non-linear solver.\n");
  ASSERT_NE(report, std::string::npos) << text;
  ASSERT_NE(guard, std::string::npos) << text;
  EXPECT_LT(report, guard);
}

}  // namespace
