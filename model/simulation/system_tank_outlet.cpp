// Residual and Jacobian of the tank outlet system ".nonlinear[1]".
#include "model/simulation/system_tank_outlet.h"

#include <cmath>

#include "media/fluid.h"
#include "model/kit/equation_kit.h"
#include "source/array_family.h"
#include "source/checked.h"
#include "source/context.h"

using namespace tank_outlet;

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;

constexpr double StandardGravity = 9.80665;

// The literal stops before its closing parenthesis, so adjacent-literal concatenation can end it
// with ")" for the plain call and with the two seeds for the derivative calls.
#define ZEN_PH_ARGUMENTS "(PerteDP3.Pm, PuitsP4.C.h, PerteDP3.mode, PerteDP3.fluid"
constexpr const char* kPhCall = "ThermoSysPro.Properties.Fluid.Ph" ZEN_PH_ARGUMENTS ")";
constexpr const char* kPhByPressureCall =
    "ThermoSysPro.Properties.Fluid.Ph:derf" ZEN_PH_ARGUMENTS ", 1, 0)";
constexpr const char* kPhByEnthalpyCall =
    "ThermoSysPro.Properties.Fluid.Ph:derf" ZEN_PH_ARGUMENTS ", 0, 1)";
#undef ZEN_PH_ARGUMENTS

// This relation and the next one are exact complements. At Q = 0 this one is false and the other
// true, so a flow of exactly zero counts as no outflow in both places that ask.
constexpr RelationEntry kFlowOut = {49, RelationOperator::Greater, "PuitsP4.Q > 0",
                                    "(PuitsP4.Q)-(0)"};
constexpr RelationEntry kNoFlowOut = {50, RelationOperator::LessEqual, "PuitsP4.Q <= 0",
                                      "(PuitsP4.Q)-(0)"};

// The attributes of the returned record, tested in this order.
#define ZEN_RECORD "PerteDP3.pro_rec2.215_"
constexpr FieldCheck kRecordBounds[] = {
    {FieldX, ZEN_BOUNDS_X(ZEN_RECORD)}, {FieldCp, ZEN_BOUNDS_CP(ZEN_RECORD)},
    {FieldS, ZEN_BOUNDS_S(ZEN_RECORD)}, {FieldU, ZEN_BOUNDS_U(ZEN_RECORD)},
    {FieldT, ZEN_BOUNDS_T(ZEN_RECORD)}, {FieldD, ZEN_BOUNDS_D(ZEN_RECORD)},
};
#undef ZEN_RECORD

// Density has its own bounds because it is copied ahead of the other fields; that is why the table
// below has no entry for it.
constexpr AttributeBounds kPipeDensityBounds = ZEN_BOUNDS_D("PerteDP3.pro");

// The other fields of PerteDP3.pro, taken from the record in this order; some release the
// runtime's temporaries before their attributes are tested.
#define ZEN_PRO "PerteDP3.pro"
constexpr FieldCopy kPipeFields[] = {
    {FieldX, false, ZEN_BOUNDS_X(ZEN_PRO)},
    {FieldDuhp, true, {}},
    {FieldDuph, false, {}},
    {FieldDdph, false, {}},
    {FieldDdhp, false, {}},
    {FieldCp, false, ZEN_BOUNDS_CP(ZEN_PRO)},
    {FieldS, true, ZEN_BOUNDS_S(ZEN_PRO)},
    {FieldU, true, ZEN_BOUNDS_U(ZEN_PRO)},
    {FieldT, true, ZEN_BOUNDS_T(ZEN_PRO)},
};
#undef ZEN_PRO

// The loss laws are quadratic in the flow above their threshold and linear below it.
double LossFlow(const double* t, Temporary quadratic, double threshold) {
  // Callers multiply this by the signed flow. With a threshold of 1, Q = -3 gives -3 * 3 = -9 and
  // Q = 0.5 gives 0.5 * 1 = 0.5. Both branches meet at |Q| = threshold, so the loss has no jump
  // there.
  return IsTrue(t[quadratic]) ? t[AbsFlow] : threshold;
}
// The derivative of q * LossFlow by q. Above the threshold it is |q| + q * sign(q) = 2|q|, so q =
// -3 gives 3 + 3 = 6; below it, the constant threshold. FlowSign must be set before the call.
double LossSlope(const double* t, Temporary quadratic, double q, double threshold) {
  return IsTrue(t[quadratic]) ? t[AbsFlow] + q * t[FlowSign] : threshold;
}

}  // namespace

