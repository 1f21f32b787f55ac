// The inverse of a Real matrix of model code. It lives beside the linear-system solver, which
// it solves through; the array runtime below cannot call upwards.
#pragma once

#include "source/arrays.h"

// Inverse of a square Real matrix, by n solves with one factorisation; a singular 1x1 matrix
// gives 0, a larger one whose minimum-norm solutions leave a large residual fails
// ("Inverse failed").
RealArray RealInverse(RealArray A);
