// Co-simulation through the real loading path with the stand-in model (x' = -k·x, a relation
// x > threshold, an optional time event): CVODE steps, events inside a step, the warnings of
// the communication step, the status queries and termination by the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "importer/harness.h"

using importer::Allocator;
using importer::Importer;
using importer::StandinGUID;
using importer::Unit;
using importer::Auxiliary;
using importer::Derivative;
using importer::Parameter;
using importer::State;

namespace {

constexpr fmi2ValueReference kThreshold = Parameter(1), kEventTime = Parameter(2),
                             kFailCode = Parameter(3), kFailDemand = Parameter(4);
constexpr fmi2ValueReference kX = State(0), kCrossings = Auxiliary(1), kTimeEventSeen = Auxiliary(2);
constexpr double TwoPow50 = 8.881784197001252e-16;

class CoSimulation : public ::testing::Test {
 protected:
  void SetUp() override {
    Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    c = fmi.fmi2Instantiate("cs", fmi2CoSimulation, StandinGUID, "", importer.Callbacks(),
                            fmi2False, fmi2True);
    ASSERT_NE(c, nullptr);
  }
  void TearDown() override {
    fmi.fmi2FreeInstance(c);
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
  }
  // A new instance in place of the current one, for the next case of a table.
  void Fresh() {
    fmi.fmi2FreeInstance(c);
    c = fmi.fmi2Instantiate("cs", fmi2CoSimulation, StandinGUID, "", importer.Callbacks(),
                            fmi2False, fmi2True);
    ASSERT_NE(c, nullptr);
  }
  void Set(fmi2ValueReference vr, double v) { ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &v), fmi2OK); }
  double Get(fmi2ValueReference vr) {
    double v = std::numeric_limits<double>::quiet_NaN();
    EXPECT_LE(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2Warning) << importer.LogText();
    return v;
  }
  void Initialize(double stopTime = 10, int stopDefined = fmi2True) {
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-8, 0.0, stopDefined, stopTime), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  }
  double Time() {
    double t = -1;
    EXPECT_EQ(fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &t), fmi2OK);
    return t;
  }

  Unit unit{importer::StandinUnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = nullptr;
};

// Guards the integration itself and the exact communication time after many steps.
TEST_F(CoSimulation, DecayReachesOneOverE) {
  Initialize();
  double t = 0;
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(fmi.fmi2DoStep(c, t, 0.01, fmi2True), fmi2OK) << importer.LogText();
    EXPECT_EQ(Time(), t + 0.01);
    t = Time();
  }
  EXPECT_NEAR(Get(kX), std::exp(-1.0), 1e-6);
  EXPECT_TRUE(importer.Logged("fmi2DoStep", fmi2OK));
  importer.ClearLog();
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2OK);
  EXPECT_EQ(importer.Log().size(), 4u) << importer.LogText();
  EXPECT_EQ(importer.Log()[1].message.rfind("Sundials CVode Statistics\n", 0), 0u);
  EXPECT_EQ(importer.Log()[2].message.rfind("Rejected count\n", 0), 0u);
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2Terminate: already terminated, ignoring call", fmi2Warning));
}

// Guards a failing terminal section: reported with fmi2Error, and the clean-up still runs to
// the end (the statistics report, state terminated).
TEST_F(CoSimulation, FailingTerminalSection) {
  Initialize();
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), fmi2OK);
  Set(kFailCode, 3);
  Set(kFailDemand, 7);
  importer.ClearLog();
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2Error);
  EXPECT_TRUE(importer.Logged("fmi2Terminate: calling terminal section of dsblock_ failed, QiErr = 3",
                              fmi2Error))
      << importer.LogText();
  const auto log = importer.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const importer::LogRecord& r) {
    return r.message.rfind("Sundials CVode Statistics\n", 0) == 0;
  }));
  EXPECT_TRUE(importer.Logged("fmi2Terminate completed", fmi2OK));
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2Warning);
}

