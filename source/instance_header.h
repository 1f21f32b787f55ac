// The runtime words at the start of the model's data record (ModelInstanceData, model/).
// The driver, the FMI layer, the runtime and the model talk to each other through these
// words; model/ places this header first in ModelInstanceData, so a ModelInstanceData* is a
// ModelInstanceHeader* as well. The areas whose sizes depend on the model (relations, pre
// values, when-clause flags, crossing histories) are reached through ModelDataAreas
// (model/kit/model_interface.h).
#pragma once

#include <cstdint>

struct ModelInstanceHeader {
  // Leading words of the record.
  double* DUSER;
  int* IUSER;
  int32_t modelCallMode;
  int32_t eventHandled;
  int32_t inlineIntegration;

  // Runtime words of the model function and its driver.
  int32_t initialCall;
  int32_t initPhase;
  int32_t firstPassPending;
  int32_t initCount;
  int32_t newEventCountSeen;
  int32_t newEvent;
  int32_t newEventHold;
  int32_t eventActive;
  int32_t eventIterationCount;
  int32_t maxEventIterations;
  int32_t iterateAgain;
  int32_t relationChanged;   // one of the three per-call words
  int32_t perCallWord2;      // the other two per-call words
  int32_t perCallWord3;
  int32_t restartPass;
  int32_t modelStatus;       // copied into QiErr when non-zero: 1 error, -999 terminate, -998 quiet
  int32_t nonlinearFailure;
  int32_t eventPassCount;
  int32_t evaluationInProgress;
  int32_t statesReinitialised;
  int32_t pendingReinit;
  int32_t homotopyUsed;
  int32_t homotopyActive;
  int32_t homotopyRestore;
  int32_t homotopyMarker;
  double modelTime;
  double initialTime;
  double eventEpsilonBase;
  double pendingReinitValue;
  double homotopyLambda;          // 1.0 in the template
  double homotopyLambdaPrevious;  // 0 in the template
  double homotopyStep;            // 0.1 in the template
  double eventInterval;           // event-step predictor
  double lastEventTime;
  double scaledEventInterval;
  double timeEventCandidate;      // earliest candidate of the next time event

  // Sample operators: where the record keeps their counters (doubles, slots k and k + 1 per
  // operator) and their active flags (int32, slot k), as byte offsets from the start of the
  // record, and the number of slots of each block (0: the model has no sample operators).
  int32_t sampleCounterOffset;
  int32_t sampleActiveOffset;
  int32_t sampleSlotCount;
};

// The record that stands for "the static default instance data": model/ points this at its
// template; without a model the runtime uses a zero record of its own.
ModelInstanceHeader* RuntimeDefaultInstanceData();
void RuntimeSetDefaultInstanceData(ModelInstanceHeader* data);
