// Binary files against an independent MAT version 4 implementation (libmatio), both ways.
// libmatio reads version 4 numeric matrices of every precision as doubles, so the stored
// element types are checked from the header bytes themselves.
#include <gtest/gtest.h>
#include <matio.h>

#include "matfile/matrix_functions.h"
#include "matfile_files.h"
#include "matio_files.h"
#include "source/arrays.h"
#include "source/context.h"

namespace {

using namespace matfiletest;

// Guards that our writers' files are standard version 4 files: libmatio loads each matrix with
// its values and dimensions (binTrans matrices as stored, transposed), and the type codes are
// those of 32-bit integers, floats, doubles and bytes.
TEST(MatIndependent, OurFilesLoadWithMatio) {
  // The writers take elements by columns, so these six make the 2 x 3 matrix with the rows (1, 2,
  // 3) and (-4, 5, 6); doubles below is laid out the same way.
  const int32_t ints[] = {1, -4, 2, 5, 3, 6};
  const float floats[] = {0.5f, -1.5f};
  const double doubles[] = {1, 4, 2, 5, 3, 6};
  // The writer is called with 0 columns for these rows and goes by the longest, "abcd", so the
  // matrix gets 4 columns and "ab" has to be filled up.
  const char* rows[] = {"ab", "abcd"};
  for (int order : {binNormal, binTrans}) {
    SCOPED_TRACE(order);
    std::string path = TempPath("ours.mat");
    PutFile out(path, 1, order);
    ASSERT_EQ(amatPutIntBin(&out.file, "I", 2, 3, ints), 0);
    ASSERT_EQ(amatPutFloatBin(&out.file, "F", 2, 1, floats), 0);
    ASSERT_EQ(amatPutDoubleBin(&out.file, "D", 2, 3, doubles), 0);
    ASSERT_EQ(amatPutCharBin(&out.file, "C", 2, 0, rows, ' '), 0);
    std::string bytes = out.Close();
    // In a version 4 type code the tens digit is the precision and the last digit marks text: 20
    // is a 32-bit integer, 10 a float, 0 a double, and 51 bytes that hold text. The storage order
    // is not part of the code, so both rounds expect the same four.
    EXPECT_EQ(TypeCodes(bytes), (std::vector<int32_t>{20, 10, 0, 51}));

    std::vector<Loaded> loaded = LoadWithMatio(path);
    ASSERT_EQ(loaded.size(), 4u);
    const bool t = order == binTrans;
    // libmatio hands the values back by columns. With binNormal that is the array as it was
    // passed; binTrans stores the 3 x 2 transpose, whose columns are the original rows, so 1, 2, 3
    // comes first and then -4, 5, 6.
    const std::vector<double> i23 = t ? std::vector<double>{1, 2, 3, -4, 5, 6}
                                      : std::vector<double>{1, -4, 2, 5, 3, 6};
    const std::vector<double> d23 = t ? std::vector<double>{1, 2, 3, 4, 5, 6}
                                      : std::vector<double>{1, 4, 2, 5, 3, 6};
    struct Expect {
      const char* name;
      size_t nrow, ncol;
      std::vector<double> values;
    } numeric[] = {{"I", t ? 3u : 2u, t ? 2u : 3u, i23},
                   {"F", t ? 1u : 2u, t ? 2u : 1u, {0.5, -1.5}},
                   {"D", t ? 3u : 2u, t ? 2u : 3u, d23}};
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(loaded[k].name, numeric[k].name);
      EXPECT_EQ(loaded[k].classType, MAT_C_DOUBLE);
      EXPECT_EQ(loaded[k].nrow, numeric[k].nrow);
      EXPECT_EQ(loaded[k].ncol, numeric[k].ncol);
      EXPECT_EQ(loaded[k].values, numeric[k].values);
    }
    EXPECT_EQ(loaded[3].classType, MAT_C_CHAR);
    EXPECT_EQ(loaded[3].nrow, t ? 4u : 2u);
    EXPECT_EQ(loaded[3].ncol, t ? 2u : 4u);
    // By columns the binNormal bytes are aa, bb, \0c and " d": the row "ab" is followed by its
    // terminating null and then by the fill character, while binTrans has two blanks there. The
    // length 8 must be given, because a string built from the literal alone would end at that
    // null.
    EXPECT_EQ(loaded[3].bytes, t ? std::string("ab  abcd") : std::string("aabb\0c d", 8));
  }
}

