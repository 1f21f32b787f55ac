// Writing matrix files: the class matrix, whole matrices of every type in both formats, one
// matrix written row by row, standard output, and write failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>

#include "extc/extc_support.h"
#include "matfile_files.h"

namespace {

using namespace matfiletest;

const double kD23[] = {1, 4, 2, 5, 3, 6};  // rows (1, 2, 3) and (4, 5, 6)

// The five 32-bit integers of the binary header at byte offset at.
std::vector<int32_t> HeaderAt(const std::string& bytes, size_t at) {
  std::vector<int32_t> h(5);
  if (bytes.size() >= at + 20) std::memcpy(h.data(), bytes.data() + at, 20);
  return h;
}

// The rows of the file's class matrix as stored, blanks kept.
std::vector<std::string> StoredClassRows(const std::string& path) {
  AmatGetFile file;
  EXPECT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  amatrix m = Described(nullptr, 0, 0, charMatrix, nullptr);
  EXPECT_EQ(amatGetMatrix(&file, &m, 0, nullptr, 0), 0) << amatMessage;
  amatGetClose(&file);
  std::vector<std::string> rows = Rows(m);
  amatDelMatrix(&m);
  return rows;
}

// Guards the class matrix: its rows (" " for what is not given), its storage in normal order
// whatever follows, the order row of binary files, and that any bstruct other than binNormal
// stores what follows as the class matrix says (mended: 2 wrote binTrans in the class matrix and
// the matrices in normal order).
TEST(MatWrite, ClassMatrix) {
  struct Case {
    int format, bstruct;
    const char* description;
    std::vector<std::string> rows;
    int transposed;  // as the reader finds it
  } cases[] = {
      {1, 1, nullptr, {"Atrajectory", "1.1", " ", "binTrans"}, 1},
      {1, 0, "about", {"Atrajectory", "1.1", "about", "binNormal"}, 0},
      {1, 2, nullptr, {"Atrajectory", "1.1", " ", "binTrans"}, 1},
      {0, 1, nullptr, {"Atrajectory", "1.1", " "}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << " " << c.bstruct);
    std::string path = TempPath("class.mat");
    AmatPutFile out;
    ASSERT_EQ(amatPutOpen(path.c_str(), c.format, c.bstruct, "Atrajectory", "1.1", c.description,
                          &out), 0);
    EXPECT_EQ(out.transposed, c.bstruct != 0 ? binTrans : binNormal);
    ASSERT_EQ(amatPutMatrix(&out, Described("A", 2, 3, doubleMatrix, kD23)), 0);
    amatPutClose(&out);
    EXPECT_EQ(out.fp, nullptr);
    EXPECT_EQ(out.path, nullptr);
    EXPECT_EQ(StoredClassRows(path), c.rows);
    std::string bytes = ReadFile(path);
    if (c.format == 1)  // 4 rows of the longest row's length, stored in normal order
      EXPECT_EQ(HeaderAt(bytes, 0), (std::vector<int32_t>{51, 4, 11, 0, 7}));
    else
      EXPECT_EQ(bytes.substr(0, 40), "#1\nchar Aclass(3,11)\nAtrajectory\n1.1\n \n\n");

    AmatGetFile file;
    ASSERT_EQ(amatGetOpen(path.c_str(), "Atrajectory", "1.1", &file), 0) << amatMessage;
    EXPECT_EQ(file.transposed, c.transposed);
    amatrix m;
    amatInitMatrix(&m);
    ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
    EXPECT_EQ(Values(m), (Matrix{{1, 2, 3}, {4, 5, 6}}));
    amatDelMatrix(&m);
    amatGetClose(&file);
  }

  // Without class name: the format line of text files only.
  std::string path = TempPath("noclass.txt");
  AmatPutFile out;
  ASSERT_EQ(amatPutOpen(path.c_str(), 0, 1, "", nullptr, nullptr, &out), 0);
  EXPECT_EQ(out.transposed, 1);
  amatPutClose(&out);
  EXPECT_EQ(ReadFile(path), "#1\n");
  EXPECT_EQ(amatPutOpen(path.c_str(), 0, 0, "C", nullptr, nullptr, nullptr), 4);
  amatPutClose(nullptr);
}

// Guards that each type reaches its writer in each format and storage order, with the comment,
// row names and padding where they belong.
TEST(MatWrite, EveryTypeInEveryFormat) {
  const int32_t ints[] = {1, -4, 2, 5, 3, 6};
  const float floats[] = {1, 4, 2, 5, 3, 6};
  const float fr0[] = {1, 2, 3}, fr1[] = {4, 5, 6};
  const double dr0[] = {1, 2, 3}, dr1[] = {4, 5, 6};
  const float* frows[] = {fr0, fr1};
  const double* drows[] = {dr0, dr1};
  const char* text[] = {"ab", "abcd"};
  const Matrix m23 = {{1, 2, 3}, {4, 5, 6}};
  struct Case {
    amatrix m;
    int readType;
    Matrix values;
  } cases[] = {
      {Described("I", 2, 3, integerMatrix, ints), integerMatrix, {{1, 2, 3}, {-4, 5, 6}}},
      {Described("F", 2, 3, realMatrix, floats), realMatrix, m23},
      {Described("D", 2, 3, doubleMatrix, kD23), doubleMatrix, m23},
      {Described("R", 2, 3, realRowMatrix, frows), realMatrix, m23},
      {Described("S", 2, 3, doubleRowMatrix, drows), doubleMatrix, m23},
      {Described("C", 2, 0, charMatrix, text), charMatrix, {}},
  };
  struct Format {
    int format, bstruct;
  } formats[] = {{1, binNormal}, {1, binTrans}, {0, binNormal}};
  for (const Format& f : formats) {
    SCOPED_TRACE(::testing::Message() << f.format << " " << f.bstruct);
    std::string path = TempPath("types.mat");
    AmatPutFile out;
    ASSERT_EQ(amatPutOpen(path.c_str(), f.format, f.bstruct, "T", nullptr, nullptr, &out), 0);
    for (const Case& c : cases) ASSERT_EQ(amatPutMatrix(&out, c.m), 0) << amatMessage;
    const char* names[] = {"first", "second"};
    ASSERT_EQ(amatPutMatrixComment(&out, cases[2].m, "# two rows", names, 3), 0);
    ASSERT_EQ(amatPutMatrixPad(&out, cases[5].m, '.'), 0);
    amatPutClose(&out);

    AmatGetFile file;
    ASSERT_EQ(amatGetOpen(path.c_str(), "T", nullptr, &file), 0) << amatMessage;
    amatrix m;
    amatInitMatrix(&m);
    for (const Case& c : cases) {
      ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
      EXPECT_STREQ(m.name, c.m.name);
      EXPECT_EQ(m.type, c.readType);
      if (c.readType == charMatrix)
        EXPECT_EQ(Rows(m), (std::vector<std::string>{"ab", "abcd"}));
      else
        EXPECT_EQ(Values(m), c.values);
      amatDelMatrix(&m);
    }
    ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
    EXPECT_EQ(Values(m), m23);
    amatDelMatrix(&m);
    ASSERT_EQ(amatGetMatrix(&file, &m, 0, nullptr, 0), 0) << amatMessage;
    // binNormal keeps a NUL after the shorter row, then the padding; binTrans pads at once.
    EXPECT_EQ(Rows(m)[0], f.format == 0 ? "ab" : f.bstruct == binTrans ? "ab.." : "ab");
    amatDelMatrix(&m);
    amatGetClose(&file);
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.find("# two rows\ndouble D(2,3)\n") != std::string::npos, f.format == 0);
    EXPECT_EQ(bytes.find("  # first\n") != std::string::npos, f.format == 0);
    EXPECT_EQ(bytes.find("abcd") != std::string::npos, f.bstruct == binTrans || f.format == 0);
  }
}

