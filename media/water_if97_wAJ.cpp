// The IF97 water and steam front end: the property record from (p, h), the enthalpy from
// (p, T) and the viscosity from (d, T).
#include "media/water_if97_internal.h"

namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ {

using if97::Frame;
using if97::Message;
namespace Basic = BaseIF97::Basic;
namespace Inverses = BaseIF97::Inverses;
using Common::FluidPropertiesPT;

namespace {

// Relative tolerances of the inverse iterations.
constexpr double kRegion3Delp = 1e-7, kRegion3Delh = 1e-6;
// With the temperature given, only the density is iterated, so one pressure tolerance is enough;
// the (p, h) inverse above needs one for each input.
constexpr double kRegion3DelpPT = 1e-6;
constexpr double kRegion5Reldh = 1e-7;

// The range of validity of the release, from (p, T): 273.15 K to 1073.15 K up to 100 MPa,
// above 1073.15 K to 2273.15 K up to 10 MPa.
void CheckRangeOfValidity(const Frame& at, double p, double T) {
  if97::CheckNumber(at, p, "p", "pressure", "Pa");
  if97::CheckNumber(at, T, "T", "temperature", "K");
  const char* const name = "IF97 medium function SpecificEnthalpy_PT: ";
  // The conditions are written as negated comparisons so that a NaN, for which every comparison is
  // false, also fails the assertion.
  if (!(T >= 273.15))
    if97::FailAssert(at, "T >= 273.15",
                     Message() << name << "the temperature (= " << T
                               << " K) is lower than 273.15 K");
  if (!(T <= 2273.15))
    if97::FailAssert(at, "T <= 2273.15",
                     Message() << name << "the input temperature (= " << T
                               << " K) is higher than the limit of 2273.15 K");
  if (!(p <= 100000000.0))
    if97::FailAssert(at, "p <= 100000000.0",
                     Message() << name << "the input pressure (= " << p
                               << " Pa) is higher than 100 Mpa");
  // The two limits combine here: 20 MPa is accepted at 1073.15 K, since that bound is inclusive,
  // but refused at 1100 K.
  if (!(T <= 1073.15 || p <= 10000000.0))
    if97::FailAssert(at, "T <= 1073.15 or p <= 10000000.0",
                     Message() << name << "the input pressure (= " << p
                               << " Pa) is higher than 10 Mpa above 1073.15 K (T = " << T
                               << " K)");
}

}  // namespace

}  // namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ

namespace if97 {

// Shared by Water_Ph and Water_Ph_der, so that the record and its derivative pick the same region.
// The caller owns `sat` and can go on using the saturation enthalpies after the call.
int WaterPhRegion(double p, double h, int mode, SaturationEnthalpies& sat, const Frame& at) {
  // This shortcut comes before the number checks and leaves `sat` untouched. It applies only when
  // the caller leaves the choice open with mode 0.
  if (mode == 0 && SurelyRegion1(p, h)) return 1;
  CheckNumber(at, p, "p", "pressure", "Pa");
  CheckNumber(at, h, "h", "specific enthalpy", "J/kg");
  // The comparison is strict, so a state exactly at the critical pressure still goes through the
  // two-phase test.
  const bool supercritical = p > pcrit;
  // An enthalpy equal to a saturation enthalpy counts as two-phase; below the triple-point
  // pressure there is no two-phase state, and the range test refuses the state.
  const int phase =
      sat.Liquid(at) > h || h > sat.Vapour(at) || supercritical || p < ptriple ? 1 : 2;
  const Frame regionAt{kRegionPhName, &at};
  // A non-zero mode is returned as the region without a range test, but only after the number
  // checks and the phase test above have run.
  return mode != 0 ? mode : RegionPhSteps(p, h, phase, sat, regionAt);
}

}  // namespace if97

namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ {

// Each single-phase case first inverts (p, h) to the variables of its region equation, then
// evaluates that equation and converts the result to a record. The quality is set afterwards: -1
// above the critical pressure, otherwise 0 for liquid and 1 for vapour.
FluidPropertiesPh Water_Ph(double p, double h, int mode, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph", caller};
  const bool supercritical = p > if97::pcrit;
  if97::SaturationEnthalpies sat(p);
  const int region = if97::WaterPhRegion(p, h, mode, sat, at);
  FluidPropertiesPh pro;
  switch (region) {
    case 1:
      pro = Common::gibbsToProps_ph(Basic::g1(p, Basic::tph1(p, h, &at), &at), &at);
      pro.x = supercritical ? -1 : 0;
      return pro;
    case 2:
      pro = Common::gibbsToProps_ph(Basic::g2(p, Basic::tph2(p, h, &at), &at), &at);
      pro.x = supercritical ? -1 : 1;
      return pro;
    case 3: {
      // The region 3 equation takes density and temperature, so both are solved for together from
      // p and h.
      const Inverses::Dtofph3Result dT = Inverses::dtofph3(p, h, kRegion3Delp, kRegion3Delh, &at);
      pro = Common::helmholtzToProps_ph(Basic::f3(dT.d, dT.T, &at), &at);
      // Below the critical pressure the critical enthalpy separates the liquid side from the
      // vapour side; an enthalpy equal to it counts as liquid.
      pro.x = supercritical ? -1 : h > if97::hcrit ? 1 : 0;
      return pro;
    }
    case 4:
      return Common::water_ph_r4(p, h, &at);
    case 5: {
      const double T = Inverses::tofph5(p, h, kRegion5Reldh, &at).T;
      pro = Common::gibbsToProps_ph(Basic::g5(p, T, &at), &at);
      pro.x = supercritical ? -1 : 1;
      return pro;
    }
    // A forced mode outside 1 to 5, such as 7, ends here. Nothing is returned after the switch, so
    // this relies on FailAssert not coming back.
    default:
      if97::FailAssert(at, "false",
                       Message() << "Water_Ph: Incorrect region number (" << region << ")");
  }
}

// Pressure and temperature are the natural variables of the Gibbs regions, so only region 3 needs
// an inverse. There is no case for region 4, because p and T do not fix the quality on the
// saturation line; a forced mode 4 ends in the assertion.
FluidPropertiesPT Water_PT(double p, double T, int mode, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_PT", caller};
  const bool supercritical = p > if97::pcrit;
  const int region = BaseIF97::Regions::region_pT(p, T, mode, &at);
  FluidPropertiesPT pro;
  switch (region) {
    case 1:
      pro = Common::gibbsToProps_pT(Basic::g1(p, T, &at), &at);
      pro.x = supercritical ? -1 : 0;
      return pro;
    case 2:
      pro = Common::gibbsToProps_pT(Basic::g2(p, T, &at), &at);
      pro.x = supercritical ? -1 : 1;
      return pro;
    case 3: {
      const double d = Inverses::dofpt3(p, T, kRegion3DelpPT, &at).d;
      pro = Common::helmholtzToProps_pT(Basic::f3(d, T, &at), &at);
      pro.x = supercritical ? -1 : 0;
      return pro;
    }
    case 5:
      pro = Common::gibbsToProps_pT(Basic::g5(p, T, &at), &at);
      pro.x = supercritical ? -1 : 1;
      return pro;
    default:
      if97::FailAssert(at, "false", Message() << "Water_PT: Incorrect region number");
  }
}

double SpecificEnthalpy_PT(double p, double T, int mode, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.SpecificEnthalpy_PT",
                 caller};
  // The range check precedes the region choice, so a state outside the limits is reported under
  // this function's name.
  CheckRangeOfValidity(at, p, T);
  return Water_PT(p, T, mode, &at).h;
}

double DynamicViscosity_rhoT(double d, double T, const Frame* caller) {
  const Frame at{"ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.DynamicViscosity_rhoT",
                 caller};
  return BaseIF97::Transport::visc_dT(d, T, &at);
}

}  // namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ
