// Link 1 of the Jacobian chain of initialization.nonlinear[2] on the real record, after one
// residual evaluation at the unknowns' start values: its derivative records against
// difference quotients of the property functions, its temporaries against the choices and
// quotients they stand for, the limiter relations it evaluates again, and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/initial/pump_pass.h"
#include "model/jacobians/init2_structure.h"
#include "model/jacobians/initial1_texts.h"
#include "model/kit/jacobian_chain.h"
#include "tests/fluids/fluid_test_support.h"
#include "tests/if97/if97_support.h"
#include "tests/model/initial_jacobian_fixture.h"

namespace {

namespace IF97_wAJ = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;
namespace Fluid = ThermoSysPro::Properties::Fluid;
using modeltest::MessageCapture;
using modeltest::ModelCall;

// A value no statement computes: marks the places a link must not write.
const double Sentinel = -7.125e299;

// The iterate of the chain's tests; Run() calls the chain from link 1 on a matrix full of the
// sentinel.
class FirstLink : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(modeltest::PrepareInitialJacobianIterate(call));
    log.Clear();
  }
  // Temporaries 1 to 260 and all records to the sentinel, then link 1 and the chain after it.
  bool Run() {
    for (int k = 1; k <= 260; ++k) T(k) = Sentinel;
    std::fill(D(1), D(1) + 700, Sentinel);
    std::fill(matrix.begin(), matrix.end(), Sentinel);
    result = -1;
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = dsmodelInitialJacobian(MODEL_BLOCK_ARGS, matrix.data(), InitialJacobianSize);
    });
  }
  double& T(int k) { return MIDAt(call.data.get(), InitialJacobianTempMID - 1 + k); }
  double* D(int m) {
    return MIDPointer(call.data.get(), InitialPropertyDerivativeMID + 10 * (m - 1));
  }
  double& H(int k) { return HelperVar(call.data.get())[k]; }
  static std::string Division(const std::string& a, const std::string& b) {
    return "Model error - division by zero: (" + a + ") / (" + b + ")";
  }

  ModelCall call;
  MessageCapture log;
  std::vector<double>& W = call.W;
  std::vector<double>& X = call.X;
  std::vector<double>& DP = call.DP;
  std::vector<double>& Z = call.Z;
  std::vector<double> matrix = std::vector<double>(101 * 101, 0.0);
  int result = -1;
};

bool Unwritten(double v) { return std::memcmp(&v, &Sentinel, sizeof v) == 0; }


// Guards the numbering and the matrix: the chain writes exactly the positions of the structure
// (links 6 to 10 write the entries, whose values their own tests check), every temporary 1 to
// 260 but the four without a row of link 1, and all 70 records; the chain returns 0.
TEST_F(FirstLink, WritesEachTemporaryAndRecordButNoMatrixEntry) {
  ASSERT_TRUE(Run()) << log.Messages().back().text;
  EXPECT_EQ(result, 0);
  for (int k = 0; k < InitialJacobianSize * InitialJacobianSize; ++k)
    ASSERT_EQ(Unwritten(matrix[k]),
              !Initial2IsStructural(k % InitialJacobianSize, k / InitialJacobianSize))
        << k;
  for (int k = 1; k <= 260; ++k) {
    const bool withoutRow = k == 48 || k == 51 || k == 56 || k == 67;
    EXPECT_EQ(Unwritten(T(k)), withoutRow) << "#" << k;
    if (!withoutRow) {
      EXPECT_TRUE(std::isfinite(T(k))) << "#" << k;
    }
  }
  for (int i = 0; i < 700; ++i) ASSERT_TRUE(std::isfinite(D(1)[i])) << i;
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
}

