// The model call: the one wrapper every FMI function evaluates the model through, and the
// driver between it and the model function (error trap, event iteration, global homotopy).
#pragma once

#include "fmi/fmi_instance.h"

struct ModelInstanceData;

// QiErr codes of the model call.
constexpr int QiErrOk = 0;
constexpr int QiErrFailure = 1;
constexpr int QiErrTerminated = -999;
constexpr int QiErrHomotopyStart = -997;
constexpr int QiErrHomotopyStepDone = -996;
constexpr int QiErrReservedFirst = -995;  // -995 .. -990 count as success
constexpr int QiErrReservedLast = -990;

// The next time event while none is pending; no time reaches it.
constexpr double NoTimeEvent = 1e100;

// Demands of the model function.
enum ModelDemand {
  DemandStart = 0,
  DemandOutputs = 1,
  DemandDerivatives = 2,
  DemandAllVariables = 3,
  DemandEventIndicators = 4,
  DemandEventUpdate = 5,
  DemandTerminal = 7,
};

// modelCallMode: how the driver treats events in one call.
enum ModelCallMode {
  CallModeIterate = 0,       // iterate events inside the call
  CallModeFirstEvent = 2,    // first call after entering event mode, or the initial call
  CallModeOnePass = 3,       // one event pass per call, the caller iterates
  CallModeLeaveInit = 4,     // leaving initialisation
  CallModePlain = 5,         // plain evaluation without event bookkeeping
};

// True for a QiErr that the callers treat as success (0 and the reserved codes).
inline bool QiErrIsSuccess(int qiErr) {
  return qiErr == QiErrOk || (qiErr >= QiErrReservedFirst && qiErr <= QiErrReservedLast);
}

// Runs the model function once through the driver with the instance's arrays, for the given
// demand, with the calling thread's context naming the instance, its work arrays and its model
// data (no lock: calls of different instances may run at once on different threads). The
// outcome is in instance->progress.lastQiErr (not normalised). The terminal section uses it
// directly.
void fmiModelCall(FmuInstance* instance, int demand);

// The driver. Returns 0; the outcome is in *QiErr, *callStatus, *demand and the model data.
int dsblock_instance(int* demand, int* callStatus, double* time, double* X, double* XD, double* U,
                     double* DP, int* IP, int* LP, double* F, double* Y, double* W, double* Z,
                     double* DUSER, int* IUSER, char** strings, ModelInstanceData* modelData,
                     int* QiErr, int reserved);
// The same driver on the static default model data.
int dsblock_(int* demand, int* callStatus, double* time, double* X, double* XD, double* U,
             double* DP, int* IP, int* LP, double* F, double* Y, double* W, double* Z,
             double* DUSER, int* IUSER, char** strings, int* QiErr);

// The homotopy operator: lambda·actual + (1 − lambda)·simplified; marks the homotopy as used.
double HomotopyBlend(double actual, double simplified, ModelInstanceData* modelData);

// The event-step predictor (fmi/event_predictor.cpp), called by the driver after a converged
// event iteration when the predictor mode is nonzero, with the history of the model data's
// driver words.
void EventPredictStepFactor(ModelInstanceData* modelData, double time, int initial,
                            int eventActive, const double* Z, int nrel, double* F, int nF,
                            double* DUSER, PredictorHistory* history);
