// The equations of the tank Bache1's liquid density Bache1.pro.d, the unknown of a
// one-dimensional system: the pressure at mid-level from the density, the property record at
// that pressure and the tank's enthalpy with its checks, Bache1.pro from the record, and the
// residual Bache1.pro.d minus the record's density; and the derivative of that residual by the
// density. Each system that solves them keeps its own record temporaries and record name.
#pragma once

#include <cstddef>
#include <iterator>

#include "model/kit/nonlinear_system.h"
#include "model/kit/property_record.h"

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

inline constexpr AttributeBounds kDensityBounds = ZEN_BOUNDS_D("Bache1.pro");

// The checks of the record returned for the tank, named R, in the order they are tested.
#define ZEN_TANK_RECORD_CHECKS(R)                                                            \
  {{FieldCp, ZEN_BOUNDS_CP(R)}, {FieldS, ZEN_BOUNDS_S(R)}, {FieldU, ZEN_BOUNDS_U(R)},      \
   {FieldD, ZEN_BOUNDS_D(R)},   {FieldT, ZEN_BOUNDS_T(R)}, {FieldX, ZEN_BOUNDS_X(R)}}
using RecordChecks = FieldCheck[6];

// Bache1.pro from the record in this order, all fields but the unknown d, each tested after its
// store; where the equations release the runtime's temporaries, they do so after some stores.
inline constexpr FieldCopy kProperties[] = {
    {FieldX, true, ZEN_BOUNDS_X("Bache1.pro")},   {FieldDuhp, true, {}},
    {FieldDuph, false, {}},                       {FieldDdph, false, {}},
    {FieldDdhp, false, {}},                       {FieldCp, false, ZEN_BOUNDS_CP("Bache1.pro")},
    {FieldS, true, ZEN_BOUNDS_S("Bache1.pro")},   {FieldU, true, ZEN_BOUNDS_U("Bache1.pro")},
    {FieldT, true, ZEN_BOUNDS_T("Bache1.pro")},
};
// The same stores with no release between them.
struct PropertyCopies {
  FieldCopy fields[std::size(kProperties)];
};
constexpr PropertyCopies PropertiesWithoutResets() {
  PropertyCopies copies{};
  for (size_t i = 0; i < std::size(kProperties); ++i) {
    copies.fields[i] = kProperties[i];
    copies.fields[i].sectionReset = false;
  }
  return copies;
}
inline constexpr PropertyCopies kPropertiesKept = PropertiesWithoutResets();

// Where a system's equations release the runtime's temporaries: always after Bache1.P; with
// Released also after the property call, after the stores of x, duhp, s, u and T and after the
// residual.
enum class SectionResets { Released, AfterPressureOnly };

}  // namespace tank_density

// The residual at the unknown's slot, the returned record kept at record (ten doubles) and
// tested by recordChecks, the temporaries released as resets says.
void TankDensityEquations(NonlinearSolve& s, const double* DP, double* record,
                          const tank_density::RecordChecks& recordChecks,
                          tank_density::SectionResets resets);
// d residual / d Bache1.pro.d = 1 - 0.5 (dd/dP) z g at the point of the last evaluation, the
// derivative record along (1, 0) kept at byPressure. Returns 0.
int TankDensitySlope(NonlinearSolve& s, const double* DP, double* byPressure);
