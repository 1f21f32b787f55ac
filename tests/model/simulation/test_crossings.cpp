// The crossings block on the real record: its section guards and final discrete update, the
// PI reset pair, the initial values of the discrete expressions, the boundary records, the
// viscosities, the heat source's temperature and the pumps' limits, and the pump-command
// timers and latches and the switch STCapteurNiveauMax2 over runs of calls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/data/discrete_variables.h"
#include "model/plant/level_regulator.h"
#include "model/simulation/crossings.h"
#include "model/simulation/derivatives6.h"
#include "tests/model/logic_fixture.h"
#include "tests/model/model_fixture.h"

using modeltest::CallKind;
using modeltest::Logic;
using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A record after the initial call of the whole unit.
class Crossings : public ::testing::Test {
 protected:
  void SetUp() override {
    call.PrepareInitialCall(2);
    ASSERT_TRUE(call.Pass());
    ASSERT_EQ(call.QiErr, 0);
  }
  // A call at demand 3 that continues the all-variables section.
  bool AllVariables() {
    call.PrepareContinuous(3);
    call.callStatus = 3;
    return call.RunBlock(dsmodelCrossings, 1);
  }
  ModelCall call;
};

// Guards the level-4 guard (no mode test, demand 4 always) and the flag of the final discrete
// update (1 only with inline integration, IUSER[4] and demand 4); the update runs on every
// call, seen through the step history's refresh and shift.
TEST_F(Crossings, GuardsAndFinalUpdate) {
  struct Row {
    int demand, callStatus, mode;
    int inlineIntegration, iuser4;
    bool tail, level4;
    bool refreshed, shifted;
  } rows[] = {
      {4, 4, 0, 1, 1, true, true, true, true},    {4, 4, 0, 0, 1, true, true, false, false},
      {4, 4, 0, 1, 0, true, true, true, false},   {3, 3, 0, 1, 0, false, false, true, false},
      {2, 2, 0, 1, 0, false, false, true, false}, {4, 0, -1, 1, 0, false, true, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.demand << " " << r.callStatus << " " << r.mode << " "
                                    << r.inlineIntegration << r.iuser4);
    call.time += 1.0;
    call.PrepareContinuous(r.demand);
    call.callStatus = r.callStatus;
    call.head().modelCallMode = r.mode;
    call.head().inlineIntegration = r.inlineIntegration;
    call.IUSER[4] = r.iuser4;
    ModelNamedAreas& a = call.named();
    a.stepHistory[0] = 7.0;
    a.stepHistoryPrevious[0] = -1.0;
    const double before = a.stepHistoryTime;
    call.W[1729] = -1;
    // Block 6 opens the all-variables section by its guard, as in the unit.
    ASSERT_TRUE(call.RunBlock(dsmodelDerivativesPart6, 0));
    ASSERT_TRUE(call.RunBlock(dsmodelCrossings, SectionActive()));
    EXPECT_EQ(call.callStatus, r.level4 ? 4 : r.callStatus);
    EXPECT_EQ(call.W[1729] != -1, r.tail);
    EXPECT_EQ(a.stepHistoryTime != before, r.refreshed);
    EXPECT_EQ(a.stepHistoryPrevious[0] == 7.0, r.shifted);
  }
  call.head().inlineIntegration = 0;
  call.IUSER[4] = 0;
}

