// The model function's blocks and the generated functions they call.
#pragma once

#include "model/kit/sections.h"

void dsmodelBody(MODEL_BLOCK_PARAMS);

// The twelve equation blocks, in the order dsmodelBody runs them.
void dsmodelParameters(MODEL_BLOCK_PARAMS);
void dsmodelParametersPart2(MODEL_BLOCK_PARAMS);
void dsmodelStartValues(MODEL_BLOCK_PARAMS);
void dsmodelStartRelations(MODEL_BLOCK_PARAMS);
void dsmodelInitialEquations(MODEL_BLOCK_PARAMS);
void dsmodelOutputs(MODEL_BLOCK_PARAMS);
void dsmodelDerivativesPart2(MODEL_BLOCK_PARAMS);
void dsmodelDerivativesPart3(MODEL_BLOCK_PARAMS);
void dsmodelDerivativesPart4(MODEL_BLOCK_PARAMS);
void dsmodelDerivativesPart5(MODEL_BLOCK_PARAMS);
void dsmodelDerivativesPart6(MODEL_BLOCK_PARAMS);
void dsmodelCrossings(MODEL_BLOCK_PARAMS);

// The residual chain of initialization.nonlinear[2], called by the initial equations at each
// residual evaluation of that system: Part2 calls Part3, Part3 calls Part4. Each link takes
// the 18 block arguments, the system's Jacobian storage and its size (both passed on
// unread), and returns 0 to go on, or 1 or 2 to make the initial equations leave their block
// at once; a link passes 1 or 2 of the next link straight back, and the last link returns 0.
#define CHAIN_LINK_PARAMS MODEL_BLOCK_PARAMS, double *jacobian, int n
#define CHAIN_LINK_ARGS MODEL_BLOCK_ARGS, jacobian, n
using ChainLink = int (*)(CHAIN_LINK_PARAMS);
int dsmodelInitialEquationsPart2(CHAIN_LINK_PARAMS);
int dsmodelInitialEquationsPart3(CHAIN_LINK_PARAMS);
int dsmodelInitialEquationsPart4(CHAIN_LINK_PARAMS);
// Link 3's terms of the residuals: valve laws, enthalpy flows, relations 37 to 40, tank terms.
void InitialChainTerms(MODEL_BLOCK_PARAMS);

// What a link returns after calling the next one.
inline int ChainResult(int next) { return next == 1 || next == 2 ? next : 0; }

// The first-call constants and string slots, run by dsblock_model.
void FirstCallSection(double* W, ModelInstanceData* modelData);

// The sections of dsmodelStartValues that follow the end of the parameters-changed section.
void StartValueSections(MODEL_BLOCK_PARAMS);

// The discrete-variable update: mode 0 at the start of a pass, 2 after the initial
// equations, 1 at the end of a pass; dsmodelStepHistory is its continuation.
#define DISCRETE_UPDATE_PARAMS                                                              \
  double *time, double *X, double *XD, double *U, double *DP, int *IP, int *LP, double *F, \
      double *Y, double *W, double *Z, double *DUSER, int *IUSER, char **strings,          \
      ModelInstanceData *modelData
void dsmodelDiscreteUpdate(DISCRETE_UPDATE_PARAMS, int mode, int shiftHistory);
void dsmodelStepHistory(DISCRETE_UPDATE_PARAMS, int mode, int shiftHistory);
void dsmodelDiscreteUpdateStatic(double* time, double* X, double* XD, double* U, double* DP,
                                 int* IP, int* LP, double* F, double* Y, double* W, double* Z,
                                 double* DUSER, int* IUSER, char** strings, int mode,
                                 int initialCallValue, int eventActiveValue, int shiftHistory);

// shiftHistory of the discrete updates after the initial equations and at the end of a pass.
inline int ShiftHistoryFlag(const ModelInstanceData* data, const int* IUSER, const int* demand) {
  return data->head.inlineIntegration != 0 && IUSER[IuserIntegratorDriven] != 0 && *demand == 4 ? 1 : 0;
}

// Generated helpers that nothing calls.
void dsmodelEmptyStub();
int dsmodelZeroStub();
