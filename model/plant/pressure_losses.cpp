// The pressure-loss law of the initial systems and of the network solve
// (model/plant/pressure_losses.h).
#include "model/plant/pressure_losses.h"

#include <cmath>

#include "model/kit/property_results.h"
#include "source/array_family.h"
#include "source/checked.h"
#include "source/context.h"

namespace {

constexpr double Gravity = 9.80665;

// Any array other than X is read from W; IsValidChoice rejects references to F.
double ValueOf(VariableRef v, const double* X, const double* W) {
  return v.array == ModelArray::X ? X[v.index] : W[v.index];
}

// The seven law values must fit between the two MID bounds, or LossFrictionLaw would write into a
// neighbouring area. PerteDP1 takes 22757 to 22763, and the next row starts at 22764.
constexpr bool IsValidNetworkLoss(const NetworkLoss& l) {
  return IsAuxiliary(l.flow) && IsParameter(l.eps) && IsParameter(l.z1) && IsParameter(l.z2) &&
         IsAuxiliary(l.friction) && IsAuxiliary(l.total) && IsAuxiliary(l.known) &&
         IsAuxiliary(l.computed) && l.values >= SimulationResidualValuesMID &&
         l.values + LossValueCount <= SimulationJacobianTempMID &&
         IsValidComponentProperties(l.properties);
}
static_assert(AllOf(kNetworkLosses, IsValidNetworkLoss), "network pressure loss out of range");
constexpr const NetworkLoss& kDP1 = kNetworkLosses[NetPerteDP1];
// The texts are pasted together by macros, so samples are compared in full at compile time,
// including rows whose enthalpy has another owner (PerteDP5) or whose computed end is C2
// (PerteDP6).
static_assert(SameText(kDP1.divisionText, "2.0*(PerteDP1.A^2*PerteDP1.pro.d)") &&
                  SameText(kDP1.computedMin, "PerteDP1.C1.P >= 0.0") &&
                  SameText(kDP1.properties.meanPressureMin, "PerteDP1.Pm >= 0.0") &&
                  SameText(kDP1.properties.callText,
                           "ThermoSysPro.Properties.Fluid.Ph(PerteDP1.Pm, PerteDP1.h, "
                           "PerteDP1.mode, PerteDP1.fluid)") &&
                  SameText(kNetworkLosses[NetPerteDP5].properties.callText,
                           "ThermoSysPro.Properties.Fluid.Ph(PerteDP5.Pm, VolumeA1.Ce1.h, "
                           "PerteDP5.mode, PerteDP5.fluid)") &&
                  SameText(kDP1.properties.checks.record[0].minText,
                           "PerteDP1.pro_rec2.47_.cp >= 1E-009") &&
                  SameText(kDP1.properties.checks.x.maxText, "PerteDP1.pro.x <= 1.0") &&
                  SameText(kDP1.properties.t.minText, "PerteDP1.pro.T >= 200.0") &&
                  SameText(kNetworkLosses[NetPerteDP6].computedMin, "PerteDP6.C2.P >= 0.0"),
              "pressure-loss texts");

}  // namespace

void LossFrictionLaw(const PressureLoss& pipe, const LossTerms& t, const char* divisionText,
                     double* v, double* W, int friction, int total) {
  v[LossAbsFlow] = std::fabs(t.Q);
  v[LossAboveEps] = AsReal(v[LossAbsFlow] > t.eps);
  // The product keeps the sign of Q: with eps 1, Q = -2 gives -4 and Q = 0.5 gives 0.5. Both
  // branches equal Q eps at |Q| = eps, so the law has no jump there.
  v[LossKhiSquare] = W[pipe.k] * (IsTrue(v[LossAboveEps]) ? t.Q * v[LossAbsFlow] : t.Q * t.eps);
  v[LossAreaSquare] = Square(W[pipe.a]);
  v[LossDivisor] = (2.0 * v[LossAreaSquare]) * t.density;
  v[LossInverse] = SafeDivide(1.0, "1.0", v[LossDivisor], divisionText);
  W[friction] = v[LossInverse] * v[LossKhiSquare];
  v[LossAltitude] = t.secondAltitude - t.firstAltitude;
  // The height term is positive when the second port is the higher one: density 1000 and a
  // difference of 10 add 98066.5.
  W[total] = W[friction] + (Gravity * t.density) * v[LossAltitude];
}

void LossMeanPressure(const LossLaw& p, double* W) {
  W[p.meanPressure] = 0.5 * (W[p.ports[0]] + W[p.ports[1]]);
  RuntimeSectionReset();
  AssertMin(W[p.meanPressure], 0.0, p.meanPressureText);
}

