// One request of the whole Jacobian chain of initialization.nonlinear[2] as the solve loop
// makes it, at the iterate of the chain's tests: the zero fill of the 101 x 101 matrix, then
// links 1 to 10 with their records, temporaries and the 1040 entries.
#include <benchmark/benchmark.h>

#include <vector>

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

}  // namespace

BENCHMARK_MAIN();
