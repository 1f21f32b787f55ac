#include "source/array_animation.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

struct ShapeCode {
  const char* name;
  int code;
};

constexpr ShapeCode shapeCodes[] = {
    {"box", 101},    {"sphere", 102},  {"cylinder", 103},  {"cone", 104},   {"pipe", 105},
    {"beam", 106},   {"wirebox", 107}, {"gearwheel", 108}, {"vector", 109}, {"pipecylinder", 110},
    {"spring", 111}, {"tire", 112},    {"tyre", 112}};

// Base of the codes of shapes outside the table.
constexpr int otherShapeBase = 200;

// A fraction in hundredths (0 ... 99), or a tenth-valued digit (0 ... 9): x * scale - 0.5
// truncated toward zero and clamped.
int PackedDigits(double x, double scale, int highest) {
  const double v = std::trunc(x * scale - 0.5);
  if (!(v > 0)) return 0;  // NaN as well
  return v > highest ? highest : static_cast<int>(v);
}

// The transition is the tangent of the argument scaled by asin(1): pi/2 as the math library
// gives it.
double QuarterTurn() { return std::asin(1.0); }

}  // namespace

double ShapeTypeCode(const char* name) {
  if (name == nullptr) return otherShapeBase;  // no name: no digits
  for (const ShapeCode& entry : shapeCodes)
    if (std::strcmp(name, entry.name) == 0) return entry.code;
  // As atoi reads it: leading white space and a sign, digits up to the first other character.
  // Digits beyond the int range give its nearest end (where atoi's result is undefined).
  const long value = std::strtol(name, nullptr, 10);
  const int code = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
  return otherShapeBase + static_cast<double>(code);
}

double PackMaterialCode(double a, double b, double c, double d) {
  const int code = ((PackedDigits(a, 100, 99) * 100 + PackedDigits(b, 100, 99)) * 100 +
                    PackedDigits(c, 100, 99)) *
                       10 +
                   PackedDigits(d, 10, 9);
  return code;
}

double SpliceWeight(double x, double dx) {
  if (dx < 0) {
    x = -x;
    dx = -dx;
  }
  if (x <= -dx) return 0;
  if (x >= dx) return 1;
  return (1 + std::tanh(std::tan(x / dx * QuarterTurn()))) / 2;
}

double SpliceWeightDerivative(double x, double dx, double xd, double dxd) {
  if (dx < 0) {
    x = -x;
    dx = -dx;
    xd = -xd;
    dxd = -dxd;
  }
  if (x <= -dx || x >= dx) return 0;
  const double c = QuarterTurn();
  const double u = x / dx;
  const double m = u * c;
  const double g = std::cosh(std::tan(m)) * std::cos(m);
  return (xd - u * dxd) * c / (2 * dx) / (g * g);
}

double SpliceDerivative(double pos, double neg, double x, double dx, double posd, double negd,
                        double xd, double dxd) {
  const double w = SpliceWeight(x, dx);
  const double p = w > 0 ? posd : 0;
  const double q = w < 1 ? negd : 0;
  const double s = w > 0 && w < 1 ? SpliceWeightDerivative(x, dx, xd, dxd) * (pos - neg) : 0;
  return w * p + (1 - w) * q + s;
}
