#include "extc/scanners.h"

#include <string.h>

#include <cstdint>
#include <cstring>

#include "source/clocale.h"
#include "source/strings.h"

namespace {

// The number scanners copy their token into a buffer of this many characters and a NUL; a
// token of this length or longer is no number.
constexpr int TokenBufferSize = 100;

int Byte(char c) { return static_cast<unsigned char>(c); }

// True when index lies between 1 and the index of the text's terminating NUL; reads no
// character beyond that NUL.
bool InText(const char* text, int index) {
  if (index < 1) return false;
  const size_t before = static_cast<size_t>(index) - 1;
  return strnlen(text, before) == before;
}

// The number of digits from p on, counted up to the token limit.
int DigitRun(const char* p) {
  int n = 0;
  while (n < TokenBufferSize && CLocaleIsdigit(Byte(p[n]))) ++n;
  return n;
}

// 1-based index of p in text.
int IndexOf(const char* text, const char* p) { return static_cast<int>(p - text) + 1; }

// The start of the token: text at StringSkipWhiteSpace(text, startIndex), or null when the
// start index lies outside the text.
const char* TokenStart(const char* text, int startIndex) {
  if (!InText(text, startIndex)) return nullptr;
  return text + (StringSkipWhiteSpace(text, startIndex) - 1);
}

// True when the optional sign and the digit run at token form a value of the int range.
bool InIntRange(const char* token, int sign, int digits) {
  const char* d = token + sign;
  while (digits > 1 && *d == '0') {
    ++d;
    --digits;
  }
  if (digits > 10) return false;
  int64_t value = 0;
  for (int k = 0; k < digits; ++k) value = value * 10 + (d[k] - '0');
  const int64_t limit = sign == 1 && token[0] == '-' ? -int64_t{INT32_MIN} : int64_t{INT32_MAX};
  return value <= limit;
}

// The token's length characters in a terminated buffer.
struct Token {
  char text[TokenBufferSize + 1];
  Token(const char* start, int length) {
    std::memcpy(text, start, static_cast<size_t>(length));
    text[length] = '\0';
  }
};

}  // namespace

extern "C" {

int StringSkipWhiteSpace(const char* string, int startIndex) {
  if (!InText(string, startIndex)) return startIndex;
  const char* p = string + (startIndex - 1);
  while (CLocaleIsspace(Byte(*p))) ++p;
  return IndexOf(string, p);
}

void StringScanIdentifier(const char* string, int startIndex, int* nextIndex,
                          const char** identifier) {
  *nextIndex = startIndex;
  const char* t = TokenStart(string, startIndex);
  if (t == nullptr || !CLocaleIsalpha(Byte(t[0]))) {
    *identifier = ModelicaAllocateString(0);
    return;
  }
  int n = 1;
  while (CLocaleIsalpha(Byte(t[n])) || CLocaleIsdigit(Byte(t[n])) || t[n] == '_') ++n;
  char* result = ModelicaAllocateString(n);
  std::memcpy(result, t, static_cast<size_t>(n));
  result[n] = '\0';
  *identifier = result;
  *nextIndex = IndexOf(string, t + n);
}

void StringScanInteger(const char* string, int startIndex, int unsignedNumber, int* nextIndex,
                       int* number) {
  *nextIndex = startIndex;
  *number = 0;
  const char* t = TokenStart(string, startIndex);
  if (t == nullptr) return;
  const int sign = t[0] == '+' || t[0] == '-' ? 1 : 0;
  if (sign == 1 && unsignedNumber != 0) return;
  const int digits = DigitRun(t + sign);
  if (digits == 0 || sign + digits >= TokenBufferSize) return;
  // A real number is not an integer.
  const char after = t[sign + digits];
  if (after == '.' || after == 'e' || after == 'E') return;
  if (!InIntRange(t, sign, digits)) return;
  const Token token(t, sign + digits);
  int value = 0;
  if (CLocaleSscanfInt(token.text, &value) != 1) return;
  *number = value;
  *nextIndex = IndexOf(string, t + sign + digits);
}

void StringScanReal(const char* string, int startIndex, int unsignedNumber, int* nextIndex,
                    double* number) {
  *nextIndex = startIndex;
  *number = 0.0;
  const char* t = TokenStart(string, startIndex);
  if (t == nullptr) return;
  int length = 0;
  if (t[0] == '+' || t[0] == '-') {
    if (unsignedNumber != 0) return;
    length = 1;
  }
  length += DigitRun(t + length);
  if (t[length] == '.') {
    ++length;
    length += DigitRun(t + length);
  }
  if (t[length] == 'e' || t[length] == 'E') {
    const int mark = t[length + 1] == '+' || t[length + 1] == '-' ? 2 : 1;
    const int exponent = DigitRun(t + length + mark);
    if (exponent == 0) return;
    length += mark + exponent;
  }
  if (length == 0 || length >= TokenBufferSize) return;
  const Token token(t, length);
  double value = 0.0;
  if (CLocaleSscanfDouble(token.text, &value) != 1) return;
  *number = value;
  *nextIndex = IndexOf(string, t + length);
}

void StringScanString(const char* string, int startIndex, int* nextIndex, const char** contents) {
  *nextIndex = startIndex;
  *contents = nullptr;
  const char* t = TokenStart(string, startIndex);
  const char* close = nullptr;
  if (t != nullptr && t[0] == '"') {
    const char* p = t + 1;
    while (*p != '\0' && (*p != '"' || p[-1] == '\\')) ++p;
    if (*p == '"') close = p;
  }
  const int n = close != nullptr ? static_cast<int>(close - t) - 1 : 0;
  if (n == 0) {
    *contents = ModelicaAllocateString(0);
    return;
  }
  char* result = ModelicaAllocateString(n);
  std::memcpy(result, t + 1, static_cast<size_t>(n));
  result[n] = '\0';
  *contents = result;
  *nextIndex = IndexOf(string, close + 1);
}

ExternalScanIdentifierResult ExternalScanIdentifier(const char* string, int startIndex) {
  ExternalScanIdentifierResult result{};
  StringScanIdentifier(string, startIndex, &result.nextIndex, &result.identifier);
  return result;
}

ExternalScanIntegerResult ExternalScanInteger(const char* string, int startIndex,
                                              int unsignedNumber) {
  ExternalScanIntegerResult result{};
  StringScanInteger(string, startIndex, unsignedNumber, &result.nextIndex, &result.number);
  return result;
}

ExternalScanRealResult ExternalScanReal(const char* string, int startIndex, int unsignedNumber) {
  ExternalScanRealResult result{};
  StringScanReal(string, startIndex, unsignedNumber, &result.nextIndex, &result.number);
  return result;
}

ExternalScanStringResult ExternalScanString(const char* string, int startIndex) {
  ExternalScanStringResult result{};
  StringScanString(string, startIndex, &result.nextIndex, &result.contents);
  return result;
}

}  // extern "C"
