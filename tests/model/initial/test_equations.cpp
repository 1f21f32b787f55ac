// The initial-equation block on the real record, run alone as dsmodelBody runs it on the
// initial call: its constants, the command logic, the regulator, the heat-input step, its
// failures and its entry test.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "media/water_if97.h"
#include "model/kit/model_blocks.h"
#include "source/messages.h"
#include "source/timeevents.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

const double NaN = std::nan("");

using Slots = std::vector<std::pair<int, double>>;

// An initial call with no time event pending, at the given time.
void PrepareAt(ModelCall& call, double t = 0.0, int modelCallMode = 2) {
  call.time = t;
  call.PrepareInitialCall(modelCallMode);
  call.DUSER[2] = NoTimeEvent;
}

// Sets W[k] := v for each (k, v), or the initial pre-value slot -k when k is negative.
void SetInputs(ModelCall& call, const Slots& inputs) {
  for (const auto& i : inputs) {
    if (i.first < 0)
      InitialPreValues(call.data.get())[-i.first] = i.second;
    else
      call.W[i.first] = i.second;
  }
}

// Guards the explicit constants at the default data: the values the parameters-changed section
// also computes (set to NaN first, so the block must write them), each pump and motor from its
// own slots, the pipes of the block (not PerteDP3), the exchangers and the regulator.
TEST(InitialEquations, ConstantsAtTheDefaultData) {
  ModelCall call;
  PrepareAt(call);
  ASSERT_TRUE(call.RunBlocksBeforeInitialEquations());
  const int pumps[3][5] = {
      // c, hn_nom, Qv_nom, rh_nom, w_nom
      {1118, 1102, 1101, 1104, 1100},
      {1173, 1157, 1156, 1159, 1155},
      {1228, 1212, 1211, 1214, 1210},
  };
  const int motors[] = {1048, 104, 1067};
  for (const auto& p : pumps)
    for (int w : p) call.W[w] = NaN;
  for (int w : motors) call.W[w] = NaN;
  for (int w : {765, 478, 724, 437, 1522, 1518, 1523, 1350, 1348}) call.W[w] = NaN;
  call.X[39] = NaN;
  call.W[1516] = 0.5;   // the limiter's input, an unknown of system [2]: it takes its start
  call.W[1513] = 7.0;   // the transfer function's input
  ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));

  const double expected[5] = {1.886005258961121, 22.879045429474864, 0.47813302958862014,
                              0.8630301184074594, 146.60765716752368};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j)
      EXPECT_DOUBLE_EQ(call.W[pumps[i][j]], expected[j]) << "pump " << i + 1 << " value " << j;
  for (int w : motors) EXPECT_DOUBLE_EQ(call.W[w], 2.591951930353724) << "W[" << w << "]";
  EXPECT_EQ(call.W[765], 249.0);  // EchangeurAPlaques1D2.M
  EXPECT_EQ(call.W[478], 249.0);  // EchangeurAPlaques1D1.M
  EXPECT_DOUBLE_EQ(call.W[724], 198.8);
  EXPECT_DOUBLE_EQ(call.W[437], 198.8);
  EXPECT_EQ(call.W[1522], 0.0);
  EXPECT_EQ(call.W[1518], 1.0);
  EXPECT_EQ(call.W[1523], 0.125);
  // (k2 u2 - u) / -k1, with u2 the regulator's input that the residual chain of
  // initialization.nonlinear[2] computes from the sensor.
  EXPECT_EQ(call.W[1527], -(1.0 * call.W[1507] - call.W[1516]));
  EXPECT_EQ(call.X[39], 8 * call.W[1527]);
  // The transfer function starts at its input, which the residual chain of
  // initialization.nonlinear[2] computes from the PI block's limited output.
  EXPECT_EQ(call.X[40], call.DP[857] * call.W[1513]);
  EXPECT_TRUE(std::isnan(call.W[1350]) && std::isnan(call.W[1348])) << "PerteDP3 is not here";

  // The pipes: khi = lambda L / D and A = (pi/4) m D^2 from their own parameters.
  const struct {
    int khi, lambda, L, D, A, m;
  } losses[] = {{48, 8, 5, 6, 46, 7},           {1271, 757, 754, 755, 1269, 756},
                {1477, 815, 812, 813, 1475, 814}, {378, 86, 83, 84, 376, 85},
                {1301, 767, 764, 765, 1299, 766}, {2343, 1026, 1023, 1024, 2341, 1025},
                {1446, 805, 802, 803, 1444, 804}};
  for (const auto& p : losses) {
    const double* DP = call.DP.data();
    EXPECT_EQ(call.W[p.khi], DP[p.lambda] * DP[p.L] / DP[p.D]) << "W[" << p.khi << "]";
    EXPECT_EQ(call.W[p.A], 0.7853981633974483 * DP[p.m] * (DP[p.D] * DP[p.D]))
        << "W[" << p.A << "]";
  }
}