// Guards the PI reset pair: both actions only in a perturbed evaluation, 117 before 149, the
// reinit written at once in mode 0 and handed to the driver otherwise, and the division.
TEST_F(Crossings, IntegratorReset) {
  ModelInstanceHeader& h = call.head();
  call.W[1523] = 4.0;
  call.X[39] = 0.25;
  call.W[1526] = 0.0;
  struct Row {
    bool perturbed;
    int mode;
    double x39;
    int pending;
  } rows[] = {{false, 2, 0.25, 0}, {true, 0, 0.562 / 4.0, 0}, {true, 2, 0.25, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.perturbed << " " << r.mode);
    call.X[39] = 0.25;
    h.pendingReinit = 0;
    h.pendingReinitValue = 0;
    h.statesReinitialised = 0;
    call.PrepareContinuous(4);
    call.callStatus = 3;
    h.modelCallMode = r.mode;
    h.evaluationInProgress = r.perturbed ? 1 : 0;
    ASSERT_TRUE(call.RunBlock(dsmodelCrossings, 1));
    h.evaluationInProgress = 0;
    EXPECT_EQ(call.DP[833], 0.562);
    EXPECT_EQ(call.W[1526], r.perturbed ? 0.562 / 4.0 : 0.0);
    EXPECT_EQ(call.X[39], r.x39);
    EXPECT_EQ(h.pendingReinit, r.pending);
    EXPECT_EQ(h.pendingReinitValue, r.pending ? 0.562 / 4.0 : 0.0);
    EXPECT_EQ(h.statesReinitialised, r.perturbed ? 1 : 0);
    call.W[1526] = 0.0;
  }
  h.modelCallMode = 2;

  call.PrepareContinuous(4);
  call.W[1523] = 0.0;
  h.evaluationInProgress = 1;
  MessageCapture messages;
  EXPECT_FALSE(call.RunBlock(dsmodelCrossings, 1));
  h.evaluationInProgress = 0;
  EXPECT_TRUE(messages.Contains("division by zero: (ReguTemperature1.PIsat1.ureset0) / "
                                "(ReguTemperature1.PIsat1.Integrateur1.k)"));
}

// Guards the initial values of the discrete expressions: the table's names and flows, a zero
// flow on each comparison, and a NaN flow false for all three.
TEST_F(Crossings, InitialDiscreteExpressions) {
  const struct {
    int number;
    const char* name;
    int flow;
    const char* op;
  } quoted[] = {
      {0, "discreteexpr_0.", 738, ">"},    {13, "discreteexpr_13.", 51, ">"},
      {14, "discreteexpr_14.", 21, ">"},   {15, "discreteexpr_15.", 166, ">"},
      {16, "discreteexpr_16.", 174, ">"},  {17, "discreteexpr_17.", 170, ">"},
      {18, "discreteexpr_18.", 308, ">"},  {19, "discreteexpr_19.", 162, ">"},
      {20, "discreteexpr_20.", 13, ">"},   {21, "discreteexpr_21.", 1304, ">"},
      {22, "discreteexpr_22.", 17, ">"},   {23, "discreteexpr_23.", 1304, ">="},
      {24, "discreteexpr_24.", 17, "<="},  {25, "discreteexpr_25.", 201, ">"},
      {74, "discreteexpr_74.", 109, ">"},  {75, "discreteexpr_75.", 1373, ">"},
      {76, "discreteexpr_76.", 1430, ">"}, {77, "discreteexpr_77.", 1430, ">="},
      {84, "discreteexpr_84.", 1326, ">"}, {85, "discreteexpr_85.", 1326, "<="},
      {88, "discreteexpr_88.", 451, ">"},
  };
  ASSERT_EQ(std::size(quoted), std::size(kInitialDiscreteExpressions));
  for (size_t i = 0; i < std::size(quoted); ++i) {
    const InitialDiscreteExpression& e = kInitialDiscreteExpressions[i];
    EXPECT_EQ(e.number, quoted[i].number);
    EXPECT_STREQ(e.name, quoted[i].name);
    EXPECT_EQ(e.flow, quoted[i].flow);
    const std::string op = e.comparison == FlowComparison::Greater        ? ">"
                           : e.comparison == FlowComparison::GreaterEqual ? ">="
                                                                          : "<=";
    EXPECT_EQ(op, quoted[i].op) << e.name;
  }
  struct Row {
    double flow;
    double greater, greaterEqual, lessEqual;
  } rows[] = {{0.0, 0.0, 1.0, 1.0}, {-0.0, 0.0, 1.0, 1.0}, {NaN, 0.0, 0.0, 0.0},
              {2.5, 1.0, 1.0, 0.0}, {-2.5, 0.0, 0.0, 1.0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flow);
    call.PrepareInitialCall(2);
    for (const InitialDiscreteExpression& e : kInitialDiscreteExpressions) {
      call.W[e.flow] = r.flow;
      *DiscreteExpression(call.data.get(), e.number) = -1;
    }
    ASSERT_TRUE(call.RunBlock(dsmodelCrossings, 0));
    for (const InitialDiscreteExpression& e : kInitialDiscreteExpressions) {
      const double expected = e.comparison == FlowComparison::Greater        ? r.greater
                              : e.comparison == FlowComparison::GreaterEqual ? r.greaterEqual
                                                                             : r.lessEqual;
      EXPECT_EQ(*DiscreteExpression(call.data.get(), e.number), expected) << e.name;
    }
  }
  // Outside the initial call the section is skipped.
  call.PrepareEvent();
  *DiscreteExpression(call.data.get(), 22) = -1;
  ASSERT_TRUE(call.RunBlock(dsmodelCrossings, 0));
  EXPECT_EQ(*DiscreteExpression(call.data.get(), 22), -1);
}

