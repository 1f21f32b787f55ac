// The words of the model's nonlinear systems that outlive one solve: the tolerance the solve
// loops derive their two tolerances from, and the residual and Jacobian counter tables (one
// entry per system number). The model driver resets them on every initial call; they belong to
// the instance, which keeps them in its model data.
#pragma once

constexpr int QNLmax = 10;  // entries of each counter table; higher system numbers are refused
constexpr double InitialNonlinearTolerance = 1e-4;  // the tolerance every initial call sets

struct NonlinearWords {
  double NonlinearTolerance;
  int residualCounters[QNLmax];
  int jacobianCounters[QNLmax];
};

// The words as an initial call leaves them: the given tolerance, every counter 0.
void NonlinearWordsReset(NonlinearWords* words, double tolerance);
