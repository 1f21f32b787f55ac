// Speed of the IF97 functions, in ns per call (Google Benchmark). Region-1 liquid water at 1 to
// 3 bar and 10 to 30 degC is the state the model evaluates almost always.
#include <benchmark/benchmark.h>

#include "media/water_if97.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteam;
using namespace ThermoSysPro::Properties::WaterSteam::BaseIF97;

// A slowly varying input so that nothing is hoisted out of the loop.
double Wobble(double base, int& k) { return base * (1 + 1e-9 * (++k & 15)); }

void BM_g1(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::g1(Wobble(2e5, k), 293.15));
}
void BM_g2(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::g2(Wobble(1e5, k), 400));
}
void BM_f3(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::f3(Wobble(500, k), 650));
}
void BM_g1L3(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::g1L3(Wobble(2e5, k), 293.15));
}
void BM_g2L3(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::g2L3(Wobble(1e5, k), 400));
}
void BM_f3L3(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::f3L3(Wobble(500, k), 650));
}
void BM_psat(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::psat(Wobble(373.15, k)));
}
void BM_tsat(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::tsat(Wobble(2e5, k)));
}
void BM_tph1(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::tph1(Wobble(2e5, k), 84e3));
}
void BM_tph2(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Basic::tph2(Wobble(1e5, k), 2.8e6));
}

BENCHMARK(BM_g1);
BENCHMARK(BM_g2);
BENCHMARK(BM_f3);
BENCHMARK(BM_g1L3);
BENCHMARK(BM_g2L3);
BENCHMARK(BM_f3L3);
BENCHMARK(BM_psat);
BENCHMARK(BM_tsat);
BENCHMARK(BM_tph1);
BENCHMARK(BM_tph2);

}  // namespace

BENCHMARK_MAIN();
