// The C-locale layer: a decimal-comma process locale must not change one number that the
// runtime formats or scans; the wrappers' bounds and the locale object's lifecycle.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "source/clocale.h"
#include "source/context.h"
#include "source/strings.h"
#include "source_services/decimal_comma.h"

namespace {

// Guards every formatting and scanning path against the process locale, and that the process
// locale is back in place after each wrapper call.
TEST_F(DecimalComma, NumbersIgnoreTheProcessLocale) {
  char buffer[64];
  CLocaleSprintf(buffer, "%g", 0.5);
  EXPECT_STREQ(buffer, "0.5");
  CLocaleSnprintf(buffer, sizeof buffer, "%.3f|%e", 1234.5, 2.0);
  EXPECT_STREQ(buffer, "1234.500|2.000000e+00");

  double d = 0;
  EXPECT_EQ(CLocaleSscanfDouble("2.5", &d), 1);
  EXPECT_EQ(d, 2.5);
  float f = 0;
  EXPECT_EQ(CLocaleSscanfFloatComma(" 0.25,", &f), 1);
  EXPECT_EQ(f, 0.25f);
  EXPECT_EQ(CLocaleAtof("3.75"), 3.75);
  double a = 0, b = 0;
  EXPECT_EQ(CLocaleSscanf4("1.5 2.5", "%lg %lg", &a, &b), 2);
  EXPECT_EQ(a + b, 4.0);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  CLocaleFprintf(file, "%.17g %g\n", 0.1, -7.25);
  std::rewind(file);
  double x = 0;
  float y = 0;
  EXPECT_EQ(CLocaleFscanfDouble(file, &x), 1);
  EXPECT_EQ(CLocaleFscanfFloat(file, &y), 1);
  std::fclose(file);
  EXPECT_EQ(x, 0.1);
  EXPECT_EQ(y, -7.25f);

  EXPECT_STREQ(StringOfReal(0.5, 0, 1, 6), "0.5");
  RuntimeSectionReset();

  EXPECT_EQ(ProcessFormatted(0.5), "0,5") << "a wrapper left the C locale in place";
}

// Guards the terminating cut of the bounded formatter: 7 characters and a NUL in 8 bytes, the
// full length reported, nothing written past the buffer.
TEST(CLocale, BoundedFormatting) {
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  int n = CLocaleSnprintf(buffer, 8, "%s", "abcdefghijklmnopqrst");
  EXPECT_EQ(n, 20);
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(buffer[8], '#');
  char small[6];
  EXPECT_EQ(CLocaleSprintf(small, "%d", 1234567), 5);
  EXPECT_STREQ(small, "12345");
}

// Guards the width limits of the text scans: a 300-character word fills at most 255
// characters and a terminator of a 256-byte buffer.
TEST(CLocale, TextScansStayInTheirBuffers) {
  struct Guarded {
    char text[CLocaleScanTextSize];
    char guard[8];
  };
  const std::string word(300, 'w');
  Guarded g{};
  std::memset(g.guard, '#', sizeof g.guard);
  EXPECT_EQ(CLocaleSscanfWord(word.c_str(), g.text), 1);
  EXPECT_EQ(std::strlen(g.text), 255u);
  EXPECT_EQ(g.guard[0], '#');

  const std::string include = "#include \"" + std::string(400, 'p') + "\"";
  EXPECT_EQ(CLocaleSscanfInclude(include.c_str(), g.text), 1);
  EXPECT_EQ(std::strlen(g.text), 255u);
  EXPECT_EQ(g.guard[0], '#');

  char op[CLocaleScanTextSize], rest[CLocaleScanTextSize];
  EXPECT_EQ(CLocaleSscanfRelation(" >= limit)", op, rest), 2);
  EXPECT_STREQ(op, ">=");
  EXPECT_STREQ(rest, "limit)");

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs((std::string(300, 'a') + "[b").c_str(), file);
  std::rewind(file);
  char next[2];
  EXPECT_EQ(CLocaleFscanfBracket(file, g.text, next), 1);
  std::fclose(file);
  EXPECT_EQ(std::strlen(g.text), 255u);
  EXPECT_EQ(g.guard[0], '#');
}

// Guards the class tests against arguments outside the character range (undefined for the C
// library) and the "C" classes of plain characters.
TEST(CLocale, CharacterClasses) {
  EXPECT_TRUE(CLocaleIsalpha('q'));
  EXPECT_TRUE(CLocaleIsdigit('7'));
  EXPECT_TRUE(CLocaleIsspace('\t'));
  EXPECT_TRUE(CLocaleIsalnum('Z'));
  EXPECT_FALSE(CLocaleIsalpha(0xE4));
  EXPECT_EQ(CLocaleToupper('e'), 'E');
  EXPECT_EQ(CLocaleTolower('E'), 'e');
  for (int c : {-200, -2, 256, 100000}) {
    EXPECT_FALSE(CLocaleIsalpha(c)) << c;
    EXPECT_EQ(CLocaleToupper(c), c);
  }
  EXPECT_EQ(CLocaleStricmp("Water", "wATER"), 0);
  EXPECT_EQ(CLocaleAtoi("99999999999"), 2147483647);
  EXPECT_EQ(CLocaleAtof(nullptr), 0);
}

// Guards the object's lifecycle: a release is followed by a fresh object on the next call,
// and threads that make their first call together share one object.
TEST(CLocale, ReleaseAndConcurrentCreation) {
  ASSERT_NE(CLocaleGet(), nullptr);
  CLocaleRelease();
  char buffer[16];
  CLocaleSnprintf(buffer, sizeof buffer, "%g", 1.5);
  EXPECT_STREQ(buffer, "1.5");
  ASSERT_NE(CLocaleGet(), nullptr);

  CLocaleRelease();
  std::vector<locale_t> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = CLocaleGet(); });
  for (std::thread& t : threads) t.join();
  for (locale_t l : seen) EXPECT_EQ(l, CLocaleGet());
}

}  // namespace
