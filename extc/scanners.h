// String scanning for model code: each scanner skips white space from a 1-based start index
// and reads one token there. It gives the token's value and the index just after it, or, when
// no such token stands there, the start index unchanged and a neutral value (0, 0.0, ""), so
// that the caller can try another kind of token. A start index below 1 or beyond the text's
// terminating NUL fails the same way, without reading the text. Numbers are read in the "C"
// locale whatever the process locale is.
#pragma once

extern "C" {

// The index of the first character at or after startIndex that is not white space (that of
// the terminating NUL when only white space follows).
int StringSkipWhiteSpace(const char* string, int startIndex);
// A letter followed by letters, digits and '_'.
void StringScanIdentifier(const char* string, int startIndex, int* nextIndex,
                          const char** identifier);
// An optional sign (none when unsignedNumber is 1) and digits, not followed by '.', 'e' or
// 'E'; a value outside the int range fails.
void StringScanInteger(const char* string, int startIndex, int unsignedNumber, int* nextIndex,
                       int* number);
// An optional sign, digits, an optional '.' with digits and an optional exponent with digits.
void StringScanReal(const char* string, int startIndex, int unsignedNumber, int* nextIndex,
                    double* number);
// A double-quoted string with at least one character; a quote after a backslash does not
// close it. The contents come back as they stand (an escaped quote keeps its backslash).
void StringScanString(const char* string, int startIndex, int* nextIndex, const char** contents);

// The compiled-function entries: both outputs in one record, next index first.
struct ExternalScanIdentifierResult {
  int nextIndex;
  const char* identifier;
};
struct ExternalScanIntegerResult {
  int nextIndex;
  int number;
};
struct ExternalScanRealResult {
  int nextIndex;
  double number;
};
struct ExternalScanStringResult {
  int nextIndex;
  const char* contents;
};
ExternalScanIdentifierResult ExternalScanIdentifier(const char* string, int startIndex);
ExternalScanIntegerResult ExternalScanInteger(const char* string, int startIndex,
                                              int unsignedNumber);
ExternalScanRealResult ExternalScanReal(const char* string, int startIndex, int unsignedNumber);
ExternalScanStringResult ExternalScanString(const char* string, int startIndex);

}  // extern "C"