// Guards the records: each odd record is the pressure derivative and each even one the
// enthalpy derivative of its own state, at the evaluated point and at two points moved in
// pressure and enthalpy: all ten fields are the derivative function's at the state's
// arguments, and T, d, u, s and cp follow the difference quotients of the property function
// (within 2e-2 along p and 5e-3 along h: in regions 1 and 2 the property function takes T
// from the backward equations, whose slopes are not the region equation's).
TEST_F(FirstLink, RecordsAreTheDerivativesOfTheirStates) {
  std::vector<double> W0 = W, X0 = X;
  auto h = [](std::vector<double>& w, std::vector<double>& x, VariableRef r) -> double& {
    return (r.array == ModelArray::X ? x : w)[r.index];
  };
  const struct { double pressureFactor, enthalpyShift; } points[] = {
      {1.0, 0.0}, {1.04, 4000.0}, {0.95, -3000.0}};
  for (const auto& point : points) {
    for (const modeltest::JacobianState& s : modeltest::kJacobianStates) {
      W[s.p] = W0[s.p] * point.pressureFactor;
      h(W, X, s.h) = h(W0, X0, s.h) + point.enthalpyShift;
    }
    ASSERT_TRUE(Run()) << log.Messages().back().text;
    for (int i = 0; i < 35; ++i) {
      const modeltest::JacobianState& s = modeltest::kJacobianStates[i];
      const double p = W[s.p], hv = h(W, X, s.h);
      const int mode = static_cast<int>(s.mode < 0 ? DP[-s.mode] : W[s.mode]);
      const int fluid = s.fluid < 0 ? 0 : static_cast<int>(DP[s.fluid]);
      auto record = [&](double pp, double hh) {
        return s.fluid < 0 ? IF97_wAJ::Water_Ph(pp, hh, mode) : Fluid::Ph(pp, hh, mode, fluid);
      };
      auto derivative = [&](double sp, double sh) {
        return s.fluid < 0 ? IF97_wAJ::Water_Ph_der(p, hv, mode, sp, sh)
                           : Fluid::Ph_derf(p, hv, mode, fluid, sp, sh);
      };
      const FluidPropertiesPh exactP = derivative(1, 0), exactH = derivative(0, 1);
      const FluidPropertiesPh byP = fluid_test::DifferenceQuotient(record, p, hv, 1, 0);
      const FluidPropertiesPh byH = fluid_test::DifferenceQuotient(record, p, hv, 0, 1);
      const double* rp = D(2 * i + 1);
      const double* rh = D(2 * i + 2);
      for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(rp[f], fluid_test::Field(exactP, f)) << "record " << 2 * i + 1 << " " << f;
        EXPECT_EQ(rh[f], fluid_test::Field(exactH, f)) << "record " << 2 * i + 2 << " " << f;
      }
      for (int f = 0; f < 5; ++f) {
        EXPECT_TRUE(fluid_test::Near(rp[f], fluid_test::Field(byP, f), 2e-2))
            << "record " << 2 * i + 1 << " " << fluid_test::FieldName(f);
        EXPECT_TRUE(fluid_test::Near(rh[f], fluid_test::Field(byH, f), 5e-3))
            << "record " << 2 * i + 2 << " " << fluid_test::FieldName(f);
      }
    }
  }
}

