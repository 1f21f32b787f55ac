// The IF97 core: region equations, saturation line, backward equations, region boundaries and
// the third-order region equations.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "if97/if97_support.h"
#include "media/water_if97.h"
#include "media/water_if97_tables.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteam;
using namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic;
using namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions;
using ThermoSysPro::Properties::WaterSteam::BaseIF97::Isentropic::hofpT1;
using ThermoSysPro::Properties::WaterSteam::BaseIF97::Isentropic::hofpT2;
using if97_test::ModelErrorLog;
using if97_test::RelativeError;
using if97_test::ReportedMessage;
using if97_test::ReportedStack;

constexpr double R = 461.526;

// Properties of the releases' verification tables from a Gibbs record (regions 1, 2, 5).
double GibbsV(const GibbsDerivatives& g) { return g.R * g.T * g.pi * g.gpi / g.p; }
double GibbsH(const GibbsDerivatives& g) { return g.R * g.T * g.tau * g.gtau; }
double GibbsU(const GibbsDerivatives& g) { return g.R * g.T * (g.tau * g.gtau - g.pi * g.gpi); }
double GibbsS(const GibbsDerivatives& g) { return g.R * (g.tau * g.gtau - g.g); }
double GibbsCp(const GibbsDerivatives& g) { return -g.R * g.tau * g.tau * g.gtautau; }
double GibbsW(const GibbsDerivatives& g) {
  const double a = g.gpi - g.tau * g.gtaupi;
  return std::sqrt(g.R * g.T * g.gpi * g.gpi / (a * a / (g.tau * g.tau * g.gtautau) - g.gpipi));
}
// ... and from a Helmholtz record (region 3).
double HelmP(const HelmholtzDerivatives& f) { return f.d * f.R * f.T * f.delta * f.fdelta; }
double HelmH(const HelmholtzDerivatives& f) {
  return f.R * f.T * (f.tau * f.ftau + f.delta * f.fdelta);
}
double HelmU(const HelmholtzDerivatives& f) { return f.R * f.T * f.tau * f.ftau; }
double HelmS(const HelmholtzDerivatives& f) { return f.R * (f.tau * f.ftau - f.f); }
double HelmCp(const HelmholtzDerivatives& f) {
  const double a = f.delta * f.fdelta - f.delta * f.tau * f.fdeltatau;
  return f.R * (-f.tau * f.tau * f.ftautau +
                a * a / (2 * f.delta * f.fdelta + f.delta * f.delta * f.fdeltadelta));
}
double HelmW(const HelmholtzDerivatives& f) {
  const double a = f.delta * f.fdelta - f.delta * f.tau * f.fdeltatau;
  return std::sqrt(f.R * f.T *
                   (2 * f.delta * f.fdelta + f.delta * f.delta * f.fdeltadelta -
                    a * a / (f.tau * f.tau * f.ftautau)));
}

struct Printed {
  const char* what;
  std::function<double()> computed;  // in the units of the release (MPa, kJ/kg, ...)
  double value;
  int digits;  // significant digits printed
};

