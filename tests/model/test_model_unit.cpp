// The model through the real unit: the declared values an importer reads after
// instantiation, and parameter checks that fail the initialisation with their report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "importer/harness.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Auxiliary;
using importer::Importer;
using importer::Parameter;
using importer::State;
using importer::Unit;

namespace {

constexpr const char* InitialisationHint =
    "Unless otherwise indicated by error messages, possible errors are (non-exhaustive):\nThe "
    "model references external data that is not present on the target machine, at least not "
    "with the same location.\n";

class ModelUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    c = fmi.fmi2Instantiate("plant", fmi2ModelExchange, ZENTRICE_MODEL_GUID, "",
                            importer.Callbacks(), fmi2False, fmi2True);
    ASSERT_NE(c, nullptr) << importer.LogText();
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
  }
  void Set(fmi2ValueReference vr, double value) {
    ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &value), fmi2OK) << importer.LogText();
  }
  double Get(fmi2ValueReference vr) {
    double v = -1;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << importer.LogText();
    return v;
  }
  // The initial model call runs when the initialisation mode is entered; values can be read
  // from then on.
  fmi2Status Initialise() {
    EXPECT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
    return fmi.fmi2EnterInitializationMode(c);
  }
  void EnterInitialisation() { ASSERT_LE(Initialise(), fmi2Warning) << importer.LogText(); }
  // The texts that the initialisation call logged after its opening line, in order, each
  // with the status it was logged with.
  std::vector<std::pair<fmi2Status, std::string>> InitialisationLog() const {
    std::vector<std::pair<fmi2Status, std::string>> texts;
    bool started = false;
    for (const importer::LogRecord& r : importer.Log()) {
      if (started) texts.emplace_back(r.status, r.message);
      started = started || r.message == "fmi2EnterInitializationMode...";
    }
    return texts;
  }
  // True when the instance is terminated: a second fmi2Terminate is refused.
  bool Terminated() {
    importer.ClearLog();
    return fmi.fmi2Terminate(c) == fmi2Warning &&
           importer.Logged("fmi2Terminate: already terminated, ignoring call", fmi2Warning);
  }

  Unit unit{importer::UnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = nullptr;
};

// Guards the declared start values and parameters as an importer reads them.
TEST_F(ModelUnit, DeclaredValuesAfterInstantiation) {
  EnterInitialisation();
  EXPECT_EQ(Get(State(46)), 100000.0);
  // Moteur3.Im, an unknown of initialization.nonlinear[2]: solved, within the solver's tolerance
  // of its declared start (the stopped motor's current, 0 to rounding).
  EXPECT_NEAR(Get(State(31)), -1.2125704024831297e-30, 1e-12);
  EXPECT_EQ(Get(Parameter(1001)), 25000000.0);
  EXPECT_EQ(Get(Parameter(21)), 1400.0);
}

// Guards that a reset restores the declared values, also those the importer changed.
TEST_F(ModelUnit, ResetRestoresDeclaredValues) {
  const fmi2ValueReference vr[2] = {Parameter(1001), State(46)};
  // A heat input and an enthalpy the plant can start from: far from the data's 25 MW the
  // network's start values are no point its initial solve reaches.
  const double changed[2] = {24000000.0, 150000.0};
  EnterInitialisation();
  ASSERT_EQ(fmi.fmi2SetReal(c, vr, 2, changed), fmi2OK);
  EXPECT_EQ(Get(Parameter(1001)), 24000000.0);
  ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << importer.LogText();
  EnterInitialisation();
  EXPECT_EQ(Get(Parameter(1001)), 25000000.0);
  EXPECT_EQ(Get(State(46)), 100000.0);
}

