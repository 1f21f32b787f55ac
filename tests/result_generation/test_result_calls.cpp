// Result generation switched on for real instances of the FMI layer over the stand-in model
// (x' = -x from 1, a relation crossing at x = 0.5, an optional time event): the samples that a
// model-exchange run and a co-simulation run store (setup, events, completed steps,
// communication points) reach the instance's result file; with the flag off no file is made;
// a result file that cannot be created leaves the instance simulating.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "extc/extc_support.h"
#include "fmi/fmi_instance.h"
#include "matfile/matio_files.h"
#include "model/kit/model_interface.h"

namespace {

using matfiletest::AsFloats;
using matfiletest::LoadedMatrix;
using matfiletest::LoadWithMatio;

struct Message {
  fmi2Status status;
  std::string text;
};
std::vector<Message> messages;

void Logger(fmi2ComponentEnvironment, fmi2String, fmi2Status status, fmi2String, fmi2String format,
            ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  messages.push_back({status, text});
}
void* Allocate(size_t n, size_t size) { return std::calloc(n, size); }
const fmi2CallbackFunctions callbacks{&Logger, &Allocate, &std::free, nullptr, nullptr};

constexpr fmi2ValueReference kTimeEventParameter = (1u << 24) | 2u;  // DP[2]

// The files in the current directory.
std::vector<std::string> Files() {
  std::vector<std::string> names;
  DIR* dir = opendir(".");
  while (const dirent* e = dir != nullptr ? readdir(dir) : nullptr)
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  if (dir != nullptr) closedir(dir);
  return names;
}

// Each test runs in a directory of its own, where the result files are made.
class ResultCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    messages.clear();
    ASSERT_TRUE(directory.entered());
  }

  static FmuInstance* Instantiate(const char* name, fmi2Type type, int resultGeneration) {
    auto* instance = static_cast<FmuInstance*>(
        fmi2Instantiate(name, type, ModelGUID, "", &callbacks, fmi2False, fmi2False));
    if (instance != nullptr) instance->owned.resultGeneration = resultGeneration;
    return instance;
  }
  // The one result file in the directory, read while it may still be open.
  static std::vector<double> WrittenTimes() {
    const std::vector<std::string> files = Files();
    EXPECT_EQ(files.size(), 1u);
    if (files.size() != 1) return {};
    return LoadedMatrix(LoadWithMatio(files[0]), "data_2").values;
  }
  std::vector<Message> Logged(fmi2Status status) const {
    std::vector<Message> out;
    for (const Message& m : messages)
      if (m.status == status) out.push_back(m);
    return out;
  }

  CurrentTempDirectory directory;
};

