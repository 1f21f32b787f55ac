// The residual chain of initialization.nonlinear[2], its second part: pass 1 of
// EchangeurAPlaques1D1, the regulator's limiters, the pressure-loss law and the valves'
// records, on the real record after the initial equations, with the unknowns at their start
// values. The property function and the viscosity can be replaced for one call, so that a
// record or a viscosity can be made to fail its checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/initial/exchanger_pass1.h"
#include "model/initial/losses_and_valves_chain.h"
#include "model/initial/system2.h"
#include "model/kit/model_blocks.h"
#include "model/kit/nonlinear_system.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/valves.h"
#include "source/timeevents.h"
#include "tests/model/chain_fixture.h"
#include "tests/model/wraps.h"

using modeltest::FirstError;
using modeltest::Helper;
using modeltest::MessageCapture;
using modeltest::ModelCall;
using modeltest::Prepared;
using modeltest::RunChain;

namespace shim {
// A change applied to the next property record, and a viscosity returned for the call whose
// arguments equal (d, T).
std::function<void(FluidPropertiesPh&)> editRecord;
bool replaceViscosity = false;
double viscosityD = 0, viscosityT = 0, viscosity = 0;
int matches = 0;    // calls at (d, T) so far
int replaceAt = 0;  // the one replaced
}  // namespace shim

#define ZEN_PH _ZN12ThermoSysPro10Properties5Fluid2PhEddii
#define ZEN_VISC _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport7visc_dTEddPKN4if975FrameE

extern "C" {
FluidPropertiesPh ZEN_REAL(ZEN_PH)(double, double, int32_t, int32_t);
double ZEN_REAL(ZEN_VISC)(double, double, const if97::Frame*);

FluidPropertiesPh ZEN_WRAP(ZEN_PH)(double P, double h, int32_t mode, int32_t fluid) {
  FluidPropertiesPh r = ZEN_REAL(ZEN_PH)(P, h, mode, fluid);
  if (shim::editRecord) {
    shim::editRecord(r);
    shim::editRecord = nullptr;
  }
  return r;
}
double ZEN_WRAP(ZEN_VISC)(double d, double T, const if97::Frame* f) {
  if (d == shim::viscosityD && T == shim::viscosityT &&
      ++shim::matches == shim::replaceAt && shim::replaceViscosity)
    return shim::viscosity;
  return ZEN_REAL(ZEN_VISC)(d, T, f);
}
}

