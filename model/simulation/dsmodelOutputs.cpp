// The sixth block: the end of the initial equations, the tank outlet with the system
// ".nonlinear[1]" of the initialisation, the closing initial update with the end of the
// global homotopy, the outputs, and the first part of the derivatives, whose section stays
// open for the next block.
#include "media/water_if97.h"
#include "model/data/initial_pre_values.h"
#include "model/kit/equation_kit.h"
#include "model/kit/model_blocks.h"
#include "model/plant/tank.h"
#include "model/simulation/system1.h"
#include "model/simulation/system_tank_outlet.h"
#include "source/messages.h"

namespace {

// ---- The reset signals of the pump-command sequences CmdPompes.STPO1 to STPO3 -------------

// Sequence k occupies W[b] to W[b + 124], b = 1777 + 125 (k - 1); its signals at these offsets.
enum SequenceSlot : int {
  TimerCopy = 32,    // TEX5: the copy of the source
  TimerOutput = 33,  // TEX5.yL.signal
  TimerSource = 34,
  RazOneDataSource = 41,
  RazOneComparedSource = 42,
  RazOneCompared = 64,  // TPL.RAZ1: the signal compared with the command
  RazOneCommand = 65,
  RazOneDifference = 66,
  RazOneOutput = 69,  // TPL.RAZ1.xL
  RazOneResetCopy = 71,
  RazOneOutputCopy = 72,
  RazOneData = 73,
  RazOneDifferenceCopy = 74,
  RazOneReset = 75,
  RazTwoOutput = 92,  // RAZ2.xL
  RazTwoResetCopy = 94,
  RazTwoOutputCopy = 95,
  RazTwoResetSecondCopy = 96,
  RazTwoCommonReset = 97,
  RazTwoCommonInput = 98,
  RazTwoReset = 99,
};

constexpr int SequenceBase(int k) { return 1777 + 125 * (k - 1); }
constexpr int kCommonReset = 1756;  // shared by the three sequences
constexpr int kCommonResetParameter = 941;
constexpr int kCommonInput = 1709;  // computed earlier in the section
constexpr int kNoParameter = -1;

struct PumpSequence {
  int base;
  int timerSource;       // DP that sets the timer's source, or kNoParameter
  int command;           // CmdPompes.Pre2, Pre4, Pre6 .uL.signal
  bool setsCommonReset;  // W[1756] := DP[941] before its RAZ2
};

// In the order of the equations.
constexpr PumpSequence kSequences[] = {
    {SequenceBase(1), kNoParameter, 1740, true},
    {SequenceBase(2), 965, 1744, false},
    {SequenceBase(3), 979, 1748, false},
};

static_assert(AllOf(kSequences,
                    [](const PumpSequence& q) {
                      return IsAuxiliary(q.base) && IsAuxiliary(q.base + RazTwoReset) &&
                             IsAuxiliary(q.command) &&
                             (q.timerSource == kNoParameter || IsParameter(q.timerSource));
                    }),
              "pump sequence out of range");
static_assert(kSequences[0].base + TimerOutput == 1810 &&
                  kSequences[1].base + RazOneOutput == 1971 &&
                  kSequences[2].base + RazTwoOutput == 2119,
              "CmdPompes.STPO1.TEX5.yL.signal, STPO2.TPL.RAZ1.xL, STPO3.RAZ2.xL");

// The initial values of the timer output and of the two reset blocks of one sequence. TPL.RAZ1
// passes its data input unless the compared signal equals the command (a NaN differs); RAZ2
// is reset by the common signals, and its output is 0.0 either way.
void PumpSequenceResets(const PumpSequence& q, const double* DP, double* W) {
  double* s = W + q.base;
  if (q.timerSource != kNoParameter) s[TimerSource] = DP[q.timerSource];
  s[TimerCopy] = s[TimerSource];
  s[TimerOutput] = s[TimerCopy];

  s[RazOneData] = s[RazOneDataSource];
  s[RazOneCompared] = s[RazOneComparedSource];
  s[RazOneCommand] = W[q.command];
  s[RazOneDifference] = AsReal(s[RazOneCompared] != s[RazOneCommand]);
  s[RazOneDifferenceCopy] = s[RazOneDifference];
  s[RazOneReset] = AsReal(s[RazOneDifferenceCopy] == 0.0);
  s[RazOneResetCopy] = s[RazOneReset];
  s[RazOneOutput] = s[RazOneData];
  if (IsTrue(s[RazOneResetCopy])) s[RazOneOutput] = 0.0;
  s[RazOneOutputCopy] = s[RazOneOutput];

  if (q.setsCommonReset) W[kCommonReset] = DP[kCommonResetParameter];
  s[RazTwoCommonReset] = W[kCommonReset];
  s[RazTwoCommonInput] = W[kCommonInput];
  s[RazTwoReset] = AsReal(IsTrue(s[RazTwoCommonReset]) || IsTrue(s[RazTwoCommonInput]));
  s[RazTwoResetCopy] = s[RazTwoReset];
  s[RazTwoResetSecondCopy] = s[RazTwoResetCopy];
  s[RazTwoOutput] = s[RazTwoResetSecondCopy];
  if (IsTrue(s[RazTwoResetCopy])) s[RazTwoOutput] = 0.0;
  s[RazTwoOutputCopy] = s[RazTwoOutput];
}

// ---- The tank outlet: PerteDP3, Bache1's outlet 1, PuitsP4 --------------------------------

namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;

constexpr const char* kSinkEnthalpyCall =
    "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.SpecificEnthalpy_PT(PuitsP4.P0, "
    "PuitsP4.T0, 0)";

constexpr ScalarEquationText kDerBacheZ = {"der(Bache1.z)", "Bache1.BQ", "Bache1.A*Bache1.pro.d"};

// The geometry of PerteDP3, the filling angle of outlet 1 and the sink's enthalpy, the system
// for PerteDP3.C1.P and PuitsP4.Q, then the tank's energy and mass balances. Returns false
// when the block goes to its exit.
bool TankOutletSection(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  using namespace tank_outlet;
  W[PipeArea] = 0.7853981633974483 * DP[PipeGeometry] * Square(DP[PipeD]);
  W[PipeMode] = DP[PropertyModeParameter];
  TankPipeAngle(TankOutlet1, modelData, X, W, Z, DP, IUSER);
  W[PipeCoefficient] =
      SafeDivide(DP[PipeLambda] * DP[PipeL], "PerteDP3.lambda*PerteDP3.L", DP[PipeD], "PerteDP3.D");
  {
    CallSite site(kSinkEnthalpyCall);
    W[SinkH] = IF97::SpecificEnthalpy_PT(DP[SinkP0], DP[SinkT0], 0);
  }

  if (!SolveNonlinearSystem(TankOutletSystem, modelData, X, W, IUSER, QiErr,
                            TankOutletResidual{DP, Z}, TankOutletJacobian{DP}))
    return false;

  double* t = BlockTemporaries(modelData, BlockOutputs);
  TankEnthalpyBalance(modelData, X, DP, F, W, Z, IUSER, 0.0, 0.0, t[LevelAboveFloor]);
  W[TankBQ] = W[FlowC3] + W[FlowP6] - W[SinkFlow] - W[FlowA1];
  ScalarEquation(F[BacheZ], 0.0, W[TankBQ], DP[TankArea] * W[TankDensity], ScalarForm::Singular,
                 kDerBacheZ, modelData, IUSER);
  return true;
}

// ---- The closing initial sections ---------------------------------------------------------

// The discrete variables restored to their saved initial values, in order.
constexpr PreValueRestore kClosingRestores[] = {
    {1037, 1},   // ClapetDP0_1.tferme
    {1036, 2},   // ClapetDP0_1.touvert
    {1056, 4},   // ClapetDP0_2.tferme
    {1055, 5},   // ClapetDP0_2.touvert
    {1075, 7},   // ClapetDP0_3.tferme
    {1074, 8},   // ClapetDP0_3.touvert
    {2244, 9},   // CmdPompes.NormalSecours1.Pre1.uL.signal
    {1738, 13},  // CmdPompes.Pre1.uL.signal
    {1742, 15},  // CmdPompes.Pre3.uL.signal
    {1746, 17},  // CmdPompes.Pre5.uL.signal
    {1802, 20},  // CmdPompes.STPO1.Pre1.uL.signal
    {1927, 24},  // CmdPompes.STPO2.Pre1.uL.signal
    {2052, 28},  // CmdPompes.STPO3.Pre1.uL.signal
    {1572, 32},  // ReguNiveau1.STVanneTOR1.Pre1.uL.signal
};
static_assert(AllOf(kClosingRestores,
                    [](PreValueRestore r) {
                      return IsValidRestore(r) && InitialPreValueSources[r.slot] == r.w;
                    }),
              "a restored variable reads the slot it was saved into");
static_assert(RestoreTargetsDisjoint(kClosingRestores, StartRelationRestores),
              "no variable is restored twice");

// The closing initial update: the discrete update of mode 2 with initialCall cleared around
// it, then the end of the global homotopy. Returns false when the block must end at once
// because the homotopy still has steps to go (lambda below 1 or not a number).
bool ClosingInitialUpdate(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ModelInstanceHeader& h = modelData->head;
  h.initialCall = 0;
  dsmodelDiscreteUpdate(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings, modelData, 2,
                        ShiftHistoryFlag(modelData, IUSER, demand));
  h.initialCall = 1;
  if (h.homotopyActive == 0) return true;
  if (!(h.homotopyLambda >= 1)) {
    if (h.modelStatus == 0) h.modelStatus = -996;  // the driver raises lambda
    return false;
  }
  h.homotopyActive = 0;
  h.homotopyLambda = 1.0;
  return true;
}

// ---- The outputs: the model has none, only the clause that ends the simulation ------------

constexpr int kStopSignal = 973;  // bound to DP[131]
constexpr int kStopClause = 0;

bool Run(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (SectionActive() != 0)
    for (const PumpSequence& q : kSequences) PumpSequenceResets(q, DP, W);
  if (InitialEquationSection(modelData, callStatus, IUSER) && !TankOutletSection(MODEL_BLOCK_ARGS))
    return false;
  if (InitialEquationSection(modelData, callStatus, IUSER))
    RestorePreValues(kClosingRestores, modelData, W);
  if (InitialUpdateSection(modelData, callStatus, IUSER) && !ClosingInitialUpdate(MODEL_BLOCK_ARGS))
    return false;
  if (LevelSection(modelData, 1, demand, callStatus)) {
    bool handled = false;
    if (WhenClause(
            modelData, kStopClause, [&] { return IsTrue(W[kStopSignal]); }, handled))
      TerminateSimulation("End of simulation");
  }
  // The derivatives; the section continues in the next block.
  if (LevelSection(modelData, 2, demand, callStatus)) {
    // The flow direction of EchangeurAPlaques1D2's f side, decided anew only at the start.
    SetDiscreteStartValues(ShapeOf(Simulation1Mixed), modelData, W, Z, IUSER);
    if (!SolveMixedSystem(Simulation1Mixed, Simulation1System, modelData, X, W, Z, IUSER, QiErr,
                          [] {}, FSideResidualOf{Echangeur2FSide, DP},
                          FSideJacobianOf{Echangeur2FSide}))
      return false;
  }
  return true;
}

}  // namespace

void dsmodelOutputs(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) Run(MODEL_BLOCK_ARGS);
  BlockExitWithSystems(modelData, QiErr);
}