// Guards the selections and the signs of the temporaries: stored relations and switches
// decide, -(0.0) stays -0.0, switched-off rows evaluate no guard.
TEST_F(FirstLink, TemporariesFollowTheStoredChoices) {
  const double dp13 = DP[13];
  ASSERT_GT(dp13, 0.0);
  struct Case {
    const char* what;
    std::function<void(FirstLink&)> set;
    std::function<void(FirstLink&)> check;
  };
  const Case cases[] = {
      {"#1 is the enthalpy difference of VolumeA1", [](FirstLink&) {},
       [](FirstLink& t) { EXPECT_EQ(t.T(1), t.W[22] - t.W[14]); }},
      {"EchangeurAPlaques1D1.Qcf[1] > 0 stored true", [](FirstLink& t) { t.H(110) = 1.0; },
       [](FirstLink& t) { EXPECT_EQ(t.T(214), 0.2); }},
      {"EchangeurAPlaques1D1.Qcf[1] > 0 stored false", [](FirstLink& t) { t.H(110) = 0.0; },
       [](FirstLink& t) { EXPECT_EQ(t.T(214), -0.2); }},
      {"VolumeD2.Cs1.Q > 0 stored true", [](FirstLink& t) { t.H(301) = 1.0; },
       [](FirstLink& t) {
         EXPECT_EQ(t.T(109), 0.0);
         EXPECT_TRUE(std::signbit(t.T(109)));
         EXPECT_EQ(t.T(110), 1.0);
       }},
      {"VolumeD2.Cs1.Q > 0 stored false", [](FirstLink& t) { t.H(301) = 0.0; },
       [](FirstLink& t) {
         EXPECT_EQ(t.T(109), 1.0);
         EXPECT_TRUE(std::signbit(t.T(110)));
       }},
      {"VolumeD2.Cs3.Q > 0 stored true and false",
       [](FirstLink& t) { t.H(308) = 0.0; },
       [](FirstLink& t) {
         EXPECT_TRUE(std::signbit(t.T(120)) && t.T(120) == 0.0);
         EXPECT_EQ(t.T(121), 1.0);
       }},
      {"PerteDP1.Q = 0 below its eps",
       [](FirstLink& t) {
         t.W[51] = 0.0;
         t.H(254) = 0.0;  // abs(Q)
         t.H(255) = 0.0;  // abs(Q) > eps
       },
       [dp13](FirstLink& t) { EXPECT_EQ(t.T(22), t.W[48] * dp13); }},
      {"PerteDP1.Q above its eps",
       [dp13](FirstLink& t) {
         t.W[51] = -3.0 * dp13;
         t.H(254) = 3.0 * dp13;
         t.H(255) = 1.0;
       },
       [dp13](FirstLink& t) { EXPECT_EQ(t.T(22), t.W[48] * (2.0 * (3.0 * dp13))); }},
      {"pump 2 off with no speed",
       [](FirstLink& t) {
         t.H(154) = 0.0;  // abs(w_a) > w_a_min
         t.W[1150] = 0.0;
       },
       [](FirstLink& t) {
         EXPECT_EQ(t.T(42), 0.0);
         EXPECT_EQ(t.T(70), 0.0);
         EXPECT_FALSE(t.log.Contains("division by zero"));
       }},
      {"qmc[1] below 0.001",
       [](FirstLink& t) {
         t.H(105) = 1.0;  // the low-flow flag
         t.W[458] = 0.0;  // qmc[1]: no power of it may be taken
       },
       [](FirstLink& t) {
         for (int k : {180, 185, 196, 198, 200, 207}) EXPECT_EQ(t.T(k), 0.0) << "#" << k;
         EXPECT_FALSE(t.log.Contains("power"));
       }},
      {"muc[1] below 1E-009", [](FirstLink& t) { t.W[479] = 0.9e-9; },
       [](FirstLink& t) { EXPECT_EQ(t.T(178), 0.0); }},
      {"muc[1] at 1E-009", [](FirstLink& t) { t.W[479] = 1e-9; },
       [](FirstLink& t) {
         const double inverseSquare = 1.0 / (t.H(103) * t.H(103));
         EXPECT_EQ(t.T(178), ((-inverseSquare * t.H(89)) * t.W[478]) * 1.0);
       }},
  };
  const std::vector<double> W0 = W;
  const std::vector<double> H0(HelperVar(call.data.get()), HelperVar(call.data.get()) + 352);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    W = W0;
    std::copy(H0.begin(), H0.end(), HelperVar(call.data.get()));
    log.Clear();
    c.set(*this);
    ASSERT_TRUE(Run()) << log.Messages().back().text;
    c.check(*this);
  }
}

