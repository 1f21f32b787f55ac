// The second derivative block on the real record after an initial pass of the model
// function: each part of it through the block as dsmodelBody runs it, the tank density
// system also through its table, residual and Jacobian directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "media/fluid.h"
#include "model/data/discrete_expressions.h"
#include "model/simulation/derivatives2_temporaries.h"
#include "model/simulation/system2.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

const double Pi = 3.141592653589793;
constexpr double Sentinel = -77.0;

class Derivatives2 : public ::testing::Test {
 protected:
  void SetUp() override {
    call.PrepareInitialCall(2);
    ASSERT_TRUE(call.Pass());
  }
  // The block at the first pass of an event iteration (relations decided afresh, as the
  // driver clears their active flags) and between events.
  bool AtEvent() {
    call.PrepareEvent();
    for (int k = 1; k <= ModelRelationCount; ++k) call.named().relationActive[k] = 0;
    return call.RunBlock(dsmodelDerivativesPart2);
  }
  bool Between() {
    call.PrepareContinuous(2);
    return call.RunBlock(dsmodelDerivativesPart2);
  }
  double Density(double P, double h) {
    return ThermoSysPro::Properties::Fluid::Ph(P, h, 0, 1).d;
  }
  ModelCall call;
};

// Guards the f-side faces of the second exchanger: a positive flow takes the inlet enthalpy
// into face 6 and leaves face 1 at the alternating sum; a reversed flow ends face 1 at the
// outlet enthalpy; between events a reversal moves only the relation's indicators.
TEST_F(Derivatives2, FSideFaceEnthalpies) {
  const double Hmf[5] = {100000.0, 120000.0, 130000.0, 150000.0, 170000.0};  // X[21..25]
  for (int k = 0; k < 5; ++k) call.X[21 + k] = Hmf[k];
  call.W[939] = 90000.0;   // Ef.h_vol
  call.W[942] = 181234.5;  // Sf.h_vol
  call.W[738] = 2.0;       // Qcf[1]
  ASSERT_TRUE(AtEvent());
  EXPECT_EQ(call.W[744], 90000.0);
  EXPECT_EQ(call.W[739], 2 * (Hmf[0] - Hmf[1] + Hmf[2] - Hmf[3] + Hmf[4]) - 90000.0);
  // Each face is twice its cell's mean less the face after it: Hcf[1] .. Hcf[6].
  const std::vector<double> faces = {170000.0, 30000.0, 210000.0, 50000.0, 250000.0, 90000.0};
  EXPECT_EQ(std::vector<double>(call.W.begin() + 739, call.W.begin() + 745), faces);

  call.W[738] = -3.0;
  ASSERT_TRUE(Between());
  EXPECT_EQ(call.named().relationState[17], 1);
  EXPECT_EQ(call.W[744], 90000.0);
  EXPECT_NEAR(call.Z[32], -3.0, 1e-9);
  EXPECT_EQ(call.Z[33], call.Z[32]);

  ASSERT_TRUE(AtEvent());
  EXPECT_NEAR(call.W[739], 181234.5, 1e-12 * 181234.5);
  const double* t = Derivatives2Temporaries(call.data.get());
  EXPECT_EQ(t[b2QcfState], 0.0);
  EXPECT_EQ(t[b2ReverseFactor], 1.0);
}

