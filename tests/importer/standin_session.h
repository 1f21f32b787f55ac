// One model-exchange instance of the stand-in unit, driven through the test importer: value
// references of the stand-in's variables and the call sequences the tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "importer/harness.h"

namespace standin {

constexpr fmi2ValueReference Ref(unsigned level, unsigned category, unsigned index) {
  return (level << 28) | (category << 24) | index;
}

// Parameters (level 0).
constexpr fmi2ValueReference K = Ref(0, 1, 0);
constexpr fmi2ValueReference Threshold = Ref(0, 1, 1);
constexpr fmi2ValueReference TimeEvent = Ref(0, 1, 2);
constexpr fmi2ValueReference FailCode = Ref(0, 1, 3);
constexpr fmi2ValueReference FailDemand = Ref(0, 1, 4);
constexpr fmi2ValueReference Toggle = Ref(0, 1, 5);
constexpr fmi2ValueReference Chatter = Ref(0, 1, 6);
constexpr fmi2ValueReference Homotopy = Ref(0, 1, 7);
constexpr fmi2ValueReference HomotopyFailAt = Ref(0, 1, 8);
constexpr fmi2ValueReference HomotopyFailures = Ref(0, 1, 9);
constexpr fmi2ValueReference StepEvent = Ref(0, 1, 10);
constexpr fmi2ValueReference Reinit = Ref(0, 1, 11);
// State, derivative, auxiliaries.
constexpr fmi2ValueReference State = Ref(0, 2, 0);
constexpr fmi2ValueReference Derivative = Ref(2, 3, 0);
constexpr fmi2ValueReference StateCopy = Ref(3, 6, 0);    // W[0] = x, all-variables level
constexpr fmi2ValueReference Crossings = Ref(3, 6, 1);
constexpr fmi2ValueReference ModelCalls = Ref(0, 6, 4);   // read without evaluating
constexpr fmi2ValueReference HomotopyPasses = Ref(0, 6, 5);
constexpr fmi2ValueReference LambdaAfterFailure = Ref(0, 6, 7);
constexpr fmi2ValueReference StepAfterFailure = Ref(0, 6, 8);
constexpr fmi2ValueReference PreviousAfterFailure = Ref(0, 6, 9);
constexpr fmi2ValueReference SolverTolerance = Ref(0, 6, 10);  // seen by the last initial call
constexpr fmi2ValueReference SolverCounters = Ref(0, 6, 11);
constexpr fmi2ValueReference Name = Ref(0, 8, 0);

// The failure codes the stand-in scripts through FailCode.
constexpr double ModelFailure = 1;
constexpr double SystemFailure = 6;  // a failed algebraic system
constexpr double ModelTerminates = -999;
constexpr double EveryDemand = -1;

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    importer::Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    ASSERT_TRUE(unit.Error().empty()) << unit.Error();
    c = Instantiate("me");
    ASSERT_NE(c, nullptr) << log.LogText();
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
    EXPECT_EQ(importer::Allocator::Get().DoubleFrees(), 0);
  }

  fmi2Component Instantiate(const char* name, importer::Importer* with = nullptr) {
    importer::Importer& imp = with != nullptr ? *with : log;
    return fmi.fmi2Instantiate(name, fmi2ModelExchange, importer::StandinGUID, "",
                               imp.Callbacks(), fmi2False, fmi2True);
  }

  double Get(fmi2ValueReference vr) {
    double v = -12345;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
    return v;
  }
  void Set(fmi2ValueReference vr, double v) {
    EXPECT_EQ(fmi.fmi2SetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
  }
  double Calls() { return Get(ModelCalls); }

  // Initialisation and the event iteration that follows it, up to continuous-time mode.
  void ToContinuousTime() {
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
    fmi2EventInfo info{};
    info.newDiscreteStatesNeeded = fmi2True;
    for (int i = 0; i < 30 && info.newDiscreteStatesNeeded; ++i)
      ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
    ASSERT_FALSE(info.newDiscreteStatesNeeded);
    ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
  }

  // True when the instance is terminated: a second fmi2Terminate is refused.
  bool Terminated() {
    log.ClearLog();
    return fmi.fmi2Terminate(c) == fmi2Warning &&
           log.Logged("fmi2Terminate: already terminated, ignoring call", fmi2Warning);
  }

  importer::Unit unit{importer::StandinUnitPath()};
  const importer::Functions& fmi = unit.fmi();
  importer::Importer log;
  fmi2Component c = nullptr;
};

}  // namespace standin
