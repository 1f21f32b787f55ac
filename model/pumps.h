// The centrifugal pumps PompeCentrifugeDyn1 to PompeCentrifugeDyn3.
#pragma once

enum PumpId { Pump1, Pump2, Pump3 };

// The relative speed w_a := w / w_nom of a pump, a checked division: a zero nominal speed
// ends the model call with the texts "PompeCentrifugeDynN.w" and "PompeCentrifugeDynN.w_nom".
void PumpSpeedRatio(PumpId id, const double* X, double* W);
