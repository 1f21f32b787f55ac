// Instantiation, freeing, reset and experiment set-up of an FmuInstance, the dispatch of the
// mode switches to the two unit kinds, and the shared error path.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fmi/entry_guard.h"
#include "fmi/entry_points.h"
#include "fmi/fmi_instance.h"
#include "fmi/model_call.h"
#include "model/kit/model_interface.h"
#include "platform/platform.h"
#include "source/context.h"

namespace {

constexpr int StringCopyLength = StringSlotBytes - 1;  // characters kept of a string value

// Allocates count + 1 zeroed elements of the given size from the importer.
template <class T>
T* AllocateArray(const fmi2CallbackFunctions* cb, uint64_t count) {
  // The extra element keeps a count of 0 from asking the importer for an empty block, so a null
  // result can only mean failure. With nx = 0 the state array still has one element, which
  // IntegratorSetup uses for its dummy state. FMI requires allocateMemory to hand out zeroed
  // memory, and the code below counts on it.
  return static_cast<T*>(cb->allocateMemory(static_cast<size_t>(count) + 1, sizeof(T)));
}

// The pointer is taken by reference and cleared after the free, so releasing the same member twice
// does nothing the second time. The null test lets a half-built instance go through the same
// clean-up as a complete one.
template <class T>
void Release(const fmi2CallbackFunctions* cb, T*& p) {
  if (p != nullptr) cb->freeMemory(const_cast<void*>(static_cast<const void*>(p)));
  p = nullptr;
}

// Only the two memory callbacks are required here: without them no record could be made or given
// back.
bool CallbacksUsable(const fmi2CallbackFunctions* cb) {
  return cb != nullptr && cb->allocateMemory != nullptr && cb->freeMemory != nullptr;
}

// Copies at most the first 500 characters of a start text into a 501-byte string buffer.
void CopyStringValue(char* buffer, const char* text) {
  size_t n = text != nullptr ? strnlen(text, StringCopyLength) : 0;
  // A null or empty start text gives n = 0 and an empty string. A text of 600 characters gives n =
  // 500, so the terminator lands on the last byte of the slot. When a reset writes a shorter text
  // over a longer one, the bytes between its terminator and the last byte keep their old contents.
  if (n > 0) std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  buffer[StringCopyLength] = '\0';
}

// External libraries named by the model: a leading "!!", or a 19-character "!xxxxxxxx_xxxxxxxx!"
// prefix, is skipped; a name beginning with ".\" or "./" is taken relative to the unit.
bool LoadExternalLibraries(FmuInstance* instance) {
  const fmi2CallbackFunctions* cb = instance->callbacks;
  size_t n = 0, longest = 0;
  // The first pass counts the names up to the null entry and finds the longest, so that one
  // scratch buffer, sized to include the module path too, serves every library.
  for (; externalLibraries[n] != nullptr; ++n)
    longest = std::max(longest, std::strlen(externalLibraries[n]));
  // With no external libraries owned.libraries stays null, which fmiFreeModelInstance takes as
  // nothing to unload.
  if (n == 0) return true;
  const char* modulePath = UnitModulePath();
  longest = std::max(longest, std::strlen(modulePath));
  instance->owned.libraries = static_cast<void**>(cb->allocateMemory(n, sizeof(void*)));
  auto* buffer = static_cast<char*>(cb->allocateMemory(longest + 1, 1));
  // Only the scratch buffer is released here. A handle table that was obtained already belongs to
  // the instance, and the caller's failure path frees it.
  if (instance->owned.libraries == nullptr || buffer == nullptr) {
    Release(cb, buffer);
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    const char* name = externalLibraries[i];
    size_t len = std::strlen(name);
    // In the longer prefix the marks stand at indexes 0, 9 and 18, so "!12345678_abcdefgh!x.dll"
    // becomes "x.dll". The test len > 19 makes sure that something is left after the prefix.
    if (std::strncmp(name, "!!", 2) == 0)
      name += 2;
    else if (len > 19 && name[0] == '!' && name[9] == '_' && name[18] == '!')
      name += 19;
    std::strcpy(buffer, name);
    // For a relative name the buffer takes the unit's own path, whose file part is cut off below,
    // and the name loses its two leading characters. Any other name leaves its own directory part
    // in the buffer. Without a known module path a relative name is passed on unchanged.
    if ((buffer[0] == '.' && (buffer[1] == '\\' || buffer[1] == '/')) && modulePath[0] != '\0') {
      std::strcpy(buffer, modulePath);
      name += 2;
    }
    platform::RemoveFileSpec(buffer);
    instance->owned.libraries[i] = platform::LoadLibrary(buffer, name);  // NULL handles are kept
  }
  Release(cb, buffer);
  return true;
}

// The handle table carries no length, so freeing counts the model's null-terminated name list
// again. Both passes must see the same list, or handles would be missed or read past the end of
// the table.
int ExternalLibraryCount() {
  int n = 0;
  while (externalLibraries[n] != nullptr) ++n;
  return n;
}

// Serves every failure once the record exists and its callbacks are set. It relies on the record
// having started out zeroed: members not reached yet are null and are skipped by
// fmiFreeModelInstance. The name is passed in because the instance may not have its own copy yet.
FmuInstance* FailInstantiation(FmuInstance* instance, const char* instanceName) {
  fmiLogMessage(instance, instanceName != nullptr ? instanceName : "", fmi2Fatal, "",
                "Instantiation failed");
  fmiFreeModelInstance(instance);
  return nullptr;
}

// Builds the record in an order that lets each failure go through FailInstantiation: callbacks
// first, then model data, libraries, name, work arrays, variables and start values. The kind is
// provisionally model exchange, and fmi2Instantiate sets the final one after success.
FmuInstance* fmiInstantiateCommon(const char* instanceName, const char* fmuGUID,
                                  const fmi2CallbackFunctions* cb, int loggingOn) {
  constexpr const char* tag = Tag(Fmi2::Instantiate);
  // A model that reports no per-instance data size can serve one instance at a time. The refusal
  // returns directly, without FailInstantiation, so the live instance it logs through is left
  // untouched.
  if (ModelInstanceDataSize() == 0 && fmiSingleInstance != nullptr) {
    fmiLogMessage(fmiSingleInstance,
                  instanceName != nullptr ? instanceName : fmiSingleInstance->logging.instanceName,
                  fmi2Fatal, "", "%s: multiple instances within same process not supported", tag);
    return nullptr;
  }
  auto* instance = static_cast<FmuInstance*>(cb->allocateMemory(1, sizeof(FmuInstance)));
  if (instance == nullptr) return nullptr;
  // This has to be the first member set, since the failure path both logs and frees through the
  // instance's callbacks. The pointer is stored, not the structure, so the importer's structure
  // must outlive the instance.
  instance->callbacks = cb;
  // The runtime context of each thread lives in a thread-local slot; a unit loaded when none
  // could be made tries again here, before anything else is allocated.
  if (!RuntimeContextSlotCreate()) {
    fmiLogMessage(instance, instanceName != nullptr ? instanceName : "", fmi2Fatal, "",
                  "%s: no thread-local storage for the runtime context", tag);
    return FailInstantiation(instance, instanceName);
  }

  if (ModelInstanceDataSize() != 0) {
    instance->owned.modelData =
        static_cast<ModelInstanceData*>(cb->allocateMemory(1, ModelInstanceDataSize()));
    if (instance->owned.modelData == nullptr) return FailInstantiation(instance, instanceName);
    ModelInstanceDataInit(instance->owned.modelData);
  }
  if (!LoadExternalLibraries(instance)) return FailInstantiation(instance, instanceName);

  // The end pointer starts at the beginning of the pending text, so nothing is pending when fmiLog
  // is first used on a healthy instance.
  instance->logging.pendingEnd = instance->logging.pendingText;
  instance->fmuType = FmuModelExchange;
  instance->progress.time = 0;
  instance->logging.instanceName = fmiCopyInstanceName(cb, instanceName);
  if (instance->logging.instanceName == nullptr) return FailInstantiation(instance, instanceName);
  instance->logging.loggingOn = loggingOn;

  // The comparison is exact, including case and braces. It comes after the name and the logging
  // switch are stored because fmiLog is given nothing but the instance.
  if (fmuGUID == nullptr || std::strcmp(fmuGUID, ModelGUID) != 0) {
    fmiLog(instance, fmi2Error, "Invalid GUID: %s, expected %s",
           fmuGUID != nullptr ? fmuGUID : "<NULL>", ModelGUID);
    return FailInstantiation(instance, instanceName);
  }

  instance->work.DUSER = static_cast<double*>(cb->allocateMemory(1, DuserCount * sizeof(double)));
  instance->work.IUSER = static_cast<int*>(cb->allocateMemory(1, IuserCount * sizeof(int)));
  if (instance->work.DUSER == nullptr || instance->work.IUSER == nullptr)
    return FailInstantiation(instance, instanceName);
  instance->work.duserArg = instance->work.DUSER;
  instance->work.iuserArg = instance->work.IUSER;
  // The model data refers to the same two arrays and does not own them. Replacing either array
  // later means updating this header and the duserArg and iuserArg pointers as well.
  if (instance->owned.modelData != nullptr) {
    ModelHeader(instance->owned.modelData)->DUSER = instance->work.DUSER;
    ModelHeader(instance->owned.modelData)->IUSER = instance->work.IUSER;
  }

  int nx = 0, nu = 0, ny = 0, nw = 0, np = 0, nstr = 0, nrel = 0, nExtra1 = 0, nExtra2 = 0;
  ModelDimensionsExtended(&nx, nullptr, &nu, &ny, &nw, &np, &nstr, nullptr, &nrel, nullptr,
                          nullptr, &nExtra1, &nExtra2);
  instance->vars.nx = nx;
  instance->vars.nu = nu;
  instance->vars.ny = ny;
  instance->vars.nw = nw;
  instance->vars.np = np;
  instance->vars.nstr = nstr;
  // Each relation has two event indicators: 3 relations give ni = 6, and Z is then allocated with
  // 7 elements.
  instance->vars.ni = 2 * static_cast<uint64_t>(nrel);
  instance->vars.nExtra1 = nExtra1;
  instance->vars.nExtra2 = nExtra2;

  instance->vars.X = AllocateArray<double>(cb, instance->vars.nx);
  instance->vars.XD = AllocateArray<double>(cb, instance->vars.nx);
  instance->vars.DP = AllocateArray<double>(cb, instance->vars.np);
  instance->vars.U = AllocateArray<double>(cb, instance->vars.nu);
  instance->vars.Y = AllocateArray<double>(cb, instance->vars.ny);
  instance->vars.W = AllocateArray<double>(cb, instance->vars.nw);
  instance->vars.Z = AllocateArray<double>(cb, instance->vars.ni);
  instance->vars.nominals = AllocateArray<double>(cb, instance->vars.nx);
  instance->vars.strings = AllocateArray<char*>(cb, instance->vars.nstr);
  instance->vars.statesAtEventStart = AllocateArray<double>(cb, instance->vars.nx);
  instance->vars.extra1 = AllocateArray<double>(cb, instance->vars.nExtra1);
  instance->vars.extra2 = AllocateArray<double>(cb, instance->vars.nExtra2);
  instance->owned.savedBooleans = AllocateArray<int>(cb, static_cast<uint64_t>(savedBooleanCount));
  // All the blocks are requested before a single test. This works because the failure path
  // releases whichever were obtained and skips the null ones.
  if (instance->vars.X == nullptr || instance->vars.XD == nullptr || instance->vars.DP == nullptr ||
      instance->vars.U == nullptr || instance->vars.Y == nullptr || instance->vars.W == nullptr ||
      instance->vars.Z == nullptr || instance->vars.nominals == nullptr ||
      instance->vars.strings == nullptr || instance->vars.statesAtEventStart == nullptr ||
      instance->vars.extra1 == nullptr || instance->vars.extra2 == nullptr ||
      instance->owned.savedBooleans == nullptr)
    return FailInstantiation(instance, instanceName);

  instance->vars.stringStart = nullptr;
  // With a nominal of 1 the integrator's absolute tolerance for a state equals its relative one,
  // as IntegratorSetup multiplies the two: 1e-5 * 1.0 at the default tolerance.
  for (uint64_t i = 0; i < instance->vars.nx; ++i) instance->vars.nominals[i] = 1.0;
  instance->progress.state = StateInstantiated;
  instance->owned.resultGeneration = 0;
  instance->progress.inDirectionalDerivative = 0;
  instance->owned.integrator = nullptr;
  instance->directional.jacobianDirty = 1;

  int qiErr = 0;
  // Writes the start values into the states, parameters and inputs, and puts pointers to the
  // model's start texts into the string table. Those texts were not allocated from the importer
  // and must never reach freeMemory.
  declare_(instance->vars.X, instance->vars.DP, instance->vars.U, instance->vars.strings, &qiErr);

  // The string table now points at the start texts; each entry gets a buffer of its own.
  // Entries not yet replaced are cleared first, so that a failure frees only our buffers.
  for (uint64_t i = 0; i < instance->vars.nstr; ++i) {
    const char* start = instance->vars.strings[i];
    instance->vars.strings[i] = nullptr;
    auto* buffer = static_cast<char*>(cb->allocateMemory(StringSlotBytes, 1));
    if (buffer == nullptr) {
      // The entries after i still point at the model's texts. If the buffer for i = 1 of 3 fails,
      // entry 0 holds a buffer of ours, entry 1 is null already and entry 2 is cleared here, so
      // the clean-up frees entry 0 alone.
      for (uint64_t j = i + 1; j < instance->vars.nstr; ++j) instance->vars.strings[j] = nullptr;
      return FailInstantiation(instance, instanceName);
    }
    CopyStringValue(buffer, start);
    instance->vars.strings[i] = buffer;
  }

  // The error of declare_ is examined only now, after the string table holds nothing but our own
  // buffers. Failing straight after the call would make the clean-up free the model's start texts.
  if (qiErr != 0) {
    fmiLog(instance, fmi2Error, "%s: declare_ failed, QiErr = %d", tag, qiErr);
    return FailInstantiation(instance, instanceName);
  }

  instance->experiment.startTime = 0;
  instance->experiment.stopTime = 0;
  instance->experiment.tolerance = 0;
  instance->experiment.stopTimeDefined = 0;
  instance->experiment.toleranceDefined = 0;
  instance->progress.valuesChanged = 0;
  instance->progress.newDiscreteStatesNeeded = 0;
  instance->progress.inputChangedInStep = 0;
  instance->fullStateAccess = fullStateAccessConstant;
  // The instance is registered only once it is complete, so a failed attempt does not block the
  // next one.
  if (ModelInstanceDataSize() == 0) fmiSingleInstance = instance;
  fmiLog(instance, fmi2OK, "%s completed", tag);
  return instance;
}

// Adds only log messages to the common set-up. An importer that supplies stepFinished is warned
// and still gets its instance, whose steps run synchronously.
FmuInstance* fmiInstantiateCoSimulation(const char* instanceName, const char* fmuGUID,
                                        const fmi2CallbackFunctions* cb, int loggingOn) {
  FmuInstance* instance = fmiInstantiateCommon(instanceName, fmuGUID, cb, loggingOn);
  if (instance == nullptr) return nullptr;
  constexpr const char* tag = Tag(Fmi2::Instantiate);
  if (cb->stepFinished != nullptr)
    fmiLog(instance, fmi2Warning,
           "%s: Callback function stepFinished != NULL but asynchronous fmiDoStep is not supported",
           tag);
  fmiLog(instance, fmi2OK, "%s", tag);
  return instance;
}

// The terminate variant of the instance's kind, without the state test of fmi2Terminate.
fmi2Status TerminateBody(FmuInstance* instance) {
  // fmi2Terminate reaches this through the entry guard, while fmiTerminateByKind calls it directly
  // for terminations that the unit starts itself.
  return instance->fmuType == FmuCoSimulation ? fmiTerminateCS(instance) : fmiTerminateME(instance);
}

// The termination that the unit itself asks for (reset, the error path), announced as the
// importer's fmi2Terminate is.
fmi2Status fmiTerminateByKind(FmuInstance* instance) {
  fmiAnnounce(instance, EntryRow(Fmi2::Terminate, instance->fmuType));
  return TerminateBody(instance);
}

// Returns the instance to its instantiated state without reallocating its arrays: a run still
// active is terminated first, then declare_ restores the start values. A warning from the
// termination does not stop the reset and becomes its return value, while anything worse is
// returned at once.
fmi2Status fmiResetInstance(FmuInstance* instance) {
  constexpr const char* tag = Tag(Fmi2::Reset);
  const fmi2CallbackFunctions* cb = instance->callbacks;
  fmi2Status status = fmi2OK;
  if (fmiInStates(instance, AlreadyReset)) {
    fmiLog(instance, fmi2OK, "%s: already reset, ignoring call", tag);
    return fmi2OK;
  }
  if (fmiInStates(instance, ResetTerminatesFirst)) {
    status = fmiTerminateByKind(instance);
    if (status != fmi2OK && status != fmi2Warning) return status;
  } else if (!fmiInStates(instance, Terminated)) {
    fmiLog(instance, fmi2OK, "%s completed", tag);
    return fmi2OK;
  }
  // declare_ needs a table to write its text pointers into. Giving it vars.strings would
  // overwrite, and so lose, the instance's own buffers. This second table is made at the first
  // reset that needs it and kept for later ones.
  if (instance->vars.stringStart == nullptr && instance->vars.nstr != 0) {
    instance->vars.stringStart = static_cast<char**>(
        cb->allocateMemory(static_cast<size_t>(instance->vars.nstr), sizeof(char*)));
    if (instance->vars.stringStart == nullptr) {
      // The record stays for fmi2FreeInstance: importers free an instance after fmi2Fatal.
      fmiLog(instance, fmi2Fatal, "%s failed: out of Memory", tag);
      return fmi2Fatal;
    }
  }
  int qiErr = 0;
  FmuVariables& v = instance->vars;
  declare_(v.X, v.DP, v.U, v.stringStart, &qiErr);
  // The texts are copied into the existing buffers, so the buffer addresses stay the same across a
  // reset.
  for (uint64_t i = 0; i < v.nstr; ++i)
    if (v.strings[i] != nullptr) CopyStringValue(v.strings[i], v.stringStart[i]);
  for (uint64_t i = 0; i < v.nw; ++i) v.W[i] = 0;
  for (uint64_t i = 0; i < v.ny; ++i) v.Y[i] = 0;
  if (qiErr != 0) {
    fmiLog(instance, fmi2Error, "%s: declare_ failed, QiErr = %d", tag, qiErr);
    return fmiErrorTerminate(instance);
  }
  instance->progress.state = StateInstantiated;
  // The parameters and states have just changed, so directional-derivative matrices built before
  // the reset no longer apply.
  instance->directional.jacobianDirty = 1;
  fmiLog(instance, status, "%s completed", tag);
  return status;
}

// The experiment's values a run can take: a finite start time short of the time that stands
// for "no time event", a finite stop time when one is defined and a positive finite tolerance
// when one is defined. A value refused is logged, naming the argument, and nothing is stored.
constexpr const char* StartTimeRefused =
    "%s: startTime = %g is not a finite time short of the time limit %g, ignoring call";
constexpr const char* StopTimeRefused = "%s: stopTime = %g is not finite, ignoring call";
constexpr const char* ToleranceRefused =
    "%s: tolerance = %g is not a positive finite number, ignoring call";

// Returns true after logging the first value that fails, so the caller can leave before it stores
// anything. A stop time or tolerance that is flagged as undefined is not looked at.
bool ExperimentRefused(FmuInstance* instance, const char* tag, fmi2Boolean toleranceDefined,
                       double tolerance, double startTime, fmi2Boolean stopTimeDefined,
                       double stopTime) {
  // The test is written as a negated comparison so that NaN is refused too: any comparison with
  // NaN is false, which the negation turns into a refusal. The absolute value applies the same
  // limit to negative start times.
  if (!(std::fabs(startTime) < NoTimeEvent)) {
    fmiLog(instance, fmi2Error, StartTimeRefused, tag, startTime, NoTimeEvent);
    return true;
  }
  if (stopTimeDefined && !std::isfinite(stopTime)) {
    fmiLog(instance, fmi2Error, StopTimeRefused, tag, stopTime);
    return true;
  }
  // Zero, negative values and NaN all fail tolerance > 0, and infinity fails isfinite. A value
  // such as 1e-6 passes.
  if (toleranceDefined && !(tolerance > 0 && std::isfinite(tolerance))) {
    fmiLog(instance, fmi2Error, ToleranceRefused, tag, tolerance);
    return true;
  }
  return false;
}

}  // namespace

