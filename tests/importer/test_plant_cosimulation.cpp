// The real unit as a co-simulation component: the first communication step from the initial
// point, integrated by the unit itself.
#include <gtest/gtest.h>

#include <cmath>

#include "importer/harness.h"
#include "model/model_guid.h"

namespace {

// Guards the unit's own integration over the derivative blocks: one step of 1 s from the
// initial point returns fmi2OK and leaves finite states at the new time.
TEST(PlantCoSimulation, OneSecondStepFromTheInitialPoint) {
  importer::Allocator::Get().Reset();
  importer::Unit unit(importer::UnitPath());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const importer::Functions& fmi = unit.fmi();
  importer::Importer log;
  fmi2Component c = fmi.fmi2Instantiate("plant", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "",
                                        log.Callbacks(), fmi2False, fmi2False);
  ASSERT_NE(c, nullptr) << log.LogText();
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
  EXPECT_EQ(fmi.fmi2DoStep(c, 0.0, 1.0, fmi2True), fmi2OK) << log.LogText();
  double x[47];
  fmi2ValueReference refs[47];
  for (unsigned k = 0; k < 47; ++k) refs[k] = importer::State(k);
  ASSERT_EQ(fmi.fmi2GetReal(c, refs, 47, x), fmi2OK) << log.LogText();
  for (int k = 0; k < 47; ++k) EXPECT_TRUE(std::isfinite(x[k])) << "X[" << k << "]";
  double t = NAN;
  EXPECT_EQ(fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &t), fmi2OK);
  EXPECT_EQ(t, 1.0);
  fmi.fmi2FreeInstance(c);
  EXPECT_EQ(importer::Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
}

}  // namespace
