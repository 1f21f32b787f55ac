// The cost of model exchange through the loading path: one step of an importer's integration
// loop (fmi2SetTime, fmi2SetContinuousStates, fmi2GetDerivatives, fmi2GetEventIndicators,
// fmi2CompletedIntegratorStep, explicit Euler with events handled as they come) on the unit
// and on the stand-in model (x' = -x), where the driver's own work dominates; the same step on
// the linear stand-in sending runtime texts that are dropped; and the calls that evaluate
// nothing: fmi2GetReal and fmi2SetReal of a few references whose values are
// current, and the time and step bookkeeping alone; and one whole fmi2GetDerivatives of the unit
// between events.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "importer/harness.h"
#include "model/data/model_guid.h"

namespace {

using importer::Auxiliary;
using importer::Derivative;
using importer::Parameter;
using importer::State;

struct Session {
  Session(const char* path, const char* guid) : unit(path) {
    if (!unit.Loaded()) return;
    c = unit.fmi().fmi2Instantiate("bench", fmi2ModelExchange, guid, "", importer.Callbacks(),
                                   fmi2False, fmi2False);
  }
  ~Session() {
    if (c != nullptr) unit.fmi().fmi2FreeInstance(c);
  }
  // The event iteration up to continuous-time mode, then the states and indicators there.
  bool EventIteration() {
    const importer::Functions& f = unit.fmi();
    fmi2EventInfo info{};
    info.newDiscreteStatesNeeded = fmi2True;
    for (int k = 0; k < 30 && info.newDiscreteStatesNeeded; ++k)
      if (f.fmi2NewDiscreteStates(c, &info) != fmi2OK) return false;
    return !info.newDiscreteStatesNeeded && f.fmi2EnterContinuousTimeMode(c) == fmi2OK &&
           f.fmi2GetContinuousStates(c, x.data(), x.size()) == fmi2OK &&
           f.fmi2GetDerivatives(c, dx.data(), dx.size()) == fmi2OK &&
           f.fmi2GetEventIndicators(c, z.data(), z.size()) == fmi2OK;
  }
  // Up to continuous-time mode; a failure ends the benchmark with an error.
  bool Start(benchmark::State& state, size_t nx, size_t ni) {
    x.assign(nx, 0);
    dx.assign(nx, 0);
    z.assign(ni, 0);
    zNew.assign(ni, 0);
    const importer::Functions& f = unit.fmi();
    if (c != nullptr && f.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0) == fmi2OK &&
        f.fmi2EnterInitializationMode(c) == fmi2OK && f.fmi2ExitInitializationMode(c) == fmi2OK &&
        EventIteration())
      return true;
    state.SkipWithError("the instance did not start");
    return false;
  }
  // One explicit Euler step of size h; an event (a step event or a sign change of an
  // indicator) is handled at the end of the step.
  bool Step(double h) {
    const importer::Functions& f = unit.fmi();
    t += h;
    for (size_t i = 0; i < x.size(); ++i) x[i] += h * dx[i];
    if (f.fmi2SetTime(c, t) != fmi2OK || f.fmi2SetContinuousStates(c, x.data(), x.size()) != fmi2OK ||
        f.fmi2GetDerivatives(c, dx.data(), dx.size()) != fmi2OK ||
        f.fmi2GetEventIndicators(c, zNew.data(), zNew.size()) != fmi2OK)
      return false;
    fmi2Boolean enterEventMode = fmi2False, terminate = fmi2False;
    if (f.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate) != fmi2OK ||
        terminate)
      return false;
    bool crossed = enterEventMode;
    for (size_t i = 0; i < z.size(); ++i) crossed = crossed || z[i] * zNew[i] < 0;
    z.swap(zNew);
    if (!crossed) return true;
    ++events;
    return f.fmi2EnterEventMode(c) == fmi2OK && EventIteration();
  }
  importer::Unit unit;
  importer::Importer importer;
  fmi2Component c = nullptr;
  std::vector<double> x, dx, z, zNew;
  double t = 0;
  long events = 0;
};

constexpr size_t UnitStates = 47, UnitIndicators = 108;
constexpr size_t StandinStates = 1, StandinIndicators = 2;

void IntegrationStep(benchmark::State& state, const char* path, const char* guid, size_t nx,
                     size_t ni, double h) {
  Session s(path, guid);
  if (!s.Start(state, nx, ni)) return;
  for (auto _ : state) {
    if (!s.Step(h)) {
      state.SkipWithError("the step failed");
      return;
    }
  }
  state.counters["events"] = static_cast<double>(s.events);
}

void BM_UnitIntegrationStep(benchmark::State& state) {
  IntegrationStep(state, importer::UnitPath(), ZENTRICE_MODEL_GUID, UnitStates, UnitIndicators,
                  1e-6);
}
BENCHMARK(BM_UnitIntegrationStep)->Unit(benchmark::kMicrosecond);

void BM_StandinIntegrationStep(benchmark::State& state) {
  IntegrationStep(state, importer::StandinUnitPath(), importer::StandinGUID, StandinStates,
                  StandinIndicators, 1e-6);
}
BENCHMARK(BM_StandinIntegrationStep)->Unit(benchmark::kNanosecond);

