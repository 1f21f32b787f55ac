// simulation.nonlinear[4] (model/simulation/system4.h): its pass-head equations, residuals and
// analytic Jacobian.
#include "model/simulation/system4.h"

#include <cmath>

#include "media/fluid.h"
#include "model/plant/families.h"
#include "model/plant/onoff_valves.h"
#include "model/plant/property_stage.h"
#include "model/plant/tank.h"
#include "model/simulation/derivatives4.h"
#include "source/array_family.h"
#include "source/context.h"

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;
using namespace derivatives4;

constexpr double Gravity = 9.80665;
// Used in J[3] only: the half is the weight of VanneTOR1.C2.P in PerteDP7.Pm, the minus comes from
// residual 3 subtracting the record's density.
constexpr double MinusHalfGravity = -4.903325;  // -0.5 g

// The unknowns' slots.
constexpr int DensityPerteDP7 = 1459;  // PerteDP7.pro.d
// The flow through VanneTOR2 and column 1 of the Jacobian. The flow through VanneTOR1 is no
// unknown; it follows as VolumeC3.Cs.Q minus this one.
constexpr int FlowSourceP4 = 1373;     // SourceP4.Q
constexpr int FlowVolumeC3 = 1430;     // VolumeC3.Cs.Q
constexpr int PressurePerteDP7 = 1455;  // PerteDP7.C2.P

// The pass-head values.
constexpr int EnthalpySourceP3 = 121;  // SourceP3.C.h
constexpr int EnthalpySourceP4 = 1385;  // SourceP4.C.h
constexpr int EnthalpyVolumeC3 = 1431;  // VolumeC3.Cs.h
constexpr int SectionFactor = 2290;     // of the inlet e1

// PerteDP7 and the tank inlet.
constexpr int AreaPerteDP7 = 1444;       // PerteDP7.A
constexpr int LossFactorPerteDP7 = 1446;  // lambda L / D
// At or below a threshold the loss laws use q times the threshold instead of q |q|, so their slope
// in q does not vanish at zero flow. Both forms agree where |q| equals the threshold.
constexpr int ThresholdPerteDP7 = 810;   // DP: flow threshold of the loss law
constexpr int AltitudeIn = 807, AltitudeOut = 808;  // DP
constexpr int FrictionLoss = 1447;
constexpr int TotalLoss = 1448;
// Computed from the unknowns in every evaluation, not solved for. Both valves take it as their
// downstream pressure, which couples their residuals to PerteDP7.
constexpr int PressureVanneTOR1 = 142;   // VanneTOR1.C2.P
constexpr int MeanPressurePerteDP7 = 1452;  // PerteDP7.Pm
constexpr int FlowSourceP3 = 109;        // SourceP3.Q
constexpr int TankLevel = 45;            // X: Bache1.z
constexpr int TankEnthalpy = 46;         // X: Bache1.h
constexpr int VolumeC3Enthalpy = 38;     // X: VolumeC3.h
constexpr int InletHeightE1 = 1005;      // DP: Bache1.ze1
constexpr int TankPressure = 1003;       // DP: above the liquid
constexpr int TankDensity = 2299;        // Bache1.pro.d
constexpr int TankGravity = 1018;        // DP
constexpr int InletLoss = 1013;          // DP: loss coefficient of e1
constexpr int ThresholdInlet = 1019;     // DP: flow threshold of the inlet loss law
constexpr int InletPressureDrop = 2286;
constexpr int SourceP3Enthalpy = 110, SourceP4Enthalpy = 1374;  // SourceP3.h, SourceP4.h

// The first two slots are the pressure and enthalpy of the property call. The pressure changes
// with the iterate; the enthalpy is set by TankInletPassHead and not written by the residuals.
constexpr PropertyStage kPerteDP7 = {
    ZEN_STAGE_TEXTS("PerteDP7", "VolumeC3.Cs.h"), MeanPressurePerteDP7, EnthalpyVolumeC3, 1441,
    809, InletRecordPerteDP7, 1458, false, ZEN_PROPERTY_BOUNDS("PerteDP7.pro_rec2.78_"),
    ZEN_PROPERTY_BOUNDS("PerteDP7.pro")};

