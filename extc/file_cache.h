// The open-file cache of the line readers: one open text stream per file name, with the number
// of the last line read through it, so that reading line n + 1 after line n continues where the
// stream stands. One process-wide table, shared by every instance and thread, guarded by one
// critical section that is held only for the table's bookkeeping.
#pragma once

#include <cstddef>
#include <cstdio>

// One cached file (FileCacheEntry, extc/file_cache.cpp): its name as the caller gave it (the
// key: two spellings of one file are two entries), its stream or none while a reader holds it,
// and the number of the last line read through the stream.

// A stream positioned after startLine lines (at the end of the file when it has fewer; a
// negative startLine skips to the end; a read error stops the skipping with the stream's error
// indicator set). The caller owns it: it gives it back with FileCacheStore or closes it. A
// file that cannot be opened, or a directory, ends the model call.
FILE* FileCacheOpenForReading(const char* name, int startLine);
// Files the stream under the name with the last line read through it. A null name only closes
// the stream. A stream that cannot be filed (no memory) is closed.
void FileCacheStore(FILE* stream, const char* name, int line);
// Closes the cached stream of the name and forgets the name (an unknown name: nothing).
void FileCacheClose(const char* name);

extern "C" {
// The cache's lock: created when the unit is loaded, deleted (with every cached stream closed
// and the table freed first) when it is unloaded.
void FileCacheLockCreate();
void FileCacheLockDelete();
}

// Test seam: every allocation of the cache (entries, name copies, the table and its bucket
// arrays) goes through this function; null restores malloc.
using FileCacheAllocator = void* (*)(size_t bytes);
void FileCacheSetAllocator(FileCacheAllocator allocator);
// The number of names the cache holds.
unsigned FileCacheCount();
