// Getters and setters by value reference, shared with the other FMI calls that read or write
// values (directional derivatives, the saved Boolean values of the event update). The getters
// here are those of an instance whose state the row of the importer's getter allows
// (fmi/entry_points.h), with arrays given for the nvr references.
#pragma once

#include <cstddef>

#include "fmi/fmi_instance.h"

fmi2Status fmiGetReal(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                      fmi2Real value[]);
fmi2Status fmiGetInteger(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         fmi2Integer value[]);
fmi2Status fmiGetBoolean(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         fmi2Boolean value[]);
fmi2Status fmiSetReal(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                      const fmi2Real value[]);
fmi2Status fmiSetInteger(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         const fmi2Integer value[]);
fmi2Status fmiSetBoolean(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                         const fmi2Boolean value[]);

// The refusal of a call that was given a NULL array it needs: Warning "<tag>: argument <name>
// is NULL", nothing read or written, the state unchanged. Returns fmi2Warning.
fmi2Status fmiRefuseNullArgument(FmuInstance* instance, const char* tag, const char* argument);
