// The temporaries of dsmodelDerivativesPart5, at fixed offsets of its region of the record
// (BlockTemporaries(data, BlockDerivativesPart5)).
#pragma once

#include "model/kit/model_data.h"
#include "model/plant/exchanger_cells.h"
#include "model/plant/pumps.h"

enum Derivatives5Temporary : int {
  // Pump 3: abs(w_a), which the crossing block reads again, and the subexpressions of its
  // characteristic, PumpStoredCount doubles in the order of PumpStored.
  b5Pump3 = 0,
  // The cold side of EchangeurAPlaques1D1 in simulation.nonlinear[6]: |Qcf[1]| and 1/M, then
  // per cell the values of ColdCellStored, its Water_Ph record and its record of pressure
  // derivatives (ten fields each, in the order of FluidPropertiesPh).
  b5ColdAbsFlow = b5Pump3 + PumpStoredCount,
  b5ColdInverseM,
  b5ColdCells,
  b5ColdRecords = b5ColdCells + ColdCellCount * ColdCellStoredCount,
  b5ColdPressureDerivatives = b5ColdRecords + ColdCellCount * FluidPropertiesPhFieldCount,
  b5TemporaryCount = b5ColdPressureDerivatives + ColdCellCount * FluidPropertiesPhFieldCount,
};
static_assert(b5TemporaryCount <= BlockTemporariesSize, "block 5 temporaries fit their region");

inline double* Derivatives5Temporaries(ModelInstanceData* data) {
  return BlockTemporaries(data, BlockDerivativesPart5);
}

// The store of pump 3's characteristic; PumpAbsSpeed is its abs(w_a).
inline double* Pump3Stored(ModelInstanceData* data) {
  return Derivatives5Temporaries(data) + b5Pump3;
}

inline ColdSideStore ColdSideStoreOf(ModelInstanceData* data) {
  double* t = Derivatives5Temporaries(data);
  return {t + b5ColdAbsFlow, t + b5ColdInverseM, t + b5ColdCells, t + b5ColdRecords,
          t + b5ColdPressureDerivatives};
}
