// The first stretches of the residual chain of initialization.nonlinear[2] on the real record:
// pass 1 of EchangeurAPlaques1D2 through the chain's links, and the pumps statement by
// statement, with the real property functions. Water_Ph is wrapped so that one cell's record
// can be spoilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "model/initial/exchanger_pass1.h"
#include "model/initial/pump_pass.h"
#include "model/initial/system2.h"
#include "model/kit/model_blocks.h"
#include "source/timeevents.h"
#include "tests/model/model_fixture.h"
#include "tests/model/wraps.h"

namespace IF97_wAJ = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

// The record of the call at this enthalpy gets these fields (NaN: left as computed).
struct Spoil {
  double h = std::nan("");
  double x = std::nan(""), T = std::nan(""), d = std::nan("");
};
Spoil spoil;


extern "C" {
FluidPropertiesPh ZEN_REAL(ZEN_WATER_PH)(double, double, int, const if97::Frame*);
FluidPropertiesPh ZEN_WRAP(ZEN_WATER_PH)(double p, double h, int mode, const if97::Frame* f) {
  FluidPropertiesPh r = ZEN_REAL(ZEN_WATER_PH)(p, h, mode, f);
  if (h == spoil.h) {
    if (!std::isnan(spoil.x)) r.x = spoil.x;
    if (!std::isnan(spoil.T)) r.T = spoil.T;
    if (!std::isnan(spoil.d)) r.d = spoil.d;
  }
  return r;
}
}

namespace {

using modeltest::MessageCapture;
using modeltest::ModelCall;

const double NaN = std::nan("");
constexpr const ExchangerPass1Member& E2 = kExchangerPass1[Exchanger2Pass1];
constexpr int Qcf = 738, M = 765;

const Pass1Cell& Cold(int i) { return E2.cells[1][i - 1]; }
const Pass1Cell& Hot(int i) { return E2.cells[0][i - 1]; }

// The initial call through the initial equations, then system 2's unknowns at their start
// values; Chain() evaluates the residual chain once, as the system does.
class Chain1 : public ::testing::Test {
 public:
  void SetUp() override {
    spoil = Spoil();
    call = ModelCall();
    call.PrepareInitialCall(2);
    call.DUSER[2] = NoTimeEvent;
    ASSERT_TRUE(call.RunBlocksBeforeInitialEquations());
    ASSERT_TRUE(call.RunBlock(dsmodelInitialEquations));
    for (const Initial2Unknown& u : kInitial2Unknowns)
      (u.slot.array == ModelArray::X ? call.X : call.W)[u.slot.index] = u.start;
    log.Clear();
  }
  bool Chain() {
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      double* jacobian = NonlinearSystemOf(modelData, SystemInitial2).jacobian;
      EXPECT_EQ(dsmodelInitialEquationsPart2(MODEL_BLOCK_ARGS, jacobian, InitialSystem2Size), 0);
    });
  }
  bool Statement(const Pass1Step& s) {
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      ExchangerPass1Statement(E2, s, modelData, X, W, DP, Z, IUSER);
    });
  }
  bool Pump(PumpId p, PumpOp op) {
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      PumpStatement(p, op, modelData, X, W, DP);
    });
  }
  bool PumpStretch(PumpId p, int s) {
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      PumpPass1(p, s, modelData, X, W, DP);
    });
  }
  double* H() { return HelperVar(call.data.get()); }
  double* Record(int N) { return RecordTemporary(call.data.get(), N); }
  bool Failed(const std::string& text) {
    return log.Contains(text) && call.head().modelStatus == 1;
  }
  std::string Division(const std::string& a, const std::string& b) {
    return "Model error - division by zero: (" + a + ") / (" + b + ")";
  }

  ModelCall call;
  MessageCapture log;
  std::vector<double>& W = call.W;
  std::vector<double>& X = call.X;
  std::vector<double>& DP = call.DP;
};

