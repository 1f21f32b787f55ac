// The plant unit under bad values, through the real loading path: parameters that make the
// integrator lose its step, parameters and states that are not finite. Each row gives what is
// set and when, the call that must fail, its status and the one message that names the time
// or the variable. Every row runs under a watchdog: a call that does not return ends the
// program as a failed case.
#include <gtest/gtest.h>

#include <cfenv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "importer/harness.h"
#include "importer/plant_instance.h"
#include "importer/watchdog.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::Parameter;
using importer::PlantInstance;
using importer::State;
using importer::Unit;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double Stop = 1000.0;
// Far beyond what a row takes, also under the sanitizers; only a call that never returns
// reaches it.
constexpr auto WatchdogLimit = std::chrono::minutes(10);
// Records of the failing call's log at most: the failure ends after bounded work, and the
// unit delivers a bounded number of the reports of the trial evaluations it rejected.
constexpr size_t LogBound = 400;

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
  double tolerance = 0;  // of the experiment set-up, defined when positive
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// The name of a row's case.
template <class R>
std::string RowName(const ::testing::TestParamInfo<R>& info) {
  return info.param.name;
}

// The records of the log that start with text.
size_t LoggedStart(const Importer& log, const std::string& text) {
  size_t n = 0;
  for (const auto& r : log.Log()) n += r.message.compare(0, text.size(), text) == 0;
  return n;
}

