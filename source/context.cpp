/*
 * Hands out typed scratch memory to each thread by moving a position forward through a
 * preallocated buffer, and takes it back in bulk by resetting that position to a saved mark. A
 * thread's record is found through a cached pointer, then through a thread-local slot, and is
 * created when neither has one. Its buffers are allocated later, at the first operation that needs
 * them. Persistent allocations come instead from static areas shared by the process, under a lock.
 * Records from the heap are also linked in a list, so that freeing an instance can clear its
 * pointers from other threads' records. FunctionScope ties the marks and the function-name stack
 * to C++ scopes, which must end in the reverse order of their creation.
 */
#include "source/context.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

#include "platform/platform.h"
#include "source/messages.h"

namespace {

// Indexed by RuntimeBufferKind, like the other four-element tables here and the arrays in Mark;
// reordering one means reordering them all.
constexpr size_t bufferBytes[4] = {
    sizeof(double) * RealbufferSize, sizeof(int) * IntegerbufferSize,
    sizeof(int) * SizebufferSize, sizeof(const char*) * StringbufferSize};

const char* const outOfMemoryReals =
    "Out of memory for reals\nIt could due to too large matrices, infinite recursion, or "
    "uninitialized variables.\nYou can change the memory size by setting the variable "
    "Advanced.RealBufferSize.";
const char* const outOfMemoryIntegers =
    "Out of memory for integers\nIt could due to too large matrices, infinite recursion, or "
    "uninitialized variables.\nYou can increase the size of 'Integerbuffer' in source/matrixop.";
const char* const outOfMemorySizes =
    "Out of memory for array dimensions\nIt could due to too many matrices, infinite recursion, "
    "or uninitialized variables.\nYou can increase the size of 'Sizebuffer' in source/matrixop.";
const char* const outOfMemoryStrings =
    "Out of memory for strings\nIt could due to too large matrices, infinite recursion, or "
    "uninitialized variables.\nYou can increase the size of 'Stringbuffer' in source/matrixop.";

struct BufferTexts {
  const char* condition;
  const char* conditionNon;
  const char* message;
};
// The first two texts of a row are the failed condition as reported, for the thread buffer and the
// persistent area; both share the row's message.
constexpr BufferTexts bufferTexts[4] = {
    {"currentMark.place.Realbuffer<EndRealbuffer",
     "currentMarkNon.place.Realbuffer<EndRealbufferNon", outOfMemoryReals},
    {"currentMark.place.Integerbuffer<EndIntegerbuffer",
     "currentMarkNon.place.Integerbuffer<EndIntegerbufferNon", outOfMemoryIntegers},
    {"currentMark.place.Sizebuffer<EndSizebuffer",
     "currentMarkNon.place.Sizebuffer<EndSizebufferNon", outOfMemorySizes},
    {"currentMark.place.Stringbuffer<EndStringbuffer",
     "currentMarkNon.place.Stringbuffer<EndStringbufferNon", outOfMemoryStrings},
};
constexpr size_t elementSize[4] = {sizeof(double), sizeof(int), sizeof(int), sizeof(const char*)};

// Persistent areas: static, one set per process, never released.
double realAreaNon[RealbufferNonSize];
int integerAreaNon[IntegerbufferNonSize];
int sizeAreaNon[SizebufferNonSize];
const char* stringAreaNon[StringbufferNonSize];
char simpleStringAreaNon[SimpleStringbufferNonSize];

// Allocation moves the places alone; the starts stay at the beginning of the areas.
Mark currentMarkNon = {
    {reinterpret_cast<char*>(realAreaNon), reinterpret_cast<char*>(integerAreaNon),
     reinterpret_cast<char*>(sizeAreaNon), reinterpret_cast<char*>(stringAreaNon)},
    {reinterpret_cast<char*>(realAreaNon), reinterpret_cast<char*>(integerAreaNon),
     reinterpret_cast<char*>(sizeAreaNon), reinterpret_cast<char*>(stringAreaNon)}};
char* const endNon[4] = {reinterpret_cast<char*>(realAreaNon + RealbufferNonSize),
                         reinterpret_cast<char*>(integerAreaNon + IntegerbufferNonSize),
                         reinterpret_cast<char*>(sizeAreaNon + SizebufferNonSize),
                         reinterpret_cast<char*>(stringAreaNon + StringbufferNonSize)};
char* startstringmarkNon = simpleStringAreaNon;
std::mutex persistentAreasLock;

// The calling thread's record, once found: the hot path reads it without asking the slot.
thread_local RuntimeContext* cachedContext = nullptr;

// Every thread's record from the heap, so that an instance being freed can be taken out of
// all of them. Taken when a thread's record is created or freed and when an instance is freed.
std::mutex contextListLock;
RuntimeContext* contextList = nullptr;

void ContextListAdd(RuntimeContext* context) {
  std::lock_guard<std::mutex> guard(contextListLock);
  context->previousContext = nullptr;
  context->nextContext = contextList;
  if (contextList != nullptr) contextList->previousContext = context;
  contextList = context;
}

// A record that is not linked passes through unharmed: it has null links and is not the head, so
// no branch changes the list.
void ContextListRemove(RuntimeContext* context) {
  std::lock_guard<std::mutex> guard(contextListLock);
  if (context->previousContext != nullptr)
    context->previousContext->nextContext = context->nextContext;
  else if (contextList == context)
    contextList = context->nextContext;
  if (context->nextContext != nullptr) context->nextContext->previousContext = context->previousContext;
  context->previousContext = context->nextContext = nullptr;
}

static_assert(std::is_trivially_destructible<RuntimeContext>::value,
              "a thread's record is freed without running a destructor");

// Serves as the slot's callback and is also called directly. The cached pointer is cleared only if
// it names this record. Unlinking comes before the free, because RuntimeContextForgetInstance
// walks the list under the same lock and must never reach released memory.
void FreeContext(void* p) {
  auto* context = static_cast<RuntimeContext*>(p);
  if (context == nullptr) return;
  if (cachedContext == context) cachedContext = nullptr;
  ContextListRemove(context);
  RuntimeBuffersFree(context);
  std::free(context);
}

// EndRealbuffer doubles as the sign that the thread's buffers exist, so a record without them gets
// them here on first use.
RuntimeContext* EnsureBuffers() {
  RuntimeContext* context = RuntimeContextGet();
  if (context->EndRealbuffer == nullptr) RuntimeBuffersInit();
  return context;
}

// Bump allocation of n elements at place, which must stay strictly below end. Counts are
// compared as unsigned byte offsets, so a negative or huge count can never wrap a pointer.
char* Allocate(char*& place, char* end, int kind, int n, const char* condition) {
  char* result = place;
  auto room = static_cast<uintptr_t>(end - place);
  // The product is formed in 64 bits, so no int count can overflow it. With 4,000,000 bytes of
  // room for reals, n = 499999 needs 3,999,992 and fits, while n = 500000 needs exactly the room
  // and is refused.
  auto need = static_cast<uintptr_t>(static_cast<int64_t>(n) * static_cast<int64_t>(elementSize[kind]));
  bool fits = n >= 0 && need < room;
  // A refused request leaves the position where it was, so earlier allocations and the mark stay
  // intact. A count of zero succeeds and returns the current position without moving it.
  if (fits) place += need;
  if (!fits) RuntimeAssert(0, condition, bufferTexts[kind].message);
  return result;
}

char* AllocateIn(int kind, int n) {
  RuntimeContext* context = EnsureBuffers();
  char* const ends[4] = {context->EndRealbuffer, context->EndIntegerbuffer,
                         context->EndSizebuffer, context->EndStringbuffer};
  return Allocate(context->currentMark.place[kind], ends[kind], kind, n, bufferTexts[kind].condition);
}

char* AllocateNon(int kind, int n) {
  // Held across both the room test and the move, so two threads cannot be given the same elements.
  std::lock_guard<std::mutex> guard(persistentAreasLock);
  return Allocate(currentMarkNon.place[kind], endNon[kind], kind, n, bufferTexts[kind].conditionNon);
}

}  // namespace

