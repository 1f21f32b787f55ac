// The enthalpy balance of a volume: its fluid properties at (P, h), the enthalpy flow BH into
// it and der(h) from V d der(h) = BH. One routine over a constexpr table of the members
// (model/volumes.cpp).
#pragma once

#include "model/equation_kit.h"

// The volumes whose balance the derivative blocks compute.
enum VolumeId { VolumeA1, VolumeD2, VolumeD3 };

// The property call under its call text, BH, and der(h) by the scalar equation
// V pro.d der(h) = BH, preset from the step history: a zero mass with a zero BH keeps the
// last value.
void VolumeBalance(VolumeId volume, ModelInstanceData* data, const double* X, const double* DP,
                   double* F, double* W, const int* IUSER);
// Its two steps, for a block that computes a heat input between them: the property call,
// then BH (less the heat input W[heat] of a volume that has one) and der(h).
void VolumeProperties(VolumeId volume, const double* X, const double* DP, double* W);
void VolumeEnthalpyRate(VolumeId volume, ModelInstanceData* data, const double* DP, double* F,
                        double* W, const int* IUSER);