// Guards the call and division texts of the records, viscosities and pump limits.
TEST(CrossingsTexts, AsTheModelWritesThem) {
  const char* records[] = {
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(EchangeurAPlaques1D1.Pcc[1], VolumeD2.Cs1.h, EchangeurAPlaques1D1.modec)",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(VanneSerie1.C1.P, VolumeC2.Ce2.h, EchangeurAPlaques1D1.modec)",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(SourceP1.P0, EchangeurAPlaques1D1.Hcf[6], EchangeurAPlaques1D1.modef)",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(PuitsP1.P0, EchangeurAPlaques1D1.Hcf[1], EchangeurAPlaques1D1.modef)",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(EchangeurAPlaques1D2.Pcc[1], VolumeD2.Cs3.h, EchangeurAPlaques1D2.modec)",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(VanneSerie2.C1.P, VolumeC2.Ce1.h, EchangeurAPlaques1D2.modec)",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(SourceP2.P0, EchangeurAPlaques1D2.Hcf[6], EchangeurAPlaques1D2.modef)",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(PuitsP2.P0, EchangeurAPlaques1D2.Hcf[1], EchangeurAPlaques1D2.modef)",
  };
  ASSERT_EQ(std::size(records), std::size(kBoundaryRecords));
  for (size_t i = 0; i < std::size(records); ++i)
    EXPECT_STREQ(kBoundaryRecords[i].callText, records[i]);
  const char* losses[][2] = {
      {"PerteDP1.Pm, PerteDP1.h, PerteDP1.fluid, PerteDP1.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP1.Pw*PerteDP1.mu"},
      {"PerteDP4.Pm, VolumeD2.Ce.h, PerteDP4.fluid, PerteDP4.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP4.Pw*PerteDP4.mu"},
      {"PerteDP5.Pm, VolumeA1.Ce1.h, PerteDP5.fluid, PerteDP5.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP5.Pw*PerteDP5.mu"},
      {"PerteDP6.Pm, PerteDP6.h, PerteDP6.fluid, PerteDP6.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP6.Pw*PerteDP6.mu"},
      {"PerteDP3.Pm, PuitsP4.C.h, PerteDP3.fluid, PerteDP3.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP3.Pw*PerteDP3.mu"},
      {"PerteDP7.Pm, VolumeC3.Cs.h, PerteDP7.fluid, PerteDP7.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP7.Pw*PerteDP7.mu"},
      {"PerteDP8.Pm, VolumeA1.Ce2.h, PerteDP8.fluid, PerteDP8.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP8.Pw*PerteDP8.mu"},
      {"PerteDP2.Pm, VolumeC2.Cs.h, PerteDP2.fluid, PerteDP2.mode, 0.1, 0.1, 0.1, 0",
       "PerteDP2.Pw*PerteDP2.mu"},
  };
  ASSERT_EQ(std::size(losses), std::size(kLossViscosities));
  for (size_t i = 0; i < std::size(losses); ++i) {
    EXPECT_EQ(kLossViscosities[i].callText,
              std::string("ThermoSysPro.Properties.Fluid.DynamicViscosity_Ph(") + losses[i][0] +
                  ")");
    EXPECT_STREQ(kLossViscosities[i].divisorText, losses[i][1]);
  }
  EXPECT_STREQ(kSourceTemperatureText.name, "SourceC1.C[1].T");
  EXPECT_STREQ(kSourceTemperatureText.numeratorText,
               "Flux1.k[1]*Flux1.A[1]*VolumeD3.pro.T-SourceC1.C[1].W");
  EXPECT_STREQ(kSourceTemperatureText.denominatorText, "Flux1.k[1]*Flux1.A[1]");
  for (const PumpLimits& p : kPumpLimits) {
    const std::string P = "PompeCentrifugeDyn" + std::to_string(p.pump + 1);
    EXPECT_EQ(p.twiceFlowText, "2*" + P + ".Qv_a");
    EXPECT_EQ(p.flowText, P + ".Qv_a");
    EXPECT_EQ(p.speedText, P + ".w_a");
    EXPECT_EQ(p.speedMinText, P + ".w_a_min");
    EXPECT_EQ(p.rhNomText, P + ".rh_nom");
    EXPECT_EQ(p.rhText.name, P + ".rh");
    EXPECT_EQ(p.rhText.numeratorText, " -" + P + ".rh_a");
    EXPECT_EQ(p.rhText.denominatorText, " -1.0/" + P + ".rh_nom");
  }
}