// Takes down a complete instance as well as one abandoned part-way through instantiation. The
// order matters at several points: the integrator goes before the state array it works on, the
// thread contexts drop their references before the work arrays go, and the record itself goes
// last.
void fmiFreeModelInstance(FmuInstance* instance) {
  if (instance == nullptr) return;
  // Kept in a local because the callbacks are needed up to the final call, which frees the record
  // that holds them.
  const fmi2CallbackFunctions* cb = instance->callbacks;
  fmiLog(instance, fmi2OK, "fmiFreeModelInstance");
  // An instance freed without fmi2Terminate still holds its integrator and its result file.
  IntegratorFree(instance, instance);
  fmiResultClose(instance);
  // This saved state is released through the public entry point, which needs a live instance, so
  // it must go while the record is still intact.
  if (instance->directional.derivativeState != nullptr) {
    fmi2FMUstate state = instance->directional.derivativeState;
    fmi2FreeFMUstate(instance, &state);
    instance->directional.derivativeState = nullptr;
  }
  Release(cb, instance->logging.instanceName);
  // No thread's runtime context may go on naming the freed work arrays or model data.
  RuntimeContextForgetInstance(ModelHeader(instance->owned.modelData), instance->work.DUSER,
                               instance->work.IUSER);
  Release(cb, instance->work.DUSER);
  Release(cb, instance->work.IUSER);
  instance->work.duserArg = nullptr;
  instance->work.iuserArg = nullptr;
  Release(cb, instance->vars.X);
  Release(cb, instance->vars.XD);
  Release(cb, instance->vars.DP);
  Release(cb, instance->vars.U);
  Release(cb, instance->vars.Y);
  Release(cb, instance->vars.W);
  Release(cb, instance->vars.Z);
  // The buffers must go before the table that holds their addresses. Entries that never received a
  // buffer are null and are skipped.
  if (instance->vars.strings != nullptr)
    for (uint64_t i = instance->vars.nstr; i-- > 0;) Release(cb, instance->vars.strings[i]);
  Release(cb, instance->vars.strings);
  Release(cb, instance->vars.nominals);
  Release(cb, instance->vars.statesAtEventStart);
  // Only the table is freed: its entries point at the model's own start texts.
  Release(cb, instance->vars.stringStart);
  Release(cb, instance->directional.A);
  Release(cb, instance->directional.B);
  Release(cb, instance->directional.C);
  Release(cb, instance->directional.D);
  Release(cb, instance->directional.seedBase);
  Release(cb, instance->directional.seedPlus);
  Release(cb, instance->directional.seedMinus);
  Release(cb, instance->directional.resultBase);
  Release(cb, instance->directional.resultPlus);
  Release(cb, instance->directional.resultMinus);
  if (instance->owned.libraries != nullptr) {
    for (int i = 0, n = ExternalLibraryCount(); i < n; ++i)
      platform::FreeLibrary(instance->owned.libraries[i]);
    Release(cb, instance->owned.libraries);
  }
  Release(cb, instance->owned.modelData);
  Release(cb, instance->vars.extra1);
  Release(cb, instance->vars.extra2);
  Release(cb, instance->owned.savedBooleans);
  // The comparison keeps the clean-up of an instance that was never registered from clearing the
  // slot of another one.
  if (ModelInstanceDataSize() == 0 && fmiSingleInstance == instance) fmiSingleInstance = nullptr;
  cb->freeMemory(instance);
}