// Guards the limiters with the start gains (ADD2 = 1 - X[40]; Limiteur1 within [0.05, 1.0],
// Limiteur2 within [0.0, 0.6]) and the valve coefficients after them: the lower relation
// is skipped while the upper one holds, so its indicators keep what they held.
TEST_F(Derivatives2, Limiters) {
  const struct {
    double transfer;  // X[40], with DP[857] = 1 the value of W[1532]
    double add2;      // W[1533]
    double opening;   // W[230]
    bool lowerSkipped;
  } cases[] = {{-0.5, 1.5, 1.0, true}, {0.0, 1.0, 1.0, false}, {0.99, 0.01, 0.05, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transfer);
    call.X[40] = c.transfer;
    call.Z[54] = call.Z[55] = Sentinel;
    ASSERT_TRUE(AtEvent());
    EXPECT_EQ(call.W[1532], c.transfer);
    EXPECT_NEAR(call.W[1533], c.add2, 1e-15);
    EXPECT_EQ(call.W[230], c.opening);
    EXPECT_EQ(call.W[247], c.opening * call.DP[52]);
    EXPECT_EQ(call.W[217], c.opening * call.DP[46]);
    EXPECT_EQ(call.Z[54] == Sentinel && call.Z[55] == Sentinel, c.lowerSkipped);
  }
  // Limiteur2 on ADD3 = X[40]^2 W[1538] + W[1535].
  const struct {
    double add3Input;  // W[1535], with X[40] = 0
    double opening;    // W[289]
  } bypass[] = {{0.8, 0.6}, {0.3, 0.3}, {-0.2, 0.0}};
  call.X[40] = 0.0;
  for (const auto& c : bypass) {
    SCOPED_TRACE(c.add3Input);
    call.W[1535] = c.add3Input;
    ASSERT_TRUE(AtEvent());
    EXPECT_EQ(call.W[1536], c.add3Input);
    EXPECT_EQ(call.W[289], c.opening);
    EXPECT_EQ(call.W[276], c.opening * call.DP[58]);
  }
}

// Guards the pump speed ratios and their place in the block: a zero nominal speed ends the
// call with the pump's texts, after the values before it and before those after it.
TEST_F(Derivatives2, PumpSpeedRatios) {
  call.X[32] = 100.0, call.X[34] = 110.0, call.X[36] = 120.0;
  ASSERT_TRUE(Between());
  EXPECT_EQ(call.W[1095], 100.0 / call.W[1100]);
  EXPECT_EQ(call.W[1150], 110.0 / call.W[1155]);
  EXPECT_EQ(call.W[1205], 120.0 / call.W[1210]);

  const struct {
    int nominal;  // W set to 0
    const char* text;
    int before, after;  // W computed before the failure and one that is not reached
  } cases[] = {
      {1155, "(PompeCentrifugeDyn2.w) / (PompeCentrifugeDyn2.w_nom) = (110) / (0)", 276, 1095},
      {1100, "(PompeCentrifugeDyn1.w) / (PompeCentrifugeDyn1.w_nom) = (100) / (0)", 1150, 2283},
      {1210, "(PompeCentrifugeDyn3.w) / (PompeCentrifugeDyn3.w_nom) = (120) / (0)", 2297, 217},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ModelCall fresh;
    fresh.PrepareInitialCall(2);
    ASSERT_TRUE(fresh.Pass());
    fresh.X[32] = 100.0, fresh.X[34] = 110.0, fresh.X[36] = 120.0;
    fresh.W[c.nominal] = 0.0;
    fresh.W[c.before] = fresh.W[c.after] = Sentinel;
    MessageCapture messages;
    fresh.PrepareContinuous(2);
    EXPECT_FALSE(fresh.RunBlock(dsmodelDerivativesPart2));
    EXPECT_TRUE(messages.Contains(std::string("division by zero: ") + c.text));
    EXPECT_NE(fresh.W[c.before], Sentinel);
    EXPECT_EQ(fresh.W[c.after], Sentinel);
  }
}

// The tank system's residual and Jacobian at a density, evaluated directly on the frame's
// words for the current values (inside a model call, as the frame evaluates them).
struct TankPoint {
  double residual = 0;
  double jacobian = 0;
};
TankPoint EvaluateTank(ModelCall& call, double density) {
  TankPoint p;
  EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    NonlinearSolve s = NonlinearSolveOf(TableOf(kTankDensitySystem), modelData, X, W, IUSER,
                                        QiErr);
    W[2299] = density;
    TankDensityResidual(s, DP);
    p.residual = s.store.residuals[0];
    EXPECT_EQ(TankDensityJacobian(s, DP), 0);
    p.jacobian = s.store.jacobian[0];
  }));
  return p;
}

