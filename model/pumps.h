// The centrifugal pumps PompeCentrifugeDyn1 to PompeCentrifugeDyn3 at the derivative level
// (their constants are in model/families.h).
#pragma once

#include "model/families.h"

// The relative speed w_a := w / w_nom of a pump, a checked division: a zero nominal speed
// ends the model call with the texts "PompeCentrifugeDynN.w" and "PompeCentrifugeDynN.w_nom".
void PumpSpeedRatio(PumpId pump, const double* X, double* W);
