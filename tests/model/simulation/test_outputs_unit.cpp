// The outputs block through the real unit: the initialisation solves the tank outlet's
// ".nonlinear[1]" without a homotopy and leaves finite values that satisfy the outlet's
// pressure balance; the derivatives level solves the f side of EchangeurAPlaques1D2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/model/unit_session.h"

using importer::Derivative;
using importer::Parameter;
using importer::ValueRef;

namespace {

using OutputsUnit = modeltest::UnitSession;

// Guards the initialisation with the data's values: fmi2OK, no global-homotopy attempt,
// finite PuitsP4.Q, PerteDP3.C1.P, the pipe's loss and tank derivatives, and residual 1 of
// the system small against its nominal pressure.
TEST_F(OutputsUnit, InitialisationSolvesTheOutlet) {
  ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
  EXPECT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  EXPECT_FALSE(log.Logged("Trying to solve non-linear system using global homotopy-method."))
      << log.LogText();

  const fmi2ValueReference vr[] = {ValueRef(2, 6, 1326), ValueRef(2, 6, 1357), ValueRef(2, 6, 1352),
                                   Derivative(45),       Derivative(46),       Parameter(774)};
  double v[6] = {};
  ASSERT_EQ(fmi.fmi2GetReal(c, vr, 6, v), fmi2OK) << log.LogText();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(v[i])) << i << ": " << v[i];
  const double residual = v[1] - (v[5] + v[2]);  // PerteDP3.C1.P - (PuitsP4.P0 + loss)
  EXPECT_LT(std::fabs(residual), 1e-4 * 100000.0);
  EXPECT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
}

// Guards the derivatives level with the data's values: initialisation and the event update
// return fmi2OK, the 47 derivatives are finite, the f side's flow is finite and positive, and
// from continuous-time mode on no solve fails at its first evaluation.
TEST_F(OutputsUnit, DerivativesLevelSolvesTheFSide) {
  ToContinuousTime();
  double derivatives[47];
  std::fill(std::begin(derivatives), std::end(derivatives), std::nan(""));
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, derivatives, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(derivatives[i])) << "F" << i;
  const fmi2ValueReference flow = ValueRef(2, 6, 738);  // EchangeurAPlaques1D2.Qcf[1]
  double q = 0;
  ASSERT_EQ(fmi.fmi2GetReal(c, &flow, 1, &q), fmi2OK) << log.LogText();
  EXPECT_TRUE(std::isfinite(q));
  EXPECT_GT(q, 0.0);

  const std::vector<importer::LogRecord> records = log.Log();
  auto at = std::find_if(records.begin(), records.end(), [](const importer::LogRecord& r) {
    return r.message.rfind("fmi2EnterContinuousTimeMode", 0) == 0;
  });
  ASSERT_NE(at, records.end()) << log.LogText();
  for (; at != records.end(); ++at)
    EXPECT_EQ(at->message.find("First evaluation failed for non-linear solver."),
              std::string::npos)
        << at->message;
}

}  // namespace
