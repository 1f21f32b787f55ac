/*
 * Writes log texts of the simulator to an optional logger callback and to the info or error stream
 * of the simulator record. LogSink is the common exit: LogMessage adds a header and line end for
 * warnings and errors, and LogFormatted first expands a format from separate arrays of reals,
 * integers and texts. The line writers trim a text of given length, append numbers in a bounded
 * buffer and end in LogString, which sends information through RuntimeMessage and other levels to
 * LogSink. LogCloseFile lets go of the error stream, after which warnings and errors reach only
 * the logger.
 */
#include "source/simlog.h"

#include <cstdio>
#include <cstring>

#include "source/clocale.h"
#include "source/messages.h"
#include "source/simulator.h"

// Expands to a bare string literal, so another literal must follow it directly. Its %s takes the
// first entry of the caller's texts.
#define DSBLOCK_BLOCKB_ERROR "Error in DSblock %s, when calling subroutine blockB\nwith iopt=2: "
// The number is turned into text by the preprocessor, so these entries hold no conversion and use
// up no argument.
#define NO_ERROR_TEXT(number) "No error text available (wrong error number " #number ").\n"

// Index k holds the text of error number 1000 + k, and index 0 the text for numbers out of range.
// Unused numbers need their filler entries: removing one would shift all later texts. For example,
// 1023 selects index 23, the complaint about a negative IVAL. The conversions must stay within %d,
// %e and %s, which LogFormatted expands.
const char* const dsblockErrorTexts[DsblockErrorLast - DsblockErrorFirst + 2] = {
    "No error text available (wrong error number %d).\n",
    // 1001 - 1008: argument checks of blockB
    DSBLOCK_BLOCKB_ERROR "Argument INFO(1) (= %d) has to be\nin the range 0 <= INFO(1) <= 3.\n",
    DSBLOCK_BLOCKB_ERROR "Argument INFO(2) (= %d) is out of range.\n",
    DSBLOCK_BLOCKB_ERROR "Argument SIG(%d) (= %d) is out of range.\n",
    DSBLOCK_BLOCKB_ERROR "Argument DIM(%d) (= %d) is out of range.\n",
    DSBLOCK_BLOCKB_ERROR
    "Arguments DIM(1) (=%d), DIM(12) (=%d),\nDIM(13) (=%d) and DIM(14) (=%d) are not compatible\n"
    "to each other\n(if DIM(14) > 0, DIM(12)+DIM(13)+DIM(14) = DIM(1) required).\n",
    DSBLOCK_BLOCKB_ERROR
    "Arguments DIM(1) (=%d) and DIM(15) (=%d) are not compatible\nto each other.\n",
    DSBLOCK_BLOCKB_ERROR
    "Arguments DIM(12) (=%d), DIM(13) (=%d), DIM(14) (=%d)\nand DIM(15) (=%d) are not "
    "compatible to each other.\n",
    DSBLOCK_BLOCKB_ERROR "Argument INFO(3) (= %d) is out of range.\n",
    // 1009 - 1011
    "Error in DSblock %s:\nVector SUBNAM of subroutine names is too short\n(length = %d, "
    "required: %d).\n",
    "Error in DSblock utility:\nBlock identifier IDBLO (= %d) is out of range.\n",
    "DSblock %s is not defined.\n",
    NO_ERROR_TEXT(12),
    NO_ERROR_TEXT(13),
    NO_ERROR_TEXT(14),
    // 1015 - 1019: BLO3DD and BLO3DE
    "Warning in DSblock utility subroutine BLO3DD:\nArgument TYPE (=%d) is out of range.\n"
    "Call of BLO3DD is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DD:\nArgument DVAL (=%e) must be greater than "
    "0.0D0\nfor TYPE = %d. Call of BLO3DD is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DE:\nSubroutine is called at a wrong place.\n"
    "Call of BLO3DE is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DE:\nLength of the scaling vector (=%d) is wrong\n"
    "(required: %d). Call of BLO3DE is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DE:\nArgument TYPE (=%d) is out of range.\n"
    "Call of BLO3DE is ignored.\n",
    NO_ERROR_TEXT(20),
    // 1021 - 1027: BLO3DI
    "Warning in DSblock utility subroutine BLO3DI:\nArgument TYPE (=%d) is out of range.\n"
    "Call of BLO3DI is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DI:\nArgument IVAL (=%d) must be greater than 0\n"
    "for TYPE = %d. Call of BLO3DI is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DI:\nArgument IVAL (=%d) must not be negative\n"
    "for TYPE = %d. Call of BLO3DI is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DI:\nArgument IVAL (=%d) must be 0 or 1\n"
    "for TYPE = %d. Call of BLO3DI is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DI:\nArgument IVAL (=%d) is too large\n"
    "(maximum: %d). Call of BLO3DI is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DI:\nSubroutine is called at a wrong place.\n"
    "Call of BLO3DI is ignored.\n",
    "Warning in DSblock utility subroutine BLO3DI:\nArgument IVAL (=%d) is not allowed\n"
    "for TYPE = %d. Call of BLO3DI is ignored.\n",
    NO_ERROR_TEXT(28),
    NO_ERROR_TEXT(29),
    NO_ERROR_TEXT(30),
    // 1031 - 1037: BLO3UX, BLO3SID, BLO3SII, BLO3MD, BLO3MI
    "Warning in DSblock utility subroutine BLO3UX:\nArgument GU is not allowed here.\n"
    "Call of BLO3UX is ignored.\n",
    "Warning in DSblock utility subroutine BLO3UX:\nArgument GXD is not allowed here.\n"
    "Call of BLO3UX is ignored.\n",
    "Warning in DSblock utility subroutine BLO3UX:\nArgument KXD (=%d) is out of range.\n"
    "Call of BLO3UX is ignored.\n",
    "Warning in DSblock utility subroutine BLO3SID:\nArgument (=%d) is out of range.\n"
    "Call of BLO3SID is ignored.\n",
    "Warning in DSblock utility subroutine BLO3SII:\nArgument (=%d) is out of range.\n"
    "Call of BLO3SII is ignored.\n",
    "Warning in DSblock utility subroutine BLO3MD:\nArgument (=%d) is out of range.\n"
    "Call of BLO3MD is ignored.\n",
    "Warning in DSblock utility subroutine BLO3MI:\nArgument (=%d) is out of range.\n"
    "Call of BLO3MI is ignored.\n",
    // 1038 - 1043: parameters
    "Error in DSblock utility subroutine BLO3Rx:\nDefinition of %s parameter %s is rejected,\n"
    "since it is already defined.\nYou have to modify your blockB subroutine correspondingly.\n",
    "Error in DSblock utility subroutine BLO3Rx:\nDefinition of %s parameter %s is rejected,\n"
    "since more parameters defined as required\n(maximum number of parameters: %d).\n"
    "You have to modify your blockB subroutine correspondingly.\n",
    "Error in DSblock utility subroutine BLO3Px:\nParameter %s is not defined.\n",
    "Error in DSblock utility subroutine BLO3Rx:\nDefinition of %s parameter %s with its\n"
    "%d array elements is rejected, since more\nparameter elements defined as required\n"
    "(number of already defined parameter elements: %d,\n maximum number of parameter "
    "elements        : %d).\nYou have to modify your blockB subroutine correspondingly.\n",
    "Error in DSblock %s:\nParameter %s is not defined.\n",
    "Error in DSblock %s:\n%d elements of parameter %s are not defined.\n",
    NO_ERROR_TEXT(44),
    // 1045 - 1048: signals
    "Error in DSblock utility subroutine BLO3Tx:\nDefinition of signal \"%s\" is rejected since "
    "it is already defined.\nYou have to modify your blockB subroutine correspondingly.\n",
    "Error in DSblock utility subroutine BLO3Tx:\nSignal category (=%d) is out of range.\n",
    "Error in DSblock utility subroutine BLO3Sx:\nDefinition of signal \"%s\" is rejected since "
    "the signal\ncategory (=%d) is out of range.\n",
    "Error in DSblock utility subroutine BLO3Sx:\nDefinition of signal \"%s\" is rejected since "
    "for this signal\ncategory already %d elements defined, which is the maximum.\nYou have to "
    "modify your blockB subroutine correspondingly.\n",
    NO_ERROR_TEXT(49),
    NO_ERROR_TEXT(50),
    // 1051 - 1053
    "Error in DSblock %s:\nSignal \"%s\" is not defined.\n",
    "Error in DSblock %s:\n%d elements of signal \"%s\" are not defined.\n",
    "Error in DSblock auxiliary subroutine BLOLUB:\nNo more logical unit numbers available\n"
    "(maximum number of unit numbers: %d).\n",
};

