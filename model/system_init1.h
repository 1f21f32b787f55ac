// The system initialization.nonlinear[1] of the initial equations: the tank Bache1's liquid
// density Bache1.pro.d, on which the pressure at mid-level depends, as the density depends on
// that pressure. Its table, its residual and its Jacobian; the block solves it after the
// tank's outlet 2.
#pragma once

#include "model/model_data.h"
#include "model/nonlinear_system.h"
#include "model/property_records.h"
#include "model/start_values.h"

// Storage of the tank's density system.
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

// Helper values: the record "Bache1.pro_rec2.99_" returned by Fluid.Ph, and the derivative
// of that record by the pressure, in the place of record 100.
constexpr int RecordNumber = 99;
constexpr int Record = RecordTemporaryBaseHelperVar + 10 * RecordNumber;
constexpr int RecordByPressure = Record + 10;
static_assert(Record == 108202 && RecordByPressure + 9 == 108221, "Bache1's records");

// The attributes of the returned record, tested in this order.
#define ZEN_RECORD "Bache1.pro_rec2.99_"
inline constexpr FieldCheck kRecordChecks[] = {
    {property::cp, {ZEN_RECORD ".cp >= 1E-009", 1e-9, ZEN_RECORD ".cp <= 1E+060", 1e60}},
    {property::s, {ZEN_RECORD ".s >= -1000000.0", -1e6, ZEN_RECORD ".s <= 1000000.0", 1e6}},
    {property::u, {ZEN_RECORD ".u >= -100000000.0", -1e8, ZEN_RECORD ".u <= 100000000.0", 1e8}},
    {property::d, {ZEN_RECORD ".d >= 1E-009", 1e-9, ZEN_RECORD ".d <= 100000.0", 1e5}},
    {property::T, {ZEN_RECORD ".T >= 200.0", 200.0, ZEN_RECORD ".T <= 6000.0", 6000.0}},
    {property::x, {ZEN_RECORD ".x >= 0.0", 0.0, ZEN_RECORD ".x <= 1.0", 1.0}},
};
#undef ZEN_RECORD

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

inline constexpr NonlinearSystemTable<1> InitialTankSystem = {
    SystemInitial1,
    JacobianAnalytic,
    SolveKind::Initial,
    "Tag: initialization.nonlinear[1]",
    {"Bache1.pro.d"},
    {998.0},
    {{WRef(tank_density::Density),
      997.3453137072643,
      0,
      {"Bache1.pro.d >= 1E-009", 1e-9, "Bache1.pro.d <= 100000.0", 1e5}}},
    {}};
static_assert(IsValidSystem(InitialTankSystem) &&
                  InitialTankSystem.unknowns[0].start == DeclaredStart(WRef(tank_density::Density)),
              "tank density system, started from the density's declared start");

// The residual: the pressure at mid-level from the density, the property record at that
// pressure and the tank's enthalpy, copied into Bache1.pro, then Bache1.pro.d minus the
// record's density.
struct TankDensityResidual {
  const double* DP;
  void operator()(NonlinearSolve& s) const;
};

// d residual / d Bache1.pro.d at the point of the last residual evaluation; returns 0.
struct TankDensityJacobian {
  const double* DP;
  int operator()(NonlinearSolve& s) const;
};
