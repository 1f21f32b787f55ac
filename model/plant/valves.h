// The control valves of the water loop, the valves of the network solve, and the property
// records of all five valves in the initial systems.
#pragma once

#include "model/kit/model_data.h"
#include "model/plant/component_properties.h"
#include "model/plant/pressure_losses.h"

enum ControlValve { VanneSerie1, VanneSerie2, VanneBypass };

// The flow coefficient of a control valve: its opening times its maximum coefficient.
void ValveCoefficient(ControlValve valve, double* W, const double* DP);

// ---- The valves of the network solve ------------------------------------------------------
//
// Each valve ends in its flow law dP Cv |Cv| = 1.733e12 q / rho^2, with q = Q |Q| above the
// threshold eps and Q eps up to it; its density is the record's, copied into pro.d.
//   properties:   Pm = (P1 + P2) / 2, the record and its copies (T and d too)
//   difference:   dP = P1 - P2
//   preparation:  c = |Cv| (the two fixed valves only while the parameters changed),
//                 a = |Q| (the series valves read their exchanger's |Qc|), f = a > eps,
//                 q, s2 = rho^2, r = 1 / s2 (checked)
//   residual:     (dP Cv) c - (r 1733000000000.0) q
// c, a, f, q, s2 and r lie at fixed places of the record for the network's Jacobian.

// The flow law's constant.
constexpr double FlowLawFactor = 1733000000000.0;

struct NetworkValve {
  int inlet;             // W: P1
  int outlet;            // W, or DP when outletIsParameter: P2
  bool outletIsParameter;
  int difference;        // W: dP
  int coefficient;       // W: Cv
  int flow;              // W: Q
  int eps;               // DP
  bool fixedCoefficient;  // c follows Cv only while the parameters changed
  int c;                 // MID: c, then (own a) a, then f, q, s2, r
  int a;                 // MID: |Q|, the valve's own word after c or its exchanger's
  int residual;          // position in the network's residual vector
  const char* densitySquare;  // "VanneSerie1.pro.d^2"
  ComponentProperties properties;
};

enum NetworkValveId { NetVanneSerie1, NetVanneSerie2, NetVanneUtil, NetVanneBypass, NetVanneFuite };

// The valve's value places after a: f, q, s2, r.
enum NetworkValveValue : int { ValveFlag, ValveRegularised, ValveDensitySquare, ValveInverse };
constexpr int NetworkValveValuesMID(const NetworkValve& v) { return v.c + 1 + (v.a == v.c + 1); }

#define ZEN_VALVE_PROPERTIES(V, PM, H, HNAME, MODE, FLUID, PRO, M, REC)                        \
  {PM, H, MODE, FLUID, PRO, M, V ".Pm >= 0.0",                                               \
   "ThermoSysPro.Properties.Fluid.Ph(" V ".Pm, " HNAME ", " V ".mode, " V ".fluid)",          \
   ZEN_COMPONENT_CHECKS(V, REC)}
inline constexpr NetworkValve kNetworkValves[] = {
    // P1, P2, dP, Cv, Q, eps, fixed, c, a, residual
    {231, 182, false, 218, 217, 166, 49, false, 22841, 22785, 0, "VanneSerie1.pro.d^2",
     ZEN_VALVE_PROPERTIES("VanneSerie1", 219, WRef(198), "VolumeC2.Ce2.h", 215, 48, 220, 14,
                          "40")},
    {260, 182, false, 248, 247, 174, 55, false, 22869, 22730, 10, "VanneSerie2.pro.d^2",
     ZEN_VALVE_PROPERTIES("VanneSerie2", 249, WRef(195), "VolumeC2.Ce1.h", 245, 54, 250, 4,
                          "30")},
    {10, 98, false, 84, 83, 21, 18, true, 22846, 22847, 1, "VanneUtil.pro.d^2",
     ZEN_VALVE_PROPERTIES("VanneUtil", 85, WRef(22), "VolumeA1.Cs1.h", 81, 17, 86, 15, "41")},
    {149, 182, false, 277, 276, 170, 61, false, 22855, 22856, 6, "VanneBypass.pro.d^2",
     ZEN_VALVE_PROPERTIES("VanneBypass", 278, WRef(171), "VolumeD2.Cs2.h", 274, 60, 279, 22,
                          "48")},
    {98, 78, true, 339, 338, 308, 75, true, 22861, 22862, 8, "VanneFuite.pro.d^2",
     ZEN_VALVE_PROPERTIES("VanneFuite", 340, WRef(309), "VolumeD3.Cs1.h", 336, 74, 341, 7, "33")},
};
#undef ZEN_VALVE_PROPERTIES

// Pm, the record and the copies x, duhp, duph, ddph, ddhp, cp, s, u, T and d.
void NetworkValveProperties(const NetworkValve& v, ModelInstanceData* data, const double* X,
                            double* W, const double* DP);
// dP = P1 - P2.
void NetworkValveDifference(const NetworkValve& v, double* W, const double* DP);
// c, a, f, q, s2 and r.
void NetworkValvePreparation(const NetworkValve& v, ModelInstanceData* data, const double* W,
                             const double* DP);
// The flow law's residual from dP, Cv and the prepared values.
double NetworkValveResidual(const NetworkValve& v, ModelInstanceData* data, const double* W);

