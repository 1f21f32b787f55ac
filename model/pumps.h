// The centrifugal pumps PompeCentrifugeDyn1 to PompeCentrifugeDyn3 at the derivative level
// (their constants are in model/families.h).
#pragma once

#include "model/families.h"

// The relative speed w_a := w / w_nom of a pump, a checked division: a zero nominal speed
// ends the model call with the texts "PompeCentrifugeDynN.w" and "PompeCentrifugeDynN.w_nom".
void PumpSpeedRatio(PumpId pump, const double* X, double* W);

// What the pump's block keeps of its operating angle theta: |w_a|, tan(theta), 2 - tan(theta).
struct PumpAngleValues {
  double absSpeed;
  double tanTheta;
  double twoMinusTan;
};

// The torque and the two derivatives of a pump, in order: the stored 1/(2 - tan(theta)) (a
// checked division); the torque coefficient at high speed; the torque Cr_a (the high-speed law
// while |w_a| > w_a_min, else 0.5 w_a^2 times the coefficient at low speed); Cr_nom from the
// nominal point (two checked divisions) and the stored 1/Cr_nom; Cr by Form S2 with
// a = -1/Cr_nom, b = -Cr_a; der(w) by Form S3 from the motor torque and the inertia J; the
// power Wr = Cr w; deltaH; der(h) by Form S2 with a = V pro.d. Each unknown is preset from its
// step-history entry. The two stored values go to inverseTwoMinusTan and inverseTorqueNom.
// Only the pumps whose rows model/pumps.cpp holds.
void PumpTorqueAndDerivatives(PumpId pump, const PumpAngleValues& angle,
                              double& inverseTwoMinusTan, double& inverseTorqueNom,
                              ModelInstanceData* data, const double* X, const double* DP, double* F,
                              double* W, const int* IUSER);
