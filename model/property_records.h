// Property records in the model's storage (a FluidPropertiesPh kept as its ten doubles by
// StoreFields, in a record temporary or in a component's ten W slots): the fields by name,
// the range checks of a returned record and the field-by-field copies into the component.
#pragma once

#include <cstddef>

#include "media/fluid_record.h"
#include "model/equation_kit.h"
#include "source/context.h"

namespace property {

// The fields in the record's order.
enum Field : int { T, d, u, s, cp, ddhp, ddph, duph, duhp, x, FieldCount };

static_assert(FieldCount == FluidPropertiesPhFieldCount, "the record's fields");

}  // namespace property

// One field's attributes, as a record's checks list them in their order.
struct FieldCheck {
  int field;
  AttributeBounds bounds;
};
template <size_t N>
void CheckRecord(const double* record, const FieldCheck (&checks)[N]) {
  for (const FieldCheck& c : checks) AssertBounds(record[c.field], c.bounds);
}

// One field copied from the record into the component's slots, then (after releasing the
// runtime's temporaries where the model does) tested against the component's attributes.
struct FieldCopy {
  int field;
  bool sectionReset;
  AttributeBounds bounds;
};
template <size_t N>
void CopyRecordFields(const double* record, double* to, const FieldCopy (&copies)[N]) {
  for (const FieldCopy& c : copies) {
    to[c.field] = record[c.field];
    if (c.sectionReset) RuntimeSectionReset();
    AssertBounds(to[c.field], c.bounds);
  }
}
