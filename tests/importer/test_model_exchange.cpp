// Model exchange through the test importer with the stand-in model: a whole run with its
// events, every misuse of the mode calls, and the model's failures in each call.
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "importer/standin_session.h"

namespace {

using namespace standin;

class ModelExchange : public Session {
 protected:
  // A fresh instance in place of the fixture's.
  void Fresh() {
    fmi.fmi2FreeInstance(c);
    c = Instantiate("me");
    ASSERT_NE(c, nullptr);
    log.ClearLog();
  }
  fmi2EventInfo NewDiscreteStates(fmi2Status expected = fmi2OK) {
    fmi2EventInfo info{};
    EXPECT_EQ(fmi.fmi2NewDiscreteStates(c, &info), expected) << log.LogText();
    return info;
  }
  // Event mode until the iteration converged, then back to continuous time; eventPasses
  // counts the fmi2NewDiscreteStates calls it took.
  void HandleEvent() {
    ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK) << log.LogText();
    fmi2EventInfo info{};
    info.newDiscreteStatesNeeded = fmi2True;
    for (eventPasses = 0; eventPasses < 30 && info.newDiscreteStatesNeeded; ++eventPasses)
      info = NewDiscreteStates();
    ASSERT_FALSE(info.newDiscreteStatesNeeded);
    nextEvent = info.nextEventTimeDefined ? info.nextEventTime : 1e300;
    ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
  }
  double nextEvent = 1e300;
  int eventPasses = 0;
};

