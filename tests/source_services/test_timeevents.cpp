// Time events and samples: the candidate tolerance rule, the sample counters and their next
// event, the clocks (processor time for CPU figures, a monotonic wall clock for elapsed time),
// the resources directory and the small argument checks.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "recorder.h"
#include "source/simulator.h"
#include "source/timeevents.h"

namespace {

constexpr double u = 0x1p-52;

// A record with the runtime words and sample blocks of four slots.
struct SampledRecord {
  ModelInstanceHeader head;
  double counters[4];
  int32_t active[4];
};

class TimeEvents : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    record = SampledRecord{};
    record.head.sampleCounterOffset = offsetof(SampledRecord, counters);
    record.head.sampleActiveOffset = offsetof(SampledRecord, active);
    record.head.sampleSlotCount = 4;
    duser[2] = NoTimeEvent;
    duser[3] = 0;
    runtimeSetUserArrays(duser, iuser);
  }
  void TearDown() override {
    runtimeSetUserArrays(nullptr, nullptr);
    ClockSourcesSet(nullptr, nullptr);
    RecordingTest::TearDown();
  }
  ModelInstanceHeader* head() { return &record.head; }
  SampledRecord record{};
  double duser[4] = {};
  int iuser[11] = {};
};

// Guards the candidate rule: the earliest candidate wins, candidates within the tolerance
// resolve to the latest, a later one changes nothing, a cleared event forgets old candidates,
// and DUSER[3] widens the tolerance.
TEST_F(TimeEvents, CandidateTolerance) {
  struct Case {
    const char* what;
    double scale;
    std::vector<double> candidates;  // NoTimeEvent: the driver clears the pending event
    double expected;
  };
  const Case cases[] = {
      {"close pair, ascending", 0, {1.0, 1.0 + 2 * u}, 1.0 + 2 * u},
      {"close pair, descending", 0, {1.0 + 2 * u, 1.0}, 1.0 + 2 * u},
      {"beyond the tolerance", 0, {1.0, 1.0 + 8 * u}, 1.0},
      {"earlier candidate wins", 0, {2.0, 3.0, 1.5}, 1.5},
      {"later one changes nothing", 0, {2.0, 2.0 + 1e-10}, 2.0},
      {"cleared event takes the next", 0, {2.0, NoTimeEvent, 5.0}, 5.0},
      {"scale widens the tolerance", 1e6, {1.0, 1.0 + 1e-10}, 1.0 + 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    duser[2] = NoTimeEvent;
    duser[3] = c.scale;
    record.head.timeEventCandidate = 0;
    for (double t : c.candidates) {
      if (t == NoTimeEvent)
        duser[2] = NoTimeEvent;
      else
        RegisterTimeEvent(t, head());
    }
    EXPECT_EQ(duser[2], c.expected);
  }
}

// Guards which DUSER a registration writes: the instance's own, else the registered one.
TEST_F(TimeEvents, InstanceOrRegisteredDUSER) {
  double own[4] = {0, 0, NoTimeEvent, 0};
  record.head.DUSER = own;
  RegisterTimeEvent(3.0, head());
  EXPECT_EQ(own[2], 3.0);
  EXPECT_EQ(duser[2], NoTimeEvent);
  record.head.DUSER = nullptr;
  RegisterTimeEvent(4.0, head());
  EXPECT_EQ(duser[2], 4.0);
  EXPECT_EQ(InstanceDUSERGet(nullptr), duser);
}

// Guards the sample instant within 5e-14 relative: at 0.3 - 1e-15 the sample at 0.3 is
// reported and 0.4 registered; every pass of one event agrees; once the event is accepted
// (the current count becomes the first one still to come) nothing is reported between samples.
TEST_F(TimeEvents, SampleReachedWithinTolerance) {
  EXPECT_EQ(SampleEvent(head(), 0.3 - 1e-15, 0, 0.1, 0, 1, 1), 1);
  EXPECT_DOUBLE_EQ(duser[2], 0.4);
  EXPECT_EQ(record.counters[0], 4);
  EXPECT_EQ(record.counters[1], 5);
  EXPECT_EQ(record.active[0], 1);
  EXPECT_EQ(SampleEvent(head(), 0.3 - 1e-15, 0, 0.1, 0, 0, 1), 1);
  EXPECT_EQ(record.counters[1], 5);
  record.counters[0] = record.counters[1];
  duser[2] = NoTimeEvent;
  EXPECT_EQ(SampleEvent(head(), 0.35, 0, 0.1, 0, 0, 1), 0);
  EXPECT_DOUBLE_EQ(duser[2], 0.4);
  duser[2] = NoTimeEvent;
  EXPECT_EQ(SampleEvent(head(), 0.4, 0, 0.1, 0, 0, 1), 1);
  EXPECT_DOUBLE_EQ(duser[2], 0.5);
  // Mode 2 and an inactive operator only look.
  EXPECT_EQ(SampleEvent(head(), 0.9, 0, 0.1, 0, 2, 1), 0);
  EXPECT_EQ(SampleEvent(head(), 0.9, 0, 0.1, 0, 0, 0), 0);
  EXPECT_EQ(record.counters[0], 5);
  EXPECT_EQ(duser[3], 0);
  SampleEvent(head(), 0, -2, 0.5, 2, 1, 0);
  EXPECT_EQ(duser[3], 2);
}

// Guards the subsampled operator: every factor-th base tick, shifted by the phase, with the
// next such tick registered.
TEST_F(TimeEvents, SubsampledTicks) {
  struct Case {
    int phase;
    std::vector<int> results;  // at t = 0, 1, ..., 5
    std::vector<double> next;
  };
  const Case cases[] = {{0, {0, 1, 0, 1, 0, 1}, {1, 3, 3, 5, 5, 7}},
                        {1, {1, 0, 1, 0, 1, 0}, {2, 2, 4, 4, 6, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    record.counters[0] = record.counters[1] = 0;
    for (int t = 0; t <= 5; ++t) {
      duser[2] = NoTimeEvent;
      EXPECT_EQ(SampleEventSubsampled(head(), t, 0, 1, c.phase, 2, 0, t == 0 ? 1 : 0, 1),
                c.results[t])
          << t;
      EXPECT_EQ(duser[2], c.next[t]) << t;
    }
  }
}

// Guards the sample checks: a non-positive interval or factor, and a slot outside the
// record's blocks, end the model call before anything is written.
TEST_F(TimeEvents, SampleChecks) {
  EXPECT_EQ(ModelErrorMessage([&] { SampleEvent(head(), 0, 0, 0, 0, 1, 1); }),
            "Sample did not have positive sample interval");
  EXPECT_EQ(ModelErrorMessage([&] { SampleEventSubsampled(head(), 0, 0, 1, 0, 0, 0, 1, 1); }),
            "Sample did not have positive sample interval");
  EXPECT_EQ(ModelErrorMessage([&] { SampleEvent(head(), 0, 0, 1, 3, 1, 1); }),
            "Sample operator outside the sample blocks.");
  record.head.sampleSlotCount = 0;
  EXPECT_NE(ModelErrorMessage([&] { SampleEvent(head(), 0, 0, 1, 0, 1, 1); }), "");
  EXPECT_EQ(record.counters[0], 0);
  *InstanceStatus() = 0;
}

std::vector<double> readings;
size_t readingIndex = 0;
double ScriptedReading() {
  return readingIndex < readings.size() ? readings[readingIndex++] : readings.back();
}
double fixedProcessor = 0;
double FixedProcessor() { return fixedProcessor; }

// Guards the processor clock across a wrap of a 32-bit counter and an unavailable reading.
TEST_F(TimeEvents, ProcessorClockWrap) {
  readings = {4294967000.0, 100.0, -1, 200.0};
  readingIndex = 0;
  ClockSourcesSet(&ScriptedReading, nullptr);
  double before = clockMs();
  double after = clockMs();
  EXPECT_EQ(after - before, 100.0 + 4294967296.0 - 4294967000.0);
  EXPECT_EQ(clockMs(), 0);
  EXPECT_EQ(clockMs() - after, 100.0);
}

// Guards the split of the clocks: CPU seconds follow the processor clock, elapsed time the
// wall clock, which keeps running while the processor clock stands still.
TEST_F(TimeEvents, CpuAndElapsedTimers) {
  readings = {10000.0, 12500.0};
  readingIndex = 0;
  fixedProcessor = 1000;
  ClockSourcesSet(&FixedProcessor, &ScriptedReading);
  EXPECT_EQ(cpuTimer(0), 0);
  fixedProcessor = 3500;
  EXPECT_EQ(cpuTimer(1), 2.5);
  double timer = 0;
  EXPECT_EQ(ElapsedTimer(&timer, 0), 10000.0);
  EXPECT_EQ(timer, 10000.0);
  EXPECT_EQ(ElapsedTimer(&timer, 1), 2.5);
  EXPECT_EQ(ElapsedTimer(nullptr, 1), 0);
}

// Guards the directory rule on module paths: the root of binaries/<platform>/ with
// "resources/", fewer separators, and a path too long for the buffer.
TEST(Resources, FromModulePath) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"/opt/unit/binaries/linux64/Zentrice.so", "/opt/unit/resources/"},
      {"/a/b/c.so", "/resources/"},
      {"b/c.so", "bresources/"},
      {"c.so", "c.soresources/"},
  };
  char out[1000];
  for (const Case& c : cases) {
    ASSERT_TRUE(ResourcesDirectoryFromModulePath(c.path, out, sizeof out)) << c.path;
    EXPECT_STREQ(out, c.expected);
  }
  const std::string longPath = "/" + std::string(995, 'p');
  EXPECT_FALSE(ResourcesDirectoryFromModulePath(longPath.c_str(), out, sizeof out));
}

