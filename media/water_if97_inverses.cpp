// IF97 inverse iterations: density and temperature of region 3 from (p, h), density of
// region 3 from (p, T), temperature of region 5 from (p, h), with the Newton derivative records
// of the Helmholtz equation and the region-3 boundary densities.
#include "media/water_if97_internal.h"

namespace ThermoSysPro::Properties::Common {

using if97::Divide;
using if97::Frame;
using WaterSteam::Common::HelmholtzDerivatives;

namespace {

// Pressure is d * R * T * delta * fdelta and d is proportional to delta, so p grows as delta^2 *
// fdelta at fixed T; the product rule gives the factor 2 on fdelta and the fdeltadelta term.
double PressureDensityDerivative(const HelmholtzDerivatives& f) {
  return f.R * f.T * f.delta * (2 * f.fdelta + f.delta * f.fdeltadelta);
}

}  // namespace

// Holds only the pressure and its slope in d, which is all a Newton step in density at fixed T
// needs. It divides nothing, so it needs no frame of its own for error reports.
NewtonDerivativesPT Helmholtz_pT(const HelmholtzDerivatives& f, const Frame*) {
  NewtonDerivativesPT n;
  n.p = f.d * f.R * f.T * f.delta * f.fdelta;
  n.pd = PressureDensityDerivative(f);
  return n;
}

NewtonDerivativesPh Helmholtz_ph(const HelmholtzDerivatives& f, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.Common.Helmholtz_ph", caller};
  NewtonDerivativesPh n;
  const double cv = -f.R * f.tau * f.tau * f.ftautau;
  n.p = f.d * f.R * f.T * f.delta * f.fdelta;
  n.h = f.R * f.T * (f.tau * f.ftau + f.delta * f.fdelta);
  n.pd = PressureDensityDerivative(f);
  n.pt = f.R * f.d * f.delta * (f.fdelta - f.tau * f.fdeltatau);
  // Slope of h in d at constant T, (pd - T * pt / d) / d, which follows from h = u + p/d. It uses
  // n.pd and n.pt, so both must be set first.
  n.hd = Divide(at, n.pd - Divide(at, f.T * n.pt, "f.T*nderivs.pt", f.d, "f.d"),
                "nderivs.pd-f.T*nderivs.pt/f.d", f.d, "f.d");
  // Slope of h in T at constant d: cv from the internal energy plus pt / d from the p/d term.
  n.ht = cv + Divide(at, n.pt, "nderivs.pt", f.d, "f.d");
  return n;
}

}  // namespace ThermoSysPro::Properties::Common

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Inverses {

using Basic::f3;
using Basic::g5;
using if97::Divide;
using if97::Frame;
using if97::Message;
using Properties::Common::Helmholtz_ph;
using Properties::Common::Helmholtz_pT;

namespace {

// The region-1 derivative gamma_pi on the 623.15 K isotherm, folded at compile time into a
// series in pi1 = 7.1 - pi: row I holds the sum of n * tau1^J over the rows with that I.
constexpr auto kRegion1At62315 = if97::FoldAtB<if97::kRegion1>(1386.0 / 623.15 - 1.222, 0);

// A Newton step that leaves (dv, dl), or lands on an end, is put this far inside: sqrt(1e-15).
constexpr double kInsideBounds = 3.162277660168379e-8;
// Limit on the passes of each Newton loop below. A loop that meets its tolerance on the last pass
// still succeeds, because found is tested after the loop.
constexpr int kMaxIterations = 50;

}  // namespace

double dofp13(double p, const Frame*) {
  const double pi1 = 7.1 - p * 6.04960677555959e-8;
  // The series variable is 7.1 - pi, so its derivative has the opposite sign to gamma_pi, hence
  // the minus. Every folded row has J = 0, so the second argument does not affect the sum.
  const double G = -if97::Series<kRegion1At62315, if97::kFa>(pi1, 1).fa;
  // In p / (R * T * pi * gpi) the pressure cancels, leaving 16.53e6 / (461.526 * 623.15) = 57.4757
  // over gpi.
  return 57.4756752485113 / G;
}

double dofp23(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Inverses.dofp23", caller};
  const double pi = p / 1000000.0;
  // Temperature on the boundary between regions 2 and 3. At p = 16.5292 MPa the root is about
  // 1.6157, which gives 623.15 K. A pressure below 13.91883977887 MPa ends in the power error.
  const double T = 572.54459862746 +
                   31.3220101646784 * if97::SqrtPower(at, pi - 13.91883977887, "pi-13.91883977887");
  const double tau = 540.0 / T;
  // pi * gpi of region 2: 1 from the ideal-gas part plus pi times the residual part.
  const double piGpi23 = 1 + pi * if97::Series<if97::kRegion2Residual, if97::kFa>(pi, tau - 0.5).fa;
  return Divide(at, p, "p", 461.526 * T * piGpi23, "461.526*T*pi*gpi23");
}

// Solves p(d, T) = p for d by Newton steps held between the boundary densities dv and dl; delp is
// a relative tolerance. The negated range tests also reject a NaN.
Dofpt3Result dofpt3(double p, double T, double delp, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Inverses.dofpt3", caller};
  if (!(p >= if97::p23min))
    if97::FailAssert(at, "p >= 16529200.0",
                     Message() << "BaseIF97.dofpt3: function called outside of region 3! p too "
                                  "low\np = "
                               << p << " Pa < "
                               << "1.65292e+007"
                               << " Pa");
  if (!(T >= if97::T23min))
    if97::FailAssert(at, "T >= 623.15",
                     Message() << "BaseIF97.dofpt3: function called outside of region 3! T too "
                                  "low\nT = "
                               << T << " K < "
                               << "623.15"
                               << " K");
  if (!(p >= Regions::boundary23ofT(T, &at)))
    if97::FailAssert(at,
                     "p >= ThermoSysPro.Properties.WaterSteam.BaseIF97.Regions.boundary23ofT(T)",
                     Message() << "BaseIF97.dofpt3: function called outside of region 3! T too "
                                  "high\np = "
                               << p << " Pa, T = " << T << " K");
  const double dl = dofp13(p, &at);
  const double dv = dofp23(p, &at);
  const double Tmax = Regions::boundary23ofp(p, &at);
  double d;
  if (p > if97::pcrit) {
    // Linear in T between the two boundaries: T = 623.15 gives dl, and T = Tmax gives dl - (dl -
    // dv) = dv.
    d = dl + Divide(at, T - 623.15, "T-623.15", 623.15 - Tmax, "623.15-Tmax") * (dl - dv);
  } else if (Basic::tsat(p, &at) > T) {
    // Below saturation temperature the state is liquid, so the start lies midway between the
    // boiling density and dl; the other branch does the same with the dew density and dv.
    d = 0.5 * (Regions::rhol_p_R4b(p, &at) + dl);
  } else {
    d = 0.5 * (Regions::rhov_p_R4b(p, &at) + dv);
  }
  bool found = false;
  double dn = d;
  for (int i = 0; i < kMaxIterations && !found; ++i) {
    const Properties::Common::NewtonDerivativesPT n = Helmholtz_pT(f3(d, T, &at), &at);
    const double dp = n.p - p;
    // The test judges the density before this step, so the pass that converges still applies one
    // more correction.
    if (delp >= std::fabs(dp / p)) found = true;
    dn = d - Divide(at, dp, "dp", n.pd, "nDerivs.pd");
    if (dn > dv && dn < dl) {
      d = dn;
    } else if (dn > dl) {
      d = dl - kInsideBounds;
    } else {
      d = dv + kInsideBounds;
    }
  }
  if (!found)
    if97::FailAssert(at, "error <> 1",
                     Message() << "error in inverse function dofpt3: iteration failed");
  Dofpt3Result r;
  // This is the last raw Newton value, not d, which has been moved back between the bounds.
  r.d = dn;
  return r;
}

// Keeps a Newton iterate where the region-3 equation is usable. The density is limited first
// because both temperature limits depend on it: d = 800, T = 700 becomes d = 765, then T = 632.64,
// the upper limit there.
FixdTResult fixdT(double din, double Tin, const Frame*) {
  FixdTResult r;
  r.d = din > 765.0 ? 765.0 : din < 110.0 ? 110.0 : din;
  const double d = r.d;
  const double Tmax = d < 390.0 ? 554.3557377 + 0.809344262 * d : 1116.85 - 0.632948717 * d;
  const double Tmin = d < 322.0 ? 647.096 * (1 - (d - 322) * (d - 322) / 1e6)
                                : 647.096 * (1 - (d - 322) * (d - 322) / 1.44e6);
  r.T = Tin < Tmin ? Tmin : Tin > Tmax ? Tmax : Tin;
  return r;
}

Dtofph3Result dtofph3(double p, double h, double delp, double delh, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Inverses.dtofph3", caller};
  int subregion;
  if (p < if97::pcrit) {
    // A 10 J/kg margin lets an enthalpy slightly inside the dome count as liquid (1) or vapour
    // (2), so rounding at the saturation line does not trigger the assert.
    subregion = h < Regions::hl_p(p, &at) + 10 ? 1 : h > Regions::hv_p(p, &at) - 10 ? 2 : 0;
    if (subregion == 0)
      if97::FailAssert(at, "subregion <> 0",
                       Message() << "inverse iteration of dt from ph called in 2 phase region: "
                                    "this can not work");
  } else {
    subregion = h < Basic::h3ab_p(p, &at) ? 1 : 2;
  }
  double T, d;
  if (subregion == 1) {
    // The backward equations supply the starting point only; the loop refines it against f3. They
    // give specific volume, so the density is its reciprocal.
    T = Basic::T3a_ph(p, h, &at);
    d = Divide(at, 1, "1", Basic::v3a_ph(p, h, &at),
               "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.v3a_ph(p, h)");
  } else {
    T = Basic::T3b_ph(p, h, &at);
    d = Divide(at, 1, "1", Basic::v3b_ph(p, h, &at),
               "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.v3b_ph(p, h)");
  }
  bool found = false;
  for (int i = 0; i < kMaxIterations && !found; ++i) {
    const Properties::Common::NewtonDerivativesPh n = Helmholtz_ph(f3(d, T, &at), &at);
    const double dh = n.h - h;
    const double dp = n.p - p;
    if (delh >= std::fabs(dh / h) && delp >= std::fabs(dp / p)) found = true;
    // Solves the pair ht * deltaT + hd * deltad = dh and pt * deltaT + pd * deltad = dp by
    // Cramer's rule. Both differences use the same derivatives, so d and T must change only after
    // both are known.
    const double det = n.ht * n.pd - n.pt * n.hd;
    const double deltaT =
        Divide(at, n.pd * dh - n.hd * dp, "nDerivs.pd*dh-nDerivs.hd*dp", det, "det");
    const double deltad =
        Divide(at, n.ht * dp - n.pt * dh, "nDerivs.ht*dp-nDerivs.pt*dh", det, "det");
    const FixdTResult fixed = fixdT(d - deltad, T - deltaT, &at);
    d = fixed.d;
    T = fixed.T;
  }
  if (!found)
    if97::FailAssert(at, "error <> 1",
                     Message() << "error in inverse function dtofph3: iteration failed");
  Dtofph3Result r;
  r.d = d;
  r.T = T;
  return r;
}

// Newton iteration in T alone at fixed p, starting from 1500 K. T is not limited between steps,
// and the strict comparison means a reldh of zero can never converge.
Tofph5Result tofph5(double p, double h, double reldh, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Inverses.tofph5", caller};
  double T = 1500;
  bool found = false;
  for (int i = 0; i < kMaxIterations && !found; ++i) {
    const Common::GibbsDerivatives g = g5(p, T, &at);
    const double hc = 461.526 * T * g.tau * g.gtau;
    const double dh = hc - h;
    if (reldh > std::fabs(dh / h)) found = true;
    // The divisor is cp, the slope of h in T at constant pressure, so dh / cp is the temperature
    // correction.
    T = T - Divide(at, dh, "dh", -461.526 * g.tau * g.tau * g.gtautau,
                   " -461.526*g.tau*g.tau*g.gtautau");
  }
  if (!found)
    if97::FailAssert(at, "error <> 1",
                     Message() << "error in inverse function tofph5: iteration failed");
  Tofph5Result r;
  r.T = T;
  return r;
}

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Inverses
