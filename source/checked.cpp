#include "source/checked.h"

#include "source/clocale.h"
#include "source/messages.h"

namespace {
// Two operand texts of at most 400 characters each, the values and the frame.
constexpr size_t messageSize = 1008;
}  // namespace

double ModelErrorDivisionByZero(const char* numeratorText, double numerator,
                                const char* denominatorText, double denominator) {
  char message[messageSize];
  CLocaleSnprintf(message, sizeof message,
                  "\nModel error - division by zero: (%.400s) / (%.400s) = (%g) / (%g)\n",
                  StringOrEmpty(numeratorText), StringOrEmpty(denominatorText), numerator,
                  denominator);
  RuntimeError(message);
}

double ModelErrorPower(const char* baseText, double base, const char* exponentText,
                       double exponent) {
  char message[messageSize];
  CLocaleSnprintf(message, sizeof message,
                  "\nModel error - power: (%.400s) ^ (%.400s) = (%g) ^ (%g)\n",
                  StringOrEmpty(baseText), StringOrEmpty(exponentText), base, exponent);
  RuntimeError(message);
}

double ModelErrorDomain(const char* argumentText, double x, const char* functionName) {
  char message[messageSize];
  const char* name = StringOrEmpty(functionName);
  CLocaleSnprintf(message, sizeof message, "\nModel error - %s (%.400s) = %s (%g)\n", name,
                  StringOrEmpty(argumentText), name, x);
  RuntimeError(message);
}
