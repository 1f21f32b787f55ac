// initialization.nonlinear[3] (model/initial/system3.h): the residual evaluation of the on/off
// valve branch and its inline Jacobian.
#include "model/initial/system3.h"

#include "media/fluid.h"
#include "model/plant/onoff_valves.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/tank.h"
#include "source/array_family.h"
#include "source/checked.h"
#include "source/context.h"

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;
using namespace initial3;

// Enters the Jacobian only, through H[Elevation] for the height difference of PerteDP7. The liquid
// column in the tank takes DP[TankGravity] instead, so changing one leaves the other as it is.
constexpr double Gravity = 9.80665;

// The unknowns' slots.
constexpr int PressureVanneTOR1 = 129;  // VanneTOR1.Pm, x0
// The slots marked x0 to x4 repeat the references of the InitialBranchSystem table. The evaluation
// reads the unknowns through these constants, so a slot changed in one place must be changed in
// the other.
constexpr int PressurePerteDP7 = 1455;  // PerteDP7.C2.P, x1
constexpr int FlowVolumeC3 = 1430;      // VolumeC3.Cs.Q, x2
constexpr int FlowSourceP4 = 1373;      // SourceP4.Q, x3
constexpr int EnthalpyVolumeC3 = 38;    // X: VolumeC3.h, x4

constexpr int FlowSourceP3 = 109;           // SourceP3.Q
constexpr int EnthalpySourceP3 = 121;       // SourceP3.C.h
constexpr int EnthalpySourceP4 = 1385;      // SourceP4.C.h
// Derived from x0 rather than solved for, with slope 2 along it. That slope is where the factors
// 2.0 in column 0 of the Jacobian come from.
constexpr int OutletPressure = 142;         // VanneTOR1.C2.P, the pressure of VolumeC3
constexpr int MeanPressureVanneTOR2 = 1393;  // VanneTOR2.Pm
constexpr int InletPressureDrop = 2286;     // across the tank's inlet e1
constexpr int SectionRatio = 2290;          // of the inlet e1

// The tank and its inlet e1.
constexpr int TankLevel = 45;          // X: Bache1.z
// Only read by the statements below, so it must hold its value before the residuals are evaluated.
constexpr int TankDensity = 2299;      // Bache1.pro.d
constexpr int TankPressure = 1003;     // DP: above the liquid
constexpr int TankGravity = 1018;      // DP
constexpr int InletHeight = 1005;      // DP: Bache1.ze1
constexpr int InletLoss = 1013;        // DP: loss coefficient of e1
constexpr int InletThreshold = 1019;   // DP: flow threshold of the inlet's law

constexpr const LossLaw& kPerteDP7 = LossLawOf(PerteDP7);
// The Jacobian reads the law's intermediate values at H + LossValues and combines them with slots
// named here. These checks stop the build if the shared loss-law table places PerteDP7 elsewhere.
static_assert(LossLawOf(PerteDP7).helper == LossValues &&
                  LossLawOf(PerteDP7).record == RecordPerteDP7 &&
                  LossLawOf(PerteDP7).direction.flow == FlowVolumeC3 &&
                  LossLawOf(PerteDP7).ports[0] == OutletPressure &&
                  LossLawOf(PerteDP7).ports[1] == PressurePerteDP7 &&
                  LossLawOf(PerteDP7).properties + FieldD == 1459,
              "PerteDP7's law in the branch");

// A source's connector enthalpy: the source's own while it delivers, else VolumeC3's.
constexpr UpstreamChoice kSourceP3Enthalpy = {ZEN_FLOW_GREATER_ZERO(43, "SourceP3.Q"),
                                              FlowSourceP3, SourceP3Delivers, EnthalpySourceP3,
                                              WRef(110), XRef(EnthalpyVolumeC3)};
// While SourceP4.Q > 0 the connector takes W[1374], otherwise the unknown X[38]. The outcome is
// also kept in H[SourceP4Delivers], from which the Jacobian learns whether this enthalpy depends
// on x4.
constexpr UpstreamChoice kSourceP4Enthalpy = {ZEN_FLOW_GREATER_ZERO(46, "SourceP4.Q"),
                                              FlowSourceP4, SourceP4Delivers, EnthalpySourceP4,
                                              WRef(1374), XRef(EnthalpyVolumeC3)};
