// Instantiation, freeing, reset and experiment set-up of an FmuInstance, the dispatch of the
// mode switches to the two unit kinds, and the shared error path.
#include <algorithm>
#include <cstring>

#include "fmi/entry_guard.h"
#include "fmi/fmi_instance.h"
#include "model/model_interface.h"
#include "platform/platform.h"
#include "source/context.h"
#include "source/simulator.h"

namespace {

constexpr int StringCopyLength = StringSlotBytes - 1;  // characters kept of a string value

// Allocates count + 1 zeroed elements of the given size from the importer.
template <class T>
T* AllocateArray(const fmi2CallbackFunctions* cb, uint64_t count) {
  return static_cast<T*>(cb->allocateMemory(static_cast<size_t>(count) + 1, sizeof(T)));
}

template <class T>
void Release(const fmi2CallbackFunctions* cb, T*& p) {
  if (p != nullptr) cb->freeMemory(const_cast<void*>(static_cast<const void*>(p)));
  p = nullptr;
}

bool CallbacksUsable(const fmi2CallbackFunctions* cb) {
  return cb != nullptr && cb->allocateMemory != nullptr && cb->freeMemory != nullptr;
}

// Copies at most the first 500 characters of a start text into a 501-byte string buffer.
void CopyStringValue(char* buffer, const char* text) {
  size_t n = text != nullptr ? strnlen(text, StringCopyLength) : 0;
  if (n > 0) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  buffer[StringCopyLength] = '\0';
}

// External libraries named by the model: a leading "!!", or a 19-character "!xxxxxxxx_xxxxxxxx!"
// prefix, is skipped; a name beginning with ".\" or "./" is taken relative to the unit.
bool LoadExternalLibraries(FmuInstance* instance) {
  const fmi2CallbackFunctions* cb = instance->callbacks;
  size_t n = 0, longest = 0;
  for (; externalLibraries[n] != nullptr; ++n)
    longest = std::max(longest, std::strlen(externalLibraries[n]));
  if (n == 0) return true;
  const char* modulePath = UnitModulePath();
  longest = std::max(longest, std::strlen(modulePath));
  instance->libraries = static_cast<void**>(cb->allocateMemory(n, sizeof(void*)));
  auto* buffer = static_cast<char*>(cb->allocateMemory(longest + 1, 1));
  if (instance->libraries == nullptr || buffer == nullptr) {
    Release(cb, buffer);
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const char* name = externalLibraries[i];
    size_t len = std::strlen(name);
    if (std::strncmp(name, "!!", 2) == 0)
      name += 2;
    else if (len > 19 && name[0] == '!' && name[9] == '_' && name[18] == '!')
      name += 19;
    std::strcpy(buffer, name);
    if ((buffer[0] == '.' && (buffer[1] == '\\' || buffer[1] == '/')) && modulePath[0] != '\0') {
      std::strcpy(buffer, modulePath);
      name += 2;
    }
    platform::RemoveFileSpec(buffer);
    instance->libraries[i] = platform::LoadLibrary(buffer, name);  // NULL handles are kept
  }
  Release(cb, buffer);
  return true;
}

int ExternalLibraryCount() {
  int n = 0;
  while (externalLibraries[n] != nullptr) ++n;
  return n;
}

FmuInstance* FailInstantiation(FmuInstance* instance, const char* instanceName) {
  fmiLogMessage(instance, instanceName != nullptr ? instanceName : "", fmi2Fatal, "",
                "Instantiation failed");
  fmiFreeModelInstance(instance);
  return nullptr;
}

FmuInstance* fmiInstantiateCommon(const char* instanceName, const char* fmuGUID,
                                  const fmi2CallbackFunctions* cb, int loggingOn) {
  const char* tag = "fmi2Instantiate";
  if (ModelInstanceDataSize() == 0 && fmiSingleInstance != nullptr) {
    fmiLogMessage(fmiSingleInstance,
                  instanceName != nullptr ? instanceName : fmiSingleInstance->instanceName,
                  fmi2Fatal, "", "%s: multiple instances within same process not supported", tag);
    return nullptr;
  }
  auto* instance = static_cast<FmuInstance*>(cb->allocateMemory(1, sizeof(FmuInstance)));
  if (instance == nullptr) return nullptr;
  instance->callbacks = cb;
  // The runtime context of each thread lives in a thread-local slot; a unit loaded when none
  // could be made tries again here, before anything else is allocated.
  if (!RuntimeContextSlotCreate()) {
    fmiLogMessage(instance, instanceName != nullptr ? instanceName : "", fmi2Fatal, "",
                  "%s: no thread-local storage for the runtime context", tag);
    return FailInstantiation(instance, instanceName);
  }

  if (ModelInstanceDataSize() != 0) {
    instance->modelData =
        static_cast<ModelInstanceData*>(cb->allocateMemory(1, ModelInstanceDataSize()));
    if (instance->modelData == nullptr) return FailInstantiation(instance, instanceName);
    ModelInstanceDataInit(instance->modelData);
  }
  if (!LoadExternalLibraries(instance)) return FailInstantiation(instance, instanceName);

  instance->pendingEnd = instance->pendingText;
  instance->fmuType = FmuModelExchange;
  instance->time = 0;
  instance->instanceName = fmiCopyInstanceName(cb, instanceName);
  if (instance->instanceName == nullptr) return FailInstantiation(instance, instanceName);
  instance->loggingOn = loggingOn;

  if (fmuGUID == nullptr || std::strcmp(fmuGUID, ModelGUID) != 0) {
    fmiLogMessage(instance, instance->instanceName, fmi2Error, "", "Invalid GUID: %s, expected %s",
                  fmuGUID != nullptr ? fmuGUID : "<NULL>", ModelGUID);
    return FailInstantiation(instance, instanceName);
  }

  instance->DUSER = static_cast<double*>(cb->allocateMemory(1, DuserCount * sizeof(double)));
  instance->IUSER = static_cast<int*>(cb->allocateMemory(1, IuserCount * sizeof(int)));
  if (instance->DUSER == nullptr || instance->IUSER == nullptr)
    return FailInstantiation(instance, instanceName);
  instance->duserArg = instance->DUSER;
  instance->iuserArg = instance->IUSER;
  if (instance->modelData != nullptr) {
    ModelHeader(instance->modelData)->DUSER = instance->DUSER;
    ModelHeader(instance->modelData)->IUSER = instance->IUSER;
  }

  int nx = 0, nu = 0, ny = 0, nw = 0, np = 0, nstr = 0, nrel = 0, nExtra1 = 0, nExtra2 = 0;
  ModelDimensionsExtended(&nx, nullptr, &nu, &ny, &nw, &np, &nstr, nullptr, &nrel, nullptr,
                          nullptr, &nExtra1, &nExtra2);
  instance->nx = nx;
  instance->nu = nu;
  instance->ny = ny;
  instance->nw = nw;
  instance->np = np;
  instance->nstr = nstr;
  instance->ni = 2 * static_cast<uint64_t>(nrel);
  instance->nExtra1 = nExtra1;
  instance->nExtra2 = nExtra2;

  instance->X = AllocateArray<double>(cb, instance->nx);
  instance->XD = AllocateArray<double>(cb, instance->nx);
  instance->DP = AllocateArray<double>(cb, instance->np);
  instance->U = AllocateArray<double>(cb, instance->nu);
  instance->Y = AllocateArray<double>(cb, instance->ny);
  instance->W = AllocateArray<double>(cb, instance->nw);
  instance->Z = AllocateArray<double>(cb, instance->ni);
  instance->nominals = AllocateArray<double>(cb, instance->nx);
  instance->strings = AllocateArray<char*>(cb, instance->nstr);
  instance->statesAtEventStart = AllocateArray<double>(cb, instance->nx);
  instance->extra1 = AllocateArray<double>(cb, instance->nExtra1);
  instance->extra2 = AllocateArray<double>(cb, instance->nExtra2);
  instance->savedBooleans = AllocateArray<int>(cb, static_cast<uint64_t>(savedBooleanCount));
  if (instance->X == nullptr || instance->XD == nullptr || instance->DP == nullptr ||
      instance->U == nullptr || instance->Y == nullptr || instance->W == nullptr ||
      instance->Z == nullptr || instance->nominals == nullptr || instance->strings == nullptr ||
      instance->statesAtEventStart == nullptr || instance->extra1 == nullptr ||
      instance->extra2 == nullptr || instance->savedBooleans == nullptr)
    return FailInstantiation(instance, instanceName);

  instance->stringStart = nullptr;
  for (uint64_t i = 0; i < instance->nx; ++i) instance->nominals[i] = 1.0;
  instance->state = StateInstantiated;
  instance->resultGeneration = 0;
  instance->inDirectionalDerivative = 0;
  instance->integrator = nullptr;
  instance->jacobianDirty = 1;

  int qiErr = 0;
  declare_(instance->X, instance->DP, instance->U, instance->strings, &qiErr);

  // The string table now points at the start texts; each entry gets a buffer of its own.
  // Entries not yet replaced are cleared first, so that a failure frees only our buffers.
  for (uint64_t i = 0; i < instance->nstr; ++i) {
    const char* start = instance->strings[i];
    instance->strings[i] = nullptr;
    auto* buffer = static_cast<char*>(cb->allocateMemory(StringSlotBytes, 1));
    if (buffer == nullptr) {
      for (uint64_t j = i + 1; j < instance->nstr; ++j) instance->strings[j] = nullptr;
      return FailInstantiation(instance, instanceName);
    }
    CopyStringValue(buffer, start);
    instance->strings[i] = buffer;
  }

  if (qiErr != 0) {
    fmiLogMessage(instance, instance->instanceName, fmi2Error, "", "%s: declare_ failed, QiErr = %d",
                  tag, qiErr);
    return FailInstantiation(instance, instanceName);
  }

  instance->startTime = 0;
  instance->stopTime = 0;
  instance->tolerance = 0;
  instance->stopTimeDefined = 0;
  instance->toleranceDefined = 0;
  instance->valuesChanged = 0;
  instance->newDiscreteStatesNeeded = 0;
  instance->inputChangedInStep = 0;
  instance->fullStateAccess = fullStateAccessConstant;
  if (ModelInstanceDataSize() == 0) fmiSingleInstance = instance;
  fmiLogMessage(instance, instance->instanceName, fmi2OK, "", "%s completed", tag);
  return instance;
}

FmuInstance* fmiInstantiateCoSimulation(const char* instanceName, const char* fmuGUID,
                                        const fmi2CallbackFunctions* cb, int loggingOn) {
  FmuInstance* instance = fmiInstantiateCommon(instanceName, fmuGUID, cb, loggingOn);
  if (instance == nullptr) return nullptr;
  const char* tag = "fmi2Instantiate";
  if (cb->stepFinished != nullptr)
    fmiLogMessage(instance, instance->instanceName, fmi2Warning, "",
                  "%s: Callback function stepFinished != NULL but asynchronous fmiDoStep is not "
                  "supported",
                  tag);
  fmiLogMessage(instance, instance->instanceName, fmi2OK, "", "%s", tag);
  return instance;
}

fmi2Status fmiTerminateByKind(FmuInstance* instance) {
  return instance->fmuType == FmuCoSimulation ? fmiTerminateCS(instance) : fmiTerminateME(instance);
}

fmi2Status fmiResetInstance(FmuInstance* instance) {
  const char* tag = "fmi2Reset";
  const fmi2CallbackFunctions* cb = instance->callbacks;
  fmiLogMessage(instance, instance->instanceName, fmi2OK, "", "%s...", tag);
  fmi2Status status = fmi2OK;
  switch (instance->state) {
    case StateInstantiated:
      fmiLogMessage(instance, instance->instanceName, fmi2OK, "", "%s: already reset, ignoring call",
                    tag);
      return fmi2OK;
    case StateInitializationMode:
    case StateEventMode:
    case StateEventModeNewDiscreteStates:
    case StateEventIterationConverged:
    case StateContinuousTimeMode:
      status = fmiTerminateByKind(instance);
      if (status != fmi2OK && status != fmi2Warning) return status;
      break;
    case StateTerminated:
      break;
    default:
      fmiLogMessage(instance, instance->instanceName, fmi2OK, "", "%s completed", tag);
      return fmi2OK;
  }
  if (instance->stringStart == nullptr && instance->nstr != 0) {
    instance->stringStart =
        static_cast<char**>(cb->allocateMemory(static_cast<size_t>(instance->nstr), sizeof(char*)));
    if (instance->stringStart == nullptr) {
      // The record stays for fmi2FreeInstance: importers free an instance after fmi2Fatal.
      fmiLogMessage(instance, instance->instanceName, fmi2Fatal, "", "%s failed: out of Memory",
                    tag);
      return fmi2Fatal;
    }
  }
  int qiErr = 0;
  declare_(instance->X, instance->DP, instance->U, instance->stringStart, &qiErr);
  for (uint64_t i = 0; i < instance->nstr; ++i)
    if (instance->strings[i] != nullptr) CopyStringValue(instance->strings[i], instance->stringStart[i]);
  for (uint64_t i = 0; i < instance->nw; ++i) instance->W[i] = 0;
  for (uint64_t i = 0; i < instance->ny; ++i) instance->Y[i] = 0;
  if (qiErr != 0) {
    fmiLogMessage(instance, instance->instanceName, fmi2Error, "", "%s: declare_ failed, QiErr = %d",
                  tag, qiErr);
    return fmiErrorTerminate(instance);
  }
  instance->state = StateInstantiated;
  instance->jacobianDirty = 1;
  fmiLogMessage(instance, instance->instanceName, status, "", "%s completed", tag);
  return status;
}

FmuInstance* AsInstance(fmi2Component c) { return static_cast<FmuInstance*>(c); }

// The mode switches and the reset run under the process-wide lock of the model calls.
template <class Body>
fmi2Status LockedEntry(fmi2Component c, Body&& body) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    platform::ProcessLockGuard lock(platform::ProcessLock());
    return body(instance);
  });
}

}  // namespace

