// FmuInstance: the record behind every fmi2Component of the unit, and the internal functions
// the FMI layer shares between its files.
#pragma once

#include <cstdint>

#include "fmi/fmi2.h"
#include "source/context.h"
#include "source/work_arrays.h"

struct ModelInstanceData;
struct CoSimIntegrator;
struct ResultBuffer;

// Instance states.
enum FmuState {
  StateInstantiated = 0,
  StateInitializationMode = 1,
  StateReserved = 2,
  StateEventMode = 3,
  StateEventModeNewDiscreteStates = 4,
  StateEventIterationConverged = 5,
  StateContinuousTimeMode = 6,
  StateTerminated = 7,
};

enum FmuKind { FmuModelExchange = 0, FmuCoSimulation = 1 };

constexpr int PendingTextSize = 256;
constexpr int StringSlotBytes = 501;

struct FmuInstance;

// The experiment of fmi2SetupExperiment; the co-simulation initialisation stores the stop time
// again.
struct FmuExperiment {
  double startTime;
  int stopTimeDefined;
  double stopTime;
  int toleranceDefined;  // 0 for model exchange, which has no tolerance control
  double tolerance;      // relative tolerance of the co-simulation integrator
};

// The instance's name and its logging (fmi/logging.cpp).
struct FmuLogging {
  char* instanceName;                 // private copy, at most 1024 characters
  int loggingOn;                      // debug logging: messages below Warning are delivered too
  char pendingText[PendingTextSize];  // deferred runtime text, put in front of the next message
  char* pendingEnd;                   // end of the pending text; its start when none is pending
  // The warnings and errors of evaluations that may be rejected and retried, in the running FMI
  // call: the model's own texts, and every record of a trial evaluation of the integrator
  // (while trialDepth > 0). The first ones are delivered, the others counted and named by one
  // record at the end of the call.
  int trialDepth;
  int modelText;  // a text of the model is being delivered
  uint32_t boundedRecords;
  uint32_t recordsLeftOut;
};

// The model's counts and the arrays it is called with; the value references index them
// directly. Every array has one element more than its count.
struct FmuVariables {
  uint64_t nx;       // continuous states (1 for a co-simulation model without states)
  uint64_t nu;       // inputs
  uint64_t ny;       // outputs
  uint64_t nw;       // auxiliary variables
  uint64_t np;       // double parameters
  uint64_t nstr;     // string variables
  uint64_t ni;       // event indicators, two per relation
  uint64_t nExtra1;  // the two extra arrays
  uint64_t nExtra2;
  double* X;         // states
  double* DP;        // double parameters
  double* XD;        // state derivatives, the model's right-hand side
  double* U;         // inputs
  double* Y;         // outputs
  double* W;         // auxiliary variables
  double* Z;         // event indicators
  double* extra1;
  double* extra2;
  double* nominals;            // nominal values of the states, all 1
  char** strings;              // nstr + 1 pointers, each to a 501-byte buffer of its own
  char** stringStart;          // start texts of the strings, allocated by the first reset
  double* statesAtEventStart;  // X at the start of fmi2NewDiscreteStates
};

// The model's work arrays (source/work_arrays.h): one block each, shared with the model data
// and, during a model call, with the runtime.
struct FmuWorkArrays {
  double* DUSER;
  int* IUSER;
  double* duserArg;  // the DUSER handed to the model (the same block)
  int* iuserArg;     // the IUSER handed to the model (the same block)
};

// What decides the instance's next call: the state machine and the progress of the run. An
// FMU-state save copies it whole and a restore brings it back whole (fmi/fmu_state.h), so it
// holds values only, never an address.
struct FmuProgress {
  double time;               // model time
  uint64_t inlineStepCount;  // grid points of inline integration passed
  int computedLevel;         // highest demand evaluated for the current inputs; -1 before the
                             // initialisation call; the model's call status
  int state;                 // FmuState
  int terminatedByModel;     // the model ended the simulation
  int valuesChanged;         // states, inputs or parameters set since the last model call
  int newDiscreteStatesNeeded;  // result of the last event update
  int inDirectionalDerivative;  // a directional derivative is being evaluated
  int inputChangedInStep;       // an input was set during a co-simulation step
  int firstEventCall;           // the next model call is the first one in event mode
  int stepEventSeen;            // the step-event variant of the event update has run
  int lastQiErr;                // QiErr of the last model call
  int parametersChanged;        // a parameter was set since the model last took them
};

