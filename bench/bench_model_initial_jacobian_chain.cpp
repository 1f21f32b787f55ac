// One request of the whole Jacobian chain of initialization.nonlinear[2] as the solve loop
// makes it, at the iterate of the chain's tests: the zero fill of the 101 x 101 matrix, then
// links 1 to 10 with their records, temporaries and the 1040 entries. And the initial call's
// blocks with the system solved from starts beside its converged point, in mode 1 (the chain)
// against mode 2 (the solver's own quotients).
#include <benchmark/benchmark.h>

#include <vector>

#include "initial2_solve_fixture.h"
#include "initial_jacobian_fixture.h"
#include "model/jacobian_chain.h"

namespace {

void BM_InitialJacobianChain(benchmark::State& state) {
  modeltest::ModelCall call;
  if (!modeltest::PrepareInitialJacobianIterate(call)) {
    state.SkipWithError("the iterate could not be prepared");
    return;
  }
  std::vector<double> matrix(InitialJacobianSize * InitialJacobianSize, 0.0);
  int result = 0;
  for (auto _ : state) {
    call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = CallJacobianChain(dsmodelInitialJacobian, MODEL_BLOCK_ARGS, matrix.data(),
                                 InitialJacobianSize);
    });
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(matrix.data());
  }
}
BENCHMARK(BM_InitialJacobianChain);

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
