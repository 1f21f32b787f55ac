// The model record of the small stand-ins without relations (the linear stand-in and the
// Jacobian probe): the record with its template, the shared interface pieces, the data areas
// over it, and the interface functions such a model leaves empty. A stand-in includes this once,
// in place of defining its own record.
#pragma once

#include "model/kit/model_interface.h"
#include "solvers/nonlinear_words.h"

struct ModelInstanceData {
  ModelInstanceHeader head;
  int32_t relationActive[1];
  int32_t relationState[1];
  double crossingAtLastStep[1];
  double crossingHistory[4][1];
  int32_t whenEdge[2];
  double preValues[2];
  double stepHistoryTimes[2];
  double* jacobian[4];  // A, B, C, D handed over by the unit, or null
  NonlinearWords nonlinear;
};

namespace {

ModelInstanceData MakeTemplate() {
  ModelInstanceData t{};
  t.head.homotopyLambda = 1.0;
  t.head.homotopyStep = 0.1;
  t.stepHistoryTimes[0] = t.stepHistoryTimes[1] = -1e33;
  return t;
}
ModelInstanceData standinTemplate = MakeTemplate();

}  // namespace

#include "tests/standin_common/standin_services.h"

ModelDataAreas ModelDataAreasOf(ModelInstanceData* data) {
  ModelInstanceData* d = Data(data);
  ModelDataAreas a{};
  a.relationActive = d->relationActive;
  a.relationState = d->relationState;
  a.crossingAtLastStep = d->crossingAtLastStep;
  for (int i = 0; i < 4; ++i) a.crossingHistory[i] = d->crossingHistory[i];
  a.nWhenClauses = 1;
  a.whenEdgePre = &d->whenEdge[0];
  a.whenEdgeNext = &d->whenEdge[1];
  a.nPreValues = 1;
  a.preValues = &d->preValues[0];
  a.preValuesSecond = &d->preValues[1];
  a.stepHistoryTime = &d->stepHistoryTimes[0];
  a.stepHistoryPreviousTime = &d->stepHistoryTimes[1];
  return a;
}

void ModelInstanceDataReset(ModelInstanceData* data) {
  ModelInstanceData* d = Data(data);
  d->stepHistoryTimes[0] = d->stepHistoryTimes[1] = -1e33;
}
void SetJacobianOutputs(ModelInstanceData* data, double* A, double* B, double* C, double* D, int,
                        int, int, void*, void*, void*, int) {
  double** m = Data(data)->jacobian;
  m[0] = A, m[1] = B, m[2] = C, m[3] = D;
}
void dsmodelHomotopyStartValues(double*, double*, double*, double*, double*, int*, int*, double*,
                                double*, double*, double*, double*, int*, char**,
                                ModelInstanceData*, int) {}
void ModelPendingCopyHook(double*, double*, double*, double*, double*, ModelInstanceData*) {}