// Guards the quantities of the all-variables tail: the pumps' low-speed branch taken at
// |w_a| == w_a_min, the loss output with zero flow and a zero viscosity product, the heat
// source's singular equation, the records, and the failures with their texts.
TEST_F(Crossings, Quantities) {
  ASSERT_TRUE(AllVariables());
  double* t = CrossingsTemporaries(call.data.get());
  const double* W = call.W.data();
  // Every record and viscosity computed, the loss outputs from the stored |Q|.
  for (const BoundaryRecord& r : kBoundaryRecords) {
    EXPECT_TRUE(std::isfinite(W[r.record])) << r.callText;
    EXPECT_GT(W[r.record + 1], 900.0) << r.callText;  // liquid water
  }
  for (size_t i = 0; i < std::size(kLossViscosities); ++i) {
    const LossViscosity& l = kLossViscosities[i];
    SCOPED_TRACE(l.divisorText);
    EXPECT_GT(W[l.mu], 1e-4);
    EXPECT_EQ(t[bcViscosity + 2 * i], W[l.Pw] * W[l.mu]);
    EXPECT_EQ(t[bcViscosity + 2 * i + 1], 1.0 / t[bcViscosity + 2 * i]);
    EXPECT_EQ(W[l.out], (t[bcViscosity + 2 * i + 1] * 4.0) * MIDAt(call.data.get(), l.absFlow));
  }
  EXPECT_EQ(t[bcFluxArea], 1000.0 * 800.0);
  EXPECT_EQ(W[296], (t[bcFluxArea] * W[318] - W[297]) / t[bcFluxArea]);

  // A zero flow gives 0.0; a stored |Q| gives its share.
  const LossViscosity& dp1 = kLossViscosities[0];
  MIDAt(call.data.get(), dp1.absFlow) = 0.0;
  ASSERT_TRUE(AllVariables());
  EXPECT_EQ(call.W[dp1.out], 0.0);
  MIDAt(call.data.get(), dp1.absFlow) = 2.0;
  ASSERT_TRUE(AllVariables());
  EXPECT_EQ(call.W[dp1.out], (t[bcViscosity + 1] * 4.0) * 2.0);

  // Pump 1 with the stored |w_a| just above, and exactly at, w_a_min.
  const double wMin = call.DP[356];
  EXPECT_EQ(wMin, 0.0001);
  struct PumpRow {
    double stored;
    double divisor;  // of Qv_a
  } pumpRows[] = {{2 * wMin, 0.5}, {wMin, wMin}};
  for (const PumpRow& r : pumpRows) {
    SCOPED_TRACE(r.stored);
    call.named().pump1AbsSpeed = r.stored;
    call.W[1095] = 0.5;
    call.W[1096] = 0.3;
    call.W[1104] = 0.8;
    ASSERT_TRUE(AllVariables());
    const double t1 = (2.0 * 0.3) / r.divisor, t2 = 0.3 / r.divisor;
    EXPECT_EQ(call.W[1099], t1 - t2 * t2);
    EXPECT_EQ(t[bcInverseRhNom], 1.0 / 0.8);
    EXPECT_EQ(call.W[1112], (-call.W[1099]) / (-(1.0 / 0.8)));
    EXPECT_EQ(call.W[1106], 57.29577951308232 * call.W[1105]);
    EXPECT_EQ(call.W[1107], 9.549296585513721 * call.X[32]);
    EXPECT_EQ(call.W[1114], call.W[1050] * call.X[32]);
    EXPECT_EQ(call.W[1115], (0.5 * call.DP[167]) * (call.X[32] * call.X[32]));
    EXPECT_EQ(call.W[1122], 45.0 + 14.00563499208679 * call.W[1105]);
    EXPECT_EQ(call.W[1123], call.W[1122]);
  }

  struct Failure {
    const char* what;
    int array;  // 0 W, 1 DP, 2 pump-1 stored |w_a|
    int slot;
    double value;
    const char* report;
  } failures[] = {
      {"zero viscosity product", 0, 47, 0.0, "(1.0) / (PerteDP1.Pw*PerteDP1.mu)"},
      {"zero exchange area", 1, 66, 0.0,
       "Scalar system is always singular for SourceC1.C[1].T = "
       "(Flux1.k[1]*Flux1.A[1]*VolumeD3.pro.T-SourceC1.C[1].W)/(Flux1.k[1]*Flux1.A[1]) = 0/0"},
      {"zero speed", 0, 1095, 0.0,
       "(2*PompeCentrifugeDyn1.Qv_a) / (PompeCentrifugeDyn1.w_a)"},
      {"zero minimum speed", 1, 356, 0.0,
       "(2*PompeCentrifugeDyn1.Qv_a) / (PompeCentrifugeDyn1.w_a_min)"},
      {"zero nominal efficiency", 0, 1159, 0.0, "(1.0) / (PompeCentrifugeDyn2.rh_nom)"},
      {"record outside the water range", 0, 438, -1e5,
       "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph("
       "EchangeurAPlaques1D1.Pcc[1], VolumeD2.Cs1.h, EchangeurAPlaques1D1.modec)"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.what);
    ModelCall fresh;
    fresh.PrepareInitialCall(2);
    ASSERT_TRUE(fresh.Pass());
    fresh.named().pump1AbsSpeed = 1.0;
    fresh.W[1095] = 1.0;
    fresh.W[1104] = fresh.W[1159] = fresh.W[1214] = 0.8;
    if (f.array == 1) {
      fresh.DP[f.slot] = f.value;
      if (f.slot == 66) fresh.W[297] = 0.0, fresh.W[318] = 0.0;  // b = 0 as well
      if (f.slot == 356) fresh.named().pump1AbsSpeed = 0.0;
    } else {
      fresh.W[f.slot] = f.value;
    }
    fresh.PrepareContinuous(3);
    fresh.callStatus = 3;
    MessageCapture messages;
    EXPECT_FALSE(fresh.RunBlock(dsmodelCrossings, 1));
    EXPECT_TRUE(messages.Contains(f.report)) << f.report;
  }
}

