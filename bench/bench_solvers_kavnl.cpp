// Speed of one KavNL solve of a well-scaled 101-unknown system with a dense Jacobian (the
// discrete integral equation, from 10 x0), driven by reverse communication as the model code
// drives it: mode 1 with the analytic Jacobian, mode 2 with the solver's finite differences.
// The counters give the residual evaluations and analytic Jacobians of one solve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "solvers/kavnl.h"

namespace {

constexpr int N = 101;

// x_k + h/2 [(1 - t_k) sum_{j<=k} t_j (x_j + t_j + 1)^3 + t_k sum_{j>k} (1 - t_j)(x_j + t_j + 1)^3]
void Residuals(const double* x, double* f) {
  const double h = 1.0 / (N + 1);
  double cube[N];
  for (int j = 0; j < N; ++j) {
    const double c = x[j] + (j + 1) * h + 1.0;
    cube[j] = c * c * c;
  }
  double below = 0.0, above = 0.0;
  for (int j = 0; j < N; ++j) above += (1.0 - (j + 1) * h) * cube[j];
  for (int k = 0; k < N; ++k) {
    const double tk = (k + 1) * h;
    below += tk * cube[k];
    above -= (1.0 - tk) * cube[k];
    f[k] = x[k] + h * ((1.0 - tk) * below + tk * above) / 2.0;
  }
}

void Jacobian(const double* x, double* fjac) {
  const double h = 1.0 / (N + 1);
  for (int j = 0; j < N; ++j) {
    const double tj = (j + 1) * h;
    const double c = x[j] + tj + 1.0;
    const double dc = 1.5 * h * c * c;
    for (int k = 0; k < N; ++k) {
      const double tk = (k + 1) * h;
      fjac[static_cast<size_t>(j) * N + k] =
          dc * (j <= k ? (1.0 - tk) * tj : tk * (1.0 - tj)) + (j == k ? 1.0 : 0.0);
    }
  }
}

void BM_KavNL_Dense101(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  std::vector<double> x(N), fvec(N), fjac(static_cast<size_t>(N) * N), work(KavNLWorkLength(N));
  std::vector<int> istate(KavNLStateLength(N));
  int nres[1] = {0}, njac[1] = {0};
  for (auto _ : state) {
    const double h = 1.0 / (N + 1);
    for (int j = 0; j < N; ++j) x[j] = (j + 1) * h * ((j + 1) * h - 1.0) * 10.0;  // 10 x0
    std::fill(work.begin(), work.end(), 0.0);
    std::fill(istate.begin(), istate.end(), 0);
    nres[0] = njac[0] = 0;
    int status = mode == 1 ? -11 : -10, info = 0, failed = 0;
    Residuals(x.data(), fvec.data());
    if (mode == 1) Jacobian(x.data(), fjac.data());
    do {
      KavNLSolve(&status, mode, N, x.data(), fvec.data(), fjac.data(), 1e-10, 1e-10, &info,
                 work.data(), static_cast<int>(work.size()), istate.data(), 0, 0, 1, 0.0, nres,
                 njac, 1, nullptr, nullptr, &failed, nullptr);
      if (status != 0) {
        Residuals(x.data(), fvec.data());
        if (status == 2) Jacobian(x.data(), fjac.data());
      }
    } while (status != 0);
    if (info != KavNLInfoConverged) state.SkipWithError("the solve did not converge");
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["residuals"] = nres[0];
  state.counters["jacobians"] = njac[0];
}
BENCHMARK(BM_KavNL_Dense101)->ArgName("mode")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
