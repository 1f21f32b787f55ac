// Speed of the third derivative block alone and of a whole derivative-level pass of the model
// function, on the real record after an initial pass, with the residual evaluations of the
// network system simulation.nonlinear[3] per call beside the times (Google Benchmark).
#include <benchmark/benchmark.h>

#include "derivatives3_fixture.h"
#include "model/kit/model_blocks.h"
#include "solvers/nonlinear_words.h"

namespace {

// The record after the initial pass and one derivative pass, the network's step history at
// the solution that pass found; false (with the benchmark's error) when a pass failed.
bool Prepare(benchmark::State& state, modeltest::ModelCall& call) {
  call.PrepareInitialCall(2);
  if (!call.Pass() || call.QiErr != 0) {
    state.SkipWithError("the initial pass failed");
    return false;
  }
  call.PrepareContinuous(2);
  if (!call.Pass() || call.QiErr != 0) {
    state.SkipWithError("the derivative pass failed");
    return false;
  }
  modeltest::NetworkHistoryFromSlots(call);
  return true;
}

template <typename Run>
void Measure(benchmark::State& state, modeltest::ModelCall& call, Run run) {
  const int before = call.nonlinear().residualCounters[SystemSimulation3];
  for (auto _ : state) {
    call.PrepareContinuous(2);
    if (!run() || call.QiErr != 0) {
      state.SkipWithError("the call failed");
      return;
    }
    benchmark::DoNotOptimize(call.F.data());
  }
  state.counters["residualEvaluations"] = benchmark::Counter(
      call.nonlinear().residualCounters[SystemSimulation3] - before, benchmark::Counter::kAvgIterations);
}

// dsmodelDerivativesPart3 alone: its mixed system with both linear systems and the network
// solve, the exchanger cells, VolumeC1 and the plant logic.
void BM_Derivatives3Block(benchmark::State& state) {
  modeltest::ModelCall call;
  if (!Prepare(state, call)) return;
  Measure(state, call, [&] { return call.RunBlock(dsmodelDerivativesPart3); });
}
BENCHMARK(BM_Derivatives3Block)->Unit(benchmark::kMicrosecond);

// The whole model function at the derivatives level.
void BM_DerivativePass(benchmark::State& state) {
  modeltest::ModelCall call;
  if (!Prepare(state, call)) return;
  Measure(state, call, [&] { return call.Pass(); });
}
BENCHMARK(BM_DerivativePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