constexpr OnOffValve kVanneTOR2 = {
    {ZEN_STAGE_TEXTS("VanneTOR2", "SourceP4.C.h"), 1393, EnthalpySourceP4, 1390, 794,
     InletRecordVanneTOR2, 1394, true, ZEN_PROPERTY_BOUNDS("VanneTOR2.pro_rec2.79_"),
     ZEN_PROPERTY_BOUNDS("VanneTOR2.pro")},
    788, "VanneTOR2.Pm >= 0.0", 1392, FlowSourceP4, 1436, 792, 795, 793,
    ZEN_ONOFF_VALVE_TEXTS("VanneTOR2", "SourceP4")};
// Its flow slot is written by TankInletResiduals before the valve residuals are formed, unlike
// that of kVanneTOR2, which the solver sets.
constexpr OnOffValve kVanneTOR1 = {
    {ZEN_STAGE_TEXTS("VanneTOR1", "SourceP3.C.h"), 129, EnthalpySourceP3, 126, 35,
     InletRecordVanneTOR1, 130, true, ZEN_PROPERTY_BOUNDS("VanneTOR1.pro_rec2.80_"),
     ZEN_PROPERTY_BOUNDS("VanneTOR1.pro")},
    29, "VanneTOR1.Pm >= 0.0", 128, FlowSourceP3, 1556, 33, 36, 34,
    ZEN_ONOFF_VALVE_TEXTS("VanneTOR1", "SourceP3")};
#undef ZEN_PROPERTY_BOUNDS
#undef ZEN_PH_CALL
#undef ZEN_PH_DERIVATIVE_CALL
#undef ZEN_STAGE_TEXTS

constexpr bool IsValidStage(const PropertyStage& p) {
  // The whole record has to end within the first half of the temporaries, not merely start there.
  return IsValidPropertyStage(p) && p.record + RecordSize <= FirstHalfEnd;
}
constexpr bool IsValidValve(const OnOffValve& v) {
  return IsValidStage(v.stage) && IsValidOnOffValve(v);
}
static_assert(IsValidStage(kPerteDP7) && IsValidValve(kVanneTOR2) && IsValidValve(kVanneTOR1),
              "component out of range");

// The built texts against the model's.
constexpr const char* kPerteDP7RecordTexts[12] = {
    "PerteDP7.pro_rec2.78_.cp >= 1E-009",      "PerteDP7.pro_rec2.78_.cp <= 1E+060",
    "PerteDP7.pro_rec2.78_.s >= -1000000.0",   "PerteDP7.pro_rec2.78_.s <= 1000000.0",
    "PerteDP7.pro_rec2.78_.u >= -100000000.0", "PerteDP7.pro_rec2.78_.u <= 100000000.0",
    "PerteDP7.pro_rec2.78_.d >= 1E-009",       "PerteDP7.pro_rec2.78_.d <= 100000.0",
    "PerteDP7.pro_rec2.78_.T >= 200.0",        "PerteDP7.pro_rec2.78_.T <= 6000.0",
    "PerteDP7.pro_rec2.78_.x >= 0.0",          "PerteDP7.pro_rec2.78_.x <= 1.0"};
// The texts are pasted together from component and record names by macros, so a wrong argument
// would still compile. Comparing samples with full literals catches it at build time.
static_assert(RecordTexts(kPerteDP7.recordBounds, kPerteDP7RecordTexts) &&
                  SameText(kVanneTOR2.stage.recordBounds.cp.minText,
                           "VanneTOR2.pro_rec2.79_.cp >= 1E-009") &&
                  SameText(kVanneTOR1.stage.recordBounds.x.maxText,
                           "VanneTOR1.pro_rec2.80_.x <= 1.0"),
              "record texts");
