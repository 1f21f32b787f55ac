/*
 * Answers clock, process and hash queries through independent functions that keep no state between
 * calls.
 */
#include "extc/time_process_hash.h"

#include <unistd.h>

#include <ctime>

namespace {
constexpr uint32_t HashStart = 0xAAAAAAAAu;
}  // namespace

extern "C" {

void LocalTimeParts(int* milliseconds, int* seconds, int* minutes, int* hours, int* day,
                    int* month, int* year) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  timespec later{};
  clock_gettime(CLOCK_REALTIME, &later);
  *milliseconds = static_cast<int>(later.tv_nsec / 1000000);
  *seconds = local.tm_sec;
  *minutes = local.tm_min;
  *hours = local.tm_hour;
  *day = local.tm_mday;
  *month = local.tm_mon + 1;
  *year = local.tm_year + 1900;
}

int ProcessId() { return static_cast<int>(getpid()); }

// Even and odd positions are mixed by different formulas, and the arithmetic wraps modulo 2^32.
// Changing either changes the results: for "a", h goes from 0xAAAAAAAA to 0xEAAAAA9F.
uint32_t HashString(const char* string) {
  uint32_t h = HashStart;
  for (size_t i = 0; string[i] != '\0'; ++i) {
    const uint32_t c = static_cast<unsigned char>(string[i]);
    if (i % 2 == 0)
      h ^= (h << 7) ^ (c * (h >> 3));
    else
      h ^= ~((h << 11) + (c ^ (h >> 5)));
  }
  return h;
}

}  // extern "C"