namespace {

const double NaN = std::nan("");

// ---- EchangeurAPlaques1D1 --------------------------------------------------------------

constexpr int kM = 478;
constexpr int kHotFlow = 166;  // VolumeD2.Cs1.Q
constexpr int kMuf = 483;      // muf[i] at kMuf + i
constexpr int kHcf = 451;      // Hcf[i] at kHcf + i
constexpr int kHmf = 10;       // X: Hmf[i] at kHmf + i
constexpr int kHcc = 441;      // Hcc[2..5] at kHcc + i
constexpr int kHmc = 5;        // X: Hmc[i] at kHmc + i
constexpr int kProc5 = 549;    // proc[5].T, .d at +1
constexpr int kQuc5 = 472;

// Guards the cells whose two flows are below the threshold (no hot flow, and huge cold
// viscosities in the cells named): the chain goes on, those walls' reciprocal is 0 instead of
// a division by zero, and no cell passes heat (the hot side has no film anywhere).
TEST(Exchanger1Pass1, CellsWithoutFilmsPassNoHeat) {
  const ExchangerPass1Member& x = kExchangerPass1[Exchanger1Pass1];
  const struct {
    const char* what;
    std::vector<int> cells;  // 1-based
  } cases[] = {{"cells 3 and 4", {3, 4}}, {"cells 1 and 4", {1, 4}}, {"cell 1", {1}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<ModelCall> call = Prepared();
    call->W[kHotFlow] = 0.0;
    for (int i : k.cells) call->W[kMuf + i] = 1e12;
    MessageCapture messages;
    ASSERT_TRUE(RunChain(*call)) << FirstError(messages);
    for (int i = 1; i <= 5; ++i) {
      const Pass1Wall& wall = x.walls[i - 1];
      const bool none = std::find(k.cells.begin(), k.cells.end(), i) != k.cells.end();
      EXPECT_EQ(Helper(*call)[wall.inverse] == 0.0, none) << i;
      EXPECT_EQ(call->W[wall.kw], 0.0) << i;
      EXPECT_EQ(call->W[wall.dW], 0.0) << i;
    }
  }
}

// Guards the exchanger's failures through the chain, each from the prepared instance: the
// division by M at the first step, a zero viscosity entering the flow ratio as 1e-9, and a
// negative hot viscosity failing its check.
TEST(Exchanger1Pass1, Failures) {
  const struct {
    const char* what;
    std::function<void(ModelCall&)> change;
    const char* expected;  // a message of the failure; null: no failure
  } cases[] = {
      {"M = 0", [](ModelCall& c) { c.W[kM] = 0.0; },
       "(1.0) / (EchangeurAPlaques1D1.M) = (1) / (0)"},
      {"cold viscosity 0.0", [](ModelCall& c) { c.W[kMuf + 2] = 0.0; }, nullptr},
      {"hot viscosity 0.0",
       [](ModelCall&) {
         shim::replaceViscosity = true;
         shim::viscosity = 0.0;
       },
       nullptr},
      {"hot viscosity negative",
       [](ModelCall&) {
         shim::replaceViscosity = true;
         shim::viscosity = -1e-6;
       },
       "EchangeurAPlaques1D1.muc[5] >= 0.0"},
  };
  // Hot cell 5's state as the chain computes it, and the last viscosity call there (both
  // exchangers start from the same state): EchangeurAPlaques1D1's.
  std::unique_ptr<ModelCall> normal = Prepared();
  ASSERT_TRUE(RunChain(*normal));
  shim::viscosityT = normal->W[kProc5];
  shim::viscosityD = normal->W[kProc5 + 1];
  std::unique_ptr<ModelCall> counted = Prepared();
  shim::matches = 0;
  ASSERT_TRUE(RunChain(*counted));
  const int lastMatch = shim::matches;
  ASSERT_EQ(lastMatch, 2);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<ModelCall> call = Prepared();
    call->W[kProc5] = normal->W[kProc5];  // the hot cell's state as the chain computes it
    call->W[kProc5 + 1] = normal->W[kProc5 + 1];
    call->W[kQuc5] = NaN;
    k.change(*call);
    MessageCapture messages;
    shim::matches = 0;
    shim::replaceAt = lastMatch;
    EXPECT_EQ(RunChain(*call), k.expected == nullptr);
    shim::replaceViscosity = false;
    if (k.expected != nullptr) {
      EXPECT_TRUE(messages.Contains(k.expected)) << FirstError(messages);
      if (call->W[kM] == 0.0) {
        EXPECT_TRUE(std::isnan(call->W[kQuc5])) << "nothing after it";
      }
      continue;
    }
    EXPECT_EQ(FirstError(messages), "");
    const double M = call->W[kM];
    if (std::string(k.what) == "cold viscosity 0.0") {
      EXPECT_EQ(Helper(*call)[111], 1e-9 * M);
      EXPECT_EQ(call->W[464], (1.0 / (1e-9 * M)) * std::fabs(call->W[kHcf]));  // qmf[2]
    } else {
      EXPECT_EQ(call->W[483], 0.0);  // muc[5]
      EXPECT_EQ(Helper(*call)[91], 1e-9 * M);
      EXPECT_EQ(call->W[462], (1.0 / (1e-9 * M)) * std::fabs(call->W[kHotFlow]));  // qmc[5]
    }
  }
}

// Guards the path inside the solve: a failing check of the exchanger is caught by the
// system's guard, which reports the failed evaluation, and the block goes on.
TEST(Exchanger1Pass1, FailureCaughtByTheGuard) {
  std::unique_ptr<ModelCall> call = Prepared();
  shim::viscosityT = call->W[kProc5];
  shim::viscosityD = call->W[kProc5 + 1];
  shim::viscosity = -1e-6;
  shim::replaceViscosity = true;
  shim::matches = 0;
  shim::replaceAt = 2;  // EchangeurAPlaques1D2's hot cell 5 comes first
  MessageCapture messages;
  EXPECT_TRUE(call->RunBlock(dsmodelInitialEquations));
  shim::replaceViscosity = false;
  EXPECT_EQ(FirstError(messages), "EchangeurAPlaques1D1.muc[5] >= 0.0");
  EXPECT_TRUE(messages.Contains(FirstEvaluationFailedText));
  EXPECT_EQ(call->QiErr, 0);
}

// Guards the boundary enthalpies: every cell enthalpy is the mean of its two boundaries, the
// hot ones with the port enthalpies VolumeD2.Cs1.h and VolumeC2.Ce2.h at the ends; and the
// wall of cell 1 is formed last, from its own coefficients.
TEST(Exchanger1Pass1, CellEnthalpiesAreTheMeansOfTheirBoundaries) {
  std::unique_ptr<ModelCall> call = Prepared();
  MessageCapture messages;
  ASSERT_TRUE(RunChain(*call));
  const auto mean = [](double a, double b) { return 0.5 * (a + b); };
  for (int i = 1; i <= 5; ++i)
    EXPECT_NEAR(call->X[kHmf + i], mean(call->W[kHcf + i], call->W[kHcf + i + 1]),
                4 * std::ldexp(call->X[kHmf + i], -52))
        << "cold cell " << i;
  const auto hcc = [&](int i) {
    return i == 1 ? call->W[167] : i == 6 ? call->W[198] : call->W[kHcc + i];
  };
  for (int i = 1; i <= 5; ++i)
    EXPECT_NEAR(call->X[kHmc + i], mean(hcc(i), hcc(i + 1)), 4 * std::ldexp(call->X[kHmc + i], -52))
        << "hot cell " << i;
  const double* H = Helper(*call);
  EXPECT_EQ(H[269], call->W[422] * call->W[427]);  // hc[1] hf[1]
  EXPECT_EQ(call->W[407], H[272] * H[273]);        // dW[1]
  EXPECT_GT(call->W[407], 0.0);
}

// ---- The regulator's limiters ----------------------------------------------------------

// Guards the PI block's limiter in the chain: above its bound between events, with the
// relation still false, the input passes unbounded while the indicators follow the crossing;
// at an event the output is the bound, the relation true, and the lower relation untouched.
TEST(ChainLimiter, UpperBoundBetweenAndAtEvents) {
  constexpr int kInput = 1516, kMax = 1514, kOutput = 1513;
  for (const bool event : {false, true}) {
    SCOPED_TRACE(event ? "at an event" : "between events");
    std::unique_ptr<ModelCall> call = Prepared();
    ModelNamedAreas& a = call->named();
    call->W[kInput] = call->W[kMax] + 0.25;
    a.relationState[23] = 0;
    call->head().eventActive = event ? 1 : 0;
    a.relationValue[24] = 12.5;
    a.relationScale[24] = 3.5;
    a.relationActive[24] = 0;
    a.relationState[24] = event ? 1 : 0;
    call->Z[46] = call->Z[47] = -4.0;
    ASSERT_TRUE(RunChain(*call));
    EXPECT_EQ(call->W[kOutput], event ? call->W[kMax] : call->W[kInput]);
    EXPECT_EQ(Helper(*call)[86], event ? 1.0 : 0.0);
    EXPECT_EQ(call->Z[44], 0.25 - a.relationHysteresis[23]);
    EXPECT_EQ(call->Z[45], call->Z[44]);
    if (event) {
      EXPECT_EQ(a.relationValue[24], 12.5);
      EXPECT_EQ(a.relationScale[24], 3.5);
      EXPECT_EQ(a.relationActive[24], 0);
      EXPECT_EQ(a.relationState[24], 1) << "would make the output the lower bound";
      EXPECT_EQ(call->Z[46], -4.0);
      EXPECT_EQ(call->Z[47], -4.0);
    } else {
      EXPECT_EQ(a.relationActive[24], 1) << "the lower relation is evaluated";
    }
  }
}

// ---- The pressure-loss law -------------------------------------------------------------

// Guards the law on PerteDP2 at its edges: |Q| equal to eps takes Q eps, Q = 0 leaves the
// hydrostatic term, a NaN flow gives NaN losses without an error; a mean pressure of -0.0
// passes its check, a negative one fails it; a record density just below 1E-009 fails
// before pro.d is written; a record with bad x and bad cp fails on x.
TEST(PressureLossLaw, Edges) {
  const LossLaw& p = LossLawOf(PerteDP2);
  const int b = p.helper;
  const struct {
    const char* what;
    std::function<void(ModelCall&)> change;
    const char* error;  // the first error; "" none
  } cases[] = {
      {"|Q| = eps", [&](ModelCall& c) { c.W[p.direction.flow] = -c.DP[p.eps]; }, ""},
      {"Q = 0", [&](ModelCall& c) { c.W[p.direction.flow] = 0.0; }, ""},
      {"NaN flow", [&](ModelCall& c) { c.W[p.direction.flow] = NaN; }, ""},
      {"Pm -0.0", [&](ModelCall& c) { c.W[p.ports[0]] = c.W[p.ports[1]] = -0.0; },
       "Water_Ph"},
      {"Pm negative", [&](ModelCall& c) { c.W[p.ports[0]] = -2.0; c.W[p.ports[1]] = 0.0; },
       "PerteDP2.Pm >= 0.0"},
      {"density below 1E-009",
       [](ModelCall&) { shim::editRecord = [](FluidPropertiesPh& r) { r.d = 0.99e-9; }; },
       "PerteDP2.pro_rec2.135_.d >= 1E-009"},
      {"bad x and bad cp",
       [](ModelCall&) {
         shim::editRecord = [](FluidPropertiesPh& r) { r.x = 1.5; r.cp = 0.0; };
       },
       "PerteDP2.pro_rec2.135_.x <= 1.0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<ModelCall> call = Prepared();
    ModelCall& c = *call;
    c.W[p.properties + FieldD] = -5.0;
    k.change(c);
    MessageCapture messages;
    const bool ok = c.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      LossFirstPass(p, modelData, X, W, Z, DP, IUSER);
    });
    shim::editRecord = nullptr;
    const std::string first = FirstError(messages);
    EXPECT_EQ(ok, std::string(k.error).empty()) << first;
    if (!ok) {
      if (std::string(k.what) == "Pm -0.0") {
        EXPECT_TRUE(std::signbit(c.W[p.meanPressure]) && c.W[p.meanPressure] == 0.0);
        EXPECT_FALSE(messages.Contains("PerteDP2.Pm >= 0.0"));
        EXPECT_TRUE(messages.Contains("ThermoSysPro.Properties.Fluid.Ph(PerteDP2.Pm, "
                                      "VolumeC2.Cs.h, PerteDP2.mode, PerteDP2.fluid)"));
      } else {
        EXPECT_EQ(first, k.error);
        EXPECT_EQ(c.W[p.properties + FieldD], -5.0);
      }
      continue;
    }
    const double* H = Helper(c);
    const double Q = c.W[p.direction.flow];
    const double d = c.W[p.properties + FieldD];
    const double hydrostatic = (9.80665 * d) * (c.DP[1029] - c.DP[1028]);
    if (std::isnan(Q)) {
      EXPECT_EQ(H[b + 2], 0.0);
      EXPECT_TRUE(std::isnan(c.W[p.friction]) && std::isnan(c.W[p.total]));
      continue;
    }
    EXPECT_EQ(H[b + 2], 0.0);
    EXPECT_EQ(H[b + 3], c.W[kLosses[p.id].k] * (Q * c.DP[p.eps]));
    EXPECT_EQ(c.W[p.total], c.W[p.friction] + hydrostatic);
    if (Q == 0.0) {
      EXPECT_EQ(c.W[p.friction], 0.0);
      EXPECT_EQ(c.W[p.total], hydrostatic);
    }
  }
}

