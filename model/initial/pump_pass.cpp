// The centrifugal pumps in the residual chain of initialization.nonlinear[2]
// (model/initial/pump_pass.h): the member table and the statements.
#include "model/initial/pump_pass.h"

#include <cmath>
#include <iterator>

#include "media/fluid.h"
#include "model/initial/exchanger_pass1.h"
#include "source/array_family.h"
#include "source/checked.h"

namespace Fluid = ThermoSysPro::Properties::Fluid;

// Fills the two limit texts and two limit values for the derivative fields in the pass2 list,
// which have no range of their own.
#define ZEN_NO_BOUNDS {nullptr, 0.0, nullptr, 0.0}
// The texts of pump P (a string literal) with its record number N (a token).
#define ZEN_PUMP_TEXTS(P, N)                                                                \
  {"ThermoSysPro.Properties.Fluid.Ph(" P ".Pm, " P ".h, " P ".mode, " P ".fluid)",           \
   {{FieldX, ZEN_BOUNDS_X(P ".pro_rec2." #N "_")},                                          \
    {FieldCp, ZEN_BOUNDS_CP(P ".pro_rec2." #N "_")},                                        \
    {FieldS, ZEN_BOUNDS_S(P ".pro_rec2." #N "_")},                                          \
    {FieldU, ZEN_BOUNDS_U(P ".pro_rec2." #N "_")},                                          \
    {FieldT, ZEN_BOUNDS_T(P ".pro_rec2." #N "_")},                                          \
    {FieldD, ZEN_BOUNDS_D(P ".pro_rec2." #N "_")}},                                         \
   ZEN_BOUNDS_D(P ".pro"),                                                                  \
   P ".hn >= 0.0",                                                                          \
   P ".Qv_nom", P ".rh_nom", P ".w_nom", P ".Qv_a", P ".w_a",                               \
   "1+exp((-50.0)*" P ".w_a)", "1+exp(50.0*" P ".w_a)",                                     \
   "1+exp((-50.0)*tan(" P ".theta))", "1+exp(50.0*tan(" P ".theta))",                       \
   "1+tan(" P ".theta)^2", "2-tan(" P ".theta)",                                            \
   {{FieldX, false, ZEN_BOUNDS_X(P ".pro")},                                                \
    {FieldDuhp, false, ZEN_NO_BOUNDS},                                                      \
    {FieldDuph, false, ZEN_NO_BOUNDS},                                                      \
    {FieldDdph, false, ZEN_NO_BOUNDS},                                                      \
    {FieldDdhp, false, ZEN_NO_BOUNDS},                                                      \
    {FieldCp, false, ZEN_BOUNDS_CP(P ".pro")},                                              \
    {FieldS, false, ZEN_BOUNDS_S(P ".pro")},                                                \
    {FieldU, false, ZEN_BOUNDS_U(P ".pro")},                                                \
    {FieldT, false, ZEN_BOUNDS_T(P ".pro")}}}

using O = PumpOp;

// Pump 1: its record and mass flow at the end of link 1; then its characteristic, cut where
// ClapetDP0_2's pressure drop stands.
constexpr PumpOp kPump1Program[] = {
    O::MeanPressure, O::Properties, O::Density, O::MassFlow, O::Pause,
    O::Reciprocals, O::TorqueNom, O::FlowRatio, O::FlowFlag, O::AbsFlow, O::SpeedFlag, O::Angle,
    O::OneMinusC, O::SpeedSign, O::TanProduct, O::TanSign, O::HeadCurve, O::FlowProduct,
    O::SpeedSquare, O::ReducedHead, O::Head, O::Pause,
    O::PressureRise, O::TorqueCurve, O::Torque, O::MotorLoad, O::MotorTorque, O::MotorSpeed,
    O::Power, O::OutletEnthalpy, O::EnthalpyRise,
};
// Pump 2: its record and mass flow at the end of link 1; its characteristic; its pressure
// rise after PerteDP1.
constexpr PumpOp kPump2Program[] = {
    O::MeanPressure, O::Enthalpy, O::Properties, O::Density, O::MassFlow, O::Pause,
    O::FlowRatio, O::OneMinusC, O::FlowProduct, O::AbsFlow, O::SpeedSquare, O::ReducedHead,
    O::Head, O::Reciprocals, O::TorqueNom, O::FlowFlag, O::SpeedFlag, O::Angle, O::SpeedSign,
    O::TanProduct, O::TanSign, O::HeadCurve, O::TorqueCurve, O::Torque, O::MotorLoad,
    O::MotorTorque, O::MotorSpeed, O::Power, O::EnthalpyRise, O::Pause,
    O::PressureRise,
};
// Pump 3: its mean pressure, then (after relation 31 and its outlet enthalpy) its record and
// characteristic, cut where ClapetDP0_3's pressure drop stands.
constexpr PumpOp kPump3Program[] = {
    O::MeanPressure, O::Pause,
    O::Enthalpy, O::Properties, O::Density, O::Reciprocals, O::TorqueNom, O::FlowRatio,
    O::FlowFlag, O::AbsFlow, O::SpeedFlag, O::Angle, O::OneMinusC, O::SpeedSign, O::TanProduct,
    O::TanSign, O::HeadCurve, O::FlowProduct, O::SpeedSquare, O::ReducedHead, O::Head, O::Pause,
    O::PressureRise, O::TorqueCurve, O::Torque, O::MotorLoad, O::MotorTorque, O::MotorSpeed,
    O::Power, O::EnthalpyRise,
};

// Expands to two initializers, the pointer and the element count, so a row's program length
// follows its array when steps are added or removed.
#define ZEN_PROGRAM(p) p, static_cast<int>(std::size(p))
// Rows are indexed by PumpId, so they must stay in the order Pump1, Pump2, Pump3. The helper list
// of each row is in PumpHelper order; the indices are scattered and differ per pump, so they
// cannot be computed from a base. The -1 in the third row stands for the mass flow entry, which
// pump 3 lacks; its program accordingly has no MassFlow step.
constexpr PumpInit kPumpInit[] = {
    {1095, 356, 357, 169, 33, 60, 1060, 1024, 997, 996, 128, 28, 29, 1049, 1050, 149,
     {220, 224, 248, 222, 249, 218, 219, 221, 223, 225, 226, 227, 228, 229, 230, 231, 232,
      233, 234, 235, 236, 237, 239, 240, 241, 243, 244, 245, 246, 247, 250, 251, 252},
     ZEN_PUMP_TEXTS("PompeCentrifugeDyn1", 128), ZEN_PROGRAM(kPump1Program)},
    {1150, 551, 552, 364, 35, 60, 1041, 1030, 993, 992, 129, 1, 2, 105, 106, 27,
     {146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162,
      163, 164, 165, 166, 167, 169, 170, 171, 173, 174, 175, 176, 177, 178, 179, 180},
     ZEN_PUMP_TEXTS("PompeCentrifugeDyn2", 129), ZEN_PROGRAM(kPump2Program)},
    {1205, 746, 747, 559, 37, 60, 1079, 1027, 1003, -1, 130, 30, 31, 1068, 1069, 160,
     {185, 189, 213, 187, 214, 183, 184, 186, 188, 190, 191, 192, 193, 194, 195, 196, 197,
      198, 199, 200, 201, 202, 204, 205, 206, 208, 209, 210, 211, 212, 215, 216, 217},
     ZEN_PUMP_TEXTS("PompeCentrifugeDyn3", 130), ZEN_PROGRAM(kPump3Program)},
};
#undef ZEN_PROGRAM
#undef ZEN_PUMP_TEXTS
#undef ZEN_NO_BOUNDS

// ---- Static checks ----------------------------------------------------------------------

constexpr bool IsValidPumpInit(const PumpInit& p) {
  // PumpPro + 9 is the last of the ten entries of the pro record, so the check covers the record's
  // end as well as the single entries.
  const int w[] = {p.b + PumpMode, p.b + PumpPro + 9, p.inletPressure, p.outletPressure,
                   p.inletEnthalpy, p.outletEnthalpy, p.motorTorque, p.motorLoad};
  for (int i : w)
    if (!IsAuxiliary(i)) return false;
  // Two pauses split a program into exactly three stretches, numbered 0 to 2 for PumpPass1.
  int pauses = 0;
  // The comparison adds 1 for a Pause and 0 for any other step.
  for (int k = 0; k < p.programLength; ++k) pauses += p.program[k] == PumpOp::Pause;
  // Its helpers are distinct and its record is the one after the exchangers' cells.
  for (int i = 0; i < PumpHelperCount; ++i)
    for (int j = 0; j < i; ++j)
      if (p.helpers[i] == p.helpers[j]) return false;
  // A mass flow of -1 passes as "none". Such a row must leave MassFlow out of its program, because
  // that step uses the value as an index into W without testing it.
  return IsParameter(p.speedMin) && IsParameter(p.flowMin) && IsParameter(p.fluid) &&
         IsParameter(p.torqueConstant) && IsValid(XRef(p.h)) && IsValid(XRef(p.motorSpeed)) &&
         IsValid(XRef(p.motorCurrent)) && (p.massFlow == -1 || IsAuxiliary(p.massFlow)) &&
         p.record >= 128 && p.record <= 130 && pauses == 2;
}
// Equal table sizes are also what lets the next assertion use a position in kPumps as an index
// into kPumpInit.
static_assert(std::size(kPumpInit) == std::size(kPumps) && AllOf(kPumpInit, IsValidPumpInit),
              "pump row");
// The pump's block: w_nom and c where the family's constants put them.
static_assert(AllOf(kPumps,
                    [](const Pump& p) {
                      // The address difference gives the row number. It needs the table's own
                      // element by reference; with a copy the subtraction would not be a constant
                      // expression.
                      const PumpInit& i = kPumpInit[&p - kPumps];
                      return i.b + PumpWNom == p.w && i.b + PumpC == p.e;
                    }),
              "pump block");
// The records of pumps 1 and 2 at HelperVar[108492] and [108502].
static_assert(RecordTemporaryBaseHelperVar + 10 * 128 == 108492 &&
                  RecordTemporaryBaseHelperVar + 10 * 130 == 108512,
              "pump records");

// Pairs a text assembled by the macros with the same text written out in full, so a slip in the
// macro pasting stops the build instead of changing a runtime message.
struct QuotedPumpText {
  const char* text;
  const char* quoted;
};
constexpr const PumpInitTexts& kPump2Texts = kPumpInit[Pump2].texts;
// All rows come from one macro, so pump 2 is spelled out at length and pumps 1 and 3 are only
// sampled, mainly to prove that name and record number reach the right row.
constexpr QuotedPumpText kQuotedPumpTexts[] = {
    {kPump2Texts.propertyCall,
     "ThermoSysPro.Properties.Fluid.Ph(PompeCentrifugeDyn2.Pm, PompeCentrifugeDyn2.h, "
     "PompeCentrifugeDyn2.mode, PompeCentrifugeDyn2.fluid)"},
    {kPumpInit[Pump1].texts.propertyCall,
     "ThermoSysPro.Properties.Fluid.Ph(PompeCentrifugeDyn1.Pm, PompeCentrifugeDyn1.h, "
     "PompeCentrifugeDyn1.mode, PompeCentrifugeDyn1.fluid)"},
    {kPumpInit[Pump3].texts.record[0].bounds.minText, "PompeCentrifugeDyn3.pro_rec2.130_.x >= 0.0"},
    {kPumpInit[Pump1].texts.record[0].bounds.minText, "PompeCentrifugeDyn1.pro_rec2.128_.x >= 0.0"},
    {kPump2Texts.qvNom, "PompeCentrifugeDyn2.Qv_nom"},
    {kPump2Texts.rhNom, "PompeCentrifugeDyn2.rh_nom"},
    {kPump2Texts.wNom, "PompeCentrifugeDyn2.w_nom"},
    {kPump2Texts.expDown, "1+exp((-50.0)*PompeCentrifugeDyn2.w_a)"},
    {kPump2Texts.expUp, "1+exp(50.0*PompeCentrifugeDyn2.w_a)"},
    {kPump2Texts.tanSquare, "1+tan(PompeCentrifugeDyn2.theta)^2"},
    {kPump2Texts.twoMinusTan, "2-tan(PompeCentrifugeDyn2.theta)"},
    {kPump2Texts.tanExpDown, "1+exp((-50.0)*tan(PompeCentrifugeDyn2.theta))"},
    {kPump2Texts.tanExpUp, "1+exp(50.0*tan(PompeCentrifugeDyn2.theta))"},
    {kPump2Texts.reducedFlow, "PompeCentrifugeDyn2.Qv_a"},
    {kPump2Texts.reducedSpeed, "PompeCentrifugeDyn2.w_a"},
    {kPump2Texts.headMin, "PompeCentrifugeDyn2.hn >= 0.0"},
    {kPump2Texts.density.minText, "PompeCentrifugeDyn2.pro.d >= 1E-009"},
    {kPump2Texts.density.maxText, "PompeCentrifugeDyn2.pro.d <= 100000.0"},
    {kPumpInit[Pump1].texts.density.minText, "PompeCentrifugeDyn1.pro.d >= 1E-009"},
    {kPumpInit[Pump1].texts.density.maxText, "PompeCentrifugeDyn1.pro.d <= 100000.0"},
    {kPumpInit[Pump3].texts.pass2[0].bounds.minText, "PompeCentrifugeDyn3.pro.x >= 0.0"},
};
static_assert(AllOf(kQuotedPumpTexts,
                    [](const QuotedPumpText& t) { return SameText(t.text, t.quoted); }),
              "pump texts");

// ---- The statements ---------------------------------------------------------------------

namespace {

// The first-call constants put the same value in W three entries before each pump's block
// (W[1092], W[1147], W[1202]). A change here does not reach those.
constexpr double Gravity = 9.80665;
// Steepness of the smooth sign 1/(1+exp(-50x)) - 1/(1+exp(50x)). It is 0 at x = 0 and already
// about 0.987 at x = 0.1. The divisor texts quote 50.0, so both must change together.
constexpr double SignSlope = 50.0;
constexpr double HalfPi = 1.5707963267948966;
constexpr double Pi = 3.141592653589793;

}  // namespace

// Runs one step for one pump. Steps pass results on only through W, X and the pump's helpers, so a
// step is valid only after those whose results it reads; the program tables carry that order, and
// nothing here checks it.
void PumpStatement(PumpId pump, PumpOp op, ModelInstanceData* data, double* X, double* W,
                   const double* DP) {
  const PumpInit& p = kPumpInit[pump];
  const PumpInitTexts& t = p.texts;
  double* H = HelperVar(data);
  // Both accessors return references, so an assignment through them writes straight into the
  // model's arrays.
  auto h = [&](PumpHelper k) -> double& { return H[p.helpers[k]]; };
  // The block starts with the reduced speed w_a, which the steps below read directly as W[p.b].
  auto w = [&](PumpSlot s) -> double& { return W[p.b + s]; };
  // Records are ten entries apart: 128, 129 and 130 start at HelperVar[108492], [108502] and
  // [108512].
  double* record = RecordTemporary(data, p.record);
  switch (op) {
    case PumpOp::Pause:
      // PumpPass1 stops before a Pause and never passes one on; the case completes the switch.
      return;
    case PumpOp::MeanPressure:
      w(PumpPm) = 0.5 * (W[p.inletPressure] + W[p.outletPressure]);
      return;
    case PumpOp::Enthalpy:
      // Used by pumps 2 and 3, whose two end enthalpies are known by then. Pump 1 goes the other
      // way in OutletEnthalpy.
      X[p.h] = 0.5 * (W[p.inletEnthalpy] + W[p.outletEnthalpy]);
      return;
    case PumpOp::Properties:
      {
        // The inner braces end the call site's lifetime before the section reset and the record
        // checks.
        CallSite call(t.propertyCall);
        // Mode and fluid are held as doubles and must be turned into integers for the property
        // call.
        StoreFields(Fluid::Ph(w(PumpPm), X[p.h], arrayops::TruncateToInteger(w(PumpMode)),
                              arrayops::TruncateToInteger(DP[p.fluid])),
                    record);
      }
      RuntimeSectionReset();
      CheckRecord(record, t.record);
      return;
    case PumpOp::Density:
      // Density goes into W ahead of the other record fields because MassFlow, TorqueNom and
      // PressureRise read it there during the first pass.
      w(static_cast<PumpSlot>(PumpPro + FieldD)) = record[FieldD];
      RuntimeSectionReset();
      AssertBounds(W[p.b + PumpPro + FieldD], t.density);
      return;
    case PumpOp::MassFlow:
      W[p.massFlow] = w(PumpQv) * W[p.b + PumpPro + FieldD];
      RuntimeSectionReset();
      return;
    case PumpOp::FlowRatio:
      // The reciprocal is kept in a helper, then scales the flow: Qv = 0.1 with Qv_nom = 0.2 gives
      // a reduced flow of 0.5.
      h(HelperInverseQvNom) = SafeDivide(1.0, "1.0", w(PumpQvNom), t.qvNom);
      w(PumpQva) = h(HelperInverseQvNom) * w(PumpQv);
      return;
    case PumpOp::OneMinusC:
      h(HelperOneMinusC) = 1.0 - w(PumpC);
      return;
    case PumpOp::FlowProduct:
      // Multiplied by the absolute flow in ReducedHead, this gives flow times its magnitude, so
      // reverse flow keeps its negative sign where a plain square would lose it.
      h(HelperFlowProduct) = h(HelperOneMinusC) * w(PumpQva);
      return;
    case PumpOp::AbsFlow:
      h(HelperAbsFlow) = std::fabs(w(PumpQva));
      return;
    case PumpOp::SpeedSquare:
      h(HelperSpeedSquare) = Square(W[p.b]);
      return;
    case PumpOp::ReducedHead:
      // Computes (1-c)*Q*|Q| + c*w^2. At reduced flow and speed 1 the result is 1 for any c, so
      // the head equals hn_nom there. With c = 1.5, Q = 0.5 and w = 1 it is -0.125 + 1.5 = 1.375.
      w(PumpReducedHead) = h(HelperFlowProduct) * h(HelperAbsFlow) + w(PumpC) * h(HelperSpeedSquare);
      return;
    case PumpOp::Head:
      w(PumpHn) = w(PumpReducedHead) * w(PumpHnNom);
      AssertPumpHead(w(PumpHn), w(PumpHnNom), t.headMin);
      return;
    case PumpOp::Reciprocals:
      h(HelperInverseRhNom) = SafeDivide(1.0, "1.0", w(PumpRhNom), t.rhNom);
      h(HelperInverseWNom) = SafeDivide(1.0, "1.0", w(PumpWNom), t.wNom);
      return;
    case PumpOp::TorqueNom:
      // Density * g * Qv_nom * hn_nom / (w_nom * rh_nom). For 1000, 0.1, 50, 150 and 0.8 that is
      // 49033.25 / 120, about 408.6. Needs Density and Reciprocals first; regrouping the factors
      // can change the last bits.
      w(PumpCrNom) = ((((h(HelperInverseWNom) * h(HelperInverseRhNom)) * Gravity) *
                       W[p.b + PumpPro + FieldD]) *
                      w(PumpQvNom)) *
                     w(PumpHnNom);
      return;
    case PumpOp::FlowFlag:
      // Strictly positive, so zero flow counts as not forward. Flags are stored as reals because
      // the helpers are doubles.
      h(HelperFlowFlag) = AsReal(w(PumpQva) > 0.0);
      return;
    case PumpOp::SpeedFlag:
      h(HelperSpeedFlag) = AsReal(std::fabs(W[p.b]) > DP[p.speedMin]);
      return;
    case PumpOp::Angle:
      // Above the speed limit the angle is atan(Q/w), and the flag keeps the divisor away from
      // zero. Below it, a flow of at least flowMin gives plus or minus pi/2 by its direction. With
      // both small the angle is 0 for positive speed and -pi otherwise, zero speed included. Q =
      // 0.8 and w = 1 give about 0.675.
      if (IsTrue(h(HelperSpeedFlag)))
        w(PumpTheta) =
            std::atan(SafeDivide(w(PumpQva), t.reducedFlow, W[p.b], t.reducedSpeed));
      else if (h(HelperAbsFlow) >= DP[p.flowMin])
        w(PumpTheta) = IsTrue(h(HelperFlowFlag)) ? HalfPi : -HalfPi;
      else
        w(PumpTheta) = W[p.b] > 0.0 ? 0.0 : -Pi;
      return;
    case PumpOp::SpeedSign:
      // Builds the smooth sign of the reduced speed, with each intermediate in its own helper. At
      // zero speed both reciprocals are 0.5 and the sign is 0, without a jump.
      h(HelperE1) = ClampedExp(-SignSlope * W[p.b]);
      h(HelperOnePlusE1) = 1.0 + h(HelperE1);
      h(HelperInverseE1) = SafeDivide(1.0, "1.0", h(HelperOnePlusE1), t.expDown);
      h(HelperE2) = ClampedExp(SignSlope * W[p.b]);
      h(HelperOnePlusE2) = 1.0 + h(HelperE2);
      h(HelperInverseE2) = SafeDivide(1.0, "1.0", h(HelperOnePlusE2), t.expUp);
      h(HelperSpeedSign) = h(HelperInverseE1) * 1.0 - h(HelperInverseE2) * 1.0;
      return;
    case PumpOp::TanProduct:
      h(HelperSignProduct) = h(HelperOneMinusC) * h(HelperSpeedSign);
      // At theta = pi/2 the rounded constant gives a finite tangent of about 1.6e16, not infinity.
      h(HelperTan) = std::tan(w(PumpTheta));
      h(HelperSignTan) = h(HelperSignProduct) * h(HelperTan);
      return;
    case PumpOp::TanSign:
      // The same smooth sign for the tangent. At plus or minus pi/2 the exponents reach about 8e17
      // in size, far beyond the range of a plain exp, hence the clamped one.
      h(HelperE3) = ClampedExp(-SignSlope * h(HelperTan));
      h(HelperOnePlusE3) = 1.0 + h(HelperE3);
      h(HelperInverseE3) = SafeDivide(1.0, "1", h(HelperOnePlusE3), t.tanExpDown);
      h(HelperE4) = ClampedExp(SignSlope * h(HelperTan));
      h(HelperOnePlusE4) = 1.0 + h(HelperE4);
      h(HelperInverseE4) = SafeDivide(1.0, "1", h(HelperOnePlusE4), t.tanExpUp);
      h(HelperTanSign) = h(HelperInverseE3) - h(HelperInverseE4);
      h(HelperTanSignTan) = h(HelperTanSign) * h(HelperTan);
      return;
    case PumpOp::HeadCurve:
      // Numerator (1-c)*sign(w)*tan*|tan| + c, divided below by 1 + tan^2. For positive speed, tan
      // = 1 and c = 1.5 this is (-0.5 + 1.5) / 2 = 0.5; times Q^2 + w^2 = 2 it returns the reduced
      // head of 1 found by ReducedHead.
      h(HelperCurveNumerator) = h(HelperSignTan) * h(HelperTanSignTan) + w(PumpC);
      h(HelperOnePlusTan2) = 1.0 + Square(h(HelperTan));
      h(HelperInverseTan2) = SafeDivide(1.0, "1.0", h(HelperOnePlusTan2), t.tanSquare);
      w(PumpF) = h(HelperInverseTan2) * h(HelperCurveNumerator);
      return;
    case PumpOp::TorqueCurve:
      // Undoes the division by 1 + tan^2 from HeadCurve, then divides by 2 - tan, which is zero
      // where reduced flow is twice the reduced speed. At the nominal point, 2 * 0.5 / 1 = 1.
      h(HelperTan2Curve) = h(HelperOnePlusTan2) * w(PumpF);
      h(HelperTwoMinusTan) = 2.0 - h(HelperTan);
      h(HelperInverseTwoMinusTan) = SafeDivide(1.0, "1.0", h(HelperTwoMinusTan), t.twoMinusTan);
      w(PumpTorqueCurve) = h(HelperInverseTwoMinusTan) * h(HelperTan2Curve);
      return;
    case PumpOp::Torque:
      // Must use the same speed flag as Angle: the division by 2 - tan suits only angles taken
      // from atan(Q/w), so the low-speed branch uses half of w^2 * F instead.
      w(PumpCra) = IsTrue(h(HelperSpeedFlag)) ? h(HelperSpeedSquare) * w(PumpTorqueCurve)
                                               : (0.5 * h(HelperSpeedSquare)) * w(PumpF);
      return;
    case PumpOp::MotorLoad:
      W[p.motorLoad] = w(PumpCra) * w(PumpCrNom);
      return;
    case PumpOp::MotorTorque:
      W[p.motorTorque] = DP[p.torqueConstant] * X[p.motorCurrent];
      return;
    case PumpOp::MotorSpeed:
      // Here the shaft speed follows from the reduced speed, not the reverse, and overwrites the
      // entry in X. Power reads it, so this step comes first.
      X[p.motorSpeed] = W[p.b] * w(PumpWNom);
      return;
    case PumpOp::Power:
      w(PumpWr) = W[p.motorLoad] * X[p.motorSpeed];
      return;
    case PumpOp::EnthalpyRise:
      // For pump 1 this has to follow OutletEnthalpy, which sets the value being read.
      w(PumpDeltaH) = W[p.outletEnthalpy] - W[p.inletEnthalpy];
      return;
    case PumpOp::OutletEnthalpy:
      // The mean-enthalpy equation solved for the outlet, equal to 2*h - inlet: with inlet 400 and
      // h = 410 the outlet is 420.
      W[p.outletEnthalpy] = -2.0 * (0.5 * W[p.inletEnthalpy] - X[p.h]);
      return;
    case PumpOp::PressureRise:
      // Density * g * head: 1000 and 50 m give 490332.5 Pa.
      w(PumpPressureRise) = (Gravity * W[p.b + PumpPro + FieldD]) * w(PumpHn);
      return;
  }
}

// Runs one of the three stretches of a pump's program. Call them in the order 0, 1, 2 within a
// pass, since later stretches read the helpers and W entries that earlier ones leave.
void PumpPass1(PumpId pump, int stretch, ModelInstanceData* data, double* X, double* W,
               const double* DP) {
  const PumpInit& p = kPumpInit[pump];
  int k = 0;
  // Skips as many pauses as the stretch number and ends just past the last. For pump 1, stretch 1
  // starts at Reciprocals and stretch 2 at PressureRise; a number above 2 reaches the program's
  // end and runs nothing.
  for (int pauses = 0; k < p.programLength && pauses < stretch; ++k)
    if (p.program[k] == PumpOp::Pause) ++pauses;
  for (; k < p.programLength && p.program[k] != PumpOp::Pause; ++k)
    PumpStatement(pump, p.program[k], data, X, W, DP);
}

// Needs the record that the Properties step left in the first pass; nothing is evaluated again
// here.
void PumpPass2Copies(PumpId pump, ModelInstanceData* data, double* W) {
  const PumpInit& p = kPumpInit[pump];
  // The pass2 list holds nine of the record's ten fields. Density is left out because the Density
  // step has already copied and checked it.
  CopyRecordFields(RecordTemporary(data, p.record), W + p.b + PumpPro, p.texts.pass2);
}