// Guards a state event found by root finding and a time event inside one step: both are
// handled, and the step still ends at its end point.
TEST_F(CoSimulation, StateAndTimeEventsInsideAStep) {
  Set(kEventTime, 0.3);
  Initialize();
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 1.0, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(Time(), 1.0);
  EXPECT_EQ(Get(kCrossings), 1.0) << "x crosses 0.5 at t = ln 2";
  EXPECT_EQ(Get(kTimeEventSeen), 1.0);
  EXPECT_NEAR(Get(kX), std::exp(-1.0), 1e-6);
}

// Guards a time event exactly at the end of a step: it is updated within that step.
TEST_F(CoSimulation, TimeEventAtTheEndPointIsHandledInThatStep) {
  Set(kEventTime, 0.5);
  Initialize();
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(Time(), 0.5);
  EXPECT_EQ(Get(kTimeEventSeen), 1.0);
}

// Guards every refusal of the communication step: the text, the status and no change of time.
TEST_F(CoSimulation, RefusedSteps) {
  EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.1, fmi2True), fmi2Warning);
  EXPECT_TRUE(importer.Logged(
      "fmi2DoStep: Initialization must be finished before calling fmiDoStep", fmi2Warning));
  Initialize(1.0);
  struct Case {
    double cp, h;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {0.5, 0.1, "fmi2DoStep: currentCommunicationPoint = 0.5000000000000000, expected 0.0000000000000000"},
      {0.0, 1.5, "fmi2DoStep: trying to compute past tStop = 1.000000, to 1.5000000000000000,  at t = 0.000000"},
      {0.0, -0.1, "fmi2DoStep: invalid communication step, currentCommunicationPoint = 0, communicationStepSize = -0.1"},
      {nan, 0.1, "fmi2DoStep: invalid communication step, currentCommunicationPoint = nan, communicationStepSize = 0.1"},
      {0.0, INFINITY, "fmi2DoStep: invalid communication step, currentCommunicationPoint = 0, communicationStepSize = inf"},
  };
  for (const Case& k : cases) {
    importer.ClearLog();
    EXPECT_EQ(fmi.fmi2DoStep(c, k.cp, k.h, fmi2True), fmi2Warning) << k.text;
    EXPECT_TRUE(importer.Logged(k.text, fmi2Warning)) << importer.LogText();
    EXPECT_EQ(Time(), 0.0);
  }
  // A step ending past tStop by no more than the rounding margin is clipped to tStop.
  importer.ClearLog();
  const double pastStop = std::nextafter(1.0, 2.0);
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, pastStop, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(Time(), 1.0);
  EXPECT_TRUE(importer.Logged(
      "t = 0.000000: Reducing communicationStepSize 2.2204460492503131e-16 s to avoid passing "
      "tStop.\n",
      fmi2OK))
      << importer.LogText();
  // A point within (|t| + 1)·2^-50 of the time is accepted, one just beyond it is not.
  EXPECT_EQ(fmi.fmi2DoStep(c, pastStop, 0, fmi2True), fmi2OK);
  EXPECT_EQ(fmi.fmi2DoStep(c, 1.0 + 2 * TwoPow50, 0, fmi2True), fmi2Warning);
}

// Guards a step asked for in event mode, which an importer reaches with the model-exchange
// calls: refused with fmi2Warning and nothing changed, the step returning at once; back in
// continuous-time mode the step runs.
TEST_F(CoSimulation, StepInEventModeIsRefused) {
  Set(kEventTime, 0.05);
  Initialize();
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK);
  for (double h : {0.0, 0.1}) {
    importer.ClearLog();
    EXPECT_EQ(fmi.fmi2DoStep(c, 0, h, fmi2True), fmi2Warning);
    EXPECT_TRUE(importer.Logged("fmi2DoStep: not allowed in this state", fmi2Warning))
        << importer.LogText();
    EXPECT_EQ(Time(), 0.0);
  }
  fmi2EventInfo info{};
  ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK);
  EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.1, fmi2True), fmi2Warning);
  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK);
  EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.1, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(Time(), 0.1);
  EXPECT_EQ(Get(kTimeEventSeen), 1.0);
}

