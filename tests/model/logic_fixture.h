// A run of model calls on one record for the discrete logic: initial, event, continuous and
// perturbed calls, each followed by what the driver accepts after an initial or event call.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/kit/model_blocks.h"
#include "model_fixture.h"

namespace modeltest {

enum class CallKind { Initial, Event, Continuous, Perturbed };

// A run of calls on one record: each call evaluates the logic; after an initial or event call
// the driver's acceptance follows (when-clause flags, pre values of the listed variables).
class Logic : public ::testing::Test {
 public:
  struct Discrete {
    int w;
    int pre;
  };
  void Call(CallKind kind, double t, const std::vector<Discrete>& discretes,
            const std::function<void(MODEL_BLOCK_PARAMS)>& logic) {
    call.time = t;
    switch (kind) {
      case CallKind::Initial:
        call.PrepareInitialCall(2);
        break;
      case CallKind::Event:
        call.PrepareEvent();
        break;
      case CallKind::Continuous:
      case CallKind::Perturbed:
        call.PrepareContinuous(2);
        break;
    }
    call.head().evaluationInProgress = kind == CallKind::Perturbed ? 1 : 0;
    if (kind == CallKind::Initial || kind == CallKind::Event) call.DUSER[2] = 1e100;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) { logic(MODEL_BLOCK_ARGS); }));
    call.head().evaluationInProgress = 0;
    if (kind == CallKind::Continuous || kind == CallKind::Perturbed) return;
    ModelNamedAreas& n = call.named();
    for (int k = 0; k < ModelWhenClauseCount; ++k) n.whenEdgePre[k] = n.whenEdgeNext[k];
    for (const Discrete& d : discretes) n.preValues[d.pre] = call.W[d.w];
  }

 protected:
  ModelCall call;
  std::vector<double>& W = call.W;
};

}  // namespace modeltest
