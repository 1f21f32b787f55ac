// The array families on the model's hot path: element access through the linear index,
// elementwise arithmetic, subscripted reads and writes, a matrix product and a concatenation,
// each inside a mark so that the thread's buffers are given back every iteration.
#include <benchmark/benchmark.h>

#include "source/arrays.h"
#include "source/context.h"

namespace {

RealArray Filled(int n, int m) {
  RealArray a = RealArrayNon(2, n, m);
  for (int i = 0; i < n * m; ++i) a.data[i] = 0.5 + i;
  return a;
}

// Runs body once per iteration inside a mark of its own.
template <class Body>
void Marked(benchmark::State& state, Body body) {
  RuntimeBuffersInit();
  for (auto _ : state) {
    Mark m;
    MarkGet(&m);
    body();
    MarkSet(&m);
  }
}

}  // namespace

static void BM_RealElement(benchmark::State& state) {
  const RealArray a = Filled(8, 8);
  double s = 0;
  for (auto _ : state) {
    for (int i = 1; i <= 8; ++i) s += RealElement(a, i, 9 - i);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_RealElement);

static void BM_RealSubtractScaled(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const RealArray a = Filled(1, n);
  const RealArray b = Filled(1, n);
  Marked(state, [&] { benchmark::DoNotOptimize(RealSubtract(a, a, RealScaleNew(b, 1e-9)).data); });
}
BENCHMARK(BM_RealSubtractScaled)->Arg(3)->Arg(50);

static void BM_RealSubscriptColumn(benchmark::State& state) {
  const RealArray a = Filled(10, 10);
  Marked(state, [&] {
    benchmark::DoNotOptimize(RealSubscript(a, IndexAll, IndexScalar, 3, IndexEnd).data);
  });
}
BENCHMARK(BM_RealSubscriptColumn);

static void BM_RealAssignSubscriptRange(benchmark::State& state) {
  const RealArray a = Filled(1, 20);
  const RealArray v = RealVector(Filled(1, 5));
  const RealArray target = RealVector(a);
  Marked(state, [&] {
    RealAssignSubscript(v, target, IndexRange, 4, 8, IndexEnd);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_RealAssignSubscriptRange);

static void BM_RealMatrixMultiply(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const RealArray a = Filled(n, n);
  const RealArray b = Filled(n, n);
  Marked(state, [&] { benchmark::DoNotOptimize(RealMatrixMultiplyNew(a, b).data); });
}
BENCHMARK(BM_RealMatrixMultiply)->Arg(3)->Arg(20);

static void BM_RealCatComposition(benchmark::State& state) {
  const RealArray x = RealVector(Filled(1, 4));
  Marked(state, [&] {
    benchmark::DoNotOptimize(RealCat(1, 2, x, RealVectorOf(1, 1 - RealSum(x))).data);
  });
}
BENCHMARK(BM_RealCatComposition);

static void BM_IntegerSumWraps(benchmark::State& state) {
  IntegerArray a = IntegerArrayNon(1, 64);
  for (int i = 0; i < 64; ++i) a.data[i] = 2147483647 - i;
  for (auto _ : state) benchmark::DoNotOptimize(IntegerSum(a));
}
BENCHMARK(BM_IntegerSumWraps);

BENCHMARK_MAIN();
