// Speed of the other fluid properties, in ns per call (Google Benchmark): the simplified water
// model's records and derivative records, the refrigerant, and the flue-gas temperature and
// viscosity, and the dispatch for IF97 water (region 1 liquid, the model's usual state).
#include <benchmark/benchmark.h>

#include "media/c3h3f5.h"
#include "media/flue_gases.h"
#include "media/fluid.h"
#include "media/water_simple.h"

namespace {

using namespace ThermoSysPro::Properties;

// A slowly varying input so that nothing is hoisted out of the loop.
double Wobble(double base, int& k) { return base * (1 + 1e-9 * (++k & 15)); }

void BM_SimpleWater_Ph_liquid(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(WaterSteamSimple::SimpleWater::Water_Ph(Wobble(2e5, k), 8.4e4, 0));
}
void BM_SimpleWater_Ph_twoPhase(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(WaterSteamSimple::SimpleWater::Water_Ph(Wobble(1e6, k), 1.5e6, 0));
}
void BM_SimpleWater_Ph_der_liquid(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        WaterSteamSimple::SimpleWater::Water_Ph_der(Wobble(2e5, k), 8.4e4, 0, 0, 1));
}
void BM_SimpleWater_Ph_der_twoPhase(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        WaterSteamSimple::SimpleWater::Water_Ph_der(Wobble(1e6, k), 1.5e6, 0, 1, 0));
}
void BM_C3H3F5_Ph(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(C3H3F5::C3H3F5_Ph(Wobble(2e6, k), 4.5e5));
}
void BM_C3H3F5_Ph_der(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(C3H3F5::C3H3F5_Ph_der(Wobble(2e6, k), 4.5e5, 1, 0));
}
void BM_FlueGases_T(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(FlueGases::FlueGases_T(1e5, Wobble(8e5, k), 0.1, 0.1, 0.1, 0));
}
void BM_FlueGases_mu(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(FlueGases::FlueGases_mu(1e5, Wobble(800, k), 0.1, 0.1, 0.1, 0));
}

void BM_Fluid_Ph_water(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Fluid::Ph(Wobble(2e5, k), 8.4e4, 0, 1));
}
void BM_Fluid_DynamicViscosity_Ph_water(benchmark::State& state) {
  int k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Fluid::DynamicViscosity_Ph(Wobble(2e5, k), 8.4e4, 1, 0, 0, 0, 0, 0));
}

BENCHMARK(BM_Fluid_Ph_water);
BENCHMARK(BM_Fluid_DynamicViscosity_Ph_water);
BENCHMARK(BM_SimpleWater_Ph_liquid);
BENCHMARK(BM_SimpleWater_Ph_twoPhase);
BENCHMARK(BM_SimpleWater_Ph_der_liquid);
BENCHMARK(BM_SimpleWater_Ph_der_twoPhase);
BENCHMARK(BM_C3H3F5_Ph);
BENCHMARK(BM_C3H3F5_Ph_der);
BENCHMARK(BM_FlueGases_T);
BENCHMARK(BM_FlueGases_mu);

}  // namespace

BENCHMARK_MAIN();
