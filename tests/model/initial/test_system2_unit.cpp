// initialization.nonlinear[2] solved with its analytic Jacobian through the real unit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/model/unit_session.h"

namespace {

class Initial2Unit : public modeltest::UnitSession {};

// Guards the switch on the importer's path: the initialisation solves the system in mode 1
// from its declared starts (fmi2OK, no failed first evaluation in the log), and the state
// derivatives after it are finite.
TEST_F(Initial2Unit, SolvedWithTheChainFromTheDeclaredStarts) {
  ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
  EXPECT_FALSE(log.Logged("First evaluation failed for non-linear solver.\n")) << log.LogText();
  std::vector<double> derivatives(47, NAN);
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, derivatives.data(), derivatives.size()), fmi2OK)
      << log.LogText();
  for (size_t i = 0; i < derivatives.size(); ++i)
    EXPECT_TRUE(std::isfinite(derivatives[i])) << "der(X[" << i << "])";
}

}  // namespace