// Guards one evaluation at the start values: every helper value of pass 1 and of the pumps is
// written and finite, every cell record is Water_Ph's, bit for bit, with the conductivity and
// viscosity of its copied fields, and the pumps' records are in place.
TEST_F(Chain1, StartValuesFillEveryHelperAndRecord) {
  std::vector<int> helpers;
  for (int k = 0; k <= 52; ++k) helpers.push_back(k);
  for (const PumpInit& p : kPumpInit)
    helpers.insert(helpers.end(), std::begin(p.helpers), std::end(p.helpers));
  for (int k : helpers) H()[k] = NaN;
  ASSERT_TRUE(Chain()) << log.Messages().back().text;
  for (int k : helpers) EXPECT_TRUE(std::isfinite(H()[k])) << k;

  for (int side = 0; side < 2; ++side)
    for (const Pass1Cell& c : E2.cells[side]) {
      SCOPED_TRACE(c.texts.propertyCall);
      const FluidPropertiesPh r =
          IF97_wAJ::Water_Ph(W[c.pm], X[c.hm], static_cast<int>(W[E2.sides[side].mode]));
      const double fields[] = {r.T, r.d, r.u, r.s, r.cp, r.ddhp, r.ddph, r.duph, r.duhp, r.x};
      for (int f = 0; f < 10; ++f) EXPECT_EQ(Record(c.record)[f], fields[f]) << f;
      EXPECT_EQ(W[c.pro + FieldT], r.T);
      EXPECT_EQ(W[c.lambda], Transport::cond_industrial_dT(W[c.pro + FieldD], W[c.pro + FieldT]));
      if (!c.densityUnknown) {
        EXPECT_EQ(W[c.pro + FieldD], r.d);
      }
    }
  EXPECT_EQ(W[Hot(3).mu], Transport::visc_dT(W[Hot(3).pro + FieldD], W[Hot(3).pro + FieldT]));
  EXPECT_EQ(W[1184], Record(129)[FieldD]);  // PompeCentrifugeDyn2.pro.d
  EXPECT_EQ(W[992], W[1163] * W[1184]);
  EXPECT_EQ(W[174], W[201] - (W[166] + W[170]));
  EXPECT_EQ(W[1192], Record(129)[FieldX]);  // pass 2
}

// Guards the cold boundary pressures with relation 17: no flow leaves every boundary at the
// sink pressure whatever the relation says; a negative flow gives the losses of its absolute
// value, each boundary stepping down; a sign change between events keeps the last event's
// direction while the indicators follow.
TEST_F(Chain1, ColdPressuresFollowTheFrozenDirection) {
  for (const int truth : {0, 1}) {
    W[Qcf] = 0.0;
    call.head().eventActive = 0;
    call.named().relationState[17] = truth;
    ASSERT_TRUE(Chain());
    for (int w = 734; w <= 737; ++w) EXPECT_EQ(W[w], DP[127]) << truth;
  }

  call.head().eventActive = 1;
  W[Qcf] = 3.0;
  ASSERT_TRUE(Chain());
  // Cells 1 to 4, whose densities and viscosities are unknowns.
  double qm[4], dp[4];
  for (int i = 1; i <= 4; ++i) {
    qm[i - 1] = W[Cold(i).qm];
    dp[i - 1] = W[Cold(i).dp];
    EXPECT_EQ(W[733 + i], (i == 1 ? DP[127] : W[732 + i]) + 0.2 * dp[i - 1]) << i;
  }
  W[Qcf] = -3.0;
  ASSERT_TRUE(Chain());
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(W[Cold(i).qm], qm[i - 1]) << i;
    EXPECT_EQ(W[Cold(i).dp], dp[i - 1]) << i;
    EXPECT_EQ(W[733 + i], (i == 1 ? DP[127] : W[732 + i]) - 0.2 * dp[i - 1]) << i;
  }

  W[Qcf] = 3.0;
  ASSERT_TRUE(Chain());
  call.head().eventActive = 0;
  W[Qcf] = -3.0;
  ASSERT_TRUE(Chain());
  EXPECT_EQ(W[735], W[734] + 0.2 * W[Cold(2).dp]);
  EXPECT_EQ(call.Z[32], -3.0 - call.named().relationHysteresis[17]);
  EXPECT_EQ(call.Z[33], call.Z[32]);
}

