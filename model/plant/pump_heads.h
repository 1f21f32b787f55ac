// The centrifugal pumps in the network solve: from a pump's volume flow (an unknown) and its
// speed ratio w_a, its head by the reduced characteristic, the pressure at its outlet, the
// fluid's record at its mean pressure and the pressure difference across its check valve.
// Its density pro.d is an unknown of the solve and ends in the residual pro.d - the record's d.
//   k = 1 / Qv_nom (checked)   Qv_a = k Qv   o = 1 - c   p = o Qv_a   a = |Qv_a|
//   hn / hn_nom = p a + c w_a^2          (assert hn >= 0)
//   rise = 9.80665 rho hn   P_out = rise + P_suction (assert)   Pm = (P_suction + P_out) / 2
//   the record, its copies (T, not d), and deltaP = P_out - VolumeC1.P
// k, o, p and a lie at fixed places of the record for the network's Jacobian.
#pragma once

#include "model/plant/component_properties.h"
#include "model/plant/families.h"

struct NetworkPump {
  PumpId pump;     // Qv_nom, hn_nom and c from the pump's constants
  int qv;          // W: Qv
  int qvA;         // W: Qv_a
  int wA;          // W: w_a
  int reducedHead, hn, rise;  // W
  int outlet;      // W: the check valve's inlet pressure
  int deltaP;      // W: the check valve's pressure difference
  int values;      // MID: k, o, p, a
  bool lateTemperature;  // pro.T and deltaP come after PerteDP1's properties
  const char* qvNomText;   // "PompeCentrifugeDyn3.Qv_nom"
  const char* headMin;     // "PompeCentrifugeDyn3.hn >= 0.0"
  const char* outletMin;   // "ClapetDP0_3.C1.P >= 0.0"
  ComponentProperties properties;
};

enum NetworkPumpValue : int { HeadInverseNominal, HeadOneMinusC, HeadFlowTerm, HeadAbsFlow };

// In the order of the body: pump 3, pump 1, pump 2.
enum NetworkPumpId { NetPump3, NetPump1, NetPump2 };

#define ZEN_NETWORK_PUMP(P, V, PUMP, QV, QVA, WA, RED, HN, RISE, OUT, DELTA, MID, LATE, PM, H,  \
                         MODE, FLUID, PRO, M, REC)                                             \
  {PUMP, QV, QVA, WA, RED, HN, RISE, OUT, DELTA, MID, LATE, P ".Qv_nom", P ".hn >= 0.0",        \
   V ".C1.P >= 0.0",                                                                           \
   {PM, XRef(H), MODE, FLUID, PRO, M, nullptr,                                                 \
    "ThermoSysPro.Properties.Fluid.Ph(" P ".Pm, " P ".h, " P ".mode, " P ".fluid)",            \
    ZEN_COMPONENT_CHECKS(P, REC)}}
inline constexpr NetworkPump kNetworkPumps[] = {
    ZEN_NETWORK_PUMP("PompeCentrifugeDyn3", "ClapetDP0_3", Pump3, 1218, 1206, 1205, 1207, 1220,
                     1219, 1079, 1076, 22828, false, 1227, 37, 1197, 559, 1238, 18, "44"),
    ZEN_NETWORK_PUMP("PompeCentrifugeDyn1", "ClapetDP0_2", Pump1, 1108, 1096, 1095, 1097, 1110,
                     1109, 1060, 1057, 22832, false, 1117, 33, 1087, 169, 1128, 19, "45"),
    ZEN_NETWORK_PUMP("PompeCentrifugeDyn2", "ClapetDP0_1", Pump2, 1163, 1151, 1150, 1152, 1165,
                     1164, 1041, 1038, 22836, true, 1172, 35, 1142, 364, 1183, 20, "46"),
};
#undef ZEN_NETWORK_PUMP

// The head, the outlet pressure, Pm, the record and its copies; pro.T and deltaP too unless
// they come late.
void NetworkPumpHead(const NetworkPump& p, ModelInstanceData* data, const double* X, double* W,
                     const double* DP);
// pro.T and deltaP (where the pump's row puts them).
void NetworkPumpOutletDifference(const NetworkPump& p, ModelInstanceData* data, double* W);
