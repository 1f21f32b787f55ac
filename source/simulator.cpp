#include "source/simulator.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "source/clocale.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/simlog.h"

namespace {

const char* const delayLimitText =
    "The maximum number of delays (= %d) is reached.\nNo more delay memory is available\n";
const char* const delayAllocationText =
    "Failed to allocate memory for delay.\n You might decrease the number of delays\n  or the "
    "'double Buffersize=%d;' in source/dsblock5\n";

// Distance below which a new end point overwrites the end instead of adding a point,
// in units of 1/size: keeps at most about size/1.4 points on the unit length.
constexpr double pointSpacing = 1.4;
// Weight of a full buffer's far end against the new value's neighbours.
constexpr double fullBufferWeight = 0.7;
// The start point lies this far before the start time (beyond any delay).
constexpr double startPointDistance = 1000000.0;
// A profile's inner end points lie this close to its ends.
constexpr double profileEndGap = 1e-9;
// The smallest profile: its two ends and the two points beside them.
constexpr int smallestProfile = 4;

// The delay tables are the process's: instances on several threads reach them one at a time.
std::mutex delayLock;

SimulatorRecord* MakeRecord() {
  static SimulatorRecord record{};
  record.logFileName = "?????";
  record.programName = "?????";
  std::memset(record.methodDescription, ' ', sizeof record.methodDescription);
  std::memset(record.methodName, ' ', sizeof record.methodName);
  std::memset(record.nodeName, ' ', sizeof record.nodeName);
  std::memcpy(record.nodeName, "++++", 4);
  return &record;
}

// The buffer behind a number, or null when the number names none.
DelayBuffer* ExistingBuffer(int number) {
  if (number < 0 || number >= DelayTableSize) return nullptr;
  DelayBuffer* b = &SimulatorRecordGet()->delays[number];
  return b->positions != nullptr && b->size > 0 ? b : nullptr;
}

int Next(const DelayBuffer& b, int i) { return i + 1 < b.size ? i + 1 : 0; }
int Previous(const DelayBuffer& b, int i) { return i > 0 ? i - 1 : b.size - 1; }

// Ring distance from `from` upwards to `to`.
int Distance(const DelayBuffer& b, int from, int to) { return (to - from + b.size) % b.size; }

// Stores (x, in0) at the low end of the profile.
void StoreLowEnd(DelayBuffer& b, double x, double in0) {
  double* P = b.positions;
  double* V = b.values;
  const double S = b.size;
  if (x < P[b.first]) {
    int second = Next(b, b.first);
    if (std::fabs(P[second] - x) >= pointSpacing / S) {
      int candidate = Previous(b, b.first);
      bool add = true;
      if (candidate == b.last) {
        add = std::fabs(in0 - V[b.last]) * fullBufferWeight / S <=
              std::fabs(in0 - V[second]) + std::fabs(in0 - V[b.first]);
        if (add) {
          bool readAtEnd = b.readIndex == b.last;
          b.last = Previous(b, b.last);
          if (readAtEnd) b.readIndex = Previous(b, b.last);
        }
      }
      if (add) b.first = candidate;
    }
  } else if (x > P[b.first] && b.first != b.last) {
    int c = b.first;
    int n = Next(b, c);
    while (P[n] < x) {
      if (Next(b, n) == b.last) {
        P[n] = x + 1e-8;
        break;
      }
      if (b.readIndex == c) b.readIndex = n;
      c = n;
      n = Next(b, n);
      if (c == b.last) break;
    }
    b.first = c;
  }
  P[b.first] = x;
  V[b.first] = in0;
}

// Stores (x + 1, in1) at the high end of the profile.
void StoreHighEnd(DelayBuffer& b, double x, double in1) {
  double* P = b.positions;
  double* V = b.values;
  const double S = b.size;
  const double y = x + 1;
  if (y > P[b.last]) {
    int beside = Previous(b, b.last);
    if (std::fabs(P[beside] - y) >= pointSpacing / S) {
      int candidate = Next(b, b.last);
      bool add = true;
      if (candidate == b.first) {
        add = std::fabs(in1 - V[b.first]) * fullBufferWeight / S <=
              std::fabs(in1 - V[beside]) + std::fabs(in1 - V[b.last]);
        if (add) {
          bool readAtEnd = b.readIndex == b.first;
          b.first = Next(b, b.first);
          if (readAtEnd) b.readIndex = Next(b, b.first);
        }
      }
      if (add) b.last = candidate;
    }
  } else if (y < P[b.last] && b.last != b.first) {
    int c = b.last;
    int n = Previous(b, c);
    while (P[n] > y) {
      if (Previous(b, n) == b.first) {
        P[n] = x + 0.999999999;
        break;
      }
      if (b.readIndex == c) b.readIndex = n;
      c = n;
      n = Previous(b, n);
      if (c == b.first) break;
    }
    b.last = c;
  }
  P[b.last] = y;
  V[b.last] = in1;
}

// The profile at y, from the points around the read index; moves the read index there.
// With `inclusive` the search passes points at exactly y (the read at the low end).
double ReadProfile(DelayBuffer& b, double y, bool inclusive) {
  const double* P = b.positions;
  const double* V = b.values;
  if (b.first == b.last) return V[b.last];
  // The read index always lies above the first point and at or below the last one.
  int span = Distance(b, b.first, b.last);
  int offset = Distance(b, b.first, b.readIndex);
  int R = offset >= 1 && offset <= span ? b.readIndex : b.last;
  if (inclusive) {
    while (y >= P[R] && R != b.last) R = Next(b, R);
    while (Previous(b, R) != b.first && y <= P[Previous(b, R)]) R = Previous(b, R);
  } else {
    while (y > P[R] && R != b.last) R = Next(b, R);
    while (Previous(b, R) != b.first && y < P[Previous(b, R)]) R = Previous(b, R);
  }
  b.readIndex = R;
  int i = Previous(b, R);
  if (P[i] >= y) return V[i];
  if (y >= P[R]) return V[R];
  return V[i] + (V[R] - V[i]) * (y - P[i]) / (P[R] - P[i]);
}

}  // namespace

