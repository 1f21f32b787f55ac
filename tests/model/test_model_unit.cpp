// The model through the real unit: the declared values an importer reads after
// instantiation, and parameter checks that fail the initialisation with their report.
#include <gtest/gtest.h>

#include <string>

#include "importer/harness.h"
#include "model/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;

namespace {

constexpr fmi2ValueReference Parameter(unsigned i) { return (1u << 24) | i; }
constexpr fmi2ValueReference State(unsigned i) { return (2u << 24) | i; }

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

  Unit unit{importer::UnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = nullptr;
};

// Guards the declared start values and parameters as an importer reads them.
TEST_F(ModelUnit, DeclaredValuesAfterInstantiation) {
  EnterInitialisation();
  EXPECT_EQ(Get(State(46)), 100000.0);
  EXPECT_EQ(Get(State(31)), -1.2125704024831297e-30);
  EXPECT_EQ(Get(Parameter(1001)), 25000000.0);
  EXPECT_EQ(Get(Parameter(21)), 1400.0);
}

// Guards that a reset restores the declared values, also those the importer changed.
TEST_F(ModelUnit, ResetRestoresDeclaredValues) {
  const fmi2ValueReference vr[2] = {Parameter(1001), State(46)};
  const double changed[2] = {1.0, 2.0};
  EnterInitialisation();
  ASSERT_EQ(fmi.fmi2SetReal(c, vr, 2, changed), fmi2OK);
  EXPECT_EQ(Get(Parameter(1001)), 1.0);
  ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << importer.LogText();
  EnterInitialisation();
  EXPECT_EQ(Get(Parameter(1001)), 25000000.0);
  EXPECT_EQ(Get(State(46)), 100000.0);
}

// Guards the failed parameter checks: initialisation fails with the check's texts.
TEST_F(ModelUnit, ParameterChecksFailInitialisation) {
  const fmi2ValueReference vr = Parameter(1);
  const double zero = 0.0;
  ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &zero), fmi2OK);
  EXPECT_EQ(Initialise(), fmi2Error) << importer.LogText();
  EXPECT_TRUE(importer.Logged("VolumeA1.V > 0", fmi2Error)) << importer.LogText();
  EXPECT_TRUE(importer.Logged("Volume non-positive", fmi2Error)) << importer.LogText();
}

// Guards the division-by-zero report of a derived parameter.
TEST_F(ModelUnit, ZeroMotorSpeedFailsInitialisation) {
  const fmi2ValueReference vr = Parameter(21);
  const double zero = 0.0;
  ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &zero), fmi2OK);
  EXPECT_EQ(Initialise(), fmi2Error) << importer.LogText();
  const std::string log = importer.LogText();
  EXPECT_NE(log.find("division by zero: (30*Moteur2.Ualim) / (3.141592653589793*Moteur2.Vrot)"),
            std::string::npos)
      << log;
}

}  // namespace
