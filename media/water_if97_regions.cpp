// IF97 region boundaries: the saturation curves and their near-critical fits, the saturated
// densities, the B23 line, the enthalpy limits of regions 1, 2 and 5, and the region
// determination from (p, h) and (p, T).
#include "media/water_if97_internal.h"

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions {

using Common::GibbsDerivatives;
using Common::HelmholtzDerivatives;
using Basic::dptofT;
using Basic::f3;
using Basic::g1;
using Basic::g2;
using Basic::psat;
using Basic::tsat;
using if97::Divide;
using if97::Frame;

namespace {

// The four names are shared by the public functions below and by the if97 helpers further down,
// which build the same frames without going through those functions. Keep them in one place so
// that both routes name the same function in a failure.
constexpr const char* kBoilingcurve = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.boilingcurve_p";
constexpr const char* kDewcurve = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.dewcurve_p";
constexpr const char* kHl = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hl_p";
constexpr const char* kHv = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hv_p";

// The boiling and dew curves stop this far below the critical pressure.
constexpr double kCurveLimit = 22063999.9999999;

constexpr const double* nB23 = if97::kB23 - 1;  // n[1] .. n[5] as in the release

// The near-critical fits: S * (1 + x*(c1 + x*(c2 + ... + x*cN))), x = arccos(p/pc). The
// density fits return the critical density from pc on without evaluating the arccos.
struct NearCriticalFit {
  // S of the formula above. At p = pc the arccos is 0, so the fit returns exactly this value.
  double scale;
  // Number of coefficients of c in use. The enthalpy fits fill 8 of the 10 places, and evaluation
  // starts at c[count - 1], so the zeros behind them are not read.
  int count;
  double c[10];
  // Set for the density fits only. An enthalpy fit evaluated above pc goes on to the domain test
  // of the arccos instead.
  bool criticalDensityAbovePc;
};

// The negative first coefficient makes the liquid enthalpy fall below hcrit as the pressure drops.
// For x = 0.1, which is p = 0.995 pc, the nested sum is about -0.3927 and the fit gives 0.9607 *
// hcrit.
constexpr NearCriticalFit kHlFit{
    if97::hcrit, 8,
    {-0.4945586958175176, 1.346800016564904, -3.889388153209752, 6.679385472887931,
     -6.75820241066552, 3.558919744656498, -0.717981855497894, -0.0001152032945617821},
    false};
// The vapour counterpart rises away from the critical point: x = 0.1 gives a nested sum of about
// 0.4687 and so 1.0469 * hcrit.
constexpr NearCriticalFit kHvFit{
    if97::hcrit, 8,
    {0.4880153718655694, 0.2079670746250689, -6.084122698421623, 25.08887602293532,
     -48.38215180269516, 45.66489164833212, -16.98555442961553, 0.0006616936460057692},
    false};
// Positive first coefficient here, negative in the vapour fit below: the two densities leave dcrit
// in opposite directions as x grows from 0.
constexpr NearCriticalFit kRholFit{
    if97::dcrit, 10,
    {1.903224079094824, -2.5314861802401123, -8.191449323843552, 94.34196116778385,
     -369.3676833623383, 796.6627910598293, -994.5385383600702, 673.2581177021598,
     -191.43077336405156, 0.00052536560808895},
    true};
constexpr NearCriticalFit kRhovFit{
    if97::dcrit, 10,
    {-1.8463850803362596, -1.1447872718878493, 59.18702203076563, -403.5391431811611,
     1437.2007245332388, -3015.853540307519, 3740.5790348670057, -2537.375817253895,
     725.8761975803782, -0.0011151111658332337},
    true};

// x = arccos(p/pc) behind its domain test.
double FitArgument(double p, const Frame& at) {
  const double r = p / 22064000.0;
  // Tested before the call because std::acos would answer a ratio outside [-1, 1] with a NaN that
  // carries no hint of its origin.
  if (r < -1 || r > 1) if97::FailDomain(at, "p/22064000.0", r, "Modelica.Math.acos");
  return std::acos(r);
}

double EvaluateFit(const NearCriticalFit& fit, double p, const Frame& at) {
  // Written as a negation so that p = pc takes the constant too.
  if (fit.criticalDensityAbovePc && !(p < if97::pcrit)) return if97::dcrit;
  const double x = FitArgument(p, at);
  // Horner's rule from the innermost coefficient outwards: with count = 8 it starts at c[7] and
  // the loop runs k from 6 down to 0.
  double nested = fit.c[fit.count - 1];
  for (int k = fit.count - 2; k >= 0; --k) nested = fit.c[k] + x * nested;
  return fit.scale * (1 + x * nested);
}

// d/dp of an enthalpy fit below pc: S * P'(x) * dx/dp with dx/dp = -1/(pc sqrt(1 - (p/pc)^2)).
double FitSlope(const NearCriticalFit& fit, double p, const Frame& at) {
  const double x = FitArgument(p, at);
  const double r = p / 22064000.0;
  double nested = fit.c[fit.count - 1], slope = 0;  // N(x) and N'(x) of P(x) = 1 + x N(x)
  // The slope has to be updated first, because it needs N(x) from before this step. For N = c0 +
  // c1*x the start is nested = c1, slope = 0, and the single pass gives slope = c1, then nested =
  // c0 + x*c1.
  for (int k = fit.count - 2; k >= 0; --k) {
    slope = nested + x * slope;
    nested = fit.c[k] + x * nested;
  }
  // The root vanishes at p = pc, where the slope is unbounded. SaturationEnthalpySlope comes here
  // only for p below kCurveLimit, which keeps the denominator above zero.
  const double dxdp = -Divide(at, 1, "1", 22064000.0 * std::sqrt(1 - r * r),
                              "22064000.0*sqrt(1-(p/22064000.0)^2)");
  // The product rule on 1 + x N(x) gives N(x) + x N'(x); dx/dp then turns it into a pressure
  // derivative.
  return fit.scale * (nested + x * slope) * dxdp;
}

enum class Side { Liquid, Vapour };

// Builds the whole record for one side of the saturation line. Above T23min it works from the
// Helmholtz function f3 at a fitted density, otherwise from the Gibbs function of region 1 or 2.
// The Helmholtz branch assigns cv and not cp, the Gibbs branch cp and not cv, so a reader of those
// two fields must know which branch applied.
SaturationCurveProperties SaturationCurve(double p, Side side, const Frame& at) {
  SaturationCurveProperties r;
  // From the limit up, the record stays at its near-critical state, so supercritical pressures
  // still get an answer and the arccos of the fits stays inside its domain.
  const double pl = p < kCurveLimit ? p : kCurveLimit;
  r.R = if97::R;
  r.T = tsat(pl, &at);
  r.dpT = dptofT(r.T, &at);
  if (r.T > if97::T23min) {
    r.d = side == Side::Liquid ? rhol_p_R4b(pl, &at) : rhov_p_R4b(pl, &at);
    const HelmholtzDerivatives f = f3(r.d, r.T, &at);
    // The enthalpy comes from its own fit and not from f, while the entropy in the next step does
    // come from f. A change to the density fit therefore moves s but leaves h as it is.
    r.h = side == Side::Liquid ? hl_p_R4b(pl, &at) : hv_p_R4b(pl, &at);
    r.s = f.R * (f.tau * f.ftau - f.f);
    r.cv = r.R * (-f.tau * f.tau * f.ftautau);
    r.pt = r.R * r.d * f.delta * (f.fdelta - f.tau * f.fdeltatau);
    r.pd = r.R * r.T * f.delta * (2.0 * f.fdelta + f.delta * f.fdeltadelta);
    // With v = 1/d the chain rule gives (dp/dv)_T = -d^2 (dp/dd)_T. Its inverse is vp, and vt
    // follows as -pt/pv.
    const double pv = -f.d * f.d * r.pd;
    r.vp = Divide(at, 1.0, "1", pv, "pv");
    r.vt = -Divide(at, r.pt, "bpro.pt", pv, "pv");
    return r;
  }
  const GibbsDerivatives g = side == Side::Liquid ? g1(p, r.T, &at) : g2(p, r.T, &at);
  // The specific volume is R*T*pi*gamma_pi/p; the quotient is written upside down to give the
  // density directly.
  r.d = Divide(at, p, "p", r.R * r.T * g.pi * g.gpi, "bpro.R*bpro.T*g.pi*g.gpi");
  r.h = r.R * r.T * g.tau * g.gtau;
  r.s = g.R * (g.tau * g.gtau - g.g);
  r.cp = -r.R * g.tau * g.tau * g.gtautau;
  r.vt = Divide(at, r.R, "bpro.R", p, "p") * (g.pi * g.gpi - g.tau * g.pi * g.gtaupi);
  r.vp = Divide(at, r.R * r.T, "bpro.R*bpro.T", p * p, "p*p") * g.pi * g.pi * g.gpipi;
  r.pt = -Divide(at, p / r.T * (g.gpi - g.tau * g.gtaupi), "p/bpro.T*(g.gpi-g.tau*g.gtaupi)",
                 g.gpipi * g.pi, "g.gpipi*g.pi");
  // (dp/dd)_T = -v^2 / (dv/dp)_T. With v proportional to gamma_pi and its pressure derivative to
  // gamma_pipi, the reducing pressure cancels and R*T*gpi^2/gpipi is left.
  r.pd = -Divide(at, r.R * r.T * g.gpi * g.gpi, "bpro.R*bpro.T*g.gpi*g.gpi", g.gpipi, "g.gpipi");
  return r;
}

// The h field of the boiling or dew curve, computed without the rest of the record from the
// curve's saturation temperature T = tsat(pl). It is the same arithmetic as in SaturationCurve.
// The only failure the record can have on its way there is the division by p of vt at p = 0;
// that case is left to the record itself.
double SaturationEnthalpy(double p, Side side, double T, const Frame& at) {
  if (p == 0) return SaturationCurve(p, side, at).h;
  const double pl = p < kCurveLimit ? p : kCurveLimit;
  // Same choice of branch as in the record, and the same pl. T must be the tsat(pl) of this very
  // p; it is handed in so that the liquid and the vapour side can share one evaluation.
  if (T > if97::T23min) return side == Side::Liquid ? hl_p_R4b(pl, &at) : hv_p_R4b(pl, &at);
  // Only the arguments of the region equation are held at the triple point. The factor T in the
  // result is not, so T * tau is exactly 1386 K (or 540 K for vapour) from Ttriple up and shrinks
  // with T / Ttriple below it.
  const double Tc = T > if97::Ttriple ? T : if97::Ttriple;
  const double pc = p > if97::ptriple ? p : if97::ptriple;
  if (side == Side::Liquid) {
    const Frame g1At{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g1", &at};
    const double tau = 1386.0 / Tc;
    return if97::R * T * tau * if97::Region1(pc / 16530000.0, tau, if97::kFb, g1At).gtau;
  }
  const Frame g2At{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g2", &at};
  const double tau = 540.0 / Tc;
  return if97::R * T * tau * if97::Region2(pc / 1000000.0, tau, if97::kFb, "g.pi", g2At).gtau;
}

// The saturation temperature of the boiling and dew curves at p.
double CurveTemperature(double p, const Frame& at) {
  return tsat(p < kCurveLimit ? p : kCurveLimit, &at);
}

// d/dp of SaturationEnthalpy, T = tsat(pl) as there. Where the pressure is limited (at or
// below the triple-point pressure, from the curves' limit up) the enthalpy does not move with
// p. On the Gibbs branch h(p, tsat(p)) moves by (dh/dp)_T + cp / (dpsat/dT).
double SaturationEnthalpySlope(double p, Side side, double T, const Frame& at) {
  const NearCriticalFit& fit = side == Side::Liquid ? kHlFit : kHvFit;
  // From kCurveLimit up the enthalpy is constant, and the zero returned here also keeps FitSlope
  // away from its singular point.
  if (T > if97::T23min) return p < kCurveLimit ? FitSlope(fit, p, at) : 0;
  // Returns before dptofT is asked for and inverted, so that division is not made in the range
  // where the pressure is held.
  if (!(p > if97::ptriple)) return 0;
  // Along the saturation line the temperature follows the pressure with dT/dp = 1 / (dpsat/dT).
  const double dTdp = Divide(at, 1, "1", dptofT(T, &at), "dptofT(T)");
  const bool liquid = side == Side::Liquid;
  const Frame gAt{liquid ? "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g1"
                         : "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g2",
                  &at};
  const double Tc = T > if97::Ttriple ? T : if97::Ttriple;
  // pi is p / pstar, so a derivative by pi becomes one by p after division by pstar. The pairs
  // 16.53 MPa with 1386 K and 1 MPa with 540 K belong to regions 1 and 2 and must be switched
  // together.
  const double pstar = liquid ? 16530000.0 : 1000000.0;
  const double tau = (liquid ? 1386.0 : 540.0) / Tc;
  // Second order is needed here, unlike in SaturationEnthalpy, because both the mixed derivative
  // and gamma_tautau enter the result.
  const if97::GibbsDimensionless g =
      liquid ? if97::Region1(p / pstar, tau, if97::kSecondOrder, gAt)
             : if97::Region2(p / pstar, tau, if97::kSecondOrder, "g.pi", gAt);
  const double cp = -if97::R * tau * tau * g.gtautau;
  return if97::R * T * tau * g.gpitau / pstar + cp * dTdp;
}

// Region 1 and region 2 enthalpies on fixed isotherms, folded at compile time into series in
// pi1 = 7.1 - pi (region 1) or pi (region 2) alone: gamma_tau at the isotherm.
constexpr double kTau27315 = 1386.0 / 273.15;
constexpr double kTau62315 = 1386.0 / 623.15;
constexpr double kTau107315 = 540.0 / 1073.15;
constexpr auto kRegion1GtauAt27315 = if97::FoldAtB<if97::kRegion1>(kTau27315 - 1.222, 1);
constexpr auto kRegion1GtauAt62315 = if97::FoldAtB<if97::kRegion1>(kTau62315 - 1.222, 1);
// The residual part of region 2 has powers of tau - 0.5, which is only about 0.0032 at 1073.15 K.
constexpr auto kRegion2GtauAt107315 = if97::FoldAtB<if97::kRegion2Residual>(kTau107315 - 0.5, 1);
// The ideal part can be a plain number: its only pressure term is ln(pi), which drops out on
// differentiating by tau.
constexpr double kRegion2IdealGtauAt107315 = if97::IdealAtTau<if97::kRegion2Ideal>(kTau107315, 1);

// h = R * 1386 K * gamma_tau of region 1 on an isotherm folded above.
template <const auto& isotherm>
double Region1EnthalpyOnIsotherm(double p) {
  // The temperature itself cancels, since T * tau = 1386 K on each isotherm. The series runs in
  // 7.1 - pi, so p = 16.53 MPa enters as 6.1.
  return 639675.036 * if97::Series<isotherm, if97::kF>(7.1 - p / 16530000.0, 1).f;
}

// h / (R * 1000 K) of region 5 (the 1997 residual part) on its two limiting isotherms, as a
// cubic in pi = p / 1 MPa.
constexpr double kRegion5HAt107315[4] = {9.01505286876203, -0.00979043490246092,
                                         -2.03245575263501e-5, 3.36540214679088e-7};
constexpr double kRegion5HAt227315[4] = {15.9838891400332, -0.000489898813722568,
                                         -5.01510211858761e-8, 7.5006972718273e-8};
double Region5EnthalpyOnIsotherm(double p, const double (&c)[4]) {
  const double pi = p / 1e6;
  // Horner form, with 461526 = R * 1000 K. On the lower isotherm p = 10 MPa gives 8.91545 in the
  // bracket, hence about 4.1147e6 J/kg.
  return 461526.0 * (c[0] + pi * (c[1] + pi * (c[2] + c[3] * pi)));
}

}  // namespace

SaturationCurveProperties boilingcurve_p(double p, const Frame* caller) {
  const Frame at{kBoilingcurve, caller};
  return SaturationCurve(p, Side::Liquid, at);
}

SaturationCurveProperties dewcurve_p(double p, const Frame* caller) {
  const Frame at{kDewcurve, caller};
  return SaturationCurve(p, Side::Vapour, at);
}

// Neither the pressure nor the frame is looked at. The caller has to pass a record that was built
// for the pressure it means.
double hvl_p(double, const SaturationCurveProperties& bpro, const Frame*) { return bpro.h; }

double hl_p(double p, const Frame* caller) {
  const Frame at{kHl, caller};
  return if97::SaturationEnthalpyAt(p, false, if97::SaturationCurveTemperature(p, at), at);
}

double hv_p(double p, const Frame* caller) {
  const Frame at{kHv, caller};
  return if97::SaturationEnthalpyAt(p, true, if97::SaturationCurveTemperature(p, at), at);
}

// This and the three functions after it do not limit p themselves; SaturationCurve passes them the
// limited pressure, other callers must mind the critical point.
double hl_p_R4b(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hl_p_R4b", caller};
  return EvaluateFit(kHlFit, p, at);
}

double hv_p_R4b(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hv_p_R4b", caller};
  return EvaluateFit(kHvFit, p, at);
}

double rhol_p_R4b(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.rhol_p_R4b", caller};
  return EvaluateFit(kRholFit, p, at);
}

double rhov_p_R4b(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.rhov_p_R4b", caller};
  return EvaluateFit(kRhovFit, p, at);
}

double d1n(double p, double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.d1n", caller};
  const double pi = p / 16530000.0;
  const double tau = Divide(at, 1386.0, "1386.0", T, "T");
  const double gpi = if97::Region1(pi, tau, if97::kFa, at).gpi;
  // The pressure cancels against pi, so for p other than 0 the result equals 16530000 /
  // (R*T*gamma_pi). At p = 0 both sides of the quotient are zero, and the division goes through
  // the check.
  return Divide(at, p, "p", 461.526 * T * pi * gpi, "461.526*T*pi*gpi");
}

double d2n(double p, double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.d2n", caller};
  const double pi = p / 1000000.0;
  const double tau = Divide(at, 540.0, "540.0", T, "T");
  // Has to come before Region2, since the ideal part of gamma_pi is 1/pi.
  if (pi == 0) if97::FailDivisionByZero(at, "1.0", 1, "pi", 0);
  const double gpi = if97::Region2(pi, tau, if97::kFa, "pi", at).gpi;
  return Divide(at, p, "p", 461.526 * T * pi * gpi, "461.526*T*pi*gpi");
}

double rhol_T(double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.rhol_T", caller};
  // Evaluated ahead of the range tests, so a failure inside psat shows up even for a T whose
  // answer would be the constant dcrit. The ranges are: region-1 equation below T23min, density
  // fit from there up to Tcrit, dcrit from Tcrit on. rhov_T is built the same way.
  const double p = psat(T, &at);
  if (T < if97::T23min) return d1n(p, T, &at);
  if (T < if97::Tcrit) return rhol_p_R4b(p, &at);
  return if97::dcrit;
}

double rhov_T(double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.rhov_T", caller};
  const double p = psat(T, &at);
  if (T < if97::T23min) return d2n(p, T, &at);
  if (T < if97::Tcrit) return rhov_p_R4b(p, &at);
  return if97::dcrit;
}

double boundary23ofT(double T, const Frame*) {
  return 1e6 * (nB23[1] + T * (nB23[2] + T * nB23[3]));
}

// Inverse of boundary23ofT by the positive root of the parabola. The root needs pi of at least
// n[5]; region_pT calls this only from p23min up.
double boundary23ofp(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.boundary23ofp", caller};
  if97::CheckTriplePressure(at, p, "boundary23ofp");
  const double pi = p / 1e6;
  const double q = Divide(at, pi - nB23[5], "pi-n[5]", nB23[3], "n[3]");
  return nB23[4] + if97::SqrtPower(at, q, "(pi-n[5])/n[3]");
}

double hlowerofp1(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hlowerofp1", caller};
  if97::CheckTriplePressure(at, p, "hlowerofp1");
  return Region1EnthalpyOnIsotherm<kRegion1GtauAt27315>(p);
}

double hupperofp1(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hupperofp1", caller};
  if97::CheckTriplePressure(at, p, "hupperofp1");
  return Region1EnthalpyOnIsotherm<kRegion1GtauAt62315>(p);
}

double hlowerofp2(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hlowerofp2", caller};
  if97::CheckTriplePressure(at, p, "hlowerofp2");
  const double pi = p / 1e6;
  // q1 is the temperature of the B23 line at p, with its coefficients written out as numbers. At
  // 16.5292 MPa the root is about 1.6157 and q1 = 572.545 + 50.606 = 623.15 K. Below about 13.919
  // MPa the argument of the root is negative; RegionPhSteps asks for this limit only from p23min
  // up.
  const double q1 = 572.54459862746 +
                    31.3220101646784 * if97::SqrtPower(at, -13.91883977887 + pi,
                                                       "(-13.91883977887)+pi");
  const double tau = Divide(at, 540.0, "540.0", q1, "q1");
  const double gtau = if97::Region2(pi, tau, if97::kFb, "pi", at).gtau;
  // R * T * tau * gamma_tau with T * tau = 540 K, so q1 is not needed again.
  return 461.526 * 540.0 * gtau;
}

double hupperofp2(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hupperofp2", caller};
  if97::CheckTriplePressure(at, p, "hupperofp2");
  const double pi = p / 1e6;
  // Ideal and residual gamma_tau at 1073.15 K added together; only the residual series still
  // depends on the pressure.
  return 461.526 * 540.0 *
         (kRegion2IdealGtauAt107315 + if97::Series<kRegion2GtauAt107315, if97::kF>(pi, 1).f);
}

double hlowerofp5(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hlowerofp5", caller};
  if97::CheckTriplePressure(at, p, "hlowerofp5");
  return Region5EnthalpyOnIsotherm(p, kRegion5HAt107315);
}

double hupperofp5(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.hupperofp5", caller};
  if97::CheckTriplePressure(at, p, "hupperofp5");
  return Region5EnthalpyOnIsotherm(p, kRegion5HAt227315);
}

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions

namespace if97 {

namespace Regions = ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions;
namespace Isentropic = ThermoSysPro::Properties::WaterSteam::BaseIF97::Isentropic;
using ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic::tsat;

// One temperature serves both curves, and it is evaluated under the boiling curve's name even when
// the vapour enthalpy is wanted.
double SaturationCurveTemperature(double p, const Frame& at) {
  const Frame curve{Regions::kBoilingcurve, &at};
  return Regions::CurveTemperature(p, curve);
}

double SaturationEnthalpyAt(double p, bool vapour, double T, const Frame& at) {
  const Frame curve{vapour ? Regions::kDewcurve : Regions::kBoilingcurve, &at};
  return Regions::SaturationEnthalpy(p, vapour ? Regions::Side::Vapour : Regions::Side::Liquid,
                                     T, curve);
}

double SaturationEnthalpySlope(double p, bool vapour, double T, const Frame& at) {
  const Frame curve{vapour ? Regions::kDewcurve : Regions::kBoilingcurve, &at};
  return Regions::SaturationEnthalpySlope(
      p, vapour ? Regions::Side::Vapour : Regions::Side::Liquid, T, curve);
}

// Computed on first request and then kept for both sides. The flag is set after the value, so a
// call left by an exception does not mark the temperature as known. The frame matters only in the
// call that computes.
double SaturationEnthalpies::Temperature(const Frame& at) {
  if (!haveT_) {
    T_ = SaturationCurveTemperature(p_, at);
    haveT_ = true;
  }
  return T_;
}

double SaturationEnthalpies::Liquid(const Frame& at) {
  if (!haveLiquid_) {
    const Frame hlAt{Regions::kHl, &at};
    liquid_ = SaturationEnthalpyAt(p_, false, Temperature(hlAt), hlAt);
    haveLiquid_ = true;
  }
  return liquid_;
}

double SaturationEnthalpies::Vapour(const Frame& at) {
  if (!haveVapour_) {
    const Frame hvAt{Regions::kHv, &at};
    vapour_ = SaturationEnthalpyAt(p_, true, Temperature(hvAt), hvAt);
    haveVapour_ = true;
  }
  return vapour_;
}

// The slopes are not kept, only the temperature they start from. A second request repeats the rest
// of the work.
double SaturationEnthalpies::LiquidSlope(const Frame& at) {
  const Frame hlAt{Regions::kHl, &at};
  return SaturationEnthalpySlope(p_, false, Temperature(hlAt), hlAt);
}

double SaturationEnthalpies::VapourSlope(const Frame& at) {
  const Frame hvAt{Regions::kHv, &at};
  return SaturationEnthalpySlope(p_, true, Temperature(hvAt), hvAt);
}

// Returns the region 1 to 5, or a negative code. The order of the tests matters: phase 2 answers 4
// before any range is looked at, then -1 marks a point out of range. Since that test has already
// removed enthalpies above the region-5 upper limit, -2 is left for h exactly on it.
int RegionPhSteps(double p, double h, int phase, SaturationEnthalpies& sat, const Frame& at) {
  if (phase == 2) return 4;
  // The pressure tests stand first so that a p below ptriple returns -1 before hlowerofp1 runs its
  // own pressure check.
  if (p < ptriple || p > 1e8 || h < Regions::hlowerofp1(p, &at) ||
      (p < 1e7 && h > Regions::hupperofp5(p, &at)) ||
      (p >= 1e7 && h > Regions::hupperofp2(p, &at)))
    return -1;
  // Decides which side of the dome can matter, so that only one saturation enthalpy has to be
  // compared.
  const bool low = h < hcrit;
  if (p < p23min) {
    if (low) {
      if (phase == 1) return 1;
      // The comparison uses the region-1 equation at tsat(p), not sat. An h equal to the
      // saturation value counts as two-phase; the vapour side below treats equality alike.
      return Isentropic::hofpT1(p, tsat(p, &at), &at) > h ? 1 : 4;
    }
    // Region 5 is admitted below 10 MPa only. From 10 MPa up an enthalpy above the region-5
    // lower limit is region 2 up to the range test's region-2 upper limit (both limits belong
    // to 1073.15 K, the region-2 one some 20 J/kg higher there).
    if (p < 1e7 && h > Regions::hlowerofp5(p, &at))
      return h < Regions::hupperofp5(p, &at) ? 5 : -2;
    if (phase == 1) return 2;
    return h > Isentropic::hofpT2(p, tsat(p, &at), &at) ? 2 : 4;
  }
  if (low) {
    if (h < Regions::hupperofp1(p, &at)) return 1;
    // From p23min up, phase = 1 no longer plays a part. The saturation enthalpy is evaluated
    // before pcrit is tested, which works above the critical point because its pressure is limited
    // there. At 25 MPa the answer is 3 whichever way the first comparison goes.
    return h < sat.Liquid(at) || p > pcrit ? 3 : 4;
  }
  if (h > Regions::hlowerofp2(p, &at)) return 2;
  // Mirror of the liquid side: above the dew enthalpy, or at any pressure over pcrit, the point is
  // region 3, otherwise two-phase.
  return h > sat.Vapour(at) || p > pcrit ? 3 : 4;
}

}  // namespace if97

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions {

int region_ph(double p, double h, int phase, int mode, const Frame* caller) {
  const Frame at{if97::kRegionPhName, caller};
  // A mode other than 0 is the region number itself and is returned unchecked, before any property
  // is evaluated.
  if (mode != 0) return mode;
  if97::SaturationEnthalpies sat(p);
  // Both results are dropped here but stay in sat for the steps. Asking for them first means that
  // a pressure at which they fail is reported as that failure, not answered by the -1 of the range
  // test or the 4 of phase 2.
  sat.Liquid(at);
  sat.Vapour(at);
  return if97::RegionPhSteps(p, h, phase, sat, at);
}

// Makes no range test and never finds region 4 by itself: a T equal to tsat(p) counts as region 1,
// and one on the B23 line as region 2. Region 5 is found only below p23min.
int region_pT(double p, double T, int mode, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.region_pT", caller};
  if (mode != 0) return mode;
  if (p < if97::p23min) {
    if (T > 1073.15) return 5;
    return T > tsat(p, &at) ? 2 : 1;
  }
  if (T < if97::T23min) return 1;
  return T < boundary23ofp(p, &at) ? 3 : 2;
}

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Regions
