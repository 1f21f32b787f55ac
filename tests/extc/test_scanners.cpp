// The string scanners as one table, in the "C" locale and under a process locale with a
// decimal comma. Every text is scanned from a heap copy of exactly its size, so that a read
// outside it shows under AddressSanitizer.
#include <cstring>
#include <memory>
#include <string>

#include "extc/scanners.h"
#include "source_services/decimal_comma.h"
#include "source_services/recorder.h"

namespace {

enum class Scan { Skip, Identifier, Integer, UnsignedInteger, Real, UnsignedReal, String };

struct ScanCase {
  Scan scan;
  std::string text;
  int start;
  int next;
  double number = 0.0;   // Integer and Real results
  std::string word = {};  // Identifier and String results
};

const std::string zeros98 = std::string(98, '0');
const std::string nines99 = std::string(99, '9');

const ScanCase scanCases[] = {
    {Scan::Identifier, " abc_1 x", 1, 7, 0, "abc_1"},
    {Scan::Identifier, " abc_1 x", 7, 9, 0, "x"},
    {Scan::Identifier, "_a", 1, 1},
    {Scan::Identifier, "1a", 1, 1},
    {Scan::Integer, "12abc", 1, 3, 12},
    {Scan::Integer, "12.5", 1, 1},
    {Scan::Integer, "12e3", 1, 1},
    {Scan::Integer, "12E3", 1, 1},
    {Scan::Integer, "-5", 1, 3, -5},
    {Scan::UnsignedInteger, "-5", 1, 1},
    {Scan::UnsignedInteger, " 5", 1, 3, 5},
    {Scan::Integer, "+", 1, 1},
    {Scan::Integer, zeros98 + "7", 1, 100, 7},
    {Scan::Integer, nines99, 1, 1},
    {Scan::Integer, zeros98 + "07", 1, 1},  // 100 digits
    {Scan::Integer, "-" + zeros98 + "7", 1, 1},
    {Scan::Integer, "99999999999", 1, 1},
    {Scan::Integer, "2147483647", 1, 11, 2147483647.0},
    {Scan::Integer, "-2147483648", 1, 12, -2147483648.0},
    {Scan::Integer, "2147483648", 1, 1},
    {Scan::Real, "5.", 1, 3, 5.0},
    {Scan::Real, ".5", 1, 3, 0.5},
    {Scan::Real, "1e5", 1, 4, 100000.0},
    {Scan::Real, " -2.5E-1;", 1, 9, -0.25},
    {Scan::UnsignedReal, "-2.5", 1, 1},
    {Scan::Real, "1.5e", 1, 1},
    {Scan::Real, "1.5e+", 1, 1},
    {Scan::Real, "e5", 1, 1},
    {Scan::Real, ".", 1, 1},
    {Scan::Real, "+", 1, 1},
    {Scan::Real, "1.2.3", 1, 4, 1.2},
    {Scan::Real, zeros98 + ".5", 1, 1},  // 100 characters
    {Scan::String, " \"a\\\"b\" c", 1, 8, 0, "a\\\"b"},
    {Scan::String, "\"a\\\\\"b\"", 1, 8, 0, "a\\\\\"b"},
    {Scan::String, "\"abc", 1, 1},
    {Scan::String, "\"\"", 1, 1},
    // A start on the terminating NUL, and start indices outside the text.
    {Scan::Skip, "ab  ", 3, 5},
    {Scan::Skip, "ab", 3, 3},
    {Scan::Identifier, "ab", 3, 3},
    {Scan::Integer, "12", 3, 3},
    {Scan::Real, "12", 3, 3},
    {Scan::String, "\"a\"", 4, 4},
    {Scan::Skip, "ab", 0, 0},
    {Scan::Skip, "ab", 4, 4},
    {Scan::Identifier, "ab", 0, 0},
    {Scan::Identifier, "ab", 4, 4},
    {Scan::Integer, "12", 0, 0},
    {Scan::Integer, "12", 4, 4},
    {Scan::Real, "12", -7, -7},
    {Scan::Real, "12", 4, 4},
    {Scan::String, "\"a\"", 0, 0},
    {Scan::String, "\"a\"", 5, 5},
};

void CheckScanCase(const ScanCase& c) {
  SCOPED_TRACE("text '" + c.text + "' from " + std::to_string(c.start));
  std::unique_ptr<char[]> text(new char[c.text.size() + 1]);
  std::memcpy(text.get(), c.text.c_str(), c.text.size() + 1);
  int next = -99;
  switch (c.scan) {
    case Scan::Skip:
      EXPECT_EQ(StringSkipWhiteSpace(text.get(), c.start), c.next);
      return;
    case Scan::Identifier: {
      ExternalScanIdentifierResult r = ExternalScanIdentifier(text.get(), c.start);
      EXPECT_EQ(r.nextIndex, c.next);
      EXPECT_STREQ(r.identifier, c.word.c_str());
      return;
    }
    case Scan::String: {
      ExternalScanStringResult r = ExternalScanString(text.get(), c.start);
      EXPECT_EQ(r.nextIndex, c.next);
      EXPECT_STREQ(r.contents, c.word.c_str());
      return;
    }
    case Scan::Integer:
    case Scan::UnsignedInteger: {
      int value = -99;
      StringScanInteger(text.get(), c.start, c.scan == Scan::UnsignedInteger, &next, &value);
      EXPECT_EQ(next, c.next);
      EXPECT_EQ(value, static_cast<int>(c.number));
      return;
    }
    case Scan::Real:
    case Scan::UnsignedReal: {
      double value = -99;
      StringScanReal(text.get(), c.start, c.scan == Scan::UnsignedReal, &next, &value);
      EXPECT_EQ(next, c.next);
      EXPECT_EQ(value, c.number);
      return;
    }
  }
}

// Guards every scanner's token rules, its failure answer (start index, neutral value) and its
// start-index check.
TEST(Scanners, Table) {
  RuntimeSectionReset();
  for (const ScanCase& c : scanCases) CheckScanCase(c);
  RuntimeSectionReset();
}

using ScannersDecimalComma = DecimalComma;

// Guards the conversions against the process locale.
TEST_F(ScannersDecimalComma, Table) {
  RuntimeSectionReset();
  for (const ScanCase& c : scanCases) CheckScanCase(c);
  RuntimeSectionReset();
}

}  // namespace
