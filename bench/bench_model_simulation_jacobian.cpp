// The analytic Jacobian of simulation.nonlinear[3]: one evaluation of its chain at the start point
// of the network's tests, and the network's solve with the chain against the solver's own
// quotients, from the solution after the unit's first calls moved off slightly.
#include <benchmark/benchmark.h>

#include <vector>

#include "model/jacobians/simulation_chain.h"
#include "simulation_jacobian_fixture.h"

namespace {

constexpr int N = Simulation3JacobianSize;

void BM_SimulationJacobianChain(benchmark::State& state) {
  modeltest::ModelCall call;
  modeltest::NetworkStartPoint(call);
  NonlinearSolve s = NonlinearSolveOf(TableOf(kSimulation3System), call.data.get(), call.X.data(),
                                      call.W.data(), call.IUSER.data(), &call.QiErr);
  if (!call.RunBlock([&](auto&&...) { Simulation3Residual(s, call.DP.data()); })) {
    state.SkipWithError("the residual evaluation failed");
    return;
  }
  int result = 0;
  for (auto _ : state) {
    call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = CallJacobianChain(dsmodelSimulationJacobian, MODEL_BLOCK_ARGS, s.store.jacobian, N);
    });
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_SimulationJacobianChain);

// Argument: the Jacobian mode (1 the chain, 2 the solver's quotients).
void BM_NetworkSolve(benchmark::State& state) {
  modeltest::ModelCall call;
  if (!modeltest::MovedNetworkSolution(call)) {
    state.SkipWithError("the unit's first calls failed");
    return;
  }
  std::vector<double> start(N);
  for (int i = 0; i < N; ++i) start[i] = call.named().stepHistory[Simulation3HistoryFirst + i];
  bool follows = false;
  for (auto _ : state) {
    for (int i = 0; i < N; ++i) call.named().stepHistory[Simulation3HistoryFirst + i] = start[i];
    call.PrepareContinuous(2);
    follows = modeltest::SolveNetworkIn(call, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(follows);
  }
}
BENCHMARK(BM_NetworkSolve)->Arg(JacobianAnalytic)->Arg(JacobianDifferences);

}  // namespace

BENCHMARK_MAIN();
