// The model call. fmiCallDsblock turns the instance state into a demand and a call mode and
// runs the driver; the driver (dsblock_instance) arms the error trap, runs the event
// iteration (at most 25 passes) and the global homotopy of the initialisation around the
// model function, and keeps the event-indicator bookkeeping.
#include "fmi/model_call.h"

#include <cmath>
#include <cstring>

#include "fmi/entry_points.h"
#include "fmi/finite_values.h"
#include "model/kit/model_interface.h"
#include "solvers/nonlinear_words.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/simulator.h"

namespace {

// Driver constants.
constexpr int MaxEventIterations = 25;
constexpr double EventEpsilonBase = 1e-10;       // scale of the relation hysteresis
constexpr double HistoryTimeUnset = -1e33;       // step-history times after an initial call
constexpr int RelationClearPeriod = 11;          // relationActive is cleared before every 11th pass
constexpr double InactiveIndicator = 0.1;        // indicators of relations not evaluated at an event

// Homotopy step control.
constexpr double HomotopyGrowLimit = 0.08;        // steps below this may double
constexpr double HomotopyGrowAfterSteps = 6;      // ... after this many steps without a failure
constexpr double HomotopyLambdaOne = 0.999999999; // a parameter above this is taken as 1
constexpr double HomotopyMinimumStep = 1e-4;      // below this the homotopy gives up

constexpr int VerboseEvents = 2;  // bit 1 of the message word

// The driver words of the static default data (see FmuDriverWords).
FmuDriverWords staticDriverWords;

// The driver words for a call on modelData: those of the instance whose model call runs on this
// thread when the data is that instance's, else those of the static default data.
FmuDriverWords* DriverWordsOf(const ModelInstanceData* modelData) {
  FmuInstance* instance = fmiCurrentInstance();
  if (instance != nullptr && instance->owned.modelData == modelData) return &instance->driver;
  return &staticDriverWords;
}

const char* const HomotopyStartText = "Trying to solve non-linear system using global homotopy-method.";
const char* const HomotopySimplifiedFailedText =
    "Error: could not solve simplified initialization for homotopy method.";
const char* const HomotopyReduceText = "Error: reducing step size for homotopy.";
const char* const HomotopyStuckText =
    "Error: adaptive homotopy method got stuck after starting. Can set scripting flag "
    "Advanced.DebugHomotopy=true; simulate again, and open continuation.csv to investigate";
const char* const HomotopyCannotStartText =
    "Error: adaptive homotopy method could not start using actual - check that actual and "
    "simplified arguments are similar.";
const char* const IteratingText = "Iterating to find consistent restart conditions.";
const char* const FinalIterationText = "On the final iteration for restart conditions we get:";
const char* const RestartFailedText = "ERROR: Finding consistent restart conditions failed at time: ";
const char* const DuringEventText = "      during event at Time : ";

// The arguments of one driver call, as the model function takes them.
struct DsblockArgs {
  int* demand;
  int* callStatus;
  double* time;
  double* X;
  double* XD;
  double* U;
  double* DP;
  int* IP;
  int* LP;
  double* F;
  double* Y;
  double* W;
  double* Z;
  double* DUSER;
  int* IUSER;
  char** strings;
  ModelInstanceData* modelData;
  int* QiErr;
  int reserved;
};

void CallModel(const DsblockArgs& a) {
  dsblock_model(a.demand, a.callStatus, a.time, a.X, a.XD, a.U, a.DP, a.IP, a.LP, a.F, a.Y, a.W,
                a.Z, a.DUSER, a.IUSER, a.strings, a.modelData, a.QiErr, a.reserved);
}

void HomotopyStartValues(const DsblockArgs& a) {
  dsmodelHomotopyStartValues(a.time, a.X, a.XD, a.U, a.DP, a.IP, a.LP, a.F, a.Y, a.W, a.Z,
                             a.DUSER, a.IUSER, a.strings, a.modelData, 0);
}

void ClearRelationActive(const ModelDataAreas& areas) {
  for (int k = 1; k <= areas.nRelations; ++k) areas.relationActive[k] = 0;
}

bool Quiet(const int* IUSER) { return (IUSER[IuserMessages] & QuietFlag) != 0; }

// The global homotopy after one model call. Returns true when the model must be called again.
bool HomotopyAfterCall(ModelInstanceHeader& h, const DsblockArgs& a) {
  int& qiErr = *a.QiErr;
  if (qiErr >= 1 && qiErr <= 4 && h.modelTime <= h.initialTime && h.eventIterationCount <= 1 &&
      h.homotopyUsed && !h.homotopyActive && h.homotopyMarker != h.initCount) {
    h.homotopyMarker = h.initCount;
    if (!Quiet(a.IUSER)) RuntimeMessage(HomotopyStartText);
    h.homotopyActive = 1;
    qiErr = QiErrHomotopyStart;
  }
  if (qiErr == QiErrHomotopyStart) {
    if (!h.homotopyActive || h.homotopyLambda == 0) return false;
    h.homotopyLambda = 0;
    HomotopyStartValues(a);
    h.modelStatus = 0;
    qiErr = 0;
    return true;
  }
  if (qiErr == QiErrHomotopyStepDone) {
    if (!h.homotopyActive) return false;
    h.modelStatus = 0;
    qiErr = 0;
    if (h.homotopyLambda >= 1) {
      h.homotopyActive = 0;
      return false;
    }
    if (h.homotopyStep < HomotopyGrowLimit &&
        h.homotopyLambda > h.homotopyLambdaPrevious + HomotopyGrowAfterSteps * h.homotopyStep)
      h.homotopyStep *= 2;
    h.homotopyLambda += h.homotopyStep;
    if (h.homotopyLambda > HomotopyLambdaOne) h.homotopyLambda = 1;
    h.homotopyRestore = 0;
    HomotopyStartValues(a);
    return true;
  }
  if (qiErr == 0 || !h.homotopyActive) return false;
  if (h.homotopyLambda <= 0) {
    RuntimeMessage(HomotopySimplifiedFailedText);
    return false;
  }
  if (h.homotopyStep > HomotopyMinimumStep || std::isnan(h.homotopyStep)) {
    h.modelStatus = 0;
    qiErr = 0;
    h.homotopyLambda -= h.homotopyStep;
    h.homotopyStep /= 2;
    h.homotopyLambdaPrevious = h.homotopyLambda;
    h.homotopyLambda += h.homotopyStep;
    RuntimeMessage(HomotopyReduceText);
    h.homotopyRestore = 1;
    HomotopyStartValues(a);
    return true;
  }
  RuntimeMessage(h.homotopyLambdaPrevious > 0 ? HomotopyStuckText : HomotopyCannotStartText);
  return false;
}

// After a converged event: keep the state of the relations that were evaluated, park the
// indicators of those that were not.
void SettleRelations(const ModelDataAreas& areas, double* Z) {
  for (int k = 1; k <= areas.nRelations; ++k) {
    int32_t& state = areas.relationState[k];
    if (areas.relationActive[k]) {
      state &= 3;
      continue;
    }
    if ((state & 2) != 0 || Z[2 * k - 1] == 0) {
      Z[2 * k - 1] = InactiveIndicator;
      Z[2 * k - 2] = InactiveIndicator;
    }
    state &= 1;
  }
}

// After a converged event without inline integration: the indicators of the relations the
// event evaluated, whose signs agree with the relations' values, and no sign (0) for the others.
void KeepSettledIndicators(const ModelDataAreas& areas, const double* Z) {
  for (int i = 0; i < 2 * areas.nRelations; ++i)
    areas.crossingAtLastStep[i] = areas.relationActive[i / 2 + 1] ? Z[i] : 0.0;
}

// One driver call after the error trap is armed.
void RunDriver(const DsblockArgs& a) {
  ModelInstanceHeader& h = *ModelHeader(a.modelData);
  const ModelDataAreas areas = ModelDataAreasOf(a.modelData);
  FmuDriverWords& words = *DriverWordsOf(a.modelData);
  const int nrel = areas.nRelations;
  int* IUSER = a.IUSER;
  double* DUSER = a.DUSER;
  int& demand = *a.demand;

  h.modelTime = *a.time;
  h.initialCall = demand == DemandStart;
  h.eventHandled = 0;
  if (h.modelCallMode == CallModeIterate || h.modelCallMode == CallModeFirstEvent) {
    h.relationChanged = 0;
    h.perCallWord2 = 0;
    h.perCallWord3 = 0;
    if (h.initialCall) {
      h.newEventCountSeen = 0;
      IUSER[IuserNewEventCount] += 1;
    }
  }
  h.newEvent = h.newEventCountSeen != IUSER[IuserNewEventCount];
  if (h.newEvent) *a.callStatus = 0;
  h.newEventCountSeen = IUSER[IuserNewEventCount];

  h.eventActive = h.initialCall || demand == DemandEventUpdate || demand == DemandTerminal ||
                  h.newEvent;
  IUSER[IuserEventActive] = h.eventActive;
  if (h.initialCall) h.initCount += 1;
  h.modelStatus = 0;
  // A failed algebraic system belongs to the call it failed in: left standing, the first block
  // that owns systems would end every later call with it.
  h.nonlinearFailure = 0;

  if (h.initialCall) {
    *areas.stepHistoryTime = HistoryTimeUnset;
    *areas.stepHistoryPreviousTime = HistoryTimeUnset;
    h.initialTime = h.modelTime;
    h.firstPassPending = 1;
    IUSER[IuserMessages] = 0;
    h.maxEventIterations = MaxEventIterations;
    h.eventEpsilonBase = EventEpsilonBase;
    ModelNonlinearWordsReset(a.modelData, InitialNonlinearTolerance);
    KavNLInitHook();
    int* g = words.modelDimensions;
    ModelDimensionsAll(&g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7], &g[8], &g[9],
                       &g[10]);
  }
  if (h.eventActive && !h.inlineIntegration) IUSER[IuserStepEvent] = 0;
  if (h.initialCall) {
    for (int i = 0; i < 2 * nrel; ++i) {
      areas.crossingAtLastStep[i] = 1.0;
      a.Z[i] = 1.0;
    }
    std::memset(areas.preValues, 0, sizeof(double) * areas.nPreValues);
    std::memset(areas.preValuesSecond, 0, sizeof(double) * areas.nPreValues);
  }
  if (h.modelCallMode < CallModeOnePass) h.eventIterationCount = 0;