// Guards the failed parameter checks: initialisation fails with the check's texts, its error
// report and fmi2Error, and the instance is terminated; a reset brings it back.
TEST_F(ModelUnit, ParameterChecksFailInitialisation) {
  const struct {
    unsigned dp;
    double value;
    const char* condition;
    const char* message;
  } cases[] = {
      {1, 0.0, "VolumeA1.V > 0", "Volume non-positive"},
      {990, -1.0, "VolumeA2.V > 0", "Volume non-positive"},
      // maxval equal to minval 0.0
      {848, 0.0, "ReguTemperature1.Limiteur2.maxval > ReguTemperature1.Limiteur2.minval",
       "Limiteur : Le param\xc3\xa8tre maxval doit \xc3\xaatre sup\xc3\xa9rieur au "
       "param\xc3\xa8tre minval"},
      // the PI block's limiter, checked by the initial equations
      {831, 0.0,
       "ReguTemperature1.PIsat1.Limiteur1.maxval > ReguTemperature1.PIsat1.Limiteur1.minval",
       "Limiteur : Le param\xc3\xa8tre maxval doit \xc3\xaatre sup\xc3\xa9rieur au "
       "param\xc3\xa8tre minval"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.condition);
    importer.ClearLog();
    Set(Parameter(k.dp), k.value);
    EXPECT_EQ(Initialise(), fmi2Error) << importer.LogText();
    // The condition, the time-stamped report, then the driver's failure texts.
    const std::vector<std::pair<fmi2Status, std::string>> expected = {
        {fmi2Error, k.condition},
        {fmi2Error, "The following error was detected at time: 0"},
        {fmi2Error, k.message},
        {fmi2Error, "fmiInitialize: dsblock_ failed, QiErr = 1"},
        {fmi2Error, InitialisationHint}};
    EXPECT_EQ(InitialisationLog(), expected) << importer.LogText();
    EXPECT_TRUE(Terminated());
    ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << importer.LogText();
  }
}

// Guards the division-by-zero report of a derived parameter: operands and values, the
// driver's texts at fmi2Error, and the terminated instance.
TEST_F(ModelUnit, ZeroMotorSpeedFailsInitialisation) {
  const fmi2ValueReference vr = Parameter(21);
  const double zero = 0.0;
  ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &zero), fmi2OK);
  EXPECT_EQ(Initialise(), fmi2Error) << importer.LogText();
  const std::string log = importer.LogText();
  EXPECT_NE(log.find("division by zero: (30*Moteur2.Ualim) / (3.141592653589793*Moteur2.Vrot)"),
            std::string::npos)
      << log;
  const std::vector<std::pair<fmi2Status, std::string>> expected = {
      {fmi2Error, "The following error was detected at time: 0"},
      {fmi2Error,
       "\nModel error - division by zero: (30*Moteur2.Ualim) / (3.141592653589793*Moteur2.Vrot) "
       "= (11400) / (0)\n"},
      {fmi2Error, "fmiInitialize: dsblock_ failed, QiErr = 1"},
      {fmi2Error, InitialisationHint}};
  EXPECT_EQ(InitialisationLog(), expected) << log;
  EXPECT_TRUE(Terminated());
}

// Guards the start values of the initial call: they replace what the importer set before
// the initialisation, also for the discrete variables whose start values the initial
// equations read as pre values ("ClapetDP0_1.tferme" 0, "ClapetDP0_3.tferme" 1,
// "CmdPompes.STPO1.POPompe1.TEX1.trans" 1e60, "ReguNiveau1.STVanneTOR1.Pre1.uL.signal" 0).
TEST_F(ModelUnit, StartValuesReplaceWhatTheImporterSet) {
  const struct {
    unsigned w;
    double start;
  } cases[] = {{1037, 0.0}, {1075, 1.0}, {1858, 1e60}, {1572, 0.0}, {2244, 0.0}};
  for (const auto& k : cases) Set(Auxiliary(k.w), 5.0);
  EnterInitialisation();
  // The all-variables section computes the valves' tferme again in the same pass: the negation
  // of "VolumeC1.Ce1.Q > 0" for ClapetDP0_1 and of "VolumeC1.Ce3.Q > 0" for ClapetDP0_3.
  // Pump 3 stands behind its shut valve: its flow is 0 up to the solver's rounding, and the
  // later solves of the pass may move it across 0 after the valve's state was computed, so
  // there the state need only be a Boolean again.
  auto closed = [&](unsigned flow) { return Get(Auxiliary(flow)) > 0 ? 0.0 : 1.0; };
  const bool pump3AtRest = std::fabs(Get(Auxiliary(1002))) < 1e-9;
  for (const auto& k : cases) {
    const double value = Get(Auxiliary(k.w));
    if (k.w == 1075 && pump3AtRest) {
      EXPECT_TRUE(value == 0.0 || value == 1.0) << "W[1075] = " << value;
      continue;
    }
    const double expected = k.w == 1037 ? closed(992) : k.w == 1075 ? closed(1002) : k.start;
    EXPECT_EQ(value, expected) << "W[" << k.w << "]";
  }
}