// Guards the whole model-exchange sequence: statuses, the texts of every call, the event
// information of a time event, the state and crossing events found by the importer, and the
// event iteration of each event run to convergence over successive calls.
TEST_F(ModelExchange, WholeRunWithTimeAndStateEvents) {
  Set(TimeEvent, 0.3);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  EXPECT_TRUE(log.Logged("fmi2EnterInitializationMode...", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2EnterInitializationMode completed", fmi2OK));
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK);
  EXPECT_TRUE(log.Logged("fmi2ExitInitializationMode...", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2ExitInitializationMode completed", fmi2OK));

  fmi2EventInfo info = NewDiscreteStates();
  EXPECT_FALSE(info.newDiscreteStatesNeeded);
  EXPECT_FALSE(info.terminateSimulation);
  EXPECT_FALSE(info.valuesOfContinuousStatesChanged);
  EXPECT_TRUE(info.nextEventTimeDefined) << "the pending time event is announced";
  EXPECT_EQ(info.nextEventTime, 0.3);
  EXPECT_TRUE(log.Logged("fmi2NewDiscreteStates...", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2NewDiscreteStates completed", fmi2OK));
  nextEvent = info.nextEventTime;
  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK);
  EXPECT_TRUE(log.Logged("fmi2EnterContinuousTimeMode done", fmi2OK));

  // Explicit Euler with step h; events at the time event and at the sign change of x - 0.5.
  const double h = 0.01;
  double x = 0, dx = 0, z[2] = {0, 0};
  ASSERT_EQ(fmi.fmi2GetContinuousStates(c, &x, 1), fmi2OK);
  ASSERT_EQ(x, 1.0);
  ASSERT_EQ(fmi.fmi2GetEventIndicators(c, z, 2), fmi2OK);
  double zPrevious = z[0];
  int timeEvents = 0, stateEvents = 0;
  for (int step = 1; step <= 100; ++step) {
    ASSERT_EQ(fmi.fmi2GetDerivatives(c, &dx, 1), fmi2OK) << log.LogText();
    ASSERT_EQ(dx, -x);
    x += h * dx;
    const double t = step * h;
    ASSERT_EQ(fmi.fmi2SetTime(c, t), fmi2OK);
    ASSERT_EQ(fmi.fmi2SetContinuousStates(c, &x, 1), fmi2OK);
    ASSERT_EQ(fmi.fmi2GetEventIndicators(c, z, 2), fmi2OK);
    fmi2Boolean enterEventMode = fmi2True, terminate = fmi2True;
    ASSERT_EQ(fmi.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate), fmi2OK);
    EXPECT_FALSE(enterEventMode);
    EXPECT_FALSE(terminate);
    const bool timeEvent = t >= nextEvent;
    const bool stateEvent = zPrevious * z[0] < 0;
    if (timeEvent || stateEvent) {
      timeEvents += timeEvent;
      stateEvents += stateEvent;
      HandleEvent();
      // Each event changes a discrete value in its first pass: the first call asks for
      // another, the second converges.
      EXPECT_EQ(eventPasses, 2) << "event at " << t;
    }
    zPrevious = z[0];
  }
  EXPECT_EQ(timeEvents, 1);
  EXPECT_EQ(stateEvents, 1);
  EXPECT_EQ(Get(Crossings), 1) << "the crossing counted once, at its event";
  EXPECT_EQ(Get(Ref(3, 6, 2)), 1) << "the time event was seen by the model";
  EXPECT_NEAR(Get(StateCopy), std::pow(1 - h, 100), 1e-12);
  EXPECT_TRUE(log.Logged("fmi2SetTime to 0.5", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2SetContinuousStates", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2GetDerivatives", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2GetEventIndicators", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2CompletedIntegratorStep", fmi2OK));
  EXPECT_TRUE(log.Logged("fmi2EnterEventMode done", fmi2OK));

  double nominal = 0;
  EXPECT_EQ(fmi.fmi2GetNominalsOfContinuousStates(c, &nominal, 1), fmi2OK);
  EXPECT_EQ(nominal, 1.0);
  const double callsBefore = Calls();
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2OK);
  EXPECT_TRUE(log.Logged("fmi2Terminate", fmi2OK));
  EXPECT_EQ(Calls(), callsBefore + 1) << "the terminal section ran";
  for (const auto& r : log.Log())
    EXPECT_EQ(r.status, fmi2OK) << r.message;
}

// Guards every refusal of the mode calls: the text, fmi2Warning, and the state left as it
// was (the call that leaves that state still succeeds afterwards).
TEST_F(ModelExchange, MisuseIsRefusedAndLeavesTheState) {
  using Call = std::function<fmi2Status(const importer::Functions&, fmi2Component)>;
  struct Case {
    const char* what;
    int state;  // 0 instantiated, 1 initialisation, 3 event mode, 5 converged, 6 continuous
    Call call;
    std::string text;
  };
  static double x2[2] = {0.25, 7};
  static double out[3] = {-1, -1, -1};
  static fmi2Boolean flag = 0;
  const std::vector<Case> cases = {
      {"derivatives before initialisation", 0,
       [](auto& f, auto c) { return f.fmi2GetDerivatives(c, out, 1); },
       "fmi2GetDerivatives: fmi2EnterInitializationMode must be called before calling "
       "fmi2GetDerivatives"},
      {"indicators before initialisation", 0,
       [](auto& f, auto c) { return f.fmi2GetEventIndicators(c, out, 2); },
       "fmi2GetEventIndicators: fmi2ExitInitializationMode must be called before calling "
       "fmi2GetEventIndicators"},
      {"indicators in initialisation", 1,
       [](auto& f, auto c) { return f.fmi2GetEventIndicators(c, out, 2); },
       "fmi2GetEventIndicators: fmi2ExitInitializationMode must be called before calling "
       "fmi2GetEventIndicators"},
      {"states before initialisation", 0,
       [](auto& f, auto c) { return f.fmi2GetContinuousStates(c, out, 1); },
       "fmi2GetContinuousStates: fmiEnterInitializationMode must be called before calling "
       "fmi2GetContinuousStates"},
      {"exit without initialisation", 0,
       [](auto& f, auto c) { return f.fmi2ExitInitializationMode(c); },
       "fmi2ExitInitializationMode: may only called in initialization mode"},
      {"exit in event mode", 3, [](auto& f, auto c) { return f.fmi2ExitInitializationMode(c); },
       "fmi2ExitInitializationMode: may only called in initialization mode"},
      {"initialisation twice", 1,
       [](auto& f, auto c) { return f.fmi2EnterInitializationMode(c); },
       "model cannot be initialized in current state(1)"},
      {"event mode from initialisation", 1,
       [](auto& f, auto c) { return f.fmi2EnterEventMode(c); },
       "fmi2EnterEventMode: may only be called in continuous time mode"},
      {"new discrete states in continuous time", 6,
       [](auto& f, auto c) {
         fmi2EventInfo info{};
         return f.fmi2NewDiscreteStates(c, &info);
       },
       "fmi2NewDiscreteStates: may only be called in event mode"},
      {"continuous time before convergence", 3,
       [](auto& f, auto c) { return f.fmi2EnterContinuousTimeMode(c); },
       "fmi2EnterContinuousTimeMode: may only be called when exited event mode"},
      {"time in converged event mode", 5, [](auto& f, auto c) { return f.fmi2SetTime(c, 1); },
       "fmi2SetTime: only allowed for discrete models when not in continuous time mode"},
      {"time in initialisation", 1, [](auto& f, auto c) { return f.fmi2SetTime(c, 1); },
       "fmi2SetTime: not allowed in this state"},
      {"NULL states", 6, [](auto& f, auto c) { return f.fmi2SetContinuousStates(c, nullptr, 1); },
       "fmi2SetContinuousStates: argument x is NULL"},
      {"NULL derivatives", 6, [](auto& f, auto c) { return f.fmi2GetDerivatives(c, nullptr, 1); },
       "fmi2GetDerivatives: argument derivatives is NULL"},
      {"NULL event info", 3, [](auto& f, auto c) { return f.fmi2NewDiscreteStates(c, nullptr); },
       "fmi2NewDiscreteStates: argument eventInfo is NULL"},
      {"NULL step flags", 6,
       [](auto& f, auto c) { return f.fmi2CompletedIntegratorStep(c, 0, nullptr, &flag); },
       "fmi2CompletedIntegratorStep: argument enterEventMode is NULL"},
      {"too many states", 6, [](auto& f, auto c) { return f.fmi2SetContinuousStates(c, x2, 2); },
       "fmi2SetContinuousStates: argument nx = 2 is incorrect, should be 1"},
      {"too few derivatives", 6, [](auto& f, auto c) { return f.fmi2GetDerivatives(c, out, 0); },
       "fmi2GetDerivatives: argument nx = 0 is incorrect, should be 1"},
      {"too many indicators", 6,
       [](auto& f, auto c) { return f.fmi2GetEventIndicators(c, out, 3); },
       "fmi2GetEventIndicators: argument ni = 3 is incorrect, should be 2"},
      // A co-simulation step on a model-exchange instance is refused, a zero step as well.
      {"zero co-simulation step", 6, [](auto& f, auto c) { return f.fmi2DoStep(c, 0, 0, 1); },
       "fmi2DoStep: only allowed for fmuType fmi2CoSimulation"},
      {"co-simulation step", 6, [](auto& f, auto c) { return f.fmi2DoStep(c, 0, 0.1, 1); },
       "fmi2DoStep: only allowed for fmuType fmi2CoSimulation"},
      {"nominals of a wrong count", 0,
       [](auto& f, auto c) { return f.fmi2GetNominalsOfContinuousStates(c, out, 2); },
       "fmi2GetNominalsOfContinuousStates: argument nx = 2 is incorrect, should be 1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Fresh();
    if (k.state >= 1) {
      ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
    }
    if (k.state >= 3) {
      ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK);
    }
    if (k.state >= 5) {
      ASSERT_FALSE(NewDiscreteStates().newDiscreteStatesNeeded);
    }
    if (k.state >= 6) {
      ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK);
    }
    log.ClearLog();
    out[0] = out[1] = out[2] = -1;
    EXPECT_EQ(k.call(fmi, c), fmi2Warning);
    EXPECT_TRUE(log.Logged(k.text, fmi2Warning)) << log.LogText();
    switch (k.state) {
      case 0: EXPECT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText(); break;
      case 1: EXPECT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText(); break;
      case 3: EXPECT_FALSE(NewDiscreteStates().newDiscreteStatesNeeded); break;
      case 5: EXPECT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText(); break;
      case 6: EXPECT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK) << log.LogText(); break;
    }
  }
}

