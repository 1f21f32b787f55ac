// Time events and sample operators of model code, the processor clock and the timers, the
// resources directory of the unit, and small services for memory arguments and record arrays.
#pragma once

#include <cstddef>

#include "source/arrays.h"
#include "source/instance_header.h"

struct ModelInstanceData;  // begins with a ModelInstanceHeader

// DUSER[DuserNextTimeEvent] holds the next time event (at or above NoTimeEvent: none pending);
// DUSER[DuserTimeScale] the time scale of the sample operators, the largest |start| seen.
constexpr double NoTimeEvent = 1e30;

// The instance's DUSER when the instance and its pointer are set, else the registered one.
double* InstanceDUSERGet(ModelInstanceHeader* instance);

// Offers t as the next time event: DUSER[DuserNextTimeEvent] becomes the earliest candidate; of candidates
// within the relative tolerance of each other the latest wins, so that the event instant is
// not before any of them. A null instance means the static default record.
void RegisterTimeEvent(double t, ModelInstanceHeader* instance);
inline void RegisterTimeEvent(double t, ModelInstanceData* instance) {
  RegisterTimeEvent(t, reinterpret_cast<ModelInstanceHeader*>(instance));
}
void RegisterTimeEventStatic(double t);

// The number of the first sample at or after t (samples numbered from 1 at start).
double SampleCount(double t, double start, double interval);
// The sample operator in slot k of the record's sample blocks: 1 when a sample instant has
// been reached. Counter k holds the number of the first sample still to come, counter k + 1
// the current one; every pass counts k + 1 afresh from k, so that all passes of one event
// agree, and the caller moves k + 1 into k when it accepts the event. mode non-zero
// (re)initialises counter k from t (mode 2 only looks); active 0 only initialises.
int SampleEvent(ModelInstanceHeader* instance, double t, double start, double interval, int k,
                int mode, int active);
// A sample operator on every factor-th tick of start + n * interval, shifted by phase ticks.
int SampleEventSubsampled(ModelInstanceHeader* instance, double t, double start, double interval,
                          int phase, int factor, int k, int mode, int active);

// The processor clock in milliseconds, carried over a wrap of a 32-bit counter (0 when the
// clock is unavailable).
double clockMs();
// Mode 0 starts the processor-time timer and returns 0; other modes return the seconds since.
double cpuTimer(int mode);
// Wall-clock timers on a monotonic clock: mode 0 stores the reading (milliseconds) in *timer
// and returns it; other modes return the seconds since the stored reading.
double ElapsedTimer(double* timer, int mode);
// The seconds since the first call, on a process-wide timer.
double GlobalElapsedTimer();
// The monotonic wall clock in milliseconds.
double wallClockMs();

// Clock readings in milliseconds (-1: unavailable), replaceable so that reports and timers can
// be checked on a fixed clock; null restores the system clock.
using ClockReadingFn = double (*)();
void ClockSourcesSet(ClockReadingFn processorMs, ClockReadingFn wallMs);

// The unit's resources directory: <root>/resources/ for a unit at
// <root>/binaries/<platform>/<unit>.so, the override when one is set, or "KavrunResources/"
// when the unit's path cannot be found.
const char* ResourcesDirectory();
// Keeps the pointer (not the text) as the override of ResourcesDirectory; null removes it.
void ResourcesDirectorySetOverride(const char* path);
// The directory for a unit at modulePath, written into out (n bytes); false when it does not
// fit.
bool ResourcesDirectoryFromModulePath(const char* modulePath, char* out, size_t n);

// Memory arguments of the model's memory functions: vectors, never a scalar.
double getMemory(const double* memory, int rows, int columns);
int putMemory(int doStore, double* memory, int rows, int columns, double value);

// Arrays of records: sizes and blocks of the Real array that holds them.
int RecordArraySize(const RealArray* array, int i);
RealArray RecordArraySubView(const RealArray* array, int a, int b);
// The size vector without its last dimension.
IntegerArray RecordArraySizes(const RealArray* array);
