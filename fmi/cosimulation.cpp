// Co-simulation: initialisation and termination of a co-simulation instance, the
// communication step with its checks, stop-time clipping and events, inline fixed-step
// integration, input and output derivatives, and the status queries.
#include <cmath>
#include <cstring>

#include "fmi/entry_guard.h"
#include "fmi/fmi_instance.h"
#include "fmi/integrator.h"
#include "fmi/model_call.h"
#include "fmi/value_reference.h"
#include "fmi/values.h"
#include "model/model_interface.h"
#include "platform/platform.h"

namespace {

constexpr double TwoPow50 = 8.881784197001252e-16;  // 2^-50: the rounding margin of time tests
constexpr double InlineGridMargin = 0.1;            // a grid point within 0.1·h of the end is done
constexpr double InlinePointTolerance = 1.5;        // accepted distance of the next point, in steps
// Fixed steps of inline integration in one communication step, chosen: far beyond any sound
// run, few enough that a faulty step ends within seconds.
constexpr double MaxInlineGridPoints = 1e7;

const char* const tagEnter = "fmi2EnterInitializationMode";
const char* const tagExit = "fmiExitInitializationMode";
const char* const tagTerminate = "fmi2Terminate";
const char* const tagDoStep = "fmi2DoStep";
const char* const tagSetInputDerivatives = "fmi2SetRealInputDerivatives";
const char* const tagGetOutputDerivatives = "fmi2GetRealOutputDerivatives";

bool InlineIntegration(const FmuInstance* instance) { return instance->work.IUSER[IuserInlineIntegration] != 0; }

fmi2Status fmiInitializeCoSimulation(FmuInstance* instance, double tolerance, double startTime,
                                     int stopTimeDefined, double stopTime) {
  // Only an instance that can be initialised takes the start time: a refused second call must
  // not move the time of a running one.
  if (instance->progress.state == StateInstantiated) fmiSetTime(instance, startTime);
  fmi2Status r = fmiInitialize(instance, 0, 0.0, 0);
  if (r != fmi2OK) return r;
  instance->progress.valuesChanged = 0;
  instance->experiment.stopTime = stopTime;
  instance->experiment.stopTimeDefined = stopTimeDefined;
  if (!InlineIntegration(instance) && IntegratorSetup(instance, tolerance) != 0) return fmi2Fatal;
  return fmi2OK;
}

// The event step: an event update at the current time, then a restart of CVODE.
fmi2Status fmiDoStep(FmuInstance* instance) {
  int terminate = 0;
  fmi2Status r = fmiEventUpdate(instance, 0, &terminate);
  if (r != fmi2OK) return r;
  if (terminate) {
    fmiLog(instance, fmi2Discard, "fmiDoStep: simulation terminated by model");
    instance->progress.terminatedByModel = 1;
    return fmi2Discard;
  }
  if (!InlineIntegration(instance) && IntegratorRestart(instance) != 0)
    return fmiErrorTerminate(instance);
  return fmi2OK;
}

// Whether the step to tEnd can walk the grid k·h; an Error names a fixed step that is not
// finite and positive, or one that would take too many grid points.
bool InlineStepUsable(FmuInstance* instance, double tEnd) {
  const double h = instance->work.DUSER[DuserInlineFixedStep];
  if (!(std::isfinite(h) && h > 0)) {
    fmiLog(instance, fmi2Error,
           "%s: inline integration with fixed step %g: the step must be finite and positive",
           tagDoStep, h);
    return false;
  }
  // The grid points k > inlineStepCount with k·h < tEnd + 0.1·h.
  const double steps = std::ceil((tEnd + InlineGridMargin * h) / h) - 1 -
                       static_cast<double>(instance->progress.inlineStepCount);
  if (steps > MaxInlineGridPoints) {
    fmiLog(instance, fmi2Error,
           "%s: inline integration with fixed step %g: %g steps to t = %g, at most %g in one "
           "communication step",
           tagDoStep, h, steps, tEnd, MaxInlineGridPoints);
    return false;
  }
  return true;
}

fmi2Status AdvanceInline(FmuInstance* instance, double tEnd) {
  const double h = instance->work.DUSER[DuserInlineFixedStep];
  uint64_t k = instance->progress.inlineStepCount + 1;
  const auto limit = static_cast<uint64_t>(MaxInlineGridPoints);
  for (uint64_t n = 0; n <= limit && tEnd + InlineGridMargin * h > static_cast<double>(k) * h; ++n) {
    fmi2Status r = fmiSetTime(instance, static_cast<double>(k) * h);
    if (r != fmi2OK) return r;
    r = fmiDoStep(instance);
    if (r != fmi2OK) return r;
    ++k;
  }
  instance->progress.inlineStepCount = k - 1;
  return fmi2OK;
}

fmi2Status AdvanceWithCvode(FmuInstance* instance, double tEnd) {
  bool endEventDone = false;
  int passesWithoutProgress = 0;
  double lastTime = instance->progress.time;
  for (;;) {
    const double t = instance->progress.time;
    if (tEnd <= t && !(tEnd == instance->work.DUSER[DuserNextTimeEvent] && !endEventDone)) break;
    passesWithoutProgress = t > lastTime ? 0 : passesWithoutProgress + 1;
    lastTime = t;
    if (passesWithoutProgress > MaxPassesWithoutProgress) {
      fmiLog(instance, fmi2Error, "%s: the time events do not advance the time beyond t = %.16g",
             tagDoStep, t);
      return fmiErrorTerminate(instance);
    }
    double p = instance->work.DUSER[DuserNextTimeEvent];
    if (p > t) {
      p = std::fmin(p, tEnd);
      int r = IntegratorStep(instance, p);
      if (r == 1) {
        fmiLog(instance, fmi2Error, "%s: integration_step failed", tagDoStep);
        return fmiErrorTerminate(instance);
      }
      if (r == 2) {
        fmiLog(instance, fmi2Discard, "%s: simulation terminated by model", tagDoStep);
        instance->progress.terminatedByModel = 1;
        return fmi2Discard;
      }
      fmiSetTime(instance, p);
      ExtrapolateInputs(instance, p);
      if (instance->work.IUSER[IuserStepEvent] == 0) continue;
    } else {
      fmiSetTime(instance, p);
      if (instance->progress.time == tEnd) endEventDone = true;
    }
    fmi2Status r = fmiDoStep(instance);
    if (r != fmi2OK) return r;
  }
  instance->progress.time = tEnd;
  if (instance->owned.integrator != nullptr) instance->owned.integrator->inputDerivativesSet = 0;
  return fmi2OK;
}

fmi2Status fmiDoCommunicationStep(FmuInstance* instance, double cp, double H) {
  if (instance->fmuType != FmuCoSimulation) {
    fmiLog(instance, fmi2Warning, "%s: only allowed for fmuType fmi2CoSimulation", tagDoStep);
    return fmi2Warning;
  }
  if (instance->progress.state == StateInstantiated || instance->progress.state == StateInitializationMode) {
    fmiLog(instance, fmi2Warning, "%s: Initialization must be finished before calling fmiDoStep",
        tagDoStep);
    return fmi2Warning;
  }
  if (instance->progress.state == StateTerminated || instance->progress.terminatedByModel) {
    fmiLog(instance, fmi2Warning, "%s: model is terminated", tagDoStep);
    return fmi2Warning;
  }
  // Event mode entered through the model-exchange calls: the step could not set its times.
  if (instance->progress.state != StateContinuousTimeMode) {
    fmiLog(instance, fmi2Warning, "%s: not allowed in this state", tagDoStep);
    return fmi2Warning;
  }
  const double t = instance->progress.time;
  if (!std::isfinite(cp) || !std::isfinite(H) || H < 0) {
    fmiLog(instance, fmi2Warning, "%s: invalid communication step, currentCommunicationPoint = %g, "
                  "communicationStepSize = %g",
                  tagDoStep, cp, H);
    return fmi2Warning;
  }
  // A step below the resolution of the time would not move it; one that ends at the time
  // that stands for "no time event" could never reach its end.
  const double resolution = (std::fabs(t) + 1) * TwoPow50;
  if (H > 0 && H < resolution) {
    fmiLog(instance, fmi2Warning,
           "%s: communicationStepSize = %g is too small at t = %g, at least %g", tagDoStep, H,
           t, resolution);
    return fmi2Warning;
  }
  if (cp + H >= NoTimeEvent) {
    fmiLog(instance, fmi2Warning,
           "%s: communicationStepSize = %g ends at %g, at or beyond the time limit %g", tagDoStep,
           H, cp + H, NoTimeEvent);
    return fmi2Warning;
  }
  const double e = std::fabs(t - cp);
  const double allowed = InlineIntegration(instance) ? InlinePointTolerance * instance->work.DUSER[DuserInlineFixedStep] : 0;
  // Written so that a time that is not a number (set so by the importer) is a wrong point too.
  if (!(e <= allowed || e < resolution)) {
    fmiLog(instance, fmi2Warning, "%s: currentCommunicationPoint = %.16f, expected %.16f", tagDoStep, cp, t);
    return fmi2Warning;
  }
  if (H == 0) return fmiDoStep(instance);

  double tEnd = cp + H;
  if (instance->experiment.stopTimeDefined && tEnd - instance->experiment.stopTime > 0) {
    const double excess = tEnd - instance->experiment.stopTime;
    if (excess > 2 * (std::fabs(instance->experiment.stopTime) + 1) * TwoPow50) {
      fmiLog(instance, fmi2Warning, "%s: trying to compute past tStop = %f, to %.16f,  at t = %f", tagDoStep,
                    instance->experiment.stopTime, tEnd, t);
      return fmi2Warning;
    }
    fmiLog(instance, fmi2OK, "t = %f: Reducing communicationStepSize %.16e s to avoid passing tStop.\n", t,
                  excess);
    tEnd = instance->experiment.stopTime;
  }

  if (InlineIntegration(instance) && !InlineStepUsable(instance, tEnd))
    return fmiErrorTerminate(instance);

  if (instance->progress.valuesChanged) {
    fmi2Status r = fmiDoStep(instance);
    instance->progress.valuesChanged = 0;
    if (r != fmi2OK) return r;
  } else if (instance->progress.computedLevel < DemandDerivatives) {
    int r = fmiCallDsblock(instance, DemandDerivatives, tagDoStep, nullptr);
    if (r == QiErrFailure) return fmi2Discard;
    if (r != 0) return fmiErrorTerminate(instance);
  }

  fmi2Status r = InlineIntegration(instance) ? AdvanceInline(instance, tEnd)
                                             : AdvanceWithCvode(instance, tEnd);
  if (r != fmi2OK) return r;
  fmiLog(instance, fmi2OK, "%s", tagDoStep);
  return fmi2OK;
}

// The checks that the input and output derivative calls share, before anything is read.
bool DerivativeCallRefused(FmuInstance* instance, const char* tag, size_t nvr, uint64_t count,
                           const char* countFormat, const fmi2ValueReference vr[],
                           const fmi2Integer order[], const fmi2Real value[]) {
  if (InlineIntegration(instance)) {
    fmiLog(instance, fmi2Warning, "%s is not suported with inline integration", tag);
    return true;
  }
  if (instance->progress.state == StateInstantiated) {
    fmiLog(instance, fmi2Warning, "%s: fmi2EnterInitializationMode must be called before calling %s", tag, tag);
    return true;
  }
  if (nvr == 0 || nvr > count) {
    fmiLog(instance, fmi2Warning, countFormat, tag,
                  static_cast<int>(nvr), static_cast<int>(count));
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
  const char* tag = tagSetInputDerivatives;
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
  for (uint64_t i = 0; i < instance->vars.nu; ++i) in->inputBase[i] = instance->vars.U[i];
  in->tInputBase = instance->progress.time;
  in->inputDerivativesSet = 1;
  fmiLog(instance, fmi2OK, "%s", tag);
  return fmi2OK;
}

fmi2Status GetRealOutputDerivatives(FmuInstance* instance, const fmi2ValueReference vr[],
                                    size_t nvr, const fmi2Integer order[], fmi2Real value[]) {
  const char* tag = tagGetOutputDerivatives;
  if (DerivativeCallRefused(instance, tag, nvr, instance->vars.ny,
                            "%s: invalid nvr = %d (number of outputs = %d)", vr, order, value))
    return fmi2Warning;
  if (fmiCallDsblock(instance, DemandOutputs, tag, nullptr) != 0) return fmiErrorTerminate(instance);
  CoSimIntegrator* in = instance->owned.integrator;
  const double dt = in != nullptr ? instance->progress.time - in->tOutputsPrev : 0;
  for (size_t i = 0; i < nvr; ++i) {
    if (order[i] <= 0) {
      fmiLog(instance, fmi2Warning, "%s: derivative order 0 is not allowed", tag);
      return fmi2Warning;
    }
    if (order[i] >= 2) {
      value[i] = 0;
      continue;
    }
    const DecodedReference r = Decode(vr[i]);
    if (r.category != CategoryOutputs || r.index >= instance->vars.ny) {
      fmiLog(instance, fmi2Warning, "%s: variable is not output", tag);
      return fmi2Warning;
    }
    if (dt <= 0 || in == nullptr) {
      fmiLog(instance, fmi2Warning, "%s: time interval for estimate is %f, returning 0", tag, dt);
      value[i] = 0;
      continue;
    }
    value[i] = (instance->vars.Y[r.index] - in->outputsPrev[r.index]) / dt;
  }
  fmiLog(instance, fmi2OK, "%s", tag);
  return fmi2OK;
}

fmi2Status NotAsynchronous(FmuInstance* instance, const char* format, const char* tag) {
  fmiLog(instance, fmi2Discard, format, tag);
  return fmi2Discard;
}

// The status kind as the importer passed it: C callers may pass any int, which is no valid
// value of the enumeration, so it is read as its bytes, never as an enumerator.
int KindValue(const fmi2StatusKind& kind) {
  static_assert(sizeof(fmi2StatusKind) == sizeof(int), "the kind travels as an int");
  int value = 0;
  std::memcpy(&value, &kind, sizeof value);
  return value;
}

fmi2Status UnknownKind(FmuInstance* instance, const char* tag, int kind) {
  fmiLog(instance, fmi2Discard, "%s: fmiStatusKind %d unknown",
                tag, kind);
  return fmi2Discard;
}

}  // namespace

fmi2Status fmiEnterInitializationModeCS(FmuInstance* instance, double tolerance, double startTime,
                                        int stopTimeDefined, double stopTime) {
  fmiLog(instance, fmi2OK, "%s...", tagEnter);
  fmi2Status r = fmiInitializeCoSimulation(instance, tolerance, startTime, stopTimeDefined, stopTime);
  if (r != fmi2OK) return r;
  instance->progress.state = StateInitializationMode;
  instance->progress.inlineStepCount = 0;
  fmiLog(instance, fmi2OK, "%s completed", tagEnter);
  return fmi2OK;
}

fmi2Status fmiExitInitializationMode(FmuInstance* instance) {
  fmiLog(instance, fmi2OK, "%s...", tagExit);
  fmi2Status r = fmiLeaveInitializationMode(instance, tagExit, StateContinuousTimeMode);
  if (r != fmi2OK) return r;
  instance->progress.state = StateContinuousTimeMode;
  fmiLog(instance, fmi2OK, "%s completed", tagExit);
  return fmi2OK;
}

fmi2Status fmiTerminateCS(FmuInstance* instance) {
  fmiLog(instance, fmi2OK, "%s...", tagTerminate);
  if (instance->progress.state == StateTerminated) {
    fmiLog(instance, fmi2Warning, "%s: already terminated, ignoring call", tagTerminate);
    return fmi2Warning;
  }
  fmi2Status result = fmi2OK;
  if (instance->progress.lastQiErr == 0 && !instance->progress.terminatedByModel) result = fmiTerminalSection(instance);
  if (!InlineIntegration(instance)) IntegratorStatisticsAndFree(instance);
  fmiFinishTermination(instance);
  fmiLog(instance, fmi2OK, "%s completed", tagTerminate);
  return result;
}

extern "C" {

fmi2Status fmi2DoStep(fmi2Component c, fmi2Real currentCommunicationPoint,
                      fmi2Real communicationStepSize, fmi2Boolean) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    // One communication step runs its model calls and integrator under the one lock.
    platform::ProcessLockGuard lock(platform::ProcessLock());
    return fmiDoCommunicationStep(instance, currentCommunicationPoint, communicationStepSize);
  });
}