// Guards the law of PerteDP7 against the statements of its own system: three flows, above,
// at and below the threshold, in the order relation, h, mean pressure, law.
TEST(PressureLossLaw, PerteDP7AsItsSystemWritesIt) {
  const LossLaw& p = LossLawOf(PerteDP7);
  for (const double factor : {3.0, 1.0, 0.5}) {
    SCOPED_TRACE(factor);
    std::unique_ptr<ModelCall> call = Prepared();
    ModelCall& c = *call;
    c.W[142] = 2.0e5;
    c.W[1455] = 1.013e5;
    c.X[38] = 80000.0;
    c.W[1446] = 12.5;
    c.W[1444] = 0.0314;
    c.DP[810] = 0.01;
    c.W[1430] = factor * c.DP[810];
    ASSERT_TRUE(c.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      LossFlowDirection(p, modelData, X, W, Z, IUSER);
      LossMeanPressure(p, W);
      LossFriction(p, modelData, W, DP);
    }));
    const double* H = Helper(c);
    const double Pm = 0.5 * (c.W[142] + c.W[1455]);
    const double h = H[1814] != 0.0 ? c.X[38] : c.X[46];
    const FluidPropertiesPh r = ThermoSysPro::Properties::Fluid::Ph(
        Pm, h, static_cast<int>(c.W[1441]), static_cast<int>(c.DP[809]));
    EXPECT_EQ(H[1814], 1.0);
    EXPECT_EQ(c.W[1452], Pm);
    EXPECT_EQ(c.W[1431], h);
    EXPECT_EQ(c.W[1459], r.d);
    EXPECT_EQ(H[1815], std::fabs(c.W[1430]));
    EXPECT_EQ(H[1816], factor > 1.0 ? 1.0 : 0.0);
    const double q7 = H[1816] != 0.0 ? c.W[1430] * H[1815] : c.W[1430] * c.DP[810];
    EXPECT_EQ(H[1817], c.W[1446] * q7);
    EXPECT_EQ(H[1818], c.W[1444] * c.W[1444]);
    EXPECT_EQ(H[1819], (2.0 * H[1818]) * c.W[1459]);
    EXPECT_EQ(H[1820], 1.0 / H[1819]);
    EXPECT_EQ(c.W[1447], H[1820] * H[1817]);
    EXPECT_EQ(H[1821], c.DP[808] - c.DP[807]);
    EXPECT_EQ(c.W[1448], c.W[1447] + (9.80665 * c.W[1459]) * H[1821]);
  }
}

