// The unit's layer over the operating system: its own module path, loading external
// libraries, the per-thread slot of the runtime context and the critical sections whose life
// their owner decides.
#pragma once

#include <pthread.h>

#include <cstddef>

namespace platform {

// Full, absolute, resolved path of the file this code was loaded from (the unit itself).
// Writes at most n-1 characters and a terminator; returns false (and an empty text) on failure.
bool ModulePath(char* buffer, size_t n);

// Cuts a path to its directory in place ("/a/b/c.so" -> "/a/b"); a path without '/' becomes "".
void RemoveFileSpec(char* path);

// Loads a library; a name without '/' is first looked up in searchDir (may be null or empty).
// Returns null when the library cannot be loaded.
void* LoadLibrary(const char* searchDir, const char* name);
void FreeLibrary(void* handle);

// One thread-local slot. The destructor runs on a thread's non-null value when that thread
// ends (the thread-detach notification).
using SlotDestructor = void (*)(void*);
bool TlsAlloc(SlotDestructor destructor);
void TlsFree();
void* TlsGetValue();
void TlsSetValue(void* value);

// A plain (not recursive) lock that its owner creates and deletes explicitly, at load and at
// unload. Creating a created lock and deleting a deleted one do nothing; outside its life,
// entering and leaving do nothing (no other code of the unit runs then).
struct CriticalSection {
  pthread_mutex_t mutex;
  bool created;
};
void CriticalSectionCreate(CriticalSection& section);
void CriticalSectionDelete(CriticalSection& section);
void CriticalSectionEnter(CriticalSection& section);
void CriticalSectionLeave(CriticalSection& section);

}  // namespace platform
