// MAT version 4 binary matrices: exact bytes in both storage orders, the header's type code
// and name rules, element conversions, and malformed or truncated files.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "matfile_files.h"

namespace {

using namespace matfiletest;

// Writes small matrices through the binary writers or builds files byte by byte, then compares
// file bytes, returned status, amatMessage and decoded values with literals. A round trip runs
// PutFile, a writer, Close, GetFile and ReadNext; Close has to come before the reading, since it
// flushes the stdio buffer. Malformed headers go in through Bytes and WriteFile instead, because
// the writers are not asked for them. Other tests call the element readers directly on a
// descriptor they fill in. amatMessage, the stop hook and the allocation counter are shared state,
// so a message is checked before the next failing call replaces it.
const double kRows23[] = {1, 4, 2, 5, 3, 6};  // rows (1, 2, 3) and (4, 5, 6), column-major

// Guards the element order of both storage orders, byte for byte, and reading them back.
TEST(MatBinary, DoubleMatrixInBothOrders) {
  // Each expected file is 70 bytes: 20 for five 4-byte fields, 2 for "A" and its NUL, and 48 for
  // six doubles. binTrans stores the transpose column by column, so its header says 3 by 2 and the
  // doubles come out row after row.
  struct Case {
    int order;
    Bytes expected;
  } cases[] = {
      {binNormal, Bytes().Header(0, 2, 3, "A").F64(1).F64(4).F64(2).F64(5).F64(3).F64(6)},
      {binTrans, Bytes().Header(0, 3, 2, "A").F64(1).F64(2).F64(3).F64(4).F64(5).F64(6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    std::string path = TempPath("d.mat");
    PutFile out(path, 1, c.order);
    ASSERT_EQ(amatPutDoubleBin(&out.file, "A", 2, 3, kRows23), 0);
    EXPECT_EQ(out.Close(), c.expected.s);
    // The last field is the name length with its NUL, so 2 for "A". The two dimensions change
    // places with the order, although the writer is given 2 and 3 both times.
    const int32_t header[5] = {0, c.order == binNormal ? 2 : 3, c.order == binNormal ? 3 : 2, 0, 2};
    // The header is also kept in the file record, where it can still be compared after the stream
    // is closed.
    EXPECT_EQ(0, std::memcmp(out.file.header, header, sizeof header));

    // The order is not stored in the file: the reader must be told the one used for writing. With
    // it, both files give back the same 2 by 3 matrix.
    GetFile in(path, 1, c.order);
    amatrix m;
    ASSERT_EQ(ReadNext(&in.file, &m, nullptr), 0) << amatMessage;
    EXPECT_STREQ(m.name, "A");
    EXPECT_EQ(m.type, doubleMatrix);
    EXPECT_EQ(Values(m), (Matrix{{1, 2, 3}, {4, 5, 6}}));
    // With no required name, the name belongs to the matrix, and amatDelMatrix releases it
    // together with the elements.
    amatDelMatrix(&m);
  }
}

// Guards the character layout (NUL after a shorter row, then padding; no NUL in binTrans) and
// how blanks and NULs are stripped on reading.
TEST(MatBinary, CharacterMatrixPaddingAndStripping) {
  // The width argument below is 0, so the writer takes the longest row, 4, as the number of
  // columns.
  const char* rows[] = {"ab", "abcd"};
  // In binNormal the characters go column by column: "aa", "bb", NUL with "c", blank with "d".
  // That is why the text holds a NUL and needs its explicit length of 8. On reading, the NUL ends
  // the first row, so both strip settings give "ab". binTrans has no NUL, so the padding survives
  // as "ab  " when stripping is off.
  struct Case {
    int order;
    Bytes expected;
    std::vector<std::string> strip1, strip0;
  } cases[] = {
      {binNormal, Bytes().Header(51, 2, 4, "C").Text(std::string("aabb\0c d", 8)), {"ab", "abcd"},
       {"ab", "abcd"}},
      {binTrans, Bytes().Header(51, 4, 2, "C").Text("ab  abcd"), {"ab", "abcd"}, {"ab  ", "abcd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    std::string path = TempPath("c.mat");
    PutFile out(path, 1, c.order);
    ASSERT_EQ(amatPutCharBin(&out.file, "C", 2, 0, rows, ' '), 0);
    ASSERT_EQ(out.Close(), c.expected.s);
    // The file is written once and opened afresh for each strip setting, so that both reads start
    // at the header.
    for (int strip : {1, 0}) {
      GetFile in(path, 1, c.order);
      amatrix m;
      ASSERT_EQ(ReadNext(&in.file, &m, nullptr, voidMatrix, strip), 0) << amatMessage;
      EXPECT_EQ(m.type, charMatrix);
      // The column count remains the stored width, even where the rows come back shorter.
      EXPECT_EQ(m.ncol, 4);
      EXPECT_EQ(Rows(m), strip ? c.strip1 : c.strip0);
      amatDelMatrix(&m);
    }
  }

  // A row of blanks only, a NULL row and the caller's padding.
  std::string path = TempPath("blank.mat");
  // The longest row has 3 characters, so the rows are stored as "x..", three blanks and "...".
  const char* blanks[] = {"x", "   ", nullptr};
  PutFile out(path, 1, binTrans);
  ASSERT_EQ(amatPutCharBin(&out.file, "B", 3, 0, blanks, '.'), 0);
  EXPECT_EQ(out.Close(), Bytes().Header(51, 3, 3, "B").Text("x..   ...").s);
  GetFile in(path, 1, binTrans);
  amatrix m;
  ASSERT_EQ(ReadNext(&in.file, &m, nullptr), 0) << amatMessage;
  // Stripping removes blanks, not the padding character, so the dots stay. A row with nothing left
  // after stripping comes back as a NULL pointer, which Rows shows as "<NULL>", while the row
  // written from a NULL pointer comes back as its three dots.
  EXPECT_EQ(Rows(m), (std::vector<std::string>{"x..", "<NULL>", "..."}));
  amatDelMatrix(&m);
}

// Guards the header rules: the type code digits, imagf, and how names are compared.
TEST(MatBinary, HeaderCases) {
  // The two names agree in their first 100 characters and differ only in length, so a comparison
  // cut at 100 cannot tell them apart.
  const std::string n100(100, 'n'), n150 = n100 + std::string(50, 'x');
  // The type code is read by decimal digits: T is the units, P the tens, O the hundreds. So 110
  // has P = 1 and T = 0 and gives floats, while 11 has P = 1 and T = 1, a character matrix with a
  // precision that is refused. Status 2 means that the name is not the required one; the other
  // refusals here give 4.
  struct Case {
    const char* what;
    Bytes file;
    const char* required;
    int status;
    const char* message;  // start of amatMessage on failure
    // Failing cases leave out these last two members and get the defaults, which are not looked at
    // for them.
    int type = 0;  // on success
    Matrix values = {};
  } cases[] = {
      {"type 1000 refused", Bytes().Header(1000, 1, 1, "A").F64(1), nullptr, 4,
       "Cannot read matrix from file \"$\".\nThe file has incorrect format (note that binary "
       "files must be saved with '-v4' in MATLAB).\n"},
      {"P = 3 refused", Bytes().Header(30, 1, 1, "A").F64(1), nullptr, 4,
       "Wrong precision flag (= 3) of numeric matrix \"A\" on file \"$\"\nFlag must be 0 (= "
       "64-bit) or 1 (32-bit).\n"},
      {"P = 4 refused", Bytes().Header(40, 1, 1, "A").F64(1), nullptr, 4, "Wrong precision flag (= 4)"},
      {"P = 5 on a numeric matrix refused", Bytes().Header(50, 1, 1, "A").F64(1), nullptr, 4,
       "Wrong precision flag (= 5) of numeric"},
      {"T = 2 refused", Bytes().Header(2, 1, 1, "A").F64(1), nullptr, 4,
       "Wrong type flag (= 2) of matrix \"A\" on file \"$\".\nThe type flag must be 0 (= numeric "
       "matrix) or 1 (= character matrix).\n"},
      {"character matrix with P = 1 refused", Bytes().Header(11, 1, 1, "A").F32(65), nullptr, 4,
       "Wrong precision flag (= 1) of character matrix \"A(1,1)\"\non file \"$\".\nFlag must be 0 "
       "(= 64-bit) or 5 (= 8-bit unsigned integer).\n"},
      {"O digit ignored: 110 reads as floats", Bytes().Header(110, 1, 2, "A").F32(1.5f).F32(-2),
       nullptr, 0, nullptr, realMatrix, {{1.5, -2}}},
      {"P = 2 reads 32-bit integers", Bytes().Header(20, 1, 2, "A").I32(7).I32(-9), nullptr, 0,
       nullptr, integerMatrix, {{7, -9}}},
      {"imagf 1 read as 0", Bytes().Header(0, 1, 1, "A", 1).F64(3).F64(99), nullptr, 0, nullptr,
       doubleMatrix, {{3}}},
      {"namlen 0: an empty name", Bytes().I32(0).I32(1).I32(1).I32(0).I32(0).F64(4), nullptr, 0,
       nullptr, doubleMatrix, {{4}}},
      {"required name of 100 matches", Bytes().Header(0, 1, 1, n100).F64(5), n100.c_str(), 0,
       nullptr, doubleMatrix, {{5}}},
      {"stored 150 compared by its first 100", Bytes().Header(0, 1, 1, n150).F64(6), n100.c_str(),
       0, nullptr, doubleMatrix, {{6}}},
      {"a stored name past 100 is not the whole name", Bytes().Header(0, 1, 1, n150).F64(6),
       n150.c_str(), 2, "Error when reading matrix \"nnnn"},
      {"other name", Bytes().Header(0, 1, 1, "B").F64(1), "A", 2,
       "Error when reading matrix \"B\" from file \"$\",\nbecause matrix-name = \"A\" required.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one path: each WriteFile truncates what the case before it left.
    std::string path = TempPath("h.mat");
    WriteFile(path, c.file.s);
    GetFile in(path, 1, binNormal);
    amatrix m;
    // ReadNext leaves m untouched on failure, so the null data pointer checked below has to be set
    // up here.
    amatInitMatrix(&m);
    ASSERT_EQ(ReadNext(&in.file, &m, c.required), c.status) << amatMessage;
    if (c.status != 0) {
      std::string expected = WithPath(c.message, path);
      // Only as much of the message is compared as the case spells out, so a case can give just
      // the start of a long text.
      EXPECT_EQ(std::string(amatMessage).substr(0, expected.size()), expected);
      EXPECT_EQ(m.data, nullptr);
      continue;
    }
    EXPECT_EQ(m.type, c.type);
    EXPECT_EQ(Values(m), c.values);
    // Byte 16 is the first byte of namlen, after four 4-byte fields. On a little-endian machine it
    // is the low byte, and among the cases without a required name only the one with namlen 0 has
    // a zero there.
    if (c.required == nullptr && c.file.s[16] == 0) {
      EXPECT_STREQ(m.name, "");
    }
    amatDelMatrix(&m);
  }
}

// Guards a name whose namlen bytes hold no NUL: it ends at namlen, nothing read past it.
TEST(MatBinary, NameWithoutNul) {
  std::string path = TempPath("nonul.mat");
  // The value begins directly after the three name bytes, at offset 23. Reading 8 shows that the
  // reader consumed exactly namlen bytes.
  WriteFile(path, Bytes().I32(0).I32(1).I32(1).I32(0).I32(3).Text("XYZ").F64(8).s);
  GetFile in(path, 1, binNormal);
  amatrix m;
  ASSERT_EQ(ReadNext(&in.file, &m, nullptr), 0) << amatMessage;
  EXPECT_STREQ(m.name, "XYZ");
  EXPECT_EQ(Values(m), (Matrix{{8}}));
  amatDelMatrix(&m);
}

// Guards every stored precision into every numeric target, in both orders: widening,
// rounding to float, truncation toward zero, and the saturation of values no int holds.
TEST(MatBinary, ElementConversions) {
  const double big = 1e10, nan = std::nan("");
  // Stored rows (2.7, -2.7, big), (-big, nan, 0.1).
  const double stored[] = {2.7, -big, -2.7, nan, big, 0.1};
  // For the int target 2.7 gives 2 and -2.7 gives -2, so the fraction is dropped rather than
  // rounded down. 1e10 and -1e10 are held at INT_MAX and INT_MIN, and NaN becomes 0. The float
  // targets expect 0.1f, which differs from 0.1 once widened to double.
  struct Case {
    int target;
    Matrix expected;
  } cases[] = {
      {integerMatrix, {{2, -2, INT_MAX}, {INT_MIN, 0, 0}}},
      {realMatrix, {{2.7f, -2.7f, 1e10f}, {-1e10f, nan, 0.1f}}},
      {doubleMatrix, {{2.7, -2.7, big}, {-big, nan, 0.1}}},
      {realRowMatrix, {{2.7f, -2.7f, 1e10f}, {-1e10f, nan, 0.1f}}},
      {doubleRowMatrix, {{2.7, -2.7, big}, {-big, nan, 0.1}}},
  };
  // NaN is unequal to itself, so comparing the matrices with == would fail on a correct result.
  // Here two NaNs in the same place count as equal.
  auto same = [](const Matrix& a, const Matrix& b) {
    for (size_t i = 0; i < a.size(); ++i)
      for (size_t j = 0; j < a[i].size(); ++j)
        if (!(a[i][j] == b[i][j] || (std::isnan(a[i][j]) && std::isnan(b[i][j])))) return false;
    return a.size() == b.size();
  };
  // Two orders with five targets give ten round trips, because a conversion is combined with both
  // element orders and with both block and row storage.
  for (int order : {binNormal, binTrans})
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "order " << order << " target " << c.target);
      std::string path = TempPath("conv.mat");
      PutFile out(path, 1, order);
      ASSERT_EQ(amatPutDoubleBin(&out.file, "D", 2, 3, stored), 0);
      out.Close();
      GetFile in(path, 1, order);
      amatrix m;
      ASSERT_EQ(ReadNext(&in.file, &m, nullptr, c.target), 0) << amatMessage;
      EXPECT_EQ(m.type, c.target);
      EXPECT_TRUE(same(Values(m), c.expected));
      amatDelMatrix(&m);
    }

  // 32-bit integers and floats widen exactly; character codes stored as doubles.
  std::string path = TempPath("widen.mat");
  // Three matrices stand one after another in the file. Each read must consume its header, name
  // and elements exactly, or the next header would be taken from the wrong offset.
  WriteFile(path, Bytes()
                      .Header(20, 1, 2, "I").I32(INT_MIN).I32(123456789)
                      .Header(10, 1, 2, "F").F32(0.1f).F32(-3.5f)
                      .Header(1, 1, 3, "S").F64(72).F64(300).F64(-5)
                      .s);
  GetFile in(path, 1, binNormal);
  amatrix m;
  ASSERT_EQ(ReadNext(&in.file, &m, nullptr, doubleMatrix), 0) << amatMessage;
  // 123456789 has no exact float form (the nearest is 123456792), so this also shows that integers
  // reach double without passing through float.
  EXPECT_EQ(Values(m), (Matrix{{double(INT_MIN), 123456789}}));
  amatDelMatrix(&m);
  ASSERT_EQ(ReadNext(&in.file, &m, nullptr, doubleRowMatrix), 0) << amatMessage;
  // The expected value is the float widened, not the double 0.1: widening keeps the rounding error
  // already in the file.
  EXPECT_EQ(Values(m), (Matrix{{double(0.1f), -3.5}}));
  amatDelMatrix(&m);
  ASSERT_EQ(ReadNext(&in.file, &m, nullptr), 0) << amatMessage;  // codes saturate at 0 and 255
  // 72 is 'H', 300 is held at 255 and -5 at 0. That last 0 also ends the string, so only two
  // characters are compared.
  EXPECT_EQ(std::string(static_cast<char**>(m.data)[0]), "H\xff");
  amatDelMatrix(&m);
}

// Guards row-block reading of a binTrans matrix in steps (only the rows not read yet) and the
// stop hook before each row of stored floats.
TEST(MatBinary, RowBlocksInStepsAndStopHook) {
  std::string path = TempPath("rows.mat");
  // With binTrans each stored column of 2 is one matrix row, so the header's 2 by 3 describes the
  // 3 by 2 matrix with rows (1, 2), (3, 4) and (5, 6).
  WriteFile(path, Bytes().Header(10, 2, 3, "R").F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).s);
  // The first row holds -1, a value absent from the file, so a repeated read of that row would
  // show.
  float r0[2] = {-1, -1}, r1[2], r2[2];
  float* rows[3] = {r0, r1, r2};
  amatrix m;
  amatSetMatrix("R", 3, 2, realRowMatrix, rows, &m);
  m.nrowAlloc = 3;
  // One row counts as read already. The reader continues from this count, but the caller has to
  // move the file to the matching place.
  m.nrowRead = 1;
  {
    GetFile in(path, 1, binTrans);
    // 20 bytes of header, 2 of name and 8 for the two floats of the first row: offset 30, where
    // the value 3 begins.
    std::fseek(in.file.fp, 20 + 2 + 8, SEEK_SET);  // the stored rows after the first
    ASSERT_EQ(amatGetFloatBin(&in.file, &m), 0) << amatMessage;
  }
  EXPECT_EQ(m.nrowRead, 3);
  EXPECT_EQ(r0[0], -1);  // not read again
  EXPECT_EQ(Values(m), (Matrix{{-1, -1}, {3, 4}, {5, 6}}));

  // The hook lambda captures nothing and can use the counter because it is static. The assignment
  // below starts it again at 0 if the test is repeated in one process.
  static int calls;
  calls = 0;
  // The hook is asked before each row: the first call lets row one through, the second stops the
  // reading. A count of 2 therefore proves that no third row was tried.
  amatReadStopHook = [] { return ++calls == 2 ? 1 : 0; };
  // Starting over needs both the count set back to 0 and the file placed at the first element,
  // offset 22.
  m.nrowRead = 0;
  GetFile in(path, 1, binTrans);
  std::fseek(in.file.fp, 22, SEEK_SET);
  EXPECT_EQ(amatGetFloatBin(&in.file, &m), 4);
  // The hook is global and would otherwise act on later reads. The check before it is an EXPECT,
  // which goes on after a failure, so this line is still reached.
  amatReadStopHook = nullptr;
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(std::string(amatMessage), "Reading of file \"" + path + "\" stopped by user.\n");
}

// Guards malformed and truncated files: the status and message, no storage for more than the
// file holds, and no read past what was allocated (the sanitizer build checks the latter).
TEST(MatBinary, MalformedInput) {
  const std::string n150(150, 'q');
  // Status 3 means the file ended within the five header fields, 4 that it failed later, in the
  // name or the data. The required name "q" with 120 of 150 bytes present gives 4 and not the
  // mismatch status 2, so the end of file is reported ahead of the comparison. Two dimensions of
  // INT_MAX give 4611686014132420609 elements, which fits 64 bits, but 8 times that does not.
  struct Case {
    const char* what;
    Bytes file;
    const char* required;
    int status;
    const char* message;
  } cases[] = {
      {"empty file", Bytes(), nullptr, 3,
       "Error reading matrix header from file \"$\":\nEnd-Of-File reached.\n"},
      {"truncated in the header", Bytes().I32(0).I32(1).I32(1), nullptr, 3,
       "Error reading matrix header from file \"$\":\nEnd-Of-File reached.\n"},
      {"truncated in the name", Bytes().I32(0).I32(1).I32(1).I32(0).I32(9).Text("ab"), nullptr, 4,
       "Error reading matrix header from file \"$\":\nEnd-Of-File reached.\n"},
      {"truncated in a required name", Bytes().I32(0).I32(1).I32(1).I32(0).I32(150).Text(n150.substr(0, 120)),
       "q", 4, "Error reading matrix header from file \"$\":\nEnd-Of-File reached.\n"},
      {"namlen far past the file", Bytes().I32(0).I32(1).I32(1).I32(0).I32(INT_MAX).Text("ab"),
       nullptr, 4, "Error reading matrix header from file \"$\":\nEnd-Of-File reached.\n"},
      {"negative namlen", Bytes().I32(0).I32(1).I32(1).I32(0).I32(-5).F64(1), nullptr, 4,
       "Error when reading matrix from file \"$\",\nbecause it is not possible to allocate "
       "storage for\nthe matrix name (length = -5)\n:Cannot allocate memory\n"},
      {"truncated in the data", Bytes().Header(0, 2, 2, "A").F64(1).F64(2).F64(3), nullptr, 4,
       "Error when reading numeric data of matrix \"A(2,2)\" from file\n\"$\"\n"},
      {"truncated in converted data", Bytes().Header(10, 2, 2, "A").F32(1).F32(2).F32(3), nullptr,
       4, "Error when reading numeric data of matrix \"A(2,2)\" from file\n\"$\"\n"},
      {"truncated in character data", Bytes().Header(51, 2, 3, "C").Text("abc"), nullptr, 4,
       "Error reading data of text matrix \"C(2,3)\" from file \"$\":\nEnd-Of-File reached.\n"},
      {"character data far past the file", Bytes().Header(51, 100000, 100000, "C").Text("abc"), nullptr, 4,
       "Error reading data of text matrix \"C(100000,100000)\" from file \"$\":\nEnd-Of-File reached.\n"},
      {"negative numeric dimension", Bytes().Header(0, -2, 3, "N").F64(1), nullptr, 4,
       "Error when reading numeric matrix \"N(-2,3)\" from file\n\"$\", since it is not "
       "possible to allocate storage for\n-6 numeric elements.\n"},
      {"overflowing numeric dimensions", Bytes().Header(0, INT_MAX, INT_MAX, "N").F64(1), nullptr, 4,
       "Error when reading numeric matrix \"N(2147483647,2147483647)\" from file\n\"$\", since "
       "it is not possible to allocate storage for\n4611686014132420609 numeric elements.\n"},
      {"overflowing character block", Bytes().Header(1, INT_MAX, INT_MAX, "C").F64(65), nullptr, 4,
       "Error when reading text matrix \"C(2147483647,2147483647)\" from file \"$\",\nsince it is "
       "not possible to allocate storage for\n4611686014132420609 characters.\n"},
      {"negative character dimension", Bytes().Header(51, -2, 3, "C").Text("abcdef"), nullptr, 4,
       "Error when reading text matrix \"C(-2,3)\" from file \"$\",\nsince it is not possible to "
       "allocate storage for\n-6 characters.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = TempPath("bad.mat");
    WriteFile(path, c.file.s);
    GetFile in(path, 1, binNormal);
    amatrix m;
    amatInitMatrix(&m);
    size_t largest = 0;
    amatAllocFailAt(0);
    ASSERT_EQ(ReadNext(&in.file, &m, c.required), c.status);
    amatAllocFailAt(0, &largest);
    // A length in the header is no reason to allocate: with namlen INT_MAX the file has 22 bytes,
    // so no request above 23 is accepted.
    EXPECT_LE(largest, c.file.s.size() + 1) << "allocated beyond the file's size";
    EXPECT_EQ(std::string(amatMessage), WithPath(c.message, path));
    EXPECT_EQ(m.data, nullptr);
    // Name and data are both still null, so a failed read hands the caller nothing to free.
    EXPECT_EQ(m.name, nullptr);
  }
}

// Guards the element readers against dimensions no storage can have: refused with the storage
// message before anything is read.
TEST(MatBinary, ElementReadersRefuseImpossibleDimensions) {
  std::string path = TempPath("dims.mat");
  WriteFile(path, Bytes().F64(1).F64(2).s);
  double data[2];
  // The message gives the count of elements, -2 for -1 by 2. For 0 by -1 it is -1 and not the
  // plain product 0, so a zero row count does not hide the negative column count.
  struct Case {
    int nrow, ncol;
    const char* count;
  } cases[] = {{-1, 2, "-2"}, {2, -3, "-6"}, {0, -1, "-1"}, {INT_MAX, INT_MAX, "4611686014132420609"}};
  for (const Case& c : cases) {
    GetFile in(path, 1, binNormal);
    amatrix m;
    amatSetMatrix("M", c.nrow, c.ncol, doubleMatrix, data, &m);
    EXPECT_EQ(amatGetDoubleBin(&in.file, &m), 4);
    // For a row matrix the data would be an array of row pointers, which these doubles are not.
    // The reader has to refuse the dimensions before it follows one.
    amatSetMatrix("M", c.nrow, c.ncol, realRowMatrix, data, &m);
    EXPECT_EQ(amatGetFloatBin(&in.file, &m), 4);
    EXPECT_EQ(std::string(amatMessage),
              "Error when reading numeric matrix \"M(" + std::to_string(c.nrow) + "," +
                  std::to_string(c.ncol) + ")\" from file\n\"" + path +
                  "\", since it is not possible to allocate storage for\n" + c.count +
                  " numeric elements.\n");
    // The position is still 0 after both readers, so neither consumed a byte before refusing.
    EXPECT_EQ(std::ftell(in.file.fp), 0);
  }
  // Character blocks beyond what a size can count, or than the file holds: refused before the
  // row array is touched.
  char* rows[1] = {reinterpret_cast<char*>(1)};
  // The same INT_MAX dimensions fail in two ways. With precision 0 each character takes 8 bytes
  // and the size overflows, which gives the storage message. With precision 5 it takes one byte,
  // the size can be counted, and the 16-byte file is found too short.
  struct CharCase {
    int precision, nrow, ncol;
    std::string message;
  } charCases[] = {
      {0, INT_MAX, INT_MAX,
       "Error when reading text matrix \"C(2147483647,2147483647)\" from file \"" + path +
           "\",\nsince it is not possible to allocate storage for\n4611686014132420609 "
           "characters.\n"},
      {5, INT_MAX, INT_MAX,
       "Error reading data of text matrix \"C(2147483647,2147483647)\" from file \"" + path +
           "\":\nEnd-Of-File reached.\n"},
      {5, -2, 3,
       "Error when reading text matrix \"C(-2,3)\" from file \"" + path +
           "\",\nsince it is not possible to allocate storage for\n-6 characters.\n"},
  };
  for (const CharCase& c : charCases) {
    GetFile in(path, 1, binNormal);
    amatrix m;
    amatSetMatrix("C", c.nrow, c.ncol, charMatrix, rows, &m);
    EXPECT_EQ(amatGetCharBin(&in.file, &m, c.precision, 1), 4);
    EXPECT_EQ(std::string(amatMessage), c.message);
    EXPECT_EQ(rows[0], reinterpret_cast<char*>(1));
  }

  // A stored type that no member reads, and a numeric member asked for a character target.
  GetFile in(path, 1, binNormal);
  amatrix m;
  amatSetMatrix("M", 1, 1, doubleMatrix, data, &m);
  // The message names the stored type passed as an argument, 7, and not the type in the
  // descriptor, which is doubleMatrix here.
  EXPECT_EQ(amatGetDataBin(&in.file, &m, 7, 0, 1), 4);
  EXPECT_EQ(std::string(amatMessage),
            "Error should never occur when reading file \"" + path + "\"\n(matrix.type = 7).\n");
  m.type = charMatrix;
  EXPECT_EQ(amatGetDataBin(&in.file, &m, doubleMatrix, 0, 1), 4);
}

// Guards the write-failure report: status 1 with the system's reason, for every writer.
TEST(MatBinary, WriteFailure) {
  const float f[1] = {1};
  const double d[1] = {1};
  const int32_t i[1] = {1};
  const float* fr[1] = {f};
  const double* dr[1] = {d};
  const char* cr[1] = {"x"};
  for (int writer = 0; writer < 6; ++writer) {
    AmatPutFile file{};
    file.fp = std::fopen("/dev/full", "wb");
    ASSERT_NE(file.fp, nullptr);
    // Writes to /dev/full fail for lack of space. Without a buffer the failure happens inside the
    // writer; with one, these few bytes could wait until fclose, after the status was returned.
    std::setvbuf(file.fp, nullptr, _IONBF, 0);
    file.path = const_cast<char*>("/dev/full");
    file.format = 1;
    // The six writers get the same name and a 1 by 1 matrix, so one expected message serves them
    // all. The writer's number is printed if it differs.
    int status = writer == 0   ? amatPutIntBin(&file, "W", 1, 1, i)
                 : writer == 1 ? amatPutFloatBin(&file, "W", 1, 1, f)
                 : writer == 2 ? amatPutDoubleBin(&file, "W", 1, 1, d)
                 : writer == 3 ? amatPutRealRowBin(&file, "W", 1, 1, fr)
                 : writer == 4 ? amatPutDoubleRowBin(&file, "W", 1, 1, dr)
                               : amatPutCharBin(&file, "W", 1, 1, cr, ' ');
    std::fclose(file.fp);
    EXPECT_EQ(status, 1);
    EXPECT_STREQ(amatMessage, "Error when writing matrix \"W(1,1)\" to file \"/dev/full\":\nNo space "
                              "left on device\n")
        << writer;
  }
  // A zeroed record has a null stream. That is reported as a caller's mistake with status 4, apart
  // from the 1 of a failed write.
  AmatPutFile none{};
  EXPECT_EQ(amatPutDoubleBin(&none, "W", 1, 1, d), 4);
  EXPECT_STREQ(amatMessage, "Unexpected null-pointer");
}

}  // namespace
