// The tank outlet through the real unit: the initialisation solves ".nonlinear[1]" without a
// homotopy and leaves finite values that satisfy the outlet's pressure balance.
#include <gtest/gtest.h>

#include <cmath>

#include "importer/harness.h"
#include "model/model_guid.h"

using importer::Allocator;
using importer::Derivative;
using importer::Importer;
using importer::Parameter;
using importer::Unit;
using importer::ValueRef;

namespace {

// Guards the initialisation with the data's values: fmi2OK, no global-homotopy attempt,
// finite PuitsP4.Q, PerteDP3.C1.P, the pipe's loss and tank derivatives, and residual 1 of
// the system small against its nominal pressure.
TEST(TankOutletUnit, InitialisationSolvesTheOutlet) {
  Allocator::Get().Reset();
  Unit unit(importer::UnitPath());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = fmi.fmi2Instantiate("plant", fmi2ModelExchange, ZENTRICE_MODEL_GUID, "",
                                        importer.Callbacks(), fmi2False, fmi2True);
  ASSERT_NE(c, nullptr) << importer.LogText();
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
  EXPECT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
  EXPECT_FALSE(importer.Logged("Trying to solve non-linear system using global homotopy-method."))
      << importer.LogText();

  const fmi2ValueReference vr[] = {ValueRef(2, 6, 1326), ValueRef(2, 6, 1357), ValueRef(2, 6, 1352),
                                   Derivative(45),       Derivative(46),       Parameter(774)};
  double v[6] = {};
  ASSERT_EQ(fmi.fmi2GetReal(c, vr, 6, v), fmi2OK) << importer.LogText();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(v[i])) << i << ": " << v[i];
  const double residual = v[1] - (v[5] + v[2]);  // PerteDP3.C1.P - (PuitsP4.P0 + loss)
  EXPECT_LT(std::fabs(residual), 1e-4 * 100000.0);
  EXPECT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();

  fmi.fmi2FreeInstance(c);
  EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u);
}

}  // namespace
