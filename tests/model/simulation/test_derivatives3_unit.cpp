// The third derivative block through the real unit: the instance initialises, and its state
// derivatives and the enthalpies of the exchangers' linear systems are finite and follow the
// states.
#include <gtest/gtest.h>

#include <cmath>

#include "model/simulation/derivatives3_temporaries.h"
#include "tests/model/exchanger_energy.h"
#include "tests/model/unit_session.h"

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

// Guards the cells of EchangeurAPlaques1D2 on the importer's path: what the ten balances store,
// 0.2 V d der(H) summed over both sides, equals the enthalpy flows at the exchanger's four
// ends, recomputed from the values an importer reads (the heat flows cancel).
TEST_F(Derivatives3Unit, ExchangerCellsStoreWhatFlowsThrough) {
  ToContinuousTime();
  double F[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, F, 47), fmi2OK) << log.LogText();
  const modeltest::ExchangerEnergy e =
      modeltest::ExchangerEnergySum(F, [this](int k) { return W(k); }, DP(117), DP(118));
  EXPECT_NEAR(e.stored, e.flows, 1e-10 * e.magnitudes);
}

// Guards der(VolumeC1.h) on the importer's path against its equation.
TEST_F(Derivatives3Unit, VolumeC1FollowsItsBalance) {
  ToContinuousTime();
  double F[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, F, 47), fmi2OK) << log.LogText();
  EXPECT_DOUBLE_EQ(F[26], W(981) / (DP(132) * W(983)));
}

}  // namespace

namespace {

// Guards the TPL pulse of the pump-1 command on the importer's path: the first time event
// after the initialisation is the end of CmdPompes.STPO1.TPL.IMP1 at its length 0.1, and once
// that event is handled its output is 0.0.
TEST_F(Derivatives3Unit, TplPulseEndsAtItsTimeEvent) {
  ToContinuousTime();
  ASSERT_TRUE(info.nextEventTimeDefined);
  EXPECT_EQ(info.nextEventTime, 0.1);
  EXPECT_EQ(W(1831), 1.0);
  ASSERT_EQ(fmi.fmi2SetTime(c, info.nextEventTime), fmi2OK) << log.LogText();
  ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK) << log.LogText();
  ASSERT_NO_FATAL_FAILURE(EventIteration());
  EXPECT_EQ(W(1831), 0.0);
  ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
  double dx[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";
}

}  // namespace
