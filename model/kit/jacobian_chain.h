// The analytic Jacobian chains: the links' signature and results, the owning block's call,
// the fixed storage of the chain of initialization.nonlinear[2] (temporaries, derivative
// records, the values its residual evaluation leaves) and the differentiation forms every
// link is written in.
//
// A chain is straight-line code cut into links. Every link takes the 18 block arguments, the
// address of element 0 of the n x n column-major matrix and n (only passed on), calls the
// next link with the same 20 arguments and returns ChainResult of its answer; the last link
// returns 0. No link has an entry test or an early return, and none reads IP, LP, F, Y,
// DUSER, callStatus, demand or time. A failure (division by zero, power outside its domain,
// a property function) throws ModelError out of the chain; the owning block's solve loop
// catches it and hands the failed evaluation to the solver. Values stored before the failure
// keep their new contents.
#pragma once

#include <algorithm>
#include <cmath>

#include "media/fluid_record.h"
#include "model/kit/model_blocks.h"
#include "model/kit/model_data.h"
#include "model/kit/sections.h"
#include "source/checked.h"

// ---- The links --------------------------------------------------------------------------

// The chain of initialization.nonlinear[2]: link 1 calls link 2 and so on to link 10.
int dsmodelInitialJacobian(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart2(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart3(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart4(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart5(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart6(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart7(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart8(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart9(CHAIN_LINK_PARAMS);
int dsmodelInitialJacobianPart10(CHAIN_LINK_PARAMS);

// The size of the system whose Jacobian the initial chain fills.
constexpr int InitialJacobianSize = ModelSystemLayouts[SystemInitial2].n;

// ---- The owning block's call --------------------------------------------------------------

// The solver status words that ask for a Jacobian: 2, or -19 to -11.
constexpr bool JacobianRequested(int status) {
  return status == 2 || (status > -20 && status <= -11);
}

// Every position of the n x n matrix to 0.0, before each evaluation of a chain.
inline void ZeroJacobian(double* jacobian, int n) {
  std::fill(jacobian, jacobian + static_cast<long>(n) * n, 0.0);
}

// The block's call of a chain: the zero fill, then the first link with the block's 18
// arguments, the matrix and n. A result of 1 or 2 makes the block leave through its exit.
inline int CallJacobianChain(ChainLink first, MODEL_BLOCK_PARAMS, double* jacobian, int n) {
  ZeroJacobian(jacobian, n);
  return ChainResult(first(MODEL_BLOCK_ARGS, jacobian, n));
}

// Entry (row, column) of a column-major n x n matrix.
constexpr int JacobianPosition(int row, int column, int n) { return row + column * n; }

// Entry (row, column) of the initial system's matrix, the position folded at compile time.
template <int row, int column>
double& InitialJacobianEntry(double* jacobian) {
  static_assert(row >= 0 && row < InitialJacobianSize && column >= 0 &&
                    column < InitialJacobianSize,
                "entry outside the matrix");
  return jacobian[JacobianPosition(row, column, InitialJacobianSize)];
}

// ---- Storage of the initial chain ---------------------------------------------------------

constexpr int InitialJacobianTempCount = 1336;
constexpr int InitialPropertyDerivativeCount = 70;
// The values the residual evaluation leaves for the chain: HelperVar[0] to HelperVar[351].
constexpr int InitialResidualValueCount = InitialJacobianTempMID - InitialJacobianValuesMID;

static_assert(InitialJacobianValuesMID == HelperVarBaseMID, "residual values are HelperVar[0..]");
static_assert(InitialJacobianTempMID + InitialJacobianTempCount <= InitialPropertyDerivativeMID,
              "temporaries end before the derivative records");
static_assert(InitialPropertyDerivativeMID + 10 * InitialPropertyDerivativeCount <=
                  HelperStoreEndMID,
              "derivative records inside the helper store");

constexpr bool IsInitialJacobianTemp(int k) { return k >= 1 && k <= InitialJacobianTempCount; }
constexpr bool IsInitialPropertyDerivative(int m) {
  return m >= 1 && m <= InitialPropertyDerivativeCount;
}
constexpr bool IsInitialResidualValue(int k) {
  return k >= 0 && k < InitialResidualValueCount;
}

// jacobianTemp[k], k = 1 to 1336, at MID[17075 + k].
template <int k>
double& InitialJacobianTemp(ModelInstanceData* data) {
  static_assert(IsInitialJacobianTemp(k), "temporary number outside 1..1336");
  return MIDAt(data, InitialJacobianTempMID - 1 + k);
}

// jacobianPropertyDerivative[m], m = 1 to 70: ten fields in FluidPropertiesPh order at
// MID[125296 + 10 (m - 1)]; odd m by pressure, even m by specific enthalpy.
template <int m>
double* InitialPropertyDerivative(ModelInstanceData* data) {
  static_assert(IsInitialPropertyDerivative(m), "record number outside 1..70");
  return MIDPointer(data, InitialPropertyDerivativeMID + 10 * (m - 1));
}

// HelperVar[k] as the residual evaluation of the same iterate left it, k = 0 to 351.
template <int k>
double InitialResidualValue(ModelInstanceData* data) {
  static_assert(IsInitialResidualValue(k), "not a value of the residual evaluation");
  return HelperVar(data)[k];
}

// ---- Differentiation forms ----------------------------------------------------------------

// The factor of d abs(x): +1 for x > 0, -1 otherwise (0 and NaN included).
inline double Sgn(double x) { return x > 0 ? 1.0 : -1.0; }

// A choice on a stored condition (a relation's state or a switch kept as a double): ifSet
// unless the double is 0 (a NaN counts as set).
inline double Selected(double stored, double ifSet, double ifClear) {
  return stored == 0 ? ifClear : ifSet;
}
// The selector pair of a stored flag: (flag == 0 ? 0 : 1) and (flag == 0 ? 1 : 0).
inline double WhenSet(double flag) { return flag == 0 ? 0.0 : 1.0; }
inline double WhenClear(double flag) { return flag == 0 ? 1.0 : 0.0; }

// max(1E-009, x): the floor, the derivative factor written inline (0.0 only strictly below
// the floor; a NaN gives 1.0) and the flag form (1E-009 <= x ? 0 : 1), tested by WhenClear.
constexpr double ViscosityFloorValue = 1E-009;
inline double MaxFloorDerivative(double x) { return ViscosityFloorValue > x ? 0.0 : 1.0; }
inline double MaxFloorFlag(double x) { return ViscosityFloorValue <= x ? 0.0 : 1.0; }

// d F(Q)/dQ of the regularised square F(Q) = (if abs(Q) > eps then Q*abs(Q) else Q*eps),
// chosen by the test the residual evaluation stored (a NaN counts as set); absQ is the
// stored abs(Q).
inline double RegularisedSquareDerivative(double aboveFlag, double absQ, double Q, double eps) {
  return aboveFlag == 0 ? eps : absQ + Q * Sgn(Q);
}

// The factor 1/den^2 of a quotient's derivative: the guarded 1.0 / square with the texts
// "1.0" and the denominator's text followed by "^2" (see ZEN_SQUARED).
inline double ReciprocalOfSquare(double square, const char* squareText) {
  return SafeDivide(1.0, "1.0", square, squareText);
}
#define ZEN_SQUARED(denominatorText) denominatorText "^2"

// The exponent p - 1 of d x^p, as the double p - 1 gives and its text (for 0.8:
// -0.19999999999999996); the factor p is folded into the row's literal.
struct DerivativeExponent {
  double value;
  const char* text;
};
inline double DerivativePow(double base, const char* baseText, DerivativeExponent e) {
  return CheckedPow(base, baseText, e.value, e.text);
}

// ---- Property-derivative calls -------------------------------------------------------------

// Call texts: the function path, "(", the argument texts, then the seeds.
#define ZEN_CALL_WATER_PH_DER \
  "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph_der("
#define ZEN_CALL_FLUID_PH_DERF "ThermoSysPro.Properties.Fluid.Ph:derf("
#define ZEN_CALL_VISC_DT_DERF \
  "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf("
#define ZEN_CALL_COND_DT_DERF \
  "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT:derf("
#define ZEN_SEEDS_BY_PRESSURE ", 1, 0)"
#define ZEN_SEEDS_BY_ENTHALPY ", 0, 1)"
#define ZEN_SEEDS_BY_DENSITY ", 1.0, 0.0)"
#define ZEN_SEEDS_BY_TEMPERATURE ", 0.0, 1.0)"

// A derivative record: the call text names the call on the function-name stack while it
// runs (CallSite), and the returned record is copied field by field into its ten doubles.
template <typename Call>
void StoreDerivativeRecord(double* record, const char* callText, Call&& call) {
  const CallSite site(callText);
  StoreFields(call(), record);
}

// A scalar transport derivative under the same protocol.
template <typename Call>
double TransportDerivative(const char* callText, Call&& call) {
  const CallSite site(callText);
  return call();
}