#undef DSBLOCK_BLOCKB_ERROR
#undef NO_ERROR_TEXT

namespace {

constexpr size_t headerSize = 512;
constexpr size_t formattedSize = 4096;
constexpr size_t lineSize = 256;
// A vector line stops taking values once it is this long.
constexpr size_t vectorLineFull = 180;
constexpr int valuesPerLine = 5;

const char* OrEmpty(const char* s) { return s != nullptr ? s : ""; }

// Writes text to a log stream, the program name and " | " before every line.
void WritePrefixed(FILE* stream, const char* programName, const char* text) {
  std::fputs(programName, stream);
  std::fputs(" | ", stream);
  for (const char* p = text; *p != '\0'; ++p) {
    std::fputc(*p, stream);
    // A newline at the very end starts no new prefix: "a\nb\n" gives two prefixed lines, not a
    // third empty one.
    if (*p == '\n' && p[1] != '\0') {
      std::fputs(programName, stream);
      std::fputs(" | ", stream);
    }
  }
}

// Copies text up to min(length, limit) characters or its first NUL, then drops trailing
// blanks while more than one character remains. out holds limit + 1 characters.
size_t TrimmedCopy(char* out, const char* text, int length, int limit) {
  size_t n = 0;
  // A negative length becomes 0 before the conversion to size_t, where it would turn into a huge
  // count.
  const size_t max = static_cast<size_t>(length < limit ? (length > 0 ? length : 0) : limit);
  if (text != nullptr) {
    while (n < max && text[n] != '\0') {
      out[n] = text[n];
      ++n;
    }
  }
  while (n > 1 && out[n - 1] == ' ') --n;
  // n is at most limit, hence the one extra character in out. A text of blanks only keeps one
  // blank, and a null text gives an empty string.
  out[n] = '\0';
  return n;
}

// A bounded text under construction: appends are cut at the capacity.
struct TextBuilder {
  // Between calls, used stays below capacity and text[used] is the terminator. Whoever creates a
  // builder must set up both, as the constructor-less struct does not.
  char* text;
  size_t capacity;  // including the terminator
  size_t used;