// Guards the medium modes (every component's mode from DP[0]), the boundary enthalpies of the
// block from their own pressure and temperature, the pump torques and speeds, the coupling
// twists (torque / stiffness) and the Boolean of VanneTOR2.
TEST(InitialEquations, ModesEnthalpiesAndCouplings) {
  ModelCall call;
  PrepareAt(call);
  call.DP[0] = 1.0;
  call.DP[801] = 1.0;
  call.DP[788] = call.DP[1003];  // VanneTOR2 open, its source at rest with the tank
  call.DP[996] = 4.0;
  ASSERT_TRUE(call.RunBlocksBeforeInitialEquations());
  // What the block must write itself, cleared after the blocks before it.
  const int modes[] = {691, 336, 1087, 1197, 43, 1142, 1266, 403, 404, 215, 274,
                       2281, 1472, 81, 373, 1296, 2338, 245, 690, 1441, 1390, 126};
  namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
  const struct {
    int h, p0, t0;
  } boundaries[] = {{353, 78, 79},   {652, 104, 105}, {655, 108, 109}, {939, 123, 124},
                    {942, 127, 128}, {110, 29, 30},   {1374, 788, 789}};
  for (int w : modes) call.W[w] = NaN;
  for (const auto& b : boundaries) call.W[b.h] = NaN;
  call.W[1327] = NaN;  // PuitsP4 belongs to the parameters-changed section only
  ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));

  for (int w : modes) EXPECT_EQ(call.W[w], 1.0) << "mode W[" << w << "]";
  for (const auto& b : boundaries)
    EXPECT_EQ(call.W[b.h], IF97::SpecificEnthalpy_PT(call.DP[b.p0], call.DP[b.t0], 0))
        << "W[" << b.h << "]";
  EXPECT_TRUE(std::isnan(call.W[1327]));

  // The motors' torques Ctr and speeds come from the pumps in system 2's evaluation.
  EXPECT_EQ(call.W[1436], 1.0);
  const struct {
    int pumpTorque, motorTorque, pumpSpeed, motorSpeed, twist, stiffness;
  } couplings[] = {{1111, 1050, 32, 28, 42, 994}, {1166, 106, 34, 1, 43, 996},
                   {1221, 1069, 36, 30, 44, 998}};
  for (const auto& k : couplings) {
    EXPECT_EQ(call.W[k.pumpTorque], call.W[k.motorTorque]) << "W[" << k.pumpTorque << "]";
    EXPECT_EQ(call.X[k.pumpSpeed], call.X[k.motorSpeed]) << "X[" << k.pumpSpeed << "]";
    EXPECT_EQ(call.X[k.twist], -call.W[k.motorTorque] / -call.DP[k.stiffness])
        << "X[" << k.twist << "]";
  }
}

