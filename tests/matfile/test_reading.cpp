// Reading matrix files: opening with the class check, the caller's requirements, target types
// and storage, growth reading of a row-block matrix, and failing allocations.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "extc/extc_support.h"
#include "matfile_files.h"

namespace {

using namespace matfiletest;

const double kD23[] = {1, 4, 2, 5, 3, 6};  // rows (1, 2, 3) and (4, 5, 6)
const char* const kClassRows[] = {"Atrajectory", "1.1", "some text", "binTrans"};

// A binary class matrix of the given rows, then a 1 x 1 double matrix "A".
void ClassFile(const std::string& path, const char* name, int nrow) {
  PutFile out(path, 1, binNormal);
  ASSERT_EQ(amatPutCharBin(&out.file, name, nrow, 0, kClassRows, ' '), 0);
  ASSERT_EQ(amatPutDoubleBin(&out.file, "A", 1, 1, kD23), 0);
}

// Guards every outcome of opening: status, message, storage order, and that a failure leaves
// nothing open.
TEST(MatOpen, Cases) {
  const amatrix a = Described("A", 2, 3, doubleMatrix, kD23);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;  // nothing: no file
    const char* className;
    const char* version;
    int status;
    const char* message;  // '$' stands for the path; NULL on success
    int transposed = 0;
    const char* classMatrixName = "Aclass";
    int classRows = 4;
  } cases[] = {
      {"empty file", [](const std::string& p) { WriteFile(p, ""); }, "C", nullptr, 5,
       "Error reading first character from file \"$\":\nEnd-Of-File reached.\n"},
      {"end of file at the second character", [](const std::string& p) { WriteFile(p, "#"); },
       "C", nullptr, 4, "Error reading matrix header from file \"$\":\nEnd-Of-File reached.\n"},
      {"wrong version line", [](const std::string& p) { WriteFile(p, "#2\n"); }, "C", nullptr, 5,
       "Error reading format and version information in first line of \nfile \"$\": \"#1\" "
       "expected, but \"#2\" found.\n"},
      {"nothing after the first line", [](const std::string& p) { WriteFile(p, "#1\n"); }, "C",
       nullptr, 4, "Error reading matrix header from file \"$\":\nEnd-of-File reached\n"},
      {"no file", nullptr, "C", nullptr, 5,
       "Not possible to open file \"$\": No such file or directory\n"},
      {"first matrix numeric",
       [&](const std::string& p) { PutMatrices(p, 1, 0, nullptr, {a}); }, "C", nullptr, 1,
       "Error when reading matrix \"A(2,3)\" from file \"$\",\nbecause matrix should be of type "
       "\"char\" and not of type \"double\".\n"},
      {"first character matrix named info",
       [](const std::string& p) { ClassFile(p, "info", 4); }, "Atrajectory", nullptr, 2,
       "Not possible to read matrices from file \"$\",\nbecause the first matrix on file "
       "(=\"info\")\nhas not the name \"class\" or \"Aclass\".\n"},
      {"class matrix of two rows", [](const std::string& p) { ClassFile(p, "Aclass", 2); },
       "Atrajectory", nullptr, 5,
       "Not possible to read matrices from file \"$\",\nbecause matrix \"Aclass\" has less than 3 "
       "rows.\n(in the first row the class-name, in the second row\nthe version-number and in "
       "the third row the description text\nmust be stored)\n"},
      {"class matrix truncated",
       [](const std::string& p) { WriteFile(p, Bytes().Header(51, 4, 11, "Aclass").Text("AAb").s); },
       "Atrajectory", nullptr, 5,
       "Error reading data of text matrix \"Aclass(4,11)\" from file \"$\":\nEnd-Of-File reached.\n"},
      {"class name wrong", [](const std::string& p) { ClassFile(p, "Aclass", 4); }, "Other",
       nullptr, 2,
       "Not possible to read matrices from file \"$\",\nbecause the class name (= \"Atrajectory\") "
       "does not correspond to\nthe required class name (= \"Other\").\nNote, that the class name "
       "is stored in the first row\nof the first matrix \"Aclass\" on file.\n"},
      {"no class name matches nothing", [](const std::string& p) { ClassFile(p, "Aclass", 4); },
       nullptr, nullptr, 2,
       "Not possible to read matrices from file \"$\",\nbecause the class name (= \"Atrajectory\") "
       "does not correspond to\nthe required class name (= \"\").\nNote, that the class name is "
       "stored in the first row\nof the first matrix \"Aclass\" on file.\n"},
      {"version wrong", [](const std::string& p) { ClassFile(p, "Aclass", 4); }, "Atrajectory",
       "1.2", 3,
       "Not possible to read matrices from file \"$\",\nbecause the version number  (= \"1.1\") "
       "does not correspond to\nthe required version number (= \"1.2\").\nNote, that the version "
       "number is stored in the second row\nof the first matrix \"Aclass\" on file.\n"},
      {"binTrans", [](const std::string& p) { ClassFile(p, "Aclass", 4); }, "Atrajectory", "1.1",
       0, nullptr, 1},
      {"the old name class, without a fourth row",
       [](const std::string& p) { ClassFile(p, "class", 3); }, "Atrajectory", nullptr, 0, nullptr,
       0, "class", 3},
      {"binNormal written",
       [&](const std::string& p) { PutMatrices(p, 1, binNormal, "Atrajectory", {a}); },
       "Atrajectory", "1.0", 0, nullptr},
      {"text file written binTrans is not transposed",
       [&](const std::string& p) { PutMatrices(p, 0, binTrans, "Atrajectory", {a}); },
       "Atrajectory", "1.0", 0, nullptr, 0, "Aclass", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = TempPath("open.mat");
    std::remove(path.c_str());
    if (c.make) c.make(path);
    const int descriptors = OpenDescriptors();
    AmatGetFile file;
    ASSERT_EQ(amatGetOpen(path.c_str(), c.className, c.version, &file), c.status) << amatMessage;
    if (c.message != nullptr) {
      EXPECT_EQ(std::string(amatMessage), WithPath(c.message, path));
      EXPECT_EQ(file.fp, nullptr);
      EXPECT_EQ(file.path, nullptr);
      EXPECT_EQ(OpenDescriptors(), descriptors);
      continue;
    }
    EXPECT_EQ(file.transposed, c.transposed);
    EXPECT_STREQ(file.path, path.c_str());
    EXPECT_STREQ(file.classMatrix.name, c.classMatrixName);
    EXPECT_EQ(file.classMatrix.nrow, c.classRows);
    EXPECT_EQ(Rows(file.classMatrix)[0], "Atrajectory");
    amatrix m;
    amatInitMatrix(&m);
    ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
    EXPECT_STREQ(m.name, "A");
    amatDelMatrix(&m);
    amatGetClose(&file);
    EXPECT_EQ(file.fp, nullptr);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }

  AmatGetFile file;
  EXPECT_EQ(amatGetOpen(nullptr, "C", nullptr, &file), 4);
  EXPECT_STREQ(amatMessage, "Unexpected null-pointer");
  EXPECT_EQ(amatGetOpen("x", "C", nullptr, nullptr), 4);
  amatGetClose(nullptr);
}

// Guards "NoClass": the class matrix is an ordinary matrix, a binTrans file yields the
// transposes, and the end of the file is status 3 with each format's reason.
TEST(MatOpen, NoClassReadsEverythingAsMatrices) {
  const amatrix a = Described("A", 2, 3, doubleMatrix, kD23);
  struct Case {
    int format;
    const char* endReason;
  } cases[] = {{1, "End-Of-File reached."}, {0, "End-of-File reached"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::string path = TempPath("noclass.mat");
    PutMatrices(path, c.format, binTrans, "Atrajectory", {a});
    AmatGetFile file;
    ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0) << amatMessage;
    EXPECT_EQ(file.classMatrix.nrow, 0);
    amatrix m;
    amatInitMatrix(&m);
    ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
    EXPECT_STREQ(m.name, "Aclass");
    EXPECT_EQ(m.type, charMatrix);
    EXPECT_EQ(m.nrow, c.format == 1 ? 4 : 3);
    amatDelMatrix(&m);
    ASSERT_EQ(amatGetNext(&file, &m), 0) << amatMessage;
    EXPECT_EQ(Values(m), c.format == 1 ? (Matrix{{1, 4}, {2, 5}, {3, 6}})
                                       : (Matrix{{1, 2, 3}, {4, 5, 6}}));
    amatDelMatrix(&m);
    EXPECT_EQ(amatGetNext(&file, &m), 3);
    EXPECT_EQ(std::string(amatMessage), "Error reading matrix header from file \"" + path +
                                             "\":\n" + c.endReason + "\n");
    EXPECT_EQ(m.name, nullptr);
    amatGetClose(&file);
  }
  EXPECT_EQ(amatGetNext(nullptr, nullptr), 4);
  AmatGetFile closed{};
  amatrix m;
  amatInitMatrix(&m);
  EXPECT_EQ(amatGetNext(&closed, &m), 4);
}

// Guards the requirement checks in their order, what a refused read leaves (the caller's
// descriptor as it was), and that a matrix without elements is read.
TEST(MatRead, Requirements) {
  std::vector<double> zeros(24, 0.5);
  const char* rows[] = {"ab", "abcd"};
  struct Case {
    const char* what;
    amatrix stored;
    amatrix required;
    int status;
    const char* message;  // '$' the path
    int nrow = 0, ncol = 0;
  } cases[] = {
      {"at most 10 rows of 12", Described("A", 12, 2, doubleMatrix, zeros.data()),
       Described(nullptr, -10, 0, voidMatrix, nullptr), 2,
       "Error when reading matrix \"A(12,2)\" from file \"$\",\nbecause row dimension <= 10 "
       "required.\n"},
      {"at most 10 rows of 8", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, -10, 0, voidMatrix, nullptr), 0, nullptr, 8, 2},
      {"at most 1 column of 2", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, 0, -1, voidMatrix, nullptr), 2,
       "Error when reading matrix \"A(8,2)\" from file \"$\",\nbecause column dimension <= 1 "
       "required.\n"},
      {"exactly 3 rows", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, 3, 2, voidMatrix, nullptr), 2,
       "Error when reading matrix \"A(8,2)\" from file \"$\",\nbecause row dimension = 3 "
       "required.\n"},
      {"exactly 3 columns", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, 8, 3, voidMatrix, nullptr), 2,
       "Error when reading matrix \"A(8,2)\" from file \"$\",\nbecause column dimension = 3 "
       "required.\n"},
      {"no rows", Described("Z", 0, 3, doubleMatrix, zeros.data()),
       Described(nullptr, 5, 0, doubleMatrix, nullptr), 0, nullptr, 0, 3},
      {"character matrix required", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, 0, 0, charMatrix, nullptr), 2,
       "Error when reading matrix \"A(8,2)\" from file \"$\",\nbecause matrix should be of type "
       "\"char\" and not of type \"double\".\n"},
      {"numeric matrix required", Described("C", 2, 0, charMatrix, rows),
       Described(nullptr, 0, 0, doubleRowMatrix, nullptr), 2,
       "Error when reading matrix \"C(2,4)\" from file \"$\",\nbecause matrix should be of type "
       "\"integer\", \"real\" or \"double\"\nand not of type \"char\".\n"},
      {"other name", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described("B", 0, 0, voidMatrix, nullptr), 2,
       "Error when reading matrix \"A\" from file \"$\",\nbecause matrix-name = \"B\" required.\n"},
      {"no such type", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, 0, 0, 9, nullptr), 4,
       "Error should never occur when reading matrix \"A(8,2)\"\nfrom file \"$\" (matrix->type = "
       "9)\n"},
      {"storage without dimensions", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, 0, 2, doubleMatrix, zeros.data()), 4,
       "Programming error when reading matrix \"A(8,2)\" from file \"$\".\nFunction amatGetMatrix "
       "is called with storage supplied for the\nmatrix data (matrix.data != NULL), but row "
       "dimension, column dimension\nand matrix type are not all predefined\n(matrix.nrow = 0, "
       "matrix.ncol = 2, matrix.type = doubleMatrix)\n"},
      {"storage without type", Described("A", 8, 2, doubleMatrix, zeros.data()),
       Described(nullptr, 8, 2, voidMatrix, zeros.data()), 4,
       "Programming error when reading matrix \"A(8,2)\" from file \"$\".\nFunction amatGetMatrix "
       "is called with storage supplied for the\nmatrix data (matrix.data != NULL), but row "
       "dimension, column dimension\nand matrix type are not all predefined\n(matrix.nrow = 8, "
       "matrix.ncol = 2, matrix.type = voidMatrix)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = TempPath("req.mat");
    PutMatrices(path, 1, binNormal, nullptr, {c.stored});
    AmatGetFile file;
    ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
    amatrix m = c.required;
    ASSERT_EQ(amatGetMatrix(&file, &m, 0, nullptr, 1), c.status) << amatMessage;
    amatGetClose(&file);
    if (c.status != 0) {
      EXPECT_EQ(std::string(amatMessage), WithPath(c.message, path));
      EXPECT_TRUE(SameDescriptor(m, c.required));
      continue;
    }
    EXPECT_EQ(m.nrow, c.nrow);
    EXPECT_EQ(m.ncol, c.ncol);
    amatDelMatrix(&m);
  }

  // Negative dimensions on file: refused before any storage is made.
  std::string path = TempPath("neg.mat");
  WriteFile(path, Bytes().Header(0, 2, -3, "N").F64(1).s);
  AmatGetFile file;
  ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  amatrix m;
  amatInitMatrix(&m);
  EXPECT_EQ(amatGetNext(&file, &m), 4);
  EXPECT_EQ(std::string(amatMessage), "Wrong column dimension (= -3) of matrix \"N\" on file \"" +
                                           path + "\".\nDimension must be >= 0.\n");
  amatGetClose(&file);
}

