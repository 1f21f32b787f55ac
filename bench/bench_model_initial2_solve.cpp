// The initial call's blocks with initialization.nonlinear[2] solved from starts beside its
// converged point, in mode 1 (its analytic Jacobian chain) against mode 2 (the solver's own
// quotients). One evaluation of the chain is BM_InitialJacobianLink1.
#include <benchmark/benchmark.h>

#include "initial2_solve_fixture.h"
#include "model/kit/jacobian_chain.h"

namespace {

void BM_Initial2Solve(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const InitialSystem2 system2 = {modeltest::Initial2BesideTable(mode),
                                  modeltest::Initial2SuppliedChain, InitialSystem2Residuals,
                                  dsmodelInitialJacobian};
  for (auto _ : state) {
    modeltest::ModelCall call;
    if (!modeltest::SolveInitial2(call, system2)) state.SkipWithError("the initial call failed");
    benchmark::DoNotOptimize(call.W.data());
  }
}
BENCHMARK(BM_Initial2Solve)->Arg(JacobianAnalytic)->Arg(JacobianDifferences);

}  // namespace

BENCHMARK_MAIN();
