// The c side of a plate heat exchanger inside the network solve: five cells in series from the
// side's inlet node Pcc[1] (an unknown) to the inlet of the series valve behind it. The cell
// temperatures and densities are unknowns; the enthalpies Hmc are states.
//
// Set-up:  A = |Qc|    k = 1 / M    quc = k A (into one cell's slot, copied into the others)
// Friction step of cell i, from node i to node i + 1:
//   muc[i] = visc_dT(proc[i].d, proc[i].T)    b_i = max(1E-009, muc[i])    e_i = b_i M
//   g_i = 1 / e_i    qmc[i] = g_i A    L_i = 1 while qmc[i] < 0.001
//   dpc[i] = 0 while L_i, else c1 14423.2 qmc^-0.097 quc^2 (1472.47 + 0.77 (M - 1)
//            + 104.97 qmc^-0.25) / proc[i].d
//   P[i+1] = P[i] - 0.2 dpc[i] while the frozen direction holds (flow from node 1 on),
//            else P[i] + 0.2 dpc[i]
// Property step of cell i:
//   Pmc[i] = (P[i] + P[i+1]) / 2    R_i = Water_Ph(Pmc[i], Hmc[i], modec)
//   and the fields of proc[i] but T and d from R_i; the residuals compare R_i.T and R_i.d with
//   the unknowns.
//
// A, k and per cell muc, b_i, e_i, g_i and L_i lie at fixed places of the record, as does R_i,
// so that the network's Jacobian finds the values of the same evaluation. Texts are literals;
// nothing is allocated.
#pragma once

#include "model/kit/equation_kit.h"
#include "model/kit/model_data.h"
#include "model/kit/property_checks.h"

constexpr int CSideCellCount = 5;

// The values of a side at its place of the record: A, k, then five per cell.
enum CSideValue : int { CSideAbsFlow, CSideInverseM, CSideFirstCell };
enum CSideCellValue : int {
  CellViscosity,  // muc[i]
  CellBounded,    // b_i
  CellDivisor,    // e_i
  CellInverse,    // g_i
  CellLowFlow,    // L_i
  CSideCellValueCount
};

struct CSideCellTexts {
  const char* viscosityCall;
  const char* viscosityMin;  // "EchangeurAPlaques1D2.muc[1] >= 0.0"
  const char* divisor;   // e_i: "max(1E-009, EchangeurAPlaques1D2.muc[1])*EchangeurAPlaques1D2.M"
  const char* flowBase;  // "abs(EchangeurAPlaques1D2.qmc[1])"
  const char* lossNumerator;
  const char* density;  // "EchangeurAPlaques1D2.proc[1].d"
  const char* nodeMin;  // "EchangeurAPlaques1D2.Pcc[2] >= 0.0", or the valve inlet's
  const char* meanPressureMin;
  const char* propertyCall;
  PropertyChecks record;
};

// One cell: its W slots, its state, where its returned record lies.
struct CSideCell {
  int proc;  // proc[i]: T, then d and the other fields
  int muc, qmc, quc, dpc;
  int node;  // the pressure of node i + 1 (the valve inlet after cell 5)
  int pmc;
  int hmc;     // X
  int record;  // m: R_i at SimulationPropertyRecordsMID + 10 m
  CSideCellTexts texts;
};

struct CSideChain {
  int flow;           // W: Qc
  int discrete;       // discreteexpr_N., the flow direction
  int m;              // W: M
  int c1;             // DP: the correlation factor
  int modec;          // W: the property mode, truncated to an integer
  int inlet;          // W: Pcc[1]
  int quc;            // W: the cell slot into which quc is computed
  int values;         // MID: the side's values (CSideValue), then the cells'
  const char* mText;  // "EchangeurAPlaques1D2.M"
  CSideCell cells[CSideCellCount];
};

enum CSideId { CSideD2, CSideD1 };

