// Process-wide words of the model's nonlinear systems: the tolerance the solve loops derive
// their two tolerances from, and the residual and Jacobian counter tables (one entry per
// system number). The model driver sets them on every initial call.
#pragma once

constexpr int QNLmax = 10;  // entries of each counter table; higher system numbers are refused

extern double NonlinearTolerance;
extern int residualCounters[QNLmax];
extern int jacobianCounters[QNLmax];

// The words as an initial call leaves them: the given tolerance, every counter 0.
void NonlinearGlobalsReset(double tolerance);
