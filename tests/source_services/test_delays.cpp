// Delay buffers of moving profiles: numbering and its limit, the profile layout, the stores
// that add or overwrite end points (also across the wrap of a full ring), the reads at both
// ends, and numbers that name no buffer.
#include <string>

#include "recorder.h"
#include "source/simulator.h"

namespace {

using Delays = RecordingTest;

DelayBuffer& Buffer(int n) { return SimulatorRecordGet()->delays[n]; }

// Guards the numbering (1 first in a fresh process, 0 after a release), the limit of 1999
// numbers with its message, and that a failed allocation still uses up its number.
TEST_F(Delays, NumberingAndLimit) {
  EXPECT_EQ(SimulatorRecordGet()->delayCount, 0);
  EXPECT_EQ(DelayCreate(1, 2, 0, 0), 1);
  for (int n = 2; n <= DelayTableSize - 1; ++n) ASSERT_EQ(DelayCreate(1, 2, 0, 0), n);
  EXPECT_EQ(ModelErrorMessage([] { DelayCreate(1, 2, 0, 0); }),
            "The maximum number of delays (= 2000) is reached.\nNo more delay memory is "
            "available\n");
  EXPECT_EQ(SimulatorRecordGet()->delayCount, DelayTableSize - 1);
  DelayFreeAll();
  EXPECT_EQ(SimulatorRecordGet()->delayCount, -1);
  EXPECT_EQ(DelayCreate(1, 2, 0, 0), 0);
  EXPECT_EQ(ModelErrorMessage([] { DelayCreate(1, 0, 0, 0); }),
            "Failed to allocate memory for delay.\n You might decrease the number of delays\n  "
            "or the 'double Buffersize=0;' in source/dsblock5\n");
  EXPECT_EQ(SimulatorRecordGet()->delayCount, 1);
  EXPECT_EQ(Buffer(1).positions, nullptr);
  *InstanceStatus() = 0;
  DelayFreeAll();
}

// Guards the layout of a uniform profile: 14 points for size 100, the inner points at the
// cell centres.
TEST_F(Delays, ProfileLayout) {
  DelayFreeAll();
  int n = DelayCreateProfile(100, 0, 5);
  const DelayBuffer& b = Buffer(n);
  ASSERT_EQ(b.last, 13);
  EXPECT_EQ(b.first, 0);
  EXPECT_EQ(b.readIndex, 1);
  const double expected[] = {0,    1e-9, 0.05, 0.15, 0.25, 0.35,     0.45,
                             0.55, 0.65, 0.75, 0.85, 0.95, 1 - 1e-9, 1};
  for (int i = 0; i <= 13; ++i) {
    EXPECT_DOUBLE_EQ(b.positions[i], expected[i]) << i;
    EXPECT_EQ(b.values[i], 5) << i;
  }
  // Sizes too small for a profile get the smallest one instead of writing past the block.
  const DelayBuffer& tiny = Buffer(DelayCreateProfile(1, 0, 2));
  EXPECT_EQ(tiny.size, 4);
  EXPECT_EQ(tiny.last, 3);
  DelayFreeAll();
}

// Guards the reads: the entering value passes through, the leaving end interpolates, and
// positions outside the profile take the end values.
TEST_F(Delays, ReadsAtTheOutflowEnd) {
  DelayFreeAll();
  int n = DelayCreateProfile(20, 0, 0);
  DelayStore(0, 10, 0.1, 0, n);  // the high end moves to 1.1 with the value 10: a new point
  EXPECT_EQ(Buffer(n).last, 6);
  struct Case {
    double x;
    double out0;
  };
  for (const Case& c : {Case{1.05, 5}, Case{0.5, 0}, Case{2, 10}, Case{-1, 0}}) {
    double out0 = -1, out1 = -1;
    DelayRead(3, 10, c.x, 0, n, &out0, &out1);
    EXPECT_DOUBLE_EQ(out0, c.out0) << c.x;
    EXPECT_EQ(out1, 10) << c.x;
  }
  double out0 = -1, out1 = -1;
  DelayStoreRead(4, 0, -0.8, 1, n, &out0, &out1, 0);  // reads at -0.8 + 1 = 0.2
  EXPECT_EQ(out0, 4);
  EXPECT_EQ(out1, 0);
  DelayFreeAll();
}

// Guards the spacing rule at the low end: a move outward by less than 1.4/size overwrites the
// end point, a larger one adds a point below it (in the slot before, across the wrap).
TEST_F(Delays, LowEndAddsOrOverwrites) {
  DelayFreeAll();
  int n = DelayCreateProfile(100, 0, 5);
  DelayStore(9, 0, -0.001, 1, n);
  EXPECT_EQ(Buffer(n).first, 0);
  EXPECT_EQ(Buffer(n).positions[0], -0.001);
  EXPECT_EQ(Buffer(n).values[0], 9);
  DelayStore(9, 0, -0.1, 1, n);
  EXPECT_EQ(Buffer(n).first, 99);
  EXPECT_EQ(Buffer(n).positions[99], -0.1);
  EXPECT_EQ(Buffer(n).last, 13);
  DelayFreeAll();
}

// Guards a full ring: the new low point takes the high end's slot, the high end moves down,
// and a read interpolates across the wrap from the last slot to slot 0.
TEST_F(Delays, FullRingWraps) {
  DelayFreeAll();
  int n = DelayCreateProfile(4, 0, 5);
  DelayStore(1, 0, -0.5, 1, n);
  const DelayBuffer& b = Buffer(n);
  EXPECT_EQ(b.first, 3);
  EXPECT_EQ(b.last, 2);
  EXPECT_EQ(b.positions[3], -0.5);
  double out0 = 0, out1 = 0;
  DelayRead(0, 0, -0.25, 0, n, &out0, &out1);
  EXPECT_DOUBLE_EQ(out0, 3);
  DelayFreeAll();
}

// Guards numbers from model data that name no buffer: inputs pass through, nothing is
// written anywhere.
TEST_F(Delays, UnknownNumbersPassThrough) {
  DelayFreeAll();
  for (int number : {-1, 0, 7, DelayTableSize, 1 << 30}) {
    double out0 = 0, out1 = 0;
    DelayStore(1, 2, 0.5, 1, number);
    DelayRead(1, 2, 0.5, 1, number, &out0, &out1);
    EXPECT_EQ(out0, 1) << number;
    EXPECT_EQ(out1, 2) << number;
  }
}

}  // namespace
