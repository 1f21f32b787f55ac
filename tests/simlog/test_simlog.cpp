// The simulator log: line writers, level messages, the formatted DSblock texts and the sink
// over the record's logger and streams.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "source/messages.h"
#include "source/simlog.h"
#include "source/simulator.h"

namespace {

// Where a text left the log: the model message channel or the log sink's logger function.
enum Channel { Model, Sink };

struct Captured {
  Channel channel;
  int level;
  std::string text;
  bool operator==(const Captured& o) const {
    return channel == o.channel && level == o.level && text == o.text;
  }
};

std::ostream& operator<<(std::ostream& os, const Captured& c) {
  return os << (c.channel == Model ? "model" : "sink") << "/" << c.level << " \"" << c.text
            << "\"";
}

std::vector<Captured> captured;

void ModelSink(const char* text, int, int level) { captured.push_back({Model, level, text}); }
void SinkLogger(int level, const char* text, void*) { captured.push_back({Sink, level, text}); }

class SimLog : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = *SimulatorRecordGet();
    captured.clear();
    RuntimeSetMessageSink(ModelSink);
    SimulatorRecordGet()->logger = SinkLogger;
  }
  void TearDown() override {
    SimulatorRecord* r = SimulatorRecordGet();
    r->logger = saved_.logger;
    r->infoLog = saved_.infoLog;
    r->errorLog = saved_.errorLog;
    r->logFileName = saved_.logFileName;
    r->programName = saved_.programName;
    r->prefixLines = saved_.prefixLines;
    RuntimeSetMessageSink(nullptr);
  }
  SimulatorRecord saved_;
};

Captured M(const std::string& text) { return {Model, MessageInfo, text}; }
Captured S(int level, const std::string& text) { return {Sink, level, text}; }

// Guards the cut, the blank trimming and the number formats of every line writer, and that
// warning lines go to the sink (with their newline) rather than to the model channel.
TEST_F(SimLog, LineWritersCutTrimAndRoute) {
  const std::string a250(250, 'a'), b200(200, 'b');
  const double x = 1.5, y = 2.5e-7;
  const int i = 2, j = -7;
  struct Case {
    std::function<void()> write;
    std::vector<Captured> expected;
  };
  const Case cases[] = {
      {[] { LogLine(0, "Iteration   ", 12); }, {M("Iteration")}},
      {[] { LogLineInfo("   ", 3); }, {M(" ")}},
      {[] { LogLineInfo("", 0); }, {M("")}},
      {[&] { LogLine(0, a250.c_str(), 250); }, {M(std::string(198, 'a'))}},
      {[] { LogLineInfo("abc\0def", 7); }, {M("abc")}},
      {[] { LogLineInfo("abcdef", 3); }, {M("abc")}},
      {[&] { LogLineRealInfo("x =  ", &x, 5); }, {M("x = 1.5")}},
      {[&] { LogLineReal(0, b200.c_str(), &y, 200); }, {M(std::string(178, 'b') + " 2.5E-07")}},
      {[&] { LogLineIntInfo("...     ", &i, 8); }, {M("... 2")}},
      {[&] { LogLineInt(0, b200.c_str(), &j, 200); }, {M(std::string(183, 'b') + " -7")}},
      {[] { LogLine(1, "Warn  ", 6); }, {S(1, "Warn"), S(1, "\n")}},
      {[&] { LogLineReal(2, "T = ", &x, 4); }, {S(2, "T = 1.5"), S(2, "\n")}},
      {[] { LogString(1, " unchanged  text  "); }, {S(1, " unchanged  text  "), S(1, "\n")}},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    captured.clear();
    cases[k].write();
    EXPECT_EQ(captured, cases[k].expected) << "case " << k;
  }
}

// Guards the vector layout: five values to a line, the comma before the break, the blank
// starting a continuation line, and the stop once a line is full.
TEST_F(SimLog, VectorLines) {
  const double v[] = {1, 2, 3, 4, 5, 6, 7};
  const int seven = 7, zero = 0, two = 2;
  LogLineVectorInfo("Search direction   ", v, &seven, 19);
  EXPECT_EQ(captured, (std::vector<Captured>{M("Search direction{ 1, 2, 3, 4, 5,"),
                                              M("  6, 7 }")}));
  captured.clear();
  LogLineVectorInfo("v", v, &zero, 1);
  EXPECT_EQ(captured, std::vector<Captured>{M("v{ }")});
  captured.clear();
  const std::string longText(185, 'c');
  LogLineVectorInfo(longText.c_str(), v, &two, 185);
  EXPECT_EQ(captured, std::vector<Captured>{M(longText + "{ }")});
  captured.clear();
  LogLineVector(1, "w", v, &two, 1);
  EXPECT_EQ(captured, (std::vector<Captured>{S(1, "w{ 1, 2 }"), S(1, "\n")}));
}

