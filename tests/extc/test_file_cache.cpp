// The open-file cache: names as keys, streams handed out and given back, the table's life,
// failed allocations of every kind, and the lock deleted at unload with the streams closed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "extc/file_cache.h"
#include "extc/files.h"
#include "extc_support.h"

namespace {

// The allocation seam: counts the cache's allocations and fails the one numbered failAt.
int allocations = 0;
int failAt = 0;
void* CountingAllocate(size_t bytes) {
  ++allocations;
  return allocations == failAt ? nullptr : std::malloc(bytes);
}

class FileCache : public ExtcTest {
 protected:
  void SetUp() override {
    ExtcTest::SetUp();
    allocations = 0;
    failAt = 0;
    FileCacheSetAllocator(&CountingAllocate);
  }
  void TearDown() override {
    FileCacheSetAllocator(nullptr);
    ExtcTest::TearDown();
  }
  static FILE* Stream() { return std::fopen("/dev/null", "r"); }
};

const char* const outOfMemory = "Error: out of memory\n";

// Guards the key: two spellings of one file are two entries with streams of their own; a
// null name only closes the stream; an unknown name closes nothing.
TEST_F(FileCache, NamesAreKeysAsGiven) {
  const std::string file = dir.Write("f.txt", "one\ntwo\n");
  const std::string other = dir.path() + "/./f.txt";
  int endOfFile = -1;
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 1, &endOfFile), "one");
  EXPECT_STREQ(ModelicaInternal_readLine(other.c_str(), 1, &endOfFile), "one");
  EXPECT_EQ(FileCacheCount(), 2u);
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 2, &endOfFile), "two");
  EXPECT_STREQ(ModelicaInternal_readLine(other.c_str(), 2, &endOfFile), "two");
  EXPECT_EQ(OpenDescriptors(), baseline + 2);
  FileCacheClose("no such name");
  EXPECT_EQ(FileCacheCount(), 2u);
  FileCacheStore(Stream(), nullptr, 1);
  EXPECT_EQ(OpenDescriptors(), baseline + 2);
  FileCacheClose(file.c_str());
  FileCacheClose(other.c_str());
  EXPECT_EQ(FileCacheCount(), 0u);
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the positions a stream is handed out at: beyond the last line and below line 0 it
// stands at the end of the file.
TEST_F(FileCache, StartLinesBeyondTheFile) {
  const std::string file = dir.Write("f.txt", "one\ntwo\nthree\n");
  for (int startLine : {3, 10, -1}) {
    FILE* stream = FileCacheOpenForReading(file.c_str(), startLine);
    EXPECT_EQ(std::getc(stream), EOF) << startLine;
    EXPECT_NE(std::feof(stream), 0) << startLine;
    std::fclose(stream);
  }
  FILE* stream = FileCacheOpenForReading(file.c_str(), 2);
  EXPECT_EQ(std::getc(stream), 't');
  std::fclose(stream);
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the streams that give way: a cached stream that cannot be set back is closed and the
// file opened afresh; a second stream given back under a name closes the first.
TEST_F(FileCache, StreamsThatGiveWay) {
  const std::string file = dir.Write("f.txt", "one\ntwo\n");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FILE* pipeStream = fdopen(ends[0], "r");
  close(ends[1]);
  FileCacheStore(pipeStream, file.c_str(), 1);
  EXPECT_EQ(OpenDescriptors(), baseline + 1);
  int endOfFile = -1;
  EXPECT_STREQ(ModelicaInternal_readLine(file.c_str(), 1, &endOfFile), "one");
  EXPECT_EQ(OpenDescriptors(), baseline + 1);

  FileCacheStore(Stream(), file.c_str(), 1);
  EXPECT_EQ(OpenDescriptors(), baseline + 1);
  FileCacheClose(file.c_str());
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the table's life: it goes with its last entry and comes back with the next store
// (entry, name copy, table and its buckets allocated again).
TEST_F(FileCache, TableGoesWithItsLastEntry) {
  FileCacheStore(Stream(), "first", 1);
  EXPECT_EQ(allocations, 4);
  FileCacheStore(Stream(), "second", 1);
  EXPECT_EQ(allocations, 6);
  FileCacheClose("first");
  FileCacheClose("second");
  EXPECT_EQ(FileCacheCount(), 0u);
  allocations = 0;
  FileCacheStore(Stream(), "again", 1);
  EXPECT_EQ(allocations, 4);
  FileCacheClose("again");
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards every failed allocation of a first store: the entry and the name copy leave nothing
// and say nothing, the table and its buckets say "out of memory"; the stream is closed in all
// cases and no entry is kept.
TEST_F(FileCache, FailedAllocationsOfAFirstStore) {
  struct Case {
    int failing;  // 1 entry, 2 name copy, 3 table, 4 buckets
    bool reported;
  };
  for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}}) {
    SCOPED_TRACE(c.failing);
    allocations = 0;
    failAt = c.failing;
    Recorded().clear();
    FileCacheStore(Stream(), "name", 3);
    EXPECT_EQ(FileCacheCount(), 0u);
    EXPECT_EQ(OpenDescriptors(), baseline);
    EXPECT_EQ(RecordedTexts(), c.reported ? std::vector<std::string>{outOfMemory}
                                          : std::vector<std::string>{});
  }
}

