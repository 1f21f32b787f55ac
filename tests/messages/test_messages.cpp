// The runtime's messages, asserts and error report as they reach the message sink: levels,
// texts, the quiet bit, warnings that return, termination by the model and the singular
// scalar equations.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "source/context.h"
#include "source/instance_header.h"
#include "source/messages.h"
#include "source/simulator.h"

namespace {

struct Sent {
  int level;
  std::string text;
  bool operator==(const Sent& o) const { return level == o.level && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const Sent& s) {
  return os << "{" << s.level << ", \"" << s.text << "\"}";
}
std::vector<Sent> sent;
void Capture(const char* text, int, int level) { sent.push_back({level, text}); }

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    sent.clear();
    RuntimeSetMessageSink(&Capture);
    data.modelTime = 2.5;
    RuntimeContextSetInstance(&data);
    runtimeSetUserArrays(DUSER, IUSER);
  }
  void TearDown() override {
    RuntimeSectionReset();
    RuntimeContextSetInstance(nullptr);
    runtimeSetUserArrays(nullptr, nullptr);
    RuntimeSetMessageSink(nullptr);
  }
  // Runs f, which must end through the model error path.
  template <class F>
  void ExpectModelError(F f) {
    try {
      f();
      ADD_FAILURE() << "returned instead of ending the model call";
    } catch (const ModelError& e) {
      EXPECT_EQ(e.value, 1);
    }
  }
  ModelInstanceHeader data{};
  double DUSER[4] = {};
  int IUSER[11] = {};
};

// Guards the report of a failure in plain equation code: header with the model time, the
// message, no stack lines, the status word 1; and with the quiet bit only the condition text.
TEST_F(Messages, ErrorReportAndQuietBit) {
  ExpectModelError([] { RuntimeAssert(0, "p > 0", "p must be positive"); });
  EXPECT_EQ(sent, (std::vector<Sent>{{2, "p > 0"},
                                     {2, "The following error was detected at time: 2.5"},
                                     {2, "p must be positive"}}));
  EXPECT_EQ(data.modelStatus, 1);

  sent.clear();
  data.modelStatus = 0;
  IUSER[1] = QuietFlag;
  ExpectModelError([] { RuntimeAssert(0, "p > 0", "p must be positive"); });
  EXPECT_EQ(sent, (std::vector<Sent>{{2, "p > 0"}}));
  EXPECT_EQ(data.modelStatus, 1) << "the quiet report still marks the failure";
}

// Guards the warning forms that return: ErrorReport at level 1 and AssertLevel with its
// once-flag, which warns on the first failure only; the status word stays 0.
TEST_F(Messages, WarningsReturn) {
  EXPECT_EQ(ErrorReport("look", 1), 0);
  int once = 0;
  AssertLevel(0, "q < 1", "q is large", 1, &once);
  AssertLevel(0, "q < 1", "q is large", 1, &once);
  AssertLevel(1, "never", "never", 1, nullptr);
  EXPECT_EQ(sent, (std::vector<Sent>{{1, "The following was detected at time: 2.5"},
                                     {1, "look"},
                                     {1, "q < 1"},
                                     {1, "The following was detected at time: 2.5"},
                                     {1, "q is large"}}));
  EXPECT_EQ(data.modelStatus, 0);
  sent.clear();
  ExpectModelError([] { AssertLevel(0, "r", "fatal", 2, nullptr); });
  EXPECT_EQ(sent.front(), (Sent{2, "r"}));
}

// Guards terminate(): its two texts once, the status word -999, and no message on a repeat.
TEST_F(Messages, TerminateOnce) {
  TerminateSimulation("done here");
  TerminateSimulation("again");
  EXPECT_EQ(sent, (std::vector<Sent>{{0, "Simulation successfully terminated"}, {0, "done here"}}));
  EXPECT_EQ(data.modelStatus, -999);
  TerminateQuietly();
  EXPECT_EQ(data.modelStatus, -998);
}

// Guards the texts of the singular scalar equations and which flag ends the model call.
TEST_F(Messages, SingularScalarEquations) {
  ScalarSystemSingularError("v", "a-b", "c", 1, 0, 1);
  ExpectModelError([] { ScalarSystemSingularError("v", "a-b", "c", 1, 0, 3); });
  ScalarSystemSingularError("w", "n", "d", 0, 0, 0);
  ScalarSystemMinimumNormMessage("u", 0.5);
  const std::string always = "Error: Scalar system is always singular for v = (a-b)/(c) = 1/0";
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0], (Sent{0, always}));
  EXPECT_EQ(sent[1], (Sent{2, "The following error was detected at time: 2.5"}));
  EXPECT_EQ(sent[2], (Sent{2, always}));
  EXPECT_EQ(sent[3], (Sent{0, "Error: Singular inconsistent scalar system for w = (n)/(d) = 0/0"}));
  EXPECT_EQ(sent[4], (Sent{0, "Singular scalar system. Using minimum norm solution for u = 0.5\n"}));
}

// Guards the value and matrix message layouts: precision, cuts and the line breaks of a wide
// matrix row (a line is sent when it grew beyond 200 characters).
TEST_F(Messages, ValueAndMatrixTexts) {
  RuntimeMessageValue(std::string(300, 'x').c_str(), 1.0 / 3);
  MessageTextInteger("count", -7);
  MessageMatrixElement("A", 2, 3, 1.5e-7);
  EXPECT_EQ(VariableAtTimeMessage("T", 300.25, 1.5), 1.0);
  const double v[3] = {1, 2.5, -3};
  MessageVector("v", v, 3);
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[0].text, std::string(160, 'x') + " 0.3333333333333333");
  EXPECT_EQ(sent[1].text, "count -7");
  EXPECT_EQ(sent[2].text, "  A[2, 3] = 1.5E-07");
  EXPECT_EQ(sent[3].text, "  Variable T = 300.25 at time 1.5");
  EXPECT_EQ(sent[4].text, "v = {1, 2.5, -3}");

  sent.clear();
  const double m[4] = {1, 2, 3, 4};  // column-major 2 x 2
  MessageMatrix("M", m, 2, 2, 2);
  std::vector<std::string> lines;
  for (auto& s : sent) lines.push_back(s.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"M = {", "", "{1, 3}, ", "{2, 4}", "", "};"}));

  sent.clear();
  std::vector<double> wide(40, 123456.0);
  MessageMatrix("W", wide.data(), 1, 40, 1);
  ASSERT_GE(sent.size(), 5u);
  for (auto& s : sent) EXPECT_LE(s.text.size(), 212u) << s.text;
  EXPECT_EQ(sent[2].text.substr(0, 8), "{123456,");
  EXPECT_EQ(sent[3].text.substr(0, 6), "123456") << "the row goes on in a new line";
}

}  // namespace