// Guards the target type of each requirement for each stored precision, and the values: a
// realMatrix from doubles is rounded to float, float data asked as double stays float.
TEST(MatRead, TargetTypes) {
  const double d[] = {0.1, -2.5};
  const float f[] = {0.1f, -2.5f};
  const int32_t i[] = {7, -3};
  struct Stored {
    int type;
    const void* data;
  } stored[] = {{doubleMatrix, d}, {realMatrix, f}, {integerMatrix, i}};
  struct Case {
    int required, realType;
    int target[3];  // for stored double, float, integer
  } cases[] = {
      {voidMatrix, 0, {doubleMatrix, realMatrix, integerMatrix}},
      {voidMatrix, realMatrix, {realMatrix, realMatrix, integerMatrix}},
      {voidMatrix, doubleMatrix, {doubleMatrix, doubleMatrix, integerMatrix}},
      {integerMatrix, doubleMatrix, {integerMatrix, integerMatrix, integerMatrix}},
      {realMatrix, 0, {realMatrix, realMatrix, realMatrix}},
      {doubleMatrix, 0, {doubleMatrix, realMatrix, doubleMatrix}},
      {realRowMatrix, 0, {realRowMatrix, realRowMatrix, realRowMatrix}},
      {doubleRowMatrix, 0, {doubleRowMatrix, realRowMatrix, doubleRowMatrix}},
  };
  // A stored value as the target type holds it.
  auto as = [](double x, int type) {
    if (type == integerMatrix) return double(int32_t(x));
    if (type == realMatrix || type == realRowMatrix) return double(float(x));
    return x;
  };
  for (int format : {1, 0})
    for (int s = 0; s < 3; ++s)
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "format " << format << " stored " << stored[s].type
                                          << " required " << c.required << " realType "
                                          << c.realType);
        std::string path = TempPath("target.mat");
        PutMatrices(path, format, binNormal, nullptr, {Described("T", 1, 2, stored[s].type, stored[s].data)});
        AmatGetFile file;
        ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
        amatrix m = Described(nullptr, 0, 0, c.required, nullptr);
        ASSERT_EQ(amatGetMatrix(&file, &m, c.realType, nullptr, 1), 0) << amatMessage;
        amatGetClose(&file);
        EXPECT_EQ(m.type, c.target[s]);
        // The values on file: a float of a text file is its decimal form.
        const double onFile[3][2] = {{d[0], d[1]}, {format == 1 ? f[0] : 0.1, f[1]}, {7, -3}};
        EXPECT_EQ(Values(m), (Matrix{{as(onFile[s][0], m.type), as(onFile[s][1], m.type)}}));
        amatDelMatrix(&m);
      }
}

// Guards reading into the caller's storage: the pointer stays, the elements arrive, and a
// character matrix's rows are the reader's.
TEST(MatRead, SuppliedStorage) {
  std::string path = TempPath("supplied.mat");
  const char* rows[] = {"x", "yz"};
  PutMatrices(path, 1, binNormal, nullptr,
              {Described("A", 2, 3, doubleMatrix, kD23), Described("C", 2, 0, charMatrix, rows)});
  AmatGetFile file;
  ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  double data[6] = {};
  amatrix m = Described("A", 2, 3, doubleMatrix, data);
  ASSERT_EQ(amatGetMatrix(&file, &m, 0, nullptr, 1), 0) << amatMessage;
  EXPECT_EQ(m.data, data);
  EXPECT_EQ(Values(m), (Matrix{{1, 2, 3}, {4, 5, 6}}));
  char* slots[2] = {};
  m = Described(nullptr, 2, 0, charMatrix, slots);
  ASSERT_EQ(amatGetMatrix(&file, &m, 0, nullptr, 1), 0) << amatMessage;
  EXPECT_EQ(Rows(m), (std::vector<std::string>{"x", "yz"}));
  EXPECT_EQ(m.ncol, 2);
  amatGetClose(&file);
  std::free(m.name);
  std::free(slots[0]);
  std::free(slots[1]);
}