static_assert(IsValidChoice(kSourceP3Enthalpy) && IsValidChoice(kSourceP4Enthalpy),
              "connector enthalpies");

// The inlet takes its full section while VolumeC3 does not draw from the tank.
constexpr RelationEntry kInletFullSection = {45, RelationOperator::GreaterEqual,
                                             "VolumeC3.Cs.Q >= 0", "(VolumeC3.Cs.Q)-(0)"};

// Mode slot 126 and fluid slot 35 recur in kDerivatives, so the property call and its derivatives
// use the same arguments. The mean pressure text is null because VanneTOR1.Pm is an unknown, and
// its bound is asserted from the system table.
constexpr OnOffValve kVanneTOR1 = {
    {ZEN_STAGE_TEXTS("VanneTOR1", "SourceP3.C.h"), PressureVanneTOR1, EnthalpySourceP3, 126, 35,
     RecordHelper(RecordVanneTOR1), 130, true, ZEN_PROPERTY_BOUNDS("VanneTOR1.pro_rec2.206_"),
     ZEN_PROPERTY_BOUNDS("VanneTOR1.pro")},
    29, nullptr, 128, FlowSourceP3, 1556, 33, 36, 34,
    ZEN_ONOFF_VALVE_TEXTS("VanneTOR1", "SourceP3")};
// Here the mean pressure is computed from the outlet pressure, so the entry carries its own text
// for the assertion made right after that computation.
constexpr OnOffValve kVanneTOR2 = {
    {ZEN_STAGE_TEXTS("VanneTOR2", "SourceP4.C.h"), MeanPressureVanneTOR2, EnthalpySourceP4, 1390,
     794, RecordHelper(RecordVanneTOR2), 1394, true,
     ZEN_PROPERTY_BOUNDS("VanneTOR2.pro_rec2.207_"), ZEN_PROPERTY_BOUNDS("VanneTOR2.pro")},
    788, "VanneTOR2.Pm >= 0.0", 1392, FlowSourceP4, 1436, 792, 795, 793,
    ZEN_ONOFF_VALVE_TEXTS("VanneTOR2", "SourceP4")};
static_assert(IsValidOnOffValve(kVanneTOR1) && IsValidOnOffValve(kVanneTOR2), "on/off valves");
// The macros paste these texts together from component names. Comparing samples with full literals
// makes a changed macro fail the build instead of altering a message.
static_assert(SameText(kVanneTOR1.stage.callText,
                       "ThermoSysPro.Properties.Fluid.Ph(VanneTOR1.Pm, SourceP3.C.h, "
                       "VanneTOR1.mode, VanneTOR1.fluid)") &&
                  SameText(kVanneTOR2.stage.recordBounds.cp.minText,
                           "VanneTOR2.pro_rec2.207_.cp >= 1E-009") &&
                  SameText(kVanneTOR1.stage.fieldBounds.d.maxText, "VanneTOR1.pro.d <= 100000.0"),
              "valve texts");

// The two derivative records of a component's property call, along P and along h.
struct DensityDerivatives {
  // Pressure and enthalpy are read as doubles, whereas mode is stored as a double and truncated to
  // an integer before the call. The fluid number is treated likewise but comes from the
  // parameters.
  int pressure, enthalpy, mode;  // W
  int fluid;                     // DP
  const char* byPressureText;
  const char* byEnthalpyText;
};
// Expands to two literals separated by a comma, which fill the last two members of
// DensityDerivatives. The trailing 1, 0 and 0, 1 are the seeds along pressure and along enthalpy.
#define ZEN_DERF_TEXTS(C, H)                                                                 \
  "ThermoSysPro.Properties.Fluid.Ph:derf(" C ".Pm, " H ", " C ".mode, " C ".fluid, 1, 0)",   \
      "ThermoSysPro.Properties.Fluid.Ph:derf(" C ".Pm, " H ", " C ".mode, " C ".fluid, 0, 1)"