// Guards the directory of the running module and the override that replaces it.
TEST(Resources, ModuleDirectoryAndOverride) {
  char exe[PATH_MAX];
  ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
  char expected[1000];
  ASSERT_TRUE(ResourcesDirectoryFromModulePath(exe, expected, sizeof expected));
  EXPECT_STREQ(ResourcesDirectory(), expected);
  const char* chosen = "/srv/resources/";
  ResourcesDirectorySetOverride(chosen);
  EXPECT_EQ(ResourcesDirectory(), chosen);
  ResourcesDirectorySetOverride(nullptr);
  EXPECT_STREQ(ResourcesDirectory(), expected);
}

using Services = RecordingTest;

// Guards the memory-argument checks: a scalar (and an empty or missing memory) is refused.
TEST_F(Services, MemoryArguments) {
  double memory[3] = {4, 5, 6};
  EXPECT_EQ(getMemory(memory, 3, 1), 4);
  EXPECT_EQ(putMemory(1, memory, 1, 3, 9), 0);
  EXPECT_EQ(putMemory(0, memory, 1, 3, 7), 0);
  EXPECT_EQ(memory[0], 9);
  EXPECT_EQ(ModelErrorMessage([&] { getMemory(memory, 1, 1); }),
            "Memory argument to getMemory must be a vector.");
  EXPECT_EQ(ModelErrorMessage([&] { putMemory(1, memory, 1, 1, 0); }),
            "Memory argument to putMemory must be a vector.");
  EXPECT_EQ(ModelErrorMessage([&] { getMemory(memory, 0, 3); }),
            "Memory argument to getMemory must be a vector.");
  EXPECT_EQ(memory[0], 9);
  *InstanceStatus() = 0;
}

// Guards the record-array sizes: the last dimension dropped, and the record-logic check.
TEST_F(Services, RecordArrays) {
  RealArray a = RealArrayAlloc(3, 2, 3, 4);
  EXPECT_EQ(RecordArraySize(&a, 3), 4);
  IntegerArray sizes = RecordArraySizes(&a);
  ASSERT_EQ(sizes.dims[0], 2);
  EXPECT_EQ(sizes.data[0], 2);
  EXPECT_EQ(sizes.data[1], 3);
  RealArray view = RecordArraySubView(&a, 1, 1);
  EXPECT_EQ(view.data, a.data + 12);
  RealArray scalar = RealArrayAlloc(0);
  EXPECT_EQ(ModelErrorMessage([&] { RecordArraySizes(&scalar); }), "Error in record logic");
  *InstanceStatus() = 0;
}

}  // namespace
