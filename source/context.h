// The per-thread runtime context: typed bump buffers with marks, the function-name stack,
// the persistent areas, and the words of the model call running on the thread (its model
// data, its work arrays, its section flag, the instance its messages go to). Model calls of
// different instances on different threads share nothing here but the persistent areas.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

struct ModelInstanceHeader;

struct FunctionStackEntry {
  const char* name;
  FunctionStackEntry* next;
};

// Buffer order inside a Mark: Real, Integer, Size, String.
enum RuntimeBufferKind { RealBuf = 0, IntegerBuf = 1, SizeBuf = 2, StringBuf = 3 };

struct Mark {
  char* place[4];  // current positions
  char* start[4];  // positions at the most recent MarkGet
};

struct RuntimeContext {
  FunctionStackEntry* functionStack;
  int32_t callFlag;
  FunctionStackEntry callEntry;
  Mark baseMark;
  Mark currentMark;
  char* stringmark;
  char* simplestring;
  char* Endsimplestring;
  char* EndRealbuffer;
  char* EndIntegerbuffer;
  char* EndSizebuffer;
  char* EndStringbuffer;
  // The three words that outlive a model call, which the freeing of an instance on another
  // thread clears: atomic, so that the two threads never race on them.
  std::atomic<ModelInstanceHeader*> instanceData;
  // The work arrays of the model call on this thread, outside model calls those of the
  // instance called last on it (the quiet bit of the error report, the time scale of the
  // sample operators); null before the first.
  std::atomic<double*> DUSER;
  std::atomic<int*> IUSER;
  // The model function's section flag: 1 while the current section runs. It carries the open
  // section from one equation block to the next within a model call; 1 on a new record.
  int32_t sectionActive = 1;
  // The caller's instance of the model call on this thread, opaque to the runtime: the layer
  // above sets it around each call and directs the runtime's messages to it; null outside.
  void* callerInstance;
  // Links of the process-wide list of the threads' records.
  RuntimeContext* previousContext;
  RuntimeContext* nextContext;
};

// Sizes of the thread buffers and the persistent areas, in elements.
constexpr int RealbufferSize = 500000;
constexpr int IntegerbufferSize = 50000;
constexpr int SizebufferSize = 50000;
constexpr int StringbufferSize = 10000;
constexpr int SimpleStringbufferSize = 10000;
constexpr int RealbufferNonSize = 70000;
constexpr int IntegerbufferNonSize = 50000;
constexpr int SizebufferNonSize = 50000;
constexpr int StringbufferNonSize = 10000;
constexpr int SimpleStringbufferNonSize = 100000;

// Context and its thread-local slot.
RuntimeContext* RuntimeContextGet();
void RuntimeContextSetInstance(ModelInstanceHeader* data);
// An instance's data and work arrays are about to be freed: no thread's record names them any
// longer (any of the three may be null).
void RuntimeContextForgetInstance(const ModelInstanceHeader* data, const double* DUSER,
                                  const int* IUSER);
bool RuntimeContextSlotCreate();   // process attach
void RuntimeContextSlotRelease();  // process detach: frees the calling thread's context, then the slot
void RuntimeContextFreeCurrent();  // frees the calling thread's buffers and record

// Buffers.
void RuntimeBuffersInit();
void RuntimeBuffersFree(RuntimeContext* context);
void RuntimeBuffersFreeCurrent();

// Allocation in the thread buffers and in the persistent areas.
double* RealbufferAlloc(int n);
int* IntegerbufferAlloc(int n);
int* SizebufferAlloc(int n);
const char** StringbufferAlloc(int n);
double* RealbufferNonAlloc(int n);
int* IntegerbufferNonAlloc(int n);
int* SizebufferNonAlloc(int n);
const char** StringbufferNonAlloc(int n);

// The persistent areas are one set for the process: every move of their positions (the
// allocators below and the string functions) holds this lock.
std::mutex& PersistentAreasLock();

// The persistent simple-string area (used by the string functions).
char*& PersistentStringMark();  // startstringmarkNon
char* PersistentStringAreaStart();
char* PersistentStringAreaEnd();

// Marks.
Mark* MarkGet(Mark* out);
void MarkGetPlaces(char** out);
void MarkRelease();
void MarkSet(const Mark* m);
void MarkResetAll();
char* StringMarkGet();
void StringMarkSet(char* p);
const char* StringMarkSetKeep(const char* s, char* m);
void RuntimeSectionReset();

// The discipline of a compiled function, as a scope: pushes the name, saves callFlag and the
// entry mark at construction; restores all three at the end of the scope, unless the error
// report has taken the function stack down (the model error path), which restores nothing.
class FunctionScope {
 public:
  explicit FunctionScope(const char* name);
  ~FunctionScope();
  FunctionScope(const FunctionScope&) = delete;
  FunctionScope& operator=(const FunctionScope&) = delete;

 private:
  RuntimeContext* context_;
  FunctionStackEntry entry_;
  Mark mark_;
  int32_t callFlag_;
};
