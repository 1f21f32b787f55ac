// Flue gas as an ideal-gas mixture of N2, O2, H2O, CO2 and SO2: species enthalpies from the
// NASA Glenn polynomials, the mixture enthalpy and its inversion by Brent's method, the
// medium's state builders, and the low-pressure viscosity (Chung's method per species, Wilke's
// mixing rule).
#include "media/flue_gases.h"

#include <cmath>

#include "media/powers.h"
#include "source/checked.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/strings.h"

namespace ThermoSysPro::Properties::ModelicaMediaFlueGases {

using Modelica::Media::IdealGases::Common::GasFluidConstants;
using Modelica::Media::IdealGases::Common::GasSpeciesData;

// NASA Glenn coefficients (McBride, Zehe and Gordon, NASA/TP-2002-211556; the thermo.inp file
// of NASA's CEA distribution): a1..a7 and b1, b2 of 200-1000 K and of 1000-6000 K. Molar
// masses, formation enthalpies and H(298.15 K) - H(0 K) of the same data, per unit mass; the
// gas constants are 8.314472 J/(mol K) over the molar masses.
constexpr GasSpeciesData data[nX] = {
    {"N2",
     0.0280134,
     0,
     309498.4543111511,
     1000,
     {2.210371497e+04, -3.818461820e+02, 6.082738360e+00, -8.530914410e-03, 1.384646189e-05,
      -9.625793620e-09, 2.519705809e-12},
     {7.108460860e+02, -1.076003744e+01},
     {5.877124060e+05, -2.239249073e+03, 6.066949220e+00, -6.139685500e-04, 1.491806679e-07,
      -1.923105485e-11, 1.061954386e-15},
     {1.283210415e+04, -1.586640027e+01},
     296.8033869505308},
    {"O2",
     0.0319988,
     0,
     271263.4223783392,
     1000,
     {-3.425563420e+04, 4.847000970e+02, 1.119010961e+00, 4.293889240e-03, -6.836300520e-07,
      -2.023372700e-09, 1.039040018e-12},
     {-3.391454870e+03, 1.849699470e+01},
     {-1.037939022e+06, 2.344830282e+03, 1.819732036e+00, 1.267847582e-03, -2.188067988e-07,
      2.053719572e-11, -8.193467050e-16},
     {-1.689010929e+04, 1.738716506e+01},
     259.8369938872708},
    {"H2O",
     0.01801528,
     -13423382.81725291,
     549760.6476280135,
     1000,
     {-3.947960830e+04, 5.755731020e+02, 9.317826530e-01, 7.222712860e-03, -7.342557370e-06,
      4.955043490e-09, -1.336933246e-12},
     {-3.303974310e+04, 1.724205775e+01},
     {1.034972096e+06, -2.412698562e+03, 4.646110780e+00, 2.291998307e-03, -6.836830480e-07,
      9.426468930e-11, -4.822380530e-15},
     {-1.384286509e+04, -7.978148510e+00},
     461.5233290850878},
    {"CO2",
     0.0440095,
     -8941478.544405185,
     212805.6215135368,
     1000,
     {4.943650540e+04, -6.264116010e+02, 5.301725240e+00, 2.503813816e-03, -2.127308728e-07,
      -7.689988780e-10, 2.849677801e-13},
     {-4.528198460e+04, -7.048279440e+00},
     {1.176962419e+05, -1.788791477e+03, 8.291523190e+00, -9.223156780e-05, 4.863676880e-09,
      -1.891053312e-12, 6.330036590e-16},
     {-3.908350590e+04, -2.652669281e+01},
     188.9244822140674},
    {"SO2",
     0.0640638,
     -4633037.690552231,
     164650.3485587805,
     1000,
     {-5.310842140e+04, 9.090311670e+02, -2.356891244e+00, 2.204449885e-02, -2.510781471e-05,
      1.446300484e-08, -3.369070940e-12},
     {-4.113752080e+04, 4.045512519e+01},
     {-1.127640116e+05, -8.252261380e+02, 7.616178630e+00, -1.999327610e-04, 5.655631430e-08,
      -5.454316610e-12, 2.918294102e-16},
     {-3.351308690e+04, -1.655776085e+01},
     129.7842463294403},
};

// Critical temperatures and molar volumes, acentric factors and dipole moments of the five
// species, as the ideal-gas mixture library of Modelica.Media gives them.
constexpr GasFluidConstants fluidConstants[nX] = {
    {"N2", 0.0280134, 126.2, 9.01e-5, 0.037, 0.0, 1, 1},
    {"O2", 0.0319988, 154.58, 7.337e-5, 0.022, 0.0, 1, 1},
    {"H2O", 0.01801528, 647.096, 5.595e-5, 0.344, 1.8, 1, 1},
    {"CO2", 0.0440095, 304.12, 9.407e-5, 0.225, 0.0, 1, 1},
    {"SO2", 0.0640638, 430.8, 1.22e-4, 0.245, 1.6, 1, 1},
};

namespace {

// The composition used where a caller passes none: dry air.
constexpr double kReferenceX[nX] = {0.768, 0.232, 0, 0, 0};

// The enthalpy inversion searches 200 K to 6000 K (each end widened by kBracketWidening) to
// an absolute tolerance of kTemperatureTolerance.
constexpr double kTemperatureMin = 200.0;
constexpr double kTemperatureMax = 6000.0;
constexpr double kTemperatureTolerance = 1e-13;
constexpr double kBracketWidening = 1e-10;
// Relative precision term of Brent's stopping tolerance 2 eps |b| + xTolerance.
constexpr double kRelativePrecision = 1e-15;

// The zero of the callers' enthalpy scale: the mixture at 273.16 K (at 611.2 Pa, which an
// ideal gas ignores), plus the latent heat per unit mass fraction of water vapour.
constexpr double kZeroScalePressure = 611.2;       // Pa
constexpr double kZeroScaleTemperature = 273.16;   // K
constexpr double kLatentHeatWater = 2501599.9019;  // J/kg

constexpr const char* kDimensionCheckFailed = "Dimension check of input to function failed";

// A five-element vector record over its own elements (not copyable: the record points into
// the object).
struct Vector5 {
  double values[nX];
  int size = nX;
  Vector5() = default;
  explicit Vector5(const double* v) {
    for (int i = 0; i < nX; ++i) values[i] = v[i];
  }
  Vector5(const Vector5&) = delete;
  Vector5& operator=(const Vector5&) = delete;
  RealArray array() { return RealArray{1, &size, values}; }
};

void CheckFiveFractions(RealArray X) {
  RuntimeAssert(RealSize(X, 1) == nX, "size(X, 1) == 5", kDimensionCheckFailed);
}

double MediumEnthalpy(double T, RealArray X) { return h_TX_Unique7(T, X, 1, ZeroKelvin, 0.0); }

// The assert of one species flag of the viscosity; the message is built only when it fails.
void RequireSpeciesData(int flag, const char* conditionText, const char* what,
                        const char* formula) {
  if (flag) return;
  RuntimeAssert(
      0, conditionText,
      StringConcat(StringConcat(what, formula), " not known. Can not compute viscosity."));
}

[[noreturn]] void NoBracket(double xa, double xb, double y_zero, double fa, double fb) {
  const struct {
    const char* label;
    double value;
  } values[] = {{"  x_min  = ", xa},
                {"  x_max  = ", xb},
                {"  y_zero = ", y_zero},
                {"  fa = f(x_min) - y_zero = ", fa},
                {"  fb = f(x_max) - y_zero = ", fb}};
  const char* message =
      "The arguments x_min and x_max to OneNonLinearEquation.solve(..)\n"
      "do not bracket the root of the single non-linear equation:\n";
  for (const auto& v : values)
    message = StringConcat(
        StringConcat(StringConcat(message, v.label), StringOfRealSixDigits(v.value, 1, 0)), "\n");
  message = StringConcat(message, "fa and fb must have opposite sign which is not the case");
  ModelicaError(message);
}

}  // namespace

FlueGasState ThermodynamicState_Unique5(double p, double T, RealArray X) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.ThermodynamicState_Unique5");
  CheckFiveFractions(X);
  FlueGasState state{p, T, {}};
  for (int i = 0; i < nX; ++i) state.X[i] = X.data[i];
  return state;
}