// Guards the tank density system: the pressure of an empty tank is the pressure above the
// water and its Jacobian exactly 1; at a full tank the Jacobian is the residual's slope; the
// block converges to the density of the fluid at the tank's pressure and enthalpy.
TEST_F(Derivatives2, TankDensity) {
  call.X[45] = 0.0;
  ASSERT_TRUE(Between());
  EXPECT_EQ(call.W[2283], call.DP[1003]);
  EXPECT_EQ(EvaluateTank(call, 998.0).jacobian, 1.0);

  for (double level : {3.11, 20.0}) {
    SCOPED_TRACE(level);
    call.X[45] = level;
    call.X[46] = 250000.0;
    ASSERT_TRUE(Between());
    EXPECT_EQ(call.QiErr, 0);
    const double d = call.W[2299];
    EXPECT_EQ(call.W[2283], call.DP[1003] + ((0.5 * d) * call.DP[1018]) * level);
    EXPECT_NEAR(d, Density(call.W[2283], 250000.0), 1e-6 * d);
    EXPECT_EQ(call.W[2298], ThermoSysPro::Properties::Fluid::Ph(call.W[2283], 250000.0, 0, 1).T);
    const double step = 1e-3 * d;
    const double quotient =
        (EvaluateTank(call, d + step).residual - EvaluateTank(call, d - step).residual) /
        (2 * step);
    const double J = EvaluateTank(call, d).jacobian;
    // The derivative record holds the thermodynamic slope of the density, which differs by
    // about 0.1 % from the slope of the property function itself (whose temperature comes
    // from a backward equation); 1 - J is about 5e-5 here.
    EXPECT_LT(J, 1.0);
    EXPECT_NEAR(J, quotient, 1e-7);
    EXPECT_NEAR((1 - J) / (1 - quotient), 1.0, 2e-3);
  }
}

// Guards a tank state the fluid properties refuse: the first evaluation fails, the guard
// hands -1 to the solver, the frame's message comes unless IUSER[1] value 1024 is set, and
// outside events the block ends with the solver's failure before the pipe angles.
// Guards the texts of the checks on the property record of the tank's system.
TEST(TankDensityTexts, AsTheModelSpellsThem) {
  const std::vector<std::string> expected = {
      "Bache1.pro_rec2.11_.cp >= 1E-009",      "Bache1.pro_rec2.11_.cp <= 1E+060",
      "Bache1.pro_rec2.11_.s >= -1000000.0",   "Bache1.pro_rec2.11_.s <= 1000000.0",
      "Bache1.pro_rec2.11_.u >= -100000000.0", "Bache1.pro_rec2.11_.u <= 100000000.0",
      "Bache1.pro_rec2.11_.d >= 1E-009",       "Bache1.pro_rec2.11_.d <= 100000.0",
      "Bache1.pro_rec2.11_.T >= 200.0",        "Bache1.pro_rec2.11_.T <= 6000.0",
      "Bache1.pro_rec2.11_.x >= 0.0",          "Bache1.pro_rec2.11_.x <= 1.0"};
  std::vector<std::string> texts;
  for (const FieldCheck& c : tank_density::kSimulationRecordChecks) {
    texts.push_back(c.bounds.minText);
    texts.push_back(c.bounds.maxText);
  }
  EXPECT_EQ(texts, expected);
}

TEST_F(Derivatives2, TankPropertiesRefused) {
  call.X[46] = -1e7;  // no water at this enthalpy
  int status = 0;
  EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    NonlinearSolve s = NonlinearSolveOf(TableOf(kTankDensitySystem), modelData, X, W, IUSER,
                                        QiErr);
    try {
      TankDensityResidual(s, DP);
      ADD_FAILURE() << "the properties accepted the enthalpy";
    } catch (const ModelError&) {
      SolveEvaluationFailed(s);
    }
    status = s.status;
  }));
  EXPECT_EQ(status, -1);

  for (int flags : {0, 1024}) {
    SCOPED_TRACE(flags);
    MessageCapture messages;
    call.IUSER[1] = flags;
    call.W[2297] = Sentinel;
    ASSERT_TRUE(Between());
    EXPECT_EQ(call.QiErr, 1);
    EXPECT_EQ(messages.Contains(FirstEvaluationFailedText), flags == 0);
    EXPECT_EQ(call.W[2297], Sentinel);
  }
}

