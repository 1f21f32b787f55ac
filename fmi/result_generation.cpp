// Result generation of an instance: the FMI layer's calls of its result buffer (matfile/),
// each made only while the instance's result generation is on. The buffer sees the instance
// through a view filled here for each call.
#include <mutex>

#include "fmi/fmi_instance.h"
#include "matfile/result_buffer.h"
#include "model/kit/model_interface.h"

namespace {

void LogResultText(void* context, int status, const char* text) {
  fmiLog(static_cast<FmuInstance*>(context), static_cast<fmi2Status>(status), "%s", text);
}

ResultInstance ViewOf(FmuInstance* instance) {
  ResultInstance view{};
  const FmuVariables& v = instance->vars;
  view.instanceName = instance->logging.instanceName;
  view.fmuType = instance->fmuType;
  view.ownInstanceData = instance->owned.modelData != nullptr;
  view.time = instance->progress.time;
  view.nx = v.nx, view.nu = v.nu, view.ny = v.ny, view.nw = v.nw, view.np = v.np;
  view.X = v.X, view.DP = v.DP, view.XD = v.XD, view.U = v.U, view.Y = v.Y, view.W = v.W;
  view.allocateMemory = instance->callbacks->allocateMemory;
  view.freeMemory = instance->callbacks->freeMemory;
  view.log = LogResultText;
  view.logContext = instance;
  ResultModel& m = view.model;
  ModelDimensions(&m.nx, nullptr, &m.nu, &m.ny, &m.nw, &m.np, nullptr, nullptr, nullptr);
  m.declare = nullptr;  // the model declares no variables to its result file
  view.resultGeneration = &instance->owned.resultGeneration;
  view.resultBuffer = &instance->owned.resultBuffer;
  return view;
}

// The matrix-file library keeps the text of its last failure in one buffer of the process:
// result calls of different instances take their turns.
std::mutex resultLock;

template <class Call>
void WithResults(FmuInstance* instance, Call call) {
  if (instance->owned.resultGeneration != 1) return;
  std::lock_guard<std::mutex> lock(resultLock);
  ResultInstance view = ViewOf(instance);
  call(&view);
}

}  // namespace

void fmiResultSetup(FmuInstance* instance) { WithResults(instance, ResultSetup); }

void fmiResultSample(FmuInstance* instance, int force, int noRollback) {
  WithResults(instance, [&](ResultInstance* view) {
    ResultStorePoint(view, force);
    if (noRollback) ResultFlushAll(view);
  });
}

void fmiResultClose(FmuInstance* instance) { WithResults(instance, ResultClose); }