FlueGasState setState_pTX_Unique4(double p, double T, RealArray X) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.setState_pTX_Unique4");
  const int n = RealSize(X, 1);
  Vector5 reference(kReferenceX);
  if (n == 0) return ThermodynamicState_Unique5(p, T, reference.array());
  if (n == nX) return ThermodynamicState_Unique5(p, T, X);
  // The last species takes the rest; only four given fractions pass the constructor.
  RealArray extended = RealVectorAlloc(n + 1);
  for (int i = 0; i < n; ++i) extended.data[i] = X.data[i];
  extended.data[n] = 1.0 - RealSum(X);
  return ThermodynamicState_Unique5(p, T, extended);
}

FlueGasState setState_phX_Unique8(double p, double h, RealArray X) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.setState_phX_Unique8");
  if (RealSize(X, 1) == 0) {
    Vector5 reference(kReferenceX);
    const RealArray referenceX = reference.array();
    return ThermodynamicState_Unique5(p, T_hX_Unique9(h, referenceX), referenceX);
  }
  // Any length but five is rejected by the inversion's own check.
  const double T = T_hX_Unique9(h, X);
  return ThermodynamicState_Unique5(p, T, X);
}

double specificEnthalpy_Unique6(const FlueGasState& state) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.specificEnthalpy_Unique6");
  Vector5 X(state.X);
  return MediumEnthalpy(state.T, X.array());
}