void ChooseUpstream(const UpstreamChoice& c, ModelInstanceData* data, const double* X,
                    double* W, double* Z, const int* IUSER) {
  // A reference into the helper store, so the truth outlives this call for the residuals and the
  // Jacobian.
  double& truth = HelperVar(data)[c.truth];
  truth = AsReal(EvaluateRelation(data, Z, IUSER, c.relation, W[c.flow], 0.0) != 0);
  // The choice follows the stored truth, not the present sign of the flow, which may differ
  // between events. For PerteDP1 a true relation takes X[41], a false one X[27].
  W[c.target] = ValueOf(IsTrue(truth) ? c.whenTrue : c.whenFalse, X, W);
}

void LossFlowDirection(const LossLaw& p, ModelInstanceData* data, const double* X, double* W,
                       double* Z, const int* IUSER) {
  ChooseUpstream(p.direction, data, X, W, Z, IUSER);
}

// Needs Pm from LossMeanPressure and the upstream enthalpy from LossFlowDirection, since both are
// arguments of the property call.
void LossFriction(const LossLaw& p, ModelInstanceData* data, double* W, const double* DP) {
  double* record = HelperVar(data) + RecordHelper(p.record);
  {
    CallSite site(p.callText);
    StoreFields(kept::Ph(site, W[p.meanPressure], W[p.direction.target],
                         arrayops::TruncateToInteger(W[p.mode]),
                         arrayops::TruncateToInteger(DP[p.fluid])),
                record);
  }
  RuntimeSectionReset();
  CheckRecord(record, p.recordChecks);
  const int density = p.properties + FieldD;
  // Only the density is copied now, because the friction law needs it; LossSecondPass takes the
  // other fields from the same stored record.
  W[density] = record[FieldD];
  RuntimeSectionReset();
  AssertBounds(W[density], p.densityBounds);

  // The altitudes are passed second port first, as LossTerms expects. Adding LossLawValues steps
  // over the relation's truth: PerteDP1 keeps that at helper 253 and the law's values at 254 to
  // 260.
  LossFrictionLaw(kLosses[p.id],
                  {W[p.direction.flow], DP[p.eps], W[density], DP[p.altitudes[0]],
                   DP[p.altitudes[1]]},
                  p.divisionText, HelperVar(data) + p.helper + LossLawValues, W, p.friction,
                  p.total);
}

void LossFirstPass(const LossLaw& p, ModelInstanceData* data, const double* X, double* W,
                   double* Z, const double* DP, const int* IUSER) {
  LossMeanPressure(p, W);
  LossFlowDirection(p, data, X, W, Z, IUSER);
  LossFriction(p, data, W, DP);
}

// The record must already be filled by LossFriction. The range 0 to 8 copies x to u and leaves T
// for a later call with 8 to 9; first must not exceed last, as the count is cast to an unsigned
// type.
void LossSecondPass(const LossLaw& p, ModelInstanceData* data, double* W, int first, int last) {
  CopyRecordFields(HelperVar(data) + RecordHelper(p.record), W + p.properties,
                   p.secondPass + first, static_cast<size_t>(last - first));
}

// Takes the density from pro.d, an unknown of the solve, and must run before
// NetworkLossProperties, which needs the pressure computed here.
void NetworkLossFriction(const NetworkLoss& l, ModelInstanceData* data, double* W,
                         const double* DP) {
  LossFrictionLaw(kLosses[l.loss],
                  {W[l.flow], DP[l.eps], W[l.properties.fields + FieldD], DP[l.z2], DP[l.z1]},
                  l.divisionText, MIDPointer(data, l.values), W, l.friction, l.total);
  // The total is the C1 pressure minus the C2 pressure: with a known 10 and a total of 2, a
  // computed inlet is 12 and a computed outlet 8.
  W[l.computed] = l.computesInlet ? W[l.known] + W[l.total] : W[l.known] - W[l.total];
  AssertMin(W[l.computed], 0.0, l.computedMin);
}

void NetworkLossProperties(const NetworkLoss& l, ModelInstanceData* data, const double* X,
                           double* W, const double* DP) {
  // Puts the two pressures back in C1, C2 order, whichever end was computed.
  const double inlet = W[l.computesInlet ? l.computed : l.known];
  const double outlet = W[l.computesInlet ? l.known : l.computed];
  ComponentPropertyStep(l.properties, inlet, outlet, data, X, W, DP);
  // T is copied but d is not: writing the record's d over pro.d would replace the unknown that the
  // residual compares with it.
  CopyRecordT(l.properties, data, W);
}