// Guards the coefficient tables, their exponents and the series evaluation: every value of the
// releases' computer-program verification tables is reproduced to within half a unit of its
// last printed digit (a relative bound of 5e-9 for nine digits, 5e-10 for ten).
TEST(If97Verification, ReproducesEveryPrintedDigit) {
  auto r1 = [](double pMPa, double T) { return g1(pMPa * 1e6, T); };
  auto r2 = [](double pMPa, double T) { return g2(pMPa * 1e6, T); };
  auto r5 = [](double pMPa, double T) { return g5(pMPa * 1e6, T); };
  auto r3 = [](double rho, double T) { return f3(rho, T); };
  const Printed table[] = {
      // IAPWS-IF97 Table 5, region 1.
      {"r1 v(3,300)", [&] { return GibbsV(r1(3, 300)); }, 0.100215168e-2, 9},
      {"r1 h(3,300)", [&] { return GibbsH(r1(3, 300)) / 1e3; }, 0.115331273e3, 9},
      {"r1 u(3,300)", [&] { return GibbsU(r1(3, 300)) / 1e3; }, 0.112324818e3, 9},
      {"r1 s(3,300)", [&] { return GibbsS(r1(3, 300)) / 1e3; }, 0.392294792, 9},
      {"r1 cp(3,300)", [&] { return GibbsCp(r1(3, 300)) / 1e3; }, 0.417301218e1, 9},
      {"r1 w(3,300)", [&] { return GibbsW(r1(3, 300)); }, 0.150773921e4, 9},
      {"r1 v(80,300)", [&] { return GibbsV(r1(80, 300)); }, 0.971180894e-3, 9},
      {"r1 h(80,300)", [&] { return GibbsH(r1(80, 300)) / 1e3; }, 0.184142828e3, 9},
      {"r1 u(80,300)", [&] { return GibbsU(r1(80, 300)) / 1e3; }, 0.106448356e3, 9},
      {"r1 s(80,300)", [&] { return GibbsS(r1(80, 300)) / 1e3; }, 0.368563852, 9},
      {"r1 cp(80,300)", [&] { return GibbsCp(r1(80, 300)) / 1e3; }, 0.401008987e1, 9},
      {"r1 w(80,300)", [&] { return GibbsW(r1(80, 300)); }, 0.163469054e4, 9},
      {"r1 v(3,500)", [&] { return GibbsV(r1(3, 500)); }, 0.120241800e-2, 9},
      {"r1 h(3,500)", [&] { return GibbsH(r1(3, 500)) / 1e3; }, 0.975542239e3, 9},
      {"r1 u(3,500)", [&] { return GibbsU(r1(3, 500)) / 1e3; }, 0.971934985e3, 9},
      {"r1 s(3,500)", [&] { return GibbsS(r1(3, 500)) / 1e3; }, 0.258041912e1, 9},
      {"r1 cp(3,500)", [&] { return GibbsCp(r1(3, 500)) / 1e3; }, 0.465580682e1, 9},
      {"r1 w(3,500)", [&] { return GibbsW(r1(3, 500)); }, 0.124071337e4, 9},
      // Table 7, backward T(p, h) of region 1.
      {"tph1(3,500)", [] { return tph1(3e6, 500e3); }, 0.391798509e3, 9},
      {"tph1(80,500)", [] { return tph1(80e6, 500e3); }, 0.378108626e3, 9},
      {"tph1(80,1500)", [] { return tph1(80e6, 1500e3); }, 0.611041229e3, 9},
      // Table 15, region 2.
      {"r2 v(0.0035,300)", [&] { return GibbsV(r2(0.0035, 300)); }, 0.394913866e2, 9},
      {"r2 h(0.0035,300)", [&] { return GibbsH(r2(0.0035, 300)) / 1e3; }, 0.254991145e4, 9},
      {"r2 u(0.0035,300)", [&] { return GibbsU(r2(0.0035, 300)) / 1e3; }, 0.241169160e4, 9},
      {"r2 s(0.0035,300)", [&] { return GibbsS(r2(0.0035, 300)) / 1e3; }, 0.852238967e1, 9},
      {"r2 cp(0.0035,300)", [&] { return GibbsCp(r2(0.0035, 300)) / 1e3; }, 0.191300162e1, 9},
      {"r2 w(0.0035,300)", [&] { return GibbsW(r2(0.0035, 300)); }, 0.427920172e3, 9},
      {"r2 v(0.0035,700)", [&] { return GibbsV(r2(0.0035, 700)); }, 0.923015898e2, 9},
      {"r2 h(0.0035,700)", [&] { return GibbsH(r2(0.0035, 700)) / 1e3; }, 0.333568375e4, 9},
      {"r2 u(0.0035,700)", [&] { return GibbsU(r2(0.0035, 700)) / 1e3; }, 0.301262819e4, 9},
      {"r2 s(0.0035,700)", [&] { return GibbsS(r2(0.0035, 700)) / 1e3; }, 0.101749996e2, 9},
      {"r2 cp(0.0035,700)", [&] { return GibbsCp(r2(0.0035, 700)) / 1e3; }, 0.208141274e1, 9},
      {"r2 w(0.0035,700)", [&] { return GibbsW(r2(0.0035, 700)); }, 0.644289068e3, 9},
      {"r2 v(30,700)", [&] { return GibbsV(r2(30, 700)); }, 0.542946619e-2, 9},
      {"r2 h(30,700)", [&] { return GibbsH(r2(30, 700)) / 1e3; }, 0.263149474e4, 9},
      {"r2 u(30,700)", [&] { return GibbsU(r2(30, 700)) / 1e3; }, 0.246861076e4, 9},
      {"r2 s(30,700)", [&] { return GibbsS(r2(30, 700)) / 1e3; }, 0.517540298e1, 9},
      {"r2 cp(30,700)", [&] { return GibbsCp(r2(30, 700)) / 1e3; }, 0.103505092e2, 9},
      {"r2 w(30,700)", [&] { return GibbsW(r2(30, 700)); }, 0.480386523e3, 9},
      // Table 24, backward T(p, h) of subregions 2a, 2b, 2c through the subregion choice.
      {"tph2(0.001,3000)", [] { return tph2(0.001e6, 3000e3); }, 0.534433241e3, 9},
      {"tph2(3,3000)", [] { return tph2(3e6, 3000e3); }, 0.575373370e3, 9},
      {"tph2(3,4000)", [] { return tph2(3e6, 4000e3); }, 0.101077577e4, 9},
      {"tph2(5,3500)", [] { return tph2(5e6, 3500e3); }, 0.801299102e3, 9},
      {"tph2(5,4000)", [] { return tph2(5e6, 4000e3); }, 0.101531583e4, 9},
      {"tph2(25,3500)", [] { return tph2(25e6, 3500e3); }, 0.875279054e3, 9},
      {"tph2(40,2700)", [] { return tph2(40e6, 2700e3); }, 0.743056411e3, 9},
      {"tph2(60,2700)", [] { return tph2(60e6, 2700e3); }, 0.791137067e3, 9},
      {"tph2(60,3200)", [] { return tph2(60e6, 3200e3); }, 0.882756860e3, 9},
      // Table 33, region 3.
      {"r3 p(500,650)", [&] { return HelmP(r3(500, 650)) / 1e6; }, 0.255837018e2, 9},
      {"r3 h(500,650)", [&] { return HelmH(r3(500, 650)) / 1e3; }, 0.186343019e4, 9},
      {"r3 u(500,650)", [&] { return HelmU(r3(500, 650)) / 1e3; }, 0.181226279e4, 9},
      {"r3 s(500,650)", [&] { return HelmS(r3(500, 650)) / 1e3; }, 0.405427273e1, 9},
      {"r3 cp(500,650)", [&] { return HelmCp(r3(500, 650)) / 1e3; }, 0.138935717e2, 9},
      {"r3 w(500,650)", [&] { return HelmW(r3(500, 650)); }, 0.502005554e3, 9},
      {"r3 p(200,650)", [&] { return HelmP(r3(200, 650)) / 1e6; }, 0.222930643e2, 9},
      {"r3 h(200,650)", [&] { return HelmH(r3(200, 650)) / 1e3; }, 0.237512401e4, 9},
      {"r3 u(200,650)", [&] { return HelmU(r3(200, 650)) / 1e3; }, 0.226365868e4, 9},
      {"r3 s(200,650)", [&] { return HelmS(r3(200, 650)) / 1e3; }, 0.485438792e1, 9},
      {"r3 cp(200,650)", [&] { return HelmCp(r3(200, 650)) / 1e3; }, 0.446579342e2, 9},
      {"r3 w(200,650)", [&] { return HelmW(r3(200, 650)); }, 0.383444594e3, 9},
      {"r3 p(500,750)", [&] { return HelmP(r3(500, 750)) / 1e6; }, 0.783095639e2, 9},
      {"r3 h(500,750)", [&] { return HelmH(r3(500, 750)) / 1e3; }, 0.225868845e4, 9},
      {"r3 u(500,750)", [&] { return HelmU(r3(500, 750)) / 1e3; }, 0.210206932e4, 9},
      {"r3 s(500,750)", [&] { return HelmS(r3(500, 750)) / 1e3; }, 0.446971906e1, 9},
      {"r3 cp(500,750)", [&] { return HelmCp(r3(500, 750)) / 1e3; }, 0.634165359e1, 9},
      {"r3 w(500,750)", [&] { return HelmW(r3(500, 750)); }, 0.760696041e3, 9},
      // Tables 35 and 36, the saturation line.
      {"psat(300)", [] { return psat(300) / 1e6; }, 0.353658941e-2, 9},
      {"psat(500)", [] { return psat(500) / 1e6; }, 0.263889776e1, 9},
      {"psat(600)", [] { return psat(600) / 1e6; }, 0.123443146e2, 9},
      {"tsat(0.1)", [] { return tsat(0.1e6); }, 0.372755919e3, 9},
      {"tsat(1)", [] { return tsat(1e6); }, 0.453035632e3, 9},
      {"tsat(10)", [] { return tsat(10e6); }, 0.584149488e3, 9},
      // The B2bc check point (Section 6.3), Eq. 20 as the subregion choice of tph2 forms it.
      {"B2bc p(3516.004323)",
       [] {
         const double eta = 3516.004323;
         return if97::kB2bc[0] + if97::kB2bc[1] * eta + if97::kB2bc[2] * eta * eta;
       },
       0.100000000e3, 9},
      // The B23 check point (Section 4).
      {"B23 p(623.15)", [] { return boundary23ofT(623.15) / 1e6; }, 0.165291643e2, 9},
      {"B23 T(16.5291643)", [] { return boundary23ofp(16.5291643e6); }, 0.623150000e3, 9},
      // Region 5, 1997 form.
      {"r5 v(0.5,1500)", [&] { return GibbsV(r5(0.5, 1500)); }, 0.138455354e1, 9},
      {"r5 h(0.5,1500)", [&] { return GibbsH(r5(0.5, 1500)) / 1e3; }, 0.521976332e4, 9},
      {"r5 u(0.5,1500)", [&] { return GibbsU(r5(0.5, 1500)) / 1e3; }, 0.452748654e4, 9},
      {"r5 s(0.5,1500)", [&] { return GibbsS(r5(0.5, 1500)) / 1e3; }, 0.965408431e1, 9},
      {"r5 cp(0.5,1500)", [&] { return GibbsCp(r5(0.5, 1500)) / 1e3; }, 0.261610228e1, 9},
      {"r5 w(0.5,1500)", [&] { return GibbsW(r5(0.5, 1500)); }, 0.917071933e3, 9},
      {"r5 v(8,1500)", [&] { return GibbsV(r5(8, 1500)); }, 0.865156616e-1, 9},
      {"r5 h(8,1500)", [&] { return GibbsH(r5(8, 1500)) / 1e3; }, 0.520609634e4, 9},
      {"r5 u(8,1500)", [&] { return GibbsU(r5(8, 1500)) / 1e3; }, 0.451397105e4, 9},
      {"r5 s(8,1500)", [&] { return GibbsS(r5(8, 1500)) / 1e3; }, 0.836546724e1, 9},
      {"r5 cp(8,1500)", [&] { return GibbsCp(r5(8, 1500)) / 1e3; }, 0.264453866e1, 9},
      {"r5 w(8,1500)", [&] { return GibbsW(r5(8, 1500)); }, 0.919708859e3, 9},
      {"r5 v(8,2000)", [&] { return GibbsV(r5(8, 2000)); }, 0.115743146, 9},
      {"r5 h(8,2000)", [&] { return GibbsH(r5(8, 2000)) / 1e3; }, 0.658380291e4, 9},
      {"r5 u(8,2000)", [&] { return GibbsU(r5(8, 2000)) / 1e3; }, 0.565785774e4, 9},
      {"r5 s(8,2000)", [&] { return GibbsS(r5(8, 2000)) / 1e3; }, 0.915671044e1, 9},
      {"r5 cp(8,2000)", [&] { return GibbsCp(r5(8, 2000)) / 1e3; }, 0.285306750e1, 9},
      {"r5 w(8,2000)", [&] { return GibbsW(r5(8, 2000)); }, 0.105435806e4, 9},
      // Region-3 backward release: h3ab, Table 5 (T3a, T3b) and Table 8 (v3a, v3b).
      {"h3ab(25)", [] { return h3ab_p(25e6) / 1e3; }, 2.095936454e3, 10},
      {"T3a(20,1700)", [] { return T3a_ph(20e6, 1700e3); }, 6.293083892e2, 10},
      {"T3a(50,2000)", [] { return T3a_ph(50e6, 2000e3); }, 6.905718338e2, 10},
      {"T3a(100,2100)", [] { return T3a_ph(100e6, 2100e3); }, 7.336163014e2, 10},
      {"T3b(20,2500)", [] { return T3b_ph(20e6, 2500e3); }, 6.418418053e2, 10},
      {"T3b(50,2400)", [] { return T3b_ph(50e6, 2400e3); }, 7.351848618e2, 10},
      {"T3b(100,2700)", [] { return T3b_ph(100e6, 2700e3); }, 8.420460876e2, 10},
      {"v3a(20,1700)", [] { return v3a_ph(20e6, 1700e3); }, 1.749903962e-3, 10},
      {"v3a(50,2000)", [] { return v3a_ph(50e6, 2000e3); }, 1.908139035e-3, 10},
      {"v3a(100,2100)", [] { return v3a_ph(100e6, 2100e3); }, 1.676229776e-3, 10},
      {"v3b(20,2500)", [] { return v3b_ph(20e6, 2500e3); }, 6.670547043e-3, 10},
      {"v3b(50,2400)", [] { return v3b_ph(50e6, 2400e3); }, 2.801244590e-3, 10},
      {"v3b(100,2700)", [] { return v3b_ph(100e6, 2700e3); }, 2.404234998e-3, 10},
      // The saturated densities from (p, T) are the reciprocals of the region volumes.
      {"1/d1n(3,300)", [] { return 1 / d1n(3e6, 300); }, 0.100215168e-2, 9},
      {"1/d2n(30,700)", [] { return 1 / d2n(30e6, 700); }, 0.542946619e-2, 9},
      // The enthalpies of the region determination.
      {"hofpT1(80,300)", [] { return hofpT1(80e6, 300) / 1e3; }, 0.184142828e3, 9},
      {"hofpT2(30,700)", [] { return hofpT2(30e6, 700) / 1e3; }, 0.263149474e4, 9},
  };
  for (const Printed& row : table) {
    const double unit =
        std::pow(10.0, std::floor(std::log10(std::fabs(row.value))) - row.digits + 1);
    EXPECT_LE(std::fabs(row.computed() - row.value), 0.5 * unit) << row.what;
  }
}