// Guards reading files that another writer made: libmatio's doubles and 32-bit integers come
// back with their type codes, types and values.
TEST(MatIndependent, MatioFilesReadBack) {
  std::string path = TempPath("matio.mat");
  mat_t* mat = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT4);
  ASSERT_NE(mat, nullptr);
  size_t dims[2] = {2, 3};
  // With dims 2 x 3, by columns, the rows are (1.5, 3, 5e-300) and (-2, 4, 6). 5e-300 lies below
  // the range of a float, so it would come back as 0 if the values passed through one.
  double d[] = {1.5, -2, 3, 4, 5e-300, 6};
  // Holds both ends of the 32-bit range. The lowest is spelled -2147483647 - 1 because the literal
  // 2147483648 does not fit in an int. A double represents both ends exactly, so the values can be
  // compared for equality.
  int32_t i[] = {1, -2, 2147483647, 4, -2147483647 - 1, 6};
  matvar_t* v = Mat_VarCreate("Dm", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, d, 0);
  ASSERT_EQ(Mat_VarWrite(mat, v, MAT_COMPRESSION_NONE), 0);
  Mat_VarFree(v);
  v = Mat_VarCreate("Im", MAT_C_INT32, MAT_T_INT32, 2, dims, i, 0);
  ASSERT_EQ(Mat_VarWrite(mat, v, MAT_COMPRESSION_NONE), 0);
  Mat_VarFree(v);
  // Must come before the bytes are read, since output can stay buffered until the file is closed.
  Mat_Close(mat);
  EXPECT_EQ(TypeCodes(ReadFile(path)), (std::vector<int32_t>{0, 20}));

  GetFile in(path, 1, binNormal);
  amatrix m;
  ASSERT_EQ(ReadNext(&in.file, &m, nullptr), 0) << amatMessage;
  EXPECT_STREQ(m.name, "Dm");
  EXPECT_EQ(m.type, doubleMatrix);
  EXPECT_EQ(Values(m), (Matrix{{1.5, 3, 5e-300}, {-2, 4, 6}}));
  amatDelMatrix(&m);
  ASSERT_EQ(ReadNext(&in.file, &m, "Im"), 0) << amatMessage;
  EXPECT_EQ(m.type, integerMatrix);
  EXPECT_EQ(Values(m), (Matrix{{1, 2147483647, -2147483648.0}, {-2, 4, 6}}));
  amatDelMatrix(&m);
  // Both matrices have been consumed, so the next read reports the end of the file, status 3.
  EXPECT_EQ(ReadNext(&in.file, &m, nullptr), 3);
}