// A row-wise binTrans file of 4 columns, open for appending rows; values row k: k, k + 0.5, ...
struct GrowingFile {
  std::string path;
  AmatPutFile out;
  int rows = 0;
  GrowingFile(const std::string& p, int format) : path(p) {
    EXPECT_EQ(amatPutOpen(p.c_str(), format, binTrans, "Atrajectory", "1.1", nullptr, &out), 0);
    EXPECT_EQ(amatPutRinit(&out, "r", 4, realMatrix), 0) << amatMessage;
  }
  ~GrowingFile() { amatPutClose(&out); }
  void Append(int n) {
    for (int k = 0; k < n; ++k, ++rows) {
      float row[4] = {float(rows), rows + 0.5f, rows + 0.25f, -float(rows)};
      ASSERT_EQ(amatPutRrow(&out, row), 0) << amatMessage;
    }
  }
};

Matrix GrowingRows(int from, int to) {
  Matrix rows;
  for (int k = from; k < to; ++k) rows.push_back({double(k), k + 0.5, k + 0.25, -double(k)});
  return rows;
}

// The reader of a growing file after its first read of "r" as row blocks, with the places
// of the matrix's header and of its rows not read yet.
struct GrowthReader {
  AmatGetFile file;
  amatrix m;
  off_t header = 0, dataPos = 0;
  explicit GrowthReader(const std::string& path) {
    EXPECT_EQ(amatGetOpen(path.c_str(), "Atrajectory", "1.1", &file), 0) << amatMessage;
    header = ftello(file.fp);
    m = Described(nullptr, 0, 0, realRowMatrix, nullptr);
    EXPECT_EQ(amatGetMatrix(&file, &m, 0, nullptr, 1), 0) << amatMessage;
    dataPos = ftello(file.fp);
  }
  ~GrowthReader() {
    amatDelMatrix(&m);
    amatGetClose(&file);
  }
  // Reads the matrix again from its header, the rows from `from` on.
  int ReadAgain(off_t from) {
    EXPECT_EQ(fseeko(file.fp, header, SEEK_SET), 0);
    return amatGetMatrix(&file, &m, 0, &from, 1);
  }
  std::vector<float*> Rows() const {
    float** rows = static_cast<float**>(m.data);
    return std::vector<float*>(rows, rows + m.nrowAlloc);
  }
};

