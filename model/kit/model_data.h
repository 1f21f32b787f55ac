// model/kit/: what every block of the model stands on: this record and its sections, the
// equation kit, the frames of the nonlinear, mixed and linear systems, the Jacobian chains'
// contract, the property records and checks, the model function and its services. It includes
// no other folder of the model.
//
// The model's data record, ModelInstanceData: the runtime words shared with the driver
// (ModelInstanceHeader, first, so that a ModelInstanceData* is a ModelInstanceHeader*), then
// the model's own storage.
//
// Storage plan. The record read as an array of doubles is addressed by index, MID[n] being
// double n from the record's start. Everything the equation code addresses by double index
// lives in one flat helper store that spans MID[29] to MID[126729]:
//   - the stores of the nonlinear systems whose positions the Jacobian chains fix
//     (initialization.nonlinear[2] from MID[39], simulation.nonlinear[3] from MID[19635]);
//   - the helper values HelperVar[k] = MID[16724 + k], with the record temporaries of the
//     initial equations at HelperVar[107212 + 10 N];
//   - the other systems' double stores, the mixed-system memories and a temporary region per
//     equation block, at the places of the layout tables below.
// The words and areas that the skeleton, the driver and the FMI layer name follow the helper
// store as named members; the integer parts of the systems live in one integer area. The
// rest of the fixed record size is padding, so that later additions are absorbed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/kit/model_interface.h"
#include "model/kit/property_results.h"
#include "solvers/nonlinear_words.h"
#include "source/context.h"
#include "source/instance_header.h"

constexpr size_t ModelInstanceDataBytes = 1132576;

constexpr int ModelStateCount = 47;
constexpr int ModelAuxiliaryCount = 2364;
constexpr int ModelParameterCount = 1033;
constexpr int ModelRelationCount = 54;
constexpr int ModelCrossingCount = 2 * ModelRelationCount;  // event indicators
constexpr int ModelWhenClauseCount = 150;
constexpr int ModelDiscreteCount = 99;
constexpr int ModelHistoryCount = 126;
constexpr int ModelHomotopySlotCount = 109;
constexpr int ModelHomotopyStoreSize = 110;
constexpr int ModelInitialPreValueCount = 36;
constexpr int ModelStringSlotCount = 50;
constexpr int ModelStringSlotSize = 500;
constexpr int ModelTimeEventCount = 37;  // conditions 0 to 36; the heat step has its own word
constexpr int ModelIntegerAreaSize = 412;
constexpr int ModelProfilingRecordCount = 0;
constexpr int ModelOwnedObjectCount = 0;
constexpr int ModelExtra1Length = 0;
constexpr int ModelExtra2Length = 0;

// ---- The flat helper store --------------------------------------------------------------

// The first double after the runtime words.
constexpr int HelperStoreFirstMID =
    static_cast<int>((sizeof(ModelInstanceHeader) + sizeof(double) - 1) / sizeof(double));
constexpr int HelperStoreEndMID = 126730;  // one past the last fixed position
constexpr int HelperStoreSize = HelperStoreEndMID - HelperStoreFirstMID;
constexpr int HelperVarBaseMID = 16724;    // HelperVar[k] = MID[16724 + k]

// Areas cleared by ModelInstanceDataReset: the double area after the leading words and the
// area of the initial start-value sections, whose first 36 doubles are the initial
// pre-value slots.
constexpr int LeadingAreaEndMID = 4 + 24193;  // the leading words take the first 4 doubles
constexpr int StartValueAreaMID = LeadingAreaEndMID;
constexpr int StartValueAreaSize = 12027;
constexpr int InitialPreValuesMID = StartValueAreaMID;

// Fixed positions read by the analytic Jacobian chains.
constexpr int InitialJacobianValuesMID = 16724;   // values of the residual evaluation, to 17075
constexpr int InitialJacobianTempMID = 17076;     // jacobianTemp[k] = MID[17075 + k], k = 1..1336
constexpr int InitialPropertyDerivativeMID = 125296;  // jacobianPropertyDerivative[m], 10 each
constexpr int InitialWaterPhRecordsMID = 125026;  // Water_Ph records of both exchangers, to 125195
constexpr int SimulationResidualValuesMID = 22730;    // simulation.nonlinear[3], to 22873
constexpr int SimulationJacobianTempMID = 22874;      // its chain temporaries, to 23311
constexpr int SimulationPropertyRecordsMID = 126250;  // 24 records of 10 doubles
constexpr int SimulationDerivativeRecordsMID = 126490;  // 24 records of 10 doubles
constexpr int RecordTemporaryBaseHelperVar = 107212;  // record N at HelperVar[107212 + 10 N]