double temperature_Unique12(const FlueGasState& state) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.temperature_Unique12");
  return state.T;
}

double h_TX_Unique7(double T, RealArray X, int excludeFormationEnthalpy, int enthalpyDatum,
                    double userOffset) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.h_TX_Unique7");
  CheckFiveFractions(X);
  // The scalar product of the given fractions with the species enthalpies, unnormalised.
  double h = 0.0;
  for (int i = 0; i < nX; ++i)
    h += X.data[i] * Modelica::Media::IdealGases::Common::Functions::h_T(
                         data[i], T, excludeFormationEnthalpy, enthalpyDatum, userOffset);
  return h;
}

double T_hX_Unique9(double h, RealArray X) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.T_hX_Unique9");
  CheckFiveFractions(X);
  return Internal::solve_Unique10(h, kTemperatureMin, kTemperatureMax, X, kTemperatureTolerance);
}

namespace Internal {

double f_nonlinear_Unique11(double x, RealArray X) {
  FunctionScope scope(
      "ThermoSysPro.Properties.ModelicaMediaFlueGases.Internal.f_nonlinear_Unique11");
  return MediumEnthalpy(x, X);
}

double solve_Unique10(double y_zero, double x_min, double x_max, RealArray X, double xTolerance) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.Internal.solve_Unique10");
  auto f = [&](double x) { return f_nonlinear_Unique11(x, X) - y_zero; };

  // Widen the bracket and evaluate its ends, lower end first.
  const double xa = x_min - kBracketWidening;
  const double xb = x_max + kBracketWidening;
  double a = xa, b = xb;
  double fa = f(a), fb = f(b);
  if ((fa > 0 && fb > 0) || (fa < 0 && fb < 0)) NoBracket(xa, xb, y_zero, fa, fb);