// Guards the state homotopy of the tank system: between events it records the states; an
// event whose first solve fails logs "Trying homotopy" and solves along blended states,
// from their values before the event to the event's. A start density that gives a negative
// pressure at the event's level is overcome and the homotopy ends at the event's states; an
// enthalpy the fluid properties refuse fails at every blend near it, and the block ends with
// the solver's failure and the states back at the event's values.
TEST_F(Derivatives2, TankStateHomotopy) {
  const struct {
    double level, enthalpy;  // at the event, after 0.0 and 100000.0 before it
    int qiErr;
    bool reducing;
  } cases[] = {{-0.5, 100000.0, 0, false}, {0.0, -1e7, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.enthalpy);
    const auto eventState = [&] {
      call.X[45] = c.level;
      call.X[46] = c.enthalpy;
      call.named().stepHistory[10] = 100000.0;
    };
    call.X[45] = 0.0;
    call.X[46] = 100000.0;
    call.named().stepHistory[10] = 998.0;
    ASSERT_TRUE(Between());
    ASSERT_EQ(call.QiErr, 0);

    // The tank's solve frame with a probe on the states it evaluates at.
    eventState();
    MessageCapture messages;
    std::vector<std::pair<double, double>> states;
    call.PrepareEvent();
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      SolveNonlinearSystem(
          kTankDensitySystem, modelData, X, W, IUSER, QiErr,
          [&](NonlinearSolve& s) {
            states.emplace_back(s.X[45], s.X[46]);
            TankDensityResidual(s, DP);
          },
          [&](NonlinearSolve& s) { return TankDensityJacobian(s, DP); });
    }));
    EXPECT_EQ(call.QiErr, c.qiErr);
    EXPECT_TRUE(messages.Contains(TryingHomotopyText));
    EXPECT_EQ(messages.Contains(HomotopyReducingText), c.reducing);
    const auto within = [](double v, double before, double event) {
      return (v >= before && v <= event) || (v <= before && v >= event);
    };
    int blended = 0;
    for (const auto& [z, h] : states) {
      EXPECT_TRUE(within(z, 0.0, c.level) && within(h, 100000.0, c.enthalpy)) << z << " " << h;
      blended += (z != 0.0 && z != c.level) || (h != 100000.0 && h != c.enthalpy);
    }
    EXPECT_GT(blended, 0);
    // Solved or given up, the states are the event's, not a blend.
    EXPECT_EQ(call.X[45], c.level);
    EXPECT_EQ(call.X[46], c.enthalpy);
    if (c.qiErr == 0) {
      EXPECT_EQ(states.back().first, c.level);
      EXPECT_NEAR(call.W[2299], Density(call.W[2283], 100000.0), 1e-6 * call.W[2299]);
    } else {
      EXPECT_NE(states.back(), std::make_pair(c.level, c.enthalpy)) << "the last try was a blend";
    }

    // The block itself from the same point.
    eventState();
    messages.Clear();
    call.W[2297] = Sentinel;
    ASSERT_TRUE(AtEvent());
    EXPECT_EQ(call.QiErr, c.qiErr);
    EXPECT_TRUE(messages.Contains(TryingHomotopyText));
    EXPECT_EQ(call.W[2297] != Sentinel, c.qiErr == 0);
    EXPECT_EQ(call.X[45], c.level);
    EXPECT_EQ(call.X[46], c.enthalpy);
  }
}

