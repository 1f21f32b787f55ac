// Specific enthalpies and fluid states of the eight pressure/temperature boundary conditions.
#pragma once

void BoundaryEnthalpies(double* W, const double* DP);
void BoundaryStates(double* W, const double* DP);
