// The cost of co-simulation through the loading path: a whole run of the unit (set-up of the
// integrator, 100 communication steps of 0.1 s with CVODE and its grouped Jacobians, the
// statistics and termination), one communication step of a running instance, and the same
// step on the stand-in model (x' = -x), where the driver's own work dominates. Then a master
// that rolls back: 200 steps of 0.1 s with an FMU state saved and freed before every step,
// beside the same run without saves and the 200 saves alone, each run with the right-hand-side
// evaluations that CVODE's statistics report at its end (the counter f_evaluations). Last, the
// whole run from 0 to 1000 s with 1 s communication steps and the heat step at 200 s, wall
// time per run against its goal of 0.1 s (the unit runs on the calling thread only; pin the
// program to one core with taskset -c 0 for steady figures). Last, instances on threads at once:
// co-simulation runs 0 to 300 s on 1 and on 4 threads started together, wall time per run
// (run this one unpinned, on a machine with 4 free cores).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "importer/harness.h"
#include "importer/whole_run.h"
#include "model/data/model_guid.h"

namespace {

struct Session {
  Session(const char* path, const char* guid) : unit(path) {
    if (!unit.Loaded()) return;
    c = unit.fmi().fmi2Instantiate("bench", fmi2CoSimulation, guid, "", importer.Callbacks(),
                                   fmi2False, fmi2False);
  }
  ~Session() {
    if (c != nullptr) unit.fmi().fmi2FreeInstance(c);
  }
  bool Start() {
    const importer::Functions& f = unit.fmi();
    return c != nullptr && f.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2False, 0) == fmi2OK &&
           f.fmi2EnterInitializationMode(c) == fmi2OK && f.fmi2ExitInitializationMode(c) == fmi2OK;
  }
  importer::Unit unit;
  importer::Importer importer;
  fmi2Component c = nullptr;
};

void CommunicationStep(benchmark::State& state, const char* path, const char* guid) {
  Session s(path, guid);
  if (!s.Start()) {
    state.SkipWithError("the instance did not start");
    return;
  }
  double t = 0;
  for (auto _ : state) {
    if (s.unit.fmi().fmi2DoStep(s.c, t, 0.1, fmi2True) != fmi2OK) {
      state.SkipWithError("the step failed");
      return;
    }
    s.unit.fmi().fmi2GetRealStatus(s.c, fmi2LastSuccessfulTime, &t);
  }
}

void BM_UnitStep(benchmark::State& state) {
  CommunicationStep(state, importer::UnitPath(), ZENTRICE_MODEL_GUID);
}
BENCHMARK(BM_UnitStep)->Unit(benchmark::kMicrosecond);

void BM_StandinStep(benchmark::State& state) {
  CommunicationStep(state, importer::StandinUnitPath(), importer::StandinGUID);
}
BENCHMARK(BM_StandinStep)->Unit(benchmark::kMicrosecond);

// What a master that rolls back adds to a run: steps, saves, or both.
enum RollbackRun { StepsOnly = 0, StepsWithSaves = 1, SavesOnly = 2 };
constexpr int RollbackSteps = 200;
constexpr double StepSize = 0.1;

// The count of "Number of f function evaluations" in the statistics that fmi2Terminate logs
// with debug logging on; -1 when they are not there.
long FunctionEvaluations(const importer::Importer& importer) {
  const std::string label = "Number of f function evaluations";
  for (const importer::LogRecord& r : importer.Log()) {
    const size_t at = r.message.find(label);
    if (r.message.rfind("Sundials CVode Statistics", 0) == 0 && at != std::string::npos)
      return std::stol(r.message.substr(r.message.find(':', at) + 1));
  }
  return -1;
}

// Whole runs of the unit: instantiation, initialisation, communication steps of 0.1 s (with a
// save before each, or the saves alone), termination with CVODE's statistics logged.
void UnitRuns(benchmark::State& state, int steps, RollbackRun run) {
  importer::Unit unit(importer::UnitPath());
  if (!unit.Loaded()) {
    state.SkipWithError(unit.Error().c_str());
    return;
  }
  const importer::Functions& f = unit.fmi();
  importer::Importer importer;
  long evaluations = -1;
  for (auto _ : state) {
    fmi2Component c = f.fmi2Instantiate("bench", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "",
                                        importer.Callbacks(), fmi2False, fmi2False);
    bool ok = c != nullptr && f.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2False, 0) == fmi2OK &&
              f.fmi2EnterInitializationMode(c) == fmi2OK &&
              f.fmi2ExitInitializationMode(c) == fmi2OK;
    for (int k = 0; ok && k < steps; ++k) {
      if (run != StepsOnly) {
        fmi2FMUstate s = nullptr;
        ok = f.fmi2GetFMUstate(c, &s) == fmi2OK && f.fmi2FreeFMUstate(c, &s) == fmi2OK;
      }
      if (ok && run != SavesOnly)
        ok = f.fmi2DoStep(c, StepSize * k, StepSize, fmi2True) == fmi2OK;
    }
    if (c != nullptr) {
      importer.ClearLog();
      f.fmi2SetDebugLogging(c, fmi2True, 0, nullptr);
      f.fmi2Terminate(c);
      evaluations = FunctionEvaluations(importer);
      f.fmi2FreeInstance(c);
    }
    if (!ok) {
      state.SkipWithError("the run failed");
      return;
    }
    importer.ClearLog();
  }
  state.counters["f_evaluations"] = static_cast<double>(evaluations);
}

