// The property step of the network's components (model/plant/component_properties.h).
#include "model/plant/component_properties.h"

#include "model/kit/property_results.h"
#include "source/array_family.h"

// W[p.mode] and the enthalpy must be current before the call. The record is stored in full first,
// then checked and copied, so CopyRecordT and CopyRecordD can read T and d from it later.
void ComponentPropertyStep(const ComponentProperties& p, double first, double second,
                           ModelInstanceData* data, const double* X, double* W, const double* DP) {
  W[p.pm] = 0.5 * (first + second);
  // A null text marks a component whose mean pressure has no lower-bound assert.
  if (p.meanPressureMin != nullptr) AssertMin(W[p.pm], 0.0, p.meanPressureMin);
  const double h = p.enthalpy.array == ModelArray::X ? X[p.enthalpy.index] : W[p.enthalpy.index];
  double* record = MIDPointer(data, ComponentRecordMID(p));
  {
    CallSite site(p.callText);
    StoreFields(kept::Ph(site, W[p.pm], h, arrayops::TruncateToInteger(W[p.mode]),
                         arrayops::TruncateToInteger(DP[p.fluid])),
                record);
  }
  CheckAndCopyRecord(record, W + p.fields, p.checks);
}

// Reads the stored record, not a new property call, so ComponentPropertyStep must have run for
// this component first.
void CopyRecordT(const ComponentProperties& p, ModelInstanceData* data, double* W) {
  W[p.fields + FieldT] = MIDAt(data, ComponentRecordMID(p) + FieldT);
  AssertBounds(W[p.fields + FieldT], p.t);
}

void CopyRecordD(const ComponentProperties& p, ModelInstanceData* data, double* W) {
  W[p.fields + FieldD] = MIDAt(data, ComponentRecordMID(p) + FieldD);
  AssertBounds(W[p.fields + FieldD], p.d);
}
