// The control valves (model/valves.h).
#include "model/valves.h"

#include "model/sections.h"

namespace {

struct ControlValveSlots {
  int opening;             // W: the limiter output that drives the valve
  int maximumCoefficient;  // DP
  int coefficient;         // W
};

constexpr ControlValveSlots kControlValves[] = {
    {230, 46, 217},  // VanneSerie1
    {230, 52, 247},  // VanneSerie2
    {289, 58, 276},  // VanneBypass
};

static_assert(AllOf(kControlValves,
                    [](const ControlValveSlots& v) {
                      return IsAuxiliary(v.opening) && IsParameter(v.maximumCoefficient) &&
                             IsAuxiliary(v.coefficient);
                    }),
              "valve out of range");

}  // namespace

void ValveCoefficient(ControlValve valve, double* W, const double* DP) {
  const ControlValveSlots& v = kControlValves[valve];
  W[v.coefficient] = W[v.opening] * DP[v.maximumCoefficient];
}
