// A property record as the equations keep it (StoreFields): the ten fields of
// FluidPropertiesPh in ten consecutive doubles, named by their place, and the declared bounds
// of the fields with the model's texts.
#pragma once

#include <cstddef>

#include "media/fluid_record.h"
#include "model/kit/equation_kit.h"
#include "source/context.h"

enum RecordField : int {
  FieldT,
  FieldD,
  FieldU,
  FieldS,
  FieldCp,
  FieldDdhp,
  FieldDdph,
  FieldDuph,
  FieldDuhp,
  FieldX,
  RecordFieldCount
};

static_assert(RecordFieldCount == FluidPropertiesPhFieldCount, "the fields of a record");

// The declared bounds of a record's fields, with the model's condition texts for the record or
// variable NAME (a string literal such as "PerteDP3.pro").
#define ZEN_BOUNDS_T(NAME) {NAME ".T >= 200.0", 200.0, NAME ".T <= 6000.0", 6000.0}
#define ZEN_BOUNDS_D(NAME) {NAME ".d >= 1E-009", 1e-9, NAME ".d <= 100000.0", 1e5}
#define ZEN_BOUNDS_U(NAME) {NAME ".u >= -100000000.0", -1e8, NAME ".u <= 100000000.0", 1e8}
#define ZEN_BOUNDS_S(NAME) {NAME ".s >= -1000000.0", -1e6, NAME ".s <= 1000000.0", 1e6}
#define ZEN_BOUNDS_CP(NAME) {NAME ".cp >= 1E-009", 1e-9, NAME ".cp <= 1E+060", 1e60}
#define ZEN_BOUNDS_X(NAME) {NAME ".x >= 0.0", 0.0, NAME ".x <= 1.0", 1.0}

// One field's bounds, as a record's checks list them in the order they are tested.
struct FieldCheck {
  RecordField field;
  AttributeBounds bounds;
};
template <size_t N>
void CheckRecord(const double* record, const FieldCheck (&checks)[N]) {
  for (const FieldCheck& c : checks) AssertBounds(record[c.field], c.bounds);
}

// One field copied from the record into the component's ten slots, then (after releasing the
// runtime's temporaries where the model does) tested against the component's bounds.
struct FieldCopy {
  RecordField field;
  bool sectionReset;
  AttributeBounds bounds;
};
inline void CopyRecordFields(const double* record, double* to, const FieldCopy* copies,
                             size_t count) {
  for (const FieldCopy* c = copies; c != copies + count; ++c) {
    to[c->field] = record[c->field];
    if (c->sectionReset) RuntimeSectionReset();
    AssertBounds(to[c->field], c->bounds);
  }
}
template <size_t N>
void CopyRecordFields(const double* record, double* to, const FieldCopy (&copies)[N]) {
  CopyRecordFields(record, to, copies, N);
}