// Guards the failures of the block: the strict limiter check with its UTF-8 message, the
// singular scalar systems with their texts, the pumps' first zero divisor (pump 2's statement
// order differs), and that nothing after the failure is computed.
TEST(InitialEquations, FailuresEndTheCall) {
  const std::string limiter =
      "Limiteur : Le param\xc3\xa8tre maxval doit \xc3\xaatre sup\xc3\xa9rieur au "
      "param\xc3\xa8tre minval";
  struct Case {
    const char* what;
    int dp;
    double value;
    const char* first;  // the first message (the check text, or the error report)
    std::string text;   // a message that contains this
    int notReached;     // a W slot written after the failure
    int reached;        // a W slot written before it
  } cases[] = {
      {"limiter maxval = minval", 831, 0.0,
       "ReguTemperature1.PIsat1.Limiteur1.maxval > ReguTemperature1.PIsat1.Limiteur1.minval",
       limiter, 245, 1515},
      {"regulator gain 0", 826, 0.0, nullptr,
       "Error: Scalar system is always singular for ReguTemperature1.PIsat1.Gain.u.signal = "
       "(0.0)/( -ReguTemperature1.PIsat1.Gain.Gain) = 0/-0",
       1509, 1521},
      {"adder gain k1 0", 836, 0.0, nullptr,
       "Error: Scalar system is always singular for ReguTemperature1.PIsat1.Integrateur1.y.signal"
       " = (ReguTemperature1.PIsat1.Add1.k2*ReguTemperature1.PIsat1.Add1.u2.signal-"
       "ReguTemperature1.PIsat1.Limiteur1.u.signal)/( -ReguTemperature1.PIsat1.Add1.k1)",
       1511, 1529},
      {"coupling 1 stiffness 0", 994, 0.0, nullptr,
       "Error: Scalar system is always singular for CoupleurMecanique1.delta = ( -Moteur1.Ctr)/("
       " -CoupleurMecanique1.Ke)",
       1704, 1221},
      {"coupling 3 stiffness 0", 998, 0.0, nullptr,
       "Error: Scalar system is always singular for CoupleurMecanique3.delta = ( -Moteur3.Ctr)/("
       " -CoupleurMecanique3.Ke)",
       1530, 1556},
      {"coupling 2 stiffness 0", 996, 0.0, nullptr,
       "Error: Scalar system is always singular for CoupleurMecanique2.delta = ( -Moteur2.Ctr)/("
       " -CoupleurMecanique2.Ke)",
       1530, 1556},
      {"pump 1 rh_coef[1] 0", 354, 0.0, nullptr,
       "division by zero: (0.25*(PompeCentrifugeDyn1.hn_coef[1]*PompeCentrifugeDyn1.rh_coef[2]^2)"
       "/PompeCentrifugeDyn1.hn_coef[2]) / (PompeCentrifugeDyn1.rh_coef[1]^2)",
       1101, 1100},
      {"pump 3 rh_coef[1] 0", 744, 0.0, nullptr,
       "division by zero: (0.25*(PompeCentrifugeDyn3.hn_coef[1]*PompeCentrifugeDyn3.rh_coef[2]^2)"
       "/PompeCentrifugeDyn3.hn_coef[2]) / (PompeCentrifugeDyn3.rh_coef[1]^2)",
       1211, 1210},
      {"pump 2 rh_coef[1] 0", 549, 0.0, nullptr,
       "division by zero: (0.5*PompeCentrifugeDyn2.rh_coef[2]) / "
       "(PompeCentrifugeDyn2.rh_coef[1])",
       1173, 1155},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    PrepareAt(call);
    ASSERT_TRUE(call.RunBlocksBeforeInitialEquations()) << c.what;
    call.DP[c.dp] = c.value;  // after the blocks before, some of which check it as well
    call.W[c.notReached] = NaN;
    call.W[c.reached] = NaN;
    EXPECT_FALSE(call.RunBlock(dsmodelInitialEquations)) << c.what;
    ASSERT_FALSE(messages.Messages().empty()) << c.what;
    if (c.first != nullptr) {
      EXPECT_EQ(messages.Messages()[0].text, c.first) << c.what;
      EXPECT_EQ(messages.Messages()[0].level, MessageError) << c.what;
    }
    EXPECT_TRUE(messages.Contains(c.text)) << c.what << "\n" << messages.Messages().back().text;
    EXPECT_TRUE(std::isnan(call.W[c.notReached])) << c.what;
    EXPECT_FALSE(std::isnan(call.W[c.reached])) << c.what;
  }
}

