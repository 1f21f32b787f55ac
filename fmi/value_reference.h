// Value references. A reference carries everything needed to find a variable: bits 28-31 the
// model level that must be computed before the value is current, bits 24-27 the category (the
// instance array that holds it), bits 0-23 its index there. There are no lookup tables.
#pragma once

#include <cstdint>

#include "fmi/fmi2.h"

enum ValueCategory : unsigned {
  CategoryParameters = 1,
  CategoryStates = 2,
  CategoryDerivatives = 3,
  CategoryOutputs = 4,
  CategoryInputs = 5,
  CategoryAuxiliaries = 6,
  CategoryStrings = 8,
  CategoryExtra = 11,       // the first extra array
  CategoryExtraAlias = 12,  // the first extra array as well
};

struct DecodedReference {
  int level;
  unsigned category;
  uint32_t index;
};

constexpr DecodedReference Decode(fmi2ValueReference vr) {
  return {static_cast<int>(vr >> 28), (vr >> 24) & 0xFu, vr & 0xFFFFFFu};
}

constexpr fmi2ValueReference Encode(int level, unsigned category, uint32_t index) {
  return (static_cast<fmi2ValueReference>(level) << 28) | (category << 24) | index;
}