// Guards growth reading in both formats: the row array grows to twice its size or to the rows
// on file, only the new rows are read, and the rows read before keep their blocks.
TEST(MatRead, GrowthReading) {
  for (int format : {1, 0}) {
    SCOPED_TRACE(format);
    GrowingFile grow(TempPath("grow.mat"), format);
    grow.Append(3);
    GrowthReader in(grow.path);
    EXPECT_EQ(in.m.nrowAlloc, 10);
    EXPECT_EQ(in.m.nrowRead, 3);
    EXPECT_EQ(Values(in.m), GrowingRows(0, 3));
    const std::vector<float*> before = in.Rows();

    grow.Append(15);
    ASSERT_EQ(in.ReadAgain(in.dataPos), 0) << amatMessage;
    EXPECT_EQ(in.m.nrow, 18);
    EXPECT_EQ(in.m.nrowAlloc, 20);
    EXPECT_EQ(in.m.nrowRead, 18);
    const std::vector<float*> after = in.Rows();
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 3, after.begin()));
    EXPECT_EQ(Values(in.m), GrowingRows(0, 18));

    // No new rows: nothing changes.
    ASSERT_EQ(in.ReadAgain(ftello(in.file.fp)), 0) << amatMessage;
    EXPECT_EQ(in.m.nrowAlloc, 20);
    EXPECT_EQ(Values(in.m), GrowingRows(0, 18));
  }
}

