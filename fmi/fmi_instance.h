// FmuInstance: the record behind every fmi2Component of the unit, and the internal functions
// the FMI layer shares between its files.
#pragma once

#include <cstdint>

#include "fmi/fmi2.h"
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

struct FmuInstance {
  double startTime;
  int stopTimeDefined;
  double stopTime;
  int toleranceDefined;
  double tolerance;
  int fmuType;
  char* instanceName;
  int loggingOn;
  uint64_t nx;
  uint64_t nu;
  uint64_t ny;
  uint64_t nw;
  uint64_t np;
  uint64_t nstr;
  uint64_t ni;
  uint64_t nExtra1;
  uint64_t nExtra2;
  double* X;
  double* DP;
  double* XD;
  double* U;
  double* Y;
  double* W;
  double* Z;
  double* extra1;
  double* extra2;
  double* nominals;
  char** strings;
  char** stringStart;
  double* statesAtEventStart;
  const fmi2CallbackFunctions* callbacks;
  double time;
  int computedLevel;
  char pendingText[PendingTextSize];
  char* pendingEnd;
  int state;
  int terminatedByModel;
  int resultGeneration;
  ResultBuffer* resultBuffer;
  double* DUSER;
  int* IUSER;
  double* duserArg;
  int* iuserArg;
  CoSimIntegrator* integrator;
  int stateCopyValid;
  int valuesChanged;
  int newDiscreteStatesNeeded;
  int jacobianDirty;
  int inDirectionalDerivative;
  int inputChangedInStep;
  int capA, capB, capC, capD;
  double *A, *B, *C, *D;
  uint64_t seedCapacity, resultCapacity;
  double* seedBase;
  double* seedPlus;
  double* seedMinus;
  double* resultBase;
  double* resultPlus;
  double* resultMinus;
  FmuInstance* derivativeState;
  int firstEventCall;
  int stepEventSeen;
  void** libraries;
  int lastQiErr;
  ModelInstanceData* modelData;
  uint64_t inlineStepCount;
  int fullStateAccess;
  int* savedBooleans;
};

// Process-wide pointers of the FMI layer (runtime messages go to these instances).
extern FmuInstance* fmiSingleInstance;
extern FmuInstance* fmiCurrentInstance;

// Logging (fmi/logging.cpp). A message below fmi2Warning reaches the logger only while debug
// logging is on.
inline bool fmiLogFiltered(const FmuInstance* instance, fmi2Status status) {
  return instance->loggingOn == 0 && status < fmi2Warning;
}
void fmiLogMessage(FmuInstance* instance, const char* instanceName, fmi2Status status,
                   const char* category, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void fmiLogAppend(FmuInstance* instance, const char* instanceName, fmi2Status status,
                  const char* category, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void ModelMessageSink(const char* text, int immediate, int level);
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

// Mode switches of the two unit kinds (fmi/model_exchange.cpp, fmi/cosimulation.cpp).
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
// The time setting of fmi2SetTime by the instance state, also used inside the co-simulation
// step (the importer's own call is for model exchange only).
fmi2Status fmiSetTime(FmuInstance* instance, double t);
fmi2Status fmiDerivatives(FmuInstance* instance, double* derivatives, size_t nx);
fmi2Status fmiEventIndicators(FmuInstance* instance, double* indicators, size_t ni);

// The co-simulation integrator (fmi/integrator.cpp).
int IntegratorSetup(FmuInstance* instance, double tolerance);
int IntegratorStep(FmuInstance* instance, double tout);
int IntegratorRestart(FmuInstance* instance);
void IntegratorStatisticsAndFree(FmuInstance* instance);
void IntegratorFree(FmuInstance* owner, FmuInstance* target);
void ExtrapolateInputs(FmuInstance* instance, double t);
void SyncInputBase(FmuInstance* instance, uint64_t index);
