// The drive trains at the derivative level: the centrifugal pumps PompeCentrifugeDyn1 to
// PompeCentrifugeDyn3, the motors' circuits and shafts, loaded by their couplings, and the
// pumps' four-quadrant characteristic. The members' constants are in model/plant/families.h; each
// statement is one function over a constexpr table of the members (model/plant/pumps.cpp).
#pragma once

#include "model/plant/families.h"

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
// Only the pumps whose rows model/plant/pumps.cpp holds.
void PumpTorqueAndDerivatives(PumpId pump, const PumpAngleValues& angle,
                              double& inverseTwoMinusTan, double& inverseTorqueNom,
                              ModelInstanceData* data, const double* X, const double* DP, double* F,
                              double* W, const int* IUSER);

// ---- Motor circuits and shafts, and the four-quadrant characteristic ----

// The motor's electrical circuit: der(Im) from Lm der(Im) = -(Km w - Um + Rm Im) (a zero
// inductance is always singular), then der(delta) := Moteur.w - Pump.w of its coupling and
// the motor torque Cm := the torque coefficient times Im.
void MotorCircuit(MotorId motor, const double* X, double* F, double* W, const double* DP,
                  ModelInstanceData* data, const int* IUSER);

// Moteur.Ctr := Ke delta + damping der(delta), the coupling's torque on the motor, then
// der(Moteur.w) from J der(w) = -(D w - Cm + Ctr) (a zero inertia is always singular).
void MotorShaft(MotorId motor, const double* X, double* F, double* W, const double* DP,
                ModelInstanceData* data, const int* IUSER);

// The subexpressions of one pump's characteristic that the model keeps (doubles from the
// pump's store, in this order); the crossing block reads the first again.
enum PumpStored : int {
  PumpAbsSpeed,          // abs(w_a)
  PumpOneMinusC,         // 1 - c
  PumpExpDown,           // e(-50 w_a)
  PumpExpDownSum,        // 1 + e(-50 w_a)
  PumpExpDownReciprocal,
  PumpExpUp,             // e(50 w_a)
  PumpExpUpSum,
  PumpExpUpReciprocal,
  PumpSpeedSign,         // s(w_a), the difference of the two reciprocals
  PumpTanTheta,          // t = tan(theta)
  PumpTanExpDown,        // e(-50 t)
  PumpTanExpDownSum,
  PumpTanExpDownReciprocal,
  PumpTanExpUp,          // e(50 t)
  PumpTanExpUpSum,
  PumpTanExpUpReciprocal,
  PumpTanSquareSum,      // 1 + t^2
  PumpTanSquareReciprocal,
  PumpTwoMinusTan,       // 2 - t
  PumpTwoMinusTanReciprocal,
  PumpNominalTorqueReciprocal,  // 1 / Cr_nom
  PumpStoredCount
};

// The pump's dynamics from its reduced speed w_a and flow Qv_a: the angle theta of the
// characteristic (atan(Qv_a / w_a) above the minimum speed, else a quadrant angle without
// division), the torque Cr_a from the two laws of the characteristic, the nominal torque,
// Cr = Cr_a Cr_nom, the speed derivative from J der(w) = Ctr - Cr, the power Cr w and the
// enthalpy derivative from V d der(h) = Wr - Q deltaH. `stored` is the pump's store of
// PumpStoredCount doubles.
void PumpDynamics(PumpId pump, const double* X, double* F, double* W, const double* DP,
                  double* stored, ModelInstanceData* data, const int* IUSER);

// The first part of PumpDynamics, where a pump's block ends before its torque: |w_a|, theta,
// the smoothed signs, tan(theta), the factor F and 2 - tan(theta), into `stored` (PumpStoredCount
// doubles; the entries from PumpTwoMinusTanReciprocal on are not written). Only the pumps whose
// rows model/plant/pumps.cpp holds for it (pump 1).
void PumpOperatingFactor(PumpId pump, double* W, const double* DP, double* stored);
