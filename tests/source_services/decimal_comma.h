// A test fixture that gives the whole process a locale with a decimal comma, as an importer's
// process may have, and the "C" locale again at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

// x as the process's own printf writes it.
inline std::string ProcessFormatted(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", x);
  return text;
}

class DecimalComma : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "de_DE.utf8") == nullptr)
      GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (tools/setup-debian.sh installs it)";
    ASSERT_EQ(ProcessFormatted(0.5), "0,5") << "the test locale does not use a decimal comma";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};
