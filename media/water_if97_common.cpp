// Property records from the IF97 derivative records: the pressure-enthalpy and
// pressure-temperature records of the single-phase regions, the boundary records of the
// saturation line and the two-phase record of region 4.
#include "media/water_if97_internal.h"

namespace ThermoSysPro::Properties::WaterSteam::Common {

using if97::Divide;
using if97::Frame;

namespace {

constexpr const char* kGibbsToPropsPh = "ThermoSysPro.Properties.WaterSteam.Common.gibbsToProps_ph";
constexpr const char* kGibbsToPropsPT = "ThermoSysPro.Properties.WaterSteam.Common.gibbsToProps_pT";

// The Gibbs conversions use the pressure limited at the triple point.
double LimitedPressure(const GibbsDerivatives& g) {
  // g.pi was formed from the limited pressure while g.p was not, so the limit is repeated here to
  // make the two agree. For g.p = 500 the conversions use 611.657.
  return g.p > if97::ptriple ? g.p : if97::ptriple;
}

// dv/dT at constant p and dv/dp at constant T from a Gibbs record.
double GibbsVt(const GibbsDerivatives& g, double p) {
  // Follows from v = R T pi gpi / p. The ratio pi / p is the reciprocal of the reference pressure,
  // which holds only if p is the limited pressure behind g.pi.
  return g.R / p * (g.pi * g.gpi - g.tau * g.pi * g.gtaupi);
}
double GibbsVp(const GibbsDerivatives& g, double p) {
  return g.R * g.T / (p * p) * g.pi * g.pi * g.gpipi;
}

// cv, pd, pt and cp of a Helmholtz record.
struct HelmholtzSecond {
  // pd is dp/d(rho) at constant T and pt is dp/dT at constant density.
  double cv, pd, pt, cp;
};
HelmholtzSecond Second(const HelmholtzDerivatives& f, const Frame& at) {
  HelmholtzSecond s;
  s.cv = -f.R * f.tau * f.tau * f.ftautau;
  s.pd = f.R * f.T * f.delta * (2 * f.fdelta + f.delta * f.fdeltadelta);
  s.pt = f.R * f.d * f.delta * (f.fdelta - f.tau * f.fdeltatau);
  const double a = f.delta * f.fdelta - f.delta * f.tau * f.fdeltatau;
  // This is cv plus R a^2 over the denominator, where a is pt / (R d) and the denominator is pd /
  // (R T). The denominator tends to zero with pd at the critical point, so cp grows without bound
  // there.
  s.cp = f.R * (-f.tau * f.tau * f.ftautau +
                Divide(at, a * a, "(f.delta*f.fdelta-f.delta*f.tau*f.fdeltatau)^2",
                       2 * f.delta * f.fdelta + f.delta * f.delta * f.fdeltadelta,
                       "2*f.delta*f.fdelta+f.delta*f.delta*f.fdeltadelta"));
  return s;
}

// The derivatives of u at constant h and at constant p, from the density derivatives: with
// u = h - p/d, du/dp = -1/d + p/d^2 dd/dp and du/dh = 1 + p/d^2 dd/dh. They hold in every region.
void SetEnergyDerivatives(FluidPropertiesPh& pro, double p, const Frame& at) {
  // Reads pro.d, pro.ddph and pro.ddhp, so it must be called after these are set.
  const double v = Divide(at, 1, "1", pro.d, "pro.d");
  pro.duph = -v + p * v * v * pro.ddph;
  pro.duhp = 1 + p * v * v * pro.ddhp;
}

}  // namespace

FluidPropertiesPh gibbsToProps_ph(const GibbsDerivatives& g, const Frame* caller) {
  const Frame at{kGibbsToPropsPh, caller};
  // Fields that are not assigned below, such as x, keep their start values.
  FluidPropertiesPh pro = FluidPropertiesPhStart;
  const double p = LimitedPressure(g);
  const double vt = GibbsVt(g, p);
  const double vp = GibbsVp(g, p);
  // The bounds of 200 and 6000 K affect pro.T and the density; the other properties use g.T as it
  // stands.
  const double Tlow = g.T > 200 ? g.T : 200;
  pro.T = Tlow < 6000 ? Tlow : 6000;
  pro.d = Divide(at, p, "max(g.p, 611.657)", g.R * pro.T * g.pi * g.gpi, "g.R*pro.T*g.pi*g.gpi");
  pro.u = g.T * g.R * (g.tau * g.gtau - g.pi * g.gpi);
  pro.s = g.R * (g.tau * g.gtau - g.g);
  pro.cp = -g.R * g.tau * g.tau * g.gtautau;
  // With v = 1/d, d(rho)/dh at constant p is -d^2 vt / cp. The next line follows from dh/dp = v -
  // T vt at constant T, which gives dv/dp at constant h as (vp cp - vt v + T vt^2) / cp.
  pro.ddhp = -Divide(at, pro.d * pro.d * vt, "pro.d*pro.d*vt", pro.cp, "pro.cp");
  pro.ddph = -Divide(at, pro.d * pro.d * (vp * pro.cp - vt / pro.d + g.T * vt * vt),
                     "pro.d*pro.d*(vp*pro.cp-vt/pro.d+g.T*vt*vt)", pro.cp, "pro.cp");
  SetEnergyDerivatives(pro, g.p, at);
  return pro;
}

FluidPropertiesPT gibbsToProps_pT(const GibbsDerivatives& g, const Frame* caller) {
  const Frame at{kGibbsToPropsPT, caller};
  FluidPropertiesPT pro;
  const double p = LimitedPressure(g);
  const double vt = GibbsVt(g, p);
  const double vp = GibbsVp(g, p);
  // Uses g.T directly, without the temperature bounds of gibbsToProps_ph.
  pro.d = Divide(at, p, "max(g.p, 611.657)", g.R * g.T * g.pi * g.gpi, "g.R*g.T*g.pi*g.gpi");
  pro.h = g.R * g.T * g.tau * g.gtau;
  pro.u = g.T * g.R * (g.tau * g.gtau - g.pi * g.gpi);
  pro.s = g.R * (g.tau * g.gtau - g.g);
  pro.cp = -g.R * g.tau * g.tau * g.gtautau;
  pro.ddTp = -pro.d * pro.d * vt;
  pro.ddpT = -pro.d * pro.d * vp;
  // Both derivatives of u come from u = h - p v: dh/dp at constant T is v - T vt, and the v
  // cancels against the one from p v.
  pro.dupT = -g.T * vt - g.p * vp;
  pro.duTp = pro.cp - g.p * vt;
  return pro;
}

FluidPropertiesPh helmholtzToProps_ph(const HelmholtzDerivatives& f, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.helmholtzToProps_ph", caller};
  FluidPropertiesPh pro = FluidPropertiesPhStart;
  const HelmholtzSecond s = Second(f, at);
  pro.T = f.T;
  pro.d = f.d;
  pro.u = f.R * f.T * f.tau * f.ftau;
  pro.s = f.R * (f.tau * f.ftau - f.f);
  pro.cp = s.cp;
  // With pd = 0 this still leaves T pt^2, so the quotients below stay finite where a form with cp
  // would not.
  const double det = f.d * f.d * s.pd * s.cv + f.T * s.pt * s.pt;
  // d(rho)/dp at constant h is rho (cv rho + pt)/det and d(rho)/dh at constant p is
  // -rho^2 pt/det (the Jacobian of (p, h) over (rho, T)).
  pro.ddph =
      Divide(at, f.d * (s.cv * f.d + s.pt), "f.d*(cv*f.d+pt)", det, "f.d*f.d*pd*cv+f.T*pt*pt");
  pro.ddhp = -Divide(at, f.d * f.d * s.pt, "f.d*f.d*pt", det, "f.d*f.d*pd*cv+f.T*pt*pt");
  // The pressure is rebuilt from the record, which is given by density and temperature.
  const double p = f.d * f.R * f.T * f.delta * f.fdelta;
  SetEnergyDerivatives(pro, p, at);
  return pro;
}

FluidPropertiesPT helmholtzToProps_pT(const HelmholtzDerivatives& f, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.helmholtzToProps_pT", caller};
  FluidPropertiesPT pro;
  const HelmholtzSecond s = Second(f, at);
  pro.d = f.d;
  pro.h = f.R * f.T * (f.tau * f.ftau + f.delta * f.fdelta);
  pro.u = f.R * f.T * f.tau * f.ftau;
  pro.s = f.R * (f.tau * f.ftau - f.f);
  pro.cp = s.cp;
  // Along constant p, pt dT + pd d(rho) = 0, which gives -pt/pd. These quotients fail where pd is
  // zero.
  pro.ddTp = -Divide(at, s.pt, "pt", s.pd, "pd");
  pro.ddpT = Divide(at, 1, "1", s.pd, "pd");
  // The Gibbs definitions with vt = pt/(d^2 pd) and vp = -1/(d^2 pd).
  const double p = f.d * f.R * f.T * f.delta * f.fdelta;
  const double vt = Divide(at, s.pt, "pt", f.d * f.d * s.pd, "f.d*f.d*pd");
  const double vp = -Divide(at, 1, "1", f.d * f.d * s.pd, "f.d*f.d*pd");
  pro.dupT = -f.T * vt - p * vp;
  pro.duTp = pro.cp - p * vt;
  return pro;
}

PhaseBoundaryProperties gibbsToBoundaryProps(const GibbsDerivatives& g, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.gibbsToBoundaryProps", caller};
  PhaseBoundaryProperties b;
  // g.p is used without the limit at the triple point, unlike in the two conversions above, so it
  // matches g.pi only from that pressure upwards.
  b.d = Divide(at, g.p, "g.p", g.R * g.T * g.pi * g.gpi, "g.R*g.T*g.pi*g.gpi");
  b.h = g.R * g.T * g.tau * g.gtau;
  b.u = g.T * g.R * (g.tau * g.gtau - g.pi * g.gpi);
  b.s = g.R * (g.tau * g.gtau - g.g);
  b.cp = -g.R * g.tau * g.tau * g.gtautau;
  const double a = g.gpi - g.tau * g.gtaupi;
  // gpipi is negative for a stable fluid, so the added term makes cv smaller than cp and, with the
  // minus signs below, makes pd positive.
  b.cv = g.R *
         (-g.tau * g.tau * g.gtautau +
          Divide(at, a * a, "(g.gpi-g.tau*g.gtaupi)*(g.gpi-g.tau*g.gtaupi)", g.gpipi, "g.gpipi"));
  b.pt =
      -Divide(at, g.p / g.T * a, "g.p/g.T*(g.gpi-g.tau*g.gtaupi)", g.gpipi * g.pi, "g.gpipi*g.pi");
  b.pd = -Divide(at, g.R * g.T * g.gpi * g.gpi, "g.R*g.T*g.gpi*g.gpi", g.gpipi, "g.gpipi");
  return b;
}

// Fills the same record as gibbsToBoundaryProps, so cv2Phase and water_ph_r4 need not know which
// equation a boundary came from.
PhaseBoundaryProperties helmholtzToBoundaryProps(const HelmholtzDerivatives& f,
                                                 const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.helmholtzToBoundaryProps", caller};
  PhaseBoundaryProperties b;
  const HelmholtzSecond s = Second(f, at);
  b.d = f.d;
  b.h = f.R * f.T * (f.tau * f.ftau + f.delta * f.fdelta);
  b.u = f.R * f.T * f.tau * f.ftau;
  b.s = f.R * (f.tau * f.ftau - f.f);
  b.cp = s.cp;
  b.cv = s.cv;
  b.pt = s.pt;
  b.pd = s.pd;
  return b;
}

double cv2Phase(const PhaseBoundaryProperties& liq, const PhaseBoundaryProperties& vap, double x,
                double T, double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.cv2Phase", caller};
  // This is 1 / (vv - vl), the change of x with specific volume. Densities 800 and 50 give 40000 /
  // 750 = 53.3, the same as 1 / (0.02 - 0.00125). Equal densities give 0, which also makes dpT
  // zero.
  const double dxv =
      liq.d != vap.d ? Divide(at, liq.d * vap.d, "liq.d*vap.d", liq.d - vap.d, "liq.d-vap.d") : 0;
  // Clapeyron equation: the slope of the saturation line is the entropy difference over the volume
  // difference.
  const double dpT = (vap.s - liq.s) * dxv;
  // Change of the liquid volume along the saturation line, not at constant pressure. Putting dp =
  // dpT dT into dp = pt dT + pd d(rho) gives dv/dT = (pt - dpT) / (pd d^2).
  const double dvTl = Divide(at,
                             Divide(at, Divide(at, liq.pt - dpT, "liq.pt-dpT", liq.pd, "liq.pd"),
                                    "(liq.pt-dpT)/liq.pd", liq.d, "liq.d"),
                             "(liq.pt-dpT)/liq.pd/liq.d", liq.d, "liq.d");
  const double dvTv = Divide(at,
                             Divide(at, Divide(at, vap.pt - dpT, "vap.pt-dpT", vap.pd, "vap.pd"),
                                    "(vap.pt-dpT)/vap.pd", vap.d, "vap.d"),
                             "(vap.pt-dpT)/vap.pd/vap.d", vap.d, "vap.d");
  // Change of x with T when the total volume is held constant: evaporation has to offset the
  // volume change of both phases.
  const double dxt = -dxv * (dvTl + x * (dvTv - dvTl));
  const double duTl = liq.cv + (T * liq.pt - p) * dvTl;
  const double duTv = vap.cv + (T * vap.pt - p) * dvTv;
  // The derivative of u = ul + x (uv - ul) at constant volume: the phases' own changes weighted by
  // x, plus the energy taken up by evaporation.
  return duTl + x * (duTv - duTl) + dxt * (vap.u - liq.u);
}

FluidPropertiesPh water_ph_r4(double p, double h, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.water_ph_r4", caller};
  namespace Basic = BaseIF97::Basic;
  namespace Regions = BaseIF97::Regions;
  FluidPropertiesPh pro = FluidPropertiesPhStart;
  pro.T = Basic::tsat(p, &at);
  const double dpT = Basic::dptofT(pro.T, &at);
  // The densities serve as input to f3 in the high-pressure branch; below p23min the Gibbs records
  // supply their own.
  const double dl = Regions::rhol_p_R4b(p, &at);
  const double dv = Regions::rhov_p_R4b(p, &at);
  PhaseBoundaryProperties liq, vap;
  // Below p23min saturated liquid belongs to region 1 and saturated vapour to region 2. From
  // p23min upwards both lie in region 3.
  if (p < if97::p23min) {
    liq = gibbsToBoundaryProps(Basic::g1(p, pro.T, &at), &at);
    vap = gibbsToBoundaryProps(Basic::g2(p, pro.T, &at), &at);
  } else {
    liq = helmholtzToBoundaryProps(Basic::f3(dl, pro.T, &at), &at);
    vap = helmholtzToBoundaryProps(Basic::f3(dv, pro.T, &at), &at);
  }
  // x is not limited to 0..1, so an h outside the two-phase range extrapolates. With liq.h = 1.0e6
  // and vap.h = 2.8e6, h = 1.9e6 gives 0.5. Equal enthalpies give 1.
  const double x =
      vap.h != liq.h ? Divide(at, h - liq.h, "h-liq.h", vap.h - liq.h, "vap.h-liq.h") : 1.0;
  const double cv = cv2Phase(liq, vap, x, pro.T, p, &at);
  // Volumes are what mix linearly, not densities: 800 and 50 with x = 0.5 give 40000 / 425 = 94.1,
  // not 425.
  pro.d = Divide(at, liq.d * vap.d, "liq.d*vap.d", vap.d + x * (liq.d - vap.d),
                 "vap.d+x*(liq.d-vap.d)");
  pro.x = x;
  pro.u = x * vap.u + (1 - x) * liq.u;
  pro.s = x * vap.s + (1 - x) * liq.s;
  // A weighted mean of the saturated values, not dh/dT at constant p, which is unbounded while p
  // fixes T.
  pro.cp = x * vap.cp + (1 - x) * liq.cp;
  // The formula of helmholtzToProps_ph with pd = 0 and pt = dpT, since the pressure in the
  // two-phase region depends on T alone. ddhp follows in the same way.
  pro.ddph = Divide(at, pro.d * (Divide(at, pro.d * cv, "pro.d*cv", dpT, "dpT") + 1.0),
                    "pro.d*(pro.d*cv/dpT+1.0)", dpT * pro.T, "dpT*pro.T");
  pro.ddhp = -Divide(at, pro.d * pro.d, "pro.d*pro.d", dpT * pro.T, "dpT*pro.T");
  SetEnergyDerivatives(pro, p, at);
  return pro;
}

PhaseBoundaryProperties3 gibbsToBoundaryProps3rd(const GibbsDerivatives3& g,
                                                 const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.gibbsToBoundaryProps3rd", caller};
  // The two texts are those gibbsToBoundaryProps uses for its density quotient.
  return if97::GibbsBoundary3(g, "g.p", "g.R*g.T*g.pi*g.gpi", at);
}

PhaseBoundaryProperties3 helmholtzToBoundaryProps3rd(const HelmholtzDerivatives3& f,
                                                     const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.Common.helmholtzToBoundaryProps3rd",
                 caller};
  PhaseBoundaryProperties3 b;
  b.d = f.d;
  b.h = f.R * f.T * (f.tau * f.ftau + f.delta * f.fdelta);
  b.u = f.R * f.T * f.tau * f.ftau;
  b.s = f.R * (f.tau * f.ftau - f.f);
  const double a = f.delta * f.fdelta - f.delta * f.tau * f.fdeltatau;
  // The same cp formula as in Second, which takes the second-order record; keep the two in step.
  b.cp = f.R * (-f.tau * f.tau * f.ftautau +
                Divide(at, a * a, "(f.delta*f.fdelta-f.delta*f.tau*f.fdeltatau)^2",
                       2 * f.delta * f.fdelta + f.delta * f.delta * f.fdeltadelta,
                       "2*f.delta*f.fdelta+f.delta*f.delta*f.fdeltadelta"));
  if97::HelmholtzPressureDerivatives3(f, b, at);
  return b;
}

}  // namespace ThermoSysPro::Properties::WaterSteam::Common
