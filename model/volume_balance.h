// The enthalpy balance of a volume: its fluid properties at (P, h), the enthalpy flow BH into
// it and der(h) from V d der(h) = BH. One routine over a constexpr table of the members.
#pragma once

#include "media/fluid_record.h"
#include "model/equation_kit.h"

// The ten fields of a property record into ten consecutive slots, in the record's order
// T, d, u, s, cp, ddhp, ddph, duph, duhp, x.
inline void StorePropertyRecord(const FluidPropertiesPh& r, double* to) {
  const double fields[10] = {r.T, r.d, r.u, r.s, r.cp, r.ddhp, r.ddph, r.duph, r.duhp, r.x};
  for (int i = 0; i < 10; ++i) to[i] = fields[i];
}

// One term Q h of the enthalpy flow, added (inflow) or subtracted (outflow).
struct EnthalpyFlowTerm {
  bool outflow;
  int flow;      // W
  int enthalpy;  // W
};

constexpr int VolumeMaxTerms = 4;

struct VolumeMember {
  const char* callText;  // the property call, for the function stack
  int pressure;          // W P
  int state;             // X[state] the enthalpy h, F[state] its derivative
  int mode;              // W, truncated to an integer
  int fluid;             // DP, truncated to an integer
  int properties;        // W: the ten record fields from here
  int balance;           // W BH
  int termCount;
  EnthalpyFlowTerm terms[VolumeMaxTerms];  // summed left to right; the first one is added
  int volume;                              // DP V
  int history;           // step-history entry: the last value of der(h)
  ScalarEquationText text;
};

constexpr bool IsValidVolume(const VolumeMember& v) {
  if (v.callText == nullptr || !IsAuxiliary(v.pressure) || !IsAuxiliary(v.mode)) return false;
  if (v.state < 0 || v.state >= ModelStateCount || !IsParameter(v.fluid)) return false;
  if (!IsAuxiliary(v.properties) || !IsAuxiliary(v.properties + 9)) return false;
  if (!IsAuxiliary(v.balance) || !IsParameter(v.volume)) return false;
  if (v.history < 0 || v.history >= ModelHistoryCount) return false;
  if (v.termCount < 1 || v.termCount > VolumeMaxTerms || v.terms[0].outflow) return false;
  for (int i = 0; i < v.termCount; ++i)
    if (!IsAuxiliary(v.terms[i].flow) || !IsAuxiliary(v.terms[i].enthalpy)) return false;
  return v.text.name != nullptr && v.text.numeratorText != nullptr &&
         v.text.denominatorText != nullptr;
}

// The property call (its report names callText), BH, and der(h) by the scalar equation
// V pro.d der(h) = BH, preset from the step history: a zero mass with a zero BH keeps the
// last value.
void VolumeBalance(const VolumeMember& v, ModelInstanceData* data, const double* X,
                   const double* DP, double* F, double* W, const int* IUSER);
