// The published start point of the network of simulation.nonlinear[3], at which its tests
// evaluate its residuals and its Jacobian chain.
#pragma once

#include <utility>

#include "model/families.h"
#include "model/pressure_losses.h"
#include "model/start_values.h"
#include "model/valves.h"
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

}  // namespace modeltest