void fmiFreeModelInstance(FmuInstance* instance) {
  if (instance == nullptr) return;
  const fmi2CallbackFunctions* cb = instance->callbacks;
  fmiLogMessage(instance, instance->instanceName != nullptr ? instance->instanceName : "", fmi2OK,
                "", "fmiFreeModelInstance");
  // An instance freed without fmi2Terminate still holds its integrator.
  IntegratorFree(instance, instance);
  if (instance->derivativeState != nullptr) {
    fmi2FMUstate state = instance->derivativeState;
    fmi2FreeFMUstate(instance, &state);
    instance->derivativeState = nullptr;
  }
  Release(cb, instance->instanceName);
  // The runtime's process-wide work arrays must not go on naming this instance's.
  if ((instance->DUSER != nullptr && runtimeGetDUSER() == instance->DUSER) ||
      (instance->IUSER != nullptr && runtimeGetIUSER() == instance->IUSER))
    runtimeSetUserArrays(nullptr, nullptr);
  Release(cb, instance->DUSER);
  Release(cb, instance->IUSER);
  instance->duserArg = nullptr;
  instance->iuserArg = nullptr;
  Release(cb, instance->X);
  Release(cb, instance->XD);
  Release(cb, instance->DP);
  Release(cb, instance->U);
  Release(cb, instance->Y);
  Release(cb, instance->W);
  Release(cb, instance->Z);
  if (instance->strings != nullptr)
    for (uint64_t i = instance->nstr; i-- > 0;) Release(cb, instance->strings[i]);
  Release(cb, instance->strings);
  Release(cb, instance->nominals);
  Release(cb, instance->statesAtEventStart);
  Release(cb, instance->stringStart);
  Release(cb, instance->A);
  Release(cb, instance->B);
  Release(cb, instance->C);
  Release(cb, instance->D);
  Release(cb, instance->seedBase);
  Release(cb, instance->seedPlus);
  Release(cb, instance->seedMinus);
  Release(cb, instance->resultBase);
  Release(cb, instance->resultPlus);
  Release(cb, instance->resultMinus);
  if (instance->libraries != nullptr) {
    for (int i = 0, n = ExternalLibraryCount(); i < n; ++i) platform::FreeLibrary(instance->libraries[i]);
    Release(cb, instance->libraries);
  }
  // No thread's runtime context may go on naming the freed model data as its current instance.
  RuntimeContextForgetInstance(ModelHeader(instance->modelData));
  Release(cb, instance->modelData);
  Release(cb, instance->extra1);
  Release(cb, instance->extra2);
  Release(cb, instance->savedBooleans);
  if (ModelInstanceDataSize() == 0 && fmiSingleInstance == instance) fmiSingleInstance = nullptr;
  cb->freeMemory(instance);
}