// Guards the heat-input step: registered as a time event while it lies ahead, switched on at
// the step time or within 4e-14 (|t| + DUSER[3]) below it, with relationChanged on the rise and
// iterateAgain only in an event iteration (modelCallMode not 0).
TEST(InitialEquations, HeatInputStep) {
  const double tol = 4e-14 * 200.0;
  struct Case {
    const char* what;
    double t;
    double duser3;
    int activeBefore;
    int modelCallMode;
    double flow;
    double nextEvent;
    int relationChanged;
    int iterateAgain;
  } cases[] = {
      {"at 0", 0.0, 0, 0, 2, -2.5e7, 200.0, 0, 0},
      {"at the step time", 200.0, 0, 0, 2, -1.5e7, NoTimeEvent, 1, 1},
      {"at the step time, plain call", 200.0, 0, 0, 0, -1.5e7, NoTimeEvent, 1, 0},
      {"just inside the tolerance", 200.0 - 0.9 * tol, 0, 0, 2, -1.5e7, NoTimeEvent, 1, 1},
      {"just outside the tolerance", 200.0 - 1.2 * tol, 0, 0, 2, -2.5e7, 200.0, 0, 0},
      {"inside the tolerance widened by DUSER[3]", 200.0 - 1e-11, 100, 0, 2, -1.5e7,
       NoTimeEvent, 1, 1},
      {"already on", 250.0, 0, 1, 2, -1.5e7, NoTimeEvent, 0, 0},
      {"on before a start ahead of the step", 0.0, 0, 1, 2, -2.5e7, 200.0, 0, 0},
  };
  for (const Case& c : cases) {
    ModelCall call;
    PrepareAt(call, c.t, c.modelCallMode);
    call.DUSER[3] = c.duser3;
    call.named().heatStepActive = c.activeBefore;
    ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations)) << c.what;
    EXPECT_EQ(call.W[297], c.flow) << c.what;
    EXPECT_EQ(call.DUSER[2], c.nextEvent) << c.what;
    EXPECT_EQ(call.named().heatStepActive, c.flow == -1.5e7 ? 1 : 0) << c.what;
    EXPECT_EQ(call.head().relationChanged, c.relationChanged) << c.what;
    EXPECT_EQ(call.head().iterateAgain, c.iterateAgain) << c.what;
  }
}

// Guards the pump commands: a motor is supplied with its own Ualim only while its pump's
// Boolean parameter is 0 and its sequence signals the pump on.
TEST(InitialEquations, MotorSupply) {
  struct Case {
    const char* what;
    Slots parameters;  // DP
    Slots inputs;      // W
    int um;
    double expected;
  } cases[] = {
      {"pump 1 on", {{946, 0}}, {{1781, 1}}, 1051, 381.0},
      {"pump 1 blocked", {{946, 1}}, {{1781, 1}}, 1051, 0.0},
      {"pump 1 not signalled", {{946, 0}}, {{1781, 0}}, 1051, 0.0},
      {"pump 1 signal behind its Pre element", {{946, 0}}, {{1781, 1}, {-20, 1}}, 1051, 0.0},
      {"pump 3 on", {{974, 0}, {939, 1}}, {{2081, 1}}, 1070, 383.0},
      {"pump 3 blocked", {{974, 1}, {939, 1}}, {{2081, 1}}, 1070, 0.0},
      {"pump 3 not signalled", {{974, 0}, {939, 0}}, {{2081, 0}}, 1070, 0.0},
      {"pump 2 on", {{960, 0}}, {{1986, 1}}, 107, 382.0},
      {"pump 2 blocked", {{960, 1}}, {{1986, 1}}, 107, 0.0},
      {"pump 2 not signalled", {{960, 0}}, {{1986, 0}}, 107, 0.0},
  };
  for (const Case& c : cases) {
    ModelCall call;
    PrepareAt(call);
    call.DP[145] = 381.0;  // Moteur1.Ualim
    call.DP[23] = 382.0;   // Moteur2.Ualim
    call.DP[156] = 383.0;  // Moteur3.Ualim
    for (const auto& p : c.parameters) call.DP[p.first] = p.second;
    SetInputs(call, c.inputs);
    ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations)) << c.what;
    EXPECT_EQ(call.W[c.um], c.expected) << c.what;
    for (int um : {1051, 107, 1070}) {
      if (um == c.um) continue;
      EXPECT_EQ(call.W[um], 0.0) << c.what << ": W[" << um << "]";
    }
  }
}

