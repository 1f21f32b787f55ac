// Initialisation, leaving it, the event update of co-simulation, and the model-exchange
// interface: event mode, fmi2NewDiscreteStates, continuous-time mode, time and states,
// derivatives, event indicators, integrator steps and termination.
#include "fmi/fmi_instance.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

#include "fmi/entry_guard.h"
#include "fmi/model_call.h"
#include "fmi/values.h"
#include "model/model_interface.h"

namespace {

constexpr double TimeEventDefinedBelow = 1e37;  // a next time event at or above: none
constexpr double NoNextEventTime = 1e37;

constexpr const char* EnterInitTag = "fmi2EnterInitializationMode";
constexpr const char* ExitInitTag = "fmi2ExitInitializationMode";
constexpr const char* EnterEventModeTag = "fmi2EnterEventMode";
constexpr const char* NewDiscreteStatesTag = "fmi2NewDiscreteStates";
constexpr const char* EnterContinuousTag = "fmi2EnterContinuousTimeMode";
constexpr const char* CompletedStepTag = "fmi2CompletedIntegratorStep";
constexpr const char* TerminateTag = "fmi2Terminate";
constexpr const char* SetTimeTag = "fmi2SetTime";
constexpr const char* SetStatesTag = "fmi2SetContinuousStates";
constexpr const char* DerivativesTag = "fmi2GetDerivatives";
constexpr const char* IndicatorsTag = "fmi2GetEventIndicators";
constexpr const char* GetStatesTag = "fmi2GetContinuousStates";
constexpr const char* NominalsTag = "fmi2GetNominalsOfContinuousStates";

constexpr const char* InitializeHintText =
    "Unless otherwise indicated by error messages, possible errors are (non-exhaustive):\nThe "
    "model references external data that is not present on the target machine, at least not "
    "with the same location.\n";

// The count check of the array calls: warns when n differs from the expected count and
// returns how many values to copy.
size_t CheckCount(FmuInstance* instance, const char* tag, const char* name, size_t n,
                  uint64_t expected, bool* mismatch) {
  *mismatch = n != expected;
  if (*mismatch)
    fmiLog(instance, fmi2Warning, "%s: argument %s = %u is incorrect, should be %u", tag, name,
        static_cast<unsigned>(n), static_cast<unsigned>(expected));
  return static_cast<size_t>(std::min<uint64_t>(n, expected));
}

void Copy(double* to, const double* from, size_t n) { std::copy(from, from + n, to); }

// The model call of derivatives and event indicators: QiErr 1 is fmi2Discard, any other
// failure terminates the instance.
fmi2Status EvaluateLevel(FmuInstance* instance, int level, const char* tag) {
  const int r = fmiCallDsblock(instance, level, tag, nullptr);
  if (r == 0) return fmi2OK;
  if (r == QiErrFailure) return fmi2Discard;
  return fmiErrorTerminate(instance);
}

bool Differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

// A mode switch between two states: "%s..." at entry, the refusal in any other state, "%s
// done" after the switch. Event mode starts with the first event pass.
fmi2Status SwitchMode(FmuInstance* instance, const char* tag, int from, int to,
                      const char* refusal) {
  fmiLog(instance, fmi2OK, "%s...", tag);
  if (instance->progress.state != from) {
    fmiLog(instance, fmi2Warning, refusal, tag);
    return fmi2Warning;
  }
  instance->progress.state = to;
  if (to == StateEventMode) instance->progress.firstEventCall = 1;
  fmiLog(instance, fmi2OK, "%s done", tag);
  return fmi2OK;
}

fmi2Status NewDiscreteStates(FmuInstance* instance, fmi2EventInfo* info) {
  const char* tag = NewDiscreteStatesTag;
  fmiLog(instance, fmi2OK, "%s...", tag);
  if (info == nullptr) return fmiRefuseNullArgument(instance, tag, "eventInfo");
  ModelInstanceData* data = instance->owned.modelData;
  int state = instance->progress.state;
  const bool acceptedInContinuous = instance->vars.nx == 0 || instance->fmuType != FmuModelExchange;
  if (state < StateEventMode || state > StateEventIterationConverged) {
    if (!((acceptedInContinuous && state == StateContinuousTimeMode) || state == StateReserved)) {
      fmiLog(instance, fmi2Warning, "%s: may only be called in event mode", tag);
      return fmi2Warning;
    }
  }
  Copy(instance->vars.statesAtEventStart, instance->vars.X, instance->vars.nx);
  instance->progress.state = StateEventMode;

  int converged = 0;
  int r = 0;
  bool evaluated = false;
  if (instance->progress.valuesChanged && !instance->progress.firstEventCall) {
    // A plain evaluation first, so that the event pass sees the values set in event mode.
    SetModelCallMode(data, CallModePlain);
    r = fmiCallDsblock(instance, DemandEventUpdate, nullptr, &converged);
    evaluated = true;
  }
  if (!evaluated || r == 0) {
    SetModelCallMode(data, CallModeOnePass);
    instance->progress.computedLevel = 0;
    r = fmiCallDsblock(instance, DemandEventUpdate, nullptr, &converged);
  }

  info->valuesOfContinuousStatesChanged = fmi2False;
  for (uint64_t i = 0; i < instance->vars.nx; ++i)
    if (Differs(instance->vars.X[i], instance->vars.statesAtEventStart[i]))
      info->valuesOfContinuousStatesChanged = fmi2True;

  if (r == QiErrTerminated) {
    fmiLog(instance, fmi2OK, "%s: simulation terminated by model", tag);
    info->newDiscreteStatesNeeded = fmi2False;
    instance->progress.newDiscreteStatesNeeded = 0;
    info->terminateSimulation = fmi2True;
    info->nominalsOfContinuousStatesChanged = fmi2False;
    info->nextEventTimeDefined = fmi2False;
    info->nextEventTime = NoNextEventTime;
    instance->progress.state = StateEventIterationConverged;
    instance->progress.terminatedByModel = 1;
    return fmi2OK;
  }
  if (r != 0) {
    fmiLog(instance, fmi2Error, "%s: dsblock_ failed, QiErr = %d", tag, r);
    return fmiErrorTerminate(instance);
  }
  if (savedBooleanCount > 0)
    fmiSetBoolean(instance, savedBooleanReferences, static_cast<size_t>(savedBooleanCount),
                  instance->owned.savedBooleans);
  instance->progress.newDiscreteStatesNeeded = converged ? 0 : 1;
  info->newDiscreteStatesNeeded = instance->progress.newDiscreteStatesNeeded;
  instance->progress.state = converged ? StateEventIterationConverged : StateEventModeNewDiscreteStates;
  info->terminateSimulation = fmi2False;
  info->nominalsOfContinuousStatesChanged = fmi2False;
  const double nextEvent = instance->work.duserArg[DuserNextTimeEvent];
  info->nextEventTimeDefined = nextEvent < TimeEventDefinedBelow;
  info->nextEventTime = nextEvent;
  instance->progress.inputChangedInStep = 0;
  instance->directional.jacobianDirty = 1;
  fmiLog(instance, fmi2OK, "%s completed", tag);
  return fmi2OK;
}

fmi2Status CompletedIntegratorStep(FmuInstance* instance, fmi2Boolean* enterEventMode,
                                   fmi2Boolean* terminateSimulation) {
  if (enterEventMode == nullptr || terminateSimulation == nullptr)
    return fmiRefuseNullArgument(instance, CompletedStepTag,
                                 enterEventMode == nullptr ? "enterEventMode" : "terminateSimulation");
  *terminateSimulation = instance->progress.terminatedByModel;
  *enterEventMode = instance->work.iuserArg[IuserStepEvent] != 0;
  fmiLog(instance, fmi2OK, "%s", CompletedStepTag);
  return fmi2OK;
}

// The importer's fmi2SetTime: model exchange only (a co-simulation instance keeps its time
// with its integrator), and only a finite time.
fmi2Status SetTime(FmuInstance* instance, double t) {
  if (instance->fmuType != FmuModelExchange) {
    fmiLog(instance, fmi2Warning, "%s: not allowed in this state", SetTimeTag);
    return fmi2Warning;
  }
  if (!std::isfinite(t)) {
    fmiLog(instance, fmi2Warning, "%s: invalid time = %g, ignoring call", SetTimeTag, t);
    return fmi2Warning;
  }
  return fmiSetTime(instance, t);
}

fmi2Status SetContinuousStates(FmuInstance* instance, const double x[], size_t n) {
  if (n > 0 && x == nullptr) return fmiRefuseNullArgument(instance, SetStatesTag, "x");
  bool mismatch = false;
  const size_t count = CheckCount(instance, SetStatesTag, "nx", n, instance->vars.nx, &mismatch);
  fmiLog(instance, fmi2OK, "%s", SetStatesTag);
  Copy(instance->vars.X, x, count);
  instance->progress.valuesChanged = 1;
  instance->progress.computedLevel = 0;
  instance->directional.jacobianDirty = 1;
  return mismatch ? fmi2Warning : fmi2OK;
}

// The copy-out calls of the states and their nominals.
fmi2Status GetStateArray(FmuInstance* instance, const char* tag, const double* from, double x[],
                         size_t n) {
  if (n > 0 && x == nullptr) return fmiRefuseNullArgument(instance, tag, "x");
  bool mismatch = false;
  const size_t count = CheckCount(instance, tag, "nx", n, instance->vars.nx, &mismatch);
  Copy(x, from, count);
  fmiLog(instance, fmi2OK, "%s", tag);
  return mismatch ? fmi2Warning : fmi2OK;
}

fmi2Status GetContinuousStates(FmuInstance* instance, double x[], size_t n) {
  if (instance->progress.state == StateInstantiated) {
    fmiLog(instance, fmi2Warning, "%s: fmiEnterInitializationMode must be called before calling %s",
        GetStatesTag, GetStatesTag);
    return fmi2Warning;
  }
  return GetStateArray(instance, GetStatesTag, instance->vars.X, x, n);
}

}  // namespace

