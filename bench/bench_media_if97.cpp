// Speed of the IF97 functions, in ns per call (Google Benchmark). Region-1 liquid water at 1 to
// 3 bar and 10 to 30 degC is the state the model evaluates almost always.
#include <benchmark/benchmark.h>

#include "media/water_if97.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteam;
using namespace ThermoSysPro::Properties::WaterSteam::BaseIF97;
using IF97_packages::IF97_wAJ::SpecificEnthalpy_PT;
using IF97_packages::IF97_wAJ::Water_Ph;
using IF97_packages::IF97_wAJ::Water_Ph_der;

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

// Water_Ph at a state of each region: arguments p (Pa) and h (J/kg). The region-1 record is
// listed next to the bare region-1 series at the same state (2 bar, 20 degC), its largest part:
// what the record costs beyond it is the region test, the backward equation and the
// conversion.
void BM_Water_Ph(benchmark::State& state, double p, double h) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Water_Ph(Wobble(p, k), h, 0));
}
BENCHMARK_CAPTURE(BM_Water_Ph, region1_2bar_20C, 2e5, 84e3);
BENCHMARK(BM_g1);
BENCHMARK_CAPTURE(BM_Water_Ph, region2, 1e5, 2.8e6);
BENCHMARK_CAPTURE(BM_Water_Ph, region3, 25e6, 1.8e6);
BENCHMARK_CAPTURE(BM_Water_Ph, region4, 1e6, 2e6);

void BM_Water_Ph_der_region1(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Water_Ph_der(Wobble(2e5, k), 84e3, 0, 1, 0));
}
BENCHMARK(BM_Water_Ph_der_region1);

void BM_SpecificEnthalpy_PT(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SpecificEnthalpy_PT(Wobble(3e5, k), 285, 0));
}
void BM_visc_dT(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Transport::visc_dT(Wobble(998, k), 293.15));
}
void BM_cond_industrial_dT(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Transport::cond_industrial_dT(Wobble(998, k), 293.15));
}
BENCHMARK(BM_SpecificEnthalpy_PT);
BENCHMARK(BM_visc_dT);
BENCHMARK(BM_cond_industrial_dT);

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
