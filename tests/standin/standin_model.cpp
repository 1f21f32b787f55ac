// A small model behind the generated model interface, so that the FMI layer can be driven
// without the plant model: one state x with x' = -k·x, one relation x > threshold that counts
// its crossings in a discrete variable, an optional time event, and failures that a test can
// script through parameters.
//
// Parameters (DP): 0 k, 1 threshold, 2 time of the time event (none when >= 1e99),
//   3 failure code (0 none, 1 model error through the runtime, -999 terminate, 6 a failed
//   algebraic system: nonlinearFailure := 1 and QiErr 1, any other value returned as QiErr;
//   like the blocks that own systems, every call that finds nonlinearFailure set returns it), 4 demand at which the failure happens (-1: every demand; 8: the
//   evaluations of a difference-quotient Jacobian, IUSER[3] set),
//   5 toggle (non-zero: a discrete variable toggles at every event pass, forever),
//   6 chatter (non-zero: every model call sends the warning "stand-in call" through the
//   runtime), 7 homotopy (non-zero: the model uses a homotopy operator, and its actual
//   initialisation problem fails with QiErr 2 until a homotopy has been completed),
//   8 homotopy parameter at or above which a homotopy pass fails with QiErr 2,
//   9 how many homotopy passes fail that way, 10 step-event request (non-zero: every call
//   that handles no event asks for a step event through IUSER[6]), 11 re-initialisation
//   (non-zero: the time event sets x to this value), 12 quiet (non-zero: every call sets the
//   quiet bit of IUSER[1], which silences the runtime's error report), 13 restart shift s: once
//   the time event is handled, the relation's crossing reads x - threshold - s in the calls that
//   handle no event and, after the first of those, in event passes too (an indicator whose sign
//   at the restart point depends on what was evaluated there before).
// Auxiliaries (W): 0 x, 1 crossings of the relation, 2 time event seen, 3 toggling variable,
//   4 calls of the model function, 5 homotopy passes, 6 failed homotopy passes, 7 and 8 the
//   homotopy parameter and step of the pass after the first failure, 9 the parameter where the
//   step was last reduced, seen in that pass, 10 and 11 the nonlinear-solver tolerance and the
//   sum of the first entries of the solver's counter tables seen by the last initial call
//   (every call leaves 0.5 and 7 + 9 behind, for the next initial call to overwrite).
// String 0: "stand-in".
#include <cmath>
#include <cstring>

#include "model/kit/model_interface.h"
#include "solvers/nonlinear_words.h"
#include "source/context.h"
#include "source/messages.h"

struct ModelInstanceData {
  ModelInstanceHeader head;
  int32_t relationActive[2];
  int32_t relationState[2];
  double crossingAtLastStep[3];
  double crossingHistory[4][3];
  int32_t whenEdgePre[1];
  int32_t whenEdgeNext[1];
  double preValues[2];
  double preValuesSecond[2];
  double stepHistoryTime;
  double stepHistoryPreviousTime;
  double jacobianOutputs[8];
  int32_t homotopyCompleted;
  int32_t restartShiftSeen;  // a call without an event saw the restart shift
  NonlinearWords nonlinear;
};

namespace {

constexpr int nx = 1, nu = 0, ny = 0, nw = 12, np = 14, nstr = 1, nrel = 1;

ModelInstanceData MakeTemplate() {
  ModelInstanceData t{};
  t.head.homotopyLambda = 1.0;
  t.head.homotopyStep = 0.1;
  t.stepHistoryTime = -1e33;
  t.stepHistoryPreviousTime = -1e33;
  return t;
}
ModelInstanceData standinTemplate = MakeTemplate();

}  // namespace

#include "tests/standin_common/standin_services.h"

const char* const ModelGUID = "{5a7d1c2e-0b34-4f6e-9a81-3c2d4e5f6a7b}";
const char* const externalLibraries[] = {nullptr};
const int fullStateAccessConstant = 0;
const int analyticJacobianAvailable = 0;
const int32_t jacGroupTable[] = {1, 1, 1};
const int32_t jacRowTable[] = {1};