  // Inline integration: an event update before the next time event without a step event is
  // only a check of the event indicators.
  if (h.inlineIntegration && demand == DemandEventUpdate && h.modelTime < DUSER[DuserNextTimeEvent] &&
      IUSER[IuserStepEvent] == 0) {
    h.eventActive = 0;
    demand = DemandEventIndicators;
    h.eventIterationCount = 1;
  }

  enum class Step { EventPassStart, PassStart, ModelCall };
  Step next = h.modelCallMode == CallModePlain ? Step::ModelCall : Step::EventPassStart;
  for (;;) {
    if (next == Step::EventPassStart) {
      if (h.eventActive) {
        DUSER[DuserNextTimeEvent] = NoTimeEvent;
        h.eventHandled = 1;
      }
      if (demand == DemandEventIndicators ||
          (h.eventActive && h.modelCallMode != CallModeOnePass &&
           h.modelCallMode != CallModeLeaveInit))
        ClearRelationActive(areas);
      if (h.eventActive) ModelNoOpHook(a.modelData);
      next = Step::PassStart;
    }
    if (next == Step::PassStart) {
      h.homotopyRestore = 0;
      if (h.eventActive) h.eventPassCount += 1;
      if (h.eventIterationCount % RelationClearPeriod == RelationClearPeriod - 1)
        ClearRelationActive(areas);
      h.restartPass = 0;
      h.eventIterationCount += 1;
      h.iterateAgain = 0;
      h.newEventHold = 0;
      ModelPendingCopyHook(a.time, a.X, a.W, a.U, a.Y, a.modelData);
    }
    do {
      CallModel(a);
    } while (HomotopyAfterCall(h, a));

    if (h.restartPass) {
      next = Step::PassStart;
      continue;
    }
    if (h.modelCallMode == -1) h.modelCallMode = CallModeIterate;

    // Inline integration: a sign change of an indicator since the last accepted point turns
    // the downgraded check into an event update after all.
    if (h.inlineIntegration && demand == DemandEventIndicators && h.eventIterationCount == 2) {
      for (int i = 0; i < 2 * nrel; ++i)
        if (areas.crossingAtLastStep[i] * a.Z[i] < 0) h.iterateAgain = 1;
      if (h.iterateAgain) {
        demand = DemandEventUpdate;
        h.eventActive = 1;
        h.eventIterationCount = 0;
        next = Step::EventPassStart;
        continue;
      }
    }
    if (h.iterateAgain) h.eventHandled = 1;

    const bool anotherPass = h.initPhase != 0 ||
                             (((h.initialCall && nrel > 0) || h.iterateAgain) &&
                              h.eventIterationCount <= h.maxEventIterations);
    if (anotherPass) {
      if (h.modelStatus != 0) break;
      if (IUSER[IuserMessages] & VerboseEvents) {
        if (h.modelCallMode == CallModeIterate || h.modelCallMode == CallModeLeaveInit)
          RuntimeMessage(IteratingText);
      } else if (h.eventIterationCount == h.maxEventIterations && !Quiet(IUSER)) {
        RuntimeMessage("");
        RuntimeMessage(FinalIterationText);
        IUSER[IuserMessages] |= VerboseEvents;
      }
      if (h.initPhase == 1) {
        h.initPhase = 2;
      } else {
        h.initialCall = 0;
        h.initPhase = 0;
      }
      h.newEvent = h.newEvent && h.newEventHold;
      h.eventActive = 1;
      *a.callStatus = 0;
      if (h.modelCallMode == CallModeLeaveInit) h.modelCallMode = CallModeIterate;
      if (h.modelCallMode == CallModeIterate) {
        next = Step::PassStart;
        continue;
      }
      h.modelCallMode = CallModeOnePass;  // the caller runs the next pass
      break;
    }
    if (h.eventIterationCount > h.maxEventIterations) {
      RuntimeMessage("");
      RuntimeMessageValue(RestartFailedText, h.modelTime);
      RuntimeMessage("");
      *a.QiErr = QiErrFailure;
      h.modelStatus = 1;
      break;
    }

    // Converged.
    if (h.modelCallMode != CallModeIterate)
      std::memcpy(areas.whenEdgePre, areas.whenEdgeNext, sizeof(int32_t) * areas.nWhenClauses);
    h.modelCallMode = CallModeIterate;
    h.initialCall = h.firstPassPending;
    h.firstPassPending = 0;
    if (((h.initialCall && nrel > 0) || h.iterateAgain || h.eventIterationCount > 1) &&
        (IUSER[IuserMessages] & VerboseEvents))
      RuntimeMessageValue(DuringEventText, h.modelTime);
    if (h.initialCall) DelayEndInit();
    if (IUSER[IuserPredictorMode] != 0) {
      int nF = IUSER[IuserPredictorMode] == 1 ? words.modelDimensions[0] : 0;
      EventPredictStepFactor(a.modelData, h.modelTime, h.initialCall, h.eventActive, a.Z, nrel,
                             a.F, nF, DUSER, &words.predictor);
    }
    if (h.eventActive) {
      SettleRelations(areas, a.Z);
      if (h.inlineIntegration)
        std::memcpy(areas.crossingAtLastStep, a.Z, sizeof(double) * 2 * nrel);
      else
        KeepSettledIndicators(areas, a.Z);
    }
    *a.callStatus = demand;
    break;
  }
  if (h.modelStatus != 0 && *a.QiErr == 0) *a.QiErr = h.modelStatus;
}

}  // namespace

