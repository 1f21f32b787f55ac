// The model call and its driver through the test importer with the stand-in model: the event
// iteration and its limit, the error trap, the global homotopy and instances on two threads.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "importer/standin_session.h"

namespace {

using namespace standin;

class ModelCall : public Session {
 protected:
  static constexpr const char* FinalIterationText =
      "On the final iteration for restart conditions we get:";
  static constexpr const char* RestartFailedText =
      "ERROR: Finding consistent restart conditions failed at time:  0";
};

// Guards the hand-over of the initialisation's event iteration: the initialisation call runs
// one pass and leaves the rest to leaving initialisation, which iterates until converged.
TEST_F(ModelCall, InitialisationIteratesItsEventsWhenLeaving) {
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  EXPECT_EQ(Calls(), 1);
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK);
  EXPECT_EQ(Calls(), 3) << "a model with relations runs a pass with initialCall cleared";
  fmi2EventInfo info{};
  ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK);
  EXPECT_FALSE(info.newDiscreteStatesNeeded) << "nothing left to iterate";
}

// Guards the limit of 25 passes across the successive fmi2NewDiscreteStates of one event: the
// final-iteration text on pass 25, the failure texts and the terminated instance on pass 26.
TEST_F(ModelCall, ToggleForeverInEventModeFailsAfter25Passes) {
  ToContinuousTime();
  Set(Toggle, 1);
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK);
  fmi2EventInfo info{};
  for (int pass = 1; pass <= 25; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
    EXPECT_TRUE(info.newDiscreteStatesNeeded);
    EXPECT_EQ(log.Logged(FinalIterationText, fmi2OK), pass == 25);
  }
  log.ClearLog();
  EXPECT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2Error);
  EXPECT_TRUE(log.Logged(RestartFailedText, fmi2OK)) << log.LogText();
  EXPECT_TRUE(log.Logged("fmi2NewDiscreteStates: dsblock_ failed, QiErr = 1", fmi2Error));
  EXPECT_TRUE(Terminated());

  // The verbose event messages switched on at pass 25 end with the next initial call.
  ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK);
  log.ClearLog();
  ToContinuousTime();
  EXPECT_FALSE(log.Logged("Iterating to find consistent restart conditions.")) << log.LogText();
  EXPECT_FALSE(log.Logged("      during event at Time :  0")) << log.LogText();
}

// Guards the same limit inside one call, when leaving initialisation iterates internally.
TEST_F(ModelCall, ToggleForeverWhenLeavingInitialisationFails) {
  Set(Toggle, 1);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  EXPECT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2Error);
  EXPECT_EQ(Calls(), 26) << "passes 1 to 25 and the verbose pass 26";
  std::vector<std::string> texts;
  for (const auto& r : log.Log()) texts.push_back(r.message);
  const auto final = std::find(texts.begin(), texts.end(), FinalIterationText);
  ASSERT_TRUE(final != texts.end() && final - texts.begin() >= 1 && texts.end() - final >= 4)
      << log.LogText();
  EXPECT_EQ(std::vector<std::string>(final - 1, final + 4),
            (std::vector<std::string>{"", FinalIterationText, "", RestartFailedText, ""}))
      << log.LogText();
  EXPECT_TRUE(Terminated());
}

// Guards the instance's words of the nonlinear solver: every initial call writes the
// tolerance and clears the counter tables, whatever the calls before it left there.
TEST_F(ModelCall, InitialCallsResetTheSolverWords) {
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK);
  EXPECT_EQ(Get(SolverTolerance), 1e-4);
  EXPECT_EQ(Get(SolverCounters), 0);
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK);
  EXPECT_EQ(Get(SolverTolerance), 1e-4) << "written again after the first call changed it";
  EXPECT_EQ(Get(SolverCounters), 0);
}

