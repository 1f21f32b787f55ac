// The matrix functions of model code: their failures with the assertion's condition and
// message, the values they read and write, appending, and that no call leaves a file open.
#include <gtest/gtest.h>

#include <functional>

#include "extc/extc_support.h"
#include "matfile/matrix_functions.h"
#include "matfile_files.h"
#include "source/arrays.h"
#include "source/strings.h"

namespace {

using namespace matfiletest;

// Pairs the text of the failed assertion with its message, so that one comparison covers both. The
// two operators below let EXPECT_EQ compare such pairs and print them when they differ.
struct Failure {
  std::string condition, message;
};
bool operator==(const Failure& a, const Failure& b) {
  return a.condition == b.condition && a.message == b.message;
}
std::ostream& operator<<(std::ostream& os, const Failure& f) {
  return os << "[" << f.condition << "] " << f.message;
}

// The condition and message of the assertion that ends f, or "(returned)".
Failure FailureOf(const std::function<void()>& f) {
  std::string message = ModelErrorMessage(f);
  // An empty message means that f came back normally. The record list is then not touched, since
  // front() on an empty list is undefined; otherwise its first text is the condition.
  Failure out{message.empty() ? "(returned)" : Recorded().front().text, message};
  *InstanceStatus() = 0;
  // A failed call leaves its arrays and strings behind, because the assertion cuts it short.
  // Resetting here lets the next case in the same process start with empty buffers.
  RuntimeSectionReset();
  return out;
}

const double kA32[] = {1, 3, 5, 2, 4, 6};  // rows (1, 2), (3, 4), (5, 6)
const double kW22[] = {1, 3, 2, 4};
const int32_t kI22[] = {1, 3, -2, 4};
// Serves as both the 1 x 4 matrix V1 and the 4 x 1 matrix V4, since a vector's elements are stored
// in the same sequence either way.
const double kV4[] = {1, 2, 3, 4};
const double kS[] = {2.5};
const int32_t kK[] = {7};
const char* const kC[] = {"abc"};
// The two trailing blanks show whether reading a string keeps them.
const char* const kT[] = {"ab  "};

// The file of the reading tests (binary, no class matrix).
std::string ReadingFile() {
  std::string path = TempPath("read.mat");
  PutMatrices(path, 1, binNormal, nullptr,
              {Described("A", 3, 2, doubleMatrix, kA32), Described("C", 1, 0, charMatrix, kC),
               Described("I", 2, 2, integerMatrix, kI22), Described("W", 2, 2, doubleMatrix, kW22),
               Described("V1", 1, 4, doubleMatrix, kV4), Described("V4", 4, 1, doubleMatrix, kV4),
               Described("S", 1, 1, doubleMatrix, kS), Described("K", 1, 1, integerMatrix, kK),
               Described("T", 1, 0, charMatrix, kT)});
  return path;
}

std::vector<int> Dims(int ndims, const int* dims) { return std::vector<int>(dims, dims + ndims); }
std::vector<double> Data(RealArray a) {
  return std::vector<double>(a.data, a.data + RealNrElements(a));
}

// Arrays of the model code are ordered by rows, so the values are copied straight across. rowMajor
// must hold rows * cols values: more would run past the array, fewer would leave elements unset.
RealArray RealMatrixOf(int rows, int cols, std::vector<double> rowMajor) {
  RealArray a = RealMatrixAlloc(rows, cols);
  for (size_t k = 0; k < rowMajor.size(); ++k) a.data[k] = rowMajor[k];
  return a;
}

// The name and kind rows of an inventory.
std::vector<std::string> Inventory(StringArray a) {
  std::vector<std::string> rows;
  // An inventory has two columns, so row r has its name at 2 * r and its kind at 2 * r + 1. With 0
  // rows the loop does not run and the result is empty.
  for (int r = 0; r < a.dims[0]; ++r) rows.push_back(std::string(a.data[2 * r]) + ":" + a.data[2 * r + 1]);
  return rows;
}

// The descriptors open at the start are the baseline that every test returns to.
class MatrixFunctions : public RecordingTest {
 protected:
  // The base class is set up first, so that a descriptor it may open counts as part of the
  // baseline.
  void SetUp() override {
    RecordingTest::SetUp();
    baseline = OpenDescriptors();
  }
  // The mirror image of SetUp: the count is compared before the base class is torn down, while the
  // conditions under which the baseline was taken still hold.
  void TearDown() override {
    EXPECT_EQ(OpenDescriptors(), baseline);
    RecordingTest::TearDown();
  }
  int baseline = 0;
};

// Guards every failure: the assertion's condition and message, and no descriptor left open.
TEST_F(MatrixFunctions, Failures) {
  const std::string f = ReadingFile();
  const std::string missing = TempPath("missing.mat");
  const std::string out = TempPath("out.mat");
  const char* path = f.c_str();
  // What a search for an absent name ends with: the reader goes through the matrices until the
  // next header is missing. Reading "B" and asking for its size both give this text.
  const std::string endOfFile =
      "Error reading matrix header from file \"" + f + "\":\nEnd-Of-File reached.\n";
  const std::string notOpened = "Not possible to open file \"" + missing + "\": No such file or directory\n";
  struct Case {
    const char* what;
    std::function<void()> call;
    Failure failure;
  } cases[] = {
      {"3 x 2 asked as 2 x 3", [&] { ReadRealMatrix(path, "A", 2, 3); },
       {"rows==amatrix.nrow && cols==amatrix.ncol", "Matrix dimension incorrect"}},
      {"a character matrix", [&] { ReadRealMatrix(path, "C", 1, 3); },
       {"amatrix.type==doubleMatrix || amatrix.type==realMatrix || amatrix.type==integerMatrix",
        "No string matrices allowed"}},
      {"a name not in the file", [&] { ReadRealMatrix(path, "B", 1, 1); }, {"ret<=1", endOfFile}},
      {"no file", [&] { ReadRealMatrix(missing.c_str(), "A", 3, 2); }, {"ret==0", notOpened}},
      {"negative rows, before the file is opened", [&] { ReadRealMatrix(path, "A", -3, 2); },
       {"size>=0", "Array sizes must not be negative"}},
      {"size of a name not in the file", [&] { ReadMatrixSize(path, "B"); }, {"ret<=1", endOfFile}},
      {"inventory of no file", [&] { ReadMatrixInventory(missing.c_str()); }, {"ret==0", notOpened}},
      {"array of 3 dimensions", [&] { ReadRealArray(path, "A", 3); },
       {"(ndims<=2)&&(ndims>=1)", "Current version can only read scalars, vectors, and matrices"}},
      {"vector of a 2 x 2 matrix", [&] { ReadRealArray(path, "W", 1); },
       {"!found_non_one", "vector requires exactly one vector non-unit dimension"}},
      {"scalar of a matrix", [&] { ReadRealScalar(path, "A"); },
       {"RealNrElements(a)==1", "scalar requires exactly one element"}},
      {"integers of whole doubles", [&] { ReadIntegerArray(path, "W", 2); },
       {"amatrix.type==integerMatrix", "Integer matrix required"}},
      {"integer scalar of doubles", [&] { ReadIntegerScalar(path, "S"); },
       {"amatrix.type==integerMatrix", "Integer matrix required"}},
      {"strings of 2 dimensions", [&] { ReadStringArray(path, "T", 2); },
       {"(ndims<=1)&&(ndims>=1)", "Current version can only read scalars and vectors"}},
      {"strings of numbers", [&] { ReadStringArray(path, "A", 1); },
       {"amatrix.type==charMatrix", "Only string matrices allowed"}},
      {"strings of no file", [&] { ReadStringScalar(missing.c_str(), "T"); },
       {"found", "Read of matrix failed"}},
      {"writing a vector as matrix", [&] { WriteRealMatrix(out.c_str(), "X", RealVectorAlloc(3), 0); },
       {"mat.ndims==2", "Only writing of matrices"}},
      {"writing to a directory",
       [&] { WriteMatrices(::testing::TempDir().c_str(), 0); },
       {"false", "failed to open output file"}},
      {"writing 3 dimensions", [&] {
         // The array itself is a valid 1 x 1 matrix; it is the dimension count 3 in the call that
         // gets refused.
         RealArray a = RealMatrixAlloc(1, 1);
         WriteMatrices(out.c_str(), 1, "x", 3, 3, &a);
       },
       {"ndims>=0 && ndims<=2", "Current version can only write scalars, vectors and matrices"}},
      {"type code 2, its value not read", [&] { WriteMatrices(out.c_str(), 1, "x", 2, 0); },
       {"ret==0", "Write of matrix must succeed"}},
      {"a String matrix of two columns", [&] {
         StringArray s = StringMatrixAlloc(1, 2);
         StringFill(s, "x");
         WriteMatrices(out.c_str(), 1, "s", 4, 2, &s);
       },
       {"ret==0", "Write of matrix must succeed"}},
      {"the file's last bytes lost at closing", [&] { WriteMatrices("/dev/full", 1, "x", 3, 0, 1.5); },
       {"ret==0", "Write of matrix must succeed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // FailureOf gives "(returned)" for a call that does not fail, so such a call shows up here as
    // a mismatch instead of passing unnoticed.
    EXPECT_EQ(FailureOf(c.call), c.failure);
    // Compared after every call and not only in TearDown, so that the trace names the case that
    // left a file open.
    EXPECT_EQ(OpenDescriptors(), baseline);
  }
}

// Guards the values and shapes that the readers give, and where their texts live.
TEST_F(MatrixFunctions, Reading) {
  const std::string f = ReadingFile();
  const char* path = f.c_str();
  RealArray a = ReadRealMatrix(path, "A", 3, 2);
  EXPECT_EQ(Data(a), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  RealArray i = ReadRealMatrix(path, "I", 2, 2);
  EXPECT_EQ(Data(i), (std::vector<double>{1, -2, 3, 4}));
  IntegerArray size = ReadMatrixSize(path, "C");
  EXPECT_EQ(Dims(2, size.data), (std::vector<int>{1, 3}));

  // Asked for 1 dimension, both the 1 x 4 and the 4 x 1 matrix give a vector of 4. Asked for 2,
  // the stored shape 4 x 1 is kept.
  struct Case {
    const char* name;
    int ndims;
    std::vector<int> dims;
  } shapes[] = {{"V1", 1, {4}}, {"V4", 1, {4}}, {"V4", 2, {4, 1}}, {"A", 2, {3, 2}}};
  for (const Case& c : shapes) {
    RealArray r = ReadRealArray(path, c.name, c.ndims);
    EXPECT_EQ(Dims(r.ndims, r.dims), c.dims) << c.name;
  }
  EXPECT_EQ(ReadRealScalar(path, "S"), 2.5);
  EXPECT_EQ(ReadIntegerScalar(path, "K"), 7);
  IntegerArray ints = ReadIntegerArray(path, "I", 2);
  EXPECT_EQ(std::vector<int>(ints.data, ints.data + 4), (std::vector<int>{1, -2, 3, 4}));

  // The texts are copies in the simple-string buffer, which the section reset gives back.
  char* base = StringMarkGet();
  const char* t = ReadStringScalar(path, "T");
  EXPECT_STREQ(t, "ab  ");
  // The buffer's mark was at base before the read, so a text between base and the present mark was
  // placed there by this call.
  EXPECT_TRUE(t >= base && t < StringMarkGet());
  StringArray c = ReadStringArray(path, "C", 1);
  EXPECT_EQ(Dims(c.ndims, c.dims), (std::vector<int>{1}));
  EXPECT_STREQ(c.data[0], "abc");
  RuntimeSectionReset();
  // After the reset t and c.data[0] point into released space and must not be used any more.
  EXPECT_EQ(StringMarkGet(), base);
}

// Guards the inventory: kinds in file order, an empty text file, and the second pass bounded
// by the first (mended: a file holding more matrices the second time was written past the
// result; here the first pass stops early at a failing allocation).
TEST_F(MatrixFunctions, Inventory) {
  const int32_t i[] = {1};
  const float x[] = {1};
  const double d[] = {1};
  const char* rows[] = {"r"};
  std::string path = TempPath("kinds.mat");
  PutMatrices(path, 1, binNormal, nullptr,
              {Described("I", 1, 1, integerMatrix, i), Described("F", 1, 1, realMatrix, x),
               Described("D", 1, 1, doubleMatrix, d), Described("C", 1, 0, charMatrix, rows)});
  // Float and double matrices are both reported as Real, and a character matrix counts as Unknown.
  EXPECT_EQ(Inventory(ReadMatrixInventory(path.c_str())),
            (std::vector<std::string>{"I:Integer", "F:Real", "D:Real", "C:Unknown"}));

  std::string text = TempPath("empty.txt");
  // A text file with just its version line is valid and holds no matrices, so the result has 0
  // rows but still 2 columns.
  WriteFile(text, "#1\n");
  StringArray none = ReadMatrixInventory(text.c_str());
  EXPECT_EQ(Dims(none.ndims, none.dims), (std::vector<int>{0, 2}));

  Mark mark;
  MarkGet(&mark);
  // Reserves the place where the next result will go. The slots are cleared and then given back
  // with MarkSet, so the inventory gets the same memory and any slot it does not write is still
  // NULL afterwards.
  const char** slots = StringbufferAlloc(4);
  for (int k = 0; k < 4; ++k) slots[k] = nullptr;
  MarkSet(&mark);
  amatAllocFailAt(4);  // the path, the first name and its data, then the second name
  StringArray first = ReadMatrixInventory(path.c_str());
  amatAllocFailAt(0);
  // The fourth allocation belongs to the second matrix, so the first pass counts one matrix. The
  // result then has 1 row of 2 strings, which is slots[0] and slots[1].
  EXPECT_EQ(Inventory(first), (std::vector<std::string>{"I:Integer"}));
  // Shows that the result really lies in the prepared slots. Without this, the two NULL checks
  // that follow would prove nothing about writing past the end.
  EXPECT_EQ(first.data, slots);
  EXPECT_EQ(slots[2], nullptr);
  EXPECT_EQ(slots[3], nullptr);
}

// Guards writing and appending: the new matrix replaces its namesake and comes last, a missing
// file is created, every other matrix is kept (mended: at most 19 were), and a file that cannot
// be read to its end is left as it is (mended: the matrices after the failure were dropped).
TEST_F(MatrixFunctions, WriteRealMatrix) {
  const double one[] = {1}, two[] = {2}, three[] = {3};
  std::string path = TempPath("append.mat");
  PutMatrices(path, 1, binNormal, nullptr,
              {Described("A", 1, 1, doubleMatrix, one), Described("B", 1, 1, doubleMatrix, two),
               Described("C", 1, 1, doubleMatrix, three)});
  RealArray b = RealMatrixOf(2, 3, {1, 2, 3, 4, 5, 6});
  // The 1 x 1 matrix B is dropped and the 2 x 3 one goes to the end, so the order becomes A, C, B.
  EXPECT_EQ(WriteRealMatrix(path.c_str(), "B", b, 1), 1);
  EXPECT_EQ(Inventory(ReadMatrixInventory(path.c_str())),
            (std::vector<std::string>{"A:Real", "C:Real", "B:Real"}));
  EXPECT_EQ(Data(ReadRealMatrix(path.c_str(), "B", 2, 3)), (std::vector<double>{1, 2, 3, 4, 5, 6}));

  std::string created = TempPath("created.mat");
  // An earlier run may have left this file behind, and the append has to meet a path that does not
  // exist.
  std::remove(created.c_str());
  EXPECT_EQ(WriteRealMatrix(created.c_str(), "B", b, 1), 1);
  EXPECT_EQ(Inventory(ReadMatrixInventory(created.c_str())), (std::vector<std::string>{"B:Real"}));
  // With 0 as the last argument nothing is kept: A, C and B are gone and N is alone in the file.
  EXPECT_EQ(WriteRealMatrix(path.c_str(), "N", b, 0), 1);
  EXPECT_EQ(Inventory(ReadMatrixInventory(path.c_str())), (std::vector<std::string>{"N:Real"}));

  std::vector<std::string> names;
  std::vector<amatrix> many;
  // names is filled completely before pointers into it are taken on the next line. A growing
  // vector moves its strings, and the characters of a short string can move with them, which would
  // leave earlier pointers dangling.
  for (int k = 0; k < 25; ++k) names.push_back("M" + std::to_string(k));
  for (const std::string& n : names) many.push_back(Described(n.c_str(), 1, 1, doubleMatrix, one));
  PutMatrices(path, 1, binNormal, nullptr, many);
  EXPECT_EQ(WriteRealMatrix(path.c_str(), "B", b, 1), 1);
  std::vector<std::string> expected;
  for (const std::string& n : names) expected.push_back(n + ":Real");
  expected.push_back("B:Real");
  EXPECT_EQ(Inventory(ReadMatrixInventory(path.c_str())), expected);

  // A is whole and can be read, but the type code 1000 of X makes the reader fail. The append thus
  // breaks off after one matrix has already been taken in.
  WriteFile(path, Bytes().Header(0, 1, 1, "A").F64(1).Header(1000, 1, 1, "X").F64(2).s);
  const std::string before = ReadFile(path);
  EXPECT_EQ(WriteRealMatrix(path.c_str(), "B", b, 1), 0);
  EXPECT_EQ(std::string(amatMessage).find("Cannot read matrix from file"), 0u) << amatMessage;
  // Compares the file byte for byte, which shows that the failed append wrote nothing to it, not
  // even a copy of A alone.
  EXPECT_EQ(ReadFile(path), before);

  // On Linux /dev/full can be opened, but writing to it fails for lack of space. WriteRealMatrix
  // reports that by returning 0, whereas WriteMatrices ends in an assertion.
  EXPECT_EQ(WriteRealMatrix("/dev/full", "B", b, 0), 0);
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the shapes and types that WriteMatrices gives each kind of value.
TEST_F(MatrixFunctions, WriteMatrices) {
  std::string path = TempPath("several.mat");
  RealArray v = RealVectorAlloc(3);
  for (int k = 0; k < 3; ++k) v.data[k] = k + 0.5;
  IntegerArray m = IntegerMatrixAlloc(2, 3);
  for (int k = 0; k < 6; ++k) m.data[k] = k - 2;
  StringArray s = StringVectorAlloc(2);
  s.data[0] = "a";
  s.data[1] = "bcd";
  // After the count come four arguments per matrix: name, type code (3 real, 1 integer, 4 string),
  // number of dimensions, and value. With 0 dimensions the value itself is passed, otherwise a
  // pointer to the array. The arguments are variadic, so the compiler does not check that they fit
  // the codes.
  WriteMatrices(path.c_str(), 6, "v", 3, 1, &v, "x", 3, 0, 1.25, "m", 1, 2, &m, "k", 1, 0, 9,
                "s", 4, 1, &s, "t", 4, 0, "text");

  // The shapes follow from the values: a vector becomes a single column, a scalar 1 x 1, and
  // strings get one row each with the longest setting the columns, so "a" and "bcd" make 2 x 3.
  struct Expected {
    const char* name;
    int type, nrow, ncol;
    Matrix values;
  } expected[] = {
      {"v", doubleMatrix, 3, 1, {{0.5}, {1.5}, {2.5}}},
      {"x", doubleMatrix, 1, 1, {{1.25}}},
      {"m", integerMatrix, 2, 3, {{-2, -1, 0}, {1, 2, 3}}},
      {"k", integerMatrix, 1, 1, {{9}}},
      {"s", charMatrix, 2, 3, {}},
      {"t", charMatrix, 1, 4, {}},
  };
  AmatGetFile file;
  ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  amatrix read;
  amatInitMatrix(&read);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(amatGetNext(&file, &read), 0) << amatMessage;
    EXPECT_STREQ(read.name, e.name);
    EXPECT_EQ(read.type, e.type);
    EXPECT_EQ(read.nrow, e.nrow);
    EXPECT_EQ(read.ncol, e.ncol);
    // Character matrices have no numbers to compare; their texts are checked after the loop
    // through the string readers.
    if (e.type != charMatrix) {
      EXPECT_EQ(Values(read), e.values);
    }
    // Releases the matrix and leaves the descriptor empty, so that nothing of it is carried into
    // the next read.
    amatDelMatrix(&read);
  }
  amatGetClose(&file);
  StringArray texts = ReadStringArray(path.c_str(), "s", 1);
  EXPECT_STREQ(texts.data[1], "bcd");
  EXPECT_STREQ(ReadStringScalar(path.c_str(), "t"), "text");
}

}  // namespace
