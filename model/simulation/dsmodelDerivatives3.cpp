// The eighth block: it continues the derivative section with the mixed system around
// simulation.nonlinear[3] (the enthalpies the flows carry along the loop, the linear systems
// of the two exchangers' c sides and the network solve), then the derivatives after it: the
// cells of EchangeurAPlaques1D2, VolumeC1, the command of pump 1, Moteur1 and the operating
// factor of pump 1.
#include "model/kit/linear_system.h"
#include "model/kit/model_blocks.h"
#include "model/plant/exchanger_heat.h"
#include "model/plant/pump1_command.h"
#include "model/plant/pumps.h"
#include "model/plant/tank.h"
#include "model/plant/volumes.h"
#include "model/simulation/derivatives3_temporaries.h"
#include "model/simulation/system3.h"

namespace {

// ---- Places ------------------------------------------------------------------------------

constexpr int kVolumeD2h = 3;   // X: VolumeD2.h, the exchangers' common inlet volume
constexpr int kVolumeC2h = 4;   // X: VolumeC2.h, their common outlet volume
constexpr int kVolumeA2h = 41;  // X: VolumeA2.h

// ---- Selected enthalpies and fractions ---------------------------------------------------

// A value chosen by a frozen flow direction: the target takes whenTrue while the discrete
// expression holds (a NaN holds), else whenFalse. The fraction of a tank line's section that
// its flow uses is the full section 1.0 while the expression holds, else the wetted fraction
// of the line's pipe.
constexpr int kCopy = -1;
struct Selection {
  int discrete;  // discreteexpr_N.
  int target;    // W slot
  VariableRef whenTrue;
  VariableRef whenFalse;
  int tankPipe = kCopy;  // a TankPipeId for a line's fraction
};

constexpr bool IsValidSelection(const Selection& s) {
  return s.discrete >= DiscreteExpressionFixedFirst && s.discrete <= DiscreteExpressionFixedLast &&
         IsAuxiliary(s.target) && IsValid(s.whenTrue) && IsValid(s.whenFalse) &&
         s.whenTrue.array != ModelArray::F && s.whenFalse.array != ModelArray::F &&
         (s.tankPipe == kCopy || s.tankPipe == TankInlet2 || s.tankPipe == TankOutlet2);
}

// At the head of every pass, in this order.
constexpr Selection kPassHead[] = {
    {23, 2291, {}, {}, TankInlet2},   // Bache1.fractionE2
    {17, 171, XRef(3), XRef(4)},      // VolumeD2.Cs2.h: VolumeD2.h or VolumeC2.h
    {13, 56, XRef(41), XRef(27)},     // PerteDP1.h: VolumeA2.h or VolumeD1.h
    {20, 14, XRef(26), XRef(0)},      // VolumeA1.Ce1.h: VolumeC1.h or VolumeA1.h
    {22, 18, XRef(46), XRef(0)},      // VolumeA1.Ce2.h: Bache1.h or VolumeA1.h
    {24, 2293, {}, {}, TankOutlet2},  // Bache1.fractionS2
    {14, 22, XRef(0), XRef(5)},       // VolumeA1.Cs1.h: VolumeA1.h or VolumeD3.h
};

// After linear system 1, in this order.
constexpr Selection kAfterLinearSystem1[] = {
    {19, 163, XRef(5), XRef(3)},     // VolumeD2.Ce.h: VolumeD3.h or VolumeD2.h
    {18, 309, XRef(5), WRef(353)},   // VolumeD3.Cs1.h: VolumeD3.h or VanneFuite.C2.h_vol
    {21, 1309, XRef(41), XRef(46)},  // PerteDP6.h: VolumeA2.h or Bache1.h
};

// After the scalar equation of CapteurT1.C2.h_vol.
constexpr Selection kVolumeC2Outlet = {25, 202, WRef(2331), XRef(41)};  // VolumeC2.Cs.h

static_assert(AllOf(kPassHead, IsValidSelection) && AllOf(kAfterLinearSystem1, IsValidSelection) &&
                  IsValidSelection(kVolumeC2Outlet),
              "selection out of range");

bool Holds(ModelInstanceData* data, int discrete) {
  return IsTrue(*DiscreteExpression(data, discrete));
}

double ValueOf(VariableRef v, const double* X, const double* W) {
  return v.array == ModelArray::X ? X[v.index] : W[v.index];
}

void Select(const Selection& s, ModelInstanceData* data, const double* X, const double* DP,
            double* W) {
  const bool holds = Holds(data, s.discrete);
  if (s.tankPipe == kCopy)
    W[s.target] = ValueOf(holds ? s.whenTrue : s.whenFalse, X, W);
  else
    W[s.target] = holds ? 1.0 : TankPipeWettedFraction(TankPipeId(s.tankPipe), W, DP);
}

template <size_t N>
void SelectAll(const Selection (&rows)[N], ModelInstanceData* data, const double* X,
               const double* DP, double* W) {
  for (const Selection& s : rows) Select(s, data, X, DP, W);
}

// ---- The linear systems of the exchangers' c sides ---------------------------------------

// The c side of an exchanger between VolumeD2 (its outlet to the exchanger) and VolumeC2 (its
// inlet from the series valve): the unknowns are the enthalpies on the volume sides of the
// series valve's inlet and of the exchanger's inlet, with the five cell means equal to the
// averages of their faces. While the flow leaves VolumeD2 the exchanger's inlet carries
// VolumeD2.h; otherwise the valve carries VolumeC2.h back.
struct ExchangerLinearSystem {
  LinearSystemTable system;  // unknowns: VanneSerieN.C1.h_vol, EchangeurAPlaques1DN.Ec.h_vol
  int discrete;              // the flow direction at VolumeD2's outlet
  int firstCell;             // X: Hmc[1]; Hmc[2..5] follow
  int inletFace;             // W: VolumeD2's outlet, the c-side inlet face Hcc[1]
  int firstFace;             // W: Hcc[2]; Hcc[3..5] follow
  int outlet;                // W: VolumeC2's inlet
  int temporaries;           // offset of the coefficient temporaries
};

constexpr ExchangerLinearSystem kExchangerSystems[] = {
    {{1, {"VanneSerie1.C1.h_vol", "EchangeurAPlaques1D1.Ec.h_vol"}, {232, 649}, {11, 12}}, 15, 6,
     167, 443, 198, b3LinearSystem1},
    {{2, {"VanneSerie2.C1.h_vol", "EchangeurAPlaques1D2.Ec.h_vol"}, {261, 936}, {14, 15}}, 16, 16,
     175, 730, 195, b3LinearSystem2},
};
constexpr int kExchangerCells = 5;
constexpr int kInnerFaces = kExchangerCells - 1;

constexpr bool IsValidExchangerSystem(const ExchangerLinearSystem& e) {
  return IsValidLinearSystem(e.system) && e.discrete >= DiscreteExpressionFixedFirst &&
         e.discrete <= DiscreteExpressionFixedLast && e.firstCell >= 0 &&
         e.firstCell + kExchangerCells <= ModelStateCount && IsAuxiliary(e.inletFace) &&
         IsAuxiliary(e.firstFace) && IsAuxiliary(e.firstFace + kInnerFaces - 1) &&
         IsAuxiliary(e.outlet) && e.temporaries >= 0 &&
         e.temporaries + ExchangerCoefficientCount <= b3TemporaryCount;
}
static_assert(AllOf(kExchangerSystems, IsValidExchangerSystem), "exchanger linear system");

// The coefficient temporaries, the linear system, then the faces: the inlet face, the four
// inner faces each from the cell mean and the face before it, and VolumeC2's inlet.
void ExchangerSide(const ExchangerLinearSystem& e, ModelInstanceData* data, const double* X,
                   double* W, const int* IUSER) {
  double* t = Derivatives3Temporaries(data) + e.temporaries;
  const double* Hmc = X + e.firstCell;
  const bool s = Holds(data, e.discrete);
  t[FlagOn] = s ? 1.0 : 0.0;
  t[InletTerm] = s ? -X[kVolumeD2h] : 0.0;
  t[FlagOff] = s ? 0.0 : 1.0;
  t[OutletTerm] = s ? 0.0 : -X[kVolumeC2h];
  t[AltSumHead] = 0.5 * t[InletTerm] + Hmc[0];
  SolveLinearSystem(
      e.system, data, W, IUSER,
      [&](LinearMatrix A) {
        t[CoefOn] = s ? -1.0 : 0.0;
        t[CoefOff] = s ? 0.0 : -1.0;
        A(1, 1) = t[FlagOff] * t[CoefOn] - t[CoefOff];
        A(1, 2) = t[FlagOn] * t[CoefOff] - t[CoefOn];
        A(2, 1) = 0.5 * t[CoefOn];
        A(2, 2) = 0.5 * t[CoefOff];
      },
      [&](double* b) {
        b[0] = -(t[FlagOn] * t[InletTerm] + t[FlagOff] * t[OutletTerm]);
        b[1] = -(((((Hmc[4] + t[AltSumHead]) - Hmc[1]) + Hmc[2]) - Hmc[3]) + 0.5 * t[OutletTerm]);
      });
  const double valveInlet = W[e.system.unknowns[0]];
  const double exchangerInlet = W[e.system.unknowns[1]];
  W[e.inletFace] = s ? X[kVolumeD2h] : exchangerInlet;
  double face = W[e.inletFace];
  for (int k = 0; k < kInnerFaces; ++k) {
    W[e.firstFace + k] = -2.0 * (0.5 * face - Hmc[k]);
    face = W[e.firstFace + k];
  }
  W[e.outlet] = s ? valveInlet : X[kVolumeC2h];
}

// ---- CapteurT1.C2.h_vol ------------------------------------------------------------------

// The enthalpy on the volume side of CapteurT1's outlet, a scalar equation of the fix-point
// loop: VolumeC2.h while the flow leaves VolumeC2, else VolumeA2.h.
constexpr int kCapteurT1 = 2331;         // W: CapteurT1.C2.h_vol
constexpr int kCapteurT1History = 13;    // its step-history entry, the preset
constexpr int kCapteurT1Direction = 25;  // discreteexpr_25., VolumeC2.Cs.Q > 0
constexpr ScalarEquationText kCapteurT1Text = {
    "CapteurT1.C2.h_vol",
    "(if discreteexpr_25. then  -VolumeC2.h else 0.0)-(if discreteexpr_25. then 0.0 else  "
    "-VolumeA2.h)",
    "(if discreteexpr_25. then -1.0 else 0.0)-(if discreteexpr_25. then 0.0 else -1.0)"};

void CapteurT1Enthalpy(ModelInstanceData* data, const double* X, double* W, const int* IUSER) {
  const bool t = Holds(data, kCapteurT1Direction);
  const double numerator = (t ? -X[kVolumeC2h] : 0.0) - (t ? 0.0 : -X[kVolumeA2h]);
  const double denominator = (t ? -1.0 : 0.0) - (t ? 0.0 : -1.0);
  ScalarEquation(W[kCapteurT1], data->named.stepHistory[kCapteurT1History], numerator,
                 denominator, ScalarForm::FixPoint, kCapteurT1Text, data, IUSER);
}

// ---- The mixed system --------------------------------------------------------------------

// One pass, with the flow directions frozen; false when the block goes to its exit.
bool MixedSystemPass(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  Derivatives3PassEnthalpies(MODEL_BLOCK_ARGS);
  return SolveSimulation3(modelData, X, W, DP, IUSER, QiErr);
}

void Run(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (!SolveMixedSystemPasses(kSimulation3Mixed, modelData, W, Z, IUSER, QiErr,
                              [&] { return MixedSystemPass(MODEL_BLOCK_ARGS); }))
    return;
  double* t = Derivatives3Temporaries(modelData);
  ExchangerCellBalances(kExchanger2Cells, t + b3Conductivities, modelData, F, W, DP, IUSER);
  MixingVolumeC1(t + b3ValveInlets, modelData, X, DP, F, W, Z, IUSER);
  Pump1Command(modelData, X, W, Z, DP, DUSER, IUSER);
  MotorCircuit(Moteur1, X, F, W, DP, modelData, IUSER);
  MotorShaft(Moteur1, X, F, W, DP, modelData, IUSER);
  // Pump 1's characteristic; its torque follows in the next block from the three named words.
  double* pump1 = t + b3Pump1Characteristic;
  PumpOperatingFactor(Pump1, W, DP, pump1);
  ModelNamedAreas& named = modelData->named;
  named.pump1AbsSpeed = pump1[PumpAbsSpeed];
  named.pump1TanTheta = pump1[PumpTanTheta];
  named.pump1TwoMinusTanTheta = pump1[PumpTwoMinusTan];
}

}  // namespace

void Derivatives3PassEnthalpies(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  SelectAll(kPassHead, modelData, X, DP, W);
  ExchangerSide(kExchangerSystems[0], modelData, X, W, IUSER);
  SelectAll(kAfterLinearSystem1, modelData, X, DP, W);
  CapteurT1Enthalpy(modelData, X, W, IUSER);
  Select(kVolumeC2Outlet, modelData, X, DP, W);
  ExchangerSide(kExchangerSystems[1], modelData, X, W, IUSER);
}

void dsmodelDerivativesPart3(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive() != 0) Run(MODEL_BLOCK_ARGS);
  BlockExitWithSystems(modelData, QiErr);
}