  void Append(const char* s, size_t n) {
    if (used + 1 >= capacity) return;
    // One place is kept for the terminator: with capacity 256 and used 250, at most 5 characters
    // are copied.
    const size_t room = capacity - 1 - used;
    if (n > room) n = room;
    std::memcpy(text + used, s, n);
    used += n;
    text[used] = '\0';
  }
  void Append(const char* s) { Append(s, std::strlen(s)); }
  template <typename T>
  void AppendNumber(const char* format, T value) {
    // The number is formatted apart and then appended, so the cut at the capacity applies to it
    // too. The buffer suits a single short numeric conversion, not a format with long text.
    char number[64];
    CLocaleSprintf(number, format, value);
    Append(number);
  }
};

// A line writer's text followed by one number.
template <typename T>
void LogLineNumber(int level, const char* text, int length, int limit, const char* format,
                   T value) {
  char line[lineSize];
  // TrimmedCopy fills line and its result becomes the starting position, so limit must be smaller
  // than lineSize. Trailing blanks go and the format brings its own: "step   " with 3 and " %d"
  // becomes "step 3".
  TextBuilder out{line, sizeof line, TrimmedCopy(line, text, length, limit)};
  out.AppendNumber(format, value);
  LogString(level, line);
}

}  // namespace

void LogSink(int level, const char* text) {
  text = OrEmpty(text);
  SimulatorRecord* record = SimulatorRecordGet();
  // The logger gets the text first, without a prefix, whether or not a stream is open.
  if (record->logger != nullptr) record->logger(level, text, nullptr);
  const bool errorStream = level == MessageWarning || level == MessageError;
  FILE* stream = errorStream ? record->errorLog : record->infoLog;
  if (stream == nullptr) return;
  // Prefixed output goes to the stream alone; the echo to the console below belongs to the
  // unprefixed mode.
  if (record->prefixLines) {
    WritePrefixed(stream, OrEmpty(record->programName), text);
    return;
  }
  std::fputs(text, stream);
  FILE* echo = errorStream ? stderr : stdout;
  // When the log stream is already the console stream, the echo is left out, or the text would
  // appear twice.
  if (stream != echo) std::fputs(text, echo);
}