// ---- The valves' records and the second pass -------------------------------------------

// Guards the valves' check order (cp, s, u, d, T, x): bad x and bad cp fail on cp, bad d
// and bad T on d, and nothing is copied into pro.
TEST(ValveRecord, CheckOrder) {
  const struct {
    const char* what;
    std::function<void(FluidPropertiesPh&)> edit;
    const char* error;
  } cases[] = {
      {"bad x and bad cp", [](FluidPropertiesPh& r) { r.x = -0.5; r.cp = 0.0; },
       "VanneSerie2.pro_rec2.104_.cp >= 1E-009"},
      {"bad d and bad T", [](FluidPropertiesPh& r) { r.d = 2e5; r.T = 100.0; },
       "VanneSerie2.pro_rec2.104_.d <= 100000.0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<ModelCall> call = Prepared();
    call->W[195] = 60000.0;  // VolumeC2.Ce1.h
    call->W[259] = -3.0;     // VanneSerie2.pro.x
    shim::editRecord = k.edit;
    MessageCapture messages;
    EXPECT_FALSE(call->RunBlock([](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      ValveMeanPressure(PropertyValve::VanneSerie2, DP, W);
      ValveProperties(PropertyValve::VanneSerie2, modelData, DP, W);
    }));
    shim::editRecord = nullptr;
    EXPECT_EQ(FirstError(messages), k.error);
    EXPECT_EQ(call->W[259], -3.0);
  }
}

// Guards the two regions of the second pass: after the first, VanneSerie1's d and T keep
// their old values while its other fields and the other components' hold the new record;
// the second region completes it, VanneFuite and the sensor's copy.
TEST(ValveRecord, SecondPassRegions) {
  std::unique_ptr<ModelCall> call = Prepared();
  ModelCall& c = *call;
  ASSERT_TRUE(RunChain(c));
  c.W[195] = 60000.0;  // VolumeC2.Ce1.h
  c.W[22] = 72000.0;   // VolumeA1.Cs1.h
  c.W[309] = c.X[5];   // VolumeD3.Cs1.h
  for (int w = 220; w <= 229; ++w) c.W[w] = -7.0;
  ASSERT_TRUE(c.RunBlock(ValvesSecondPassFirstRegion));
  const double* record = HelperVar(c.data.get()) + RecordHelper(103);
  EXPECT_EQ(c.W[220], -7.0);
  EXPECT_EQ(c.W[221], -7.0);
  for (int f = FieldU; f <= FieldX; ++f) EXPECT_EQ(c.W[220 + f], record[f]) << f;
  const double* loss = HelperVar(c.data.get()) + RecordHelper(135);
  EXPECT_EQ(c.W[2354], loss[FieldT]);  // PerteDP2.pro.T
  EXPECT_EQ(c.W[2363], loss[FieldX]);

  // CapteurT1's record, as its first pass leaves it.
  StoreFields(ThermoSysPro::Properties::Fluid::Ph(c.W[182], c.X[4], 1, 1),
              HelperVar(c.data.get()) + RecordHelper(134));
  ASSERT_TRUE(c.RunBlock([](MODEL_BLOCK_PARAMS) {
    ValveMeanPressure(PropertyValve::VanneFuite, DP, W);
    ValvesSecondPassSecondRegion(MODEL_BLOCK_ARGS);
  }));
  EXPECT_EQ(c.W[220], record[FieldT]);
  EXPECT_EQ(c.W[221], record[FieldD]);
  const double* sensor = HelperVar(c.data.get()) + RecordHelper(134);
  for (int f = FieldD; f <= FieldX; ++f) EXPECT_EQ(c.W[2319 + f], sensor[f]) << f;
  EXPECT_EQ(c.W[342], (HelperVar(c.data.get()) + RecordHelper(106))[FieldD]);  // VanneFuite
}

// Guards the generated texts against every text the Parts quote for the losses and valves.
TEST(LossAndValveTexts, Quoted) {
  const LossLaw& dp2 = LossLawOf(PerteDP2);
  const std::string pm[] = {LossLawOf(PerteDP2).meanPressureText,
                            LossLawOf(PerteDP6).meanPressureText,
                            LossLawOf(PerteDP4).meanPressureText,
                            LossLawOf(PerteDP8).meanPressureText};
  EXPECT_EQ(pm[0], "PerteDP2.Pm >= 0.0");
  EXPECT_EQ(pm[3], "PerteDP8.Pm >= 0.0");
  const char* recordTexts[] = {
      "PerteDP2.pro_rec2.135_.x >= 0.0",          "PerteDP2.pro_rec2.135_.x <= 1.0",
      "PerteDP2.pro_rec2.135_.cp >= 1E-009",      "PerteDP2.pro_rec2.135_.cp <= 1E+060",
      "PerteDP2.pro_rec2.135_.s >= -1000000.0",   "PerteDP2.pro_rec2.135_.s <= 1000000.0",
      "PerteDP2.pro_rec2.135_.u >= -100000000.0", "PerteDP2.pro_rec2.135_.u <= 100000000.0",
      "PerteDP2.pro_rec2.135_.T >= 200.0",        "PerteDP2.pro_rec2.135_.T <= 6000.0",
      "PerteDP2.pro_rec2.135_.d >= 1E-009",       "PerteDP2.pro_rec2.135_.d <= 100000.0"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(dp2.recordChecks[i].bounds.minText, recordTexts[2 * i]);
    EXPECT_STREQ(dp2.recordChecks[i].bounds.maxText, recordTexts[2 * i + 1]);
  }
  const char* passTwo[] = {"PerteDP2.pro.x >= 0.0",          "PerteDP2.pro.x <= 1.0",
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, "PerteDP2.pro.cp >= 1E-009", "PerteDP2.pro.cp <= 1E+060",
                           "PerteDP2.pro.s >= -1000000.0",   "PerteDP2.pro.s <= 1000000.0",
                           "PerteDP2.pro.u >= -100000000.0", "PerteDP2.pro.u <= 100000000.0",
                           "PerteDP2.pro.T >= 200.0",        "PerteDP2.pro.T <= 6000.0"};
  for (int i = 0; i < 9; ++i) {
    const AttributeBounds& b = dp2.secondPass[i].bounds;
    EXPECT_EQ(b.minText == nullptr ? "" : b.minText, std::string(passTwo[2 * i] ? passTwo[2 * i] : ""));
    EXPECT_EQ(b.maxText == nullptr ? "" : b.maxText,
              std::string(passTwo[2 * i + 1] ? passTwo[2 * i + 1] : ""));
  }
  EXPECT_STREQ(dp2.densityBounds.minText, "PerteDP2.pro.d >= 1E-009");
  EXPECT_STREQ(dp2.densityBounds.maxText, "PerteDP2.pro.d <= 100000.0");
  EXPECT_STREQ(LossLawOf(PerteDP4).recordChecks[1].bounds.maxText,
               "PerteDP4.pro_rec2.107_.cp <= 1E+060");
  EXPECT_STREQ(LossLawOf(PerteDP8).secondPass[7].bounds.minText, "PerteDP8.pro.u >= -100000000.0");
  EXPECT_STREQ(LossLawOf(PerteDP1).recordChecks[0].bounds.minText, "PerteDP1.pro_rec2.101_.x >= 0.0");
  EXPECT_STREQ(LossLawOf(PerteDP5).densityBounds.maxText, "PerteDP5.pro.d <= 100000.0");
  const char* calls[][2] = {
      {LossLawOf(PerteDP2).callText,
       "ThermoSysPro.Properties.Fluid.Ph(PerteDP2.Pm, VolumeC2.Cs.h, PerteDP2.mode, PerteDP2.fluid)"},
      {LossLawOf(PerteDP6).callText,
       "ThermoSysPro.Properties.Fluid.Ph(PerteDP6.Pm, PerteDP6.h, PerteDP6.mode, PerteDP6.fluid)"},
      {LossLawOf(PerteDP4).callText,
       "ThermoSysPro.Properties.Fluid.Ph(PerteDP4.Pm, VolumeD2.Ce.h, PerteDP4.mode, PerteDP4.fluid)"},
      {LossLawOf(PerteDP8).callText,
       "ThermoSysPro.Properties.Fluid.Ph(PerteDP8.Pm, VolumeA1.Ce2.h, PerteDP8.mode, "
       "PerteDP8.fluid)"},
      {LossLawOf(PerteDP1).callText,
       "ThermoSysPro.Properties.Fluid.Ph(PerteDP1.Pm, PerteDP1.h, PerteDP1.mode, PerteDP1.fluid)"},
      {LossLawOf(PerteDP5).callText,
       "ThermoSysPro.Properties.Fluid.Ph(PerteDP5.Pm, VolumeA1.Ce1.h, PerteDP5.mode, "
       "PerteDP5.fluid)"},
      {LossLawOf(PerteDP7).callText,
       "ThermoSysPro.Properties.Fluid.Ph(PerteDP7.Pm, VolumeC3.Cs.h, PerteDP7.mode, "
       "PerteDP7.fluid)"},
      {NetworkValveOf(ValveRecordOf(PropertyValve::VanneSerie2)).properties.callText,
       "ThermoSysPro.Properties.Fluid.Ph(VanneSerie2.Pm, VolumeC2.Ce1.h, VanneSerie2.mode, "
       "VanneSerie2.fluid)"},
      {NetworkValveOf(ValveRecordOf(PropertyValve::VanneUtil)).properties.callText,
       "ThermoSysPro.Properties.Fluid.Ph(VanneUtil.Pm, VolumeA1.Cs1.h, VanneUtil.mode, "
       "VanneUtil.fluid)"},
      {NetworkValveOf(ValveRecordOf(PropertyValve::VanneBypass)).properties.callText,
       "ThermoSysPro.Properties.Fluid.Ph(VanneBypass.Pm, VolumeD2.Cs2.h, VanneBypass.mode, "
       "VanneBypass.fluid)"},
      {NetworkValveOf(ValveRecordOf(PropertyValve::VanneSerie1)).properties.callText,
       "ThermoSysPro.Properties.Fluid.Ph(VanneSerie1.Pm, VolumeC2.Ce2.h, VanneSerie1.mode, "
       "VanneSerie1.fluid)"},
      {LossLawOf(PerteDP2).divisionText, "2.0*(PerteDP2.A^2*PerteDP2.pro.d)"},
      {LossLawOf(PerteDP8).divisionText, "2.0*(PerteDP8.A^2*PerteDP8.pro.d)"},
      {LossLawOf(PerteDP4).direction.relation.relationText, "VolumeD2.Ce.Q > 0"},
      {LossLawOf(PerteDP8).direction.relation.crossingText, "(VolumeA1.Ce2.Q)-(0)"},
      {ValveRecordOf(PropertyValve::VanneSerie2).meanPressureText, "VanneSerie2.Pm >= 0.0"},
      {ValveRecordOf(PropertyValve::VanneBypass).meanPressureText, "VanneBypass.Pm >= 0.0"},
      {ValveRecordOf(PropertyValve::VanneSerie1).meanPressureText, "VanneSerie1.Pm >= 0.0"},
      {ValveRecordOf(PropertyValve::VanneFuite).meanPressureText, "VanneFuite.Pm >= 0.0"},
      {ValveRecordOf(PropertyValve::VanneSerie2).recordChecks[5].bounds.maxText,
       "VanneSerie2.pro_rec2.104_.x <= 1.0"},
      {ValveRecordOf(PropertyValve::VanneSerie2).copies[8].bounds.maxText,
       "VanneSerie2.pro.T <= 6000.0"},
      {ValveRecordOf(PropertyValve::VanneSerie1).copies[9].bounds.minText,
       "VanneSerie1.pro.T >= 200.0"},
  };
  for (const auto& t : calls) EXPECT_STREQ(t[0], t[1]);
}

}  // namespace

