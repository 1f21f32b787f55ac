// The published start point of the network of simulation.nonlinear[3], at which its tests
// evaluate its residuals and its Jacobian chain, and the network's solve from the unit's own
// solution moved off.
#pragma once

#include <utility>

#include "model/data/start_values.h"
#include "model/jacobians/simulation_chain.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/valves.h"
#include "model/simulation/system3.h"
#include "model_fixture.h"

namespace modeltest {

inline constexpr double kExchangerFlow = 307.43798100047417;
inline constexpr double kBypassFlow = 280.215467551985;

// The declared states, the start values of the network's unknowns, both exchangers' M from
// their plates, both flows from VolumeD2 positive; the components' constants from the
// parameters, the lines of the tank full, both connections as their parameters set them.
inline void NetworkStartPoint(ModelCall& call) {
  double* W = call.W.data();
  const double* DP = call.DP.data();
  for (int w = 0; w < ModelAuxiliaryCount; ++w) W[w] = AuxiliaryStartValue(w);
  W[162] = 2 * kExchangerFlow + kBypassFlow;
  for (const PlateExchanger& x : kExchangers) ExchangerChannels(x, W, DP);
  for (const PressureLoss& p : kLosses) {
    PressureLossFriction(p, W, DP);
    PressureLossArea(p, W, DP);
  }
  for (PumpId p : {Pump1, Pump2, Pump3}) PumpCharacteristic({p, PumpOrder::FlowFirst}, W, DP);
  for (ControlValve v : {VanneSerie1, VanneSerie2, VanneBypass}) ValveCoefficient(v, W, DP);
  for (const ValveCapacity& v : kValveCapacities) ValveCapacityProduct(v, W, DP);
  W[1500] = DP[823];
  W[1502] = DP[824];
  W[2276] = 0.5 * DP[1010];
  W[2275] = 0.5 * DP[1008];
  W[2291] = W[2293] = 1.0;
  // The enthalpies the components read, from the volumes upstream in the published directions.
  const double* X = call.X.data();
  for (const auto& h : {std::pair{195, 4}, {198, 4}, {202, 4}, {22, 0}, {18, 0}, {171, 3},
                        {309, 5}, {163, 5}, {56, 41}, {1309, 41}, {14, 26}})
    W[h.first] = X[h.second];
  *DiscreteExpression(call.data.get(), 15) = *DiscreteExpression(call.data.get(), 16) = 1.0;
}

// The unit after its initial call and one derivatives call, with the network's step history
// at that solution moved off (flows by 0.1 %, pressures by 0.02 %), ready for a derivatives
// call; false when a call failed.
inline bool MovedNetworkSolution(ModelCall& call) {
  call.PrepareInitialCall(2);
  if (!call.Pass()) return false;
  call.PrepareContinuous(2);
  if (!call.Pass()) return false;
  for (int i = 0; i < Simulation3UnknownCount; ++i) {
    const NetworkUnknown& u = kNetworkUnknowns[i];
    const double factor = u.nominal == 1.0 ? 1.001 : u.nominal == 100000.0 ? 1.0002 : 1.0;
    call.named().stepHistory[Simulation3HistoryFirst + i] = factor * call.W[u.slot];
  }
  call.PrepareContinuous(2);
  call.head().nonlinearFailure = 0;
  return true;
}

// The network solved in the given Jacobian mode, with the chain as its Jacobian; whether the
// block's equations after it follow.
inline bool SolveNetworkIn(ModelCall& call, int mode) {
  NonlinearSystemTable<Simulation3UnknownCount> table = kSimulation3System;
  table.mode = mode;
  const double* DP = call.DP.data();
  bool follows = false;
  call.RunBlock([&](auto&&...) {
    follows = SolveNonlinearSystem(
        table, call.data.get(), call.X.data(), call.W.data(), call.IUSER.data(), &call.QiErr,
        [DP](NonlinearSolve& s) { Simulation3Residual(s, DP); },
        [DP](NonlinearSolve& s) { return NetworkJacobian(s, DP); });
  });
  return follows;
}

}  // namespace modeltest