int dsblock_instance(int* demand, int* callStatus, double* time, double* X, double* XD, double* U,
                     double* DP, int* IP, int* LP, double* F, double* Y, double* W, double* Z,
                     double* DUSER, int* IUSER, char** strings, ModelInstanceData* modelData,
                     int* QiErr, int reserved) {
  RuntimeContextSetInstance(ModelHeader(modelData));
  const DsblockArgs args{demand, callStatus, time, X,      XD,     U,       DP,
                         IP,     LP,         F,    Y,      W,      Z,       DUSER,
                         IUSER,  strings,    modelData, QiErr, reserved};
  // The error trap: a model failure anywhere in the call ends it here with QiErr 1; nothing
  // of the driver's bookkeeping after the failure point runs.
  try {
    RunDriver(args);
  } catch (const ModelError&) {
    *QiErr = QiErrFailure;
  } catch (...) {
    *QiErr = QiErrFailure;
  }
  return 0;
}

int dsblock_(int* demand, int* callStatus, double* time, double* X, double* XD, double* U,
             double* DP, int* IP, int* LP, double* F, double* Y, double* W, double* Z,
             double* DUSER, int* IUSER, char** strings, int* QiErr) {
  return dsblock_instance(demand, callStatus, time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER,
                          IUSER, strings, ModelInstanceDataTemplate(), QiErr, 0);
}

