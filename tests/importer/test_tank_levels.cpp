// The tank that fills, through the real loading path. When the pressure above the liquid of
// Bache1 (DP[1003]) falls below that of the sink PuitsP4 (DP[774]) behind the tank's overflow
// outlet s1, the sink feeds the tank through that outlet until the water column over the outlet
// balances the two: the tank comes to rest at zs1 + (P0 - Psurface) / (rho g), with no flow
// through the outlet, right on the relation PuitsP4.Q > 0. Each row sets one parameter before
// the initialisation and runs the co-simulation to 300 s in steps of 1 s under a watchdog;
// every call returns fmi2OK, the steps log nothing at Warning or above, and the level is where
// the plant puts it.
//
// Beside it the mechanism on the stand-in: a relation on which the solution comes to rest and
// slides (x' = -r above the threshold, +r below it) no longer makes the integrator stop at a
// crossing after every step of its restart.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "importer/harness.h"
#include "importer/plant_instance.h"
#include "importer/watchdog.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Auxiliary;
using importer::Importer;
using importer::Parameter;
using importer::State;
using importer::Unit;

namespace {

// Far beyond what a row takes, also under the sanitizers; only a call that never returns
// reaches it.
constexpr auto WatchdogLimit = std::chrono::minutes(3);

constexpr fmi2ValueReference TankLevel = State(45);           // Bache1.z
constexpr fmi2ValueReference TankDensity = Auxiliary(2299);   // Bache1.pro.d
constexpr fmi2ValueReference OutletFlow = Auxiliary(1326);    // PuitsP4.Q
constexpr fmi2ValueReference SurfacePressure = Parameter(1003);
constexpr fmi2ValueReference SinkPressure = Parameter(774);   // PuitsP4.P0
constexpr fmi2ValueReference OutletHeight = Parameter(1006);  // Bache1.zs1
constexpr fmi2ValueReference Gravity = Parameter(1018);

struct Row {
  const char* name;
  fmi2ValueReference vr;
  double value;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const Row Rows[] = {
    {"SurfacePressure99500", SurfacePressure, 99500},
    {"SurfacePressure95000", SurfacePressure, 95000},
    {"SurfacePressure90000", SurfacePressure, 90000},
    {"SurfacePressure50650", SurfacePressure, 50650},
    {"SinkPressure125000", SinkPressure, 1.25e5},
    {"SinkPressure200000", SinkPressure, 2e5},
};

class TankLevels : public importer::PlantInstance<Row> {
 protected:
  double Get(fmi2ValueReference vr) {
    double v = NAN;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
    return v;
  }
};

TEST_P(TankLevels, FillsToTheLevelWhereItsOverflowBalancesTheSink) {
  const Row& row = GetParam();
  importer::Watchdog watchdog(row.name, WatchdogLimit);
  c = fmi.fmi2Instantiate("tank", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "", log.Callbacks(),
                          fmi2False, fmi2False);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2True, 300), fmi2OK);
  ASSERT_EQ(fmi.fmi2SetReal(c, &row.vr, 1, &row.value), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
  const double start = Get(TankLevel);
  log.ClearLog();
  for (double t = 0; t < 300; t += 1)
    ASSERT_EQ(fmi.fmi2DoStep(c, t, 1.0, fmi2True), fmi2OK) << "t = " << t << "\n" << log.LogText();
  for (const auto& r : log.Log()) EXPECT_LT(r.status, fmi2Warning) << r.message;

  const double rest = Get(OutletHeight) + (Get(SinkPressure) - Get(SurfacePressure)) /
                                              (Get(TankDensity) * Get(Gravity));
  const double level = Get(TankLevel);
  EXPECT_GT(level, start + 1.4);
  EXPECT_NEAR(level, rest, 1e-4);
  EXPECT_LT(std::fabs(Get(OutletFlow)), 10.0) << "the tank is at rest";
}

// The bands that the crossings at rest give the integration belong to the FMU state: a state
// saved before the tank comes to rest, restored, starts its bands again from none.
TEST_F(TankLevels, AStateSavedBeforeRestTakesItsBandsAlong) {
  importer::Watchdog watchdog("AStateSavedBeforeRest", WatchdogLimit);
  c = fmi.fmi2Instantiate("tank", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "", log.Callbacks(),
                          fmi2False, fmi2True);
  ASSERT_NE(c, nullptr);
  const double surface = 90000;
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2True, 300), fmi2OK);
  ASSERT_EQ(fmi.fmi2SetReal(c, &SurfacePressure, 1, &surface), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
  constexpr double Saved = 110, End = 160;  // the outlet's flow comes to rest near 122 s
  // The first band widened on the way from the saved point to the end ("" when none).
  auto firstWidening = [&]() {
    log.ClearLog();
    for (double t = Saved; t < End; t += 1)
      EXPECT_EQ(fmi.fmi2DoStep(c, t, 1.0, fmi2True), fmi2OK) << "t = " << t;
    for (const auto& r : log.Log())
      if (r.message.find("crossed back") != std::string::npos)
        return r.message.substr(r.message.find("a band of"));
    return std::string();
  };
  for (double t = 0; t < Saved; t += 1) ASSERT_EQ(fmi.fmi2DoStep(c, t, 1.0, fmi2True), fmi2OK);
  fmi2FMUstate state = nullptr;
  ASSERT_EQ(fmi.fmi2GetFMUstate(c, &state), fmi2OK);
  const std::string first = "a band of 1e-08 on its side";
  EXPECT_EQ(firstWidening(), first);
  ASSERT_EQ(fmi.fmi2SetFMUstate(c, state), fmi2OK);
  EXPECT_EQ(firstWidening(), first) << "the restored run starts with the bands of the save";
  EXPECT_EQ(fmi.fmi2FreeFMUstate(c, &state), fmi2OK);
}

