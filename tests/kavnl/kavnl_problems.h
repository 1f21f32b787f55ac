// The standard test problems for nonlinear equations solved by hybrid methods: residuals,
// analytic Jacobians (column-major, element i + n*j is dF_i/dx_j) and start points.
#pragma once

#include "kavnl/kavnl_driver.h"

enum class Problem {
  Rosenbrock,
  PowellSingular,
  PowellBadlyScaled,
  Wood,
  HelicalValley,
  Watson,
  Chebyquad,
  BrownAlmostLinear,
  DiscreteBoundaryValue,
  DiscreteIntegralEquation,
  Trigonometric,
  VariablyDimensioned,
  BroydenTridiagonal,
  BroydenBanded,
};

const char* ProblemName(Problem problem);
void ProblemStart(Problem problem, int n, double* x);
void ProblemResiduals(Problem problem, int n, const double* x, double* f);
void ProblemJacobian(Problem problem, int n, const double* x, double* fjac);

// The system with or without its analytic Jacobian.
TestSystem ProblemSystem(Problem problem, int n, bool analytic = true);