// Guards the refusals of amatPutMatrix: no type, an unknown type, missing data, no record.
TEST(MatWrite, MatrixRefusals) {
  std::string path = TempPath("refused.mat");
  const float* rows[] = {nullptr};
  struct Case {
    amatrix m;
    int status;
    const char* message;
  } cases[] = {
      {Described("V", 2, 3, voidMatrix, kD23), 1,
       "Error when writing matrix \"V(2,3)\" to file \"$\":\nThe datatype of the matrix is not "
       "specified (matrix.type = voidMatrix).\n"},
      {Described("U", 2, 3, 9, kD23), 1,
       "Error should never occur when writing matrix \"U(2,3)\" to\nfile \"$\" (matrix.type = 9)\n"},
      {Described("N", 2, 3, doubleMatrix, nullptr), 4, "Unexpected null-pointer"},
      {Described("R", 1, 3, realRowMatrix, rows), 4, "Unexpected null-pointer"},
      {Described(nullptr, 1, 1, doubleMatrix, kD23), 4, "Unexpected null-pointer"},
  };
  AmatPutFile out;
  ASSERT_EQ(amatPutOpen(path.c_str(), 1, 0, nullptr, nullptr, nullptr, &out), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(amatPutMatrix(&out, c.m), c.status);
    EXPECT_EQ(std::string(amatMessage), WithPath(c.message, path));
  }
  amatPutClose(&out);
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(amatPutMatrix(nullptr, cases[0].m), 4);
  EXPECT_EQ(amatPutMatrix(&out, Described("A", 2, 3, doubleMatrix, kD23)), 4);  // closed
}

