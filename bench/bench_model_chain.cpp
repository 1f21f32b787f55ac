// Speed of one evaluation of the residual chain of initialization.nonlinear[2] (its three
// links, every property call included) at the start values of its unknowns, on the real
// record after the initial equations (Google Benchmark).
#include <benchmark/benchmark.h>

#include "model/initial/system2.h"
#include "model/kit/model_blocks.h"
#include "model_fixture.h"
#include "source/timeevents.h"

namespace {

void BM_InitialChain(benchmark::State& state) {
  modeltest::ModelCall call;
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
  if (!call.RunBlock(dsmodelInitialEquations)) {
    state.SkipWithError("the initial equations failed");
    return;
  }
  for (const Initial2Unknown& u : kInitial2Unknowns)
    (u.slot.array == ModelArray::X ? call.X : call.W)[u.slot.index] = u.start;
  const auto chain = [](MODEL_BLOCK_PARAMS) {
    dsmodelInitialEquationsPart2(MODEL_BLOCK_ARGS, nullptr, InitialSystem2Size);
  };
  for (auto _ : state) {
    if (!call.RunBlock(chain)) {
      state.SkipWithError("the chain failed");
      return;
    }
    benchmark::DoNotOptimize(call.W.data());
  }
}
BENCHMARK(BM_InitialChain);

}  // namespace

BENCHMARK_MAIN();
