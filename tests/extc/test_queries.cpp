// Environment variables, the local time in parts, the process id and the string hash.
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "extc/files.h"
#include "extc/time_process_hash.h"
#include "extc_support.h"

namespace {

using ExternalQueries = ExtcTest;

// Guards the unset answer and the slash conversion, which only flag 1 asks for.
TEST_F(ExternalQueries, Getenv) {
  unsetenv("ZENTRICE_EXTC_UNSET");
  ExternalGetenvResult unset = ExternalGetenv("ZENTRICE_EXTC_UNSET", 1);
  EXPECT_STREQ(unset.content, "");
  EXPECT_EQ(unset.exist, 0);
  setenv("ZENTRICE_EXTC_PATH", "C:\\data\\run\\", 1);
  struct Case {
    int flag;
    const char* value;
  };
  for (const Case& c : {Case{1, "C:/data/run/"}, Case{2, "C:\\data\\run\\"}, Case{0, "C:\\data\\run\\"}}) {
    ExternalGetenvResult r = ExternalGetenv("ZENTRICE_EXTC_PATH", c.flag);
    EXPECT_STREQ(r.content, c.value) << c.flag;
    EXPECT_EQ(r.exist, 1);
  }
  unsetenv("ZENTRICE_EXTC_PATH");
}

// Guards the function-name entry of the compiled getenv: a failure inside it names it.
TEST_F(ExternalQueries, GetenvFailureNamesTheFunction) {
  setenv("ZENTRICE_EXTC_LONG", std::string(SimpleStringbufferSize, 'v').c_str(), 1);
  EXPECT_EQ(ErrorOf([] { ExternalGetenv("ZENTRICE_EXTC_LONG", 0); }),
            "Not enough memory to allocate string for copying environment variable "
            "\"ZENTRICE_EXTC_LONG\".\n");
  EXPECT_TRUE(RecordedContains("ModelicaInternal_getenv"));
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
  unsetenv("ZENTRICE_EXTC_LONG");
}

// Guards the byte rule of the hash.
TEST(StringHash, KnownValues) {
  EXPECT_EQ(HashString(""), 0xAAAAAAAAu);
  EXPECT_EQ(HashString("abc"), 0x25C7FF88u);
}

// Guards the month counted from 1 and the full year, against the C library's local time of the
// same moment, and the process id.
TEST(LocalTime, PartsAndProcessId) {
  int parts[7];
  std::tm before{};
  std::tm after{};
  const std::time_t t0 = std::time(nullptr);
  localtime_r(&t0, &before);
  LocalTimeParts(&parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5], &parts[6]);
  const std::time_t t1 = std::time(nullptr);
  localtime_r(&t1, &after);
  EXPECT_GE(parts[0], 0);
  EXPECT_LE(parts[0], 999);
  EXPECT_TRUE(parts[5] == before.tm_mon + 1 || parts[5] == after.tm_mon + 1) << parts[5];
  EXPECT_TRUE(parts[6] == before.tm_year + 1900 || parts[6] == after.tm_year + 1900) << parts[6];
  EXPECT_TRUE(parts[4] == before.tm_mday || parts[4] == after.tm_mday);
  EXPECT_GE(parts[6], 2000);
  EXPECT_LE(parts[6], 9999);
  EXPECT_EQ(ProcessId(), static_cast<int>(getpid()));
}

}  // namespace
