// Heat-transfer oil Therminol VP-1: viscosity as a series in temperature from T^-2 to T^4 and
// temperature as a quartic in enthalpy.
#include "media/powers.h"
#include "media/simple_media.h"
#include "source/checked.h"
#include "source/context.h"

namespace ThermoSysPro::Properties::Oil_TherminolVP1 {
namespace {

using media_detail::Powers;

// mu(T) = sum of kViscosity[k] T^(k-2), k = 0..6, T in K, mu in Pa s.
constexpr double kViscosity[7] = {
    66476.1563165124,      -816.2382525469754,     4.156281383007535,    -0.011190888024556169,
    1.6779446462464305e-5, -1.3274228299674058e-8, 4.327444414811259e-12};

// T(h) = sum of kTemperature[k] h^k, k = 0..4, h in J/kg.
constexpr double kTemperature[5] = {285.5140346333899, 0.0006466731366692376,
                                    -3.306821232762644e-10, 2.2587119472463197e-16,
                                    -8.27602313932381e-23};

}  // namespace

double DynamicViscosity_T(double T) {
  FunctionScope scope("ThermoSysPro.Properties.Oil_TherminolVP1.DynamicViscosity_T");
  // The negative powers fail for a zero temperature, reported at the first of them.
  if (T == 0) ModelErrorPower("temp", T, "-2", -2);
  const Powers<2> inverse(1.0 / T);
  const Powers<4> t(T);
  return kViscosity[0] * inverse[2] + kViscosity[1] * inverse[1] + kViscosity[2] +
         kViscosity[3] * t[1] + kViscosity[4] * t[2] + kViscosity[5] * t[3] + kViscosity[6] * t[4];
}

double Temperature_h(double h) {
  FunctionScope scope("ThermoSysPro.Properties.Oil_TherminolVP1.Temperature_h");
  return media_detail::PowerSeries(kTemperature, h);
}

}  // namespace ThermoSysPro::Properties::Oil_TherminolVP1
