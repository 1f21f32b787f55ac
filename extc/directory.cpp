/*
 * Wraps the platform's opendir, readdir and closedir in a heap-allocated stream that counts its
 * own position. Opening and rewinding both start a search at position 1, and each read copies one
 * name into the stream's single entry, so the next read overwrites what the last one returned.
 * Seeking is built from a rewind and repeated reads, which makes its cost grow with the target
 * position.
 */
#include "extc/directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int16_t PositionEnded = -1;
constexpr int16_t PositionStarted = 1;

void StartSearch(DirStream* stream) {
  stream->search = opendir(stream->path);
  stream->position = stream->search != nullptr ? PositionStarted : PositionEnded;
}

// Returns the closedir result (0 when no search was open).
int EndSearch(DirStream* stream) {
  int result = 0;
  if (stream->search != nullptr) result = closedir(stream->search);
  // Clearing the handle lets this run again on an ended stream: a close after the last read finds
  // null and gives 0 instead of closing twice.
  stream->search = nullptr;
  stream->position = PositionEnded;
  return result;
}

}  // namespace

DirStream* DirOpen(const char* path) {
  errno = 0;
  if (path == nullptr) {
    errno = EFAULT;
    return nullptr;
  }
  if (path[0] == '\0') {
    errno = ENOTDIR;
    return nullptr;
  }
  struct stat status;
  if (stat(path, &status) != 0) {
    errno = ENOENT;
    return nullptr;
  }
  if (!S_ISDIR(status.st_mode)) {
    errno = ENOTDIR;
    return nullptr;
  }
  const size_t length = std::strlen(path);
  // One block holds the record, the path and its terminator, so a single free releases them all.
  auto* stream = static_cast<DirStream*>(std::malloc(sizeof(DirStream) + length + 1));
  if (stream == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  stream->path = reinterpret_cast<char*>(stream + 1);
  std::memcpy(stream->path, path, length + 1);
  stream->name[0] = '\0';
  stream->entry = DirEntry{0, 0, 0, stream->name};
  StartSearch(stream);
  // A directory that cannot be read gives an ended stream, not a failure.
  errno = 0;
  return stream;
}

DirEntry* DirRead(DirStream* stream) {
  errno = 0;
  if (stream == nullptr) {
    errno = EFAULT;
    return nullptr;
  }
  if (stream->entry.name != stream->name) {
    errno = EINVAL;
    return nullptr;
  }
  if (stream->position < 0) return nullptr;
  const dirent* match = readdir(stream->search);
  if (match == nullptr) {
    // The end of the directory, or a failed read, which ends it as well.
    EndSearch(stream);
    errno = 0;
    return nullptr;
  }
  // 16-bit position: past 32,767 it turns negative, and the stream hands out nothing more.
  stream->position = stream->position == INT16_MAX ? INT16_MIN : int16_t(stream->position + 1);
  // After the wrap to -32768 the search is still open; it is closed by a later rewind, seek or
  // close.
  if (stream->position <= 0) return nullptr;
  const size_t length = std::strlen(match->d_name);
  std::memcpy(stream->name, match->d_name, length + 1);
  stream->entry.nameLength = static_cast<uint16_t>(length);
  return &stream->entry;
}

int DirClose(DirStream* stream) {
  errno = 0;
  if (stream == nullptr) {
    errno = EFAULT;
    return -1;
  }
  // The stream is freed even when closedir fails, so the pointer is dead after either result.
  const int result = EndSearch(stream) == 0 ? 0 : -1;
  std::free(stream);
  return result;
}

void DirRewind(DirStream* stream) {
  errno = 0;
  if (stream == nullptr) {
    errno = EFAULT;
    return;
  }
  EndSearch(stream);
  StartSearch(stream);
  errno = 0;
}

int DirTell(DirStream* stream) {
  errno = 0;
  if (stream == nullptr) {
    errno = EFAULT;
    return -1;
  }
  return stream->position;
}

void DirSeek(DirStream* stream, int position) {
  errno = 0;
  if (stream == nullptr) {
    errno = EFAULT;
    return;
  }
  if (position < -1) {
    errno = EINVAL;
    return;
  }
  if (position == -1) {
    EndSearch(stream);
    return;
  }
  DirRewind(stream);
  // For position 3, the rewind gives 1 and two reads reach 3, leaving the second entry in the
  // buffer. The break is needed because an ended stream stays at -1, below any target.
  while (stream->position < position)
    if (DirRead(stream) == nullptr) break;
}
