// The directory-reading layer of the external functions: a directory stream of the unit's own
// over the platform's directory reading. Failures come back as a null or -1 result with errno;
// every operation sets errno to 0 first. Each stream belongs to one caller.
//
// Positions are 16-bit signed: 1 after DirOpen and DirRewind, one more for each entry handed
// out (the first entry has position 2), -1 once the stream has ended. A stream hands out at
// most 32,766 entries; the read that would take the position past 32,767 returns null.
#pragma once

#include <dirent.h>

#include <cstdint>

struct DirEntry {
  int32_t number;         // always 0
  uint16_t recordLength;  // always 0
  uint16_t nameLength;
  char* name;             // the stream's copy of the current name (not the caller's)
};

struct DirStream {
  char name[sizeof(dirent::d_name)];  // the current entry's name
  DirEntry entry;                     // its name always points at `name`
  DIR* search;                        // null while no search is open
  int16_t position;
  char* path;  // the directory as given, stored behind the record in the same allocation
};

// A stream on the directory: null with EFAULT (null path), ENOTDIR (empty path or not a
// directory), ENOENT (no status for the path) or ENOMEM. A directory that cannot be read
// still gives a stream, which has ended.
DirStream* DirOpen(const char* path);
// The next entry, or null: at the end (errno 0), for a null stream (EFAULT) or when the
// entry's name pointer was changed (EINVAL).
DirEntry* DirRead(DirStream* stream);
// 0, or -1 when the search could not be closed (-1 with EFAULT for a null stream).
int DirClose(DirStream* stream);
void DirRewind(DirStream* stream);
// The position; -1 with EFAULT for a null stream.
int DirTell(DirStream* stream);
// -1 ends the stream, below -1 fails with EINVAL; 0 and 1 rewind; a position from DirTell
// brings the stream back to the entry it had then.
void DirSeek(DirStream* stream, int position);
