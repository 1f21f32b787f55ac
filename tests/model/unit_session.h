// One model-exchange instance of the real unit, driven through the test importer to
// continuous-time mode, for the tests of model blocks on the importer's path.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "importer/harness.h"
#include "model/data/model_guid.h"

namespace modeltest {

class UnitSession : public ::testing::Test {
 protected:
  void SetUp() override {
    importer::Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    c = fmi.fmi2Instantiate("plant", fmi2ModelExchange, ZENTRICE_MODEL_GUID, "",
                            log.Callbacks(), fmi2False, fmi2True);
    ASSERT_NE(c, nullptr) << log.LogText();
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
  }
  // The initialisation at time 0 and the event iteration after it, each call fmi2OK, up to
  // continuous-time mode.
  void ToContinuousTime() {
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
    ASSERT_NO_FATAL_FAILURE(EventIteration());
    ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
  }
  // The event iteration, each call fmi2OK, until no new discrete states are needed; its last
  // event information in `info`.
  void EventIteration() {
    info = fmi2EventInfo{};
    info.newDiscreteStatesNeeded = fmi2True;
    for (int i = 0; i < 30 && info.newDiscreteStatesNeeded == fmi2True; ++i)
      ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
    ASSERT_EQ(info.newDiscreteStatesNeeded, fmi2False);
  }

  // One real value through fmi2GetReal; W(k) at the derivatives level, DP(k) a parameter.
  double Get(fmi2ValueReference vr) {
    double v = NAN;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
    return v;
  }
  double W(unsigned k) { return Get(importer::ValueRef(2, 6, k)); }
  double DP(unsigned k) { return Get(importer::Parameter(k)); }

  importer::Unit unit{importer::UnitPath()};
  const importer::Functions& fmi = unit.fmi();
  importer::Importer log;
  fmi2Component c = nullptr;
  fmi2EventInfo info{};
};

}  // namespace modeltest
