// The record as the sections before the derivatives level leave it for the f side of
// EchangeurAPlaques1D2, for the tests of dsmodelOutputs.
#pragma once

#include "model/data/start_values.h"
#include "model/plant/families.h"
#include "model/simulation/system1.h"
#include "model_fixture.h"

namespace modeltest {

// The start values, M and the f side's mode from the initial equations, the history entries 0
// to 8 from the start values (as the discrete update records them), and the flow relation
// decided true at the last event, with discreteexpr_0. frozen at it.
inline void PrepareExchanger(ModelCall& call) {
  for (const AuxiliaryStart& s : ModelAuxiliaryStarts) call.W[s.w] = s.value;
  ExchangerChannels(kExchangers[EchangeurAPlaques1D2], call.W.data(), call.DP.data());
  call.W[Echangeur2FSide.mode] = call.DP[0];
  for (const SystemUnknown& u : Simulation1System.unknowns)
    call.named().stepHistory[u.history] = call.W[u.slot.index];
  call.named().relationState[Echangeur2FSide.direction.k] = 1;
  *DiscreteExpression(call.data.get(), Echangeur2FSide.discrete) = 1.0;
}

}  // namespace modeltest
