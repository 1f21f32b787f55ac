// The heat exchange of the cells of the plate heat exchanger EchangeurAPlaques1D1 at the
// derivative level: per cell the two sides' conductivities and heat-transfer coefficients, the
// global coefficient through the metal plate, the exchanged power dW[k], and the derivatives of
// the two wall-cell enthalpies Hmf[k] (f side) and Hmc[k] (c side). One table of the five
// cells' slots and texts (model/exchanger_walls.cpp).
//
// The c side runs from VolumeD2.Cs1 (where Hcc[1] would be) to VolumeC2.Ce2 (Hcc[6]) with the
// flow VolumeD2.Cs1.Q; the f side's flow is Qcf[1].
#pragma once

#include "model/equation_kit.h"

// The cells in the order of their heat-transfer equations, and in that of the c-side wall
// derivatives; the order decides which failure is reported first.
constexpr int kHeatCellOrder[] = {5, 4, 3, 2, 1};
constexpr int kWallCellOrder[] = {2, 3, 4, 5, 1};

// Below this mass flux per channel a side transfers no heat (its coefficient is 0, no power
// is taken).
constexpr double HeatTransferMinFlux = 0.001;

// Cell k (1..5): lambdac[k] := cond_industrial_dT(proc[k].d, proc[k].T) and lambdaf[k] the
// same on prof[k] (each stored in conductivities[2 (k - 1)] and [2 (k - 1) + 1] before its
// copy), hc[k] and hf[k] := 11.245 |qm|^0.8 |mu cp / lambda|^0.4 lambda (0 below the minimum
// flux), K[k] := hc hf / (hc + hf + hc hf emetal / lambdam), dW[k] := K[k] S (proc[k].T -
// prof[k].T), and der(Hmf[k]) from 0.2 Vf prof[k].d der(Hmf[k]) = Qcf[1] (Hcf[k+1] - Hcf[k])
// + dW[k]. Every division checked; each derivative preset from its step history.
void HeatExchangeCell(int k, double* conductivities, ModelInstanceData* data, double* F,
                      double* W, const double* DP, const int* IUSER);
// der(Hmc[k]) from 0.2 Vc proc[k].d der(Hmc[k]) = -(Q (Hcc[k+1] - Hcc[k]) + dW[k]).
void WallCell(int k, ModelInstanceData* data, double* F, const double* W, const double* DP,
              const int* IUSER);
