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

int fmiCallDsblock(FmuInstance*, int, const char*, int*) { return 1; }
fmi2Status fmiEnterInitializationModeME(FmuInstance* i, int, double) { return NotYet(i, "fmi2EnterInitializationMode"); }
fmi2Status fmiExitInitializationModeME(FmuInstance* i) { return NotYet(i, "fmi2ExitInitializationMode"); }
fmi2Status fmiTerminateME(FmuInstance* i) { return NotYet(i, "fmi2Terminate"); }
fmi2Status fmiEnterInitializationModeCS(FmuInstance* i, double, double, int, double) { return NotYet(i, "fmi2EnterInitializationMode"); }
fmi2Status fmiExitInitializationMode(FmuInstance* i) { return NotYet(i, "fmiExitInitializationMode"); }
fmi2Status fmiTerminateCS(FmuInstance* i) { return NotYet(i, "fmi2Terminate"); }

extern "C" {
fmi2Status fmi2GetReal(fmi2Component c, const fmi2ValueReference*, size_t, fmi2Real*) { return NotYet(c, "fmi2GetReal"); }
fmi2Status fmi2GetInteger(fmi2Component c, const fmi2ValueReference*, size_t, fmi2Integer*) { return NotYet(c, "fmi2GetInteger"); }
fmi2Status fmi2GetBoolean(fmi2Component c, const fmi2ValueReference*, size_t, fmi2Boolean*) { return NotYet(c, "fmi2GetBoolean"); }
fmi2Status fmi2GetString(fmi2Component c, const fmi2ValueReference*, size_t, fmi2String*) { return NotYet(c, "fmi2GetString"); }
fmi2Status fmi2SetReal(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2Real*) { return NotYet(c, "fmi2SetReal"); }
fmi2Status fmi2SetInteger(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2Integer*) { return NotYet(c, "fmi2SetInteger"); }
fmi2Status fmi2SetBoolean(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2Boolean*) { return NotYet(c, "fmi2SetBoolean"); }
fmi2Status fmi2SetString(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2String*) { return NotYet(c, "fmi2SetString"); }
fmi2Status fmi2GetFMUstate(fmi2Component c, fmi2FMUstate*) { return NotYet(c, "fmi2GetFMUstate"); }
fmi2Status fmi2SetFMUstate(fmi2Component c, fmi2FMUstate) { return NotYet(c, "fmi2SetFMUstate"); }
fmi2Status fmi2FreeFMUstate(fmi2Component c, fmi2FMUstate*) { return NotYet(c, "fmi2FreeFMUstate"); }
fmi2Status fmi2SerializedFMUstateSize(fmi2Component c, fmi2FMUstate, size_t*) { return NotYet(c, "fmi2SerializedFMUstateSize"); }
fmi2Status fmi2SerializeFMUstate(fmi2Component c, fmi2FMUstate, fmi2Byte*, size_t) { return NotYet(c, "fmi2SerializeFMUstate"); }
fmi2Status fmi2DeSerializeFMUstate(fmi2Component c, const fmi2Byte*, size_t, fmi2FMUstate*) { return NotYet(c, "fmi2DeSerializeFMUstate"); }
fmi2Status fmi2GetDirectionalDerivative(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2ValueReference*, size_t, const fmi2Real*, fmi2Real*) { return NotYet(c, "fmi2GetDirectionalDerivative"); }
fmi2Status fmi2EnterEventMode(fmi2Component c) { return NotYet(c, "fmi2EnterEventMode"); }
fmi2Status fmi2NewDiscreteStates(fmi2Component c, fmi2EventInfo*) { return NotYet(c, "fmi2NewDiscreteStates"); }
fmi2Status fmi2EnterContinuousTimeMode(fmi2Component c) { return NotYet(c, "fmi2EnterContinuousTimeMode"); }
fmi2Status fmi2CompletedIntegratorStep(fmi2Component c, fmi2Boolean, fmi2Boolean*, fmi2Boolean*) { return NotYet(c, "fmi2CompletedIntegratorStep"); }
fmi2Status fmi2SetTime(fmi2Component c, fmi2Real) { return NotYet(c, "fmi2SetTime"); }
fmi2Status fmi2SetContinuousStates(fmi2Component c, const fmi2Real*, size_t) { return NotYet(c, "fmi2SetContinuousStates"); }
fmi2Status fmi2GetDerivatives(fmi2Component c, fmi2Real*, size_t) { return NotYet(c, "fmi2GetDerivatives"); }
fmi2Status fmi2GetEventIndicators(fmi2Component c, fmi2Real*, size_t) { return NotYet(c, "fmi2GetEventIndicators"); }
fmi2Status fmi2GetContinuousStates(fmi2Component c, fmi2Real*, size_t) { return NotYet(c, "fmi2GetContinuousStates"); }
fmi2Status fmi2GetNominalsOfContinuousStates(fmi2Component c, fmi2Real*, size_t) { return NotYet(c, "fmi2GetNominalsOfContinuousStates"); }
fmi2Status fmi2SetRealInputDerivatives(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2Integer*, const fmi2Real*) { return NotYet(c, "fmi2SetRealInputDerivatives"); }
fmi2Status fmi2GetRealOutputDerivatives(fmi2Component c, const fmi2ValueReference*, size_t, const fmi2Integer*, fmi2Real*) { return NotYet(c, "fmi2GetRealOutputDerivatives"); }
fmi2Status fmi2DoStep(fmi2Component c, fmi2Real, fmi2Real, fmi2Boolean) { return NotYet(c, "fmi2DoStep"); }
fmi2Status fmi2CancelStep(fmi2Component c) { return NotYet(c, "fmi2CancelStep"); }
fmi2Status fmi2GetStatus(fmi2Component c, const fmi2StatusKind, fmi2Status*) { return NotYet(c, "fmi2GetStatus"); }
fmi2Status fmi2GetRealStatus(fmi2Component c, const fmi2StatusKind, fmi2Real*) { return NotYet(c, "fmi2GetRealStatus"); }
fmi2Status fmi2GetIntegerStatus(fmi2Component c, const fmi2StatusKind, fmi2Integer*) { return NotYet(c, "fmi2GetIntegerStatus"); }
fmi2Status fmi2GetBooleanStatus(fmi2Component c, const fmi2StatusKind, fmi2Boolean*) { return NotYet(c, "fmi2GetBooleanStatus"); }
fmi2Status fmi2GetStringStatus(fmi2Component c, const fmi2StatusKind, fmi2String*) { return NotYet(c, "fmi2GetStringStatus"); }
}  // extern "C"