// Warnings and errors get a header line in front. A line end is added for every level but
// MessageInfo, so an information text has to bring its own, as LogMessageN does.
void LogMessage(int level, const char* text) {
  if (level == MessageWarning || level == MessageError) {
    char header[headerSize];
    CLocaleSprintf(header,
                   level == MessageWarning ? "\n... Warning message from %s\n"
                                           : "\n... Error message from %s\n",
                   OrEmpty(LogProgramName()));
    LogSink(level, header);
  }
  LogSink(level, text);
  if (level != MessageInfo) LogSink(level, "\n");
}

void LogMessageN(const int* level, const char* text, int length) {
  // The span of min(length, limit) characters is NUL-filled after an early NUL, so the
  // newline behind it is cut off from the text.
  char buffer[LogMessageNLimit + 2] = {};
  const int span = length < LogMessageNLimit ? (length > 0 ? length : 0) : LogMessageNLimit;
  if (text != nullptr) {
    for (int i = 0; i < span && text[i] != '\0'; ++i) buffer[i] = text[i];
  }
  // span is at most LogMessageNLimit, so the newline fits and the zero-filled element after it
  // ends the string. "abc" with length 3 is sent as "abc\n"; with length 5 the newline lands
  // behind the NULs and is not sent.
  buffer[span] = '\n';
  LogMessage(*level, buffer);
}

void LogText(const char* text, int length) {
  const int level = MessageInfo;
  LogMessageN(&level, text, length);
}

const char* LogProgramName() { return SimulatorRecordGet()->programName; }

// The error stream is kept when the log file name is "nolog". Mode 2 skips the final flush, which
// otherwise covers all open output streams of the process.
void LogCloseFile(int mode) {
  SimulatorRecord* record = SimulatorRecordGet();
  const char* name = record->logFileName;
  if (record->errorLog != nullptr && (name == nullptr || std::strcmp(name, "nolog") != 0)) {
    // The standard streams belong to the process: they are let go, never closed.
    if (record->errorLog != stderr && record->errorLog != stdout) std::fclose(record->errorLog);
    // With the pointer cleared, LogSink skips the stream and a second call does not close it
    // again.
    record->errorLog = nullptr;
  }
  if (mode != 2) std::fflush(nullptr);
}

// The three conversions draw on their own arrays, so only the order within one type matters: in
// "%e ... %d" the first real and the first integer are used. The caller must supply as many values
// as the format has conversions of that type. The result is cut at the buffer size and sent
// through LogMessage.
void LogFormatted(int level, const char* /*name*/, const char* format, const double* reals,
                  const int* integers, const char* texts, int textLength) {
  char message[formattedSize];
  TextBuilder out{message, sizeof message, 0};
  message[0] = '\0';
  const char* text = texts;
  for (const char* p = OrEmpty(format); *p != '\0'; ++p) {
    if (*p != '%') {
      out.Append(p, 1);
      continue;
    }
    const char conversion = p[1];
    if (conversion == '\0') {  // a lone "%" at the end is kept
      out.Append(p, 1);
      break;
    }
    // Steps onto the conversion letter, so that the loop's own increment continues behind it.
    ++p;
    if (conversion == 'd') {
      // A missing array yields zeros instead of a read through null.
      out.AppendNumber("%d", integers != nullptr ? *integers++ : 0);
    } else if (conversion == 'e') {
      out.AppendNumber("%e", reals != nullptr ? *reals++ : 0.0);
    } else if (conversion == 's') {
      if (text == nullptr) continue;
      // With a positive textLength the texts are fixed-width fields: for width 4, "ab  cd  "
      // supplies "ab" and then "cd". The pointer moves by the full width, however short the text
      // in the field is.
      if (textLength > 0) {
        size_t n = 0;
        while (n < static_cast<size_t>(textLength) && text[n] != '\0') ++n;
        size_t kept = n;
        while (kept > 0 && text[kept - 1] == ' ') --kept;
        out.Append(text, kept);
        text += textLength;
      } else {
        const size_t n = std::strlen(text);
        out.Append(text, n);
        // Without a width the texts are NUL-terminated strings laid one after another, and the
        // next one starts behind the terminator.
        text += n + 1;
      }
    } else {
      // Any other conversion is copied with its percent sign and takes no argument, so "%%" stays
      // "%%".
      out.Append(p - 1, 2);
    }
  }
  LogMessage(level, message);
}