// Guards amatPutFile: one matrix, no class matrix, in either format.
TEST(MatWrite, PutFile) {
  const double d22[] = {1, 3, 2, 4};
  std::string path = TempPath("one.txt");
  ASSERT_EQ(amatPutFile(path.c_str(), 0, Described("A", 2, 2, doubleMatrix, d22)), 0);
  EXPECT_EQ(ReadFile(path), "#1\ndouble A(2,2)\n  1  2\n  3  4\n\n");
  path = TempPath("one.mat");
  ASSERT_EQ(amatPutFile(path.c_str(), 1, Described("A", 2, 2, doubleMatrix, d22)), 0);
  EXPECT_EQ(ReadFile(path), Bytes().Header(0, 2, 2, "A").F64(1).F64(3).F64(2).F64(4).s);
  EXPECT_EQ(amatPutFile(path.c_str(), 1, Described("A", 2, 2, voidMatrix, d22)), 1);
}

// Guards standard output (in a child process, whose standard output is a file): "#1" and the
// class matrix go there, row-wise writing is refused, and closing flushes it but leaves it open
// (mended: it was closed, and the next file opened took its descriptor).
TEST(MatWriteDeathTest, StandardOutput) {
  std::string path = TempPath("stdout.txt");
  EXPECT_EXIT(
      {
        if (std::freopen(path.c_str(), "w", stdout) == nullptr) std::_Exit(2);
        AmatPutFile out;
        bool ok = amatPutOpen("", 0, 1, "C", "v", "d", &out) == 0 && out.path == nullptr &&
                  out.isFile == 0;
        ok = ok && amatPutRinit(&out, "r", 2, realMatrix) == 1 &&
             std::string(amatMessage) ==
                 "Not possible to use functions amatPutRxxx, in order to write\nmatrix \"r\" "
                 "row-wise, because output stream is no file, but stdout.\n";
        amatPutClose(&out);
        ok = ok && std::fputs("after\n", stdout) >= 0 && std::fflush(stdout) == 0;
        std::_Exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFile(path), "#1\nchar Aclass(3,1)\nC\nv\nd\n\nafter\n");
}

// Guards row-wise binary writing: the header on file after each row, an empty matrix, the
// rows of a doubleMatrix written as doubles (mended: floats under a 64-bit header), and that
// whole matrices may follow.
TEST(MatWrite, RowWiseBinary) {
  std::string path = TempPath("rows.mat");
  AmatPutFile out;
  ASSERT_EQ(amatPutOpen(path.c_str(), 1, binTrans, nullptr, nullptr, nullptr, &out), 0);
  ASSERT_EQ(amatPutRinit(&out, "r", 3, realRowMatrix), 0);
  EXPECT_EQ(out.rowType, realMatrix);
  const float row0[] = {1, 2, 3}, row1[] = {4.5f, 5, 6};
  ASSERT_EQ(amatPutRrow(&out, row0), 0);
  EXPECT_EQ(HeaderAt(ReadFile(path), 0), (std::vector<int32_t>{10, 3, 1, 0, 2}));
  ASSERT_EQ(amatPutRrow(&out, row1), 0);
  EXPECT_EQ(HeaderAt(ReadFile(path), 0), (std::vector<int32_t>{10, 3, 2, 0, 2}));
  ASSERT_EQ(amatPutRclose(&out), 0);
  EXPECT_EQ(out.rowName, nullptr);

  ASSERT_EQ(amatPutRinit(&out, "e", 3, realMatrix), 0);
  ASSERT_EQ(amatPutRclose(&out), 0);
  ASSERT_EQ(amatPutRinit(&out, "d", 2, doubleRowMatrix), 0);
  EXPECT_EQ(out.rowType, doubleMatrix);
  const float third = 1.0f / 3;
  const float drow[] = {third, -2.5f};
  ASSERT_EQ(amatPutRrow(&out, drow), 0);
  ASSERT_EQ(amatPutRclose(&out), 0);
  ASSERT_EQ(amatPutMatrix(&out, Described("A", 2, 3, doubleMatrix, kD23)), 0);
  amatPutClose(&out);

  const std::string bytes = ReadFile(path);
  const size_t e = 20 + 2 + 2 * 3 * 4, d = e + 20 + 2;
  EXPECT_EQ(HeaderAt(bytes, e), (std::vector<int32_t>{10, 3, 0, 0, 2}));
  EXPECT_EQ(HeaderAt(bytes, d), (std::vector<int32_t>{0, 2, 1, 0, 2}));
  EXPECT_EQ(bytes.size(), d + 20 + 2 + 2 * 8 + 20 + 2 + 6 * 8);
  AmatGetFile file;
  ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  file.transposed = 1;  // no class matrix says so
  amatrix m;
  amatInitMatrix(&m);
  const Matrix expected[] = {{{1, 2, 3}, {4.5, 5, 6}}, {}, {{double(third), -2.5}}};
  for (const Matrix& rows : expected) {
    ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
    EXPECT_EQ(Values(m), rows);
    EXPECT_EQ(m.ncol, m.name[0] == 'd' ? 2 : 3);
    amatDelMatrix(&m);
  }
  amatGetClose(&file);
}

// Guards row-wise text writing: the declaration refused before the first row, the row count
// rewritten in place after each row, and the rows read back.
TEST(MatWrite, RowWiseText) {
  std::string path = TempPath("rows.txt");
  AmatPutFile out;
  ASSERT_EQ(amatPutOpen(path.c_str(), 0, binTrans, nullptr, nullptr, nullptr, &out), 0);
  ASSERT_EQ(amatPutRinit(&out, "r", 3, realMatrix), 0);
  std::fflush(out.fp);
  AmatGetFile file;
  ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  amatrix m;
  amatInitMatrix(&m);
  EXPECT_EQ(amatGetNext(&file, &m), 4);
  const std::string head = "Error scanning the following declaration on file \"" + path +
                           "\":\nfloat r (0,3)" + std::string(29, ' ') + "\n";
  EXPECT_EQ(std::string(amatMessage).substr(0, head.size()), head);
  amatGetClose(&file);

  Matrix rows;
  for (int k = 0; k < 12; ++k) {
    const float row[] = {float(k), k + 0.5f, -float(k)};
    ASSERT_EQ(amatPutRrow(&out, row), 0) << amatMessage;
    rows.push_back({double(k), k + 0.5, -double(k)});
  }
  std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.substr(3, bytes.find('\n', 3) - 3), "float r(12,3)" + std::string(29, ' '));
  ASSERT_EQ(amatPutRclose(&out), 0);
  amatPutClose(&out);
  ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
  EXPECT_EQ(Values(m), rows);
  amatDelMatrix(&m);
  EXPECT_EQ(amatGetNext(&file, &m), 3);
  amatGetClose(&file);
}

