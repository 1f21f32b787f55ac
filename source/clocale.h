// The C-locale layer: one process-wide "C" locale object through which every number that the
// runtime formats or scans passes, whatever locale the importer's process has set.
#pragma once

#include <locale.h>

#include <clocale>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

// The process-wide "C" locale object, created on first use (null when it cannot be created:
// the wrappers then fall back to the process locale).
locale_t CLocaleGet();
// Frees the object; the next CLocaleGet creates a new one. Called at unload.
void CLocaleRelease();

// Character classes and case, as the C library functions; arguments outside the unsigned
// char range (other than EOF) belong to no class and keep their case.
int CLocaleIsalnum(int c);
int CLocaleIsalpha(int c);
int CLocaleIsdigit(int c);
int CLocaleIslower(int c);
int CLocaleIsupper(int c);
int CLocaleIsspace(int c);
int CLocaleToupper(int c);
int CLocaleTolower(int c);

// Conversions. A null text reads as 0; atoi saturates at the int range.
double CLocaleAtof(const char* text);
int CLocaleAtoi(const char* text);
int CLocaleStricmp(const char* a, const char* b);
const char* StringOrEmpty(const char* s);

// snprintf and vsnprintf in the "C" locale; the buffer is always terminated (when n > 0).
int CLocaleSnprintf(char* buffer, size_t n, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int CLocaleVsnprintf(char* buffer, size_t n, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));

// sprintf into a character array: the size is the array's, so the text is cut rather than
// written past it. Result: the count of characters written.
template <size_t N, typename... Args>
int CLocaleSprintf(char (&buffer)[N], const char* format, Args... args) {
  int n = CLocaleSnprintf(buffer, N, format, args...);
  if (n < 0) return n;
  return static_cast<size_t>(n) < N ? n : static_cast<int>(N - 1);
}

// fprintf and vfprintf in the "C" locale; a null stream writes nothing and returns -1.
int CLocaleFprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int CLocaleVfprintf(FILE* stream, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));

// Scanning with fixed formats; results are the scanf counts. Every text output is a buffer
// of at least CLocaleScanTextSize characters (the formats read at most one less), except
// where a member says otherwise.
constexpr int CLocaleScanTextSize = 256;

int CLocaleFscanfWord(FILE* stream, char* word);
// Reads up to the next '[' into text, then one non-blank character into next (2 characters).
int CLocaleFscanfBracket(FILE* stream, char* text, char* next);
int CLocaleFscanfDouble(FILE* stream, double* x);
int CLocaleFscanfDouble3(FILE* stream, double* a, double* b, double* c);
int CLocaleFscanfFloat(FILE* stream, float* x);
int CLocaleFscanfInt(FILE* stream, int* i);
int CLocaleFscanfUnsigned3(FILE* stream, unsigned* a, unsigned* b, unsigned* c);
int CLocaleFscanfInt3(FILE* stream, int* a, int* b, int* c);
int CLocaleFscanfRelation(FILE* stream, char* op, char* quoted, char* rest);

int CLocaleSscanfInt(const char* text, int* i);
int CLocaleSscanfIntAnyBase(const char* text, int* i);
int CLocaleSscanfInt5(const char* text, int* a, int* b, int* c, int* d, int* e);
int CLocaleSscanfSlash3(const char* text, int* a, int* b, int* c);
int CLocaleSscanfSlash2(const char* text, int* a, int* b);
int CLocaleSscanfDoubleSlash(const char* text, int* a, int* b);
int CLocaleSscanfFloat(const char* text, float* x);
int CLocaleSscanfUnsignedLong(const char* text, unsigned long* x);
int CLocaleSscanfInclude(const char* text, char* name);
int CLocaleSscanfVersion(const char* text, char* version);
int CLocaleSscanfFloatComma(const char* text, float* x);
int CLocaleSscanfDouble(const char* text, double* x);
// word: at least 50 characters.
int CLocaleSscanfDoubleWord(const char* text, double* x, char* word);
int CLocaleSscanfRelation(const char* text, char* op, char* rest);
int CLocaleSscanfUnsigned(const char* text, unsigned* x);
int CLocaleSscanfFloat4(const char* text, float* a, float* b, float* c, float* d);
int CLocaleSscanfInt4(const char* text, int* a, int* b, int* c, int* d);
int CLocaleSscanfDoubleChar(const char* text, double* x, char* c);
int CLocaleSscanfWordCount(const char* text, char* word, int* count);
int CLocaleSscanfWord(const char* text, char* word);

// sscanf with the caller's format (a constant of the calling code, never outside text; text
// conversions in it must carry a width). The numbered names say how many outputs follow.
int CLocaleSscanf(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
inline constexpr auto& CLocaleSscanf1 = CLocaleSscanf;
inline constexpr auto& CLocaleSscanf2 = CLocaleSscanf;
inline constexpr auto& CLocaleSscanf3 = CLocaleSscanf;
inline constexpr auto& CLocaleSscanf4 = CLocaleSscanf;
inline constexpr auto& CLocaleSscanf5 = CLocaleSscanf;