void BM_UnitRun(benchmark::State& state) { UnitRuns(state, 100, StepsOnly); }
BENCHMARK(BM_UnitRun)->Unit(benchmark::kMillisecond);

void BM_UnitRollbackRun(benchmark::State& state, RollbackRun run) {
  UnitRuns(state, RollbackSteps, run);
}
BENCHMARK_CAPTURE(BM_UnitRollbackRun, steps, StepsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnitRollbackRun, steps_with_saves, StepsWithSaves)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnitRollbackRun, saves, SavesOnly)->Unit(benchmark::kMillisecond);

// The whole run, 0 to 1000 s with 1 s steps, through the shared run function without records.
void WholeRun(benchmark::State& state, const char* path) {
  importer::Unit unit(path);
  if (!unit.Loaded()) {
    state.SkipWithError(unit.Error().c_str());
    return;
  }
  constexpr double kGoalSeconds = 0.1;
  importer::Importer importer;
  importer::WholeRunOptions options;
  options.record = false;
  options.importer = &importer;  // tallies and clears the log at every point
  for (auto _ : state) {
    fmi2Component c = unit.fmi().fmi2Instantiate("bench", fmi2CoSimulation, ZENTRICE_MODEL_GUID,
                                                 "", importer.Callbacks(), fmi2False, fmi2False);
    importer::WholeRunRecord record;
    const bool ok = c != nullptr && importer::RunWhole(unit.fmi(), c, options, record);
    if (c != nullptr) unit.fmi().fmi2FreeInstance(c);
    if (!ok) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.counters["goal_s"] = kGoalSeconds;
  state.counters["single_thread"] = 1;
}
void BM_UnitWholeRun(benchmark::State& state) { WholeRun(state, importer::UnitPath()); }
BENCHMARK(BM_UnitWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// ZENTRICE_BENCH_UNIT names another build of the unit: its whole run is registered beside this
// one's, and --benchmark_enable_random_interleaving with repetitions runs them alternately.
const bool comparedWholeRun =
    std::getenv("ZENTRICE_BENCH_UNIT") != nullptr &&
    benchmark::RegisterBenchmark("BM_UnitWholeRun_compared",
                                 [](benchmark::State& state) {
                                   WholeRun(state, std::getenv("ZENTRICE_BENCH_UNIT"));
                                 })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3) != nullptr;

// One co-simulation run 0 to 300 s on each of range(0) threads, all started together: every
// thread instantiates, runs and frees an instance of its own. The wall time of an iteration is
// the wall time of each run; with one thread, that of one instance alone.
void BM_UnitRunsOnThreads(benchmark::State& state) {
  // ZENTRICE_BENCH_UNIT names another build of the unit to compare, run alternately with this.
  const char* other = std::getenv("ZENTRICE_BENCH_UNIT");
  importer::Unit unit(other != nullptr ? other : importer::UnitPath());
  if (!unit.Loaded()) {
    state.SkipWithError(unit.Error().c_str());
    return;
  }
  const int threads = static_cast<int>(state.range(0));
  const importer::Functions& f = unit.fmi();
  auto run = [&f](std::atomic<bool>* failed) {
    importer::Importer importer;
    importer::WholeRunOptions options;
    options.stop = 300.0;
    options.record = false;
    options.importer = &importer;  // tallies and clears the log at every point
    fmi2Component c = f.fmi2Instantiate("bench", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "",
                                        importer.Callbacks(), fmi2False, fmi2False);
    importer::WholeRunRecord record;
    if (c == nullptr || !importer::RunWhole(f, c, options, record)) *failed = true;
    if (c != nullptr) f.fmi2FreeInstance(c);
  };
  for (auto _ : state) {
    std::atomic<bool> failed{false};
    std::vector<std::thread> running;
    for (int k = 0; k < threads; ++k) running.emplace_back(run, &failed);
    for (std::thread& t : running) t.join();
    if (failed) {
      state.SkipWithError("a run failed");
      return;
    }
  }
  state.counters["threads"] = threads;
}
BENCHMARK(BM_UnitRunsOnThreads)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
