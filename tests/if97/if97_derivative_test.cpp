// The directional derivative of the IF97 property record.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "if97/if97_support.h"
#include "media/water_if97.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteam;
using namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
using if97_test::ModelErrorLog;
using if97_test::ReportedMessage;

constexpr int kFields = 10;
const char* const kNames[kFields] = {"T", "d", "u", "s", "cp", "ddhp", "ddph", "duph", "duhp", "x"};

double Field(const FluidPropertiesPh& r, int k) {
  const double f[kFields] = {r.T, r.d, r.u, r.s, r.cp, r.ddhp, r.ddph, r.duph, r.duhp, r.x};
  return f[k];
}

// Central difference quotient of every field along p and along h, Richardson-extrapolated from
// the relative steps `rel` and rel/2 (its error of fourth order in the step). duph and duhp are
// formed from the density fields as (p ddph/d - 1)/d and 1 + p ddhp/d^2, each term differenced
// on its own (the constant drops out), so that a cancellation inside the value does not cost
// the quotient its digits.
template <typename Record>
void DifferenceQuotients(Record record, double p, double h, double rel, double byP[kFields],
                         double byH[kFields]) {
  constexpr int kTerms = kFields + 1;
  auto terms = [&](double pp, double hh, double out[kTerms]) {
    const FluidPropertiesPh r = record(pp, hh);
    for (int k = 0; k < 7; ++k) out[k] = Field(r, k);
    out[7] = pp * r.ddph / (r.d * r.d);
    out[8] = 1 / r.d;
    out[9] = pp * r.ddhp / (r.d * r.d);
    out[10] = r.x;
  };
  auto quotient = [&](bool alongP, double step, double out[kTerms]) {
    double plus[kTerms], minus[kTerms];
    terms(alongP ? p + step : p, alongP ? h : h + step, plus);
    terms(alongP ? p - step : p, alongP ? h : h - step, minus);
    for (int k = 0; k < kTerms; ++k) out[k] = (plus[k] - minus[k]) / (2 * step);
  };
  for (const bool alongP : {true, false}) {
    const double step = rel * (alongP ? p : h);
    double coarse[kTerms], fine[kTerms], q[kTerms];
    quotient(alongP, step, coarse);
    quotient(alongP, step / 2, fine);
    for (int k = 0; k < kTerms; ++k) q[k] = (4 * fine[k] - coarse[k]) / 3;
    double* out = alongP ? byP : byH;
    for (int k = 0; k < 7; ++k) out[k] = q[k];
    out[7] = q[7] - q[8];
    out[8] = q[9];
    out[9] = q[10];
  }
}

// The error of a field's derivative along p and along h, on the scale of the larger of the
// field's changes over equal relative steps in p and in h.
double ErrorAlongP(double derivative, double byP, double byH, double p, double h) {
  return std::fabs(derivative - byP) / (std::fabs(byP) + std::fabs(byH) * h / p + 1e-300);
}
double ErrorAlongH(double derivative, double byP, double byH, double p, double h) {
  return std::fabs(derivative - byH) / (std::fabs(byH) + std::fabs(byP) * p / h + 1e-300);
}

// The phase test of the front ends: between the saturation enthalpies, both included, at or
// below the critical pressure.
bool TwoPhase(double p, double h) {
  return p <= 22064000 && BaseIF97::Regions::hl_p(p) <= h && h <= BaseIF97::Regions::hv_p(p);
}

// States of the single-phase regions, two of them next to the saturation line.
struct SinglePhaseState {
  const char* what;
  int region;
  double p, h;
};
const SinglePhaseState kSinglePhase[] = {
    {"region 1, cooling water", 1, 2e5, 84e3},
    {"region 1, high pressure", 1, 50e6, 1.2e6},
    {"region 1, just below the boiling line", 1, 1e6, 7.5e5},
    {"region 2", 2, 1e5, 2.8e6},
    {"region 2, just above the dew line", 2, 1e6, 2.8e6},
    {"region 2, 2c", 2, 60e6, 2.9e6},
    {"region 3, liquid side", 3, 25e6, 1.8e6},
    {"region 3, vapour side", 3, 25e6, 2.3e6},
    {"region 3, just below the boiling line", 3, 20e6, 1.8e6},
    {"region 3, just above the dew line", 3, 20e6, 2.45e6},
    {"region 5", 5, 5e6, 4.5e6},
};