bool RuntimeContextSlotCreate() { return platform::TlsAlloc(&FreeContext); }

// The record is looked up through the slot, so it has to be freed before the slot goes.
void RuntimeContextSlotRelease() {
  RuntimeContextFreeCurrent();
  platform::TlsFree();
}

void RuntimeContextFreeCurrent() {
  void* context = platform::TlsGetValue();
  cachedContext = nullptr;
  if (context == nullptr) return;
  FreeContext(context);
  // Emptied after the free so that the slot no longer names the released record and a later
  // RuntimeContextGet on this thread creates a new one.
  platform::TlsSetValue(nullptr);
}

RuntimeContext* RuntimeContextGet() {
  if (cachedContext != nullptr) return cachedContext;
  void* p = platform::TlsGetValue();
  if (p == nullptr) {
    // Without a slot (normally made at load; static test programs arrive here) a record on the
    // heap could never be freed at the thread's end, and without heap there is none: run on a
    // record of the thread itself.
    static thread_local RuntimeContext fallback{};
    if (!RuntimeContextSlotCreate()) return cachedContext = &fallback;
    p = std::calloc(1, sizeof(RuntimeContext));
    if (p == nullptr) return cachedContext = &fallback;  // not in the list: it goes with its thread
    // Zeroed memory alone would leave sectionActive at 0; constructing the record gives it its
    // initial 1.
    new (p) RuntimeContext{};  // as the fallback starts
    ContextListAdd(static_cast<RuntimeContext*>(p));
    platform::TlsSetValue(p);
  }
  return cachedContext = static_cast<RuntimeContext*>(p);
}