// Guards that a wrong count is served as far as both sides reach, and no further.
TEST_F(ModelExchange, WrongCountsCopyTheCommonPart) {
  ToContinuousTime();
  double x2[2] = {0.25, 7};
  EXPECT_EQ(fmi.fmi2SetContinuousStates(c, x2, 2), fmi2Warning);
  EXPECT_EQ(Get(State), 0.25);
  double z[3] = {-1, -1, -1};
  EXPECT_EQ(fmi.fmi2GetEventIndicators(c, z, 3), fmi2Warning);
  EXPECT_EQ(z[0], 0.25 - 0.5) << "indicators evaluated at the new state";
  EXPECT_EQ(z[2], -1) << "nothing written past the indicators";
}

// Guards the status of each model failure in the model-exchange calls: fmi2Discard where the
// call allows it (the instance stays usable), otherwise fmi2Error and the terminated state.
TEST_F(ModelExchange, ModelFailuresInEachCall) {
  enum class Call { Derivatives, Indicators, Event, Terminate };
  struct Case {
    const char* what;
    double code;
    int demand;
    Call call;
    fmi2Status status;
    bool terminated;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"derivatives, model error", ModelFailure, 2, Call::Derivatives, fmi2Discard, false,
       "fmi2GetDerivatives: dsblock_ failed, QiErr = 1"},
      {"indicators, model error", ModelFailure, 4, Call::Indicators, fmi2Discard, false,
       "fmi2GetEventIndicators: dsblock_ failed, QiErr = 1"},
      // The failure belongs to its call: the next call does not find it standing.
      {"derivatives, failed system", SystemFailure, 2, Call::Derivatives, fmi2Discard, false,
       "fmi2GetDerivatives: dsblock_ failed, QiErr = 1"},
      {"derivatives, other code", 3, 2, Call::Derivatives, fmi2Error, true,
       "fmi2GetDerivatives: dsblock_ failed, QiErr = 3"},
      {"derivatives, terminate", ModelTerminates, 2, Call::Derivatives, fmi2Error, true,
       "fmi2GetDerivatives: dsblock_ failed, QiErr = -999"},
      {"event update, model error", ModelFailure, 5, Call::Event, fmi2Error, true,
       "fmi2NewDiscreteStates: dsblock_ failed, QiErr = 1"},
      {"terminal section", 3, 7, Call::Terminate, fmi2Error, true,
       "fmi2Terminate: calling terminal section of dsblock_ failed, QiErr = 3"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Fresh();
    ToContinuousTime();
    Set(FailDemand, k.demand);
    Set(FailCode, k.code);
    log.ClearLog();
    double out[2] = {-1, -1};
    fmi2EventInfo info{};
    fmi2Status status = fmi2OK;
    switch (k.call) {
      case Call::Derivatives: status = fmi.fmi2GetDerivatives(c, out, 1); break;
      case Call::Indicators: status = fmi.fmi2GetEventIndicators(c, out, 2); break;
      case Call::Event:
        ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK);
        status = fmi.fmi2NewDiscreteStates(c, &info);
        break;
      case Call::Terminate: status = fmi.fmi2Terminate(c); break;
    }
    EXPECT_EQ(status, k.status);
    EXPECT_TRUE(log.Logged(k.text, fmi2Error)) << log.LogText();
    EXPECT_EQ(out[0], -1) << "no value handed out after a failure";
    if (k.terminated) {
      EXPECT_TRUE(Terminated());
    } else {
      Set(FailCode, 0);
      EXPECT_EQ(fmi.fmi2GetDerivatives(c, out, 1), fmi2OK) << "still usable";
    }
  }
}

