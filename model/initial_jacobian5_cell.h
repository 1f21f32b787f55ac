// Cell 5 of EchangeurAPlaques1D2 in link 5 of the initial Jacobian chain.
#pragma once

#include "model/model_data.h"

// The temporaries of the end of row 56 and of rows 57 and 58, in their order.
void InitialJacobianExchanger2Cell5(ModelInstanceData* data, const double* W, const double* DP);
