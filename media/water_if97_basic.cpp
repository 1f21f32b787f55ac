// IF97 fundamental equations of regions 1, 2, 3 and 5 (second and third order), the
// saturation line of region 4 and the backward equations T(p, h) and v(p, h).
#include <type_traits>

#include "media/water_if97_internal.h"

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic {

using if97::Divide;
using if97::Frame;
using if97::Message;

namespace {

// Names for the frames, one for each of the eight functions. The message texts of g1L3, g2L3 and
// g5L3 say just g1, g2 and g5, so the frame name is what tells the third-order function from the
// second-order one.
constexpr const char* kG1 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g1";
constexpr const char* kG2 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g2";
constexpr const char* kG5 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g5";
constexpr const char* kF3 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.f3";
constexpr const char* kG1L3 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g1L3";
constexpr const char* kG2L3 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g2L3";
constexpr const char* kG5L3 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.g5L3";
constexpr const char* kF3L3 = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.f3L3";

// The pressure and temperature of the second-order Gibbs functions: limited from below at the
// triple point for the reduced variables only (a NaN also takes the limit).
double ClampPressure(double p) { return p > if97::ptriple ? p : if97::ptriple; }
// Keeps tau finite and positive for a zero or negative T. T = 270 becomes 273.16, so g1 works with
// tau = 1386 / 273.16 = 5.074 while its record still shows 270.
double ClampTemperature(double T) { return T > if97::Ttriple ? T : if97::Ttriple; }

// The Gibbs record of either order from the dimensionless values; the second-order record names
// the mixed second derivative gtaupi, the third-order one gpitau.
template <typename Record>
Record GibbsRecord(double p, double T, double pi, double tau, const if97::GibbsDimensionless& g) {
  Record r;
  // p and T are stored as the caller gave them, whereas pi and tau may come from limited values.
  // Code that combines r.p with r.pi has to apply the same limit first.
  r.p = p;
  r.T = T;
  r.R = if97::R;
  r.pi = pi;
  r.tau = tau;
  r.g = g.g;
  r.gpi = g.gpi;
  r.gpipi = g.gpipi;
  r.gtau = g.gtau;
  r.gtautau = g.gtautau;
  // The two record types have different members, so the branch must be chosen at compile time;
  // with a plain if, the branch meant for the other type would not compile.
  if constexpr (std::is_same_v<Record, GibbsDerivatives3>) {
    r.gpipipi = g.gpipipi;
    r.gtautautau = g.gtautautau;
    r.gpitau = g.gpitau;
    r.gpitautau = g.gpitautau;
    r.gpipitau = g.gpipitau;
  } else {
    r.gtaupi = g.gpitau;
  }
  return r;
}

// The region-3 record of either order; no range is checked.
template <typename Record>
Record HelmholtzRecord(double d, double T, const char* deltaText, const Frame& at) {
  // Steers the work in Region3 as well as the fields copied below, so the third derivatives are
  // requested exactly when the record has members for them.
  constexpr bool third = std::is_same_v<Record, HelmholtzDerivatives3>;
  Record r;
  r.d = d;
  r.T = T;
  r.R = if97::R;
  // T is not limited here as it is in g1, g2 and g5, so the quotient goes through Divide with the
  // texts of both operands.
  r.tau = Divide(at, 647.096, "647.096", T, "T");
  // r.d keeps the sign of d, while delta is built from its absolute value.
  r.delta = if97::Region3Delta(d, T);
  const if97::HelmholtzDimensionless f = if97::Region3(r.delta, r.tau, third, deltaText, at);
  r.f = f.f;
  r.fdelta = f.fdelta;
  r.fdeltadelta = f.fdeltadelta;
  r.ftau = f.ftau;
  r.ftautau = f.ftautau;
  r.fdeltatau = f.fdeltatau;
  if constexpr (third) {
    r.fdeltadeltadelta = f.fdeltadeltadelta;
    r.ftautautau = f.ftautautau;
    r.fdeltadeltatau = f.fdeltadeltatau;
    r.fdeltatautau = f.fdeltatautau;
  }
  return r;
}

// The range checks of the third-order Gibbs functions of regions 1 and 2; `name` is the short
// name in the texts, `closing` ends the temperature message.
void CheckRegion12Range(const Frame& at, double p, double T, const char* name,
                        const char* closing) {
  if97::CheckTriplePressure(at, p, name);
  // The negated comparison also catches a NaN, for which p <= limit is false. The temperature
  // checks use the same form.
  if (!(p <= 100000000.0))
    if97::FailAssert(at, "p <= 100000000.0",
                     Message() << "IF97 medium function " << name << ": the input pressure (= "
                               << p << " Pa) is higher than 100 Mpa");
  if (!(T >= 273.15))
    if97::FailAssert(at, "T >= 273.15",
                     Message() << "IF97 medium function " << name << ": the temperature (= " << T
                               << closing);
}

}  // namespace

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic

namespace if97 {

// Fills only what parts asks for: kFb gives gtau alone, kFa gives gpi alone, kThirdOrder gives
// everything, and other values are treated as second order. A caller that asks for one derivative
// must not read the other fields.
GibbsDimensionless Region1(double pi, double tau, unsigned parts, const Frame& at) {
  // The series runs in 7.1 - pi, so each derivative in pi brings a factor of -1. Odd orders in pi
  // (gpi, gpitau, gpitautau, gpipipi) change sign below, even ones (gpipi, gpipitau) do not. At p
  // = 16.53 MPa, pi is 1 and pi1 is 6.1.
  const double pi1 = 7.1 - pi, tau1 = tau - 1.222;
  // The series has negative powers of tau1, with a pole at tau = 1.222, that is T = 1386 / 1.222 =
  // 1134.2 K. This lies far above region 1, but g1 sets no upper limit on T.
  if (tau1 == 0) FailDivisionByZero(at, "1", 1, "tau1", 0);
  GibbsDimensionless g;
  if (parts == kThirdOrder) {
    const SeriesValue s = Series<kRegion1, kThirdOrder>(pi1, tau1);
    g.gpipipi = -s.faaa;
    g.gtautautau = s.fbbb;
    g.gpitautau = -s.fabb;
    g.gpipitau = s.faab;
    g.g = s.f, g.gpi = -s.fa, g.gpipi = s.faa, g.gtau = s.fb, g.gtautau = s.fbb,
    g.gpitau = -s.fab;
  } else if (parts == kFb) {
    g.gtau = Series<kRegion1, kFb>(pi1, tau1).fb;
  } else if (parts == kFa) {
    g.gpi = -Series<kRegion1, kFa>(pi1, tau1).fa;
  } else {
    const SeriesValue s = Series<kRegion1, kSecondOrder>(pi1, tau1);
    g.g = s.f, g.gpi = -s.fa, g.gpipi = s.faa, g.gtau = s.fb, g.gtautau = s.fbb,
    g.gpitau = -s.fab;
  }
  return g;
}

namespace {

// Regions 2 and 5: gamma = ln(pi) + sum n_o tau^J_o + residual(pi, tau - shift).
template <const auto& ideal, const auto& residual>
GibbsDimensionless IdealPlusResidual(double pi, double tau, double tauShift, unsigned parts,
                                     const char* piText, const Frame& at) {
  GibbsDimensionless g;
  // The derivatives of ln(pi) are 1/pi, -1/pi^2 and 2/pi^3: for pi = 2 they add 0.5, -0.25 and
  // 0.25 to gpi, gpipi and gpipipi. The division is unchecked, so pi must not be zero; g2 and g5
  // ensure this by limiting p.
  const double inversePi = 1 / pi;
  if (parts == kFb) {
    // The ideal sum depends on tau alone, so its first argument is 1, whose powers are all 1. It
    // takes the unshifted tau; the shift applies to the residual part.
    g.gtau = Series<ideal, kFb>(1, tau).fb + Series<residual, kFb>(pi, tau - tauShift).fb;
    return g;
  }
  if (parts == kFa) {
    g.gpi = inversePi + Series<residual, kFa>(pi, tau - tauShift).fa;
    return g;
  }
  // Needed for g.g alone, which is why the two early returns above do without it.
  const double logPi = Log(at, pi, piText);
  SeriesValue o, r;
  if (parts == kThirdOrder) {
    o = Series<ideal, kF | kFb | kFbb | kFbbb>(1, tau);
    r = Series<residual, kThirdOrder>(pi, tau - tauShift);
    g.gpipipi = 2 * inversePi * inversePi * inversePi + r.faaa;
    g.gtautautau = o.fbbb + r.fbbb;
    // Mixed derivatives come from the residual alone: ln(pi) contains no tau and the ideal sum no
    // pi.
    g.gpitautau = r.fabb;
    g.gpipitau = r.faab;
  } else {
    o = Series<ideal, kF | kFb | kFbb>(1, tau);
    r = Series<residual, kSecondOrder>(pi, tau - tauShift);
  }
  g.g = logPi + o.f + r.f;
  g.gpi = inversePi + r.fa;
  g.gpipi = -(inversePi * inversePi) + r.faa;
  g.gtau = o.fb + r.fb;
  g.gtautau = o.fbb + r.fbb;
  g.gpitau = r.fab;
  return g;
}

}  // namespace

GibbsDimensionless Region2(double pi, double tau, unsigned parts, const char* piText,
                           const Frame& at) {
  // At the upper limit of 1073.15 K in g2L3, tau is 540 / 1073.15 = 0.5032, so tau - 0.5 stays
  // just above zero over the range that function admits.
  return IdealPlusResidual<kRegion2Ideal, kRegion2Residual>(pi, tau, 0.5, parts, piText, at);
}

GibbsDimensionless Region5(double pi, double tau, unsigned parts, const char* piText,
                           const Frame& at) {
  return IdealPlusResidual<kRegion5Ideal, kRegion5Residual>(pi, tau, 0.0, parts, piText, at);
}

HelmholtzDimensionless Region3(double delta, double tau, bool third, const char* deltaText,
                               const Frame& at) {
  HelmholtzDimensionless f;
  // The term kRegion3Log * ln(delta) is added outside the series, and its derivatives are written
  // out below with 1/delta, -1/delta^2 and 2/delta^3. It contains no tau, so ftau, ftautau and the
  // mixed derivatives are those of the series.
  const double logDelta = Log(at, delta, deltaText);
  const double inverseDelta = 1 / delta;
  SeriesValue s;
  if (third) {
    s = Series<kRegion3, kThirdOrder>(delta, tau);
    f.fdeltadeltadelta = 2 * kRegion3Log * inverseDelta * inverseDelta * inverseDelta + s.faaa;
    f.ftautautau = s.fbbb;
    f.fdeltadeltatau = s.faab;
    f.fdeltatautau = s.fabb;
  } else {
    s = Series<kRegion3, kSecondOrder>(delta, tau);
  }
  f.f = kRegion3Log * logDelta + s.f;
  f.fdelta = kRegion3Log * inverseDelta + s.fa;
  f.fdeltadelta = -kRegion3Log * inverseDelta * inverseDelta + s.faa;
  f.ftau = s.fb;
  f.ftautau = s.fbb;
  f.fdeltatau = s.fab;
  return f;
}

double Region3Delta(double d, double T) {
  // At the critical point itself the reduced density is taken just below 1.
  if (d == dcrit && T == Tcrit) return 0.999999999999999;
  // d = 0 gives 0, which then reaches the logarithm in Region3. The special case above needs both
  // values to match exactly; a d or T that is one rounding step off goes through this quotient.
  return std::fabs(d) / dcrit;
}

}  // namespace if97

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic {

// Tests no range: values below the triple point are limited for pi and tau but recorded as given.
// With p = 500, pi is 611.657 / 16530000 = 3.70e-5 and the record's p is still 500. Whether region
// 1 applies is for the caller to decide.
GibbsDerivatives g1(double p, double T, const Frame* caller) {
  const Frame at{kG1, caller};
  const double pi = ClampPressure(p) / 16530000.0;
  const double tau = 1386.0 / ClampTemperature(T);
  const if97::GibbsDimensionless g = if97::Region1(pi, tau, if97::kSecondOrder, at);
  return GibbsRecord<GibbsDerivatives>(p, T, pi, tau, g);
}

GibbsDerivatives g2(double p, double T, const Frame* caller) {
  const Frame at{kG2, caller};
  // pi is the pressure in MPa, so the logarithm in the ideal part vanishes at 1 MPa.
  const double pi = ClampPressure(p) / 1000000.0;
  const double tau = 540.0 / ClampTemperature(T);
  const if97::GibbsDimensionless g = if97::Region2(pi, tau, if97::kSecondOrder, "g.pi", at);
  return GibbsRecord<GibbsDerivatives>(p, T, pi, tau, g);
}

// Upper limits are not tested here, unlike in g5L3: a T above 2273.15 K or a p above 10 MPa is
// evaluated as it comes.
GibbsDerivatives g5(double p, double T, const Frame* caller) {
  const Frame at{kG5, caller};
  const double pi = ClampPressure(p) / 1000000.0;
  const double tau = 1000.0 / ClampTemperature(T);
  const if97::GibbsDimensionless g = if97::Region5(pi, tau, if97::kSecondOrder, "g.pi", at);
  return GibbsRecord<GibbsDerivatives>(p, T, pi, tau, g);
}

// Neither d nor T is limited. The text f.delta names the argument of the logarithm in Region3;
// f3L3 passes del for the same quantity.
HelmholtzDerivatives f3(double d, double T, const Frame* caller) {
  const Frame at{kF3, caller};
  return HelmholtzRecord<HelmholtzDerivatives>(d, T, "f.delta", at);
}

GibbsDerivatives3 g1L3(double p, double T, const Frame* caller) {
  const Frame at{kG1L3, caller};
  // Input out of range is reported instead of limited, so p and T in the record agree with pi and
  // tau. The lower bound is 273.15 K, not the triple point: between 273.15 and 273.16 K this
  // function uses the true T where g1 uses 273.16.
  CheckRegion12Range(at, p, T, "g1", " K)  is lower than 273.15 K!");
  const double pi = p / 16530000.0;
  const double tau = 1386.0 / T;
  const if97::GibbsDimensionless g = if97::Region1(pi, tau, if97::kThirdOrder, at);
  return GibbsRecord<GibbsDerivatives3>(p, T, pi, tau, g);
}

GibbsDerivatives3 g2L3(double p, double T, const Frame* caller) {
  const Frame at{kG2L3, caller};
  CheckRegion12Range(at, p, T, "g2", " K) is lower than 273.15 K!");
  // Tested after the shared checks, so when both p and T are too high the pressure is reported
  // first.
  if (!(T <= 1073.15))
    if97::FailAssert(at, "T <= 1073.15",
                     Message() << "IF97 medium function g2: the input temperature (= " << T
                               << " K) is higher than the limit of 1073.15 K");
  const double pi = p / 1000000.0;
  const double tau = 540.0 / T;
  const if97::GibbsDimensionless g = if97::Region2(pi, tau, if97::kThirdOrder, "pi", at);
  return GibbsRecord<GibbsDerivatives3>(p, T, pi, tau, g);
}

GibbsDerivatives3 g5L3(double p, double T, const Frame* caller) {
  const Frame at{kG5L3, caller};
  if97::CheckTriplePressure(at, p, "g5");
  if (!(p <= 10000000.0))
    if97::FailAssert(at, "p <= 10000000.0",
                     Message() << "IF97 medium function g5: input pressure (= " << p
                               << " Pa) is higher than 10 Mpa in region 5");
  if (!(T <= 2273.15))
    if97::FailAssert(at, "T <= 2273.15",
                     Message() << "IF97 medium function g5: input temperature (= " << T
                               << " K) is higher than limit of 2273.15K in region 5");
  const double pi = p / 1000000.0;
  // T has just an upper limit in this function, so it may be zero here. g1L3 and g2L3 have already
  // required 273.15 K and divide directly.
  const double tau = Divide(at, 1000.0, "1000.0", T, "T");
  const if97::GibbsDimensionless g = if97::Region5(pi, tau, if97::kThirdOrder, "pi", at);
  return GibbsRecord<GibbsDerivatives3>(p, T, pi, tau, g);
}

HelmholtzDerivatives3 f3L3(double d, double T, const Frame* caller) {
  const Frame at{kF3L3, caller};
  return HelmholtzRecord<HelmholtzDerivatives3>(d, T, "del", at);
}

// ---------------------------------------------------------------------------------------------
// Saturation line: IAPWS-IF97 Eqs. 29 to 31 with the coefficients of Table 34.

namespace {
constexpr const double* n = if97::kSaturation - 1;  // n[1] .. n[10] as in the release
}

// T above the critical point is limited, so the result stays at its critical value; T below the
// triple point is an error. The check has to look at T and not at Tlim, because a NaN turns into
// Tcrit in the limit and would pass.
double psat(double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.psat", caller};
  const double Tlim = T < if97::Tcrit ? T : if97::Tcrit;
  if (!(T >= if97::Ttriple))
    if97::FailAssert(at, "T >= 273.16",
                     Message() << "IF97 medium function psat: input temperature (= " << T
                               << " K).\n"
                               << "lower than the triple point temperature 273.16 K");
  const double theta = Tlim + n[9] / (Tlim - n[10]);  // Tlim <= 647.096 < n10: never zero
  const double A = theta * theta + n[1] * theta + n[2];
  const double B = n[3] * theta * theta + n[4] * theta + n[5];
  const double C = n[6] * theta * theta + n[7] * theta + n[8];
  const double root = if97::SqrtPower(at, -4.0 * A * C + B * B, "( -4.0*A*C)+B*B");
  // The result is p = 1e6 * (2C / (-B + root))^4 in Pa: 16000000 is 1e6 * 2^4, and the fourth
  // powers are written as products.
  const double denominator = (-B + root) * (-B + root) * ((-B + root) * (-B + root));
  return Divide(at, 16000000.0 * C * C * C * C, "16000000.0*C*C*C*C*1", denominator,
                "(( -B)+(( -4.0*A*C)+B*B)^0.5)^4.0");
}

double tsat(double p, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.tsat", caller};
  // Both ends are limited and nothing is rejected: a p outside the saturation line gives the
  // temperature at the nearer end. A NaN fails the first comparison and becomes pcrit, whereas
  // psat reports a NaN.
  double pl = p < if97::pcrit ? p : if97::pcrit;
  pl = pl > if97::ptriple ? pl : if97::ptriple;
  const double pi = pl * 1e-6;
  const double beta2 = std::sqrt(pi);  // pi^0.5, pi > 0 after the limits
  const double beta = std::sqrt(beta2);  // pi^0.25
  // The same equation as in psat, now ordered by powers of beta, with theta as the unknown. At 1
  // bar pi is 0.1, beta2 is 0.3162 and beta is 0.5623.
  const double E = beta2 + n[3] * beta + n[6];
  const double F = n[1] * beta2 + n[4] * beta + n[7];
  const double G = n[2] * beta2 + n[5] * beta + n[8];
  const double root = if97::SqrtPower(at, -4.0 * E * G + F * F, "( -4.0*E*G)+F*F");
  const double denominator = -F - root;
  // D is the value that psat calls theta, found here from the pressure.
  const double D = Divide(at, 2.0 * G, "2.0*G", denominator, "( -F)-(( -4.0*E*G)+F*F)^0.5");
  // This is n[10] * D formed as one quotient. The factor 1300.35069689596 is 2 * n[10], so it must
  // follow if that coefficient changes.
  const double n10D = Divide(at, 1300.35069689596 * G, "1300.35069689596*G", denominator,
                             "( -F)-(( -4.0*E*G)+F*F)^0.5");
  const double root2 =
      if97::SqrtPower(at, (n[10] + D) * (n[10] + D) - 4.0 * (n[9] + n10D),
                      "(n[10]+D)^2-4.0*(n[9]+n[10]*D)");
  // Multiplying out D = T + n[9] / (T - n[10]) gives T^2 - (n[10] + D) T + n[9] + n[10] D = 0. The
  // saturation temperature is the smaller root, hence the minus sign.
  return (n[10] + D - root2) / 2;
}

// Analytic derivative of psat in Pa/K, carried through theta, then A, B and C, then the root. It
// repeats the formulas of psat, so a change in one must be made in the other. Above the critical
// temperature it returns the slope at that point, not zero.
double dptofT(double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.dptofT", caller};
  const double Tlim = T < if97::Tcrit ? T : if97::Tcrit;
  const double t = Tlim - n[10];
  const double theta = Tlim + n[9] / t;
  const double dtheta = 1 - n[9] / (t * t);
  const double A = theta * theta + n[1] * theta + n[2];
  const double B = n[3] * theta * theta + n[4] * theta + n[5];
  const double C = n[6] * theta * theta + n[7] * theta + n[8];
  const double dA = (n[1] + 2 * theta) * dtheta;
  const double dB = (n[4] + 2 * n[3] * theta) * dtheta;
  const double dC = (n[7] + 2 * n[6] * theta) * dtheta;
  const double radicand = B * B - 4 * A * C;
  if (radicand < 0) if97::FailDomain(at, "B*B-4*A*C", radicand, "sqrt");
  const double root = std::sqrt(radicand);
  const double D = -B + root;
  // Derivative of -B + sqrt(B^2 - 4AC): the derivative of the radicand is divided by twice the
  // root.
  const double dD = -dB + (2 * B * dB - 4 * (dA * C + A * dC)) / (2 * root);
  const double D2 = D * D, D4 = D2 * D2;
  // Quotient rule on 16e6 * C^4 / D^4: the exponent 4 turns 16 into 64 and leaves C^3 dC / D^4 -
  // C^4 dD / D^5.
  return 1e6 * 64 * (C * C * C * dC / D4 - C * C * C * C * dD / (D4 * D));
}

// ---------------------------------------------------------------------------------------------
// Backward equations T(p, h) of regions 1 and 2.

double tph1(double p, double h, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.tph1", caller};
  if97::CheckTriplePressure(at, p, "tph1");
  const double pi = p / 1e6;
  // h is in J/kg and the series takes eta + 1: h = 1e6 gives 0.4 and then 1.4. h is not tested, so
  // the caller must know that the state lies in region 1.
  const double eta = h / 2500000.0;
  return if97::Series<if97::kBackward1, if97::kF>(pi, eta + 1).f;
}

double tph2(double p, double h, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.tph2", caller};
  const double pi = p * 1e-6;
  const double eta = h * 5e-7;
  // The boundary polynomial below takes the enthalpy in kJ/kg, while eta is h over 2000 kJ/kg.
  const double hs = h * 0.001;
  // Below 4 MPa the enthalpy plays no part in choosing the equation. For p = 3e6 and h = 3e6, pi
  // is 3, eta is 1.5 and the second argument is -0.6.
  if (pi < 4.0) return if97::Series<if97::kBackward2a, if97::kF>(pi, eta - 2.1).f;
  // The 2b/2c boundary, IAPWS-IF97 Eq. 20 (Table 19, n1 .. n3).
  const double piBC = if97::kB2bc[0] + if97::kB2bc[1] * hs + if97::kB2bc[2] * hs * hs;
  // A pressure exactly on the boundary goes to 2c. The offsets of each branch belong to its table
  // and cannot be exchanged.
  if (pi < piBC) return if97::Series<if97::kBackward2b, if97::kF>(pi - 2, eta - 2.6).f;
  if (pi + 25 == 0) if97::FailDivisionByZero(at, "1", 1, "pi+25", 0);
  return if97::Series<if97::kBackward2c, if97::kF>(pi + 25, eta - 1.8).f;
}

// ---------------------------------------------------------------------------------------------
// Region-3 backward equations of the supplementary release.

double h3ab_p(double p, const Frame* caller) {
  (void)caller;  // nothing here can fail
  // The cubic takes p in MPa and gives kJ/kg, which the factor 1000 turns into J/kg. The result is
  // the enthalpy that divides subregions 3a and 3b at this pressure, to be compared with h before
  // choosing one of the functions below.
  const double pi = p / 1e6;
  const double* c = if97::kH3ab;
  return 1000 * (((c[0] + c[1] * pi) + c[2] * (pi * pi)) + c[3] * (pi * pi * pi));
}

namespace {

// One of Eqs. 2 to 5: reference * sum n (p/p* + a)^I (h/h* - b)^J, the integer powers formed
// without a power function. pi + a = 0 (a negative pressure) is a pole of the first row
// (I = -12) and is reported as the checked power reports it; eta - b = 0 is no pole (no J is
// negative): the rows with J = 0 contribute n (pi + a)^I, the others nothing.
template <const auto& table>
double Backward3(double p, double h, double pstar, double hstar, double a, const char* aText,
                 double b, double reference, const Frame& at) {
  // Stands in for a run-time test on y: a table row with a negative J stops the build instead of
  // bringing in a pole at eta = b.
  static_assert(if97::Extreme(table, &if97::Term::J, -1) >= 0, "no negative J");
  const double pi = p / pstar, eta = h / hstar;
  const double x = pi + a, y = eta - b;
  if (x == 0) if97::FailPower(at, aText, 0, "I[i]", table[0].I);
  return if97::Series<table, if97::kF>(x, y).f * reference;
}

}  // namespace

double T3a_ph(double p, double h, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.T3a_ph", caller};
  // For p = 20e6 and h = 1.7e6, pi is 0.2 and eta 0.7391, so x = 0.44 and y = 0.1241; the sum is
  // then scaled by 760 K. The numbers passed here belong to kT3a and must change together with it.
  return Backward3<if97::kT3a>(p, h, 100e6, 2300e3, 0.24, "pi+0.24", 0.615, 760, at);
}

double T3b_ph(double p, double h, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.T3b_ph", caller};
  // The choice between 3a and 3b is the caller's: neither function compares h with h3ab_p.
  return Backward3<if97::kT3b>(p, h, 100e6, 2800e3, 0.298, "pi+0.298", 0.72, 860, at);
}

double v3a_ph(double p, double h, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.v3a_ph", caller};
  // Gives the specific volume in m^3/kg. The pole at pi = -0.128 means p = -12.8 MPa, so positive
  // pressures do not meet it.
  return Backward3<if97::kV3a>(p, h, 100e6, 2100e3, 0.128, "pi+0.128", 0.727, 0.0028, at);
}

double v3b_ph(double p, double h, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Basic.v3b_ph", caller};
  // f3 takes a density, so this volume has to be inverted before it is passed on.
  return Backward3<if97::kV3b>(p, h, 100e6, 2800e3, 0.0661, "pi+0.0661", 0.72, 0.0088, at);
}

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Basic
