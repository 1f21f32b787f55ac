// Non-finite values at the model's edges. The scans run on every read of derivatives or
// indicators, so they test whole arrays first and look for the culprit only after a hit.
#include "fmi/finite_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "model/model_interface.h"

namespace {

// True when v[0..n) holds finite values only: one comparison per element without branches.
bool AllFinite(const double* v, uint64_t n) {
  bool finite = true;
  for (uint64_t i = 0; i < n; ++i) finite &= std::fabs(v[i]) <= std::numeric_limits<double>::max();
  return finite;
}

uint64_t FirstNotFinite(const double* v, uint64_t n) {
  uint64_t i = 0;
  while (i < n && std::isfinite(v[i])) ++i;
  return i;
}

// "X[k] (name)" or "X[k]" where the model gives the state no name.
void LogNotFinite(FmuInstance* instance, fmi2Status status, const char* tag, const char* what,
                  const char* array, uint64_t k, const char* name, const char* nameFormat,
                  double value) {
  const unsigned index = static_cast<unsigned>(k);
  if (name != nullptr && name[0] != '\0') {
    char named[160];
    std::snprintf(named, sizeof named, nameFormat, name);
    fmiLog(instance, status, "%s: %s %s[%u] (%s) is %g, not a finite value", tag, what, array,
           index, named, value);
  } else {
    fmiLog(instance, status, "%s: %s %s[%u] is %g, not a finite value", tag, what, array, index,
           value);
  }
}

}  // namespace

bool fmiParametersFinite(FmuInstance* instance) {
  const double* DP = instance->vars.DP;
  const uint64_t np = instance->vars.np;
  if (AllFinite(DP, np)) return true;
  const uint64_t k = FirstNotFinite(DP, np);
  const char* name = ModelParameterName(static_cast<int>(k));
  const unsigned index = static_cast<unsigned>(k);
  if (name[0] != '\0')
    fmiLog(instance, fmi2Error, "The parameter DP[%u] (%s) is %g: the model takes finite parameters only",
           index, name, DP[k]);
  else
    fmiLog(instance, fmi2Error, "The parameter DP[%u] is %g: the model takes finite parameters only",
           index, DP[k]);
  return false;
}

bool fmiResultsFinite(FmuInstance* instance, unsigned scan, fmi2Status status, const char* tag) {
  const FmuVariables& v = instance->vars;
  const bool states = (scan & ScanStates) == 0 || AllFinite(v.X, v.nx);
  const bool derivatives = (scan & ScanDerivatives) == 0 || AllFinite(v.XD, v.nx);
  const bool indicators = (scan & ScanIndicators) == 0 || AllFinite(v.Z, v.ni);
  if (states && derivatives && indicators) return true;
  if (!states) {
    const uint64_t k = FirstNotFinite(v.X, v.nx);
    LogNotFinite(instance, status, tag, "the state", "X", k, ModelStateName(static_cast<int>(k)),
                 "%s", v.X[k]);
  } else if (!derivatives) {
    const uint64_t k = FirstNotFinite(v.XD, v.nx);
    LogNotFinite(instance, status, tag, "the derivative", "XD", k,
                 ModelStateName(static_cast<int>(k)), "der(%s)", v.XD[k]);
  } else {
    const uint64_t k = FirstNotFinite(v.Z, v.ni);
    LogNotFinite(instance, status, tag, "the event indicator", "Z", k, nullptr, "", v.Z[k]);
  }
  instance->progress.computedLevel = 0;
  return false;
}
