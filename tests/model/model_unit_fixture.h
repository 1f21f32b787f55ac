// The real unit loaded by the test importer, with one model-exchange instance of the model.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "importer/harness.h"
#include "model/model_guid.h"

class ModelUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    importer::Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    c = fmi.fmi2Instantiate("plant", fmi2ModelExchange, ZENTRICE_MODEL_GUID, "",
                            importer.Callbacks(), fmi2False, fmi2True);
    ASSERT_NE(c, nullptr) << importer.LogText();
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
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

  importer::Unit unit{importer::UnitPath()};
  const importer::Functions& fmi = unit.fmi();
  importer::Importer importer;
  fmi2Component c = nullptr;
};
