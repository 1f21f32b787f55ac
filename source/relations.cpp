#include "source/relations.h"

#include <algorithm>
#include <cmath>

#include "source/clocale.h"
#include "source/messages.h"

namespace {

// Far from zero (beyond this many epsilons) a fresh hysteresis is only a trace of eps, so
// that the next evaluation follows the plain sign of the crossing value.
constexpr double nearZeroFactor = 100;
constexpr double farHysteresisScale = 1e-6;
// Growth of the hysteresis per growing change.
constexpr double growthFactor = 10;
// Two texts of at most 400 characters and a value.
constexpr size_t messageSize = 1008;

}  // namespace

int* RelationEvaluate(const char* relationText, const char* crossingText, int* value,
                      double* hysteresis, double* offsetOut, double eps, double x, int initial,
                      int logFlags, int* changed, int* changed2, int sense, int negate,
                      int hysteresisActive, double epsLimit, int growthAllowed) {
  const double h = hysteresisActive ? x - *hysteresis : x;
  const int raw = sense ? (h < 0) : (h > 0);
  const double side = raw == sense ? 1.0 : -1.0;
  *offsetOut = side * eps;
  const int now = negate ? 1 - raw : raw;
  const double ax = std::fabs(x);
  const bool unchanged = now == *value;

  if (unchanged && !initial) {
    // Without a change only a relation without active hysteresis may refresh it.
    if (!hysteresisActive) {
      if (eps > ax)
        *hysteresis = *offsetOut;
      else if (ax > epsLimit && ax > nearZeroFactor * eps)
        *hysteresis = *offsetOut * farHysteresisScale;
    }
    *value = now;
    return value;
  }

  if (!unchanged && !initial) {
    *changed = 1;
    if (changed2 != nullptr) *changed2 = 1;
  }

  char message[messageSize];
  if (!hysteresisActive) {
    *hysteresis = nearZeroFactor * eps > ax ? *offsetOut : *offsetOut * farHysteresisScale;
  } else if (ax < epsLimit && growthAllowed) {
    // The value sits on zero while the event iteration keeps failing: widen the band.
    const double limit = std::max(eps, epsLimit);
    const double wider = std::max(eps, growthFactor * std::fabs(*hysteresis));
    const double grown = wider < limit ? wider : limit;
    if (grown > eps && (logFlags & LogRelationChanges)) {
      CLocaleSnprintf(message, sizeof message,
                      "Warning: Event epsilon of %.400s increased to %g.\n",
                      StringOrEmpty(relationText), grown);
      RuntimeMessage(message);
    }
    *hysteresis = side * grown;
  } else {
    const double magnitude = std::fabs(*hysteresis);
    *hysteresis = side * (eps > magnitude ? eps : magnitude);
  }

  if ((logFlags & LogRelationChanges) &&
      (!initial || ((logFlags & LogDuringInitialCall) && (!hysteresisActive || !unchanged)))) {
    CLocaleSnprintf(message, sizeof message, "Expression %.400s became %s ( %.400s = %g )",
                    StringOrEmpty(relationText), now ? "true" : "false",
                    StringOrEmpty(crossingText), x);
    RuntimeMessage(message);
  }
  *value = now;
  return value;
}
