// The control valves of the water loop, and the property records of all five valves.
#pragma once

#include "model/model_data.h"
#include "model/pressure_losses.h"

enum ControlValve { VanneSerie1, VanneSerie2, VanneBypass };

// The flow coefficient of a control valve: its opening times its maximum coefficient.
void ValveCoefficient(ControlValve valve, double* W, const double* DP);

// ---- The valves in the initial systems ---------------------------------------------------

// A valve's mean pressure Pm, its pressure difference across (first port minus second port),
// and its property record at (Pm, upstream enthalpy), checked and copied into pro. The record
// is tested in the order cp, s, u, d, T, x; pro is copied x, duhp, duph, ddph, ddhp, cp, s, u,
// then T and d in the valve's own order.
struct ValveRecord {
  int meanPressure;      // W: Pm
  int ports[2];          // the first port's pressure (W) and the second's
  bool parameterOutlet;  // the second port's pressure is a parameter (DP), not W
  const char* meanPressureText;  // null: Pm is an unknown of the system, not an equation
  int pressureDifference;        // W
  int enthalpy;                  // W: the upstream enthalpy
  int mode;                      // W
  int fluid;                     // DP
  int record;                    // N: the record temporary at HelperVar[107212 + 10 N]
  int properties;                // W: pro, ten fields T .. x
  const char* callText;
  FieldCheck recordChecks[6];
  FieldCopy copies[10];
};

// In the order of the second pass.
enum class PropertyValve { VanneSerie2, VanneUtil, VanneBypass, VanneSerie1, VanneFuite };

// The valve's copies before the last two, and the last two.
constexpr int ValveLeadingCopies = 8;

#define ZEN_VALVE_RECORD_CHECKS(R)                                                           \
  {{FieldCp, ZEN_BOUNDS_CP(R)}, {FieldS, ZEN_BOUNDS_S(R)}, {FieldU, ZEN_BOUNDS_U(R)},      \
   {FieldD, ZEN_BOUNDS_D(R)},   {FieldT, ZEN_BOUNDS_T(R)}, {FieldX, ZEN_BOUNDS_X(R)}}
#define ZEN_LAST_T_D(P) {FieldT, false, ZEN_BOUNDS_T(P)}, {FieldD, false, ZEN_BOUNDS_D(P)}
#define ZEN_LAST_D_T(P) {FieldD, false, ZEN_BOUNDS_D(P)}, {FieldT, false, ZEN_BOUNDS_T(P)}
// V the valve, N its record, H the name of its upstream enthalpy, LAST its last two copies.
#define ZEN_VALVE_RECORD(V, N, H, LAST, pm, first, second, parameterOutlet, pmText, dp, h,    \
                         mode, fluid, pro)                                                    \
  {pm, {first, second}, parameterOutlet, pmText, dp, h, mode, fluid, N, pro,                 \
   "ThermoSysPro.Properties.Fluid.Ph(" #V ".Pm, " H ", " #V ".mode, " #V ".fluid)",          \
   ZEN_VALVE_RECORD_CHECKS(#V ".pro_rec2." #N "_"), {ZEN_PRO_COPIES(#V ".pro"), LAST(#V ".pro")}}
inline constexpr ValveRecord kValveRecords[] = {
    ZEN_VALVE_RECORD(VanneSerie2, 104, "VolumeC2.Ce1.h", ZEN_LAST_T_D, 249, 260, 182, false,
                     "VanneSerie2.Pm >= 0.0", 248, 195, 245, 54, 250),
    ZEN_VALVE_RECORD(VanneUtil, 102, "VolumeA1.Cs1.h", ZEN_LAST_D_T, 85, 10, 98, false, nullptr,
                     84, 22, 81, 17, 86),
    ZEN_VALVE_RECORD(VanneBypass, 105, "VolumeD2.Cs2.h", ZEN_LAST_T_D, 278, 149, 182, false,
                     "VanneBypass.Pm >= 0.0", 277, 171, 274, 60, 279),
    ZEN_VALVE_RECORD(VanneSerie1, 103, "VolumeC2.Ce2.h", ZEN_LAST_D_T, 219, 231, 182, false,
                     "VanneSerie1.Pm >= 0.0", 218, 198, 215, 48, 220),
    ZEN_VALVE_RECORD(VanneFuite, 106, "VolumeD3.Cs1.h", ZEN_LAST_D_T, 340, 98, 78, true,
                     "VanneFuite.Pm >= 0.0", 339, 309, 336, 74, 341),
};
#undef ZEN_VALVE_RECORD
#undef ZEN_LAST_D_T
#undef ZEN_LAST_T_D
#undef ZEN_VALVE_RECORD_CHECKS

constexpr const ValveRecord& ValveRecordOf(PropertyValve v) {
  return kValveRecords[static_cast<int>(v)];
}

constexpr bool IsValidValveRecord(const ValveRecord& v) {
  return IsAuxiliary(v.meanPressure) && IsAuxiliary(v.ports[0]) &&
         (v.parameterOutlet ? IsParameter(v.ports[1]) : IsAuxiliary(v.ports[1])) &&
         IsAuxiliary(v.pressureDifference) && IsAuxiliary(v.enthalpy) && IsAuxiliary(v.mode) &&
         IsParameter(v.fluid) && IsRecordNumber(v.record) && IsAuxiliary(v.properties) &&
         IsAuxiliary(v.properties + RecordFieldCount - 1);
}
constexpr bool ValveRecordsApart() {
  constexpr int n = static_cast<int>(sizeof(kValveRecords) / sizeof(kValveRecords[0]));
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j)
      if (kValveRecords[i].record == kValveRecords[j].record) return false;
    for (const LossLaw& p : kLossLaws)
      if (p.record == kValveRecords[i].record) return false;
  }
  return true;
}
static_assert(AllOf(kValveRecords, IsValidValveRecord), "valve record out of range");
static_assert(ValveRecordsApart(), "valves share a record");
static_assert(SameText(ValveRecordOf(PropertyValve::VanneSerie2).recordChecks[0].bounds.minText,
                       "VanneSerie2.pro_rec2.104_.cp >= 1E-009") &&
                  SameText(ValveRecordOf(PropertyValve::VanneSerie2).copies[9].bounds.maxText,
                           "VanneSerie2.pro.d <= 100000.0") &&
                  SameText(ValveRecordOf(PropertyValve::VanneSerie1).copies[8].bounds.minText,
                           "VanneSerie1.pro.d >= 1E-009") &&
                  SameText(ValveRecordOf(PropertyValve::VanneFuite).callText,
                           "ThermoSysPro.Properties.Fluid.Ph(VanneFuite.Pm, VolumeD3.Cs1.h, "
                           "VanneFuite.mode, VanneFuite.fluid)"),
              "valve texts");

// Pm := 0.5 (first port + second port), then "V.Pm >= 0.0".
void ValveMeanPressure(PropertyValve valve, const double* DP, double* W);
// The pressure difference across: first port minus second port.
void ValvePressureDifference(PropertyValve valve, const double* DP, double* W);
// The record at (Pm, upstream enthalpy) with its checks.
void ValvePropertyRecord(PropertyValve valve, ModelInstanceData* data, const double* DP,
                         double* W);
// pro from the record: copies first .. last - 1 of the valve's ten, each with its checks.
void ValveCopyFields(PropertyValve valve, ModelInstanceData* data, double* W, int first,
                     int last);
// The record and all ten copies.
void ValveProperties(PropertyValve valve, ModelInstanceData* data, const double* DP, double* W);
