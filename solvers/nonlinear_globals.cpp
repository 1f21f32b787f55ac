#include "solvers/nonlinear_globals.h"

double NonlinearTolerance = 1e-4;
int residualCounters[QNLmax];
int jacobianCounters[QNLmax];