// The texts of cell I (a string literal, "1") of exchanger EX, its next node's assert NODE and
// its returned record REC ("29": "EX.proc[I]_rec2.29_").
#define ZEN_CSIDE_TEXTS(EX, I, NODE, REC)                                                      \
  {"ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT(" EX ".proc[" I "].d, " EX  \
   ".proc[" I "].T)",                                                                          \
   EX ".muc[" I "] >= 0.0",                                                                    \
   "max(1E-009, " EX ".muc[" I "])*" EX ".M",                                                  \
   "abs(" EX ".qmc[" I "])",                                                                   \
   EX ".c1*14423.2*abs(" EX ".qmc[" I "])^(-0.097)*" EX ".quc[" I "]^2*(1472.47+0.77*(" EX     \
   ".M-1)+104.97*abs(" EX ".qmc[" I "])^(-0.25))",                                             \
   EX ".proc[" I "].d",                                                                        \
   NODE " >= 0.0",                                                                             \
   EX ".Pmc[" I "] >= 0.0",                                                                    \
   "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(" EX ".Pmc[" I "], " EX \
   ".Hmc[" I "], " EX ".modec)",                                                               \
   ZEN_PROPERTY_CHECKS(EX ".proc[" I "]_rec2." REC "_", EX ".proc[" I "]")}

#define ZEN_D2 "EchangeurAPlaques1D2"
#define ZEN_D1 "EchangeurAPlaques1D1"
inline constexpr CSideChain kCSides[] = {
    // flow, discrete, M, c1, modec, Pcc[1], quc, values
    {174, 16, 765, 122, 690, 725, 758, SimulationResidualValuesMID, ZEN_D2 ".M",
     // proc, muc, qmc, quc, dpc, next node, Pmc, Hmc, record
     {{796, 766, 745, 755, 699, 726, 786, 16, 3,
       ZEN_CSIDE_TEXTS(ZEN_D2, "1", ZEN_D2 ".Pcc[2]", "29")},
      {806, 767, 746, 756, 700, 727, 787, 17, 2,
       ZEN_CSIDE_TEXTS(ZEN_D2, "2", ZEN_D2 ".Pcc[3]", "28")},
      {816, 768, 747, 757, 701, 728, 788, 18, 1,
       ZEN_CSIDE_TEXTS(ZEN_D2, "3", ZEN_D2 ".Pcc[4]", "27")},
      {826, 769, 748, 758, 702, 729, 789, 19, 0,
       ZEN_CSIDE_TEXTS(ZEN_D2, "4", ZEN_D2 ".Pcc[5]", "26")},
      {836, 770, 749, 759, 703, 260, 790, 20, 23,
       ZEN_CSIDE_TEXTS(ZEN_D2, "5", "VanneSerie2.C1.P", "49")}}},
    {166, 15, 478, 103, 403, 438, 468, SimulationResidualValuesMID + 55, ZEN_D1 ".M",
     {{509, 479, 458, 468, 412, 439, 499, 6, 9,
       ZEN_CSIDE_TEXTS(ZEN_D1, "1", ZEN_D1 ".Pcc[2]", "35")},
      {519, 480, 459, 469, 413, 440, 500, 7, 10,
       ZEN_CSIDE_TEXTS(ZEN_D1, "2", ZEN_D1 ".Pcc[3]", "36")},
      {529, 481, 460, 470, 414, 441, 501, 8, 11,
       ZEN_CSIDE_TEXTS(ZEN_D1, "3", ZEN_D1 ".Pcc[4]", "37")},
      {539, 482, 461, 471, 415, 442, 502, 9, 12,
       ZEN_CSIDE_TEXTS(ZEN_D1, "4", ZEN_D1 ".Pcc[5]", "38")},
      {549, 483, 462, 472, 416, 231, 503, 10, 13,
       ZEN_CSIDE_TEXTS(ZEN_D1, "5", "VanneSerie1.C1.P", "39")}}},
};
#undef ZEN_D2
#undef ZEN_D1

// The record place of cell `cell` (1 to 5) and its values' place.
constexpr int CSideRecordMID(const CSideCell& c) {
  return SimulationPropertyRecordsMID + 10 * c.record;
}
constexpr int CSideCellValuesMID(const CSideChain& x, int cell) {
  return x.values + CSideFirstCell + CSideCellValueCount * (cell - 1);
}

// A = |Qc|, k = 1 / M (checked, before any cell), quc = k A.
void CSideSetUp(const CSideChain& x, ModelInstanceData* data, double* W);
// The friction step of cell 1 to 5, giving the pressure of its next node.
void CSideFriction(const CSideChain& x, int cell, ModelInstanceData* data, double* W,
                   const double* DP);
// The property step of cell 1 to 5: Pmc, R_i and the fields of proc but T and d.
void CSideProperties(const CSideChain& x, int cell, ModelInstanceData* data, const double* X,
                     double* W);
