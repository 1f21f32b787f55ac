// The f-side face enthalpies of the plate heat exchangers: the inlet face Hcf[6] from the
// flow direction (relation "Qcf[1] > 0"), then each face from the cell mean and the face after
// it, down to Hcf[1]. One routine over a constexpr table of the exchangers.
#pragma once

#include "model/kit/equation_kit.h"

enum ExchangerFacesId { FacesEchangeur1, FacesEchangeur2 };

// The values the face equation keeps, in this order, from the caller's `stored`.
enum ExchangerFaceStored : int {
  FaceFlowPositive,  // the relation's value, 0.0 or 1.0
  FaceReverse,       // a = 0.0 while the flow is positive, else 1.0
  FacePair54,        // a Hmf[5] - a Hmf[4]
  FaceTerm3,         // a Hmf[3]
  FaceStoredCount
};

// Hcf[6] by the scalar equation (the inlet's enthalpy for a positive flow, else the
// alternating sum of the cells from the outlet's; preset from its step history, so a zero
// coefficient with a zero numerator keeps the last value), then Hcf[k] = -2 (0.5 Hcf[k+1] -
// Hmf[k]) for k = 5 down to 1. Between events the relation's stored value decides.
void FaceEnthalpies(ExchangerFacesId id, double* stored, ModelInstanceData* data,
                    const double* X, double* W, double* Z, const int* IUSER);