double HomotopyBlend(double actual, double simplified, ModelInstanceData* modelData) {
  ModelInstanceHeader& h = *ModelHeader(modelData);
  h.homotopyUsed = 1;
  return h.homotopyLambda * actual + (1 - h.homotopyLambda) * simplified;
}

// The model call on the calling thread. The thread's context names the instance (the target of
// the runtime's messages) and its work arrays, which the runtime reads (its quiet bit, the time
// scale of its samples); outside model calls it keeps the work arrays of the instance called
// last on the thread.
void fmiModelCall(FmuInstance* instance, int demand) {
  RuntimeContext* context = RuntimeContextGet();
  FmuInstance* const outer = fmiCurrentInstance();
  runtimeSetUserArrays(instance->work.duserArg, instance->work.iuserArg);
  if (instance->owned.modelData != nullptr) {
    context->callerInstance = instance;
    dsblock_instance(&demand, &instance->progress.computedLevel, &instance->progress.time,
                     instance->vars.X, nullptr, instance->vars.U, instance->vars.DP, nullptr,
                     nullptr, instance->vars.XD, instance->vars.Y, instance->vars.W,
                     instance->vars.Z, instance->work.duserArg, instance->work.iuserArg,
                     instance->vars.strings, instance->owned.modelData,
                     &instance->progress.lastQiErr, 0);
    context->callerInstance = outer;
  } else {
    dsblock_(&demand, &instance->progress.computedLevel, &instance->progress.time, instance->vars.X,
             nullptr, instance->vars.U, instance->vars.DP, nullptr, nullptr, instance->vars.XD,
             instance->vars.Y, instance->vars.W, instance->vars.Z, instance->work.duserArg,
             instance->work.iuserArg, instance->vars.strings, &instance->progress.lastQiErr);
  }
  if (outer != nullptr) runtimeSetUserArrays(outer->work.duserArg, outer->work.iuserArg);
}