// Guards a start time that is not a number: the experiment set-up refuses it, naming it, and
// keeps the time it had, from which the instance then starts and steps (it used to take it, and
// every step from there was a wrong communication point).
TEST_F(CoSimulation, StartTimeThatIsNotANumberIsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, nan, fmi2False, 0), fmi2Error);
  EXPECT_TRUE(importer.Logged(
      "fmi2SetupExperiment: startTime = nan is not a finite time short of the time limit 1e+100, "
      "ignoring call",
      fmi2Error))
      << importer.LogText();
  EXPECT_EQ(Time(), 0.0);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.1, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(Time(), 0.1);
}

// Guards the integrator's set-up when one of the importer's allocations fails: initialisation
// is fatal and says why ("memory allocation failed" for the integrator's record and arrays
// too), and freeing gives every block back.
TEST_F(CoSimulation, FailedAllocationInTheIntegratorSetUpIsReported) {
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  bool failedOne = false;
  for (long n = 1; n < 20; ++n) {
    SCOPED_TRACE(n);
    Fresh();
    importer.ClearLog();
    Allocator::Get().FailAt(n);
    const fmi2Status status = fmi.fmi2EnterInitializationMode(c);
    Allocator::Get().FailAt(0);
    if (status == fmi2OK) break;
    failedOne = true;
    EXPECT_EQ(status, fmi2Fatal);
    EXPECT_TRUE(importer.Logged("memory allocation failed", fmi2Error)) << importer.LogText();
  }
  EXPECT_TRUE(failedOne);
}

// Guards a zero step: one event update at the current time (two model passes), its result
// returned, no closing message and no change of time; a model that ends the run in that
// update makes the zero step return fmi2Discard.
TEST_F(CoSimulation, ZeroStepIsAnEventUpdate) {
  const fmi2ValueReference calls = importer::ValueRef(0, 6, 4);
  Initialize();
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), fmi2OK);
  const double before = Get(calls);
  importer.ClearLog();
  ASSERT_EQ(fmi.fmi2DoStep(c, 0.5, 0, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(Get(calls), before + 2) << importer.LogText();
  EXPECT_FALSE(importer.Logged("fmi2DoStep", fmi2OK));
  EXPECT_EQ(Time(), 0.5);
  Set(kFailCode, -999);
  Set(kFailDemand, 5);
  EXPECT_EQ(fmi.fmi2DoStep(c, 0.5, 0, fmi2True), fmi2Discard) << importer.LogText();
  EXPECT_TRUE(importer.Logged("fmiDoStep: simulation terminated by model", fmi2Discard));
  EXPECT_EQ(Time(), 0.5);
}

// Guards a second fmi2EnterInitializationMode of a running instance: refused, and the time
// of the instance stays where the steps left it.
TEST_F(CoSimulation, RefusedInitialisationKeepsTheTime) {
  Initialize();
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), fmi2OK);
  importer.ClearLog();
  EXPECT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2Warning);
  EXPECT_TRUE(importer.Logged("model cannot be initialized in current state(6)", fmi2Warning))
      << importer.LogText();
  EXPECT_EQ(Time(), 0.5);
  EXPECT_EQ(fmi.fmi2DoStep(c, 0.5, 0.5, fmi2True), fmi2OK) << importer.LogText();
}

