// Small queries of model code: the local wall-clock time in parts, the id of the simulating
// process and a 32-bit hash of a string.
#pragma once

#include <cstdint>

extern "C" {

// Milliseconds (from a second, later clock reading: at the turn of a second they may belong to
// the next one), seconds, minutes, hours, day of the month, month (1 to 12) and full year.
void LocalTimeParts(int* milliseconds, int* seconds, int* minutes, int* hours, int* day,
                    int* month, int* year);
int ProcessId();
uint32_t HashString(const char* string);

}  // extern "C"