fmi2Status fmiErrorTerminate(FmuInstance* instance) {
  if (instance->state == StateInstantiated)
    instance->state = StateTerminated;
  else if (instance->state != StateTerminated)
    fmiTerminateByKind(instance);
  return fmi2Error;
}

extern "C" {

fmi2Component fmi2Instantiate(fmi2String instanceName, fmi2Type fmuType, fmi2String fmuGUID,
                              fmi2String, const fmi2CallbackFunctions* functions, fmi2Boolean,
                              fmi2Boolean loggingOn) {
  if (!CallbacksUsable(functions)) return nullptr;
  try {
    platform::ProcessLockGuard lock(platform::ProcessLock());
    if (fmuType == fmi2ModelExchange) {
      FmuInstance* instance = fmiInstantiateCommon(instanceName, fmuGUID, functions, loggingOn);
      if (instance != nullptr) instance->fmuType = FmuModelExchange;
      return instance;
    }
    if (fmuType == fmi2CoSimulation) {
      FmuInstance* instance = fmiInstantiateCoSimulation(instanceName, fmuGUID, functions, loggingOn);
      if (instance != nullptr) instance->fmuType = FmuCoSimulation;
      return instance;
    }
    return nullptr;
  } catch (...) {
    return nullptr;
  }
}

void fmi2FreeInstance(fmi2Component c) {
  if (c == nullptr) return;
  try {
    platform::ProcessLockGuard lock(platform::ProcessLock());
    fmiFreeModelInstance(AsInstance(c));
  } catch (...) {
  }
}

fmi2Status fmi2SetupExperiment(fmi2Component c, fmi2Boolean toleranceDefined, fmi2Real tolerance,
                               fmi2Real startTime, fmi2Boolean stopTimeDefined, fmi2Real stopTime) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    const char* tag = "fmi2SetupExperiment";
    // The experiment is set before initialisation: a later start time would move the time
    // behind the integrator's back.
    if (instance->state != StateInstantiated) {
      fmiLog(instance, fmi2Warning, "%s: not allowed in this state", tag);
      return fmi2Warning;
    }
    instance->startTime = startTime;
    instance->stopTimeDefined = stopTimeDefined;
    instance->stopTime = stopTime;
    if (toleranceDefined == 0 || instance->fmuType == FmuCoSimulation) {
      instance->tolerance = tolerance;
      instance->toleranceDefined = toleranceDefined;
    } else {
      fmiLogMessage(instance, instance->instanceName, fmi2Warning, "",
                    "%s: tolerance control not supported for fmuType fmi2ModelExchange, setting "
                    "toleranceDefined to fmi2False",
                    tag);
      instance->tolerance = 0;
      instance->toleranceDefined = 0;
    }
    instance->time = startTime;
    instance->computedLevel = 0;
    fmiLogMessage(instance, instance->instanceName, fmi2OK, "", "%s: startTime is set to %g", tag,
                  startTime);
    return fmi2OK;
  });
}

fmi2Status fmi2EnterInitializationMode(fmi2Component c) {
  return LockedEntry(c, [](FmuInstance* instance) {
    if (instance->fmuType == FmuCoSimulation)
      return fmiEnterInitializationModeCS(instance, instance->tolerance, instance->startTime,
                                          instance->stopTimeDefined, instance->stopTime);
    return fmiEnterInitializationModeME(instance, 0, 0.0);
  });
}

fmi2Status fmi2ExitInitializationMode(fmi2Component c) {
  return LockedEntry(c, [](FmuInstance* instance) {
    return instance->fmuType == FmuCoSimulation ? fmiExitInitializationMode(instance)
                                                : fmiExitInitializationModeME(instance);
  });
}

fmi2Status fmi2Terminate(fmi2Component c) { return LockedEntry(c, fmiTerminateByKind); }

fmi2Status fmi2Reset(fmi2Component c) { return LockedEntry(c, fmiResetInstance); }

}  // extern "C"
