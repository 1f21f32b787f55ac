// What links 7 to 10 of the Jacobian chain of initialization.nonlinear[2] are written with:
// the readers of the chain's storage by number and the entry writer that checks each entry's
// place against the system's structure table at compile time. The cell partials that a few
// entries evaluate are the exchanger cell family's.
#pragma once

#include "model/jacobians/exchanger_cell_family.h"
#include "model/jacobians/init2_structure.h"
#include "model/kit/jacobian_chain.h"
#include "model/kit/property_record.h"

// jacobianTemp[k], field f (T or D) of derivative record m, and HelperVar[k] of the residual
// evaluation of the same iterate.
#define JT(k) InitialJacobianTemp<k>(modelData)
#define DR(m, f) InitialPropertyDerivative<m>(modelData)[Field##f]
#define HV(k) InitialResidualValue<k>(modelData)

namespace initial2_structure {

// The position of the entry that part `part` writes as its `ordinal`-th (from 0), or -1.
constexpr int PositionInPart(int part, int ordinal) {
  int k = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) {
    int from = 0, to = 0;  // the row's entries [from, to) that the part writes
    if (r.part == part) to = r.firstEntries != 0 ? r.firstEntries : r.count;
    if (r.part + 1 == part && r.firstEntries != 0) from = r.firstEntries, to = r.count;
    for (int e = from; e < to; ++e, ++k)
      if (k == ordinal) return JacobianPosition(r.row, r.columns[e], InitialJacobianSize);
  }
  return -1;
}

}  // namespace initial2_structure

// The ordinal-th entry of chain part `part`: d r[row] / d x[column], which must be the
// structure table's ordinal-th entry of that part.
template <int part, int ordinal, int row, int column>
double& LinkEntry(double* jacobian) {
  static_assert(initial2_structure::PositionInPart(part, ordinal) ==
                    JacobianPosition(row, column, InitialJacobianSize),
                "entry out of the structure table's order");
  return InitialJacobianEntry<row, column>(jacobian);
}
