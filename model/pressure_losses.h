// The pipe pressure losses of the network solve. Each one gives the pressure at one end from
// the known pressure at the other, then the fluid's record at its mean pressure; its density
// pro.d is an unknown of the solve and ends in the residual pro.d - the record's d.
//   friction:    a = |Q|   f = a > eps   q = Q a while f, else Q eps   n = khi q
//                s2 = A^2   m = 2.0 s2 rho   r = 1 / m (checked)   loss = r n
//                z = z2 - z1   total = loss + 9.80665 rho z
//                P1 = P2 + total, or P2 = P1 - total, with its assert
//   properties:  Pm = (P1 + P2) / 2, the record and its copies (T, not d)
// a, f, n, s2, m, r and z lie at fixed places of the record for the network's Jacobian.
#pragma once

#include "model/component_properties.h"
#include "model/families.h"

struct NetworkLoss {
  LossId loss;          // khi and A from the pipe's constants
  int flow;             // W: Q
  int eps;              // DP
  int z1, z2;           // DP: the altitudes of C1 and C2
  int friction, total;  // W
  int known;            // W: the pressure at the known end
  int computed;         // W: the pressure at the other end
  bool computesInlet;   // the computed end is C1
  int values;           // MID: a, f, n, s2, m, r, z
  const char* divisionText;  // "2.0*(PerteDP1.A^2*PerteDP1.pro.d)"
  const char* computedMin;   // "PerteDP1.C1.P >= 0.0"
  ComponentProperties properties;
};

enum NetworkLossValue : int {
  LossAbsFlow,
  LossFlag,
  LossTerm,
  LossAreaSquare,
  LossDivisor,
  LossInverse,
  LossAltitude,
  NetworkLossValueCount
};

enum NetworkLossId { NetPerteDP1, NetPerteDP2, NetPerteDP6, NetPerteDP4, NetPerteDP8, NetPerteDP5 };

#define ZEN_NETWORK_LOSS(P, LOSS, Q, EPS, Z1, Z2, FR, TOT, KNOWN, COMP, INLET, MID, CNAME, PM, \
                         H, HNAME, MODE, FLUID, PRO, M, REC)                                   \
  {LOSS, Q, EPS, Z1, Z2, FR, TOT, KNOWN, COMP, INLET, MID,                                     \
   "2.0*(" P ".A^2*" P ".pro.d)", CNAME " >= 0.0",                                             \
   {PM, H, MODE, FLUID, PRO, M, P ".Pm >= 0.0",                                                \
    "ThermoSysPro.Properties.Fluid.Ph(" P ".Pm, " HNAME ", " P ".mode, " P ".fluid)",          \
    ZEN_COMPONENT_CHECKS(P, REC)}}
inline constexpr NetworkLoss kNetworkLosses[] = {
    ZEN_NETWORK_LOSS("PerteDP1", PerteDP1, 51, 13, 10, 11, 49, 50, 60, 57, true, 22757,
                     "PerteDP1.C1.P", 55, WRef(56), "PerteDP1.h", 43, 12, 63, 21, "47"),
    ZEN_NETWORK_LOSS("PerteDP2", PerteDP2, 201, 1031, 1028, 1029, 2344, 2345, 57, 182, true,
                     22764, "VolumeC2.P", 2349, WRef(202), "VolumeC2.Cs.h", 2338, 1030, 2354, 5,
                     "31"),
    ZEN_NETWORK_LOSS("PerteDP6", PerteDP6, 1304, 772, 769, 770, 1302, 1303, 57, 1312, false,
                     22771, "PerteDP6.C2.P", 1308, WRef(1309), "PerteDP6.h", 1296, 771, 1315, 6,
                     "32"),
    ZEN_NETWORK_LOSS("PerteDP4", PerteDP4, 162, 91, 88, 89, 379, 380, 149, 98, true, 22778,
                     "VanneUtil.C2.P", 384, WRef(163), "VolumeD2.Ce.h", 373, 90, 389, 8, "34"),
    ZEN_NETWORK_LOSS("PerteDP8", PerteDP8, 17, 820, 817, 818, 1478, 1479, 10, 1484, true, 22812,
                     "PerteDP8.C1.P", 1483, WRef(18), "VolumeA1.Ce2.h", 1472, 819, 1489, 16,
                     "42"),
    ZEN_NETWORK_LOSS("PerteDP5", PerteDP5, 13, 762, 759, 760, 1272, 1273, 10, 979, true, 22819,
                     "VolumeC1.P", 1277, WRef(14), "VolumeA1.Ce1.h", 1266, 761, 1282, 17, "43"),
};
#undef ZEN_NETWORK_LOSS

// The friction loss, the total loss and the pressure at the computed end.
void NetworkLossFriction(const NetworkLoss& l, ModelInstanceData* data, double* W,
                         const double* DP);
// Pm, the record and the copies x, duhp, duph, ddph, ddhp, cp, s, u and T.
void NetworkLossProperties(const NetworkLoss& l, ModelInstanceData* data, const double* X,
                           double* W, const double* DP);
