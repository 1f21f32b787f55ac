// The equations of the tank Bache1's liquid density Bache1.pro.d, the unknown of a
// one-dimensional system: the pressure at mid-level from the density, the property record at
// that pressure and the tank's enthalpy with its checks, Bache1.pro from the record, and the
// residual Bache1.pro.d minus the record's density; and the derivative of that residual by the
// density. Each system that solves them keeps its own record temporaries and record name.
#pragma once

#include "model/nonlinear_system.h"
#include "model/property_records.h"

namespace tank_density {

// States.
constexpr int Level = 45;     // Bache1.z
constexpr int Enthalpy = 46;  // Bache1.h

// Parameters.
constexpr int SurfacePressure = 1003;  // the pressure above the liquid
constexpr int FluidNumber = 1017;      // Bache1.fluid
constexpr int Gravity = 1018;

// Auxiliary variables.
constexpr int Mode = 2281;        // Bache1.mode
constexpr int Pressure = 2283;    // Bache1.P
constexpr int Properties = 2298;  // Bache1.pro, ten fields T .. x
constexpr int Density = 2299;     // Bache1.pro.d, the unknown

inline constexpr AttributeBounds kDensityBounds = {"Bache1.pro.d >= 1E-009", 1e-9,
                                                   "Bache1.pro.d <= 100000.0", 1e5};

// The checks of the record returned for the tank, named R, in the order they are tested.
#define ZEN_TANK_RECORD_CHECKS(R)                                              \
  {{property::cp, {R ".cp >= 1E-009", 1e-9, R ".cp <= 1E+060", 1e60}},         \
   {property::s, {R ".s >= -1000000.0", -1e6, R ".s <= 1000000.0", 1e6}},      \
   {property::u, {R ".u >= -100000000.0", -1e8, R ".u <= 100000000.0", 1e8}},  \
   {property::d, {R ".d >= 1E-009", 1e-9, R ".d <= 100000.0", 1e5}},           \
   {property::T, {R ".T >= 200.0", 200.0, R ".T <= 6000.0", 6000.0}},          \
   {property::x, {R ".x >= 0.0", 0.0, R ".x <= 1.0", 1.0}}}
using RecordChecks = FieldCheck[6];

// Bache1.pro from the record in this order, all fields but the unknown d; the runtime's
// temporaries are released after some of the stores.
#define ZEN_PRO "Bache1.pro"
inline constexpr FieldCopy kProperties[] = {
    {property::x, true, {ZEN_PRO ".x >= 0.0", 0.0, ZEN_PRO ".x <= 1.0", 1.0}},
    {property::duhp, true, {}},
    {property::duph, false, {}},
    {property::ddph, false, {}},
    {property::ddhp, false, {}},
    {property::cp, false, {ZEN_PRO ".cp >= 1E-009", 1e-9, ZEN_PRO ".cp <= 1E+060", 1e60}},
    {property::s, true, {ZEN_PRO ".s >= -1000000.0", -1e6, ZEN_PRO ".s <= 1000000.0", 1e6}},
    {property::u, true, {ZEN_PRO ".u >= -100000000.0", -1e8, ZEN_PRO ".u <= 100000000.0", 1e8}},
    {property::T, true, {ZEN_PRO ".T >= 200.0", 200.0, ZEN_PRO ".T <= 6000.0", 6000.0}},
};
#undef ZEN_PRO

}  // namespace tank_density

// The residual at the unknown's slot, the returned record kept at record (ten doubles) and
// tested by recordChecks.
void TankDensityEquations(NonlinearSolve& s, const double* DP, double* record,
                          const tank_density::RecordChecks& recordChecks);
// d residual / d Bache1.pro.d = 1 - 0.5 (dd/dP) z g at the point of the last evaluation, the
// derivative record along (1, 0) kept at byPressure. Returns 0.
int TankDensitySlope(NonlinearSolve& s, const double* DP, double* byPressure);
