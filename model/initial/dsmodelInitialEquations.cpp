// The fifth block: the initial equations with the three nonlinear systems of the
// initialisation. It continues the initial-equation section opened by dsmodelStartValues,
// runs only while that section is active (the initial call), and leaves the section open for
// dsmodelOutputs. Its equations come in seven stretches: A, the system
// initialization.nonlinear[1] (B), C, initialization.nonlinear[2] (D), E,
// initialization.nonlinear[3] (F) and G; a system whose solve says so ends the block there.
#include "model/initial/system1.h"
#include "model/initial/system2.h"
#include "model/initial/system3.h"
#include "model/kit/model_blocks.h"
#include "model/plant/boundary_states.h"
#include "model/plant/command_logic.h"
#include "model/plant/families.h"
#include "model/plant/tank.h"
#include "model/plant/temperature_regulator.h"

namespace {

// ---- Medium modes -----------------------------------------------------------------------

// The model's medium-mode parameter, which every component's mode variable takes.
constexpr int MediumModeParameter = 0;

enum ModeId {
  ModeEchangeur2f, ModeVanneFuite, ModePompe1, ModePompe3, ModePerteDP1, ModePompe2,
  ModePerteDP5, ModeEchangeur1c, ModeEchangeur1f, ModeVanneSerie1, ModeVanneBypass,
  ModeBache1, ModePerteDP8, ModeVanneUtil, ModePerteDP4, ModePerteDP6, ModePerteDP2,
  ModeVanneSerie2, ModeEchangeur2c, ModePerteDP7, ModeVanneTOR2, ModeVanneTOR1,
  ModeCount
};

// By ModeId.
constexpr int kModes[ModeCount] = {
    691,   // EchangeurAPlaques1D2.modef
    336,   // VanneFuite.mode
    1087,  // PompeCentrifugeDyn1.mode
    1197,  // PompeCentrifugeDyn3.mode
    43,    // PerteDP1.mode
    1142,  // PompeCentrifugeDyn2.mode
    1266,  // PerteDP5.mode
    403,   // EchangeurAPlaques1D1.modec
    404,   // EchangeurAPlaques1D1.modef
    215,   // VanneSerie1.mode
    274,   // VanneBypass.mode
    2281,  // Bache1.mode
    1472,  // PerteDP8.mode
    81,    // VanneUtil.mode
    373,   // PerteDP4.mode
    1296,  // PerteDP6.mode
    2338,  // PerteDP2.mode
    245,   // VanneSerie2.mode
    690,   // EchangeurAPlaques1D2.modec
    1441,  // PerteDP7.mode
    1390,  // VanneTOR2.mode
    126,   // VanneTOR1.mode
};
static_assert(AllOf(kModes, IsAuxiliary), "mode out of range");

void SetMode(ModeId id, double* W, const double* DP) { W[kModes[id]] = DP[MediumModeParameter]; }

// ---- Machines ---------------------------------------------------------------------------

// A pump with its motor, and the order of its characteristic's statements.
struct Machine {
  MotorId motor;
  PumpRow pump;
};

enum MachineId { Machine1, Machine2, Machine3 };

constexpr Machine kMachines[] = {
    {Moteur1, {Pump1, PumpOrder::HeadFirst}},
    {Moteur2, {Pump2, PumpOrder::FlowFirst}},
    {Moteur3, {Pump3, PumpOrder::HeadFirst}},
};

// The pump's command with its motor's supply voltage, then the motor and pump constants.
void MachineConstants(MachineId id, double* W, const double* DP, const double* pre) {
  const Machine& m = kMachines[id];
  PumpCommand(m.pump.pump, W, DP, pre);
  MotorConstant(kMotors[m.motor], W, DP);
  PumpCharacteristic(m.pump, W, DP);
}

// The friction coefficient and the flow area of a pipe.
void PressureLossConstants(LossId id, double* W, const double* DP) {
  PressureLossFriction(kLosses[id], W, DP);
  PressureLossArea(kLosses[id], W, DP);
}

// The tank's specific enthalpy starts from its parameter.
constexpr int TankEnthalpyStart = 1012;  // DP

// Boolean parameter of VanneTOR2 that system [3] tests.
constexpr int VanneTOR2Opening = 1436;
constexpr int VanneTOR2OpeningParameter = 801;

// ---- The stretches of the block ---------------------------------------------------------

void StretchA(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  const double* pre = InitialPreValues(modelData);
  PumpSequences(W, DP, pre);
  X[tank_density::Enthalpy] = DP[TankEnthalpyStart];
  SetMode(ModeEchangeur2f, W, DP);
  ExchangerChannels(kExchangers[EchangeurAPlaques1D2], W, DP);
  RegulatorStart(W, DP, modelData, IUSER);
  ValveCapacityProduct(kValveCapacities[VanneFuite], W, DP);
  SetMode(ModeVanneFuite, W, DP);
  BoundaryEnthalpy(PuitsP3, W, DP);
  PressureLossConstants(PerteDP1, W, DP);
  SetMode(ModePompe1, W, DP);
  MachineConstants(Machine1, W, DP, pre);
  SetMode(ModePompe3, W, DP);
  MachineConstants(Machine3, W, DP, pre);
  HeatInputStep(modelData, DUSER, W, DP);
  MachineConstants(Machine2, W, DP, pre);
  SetMode(ModePerteDP1, W, DP);
  SetMode(ModePompe2, W, DP);
  SetMode(ModePerteDP5, W, DP);
  PressureLossConstants(PerteDP5, W, DP);
  SetMode(ModeEchangeur1c, W, DP);
  SetMode(ModeEchangeur1f, W, DP);
  ExchangerChannels(kExchangers[EchangeurAPlaques1D1], W, DP);
  ExchangerCellFactor(kExchangers[EchangeurAPlaques1D1], W, DP);
  BoundaryEnthalpy(SourceP1, W, DP);
  BoundaryEnthalpy(PuitsP1, W, DP);
  SetMode(ModeVanneSerie1, W, DP);
  RegulatorStartSwitches(W, DP);
  SetMode(ModeVanneBypass, W, DP);
  TankPipeAxis(TankOutlet2, W, DP);
  TankPipeAngle(TankOutlet2, modelData, X, W, Z, DP, IUSER);
  SetMode(ModeBache1, W, DP);
}

void StretchC(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  SetMode(ModePerteDP8, W, DP);
  PressureLossConstants(PerteDP8, W, DP);
  ValveCapacityProduct(kValveCapacities[VanneUtil], W, DP);
  SetMode(ModeVanneUtil, W, DP);
  SetMode(ModePerteDP4, W, DP);
  PressureLossConstants(PerteDP4, W, DP);
  TankPipeAxis(TankInlet2, W, DP);
  TankPipeAngle(TankInlet2, modelData, X, W, Z, DP, IUSER);
  SetMode(ModePerteDP6, W, DP);
  PressureLossConstants(PerteDP6, W, DP);
  SetMode(ModePerteDP2, W, DP);
  PressureLossConstants(PerteDP2, W, DP);
  RegulatorLimits(W, DP);
  SetMode(ModeVanneSerie2, W, DP);
  SetMode(ModeEchangeur2c, W, DP);
  ExchangerCellFactor(kExchangers[EchangeurAPlaques1D2], W, DP);
  BoundaryEnthalpy(SourceP2, W, DP);
  BoundaryEnthalpy(PuitsP2, W, DP);
}

void StretchE(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  for (const Coupling& c : kCouplings) CouplingTorque(c, W);
  RegulatorTransferStart(X, W);
  for (const Coupling& c : kCouplings) CouplingSpeed(c, X);
  CouplingTwist(kCouplings[CoupleurMecanique1], X, W, DP, modelData, IUSER);
  LevelValveCommand(W, DP, InitialPreValues(modelData));
  SetMode(ModePerteDP7, W, DP);
  PressureLossConstants(PerteDP7, W, DP);
  W[VanneTOR2Opening] = DP[VanneTOR2OpeningParameter];
  TankPipeAngle(TankInlet1, modelData, X, W, Z, DP, IUSER);
  SetMode(ModeVanneTOR2, W, DP);
  BoundaryEnthalpy(SourceP3, W, DP);
  SetMode(ModeVanneTOR1, W, DP);
  BoundaryEnthalpy(SourceP4, W, DP);
}

void StretchG(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  CouplingTwist(kCouplings[CoupleurMecanique3], X, W, DP, modelData, IUSER);
  CouplingTwist(kCouplings[CoupleurMecanique2], X, W, DP, modelData, IUSER);
  RegulatorIntegrator(X, W, DP, modelData, IUSER);
  RemainingCommandLogic(W, DP, InitialPreValues(modelData));
}

void InitialEquations(const InitialSystem2& system2, MODEL_BLOCK_PARAMS) {
  StretchA(MODEL_BLOCK_ARGS);
  // B: initialization.nonlinear[1], the tank's density Bache1.pro.d.
  if (!SolveNonlinearSystem(InitialTankSystem, modelData, X, W, IUSER, QiErr,
                            InitialTankResidual{DP}, InitialTankJacobian{DP}))
    return;
  StretchC(MODEL_BLOCK_ARGS);
  // D: initialization.nonlinear[2], the 101 unknowns of the exchangers, pumps, volumes and
  // valves, with the residual chain dsmodelInitialEquationsPart2 to Part4. A chain or
  // Jacobian result of 1 or 2, or a solve that ends the block, returns here.
  if (!InitialSystem2Stretch(system2, MODEL_BLOCK_ARGS)) return;
  StretchE(MODEL_BLOCK_ARGS);
  // F: initialization.nonlinear[3], the on/off valve branch, with its Jacobian formed in the
  // evaluation. A solve that ends the block returns here.
  if (!SolveNonlinearSystem(InitialBranchSystem, modelData, X, W, IUSER, QiErr,
                            InitialBranchResidual{DP, Z}, InitialBranchJacobian{DP}))
    return;
  StretchG(MODEL_BLOCK_ARGS);
}

}  // namespace

void InitialEquationBlock(const InitialSystem2& system2, MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive() != 0)
    InitialEquations(system2, MODEL_BLOCK_ARGS);
  BlockExitWithSystems(modelData, QiErr);
}

void dsmodelInitialEquations(MODEL_BLOCK_PARAMS) {
  InitialEquationBlock(kInitialSystem2, MODEL_BLOCK_ARGS);
}
