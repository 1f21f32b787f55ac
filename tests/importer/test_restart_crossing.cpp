// Restarts after an event: the integrator (and a model-exchange importer) starts from the event
// indicators of the restart point, so an indicator whose sign there contradicts its relation's
// value would hide the relation's next crossing. Such a contradiction starts another event pass
// first. The stand-in shows it at driver level (its indicator at the restart point depends on
// what was evaluated there before); the plant's tripped pumps show it over whole runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

#include "importer/harness.h"
#include "importer/standin_session.h"
#include "importer/watchdog.h"
#include "model/data/model_guid.h"

namespace {

// The stand-in: x' = -x from x = 1, relation x > 0.5 (it becomes false at ln 2 = 0.693). A time
// event at 0.69 s, where x - 0.5 = +0.0016; from then on the calls without an event read the
// crossing 0.01 lower, and so do the event passes after the first of those calls.
constexpr double EventTime = 0.69, Shift = 0.01;
constexpr fmi2ValueReference RestartShift = standin::Ref(0, 1, 13);

class RestartCrossing : public standin::Session {
 protected:
  void Script(fmi2Component instance) {
    for (auto [vr, v] : {std::pair{standin::TimeEvent, EventTime}, std::pair{RestartShift, Shift}})
      ASSERT_EQ(fmi.fmi2SetReal(instance, &vr, 1, &v), fmi2OK);
  }
  double CrossingsOf(fmi2Component instance) {
    double v = -1;
    const fmi2ValueReference vr = standin::Crossings;
    EXPECT_EQ(fmi.fmi2GetReal(instance, &vr, 1, &v), fmi2OK) << log.LogText();
    return v;
  }
};

// CVODE restarts at the time event with the crossing already below zero while the relation is
// still true: the event pass at the restart point makes it false there, once.
TEST_F(RestartCrossing, CoSimulationSettlesTheRelationBeforeTheIntegratorRestarts) {
  fmi2Component cs = fmi.fmi2Instantiate("cs", fmi2CoSimulation, importer::StandinGUID, "",
                                         log.Callbacks(), fmi2False, fmi2False);
  ASSERT_NE(cs, nullptr);
  ASSERT_NO_FATAL_FAILURE(Script(cs));
  ASSERT_EQ(fmi.fmi2SetupExperiment(cs, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(cs), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(cs), fmi2OK) << log.LogText();
  for (int k = 0; k < 20; ++k) {
    ASSERT_EQ(fmi.fmi2DoStep(cs, 0.1 * k, 0.1, fmi2True), fmi2OK) << log.LogText();
    if (0.1 * (k + 1) < EventTime) {
      EXPECT_EQ(CrossingsOf(cs), 0) << "t = " << 0.1 * (k + 1);
    }
  }
  EXPECT_EQ(CrossingsOf(cs), 1) << "the relation became false once, at the restart point";
  // The ended CVODE call is no failure the importer hears of.
  for (const importer::LogRecord& r : log.Log()) EXPECT_EQ(r.status, fmi2OK) << r.message;
  fmi.fmi2FreeInstance(cs);
}

// Model exchange: the converged iteration at the time event asks for another pass rather than
// hand over indicators that contradict the relation, and that pass makes it false.
TEST_F(RestartCrossing, NewDiscreteStatesAsksForAnotherPassOnAContradiction) {
  ASSERT_NO_FATAL_FAILURE(Script(c));
  ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
  const double x = std::exp(-EventTime);
  ASSERT_EQ(fmi.fmi2SetTime(c, EventTime), fmi2OK);
  ASSERT_EQ(fmi.fmi2SetContinuousStates(c, &x, 1), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK);
  fmi2EventInfo info{};
  info.newDiscreteStatesNeeded = fmi2True;
  int calls = 0;
  for (; calls < 30 && info.newDiscreteStatesNeeded; ++calls)
    ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
  EXPECT_FALSE(info.newDiscreteStatesNeeded);
  EXPECT_EQ(CrossingsOf(c), 1);
  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK);
  // The indicator continuous time starts from agrees with the relation (false: below zero).
  double z[2] = {0, 0};
  ASSERT_EQ(fmi.fmi2SetContinuousStates(c, &x, 1), fmi2OK);
  ASSERT_EQ(fmi.fmi2GetEventIndicators(c, z, 2), fmi2OK);
  EXPECT_LT(z[0], 0);
}

// Instantiates the plant for co-simulation (tolerance 1e-6), sets the given parameters and
// initialises it.
void StartPlant(const importer::Functions& fmi, importer::Importer& log,
                std::initializer_list<std::pair<int, double>> parameters, fmi2Component& c) {
  c = fmi.fmi2Instantiate("plant", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "", log.Callbacks(),
                          fmi2False, fmi2False);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2False, 0), fmi2OK);
  for (auto [k, v] : parameters) {
    const fmi2ValueReference vr = importer::Parameter(k);
    ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &v), fmi2OK);
  }
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
}

