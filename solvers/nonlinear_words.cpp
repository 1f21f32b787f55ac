/*
 * Resets only the instance passed in, which must not be null; the process-wide words stay
 * untouched.
 */
#include "solvers/nonlinear_words.h"

void NonlinearWordsReset(NonlinearWords* words, double tolerance) {
  words->NonlinearTolerance = tolerance;
  for (int i = 0; i < QNLmax; ++i) {
    words->residualCounters[i] = 0;
    words->jacobianCounters[i] = 0;
  }
}
