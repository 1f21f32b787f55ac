// The model's data record: the runtime words shared with the driver, followed by the model's
// own storage. A ModelInstanceData* is a ModelInstanceHeader* as well.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/instance_header.h"

constexpr int ModelRelationCount = 54;
constexpr int ModelCrossingCount = 2 * ModelRelationCount;  // event indicators
constexpr int ModelWhenClauseCount = 150;
constexpr int ModelDiscreteCount = 99;
constexpr int ModelHistoryCount = 126;
constexpr size_t ModelInstanceDataBytes = 1132576;

struct ModelAreas {
  int32_t relationActive[ModelRelationCount + 1];
  int32_t relationState[ModelRelationCount + 1];
  double crossingAtLastStep[ModelCrossingCount + 1];
  double crossingHistory[4][ModelCrossingCount + 1];
  int32_t whenEdgePre[ModelWhenClauseCount];
  int32_t whenEdgeNext[ModelWhenClauseCount];
  double preValues[ModelDiscreteCount];
  double preValuesSecond[ModelDiscreteCount];
  double stepHistoryTime;
  double stepHistoryPreviousTime;
};

struct ModelInstanceData {
  ModelInstanceHeader head;
  ModelAreas areas;
  char padding[ModelInstanceDataBytes - sizeof(ModelInstanceHeader) - sizeof(ModelAreas)];
};

static_assert(sizeof(ModelInstanceData) == ModelInstanceDataBytes, "record size");
static_assert(offsetof(ModelInstanceData, head) == 0, "header first");