// Guards the clamps of the second-order Gibbs functions and the critical-point rule of f3.
TEST(If97RegionEquations, ClampReducedVariablesOnly) {
  const GibbsDerivatives a = g1(500, 300);
  EXPECT_EQ(a.p, 500);
  EXPECT_EQ(a.pi, 611.657 / 16530000.0);
  const GibbsDerivatives b = g2(1e5, 250);
  EXPECT_EQ(b.T, 250);
  EXPECT_EQ(b.tau, 540 / 273.16);
  const GibbsDerivatives c = g1(std::nan(""), 300);
  EXPECT_TRUE(std::isnan(c.p));
  EXPECT_EQ(c.pi, 611.657 / 16530000.0);
  EXPECT_EQ(g1(611.657, 300).g, g1(600, 300).g);  // at the limit and below it: the same

  const HelmholtzDerivatives d = f3(-400, 700);
  EXPECT_EQ(d.d, -400);
  EXPECT_EQ(d.delta, 400.0 / 322.0);
  EXPECT_EQ(f3(322, 647.096).delta, 0.999999999999999);
  EXPECT_EQ(f3(322, 650).delta, 1.0);
  EXPECT_EQ(f3(-322, 647.096).delta, 1.0);
  EXPECT_EQ(f3L3(322, 647.096).delta, 0.999999999999999);
  // No range error: region 2's equation evaluated at a compressed-liquid state.
  EXPECT_TRUE(std::isfinite(g2(30e6, 300).gpi));
}

