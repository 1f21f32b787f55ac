// Pass 2 of the plate heat exchangers in the residual chain of initialization.nonlinear[2]:
// what pass 1 leaves of each exchanger, as a second program of the same statements over the
// same rows (model/initial/exchanger_pass1.h).
//
// EchangeurAPlaques1D2 runs two stretches. The first finishes hot cell 1 (viscosity, flow
// ratio, low-flow flag, friction loss, cp, heat-transfer coefficient) and the wall of cell 1,
// the hot-side boundary enthalpies Hcc[4] to Hcc[1] from the half of Hcc[5] that pass 1 keeps,
// the pressure difference from VolumeD2 to its hot inlet, the cold-side boundary enthalpies
// Hcf[2] and Hcf[1], and publishes the records of cold cells 5, 4, 3 and hot cells 2 to 5; the
// second publishes hot cell 1 and cold cells 2 and 1. EchangeurAPlaques1D1 runs one stretch:
// the publications of hot cells 1 to 4, cold cells 1 to 5 and hot cell 5.
#pragma once

#include "model/initial/exchanger_pass1.h"

struct ExchangerPass2Program {
  const Pass1Step* steps;
  int length;
};

// By ExchangerPass1Id.
extern const ExchangerPass2Program kExchangerPass2[ExchangerPass1Count];

// Runs stretch s (0 first) of the exchanger's pass 2. A failing check or division ends the
// evaluation with the model error.
void ExchangerPass2(ExchangerPass1Id exchanger, int stretch, ModelInstanceData* data,
                    const double* X, double* W, const double* DP, double* Z, const int* IUSER);