static_assert(
    BoundTexts(kPerteDP7.fieldBounds.x, "PerteDP7.pro.x >= 0.0", "PerteDP7.pro.x <= 1.0") &&
        BoundTexts(kPerteDP7.fieldBounds.cp, "PerteDP7.pro.cp >= 1E-009",
                   "PerteDP7.pro.cp <= 1E+060") &&
        BoundTexts(kPerteDP7.fieldBounds.s, "PerteDP7.pro.s >= -1000000.0",
                   "PerteDP7.pro.s <= 1000000.0") &&
        BoundTexts(kPerteDP7.fieldBounds.u, "PerteDP7.pro.u >= -100000000.0",
                   "PerteDP7.pro.u <= 100000000.0") &&
        BoundTexts(kPerteDP7.fieldBounds.T, "PerteDP7.pro.T >= 200.0",
                   "PerteDP7.pro.T <= 6000.0") &&
        BoundTexts(kVanneTOR2.stage.fieldBounds.d, "VanneTOR2.pro.d >= 1E-009",
                   "VanneTOR2.pro.d <= 100000.0") &&
        BoundTexts(kVanneTOR1.stage.fieldBounds.d, "VanneTOR1.pro.d >= 1E-009",
                   "VanneTOR1.pro.d <= 100000.0"),
    "field texts");
// The enthalpy's name differs by component (VolumeC3.Cs.h, SourceP4.C.h, SourceP3.C.h), so it is a
// separate macro argument and is checked here too.
static_assert(
    SameText(kPerteDP7.callText,
             "ThermoSysPro.Properties.Fluid.Ph(PerteDP7.Pm, VolumeC3.Cs.h, PerteDP7.mode, "
             "PerteDP7.fluid)") &&
        SameText(kPerteDP7.derivativeCallText,
                 "ThermoSysPro.Properties.Fluid.Ph:derf(PerteDP7.Pm, VolumeC3.Cs.h, "
                 "PerteDP7.mode, PerteDP7.fluid, 1, 0)") &&
        SameText(kVanneTOR2.stage.callText,
                 "ThermoSysPro.Properties.Fluid.Ph(VanneTOR2.Pm, SourceP4.C.h, VanneTOR2.mode, "
                 "VanneTOR2.fluid)") &&
        SameText(kVanneTOR1.stage.derivativeCallText,
                 "ThermoSysPro.Properties.Fluid.Ph:derf(VanneTOR1.Pm, SourceP3.C.h, "
                 "VanneTOR1.mode, VanneTOR1.fluid, 1, 0)"),
    "call texts");
static_assert(
    SameText(kVanneTOR2.lossText,
             "0.5*(VanneTOR2.k*smooth(1, (if noEvent(abs(SourceP4.Q) > VanneTOR2.eps) then "
             "SourceP4.Q*abs(SourceP4.Q) else SourceP4.Q*VanneTOR2.eps)))") &&
        SameText(kVanneTOR1.lossText,
                 "0.5*(VanneTOR1.k*smooth(1, (if noEvent(abs(SourceP3.Q) > VanneTOR1.eps) then "
                 "SourceP3.Q*abs(SourceP3.Q) else SourceP3.Q*VanneTOR1.eps)))") &&
        SameText(kVanneTOR2.slopeText,
                 "0.5*(VanneTOR2.k*smooth(0, (if noEvent(abs(SourceP4.Q) > VanneTOR2.eps) then "
                 "abs(SourceP4.Q)+SourceP4.Q*noEvent((if SourceP4.Q > 0 then 1 else -1)) else "
                 "VanneTOR2.eps)))") &&
        SameText(kVanneTOR1.slopeText,
                 "0.5*(VanneTOR1.k*smooth(0, (if noEvent(abs(SourceP3.Q) > VanneTOR1.eps) then "
                 "abs(SourceP3.Q)+SourceP3.Q*noEvent((if SourceP3.Q > 0 then 1 else -1)) else "
                 "VanneTOR1.eps)))") &&
        SameText(kVanneTOR2.densityText, "VanneTOR2.pro.d") &&
        SameText(kVanneTOR1.densitySquareText, "VanneTOR1.pro.d^2"),
    "loss texts");

