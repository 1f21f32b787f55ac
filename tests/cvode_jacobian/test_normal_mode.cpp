// The normal-mode emulation over CVODE's one-step mode, against CVODE's own normal mode on two
// instances of the stand-in model (x' = -x, a root where x crosses 0.5): the same flags, states
// and internal steps at every target, a root beyond a target reported by a later call, the step
// limit of one call with CVODE's own report, the step hook ending a call like a root, and the
// model's step-event request answered by an event update inside a communication step. The
// unit's code is linked directly, so both solvers can be driven side by side.
#include <gtest/gtest.h>

#include <cvode/cvode.h>
#include <nvector/nvector_serial.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fmi/fmi_instance.h"
#include "fmi/integrator.h"
#include "model/kit/model_interface.h"

namespace {

struct Message {
  std::string instance;
  std::string text;
};
std::vector<Message> messages;

void Logger(fmi2ComponentEnvironment, fmi2String name, fmi2Status, fmi2String, fmi2String format,
            ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  messages.push_back({name, text});
}
void* Allocate(size_t n, size_t size) { return std::calloc(n, size); }
const fmi2CallbackFunctions callbacks{&Logger, &Allocate, &std::free, nullptr, nullptr};

class NormalMode : public ::testing::Test {
 protected:
  void SetUp() override {
    messages.clear();
    emulated = Start("emulated");
    reference = Start("reference");
    ASSERT_NE(emulated, nullptr);
    ASSERT_NE(reference, nullptr);
  }
  void TearDown() override {
    fmi2FreeInstance(emulated);
    fmi2FreeInstance(reference);
  }
  // A co-simulation instance in stepping mode with its integrator at t = 0; the loose
  // tolerance gives internal steps much longer than the targets below.
  static FmuInstance* Start(const char* name) {
    auto* instance = static_cast<FmuInstance*>(
        fmi2Instantiate(name, fmi2CoSimulation, ModelGUID, "", &callbacks, fmi2False, fmi2False));
    if (instance == nullptr) return nullptr;
    fmi2SetupExperiment(instance, fmi2True, 1e-4, 0, fmi2False, 0);
    if (fmi2EnterInitializationMode(instance) != fmi2OK ||
        fmi2ExitInitializationMode(instance) != fmi2OK)
      return nullptr;
    return instance;
  }
  static long Steps(FmuInstance* instance) {
    long n = -1;
    CVodeGetNumSteps(instance->owned.integrator->cvodeMem, &n);
    return n;
  }
  int Normal(double tout, double* tret) {
    CoSimIntegrator* in = reference->owned.integrator;
    return CVode(in->cvodeMem, tout, in->y, tret, CV_NORMAL);
  }

  FmuInstance* emulated = nullptr;
  FmuInstance* reference = nullptr;
};

// Guards the emulation itself: at every target the same flag, time and state as normal mode
// after the same internal steps, including a root that lies beyond a target in the step that
// passed it and is reported only by a later call.
TEST_F(NormalMode, SameStepsFlagsAndStates) {
  bool pendingSeen = false;
  int roots = 0;
  for (int k = 1; k <= 150; ++k) {
    const double tout = 0.01 * k;
    double te = -1, tr = -2;
    const int fe = CVodeNormalWithHook(emulated, tout, &te);
    const int fr = Normal(tout, &tr);
    ASSERT_EQ(fe, fr) << "tout = " << tout;
    ASSERT_EQ(Steps(emulated), Steps(reference)) << "tout = " << tout;
    pendingSeen = pendingSeen || emulated->owned.integrator->pendingRoot != 0;
    if (fe == CV_ROOT_RETURN) {
      ++roots;
      EXPECT_NEAR(te, std::log(2.0), 1e-2);  // the loose tolerance
      EXPECT_NEAR(te, tr, 1e-12);
      EXPECT_NEAR(emulated->vars.X[0], reference->vars.X[0], 1e-12);
    } else {
      ASSERT_EQ(fe, CV_SUCCESS);
      EXPECT_EQ(te, tr);
      EXPECT_EQ(emulated->vars.X[0], reference->vars.X[0]) << "tout = " << tout;
    }
  }
  EXPECT_EQ(roots, 1);
  EXPECT_TRUE(pendingSeen) << "the root lay beyond a target in its step";
}

// Guards the step limit of one call, which one-step mode alone never reaches: the call fails
// after as many internal steps as normal mode, at the same time, with CVODE's own report.
TEST_F(NormalMode, StepLimitOfOneCall) {
  emulated->owned.integrator->maxNumSteps = 4;
  ASSERT_EQ(CVodeSetMaxNumSteps(reference->owned.integrator->cvodeMem, 4), CV_SUCCESS);
  double te = -1, tr = -2;
  EXPECT_EQ(CVodeNormalWithHook(emulated, 0.6, &te), CV_TOO_MUCH_WORK);
  EXPECT_EQ(Normal(0.6, &tr), CV_TOO_MUCH_WORK);
  EXPECT_EQ(te, tr);
  EXPECT_EQ(emulated->vars.X[0], reference->vars.X[0]);
  EXPECT_EQ(Steps(emulated), Steps(reference));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].instance, "emulated");
  EXPECT_EQ(messages[1].instance, "reference");
  EXPECT_EQ(messages[0].text, messages[1].text);
  EXPECT_EQ(messages[0].text.rfind("CVODE: CVode failed with CV_TOO_MUCH_WORK:\n At t = ", 0), 0u)
      << messages[0].text;
}