// Reads the two unknowns from their W slots and leaves its intermediate terms in the block's
// temporaries, which the Jacobian then reuses. A new term that depends on an unknown needs its
// partial there too.
void TankOutletResidual::operator()(NonlinearSolve& s) const {
  ModelInstanceData* data = s.data;
  const double* X = s.X;
  double* W = s.W;
  double* t = BlockTemporaries(data, BlockOutputs);
  const double Q = W[SinkFlow];

  // PerteDP3: the mean pressure and the fluid in the pipe, whose enthalpy is the tank's while
  // water flows out of the tank.
  AssertMin(W[PipeInletPressure], 0.0, "PerteDP3.C1.P >= 0.0");
  W[PipeMeanPressure] = 0.5 * (W[PipeInletPressure] + DP[SinkP0]);
  RuntimeSectionReset();
  AssertMin(W[PipeMeanPressure], 0.0, "PerteDP3.Pm >= 0.0");
  // The flow picks one of two enthalpies, neither of them an unknown. Within a branch the density
  // therefore does not depend on Q, and the flow column of the Jacobian has no density term.
  W[SinkConnectorH] =
      EvaluateRelation(data, Z, s.IUSER, kFlowOut, Q, 0.0) != 0 ? X[BacheH] : W[SinkH];
  double* record = t + Record;
  {
    CallSite site(kPhCall);
    StoreFields(Fluid::Ph(W[PipeMeanPressure], W[SinkConnectorH],
                          arrayops::TruncateToInteger(W[PipeMode]),
                          arrayops::TruncateToInteger(DP[PipeFluid])),
                record);
  }
  CheckRecord(record, kRecordBounds);
  double* pro = W + PipeProperties;
  // Density is needed by the loss terms below, so it is stored and tested now, while the other
  // fields wait until the outlet terms are done.
  pro[FieldD] = record[FieldD];
  AssertBounds(pro[FieldD], kPipeDensityBounds);

  // PerteDP3: the friction and the altitude loss.
  t[AbsFlow] = std::fabs(Q);
  // The branch is stored as a number so that the Jacobian differentiates the same branch that the
  // residual took.
  t[PipeQuadratic] = AsReal(t[AbsFlow] > DP[PipeThreshold]);
  // The product keeps the sign of Q, so reversed flow gives a negative friction loss.
  t[Friction] = W[PipeCoefficient] * (Q * LossFlow(t, PipeQuadratic, DP[PipeThreshold]));
  t[AreaSquared] = Square(W[PipeArea]);
  t[AreaDensity] = 2.0 * (t[AreaSquared] * pro[FieldD]);
  t[AreaDensityInverse] =
      SafeDivide(1.0, "1.0", t[AreaDensity], "2.0*(PerteDP3.A^2*PerteDP3.pro.d)");
  W[PipeFriction] = t[AreaDensityInverse] * t[Friction];
  t[AltitudeDifference] = DP[PipeOutletAltitude] - DP[PipeInletAltitude];
  W[PipeLoss] = W[PipeFriction] + StandardGravity * pro[FieldD] * t[AltitudeDifference];

  // Bache1's outlet 1: the water column above it and the share of the opening under water.
  W[OutletPressureDifference] =
      (DP[TankSurfacePressure] +
       W[TankDensity] * DP[Gravity] * ScalarMax(X[BacheZ] - DP[OutletZs1], 0.0)) -
      W[PipeInletPressure];
  if (EvaluateRelation(data, Z, s.IUSER, kNoFlowOut, Q, 0.0) != 0) {
    W[OutletSectionFactor] = 1.0;
  } else {
    const double theta = W[OutletTheta];
    // Area share of a circular opening, for an angle from -pi/2 to pi/2: -pi/2 gives 0.5 * (pi -
    // pi + 0) / pi = 0 (dry), 0 gives 0.5 (half covered) and pi/2 gives 1 (fully covered).
    W[OutletSectionFactor] = SafeDivide(0.5 * (DP[TankPi] + 2 * theta + std::sin(2 * theta)),
                                        "0.5*(Bache1.pi+2*Bache1.theta_s1+sin(2*Bache1.theta_s1))",
                                        DP[TankPi], "Bache1.pi");
  }

  CopyRecordFields(record, pro, kPipeFields);

  t[SectionSquared] = Square(W[OutletSectionFactor]);
  t[OutletQuadratic] = AsReal(t[AbsFlow] > DP[OutletThreshold]);
  t[TankDensityInverse] = SafeDivide(1.0, "1.0", W[TankDensity], "Bache1.pro.d");

  double* r = s.store.residuals;
  r[0] = W[PipeInletPressure] - (DP[SinkP0] + W[PipeLoss]);
  // The squared share multiplies the pressure difference instead of dividing the flow term, so a
  // share of 0 stays finite and the equation then asks for Q = 0.
  r[1] = W[OutletPressureDifference] * t[SectionSquared] -
         t[TankDensityInverse] * 0.5 * DP[OutletLoss] * Q *
             LossFlow(t, OutletQuadratic, DP[OutletThreshold]);
}