Common::GibbsDerivatives Gibbs(int region, double p, double T) {
  return region == 1   ? BaseIF97::Basic::g1(p, T)
         : region == 2 ? BaseIF97::Basic::g2(p, T)
                       : BaseIF97::Basic::g5(p, T);
}
double GibbsH(const Common::GibbsDerivatives& g) { return g.R * g.T * g.tau * g.gtau; }

// The temperature (region 1, 2, 5) or density and temperature (region 3) at which Water_Ph and
// Water_Ph_der evaluate the region equation: from the backward equations in regions 1 and 2,
// from the iterations in regions 3 and 5.
struct RegionState {
  double d, T;
};
RegionState ValueFunctionState(int region, double p, double h) {
  switch (region) {
    case 1:
      return {0, BaseIF97::Basic::tph1(p, h)};
    case 2:
      return {0, BaseIF97::Basic::tph2(p, h)};
    case 3: {
      const BaseIF97::Inverses::Dtofph3Result r = BaseIF97::Inverses::dtofph3(p, h, 1e-7, 1e-6);
      return {r.d, r.T};
    }
    default:
      return {0, BaseIF97::Inverses::tofph5(p, h, 1e-7).T};
  }
}

// The record of the region equation at the exact inverse of (p, h), by Newton's method from
// the value function's state: the function whose derivative Water_Ph_der is.
FluidPropertiesPh ExactInverseRecord(int region, double p, double h) {
  RegionState s = ValueFunctionState(region, p, h);
  for (int k = 0; k < 8; ++k) {
    if (region == 3) {
      const ThermoSysPro::Properties::Common::NewtonDerivativesPh n =
          ThermoSysPro::Properties::Common::Helmholtz_ph(BaseIF97::Basic::f3(s.d, s.T));
      const double dh = n.h - h, dp = n.p - p, det = n.ht * n.pd - n.pt * n.hd;
      s.T -= (n.pd * dh - n.hd * dp) / det;
      s.d -= (n.ht * dp - n.pt * dh) / det;
    } else {
      const Common::GibbsDerivatives g = Gibbs(region, p, s.T);
      s.T -= (GibbsH(g) - h) / (-g.R * g.tau * g.tau * g.gtautau);
    }
  }
  return region == 3 ? Common::helmholtzToProps_ph(BaseIF97::Basic::f3(s.d, s.T))
                     : Common::gibbsToProps_ph(Gibbs(region, p, s.T));
}

// Relative agreement of each field's derivative with the quotients of the exact-inverse record
// (T d u s cp ddhp ddph duph duhp x): ten times what is left of the quotients' rounding and
// truncation at the states below. A term that is wrong, missing or taken from another field is
// off by orders of magnitude more.
constexpr double kSinglePhaseTolerance[kFields] = {1e-9, 2e-9, 1e-9, 1e-9, 1e-8,
                                                   3e-9, 3e-9, 1e-8, 1e-9, 0};

