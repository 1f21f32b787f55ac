// The text matrix format: declarations accepted and refused, comments, element reading, the
// writers' exact output, escapes, row-wise declarations, and the process locale.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <limits>

#include "matfile_files.h"
#include "source_services/decimal_comma.h"

namespace {

using namespace matfiletest;

// Writes text to a file and reads its first matrix.
int ReadText(const std::string& text, amatrix* m, const char* required = nullptr,
             int target = voidMatrix) {
  // The fixed name t.txt matters: the tests below rebuild TempPath("t.txt") to fill in the file
  // name of the messages they expect, so changing it here alone breaks those comparisons.
  std::string path = TempPath("t.txt");
  WriteFile(path, text);
  GetFile in(path, 0, 0);
  return ReadNext(&in.file, m, required, target);
}

// Guards the declaration syntax (name directly before '(', the comma directly after the row
// count, the four type words) and that comments may stand anywhere between elements.
TEST(MatText, DeclarationsAcceptedAndRefused) {
  const Matrix a23 = {{1, 2, 3}, {4, 5, 6}};
  struct Case {
    // Status 0 means the matrix was read and values is compared; status 4 means the declaration
    // was refused, and values stays empty because it is not looked at.
    const char* what;
    const char* text;
    int status;
    Matrix values;
  } cases[] = {
      {"two rows", "int A(2,3)\n1 2 3\n4 5 6\n", 0, a23},
      {"one line", "int A(2,3)\n1 2 3 4 5 6\n", 0, a23},
      {"one per line with comments", "# c\nint A(2,3)\n1\n# one\n2\n3\n  # two\n4\n5\n6\n", 0, a23},
      {"comment after a row", "int A(2,3)\n1 2 3   # first\n4 5 6 # second\n", 0, a23},
      {"blank after the comma", "int A(2, 3)\n1 2 3\n4 5 6\n", 0, a23},
      {"closing parenthesis missing", "double A(2,3\n1 2 3\n4 5 6\n", 0, a23},
      {"truncated toward zero", "int A(1,2)\n2.7 -2.7\n", 0, {{2, -2}}},
      {"blank before the parenthesis", "int A (2,3)\n1 2 3\n4 5 6\n", 4, {}},
      {"blank before the comma", "int A(2 ,3)\n1 2 3\n4 5 6\n", 4, {}},
      {"type word integer", "integer A(2,3)\n1 2 3\n4 5 6\n", 4, {}},
      {"type word real", "real A(2,3)\n1 2 3\n4 5 6\n", 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    amatrix m;
    // Starts from an empty record, so that the null name checked after a refusal cannot be a
    // leftover of uninitialised memory.
    amatInitMatrix(&m);
    ASSERT_EQ(ReadText(c.text, &m), c.status) << amatMessage;
    if (c.status == 0) {
      EXPECT_STREQ(m.name, "A");
      EXPECT_EQ(Values(m), c.values);
      amatDelMatrix(&m);
      continue;
    }
    // The message echoes the offending declaration with its line break. For "int A (2,3)\n1 2
    // 3\n..." the + 1 keeps the '\n', giving "int A (2,3)\n".
    std::string line = c.text;
    line = line.substr(0, line.find('\n') + 1);
    std::string head = WithPath("Error scanning the following declaration on file \"$\":\n", TempPath("t.txt")) + line;
    // Only the start of the message is compared exactly; of the explanation that follows, the test
    // fixes just the list of accepted type words.
    EXPECT_EQ(std::string(amatMessage).substr(0, head.size()), head);
    EXPECT_NE(std::string(amatMessage).find("\"int\", \"float\", \"double\" or \"char\""), std::string::npos);
    EXPECT_EQ(m.name, nullptr);
  }
}

// Guards the other outcomes of reading a declaration and its numbers.
TEST(MatText, ReadingFailures) {
  struct Case {
    const char* what;
    const char* text;
    // A null pointer accepts a matrix of whatever name; otherwise a different name gives status 2.
    // Status 3 means the file ended before a declaration was found, while 4 covers a matrix that
    // was begun but could not be completed.
    const char* required;
    int status;
    // "$" marks where the path goes. The numeric case reports the plain product of its dimensions,
    // -1 * 2 = -2, whereas the character case reports 0.
    const char* message;
  } cases[] = {
      {"other name", "int B(1,1)\n1\n", "A", 2,
       "Error scanning the following declaration on file \"$\":\nint B(1,1)\nName of matrix is "
       "wrong, should be \"A\".\n"},
      {"nothing but comments", "# only\n  \n", nullptr, 3,
       "Error reading matrix header from file \"$\":\nEnd-of-File reached\n"},
      {"numbers end early", "double A(2,2)\n1 2 3\n", nullptr, 4,
       "Error reading matrix header from file \"$\":\nEnd-of-File reached\n"},
      {"not a number", "double A(1,2)\n1 x\n", nullptr, 4,
       "Error when reading numeric data of matrix \"A(1,2)\" from file\n\"$\"\n"},
      {"character rows end early", "char A(3,2)\nab\ncd\n", nullptr, 4,
       "Error reading data of text matrix \"A(3,2)\" from file \"$\":\nEnd-Of-File reached.\n"},
      {"negative dimension", "double A(-1,2)\n1 2\n", nullptr, 4,
       "Error when reading numeric matrix \"A(-1,2)\" from file\n\"$\", since it is not possible "
       "to allocate storage for\n-2 numeric elements.\n"},
      {"negative character dimension", "char A(2,-1)\nab\n", nullptr, 4,
       "Error when reading text matrix \"A(2,-1)\" from file \"$\",\nsince it is not possible to "
       "allocate storage for\n0 characters.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    amatrix m;
    amatInitMatrix(&m);
    EXPECT_EQ(ReadText(c.text, &m, c.required), c.status);
    EXPECT_EQ(std::string(amatMessage), WithPath(c.message, TempPath("t.txt")));
    // Holds also when reading stopped midway, as with three of four numbers: the caller is not
    // handed a partly filled matrix.
    EXPECT_EQ(m.data, nullptr);
  }
}

// Guards character rows: escapes undone, rows longer than declared cut, ncol the longest row.
TEST(MatText, CharacterRows) {
  amatrix m;
  // In the file the first row is a\\b, which reads as the three characters a\b. The row of eight
  // characters comes back with seven, more than the 3 columns declared, and ncol is then 7 instead
  // of 3. The line "next" is a fifth row beyond the 4 declared and does not appear in the result.
  ASSERT_EQ(ReadText("char S(4,3)\na\\\\b\nx\\ny\n\nabcdefgh\nnext\n", &m), 0) << amatMessage;
  EXPECT_EQ(Rows(m), (std::vector<std::string>{"a\\b", "x\ny", "", "abcdefg"}));
  EXPECT_EQ(m.ncol, 7);
  amatDelMatrix(&m);
}

// Runs one or more writers on a fresh text file and returns the file's content, so that each check
// can compare whole outputs.
std::string Written(const std::function<int(AmatPutFile*)>& write) {
  PutFile out(TempPath("w.txt"), 0, 0);
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value and so
  // cannot stand in a function that returns one.
  EXPECT_EQ(write(&out.file), 0) << amatMessage;
  return out.Close();
}

// Guards the writers' exact output: widths, styles, clamps, line breaks, row names, escapes.
TEST(MatText, WriterOutput) {
  // Values are passed by columns: the rows are (1, -20) and (300, 4). One width serves the whole
  // matrix, here 5: three digits, a sign and a separating blank.
  const int32_t ints[] = {1, 300, -20, 4};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutIntText(f, "M", 2, 2, ints, nullptr, nullptr, 0); }),
            "int M(2,2)\n    1  -20\n  300    4\n\n");

