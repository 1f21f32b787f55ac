// simulation.nonlinear[6]: the pressure chain of the cold side of EchangeurAPlaques1D1. Its
// nine unknowns are the temperature and density of cells 1 to 4 and the flow Qcf[1]; the
// residuals are SourceP1.P0 against the pressure that the five cells' friction drops give at
// face 6, and each trial temperature and density against the water at the cell's mean
// pressure and enthalpy. The direction of the drops is the frozen relation 29,
// "EchangeurAPlaques1D1.Qcf[1] > 0" (discreteexpr_88), so the system is a mixed one.
#pragma once

#include "model/kit/mixed_system.h"
#include "model/kit/nonlinear_system.h"
#include "model/plant/exchanger_cells.h"

// The unknowns' attributes are those of the cells' records.
#define ZEN_CELL_TEMPERATURE(k, history) \
  {WRef(kColdCells[k].properties + FieldT), 0.0, history, kColdCells[k].fieldBounds[CheckedT]}
#define ZEN_CELL_DENSITY(k, history) \
  {WRef(kColdCells[k].properties + Fieldd), 0.0, history, kColdCells[k].fieldBounds[Checkedd]}
inline constexpr NonlinearSystemTable<9> kColdSideSystem = {
    SystemSimulation6,
    JacobianAnalytic,
    SolveKind::FixPoint,
    "Tag: simulation.nonlinear[6]",
    {"EchangeurAPlaques1D1.prof[1].T", "EchangeurAPlaques1D1.prof[1].d",
     "EchangeurAPlaques1D1.prof[2].T", "EchangeurAPlaques1D1.prof[2].d",
     "EchangeurAPlaques1D1.prof[3].T", "EchangeurAPlaques1D1.prof[3].d",
     "EchangeurAPlaques1D1.prof[4].T", "EchangeurAPlaques1D1.prof[4].d",
     "EchangeurAPlaques1D1.Qcf[1]"},
    {320.0, 998.0, 320.0, 998.0, 320.0, 998.0, 320.0, 998.0, 1.0},
    {ZEN_CELL_TEMPERATURE(ColdCell1, 93), ZEN_CELL_DENSITY(ColdCell1, 94),
     ZEN_CELL_TEMPERATURE(ColdCell2, 95), ZEN_CELL_DENSITY(ColdCell2, 96),
     ZEN_CELL_TEMPERATURE(ColdCell3, 97), ZEN_CELL_DENSITY(ColdCell3, 98),
     ZEN_CELL_TEMPERATURE(ColdCell4, 99), ZEN_CELL_DENSITY(ColdCell4, 100),
     {WRef(ColdSideFlow), 0.0, 101, {}}},
    {}};
#undef ZEN_CELL_DENSITY
#undef ZEN_CELL_TEMPERATURE
static_assert(IsValidSystem(kColdSideSystem), "simulation.nonlinear[6]");

// The discrete expression of the flow direction, and the slots that a shortened step moves
// back: per cell 4 to 1 quf, Pmf, muf, qmf and the friction drop, the faces 2 to 4, cell 5's
// quf, muf, qmf and drop, Qcf[1], Pcf[5], Pmf[5], then the records prof[4] to prof[1] and
// prof[5], each from its tenth field down to its third, then T and d.
constexpr int ColdSideDirection = 88;
inline constexpr MixedSystemTable<1, 80> kColdSideMixed = {
    SystemSimulation6,
    DiscreteStartValues::FromRelations,
    {{ColdSideDirection, "discreteexpr_88.",
      {29, RelationOperator::Greater, "EchangeurAPlaques1D1.Qcf[1] > 0",
       "(EchangeurAPlaques1D1.Qcf[1])-(0)"},
      ColdSideFlow}},
    {29},
    {476, 507, 487, 466, 420, 475, 506, 486, 465, 419, 474, 505, 485, 464, 418, 473,
     504, 484, 463, 417, 447, 448, 449, 477, 488, 467, 421, 451, 450, 508, 598, 597,
     596, 595, 594, 593, 592, 591, 589, 590, 588, 587, 586, 585, 584, 583, 582, 581,
     579, 580, 578, 577, 576, 575, 574, 573, 572, 571, 569, 570, 568, 567, 566, 565,
     564, 563, 562, 561, 559, 560, 608, 607, 606, 605, 604, 603, 602, 601, 599, 600}};
static_assert(IsValidMixedSystem(kColdSideMixed, kColdSideSystem), "simulation.nonlinear[6]");

// The residuals at the unknowns' slots, after their attributes; the cells in order 1 to 5.
void ColdSideResidual(NonlinearSolve& s, const double* DP);
// The exact Jacobian of those residuals at the values of the same evaluation. Returns 0.
int ColdSideJacobian(NonlinearSolve& s);

// Solves the mixed system; false when the block goes to its exit.
bool SolveColdSide(ModelInstanceData* data, double* X, double* W, double* Z, const double* DP,
                   int* IUSER, int* QiErr);