// Guards the low-flow threshold at exactly 0.001 (both laws apply) and just below (neither),
// and a viscosity below 1e-9 entering the ratio as 1e-9 and the Prandtl number as it is.
TEST_F(Chain1, FlowRatioThresholdAndViscosityFloor) {
  W[M] = 1.0;
  W[Cold(1).mu] = 0.5;
  W[Qcf] = 0.0005;
  ASSERT_TRUE(Chain());
  EXPECT_EQ(W[Cold(1).qm], 0.001);
  EXPECT_EQ(H()[4], 0.0);
  EXPECT_GT(W[Cold(1).dp], 0.0);
  EXPECT_GT(W[Cold(1).h], 0.0);
  W[Qcf] = std::nextafter(0.0005, 0.0);
  ASSERT_TRUE(Chain());
  EXPECT_EQ(H()[4], 1.0);
  EXPECT_EQ(W[Cold(1).dp], 0.0);
  EXPECT_EQ(W[Cold(1).h], 0.0);

  W[Qcf] = 3.0;
  for (const double mu : {0.0, -2e-3}) {
    W[Cold(1).mu] = mu;
    ASSERT_TRUE(Chain());
    const Pass1Cell& c = Cold(1);
    EXPECT_EQ(W[c.qm], (1.0 / (1e-9 * 1.0)) * 3.0);
    const double pr = (mu * W[c.pro + FieldCp]) / W[c.lambda];
    EXPECT_EQ(W[c.h],
              ((11.245 * std::pow(W[c.qm], 0.8)) * std::pow(std::fabs(pr), 0.4)) * W[c.lambda]);
  }
}