// Guards the refusals of row-wise writing, each before anything is written.
TEST(MatWrite, RowWiseRefusals) {
  const float row[] = {1, 2};
  struct Case {
    const char* what;
    int bstruct;
    std::function<int(AmatPutFile*)> call;
    int status;
    const char* message;
  } cases[] = {
      {"integer type", binTrans, [](AmatPutFile* f) { return amatPutRinit(f, "r", 2, integerMatrix); }, 1,
       "Wrong argument \"type\" (= 1) in function amatPutRinit,\nwhen initializing writing of "
       "matrix \"r\" to file \"$\".\n(type = realMatrix or doubleMatrix required).\n"},
      {"negative columns", binTrans, [](AmatPutFile* f) { return amatPutRinit(f, "r", -1, realMatrix); }, 1,
       "Wrong argument \"ncol\" (= -1) in function amatPutRinit,\nwhen initializing writing of "
       "matrix \"r\" to file \"$\".\n(ncol >= 0 required).\n"},
      {"binNormal file", binNormal, [](AmatPutFile* f) { return amatPutRinit(f, "r", 2, realMatrix); }, 1,
       "In order to write matrix \"r\" row-wise to file \"$\",\nthe file has to be opened with "
       "\"bstruct = binTrans\" and not\nwith \"bstruct = binNormal\" (function amatPutOpen).\n"},
      {"no name", binTrans, [](AmatPutFile* f) { return amatPutRinit(f, nullptr, 2, realMatrix); }, 4,
       "Unexpected null-pointer"},
      {"a row without amatPutRinit", binTrans, [&](AmatPutFile* f) { return amatPutRrow(f, row); }, 1,
       "Not possible to use function amatPutRrow on file \"$\",\nbecause no matrix is written "
       "row-wise to it (function amatPutRinit).\n"},
      {"closing without amatPutRinit", binTrans, [](AmatPutFile* f) { return amatPutRclose(f); }, 1,
       "Not possible to use function amatPutRclose on file \"$\",\nbecause no matrix is written "
       "row-wise to it (function amatPutRinit).\n"},
      {"no row", binTrans, [](AmatPutFile* f) { return amatPutRrow(f, nullptr); }, 4,
       "Unexpected null-pointer"},
  };
  for (int format : {1, 0})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << " " << format);
      std::string path = TempPath("refused.mat");
      AmatPutFile out;
      ASSERT_EQ(amatPutOpen(path.c_str(), format, c.bstruct, nullptr, nullptr, nullptr, &out), 0);
      std::fflush(out.fp);
      const std::string before = ReadFile(path);
      EXPECT_EQ(c.call(&out), c.status);
      EXPECT_EQ(std::string(amatMessage), WithPath(c.message, path));
      EXPECT_EQ(out.rowName, nullptr);
      amatPutClose(&out);
      EXPECT_EQ(ReadFile(path), before);
    }
  AmatPutFile closed{};
  EXPECT_EQ(amatPutRclose(&closed), 0);
  EXPECT_EQ(amatPutRclose(nullptr), 0);
  EXPECT_EQ(amatPutRrow(nullptr, row), 4);
  EXPECT_EQ(amatPutRinit(&closed, "r", 2, realMatrix), 4);
}

