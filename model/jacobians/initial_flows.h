// What the links of the Jacobian chain of initialization.nonlinear[2] share beyond the
// chain's contract: the constants folded into their literals, the derivative records and the
// pump slots that the flow-sum products read, and the flow-sum and selector families. It
// needs nothing of the model's component tables, so the exchanger cells' links include it too.
#pragma once

#include "model/kit/jacobian_chain.h"

// The constants folded into the chain's literals.
constexpr double ChainGravity = 9.80665;
constexpr double ChainHalfGravity = 4.903325;
constexpr double ChainSigmoidSlope = 50.0;

// The derivative records the families read (jacobianPropertyDerivative numbers): by
// pressure, then by enthalpy.
enum ChainRecord : int {
  RecordPump1ByP = 7, RecordPump1ByH = 8,
  RecordPump2ByP = 9, RecordPump2ByH = 10,
  RecordPump3ByP = 53, RecordPump3ByH = 54,
};

// The pump flows Qv1 and Qv2 and the pump densities (W).
enum : int { ChainPump1Qv = 1108, ChainPump2Qv = 1163, ChainPump1Density = 1129,
             ChainPump2Density = 1184 };

// jacobianTemp[k] at run time, for the family rows whose numbers the tables check.
inline double& ChainTemp(ModelInstanceData* data, int k) {
  return MIDAt(data, InitialJacobianTempMID - 1 + k);
}

// ---- Flow-sum products and selectors -------------------------------------------------------

// The products of a row's sensitivity s to a flow that contains the pump mass flows, from
// jacobianTemp[first]: -s (withNegation), Qv2 s, 0.5 (drho/dh)2 Qv2 s, Qv1 s,
// (drho/dP)1 Qv1 s, (drho/dP)2 Qv2 s.
template <int first, bool withNegation>
void FlowSumSpread(ModelInstanceData* data, const double* W, double s) {
  constexpr int o = withNegation ? 1 : 0;
  if constexpr (withNegation) InitialJacobianTemp<first>(data) = -s;
  double& qv2 = InitialJacobianTemp<first + o>(data);
  qv2 = W[ChainPump2Qv] * s;
  InitialJacobianTemp<first + 1 + o>(data) =
      (0.5 * InitialPropertyDerivative<RecordPump2ByH>(data)[FieldD]) * qv2;
  double& qv1 = InitialJacobianTemp<first + 2 + o>(data);
  qv1 = W[ChainPump1Qv] * s;
  InitialJacobianTemp<first + 3 + o>(data) =
      InitialPropertyDerivative<RecordPump1ByP>(data)[FieldD] * qv1;
  InitialJacobianTemp<first + 4 + o>(data) =
      InitialPropertyDerivative<RecordPump2ByP>(data)[FieldD] * qv2;
}

// The sensitivity s itself at jacobianTemp[first], then its products from first + 1.
template <int first, bool withNegation>
void FlowSumProducts(ModelInstanceData* data, const double* W, double s) {
  InitialJacobianTemp<first>(data) = s;
  FlowSumSpread<first + 1, withNegation>(data, W, s);
}

// The selector pair of a stored flow-direction truth: (flag ? -1 : 0), (flag ? 0 : -1).
template <int first>
void SelectorPair(ModelInstanceData* data, double flag) {
  InitialJacobianTemp<first>(data) = Selected(flag, -1.0, 0.0);
  InitialJacobianTemp<first + 1>(data) = Selected(flag, 0.0, -1.0);
}

