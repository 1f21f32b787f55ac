// The parts of the generated model interface that every stand-in model has in common. A
// stand-in includes this once, after it has defined its ModelInstanceData (beginning with a
// ModelInstanceHeader `head`) and its template `standinTemplate`.
#pragma once

#include <cstring>

#include "model/kit/model_interface.h"
#include "solvers/nonlinear_words.h"
#include "source/context.h"

namespace {

// A null pointer stands for the one static template, so the accessors below serve both an
// instance's own record and calls made without one. Whatever is written through null changes the
// template, and ModelInstanceDataInit then copies it into later records.
ModelInstanceData* Data(ModelInstanceData* data) { return data != nullptr ? data : &standinTemplate; }

void Put(int* p, int v) {
  if (p != nullptr) *p = v;
}

// Objects of one source file are constructed in order of definition, so MakeTemplate has filled
// the template before its header is registered here.
struct RegisterDefault {
  RegisterDefault() { RuntimeSetDefaultInstanceData(&standinTemplate.head); }
} registerDefault;

}  // namespace

const int savedBooleanCount = 0;
const int finiteParametersOnly = 0;  // the stand-ins take infinite times and steps
// C++ has no zero-length arrays, hence one dummy entry; the count of 0 above says that none is
// valid.
const unsigned int savedBooleanReferences[1] = {0};

void ModelDimensionsExtended(int* o1, int* o2, int* o3, int* o4, int* o5, int* o6, int* o7,
                             int* o8, int* o9, int* o10, int* o11, int* o12, int* o13) {
  ModelDimensionsAll(o1, o2, o3, o4, o5, o6, o7, o8, o9, o10, o11);
  Put(o12, 0);
  Put(o13, 0);
}

size_t ModelInstanceDataSize() { return sizeof(ModelInstanceData); }
ModelInstanceData* ModelInstanceDataTemplate() { return &standinTemplate; }

// Null returns before the context is touched. Otherwise the context's instance is cleared, so
// ModelStartTime reads the template until another is set. The data must not be the template
// itself, because memcpy forbids overlap.
void ModelInstanceDataInit(ModelInstanceData* data) {
  if (data == nullptr) return;
  RuntimeContext* context = RuntimeContextGet();
  context->callFlag = 0;
  context->instanceData = nullptr;
  std::memcpy(data, &standinTemplate, sizeof(ModelInstanceData));
}

void ModelInstanceDataResetStatic() { ModelInstanceDataReset(nullptr); }
int GetModelCallMode(ModelInstanceData* data) { return Data(data)->head.modelCallMode; }
void SetModelCallMode(ModelInstanceData* data, int mode) { Data(data)->head.modelCallMode = mode; }
void SetCoSimInlineFlag(ModelInstanceData* data, int flag) { Data(data)->head.inlineIntegration = flag; }
void SetEvaluationFlag(ModelInstanceData* data, int flag) { Data(data)->head.evaluationInProgress = flag; }
int ModelEventFlag(ModelInstanceData* data) { return Data(data)->head.eventHandled; }

double ModelStartTime() {
  ModelInstanceHeader* current = RuntimeContextGet()->instanceData;
  return current != nullptr ? current->initialTime : standinTemplate.head.initialTime;
}

// The count is written unchecked, so it must not be null.
const BlockProfile* BlockProfiles(ModelInstanceData*, int* count) {
  *count = 0;
  return nullptr;
}
void CopyExtraArraysIn(ModelInstanceData*, const double*, const double*) {}
void CopyExtraArraysOut(ModelInstanceData*, double*, double*) {}
void ModelNoOpHook(ModelInstanceData*) {}
void ModelPointAccepted(ModelInstanceData*, double, const double*) {}
int KavNLInitHook() { return 0; }
const char* ModelStateName(int) { return ""; }
const char* ModelParameterName(int) { return ""; }
// Touches the solver words alone; relations and step history keep their values.
void ModelNonlinearWordsReset(ModelInstanceData* data, double tolerance) {
  NonlinearWordsReset(&Data(data)->nonlinear, tolerance);
}
