#include "source/clocale.h"

#include <strings.h>

#include <atomic>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<locale_t> cLocale{nullptr};

// Makes the "C" locale the calling thread's locale for the lifetime of the scope; the
// thread's previous locale (the process locale, usually) comes back at its end.
class CLocaleScope {
 public:
  CLocaleScope() {
    locale_t c = CLocaleGet();
    previous_ = c != nullptr ? uselocale(c) : nullptr;
  }
  ~CLocaleScope() {
    if (previous_ != nullptr) uselocale(previous_);
  }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

bool InCharRange(int c) { return c >= 0 && c <= UCHAR_MAX; }

// One class test: through the locale object's own table, the process table without one.
template <int (*Test)(int, locale_t), int (*Plain)(int)>
int ClassTest(int c) {
  if (!InCharRange(c)) return 0;
  locale_t l = CLocaleGet();
  return (l != nullptr ? Test(c, l) : Plain(c)) != 0 ? 1 : 0;
}

template <int (*Convert)(int, locale_t), int (*Plain)(int)>
int CaseConvert(int c) {
  if (!InCharRange(c)) return c;
  locale_t l = CLocaleGet();
  return l != nullptr ? Convert(c, l) : Plain(c);
}

int ScanStream(FILE* stream, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int ScanStream(FILE* stream, const char* format, ...) {
  if (stream == nullptr) return EOF;
  CLocaleScope scope;
  va_list args;
  va_start(args, format);
  int n = std::vfscanf(stream, format, args);
  va_end(args);
  return n;
}

int ScanText(const char* text, const char* format, va_list args)
    __attribute__((format(scanf, 2, 0)));
int ScanText(const char* text, const char* format, va_list args) {
  if (text == nullptr) return EOF;
  CLocaleScope scope;
  return std::vsscanf(text, format, args);
}

int ScanTextFixed(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
int ScanTextFixed(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = ScanText(text, format, args);
  va_end(args);
  return n;
}

}  // namespace

locale_t CLocaleGet() {
  locale_t l = cLocale.load(std::memory_order_acquire);
  if (l != nullptr) return l;
  // Two threads may get here at once: each makes an object, one wins, the other frees its own.
  locale_t made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  if (made == nullptr) return nullptr;
  locale_t expected = nullptr;
  if (cLocale.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) return made;
  freelocale(made);
  return expected;
}

void CLocaleRelease() {
  locale_t l = cLocale.exchange(nullptr, std::memory_order_acq_rel);
  if (l != nullptr) freelocale(l);
}

int CLocaleIsalnum(int c) { return ClassTest<isalnum_l, isalnum>(c); }
int CLocaleIsalpha(int c) { return ClassTest<isalpha_l, isalpha>(c); }
int CLocaleIsdigit(int c) { return ClassTest<isdigit_l, isdigit>(c); }
int CLocaleIslower(int c) { return ClassTest<islower_l, islower>(c); }
int CLocaleIsupper(int c) { return ClassTest<isupper_l, isupper>(c); }
int CLocaleIsspace(int c) { return ClassTest<isspace_l, isspace>(c); }
int CLocaleToupper(int c) { return CaseConvert<toupper_l, toupper>(c); }
int CLocaleTolower(int c) { return CaseConvert<tolower_l, tolower>(c); }

double CLocaleAtof(const char* text) {
  if (text == nullptr) return 0;
  locale_t l = CLocaleGet();
  return l != nullptr ? strtod_l(text, nullptr, l) : std::strtod(text, nullptr);
}

int CLocaleAtoi(const char* text) {
  if (text == nullptr) return 0;
  locale_t l = CLocaleGet();
  long v = l != nullptr ? strtol_l(text, nullptr, 10, l) : std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int CLocaleStricmp(const char* a, const char* b) {
  a = StringOrEmpty(a);
  b = StringOrEmpty(b);
  locale_t l = CLocaleGet();
  return l != nullptr ? strcasecmp_l(a, b, l) : strcasecmp(a, b);
}

const char* StringOrEmpty(const char* s) { return s != nullptr ? s : ""; }

int CLocaleVsnprintf(char* buffer, size_t n, const char* format, va_list args) {
  if (buffer == nullptr) n = 0;
  CLocaleScope scope;
  int result = std::vsnprintf(buffer, n, format, args);
  if (n > 0) buffer[n - 1] = '\0';
  return result;
}

int CLocaleSnprintf(char* buffer, size_t n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = CLocaleVsnprintf(buffer, n, format, args);
  va_end(args);
  return result;
}

int CLocaleVfprintf(FILE* stream, const char* format, va_list args) {
  if (stream == nullptr) return -1;
  CLocaleScope scope;
  return std::vfprintf(stream, format, args);
}

int CLocaleFprintf(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = CLocaleVfprintf(stream, format, args);
  va_end(args);
  return result;
}

int CLocaleFscanfWord(FILE* stream, char* word) { return ScanStream(stream, "%255s", word); }

int CLocaleFscanfBracket(FILE* stream, char* text, char* next) {
  text[0] = '\0';
  ScanStream(stream, "%255[^[]", text);
  return ScanStream(stream, "%1s", next);
}

int CLocaleFscanfDouble(FILE* stream, double* x) { return ScanStream(stream, " %lg", x); }
int CLocaleFscanfDouble3(FILE* stream, double* a, double* b, double* c) {
  return ScanStream(stream, " %lg %lg %lg", a, b, c);
}
int CLocaleFscanfFloat(FILE* stream, float* x) { return ScanStream(stream, " %g", x); }
int CLocaleFscanfInt(FILE* stream, int* i) { return ScanStream(stream, " %d", i); }
int CLocaleFscanfUnsigned3(FILE* stream, unsigned* a, unsigned* b, unsigned* c) {
  return ScanStream(stream, " %u %u %u", a, b, c);
}
int CLocaleFscanfInt3(FILE* stream, int* a, int* b, int* c) {
  return ScanStream(stream, " %d %d %d", a, b, c);
}
int CLocaleFscanfRelation(FILE* stream, char* op, char* quoted, char* rest) {
  return ScanStream(stream, " %255[<>=] \"%255[^\"]\" %255s)", op, quoted, rest);
}

int CLocaleSscanfInt(const char* text, int* i) { return ScanTextFixed(text, " %d", i); }
int CLocaleSscanfIntAnyBase(const char* text, int* i) { return ScanTextFixed(text, "%i", i); }
int CLocaleSscanfInt5(const char* text, int* a, int* b, int* c, int* d, int* e) {
  return ScanTextFixed(text, " %d %d %d %d %d", a, b, c, d, e);
}
int CLocaleSscanfSlash3(const char* text, int* a, int* b, int* c) {
  return ScanTextFixed(text, "%i/%i/%i", a, b, c);
}
int CLocaleSscanfSlash2(const char* text, int* a, int* b) {
  return ScanTextFixed(text, "%i/%i", a, b);
}
int CLocaleSscanfDoubleSlash(const char* text, int* a, int* b) {
  return ScanTextFixed(text, "%i//%i", a, b);
}
int CLocaleSscanfFloat(const char* text, float* x) { return ScanTextFixed(text, " %g", x); }
int CLocaleSscanfUnsignedLong(const char* text, unsigned long* x) {
  return ScanTextFixed(text, "%lu", x);
}
int CLocaleSscanfInclude(const char* text, char* name) {
  return ScanTextFixed(text, "#include \"%255[^\"]\"", name);
}
int CLocaleSscanfVersion(const char* text, char* version) {
  return ScanTextFixed(text, "( version = \"%255[^\"]\" )", version);
}
int CLocaleSscanfFloatComma(const char* text, float* x) { return ScanTextFixed(text, " %g,", x); }
int CLocaleSscanfDouble(const char* text, double* x) { return ScanTextFixed(text, " %lg", x); }
int CLocaleSscanfDoubleWord(const char* text, double* x, char* word) {
  return ScanTextFixed(text, "%lg %49s", x, word);
}
int CLocaleSscanfRelation(const char* text, char* op, char* rest) {
  return ScanTextFixed(text, " %255[<>=] %255s)", op, rest);
}
int CLocaleSscanfUnsigned(const char* text, unsigned* x) { return ScanTextFixed(text, " %u", x); }
int CLocaleSscanfFloat4(const char* text, float* a, float* b, float* c, float* d) {
  return ScanTextFixed(text, "%g,%g,%g,%g,", a, b, c, d);
}
int CLocaleSscanfInt4(const char* text, int* a, int* b, int* c, int* d) {
  return ScanTextFixed(text, "%i,%i,%i,%i,", a, b, c, d);
}
int CLocaleSscanfDoubleChar(const char* text, double* x, char* c) {
  return ScanTextFixed(text, "%lg %c", x, c);
}
int CLocaleSscanfWordCount(const char* text, char* word, int* count) {
  return ScanTextFixed(text, "%255s%n", word, count);
}
int CLocaleSscanfWord(const char* text, char* word) { return ScanTextFixed(text, "%255s", word); }

int CLocaleSscanf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = ScanText(text, format, args);
  va_end(args);
  return n;
}
