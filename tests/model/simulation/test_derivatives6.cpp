// The sixth derivative block on the real record: the cells of EchangeurAPlaques1D1, the
// volumes, the heat step, motor 2, pump 2, the temperature regulator, the pump-2 command and
// the opening of the all-variables section. The powers are counted by a link-time wrapper of
// pow (the test's CMake rule names it).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "media/water_if97.h"
#include "model/data/discrete_variables.h"
#include "model/plant/exchanger_heat.h"
#include "model/plant/volumes.h"
#include "model/simulation/derivatives6.h"
#include "source/timeevents.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace shim {
int depth = 0;  // inside a conductivity call: its own powers are not counted
int powers = 0;
}  // namespace shim

// The symbol of Transport::cond_industrial_dT.
#define ZEN_COND \
  _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport18cond_industrial_dTEddPKN4if975FrameE
#define ZEN_CAT(a, b) a##b
#define ZEN_REAL(f) ZEN_CAT(__real_, f)
#define ZEN_WRAP(f) ZEN_CAT(__wrap_, f)

extern "C" {
double ZEN_REAL(ZEN_COND)(double, double, const if97::Frame*);
double __real_pow(double, double);
double ZEN_WRAP(ZEN_COND)(double d, double T, const if97::Frame* f) {
  ++shim::depth;
  const double v = ZEN_REAL(ZEN_COND)(d, T, f);
  --shim::depth;
  return v;
}
double __wrap_pow(double a, double b) {
  if (shim::depth == 0) ++shim::powers;
  return __real_pow(a, b);
}
}

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A record after the initial call of the whole model.
class Derivatives6 : public ::testing::Test {
 protected:
  void SetUp() override {
    call.PrepareInitialCall(2);
    ASSERT_TRUE(call.Pass());
    ASSERT_EQ(call.QiErr, 0);
  }
  bool Run() { return call.RunBlock(dsmodelDerivativesPart6); }
  ModelCall call;
};

// Guards the heat step of SourceC1 over one run of calls: registered while ahead, reached
// within the event tolerance, relationChanged once, and kept between events.
TEST_F(Derivatives6, HeatStep) {
  EXPECT_EQ(call.DP[1000], -1e7);
  EXPECT_EQ(call.DP[1001], 2.5e7);
  EXPECT_EQ(call.DP[1002], 200.0);
  call.DUSER[3] = 0;
  const struct {
    double time;
    bool event;
    double heat;
    int active;
    bool registered;
    int relationChanged;
  } rows[] = {
      {199.0, true, -2.5e7, 0, true, 0},
      {200 - 1e-12, true, -1.5e7, 1, false, 1},
      {200.0, true, -1.5e7, 1, false, 0},
      {200.0, true, -1.5e7, 1, false, 0},
      {500.0, false, -1.5e7, 1, false, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.time);
    call.time = r.time;
    if (r.event)
      call.PrepareEvent();
    else
      call.PrepareContinuous(2);
    call.DUSER[2] = NoTimeEvent;
    ASSERT_TRUE(Run());
    EXPECT_EQ(call.W[297], r.heat);
    EXPECT_EQ(call.W[299], -r.heat);
    EXPECT_EQ(call.named().heatStepActive, r.active);
    EXPECT_EQ(call.DUSER[2] == 200.0, r.registered);
    if (r.event && r.time != 199.0) {
      EXPECT_EQ(call.head().relationChanged, r.relationChanged);
    }
  }
}