// The valve's mean pressure from VanneTOR1.C2.P, its property stage and its pressure drop.
void EvaluateValve(const OnOffValve& v, const double* DP, double* W, double* stored) {
  // Has to precede EvaluateStage, which takes its pressure from this slot. W[PressureVanneTOR1]
  // must already belong to the current iterate.
  W[v.stage.pressure] = 0.5 * (DP[v.sourcePressure] + W[PressureVanneTOR1]);
  RuntimeSectionReset();
  AssertMin(W[v.stage.pressure], 0.0, v.meanPressureText);
  EvaluateStage(v.stage, DP, W, stored);
  W[v.pressureDrop] = DP[v.sourcePressure] - W[PressureVanneTOR1];
  RuntimeSectionReset();
}

// The residual's derivative along VanneTOR1.C2.P, through the pressure drop and the density
// at the mean pressure (dd: d(pro.d)/dPm); 0 while closed.
double ValvePressureSlope(const OnOffValve& v, double dd, const double* DP, const double* W) {
  // The mean pressure moves by half of VanneTOR1.C2.P, hence 0.5 on the density part. The pressure
  // drop falls one for one with it, hence -1.0 while the valve is open.
  return 0.5 * (dd * ValveDensityTerm(v, DP, W)) - (ValveOpen(v, W) ? 1.0 : 0.0);
}

}  // namespace

// Fixes the values that the residuals and the Jacobian treat as constants. They depend only on
// states, parameters, the discrete expressions and W slots that TankInletResiduals does not write,
// so the Jacobian has no terms for them.
void TankInletPassHead(ModelInstanceData* data, const double* X, const double* DP, double* W) {
  const bool d74 = IsTrue(*DiscreteExpression(data, 74));
  const bool d75 = IsTrue(*DiscreteExpression(data, 75));
  const bool d76 = IsTrue(*DiscreteExpression(data, 76));
  const bool d77 = IsTrue(*DiscreteExpression(data, 77));
  // Each switch selects the side whose enthalpy the connector carries. With d74 true SourceP3.C.h
  // is the source's own enthalpy, with d74 false that of VolumeC3.
  W[EnthalpySourceP3] = d74 ? W[SourceP3Enthalpy] : X[VolumeC3Enthalpy];
  W[SectionFactor] = d77 ? 1.0 : TankPipeWettedFraction(TankInlet1, W, DP);
  W[EnthalpySourceP4] = d75 ? W[SourceP4Enthalpy] : X[VolumeC3Enthalpy];
  // This enthalpy feeds the property call of PerteDP7: VolumeC3's when d76 is true, the tank's
  // otherwise.
  W[EnthalpyVolumeC3] = d76 ? X[VolumeC3Enthalpy] : X[TankEnthalpy];
}

