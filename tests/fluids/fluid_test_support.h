// Shared by the fluid-property tests: the runtime's messages captured, model errors turned
// into their report text, and central difference quotients.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "media/fluid_record.h"
#include "source/context.h"
#include "source/messages.h"

namespace fluid_test {

inline std::vector<std::string>& Captured() {
  static std::vector<std::string> lines;
  return lines;
}

inline void CaptureMessage(const char* text, int /*immediate*/, int /*level*/) {
  Captured().emplace_back(text);
}

// Every test starts and ends with an empty function stack and released buffers, as a model
// call does.
class FluidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RuntimeSetMessageSink(CaptureMessage);
    Captured().clear();
    RuntimeSectionReset();
  }
  void TearDown() override {
    EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr) << "a function left its name pushed";
    RuntimeSectionReset();
    RuntimeSetMessageSink(nullptr);
  }
};

// Runs call, which must end the model call; returns the report (condition text, message and
// function stack), one line per message.
template <typename Call>
std::string ModelErrorReport(Call call) {
  Captured().clear();
  try {
    call();
  } catch (const ModelError&) {
    std::string report;
    for (const std::string& line : Captured()) report += line + "\n";
    RuntimeSectionReset();
    return report;
  }
  ADD_FAILURE() << "the call returned instead of ending the model call";
  return "";
}

// The ten fields of a record, by position.
inline double Field(const FluidPropertiesPh& r, int k) {
  const double* fields[] = {&r.T,    &r.d,    &r.u,    &r.s,    &r.cp,
                            &r.ddhp, &r.ddph, &r.duph, &r.duhp, &r.x};
  return *fields[k];
}
inline const char* FieldName(int k) {
  static const char* names[] = {"T", "d", "u", "s", "cp", "ddhp", "ddph", "duph", "duhp", "x"};
  return names[k];
}

// Central difference quotient of every field of record(p, h) along (sp, sh), relative step.
template <typename Record>
FluidPropertiesPh DifferenceQuotient(Record record, double p, double h, double sp, double sh,
                                     double relativeStep = 1e-6) {
  const double t = relativeStep * std::max(std::abs(p) * (sp != 0), std::abs(h) * (sh != 0));
  const FluidPropertiesPh plus = record(p + t * sp, h + t * sh);
  const FluidPropertiesPh minus = record(p - t * sp, h - t * sh);
  FluidPropertiesPh q{};
  double* out[] = {&q.T, &q.d, &q.u, &q.s, &q.cp, &q.ddhp, &q.ddph, &q.duph, &q.duhp, &q.x};
  for (int k = 0; k < 10; ++k) *out[k] = (Field(plus, k) - Field(minus, k)) / (2 * t);
  return q;
}

// |a - b| within rel of the larger magnitude, or within abs.
inline ::testing::AssertionResult Near(double a, double b, double rel, double abs = 0) {
  const double bound = std::max(rel * std::max(std::abs(a), std::abs(b)), abs);
  if (std::abs(a - b) <= bound) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a << " vs " << b << " (bound " << bound << ")";
}

}  // namespace fluid_test
