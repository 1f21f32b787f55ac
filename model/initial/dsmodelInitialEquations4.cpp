// Link 3, the last of the residual chain of initialization.nonlinear[2]: the terms the
// residuals read.
#include "model/kit/equation_kit.h"
#include "model/kit/model_blocks.h"
#include "model/plant/valves.h"

namespace {

constexpr RelationEntry kCs1Direction = {37, RelationOperator::Greater, "VolumeD2.Cs1.Q > 0",
                                         "(VolumeD2.Cs1.Q)-(0)"};
constexpr RelationEntry kCs3Direction = {38, RelationOperator::Greater, "VolumeD2.Cs3.Q > 0",
                                         "(VolumeD2.Cs3.Q)-(0)"};
constexpr RelationEntry kCe1Direction = {39, RelationOperator::Greater, "VolumeC1.Ce1.Q > 0",
                                         "(VolumeC1.Ce1.Q)-(0)"};
constexpr RelationEntry kCe2Direction = {40, RelationOperator::Greater, "VolumeC1.Ce2.Q > 0",
                                         "(VolumeC1.Ce2.Q)-(0)"};

// The truth of a flow-direction relation, kept in HelperVar[truth].
void FlowDirection(const RelationEntry& r, int truth, int flow, ModelInstanceData* data,
                   const double* W, double* Z, const int* IUSER) {
  HelperVar(data)[truth] = AsReal(EvaluateRelation(data, Z, IUSER, r, W[flow], 0.0) != 0);
}

// The enthalpy flows of the exchanger cells 2..5: hot-side flow times Hcc[i] and cold-side
// flow times Hcf[i], alternating from `first`.
void CellEnthalpyFlows(double* H, const double* W, int first, int hotFlow, int hcc, int coldFlow,
                       int hcf) {
  for (int i = 2; i <= 5; ++i) {
    H[first + 2 * (i - 2)] = W[hotFlow] * W[hcc + i];
    H[first + 1 + 2 * (i - 2)] = W[coldFlow] * W[hcf + i];
  }
}

void ValveLaw(PropertyValve v, ModelInstanceData* data, const double* DP, const double* W) {
  ValveLawMagnitudes(v, data, DP, W);
  ValveLawSquares(v, data, DP, W);
}

}  // namespace

// Step 14. The valve terms, flow products, the relations of the outlets of VolumeD2 and
// VolumeC1 (37 to 40) and the tank terms.
void InitialChainTerms(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ModelInstanceData* data = modelData;
  double* H = HelperVar(data);
  ValveLawSquares(PropertyValve::VanneUtil, data, DP, W);
  H[294] = W[166] * W[167];
  H[295] = W[162] * W[163];
  H[296] = W[170] * W[171];
  H[297] = W[174] * W[175];
  H[298] = W[201] * W[202];
  H[299] = W[174] * W[195];
  H[300] = W[166] * W[198];
  FlowDirection(kCs1Direction, 301, 166, data, W, Z, IUSER);
  ValveLaw(PropertyValve::VanneSerie1, data, DP, W);
  FlowDirection(kCs3Direction, 308, 174, data, W, Z, IUSER);
  ValveLaw(PropertyValve::VanneSerie2, data, DP, W);
  ValveLaw(PropertyValve::VanneBypass, data, DP, W);
  ValveLaw(PropertyValve::VanneFuite, data, DP, W);
  CellEnthalpyFlows(H, W, 328, 166, 441, 451, 451);
  CellEnthalpyFlows(H, W, 336, 174, 728, 738, 738);
  H[344] = W[51] * W[56];
  FlowDirection(kCe1Direction, 345, 992, data, W, Z, IUSER);
  FlowDirection(kCe2Direction, 346, 996, data, W, Z, IUSER);
  H[347] = W[2291] * W[2291];
  H[348] = AsReal(H[62] > DP[1019]);
  H[349] = SafeDivide(1.0, "1.0", W[2299], "Bache1.pro.d");
  H[350] = W[2293] * W[2293];
  H[351] = AsReal(H[78] > DP[1019]);
}

int dsmodelInitialEquationsPart4(CHAIN_LINK_PARAMS) {
  (void)jacobian;
  (void)n;
  InitialChainTerms(MODEL_BLOCK_ARGS);
  return 0;
}