// The equations are torn: from the four unknowns the pressures, properties and remaining flow
// follow explicitly, and only four mismatches are left as residuals. The intermediate values stay
// in the temporaries because TankInletJacobian reads them.
void TankInletResiduals(NonlinearSolve& s, const double* DP) {
  double* W = s.W;
  const double* X = s.X;
  double* t = BlockTemporaries(s.data, BlockDerivativesPart4);
  for (const SystemUnknown& u : kTankInletSolve.unknowns) AssertBounds(W[u.slot.index], u.bounds);

  // PerteDP7: friction and elevation between VanneTOR1.C2.P and PerteDP7.C2.P.
  const double q = W[FlowVolumeC3];
  t[InletAbsFlow] = std::fabs(q);
  RuntimeSectionReset();
  // Stored as a flag so that the Jacobian differentiates the same branch that was evaluated here.
  t[InletTurbulent] = AsReal(t[InletAbsFlow] > DP[ThresholdPerteDP7]);
  // Multiplying by |q| rather than squaring keeps the flow's sign: q = -2 above the threshold
  // gives -4, so reversed flow reverses the loss.
  t[InletFriction] = W[LossFactorPerteDP7] * (IsTrue(t[InletTurbulent])
                                                   ? q * t[InletAbsFlow]
                                                   : q * DP[ThresholdPerteDP7]);
  t[InletAreaSquare] = Square(W[AreaPerteDP7]);
  t[InletAreaDensity] = (2.0 * t[InletAreaSquare]) * W[DensityPerteDP7];
  t[InletInverseAreaDensity] = SafeDivide(1.0, "1.0", t[InletAreaDensity],
                                          "2.0*(PerteDP7.A^2*PerteDP7.pro.d)");
  // For example A = 0.5 and d = 1000 give 2 A^2 d = 500; with a loss factor of 100 and q = 3 the
  // friction term is 900 and the loss 1.8.
  W[FrictionLoss] = t[InletInverseAreaDensity] * t[InletFriction];
  // Outlet minus inlet, so a higher outlet raises the pressure needed at VanneTOR1.C2.P: 10 of
  // height at density 1000 adds 98066.5.
  t[InletHeight] = DP[AltitudeOut] - DP[AltitudeIn];
  W[TotalLoss] = W[FrictionLoss] + (Gravity * W[DensityPerteDP7]) * t[InletHeight];
  // Both valve evaluations and the mean pressure below read this slot, so it has to be set before
  // them.
  W[PressureVanneTOR1] = W[PressurePerteDP7] + W[TotalLoss];
  AssertMin(W[PressureVanneTOR1], 0.0, "VanneTOR1.C2.P >= 0.0");
  W[MeanPressurePerteDP7] = 0.5 * (W[PressureVanneTOR1] + W[PressurePerteDP7]);
  RuntimeSectionReset();
  AssertMin(W[MeanPressurePerteDP7], 0.0, "PerteDP7.Pm >= 0.0");
  // Writes the record whose density residual 3 compares with the unknown; the mean pressure above
  // is its input.
  EvaluateStage(kPerteDP7, DP, W, t);

  EvaluateValve(kVanneTOR2, DP, W, t);
  EvaluateValve(kVanneTOR1, DP, W, t);
  // The mass balance of VolumeC3 eliminates SourceP3.Q. It must come before the residual of
  // VanneTOR1, whose flow slot this is.
  W[FlowSourceP3] = W[FlowVolumeC3] - W[FlowSourceP4];

  // The tank inlet: the pressure drop over the inlet and its loss law.
  t[InletHeadAbove] = ScalarMax(X[TankLevel] - DP[InletHeightE1], 0.0);
  W[InletPressureDrop] =
      W[PressurePerteDP7] -
      (DP[TankPressure] + (W[TankDensity] * DP[TankGravity]) * t[InletHeadAbove]);
  t[InletSectionSquare] = Square(W[SectionFactor]);
  // The same flow as in PerteDP7 but another threshold, so this flag can differ from
  // InletTurbulent.
  t[InletTurbulentEntry] = AsReal(t[InletAbsFlow] > DP[ThresholdInlet]);
  t[InletInverseTankDensity] = SafeDivide(1.0, "1.0", W[TankDensity], "Bache1.pro.d");

  double* f = s.store.residuals;
  // The order of the residuals fixes the rows of TankInletJacobian; reordering them means
  // reordering its indices.
  f[0] = ValveResidual(kVanneTOR2, DP, W);
  f[1] = ValveResidual(kVanneTOR1, DP, W);
  // The drop is multiplied by the squared section factor instead of the loss being divided by it.
  // A factor of 0 therefore causes no division by zero: only the flow term remains, and it is zero
  // at q = 0.
  f[2] = W[InletPressureDrop] * t[InletSectionSquare] -
         ((t[InletInverseTankDensity] * 0.5) * DP[InletLoss]) *
             (IsTrue(t[InletTurbulentEntry]) ? q * t[InletAbsFlow] : q * DP[ThresholdInlet]);
  f[3] = W[DensityPerteDP7] - t[InletRecordPerteDP7 + 1];  // the record's d
}