// Guards the tables' derivative factors of the third order: each third derivative agrees with a
// difference quotient of the second derivative, and the first eight fields of the third-order
// records equal those of the second-order functions where these do not clamp.
TEST(If97RegionEquations, ThirdDerivativesMatchDifferenceQuotients) {
  using if97_test::Central;
  struct GibbsCase {
    const char* name;
    GibbsDerivatives3 (*third)(double, double, const if97::Frame*);
    GibbsDerivatives (*second)(double, double, const if97::Frame*);
    double pstar, Tstar, p, T;
  };
  const GibbsCase gibbs[] = {
      {"g1", g1L3, g1, 16530000.0, 1386.0, 3e6, 300},
      {"g1", g1L3, g1, 16530000.0, 1386.0, 80e6, 500},
      {"g2", g2L3, g2, 1e6, 540.0, 3500, 300},
      {"g2", g2L3, g2, 1e6, 540.0, 30e6, 700},
      {"g5", g5L3, g5, 1e6, 1000.0, 8e6, 1500},
  };
  for (const GibbsCase& c : gibbs) {
    const GibbsDerivatives3 g = c.third(c.p, c.T, nullptr);
    const GibbsDerivatives s = c.second(c.p, c.T, nullptr);
    EXPECT_EQ(g.gpi, s.gpi) << c.name;
    EXPECT_EQ(g.gtautau, s.gtautau) << c.name;
    EXPECT_EQ(g.gpitau, s.gtaupi) << c.name;
    // Derivatives by pi and tau through p = pi p* and T = T*/tau.
    auto atPi = [&](double pi) { return c.third(pi * c.pstar, c.T, nullptr); };
    auto atTau = [&](double tau) { return c.third(c.p, c.Tstar / tau, nullptr); };
    const double tol = 1e-6;
    EXPECT_LT(RelativeError(g.gpipipi, Central([&](double x) { return atPi(x).gpipi; }, g.pi)), tol)
        << c.name;
    EXPECT_LT(RelativeError(g.gpipitau, Central([&](double x) { return atPi(x).gpitau; }, g.pi)),
              tol)
        << c.name;
    EXPECT_LT(RelativeError(g.gtautautau,
                            Central([&](double x) { return atTau(x).gtautau; }, g.tau)),
              tol)
        << c.name;
    EXPECT_LT(RelativeError(g.gpitautau, Central([&](double x) { return atTau(x).gpitau; }, g.tau)),
              tol)
        << c.name;
  }
  for (double d : {200.0, 500.0}) {
    const HelmholtzDerivatives3 f = f3L3(d, 650);
    const HelmholtzDerivatives s = f3(d, 650);
    EXPECT_EQ(f.fdeltadelta, s.fdeltadelta);
    EXPECT_EQ(f.fdeltatau, s.fdeltatau);
    auto atDelta = [&](double delta) { return f3L3(delta * 322, 650); };
    auto atTau = [&](double tau) { return f3L3(d, 647.096 / tau); };
    const double tol = 1e-6;
    EXPECT_LT(RelativeError(f.fdeltadeltadelta,
                            Central([&](double x) { return atDelta(x).fdeltadelta; }, f.delta)),
              tol);
    EXPECT_LT(RelativeError(f.fdeltadeltatau,
                            Central([&](double x) { return atDelta(x).fdeltatau; }, f.delta)),
              tol);
    EXPECT_LT(RelativeError(f.ftautautau,
                            Central([&](double x) { return atTau(x).ftautau; }, f.tau)),
              tol);
    EXPECT_LT(RelativeError(f.fdeltatautau,
                            Central([&](double x) { return atTau(x).fdeltatau; }, f.tau)),
              tol);
  }
}

