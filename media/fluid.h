// The fluid-property entry points of the model equations: each component names its fluid by
// number, and these functions forward to the medium of that number.
#pragma once

#include <cstdint>

#include "media/fluid_record.h"

namespace ThermoSysPro::Properties::Fluid {

// Fluid numbers. Ph and Ph_derf serve 1, 2 and 7; DynamicViscosity_Ph serves 1 to 7.
enum FluidNumber : int32_t {
  FluidWaterSteam = 1,        // water and steam, IAPWS-IF97
  FluidC3H3F5 = 2,            // refrigerant C3H3F5
  FluidFlueGas = 3,           // flue gas (CO2, H2O, O2, SO2 by mass fraction, nitrogen the rest)
  FluidMoltenSalt = 4,        // molten salt
  FluidTherminolVP1 = 5,      // thermal oil Oil_TherminolVP1
  FluidDryAir = 6,            // dry air, ideal gas
  FluidSimpleWaterSteam = 7,  // simplified water and steam
};

// The property record at pressure P (Pa) and specific enthalpy h (J/kg). mode forces a region
// for fluids 1 and 7 (0: the medium chooses); the refrigerant has no modes.
FluidPropertiesPh Ph(double P, double h, int32_t mode, int32_t fluid);

// The derivative of Ph(P, h, mode, fluid) along the seeds (P_der, h_der).
FluidPropertiesPh Ph_derf(double P, double h, int32_t mode, int32_t fluid, double P_der,
                          double h_der);

// The dynamic viscosity (Pa s). Note the order: fluid before mode. The mass fractions are used
// by the flue gas only.
double DynamicViscosity_Ph(double P, double h, int32_t fluid, int32_t mode, double Xco2,
                           double Xh2o, double Xo2, double Xso2);

}  // namespace ThermoSysPro::Properties::Fluid