// Guards a failed growth of the table: the store that needs the larger bucket array says "out
// of memory" and keeps no entry; the table goes on with the entries it had.
TEST_F(FileCache, FailedGrowthOfTheTable) {
  // Find the store that grows the table: it makes a third allocation.
  std::vector<std::string> names;
  int growing = 0;
  for (int k = 0; k < 2000 && growing == 0; ++k) {
    names.push_back("file" + std::to_string(k));
    const int before = allocations;
    FileCacheStore(Stream(), names.back().c_str(), 1);
    if (allocations - before > (k == 0 ? 4 : 2)) growing = allocations;
  }
  ASSERT_GT(growing, 0);
  for (const std::string& name : names) FileCacheClose(name.c_str());
  ASSERT_EQ(OpenDescriptors(), baseline);

  allocations = 0;
  failAt = growing;
  Recorded().clear();
  for (const std::string& name : names) FileCacheStore(Stream(), name.c_str(), 1);
  EXPECT_EQ(RecordedTexts(), std::vector<std::string>{outOfMemory});
  EXPECT_EQ(FileCacheCount(), names.size() - 1);
  EXPECT_EQ(OpenDescriptors(), baseline + static_cast<int>(names.size()) - 1);
  failAt = 0;
  FileCacheStore(Stream(), names.back().c_str(), 1);
  EXPECT_EQ(FileCacheCount(), names.size());
  for (const std::string& name : names) FileCacheClose(name.c_str());
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the unload: deleting the lock closes every cached stream and frees the table first.
TEST_F(FileCache, LockDeletionClosesTheCachedStreams) {
  const std::string file = dir.Write("f.txt", "one\ntwo\n");
  int endOfFile = -1;
  ModelicaInternal_readLine(file.c_str(), 1, &endOfFile);
  FileCacheStore(Stream(), "a", 1);
  FileCacheStore(Stream(), "b", 1);
  EXPECT_EQ(OpenDescriptors(), baseline + 3);
  FileCacheLockDelete();
  EXPECT_EQ(OpenDescriptors(), baseline);
  EXPECT_EQ(FileCacheCount(), 0u);
  FileCacheLockCreate();
}

// Guards the sharing of one file by two threads reading it by line numbers at once: each gets
// its lines right, and nothing stays open once the entry is closed.
TEST_F(FileCache, TwoThreadsReadOneFile) {
  constexpr int lineCount = 2000;
  std::string bytes;
  for (int i = 1; i <= lineCount; ++i) bytes += "line " + std::to_string(i) + "\n";
  const std::string file = dir.Write("shared.txt", bytes);
  auto reader = [&](int* wrong) {
    for (int i = 1; i <= lineCount; ++i) {
      int endOfFile = -1;
      try {
        const char* text = ModelicaInternal_readLine(file.c_str(), i, &endOfFile);
        if (text != "line " + std::to_string(i) || endOfFile != 0) ++*wrong;
      } catch (const ModelError&) {
        ++*wrong;
      }
      RuntimeSectionReset();
    }
  };
  int wrong[2] = {0, 0};
  std::thread first(reader, &wrong[0]);
  std::thread second(reader, &wrong[1]);
  first.join();
  second.join();
  EXPECT_EQ(wrong[0], 0);
  EXPECT_EQ(wrong[1], 0);
  EXPECT_LE(OpenDescriptors(), baseline + 1);
  FileCacheClose(file.c_str());
  EXPECT_EQ(OpenDescriptors(), baseline);
}

}  // namespace
