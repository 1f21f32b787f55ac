// The discrete-variable update in its three modes, the step history, the when-clause edge
// flags, and the homotopy start-value store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/kit/model_interface.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

// "ClapetDP0_3.tferme": pre slot 0, W[1075], start value 1; "CmdPompes.Pre1.uL.signal": pre
// slot 41, W[1738], start value 0.
constexpr int kTfermeW = 1075, kTfermePre = 0;
constexpr int kPre1W = 1738, kPre1Pre = 41;

void SetCall(ModelCall& call, bool initial, bool event, int M) {
  call.head().initialCall = initial ? 1 : 0;
  call.head().eventActive = event ? 1 : 0;
  call.head().modelCallMode = M;
  call.head().iterateAgain = 0;
}

// What a call does with a pre value that differs from its variable.
enum Effect { Reset, Changed, Flagged, Nothing };

struct ModeCase {
  bool initial, event;
  int M, mode;
  Effect effect;
};

// The behaviour table of the update, row by row.
constexpr ModeCase kModes[] = {
    {true, true, 0, 0, Reset},    {true, true, 0, 1, Reset},   {true, true, 2, 0, Reset},
    {true, true, 2, 2, Changed},  {true, true, 2, 1, Changed}, {true, true, 3, 0, Changed},
    {true, true, 3, 2, Nothing},  {true, true, 4, 1, Changed}, {false, true, 0, 0, Changed},
    {false, true, 4, 1, Changed}, {false, true, 2, 1, Flagged}, {false, true, 3, 1, Flagged},
    {false, true, 3, 0, Changed}, {false, false, 5, 0, Nothing}, {false, false, 5, 1, Flagged},
    {false, false, 0, 1, Nothing}, {false, false, 4, 0, Nothing},
};

// Guards the update's decision for every kind of call: reset to the start value, change
// stored, change only flagged, or nothing.
TEST(DiscreteUpdate, ModesTable) {
  for (const ModeCase& c : kModes) {
    ModelCall call;
    ModelNamedAreas& a = call.named();
    SetCall(call, c.initial, c.event, c.M);
    call.W[kPre1W] = 1.0;
    a.preValues[kPre1Pre] = 0.0;
    call.W[kTfermeW] = 0.0;
    a.preValues[kTfermePre] = 0.0;  // equal to its variable
    call.DiscreteUpdate(c.mode);
    const std::string row = "I " + std::to_string(c.initial) + " E " +
                            std::to_string(c.event) + " M " + std::to_string(c.M) + " m " +
                            std::to_string(c.mode);
    switch (c.effect) {
      case Reset:
        EXPECT_EQ(a.preValues[kPre1Pre], 0.0) << row;
        EXPECT_EQ(a.preValues[kTfermePre], 1.0) << row;  // also when nothing changed
        EXPECT_EQ(call.head().iterateAgain, 1) << row;
        break;
      case Changed:
        EXPECT_EQ(a.preValues[kPre1Pre], 1.0) << row;
        EXPECT_EQ(a.preValues[kTfermePre], 0.0) << row;
        EXPECT_EQ(call.head().iterateAgain, 1) << row;
        break;
      case Flagged:
        EXPECT_EQ(a.preValues[kPre1Pre], 0.0) << row;
        EXPECT_EQ(call.head().iterateAgain, 1) << row;
        break;
      case Nothing:
        EXPECT_EQ(a.preValues[kPre1Pre], 0.0) << row;
        EXPECT_EQ(call.head().iterateAgain, 0) << row;
        break;
    }
  }
}

// Guards the equality test: -0.0 equals 0.0, a NaN differs from everything, itself included.
TEST(DiscreteUpdate, EqualityAndNaN) {
  ModelCall call;
  SetCall(call, false, true, 0);
  call.W[kPre1W] = -0.0;
  call.DiscreteUpdate(0);
  EXPECT_EQ(call.head().iterateAgain, 0);
  call.W[kPre1W] = std::nan("");
  call.named().preValues[kPre1Pre] = std::nan("");
  call.DiscreteUpdate(0);
  EXPECT_EQ(call.head().iterateAgain, 1);
  call.head().iterateAgain = 0;
  call.DiscreteUpdate(1);
  EXPECT_EQ(call.head().iterateAgain, 1) << "a NaN keeps asking for iterations";
}

// Guards the change messages of the verbose pass: one line per changed variable in table
// order, then the restart line for the caller-driven iteration; nothing without the bit.
TEST(DiscreteUpdate, ChangeMessages) {
  ModelCall call;
  SetCall(call, false, true, 3);
  call.head().modelTime = 1.5;
  call.W[1037] = 1.0;  // ClapetDP0_1.tferme, first in the table
  call.W[kPre1W] = 1.0;
  {
    MessageCapture quiet;
    call.DiscreteUpdate(0);
    EXPECT_TRUE(quiet.Messages().empty());
  }
  call.named().preValues[2] = 0.0;
  call.named().preValues[kPre1Pre] = 0.0;
  call.IUSER[1] = 2;
  MessageCapture messages;
  call.DiscreteUpdate(0);
  ASSERT_EQ(messages.Messages().size(), 3u);
  EXPECT_EQ(messages.Messages()[0].text, "  Variable ClapetDP0_1.tferme = 1 at time 1.5");
  EXPECT_EQ(messages.Messages()[1].text, "  Variable CmdPompes.Pre1.uL.signal = 1 at time 1.5");
  EXPECT_EQ(messages.Messages()[2].text, "Iterating to find consistent restart conditions.");

  // The initial reset logs nothing.
  messages.Clear();
  SetCall(call, true, true, 2);
  call.DiscreteUpdate(0);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(call.named().preValues[39], 1e60);  // CmdPompes.NormalSecours1.TEX1.trans
}

