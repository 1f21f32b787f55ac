// The simplified water and steam model: polynomial kernels, property correlations, region
// logic and the front end (records, derivative records and viscosity).
#include "media/water_simple.h"

#include <cmath>
#include <cstddef>

#include "media/powers.h"
#include "source/checked.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/strings.h"

namespace ThermoSysPro::Properties::WaterSteamSimple {

// ---------------------------------------------------------------------------------------------
// Polynomial kernels
// ---------------------------------------------------------------------------------------------
namespace Utilities {
namespace {

using media_detail::Powers;

// The factor that the m-th derivative brings down from t^k: k (k-1) ... (k-m+1).
constexpr double DerivativeFactor(int k, int m) {
  // For example, k = 5 and m = 2 give 5 * 4 = 20, and m = 0 leaves the factor at 1. Callers keep k
  // >= m, so no factor reaches zero.
  double f = 1.0;
  for (int j = 0; j < m; ++j) f *= k - j;
  return f;
}

// m-th derivative of the one-variable form of the given degree; terms summed by ascending power.
template <int Degree, int m>
double PolynomialX(const Coefficients8& c, double x) {
  // The eight coefficients are stored from the highest power down, with c[7] the constant. A
  // degree 5 form therefore reads c[2] to c[7] and ignores c[0] and c[1]. For m = 1 the term k = 2
  // contributes 2 * c[5] * x.
  const Powers<Degree> xp(x);
  double sum = 0.0;
  // Terms with k < m vanish on differentiation; starting at m also keeps the index k - m from
  // going negative.
  for (int k = m; k <= Degree; ++k) sum += DerivativeFactor(k, m) * c[7 - k] * xp.v[k - m];
  return sum;
}

// (mx, my)-th partial derivative of the two-variable form of total degree N; terms summed by
// ascending total degree, within one degree from the pure power of y to the pure power of x.
template <int N, int mx, int my, std::size_t Size>
double PolynomialXY(const std::array<double, Size>& c, double x, double y) {
  // Degree 3 needs 10 coefficients and degree 5 needs 21, so a vector paired with the wrong degree
  // does not compile.
  static_assert(Size == (N + 1) * (N + 2) / 2, "one coefficient per term");
  const Powers<N> xp(x);
  const Powers<N> yp(y);
  double sum = 0.0;
  // The index e walks the coefficients in storage order: c[0] is the constant, c[1] goes with y,
  // c[2] with x, c[3] with y^2, c[4] with x*y and c[5] with x^2.
  std::size_t e = 0;
  for (int n = 0; n <= N; ++n) {
    for (int i = 0; i <= n; ++i, ++e) {
      const int j = n - i;
      // A term whose power is below the derivative order vanishes. The skip still advances e
      // through the loop header; without that, all later coefficients would be paired with the
      // wrong powers.
      if (i < mx || j < my) continue;
      sum += DerivativeFactor(i, mx) * DerivativeFactor(j, my) * c[e] * xp.v[i - mx] * yp.v[j - my];
    }
  }
  return sum;
}

}  // namespace

// The absolute value and the small offset keep the logarithm finite at zero, where the result is
// -10. For pressures of ordinary size the offset is lost in rounding.
double logBase10(double x) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.Utilities.logBase10");
  const double a = std::fabs(x) + 1e-10;
  if (a <= 0) ModelErrorDomain("abs(x)+1E-010", a, "Modelica.Math.log10");
  return std::log10(a);
}

// Each expansion is a plain function around one template instance. Its name goes on the function
// stack for the duration of the call, and it can be passed as a function pointer to Fit.
#define ZEN_KERNEL_X(name, degree, m)                                                 \
  double name(const Coefficients8& c, double x) {                                     \
    FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.Utilities." #name); \
    return PolynomialX<degree, m>(c, x);                                              \
  }
ZEN_KERNEL_X(polynomial_x_order5, 5, 0)
ZEN_KERNEL_X(polynomial_x_order5_derivative, 5, 1)
ZEN_KERNEL_X(polynomial_x_order5_derivative2, 5, 2)
ZEN_KERNEL_X(polynomial_x_order7, 7, 0)
ZEN_KERNEL_X(polynomial_x_order7_derivative, 7, 1)
ZEN_KERNEL_X(polynomial_x_order7_derivative2, 7, 2)
#undef ZEN_KERNEL_X

#define ZEN_KERNEL_XY(name, coefficients, degree, mx, my)                             \
  double name(const coefficients& c, double x, double y) {                            \
    FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.Utilities." #name); \
    return PolynomialXY<degree, mx, my>(c, x, y);                                     \
  }
ZEN_KERNEL_XY(polynomial_xy_order3, Coefficients10, 3, 0, 0)
ZEN_KERNEL_XY(polynomial_xy_order3_derivative_x, Coefficients10, 3, 1, 0)
ZEN_KERNEL_XY(polynomial_xy_order3_derivative_y, Coefficients10, 3, 0, 1)
ZEN_KERNEL_XY(polynomial_xy_order3_derivative2_xx, Coefficients10, 3, 2, 0)
ZEN_KERNEL_XY(polynomial_xy_order3_derivative2_xy, Coefficients10, 3, 1, 1)
ZEN_KERNEL_XY(polynomial_xy_order3_derivative2_yy, Coefficients10, 3, 0, 2)
ZEN_KERNEL_XY(polynomial_xy_order5, Coefficients21, 5, 0, 0)
ZEN_KERNEL_XY(polynomial_xy_order5_derivative_x, Coefficients21, 5, 1, 0)
ZEN_KERNEL_XY(polynomial_xy_order5_derivative_y, Coefficients21, 5, 0, 1)
ZEN_KERNEL_XY(polynomial_xy_order5_derivative2_xx, Coefficients21, 5, 2, 0)
ZEN_KERNEL_XY(polynomial_xy_order5_derivative2_xy, Coefficients21, 5, 1, 1)
ZEN_KERNEL_XY(polynomial_xy_order5_derivative2_yy, Coefficients21, 5, 0, 2)
#undef ZEN_KERNEL_XY

}  // namespace Utilities

// ---------------------------------------------------------------------------------------------
// Correlations
// ---------------------------------------------------------------------------------------------
namespace {

using Utilities::Coefficients10;
using Utilities::Coefficients21;
using Utilities::Coefficients8;

// Coefficient vectors of the fits, in the element order of the kernels (x = p in Pa, y = h in
// J/kg), as published with the simplified water and steam model of the ThermoSysPro library.
constexpr Coefficients10 kD1{
    1005.457, -7.025326e-05, 4.112059e-07, -1.146613e-10, 6.942597e-13, -1.685565e-15, 0, 0, 0, 0};
// The last four entries belong to the cubic terms. With zeros there the fit is in effect
// quadratic, so its second derivatives are constants.
constexpr Coefficients10 kU1{
    -818.3623, 1.006746, -0.0009814738, -6.488963e-09, -2.138554e-10, 7.668813e-13, 0, 0, 0, 0};
constexpr Coefficients10 kS1{
    32.88493, 0.003245253, -3.150501e-06, -6.10496e-10, 5.702081e-13, 1.085679e-15, 0, 0, 0, 0};
constexpr Coefficients10 kT1{
    271.7696, 0.0002545454, -2.672714e-07, -2.374125e-11, 2.760164e-13, -4.619256e-16, 0, 0, 0, 0};
// Unlike the liquid energy fit, this one uses all ten terms, so its second derivatives vary with p
// and h.
constexpr Coefficients10 kU2{406003.0,     0.8048624,     -0.00190041, -1.321884e-08,
                             1.148079e-09, -1.701173e-11, 1.94592e-15, -1.550691e-16,
                             2.194292e-18, 3.221281e-20};
constexpr Coefficients21 kCp1{
    4207.662,      -0.0003744316, -3.77369e-06,  1.265071e-09, 6.690603e-12,  -2.140615e-15,
    -4.448595e-16, -1.423996e-17, -1.698335e-19, 1.460525e-21, -1.101472e-21, 5.232495e-23,
    -4.694246e-25, 4.136914e-27,  -2.553418e-29, 1.162449e-27, -5.49619e-29,  9.128781e-31,
    -7.976355e-33, 2.378719e-35,  6.623097e-38};
constexpr Coefficients21 kD2{2938.0,     -0.003494,  4.925e-05, 1.626e-09,  -2.816e-11, -3.152e-13,
                             -3.697e-16, 4.719e-18,  2.994e-19, -3.393e-21, 4.114e-23,  -1.101e-25,
                             -6.358e-26, -7.735e-29, 3.707e-29, -1.796e-30, -2.086e-32, 4.188e-33,
                             3.631e-35,  -1.311e-36, -1.176e-37};
constexpr Coefficients21 kCp2{-4400.0,   0.009958,   0.003162,   -5.926e-09, -2.249e-09, -2.36e-11,
                              1.669e-15, 5.98e-16,   1.214e-17,  1.036e-19,  -2.209e-22, -7.018e-23,
                              -2.12e-24, -2.848e-26, -3.998e-28, 1.113e-29,  3.061e-30,  1.245e-31,
                              2.099e-33, 4.299e-35,  7.818e-37};
constexpr Coefficients21 kT2{-388.7,     -3.105e-05, 0.0001269,  1.593e-10, -5.914e-11, -2.383e-12,
                             -1.012e-17, 7.178e-18,  1.103e-18,  1.476e-20, -2.691e-24, 1.829e-25,
                             -1.604e-25, -4.88e-27,  -3.495e-29, 2.963e-31, -5.351e-32, 7.204e-33,
                             3.839e-34,  6.524e-36,  1.04e-38};

// Vapour entropy s2 = b + a log10(|p|) + c h + e h^2.
struct VapourEntropyCoefficients {
  double a, b, c, e;
};
constexpr VapourEntropyCoefficients kS2{-988.3, 3065.0, 0.0045, -4.101e-10};
// Turns the derivative of a base 10 logarithm into 1 / (p ln 10); ds2ph_Ph repeats the digits in
// its error text.
constexpr double kLn10 = 2.302585092994046;

// Saturation power laws h = a + k |p|^b.
struct PowerLaw {
  double a, k, b;
};
// At p = 1e5 Pa the power is about 20.97, so h is about 21110 * 20.97 - 55510, or 387 kJ/kg.
constexpr PowerLaw kH1sat{-55510.0, 21110.0, 0.2643};
// At p = 1e5 Pa this gives about 138100 * 3.114 + 2242000, or 2672 kJ/kg.
constexpr PowerLaw kH2satLow{2242000.0, 138100.0, 0.09867};
// Saturated-vapour enthalpy: power law below the first bound, then a quartic, then a sextic.
constexpr double kH2satQuarticFrom = 870750.0;
constexpr double kH2satSexticFrom = 9328500.0;
// The degree 5 kernel evaluates this quartic: the zero at index 2 is its fifth-power coefficient,
// and indices 0 and 1 are never read by that kernel.
constexpr Coefficients8 kH2satQuartic{0,
                                      0,
                                      0,
                                      -5.295450709151908e-23,
                                      1.395998647281974e-15,
                                      -1.415784081274956e-08,
                                      0.05366818361099557,
                                      2737576.737978614};
constexpr Coefficients8 kH2satSextic{0,         -3.735e-37, 2.48e-29, -6.566e-22,
                                     8.838e-15, -6.44e-08,  0.2298,   2491000.0};

// Saturated densities of T (the vapour one as a power of 10) and the viscosities.
constexpr Coefficients8 kD1sat{
    0, 0, -8.12916005e-10, 1.60102374e-06, -0.00121145352, 0.4337073, -72.5236552, 5427.12985};
// Only the cubic and lower terms are set. At 373.15 K the polynomial is about -0.212, which
// d2sat_T turns into 10^-0.212, or about 0.614 kg/m3.
constexpr Coefficients8 kLog10D2sat{
    0, 0, 0, 0, 1.10814001e-07, -0.000173543962, 0.0980585592, -18.3956723};
constexpr Coefficients8 kMu1{0,
                             3.0201426e-17,
                             -8.7228905e-14,
                             1.03964666e-10,
                             -6.54673011e-08,
                             2.29860442e-05,
                             -0.00427172409,
                             0.329092297};
// Here x is the density and y the temperature, as mu2_dT passes them, not pressure and enthalpy as
// for the other two-variable fits.
constexpr Coefficients10 kMu2{
    -6.342606e-06, 4.976104e-08, 4.3715e-09, -5.808535e-12, 1.710167e-11, 1.038249e-10, 0, 0, 0, 0};

// A correlation: its own name on the stack around one kernel call.
template <typename Kernel, typename Coefficients>
double Fit(const char* name, Kernel kernel, const Coefficients& c, double x, double y) {
  // The kernel pushes its own name as well, so an error inside it shows both the correlation and
  // the kernel on the stack.
  FunctionScope scope(name);
  return kernel(c, x, y);
}
template <typename Kernel>
double Fit(const char* name, Kernel kernel, const Coefficients8& c, double x) {
  FunctionScope scope(name);
  return kernel(c, x);
}

// Both arguments become string literals, which the compiler joins into one constant; no string is
// built at run time.
#define ZEN_NAME(package, function) \
  "ThermoSysPro.Properties.WaterSteamSimple." #package "." #function

// One correlation of (p, h): the kernel over the coefficient vector of its base fit.
#define ZEN_FIT(package, name, kernel, c) \
  double name(double p, double h) { return Fit(ZEN_NAME(package, name), kernel, c, p, h); }

// A fit q<n>_Ph with its p-derivative dq<n>ph_Ph.
#define ZEN_FIT_WITH_P_DERIVATIVE(package, q, n, degree, c)   \
  ZEN_FIT(package, q##n##_Ph, polynomial_xy_order##degree, c) \
  ZEN_FIT(package, d##q##n##ph_Ph, polynomial_xy_order##degree##_derivative_x, c)

// A fit with all its first and second partial derivatives: q<n>_Ph, dq<n>ph_Ph, dq<n>hp_Ph,
// d2q<n>pp_Ph, d2q<n>hp_Ph, d2q<n>hh_Ph.
#define ZEN_FIT_WITH_DERIVATIVES(package, q, n, degree, c)                           \
  ZEN_FIT_WITH_P_DERIVATIVE(package, q, n, degree, c)                                \
  ZEN_FIT(package, d##q##n##hp_Ph, polynomial_xy_order##degree##_derivative_y, c)    \
  ZEN_FIT(package, d2##q##n##pp_Ph, polynomial_xy_order##degree##_derivative2_xx, c) \
  ZEN_FIT(package, d2##q##n##hp_Ph, polynomial_xy_order##degree##_derivative2_xy, c) \
  ZEN_FIT(package, d2##q##n##hh_Ph, polynomial_xy_order##degree##_derivative2_yy, c)

}  // namespace

namespace Density {
using namespace Utilities;
// In the generated names the suffix ph means the derivative by p at constant h, and hp the
// derivative by h at constant p. The line yields d1_Ph, dd1ph_Ph, dd1hp_Ph, d2d1pp_Ph, d2d1hp_Ph
// and d2d1hh_Ph.
ZEN_FIT_WITH_DERIVATIVES(Density, d, 1, 3, kD1)
ZEN_FIT_WITH_DERIVATIVES(Density, d, 2, 5, kD2)
double d1sat_T(double T) { return Fit(ZEN_NAME(Density, d1sat_T), polynomial_x_order5, kD1sat, T); }
// The fit is made on the base 10 logarithm of the density, so the result is positive whatever the
// sign of the polynomial. The last argument is only the text that names the exponent in an error.
double d2sat_T(double T) {
  FunctionScope scope(ZEN_NAME(Density, d2sat_T));
  return CheckedPow(10.0, "10", polynomial_x_order5(kLog10D2sat, T),
                    "ThermoSysPro.Properties.WaterSteamSimple.Utilities.polynomial_x_order5(\n"
                    "coef, \nT)");
}
}  // namespace Density

namespace Energy {
using namespace Utilities;
// Both energy fits are of total degree 3, whereas the vapour density, heat capacity and
// temperature fits are of degree 5.
ZEN_FIT_WITH_DERIVATIVES(Energy, u, 1, 3, kU1)
ZEN_FIT_WITH_DERIVATIVES(Energy, u, 2, 3, kU2)
}  // namespace Energy

namespace Entropy {
using namespace Utilities;
ZEN_FIT_WITH_P_DERIVATIVE(Entropy, s, 1, 3, kS1)
double s2_Ph(double p, double h) {
  // At p = 1e5 Pa and h = 2.672e6 J/kg the terms are 3065 - 4941.5 + 12024 - 2928, or about 7220
  // J/(kg K).
  FunctionScope scope(ZEN_NAME(Entropy, s2_Ph));
  return kS2.b + kS2.a * logBase10(std::fabs(p)) + kS2.c * h + kS2.e * (h * h);
}
// The offset of logBase10 is not differentiated.
double ds2ph_Ph(double p, double /*h*/) {
  // Since log10|p| has the derivative 1 / (p ln 10), the sign of p carries through and the
  // enthalpy plays no part. At 1e5 Pa the result is about -0.00429. A zero pressure is left to
  // SafeDivide.
  FunctionScope scope(ZEN_NAME(Entropy, ds2ph_Ph));
  return SafeDivide(kS2.a / kLn10, "coef.a/2.302585092994046", p, "p");
}
}  // namespace Entropy

namespace HeatCapacity {
using namespace Utilities;
ZEN_FIT_WITH_P_DERIVATIVE(HeatCapacity, cp, 1, 5, kCp1)
ZEN_FIT_WITH_P_DERIVATIVE(HeatCapacity, cp, 2, 5, kCp2)
}  // namespace HeatCapacity

namespace Temperature {
using namespace Utilities;
ZEN_FIT_WITH_P_DERIVATIVE(Temperature, T, 1, 3, kT1)
ZEN_FIT_WITH_P_DERIVATIVE(Temperature, T, 2, 5, kT2)
}  // namespace Temperature

#undef ZEN_FIT_WITH_DERIVATIVES
#undef ZEN_FIT_WITH_P_DERIVATIVE
#undef ZEN_FIT

namespace Enthalpy {
using namespace Utilities;
namespace {
// m-th p-derivative of a + k |p|^b; the exponent text names the record field it came from.
double PowerLawDerivative(const PowerLaw& law, int m, double p, const char* exponentText) {
  // The exponent falls with the derivative order, so it is positive for the value itself but
  // negative for both derivatives with the laws used here. A zero pressure then has no finite
  // power, which is why the call goes through CheckedPow.
  const double power = CheckedPow(std::fabs(p), "abs(p)", law.b - m, exponentText);
  // Only the value carries the offset a; it drops out of the derivatives. Any order other than 0
  // or 1 is treated as the second, so m must stay within 0 to 2.
  if (m == 0) return law.a + law.k * power;
  if (m == 1) return law.k * law.b * power;
  return law.k * law.b * (law.b - 1) * power;
}
}  // namespace

double h1sat_P(double p) {
  FunctionScope scope(ZEN_NAME(Enthalpy, h1sat_P));
  return PowerLawDerivative(kH1sat, 0, p, "coef.b");
}
// At 1e5 Pa the slope is 21110 * 0.2643 * 1e5^-0.7357, or about 1.17 J/kg per Pa.
double dh1satp_P(double p) {
  FunctionScope scope(ZEN_NAME(Enthalpy, dh1satp_P));
  return PowerLawDerivative(kH1sat, 1, p, "coef.b-1");
}
double d2h1satpp_P(double p) {
  FunctionScope scope(ZEN_NAME(Enthalpy, d2h1satpp_P));
  return PowerLawDerivative(kH1sat, 2, p, "coef.b-2");
}
double h2sat_P(double p) {
  FunctionScope scope(ZEN_NAME(Enthalpy, h2sat_P));
  // Each bound belongs to the piece above it: exactly 870750 Pa already uses the quartic, and
  // exactly 9328500 Pa the sextic.
  if (p < kH2satQuarticFrom) return PowerLawDerivative(kH2satLow, 0, p, "coef1.b");
  if (p < kH2satSexticFrom) return polynomial_x_order5(kH2satQuartic, p);
  return polynomial_x_order7(kH2satSextic, p);
}
double dh2satp_P(double p) {
  FunctionScope scope(ZEN_NAME(Enthalpy, dh2satp_P));
  // The bounds and the comparisons must match those of h2sat_P, or the slope would come from a
  // different piece than the value. The same goes for d2h2satpp_P.
  if (p < kH2satQuarticFrom) return PowerLawDerivative(kH2satLow, 1, p, "coef1.b-1");
  if (p < kH2satSexticFrom) return polynomial_x_order5_derivative(kH2satQuartic, p);
  return polynomial_x_order7_derivative(kH2satSextic, p);
}
double d2h2satpp_P(double p) {
  FunctionScope scope(ZEN_NAME(Enthalpy, d2h2satpp_P));
  if (p < kH2satQuarticFrom) return PowerLawDerivative(kH2satLow, 2, p, "coef1.b-2");
  if (p < kH2satSexticFrom) return polynomial_x_order5_derivative2(kH2satQuartic, p);
  return polynomial_x_order7_derivative2(kH2satSextic, p);
}
}  // namespace Enthalpy

namespace Viscosity {
using namespace Utilities;
// The liquid viscosity depends on temperature alone; the unused density keeps the signature the
// same as that of mu2_dT.
double mu1_dT(double /*d*/, double T) {
  return Fit(ZEN_NAME(Viscosity, mu1_dT), polynomial_x_order7, kMu1, T);
}
double mu2_dT(double d, double T) {
  return Fit(ZEN_NAME(Viscosity, mu2_dT), polynomial_xy_order3, kMu2, d, T);
}
}  // namespace Viscosity

// ---------------------------------------------------------------------------------------------
// Regions and records
// ---------------------------------------------------------------------------------------------
namespace {

constexpr double kCriticalPressure = 22064000.0;        // Pa
// Above the critical pressure, where there are no saturation enthalpies to compare with, region_ph
// divides liquid from vapour at this value.
constexpr double kCriticalEnthalpy = 2087546.84511715;  // J/kg
constexpr double kCriticalTemperature = 647.096;        // K
// DynamicViscosity_rhoT uses this to choose between the two viscosity fits at and above the
// critical temperature.
constexpr double kCriticalDensity = 322.0;              // kg/m3

using Fit2 = double (*)(double, double);

// The correlations that make up the record of one single-phase side and its derivative.
struct SideFits {
  // The tables below fill these fields by position, and all the pointers share one type, so two
  // swapped entries would still compile and give wrong results. Note that ddhp comes before ddph,
  // while duph comes before duhp.
  Fit2 T, d, u, s, cp, ddhp, ddph, duph, duhp;    // the record
  Fit2 dTph, dTh, dsph, dsh, dcpph, dcph;         // first derivatives of T, s, cp
  Fit2 d2dpp, d2dhp, d2dhh, d2upp, d2uhp, d2uhh;  // second derivatives of d, u
  double x;
};

// Enthalpy derivatives of T, s and cp: the derivative_y kernel over the base fit's vector
// (those fits have no named enthalpy derivative); for the vapour entropy the closed formula.
double T1h(double p, double h) { return Utilities::polynomial_xy_order3_derivative_y(kT1, p, h); }
double T2h(double p, double h) { return Utilities::polynomial_xy_order5_derivative_y(kT2, p, h); }
double s1h(double p, double h) { return Utilities::polynomial_xy_order3_derivative_y(kS1, p, h); }
// Derivative of c h + e h^2 from s2_Ph; the pressure term contributes nothing. Changing the form
// of s2_Ph means changing this too.
double s2h(double /*p*/, double h) { return kS2.c + 2 * kS2.e * h; }
double cp1h(double p, double h) { return Utilities::polynomial_xy_order5_derivative_y(kCp1, p, h); }
double cp2h(double p, double h) { return Utilities::polynomial_xy_order5_derivative_y(kCp2, p, h); }

// Everything that sets liquid apart from vapour in the code below sits in this table and the next.
// SideRecord, SideDerivative and AtSaturation work on either one.
constexpr SideFits kLiquid{Temperature::T1_Ph,
                           Density::d1_Ph,
                           Energy::u1_Ph,
                           Entropy::s1_Ph,
                           HeatCapacity::cp1_Ph,
                           Density::dd1hp_Ph,
                           Density::dd1ph_Ph,
                           Energy::du1ph_Ph,
                           Energy::du1hp_Ph,
                           Temperature::dT1ph_Ph,
                           T1h,
                           Entropy::ds1ph_Ph,
                           s1h,
                           HeatCapacity::dcp1ph_Ph,
                           cp1h,
                           Density::d2d1pp_Ph,
                           Density::d2d1hp_Ph,
                           Density::d2d1hh_Ph,
                           Energy::d2u1pp_Ph,
                           Energy::d2u1hp_Ph,
                           Energy::d2u1hh_Ph,
                           0.0};
constexpr SideFits kVapour{Temperature::T2_Ph,
                           Density::d2_Ph,
                           Energy::u2_Ph,
                           Entropy::s2_Ph,
                           HeatCapacity::cp2_Ph,
                           Density::dd2hp_Ph,
                           Density::dd2ph_Ph,
                           Energy::du2ph_Ph,
                           Energy::du2hp_Ph,
                           Temperature::dT2ph_Ph,
                           T2h,
                           Entropy::ds2ph_Ph,
                           s2h,
                           HeatCapacity::dcp2ph_Ph,
                           cp2h,
                           Density::d2d2pp_Ph,
                           Density::d2d2hp_Ph,
                           Density::d2d2hh_Ph,
                           Energy::d2u2pp_Ph,
                           Energy::d2u2hp_Ph,
                           Energy::d2u2hh_Ph,
                           1.0};

// Fields are evaluated in record order (braced initialisation runs left to right).
FluidPropertiesPh SideRecord(const SideFits& f, double p, double h) {
  // The quality is the table's constant, so a single-phase record reports 0 or 1 even above the
  // critical pressure.
  return FluidPropertiesPh{f.T(p, h),    f.d(p, h),    f.u(p, h),    f.s(p, h),    f.cp(p, h),
                           f.ddhp(p, h), f.ddph(p, h), f.duph(p, h), f.duhp(p, h), f.x};
}

// Each field of the result is its p-derivative times p_der plus its h-derivative times h_der.
// Seeds of (1, 0) therefore give the pure pressure derivative and (0, 1) the pure enthalpy
// derivative.
FluidPropertiesPh SideDerivative(const SideFits& f, double p, double h, double p_der,
                                 double h_der) {
  // The mixed second derivatives serve two fields each; every correlation is evaluated once.
  const double d2dhp = f.d2dhp(p, h);
  const double d2uhp = f.d2uhp(p, h);
  // The fields follow the order of SideRecord. The sixth and seventh are derivatives of
  // derivatives: ddhp moves with p through the mixed term, and so does ddph with h. The quality is
  // constant within one side, hence the final zero.
  return FluidPropertiesPh{f.dTph(p, h) * p_der + f.dTh(p, h) * h_der,
                           f.ddph(p, h) * p_der + f.ddhp(p, h) * h_der,
                           f.duph(p, h) * p_der + f.duhp(p, h) * h_der,
                           f.dsph(p, h) * p_der + f.dsh(p, h) * h_der,
                           f.dcpph(p, h) * p_der + f.dcph(p, h) * h_der,
                           d2dhp * p_der + f.d2dhh(p, h) * h_der,
                           f.d2dpp(p, h) * p_der + d2dhp * h_der,
                           f.d2upp(p, h) * p_der + d2uhp * h_der,
                           d2uhp * p_der + f.d2uhh(p, h) * h_der,
                           0.0};
}

// One saturated phase of the two-phase records: the side's fits at its saturation enthalpy.
// The record needs T, d, u, s, cp and the p-derivatives of d and u; the derivative record
// needs no T but the further p-derivatives.
struct SaturatedPhase {
  double T, d, u, s, cp, ddph, duph;
  double dsph, dcpph, d2dpp, d2upp;
};

// The flag selects which group of fields is filled. The others keep the zero from the value
// initialisation, so a caller must not read T in derivative mode or the further p-derivatives in
// record mode.
SaturatedPhase AtSaturation(const SideFits& f, double p, double hsat, bool derivatives) {
  SaturatedPhase q{};
  if (!derivatives) q.T = f.T(p, hsat);
  q.d = f.d(p, hsat);
  q.u = f.u(p, hsat);
  q.s = f.s(p, hsat);
  q.cp = f.cp(p, hsat);
  q.ddph = f.ddph(p, hsat);
  q.duph = f.duph(p, hsat);
  if (derivatives) {
    q.dsph = f.dsph(p, hsat);
    q.dcpph = f.dcpph(p, hsat);
    q.d2dpp = f.d2dpp(p, hsat);
    q.d2upp = f.d2upp(p, hsat);
  }
  return q;
}

// The region assert of both entry points.
void RejectRegion(int region) {
  // The mark is taken before the message is put together and set back only after the assertion has
  // used it; setting it back earlier would release the text too soon.
  char* mark = StringMarkGet();
  const char* message = StringConcat(
      StringConcat("Water_Ph: Incorrect region number (", StringOfInteger(region, 1, 0)), ")");
  RuntimeAssert(0, "false", message);
  StringMarkSet(mark);
}

}  // namespace

// The result is 1 for liquid, 2 for vapour and 4 for the two-phase mixture. A non-zero mode is
// passed back as it is, without a check; the entry points reject values they cannot serve.
int region_ph(double p, double h, int mode) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.region_ph");
  if (mode != 0) return mode;
  // An enthalpy exactly at the critical value counts as vapour. A pressure exactly at the critical
  // one is not caught here and goes on to the saturation test.
  if (p > kCriticalPressure) return h < kCriticalEnthalpy ? 1 : 2;
  const double h1sat = Enthalpy::h1sat_P(p);
  const double h2sat = Enthalpy::h2sat_P(p);
  // Both ends are inclusive, so saturated liquid and saturated vapour are two-phase states. At 1e5
  // Pa the band runs from about 387 to 2672 kJ/kg, and h = 1500 kJ/kg gives region 4.
  if (h >= h1sat && h <= h2sat) return 4;
  return h < h1sat ? 1 : 2;
}

// The liquid fits are evaluated as they stand; whether (p, h) lies on the liquid side is for the
// caller to decide. The same holds for the other single-phase functions below.
FluidPropertiesPh prop1_Ph(double p, double h) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.prop1_Ph");
  return SideRecord(kLiquid, p, h);
}

FluidPropertiesPh prop2_Ph(double p, double h) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.prop2_Ph");
  return SideRecord(kVapour, p, h);
}

FluidPropertiesPh prop1_Ph_der(double p, double h, double p_der, double h_der) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.prop1_Ph_der");
  return SideDerivative(kLiquid, p, h, p_der, h_der);
}

FluidPropertiesPh prop2_Ph_der(double p, double h, double p_der, double h_der) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.prop2_Ph_der");
  return SideDerivative(kVapour, p, h, p_der, h_der);
}

FluidPropertiesPh prop4_Ph(double p, double h) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.prop4_Ph");
  const double h1sat = Enthalpy::h1sat_P(p);
  const double h2sat = Enthalpy::h2sat_P(p);
  // Each side's fits are taken at that side's saturation enthalpy, not at the mixture enthalpy h,
  // which would lie outside the phase.
  const SaturatedPhase sat1 = AtSaturation(kLiquid, p, h1sat, false);
  const SaturatedPhase sat2 = AtSaturation(kVapour, p, h2sat, false);
  const double d1sat = sat1.d, d2sat = sat2.d;

  // The share of vapour by mass. At 1e5 Pa and h = 1500 kJ/kg it is about (1500 - 387) / (2672 -
  // 387) = 0.487. It is not clamped, so a forced mode 4 with h outside the band gives a value
  // below 0 or above 1.
  const double x = SafeDivide(h - h1sat, "h-h1sat", h2sat - h1sat, "h2sat-h1sat");
  auto mix = [x](double liquid, double vapour) { return (1 - x) * liquid + x * vapour; };

  // Volumes add by mass share, densities do not. With x = 0.5 and densities of 960 and 0.6, v is
  // about 0.8339 and d about 1.2, whereas a linear mean would give 480.3.
  const double v = SafeDivide(1 - x, "1-x", d1sat, "d1sat") + SafeDivide(x, "x", d2sat, "d2sat");
  const double d = SafeDivide(1, "1", v, "(1-x)/d1sat+x/d2sat");

  // Quality derivatives: dxh in h, dxp in p (the motion of the saturation enthalpies).
  const double dxh = SafeDivide(1, "1", h2sat - h1sat, "h2sat-h1sat");
  const double dh1satp = Enthalpy::dh1satp_P(p);
  const double dh2satp = Enthalpy::dh2satp_P(p);
  // Follows from x * (h2sat - h1sat) = h - h1sat differentiated by p at constant h: the quality
  // changes because both ends of the band move.
  const double dxp = -SafeDivide(dh1satp + x * (dh2satp - dh1satp), "dh1satp+x*(dh2satp-dh1satp)",
                                 h2sat - h1sat, "h2sat-h1sat");

  // The minus sign of the derivative of 1/d is part of these two values, so the terms that use
  // them below are added, not subtracted.
  const double invD1sq = SafeDivide(-1, "-1", d1sat * d1sat, "d1sat^2");
  const double invD2sq = SafeDivide(-1, "-1", d2sat * d2sat, "d2sat^2");
  // Since d = 1/v, its derivative is -d^2 times that of v. Enthalpy enters v only through the
  // quality, because the saturated densities depend on p alone.
  const double ddhp =
      -d * d * (-SafeDivide(dxh, "dxh", d1sat, "d1sat") + SafeDivide(dxh, "dxh", d2sat, "d2sat"));
  // Pressure changes v in two ways: through the quality by dxp, and through each saturated
  // density, taken with its p-derivative at constant enthalpy.
  const double ddph = -d * d *
                      (-SafeDivide(dxp, "dxp", d1sat, "d1sat") + (1 - x) * invD1sq * sat1.ddph +
                       SafeDivide(dxp, "dxp", d2sat, "d2sat") + x * invD2sq * sat2.ddph);
  // The product rule applied to (1 - x) u1 + x u2, with the quality and both saturated energies
  // moving.
  const double duph = -dxp * sat1.u + (1 - x) * sat1.duph + dxp * sat2.u + x * sat2.duph;
  const double duhp = -dxh * sat1.u + dxh * sat2.u;
  // The temperature is mixed like the other fields, as the liquid and vapour fits need not give
  // the same value at saturation. The trailing fields must follow the record order ddhp, ddph,
  // duph, duhp, x.
  return FluidPropertiesPh{mix(sat1.T, sat2.T),   d, mix(sat1.u, sat2.u), mix(sat1.s, sat2.s),
                           mix(sat1.cp, sat2.cp), ddhp, ddph, duph, duhp, x};
}

// Derivative of the two-phase record along (p_der, h_der). T is 0; each saturated phase moves
// only through its p-derivative at its saturation enthalpy; the quality and its two
// derivatives move with the saturation enthalpies in full.
FluidPropertiesPh prop4_Ph_der(double p, double h, double p_der, double h_der) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.prop4_Ph_der");
  const double h1sat = Enthalpy::h1sat_P(p);
  const double h2sat = Enthalpy::h2sat_P(p);
  const double dh1satp = Enthalpy::dh1satp_P(p);
  const double dh2satp = Enthalpy::dh2satp_P(p);
  const double d2h1satpp = Enthalpy::d2h1satpp_P(p);
  const double d2h2satpp = Enthalpy::d2h2satpp_P(p);
  const double delta = h2sat - h1sat;
  // Also the p-derivative of delta, which is why it appears in every second derivative of the
  // quality.
  const double slope = dh2satp - dh1satp;

  const double x = SafeDivide(h - h1sat, "h-h1sat", delta, "h2sat-h1sat");
  const double dxh = SafeDivide(1, "1", delta, "h2sat-h1sat");
  const double dxp =
      -SafeDivide(dh1satp + x * slope, "dh1satp+x*(dh2satp-dh1satp)", delta, "h2sat-h1sat");

  // Second derivatives of the quality; the mixed one serves both dxh in p and dxp in h.
  const double dxhp = -dxh * dxh * slope;
  // Differentiating dxp = -(dh1satp + x * slope) / delta by p gives one dxp * slope from the
  // moving x and a second from the moving delta, so the repeated term is not a duplicate.
  const double dxpp =
      SafeDivide(-(d2h1satpp + dxp * slope + x * (d2h2satpp - d2h1satpp)) - dxp * slope,
                 "-(d2h1satpp+dxp*(dh2satp-dh1satp)+x*(d2h2satpp-d2h1satpp))-dxp*(dh2satp-dh1satp)",
                 delta, "h2sat-h1sat");

  const double x_der = dxp * p_der + dxh * h_der;
  // There is no h_der part, because dxh = 1/delta depends on the pressure alone.
  const double dxh_der = dxhp * p_der;
  const double dxp_der = dxpp * p_der + dxhp * h_der;

  // The flag asks for the further p-derivatives in place of T, whose derivative is returned as
  // zero.
  const SaturatedPhase sat1 = AtSaturation(kLiquid, p, h1sat, true);
  const SaturatedPhase sat2 = AtSaturation(kVapour, p, h2sat, true);
  const double d1sat = sat1.d, d2sat = sat2.d;
  const double dd1ph = sat1.ddph, dd2ph = sat2.ddph;
  // Along the seeds each saturated value moves with its p-derivative.
  const double d1sat_der = dd1ph * p_der, d2sat_der = dd2ph * p_der;
  // The enthalpy seed is absent here: a saturated value depends on p only, so h_der acts on the
  // mixture solely through the quality.
  const double dd1ph_der = sat1.d2dpp * p_der, dd2ph_der = sat2.d2dpp * p_der;
  const double u1_der = sat1.duph * p_der, u2_der = sat2.duph * p_der;
  const double du1ph_der = sat1.d2upp * p_der, du2ph_der = sat2.d2upp * p_der;
  // The derivative of (1-x) a1 + x a2 along the seeds.
  auto mix = [x, x_der](double a1, double a1_der, double a2, double a2_der) {
    // Unlike the lambda of the same name in prop4_Ph, this one takes each value with its
    // derivative and applies the product rule.
    return -x_der * a1 + (1 - x) * a1_der + x_der * a2 + x * a2_der;
  };

  const double d1sq = d1sat * d1sat;
  const double d2sq = d2sat * d2sat;
  const double d = SafeDivide(
      1, "1", SafeDivide(1 - x, "1-x", d1sat, "d1sat") + SafeDivide(x, "x", d2sat, "d2sat"),
      "(1-x)/d1sat+x/d2sat");
  const double invD1sq = SafeDivide(-1, "-1", d1sq, "d1sat^2");
  const double invD2sq = SafeDivide(-1, "-1", d2sq, "d2sat^2");
  // The derivative of (1-x)/d1sat + x/d2sat along the seeds; invD1sq and invD2sq already carry
  // their minus sign. The next line turns it into the density derivative.
  const double v_der = -SafeDivide(x_der, "x_der", d1sat, "d1sat") + (1 - x) * invD1sq * d1sat_der +
                       SafeDivide(x_der, "x_der", d2sat, "d2sat") + x * invD2sq * d2sat_der;
  const double d_der = -d * d * v_der;

  // Derivatives of -1/d1sat^2 and -1/d2sat^2 along the seeds.
  const double q1 = SafeDivide(2 * d1sat_der, "2*d1sat_der", d1sq * d1sat, "d1sat^3");
  // The cube comes from differentiating -1/d^2, which gives 2 d'/d^3: with d = 2 and d' = 1 that
  // is 2/8 = 0.25.
  const double q2 = SafeDivide(2 * d2sat_der, "2*d2sat_der", d2sq * d2sat, "d2sat^3");

  // A is the h-derivative of the specific volume, so ddhp of the two-phase record equals -d^2 * A.
  const double A = -SafeDivide(dxh, "dxh", d1sat, "d1sat") + SafeDivide(dxh, "dxh", d2sat, "d2sat");
  // Each quotient dxh/d gives two terms, one from dxh moving and one from the saturated density
  // moving; the signs are opposite for liquid and vapour.
  const double A_der = -SafeDivide(dxh_der, "dxh_der", d1sat, "d1sat") +
                       SafeDivide(dxh * d1sat_der, "dxh*d1sat_der", d1sq, "d1sat^2") +
                       SafeDivide(dxh_der, "dxh_der", d2sat, "d2sat") -
                       SafeDivide(dxh * d2sat_der, "dxh*d2sat_der", d2sq, "d2sat^2");
  // B is the p-derivative of the specific volume, the bracket that prop4_Ph multiplies by -d^2 to
  // get ddph. The two expressions must stay in step.
  const double B = -SafeDivide(dxp, "dxp", d1sat, "d1sat") + (1 - x) * invD1sq * dd1ph +
                   SafeDivide(dxp, "dxp", d2sat, "d2sat") + x * invD2sq * dd2ph;
  // Taken factor by factor. The term (1-x) * invD1sq * dd1ph has three moving factors: the quality
  // gives x_der * dd1ph / d1sq, with two minus signs cancelling, the inverse square gives q1, and
  // the slope gives dd1ph_der. The vapour side mirrors this with x in place of 1-x.
  const double B_der = -SafeDivide(dxp_der, "dxp_der", d1sat, "d1sat") +
                       SafeDivide(dxp * d1sat_der, "dxp*d1sat_der", d1sq, "d1sat^2") +
                       SafeDivide(x_der * dd1ph, "x_der*dd1ph", d1sq, "d1sat^2") +
                       (1 - x) * q1 * dd1ph -
                       SafeDivide((1 - x) * dd1ph_der, "(1-x)*dd1ph_der", d1sq, "d1sat^2") +
                       SafeDivide(dxp_der, "dxp_der", d2sat, "d2sat") -
                       SafeDivide(dxp * d2sat_der, "dxp*d2sat_der", d2sq, "d2sat^2") -
                       SafeDivide(x_der * dd2ph, "x_der*dd2ph", d2sq, "d2sat^2") + x * q2 * dd2ph -
                       SafeDivide(x * dd2ph_der, "x*dd2ph_der", d2sq, "d2sat^2");

  const double u1 = sat1.u, u2 = sat2.u;
  // The fields follow the record order. Those for ddhp and ddph differentiate -d^2 * A and -d^2 *
  // B by the product rule, hence the pair of terms in each; those for duph and duhp do the same
  // for the sums in prop4_Ph.
  return FluidPropertiesPh{0.0,  // T
                           d_der,
                           mix(u1, u1_der, u2, u2_der),
                           mix(sat1.s, sat1.dsph * p_der, sat2.s, sat2.dsph * p_der),
                           mix(sat1.cp, sat1.dcpph * p_der, sat2.cp, sat2.dcpph * p_der),
                           -2 * d * d_der * A - d * d * A_der,
                           -2 * d * d_der * B - d * d * B_der,
                           -dxp_der * u1 - dxp * u1_der - x_der * sat1.duph + (1 - x) * du1ph_der +
                               dxp_der * u2 + dxp * u2_der + x_der * sat2.duph + x * du2ph_der,
                           -dxh_der * u1 - dxh * u1_der + dxh_der * u2 + dxh * u2_der,
                           x_der};
}

namespace SimpleWater {

// With mode 0 the region is worked out from (p, h). A forced mode must be 1, 2 or 4; for example,
// 3 and 5 are rejected, since this model has no such regions.
FluidPropertiesPh Water_Ph(double p, double h, int mode) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.SimpleWater.Water_Ph");
  const int region = region_ph(p, h, mode);
  if (region == 1) return prop1_Ph(p, h);
  if (region == 2) return prop2_Ph(p, h);
  if (region == 4) return prop4_Ph(p, h);
  RejectRegion(region);
  // Reached only if the assertion returns; the caller then gets a value-initialised record.
  return FluidPropertiesPh{};
}

FluidPropertiesPh Water_Ph_der(double p, double h, int mode, double p_der, double h_der) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.SimpleWater.Water_Ph_der");
  // The same region function and mode as in Water_Ph, so the derivative belongs to the branch that
  // produced the record. The region is held fixed; a switch to another one is not part of the
  // derivative.
  const int region = region_ph(p, h, mode);
  if (region == 1) return prop1_Ph_der(p, h, p_der, h_der);
  if (region == 2) return prop2_Ph_der(p, h, p_der, h_der);
  if (region == 4) return prop4_Ph_der(p, h, p_der, h_der);
  RejectRegion(region);
  return FluidPropertiesPh{};
}