fmi2Status fmiSetTime(FmuInstance* instance, double t) {
  if (instance->progress.state == StateEventIterationConverged) {
    if (instance->vars.nx > 0) {
      fmiLog(instance, fmi2Warning,
          "%s: only allowed for discrete models when not in continuous time mode", SetTimeTag);
      return fmi2Warning;
    }
    instance->progress.state = StateContinuousTimeMode;
  }
  if (instance->progress.state != StateInstantiated && instance->progress.state != StateContinuousTimeMode) {
    fmiLog(instance, fmi2Warning, "%s: not allowed in this state", SetTimeTag);
    return fmi2Warning;
  }
  instance->progress.time = t;
  instance->progress.computedLevel = 0;
  instance->directional.jacobianDirty = 1;
  fmiLog(instance, fmi2OK, "%s to %g", SetTimeTag, t);
  return fmi2OK;
}

fmi2Status fmiTerminalSection(FmuInstance* instance) {
  // A model that was never initialised has nothing to end.
  if (instance->progress.state == StateInstantiated) return fmi2OK;
  ModelInstanceData* data = instance->owned.modelData;
  CopyExtraArraysIn(data, instance->vars.extra1, instance->vars.extra2);
  fmiModelCall(instance, DemandTerminal);
  CopyExtraArraysOut(data, instance->vars.extra1, instance->vars.extra2);
  if (QiErrIsSuccess(instance->progress.lastQiErr)) instance->progress.lastQiErr = 0;
  const int r = instance->progress.lastQiErr;
  if (r == 0 || r == QiErrTerminated) return fmi2OK;
  fmiLog(instance, fmi2Error, "%s: calling terminal section of dsblock_ failed, QiErr = %d",
      TerminateTag, r);
  return fmi2Error;
}