  // INT_MIN has no positive counterpart in 32 bits, so a width computed from a negated int would
  // overflow. Its ten digits, sign and blank make 12 characters, and 0 is padded to the same 12.
  const int32_t extreme[] = {INT_MIN, 0};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutIntText(f, "E", 1, 2, extreme, "# c", nullptr, 0); }),
            "# c\nint E(1,2)\n -2147483648           0\n\n");

  // With no negative value the width drops to 2, and the eighth value goes to a more deeply
  // indented continuation line.
  const int32_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutIntText(f, "L", 1, 8, eight, nullptr, nullptr, 0); }),
            "int L(1,8)\n 1 2 3 4 5 6 7\n     8\n\n");

  const float inf = std::numeric_limits<float>::infinity();
  // Small integral values are written without exponent: -100000 still is, 123456 no longer.
  // Infinities become the largest finite float. Five fields of 15 characters make 75, so the sixth
  // value starts a new line.
  const float floats[] = {2.0f, 2.5f, 123456.0f, inf, -inf, -100000.0f};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutFloatText(f, "F", 1, 6, floats, nullptr, nullptr, 0); }),
            "float F(1,6)\n       2         2.5000000E+00  1.2345600E+05  3.4028235E+38 -3.4028235E+38\n"
            "     -100000       \n\n");

  // This writer takes one pointer per row, not a block stored by columns. With a last argument of
  // 0 a row name follows the last value directly, without "# ", and a null name adds nothing.
  const float r0[] = {1, 0.5f}, r1[] = {-3, 7};
  const float* rows[] = {r0, r1};
  const char* names[] = {"first", nullptr};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutRealRowText(f, "R", 2, 2, rows, nullptr, names, 0); }),
            "float R(2,2)\n       1         5.0000000E-01first\n      -3              7       \n\n");

  // Column 0 integral but 8 digits: not an integer column (1.0 padded to 24 characters);
  // column 1 an integer column of width 2 + 1.
  const double doubles[] = {1.0, 12345678.0, -5, 40};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutDoubleText(f, "D", 2, 2, doubles, nullptr, nullptr, 0); }),
            "double D(2,2)\n       1                  -5\n  1.2345678000000000E+07  40\n\n");

  // Clamped infinity; a break after more than 70 characters; an indented, escaped row name.
  const double dinf = std::numeric_limits<double>::infinity();
  // Three fields of 24 characters make 72, which puts the fourth value on a new line. The
  // three-digit exponent of the clamped value takes up one of its two leading blanks.
  const double wide[] = {0.5, dinf, 0.25, 100000.5};
  const char* rowNames[] = {"a\\b\nc"};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutDoubleText(f, "W", 1, 4, wide, nullptr, rowNames, 3); }),
            "double W(1,4)\n  5.0000000000000000E-01 1.7976931348623157E+308  2.5000000000000000E-01\n"
            "  1.0000050000000000E+05  # a\\\\b\\nc\n\n");

  // The row-block writer does not clamp.
  const double d0[] = {dinf, 2.5};
  const double* drows[] = {d0};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutDoubleRowText(f, "X", 1, 2, drows, nullptr, nullptr, 0); }),
            "double X(1,2)\n                     INF  2.5000000000000000E+00\n\n");

  // A null row is written as an empty line. With 0 columns given, the declaration takes the
  // longest row, the 5 characters of "plain"; a given count such as 9 is kept.
  const char* text[] = {"a\\b", "x\ny", nullptr, "plain"};
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutCharText(f, "S", 4, 0, text, nullptr); }),
            "char S(4,5)\na\\\\b\nx\\ny\n\nplain\n\n");
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutCharText(f, "S", 4, 9, text, "# rows"); }),
            "# rows\nchar S(4,9)\na\\\\b\nx\\ny\n\nplain\n\n");
  // Without a row table the declared count of 2 stays, but no row lines follow.
  EXPECT_EQ(Written([&](AmatPutFile* f) { return amatPutCharText(f, "N", 2, 0, nullptr, nullptr); }),
            "char N(2,0)\n\n");
}

