// The initial pre-value slots: the start-value section saves 36 discrete variables into them
// right after its discrete update, and later initial sections restore variables from them.
#pragma once

#include <cstddef>

#include "model/kit/model_data.h"
#include "model/kit/sections.h"

// The variable saved into each slot.
inline constexpr int InitialPreValueSources[ModelInitialPreValueCount] = {
    1035, 1037, 1036, 1054, 1056, 1055, 1073, 1075, 1074, 2244, 2155, 2189,
    2223, 1738, 1740, 1742, 1744, 1746, 1748, 1858, 1802, 1789, 1807, 1983,
    1927, 1914, 1932, 2108, 2052, 2039, 2057, 1595, 1572, 1559, 1574, 1526,
};
static_assert(AllOf(InitialPreValueSources, IsAuxiliary), "pre-value source out of range");

// The initial pre-value slot of W[w], -1 for a variable without one.
constexpr int InitialPreValueSlot(int w) {
  for (int k = 0; k < ModelInitialPreValueCount; ++k)
    if (InitialPreValueSources[k] == w) return k;
  return -1;
}

// One restore: W[w] := slot.
struct PreValueRestore {
  int w;
  int slot;
};

constexpr bool IsValidRestore(PreValueRestore r) {
  return IsAuxiliary(r.w) && r.slot >= 0 && r.slot < ModelInitialPreValueCount;
}

// The restores of dsmodelStartRelations, in order.
inline constexpr PreValueRestore StartRelationRestores[] = {
    {1858, 19}, {1595, 31}, {2155, 10}, {1739, 13}, {2189, 11}, {1743, 15}, {2108, 27},
    {1983, 23}, {1789, 21}, {2223, 12}, {1747, 17}, {1559, 33}, {2039, 29}, {1914, 25},
    {1526, 35}, {1574, 34}, {1807, 22}, {1932, 26}, {2057, 30}, {1054, 3},  {1741, 14},
    {2245, 9},  {1745, 16}, {1928, 24}, {1035, 0},
};
static_assert(AllOf(StartRelationRestores, IsValidRestore), "restored variable out of range");

// True when no variable of a is restored in b as well.
template <size_t N, size_t M>
constexpr bool RestoreTargetsDisjoint(const PreValueRestore (&a)[N],
                                      const PreValueRestore (&b)[M]) {
  for (const PreValueRestore& x : a)
    for (const PreValueRestore& y : b)
      if (x.w == y.w) return false;
  return true;
}

template <size_t N>
void RestorePreValues(const PreValueRestore (&table)[N], ModelInstanceData* data, double* W) {
  const double* slots = InitialPreValues(data);
  for (const PreValueRestore& r : table) W[r.w] = slots[r.slot];
}