void fmiFinishTermination(FmuInstance* instance) {
  fmiPrintBlockProfiling(instance);
  if (instance->owned.modelData != nullptr)
    ModelInstanceDataReset(instance->owned.modelData);
  else
    ModelInstanceDataResetStatic();
  instance->progress.state = StateTerminated;
}

void ResetWorkArrays(double* DUSER, int* IUSER) {
  DUSER[DuserInlineFixedStep] = 0;
  DUSER[DuserStepFactor] = 1.0;
  DUSER[DuserTimeScale] = 0;
  IUSER[IuserInlineIntegration] = 0;
}

fmi2Status fmiInitialize(FmuInstance* instance, int toleranceControlled, double, int keepMode) {
  if (instance->progress.state != StateInstantiated) {
    fmiLog(instance, fmi2Warning, "model cannot be initialized in current state(%d)", instance->progress.state);
    return fmi2Warning;
  }
  instance->progress.terminatedByModel = 0;  // only a call that is accepted starts a new run
  if (toleranceControlled == 1)
    fmiLog(instance, fmi2Warning, "fmiInitialize: tolerance control not supported");
  ResetWorkArrays(instance->work.duserArg, instance->work.iuserArg);
  SetCoSimInlineFlag(instance->owned.modelData, instance->fmuType == FmuCoSimulation &&
                                              instance->work.iuserArg[IuserInlineIntegration] != 0);
  instance->progress.computedLevel = -1;
  SetModelCallMode(instance->owned.modelData, keepMode == 0 ? CallModeFirstEvent : CallModeIterate);
  const int r = fmiCallDsblock(instance, DemandStart, nullptr, nullptr);
  if (r == 0) return fmi2OK;
  fmiLog(instance, fmi2Error, "fmiInitialize: dsblock_ failed, QiErr = %d", r);
  fmiLog(instance, fmi2Error, "%s", InitializeHintText);
  return fmiErrorTerminate(instance);
}

