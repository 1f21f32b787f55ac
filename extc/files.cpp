#include "extc/files.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extc/directory.h"
#include "extc/file_cache.h"
#include "source/context.h"
#include "source/strings.h"

namespace {

const char* const directoryOpenText = "1: Not possible to get file names of \"%s\":\n%s";
const char* const directoryFailureText = "Not possible to get file names of \"%s\":\n%s";
const char* const directoryMoreText =
    "Not possible to get file names of \"%s\":\nMore files in this directory as reported by "
    "nFiles (= %i)";
const char* const directoryLessText =
    "Not possible to get file names of \"%s\":\nLess files (= %d) found as defined by argument "
    "nNames (= %d)";
const char* const directoryStorageText =
    "Not possible to get file names of \"%s\":\nNot enough storage";
const char* const readFileMemoryText =
    "Not enough memory to allocate string for reading line %i from file\n\"%s\".\n(this file "
    "contains %i lines)\n";
const char* const readFileSeekText = "Error when reading line %i from file\n\"%s\":\n%s\n";
const char* const readFileShortText = "Error when reading line %i from file\n\"%s\"\n";
const char* const readLineErrorText = "Error when reading line %i from file\n\"%s\":\n%s";
const char* const getenvMemoryText =
    "Not enough memory to allocate string for copying environment variable \"%s\".\n";

// Characters of a line kept while it is read; a longer line is read again from its start.
constexpr uint64_t LineBufferSize = 200;

struct LineRead {
  off_t start;          // stream position before the line
  uint64_t length;      // characters of the line, without a dropped '\r'
  bool droppedReturn;   // one '\r' right before the line end was dropped
  bool atNewline;       // the reading stopped at '\n', not at the end of the file
  bool nothing;         // not one character before the end of the file
  char buffer[LineBufferSize];
};

// Reads one line up to and including its '\n' (or to the end of the file).
void ReadLine(FILE* stream, LineRead& line) {
  line.start = ftello(stream);
  uint64_t n = 0;
  int c;
  int last = EOF;
  while ((c = std::getc(stream)) != EOF && c != '\n') {
    if (n < LineBufferSize) line.buffer[n] = static_cast<char>(c);
    ++n;
    last = c;
  }
  line.atNewline = c == '\n';
  line.nothing = n == 0 && !line.atNewline;
  line.droppedReturn = last == '\r';
  line.length = line.droppedReturn ? n - 1 : n;
}

// A simple string for the line, or null when the buffer has no room.
char* AllocateLine(const LineRead& line) {
  if (line.length >= static_cast<uint64_t>(INT_MAX)) return nullptr;
  return ModelicaAllocateStringWithErrorReturn(static_cast<int>(line.length));
}

enum class LineCopy { Done, SeekFailed, ShortRead };

// The line into text, terminated. A long line is read again from its start, and then its line
// end is consumed, so that the stream stands at the start of the next line.
LineCopy CopyLine(FILE* stream, const LineRead& line, char* text) {
  if (line.length <= LineBufferSize) {
    std::memcpy(text, line.buffer, line.length);
  } else {
    if (fseeko(stream, line.start, SEEK_SET) != 0) return LineCopy::SeekFailed;
    if (std::fread(text, 1, line.length, stream) != line.length) return LineCopy::ShortRead;
    for (int ends = int{line.droppedReturn} + int{line.atNewline}; ends > 0; --ends)
      std::getc(stream);
  }
  text[line.length] = '\0';
  return LineCopy::Done;
}

// Counts passed to "%i": the int range, the largest int for more.
int ReportedCount(size_t n) { return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n); }

const char* EndOfFile(FILE* stream, const char* fileName, int* endOfFile) {
  std::fclose(stream);
  FileCacheClose(fileName);
  *endOfFile = 1;
  return ModelicaAllocateString(0);
}

[[noreturn]] void ReadLineError(FILE* stream, const char* fileName, int lineNumber) {
  const int error = errno;
  std::fclose(stream);
  FileCacheClose(fileName);
  ModelicaFormatError(readLineErrorText, lineNumber, fileName, std::strerror(error));
}

[[noreturn]] void DirectoryError(DirStream* stream, const char* directory, int error) {
  DirClose(stream);
  ModelicaFormatError(directoryFailureText, directory, std::strerror(error));
}

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