// ---- Timers and latches over runs of calls --------------------------------------------------

void Latches(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  CommandInputTimers(modelData, W, DUSER, IUSER);
  ValveTimer(modelData, W, DP, DUSER, IUSER);
  CommandInputGates(W);
  PumpCommandLatches(modelData, W, DP, DUSER, IUSER);
}

class CrossingsLogic : public Logic {
 protected:
  void SetUp() override {
    for (const DiscreteVariable& v : kDiscreteVariables) call.named().preValues[v.preSlot] = v.start;
    for (int w = 1700; w <= 2130; ++w) W[w] = 0.0;
  }
  std::vector<Discrete> discretes = Discretes();
  static std::vector<Discrete> Discretes() {
    std::vector<Discrete> d;
    for (const DiscreteVariable& v : kDiscreteVariables) d.push_back({v.w, v.preSlot});
    return d;
  }
  void Run(CallKind kind, double t) { Call(kind, t, discretes, Latches); }
};

// Guards the on-delay STPO1.TEX5 (c := W[1738], delay DP[950]): the delay registered at the
// rise, the output raised at that event and cleared with its input; an input that falls
// first; an input true from the start.
TEST_F(CrossingsLogic, OnDelay) {
  for (int dp : {871, 950, 964, 978}) EXPECT_EQ(call.DP[dp], 5.0) << dp;
  struct Step {
    CallKind kind;
    double t, u;
    double y, T;
    double next;  // DUSER[2] after an initial or event call
  };
  const struct {
    const char* what;
    double y0;
    std::vector<Step> steps;
  } runs[] = {
      {"rise, delay, fall", 0.0,
       {{CallKind::Initial, 0, 0, 0, 1e60, 1e60},
        {CallKind::Event, 1, 1, 0, 6, 6},
        {CallKind::Continuous, 3, 1, 0, 6, 0},
        {CallKind::Event, 6, 1, 1, 6, 1e60},
        {CallKind::Event, 7, 0, 0, 1e60, 1e60}}},
      {"falls before the delay", 0.0,
       {{CallKind::Initial, 0, 0, 0, 1e60, 1e60},
        {CallKind::Event, 1, 1, 0, 6, 6},
        {CallKind::Event, 3, 0, 0, 1e60, 1e60},
        {CallKind::Event, 6, 0, 0, 1e60, 1e60}}},
      {"true from the start", 1.0,
       {{CallKind::Initial, 0, 1, 1, 1e60, 1e60}, {CallKind::Event, 10, 1, 1, 1e60, 1e60}}},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    SetUp();
    for (const Step& s : run.steps) {
      SCOPED_TRACE(s.t);
      W[1738] = s.u;
      W[1809] = run.y0;
      ASSERT_NO_FATAL_FAILURE(Run(s.kind, s.t));
      EXPECT_EQ(W[1808], s.u);
      EXPECT_EQ(W[1810], s.y);
      EXPECT_EQ(W[1807], s.T);
      if (s.kind != CallKind::Continuous) {
        EXPECT_EQ(call.DUSER[2], s.next);
      }
    }
  }
}

