// The temporaries of dsmodelDerivativesPart3, at fixed offsets of its region of the record
// (BlockTemporaries(data, BlockDerivativesPart3)), and the switch of its stretch after the
// mixed system.
#pragma once

#include "model/exchangers.h"
#include "model/model_data.h"
#include "model/volumes.h"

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
// property calls return them, then c, a and m of each inlet of VolumeC1.
enum Derivatives3CellTemporary : int {
  b3Conductivities = b3TemporaryCount,
  b3VolumeC1Inlets = b3Conductivities + ExchangerConductivityCount,
  b3CellTemporaryEnd = b3VolumeC1Inlets + VolumeInletCount * VolumeInletTemporaryCount,
};
static_assert(b3CellTemporaryEnd <= BlockTemporariesSize, "block 3 temporaries fit their region");

// The cells of EchangeurAPlaques1D2 and VolumeC1 after the mixed system read what
// simulation.nonlinear[1] (the f-side records, viscosities and flows of the cells) and the
// network solve of simulation.nonlinear[3] (the c-side ones, the flows into and out of
// VolumeC1) write. Until both are in the unit those slots keep start values, with which both
// film coefficients of every cell are 0, which ends every call, and VolumeC1 loses its
// outflow with nothing entering; so until then the block leaves the stretch out.
constexpr bool Derivatives3StretchInputsWritten = false;

inline double* Derivatives3Temporaries(ModelInstanceData* data) {
  return BlockTemporaries(data, BlockDerivativesPart3);
}