// Guards the heat exchange of the cells, cell 5 varied: its powers, film coefficients and K,
// 0 with both coefficients 0 (no 0/0); then the c-side walls at rest.
TEST_F(Derivatives6, Cells) {
  double* lambdas = Derivatives6Temporaries(call.data.get()) + b6Conductivities;
  auto cells = [&](auto...) {
    ExchangerCellBalances(kExchanger1Cells, lambdas, call.data.get(), call.F.data(),
                          call.W.data(), call.DP.data(), call.IUSER.data());
  };
  for (int k = 1; k <= 5; ++k) {
    call.W[457 + k] = 0.5;  // qmc[k], qmf[k]
    call.W[462 + k] = 0.5;
    call.W[478 + k] = 1e-3;  // muc[k], muf[k]
    call.W[483 + k] = 1e-3;
    call.W[503 + 10 * k] = 4180.0;  // proc[k].cp, prof[k].cp
    call.W[553 + 10 * k] = 4180.0;
  }
  struct Row {
    const char* what;
    double qmc, qmf;
    int powers;  // cell 5's; cells 4 to 1 take four each
  } rows[] = {
      {"qmc exactly the minimum", 0.001, 0.0, 2},
      {"both sides above", 0.5, 0.3, 4},
      {"negative and small fluxes", -0.5, 0.000999, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    call.PrepareContinuous(2);
    call.W[462] = r.qmc;
    call.W[467] = r.qmf;
    call.W[436] = -1;  // K[5]
    MessageCapture messages;
    shim::powers = 0;
    const bool ok = call.RunBlock(cells);
    EXPECT_EQ(call.W[493], lambdas[0]);  // lambdac[5], lambdaf[5]
    EXPECT_EQ(call.W[498], lambdas[1]);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(shim::powers, r.powers + 16);
    if (r.powers == 0) {
      EXPECT_EQ(call.W[426], 0.0);  // hc[5] and hf[5]
      EXPECT_EQ(call.W[431], 0.0);
      EXPECT_EQ(call.W[436], 0.0);
      continue;
    }
    const double expected = 11.245 * std::pow(r.qmc, 0.8) *
                            std::pow(1e-3 * 4180.0 / call.W[493], 0.4) * call.W[493];
    EXPECT_DOUBLE_EQ(call.W[426], expected);
  }

  // A c side at rest.
  call.PrepareContinuous(2);
  call.W[462] = 0.5;
  call.W[467] = 0.5;
  call.W[166] = 0.0;
  ASSERT_TRUE(call.RunBlock(cells));
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(call.F[5 + k], -call.W[406 + k] / ((0.2 * call.DP[98]) * call.W[500 + 10 * k]))
        << k;
}

// Guards relation 29: with it true Hcf[6] is the inlet's enthalpy whatever the walls; between
// events Z[56] and Z[57] follow Qcf[1] while the face equation keeps the decided branch.
TEST_F(Derivatives6, FaceBranch) {
  call.PrepareEvent();
  call.W[451] = 0.5;
  for (int k = 11; k <= 15; ++k) call.X[k] = 1e5 * k;
  ASSERT_TRUE(Run());
  EXPECT_EQ(call.W[457], call.W[652]);
  for (int k = 5; k >= 1; --k)
    EXPECT_EQ(call.W[451 + k], -2 * (0.5 * call.W[452 + k] - call.X[10 + k]));
  call.PrepareContinuous(2);
  call.W[451] = -0.25;
  ASSERT_TRUE(Run());
  EXPECT_EQ(call.Z[56], call.Z[57]);
  EXPECT_EQ(call.Z[56], -0.25 - call.named().relationHysteresis[29]);
  EXPECT_EQ(call.W[457], call.W[652]);
}

// Guards the regulator and the machines' failures and switches.
TEST_F(Derivatives6, RegulatorAndMachines) {
  struct Row {
    const char* what;
    int array;  // 0 W, 1 DP, 2 X
    int slot;
    double value;
    const char* error;
  } rows[] = {
      {"a[1] zero", 0, 1539, 0.0,
       "Scalar system is always singular for der(ReguTemperature1.FctTrans1.x[1])"},
      {"Constante1.k zero", 0, 1508, 0.0,
       "(ReguTemperature1.ADD1.y.signal) / (ReguTemperature1.Constante1.k)"},
      {"Moteur2.Lm zero", 1, 25, 0.0, "Scalar system is always singular for der(Moteur2.Im)"},
      {"Moteur2.J zero", 1, 28, 0.0, "Scalar system is always singular for der(Moteur2.w)"},
      {"pump 2 J zero", 1, 362, 0.0,
       "Scalar system is always singular for der(PompeCentrifugeDyn2.w)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ModelCall fresh;
    fresh.PrepareInitialCall(2);
    ASSERT_TRUE(fresh.Pass());
    (r.array == 0 ? fresh.W : fresh.DP)[r.slot] = r.value;
    fresh.PrepareContinuous(2);
    fresh.W[1527] = NaN;  // the first PI equation after the scaling
    MessageCapture messages;
    EXPECT_FALSE(fresh.RunBlock(dsmodelDerivativesPart6));
    EXPECT_TRUE(messages.Contains(r.error)) << r.error;
    if (r.slot == 1508) {
      EXPECT_TRUE(std::isnan(fresh.W[1527]));
    }
  }

  // The upper limit stands: the PI output is the maximum.
  call.PrepareContinuous(2);
  call.named().relationState[23] = 1;
  ASSERT_TRUE(Run());
  const double* W = call.W.data();
  const double* DP = call.DP.data();
  EXPECT_EQ(W[1513], W[1514]);
  EXPECT_EQ(call.F[39], W[1521] * (W[1507] - W[1518] * (DP[834] * W[1514] + DP[835] * W[1516])));
  EXPECT_EQ(call.F[40], (call.X[40] - W[1513]) / -W[1539]);
  // Saturated, the PI winds back: a larger integrator state gives a smaller rate.
  const double saturatedRate = call.F[39];
  call.X[39] += 1.0;
  ASSERT_TRUE(Run());
  EXPECT_LT(call.F[39], saturatedRate);

  // The smoothed sign and the two torque laws at theta 0.
  const double* s = Pump2Stored(call.data.get());
  for (double wa : {20.0, -20.0}) {
    call.W[1150] = wa;
    call.W[1151] = 0.0;
    ASSERT_TRUE(Run());
    EXPECT_EQ(s[PumpSpeedSign], wa > 0 ? 1.0 : -1.0);
  }
  for (double wa : {0.5 * call.DP[551], 2.0 * call.DP[551]}) {
    SCOPED_TRACE(wa);
    call.W[1150] = wa;
    call.W[1151] = 0.0;
    ASSERT_TRUE(Run());
    EXPECT_EQ(s[PumpAbsSpeed], wa);
    EXPECT_EQ(call.W[1160], 0.0);
    EXPECT_EQ(call.W[1174], call.W[1173]);
    EXPECT_EQ(call.W[1176], call.W[1173] * 0.5);
    EXPECT_EQ(call.W[1153], 0.5 * (wa * wa) * call.W[1173]);
  }
}

// Guards the opening of the all-variables section and the valve indications.
TEST_F(Derivatives6, AllVariablesSection) {
  struct Row {
    const char* what;
    int demand, callStatus, mode;
    bool opens;
  } rows[] = {
      {"derivatives only", 2, 2, 2, false},
      {"all variables", 3, 2, 2, true},
      {"event indicators", 4, 3, 2, true},
      {"event indicators, mode -1", 4, 3, -1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    call.PrepareContinuous(r.demand);
    call.callStatus = r.callStatus;
    call.head().modelCallMode = r.mode;
    call.Z[60] = NaN;
    ASSERT_TRUE(call.RunBlock(dsmodelDerivativesPart6, 0));
    EXPECT_EQ(SectionActive() != 0, r.opens);
    EXPECT_EQ(call.callStatus, r.opens ? 3 : r.callStatus);
    EXPECT_EQ(!std::isnan(call.Z[60]), r.opens);
  }
  call.head().modelCallMode = 2;
  // Both indications of ClapetDP0_3 at once: no flow and the pressure above its opening.
  call.PrepareEvent();
  call.W[1002] = -1.0;
  call.W[1076] = call.DP[162] + 1.0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(call.W[1075], 1.0);
  EXPECT_EQ(call.W[1074], 1.0);
  EXPECT_EQ(call.Z[60], call.Z[61]);
}

// Guards the logic of the pump-2 command and of the all-variables section.
TEST_F(Derivatives6, Logic) {
  ModelNamedAreas& a = call.named();
  // RAZ1 with set and reset at once; NOT of a NaN.
  call.PrepareEvent();
  a.whenEdgePre[88] = 1;
  a.preValues[PreSlotOf(1927)] = NaN;
  call.W[1751] = 1;
  call.W[1897] = 1;
  call.W[1929] = 1;
  call.W[1709] = 1;
  ASSERT_TRUE(Run());
  EXPECT_EQ(call.W[1926], 0.0);
  EXPECT_EQ(call.W[1903], 1.0);
  EXPECT_EQ(call.W[1904], 1.0);
  EXPECT_EQ(call.W[1902], 0.0);
  EXPECT_EQ(call.W[107], 0.0);

  // HOP3: both inputs reset; neither keeps the pre value.
  for (double pre : {0.0, 1.0}) {
    call.PrepareContinuous(3);
    a.preValues[PreSlotOf(2218)] = pre;
    call.W[1754] = 0;     // the set input
    call.W[2202] = 1;     // NOT of it is the reset input
    ASSERT_TRUE(Run());
    EXPECT_EQ(call.W[2218], pre);
    call.PrepareContinuous(3);
    call.W[1754] = 1;
    call.W[2202] = 0;
    ASSERT_TRUE(Run());
    EXPECT_EQ(call.W[2218], 0.0);
  }

  // TEX4 of STVanneTOR1 drops with its input.
  call.PrepareContinuous(3);
  a.preValues[PreSlotOf(1562)] = 1.0;
  a.preValues[PreSlotOf(1559)] = 5.0;
  call.W[1553] = 1;
  call.W[1556] = 1;
  ASSERT_TRUE(Run());
  EXPECT_EQ(call.W[1557], 0.0);
  EXPECT_EQ(call.W[1562], 1.0);  // between events
  call.PrepareEvent();
  a.whenEdgePre[106] = 1;
  ASSERT_TRUE(Run());
  EXPECT_EQ(call.W[1562], 0.0);
  EXPECT_EQ(call.W[1559], 1e60);
}

// Guards VolumeD2 and VolumeD3 with zero mass and zero balance: der(h) keeps its last value
// (its step-history entry, which the discrete update's continuation refreshes), and the
// minimum-norm message comes only under 4096.
TEST_F(Derivatives6, VolumesAtZeroMass) {
  const struct {
    VolumeId volume;
    int volumeParameter, state;
    const char* name;
    int history;
  } rows[] = {{VolumeD2, 38, 3, "der(VolumeD2.h)", 113}, {VolumeD3, 68, 5, "der(VolumeD3.h)", 114}};
  for (const auto& r : rows) {
    const double V = call.DP[r.volumeParameter];
    for (int flags : {0, 4096}) {
      SCOPED_TRACE(r.name);
      call.PrepareContinuous(2);
      call.DP[r.volumeParameter] = 0.0;
      call.IUSER[1] = flags;
      call.F[r.state] = NaN;
      MessageCapture messages;
      ASSERT_TRUE(call.RunBlock([&](auto...) {
        VolumeProperties(r.volume, call.X.data(), call.DP.data(), call.W.data());
        for (int w : {162, 166, 170, 174, 21, 308}) call.W[w] = 0.0;
        call.W[297] = 0.0;
        VolumeEnthalpyBalance(r.volume, call.data.get(), call.DP.data(), call.F.data(),
                           call.W.data(), call.IUSER.data());
      }));
      EXPECT_EQ(call.F[r.state], call.named().stepHistory[r.history]);
      EXPECT_EQ(messages.Contains(std::string("Using minimum norm solution for ") + r.name),
                flags != 0);
      call.DP[r.volumeParameter] = V;
    }
  }
}

}  // namespace
