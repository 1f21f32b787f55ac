// The real unit as a co-simulation component: the first communication step from the initial
// point, integrated by the unit itself; pumps tripped while it runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "importer/harness.h"
#include "importer/watchdog.h"
#include "model/data/model_guid.h"

namespace {

// One co-simulation instance of the real unit, initialised at time 0 (each call fmi2OK).
class PlantCoSimulation : public ::testing::Test {
 protected:
  void SetUp() override {
    importer::Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    c = fmi.fmi2Instantiate("plant", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "", log.Callbacks(),
                            fmi2False, fmi2False);
    ASSERT_NE(c, nullptr) << log.LogText();
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
    for (unsigned k = 0; k < 47; ++k) refs[k] = importer::State(k);
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
  }
  // The 47 states into x.
  void States(double* x) {
    ASSERT_EQ(fmi.fmi2GetReal(c, refs, 47, x), fmi2OK) << log.LogText();
  }

  importer::Unit unit{importer::UnitPath()};
  const importer::Functions& fmi = unit.fmi();
  importer::Importer log;
  fmi2Component c = nullptr;
  fmi2ValueReference refs[47];
};

// Guards the unit's own integration over the derivative blocks: one step of 1 s from the
// initial point returns fmi2OK and leaves finite states at the new time.
TEST_F(PlantCoSimulation, OneSecondStepFromTheInitialPoint) {
  EXPECT_EQ(fmi.fmi2DoStep(c, 0.0, 1.0, fmi2True), fmi2OK) << log.LogText();
  double x[47];
  States(x);
  for (int k = 0; k < 47; ++k) EXPECT_TRUE(std::isfinite(x[k])) << "X[" << k << "]";
  double t = NAN;
  EXPECT_EQ(fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &t), fmi2OK);
  EXPECT_EQ(t, 1.0);
}

// Guards a trip while the plant runs: at 50 s the two-out-of-three vote of the low-level
// switches is told that none of the three is needed (its required count DP[924] := 0 between
// two steps), so it trips pumps 1 and 2 at once, taken as an event; pump 3 stands still from
// the start. The pumps coast down and the hot-side flows fall. Every step returns: fmi2OK with
// finite states, or the run ends with fmi2Error or fmi2Discard and the reason in the log; no
// cell of the exchangers ever ends a call with the division of its coefficient K.
TEST_F(PlantCoSimulation, PumpsTrippedWhileRunning) {
  constexpr unsigned kMotor1Speed = 28, kMotor2Speed = 1;
  constexpr double kTrip = 50.0, kStop = 300.0;
  double x[47];
  double runningSpeed = NAN;
  double reached = 0.0;
  fmi2Status last = fmi2OK;
  {
    const importer::Watchdog watchdog("PumpsTrippedWhileRunning", std::chrono::seconds(120));
    for (int n = 0; n < static_cast<int>(kStop); ++n) {
      const double t = n;
      if (t == kTrip) {
        runningSpeed = x[kMotor1Speed];
        const fmi2ValueReference required = importer::Parameter(924);
        const double none = 0.0;
        ASSERT_EQ(fmi.fmi2SetReal(c, &required, 1, &none), fmi2OK) << log.LogText();
      }
      last = fmi.fmi2DoStep(c, t, 1.0, fmi2True);
      if (last != fmi2OK) break;
      reached = t + 1.0;
      ASSERT_NO_FATAL_FAILURE(States(x));
      for (int k = 0; k < 47; ++k)
        ASSERT_TRUE(std::isfinite(x[k])) << "X[" << k << "] at " << reached;
      if (reached == kTrip + 15.0) {
        // Both motors coast down together.
        EXPECT_LT(x[kMotor1Speed], 0.2 * runningSpeed);
        EXPECT_NEAR(x[kMotor2Speed], x[kMotor1Speed], 1e-6 * x[kMotor1Speed]);
      }
    }
  }
  EXPECT_GT(runningSpeed, 100.0);
  EXPECT_GE(reached, kTrip + 15.0);
  if (last != fmi2OK) {
    EXPECT_TRUE(last == fmi2Error || last == fmi2Discard) << last;
    bool reason = false;
    for (const importer::LogRecord& r : log.Log()) reason |= r.status >= fmi2Discard;
    EXPECT_TRUE(reason) << "the failing step names its reason";
    std::printf("the tripped plant ran to %g s; the step from there ended with status %d:\n%s\n",
                reached, last, log.Log().back().message.c_str());
  }
  for (const importer::LogRecord& r : log.Log())
    EXPECT_EQ(r.message.find("division by zero: (EchangeurAPlaques1D"), std::string::npos)
        << r.message;
}

}  // namespace
