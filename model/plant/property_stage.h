// The property stage of a component inside an algebraic system: the property record at its
// mean pressure and enthalpy under its call text, kept in the block's temporaries, the twelve
// checks of the record, and the copies of its fields into the component's pro with their
// checks, in the model's order; and the record's density derivative along the pressure for
// the Jacobian.
#pragma once

#include "model/kit/equation_kit.h"
#include "model/plant/families.h"

// The checks of a property record or of the pro fields copied from it.
struct PropertyBounds {
  AttributeBounds cp, s, u, d, T, x;
};
#define ZEN_PROPERTY_BOUNDS(P)                                                               \
  {{P ".cp >= 1E-009", 1e-09, P ".cp <= 1E+060", 1e+60},                                     \
   {P ".s >= -1000000.0", -1000000.0, P ".s <= 1000000.0", 1000000.0},                       \
   {P ".u >= -100000000.0", -100000000.0, P ".u <= 100000000.0", 100000000.0},               \
   {P ".d >= 1E-009", 1e-09, P ".d <= 100000.0", 100000.0},                                  \
   {P ".T >= 200.0", 200.0, P ".T <= 6000.0", 6000.0},                                       \
   {P ".x >= 0.0", 0.0, P ".x <= 1.0", 1.0}}

// The property record of a component at (P, h) and its pro fields.
struct PropertyStage {
  const char* callText;
  const char* derivativeCallText;  // the record's derivative along P
  int pressure, enthalpy, mode;    // W; the mode truncated to an integer
  int fluid;                       // DP, truncated to an integer
  int record;                      // the record in the block temporaries
  int properties;                  // W: the pro fields T .. x from here
  bool copiesDensity;              // false when pro.d is an unknown of the system
  PropertyBounds recordBounds;
  PropertyBounds fieldBounds;
};

#define ZEN_PH_CALL(ARGS) "ThermoSysPro.Properties.Fluid.Ph(" ARGS ")"
#define ZEN_PH_DERIVATIVE_CALL(ARGS) "ThermoSysPro.Properties.Fluid.Ph:derf(" ARGS ", 1, 0)"
#define ZEN_STAGE_TEXTS(C, H)                                                                \
  ZEN_PH_CALL(C ".Pm, " H ", " C ".mode, " C ".fluid"),                                      \
      ZEN_PH_DERIVATIVE_CALL(C ".Pm, " H ", " C ".mode, " C ".fluid")

constexpr bool IsValidPropertyStage(const PropertyStage& p) {
  return IsAuxiliary(p.pressure) && IsAuxiliary(p.enthalpy) && IsAuxiliary(p.mode) &&
         IsParameter(p.fluid) && IsAuxiliary(p.properties) && IsAuxiliary(p.properties + 9) &&
         p.record >= 0;
}

// The built texts against the model's: one bound, and the twelve record checks in order.
constexpr bool BoundTexts(const AttributeBounds& b, const char* min, const char* max) {
  return SameText(b.minText, min) && SameText(b.maxText, max);
}
constexpr bool RecordTexts(const PropertyBounds& b, const char* const (&t)[12]) {
  return BoundTexts(b.cp, t[0], t[1]) && BoundTexts(b.s, t[2], t[3]) &&
         BoundTexts(b.u, t[4], t[5]) && BoundTexts(b.d, t[6], t[7]) &&
         BoundTexts(b.T, t[8], t[9]) && BoundTexts(b.x, t[10], t[11]);
}
// The record into stored + p.record, its checks, then the pro fields x, the four derivatives
// and cp, s, u, T (and d), each checked after its copy.
void EvaluateStage(const PropertyStage& p, const double* DP, double* W, double* stored);

// d(pro.d)/dP of a stage, at the state of the evaluation just made.
double DensityAlongPressure(const PropertyStage& p, const double* DP, const double* W);
