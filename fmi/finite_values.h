// Non-finite values at the model's edges: parameters before the model takes them, and the
// states, derivatives and event indicators a model call leaves.
#pragma once

#include "fmi/fmi_instance.h"

// The QiErr of a model call refused because a parameter is not finite: a failure that no
// shorter step or retry mends, so every caller reports it as fmi2Error.
constexpr int QiErrParameterNotFinite = 2;

// True when every parameter is finite; otherwise logs one Error naming the first parameter that
// is not.
bool fmiParametersFinite(FmuInstance* instance);

// The arrays a model call leaves that the importer reads.
enum FiniteScan : unsigned {
  ScanStates = 1,
  ScanDerivatives = 2,
  ScanIndicators = 4,
};

// True when the scanned arrays hold finite values only; otherwise logs one message at status,
// "tag: ..." naming the first value that is not finite (states first, then derivatives, then
// event indicators), and leaves the instance to evaluate again at its next read.
bool fmiResultsFinite(FmuInstance* instance, unsigned scan, fmi2Status status, const char* tag);
