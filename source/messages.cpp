/*
 * Formats runtime texts in fixed stack buffers and hands them to one registered sink; until a sink
 * is set they are dropped. Errors run through ErrorReport, which prints the time, the message and
 * the function stack, marks the instance status and leaves by throwing ModelError, while a warning
 * returns to its caller. Time and status belong to the instance of the current runtime context, or
 * to a default instance when the context has none. The quiet flag is tested in ErrorReport alone,
 * so the plain message functions still deliver when it is set.
 */
#include "source/messages.h"

#include <cstdio>
#include <cstring>

#include "source/clocale.h"
#include "source/context.h"
#include "source/instance_header.h"
#include "source/simulator.h"
#include "source/work_arrays.h"

namespace {

RuntimeMessageSinkFn messageSink = nullptr;
ModelInstanceHeader* defaultInstanceData = nullptr;
// Last resort of the lookup, zero-initialised, so that time and status can be read and written
// before any instance is known.
ModelInstanceHeader runtimeOwnDefault{};

// The result is never null: the context's instance comes first, then the registered default, then
// the runtime's own record.
ModelInstanceHeader* CurrentInstanceData() {
  ModelInstanceHeader* data = RuntimeContextGet()->instanceData;
  return data != nullptr ? data : RuntimeDefaultInstanceData();
}

// Without an IUSER array the answer is "not quiet", so early errors are still reported.
bool QuietFlagSet() {
  const int* iuser = runtimeGetIUSER();
  return iuser != nullptr && (iuser[IuserMessages] & QuietFlag) != 0;
}

}  // namespace

ModelInstanceHeader* RuntimeDefaultInstanceData() {
  return defaultInstanceData != nullptr ? defaultInstanceData : &runtimeOwnDefault;
}
void RuntimeSetDefaultInstanceData(ModelInstanceHeader* data) { defaultInstanceData = data; }

void RuntimeSetMessageSink(RuntimeMessageSinkFn sink) { messageSink = sink; }

// The sink is handed an empty string in place of a null text, so it need not test for null.
void RuntimeMessageSinkCall(const char* text, int immediate, int level) {
  if (messageSink != nullptr) messageSink(text != nullptr ? text : "", immediate, level);
}

void RuntimeMessage(const char* text) { RuntimeMessageSinkCall(text, 1, MessageInfo); }
void RuntimeMessageDeferred(const char* text) { RuntimeMessageSinkCall(text, 0, MessageInfo); }
void LevelMessage(int level, const char* text) { RuntimeMessageSinkCall(text, 1, level); }

void RuntimeMessageValue(const char* text, double x) {
  char buffer[200];
  CLocaleSnprintf(buffer, sizeof buffer, "%.160s %.16G", text, x);
  LevelMessage(MessageInfo, buffer);
}

// The zero result lets a message be written inside an arithmetic expression as a term that adds
// nothing.
double RuntimeMessageValueZero(const char* text, double x) {
  RuntimeMessageValue(text, x);
  return 0;
}

void MessageTextInteger(const char* text, int i) {
  char buffer[200];
  CLocaleSnprintf(buffer, sizeof buffer, "%.160s %i", text, i);
  RuntimeMessage(buffer);
}

void MessageMatrixElement(const char* name, int i, int j, double x) {
  char buffer[240];
  CLocaleSnprintf(buffer, sizeof buffer, "  %.160s[%i, %i] = %G", name, i, j, x);
  RuntimeMessage(buffer);
}

double VariableAtTimeMessage(const char* name, double x, double t) {
  char buffer[480];
  CLocaleSnprintf(buffer, sizeof buffer, "  Variable %.400s = %g at time %g", name, x, t);
  RuntimeMessage(buffer);
  return 1.0;
}

void MessageVector(const char* name, const double* values, int n) {
  // Built in a 2000-byte buffer; a text that would not fit is cut.
  char buffer[2000];
  // used is the write position. It grows by the length snprintf reports, which may exceed the room
  // left; from then on append does nothing, so no write starts behind the buffer.
  int used = CLocaleSnprintf(buffer, sizeof buffer, "%s = {", name);
  auto append = [&](const char* format, double v, bool withValue) {
    if (used < 0 || static_cast<size_t>(used) >= sizeof buffer) return;
    int k = withValue ? CLocaleSnprintf(buffer + used, sizeof buffer - used, format, v)
                      : CLocaleSnprintf(buffer + used, sizeof buffer - used, "%s", format);
    if (k > 0) used += k;
  };
  for (int i = 0; i < n; ++i) {
    if (i > 0) append(", ", 0, false);
    append("%G", values[i], true);
  }
  append("}", 0, false);
  RuntimeMessage(buffer);
}

