// The result sample buffer of an FMU instance: the latest samples (time and copies of the
// parameters, states, derivatives, outputs, inputs and auxiliary variables) kept in memory until
// they can no longer be taken back, then written to the instance's own result file. An
// importer that restores an earlier state and simulates again drops the samples after it.
//
// The buffer sees its instance only through a view that the FMI layer fills for each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "matfile/result_writer.h"

constexpr int kResultSlots = 384;  // the ring
constexpr int kResultChunk = 64;   // slots grown, and samples written early, at a time

// FMI statuses of the buffer's messages.
constexpr int kResultStatusOk = 0;
constexpr int kResultStatusWarning = 1;
constexpr int kResultStatusError = 3;

struct ResultPoint {
  double sampleTime;
  double* DP;  // np parameters
  double* X;   // nx states
  double* XD;  // nx derivatives
  double* Y;   // ny outputs
  double* U;   // nu inputs
  double* W;   // nw auxiliary variables
};

struct ResultBuffer {
  ResultWriter writer;
  double lastStored;   // time of the newest buffered sample; kResultNoSample when none
  double lastFlushed;  // time of the last sample written; kResultNoSample before the first
  double lastWarned;   // lastFlushed when the duplicate warning was last given
  ResultPoint** ring;  // kResultSlots records
  int capacity;        // slots with value arrays; the ring wraps there
  int first;           // oldest buffered sample
  int next;            // slot of the next sample
  int count;           // buffered samples
  int warnedFull;      // the buffer-full warning was given
};

// The time of a sample that does not exist: every real time lies after it.
constexpr double kResultNoSample = -std::numeric_limits<double>::infinity();

// What the buffer uses of its instance.
struct ResultInstance {
  const char* instanceName;
  int fmuType;          // 0 model exchange, 1 co-simulation
  int ownInstanceData;  // the instance has model data of its own (not the static default)
  double time;
  uint64_t nx, nu, ny, nw, np;
  const double* X;
  const double* DP;
  const double* XD;
  const double* U;
  const double* Y;
  const double* W;
  // The importer's allocator (zero-filled memory or NULL) and its release.
  void* (*allocateMemory)(size_t count, size_t size);
  void (*freeMemory)(void* p);
  // The instance's logger front: one finished text with its FMI status.
  void (*log)(void* logContext, int status, const char* text);
  void* logContext;
  ResultModel model;      // for the result file writer
  int* resultGeneration;  // set to 0 when result generation stops
  ResultBuffer** resultBuffer;
};

// Creates the buffer, opens the result file and stores the first sample. On failure: a Warning,
// nothing left, and result generation off.
void ResultSetup(ResultInstance* instance);
// Stores the instance's current values as a sample; force 1 also takes a sample at the time
// of the last one stored or written. Without a buffer nothing is done.
void ResultStorePoint(ResultInstance* instance, int force);
// Writes every buffered sample.
void ResultFlushAll(ResultInstance* instance);
// Stores the final sample, writes all samples, closes the file and releases the buffer.
void ResultClose(ResultInstance* instance);