// The plant with pumps 1 and 2 tripped at 50 s (the low-level vote's required count DP[924] := 0
// between two steps): at 66.78 s the tank line's flow crosses zero and the tank lines have no
// consistent flow direction any more, a limit of the equations. Whatever the step, the run ends
// there, in the step that holds that time, with the integration failing.
TEST(PlantRestartCrossing, TrippedPumpsEndAtTheSameCrossingForEveryStep) {
  constexpr double kTrip = 50.0, kEnd = 66.7807;
  for (double h : {1.0, 0.5, 0.1, 0.01}) {
    importer::Allocator::Get().Reset();
    importer::Unit unit{importer::UnitPath()};
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    const importer::Functions& fmi = unit.fmi();
    importer::Importer log;
    const importer::Watchdog watchdog("tripped pumps at h = " + std::to_string(h),
                                      std::chrono::minutes(5));
    fmi2Component c = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPlant(fmi, log, {}, c));
    double from = 0;
    fmi2Status last = fmi2OK;
    for (long k = 0; k * h < kEnd + 2; ++k) {
      from = k * h;
      if (std::fabs(from - kTrip) < 1e-9) {
        const fmi2ValueReference required = importer::Parameter(924);
        const double none = 0;
        ASSERT_EQ(fmi.fmi2SetReal(c, &required, 1, &none), fmi2OK);
      }
      last = fmi.fmi2DoStep(c, from, h, fmi2True);
      if (last != fmi2OK) break;
    }
    EXPECT_EQ(last, fmi2Error) << "h = " << h;
    EXPECT_LE(from, kEnd) << "h = " << h;
    EXPECT_GT(from + h, kEnd) << "h = " << h << ": the run went on past the crossing";
    EXPECT_TRUE(log.Logged("fmi2DoStep: integration_step failed", fmi2Error)) << "h = " << h;
    fmi.fmi2FreeInstance(c);
    EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u);
  }
}

// A check valve without an opening pressure difference: its opening relation coincides with its
// flow relation, so the restart after the valve's event finds the opening indicator across
// already. Settled by an event pass before the restart, the valve takes its mode and the run
// goes on (taken as the reference, the contradicted sign made an event every 1e-15 s).
TEST(PlantRestartCrossing, CheckValvesWithoutAnOpeningPressureRunOn) {
  for (int parameter : {151, 140}) {  // ClapetDP0_2.dPOuvert, ClapetDP0_1.dPOuvert
    importer::Allocator::Get().Reset();
    importer::Unit unit{importer::UnitPath()};
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    const importer::Functions& fmi = unit.fmi();
    importer::Importer log;
    const importer::Watchdog watchdog("DP[" + std::to_string(parameter) + "] = 0",
                                      std::chrono::minutes(5));
    fmi2Component c = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPlant(fmi, log, {{parameter, 0.0}}, c));
    for (int k = 0; k < 300; ++k)
      ASSERT_EQ(fmi.fmi2DoStep(c, k, 1.0, fmi2True), fmi2OK)
          << "DP[" << parameter << "] = 0, step from " << k << " s\n" << log.LogText();
    fmi.fmi2FreeInstance(c);
    EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u);
  }
}

}  // namespace