// ---- Nonlinear systems -------------------------------------------------------------------

// Doubles of a system store, in this order: the Jacobian (n x n, column-major: residual i by
// unknown j at i + n j), the solver's real work (n(n+15)/2 + 20), residuals, unknowns, a spare
// vector, saved unknowns, saved residuals and a second spare vector (n each). Ints in the
// integer area: the solver's integer work (n + 20), the saved flag, the initialisation count
// seen at the last solve.
enum ModelSystem {
  SystemInitial1,    // initialization.nonlinear[1], the tank
  SystemInitial2,    // initialization.nonlinear[2], exchangers, pumps, volumes, valves
  SystemInitial3,    // initialization.nonlinear[3], the on/off valve branch
  SystemInitialMixed,  // the mixed system ".nonlinear[1]" of the initial equations
  SystemSimulation1,
  SystemSimulation2,
  SystemSimulation3,
  SystemSimulation4,
  SystemSimulation5,
  SystemSimulation6,
  ModelSystemCount
};

constexpr int SystemWorkLength(int n) { return n * (n + 15) / 2 + 20; }
constexpr int SystemDoubleCount(int n) { return n * n + SystemWorkLength(n) + 6 * n; }
constexpr int SystemIntCount(int n) { return n + 20 + 2; }

struct SystemLayout {
  const char* tag;
  int n;
  int baseMID;         // first double of the store
  int integerBase;     // first int in the integer area
};

// The free stretch MID[18562..19634] between the initial system 3 helpers and the simulation
// system 3 store holds the smaller stores.
constexpr int SmallStoresMID = 18562;
constexpr SystemLayout ModelSystemLayouts[ModelSystemCount] = {
    {"initialization.nonlinear[1]", 1, SmallStoresMID, 0},
    {"initialization.nonlinear[2]", 101, 39, 23},
    {"initialization.nonlinear[3]", 5, HelperVarBaseMID + 1688, 146},
    {".nonlinear[1]", 2, SmallStoresMID + 35, 173},
    {"simulation.nonlinear[1]", 9, SmallStoresMID + 88, 197},
    {"simulation.nonlinear[2]", 1, SmallStoresMID + 351, 228},
    {"simulation.nonlinear[3]", 41, 19635, 251},
    {"simulation.nonlinear[4]", 4, SmallStoresMID + 386, 314},
    {"simulation.nonlinear[5]", 2, SmallStoresMID + 484, 340},
    {"simulation.nonlinear[6]", 9, SmallStoresMID + 537, 364},
};

// Linear systems 1 and 2 (2 unknowns each): doubles matrix (n x n), right-hand side, solution,
// the solver's real work (16); ints the solver's integer work (2n + 1), the factor state, the
// parameter and event counts seen at the last factorisation.
constexpr int LinearSystemCount = 2;
constexpr int LinearSystemN = 2;
constexpr int LinearRealWorkLength = 16;
constexpr int LinearIntWorkLength = 2 * LinearSystemN + 1;
constexpr int LinearSystemDoubleCount = LinearSystemN * LinearSystemN + 2 * LinearSystemN +
                                        LinearRealWorkLength;
constexpr int LinearSystemIntCount = LinearIntWorkLength + 3;
constexpr int LinearSystemsMID = SmallStoresMID + 800;
constexpr int LinearSystemsIntegerBase = 395;

// Memories of the mixed systems: the blended variables after the previous discrete check,
// and the crossing values of the discrete variables' relations at the previous solution.
struct MixedSystemLayout {
  ModelSystem system;
  int blendCount;
  int crossingCount;
  int baseMID;  // blendOld first, crossingOld after it
};

constexpr int MixedMemoriesMID = 36224;  // after the start-value area
constexpr MixedSystemLayout ModelMixedSystemLayouts[] = {
    {SystemInitialMixed, 2, 2, MixedMemoriesMID},
    {SystemSimulation1, 80, 1, MixedMemoriesMID + 4},
    {SystemSimulation3, 409, 13, MixedMemoriesMID + 85},
    {SystemSimulation4, 47, 4, MixedMemoriesMID + 507},
    {SystemSimulation5, 18, 2, MixedMemoriesMID + 558},
    {SystemSimulation6, 80, 1, MixedMemoriesMID + 578},
};