void ModelDimensions(int* o1, int* o2, int* o3, int* o4, int* o5, int* o6, int* o7, int* o8,
                     int* o9) {
  Put(o1, nx); Put(o2, 0); Put(o3, nu); Put(o4, ny); Put(o5, nw); Put(o6, np);
  Put(o7, nrel); Put(o8, 0); Put(o9, 0);
}

void ModelDimensionsAll(int* o1, int* o2, int* o3, int* o4, int* o5, int* o6, int* o7,
                        int* o8, int* o9, int* o10, int* o11) {
  Put(o1, nx); Put(o2, 0); Put(o3, nu); Put(o4, ny); Put(o5, nw); Put(o6, np);
  Put(o7, nstr); Put(o8, nrel); Put(o9, nrel); Put(o10, 0); Put(o11, 0);
}

ModelDataAreas ModelDataAreasOf(ModelInstanceData* data) {
  ModelInstanceData* d = Data(data);
  ModelDataAreas a{};
  a.nRelations = nrel;
  a.relationActive = d->relationActive;
  a.relationState = d->relationState;
  a.crossingAtLastStep = d->crossingAtLastStep;
  for (int i = 0; i < 4; ++i) a.crossingHistory[i] = d->crossingHistory[i];
  a.nWhenClauses = 1;
  a.whenEdgePre = d->whenEdgePre;
  a.whenEdgeNext = d->whenEdgeNext;
  a.nPreValues = 2;
  a.preValues = d->preValues;
  a.preValuesSecond = d->preValuesSecond;
  a.stepHistoryTime = &d->stepHistoryTime;
  a.stepHistoryPreviousTime = &d->stepHistoryPreviousTime;
  return a;
}

void ModelInstanceDataReset(ModelInstanceData* data) {
  ModelInstanceData* d = Data(data);
  std::memset(d->relationActive, 0, sizeof d->relationActive);
  std::memset(d->relationState, 0, sizeof d->relationState);
  std::memset(d->crossingAtLastStep, 0, sizeof d->crossingAtLastStep);
  std::memset(d->crossingHistory, 0, sizeof d->crossingHistory);
  std::memset(d->whenEdgePre, 0, sizeof d->whenEdgePre);
  std::memset(d->whenEdgeNext, 0, sizeof d->whenEdgeNext);
  std::memset(d->preValues, 0, sizeof d->preValues);
  std::memset(d->preValuesSecond, 0, sizeof d->preValuesSecond);
  d->restartShiftSeen = 0;
  d->stepHistoryTime = d->stepHistoryPreviousTime = -1e33;
}

void SetJacobianOutputs(ModelInstanceData* data, double*, double*, double*, double*, int nxArg,
                        int nuArg, int nyArg, void*, void*, void*, int i) {
  ModelInstanceData* d = Data(data);
  d->jacobianOutputs[0] = nxArg;
  d->jacobianOutputs[1] = nuArg;
  d->jacobianOutputs[2] = nyArg;
  d->jacobianOutputs[3] = i;
}

void declare_(double* X, double* DP, double* U, char** strings, int* QiErr) {
  (void)U;
  static const char* const standinStrings[nstr] = {"stand-in"};
  X[0] = 1.0;
  const double parameters[np] = {1.0, 0.5, 1e100, 0.0, -1.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int i = 0; i < np; ++i) DP[i] = parameters[i];
  for (int i = 0; i < nstr; ++i) strings[i] = const_cast<char*>(standinStrings[i]);
  *QiErr = 0;
}

