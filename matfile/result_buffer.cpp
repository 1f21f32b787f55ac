// The result sample buffer: setup, storing with rollback, writing in chunks or all at once, and
// closing.
#include "matfile/result_buffer.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "matfile/amat_format.h"
#include "source/clocale.h"

namespace {

constexpr const char* kTag = "Result generation:";
constexpr const char* kSettingUp = "Setting up result generation";
constexpr const char* kSetupFailed = "Failed to setup result generation, skipping it";
constexpr const char* kDuplicate =
    "%s: duplicate sample point at t = %.4f (and others at t < %f) neglected.";
constexpr const char* kBufferFull =
    "%s: buffer full at t = %.4f, forcing file output for interval t = %.4f ... %.4f. To avoid "
    "this for FMI 2, set SetFMUStatePriorToCurrentPoint = fmiTrue in fmiDoStep. Will not warn "
    "about this again.";
constexpr const char* kExtensionFailed =
    "%s: buffer extension failed at t = %.4f, forcing file output for interval t = %.4f ... %.4f";

constexpr double kMillisecondsPerSecond = 1000;  // unforced samples closer than 1 ms are skipped
constexpr double kSecondTime = 1e-9;  // the second row of "data_1"
constexpr size_t kFileNameSize = 256;  // a result file name is shorter
constexpr size_t kLogTextSize = 4096;
constexpr const char* kDefaultBaseName = "dres_internal";
constexpr const char* kBaseSuffix = "_internal";

// Numbers the setups of all instances of the process.
std::atomic<int> setupCounter{0};

void Log(const ResultInstance* in, int status, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void Log(const ResultInstance* in, int status, const char* format, ...) {
  if (in->log == nullptr) return;
  char text[kLogTextSize];
  va_list args;
  va_start(args, format);
  CLocaleVsnprintf(text, sizeof text, format, args);
  va_end(args);
  in->log(in->logContext, status, text);
}

double TimeAt(const ResultBuffer* b, int slot) { return b->ring[slot]->sampleTime; }
int After(const ResultBuffer* b, int slot, int k) { return (slot + k) % b->capacity; }
int Newest(const ResultBuffer* b) { return (b->next + b->capacity - 1) % b->capacity; }

// Releases the value arrays of the slots from `from` to capacity - 1.
void ResultFreeChunk(const ResultInstance* in, ResultBuffer* b, int from) {
  for (int slot = from; slot < b->capacity; ++slot) {
    ResultPoint* p = b->ring[slot];
    for (double** array : {&p->DP, &p->X, &p->XD, &p->Y, &p->U, &p->W}) {
      if (*array != nullptr) in->freeMemory(*array);
      *array = nullptr;
    }
  }
}

// Gives the 64 slots after the last one with arrays their arrays; the next sample goes into the
// first of them. False when an allocation fails: those slots are as before.
bool ResultGrowBuffer(const ResultInstance* in, ResultBuffer* b) {
  const int from = b->capacity;
  if (from + kResultChunk > kResultSlots) return false;
  for (int slot = from; slot < from + kResultChunk; ++slot) {
    ResultPoint* p = b->ring[slot];
    p->DP = p->X = p->XD = p->Y = p->U = p->W = nullptr;
    ++b->capacity;
    const uint64_t sizes[] = {in->np, in->nx, in->nx, in->ny, in->nu, in->nw};
    double** arrays[] = {&p->DP, &p->X, &p->XD, &p->Y, &p->U, &p->W};
    for (int k = 0; k < kResultValueArrays; ++k) {
      *arrays[k] = static_cast<double*>(
          in->allocateMemory(static_cast<size_t>(sizes[k]), sizeof(double)));
      if (*arrays[k] == nullptr) {
        ResultFreeChunk(in, b, from);
        b->capacity = from;
        return false;
      }
    }
  }
  b->next = from;
  return true;
}

void Copy(double* to, const double* from, uint64_t n) {
  if (n > 0) memcpy(to, from, static_cast<size_t>(n) * sizeof(double));
}

void ResultCopyPoint(const ResultInstance* in, ResultBuffer* b) {
  ResultPoint* p = b->ring[b->next];
  p->sampleTime = in->time;
  Copy(p->DP, in->DP, in->np);
  Copy(p->X, in->X, in->nx);
  Copy(p->XD, in->XD, in->nx);
  Copy(p->Y, in->Y, in->ny);
  Copy(p->U, in->U, in->nu);
  Copy(p->W, in->W, in->nw);
  b->lastStored = in->time;
  b->next = After(b, b->next, 1);
  ++b->count;
}

// Everything of the buffer, with freeMemory; the writer's file is completed first. Result:
// the writer's status.
int ReleaseBuffer(ResultInstance* in) {
  ResultBuffer* b = *in->resultBuffer;
  if (b == nullptr) return 0;
  const int status = ResultFileStage(ResultStageClose, &b->writer, &in->model, 0, 0, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr);
  const char* fileName = b->writer.fileName;
  if (fileName != nullptr && fileName != kResultDefaultFileName)
    in->freeMemory(const_cast<char*>(fileName));
  if (b->ring != nullptr) {
    ResultFreeChunk(in, b, 0);
    for (int slot = 0; slot < kResultSlots; ++slot)
      if (b->ring[slot] != nullptr) in->freeMemory(b->ring[slot]);
    in->freeMemory(b->ring);
  }
  in->freeMemory(b);
  *in->resultBuffer = nullptr;
  return status;
}

// A result file that cannot be written: its text as an Error, and no more result generation
// for this instance; the simulation goes on.
void StopResults(ResultInstance* in) {
  char text[AMAT_MESSAGE_SIZE];
  strcpy(text, amatMessage);
  Log(in, kResultStatusError, "%s", text);
  ReleaseBuffer(in);
  *in->resultGeneration = 0;
}

bool WriteSample(ResultInstance* in, ResultBuffer* b, int slot) {
  const ResultPoint* p = b->ring[slot];
  if (ResultFileSample(&b->writer, &in->model, p->sampleTime, kSecondTime, p->DP, p->X, p->XD,
                       p->Y, p->U, p->W) == 0)
    return true;
  StopResults(in);
  return false;
}

// Writes the 64 oldest samples. False when writing failed (the buffer is gone).
bool ResultFlushChunk(ResultInstance* in, ResultBuffer* b) {
  for (int k = 0; k < kResultChunk; ++k)
    if (!WriteSample(in, b, After(b, b->first, k))) return false;
  b->lastFlushed = TimeAt(b, After(b, b->first, kResultChunk - 1));
  b->first = After(b, b->first, kResultChunk);
  b->count -= kResultChunk;
  return true;
}

bool FlushAll(ResultInstance* in, ResultBuffer* b) {
  if (b->count == 0) return true;
  for (int k = 0; k < b->count; ++k)
    if (!WriteSample(in, b, After(b, b->first, k))) return false;
  b->lastFlushed = TimeAt(b, After(b, b->first, b->count - 1));
  b->first = b->next = b->count = 0;
  return true;
}

// Drops the buffered samples later than t, newest first.
void DropLaterThan(ResultBuffer* b, double t) {
  while (b->count > 0 && TimeAt(b, Newest(b)) > t) {
    b->next = Newest(b);
    --b->count;
  }
  b->lastStored = b->count > 0 ? TimeAt(b, Newest(b)) : kResultNoSample;
}

// Room for one more sample in a full buffer. False when the buffer is gone.
bool MakeRoom(ResultInstance* in, ResultBuffer* b, double t) {
  if (b->count == kResultSlots) {
    if (!b->warnedFull && in->fmuType == 1) {
      Log(in, kResultStatusWarning, kBufferFull, kTag, t, TimeAt(b, b->first),
          TimeAt(b, After(b, b->first, kResultChunk - 1)));
      b->warnedFull = 1;
    }
    return ResultFlushChunk(in, b);
  }
  // Slots can follow the samples only while these fill the ring from slot 0 on; a ring that
  // wraps after a failed growth writes its oldest samples instead.
  if (b->first == 0) {
    if (ResultGrowBuffer(in, b)) return true;
    Log(in, kResultStatusWarning, kExtensionFailed, kTag, t, TimeAt(b, 0), TimeAt(b, Newest(b)));
  }
  return ResultFlushChunk(in, b);
}

// The buffer and its 64 first slots, the declared trajectory, the file name and the open
// file. False on any failure; what was built stays for ReleaseBuffer.
bool BuildBuffer(ResultInstance* in, int setup) {
  auto* b = static_cast<ResultBuffer*>(in->allocateMemory(1, sizeof(ResultBuffer)));
  if (b == nullptr) return false;
  *b = ResultBuffer{};
  *in->resultBuffer = b;
  b->ring = static_cast<ResultPoint**>(in->allocateMemory(kResultSlots, sizeof(ResultPoint*)));
  if (b->ring == nullptr) return false;
  for (int slot = 0; slot < kResultSlots; ++slot) b->ring[slot] = nullptr;
  for (int slot = 0; slot < kResultSlots; ++slot) {
    b->ring[slot] = static_cast<ResultPoint*>(in->allocateMemory(1, sizeof(ResultPoint)));
    if (b->ring[slot] == nullptr) return false;
    *b->ring[slot] = ResultPoint{};
  }
  if (!ResultGrowBuffer(in, b)) return false;

  b->first = b->next = b->count = b->warnedFull = 0;
  b->writer = ResultWriter{};
  if (ResultFileDeclare(&b->writer, &in->model) != 0) {
    Log(in, kResultStatusError, "%s", amatMessage);
    return false;
  }

  // The instance's own file in the current directory.
  const char* name = in->instanceName != nullptr ? in->instanceName : "";
  char* base = nullptr;
  if (name[0] != '\0') {
    const size_t length = strlen(name);
    base = static_cast<char*>(in->allocateMemory(length + strlen(kBaseSuffix) + 1, 1));
    if (base == nullptr) return false;
    memcpy(base, name, length);
    strcpy(base + length, kBaseSuffix);
  }
  char fileName[kFileNameSize];
  const char* baseName = base != nullptr ? base : kDefaultBaseName;
  const int n = in->ownInstanceData && setup != 1
                    ? CLocaleSnprintf(fileName, sizeof fileName, "%s%d.mat", baseName, setup)
                    : CLocaleSnprintf(fileName, sizeof fileName, "%s.mat", baseName);
  if (base != nullptr) in->freeMemory(base);
  if (n < 0 || static_cast<size_t>(n) >= sizeof fileName) return false;
  for (char* c = fileName; *c != '\0'; ++c)
    if (*c == '/' || *c == '\\' || *c == ':') *c = '_';
  char* copy = static_cast<char*>(in->allocateMemory(static_cast<size_t>(n) + 1, 1));
  if (copy == nullptr) return false;
  memcpy(copy, fileName, static_cast<size_t>(n) + 1);
  b->writer.fileName = copy;

  if (ResultFileOpen(&b->writer, &in->model, in->time, kSecondTime, in->DP, in->X, in->XD, in->Y,
                     in->U, in->W) != 0) {
    Log(in, kResultStatusError, "%s", amatMessage);
    return false;
  }
  b->lastWarned = b->lastFlushed = b->lastStored = kResultNoSample;
  return true;
}

}  // namespace

void ResultSetup(ResultInstance* in) {
  // A buffer left from an initialisation that failed after its setup is completed first.
  ResultClose(in);
  const int setup = ++setupCounter;
  Log(in, kResultStatusOk, "%s", kSettingUp);
  if (!BuildBuffer(in, setup)) {
    Log(in, kResultStatusWarning, "%s", kSetupFailed);
    ReleaseBuffer(in);
    *in->resultGeneration = 0;
    return;
  }
  ResultStorePoint(in, 0);
}

void ResultStorePoint(ResultInstance* in, int force) {
  ResultBuffer* b = *in->resultBuffer;
  if (b == nullptr) return;
  const double t = in->time;
  if (t < b->lastFlushed || (t == b->lastFlushed && force == 0)) {
    // One warning per written time.
    if (b->lastFlushed > b->lastWarned) {
      Log(in, kResultStatusWarning, kDuplicate, kTag, t, b->lastFlushed);
      b->lastWarned = b->lastFlushed;
    }
    return;
  }
  // The importer went back to an earlier state: what came after it is taken back.
  if (b->lastStored > t) DropLaterThan(b, t);
  if ((t - b->lastStored) * kMillisecondsPerSecond < 1 && force == 0) return;
  if (b->count == b->capacity && !MakeRoom(in, b, t)) return;
  ResultCopyPoint(in, b);
}

void ResultFlushAll(ResultInstance* in) {
  ResultBuffer* b = *in->resultBuffer;
  if (b != nullptr) FlushAll(in, b);
}

void ResultClose(ResultInstance* in) {
  ResultBuffer* b = *in->resultBuffer;
  if (b == nullptr) return;
  // The final sample, whatever its distance to the one before.
  if (in->time > b->lastStored) {
    b->lastStored = kResultNoSample;
    ResultStorePoint(in, 0);
    if (*in->resultBuffer == nullptr) return;
  }
  if (!FlushAll(in, b)) return;
  if (ReleaseBuffer(in) != 0) Log(in, kResultStatusError, "%s", amatMessage);
}