double DynamicViscosity_rhoT(double rho, double T) {
  FunctionScope scope("ThermoSysPro.Properties.WaterSteamSimple.SimpleWater.DynamicViscosity_rhoT");
  const double d1sat = Density::d1sat_T(T);
  const double d2sat = Density::d2sat_T(T);
  if (T < kCriticalTemperature) {
    // Denser than saturated liquid: the liquid fit applies. Equality falls through to the
    // interpolation, where the weight is 0 and the result is the same liquid value.
    if (rho > d1sat) return Viscosity::mu1_dT(rho, T);
    if (rho < d2sat) return Viscosity::mu2_dT(rho, T);
    // Between the saturated densities: linear in density between the two saturated values.
    const double w = SafeDivide(rho - d1sat, "rho-d1sat", d2sat - d1sat, "d2sat-d1sat");
    // The weight runs from 0 at the liquid density to 1 at the vapour density, so the result joins
    // both fits without a jump. With densities of 960 and 0.6, rho = 480.3 gives w = 0.5.
    return (1 - w) * Viscosity::mu1_dT(d1sat, T) + w * Viscosity::mu2_dT(d2sat, T);
  }
  // At and above the critical temperature there is no saturated pair to interpolate between, so
  // one density decides; exactly 322 kg/m3 takes the vapour fit.
  return rho > kCriticalDensity ? Viscosity::mu1_dT(rho, T) : Viscosity::mu2_dT(rho, T);
}

}  // namespace SimpleWater

#undef ZEN_NAME

}  // namespace ThermoSysPro::Properties::WaterSteamSimple
