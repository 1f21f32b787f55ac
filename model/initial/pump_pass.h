// The centrifugal pumps in the residual chain of initialization.nonlinear[2]: from the iterate
// (reduced speed w_a, volume flow Qv, motor current Im, and pump 1's enthalpy), each pump's
// property record and mass flow, its characteristic in angle form, the torque it takes from
// its motor, the motor's speed and torque, the power and the enthalpy rise; and, in pass 2,
// the remaining fields of its property record.
//
// The three pumps run the same statements in different orders, with other components'
// equations between them, so each member row holds its slots, helper indices and texts and
// its program: its statements in the model's order, cut by Pause steps into the stretches
// that the chain runs at their places. The statements (helper values in HelperVar at the
// row's indices; t = tan(theta)):
//   MeanPressure    Pm := 0.5 (inlet + outlet pressure)
//   Enthalpy        h := 0.5 (inlet + outlet enthalpy) (pumps 2 and 3)
//   Properties      Fluid.Ph(Pm, h, mode, fluid) into the record temporary, its 12 checks
//   Density         pro.d from the record, its checks
//   MassFlow        Qv pro.d (pumps 1 and 2)
//   FlowRatio       1/Qv_nom, Qv_a := (1/Qv_nom) Qv
//   OneMinusC, FlowProduct, AbsFlow, SpeedSquare: 1 - c, (1 - c) Qv_a, |Qv_a|, w_a^2
//   ReducedHead     (1 - c) Qv_a |Qv_a| + c w_a^2;  Head: hn := it hn_nom, hn >= 0.0
//   Reciprocals     1/rh_nom, 1/w_nom;  TorqueNom: Cr_nom
//   FlowFlag, SpeedFlag: Qv_a > 0, |w_a| > w_a_min
//   Angle           theta: atan(Qv_a / w_a) above the speed threshold, else +-pi/2 by the
//                   flow flag when |Qv_a| reaches the flow threshold, else 0 or -pi
//   SpeedSign, TanProduct, TanSign: the smooth signs of w_a and t, with t itself
//   HeadCurve       F := (c + (1 - c) s_w t s_t t) / (1 + t^2)
//   TorqueCurve     (1 + t^2) F / (2 - t)
//   Torque          Cr_a: w_a^2 times the torque curve above the speed threshold, else
//                   0.5 w_a^2 F
//   MotorLoad, MotorTorque, MotorSpeed, Power: Ctr, Cm, w and Wr
//   EnthalpyRise    deltaH := outlet - inlet enthalpy
//   OutletEnthalpy  pump 1's outlet enthalpy 2 h - h_in
//   PressureRise    9.80665 pro.d hn
// Every division is checked with the model's texts. Helper indices and the record places are
// read later by the system's Jacobian and stay where the model puts them.
#pragma once

#include "model/kit/model_data.h"
#include "model/kit/property_record.h"
#include "model/plant/families.h"

enum class PumpOp : unsigned char {
  Pause,
  MeanPressure,
  Enthalpy,
  Properties,
  Density,
  MassFlow,
  FlowRatio,
  OneMinusC,
  FlowProduct,
  AbsFlow,
  SpeedSquare,
  ReducedHead,
  Head,
  Reciprocals,
  TorqueNom,
  FlowFlag,
  SpeedFlag,
  Angle,
  SpeedSign,
  TanProduct,
  TanSign,
  HeadCurve,
  TorqueCurve,
  Torque,
  MotorLoad,
  MotorTorque,
  MotorSpeed,
  Power,
  EnthalpyRise,
  OutletEnthalpy,
  PressureRise,
};

// The helper values of a pump, by role; the row gives each its HelperVar index.
enum PumpHelper : int {
  HelperInverseQvNom,
  HelperOneMinusC,
  HelperFlowProduct,
  HelperAbsFlow,
  HelperSpeedSquare,
  HelperInverseRhNom,
  HelperInverseWNom,
  HelperFlowFlag,
  HelperSpeedFlag,
  HelperE1,
  HelperOnePlusE1,
  HelperInverseE1,
  HelperE2,
  HelperOnePlusE2,
  HelperInverseE2,
  HelperSpeedSign,
  HelperSignProduct,  // (1 - c) s_w
  HelperTan,
  HelperSignTan,      // (1 - c) s_w t
  HelperE3,
  HelperOnePlusE3,
  HelperInverseE3,
  HelperE4,
  HelperOnePlusE4,
  HelperInverseE4,
  HelperTanSign,
  HelperTanSignTan,   // s_t t
  HelperCurveNumerator,
  HelperOnePlusTan2,
  HelperInverseTan2,
  HelperTan2Curve,    // (1 + t^2) F
  HelperTwoMinusTan,
  HelperInverseTwoMinusTan,
  PumpHelperCount
};

struct PumpInitTexts {
  const char* propertyCall;
  FieldCheck record[6];       // the record temporary's checks in their order
  AttributeBounds density;    // pro.d
  const char* headMin;        // "P.hn >= 0.0"
  const char* qvNom, *rhNom, *wNom, *reducedFlow, *reducedSpeed;
  const char* expDown, *expUp, *tanExpDown, *tanExpUp, *tanSquare, *twoMinusTan;
  FieldCopy pass2[9];         // x, duhp, duph, ddph, ddhp, cp, s, u, T into pro
};

struct PumpInit {
  int b;  // W: w_a; the pump's block at fixed offsets from it
  int speedMin, flowMin, fluid;  // DP: w_a_min, the angle law's flow threshold, fluid
  int h;                         // X: the pump's enthalpy
  int inletPressure, outletPressure, inletEnthalpy, outletEnthalpy;  // W
  int massFlow;                  // W: computed by pumps 1 and 2; -1 for pump 3
  int record;                    // N: the record temporary
  int motorSpeed, motorCurrent;  // X
  int motorTorque, motorLoad;    // W: Cm, Ctr
  int torqueConstant;            // DP
  int helpers[PumpHelperCount];
  PumpInitTexts texts;
  const PumpOp* program;
  int programLength;
};

// The offsets of the pump's block from w_a (b).
enum PumpSlot : int {
  PumpMode = -8,
  PumpQva = 1,
  PumpReducedHead = 2,
  PumpCra = 3,
  PumpWNom = 5,
  PumpQvNom = 6,
  PumpHnNom = 7,
  PumpCrNom = 8,
  PumpRhNom = 9,
  PumpTheta = 10,
  PumpQv = 13,
  PumpPressureRise = 14,
  PumpHn = 15,
  PumpWr = 18,
  PumpDeltaH = 21,
  PumpPm = 22,
  PumpC = 23,
  PumpF = 24,
  PumpTorqueCurve = 26,
  PumpPro = 33,
};

// By PumpId.
extern const PumpInit kPumpInit[Pump3 + 1];

// Runs stretch s (0 first) of the pump's program: the statements after the s-th Pause up to
// the next one.
void PumpPass1(PumpId pump, int stretch, ModelInstanceData* data, double* X, double* W,
               const double* DP);
// One statement of the pump, as the programs run it.
void PumpStatement(PumpId pump, PumpOp op, ModelInstanceData* data, double* X, double* W,
                   const double* DP);
// Pass 2: the record's fields but d into pro, each with its checks.
void PumpPass2Copies(PumpId pump, ModelInstanceData* data, double* W);