// Guards the comparisons of the third-order range checks: each limit itself is admitted, and
// the limits that the second-order functions do not have are not checked (no upper temperature
// in region 1, no lower one in region 5).
TEST(If97RegionEquations, ThirdOrderChecksAdmitTheirLimits) {
  const GibbsDerivatives3 admitted[] = {
      g1L3(100000000.0, 300), g2L3(100000000.0, 900), g1L3(1e5, 273.15), g2L3(1e5, 273.15),
      g2L3(1e5, 1073.15),     g5L3(10000000.0, 2273.15), g5L3(1e6, 300),  g1L3(1e5, 2000),
      g1L3(std::nextafter(611.657, 1e3), 300),
  };
  for (const GibbsDerivatives3& g : admitted) {
    EXPECT_TRUE(std::isfinite(g.g) && std::isfinite(g.gpipipi) && std::isfinite(g.gtautautau))
        << g.p << " Pa, " << g.T << " K";
  }
  const HelmholtzDerivatives3 f = f3L3(-322, 647.096);
  EXPECT_EQ(f.d, -322);
  EXPECT_EQ(f.delta, 1.0);
  // A negative density gives the derivatives of its absolute value.
  EXPECT_EQ(f3L3(-400, 700).fdeltadeltadelta, f3L3(400, 700).fdeltadeltadelta);
  EXPECT_EQ(f3L3(-400, 700).fdeltatautau, f3L3(400, 700).fdeltatautau);
}