// Guards write failures on a full device through ordinary buffered streams: a file whose last
// bytes are lost at closing fails (mended: amatPutFile reported success), a row that does not
// reach the file fails (mended: only the header rewrite noticed it, which leaves the result 0),
// and a class matrix that cannot be written closes the file.
TEST(MatWrite, FullDevice) {
  const double d[] = {1.5};
  EXPECT_EQ(amatPutFile("/dev/full", 1, Described("W", 1, 1, doubleMatrix, d)), 1);
  EXPECT_STREQ(amatMessage, "Error when closing file \"/dev/full\":\nNo space left on device\n");

  const float row[] = {1, 2};
  for (int format : {1, 0}) {
    SCOPED_TRACE(format);
    AmatPutFile out;
    ASSERT_EQ(amatPutOpen("/dev/full", format, binTrans, nullptr, nullptr, nullptr, &out), 0);
    ASSERT_EQ(amatPutRinit(&out, "r", 2, realMatrix), 0);
    EXPECT_EQ(amatPutRrow(&out, row), 1);
    EXPECT_STREQ(amatMessage, "Error when writing row 1 of matrix \"r\" row-wise\nto file "
                              "\"/dev/full\": No space left on device\n");
    EXPECT_EQ(format == 1 ? out.header[2] : out.rowCount, 0);
    EXPECT_EQ(amatPutRclose(&out), 1);
    amatPutClose(&out);
  }

  const int descriptors = OpenDescriptors();
  const std::string longName(5000, 'c');
  AmatPutFile out;
  EXPECT_EQ(amatPutOpen("/dev/full", 1, 0, longName.c_str(), nullptr, nullptr, &out), 1);
  EXPECT_EQ(std::string(amatMessage), "Error writing class description of class \"" +
                                          longName.substr(0, 400) +
                                          "\" to\nfile \"/dev/full\":\nNo space left on device\n");
  EXPECT_EQ(out.fp, nullptr);
  EXPECT_EQ(out.path, nullptr);
  EXPECT_EQ(OpenDescriptors(), descriptors);

  EXPECT_EQ(amatPutOpen(::testing::TempDir().c_str(), 1, 0, nullptr, nullptr, nullptr, &out), 1);
  EXPECT_EQ(std::string(amatMessage),
            "Error opening file \"" + ::testing::TempDir() + "\": Is a directory\n");
}

// Guards every single failing allocation of opening, row-wise writing and a whole matrix:
// status 1 with the reason, nothing left allocated or open.
TEST(MatWrite, EveryFailingAllocation) {
  std::string path = TempPath("alloc.mat");
  const float row[] = {1, 2};
  const int descriptors = OpenDescriptors();
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    amatAllocFailAt(n);
    AmatPutFile out;
    int status = amatPutOpen(path.c_str(), 0, binTrans, "C", nullptr, nullptr, &out);
    if (status == 0) status = amatPutRinit(&out, "r", 2, doubleMatrix);
    if (status == 0) status = amatPutRrow(&out, row);
    if (status == 0) status = amatPutRclose(&out);
    if (status == 0) status = amatPutMatrix(&out, Described("A", 2, 3, doubleMatrix, kD23));
    const long made = amatAllocFailAt(0);
    amatPutClose(&out);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    if (made < n) {
      EXPECT_EQ(status, 0);
      break;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(std::string(amatMessage).find(":\nCannot allocate memory\n"), std::string::npos)
        << amatMessage;
  }
}

}  // namespace
