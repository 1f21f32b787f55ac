// The pipe pressure losses of the network solve (model/pressure_losses.h).
#include "model/pressure_losses.h"

#include <cmath>

namespace {

// The gravity of the hydrostatic term.
constexpr double Gravity = 9.80665;

// Checks each slot of a row against the array it indexes. The stored values must also fit as one
// block of NetworkLossValueCount doubles that ends before SimulationJacobianTempMID begins.
constexpr bool IsValidNetworkLoss(const NetworkLoss& l) {
  return IsAuxiliary(l.flow) && IsParameter(l.eps) && IsParameter(l.z1) && IsParameter(l.z2) &&
         IsAuxiliary(l.friction) && IsAuxiliary(l.total) && IsAuxiliary(l.known) &&
         IsAuxiliary(l.computed) && l.values >= SimulationResidualValuesMID &&
         l.values + NetworkLossValueCount <= SimulationJacobianTempMID &&
         IsValidComponentProperties(l.properties);
}
static_assert(AllOf(kNetworkLosses, IsValidNetworkLoss), "network pressure loss out of range");
constexpr const NetworkLoss& kDP1 = kNetworkLosses[NetPerteDP1];
// Spot checks of the texts the table macro joins, among them rows whose enthalpy or computed
// pressure is named after another component or the pipe's other end.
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

void NetworkLossFriction(const NetworkLoss& l, ModelInstanceData* data, double* W,
                         const double* DP) {
  const PressureLoss& pipe = kLosses[l.loss];
  const double Q = W[l.flow];
  // The density is the solve's current unknown, read from the component's slot and not from the
  // record computed later.
  const double rho = W[l.properties.fields + FieldD];
  double* v = MIDPointer(data, l.values);
  v[LossAbsFlow] = std::fabs(Q);
  v[LossFlag] = v[LossAbsFlow] > DP[l.eps] ? 1.0 : 0.0;
  // q keeps the sign of Q, so reverse flow gives a negative term. With eps = 0.001, Q = -2 gives
  // -4 and Q = 0.0005 gives 5e-7; both branches equal Q eps at |Q| = eps, so there is no jump.
  const double q = v[LossFlag] != 0 ? Q * v[LossAbsFlow] : Q * DP[l.eps];
  v[LossTerm] = W[pipe.k] * q;
  v[LossAreaSquare] = Square(W[pipe.a]);
  v[LossDivisor] = 2.0 * v[LossAreaSquare] * rho;
  v[LossInverse] = SafeDivide(1.0, "1.0", v[LossDivisor], l.divisionText);
  W[l.friction] = v[LossInverse] * v[LossTerm];
  // Positive when C2 lies higher: 10 m at a density of 1000 adds 98066.5 to the total.
  v[LossAltitude] = DP[l.z2] - DP[l.z1];
  W[l.total] = W[l.friction] + Gravity * rho * v[LossAltitude];
  // With 100000 known and a total of 5000, a computed inlet gets 105000 and a computed outlet
  // 95000.
  W[l.computed] = l.computesInlet ? W[l.known] + W[l.total] : W[l.known] - W[l.total];
  AssertMin(W[l.computed], 0.0, l.computedMin);
}

void NetworkLossProperties(const NetworkLoss& l, ModelInstanceData* data, const double* X,
                           double* W, const double* DP) {
  // NetworkLossFriction must have run first, since it writes the pressure at the computed end.
  const double inlet = W[l.computesInlet ? l.computed : l.known];
  const double outlet = W[l.computesInlet ? l.known : l.computed];
  ComponentPropertyStep(l.properties, inlet, outlet, data, X, W, DP);
  // Copying d as well would overwrite the unknown that the residual compares with the record.
  CopyRecordT(l.properties, data, W);
}