// Guards the step event asked for by the model: fmi2CompletedIntegratorStep reports it after
// a call that handled no event, and the event that follows clears the request.
TEST_F(ModelExchange, StepEventRequestedByTheModel) {
  Set(StepEvent, 1);
  ToContinuousTime();
  fmi2Boolean enterEventMode = fmi2True, terminate = fmi2True;
  ASSERT_EQ(fmi.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate), fmi2OK);
  EXPECT_FALSE(enterEventMode) << "every call so far handled an event";
  double dx = 0;
  ASSERT_EQ(fmi.fmi2SetTime(c, 0.01), fmi2OK);
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, &dx, 1), fmi2OK);
  ASSERT_EQ(fmi.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate), fmi2OK);
  EXPECT_TRUE(enterEventMode);
  EXPECT_FALSE(terminate);
  HandleEvent();
  ASSERT_EQ(fmi.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate), fmi2OK);
  EXPECT_FALSE(enterEventMode) << "the event cleared the request";
}

// Guards the event information of a state re-initialised by the model: the pass that changed
// the state reports it and asks for another; the converged pass reports no change.
TEST_F(ModelExchange, ReinitialisedStateIsReported) {
  Set(TimeEvent, 0.3);
  Set(Reinit, 0.75);
  ToContinuousTime();
  ASSERT_EQ(fmi.fmi2SetTime(c, 0.3), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK);
  fmi2EventInfo info = NewDiscreteStates();
  EXPECT_TRUE(info.valuesOfContinuousStatesChanged);
  EXPECT_TRUE(info.newDiscreteStatesNeeded);
  info = NewDiscreteStates();
  EXPECT_FALSE(info.valuesOfContinuousStatesChanged);
  EXPECT_FALSE(info.newDiscreteStatesNeeded);
  EXPECT_FALSE(info.nextEventTimeDefined) << "the time event is behind";
  double x = 0;
  ASSERT_EQ(fmi.fmi2GetContinuousStates(c, &x, 1), fmi2OK);
  EXPECT_EQ(x, 0.75);
}

