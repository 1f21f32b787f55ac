// The end of the third derivative block on the real record: the command of pump 1 over runs
// of initial, event and continuous calls (the TPL pulses, the low-level switches and their
// vote, the start-up pulse, the start/stop memory and the start delay), Moteur1, and the
// operating factor of pump 1 with the words it leaves for the next block.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "model/data/discrete_variables.h"
#include "model/data/time_events.h"
#include "model/plant/logic_steps.h"
#include "model/plant/pump1_command.h"
#include "model/plant/pumps.h"
#include "tests/model/derivatives3_fixture.h"
#include "tests/model/logic_fixture.h"

using modeltest::CallKind;
using modeltest::Logic;
using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = 3.141592653589793;

// The discrete variables the command writes, as the driver accepts them after an event.
std::vector<Logic::Discrete> CommandDiscretes() {
  std::vector<Logic::Discrete> d;
  for (int w : {1831, 1828, 1836, 1833, 1701, 1698, 1682, 1679, 1663, 1660, 1890, 1887, 1777,
                1861, 1858, 1740})
    d.push_back({w, PreSlotOf(w)});
  return d;
}
const std::vector<Logic::Discrete> kCommandDiscretes = CommandDiscretes();

void Command(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  Pump1Command(modelData, X, W, Z, DP, DUSER, IUSER);
}

constexpr int kTankLevel = 45;
constexpr int kPreSecours = PreSlotOf(2244);  // drives the start condition W[1774]
constexpr int kPreStpo1 = PreSlotOf(1802);
constexpr int kPrePre2 = PreSlotOf(1740);

class Pump1Logic : public Logic {
 protected:
  // The inputs as the parameter and start-value sections make them from the start values,
  // with the TPL input `tpl` and the tank level well above every threshold.
  void SetInputs(double tpl) {
    W[1830] = W[1829] = tpl;
    W[1835] = W[1834] = tpl == 0.0 ? 1.0 : 0.0;
    W[1827] = W[1832] = 0.1;
    W[1772] = 1.0;
    W[1819] = 1.0, W[1825] = 0.0, W[1804] = 1.0;
    W[1889] = 0.0, W[1888] = 1.0, W[1886] = 0.1;
    W[1857] = 1.0, W[1866] = 1.0;
    for (int s : {1695, 1676, 1657}) W[s] = W[s + 1] = 0.0;  // selector, forced value
    for (int s : {1688, 1669, 1650}) W[s] = 0.0;               // direction
    for (int s : {1697, 1678, 1659}) W[s] = 0.1;               // pulse length
    W[1685] = W[1686] = W[1666] = W[1667] = 1.0;
    W[1647] = W[1648] = 1.25;
    call.DP[924] = 2.0;
    call.X[kTankLevel] = 2.0;
  }
  // A quiet start: no TPL pulse, so the memory follows the start condition alone.
  void QuietStart(double t = 0.0) {
    SetInputs(1.0);
    W[1830] = W[1829] = 0.0;
    Call(CallKind::Initial, t, kCommandDiscretes, Command);
  }
  void Event(double t) { Call(CallKind::Event, t, kCommandDiscretes, Command); }
  int& Reached(int t) { return call.named().timeEventReached[t]; }
};