// Guards every field of Water_Ph_der in the single-phase regions against the difference
// quotients of the record that it differentiates: the region equation at the exact inverse of
// (p, h), at the (p, h) where the value function's state lies on the region equation. In
// regions 1 and 2 Water_Ph itself takes T from the backward equation, whose slope is not that
// of the region equation: at the cooling-water state its slope along h differs from 1/cp by
// 1.5e-4 and so does every field's, and along p, where dT/dp is small, the fields differ by up
// to 1e-2 of their own size. That belongs to the backward equations; the next test and the
// region-4 test compare with Water_Ph itself.
TEST(If97WaterPhDer, SinglePhaseFieldsMatchTheExactInverse) {
  for (const SinglePhaseState& s : kSinglePhase) {
    ASSERT_FALSE(TwoPhase(s.p, s.h)) << s.what;
    ASSERT_EQ(BaseIF97::Regions::region_ph(s.p, s.h, 1, 0), s.region) << s.what;
    const FluidPropertiesPh dp = Water_Ph_der(s.p, s.h, 0, 1, 0);
    const FluidPropertiesPh dh = Water_Ph_der(s.p, s.h, 0, 0, 1);
    // The (p, h) of the state the derivative is evaluated at.
    const RegionState state = ValueFunctionState(s.region, s.p, s.h);
    double p = s.p, h;
    if (s.region == 3) {
      const ThermoSysPro::Properties::Common::NewtonDerivativesPh n =
          ThermoSysPro::Properties::Common::Helmholtz_ph(BaseIF97::Basic::f3(state.d, state.T));
      p = n.p;
      h = n.h;
    } else {
      h = GibbsH(Gibbs(s.region, s.p, state.T));
    }
    double byP[kFields], byH[kFields];
    DifferenceQuotients([&](double pp, double hh) { return ExactInverseRecord(s.region, pp, hh); },
                        p, h, 2.5e-4, byP, byH);
    for (int k = 0; k < kFields; ++k) {
      const double tolerance = kSinglePhaseTolerance[k];
      EXPECT_LE(ErrorAlongP(Field(dp, k), byP[k], byH[k], p, h), tolerance)
          << s.what << ": d" << kNames[k] << "/dp " << Field(dp, k) << " vs " << byP[k];
      EXPECT_LE(ErrorAlongH(Field(dh, k), byP[k], byH[k], p, h), tolerance)
          << s.what << ": d" << kNames[k] << "/dh " << Field(dh, k) << " vs " << byH[k];
    }
  }
}

// Guards the single-phase fields against difference quotients of Water_Ph itself, which takes
// T from the backward equations in regions 1 and 2 and from the iterations in regions 3 and 5.
// The relative agreement (on the scale of ErrorAlongP and ErrorAlongH) is 1e-3 in regions 1 and
// 2, where the backward equations' slopes differ from the region equations' by up to 4e-4 at
// these states, and 1e-8 in regions 3 and 5, where the iterations end one Newton step past
// their tolerance; the exact-inverse test above holds the fields to rounding.
TEST(If97WaterPhDer, SinglePhaseFieldsMatchWaterPh) {
  for (const SinglePhaseState& s : kSinglePhase) {
    const FluidPropertiesPh dp = Water_Ph_der(s.p, s.h, 0, 1, 0);
    const FluidPropertiesPh dh = Water_Ph_der(s.p, s.h, 0, 0, 1);
    double byP[kFields], byH[kFields];
    DifferenceQuotients([](double pp, double hh) { return Water_Ph(pp, hh, 0); }, s.p, s.h,
                        1e-4, byP, byH);
    const double tolerance = s.region == 1 || s.region == 2 ? 1e-3 : 1e-8;
    for (int k = 0; k < kFields; ++k) {
      EXPECT_LE(ErrorAlongP(Field(dp, k), byP[k], byH[k], s.p, s.h), tolerance)
          << s.what << ": d" << kNames[k] << "/dp " << Field(dp, k) << " vs " << byP[k];
      EXPECT_LE(ErrorAlongH(Field(dh, k), byP[k], byH[k], s.p, s.h), tolerance)
          << s.what << ": d" << kNames[k] << "/dh " << Field(dh, k) << " vs " << byH[k];
    }
  }
}

// Guards the phase test of the derivative: the saturation enthalpies themselves belong to the
// two-phase branch (whose x moves with h), an enthalpy just outside them to regions 1 and 2, and
// above the critical pressure every state is single-phase.
TEST(If97WaterPhDer, PhaseTestIncludesTheSaturationEnthalpies) {
  const double p = 1e6;
  const double hl = BaseIF97::Regions::hl_p(p), hv = BaseIF97::Regions::hv_p(p);
  EXPECT_DOUBLE_EQ(Water_Ph_der(p, hl, 0, 0, 1).x, 1 / (hv - hl));
  EXPECT_DOUBLE_EQ(Water_Ph_der(p, hv, 0, 0, 1).x, 1 / (hv - hl));
  EXPECT_EQ(Water_Ph_der(p, std::nextafter(hl, 0), 0, 0, 1).x, 0);
  EXPECT_EQ(Water_Ph_der(p, std::nextafter(hv, 1e9), 0, 0, 1).x, 0);
  EXPECT_EQ(Water_Ph_der(25e6, 2.0e6, 0, 0, 1).x, 0);
}

