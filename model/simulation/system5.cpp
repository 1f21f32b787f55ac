// simulation.nonlinear[5] (model/simulation/system5.h): its pass-head equations, residuals and
// analytic Jacobian.
#include "model/simulation/system5.h"

#include <cmath>

#include "model/plant/property_stage.h"
#include "model/plant/tank.h"
#include "model/simulation/derivatives4.h"
#include "source/context.h"

namespace {

using namespace derivatives4;

constexpr double Gravity = 9.80665;

// The unknowns' slots.
constexpr int SinkFlow = 1326;       // PuitsP4.Q
constexpr int InletPressure = 1357;  // PerteDP3.C1.P

// The pass-head values.
constexpr int SinkConnectorEnthalpy = 1338;  // PuitsP4.C.h
constexpr int SectionFactor = 2292;          // of the outlet s1
constexpr int SinkEnthalpy = 1327;           // PuitsP4.h

// PerteDP3, the tank outlet and the sink.
constexpr int MeanPressure = 1356;   // PerteDP3.Pm
constexpr int Area = 1348;           // PerteDP3.A
constexpr int LossFactor = 1350;     // lambda L / D
constexpr int FrictionLoss = 1351;
constexpr int TotalLoss = 1352;
constexpr int PressureDrop = 2288;   // across the outlet s1
constexpr int TankDensity = 2299;    // Bache1.pro.d
constexpr int TankLevel = 45;        // X: Bache1.z
constexpr int TankEnthalpy = 46;     // X: Bache1.h
constexpr int SinkPressure = 774;    // DP: PuitsP4.P0
constexpr int Threshold = 786;       // DP: flow threshold of the PerteDP3 loss law
constexpr int AltitudeIn = 783, AltitudeOut = 784;  // DP
constexpr int TankPressure = 1003;   // DP: above the liquid
constexpr int OutletAxis = 1006;     // DP: Bache1.zs1
constexpr int OutletLoss = 1015;     // DP: loss coefficient of s1
constexpr int TankGravity = 1018;    // DP
constexpr int ThresholdOutlet = 1019;  // DP: flow threshold of the outlet loss law

constexpr PropertyStage kPerteDP3 = {
    ZEN_STAGE_TEXTS("PerteDP3", "PuitsP4.C.h"), MeanPressure, SinkConnectorEnthalpy, 1345, 785,
    OutletRecordPerteDP3, 1362, true, ZEN_PROPERTY_BOUNDS("PerteDP3.pro_rec2.86_"),
    ZEN_PROPERTY_BOUNDS("PerteDP3.pro")};

// The property record occupies RecordSize consecutive temporaries from its start slot. Moving it
// so that it reaches TankLevelAboveFloor breaks the build here rather than letting two values
// share a slot.
static_assert(IsValidPropertyStage(kPerteDP3) &&
                  kPerteDP3.record + RecordSize <= TankLevelAboveFloor,
              "PerteDP3 out of range");

constexpr const char* kPerteDP3RecordTexts[12] = {
    "PerteDP3.pro_rec2.86_.cp >= 1E-009",      "PerteDP3.pro_rec2.86_.cp <= 1E+060",
    "PerteDP3.pro_rec2.86_.s >= -1000000.0",   "PerteDP3.pro_rec2.86_.s <= 1000000.0",
    "PerteDP3.pro_rec2.86_.u >= -100000000.0", "PerteDP3.pro_rec2.86_.u <= 100000000.0",
    "PerteDP3.pro_rec2.86_.d >= 1E-009",       "PerteDP3.pro_rec2.86_.d <= 100000.0",
    "PerteDP3.pro_rec2.86_.T >= 200.0",        "PerteDP3.pro_rec2.86_.T <= 6000.0",
    "PerteDP3.pro_rec2.86_.x >= 0.0",          "PerteDP3.pro_rec2.86_.x <= 1.0"};
constexpr const char* kPerteDP3FieldTexts[12] = {
    "PerteDP3.pro.cp >= 1E-009",      "PerteDP3.pro.cp <= 1E+060",
    "PerteDP3.pro.s >= -1000000.0",   "PerteDP3.pro.s <= 1000000.0",
    "PerteDP3.pro.u >= -100000000.0", "PerteDP3.pro.u <= 100000000.0",
    "PerteDP3.pro.d >= 1E-009",       "PerteDP3.pro.d <= 100000.0",
    "PerteDP3.pro.T >= 200.0",        "PerteDP3.pro.T <= 6000.0",
    "PerteDP3.pro.x >= 0.0",          "PerteDP3.pro.x <= 1.0"};
// The texts held in the stage are compared at compile time with the spelled-out lists above, so a
// changed bound, name or order in either place stops the build.
static_assert(
    RecordTexts(kPerteDP3.recordBounds, kPerteDP3RecordTexts) &&
        RecordTexts(kPerteDP3.fieldBounds, kPerteDP3FieldTexts) &&
        SameText(kPerteDP3.callText,
                 "ThermoSysPro.Properties.Fluid.Ph(PerteDP3.Pm, PuitsP4.C.h, PerteDP3.mode, "
                 "PerteDP3.fluid)") &&
        SameText(kPerteDP3.derivativeCallText,
                 "ThermoSysPro.Properties.Fluid.Ph:derf(PerteDP3.Pm, PuitsP4.C.h, "
                 "PerteDP3.mode, PerteDP3.fluid, 1, 0)"),
    "PerteDP3 texts");

inline double Sign(double v) { return v > 0 ? 1.0 : -1.0; }  // 0 gives -1

}  // namespace

