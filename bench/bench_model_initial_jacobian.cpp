// One evaluation of the Jacobian chain of initialization.nonlinear[2] from link 1 at the
// iterate of the chain's tests: link 1's 70 derivative records, 246 temporaries and six
// transport derivatives, and the links after it with the matrix entries.
#include <benchmark/benchmark.h>

#include <vector>

#include "initial_jacobian_fixture.h"
#include "model/kit/jacobian_chain.h"

namespace {

void BM_InitialJacobianLink1(benchmark::State& state) {
  modeltest::ModelCall call;
  if (!modeltest::PrepareInitialJacobianIterate(call)) {
    state.SkipWithError("the iterate could not be prepared");
    return;
  }
  std::vector<double> matrix(InitialJacobianSize * InitialJacobianSize, 0.0);
  int result = 0;
  for (auto _ : state) {
    call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = dsmodelInitialJacobian(MODEL_BLOCK_ARGS, matrix.data(), InitialJacobianSize);
    });
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_InitialJacobianLink1);

}  // namespace

BENCHMARK_MAIN();
