// What the third derivative block reads after its mixed system and the blocks before it (the
// f side of EchangeurAPlaques1D2) or the network solve (its c side) write, for the tests of
// the block on the real record.
#pragma once

#include "model/data/start_values.h"
#include "model/plant/exchanger_heat.h"
#include "model/simulation/derivatives3_temporaries.h"
#include "model/simulation/system3.h"
#include "model_fixture.h"

namespace modeltest {

// The network of simulation.nonlinear[3] at its start values (the c-side cells of
// EchangeurAPlaques1D2 among them, at 290 K and 998 kg/m3).
inline void SetNetworkStarts(ModelCall& call) {
  for (const NetworkUnknown& u : kNetworkUnknowns) call.W[u.slot] = AuxiliaryStartValue(u.slot);
}

// The rest of what the cells of EchangeurAPlaques1D2 read: reduced flows far above 0.001,
// viscosities and heat capacities of water on both sides and the f-side temperatures and
// densities, distinct in every cell and colder than the c side's start; the cell surface, the
// f-side flow and its faces Hcf[1..6].
inline void SetCellInputs(ModelCall& call) {
  double* W = call.W.data();
  for (int i = 0; i < ExchangerCellCount; ++i) {
    const ExchangerCell& cell = kExchanger2Cells.cells[i];
    W[cell.c.qm] = 1400.0 + 10 * i;
    W[cell.f.qm] = 5000.0 + 10 * i;
    W[cell.c.mu] = 8.5e-4 + 1e-6 * i;
    W[cell.f.mu] = 1.1e-3 + 1e-6 * i;
    W[cell.c.record + 4] = 4179.0;  // cp
    W[cell.f.record] = 280.0 + i;   // T
    W[cell.f.record + 1] = 999.2;   // d
    W[cell.f.record + 4] = 4186.0;
  }
  W[kExchangers[kExchanger2Cells.exchanger].cell] = 198.8;
  W[kExchanger2Cells.Qcf] = 1064.0;
  for (int j = 1; j <= 6; ++j) W[738 + j] = 5.0e4 + 2.0e3 * j;  // Hcf[j]
}

// The network's step history from the values the test left in the unknowns' slots.
inline void NetworkHistoryFromSlots(ModelCall& call) {
  for (int i = 0; i < Simulation3UnknownCount; ++i)
    call.named().stepHistory[Simulation3HistoryFirst + i] = call.W[kNetworkUnknowns[i].slot];
}

// The block, with the network's unknowns starting from the values the test left in their
// slots.
inline bool RunBlock3(ModelCall& call) {
  NetworkHistoryFromSlots(call);
  return call.RunBlock(dsmodelDerivativesPart3);
}

// The block's mixed system with the flows the test wrote: its passes up to the network solve
// (which would replace them), the re-check of the flow directions and the block's exit.
inline bool RunMixedSystem3(ModelCall& call) {
  NetworkHistoryFromSlots(call);
  return call.RunBlock([](MODEL_BLOCK_PARAMS) {
    SolveMixedSystemPasses(kSimulation3Mixed, modelData, W, Z, IUSER, QiErr, [&] {
      Derivatives3PassEnthalpies(MODEL_BLOCK_ARGS);
      return true;
    });
    BlockExitWithSystems(modelData, QiErr);
  });
}

}  // namespace modeltest
