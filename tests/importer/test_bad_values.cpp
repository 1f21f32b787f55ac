// The plant unit under bad values, through the real loading path: parameters that make the
// integrator lose its step, parameters and states that are not finite. Each row gives what is
// set and when, the call that must fail, its status and the one message that names the time
// or the variable. Every row runs under a watchdog: a call that does not return ends the
// program as a failed case.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "importer/harness.h"
#include "importer/watchdog.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::Parameter;
using importer::State;
using importer::Unit;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Stop = 1000.0;
// Far beyond what a row takes, also under the sanitizers; only a call that never returns
// reaches it.
constexpr auto WatchdogLimit = std::chrono::minutes(10);
// Records of the failing call's log at most: the failure ends after bounded work, the model's
// reports of the rejected trial steps included.
constexpr size_t LogBound = 100000;

enum class When {
  BeforeInitialisation,  // fmi2SetReal before fmi2EnterInitializationMode
  InInitialisation,      // fmi2SetReal in initialisation mode
  InContinuousTime,      // model exchange: fmi2SetContinuousStates after a clean start
  BetweenSteps,          // co-simulation: fmi2SetReal before the step from `at`
};

enum class On { Plant, Linear };  // the real unit, or the linear stand-in (x' = A·x + B·u)

struct Row {
  const char* name;
  On on;
  fmi2Type kind;
  When when;
  fmi2ValueReference vr;
  double value;
  double at;         // BetweenSteps: the time of the change
  const char* call;  // the call that fails
  fmi2Status status;
  double failsFrom;     // co-simulation: the start of the failing step
  const char* message;  // the one message naming the time (its start) or the variable
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

constexpr const char* NoProgress = "Integration cannot advance at t = ";

const Row Rows[] = {
    // The integrator's step falls below the resolution of the time.
    {"Pump1InertiaNegative", On::Plant, fmi2CoSimulation, When::BeforeInitialisation, Parameter(167),
     -1.0, 0, "fmi2DoStep", fmi2Error, 202, NoProgress},
    {"Motor1InertiaNegative", On::Plant, fmi2CoSimulation, When::BeforeInitialisation,
     Parameter(150), -1.0, 0, "fmi2DoStep", fmi2Error, 202, NoProgress},
    {"Pump2InertiaNegative", On::Plant, fmi2CoSimulation, When::BeforeInitialisation,
     Parameter(362), -1.0, 0, "fmi2DoStep", fmi2Error, 202, NoProgress},
    {"Pump3InertiaNegative", On::Plant, fmi2CoSimulation, When::BeforeInitialisation,
     Parameter(557), -1.0, 0, "fmi2DoStep", fmi2Error, 255, NoProgress},
    {"Exchanger1VolumeNegative", On::Plant, fmi2CoSimulation, When::BeforeInitialisation,
     Parameter(98), -1.0, 0, "fmi2DoStep", fmi2Error, 200, NoProgress},
    {"Motor1VoltageHuge", On::Plant, fmi2CoSimulation, When::BeforeInitialisation, Parameter(145),
     1e30, 0, "fmi2DoStep", fmi2Error, 0, NoProgress},
    // Parameters that are not finite, refused when the model takes them.
    {"Pump1InertiaNaN", On::Plant, fmi2ModelExchange, When::BeforeInitialisation, Parameter(167),
     NaN, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[167] (PompeCentrifugeDyn1.J) is nan: the model takes finite parameters "
     "only"},
    {"Motor1InertiaInf", On::Plant, fmi2ModelExchange, When::BeforeInitialisation, Parameter(150),
     Inf, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[150] (Moteur1.J) is inf: the model takes finite parameters only"},
    {"Exchanger1VolumeNaN", On::Plant, fmi2ModelExchange, When::BeforeInitialisation, Parameter(98),
     NaN, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[98] (EchangeurAPlaques1D1.Vc) is nan: the model takes finite parameters "
     "only"},
    {"RegulatorLagInf", On::Plant, fmi2ModelExchange, When::BeforeInitialisation, Parameter(858),
     -Inf, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[858] (ReguTemperature1.FctTrans1.a[1]) is -inf: the model takes finite "
     "parameters only"},
    {"CouplingNaN", On::Plant, fmi2ModelExchange, When::BeforeInitialisation, Parameter(994), NaN,
     0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[994] (CoupleurMecanique1.Ke) is nan: the model takes finite parameters "
     "only"},
    {"TankAreaNaN", On::Plant, fmi2ModelExchange, When::BeforeInitialisation, Parameter(1004), NaN,
     0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[1004] (Bache1.A) is nan: the model takes finite parameters only"},
    {"TankInletHeightInf", On::Plant, fmi2ModelExchange, When::BeforeInitialisation,
     Parameter(1005), Inf, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[1005] (Bache1.ze1) is inf: the model takes finite parameters only"},
    {"TankOutletDiameterNaN", On::Plant, fmi2ModelExchange, When::BeforeInitialisation,
     Parameter(1010), NaN, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[1010] (Bache1.ds2) is nan: the model takes finite parameters only"},
    {"HeatStepHeightNaN", On::Plant, fmi2CoSimulation, When::BeforeInitialisation, Parameter(1000),
     NaN, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[1000] is nan: the model takes finite parameters only"},
    {"HeatStepTimeNaN", On::Plant, fmi2CoSimulation, When::BeforeInitialisation, Parameter(1002),
     NaN, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[1002] is nan: the model takes finite parameters only"},
    {"HeatStepTimeInf", On::Plant, fmi2CoSimulation, When::BeforeInitialisation, Parameter(1002),
     Inf, 0, "fmi2EnterInitializationMode", fmi2Error, 0,
     "The parameter DP[1002] is inf: the model takes finite parameters only"},
    {"HeatStepHeightNaNBetweenSteps", On::Plant, fmi2CoSimulation, When::BetweenSteps,
     Parameter(1000), NaN, 150, "fmi2DoStep", fmi2Error, 150,
     "The parameter DP[1000] is nan: the model takes finite parameters only"},
    {"Pump1InertiaInfBetweenSteps", On::Plant, fmi2CoSimulation, When::BetweenSteps, Parameter(167),
     Inf, 10, "fmi2DoStep", fmi2Error, 10,
     "The parameter DP[167] (PompeCentrifugeDyn1.J) is inf: the model takes finite parameters "
     "only"},
    // States that are not finite after a clean start.
    {"Motor2SpeedNaN", On::Plant, fmi2ModelExchange, When::InContinuousTime, State(1), NaN, 0,
     "fmi2GetDerivatives", fmi2Discard, 0,
     "fmi2GetDerivatives: the state X[1] (Moteur2.w) is nan, not a finite value"},
    {"Motor2CurrentInf", On::Plant, fmi2ModelExchange, When::InContinuousTime, State(2), Inf, 0,
     "fmi2GetDerivatives", fmi2Discard, 0,
     "fmi2GetDerivatives: the state X[2] (Moteur2.Im) is inf, not a finite value"},
    {"Motor1SpeedNaN", On::Plant, fmi2ModelExchange, When::InContinuousTime, State(28), NaN, 0,
     "fmi2GetDerivatives", fmi2Discard, 0,
     "fmi2GetDerivatives: the state X[28] (Moteur1.w) is nan, not a finite value"},
    {"RegulatorStateInf", On::Plant, fmi2ModelExchange, When::InContinuousTime, State(39), -Inf, 0,
     "fmi2GetDerivatives", fmi2Discard, 0,
     "fmi2GetDerivatives: the state X[39] is -inf, not a finite value"},
    {"ShaftTwistNaN", On::Plant, fmi2ModelExchange, When::InContinuousTime, State(44), NaN, 0,
     "fmi2GetDerivatives", fmi2Discard, 0,
     "fmi2GetDerivatives: the state X[44] is nan, not a finite value"},
    {"ShaftTwistInfForIndicators", On::Plant, fmi2ModelExchange, When::InContinuousTime, State(42),
     Inf, 0, "fmi2GetEventIndicators", fmi2Discard, 0,
     "fmi2GetEventIndicators: the state X[42] is inf, not a finite value"},
    // The stand-in takes any parameter: what it computes from one that is not finite is refused.
    {"LinearRateNaN", On::Linear, fmi2ModelExchange, When::BeforeInitialisation, Parameter(0), NaN,
     0, "fmi2ExitInitializationMode", fmi2Error, 0,
     "fmi2ExitInitializationMode: the derivative XD[0] is nan, not a finite value"},
    {"LinearRateInfCS", On::Linear, fmi2CoSimulation, When::BeforeInitialisation, Parameter(4), Inf,
     0, "fmi2ExitInitializationMode", fmi2Error, 0,
     "fmiExitInitializationMode: the derivative XD[1] is -inf, not a finite value"},
    {"LinearInputNaNBetweenSteps", On::Linear, fmi2CoSimulation, When::BetweenSteps,
     importer::Input(0), NaN, 3, "fmi2DoStep", fmi2Error, 3,
     "fmi2DoStep: the derivative XD[0] is nan, not a finite value"},
    {"Motor2SpeedNaNBetweenSteps", On::Plant, fmi2CoSimulation, When::BetweenSteps, State(1), NaN,
     10, "fmi2DoStep", fmi2Error, 10,
     "fmi2DoStep: the state X[1] (Moteur2.w) is nan, not a finite value"},
};

class BadValues : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
  }
  static std::string PathOf(On on) {
    return on == On::Plant ? importer::UnitPath() : importer::LinearUnitPath();
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
  }

  // Notes the first call that does not return fmi2OK. Returns true to go on.
  bool Call(const char* call, fmi2Status status) {
    if (status == fmi2OK) return true;
    failedCall = call;
    failedStatus = status;
    return false;
  }
  // Runs the row up to its failing call; the log then holds that call's records only.
  void Run() {
    const Row& row = GetParam();
    c = fmi.fmi2Instantiate("bad", row.kind,
                            row.on == On::Plant ? ZENTRICE_MODEL_GUID : importer::LinearGUID, "",
                            log.Callbacks(), fmi2False, fmi2False);
    ASSERT_NE(c, nullptr);
    if (row.when == When::BeforeInitialisation) {
      ASSERT_EQ(fmi.fmi2SetReal(c, &row.vr, 1, &row.value), fmi2OK) << "setters stay as they are";
    }
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
    log.ClearLog();
    if (!Call("fmi2EnterInitializationMode", fmi.fmi2EnterInitializationMode(c))) return;
    if (row.when == When::InInitialisation) {
      ASSERT_EQ(fmi.fmi2SetReal(c, &row.vr, 1, &row.value), fmi2OK);
    }
    log.ClearLog();
    if (!Call("fmi2ExitInitializationMode", fmi.fmi2ExitInitializationMode(c))) return;
    if (row.kind == fmi2CoSimulation) {
      for (double t = 0; t < Stop; t += 1) {
        if (row.when == When::BetweenSteps && t == row.at) {
          ASSERT_EQ(fmi.fmi2SetReal(c, &row.vr, 1, &row.value), fmi2OK);
        }
        log.ClearLog();
        failedAt = t;
        if (!Call("fmi2DoStep", fmi.fmi2DoStep(c, t, 1.0, fmi2True))) return;
      }
      return;
    }
    fmi2EventInfo info{};
    info.newDiscreteStatesNeeded = fmi2True;
    for (int i = 0; i < 30 && info.newDiscreteStatesNeeded; ++i)
      if (!Call("fmi2NewDiscreteStates", fmi.fmi2NewDiscreteStates(c, &info))) return;
    if (!Call("fmi2EnterContinuousTimeMode", fmi.fmi2EnterContinuousTimeMode(c))) return;
    double x[47], f[47], z[108];
    if (row.when == When::InContinuousTime) {
      ASSERT_EQ(fmi.fmi2GetContinuousStates(c, x, 47), fmi2OK);
      x[row.vr & 0xFFFFFFu] = row.value;
      ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x, 47), fmi2OK);
    }
    // The row's read first.
    const bool indicatorsFirst = std::string(row.call) == "fmi2GetEventIndicators";
    for (int read = 0; read < 2; ++read) {
      log.ClearLog();
      if ((read == 0) != indicatorsFirst) {
        if (!Call("fmi2GetDerivatives", fmi.fmi2GetDerivatives(c, f, 47))) return;
      } else if (!Call("fmi2GetEventIndicators", fmi.fmi2GetEventIndicators(c, z, 108))) {
        return;
      }
    }
  }
  // The records of the failing call that start with text.
  size_t Logged(const std::string& text) const {
    size_t n = 0;
    for (const auto& r : log.Log()) n += r.message.compare(0, text.size(), text) == 0;
    return n;
  }
  std::string LogHead() const {
    std::string text;
    const auto records = log.Log();
    for (size_t i = 0; i < records.size() && i < 40; ++i) text += records[i].message + "\n";
    return text;
  }

  Unit unit{PathOf(GetParam().on).c_str()};
  const importer::Functions& fmi = unit.fmi();
  Importer log;
  fmi2Component c = nullptr;
  std::string failedCall = "none";
  fmi2Status failedStatus = fmi2OK;
  double failedAt = 0;
};

TEST_P(BadValues, TheCallFailsWithOneMessageNamingTheCause) {
  const Row& row = GetParam();
  {
    const importer::Watchdog watchdog(std::string("row ") + row.name, WatchdogLimit);
    ASSERT_NO_FATAL_FAILURE(Run());
  }
  EXPECT_EQ(failedCall, row.call) << LogHead();
  EXPECT_EQ(failedStatus, row.status) << LogHead();
  if (row.kind == fmi2CoSimulation && failedCall == "fmi2DoStep") {
    EXPECT_EQ(failedAt, row.failsFrom);
  }
  EXPECT_EQ(Logged(row.message), 1u) << LogHead();
  EXPECT_LT(log.Log().size(), LogBound);
  if (row.message == NoProgress) {
    // The time named lies in the failing step.
    for (const auto& r : log.Log())
      if (r.message.compare(0, std::strlen(NoProgress), NoProgress) == 0) {
        const double t = std::strtod(r.message.c_str() + std::strlen(NoProgress), nullptr);
        EXPECT_GE(t, row.failsFrom) << r.message;
        EXPECT_LE(t, row.failsFrom + 1) << r.message;
      }
  }
  if (failedStatus == fmi2Error) {
    // The instance is terminated: a further step or read is refused, never run.
    double f[47];
    const fmi2Status next = row.kind == fmi2CoSimulation
                                ? fmi.fmi2DoStep(c, failedAt, 1.0, fmi2True)
                                : fmi.fmi2GetDerivatives(c, f, 47);
    EXPECT_NE(next, fmi2OK);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadValues, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