// States of the two-phase region. The tolerance covers the differences between the two-phase
// derivative's construction and the value function's: below 16.5292 MPa its boundary states
// lie at the temperatures of the backward equations at the saturation enthalpies and its
// saturation slope is Clapeyron's (up to 1e-4 in the fields, 1e-3 in duph and duhp), above it
// its boundary densities are those of the region-3 equation while the value function takes
// them from the near-critical fits; close to the critical point (small dp/drho) the second
// derivatives along the saturation line then differ by up to some 20 %.
struct TwoPhaseState {
  const char* what;
  double p, h;
  double tolerance, energyTolerance;  // the latter for duph and duhp
};
const TwoPhaseState kTwoPhase[] = {
    {"region 4, low pressure", 1e6, 2e6, 1e-3, 1e-2},
    {"region 4, next to the boiling line", 1e6, 8.03e5, 1e-3, 1e-2},
    {"region 4, next to the dew line", 1e6, 2.737e6, 1e-3, 1e-2},
    {"region 4, high pressure", 18e6, 2e6, 1e-2, 0.25},
};

// Guards the fields of the two-phase derivative against difference quotients of Water_Ph. The
// cp field is left out by definition (see TwoPhaseSimplifications).
TEST(If97WaterPhDer, TwoPhaseFieldsMatchDifferenceQuotients) {
  for (const TwoPhaseState& s : kTwoPhase) {
    ASSERT_TRUE(TwoPhase(s.p, s.h)) << s.what;
    const FluidPropertiesPh dp = Water_Ph_der(s.p, s.h, 0, 1, 0);
    const FluidPropertiesPh dh = Water_Ph_der(s.p, s.h, 0, 0, 1);
    double byP[kFields], byH[kFields];
    DifferenceQuotients([](double pp, double hh) { return Water_Ph(pp, hh, 0); }, s.p, s.h, 1e-5,
                        byP, byH);
    for (int k = 0; k < kFields; ++k) {
      if (k == 4) continue;
      const double tolerance = k == 7 || k == 8 ? s.energyTolerance : s.tolerance;
      EXPECT_LT(ErrorAlongP(Field(dp, k), byP[k], byH[k], s.p, s.h), tolerance)
          << s.what << ": d" << kNames[k] << "/dp " << Field(dp, k) << " vs " << byP[k];
      EXPECT_LT(ErrorAlongH(Field(dh, k), byP[k], byH[k], s.p, s.h), tolerance)
          << s.what << ": d" << kNames[k] << "/dh " << Field(dh, k) << " vs " << byH[k];
    }
  }
}

// Guards the linearity in the seeds, the zero seeds, and the mixed derivatives taken once.
TEST(If97WaterPhDer, LinearInTheSeeds) {
  std::vector<std::pair<std::string, std::pair<double, double>>> states;
  for (const SinglePhaseState& s : kSinglePhase) states.push_back({s.what, {s.p, s.h}});
  for (const TwoPhaseState& s : kTwoPhase) states.push_back({s.what, {s.p, s.h}});
  for (const auto& [what, state] : states) {
    const auto [p, h] = state;
    const FluidPropertiesPh a = Water_Ph_der(p, h, 0, 1, 0);
    const FluidPropertiesPh b = Water_Ph_der(p, h, 0, 0, 1);
    const FluidPropertiesPh ab = Water_Ph_der(p, h, 0, 2.5, -3);
    const FluidPropertiesPh zero = Water_Ph_der(p, h, 0, 0, 0);
    for (int k = 0; k < kFields; ++k) {
      const double expected = 2.5 * Field(a, k) - 3 * Field(b, k);
      EXPECT_LE(std::fabs(Field(ab, k) - expected), 1e-12 * (std::fabs(expected) + 1e-300))
          << what << " " << kNames[k];
      EXPECT_EQ(Field(zero, k), 0) << what << " " << kNames[k];
    }
    EXPECT_EQ(b.ddph, a.ddhp) << what;
    EXPECT_EQ(b.duph, a.duhp) << what;
  }
  // Single-phase x is constant.
  EXPECT_EQ(Water_Ph_der(2e5, 84e3, 0, 1, 1).x, 0);
}

