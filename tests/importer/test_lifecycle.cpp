// The instance lifecycle through the real loading path: instantiation, set-up, reset and
// freeing, with their log texts and statuses, bad input, allocation failures and threads.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "importer/harness.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::StandinGUID;
using importer::Unit;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    ASSERT_TRUE(unit.Error().empty()) << unit.Error();
  }
  void TearDown() override {
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
    EXPECT_EQ(Allocator::Get().DoubleFrees(), 0);
    EXPECT_EQ(Allocator::Get().UnknownFrees(), 0);
  }
  fmi2Component Instantiate(const char* name, fmi2Type type = fmi2ModelExchange,
                            const char* guid = StandinGUID, int logging = fmi2True) {
    return fmi.fmi2Instantiate(name, type, guid, "", importer.Callbacks(), fmi2False, logging);
  }

  Unit unit{importer::StandinUnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
};

// Guards the trivial entries the importer checks before anything else.
TEST_F(Lifecycle, VersionAndPlatform) {
  EXPECT_STREQ(fmi.fmi2GetVersion(), "2.0");
  EXPECT_STREQ(fmi.fmi2GetTypesPlatform(), "default");
}

// Guards the texts and statuses of a good instantiation, set-up, reset in state 0 and freeing.
TEST_F(Lifecycle, InstantiateSetupResetFree) {
  fmi2Component c = Instantiate("plant");
  ASSERT_NE(c, nullptr) << importer.LogText();
  EXPECT_TRUE(importer.Logged("fmi2Instantiate completed", fmi2OK)) << importer.LogText();
  EXPECT_EQ(importer.Log().back().instanceName, "plant");
  EXPECT_EQ(importer.Log().back().category, "");

  EXPECT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-6, 0.5, fmi2False, 0.0), fmi2OK);
  EXPECT_TRUE(importer.Logged(
      "fmi2SetupExperiment: tolerance control not supported for fmuType fmi2ModelExchange, "
      "setting toleranceDefined to fmi2False",
      fmi2Warning));
  EXPECT_TRUE(importer.Logged("fmi2SetupExperiment: startTime is set to 0.5", fmi2OK));

  EXPECT_EQ(fmi.fmi2Reset(c), fmi2OK);
  EXPECT_TRUE(importer.Logged("fmi2Reset...", fmi2OK));
  EXPECT_TRUE(importer.Logged("fmi2Reset: already reset, ignoring call", fmi2OK));

  importer.ClearLog();
  fmi.fmi2FreeInstance(c);
  EXPECT_TRUE(importer.Logged("fmiFreeModelInstance", fmi2OK));
}

// Guards the co-simulation warning about asynchronous stepping and the extra OK log.
TEST_F(Lifecycle, CoSimulationWithStepFinished) {
  fmi2CallbackFunctions callbacks = *importer.Callbacks();
  callbacks.stepFinished = [](fmi2ComponentEnvironment, fmi2Status) {};
  fmi2Component c = fmi.fmi2Instantiate("cs", fmi2CoSimulation, StandinGUID, "", &callbacks,
                                        fmi2False, fmi2True);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(importer.Logged(
      "fmi2Instantiate: Callback function stepFinished != NULL but asynchronous fmiDoStep is "
      "not supported",
      fmi2Warning));
  EXPECT_TRUE(importer.Logged("fmi2Instantiate", fmi2OK));
  // Co-simulation keeps the tolerance without a warning.
  importer.ClearLog();
  EXPECT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-6, 0.0, fmi2True, 10.0), fmi2OK);
  EXPECT_FALSE(importer.Logged(
      "fmi2SetupExperiment: tolerance control not supported for fmuType fmi2ModelExchange, "
      "setting toleranceDefined to fmi2False"));
  fmi.fmi2FreeInstance(c);
}

// Guards the GUID check: both messages, NULL returned, every block given back.
TEST_F(Lifecycle, WrongGuid) {
  std::string guid = StandinGUID;
  guid[5] = guid[5] == '0' ? '1' : '0';
  EXPECT_EQ(Instantiate("g", fmi2ModelExchange, guid.c_str()), nullptr);
  EXPECT_TRUE(importer.Logged("Invalid GUID: " + guid + ", expected " + StandinGUID, fmi2Error))
      << importer.LogText();
  EXPECT_TRUE(importer.Logged("Instantiation failed", fmi2Fatal));
  EXPECT_EQ(Instantiate("g", fmi2ModelExchange, nullptr), nullptr);
  EXPECT_TRUE(importer.Logged(std::string("Invalid GUID: <NULL>, expected ") + StandinGUID));
}