// Guards that written escapes read back to the rows written.
TEST(MatText, EscapesRoundTrip) {
  const char* text[] = {"a\\b", "x\ny", "\\n", "end\\"};
  std::string path = TempPath("esc.txt");
  PutFile out(path, 0, 0);
  ASSERT_EQ(amatPutCharText(&out.file, "S", 4, 0, text, nullptr), 0);
  // Closed before the reader opens the file, so that no output is still held in the stream's
  // buffer.
  out.Close();
  GetFile in(path, 0, 0);
  amatrix m;
  ASSERT_EQ(ReadNext(&in.file, &m, "S"), 0) << amatMessage;
  EXPECT_EQ(Rows(m), (std::vector<std::string>{"a\\b", "x\ny", "\\n", "end\\"}));
  amatDelMatrix(&m);
}

// Guards the row-wise declaration: refused by the reader before the first rewrite, read with
// its rows after it.
TEST(MatText, RowWiseDeclaration) {
  std::string path = TempPath("rw.txt");
  PutFile out(path, 0, binTrans);
  char name[] = "r";
  // The name, element type and column count must be set before the declaration is written, since
  // they are its content; the row count starts at 0.
  out.file.rowName = name;
  out.file.rowType = realMatrix;
  out.file.rowNcol = 5;
  ASSERT_EQ(amatPutRinitText(&out.file), 0);
  // The file is read through another stream while this one stays open, so the buffered declaration
  // has to be pushed out first.
  std::fflush(out.file.fp);
  EXPECT_EQ(ReadFile(path), "float r (0,5)                             \n");
  {
    GetFile in(path, 0, 0);
    amatrix m;
    // The blank before the parenthesis makes the reader refuse the declaration, as in the "blank
    // before the parenthesis" case above.
    EXPECT_EQ(ReadNext(&in.file, &m, nullptr), 4);
  }
  const float row[] = {1, 2, 3, 4, 5.5f};
  for (int k = 0; k < 2; ++k) ASSERT_EQ(amatPutRrowText(&out.file, row), 0);
  // Replaces the first line in place with the number of rows written so far. The trailing blanks
  // leave room for it, so the rows behind it do not move.
  ASSERT_EQ(amatPutRheadText(&out.file), 0);
  EXPECT_EQ(out.file.rowCount, 2);
  std::string written = out.Close();
  EXPECT_EQ(written.substr(0, written.find('\n')), "float r(2,5)                              ");
  GetFile in(path, 0, 0);
  amatrix m;
  ASSERT_EQ(ReadNext(&in.file, &m, "r"), 0) << amatMessage;
  EXPECT_EQ(Values(m), (Matrix{{1, 2, 3, 4, 5.5}, {1, 2, 3, 4, 5.5}}));
  amatDelMatrix(&m);
}

