// The simplified water and steam model: every property a fixed polynomial fit of pressure
// (Pa) and specific enthalpy (J/kg), index 1 the liquid side, index 2 the vapour side, and a
// two-phase mixture by the quality. Only the fluid dispatch and the tests use this header.
#pragma once

#include <array>

#include "media/fluid_record.h"

namespace ThermoSysPro::Properties::WaterSteamSimple {

namespace Utilities {

// One-variable forms: element [7-k] (0-based) multiplies x^k, so [7] is the constant term; the
// degree-5 forms ignore elements [0] and [1].
using Coefficients8 = std::array<double, 8>;
// Two-variable forms: the term x^i y^(n-i), 0 <= i <= n, is element n(n+1)/2 + i (0-based).
using Coefficients10 = std::array<double, 10>;  // total degree 3
using Coefficients21 = std::array<double, 21>;  // total degree 5

double logBase10(double x);

double polynomial_x_order5(const Coefficients8& c, double x);
double polynomial_x_order5_derivative(const Coefficients8& c, double x);
double polynomial_x_order5_derivative2(const Coefficients8& c, double x);
double polynomial_x_order7(const Coefficients8& c, double x);
double polynomial_x_order7_derivative(const Coefficients8& c, double x);
double polynomial_x_order7_derivative2(const Coefficients8& c, double x);

double polynomial_xy_order3(const Coefficients10& c, double x, double y);
double polynomial_xy_order3_derivative_x(const Coefficients10& c, double x, double y);
double polynomial_xy_order3_derivative_y(const Coefficients10& c, double x, double y);
double polynomial_xy_order3_derivative2_xx(const Coefficients10& c, double x, double y);
double polynomial_xy_order3_derivative2_xy(const Coefficients10& c, double x, double y);
double polynomial_xy_order3_derivative2_yy(const Coefficients10& c, double x, double y);

double polynomial_xy_order5(const Coefficients21& c, double x, double y);
double polynomial_xy_order5_derivative_x(const Coefficients21& c, double x, double y);
double polynomial_xy_order5_derivative_y(const Coefficients21& c, double x, double y);
double polynomial_xy_order5_derivative2_xx(const Coefficients21& c, double x, double y);
double polynomial_xy_order5_derivative2_xy(const Coefficients21& c, double x, double y);
double polynomial_xy_order5_derivative2_yy(const Coefficients21& c, double x, double y);

}  // namespace Utilities

// Fits of (p, h): "ph" is the derivative in p at constant h, "hp" in h at constant p.
namespace Density {
double d1_Ph(double p, double h);
double d2_Ph(double p, double h);
double dd1ph_Ph(double p, double h);
double dd2ph_Ph(double p, double h);
double dd1hp_Ph(double p, double h);
double dd2hp_Ph(double p, double h);
double d2d1pp_Ph(double p, double h);
double d2d2pp_Ph(double p, double h);
double d2d1hp_Ph(double p, double h);
double d2d2hp_Ph(double p, double h);
double d2d1hh_Ph(double p, double h);
double d2d2hh_Ph(double p, double h);
double d1sat_T(double T);
double d2sat_T(double T);
}  // namespace Density

namespace Energy {
double u1_Ph(double p, double h);
double u2_Ph(double p, double h);
double du1ph_Ph(double p, double h);
double du2ph_Ph(double p, double h);
double du1hp_Ph(double p, double h);
double du2hp_Ph(double p, double h);
double d2u1pp_Ph(double p, double h);
double d2u2pp_Ph(double p, double h);
double d2u1hp_Ph(double p, double h);
double d2u2hp_Ph(double p, double h);
double d2u1hh_Ph(double p, double h);
double d2u2hh_Ph(double p, double h);
}  // namespace Energy

namespace Entropy {
double s1_Ph(double p, double h);
double s2_Ph(double p, double h);
double ds1ph_Ph(double p, double h);
double ds2ph_Ph(double p, double h);
}  // namespace Entropy

namespace HeatCapacity {
double cp1_Ph(double p, double h);
double cp2_Ph(double p, double h);
double dcp1ph_Ph(double p, double h);
double dcp2ph_Ph(double p, double h);
}  // namespace HeatCapacity

namespace Temperature {
double T1_Ph(double p, double h);
double T2_Ph(double p, double h);
double dT1ph_Ph(double p, double h);
double dT2ph_Ph(double p, double h);
}  // namespace Temperature

// Saturation enthalpies as functions of pressure, with their first and second p-derivatives.
namespace Enthalpy {
double h1sat_P(double p);
double dh1satp_P(double p);
double d2h1satpp_P(double p);
double h2sat_P(double p);
double dh2satp_P(double p);
double d2h2satpp_P(double p);
}  // namespace Enthalpy

namespace Viscosity {
double mu1_dT(double d, double T);  // d is not used
double mu2_dT(double d, double T);
}  // namespace Viscosity

// Region 1 (liquid), 2 (vapour) or 4 (two-phase); a non-zero mode is returned as it is.
int region_ph(double p, double h, int mode);

FluidPropertiesPh prop1_Ph(double p, double h);
FluidPropertiesPh prop2_Ph(double p, double h);
FluidPropertiesPh prop4_Ph(double p, double h);
FluidPropertiesPh prop1_Ph_der(double p, double h, double p_der, double h_der);
FluidPropertiesPh prop2_Ph_der(double p, double h, double p_der, double h_der);
FluidPropertiesPh prop4_Ph_der(double p, double h, double p_der, double h_der);

namespace SimpleWater {
FluidPropertiesPh Water_Ph(double p, double h, int mode);
FluidPropertiesPh Water_Ph_der(double p, double h, int mode, double p_der, double h_der);
double DynamicViscosity_rhoT(double rho, double T);
}  // namespace SimpleWater

}  // namespace ThermoSysPro::Properties::WaterSteamSimple
