// The cost of the runtime context on the hot path: a compiled function's scope (name, call
// flag and marks) and a bracketed temporary allocation.
#include <benchmark/benchmark.h>

#include "source/context.h"

static void BM_FunctionScope(benchmark::State& state) {
  for (auto _ : state) {
    FunctionScope scope("Lib.Function");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FunctionScope);

static void BM_MarkedTemporary(benchmark::State& state) {
  for (auto _ : state) {
    Mark m;
    MarkGet(&m);
    double* t = RealbufferAlloc(16);
    benchmark::DoNotOptimize(t);
    MarkRelease();
  }
}
BENCHMARK(BM_MarkedTemporary);

BENCHMARK_MAIN();