// Guards what the file may not do between two reads of a growing matrix (mended: the header
// read again was not checked): negative dimensions, other columns, fewer rows; and what the
// caller may not give.
TEST(MatRead, GrowthRefusesChangedHeaders) {
  struct Case {
    const char* what;
    int32_t mrows, ncols;  // stored: columns of the matrix, rows of the matrix
    int status;
    const char* message;
  } cases[] = {
      {"negative rows", 4, -5, 4,
       "Wrong row dimension (= -5) of matrix \"r\" on file \"$\".\nDimension must be >= 0.\n"},
      {"negative columns", -4, 5, 4,
       "Wrong column dimension (= -4) of matrix \"r\" on file \"$\".\nDimension must be >= 0.\n"},
      {"other columns", 5, 3, 2,
       "Error when reading matrix \"r(3,5)\" from file \"$\",\nbecause column dimension = 4 "
       "required.\n"},
      {"fewer rows", 4, 2, 2,
       "Error when reading matrix \"r(2,4)\" from file \"$\",\nbecause row dimension >= 3 "
       "required.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrowingFile grow(TempPath("changed.mat"), 1);
    grow.Append(3);
    GrowthReader in(grow.path);
    const amatrix kept = in.m;
    FILE* edit = std::fopen(grow.path.c_str(), "r+b");
    ASSERT_NE(edit, nullptr);
    const int32_t dims[2] = {c.mrows, c.ncols};
    ASSERT_EQ(fseeko(edit, in.header + 4, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(dims, sizeof dims, 1, edit), 1u);
    std::fclose(edit);
    EXPECT_EQ(in.ReadAgain(in.dataPos), c.status);
    EXPECT_EQ(std::string(amatMessage), WithPath(c.message, grow.path));
    EXPECT_TRUE(SameDescriptor(in.m, kept));
  }

  // The caller's side: a capacity below 0 (a mode left unbuilt) and a place that cannot be.
  GrowingFile grow(TempPath("caller.mat"), 1);
  grow.Append(3);
  GrowthReader in(grow.path);
  grow.Append(1);
  in.m.nrowAlloc = -1;
  EXPECT_EQ(in.ReadAgain(in.dataPos), 4);
  EXPECT_EQ(std::string(amatMessage),
            "Programming error when reading matrix \"r(4,4)\" from file \"" + grow.path +
                "\".\nFunction amatGetMatrix is called to read the new rows of the matrix\nwith "
                "matrix.nrowAlloc = -1 (must be >= 0).\n");
  in.m.nrowAlloc = 10;
  EXPECT_EQ(in.ReadAgain(-1), 4);
  EXPECT_EQ(std::string(amatMessage),
            "Error when reading matrix \"r(4,4)\" from file \"" + grow.path +
                "\",\nbecause the file cannot be positioned where its rows not read yet "
                "start:\nInvalid argument\n");
  EXPECT_EQ(in.m.nrow, 3);
  ASSERT_EQ(in.ReadAgain(in.dataPos), 0);
  EXPECT_EQ(Values(in.m), GrowingRows(0, 4));
}

// Guards a growth read that fails after the row array grew (mended: the pointers of the rows
// it had made stayed on freed blocks): the caller keeps the larger array, its old rows, and
// NULL beyond them. The stop hook is asked before each new row block and before each row read.
TEST(MatRead, GrowthFailureLeavesNoStalePointers) {
  static int hookCalls, stopAt;
  struct Case {
    const char* what;
    long failingAllocation;
    int stopAtCall;
  } cases[] = {
      {"a row block cannot be allocated", 6, 0},
      {"stopped before a row block", 0, 6},
      {"stopped before a row is read", 0, 15 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GrowingFile grow(TempPath("fail.mat"), 1);
    grow.Append(3);
    GrowthReader in(grow.path);
    const std::vector<float*> before = in.Rows();
    grow.Append(15);

    hookCalls = 0;
    stopAt = c.stopAtCall;
    amatAllocFailAt(c.failingAllocation);  // the row array first, then the row blocks
    if (stopAt > 0) amatReadStopHook = [] { return ++hookCalls == stopAt ? 1 : 0; };
    EXPECT_EQ(in.ReadAgain(in.dataPos), 4);
    amatAllocFailAt(0);
    amatReadStopHook = nullptr;
    EXPECT_EQ(std::string(amatMessage),
              stopAt == 0 ? "Error when reading numeric matrix \"r(18,4)\" from file\n\"" +
                                grow.path +
                                "\", since it is not possible to allocate storage for\n72 "
                                "numeric elements.\n"
                          : "Reading of file \"" + grow.path + "\" stopped by user.\n");
    EXPECT_EQ(in.m.nrow, 3);
    EXPECT_EQ(in.m.nrowAlloc, 20);
    std::vector<float*> after(before.begin(), before.begin() + 3);
    after.resize(20, nullptr);
    EXPECT_EQ(in.Rows(), after);
    EXPECT_EQ(Values(in.m), GrowingRows(0, 3));
  }
}

// Guards every single failing allocation while opening and reading, in both formats: status
// 4 or 5, nothing left allocated (the sanitizer build checks) and nothing open.
TEST(MatRead, EveryFailingAllocation) {
  const char* rows[] = {"ab", "abcd"};
  for (int format : {1, 0}) {
    SCOPED_TRACE(format);
    std::string path = TempPath("alloc.mat");
    {
      GrowingFile grow(path, format);
      grow.Append(12);
      ASSERT_EQ(amatPutRclose(&grow.out), 0);
      ASSERT_EQ(amatPutMatrix(&grow.out, Described("C", 2, 0, charMatrix, rows)), 0);
    }
    const int descriptors = OpenDescriptors();
    for (long n = 1;; ++n) {
      SCOPED_TRACE(n);
      amatAllocFailAt(n);
      AmatGetFile file;
      int status = amatGetOpen(path.c_str(), "Atrajectory", nullptr, &file);
      amatrix r = Described(nullptr, 0, 0, realRowMatrix, nullptr);
      amatrix c = Described(nullptr, 0, 0, voidMatrix, nullptr);
      if (status == 0) status = amatGetMatrix(&file, &r, 0, nullptr, 1);
      if (status == 0) status = amatGetNext(&file, &c);
      const long made = amatAllocFailAt(0);
      amatGetClose(&file);
      EXPECT_EQ(OpenDescriptors(), descriptors);
      if (made < n) {  // nothing failed: the whole file was read
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Values(r), GrowingRows(0, 12));
        EXPECT_EQ(Rows(c), (std::vector<std::string>{"ab", "abcd"}));
        amatDelMatrix(&r);
        amatDelMatrix(&c);
        break;
      }
      EXPECT_TRUE(status == 4 || status == 5) << status << " " << amatMessage;
      amatDelMatrix(&r);
      amatDelMatrix(&c);
    }
  }
}

}  // namespace