// Discrete expressions of the mixed systems ("discreteexpr_N."), one double each, 0.0 or 1.0.
// Numbers 13 to 25 are consecutive at MID[126237..126249]; the others have their slots here.
constexpr int DiscreteExpressionFixedFirst = 13;
constexpr int DiscreteExpressionFixedLast = 25;
constexpr int DiscreteExpressionFixedMID = 126237;
constexpr int DiscreteExpressionsMID = MixedMemoriesMID + 700;  // discreteexpr_N at + N
constexpr int DiscreteExpressionMax = 99;

// Temporaries of each equation block (common subexpressions, property records, Boolean
// subexpressions, stored values of expressions, guess values): one region per block, laid
// out by the block's own code.
enum ModelBlock {
  BlockInitialEquations,
  BlockOutputs,
  BlockDerivativesPart2,
  BlockDerivativesPart3,
  BlockDerivativesPart4,
  BlockDerivativesPart5,
  BlockDerivativesPart6,
  BlockCrossings,
  BlockSimulationJacobian,
  ModelBlockCount
};
constexpr int BlockTemporariesMID = 37024;
constexpr int BlockTemporariesSize = 8192;
static_assert(DiscreteExpressionsMID + DiscreteExpressionMax < BlockTemporariesMID, "overlap");
static_assert(BlockTemporariesMID + ModelBlockCount * BlockTemporariesSize <=
                  HelperVarBaseMID + RecordTemporaryBaseHelperVar,
              "block temporaries reach the record temporaries");

// ---- Named members -----------------------------------------------------------------------

// Objects the model owns and releases at reset, last first.
struct ModelOwnedObject {
  void* object;
  void (*release)(void*);
};

// The step history at the last accepted point (model/kit/accepted_starts.h), with the time
// and the states it was accepted at.
struct AcceptedStarts {
  int32_t valid;
  int32_t away;  // an evaluation at other states has refreshed the step history since
  double time;
  double states[ModelStateCount];
  double historyTime;
  double historyPreviousTime;
  double history[ModelHistoryCount];
  double historyPrevious[ModelHistoryCount];
};

struct ModelNamedAreas {
  // Discrete variables of the discrete update: pre values, the driver's second block.
  double preValues[ModelDiscreteCount];
  double preValuesSecond[ModelDiscreteCount];
  // Step history of the iteration variables and state derivatives.
  double stepHistoryTime;
  double stepHistoryPreviousTime;
  double stepHistory[ModelHistoryCount];
  double stepHistoryPrevious[ModelHistoryCount];
  // Homotopy start-value stores, slots 0 to 108.
  double homotopyStartValues[ModelHomotopyStoreSize];
  double homotopyStepValues[ModelHomotopyStoreSize];
  // Event indicators at the last step and their history, index = indicator + 1.
  double crossingAtLastStep[ModelCrossingCount + 1];
  double crossingHistory[4][ModelCrossingCount + 1];
  // Relation k = 1..54 at index k.
  double relationValue[ModelRelationCount + 1];       // left side minus right side
  double relationHysteresis[ModelRelationCount + 1];  // kept by the relation evaluator
  double relationOffset[ModelRelationCount + 1];      // its second output
  double relationScale[ModelRelationCount + 1];       // |left side|, at least 1
  double relationReserved[ModelRelationCount + 1];    // cleared with the others, unused
  // Pump 1 values handed from the third to the fourth derivative block.
  double pump1AbsSpeed;
  double pump1TanTheta;
  double pump1TwoMinusTanTheta;
  // Sample operators: two counters per operator; this model has none.
  double sampleCounters[2];
  // Analytic Jacobian hand-over (not read by this model).
  double* jacobianA;
  double* jacobianB;
  double* jacobianC;
  double* jacobianD;
  void* jacobianP1;
  void* jacobianP2;
  void* jacobianP3;
  int32_t jacobianNx;
  int32_t jacobianNu;
  int32_t jacobianNy;
  int32_t jacobianI;
  int32_t jacobianResultWordPassed;
  // Relation flags, k = 1..54 at index k.
  int32_t relationActive[ModelRelationCount + 1];
  int32_t relationState[ModelRelationCount + 1];
  // When-clause edge flags and their working copy.
  int32_t whenEdgePre[ModelWhenClauseCount];
  int32_t whenEdgeNext[ModelWhenClauseCount];
  // The integer parts of the nonlinear and linear systems.
  int32_t integerArea[ModelIntegerAreaSize];
  // Time-event conditions (cleared with the initial-equation ints at reset).
  int32_t heatStepActive;
  int32_t timeEventReached[ModelTimeEventCount];
  int32_t sampleActive[2];
  // Profiling: the count, then the records.
  int32_t profilingCount;
  int32_t profilingUnused[7];
  BlockProfile profiling[1];
  ModelOwnedObject ownedObjects[1];
  // String slots: pointers bound on first use, and their storage.
  char* stringSlots[ModelStringSlotCount];
  char stringStorage[ModelStringSlotCount][ModelStringSlotSize];
  // The nonlinear systems' tolerance and counter tables, reset by every initial call.
  NonlinearWords nonlinear;
  // The start values of the solves at the last accepted point.
  AcceptedStarts accepted;
  // The property results of the running model call (model/kit/property_results.h).
  PropertyResults propertyResults;
};

