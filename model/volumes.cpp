/*
 * Computes the enthalpy derivative of a volume fed through pumps and check valves whose flow may
 * reverse. The fluid properties come first because the final division needs their density; then
 * the inlets settle which enthalpy they carry, and the balance sums those results.
 */
#include "model/volumes.h"

#include "media/fluid.h"
#include "source/array_family.h"

namespace Fluid = ThermoSysPro::Properties::Fluid;

namespace {

constexpr int kD = 1;  // the density field of a property record

// The relation, the enthalpy the check valve carries, the enthalpy entering the volume and,
// from the pump's mean enthalpy, the enthalpy at the pump's suction.
void Inlet(const MixingVolume& v, const VolumeInlet& i, double* t, ModelInstanceData* data,
           const double* X, double* W, double* Z, const int* IUSER) {
  // The direction is decided once and kept, so the lines below cannot disagree about it.
  t[InletEnters] = AsReal(EvaluateRelation(data, Z, IUSER, i.flowIn, W[i.flow], 0.0) != 0);
  const bool enters = IsTrue(t[InletEnters]);
  t[InletA] = enters ? 1.0 : 0.0;
  t[InletM] = t[InletA] - (enters ? 0.0 : 1.0);
  // Both directions reduce to a denominator of 1. Entering, the valve's enthalpy is 2 * pump -
  // upstream: 110 and 100 give 120. Otherwise it is the volume's own h.
  const double numerator = ((enters ? -X[v.upstream] : 0.0) + (2.0 * t[InletA]) * X[i.pump]) +
                           t[InletM] * (enters ? 0.0 : -X[v.h]);
  const double denominator = -((enters ? 0.0 : -1.0) + t[InletM] * (enters ? -1.0 : 0.0));
  ScalarEquation(W[i.valve], data->named.stepHistory[i.history], numerator, denominator,
                 ScalarForm::Singular, i.valveText, data, IUSER);
  W[i.enthalpy] = enters ? W[i.valve] : X[v.h];
  // Mirrors the inlet's enthalpy about the pump's mean: 2 * 110 - 120 = 100, the upstream value
  // when flow enters.
  W[i.suction] = -2.0 * (0.5 * W[i.enthalpy] - X[i.pump]);
}

}  // namespace

void MixingVolumeBalance(const MixingVolume& v, double* inletTemporaries,
                         ModelInstanceData* data, const double* X, double* F, double* W,
                         double* Z, const double* DP, const int* IUSER) {
  {
    CallSite site(v.propertiesCall);
    StoreFields(Fluid::Ph(W[v.P], X[v.h], arrayops::TruncateToInteger(W[v.mode]),
                          arrayops::TruncateToInteger(DP[v.fluid])),
                W + v.pro);
  }
  for (int n = 0; n < VolumeInletCount; ++n)
    Inlet(v, v.inlets[n], inletTemporaries + n * VolumeInletTemporaryCount, data, X, W, Z,
          IUSER);
  const VolumeInlet* in = v.inlets;
  // Names three inlets explicitly, so a different VolumeInletCount needs this sum changed too.
  W[v.BH] = ((W[in[0].flow] * W[in[0].enthalpy] + W[in[1].flow] * W[in[1].enthalpy]) +
             W[in[2].flow] * W[in[2].enthalpy]) -
            W[v.outflow] * W[v.outflowEnthalpy];
  ScalarEquation(F[v.derivative], data->named.stepHistory[v.history], W[v.BH],
                 DP[v.V] * W[v.pro + kD], ScalarForm::Singular, v.balance, data, IUSER);
}