fmi2Status fmiEnterInitializationModeME(FmuInstance* instance, int toleranceControlled,
                                        double relativeTolerance) {
  fmiLog(instance, fmi2OK, "%s...", EnterInitTag);
  const fmi2Status r = fmiInitialize(instance, toleranceControlled, relativeTolerance, 0);
  if (r != fmi2OK) return r;
  instance->progress.state = StateInitializationMode;
  fmiLog(instance, fmi2OK, "%s completed", EnterInitTag);
  return fmi2OK;
}

fmi2Status fmiLeaveInitializationMode(FmuInstance* instance, const char* tag, int newState) {
  if (instance->progress.state != StateInitializationMode) {
    fmiLog(instance, fmi2Warning, "%s: may only called in initialization mode", tag);
    return fmi2Warning;
  }
  SetModelCallMode(instance->owned.modelData, CallModeLeaveInit);
  const int r = fmiCallDsblock(instance, DemandStart, tag, nullptr);  // a failure is reported
  if (r != 0) return fmiErrorTerminate(instance);
  SetModelCallMode(instance->owned.modelData, CallModeIterate);
  instance->progress.state = newState;
  return fmi2OK;
}

fmi2Status fmiExitInitializationModeME(FmuInstance* instance) {
  fmiLog(instance, fmi2OK, "%s...", ExitInitTag);
  const bool inInitialization = instance->progress.state == StateInitializationMode;
  const fmi2Status r = fmiLeaveInitializationMode(instance, ExitInitTag, StateEventMode);
  // The first event pass follows, also after a failed exit; a refused call changes nothing.
  if (inInitialization) instance->progress.firstEventCall = 1;
  if (r != fmi2OK) return r;
  fmiLog(instance, fmi2OK, "%s completed", ExitInitTag);
  return fmi2OK;
}