int hookCalls = 0;
int hookFiresAt = 0;
int Hook(void*) { return ++hookCalls == hookFiresAt ? 1 : 0; }

// Guards the step hook: a request after internal step k ends the call as a root, at that step's
// time with its state when the target lies beyond it, at the target (interpolated) when the
// step passed it. The reference takes single steps towards the same target (the target sets
// the initial step).
TEST_F(NormalMode, HookEndsTheCallLikeARoot) {
  struct Case {
    double tout;
    int steps;  // the step after which the hook fires; 0: the one that passes tout
  };
  for (const Case& c : {Case{10.0, 3}, Case{0.05, 0}}) {
    SCOPED_TRACE(c.tout);
    fmi2FreeInstance(emulated);
    fmi2FreeInstance(reference);
    emulated = Start("emulated");
    reference = Start("reference");
    ASSERT_NE(emulated, nullptr);
    ASSERT_NE(reference, nullptr);
    CoSimIntegrator* ref = reference->owned.integrator;
    double t = 0;
    int k = 0;
    while (c.steps == 0 ? t < c.tout : k < c.steps) {
      ASSERT_EQ(CVode(ref->cvodeMem, c.tout, ref->y, &t, CV_ONE_STEP), CV_SUCCESS);
      ++k;
    }
    ASSERT_GT(k, 1);
    double expectedTime = t, expectedX = reference->vars.X[0];
    if (t > c.tout) {
      N_Vector y = N_VClone(ref->y);
      ASSERT_EQ(CVodeGetDky(ref->cvodeMem, c.tout, 0, y), CV_SUCCESS);
      expectedTime = c.tout;
      expectedX = NV_Ith_S(y, 0);
      N_VDestroy(y);
    }
    emulated->owned.integrator->stepHook = &Hook;
    hookCalls = 0;
    hookFiresAt = k;
    double te = -1;
    EXPECT_EQ(CVodeNormalWithHook(emulated, c.tout, &te), CV_ROOT_RETURN);
    EXPECT_EQ(te, expectedTime);
    EXPECT_EQ(emulated->vars.X[0], expectedX);
    EXPECT_EQ(Steps(emulated), k);
  }
}

// Guards the order of the root check and the hook: in the step that passes a target with a
// root beyond it, normal mode finds no root up to the target, so the hook still decides and
// its request ends the call at the target.
int RequestWhileRootPending(void* instance) {
  return static_cast<FmuInstance*>(instance)->owned.integrator->pendingRoot;
}

TEST_F(NormalMode, HookComesAfterTheRootCheck) {
  emulated->owned.integrator->stepHook = &RequestWhileRootPending;
  int k = 1;
  for (; k <= 150; ++k) {
    const double tout = 0.01 * k;
    double te = -1, tr = -2;
    const int fe = CVodeNormalWithHook(emulated, tout, &te);
    ASSERT_EQ(Normal(tout, &tr), CV_SUCCESS) << "tout = " << tout;
    EXPECT_EQ(te, tr);
    EXPECT_EQ(emulated->vars.X[0], reference->vars.X[0]);
    if (fe == CV_ROOT_RETURN) break;
    ASSERT_EQ(fe, CV_SUCCESS);
  }
  EXPECT_LE(k, 150) << "the hook was asked in the step with the root";
  EXPECT_LT(0.01 * k, std::log(2.0));
}

}  // namespace

namespace {

// Guards the step-event request through the communication step: a request that the model left
// in IUSER[6] ends the CVODE call after the first internal step, an event update there clears
// it and CVODE restarts (its one step is counted), and the step still ends at its end point.
TEST_F(NormalMode, StepEventRequestInsideACommunicationStep) {
  emulated->work.IUSER[IuserStepEvent] = 1;
  ASSERT_EQ(fmi2DoStep(emulated, 0, 0.5, fmi2True), fmi2OK);
  EXPECT_EQ(emulated->work.IUSER[IuserStepEvent], 0) << "the event update answered the request";
  EXPECT_EQ(emulated->owned.integrator->statistics.internalSteps, 1)
      << "one restart, after one step";
  EXPECT_EQ(emulated->progress.time, 0.5);
  EXPECT_NEAR(emulated->vars.X[0], std::exp(-0.5), 1e-3);

  ASSERT_EQ(fmi2DoStep(reference, 0, 0.5, fmi2True), fmi2OK);
  EXPECT_EQ(reference->owned.integrator->statistics.internalSteps, 0) << "no request, no restart";
}

}  // namespace
