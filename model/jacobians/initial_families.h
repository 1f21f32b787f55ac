// The families that the links of the Jacobian chain of initialization.nonlinear[2] write on
// several members: the characteristic of a centrifugal pump (pumps 1 to 3), the flow-sum
// products of a row's sensitivity to a torn flow, the flow-direction selector pair, the
// pressure losses PerteDP5, PerteDP6, PerteDP8, PerteDP2, PerteDP1 and PerteDP4, and the
// cell-density rows of both plate exchangers. Each member row holds the numbers of the
// temporaries it writes (jacobianTemp[k], k = 1 to 1336) and the places it reads; the
// statements are written once.
#pragma once

#include "model/initial/pump_pass.h"
#include "model/kit/equation_kit.h"
#include "model/kit/jacobian_chain.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"

#include "model/jacobians/initial_flows.h"

// ---- The pump characteristic --------------------------------------------------------------

// The division texts of a pump's characteristic.
struct PumpChainTexts {
  const char* flowSquare;          // "P.Qv_a*P.Qv_a"
  const char* flowSquareBySpeed;   // "P.Qv_a*P.Qv_a/P.w_a"
  const char* speed;               // "P.w_a"
  const char* denominator;         // "1.0+P.Qv_a*P.Qv_a/P.w_a/P.w_a"
  const char* angleByFlow;         // "1.0/(1.0+...)"
  const char* flow;                // "P.Qv_a"
  const char* angleBySpeed;        // "P.Qv_a/(1.0+...)"
  const char* speedSquare;         // "P.w_a^2"
  const char* tanDownNumerator, *tanDownSquare, *tanUpNumerator, *tanUpSquare;
  const char* curveNumerator;      // stored cut to 397 characters and "..."
  const char* tanSquareSquare;     // "(1+tan(P.theta)^2)^2"
  const char* torqueCurveNumerator, *twoMinusTanSquare;
  const char* speedDownSquare, *speedUpSquare;
};

// A pump in the chain: its derivative temporaries #1 to #39 (#3 only where the member stores
// it; #11, #14, #19 and #30 are numbers without a statement). The head products #1 to #4 lie
// from jacobianTemp[first], the characteristic #5 to #39 from jacobianTemp[characteristic].
// Pump 2's row is link 1's, which writes its head products in its own order after the
// characteristic (first 0).
struct PumpChainMember {
  PumpId pump;
  int first;
  int characteristic;
  bool enthalpyProduct;  // #3: (drho/dh) P2
  int byPressure, byEnthalpy;
  PumpChainTexts texts;
};

// Number #i of the member.
constexpr int PumpChainSlot(const PumpChainMember& m, int i) {
  if (i >= 5) return m.characteristic + i - 5;
  if (i == 4) return m.first + 2 + (m.enthalpyProduct ? 1 : 0);
  return m.first + i - 1;
}

enum PumpChainId { PumpChain1, PumpChain2, PumpChain3, PumpChainCount };
extern const PumpChainMember kPumpChain[PumpChainCount];

// The member's head products #1 to #4 in their order (pumps 1 and 3).
void PumpHeadProducts(PumpChainId id, ModelInstanceData* data, const double* W);
// The member's characteristic #5 to #39 in their order.
void PumpCharacteristicTerms(PumpChainId id, ModelInstanceData* data, const double* W);
// Both, as link 5 writes pumps 1 and 3.
inline void PumpChainTerms(PumpChainId id, ModelInstanceData* data, const double* W) {
  PumpHeadProducts(id, data, W);
  PumpCharacteristicTerms(id, data, W);
}

// ---- Pressure losses -----------------------------------------------------------------------

// How a member codes dr/drho: its row subtracts dP (Pa - (Pb + dP)) or adds it, and the
// quotient 2 khi F A^2 / (2 A^2 rho)^2 is one guarded division (with its texts) or the
// guarded reciprocal of the square times 2 khi F A^2.
struct LossChainMember {
  LossId loss;
  int first;              // jacobianTemp of the member's first temporary
  int khi;                // W
  int flow;               // W: Q
  bool addsLoss;          // the row adds dP
  const char* quotientNumerator;  // nullptr: the reciprocal form
  const char* divisorSquare;      // "(2.0*(P.A^2*P.pro.d))^2"
  int byPressure, byEnthalpy;     // the loss's own derivative records
};

// PerteDP1 and PerteDP4 are link 1's.
enum LossChainId {
  LossChainDP5, LossChainDP6, LossChainDP8, LossChainDP2, LossChainDP1, LossChainDP4,
  LossChainCount
};
extern const LossChainMember kLossChain[LossChainCount];

// The stored values of the member's friction law (HelperVar, laid out as LossValue).
inline const double* LossChainValues(ModelInstanceData* data, const LossChainMember& m) {
  return HelperVar(data) + LossLawOf(m.loss).helper + LossLawValues;
}

// Field f of the member's derivative record by pressure or by enthalpy.
inline double LossChainDerivative(ModelInstanceData* data, const LossChainMember& m,
                                  bool byEnthalpy, RecordField f) {
  return MIDAt(data, InitialPropertyDerivativeMID +
                         10 * ((byEnthalpy ? m.byEnthalpy : m.byPressure) - 1) + f);
}

// dr/drho of the member, its temporaries written from jacobianTemp[first] in the coded form:
//   quotient form:   -9.80665 dz; (2A^2 rho)^2; (-2 khi F A^2) / that; (a number without a
//                    statement); the difference
//   reciprocal form: khi F A^2; (2A^2 rho)^2; 1.0 / that; the combination with 2
// It returns the number of the temporary that holds dr/drho.
int LossDensitySensitivity(LossChainId id, ModelInstanceData* data);

// khi dF/dQ of the member: khi (|Q| + Q sgn(Q)) above its eps, khi eps at or below it, by the
// switch the residual evaluation stored.
double LossFlowSlope(LossChainId id, ModelInstanceData* data, const double* W, const double* DP);

// ---- Cell-density rows -----------------------------------------------------------------------

// The density rows of the fluid-side cells 1 to 4 of one exchanger: for cell k the base
// B = (start factor) (drho/dP) of the cell's own record, B times ddp/dqm of the cells listed
// for it, and for cells 3 and 4 the parts through the fluid flow.
struct DensityRowsMember {
  int first;                 // jacobianTemp of row 1's base
  int startFactor;           // jacobianTemp: +-0.2
  int byPressure[4];         // the cells' pressure records
  int products[4][4];        // jacobianTemp: ddp/dqm in the order of each row's products
  int lossByFlow[2];         // jacobianTemp: ddp/dqm of cells 1 and 2
  int flowRatio[2];          // jacobianTemp: dqm/dQ of cells 1 and 2
  int lossByVelocity[2];     // jacobianTemp: ddp/dqu of cells 1 and 2
  int velocityRatio;         // jacobianTemp: dqu/dQ
};

enum DensityRowsId { DensityRowsD1, DensityRowsD2, DensityRowsCount };
extern const DensityRowsMember kDensityRows[DensityRowsCount];

// The four rows' temporaries in their order.
void DensityRows(DensityRowsId id, ModelInstanceData* data);
