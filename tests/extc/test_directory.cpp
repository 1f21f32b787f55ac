// The directory-reading layer and the directory function on top of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "extc/directory.h"
#include "extc/files.h"
#include "extc_support.h"

namespace {

using DirectoryLayer = ExtcTest;

void Touch(const std::string& path) { close(open(path.c_str(), O_CREAT | O_WRONLY, 0600)); }

// Every name the stream hands out, in order.
std::vector<std::string> ReadAll(DirStream* stream) {
  std::vector<std::string> names;
  while (DirEntry* e = DirRead(stream)) names.push_back(e->name);
  return names;
}

// Guards the listing: exactly nNames entries besides "." and ".." are all listed (the first
// entry of the search included); one entry more or fewer is an error, with the directory
// closed before it is reported.
TEST_F(DirectoryLayer, ReadDirectory) {
  const std::set<std::string> files = {"a.txt", "b", "c.dat", "sub"};
  for (const std::string& f : files)
    if (f == "sub")
      mkdir(dir.Join(f).c_str(), 0700);
    else
      Touch(dir.Join(f));
  StringArray names = ExternalReadDirectory(dir.path().c_str(), 4);
  ASSERT_EQ(names.dims[0], 4);
  EXPECT_EQ(std::set<std::string>(names.data, names.data + 4), files);

  EXPECT_EQ(ErrorOf([&] { ExternalReadDirectory(dir.path().c_str(), 3); }),
            "Not possible to get file names of \"" + dir.path() +
                "\":\nMore files in this directory as reported by nFiles (= 3)");
  EXPECT_EQ(ErrorOf([&] { ExternalReadDirectory(dir.path().c_str(), 5); }),
            "Not possible to get file names of \"" + dir.path() +
                "\":\nLess files (= 4) found as defined by argument nNames (= 5)");
  const std::string missing = dir.Join("missing");
  EXPECT_EQ(ErrorOf([&] { ExternalReadDirectory(missing.c_str(), 0); }),
            "1: Not possible to get file names of \"" + missing + "\":\nNo such file or directory");
  mkdir(dir.Join("empty").c_str(), 0700);
  EXPECT_EQ(ErrorOf([&] { ModelicaInternal_readDirectory(dir.Join("empty").c_str(), 0, nullptr); }), "");
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the errno codes of DirOpen.
TEST_F(DirectoryLayer, OpenFailures) {
  const std::string file = dir.Write("plain", "x");
  const std::string missing = dir.Join("missing");
  struct Case {
    const char* path;
    int error;
  };
  for (const Case& c : {Case{nullptr, EFAULT}, Case{"", ENOTDIR}, Case{missing.c_str(), ENOENT},
                        Case{file.c_str(), ENOTDIR}}) {
    errno = 0;
    EXPECT_EQ(DirOpen(c.path), nullptr);
    EXPECT_EQ(errno, c.error) << (c.path != nullptr ? c.path : "(null)");
  }
}

// Guards the positions: 1 after opening, 2 for the first entry; a told position sought again
// gives the same next entries; -1 ends, -2 fails with EINVAL, 0 rewinds; the end is null with
// errno 0, again and again; a changed name pointer fails with EINVAL.
TEST_F(DirectoryLayer, Positions) {
  for (const char* f : {"a", "b", "c"}) Touch(dir.Join(f));
  DirStream* stream = DirOpen(dir.path().c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(DirTell(stream), 1);
  const std::vector<std::string> all = ReadAll(stream);
  EXPECT_EQ(all.size(), 5u);  // with "." and ".."
  EXPECT_EQ(DirRead(stream), nullptr);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(DirTell(stream), -1);

  DirSeek(stream, 0);
  EXPECT_EQ(DirTell(stream), 1);
  ASSERT_NE(DirRead(stream), nullptr);
  EXPECT_EQ(DirTell(stream), 2);
  DirRead(stream);
  const int told = DirTell(stream);
  const std::vector<std::string> rest = ReadAll(stream);
  DirSeek(stream, told);
  EXPECT_EQ(DirTell(stream), told);
  EXPECT_EQ(ReadAll(stream), rest);

  DirSeek(stream, 1);
  EXPECT_EQ(ReadAll(stream), all);
  DirRewind(stream);
  DirSeek(stream, -2);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(DirTell(stream), 1);
  DirSeek(stream, -1);
  EXPECT_EQ(DirTell(stream), -1);
  EXPECT_EQ(DirRead(stream), nullptr);
  EXPECT_EQ(errno, 0);

  DirRewind(stream);
  DirEntry* entry = DirRead(stream);
  ASSERT_NE(entry, nullptr);
  char elsewhere[] = "x";
  entry->name = elsewhere;
  EXPECT_EQ(DirRead(stream), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(DirClose(stream), 0);
  EXPECT_EQ(DirClose(nullptr), -1);
  EXPECT_EQ(errno, EFAULT);
  EXPECT_EQ(OpenDescriptors(), baseline);
}

// Guards the 16-bit position: a stream hands out 32,766 entries and then nothing more, and
// the position never passes 32,767.
TEST_F(DirectoryLayer, SixteenBitPosition) {
  constexpr int handedOut = 32766;
  // With "." and "..", the directory holds exactly as many entries as a stream hands out.
  for (int i = 0; i < handedOut - 2; ++i) Touch(dir.Join(std::to_string(i)));
  DirStream* stream = DirOpen(dir.path().c_str());
  ASSERT_NE(stream, nullptr);
  int n = 0;
  while (DirRead(stream) != nullptr) ++n;
  EXPECT_EQ(n, handedOut);
  DirClose(stream);

  Touch(dir.Join("one more"));
  stream = DirOpen(dir.path().c_str());
  n = 0;
  int highest = 0;
  while (DirRead(stream) != nullptr) {
    ++n;
    highest = std::max(highest, DirTell(stream));
  }
  EXPECT_EQ(n, handedOut);
  EXPECT_EQ(highest, 32767);
  EXPECT_EQ(DirRead(stream), nullptr);
  EXPECT_EQ(errno, 0);
  DirClose(stream);
}

}  // namespace
