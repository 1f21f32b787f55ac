// The property results kept within one model call: the kept functions return the computed
// results bit for bit, over more distinct argument sets than the tables hold and with
// arguments that differ in one bit or in the mode only; a failing call fails with its own
// messages every time; and a model pass starts with empty tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/kit/property_results.h"
#include "model/kit/sections.h"
#include "source/context.h"
#include "source/messages.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;
namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

constexpr const char* kSite = "the call site of the test";

bool SameBits(const FluidPropertiesPh& a, const FluidPropertiesPh& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One property call: pressure or density, enthalpy or temperature, mode.
struct Point {
  double a, b;
  int mode;
};

// Liquid and steam states, states one bit apart, and states that differ in the mode only
// (mode 2 forces the steam equations on a liquid state): three times the slots of a table.
std::vector<Point> Points() {
  std::vector<Point> points;
  for (int k = 0; points.size() < 3 * PropertyResultSlots; ++k) {
    const double p = 1e5 + 2.5e4 * (k % 40), h = 1e5 + 1.7e3 * k;
    points.push_back({p, h, 0});
    if (k % 5 == 0) points.push_back({std::nextafter(p, 1e9), h, 0});
    if (k % 7 == 0) points.push_back({p, std::nextafter(h, 0.0), 0});
    if (k % 11 == 0) points.push_back({p, h, 2});
    if (k % 13 == 0) points.push_back({2e5, 2.8e6 + 1e3 * k, 0});
  }
  return points;
}

// The instance of `call` on the thread's context with a model call started, as the model
// function starts one.
void StartCall(ModelCall& call) {
  RuntimeContextSetInstance(&call.data->head);
  PropertyResultsNewCall(call.data.get());
}

// Guards the tables' keys and slots: every kept result is the function's own, bit for bit, on
// the first call and on the repeats, in order and in reverse, with and without a model call
// of the instance running.
TEST(PropertyResults, KeptResultsAreTheComputedOnes) {
  const std::vector<Point> points = Points();
  for (bool running : {true, false}) {
    ModelCall call;
    if (running) StartCall(call);
    for (int pass = 0; pass < 3; ++pass) {
      for (size_t i = 0; i < points.size(); ++i) {
        const Point& q = points[pass == 1 ? points.size() - 1 - i : i];
        CallSite site(kSite);
        SCOPED_TRACE(testing::Message() << "p " << q.a << " h " << q.b << " mode " << q.mode
                                        << " pass " << pass << " running " << running);
        ASSERT_TRUE(SameBits(kept::Water_Ph(site, q.a, q.b, q.mode),
                             IF97::Water_Ph(q.a, q.b, q.mode)));
        ASSERT_TRUE(SameBits(kept::Ph(site, q.a, q.b, q.mode, Fluid::FluidWaterSteam),
                             IF97::Water_Ph(q.a, q.b, q.mode)));
        ASSERT_TRUE(SameBits(kept::Ph(site, q.a, q.b, q.mode, Fluid::FluidSimpleWaterSteam),
                             Fluid::Ph(q.a, q.b, q.mode, Fluid::FluidSimpleWaterSteam)));
        // As a density and a temperature.
        const double d = 1e3 - q.b * 1e-4, T = 280 + q.a * 1e-5;
        ASSERT_TRUE(SameBits(kept::visc_dT(site, d, T), Transport::visc_dT(d, T)));
      }
    }
    RuntimeContextSetInstance(nullptr);
  }
}

// A call that fails, by its run of messages: the error text and the function stack's report.
std::vector<std::string> FailingCall(double p, double h) {
  MessageCapture messages;
  bool failed = false;
  try {
    CallSite site(kSite);
    kept::Water_Ph(site, p, h, 0);
  } catch (const ModelError&) {
    failed = true;
  }
  std::vector<std::string> texts;
  for (const modeltest::Message& m : messages.Messages()) texts.push_back(m.text);
  if (!failed) texts.assign(1, "the call did not fail");
  return texts;
}

// Guards the rule that only results of calls that returned are kept: the same failing call,
// made again and again within one model call, between successful calls of the neighbouring
// arguments and after them, fails each time with the messages of the first failure.
TEST(PropertyResults, AFailingCallFailsWithItsMessagesEachTime) {
  struct Case {
    const char* what;
    double p, h;
    const char* text;
  } cases[] = {
      {"a pressure that is not a number", std::nan(""), 1e5, "pressure that is not a number"},
      {"an enthalpy that is not a number", 1e5, std::nan(""), "enthalpy that is not a number"},
      {"a pressure beyond the range", 2e9, 1e5, "Water_Ph"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall call;
    StartCall(call);
    const std::vector<std::string> first = FailingCall(c.p, c.h);
    ASSERT_FALSE(first.empty());
    bool named = false;
    for (const std::string& t : first) named = named || t.find(c.text) != std::string::npos;
    EXPECT_TRUE(named) << first.front();
    EXPECT_EQ(FailingCall(c.p, c.h), first);
    for (const Point& q : Points()) {
      CallSite site(kSite);
      kept::Water_Ph(site, q.a, q.b, q.mode);
    }
    EXPECT_EQ(FailingCall(c.p, c.h), first);
    EXPECT_EQ(FailingCall(c.p, c.h), first);
    RuntimeContextSetInstance(nullptr);
  }
}

// Guards the start of each model call: the model function empties the tables, so that a pass
// keeps nothing from the one before; between the passes the results stay kept.
TEST(PropertyResults, AModelPassStartsWithEmptyTables) {
  ModelCall call;
  const PropertyResults& r = call.named().propertyResults;
  call.PrepareInitialCall(0);
  ASSERT_TRUE(call.Pass());
  const uint32_t first = r.call;
  EXPECT_NE(first, 0u);
  int kept = 0;
  for (const WaterPhResult& e : r.waterPh) kept += e.call == first;
  EXPECT_GT(kept, 0);
  call.PrepareContinuous(2);
  ASSERT_TRUE(call.Pass());
  EXPECT_EQ(r.call, first + 1);
}

}  // namespace
