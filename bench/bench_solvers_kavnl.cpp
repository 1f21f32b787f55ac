// Speed of one KavNL solve of a well-scaled 101-unknown system with a dense Jacobian (the
// discrete integral equation, from 10 x0), driven by reverse communication as the model code
// drives it: mode 1 with the analytic Jacobian, mode 2 with the solver's finite differences.
// The counters give the residual evaluations and analytic Jacobians of one solve. Then the
// factorisation kernels alone: the pivoted QR of a dense n x n matrix and the forming of Q,
// for n = 41 (the model's network system) and n = 101.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "solvers/kavnl.h"
#include "solvers/kavnl_internal.h"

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

// One factorise-and-form as the iteration makes it: the pivoted QR of a copy of the matrix,
// then Q formed in its place. The matrix is dense with a dominant diagonal and entries of
// mixed magnitude, fixed by a linear congruential sequence.
void BM_KavNL_QrFactorForm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const size_t nn = static_cast<size_t>(n) * n;
  std::vector<double> matrix(nn), a(nn), rdiag(n), acnorm(n), wa(n);
  std::vector<int> ipvt(n);
  unsigned long long seed = 12345;
  for (size_t k = 0; k < nn; ++k) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    matrix[k] = (static_cast<double>(seed >> 11) * 0x1p-53 - 0.5) * std::pow(10.0, (seed >> 60) % 4);
  }
  for (int i = 0; i < n; ++i) matrix[static_cast<size_t>(i) * n + i] += 50.0;
  for (auto _ : state) {
    a = matrix;
    KavNLQrFactor(n, n, a.data(), n, true, ipvt.data(), n, rdiag.data(), acnorm.data(), wa.data(),
                  nullptr, nullptr, 0);
    KavNLQrForm(n, n, a.data(), n, wa.data());
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_KavNL_QrFactorForm)->ArgName("n")->Arg(41)->Arg(101)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
