// Zero-crossing relations: value and change signalling, the hysteresis that favours the
// current value, the growing event epsilon, the initial-call rules and the log texts.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "recorder.h"
#include "source/relations.h"

namespace {

using Relations = RecordingTest;

struct Case {
  const char* what;
  // Inputs.
  int value;
  double hysteresis;
  double x;
  int initial;
  int logFlags;
  int sense;
  int negate;
  int active;
  int growth;
  // Expected.
  int newValue;
  double newHysteresis;
  double offset;
  int changed;
  std::vector<std::string> messages;
};

constexpr double eps = 1e-10;
constexpr double epsLimit = 1e-4;
const double nan = std::numeric_limits<double>::quiet_NaN();

// Guards every branch of the evaluator with worked numbers: hysteresis values, the side of
// the offset, when changes are signalled and which lines are written.
TEST_F(Relations, EvaluationTable) {
  // clang-format off
  const Case cases[] = {
      {"first evaluation far from zero", 0, 0, 0.5, 0, 2, 0, 0, 0, 0, 1, -1e-16, -1e-10, 1,
       {"Expression R became true ( C = 0.5 )"}},
      {"active band keeps true above -|h|", 1, -1e-10, -5e-11, 0, 2, 0, 0, 1, 0, 1, -1e-10,
       -1e-10, 0, {}},
      {"active band at zero keeps true", 1, -1e-10, 0, 0, 0, 0, 0, 1, 0, 1, -1e-10, -1e-10, 0, {}},
      {"change near zero grows the epsilon", 1, -1e-10, -2e-10, 0, 2, 0, 0, 1, 1, 0, 1e-9, 1e-10,
       1,
       {"Warning: Event epsilon of R increased to 1e-09.\n",
        "Expression R became false ( C = -2e-10 )"}},
      {"growth stops at the limit", 0, 5e-5, 6e-5, 0, 0, 0, 0, 1, 1, 1, -1e-4, -1e-10, 1, {}},
      {"no growth without permission", 1, -1e-10, -2e-10, 0, 2, 0, 0, 1, 0, 0, 1e-10, 1e-10, 1,
       {"Expression R became false ( C = -2e-10 )"}},
      {"change far from zero keeps the band", 0, -3e-10, 0.5, 0, 0, 0, 0, 1, 1, 1, -3e-10, -1e-10,
       1, {}},
      {"initial call: no signal, no line without bit 4", 0, 0, 0.5, 1, 2, 0, 0, 0, 0, 1, -1e-16,
       -1e-10, 0, {}},
      {"initial call with bit 4 writes the line", 0, 0, 0.5, 1, 6, 0, 0, 0, 0, 1, -1e-16, -1e-10,
       0, {"Expression R became true ( C = 0.5 )"}},
      {"initial call, unchanged: hysteresis set afresh", 1, 0, 5e-11, 1, 0, 0, 0, 0, 0, 1, -1e-10,
       -1e-10, 0, {}},
      {"other bits in the word count as a change", 3, 0, 0.5, 0, 0, 0, 0, 0, 0, 1, -1e-16, -1e-10,
       1, {}},
      {"NaN is neither above nor below", 1, 0, nan, 0, 0, 0, 0, 0, 0, 0, 1e-16, 1e-10, 1, {}},
      {">= at exactly zero is true", 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, -1e-10, -1e-10, 1, {}},
      {"< below zero is true", 0, 0, -3, 0, 0, 1, 0, 0, 0, 1, 1e-16, 1e-10, 1, {}},
      {"unchanged near zero takes the full band", 1, 0, 5e-11, 0, 0, 0, 0, 0, 0, 1, -1e-10, -1e-10,
       0, {}},
      {"unchanged far from zero takes a trace", 1, 7, 0.5, 0, 0, 0, 0, 0, 0, 1, -1e-16, -1e-10, 0,
       {}},
      {"unchanged in between leaves it", 1, 7, 1e-6, 0, 0, 0, 0, 0, 0, 1, 7, -1e-10, 0, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorded().clear();
    int value = c.value;
    double hysteresis = c.hysteresis;
    double offset = 0;
    int changed = 0, changed2 = 0;
    int* result =
        RelationEvaluate("R", "C", &value, &hysteresis, &offset, eps, c.x, c.initial, c.logFlags,
                         &changed, &changed2, c.sense, c.negate, c.active, epsLimit, c.growth);
    EXPECT_EQ(result, &value);
    EXPECT_EQ(value, c.newValue);
    EXPECT_DOUBLE_EQ(hysteresis, c.newHysteresis);
    EXPECT_DOUBLE_EQ(offset, c.offset);
    EXPECT_EQ(changed, c.changed);
    EXPECT_EQ(changed2, c.changed);
    EXPECT_EQ(RecordedTexts(), c.messages);
  }
}

// Guards the growth over an iteration that keeps toggling: a factor of 10 per change, never
// beyond the limit, the band never shrinking, and a null second change word.
TEST_F(Relations, EpsilonGrowsByTenUpToTheLimit) {
  int value = 1;
  double hysteresis = -eps;
  double offset = 0;
  int changed = 0;
  double previous = eps;
  for (int k = 0; k < 10; ++k) {
    // Toggle around zero inside the band's reach.
    double x = value ? -2 * std::fabs(hysteresis) : 2 * std::fabs(hysteresis);
    if (std::fabs(x) >= epsLimit) x = value ? -0.5 * epsLimit : 0.5 * epsLimit;
    RelationEvaluate("R", "C", &value, &hysteresis, &offset, eps, x, 0, 0, &changed, nullptr, 0, 0,
                     1, epsLimit, 1);
    EXPECT_GE(std::fabs(hysteresis), previous);
    EXPECT_LE(std::fabs(hysteresis), std::min(10 * previous, epsLimit) * (1 + 1e-12));
    previous = std::fabs(hysteresis);
  }
  EXPECT_DOUBLE_EQ(previous, epsLimit);
  EXPECT_EQ(changed, 1);
}

// Guards the 400-character cut of the texts in the change line.
TEST_F(Relations, LongTextsAreCut) {
  const std::string text(600, 'r');
  int value = 0;
  double hysteresis = 0, offset = 0;
  int changed = 0;
  RelationEvaluate(text.c_str(), text.c_str(), &value, &hysteresis, &offset, eps, 1, 0, 2, &changed,
                   nullptr, 0, 0, 0, epsLimit, 0);
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].text, "Expression " + std::string(400, 'r') + " became true ( " +
                                    std::string(400, 'r') + " = 1 )");
}

}  // namespace
