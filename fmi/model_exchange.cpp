// Initialisation, leaving it, the event update of co-simulation, and the model-exchange
// interface: event mode, fmi2NewDiscreteStates, continuous-time mode, time and states,
// derivatives, event indicators, integrator steps and termination.
#include "fmi/fmi_instance.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

#include "fmi/entry_guard.h"
#include "fmi/finite_values.h"
#include "fmi/model_call.h"
#include "fmi/values.h"
#include "model/kit/model_interface.h"

namespace {

// The driver's NoTimeEvent, 1e100, lies above this limit, so an untouched DuserNextTimeEvent is
// reported as no time event.
constexpr double TimeEventDefinedBelow = 1e37;  // a next time event at or above: none
constexpr double NoNextEventTime = 1e37;

constexpr const char* InitializeHintText =
    "Unless otherwise indicated by error messages, possible errors are (non-exhaustive):\nThe "
    "model references external data that is not present on the target machine, at least not "
    "with the same location.\n";

// The count check of the array calls: warns when n differs from the expected count and
// returns how many values to copy.
size_t CheckCount(FmuInstance* instance, const char* tag, const char* name, size_t n,
                  uint64_t expected, bool* mismatch) {
  *mismatch = n != expected;
  // A wrong count is a warning, not a refusal: with n = 3 and expected = 5 three values are
  // copied, and with n = 8 five. The smaller of the two keeps both arrays in bounds, and the
  // callers turn the mismatch into fmi2Warning after the copy.
  if (*mismatch)
    fmiLog(instance, fmi2Warning, "%s: argument %s = %u is incorrect, should be %u", tag, name,
           static_cast<unsigned>(n), static_cast<unsigned>(expected));
  return static_cast<size_t>(std::min<uint64_t>(n, expected));
}

// With n = 0 nothing is read or written, which is why the callers accept a null array then. As
// with std::copy, the target must not begin inside the source range.
void Copy(double* to, const double* from, size_t n) { std::copy(from, from + n, to); }

// The model call of derivatives and event indicators: QiErr 1 is fmi2Discard, any other
// failure terminates the instance.
fmi2Status EvaluateLevel(FmuInstance* instance, int level, const char* tag) {
  // Passing the tag makes CallWithDemand log the failure, so nothing is logged here. No
  // convergence flag is needed for a plain read.
  const int r = fmiCallDsblock(instance, level, tag, nullptr);
  if (r == 0) return fmi2OK;
  if (r == QiErrFailure) return fmi2Discard;
  return fmiErrorTerminate(instance);
}

// A NaN on either side counts as a difference, so a state that was NaN before and after a pass is
// still reported as changed.
bool Differs(double a, double b) { return a != b || std::isnan(a) || std::isnan(b); }

// A mode switch from the state its row allows, with "%s done" after it. Event mode starts
// with the first event pass.
fmi2Status SwitchMode(FmuInstance* instance, Fmi2 function, int to) {
  instance->progress.state = to;
  // fmiCallDsblock consumes this flag: the next call it treats as an event update runs with
  // CallModeFirstEvent, which restarts the driver's pass count, and clears the flag.
  if (to == StateEventMode) instance->progress.firstEventCall = 1;
  fmiLog(instance, fmi2OK, "%s done", Tag(function));
  return fmi2OK;
}

// One event pass for each call; the importer repeats the call while newDiscreteStatesNeeded is
// true. CallModeOnePass does not reset the driver's pass counter, so the limit of 25 spans these
// calls: if each pass asks for another, the 25th still returns normally and the 26th fails with
// QiErr 1.
fmi2Status NewDiscreteStates(FmuInstance* instance, fmi2EventInfo* info) {
  constexpr const char* tag = Tag(Fmi2::NewDiscreteStates);
  ModelInstanceData* data = instance->owned.modelData;
  if (instance->fmuType == FmuModelExchange) fmiResultSample(instance, 1, 0);
  // Saved before any model call, because the event pass may overwrite X in place. The comparison
  // below therefore covers the changes of this call alone, not those of the whole event.
  Copy(instance->vars.statesAtEventStart, instance->vars.X, instance->vars.nx);
  // An earlier unconverged call left StateEventModeNewDiscreteStates. The state is set before the
  // model calls because fmiCallDsblock picks demand and mode from it.
  instance->progress.state = StateEventMode;

  int converged = 0;
  int r = 0;
  bool evaluated = false;
  if (instance->progress.valuesChanged && !instance->progress.firstEventCall) {
    // A plain evaluation first, so that the event pass sees the values set in event mode.
    SetModelCallMode(data, CallModePlain);
    // No name is passed, here or below, so CallWithDemand does not log. A termination by the model
    // also arrives as a nonzero code and must not appear in the log as an error.
    r = fmiCallDsblock(instance, DemandEventUpdate, nullptr, &converged);
    evaluated = true;
  }
  // A failed plain evaluation skips the event pass, and its code goes through the same checks
  // below as one from the pass itself.
  if (!evaluated || r == 0) {
    // The mode is set again because CallWithDemand puts it back to CallModeIterate after each
    // call. The level goes back to 0 as the plain evaluation has raised it, and the pass must not
    // take its sections as current.
    SetModelCallMode(data, CallModeOnePass);
    instance->progress.computedLevel = 0;
    r = fmiCallDsblock(instance, DemandEventUpdate, nullptr, &converged);
  }

  // Worked out ahead of the outcome checks, so the flag is also filled in when the model
  // terminates in this pass.
  info->valuesOfContinuousStatesChanged = fmi2False;
  for (uint64_t i = 0; i < instance->vars.nx; ++i)
    if (Differs(instance->vars.X[i], instance->vars.statesAtEventStart[i]))
      info->valuesOfContinuousStatesChanged = fmi2True;

  // A termination requested by the model is a regular end: the call returns fmi2OK and fills in
  // the whole info structure. terminatedByModel then makes fmi2CompletedIntegratorStep report it
  // too, and keeps fmiTerminateME from running the terminal section.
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
  // A converged iteration hands the importer the indicators continuous time starts from: one
  // that contradicts its relation's value asks for another pass instead. (An evaluation that
  // fails here is left to the importer's next read, which evaluates again.)
  if (converged && fmiCallIndicatorsAfterEvent(instance) == 0 &&
      fmiRelationContradicted(instance, instance->vars.Z) != 0)
    converged = 0;
  if (savedBooleanCount > 0)
    fmiSetBoolean(instance, savedBooleanReferences, static_cast<size_t>(savedBooleanCount),
                  instance->owned.savedBooleans);
  instance->progress.newDiscreteStatesNeeded = converged ? 0 : 1;
  info->newDiscreteStatesNeeded = instance->progress.newDiscreteStatesNeeded;
  instance->progress.state =
      converged ? StateEventIterationConverged : StateEventModeNewDiscreteStates;
  info->terminateSimulation = fmi2False;
  info->nominalsOfContinuousStatesChanged = fmi2False;
  // The driver resets this slot to NoTimeEvent at the start of an event iteration, and the model
  // may lower it. A value of 2.5 gives a defined event at 2.5; 1e100 gives an undefined one, with
  // 1e100 still copied to nextEventTime.
  const double nextEvent = instance->work.duserArg[DuserNextTimeEvent];
  info->nextEventTimeDefined = nextEvent < TimeEventDefinedBelow;
  info->nextEventTime = nextEvent;
  instance->progress.inputChangedInStep = 0;
  instance->directional.jacobianDirty = 1;
  fmiLog(instance, fmi2OK, "%s completed", tag);
  return fmi2OK;
}

// Answers from stored flags without evaluating the model: the step-event request in the work array
// and terminatedByModel.
fmi2Status CompletedIntegratorStep(FmuInstance* instance,
                                   fmi2Boolean noSetFMUStatePriorToCurrentPoint,
                                   fmi2Boolean* enterEventMode, fmi2Boolean* terminateSimulation) {
  constexpr const char* tag = Tag(Fmi2::CompletedIntegratorStep);
  // The sample is taken before the pointers are checked, so a call refused for a null pointer has
  // still recorded the step.
  fmiResultSample(instance, 0, noSetFMUStatePriorToCurrentPoint);
  if (enterEventMode == nullptr || terminateSimulation == nullptr)
    return fmiRefuseNullArgument(
        instance, tag, enterEventMode == nullptr ? "enterEventMode" : "terminateSimulation");
  *terminateSimulation = instance->progress.terminatedByModel;
  *enterEventMode = instance->work.iuserArg[IuserStepEvent] != 0;
  fmiLog(instance, fmi2OK, "%s", tag);
  return fmi2OK;
}

// The importer's fmi2SetTime takes a finite time only, checked before its state.
fmi2Status FiniteTime(FmuInstance* instance, double t) {
  if (std::isfinite(t)) return fmi2OK;
  fmiLog(instance, fmi2Warning, "%s: invalid time = %g, ignoring call", Tag(Fmi2::SetTime), t);
  return fmi2Warning;
}

// Setting the time can itself end event mode. On this path no result sample is taken, unlike in
// fmi2EnterContinuousTimeMode.
fmi2Status SetTime(FmuInstance* instance, double t) {
  if (fmiInStates(instance, TimeLeavesEventMode))
    instance->progress.state = StateContinuousTimeMode;
  return fmiSetTime(instance, t);
}

fmi2Status SetContinuousStates(FmuInstance* instance, const double x[], size_t n) {
  constexpr const char* tag = Tag(Fmi2::SetContinuousStates);
  if (n > 0 && x == nullptr) return fmiRefuseNullArgument(instance, tag, "x");
  bool mismatch = false;
  const size_t count = CheckCount(instance, tag, "nx", n, instance->vars.nx, &mismatch);
  fmiLog(instance, fmi2OK, "%s", tag);
  // With too few values the remaining states keep what they had; surplus values are ignored.
  Copy(instance->vars.X, x, count);
  // valuesChanged makes a later NewDiscreteStates evaluate the model plainly before its event
  // pass; a successful model call clears it. The level of 0 forces the next read of derivatives or
  // indicators to evaluate again instead of returning values of the old states.
  instance->progress.valuesChanged = 1;
  instance->progress.computedLevel = 0;
  instance->directional.jacobianDirty = 1;
  return mismatch ? fmi2Warning : fmi2OK;
}

// The copy-out calls of the states and their nominals.
fmi2Status GetStateArray(FmuInstance* instance, const char* tag, const double* from, double x[],
                         size_t n) {
  // Copies the stored array without evaluating the model. If n exceeds nx, the elements of x from
  // nx on are left untouched.
  if (n > 0 && x == nullptr) return fmiRefuseNullArgument(instance, tag, "x");
  bool mismatch = false;
  const size_t count = CheckCount(instance, tag, "nx", n, instance->vars.nx, &mismatch);
  Copy(x, from, count);
  fmiLog(instance, fmi2OK, "%s", tag);
  return mismatch ? fmi2Warning : fmi2OK;
}

}  // namespace

// Neither tests that t is finite nor changes the state; the fmi2SetTime entry does both around it,
// so another caller has to bring a finite time. Unlike new states, a new time does not set
// valuesChanged, so by itself it causes no extra evaluation before an event pass.
fmi2Status fmiSetTime(FmuInstance* instance, double t) {
  instance->progress.time = t;
  instance->progress.computedLevel = 0;
  instance->directional.jacobianDirty = 1;
  fmiLog(instance, fmi2OK, "%s to %g", Tag(Fmi2::SetTime), t);
  return fmi2OK;
}

// Goes straight to fmiModelCall, since fmiCallDsblock could replace the demand according to the
// state. The extra arrays and the success codes are therefore handled here. lastQiErr is not
// cleared before the call; fmiTerminateME calls this only while it is 0, so an old code cannot
// pass for this outcome.
fmi2Status fmiTerminalSection(FmuInstance* instance) {
  // A model that was never initialised has nothing to end.
  if (fmiInStates(instance, NothingToEnd)) return fmi2OK;
  ModelInstanceData* data = instance->owned.modelData;
  CopyExtraArraysIn(data, instance->vars.extra1, instance->vars.extra2);
  fmiModelCall(instance, DemandTerminal);
  CopyExtraArraysOut(data, instance->vars.extra1, instance->vars.extra2);
  if (QiErrIsSuccess(instance->progress.lastQiErr)) instance->progress.lastQiErr = 0;
  const int r = instance->progress.lastQiErr;
  if (r == 0 || r == QiErrTerminated) return fmi2OK;
  // The instance is not put through fmiErrorTerminate here, so the caller still carries out the
  // rest of the termination.
  fmiLog(instance, fmi2Error, "%s: calling terminal section of dsblock_ failed, QiErr = %d",
         Tag(Fmi2::Terminate), r);
  return fmi2Error;
}

void fmiFinishTermination(FmuInstance* instance) {
  // The profile is read from the model data, so it is printed before that data is reset.
  fmiPrintBlockProfiling(instance);
  fmiResultClose(instance);
  // An instance without model data of its own runs on the static default data, as in fmiModelCall,
  // so that is what has to be reset.
  if (instance->owned.modelData != nullptr)
    ModelInstanceDataReset(instance->owned.modelData);
  else
    ModelInstanceDataResetStatic();
  instance->progress.state = StateTerminated;
}

// Touches these four slots only; the rest of both arrays keeps its contents. It has to run before
// the initial model call, or it would wipe what that call stores in them.
void ResetWorkArrays(double* DUSER, int* IUSER) {
  DUSER[DuserInlineFixedStep] = 0;
  DUSER[DuserStepFactor] = 1.0;
  DUSER[DuserTimeScale] = 0;
  IUSER[IuserInlineIntegration] = 0;
}

// The tolerance value is unnamed because it is not used; asking for tolerance control only gives a
// warning.
fmi2Status fmiInitialize(FmuInstance* instance, int toleranceControlled, double, int keepMode) {
  instance->progress.terminatedByModel = 0;  // only a call that is accepted starts a new run
  if (toleranceControlled == 1)
    fmiLog(instance, fmi2Warning, "fmiInitialize: tolerance control not supported");
  ResetWorkArrays(instance->work.duserArg, instance->work.iuserArg);
  SetCoSimInlineFlag(
      instance->owned.modelData,
      instance->fmuType == FmuCoSimulation && instance->work.iuserArg[IuserInlineIntegration] != 0);
  instance->progress.computedLevel = -1;
  // fmiCallDsblock may turn CallModeIterate into CallModePlain, but before events it leaves
  // CallModeFirstEvent alone. With keepMode 0 the driver thus does its event bookkeeping and
  // resets the pass count; with another value it may do a plain evaluation instead.
  SetModelCallMode(instance->owned.modelData, keepMode == 0 ? CallModeFirstEvent : CallModeIterate);
  const int r = fmiCallDsblock(instance, DemandStart, nullptr, nullptr);
  if (r == 0) {
    // Reached only after a successful initial call, so a failed initialisation sets up no results.
    fmiResultSetup(instance);
    return fmi2OK;
  }
  fmiLog(instance, fmi2Error, "fmiInitialize: dsblock_ failed, QiErr = %d", r);
  fmiLog(instance, fmi2Error, "%s", InitializeHintText);
  return fmiErrorTerminate(instance);
}

fmi2Status fmiEnterInitializationModeME(FmuInstance* instance, int toleranceControlled,
                                        double relativeTolerance) {
  const fmi2Status r = fmiInitialize(instance, toleranceControlled, relativeTolerance, 0);
  if (r != fmi2OK) return r;
  // The state moves on only after success, so the initial call above still runs under the previous
  // state. On failure fmiInitialize has already ended the instance through fmiErrorTerminate.
  instance->progress.state = StateInitializationMode;
  fmiLog(instance, fmi2OK, "%s completed", Tag(Fmi2::EnterInitializationMode));
  return fmi2OK;
}

fmi2Status fmiLeaveInitializationMode(FmuInstance* instance, const char* tag, int newState) {
  // With this mode the driver does not clear the active relations before its first pass. If
  // another pass is needed it switches to CallModeIterate and goes on inside the same call, so the
  // caller need not repeat it.
  SetModelCallMode(instance->owned.modelData, CallModeLeaveInit);
  const int r = fmiCallDsblock(instance, DemandStart, tag, nullptr);  // a failure is reported
  if (r != 0) return fmiErrorTerminate(instance);
  // A model call that succeeds is not enough: a state, derivative or indicator that is not finite
  // also stops the exit, before newState is stored.
  if (!fmiResultsFinite(instance, ScanStates | ScanDerivatives | ScanIndicators, fmi2Error, tag))
    return fmiErrorTerminate(instance);
  SetModelCallMode(instance->owned.modelData, CallModeIterate);
  instance->progress.state = newState;
  return fmi2OK;
}

fmi2Status fmiExitInitializationModeME(FmuInstance* instance) {
  constexpr const char* tag = Tag(Fmi2::ExitInitializationMode, FmuModelExchange);
  // fmiLeaveInitializationMode stores StateEventMode itself instead of going through SwitchMode,
  // so firstEventCall has to be set here.
  const fmi2Status r = fmiLeaveInitializationMode(instance, tag, StateEventMode);
  // The first event pass follows, also after a failed exit.
  instance->progress.firstEventCall = 1;
  if (r != fmi2OK) return r;
  fmiLog(instance, fmi2OK, "%s completed", tag);
  return fmi2OK;
}

// Makes one event-update call. Whether another is needed is left in newDiscreteStatesNeeded, so
// repeating is up to the caller. On a termination by the model it returns fmi2OK with *terminate =
// 1 and leaves that flag as it was.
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
  // Except for a step event, all variables are evaluated first, and a failure or termination there
  // skips the event update. The converged value of this call is overwritten by the second one.
  if (stepEvent != 1 &&
      !passOk(fmiCallDsblock(instance, DemandAllVariables, nullptr, &converged), &status))
    return status;
  int mode;
  if (stepEvent == 1) {
    // The first step event starts a fresh pass count with CallModeFirstEvent; later ones continue
    // it with CallModeOnePass. stepEventSeen is not cleared in this function.
    mode = instance->progress.stepEventSeen ? CallModeOnePass : CallModeFirstEvent;
    instance->progress.stepEventSeen = 1;
  } else {
    // Once a step event has been seen, CallModeLeaveInit keeps the relations marked active by the
    // earlier passes and their pass count, whereas CallModeIterate clears both at the start.
    mode = instance->progress.stepEventSeen ? CallModeLeaveInit : CallModeIterate;
  }
  // Has to follow the evaluation above, because CallWithDemand resets the mode to CallModeIterate
  // on its way out.
  SetModelCallMode(data, mode);
  instance->progress.computedLevel = 0;
  if (!passOk(fmiCallDsblock(instance, DemandEventUpdate, nullptr, &converged), &status))
    return status;
  instance->directional.jacobianDirty = 1;
  instance->progress.newDiscreteStatesNeeded = converged ? 0 : 1;
  return fmi2OK;
}

// The overhead of a call is estimated as the shortest single call of any block. With minima of 2
// us and 5 us it is 2 us; a block with 100 calls and 600 us in total is then listed with 400 us
// net and a mean of 4 us. Times are kept in seconds, hence the factor 1e6.
void fmiPrintBlockProfiling(FmuInstance* instance) {
  int count = 0;
  const BlockProfile* blocks = BlockProfiles(instance->owned.modelData, &count);
  if (blocks == nullptr || count <= 0) return;
  double overhead = 0;
  bool haveOverhead = false;
  long calls = 0;
  for (int i = 0; i < count; ++i) {
    // Blocks that were never called are left out, so their minTime cannot become the overhead, and
    // the division by k below never meets 0.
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

// The terminal section runs only if the last model call succeeded and the model did not end the
// simulation itself. The clean-up runs in either case, and an error of the terminal section is
// returned after it.
fmi2Status fmiTerminateME(FmuInstance* instance) {
  fmi2Status status = fmi2OK;
  if (instance->fmuType == FmuModelExchange) {
    fmiLog(instance, fmi2OK, "%s", Tag(Fmi2::Terminate));
    if (instance->progress.lastQiErr == 0 && !instance->progress.terminatedByModel)
      status = fmiTerminalSection(instance);
  }
  fmiFinishTermination(instance);
  return status;
}

fmi2Status fmiDerivatives(FmuInstance* instance, fmi2Real derivatives[], size_t n) {
  constexpr const char* tag = Tag(Fmi2::GetDerivatives);
  if (n > 0 && derivatives == nullptr) return fmiRefuseNullArgument(instance, tag, "derivatives");
  bool mismatch = false;
  const size_t count = CheckCount(instance, tag, "nx", n, instance->vars.nx, &mismatch);
  // Levels are ordered, and a higher one covers the lower. After DemandAllVariables (3) the
  // derivatives (2) are copied without a model call, while event indicators (4) still need one.
  if (instance->progress.computedLevel < DemandDerivatives) {
    const fmi2Status s = EvaluateLevel(instance, DemandDerivatives, tag);
    if (s != fmi2OK) return s;
  }
  // Also checked when no evaluation was needed. On fmi2Discard the importer's array has not been
  // written.
  if (!fmiResultsFinite(instance, ScanStates | ScanDerivatives, fmi2Discard, tag))
    return fmi2Discard;
  Copy(derivatives, instance->vars.XD, count);
  fmiLog(instance, fmi2OK, "%s", tag);
  return mismatch ? fmi2Warning : fmi2OK;
}

fmi2Status fmiEventIndicators(FmuInstance* instance, fmi2Real indicators[], size_t n) {
  constexpr const char* tag = Tag(Fmi2::GetEventIndicators);
  if (n > 0 && indicators == nullptr) return fmiRefuseNullArgument(instance, tag, "eventIndicators");
  bool mismatch = false;
  const size_t count = CheckCount(instance, tag, "ni", n, instance->vars.ni, &mismatch);
  // After a termination by the model no new evaluation is made; the indicators already in Z are
  // checked and returned.
  if (instance->progress.computedLevel < DemandEventIndicators &&
      !instance->progress.terminatedByModel) {
    const fmi2Status s = EvaluateLevel(instance, DemandEventIndicators, tag);
    if (s != fmi2OK) return s;
  }
  if (!fmiResultsFinite(instance, ScanStates | ScanIndicators, fmi2Discard, tag))
    return fmi2Discard;
  Copy(indicators, instance->vars.Z, count);
  fmiLog(instance, fmi2OK, "%s", tag);
  return mismatch ? fmi2Warning : fmi2OK;
}

extern "C" {

fmi2Status fmi2EnterEventMode(fmi2Component c) {
  return fmiGuardedEntry(c, Fmi2::EnterEventMode, [](FmuInstance* i) {
    return SwitchMode(i, Fmi2::EnterEventMode, StateEventMode);
  });
}
fmi2Status fmi2NewDiscreteStates(fmi2Component c, fmi2EventInfo* eventInfo) {
  // The pointer check is a separate callback, so NewDiscreteStates writes through info without
  // testing it.
  return fmiGuardedEntry(
      c, Fmi2::NewDiscreteStates,
      [&](FmuInstance* i) {
        return eventInfo != nullptr
                   ? fmi2OK
                   : fmiRefuseNullArgument(i, Tag(Fmi2::NewDiscreteStates), "eventInfo");
      },
      [&](FmuInstance* i) { return NewDiscreteStates(i, eventInfo); });
}
fmi2Status fmi2EnterContinuousTimeMode(fmi2Component c) {
  return fmiGuardedEntry(c, Fmi2::EnterContinuousTimeMode, [](FmuInstance* i) {
    fmiResultSample(i, 1, 0);  // the end of the event iteration
    return SwitchMode(i, Fmi2::EnterContinuousTimeMode, StateContinuousTimeMode);
  });
}
fmi2Status fmi2CompletedIntegratorStep(fmi2Component c,
                                       fmi2Boolean noSetFMUStatePriorToCurrentPoint,
                                       fmi2Boolean* enterEventMode,
                                       fmi2Boolean* terminateSimulation) {
  return fmiGuardedEntry(c, Fmi2::CompletedIntegratorStep, [&](FmuInstance* i) {
    return CompletedIntegratorStep(i, noSetFMUStatePriorToCurrentPoint, enterEventMode,
                                   terminateSimulation);
  });
}
fmi2Status fmi2SetTime(fmi2Component c, fmi2Real time) {
  return fmiGuardedEntry(
      c, Fmi2::SetTime, [&](FmuInstance* i) { return FiniteTime(i, time); },
      [&](FmuInstance* i) { return SetTime(i, time); });
}
fmi2Status fmi2SetContinuousStates(fmi2Component c, const fmi2Real x[], size_t nx) {
  return fmiGuardedEntry(c, Fmi2::SetContinuousStates,
                         [&](FmuInstance* i) { return SetContinuousStates(i, x, nx); });
}
fmi2Status fmi2GetDerivatives(fmi2Component c, fmi2Real derivatives[], size_t nx) {
  return fmiGuardedEntry(c, Fmi2::GetDerivatives,
                         [&](FmuInstance* i) { return fmiDerivatives(i, derivatives, nx); });
}
fmi2Status fmi2GetEventIndicators(fmi2Component c, fmi2Real eventIndicators[], size_t ni) {
  return fmiGuardedEntry(c, Fmi2::GetEventIndicators, [&](FmuInstance* i) {
    return fmiEventIndicators(i, eventIndicators, ni);
  });
}
// Returns X as it stands, including values an event pass has changed, which is how the importer
// picks up new states after valuesOfContinuousStatesChanged.
fmi2Status fmi2GetContinuousStates(fmi2Component c, fmi2Real x[], size_t nx) {
  return fmiGuardedEntry(c, Fmi2::GetContinuousStates, [&](FmuInstance* i) {
    return GetStateArray(i, Tag(Fmi2::GetContinuousStates), i->vars.X, x, nx);
  });
}
fmi2Status fmi2GetNominalsOfContinuousStates(fmi2Component c, fmi2Real x_nominal[], size_t nx) {
  return fmiGuardedEntry(c, Fmi2::GetNominalsOfContinuousStates, [&](FmuInstance* i) {
    return GetStateArray(i, Tag(Fmi2::GetNominalsOfContinuousStates), i->vars.nominals, x_nominal,
                         nx);
  });
}

}  // extern "C"