// Takes its numbers by address and picks the text by error number. The number itself does not
// decide the severity; that is the caller's level.
void dserru_(const int* level, const int* errorNumber, const double* reals, const int* integers,
             const char* text, int textLength) {
  const int number = *errorNumber;
  if (number >= DsblockErrorFirst && number <= DsblockErrorLast) {
    LogFormatted(*level, "dserru_", dsblockErrorTexts[number - 1000], reals, integers, text,
                 textLength);
  } else {
    // errorNumber takes the place of the integer array, so the %d of the fallback text prints the
    // rejected number.
    LogFormatted(*level, "dserru_", dsblockErrorTexts[0], reals, errorNumber, text, textLength);
  }
}

// Information leaves through the message sink without an added newline; other levels go to LogSink
// with the newline as a separate call.
void LogString(int level, const char* text) {
  if (level == MessageInfo) {
    RuntimeMessage(OrEmpty(text));
    return;
  }
  LogSink(level, text);
  LogSink(level, "\n");
}

void LogLine(int level, const char* text, int length) {
  // One character more than the limit, as TrimmedCopy needs for the terminator.
  char line[LogLineLimit + 1];
  TrimmedCopy(line, text, length, LogLineLimit);
  LogString(level, line);
}

void LogLineInfo(const char* text, int length) { LogLine(MessageInfo, text, length); }

// value is read without a test and must not be null; the same holds for LogLineInt.
void LogLineReal(int level, const char* text, const double* value, int length) {
  LogLineNumber(level, text, length, LogLineRealLimit, " %G", *value);
}

void LogLineRealInfo(const char* text, const double* value, int length) {
  LogLineReal(MessageInfo, text, value, length);
}

void LogLineInt(int level, const char* text, const int* value, int length) {
  LogLineNumber(level, text, length, LogLineIntLimit, " %d", *value);
}

void LogLineIntInfo(const char* text, const int* value, int length) {
  LogLineInt(MessageInfo, text, value, length);
}

// Prints at most five values per line. Seven values 1 to 7 after the text "x" give "x{ 1, 2, 3, 4,
// 5," and then "  6, 7 }".
void LogLineVector(int level, const char* text, const double* values, const int* n, int length) {
  char line[lineSize];
  TextBuilder out{line, sizeof line, TrimmedCopy(line, text, length, LogLineLimit)};
  out.Append("{");
  // A null array or count is treated as no values, which prints the text followed by "{ }".
  const int count = values != nullptr && n != nullptr ? *n : 0;
  int onLine = 0;
  for (int k = 0; k < count; ++k) {
    // The comma comes before the line change, so a full line ends with it and the continuation
    // starts with a blank.
    if (k > 0) out.Append(",");
    if (onLine == valuesPerLine) {
      LogString(level, line);
      // Resetting the position is enough: the next Append overwrites the old line and sets a new
      // terminator.
      out.used = 0;
      out.Append(" ");
      onLine = 0;
    }
    // Reached when a long text has used up the line; the loop ends and the closing brace still
    // fits.
    if (out.used >= vectorLineFull) break;
    out.AppendNumber(" %G", values[k]);
    ++onLine;
  }
  out.Append(" }");
  LogString(level, line);
}

void LogLineVectorInfo(const char* text, const double* values, const int* n, int length) {
  LogLineVector(MessageInfo, text, values, n, length);
}