// Guards the failures of pass 1 with their texts: M, lambdam and a zero conductivity.
TEST_F(Chain1, FailuresEndTheEvaluation) {
  const std::string e = "EchangeurAPlaques1D2.";
  const struct {
    const char* what;
    void (*set)(Chain1&);
    std::string text;
  } cases[] = {
      {"M = 0", [](Chain1& t) { t.W[M] = 0.0; }, Division("1.0", e + "M")},
      {"lambdam = 0", [](Chain1& t) { t.DP[112] = 0.0; }, Division("1.0", e + "lambdam")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.set(*this);
    EXPECT_FALSE(Chain());
    EXPECT_TRUE(Failed(c.text)) << (log.Messages().empty() ? "" : log.Messages().back().text);
  }

  SetUp();
  ASSERT_TRUE(Chain());
  W[Cold(1).lambda] = 0.0;
  EXPECT_FALSE(Statement({Pass1Op::HeatTransfer, Pass1Side::Cold, 0, -1, -1, -1, -1}));
  EXPECT_TRUE(Failed(Division(e + "muf[1]*" + e + "prof[1].cp", e + "lambdaf[1]")));
}

// Guards the cells without a film on either side (no hot flow at all, and the cold side at
// rest or cold cells 4, 3 or 2 below the threshold by their viscosity): the pass goes on, with
// the wall's reciprocal, K and the heat flow 0 in those cells, and the other cells as before.
TEST_F(Chain1, CellsWithoutFilmsPassNoHeat) {
  const struct {
    const char* what;
    void (*set)(Chain1&);
    std::vector<int> noFilm;  // cells, 1-based
  } cases[] = {
      {"no flow on either side", [](Chain1& t) { t.W[Qcf] = 0.0; }, {1, 2, 3, 4, 5}},
      {"cold cell 4 below", [](Chain1& t) { t.W[Cold(4).mu] = 1e6; }, {4}},
      {"cold cell 3 below", [](Chain1& t) { t.W[Cold(3).mu] = 1e6; }, {3}},
      {"cold cell 2 below", [](Chain1& t) { t.W[Cold(2).mu] = 1e6; }, {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.set(*this);
    // No hot flow: every pump, volume and tank flow 0.
    for (int w : {17, 308, 1002, 1108, 1163, 166, 170}) W[w] = 0.0;
    ASSERT_TRUE(Chain()) << (log.Messages().empty() ? "" : log.Messages().back().text);
    for (int i = 1; i <= 5; ++i) {
      const Pass1Wall& wall = E2.walls[i - 1];
      const bool none = std::find(c.noFilm.begin(), c.noFilm.end(), i) != c.noFilm.end();
      EXPECT_EQ(W[Hot(i).h], 0.0) << i;
      EXPECT_EQ(W[Cold(i).h] == 0.0, none) << i;
      EXPECT_EQ(H()[wall.inverse] == 0.0, none) << i;
      EXPECT_EQ(W[wall.kw], 0.0) << i;
      EXPECT_EQ(W[wall.dW], 0.0) << i;
    }
  }
}

// Guards the record checks of a cell: a bad x fails on the record's text and nothing after
// the cell runs; a record with bad T and bad d fails on d in cold cells 1 to 4 and on T in
// the hot cells and cold cell 5.
TEST_F(Chain1, RecordChecksInTheirOrder) {
  const struct {
    const char* what;
    const Pass1Cell& cell;
    double x, T, d;
    std::string text;
  } cases[] = {
      {"x of cold cell 5", Cold(5), -0.5, NaN, NaN,
       "EchangeurAPlaques1D2.prof[5]_rec2.127_.x >= 0.0"},
      {"T and d of cold cell 5", Cold(5), NaN, 100.0, 2e5,
       "EchangeurAPlaques1D2.prof[5]_rec2.127_.T >= 200.0"},
      {"T and d of cold cell 3", Cold(3), NaN, 100.0, 2e5,
       "EchangeurAPlaques1D2.prof[3]_rec2.123_.d <= 100000.0"},
      {"T and d of hot cell 2", Hot(2), NaN, 100.0, 2e5,
       "EchangeurAPlaques1D2.proc[2]_rec2.120_.T >= 200.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    spoil = {X[c.cell.hm], c.x, c.T, c.d};
    W[Hot(2).h] = -7.0;  // hc[2], computed last in pass 1
    EXPECT_FALSE(Chain());
    EXPECT_TRUE(Failed(c.text)) << (log.Messages().empty() ? "" : log.Messages().back().text);
    EXPECT_EQ(W[Hot(2).h], -7.0);
  }
}

// Guards the pump characteristic, pump 2 on its own after one evaluation: no speed and no
// flow, the speed exactly at its threshold, tan(theta) one ulp below 2, exactly 2 through the
// statement, a negative head and a very large speed.
TEST_F(Chain1, PumpCharacteristic) {
  constexpr int b = 1150;
  const double pi = 3.141592653589793;
  ASSERT_TRUE(Chain());
  ASSERT_GT(DP[552], 0.0);

  W[b] = 0.0;
  W[b + PumpQv] = 0.0;
  ASSERT_TRUE(PumpStretch(Pump2, 1));
  EXPECT_EQ(W[b + PumpTheta], -pi);
  EXPECT_EQ(W[b + PumpCra], 0.0);
  EXPECT_EQ(W[b + PumpF], W[b + PumpC] / (1.0 + std::tan(-pi) * std::tan(-pi)));

  SetUp();
  ASSERT_TRUE(Chain());
  W[b] = DP[551];
  W[b + PumpQv] = -0.01 * W[b + PumpQvNom];  // |Qv_a| above the flow threshold
  ASSERT_TRUE(PumpStretch(Pump2, 1));
  EXPECT_EQ(H()[154], 0.0);
  ASSERT_GE(std::fabs(W[b + PumpQva]), DP[552]);
  EXPECT_EQ(W[b + PumpTheta], -pi / 2);
  EXPECT_EQ(W[b + PumpCra], (0.5 * (W[b] * W[b])) * W[b + PumpF]);

  W[b] = 1.0;
  W[b + PumpQva] = 2.0;
  for (PumpOp op : {PumpOp::FlowFlag, PumpOp::SpeedFlag, PumpOp::Angle, PumpOp::SpeedSign,
                    PumpOp::TanProduct, PumpOp::TanSign, PumpOp::HeadCurve, PumpOp::TorqueCurve,
                    PumpOp::Torque})
    ASSERT_TRUE(Pump(Pump2, op)) << static_cast<int>(op);
  EXPECT_EQ(H()[163], 1.9999999999999996);
  EXPECT_EQ(H()[179], 2.0 - 1.9999999999999996);
  EXPECT_TRUE(std::isfinite(W[b + PumpTorqueCurve]));
  EXPECT_GT(std::fabs(W[b + PumpTorqueCurve]), 1e14);
  H()[163] = 2.0;
  EXPECT_FALSE(Pump(Pump2, PumpOp::TorqueCurve));
  EXPECT_TRUE(Failed(Division("1.0", "2-tan(PompeCentrifugeDyn2.theta)")));

  SetUp();
  ASSERT_TRUE(Chain());
  W[b] = 0.0;
  W[b + PumpQv] = 10.0 * W[b + PumpQvNom];
  EXPECT_FALSE(PumpStretch(Pump2, 1));
  EXPECT_TRUE(Failed("PompeCentrifugeDyn2.hn >= 0.0"));

  // Standing, a forward flow at rounding level leaves the head below 0 by less than one
  // rounding unit of hn_nom: that is a zero head.
  SetUp();
  ASSERT_TRUE(Chain());
  W[b] = 0.0;
  W[b + PumpQv] = 1e-14;
  ASSERT_TRUE(PumpStretch(Pump2, 1));
  EXPECT_LT(W[b + PumpHn], 0.0);

  SetUp();
  ASSERT_TRUE(Chain());
  W[b] = 1e6;
  ASSERT_TRUE(PumpStretch(Pump2, 1));
  EXPECT_EQ(H()[161], 1.0);
  for (int s : {PumpCra, PumpF, PumpTorqueCurve, PumpWr})
    EXPECT_TRUE(std::isfinite(W[b + s])) << s;
}

// Guards the pumps' statement orders: with a zero nominal efficiency and a negative head
// (c > 1 at the default data, so a large forward flow), pumps 1 and 3 fail on the efficiency,
// pump 2 first on its head.
TEST_F(Chain1, PumpOrderDecidesTheFirstError) {
  for (PumpId p : {Pump1, Pump3}) {
    SetUp();
    ASSERT_TRUE(Chain());
    const int b = kPumpInit[p].b;
    W[b + PumpRhNom] = 0.0;
    W[b] = 0.0;
    W[b + PumpQv] = 10.0 * W[b + PumpQvNom];
    EXPECT_FALSE(PumpStretch(p, 1));
    const std::string name = p == Pump1 ? "PompeCentrifugeDyn1" : "PompeCentrifugeDyn3";
    EXPECT_TRUE(Failed(Division("1.0", name + ".rh_nom"))) << name;
  }
  SetUp();
  ASSERT_TRUE(Chain());
  W[1150 + PumpRhNom] = 0.0;
  W[1150] = 0.0;
  W[1150 + PumpQv] = 10.0 * W[1150 + PumpQvNom];
  EXPECT_FALSE(PumpStretch(Pump2, 1));
  EXPECT_TRUE(Failed("PompeCentrifugeDyn2.hn >= 0.0"));
}

}  // namespace