fmi2Status fmiEventUpdate(FmuInstance* instance, int stepEvent, int* terminate) {
  ModelInstanceData* data = instance->owned.modelData;
  int converged = 0;
  // Reports the outcome of one pass; returns true when the update goes on.
  auto passOk = [&](int r, fmi2Status* status) {
    *terminate = 0;
    if (r == 0) return true;
    if (r == QiErrTerminated) {
      fmiLog(instance, fmi2OK, "event updating: simulation terminated by model");
      *terminate = 1;
      *status = fmi2OK;
      return false;
    }
    fmiLog(instance, fmi2Error, "event updating: dsblock_ failed, QiErr = %d", r);
    *status = fmiErrorTerminate(instance);
    return false;
  };
  fmi2Status status = fmi2OK;
  if (stepEvent != 1 &&
      !passOk(fmiCallDsblock(instance, DemandAllVariables, nullptr, &converged), &status))
    return status;
  int mode;
  if (stepEvent == 1) {
    mode = instance->progress.stepEventSeen ? CallModeOnePass : CallModeFirstEvent;
    instance->progress.stepEventSeen = 1;
  } else {
    mode = instance->progress.stepEventSeen ? CallModeLeaveInit : CallModeIterate;
  }
  SetModelCallMode(data, mode);
  instance->progress.computedLevel = 0;
  if (!passOk(fmiCallDsblock(instance, DemandEventUpdate, nullptr, &converged), &status))
    return status;
  instance->directional.jacobianDirty = 1;
  instance->progress.newDiscreteStatesNeeded = converged ? 0 : 1;
  return fmi2OK;
}

void fmiPrintBlockProfiling(FmuInstance* instance) {
  int count = 0;
  const BlockProfile* blocks = BlockProfiles(instance->owned.modelData, &count);
  if (blocks == nullptr || count <= 0) return;
  double overhead = 0;
  bool haveOverhead = false;
  long calls = 0;
  for (int i = 0; i < count; ++i) {
    if (blocks[i].calls < 1) continue;
    if (!haveOverhead || blocks[i].minTime < overhead) overhead = blocks[i].minTime;
    haveOverhead = true;
    calls += blocks[i].calls;
  }
  if (calls <= 0) return;
  fmiLog(instance, fmi2OK,
      "\nProfiling information for the blocks.\nEstimated overhead per call %11.2f[us] total "
      "%12.3f[s]\nthe estimated overhead has been subtracted below.\nName of block   , Block, "
      "Total CPU[s], Mean[us]    ( Min[us]    to Max[us]    ),   Called\n",
      overhead * 1e6, static_cast<double>(calls) * overhead);
  for (int i = 0; i < count; ++i) {
    const BlockProfile& b = blocks[i];
    const int k = b.calls;
    if (k <= 0) continue;
    const double net = b.totalTime - k * overhead;
    fmiLogMessage(instance, "", fmi2OK, "", "%-16.16s: %5d, %12.3f, %11.2f (%11.2f to %11.2f), %8d\n",
                  b.name != nullptr ? b.name : "", i, net, net / k * 1e6,
                  (b.minTime - overhead) * 1e6, (b.maxTime - overhead) * 1e6, k);
  }
}

fmi2Status fmiTerminateME(FmuInstance* instance) {
  if (instance->progress.state == StateTerminated) {
    fmiLog(instance, fmi2Warning, "%s: already terminated, ignoring call", TerminateTag);
    return fmi2Warning;
  }
  fmi2Status status = fmi2OK;
  if (instance->fmuType == FmuModelExchange) {
    fmiLog(instance, fmi2OK, "%s", TerminateTag);
    if (instance->progress.lastQiErr == 0 && !instance->progress.terminatedByModel) status = fmiTerminalSection(instance);
  }
  fmiFinishTermination(instance);
  return status;
}

