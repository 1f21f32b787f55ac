// The linear-system solver as the model calls it: a fresh factorisation after each event,
// and a new right-hand side with the stored factors on every other evaluation.
#include <benchmark/benchmark.h>

#include <vector>

#include "solvers/linsys.h"

namespace {

struct Fixture {
  int n, sysno = 1, flags = 3, eventFlag = 0, diagLevel = 0, state = 0, failed = 0;
  double time = 0;
  std::vector<double> a, b, work;
  std::vector<int> iwork;
  explicit Fixture(int order)
      : n(order), a(order * order), b(order), work(LinsysRealWorkSize(order)),
        iwork(LinsysIntegerWorkSize(order)) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) a[j * n + i] = i == j ? n + 1.0 : 1.0 / (1 + i + j);
    }
  }
  void Solve() {
    for (int i = 0; i < n; ++i) b[i] = 1.0 + i;
    linsysSolve(&sysno, &flags, a.data(), &n, &n, b.data(), nullptr, &time, &eventFlag,
                &diagLevel, work.data(), iwork.data(), &state, nullptr, &failed, nullptr);
  }
};

void FreshFactorisation(benchmark::State& st) {
  Fixture f(static_cast<int>(st.range(0)));
  for (auto _ : st) {
    f.state = 0;
    f.Solve();
    benchmark::DoNotOptimize(f.b.data());
  }
}
BENCHMARK(FreshFactorisation)->Arg(2)->Arg(41);

void ReusedFactors(benchmark::State& st) {
  Fixture f(static_cast<int>(st.range(0)));
  f.Solve();
  for (auto _ : st) {
    f.Solve();
    benchmark::DoNotOptimize(f.b.data());
  }
}
BENCHMARK(ReusedFactors)->Arg(2)->Arg(41);

}  // namespace

BENCHMARK_MAIN();