// Guards the discrete update at both ends of every pass through the driver: a discrete
// variable that never equals its pre value (NaN) keeps the event iteration of the end of the
// initialisation going to its limit; the final, verbose pass names the variable once from
// each end, and the initialisation fails.
TEST_F(ModelUnit, DiscreteChangeOnEveryPassFailsInitialisation) {
  // W[1589], the initial input of the pulse ReguNiveau1.STVanneTOR1.IMP1 that the parameter
  // section takes from DP[873], set to NaN in initialisation mode (a NaN parameter is refused
  // before the model takes it): the pulse's output "ReguNiveau1.STVanneTOR1.IMP1.yL.signal"
  // becomes NaN and never equals its pre value.
  EnterInitialisation();
  Set(Auxiliary(1589), std::nan(""));
  importer.ClearLog();
  EXPECT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2Error) << importer.LogText();
  std::vector<std::string> texts;
  for (const importer::LogRecord& r : importer.Log())
    if (!r.message.empty()) texts.push_back(r.message);
  const std::vector<std::string> expected = {
      "fmi2ExitInitializationMode...",
      "On the final iteration for restart conditions we get:",
      "  Variable ReguNiveau1.STVanneTOR1.IMP1.yL.signal = nan at time 0",
      "  Variable ReguNiveau1.STVanneTOR1.IMP1.yL.signal = nan at time 0",
      "ERROR: Finding consistent restart conditions failed at time:  0",
      "fmi2ExitInitializationMode: dsblock_ failed, QiErr = 1",
      "fmi2Terminate"};
  EXPECT_EQ(texts, expected) << importer.LogText();
  EXPECT_TRUE(Terminated());
}

// Guards the initial-equation section through the unit: the tank level starts from its
// parameter, and the lowest level switch (threshold 1.0, reporting its "<" relation, pulse
// value 0.1) reports a level below its threshold, with both event indicators of its "<"
// relation at the level minus the threshold.
TEST_F(ModelUnit, InitialCallStartsTheTankLevelAndItsSwitches) {
  const struct {
    double level;
    double below;  // ReguNiveau1.STCapteurNiveauMin4: state of "<" and its output
    double output;
  } cases[] = {{0.5, 1.0, 0.1}, {3.11, 0.0, 0.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.level);
    Set(Parameter(1011), k.level);
    // Below the lowest switch the level regulator opens the fill valve VanneTOR1; its source
    // at the tank's pressure keeps the fill branch at rest, the point its system starts from.
    Set(Parameter(29), 101300.0);
    // Below the low-level switches their vote trips pumps 1 and 2; with them stopped the
    // heat input has no steady point to start from. More votes than switches keep the pumps
    // running.
    Set(Parameter(924), 4.0);
    EnterInitialisation();
    EXPECT_EQ(Get(State(45)), k.level);
    EXPECT_EQ(Get(Auxiliary(1702)), k.level);  // the switch's signal
    EXPECT_EQ(Get(Auxiliary(1690)), k.below);
    EXPECT_EQ(Get(Auxiliary(1698)), k.output);
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
    double z[108] = {};  // two per relation
    ASSERT_EQ(fmi.fmi2GetEventIndicators(c, z, 108), fmi2OK) << importer.LogText();
    EXPECT_NEAR(z[2], k.level - 1.0, 1e-9);
    EXPECT_EQ(z[3], z[2]);
    ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << importer.LogText();
  }
}

// Guards a start that has no steady point: below the low-level switches their vote trips
// pumps 1 and 2 while the heat input goes on, so the initial network system has no solution.
// The initialisation fails with fmi2Error after the solver and its homotopy gave up, and the
// instance stays usable for a reset.
TEST_F(ModelUnit, TrippedPumpsAtTheStartFailTheInitialisation) {
  Set(Parameter(1011), 0.5);
  Set(Parameter(29), 101300.0);
  EXPECT_EQ(Initialise(), fmi2Error) << importer.LogText();
  EXPECT_TRUE(importer.Logged("Trying to solve non-linear system using global homotopy-method."));
  EXPECT_TRUE(importer.Logged("fmiInitialize: dsblock_ failed, QiErr = 1", fmi2Error));
  EXPECT_EQ(fmi.fmi2Reset(c), fmi2OK) << importer.LogText();
  EnterInitialisation();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
}

}  // namespace

