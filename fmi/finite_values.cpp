// Non-finite values at the model's edges. The scans run on every read of derivatives or
// indicators, so they test whole arrays first and look for the culprit only after a hit.
#include "fmi/finite_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "model/kit/model_interface.h"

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

// One message on the value v of array[k], with the name in brackets where there is one.
void LogNotFinite(FmuInstance* instance, fmi2Status status, const char* lead, const char* array,
                  uint64_t k, const char* name, double v, const char* trail) {
  const unsigned index = static_cast<unsigned>(k);
  if (name[0] != '\0')
    fmiLog(instance, status, "%s %s[%u] (%s) is %g%s", lead, array, index, name, v, trail);
  else
    fmiLog(instance, status, "%s %s[%u] is %g%s", lead, array, index, v, trail);
}

}  // namespace

bool fmiParametersFinite(FmuInstance* instance) {
  const FmuVariables& v = instance->vars;
  if (AllFinite(v.DP, v.np)) return true;
  const uint64_t k = FirstNotFinite(v.DP, v.np);
  LogNotFinite(instance, fmi2Error, "The parameter", "DP", k,
               ModelParameterName(static_cast<int>(k)), v.DP[k],
               ": the model takes finite parameters only");
  return false;
}

bool fmiResultsFinite(FmuInstance* instance, unsigned scan, fmi2Status status, const char* tag) {
  const FmuVariables& v = instance->vars;
  const bool states = (scan & ScanStates) == 0 || AllFinite(v.X, v.nx);
  const bool derivatives = (scan & ScanDerivatives) == 0 || AllFinite(v.XD, v.nx);
  const bool indicators = (scan & ScanIndicators) == 0 || AllFinite(v.Z, v.ni);
  if (states && derivatives && indicators) return true;
  constexpr const char* trail = ", not a finite value";
  char lead[96];
  if (!states) {
    const uint64_t k = FirstNotFinite(v.X, v.nx);
    std::snprintf(lead, sizeof lead, "%s: the state", tag);
    LogNotFinite(instance, status, lead, "X", k, ModelStateName(static_cast<int>(k)), v.X[k],
                 trail);
  } else if (!derivatives) {
    const uint64_t k = FirstNotFinite(v.XD, v.nx);
    const char* state = ModelStateName(static_cast<int>(k));
    char name[96] = "";
    if (state[0] != '\0') std::snprintf(name, sizeof name, "der(%s)", state);
    std::snprintf(lead, sizeof lead, "%s: the derivative", tag);
    LogNotFinite(instance, status, lead, "XD", k, name, v.XD[k], trail);
  } else {
    const uint64_t k = FirstNotFinite(v.Z, v.ni);
    std::snprintf(lead, sizeof lead, "%s: the event indicator", tag);
    LogNotFinite(instance, status, lead, "Z", k, "", v.Z[k], trail);
  }
  // The values stay for the importer to look at, but the next read evaluates again.
  instance->progress.computedLevel = 0;
  return false;
}
