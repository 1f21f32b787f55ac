// Specific enthalpies of the region-1 and region-2 equations at (p, T), used by the region
// determination at the saturation temperature.
#include "media/water_if97_internal.h"

namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Isentropic {

using if97::Divide;
using if97::Frame;

double hofpT1(double p, double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Isentropic.hofpT1", caller};
  if97::CheckTriplePressure(at, p, "hofpT1 ");  // (the text has two blanks before "called")
  const double tau = Divide(at, 1386.0, "1386.0", T, "T");
  const double pi = p / 16530000.0;
  return 461.526 * T * tau * if97::Region1(pi, tau, if97::kFb, at).gtau;
}

double hofpT2(double p, double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.BaseIF97.Isentropic.hofpT2", caller};
  if97::CheckTriplePressure(at, p, "hofpT2");
  const double tau = Divide(at, 540.0, "540.0", T, "T");
  const double pi = p / 1000000.0;
  return 461.526 * T * tau * if97::Region2(pi, tau, if97::kFb, "pi", at).gtau;
}

}  // namespace ThermoSysPro::Properties::WaterSteam::BaseIF97::Isentropic
