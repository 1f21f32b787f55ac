// The centrifugal pumps PompeCentrifugeDyn1 to PompeCentrifugeDyn3.
#pragma once

enum CentrifugalPump { PompeCentrifugeDyn1, PompeCentrifugeDyn2, PompeCentrifugeDyn3 };

// The relative speed w_a := w / w_nom of a pump, a checked division: a zero nominal speed
// ends the model call with the texts "PompeCentrifugeDynN.w" and "PompeCentrifugeDynN.w_nom".
void PumpSpeedRatio(CentrifugalPump pump, const double* X, double* W);