// Guards the latches of STPO1 and the full-form input comparison: R holds RAZ2 at 0.0
// whatever S does, a rising S with R false sets it; TPL.RAZ1's reset is the equality of its
// two inputs, NaN unequal; STPO3.TEX4's comparison treats NaN as unequal.
TEST_F(CrossingsLogic, LatchesAndComparison) {
  struct Step {
    CallKind kind;
    double a, trip, s;  // RAZ2: W[1874], W[1709], S W[1870]
    double xL;
  } steps[] = {
      {CallKind::Initial, 1, 0, 0, 0},    {CallKind::Event, 1, 0, 1, 0},
      {CallKind::Event, 0, 0, 0, 0},      {CallKind::Event, 0, 0, 1, 1},
      {CallKind::Continuous, 0, 1, 1, 0}, {CallKind::Event, 0, 0, 1, 1},
  };
  double t = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(t);
    W[1874] = s.a;
    W[1709] = s.trip;
    W[1870] = s.s;
    ASSERT_NO_FATAL_FAILURE(Run(s.kind, t));
    EXPECT_EQ(W[1871], AsReal(s.a != 0 || s.trip != 0));
    EXPECT_EQ(W[1869], s.xL);
    EXPECT_EQ(W[1872], s.xL);
    t += 1;
  }

  // TPL.RAZ1: b := W[1740]; R := NOT (a != b), the set input from W[1818].
  struct Raz1 {
    double a, b;
    double R;
  } raz1[] = {{1, 1, 1}, {0, 1, 0}, {NaN, NaN, 0}};
  for (const Raz1& r : raz1) {
    W[1841] = r.a;
    W[1740] = r.b;
    ASSERT_NO_FATAL_FAILURE(Run(CallKind::Continuous, t));
    EXPECT_EQ(W[1848], r.R);
    EXPECT_EQ(W[1844], 1.0 - r.R);
    EXPECT_EQ(W[1853], W[1846]);
  }

  W[2030] = NaN;
  W[2036] = NaN;
  ASSERT_NO_FATAL_FAILURE(Run(CallKind::Continuous, t));
  EXPECT_EQ(W[2037], 1.0);
  EXPECT_EQ(W[2040], 1.0);
  EXPECT_EQ(W[1746], W[2046]);
  EXPECT_EQ(W[2052], W[1746]);
  EXPECT_EQ(W[2058], W[1746]);  // STPO3.TEX5 reads it in the same pass
}

