// The lumped volumes at the derivative level: the water's properties at the volume's pressure
// and enthalpy, the enthalpy balance of its connectors, and the enthalpy derivative.
#pragma once

#include "model/equation_kit.h"

enum VolumeId { VolumeC2 };

// pro := Ph(P, h, mode, fluid) into the volume's record slots, BH := the sum of Q h over the
// connectors (inflows added, outflows subtracted, left to right), then der(h) from
// V d der(h) = BH; a zero mass with a zero balance keeps the last value.
void VolumeEnthalpy(VolumeId volume, const double* X, double* F, double* W, const double* DP,
                    ModelInstanceData* data, const int* IUSER);