void RuntimeContextSetInstance(ModelInstanceHeader* data) {
  RuntimeContextGet()->instanceData = data;
}

void RuntimeContextForgetInstance(const ModelInstanceHeader* data, const double* DUSER,
                                  const int* IUSER) {
  // Each word is cleared only while it still names the freed block: the thread may be setting
  // it to another instance's at the same moment.
  auto forget = [&](RuntimeContext* context) {
    // A failed compare_exchange_strong overwrites its expected value, so each record visited needs
    // fresh copies of the three pointers.
    ModelInstanceHeader* expectedData = const_cast<ModelInstanceHeader*>(data);
    double* expectedDUSER = const_cast<double*>(DUSER);
    int* expectedIUSER = const_cast<int*>(IUSER);
    if (data != nullptr) context->instanceData.compare_exchange_strong(expectedData, nullptr);
    if (DUSER != nullptr) context->DUSER.compare_exchange_strong(expectedDUSER, nullptr);
    if (IUSER != nullptr) context->IUSER.compare_exchange_strong(expectedIUSER, nullptr);
  };
  // Keeps records from being unlinked, and therefore freed, while the list is walked.
  std::lock_guard<std::mutex> guard(contextListLock);
  for (RuntimeContext* context = contextList; context != nullptr; context = context->nextContext)
    forget(context);
  // Reaches a fallback record, which is not in the list. For a listed record this second pass
  // changes nothing harmful, since it again clears only words that match.
  if (cachedContext != nullptr) forget(cachedContext);
}

