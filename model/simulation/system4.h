// simulation.nonlinear[4], the branch that feeds the tank inlet e1: the sources SourceP3 and
// SourceP4 through the on/off valves VanneTOR1 and VanneTOR2 into VolumeC3, whose outflow
// passes PerteDP7 into Bache1. Unknowns PerteDP7.pro.d, SourceP4.Q, VolumeC3.Cs.Q and
// PerteDP7.C2.P; the flow directions of four relations are its discrete expressions 74 to 77.
#pragma once

#include "model/kit/mixed_system.h"
#include "model/kit/nonlinear_system.h"

inline constexpr NonlinearSystemTable<4> kTankInletSolve = {
    SystemSimulation4,
    JacobianAnalytic,
    SolveKind::FixPoint,
    "Tag: simulation.nonlinear[4]",
    {"PerteDP7.pro.d", "SourceP4.Q", "VolumeC3.Cs.Q", "PerteDP7.C2.P"},
    {998.0, 1.0, 1.0, 100000.0},
    {{WRef(1459), 0.0, 77,
      {"PerteDP7.pro.d >= 1E-009", 1e-09, "PerteDP7.pro.d <= 100000.0", 100000.0}},
     {WRef(1373), 0.0, 78, {}},
     {WRef(1430), 0.0, 79, {}},
     {WRef(1455), 0.0, 80, {"PerteDP7.C2.P >= 0.0", 0.0, nullptr, 0.0}}},
    {}};

inline constexpr MixedSystemTable<4, 47> kTankInletMixed = {
    SystemSimulation4,
    DiscreteStartValues::FromRelations,
    {{74, "discreteexpr_74.",
      {43, RelationOperator::Greater, "SourceP3.Q > 0", "(SourceP3.Q)-(0)"}, 109},
     {75, "discreteexpr_75.",
      {46, RelationOperator::Greater, "SourceP4.Q > 0", "(SourceP4.Q)-(0)"}, 1373},
     {76, "discreteexpr_76.",
      {44, RelationOperator::Greater, "VolumeC3.Cs.Q > 0", "(VolumeC3.Cs.Q)-(0)"}, 1430},
     {77, "discreteexpr_77.",
      {45, RelationOperator::GreaterEqual, "VolumeC3.Cs.Q >= 0", "(VolumeC3.Cs.Q)-(0)"},
      1430}},
    {43, 44, 45, 46},
    {121,  129,  1431, 1452, 1447, 1448, 1455, 2286, 2290, 1430, 1385, 1393,
     1392, 1373, 109,  128,  142,  139,  138,  137,  136,  135,  134,  133,
     132,  130,  131,  1467, 1466, 1465, 1464, 1463, 1462, 1461, 1460, 1458,
     1459, 1403, 1402, 1401, 1400, 1399, 1398, 1397, 1396, 1394, 1395}};

static_assert(IsValidSystem(kTankInletSolve) && IsValidMixedSystem(kTankInletMixed,
                                                                   kTankInletSolve),
              "simulation.nonlinear[4]");

// The equations at the head of every pass, from the frozen discrete expressions: the
// enthalpies of the flows and the section factor of the inlet. Outside the guard.
void TankInletPassHead(ModelInstanceData* data, const double* X, const double* DP, double* W);

// The torn variables and the residuals at the unknowns' slots (s.store.residuals).
void TankInletResiduals(NonlinearSolve& s, const double* DP);

// The non-zero elements of the Jacobian at the evaluation just made (s.store.jacobian,
// zeroed by the frame). Returns 0.
int TankInletJacobian(NonlinearSolve& s, const double* DP);

// The whole mixed system. False when the block goes to its exit (a failure that stands).
bool SolveTankInlet(ModelInstanceData* data, double* X, const double* DP, double* W, double* Z,
                    int* IUSER, int* QiErr);