// Guards the answers of the queries of asynchronous stepping and of unknown status kinds.
TEST_F(CoSimulation, StatusQueries) {
  Initialize();
  struct Case {
    fmi2Status status;
    const char* text;
  };
  fmi2Status s;
  fmi2Integer i;
  fmi2String str;
  fmi2Real r;
  fmi2Boolean b = 7;
  const Case cases[] = {
      {fmi.fmi2CancelStep(c), "fmi2CancelStep: asynchronous execution of fmiDoStep is not supported"},
      {fmi.fmi2GetStatus(c, fmi2DoStepStatus, &s),
       "fmi2GetStatus: not supported since asynchronous execution of fmiDoStep is not supported"},
      {fmi.fmi2GetStringStatus(c, fmi2PendingStatus, &str),
       "fmi2GetStringStatus: not supported since asynchronous execution of fmiDoStep is not supported"},
      {fmi.fmi2GetIntegerStatus(c, fmi2LastSuccessfulTime, &i), "fmi2GetIntegerStatus: fmiStatusKind 2 unknown"},
      {fmi.fmi2GetRealStatus(c, fmi2DoStepStatus, &r), "fmi2GetRealStatus: fmiStatusKind 0 unknown"},
      {fmi.fmi2GetBooleanStatus(c, fmi2LastSuccessfulTime, &b), "fmi2GetBooleanStatus: fmiStatusKind 2 unknown"},
      // Kinds outside the enumeration, as a C importer may pass them: read as plain ints, which
      // the sanitizer build checks.
      {fmi.fmi2GetRealStatus(c, static_cast<fmi2StatusKind>(-1), &r), "fmi2GetRealStatus: fmiStatusKind -1 unknown"},
      {fmi.fmi2GetIntegerStatus(c, static_cast<fmi2StatusKind>(99), &i), "fmi2GetIntegerStatus: fmiStatusKind 99 unknown"},
      {fmi.fmi2GetBooleanStatus(c, static_cast<fmi2StatusKind>(7), &b), "fmi2GetBooleanStatus: fmiStatusKind 7 unknown"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.status, fmi2Discard) << k.text;
    EXPECT_TRUE(importer.Logged(k.text, fmi2Discard)) << k.text << "\n" << importer.LogText();
  }
  EXPECT_EQ(fmi.fmi2GetBooleanStatus(c, fmi2Terminated, &b), fmi2OK);
  EXPECT_EQ(b, fmi2False);
}

// Guards the input and output derivative checks on a model without inputs and outputs.
TEST_F(CoSimulation, InputAndOutputDerivativeChecks) {
  fmi2ValueReference vr = (5u << 24);
  fmi2Integer order = 1;
  double value = 1;
  EXPECT_EQ(fmi.fmi2SetRealInputDerivatives(c, &vr, 1, &order, &value), fmi2Warning);
  EXPECT_TRUE(importer.Logged(
      "fmi2SetRealInputDerivatives: fmi2EnterInitializationMode must be called before calling "
      "fmi2SetRealInputDerivatives",
      fmi2Warning));
  Initialize();
  EXPECT_EQ(fmi.fmi2SetRealInputDerivatives(c, &vr, 1, &order, &value), fmi2Warning);
  EXPECT_TRUE(importer.Logged(
      "fmi2SetRealInputDerivatives: invalid nvr = 1 (number of inputs = 0), ignoring call",
      fmi2Warning));
  vr = (4u << 24);
  EXPECT_EQ(fmi.fmi2GetRealOutputDerivatives(c, &vr, 1, &order, &value), fmi2Warning);
  EXPECT_TRUE(importer.Logged(
      "fmi2GetRealOutputDerivatives: invalid nvr = 1 (number of outputs = 0)", fmi2Warning));
}