SimulatorRecord* SimulatorRecordGet() {
  static SimulatorRecord* const record = MakeRecord();
  return record;
}

void runtimeSetUserArrays(double* DUSER, int* IUSER) {
  RuntimeContext* context = RuntimeContextGet();
  context->DUSER = DUSER;
  context->IUSER = IUSER;
}
double* runtimeGetDUSER() { return RuntimeContextGet()->DUSER; }
int* runtimeGetIUSER() { return RuntimeContextGet()->IUSER; }

void runtimeMessageOut(const char* text) {
  text = StringOrEmpty(text);
  SimulatorRecord* r = SimulatorRecordGet();
  if (r->logger != nullptr)
    r->logger(MessageInfo, text, nullptr);
  else
    LogText(text, static_cast<int>(std::strlen(text)));
}

void dsblockError(const int* errorNumber, const char* /*message*/, const int* level,
                  const int* integers, const double* reals, const char* text, int textLength) {
  const int reportLevel = *level + 1;
  dserru_(&reportLevel, errorNumber, reals, integers, text, textLength);
}

namespace {

// The delay functions on the table, their caller holding its lock.
int CreateBuffer(double maxDelay, double bufferSize, double startTime, double initialValue) {
  SimulatorRecord* r = SimulatorRecordGet();
  char message[512];
  if (r->delayCount >= DelayTableSize - 1) {
    CLocaleSnprintf(message, sizeof message, delayLimitText, DelayTableSize);
    RuntimeError(message);
  }
  int n = ++r->delayCount;
  DelayBuffer& b = r->delays[n];
  // The size comes from model data: anything that is not a count of at least the two start
  // points (or would overflow the allocation) fails like an allocation.
  double requested = bufferSize + 0.1;
  int size = requested >= 2 && requested < INT_MAX / 2 ? static_cast<int>(requested) : 0;
  auto* block = size >= 2 ? static_cast<double*>(std::malloc(sizeof(double) * 2 * size)) : nullptr;
  if (block == nullptr) {
    CLocaleSnprintf(message, sizeof message, delayAllocationText, size);
    RuntimeError(message);
  }
  std::free(b.positions);
  b.positions = block;
  b.values = block + size;
  b.maxDelay = maxDelay;
  b.size = size;
  b.positions[0] = startTime - std::fabs(maxDelay) - startPointDistance;
  b.positions[1] = startTime;
  b.values[0] = b.values[1] = initialValue;
  b.first = 0;
  b.readIndex = 1;
  b.last = 1;
  return n;
}

void StoreInBuffer(double in0, double in1, double x, int leftEnd, int number) {
  DelayBuffer* b = ExistingBuffer(number);
  if (b == nullptr) return;
  if (leftEnd)
    StoreLowEnd(*b, x, in0);
  else
    StoreHighEnd(*b, x, in1);
}

void ReadFromBuffer(double in0, double in1, double x, int leftEnd, int number, double* out0,
                    double* out1) {
  DelayBuffer* b = ExistingBuffer(number);
  if (b == nullptr) {
    *out0 = in0;
    *out1 = in1;
  } else if (leftEnd) {
    *out0 = in0;
    *out1 = ReadProfile(*b, x + 1, false);
  } else {
    *out1 = in1;
    *out0 = ReadProfile(*b, x, true);
  }
}

}  // namespace