// In the order of the calls: PerteDP7, VanneTOR1, VanneTOR2.
enum DerivativeId { DerivPerteDP7, DerivVanneTOR1, DerivVanneTOR2, DerivativeCount };
// The position in this array is the DerivativeId, and it also fixes where the records are stored.
// Reordering the rows without the enumeration would pair a component with another one's slots.
constexpr DensityDerivatives kDerivatives[DerivativeCount] = {
    {1452, 1431, 1441, 809, ZEN_DERF_TEXTS("PerteDP7", "VolumeC3.Cs.h")},
    {PressureVanneTOR1, EnthalpySourceP3, 126, 35, ZEN_DERF_TEXTS("VanneTOR1", "SourceP3.C.h")},
    {MeanPressureVanneTOR2, EnthalpySourceP4, 1390, 794,
     ZEN_DERF_TEXTS("VanneTOR2", "SourceP4.C.h")},
};
#undef ZEN_DERF_TEXTS
// PerteDP7's row writes its slots as numbers, so they are compared with the loss law. The
// derivative must be taken at the same mean pressure, enthalpy, mode and fluid as the density it
// belongs to.
static_assert(kDerivatives[DerivPerteDP7].pressure == LossLawOf(PerteDP7).meanPressure &&
                  kDerivatives[DerivPerteDP7].enthalpy == LossLawOf(PerteDP7).direction.target &&
                  kDerivatives[DerivPerteDP7].mode == LossLawOf(PerteDP7).mode &&
                  kDerivatives[DerivPerteDP7].fluid == LossLawOf(PerteDP7).fluid &&
                  SameText(kDerivatives[DerivVanneTOR2].byEnthalpyText,
                           "ThermoSysPro.Properties.Fluid.Ph:derf(VanneTOR2.Pm, SourceP4.C.h, "
                           "VanneTOR2.mode, VanneTOR2.fluid, 0, 1)"),
              "derivative calls");
// The built texts against the model's.
static_assert(
    SameText(LossLawOf(PerteDP7).callText,
             "ThermoSysPro.Properties.Fluid.Ph(PerteDP7.Pm, VolumeC3.Cs.h, PerteDP7.mode, "
             "PerteDP7.fluid)") &&
        SameText(LossLawOf(PerteDP7).recordChecks[1].bounds.minText,
                 "PerteDP7.pro_rec2.208_.cp >= 1E-009") &&
        SameText(LossLawOf(PerteDP7).meanPressureText, "PerteDP7.Pm >= 0.0") &&
        SameText(LossLawOf(PerteDP7).densityBounds.minText, "PerteDP7.pro.d >= 1E-009") &&
        SameText(LossLawOf(PerteDP7).densityBounds.maxText, "PerteDP7.pro.d <= 100000.0") &&
        SameText(kVanneTOR2.stage.callText,
                 "ThermoSysPro.Properties.Fluid.Ph(VanneTOR2.Pm, SourceP4.C.h, VanneTOR2.mode, "
                 "VanneTOR2.fluid)") &&
        SameText(kVanneTOR1.stage.fieldBounds.T.maxText, "VanneTOR1.pro.T <= 6000.0") &&
        SameText(kVanneTOR1.stage.recordBounds.d.minText, "VanneTOR1.pro_rec2.206_.d >= 1E-009") &&
        SameText(kVanneTOR2.stage.fieldBounds.d.minText, "VanneTOR2.pro.d >= 1E-009"),
    "property texts");
static_assert(
    SameText(kDerivatives[DerivPerteDP7].byPressureText,
             "ThermoSysPro.Properties.Fluid.Ph:derf(PerteDP7.Pm, VolumeC3.Cs.h, PerteDP7.mode, "
             "PerteDP7.fluid, 1, 0)") &&
        SameText(kDerivatives[DerivPerteDP7].byEnthalpyText,
                 "ThermoSysPro.Properties.Fluid.Ph:derf(PerteDP7.Pm, VolumeC3.Cs.h, "
                 "PerteDP7.mode, PerteDP7.fluid, 0, 1)") &&
        SameText(kDerivatives[DerivVanneTOR1].byPressureText,
                 "ThermoSysPro.Properties.Fluid.Ph:derf(VanneTOR1.Pm, SourceP3.C.h, "
                 "VanneTOR1.mode, VanneTOR1.fluid, 1, 0)") &&
        SameText(kDerivatives[DerivVanneTOR1].byEnthalpyText,
                 "ThermoSysPro.Properties.Fluid.Ph:derf(VanneTOR1.Pm, SourceP3.C.h, "
                 "VanneTOR1.mode, VanneTOR1.fluid, 0, 1)") &&
        SameText(kDerivatives[DerivVanneTOR2].byPressureText,
                 "ThermoSysPro.Properties.Fluid.Ph:derf(VanneTOR2.Pm, SourceP4.C.h, "
                 "VanneTOR2.mode, VanneTOR2.fluid, 1, 0)"),
    "derivative call texts");