// Guards the header naming the program, the closing newline of warnings and errors, and the
// cut of LogMessageN with its newline (absent when the text ends early).
TEST_F(SimLog, MessagesWithHeaderAndLength) {
  SimulatorRecordGet()->programName = "zsim";
  LogMessage(1, "careful");
  EXPECT_EQ(captured, (std::vector<Captured>{S(1, "\n... Warning message from zsim\n"),
                                              S(1, "careful"), S(1, "\n")}));
  captured.clear();
  const int error = 2, info = 0;
  LogMessageN(&error, "abcdefg", 5);
  EXPECT_EQ(captured, (std::vector<Captured>{S(2, "\n... Error message from zsim\n"),
                                              S(2, "abcde\n"), S(2, "\n")}));
  captured.clear();
  LogMessageN(&info, "ab\0cd", 5);
  EXPECT_EQ(captured, std::vector<Captured>{S(0, "ab")});
  captured.clear();
  const std::string big(2000, 'x');
  LogText(big.c_str(), 2000);
  EXPECT_EQ(captured, std::vector<Captured>{S(0, std::string(998, 'x') + "\n")});
  EXPECT_STREQ(LogProgramName(), "zsim");
}

// Guards the substitution of each conversion, both text layouts, and that other "%" pairs
// and a lone trailing "%" pass through unchanged.
TEST_F(SimLog, FormattedMessages) {
  const double reals[] = {0.5};
  const int ints[] = {3, 4};
  LogFormatted(0, "n", "%s/%s: %d %e %d %% %x %", reals, ints, "one\0three", 0);
  LogFormatted(0, "n", "[%s][%s]", nullptr, nullptr, "ab  cd\0x ", 4);
  EXPECT_EQ(captured, (std::vector<Captured>{S(0, "one/three: 3 5.000000e-01 4 %% %x %"),
                                              S(0, "[ab][cd]")}));
}

// Guards the DSblock table: its indexing by number, the number shown for unknown and textless
// numbers, and a full text with its values.
TEST_F(SimLog, DsblockErrorTexts) {
  for (int number : {12, 13, 14, 20, 28, 29, 30, 44, 49, 50}) {
    EXPECT_EQ(dsblockErrorTexts[number],
              "No error text available (wrong error number " + std::to_string(number) + ").\n");
  }
  EXPECT_STREQ(dsblockErrorTexts[11], "DSblock %s is not defined.\n");
  const int error = 2, info = 0, n1012 = 1012, n999 = 999, n1001 = 1001, n1016 = 1016;
  dserru_(&error, &n1012, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(captured, (std::vector<Captured>{S(2, "\n... Error message from ?????\n"),
                                              S(2, dsblockErrorTexts[12]), S(2, "\n")}));
  captured.clear();
  dserru_(&info, &n999, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(captured,
            std::vector<Captured>{S(0, "No error text available (wrong error number 999).\n")});
  captured.clear();
  const int value = 5;
  dserru_(&info, &n1001, nullptr, &value, "pump  ", 6);
  EXPECT_EQ(captured, std::vector<Captured>{S(0,
                                              "Error in DSblock pump, when calling subroutine "
                                              "blockB\nwith iopt=2: Argument INFO(1) (= 5) has to "
                                              "be\nin the range 0 <= INFO(1) <= 3.\n")});
  captured.clear();
  const double dval = -1;
  dserru_(&info, &n1016, &dval, &value, nullptr, 0);
  EXPECT_EQ(captured[0].text,
            "Warning in DSblock utility subroutine BLO3DD:\nArgument DVAL (=-1.000000e+00) must "
            "be greater than 0.0D0\nfor TYPE = 5. Call of BLO3DD is ignored.\n");
}

// Guards the stream choice by level, the line prefix, and the echo to the standard stream.
TEST_F(SimLog, SinkStreams) {
  SimulatorRecord* r = SimulatorRecordGet();
  r->logger = nullptr;
  char* infoText = nullptr;
  char* errorText = nullptr;
  size_t infoSize = 0, errorSize = 0;
  FILE* info = open_memstream(&infoText, &infoSize);
  FILE* errors = open_memstream(&errorText, &errorSize);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(errors, nullptr);
  r->infoLog = info;
  r->errorLog = errors;
  r->programName = "zsim";
  r->prefixLines = 1;
  LogSink(0, "one\ntwo\n");
  LogSink(2, "bad");
  r->prefixLines = 0;
  testing::internal::CaptureStdout();
  LogSink(0, "plain\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "plain\n");
  r->infoLog = stdout;
  testing::internal::CaptureStdout();
  LogSink(0, "once\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "once\n");
  std::fclose(info);
  std::fclose(errors);
  EXPECT_STREQ(infoText, "zsim | one\nzsim | two\nplain\n");
  EXPECT_STREQ(errorText, "zsim | bad");
  std::free(infoText);
  std::free(errorText);
}

// Guards that "nolog" keeps the error log open, that a log file of its own is closed, and
// that the process's standard error is never closed.
TEST_F(SimLog, CloseFile) {
  SimulatorRecord* r = SimulatorRecordGet();
  FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  r->errorLog = log;
  r->logFileName = "nolog";
  LogCloseFile(2);
  EXPECT_EQ(r->errorLog, log);
  r->logFileName = "run.log";
  LogCloseFile(0);
  EXPECT_EQ(r->errorLog, nullptr);
  r->errorLog = stderr;
  LogCloseFile(2);
  EXPECT_EQ(r->errorLog, nullptr);
  EXPECT_NE(fcntl(2, F_GETFD), -1);
}

}  // namespace