// Both values are picked from the discrete expressions and then stay constant while the unknowns
// move, which is why the Jacobian has no term for them. With PuitsP4.Q above 0 the connector takes
// the tank's enthalpy and the wetted fraction applies; at zero or reverse flow it takes the sink's
// enthalpy and the factor is 1.
void TankOutletPassHead(ModelInstanceData* data, const double* X, const double* DP, double* W) {
  const bool d84 = IsTrue(*DiscreteExpression(data, 84));
  const bool d85 = IsTrue(*DiscreteExpression(data, 85));
  W[SinkConnectorEnthalpy] = d84 ? X[TankEnthalpy] : W[SinkEnthalpy];
  W[SectionFactor] = d85 ? 1.0 : TankPipeWettedFraction(TankOutlet1, W, DP);
}

// Besides the residuals, this leaves its intermediate values in the block temporaries, where
// TankOutletJacobian reads them. The two must therefore run in this order on the same iterate.
void TankOutletResiduals(NonlinearSolve& s, const double* DP) {
  double* W = s.W;
  const double* X = s.X;
  double* t = BlockTemporaries(s.data, BlockDerivativesPart4);
  for (const SystemUnknown& u : kTankOutletSolve.unknowns)
    AssertBounds(W[u.slot.index], u.bounds);

  // PerteDP3: the fluid at its mean pressure.
  W[MeanPressure] = 0.5 * (W[InletPressure] + DP[SinkPressure]);
  RuntimeSectionReset();
  AssertMin(W[MeanPressure], 0.0, "PerteDP3.Pm >= 0.0");
  // Needs the mean pressure just set and the connector enthalpy from the pass head. The density
  // used by the friction and elevation terms below comes from this stage.
  EvaluateStage(kPerteDP3, DP, W, t);

  // The water column above the outlet s1.
  t[OutletHeadAbove] = ScalarMax(X[TankLevel] - DP[OutletAxis], 0.0);
  RuntimeSectionReset();
  W[PressureDrop] =
      (DP[TankPressure] + (W[TankDensity] * DP[TankGravity]) * t[OutletHeadAbove]) -
      W[InletPressure];

  // PerteDP3: friction and elevation.
  const double q = W[SinkFlow];
  const double density = W[kPerteDP3.properties + 1];
  t[OutletAbsFlow] = std::fabs(q);
  // Above the threshold the law is quadratic, q|q|, which keeps the sign of the flow; at or below
  // it, linear, q times the threshold. The branches meet: with threshold 0.01, q = 0.01 gives
  // 0.0001 either way. The linear part keeps a non-zero slope at q = 0.
  t[OutletTurbulent] = AsReal(t[OutletAbsFlow] > DP[Threshold]);
  t[OutletFriction] =
      W[LossFactor] * (IsTrue(t[OutletTurbulent]) ? q * t[OutletAbsFlow] : q * DP[Threshold]);
  t[OutletAreaSquare] = Square(W[Area]);
  t[OutletAreaDensity] = (2.0 * t[OutletAreaSquare]) * density;
  t[OutletInverseAreaDensity] =
      SafeDivide(1.0, "1.0", t[OutletAreaDensity], "2.0*(PerteDP3.A^2*PerteDP3.pro.d)");
  W[FrictionLoss] = t[OutletInverseAreaDensity] * t[OutletFriction];
  t[OutletHeight] = DP[AltitudeOut] - DP[AltitudeIn];
  // The elevation term is signed: an outlet 5 below the inlet at density 1000 contributes
  // -49033.25, which offsets friction.
  W[TotalLoss] = W[FrictionLoss] + (Gravity * density) * t[OutletHeight];

  // The outlet's loss law.
  t[OutletSectionSquare] = Square(W[SectionFactor]);
  // This law has its own threshold, so the same flow can be in the quadratic branch here and in
  // the linear one for the pipe.
  t[OutletTurbulentExit] = AsReal(t[OutletAbsFlow] > DP[ThresholdOutlet]);
  t[OutletInverseTankDensity] = SafeDivide(1.0, "1.0", W[TankDensity], "Bache1.pro.d");

  double* f = s.store.residuals;
  // The section factor multiplies the pressure drop instead of dividing the loss, so a factor of 0
  // causes no division by zero. A factor of 0.5 scales the drop by 0.25.
  f[0] = W[PressureDrop] * t[OutletSectionSquare] -
         ((t[OutletInverseTankDensity] * 0.5) * DP[OutletLoss]) *
             (IsTrue(t[OutletTurbulentExit]) ? q * t[OutletAbsFlow] : q * DP[ThresholdOutlet]);
  f[1] = (W[InletPressure] - DP[SinkPressure]) - W[TotalLoss];
}

