// The control valves (model/valves.h).
#include "model/valves.h"

#include "model/sections.h"

namespace {

struct Valve {
  int opening;             // W: the limiter output that drives the valve
  int maximumCoefficient;  // DP
  int coefficient;         // W
};

constexpr Valve kValves[] = {
    {230, 46, 217},  // VanneSerie1
    {230, 52, 247},  // VanneSerie2
    {289, 58, 276},  // VanneBypass
};

static_assert(AllOf(kValves,
                    [](const Valve& v) {
                      return IsAuxiliary(v.opening) && IsParameter(v.maximumCoefficient) &&
                             IsAuxiliary(v.coefficient);
                    }),
              "valve out of range");

}  // namespace

void ValveCoefficient(ValveId id, double* W, const double* DP) {
  const Valve& v = kValves[id];
  W[v.coefficient] = W[v.opening] * DP[v.maximumCoefficient];
}
