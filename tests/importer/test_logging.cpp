// The FMI logging of runtime messages through the real loading path, with the linear stand-in
// model emitting texts during its model calls: '#' doubling, the 4095-character cut, deferred
// texts in front of the next message, '%' in texts, and the status filter of debug logging.
#include <gtest/gtest.h>

#include <string>

#include "importer/harness.h"

using importer::Allocator;
using importer::Importer;
using importer::LinearGUID;
using importer::LogRecord;
using importer::Unit;

namespace {

constexpr fmi2ValueReference kMessageMode = importer::Parameter(15);

class Logging : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(unit.Loaded()) << unit.Error(); }
  // Instantiates with the given message mode and runs the initialisation call (one model call).
  void InitializeWithMessages(double mode, int loggingOn = fmi2True) {
    c = fmi.fmi2Instantiate("log", fmi2ModelExchange, LinearGUID, "", importer.Callbacks(),
                            fmi2False, loggingOn);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(fmi.fmi2SetReal(c, &kMessageMode, 1, &mode), fmi2OK);
    importer.ClearLog();
    ASSERT_LE(fmi.fmi2EnterInitializationMode(c), fmi2Warning) << importer.LogText();
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
  }
  const LogRecord* Find(const std::string& prefix) {
    static LogRecord found;
    for (const LogRecord& r : importer.Log())
      if (r.message.rfind(prefix, 0) == 0) return &(found = r);
    return nullptr;
  }

  Unit unit{importer::LinearUnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer importer;
  fmi2Component c = nullptr;
};

// Guards the '#' doubling of runtime texts (a single '#' would open a variable reference).
TEST_F(Logging, HashIsDoubled) {
  InitializeWithMessages(1);
  EXPECT_TRUE(importer.Logged("value ##1 of x", fmi2OK)) << importer.LogText();
}

// Guards the cut of a long runtime text at 4095 characters.
TEST_F(Logging, LongTextIsCutAt4095) {
  InitializeWithMessages(2);
  const LogRecord* r = Find("LLLL");
  ASSERT_NE(r, nullptr) << importer.LogText();
  EXPECT_EQ(r->message, std::string(4095, 'L'));
}

// Guards the deferred text: 254 characters stay pending and arrive in front of the next message.
TEST_F(Logging, DeferredTextPrecedesTheNextMessage) {
  InitializeWithMessages(3);
  const LogRecord* r = Find("DDDD");
  ASSERT_NE(r, nullptr) << importer.LogText();
  EXPECT_EQ(r->message, std::string(254, 'D') + "fmi2EnterInitializationMode completed");
}

// Guards the room of the pending text: a further deferred text that no longer fits behind 254
// pending characters discards both, so the next message arrives alone.
TEST_F(Logging, DeferredTextThatDoesNotFitDiscardsAll) {
  InitializeWithMessages(7);
  EXPECT_TRUE(importer.Logged("fmi2EnterInitializationMode completed", fmi2OK)) << importer.LogText();
  for (const LogRecord& r : importer.Log()) {
    EXPECT_EQ(r.message.find("DDDD"), std::string::npos) << r.message;
    EXPECT_NE(r.message.rfind("E", 0), 0u) << r.message;
  }
}

// Guards a pending text holding printf conversions: copied unchanged, printed as written.
TEST_F(Logging, PendingPercentIsCopiedUnchanged) {
  InitializeWithMessages(5);
  EXPECT_NE(Find("pending %s %d: fmi2EnterInitializationMode completed"), nullptr)
      << importer.LogText();
}

// Guards the status filter: without debug logging information texts are dropped and warnings
// still arrive.
TEST_F(Logging, WithoutDebugLoggingOnlyWarningsArrive) {
  InitializeWithMessages(6, fmi2False);
  EXPECT_TRUE(importer.Logged("a warning of the model", fmi2Warning)) << importer.LogText();
  for (const LogRecord& r : importer.Log()) EXPECT_NE(r.status, fmi2OK) << r.message;
  fmi.fmi2FreeInstance(c);
  c = nullptr;
  InitializeWithMessages(1, fmi2False);
  EXPECT_TRUE(importer.Log().empty()) << importer.LogText();
}

// Guards fmi2SetDebugLogging: it switches the delivery of OK texts on and off in every state,
// while warnings always arrive.
TEST_F(Logging, SetDebugLoggingSwitchesOkTexts) {
  c = fmi.fmi2Instantiate("log", fmi2ModelExchange, LinearGUID, "", importer.Callbacks(),
                          fmi2False, fmi2False);
  ASSERT_NE(c, nullptr);
  // A call of every state, with an OK text, and a warning when the count is wrong.
  const std::string ok = "fmi2GetNominalsOfContinuousStates";
  const std::string warning =
      "fmi2GetNominalsOfContinuousStates: argument nx = 4 is incorrect, should be 3";
  double nominals[4];
  auto call = [&](size_t n) { return fmi.fmi2GetNominalsOfContinuousStates(c, nominals, n); };
  for (bool terminated : {false, true}) {
    SCOPED_TRACE(terminated ? "terminated" : "instantiated");
    importer.ClearLog();
    ASSERT_EQ(call(4), fmi2Warning);
    EXPECT_FALSE(importer.Logged(ok)) << importer.LogText();
    EXPECT_TRUE(importer.Logged(warning, fmi2Warning)) << importer.LogText();
    EXPECT_EQ(fmi.fmi2SetDebugLogging(c, fmi2True, 0, nullptr), fmi2OK);
    ASSERT_EQ(call(3), fmi2OK);
    EXPECT_TRUE(importer.Logged(ok, fmi2OK)) << importer.LogText();
    const fmi2String categories[1] = {"logAll"};
    EXPECT_EQ(fmi.fmi2SetDebugLogging(c, fmi2False, 1, categories), fmi2OK);
    importer.ClearLog();
    ASSERT_EQ(call(3), fmi2OK);
    EXPECT_TRUE(importer.Log().empty()) << importer.LogText();
    if (!terminated) {
      ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
      ASSERT_LE(fmi.fmi2EnterInitializationMode(c), fmi2Warning) << importer.LogText();
      ASSERT_EQ(fmi.fmi2Terminate(c), fmi2OK) << importer.LogText();
    }
  }
}

}  // namespace
