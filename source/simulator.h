// The process-wide simulator record of the runtime: log streams, delay buffers for moving
// profiles, integration statistics and counters, interactive state and the DSblock hook. The
// DUSER and IUSER arrays that the runtime reads belong to the model call of each thread
// (source/context.h).
#pragma once

#include <cstdint>
#include <cstdio>

struct SimulatorRecord;

// One ring buffer of (position, value) points of a moving profile. The points from `first`
// to `last`, going upwards and wrapping from size - 1 to 0, hold non-decreasing positions.
struct DelayBuffer {
  double* positions;  // null: the buffer does not exist
  double* values;     // second half of the allocation of `positions`
  double maxDelay;
  int size;
  int first;
  int readIndex;
  int last;
};

constexpr int DelayTableSize = 2000;
constexpr int MethodDescriptionWidth = 132;
constexpr int NodeNameWidth = 8;
constexpr int MethodNameWidth = 8;

// Per state: how often it limited the step size, dominated the error, exceeded 10% of it.
struct DominanceCounters {
  int limitsStep;
  int dominatesError;
  int exceedsTenPercent;
};

// The counters record that CountersReset zeroes.
struct SimulatorCounters {
  int values[9];
};

// The timing of one block of the model, for the profiling part of the statistics.
struct ProfileRecord {
  int calls;
  double maxTime;  // seconds
  double minTime;
  double totalTime;
  const char* name;
};

using SimulatorLoggerFn = void (*)(int level, const char* text, void* extra);
using DsblockHookFn = int (*)(SimulatorRecord* record, double* a, double* b, double* c);
// Services of the layers above the runtime, registered by them (null: not available).
// Finishes the result trajectory; returns non-zero on failure and then sets *message.
using TrajectoryCloseFn = int (*)(void* trajectory, const char** message);
// Resets the run-time areas of the static default model data.
using StaticDataResetFn = void (*)();
// Writes the nonlinear solver's current iterate (n values with their names, which may be null).
using IteratePrintFn = void (*)(int n, const double* x, const char* const* names);
// The profiling records of the current model data; *count receives their number.
using ProfileRecordsFn = const ProfileRecord* (*)(int* count);

struct SimulatorRecord {
  // Log output.
  FILE* infoLog;
  FILE* errorLog;
  const char* logFileName;  // "nolog": the error log is not a file of its own
  const char* programName;
  int prefixLines;

  // Delay buffers: the table of the moving profiles and a second table.
  DelayBuffer delays[DelayTableSize];
  DelayBuffer delays2[DelayTableSize];
  int delayCount;  // highest number in use
  int delayCount2;
  int delayInitCount;
  int delayInitCount2;

  // Integration setup and results.
  double startTime;
  int sharedMemoryKey;
  int gridType;  // 4: runs forever under control of the model, 5: of a real-time interface
  int sharedMemoryMode;
  int resultTrajectoryOpen;
  double currentTime;
  double cpuSeconds;
  int reportFEvaluations;
  int reportHEvaluations;
  int64_t stateOffset;       // of the state vector inside the DSblock work area
  int64_t derivativeOffset;  // of the derivative vector
  double minimumStep;
  double maximumStep;
  int resultPoints;
  int steps;
  int fEvaluations;
  int hEvaluations;
  int jacobianEvaluations;
  int modelTimeEvents;
  int inputTimeEvents;
  int stateEvents;
  int stepEvents;
  int maximumOrder;
  int suppressEventWarnings;
  int requestedBlock;
  int pendingHEvaluations;  // added to the totals at termination
  int pendingJacobianEvaluations;
  int pendingSteps;
  int gridIntervals;
  int terminationStatus;  // 0 running, 1 terminated successfully, 2 before the stop time
  double referenceStep;   // a minimum step at or above it is shown as 0

  // Blank-padded texts of fixed width (not terminated).
  char methodDescription[MethodDescriptionWidth];
  char nodeName[NodeNameWidth];  // "++++" or blank when none
  char methodName[MethodNameWidth];

  // DSblock hook arguments: two offsets and the work area whose first slot is a third offset.
  int64_t hookOffsetA;
  int64_t hookOffsetB;
  double* dsblockWork;
  int64_t dsblockWorkSize;  // doubles in the work area; offsets outside it give null pointers

  // Variables.
  SimulatorCounters* counters;
  const char* const* variableDescriptions;  // five texts per variable, the name fourth
  const int* stateIndex;                    // state number -> variable number
  int nStates;

  // Interactive mode, result file, statistics at exit.
  int interactiveMode;
  double* resultBuffer1;
  double* resultBuffer2;
  int resultFileOpen;
  int printStatisticsAtExit;
  void* trajectory;
  TrajectoryCloseFn trajectoryClose;  // registered by whoever opened the trajectory

  // Dominance counters, one entry per state.
  DominanceCounters* dominance;
  int dominanceCount;

  SimulatorLoggerFn logger;  // receives every log text first when set

  int hookMode;
  DsblockHookFn hook;

  StaticDataResetFn staticDataReset;
  IteratePrintFn iteratePrint;
  ProfileRecordsFn profileRecords;
};

// The current record: the static instance (nothing sets another one).
SimulatorRecord* SimulatorRecordGet();

// The DUSER and IUSER arrays of the calling thread's model call (source/context.h).
void runtimeSetUserArrays(double* DUSER, int* IUSER);
double* runtimeGetDUSER();
int* runtimeGetIUSER();

// A simulator text: to the logger function (level 0) when one is set, else to the log.
void runtimeMessageOut(const char* text);
// Reports DSblock error errorNumber at *level + 1 through the DSblock error routine, with its
// integers, reals and text (textLength characters per text, 0: NUL-terminated texts). The
// message argument is not used.
void dsblockError(const int* errorNumber, const char* message, const int* level,
                  const int* integers, const double* reals, const char* text, int textLength);

// Delay buffers of the moving profiles. Numbers are descriptor numbers. The table is one for
// the process: every function below holds the table's lock while it works on it.
double DelayCreate(double maxDelay, double bufferSize, double startTime, double initialValue);
int DelayCreateProfile(double bufferSize, double x0, double value);
void DelayStore(double in0, double in1, double x, int leftEnd, int number);
void DelayRead(double in0, double in1, double x, int leftEnd, int number, double* out0,
               double* out1);
void DelayStoreRead(double in0, double in1, double x, int leftEnd, int number, double* out0,
                    double* out1, int store);
void DelayFreeAll();
void DelayEndInit();
// True when the number names a buffer that exists (created and not freed since).
bool DelayBufferExists(int number);