// ---- Link 3's terms ----------------------------------------------------------------------

namespace {

// An instance with the five valve densities and the tank's set, as the second pass leaves them.
std::unique_ptr<ModelCall> WithDensities() {
  std::unique_ptr<ModelCall> call = Prepared();
  for (const ValveLawTerms& v : kValveLawTerms) call->W[v.density] = 998.0;
  call->W[2299] = 998.0;
  return call;
}

}  // namespace

// Guards VanneFuite's law terms: the strict flag at the threshold, the square on each branch,
// the inverse at the smallest density the checks let through, and the division error at 0.
TEST(ChainTerms, ValveLawEdges) {
  const struct {
    const char* what;
    double flowOverEps, density;
    double flag;
    const char* error;
  } cases[] = {
      {"flow at the threshold", 1.0, 998.0, 0.0, ""},
      {"negative flow at the threshold", -1.0, 998.0, 0.0, ""},
      {"flow above the threshold", 3.0, 998.0, 1.0, ""},
      {"smallest density", 3.0, 1e-9, 1.0, ""},
      {"zero density", 3.0, 0.0, 1.0,
       "Model error - division by zero: (1.0) / (VanneFuite.pro.d^2) = (1) / (0)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<ModelCall> call = WithDensities();
    const double eps = call->DP[75];
    const double Q = k.flowOverEps * eps;
    call->W[308] = Q;
    call->W[342] = k.density;
    MessageCapture messages;
    EXPECT_EQ(call->RunBlock(InitialChainTerms), *k.error == '\0');
    bool reported = *k.error == '\0';
    for (const modeltest::Message& x : messages.Messages()) reported |= x.text.find(k.error) != std::string::npos;
    EXPECT_TRUE(reported);
    const double* H = Helper(*call);
    EXPECT_EQ(H[324], k.flag);
    EXPECT_EQ(H[325], k.flag != 0.0 ? Q * std::fabs(Q) : Q * eps);
    if (*k.error == '\0') {
      EXPECT_EQ(H[327], 1.0 / (k.density * k.density));
    }
  }
}

// Guards relations 37 to 40: between events their truth helpers keep the last event's values
// while the indicators follow the flows; at an event the truths follow the flows.
TEST(ChainTerms, DirectionTruthOnlyAtEvents) {
  const struct {
    int k, flow, truth;
  } relations[] = {{37, 166, 301}, {38, 174, 308}, {39, 992, 345}, {40, 996, 346}};
  for (const bool event : {false, true}) {
    SCOPED_TRACE(event ? "at an event" : "between events");
    std::unique_ptr<ModelCall> call = WithDensities();
    ModelNamedAreas& a = call->named();
    call->head().eventActive = event ? 1 : 0;
    for (const auto& r : relations) a.relationState[r.k] = 1;
    double z[2][4];
    for (int i = 0; i < 2; ++i) {
      for (const auto& r : relations) call->W[r.flow] = -2.0 - i;
      ASSERT_TRUE(call->RunBlock(InitialChainTerms));
      for (int j = 0; j < 4; ++j) {
        const auto& r = relations[j];
        z[i][j] = call->Z[2 * r.k - 2];
        EXPECT_EQ(call->Z[2 * r.k - 1], z[i][j]) << r.k;
        EXPECT_EQ(Helper(*call)[r.truth], event ? 0.0 : 1.0) << r.k;
      }
    }
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(z[0][j] - z[1][j], 1.0, 1e-8) << relations[j].k;  // the offset scales with |flow|
  }
}

// Guards the end of link 2: VolumeA1's enthalpy flows and VanneUtil's magnitudes and flag.
TEST(ChainTerms, LinkTwoEndsWithVanneUtilMagnitudes) {
  std::unique_ptr<ModelCall> call = Prepared();
  call->W[21] = -(call->DP[18] + 0.5);
  ASSERT_TRUE(RunChain(*call));
  const double* H = Helper(*call);
  const double* W = call->W.data();
  EXPECT_EQ(H[286], W[21] * W[22]);
  EXPECT_EQ(H[287], W[13] * W[14]);
  EXPECT_EQ(H[288], std::fabs(W[83]));
  EXPECT_EQ(H[289], std::fabs(W[21]));
  EXPECT_EQ(H[290], 1.0);
}