constexpr const char* NoProgress = "Integration cannot advance at t = ";
constexpr const char* WorkBound = "Integration stopped at t = ";
constexpr const char* LeftOut =
    " more messages of evaluations that were rejected and retried were left out";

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
    // A regulator's huge gain throws its limiter from bound to bound after the heat step: the
    // integrator holds the chattering bounds off with bands and goes on until the pump it drives
    // fails its evaluations.
    {"RegulatorGainHuge", On::Plant, fmi2CoSimulation, When::BeforeInitialisation, Parameter(836),
     1e30, 0, "fmi2DoStep", fmi2Error, 202, "SUNDIALS_ERROR: CVode() failed with flag = "
     "CV_REPTD_RHSFUNC_ERR", 1e-6},
    // The step makes as many model evaluations as one step may: a negative volume's evaluations
    // are rejected again and again.
    {"Exchanger1HotVolumeNegative", On::Plant, fmi2CoSimulation, When::BeforeInitialisation,
     Parameter(99), -1.0, 0, "fmi2DoStep", fmi2Error, 200, WorkBound, 1e-6},
    // The reports of rejected evaluations, tens of thousands in the failing step, are cut to a
    // bounded number.
    {"Motor1SpeedHugeBetweenSteps", On::Plant, fmi2CoSimulation, When::BetweenSteps,
     Parameter(143), 1e30, 50, "fmi2DoStep", fmi2Error, 69, NoProgress, 1e-6},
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
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, row.tolerance > 0, row.tolerance, 0, fmi2False, 0),
              fmi2OK);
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
  // The first records of the failing call's log and its last ones, where the failure is told.
  std::string LogHead() const {
    std::string text;
    const auto records = log.Log();
    for (size_t i = 0; i < records.size(); ++i)
      if (i < 40 || i + 10 >= records.size())
        text += (i == 40 ? "...\n" : "") + records[i].message + "\n";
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
  EXPECT_EQ(LoggedStart(log, row.message), 1u) << LogHead();
  EXPECT_LT(log.Log().size(), LogBound);
  // The reports left out are counted by one record, the last of the call.
  const auto records = log.Log();
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i].message.find(LeftOut) != std::string::npos) {
      EXPECT_EQ(i + 1, records.size()) << LogHead();
      EXPECT_EQ(records[i].status, fmi2Warning);
    }
  if (row.message == NoProgress || row.message == WorkBound) {
    // The time named lies in the failing step.
    const size_t length = std::strlen(row.message);
    for (const auto& r : log.Log())
      if (r.message.compare(0, length, row.message) == 0) {
        const double t = std::strtod(r.message.c_str() + length, nullptr);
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

INSTANTIATE_TEST_SUITE_P(Rows, BadValues, ::testing::ValuesIn(Rows), RowName<Row>);

// The experiment set-up with values no run can take: refused with fmi2Error and one message
// naming the argument, nothing stored (the instance then starts from what it had). What the
// set-up takes while the flag of a value is clear stays taken.
struct ExperimentRow {
  const char* name;
  fmi2Type kind;
  fmi2Boolean toleranceDefined;
  double tolerance;
  double startTime;
  fmi2Boolean stopTimeDefined;
  double stopTime;
  const char* message;  // nullptr: taken
};

void PrintTo(const ExperimentRow& r, std::ostream* os) { *os << r.name; }

const ExperimentRow ExperimentRows[] = {
    {"StartMinusInf", fmi2CoSimulation, fmi2False, 0, -Inf, fmi2False, 0,
     "fmi2SetupExperiment: startTime = -inf is not a finite time short of the time limit 1e+100, "
     "ignoring call"},
    {"StartInfME", fmi2ModelExchange, fmi2False, 0, Inf, fmi2False, 0,
     "fmi2SetupExperiment: startTime = inf is not a finite time short of the time limit 1e+100, "
     "ignoring call"},
    {"StartNaN", fmi2CoSimulation, fmi2False, 0, NaN, fmi2True, 10,
     "fmi2SetupExperiment: startTime = nan is not a finite time short of the time limit 1e+100, "
     "ignoring call"},
    {"StartBeyondTheTimeLimit", fmi2CoSimulation, fmi2False, 0, 1e300, fmi2False, 0,
     "fmi2SetupExperiment: startTime = 1e+300 is not a finite time short of the time limit "
     "1e+100, ignoring call"},
    {"StopInf", fmi2CoSimulation, fmi2False, 0, 0, fmi2True, Inf,
     "fmi2SetupExperiment: stopTime = inf is not finite, ignoring call"},
    {"StopNaNME", fmi2ModelExchange, fmi2False, 0, 0, fmi2True, NaN,
     "fmi2SetupExperiment: stopTime = nan is not finite, ignoring call"},
    {"ToleranceNaN", fmi2CoSimulation, fmi2True, NaN, 0, fmi2False, 0,
     "fmi2SetupExperiment: tolerance = nan is not a positive finite number, ignoring call"},
    {"ToleranceNegative", fmi2CoSimulation, fmi2True, -1e-6, 0, fmi2False, 0,
     "fmi2SetupExperiment: tolerance = -1e-06 is not a positive finite number, ignoring call"},
    {"ToleranceZero", fmi2CoSimulation, fmi2True, 0, 0, fmi2False, 0,
     "fmi2SetupExperiment: tolerance = 0 is not a positive finite number, ignoring call"},
    {"ToleranceInfME", fmi2ModelExchange, fmi2True, Inf, 0, fmi2False, 0,
     "fmi2SetupExperiment: tolerance = inf is not a positive finite number, ignoring call"},
    // Taken: the flags are clear, or the values fit.
    {"UndefinedStopInf", fmi2CoSimulation, fmi2False, 0, 0, fmi2False, Inf, nullptr},
    {"UndefinedToleranceNaN", fmi2CoSimulation, fmi2False, NaN, 0, fmi2False, 0, nullptr},
    {"NegativeStart", fmi2CoSimulation, fmi2True, 1e-6, -5, fmi2True, 10, nullptr},
};

using ExperimentValues = PlantInstance<ExperimentRow>;

TEST_P(ExperimentValues, AreRefusedNamingTheArgumentOrTaken) {
  const ExperimentRow& row = GetParam();
  const importer::Watchdog watchdog(std::string("row ") + row.name, WatchdogLimit);
  ASSERT_NO_FATAL_FAILURE(Instantiate(row.kind));
  log.ClearLog();
  const fmi2Status status = fmi.fmi2SetupExperiment(c, row.toleranceDefined, row.tolerance,
                                                    row.startTime, row.stopTimeDefined,
                                                    row.stopTime);
  double time = NaN;
  if (row.message == nullptr) {
    EXPECT_EQ(status, fmi2OK) << log.LogText();
    EXPECT_EQ(fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &time), fmi2OK);
    EXPECT_EQ(time, row.startTime);
    return;
  }
  EXPECT_EQ(status, fmi2Error);
  ASSERT_EQ(log.Log().size(), 1u) << log.LogText();
  EXPECT_EQ(log.Log()[0].message, row.message);
  EXPECT_EQ(log.Log()[0].status, fmi2Error);
  // Nothing was stored: the instance starts at 0 as instantiated.
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  if (row.kind == fmi2CoSimulation) {
    ASSERT_EQ(fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &time), fmi2OK);
    EXPECT_EQ(time, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExperimentValues, ::testing::ValuesIn(ExperimentRows),
                         RowName<ExperimentRow>);

// Failing calls under the division-by-zero trap that some importers arm while debugging: the
// reports of the failure (the solver's goes to the simulator's log) compute nothing that
// divides by zero, and the call fails with its message.
struct TrapRow {
  const char* name;
  fmi2Type kind;
  fmi2ValueReference vr[2];
  double value[2];
  fmi2Status status;  // of fmi2EnterInitializationMode, which fails
  const char* message;  // the start of the one message that tells the failure
};

void PrintTo(const TrapRow& r, std::ostream* os) { *os << r.name; }

// SourceP1.P0 and SourceP2.P0 at the sinks' pressure: no pressure drives the loops, and the
// initial solve fails on a singular triangular factor.
const TrapRow TrapRows[] = {
    {"SourcesAtTheSinkPressure", fmi2CoSimulation, {Parameter(104), Parameter(123)}, {1e5, 1e5},
     fmi2Error, "fmiInitialize: dsblock_ failed, QiErr = 1"},
    {"SourcesAtTheSinkPressureME", fmi2ModelExchange, {Parameter(104), Parameter(123)},
     {1e5, 1e5}, fmi2Error, "fmiInitialize: dsblock_ failed, QiErr = 1"},
};

using DivisionTrap = PlantInstance<TrapRow>;

TEST_P(DivisionTrap, TheFailureIsReportedWithoutDividingByZero) {
  const TrapRow& row = GetParam();
  const importer::Watchdog watchdog(std::string("row ") + row.name, WatchdogLimit);
  ASSERT_NO_FATAL_FAILURE(Instantiate(row.kind));
  ASSERT_EQ(fmi.fmi2SetReal(c, row.vr, 2, row.value), fmi2OK);
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  log.ClearLog();
  std::feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_DIVBYZERO);  // a division by zero from here on ends the program
  const fmi2Status status = fmi.fmi2EnterInitializationMode(c);
  fedisableexcept(FE_DIVBYZERO);
  EXPECT_EQ(status, row.status) << log.LogText();
  EXPECT_EQ(LoggedStart(log, row.message), 1u) << log.LogText();
  EXPECT_LT(log.Log().size(), LogBound);
}

INSTANTIATE_TEST_SUITE_P(Rows, DivisionTrap, ::testing::ValuesIn(TrapRows), RowName<TrapRow>);

}  // namespace
