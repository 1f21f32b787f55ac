// The temporaries of dsmodelDerivativesPart2, at fixed offsets of its region of the record
// (BlockTemporaries(data, BlockDerivativesPart2)).
#pragma once

#include "model/kit/model_data.h"

enum Derivatives2Temporary : int {
  // The f side of EchangeurAPlaques1D2: the face equation's values (ExchangerFaceStored):
  // relation 17 as 0.0 or 1.0, its reverse-flow factor (0.0 while the flow is positive) and
  // two partial sums.
  b2QcfState = 0,
  b2ReverseFactor = 1,
  b2AltPair54 = 2,
  b2AltTerm3 = 3,
  // The tank: the property record "Bache1.pro_rec2.11_" and the derivative record of
  // simulation.nonlinear[2], ten fields each in the order of FluidPropertiesPh.
  b2TankRecord = 4,
  b2TankDerivativeRecord = 14,
  // The state homotopy of simulation.nonlinear[2]: the event values of Bache1.h and
  // Bache1.z, then their values before the event.
  b2TankHomotopyRecords = 24,
  b2TemporaryCount = 28,
};
static_assert(b2TemporaryCount <= BlockTemporariesSize, "block 2 temporaries fit their region");

constexpr int Derivatives2TemporariesMID =
    BlockTemporariesMID + BlockDerivativesPart2 * BlockTemporariesSize;

inline double* Derivatives2Temporaries(ModelInstanceData* data) {
  return BlockTemporaries(data, BlockDerivativesPart2);
}