void dsblock_model(int* demand, int* callStatus, double* time, double* X, double* XD, double* U,
                   double* DP, int* IP, int* LP, double* F, double* Y, double* W, double* Z,
                   double* DUSER, int* IUSER, char** strings, ModelInstanceData* modelData,
                   int* QiErr, int reserved) {
  (void)XD; (void)U; (void)IP; (void)LP; (void)Y; (void)strings; (void)reserved;
  ModelInstanceData* d = Data(modelData);
  ModelInstanceHeader& h = d->head;
  const double k = DP[0], threshold = DP[1], tEvent = DP[2];
  const int failCode = static_cast<int>(DP[3]);
  const int failDemand = static_cast<int>(DP[4]);

  W[4] += 1;
  if (DP[12] != 0) IUSER[IuserMessages] |= QuietFlag;
  if (h.initialCall) {
    W[10] = d->nonlinear.NonlinearTolerance;
    W[11] = d->nonlinear.residualCounters[0] + d->nonlinear.jacobianCounters[0];
  }
  d->nonlinear.NonlinearTolerance = 0.5;
  d->nonlinear.residualCounters[0] = 7;
  d->nonlinear.jacobianCounters[0] = 9;
  if (DP[6] != 0) LevelMessage(MessageWarning, "stand-in call");

  // Homotopy: while it runs, each pass reports "step done" (or fails as scripted) until the
  // parameter reaches 1, where the model ends it, as generated models do.
  if (DP[7] != 0) {
    h.homotopyUsed = 1;
    if (h.homotopyActive) {
      W[5] += 1;
      if (W[6] == 1 && W[7] == 0) {
        W[7] = h.homotopyLambda;
        W[8] = h.homotopyStep;
        W[9] = h.homotopyLambdaPrevious;
      }
      if (h.homotopyLambda >= DP[8] && W[6] < DP[9]) {
        W[6] += 1;
        *QiErr = 2;
        return;
      }
      if (h.homotopyLambda < 1) {
        *QiErr = -996;
        return;
      }
      h.homotopyActive = 0;
      h.homotopyLambda = 1.0;
      d->homotopyCompleted = 1;
    } else if (h.initialCall && !d->homotopyCompleted) {
      *QiErr = 2;
      return;
    }
  }

  if (h.nonlinearFailure != 0) {
    *QiErr = h.nonlinearFailure;
    return;
  }
  const bool inJacobian = failDemand == 8 && IUSER[IuserPerturbed] == 1;
  if (failCode != 0 && (failDemand < 0 || failDemand == *demand || inJacobian)) {
    if (failCode == 1) RuntimeError("stand-in model failure");
    if (failCode == 6) {
      h.nonlinearFailure = 1;
      *QiErr = 1;
      return;
    }
    if (failCode == -999) {
      TerminateSimulation("stand-in model terminated");
    } else {
      *QiErr = failCode;
      return;
    }
  }

  F[0] = -k * X[0];
  W[0] = X[0];

  // Relation 1: x > threshold.
  double crossing = X[0] - threshold;
  if (DP[13] != 0 && W[2] != 0) {
    if (!h.eventActive) d->restartShiftSeen = 1;
    if (d->restartShiftSeen) crossing -= DP[13];
  }
  d->relationActive[1] = 1;
  if (h.eventActive) {
    int state = crossing > 0 ? 1 : 0;
    if (state != (d->relationState[1] & 1)) {
      if (!h.initialCall) W[1] = d->preValues[0] + 1;
      d->relationState[1] = state;
      h.iterateAgain = 1;
    }
  }
  Z[0] = Z[1] = crossing;

  // Time event at tEvent.
  if (tEvent < 1e99) {
    if (h.eventActive && *time >= tEvent && W[2] == 0) {
      W[2] = 1;
      h.iterateAgain = 1;
      if (DP[11] != 0) X[0] = DP[11];
    }
    if (*time < tEvent && tEvent < DUSER[DuserNextTimeEvent]) DUSER[DuserNextTimeEvent] = tEvent;
  }

  if (DP[5] != 0 && h.eventActive) {
    W[3] = 1 - W[3];
    h.iterateAgain = 1;
  }
  if (h.eventActive) d->preValues[0] = W[1];
  if (DP[10] != 0 && !h.eventActive) IUSER[IuserStepEvent] = 1;

  if (*demand >= 1 && *demand <= 4 && *callStatus < *demand) *callStatus = *demand;
  if (h.modelStatus != 0) *QiErr = h.modelStatus;
}

void dsmodelHomotopyStartValues(double*, double*, double*, double*, double*, int*, int*, double*,
                                double*, double*, double*, double*, int*, char**,
                                ModelInstanceData*, int) {}

void ModelPendingCopyHook(double*, double*, double*, double*, double*, ModelInstanceData*) {}
