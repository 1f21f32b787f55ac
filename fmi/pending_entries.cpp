// Entry points whose implementation is still to come. Each refuses with fmi2Error; an
// implementation that lands elsewhere in fmi/ removes its stub here.
#include "fmi/fmi_instance.h"

namespace {
fmi2Status NotYet(fmi2Component c, const char* tag) {
  auto* instance = static_cast<FmuInstance*>(c);
  if (instance != nullptr)
    fmiLogMessage(instance, instance->instanceName, fmi2Error, "", "%s: not available", tag);
  return fmi2Error;
}
}  // namespace


extern "C" {
fmi2Status fmi2GetFMUstate(fmi2Component c, fmi2FMUstate*) { return NotYet(c, "fmi2GetFMUstate"); }
fmi2Status fmi2SetFMUstate(fmi2Component c, fmi2FMUstate) { return NotYet(c, "fmi2SetFMUstate"); }
fmi2Status fmi2FreeFMUstate(fmi2Component c, fmi2FMUstate*) { return NotYet(c, "fmi2FreeFMUstate"); }
fmi2Status fmi2SerializedFMUstateSize(fmi2Component c, fmi2FMUstate, size_t*) { return NotYet(c, "fmi2SerializedFMUstateSize"); }
fmi2Status fmi2SerializeFMUstate(fmi2Component c, fmi2FMUstate, fmi2Byte*, size_t) { return NotYet(c, "fmi2SerializeFMUstate"); }
fmi2Status fmi2DeSerializeFMUstate(fmi2Component c, const fmi2Byte*, size_t, fmi2FMUstate*) { return NotYet(c, "fmi2DeSerializeFMUstate"); }
fmi2Status fmi2GetDirectionalDerivative(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2ValueReference*, size_t, const fmi2Real*, fmi2Real*) { return NotYet(c, "fmi2GetDirectionalDerivative"); }
}  // extern "C"
