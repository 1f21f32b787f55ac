// The third derivative block through the real unit: the instance initialises, and its state
// derivatives and the enthalpies of the exchangers' linear systems are finite and follow the
// states.
#include <gtest/gtest.h>

#include <cmath>

#include "unit_session.h"

using importer::Auxiliary;

namespace {

using Derivatives3Unit = modeltest::UnitSession;

// Guards the block on the importer's path: initialisation and the continuous-time calls give
// fmi2OK with finite derivatives, and on both exchangers the valve inlet and the exchanger
// inlet add up to twice the alternating sum of the five cell means, whichever way the flow
// goes, also after the importer moves cell states (the stored factors reused).
TEST_F(Derivatives3Unit, InitialisesWithFiniteDerivatives) {
  ToContinuousTime();
  const struct {
    unsigned firstCell, valveInlet, exchangerInlet;
  } exchangers[] = {{6, 232, 649}, {16, 261, 936}};
  double x[47] = {};
  ASSERT_EQ(fmi.fmi2GetContinuousStates(c, x, 47), fmi2OK);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) {
      x[8] += 1000.0;
      x[18] -= 1000.0;
      ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x, 47), fmi2OK) << log.LogText();
    }
    double dx[47] = {};
    ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
    for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";
    for (const auto& e : exchangers) {
      const fmi2ValueReference vr[2] = {Auxiliary(e.valveInlet), Auxiliary(e.exchangerInlet)};
      double h[2] = {};
      ASSERT_EQ(fmi.fmi2GetReal(c, vr, 2, h), fmi2OK) << log.LogText();
      const double* H = &x[e.firstCell];
      const double S = H[0] - H[1] + H[2] - H[3] + H[4];
      EXPECT_NEAR(h[0] + h[1], 2 * S, 1e-9 * std::fabs(S)) << "W[" << e.valveInlet << "]";
    }
  }
}

}  // namespace