// Guards termination by the model at an event inside a step: Discard with its text, the flag
// for the status query, and every later step refused.
TEST_F(CoSimulation, TerminationByTheModelInsideAStep) {
  Set(kEventTime, 0.25);
  Set(kFailCode, -999);
  Set(kFailDemand, 5);
  Initialize();
  EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), fmi2Discard) << importer.LogText();
  EXPECT_TRUE(importer.Logged("fmiDoStep: simulation terminated by model", fmi2Discard) ||
              importer.Logged("fmi2DoStep: simulation terminated by model", fmi2Discard))
      << importer.LogText();
  fmi2Boolean terminated = fmi2False;
  EXPECT_EQ(fmi.fmi2GetBooleanStatus(c, fmi2Terminated, &terminated), fmi2OK);
  EXPECT_EQ(terminated, fmi2True);
  double t = Time();
  EXPECT_LE(t, 0.25 + 1e-12);
  EXPECT_EQ(fmi.fmi2DoStep(c, t, 0.1, fmi2True), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2DoStep: model is terminated", fmi2Warning));
  // A refused initialisation does not start a new run.
  EXPECT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2Warning);
  importer.ClearLog();
  EXPECT_EQ(fmi.fmi2DoStep(c, t, 0.1, fmi2True), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2DoStep: model is terminated", fmi2Warning)) << importer.LogText();
}

// Guards a model failure inside CVODE's callbacks (right-hand side, root function, the
// evaluations of the Jacobian): the step fails cleanly with fmi2Error, the instance is
// terminated (its integrator freed only after CVODE returned: checked under the sanitizers),
// and later steps are refused.
TEST_F(CoSimulation, ModelFailureInsideTheIntegrator) {
  struct Case {
    double code, demand;
    const char* where;
    const char* flag;  // CVODE's failure, as the unit reports it
  };
  const Case cases[] = {{2, 2, "right-hand side, terminating", "CV_FIRST_RHSFUNC_ERR"},
                        {1, 2, "right-hand side, recoverable", "CV_FIRST_RHSFUNC_ERR"},
                        {2, 4, "root function", "CV_RTFUNC_FAIL"},
                        {2, 8, "Jacobian", "CV_LSETUP_FAIL"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    Fresh();
    Initialize();
    // Set after the initialisation, so that the failure happens inside the integrator.
    Set(kFailDemand, k.demand);
    Set(kFailCode, k.code);
    importer.ClearLog();
    EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), fmi2Error) << importer.LogText();
    EXPECT_TRUE(importer.Logged("fmi2DoStep: integration_step failed", fmi2Error))
        << importer.LogText();
    EXPECT_TRUE(importer.Logged(std::string("SUNDIALS_ERROR: CVode() failed with flag = ") + k.flag,
                                fmi2Error))
        << importer.LogText();
    EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), fmi2Warning);
    EXPECT_TRUE(importer.Logged("fmi2DoStep: model is terminated", fmi2Warning));
  }
}

// Guards what the importer sees when the model fails or ends the run during a step, before
// the integration (the update at the step's start) or at an event inside it (a time event at
// 0.25, or the state event at ln 2 found by root finding): the texts with their levels, the
// result, where the time stays, and whether the instance is still usable afterwards.
TEST_F(CoSimulation, FailuresAndTerminationDuringAStep) {
  const double none = 1e100, ln2 = std::log(2.0);
  struct Case {
    const char* where;
    double code, demand, eventTime;
    fmi2Status result;
    const char* text;  // logged at textLevel
    fmi2Status textLevel;
    double time;       // the last successful time afterwards
    bool terminated;   // later steps refused; otherwise the instance steps on
  };
  const Case cases[] = {
      {"update at the start, QiErr 1", 1, 2, none, fmi2Discard,
       "fmi2DoStep: dsblock_ failed, QiErr = 1", fmi2Error, 0, false},
      {"update at the start, QiErr 2", 2, 2, none, fmi2Error,
       "fmi2DoStep: dsblock_ failed, QiErr = 2", fmi2Error, 0, true},
      {"event update at a time event", 2, 5, 0.25, fmi2Error,
       "event updating: dsblock_ failed, QiErr = 2", fmi2Error, 0.25, true},
      {"event update at a state event", 2, 5, none, fmi2Error,
       "fmi2DoStep: integration_step failed", fmi2Error, ln2, true},
      {"termination at a time event", -999, 5, 0.25, fmi2Discard,
       "fmiDoStep: simulation terminated by model", fmi2Discard, 0.25, true},
      {"termination at a state event", -999, 5, none, fmi2Discard,
       "fmi2DoStep: simulation terminated by model", fmi2Discard, ln2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    Fresh();
    Set(kEventTime, k.eventTime);
    Set(kFailCode, k.code);
    Set(kFailDemand, k.demand);
    Initialize();
    importer.ClearLog();
    EXPECT_EQ(fmi.fmi2DoStep(c, 0, 1.0, fmi2True), k.result) << importer.LogText();
    EXPECT_TRUE(importer.Logged(k.text, k.textLevel)) << importer.LogText();
    EXPECT_NEAR(Time(), k.time, 1e-6);
    fmi2Boolean byModel = fmi2False;
    EXPECT_EQ(fmi.fmi2GetBooleanStatus(c, fmi2Terminated, &byModel), fmi2OK);
    EXPECT_EQ(byModel, k.code == -999 ? fmi2True : fmi2False);
    if (k.terminated) {
      EXPECT_EQ(fmi.fmi2DoStep(c, Time(), 0.1, fmi2True), fmi2Warning);
      EXPECT_TRUE(importer.Logged("fmi2DoStep: model is terminated", fmi2Warning));
    } else {
      Set(kFailCode, 0);
      EXPECT_EQ(fmi.fmi2DoStep(c, 0, 1.0, fmi2True), fmi2OK) << importer.LogText();
      EXPECT_EQ(Time(), 1.0);
    }
  }
}

}  // namespace

