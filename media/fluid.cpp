// The dispatch by fluid number. Nothing is computed here: each branch forwards to one medium.
#include "media/fluid.h"

#include "media/c3h3f5.h"
#include "media/flue_gases.h"
#include "media/simple_media.h"
#include "media/water_if97.h"
#include "media/water_if97_internal.h"
#include "media/water_simple.h"
#include "source/context.h"
#include "source/messages.h"

namespace ThermoSysPro::Properties::Fluid {
namespace {

namespace IF97 = WaterSteam::IF97_packages::IF97_wAJ;
namespace Simple = WaterSteamSimple::SimpleWater;

constexpr const char* kPh = "ThermoSysPro.Properties.Fluid.Ph";
constexpr const char* kPhDerf = "ThermoSysPro.Properties.Fluid.Ph:derf";
constexpr const char* kDynamicViscosityPh = "ThermoSysPro.Properties.Fluid.DynamicViscosity_Ph";

constexpr const char* kIncorrectFluidPh = "Prop.Ph : incorrect fluid number";
constexpr const char* kIncorrectFluid = "incorrect fluid number";
constexpr const char* kWrongMassFractions = "Wrong mass fraction definition";

// Viscosity of the refrigerant: one value for the liquid and the two-phase mixture, one for
// the vapour.
constexpr double kRefrigerantLiquidViscosity = 0.0004;  // Pa s, x below 1
constexpr double kRefrigerantVapourViscosity = 1e-05;   // Pa s

// A pressure or enthalpy that is not a number ends the call before a medium sees it (the IF97
// functions of fluid 1 make the same test themselves).
constexpr const char* kFluidFunction = "Fluid property function ";
void CheckNumbers(const char* name, double P, double h) {
  const if97::Frame at{name, nullptr};
  if97::CheckNumber(at, P, "P", "pressure", "Pa", kFluidFunction);
  if97::CheckNumber(at, h, "h", "specific enthalpy", "J/kg", kFluidFunction);
}

}  // namespace

// Water and steam, nearly every call, names the dispatch in a frame of the IF97 functions: they
// put their frame chain on the function-name stack only when they fail, so a successful call
// touches no runtime state. The other media push the name at entry.

FluidPropertiesPh Ph(double P, double h, int32_t mode, int32_t fluid) {
  if (fluid == FluidWaterSteam) {
    const if97::Frame frame{kPh, nullptr};
    return IF97::Water_Ph(P, h, mode, &frame);
  }
  CheckNumbers(kPh, P, h);
  FunctionScope scope(kPh);
  if (fluid == FluidC3H3F5) return C3H3F5::C3H3F5_Ph(P, h);
  if (fluid == FluidSimpleWaterSteam) return Simple::Water_Ph(P, h, mode);
  RuntimeAssert(0, "false", kIncorrectFluidPh);
  return FluidPropertiesPh{};
}

FluidPropertiesPh Ph_derf(double P, double h, int32_t mode, int32_t fluid, double P_der,
                          double h_der) {
  if (fluid == FluidWaterSteam) {
    const if97::Frame frame{kPhDerf, nullptr};
    return IF97::Water_Ph_der(P, h, mode, P_der, h_der, &frame);
  }
  CheckNumbers(kPhDerf, P, h);
  FunctionScope scope(kPhDerf);
  if (fluid == FluidC3H3F5) return C3H3F5::C3H3F5_Ph_der(P, h, P_der, h_der);
  if (fluid == FluidSimpleWaterSteam) return Simple::Water_Ph_der(P, h, mode, P_der, h_der);
  RuntimeAssert(0, "false", kIncorrectFluidPh);
  return FluidPropertiesPh{};
}

double DynamicViscosity_Ph(double P, double h, int32_t fluid, int32_t mode, double Xco2,
                           double Xh2o, double Xo2, double Xso2) {
  if (fluid == FluidWaterSteam) {
    const if97::Frame frame{kDynamicViscosityPh, nullptr};
    const FluidPropertiesPh pro = IF97::Water_Ph(P, h, mode, &frame);
    return IF97::DynamicViscosity_rhoT(pro.d, pro.T, &frame);
  }
  CheckNumbers(kDynamicViscosityPh, P, h);
  FunctionScope scope(kDynamicViscosityPh);
  switch (fluid) {
    case FluidC3H3F5:
      return C3H3F5::C3H3F5_Ph(P, h).x < 1 ? kRefrigerantLiquidViscosity
                                           : kRefrigerantVapourViscosity;
    case FluidFlueGas: {
      RuntimeAssert(Xco2 + Xh2o + Xo2 + Xso2 > 0, "Xco2+Xh2o+Xo2+Xso2 > 0", kWrongMassFractions);
      const double T = FlueGases::FlueGases_T(P, h, Xco2, Xh2o, Xo2, Xso2);
      return FlueGases::FlueGases_mu(P, T, Xco2, Xh2o, Xo2, Xso2);
    }
    case FluidMoltenSalt:
      return MoltenSalt::DynamicViscosity_T(MoltenSalt::Temperature_h(h));
    case FluidTherminolVP1:
      return Oil_TherminolVP1::DynamicViscosity_T(Oil_TherminolVP1::Temperature_h(h));
    case FluidDryAir: {
      const double T = DryAirIdealGas::Temperature_h(h);
      const double rho = DryAirIdealGas::Density_PT(P, T);
      return DryAirIdealGas::DynamicViscosity_Trho(T, rho);
    }
    case FluidSimpleWaterSteam: {
      // The simplified model's viscosity at the IF97 density and temperature.
      const FluidPropertiesPh pro = IF97::Water_Ph(P, h, mode);
      return Simple::DynamicViscosity_rhoT(pro.d, pro.T);
    }
    default:
      RuntimeAssert(0, "false", kIncorrectFluid);
      return 0.0;
  }
}

}  // namespace ThermoSysPro::Properties::Fluid