// One whole fmi2GetDerivatives of the unit between events: the time and the states move by a
// step of 1e-12 s per call along the derivatives of the initial point, so every block runs, the linear
// systems reuse their factors and the nonlinear solves start from the step history.
void Derivatives(benchmark::State& state, const char* path) {
  Session s(path, ZENTRICE_MODEL_GUID);
  if (!s.Start(state, UnitStates, UnitIndicators)) return;
  const importer::Functions& f = s.unit.fmi();
  const std::vector<double> x0 = s.x, slope = s.dx;
  std::vector<double> dx(UnitStates);
  long k = 0;
  for (auto _ : state) {
    const double t = 1e-12 * static_cast<double>(++k);
    for (size_t i = 0; i < UnitStates; ++i) s.x[i] = x0[i] + t * slope[i];
    if (f.fmi2SetTime(s.c, t) != fmi2OK ||
        f.fmi2SetContinuousStates(s.c, s.x.data(), s.x.size()) != fmi2OK ||
        f.fmi2GetDerivatives(s.c, dx.data(), dx.size()) != fmi2OK) {
      state.SkipWithError("the derivatives failed");
      return;
    }
    benchmark::DoNotOptimize(dx.data());
  }
}
void BM_UnitDerivatives(benchmark::State& state) { Derivatives(state, importer::UnitPath()); }
BENCHMARK(BM_UnitDerivatives)->Unit(benchmark::kMicrosecond);
// ZENTRICE_BENCH_UNIT names another build of the unit, registered beside this one as in
// BM_UnitWholeRun_compared.
const bool comparedDerivatives =
    std::getenv("ZENTRICE_BENCH_UNIT") != nullptr &&
    benchmark::RegisterBenchmark("BM_UnitDerivatives_compared",
                                 [](benchmark::State& state) {
                                   Derivatives(state, std::getenv("ZENTRICE_BENCH_UNIT"));
                                 })
            ->Unit(benchmark::kMicrosecond) != nullptr;

// The integration step on the linear stand-in while each model call sends a runtime text that
// the logger never sees (debug logging off): none, a short one, one of 5000 characters.
void BM_LinearStepWithDroppedText(benchmark::State& state) {
  Session s(importer::LinearUnitPath(), importer::LinearGUID);
  const fmi2ValueReference messageMode = Parameter(15);
  const double mode = static_cast<double>(state.range(0));
  if (s.c == nullptr || s.unit.fmi().fmi2SetReal(s.c, &messageMode, 1, &mode) != fmi2OK) {
    state.SkipWithError("the message mode cannot be set");
    return;
  }
  if (!s.Start(state, 3, 0)) return;
  for (auto _ : state) {
    if (!s.Step(1e-6)) {
      state.SkipWithError("the step failed");
      return;
    }
  }
}
BENCHMARK(BM_LinearStepWithDroppedText)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

// fmi2GetReal of states, a parameter, a derivative and auxiliaries, all current, and
// fmi2SetReal of two parameters to the values they have: nothing is evaluated.
void BM_UnitCurrentValues(benchmark::State& state) {
  Session s(importer::UnitPath(), ZENTRICE_MODEL_GUID);
  if (!s.Start(state, UnitStates, UnitIndicators)) return;
  const importer::Functions& f = s.unit.fmi();
  const fmi2ValueReference get[6] = {State(0),      State(46),     Parameter(21),
                                     Derivative(3), Auxiliary(10), Auxiliary(2000)};
  const fmi2ValueReference set[2] = {Parameter(21), Parameter(1001)};
  double values[6] = {};
  double same[2] = {};
  if (f.fmi2GetReal(s.c, get, 6, values) != fmi2OK || f.fmi2GetReal(s.c, set, 2, same) != fmi2OK) {
    state.SkipWithError("the values cannot be read");
    return;
  }
  for (auto _ : state) {
    if (f.fmi2SetReal(s.c, set, 2, same) != fmi2OK || f.fmi2GetReal(s.c, get, 6, values) != fmi2OK) {
      state.SkipWithError("the values cannot be read");
      return;
    }
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_UnitCurrentValues)->Unit(benchmark::kNanosecond);

// fmi2SetTime and fmi2CompletedIntegratorStep alone: the bookkeeping of a step.
void BM_UnitStepBookkeeping(benchmark::State& state) {
  Session s(importer::UnitPath(), ZENTRICE_MODEL_GUID);
  if (!s.Start(state, UnitStates, UnitIndicators)) return;
  const importer::Functions& f = s.unit.fmi();
  double t = 0;
  for (auto _ : state) {
    t += 1e-9;
    fmi2Boolean enterEventMode = fmi2False, terminate = fmi2False;
    if (f.fmi2SetTime(s.c, t) != fmi2OK ||
        f.fmi2CompletedIntegratorStep(s.c, fmi2True, &enterEventMode, &terminate) != fmi2OK) {
      state.SkipWithError("the step failed");
      return;
    }
  }
}
BENCHMARK(BM_UnitStepBookkeeping)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
