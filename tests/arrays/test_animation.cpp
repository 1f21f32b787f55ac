// Shape codes, packed material codes and the smooth splice with its derivatives.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "source/array_animation.h"

namespace {

// Guards the shape table (whole, case-sensitive names) and the numeric fallback, whose digits
// beyond the int range give its nearest end (they once wrapped: "99999999999999999999" gave
// 199).
TEST(Animation, ShapeTypeCode) {
  struct Case {
    const char* name;
    double code;
  };
  const Case cases[] = {{"box", 101},   {"gearwheel", 108}, {"pipecylinder", 110},
                        {"tire", 112},  {"tyre", 112},      {"Cylinder", 200},
                        {"12abc", 212}, {"  5", 205},       {"-3", 197},
                        {"boxes", 200}, {"", 200},
                        {"99999999999999999999", 200.0 + INT_MAX},
                        {"3000000000", 200.0 + INT_MAX},
                        {"-99999999999999999999", 200.0 + INT_MIN}};
  for (const Case& c : cases) EXPECT_EQ(ShapeTypeCode(c.name), c.code) << '"' << c.name << '"';
  EXPECT_EQ(ShapeTypeCode(nullptr), 200);  // read as a name without digits, never dereferenced
}

// Guards the packing: truncation after the half offset, clamping of each digit group.
TEST(Animation, PackMaterialCode) {
  struct Case {
    double a, b, c, d, code;
  };
  const Case cases[] = {{1, 0, 0, 0, 9900000}, {0.5, 0.5, 0.5, 0.5, 4949494},
                        {1, 1, 1, 1, 9999999}, {2, -1, 0.3, 1, 9900299},
                        {0, 0, 0, 0, 0},       {1e300, std::nan(""), -1e300, 1e300, 9900009}};
  for (const Case& c : cases) EXPECT_EQ(PackMaterialCode(c.a, c.b, c.c, c.d), c.code);
}

// Guards the weight: its ends, its mirror for negative dx, and the step at dx = 0.
TEST(Animation, SpliceWeight) {
  EXPECT_EQ(SpliceWeight(0, 1), 0.5);
  EXPECT_NEAR(SpliceWeight(0.5, 1), (1 + std::tanh(1.0)) / 2, 1e-15);
  EXPECT_NEAR(SpliceWeight(0.5, -1), (1 - std::tanh(1.0)) / 2, 1e-15);
  EXPECT_EQ(SpliceWeight(1, 1), 1);
  EXPECT_EQ(SpliceWeight(-1, 1), 0);
  EXPECT_EQ(SpliceWeight(0, 0), 0);
  EXPECT_EQ(SpliceWeight(-1e-300, 0), 0);
  EXPECT_EQ(SpliceWeight(1e-300, 0), 1);
}

// Guards the weight derivative against a central difference quotient along (xd, dxd).
TEST(Animation, SpliceWeightDerivative) {
  EXPECT_NEAR(SpliceWeightDerivative(0, 1, 1, 0), std::atan(1.0), 1e-15);
  EXPECT_EQ(SpliceWeightDerivative(1, 1, 1, 1), 0);
  EXPECT_EQ(SpliceWeightDerivative(-1, 1, 1, 1), 0);
  const double h = 1e-6;
  struct Case {
    double x, dx, xd, dxd;
  };
  const Case cases[] = {{0.3, 1, 1, 0}, {-0.2, 0.5, 0.7, -0.4}, {0.1, -0.8, 2, 1}};
  for (const Case& c : cases) {
    const double quotient = (SpliceWeight(c.x + h * c.xd, c.dx + h * c.dxd) -
                             SpliceWeight(c.x - h * c.xd, c.dx - h * c.dxd)) /
                            (2 * h);
    EXPECT_NEAR(SpliceWeightDerivative(c.x, c.dx, c.xd, c.dxd), quotient, 1e-7) << c.x;
  }
}

// Guards the spliced derivative: outside the transition the other side's derivative is left
// out even when it is not finite; inside, the weight's own rate enters.
TEST(Animation, SpliceDerivative) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(SpliceDerivative(1, 2, 1, 1, 3, inf, 0, 0), 3);
  EXPECT_EQ(SpliceDerivative(1, 2, -1, 1, std::nan(""), 4, 0, 0), 4);
  const double w = SpliceWeight(0.2, 1);
  const double expected = w * 3 + (1 - w) * 4 + SpliceWeightDerivative(0.2, 1, 0.5, 0) * (1 - 2);
  EXPECT_DOUBLE_EQ(SpliceDerivative(1, 2, 0.2, 1, 3, 4, 0.5, 0), expected);
}

}  // namespace
