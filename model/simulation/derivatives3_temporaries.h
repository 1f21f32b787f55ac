// The temporaries of dsmodelDerivativesPart3, at fixed offsets of its region of the record
// (BlockTemporaries(data, BlockDerivativesPart3)), and the switch of VolumeC1 in it.
#pragma once

#include "model/kit/model_data.h"
#include "model/kit/sections.h"
#include "model/plant/check_valves.h"
#include "model/plant/exchanger_heat.h"
#include "model/plant/pumps.h"

enum Derivatives3Temporary : int {
  // The coefficient temporaries of linear systems 1 and 2 (ls1..., ls2...), seven each in the
  // order of ExchangerCoefficient.
  b3LinearSystem1 = 0,
  b3LinearSystem2 = 7,
  b3TemporaryCount = 14,
};

// The coefficient temporaries of an exchanger's linear system, s its flow direction at the
// exchanger's c-side inlet: FlagOn (1 while s holds), InletTerm (-VolumeD2.h while s holds),
// FlagOff (1 while s does not hold), OutletTerm (-VolumeC2.h while s does not hold),
// AltSumHead (0.5 InletTerm + Hmc[1]); for the matrix alone CoefOn (-1 while s holds) and
// CoefOff (-1 while s does not hold).
enum ExchangerCoefficient : int {
  FlagOn,
  InletTerm,
  FlagOff,
  OutletTerm,
  AltSumHead,
  CoefOn,
  CoefOff,
  ExchangerCoefficientCount
};

static_assert(b3LinearSystem2 - b3LinearSystem1 == ExchangerCoefficientCount &&
                  b3TemporaryCount - b3LinearSystem2 == ExchangerCoefficientCount,
              "the coefficient temporaries of the two linear systems");
static_assert(b3TemporaryCount <= BlockTemporariesSize, "block 3 temporaries fit their region");

// After the mixed system: the ten conductivities of EchangeurAPlaques1D2's cells as the
// property calls return them, then those of the check valves' inlets of VolumeC1, by
// CheckValveId.
enum Derivatives3CellTemporary : int {
  b3Conductivities = b3TemporaryCount,
  b3ValveInlets = b3Conductivities + ExchangerConductivityCount,
  b3CellTemporaryEnd = b3ValveInlets + CheckValveCount * CheckValveInletTemporaryCount,
};
static_assert(b3CellTemporaryEnd <= BlockTemporariesSize, "block 3 temporaries fit their region");

// At the end of the block: the subexpressions of pump 1's characteristic (PumpStored order).
enum Derivatives3PumpTemporary : int {
  b3Pump1Characteristic = b3CellTemporaryEnd,
  b3PumpTemporaryEnd = b3Pump1Characteristic + PumpStoredCount,
};
static_assert(b3PumpTemporaryEnd <= BlockTemporariesSize, "block 3 temporaries fit their region");

// A pass of the block's mixed system up to the network solve: the enthalpies chosen by the
// frozen flow directions, both exchangers' linear systems and CapteurT1.C2.h_vol.
void Derivatives3PassEnthalpies(MODEL_BLOCK_PARAMS);

inline double* Derivatives3Temporaries(ModelInstanceData* data) {
  return BlockTemporaries(data, BlockDerivativesPart3);
}
