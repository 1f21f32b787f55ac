// The sixth derivative block through the real unit: the instance initialises, its state
// derivatives are finite, and the block's derivatives are their equations of the values an
// importer reads.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/model/unit_session.h"

using importer::Derivative;
using importer::State;

namespace {

using Derivatives6Unit = modeltest::UnitSession;

// Guards the block on the importer's path: the wall cells of EchangeurAPlaques1D1 (F[6] to
// F[15]), the two volumes, the tank level, motor 2, pump 2, the PI integrator and the transfer
// function's lag follow their equations of the values read back; the lag's coefficient
// FctTrans1.a[1] is its parameter.
TEST_F(Derivatives6Unit, DerivativesFollowTheirEquations) {
  ToContinuousTime();
  double dx[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";

  auto X = [&](unsigned k) { return Get(State(k)); };
  auto F = [&](unsigned k) { return Get(Derivative(k)); };

  const double qf = W(451), qc = W(166);
  for (unsigned k = 1; k <= 5; ++k) {
    SCOPED_TRACE(k);
    const double hc = W(421 + k), hf = W(426 + k);
    const double K = hc * hf / ((hc + hf) + (hc * hf) * DP(100) / DP(93));
    EXPECT_EQ(W(431 + k), K);
    EXPECT_EQ(W(406 + k), (K * W(437)) * (W(499 + 10 * k) - W(549 + 10 * k)));
    EXPECT_EQ(F(10 + k), ((qf * W(452 + k) - qf * W(451 + k)) + W(406 + k)) /
                             ((0.2 * DP(99)) * W(550 + 10 * k)));
    EXPECT_EQ(W(451 + k), -2 * (0.5 * W(452 + k) - X(10 + k)));
    const double up = k == 5 ? W(198) : W(442 + k);
    const double down = k == 1 ? W(167) : W(441 + k);
    EXPECT_EQ(F(5 + k), -((qc * up - qc * down) + W(406 + k)) / ((0.2 * DP(98)) * W(500 + 10 * k)));
  }
  EXPECT_EQ(F(3), W(151) / (DP(38) * W(153)));
  EXPECT_EQ(W(305), ((W(21) * W(22) - W(308) * W(309)) - W(162) * W(163)) - W(297));
  EXPECT_EQ(F(5), W(305) / (DP(68) * W(319)));
  EXPECT_EQ(W(297), -(DP(1001)));  // before the step time
  EXPECT_EQ(W(299), -W(297));
  EXPECT_EQ(F(45), W(2284) / (DP(1004) * W(2299)));
  EXPECT_EQ(F(2), -((W(104) * X(1) - W(107)) + DP(26) * X(2)) / DP(25));
  EXPECT_EQ(F(43), X(1) - X(34));
  EXPECT_EQ(F(1), -((DP(24) * X(1) - W(105)) + W(106)) / DP(28));
  EXPECT_EQ(F(34), (W(106) - W(1166)) / DP(362));
  EXPECT_EQ(F(35), (W(1168) - W(992) * W(1171)) / (DP(363) * W(1184)));
  EXPECT_EQ(F(39), W(1521) * W(1522));
  EXPECT_EQ(W(1539), DP(858));
  EXPECT_EQ(F(40), (X(40) - W(1513)) / -W(1539));
}

// Guards the heat step's time event on the importer's path: once the earlier time events are
// handled, the event iteration reports the step time as the next time event.
TEST_F(Derivatives6Unit, HeatStepIsTheNextTimeEvent) {
  ToContinuousTime();
  // The command logic's earlier time events (the pump pulses) come first; handle them.
  for (int i = 0; i < 20 && info.nextEventTimeDefined == fmi2True && info.nextEventTime < 200.0;
       ++i) {
    ASSERT_EQ(fmi.fmi2SetTime(c, info.nextEventTime), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2EnterEventMode(c), fmi2OK) << log.LogText();
    ASSERT_NO_FATAL_FAILURE(EventIteration());
    ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
  }
  EXPECT_EQ(info.nextEventTimeDefined, fmi2True);
  EXPECT_EQ(info.nextEventTime, 200.0);
}

}  // namespace
