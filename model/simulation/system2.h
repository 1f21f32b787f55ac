// simulation.nonlinear[2]: the density Bache1.pro.d of the tank's water, which fixes the
// tank pressure Bache1.P = p0 + 0.5 d g z at half the water height, from which the density
// follows again through the fluid properties at (P, Bache1.h).
#pragma once

#include "model/kit/nonlinear_system.h"
#include "model/plant/tank_density.h"
#include "model/simulation/derivatives2_temporaries.h"

namespace tank_density {

// The checks of the record "Bache1.pro_rec2.11_" that the property call returns, kept in the
// block's temporaries.
inline constexpr RecordChecks kSimulationRecordChecks =
    ZEN_TANK_RECORD_CHECKS("Bache1.pro_rec2.11_");

}  // namespace tank_density

// The unknown W[2299], started from history entry 10; during event iterations a failed solve
// retries by the state homotopy over Bache1.h (X[46]) and Bache1.z (X[45]).
inline constexpr NonlinearSystemTable<1> kTankDensitySystem = {
    SystemSimulation2,
    JacobianAnalytic,
    SolveKind::StateHomotopy,
    "Tag: simulation.nonlinear[2]",
    {"Bache1.pro.d"},
    {998.0},
    {{WRef(tank_density::Density), 0.0, 10, tank_density::kDensityBounds}},
    {2, {46, 45}, Derivatives2TemporariesMID + b2TankHomotopyRecords}};
static_assert(IsValidSystem(kTankDensitySystem), "simulation.nonlinear[2]");

// The torn equations from the unknown's slot: the density's attributes, Bache1.P and its
// attribute, the property record "Bache1.pro_rec2.11_" with its attributes, the fields of
// Bache1.pro except d with theirs; then the residual Bache1.pro.d - record.d.
void TankDensityResidual(NonlinearSolve& s, const double* DP);
// d residual / d Bache1.pro.d = 1 - 0.5 z g (d rho / d P at constant h), from the derivative
// record of the property call along (1, 0). Returns 0.
int TankDensityJacobian(NonlinearSolve& s, const double* DP);

// Solves the system; false when the block goes to its exit.
bool SolveTankDensity(ModelInstanceData* data, double* X, double* W, const double* DP,
                      int* IUSER, int* QiErr);
