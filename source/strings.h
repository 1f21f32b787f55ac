// Simple strings of model code: NUL-terminated texts taken from the calling thread's
// simple-string buffer at its current position (given back by StringMarkSet or
// RuntimeSectionReset), or copied into the process-wide persistent simple-string area.
// Also the String conversions and the utility interface of the external C functions.
#pragma once

#include <cstdarg>

struct StringArray;

// len + 1 bytes at the string position (not initialised); fails with "Room to allocate
// string" when the position would reach the end of the buffer.
char* SimpleStringAlloc(int len);
// A new simple string holding a followed by b.
char* StringConcat(const char* a, const char* b);
// A copy in the persistent area of a string that lies in the calling thread's buffer; any
// other pointer (a literal, a persistent string) is returned unchanged.
const char* StringMakePersistent(const char* s);
StringArray StringArrayMakePersistent(StringArray a);
// Appends row ++*rowCount of a column-major table of string pointers with leading dimension
// rows; columns beyond valueCount get null. Returns n.
int StringTableAppendRow(const char** table, int rows, int n, int* rowCount,
                         const char* const* values, int valueCount);

// String conversions; each result is a new simple string of exactly the formatted length.
const char* StringOfReal(double x, int leftJustified, int minimumLength, int significantDigits);
const char* StringOfRealSixDigits(double x, int leftJustified, int minimumLength);
const char* StringOfRealWidth(double x, int minimumLength, int significantDigits);
const char* StringOfIntegerWidth(int i, int minimumLength, int precision);
const char* StringOfInteger(int i, int leftJustified, int minimumLength);
const char* StringOfBoolean(int b, int leftJustified, int minimumLength);
const char* StringOfEnumeration(int k, int leftJustified, int minimumLength, StringArray names);
// x in the Modelica format text `format` (a printf conversion of a Real without its '%',
// such as ".2f" or "-12.4e"); the result must stay below 100 characters.
const char* StringOfRealFormat(double x, const char* format);

// The utility interface of external C functions. Messages are information texts carried by
// the next logged message; warnings are such texts with the prefix "Warning: "; errors end
// the model call. Formatted texts are cut at 3999 characters.
void ModelicaMessage(const char* s);
void ModelicaFormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ModelicaVFormatMessage(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
void ModelicaWarning(const char* s);
void ModelicaFormatWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ModelicaVFormatWarning(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
[[noreturn]] void ModelicaError(const char* s);
[[noreturn]] void ModelicaFormatError(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
[[noreturn]] void ModelicaVFormatError(const char* format, va_list args)
    __attribute__((format(printf, 1, 0)));
// A simple string of len characters, the first set to NUL.
char* ModelicaAllocateString(int len);
// As ModelicaAllocateString, but null without an error report when the buffer is too full.
char* ModelicaAllocateStringWithErrorReturn(int len);