fmi2Status fmi2SetRealInputDerivatives(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                                       const fmi2Integer order[], const fmi2Real value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    return SetRealInputDerivatives(instance, vr, nvr, order, value);
  });
}

fmi2Status fmi2GetRealOutputDerivatives(fmi2Component c, const fmi2ValueReference vr[], size_t nvr,
                                        const fmi2Integer order[], fmi2Real value[]) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    return GetRealOutputDerivatives(instance, vr, nvr, order, value);
  });
}

fmi2Status fmi2CancelStep(fmi2Component c) {
  return fmiGuardedEntry(c, [](FmuInstance* instance) {
    return NotAsynchronous(instance, "%s: asynchronous execution of fmiDoStep is not supported",
                           "fmi2CancelStep");
  });
}

fmi2Status fmi2GetStatus(fmi2Component c, const fmi2StatusKind, fmi2Status*) {
  return fmiGuardedEntry(c, [](FmuInstance* instance) {
    return NotAsynchronous(
        instance, "%s: not supported since asynchronous execution of fmiDoStep is not supported",
        "fmi2GetStatus");
  });
}

fmi2Status fmi2GetStringStatus(fmi2Component c, const fmi2StatusKind, fmi2String*) {
  return fmiGuardedEntry(c, [](FmuInstance* instance) {
    return NotAsynchronous(
        instance, "%s: not supported since asynchronous execution of fmiDoStep is not supported",
        "fmi2GetStringStatus");
  });
}

fmi2Status fmi2GetRealStatus(fmi2Component c, const fmi2StatusKind kind, fmi2Real* value) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    const int k = KindValue(kind);
    if (k != fmi2LastSuccessfulTime) return UnknownKind(instance, "fmi2GetRealStatus", k);
    if (value == nullptr) return fmiRefuseNullArgument(instance, "fmi2GetRealStatus", "value");
    *value = instance->progress.time;
    return fmi2OK;
  });
}

fmi2Status fmi2GetIntegerStatus(fmi2Component c, const fmi2StatusKind kind, fmi2Integer*) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    return UnknownKind(instance, "fmi2GetIntegerStatus", KindValue(kind));
  });
}

fmi2Status fmi2GetBooleanStatus(fmi2Component c, const fmi2StatusKind kind, fmi2Boolean* value) {
  return fmiGuardedEntry(c, [&](FmuInstance* instance) {
    const int k = KindValue(kind);
    if (k != fmi2Terminated) return UnknownKind(instance, "fmi2GetBooleanStatus", k);
    if (value == nullptr) return fmiRefuseNullArgument(instance, "fmi2GetBooleanStatus", "value");
    *value = instance->progress.terminatedByModel;
    return fmi2OK;
  });
}

}  // extern "C"
