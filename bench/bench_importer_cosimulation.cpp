// The cost of co-simulation through the loading path: a whole run of the unit (set-up of the
// integrator, 100 communication steps of 0.1 s with CVODE and its grouped Jacobians, the
// statistics and termination), one communication step of a running instance, and the same
// step on the stand-in model (x' = -x), where the driver's own work dominates.
#include <benchmark/benchmark.h>

#include "importer/harness.h"
#include "model/model_guid.h"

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

void BM_UnitRun(benchmark::State& state) {
  importer::Unit unit(importer::UnitPath());
  if (!unit.Loaded()) {
    state.SkipWithError(unit.Error().c_str());
    return;
  }
  const importer::Functions& f = unit.fmi();
  importer::Importer importer;
  for (auto _ : state) {
    fmi2Component c = f.fmi2Instantiate("bench", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "",
                                        importer.Callbacks(), fmi2False, fmi2False);
    bool ok = c != nullptr && f.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, fmi2False, 0) == fmi2OK &&
              f.fmi2EnterInitializationMode(c) == fmi2OK &&
              f.fmi2ExitInitializationMode(c) == fmi2OK;
    for (int k = 0; ok && k < 100; ++k) ok = f.fmi2DoStep(c, 0.1 * k, 0.1, fmi2True) == fmi2OK;
    if (c != nullptr) {
      f.fmi2Terminate(c);
      f.fmi2FreeInstance(c);
    }
    if (!ok) {
      state.SkipWithError("the run failed");
      return;
    }
    importer.ClearLog();
  }
}
BENCHMARK(BM_UnitRun)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