// Guards the model-exchange calls of a model without states: fmi2NewDiscreteStates is taken in
// continuous-time mode and fmi2SetTime after a converged event iteration, which it ends.
TEST(ModelExchangeWithoutStates, EventAndTimeCallsOutsideTheirModes) {
  importer::Allocator::Get().Reset();
  std::string path = importer::LinearUnitPath();
  path.replace(path.rfind("ZentriceLinear"), std::strlen("ZentriceLinear"), "ZentriceStateless");
  importer::Unit unit(path.c_str());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const importer::Functions& fmi = unit.fmi();
  importer::Importer log;
  fmi2Component c = fmi.fmi2Instantiate("stateless", fmi2ModelExchange, importer::LinearGUID, "",
                                        log.Callbacks(), fmi2False, fmi2True);
  ASSERT_NE(c, nullptr) << log.LogText();
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
  fmi2EventInfo info{};
  ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
  ASSERT_FALSE(info.newDiscreteStatesNeeded);
  EXPECT_EQ(fmi.fmi2SetTime(c, 0.5), fmi2OK) << "accepted after convergence" << log.LogText();
  EXPECT_TRUE(log.Logged("fmi2SetTime to 0.5", fmi2OK));
  EXPECT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK) << "the time call entered continuous time";
  ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
  EXPECT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << "taken in continuous time";
  EXPECT_FALSE(info.newDiscreteStatesNeeded);
  EXPECT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << "and back to continuous time";
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2OK) << log.LogText();
  fmi.fmi2FreeInstance(c);
  EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u);
}

// Guards a model failure while leaving initialisation, for both kinds: fmi2Error with the
// failure named (also when the model gave no message of its own) and the instance
// terminated.
TEST_F(ModelExchange, FailedExitOfInitialisationIsReported) {
  struct Case {
    fmi2Type kind;
    const char* text;
  };
  for (const Case& k : {Case{fmi2ModelExchange, "fmi2ExitInitializationMode: dsblock_ failed, QiErr = 3"},
                        Case{fmi2CoSimulation, "fmiExitInitializationMode: dsblock_ failed, QiErr = 3"}}) {
    SCOPED_TRACE(k.text);
    fmi.fmi2FreeInstance(c);
    c = fmi.fmi2Instantiate("exit", k.kind, importer::StandinGUID, "", log.Callbacks(), fmi2False,
                            fmi2False);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
    Set(FailDemand, 0);
    Set(FailCode, 3);
    log.ClearLog();
    EXPECT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2Error);
    EXPECT_TRUE(log.Logged(k.text, fmi2Error)) << log.LogText();
    EXPECT_TRUE(Terminated());
  }
}

