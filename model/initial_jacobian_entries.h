// What links 7 to 10 of the Jacobian chain of initialization.nonlinear[2] are written with:
// the readers of the chain's storage by number, the entry writer that checks each entry's
// place against the system's structure table at compile time, and the few cell partials that
// the entries evaluate themselves.
#pragma once

#include "model/init2_structure.h"
#include "model/jacobian_chain.h"
#include "model/property_record.h"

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
      if (k == ordinal) return Initial2Position(r.row, r.columns[e]);
  }
  return -1;
}

}  // namespace initial2_structure

// The ordinal-th entry of chain part `part`: d r[row] / d x[column], which must be the
// structure table's ordinal-th entry of that part.
template <int part, int ordinal, int row, int column>
double& LinkEntry(double* jacobian) {
  static_assert(initial2_structure::PositionInPart(part, ordinal) ==
                    Initial2Position(row, column),
                "entry out of the structure table's order");
  return InitialJacobianEntry<row, column>(jacobian);
}

// ---- Cell partials evaluated in the entries -----------------------------------------------

// The cell sides whose partials the entries evaluate: the c sides of cells 1 to 5 and the f
// side of cell 5 of EchangeurAPlaques1D1 (d dp / d qu), the f sides of cells 1 to 4 of both
// exchangers (d mu / d d).
enum LinkCell : int {
  D1c1, D1c2, D1c3, D1c4, D1c5, D1f5,
  D1f1, D1f2, D1f3, D1f4,
  D2f1, D2f2, D2f3, D2f4,
  LinkCellCount
};

struct LinkCellInputs {
  const double* W;
  const double* DP;
  ModelInstanceData* data;
};

// d dp / d qu of the cell side's pressure loss: 0.0, with nothing evaluated, while its
// low-flow flag is set (not 0.0; a NaN counts as set).
double CellLossByVelocity(LinkCell cell, const LinkCellInputs& in);
// d mu / d d at the cell side's (d, T), under its call text.
double CellViscosityByDensity(LinkCell cell, const double* W);
