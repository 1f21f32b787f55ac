#include "source/strings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "source/arrays.h"
#include "source/clocale.h"
#include "source/context.h"
#include "source/messages.h"

namespace {

const char* const roomText = "Room to allocate string";
const char* const widthAndPrecisionCheck = "precision<40 && minwidth<40";
const char* const widthCheck = "minwidth<40";
// Widths and precisions of the conversions stay below this (either sign of the width).
constexpr int conversionLimit = 40;
// Texts of the utility interface are formatted into buffers of this size.
constexpr size_t utilityTextSize = 4000;
// A Real in a Modelica format must stay below this many characters.
constexpr size_t realFormatSize = 100;

bool Inside(const char* p, const char* begin, const char* end) {
  auto q = reinterpret_cast<uintptr_t>(p);
  return begin != nullptr && q >= reinterpret_cast<uintptr_t>(begin) &&
         q < reinterpret_cast<uintptr_t>(end);
}

// len + 1 bytes fit at `mark` when the position after them stays strictly below `end`.
bool Fits(const char* mark, const char* end, long long len) {
  return len >= 0 && static_cast<long long>(end - mark) > len + 1;
}

bool WidthAllowed(int width) { return width < conversionLimit && width > -conversionLimit; }

// A new simple string holding the formatted text, of exactly its length.
const char* FormatSimpleString(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* FormatSimpleString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int len = CLocaleVsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (len < 0) len = 0;
  char* s = SimpleStringAlloc(len);
  CLocaleVsnprintf(s, static_cast<size_t>(len) + 1, format, again);
  va_end(again);
  return s;
}

// A Modelica format text is one printf conversion of a double without its '%': flags, an
// optional width and precision in digits, an optional 'l', and one of e E f F g G a A.
// Anything else (a second conversion, '*', a conversion of another type) would make printf
// read arguments that are not there.
bool RealFormatValid(const char* format) {
  const char* p = format;
  p += std::strspn(p, "-+ #0");
  p += std::strspn(p, "0123456789");
  if (*p == '.') {
    ++p;
    p += std::strspn(p, "0123456789");
  }
  if (*p == 'l') ++p;
  return *p != '\0' && std::strchr("eEfFgGaA", *p) != nullptr && p[1] == '\0';
}

}  // namespace

char* SimpleStringAlloc(int len) {
  RuntimeBuffersInit();
  RuntimeContext* context = RuntimeContextGet();
  char* s = context->stringmark;
  RuntimeAssert(Fits(s, context->Endsimplestring, len), "stringmark+len+1<Endsimplestring",
                roomText);
  context->stringmark = s + len + 1;
  return s;
}

char* StringConcat(const char* a, const char* b) {
  a = StringOrEmpty(a);
  b = StringOrEmpty(b);
  size_t la = std::strlen(a);
  size_t lb = std::strlen(b);
  char* s = SimpleStringAlloc(static_cast<int>(la + lb < INT32_MAX ? la + lb : INT32_MAX));
  std::memcpy(s, a, la);
  std::memcpy(s + la, b, lb);
  s[la + lb] = '\0';
  return s;
}

const char* StringMakePersistent(const char* s) {
  RuntimeContext* context = RuntimeContextGet();
  if (!Inside(s, context->simplestring, context->Endsimplestring)) return s;
  size_t len = std::strlen(s);
  std::lock_guard<std::mutex> guard(PersistentAreasLock());
  char*& mark = PersistentStringMark();
  RuntimeAssert(Fits(mark, PersistentStringAreaEnd(), static_cast<long long>(len)),
                "startstringmarkNon+len+1<EndsimplestringNon", roomText);
  char* copy = mark;
  std::memcpy(copy, s, len + 1);
  mark += len + 1;
  return copy;
}

StringArray StringArrayMakePersistent(StringArray a) {
  int n = StringNrElements(a);
  for (int i = 0; i < n; ++i) a.data[i] = StringMakePersistent(a.data[i]);
  return a;
}

int StringTableAppendRow(const char** table, int rows, int n, int* rowCount,
                         const char* const* values, int valueCount) {
  // The row count is the table's own data: a row beyond the leading dimension would be
  // written into the next column.
  RuntimeAssert(*rowCount >= 0 && *rowCount < rows, "*rowCount<rows",
                "Too many rows for the string table.");
  int row = ++*rowCount;
  for (int i = 1; i <= n; ++i)
    table[static_cast<long>(i - 1) * rows + row - 1] = i <= valueCount ? values[i - 1] : nullptr;
  return n;
}

