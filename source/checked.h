// Checked arithmetic of the model equations: a division by zero, a power outside its domain
// or an argument outside a function's domain becomes a model error that names the operands
// by their source text, instead of an infinity or a NaN.
#pragma once

#include <cmath>

// Error reporters: format the message and end the model call through RuntimeError. The
// declared result only lets the generated code use them inside expressions.
[[noreturn]] double ModelErrorDivisionByZero(const char* numeratorText, double numerator,
                                             const char* denominatorText, double denominator);
[[noreturn]] double ModelErrorPower(const char* baseText, double base, const char* exponentText,
                                    double exponent);
[[noreturn]] double ModelErrorDomain(const char* argumentText, double x, const char* functionName);

// numerator / denominator; a zero denominator (either sign) is an error, a NaN one divides.
inline double SafeDivide(double numerator, const char* numeratorText, double denominator,
                         const char* denominatorText) {
  if (denominator == 0)
    ModelErrorDivisionByZero(numeratorText, numerator, denominatorText, denominator);
  return numerator / denominator;
}

// pow(base, exponent); 0 to a non-positive power and a negative base to a non-integer power
// are errors. NaN operands fail every test and go to pow.
inline double CheckedPow(double base, const char* baseText, double exponent,
                         const char* exponentText) {
  if (base == 0 && exponent <= 0) ModelErrorPower(baseText, base, exponentText, exponent);
  if (base < 0 && exponent != std::floor(exponent))
    ModelErrorPower(baseText, base, exponentText, exponent);
  return std::pow(base, exponent);
}

inline double CheckedPowInteger(double base, const char* baseText, int n, const char* nText) {
  if (base == 0 && n < 0) ModelErrorPower(baseText, base, nText, static_cast<double>(n));
  return std::pow(base, n);
}

inline double CheckedAsin(double x, const char* xText) {
  if (x < -1 || x > 1) ModelErrorDomain(xText, x, "Modelica.Math.asin");
  return std::asin(x);
}

inline double Square(double x) { return x * x; }

// exp(x), limited to exp(690.8) (NaN included), so that it stays finite.
constexpr double ClampedExpLimit = 690.8;
inline double ClampedExp(double x) {
  return x < ClampedExpLimit ? std::exp(x) : std::exp(ClampedExpLimit);
}

// a when a > b, else b (so a NaN a gives b, a NaN b gives NaN).
inline double ScalarMax(double a, double b) { return a > b ? a : b; }