void MessageMatrix(const char* name, const double* values, int rows, int cols, int ld) {
  constexpr size_t lineSize = 300;
  char line[lineSize];
  CLocaleSnprintf(line, lineSize, "%.280s = {", name);
  RuntimeMessage(line);
  RuntimeMessage("");
  for (int i = 1; i <= rows; ++i) {
    size_t used = 0;
    auto put = [&](const char* text) {
      size_t k = std::strlen(text);
      // Cuts the text so that the terminator still fits: with 290 characters used, at most 9 more
      // are copied.
      if (used + k >= lineSize) k = lineSize - 1 - used;
      std::memcpy(line + used, text, k);
      used += k;
      line[used] = '\0';
    };
    line[0] = '\0';
    put("{");
    for (int j = 1; j <= cols; ++j) {
      if (j > 1) put(", ");
      // A long row is sent in pieces. Flushing above 200 characters leaves room in the 300-byte
      // line for the next value, which takes less than 40, and its separators.
      if (used > 200) {
        RuntimeMessage(line);
        used = 0;
        line[0] = '\0';
      }
      char value[40];
      // Column-major access with 1-based i and j: for ld = 3, row 2 of column 3 is values[2 * 3 +
      // 1], element 7.
      CLocaleSnprintf(value, sizeof value, "%G",
                      values[static_cast<long>(j - 1) * ld + i - 1]);
      put(value);
    }
    put("}");
    if (i < rows) put(", ");
    RuntimeMessage(line);
  }
  RuntimeMessage("");
  RuntimeMessage("};");
}

void RuntimeAssert(int cond, const char* conditionText, const char* message) {
  if (cond) return;
  LevelMessage(MessageError, conditionText);
  RuntimeError(message);
}

// A failed warning returns to the caller; any other level ends in the throw of RuntimeError. With
// a onceFlag the warning is given once, until the caller resets the flag; with a null flag it is
// given on every failure.
void AssertLevel(int cond, const char* conditionText, const char* message, int level,
                 int* onceFlag) {
  if (cond) return;
  if (level == MessageWarning) {
    if (onceFlag != nullptr && *onceFlag == 1) return;
    if (onceFlag != nullptr) *onceFlag = 1;
    LevelMessage(MessageWarning, conditionText);
    ErrorReport(message, MessageWarning);
    return;
  }
  LevelMessage(MessageError, conditionText);
  RuntimeError(message);
}

void RuntimeError(const char* message) {
  ErrorReport(message, MessageError);
  throw ModelError{1};  // not reached: ErrorReport throws for every level but 1
}

// Only MessageWarning returns, with 0. Any other level, MessageInfo included, sets the status to 1
// and throws, even when the quiet flag suppresses the text.
int ErrorReport(const char* message, int level) {
  if (!QuietFlagSet()) {
    char header[200];
    CLocaleSnprintf(header, sizeof header, "%.160s %.16G",
                    level == MessageWarning ? "The following was detected at time:"
                                            : "The following error was detected at time:",
                    CurrentTime());
    LevelMessage(level, header);
    LevelMessage(level, message);
    RuntimeContext* context = RuntimeContextGet();
    if (context->functionStack != nullptr) {
      LevelMessage(level, "The stack of functions is:");
      // The loop advances the head of the context's stack itself, so printing also empties it.
      while (context->functionStack != nullptr) {
        FunctionStackEntry* entry = context->functionStack;
        LevelMessage(level, entry->name != nullptr ? entry->name : "");
        context->functionStack = entry->next;
      }
    }
  }
  if (level == MessageWarning) return 0;
  *InstanceStatus() = 1;
  throw ModelError{1};
}

double CurrentTime() { return CurrentInstanceData()->modelTime; }

// The pointer leads into the instance that is current at the call; fetch it again after the
// context changes.
int* InstanceStatus() { return &CurrentInstanceData()->modelStatus; }

void TerminateSimulation(const char* message) {
  int* status = InstanceStatus();
  // A status of -999 means the termination was already announced, so repeated calls print nothing
  // more.
  if (*status == -999) return;
  RuntimeMessage("Simulation successfully terminated");
  RuntimeMessage(message);
  *status = -999;
}

void TerminateQuietly() { *InstanceStatus() = -998; }

// Bit 1 of flags picks the wording, bit 2 makes the message fatal: flags = 3 reports "always
// singular" and throws, flags = 0 prints the inconsistent case and returns.
void ScalarSystemSingularError(const char* name, const char* numeratorText,
                               const char* denominatorText, double numerator,
                               double denominator, int flags) {
  char buffer[1008];
  CLocaleSnprintf(buffer, sizeof buffer, "Error: %s for %.400s = (%.200s)/(%.200s) = %g/%g",
                  (flags & 1) ? "Scalar system is always singular"
                              : "Singular inconsistent scalar system",
                  name, numeratorText, denominatorText, numerator, denominator);
  if (flags & 2) RuntimeError(buffer);
  RuntimeMessage(buffer);
}

void ScalarSystemMinimumNormMessage(const char* name, double value) {
  char buffer[1008];
  CLocaleSnprintf(buffer, sizeof buffer,
                  "Singular scalar system. Using minimum norm solution for %.400s = %g\n", name,
                  value);
  RuntimeMessage(buffer);
}
