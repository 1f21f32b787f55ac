// The residuals of initialization.nonlinear[2], r[0] to r[100] in index order.
#include "model/system_init2.h"

void InitialSystem2Residuals(MODEL_BLOCK_PARAMS, double* residuals) {
  MODEL_BLOCK_ARGS_USED;
  (void)residuals;
}