double DelayCreate(double maxDelay, double bufferSize, double startTime, double initialValue) {
  std::lock_guard<std::mutex> guard(delayLock);
  return CreateBuffer(maxDelay, bufferSize, startTime, initialValue);
}

int DelayCreateProfile(double bufferSize, double x0, double value) {
  // A profile needs its two ends and the points beside them.
  if (!(bufferSize >= smallestProfile)) bufferSize = smallestProfile;
  std::lock_guard<std::mutex> guard(delayLock);
  int n = CreateBuffer(1, bufferSize, x0 + 1, value);
  DelayBuffer& b = SimulatorRecordGet()->delays[n];
  int m = b.size / 10;
  double* P = b.positions;
  P[0] = x0;
  P[1] = x0 + profileEndGap;
  for (int j = 0; j < m; ++j) P[2 + j] = (j + 0.5) / m + x0;
  P[m + 2] = x0 + 1 - profileEndGap;
  P[m + 3] = x0 + 1;
  for (int j = 0; j <= m + 3; ++j) b.values[j] = value;
  b.last = m + 3;
  return n;
}

void DelayStore(double in0, double in1, double x, int leftEnd, int number) {
  std::lock_guard<std::mutex> guard(delayLock);
  StoreInBuffer(in0, in1, x, leftEnd, number);
}

void DelayRead(double in0, double in1, double x, int leftEnd, int number, double* out0,
               double* out1) {
  std::lock_guard<std::mutex> guard(delayLock);
  ReadFromBuffer(in0, in1, x, leftEnd, number, out0, out1);
}

void DelayStoreRead(double in0, double in1, double x, int leftEnd, int number, double* out0,
                    double* out1, int store) {
  std::lock_guard<std::mutex> guard(delayLock);
  if (store) StoreInBuffer(in0, in1, x, leftEnd, number);
  ReadFromBuffer(in0, in1, x, leftEnd, number, out0, out1);
}

void DelayFreeAll() {
  std::lock_guard<std::mutex> guard(delayLock);
  SimulatorRecord* r = SimulatorRecordGet();
  auto freeTable = [](DelayBuffer* table, int& count) {
    for (int k = 0; k <= count && k < DelayTableSize; ++k) {
      std::free(table[k].positions);
      table[k] = DelayBuffer{};
    }
    count = -1;
  };
  freeTable(r->delays, r->delayCount);
  freeTable(r->delays2, r->delayCount2);
}

bool DelayBufferExists(int number) {
  std::lock_guard<std::mutex> guard(delayLock);
  return ExistingBuffer(number) != nullptr;
}

void DelayEndInit() {
  std::lock_guard<std::mutex> guard(delayLock);
  SimulatorRecord* r = SimulatorRecordGet();
  r->delayInitCount = 0;
  r->delayInitCount2 = 0;
}