// Guards the simplification of the two-phase derivative that is its definition and not a
// slip: the mixture's cp has the derivative 0, at a state where Water_Ph's cp does move with h.
// The other fields with a fixed coefficient: T does not move with h, nor p ddhp/d^2 (duhp)
// with h.
TEST(If97WaterPhDer, TwoPhaseSimplifications) {
  const double p = 1e6, h = 2e6;
  const FluidPropertiesPh byP = Water_Ph_der(p, h, 0, 1, 0);
  const FluidPropertiesPh byH = Water_Ph_der(p, h, 0, 0, 1);
  EXPECT_EQ(byP.cp, 0);
  EXPECT_EQ(byH.cp, 0);
  EXPECT_NE(Water_Ph(p, h + 1e3, 0).cp, Water_Ph(p, h - 1e3, 0).cp);
  EXPECT_EQ(byH.T, 0);
  EXPECT_EQ(byH.duhp, 0);
}

// Guards the vapour fraction's derivative: along h 1/(hv - hl), along p the shift of both
// saturation enthalpies, -(dhl/dp + x (dhv/dp - dhl/dp))/(hv - hl), against a central
// difference quotient of Water_Ph's x on the region-1/2 branch of the saturation enthalpies
// (down to 1 kPa, where dx/dp is largest). From 16.5292 MPa up the derivative's quality is
// formed with the near-critical fits hl_p and hv_p, Water_Ph's with the region-3 enthalpies at
// the fitted densities; there dx/dp follows the quotient of the former to 1e-6 and Water_Ph's
// to the 1 % by which the two differ (as dx/dh does).
TEST(If97WaterPhDer, VapourFractionAlongPressure) {
  using BaseIF97::Regions::hl_p;
  using BaseIF97::Regions::hv_p;
  const double hl1k = hl_p(1e3), hv1k = hv_p(1e3);
  const struct {
    const char* what;
    double p, h, tolerance;  // the last against Water_Ph
  } states[] = {
      {"1 kPa, x = 0.001", 1e3, hl1k + 0.001 * (hv1k - hl1k), 1e-6},
      {"1 kPa, x = 0.999", 1e3, hl1k + 0.999 * (hv1k - hl1k), 1e-6},
      {"1 MPa", 1e6, 2e6, 1e-6},
      {"16 MPa", 16e6, 2e6, 1e-6},
      {"18 MPa, the fits", 18e6, 2e6, 2e-2},
      {"22 MPa, the fits", 22e6, 2.1e6, 2e-2},
  };
  for (const auto& s : states) {
    ASSERT_TRUE(TwoPhase(s.p, s.h)) << s.what;
    const double dxdp = Water_Ph_der(s.p, s.h, 0, 1, 0).x;
    EXPECT_DOUBLE_EQ(Water_Ph_der(s.p, s.h, 0, 0, 1).x, 1 / (hv_p(s.p) - hl_p(s.p))) << s.what;
    auto x = [&](double p) { return (s.h - hl_p(p)) / (hv_p(p) - hl_p(p)); };
    EXPECT_LT(if97_test::RelativeError(dxdp, if97_test::Central(x, s.p, 1e-6)), 1e-6)
        << s.what << ": " << dxdp;
    auto xOfWaterPh = [&](double p) { return Water_Ph(p, s.h, 0).x; };
    EXPECT_LT(if97_test::RelativeError(dxdp, if97_test::Central(xOfWaterPh, s.p, 1e-6)),
              s.tolerance)
        << s.what << ": " << dxdp;
  }
  // The size the quotient shows at 1 kPa and x = 0.001: -2.5e-5 per Pa.
  EXPECT_NEAR(Water_Ph_der(1e3, states[0].h, 0, 1, 0).x, -2.5e-5, 0.1e-5);
}

