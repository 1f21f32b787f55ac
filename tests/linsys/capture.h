// Records the texts that leave the runtime: the model message channel (RuntimeMessage,
// LevelMessage) and the simulator log sink (through the record's logger function).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "source/messages.h"
#include "source/simulator.h"

enum Channel { Model, Sink };

struct Line {
  Channel channel;
  int level;
  std::string text;
  bool operator==(const Line& o) const {
    return channel == o.channel && level == o.level && text == o.text;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Line& l) {
  return os << (l.channel == Model ? "model" : "sink") << "/" << l.level << " \"" << l.text
            << "\"";
}

inline Line Info(const std::string& text) { return {Model, MessageInfo, text}; }
inline Line Warn(const std::string& text) { return {Sink, MessageWarning, text}; }

inline std::vector<Line>& CapturedLines() {
  static std::vector<Line> lines;
  return lines;
}

// Captures both channels for the duration of a test; the newline that the sink receives
// after each warning line is left out.
class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CapturedLines().clear();
    RuntimeSetMessageSink([](const char* text, int, int level) {
      CapturedLines().push_back({Model, level, text});
    });
    savedLogger_ = SimulatorRecordGet()->logger;
    SimulatorRecordGet()->logger = [](int level, const char* text, void*) {
      if (std::string(text) != "\n") CapturedLines().push_back({Sink, level, text});
    };
  }
  void TearDown() override {
    RuntimeSetMessageSink(nullptr);
    SimulatorRecordGet()->logger = savedLogger_;
  }
  static std::vector<Line>& lines() { return CapturedLines(); }

 private:
  SimulatorLoggerFn savedLogger_ = nullptr;
};