namespace {

// Guards the explicit initial equations through the unit at the default data: the motor,
// pump, exchanger and regulator constants, and an unknown of system [2] at its start.
TEST_F(ModelUnit, InitialEquationConstants) {
  EnterInitialisation();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  const struct {
    unsigned w;
    double value;
  } cases[] = {
      {1118, 1.886005258961121},    // PompeCentrifugeDyn1.c
      {1102, 22.879045429474864},   // hn_nom
      {1101, 0.47813302958862014},  // Qv_nom
      {1104, 0.8630301184074594},   // rh_nom
      {1100, 146.60765716752368},   // w_nom
      {1048, 2.591951930353724},    // Moteur1.Km
      {765, 249.0},                 // EchangeurAPlaques1D2.M
      {478, 249.0},                 // EchangeurAPlaques1D1.M
      {724, 198.8},                 // cell factors
      {437, 198.8},
      {1518, 1.0},                  // 1 / ReguTemperature1.PIsat1.k
      {1523, 0.125},                // ReguTemperature1.PIsat1.Integrateur1.k
  };
  for (const auto& k : cases)
    EXPECT_DOUBLE_EQ(Get(importer::ValueRef(3, 6, k.w)), k.value) << "W[" << k.w << "]";
  // ReguTemperature1.PIsat1.Gain.u.signal and Limiteur1.u.signal (0 and 0.600714973598904
  // after the initial equations) are computed again by the derivative level of the same pass.
  auto W = [&](unsigned w) { return Get(importer::ValueRef(3, 6, w)); };
  EXPECT_EQ(W(1522), W(1507) - W(1519));
  EXPECT_EQ(W(1516), Get(importer::Parameter(836)) * W(1527) +
                         Get(importer::Parameter(837)) * W(1529));
  EXPECT_EQ(Get(State(39)), 8 * Get(Auxiliary(1527)));
}

// Guards the heat-input step through the unit: -2.5e7 before the step time 200, -1.5e7 for a
// start at the step time or after it.
TEST_F(ModelUnit, HeatInputStepFromTheStartTime) {
  const struct {
    double start;
    double flow;
  } cases[] = {{0.0, -2.5e7}, {199.0, -2.5e7}, {200.0, -1.5e7}, {250.0, -1.5e7}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.start);
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, k.start, fmi2False, 0.0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
    EXPECT_EQ(Get(Auxiliary(297)), k.flow);
    ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << importer.LogText();
  }
}

// Guards the order of the pump statements through the unit: the parameters-changed section
// runs first and divides by rh_coef[1] for Qv_nom in every pump, so that division fails first
// for whichever pump has rh_coef[1] = 0.
TEST_F(ModelUnit, PumpWithoutEfficiencyCurveFailsInitialisation) {
  const struct {
    unsigned dp;
    const char* pump;
  } cases[] = {{354, "PompeCentrifugeDyn1"}, {549, "PompeCentrifugeDyn2"},
               {744, "PompeCentrifugeDyn3"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.pump);
    importer.ClearLog();
    Set(Parameter(k.dp), 0.0);
    EXPECT_EQ(Initialise(), fmi2Error) << importer.LogText();
    const std::string p = k.pump;
    const std::string expected = "\nModel error - division by zero: (0.5*" + p +
                                 ".rh_coef[2]) / (" + p + ".rh_coef[1]) = (1.805) / (0)\n";
    const std::vector<std::pair<fmi2Status, std::string>> log = InitialisationLog();
    ASSERT_GE(log.size(), 2u) << importer.LogText();
    EXPECT_EQ(log[1], std::make_pair(fmi2Error, expected)) << importer.LogText();
    EXPECT_TRUE(Terminated());
    ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << importer.LogText();
  }
}

// Guards the start of the pump commands through the unit: pumps 1 and 2 were running before
// the initialisation and pump 3 was not, so the motors Moteur1 and Moteur2 are supplied with
// their Ualim and Moteur3 is not, at the initial call and after it.
TEST_F(ModelUnit, RunningPumpsAreSuppliedFromTheStart) {
  EnterInitialisation();
  auto supplies = [&] {
    EXPECT_EQ(Get(Auxiliary(1051)), Get(Parameter(145)));  // Moteur1.Um, Moteur1.Ualim
    EXPECT_EQ(Get(Auxiliary(107)), Get(Parameter(23)));    // Moteur2.Um, Moteur2.Ualim
    EXPECT_EQ(Get(Auxiliary(1070)), 0.0);                  // Moteur3.Um
  };
  supplies();
  EXPECT_EQ(Get(Parameter(145)), 380.0);
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  supplies();
}

}  // namespace
