// The tank Bache1: the opening angles of its pipes.
#pragma once

#include "model/equation_kit.h"

// The pipes on the tank wall whose opening angle the model computes.
enum TankPipeId { TankOutlet2, TankInlet2 };

// The opening angle of a pipe at the level Bache1.z (X[45]) by the opening-angle shape, into
// its W slot: +pi/2 above the pipe, -pi/2 below it, the arcsine of the relative level in
// between (a checked division by the diameter, then a checked arcsine).
void TankPipeAngle(TankPipeId id, ModelInstanceData* data, const double* X, double* W,
                   double* Z, const double* DP, const int* IUSER);
