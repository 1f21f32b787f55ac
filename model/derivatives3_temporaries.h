// The temporaries of dsmodelDerivativesPart3, at fixed offsets of its region of the record
// (BlockTemporaries(data, BlockDerivativesPart3)).
#pragma once

#include "model/model_data.h"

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

inline double* Derivatives3Temporaries(ModelInstanceData* data) {
  return BlockTemporaries(data, BlockDerivativesPart3);
}
