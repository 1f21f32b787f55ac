// The system initialization.nonlinear[1] of the initial equations: the tank Bache1's liquid
// density Bache1.pro.d, on which the pressure at mid-level depends, as the density depends on
// that pressure. Its table and its residual and Jacobian callables over the tank's density
// equations; the block solves it after the tank's outlet 2.
#pragma once

#include "model/data/start_values.h"
#include "model/kit/model_data.h"
#include "model/plant/tank_density.h"

namespace tank_density {

// Helper values: the record "Bache1.pro_rec2.99_" returned by Fluid.Ph, and the derivative
// of that record by the pressure, in the place of record 100.
constexpr int RecordNumber = 99;
constexpr int Record = RecordTemporaryBaseHelperVar + 10 * RecordNumber;
constexpr int RecordByPressure = Record + 10;
static_assert(Record == 108202 && RecordByPressure + 9 == 108221, "Bache1's records");

inline constexpr RecordChecks kInitialRecordChecks =
    ZEN_TANK_RECORD_CHECKS("Bache1.pro_rec2.99_");

}  // namespace tank_density

inline constexpr NonlinearSystemTable<1> InitialTankSystem = {
    SystemInitial1,
    JacobianAnalytic,
    SolveKind::Initial,
    "Tag: initialization.nonlinear[1]",
    {"Bache1.pro.d"},
    {998.0},
    {{WRef(tank_density::Density), 997.3453137072643, 0, tank_density::kDensityBounds}},
    {}};
static_assert(IsValidSystem(InitialTankSystem) &&
                  InitialTankSystem.unknowns[0].start ==
                      DeclaredStart(WRef(tank_density::Density)),
              "tank density system, started from the density's declared start");

// The residual, with the record in the helper values.
struct InitialTankResidual {
  const double* DP;
  void operator()(NonlinearSolve& s) const {
    TankDensityEquations(s, DP, HelperVar(s.data) + tank_density::Record,
                         tank_density::kInitialRecordChecks,
                         tank_density::SectionResets::Released);
  }
};

// The Jacobian at the point of the last residual evaluation; returns 0.
struct InitialTankJacobian {
  const double* DP;
  int operator()(NonlinearSolve& s) const {
    return TankDensitySlope(s, DP, HelperVar(s.data) + tank_density::RecordByPressure);
  }
};
