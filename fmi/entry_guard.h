// The frame of an FMI entry point: a NULL component is refused with fmi2Error, and nothing
// thrown below the entry point crosses it.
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