namespace {

// The linear stand-in: x' = A·x + B·u, y = C·x (one input, one output).
class LinearCoSimulation : public ::testing::Test {
 protected:
  static constexpr fmi2ValueReference kInput = importer::Input(0);
  static constexpr fmi2ValueReference kOutput = importer::Output(0);
  static constexpr fmi2ValueReference kDerivative0 = Derivative(0);
  void SetUp() override {
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    c = fmi.fmi2Instantiate("lin", fmi2CoSimulation, importer::LinearGUID, "",
                            importer.Callbacks(), fmi2False, fmi2True);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-10, 0.0, fmi2False, 0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  }
  void TearDown() override { fmi.fmi2FreeInstance(c); }
  double Get(fmi2ValueReference vr) {
    double v = 0;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << importer.LogText();
    return v;
  }
  Unit unit{importer::LinearUnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = nullptr;
};

// Guards the input extrapolation over one step, and that it lasts for that step only.
TEST_F(LinearCoSimulation, InputDerivativesLastOneStep) {
  fmi2Integer order = 1;
  double slope = 2.0;
  ASSERT_EQ(fmi.fmi2SetRealInputDerivatives(c, &kInput, 1, &order, &slope), fmi2OK);
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 0.25, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_NEAR(Get(kInput), 0.5, 1e-12);
  ASSERT_EQ(fmi.fmi2DoStep(c, 0.25, 0.25, fmi2True), fmi2OK);
  EXPECT_NEAR(Get(kInput), 0.5, 1e-12) << "without new derivatives the input stays constant";

  order = 2;
  EXPECT_EQ(fmi.fmi2SetRealInputDerivatives(c, &kInput, 1, &order, &slope), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2SetRealInputDerivatives: derivative order 2 is not supported"));
  order = 1;
  EXPECT_EQ(fmi.fmi2SetRealInputDerivatives(c, &kOutput, 1, &order, &slope), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2SetRealInputDerivatives: variable is not input"));

  // An input set after its derivative becomes the base of the extrapolation.
  order = 1;
  ASSERT_EQ(fmi.fmi2SetRealInputDerivatives(c, &kInput, 1, &order, &slope), fmi2OK);
  const double u = 1.0;
  ASSERT_EQ(fmi.fmi2SetReal(c, &kInput, 1, &u), fmi2OK);
  ASSERT_EQ(fmi.fmi2DoStep(c, 0.5, 0.25, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_NEAR(Get(kInput), 1.5, 1e-12);
}

// Guards the output derivative: a backward difference over the last integration segment for
// order 1, 0 for higher orders, refusals for order 0 and for a reference that is no output.
TEST_F(LinearCoSimulation, OutputDerivatives) {
  const fmi2ValueReference refs[2] = {kOutput, kOutput};
  const fmi2Integer orders[2] = {1, 2};
  double values[2] = {-1, -1};
  // Before the first step there is no interval to estimate over: 0, with a warning.
  ASSERT_EQ(fmi.fmi2GetRealOutputDerivatives(c, refs, 1, orders, values), fmi2OK);
  EXPECT_EQ(values[0], 0.0);
  EXPECT_TRUE(importer.Logged(
      "fmi2GetRealOutputDerivatives: time interval for estimate is 0.000000, returning 0",
      fmi2Warning))
      << importer.LogText();
  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 1e-4, fmi2True), fmi2OK);
  ASSERT_EQ(fmi.fmi2GetRealOutputDerivatives(c, refs, 2, orders, values), fmi2Warning)
      << "nvr 2 exceeds the one output";
  ASSERT_EQ(fmi.fmi2GetRealOutputDerivatives(c, refs, 1, orders, values), fmi2OK) << importer.LogText();
  // dy/dt = C·x' with C = (1, 2, 3).
  const double dydt = Get(kDerivative0) + 2 * Get(kDerivative0 + 1) + 3 * Get(kDerivative0 + 2);
  EXPECT_NEAR(values[0], dydt, 1e-3 * std::fabs(dydt));
  ASSERT_EQ(fmi.fmi2GetRealOutputDerivatives(c, &refs[1], 1, &orders[1], &values[1]), fmi2OK);
  EXPECT_EQ(values[1], 0.0);

  const fmi2Integer zero = 0;
  EXPECT_EQ(fmi.fmi2GetRealOutputDerivatives(c, refs, 1, &zero, values), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2GetRealOutputDerivatives: derivative order 0 is not allowed"));
  EXPECT_EQ(fmi.fmi2GetRealOutputDerivatives(c, &kInput, 1, orders, values), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2GetRealOutputDerivatives: variable is not output"));
}

// Guards NULL arguments of the co-simulation, FMU-state and directional-derivative calls:
// a Warning that names the argument and nothing written; a NULL component is fmi2Error.
TEST_F(LinearCoSimulation, NullArgumentsAreRefused) {
  const fmi2Integer order = 1;
  double value = 0;
  fmi2FMUstate* noHandle = nullptr;
  const fmi2ValueReference known = (2u << 24) | 0;
  struct Case {
    fmi2Status status;
    const char* text;
  };
  const Case cases[] = {
      {fmi.fmi2SetRealInputDerivatives(c, nullptr, 1, &order, &value),
       "fmi2SetRealInputDerivatives: argument vr is NULL"},
      {fmi.fmi2GetRealOutputDerivatives(c, &kOutput, 1, nullptr, &value),
       "fmi2GetRealOutputDerivatives: argument order is NULL"},
      {fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, nullptr),
       "fmi2GetRealStatus: argument value is NULL"},
      {fmi.fmi2GetBooleanStatus(c, fmi2Terminated, nullptr),
       "fmi2GetBooleanStatus: argument value is NULL"},
      {fmi.fmi2GetDirectionalDerivative(c, &kDerivative0, 1, &known, 1, nullptr, &value),
       "fmi2GetDirectionalDerivative: argument dvKnown is NULL"},
      {fmi.fmi2GetFMUstate(c, noHandle), "fmi2GetFMUstate: FMUstate == NULL"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.status, fmi2Warning) << k.text;
    EXPECT_TRUE(importer.Logged(k.text, fmi2Warning)) << k.text << "\n" << importer.LogText();
  }
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(fmi.fmi2FreeFMUstate(c, noHandle), fmi2OK);
  EXPECT_EQ(fmi.fmi2DoStep(nullptr, 0, 0.1, fmi2True), fmi2Error);
  EXPECT_EQ(fmi.fmi2GetFMUstate(nullptr, noHandle), fmi2Error);
  EXPECT_EQ(fmi.fmi2SetFMUstate(nullptr, nullptr), fmi2Error);
  EXPECT_EQ(fmi.fmi2GetDirectionalDerivative(nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr),
            fmi2Error);
  EXPECT_EQ(fmi.fmi2CancelStep(nullptr), fmi2Error);
}

// Guards inline integration, where the model advances itself one fixed step h per event update
// (explicit Euler in the linear stand-in): the unit walks the grid k·h from time 0 and stops at
// the last grid point within 0.1·h of the end, accepts the next point within 1.5·h, refuses the
// derivative calls, and has no integrator to report on.
TEST(InlineIntegration, WalksTheGridOfFixedSteps) {
  Allocator::Get().Reset();
  Unit unit(importer::LinearUnitPath());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = fmi.fmi2Instantiate("inline", fmi2CoSimulation, importer::LinearGUID, "",
                                        importer.Callbacks(), fmi2False, fmi2True);
  ASSERT_NE(c, nullptr);
  const fmi2ValueReference step = (1u << 24) | 16;
  const double h = 0.1;
  ASSERT_EQ(fmi.fmi2SetReal(c, &step, 1, &h), fmi2OK);
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  const fmi2ValueReference states[3] = {State(0), State(1), State(2)};
  double x[3];
  ASSERT_EQ(fmi.fmi2GetReal(c, states, 3, x), fmi2OK);
  auto time = [&] {
    double t = -1;
    EXPECT_EQ(fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &t), fmi2OK);
    return t;
  };

  ASSERT_EQ(fmi.fmi2DoStep(c, 0, 0.25, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(time(), 0.2) << "two grid points, half a step short of the end";
  ASSERT_EQ(fmi.fmi2DoStep(c, 0.25, 0.25, fmi2True), fmi2OK) << importer.LogText();
  EXPECT_EQ(time(), 0.5);
  EXPECT_EQ(fmi.fmi2DoStep(c, 0.7, 0.1, fmi2True), fmi2Warning);
  EXPECT_TRUE(importer.Logged(
      "fmi2DoStep: currentCommunicationPoint = 0.7000000000000000, expected 0.5000000000000000",
      fmi2Warning));

  // Five Euler steps x := x + h·A·x.
  const double a[9] = {-1.0, 0.5, 0.0, 0.0, -2.0, 0.3, 0.2, 0.4, 0.0};
  for (int k = 0; k < 5; ++k) {
    double next[3];
    for (int i = 0; i < 3; ++i)
      next[i] = x[i] + h * (a[3 * i] * x[0] + a[3 * i + 1] * x[1] + a[3 * i + 2] * x[2]);
    std::copy(next, next + 3, x);
  }
  double stepped[3];
  ASSERT_EQ(fmi.fmi2GetReal(c, states, 3, stepped), fmi2OK);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(stepped[i], x[i], 1e-12) << i;

  const fmi2ValueReference input = (5u << 24), output = (1u << 28) | (4u << 24);
  const fmi2Integer order = 1;
  double value = 1;
  EXPECT_EQ(fmi.fmi2SetRealInputDerivatives(c, &input, 1, &order, &value), fmi2Warning);
  EXPECT_EQ(fmi.fmi2GetRealOutputDerivatives(c, &output, 1, &order, &value), fmi2Warning);
  for (const char* text : {"fmi2SetRealInputDerivatives is not suported with inline integration",
                           "fmi2GetRealOutputDerivatives is not suported with inline integration"})
    EXPECT_TRUE(importer.Logged(text, fmi2Warning)) << text;
  importer.ClearLog();
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2OK);
  for (const importer::LogRecord& r : importer.Log())
    EXPECT_NE(r.message.rfind("Sundials CVode Statistics", 0), 0u);
  fmi.fmi2FreeInstance(c);
  EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u);
}

}  // namespace