// Guards the limits of the saturation line and the slope of psat.
TEST(If97SaturationLine, LimitsAndSlope) {
  EXPECT_LT(RelativeError(psat(273.16), 611.657), 1e-8);
  EXPECT_LT(RelativeError(psat(647.096), 22064000.0), 1e-8);
  EXPECT_EQ(psat(700), psat(647.096));
  for (double p : {611.657, 0.0, -5.0}) EXPECT_LT(RelativeError(tsat(p), 273.16), 1e-8) << p;
  for (double p : {22064000.0, 3e7, std::nan("")})
    EXPECT_LT(RelativeError(tsat(p), 647.096), 1e-8) << p;
  EXPECT_EQ(dptofT(700), dptofT(647.096));
  EXPECT_TRUE(std::isfinite(dptofT(250)));  // extrapolated, no error
  for (double T : {300.0, 450.0, 600.0, 640.0}) {
    const double quotient = if97_test::Central([](double t) { return psat(t); }, T, 1e-7);
    EXPECT_LT(RelativeError(dptofT(T), quotient), 1e-6) << T;
  }
  // tsat inverts psat.
  for (double T : {280.0, 373.15, 500.0, 640.0}) EXPECT_LT(RelativeError(tsat(psat(T)), T), 1e-9);
}

// Guards the subregion choice of tph2 at 4 MPa: 4 MPa itself is taken from 2b, not 2a (the two
// equations differ by more than their consistency there).
TEST(If97BackwardEquations, SubregionChoiceOfRegion2) {
  const double h = 3000e3;
  const double below = tph2(std::nextafter(4e6, 0), h);
  const double at = tph2(4e6, h);
  EXPECT_NE(below, at);
  EXPECT_LT(std::fabs(below - at), 0.1);  // both close to the true temperature

  // A pressure equal to the 2b/2c boundary pressure of its enthalpy is taken from 2c: it
  // continues the values above the boundary, not those below it.
  const double hb = 2.9e6, hs = hb * 0.001;
  const double piBC = if97::kB2bc[0] + if97::kB2bc[1] * hs + if97::kB2bc[2] * hs * hs;
  double pb = piBC * 1e6;
  while (pb * 1e-6 < piBC) pb = std::nextafter(pb, 1e9);
  while (pb * 1e-6 > piBC) pb = std::nextafter(pb, 0);
  ASSERT_EQ(pb * 1e-6, piBC);
  const double onBoundary = tph2(pb, hb);
  const double above = tph2(pb * (1 + 1e-12), hb), under = tph2(pb * (1 - 1e-12), hb);
  EXPECT_LT(std::fabs(onBoundary - above), 1e-6);
  EXPECT_GT(std::fabs(onBoundary - under), 1e-4);
}