// The directional-derivative matrices and difference buffers (fmi/directional_derivative.cpp).
struct FmuDirectional {
  double *A, *B, *C, *D;  // nx·nx, nx·nu, ny·nx, ny·nu
  double* seedBase;       // the knowns: at the base point, plus and minus the step
  double* seedPlus;
  double* seedMinus;
  double* resultBase;     // the unknowns at those points
  double* resultPlus;
  double* resultMinus;
  uint64_t seedCapacity, resultCapacity;  // doubles in each seed and result buffer
  FmuInstance* derivativeState;           // the state saved around a derivative (full access)
  int capA, capB, capC, capD;             // allocated sizes of the matrices
  int jacobianDirty;                      // the matrices must be rebuilt
};

// Blocks the instance owns beside its arrays.
struct FmuResources {
  ModelInstanceData* modelData;  // this instance's model data; NULL: the static default
  CoSimIntegrator* integrator;   // co-simulation integrator; NULL until set up
  ResultBuffer* resultBuffer;    // result sample buffer (matfile/); NULL without result generation
  void** libraries;              // handles of the model's external libraries, or NULL
  int* savedBooleans;            // the Boolean values restored after an event update
  int resultGeneration;          // result generation is on; instantiation sets 0, nothing sets 1
};

// The event-step predictor's history (fmi/event_predictor.cpp).
struct PredictorHistory {
  double tPrevCall, tPrevCallOld;
  double tRef, tRefOld;
  double ratio, ratioOld;
  double factor, factor2, factorFloor;
  double tA, tB;
};

// The driver's words that outlive one model call: the eleven model dimensions an initial call
// writes, and the history of the event-step predictor. They belong to the model data they were
// written for: each instance keeps its own; the driver on the static default data uses one set
// for the process, as that data is one.
struct FmuDriverWords {
  int modelDimensions[11];
  PredictorHistory predictor;
};

struct FmuInstance {
  int fmuType;          // FmuKind
  int fullStateAccess;  // build constant: auxiliaries settable in every state, directional
                        // derivatives around a saved state
  int stateCopyValid;   // in an FMU-state copy only: the copy holds a saved state
  const fmi2CallbackFunctions* callbacks;  // the importer's record, not copied
  FmuExperiment experiment;
  FmuLogging logging;
  FmuVariables vars;
  FmuWorkArrays work;
  FmuProgress progress;
  FmuDirectional directional;
  FmuResources owned;
  FmuDriverWords driver;
};

// The instance that runtime messages go to: the only one of a unit without model data of its
// own (fmiSingleInstance, process-wide: such a unit has one instance at most), else the
// instance of the model call running on the calling thread (fmiCurrentInstance, a word of the
// thread's runtime context), null outside model calls.
extern FmuInstance* fmiSingleInstance;
inline FmuInstance* fmiCurrentInstance() {
  return static_cast<FmuInstance*>(RuntimeContextGet()->callerInstance);
}

