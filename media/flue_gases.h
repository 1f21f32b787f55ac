// Flue gas: an ideal-gas mixture of N2, O2, H2O, CO2 and SO2. Temperature from pressure,
// enthalpy and composition (by inverting the mixture enthalpy of the NASA Glenn polynomials)
// and the low-pressure viscosity (Chung's method for each species, Wilke's mixing rule). Only
// the fluid dispatch and the tests use this header.
#pragma once

#include "source/arrays.h"

namespace Modelica::Media::IdealGases::Common {

// One species of the NASA Glenn tables: seven-coefficient polynomials for 200-1000 K (low)
// and 1000-6000 K (high) with their integration constants.
struct GasSpeciesData {
  const char* name;
  double molarMass;          // kg/mol
  double formationEnthalpy;  // J/kg at 298.15 K
  double enthalpy298From0K;  // J/kg
  double splitTemperature;   // K
  double alow[7];
  double blow[2];
  double ahigh[7];
  double bhigh[2];
  double gasConstant;  // J/(kg K)
};

// Critical data of one species for the viscosity.
struct GasFluidConstants {
  const char* chemicalFormula;
  double molarMass;            // kg/mol
  double criticalTemperature;  // K
  double criticalMolarVolume;  // m3/mol
  double acentricFactor;
  double dipoleMoment;  // debye
  int hasCriticalData;
  int hasDipoleMoment;
};

namespace Functions {
double h_T(const GasSpeciesData& data, double T, int excludeFormationEnthalpy, int enthalpyDatum,
           double userOffset);
double dynamicViscosityLowPressure(double T, double Tc, double M, double Vc, double w, double mu,
                                   double k);
}  // namespace Functions

namespace MixtureGasNasa {
// Mole fractions of the mass fractions X with molar masses MMX, written into moleFractions
// (storage of the caller, size(X, 1) elements).
void massToMoleFractions_Unique3(RealArray moleFractions, RealArray X, RealArray MMX);
}  // namespace MixtureGasNasa

}  // namespace Modelica::Media::IdealGases::Common

namespace ThermoSysPro::Properties::FlueGases {

// h is counted from the mixture at 273.16 K, plus the latent heat of the water vapour.
double FlueGases_T(double P, double h, double Xco2, double Xh2o, double Xo2, double Xso2);
double FlueGases_mu(double P, double T, double Xco2, double Xh2o, double Xo2, double Xso2);

}  // namespace ThermoSysPro::Properties::FlueGases

namespace ThermoSysPro::Properties::ModelicaMediaFlueGases {

// Species order of the medium.
constexpr int nX = 5;  // N2, O2, H2O, CO2, SO2

// The medium's state. The composition is held in the record itself, so it always has exactly
// the five fractions that the constructor checks for.
struct FlueGasState {
  double p;      // Pa
  double T;      // K
  double X[nX];  // mass fractions, species order
};

// The species tables, in species order: NASA Glenn data for the enthalpy, critical data for the
// viscosity.
extern const Modelica::Media::IdealGases::Common::GasSpeciesData data[nX];
extern const Modelica::Media::IdealGases::Common::GasFluidConstants fluidConstants[nX];

// Values of the EnthalpyDatum enumeration.
enum EnthalpyDatum { ZeroKelvin = 1, NoOffset = 2, UserOffset = 3 };

FlueGasState ThermodynamicState_Unique5(double p, double T, RealArray X);
FlueGasState setState_pTX_Unique4(double p, double T, RealArray X);
FlueGasState setState_phX_Unique8(double p, double h, RealArray X);
double specificEnthalpy_Unique6(const FlueGasState& state);
double temperature_Unique12(const FlueGasState& state);
double h_TX_Unique7(double T, RealArray X, int excludeFormationEnthalpy, int enthalpyDatum,
                    double userOffset);
double T_hX_Unique9(double h, RealArray X);

double dynamicViscosity_Unique1(const FlueGasState& state);
double gasMixtureViscosity_Unique2(RealArray yi, RealArray M, RealArray eta);

namespace Internal {
// Brent's zero finder for f_nonlinear_Unique11(x, X) = y_zero on [x_min, x_max].
double solve_Unique10(double y_zero, double x_min, double x_max, RealArray X, double xTolerance);
double f_nonlinear_Unique11(double x, RealArray X);
}  // namespace Internal

}  // namespace ThermoSysPro::Properties::ModelicaMediaFlueGases