// Both texts carry the two regimes of the valve law: Q*abs(Q) above eps and the linear Q*eps up to
// it. With eps = 0.01 and Q = 0.01 both give 0.0001, so the loss is continuous there, while its
// slope steps from 0.01 to 0.02.
static_assert(
    SameText(kVanneTOR1.lossText,
             "0.5*(VanneTOR1.k*smooth(1, (if noEvent(abs(SourceP3.Q) > VanneTOR1.eps) then "
             "SourceP3.Q*abs(SourceP3.Q) else SourceP3.Q*VanneTOR1.eps)))") &&
        SameText(kVanneTOR2.lossText,
                 "0.5*(VanneTOR2.k*smooth(1, (if noEvent(abs(SourceP4.Q) > VanneTOR2.eps) then "
                 "SourceP4.Q*abs(SourceP4.Q) else SourceP4.Q*VanneTOR2.eps)))") &&
        SameText(kVanneTOR1.slopeText,
                 "0.5*(VanneTOR1.k*smooth(0, (if noEvent(abs(SourceP3.Q) > VanneTOR1.eps) then "
                 "abs(SourceP3.Q)+SourceP3.Q*noEvent((if SourceP3.Q > 0 then 1 else -1)) else "
                 "VanneTOR1.eps)))") &&
        SameText(kVanneTOR2.slopeText,
                 "0.5*(VanneTOR2.k*smooth(0, (if noEvent(abs(SourceP4.Q) > VanneTOR2.eps) then "
                 "abs(SourceP4.Q)+SourceP4.Q*noEvent((if SourceP4.Q > 0 then 1 else -1)) else "
                 "VanneTOR2.eps)))") &&
        SameText(kVanneTOR1.densityText, "VanneTOR1.pro.d") &&
        SameText(kVanneTOR1.densitySquareText, "VanneTOR1.pro.d^2") &&
        SameText(kVanneTOR2.densityText, "VanneTOR2.pro.d") &&
        SameText(kVanneTOR2.densitySquareText, "VanneTOR2.pro.d^2"),
    "valve-law texts");

// The records of member m, along P then along h.
constexpr int DerivativeRecord(int m, int seed) {
  // Two consecutive records belong to each member. For VanneTOR1 along enthalpy, m = 1 and seed =
  // 1 give record 209 + 2 + 1 = 212.
  return RecordHelper(FirstDerivativeRecord + 2 * m + seed);
}
static_assert(DerivativeRecord(DerivPerteDP7, 0) == 109302 &&
                  DerivativeRecord(DerivVanneTOR2, 1) + RecordFieldCount - 1 == 109361,
              "derivative records at HelperVar[109302..109361]");

// The change of density per unit of pressure and per unit of enthalpy, at the point of the
// component's own property call.
struct DensitySlopes {
  double byPressure, byEnthalpy;
};

