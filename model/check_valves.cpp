// The check valves' open states (model/check_valves.h).
#include "model/check_valves.h"

#include "model/discrete_variables.h"
#include "model/equation_kit.h"
#include "source/array_family.h"

namespace {

struct CheckValve {
  int closingPre;  // pre-value slot of tferme
  int openingPre;  // pre-value slot of touvert
  int openState;   // W
  int firstLatch;  // the clause's two when-clause latches, tferme then touvert
};

// Indexed directly by CheckValveId, so the rows must keep that enum's order. The latch pairs must
// not overlap: here they are 3-4, 5-6 and 1-2.
constexpr CheckValve kCheckValves[] = {
    {PreSlotOf(1037), PreSlotOf(1036), 1035, 3},  // ClapetDP0_1
    {PreSlotOf(1056), PreSlotOf(1055), 1054, 5},  // ClapetDP0_2
    {PreSlotOf(1075), PreSlotOf(1074), 1073, 1},  // ClapetDP0_3
};
constexpr int kLatchesPerValve = 2;

static_assert(AllOf(kCheckValves,
                    [](const CheckValve& v) {
                      // Checked at compile time for each row; the pair starting at 5 needs a
                      // ModelWhenClauseCount of at least 7.
                      return v.closingPre >= 0 && v.openingPre >= 0 &&
                             IsAuxiliary(v.openState) && v.firstLatch >= 0 &&
                             v.firstLatch + kLatchesPerValve <= ModelWhenClauseCount;
                    }),
              "check valve out of range");

}  // namespace

void CheckValveOpenState(CheckValveId id, ModelInstanceData* data, double* W) {
  const CheckValve& v = kCheckValves[id];
  const double* pre = data->named.preValues;
  // The order must match the latch order: tferme's pre-value first, then touvert's, each truncated
  // to an integer.
  const auto condition = [&] {
    return IntegerVectorOf(kLatchesPerValve, arrayops::TruncateToInteger(pre[v.closingPre]),
                           arrayops::TruncateToInteger(pre[v.openingPre]));
  };
  bool fired = false;
  // The state is taken from touvert's pre-value, not its current one; when the call yields false,
  // W keeps its earlier value.
  if (WhenClauseVector(data, v.firstLatch, kLatchesPerValve, condition, fired))
    W[v.openState] = pre[v.openingPre];
  RuntimeSectionReset();
}