INSTANTIATE_TEST_SUITE_P(Rows, TankLevels, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& i) { return i.param.name; });

// The stand-in's x starts at 1 above the threshold and reaches it at t = 2.37; from there the
// exact solution stays on the threshold while each side drives it to the other. Every crossing
// is an event: without its band, each restart ends at the next crossing a few 1e-13 s later.
TEST(SlidingRelation, TheIntegratorGoesOnWithFewCrossings) {
  Allocator::Get().Reset();
  Unit unit{importer::StandinUnitPath()};
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const importer::Functions& fmi = unit.fmi();
  Importer log;
  importer::Watchdog watchdog("SlidingRelation", WatchdogLimit);
  fmi2Component c = fmi.fmi2Instantiate("sliding", fmi2CoSimulation, importer::StandinGUID, "",
                                        log.Callbacks(), fmi2False, fmi2False);
  ASSERT_NE(c, nullptr);
  const fmi2ValueReference set[2] = {Parameter(1), Parameter(14)};  // threshold, relay
  const double threshold = 0.123456789, values0[2] = {threshold, 0.37};
  ASSERT_EQ(fmi.fmi2SetReal(c, set, 2, values0), fmi2OK);
  const fmi2ValueReference x = State(0), crossings = Auxiliary(1);
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2True, 100), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK);
  for (double t = 0; t < 100; t += 1) {
    log.ClearLog();
    ASSERT_EQ(fmi.fmi2DoStep(c, t, 1.0, fmi2True), fmi2OK) << "t = " << t << "\n" << log.LogText();
  }
  double values[2] = {};
  const fmi2ValueReference vrs[2] = {x, crossings};
  ASSERT_EQ(fmi.fmi2GetReal(c, vrs, 2, values), fmi2OK);
  EXPECT_NEAR(values[0], threshold, 0.15) << "x slides on the threshold";
  EXPECT_GT(values[1], 10) << "crossings in 100 s";
  EXPECT_LT(values[1], 1000) << "crossings in 100 s";
  fmi.fmi2FreeInstance(c);
  EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
}

}  // namespace
