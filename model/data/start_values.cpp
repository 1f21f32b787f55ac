// Lookup of the auxiliary start values by index.
#include "model/data/start_values.h"

namespace {

struct StartTable {
  double value[ModelAuxiliaryCount];
};

constexpr StartTable BuildStartTable() {
  // Zeroing fills the gaps: index 11, absent from the list, reads 0.0.
  StartTable t{};
  for (const AuxiliaryStart& s : ModelAuxiliaryStarts) t.value[s.w] = s.value;
  return t;
}

constexpr StartTable kStartTable = BuildStartTable();

constexpr bool StrictlyIncreasing() {
  int last = -1;
  for (const AuxiliaryStart& s : ModelAuxiliaryStarts) {
    // Since last begins at -1, this also rejects negative indices, and a repeated index, whose
    // later value would silently overwrite the earlier one.
    if (s.w <= last || s.w >= ModelAuxiliaryCount) return false;
    last = s.w;
  }
  return true;
}
static_assert(StrictlyIncreasing(), "one start value per variable, in index order");

}  // namespace

double AuxiliaryStartValue(int w) {
  // An out-of-range index gives the same 0.0 as an unlisted one.
  return w >= 0 && w < ModelAuxiliaryCount ? kStartTable.value[w] : 0.0;
}
