// The outputs block through the real unit: the initialisation solves the tank outlet's
// ".nonlinear[1]" without a homotopy and leaves finite values that satisfy the outlet's
// pressure balance; the derivatives level solves the f side of EchangeurAPlaques1D2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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

// Guards the derivatives level with the data's values: initialisation and the event update
// return fmi2OK, the 47 derivatives are finite, the f side's flow is finite and positive, and
// from continuous-time mode on no solve fails at its first evaluation.
TEST(ExchangerFSideUnit, DerivativesLevelSolvesTheFSide) {
  Allocator::Get().Reset();
  Unit unit(importer::UnitPath());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = fmi.fmi2Instantiate("plant", fmi2ModelExchange, ZENTRICE_MODEL_GUID, "",
                                        importer.Callbacks(), fmi2False, fmi2True);
  ASSERT_NE(c, nullptr) << importer.LogText();
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  fmi2EventInfo info{};
  info.newDiscreteStatesNeeded = fmi2True;
  for (int k = 0; k < 10 && info.newDiscreteStatesNeeded; ++k)
    ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << importer.LogText();
  importer.ClearLog();
  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << importer.LogText();

  double derivatives[47];
  std::fill(std::begin(derivatives), std::end(derivatives), std::nan(""));
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, derivatives, 47), fmi2OK) << importer.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(derivatives[i])) << i;
  const fmi2ValueReference flow = ValueRef(2, 6, 738);  // EchangeurAPlaques1D2.Qcf[1]
  double q = 0;
  ASSERT_EQ(fmi.fmi2GetReal(c, &flow, 1, &q), fmi2OK) << importer.LogText();
  EXPECT_TRUE(std::isfinite(q));
  EXPECT_GT(q, 0.0);
  for (const importer::LogRecord& r : importer.Log())
    EXPECT_EQ(r.message.find("First evaluation failed for non-linear solver."), std::string::npos)
        << r.message;

  fmi.fmi2FreeInstance(c);
  EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u);
}

}  // namespace
