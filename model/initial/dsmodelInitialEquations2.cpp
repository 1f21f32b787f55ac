// Link 1 of the residual chain of initialization.nonlinear[2]: from the iterate, pass 1 of
// EchangeurAPlaques1D2 up to the wall of its cell 3, with the property records of pumps 1
// and 2 and four flow balances between its equations; then link 2.
#include "model/initial/exchanger_pass1.h"
#include "model/initial/pump_pass.h"
#include "model/kit/model_blocks.h"

namespace {

// Step 1. EchangeurAPlaques1D2, pass 1, opening: HelperVar[0] := |Qcf[1]| first, the cold-side
// flows and pressure losses of cells 1 to 5, cold cells 5 and 1, hot cell 1's properties;
// relation 17.
void Exchanger2Pass1Opening(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass1(kExchangerPass1[Exchanger2Pass1], 0, modelData, X, W, DP, Z, IUSER);
}

// Step 2. The property records and mass flows of PompeCentrifugeDyn1 and PompeCentrifugeDyn2;
// the flows PerteDP1.Q, PerteDP6.Q, VolumeC2.Cs.Q and VolumeD2.Cs3.Q.
void PumpRecordsAndFlows(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  PumpPass1(Pump1, 0, modelData, X, W, DP);
  PumpPass1(Pump2, 0, modelData, X, W, DP);
  W[51] = (W[996] + W[1002]) + W[992];  // PerteDP1.Q, the flows into VolumeC1
  W[1304] = W[17] - W[308];             // PerteDP6.Q = VolumeA1.Ce2.Q - VolumeD3.Cs1.Q
  W[201] = W[51] + W[1304];             // VolumeC2.Cs.Q
  W[174] = W[201] - (W[166] + W[170]);  // VolumeD2.Cs3.Q, the exchanger's hot-side flow
}

// Step 3, first part. EchangeurAPlaques1D2, pass 1: the hot-side flow, cells 5, 4, 3 and 2,
// ending inside the wall conductance of cell 3 (its product); link 2 goes on from there.
void Exchanger2Pass1HotSide(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ExchangerPass1(kExchangerPass1[Exchanger2Pass1], 1, modelData, X, W, DP, Z, IUSER);
}

}  // namespace

int dsmodelInitialEquationsPart2(CHAIN_LINK_PARAMS) {
  Exchanger2Pass1Opening(MODEL_BLOCK_ARGS);
  PumpRecordsAndFlows(MODEL_BLOCK_ARGS);
  Exchanger2Pass1HotSide(MODEL_BLOCK_ARGS);
  return ChainResult(dsmodelInitialEquationsPart3(CHAIN_LINK_ARGS));
}
