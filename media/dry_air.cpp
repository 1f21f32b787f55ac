// Dry air as an ideal gas: density from pressure and temperature, Kadoya's viscosity
// correlation (1985) and a quintic temperature of enthalpy.
#include <cmath>

#include "media/powers.h"
#include "media/simple_media.h"
#include "source/checked.h"
#include "source/context.h"

namespace ThermoSysPro::Properties::DryAirIdealGas {
namespace {

using media_detail::Powers;

constexpr double kSpecificGasConstant = 287.051225;  // J/(kg K)

// Kadoya's correlation: reducing temperature and density, the dilute-gas terms (in the order
// tReduced, sqrt(tReduced), 1, tReduced^-1 .. tReduced^-4), the density terms rhoReduced^1 ..
// rhoReduced^4 and the viscosity scale.
constexpr double kTnorm = 132.5;    // K
constexpr double kRhonorm = 314.3;  // kg/m3
constexpr double kDilute[7] = {0.128517, 2.60661, -1.0, -0.709661, 0.662534, -0.197846, 0.00770147};
constexpr double kDense[4] = {0.465601, 1.26469, -0.511425, 0.2746};
constexpr double kViscosityScale = 6.1609e-6;  // Pa s

// T(h) = c0 + c1 h + ... + c5 h^5, with h in J/kg, fitted on the dry-air ideal-gas enthalpy.
constexpr double kTemperatureOfEnthalpy[6] = {302.45170074922396,      0.0009955239553877519,
                                              -2.3667518904940937e-11, -1.6218505689880788e-16,
                                              1.5436079535175405e-22,  -4.4309458281550505e-29};

}  // namespace

double Density_PT(double P, double T) {
  FunctionScope scope("ThermoSysPro.Properties.DryAirIdealGas.Density_PT");
  return SafeDivide(P, "P", kSpecificGasConstant * T, "Data.specificGasConstant*T");
}

double DynamicViscosity_Trho(double T, double rho) {
  FunctionScope scope("ThermoSysPro.Properties.DryAirIdealGas.DynamicViscosity_Trho");
  const double tReduced = SafeDivide(T, "T", kTnorm, "tnorm");
  if (tReduced < 0) ModelErrorDomain("tReduced", tReduced, "sqrt");
  const double root = std::sqrt(tReduced);
  // The negative powers fail for a zero base, reported at the first of them.
  if (tReduced == 0) ModelErrorPower("tReduced", tReduced, "-1", -1);
  const Powers<4> inverse(1.0 / tReduced);
  const double dilute = kDilute[0] * tReduced + kDilute[1] * root + kDilute[2] +
                        kDilute[3] * inverse[1] + kDilute[4] * inverse[2] +
                        kDilute[5] * inverse[3] + kDilute[6] * inverse[4];
  const double rhoReduced = SafeDivide(rho, "rho", kRhonorm, "rhonorm");
  const Powers<4> r(rhoReduced);
  const double dense = kDense[0] * r[1] + kDense[1] * r[2] + kDense[2] * r[3] + kDense[3] * r[4];
  return (dilute + dense) * kViscosityScale;
}

double Temperature_h(double h) {
  FunctionScope scope("ThermoSysPro.Properties.DryAirIdealGas.Temperature_h");
  return media_detail::PowerSeries(kTemperatureOfEnthalpy, h);
}

}  // namespace ThermoSysPro::Properties::DryAirIdealGas