struct ModelInstanceData {
  ModelInstanceHeader head;
  double helper[HelperStoreSize];
  ModelNamedAreas named;
  char padding[ModelInstanceDataBytes - sizeof(ModelInstanceHeader) -
               HelperStoreSize * sizeof(double) - sizeof(ModelNamedAreas)];
};

static_assert(sizeof(ModelInstanceData) == ModelInstanceDataBytes, "record size");
static_assert(offsetof(ModelInstanceData, head) == 0, "header first");
static_assert(offsetof(ModelInstanceData, helper) == HelperStoreFirstMID * sizeof(double),
              "helper store right after the runtime words");
static_assert(sizeof(ModelInstanceHeader) <= 39 * sizeof(double),
              "runtime words end before the first fixed position");

// ---- Access ------------------------------------------------------------------------------

// MID[n], for n inside the helper store.
inline double* MIDPointer(ModelInstanceData* data, int n) {
  return data->helper + (n - HelperStoreFirstMID);
}
inline double& MIDAt(ModelInstanceData* data, int n) { return *MIDPointer(data, n); }
inline double* HelperVar(ModelInstanceData* data) { return MIDPointer(data, HelperVarBaseMID); }
inline double* InitialPreValues(ModelInstanceData* data) {
  return MIDPointer(data, InitialPreValuesMID);
}
inline double* BlockTemporaries(ModelInstanceData* data, ModelBlock block) {
  return MIDPointer(data, BlockTemporariesMID + block * BlockTemporariesSize);
}
double* DiscreteExpression(ModelInstanceData* data, int number);

struct NonlinearSystemView {
  int n;
  int workLength;
  double* jacobian;
  double* work;
  double* residuals;
  double* unknowns;
  double* spare1;
  double* savedUnknowns;
  double* savedResiduals;
  double* spare2;
  int32_t* integerWork;
  int32_t* savedForJacobian;
  int32_t* seenInitCount;
};
NonlinearSystemView NonlinearSystemOf(ModelInstanceData* data, ModelSystem system);

struct LinearSystemView {
  double* matrix;
  double* rhs;
  double* solution;
  double* realWork;
  int32_t* intWork;
  int32_t* factorState;
  int32_t* seenParameterCount;
  int32_t* seenEventCount;
};
LinearSystemView LinearSystemOf(ModelInstanceData* data, int number);  // number 1 or 2

struct MixedSystemMemories {
  int blendCount;
  int crossingCount;
  double* blendOld;
  double* crossingOld;
};
MixedSystemMemories MixedSystemOf(ModelInstanceData* data, ModelSystem system);

// Dimensions of the record (generated with the model; no caller in the unit).
void ModelDataDimensions(int* nrel, int* o2, int* o3, int* o4, int* nwhen, int* nleading,
                         int* o7, int* nsystems, int* ndiscrete, int* nhistory);

// The section flag of the model function: 1 while the current section runs. It carries the
// open section from one equation block to the next within a model call, so it is a word of
// the calling thread's runtime context: model calls on other threads have their own.
inline int32_t& SectionActive() { return RuntimeContextGet()->sectionActive; }
