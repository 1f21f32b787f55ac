// The directional derivative of the IF97 property record along (p_der, h_der), in the
// single-phase regions from the third-order region equations and in the two-phase region from
// the boundary records with second derivatives.
#include "media/water_if97_internal.h"

namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ {

using if97::Divide;
using if97::Frame;
using if97::Message;
namespace Basic = BaseIF97::Basic;
namespace Regions = BaseIF97::Regions;
namespace Inverses = BaseIF97::Inverses;

namespace {

// The backward temperature of regions 1 and 2 as the region equations take it. Water_Ph
// evaluates g1 and g2 at no less than the triple-point temperature, and so does the derivative;
// the backward equations fall below 273.15 K at the lower enthalpy limit of region 1 (by up to
// 22 mK) and above 1073.15 K, the top of the third-order region-2 equation, at its upper one
// (by up to 7 mK), so that is the region-2 ceiling.
constexpr double kRegion2Tmax = 1073.15;
double LimitedBackwardTemperature(double T, double Tmax = HUGE_VAL) {
  const double aboveTriple = T > if97::Ttriple ? T : if97::Ttriple;
  return aboveTriple > Tmax ? Tmax : aboveTriple;
}

// A single-phase state and the derivatives of p(rho, T) and of the heat capacities that the
// chain below needs, from either form of the region equations.
struct LocalDerivatives {
  double p, T, rho, rho2, v;
  double cp, cv, cvt, pt, pd, ptt, ptd, pdd;
};

// Derivatives of the density and of the energy derivatives with respect to (rho, T), and the
// partial derivatives of T and rho with respect to (p, h).
struct Chain {
  double ddph, ddhp, dTph, dThp;
  double ddhp_t, ddhp_d, ddph_t, ddph_d;
  double duph, duhp;  // du/dp at constant h and du/dh at constant p
  double duph_p, duph_h, duhp_h;
};

Chain CommonChain(const LocalDerivatives& s, const Frame& at) {
  Chain c;
  const double detPH = s.cp * s.pd;
  const double dht = s.cv + s.pt * s.v;
  const double dhd = (s.pd - s.T * s.pt * s.v) * s.v;
  c.ddph = Divide(at, dht, "dht", detPH, "detPH");
  c.ddhp = -Divide(at, s.pt, "pt", detPH, "detPH");
  c.dTph = -Divide(at, dhd, "dhd", detPH, "detPH");
  c.dThp = Divide(at, s.pd, "pd", detPH, "detPH");
  const double detPH_d =
      s.cv * s.pdd + (2 * s.pt * (s.ptd - s.pt * s.v) - s.ptt * s.pd) * s.T / s.rho2;
  const double detPH_t = s.cvt * s.pd + s.cv * s.ptd + (s.pt + 2 * s.T * s.ptt) * s.pt / s.rho2;
  const double dhtt = s.cvt + s.ptt * s.v;
  const double dhtd = (s.ptd - (s.T * s.ptt + s.pt) * s.v) * s.v;
  const double logDetT = detPH_t / detPH, logDetD = detPH_d / detPH;
  c.ddhp_t = c.ddhp * (Divide(at, s.ptt, "ptt", s.pt, "pt") - logDetT);
  c.ddhp_d = c.ddhp * (Divide(at, s.ptd, "ptd", s.pt, "pt") - logDetD);
  c.ddph_t = c.ddph * (Divide(at, dhtt, "dhtt", dht, "dht") - logDetT);
  c.ddph_d = c.ddph * (Divide(at, dhtd, "dhtd", dht, "dht") - logDetD);
  // u = h - p/rho: duph = -v + p v^2 ddph and duhp = 1 + p v^2 ddhp, as functions of
  // (rho, T, p), differentiated along p at constant h and along h at constant p.
  const double v2 = s.v * s.v, v3 = v2 * s.v;
  c.duph = -s.v + s.p * v2 * c.ddph;
  c.duhp = 1 + s.p * v2 * c.ddhp;
  const double duph_rho = v2 + s.p * (c.ddph_d * v2 - 2 * c.ddph * v3);
  const double duph_T = s.p * c.ddph_t * v2;
  const double duhp_rho = s.p * (c.ddhp_d * v2 - 2 * c.ddhp * v3);
  const double duhp_T = s.p * c.ddhp_t * v2;
  c.duph_p = duph_rho * c.ddph + duph_T * c.dTph + c.ddph * v2;
  c.duph_h = duph_rho * c.ddhp + duph_T * c.dThp;
  c.duhp_h = duhp_rho * c.ddhp + duhp_T * c.dThp;
  return c;
}

// The record of a single-phase region along the seeds; the cp field takes its two
// coefficients from the caller (they depend on the form of the equation).
FluidPropertiesPh SinglePhase(const LocalDerivatives& s, const Chain& c, double cp_p,
                              double cp_h, double p_der, double h_der) {
  FluidPropertiesPh r = FluidPropertiesPhStart;
  const double ddhp_p = c.ddph * c.ddhp_d + c.dTph * c.ddhp_t;  // also d(ddph)/dh
  r.T = c.dTph * p_der + c.dThp * h_der;
  r.d = c.ddph * p_der + c.ddhp * h_der;
  r.u = c.duph * p_der + c.duhp * h_der;
  r.s = -s.v / s.T * p_der + h_der / s.T;
  r.cp = cp_p * p_der + cp_h * h_der;
  r.ddhp = ddhp_p * p_der + (c.ddhp * c.ddhp_d + c.dThp * c.ddhp_t) * h_der;
  r.ddph = (c.ddph * c.ddph_d + c.dTph * c.ddph_t) * p_der + ddhp_p * h_der;
  r.duph = c.duph_p * p_der + c.duph_h * h_der;
  r.duhp = c.duph_h * p_der + c.duhp_h * h_der;
  r.x = 0;
  return r;
}

// Regions 1, 2 and 5: the Gibbs form in (T, p).
FluidPropertiesPh GibbsRegion(const Common::GibbsDerivatives3& g, double p_der, double h_der,
                              const Frame& at) {
  const Common::PhaseBoundaryProperties3 b = if97::GibbsBoundary3(g, "p", "R*T*g.pi*g.gpi", at);
  const double T = g.T;
  LocalDerivatives s;
  s.p = g.p;
  s.T = T;
  s.rho = b.d;
  s.rho2 = s.rho * s.rho;
  s.v = 1 / s.rho;
  s.cp = b.cp;
  s.cv = b.cv;
  s.pt = b.pt;
  s.pd = b.pd;
  s.ptt = b.ptt;
  s.pdd = b.pdd;
  s.ptd = b.ptd;
  s.cvt = b.cvt;
  const Chain c = CommonChain(s, at);
  // cp(T, p): d(cp)/dp at constant h = -T vtt + cpt dT/dp, d(cp)/dh = cpt/cp.
  const double inverseCp = Divide(at, 1, "1", s.cp, "cp");
  const double cp_p = -(T * b.vtt * s.cp + b.cpt * s.v - b.cpt * T * b.vt) * inverseCp;
  const double cp_h = b.cpt * inverseCp;
  return SinglePhase(s, c, cp_p, cp_h, p_der, h_der);
}

// Region 3: the Helmholtz form in (rho, T).
FluidPropertiesPh HelmholtzRegion(const Common::HelmholtzDerivatives3& f, double p,
                                  double p_der, double h_der, const Frame& at) {
  const double T = f.T;
  LocalDerivatives s;
  s.p = p;
  s.T = T;
  s.rho = f.d;
  s.rho2 = s.rho * s.rho;
  s.v = Divide(at, 1, "1", s.rho, "rho");
  Common::PhaseBoundaryProperties3 b;
  if97::HelmholtzPressureDerivatives3(f, b, at);
  s.pd = b.pd;
  s.pt = b.pt;
  s.cv = std::fabs(b.cv);
  s.cp = Divide(at, s.rho2 * s.pd * s.cv + T * s.pt * s.pt, "rho2*pd*cv+T*pt2", s.rho2 * s.pd,
                "rho2*pd");
  s.pdd = b.pdd;
  s.ptt = b.ptt;
  s.ptd = b.ptd;
  s.cvt = b.cvt;
  // cp(rho, T): its derivative by T at constant density and by rho at constant T.
  const double detPH_t = s.cvt * s.pd + s.cv * s.ptd + (s.pt + 2 * T * s.ptt) * s.pt / s.rho2;
  const double cpt = Divide(at, detPH_t - s.cp * s.ptd, "detPH_t-cp*ptd", s.pd, "pd");
  const double detPH_d =
      s.cv * s.pdd + (2 * s.pt * (s.ptd - s.pt * s.v) - s.ptt * s.pd) * T / s.rho2;
  const double cpd = Divide(at, detPH_d - s.cp * s.pdd, "detPH_d-cp*pdd", s.pd, "pd");
  const Chain c = CommonChain(s, at);
  return SinglePhase(s, c, c.ddph * cpd + c.dTph * cpt, c.ddhp * cpd + c.dThp * cpt, p_der,
                     h_der);
}

// The second derivatives of one side of the saturation line along it.
struct SideAlongSaturation {
  double dvT, dvTT, duT, duTT;
};

SideAlongSaturation AlongSaturation(const Common::PhaseBoundaryProperties3& b, double T,
                                    double p, double dpT, double dpTT, const char* ptText,
                                    const char* pdText, const Frame& at) {
  SideAlongSaturation r;
  r.dvT = Divide(at, b.pt - dpT, ptText, b.pd * b.d * b.d, pdText);
  r.dvTT = ((b.ptt - dpTT) / (b.d * b.d) +
            r.dvT * (b.d * r.dvT * (2 * b.pd + b.d * b.pdd) - 2 * b.ptd)) /
           b.pd;
  r.duT = b.cv + (T * b.pt - p) * r.dvT;
  r.duTT = b.cvt + (b.pt - dpT + T * (2 * b.ptt - b.d * b.d * b.ptd * r.dvT)) * r.dvT +
           (T * b.pt - p) * r.dvTT;
  return r;
}

// Region 4: the mixture of saturated liquid and vapour at the saturation temperature. `sat`
// holds the saturation enthalpies of the phase test.
FluidPropertiesPh TwoPhase(double p, double h, double p_der, double h_der,
                           if97::SaturationEnthalpies& sat, const Frame& at) {
  const double h_liq = sat.Liquid(at);
  const double h_vap = sat.Vapour(at);
  const double x = h_vap != h_liq ? Divide(at, h - h_liq, "h-h_liq", h_vap - h_liq, "h_vap-h_liq")
                                  : 1;
  Common::PhaseBoundaryProperties3 liq, vap;
  double T;
  if (p < if97::p23min) {
    const double Tl = Basic::tph1(p, h_liq, &at);
    const double Tv = Basic::tph2(p, h_vap, &at);
    liq = Common::gibbsToBoundaryProps3rd(Basic::g1L3(p, Tl, &at), &at);
    vap = Common::gibbsToBoundaryProps3rd(Basic::g2L3(p, Tv, &at), &at);
    T = Tl + x * (Tv - Tl);
  } else {
    T = Basic::tsat(p, &at);
    liq = Common::helmholtzToBoundaryProps3rd(Basic::f3L3(Regions::rhol_T(T, &at), T, &at), &at);
    vap = Common::helmholtzToBoundaryProps3rd(Basic::f3L3(Regions::rhov_T(T, &at), T, &at), &at);
  }
  const double rho = Divide(at, liq.d * vap.d, "liq.d*vap.d", vap.d + x * (liq.d - vap.d),
                            "vap.d+x*(liq.d-vap.d)");
  const double rho2 = rho * rho, v = 1 / rho;
  double dxv, dpT;
  if (liq.d != vap.d) {
    dxv = Divide(at, liq.d * vap.d, "liq.d*vap.d", liq.d - vap.d, "liq.d-vap.d");
    dpT = (vap.s - liq.s) * dxv;
  } else {
    dxv = 0;
    dpT = Basic::dptofT(T, &at);
  }
  const double dpTTpart = Divide(at, vap.cv, "vap.cv", T, "T") - liq.cv / T;
  // First derivatives along the saturation line.
  const SideAlongSaturation l0 =
      AlongSaturation(liq, T, p, dpT, 0, "liq.pt-dpT", "liq.pd*liq.d*liq.d", at);
  const SideAlongSaturation v0 =
      AlongSaturation(vap, T, p, dpT, 0, "vap.pt-dpT", "vap.pd*vap.d*vap.d", at);
  const double dxdT = -dxv * (l0.dvT + x * (v0.dvT - l0.dvT));
  const double cv = l0.duT + x * (v0.duT - l0.duT) + dxdT * (vap.u - liq.u);
  // Second derivatives.
  const double dpTT =
      dxv * (dpTTpart + v0.dvT * (vap.pt - dpT) - l0.dvT * (liq.pt - dpT));
  const SideAlongSaturation l =
      AlongSaturation(liq, T, p, dpT, dpTT, "liq.pt-dpT", "liq.pd*liq.d*liq.d", at);
  const SideAlongSaturation w =
      AlongSaturation(vap, T, p, dpT, dpTT, "vap.pt-dpT", "vap.pd*vap.d*vap.d", at);
  const double dxdTT = -dxv * (2 * dxdT * (w.dvT - l.dvT) + l.dvTT + x * (w.dvTT - l.dvTT));
  const double cvt = l.duTT + x * (w.duTT - l.duTT) + 2 * dxdT * (w.duT - l.duT) +
                     dxdTT * (vap.u - liq.u);
  // Derivatives of the density, with pd = 0, pt = dpT, ptd = 0 and ptt = dpTT.
  const double dht = cv + dpT * v;
  const double dhd = -T * dpT * v * v;
  const double detPH = -dpT * dhd;
  const double dTp = Divide(at, 1.0, "1.0", dpT, "dpT");
  const double ddph = Divide(at, dht, "dht", detPH, "detPH");
  const double ddhp = -Divide(at, dpT, "dpT", detPH, "detPH");
  const double detPH_d = -2 * v;
  const double detPH_t = 2 * dpTT * dTp + 1 / T;
  const double dhtt = cvt + dpTT * v;
  const double dhtd = -(T * dpTT + dpT) * v * v;
  const double ddhp_t = ddhp * (dpTT * dTp - detPH_t);
  const double ddhp_d = -ddhp * detPH_d;
  const double ddph_t = ddph * (Divide(at, dhtt, "dhtt", dht, "dht") - detPH_t);
  const double ddph_d = ddph * (dhtd / dht - detPH_d);
  // Derivatives of the energy derivatives.
  const double duhp_t = (ddhp * dpT + p * ddhp_t) / rho2;
  const double duph_t = (ddph * dpT + p * ddph_t) / rho2;
  const double duph_d = ((-2 * ddph / rho + ddph_d) * p + 1) / rho2;
  // The quality moves with h and, through both saturation enthalpies, with p.
  double dx = 0;
  if (h_vap != h_liq) {
    double dh = h_der;
    if (p_der != 0) {
      const double dh_liq = sat.LiquidSlope(at), dh_vap = sat.VapourSlope(at);
      dh -= (dh_liq + x * (dh_vap - dh_liq)) * p_der;
    }
    dx = Divide(at, dh, "h_der-(dh_liq+x*(dh_vap-dh_liq))*p_der", h_vap - h_liq, "h_vap-h_liq");
  }

  FluidPropertiesPh r = FluidPropertiesPhStart;
  const double ddhp_p = ddhp * ddph_d;  // also d(ddph)/dh
  const double duhp_p = dTp * duhp_t;   // also d(duph)/dh
  r.T = dTp * p_der;
  r.d = Divide(at, rho * (Divide(at, rho * cv, "rho*cv", dpT, "dpT") + 1), "rho*(rho*cv/dpT+1)",
               dpT * T, "dpT*T") *
            p_der -
        Divide(at, rho2, "rho2", dpT * T, "dpT*T") * h_der;
  r.u = (ddph * p / rho - 1) / rho * p_der + (ddhp * p / rho2 + 1) * h_der;
  r.s = -1 / (rho * T) * p_der + 1 / T * h_der;
  r.cp = 0;
  r.ddhp = ddhp_p * p_der + ddhp * ddhp_d * h_der;
  r.ddph = (ddph * ddph_d + dTp * ddph_t) * p_der + ddhp_p * h_der;
  r.duph = (ddph * duph_d + dTp * duph_t) * p_der + duhp_p * h_der;
  r.duhp = duhp_p * p_der;
  r.x = dx;
  return r;
}

}  // namespace

FluidPropertiesPh Water_Ph_der(double p, double h, int mode, double p_der, double h_der,
                               const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph_der",
                 caller};
  if97::SaturationEnthalpies sat(p);
  const int region = if97::WaterPhRegion(p, h, mode, sat, at);
  switch (region) {
    case 1: {
      const double T = LimitedBackwardTemperature(Basic::tph1(p, h, &at));
      return GibbsRegion(Basic::g1L3(p, T, &at), p_der, h_der, at);
    }
    case 2: {
      const double T = LimitedBackwardTemperature(Basic::tph2(p, h, &at), kRegion2Tmax);
      return GibbsRegion(Basic::g2L3(p, T, &at), p_der, h_der, at);
    }
    case 3: {
      const Inverses::Dtofph3Result dT = Inverses::dtofph3(p, h, 1e-7, 1e-6, &at);
      return HelmholtzRegion(Basic::f3L3(dT.d, dT.T, &at), p, p_der, h_der, at);
    }
    case 4:
      return TwoPhase(p, h, p_der, h_der, sat, at);
    case 5:
      return GibbsRegion(Basic::g5L3(p, Inverses::tofph5(p, h, 1e-7, &at).T, &at), p_der, h_der,
                         at);
    default:
      if97::FailAssert(at, "false", Message() << "Water_Ph_der: Incorrect region number");
  }
}

}  // namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ
