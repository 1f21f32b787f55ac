// Runtime services that every model call runs many times: the relation evaluator with its
// hysteresis, the registration of a time-event candidate, a checked division and the
// six-digit String conversion of the property functions' messages.
#include <benchmark/benchmark.h>

#include "source/checked.h"
#include "source/context.h"
#include "source/relations.h"
#include "source/strings.h"
#include "source/timeevents.h"

static void BM_RelationEvaluate(benchmark::State& state) {
  int value = 0;
  double hysteresis = 0, offset = 0;
  int changed = 0;
  double x = 0.25;
  for (auto _ : state) {
    x = -x;  // a change on every call
    RelationEvaluate("a > b", "(a)-(b)", &value, &hysteresis, &offset, 1e-10, x, 0, 0, &changed,
                     nullptr, 0, 0, 1, 1e-4, 0);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_RelationEvaluate);

static void BM_RegisterTimeEvent(benchmark::State& state) {
  ModelInstanceHeader instance{};
  double duser[8] = {0, 0, 1e30, 0};
  instance.DUSER = duser;
  double t = 10;
  for (auto _ : state) {
    RegisterTimeEvent(t, &instance);
    t = t > 1 ? t - 1e-3 : 10;
    benchmark::DoNotOptimize(duser[2]);
  }
}
BENCHMARK(BM_RegisterTimeEvent);

static void BM_SafeDivide(benchmark::State& state) {
  double x = 3;
  for (auto _ : state) {
    x = SafeDivide(x, "x", 1.0000001, "y");
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_SafeDivide);

static void BM_StringOfRealSixDigits(benchmark::State& state) {
  RuntimeBuffersInit();
  for (auto _ : state) {
    char* mark = StringMarkGet();
    benchmark::DoNotOptimize(StringOfRealSixDigits(273.15, 0, 1));
    StringMarkSet(mark);
  }
}
BENCHMARK(BM_StringOfRealSixDigits);

BENCHMARK_MAIN();