// Guards the Boolean logic: reset elements (the reset wins), NaN inputs (true in and/or,
// passed on by copies, false after not), the initial pre values and the parameter copies.
TEST(InitialEquations, CommandLogic) {
  struct Case {
    const char* what;
    Slots parameters;  // DP
    Slots inputs;      // W, or an initial pre-value slot when negative
    Slots expected;    // W
  } cases[] = {
      {"RAZ1 set from its initial value", {}, {{1781, 1}}, {{1777, 1}, {1780, 1}, {1861, 1}}},
      {"RAZ1 reset by W[1709]", {}, {{1781, 1}, {1709, 1}}, {{1777, 0}, {1861, 0}}},
      {"RAZ1 reset by W[1782]", {}, {{1781, 1}, {1782, 1}}, {{1777, 0}}},
      {"RAZ1 reset by W[1890]", {}, {{1781, 1}, {1890, 1}}, {{1777, 0}}},
      {"HOP2 reset wins over set", {}, {{1751, 1}, {2168, 0}}, {{2186, 1}, {2184, 0}}},
      {"HOP2 initial value", {}, {{1751, 1}, {2168, 1}}, {{2184, 1}, {2187, 1}}},
      {"HOP1 set input", {}, {{1625, 1}, {1644, 0}}, {{1545, 1}, {1548, 1}}},
      {"HOP1 reset", {}, {{1625, 1}, {1644, 1}}, {{1545, 0}, {1550, 0}}},
      {"NaN through or and reset", {}, {{1709, NaN}, {1781, 1}},
       {{1783, NaN}, {1784, 1}, {1777, 0}, {2033, NaN}, {2034, 1}}},
      {"NaN through not", {}, {{2168, NaN}}, {{2203, NaN}, {2204, 0}, {2186, 0}}},
      {"NaN through and", {}, {{2168, NaN}, {1745, 1}}, {{2209, 1}, {2202, 1}}},
      {"pre values", {}, {{-20, 1}, {-6, 5}, {-18, 1}, {-28, 1}},
       {{1803, 1}, {1801, 0}, {1073, 5}, {1749, 1}, {2217, 0}, {2053, 1}, {2051, 0}}},
      // Apart from those of pump 1's sequence, which stop the pump: its stand-still is not
      // the point system [2] starts from, and the level valve's command follows that system.
      {"the level valve's pre value", {}, {{-32, 1}}, {{1573, 1}, {1571, 0}}},
      {"the valve command",
       {{867, 0}},
       {{1703, 1}},
       {{1545, 1}, {1550, 1}, {1598, 1}, {1556, 1}}},
      {"the remaining values",
       {{949, 1}, {870, 1}, {977, 1}, {963, 1}, {872, 1}, {951, 1}, {982, 0}},
       {{2196, 1}},
       {{1792, 1}, {1562, 1}, {2042, 1}, {1917, 1}, {1577, 1}, {1811, 1}, {1754, 1},
        {2226, 1}, {2218, 1}, {2221, 1}, {2054, 0}}},
  };
  for (const Case& c : cases) {
    ModelCall call;
    PrepareAt(call);
    for (const auto& p : c.parameters) call.DP[p.first] = p.second;
    ASSERT_TRUE(call.RunBlocksBeforeInitialEquations()) << c.what;
    SetInputs(call, c.inputs);
    ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations)) << c.what;
    for (const auto& e : c.expected) {
      if (std::isnan(e.second))
        EXPECT_TRUE(std::isnan(call.W[e.first])) << c.what << ": W[" << e.first << "]";
      else
        EXPECT_EQ(call.W[e.first], e.second) << c.what << ": W[" << e.first << "]";
    }
  }
}

// Guards the entry test: QiErr -999 still runs the block; another QiErr, a restart request or
// a call with the section closed (any call after the initial call) changes nothing.
TEST(InitialEquations, EntryTest) {
  struct Case {
    const char* what;
    int qiErr;
    int sectionActive;
    int restartPass;
    bool runs;
  } cases[] = {
      {"initial call", 0, 1, 0, true},
      {"terminate requested", -999, 1, 0, true},
      {"failed earlier", 1, 1, 0, false},
      {"homotopy request pending", -997, 1, 0, false},
      {"section closed", 0, 0, 0, false},
      {"restart requested", 0, 1, 1, false},
  };
  for (const Case& c : cases) {
    ModelCall call;
    PrepareAt(call, 300.0);
    ASSERT_TRUE(call.RunBlocksBeforeInitialEquations()) << c.what;
    call.QiErr = c.qiErr;
    call.head().restartPass = c.restartPass;
    call.W[1118] = NaN;
    ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations, c.sectionActive)) << c.what;
    EXPECT_EQ(std::isnan(call.W[1118]), !c.runs) << c.what;
    EXPECT_EQ(call.named().heatStepActive, c.runs ? 1 : 0) << c.what;
    EXPECT_EQ(call.QiErr, c.qiErr) << c.what;
  }
  // An event call after the initial call: the section is closed there.
  ModelCall call;
  PrepareAt(call);
  ASSERT_TRUE(call.RunBlocksBeforeInitialEquations());
  ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));
  const std::vector<double> before = call.W;
  call.time = 300.0;
  call.PrepareEvent();
  ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations, 0));
  EXPECT_EQ(call.named().heatStepActive, 0);
  EXPECT_EQ(call.W[297], before[297]);
  EXPECT_EQ(call.QiErr, 0);
}

}  // namespace
