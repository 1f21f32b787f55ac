// Instances of the plant unit on several threads at once: each co-simulation run is exactly
// the run of one instance alone, value for value and bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "importer/harness.h"
#include "importer/whole_run.h"
#include "model/data/model_guid.h"

using namespace importer;

namespace {

constexpr int kThreads = 4;
constexpr double kStop = 300.0;  // past the heat step at 200 s and the plant's answer to it

struct InstanceRun {
  bool ok = false;
  WholeRunRecord record;
};

InstanceRun RunOne(const Functions& fmi, const char* name) {
  InstanceRun run;
  Importer importer;
  fmi2Component c = fmi.fmi2Instantiate(name, fmi2CoSimulation, ZENTRICE_MODEL_GUID, "",
                                        importer.Callbacks(), fmi2False, fmi2False);
  if (c == nullptr) return run;
  WholeRunOptions options;
  options.stop = kStop;
  options.importer = &importer;
  run.ok = RunWhole(fmi, c, options, run.record);
  fmi.fmi2FreeInstance(c);
  return run;
}

bool BitIdentical(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The first difference of run from the reference, or "" when there is none.
std::string FirstDifference(const WholeRunRecord& run, const WholeRunRecord& reference) {
  if (run.points.size() != reference.points.size()) return "a different number of points";
  for (size_t i = 0; i < run.points.size(); ++i) {
    const WholeRunPoint& p = run.points[i];
    const WholeRunPoint& q = reference.points[i];
    const std::string at = " at point " + std::to_string(i) + ", t=" + std::to_string(q.time);
    if (std::memcmp(&p.time, &q.time, sizeof p.time) != 0) return "the time" + at;
    if (p.event != q.event || p.status != q.status) return "the status" + at;
    if (!BitIdentical(p.x, q.x)) return "the states" + at;
    if (!BitIdentical(p.f, q.f)) return "the derivatives" + at;
    if (!BitIdentical(p.w, q.w)) return "the auxiliaries" + at;
    if (!BitIdentical(p.z, q.z)) return "the event indicators" + at;
  }
  if (run.failures != reference.failures) return "the failed calls";
  if (run.messages != reference.messages) return "the messages";
  if (run.reached != reference.reached || run.terminated != reference.terminated)
    return "the end of the run";
  return "";
}

// Guards the model call's state kept per thread and per instance: four instances stepping
// 0 to 300 s in co-simulation on four threads at the same time each give the states,
// derivatives, auxiliaries and event indicators of one instance alone at every point, with
// the same statuses and messages; nothing one instance's model call writes reaches another.
TEST(PlantThreads, FourInstancesAtOnceEqualOneAlone) {
  Allocator::Get().Reset();
  Unit unit(UnitPath());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  const Functions& fmi = unit.fmi();
  const InstanceRun alone = RunOne(fmi, "alone");
  ASSERT_TRUE(alone.ok) << (alone.record.failures.empty() ? "" : alone.record.failures[0]);
  ASSERT_FALSE(alone.record.points.empty());
  EXPECT_EQ(alone.record.reached, kStop);

  std::vector<InstanceRun> runs(kThreads);
  std::vector<std::thread> threads;
  for (int k = 0; k < kThreads; ++k)
    threads.emplace_back([&, k] { runs[k] = RunOne(fmi, ("parallel" + std::to_string(k)).c_str()); });
  for (std::thread& t : threads) t.join();

  for (int k = 0; k < kThreads; ++k) {
    EXPECT_TRUE(runs[k].ok) << "thread " << k;
    EXPECT_EQ(FirstDifference(runs[k].record, alone.record), "") << "thread " << k;
  }
  EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u);
}

}  // namespace
