// The IF97 front end: region determination, inverse iterations, property records, the
// pressure-enthalpy and pressure-temperature front ends and the transport properties.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "if97/if97_support.h"
#include "media/water_if97.h"
#include "media/water_if97_internal.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteam;
using namespace ThermoSysPro::Properties::WaterSteam::BaseIF97;
using namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
using Basic::f3;
using Basic::g1;
using Basic::g2;
using Basic::g5;
using if97_test::Central;
using if97_test::ModelErrorLog;
using if97_test::RelativeError;
using if97_test::ReportedMessage;
using if97_test::ReportedStack;

struct State {
  const char* what;
  double p, h;
  int region;
};

// One state well inside each region (and two of region 4, below and above 16.5292 MPa).
const State kStates[] = {
    {"region 1, cooling water", 2e5, 84e3, 1},
    {"region 1, high pressure", 50e6, 1.2e6, 1},
    {"region 2", 1e5, 2.8e6, 2},
    {"region 2, 2c", 60e6, 2.9e6, 2},
    {"region 3, liquid side", 25e6, 1.8e6, 3},
    {"region 3, vapour side", 25e6, 2.3e6, 3},
    {"region 3, below pc", 20e6, 1.7e6, 3},
    {"region 4, low pressure", 1e6, 2e6, 4},
    {"region 4, high pressure", 18e6, 2e6, 4},
    {"region 5", 5e6, 4.5e6, 5},
};

double EnthalpyOfRegion(int region, double p, const FluidPropertiesPh& pro) {
  if (region == 1) return Isentropic::hofpT1(p, pro.T);
  if (region == 2) return Isentropic::hofpT2(p, pro.T);
  if (region == 5) {
    const Common::GibbsDerivatives g = g5(p, pro.T);
    return g.R * g.T * g.tau * g.gtau;
  }
  const Common::HelmholtzDerivatives f = f3(pro.d, pro.T);
  return f.R * f.T * (f.tau * f.ftau + f.delta * f.fdelta);
}

// Guards the region choice and the backward and inverse routes of Water_Ph: in each region the
// record belongs to the state, i.e. the fundamental equation at the returned T (and d) gives
// back the input enthalpy within the consistency of the backward equations (regions 1 and 2)
// or the iteration tolerance (regions 3 and 5).
TEST(If97WaterPh, RecordsBelongToTheirState) {
  for (const State& s : kStates) {
    if (s.region == 4) continue;
    EXPECT_EQ(Regions::region_ph(s.p, s.h, 0, 0), s.region) << s.what;
    const FluidPropertiesPh pro = Water_Ph(s.p, s.h, 0);
    const double h = EnthalpyOfRegion(s.region, s.p, pro);
    // The backward equations are consistent to 25 mK (region 1) and 10 mK (region 2).
    const double tolerance = s.region == 1 ? pro.cp * 0.03 : s.region == 2 ? pro.cp * 0.015
                                                                           : 2e-6 * s.h;
    EXPECT_LT(std::fabs(h - s.h), tolerance) << s.what;
    if (s.region == 3) {
      const Common::HelmholtzDerivatives f = f3(pro.d, pro.T);
      EXPECT_LT(RelativeError(f.d * f.R * f.T * f.delta * f.fdelta, s.p), 2e-7) << s.what;
    }
  }
  // The record of region 1 is the conversion of g1 at the backward temperature.
  const FluidPropertiesPh pro = Water_Ph(2e5, 84e3, 0);
  const FluidPropertiesPh expected = Common::gibbsToProps_ph(g1(2e5, Basic::tph1(2e5, 84e3)));
  EXPECT_EQ(pro.T, expected.T);
  EXPECT_EQ(pro.d, expected.d);
  EXPECT_EQ(pro.ddph, expected.ddph);
  EXPECT_EQ(pro.x, 0);
  EXPECT_NEAR(pro.T, 293.15, 0.05);
  EXPECT_NEAR(pro.d, 998.2, 0.1);
}

