// The event-phase query on the real model record: the instance of the model call running on
// the thread, the static default instance data when none runs, and again the default once the
// instance of the thread's latest model call has been freed through the FMI layer.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <future>
#include <thread>

#include "extc/operators.h"
#include "fmi/fmi_instance.h"
#include "fmi/model_call.h"
#include "model/kit/model_interface.h"
#include "model_fixture.h"
#include "source/context.h"

namespace {

int DefaultFlag() { return RuntimeDefaultInstanceData()->eventActive; }

// Guards the instance that the flag is read from, inside an event call and a derivative call.
TEST(EventPhaseFlag, CurrentInstanceOrDefault) {
  RuntimeContextSetInstance(nullptr);
  EXPECT_EQ(EventPhaseFlag(), DefaultFlag());
  modeltest::ModelCall call;
  call.PrepareInitialCall(CallModeFirstEvent);  // the driver's words of an event call
  RuntimeContextSetInstance(&call.head());
  EXPECT_NE(EventPhaseFlag(), 0);
  call.head().eventActive = 0;  // a derivative call without a pending event
  call.demand = DemandDerivatives;
  EXPECT_EQ(EventPhaseFlag(), 0);
  RuntimeContextSetInstance(nullptr);
}

void Logger(fmi2ComponentEnvironment, fmi2String, fmi2Status, fmi2String, fmi2String, ...) {}
void* Allocate(size_t n, size_t size) { return std::calloc(n, size); }
const fmi2CallbackFunctions callbacks{&Logger, &Allocate, &std::free, nullptr, nullptr};

// Guards the freed instance: neither the freeing thread's context nor another thread's names
// its model data any longer, so the flag comes from the static default, not from freed memory.
TEST(EventPhaseFlag, DefaultAfterTheInstanceIsFreed) {
  auto* instance = static_cast<FmuInstance*>(
      fmi2Instantiate("freed", fmi2ModelExchange, ModelGUID, "", &callbacks, fmi2False, fmi2False));
  ASSERT_NE(instance, nullptr);
  ModelInstanceHeader* head = ModelHeader(instance->owned.modelData);
  head->eventActive = DefaultFlag() == 0 ? 1 : 0;
  // Another thread whose latest model call ran on the instance.
  std::promise<void> called, freed;
  std::future<int> otherFlag = std::async(std::launch::async, [&] {
    RuntimeContextSetInstance(head);
    called.set_value();
    freed.get_future().wait();
    return EventPhaseFlag();
  });
  called.get_future().wait();
  RuntimeContextSetInstance(head);  // as the model call does
  EXPECT_NE(EventPhaseFlag(), DefaultFlag());
  fmi2FreeInstance(instance);
  freed.set_value();
  EXPECT_EQ(RuntimeContextGet()->instanceData.load(), nullptr);
  EXPECT_EQ(EventPhaseFlag(), DefaultFlag());
  EXPECT_EQ(otherFlag.get(), DefaultFlag());
}

}  // namespace