extern "C" {

void ModelicaInternal_readDirectory(const char* directory, int nNames, const char** names) {
  DirStream* stream = DirOpen(directory);
  if (stream == nullptr) ModelicaFormatError(directoryOpenText, directory, std::strerror(errno));
  errno = 0;
  int count = 0;
  while (DirEntry* entry = DirRead(stream)) {
    if (IsDotEntry(entry->name)) continue;
    if (count >= nNames) {
      DirClose(stream);
      ModelicaFormatError(directoryMoreText, directory, nNames);
    }
    char* name = ModelicaAllocateStringWithErrorReturn(entry->nameLength);
    if (name == nullptr) {
      const int error = errno;
      if (error != 0) DirectoryError(stream, directory, error);
      DirClose(stream);
      ModelicaFormatError(directoryStorageText, directory);
    }
    std::memcpy(name, entry->name, size_t{entry->nameLength} + 1);
    names[count++] = name;
  }
  if (errno != 0) DirectoryError(stream, directory, errno);
  if (count != nNames) {
    DirClose(stream);
    ModelicaFormatError(directoryLessText, directory, count, nNames);
  }
  if (DirClose(stream) != 0) ModelicaFormatError(directoryFailureText, directory, std::strerror(errno));
}

int ModelicaInternal_countLines(const char* fileName) {
  FILE* stream = FileCacheOpenForReading(fileName, 0);
  int count = 0;
  bool lineStart = true;
  int c;
  while ((c = std::getc(stream)) != EOF) {
    if (lineStart) ++count;
    lineStart = c == '\n';
  }
  // A read error is reported with the line being read, not counted as the end of the file.
  if (std::ferror(stream)) {
    const int error = errno;
    std::fclose(stream);
    ModelicaFormatError(readLineErrorText, lineStart ? count + 1 : count, fileName,
                        std::strerror(error));
  }
  std::fclose(stream);
  return count;
}

void ModelicaInternal_readFile(const char* fileName, const char** lines, size_t n) {
  FILE* stream = FileCacheOpenForReading(fileName, 0);
  LineRead line;
  for (size_t i = 1; i <= n; ++i) {
    ReadLine(stream, line);
    if (std::ferror(stream)) {
      const int error = errno;
      std::fclose(stream);
      ModelicaFormatError(readFileSeekText, ReportedCount(i), fileName, std::strerror(error));
    }
    char* text = AllocateLine(line);
    if (text == nullptr) {
      std::fclose(stream);
      ModelicaFormatError(readFileMemoryText, ReportedCount(i), fileName, ReportedCount(n));
    }
    switch (CopyLine(stream, line, text)) {
      case LineCopy::SeekFailed: {
        const int error = errno;
        std::fclose(stream);
        ModelicaFormatError(readFileSeekText, ReportedCount(i), fileName, std::strerror(error));
      }
      case LineCopy::ShortRead:
        std::fclose(stream);
        ModelicaFormatError(readFileShortText, ReportedCount(i), fileName);
      case LineCopy::Done:
        break;
    }
    lines[i - 1] = text;
  }
  std::fclose(stream);
}

const char* ModelicaInternal_readLine(const char* fileName, int lineNumber, int* endOfFile) {
  // A line number of 0 or below is the end of the file at once.
  FILE* stream = FileCacheOpenForReading(fileName, lineNumber > 0 ? lineNumber - 1 : 0);
  if (std::ferror(stream)) ReadLineError(stream, fileName, lineNumber);
  if (lineNumber <= 0 || std::feof(stream)) return EndOfFile(stream, fileName, endOfFile);
  LineRead line;
  ReadLine(stream, line);
  // A read error stops the reading as the end of the file does; only the end is the end.
  if (std::ferror(stream)) ReadLineError(stream, fileName, lineNumber);
  if (line.nothing) return EndOfFile(stream, fileName, endOfFile);
  char* text = AllocateLine(line);
  if (text == nullptr || CopyLine(stream, line, text) != LineCopy::Done)
    ReadLineError(stream, fileName, lineNumber);
  FileCacheStore(stream, fileName, lineNumber);
  *endOfFile = 0;
  return text;
}

void ModelicaInternal_getenv(const char* name, int convertToSlash, const char** content,
                             int* exist) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    *content = ModelicaAllocateString(0);
    *exist = 0;
    return;
  }
  // The copy has room for the value's terminator and one byte more.
  const size_t size = std::strlen(value) + 1;
  char* copy = size < static_cast<size_t>(INT_MAX)
                   ? ModelicaAllocateStringWithErrorReturn(static_cast<int>(size))
                   : nullptr;
  if (copy == nullptr) ModelicaFormatError(getenvMemoryText, name);
  std::memcpy(copy, value, size);
  if (convertToSlash == 1) PathToForwardSlashes(copy);
  *content = copy;
  *exist = 1;
}

void PathToForwardSlashes(char* string) {
  for (char* c = string; *c != '\0'; ++c)
    if (*c == '\\') *c = '/';
}

ExternalReadLineResult ExternalReadLine(const char* fileName, int lineNumber) {
  ExternalReadLineResult result{"", 0};
  result.line = ModelicaInternal_readLine(fileName, lineNumber, &result.endOfFile);
  return result;
}

StringArray ExternalReadFile(const char* fileName) {
  const int n = ModelicaInternal_countLines(fileName);
  StringArray lines = StringVectorAlloc(n);
  ModelicaInternal_readFile(fileName, lines.data, static_cast<size_t>(n));
  return lines;
}

ExternalGetenvResult ExternalGetenv(const char* name, int convertToSlash) {
  FunctionScope scope("ModelicaInternal_getenv");
  ExternalGetenvResult result{"", 0};
  ModelicaInternal_getenv(name, convertToSlash, &result.content, &result.exist);
  return result;
}

StringArray ExternalReadDirectory(const char* directory, int nNames) {
  Mark entry;
  MarkGet(&entry);
  StringArray names = StringArrayAlloc(1, nNames);
  Mark filled;
  MarkGet(&filled);
  StringFill(names, "");
  ModelicaInternal_readDirectory(directory, nNames, names.data);
  MarkSet(&filled);
  return names;
}

}  // extern "C"