// Guards the derivatives that are their own quantities: the transport derivatives of cell 1
// and the regularised squares of PerteDP1 and VanneUtil, against central differences.
TEST_F(FirstLink, DerivativesAgainstDifferenceQuotients) {
  W[51] = 40.0;  // PerteDP1.Q well above eps
  H(254) = 40.0;
  H(255) = 1.0;
  ASSERT_TRUE(Run());
  const double dc = W[510], Tc = W[509], df = W[560], Tf = W[559];
  const struct { const char* what; double value, reference; } cases[] = {
      {"#175 dmu/dT of proc[1]", T(175),
       if97_test::Central([&](double x) { return Transport::visc_dT(dc, x); }, Tc)},
      {"#183 dmu/dd of proc[1]", T(183),
       if97_test::Central([&](double x) { return Transport::visc_dT(x, Tc); }, dc)},
      {"#250 dmu/dT of prof[1]", T(250),
       if97_test::Central([&](double x) { return Transport::visc_dT(df, x); }, Tf)},
      {"#22 d(khi F(Q))/dQ of PerteDP1", T(22),
       W[48] * if97_test::Central([](double q) { return q * std::fabs(q); }, 40.0)},
  };
  for (const auto& c : cases) EXPECT_TRUE(fluid_test::Near(c.value, c.reference, 1e-6)) << c.what;
}

