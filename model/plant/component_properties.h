// The property step of a valve, pressure loss or pump inside the network solve: the mean
// pressure between its two ends, the fluid's record there at the component's enthalpy, the
// record's checks and the copies into its record slots. The returned record stays at its
// place of the record (m), where the residuals and the network's Jacobian read it.
#pragma once

#include "model/kit/model_data.h"
#include "model/kit/property_checks.h"
#include "model/kit/sections.h"

struct ComponentProperties {
  int pm;                   // W: Pm
  VariableRef enthalpy;     // W or X
  int mode;                 // W: truncated to an integer
  int fluid;                // DP: truncated to an integer
  int fields;               // W: pro, T first
  int record;               // m: at SimulationPropertyRecordsMID + 10 m
  const char* meanPressureMin;  // "VanneSerie1.Pm >= 0.0", or none
  const char* callText;
  PropertyChecks checks;
  AttributeBounds t, d;  // of pro.T and pro.d
};

// The checks and texts of component C with record REC ("40": "C.pro_rec2.40_").
#define ZEN_COMPONENT_CHECKS(C, REC) \
  ZEN_PROPERTY_CHECKS(C ".pro_rec2." REC "_", C ".pro"), ZEN_BOUNDS_T(C ".pro"), ZEN_BOUNDS_D(C ".pro")

constexpr int ComponentRecordMID(const ComponentProperties& p) {
  return SimulationPropertyRecordsMID + 10 * p.record;
}

constexpr bool IsValidComponentProperties(const ComponentProperties& p) {
  return IsAuxiliary(p.pm) && IsAuxiliary(p.mode) && IsParameter(p.fluid) &&
         IsAuxiliary(p.fields + FieldX) && p.record >= 0 && p.record < 24 &&
         (p.enthalpy.array == ModelArray::W ? IsAuxiliary(p.enthalpy.index)
                                             : p.enthalpy.index >= 0 &&
                                                   p.enthalpy.index < ModelStateCount);
}

// Pm = 0.5 (first + second) with its assert, the record, its checks and the copies x, duhp,
// duph, ddph, ddhp, cp, s and u. T and d are the caller's: their places in the order differ.
void ComponentPropertyStep(const ComponentProperties& p, double first, double second,
                           ModelInstanceData* data, const double* X, double* W, const double* DP);

// pro.T := the record's T, pro.d := its d, each with its bounds.
void CopyRecordT(const ComponentProperties& p, ModelInstanceData* data, double* W);
void CopyRecordD(const ComponentProperties& p, ModelInstanceData* data, double* W);