// Guards what a region forced by mode does outside that region's range: the value function
// evaluates the region's equations there, with the clamps of the property record (T at most
// 6000 K, at least 200 K) and no test of its own. The derivative takes the backward
// temperature with the limits of its region equations (not below 273.16 K, in region 2 not
// above 1073.15 K), so it too gives a result, the derivative at that limit; the pressure limit
// of the third-order region-5 equation still ends a forced region 5 above 10 MPa. Inside its
// range a forced region gives what the region determination gives.
TEST(If97WaterPhDer, ForcedRegionOutsideItsRange) {
  const std::string basic = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.";
  const std::string wAJ = "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.";
  // Region 2 at a liquid state: the backward equation gives some 2.5e21 K.
  const FluidPropertiesPh vapour = Water_Ph(2e5, 84e3, 2);
  EXPECT_EQ(vapour.T, 6000);
  EXPECT_EQ(vapour.x, 1);
  const double cp2 = Common::gibbsToProps_ph(BaseIF97::Basic::g2(2e5, 1073.15)).cp;
  EXPECT_DOUBLE_EQ(Water_Ph_der(2e5, 84e3, 2, 0, 1).T, 1 / cp2);
  // Region 1 at a vapour state: the backward equation gives some -1e5 K; the record and the
  // derivative both take the region equation at 273.16 K.
  const FluidPropertiesPh liquid = Water_Ph(1e5, 3e6, 1);
  EXPECT_EQ(liquid.T, 200);
  EXPECT_EQ(liquid.x, 0);
  EXPECT_DOUBLE_EQ(Water_Ph_der(1e5, 3e6, 1, 0, 1).T, 1 / liquid.cp);
  const if97_test::FailureCase cases[] = {
      {"region 5 forced above 10 MPa",
       [] { Water_Ph_der(12e6, 4.5e6, 5, 1, 0); },
       "p <= 10000000.0",
       "IF97 medium function g5: input pressure (= 1.2e+07 Pa) is higher than 10 Mpa in region 5",
       {basic + "g5L3", wAJ + "Water_Ph_der"}},
  };
  if97_test::ExpectReports(cases);
  EXPECT_GT(Water_Ph(12e6, 4.5e6, 5).T, 1073.15);

  for (int k = 0; k < kFields; ++k) {
    EXPECT_EQ(Field(Water_Ph(2e5, 84e3, 1), k), Field(Water_Ph(2e5, 84e3, 0), k)) << kNames[k];
    EXPECT_EQ(Field(Water_Ph_der(2e5, 84e3, 1, 1, 1), k),
              Field(Water_Ph_der(2e5, 84e3, 0, 1, 1), k))
        << kNames[k];
  }
}

// Guards the boundary producers' start values and the region failure text.
TEST(If97WaterPhDer, BoundaryRecordsAndFailures) {
  const Common::PhaseBoundaryProperties3 g =
      Common::gibbsToBoundaryProps3rd(BaseIF97::Basic::g1L3(1e6, 400));
  EXPECT_EQ(g.T, 288.15);
  EXPECT_EQ(g.spare, 0);
  EXPECT_NE(g.vtt, 0);
  const Common::PhaseBoundaryProperties3 f =
      Common::helmholtzToBoundaryProps3rd(BaseIF97::Basic::f3L3(500, 650));
  EXPECT_EQ(f.T, 288.15);
  for (double field : {f.cpt, f.vt, f.vp, f.vtt, f.vpp, f.vtp}) EXPECT_EQ(field, 0);
  EXPECT_NE(f.cvt, 0);
  // The first fields agree with the second-order boundary record.
  const Common::PhaseBoundaryProperties g2 =
      Common::gibbsToBoundaryProps(BaseIF97::Basic::g1(1e6, 400));
  EXPECT_DOUBLE_EQ(g.d, g2.d);
  EXPECT_DOUBLE_EQ(g.cv, g2.cv);
  EXPECT_DOUBLE_EQ(g.pt, g2.pt);

  const std::vector<std::string> log = ModelErrorLog([] { Water_Ph_der(1e5, 1e5, 6, 1, 0); });
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "false");
  EXPECT_EQ(ReportedMessage(log), "Water_Ph_der: Incorrect region number");
  const std::vector<std::string> range = ModelErrorLog([] { Water_Ph_der(500, 3e6, 0, 1, 0); });
  EXPECT_EQ(ReportedMessage(range), "Water_Ph_der: Incorrect region number");
}

}  // namespace
