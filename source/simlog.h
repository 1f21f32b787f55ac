// The simulator's own log: a sink over the log streams and the logger function of the
// simulator record, level messages with a header naming the program, the DSblock error
// routine, and the line writers through which the equation solvers report.
//
// Information-level lines of the line writers go to the model message channel
// (RuntimeMessage) and so reach the importer; every other text goes only to the log sink.
// Levels: 0 information, 1 warning, 2 error.
#pragma once

// Sink and messages.
void LogSink(int level, const char* text);
void LogMessage(int level, const char* text);
// Writes at most LogMessageNLimit characters of text (up to its first NUL) followed by "\n",
// as LogMessage; a text that ends before length carries no newline.
void LogMessageN(const int* level, const char* text, int length);
void LogText(const char* text, int length);
const char* LogProgramName();
// Closes the error log unless it is not a file of its own ("nolog"); mode 2 flushes nothing.
void LogCloseFile(int mode);

// Builds a message from format: "%d" takes the next integer, "%e" the next real, "%s" the
// next text; any other "%" pair is copied unchanged. With textLength > 0 the texts are
// consecutive blank-padded fields of textLength characters, with textLength 0 consecutive
// NUL-terminated strings. The name is not used.
void LogFormatted(int level, const char* name, const char* format, const double* reals,
                  const int* integers, const char* texts, int textLength);

// The DSblock error routine: the text of errorNumber (1001 to 1053) with its values, or the
// text for unknown numbers with the number itself.
void dserru_(const int* level, const int* errorNumber, const double* reals, const int* integers,
             const char* text, int textLength);
// Texts of dserru_, index 0 for unknown numbers, then the numbers 1001 to 1053.
constexpr int DsblockErrorFirst = 1001;
constexpr int DsblockErrorLast = 1053;
extern const char* const dsblockErrorTexts[DsblockErrorLast - DsblockErrorFirst + 2];

// Line writers. A text given with a length is taken up to the length (at most the writer's
// limit) or its first NUL, and its trailing blanks are removed while more than one character
// remains. Level 0 lines go to RuntimeMessage; other levels to the log sink, with "\n".
constexpr int LogLineLimit = 198;
constexpr int LogLineRealLimit = 178;
constexpr int LogLineIntLimit = 183;
constexpr int LogMessageNLimit = 998;

// Writes a whole text unchanged (no cut, no trimming).
void LogString(int level, const char* text);
void LogLine(int level, const char* text, int length);
void LogLineInfo(const char* text, int length);
// The text followed by " %G" of *value.
void LogLineReal(int level, const char* text, const double* value, int length);
void LogLineRealInfo(const char* text, const double* value, int length);
// The text followed by " %d" of *value.
void LogLineInt(int level, const char* text, const int* value, int length);
void LogLineIntInfo(const char* text, const int* value, int length);
// The text, "{", the *n values in " %G" separated by "," (five to a line, continuation lines
// start with a blank), and " }". Values past the point where a line reaches 180 characters
// are not written.
void LogLineVector(int level, const char* text, const double* values, const int* n, int length);
void LogLineVectorInfo(const char* text, const double* values, const int* n, int length);
