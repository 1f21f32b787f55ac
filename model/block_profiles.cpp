// Block profiles of the model: this model is generated without block profiling.
#include "model/model_interface.h"

const BlockProfile* BlockProfiles(ModelInstanceData*, int* count) {
  *count = 0;
  return nullptr;
}