// Guards the step history: refreshed at the end of a pass, left alone by a perturbed pass
// outside events, shifted only when asked and for a newer time; start values during a
// re-initialisation.
TEST(StepHistory, RefreshAndShift) {
  ModelCall call;
  ModelNamedAreas& a = call.named();
  SetCall(call, false, false, 0);
  call.time = 2.0;
  call.W[846] = 300.0;   // slot 0
  call.F[25] = 4.0;      // slot 57, filled by the continuation
  call.DiscreteUpdate(0);
  EXPECT_EQ(a.stepHistoryTime, -1e33) << "mode 0 refreshes only when asked";
  call.DiscreteUpdate(1);
  EXPECT_EQ(a.stepHistoryTime, 2.0);
  EXPECT_EQ(a.stepHistory[0], 300.0);
  EXPECT_EQ(a.stepHistory[57], 4.0);
  EXPECT_EQ(a.stepHistoryPreviousTime, -1e33);

  call.IUSER[3] = 1;  // perturbed evaluation outside events
  call.W[846] = 301.0;
  call.DiscreteUpdate(1);
  EXPECT_EQ(a.stepHistory[0], 300.0);
  call.IUSER[3] = 0;

  call.DiscreteUpdate(1, 1);  // same time: no shift
  EXPECT_EQ(a.stepHistoryPreviousTime, -1e33);
  EXPECT_EQ(a.stepHistory[0], 301.0);
  call.time = 3.0;
  call.W[846] = 302.0;
  call.DiscreteUpdate(1, 1);
  EXPECT_EQ(a.stepHistoryPreviousTime, 2.0);
  EXPECT_EQ(a.stepHistoryPrevious[0], 301.0);
  EXPECT_EQ(a.stepHistory[0], 302.0);

  call.head().initPhase = 1;
  call.DiscreteUpdate(1);
  EXPECT_EQ(a.stepHistory[0], 290.0);  // the start value of W[846]
  EXPECT_EQ(a.stepHistory[57], 0.0);   // a derivative slot
}

// Guards when the when-clause edge flags are accepted, for each call mode.
TEST(StepHistory, WhenEdgeFlags) {
  struct Case {
    int M, mode;
    int pre, next;  // after the call, starting from pre 0 and next 1
  } cases[] = {{0, 0, 0, 0}, {0, 1, 1, 1}, {2, 0, 0, 0}, {2, 1, 0, 1}, {5, 2, 0, 1},
               {3, 0, 1, 1}, {3, 1, 0, 1}, {4, 0, 1, 1}, {4, 1, 1, 1}};
  for (const Case& c : cases) {
    ModelCall call;
    SetCall(call, false, true, c.M);
    call.named().whenEdgePre[149] = 0;
    call.named().whenEdgeNext[149] = 1;
    call.DiscreteUpdate(c.mode);
    EXPECT_EQ(call.named().whenEdgePre[149], c.pre) << c.M << "/" << c.mode;
    EXPECT_EQ(call.named().whenEdgeNext[149], c.next) << c.M << "/" << c.mode;
  }
  ModelCall call;  // outside events nothing is accepted
  SetCall(call, false, false, 0);
  call.named().whenEdgeNext[0] = 1;
  call.DiscreteUpdate(1);
  EXPECT_EQ(call.named().whenEdgePre[0], 0);
}

// Guards the homotopy store: the first-call save, saves and restores of the driver's steps.
TEST(HomotopyStore, SaveAndRestore) {
  ModelCall call;
  ModelNamedAreas& a = call.named();
  auto store = [&](int mode) {
    dsmodelHomotopyStartValues(&call.time, call.X.data(), call.XD.data(), call.U.data(),
                               call.DP.data(), nullptr, nullptr, call.F.data(), call.Y.data(),
                               call.W.data(), call.Z.data(), call.DUSER.data(),
                               call.IUSER.data(), call.strings.data(), call.data.get(), mode);
  };
  // A restore before any save brings the template's zeros.
  call.W[2299] = 5;
  call.X[38] = 6;
  call.head().homotopyRestore = 1;
  store(0);
  EXPECT_EQ(call.W[2299], 0.0);
  EXPECT_EQ(call.X[38], 0.0);

  call.head().homotopyRestore = 0;
  call.W[2299] = 1;   // slot 0
  call.X[38] = 2;     // slot 106
  call.W[1326] = 3;   // slot 108
  store(0);
  call.W[2299] = 10;
  store(0);  // a second save keeps only the second values
  EXPECT_EQ(a.homotopyStepValues[0], 10.0);
  call.W[2299] = 99;
  call.X[38] = 99;
  call.W[1326] = 99;
  call.head().homotopyRestore = 1;
  store(0);
  EXPECT_EQ(call.W[2299], 10.0);
  EXPECT_EQ(call.X[38], 2.0);
  EXPECT_EQ(call.W[1326], 3.0);

  // Any other mode saves into the start store and never restores.
  store(7);
  EXPECT_EQ(a.homotopyStartValues[0], 10.0);
  EXPECT_EQ(a.homotopyStartValues[108], 3.0);
  EXPECT_EQ(a.homotopyStartValues[109], 0.0) << "the last slot is never touched";
  EXPECT_EQ(call.W[2299], 10.0);
}

}  // namespace
