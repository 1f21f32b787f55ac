// The frame of an FMI entry point: a NULL component is refused with fmi2Error, and nothing
// thrown below the entry point crosses it; and the logging of the calls under the instance's
// own name.
#pragma once

#include "fmi/fmi_instance.h"

template <class Body>
fmi2Status fmiGuardedEntry(fmi2Component component, Body&& body) {
  auto* instance = static_cast<FmuInstance*>(component);
  if (instance == nullptr) return fmi2Error;
  try {
    return body(instance);
  } catch (...) {
    return fmi2Error;
  }
}

// Logs through the importer's logger under the instance's name, with the category "". A message
// that will not be delivered costs only the test: no call, no formatting.
template <class... Args>
void fmiLog(FmuInstance* instance, fmi2Status status, const char* format, Args... args) {
  if (fmiLogFiltered(instance, status)) return;
  fmiLogMessage(instance, instance->logging.instanceName, status, "", format, args...);
}
