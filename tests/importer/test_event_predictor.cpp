// The event-step predictor on the stand-in's model data, called as the driver calls it after
// a converged event iteration: no prediction before the interval is known, a split for a
// time event or a crossing inside the next two intervals, none otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "fmi/model_call.h"
#include "model/kit/model_interface.h"

namespace {

class EventPredictor : public ::testing::Test {
 protected:
  void SetUp() override {
    storage.resize(ModelInstanceDataSize() / sizeof(double) + 1);
    data = reinterpret_cast<ModelInstanceData*>(storage.data());
    ModelInstanceDataInit(data);
    ModelDataAreasOf(data).relationActive[1] = 1;
  }
  // One call at time t with indicators z (one relation); returns DUSER[1], and in f the
  // derivative 2.0 as the predictor left it.
  double Call(double t, bool initial, bool event, double z0, double z1) {
    const double Z[2] = {z0, z1};
    f = 2.0;
    EventPredictStepFactor(data, t, initial, event, Z, 1, &f, 1, DUSER, &history);
    return DUSER[1];
  }
  std::vector<double> storage;
  ModelInstanceData* data = nullptr;
  double DUSER[4] = {0, 1, 1e100, 0};
  PredictorHistory history{};
  double f = 0;
};

// Guards that nothing is predicted on the initial call, before the interval h is measured.
TEST_F(EventPredictor, NothingBeforeTheIntervalIsKnown) {
  DUSER[2] = 0.01;
  EXPECT_EQ(Call(0, true, true, 0.5, 0.5), 1);
  EXPECT_EQ(f, 2.0) << "derivatives not scaled";
}

// Guards the split for a time event half an interval ahead: 0.5 until just before t + h, the
// compensating 1.5 until just before t + 2h, 1 afterwards; the derivatives scaled alike.
TEST_F(EventPredictor, TimeEventHalfAnIntervalAhead) {
  Call(0, true, true, 0.5, 0.5);
  DUSER[2] = 0.15;  // h = 0.1 is measured at the next event
  EXPECT_DOUBLE_EQ(Call(0.1, false, true, 0.5, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(f, 1.0);
  EXPECT_DOUBLE_EQ(Call(0.15, false, false, 0.5, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(Call(0.2, false, true, 0.5, 0.5), 1.5);
  EXPECT_DOUBLE_EQ(f, 3.0);
  EXPECT_EQ(Call(0.3, false, true, 0.5, 0.5), 1) << "the event lies behind: no split";
}

// Guards the crossing candidates of one indicator falling from 0.5: a crossing predicted
// inside the next interval splits the step; one at 1.7 intervals does not (no factor of 1 or
// more is used); a pair of opposite signs (inside the hysteresis) is never a candidate.
TEST_F(EventPredictor, CrossingCandidates) {
  struct Case {
    const char* what;
    double z0, z1;
    double factor;
  };
  const Case cases[] = {
      {"crossing in 0.45 intervals", 0.1, 0.1, 0.25 + (1.2 - 1)},
      {"crossing in 1.7 intervals", 0.3, 0.3, 1},
      {"pair of opposite signs", 0.1, -0.1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Call(0, true, true, 0.5, 0.5);
    EXPECT_DOUBLE_EQ(Call(0.1, false, true, k.z0, k.z1), k.factor);
  }
}

}  // namespace
