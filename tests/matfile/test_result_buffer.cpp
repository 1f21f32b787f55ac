// The result sample buffer driven through its view of an instance: which samples reach the
// file and when, the messages, the file names, setups on several threads, and the failures of
// setup and of writing, none of which ends the process.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "extc/extc_support.h"
#include "matfile/result_buffer.h"
#include "matfile_files.h"
#include "matio_files.h"

namespace {

using namespace matfiletest;

// The importer's allocator of the view: zero-filled blocks, counted, the failAt-th failing
// (0: none), and, when nullForEmpty is set, NULL for a block of no elements.
std::atomic<long> liveBlocks{0}, blocksMade{0}, failAt{0};
bool nullForEmpty = false;
void* Allocate(size_t count, size_t size) {
  if (++blocksMade == failAt.load() || (nullForEmpty && count == 0)) return nullptr;
  ++liveBlocks;
  return std::calloc(count > 0 ? count : 1, size);
}
void Free(void* p) {
  --liveBlocks;
  std::free(p);
}

struct Message {
  int status;
  std::string text;
  bool operator==(const Message& o) const { return status == o.status && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const Message& m) {
  return os << m.status << " \"" << m.text << "\"";
}

// An instance as the buffer sees it: two states (x = 10 t after At(t)), one parameter, one
// auxiliary, no inputs or outputs.
struct Instance {
  std::string name;
  double X[2] = {0, 0}, XD[2] = {0, 0}, DP[1] = {3}, W[1] = {4}, U[1] = {0}, Y[1] = {0};
  int resultGeneration = 1;
  ResultBuffer* buffer = nullptr;
  std::vector<Message> log;
  ResultInstance view{};