int TankOutletJacobian(NonlinearSolve& s, const double* DP) {
  const double* W = s.W;
  const double* t = BlockTemporaries(s.data, BlockDerivativesPart4);
  // Storage is by column: J[0] and J[1] are the slopes along the flow, J[2] and J[3] those along
  // the inlet pressure.
  double* J = s.store.jacobian;  // residual i by unknown j at i + 2 j
  const double dd = DensityAlongPressure(kPerteDP3, DP, W);
  const double q = W[SinkFlow];
  // With t13 this forms the slope of the friction loss along density: the derivative of 1/(2 A^2
  // d) is -2 A^2/(2 A^2 d)^2.
  const double t12 = (-2.0 * t[OutletFriction]) * t[OutletAreaSquare];
  const double t13 = SafeDivide(1.0, "1.0", Square(t[OutletAreaDensity]),
                                "(2.0*(PerteDP3.A^2*PerteDP3.pro.d))^2");
  // The slope of q|q| is |q| + q Sign(q), that is 2|q|: q = -3 gives 3 + 3 = 6. Sign(0) being -1
  // has no effect, as it is multiplied by q = 0. The branch flag is the one stored by the
  // residuals, so value and slope follow the same law.
  J[0] = ((-t[OutletInverseTankDensity] * 0.5) * DP[OutletLoss]) *
         (IsTrue(t[OutletTurbulentExit]) ? t[OutletAbsFlow] + q * Sign(q) : DP[ThresholdOutlet]);
  J[2] = -1.0 * t[OutletSectionSquare];
  J[1] = ((t[OutletInverseAreaDensity] * -1.0) * W[LossFactor]) *
         (IsTrue(t[OutletTurbulent]) ? t[OutletAbsFlow] + q * Sign(q) : DP[Threshold]);
  // The inlet pressure acts directly, giving 1, and through the density at the mean pressure,
  // which moves by half as much, hence 0.5 dd.
  J[3] = 1.0 + (0.5 * dd) * ((-Gravity * t[OutletHeight]) - t13 * t12);
  return 0;
}

bool SolveTankOutlet(ModelInstanceData* data, double* X, const double* DP, double* W, double* Z,
                     int* IUSER, int* QiErr) {
  return SolveMixedSystem(
      kTankOutletMixed, kTankOutletSolve, data, X, W, Z, IUSER, QiErr,
      [&] { TankOutletPassHead(data, X, DP, W); },
      [&](NonlinearSolve& s) { TankOutletResiduals(s, DP); },
      [&](NonlinearSolve& s) { return TankOutletJacobian(s, DP); });
}