// Logging (fmi/logging.cpp). Every message of the layer goes through fmiLog, under the
// instance's own name and with the category ""; fmiLogMessage delivers it, and is called
// directly only for a message under another name. A message below fmi2Warning reaches the
// logger only while debug logging is on.
inline bool fmiLogFiltered(const FmuInstance* instance, fmi2Status status) {
  return instance->logging.loggingOn == 0 && status < fmi2Warning;
}
void fmiLogMessage(FmuInstance* instance, const char* instanceName, fmi2Status status,
                   const char* category, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void fmiLogAppend(FmuInstance* instance, const char* instanceName, fmi2Status status,
                  const char* category, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// A message that will not be delivered costs only the test: no call, no formatting.
template <class... Args>
void fmiLog(FmuInstance* instance, fmi2Status status, const char* format, Args... args) {
  if (fmiLogFiltered(instance, status)) return;
  fmiLogMessage(instance, instance->logging.instanceName, status, "", format, args...);
}
void ModelMessageSink(const char* text, int immediate, int level);
// The end of an FMI call of the instance: one record names the records of rejected
// evaluations that were left out, and the count starts again for the next call.
void fmiLogCallEnd(FmuInstance* instance, const char* tag);
char* fmiCopyInstanceName(const fmi2CallbackFunctions* callbacks, const char* name);
int CheckSundialsFlag(void* result, const char* functionName, int kind, FmuInstance* instance);

// The unit's own file (fmi/unit_entry.cpp).
const char* UnitModulePath();
// Overrides the resources directory derived from the module path (the text is not copied).
void SetResourcesDirectory(const char* path);

// Lifecycle (fmi/instance.cpp).
void fmiFreeModelInstance(FmuInstance* instance);
fmi2Status fmiErrorTerminate(FmuInstance* instance);

// Model call (fmi/model_call.cpp).
int fmiCallDsblock(FmuInstance* instance, int level, const char* name, int* converged);
// The event indicators evaluated as continuous time evaluates them after an event (no event
// pass, whatever the state), with the outcome of fmiCallDsblock.
int fmiCallIndicatorsAfterEvent(FmuInstance* instance);
// The relation (1-based) of the first event indicator in Z, of a relation the last call
// evaluated, whose sign is the opposite of the one it had when the last event settled the
// relation's value; 0 when there is none. A contradiction is logged at fmi2OK.
int fmiRelationContradicted(FmuInstance* instance, const double* Z);

// Mode switches of the two unit kinds (fmi/model_exchange.cpp, fmi/cosimulation.cpp), in
// the states their rows allow (fmi/entry_points.h): the entry guard has announced them and
// tested the state. The unit's own terminations use fmiErrorTerminate.
fmi2Status fmiEnterInitializationModeME(FmuInstance* instance, int toleranceDefined,
                                        double tolerance);
fmi2Status fmiExitInitializationModeME(FmuInstance* instance);
fmi2Status fmiTerminateME(FmuInstance* instance);
fmi2Status fmiEnterInitializationModeCS(FmuInstance* instance, double tolerance,
                                        double startTime, int stopTimeDefined, double stopTime);
fmi2Status fmiExitInitializationMode(FmuInstance* instance);
fmi2Status fmiTerminateCS(FmuInstance* instance);

// Services of initialisation and model exchange shared with co-simulation (fmi/model_exchange.cpp).
void ResetWorkArrays(double* DUSER, int* IUSER);
fmi2Status fmiInitialize(FmuInstance* instance, int toleranceControlled, double relativeTolerance,
                         int keepMode);
fmi2Status fmiLeaveInitializationMode(FmuInstance* instance, const char* tag, int newState);
fmi2Status fmiEventUpdate(FmuInstance* instance, int stepEvent, int* terminate);
void fmiPrintBlockProfiling(FmuInstance* instance);
// The model's terminal section (demand 7), with its failure text; the end of every terminate:
// the block profiles, the reset of the model data and state 7.
fmi2Status fmiTerminalSection(FmuInstance* instance);
void fmiFinishTermination(FmuInstance* instance);
// The time setting of fmi2SetTime, in the states its row allows; the co-simulation step sets
// its times with it too.
fmi2Status fmiSetTime(FmuInstance* instance, double t);
// The getters of derivatives and event indicators, in the states their rows allow; CVODE's
// callbacks call them while the instance steps.
fmi2Status fmiDerivatives(FmuInstance* instance, double* derivatives, size_t nx);
fmi2Status fmiEventIndicators(FmuInstance* instance, double* indicators, size_t ni);

// Result generation (fmi/result_generation.cpp); each call does nothing while it is off. The
// buffer is set up after the initialisation call; a sample stores the current values (force 1
// also at the time of the last one), then writes every buffered sample when the importer will
// not go back before the current point (noRollback); closing writes the rest.
void fmiResultSetup(FmuInstance* instance);
void fmiResultSample(FmuInstance* instance, int force, int noRollback);
void fmiResultClose(FmuInstance* instance);

// The co-simulation integrator (fmi/integrator.cpp).
int IntegratorSetup(FmuInstance* instance, double tolerance);
int IntegratorStep(FmuInstance* instance, double tout);
int IntegratorRestart(FmuInstance* instance);
void IntegratorStatisticsAndFree(FmuInstance* instance);
void IntegratorFree(FmuInstance* owner, FmuInstance* target);
void ExtrapolateInputs(FmuInstance* instance, double t);
void SyncInputBase(FmuInstance* instance, uint64_t index);