// Guards the saturation enthalpy shortcut of hl_p and hv_p: it equals the h field of the full
// boiling and dew curve records, bit for bit, on both branches and above the critical pressure.
TEST(If97Boundaries, SaturationEnthalpiesEqualTheCurveRecords) {
  for (double p : {611.657, 1e3, 1e5, 3e5, 1e6, 1e7, 16.5e6, 16.6e6, 20e6, 22e6, 22063999.0,
                   22064000.0, 3e7, -1e5}) {
    EXPECT_EQ(hl_p(p), boilingcurve_p(p).h) << p;
    EXPECT_EQ(hv_p(p), dewcurve_p(p).h) << p;
    EXPECT_EQ(hvl_p(0, boilingcurve_p(p)), boilingcurve_p(p).h);
  }
  EXPECT_EQ(hl_p(3e7), hl_p(22063999.9999999));
  EXPECT_LT(hl_p(3e7), 2087546.84511715);
  EXPECT_GT(hv_p(3e7), 2087546.84511715);
  EXPECT_EQ(boilingcurve_p(1e5).cv, 0);
  EXPECT_EQ(dewcurve_p(20e6).cp, 0);
  EXPECT_NE(dewcurve_p(20e6).cv, 0);
  EXPECT_EQ(hl_p_R4b(22064000), 2087546.84511715);
  EXPECT_EQ(rhol_p_R4b(22064000), 322);
  EXPECT_EQ(rhov_p_R4b(3e7), 322);
  EXPECT_EQ(rhol_T(647.096), 322);
  EXPECT_EQ(rhov_T(700), 322);
  EXPECT_EQ(rhol_T(623.15), rhol_p_R4b(psat(623.15)));  // the fit branch, not d1n
}

// Guards the enthalpy limits folded at compile time: they equal the region equations on their
// isotherms (and on the B23 line) to rounding.
TEST(If97Boundaries, EnthalpyLimitsFollowTheRegionEquations) {
  for (double p : {1e3, 1e5, 1e6, 1e7, 5e7, 1e8}) {
    EXPECT_LT(RelativeError(hlowerofp1(p), hofpT1(p, 273.15)), 1e-11) << p;
    EXPECT_LT(RelativeError(hupperofp1(p), hofpT1(p, 623.15)), 1e-12) << p;
    EXPECT_LT(RelativeError(hupperofp2(p), hofpT2(p, 1073.15)), 1e-12) << p;
    const GibbsDerivatives lo = g5(p, 1073.15), hi = g5(p, 2273.15);
    EXPECT_LT(RelativeError(hlowerofp5(p), R * lo.T * lo.tau * lo.gtau), 1e-12) << p;
    EXPECT_LT(RelativeError(hupperofp5(p), R * hi.T * hi.tau * hi.gtau), 1e-12) << p;
  }
  for (double p : {14e6, 16.5292e6, 30e6, 1e8})
    EXPECT_LT(RelativeError(hlowerofp2(p), hofpT2(p, boundary23ofp(p))), 1e-12) << p;
  EXPECT_LT(RelativeError(boundary23ofp(boundary23ofT(623.15)), 623.15), 1e-12);
  EXPECT_LT(hlowerofp1(700), 0);  // region 1 at 273.15 K near the triple point
}


