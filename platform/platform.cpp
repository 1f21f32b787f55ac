/*
 * Wraps the dynamic loader and pthreads so that callers handle failure through return values and
 * may repeat setup or teardown. The thread slot and the locks each carry a flag saying whether
 * they exist; the other operations test it and do nothing, or return null, when it is false.
 */
#include "platform/platform.h"

#include <dlfcn.h>
#include <pthread.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

bool ModulePath(char* buffer, size_t n) {
  if (buffer == nullptr || n == 0) return false;
  buffer[0] = '\0';
  Dl_info info{};
  // The function's own address identifies the module that contains it, whether a shared library or
  // the executable.
  if (dladdr(reinterpret_cast<void*>(&ModulePath), &info) == 0 || info.dli_fname == nullptr)
    return false;
  char resolved[PATH_MAX];
  if (realpath(info.dli_fname, resolved) == nullptr) return false;
  size_t len = std::strlen(resolved);
  // The terminator needs room too: a path of 4 characters takes n = 5. A longer one fails instead
  // of being cut.
  if (len >= n) return false;
  std::memcpy(buffer, resolved, len + 1);
  return true;
}

void RemoveFileSpec(char* path) {
  if (path == nullptr) return;
  char* slash = std::strrchr(path, '/');
  if (slash == nullptr)
    path[0] = '\0';
  else if (slash == path)
    path[1] = '\0';
  else
    *slash = '\0';
}

void* LoadLibrary(const char* searchDir, const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  // A failed load from searchDir falls through to the loader's normal search for the bare name.
  if (std::strchr(name, '/') == nullptr && searchDir != nullptr && searchDir[0] != '\0') {
    std::string candidate = std::string(searchDir) + "/" + name;
    if (void* h = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
  }
  return dlopen(name, RTLD_NOW | RTLD_LOCAL);
}

void FreeLibrary(void* handle) {
  if (handle != nullptr) dlclose(handle);
}

namespace {
pthread_key_t slotKey;
bool slotAllocated = false;
}  // namespace

bool TlsAlloc(SlotDestructor destructor) {
  // A repeated call keeps the existing key and its first destructor.
  if (slotAllocated) return true;
  if (pthread_key_create(&slotKey, destructor) != 0) return false;
  slotAllocated = true;
  return true;
}

void TlsFree() {
  if (!slotAllocated) return;
  // Deleting a key runs no destructors, so values still set remain the callers' to release.
  pthread_key_delete(slotKey);
  slotAllocated = false;
}

void* TlsGetValue() { return slotAllocated ? pthread_getspecific(slotKey) : nullptr; }

void TlsSetValue(void* value) {
  if (slotAllocated) pthread_setspecific(slotKey, value);
}

void CriticalSectionCreate(CriticalSection& section) {
  // Reads created before anything sets it, so the structure has to start zeroed, as static storage
  // does.
  if (section.created) return;
  section.created = pthread_mutex_init(&section.mutex, nullptr) == 0;
}

void CriticalSectionDelete(CriticalSection& section) {
  if (!section.created) return;
  section.created = false;
  pthread_mutex_destroy(&section.mutex);
}

void CriticalSectionEnter(CriticalSection& section) {
  if (section.created) pthread_mutex_lock(&section.mutex);
}

void CriticalSectionLeave(CriticalSection& section) {
  if (section.created) pthread_mutex_unlock(&section.mutex);
}

}  // namespace platform
