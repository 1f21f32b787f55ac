// The centrifugal pumps in the network solve (model/plant/pump_heads.h).
#include "model/plant/pump_heads.h"

#include <cmath>

namespace {

// The suction node's pressure PerteDP1.C2.P and VolumeC1.P behind the check valves.
constexpr int kSuction = 60;
constexpr int kVolumeC1P = 979;
// The gravity of the head.
constexpr double Gravity = 9.80665;

// Only the texts built from the pump's own name can be checked by rule; the outlet text names a
// check valve and is compared literally below. The intermediate values through HeadAbsFlow must
// end before the Jacobian's temporaries.
constexpr bool IsValidNetworkPump(const NetworkPump& p) {
  return IsAuxiliary(p.qv) && IsAuxiliary(p.qvA) && IsAuxiliary(p.wA) &&
         IsAuxiliary(p.reducedHead) && IsAuxiliary(p.hn) && IsAuxiliary(p.rise) &&
         IsAuxiliary(p.outlet) && IsAuxiliary(p.deltaP) && p.values >= SimulationResidualValuesMID &&
         p.values + HeadAbsFlow < SimulationJacobianTempMID &&
         IsValidComponentProperties(p.properties) &&
         FollowsRule(p.qvNomText, "@.Qv_nom", kPumps[p.pump].name) &&
         FollowsRule(p.headMin, "@.hn >= 0.0", kPumps[p.pump].name);
}
static_assert(AllOf(kNetworkPumps, IsValidNetworkPump), "network pump out of range");
// The valve numbers do not follow the pump numbers: pump 1 feeds ClapetDP0_2 and pump 2 feeds
// ClapetDP0_1.
static_assert(SameText(kNetworkPumps[NetPump3].outletMin, "ClapetDP0_3.C1.P >= 0.0") &&
                  SameText(kNetworkPumps[NetPump1].outletMin, "ClapetDP0_2.C1.P >= 0.0") &&
                  SameText(kNetworkPumps[NetPump2].outletMin, "ClapetDP0_1.C1.P >= 0.0") &&
                  SameText(kNetworkPumps[NetPump3].properties.callText,
                           "ThermoSysPro.Properties.Fluid.Ph(PompeCentrifugeDyn3.Pm, "
                           "PompeCentrifugeDyn3.h, PompeCentrifugeDyn3.mode, "
                           "PompeCentrifugeDyn3.fluid)") &&
                  SameText(kNetworkPumps[NetPump3].properties.checks.record[4].minText,
                           "PompeCentrifugeDyn3.pro_rec2.44_.T >= 200.0") &&
                  SameText(kNetworkPumps[NetPump3].properties.t.maxText,
                           "PompeCentrifugeDyn3.pro.T <= 6000.0"),
              "pump texts");

}  // namespace

// The density is read before ComponentPropertyStep runs, so W must already hold it on entry.
void NetworkPumpHead(const NetworkPump& p, ModelInstanceData* data, const double* X, double* W,
                     const double* DP) {
  const Pump& pump = kPumps[p.pump];
  const int qvNom = pump.w + 1, hnNom = pump.w + 2;
  double* v = MIDPointer(data, p.values);
  v[HeadInverseNominal] = SafeDivide(1.0, "1.0", W[qvNom], p.qvNomText);
  W[p.qvA] = v[HeadInverseNominal] * W[p.qv];
  v[HeadOneMinusC] = 1.0 - W[pump.e];
  v[HeadFlowTerm] = v[HeadOneMinusC] * W[p.qvA];
  // Flow times its absolute value keeps the sign of a reversed flow. With W[pump.e] = 1.5 and
  // W[p.wA] = 1, a reduced flow of 0.5 gives -0.125 + 1.5 = 1.375, and -0.5 gives 1.625.
  v[HeadAbsFlow] = std::fabs(W[p.qvA]);
  W[p.reducedHead] = v[HeadFlowTerm] * v[HeadAbsFlow] + W[pump.e] * Square(W[p.wA]);
  W[p.hn] = W[p.reducedHead] * W[hnNom];
  AssertPumpHead(W[p.hn], W[hnNom], p.headMin);
  W[p.rise] = Gravity * W[p.properties.fields + FieldD] * W[p.hn];
  W[p.outlet] = W[p.rise] + W[kSuction];
  AssertMin(W[p.outlet], 0.0, p.outletMin);
  ComponentPropertyStep(p.properties, W[kSuction], W[p.outlet], data, X, W, DP);
  // With lateTemperature set, the caller has to run NetworkPumpOutletDifference itself, or
  // W[p.deltaP] keeps its old value.
  if (!p.lateTemperature) NetworkPumpOutletDifference(p, data, W);
}

// Needs the record and W[p.outlet] that NetworkPumpHead has just produced, so it cannot run before
// it.
void NetworkPumpOutletDifference(const NetworkPump& p, ModelInstanceData* data, double* W) {
  CopyRecordT(p.properties, data, W);
  W[p.deltaP] = W[p.outlet] - W[kVolumeC1P];
}
