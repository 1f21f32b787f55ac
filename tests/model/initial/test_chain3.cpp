// The last stretches of the residual chain of initialization.nonlinear[2] on the real record:
// the connector enthalpies, check valves, PerteDP1 and PerteDP5, the tank's ports s2 and e2,
// the sensor CapteurT1 and the regulator's first blocks of link 2, the second passes, and
// link 3, with the unknowns at their start values. Water_Ph is wrapped so that the sensor's
// record can be spoilt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "tests/model/chain_fixture.h"
#include "tests/model/wraps.h"

// The record of the call at (p, h) gets these fields.
struct Spoil {
  double p = std::nan(""), h = std::nan("");
  double T = 0, d = 0;
};
Spoil spoil;

extern "C" {
FluidPropertiesPh ZEN_REAL(ZEN_WATER_PH)(double, double, int, const if97::Frame*);
FluidPropertiesPh ZEN_WRAP(ZEN_WATER_PH)(double p, double h, int mode, const if97::Frame* f) {
  FluidPropertiesPh r = ZEN_REAL(ZEN_WATER_PH)(p, h, mode, f);
  if (p == spoil.p && h == spoil.h) {
    r.T = spoil.T;
    r.d = spoil.d;
  }
  return r;
}
}

namespace {

using modeltest::FirstError;
using modeltest::Helper;
using modeltest::MessageCapture;
using modeltest::ModelCall;
using modeltest::Prepared;
using modeltest::RunChain;

const double NaN = std::nan("");
constexpr double Pi = 3.141592653589793;

// A prepared instance changed by `change`, then evaluated once at an event with the relations
// of link 2 without hysteresis; ok: the evaluation ended without a model error.
std::unique_ptr<ModelCall> EvaluatedAtAnEvent(const std::function<void(ModelCall&)>& change,
                                              bool& ok) {
  std::unique_ptr<ModelCall> call = Prepared();
  call->head().eventActive = 1;
  for (int k = 30; k <= 36; ++k) call->named().relationHysteresis[k] = 0.0;
  change(*call);
  ok = RunChain(*call);
  return call;
}

// Guards the flow-direction relations of link 2 at a flow of exactly 0.0 at an event: the ">"
// relations 30 to 34 are false and take the enthalpy of their false side; "<=" (35) and ">="
// (36) hold, so the tank's section ratios are 1.0. A positive flow through s2 takes the
// fraction at the pipe's angle, which is 1.0 at pi/2 up to the rounding of sin(pi).
TEST(Chain3Relations, ZeroFlowAtAnEvent) {
  const struct {
    const char* what;
    std::function<void(ModelCall&)> change;
    std::function<void(ModelCall&)> check;
  } cases[] = {
      {"VolumeA1.Cs1.Q = 0 (30)",
       [](ModelCall& c) { c.W[17] = -((c.W[992] + c.W[996]) + c.W[1002]); },
       [](ModelCall& c) {
         ASSERT_EQ(c.W[21], 0.0);
         EXPECT_EQ(c.W[22], c.X[5]);  // VolumeD3.h
         EXPECT_EQ(Helper(c)[181], 0.0);
       }},
      {"no flow into VolumeC1 (31, 32, 33)",
       // the pumps 2 and 1 that feed Ce1 and Ce2 at rest, and Ce3
       [](ModelCall& c) { c.W[1163] = c.W[1108] = c.W[1002] = 0.0; },
       [](ModelCall& c) {
         ASSERT_EQ(c.W[51], 0.0);
         ASSERT_EQ(c.W[13], 0.0);
         EXPECT_EQ(c.W[1003], c.X[26]);  // VolumeC1.h
         EXPECT_EQ(c.W[56], c.X[27]);    // PerteDP1.h = VolumeD1.h
         EXPECT_EQ(c.W[14], c.X[0]);     // VolumeA1.Ce1.h = VolumeA1.h
         EXPECT_EQ(Helper(c)[182], 0.0);
         EXPECT_EQ(Helper(c)[253], 0.0);
         EXPECT_EQ(Helper(c)[261], 0.0);
       }},
      {"no flow at VolumeD3, s2 and e2 (34, 35, 36)",
       [](ModelCall& c) { c.W[308] = c.W[17] = 0.0; },
       [](ModelCall& c) {
         ASSERT_EQ(c.W[1304], 0.0);
         EXPECT_EQ(c.W[309], c.W[353]);  // VanneFuite.C2.h_vol
         EXPECT_EQ(Helper(c)[275], 0.0);
         EXPECT_EQ(c.W[2293], 1.0);
         EXPECT_EQ(c.W[2291], 1.0);
       }},
      {"flow out through s2 at theta_s2 = pi/2",
       [](ModelCall& c) {
         c.W[17] = 1.0;
         c.W[2297] = Pi / 2;
       },
       [](ModelCall& c) {
         EXPECT_NE(c.named().relationState[35] & 1, 1);
         EXPECT_NEAR(c.W[2293], 1.0, 4e-16);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    MessageCapture messages;
    bool ok = false;
    std::unique_ptr<ModelCall> call = EvaluatedAtAnEvent(k.change, ok);
    ASSERT_TRUE(ok) << FirstError(messages);
    k.check(*call);
  }
}

// Guards the tank's ports with the level at or below the pipes' axes: the hydrostatic term is
// 0.0, so the pressure difference of s2 is the top pressure less PerteDP8.C1.P and that of e2
// PerteDP6.C2.P less the top pressure; above the axis the weight rho g enters.
TEST(Chain3Tank, LevelAtOrBelowThePipes) {
  const struct {
    const char* what;
    std::function<double(const ModelCall&)> level;
  } cases[] = {
      {"at zs2", [](const ModelCall& c) { return c.W[2276]; }},
      {"at ze2", [](const ModelCall& c) { return c.W[2275]; }},
      {"below both", [](const ModelCall& c) { return std::fmin(c.W[2275], c.W[2276]) - 0.25; }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<ModelCall> call = Prepared();
    ModelCall& c = *call;
    c.X[45] = k.level(c);
    ASSERT_TRUE(RunChain(c));
    const double weight = c.W[2299] * c.DP[1018];
    EXPECT_EQ(Helper(c)[276], weight);
    const double s2 = c.X[45] <= c.W[2276] ? c.DP[1003] - c.W[1484]
                                           : (c.DP[1003] + weight * (c.X[45] - c.W[2276])) -
                                                 c.W[1484];
    const double e2 = c.X[45] <= c.W[2275]
                          ? c.W[1312] - c.DP[1003]
                          : c.W[1312] - (c.DP[1003] + weight * (c.X[45] - c.W[2275]));
    EXPECT_EQ(c.W[2289], s2);
    EXPECT_EQ(c.W[2287], e2);
  }
}

// Guards the sensor's record checks, d before T: a record with bad T and bad d fails on d, with
// the value in the message, and neither pro.T nor the regulator's input is written.
TEST(Chain3Sensor, BadTemperatureAndDensityFailOnDensity) {
  std::unique_ptr<ModelCall> call = Prepared();
  ModelCall& c = *call;
  ASSERT_TRUE(RunChain(c));
  spoil.p = c.W[182];  // VolumeC2.P
  spoil.h = c.W[202];  // VolumeC2.Cs.h
  spoil.T = 100.0;
  spoil.d = 0.0;
  c.W[2319] = c.W[1507] = NaN;
  MessageCapture messages;
  EXPECT_FALSE(RunChain(c));
  spoil = Spoil();
  EXPECT_EQ(FirstError(messages), "CapteurT1.pro_rec2.134_.d >= 1E-009");
  EXPECT_TRUE(messages.Contains("Value is: 0"));
  EXPECT_TRUE(std::isnan(c.W[2319]));
  EXPECT_TRUE(std::isnan(c.W[1507]));
}

// Guards the failures of the stretch, each ending the evaluation with its text: the mean
// pressures' checks, the tank's checked divisions by Bache1.pi (the port whose relation does
// not hold divides) and the regulator's by Constante1.k.
TEST(Chain3Failures, Texts) {
  const struct {
    const char* what;
    std::function<void(ModelCall&)> change;
    const char* text;  // a text of the report
  } cases[] = {
      {"VolumeC1.P negative", [](ModelCall& c) { c.W[979] = -1e6; }, "PerteDP5.Pm >= 0.0"},
      {"PuitsP3.P0 negative", [](ModelCall& c) { c.DP[78] = -1e7; }, "VanneFuite.Pm >= 0.0"},
      {"Bache1.pi = 0, flow out through s2",
       [](ModelCall& c) {
         c.DP[1020] = 0.0;
         c.W[17] = 1.0;
       },
       "Model error - division by zero: "
       "(0.5*(Bache1.pi+2*Bache1.theta_s2+sin(2*Bache1.theta_s2))) / (Bache1.pi)"},
      {"Bache1.pi = 0, flow out through e2",
       [](ModelCall& c) {
         c.DP[1020] = 0.0;
         c.W[17] = 0.0;
         c.W[308] = 1.0;
       },
       "Model error - division by zero: "
       "(0.5*(Bache1.pi+2*Bache1.theta_e2+sin(2*Bache1.theta_e2))) / (Bache1.pi)"},
      {"Constante1.k = 0", [](ModelCall& c) { c.W[1508] = 0.0; },
       "Model error - division by zero: (1.0) / (ReguTemperature1.Constante1.k) = (1) / (0)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    MessageCapture messages;
    bool ok = true;
    EvaluatedAtAnEvent(k.change, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(messages.Contains(k.text)) << FirstError(messages);
  }
}

// The helper values and W slots that the residuals and the Jacobian read from the stretches of
// this file: relations 30 to 36, PerteDP1 and PerteDP5 with their records, the tank, the
// sensor, the regulator, the second passes of the losses, valves and pumps, and link 3.
std::vector<int> ChainHelpers() {
  std::vector<int> h = {181, 182};
  for (int k = 253; k <= 277; ++k) h.push_back(k);
  for (int k = 286; k <= 351; ++k) h.push_back(k);
  for (int record : {101, 131, 134, 102, 103, 104, 105, 106})
    for (int f = 0; f < 10; ++f) h.push_back(107212 + 10 * record + f);
  return h;
}
std::vector<int> ChainSlots() {
  std::vector<int> w = {22,   1003, 56,   14,   309,  1038, 1057, 1076, 2293, 2291,
                        2289, 2287, 1250, 195,  340,  339,  1506, 1507, 1517, 1519,
                        55,   49,   50,   1277, 1272, 1273};
  for (int first : {63, 1282, 86, 220, 250, 279, 341, 2319})
    for (int f = 0; f < 10; ++f) w.push_back(first + f);
  return w;
}

void FillNaN(ModelCall& c) {
  for (int k : ChainHelpers()) Helper(c)[k] = NaN;
  for (int w : ChainSlots()) c.W[w] = NaN;
}

// Guards the whole chain at the start values: one evaluation writes every listed helper and
// slot; a check failing in the chain's first step leaves them all untouched.
TEST(Chain3Whole, WritesEveryHelperOrNoneAfterAnEarlyFailure) {
  for (const bool early : {false, true}) {
    SCOPED_TRACE(early ? "EchangeurAPlaques1D2.M = 0" : "start values");
    std::unique_ptr<ModelCall> call = Prepared();
    ModelCall& c = *call;
    FillNaN(c);
    if (early) c.W[765] = 0.0;
    MessageCapture messages;
    EXPECT_EQ(RunChain(c), !early) << FirstError(messages);
    for (int k : ChainHelpers())
      EXPECT_EQ(std::isfinite(Helper(c)[k]), !early) << "HelperVar[" << k << "]";
    for (int w : ChainSlots()) EXPECT_EQ(std::isfinite(c.W[w]), !early) << "W[" << w << "]";
  }
}

// Guards that an evaluation keeps no state: two evaluations at the same point leave
// bit-identical helper values, W and event indicators.
TEST(Chain3Whole, RepeatedEvaluationIsBitIdentical) {
  std::unique_ptr<ModelCall> call = Prepared();
  ModelCall& c = *call;
  ASSERT_TRUE(RunChain(c));
  const std::vector<double> helpers(Helper(c), Helper(c) + 107212 + 10 * 136);
  const std::vector<double> W = c.W, Z = c.Z;
  ASSERT_TRUE(RunChain(c));
  EXPECT_EQ(std::memcmp(helpers.data(), Helper(c), helpers.size() * sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(W.data(), c.W.data(), W.size() * sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(Z.data(), c.Z.data(), Z.size() * sizeof(double)), 0);
}

}  // namespace
