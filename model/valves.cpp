// The control valves (model/valves.h).
#include "model/valves.h"

#include "media/fluid.h"
#include "model/sections.h"
#include "source/array_family.h"
#include "source/context.h"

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

namespace Fluid = ThermoSysPro::Properties::Fluid;

double SecondPort(const ValveRecord& v, const double* DP, const double* W) {
  return v.parameterOutlet ? DP[v.ports[1]] : W[v.ports[1]];
}

}  // namespace

void ValveCoefficient(ControlValve valve, double* W, const double* DP) {
  const ControlValveSlots& v = kControlValves[valve];
  W[v.coefficient] = W[v.opening] * DP[v.maximumCoefficient];
}

void ValveMeanPressure(PropertyValve valve, const double* DP, double* W) {
  const ValveRecord& v = ValveRecordOf(valve);
  W[v.meanPressure] = 0.5 * (W[v.ports[0]] + SecondPort(v, DP, W));
  RuntimeSectionReset();
  AssertMin(W[v.meanPressure], 0.0, v.meanPressureText);
}

void ValvePressureDifference(PropertyValve valve, const double* DP, double* W) {
  const ValveRecord& v = ValveRecordOf(valve);
  W[v.pressureDifference] = W[v.ports[0]] - SecondPort(v, DP, W);
}

void ValvePropertyRecord(PropertyValve valve, ModelInstanceData* data, const double* DP,
                         double* W) {
  const ValveRecord& v = ValveRecordOf(valve);
  double* record = HelperVar(data) + RecordHelper(v.record);
  {
    CallSite site(v.callText);
    StoreFields(Fluid::Ph(W[v.meanPressure], W[v.enthalpy],
                          arrayops::TruncateToInteger(W[v.mode]),
                          arrayops::TruncateToInteger(DP[v.fluid])),
                record);
  }
  RuntimeSectionReset();
  CheckRecord(record, v.recordChecks);
}

void ValveCopyFields(PropertyValve valve, ModelInstanceData* data, double* W, int first,
                     int last) {
  const ValveRecord& v = ValveRecordOf(valve);
  CopyRecordFields(HelperVar(data) + RecordHelper(v.record), W + v.properties, v.copies + first,
                   static_cast<size_t>(last - first));
}

void ValveProperties(PropertyValve valve, ModelInstanceData* data, const double* DP, double* W) {
  ValvePropertyRecord(valve, data, DP, W);
  ValveCopyFields(valve, data, W, 0, RecordFieldCount);
}