// Guards the long texts against the model's: as written, or cut to 397 characters and "...".
TEST(FirstLinkTexts, LongTextsAreTheModels) {
  const struct { const char* text; const char* model; } cases[] = {
      {kPump2CurveNumerator.text,
       "2.0*(((1-PompeCentrifugeDyn2.c)*smooth(2, smooth(2, 1/(1+exp((-50.0)*PompeCentri"
       "fugeDyn2.w_a)))-smooth(2, 1/(1+exp(50.0*PompeCentrifugeDyn2.w_a))))*tan(PompeCen"
       "trifugeDyn2.theta)*smooth(2, smooth(2, smooth(2, 1/(1+exp((-50.0)*tan(PompeCentr"
       "ifugeDyn2.theta))))-smooth(2, 1/(1+exp(50.0*tan(PompeCentrifugeDyn2.theta)))))*t"
       "an(PompeCentrifugeDyn2.theta))+PompeCentrifugeDyn2.c)*(tan(PompeCentrifugeDyn..."},
      {kHotViscosityTermSquare,
       "(max(1E-009, EchangeurAPlaques1D1.muc[1])*EchangeurAPlaques1D1.M)^2"},
      {kHotLossNumerator.text,
       "(-0.097)*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1"
       "D1.qmc[1])^(-0.25))*(EchangeurAPlaques1D1.quc[1]^2*(EchangeurAPlaques1D1.c1*1442"
       "3.2*(abs(EchangeurAPlaques1D1.qmc[1])^(-1.097)*noEvent((if EchangeurAPlaques1D1."
       "qmc[1] > 0 then 1 else -1))))))-26.2425*(EchangeurAPlaques1D1.c1*14423.2*abs(Ech"
       "angeurAPlaques1D1.qmc[1])^(-0.097)*EchangeurAPlaques1D1.quc[1]^2*(abs(Echange..."},
      {kHotLossDensityNumerator,
       "EchangeurAPlaques1D1.c1*14423.2*abs(EchangeurAPlaques1D1.qmc[1])^(-0.097)*Echang"
       "eurAPlaques1D1.quc[1]^2*(1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(Echa"
       "ngeurAPlaques1D1.qmc[1])^(-0.25))"},
      {kWallSquare,
       "(EchangeurAPlaques1D1.hc[1]+EchangeurAPlaques1D1.hf[1]+EchangeurAPlaques1D1.hc[1"
       "]*EchangeurAPlaques1D1.hf[1]*EchangeurAPlaques1D1.emetal/EchangeurAPlaques1D1.la"
       "mbdam)^2"},
      {kHotHeatByCp,
       "4.498*(EchangeurAPlaques1D1.lambdac[1]*(abs(EchangeurAPlaques1D1.qmc[1])^0.8*(ab"
       "s(EchangeurAPlaques1D1.muc[1]*EchangeurAPlaques1D1.proc[1].cp/EchangeurAPlaques1"
       "D1.lambdac[1])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muc[1]*EchangeurAPlaques"
       "1D1.proc[1].cp/EchangeurAPlaques1D1.lambdac[1] > 0 then 1 else -1))*EchangeurAPl"
       "aques1D1.proc[1].cp))))"},
      {kHotHeatByMuCp,
       "0.4*(EchangeurAPlaques1D1.lambdac[1]*(abs(EchangeurAPlaques1D1.qmc[1])^0.8*(abs("
       "EchangeurAPlaques1D1.muc[1]*EchangeurAPlaques1D1.proc[1].cp/EchangeurAPlaques1D1"
       ".lambdac[1])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muc[1]*EchangeurAPlaques1D"
       "1.proc[1].cp/EchangeurAPlaques1D1.lambdac[1] > 0 then 1 else -1))*(EchangeurAPla"
       "ques1D1.muc[1]*EchangeurAPlaques1D1.proc[1].cp)))))"},
      {kHotHeatByMu,
       "4.498*(EchangeurAPlaques1D1.lambdac[1]*(abs(EchangeurAPlaques1D1.qmc[1])^0.8*(ab"
       "s(EchangeurAPlaques1D1.muc[1]*EchangeurAPlaques1D1.proc[1].cp/EchangeurAPlaques1"
       "D1.lambdac[1])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muc[1]*EchangeurAPlaques"
       "1D1.proc[1].cp/EchangeurAPlaques1D1.lambdac[1] > 0 then 1 else -1))*EchangeurAPl"
       "aques1D1.muc[1]))))"},
      {kColdLossNumerator.text,
       "14423.2*((-0.097)*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(Echangeur"
       "APlaques1D1.qmf[1])^(-0.25))*(EchangeurAPlaques1D1.quf[1]^2*(abs(EchangeurAPlaqu"
       "es1D1.qmf[1])^(-1.097)*noEvent((if EchangeurAPlaques1D1.qmf[1] > 0 then 1 else -"
       "1)))))-26.2425*(abs(EchangeurAPlaques1D1.qmf[1])^(-0.097)*EchangeurAPlaques1D1.q"
       "uf[1]^2*(abs(EchangeurAPlaques1D1.qmf[1])^(-1.25)*noEvent((if EchangeurAPlaqu..."},
      {kColdHeatByMuCp,
       "0.4*(EchangeurAPlaques1D1.lambdaf[1]*(abs(EchangeurAPlaques1D1.qmf[1])^0.8*(abs("
       "EchangeurAPlaques1D1.muf[1]*EchangeurAPlaques1D1.prof[1].cp/EchangeurAPlaques1D1"
       ".lambdaf[1])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muf[1]*EchangeurAPlaques1D"
       "1.prof[1].cp/EchangeurAPlaques1D1.lambdaf[1] > 0 then 1 else -1))*(EchangeurAPla"
       "ques1D1.muf[1]*EchangeurAPlaques1D1.prof[1].cp)))))"},
      {kColdHeatByMu,
       "4.498*(EchangeurAPlaques1D1.lambdaf[1]*(abs(EchangeurAPlaques1D1.qmf[1])^0.8*(ab"
       "s(EchangeurAPlaques1D1.muf[1]*EchangeurAPlaques1D1.prof[1].cp/EchangeurAPlaques1"
       "D1.lambdaf[1])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muf[1]*EchangeurAPlaques"
       "1D1.prof[1].cp/EchangeurAPlaques1D1.lambdaf[1] > 0 then 1 else -1))*EchangeurAPl"
       "aques1D1.muf[1]))))"},
      {kColdViscosityTermSquare,
       "(max(1E-009, EchangeurAPlaques1D1.muf[1])*EchangeurAPlaques1D1.M)^2"},
      {kColdHeatByCp,
       "4.498*(EchangeurAPlaques1D1.lambdaf[1]*(abs(EchangeurAPlaques1D1.qmf[1])^0.8*(ab"
       "s(EchangeurAPlaques1D1.muf[1]*EchangeurAPlaques1D1.prof[1].cp/EchangeurAPlaques1"
       "D1.lambdaf[1])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muf[1]*EchangeurAPlaques"
       "1D1.prof[1].cp/EchangeurAPlaques1D1.lambdaf[1] > 0 then 1 else -1))*EchangeurAPl"
       "aques1D1.prof[1].cp))))"},
      {kColdLossFlowNumerator,
       "28846.4*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D"
       "1.qmf[1])^(-0.25))*(abs(EchangeurAPlaques1D1.qmf[1])^(-0.097)*EchangeurAPlaques1"
       "D1.quf[1]))"},
      {kColdLossDensityNumerator,
       "14423.2*(abs(EchangeurAPlaques1D1.qmf[1])^(-0.097)*EchangeurAPlaques1D1.quf[1]^2"
       "*(1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmf[1]"
       ")^(-0.25)))"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.text, c.model);
  EXPECT_EQ(std::strlen(kHotLossNumerator.text), 400u);
}

// Guards the failure path: the first zero denominator ends the link with its report and a
// ModelError, the temporaries before it are this evaluation's and the rest are untouched; a
// failing record names its call text on the function stack.
TEST_F(FirstLink, FailuresReportAndLeaveTheLink) {
  struct Case {
    const char* what;
    std::function<void(FirstLink&)> spoil;
    std::string report;
    int firstUnwritten;  // temporary, or -m for record m
  };
  const std::string e1 = "EchangeurAPlaques1D1.";
  const Case cases[] = {
      {"VanneSerie1's density square", [](FirstLink& t) { t.H(306) = 0.0; },
       Division("1.0", "(VanneSerie1.pro.d^2)^2"), 117},
      {"PerteDP4's divisor", [](FirstLink& t) { t.H(74) = 0.0; },
       Division("1.0", "(2.0*(PerteDP4.A^2*PerteDP4.pro.d))^2"), 163},
      {"pump 2 running at no speed",
       [](FirstLink& t) {
         t.H(154) = 1.0;
         t.W[1150] = 0.0;
       },
       Division("PompeCentrifugeDyn2.Qv_a*PompeCentrifugeDyn2.Qv_a", "PompeCentrifugeDyn2.w_a"),
       42},
      {"pump 2's 1 + tan^2", [](FirstLink& t) { t.H(176) = 0.0; },
       Division(kPump2CurveNumerator.text, "(1+tan(PompeCentrifugeDyn2.theta)^2)^2"), 55},
      {"zero lambdac[1] with flow",
       [](FirstLink& t) {
         t.H(105) = 0.0;
         t.W[489] = 0.0;
       },
       Division(e1 + "muc[1]*" + e1 + "proc[1].cp", e1 + "lambdac[1]"), 196},
      {"zero proc[1].d with flow",
       [](FirstLink& t) {
         t.H(105) = 0.0;
         t.W[510] = 0.0;
       },
       Division(kHotLossNumerator.text, e1 + "proc[1].d"), 180},
      {"zero wall sum", [](FirstLink& t) { t.H(270) = 0.0; }, Division("1.0", kWallSquare), 192},
      {"PompeCentrifugeDyn1's fluid number", [](FirstLink& t) { t.DP[169] = 99.0; },
       "ThermoSysPro.Properties.Fluid.Ph:derf(PompeCentrifugeDyn1.Pm, PompeCentrifugeDyn1.h, "
       "PompeCentrifugeDyn1.mode, PompeCentrifugeDyn1.fluid, 1, 0)",
       -7},
  };
  const std::vector<double> W0 = W, DP0 = DP;
  const std::vector<double> H0(HelperVar(call.data.get()), HelperVar(call.data.get()) + 352);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    W = W0;
    DP = DP0;
    std::copy(H0.begin(), H0.end(), HelperVar(call.data.get()));
    log.Clear();
    c.spoil(*this);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(log.Contains(c.report)) << log.Messages().front().text;
    if (c.firstUnwritten < 0) {
      EXPECT_TRUE(log.Contains("The stack of functions is:"));
      for (int m = 1; m <= 70; ++m)
        EXPECT_EQ(Unwritten(D(m)[0]), m >= -c.firstUnwritten) << "record " << m;
      EXPECT_TRUE(Unwritten(T(1)));
    } else {
      EXPECT_TRUE(Unwritten(T(c.firstUnwritten)));
      EXPECT_FALSE(Unwritten(T(c.firstUnwritten - 1)));
      EXPECT_TRUE(Unwritten(T(250)));
    }
    EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
  }
}