// Guards the model's own termination in an event: fmi2OK with terminateSimulation, then no
// further model call for indicators or the terminal section.
TEST_F(ModelExchange, ModelTerminatesInEventUpdate) {
  ToContinuousTime();
  Set(FailDemand, 5);
  Set(FailCode, ModelTerminates);
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK);
  log.ClearLog();
  fmi2EventInfo info = NewDiscreteStates();
  EXPECT_TRUE(info.terminateSimulation);
  EXPECT_FALSE(info.newDiscreteStatesNeeded);
  EXPECT_FALSE(info.nextEventTimeDefined);
  EXPECT_TRUE(log.Logged("fmi2NewDiscreteStates: simulation terminated by model", fmi2OK));
  EXPECT_TRUE(log.Logged("Simulation successfully terminated", fmi2OK)) << log.LogText();
  EXPECT_TRUE(log.Logged("stand-in model terminated", fmi2OK));

  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << "the converged state was entered";
  fmi2Boolean enterEventMode = 1, terminate = 0;
  EXPECT_EQ(fmi.fmi2CompletedIntegratorStep(c, 0, &enterEventMode, &terminate), fmi2OK);
  EXPECT_TRUE(terminate);
  const double calls = Calls();
  double z[2];
  EXPECT_EQ(fmi.fmi2SetTime(c, 0.1), fmi2OK);
  EXPECT_EQ(fmi.fmi2GetEventIndicators(c, z, 2), fmi2OK);
  EXPECT_EQ(fmi.fmi2Terminate(c), fmi2OK);
  EXPECT_EQ(Calls(), calls) << "neither the indicators nor the terminal section called the model";
}

// Guards the event update of co-simulation at a time event inside a step: the model's
// termination is reported as such, any other failure with its QiErr and the instance
// terminated.
TEST_F(ModelExchange, EventUpdateOfCoSimulation) {
  struct Case {
    double code;
    fmi2Status step;
    const char* text;
    fmi2Status textStatus;
  };
  const Case cases[] = {
      {ModelTerminates, fmi2Discard, "event updating: simulation terminated by model", fmi2OK},
      {ModelFailure, fmi2Error, "event updating: dsblock_ failed, QiErr = 1", fmi2Error},
      {3, fmi2Error, "event updating: dsblock_ failed, QiErr = 3", fmi2Error},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    fmi.fmi2FreeInstance(c);
    c = fmi.fmi2Instantiate("cs", fmi2CoSimulation, importer::StandinGUID, "", log.Callbacks(),
                            fmi2False, fmi2True);
    ASSERT_NE(c, nullptr);
    Set(TimeEvent, 0.25);
    Set(FailDemand, 5);
    Set(FailCode, k.code);
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
    log.ClearLog();
    EXPECT_EQ(fmi.fmi2DoStep(c, 0, 0.5, fmi2True), k.step) << log.LogText();
    EXPECT_TRUE(log.Logged(k.text, k.textStatus)) << log.LogText();
    if (k.step == fmi2Error) {
      EXPECT_TRUE(Terminated());
    }
  }
}

// Guards fmi2Reset after termination: back to state 0 and a whole new run from the start.
TEST_F(ModelExchange, ResetAfterTerminateRunsAgain) {
  ToContinuousTime();
  double x = 0.125;
  ASSERT_EQ(fmi.fmi2SetContinuousStates(c, &x, 1), fmi2OK);
  ASSERT_EQ(fmi.fmi2Terminate(c), fmi2OK);
  ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK);
  ToContinuousTime();
  EXPECT_EQ(Get(State), 1.0) << "start value declared again";
  double dx = 0;
  EXPECT_EQ(fmi.fmi2GetDerivatives(c, &dx, 1), fmi2OK);
  EXPECT_EQ(dx, -1.0);
}

}  // namespace
