// The enthalpy balance of a volume: its fluid properties at (P, h), the enthalpy flow BH into
// it and der(h) from V d der(h) = BH. One routine over a constexpr table of the members
// (model/plant/volumes.cpp).
#pragma once

#include "model/kit/equation_kit.h"

// The volumes whose balance the derivative blocks compute.
enum VolumeId { VolumeA1, VolumeC1, VolumeC2, VolumeC3, VolumeA2, VolumeD1, VolumeD2, VolumeD3 };

// The property call under its call text, BH, and der(h) by the scalar equation
// V pro.d der(h) = BH, preset from the step history: a zero mass with a zero BH keeps the
// last value.
void VolumeBalance(VolumeId volume, ModelInstanceData* data, const double* X, const double* DP,
                   double* F, double* W, const int* IUSER);
// Its two steps, for a volume whose inlets or heat input are computed between them: the
// property call, then BH (less the heat output W[heat] of a volume that has one) and der(h).
void VolumeProperties(VolumeId volume, const double* X, const double* DP, double* W);
void VolumeEnthalpyBalance(VolumeId volume, ModelInstanceData* data, const double* DP,
                           double* F, double* W, const int* IUSER);

// VolumeC1 after the pumps: its properties, then the check valves' inlets Ce1, Ce2 and Ce3 in
// this order (model/plant/check_valves.h; CheckValveInletTemporaryCount of inletTemporaries per
// valve, by CheckValveId), then BH and der(h).
void MixingVolumeC1(double* inletTemporaries, ModelInstanceData* data, const double* X,
                    const double* DP, double* F, double* W, double* Z, const int* IUSER);