// Guards the TPL pulse pair and the gates before it: the TPL input gives IMP1's pulse from the
// initial call to its time event, its negation IMP2's; under evaluationInProgress both
// outputs are 0.0 and the time words keep their values.
TEST_F(Pump1Logic, TplPulses) {
  SetInputs(1.0);
  Call(CallKind::Initial, 0.0, kCommandDiscretes, Command);
  EXPECT_EQ(W[1831], 1.0);
  EXPECT_EQ(W[1828], 0.1);
  EXPECT_EQ(W[1836], 0.0);
  EXPECT_EQ(W[1833], 0.0);
  EXPECT_EQ(W[1816], 1.0);
  EXPECT_EQ(call.DUSER[2], 0.1);
  const int reached1 = Reached(TimeEventStpo1TplImp1), reached2 = Reached(TimeEventStpo1TplImp2);
  Call(CallKind::Perturbed, 0.05, kCommandDiscretes, Command);
  EXPECT_EQ(W[1831], 0.0);
  EXPECT_EQ(W[1836], 0.0);
  EXPECT_EQ(W[1816], 0.0);
  EXPECT_EQ(Reached(TimeEventStpo1TplImp1), reached1);
  EXPECT_EQ(Reached(TimeEventStpo1TplImp2), reached2);
  Call(CallKind::Continuous, 0.05, kCommandDiscretes, Command);
  EXPECT_EQ(W[1831], 1.0);
  // Within 4e-14 (|t| + DUSER[3]) below the end counts as reached.
  Event(0.1 - 3e-15);
  EXPECT_EQ(Reached(TimeEventStpo1TplImp1), 1);
  EXPECT_EQ(call.head().iterateAgain, 1);
  EXPECT_EQ(W[1831], 0.0);
  EXPECT_EQ(W[1816], 0.0);

  call = ModelCall();
  SetInputs(0.0);
  Call(CallKind::Initial, 0.0, kCommandDiscretes, Command);
  EXPECT_EQ(W[1831], 0.0);
  EXPECT_EQ(W[1828], 0.0);
  EXPECT_EQ(W[1836], 1.0);
  EXPECT_EQ(W[1833], 0.1);
  Event(0.1);
  EXPECT_EQ(W[1836], 0.0);
}

