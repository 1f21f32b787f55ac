// A message sink that records every runtime text, the fixture that installs it on a
// thread whose buffers start at their base, and the texts of a call that ends the model call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source/context.h"
#include "source/messages.h"

struct RecordedMessage {
  int level;
  int immediate;
  std::string text;
};

inline std::vector<RecordedMessage>& Recorded() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

inline void RecordMessage(const char* text, int immediate, int level) {
  Recorded().push_back({level, immediate, text});
}

// The texts only, in order.
inline std::vector<std::string> RecordedTexts() {
  std::vector<std::string> texts;
  for (const RecordedMessage& m : Recorded()) texts.push_back(m.text);
  return texts;
}

inline bool RecordedContains(const std::string& part) {
  for (const RecordedMessage& m : Recorded())
    if (m.text.find(part) != std::string::npos) return true;
  return false;
}

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeSectionReset();
    Recorded().clear();
    RuntimeSetMessageSink(&RecordMessage);
  }
  void TearDown() override {
    RuntimeSectionReset();
    RuntimeSetMessageSink(nullptr);
  }
};

// Runs f, which must end the model call; returns the error report's message (the text after
// the time line), or "" when f returned.
template <typename F>
std::string ModelErrorMessage(F f) {
  Recorded().clear();
  try {
    f();
  } catch (const ModelError&) {
    const auto& m = Recorded();
    for (size_t i = 0; i + 1 < m.size(); ++i)
      if (m[i].text.rfind("The following error was detected at time:", 0) == 0)
        return m[i + 1].text;
    return "(no report)";
  }
  return "";
}

// The condition text of the failed assert (sent before the report), or "" when f returned.
template <typename F>
std::string FailedCondition(F f) {
  Recorded().clear();
  try {
    f();
  } catch (const ModelError&) {
    *InstanceStatus() = 0;
    return Recorded().empty() ? "(nothing)" : Recorded().front().text;
  }
  return "";
}
