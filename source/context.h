// The per-thread runtime context: typed bump buffers with marks, the function-name stack,
// the persistent areas, and the model data of the call running on the thread.
#pragma once

#include <cstdint>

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
  ModelInstanceHeader* instanceData;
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
// An instance's data is about to be freed: no thread's record names it any longer.
void RuntimeContextForgetInstance(const ModelInstanceHeader* data);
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