// Both calls of a member, their records stored; the density fields returned.
DensitySlopes DerivativeRecords(DerivativeId m, double* helpers, const double* DP,
                                const double* W) {
  const DensityDerivatives& c = kDerivatives[m];
  const int mode = arrayops::TruncateToInteger(W[c.mode]);
  const int fluid = arrayops::TruncateToInteger(DP[c.fluid]);
  double* byP = helpers + DerivativeRecord(m, 0);
  double* byH = helpers + DerivativeRecord(m, 1);
  {
    // The block ends this call site before the enthalpy call opens its own, so each text covers
    // just the call it describes.
    CallSite site(c.byPressureText);
    // The seeds 1.0 and 0.0 select the derivative along pressure at fixed enthalpy; the second
    // call swaps them. The whole record is stored, although the Jacobian below needs only its
    // density field.
    StoreFields(Fluid::Ph_derf(W[c.pressure], W[c.enthalpy], mode, fluid, 1.0, 0.0), byP);
  }
  {
    CallSite site(c.byEnthalpyText);
    StoreFields(Fluid::Ph_derf(W[c.pressure], W[c.enthalpy], mode, fluid, 0.0, 1.0), byH);
  }
  return {byP[FieldD], byH[FieldD]};
}

}  // namespace

// Values are computed in dependency order: flows, then upstream enthalpies and pressures, then
// properties, and the residuals last. The intermediate results stay in W and HelperVar because the
// Jacobian differentiates at this same point and reads them back.
void InitialBranchResidual::operator()(NonlinearSolve& s) const {
  ModelInstanceData* data = s.data;
  const double* X = s.X;
  double* W = s.W;
  const int* IUSER = s.IUSER;
  double* H = HelperVar(data);
  for (const SystemUnknown& u : InitialBranchSystem.unknowns)
    AssertBounds(SlotOf(s, u.slot), u.bounds);

  // The sources, the valves' common outlet pressure and VanneTOR2's mean pressure.
  W[FlowSourceP3] = W[FlowVolumeC3] - W[FlowSourceP4];
  // Must follow the flow balance above, since the sign of SourceP3.Q decides the enthalpy.
  ChooseUpstream(kSourceP3Enthalpy, data, X, W, Z, IUSER);
  // The mean pressure is half the sum of source and outlet pressure, solved here for the outlet.
  // With a source at 300000 and Pm = 200000 it gives -2 * (150000 - 200000) = 100000.
  W[OutletPressure] = -2.0 * (0.5 * DP[kVanneTOR1.sourcePressure] - W[PressureVanneTOR1]);
  RuntimeSectionReset();
  // A non-negative Pm does not ensure this: a source at 300000 with Pm = 100000 yields -100000.
  AssertMin(W[OutletPressure], 0.0, "VanneTOR1.C2.P >= 0.0");
  // The outlet pressure moves by 2 per unit of x0 and is halved here, so this mean pressure moves
  // one for one with x0.
  W[MeanPressureVanneTOR2] = 0.5 * (DP[kVanneTOR2.sourcePressure] + W[OutletPressure]);
  RuntimeSectionReset();
  AssertMin(W[MeanPressureVanneTOR2], 0.0, kVanneTOR2.meanPressureText);

  // PerteDP7: the outlet enthalpy of VolumeC3 by the flow's direction, then its law.
  LossFlowDirection(kPerteDP7, data, X, W, Z, IUSER);
  // Needs the outlet pressure computed above, as it is one of the two ports; the other is the
  // unknown x1.
  LossMeanPressure(kPerteDP7, W);
  LossFriction(kPerteDP7, data, W, DP);

  // The tank's inlet e1: the pressure drop across it and its section ratio.
  W[InletPressureDrop] =
      W[PressurePerteDP7] -
      (DP[TankPressure] +
       (W[TankDensity] * DP[TankGravity]) * ScalarMax(X[TankLevel] - DP[InletHeight], 0.0));
  // Zero flow counts as full section, because the relation is greater or equal. The wetted
  // fraction is evaluated only for negative flow, when VolumeC3 draws from the tank.
  const bool fullSection =
      EvaluateRelation(data, Z, IUSER, kInletFullSection, W[FlowVolumeC3], 0.0) != 0;
  W[SectionRatio] = fullSection ? 1.0 : TankPipeWettedFraction(TankInlet1, W, DP);

  W[kVanneTOR2.pressureDrop] = DP[kVanneTOR2.sourcePressure] - W[OutletPressure];
  W[kVanneTOR1.pressureDrop] = DP[kVanneTOR1.sourcePressure] - W[OutletPressure];
  ChooseUpstream(kSourceP4Enthalpy, data, X, W, Z, IUSER);

  // The records of both valves and their pro, then the rest of PerteDP7's pro.
  EvaluateStage(kVanneTOR1.stage, DP, W, H);
  // The stages come after both connector enthalpies and both mean pressures, which are the
  // arguments of their property calls.
  EvaluateStage(kVanneTOR2.stage, DP, W, H);
  LossSecondPass(kPerteDP7, data, W);

  // Kept because it is both a factor of r[4] and, unchanged, that residual's slope along x1.
  H[SectionSquare] = Square(W[SectionRatio]);
  // Storing the comparison makes the Jacobian differentiate the same regime that r[4] used. It
  // relies on the absolute flow left by PerteDP7's law.
  H[InletAboveEps] = AsReal(H[LossValues + LossLawValues + LossAbsFlow] > DP[InletThreshold]);
  H[InverseTankDensity] = SafeDivide(1.0, "1.0", W[TankDensity], "Bache1.pro.d");

  const double q = W[FlowVolumeC3];
  const double absQ = H[LossValues + LossLawValues + LossAbsFlow];
  double* r = s.store.residuals;
  r[0] = ValveResidual(kVanneTOR1, DP, W);
  r[1] = ValveResidual(kVanneTOR2, DP, W);
  // The enthalpy flow leaving VolumeC3 minus the two entering. With the upstream choices above, a
  // reversed source flow carries VolumeC3's own enthalpy away.
  r[2] = W[FlowVolumeC3] * W[kPerteDP7.direction.target] -
         (W[FlowSourceP3] * W[EnthalpySourceP3] + W[FlowSourceP4] * W[EnthalpySourceP4]);
  // Zero when the outlet pressure of the valves equals x1 plus the total loss of PerteDP7.
  r[3] = (W[PressurePerteDP7] - W[OutletPressure]) + W[kPerteDP7.total];
  // Quadratic in the flow above the threshold and linear up to it, the sign following q. With loss
  // coefficient 1, density 1000 and q = 10 the loss is 0.0005 * 100 = 0.05.
  r[4] = W[InletPressureDrop] * H[SectionSquare] -
         ((H[InverseTankDensity] * 0.5) * DP[InletLoss]) *
             (IsTrue(H[InletAboveEps]) ? q * absQ : q * DP[InletThreshold]);
}

