// The seventh block: it continues the derivative section with the f-side face enthalpies of
// EchangeurAPlaques1D2, the temperature regulator's limiters with the valve coefficients and
// pump speed ratios, the tank density (simulation.nonlinear[2]) and the tank's pipe angles,
// the check valves' open states and, at the initial time, the discrete expressions of the
// next block's mixed system.
#include <initializer_list>

#include "model/check_valves.h"
#include "model/derivatives2_temporaries.h"
#include "model/equation_kit.h"
#include "model/model_blocks.h"
#include "model/pumps.h"
#include "model/system_sim2.h"
#include "model/system_sim3.h"
#include "model/tank.h"
#include "model/temperature_regulator.h"
#include "model/valves.h"

namespace {

// The f side of EchangeurAPlaques1D2: five cells between six faces.
struct ExchangerSide {
  RelationEntry flowPositive;  // Qcf[1] > 0
  int flow;                    // W: Qcf[1]
  int inletEnthalpy;           // W: Ef.h_vol
  int outletEnthalpy;          // W: Sf.h_vol
  int firstCell;               // X: Hmf[1], the cells k = 1..5 at firstCell + k - 1
  int firstFace;               // W: Hcf[1], the faces j = 1..6 at firstFace + j - 1
  int faceHistory;             // step-history entry of the guess of Hcf[6]
};
constexpr ExchangerSide kExchanger2F = {
    {17, RelationOperator::Greater, "EchangeurAPlaques1D2.Qcf[1] > 0",
     "(EchangeurAPlaques1D2.Qcf[1])-(0)"},
    738, 939, 942, 21, 739, 9};
constexpr int kCells = 5;

// The model keeps the numerator text of Hcf[6] cut to its first 400 characters.
constexpr auto kFace6Numerator = StoredText(
    "(if EchangeurAPlaques1D2.Qcf[1] > 0 then  -EchangeurAPlaques1D2.Ef.h_vol else  "
    "-EchangeurAPlaques1D2.Sf.h_vol)+2.0*((if EchangeurAPlaques1D2.Qcf[1] > 0 then 0.0 else "
    "1.0)*EchangeurAPlaques1D2.Hmf[5]-(if EchangeurAPlaques1D2.Qcf[1] > 0 then 0.0 else "
    "1.0)*EchangeurAPlaques1D2.Hmf[4]+(if EchangeurAPlaques1D2.Qcf[1] > 0 then 0.0 else "
    "1.0)*EchangeurAPlaques1D2.Hmf[3]-(if EchangeurAPlaques1D2.Qcf[1] ...");
static_assert(sizeof kFace6Numerator.text == StoredTextLimit + 1, "the stored text, whole");
constexpr ScalarEquationText kFace6Text = {
    "EchangeurAPlaques1D2.Hcf[6]", kFace6Numerator.text,
    "(if EchangeurAPlaques1D2.Qcf[1] > 0 then 0.0 else 1.0)-(if EchangeurAPlaques1D2.Qcf[1] > 0 "
    "then 1.0 else 0.0)"};

// The face enthalpies: the inlet face Hcf[6] from the flow direction (the inlet's enthalpy
// for a positive flow, else the alternating sum of the cells from the outlet's), then each
// face from the cell mean and the face after it, down to Hcf[1].
void FaceEnthalpies(const ExchangerSide& e, ModelInstanceData* data, const double* X,
                    double* W, double* Z, const int* IUSER) {
  double* t = Derivatives2Temporaries(data);
  const double* Hmf = X + e.firstCell - 1;  // Hmf[k], k = 1..5
  double* Hcf = W + e.firstFace - 1;        // Hcf[j], j = 1..6
  t[b2QcfState] = AsReal(EvaluateRelation(data, Z, IUSER, e.flowPositive, W[e.flow], 0) != 0);
  const bool positive = IsTrue(t[b2QcfState]);
  t[b2ReverseFactor] = positive ? 0.0 : 1.0;
  t[b2AltPair54] = t[b2ReverseFactor] * Hmf[5] - t[b2ReverseFactor] * Hmf[4];
  t[b2AltTerm3] = t[b2ReverseFactor] * Hmf[3];
  const double numerator =
      (positive ? -W[e.inletEnthalpy] : -W[e.outletEnthalpy]) +
      2.0 * (((t[b2AltPair54] + t[b2AltTerm3]) - t[b2ReverseFactor] * Hmf[2]) +
             t[b2ReverseFactor] * Hmf[1]);
  const double denominator = t[b2ReverseFactor] - (positive ? 1.0 : 0.0);
  ScalarEquation(Hcf[kCells + 1], data->named.stepHistory[e.faceHistory], numerator,
                 denominator, ScalarForm::Singular, kFace6Text, data, IUSER);
  for (int j = kCells; j >= 1; --j) Hcf[j] = -2.0 * (0.5 * Hcf[j + 1] - Hmf[j]);
}

void Run(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  FaceEnthalpies(kExchanger2F, modelData, X, W, Z, IUSER);

  RegulatorAdd2(X, W, DP);
  Limiter(Limiteur1, modelData, W, Z, DP, IUSER);
  ValveCoefficient(VanneSerie2, W, DP);
  RegulatorAdd3(W, DP);
  Limiter(Limiteur2, modelData, W, Z, DP, IUSER);
  ValveCoefficient(VanneBypass, W, DP);
  PumpSpeedRatio(Pump2, X, W);
  PumpSpeedRatio(Pump1, X, W);

  if (!SolveTankDensity(modelData, X, W, DP, IUSER, QiErr)) return;
  TankPipeAngle(TankOutlet2, modelData, X, W, Z, DP, IUSER);
  PumpSpeedRatio(Pump3, X, W);
  ValveCoefficient(VanneSerie1, W, DP);
  TankPipeAngle(TankInlet2, modelData, X, W, Z, DP, IUSER);

  for (CheckValveId valve : {ClapetDP0_3, ClapetDP0_1, ClapetDP0_2})
    CheckValveOpenState(valve, modelData, W);

  // The discrete expressions of the next block's mixed system start from their relations on
  // the initial call and on calls at the initial time; at any other call they keep what the
  // mixed system left.
  SetDiscreteStartValues(kSimulation3Mixed, modelData, W, Z, IUSER);
}

}  // namespace

void dsmodelDerivativesPart2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive != 0) Run(MODEL_BLOCK_ARGS);
  BlockExit(modelData, QiErr);
}
