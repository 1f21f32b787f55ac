// Simple strings: the buffer limit, conversions at their width limits, format texts from model
// data, persistent copies and the utility interface of external functions.
#include <cstring>
#include <string>

#include "recorder.h"
#include "source/arrays.h"
#include "source/strings.h"

namespace {

using Strings = RecordingTest;

// Guards the strict end test of the simple-string buffer: 9,999 empty strings fit, the
// 10,000th fails with the buffer's texts.
TEST_F(Strings, BufferLimit) {
  for (int i = 0; i < SimpleStringbufferSize - 1; ++i) SimpleStringAlloc(0);
  EXPECT_EQ(FailedCondition([] { SimpleStringAlloc(0); }), "stringmark+len+1<Endsimplestring");
  EXPECT_TRUE(RecordedContains("Room to allocate string"));
  RuntimeSectionReset();
  EXPECT_EQ(FailedCondition([] { SimpleStringAlloc(-5); }), "stringmark+len+1<Endsimplestring");
}

// Guards the conversions' formats, padding and justification, up to the largest width.
TEST_F(Strings, Conversions) {
  const char* names[] = {"low", "high"};
  int dims[] = {2};
  StringArray enumNames{1, dims, names};
  struct Case {
    const char* result;
    const char* expected;
  };
  const Case cases[] = {
      {StringOfReal(1.0 / 3, 0, 1, 6), "0.333333"},
      {StringOfReal(1.0 / 3, 1, 12, 3), "0.333       "},
      {StringOfRealSixDigits(-2.5, 0, 6), "  -2.5"},
      {StringOfRealWidth(1e-300, 1, 10), "1e-300"},
      {StringOfReal(1.0 / 3, 0, 39, 39), "0.333333333333333314829616256247390992939"},
      {StringOfIntegerWidth(7, 5, 3), "  007"},
      {StringOfInteger(42, 0, 5), "   42"},
      {StringOfInteger(-2147483647 - 1, 1, 0), "-2147483648"},
      {StringOfBoolean(0, 1, 7), "false  "},
      {StringOfBoolean(3, 0, 5), " true"},
      {StringOfEnumeration(2, 0, 6, enumNames), "  high"},
      {StringOfRealFormat(3.14159, ".2f"), "3.14"},
      {StringOfRealFormat(-1.5, "+08.3e"), "-1.500e+00"},
      {StringOfRealFormat(1, "99f"), nullptr},  // 99 characters: the largest that fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    if (c.expected == nullptr)
      EXPECT_EQ(std::strlen(c.result), 99u);
    else
      EXPECT_STREQ(c.result, c.expected);
  }
  EXPECT_EQ(std::strlen(StringOfReal(1.0 / 3, 0, 39, 39)), 41u);
}

// Guards the limits of the conversions, and that format texts from model data cannot make
// printf read arguments that are not there or write past its buffer.
TEST_F(Strings, ConversionLimitsAndBadFormats) {
  const char* names[] = {"low", "high"};
  int dims[] = {2};
  StringArray enumNames{1, dims, names};
  struct Case {
    const char* what;
    void (*f)(StringArray);
    const char* condition;
  };
  const Case cases[] = {
      {"width 40", [](StringArray) { StringOfInteger(1, 0, 40); }, "minwidth<40"},
      {"width -40", [](StringArray) { StringOfBoolean(1, 0, -40); }, "minwidth<40"},
      {"precision 40", [](StringArray) { StringOfReal(1, 0, 1, 40); },
       "precision<40 && minwidth<40"},
      {"width 40 (Real)", [](StringArray) { StringOfRealWidth(1, 40, 6); },
       "precision<40 && minwidth<40"},
      {"integer precision 40", [](StringArray) { StringOfIntegerWidth(1, 1, 40); },
       "precision<40 && minwidth<40"},
      {"enumeration 0", [](StringArray n) { StringOfEnumeration(0, 0, 1, n); },
       "names.ndims==1 && x>=1 && x<=names.dims[0]"},
      {"enumeration 3", [](StringArray n) { StringOfEnumeration(3, 0, 1, n); },
       "names.ndims==1 && x>=1 && x<=names.dims[0]"},
      {"100 characters", [](StringArray) { StringOfRealFormat(1, "100f"); }, "buf[99]=='\\0'"},
      {"format %s", [](StringArray) { StringOfRealFormat(1, "s"); },
       "format is one conversion of a Real"},
      {"two conversions", [](StringArray) { StringOfRealFormat(1, "f%s"); },
       "format is one conversion of a Real"},
      {"star width", [](StringArray) { StringOfRealFormat(1, "*f"); },
       "format is one conversion of a Real"},
      {"integer conversion", [](StringArray) { StringOfRealFormat(1, "d"); },
       "format is one conversion of a Real"},
      {"%n", [](StringArray) { StringOfRealFormat(1, "n"); }, "format is one conversion of a Real"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FailedCondition([&] { c.f(enumNames); }), c.condition);
    RuntimeSectionReset();
  }
}

// Guards the persistent copy: literals come back unchanged, buffer strings are copied out of
// the buffer and survive the section reset that reuses it.
TEST_F(Strings, PersistentCopies) {
  const char* literal = "constant";
  EXPECT_EQ(StringMakePersistent(literal), literal);
  const char* made = StringConcat("Value is: ", StringOfInteger(5, 0, 1));
  const char* kept = StringMakePersistent(made);
  EXPECT_NE(kept, made);
  EXPECT_EQ(StringMakePersistent(kept), kept);
  const char* elements[] = {StringConcat("a", "b"), literal};
  int dims[] = {2};
  StringArray array{1, dims, elements};
  StringArrayMakePersistent(array);
  EXPECT_EQ(elements[1], literal);
  RuntimeSectionReset();
  StringConcat("overwrite", "overwrite the buffer start");
  EXPECT_STREQ(kept, "Value is: 5");
  EXPECT_STREQ(elements[0], "ab");
}

// Guards the allocation forms of external functions: the NUL start, and null without an error
// report when the buffer cannot hold the string.
TEST_F(Strings, AllocateForExternalFunctions) {
  char* s = ModelicaAllocateString(20);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(ModelicaAllocateStringWithErrorReturn(SimpleStringbufferSize), nullptr);
  EXPECT_EQ(ModelicaAllocateStringWithErrorReturn(-1), nullptr);
  EXPECT_TRUE(Recorded().empty());
  EXPECT_NE(ModelicaAllocateStringWithErrorReturn(100), nullptr);
}

// Guards the message forms: deferred information texts, the warning prefix, '%' in a plain
// message kept as written, the error path, and the 3999-character cut.
TEST_F(Strings, UtilityMessages) {
  ModelicaMessage("100% done");
  ModelicaFormatMessage("x = %g", 0.5);
  ModelicaWarning("low level");
  ModelicaFormatWarning("%d files", 3);
  ASSERT_EQ(Recorded().size(), 4u);
  for (const RecordedMessage& m : Recorded()) {
    EXPECT_EQ(m.immediate, 0);
    EXPECT_EQ(m.level, MessageInfo);
  }
  EXPECT_EQ(RecordedTexts(),
            (std::vector<std::string>{"100% done", "x = 0.5", "Warning: low level\n",
                                      "Warning: 3 files\n"}));
  EXPECT_EQ(ModelErrorMessage([] { ModelicaFormatError("file %s not found", "a.txt"); }),
            "file a.txt not found");
  EXPECT_EQ(ModelErrorMessage([] { ModelicaError("100% wrong"); }), "100% wrong");
  *InstanceStatus() = 0;
  Recorded().clear();
  const std::string huge(5000, 'w');
  ModelicaFormatMessage("%s", huge.c_str());
  ASSERT_EQ(Recorded().size(), 1u);
  EXPECT_EQ(Recorded()[0].text, std::string(3999, 'w'));
}

// Guards the table row append: pointers in column-major slots, nulls past the values, and a
// row beyond the leading dimension refused before anything is written.
TEST_F(Strings, TableRows) {
  const char* table[6] = {};
  int rows = 0;
  const char* values[] = {"x", "y"};
  EXPECT_EQ(StringTableAppendRow(table, 2, 3, &rows, values, 2), 3);
  EXPECT_EQ(StringTableAppendRow(table, 2, 3, &rows, values, 1), 3);
  EXPECT_EQ(rows, 2);
  const char* expected[6] = {"x", "x", "y", nullptr, nullptr, nullptr};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(table[i], expected[i]) << i;
  EXPECT_EQ(FailedCondition([&] { StringTableAppendRow(table, 2, 3, &rows, values, 2); }),
            "*rowCount<rows");
  EXPECT_EQ(rows, 2);
}

}  // namespace
