// The fourth derivative block through the real unit: the initialisation and the state
// derivatives an importer reads after it.
#include <gtest/gtest.h>

#include <cmath>

#include "importer/harness.h"
#include "model/derivatives4.h"
#include "model/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;
using importer::ValueRef;

namespace {

class Derivatives4Unit : public ::testing::Test {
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
  // Initialisation through both calls, then the state derivatives.
  void Initialise() {
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
    ASSERT_EQ(fmi.fmi2GetDerivatives(c, F, 47), fmi2OK) << importer.LogText();
  }
  double Get(fmi2ValueReference vr) {
    double v = NAN;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << importer.LogText();
    return v;
  }
  double W(unsigned k) { return Get(ValueRef(2, 6, k)); }
  double DP(unsigned k) { return Get(ValueRef(0, 1, k)); }

  Unit unit{importer::UnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = nullptr;
  double F[47] = {};
};

// Guards the initialisation with this block in the model function: fmi2OK, and every state
// derivative finite.
TEST_F(Derivatives4Unit, InitialisesWithFiniteDerivatives) {
  Initialise();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(F[i])) << "F[" << i << "]";
}

// Guards the derivatives of pump 1 and VolumeA1 against their equations, recomputed from the
// values an importer reads.
TEST_F(Derivatives4Unit, DerivativesFollowTheirEquations) {
  if (!Derivatives4InUnit) GTEST_SKIP() << "the unit does not run the block's equations yet";
  Initialise();
  EXPECT_DOUBLE_EQ(F[0], W(12) / (DP(1) * W(26)));
  EXPECT_DOUBLE_EQ(F[32], (W(1050) - W(1111)) / DP(167));
  EXPECT_DOUBLE_EQ(F[33], (W(1113) - W(996) * W(1116)) / (DP(168) * W(1129)));
}

}  // namespace
