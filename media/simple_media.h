// Dry air as an ideal gas, a molten salt and the heat-transfer oil Therminol VP-1: explicit
// single-value correlations (SI units), used by the viscosity dispatch and the tests.
#pragma once

namespace ThermoSysPro::Properties::DryAirIdealGas {
double Density_PT(double P, double T);
double DynamicViscosity_Trho(double T, double rho);
double Temperature_h(double h);
}  // namespace ThermoSysPro::Properties::DryAirIdealGas

namespace ThermoSysPro::Properties::MoltenSalt {
double DynamicViscosity_T(double T);  // held constant above 873.15 K
double Temperature_h(double h);
}  // namespace ThermoSysPro::Properties::MoltenSalt

namespace ThermoSysPro::Properties::Oil_TherminolVP1 {
double DynamicViscosity_T(double T);
double Temperature_h(double h);
}  // namespace ThermoSysPro::Properties::Oil_TherminolVP1