// Guards the limiter factors and the refresh of their lower relations: a stored upper relation
// leaves the lower one untouched; otherwise its scale, crossing and indicators follow the
// input, the state decides the factor, and only at events is the relation itself evaluated.
TEST_F(FirstLink, LimiterFactorsRefreshTheLowerRelation) {
  ModelNamedAreas& r = call.named();
  const double minval = DP[844];
  // Upper relation of Limiteur1 stored true.
  H(88) = 1.0;
  Z[54] = Z[55] = 123.0;
  r.relationValue[28] = 77.0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(T(111), 0.0);
  EXPECT_EQ(Z[54], 123.0);
  EXPECT_EQ(Z[55], 123.0);
  EXPECT_EQ(r.relationValue[28], 77.0);
  // Stored false, between events: the state as the last event left it decides.
  H(88) = 0.0;
  W[1533] = minval + 0.5;
  r.relationHysteresis[28] = 0.25;
  for (int state : {1, 0}) {
    r.relationState[28] = state;
    ASSERT_TRUE(Run());
    EXPECT_EQ(T(111), state != 0 ? 0.0 : 1.0);
    EXPECT_EQ(r.relationState[28], state);
    EXPECT_EQ(Z[54], (W[1533] - minval) - 0.25);
    EXPECT_EQ(Z[55], Z[54]);
    EXPECT_EQ(r.relationActive[28], 1);
  }
  // The scale of the relation's left side.
  const struct { double x, scale; } scales[] = {
      {0.5, 1.0}, {-1.0, 1.0}, {5.0, 5.0}, {-3.0, 3.0}, {std::nan(""), 1.0}};
  for (const auto& c : scales) {
    W[1533] = c.x;
    ASSERT_TRUE(Run());
    EXPECT_EQ(r.relationScale[28], c.scale) << c.x;
  }
  // At an event the relation is evaluated again: an input above minval makes it false.
  W[1533] = minval + 0.5;
  r.relationState[28] = 1;
  call.head().eventActive = 1;
  ASSERT_TRUE(Run());
  EXPECT_EQ(r.relationState[28] & 1, 0);
  EXPECT_EQ(T(111), 1.0);
  // The other two limiters: relations 24 and 26 behind the stored relations 23 and 25.
  call.head().eventActive = 0;
  H(86) = 1.0;
  H(87) = 1.0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(T(113), 0.0);
  EXPECT_EQ(T(137), 0.0);
}

}  // namespace

// Guards pump 2's characteristic where the angle law puts the stopped pump with flow at
// +-pi/2: one sigmoid exponential stands at its clamp and its square overflows; the flat
// sigmoid's slope is 0 and every other temporary 42 to 80 stays finite (the quotient of the
// model's text would be inf/inf and spread NaN through the pump's head row).
TEST_F(FirstLink, StoppedPumpTwoAtAQuarterTurn) {
  for (double theta : {std::acos(0.0), -std::acos(0.0)}) {
    SCOPED_TRACE(theta);
    modeltest::StopPumpAtAngle(call, Pump2, theta);
    ASSERT_TRUE(Run()) << log.Messages().back().text;
    const int square = theta > 0 ? 49 : 46;
    EXPECT_TRUE(std::isinf(T(square)));
    EXPECT_EQ(T(square + 1), 0.0);
    for (int k = 42; k <= 80; ++k) {
      if (k == square || k == 48 || k == 51 || k == 56 || k == 67) continue;
      EXPECT_TRUE(std::isfinite(T(k))) << "#" << k;
    }
  }
}
