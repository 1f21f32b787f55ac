// Specific enthalpies and fluid states of the eight pressure/temperature boundary conditions.
#pragma once

#include "model/kit/model_data.h"

enum BoundaryId { SourceP1, PuitsP1, SourceP4, SourceP3, PuitsP4, PuitsP3, SourceP2, PuitsP2 };

// h := SpecificEnthalpy_PT(P0, T0, 0) of one boundary, under its call text.
void BoundaryEnthalpy(BoundaryId id, double* W, const double* DP);
// The enthalpies of all eight, then (later) their fluid states, in the parameters-changed
// section's orders.
void BoundaryEnthalpies(double* W, const double* DP);
void BoundaryStates(double* W, const double* DP);

// The heat source SourceC1: W[297] SourceC1.C[1].W := -(offset + height) from the step time on,
// else -offset (DP[1001], DP[1000], DP[1002]). The step is a time event on the word
// named.heatStepActive: ahead of the step time it is registered, at the step time (within the
// event tolerance) the flag rises, which records a change and, in an event iteration, asks for
// another one.
void HeatInputStep(ModelInstanceData* data, const double* DUSER, double* W, const double* DP);
