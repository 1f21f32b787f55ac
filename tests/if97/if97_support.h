// Test support for the water and steam functions: the runtime's log captured while a model
// error ends a call, and a difference quotient.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "source/context.h"
#include "source/messages.h"

namespace if97_test {

inline std::vector<std::string>& CapturedLines() {
  static std::vector<std::string> lines;
  return lines;
}

inline void CaptureSink(const char* text, int, int) { CapturedLines().push_back(text); }

// Runs `call`, which must end with a model error, and returns what the runtime logged: the
// condition text of a failed assert (if any), the time line, the message, then the stack.
template <typename Call>
std::vector<std::string> ModelErrorLog(Call call) {
  CapturedLines().clear();
  RuntimeSetMessageSink(&CaptureSink);
  bool failed = false;
  try {
    call();
  } catch (const ModelError&) {
    failed = true;
  }
  RuntimeSetMessageSink(nullptr);
  RuntimeContextGet()->functionStack = nullptr;
  EXPECT_TRUE(failed) << "the call did not end with a model error";
  return CapturedLines();
}

// The message of the report (the line after the time line).
inline std::string ReportedMessage(const std::vector<std::string>& log) {
  for (size_t k = 0; k + 1 < log.size(); ++k)
    if (log[k].rfind("The following error was detected at time:", 0) == 0) return log[k + 1];
  return "<no error report>";
}

// The function names after "The stack of functions is:", innermost first.
inline std::vector<std::string> ReportedStack(const std::vector<std::string>& log) {
  std::vector<std::string> names;
  bool in = false;
  for (const std::string& line : log) {
    if (in) names.push_back(line);
    if (line == "The stack of functions is:") in = true;
  }
  return names;
}

// A call that must fail, with the condition text of its assert (nullptr: a model error without
// an assert), its message and the stack of function names, innermost first.
struct FailureCase {
  const char* what;
  std::function<void()> call;
  const char* condition;
  const char* message;
  std::vector<std::string> stack;
};

template <std::size_t N>
void ExpectReports(const FailureCase (&cases)[N]) {
  for (const FailureCase& c : cases) {
    const std::vector<std::string> log = ModelErrorLog(c.call);
    if (c.condition != nullptr) {
      ASSERT_FALSE(log.empty()) << c.what;
      EXPECT_EQ(log[0], c.condition) << c.what;
    }
    EXPECT_EQ(ReportedMessage(log), c.message) << c.what;
    EXPECT_EQ(ReportedStack(log), c.stack) << c.what;
  }
}

// Central difference quotient of f at x with relative step `rel`.
template <typename F>
double Central(F f, double x, double rel = 1e-6) {
  const double h = rel * (std::fabs(x) > 1 ? std::fabs(x) : 1.0);
  return (f(x + h) - f(x - h)) / (2 * h);
}

inline double RelativeError(double value, double reference) {
  const double scale = std::fabs(reference) > 1e-300 ? std::fabs(reference) : 1.0;
  return std::fabs(value - reference) / scale;
}

}  // namespace if97_test