// Guards that the files of the writing interface are standard version 4 files: one matrix
// written whole, a trajectory-like file written row by row (matrices stored transposed, an
// empty one as 3 x 0, doubles for a doubleMatrix), and the files of the matrix functions.
TEST(MatIndependent, WrittenFilesLoadWithMatio) {
  const double d23[] = {1, 4, 2, 5, 3, 6};
  std::string one = TempPath("one.mat");
  ASSERT_EQ(amatPutFile(one.c_str(), 1, Described("A", 2, 3, doubleMatrix, d23)), 0);
  std::vector<Loaded> loaded = LoadWithMatio(one);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].name, "A");
  // Packs both dimensions into one number, so 23 means 2 x 3.
  EXPECT_EQ(loaded[0].nrow * 10 + loaded[0].ncol, 23u);
  EXPECT_EQ(loaded[0].values, (std::vector<double>{1, 4, 2, 5, 3, 6}));

  std::string rows = TempPath("rows.mat");
  AmatPutFile out;
  ASSERT_EQ(amatPutOpen(rows.c_str(), 1, binTrans, "Atrajectory", "1.1", nullptr, &out), 0);
  ASSERT_EQ(amatPutRinit(&out, "r", 3, realMatrix), 0);
  const float r0[] = {1, 2, 3}, r1[] = {4.5f, 5, 6};
  ASSERT_EQ(amatPutRrow(&out, r0), 0);
  ASSERT_EQ(amatPutRrow(&out, r1), 0);
  ASSERT_EQ(amatPutRclose(&out), 0);
  ASSERT_EQ(amatPutRinit(&out, "e", 3, realMatrix), 0);
  // Closing right after amatPutRinit leaves a matrix without rows. Its row length is still stored
  // as the first dimension, which gives 3 x 0.
  ASSERT_EQ(amatPutRclose(&out), 0);
  ASSERT_EQ(amatPutRinit(&out, "d", 2, doubleMatrix), 0);
  // amatPutRrow is given float rows for a doubleMatrix too, and the elements are widened on the
  // way to the file. The value to expect is therefore double(third), not the closer 1.0 / 3.
  const float third = 1.0f / 3, d0[] = {third, -2.5f};
  ASSERT_EQ(amatPutRrow(&out, d0), 0);
  // Readable while still open.
  EXPECT_EQ(LoadWithMatio(rows).size(), 4u);
  ASSERT_EQ(amatPutRclose(&out), 0);
  amatPutClose(&out);
  EXPECT_EQ(TypeCodes(ReadFile(rows)), (std::vector<int32_t>{51, 10, 10, 0}));
  loaded = LoadWithMatio(rows);
  ASSERT_EQ(loaded.size(), 4u);
  EXPECT_EQ(loaded[0].name, "Aclass");
  // 411 means 4 x 11: the class matrix is stored untransposed even in a binTrans file, and its
  // width is the length of "Atrajectory".
  EXPECT_EQ(loaded[0].nrow * 100 + loaded[0].ncol, 411u);
  // The first stored column holds the first character of each row: "Atrajectory", "1.1", the blank
  // row for the description passed as NULL, and "binTrans".
  EXPECT_EQ(loaded[0].bytes.substr(0, 4), "A1 b");
  struct Expect {
    const char* name;
    size_t nrow, ncol;
    std::vector<double> values;
  } expected[] = {{"r", 3, 2, {1, 2, 3, 4.5, 5, 6}}, {"e", 3, 0, {}}, {"d", 2, 1, {double(third), -2.5}}};
  // loaded[0] is the class matrix, so the matrices written by rows start at index 1.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(loaded[k + 1].name, expected[k].name);
    EXPECT_EQ(loaded[k + 1].nrow, expected[k].nrow);
    EXPECT_EQ(loaded[k + 1].ncol, expected[k].ncol);
    EXPECT_EQ(loaded[k + 1].values, expected[k].values);
  }

  RuntimeSectionReset();
  std::string real = TempPath("real.mat");
  RealArray x = RealMatrixAlloc(2, 3);
  for (int k = 0; k < 6; ++k) x.data[k] = k + 1;
  ASSERT_EQ(WriteRealMatrix(real.c_str(), "X", x, 0), 1);
  RealArray v = RealVectorAlloc(3);
  for (int k = 0; k < 3; ++k) v.data[k] = k * 0.5;
  IntegerArray m = IntegerMatrixAlloc(2, 1);
  m.data[0] = -7;
  m.data[1] = 8;
  StringArray s = StringVectorAlloc(2);
  s.data[0] = "ab";
  s.data[1] = "c";
  // WriteRealMatrix accepts two dimensions only, so the vector of 3 is first turned into a 3 x 1
  // matrix. The last argument 1 appends, which keeps "X" in the file.
  ASSERT_EQ(WriteRealMatrix(real.c_str(), "Y", RealMatrix(v), 1), 1);
  std::string several = TempPath("several.mat");
  WriteMatrices(several.c_str(), 3, "v", 3, 1, &v, "m", 1, 2, &m, "s", 4, 1, &s);
  RuntimeSectionReset();
  EXPECT_EQ(TypeCodes(ReadFile(real)), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(TypeCodes(ReadFile(several)), (std::vector<int32_t>{0, 20, 51}));
  loaded = LoadWithMatio(real);
  ASSERT_EQ(loaded.size(), 2u);
  // x was filled by rows with 1 to 6, and the file holds it by columns, hence 1, 4, 2, 5, 3, 6.
  EXPECT_EQ(loaded[0].values, (std::vector<double>{1, 4, 2, 5, 3, 6}));
  EXPECT_EQ(loaded[1].nrow * 10 + loaded[1].ncol, 31u);
  loaded = LoadWithMatio(several);
  ASSERT_EQ(loaded.size(), 3u);
  EXPECT_EQ(loaded[0].values, (std::vector<double>{0, 0.5, 1}));
  EXPECT_EQ(loaded[1].values, (std::vector<double>{-7, 8}));
  EXPECT_EQ(loaded[2].classType, MAT_C_CHAR);
  // "ab" and "c" form a 2 x 2 character matrix with the columns "ac" and "b\0": the shorter string
  // is filled with a null here, not with a blank.
  EXPECT_EQ(loaded[2].bytes, std::string("acb\0", 4));
}

