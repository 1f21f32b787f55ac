// The real unit's event iteration when a parameter change reverses a flow: the leak valve
// VanneFuite, whose law is odd in its flow, opened and its sink pressure put above and then
// below the pressure of VolumeD3.
#include <cmath>
#include <cstdio>

#include "importer/plant_session.h"

namespace {

using importer::Parameter;

class PlantEvents : public plant::Session {
 protected:
  void Set(unsigned k, double v) {
    const fmi2ValueReference vr = Parameter(k);
    ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
  }
  // fmi2NewDiscreteStates until no new discrete states are needed, within the driver's 25
  // passes; passes counts them.
  void Iterate() {
    fmi2EventInfo next{};
    next.newDiscreteStatesNeeded = fmi2True;
    fmi2Status status = fmi2OK;
    for (passes = 0; passes < 25 && status == fmi2OK && next.newDiscreteStatesNeeded; ++passes)
      status = fmi.fmi2NewDiscreteStates(c, &next);
    ASSERT_EQ(status, fmi2OK) << log.LogText();
    ASSERT_FALSE(next.newDiscreteStatesNeeded) << "still iterating after 25 passes";
  }
  // VanneFuite's flow against the flow its law gives for the unit's pressure difference.
  void ExpectValveLaw() {
    const double Q = W(308);
    EXPECT_NEAR(plant::ValveLawFlow(W(339), W(338), W(342), DP(75)), Q,
                1e-6 * std::fmax(std::fabs(Q), 1.0));
  }
  int passes = 0;
};

// Guards the event iteration across a flow reversal: the solve, the frozen direction of
// relation 34 and the upstream enthalpy of VolumeD3's outlet all follow the new flow sign, and
// the iteration settles without solver failures.
TEST_F(PlantEvents, LeakValveFlowReversesBothWays) {
  ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
  const double P = W(98);  // VanneUtil.C2.P, the pressure of VolumeD3
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK) << log.LogText();
  Set(82, 0.001);
  ASSERT_NO_FATAL_FAILURE(Iterate());
  EXPECT_EQ(W(338), 0.5) << "VanneFuite's Cv after the parameters changed";

  const struct {
    const char* what;
    double sink;
    double sign;  // of VolumeD3.Cs1.Q and of relation 34's indicators
  } runs[] = {{"sink above VolumeD3", P + 1e4, -1}, {"sink below VolumeD3", P - 1e4, +1}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    log.ClearLog();
    Set(78, r.sink);
    ASSERT_NO_FATAL_FAILURE(Iterate());
    for (const char* text : {"Fix point iteration did not converge at time :",
                             "First evaluation failed for non-linear solver.",
                             "LINEAR SYSTEM OF EQUATIONS IS SINGULAR AT TIME = "})
      EXPECT_FALSE(LogMentions(text)) << log.LogText();
    const double Q = W(308);
    EXPECT_GT(r.sign * Q, 0) << "VolumeD3.Cs1.Q = " << Q;
    EXPECT_EQ(W(309), r.sign < 0 ? W(353) : X(5)) << "VolumeD3.Cs1.h upstream of the flow";
    const std::vector<double> Z = EventIndicators();
    EXPECT_GT(r.sign * Z[66], 0) << Z[66];
    EXPECT_GT(r.sign * Z[67], 0) << Z[67];
    ExpectValveLaw();
    std::printf("%s: %d passes, Q = %.9g\n", r.what, passes, Q);
  }
}

}  // namespace
