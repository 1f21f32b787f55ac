// simulation.nonlinear[5], the tank outlet s1: Bache1 through the pressure loss PerteDP3 into
// the sink PuitsP4. Unknowns PuitsP4.Q and PerteDP3.C1.P; the direction of the outflow is in
// its discrete expressions 84 and 85.
#pragma once

#include "model/kit/mixed_system.h"
#include "model/kit/nonlinear_system.h"

inline constexpr NonlinearSystemTable<2> kTankOutletSolve = {
    SystemSimulation5,
    JacobianAnalytic,
    SolveKind::FixPoint,
    "Tag: simulation.nonlinear[5]",
    {"PuitsP4.Q", "PerteDP3.C1.P"},
    {1.0, 100000.0},
    {{WRef(1326), 0.0, 82, {}},
     {WRef(1357), 0.0, 83, {"PerteDP3.C1.P >= 0.0", 0.0, nullptr, 0.0}}},
    {}};

inline constexpr MixedSystemTable<2, 18> kTankOutletMixed = {
    SystemSimulation5,
    DiscreteStartValues::FromRelations,
    {{84, "discreteexpr_84.",
      {49, RelationOperator::Greater, "PuitsP4.Q > 0", "(PuitsP4.Q)-(0)"}, 1326},
     {85, "discreteexpr_85.",
      {50, RelationOperator::LessEqual, "PuitsP4.Q <= 0", "(PuitsP4.Q)-(0)"}, 1326}},
    {49, 50},
    {1338, 1356, 2292, 2288, 1357, 1352, 1351, 1326, 1371, 1370, 1369, 1368, 1367, 1366, 1365,
     1364, 1362, 1363}};

static_assert(IsValidSystem(kTankOutletSolve) && IsValidMixedSystem(kTankOutletMixed,
                                                                    kTankOutletSolve),
              "simulation.nonlinear[5]");

// The equations at the head of every pass, from the frozen discrete expressions: the sink's
// connector enthalpy and the section factor of the outlet. Outside the guard.
void TankOutletPassHead(ModelInstanceData* data, const double* X, const double* DP, double* W);

// The torn variables and the residuals at the unknowns' slots (s.store.residuals).
void TankOutletResiduals(NonlinearSolve& s, const double* DP);

// The non-zero elements of the Jacobian at the evaluation just made (s.store.jacobian,
// zeroed by the frame). Returns 0.
int TankOutletJacobian(NonlinearSolve& s, const double* DP);

// The whole mixed system. False when the block goes to its exit (a failure that stands).
bool SolveTankOutlet(ModelInstanceData* data, double* X, const double* DP, double* W, double* Z,
                     int* IUSER, int* QiErr);
