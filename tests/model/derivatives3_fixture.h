// What the third derivative block reads after its mixed system and the blocks before it (the
// f side of EchangeurAPlaques1D2) or the network solve (its c side) write, for the tests of
// the block on the real record.
#pragma once

#include "model/exchanger_heat.h"
#include "model_fixture.h"

namespace modeltest {

// Water on both sides of every cell of EchangeurAPlaques1D2, side c warmer, distinct values
// in every cell, reduced flows far above 0.001; the cell surface, the f-side flow and its
// faces Hcf[1..6].
inline void SetCellInputs(ModelCall& call) {
  double* W = call.W.data();
  for (int i = 0; i < ExchangerCellCount; ++i) {
    const ExchangerCell& cell = kExchanger2Cells.cells[i];
    W[cell.c.qm] = 1400.0 + 10 * i;
    W[cell.f.qm] = 5000.0 + 10 * i;
    W[cell.c.mu] = 8.5e-4 + 1e-6 * i;
    W[cell.f.mu] = 1.1e-3 + 1e-6 * i;
    W[cell.c.record] = 305.0 - i;   // T
    W[cell.c.record + 1] = 995.5;   // d
    W[cell.c.record + 4] = 4179.0;  // cp
    W[cell.f.record] = 288.0 + i;
    W[cell.f.record + 1] = 999.2;
    W[cell.f.record + 4] = 4186.0;
  }
  W[kExchangers[kExchanger2Cells.exchanger].cell] = 198.8;
  W[kExchanger2Cells.Qcf] = 1064.0;
  for (int j = 1; j <= 6; ++j) W[738 + j] = 5.0e4 + 2.0e3 * j;  // Hcf[j]
}

}  // namespace modeltest
