/*
 * Computes when the sample operators fire and passes their next instant on as a time event; it
 * also provides processor and wall timers, the resources directory and small memory and array
 * helpers. Both sample operators count samples in SampleAdvance, using counters held in the
 * instance record, then hand the next instant to RegisterTimeEvent, which merges candidates into
 * one entry of DUSER. A slot gets its first count from a call with a mode other than 0 and 2, or
 * from the first active call. The timers share process-wide state and read through two replaceable
 * clock functions.
 */
#include "source/timeevents.h"

#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "source/messages.h"
#include "source/simulator.h"
#include "source/work_arrays.h"

namespace {

// Relative tolerance of time-event candidates: 6 * 2^-52.
constexpr double candidateTolerance = 6 * 0x1p-52;
// Relative tolerance of a sample instant against the time.
constexpr double sampleTolerance = 5e-14;
constexpr double counterWrap = 4294967296.0;  // 2^32
const char* const sampleIntervalText = "Sample did not have positive sample interval";
const char* const resourcesFallback = "KavrunResources/";
constexpr size_t resourcesBufferSize = 1000;

// Returns -1 on failure, the exact value clockMs tests for.
double SystemProcessorMs() {
  std::clock_t c = std::clock();
  if (c == static_cast<std::clock_t>(-1)) return -1;
  return static_cast<double>(c) * 1000.0 / CLOCKS_PER_SEC;
}

double SystemWallMs() {
  timespec ts{};
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return -1;
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

ClockReadingFn processorSource = &SystemProcessorMs;
ClockReadingFn wallSource = &SystemWallMs;

// Process-wide clock state.
double lastReading = 0;
double wrapOffset = 0;
double cpuTimerStart = 0;
double globalTimer = 0;
bool globalTimerStarted = false;

const char* resourcesOverride = nullptr;
char resourcesBuffer[resourcesBufferSize];

// The DUSER of the sample operators: the registered one, else the instance's.
double* SampleDUSER(ModelInstanceHeader* instance) {
  // The order is the reverse of InstanceDUSERGet: when both arrays exist, the tolerance comes from
  // the registered one while the event goes into the instance's.
  double* d = runtimeGetDUSER();
  return d != nullptr ? d : InstanceDUSERGet(instance);
}

struct SampleSlots {
  double* counters;  // counters[k]: first sample still to come, counters[k + 1]: current
  int32_t* active;
};

// The sample blocks of the record, checked against the slot k that the model chose.
SampleSlots SampleSlotsOf(ModelInstanceHeader* instance, int k) {
  // Each operator uses two adjacent counters, so k + 1 must be inside the block too.
  RuntimeAssert(instance != nullptr && k >= 0 && k + 1 < instance->sampleSlotCount,
                "k>=0 && k+1<sampleSlotCount", "Sample operator outside the sample blocks.");
  char* base = reinterpret_cast<char*>(instance);
  return {reinterpret_cast<double*>(base + instance->sampleCounterOffset),
          reinterpret_cast<int32_t*>(base + instance->sampleActiveOffset)};
}

// The part shared by both sample operators: the interval check, the (re)initialisation of
// the counter and the count of the samples reached. Returns false when the operator ends
// there (mode 2, or not active); *advanced tells whether a sample instant was reached.
bool SampleAdvance(ModelInstanceHeader* instance, double t, double start, double interval, int k,
                   int mode, int active, SampleSlots* slots, bool* advanced) {
  *advanced = false;
  *slots = SampleSlotsOf(instance, k);
  double* c = slots->counters;
  double* D = SampleDUSER(instance);
  if (mode != 0 || (active != 0 && c[k] == 0)) {
    if (mode == 2) return false;
    // The scale only grows, which keeps the tolerance from shrinking to nothing near time 0 when
    // start is large.
    if (D != nullptr) D[DuserTimeScale] = std::fmax(D[DuserTimeScale], std::fabs(start));
    double n = SampleCount(std::fmax(t, start), start, interval);
    if (mode != 0 || n > c[k]) c[k] = n;
  }
  if (active == 0) return false;
  const double scale = D != nullptr ? D[DuserTimeScale] : 0;
  // Counting restarts from c[k] on each call, so repeating a call in mode 0 at the same time gives
  // the same answer.
  c[k + 1] = c[k];
  double next = start + (c[k + 1] - 1) * interval;
  // Steps over several samples if the time has passed them; this ends only because the callers
  // have checked that interval is positive.
  while (next <= t + sampleTolerance * (std::fabs(t) + scale)) {
    c[k + 1] += 1;
    *advanced = true;
    next = start + (c[k + 1] - 1) * interval;
  }
  return true;
}

}  // namespace

double* InstanceDUSERGet(ModelInstanceHeader* instance) {
  if (instance != nullptr && instance->DUSER != nullptr) return instance->DUSER;
  return runtimeGetDUSER();
}

// Keeps the earliest pending event, but candidates within rounding distance of each other become
// one event at the latest of them, so that a single event covers them all. The record's
// timeEventCandidate holds the earliest of such a group.
void RegisterTimeEvent(double t, ModelInstanceHeader* instance) {
  if (instance == nullptr) instance = RuntimeDefaultInstanceData();
  double* D = InstanceDUSERGet(instance);
  if (D == nullptr) return;
  double& w = instance->timeEventCandidate;
  const double tol = candidateTolerance * (std::fabs(t) + D[DuserTimeScale]);
  if (D[DuserNextTimeEvent] >= NoTimeEvent) w = D[DuserNextTimeEvent];  // nothing pending: forget earlier candidates
  if (t >= D[DuserNextTimeEvent] + tol) return;
  if (t < w) {
    w = t;
    // A candidate only marginally earlier lowers w but leaves the event where it is.
    if (t + tol < D[DuserNextTimeEvent]) D[DuserNextTimeEvent] = t;
    return;
  }
  // The limit is measured from the earliest candidate, so a chain of close candidates cannot push
  // the event further and further out.
  if (t <= w + tol && t > D[DuserNextTimeEvent]) D[DuserNextTimeEvent] = t;
}

void RegisterTimeEventStatic(double t) { RegisterTimeEvent(t, RuntimeDefaultInstanceData()); }

// The number, counted from 1, of the first sample at or after t. With start 1 and interval 2, t =
// 4 gives ceil(1.5) + 1 = 3, the sample at 1 + 2 * 2 = 5.
double SampleCount(double t, double start, double interval) {
  return std::ceil((t - start) / interval) + 1;
}

int SampleEvent(ModelInstanceHeader* instance, double t, double start, double interval, int k,
                int mode, int active) {
  // Written as a negation so that a NaN interval is rejected as well.
  if (!(interval > 0)) RuntimeError(sampleIntervalText);
  SampleSlots slots;
  bool advanced;
  if (!SampleAdvance(instance, t, start, interval, k, mode, active, &slots, &advanced)) return 0;
  slots.active[k] = 1;
  RegisterTimeEvent(start + (slots.counters[k + 1] - 1) * interval, instance);
  return advanced ? 1 : 0;
}

// Fires on every factor-th sample, offset by phase. With factor 3 and phase 2 the shift is 0; when
// current is 5, the last sample reached has index 3, q is 1 and tick is 3, so it fires and
// registers index 6. At index 4, tick is still 3 and the result is 0.
int SampleEventSubsampled(ModelInstanceHeader* instance, double t, double start, double interval,
                          int phase, int factor, int k, int mode, int active) {
  if (!(interval > 0) || factor <= 0) RuntimeError(sampleIntervalText);
  SampleSlots slots;
  bool advanced;
  if (!SampleAdvance(instance, t, start, interval, k, mode, active, &slots, &advanced)) return 0;
  const double current = slots.counters[k + 1];
  const double shift = factor - phase - 1;
  // The added 0.1 keeps the quotient off whole numbers, where rounding could make floor drop one
  // too far.
  const double q = std::floor((0.1 + current - 2 - shift) / factor);
  const double tick = q * factor + shift;
  slots.active[k] = 1;
  RegisterTimeEvent(start + (tick + factor) * interval, instance);
  return advanced && tick == current - 2 && q >= 0 ? 1 : 0;
}

double clockMs() {
  double reading = processorSource();
  if (reading == -1) return 0;
  // A falling reading counts as a wrap of a 32-bit millisecond counter: 200 after 4294967000
  // yields 4294967496.
  if (reading < lastReading) wrapOffset += counterWrap;
  lastReading = reading;
  return reading + wrapOffset;
}

double cpuTimer(int mode) {
  if (mode == 0) {
    cpuTimerStart = clockMs();
    return 0;
  }
  return (clockMs() - cpuTimerStart) / 1000;
}

double wallClockMs() {
  double reading = wallSource();
  return reading < 0 ? 0 : reading;
}

// Mode 0 stores and returns the reading in milliseconds; other modes return the seconds since the
// stored one, or 0 without a timer.
double ElapsedTimer(double* timer, int mode) {
  double now = wallClockMs();
  if (mode == 0) {
    if (timer != nullptr) *timer = now;
    return now;
  }
  return timer != nullptr ? 0.001 * (now - *timer) : 0;
}

double GlobalElapsedTimer() {
  double result = ElapsedTimer(&globalTimer, globalTimerStarted ? 1 : 0);
  globalTimerStarted = true;
  return result;
}

void ClockSourcesSet(ClockReadingFn processorMs, ClockReadingFn wallMs) {
  processorSource = processorMs != nullptr ? processorMs : &SystemProcessorMs;
  wallSource = wallMs != nullptr ? wallMs : &SystemWallMs;
}

// Turns "/a/m/binaries/linux64/x.so" into "/a/m/resources/".
bool ResourcesDirectoryFromModulePath(const char* modulePath, char* out, size_t n) {
  static const char suffix[] = "resources/";
  size_t len = std::strlen(modulePath);
  // sizeof suffix includes the terminating NUL, so the uncut path plus the suffix is certain to
  // fit.
  if (len + sizeof suffix > n) return false;
  std::memcpy(out, modulePath, len + 1);
  // Drop the file name and the platform folder, then keep the root with its separator.
  for (int cut = 0; cut < 3; ++cut) {
    char* separator = std::strrchr(out, '/');
    if (separator == nullptr) break;
    separator[cut < 2 ? 0 : 1] = '\0';
  }
  std::strcat(out, suffix);
  return true;
}

const char* ResourcesDirectory() {
  if (resourcesOverride != nullptr) return resourcesOverride;
  // Derived once, on the first call without an override; a failure keeps the fallback.
  static const char* const derived = [] {
    char path[resourcesBufferSize];
    if (platform::ModulePath(path, sizeof path) &&
        ResourcesDirectoryFromModulePath(path, resourcesBuffer, sizeof resourcesBuffer))
      return static_cast<const char*>(resourcesBuffer);
    return static_cast<const char*>(nullptr);
  }();
  return derived != nullptr ? derived : resourcesFallback;
}

// Only the pointer is kept, so the text must outlive its use; null returns to the derived
// directory.
void ResourcesDirectorySetOverride(const char* path) { resourcesOverride = path; }

double getMemory(const double* memory, int rows, int columns) {
  if ((rows == 1 && columns == 1) || memory == nullptr || rows < 1 || columns < 1)
    RuntimeError("Memory argument to getMemory must be a vector.");
  return memory[0];
}

int putMemory(int doStore, double* memory, int rows, int columns, double value) {
  // The shape is checked even when doStore is 0 and nothing is written.
  if ((rows == 1 && columns == 1) || memory == nullptr || rows < 1 || columns < 1)
    RuntimeError("Memory argument to putMemory must be a vector.");
  if (doStore) memory[0] = value;
  return 0;
}

int RecordArraySize(const RealArray* array, int i) { return RealSize(*array, i); }

RealArray RecordArraySubView(const RealArray* array, int a, int b) {
  return RealSubArrayView(a, b, *array);
}

// Shortens the size vector by its last entry without touching its data: sizes 4, 5, 7 come back as
// 4, 5.
IntegerArray RecordArraySizes(const RealArray* array) {
  IntegerArray sizes = RealSizeVector(*array);
  RuntimeAssert(sizes.ndims > 0 && sizes.dims[0] > 0, "b.ndims>0 && b.dims[0]>0",
                "Error in record logic");
  sizes.dims[0] -= 1;
  return sizes;
}
