// The drive trains at the derivative level: the shaft of a motor, loaded by its coupling,
// and the centrifugal pump behind it with its four-quadrant characteristic. The members'
// constants are in model/families.h.
#pragma once

#include "model/families.h"

// Moteur.Ctr := Ke delta + damping der(delta), the coupling's torque on the motor, then
// der(Moteur.w) from J der(w) = -(D w - Cm + Ctr) (a zero inertia is always singular).
void MotorShaft(MotorId motor, const double* X, double* F, double* W, const double* DP,
                ModelInstanceData* data, const int* IUSER);

// The motor's electrical side and its coupling: Um := Ualim while the pump's command holds,
// else 0.0; der(Im) from Lm der(Im) = -(Km w - Um + Rm Im) (a zero inductance is always
// singular); der(delta) := w - the pump's w; Cm := the torque factor times Im.
void MotorCurrent(MotorId motor, const double* X, double* F, double* W, const double* DP,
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
// rows model/pump_drives.cpp holds for it (pump 1).
void PumpOperatingFactor(PumpId pump, double* W, const double* DP, double* stored);
