// Matrix descriptors, the message buffer and the library's allocation failures.
#include <gtest/gtest.h>

#include <functional>

#include "matfile_files.h"

namespace {

using namespace matfiletest;

// Guards the NULL cases and that deleting frees every row (the leak check of the sanitizer
// build sees the rest) and leaves the descriptor empty.
TEST(MatDescriptor, InitSetDelete) {
  amatInitMatrix(nullptr);
  amatSetMatrix("x", 1, 1, doubleMatrix, nullptr, nullptr);
  amatDelMatrix(nullptr);

  auto copy = [](const char* s) { return std::strcpy(static_cast<char*>(std::malloc(std::strlen(s) + 1)), s); };
  char** rows = static_cast<char**>(std::malloc(3 * sizeof(char*)));
  rows[0] = copy("a");
  rows[1] = nullptr;
  rows[2] = copy("c");
  double** blocks = static_cast<double**>(std::malloc(10 * sizeof(double*)));
  blocks[0] = static_cast<double*>(std::malloc(16));
  blocks[1] = static_cast<double*>(std::malloc(16));
  amatrix cases[] = {
      {copy("C"), 3, 1, charMatrix, rows, 0, 0},
      {copy("R"), 2, 2, doubleRowMatrix, blocks, 10, 2},
      {nullptr, 1, 2, integerMatrix, std::malloc(8), 0, 0},
      {copy("N"), 5, 0, charMatrix, nullptr, 0, 0},
  };
  for (amatrix& m : cases) {
    amatDelMatrix(&m);
    EXPECT_EQ(m.name, nullptr);
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.type, voidMatrix);
    EXPECT_EQ(m.nrow, 0);
    EXPECT_EQ(m.ncol, 0);
    EXPECT_EQ(m.nrowAlloc, 0);
    EXPECT_EQ(m.nrowRead, 0);
  }

  int data[2];
  amatrix m;
  amatSetMatrix("S", 1, 2, integerMatrix, data, &m);
  EXPECT_STREQ(m.name, "S");
  EXPECT_EQ(m.data, data);
  EXPECT_EQ(m.nrow * 10 + m.ncol, 12);
  EXPECT_EQ(m.nrowAlloc + m.nrowRead, 0);
}

// Guards that the buffer holds "No message." until a failure and keeps the last failure text
// through later successes (CTest runs each test in a process of its own).
TEST(MatMessage, KeepsTheLastFailure) {
  EXPECT_STREQ(amatMessage, "No message.");
  std::string path = TempPath("ok.mat");
  const double d[] = {1};
  PutFile out(path, 1, 0);
  ASSERT_EQ(amatPutDoubleBin(&out.file, "A", 1, 1, d), 0);
  EXPECT_STREQ(amatMessage, "No message.");
  EXPECT_EQ(amatPutDoubleBin(&out.file, nullptr, 1, 1, d), 4);
  EXPECT_STREQ(amatMessage, "Unexpected null-pointer");
  ASSERT_EQ(amatPutDoubleBin(&out.file, "B", 1, 1, d), 0);
  EXPECT_STREQ(amatMessage, "Unexpected null-pointer");
}

// Guards the bound of the buffer: a longer text is cut within it and keeps its newline.
TEST(MatMessage, LongTextIsCutAndKeepsItsNewline) {
  std::string s(400, 'x');
  EXPECT_EQ(amatFail(4, "%.400s|%.400s|%.400s|%.400s|end\n", s.c_str(), s.c_str(), s.c_str(), s.c_str()), 4);
  std::string message = amatMessage;
  EXPECT_EQ(message.size(), AMAT_MESSAGE_SIZE - 1u);
  EXPECT_EQ(message.back(), '\n');
  EXPECT_EQ(message.substr(0, 401), s + "|");
}

// Reads the two matrices of the file and releases them; the first failure's status.
int ReadBoth(const std::string& path, int format) {
  GetFile in(path, format, binNormal);
  for (int k = 0; k < 2; ++k) {
    amatrix m;
    int status = ReadNext(&in.file, &m, nullptr);
    if (status != 0) return status;
    amatDelMatrix(&m);
  }
  return 0;
}

// Guards every single allocation failure on reading and writing: the storage message and
// status, nothing leaked (the sanitizer build checks), the caller's descriptor untouched.
TEST(MatAllocation, EachFailingAllocation) {
  std::string bin = TempPath("a.mat"), text = TempPath("a.txt");
  const char* rows[] = {"ab", "abcd", "x"};
  const double d[] = {1, 2};
  {
    PutFile out(bin, 1, binNormal);
    ASSERT_EQ(amatPutCharBin(&out.file, "C", 3, 0, rows, ' '), 0);
    ASSERT_EQ(amatPutDoubleBin(&out.file, "D", 1, 2, d), 0);
    PutFile txt(text, 0, 0);
    ASSERT_EQ(amatPutCharText(&txt.file, "C", 3, 0, rows, nullptr), 0);
    ASSERT_EQ(amatPutDoubleText(&txt.file, "D", 1, 2, d, nullptr, nullptr, 0), 0);
  }
  struct Case {
    const char* what;
    std::function<int()> run;  // the status of the whole sequence
    int failure;
    std::vector<std::string> messages;  // one of these begins amatMessage
  } cases[] = {
      {"binary reading", [&] { return ReadBoth(bin, 1); },
       4,
       {"Error when reading matrix from file \"" + bin + "\",\nbecause it is not possible to allocate storage for\nthe matrix name (length = 3)\n:Cannot allocate memory\n",
        "Error when reading text matrix \"C(3,4)\" from file \"" + bin + "\",\nsince it is not possible to allocate storage for\n"}},
      {"text reading", [&] { return ReadBoth(text, 0); },
       4,
       {"Error when reading matrix from file \"" + text + "\",\nbecause it is not possible to allocate storage for\nthe matrix name (length = 2)\n:Cannot allocate memory\n",
        "Error when reading text matrix \"C(3,4)\" from file \"" + text + "\",\nsince it is not possible to allocate storage for\n"}},
      {"text writing",
       [&] {
         PutFile out(TempPath("w.txt"), 0, 0);
         return amatPutDoubleText(&out.file, "D", 1, 2, d, nullptr, nullptr, 0);
       },
       1,
       {"Error when writing matrix \"D(1,2)\" to file \"" + TempPath("w.txt") + "\":\nCannot allocate memory\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    amatAllocFailAt(0);
    ASSERT_EQ(c.run(), 0) << amatMessage;
    long made = amatAllocFailAt(0);
    ASSERT_GT(made, 0);
    for (long n = 1; n <= made; ++n) {
      SCOPED_TRACE(n);
      amatAllocFailAt(n);
      EXPECT_EQ(c.run(), c.failure);
      bool known = false;
      for (const std::string& m : c.messages) known = known || std::string(amatMessage).rfind(m, 0) == 0;
      EXPECT_TRUE(known) << amatMessage;
    }
    amatAllocFailAt(0);
  }
}

}  // namespace