// Guards the tank's pipe angles with D = 0.2, zc = 0.1 at outlet 2 and D = 0.4, zc = 0.2 at
// inlet 2: pi/2 above, -pi/2 below once an event decided it, the arcsine between.
TEST_F(Derivatives2, TankPipeAngles) {
  ASSERT_EQ(call.W[2276], 0.1);
  ASSERT_EQ(call.DP[1010], 0.2);
  call.DP[1008] = 0.4;
  call.W[2275] = 0.2;
  const struct {
    double level;
    double outlet, inlet;  // W[2297], W[2295]
  } cases[] = {
      {0.25, Pi / 2, std::asin(0.5 * (0.25 - 0.2) / 0.4)},
      {-0.05, -Pi / 2, -Pi / 2},
      {0.0, std::asin(-0.25), std::asin(-0.25)},
      {0.1, 0.0, std::asin(0.5 * (0.1 - 0.2) / 0.4)},
      {0.2, std::asin(0.25), 0.0},
      {0.5, Pi / 2, Pi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    call.X[45] = c.level;
    ASSERT_TRUE(AtEvent());
    EXPECT_EQ(call.W[2297], c.outlet);
    EXPECT_EQ(call.W[2295], c.inlet);
  }
}

// Guards the middle branch kept between events: the arcsine fails with its texts once the
// level has left the pipe by more than the diameter, a zero diameter is a division error and
// a NaN diameter gives a NaN angle.
TEST_F(Derivatives2, TankPipeAngleFailures) {
  call.X[45] = 0.1;
  ASSERT_TRUE(AtEvent());
  const struct {
    double level;
    double diameter;  // DP[1010]
    const char* text;  // nullptr: no error
  } cases[] = {
      {0.6, 0.2,
       "Modelica.Math.asin (0.5*(Bache1.z-Bache1.zs2)/Bache1.ds2) = Modelica.Math.asin (1.25)"},
      {0.1, 0.0, "division by zero: (0.5*(Bache1.z-Bache1.zs2)) / (Bache1.ds2) = (0) / (0)"},
      {0.3, std::nan(""), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    call.X[45] = c.level;
    call.DP[1010] = c.diameter;
    MessageCapture messages;
    EXPECT_EQ(Between(), c.text == nullptr);
    if (c.text != nullptr) {
      EXPECT_TRUE(messages.Contains(c.text));
    } else {
      EXPECT_TRUE(std::isnan(call.W[2297]));
    }
  }
}

// Guards the when-clause of a check valve's open state over ClapetDP0_1 (pre-value slots 2
// tferme and 3 touvert, latches 3 and 4).
TEST_F(Derivatives2, CheckValveClauses) {
  // The initial pass armed every latch but the one of ClapetDP0_3.tferme, which starts at 1.
  const ModelNamedAreas& a = call.named();
  const int armed[7] = {a.whenEdgeNext[0], 0, 1, 1, 1, 1, 1};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(a.whenEdgeNext[k], armed[k]) << k;

  const struct {
    const char* what;
    double tferme, touvert;
    bool perturbed;
    double open;  // W[1035], Sentinel when the body does not run
    int iterateAgain;
    int latches[2];
  } cases[] = {
      {"touvert rises", 0, 1, false, 1.0, 1, {1, 0}},
      {"tferme rises", 1, 0, false, 0.0, 1, {0, 1}},
      {"both rise", 1, 1, false, 1.0, 1, {0, 0}},
      {"none", 0, 0, false, Sentinel, 0, {1, 1}},
      {"evaluation in progress", 0, 1, true, 1.0, 0, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall fresh;
    fresh.PrepareInitialCall(2);
    ASSERT_TRUE(fresh.Pass());
    fresh.named().preValues[2] = c.tferme;
    fresh.named().preValues[3] = c.touvert;
    // The other two valves at their start values (the initial pass computed their
    // indications), so that only ClapetDP0_1's clause can fire.
    for (int slot : {4, 5, 1}) fresh.named().preValues[slot] = 0.0;
    fresh.named().preValues[0] = 1.0;
    fresh.W[1035] = Sentinel;
    fresh.head().evaluationInProgress = c.perturbed ? 1 : 0;
    if (c.perturbed)
      fresh.PrepareContinuous(2);
    else
      fresh.PrepareEvent();
    ASSERT_TRUE(fresh.RunBlock(dsmodelDerivativesPart2));
    EXPECT_EQ(fresh.W[1035], c.open);
    EXPECT_EQ(fresh.head().iterateAgain, c.iterateAgain);
    EXPECT_EQ(fresh.named().whenEdgeNext[3], c.latches[0]);
    EXPECT_EQ(fresh.named().whenEdgeNext[4], c.latches[1]);
    EXPECT_EQ(fresh.named().whenEdgePre[3], 1);
    EXPECT_EQ(fresh.named().whenEdgePre[4], 1);
  }
}

// Guards a pre value that is already 1 at the initial call: its latch is disarmed and the
// clause does not fire until the value has been 0 at an accepted event iteration.
TEST_F(Derivatives2, CheckValveArmedOnlyAfterFalse) {
  ModelNamedAreas& a = call.named();
  const auto accept = [&a] {
    for (int k = 0; k < ModelWhenClauseCount; ++k) a.whenEdgePre[k] = a.whenEdgeNext[k];
  };
  call.PrepareInitialCall(2);
  a.preValues[2] = 1.0;  // ClapetDP0_1.tferme
  ASSERT_TRUE(call.RunBlock(dsmodelDerivativesPart2));
  EXPECT_EQ(a.whenEdgePre[3], 0);
  EXPECT_EQ(a.whenEdgeNext[3], 0);
  const struct {
    double tferme;
    double open;  // W[1035] after the event, Sentinel when the body does not run
  } events[] = {{1.0, Sentinel}, {0.0, Sentinel}, {1.0, 0.0}};
  for (const auto& e : events) {
    a.preValues[2] = e.tferme;
    call.W[1035] = Sentinel;
    ASSERT_TRUE(AtEvent());
    accept();
    EXPECT_EQ(call.W[1035], e.open) << e.tferme;
  }
}

// Guards the flow-direction expressions 13 to 25: at the initial call zero flows give 0.0
// for the ">" rows and 1.0 for ">=" and "<="; a later call keeps them; a call at the initial
// time sets them again.
TEST_F(Derivatives2, FlowDirectionStarts) {
  ModelNamedAreas& a = call.named();
  const auto values = [&] {
    std::vector<double> v;
    for (int n = 13; n <= 25; ++n) v.push_back(*DiscreteExpression(call.data.get(), n));
    return v;
  };
  const auto setFlows = [&](double q) {
    for (const FlowDirectionExpression& e : kFlowDirectionExpressions) {
      call.W[e.flow] = q;
      a.relationActive[e.relation.k] = 0;  // as the driver clears them
    }
  };
  setFlows(0.0);
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.RunBlock(dsmodelDerivativesPart2));
  const std::vector<double> initial = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
  EXPECT_EQ(values(), initial);

  setFlows(5.0);
  call.time = 1.0;
  ASSERT_TRUE(AtEvent());
  ASSERT_TRUE(Between());
  EXPECT_EQ(values(), initial);

  call.time = 0.0;
  ASSERT_TRUE(AtEvent());
  const std::vector<double> positive = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
  EXPECT_EQ(values(), positive);
}

// Guards the texts of the flow-direction relations, which the table builds from the flows'
// names.
TEST(FlowDirectionTexts, AsTheModelSpellsThem) {
  const char* const conditions[] = {
      "PerteDP1.Q > 0",     "VolumeA1.Cs1.Q > 0", "VolumeD2.Cs1.Q > 0",  "VolumeD2.Cs3.Q > 0",
      "VolumeD2.Cs2.Q > 0", "VolumeD3.Cs1.Q > 0", "VolumeD2.Ce.Q > 0",   "VolumeA1.Ce1.Q > 0",
      "PerteDP6.Q > 0",     "VolumeA1.Ce2.Q > 0", "PerteDP6.Q >= 0",     "VolumeA1.Ce2.Q <= 0",
      "VolumeC2.Cs.Q > 0"};
  int i = 0;
  for (const FlowDirectionExpression& e : kFlowDirectionExpressions) {
    EXPECT_STREQ(e.relation.relationText, conditions[i]);
    EXPECT_EQ(e.number, 13 + i);
    ++i;
  }
  EXPECT_STREQ(kFlowDirectionExpressions[0].relation.crossingText, "(PerteDP1.Q)-(0)");
  EXPECT_STREQ(kFlowDirectionExpressions[11].relation.crossingText, "(VolumeA1.Ce2.Q)-(0)");
}

// Guards a terminate request that an earlier block left in QiErr: the block runs on, the
// tank solves without a homotopy and the request reaches the block's exit.
TEST_F(Derivatives2, TerminateRequestRunsOn) {
  MessageCapture messages;
  call.PrepareEvent();
  call.QiErr = -999;
  call.W[2297] = Sentinel;
  ASSERT_TRUE(call.RunBlock(dsmodelDerivativesPart2));
  EXPECT_EQ(call.QiErr, -999);
  EXPECT_NE(call.W[2297], Sentinel);
  EXPECT_FALSE(messages.Contains(TryingHomotopyText));
}

}  // namespace
