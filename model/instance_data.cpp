// The static template of the model's data record, its copy and reset, and the accessors the
// FMI layer uses.
#include <cstring>

#include "model/model_data.h"
#include "model/model_interface.h"
#include "source/context.h"

namespace {

// Keeps one static template record from which instance records are initialized, and gives access
// to the fields of a record. The template is filled during static initialization;
// ModelInstanceDataInit copies it whole, while ModelInstanceDataReset clears just the areas.
// Accessors given a null pointer work on the template, so a value set that way is carried into
// records initialized afterwards.
ModelInstanceData templateData;

void SetTemplateValues(ModelInstanceData* data) {
  data->head.homotopyLambda = 1.0;
  data->head.homotopyLambdaPrevious = 0.0;
  data->head.homotopyStep = 0.1;
  data->areas.stepHistoryTime = -1e33;
  data->areas.stepHistoryPreviousTime = -1e33;
}

// The constructor runs during static initialization. It must stay below templateData, since
// objects in one source file are initialized in order of definition.
struct TemplateSetup {
  TemplateSetup() {
    SetTemplateValues(&templateData);
    RuntimeSetDefaultInstanceData(&templateData.head);
  }
} templateSetup;

ModelInstanceData* OrTemplate(ModelInstanceData* data) {
  return data != nullptr ? data : &templateData;
}

}  // namespace

ModelInstanceData* ModelInstanceDataTemplate() { return &templateData; }
size_t ModelInstanceDataSize() { return sizeof(ModelInstanceData); }

// A null pointer returns before the context is touched. Otherwise the context loses its current
// instance, and the bytewise copy takes over header pointers as they stand in the template.
void ModelInstanceDataInit(ModelInstanceData* data) {
  if (data == nullptr) return;
  RuntimeContext* context = RuntimeContextGet();
  context->callFlag = 0;
  context->instanceData = nullptr;
  std::memcpy(static_cast<void*>(data), &templateData, sizeof(ModelInstanceData));
}

// The header, with its start time and modes, survives a reset. Both history times are set again
// after the memset, because zero would look like a real time.
void ModelInstanceDataReset(ModelInstanceData* data) {
  data = OrTemplate(data);
  ModelAreas& a = data->areas;
  std::memset(static_cast<void*>(&a), 0, sizeof a);
  a.stepHistoryTime = -1e33;
  a.stepHistoryPreviousTime = -1e33;
}

void ModelInstanceDataResetStatic() { ModelInstanceDataReset(&templateData); }

// The result points into the record and owns nothing, so it must not outlive that record.
ModelDataAreas ModelDataAreasOf(ModelInstanceData* data) {
  ModelAreas& a = OrTemplate(data)->areas;
  ModelDataAreas r{};
  r.nRelations = ModelRelationCount;
  r.relationActive = a.relationActive;
  r.relationState = a.relationState;
  r.crossingAtLastStep = a.crossingAtLastStep;
  for (int i = 0; i < 4; ++i) r.crossingHistory[i] = a.crossingHistory[i];
  r.nWhenClauses = ModelWhenClauseCount;
  r.whenEdgePre = a.whenEdgePre;
  r.whenEdgeNext = a.whenEdgeNext;
  r.nPreValues = ModelDiscreteCount;
  r.preValues = a.preValues;
  r.preValuesSecond = a.preValuesSecond;
  r.stepHistoryTime = &a.stepHistoryTime;
  r.stepHistoryPreviousTime = &a.stepHistoryPreviousTime;
  return r;
}

int GetModelCallMode(ModelInstanceData* data) { return OrTemplate(data)->head.modelCallMode; }
void SetModelCallMode(ModelInstanceData* data, int mode) {
  OrTemplate(data)->head.modelCallMode = mode;
}
void SetCoSimInlineFlag(ModelInstanceData* data, int flag) {
  OrTemplate(data)->head.inlineIntegration = flag;
}
void SetEvaluationFlag(ModelInstanceData* data, int flag) {
  OrTemplate(data)->head.evaluationInProgress = flag;
}
int ModelEventFlag(ModelInstanceData* data) { return OrTemplate(data)->head.eventHandled; }

// Uses the context's current instance, so right after ModelInstanceDataInit the answer comes from
// the template.
double ModelStartTime() {
  ModelInstanceHeader* current = RuntimeContextGet()->instanceData;
  return current != nullptr ? current->initialTime : templateData.head.initialTime;
}

// These three do nothing: output arguments keep the values the caller gave them.
void SetJacobianOutputs(ModelInstanceData*, double*, double*, double*, double*, int, int, int,
                        void*, void*, void*, int) {}
void CopyExtraArraysIn(ModelInstanceData*, const double*, const double*) {}
void CopyExtraArraysOut(ModelInstanceData*, double*, double*) {}