// Guards the failure texts: condition, message (values as the runtime's six-digit String
// conversion writes them, 1e+08) and the stack of function names, for each check of these
// functions.
TEST(If97CoreFailures, ReportTheirTexts) {
  const std::string basic = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.";
  const std::string regions = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.";
  const if97_test::FailureCase cases[] = {
      {"psat below the triple point", [] { psat(273.15); }, "T >= 273.16",
       "IF97 medium function psat: input temperature (= 273.15 K).\nlower than the triple point "
       "temperature 273.16 K",
       {basic + "psat"}},
      {"tph1 at the triple pressure", [] { tph1(611.657, 1e5); }, "p > 611.657",
       "IF97 medium function tph1 called with too low pressure\np = 611.657 Pa <= 611.657 Pa "
       "(triple point pressure)",
       {basic + "tph1"}},
      {"g1L3 above 100 MPa", [] { g1L3(100000001.0, 300); }, "p <= 100000000.0",
       "IF97 medium function g1: the input pressure (= 1e+08 Pa) is higher than 100 Mpa",
       {basic + "g1L3"}},
      {"g1L3 just below 273.15 K", [] { g1L3(1e5, std::nextafter(273.15, 0)); }, "T >= 273.15",
       "IF97 medium function g1: the temperature (= 273.15 K)  is lower than 273.15 K!",
       {basic + "g1L3"}},
      {"g1L3 at the triple pressure", [] { g1L3(611.657, 300); }, "p > 611.657",
       "IF97 medium function g1 called with too low pressure\np = 611.657 Pa <= 611.657 Pa "
       "(triple point pressure)",
       {basic + "g1L3"}},
      {"g1L3 where tau - 1.222 = 0", [] { g1L3(1e5, 1386.0 / 1.222); }, nullptr,
       "\nModel error - division by zero: (1) / (tau1) = (1) / (0)\n", {basic + "g1L3"}},
      {"g2L3 above 1073.15 K", [] { g2L3(1e5, 1073.16); }, "T <= 1073.15",
       "IF97 medium function g2: the input temperature (= 1073.16 K) is higher than the limit of "
       "1073.15 K",
       {basic + "g2L3"}},
      {"g5L3 above 10 MPa", [] { g5L3(10000001.0, 1500); }, "p <= 10000000.0",
       "IF97 medium function g5: input pressure (= 1e+07 Pa) is higher than 10 Mpa in region 5",
       {basic + "g5L3"}},
      {"g5L3 at 0 K", [] { g5L3(1e6, 0); }, nullptr,
       "\nModel error - division by zero: (1000.0) / (T) = (1000) / (0)\n", {basic + "g5L3"}},
      {"f3 at zero density", [] { f3(0, 700); }, nullptr,
       "\nModel error - Modelica.Math.log (f.delta) = Modelica.Math.log (0)\n", {basic + "f3"}},
      {"f3 at 0 K", [] { f3(500, 0); }, nullptr,
       "\nModel error - division by zero: (647.096) / (T) = (647.096) / (0)\n", {basic + "f3"}},
      {"f3L3 at zero density", [] { f3L3(0, 700); }, nullptr,
       "\nModel error - Modelica.Math.log (del) = Modelica.Math.log (0)\n", {basic + "f3L3"}},
      {"v3b_ph where pi equals minus its shift", [] { v3b_ph(-0.0661 * 100e6, 2000e3); },
       nullptr, "\nModel error - power: (pi+0.0661) ^ (I[i]) = (0) ^ (-12)\n",
       {basic + "v3b_ph"}},
      {"boundary23ofp at the triple pressure", [] { boundary23ofp(611.657); }, "p > 611.657",
       "IF97 medium function boundary23ofp called with too low pressure\np = 611.657 Pa <= "
       "611.657 Pa (triple point pressure)",
       {regions + "boundary23ofp"}},
      {"boundary23ofp below the B23 line", [] { boundary23ofp(13.9e6); }, nullptr,
       "\nModel error - power: ((pi-n[5])/n[3]) ^ (0.5) = (-18.4831) ^ (0.5)\n",
       {regions + "boundary23ofp"}},
      {"hlowerofp2 below the B23 line", [] { hlowerofp2(13.9e6); }, nullptr,
       "\nModel error - power: ((-13.91883977887)+pi) ^ (0.5) = (-0.0188398) ^ (0.5)\n",
       {regions + "hlowerofp2"}},
      {"hupperofp5 at NaN", [] { hupperofp5(std::nan("")); }, "p > 611.657",
       "IF97 medium function hupperofp5 called with too low pressure\np = nan Pa <= 611.657 Pa "
       "(triple point pressure)",
       {regions + "hupperofp5"}},
      {"hl_p_R4b above the critical pressure", [] { hl_p_R4b(22064001); }, nullptr,
       "\nModel error - Modelica.Math.acos (p/22064000.0) = Modelica.Math.acos (1)\n",
       {regions + "hl_p_R4b"}},
      {"hl_p at zero pressure", [] { hl_p(0); }, nullptr,
       "\nModel error - division by zero: (bpro.R) / (p) = (461.526) / (0)\n",
       {regions + "boilingcurve_p", regions + "hl_p"}},
      {"rhol_T below the triple point", [] { rhol_T(250); }, "T >= 273.16",
       "IF97 medium function psat: input temperature (= 250 K).\nlower than the triple point "
       "temperature 273.16 K",
       {basic + "psat", regions + "rhol_T"}},
      {"hofpT1 at the triple pressure", [] { hofpT1(611.657, 300); }, "p > 611.657",
       "IF97 medium function hofpT1  called with too low pressure\np = 611.657 Pa <= 611.657 Pa "
       "(triple point pressure)",
       {"ThermoSysPro.Properties.WaterSteam.BaseIF97.Isentropic.hofpT1"}},
  };
  if97_test::ExpectReports(cases);

}

// Guards the function-name chain against outliving a failure: after the error the thread's
// stack holds what it held before, so a later report cannot read a dead entry. Likewise the
// simple-string position: the converted numbers of a message take no room for good.
TEST(If97CoreFailures, LeaveTheFunctionStackAsFound) {
  RuntimeContext* context = RuntimeContextGet();
  FunctionStackEntry outer{"outer call", nullptr};
  context->functionStack = &outer;
  const std::vector<std::string> log = ModelErrorLog([] { hl_p(0); });
  const std::vector<std::string> expected = {
      "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.boilingcurve_p",
      "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hl_p", "outer call"};
  EXPECT_EQ(ReportedStack(log), expected);
  context->functionStack = nullptr;

  char* const position = StringMarkGet();
  ModelErrorLog([] { g1L3(100000001.0, 300); });
  EXPECT_EQ(StringMarkGet(), position);
}

}  // namespace