  explicit Instance(std::string instanceName, int fmuType = 1, int own = 0)
      : name(std::move(instanceName)) {
    view.instanceName = name.c_str();
    view.fmuType = fmuType;
    view.ownInstanceData = own;
    view.nx = 2, view.nu = 0, view.ny = 0, view.nw = 1, view.np = 1;
    view.X = X, view.XD = XD, view.DP = DP, view.W = W, view.U = U, view.Y = Y;
    view.allocateMemory = Allocate;
    view.freeMemory = Free;
    view.log = [](void* self, int status, const char* text) {
      static_cast<Instance*>(self)->log.push_back({status, text});
    };
    view.logContext = this;
    view.model = ResultModel{2, 0, 0, 1, 1, nullptr};
    view.resultGeneration = &resultGeneration;
    view.resultBuffer = &buffer;
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  void At(double t) {
    view.time = t;
    X[0] = 10 * t;
  }
  void Setup(double t) {
    At(t);
    ResultSetup(&view);
  }
  void Store(double t, int force) {
    At(t);
    ResultStorePoint(&view, force);
  }
  void Close(double t) {
    At(t);
    ResultClose(&view);
  }
  std::string FileName() const { return buffer != nullptr ? buffer->writer.fileName : ""; }
  std::vector<Message> Logged(int status) const {
    std::vector<Message> out;
    for (const Message& m : log)
      if (m.status == status) out.push_back(m);
    return out;
  }
};

// The times of "data_2" in the file, as stored (floats).
std::vector<double> WrittenTimes(const std::string& path) {
  return LoadedMatrix(LoadWithMatio(path), "data_2").values;
}

// Result files go to the current directory: each test runs in a directory of its own, and
// every block from the view's allocator must have been given back at its end.
class ResultBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(directory.entered());
    liveBlocks = 0;
    failAt = 0;
    nullForEmpty = false;
    descriptors = OpenDescriptors();
  }
  void TearDown() override {
    EXPECT_EQ(liveBlocks.load(), 0);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
  CurrentTempDirectory directory;
  int descriptors = 0;
};

enum Op { Store, StoreFlush, Flush, Close, Rows };
struct Step {
  Op op;
  double t;
  int arg;  // Store: force; Rows: the rows on file while it is open
};

// Unforced samples at k·dt for k from `from` to `to`, with the rows on file checked at the end.
std::vector<Step> Series(int from, int to, double dt) {
  std::vector<Step> steps;
  for (int k = from; k <= to; ++k) steps.push_back({Store, k * dt, 0});
  return steps;
}

std::vector<double> Times(int from, int to, double dt) {
  std::vector<double> times;
  for (int k = from; k <= to; ++k) times.push_back(k * dt);
  return times;
}

template <class T>
std::vector<T> Joined(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr const char* kDuplicate =
    "Result generation:: duplicate sample point at t = %.4f (and others at t < %f) neglected.";
constexpr const char* kFull =
    "Result generation:: buffer full at t = 3.8400, forcing file output for interval t = 0.0000 "
    "... 0.6300. To avoid this for FMI 2, set SetFMUStatePriorToCurrentPoint = fmiTrue in "
    "fmiDoStep. Will not warn about this again.";

std::string Duplicate(double t, double written) {
  char text[200];
  std::snprintf(text, sizeof text, kDuplicate, t, written);
  return text;
}

// Guards which samples reach the file, in which order and when, and the warnings, from a
// setup at t0 (its first sample) to the close: the 1 ms spacing of unforced samples, events,
// duplicates of the last written time (one warning per written time), rollback after a
// restored state, a full buffer (64 samples written early, the warning once and for
// co-simulation only), writing all 384 at once, the final sample, and writing at every step.
TEST_F(ResultBufferTest, Rules) {
  const std::vector<Step> full = Joined(Series(1, 448, 0.01), {{Rows, 0, 128}, {Close, 4.48, 0}});
  struct Case {
    const char* what;
    int fmuType;
    double t0;
    std::vector<Step> steps;
    std::vector<double> written;
    std::vector<std::string> warnings;
  } cases[] = {
      {"0.5 ms after the newest: skipped; 2 ms: stored", 1, 0,
       {{Store, 0.0005, 0}, {Store, 0.002, 0}, {Close, 0.002, 0}}, {0, 0.002}, {}},
      {"0.5 ms after the newest, forced", 1, 0, {{Store, 0.0005, 1}, {Close, 0.0005, 0}},
       {0, 0.0005}, {}},
      {"both samples of an event", 0, 0, {{Store, 1, 1}, {Store, 1, 1}, {Close, 1, 0}}, {0, 1, 1},
       {}},
      {"a duplicate of the last written time, warned once", 1, 0,
       {{Store, 1, 1}, {Flush, 0, 0}, {Store, 1, 0}, {Store, 0.5, 1}, {Store, 1, 1}, {Close, 1, 0}},
       {0, 1, 1}, {Duplicate(1, 1)}},
      {"rollback to t keeps the samples at t", 1, 0,
       {{Store, 1, 0}, {Store, 2, 0}, {Store, 2, 1}, {Store, 3, 0}, {Store, 2, 1},
        {Store, 2.5, 0}, {Close, 2.5, 0}},
       {0, 1, 2, 2, 2, 2.5}, {}},
      {"rollback to before all samples: the next is stored however close", 1, 1,
       {{Store, 2, 0}, {Store, 0.9995, 0}, {Close, 0.9995, 0}}, {0.9995}, {}},
      {"rollback to before the last written time", 1, 0,
       {{Store, 1, 0}, {Flush, 0, 0}, {Store, 2, 0}, {Store, 0.5, 0}, {Close, 0.5, 0}},
       {0, 1, 2}, {Duplicate(0.5, 1)}},
      {"a negative start time", 1, -5,
       {{Store, -4, 0}, {Store, -1.0005, 0}, {Close, 0, 0}}, {-5, -4, -1.0005, 0}, {}},
      {"full buffer, co-simulation", 1, 0, full, Times(0, 448, 0.01), {kFull}},
      {"full buffer, model exchange", 0, 0, full, Times(0, 448, 0.01), {}},
      {"all 384 written at once", 1, 0,
       Joined(Series(1, 383, 0.01), {{Flush, 0, 0}, {Rows, 0, 384}, {Close, 3.83, 0}}),
       Times(0, 383, 0.01), {}},
      {"the final sample less than 1 ms after the previous", 1, 0,
       {{Store, 1, 0}, {Close, 1.0005, 0}}, {0, 1, 1.0005}, {}},
      {"written at every step", 1, 0,
       {{StoreFlush, 0.1, 1}, {Rows, 0, 2}, {StoreFlush, 0.2, 1}, {Rows, 0, 3},
        {StoreFlush, 0.3, 1}, {Rows, 0, 4}, {Close, 0.3, 0}},
       {0, 0.1, 0.2, 0.3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Instance in("rules", c.fmuType);
    in.Setup(c.t0);
    ASSERT_NE(in.buffer, nullptr);
    const std::string path = in.FileName();
    for (const Step& s : c.steps) {
      switch (s.op) {
        case Store: in.Store(s.t, s.arg); break;
        case StoreFlush:
          in.Store(s.t, s.arg);
          ResultFlushAll(&in.view);
          break;
        case Flush: ResultFlushAll(&in.view); break;
        case Close: in.Close(s.t); break;
        case Rows: EXPECT_EQ(WrittenTimes(path).size(), size_t(s.arg)); break;
      }
    }
    EXPECT_EQ(in.buffer, nullptr);
    EXPECT_EQ(in.resultGeneration, 1);
    EXPECT_EQ(WrittenTimes(path), AsFloats(c.written));
    std::vector<std::string> warnings;
    for (const Message& m : in.Logged(kResultStatusWarning)) warnings.push_back(m.text);
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_TRUE(in.Logged(kResultStatusError).empty());
  }
}

// Guards a growth that fails while fewer than 384 slots have arrays (mended: the ring wrapped at
// 384 and the next sample went into a slot without arrays; the warning read the slot before 0):
// the warning names the oldest and newest samples, the 64 oldest are written, the ring wraps at
// the slots it has, and a later growth succeeds; every sample reaches the file in order.
TEST_F(ResultBufferTest, GrowthFailure) {
  Instance in("growth");
  in.Setup(0);
  const std::string path = in.FileName();
  for (int k = 1; k <= 127; ++k) in.Store(k * 0.01, 0);  // 128 samples fill two chunks
  failAt = blocksMade + 1;
  in.Store(1.28, 0);
  failAt = 0;
  EXPECT_EQ(in.Logged(kResultStatusWarning),
            (std::vector<Message>{{kResultStatusWarning,
                                   "Result generation:: buffer extension failed at t = 1.2800, "
                                   "forcing file output for interval t = 0.0000 ... 1.2700"}}));
  EXPECT_EQ(WrittenTimes(path).size(), 64u);
  for (int k = 129; k <= 300; ++k) in.Store(k * 0.01, 0);
  EXPECT_EQ(in.buffer->capacity, 3 * kResultChunk);
  in.Close(3);
  EXPECT_EQ(WrittenTimes(path), AsFloats(Times(0, 300, 0.01)));
  EXPECT_EQ(in.Logged(kResultStatusWarning).size(), 1u);
}

// Declares X[0] in "data_2", so that the file shows the values a sample carried.
void DeclareState(ResultWriter* w, const double* X, const double*) {
  if (w->stage == ResultStageCount) w->data2Count = 1;
  if (w->stage == ResultStageDeclare) {
    const int row = w->declaredCount++;
    w->nameRows[row] = w->descriptionRows[row] = const_cast<char*>("x");
    w->dataInfoValues[row] = w->dataInfoValues[row + w->signalCount] = 2;
  }
  if (w->stage == ResultStageSample) w->currentRow[1] = static_cast<float>(X[0]);
}

// Counts one signal more than it names.
void DeclareTooFew(ResultWriter* w, const double*, const double*) {
  if (w->stage == ResultStageCount) w->data2Count = 1;
}

// Guards that a sample keeps the values of its time (a copy, not the instance's arrays), and
// that a rollback drops the values with the times.
TEST_F(ResultBufferTest, SamplesKeepTheirValues) {
  Instance in("values");
  in.view.model.declare = DeclareState;
  in.Setup(0);
  const std::string path = in.FileName();
  in.Store(1, 0);
  in.Store(2, 0);
  in.Store(1.5, 1);
  in.X[0] = 99;
  in.view.time = 1.5;
  ResultClose(&in.view);
  EXPECT_EQ(LoadedMatrix(LoadWithMatio(path), "data_2").values,
            (std::vector<double>{0, 0, 1, 10, 1.5, 15}));
}

// Guards a setup on an instance that still has its buffer (an initialisation that failed after
// the setup, tried again): the first file is completed, with the final sample, and nothing of
// it stays allocated or open.
TEST_F(ResultBufferTest, SetupAgain) {
  Instance in("again", 1, 1);
  in.Setup(0);
  const std::string first = in.FileName();
  in.Store(1, 0);
  in.Setup(2);
  const std::string second = in.FileName();
  EXPECT_NE(first, second);
  in.Close(3);
  EXPECT_EQ(WrittenTimes(first), AsFloats({0, 1, 2}));
  EXPECT_EQ(WrittenTimes(second), AsFloats({2, 3}));
}

// Guards the file names: the instance name with "_internal", "dres_internal" for an empty name,
// separators replaced, the setup number for instances with data of their own after the first
// setup of the process, and names of 256 characters or more refused with the setup Warning.
TEST_F(ResultBufferTest, FileNames) {
  struct Case {
    std::string name;
    std::string file;  // "" : the setup fails
  } cases[] = {
      {"", "dres_internal.mat"},
      {"a/b", "a_b_internal.mat"},
      {"c:\\d", "c__d_internal.mat"},
      {std::string(242, 'n'), std::string(242, 'n') + "_internal.mat"},
      {std::string(243, 'n'), ""},
      {std::string(256, 'n'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Instance in(c.name);
    in.Setup(0);
    EXPECT_EQ(in.FileName(), c.file);
    EXPECT_EQ(in.resultGeneration, c.file.empty() ? 0 : 1);
    if (c.file.empty()) {
      EXPECT_EQ(in.Logged(kResultStatusWarning),
                (std::vector<Message>{{kResultStatusWarning,
                                       "Failed to setup result generation, skipping it"}}));
    }
    in.Close(0);
    if (!c.file.empty()) {
      EXPECT_EQ(access(c.file.c_str(), F_OK), 0);
    }
  }

  // The number of this process's setup follows "_internal", except for its first setup.
  std::vector<std::string> names;
  for (int k = 0; k < 2; ++k) {
    Instance own("own", 1, 1);
    own.Setup(0);
    names.push_back(own.FileName());
    own.Close(0);
  }
  const int first = names[0] == "own_internal.mat" ? 1 : std::atoi(names[0].c_str() + 12);
  EXPECT_GT(first, 0);
  EXPECT_EQ(names[1], "own_internal" + std::to_string(first + 1) + ".mat");
}

// Guards that setups on several threads at once take distinct numbers, so that instances with
// data of their own never share a file.
TEST_F(ResultBufferTest, SetupsOnThreads) {
  constexpr int kThreads = 4, kSetups = 8;
  std::vector<std::string> names[kThreads];
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k)
    threads.emplace_back([&names, k] {
      for (int s = 0; s < kSetups; ++s) {
        Instance in("twin", 1, 1);
        in.Setup(0);
        names[k].push_back(in.FileName());
        in.Close(0);
      }
    });
  for (std::thread& t : threads) t.join();
  std::vector<std::string> all;
  for (const auto& n : names) all.insert(all.end(), n.begin(), n.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
  EXPECT_EQ(all.size(), size_t(kThreads * kSetups));
}

// Guards the setup's failures (mended: the writer's failures ended the process): each single
// failing allocation of the importer's allocator and of the writer's heap, an allocator that
// gives nothing for the empty input and output arrays, a declaration that counts more signals
// than it names, and a result file that cannot be created. Each ends with the Warning, result
// generation off, nothing allocated, no file left open or created; the writer's own failures
// are reported as an Error first.
TEST_F(ResultBufferTest, SetupFailures) {
  const std::vector<Message> skipped{{kResultStatusWarning,
                                      "Failed to setup result generation, skipping it"}};
  auto expectSkipped = [&](const Instance& in, const std::vector<Message>& errors) {
    EXPECT_EQ(in.resultGeneration, 0);
    EXPECT_EQ(in.buffer, nullptr);
    EXPECT_EQ(in.Logged(kResultStatusWarning), skipped);
    EXPECT_EQ(in.Logged(kResultStatusError), errors);
    EXPECT_EQ(liveBlocks.load(), 0);
  };
  for (long n = 1;; ++n) {
    Instance in("fail");
    blocksMade = 0;
    failAt = n;
    in.Setup(0);
    failAt = 0;
    if (in.buffer != nullptr) {
      // The buffer, the ring, its records, the first chunk's arrays, the base and file names.
      EXPECT_EQ(n - 1, 1 + 1 + kResultSlots + 6 * kResultChunk + 2);
      in.Close(0);
      ASSERT_EQ(std::remove("fail_internal.mat"), 0);
      break;
    }
    SCOPED_TRACE(n);
    expectSkipped(in, {});
    EXPECT_NE(access("fail_internal.mat", F_OK), 0);
  }
  long heapBlocks = 0;
  {
    Instance in("fail");
    amatAllocFailAt(0);
    in.Setup(0);
    heapBlocks = amatAllocFailAt(0);
    in.Close(0);
    ASSERT_EQ(std::remove("fail_internal.mat"), 0);
  }
  for (long n = 1; n <= heapBlocks; ++n) {
    SCOPED_TRACE(n);
    Instance in("fail");
    amatAllocFailAt(n);
    in.Setup(0);
    amatAllocFailAt(0);
    // The last two allocations are the file's: its path and the name of the row-wise matrix.
    expectSkipped(in, {{kResultStatusError, n > heapBlocks - 2
                                                ? "Failed to open result fail_internal.mat"
                                                : "Out of memory"}});
    std::remove("fail_internal.mat");  // a file that failed after its creation
  }
  {
    Instance in("fail");
    nullForEmpty = true;
    in.Setup(0);
    nullForEmpty = false;
    expectSkipped(in, {});
  }
  {
    Instance in("fail");
    in.view.model.declare = DeclareTooFew;
    in.Setup(0);
    expectSkipped(in, {{kResultStatusError, "Internal error"}});
    EXPECT_NE(access("fail_internal.mat", F_OK), 0);  // refused before the file is made
  }
  {
    ASSERT_EQ(mkdir("fail_internal.mat", 0700), 0);
    Instance in("fail");
    in.Setup(0);
    expectSkipped(in, {{kResultStatusError, "Failed to open result fail_internal.mat"}});
    ASSERT_EQ(rmdir("fail_internal.mat"), 0);
  }
}

// Guards a result file that stops taking rows (mended: a lost row went unnoticed): the
// library's text as an Error, result generation off for the instance with everything
// released, and the later calls doing nothing.
TEST_F(ResultBufferTest, WriteFailureStopsResults) {
  ASSERT_EQ(symlink("/dev/full", "full_internal.mat"), 0);
  Instance in("full");
  in.Setup(0);
  ASSERT_NE(in.buffer, nullptr);
  in.Store(1, 0);
  ResultFlushAll(&in.view);
  EXPECT_EQ(in.Logged(kResultStatusError),
            (std::vector<Message>{{kResultStatusError,
                                   "Error when writing row 1 of matrix \"data_2\" row-wise\nto "
                                   "file \"full_internal.mat\": No space left on device\n"}}));
  EXPECT_EQ(in.resultGeneration, 0);
  EXPECT_EQ(in.buffer, nullptr);
  in.Store(2, 1);
  ResultFlushAll(&in.view);
  in.Close(3);
  EXPECT_EQ(in.log.size(), 2u);  // "Setting up result generation" and the Error
}

}  // namespace
