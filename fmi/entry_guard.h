// The frame of an FMI entry point: a NULL component is refused with fmi2Error; the row of the
// function (fmi/entry_points.h) is applied before the body runs; nothing thrown below the
// entry point crosses it.
#pragma once

#include "fmi/entry_points.h"
#include "fmi/fmi_instance.h"

// The checks of a call's arguments that come before the state test (NULL arrays, a time that
// is no number): fmi2OK to go on, otherwise the status of the refusal they logged.
struct NoArgumentChecks {
  fmi2Status operator()(FmuInstance*) const { return fmi2OK; }
};

// Runs body(instance) for the importer's call of function: after the announcement, the argument
// checks (skipped by a row that refuses every state: the call does not apply to the unit kind)
// and the state test of the row. No lock is taken: calls of one instance come one at a time,
// and what calls of different instances share is kept per thread or guarded where it lives.
template <class Checks, class Body>
fmi2Status fmiGuardedEntry(fmi2Component component, Fmi2 function, Checks&& checks, Body&& body) {
  auto* instance = static_cast<FmuInstance*>(component);
  if (instance == nullptr) return fmi2Error;
  try {
    const EntryPoint& entry = EntryRow(function, instance->fmuType);
    fmiAnnounce(instance, entry);
    if (entry.allowed != Never) {
      const fmi2Status s = checks(instance);
      if (s != fmi2OK) return s;
    }
    const fmi2Status refused = fmiEntryRefusal(instance, entry);
    if (refused != fmi2OK) return refused;
    const fmi2Status status = body(instance);
    if (function != Fmi2::FreeInstance) fmiLogCallEnd(instance, entry.tag);
    return status;
  } catch (...) {
    return fmi2Error;
  }
}

template <class Body>
fmi2Status fmiGuardedEntry(fmi2Component component, Fmi2 function, Body&& body) {
  return fmiGuardedEntry(component, function, NoArgumentChecks{}, body);
}
