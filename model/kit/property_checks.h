// The checks around a property call whose record goes field by field into a component's
// record: the returned record's declared bounds in the order cp, s, u, d, T, x, then the copies
// x, duhp, duph, ddph, ddhp, cp, s and u, each with the bounds of the variable it goes to. T and
// d stay in the returned record for the residuals that compare them with the unknowns.
#pragma once

#include "model/kit/equation_kit.h"
#include "model/kit/property_record.h"

struct PropertyChecks {
  AttributeBounds record[6];    // of the returned record: cp, s, u, d, T, x
  AttributeBounds x, cp, s, u;  // of the copied fields
};

// The checks of the record RECORD ("EchangeurAPlaques1D2.proc[1]_rec2.29_") copied into
// VARIABLE ("EchangeurAPlaques1D2.proc[1]").
#define ZEN_PROPERTY_CHECKS(RECORD, VARIABLE)                               \
  {{ZEN_BOUNDS_CP(RECORD), ZEN_BOUNDS_S(RECORD), ZEN_BOUNDS_U(RECORD),      \
    ZEN_BOUNDS_D(RECORD), ZEN_BOUNDS_T(RECORD), ZEN_BOUNDS_X(RECORD)},      \
   ZEN_BOUNDS_X(VARIABLE), ZEN_BOUNDS_CP(VARIABLE), ZEN_BOUNDS_S(VARIABLE), \
   ZEN_BOUNDS_U(VARIABLE)}

// The record's asserts, then the copies into fields (ten slots in the record's order) with
// theirs.
inline void CheckAndCopyRecord(const double* record, double* fields, const PropertyChecks& c) {
  constexpr RecordField tested[] = {FieldCp, FieldS, FieldU, FieldD, FieldT, FieldX};
  for (int i = 0; i < 6; ++i) AssertBounds(record[tested[i]], c.record[i]);
  fields[FieldX] = record[FieldX];
  AssertBounds(fields[FieldX], c.x);
  fields[FieldDuhp] = record[FieldDuhp];
  fields[FieldDuph] = record[FieldDuph];
  fields[FieldDdph] = record[FieldDdph];
  fields[FieldDdhp] = record[FieldDdhp];
  fields[FieldCp] = record[FieldCp];
  AssertBounds(fields[FieldCp], c.cp);
  fields[FieldS] = record[FieldS];
  AssertBounds(fields[FieldS], c.s);
  fields[FieldU] = record[FieldU];
  AssertBounds(fields[FieldU], c.u);
}