// Guards a perturbed evaluation: every clause runs in order, so a timer ends with y 1.0 and
// T = time + D, a latch with xL = NOT R.
TEST_F(CrossingsLogic, PerturbedEvaluation) {
  ASSERT_NO_FATAL_FAILURE(Run(CallKind::Initial, 0));
  W[1874] = 0;  // RAZ2 of STPO1 not reset
  W[1999] = 1;  // RAZ2 of STPO2 reset
  ASSERT_NO_FATAL_FAILURE(Run(CallKind::Perturbed, 2));
  for (const auto& tex : {std::pair{1810, 1807}, {1935, 1932}, {2060, 2057}, {1577, 1574}}) {
    EXPECT_EQ(W[tex.first], 1.0) << tex.first;
    EXPECT_EQ(W[tex.second], 2.0 + 5.0) << tex.second;
  }
  EXPECT_EQ(W[2042], 1.0);
  EXPECT_EQ(W[2039], 2.0 + W[2038]);
  EXPECT_EQ(W[1869], 1.0);
  EXPECT_EQ(W[1994], 0.0);
}

// ---- STCapteurNiveauMax2 -------------------------------------------------------------------

void HighLevel(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  HighLevelSwitch2(modelData, X, W, Z, DUSER, IUSER);
  CommandInputGates(W);
}

// Guards the switch: the pulse at the initial call ends at W[1724] itself; a rising output at
// an event restarts the pulse; clause 123 does not run where 122 fires; the indicators follow
// the level at every call while the relation values change only at events.
TEST_F(CrossingsLogic, HighLevelSwitch) {
  for (const DiscreteVariable& v : kDiscreteVariables) call.named().preValues[v.preSlot] = v.start;
  W[1722] = 0;       // the tank level
  W[1712] = 1.0;     // Constante1.k
  W[1713] = 2.0;     // Constante2.k
  W[1715] = 1;       // relation 11 chosen
  W[1724] = 3.0;     // pulse length
  call.X[45] = 2.5;  // above
  ASSERT_NO_FATAL_FAILURE(Call(CallKind::Initial, 10, discretes, HighLevel));
  EXPECT_EQ(W[1714], 1.0);
  EXPECT_EQ(W[1728], 1.0);
  EXPECT_EQ(W[1725], 3.0);  // not 10 + 3
  EXPECT_EQ(W[1730], 1.0);
  EXPECT_EQ(call.Z[20], call.Z[21]);
  EXPECT_EQ(call.Z[22], call.Z[23]);

  // Below the upper threshold between events: the indicators move, the value stays.
  call.X[45] = 1.5;
  ASSERT_NO_FATAL_FAILURE(Call(CallKind::Continuous, 11, discretes, HighLevel));
  EXPECT_EQ(W[1716], 1.0);
  EXPECT_EQ(call.Z[20], 1.5 - 2.0 - call.named().relationHysteresis[11]);
  EXPECT_EQ(call.Z[20], call.Z[21]);
  EXPECT_EQ(call.Z[22], 1.5 - 1.0 - call.named().relationHysteresis[12]);
  // At the event the relation falls. The initial pulse's end time W[1724] lay behind the
  // start already, so its time clause was not armed and the pulse holds; a new rise restarts it.
  ASSERT_NO_FATAL_FAILURE(Call(CallKind::Event, 11, discretes, HighLevel));
  EXPECT_EQ(W[1716], 0.0);
  EXPECT_EQ(W[1714], 0.0);
  EXPECT_EQ(W[1728], 1.0);
  call.X[45] = 2.5;
  ASSERT_NO_FATAL_FAILURE(Call(CallKind::Event, 12, discretes, HighLevel));
  EXPECT_EQ(W[1728], 1.0);
  EXPECT_EQ(W[1725], 15.0);
  EXPECT_EQ(call.DUSER[2], 15.0);

  // Perturbed: the initial branch runs, its elsewhen does not.
  W[1724] = 4.0;
  ASSERT_NO_FATAL_FAILURE(Call(CallKind::Perturbed, 13, discretes, HighLevel));
  EXPECT_EQ(W[1725], 4.0);
  EXPECT_EQ(W[1728], 0.0);  // the time clause ran last: 13 >= 4
}

}  // namespace
