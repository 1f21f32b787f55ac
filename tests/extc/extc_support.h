// Files and directories of one test in a fresh temporary directory, the count of the process's
// open descriptors, and the runtime's messages (source_services/recorder.h).
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "source_services/recorder.h"

// Open descriptors of the process, from /proc/self/fd (without the one that lists them).
inline int OpenDescriptors() {
  DIR* fds = opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int n = 0;
  while (const dirent* e = readdir(fds))
    if (e->d_name[0] != '.') ++n;
  closedir(fds);
  return n - 1;
}

class TempDirectory {
 public:
  TempDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/extc.XXXXXX";
    path_ = mkdtemp(&pattern[0]) != nullptr ? pattern : "";
  }
  ~TempDirectory() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& name) const { return path_ + "/" + name; }
  // Writes the bytes to the named file (replacing it) and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::string file = Join(name);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f != nullptr) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return file;
  }

 private:
  std::string path_;
};

// A fresh temporary directory as the current directory while the record lives; the previous
// one is restored at its end, before the directory goes.
class CurrentTempDirectory {
 public:
  CurrentTempDirectory() {
    if (getcwd(previous_, sizeof previous_) == nullptr) previous_[0] = '\0';
    entered_ = previous_[0] != '\0' && !dir_.path().empty() && chdir(dir_.path().c_str()) == 0;
  }
  ~CurrentTempDirectory() {
    if (entered_) {
      EXPECT_EQ(chdir(previous_), 0);
    }
  }
  CurrentTempDirectory(const CurrentTempDirectory&) = delete;
  CurrentTempDirectory& operator=(const CurrentTempDirectory&) = delete;
  bool entered() const { return entered_; }

 private:
  TempDirectory dir_;
  char previous_[4096];
  bool entered_ = false;
};

// A fixture with the message recorder and a temporary directory; the descriptors open at the
// start are the baseline that every test must return to.
class ExtcTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ASSERT_FALSE(dir.path().empty());
    baseline = OpenDescriptors();
  }
  // Runs f, which must end the model call, and returns the error message ("" when it returned).
  template <typename F>
  static std::string ErrorOf(F f) {
    std::string message = ModelErrorMessage(f);
    *InstanceStatus() = 0;
    RuntimeSectionReset();
    return message;
  }
  TempDirectory dir;
  int baseline = 0;
};
