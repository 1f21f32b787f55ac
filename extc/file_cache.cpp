#include "extc/file_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "source/strings.h"

namespace {

FileCacheAllocator allocator = nullptr;

void* CacheAllocate(size_t bytes) {
  return allocator != nullptr ? allocator(bytes) : std::malloc(bytes);
}

// Set by the table when it could not allocate itself, its buckets or a larger bucket array;
// read and cleared under the lock.
bool tableOutOfMemory = false;

}  // namespace

// The table recovers from a failed allocation: the entry being added is left out and the
// table stays as it was.
#define HASH_NONFATAL_OOM 1
#define uthash_malloc(bytes) CacheAllocate(bytes)
#define uthash_free(pointer, bytes) std::free(pointer)
#define uthash_nonfatal_oom(entry) (tableOutOfMemory = true)
#include <uthash.h>

struct FileCacheEntry {
  char* name;
  FILE* stream;
  int32_t line;
  UT_hash_handle hh;
};

namespace {

const char* const openFailureText = "Not possible to open file \"%s\" for reading:\n%s\n";
const char* const outOfMemoryText = "out of memory";

FileCacheEntry* table = nullptr;
platform::CriticalSection lock{};

struct Locked {
  Locked() { platform::CriticalSectionEnter(lock); }
  ~Locked() { platform::CriticalSectionLeave(lock); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

FileCacheEntry* Find(const char* name) {
  FileCacheEntry* entry = nullptr;
  HASH_FIND(hh, table, name, std::strlen(name), entry);
  return entry;
}

// Takes the entry out of the table (the last one takes the table with it) and frees it.
void Forget(FileCacheEntry* entry) {
  HASH_DEL(table, entry);
  std::free(entry->name);
  std::free(entry);
}

// Reads past count more line ends; a negative count, or more lines than the file has, ends
// at the end of the file. A read error ends the skipping as well.
void SkipLines(FILE* stream, int64_t count) {
  while (count != 0 && !std::feof(stream) && !std::ferror(stream)) {
    int c;
    do
      c = std::getc(stream);
    while (c != EOF && c != '\n');
    --count;
  }
}

// The unit's start-up code runs these two before anything else of the unit: the first creates
// the lock, the second has it deleted when the unit is unloaded.
const int lockCreated = (FileCacheLockCreate(), 0);
const int lockDeletionRegistered = std::atexit(&FileCacheLockDelete);

}  // namespace

FILE* FileCacheOpenForReading(const char* name, int startLine) {
  FILE* stream = nullptr;
  int64_t skip = startLine;
  {
    Locked guard;
    FileCacheEntry* entry = Find(name);
    if (entry != nullptr && entry->stream != nullptr) {
      if (startLine != 0 && startLine >= entry->line) {
        stream = entry->stream;
        skip = int64_t{startLine} - entry->line;
      } else if (fseeko(entry->stream, 0, SEEK_SET) == 0) {
        stream = entry->stream;
      } else {
        std::fclose(entry->stream);
      }
      entry->stream = nullptr;
    }
  }
  if (stream == nullptr) {
    stream = std::fopen(name, "r");
    if (stream == nullptr) ModelicaFormatError(openFailureText, name, std::strerror(errno));
    // A directory opens as a stream here, but it is no file to read lines from.
    struct stat status;
    if (fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
      std::fclose(stream);
      ModelicaFormatError(openFailureText, name, std::strerror(EISDIR));
    }
  }
  SkipLines(stream, skip);
  return stream;
}

void FileCacheStore(FILE* stream, const char* name, int line) {
  if (name == nullptr) {
    if (stream != nullptr) std::fclose(stream);
    return;
  }
  FILE* unfiled = nullptr;
  bool outOfMemory = false;
  {
    Locked guard;
    if (FileCacheEntry* entry = Find(name)) {
      // A second reader of the same file gives its stream back: the one cached gives way.
      if (entry->stream != stream) unfiled = entry->stream;
      entry->stream = stream;
      entry->line = line;
    } else {
      const size_t length = std::strlen(name);
      auto* added = static_cast<FileCacheEntry*>(CacheAllocate(sizeof(FileCacheEntry)));
      auto* copy = added != nullptr ? static_cast<char*>(CacheAllocate(length + 1)) : nullptr;
      if (copy != nullptr) {
        std::memcpy(copy, name, length + 1);
        added->name = copy;
        added->stream = stream;
        added->line = line;
        tableOutOfMemory = false;
        HASH_ADD_KEYPTR(hh, table, added->name, length, added);
        outOfMemory = tableOutOfMemory;
      }
      if (copy == nullptr || outOfMemory) {
        std::free(copy);
        std::free(added);
        unfiled = stream;
      }
    }
  }
  if (unfiled != nullptr) std::fclose(unfiled);
  if (outOfMemory) ModelicaFormatMessage("Error: %s\n", outOfMemoryText);
}

void FileCacheClose(const char* name) {
  if (name == nullptr) return;
  Locked guard;
  if (FileCacheEntry* entry = Find(name)) {
    if (entry->stream != nullptr) std::fclose(entry->stream);
    Forget(entry);
  }
}

void FileCacheLockCreate() { platform::CriticalSectionCreate(lock); }

void FileCacheLockDelete() {
  {
    Locked guard;
    FileCacheEntry* entry;
    FileCacheEntry* next;
    HASH_ITER(hh, table, entry, next) {
      if (entry->stream != nullptr) std::fclose(entry->stream);
      Forget(entry);
    }
  }
  platform::CriticalSectionDelete(lock);
}

void FileCacheSetAllocator(FileCacheAllocator replacement) { allocator = replacement; }

unsigned FileCacheCount() {
  Locked guard;
  return HASH_COUNT(table);
}