const char* StringOfReal(double x, int leftJustified, int minimumLength, int significantDigits) {
  RuntimeAssert(significantDigits < conversionLimit && WidthAllowed(minimumLength),
                widthAndPrecisionCheck, "");
  return FormatSimpleString(leftJustified ? "%-*.*g" : "%*.*g", minimumLength, significantDigits,
                            x);
}

const char* StringOfRealSixDigits(double x, int leftJustified, int minimumLength) {
  return StringOfReal(x, leftJustified, minimumLength, 6);
}

const char* StringOfRealWidth(double x, int minimumLength, int significantDigits) {
  return StringOfReal(x, 0, minimumLength, significantDigits);
}

const char* StringOfIntegerWidth(int i, int minimumLength, int precision) {
  RuntimeAssert(precision < conversionLimit && WidthAllowed(minimumLength), widthAndPrecisionCheck,
                "");
  return FormatSimpleString("%*.*ld", minimumLength, precision, static_cast<long>(i));
}

const char* StringOfInteger(int i, int leftJustified, int minimumLength) {
  RuntimeAssert(WidthAllowed(minimumLength), widthCheck, "");
  return FormatSimpleString(leftJustified ? "%-*ld" : "%*ld", minimumLength, static_cast<long>(i));
}

const char* StringOfBoolean(int b, int leftJustified, int minimumLength) {
  RuntimeAssert(WidthAllowed(minimumLength), widthCheck, "");
  return FormatSimpleString(leftJustified ? "%-*s" : "%*s", minimumLength, b ? "true" : "false");
}

const char* StringOfEnumeration(int k, int leftJustified, int minimumLength, StringArray names) {
  RuntimeAssert(WidthAllowed(minimumLength), widthCheck, "");
  RuntimeAssert(names.ndims == 1 && k >= 1 && k <= names.dims[0],
                "names.ndims==1 && x>=1 && x<=names.dims[0]", "");
  return FormatSimpleString(leftJustified ? "%-*s" : "%*s", minimumLength,
                            StringOrEmpty(names.data[k - 1]));
}

const char* StringOfRealFormat(double x, const char* format) {
  format = StringOrEmpty(format);
  RuntimeAssert(RealFormatValid(format), "format is one conversion of a Real", "");
  const char* full = StringConcat("%", format);
  char buf[realFormatSize];
  int len = CLocaleSnprintf(buf, sizeof buf, full, x);
  RuntimeAssert(len >= 0 && static_cast<size_t>(len) < realFormatSize, "buf[99]=='\\0'", "");
  char* s = SimpleStringAlloc(len);
  std::memcpy(s, buf, static_cast<size_t>(len) + 1);
  return s;
}

void ModelicaMessage(const char* s) { RuntimeMessageDeferred(StringOrEmpty(s)); }

// The texts of the utility interface, formatted into its 4000-byte buffer (cut at 3999
// characters).
struct UtilityText {
  char text[utilityTextSize];
  UtilityText(const char* format, va_list args) {
    CLocaleVsnprintf(text, sizeof text, format, args);
  }
};

void ModelicaFormatMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ModelicaVFormatMessage(format, args);
  va_end(args);
}

void ModelicaVFormatMessage(const char* format, va_list args) {
  RuntimeMessageDeferred(UtilityText(format, args).text);
}

void ModelicaWarning(const char* s) { ModelicaFormatWarning("%s", StringOrEmpty(s)); }

void ModelicaFormatWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ModelicaVFormatWarning(format, args);
  va_end(args);
}

void ModelicaVFormatWarning(const char* format, va_list args) {
  ModelicaFormatMessage("Warning: %s\n", UtilityText(format, args).text);
}

void ModelicaError(const char* s) { RuntimeError(StringOrEmpty(s)); }

void ModelicaFormatError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const UtilityText message(format, args);
  va_end(args);
  RuntimeError(message.text);
}

void ModelicaVFormatError(const char* format, va_list args) {
  RuntimeError(UtilityText(format, args).text);
}

char* ModelicaAllocateString(int len) {
  char* s = SimpleStringAlloc(len);
  s[0] = '\0';
  return s;
}

char* ModelicaAllocateStringWithErrorReturn(int len) {
  RuntimeBuffersInit();
  RuntimeContext* context = RuntimeContextGet();
  if (!Fits(context->stringmark, context->Endsimplestring, len)) return nullptr;
  return ModelicaAllocateString(len);
}