// Guards the error trap: a model error in the initialisation call ends the call with QiErr 1,
// the runtime's report reaches the importer, and the instance is terminated.
TEST_F(ModelCall, ModelErrorInInitialisationIsTrapped) {
  Set(FailDemand, 0);
  Set(FailCode, ModelFailure);
  EXPECT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2Error);
  EXPECT_TRUE(log.Logged("The following error was detected at time: 0", fmi2Error))
      << log.LogText();
  EXPECT_TRUE(log.Logged("stand-in model failure", fmi2Error));
  EXPECT_TRUE(log.Logged("fmiInitialize: dsblock_ failed, QiErr = 1", fmi2Error));
  EXPECT_TRUE(log.Logged(
      "Unless otherwise indicated by error messages, possible errors are (non-exhaustive):\nThe "
      "model references external data that is not present on the target machine, at least not "
      "with the same location.\n",
      fmi2Error));
  EXPECT_TRUE(Terminated());
}

// Guards the error report of an instance that outlived a newer one: the runtime reads its
// quiet bit and its time-event slots through the newest instance's work arrays, which must
// not be read once that instance is freed.
TEST_F(ModelCall, ErrorReportAfterTheNewestInstanceIsFreed) {
  fmi2Component newer = Instantiate("newer");
  ASSERT_NE(newer, nullptr);
  fmi.fmi2FreeInstance(newer);
  ToContinuousTime();
  Set(FailDemand, 2);
  Set(FailCode, ModelFailure);
  log.ClearLog();
  double dx = 0;
  EXPECT_EQ(fmi.fmi2GetDerivatives(c, &dx, 1), fmi2Discard);
  EXPECT_TRUE(log.Logged("The following error was detected at time: 0", fmi2Error))
      << log.LogText();
  EXPECT_TRUE(log.Logged("stand-in model failure", fmi2Error));
}