// The record's ten fields compared as bits.
bool SameBits(const FluidPropertiesPh& a, const FluidPropertiesPh& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Guards the region-1 shortcut of the front ends' region test. On each octave of pressure its
// bounds lie below hl_p and above hlowerofp1 (sampled densely, ends included). On a grid over
// region 1 and its neighbours, with enthalpies at and next to the saturated-liquid enthalpy,
// the lower limit of region 1 and the shortcut's own bounds, Water_Ph and Water_Ph_der give
// bit for bit what they give with the region of the full test forced by mode, and fail where
// the full test finds no region: the region chosen and every result are those of the full
// test.
TEST(If97WaterPh, Region1ShortcutChangesNothing) {
  for (std::size_t k = 0; k < std::size(if97::kRegion1Octaves); ++k) {
    const if97::Region1Octave& o = if97::kRegion1Octaves[k];
    const double low = std::ldexp(1.0, if97::kRegion1FirstOctave + static_cast<int>(k));
    for (int j = 0; j <= 512; ++j) {
      const double p = j < 512 ? low * (1 + j / 512.0) : std::nextafter(2 * low, 0);
      EXPECT_LT(o.hl, Regions::hl_p(p)) << p;
      EXPECT_GT(o.hlower, Regions::hlowerofp1(p)) << p;
    }
  }
  std::vector<double> pressures;
  for (int i = 0; i <= 120; ++i) pressures.push_back(700 * std::pow(20e6 / 700, i / 120.0));
  for (int k = 10; k <= 24; ++k) {
    pressures.push_back(std::ldexp(1.0, k));
    pressures.push_back(std::nextafter(std::ldexp(1.0, k), 0));
  }
  pressures.push_back(16529200.0);
  pressures.push_back(std::nextafter(16529200.0, 0));
  for (const double p : pressures) {
    std::vector<double> enthalpies;
    for (int j = 0; j <= 60; ++j) enthalpies.push_back(-5e3 + j * 3e4);
    const double hl = Regions::hl_p(p), hv = Regions::hv_p(p);
    std::vector<double> limits = {hl, Regions::hlowerofp1(p)};
    for (const if97::Region1Octave& o : if97::kRegion1Octaves) {
      limits.push_back(o.hl);
      limits.push_back(o.hlower);
    }
    for (const double limit : limits)
      for (const double h : {std::nextafter(limit, -1e9), limit, std::nextafter(limit, 1e9)})
        enthalpies.push_back(h);
    for (const double h : enthalpies) {
      const int phase = hl > h || h > hv || p > 22064000 || p < 611.657 ? 1 : 2;
      const int region = Regions::region_ph(p, h, phase, 0);
      if (region < 1) {
        ModelErrorLog([&] { Water_Ph(p, h, 0); });
        ModelErrorLog([&] { Water_Ph_der(p, h, 0, 1, 1); });
        continue;
      }
      EXPECT_TRUE(SameBits(Water_Ph(p, h, 0), Water_Ph(p, h, region))) << p << " " << h;
      EXPECT_TRUE(SameBits(Water_Ph_der(p, h, 0, 1, 1), Water_Ph_der(p, h, region, 1, 1)))
          << p << " " << h;
    }
  }
}

// A state of the releases' verification tables (IAPWS-IF97 Tables 5, 15, 33 and 42, region 5
// in its 1997 form) with its printed properties: p in MPa, T in K, v in m3/kg, h and u in
// kJ/kg, s and cp in kJ/(kg K).
struct CheckPoint {
  int region;
  double p, T, v, h, u, s, cp;
};
const CheckPoint kCheckPoints[] = {
    {1, 3, 300, 0.100215168e-2, 0.115331273e3, 0.112324818e3, 0.392294792, 0.417301218e1},
    {1, 80, 300, 0.971180894e-3, 0.184142828e3, 0.106448356e3, 0.368563852, 0.401008987e1},
    {1, 3, 500, 0.120241800e-2, 0.975542239e3, 0.971934985e3, 0.258041912e1, 0.465580682e1},
    {2, 0.0035, 300, 0.394913866e2, 0.254991145e4, 0.241169160e4, 0.852238967e1, 0.191300162e1},
    {2, 0.0035, 700, 0.923015898e2, 0.333568375e4, 0.301262819e4, 0.101749996e2, 0.208141274e1},
    {2, 30, 700, 0.542946619e-2, 0.263149474e4, 0.246861076e4, 0.517540298e1, 0.103505092e2},
    {3, 0.255837018e2, 650, 1 / 500.0, 0.186343019e4, 0.181226279e4, 0.405427273e1,
     0.138935717e2},
    {3, 0.222930643e2, 650, 1 / 200.0, 0.237512401e4, 0.226365868e4, 0.485438792e1,
     0.446579342e2},
    {3, 0.783095639e2, 750, 1 / 500.0, 0.225868845e4, 0.210206932e4, 0.446971906e1,
     0.634165359e1},
    {5, 0.5, 1500, 0.138455354e1, 0.521976332e4, 0.452748654e4, 0.965408431e1, 0.261610228e1},
    {5, 8, 1500, 0.865156616e-1, 0.520609634e4, 0.451397105e4, 0.836546724e1, 0.264453866e1},
    {5, 8, 2000, 0.115743146, 0.658380291e4, 0.565785774e4, 0.915671044e1, 0.285306750e1},
};

// Guards the conversion of the region equations into property records: at the releases'
// verification states Water_PT gives every printed property (to half a unit of the ninth digit
// where the equation is evaluated directly; region 3 within its density iteration and the
// nine digits of the printed pressure), and Water_Ph, given the printed enthalpy, returns the
// printed temperature and properties where its route is an iteration on the region equation
// (regions 3 and 5).
TEST(If97WaterPh, RecordsAtTheReleasesCheckPoints) {
  for (const CheckPoint& c : kCheckPoints) {
    SCOPED_TRACE(std::to_string(c.region) + ": " + std::to_string(c.p) + " MPa, " +
                 std::to_string(c.T) + " K");
    const double p = c.p * 1e6, h = c.h * 1e3;
    ASSERT_EQ(Regions::region_pT(p, c.T, 0), c.region);
    ASSERT_EQ(Regions::region_ph(p, h, 0, 0), c.region);
    // An iterated state (and the near-critical cp, which magnifies it) agrees to 2e-7.
    const double iterated = 2e-7;
    const double pt = c.region == 3 ? iterated : 5e-9;
    const Common::FluidPropertiesPT r = Water_PT(p, c.T, 0);
    EXPECT_LT(RelativeError(1 / r.d, c.v), pt);
    EXPECT_LT(RelativeError(r.h, h), pt);
    EXPECT_LT(RelativeError(r.u, c.u * 1e3), pt);
    EXPECT_LT(RelativeError(r.s, c.s * 1e3), pt);
    EXPECT_LT(RelativeError(r.cp, c.cp * 1e3), pt);
    EXPECT_EQ(SpecificEnthalpy_PT(p, c.T, 0), r.h);
    if (c.region == 1 || c.region == 2) continue;  // backward equations: the next test
    const FluidPropertiesPh ph = Water_Ph(p, h, 0);
    EXPECT_LT(RelativeError(ph.T, c.T), iterated);
    EXPECT_LT(RelativeError(1 / ph.d, c.v), iterated);
    EXPECT_LT(RelativeError(ph.u, c.u * 1e3), iterated);
    EXPECT_LT(RelativeError(ph.s, c.s * 1e3), iterated);
    EXPECT_LT(RelativeError(ph.cp, c.cp * 1e3), iterated);
  }
}

// Guards the temperatures of Water_Ph in regions 1 and 2: those of the backward equations,
// to every digit of the releases' check tables (Tables 7 and 24).
TEST(If97WaterPh, TemperaturesOfTheBackwardChecks) {
  const struct {
    double p, h, T;  // MPa, kJ/kg, K
  } checks[] = {
      {3, 500, 0.391798509e3},    {80, 500, 0.378108626e3},   {80, 1500, 0.611041229e3},
      {0.001, 3000, 0.534433241e3}, {3, 3000, 0.575373370e3}, {3, 4000, 0.101077577e4},
      {5, 3500, 0.801299102e3},   {5, 4000, 0.101531583e4},   {25, 3500, 0.875279054e3},
      {40, 2700, 0.743056411e3},  {60, 2700, 0.791137067e3},  {60, 3200, 0.882756860e3},
  };
  for (const auto& c : checks)
    EXPECT_LT(RelativeError(Water_Ph(c.p * 1e6, c.h * 1e3, 0).T, c.T), 5e-9)
        << c.p << " MPa, " << c.h << " kJ/kg";
}

// Guards the derivative fields of every record against a difference quotient of the record's
// own density and internal energy: ddph and ddhp are d(rho)/dp at constant h and d(rho)/dh at
// constant p, duph and duhp the same for u; in region 3 too, where the two density fields are
// easily taken for each other.
TEST(If97WaterPh, DerivativeFieldsMatchDifferenceQuotients) {
  for (const State& s : kStates) {
    const FluidPropertiesPh pro = Water_Ph(s.p, s.h, 0);
    auto dOfP = [&](double p) { return Water_Ph(p, s.h, 0).d; };
    auto dOfH = [&](double h) { return Water_Ph(s.p, h, 0).d; };
    auto uOfP = [&](double p) { return Water_Ph(p, s.h, 0).u; };
    auto uOfH = [&](double h) { return Water_Ph(s.p, h, 0).u; };
    // Regions 1 and 2 carry the backward-equation inconsistency in their quotients; region 4
    // forms its density derivatives from the saturation equation's slope, which matches the
    // boundary states only to the consistency of the saturation fits.
    const double tol = s.region == 1 ? 2e-2 : s.region == 2 || s.region == 4 ? 1e-2 : 1e-4;
    EXPECT_LT(RelativeError(pro.ddph, Central(dOfP, s.p, 1e-5)), tol) << s.what;
    EXPECT_LT(RelativeError(pro.ddhp, Central(dOfH, s.h, 1e-5)), tol) << s.what;
    // du/dp at constant h is a small difference of terms of the size of v: measured against v.
    if (s.region != 1) {  // in the liquid the quotient is rounding noise
      EXPECT_LT(std::fabs(pro.duph - Central(uOfP, s.p, 1e-5)) * pro.d, tol) << s.what;
    }
    EXPECT_LT(RelativeError(pro.duhp, Central(uOfH, s.h, 1e-5)), tol) << s.what;
  }
}

// Guards the limits of the Gibbs conversions: the temperature of the record is held to 200 K
// to 6000 K and the pressure of the density and of vt and vp to at least 611.657 Pa, while u
// takes the record's own temperature and duph, duhp and the energy derivatives of the
// pressure-temperature record its own pressure.
TEST(If97PropertyRecords, GibbsConversionLimits) {
  const Common::GibbsDerivatives g = g1(500, 150);
  const FluidPropertiesPh cold = Common::gibbsToProps_ph(g);
  EXPECT_EQ(cold.T, 200);
  EXPECT_DOUBLE_EQ(cold.d, 611.657 / (g.R * 200 * g.pi * g.gpi));
  EXPECT_DOUBLE_EQ(cold.u, 150 * g.R * (g.tau * g.gtau - g.pi * g.gpi));
  EXPECT_DOUBLE_EQ(cold.duph, -1 / cold.d + 500 / (cold.d * cold.d) * cold.ddph);
  EXPECT_DOUBLE_EQ(cold.duhp, 1 + 500 / (cold.d * cold.d) * cold.ddhp);
  EXPECT_EQ(Common::gibbsToProps_ph(g2(1e5, 7000)).T, 6000);
  const Common::FluidPropertiesPT pt = Common::gibbsToProps_pT(g);
  const double vt = g.R / 611.657 * (g.pi * g.gpi - g.tau * g.pi * g.gtaupi);
  EXPECT_DOUBLE_EQ(pt.d, 611.657 / (g.R * 150 * g.pi * g.gpi));
  EXPECT_DOUBLE_EQ(pt.duTp, pt.cp - 500 * vt);
  // The boundary record takes the pressure as it is.
  EXPECT_DOUBLE_EQ(Common::gibbsToBoundaryProps(g).d, 500 / (g.R * 150 * g.pi * g.gpi));
}

// Guards the vapour-fraction convention of Water_Ph and the two-phase record.
TEST(If97WaterPh, VapourFractionConvention) {
  EXPECT_EQ(Water_Ph(2e5, 84e3, 0).x, 0);
  EXPECT_EQ(Water_Ph(1e5, 2.8e6, 0).x, 1);
  EXPECT_EQ(Water_Ph(20e6, 1.7e6, 0).x, 0);                 // region 3, liquid side
  EXPECT_EQ(Water_Ph(21e6, Regions::hv_p(21e6) + 1e3, 3).x, 1);  // region 3 above hc
  EXPECT_EQ(Water_Ph(5e6, 4.5e6, 0).x, 1);
  for (const State& s : {kStates[1], kStates[4], kStates[5]})
    EXPECT_EQ(Water_Ph(s.p, s.h, 0).x, s.p > 22064000 ? -1 : 0) << s.what;
  EXPECT_EQ(Water_Ph(25e6, 2.3e6, 0).x, -1);
  EXPECT_EQ(Water_Ph(30e6, 2.8e6, 0).x, -1);  // region 2 above pc

  const double p = 1e6;
  const double hl = Regions::hl_p(p), hv = Regions::hv_p(p);
  const FluidPropertiesPh mid = Water_Ph(p, 0.5 * (hl + hv), 0);
  EXPECT_NEAR(mid.x, 0.5, 1e-12);
  EXPECT_EQ(mid.T, Basic::tsat(p));
  const FluidPropertiesPh atLiquid = Water_Ph(p, hl, 0);  // the saturation enthalpy: two-phase
  EXPECT_NEAR(atLiquid.x, 0, 1e-12);
  EXPECT_EQ(Water_Ph(p, std::nextafter(hl, 0), 0).x, 0);  // just below: region 1
  // Forced region 4 extrapolates the quality outside 0 to 1.
  EXPECT_LT(Water_Ph(p, hl - 1e5, 4).x, 0);
  // The two-phase specific volume is linear in the quality.
  const double v0 = 1 / Water_Ph(p, hl, 0).d, v1 = 1 / Water_Ph(p, hv, 0).d;
  EXPECT_LT(RelativeError(1 / mid.d, 0.5 * (v0 + v1)), 1e-12);
}

// Guards the two-phase record at the limits of its use: the phase test at the critical pressure
// itself, the phase test before the range test at the triple-point pressure, both
// boundary-record branches next to 16.5292 MPa, and the forced region 4 above the critical
// pressure, where both sides are the critical state (x = 1).
TEST(If97WaterPh, TwoPhaseRecordAtItsLimits) {
  const double hc = 2087546.84511715;
  // At the critical pressure both fitted densities are the critical one, so the two sides
  // coincide and the quality is 1 (region 3 would give 0 at h = hc).
  const FluidPropertiesPh critical = Water_Ph(22064000.0, hc, 0);
  EXPECT_EQ(critical.x, 1.0);
  EXPECT_EQ(critical.d, 322);
  const FluidPropertiesPh wet = Water_Ph(611.657, 1e6, 0);
  EXPECT_GT(wet.x, 0);
  EXPECT_LT(wet.x, 1);
  EXPECT_EQ(wet.T, Basic::tsat(611.657));
  // At 16.5292 MPa the sides come from the region-3 equation at the fitted saturated densities,
  // just below it from the region-1 and region-2 equations at the saturation temperature.
  const double p3 = 16529200.0, T3 = Basic::tsat(p3);
  const double dl = Regions::rhol_p_R4b(p3);
  const double hl3 = Common::helmholtzToBoundaryProps(f3(dl, T3)).h;
  EXPECT_NEAR(Water_Ph(p3, hl3, 4).d, dl, 1e-12 * dl);
  const double p1 = std::nextafter(p3, 0), T1 = Basic::tsat(p1);
  const Common::PhaseBoundaryProperties liq1 = Common::gibbsToBoundaryProps(g1(p1, T1));
  EXPECT_NEAR(Water_Ph(p1, liq1.h, 4).d, liq1.d, 1e-12 * liq1.d);
  EXPECT_GT(std::fabs(liq1.d - dl), 1e-10 * dl);  // the two branches are told apart
  const FluidPropertiesPh forced = Water_Ph(25e6, 1.9e6, 4);
  EXPECT_EQ(forced.x, 1.0);
  EXPECT_EQ(forced.d, 322);
  EXPECT_EQ(forced.T, Basic::tsat(25e6));
}

// Between the region-5 and region-2 enthalpies of 1073.15 K at 12 MPa: a region-2 state above
// the lower enthalpy limit of region 5, at a pressure where region 5 is not admitted.
const double kRegion5Window = 0.5 * (Regions::hlowerofp5(12e6) + Regions::hupperofp2(12e6));

struct RegionCase {
  double p, h;
  int phase, mode, region;
};

// Guards the rules of the region determination from (p, h), each at its boundary.
TEST(If97RegionDetermination, PressureEnthalpyRules) {
  const double p1 = 1e6;
  const double h1 = Isentropic::hofpT1(p1, Basic::tsat(p1));
  const double h2 = Isentropic::hofpT2(p1, Basic::tsat(p1));
  const RegionCase cases[] = {
      {1e5, 1e5, 0, 7, 7},                          // a forced mode is returned as such
      {1e9, -1e9, 2, 0, 4},                         // phase 2 before any range test
      {500, 3e6, 0, 0, -1},                         // below the triple point
      {1.1e8, 1e6, 0, 0, -1},                       // above 100 MPa
      {1e8, 1.5e6, 0, 0, 1},                        // 100 MPa itself is admitted
      {p1, 2e6, 1, 0, 1},                           // phase 1 trusts the hint
      {p1, 2.5e6, 1, 0, 2},
      {p1, 2e6, 0, 0, 4},
      {p1, 2.5e6, 0, 0, 4},
      {p1, std::nextafter(h1, 0), 0, 0, 1},         // the two-phase test at the region-1 h
      {p1, h1, 0, 0, 4},
      {p1, h2, 0, 0, 4},
      {p1, std::nextafter(h2, 1e9), 0, 0, 2},
      {p1, 2087546.84511715, 1, 0, 2},              // h = hc: not "low"
      {12e6, kRegion5Window, 1, 0, 2},              // region-5 enthalpy above 10 MPa
      {12e6, Regions::hupperofp2(12e6), 1, 0, 2},
      {9.9e6, Regions::hlowerofp5(9.9e6) + 1, 1, 0, 5},  // below 10 MPa: region 5
      {5e6, Regions::hupperofp5(5e6), 1, 0, -2},
      {5e6, 4.5e6, 1, 0, 5},
      {17e6, Regions::hupperofp2(17e6) + 1, 1, 0, -1},
      {25e6, Regions::hupperofp1(25e6), 0, 0, 3},  // supercritical: 3 from hupperofp1 up
      {25e6, Regions::hlowerofp2(25e6), 0, 0, 3},
      {25e6, std::nextafter(Regions::hupperofp1(25e6), 0), 0, 0, 1},
      {18e6, 2e6, 0, 0, 4},
  };
  ASSERT_LT(Regions::hlowerofp5(12e6), Regions::hupperofp2(12e6));
  for (const RegionCase& c : cases)
    EXPECT_EQ(Regions::region_ph(c.p, c.h, c.phase, c.mode), c.region)
        << c.p << " " << c.h << " phase " << c.phase;
  // From (p, T).
  EXPECT_EQ(Regions::region_pT(1e5, 300, 7), 7);
  EXPECT_EQ(Regions::region_pT(17e6, std::nextafter(623.15, 0), 0), 1);
  EXPECT_EQ(Regions::region_pT(17e6, 623.15, 0), 3);
  EXPECT_EQ(Regions::region_pT(17e6, 700, 0), 2);
  EXPECT_EQ(Regions::region_pT(1e5, 1073.15, 0), 2);
  EXPECT_EQ(Regions::region_pT(1e5, 1073.16, 0), 5);
  EXPECT_EQ(Regions::region_pT(1e5, Basic::tsat(1e5), 0), 1);
}

// Guards the pressure-temperature front end in each of its regions.
TEST(If97SpecificEnthalpyPT, EachRegion) {
  const double h1 = SpecificEnthalpy_PT(1e5, 300, 0);
  EXPECT_EQ(h1, Isentropic::hofpT1(1e5, 300));
  const double h5 = SpecificEnthalpy_PT(1e5, 1100, 0);
  const Common::GibbsDerivatives g = g5(1e5, 1100);
  EXPECT_EQ(h5, g.R * g.T * g.tau * g.gtau);
  EXPECT_EQ(SpecificEnthalpy_PT(1e5, 500, 0), Isentropic::hofpT2(1e5, 500));
  // Region 3 through the density iteration, on both sides of the critical pressure.
  for (double p : {18e6, 25e6, 60e6}) {
    for (double T : {630.0, 650.0, 660.0}) {
      if (Regions::region_pT(p, T, 0) != 3) continue;
      const double d = Inverses::dofpt3(p, T, 1e-6).d;
      const Common::HelmholtzDerivatives f = f3(d, T);
      EXPECT_LT(RelativeError(f.d * f.R * f.T * f.delta * f.fdelta, p), 1e-6) << p << " " << T;
      EXPECT_EQ(SpecificEnthalpy_PT(p, T, 0), f.R * f.T * (f.tau * f.ftau + f.delta * f.fdelta));
    }
  }
  // The documented state of the model's cold inlet.
  EXPECT_NEAR(SpecificEnthalpy_PT(300000.0, 285.0, 0), 50070.1783008091, 1e-7);
  // Water_Ph inverts it.
  EXPECT_NEAR(Water_Ph(300000.0, 50070.1783008091, 0).T, 285.0, 0.03);
}

// Guards the inverse iterations' own rules: the density clamps of fixdT, the 10 J/kg margin of
// the two-phase test of dtofph3, and the agreement of tofph5 with the region-5 equation.
TEST(If97Inverses, Rules) {
  const Inverses::FixdTResult a = Inverses::fixdT(800, 700);
  EXPECT_EQ(a.d, 765);
  EXPECT_EQ(a.T, 1116.85 - 0.632948717 * 765);
  const Inverses::FixdTResult b = Inverses::fixdT(322, 600);
  EXPECT_EQ(b.d, 322);
  EXPECT_EQ(b.T, 647.096);
  const double hl = Regions::hl_p(20e6);
  EXPECT_NO_THROW(Inverses::dtofph3(20e6, hl + 5, 1e-7, 1e-6));
  const std::vector<std::string> log =
      ModelErrorLog([&] { Inverses::dtofph3(20e6, hl + 10, 1e-7, 1e-6); });
  EXPECT_EQ(log[0], "subregion <> 0");
  EXPECT_EQ(ReportedMessage(log),
            "inverse iteration of dt from ph called in 2 phase region: this can not work");
  const double T = Inverses::tofph5(5e6, 4.5e6, 1e-7).T;
  const Common::GibbsDerivatives g = g5(5e6, T);
  EXPECT_LT(RelativeError(g.R * T * g.tau * g.gtau, 4.5e6), 1e-7);
  // The lowest state of region 3 passes the non-strict range tests and converges.
  const double d0 = Inverses::dofpt3(16529200.0, 623.15, 1e-6).d;
  const Common::HelmholtzDerivatives f0 = f3(d0, 623.15);
  EXPECT_LT(RelativeError(f0.d * f0.R * f0.T * f0.delta * f0.fdelta, 16529200.0), 1e-6);
  // The boundary densities are those of the region equations.
  EXPECT_LT(RelativeError(Inverses::dofp13(30e6), Regions::d1n(30e6, 623.15)), 1e-12);
  EXPECT_LT(RelativeError(Inverses::dofp23(30e6), Regions::d2n(30e6, Regions::boundary23ofp(30e6))),
            1e-12);
}


// Guards the front end's failure texts and the functions named in their reports.
TEST(If97FrontFailures, ReportTheirTexts) {
  const std::string wAJ = "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.";
  const std::string regions = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.";
  const std::string inverses = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Inverses.";
  const std::string transport = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.";
  const if97_test::FailureCase cases[] = {
      {"forced region 6", [] { Water_Ph(1e5, 1e5, 6); }, "false",
       "Water_Ph: Incorrect region number (6)", {wAJ + "Water_Ph"}},
      {"below the triple point", [] { Water_Ph(500, 3e6, 0); }, "false",
       "Water_Ph: Incorrect region number (-1)", {wAJ + "Water_Ph"}},
      {"at the triple point", [] { Water_Ph(611.657, 3e6, 0); }, "p > 611.657",
       "IF97 medium function hlowerofp1 called with too low pressure\np = 611.657 Pa <= 611.657 "
       "Pa (triple point pressure)",
       {regions + "hlowerofp1", regions + "region_ph", wAJ + "Water_Ph"}},
      {"region 5 upper limit", [] { Water_Ph(5e6, Regions::hupperofp5(5e6), 0); }, "false",
       "Water_Ph: Incorrect region number (-2)", {wAJ + "Water_Ph"}},
      {"forced region 3 in the two-phase region", [] { Water_Ph(10e6, 2e6, 3); },
       "subregion <> 0",
       "inverse iteration of dt from ph called in 2 phase region: this can not work",
       {inverses + "dtofph3", wAJ + "Water_Ph"}},
      {"Water_PT forced region 4", [] { Water_PT(1e5, 300, 4); }, "false",
       "Water_PT: Incorrect region number", {wAJ + "Water_PT"}},
      {"SpecificEnthalpy_PT forced region 4", [] { SpecificEnthalpy_PT(1e5, 300, 4); }, "false",
       "Water_PT: Incorrect region number", {wAJ + "Water_PT", wAJ + "SpecificEnthalpy_PT"}},
      {"dofpt3 below 16.5292 MPa", [] { Inverses::dofpt3(16e6, 650, 1e-6); }, "p >= 16529200.0",
       "BaseIF97.dofpt3: function called outside of region 3! p too low\np = 1.6e+07 Pa < "
       "1.65292e+007 Pa",
       {inverses + "dofpt3"}},
      {"dofpt3 below 623.15 K", [] { Inverses::dofpt3(20e6, 600, 1e-6); }, "T >= 623.15",
       "BaseIF97.dofpt3: function called outside of region 3! T too low\nT = 600 K < 623.15 K",
       {inverses + "dofpt3"}},
      {"dofpt3 beyond the B23 line", [] { Inverses::dofpt3(20e6, 700, 1e-6); },
       "p >= ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.boundary23ofT(T)",
       "BaseIF97.dofpt3: function called outside of region 3! T too high\np = 2e+07 Pa, T = "
       "700 K",
       {inverses + "dofpt3"}},
      {"region 5 iteration without a tolerance it can meet", [] { Water_Ph(5e6, 0, 5); },
       "error <> 1", "error in inverse function tofph5: iteration failed",
       {inverses + "tofph5", wAJ + "Water_Ph"}},
      {"region 3 iteration without a tolerance it can meet", [] { Water_Ph(25e6, 0, 3); },
       "error <> 1", "error in inverse function dtofph3: iteration failed",
       {inverses + "dtofph3", wAJ + "Water_Ph"}},
      {"region 3 density iteration with a negative tolerance",
       [] { Inverses::dofpt3(25e6, 650, -1); }, "error <> 1",
       "error in inverse function dofpt3: iteration failed", {inverses + "dofpt3"}},
      {"two-phase record below -pc", [] { Water_Ph(-3e7, 1e6, 4); }, nullptr,
       "\nModel error - Modelica.Math.acos (p/22064000.0) = Modelica.Math.acos (-1.35968)\n",
       {regions + "rhol_p_R4b", "ThermoSysPro.Properties.WaterSteam.Common.water_ph_r4",
        wAJ + "Water_Ph"}},
      {"conductivity at the density floor",
       [] { Transport::cond_industrial_dT(0.004854575724778614, 400); },
       "d > 0.004854575724778614",
       "IF97 medium function cond_dTp called with too low density\nd = 0.00485458 <= "
       "0.00485458 (triple point density)",
       {transport + "cond_industrial_dT"}},
      {"conductivity of a NaN density", [] { Transport::cond_industrial_dT(std::nan(""), 400); },
       "d > 0.004854575724778614",
       "IF97 medium function cond_dTp called with too low density\nd = nan <= 0.00485458 "
       "(triple point density)",
       {transport + "cond_industrial_dT"}},
  };
  if97_test::ExpectReports(cases);

}

// Guards the transport coefficients and the density floor against the values computed from
// the formulation's own coefficients (viscosity) and the conductivity of liquid water.
TEST(If97Transport, Values) {
  using Transport::cond_industrial_dT;
  using Transport::visc_dT;
  const struct {
    double rho, T, mu;
  } viscosity[] = {
      {997.047, 298.15, 8.900827454e-4}, {958.35, 373.15, 2.817428423e-4},
      {0.5903, 373.15, 1.227031389e-5},  {1.0, 873.15, 3.262668787e-5},
      {322.0, 647.25, 3.943809396e-5},
  };
  for (const auto& v : viscosity)
    EXPECT_LT(RelativeError(visc_dT(v.rho, v.T), v.mu), 5e-10) << v.rho << " " << v.T;
  EXPECT_EQ(visc_dT(0.004, 400), visc_dT(0.004854575724778614, 400));
  EXPECT_EQ(DynamicViscosity_rhoT(997.047, 298.15), visc_dT(997.047, 298.15));
  // Liquid water at 25 degC conducts about 0.607 W/(m K), steam at 100 degC and 1 bar 0.025.
  EXPECT_NEAR(cond_industrial_dT(997.047, 298.15), 0.607, 0.01);
  EXPECT_NEAR(cond_industrial_dT(0.5903, 373.15), 0.0251, 0.001);
  // The conductivity evaluated separately from the industrial equation's coefficients, on both
  // branches of S (T/647.25 K below 1, equal to 1 and above it) and in liquid and vapour: a
  // slip in any of its twenty constants moves one of these by far more than 1e-10.
  const struct {
    double rho, T, lambda;
  } conductivity[] = {
      {997.047, 298.15, 0.6075178126132095}, {958.35, 373.15, 0.6777597281238671},
      {0.5903, 373.15, 0.024782851761247563}, {1.0, 873.15, 0.08007799082114854},
      {322.0, 647.25, 0.8357090450848828},   {322.0, 700.0, 0.2752527096477994},
      {50.0, 700.0, 0.07471313022820389},
  };
  for (const auto& c : conductivity)
    EXPECT_LT(RelativeError(cond_industrial_dT(c.rho, c.T), c.lambda), 1e-10)
        << c.rho << " " << c.T;
}

// Guards each directional derivative of the transport properties against central difference
// quotients, the dropped density seed at the floor, and linearity in the seeds.
TEST(If97Transport, DerivativesMatchDifferenceQuotients) {
  using namespace Transport;
  const double states[][2] = {{997.0, 298.15}, {500.0, 650.0}, {1.0, 873.15}, {50.0, 700.0}};
  for (const auto& s : states) {
    const double d = s[0], T = s[1];
    EXPECT_LT(RelativeError(visc_dT_derf(d, T, 1, 0),
                            Central([&](double x) { return visc_dT(x, T); }, d)), 1e-6);
    EXPECT_LT(RelativeError(visc_dT_derf(d, T, 0, 1),
                            Central([&](double x) { return visc_dT(d, x); }, T)), 1e-6);
    EXPECT_LT(RelativeError(cond_industrial_dT_derf(d, T, 1, 0),
                            Central([&](double x) { return cond_industrial_dT(x, T); }, d)), 1e-6);
    EXPECT_LT(RelativeError(cond_industrial_dT_derf(d, T, 0, 1),
                            Central([&](double x) { return cond_industrial_dT(d, x); }, T)), 1e-6);
    const double both = cond_industrial_dT_derf(d, T, 2, 3);
    EXPECT_LT(RelativeError(both, 2 * cond_industrial_dT_derf(d, T, 1, 0) +
                                      3 * cond_industrial_dT_derf(d, T, 0, 1)), 1e-12);
    EXPECT_EQ(visc_dT_derf(d, T, 0, 0), 0);
    EXPECT_EQ(cond_industrial_dT_derf(d, T, 0, 0), 0);
  }
  EXPECT_EQ(visc_dT_derf(0.004, 500, 1, 0), 0);
  // At T/647.25 K = 1 exactly the temperature derivative combines S = 1/deltaTREL (the branch
  // from 1 up) with the slope -1 of |TREL - 1| (the branch below). It equals the derivative of
  // that combination (evaluated separately by extrapolated difference quotients), which is
  // neither one-sided slope of the conductivity (-0.275 and 0.163 at 322 kg/m3).
  EXPECT_LT(RelativeError(cond_industrial_dT_derf(322, 647.25, 0, 1), 0.27296888088558974), 1e-7);
  EXPECT_LT(RelativeError(cond_industrial_dT_derf(100, 647.25, 0, 1), -0.0024186759189706586),
            1e-7);
  const std::vector<std::string> log = ModelErrorLog([] {
    cond_industrial_dT_derf(0.004854575724778614, 500, 1, 0);
  });
  EXPECT_EQ(log[0], "d > 0.004854575724778614");
  EXPECT_EQ(ReportedMessage(log),
            "IF97 medium function cond_dTp called with too low density\nd = 0.00485458 <= "
            "0.00485458 (triple point density)");
  const std::vector<std::string> visc = ModelErrorLog([] { visc_dT(500, 0); });
  EXPECT_EQ(ReportedMessage(visc), "\nModel error - division by zero: (tstar) / (T) = (647.226) / (0)\n");
}

// Guards the viscosity's residual sum, which leaves out the terms whose coefficient is zero
// where they add nothing: the value and the seeded derivative keep the bits of the sum over
// every term (recorded from it), in the plant's states and where powers or seeds overflow (a
// density of 1e60 kg/m3 gives a finite value only with the zero terms left in).
TEST(If97Transport, ViscosityKeepsTheBitsOfTheFullSum) {
  using namespace Transport;
  const struct {
    double d, T, dSeed, TSeed;
    uint64_t value, derivative;
  } cases[] = {
      {997.047, 298.15, 1, 0, 0x3f4d2a8e24216757ull, 0xbea18eeec6c57263ull},
      {997.047, 298.15, 0, 1, 0x3f4d2a8e24216757ull, 0xbef564ae8595f44cull},
      {0.004, 400, 1, 0, 0x3eebfd7ffa63bc94ull, 0x0000000000000000ull},
      {0.5, 900, 0.3, -2, 0x3f01a9a590f1e0e3ull, 0xbe741e8a12778db0ull},
      {322, 647.096, 1, 1, 0x3f04ac43b9a9a292ull, 0x3e82c58ae17c0866ull},
      {1e60, 300, 1, 0, 0x7d2fdaad77217487ull, 0xfff8000000000000ull},
      {1e60, 300, 0, 1, 0x7d2fdaad77217487ull, 0xfff8000000000000ull},
      {990, 1e-70, 0, 1, 0xc89290f53b65aebcull, 0xfff8000000000000ull},
      {985, 330, 1e30, 0, 0x3f400b1f70d66787ull, 0x44d994dac2d0d133ull},
      {985, 330, 0, 1e300, 0x3f400b1f70d66787ull, 0xfd27281a1fa11e8aull},
      {1e25, 1e-25, 1, 1, 0x8000000000000000ull, 0x8000000000000000ull},
  };
  const auto bits = [](double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bits(visc_dT(c.d, c.T)), c.value) << c.d << " " << c.T;
    EXPECT_EQ(bits(visc_dT_derf(c.d, c.T, c.dSeed, c.TSeed)), c.derivative)
        << c.d << " " << c.T << " " << c.dSeed << " " << c.TSeed;
  }
}

}  // namespace