// Guards the write-failure report of the text writers.
TEST(MatText, WriteFailure) {
  AmatPutFile file{};
  // On Linux this device opens normally, but each write to it fails with "No space left on
  // device".
  file.fp = std::fopen("/dev/full", "w");
  ASSERT_NE(file.fp, nullptr);
  // Without a buffer the error arises inside the writer's own call; with one it could stay hidden
  // until the stream is flushed or closed. The call must precede any output on the stream.
  std::setvbuf(file.fp, nullptr, _IONBF, 0);
  file.path = const_cast<char*>("/dev/full");
  const double d[] = {1.5};
  EXPECT_EQ(amatPutDoubleText(&file, "W", 1, 1, d, nullptr, nullptr, 0), 1);
  EXPECT_STREQ(amatMessage, "Error when writing matrix \"W(1,1)\" to file \"/dev/full\":\nNo space left on device\n");
  char name[] = "r";
  file.rowName = name;
  file.rowNcol = 1;
  const float row[] = {1};
  EXPECT_EQ(amatPutRrowText(&file, row), 1);
  EXPECT_STREQ(amatMessage, "Error when writing row 1 of matrix \"r\" row-wise\nto file \"/dev/full\": No space left on device\n");
  // The message speaks of row 1, yet the count stays 0: a row that failed is not counted.
  EXPECT_EQ(file.rowCount, 0);
  std::fclose(file.fp);
}

// Guards that a process locale with a decimal comma changes no written byte and no read value,
// in either format.
TEST_F(DecimalComma, MatrixFilesIgnoreTheProcessLocale) {
  // These values are exactly representable in binary, so they can be compared for equality after
  // the round trip. Stored by columns, the rows of "D" are (0.5, 3) and (-0.125, 1048576.5).
  const double d[] = {0.5, -0.125, 3, 1048576.5};
  const float f[] = {0.25f, 2.5e9f};
  auto write = [&](int format) {
    PutFile out(TempPath(format ? "l.mat" : "l.txt"), format, 0);
    if (format) {
      EXPECT_EQ(amatPutDoubleBin(&out.file, "D", 2, 2, d), 0);
      EXPECT_EQ(amatPutFloatBin(&out.file, "F", 1, 2, f), 0);
    } else {
      EXPECT_EQ(amatPutDoubleText(&out.file, "D", 2, 2, d, nullptr, nullptr, 0), 0);
      EXPECT_EQ(amatPutFloatText(&out.file, "F", 1, 2, f, nullptr, nullptr, 0), 0);
    }
    return out.Close();
  };
  EXPECT_EQ(write(0),
            "double D(2,2)\n  5.0000000000000000E-01       3                \n"
            " -1.2500000000000000E-01  1.0485765000000000E+06\n\n"
            "float F(1,2)\n  2.5000000E-01  2.5000000E+09\n\n");
  std::string binary = write(1);
  // Two headers of 20 bytes, two names of one letter with their terminating zero (4), four doubles
  // (32) and two floats (8): 84 bytes.
  EXPECT_EQ(binary.size(), 2 * 20 + 4 + 32 + 8u);
  for (int format : {0, 1}) {
    // Reads the files that the two write calls left behind, still under the decimal comma. "D"
    // must be read before "F", because each read continues where the previous one ended.
    GetFile in(TempPath(format ? "l.mat" : "l.txt"), format, 0);
    amatrix m;
    ASSERT_EQ(ReadNext(&in.file, &m, "D"), 0) << amatMessage;
    EXPECT_EQ(Values(m), (Matrix{{0.5, 3}, {-0.125, 1048576.5}}));
    amatDelMatrix(&m);
    ASSERT_EQ(ReadNext(&in.file, &m, "F"), 0) << amatMessage;
    EXPECT_EQ(Values(m), (Matrix{{0.25f, 2.5e9f}}));
    amatDelMatrix(&m);
  }
}

}  // namespace