namespace {

constexpr const char* ContradictionText =
    "t = %.16g: the event indicator %d has the opposite sign of the value of its relation %d; "
    "another event pass";

// The model call with the demand as given, and its outcome normalised.
int CallWithDemand(FmuInstance* instance, int demand, const char* name, int* converged) {
  ModelInstanceData* data = instance->owned.modelData;
  instance->progress.lastQiErr = 0;
  CopyExtraArraysIn(data, instance->vars.extra1, instance->vars.extra2);
  fmiModelCall(instance, demand);
  CopyExtraArraysOut(data, instance->vars.extra1, instance->vars.extra2);
  if (converged != nullptr) *converged = GetModelCallMode(data) == CallModeIterate;
  SetModelCallMode(data, CallModeIterate);
  if (QiErrIsSuccess(instance->progress.lastQiErr)) instance->progress.lastQiErr = 0;
  if (instance->progress.lastQiErr == 0 || instance->progress.lastQiErr == QiErrTerminated) {
    instance->progress.valuesChanged = 0;
  } else {
    // The model raises the computed level as it enters each section, so a call that failed
    // leaves the levels it was computing marked as current: none of them is, and the values
    // set before it still wait for a call that takes them.
    instance->progress.computedLevel = 0;
  }
  if (instance->progress.lastQiErr != 0 && name != nullptr)
    fmiLog(instance, fmi2Error, "%s: dsblock_ failed, QiErr = %d", name,
           instance->progress.lastQiErr);
  return instance->progress.lastQiErr;
}

}  // namespace