// Guards the gates on the pre values: a NaN reads true in the ANDs and gives 0.0 through the
// NOTs.
TEST_F(Pump1Logic, NaNPreValues) {
  SetInputs(1.0);
  const struct {
    double stpo1, pre2, secours;
    double interlock, start;  // W[1797], W[1774]
  } cases[] = {
      {NaN, 0.0, NaN, 0.0, 1.0},
      {0.0, NaN, 1.0, 1.0, 0.0},
      {1.0, 0.0, 0.0, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    call.named().preValues[kPreStpo1] = c.stpo1;
    call.named().preValues[kPrePre2] = c.pre2;
    call.named().preValues[kPreSecours] = c.secours;
    Call(CallKind::Continuous, 1.0, kCommandDiscretes, Command);
    EXPECT_EQ(W[1797], c.interlock) << c.stpo1;
    EXPECT_EQ(W[1774], c.start) << c.pre2 << ", " << c.secours;
  }
}

// Guards the pulse element on the start-up pulse STPO1.IMP1 (u W[1888], length 0.1): a
// rising input at an event registers its end, the time event ends it, and a second rise during
// the pulse moves its end; and on TPL.IMP1: a pulse begun on the initial call after its length
// never ends.
TEST_F(Pump1Logic, PulseElement) {
  struct Step {
    double t;
    double u;
    double yL, trans;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"rise, then its time event",
       {{0.0, 0.0, 0.0, 0.0}, {5.0, 1.0, 1.0, 5.1}, {5.1, 1.0, 0.0, 5.1}}},
      {"a second rise during the pulse",
       {{0.0, 0.0, 0.0, 0.0},
        {5.0, 1.0, 1.0, 5.1},
        {5.02, 0.0, 1.0, 5.1},
        {5.05, 1.0, 1.0, 5.15},
        {5.1, 1.0, 1.0, 5.15},
        {5.15, 1.0, 0.0, 5.15}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    call = ModelCall();
    SetInputs(0.0);
    W[1888] = c.steps[0].u;
    Call(CallKind::Initial, c.steps[0].t, kCommandDiscretes, Command);
    for (size_t i = 1; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(s.t);
      W[1888] = s.u;
      Event(s.t);
      EXPECT_EQ(W[1890], s.yL);
      EXPECT_DOUBLE_EQ(W[1887], s.trans);
      if (s.yL == 1.0 && i + 1 < c.steps.size()) {
        EXPECT_DOUBLE_EQ(call.DUSER[2], s.trans);
      }
    }
  }
  call = ModelCall();
  SetInputs(1.0);
  Call(CallKind::Initial, 0.5, kCommandDiscretes, Command);
  EXPECT_EQ(W[1831], 1.0);
  EXPECT_EQ(W[1828], 0.1);
  EXPECT_EQ(Reached(TimeEventStpo1TplImp1), 1);
  Event(1.0);
  EXPECT_EQ(W[1831], 1.0);
}

// Guards the low-level switches and the vote, the level moved at events: Min2 alone does not
// trip; below 1.0 Min4 and Min3 fire together and trip for the pulse length; a level on the
// threshold fails both strict relations; two pulses 0.2 s apart never trip.
TEST_F(Pump1Logic, LowLevelVote) {
  struct Step {
    double t;
    std::vector<std::pair<int, double>> inputs;
    std::vector<std::pair<int, double>> outputs;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"1.2: Min2 alone",
       {{1.0, {{kTankLevel, 1.2}}, {{1663, 1}, {1701, 0}, {1682, 0}, {1709, 0}, {1706, 1}}}}},
      {"0.9: Min4 and Min3 together",
       {{1.0, {{kTankLevel, 0.9}}, {{1701, 1}, {1682, 1}, {1663, 1}, {1709, 1}, {1706, 3}}},
        {1.1, {}, {{1701, 0}, {1682, 0}, {1663, 0}, {1709, 0}, {1706, 0}}}}},
      {"Min4 and Min3 forced together: two of three trip",
       {{1.0, {{1676, 1.0}, {1677, 0.5}, {1695, 1.0}, {1696, 0.5}},
         {{1701, 1}, {1682, 1}, {1663, 0}, {1706, 2}, {1709, 1}}}}},
      {"Min3 forced, Min4 0.2 s later",
       {{1.0, {{1676, 1.0}, {1677, 0.5}}, {{1682, 1}, {1701, 0}, {1709, 0}}},
        {1.1, {}, {{1682, 0}, {1709, 0}}},
        {1.2, {{1695, 1.0}, {1696, 0.5}}, {{1701, 1}, {1682, 0}, {1709, 0}}},
        {1.3, {}, {{1701, 0}, {1709, 0}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    call = ModelCall();
    QuietStart();
    EXPECT_EQ(W[1709], 0.0);
    EXPECT_EQ(W[1687], 0.0);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.t);
      for (const auto& [w, v] : s.inputs) (w == kTankLevel ? call.X[w] : W[w]) = v;
      Event(s.t);
      for (const auto& [w, v] : s.outputs) EXPECT_EQ(W[w], v) << "W[" << w << "]";
    }
  }
}

// Guards a level exactly on Min4's threshold, decided without hysteresis on the initial call:
// both strict relations are false, so the output is false in either direction.
TEST_F(Pump1Logic, LevelOnTheThreshold) {
  for (double direction : {0.0, 1.0}) {
    SCOPED_TRACE(direction);
    call = ModelCall();
    SetInputs(0.0);
    W[1688] = direction;
    call.X[kTankLevel] = 1.0;
    Call(CallKind::Initial, 0.0, kCommandDiscretes, Command);
    EXPECT_EQ(W[1702], 1.0);
    EXPECT_EQ(W[1689], 0.0);
    EXPECT_EQ(W[1690], 0.0);
    EXPECT_EQ(W[1687], 0.0);
    EXPECT_EQ(W[1701], 0.0);
  }
}

// Guards the start and stop chain: the memory set by the start condition and started after
// the delay; a trip resets it and it stays reset until a new set edge; a set edge with a trip
// gives 0; a reset during the delay cancels the rise; without the final enable no run command.
TEST_F(Pump1Logic, StartStopChain) {
  struct Step {
    double t;
    std::vector<std::pair<int, double>> inputs;  // kPreSecours stands for its pre value
    std::vector<std::pair<int, double>> outputs;
  };
  const struct {
    const char* what;
    double enable;  // W[1866]
    std::vector<Step> steps;
  } cases[] = {
      {"runs a delay after the set edge",
       1.0,
       {{1.0, {{kPreSecours, 1}}, {{1777, 1}, {1858, 2.0}, {1861, 0}, {1786, 0}}},
        {2.0, {}, {{1861, 1}, {1786, 1}, {1740, 1}}}}},
      // Without the final enable the pump never runs, so the start condition stays true
      // through the trip.
      {"a trip resets it, and it stays reset until a new set edge",
       0.0,
       {{1.0, {{kPreSecours, 1}}, {{1777, 1}}},
        {2.0, {}, {{1861, 1}}},
        {3.0, {{kTankLevel, 0.9}}, {{1709, 1}, {1777, 0}, {1861, 0}, {1858, 1e60}}},
        {3.1, {}, {{1709, 0}, {1778, 1}, {1777, 0}, {1861, 0}}},
        {4.0, {{kTankLevel, 2.0}, {kPreSecours, 0}}, {{1777, 0}}},
        {5.0, {{kPreSecours, 1}}, {{1777, 1}, {1858, 6.0}}}}},
      {"a stop restarts it at once when the start condition is the pump's own standstill",
       1.0,
       {{1.0, {{kPreSecours, 1}}, {{1777, 1}}},
        {2.0, {}, {{1786, 1}}},
        {3.0, {{kTankLevel, 0.9}}, {{1709, 1}, {1777, 0}, {1786, 0}}},
        {3.1, {}, {{1709, 0}, {1774, 1}, {1777, 1}, {1858, 4.1}}}}},
      {"a set edge with a trip",
       1.0,
       {{1.0, {{kPreSecours, 1}, {kTankLevel, 0.9}}, {{1709, 1}, {1777, 0}, {1786, 0}}},
        {1.1, {}, {{1709, 0}, {1777, 0}}}}},
      {"a reset during the delay",
       1.0,
       {{1.0, {{kPreSecours, 1}}, {{1777, 1}, {1858, 2.0}}},
        {1.5, {{kTankLevel, 0.9}}, {{1777, 0}, {1858, 1e60}}},
        {2.0, {}, {{1861, 0}, {1786, 0}}}}},
      {"without the final enable",
       0.0,
       {{1.0, {{kPreSecours, 1}}, {{1777, 1}}}, {2.0, {}, {{1861, 1}, {1786, 0}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    call = ModelCall();
    QuietStart();
    EXPECT_EQ(W[1777], 0.0);
    EXPECT_EQ(W[1786], 0.0);
    W[1866] = c.enable;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.t);
      for (const auto& [w, v] : s.inputs) {
        if (w == kPreSecours)
          call.named().preValues[kPreSecours] = v;
        else
          (w == kTankLevel ? call.X[w] : W[w]) = v;
      }
      Event(s.t);
      for (const auto& [w, v] : s.outputs) EXPECT_EQ(W[w], v) << "W[" << w << "]";
    }
  }
}

// Guards the on-delay on the initial call: with a set signal true from the start (the TPL
// pulse on the start path) the run command is true from the initial call.
TEST_F(Pump1Logic, RunsFromTheInitialCall) {
  SetInputs(1.0);
  Call(CallKind::Initial, 0.0, kCommandDiscretes, Command);
  EXPECT_EQ(W[1777], 1.0);
  EXPECT_EQ(W[1861], 1.0);
  EXPECT_EQ(W[1786], 1.0);
  EXPECT_EQ(W[1051], call.DP[145]);  // Moteur1.Um := Moteur1.Ualim
}

// Moteur1: the supply, der(Im), the twist rate, Cm, Ctr and der(w), and the singular
// inductance and inertia.
TEST(Motor1, CurrentAndShaft) {
  const struct {
    const char* what;
    double command, w, pumpW;
    std::vector<std::pair<int, double>> dp;
    const char* failure;
  } cases[] = {
      {"off", 0.0, 150.0, 140.0, {}, nullptr},
      {"on, same speeds", 1.0, 150.0, 150.0, {}, nullptr},
      {"zero inductance", 1.0, 150.0, 140.0, {{147, 0.0}},
       "Error: Scalar system is always singular for der(Moteur1.Im) = ( -(Moteur1.Km*Moteur1.w-"
       "Moteur1.Um+Moteur1.Rm*Moteur1.Im))/(Moteur1.Lm) = "},
      {"zero inertia", 1.0, 150.0, 140.0, {{150, 0.0}},
       "Error: Scalar system is always singular for der(Moteur1.w) = ( -(Moteur1.D*Moteur1.w-"
       "Moteur1.Cm+Moteur1.Ctr))/(Moteur1.J) = "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall call;
    MessageCapture messages;
    call.W[1786] = c.command;
    call.W[1048] = 2.5;  // Km
    call.X[28] = c.w;
    call.X[32] = c.pumpW;
    call.X[29] = 12.0;
    call.X[42] = 0.3;
    for (const auto& [k, v] : c.dp) call.DP[k] = v;
    const bool ok = call.RunBlock([](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      // The supply step that ends pump 1's command, then the circuit.
      static constexpr logic::Step kSupply[] = {logic::Supply(1051, 1786, 145)};
      logic::Run(kSupply, W, DP, nullptr);
      MotorCircuit(Moteur1, X, F, W, DP, modelData, IUSER);
      MotorShaft(Moteur1, X, F, W, DP, modelData, IUSER);
    });
    const std::vector<double>& DP = call.DP;
    if (c.failure != nullptr) {
      EXPECT_FALSE(ok);
      bool found = false;
      for (const auto& m : messages.Messages()) found |= m.text.rfind(c.failure, 0) == 0;
      EXPECT_TRUE(found) << c.failure;
      continue;
    }
    ASSERT_TRUE(ok);
    const double Um = c.command != 0.0 ? DP[145] : 0.0;
    EXPECT_EQ(call.W[1051], Um);
    EXPECT_DOUBLE_EQ(call.F[29], -(2.5 * c.w - Um + DP[148] * 12.0) / DP[147]);
    EXPECT_EQ(call.F[42], c.w - c.pumpW);
    EXPECT_EQ(call.W[1049], DP[149] * 12.0);
    EXPECT_DOUBLE_EQ(call.W[1050], DP[994] * 0.3 + DP[995] * (c.w - c.pumpW));
    if (c.w == c.pumpW) {
      EXPECT_EQ(call.W[1050], DP[994] * 0.3);
    }
    EXPECT_DOUBLE_EQ(call.F[28], -(DP[146] * c.w - call.W[1049] + call.W[1050]) / DP[150]);
  }
}

// Pump 1's angle by its three branches, and F = c at theta = 0.
TEST(Pump1Characteristic, AngleAndFactor) {
  const struct {
    double wa, qa, theta;
  } cases[] = {
      {0.00005, 0.00001, 0.0}, {0.0, 0.00001, -Pi},        {0.00005, 0.5, Pi / 2},
      {0.00005, -0.5, -Pi / 2}, {-1.0, 0.5, std::atan(-0.5)}, {0.00005, NaN, -Pi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wa);
    SCOPED_TRACE(c.qa);
    ModelCall call;
    double stored[PumpStoredCount] = {};
    call.W[1095] = c.wa;
    call.W[1096] = c.qa;
    call.W[1118] = 0.8;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      PumpOperatingFactor(Pump1, W, DP, stored);
    }));
    EXPECT_EQ(call.W[1105], c.theta);
    const double t = std::tan(c.theta);
    EXPECT_EQ(stored[PumpAbsSpeed], std::fabs(c.wa));
    EXPECT_EQ(stored[PumpTanTheta], t);
    EXPECT_EQ(stored[PumpTwoMinusTan], 2.0 - t);
    if (c.theta == 0.0) {
      EXPECT_EQ(call.W[1119], 0.8);
    }
    const auto S = [](double v) { return 1 / (1 + std::exp(-50 * v)) - 1 / (1 + std::exp(50 * v)); };
    EXPECT_NEAR(call.W[1119], ((1 - 0.8) * S(c.wa) * S(t) * t * t + 0.8) / (1 + t * t), 1e-12);
  }
}

// The whole block after an initial pass: the three words for the next block hold |w_a|,
// tan(theta) and 2 - tan(theta) of the values it leaves.
TEST(Derivatives3End, WordsForTheNextBlock) {
  ModelCall call;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());  // the blocks before it give the network its inputs
  ASSERT_EQ(call.QiErr, 0);
  call.PrepareContinuous(2);
  ASSERT_TRUE(modeltest::RunBlock3(call));
  ASSERT_EQ(call.QiErr, 0);
  const ModelNamedAreas& n = call.named();
  const double t = std::tan(call.W[1105]);
  EXPECT_EQ(n.pump1AbsSpeed, std::fabs(call.W[1095]));
  EXPECT_EQ(n.pump1TanTheta, t);
  EXPECT_EQ(n.pump1TwoMinusTanTheta, 2.0 - t);
  EXPECT_TRUE(std::isfinite(call.W[1119]));
  for (int i : {28, 29, 42}) EXPECT_TRUE(std::isfinite(call.F[i])) << "F[" << i << "]";
}

}  // namespace
