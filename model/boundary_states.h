// Specific enthalpies and fluid states of the eight pressure/temperature boundary conditions.
#pragma once

enum BoundaryId { SourceP1, PuitsP1, SourceP4, SourceP3, PuitsP4, PuitsP3, SourceP2, PuitsP2 };

// h := SpecificEnthalpy_PT(P0, T0, 0) of one boundary, under its call text.
void BoundaryEnthalpy(BoundaryId id, double* W, const double* DP);
// The enthalpies of all eight, then (later) their fluid states, in the parameters-changed
// section's orders.
void BoundaryEnthalpies(double* W, const double* DP);
void BoundaryStates(double* W, const double* DP);
