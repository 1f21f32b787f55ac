// Logging of the FMI layer: the logger front, the pending text, the sink of the runtime's
// messages, the instance-name copy, the SUNDIALS result check and the three trivial entries.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <cvode/cvode.h>

#include "fmi/entry_guard.h"
#include "fmi/fmi_instance.h"
#include "source/clocale.h"

namespace {

constexpr size_t LogBufferSize = 4096;  // at most 4095 characters reach the logger
constexpr int MaxInstanceNameLength = 1024;
// Warnings and errors of evaluations that may be rejected and retried delivered in one FMI
// call; chosen, far above the few of a sound run's calls, few enough for any importer's log.
constexpr uint32_t MaxBoundedRecords = 200;
constexpr const char* RecordsLeftOut =
    "%s: %u more messages of evaluations that were rejected and retried were left out";

// Counts a record that the bound of the call applies to; true when it is left out. Bounded are
// the warnings and errors of the model's texts and of the integrator's trial evaluations, what
// their rejections report; the debug records asked for and the unit's own reports stay whole.
bool LeftOut(FmuLogging& logging, fmi2Status status) {
  if (status < fmi2Warning || (logging.modelText == 0 && logging.trialDepth <= 0)) return false;
  if (++logging.boundedRecords <= MaxBoundedRecords) return false;
  ++logging.recordsLeftOut;
  return true;
}

void Deliver(FmuInstance* instance, const char* instanceName, fmi2Status status,
             const char* category, const char* text) {
  const fmi2CallbackFunctions* cb = instance->callbacks;
  if (cb == nullptr || cb->logger == nullptr) return;
  // The importer formats the message printf-style: hand the finished text over as the
  // argument of "%s", so that a '%' in it prints as written.
  cb->logger(cb->componentEnvironment, instanceName != nullptr ? instanceName : "", status,
             category != nullptr ? category : "", "%s", text);
}

}  // namespace

FmuInstance* fmiSingleInstance = nullptr;

void fmiLogMessage(FmuInstance* instance, const char* instanceName, fmi2Status status,
                   const char* category, const char* format, ...) {
  if (instance == nullptr || fmiLogFiltered(instance, status)) return;
  FmuLogging& logging = instance->logging;
  if (LeftOut(logging, status)) {
    logging.pendingEnd = logging.pendingText;
    logging.pendingText[0] = '\0';
    return;
  }
  char buffer[LogBufferSize];
  size_t pending =
      static_cast<size_t>(instance->logging.pendingEnd - instance->logging.pendingText);
  if (instance->logging.pendingEnd == nullptr || pending >= PendingTextSize) pending = 0;
  std::memcpy(buffer, instance->logging.pendingText, pending);
  buffer[pending] = '\0';
  va_list args;
  va_start(args, format);
  CLocaleVsnprintf(buffer + pending, sizeof buffer - pending, format, args);
  va_end(args);
  Deliver(instance, instanceName, status, category, buffer);
  instance->logging.pendingEnd = instance->logging.pendingText;
  instance->logging.pendingText[0] = '\0';
}

void fmiLogAppend(FmuInstance* instance, const char* instanceName, fmi2Status status,
                  const char* category, const char* format, ...) {
  (void)instanceName;
  (void)category;
  if (instance == nullptr || fmiLogFiltered(instance, status)) return;
  if (instance->logging.pendingEnd == nullptr)
    instance->logging.pendingEnd = instance->logging.pendingText;
  int pending = static_cast<int>(instance->logging.pendingEnd - instance->logging.pendingText);
  int room = PendingTextSize - 1 - pending;
  bool kept = false;
  if (room > 0) {
    va_list args;
    va_start(args, format);
    int n = CLocaleVsnprintf(instance->logging.pendingEnd, static_cast<size_t>(room), format, args);
    va_end(args);
    if (n >= 1 && n < room) {
      instance->logging.pendingEnd += n;
      kept = true;
    }
  }
  if (!kept) {
    instance->logging.pendingEnd = instance->logging.pendingText;
    instance->logging.pendingText[0] = '\0';
  }
}

void ModelMessageSink(const char* text, int immediate, int level) {
  fmi2Status status = level == 0 ? fmi2OK : level == 1 ? fmi2Warning : fmi2Error;
  // A text that no instance receives, or that the status filter drops, is not copied at all.
  FmuInstance* target = fmiSingleInstance != nullptr ? fmiSingleInstance : fmiCurrentInstance();
  if (target == nullptr || fmiLogFiltered(target, status)) return;
  char buffer[LogBufferSize];
  size_t out = 0;
  for (const char* p = text != nullptr ? text : ""; *p != '\0' && out < LogBufferSize - 1; ++p) {
    if (*p == '#') {
      if (out + 2 > LogBufferSize - 1) break;  // a doubled '#' at the limit is cut
      buffer[out++] = '#';
    }
    buffer[out++] = *p;
  }
  buffer[out] = '\0';
  ++target->logging.modelText;
  if (immediate)
    fmiLog(target, status, "%s", buffer);
  else
    fmiLogAppend(target, target->logging.instanceName, status, "", "%s", buffer);
  --target->logging.modelText;
}

void fmiLogCallEnd(FmuInstance* instance, const char* tag) {
  FmuLogging& logging = instance->logging;
  const uint32_t leftOut = logging.recordsLeftOut;
  logging.trialDepth = 0;
  logging.modelText = 0;
  logging.boundedRecords = 0;
  logging.recordsLeftOut = 0;
  if (leftOut > 0) fmiLog(instance, fmi2Warning, RecordsLeftOut, tag, leftOut);
}

char* fmiCopyInstanceName(const fmi2CallbackFunctions* callbacks, const char* name) {
  const char* source = name != nullptr ? name : "<NULL>";
  size_t n = strnlen(source, MaxInstanceNameLength);
  auto* copy = static_cast<char*>(callbacks->allocateMemory(n + 1, 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, source, n);
  copy[n] = '\0';
  return copy;
}

int CheckSundialsFlag(void* result, const char* functionName, int kind, FmuInstance* instance) {
  if (kind == 0 && result == nullptr) {
    fmiLog(instance, fmi2Error, "SUNDIALS_ERROR: %s() failed - returned NULL pointer",
           functionName);
    return 1;
  }
  if (kind == 1 && result != nullptr && *static_cast<int*>(result) < 0) {
    char* flagName = CVodeGetReturnFlagName(*static_cast<int*>(result));
    fmiLog(instance, fmi2Error, "SUNDIALS_ERROR: %s() failed with flag = %s", functionName,
           flagName != nullptr ? flagName : "");
    std::free(flagName);
    return 1;
  }
  return 0;
}

extern "C" {

const char* fmi2GetTypesPlatform(void) { return "default"; }

const char* fmi2GetVersion(void) { return "2.0"; }

fmi2Status fmi2SetDebugLogging(fmi2Component c, fmi2Boolean loggingOn, size_t, const fmi2String[]) {
  return fmiGuardedEntry(c, Fmi2::SetDebugLogging, [&](FmuInstance* instance) {
    instance->logging.loggingOn = loggingOn;
    return fmi2OK;
  });
}

}  // extern "C"