  double c = a, fc = fa;
  double e = b - a, d = e;
  for (;;) {
    // Keep b the best estimate and c the other end of the bracket.
    if (std::fabs(fc) < std::fabs(fb)) {
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol = 2 * kRelativePrecision * std::fabs(b) + xTolerance;
    const double m = (c - b) / 2;
    // Convergence.
    if (std::fabs(m) <= tol || fb == 0) return b;

    if (std::fabs(e) < tol || std::fabs(fa) <= std::fabs(fb)) {
      // Bisection.
      e = d = m;
    } else {
      double s = SafeDivide(fb, "fb", fa, "fa");
      double p, q;
      if (a == c) {
        // Secant step.
        p = 2 * m * s;
        q = 1 - s;
      } else {
        // Inverse quadratic interpolation.
        q = SafeDivide(fa, "fa", fc, "fc");
        const double r = SafeDivide(fb, "fb", fc, "fc");
        p = s * (2 * m * q * (q - r) - (b - a) * (r - 1));
        q = (q - 1) * (r - 1) * (s - 1);
      }
      if (p > 0) {
        q = -q;
      } else {
        p = -p;
      }
      s = e;
      e = d;
      if (2 * p < 3 * m * q - std::fabs(tol * q) && p < std::fabs(0.5 * s * q)) {
        // Accept the interpolation.
        d = SafeDivide(p, "p", q, "q");
      } else {
        e = d = m;
      }
    }

    // Move the best estimate.
    a = b;
    fa = fb;
    b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
    fb = f(b);
    // Keep the root between b and c.
    if ((fb > 0 && fc > 0) || (fb < 0 && fc < 0)) {
      c = a;
      fc = fa;
      e = d = b - a;
    }
  }
}

}  // namespace Internal

double dynamicViscosity_Unique1(const FlueGasState& state) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.dynamicViscosity_Unique1");
  Vector5 eta, molarMasses, X(state.X), moleFractions;
  for (int i = 0; i < nX; ++i) {
    const GasFluidConstants& species = fluidConstants[i];
    eta.values[i] = Modelica::Media::IdealGases::Common::Functions::dynamicViscosityLowPressure(
        state.T, species.criticalTemperature, species.molarMass, species.criticalMolarVolume,
        species.acentricFactor, species.dipoleMoment, 0.0);
  }
  for (int i = 0; i < nX; ++i) molarMasses.values[i] = fluidConstants[i].molarMass;
  Modelica::Media::IdealGases::Common::MixtureGasNasa::massToMoleFractions_Unique3(
      moleFractions.array(), X.array(), molarMasses.array());
  return gasMixtureViscosity_Unique2(moleFractions.array(), molarMasses.array(), eta.array());
}

double gasMixtureViscosity_Unique2(RealArray yi, RealArray M, RealArray eta) {
  FunctionScope scope("ThermoSysPro.Properties.ModelicaMediaFlueGases.gasMixtureViscosity_Unique2");
  const int n = RealSize(yi, 1);
  RuntimeAssert(RealSize(M, 1) == n, "size(M, 1) == size(yi, 1)", kDimensionCheckFailed);
  RuntimeAssert(RealSize(eta, 1) == n, "size(eta, 1) == size(yi, 1)", kDimensionCheckFailed);
  // Each row of the interaction matrix belongs to one species of the table.
  RuntimeAssert(n <= nX, "(j>=1)&&(j<=dim)", "Index out of bounds");

  // Wilke's interaction factors fi[i][j]; the lower triangle from the mirrored element.
  double fi[nX][nX] = {};
  const double* Mv = M.data;
  const double* etav = eta.data;
  for (int i = 0; i < n; ++i) {
    const GasFluidConstants& species = fluidConstants[i];
    RequireSpeciesData(species.hasDipoleMoment,
                       "_GlobalScope.Modelica.Media.IdealGases.Common.MixtureGasNasa."
                       "fluidConstants[i].hasDipoleMoment",
                       "Dipole moment for ", species.chemicalFormula);
    RequireSpeciesData(species.hasCriticalData,
                       "_GlobalScope.Modelica.Media.IdealGases.Common.MixtureGasNasa."
                       "fluidConstants[i].hasCriticalData",
                       "Critical data for ", species.chemicalFormula);
    for (int j = 0; j < n; ++j) {
      if (i == 0 || j >= i) {
        const double MiMj = SafeDivide(Mv[i], "M[i]", Mv[j], "M[j]");
        const double etaRatio = SafeDivide(etav[i], "eta[i]", etav[j], "eta[j]");
        const double MjMi = SafeDivide(Mv[j], "M[j]", Mv[i], "M[i]");
        const double massFactor = CheckedPow(MjMi, "M[j]/M[i]", 0.25, "0.25");
        const double viscosityFactor = CheckedPow(etaRatio, "eta[i]/eta[j]", 0.5, "0.5");
        const double denominator = CheckedPow(8 * (1 + MiMj), "8*(1+M[i]/M[j])", 0.5, "0.5");
        const double numerator = 1 + viscosityFactor * massFactor;
        fi[i][j] = SafeDivide(numerator * numerator, "(1+(eta[i]/eta[j])^0.5*(M[j]/M[i])^0.25)^2",
                              denominator, "(8*(1+M[i]/M[j]))^0.5");
      } else {
        fi[i][j] = SafeDivide(SafeDivide(etav[i], "eta[i]", etav[j], "eta[j]") * Mv[j],
                              "eta[i]/eta[j]*M[j]", Mv[i], "M[i]") *
                   fi[j][i];
      }
    }
  }

  double mu = 0.0;
  for (int i = 0; i < n; ++i) {
    double mixing = 0.0;
    for (int j = 0; j < n; ++j) mixing += yi.data[j] * fi[i][j];
    mu += SafeDivide(yi.data[i] * etav[i], "yi[i]*eta[i]", mixing,
                     "sum(yi[j]*fi[i, j] for j in 1:size(eta, 1))");
  }
  return mu;
}

}  // namespace ThermoSysPro::Properties::ModelicaMediaFlueGases