// Guards a GUID holding '%': the importer's printf-style logger must print it as written.
TEST_F(Lifecycle, PercentInImporterTextPrintsAsWritten) {
  EXPECT_EQ(Instantiate("p", fmi2ModelExchange, "{%s%n%d}"), nullptr);
  EXPECT_TRUE(importer.Logged(std::string("Invalid GUID: {%s%n%d}, expected ") + StandinGUID))
      << importer.LogText();
}

// Guards the instance-name copy: "<NULL>" for NULL, cut at 1024 characters.
TEST_F(Lifecycle, InstanceNames) {
  fmi2Component c = Instantiate(nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(importer.Log().back().instanceName, "<NULL>");
  fmi.fmi2FreeInstance(c);

  std::string longName(10000, 'n');
  c = Instantiate(longName.c_str());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(importer.Log().back().instanceName, std::string(1024, 'n'));
  fmi.fmi2FreeInstance(c);
}

// Guards the refusals that must not crash: unknown kind, NULL or partial callbacks, NULL
// logger, NULL component.
TEST_F(Lifecycle, BadInput) {
  EXPECT_EQ(Instantiate("x", static_cast<fmi2Type>(2)), nullptr);
  EXPECT_TRUE(importer.Log().empty()) << "an unknown fmuType logs nothing";

  EXPECT_EQ(fmi.fmi2Instantiate("x", fmi2ModelExchange, StandinGUID, "", nullptr, 0, 1), nullptr);
  fmi2CallbackFunctions partial = *importer.Callbacks();
  partial.allocateMemory = nullptr;
  EXPECT_EQ(fmi.fmi2Instantiate("x", fmi2ModelExchange, StandinGUID, "", &partial, 0, 1), nullptr);
  partial = *importer.Callbacks();
  partial.freeMemory = nullptr;
  EXPECT_EQ(fmi.fmi2Instantiate("x", fmi2ModelExchange, StandinGUID, "", &partial, 0, 1), nullptr);

  fmi2CallbackFunctions silent = *importer.Callbacks();
  silent.logger = nullptr;
  fmi2Component c = fmi.fmi2Instantiate("x", fmi2ModelExchange, StandinGUID, "", &silent, 0, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(fmi.fmi2SetupExperiment(c, fmi2True, 1e-3, 0, 0, 0), fmi2OK);
  fmi.fmi2FreeInstance(c);
  EXPECT_EQ(fmi.fmi2Instantiate("x", fmi2ModelExchange, "{bad}", "", &silent, 0, 1), nullptr);

  fmi.fmi2FreeInstance(nullptr);
  EXPECT_EQ(fmi.fmi2SetupExperiment(nullptr, 0, 0, 0, 0, 0), fmi2Error);
  EXPECT_EQ(fmi.fmi2Reset(nullptr), fmi2Error);
  EXPECT_EQ(fmi.fmi2Terminate(nullptr), fmi2Error);
  EXPECT_EQ(fmi.fmi2EnterInitializationMode(nullptr), fmi2Error);
  EXPECT_EQ(fmi.fmi2SetDebugLogging(nullptr, 1, 0, nullptr), fmi2Error);
}

// Guards a NULL component at every entry point that takes one: fmi2Error, no crash.
TEST_F(Lifecycle, NullComponentEverywhere) {
  const fmi2Component n = nullptr;
  const fmi2ValueReference vr = 0;
  double r = 0;
  int i = 0;
  fmi2String s = nullptr;
  fmi2Status st = fmi2OK;
  fmi2FMUstate state = nullptr;
  fmi2EventInfo info{};
  size_t size = 0;
  const std::vector<fmi2Status> statuses = {
      fmi.fmi2SetDebugLogging(n, 1, 0, nullptr), fmi.fmi2SetupExperiment(n, 0, 0, 0, 0, 0),
      fmi.fmi2EnterInitializationMode(n), fmi.fmi2ExitInitializationMode(n),
      fmi.fmi2Terminate(n), fmi.fmi2Reset(n), fmi.fmi2GetReal(n, &vr, 1, &r),
      fmi.fmi2GetInteger(n, &vr, 1, &i), fmi.fmi2GetBoolean(n, &vr, 1, &i),
      fmi.fmi2GetString(n, &vr, 1, &s), fmi.fmi2SetReal(n, &vr, 1, &r),
      fmi.fmi2SetInteger(n, &vr, 1, &i), fmi.fmi2SetBoolean(n, &vr, 1, &i),
      fmi.fmi2SetString(n, &vr, 1, &s), fmi.fmi2GetFMUstate(n, &state),
      fmi.fmi2SetFMUstate(n, state), fmi.fmi2FreeFMUstate(n, &state),
      fmi.fmi2SerializedFMUstateSize(n, state, &size),
      fmi.fmi2SerializeFMUstate(n, state, nullptr, 0),
      fmi.fmi2DeSerializeFMUstate(n, nullptr, 0, &state),
      fmi.fmi2GetDirectionalDerivative(n, &vr, 1, &vr, 1, &r, &r), fmi.fmi2EnterEventMode(n),
      fmi.fmi2NewDiscreteStates(n, &info), fmi.fmi2EnterContinuousTimeMode(n),
      fmi.fmi2CompletedIntegratorStep(n, 0, &i, &i), fmi.fmi2SetTime(n, 0),
      fmi.fmi2SetContinuousStates(n, &r, 1), fmi.fmi2GetDerivatives(n, &r, 1),
      fmi.fmi2GetEventIndicators(n, &r, 1), fmi.fmi2GetContinuousStates(n, &r, 1),
      fmi.fmi2GetNominalsOfContinuousStates(n, &r, 1),
      fmi.fmi2SetRealInputDerivatives(n, &vr, 1, &i, &r),
      fmi.fmi2GetRealOutputDerivatives(n, &vr, 1, &i, &r), fmi.fmi2DoStep(n, 0, 0.1, 1),
      fmi.fmi2CancelStep(n), fmi.fmi2GetStatus(n, fmi2DoStepStatus, &st),
      fmi.fmi2GetRealStatus(n, fmi2LastSuccessfulTime, &r),
      fmi.fmi2GetIntegerStatus(n, fmi2DoStepStatus, &i),
      fmi.fmi2GetBooleanStatus(n, fmi2Terminated, &i),
      fmi.fmi2GetStringStatus(n, fmi2PendingStatus, &s)};
  ASSERT_EQ(statuses.size(), 40u);
  for (size_t k = 0; k < statuses.size(); ++k) EXPECT_EQ(statuses[k], fmi2Error) << "entry " << k;
  EXPECT_TRUE(importer.Log().empty());
}

// Guards every failure path of instantiation, with and without external libraries: each
// allocation failing in turn yields NULL, "Instantiation failed" where a record exists, and no
// block left behind; and every library handle is given back, so that the unit unloads.
TEST_F(Lifecycle, EachAllocationFailingInTurn) {
  // The linear stand-in built without states and with a list of external libraries.
  const std::string stateless = importer::LinearVariantPath("ZentriceStateless");
  {
    Unit withLibraries(stateless.c_str());
    ASSERT_TRUE(withLibraries.Loaded()) << withLibraries.Error();
    struct Case {
      const importer::Functions& f;
      const char* guid;
    };
    for (const Case& k : {Case{fmi, StandinGUID}, Case{withLibraries.fmi(), importer::LinearGUID}}) {
      SCOPED_TRACE(k.guid);
      auto instantiate = [&] {
        return k.f.fmi2Instantiate("count", fmi2ModelExchange, k.guid, "", importer.Callbacks(),
                                   fmi2False, fmi2True);
      };
      Allocator::Get().Reset();
      fmi2Component c = instantiate();
      ASSERT_NE(c, nullptr) << importer.LogText();
      k.f.fmi2FreeInstance(c);
      const long allocations = Allocator::Get().Allocations();
      ASSERT_GT(allocations, 10);
      for (long n = 1; n <= allocations; ++n) {
        Allocator::Get().Reset();
        Allocator::Get().FailAt(n);
        importer.ClearLog();
        EXPECT_EQ(instantiate(), nullptr) << "allocation " << n;
        EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "leak after failing allocation " << n;
        EXPECT_EQ(Allocator::Get().DoubleFrees() + Allocator::Get().UnknownFrees(), 0)
            << "allocation " << n;
        if (n > 1) {
          EXPECT_TRUE(importer.Logged("Instantiation failed", fmi2Fatal)) << "allocation " << n;
        }
      }
    }
  }
  EXPECT_EQ(dlopen(stateless.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "a library handle was not given back";
  Allocator::Get().Reset();
}

// Guards the reset after termination: the start values are declared again and the instance
// initialises anew; and a reset that runs out of memory, which reports fmi2Fatal and leaves
// the record to fmi2FreeInstance (freeing it at once would free it twice).
TEST_F(Lifecycle, ResetAfterTermination) {
  const fmi2ValueReference k = (1u << 24) | 0;
  for (bool outOfMemory : {false, true}) {
    SCOPED_TRACE(outOfMemory ? "out of memory" : "reset");
    fmi2Component c = Instantiate("r");
    ASSERT_NE(c, nullptr);
    const double changed = 3;
    ASSERT_EQ(fmi.fmi2SetReal(c, &k, 1, &changed), fmi2OK);
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, 0, 0, 0, 0, 0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
    ASSERT_EQ(fmi.fmi2Terminate(c), fmi2OK);
    importer.ClearLog();
    if (outOfMemory) {
      Allocator::Get().FailAt(1);
      EXPECT_EQ(fmi.fmi2Reset(c), fmi2Fatal);
      EXPECT_TRUE(importer.Logged("fmi2Reset failed: out of Memory", fmi2Fatal))
          << importer.LogText();
    } else {
      EXPECT_EQ(fmi.fmi2Reset(c), fmi2OK);
      EXPECT_TRUE(importer.Logged("fmi2Reset completed", fmi2OK)) << importer.LogText();
      double value = 0;
      ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
      ASSERT_EQ(fmi.fmi2GetReal(c, &k, 1, &value), fmi2OK);
      EXPECT_EQ(value, 1.0) << "the start value is declared again";
    }
    fmi.fmi2FreeInstance(c);
  }
}

// Guards that several instances live side by side, each with its own values and model data,
// each logging under its own name: a model-exchange and a co-simulation instance with
// different k, used in turn, give what each gives alone; one outlives the other.
TEST_F(Lifecycle, TwoInstancesAlive) {
  Importer logB;
  fmi2Component a = Instantiate("a");
  fmi2Component b = fmi.fmi2Instantiate("b", fmi2CoSimulation, StandinGUID, "", logB.Callbacks(),
                                        fmi2False, fmi2True);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a, b);
  const fmi2ValueReference k = (1u << 24) | 0, x = (2u << 24) | 0, dx = (2u << 28) | (3u << 24);
  const double ka = 1, kb = 3;
  ASSERT_EQ(fmi.fmi2SetReal(a, &k, 1, &ka), fmi2OK);
  ASSERT_EQ(fmi.fmi2SetReal(b, &k, 1, &kb), fmi2OK);
  EXPECT_EQ(fmi.fmi2SetupExperiment(a, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  EXPECT_EQ(fmi.fmi2SetupExperiment(b, fmi2True, 1e-8, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(a), fmi2OK) << importer.LogText();
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(b), fmi2OK) << logB.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(b), fmi2OK) << logB.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(a), fmi2OK) << importer.LogText();
  ASSERT_EQ(fmi.fmi2DoStep(b, 0.0, 0.5, fmi2True), fmi2OK) << logB.LogText();
  double va = 0, vb = 0;
  ASSERT_EQ(fmi.fmi2GetReal(a, &dx, 1, &va), fmi2OK);
  ASSERT_EQ(fmi.fmi2GetReal(b, &x, 1, &vb), fmi2OK);
  EXPECT_EQ(va, -1.0) << "a keeps its k and its state while b steps";
  EXPECT_NEAR(vb, std::exp(-1.5), 1e-6);
  fmi.fmi2FreeInstance(a);
  ASSERT_EQ(fmi.fmi2DoStep(b, 0.5, 0.5, fmi2True), fmi2OK) << logB.LogText();
  ASSERT_EQ(fmi.fmi2GetReal(b, &x, 1, &vb), fmi2OK);
  EXPECT_NEAR(vb, std::exp(-3.0), 1e-6) << "b runs on after a is freed";
  EXPECT_EQ(fmi.fmi2Reset(b), fmi2OK);
  fmi.fmi2FreeInstance(b);
  for (const auto& r : importer.Log()) EXPECT_EQ(r.instanceName, "a") << r.message;
  for (const auto& r : logB.Log()) EXPECT_EQ(r.instanceName, "b") << r.message;
}

// Guards a model error of an instance that outlives one made after it: the error report reads
// the runtime's work arrays, which named the freed instance's (a read of freed memory, seen by
// the sanitizer build); the failure is reported as ever.
TEST_F(Lifecycle, ModelErrorAfterALaterInstanceIsFreed) {
  fmi2Component a = Instantiate("a");
  ASSERT_NE(a, nullptr);
  fmi.fmi2FreeInstance(Instantiate("b"));
  const fmi2ValueReference failCode = (1u << 24) | 3, failDemand = (1u << 24) | 4;
  const fmi2ValueReference dx = (2u << 28) | (3u << 24);
  const double code = 1, demand = -1;  // every demand
  ASSERT_EQ(fmi.fmi2SetupExperiment(a, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(a), fmi2OK) << importer.LogText();
  ASSERT_EQ(fmi.fmi2SetReal(a, &failDemand, 1, &demand), fmi2OK);
  ASSERT_EQ(fmi.fmi2SetReal(a, &failCode, 1, &code), fmi2OK);
  double v = 0;
  EXPECT_EQ(fmi.fmi2GetReal(a, &dx, 1, &v), fmi2Discard);
  EXPECT_TRUE(importer.Logged("stand-in model failure", fmi2Error)) << importer.LogText();
  fmi.fmi2FreeInstance(a);
}

}  // namespace

// Guards load, instantiate, use and free from several threads, then unload, repeated, on the
// stand-in and on the plant unit: each thread runs the model (its runtime context and buffers
// are made on first use), saves and restores a state, terminates and frees. Clean under the
// sanitizers: thread contexts freed at thread end, the slot at unload, no importer block left.
TEST(LifecycleThreads, RepeatedLoadUseUnload) {
  struct Case {
    const char* path;
    const char* guid;
  };
  for (const Case& k : {Case{importer::StandinUnitPath(), StandinGUID},
                        Case{importer::UnitPath(), ZENTRICE_MODEL_GUID}}) {
    SCOPED_TRACE(k.path);
    Allocator::Get().Reset();
    for (int round = 0; round < 3; ++round) {
      Unit unit(k.path);
      ASSERT_TRUE(unit.Loaded()) << unit.Error();
      const importer::Functions& f = unit.fmi();
      Importer importer;
      std::vector<std::thread> threads;
      for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
          for (int n = 0; n < 2; ++n) {
            std::string name = "t" + std::to_string(t) + "." + std::to_string(n);
            fmi2Component c = f.fmi2Instantiate(name.c_str(), fmi2CoSimulation, k.guid, "",
                                                importer.Callbacks(), fmi2False, fmi2False);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(f.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2False, 0), fmi2OK);
            EXPECT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK);
            EXPECT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK);
            EXPECT_EQ(f.fmi2DoStep(c, 0.0, 0.1, fmi2True), fmi2OK);
            fmi2FMUstate s = nullptr;
            EXPECT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
            EXPECT_EQ(f.fmi2DoStep(c, 0.1, 0.1, fmi2True), fmi2OK);
            EXPECT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
            EXPECT_EQ(f.fmi2FreeFMUstate(c, &s), fmi2OK);
            EXPECT_EQ(f.fmi2Terminate(c), fmi2OK);
            EXPECT_EQ(f.fmi2Reset(c), fmi2OK);
            f.fmi2FreeInstance(c);
          }
        });
      for (auto& th : threads) th.join();
      EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << importer.LogText();
      EXPECT_EQ(Allocator::Get().DoubleFrees() + Allocator::Get().UnknownFrees(), 0);
    }
  }
}
