// Block profiles of the model, and the model's services that the runtime calls: the reset of
// the static default data and the profiling records of the current model call.
#include <cstddef>
#include <type_traits>

#include "model/kit/model_data.h"
#include "model/kit/model_interface.h"
#include "source/context.h"
#include "source/simulator.h"

BlockProfile* ProfilingRecords(ModelInstanceData* data, int* count);

const BlockProfile* BlockProfiles(ModelInstanceData* data, int* count) {
  return ProfilingRecords(data, count);
}

namespace {

// The runtime's view of a profiling record is the model's record.
static_assert(std::is_standard_layout_v<BlockProfile> && std::is_standard_layout_v<ProfileRecord> &&
                  sizeof(BlockProfile) == sizeof(ProfileRecord) &&
                  offsetof(BlockProfile, calls) == offsetof(ProfileRecord, calls) &&
                  offsetof(BlockProfile, maxTime) == offsetof(ProfileRecord, maxTime) &&
                  offsetof(BlockProfile, minTime) == offsetof(ProfileRecord, minTime) &&
                  offsetof(BlockProfile, totalTime) == offsetof(ProfileRecord, totalTime) &&
                  offsetof(BlockProfile, name) == offsetof(ProfileRecord, name),
              "ProfileRecord and BlockProfile must have one layout");

const ProfileRecord* CurrentProfileRecords(int* count) {
  auto* data = reinterpret_cast<ModelInstanceData*>(RuntimeContextGet()->instanceData.load());
  return reinterpret_cast<const ProfileRecord*>(ProfilingRecords(data, count));
}

struct RegisterRuntimeServices {
  RegisterRuntimeServices() {
    SimulatorRecord* record = SimulatorRecordGet();
    record->staticDataReset = &ModelInstanceDataResetStatic;
    record->profileRecords = &CurrentProfileRecords;
  }
} registerRuntimeServices;

}  // namespace