namespace ThermoSysPro::Properties::FlueGases {

namespace {
using namespace ModelicaMediaFlueGases;

// Mass fractions in species order N2, O2, H2O, CO2, SO2, nitrogen the rest.
void SpeciesOrder(double X[nX], double Xco2, double Xh2o, double Xo2, double Xso2) {
  X[0] = 1 - Xco2 - Xh2o - Xo2 - Xso2;
  X[1] = Xo2;
  X[2] = Xh2o;
  X[3] = Xco2;
  X[4] = Xso2;
}
}  // namespace

double FlueGases_T(double P, double h, double Xco2, double Xh2o, double Xo2, double Xso2) {
  FunctionScope scope("ThermoSysPro.Properties.FlueGases.FlueGases_T");
  Vector5 fractions;
  SpeciesOrder(fractions.values, Xco2, Xh2o, Xo2, Xso2);
  const RealArray X = fractions.array();
  const double h273 =
      specificEnthalpy_Unique6(setState_pTX_Unique4(kZeroScalePressure, kZeroScaleTemperature, X));
  const FlueGasState state = setState_phX_Unique8(P, (h + h273) - Xh2o * kLatentHeatWater, X);
  return temperature_Unique12(state);
}

double FlueGases_mu(double P, double T, double Xco2, double Xh2o, double Xo2, double Xso2) {
  FunctionScope scope("ThermoSysPro.Properties.FlueGases.FlueGases_mu");
  FlueGasState state{P, T, {}};
  SpeciesOrder(state.X, Xco2, Xh2o, Xo2, Xso2);
  return dynamicViscosity_Unique1(state);
}

}  // namespace ThermoSysPro::Properties::FlueGases