// Needs the W values and temporaries that TankInletResiduals left for the same iterate. The
// columns are PerteDP7.pro.d, SourceP4.Q, VolumeC3.Cs.Q and PerteDP7.C2.P. J[2], J[6] and J[7] are
// structurally zero and not written, so the matrix has to arrive zeroed.
int TankInletJacobian(NonlinearSolve& s, const double* DP) {
  const double* W = s.W;
  const double* t = BlockTemporaries(s.data, BlockDerivativesPart4);
  double* J = s.store.jacobian;  // residual i by unknown j at i + 4 j
  // Density changes through the mean pressure alone here, since the enthalpies are held during the
  // solve; one derivative per component is enough.
  const double dd7 = DensityAlongPressure(kPerteDP7, DP, W);
  const double dd2 = DensityAlongPressure(kVanneTOR2.stage, DP, W);
  const double dd1 = DensityAlongPressure(kVanneTOR1.stage, DP, W);
  const double q = W[FlowVolumeC3];
  // Along VanneTOR1.C2.P for each valve; the friction term along the density and the flow.
  const double j2 = ValvePressureSlope(kVanneTOR2, dd2, DP, W);
  // With j4 this forms the density slope of the friction loss: F / (2 A^2 d) differentiates to -2
  // F A^2 / (2 A^2 d)^2.
  const double j3 = t[InletFriction] * t[InletAreaSquare];
  const double j4 = SafeDivide(1.0, "1.0", Square(t[InletAreaDensity]),
                               "(2.0*(PerteDP7.A^2*PerteDP7.pro.d))^2");
  // The slope of q |q| is |q| + q sign(q), so q = -2 gives 2 + 2 = 4. At or below the threshold it
  // is the constant threshold.
  const double j5 = W[LossFactorPerteDP7] * (IsTrue(t[InletTurbulent])
                                                  ? t[InletAbsFlow] + q * FlowSign(q)
                                                  : DP[ThresholdPerteDP7]);
  const double j7 = ValvePressureSlope(kVanneTOR1, dd1, DP, W);
  const double j8 = ValveFlowSlope(kVanneTOR1, DP, W);
  const double t6 = t[InletInverseAreaDensity];
  const double t7 = t[InletHeight];
  // Chain rule: the valve's slope along VanneTOR1.C2.P times that pressure's change with the
  // density, elevation part minus friction part. J[1] does the same for VanneTOR1.
  J[0] = (Gravity * j2) * t7 - ((j4 * 2.0) * j2) * j3;
  J[4] = ValveFlowSlope(kVanneTOR2, DP, W);
  J[8] = (t6 * j2) * j5;
  // VanneTOR1.C2.P is PerteDP7.C2.P plus the total loss, so it follows that unknown with slope 1
  // and the valve's slope carries over unchanged.
  J[12] = j2;
  J[1] = (Gravity * j7) * t7 - ((j4 * 2.0) * j7) * j3;
  // SourceP3.Q falls by one for each unit of SourceP4.Q, hence the minus sign.
  J[5] = -1.0 * j8;
  // VolumeC3.Cs.Q acts twice on VanneTOR1: through the friction loss on its downstream pressure,
  // and directly on its flow with slope +1.
  J[9] = (t6 * j7) * j5 + j8;
  J[13] = j7;
  J[10] = ((-t[InletInverseTankDensity] * 0.5) * DP[InletLoss]) *
          (IsTrue(t[InletTurbulentEntry]) ? t[InletAbsFlow] + q * FlowSign(q) : DP[ThresholdInlet]);
  J[14] = t[InletSectionSquare];
  // The unknown itself gives 1; the rest is minus dd7 times half the density slope of
  // VanneTOR1.C2.P. Two minus signs make the friction part positive.
  J[3] = (1.0 + (MinusHalfGravity * dd7) * t7) - ((j4 * -1.0) * dd7) * j3;
  J[11] = ((t6 * -0.5) * dd7) * j5;
  // Both pressures averaged in PerteDP7.Pm rise one for one with PerteDP7.C2.P, so the halves add
  // up to 1.
  J[15] = -1.0 * dd7;
  return 0;
}

bool SolveTankInlet(ModelInstanceData* data, double* X, const double* DP, double* W, double* Z,
                    int* IUSER, int* QiErr) {
  // The pass head is a callback of its own, apart from the residuals, so the choices made by the
  // discrete expressions are not re-evaluated with each iterate.
  return SolveMixedSystem(
      kTankInletMixed, kTankInletSolve, data, X, W, Z, IUSER, QiErr,
      [&] { TankInletPassHead(data, X, DP, W); },
      [&](NonlinearSolve& s) { TankInletResiduals(s, DP); },
      [&](NonlinearSolve& s) { return TankInletJacobian(s, DP); });
}