// Guards the global homotopy: its start on a failed initial call, the step control after a
// failure (lambda 0.5 with step 0.1 goes back to 0.4 and resumes at 0.45 with step 0.05), and
// the three ways it gives up, each with its text and the failure returned.
TEST_F(ModelCall, GlobalHomotopy) {
  struct Case {
    const char* what;
    double failAt;    // passes at or above this parameter fail
    double failures;  // how many of them
    bool succeeds;
    std::string text;
  };
  const Case cases[] = {
      {"one failure, then done", 0.5, 1, true, "Error: reducing step size for homotopy."},
      {"stuck after starting", 0.5, 1e9, false,
       "Error: adaptive homotopy method got stuck after starting. Can set scripting flag "
       "Advanced.DebugHomotopy=true; simulate again, and open continuation.csv to investigate"},
      {"cannot start", 1e-9, 1e9, false,
       "Error: adaptive homotopy method could not start using actual - check that actual and "
       "simplified arguments are similar."},
      {"simplified problem fails", 0, 1e9, false,
       "Error: could not solve simplified initialization for homotopy method."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fmi.fmi2FreeInstance(c);
    c = Instantiate("homotopy");
    ASSERT_NE(c, nullptr);
    Set(Homotopy, 1);
    Set(HomotopyFailAt, k.failAt);
    Set(HomotopyFailures, k.failures);
    log.ClearLog();
    const fmi2Status status = fmi.fmi2EnterInitializationMode(c);
    EXPECT_TRUE(log.Logged("Trying to solve non-linear system using global homotopy-method.",
                           fmi2OK));
    EXPECT_TRUE(log.Logged(k.text, fmi2OK)) << log.LogText();
    if (k.succeeds) {
      EXPECT_EQ(status, fmi2OK);
      EXPECT_DOUBLE_EQ(Get(LambdaAfterFailure), 0.45);
      EXPECT_DOUBLE_EQ(Get(StepAfterFailure), 0.05);
      EXPECT_DOUBLE_EQ(Get(PreviousAfterFailure), 0.4);
      EXPECT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << "the homotopy is not started again";
    } else {
      EXPECT_EQ(status, fmi2Error);
      EXPECT_TRUE(log.Logged("fmiInitialize: dsblock_ failed, QiErr = 2", fmi2Error));
      EXPECT_TRUE(Terminated());
    }
  }
}

// One whole model-exchange run with explicit Euler steps; the trajectory and every status.
struct InstanceRun {
  std::vector<double> trajectory;
  std::vector<fmi2Status> statuses;
};

InstanceRun RunInstance(const importer::Functions& fmi, importer::Importer& log, const char* name,
                double k) {
  InstanceRun run;
  auto check = [&](fmi2Status s) { run.statuses.push_back(s); };
  fmi2Component c = fmi.fmi2Instantiate(name, fmi2ModelExchange, importer::StandinGUID, "",
                                        log.Callbacks(), fmi2False, fmi2True);
  if (c == nullptr) return run;
  const fmi2ValueReference refs[2] = {K, Chatter};
  const double values[2] = {k, 1};
  check(fmi.fmi2SetReal(c, refs, 2, values));
  check(fmi.fmi2EnterInitializationMode(c));
  check(fmi.fmi2ExitInitializationMode(c));
  fmi2EventInfo info{};
  info.newDiscreteStatesNeeded = fmi2True;
  while (info.newDiscreteStatesNeeded) check(fmi.fmi2NewDiscreteStates(c, &info));
  check(fmi.fmi2EnterContinuousTimeMode(c));
  double x = 1, dx = 0, z[2] = {0, 0}, zPrevious = 0.5;
  for (int step = 1; step <= 2000; ++step) {
    check(fmi.fmi2GetDerivatives(c, &dx, 1));
    x += 0.01 * dx;
    check(fmi.fmi2SetTime(c, step * 0.01));
    check(fmi.fmi2SetContinuousStates(c, &x, 1));
    check(fmi.fmi2GetEventIndicators(c, z, 2));
    if (zPrevious * z[0] < 0) {
      check(fmi.fmi2EnterEventMode(c));
      info.newDiscreteStatesNeeded = fmi2True;
      while (info.newDiscreteStatesNeeded) check(fmi.fmi2NewDiscreteStates(c, &info));
      check(fmi.fmi2EnterContinuousTimeMode(c));
    }
    zPrevious = z[0];
    double w[2] = {0, 0};
    const fmi2ValueReference vr[2] = {StateCopy, Crossings};
    check(fmi.fmi2GetReal(c, vr, 2, w));
    run.trajectory.push_back(w[0]);
    run.trajectory.push_back(w[1]);
  }
  check(fmi.fmi2Terminate(c));
  fmi.fmi2FreeInstance(c);
  return run;
}

// Guards the model call's words kept per thread and per instance: two instances driven from two
// threads at once give exactly the results of running them one after the other, and every
// runtime message of a model call reaches the importer of its own instance.
TEST(ModelCallThreads, TwoInstancesAtOnceEqualOneAfterTheOther) {
  importer::Allocator::Get().Reset();
  importer::Unit unit(importer::StandinUnitPath());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const importer::Functions& fmi = unit.fmi();
  importer::Importer logA, logB, logA2, logB2;
  const InstanceRun a = RunInstance(fmi, logA, "a", 1.0);
  const InstanceRun b = RunInstance(fmi, logB, "b", 3.0);
  InstanceRun a2, b2;
  std::thread ta([&] { a2 = RunInstance(fmi, logA2, "a", 1.0); });
  std::thread tb([&] { b2 = RunInstance(fmi, logB2, "b", 3.0); });
  ta.join();
  tb.join();
  ASSERT_FALSE(a.trajectory.empty());
  EXPECT_EQ(a2.trajectory, a.trajectory);
  EXPECT_EQ(b2.trajectory, b.trajectory);
  EXPECT_EQ(a2.statuses, a.statuses);
  EXPECT_EQ(b2.statuses, b.statuses);
  for (fmi2Status s : a.statuses) EXPECT_EQ(s, fmi2OK);
  EXPECT_NE(a.trajectory, b.trajectory);
  auto calls = [](const importer::Importer& log, const std::string& own) {
    int n = 0;
    for (const auto& r : log.Log()) {
      EXPECT_EQ(r.instanceName, own) << r.message;
      n += r.message == "stand-in call";
    }
    return n;
  };
  EXPECT_GT(calls(logA, "a"), 300);
  EXPECT_EQ(calls(logA2, "a"), calls(logA, "a"));
  EXPECT_EQ(calls(logB2, "b"), calls(logB, "b"));
  EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u);
}

}  // namespace