namespace Modelica::Media::IdealGases::Common {

namespace Functions {

double h_T(const GasSpeciesData& data, double T, int excludeFormationEnthalpy, int enthalpyDatum,
           double userOffset) {
  FunctionScope scope("Modelica.Media.IdealGases.Common.Functions.h_T");
  const bool low = T < data.splitTemperature;
  const double* a = low ? data.alow : data.ahigh;
  const double b1 = low ? data.blow[0] : data.bhigh[0];
  if (!(T > 0)) ModelErrorDomain("T", T, "Modelica.Math.log");
  // R (-a1/T + a2 ln T + a3 T + a4 T^2/2 + a5 T^3/3 + a6 T^4/4 + a7 T^5/5 + b1), nested.
  const double numerator =
      (-a[0]) +
      T * (b1 + a[1] * std::log(T) +
           T * (1.0 * a[2] + T * (0.5 * a[3] + T * (0.3333333333333333 * a[4] +
                                                    T * (0.25 * a[5] + 0.2 * a[6] * T)))));
  double h = data.gasConstant *
             SafeDivide(numerator,
                        low ? "( -data.alow[1])+T*(data.blow[1]+data.alow[2]*log(T)+T*(1.0*data."
                              "alow[3]+T*(0.5*data.alow[4]+T*(0.3333333333333333*data.alow[5]+T*("
                              "0.25*data.alow[6]+0.2*data.alow[7]*T)))))"
                            : "( -data.ahigh[1])+T*(data.bhigh[1]+data.ahigh[2]*log(T)+T*(1.0*"
                              "data.ahigh[3]+T*(0.5*data.ahigh[4]+T*(0.3333333333333333*data."
                              "ahigh[5]+T*(0.25*data.ahigh[6]+0.2*data.ahigh[7]*T)))))",
                        T, "T");
  h += excludeFormationEnthalpy ? -data.formationEnthalpy : 0.0;
  h += enthalpyDatum == ThermoSysPro::Properties::ModelicaMediaFlueGases::ZeroKelvin
           ? data.enthalpy298From0K
           : 0.0;
  h += enthalpyDatum == ThermoSysPro::Properties::ModelicaMediaFlueGases::UserOffset ? userOffset
                                                                                     : 0.0;
  return h;
}

// Chung's method for a pure gas at low pressure, with the three-term collision integral.
double dynamicViscosityLowPressure(double T, double Tc, double M, double Vc, double w, double mu,
                                   double k) {
  FunctionScope scope("Modelica.Media.IdealGases.Common.Functions.dynamicViscosityLowPressure");
  // Chung's constants in the form that takes kg/mol, K, m3/mol and gives Pa s.
  constexpr double Const1_SI = 1.2897349436996735e-8;
  constexpr double Const2_SI = 0.1313;
  if (Vc * Tc < 0) ModelErrorDomain("Vc*Tc", Vc * Tc, "sqrt");
  const double mur = SafeDivide(Const2_SI * mu, "Const2_SI*mu", std::sqrt(Vc * Tc), "sqrt(Vc*Tc)");
  const media_detail::Powers<4> murPowers(mur);
  const double Fc = 1 + 0.059035 * murPowers[4] - 0.2756 * w + k;
  const double Tstar = SafeDivide(1.2593 * T, "1.2593*T", Tc, "Tc");
  const double exp1 = ClampedExp(-0.7732 * Tstar);
  const double exp2 = ClampedExp(-2.43787 * Tstar);
  const double Ov =
      1.16145 * CheckedPow(Tstar, "Tstar", -0.14874, "-0.14874") + 0.52487 * exp1 + 2.16178 * exp2;
  if (M * T < 0) ModelErrorDomain("M*T", M * T, "sqrt");
  return SafeDivide(Const1_SI * Fc * std::sqrt(M * T), "Const1_SI*Fc*sqrt(M*T)",
                    CheckedPow(Vc, "Vc", 0.6666666666666666, "0.6666666666666666") * Ov,
                    "Vc^0.6666666666666666*Ov");
}

}  // namespace Functions

namespace MixtureGasNasa {

void massToMoleFractions_Unique3(RealArray moleFractions, RealArray X, RealArray MMX) {
  FunctionScope scope(
      "Modelica.Media.IdealGases.Common.MixtureGasNasa.massToMoleFractions_Unique3");
  const int n = RealSize(X, 1);
  RealArray invMMX = RealVectorAlloc(n);
  for (int i = 1; i <= n; ++i)
    invMMX.data[i - 1] = SafeDivide(1, "1", RealElement(MMX, i), "MMX[i]");
  const double Mmix = SafeDivide(1, "1", RealScalarProduct(X, invMMX), "X*invMMX");
  for (int i = 1; i <= n; ++i)
    moleFractions.data[i - 1] =
        SafeDivide(Mmix * X.data[i - 1], "Mmix*X[i]", RealElement(MMX, i), "MMX[i]");
}

}  // namespace MixtureGasNasa

}  // namespace Modelica::Media::IdealGases::Common