fmi2Status fmiDerivatives(FmuInstance* instance, fmi2Real derivatives[], size_t n) {
  const char* tag = DerivativesTag;
  if (instance->progress.state == StateInstantiated) {
    fmiLog(instance, fmi2Warning, "%s: fmi2EnterInitializationMode must be called before calling %s",
        tag, tag);
    return fmi2Warning;
  }
  if (n > 0 && derivatives == nullptr) return fmiRefuseNullArgument(instance, tag, "derivatives");
  bool mismatch = false;
  const size_t count = CheckCount(instance, tag, "nx", n, instance->vars.nx, &mismatch);
  if (instance->progress.computedLevel < DemandDerivatives) {
    const fmi2Status s = EvaluateLevel(instance, DemandDerivatives, tag);
    if (s != fmi2OK) return s;
  }
  Copy(derivatives, instance->vars.XD, count);
  fmiLog(instance, fmi2OK, "%s", tag);
  return mismatch ? fmi2Warning : fmi2OK;
}

fmi2Status fmiEventIndicators(FmuInstance* instance, fmi2Real indicators[], size_t n) {
  const char* tag = IndicatorsTag;
  if (instance->progress.state == StateInstantiated || instance->progress.state == StateInitializationMode) {
    fmiLog(instance, fmi2Warning, "%s: fmi2ExitInitializationMode must be called before calling %s",
        tag, tag);
    return fmi2Warning;
  }
  if (n > 0 && indicators == nullptr) return fmiRefuseNullArgument(instance, tag, "eventIndicators");
  bool mismatch = false;
  const size_t count = CheckCount(instance, tag, "ni", n, instance->vars.ni, &mismatch);
  if (instance->progress.computedLevel < DemandEventIndicators && !instance->progress.terminatedByModel) {
    const fmi2Status s = EvaluateLevel(instance, DemandEventIndicators, tag);
    if (s != fmi2OK) return s;
  }
  Copy(indicators, instance->vars.Z, count);
  fmiLog(instance, fmi2OK, "%s", tag);
  return mismatch ? fmi2Warning : fmi2OK;
}

extern "C" {

fmi2Status fmi2EnterEventMode(fmi2Component c) {
  return fmiGuardedEntry(c, [](FmuInstance* i) {
    return SwitchMode(i, EnterEventModeTag, StateContinuousTimeMode, StateEventMode,
                      "%s: may only be called in continuous time mode");
  });
}
fmi2Status fmi2NewDiscreteStates(fmi2Component c, fmi2EventInfo* eventInfo) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return NewDiscreteStates(i, eventInfo); });
}
fmi2Status fmi2EnterContinuousTimeMode(fmi2Component c) {
  return fmiGuardedEntry(c, [](FmuInstance* i) {
    return SwitchMode(i, EnterContinuousTag, StateEventIterationConverged, StateContinuousTimeMode,
                      "%s: may only be called when exited event mode");
  });
}
fmi2Status fmi2CompletedIntegratorStep(fmi2Component c, fmi2Boolean, fmi2Boolean* enterEventMode,
                                       fmi2Boolean* terminateSimulation) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) {
    return CompletedIntegratorStep(i, enterEventMode, terminateSimulation);
  });
}
fmi2Status fmi2SetTime(fmi2Component c, fmi2Real time) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return SetTime(i, time); });
}
fmi2Status fmi2SetContinuousStates(fmi2Component c, const fmi2Real x[], size_t nx) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return SetContinuousStates(i, x, nx); });
}
fmi2Status fmi2GetDerivatives(fmi2Component c, fmi2Real derivatives[], size_t nx) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return fmiDerivatives(i, derivatives, nx); });
}
fmi2Status fmi2GetEventIndicators(fmi2Component c, fmi2Real eventIndicators[], size_t ni) {
  return fmiGuardedEntry(c,
                         [&](FmuInstance* i) { return fmiEventIndicators(i, eventIndicators, ni); });
}
fmi2Status fmi2GetContinuousStates(fmi2Component c, fmi2Real x[], size_t nx) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) { return GetContinuousStates(i, x, nx); });
}
fmi2Status fmi2GetNominalsOfContinuousStates(fmi2Component c, fmi2Real x_nominal[], size_t nx) {
  return fmiGuardedEntry(c, [&](FmuInstance* i) {
    return GetStateArray(i, NominalsTag, i->vars.nominals, x_nominal, nx);
  });
}

}  // extern "C"