int fmiCallIndicatorsAfterEvent(FmuInstance* instance) {
  // A look only: the step-event request stays that of the event.
  int* stepEvent = &instance->work.iuserArg[IuserStepEvent];
  const int request = *stepEvent;
  SetModelCallMode(instance->owned.modelData, CallModePlain);
  instance->progress.computedLevel = 0;
  const int r = CallWithDemand(instance, DemandEventIndicators, nullptr, nullptr);
  *stepEvent = request;
  return r;
}

int fmiRelationContradicted(FmuInstance* instance, const double* Z) {
  ModelInstanceData* data = instance->owned.modelData;
  if (data == nullptr) return 0;
  const ModelDataAreas areas = ModelDataAreasOf(data);
  for (int i = 0; i < 2 * areas.nRelations; ++i)
    if (areas.relationActive[i / 2 + 1] && areas.crossingAtLastStep[i] * Z[i] < 0) {
      fmiLog(instance, fmi2OK, ContradictionText, instance->progress.time, i, i / 2 + 1);
      return i / 2 + 1;
    }
  return 0;
}

int fmiCallDsblock(FmuInstance* instance, int level, const char* name, int* converged) {
  // In initialisation mode every call is an initial one. The model takes the parameters at
  // the initial calls and at the first call after a change.
  const bool initialCall = level == DemandStart || fmiInStates(instance, CallsInitialisation);
  if (finiteParametersOnly && (initialCall || instance->progress.parametersChanged)) {
    if (!fmiParametersFinite(instance)) {
      instance->progress.lastQiErr = QiErrParameterNotFinite;
      return instance->progress.lastQiErr;
    }
    instance->progress.parametersChanged = 0;
  }
  ModelInstanceData* data = instance->owned.modelData;
  int demand = level;
  if (fmiInStates(instance, CallsBeforeEvents)) {
    if (GetModelCallMode(data) == CallModeIterate) SetModelCallMode(data, CallModePlain);
    if (initialCall) demand = DemandStart;
  } else if (fmiInStates(instance, CallsEventUpdate)) {
    if (instance->progress.firstEventCall) {
      SetModelCallMode(data, CallModeFirstEvent);
      instance->progress.firstEventCall = 0;
    } else if (GetModelCallMode(data) == CallModeIterate) {
      SetModelCallMode(data, CallModePlain);
    }
    demand = DemandEventUpdate;
  }
  return CallWithDemand(instance, demand, name, converged);
}
