// The line functions over real files: counting, reading all lines, reading by number through
// the open-file cache, and the long-line path.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "extc/file_cache.h"
#include "extc/files.h"
#include "extc_support.h"

namespace {

using LineFunctions = ExtcTest;

struct Read {
  int lineNumber;
  std::string text;
  int endOfFile;
};

struct LinesCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;  // what counting and reading the whole file give
  std::vector<Read> reads;         // readLine calls in this order
};

const std::string A200(200, 'a');
const std::string B201(201, 'b');

// Guards the line rules (line ends, a dropped '\r', the 200-character buffer and the re-read
// of longer lines, which must leave the stream at the next line) and the by-number reads on
// the cached stream, including the end-of-file answers.
TEST_F(LineFunctions, Table) {
  const LinesCase cases[] = {
      {"empty file", "", {}, {{1, "", 1}}},
      {"last line without line end", "a\nb", {"a", "b"}, {{1, "a", 0}, {2, "b", 0}, {3, "", 1}}},
      {"empty middle line", "a\n\nc\n", {"a", "", "c"}, {{2, "", 0}, {3, "c", 0}, {4, "", 1}}},
      {"CRLF", "ab\r\ncd\r\n", {"ab", "cd"}, {{1, "ab", 0}, {2, "cd", 0}, {3, "", 1}}},
      {"CRLF alone", "\r\n", {""}, {{1, "", 0}, {2, "", 1}}},
      {"last line a lone CR", "a\n\r", {"a", ""}, {{2, "", 0}, {3, "", 1}}},
      {"other CRs kept", "a\rb\r\r\n", {"a\rb\r"}, {{1, "a\rb\r", 0}}},
      {"200 and 201 characters", A200 + "\n" + B201 + "\nnext\n", {A200, B201, "next"},
       {{1, A200, 0}, {2, B201, 0}, {3, "next", 0}, {4, "", 1}}},
      {"200 and 201 characters, CRLF", A200 + "\r\n" + B201 + "\r\nnext\r\n", {A200, B201, "next"},
       {{1, A200, 0}, {2, B201, 0}, {3, "next", 0}, {2, B201, 0}, {3, "next", 0}}},
      {"201 characters last, no line end", "x\n" + B201, {"x", B201}, {{2, B201, 0}, {3, "", 1}}},
      {"on, then back", "one\ntwo\nthree\n", {"one", "two", "three"},
       {{1, "one", 0}, {2, "two", 0}, {3, "three", 0}, {2, "two", 0}, {1, "one", 0}}},
      {"line 0 and below", "one\n", {"one"},
       {{0, "", 1}, {1, "one", 0}, {INT_MIN, "", 1}, {-3, "", 1}, {1, "one", 0}}},
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.Write("lines.txt", c.bytes);
    EXPECT_EQ(ModelicaInternal_countLines(file.c_str()), static_cast<int>(c.lines.size()));
    StringArray all = ExternalReadFile(file.c_str());
    ASSERT_EQ(all.ndims, 1);
    ASSERT_EQ(all.dims[0], static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(all.data[i], c.lines[i]) << "line " << i + 1;
    for (const Read& r : c.reads) {
      int endOfFile = -1;
      const char* text = ModelicaInternal_readLine(file.c_str(), r.lineNumber, &endOfFile);
      EXPECT_EQ(text, r.text) << "line " << r.lineNumber;
      EXPECT_EQ(endOfFile, r.endOfFile) << "line " << r.lineNumber;
    }
    FileCacheClose(file.c_str());
    RuntimeSectionReset();
  }
  EXPECT_EQ(OpenDescriptors(), baseline);
  EXPECT_TRUE(Recorded().empty());
}

// Guards the empty strings for lines that a file does not have.
TEST_F(LineFunctions, ReadFileBeyondItsLines) {
  const std::string file = dir.Write("short.txt", "only\n");
  const char* lines[3] = {nullptr, nullptr, nullptr};
  ModelicaInternal_readFile(file.c_str(), lines, 3);
  EXPECT_STREQ(lines[0], "only");
  EXPECT_STREQ(lines[1], "");
  EXPECT_STREQ(lines[2], "");
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards that reading on continues on the cached stream and that reading an earlier line
// rewinds that same stream: a file replaced on disk meanwhile is not seen until the end of the
// file drops the cached stream.
TEST_F(LineFunctions, ReadsContinueOnTheCachedStream) {
  const std::string file = dir.Write("cached.txt", "one\ntwo\nthree\n");
  int endOfFile = -1;
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 1, &endOfFile), "one");
  EXPECT_EQ(FileCacheCount(), 1u);
  ASSERT_EQ(std::remove(file.c_str()), 0);
  dir.Write("cached.txt", "uno\ndos\n");
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 2, &endOfFile), "two");
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 3, &endOfFile), "three");
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 2, &endOfFile), "two");
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 9, &endOfFile), "");
  EXPECT_EQ(endOfFile, 1);
  EXPECT_EQ(FileCacheCount(), 0u);
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 2, &endOfFile), "dos");
  FileCacheClose(file.c_str());
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the failures: a missing file ends the call with the open message; a line that does
// not fit the string buffer ends it with the read message, the stream closed and the cache
// entry dropped.
TEST_F(LineFunctions, Failures) {
  const std::string missing = dir.Join("missing.txt");
  EXPECT_EQ(ErrorOf([&] { ModelicaInternal_countLines(missing.c_str()); }),
            "Not possible to open file \"" + missing + "\" for reading:\nNo such file or directory\n");
  int endOfFile = -1;
  EXPECT_EQ(ErrorOf([&] { ModelicaInternal_readLine(missing.c_str(), 1, &endOfFile); }),
            "Not possible to open file \"" + missing + "\" for reading:\nNo such file or directory\n");

  const std::string file = dir.Write("long.txt", "short\n" + std::string(SimpleStringbufferSize, 'x') + "\n");
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 1, &endOfFile), "short");
  const std::string message = ErrorOf([&] { ModelicaInternal_readLine(file.c_str(), 2, &endOfFile); });
  EXPECT_EQ(message.rfind("Error when reading line 2 from file\n\"" + file + "\":\n", 0), 0u) << message;
  EXPECT_EQ(FileCacheCount(), 0u);
  const char* lines[2];
  EXPECT_EQ(ErrorOf([&] { ModelicaInternal_readFile(file.c_str(), lines, 2); }),
            "Not enough memory to allocate string for reading line 2 from file\n\"" + file +
                "\".\n(this file contains 2 lines)\n");
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards that neither a directory nor a stream that fails to read passes for an empty file:
// a directory is refused as a file that cannot be opened, and a read error (the memory file
// of the process reads with an I/O error from its start) is reported with its cause, by each
// reader with the line it was reading; nothing stays open and nothing is cached.
TEST_F(LineFunctions, DirectoryAndReadErrorAreNoEndOfFile) {
  const std::string directory = dir.path();
  const std::string isDirectory =
      "Not possible to open file \"" + directory + "\" for reading:\nIs a directory\n";
  const std::string memory = "/proc/self/mem";
  const std::string readError =
      "Error when reading line 1 from file\n\"" + memory + "\":\nInput/output error";
  int endOfFile = -1;
  const char* lines[2];
  const struct {
    const char* what;
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {"count, directory", [&] { ModelicaInternal_countLines(directory.c_str()); }, isDirectory},
      {"line 1, directory", [&] { ModelicaInternal_readLine(directory.c_str(), 1, &endOfFile); },
       isDirectory},
      {"line 3, directory", [&] { ModelicaInternal_readLine(directory.c_str(), 3, &endOfFile); },
       isDirectory},
      {"all lines, directory", [&] { ExternalReadFile(directory.c_str()); }, isDirectory},
      {"count, read error", [&] { ModelicaInternal_countLines(memory.c_str()); }, readError},
      {"line 1, read error", [&] { ModelicaInternal_readLine(memory.c_str(), 1, &endOfFile); },
       readError},
      {"line 2, read error while skipping",
       [&] { ModelicaInternal_readLine(memory.c_str(), 2, &endOfFile); },
       "Error when reading line 2 from file\n\"" + memory + "\":\nInput/output error"},
      {"all lines, read error", [&] { ModelicaInternal_readFile(memory.c_str(), lines, 2); },
       readError + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    endOfFile = -1;
    EXPECT_EQ(ErrorOf(c.call), c.message);
    EXPECT_EQ(endOfFile, -1);
    EXPECT_EQ(FileCacheCount(), 0u);
    EXPECT_EQ(OpenDescriptors(), baseline);
  }
}

}  // namespace