// ---- The valves in the initial systems ---------------------------------------------------

// A valve's mean pressure Pm, its pressure difference across (first port minus second port),
// and its property record at (Pm, upstream enthalpy), checked and copied into pro. The record
// is tested in the order cp, s, u, d, T, x; pro is copied x, duhp, duph, ddph, ddhp, cp, s, u,
// then T and d in the valve's own order.
struct ValveRecord {
  NetworkValveId valve;  // Pm, the ports, dP, the enthalpy, mode, fluid, pro and the call text
  const char* meanPressureText;  // null: Pm is an unknown of the system, not an equation
  int record;                    // N: the record temporary at HelperVar[107212 + 10 N]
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
// V the valve, N its record, LAST its last two copies.
#define ZEN_VALVE_RECORD(V, N, LAST, pmText)                                                  \
  {Net##V, pmText, N, ZEN_VALVE_RECORD_CHECKS(#V ".pro_rec2." #N "_"),                        \
   {ZEN_PRO_COPIES(#V ".pro"), LAST(#V ".pro")}}
inline constexpr ValveRecord kValveRecords[] = {
    ZEN_VALVE_RECORD(VanneSerie2, 104, ZEN_LAST_T_D, "VanneSerie2.Pm >= 0.0"),
    ZEN_VALVE_RECORD(VanneUtil, 102, ZEN_LAST_D_T, nullptr),
    ZEN_VALVE_RECORD(VanneBypass, 105, ZEN_LAST_T_D, "VanneBypass.Pm >= 0.0"),
    ZEN_VALVE_RECORD(VanneSerie1, 103, ZEN_LAST_D_T, "VanneSerie1.Pm >= 0.0"),
    ZEN_VALVE_RECORD(VanneFuite, 106, ZEN_LAST_D_T, "VanneFuite.Pm >= 0.0"),
};
#undef ZEN_VALVE_RECORD
#undef ZEN_LAST_D_T
#undef ZEN_LAST_T_D
#undef ZEN_VALVE_RECORD_CHECKS

constexpr const ValveRecord& ValveRecordOf(PropertyValve v) {
  return kValveRecords[static_cast<int>(v)];
}

constexpr const NetworkValve& NetworkValveOf(const ValveRecord& v) {
  return kNetworkValves[v.valve];
}

constexpr bool IsValidValveRecord(const ValveRecord& v) {
  return IsRecordNumber(v.record) &&
         NetworkValveOf(v).properties.enthalpy.array == ModelArray::W;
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
                  SameText(NetworkValveOf(ValveRecordOf(PropertyValve::VanneFuite))
                               .properties.callText,
                           "ThermoSysPro.Properties.Fluid.Ph(VanneFuite.Pm, VolumeD3.Cs1.h, "
                           "VanneFuite.mode, VanneFuite.fluid)"),
              "valve texts");

// Pm := 0.5 (first port + second port), then "V.Pm >= 0.0".
void ValveMeanPressure(PropertyValve valve, const double* DP, double* W);
// The pressure difference across: first port minus second port (NetworkValveDifference).
void ValvePressureDifference(PropertyValve valve, const double* DP, double* W);
// The record at (Pm, upstream enthalpy) with its checks.
void ValvePropertyRecord(PropertyValve valve, ModelInstanceData* data, const double* DP,
                         double* W);
// pro from the record: copies first .. last - 1 of the valve's ten, each with its checks.
void ValveCopyFields(PropertyValve valve, ModelInstanceData* data, double* W, int first,
                     int last);
// The record and all ten copies.
void ValveProperties(PropertyValve valve, ModelInstanceData* data, const double* DP, double* W);

// The terms of a valve law that the residuals of initialization.nonlinear[2] read, all in
// HelperVar: the pressure difference times the flow coefficient (where the law has it), the
// magnitudes of the coefficient and of the flow, the flow flag |Q| > eps, the regularised
// square of the flow and the inverse of the squared density. The slots of dP, Cv, Q, eps and
// the density text are the network valve's.
struct ValveLawTerms {
  int product;        // HelperVar, or -1 when the law has none
  int absCoefficient;
  int absFlow;        // HelperVar
  bool ownAbsFlow;    // false: |Q| is an earlier block's helper
  int flag;
  int square;
  int density;        // W: pro.d
  int densitySquare;
  int inverse;
};
// By PropertyValve.
inline constexpr ValveLawTerms kValveLawTerms[] = {
    {309, 310, 18, false, 311, 312, 251, 313, 314},
    {-1, 288, 289, true, 290, 291, 87, 292, 293},
    {315, 316, 317, true, 318, 319, 280, 320, 321},
    {302, 303, 89, false, 304, 305, 221, 306, 307},
    {-1, 322, 323, true, 324, 325, 342, 326, 327},
};
static_assert(sizeof(kValveLawTerms) / sizeof(kValveLawTerms[0]) ==
                  sizeof(kValveRecords) / sizeof(kValveRecords[0]),
              "one law row per valve");

// The product, the magnitudes and the flag.
void ValveLawMagnitudes(PropertyValve valve, ModelInstanceData* data, const double* DP,
                        const double* W);
// The regularised square and the checked inverse of the squared density.
void ValveLawSquares(PropertyValve valve, ModelInstanceData* data, const double* DP,
                     const double* W);