// Brings the instance to its end after an error and returns fmi2Error in every case, so callers
// can return its result directly. Where nothing has to be ended only the state is changed, and an
// instance already terminated is left alone. The status of the termination itself is dropped,
// since the error outranks it.
fmi2Status fmiErrorTerminate(FmuInstance* instance) {
  if (fmiInStates(instance, NothingToEnd))
    instance->progress.state = StateTerminated;
  else if (!fmiInStates(instance, Terminated))
    fmiTerminateByKind(instance);
  return fmi2Error;
}

extern "C" {

// Picks the set-up by kind and returns null for a kind that is neither of the two. There is no
// instance to guard yet, so this function does its own checks and catches exceptions itself: none
// may cross the C interface.
fmi2Component fmi2Instantiate(fmi2String instanceName, fmi2Type fmuType, fmi2String fmuGUID,
                              fmi2String, const fmi2CallbackFunctions* functions, fmi2Boolean,
                              fmi2Boolean loggingOn) {
  if (!CallbacksUsable(functions)) return nullptr;
  try {
    if (fmuType == fmi2ModelExchange) {
      FmuInstance* instance = fmiInstantiateCommon(instanceName, fmuGUID, functions, loggingOn);
      // The kind is set only after the set-up has succeeded, so messages and clean-up during
      // instantiation run with the provisional model-exchange kind.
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
  // The instance no longer exists when the lambda returns, so nothing after that call may read it.
  fmiGuardedEntry(c, Fmi2::FreeInstance, [](FmuInstance* instance) {
    fmiFreeModelInstance(instance);
    return fmi2OK;
  });
}

// Stores the experiment for fmi2EnterInitializationMode, which reads it from the instance later.
// All values are checked before the first is stored, so a refused call leaves the earlier settings
// in force.
fmi2Status fmi2SetupExperiment(fmi2Component c, fmi2Boolean toleranceDefined, fmi2Real tolerance,
                               fmi2Real startTime, fmi2Boolean stopTimeDefined, fmi2Real stopTime) {
  return fmiGuardedEntry(c, Fmi2::SetupExperiment, [&](FmuInstance* instance) {
    constexpr const char* tag = Tag(Fmi2::SetupExperiment);
    if (ExperimentRefused(instance, tag, toleranceDefined, tolerance, startTime, stopTimeDefined,
                          stopTime))
      return fmi2Error;
    FmuExperiment& e = instance->experiment;
    e.startTime = startTime;
    e.stopTimeDefined = stopTimeDefined;
    e.stopTime = stopTime;
    // Model exchange leaves the integration to the importer, so a requested tolerance is dropped
    // with a warning and the call still succeeds. Co-simulation keeps it for the unit's own
    // integrator.
    if (toleranceDefined == 0 || instance->fmuType == FmuCoSimulation) {
      e.tolerance = tolerance;
      e.toleranceDefined = toleranceDefined;
    } else {
      fmiLog(instance, fmi2Warning,
             "%s: tolerance control not supported for fmuType fmi2ModelExchange, setting "
             "toleranceDefined to fmi2False",
             tag);
      e.tolerance = 0;
      e.toleranceDefined = 0;
    }
    // The instance's clock moves to the start time already here, before initialisation begins.
    instance->progress.time = startTime;
    instance->progress.computedLevel = 0;
    fmiLog(instance, fmi2OK, "%s: startTime is set to %g", tag, startTime);
    return fmi2OK;
  });
}

fmi2Status fmi2EnterInitializationMode(fmi2Component c) {
  return fmiGuardedEntry(c, Fmi2::EnterInitializationMode, [](FmuInstance* instance) {
    const FmuExperiment& e = instance->experiment;
    // Only co-simulation is handed the stored experiment, as it runs an integrator of its own.
    if (instance->fmuType == FmuCoSimulation)
      return fmiEnterInitializationModeCS(instance, e.tolerance, e.startTime, e.stopTimeDefined,
                                          e.stopTime);
    return fmiEnterInitializationModeME(instance, 0, 0.0);
  });
}

fmi2Status fmi2ExitInitializationMode(fmi2Component c) {
  return fmiGuardedEntry(c, Fmi2::ExitInitializationMode, [](FmuInstance* instance) {
    return instance->fmuType == FmuCoSimulation ? fmiExitInitializationMode(instance)
                                                : fmiExitInitializationModeME(instance);
  });
}

fmi2Status fmi2Terminate(fmi2Component c) {
  return fmiGuardedEntry(c, Fmi2::Terminate, TerminateBody);
}

fmi2Status fmi2Reset(fmi2Component c) { return fmiGuardedEntry(c, Fmi2::Reset, fmiResetInstance); }

}  // extern "C"