// Valid only after a residual evaluation at the same unknowns, since flows, enthalpies, relation
// outcomes and loss values are read from W and HelperVar. Each entry applies the chain rule
// through the derived slots back to x0 to x4.
int InitialBranchJacobian::operator()(NonlinearSolve& s) const {
  const double* W = s.W;
  double* H = HelperVar(s.data);
  const double* loss = H + LossValues + LossLawValues;
  const DensitySlopes p7 = DerivativeRecords(DerivPerteDP7, H, DP, W);
  const DensitySlopes v1 = DerivativeRecords(DerivVanneTOR1, H, DP, W);
  const DensitySlopes v2 = DerivativeRecords(DerivVanneTOR2, H, DP, W);
  // An open valve lets its pressure drop into the residual; a closed one removes that term, and
  // 0.0 drops its slope as well.
  const double o1 = ValveOpen(kVanneTOR1, W) ? 1.0 : 0.0;
  const double o2 = ValveOpen(kVanneTOR2, W) ? 1.0 : 0.0;

  H[DensityTermVanneTOR1] = ValveDensityTerm(kVanneTOR1, DP, W);
  H[FlowSlopeVanneTOR1] = ValveFlowSlope(kVanneTOR1, DP, W);
  // The switch is minus the derivative of the connector enthalpy by x4: -1.0 when VolumeC3's
  // enthalpy was chosen, 0.0 when the source's was.
  H[EnthalpySwitchSourceP3] = IsTrue(H[SourceP3Delivers]) ? 0.0 : -1.0;
  H[DensityTermVanneTOR2] = ValveDensityTerm(kVanneTOR2, DP, W);
  H[EnthalpySwitchSourceP4] = IsTrue(H[SourceP4Delivers]) ? 0.0 : -1.0;
  // The sense is opposite to the sources, because forward flow leaves VolumeC3 and so carries x4.
  H[EnthalpySwitchVolumeC3] = IsTrue(H[LossValues + LossFlowsForward]) ? -1.0 : 0.0;
  H[Elevation] = Gravity * loss[LossAltitude];
  H[DivisorSquare] = Square(loss[LossDivisor]);
  // Friction is a term over 2 A^2 d, so its slope along density is that term times 2 A^2 over the
  // squared divisor. For a term of 800, A^2 = 1 and d = 1000 this is 1600 / 4000000 = 0.0004.
  H[FrictionOverDensity] = SafeDivide(
      (2.0 * loss[LossKhiSquare]) * loss[LossAreaSquare],
      "2.0*(PerteDP7.khi*smooth(1, (if noEvent(abs(VolumeC3.Cs.Q) > PerteDP7.eps) then "
      "VolumeC3.Cs.Q*abs(VolumeC3.Cs.Q) else VolumeC3.Cs.Q*PerteDP7.eps))*PerteDP7.A^2)",
      H[DivisorSquare], "(2.0*(PerteDP7.A^2*PerteDP7.pro.d))^2");
  H[LossAlongDensity] = H[Elevation] - H[FrictionOverDensity];
  // The factor 0.5 is the share of either port pressure in the mean pressure.
  H[LossAlongMeanPressure] = (0.5 * p7.byPressure) * H[LossAlongDensity];

  const double q = W[FlowVolumeC3];
  // The slope of q * abs(q), or the constant eps in the linear regime. For q = -3 above eps it is
  // 3 + (-3) * (-1) = 6, positive for either direction.
  const double slope7 = IsTrue(loss[LossAboveEps]) ? loss[LossAbsFlow] + q * FlowSign(q)
                                                   : DP[kPerteDP7.eps];
  const double slopeInlet = IsTrue(H[InletAboveEps]) ? loss[LossAbsFlow] + q * FlowSign(q)
                                                     : DP[InletThreshold];
  // Residual i by unknown j at i + 5 j, in the order of the model.
  double* J = s.store.jacobian;
  J[0] = H[DensityTermVanneTOR1] * v1.byPressure - 2.0 * o1;
  J[10] = H[FlowSlopeVanneTOR1];
  // SourceP3.Q is x2 - x3, so column 3 repeats column 2 with the opposite sign. VanneTOR2's flow
  // is x3 itself, which leaves its row without an entry for x2.
  J[15] = -1.0 * H[FlowSlopeVanneTOR1];
  J[20] = (-v1.byEnthalpy * H[DensityTermVanneTOR1]) * H[EnthalpySwitchSourceP3];
  J[1] = 2.0 * ((0.5 * v2.byPressure) * H[DensityTermVanneTOR2] - o2);
  J[16] = ValveFlowSlope(kVanneTOR2, DP, W);
  J[21] = (-v2.byEnthalpy * H[DensityTermVanneTOR2]) * H[EnthalpySwitchSourceP4];
  J[12] = W[kPerteDP7.direction.target] - W[EnthalpySourceP3];
  J[17] = W[EnthalpySourceP3] - W[EnthalpySourceP4];
  // The switches carry a minus sign, so the sources' terms are added and the outflow's is
  // subtracted to match r[2].
  J[22] = (W[FlowSourceP3] * H[EnthalpySwitchSourceP3] -
           W[FlowVolumeC3] * H[EnthalpySwitchVolumeC3]) +
          W[FlowSourceP4] * H[EnthalpySwitchSourceP4];
  // The outlet pressure rises by 2 per unit of x0, acting directly with -1 and through the mean
  // pressure's density. Column 1 has the same density effect without the doubling.
  J[3] = 2.0 * (H[LossAlongMeanPressure] - 1.0);
  J[8] = 1.0 + H[LossAlongMeanPressure];
  J[13] = (loss[LossInverse] * W[kLosses[PerteDP7].k]) * slope7;
  J[23] = (-p7.byEnthalpy * H[LossAlongDensity]) * H[EnthalpySwitchVolumeC3];
  J[9] = H[SectionSquare];
  J[14] = ((-H[InverseTankDensity] * 0.5) * DP[InletLoss]) * slopeInlet;
  return 0;
}
