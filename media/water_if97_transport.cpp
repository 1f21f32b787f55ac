// Transport properties of water and steam from density and temperature: the dynamic viscosity
// of the IAPS Formulation 1985 (dilute-gas and residual terms, no critical enhancement) and
// the thermal conductivity of its simplified equations for industrial use, with their
// directional derivatives.
#include <array>

#include "media/water_if97_internal.h"
#include "source/checked.h"

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport {

using if97::Divide;
using if97::Frame;
using if97::Message;

namespace {

// Viscosity: reducing values and coefficients.
constexpr double kRhostar = 317.763;                    // kg/m3
constexpr double kTstar = 647.226;                      // K
constexpr double kMustar = 5.5071e-5;                   // Pa s
// The two properties use this floor differently: the viscosity replaces a lower density by it, the
// conductivity refuses such a density.
constexpr double kDensityFloor = 0.004854575724778614;  // kg/m3
constexpr double kH[4] = {1.0, 0.978197, 0.579829, -0.202354};
// H_ij of the residual term, element 6*j + i holding H_ij (i: power of tau - 1, j: power of
// delta - 1).
constexpr double kHij[42] = {
    0.5132047,  0.3205656, 0,         0,         -0.7782567, 0.1885447,  0.2151778, 0.7317883,
    1.241044,   1.476783,  0,         0,         -0.2818107, -1.070786,  -1.263184, 0,
    0,          0,         0.1778064, 0.4605040, 0.2340379,  -0.4924179, 0,         0,
    -0.0417661, 0,         0,         0.1600435, 0,          0,          0,         -0.01578386,
    0,          0,         0,         0,         0,          0,          0,         -0.003629481,
    0,          0,
};

// The residual term's sum runs over the H_ij in the order above, i outside and j inside; a term
// whose H_ij is zero adds a zero as long as its powers and their derivatives are finite, and is
// then left out. kResidualTerms lists every term, kNonZeroResidualTerms those with H_ij != 0.
struct ResidualTerm {
  int i, j;
  double H;
};
constexpr int kResidualTermCount = 42;
// Runs at compile time to size the reduced table, which holds 19 of the 42 terms.
constexpr int CountNonZero() {
  int count = 0;
  for (double H : kHij) count += H != 0;
  return count;
}
// N must match the number of terms that pass the filter. The table is stored with i running
// fastest, but the terms are listed with j running fastest: i = 1, j = 1 picks element 7,
// 0.7317883. Keep this order, because the rounding of the sum depends on it.
template <bool nonZeroOnly, int N>
constexpr std::array<ResidualTerm, N> ResidualTerms() {
  std::array<ResidualTerm, N> terms{};
  int k = 0;
  for (int i = 0; i <= 5; ++i)
    for (int j = 0; j <= 6; ++j)
      if (!nonZeroOnly || kHij[6 * j + i] != 0) terms[k++] = {i, j, kHij[6 * j + i]};
  return terms;
}
constexpr auto kResidualTerms = ResidualTerms<false, kResidualTermCount>();
constexpr auto kNonZeroResidualTerms = ResidualTerms<true, CountNonZero()>();
// Below this bound on |tau - 1|, |delta - 1| and the seeds' dtau and ddelta, every power up to
// the sixth, its derivative and their products are finite (below about 1e221).
constexpr double kResidualPowerBound = 1e20;

// Thermal conductivity: reducing values and coefficients.
constexpr double kTstar2 = 647.25;   // K
constexpr double kRhostar2 = 317.7;  // kg/m3
constexpr double kA[4] = {0.0102811, 0.0299621, 0.0156146, -0.00422464};
constexpr double kB[3] = {-0.39707, 0.400302, 1.06};
constexpr double kBB[2] = {-0.171587, 2.39219};
// The texts passed to the checks count from one: kD[0] is reported as dpar[1], and kC[4] as C[5].
constexpr double kD[4] = {0.0701309, 0.011852, 0.00169937, -1.02};
constexpr double kC[6] = {0.642857, -4.11717, -6.17937, 0.00308976, 0.0822994, 10.0932};

// The checked real and integer powers.
double Pow(const Frame& at, double base, const char* baseText, double exponent,
           const char* exponentText) {
  // Refuses zero to a power of zero or less, and a negative base with a fractional exponent, where
  // std::pow would give an infinity or a NaN. Zero to the power zero is refused here but gives 1
  // in PowInteger.
  if ((base == 0 && exponent <= 0) || (base < 0 && exponent != std::floor(exponent)))
    if97::FailPower(at, baseText, base, exponentText, exponent);
  return std::pow(base, exponent);
}
double PowInteger(const Frame& at, double base, const char* baseText, int n, const char* nText) {
  if (base == 0 && n < 0) if97::FailPower(at, baseText, base, nText, n);
  double r = 1;
  // Plain repeated multiplication; n = 0 leaves r at 1 whatever the base, which the constant term
  // of the conductivity series relies on.
  for (int k = 0; k < (n < 0 ? -n : n); ++k) r *= base;
  return n < 0 ? 1 / r : r;
}

void CheckDensity(const Frame& at, double d) {
  // The negated comparison also catches a NaN and a density exactly at the floor.
  if (!(d > kDensityFloor))
    if97::FailAssert(at, "d > 0.004854575724778614",
                     Message() << "IF97 medium function cond_dTp called with too low density\nd = "
                               << d << " <= "
                               << "0.00485458"
                               << " (triple point density)");
}

// The viscosity and, along the seeds, its derivative: one evaluation for both functions. The
// value alone (derivative false) skips the derivative's chain; the value's operations are the
// same either way.
struct Viscosity {
  double value, derivative;
};
template <bool derivative>
Viscosity EvaluateViscosity(double d, double T, double d_der, double T_der, const Frame& at) {
  const bool aboveFloor = d > kDensityFloor;
  // A NaN density compares false with the floor, so it reaches this check and is not silently
  // replaced by the floor value.
  if (!aboveFloor) if97::CheckNumber(at, d, "d", "density", "kg/m3");
  if97::CheckNumber(at, T, "T", "temperature", "K");
  const double delta = (aboveFloor ? d : kDensityFloor) / kRhostar;
  const double tau = Divide(at, kTstar, "tstar", T, "T");
  // At T = 647.226 K, tau is 1 and P = 1 + 0.978197 + 0.579829 - 0.202354 = 2.355672. With psi0 =
  // 1 / (P * sqrt(tau)) the dilute-gas viscosity there is 5.5071e-5 * 0.42451, about 2.338e-5 Pa
  // s.
  const double P = kH[0] + (kH[1] + (kH[2] + kH[3] * tau) * tau) * tau;
  const double inverseP = Divide(at, 1, "1", P, "n0+(n1+(n2+n3*tau)*tau)*tau");
  const double rootTau = Pow(at, tau, "tau", 0.5, "0.5");
  const double psi0 = Divide(at, inverseP, "1/(n0+(n1+(n2+n3*tau)*tau)*tau)", rootTau, "tau^0.5");
  // Sum of H_ij (tau - 1)^i (delta - 1)^j, i outside, j inside, with the derivatives of the
  // powers carried along by the product rule.
  const double ddelta = derivative ? (aboveFloor ? d_der : 0) / kRhostar : 0;
  // tau is the reciprocal of the reduced temperature, which gives the minus sign and the square of
  // T.
  const double dtau = derivative ? -Divide(at, kTstar * T_der, "tstar*T_der", T * T, "T^2") : 0;
  // Element 0 is the power zero: value 1 and derivative 0. The loops start from it, and each step
  // multiplies by the base once more.
  double taui[6] = {1}, dtaui[6] = {0}, deltaj[7] = {1}, ddeltaj[7] = {0};
  for (int i = 1; i <= 5; ++i) {
    if (derivative) dtaui[i] = dtaui[i - 1] * (tau - 1) + taui[i - 1] * dtau;
    taui[i] = taui[i - 1] * (tau - 1);
  }
  for (int j = 1; j <= 6; ++j) {
    if (derivative) ddeltaj[j] = ddeltaj[j - 1] * (delta - 1) + deltaj[j - 1] * ddelta;
    deltaj[j] = deltaj[j - 1] * (delta - 1);
  }
  double sum = 0, dsum = 0;
  const auto add = [&](const auto& terms) {
#pragma GCC unroll 64
    for (const ResidualTerm& t : terms) {
      sum += t.H * taui[t.i] * deltaj[t.j];
      if (derivative) dsum += t.H * (dtaui[t.i] * deltaj[t.j] + taui[t.i] * ddeltaj[t.j]);
    }
  };
  // Outside the bound a power may be infinite, and zero times infinity is a NaN that the full list
  // must be allowed to produce. A NaN in one of the four quantities fails its comparison and takes
  // the full list as well.
  const bool bounded = std::fabs(tau - 1) < kResidualPowerBound &&
                       std::fabs(delta - 1) < kResidualPowerBound &&
                       std::fabs(dtau) < kResidualPowerBound &&
                       std::fabs(ddelta) < kResidualPowerBound;
  if (bounded)
    add(kNonZeroResidualTerms);
  else
    add(kResidualTerms);
  const double E = ClampedExp(delta * sum);
  Viscosity v;
  v.value = kMustar * psi0 * E;
  v.derivative = 0;
  if (derivative) {
    // Product rule applied to the nested form of P from the inside out; P depends on tau alone.
    const double dP = (kH[3] * dtau * tau + (kH[2] + kH[3] * tau) * dtau) * tau +
                      (kH[1] + (kH[2] + kH[3] * tau) * tau) * dtau;
    // Derivative of 1 / (P * sqrt(tau)): the first term comes from P, the second from the root,
    // whose square is tau.
    const double dpsi0 =
        -(1 / rootTau * (1 / (P * P)) * dP +
          1 / (rootTau * rootTau) * (1 / P) * 0.5 * Pow(at, tau, "tau", -0.5, "-0.5") * dtau);
    // psi0 and the exponential both vary along the seeds. The exponent is delta * sum, hence the
    // two terms in the bracket.
    v.derivative = kMustar * dpsi0 * E + kMustar * psi0 * (ddelta * sum + delta * dsum) * E;
  }
  return v;
}

// The conductivity and, along the seeds, its derivative.
struct Conductivity {
  double value, derivative;
};
Conductivity EvaluateConductivity(double d, double T, double d_der, double T_der, bool derivative,
                                  const Frame& at) {
  CheckDensity(at, d);
  if97::CheckNumber(at, T, "T", "temperature", "K");
  const double TREL = Divide(at, T, "T", kTstar2, "Tstar2");
  const double rhoREL = Divide(at, d, "d", kRhostar2, "rhostar2");
  // The small constant keeps deltaTREL above zero at TREL = 1, so that it can be divided by and
  // raised to negative powers.
  const double deltaTREL = std::fabs(TREL - 1) + kC[3];
  const double deltaTREL06 = Pow(at, deltaTREL, "deltaTREL", 0.6, "0.6");
  const double Q = 2 + Divide(at, kC[4], "C[5]", deltaTREL06, "deltaTREL^0.6");
  // Two formulas that meet at TREL = 1: with deltaTREL = 0.00308976 both give about 323.65. The
  // derivative dS below has to switch on the same test.
  const double S = TREL >= 1 ? Divide(at, 1, "1", deltaTREL, "deltaTREL")
                             : Divide(at, kC[5], "C[6]", deltaTREL06, "deltaTREL^0.6");
  const double TREL10 = PowInteger(at, TREL, "TREL", 10, "10");
  const double A = Divide(at, kD[0], "dpar[1]", TREL10, "TREL^10") + kD[1];
  const double rho18 = Pow(at, rhoREL, "rhoREL", 1.8, "1.8");
  const double rho28 = Pow(at, rhoREL, "rhoREL", 2.8, "2.8");
  const double E1 = ClampedExp(kC[0] * (1 - rho28));
  const double rhoQ = Pow(at, rhoREL, "rhoREL", Q, "Q");
  const double rho1Q = Pow(at, rhoREL, "rhoREL", 1 + Q, "1+Q");
  // At rhoREL = 1 the bracket is zero whatever Q is, so E2 is the exponential of 0 there, and so
  // is E1.
  const double N = Divide(at, Q, "Q", 1 + Q, "1+Q") * (1 - rho1Q);
  const double E2 = ClampedExp(N);
  const double TREL15 = Pow(at, TREL, "TREL", 1.5, "1.5");
  const double rho5 = PowInteger(at, rhoREL, "rhoREL", 5, "5");
  // kC[2] is negative and divided by the fifth power of the density, so the term dies out in thin
  // steam: rhoREL = 0.1 already puts about -617937 into the exponent.
  const double E3 = ClampedExp(kC[1] * TREL15 + Divide(at, kC[2], "C[3]", rho5, "rhoREL^5"));
  const double lambda2 = (A * rho18 * E1 + (kD[2] * S) * rhoQ * E2) + kD[3] * E3;
  const double Eb = ClampedExp(kBB[0] * (rhoREL + kBB[1]) * (rhoREL + kBB[1]));
  const double lambda1 = (kB[0] + kB[1] * rhoREL) + kB[2] * Eb;
  const double TREL05 = Pow(at, TREL, "TREL", 0.5, "0.5");
  double series = 0;
  for (int i = 0; i <= 3; ++i) series += kA[i] * PowInteger(at, TREL, "TREL", i, "i");
  const double lambda0 = TREL05 * series;
  Conductivity c;
  c.value = ((lambda0 + lambda1) + lambda2) * 1.0;
  c.derivative = 0;
  // The value leaves here, so the logarithm and the further powers checked below can fail only
  // when a derivative was asked for.
  if (!derivative) return c;

  const double dTREL = T_der / kTstar2;
  const double drhoREL = d_der / kRhostar2;
  // Slope of the absolute value in deltaTREL. At the corner TREL = 1 the slope from below, -1, is
  // used.
  const double ddeltaTREL = dTREL * (TREL - 1 > 0 ? 1 : -1);
  const double deltaTREL_04 = Pow(at, deltaTREL, "deltaTREL", -0.4, "-0.4");
  // Q varies with temperature only, through deltaTREL^0.6; this is the quotient rule for its
  // second term.
  const double dQ = -Divide(at, 0.6 * kC[4] * deltaTREL_04 * ddeltaTREL,
                            "0.6*C[5]*deltaTREL^(-0.4)*deltaTREL_der", deltaTREL06 * deltaTREL06,
                            "(deltaTREL^0.6)^2");
  const double dS =
      TREL >= 1 ? -Divide(at, ddeltaTREL, "deltaTREL_der", deltaTREL * deltaTREL, "deltaTREL^2")
                : -Divide(at, 0.6 * kC[5] * deltaTREL_04 * ddeltaTREL,
                          "0.6*C[6]*deltaTREL^(-0.4)*deltaTREL_der", deltaTREL06 * deltaTREL06,
                          "(deltaTREL^0.6)^2");
  const double logRho = if97::Log(at, rhoREL, "rhoREL");
  const double rho08 = Pow(at, rhoREL, "rhoREL", 0.8, "0.8");
  // The exponent is 2.8 - 1 as it comes out in double arithmetic. It belongs to the derivative of
  // rho28, while rho18 uses the plain 1.8.
  const double rho17 = Pow(at, rhoREL, "rhoREL", 1.7999999999999998, "1.7999999999999998");
  const double rhoQ1 = Pow(at, rhoREL, "rhoREL", Q - 1, "Q-1");
  const double inverse1Q = Divide(at, 1, "1", 1 + Q, "1+Q");
  // The power rhoREL^(1+Q) moves with the density and, through Q, with the temperature. The first
  // cause gives the term with drhoREL, the second the term with the logarithm.
  const double dN =
      inverse1Q * (dQ * (1 - rho1Q) - Q * (rhoQ * (1 + Q) * drhoREL + rho1Q * logRho * dQ)) -
      Divide(at, 1, "1", (1 + Q) * (1 + Q), "(1+Q)^2") * Q * (1 - rho1Q) * dQ;
  const double TREL9 = PowInteger(at, TREL, "TREL", 9, "9");
  // Product rule over the three summands of lambda2 in their order: the A term with its
  // exponential E1, the S term with E2, and the dpar[4] term with E3.
  const double dlambda2 =
      (A * 1.8 * rho08 * drhoREL - Divide(at, 10 * kD[0] * TREL9 * dTREL * rho18,
                                          "10*dpar[1]*TREL^9*TREL_der*rhoREL^1.8", TREL10 * TREL10,
                                          "(TREL^10)^2")) *
          E1 -
      2.8 * (A * rho18) * (kC[0] * rho17 * drhoREL * E1) +
      (kD[2] * dS * rhoQ + kD[2] * S * (rhoQ1 * Q * drhoREL + rhoQ * logRho * dQ)) * E2 +
      (kD[2] * S) * rhoQ * dN * E2 +
      kD[3] *
          (1.5 * kC[1] * TREL05 * dTREL - Divide(at, 1, "1", rho5 * rho5, "(rhoREL^5)^2") * 5 *
                                              kC[2] * PowInteger(at, rhoREL, "rhoREL", 4, "4") *
                                              drhoREL) *
          E3;
  // The factor 2 and the bracket come from the square in the exponent of Eb.
  const double dlambda1 = kB[1] * drhoREL + 2 * kB[2] * kBB[0] * (rhoREL + kBB[1]) * drhoREL * Eb;
  const double TREL3 = PowInteger(at, TREL, "TREL", 3, "3");
  const double dlambda0 =
      0.5 * Pow(at, TREL, "TREL", -0.5, "-0.5") * dTREL *
          (kA[0] + kA[1] * TREL + kA[2] * TREL * TREL + kA[3] * TREL3) +
      TREL05 * (kA[1] * dTREL + 2 * kA[2] * TREL * dTREL + 3 * kA[3] * TREL * TREL * dTREL);
  c.derivative = ((dlambda0 + dlambda1) + dlambda2) * 1.0;
  return c;
}

constexpr const char* kViscDerf =
    "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf";
constexpr const char* kCondDerf =
    "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT:derf";

}  // namespace

double visc_dT(double d, double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT", caller};
  return EvaluateViscosity<false>(d, T, 0, 0, at).value;
}

// Returns the derivative along the seeds, not a pair of partials: d_der = 1, T_der = 0 gives the
// one by density, and the reverse the one by temperature.
double visc_dT_derf(double d, double T, double d_der, double T_der, const Frame* caller) {
  const Frame at{kViscDerf, caller};
  return EvaluateViscosity<true>(d, T, d_der, T_der, at).derivative;
}

double cond_industrial_dT(double d, double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT",
                 caller};
  return EvaluateConductivity(d, T, 0, 0, false, at).value;
}

double cond_industrial_dT_derf(double d, double T, double d_der, double T_der,
                               const Frame* caller) {
  // The frame name differs from that of cond_industrial_dT, so a failure tells whether the value
  // or the derivative was being evaluated.
  const Frame at{kCondDerf, caller};
  return EvaluateConductivity(d, T, d_der, T_der, true, at).derivative;
}

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport
