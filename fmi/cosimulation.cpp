// Co-simulation: initialisation and termination of a co-simulation instance, the
// communication step with its checks, stop-time clipping and events, inline fixed-step
// integration, input and output derivatives, and the status queries.
#include <cmath>
#include <cstring>

#include "fmi/entry_guard.h"
#include "fmi/entry_points.h"
#include "fmi/finite_values.h"
#include "fmi/fmi_instance.h"
#include "fmi/integrator.h"
#include "fmi/model_call.h"
#include "fmi/value_reference.h"
#include "fmi/values.h"
#include "model/kit/model_interface.h"

namespace {

constexpr double TwoPow50 = 8.881784197001252e-16;  // 2^-50: the rounding margin of time tests
constexpr double InlineGridMargin = 0.1;            // a grid point within 0.1·h of the end is done
constexpr double InlinePointTolerance = 1.5;        // accepted distance of the next point, in steps
// Fixed steps of inline integration in one communication step, chosen: far beyond any sound
// run, few enough that a faulty step ends within seconds.
constexpr double MaxInlineGridPoints = 1e7;

// Read from the model's work array at each call rather than remembered, so the answer can change
// during a run; fmiTerminateCS allows for that.
bool InlineIntegration(const FmuInstance* instance) {
  return instance->work.IUSER[IuserInlineIntegration] != 0;
}

fmi2Status fmiInitializeCoSimulation(FmuInstance* instance, double tolerance, double startTime,
                                     int stopTimeDefined, double stopTime) {
  // The time comes first, so that the initialisation below runs at startTime.
  fmiSetTime(instance, startTime);
  fmi2Status r = fmiInitialize(instance, 0, 0.0, 0);
  if (r != fmi2OK) return r;
  // Left set, this flag would make the next communication step open with an event step.
  instance->progress.valuesChanged = 0;
  instance->experiment.stopTime = stopTime;
  instance->experiment.stopTimeDefined = stopTimeDefined;
  // CVODE is set up only after the model has initialised. With inline integration no integrator is
  // created, so code shared by both modes must accept a null owned.integrator.
  if (!InlineIntegration(instance) && IntegratorSetup(instance, tolerance) != 0) return fmi2Fatal;
  return fmi2OK;
}

// The event step: an event update at the current time, then a restart of CVODE.
fmi2Status fmiDoStep(FmuInstance* instance) {
  int terminate = 0;
  fmi2Status r = fmiEventUpdate(instance, 0, &terminate);
  if (r != fmi2OK) return r;
  // The flag outlives this call: fmi2GetBooleanStatus reports it, and fmiTerminateCS then leaves
  // out the terminal section.
  if (terminate) {
    fmiLog(instance, fmi2Discard, "fmiDoStep: simulation terminated by model");
    instance->progress.terminatedByModel = 1;
    return fmi2Discard;
  }
  // An event may change states or derivatives abruptly, and CVODE's step history from before the
  // event no longer fits them.
  if (!InlineIntegration(instance) && IntegratorRestart(instance) != 0)
    return fmiErrorTerminate(instance);
  return fmi2OK;
}

// Whether the step to tEnd can walk the grid k·h; an Error names a fixed step that is not
// finite and positive, or one that would take too many grid points.
bool InlineStepUsable(FmuInstance* instance, double tEnd) {
  constexpr const char* tag = Tag(Fmi2::DoStep, FmuCoSimulation);
  const double h = instance->work.DUSER[DuserInlineFixedStep];
  // Testing for the good case also catches a step that is not a number, which would slip through a
  // plain h <= 0. The division below relies on this.
  if (!(std::isfinite(h) && h > 0)) {
    fmiLog(instance, fmi2Error,
           "%s: inline integration with fixed step %g: the step must be finite and positive", tag,
           h);
    return false;
  }
  // The grid points k > inlineStepCount with k·h < tEnd + 0.1·h.
  const double steps = std::ceil((tEnd + InlineGridMargin * h) / h) - 1 -
                       static_cast<double>(instance->progress.inlineStepCount);
  // With h = 0.1, tEnd = 1 and no steps done, the count is ceil(1.01 / 0.1) - 1 - 0 = 10, the grid
  // points 0.1 to 1.0. Counting them in advance refuses an excessive step before the model is
  // advanced at all.
  if (steps > MaxInlineGridPoints) {
    fmiLog(instance, fmi2Error,
           "%s: inline integration with fixed step %g: %g steps to t = %g, at most %g in one "
           "communication step",
           tag, h, steps, tEnd, MaxInlineGridPoints);
    return false;
  }
  return true;
}

// Runs one event step at each grid point up to tEnd. The time ends on a grid point, not on tEnd:
// with h = 0.1 and tEnd = 0.25 it stays at 0.2, and with tEnd = 0.295 it goes to 0.3. The start
// check of fmiDoCommunicationStep tolerates this offset.
fmi2Status AdvanceInline(FmuInstance* instance, double tEnd, int noRollback) {
  const double h = instance->work.DUSER[DuserInlineFixedStep];
  uint64_t k = instance->progress.inlineStepCount + 1;
  const auto limit = static_cast<uint64_t>(MaxInlineGridPoints);
  // Each time is computed as k·h instead of by adding h repeatedly, so rounding does not pile up.
  // The bound on n keeps the loop finite by itself, because an event step may run between the
  // check in InlineStepUsable and this loop.
  for (uint64_t n = 0; n <= limit && tEnd + InlineGridMargin * h > static_cast<double>(k) * h; ++n) {
    fmi2Status r = fmiSetTime(instance, static_cast<double>(k) * h);
    if (r != fmi2OK) return r;
    r = fmiDoStep(instance);
    if (r != fmi2OK) return r;
    ++k;
  }
  // k is the first grid point not reached. The count is stored only when all steps succeeded, and
  // the walk gives a single result sample, or none when tEnd lies before the next grid point.
  const bool stepped = k - 1 > instance->progress.inlineStepCount;
  instance->progress.inlineStepCount = k - 1;
  if (stepped) fmiResultSample(instance, 1, noRollback);
  return fmi2OK;
}

// Integrates in legs, each up to the nearer of the next time event and tEnd, and runs an event
// step wherever a time event or a step event falls. The next event time is read anew in each pass,
// since an event step can move it.
fmi2Status AdvanceWithCvode(FmuInstance* instance, double tEnd, int noRollback) {
  constexpr const char* tag = Tag(Fmi2::DoStep, FmuCoSimulation);
  IntegratorBeginStep(instance);
  bool endEventDone = false;
  int passesWithoutProgress = 0;
  double lastTime = instance->progress.time;
  for (;;) {
    const double t = instance->progress.time;
    // A time event exactly at tEnd still belongs to this step. With both at 1, the first pass
    // integrates to 1, the second handles the event and sets endEventDone, and the loop then ends
    // even if the event time has stayed at 1.
    if (tEnd <= t && !(tEnd == instance->work.DUSER[DuserNextTimeEvent] && !endEventDone)) break;
    // Passes that leave the time where it was are normal, as when an event follows the leg that
    // reached it, so only a long run of them is an error. The first pass already counts as one,
    // because lastTime starts at the current time.
    passesWithoutProgress = t > lastTime ? 0 : passesWithoutProgress + 1;
    lastTime = t;
    if (passesWithoutProgress > MaxPassesWithoutProgress) {
      fmiLog(instance, fmi2Error, "%s: the time events do not advance the time beyond t = %.16g",
             tag, t);
      return fmiErrorTerminate(instance);
    }
    double p = instance->work.DUSER[DuserNextTimeEvent];
    // An event time beyond t means there is something to integrate; otherwise the event is due now
    // and the other branch handles it without calling CVODE.
    if (p > t) {
      p = std::fmin(p, tEnd);
      int r = IntegratorStep(instance, p);
      if (r == 1) {
        fmiLog(instance, fmi2Error, "%s: integration_step failed", tag);
        return fmiErrorTerminate(instance);
      }
      if (r == 2) {
        fmiLog(instance, fmi2Discard, "%s: simulation terminated by model", tag);
        instance->progress.terminatedByModel = 1;
        return fmi2Discard;
      }
      // The time and the inputs are brought to the end of the leg before any sample or event step
      // uses them.
      fmiSetTime(instance, p);
      ExtrapolateInputs(instance, p);
      // Without a step event the leg needs no event handling here. If p was a time event, the next
      // pass finds p no longer beyond t and takes the other branch.
      if (instance->work.IUSER[IuserStepEvent] == 0) continue;
    } else {
      fmiSetTime(instance, p);
      if (instance->progress.time == tEnd) endEventDone = true;
    }
    // The samples before and after the event.
    fmiResultSample(instance, 1, noRollback);
    fmi2Status r = fmiDoStep(instance);
    if (r != fmi2OK) return r;
    fmiResultSample(instance, 1, noRollback);
  }
  // The exact end value is stored, so that the importer's next communication point can be compared
  // with it without a leftover difference.
  instance->progress.time = tEnd;
  fmiResultSample(instance, 1, noRollback);
  // Input derivatives hold for one communication step; the importer has to set them again before
  // the next one.
  if (instance->owned.integrator != nullptr) instance->owned.integrator->inputDerivativesSet = 0;
  return fmi2OK;
}

// The argument checks come first and answer with a warning before the model or its time is
// touched, so the importer can call again with other values. Once the model has been evaluated,
// failures end in a discard or in termination.
fmi2Status fmiDoCommunicationStep(FmuInstance* instance, double cp, double H, int noRollback) {
  constexpr const char* tag = Tag(Fmi2::DoStep, FmuCoSimulation);
  const double t = instance->progress.time;
  if (!std::isfinite(cp) || !std::isfinite(H) || H < 0) {
    fmiLog(instance, fmi2Warning,
           "%s: invalid communication step, currentCommunicationPoint = %g, "
           "communicationStepSize = %g",
           tag, cp, H);
    return fmi2Warning;
  }
  // A step below the resolution of the time would not move it; one that ends at the time
  // that stands for "no time event" could never reach its end.
  const double resolution = (std::fabs(t) + 1) * TwoPow50;
  // The limit grows with the time: about 8.9e-16 at t = 0 and about 8.9e-10 at t = 1e6. A size of
  // exactly 0 passes, as it asks for an event step.
  if (H > 0 && H < resolution) {
    fmiLog(instance, fmi2Warning,
           "%s: communicationStepSize = %g is too small at t = %g, at least %g", tag, H, t,
           resolution);
    return fmi2Warning;
  }
  if (cp + H >= NoTimeEvent) {
    fmiLog(instance, fmi2Warning,
           "%s: communicationStepSize = %g ends at %g, at or beyond the time limit %g", tag, H,
           cp + H, NoTimeEvent);
    return fmi2Warning;
  }
  // Inline integration leaves the time on its grid while the importer counts in its own steps, so
  // with h = 0.1 a distance up to 0.15 is accepted. With CVODE only rounding is forgiven.
  const double e = std::fabs(t - cp);
  const double allowed = InlineIntegration(instance)
                             ? InlinePointTolerance * instance->work.DUSER[DuserInlineFixedStep]
                             : 0;
  // Written so that a time that is not a number (set so by the importer) is a wrong point too.
  if (!(e <= allowed || e < resolution)) {
    fmiLog(instance, fmi2Warning, "%s: currentCommunicationPoint = %.16f, expected %.16f", tag, cp,
           t);
    return fmi2Warning;
  }
  // A step of zero length is an event step at the current time; it takes no part in the stop-time
  // handling or the result scans below.
  if (H == 0) return fmiDoStep(instance);

  // The end is measured from the importer's point and not from the instance time, so an accepted
  // offset between the two is not carried into the next step.
  double tEnd = cp + H;
  if (instance->experiment.stopTimeDefined && tEnd - instance->experiment.stopTime > 0) {
    const double excess = tEnd - instance->experiment.stopTime;
    // An overshoot of rounding size is clipped and a larger one refused. For a stop time of 10 the
    // limit is 2 · 11 · 2^-50, about 2e-14: an end 1e-14 too late is moved back to 10, one 0.001
    // too late gives a warning.
    if (excess > 2 * (std::fabs(instance->experiment.stopTime) + 1) * TwoPow50) {
      fmiLog(instance, fmi2Warning, "%s: trying to compute past tStop = %f, to %.16f,  at t = %f",
             tag, instance->experiment.stopTime, tEnd, t);
      return fmi2Warning;
    }
    fmiLog(instance, fmi2OK,
           "t = %f: Reducing communicationStepSize %.16e s to avoid passing tStop.\n", t, excess);
    tEnd = instance->experiment.stopTime;
  }

  // Checked with the clipped end, and before the model is evaluated below.
  if (InlineIntegration(instance) && !InlineStepUsable(instance, tEnd))
    return fmiErrorTerminate(instance);

  // Values changed since the last step may trigger events, so an event step takes them in before
  // the time moves. The flag is cleared whether or not that step succeeds. Without changes it is
  // enough that the derivatives are up to date.
  if (instance->progress.valuesChanged) {
    fmi2Status r = fmiDoStep(instance);
    instance->progress.valuesChanged = 0;
    if (r != fmi2OK) return r;
  } else if (instance->progress.computedLevel < DemandDerivatives) {
    int r = fmiCallDsblock(instance, DemandDerivatives, tag, nullptr);
    // This one error code gives the step back to the importer as discarded; any other nonzero code
    // ends the instance.
    if (r == QiErrFailure) return fmi2Discard;
    if (r != 0) return fmiErrorTerminate(instance);
  }
  // Integrating from a state or derivative that is not finite would spread it through the whole
  // result. After the step the states are scanned again.
  if (!fmiResultsFinite(instance, ScanStates | ScanDerivatives, fmi2Error, tag))
    return fmiErrorTerminate(instance);

  fmi2Status r = InlineIntegration(instance) ? AdvanceInline(instance, tEnd, noRollback)
                                             : AdvanceWithCvode(instance, tEnd, noRollback);
  if (r != fmi2OK) return r;
  if (!fmiResultsFinite(instance, ScanStates, fmi2Error, tag)) return fmiErrorTerminate(instance);
  fmiLog(instance, fmi2OK, "%s", tag);
  return fmi2OK;
}

// The input and output derivatives are not offered with inline integration, whatever the state.
fmi2Status NotInline(FmuInstance* instance, Fmi2 function) {
  if (!InlineIntegration(instance)) return fmi2OK;
  fmiLog(instance, fmi2Warning, "%s is not suported with inline integration", Tag(function));
  return fmi2Warning;
}

// The checks that the input and output derivative calls share after the state test, before
// anything is read.
bool DerivativeCallRefused(FmuInstance* instance, const char* tag, size_t nvr, uint64_t count,
                           const char* countFormat, const fmi2ValueReference vr[],
                           const fmi2Integer order[], const fmi2Real value[]) {
  // countFormat has to take the tag and then two ints, nvr and count, in that order. An empty call
  // is refused as well as one naming more variables than exist.
  if (nvr == 0 || nvr > count) {
    fmiLog(instance, fmi2Warning, countFormat, tag, static_cast<int>(nvr), static_cast<int>(count));
    return true;
  }
  if (vr == nullptr || order == nullptr || value == nullptr) {
    fmiRefuseNullArgument(instance, tag,
                          vr == nullptr ? "vr" : order == nullptr ? "order" : "value");
    return true;
  }
  return false;
}

fmi2Status SetRealInputDerivatives(FmuInstance* instance, const fmi2ValueReference vr[],
                                   size_t nvr, const fmi2Integer order[], const fmi2Real value[]) {
  constexpr const char* tag = Tag(Fmi2::SetRealInputDerivatives);
  if (DerivativeCallRefused(instance, tag, nvr, instance->vars.nu,
                            "%s: invalid nvr = %d (number of inputs = %d), ignoring call", vr,
                            order, value))
    return fmi2Warning;
  CoSimIntegrator* in = instance->owned.integrator;
  if (in == nullptr) {
    // Terminated (the integrator is gone), or no co-simulation instance.
    fmiLog(instance, fmi2Warning, "%s: no integrator, ignoring call", tag);
    return fmi2Warning;
  }
  // A refused entry returns from inside the loop, before the base values, their time and the flag
  // are written. Those three are set together only when every entry has passed. Inputs not named
  // in the call keep the derivative stored earlier.
  for (size_t i = 0; i < nvr; ++i) {
    if (order[i] != 1) {
      fmiLog(instance, fmi2Warning, "%s: derivative order %d is not supported", tag, order[i]);
      return fmi2Warning;
    }
    const DecodedReference r = Decode(vr[i]);
    if (r.category != CategoryInputs || r.index >= instance->vars.nu) {
      fmiLog(instance, fmi2Warning, "%s: variable is not input", tag);
      return fmi2Warning;
    }
    in->inputDerivatives[r.index] = value[i];
  }
  // All inputs are recorded, not just the named ones, together with the time at which they had
  // these values; the derivatives count from that point.
  for (uint64_t i = 0; i < instance->vars.nu; ++i) in->inputBase[i] = instance->vars.U[i];
  in->tInputBase = instance->progress.time;
  in->inputDerivativesSet = 1;
  fmiLog(instance, fmi2OK, "%s", tag);
  return fmi2OK;
}

// Estimates first derivatives as the difference between the outputs now and those saved in the
// integrator, divided by the time between them.
fmi2Status GetRealOutputDerivatives(FmuInstance* instance, const fmi2ValueReference vr[],
                                    size_t nvr, const fmi2Integer order[], fmi2Real value[]) {
  constexpr const char* tag = Tag(Fmi2::GetRealOutputDerivatives);
  if (DerivativeCallRefused(instance, tag, nvr, instance->vars.ny,
                            "%s: invalid nvr = %d (number of outputs = %d)", vr, order, value))
    return fmi2Warning;
  // The outputs are evaluated for the current time first, so that Y is not left from an earlier
  // evaluation when the difference is taken.
  if (fmiCallDsblock(instance, DemandOutputs, tag, nullptr) != 0) return fmiErrorTerminate(instance);
  CoSimIntegrator* in = instance->owned.integrator;
  const double dt = in != nullptr ? instance->progress.time - in->tOutputsPrev : 0;
  for (size_t i = 0; i < nvr; ++i) {
    if (order[i] <= 0) {
      fmiLog(instance, fmi2Warning, "%s: derivative order 0 is not allowed", tag);
      return fmi2Warning;
    }
    // Orders of 2 and above are answered with 0 before the reference is decoded, so for them it is
    // not checked.
    if (order[i] >= 2) {
      value[i] = 0;
      continue;
    }
    const DecodedReference r = Decode(vr[i]);
    if (r.category != CategoryOutputs || r.index >= instance->vars.ny) {
      fmiLog(instance, fmi2Warning, "%s: variable is not output", tag);
      return fmi2Warning;
    }
    // No time has passed since the saved outputs, or there is no integrator, in which case dt is 0
    // too. The entry becomes 0 with a warning in the log, but the call itself can still return
    // fmi2OK.
    if (dt <= 0 || in == nullptr) {
      fmiLog(instance, fmi2Warning, "%s: time interval for estimate is %f, returning 0", tag, dt);
      value[i] = 0;
      continue;
    }
    // An output that went from 2.5 to 3.0 within 0.1 gives 5.
    value[i] = (instance->vars.Y[r.index] - in->outputsPrev[r.index]) / dt;
  }
  fmiLog(instance, fmi2OK, "%s", tag);
  return fmi2OK;
}

// The calls of asynchronous stepping, which the unit does not offer.
fmi2Status NotAsynchronous(fmi2Component c, Fmi2 function, const char* format) {
  // The format must hold exactly one %s, which receives the function's tag.
  return fmiGuardedEntry(c, function, [=](FmuInstance* instance) {
    fmiLog(instance, fmi2Discard, format, Tag(function));
    return fmi2Discard;
  });
}
constexpr const char* AsynchronousText =
    "%s: not supported since asynchronous execution of fmiDoStep is not supported";

// The status kind as the importer passed it: C callers may pass any int, which is no valid
// value of the enumeration, so it is read as its bytes, never as an enumerator.
int KindValue(const fmi2StatusKind& kind) {
  static_assert(sizeof(fmi2StatusKind) == sizeof(int), "the kind travels as an int");
  int value = 0;
  std::memcpy(&value, &kind, sizeof value);
  return value;
}

fmi2Status UnknownKind(FmuInstance* instance, Fmi2 function, int kind) {
  fmiLog(instance, fmi2Discard, "%s: fmiStatusKind %d unknown", Tag(function), kind);
  return fmi2Discard;
}

}  // namespace

fmi2Status fmiEnterInitializationModeCS(FmuInstance* instance, double tolerance, double startTime,
                                        int stopTimeDefined, double stopTime) {
  fmi2Status r =
      fmiInitializeCoSimulation(instance, tolerance, startTime, stopTimeDefined, stopTime);
  if (r != fmi2OK) return r;
  // The state changes only after everything succeeded. Resetting the step count makes the first
  // inline step use k = 1.
  instance->progress.state = StateInitializationMode;
  instance->progress.inlineStepCount = 0;
  fmiLog(instance, fmi2OK, "%s completed", Tag(Fmi2::EnterInitializationMode));
  return fmi2OK;
}

fmi2Status fmiExitInitializationMode(FmuInstance* instance) {
  constexpr const char* tag = Tag(Fmi2::ExitInitializationMode, FmuCoSimulation);
  // The target state is handed over as an argument, but the instance enters it only after this
  // call has succeeded.
  fmi2Status r = fmiLeaveInitializationMode(instance, tag, StateContinuousTimeMode);
  if (r != fmi2OK) return r;
  instance->progress.state = StateContinuousTimeMode;
  fmiLog(instance, fmi2OK, "%s completed", tag);
  return fmi2OK;
}

fmi2Status fmiTerminateCS(FmuInstance* instance) {
  fmi2Status result = fmi2OK;
  // The terminal section evaluates the model once more, so it is left out after a failed model
  // call or when the model itself ended the simulation. Its result is returned at the end, but a
  // failure does not stop the clean-up that follows.
  if (instance->progress.lastQiErr == 0 && !instance->progress.terminatedByModel)
    result = fmiTerminalSection(instance);
  // A model that turned inline integration on after CVODE was set up never stepped CVODE: its
  // integrator goes without statistics.
  if (InlineIntegration(instance))
    IntegratorFree(instance, instance);
  else
    IntegratorStatisticsAndFree(instance);
  fmiFinishTermination(instance);
  fmiLog(instance, fmi2OK, "%s completed", Tag(Fmi2::Terminate, FmuCoSimulation));
  return result;
}

extern "C" {

fmi2Status fmi2DoStep(fmi2Component c, fmi2Real currentCommunicationPoint,
                      fmi2Real communicationStepSize,
                      fmi2Boolean noSetFMUStatePriorToCurrentPoint) {
  // The last argument is only passed on to the result samples; it does not alter how the step is
  // computed.
  return fmiGuardedEntry(c, Fmi2::DoStep, [&](FmuInstance* instance) {
    return fmiDoCommunicationStep(instance, currentCommunicationPoint, communicationStepSize,
                                  noSetFMUStatePriorToCurrentPoint);
  });
}

fmi2Status fmi2SetRealInputDerivatives(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                                       const fmi2Integer order[], const fmi2Real value[]) {
  return fmiGuardedEntry(
      c, Fmi2::SetRealInputDerivatives,
      [](FmuInstance* instance) { return NotInline(instance, Fmi2::SetRealInputDerivatives); },
      [&](FmuInstance* instance) {
        return SetRealInputDerivatives(instance, vr, nvr, order, value);
      });
}

fmi2Status fmi2GetRealOutputDerivatives(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                                        const fmi2Integer order[], fmi2Real value[]) {
  return fmiGuardedEntry(
      c, Fmi2::GetRealOutputDerivatives,
      [](FmuInstance* instance) { return NotInline(instance, Fmi2::GetRealOutputDerivatives); },
      [&](FmuInstance* instance) {
        return GetRealOutputDerivatives(instance, vr, nvr, order, value);
      });
}

fmi2Status fmi2CancelStep(fmi2Component c) {
  return NotAsynchronous(c, Fmi2::CancelStep,
                         "%s: asynchronous execution of fmiDoStep is not supported");
}

fmi2Status fmi2GetStatus(fmi2Component c, const fmi2StatusKind, fmi2Status*) {
  return NotAsynchronous(c, Fmi2::GetStatus, AsynchronousText);
}

fmi2Status fmi2GetStringStatus(fmi2Component c, const fmi2StatusKind, fmi2String*) {
  return NotAsynchronous(c, Fmi2::GetStringStatus, AsynchronousText);
}

fmi2Status fmi2GetRealStatus(fmi2Component c, const fmi2StatusKind kind, fmi2Real* value) {
  return fmiGuardedEntry(c, Fmi2::GetRealStatus, [&](FmuInstance* instance) {
    const int k = KindValue(kind);
    // The kind is checked before the pointer, so an unknown kind is discarded even when value is
    // null.
    if (k != fmi2LastSuccessfulTime) return UnknownKind(instance, Fmi2::GetRealStatus, k);
    if (value == nullptr) return fmiRefuseNullArgument(instance, Tag(Fmi2::GetRealStatus), "value");
    *value = instance->progress.time;
    return fmi2OK;
  });
}

fmi2Status fmi2GetIntegerStatus(fmi2Component c, const fmi2StatusKind kind, fmi2Integer*) {
  // No integer status is offered: each kind is answered as unknown, and the caller's variable is
  // left untouched.
  return fmiGuardedEntry(c, Fmi2::GetIntegerStatus, [&](FmuInstance* instance) {
    return UnknownKind(instance, Fmi2::GetIntegerStatus, KindValue(kind));
  });
}

fmi2Status fmi2GetBooleanStatus(fmi2Component c, const fmi2StatusKind kind, fmi2Boolean* value) {
  return fmiGuardedEntry(c, Fmi2::GetBooleanStatus, [&](FmuInstance* instance) {
    const int k = KindValue(kind);
    // The flag reported here is set by an event step or a CVODE step in which the model asked to
    // end.
    if (k != fmi2Terminated) return UnknownKind(instance, Fmi2::GetBooleanStatus, k);
    if (value == nullptr)
      return fmiRefuseNullArgument(instance, Tag(Fmi2::GetBooleanStatus), "value");
    *value = instance->progress.terminatedByModel;
    return fmi2OK;
  });
}

}  // extern "C"
