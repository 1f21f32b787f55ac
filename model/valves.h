// The control valves of the water loop.
#pragma once

#include "model/component_properties.h"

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
