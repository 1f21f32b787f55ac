// simulation.nonlinear[2] (model/simulation/system2.h).
#include "model/simulation/system2.h"

// The property record goes to b2TankRecord, apart from the derivative record of the Jacobian at
// b2TankDerivativeRecord, so neither call overwrites the other's values.
void TankDensityResidual(NonlinearSolve& sys, const double* DP) {
  TankDensityEquations(sys, DP, Derivatives2Temporaries(sys.data) + b2TankRecord,
                       tank_density::kSimulationRecordChecks,
                       tank_density::SectionResets::AfterPressureOnly);
}

int TankDensityJacobian(NonlinearSolve& sys, const double* DP) {
  return TankDensitySlope(sys, DP, Derivatives2Temporaries(sys.data) + b2TankDerivativeRecord);
}

bool SolveTankDensity(ModelInstanceData* data, double* X, double* W, const double* DP,
                      int* IUSER, int* QiErr) {
  // The solver passes its callbacks only the NonlinearSolve, so both capture the DP pointer; the
  // unknown reaches them through W.
  return SolveNonlinearSystem(
      kTankDensitySystem, data, X, W, IUSER, QiErr,
      [DP](NonlinearSolve& s) { TankDensityResidual(s, DP); },
      [DP](NonlinearSolve& s) { return TankDensityJacobian(s, DP); });
}
