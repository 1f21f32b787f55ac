// Checked arithmetic: which operands are errors, what passes through (signed zeros, NaN), and
// the message texts that name the operands.
#include <cmath>
#include <limits>
#include <string>

#include "recorder.h"
#include "source/checked.h"

namespace {

using Checked = RecordingTest;
const double nan = std::numeric_limits<double>::quiet_NaN();

// Guards the error conditions of the checked operations, including the IEEE corner cases
// (negative zero is zero, NaN fails every test).
TEST_F(Checked, ErrorsAndResults) {
  struct Case {
    const char* what;
    double (*f)();
    bool fails;
    double result;
  };
  const Case cases[] = {
      {"1/0", [] { return SafeDivide(1, "a", 0, "b"); }, true, 0},
      {"0/-0", [] { return SafeDivide(0, "a", -0.0, "b"); }, true, 0},
      {"1/NaN", [] { return SafeDivide(1, "a", nan, "b"); }, false, nan},
      {"6/3", [] { return SafeDivide(6, "a", 3, "b"); }, false, 2},
      {"0^0", [] { return CheckedPow(0, "x", 0, "y"); }, true, 0},
      {"0^-1", [] { return CheckedPow(0, "x", -1, "y"); }, true, 0},
      {"0^2", [] { return CheckedPow(0, "x", 2, "y"); }, false, 0},
      {"-8^3", [] { return CheckedPow(-8, "x", 3, "y"); }, false, -512},
      {"-8^(1/3)", [] { return CheckedPow(-8, "x", 1.0 / 3, "y"); }, true, 0},
      {"NaN^-1", [] { return CheckedPow(nan, "x", -1, "y"); }, false, nan},
      {"0^-1 (int)", [] { return CheckedPowInteger(0, "x", -1, "n"); }, true, 0},
      {"-2^3 (int)", [] { return CheckedPowInteger(-2, "x", 3, "n"); }, false, -8},
      {"asin 1.0000001", [] { return CheckedAsin(1.0000001, "y"); }, true, 0},
      {"asin -1", [] { return CheckedAsin(-1, "y"); }, false, -M_PI / 2},
      {"asin NaN", [] { return CheckedAsin(nan, "y"); }, false, nan},
      {"exp 1000", [] { return ClampedExp(1000); }, false, std::exp(690.8)},
      {"exp NaN", [] { return ClampedExp(nan); }, false, std::exp(690.8)},
      {"exp 1", [] { return ClampedExp(1); }, false, std::exp(1.0)},
      {"max(NaN, 1)", [] { return ScalarMax(nan, 1); }, false, 1},
      {"max(1, NaN)", [] { return ScalarMax(1, nan); }, false, nan},
      {"square -3", [] { return Square(-3); }, false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fails) {
      EXPECT_THROW(c.f(), ModelError);
      EXPECT_EQ(*InstanceStatus(), 1);
      *InstanceStatus() = 0;
      continue;
    }
    double r = c.f();
    if (std::isnan(c.result))
      EXPECT_TRUE(std::isnan(r));
    else
      EXPECT_DOUBLE_EQ(r, c.result);
  }
}

// Guards the message texts: operand texts and values in their places, "%g" values, the
// function name twice for domain errors.
TEST_F(Checked, MessageTexts) {
  EXPECT_EQ(ModelErrorMessage([] { SafeDivide(1, "a", 0, "b"); }),
            "\nModel error - division by zero: (a) / (b) = (1) / (0)\n");
  EXPECT_EQ(ModelErrorMessage([] { SafeDivide(2.5, "p.x", -0.0, "q.y"); }),
            "\nModel error - division by zero: (p.x) / (q.y) = (2.5) / (-0)\n");
  EXPECT_EQ(ModelErrorMessage([] { CheckedPow(-8, "b", 1.0 / 3, "e"); }),
            "\nModel error - power: (b) ^ (e) = (-8) ^ (0.333333)\n");
  EXPECT_EQ(ModelErrorMessage([] { CheckedPowInteger(0, "b", -2, "n"); }),
            "\nModel error - power: (b) ^ (n) = (0) ^ (-2)\n");
  EXPECT_EQ(ModelErrorMessage([] { CheckedAsin(1.0000001, "y"); }),
            "\nModel error - Modelica.Math.asin (y) = Modelica.Math.asin (1)\n");
  EXPECT_EQ(ModelErrorMessage([] { ModelErrorDomain("T", -1, "Modelica.Math.log"); }),
            "\nModel error - Modelica.Math.log (T) = Modelica.Math.log (-1)\n");
  *InstanceStatus() = 0;
}

// Guards the 400-character cut of operand texts (a longer text must not reach the message).
TEST_F(Checked, LongOperandTextsAreCut) {
  const std::string longText(1000, 'n');
  std::string message = ModelErrorMessage([&] { SafeDivide(1, longText.c_str(), 0, "d"); });
  EXPECT_EQ(message, "\nModel error - division by zero: (" + std::string(400, 'n') +
                         ") / (d) = (1) / (0)\n");
  *InstanceStatus() = 0;
}

}  // namespace
