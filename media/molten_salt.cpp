// Molten salt: viscosity as a cubic in temperature (constant above 873.15 K) and temperature as
// a quadratic in enthalpy.
#include "media/powers.h"
#include "media/simple_media.h"
#include "source/context.h"

namespace ThermoSysPro::Properties::MoltenSalt {
namespace {

// mu(T) = c0 + c1 T + c2 T^2 + c3 T^3 up to kViscosityFitEnd; beyond it the cubic's value there.
constexpr double kViscosity[4] = {0.0755147595, -0.00027760398, 3.4888693e-7, -1.4739999e-10};
constexpr double kViscosityFitEnd = 873.15;                   // K
constexpr double kViscosityAboveFit = 0.0009916065819282893;  // Pa s

// T(h) = a h^2 + b h + c + 273.16, with h in J/kg.
constexpr double kTa = -2.62e-11, kTb = 0.0006923, kTc = 0.03058;
constexpr double kCelsiusOffset = 273.16;

}  // namespace

double DynamicViscosity_T(double T) {
  FunctionScope scope("ThermoSysPro.Properties.MoltenSalt.DynamicViscosity_T");
  if (T > kViscosityFitEnd) return kViscosityAboveFit;
  return media_detail::PowerSeries(kViscosity, T);
}

double Temperature_h(double h) {
  FunctionScope scope("ThermoSysPro.Properties.MoltenSalt.Temperature_h");
  return kTa * (h * h) + kTb * h + kTc + kCelsiusOffset;
}

}  // namespace ThermoSysPro::Properties::MoltenSalt