// Guards reading libmatio's files through the reading interface: every precision keeps its
// type and dimensions, and the matrix functions read the values.
TEST(MatIndependent, MatioFilesThroughTheReaders) {
  std::string path = TempPath("matio3.mat");
  mat_t* mat = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT4);
  ASSERT_NE(mat, nullptr);
  size_t dims[2] = {3, 2};
  double d[] = {1, 2, 3, 4, 5, 6.5};
  float f[] = {1, 2, 3, 4, 5, 6.5f};
  int32_t i[] = {1, 2, 3, 4, 5, -6};
  struct Variable {
    const char* name;
    matio_classes classType;
    matio_types dataType;
    void* data;
  } variables[] = {{"D", MAT_C_DOUBLE, MAT_T_DOUBLE, d},
                   {"F", MAT_C_SINGLE, MAT_T_SINGLE, f},
                   {"I", MAT_C_INT32, MAT_T_INT32, i}};
  for (const Variable& w : variables) {
    matvar_t* v = Mat_VarCreate(w.name, w.classType, w.dataType, 2, dims, w.data, 0);
    ASSERT_EQ(Mat_VarWrite(mat, v, MAT_COMPRESSION_NONE), 0) << w.name;
    Mat_VarFree(v);
  }
  Mat_Close(mat);
  EXPECT_EQ(TypeCodes(ReadFile(path)), (std::vector<int32_t>{0, 10, 20}));

  AmatGetFile file;
  ASSERT_EQ(amatGetOpen(path.c_str(), "NoClass", nullptr, &file), 0);
  const int types[] = {doubleMatrix, realMatrix, integerMatrix};
  amatrix m;
  for (int k = 0; k < 3; ++k) {
    // The descriptor is also the requirement for the read: 3 x 2, with name and type left open.
    // The read fills it in, so it has to be set up again in each round.
    m = Described(nullptr, 3, 2, voidMatrix, nullptr);
    ASSERT_EQ(amatGetMatrix(&file, &m, 0, nullptr, 1), 0) << amatMessage;
    EXPECT_STREQ(m.name, variables[k].name);
    EXPECT_EQ(m.type, types[k]);
    EXPECT_EQ(m.nrow * 10 + m.ncol, 32);
    amatDelMatrix(&m);
  }
  amatGetClose(&file);
  RuntimeSectionReset();
  RealArray a = ReadRealMatrix(path.c_str(), "F", 3, 2);
  // d, f and i hold the columns (1, 2, 3) and (4, 5, 6.5 or -6), while a RealArray is ordered by
  // rows, so the sequence changes to 1, 4, 2, 5, 3 and the last value. 6.5 is exact in a float, so
  // equality holds after widening.
  EXPECT_EQ(std::vector<double>(a.data, a.data + 6), (std::vector<double>{1, 4, 2, 5, 3, 6.5}));
  a = ReadRealMatrix(path.c_str(), "I", 3, 2);
  EXPECT_EQ(std::vector<double>(a.data, a.data + 6), (std::vector<double>{1, 4, 2, 5, 3, -6}));
  RuntimeSectionReset();
}

}  // namespace