// Run the residual first at the same point: the mean pressure, the chosen enthalpy, both branch
// flags and the friction terms are read here, not recomputed.
int TankOutletJacobian::operator()(NonlinearSolve& s) const {
  double* W = s.W;
  double* t = BlockTemporaries(s.data, BlockOutputs);
  const double Q = W[SinkFlow];
  const int mode = arrayops::TruncateToInteger(W[PipeMode]);
  const int fluid = arrayops::TruncateToInteger(DP[PipeFluid]);
  {
    CallSite site(kPhByPressureCall);
    StoreFields(Fluid::Ph_derf(W[PipeMeanPressure], W[SinkConnectorH], mode, fluid, 1, 0),
                t + RecordByPressure);
  }
  {
    CallSite site(kPhByEnthalpyCall);
    StoreFields(Fluid::Ph_derf(W[PipeMeanPressure], W[SinkConnectorH], mode, fluid, 0, 1),
                t + RecordByEnthalpy);
  }
  // Numerator of the friction loss differentiated by density: F / (2 A^2 d) gives -2 F A^2 / (2
  // A^2 d)^2.
  t[JacobianFriction] = -2 * t[Friction] * t[AreaSquared];
  t[AreaDensitySquared] = Square(t[AreaDensity]);
  t[AreaDensitySquaredInverse] =
      SafeDivide(1.0, "1.0", t[AreaDensitySquared], "(2.0*(PerteDP3.A^2*PerteDP3.pro.d))^2");
  t[FlowSign] = Q > 0 ? 1.0 : -1.0;

  // Residual i by unknown j at i + 2 j; unknown 0 is PerteDP3.C1.P, unknown 1 PuitsP4.Q.
  double* J = s.store.jacobian;
  // Inlet pressure acts on the loss only through density, and 0.5 is its weight in the mean
  // pressure. Without friction, a 2 m rise and a density slope of 5e-7 give 1 - 0.5 * 5e-7 *
  // 19.6133, about 0.999995.
  J[0] = 1.0 + 0.5 * t[RecordByPressure + FieldD] *
                   (-StandardGravity * t[AltitudeDifference] -
                    t[AreaDensitySquaredInverse] * t[JacobianFriction]);
  J[2] = -t[AreaDensityInverse] * W[PipeCoefficient] *
         LossSlope(t, PipeQuadratic, Q, DP[PipeThreshold]);
  // The inlet pressure enters the outlet's pressure difference with a minus sign, and the share
  // does not depend on it.
  J[1] = -t[SectionSquared];
  J[3] = -t[TankDensityInverse] * 0.5 * DP[OutletLoss] *
         LossSlope(t, OutletQuadratic, Q, DP[OutletThreshold]);
  return 0;
}