// Guards the model-exchange call sites: the first sample at the initialisation, forced samples
// at fmi2NewDiscreteStates and fmi2EnterContinuousTimeMode, unforced ones at every completed
// integrator step, written at once when the importer will not go back, and the file complete
// after fmi2Terminate.
TEST_F(ResultCalls, ModelExchangeRun) {
  FmuInstance* me = Instantiate("me", fmi2ModelExchange, 1);
  ASSERT_NE(me, nullptr);
  ASSERT_EQ(fmi2SetupExperiment(me, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(fmi2EnterInitializationMode(me), fmi2OK);
  ASSERT_EQ(fmi2ExitInitializationMode(me), fmi2OK);
  std::vector<double> stored{0};
  auto eventIteration = [&](double t) {
    fmi2EventInfo info{};
    info.newDiscreteStatesNeeded = fmi2True;
    while (info.newDiscreteStatesNeeded) {
      ASSERT_EQ(fmi2NewDiscreteStates(me, &info), fmi2OK);
      stored.push_back(t);
    }
    ASSERT_EQ(fmi2EnterContinuousTimeMode(me), fmi2OK);
    stored.push_back(t);
  };
  eventIteration(0);
  double x = 1;
  for (int k = 1; k <= 10; ++k) {
    const double t = 0.1 * k;
    x -= 0.1 * x;
    ASSERT_EQ(fmi2SetTime(me, t), fmi2OK);
    ASSERT_EQ(fmi2SetContinuousStates(me, &x, 1), fmi2OK);
    const fmi2Boolean noRollback = k > 5;
    fmi2Boolean enterEventMode = fmi2False, terminate = fmi2False;
    ASSERT_EQ(fmi2CompletedIntegratorStep(me, noRollback, &enterEventMode, &terminate), fmi2OK);
    stored.push_back(t);
    if (noRollback) {
      EXPECT_EQ(WrittenTimes(), AsFloats(stored));
    }
    if (k == 5) {
      ASSERT_EQ(fmi2EnterEventMode(me), fmi2OK);
      eventIteration(t);
    }
  }
  ASSERT_EQ(fmi2Terminate(me), fmi2OK);
  EXPECT_EQ(me->owned.resultBuffer, nullptr);
  EXPECT_EQ(WrittenTimes(), AsFloats(stored));
  EXPECT_TRUE(Logged(fmi2Warning).empty());
  fmi2FreeInstance(me);
}

// Guards the co-simulation call sites: the first sample at the initialisation, forced samples
// at the end of every communication step and before and after each event inside it (a time
// event at 0.25 and the relation's crossing at ln 2 found by the integrator), each written at
// once when the importer will not go back.
TEST_F(ResultCalls, CoSimulationRun) {
  FmuInstance* cs = Instantiate("cs", fmi2CoSimulation, 1);
  ASSERT_NE(cs, nullptr);
  const double timeEvent = 0.25;
  ASSERT_EQ(fmi2SetReal(cs, &kTimeEventParameter, 1, &timeEvent), fmi2OK);
  ASSERT_EQ(fmi2SetupExperiment(cs, fmi2True, 1e-6, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(fmi2EnterInitializationMode(cs), fmi2OK);
  ASSERT_EQ(fmi2ExitInitializationMode(cs), fmi2OK);
  double t = 0;
  for (int k = 1; k <= 10; ++k) {
    ASSERT_EQ(fmi2DoStep(cs, t, 0.1, fmi2True), fmi2OK);
    t += 0.1;
    EXPECT_EQ(WrittenTimes().back(), static_cast<float>(t));
  }
  ASSERT_EQ(fmi2Terminate(cs), fmi2OK);
  std::vector<double> times = WrittenTimes();
  ASSERT_EQ(times.size(), 15u);
  const double root = times[9];
  EXPECT_NEAR(root, std::log(2.0), 1e-3);
  EXPECT_EQ(times[10], times[9]);
  times[9] = times[10] = 0;
  EXPECT_EQ(times, AsFloats({0, 0.1, 0.2, 0.25, 0.25, 0.3, 0.4, 0.5, 0.6, 0, 0, 0.7, 0.8, 0.9, 1.0}));
  EXPECT_TRUE(Logged(fmi2Warning).empty());
  fmi2FreeInstance(cs);
}

// Guards that the flag left as instantiation sets it writes nothing, and that an instance freed
// without fmi2Terminate completes its file.
TEST_F(ResultCalls, FlagOffAndFreedWithoutTerminate) {
  FmuInstance* off = Instantiate("off", fmi2CoSimulation, 0);
  ASSERT_NE(off, nullptr);
  ASSERT_EQ(fmi2EnterInitializationMode(off), fmi2OK);
  ASSERT_EQ(fmi2ExitInitializationMode(off), fmi2OK);
  ASSERT_EQ(fmi2DoStep(off, 0, 0.5, fmi2True), fmi2OK);
  ASSERT_EQ(fmi2Terminate(off), fmi2OK);
  fmi2FreeInstance(off);
  EXPECT_TRUE(Files().empty());

  FmuInstance* freed = Instantiate("freed", fmi2CoSimulation, 1);
  ASSERT_NE(freed, nullptr);
  ASSERT_EQ(fmi2EnterInitializationMode(freed), fmi2OK);
  ASSERT_EQ(fmi2ExitInitializationMode(freed), fmi2OK);
  ASSERT_EQ(fmi2DoStep(freed, 0, 0.5, fmi2False), fmi2OK);
  fmi2FreeInstance(freed);
  EXPECT_EQ(WrittenTimes(), AsFloats({0, 0.5}));
}

// Guards a result file that cannot be created (mended: the writer ended the importer's
// process): the Error and the setup Warning in the log, result generation off, and the
// instance simulating on.
TEST_F(ResultCalls, UnopenableResultFile) {
  // The next setup's number, from the name of a probe's file.
  FmuInstance* probe = Instantiate("probe", fmi2CoSimulation, 1);
  ASSERT_NE(probe, nullptr);
  ASSERT_EQ(fmi2EnterInitializationMode(probe), fmi2OK);
  const std::string probeFile = Files().at(0);
  fmi2FreeInstance(probe);
  const int number = probeFile == "probe_internal.mat" ? 2 : std::atoi(probeFile.c_str() + 14) + 1;
  const std::string blocked = "blocked_internal" + std::to_string(number) + ".mat";
  ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);

  messages.clear();
  FmuInstance* cs = Instantiate("blocked", fmi2CoSimulation, 1);
  ASSERT_NE(cs, nullptr);
  ASSERT_EQ(fmi2EnterInitializationMode(cs), fmi2OK);
  EXPECT_EQ(cs->owned.resultGeneration, 0);
  ASSERT_EQ(Logged(fmi2Error).size(), 1u);
  EXPECT_EQ(Logged(fmi2Error)[0].text, "Failed to open result " + blocked);
  ASSERT_EQ(Logged(fmi2Warning).size(), 1u);
  EXPECT_EQ(Logged(fmi2Warning)[0].text, "Failed to setup result generation, skipping it");
  ASSERT_EQ(fmi2ExitInitializationMode(cs), fmi2OK);
  EXPECT_EQ(fmi2DoStep(cs, 0, 1, fmi2True), fmi2OK);
  EXPECT_EQ(fmi2Terminate(cs), fmi2OK);
  fmi2FreeInstance(cs);
}

}  // namespace