// Gathers all five blocks in local variables before touching the record. A failed allocation frees
// the blocks obtained so far and leaves EndRealbuffer null, so a later call starts again from
// nothing.
void RuntimeBuffersInit() {
  RuntimeContext* context = RuntimeContextGet();
  if (context->EndRealbuffer != nullptr) return;
  char* starts[4];
  for (int k = 0; k < 4; ++k) {
    starts[k] = static_cast<char*>(std::calloc(1, bufferBytes[k]));
    if (starts[k] == nullptr) {
      for (int j = 0; j < k; ++j) std::free(starts[j]);
      RuntimeError("Out of memory: the runtime buffers of this thread cannot be allocated.");
    }
  }
  char* simple = static_cast<char*>(std::calloc(1, SimpleStringbufferSize));
  if (simple == nullptr) {
    for (char* s : starts) std::free(s);
    RuntimeError("Out of memory: the runtime buffers of this thread cannot be allocated.");
  }
  for (int k = 0; k < 4; ++k) {
    context->currentMark.place[k] = starts[k];
    context->currentMark.start[k] = starts[k];
  }
  // Keeps the original block addresses: MarkResetAll returns to them and RuntimeBuffersFree
  // releases the blocks through them.
  context->baseMark = context->currentMark;
  context->EndRealbuffer = starts[RealBuf] + bufferBytes[RealBuf];
  context->EndIntegerbuffer = starts[IntegerBuf] + bufferBytes[IntegerBuf];
  context->EndSizebuffer = starts[SizeBuf] + bufferBytes[SizeBuf];
  context->EndStringbuffer = starts[StringBuf] + bufferBytes[StringBuf];
  context->simplestring = simple;
  context->stringmark = simple;
  context->Endsimplestring = simple + SimpleStringbufferSize;
}

void RuntimeBuffersFree(RuntimeContext* context) {
  if (context == nullptr || context->EndRealbuffer == nullptr) return;
  // The starts in currentMark move with every MarkGet, so they cannot be passed to free; those in
  // baseMark are still the addresses calloc returned.
  for (int k = 0; k < 4; ++k) std::free(context->baseMark.start[k]);
  std::free(context->simplestring);
  context->baseMark = Mark{};
  context->currentMark = Mark{};
  context->stringmark = context->simplestring = context->Endsimplestring = nullptr;
  // A null EndRealbuffer makes a second free a no-op and lets the next use allocate new buffers.
  context->EndRealbuffer = context->EndIntegerbuffer = nullptr;
  context->EndSizebuffer = context->EndStringbuffer = nullptr;
}

// Releases the buffers but keeps the record, with its instance pointers and function stack.
void RuntimeBuffersFreeCurrent() { RuntimeBuffersFree(RuntimeContextGet()); }

double* RealbufferAlloc(int n) { return reinterpret_cast<double*>(AllocateIn(RealBuf, n)); }
int* IntegerbufferAlloc(int n) { return reinterpret_cast<int*>(AllocateIn(IntegerBuf, n)); }
int* SizebufferAlloc(int n) { return reinterpret_cast<int*>(AllocateIn(SizeBuf, n)); }
const char** StringbufferAlloc(int n) {
  return reinterpret_cast<const char**>(AllocateIn(StringBuf, n));
}
double* RealbufferNonAlloc(int n) { return reinterpret_cast<double*>(AllocateNon(RealBuf, n)); }
int* IntegerbufferNonAlloc(int n) { return reinterpret_cast<int*>(AllocateNon(IntegerBuf, n)); }
int* SizebufferNonAlloc(int n) { return reinterpret_cast<int*>(AllocateNon(SizeBuf, n)); }
const char** StringbufferNonAlloc(int n) {
  return reinterpret_cast<const char**>(AllocateNon(StringBuf, n));
}

// The mutex is not recursive and the NonAlloc functions take it themselves, so a caller holding it
// must not call them.
std::mutex& PersistentAreasLock() { return persistentAreasLock; }
// Returned by reference so that the caller can advance the position itself.
char*& PersistentStringMark() { return startstringmarkNon; }
char* PersistentStringAreaStart() { return simpleStringAreaNon; }
char* PersistentStringAreaEnd() { return simpleStringAreaNon + SimpleStringbufferNonSize; }

