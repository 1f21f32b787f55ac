// Refrigerant C3H3F5: saturation curves as polynomials in pressure (bar), single-phase fits in
// enthalpy (kJ/kg) and a quality-weighted two-phase mixture. The value and the derivative
// functions share one evaluation, which carries each quantity with its derivative along the
// seeds.
#include "media/c3h3f5.h"

#include <array>
#include <cstddef>

#include "media/powers.h"
#include "source/checked.h"
#include "source/context.h"

namespace ThermoSysPro::Properties::C3H3F5 {
namespace {

using media_detail::Powers;

// Fit ranges: pressure in bar, enthalpy in kJ/kg.
constexpr double kPressureLimit = 3640000.0;  // Pa; above it the fits take 36.4 bar
constexpr double kPcalcMax = 36.4;            // bar
constexpr double kPcalcAtZero = 1e-5;         // bar, for P <= 0
constexpr double kPaPerBar = 100000.0;
constexpr double kEnthalpyLow = 100000.0;   // J/kg
constexpr double kEnthalpyHigh = 640000.0;  // J/kg
constexpr double kJPerKJ = 1000.0;

// A quantity and its derivative along the seeds.
struct Dual {
  double v;
  double d;
};

// Coefficients from the highest power down to the constant term.
template <std::size_t N>
using Descending = std::array<double, N>;

// Saturation polynomials in Pcalc (bar), c6 first; the entropies in kJ/(kg K). Coefficients of
// the C3H3F5 medium of the ThermoSysPro library.
constexpr Descending<7> kHsatV{-2.74e-06,   0.00032217,  -0.01489673, 0.3425803,
                               -4.15381744, 27.64876596, 385.22149853};
constexpr Descending<7> kHsatL{-3.9275e-06,   0.000478004,   -0.0227439765, 0.5370471515,
                               -6.6496487588, 46.8685173786, 166.7823742593};
constexpr Descending<7> kSsatV{1.7e-09,      -2.159e-07,    1.0223e-05,  -0.0002295813,
                               0.0023692545, -0.0062966866, 1.7667560947};
constexpr Descending<7> kSsatL{-1.64e-08,     1.9814e-06,   -9.34768e-05, 0.002182751,
                               -0.0265228817, 0.1740890297, 0.8685336198};
constexpr Descending<7> kDsatL{5.7803e-06,    -0.0007528646,  0.03773738,     -0.9314090824,
                               11.9184348938, -89.9582798898, 1467.5902188299};
constexpr Descending<7> kDsatV{2.07e-06,   -0.00019163, 0.00675913, -0.10924667,
                               0.84661954, 2.83415571,  2.12959146};
constexpr Descending<7> kTsat{-3.3655e-06,   0.0004044854,  -0.0190328128, 0.4443722095,
                              -5.4337547883, 36.7572359309, 246.4280421048};

// Single-phase fits: a polynomial in hcalc whose coefficients (highest power of hcalc first)
// are polynomials in Pcalc (highest power first). The liquid fits do not depend on Pcalc.
template <std::size_t Nh, std::size_t Np>
using PhaseFit = std::array<Descending<Np>, Nh>;

constexpr PhaseFit<3, 1> kLiquidT{{{-0.0005311}, {0.9990391}, {93.9602333}}};
constexpr PhaseFit<4, 1> kLiquidD{{{-1.54e-05}, {0.0095634}, {-3.8184877}, {1916.6958695}}};
constexpr PhaseFit<3, 1> kLiquidS{{{-3.7e-06}, {0.00516}, {0.1002293}}};  // kJ/(kg K)
constexpr PhaseFit<3, 2> kVapourT{
    {{6.98e-05, -0.0008618}, {-0.0858201, 1.8849272}, {27.0570743, -353.7594967}}};
constexpr PhaseFit<4, 3> kVapourD{{{-9.58e-08, 6.742e-07, -2.691e-07},
                                   {0.0001689, -0.0011644, 0.000469},
                                   {-0.0995131, 0.6639841, -0.2724718},
                                   {19.6224804, -121.4944333, 52.8361115}}};
constexpr PhaseFit<3, 3> kVapourS{{{-3.2e-09, 1.779e-07, -3.7134e-06},  // kJ/(kg K)
                                   {3.4e-06, -0.0001957, 0.0064718},
                                   {-0.0001958, 0.0194928, -0.1696592}}};

// The polynomial at t, summed from the highest power down, with its derivative.
template <std::size_t N>
Dual Polynomial(const Descending<N>& c, Dual t) {
  const Powers<N - 1> tp(t.v);
  double value = 0.0, slope = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t k = N - 1 - i;
    value += c[i] * tp.v[k];
    if (k > 0) slope += k * c[i] * tp.v[k - 1];
  }
  return {value, slope * t.d};
}

template <std::size_t Nh, std::size_t Np>
Dual Fit(const PhaseFit<Nh, Np>& fit, Dual P, Dual h) {
  const Powers<Nh - 1> hp(h.v);
  double value = 0.0, der = 0.0;
  for (std::size_t i = 0; i < Nh; ++i) {
    const std::size_t k = Nh - 1 - i;
    const Dual a = Polynomial(fit[i], P);
    value += a.v * hp.v[k];
    der += a.d * hp.v[k];
    if (k > 0) der += k * a.v * hp.v[k - 1] * h.d;
  }
  return {value, der};
}

Dual Scaled(Dual q, double factor) { return {q.v * factor, q.d * factor}; }

// Keep the fit unless it lies beyond the saturation value on the wrong side (strict test).
Dual ReplaceAbove(Dual fit, Dual limit) { return fit.v > limit.v ? limit : fit; }
Dual ReplaceBelow(Dual fit, Dual limit) { return fit.v < limit.v ? limit : fit; }

struct RefrigerantState {
  Dual T, d, s, x;
};

RefrigerantState Evaluate(double P, double h, double P_der, double h_der, bool derivative) {
  Dual Pcalc;
  if (P > kPressureLimit) {
    Pcalc = {kPcalcMax, 0.0};
  } else if (P > 0) {
    Pcalc = {P / kPaPerBar, P_der / kPaPerBar};
  } else {
    Pcalc = {kPcalcAtZero, 0.0};
  }
  Dual hcalc;
  if (h > kEnthalpyHigh) {
    hcalc = {kEnthalpyHigh / kJPerKJ, 0.0};
  } else if (h < kEnthalpyLow) {
    hcalc = {kEnthalpyLow / kJPerKJ, 0.0};
  } else {
    hcalc = {h / kJPerKJ, h_der / kJPerKJ};
  }

  const Dual hsatV = Polynomial(kHsatV, Pcalc);
  const Dual hsatL = Polynomial(kHsatL, Pcalc);
  const Dual ssatV = Scaled(Polynomial(kSsatV, Pcalc), 1000.0);
  const Dual ssatL = Scaled(Polynomial(kSsatL, Pcalc), 1000.0);
  const Dual dsatL = Polynomial(kDsatL, Pcalc);
  const Dual dsatV = Polynomial(kDsatV, Pcalc);
  const Dual Tsat = Polynomial(kTsat, Pcalc);

  RefrigerantState r{};
  if (hcalc.v >= hsatL.v && hcalc.v <= hsatV.v) {
    const double width = hsatV.v - hsatL.v;
    const double x = SafeDivide(hcalc.v - hsatL.v, "hcalc-hsatL", width, "hsatV-hsatL");
    double x_der = 0.0;
    if (derivative) {
      x_der = SafeDivide(hcalc.d - hsatL.d, "hcalc_der-hsatL_der", width, "hsatV-hsatL") -
              SafeDivide((hcalc.v - hsatL.v) * (hsatV.d - hsatL.d),
                         "(hcalc-hsatL)*(hsatV_der-hsatL_der)", width * width, "(hsatV-hsatL)^2");
    }
    r.x = {x, x_der};
    r.T = Tsat;
    r.d = {dsatL.v * (1 - x) + dsatV.v * x,
           dsatL.d * (1 - x) - dsatL.v * x_der + dsatV.d * x + dsatV.v * x_der};
    r.s = {ssatL.v * (1 - x) + ssatV.v * x,
           ssatL.d * (1 - x) - ssatL.v * x_der + ssatV.d * x + ssatV.v * x_der};
  } else if (hcalc.v < hsatL.v) {
    r.x = {0.0, 0.0};
    r.T = ReplaceAbove(Fit(kLiquidT, Pcalc, hcalc), Tsat);
    r.d = ReplaceBelow(Fit(kLiquidD, Pcalc, hcalc), dsatL);
    r.s = ReplaceAbove(Scaled(Fit(kLiquidS, Pcalc, hcalc), 1000.0), ssatL);
  } else {
    r.x = {1.0, 0.0};
    r.T = ReplaceBelow(Fit(kVapourT, Pcalc, hcalc), Tsat);
    r.d = ReplaceAbove(Fit(kVapourD, Pcalc, hcalc), dsatV);
    r.s = ReplaceBelow(Scaled(Fit(kVapourS, Pcalc, hcalc), 1000.0), ssatV);
  }
  return r;
}

}  // namespace

FluidPropertiesPh C3H3F5_Ph(double P, double h) {
  FunctionScope scope("ThermoSysPro.Properties.C3H3F5.C3H3F5_Ph");
  const RefrigerantState state = Evaluate(P, h, 0.0, 0.0, false);
  // T, d, s and x; the other six fields keep their start value 0.
  return FluidPropertiesPh{state.T.v, state.d.v, 0, state.s.v, 0, 0, 0, 0, 0, state.x.v};
}

FluidPropertiesPh C3H3F5_Ph_der(double P, double h, double P_der, double h_der) {
  FunctionScope scope("ThermoSysPro.Properties.C3H3F5.C3H3F5_Ph:der");
  const RefrigerantState state = Evaluate(P, h, P_der, h_der, true);
  return FluidPropertiesPh{state.T.d, state.d.d, 0, state.s.d, 0, 0, 0, 0, 0, state.x.d};
}

}  // namespace ThermoSysPro::Properties::C3H3F5
