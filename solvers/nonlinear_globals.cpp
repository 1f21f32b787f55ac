/*
 * Defines the process-wide tolerance and counters; static storage makes every counter zero even
 * before a reset.
 */
#include "solvers/nonlinear_globals.h"

double NonlinearTolerance = 1e-4;
int residualCounters[QNLmax];
int jacobianCounters[QNLmax];

void NonlinearGlobalsReset(double tolerance) {
  NonlinearTolerance = tolerance;
  for (int i = 0; i < QNLmax; ++i) {
    residualCounters[i] = 0;
    jacobianCounters[i] = 0;
  }
}
