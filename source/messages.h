// Messages, asserts and the model error path of the runtime.
#pragma once

// Message levels: 0 information, 1 warning, 2 (or any other value) error.
enum MessageLevel { MessageInfo = 0, MessageWarning = 1, MessageError = 2 };

// The one exception of the model error path. RuntimeError throws it after the error report;
// the model-call driver and the solve-loop guards catch it where they arm their trap.
struct ModelError {
  int value;  // the jump value (1)
};

// Where runtime texts leave the runtime: the FMI layer registers its sink at load.
// immediate 1: deliver now; immediate 0: append to the pending text of the instance.
using RuntimeMessageSinkFn = void (*)(const char* text, int immediate, int level);
void RuntimeSetMessageSink(RuntimeMessageSinkFn sink);
void RuntimeMessageSinkCall(const char* text, int immediate, int level);

void RuntimeMessage(const char* text);
void RuntimeMessageDeferred(const char* text);
void LevelMessage(int level, const char* text);
void RuntimeMessageValue(const char* text, double x);
double RuntimeMessageValueZero(const char* text, double x);
void MessageTextInteger(const char* text, int i);
void MessageMatrixElement(const char* name, int i, int j, double x);
double VariableAtTimeMessage(const char* name, double x, double t);
void MessageVector(const char* name, const double* values, int n);
void MessageMatrix(const char* name, const double* values, int rows, int cols, int ld);

void RuntimeAssert(int cond, const char* conditionText, const char* message);
void AssertLevel(int cond, const char* conditionText, const char* message, int level,
                 int* onceFlag);
[[noreturn]] void RuntimeError(const char* message);
int ErrorReport(const char* message, int level);
double CurrentTime();
int* InstanceStatus();

void TerminateSimulation(const char* message);
void TerminateQuietly();

void ScalarSystemSingularError(const char* name, const char* numeratorText,
                               const char* denominatorText, double numerator,
                               double denominator, int flags);
void ScalarSystemMinimumNormMessage(const char* name, double value);

// The quiet bit of IUSER[IuserMessages]: no driver messages, no error report.
constexpr int QuietFlag = 1024;