// Copies the old mark, starts included, before moving the starts up to the places. With place 80
// and start 0, out receives 80 and 0 and the current mark becomes 80 and 80. Three reals then move
// place to 104; MarkRelease brings it back to 80, and MarkSet(out) also restores start 0.
Mark* MarkGet(Mark* out) {
  RuntimeContext* context = EnsureBuffers();
  *out = context->currentMark;
  for (int k = 0; k < 4; ++k) context->currentMark.start[k] = context->currentMark.place[k];
  return out;
}

// Has the full effect of MarkGet, even when out is null: the starts move. The caller receives the
// places alone, so the previous starts cannot be restored from them.
void MarkGetPlaces(char** out) {
  Mark scratch;
  MarkGet(&scratch);
  if (out != nullptr)
    for (int k = 0; k < 4; ++k) out[k] = scratch.place[k];
}

// Drops what was allocated since the latest MarkGet and keeps that mark, so it can be repeated.
// The string mark is separate and does not move.
void MarkRelease() {
  RuntimeContext* context = EnsureBuffers();
  for (int k = 0; k < 4; ++k) context->currentMark.place[k] = context->currentMark.start[k];
}

// The mark must come from this same thread while its buffers are still allocated, as it holds raw
// pointers into them.
void MarkSet(const Mark* m) { EnsureBuffers()->currentMark = *m; }

void MarkResetAll() {
  RuntimeContext* context = EnsureBuffers();
  context->currentMark = context->baseMark;
  context->stringmark = context->simplestring;
}

char* StringMarkGet() { return EnsureBuffers()->stringmark; }

void StringMarkSet(char* p) {
  RuntimeContext* context = EnsureBuffers();
  if (p != nullptr) context->stringmark = p;
}

// Moves the string mark back to m while keeping the text s usable. Text outside the released range
// needs no copy and is returned as it is. Text inside it slides down to m: with m at 10, "abc" at
// 40 and the mark at 44, four bytes move to 10 and the mark becomes 14. Callers must go on with
// the returned pointer, not s.
const char* StringMarkSetKeep(const char* s, char* m) {
  RuntimeContext* context = EnsureBuffers();
  if (s < m || s >= context->stringmark) {
    context->stringmark = m;
    return s;
  }
  size_t len = std::strlen(s) + 1;
  if (s + len <= context->stringmark) {
    std::memmove(m, s, len);  // first byte first; the regions may overlap
    context->stringmark = m + len;
    return m;
  }
  // The text, with its terminator, runs past the mark, so nothing is moved and the mark stays,
  // leaving s untouched.
  return s;
}

void RuntimeSectionReset() {
  MarkResetAll();
  RuntimeContext* context = RuntimeContextGet();
  // FunctionScope objects still alive no longer find their entry on top, so their destructors
  // restore nothing over this reset.
  context->functionStack = nullptr;
  context->callFlag = 0;
}

FunctionScope::FunctionScope(const char* name) : context_(RuntimeContextGet()) {
  callFlag_ = context_->callFlag;
  entry_.name = name;
  entry_.next = context_->functionStack;
  context_->functionStack = &entry_;
  // Must precede the copy of the mark; otherwise the destructor would put null positions back over
  // the buffers allocated meanwhile.
  if (context_->EndRealbuffer == nullptr) RuntimeBuffersInit();
  mark_ = context_->currentMark;  // MarkGet on the record already at hand
  for (int k = 0; k < 4; ++k) context_->currentMark.start[k] = context_->currentMark.place[k];
}

FunctionScope::~FunctionScope() {
  if (context_->functionStack != &entry_) {
    // The error report took the stack down (the model error path is unwinding): like the
    // error jump, nothing is restored.
    return;
  }
  // Releases in one step whatever the scope allocated from the four typed buffers, so pointers
  // obtained inside it must not be used afterwards. The string mark is not restored.
  context_->currentMark = mark_;
  context_->functionStack = entry_.next;
  context_->callFlag = callFlag_;
}
