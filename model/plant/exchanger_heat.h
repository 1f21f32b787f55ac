// The cells of the plate heat exchangers (the plate-exchanger family of model/plant/families.h):
// the conductivities and film coefficients of both sides of every cell, the coefficient
// through the plate, the heat flow from side c to side f and the energy balances of the ten
// cell enthalpies. One table per exchanger, one routine over it.
#pragma once

#include "model/plant/families.h"

// One side of a cell: where its film correlation reads and writes, and the model's texts.
struct CellSide {
  int qm;      // W: the reduced flow of the correlation
  int mu;      // W: the dynamic viscosity
  int record;  // W: the property record, T, d and cp at record + 0, 1 and 4
  int lambda;  // W: the conductivity
  int h;       // W: the film coefficient
  const char* conductivityCall;
  const char* flowText;              // abs(qm[k])
  const char* prandtlNumeratorText;  // mu[k]*pro[k].cp
  const char* lambdaText;            // lambda[k]
  const char* prandtlText;           // abs(mu[k]*pro[k].cp/lambda[k])
};

// The energy balance of one side of a cell: 0.2 V d der(H) as the difference of the flows'
// enthalpies at its two faces, with the cell's heat flow.
struct CellBalance {
  int derivative;  // F
  int history;     // the step-history entry of its preset
  int upper;       // W: the face at k + 1
  int lower;       // W: the face at k
  ScalarEquationText text;
};

struct ExchangerCell {
  CellSide c, f;
  int K;   // W: the coefficient through the plate
  int dW;  // W: the heat flow from side c to side f
  const char* wallText;     // hc[k]*hf[k]*emetal
  const char* productText;  // hc[k]*hf[k]
  const char* sumText;      // hc[k]+hf[k]+hc[k]*hf[k]*emetal/lambdam
  CellBalance fBalance, cBalance;
};

constexpr int ExchangerCellCount = 5;

struct ExchangerCells {
  ExchangerId exchanger;  // its per-cell surface is the family's cell factor
  int lambdam, Vc, Vf, emetal;  // DP
  const char* lambdamText;
  int Qcf;  // W: the f-side flow through all cells
  int Q;    // W: the c-side flow
  // In the order of the film coefficients and the f-side balances.
  ExchangerCell cells[ExchangerCellCount];
  // The order of the c-side balances, as indices into cells.
  int cOrder[ExchangerCellCount];
};

// EchangeurAPlaques1D2: cell k reads its flows, viscosities and records at the slots
// 744 + k, 749 + k, 765 + k, 770 + k, 786 + 10 k and 836 + 10 k, and writes its conductivities,
// film coefficients, K and dW at 775 + k, 780 + k, 708 + k, 713 + k, 718 + k and 693 + k; its
// balances are der(Hmf[k]) F[20 + k] and der(Hmc[k]) F[15 + k]. The f side flows from face 6 to
// face 1 (Hcf[j] at W[738 + j]), the c side the other way, from VolumeD2.Cs3.h (face 1) to
// VolumeC2.Ce1.h (face 6).
#define ZEN_E "EchangeurAPlaques1D2"
// One side of cell k of the exchanger that ZEN_E names; both tables use it.
#define ZEN_SIDE(s, k, qm, mu, record, lambda, h)                                          \
  {qm, mu, record, lambda, h,                                                               \
   "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT(" ZEN_E        \
   ".pro" s "[" #k "].d, " ZEN_E ".pro" s "[" #k "].T)",                                    \
   "abs(" ZEN_E ".qm" s "[" #k "])", ZEN_E ".mu" s "[" #k "]*" ZEN_E ".pro" s "[" #k "].cp", \
   ZEN_E ".lambda" s "[" #k "]",                                                            \
   "abs(" ZEN_E ".mu" s "[" #k "]*" ZEN_E ".pro" s "[" #k "].cp/" ZEN_E ".lambda" s "[" #k  \
   "])"}
#define ZEN_CELL(k, next, upper, upperText, lower, lowerText)                                \
  {ZEN_SIDE("c", k, 744 + k, 765 + k, 786 + 10 * k, 775 + k, 708 + k),                       \
   ZEN_SIDE("f", k, 749 + k, 770 + k, 836 + 10 * k, 780 + k, 713 + k),                       \
   718 + k,                                                                                  \
   693 + k,                                                                                  \
   ZEN_E ".hc[" #k "]*" ZEN_E ".hf[" #k "]*" ZEN_E ".emetal",                                \
   ZEN_E ".hc[" #k "]*" ZEN_E ".hf[" #k "]",                                                 \
   ZEN_E ".hc[" #k "]+" ZEN_E ".hf[" #k "]+" ZEN_E ".hc[" #k "]*" ZEN_E ".hf[" #k            \
         "]*" ZEN_E ".emetal/" ZEN_E ".lambdam",                                             \
   {20 + k, 62 - k, 738 + next, 738 + k,                                                     \
    {"der(" ZEN_E ".Hmf[" #k "])",                                                           \
     ZEN_E ".Qcf[1]*" ZEN_E ".Hcf[" #next "]-" ZEN_E ".Qcf[1]*" ZEN_E ".Hcf[" #k "]+" ZEN_E  \
           ".dW[" #k "]",                                                                    \
     "0.2*(" ZEN_E ".Vf*" ZEN_E ".prof[" #k "].d)"}},                                        \
   {15 + k, 67 - k, upper, lower,                                                            \
    {"der(" ZEN_E ".Hmc[" #k "])",                                                           \
     " -(VolumeD2.Cs3.Q*" upperText "-VolumeD2.Cs3.Q*" lowerText "+" ZEN_E ".dW[" #k "])",   \
     "0.2*(" ZEN_E ".Vc*" ZEN_E ".proc[" #k "].d)"}}}
constexpr ExchangerCells kExchanger2Cells = {
    EchangeurAPlaques1D2,
    112,
    117,
    118,
    119,
    ZEN_E ".lambdam",
    738,
    174,
    {
        ZEN_CELL(5, 6, 195, "VolumeC2.Ce1.h", 733, ZEN_E ".Hcc[5]"),
        ZEN_CELL(4, 5, 733, ZEN_E ".Hcc[5]", 732, ZEN_E ".Hcc[4]"),
        ZEN_CELL(3, 4, 732, ZEN_E ".Hcc[4]", 731, ZEN_E ".Hcc[3]"),
        ZEN_CELL(2, 3, 731, ZEN_E ".Hcc[3]", 730, ZEN_E ".Hcc[2]"),
        ZEN_CELL(1, 2, 730, ZEN_E ".Hcc[2]", 175, "VolumeD2.Cs3.h"),
    },
    {0, 1, 2, 3, 4},
};
#undef ZEN_CELL
#undef ZEN_E

constexpr bool IsValidCellSide(const CellSide& s) {
  return IsAuxiliary(s.qm) && IsAuxiliary(s.mu) && IsAuxiliary(s.record + 9) &&
         IsAuxiliary(s.lambda) && IsAuxiliary(s.h);
}
constexpr bool IsValidCellBalance(const CellBalance& b) {
  return b.derivative >= 0 && b.derivative < ModelStateCount && b.history >= 0 &&
         b.history < ModelHistoryCount && IsAuxiliary(b.upper) && IsAuxiliary(b.lower);
}
constexpr bool IsValidExchangerCells(const ExchangerCells& e) {
  int seen = 0;
  for (int i : e.cOrder) {
    if (i < 0 || i >= ExchangerCellCount) return false;
    seen |= 1 << i;
  }
  return seen == (1 << ExchangerCellCount) - 1 && IsParameter(e.lambdam) && IsParameter(e.Vc) &&
         IsParameter(e.Vf) && IsParameter(e.emetal) && IsAuxiliary(e.Qcf) && IsAuxiliary(e.Q) &&
         AllOf(e.cells, [](const ExchangerCell& c) {
           return IsValidCellSide(c.c) && IsValidCellSide(c.f) && IsAuxiliary(c.K) &&
                  IsAuxiliary(c.dW) && IsValidCellBalance(c.fBalance) &&
                  IsValidCellBalance(c.cBalance);
         });
}
static_assert(IsValidExchangerCells(kExchanger2Cells), "exchanger cells");

// The model's table of the cells, row by row in the table's order (k = 5 down to 1): the
// flows, viscosities, records (at T), conductivities, film coefficients, K and dW of both
// sides, then each balance's derivative, step-history entry and faces.
struct CellRow {
  int qmc, qmf, muc, muf, proc, prof, lambdac, lambdaf, hc, hf, K, dW;
  int derHmf, historyHmf, hcfUpper, hcfLower, derHmc, historyHmc, hccUpper, hccLower;
};
constexpr CellRow kExchanger2CellRows[] = {
    {749, 754, 770, 775, 836, 886, 780, 785, 713, 718, 723, 698,
     25, 57, 744, 743, 20, 62, 195, 733},
    {748, 753, 769, 774, 826, 876, 779, 784, 712, 717, 722, 697,
     24, 58, 743, 742, 19, 63, 733, 732},
    {747, 752, 768, 773, 816, 866, 778, 783, 711, 716, 721, 696,
     23, 59, 742, 741, 18, 64, 732, 731},
    {746, 751, 767, 772, 806, 856, 777, 782, 710, 715, 720, 695,
     22, 60, 741, 740, 17, 65, 731, 730},
    {745, 750, 766, 771, 796, 846, 776, 781, 709, 714, 719, 694,
     21, 61, 740, 739, 16, 66, 730, 175},
};
constexpr bool HasRow(const ExchangerCell& c, const CellRow& r) {
  return c.c.qm == r.qmc && c.f.qm == r.qmf && c.c.mu == r.muc && c.f.mu == r.muf &&
         c.c.record == r.proc && c.f.record == r.prof && c.c.lambda == r.lambdac &&
         c.f.lambda == r.lambdaf && c.c.h == r.hc && c.f.h == r.hf && c.K == r.K &&
         c.dW == r.dW && c.fBalance.derivative == r.derHmf && c.fBalance.history == r.historyHmf &&
         c.fBalance.upper == r.hcfUpper && c.fBalance.lower == r.hcfLower &&
         c.cBalance.derivative == r.derHmc && c.cBalance.history == r.historyHmc &&
         c.cBalance.upper == r.hccUpper && c.cBalance.lower == r.hccLower;
}
constexpr bool HasRows(const ExchangerCells& e, const CellRow (&rows)[ExchangerCellCount]) {
  for (int i = 0; i < ExchangerCellCount; ++i)
    if (!HasRow(e.cells[i], rows[i])) return false;
  return true;
}
static_assert(HasRows(kExchanger2Cells, kExchanger2CellRows), "the cells' slots");

// Every text the model quotes: those of cell 5 and the c-side numerators of all five cells.
constexpr bool HasTexts(const CellSide& s, const char* call, const char* flow,
                        const char* prandtlNumerator, const char* lambda, const char* prandtl) {
  return SameText(s.conductivityCall, call) && SameText(s.flowText, flow) &&
         SameText(s.prandtlNumeratorText, prandtlNumerator) && SameText(s.lambdaText, lambda) &&
         SameText(s.prandtlText, prandtl);
}
inline constexpr const ExchangerCell& kCell5 = kExchanger2Cells.cells[0];
static_assert(
    HasTexts(kCell5.c,
             "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
             "EchangeurAPlaques1D2.proc[5].d, EchangeurAPlaques1D2.proc[5].T)",
             "abs(EchangeurAPlaques1D2.qmc[5])",
             "EchangeurAPlaques1D2.muc[5]*EchangeurAPlaques1D2.proc[5].cp",
             "EchangeurAPlaques1D2.lambdac[5]",
             "abs(EchangeurAPlaques1D2.muc[5]*EchangeurAPlaques1D2.proc[5].cp/"
             "EchangeurAPlaques1D2.lambdac[5])") &&
        HasTexts(kCell5.f,
                 "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
                 "EchangeurAPlaques1D2.prof[5].d, EchangeurAPlaques1D2.prof[5].T)",
                 "abs(EchangeurAPlaques1D2.qmf[5])",
                 "EchangeurAPlaques1D2.muf[5]*EchangeurAPlaques1D2.prof[5].cp",
                 "EchangeurAPlaques1D2.lambdaf[5]",
                 "abs(EchangeurAPlaques1D2.muf[5]*EchangeurAPlaques1D2.prof[5].cp/"
                 "EchangeurAPlaques1D2.lambdaf[5])") &&
        SameText(kCell5.wallText,
                 "EchangeurAPlaques1D2.hc[5]*EchangeurAPlaques1D2.hf[5]*"
                 "EchangeurAPlaques1D2.emetal") &&
        SameText(kExchanger2Cells.lambdamText, "EchangeurAPlaques1D2.lambdam") &&
        SameText(kCell5.productText, "EchangeurAPlaques1D2.hc[5]*EchangeurAPlaques1D2.hf[5]") &&
        SameText(kCell5.sumText,
                 "EchangeurAPlaques1D2.hc[5]+EchangeurAPlaques1D2.hf[5]+EchangeurAPlaques1D2."
                 "hc[5]*EchangeurAPlaques1D2.hf[5]*EchangeurAPlaques1D2.emetal/"
                 "EchangeurAPlaques1D2.lambdam") &&
        SameText(kCell5.fBalance.text.name, "der(EchangeurAPlaques1D2.Hmf[5])") &&
        SameText(kCell5.fBalance.text.denominatorText,
                 "0.2*(EchangeurAPlaques1D2.Vf*EchangeurAPlaques1D2.prof[5].d)") &&
        SameText(kCell5.fBalance.text.numeratorText,
                 "EchangeurAPlaques1D2.Qcf[1]*EchangeurAPlaques1D2.Hcf[6]-EchangeurAPlaques1D2."
                 "Qcf[1]*EchangeurAPlaques1D2.Hcf[5]+EchangeurAPlaques1D2.dW[5]") &&
        SameText(kCell5.cBalance.text.name, "der(EchangeurAPlaques1D2.Hmc[5])") &&
        SameText(kCell5.cBalance.text.denominatorText,
                 "0.2*(EchangeurAPlaques1D2.Vc*EchangeurAPlaques1D2.proc[5].d)"),
    "cell 5 texts");
constexpr const char* kExchanger2CNumerators[] = {
    " -(VolumeD2.Cs3.Q*VolumeC2.Ce1.h-VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[5]+"
    "EchangeurAPlaques1D2.dW[5])",
    " -(VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[5]-VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[4]+"
    "EchangeurAPlaques1D2.dW[4])",
    " -(VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[4]-VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[3]+"
    "EchangeurAPlaques1D2.dW[3])",
    " -(VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[3]-VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[2]+"
    "EchangeurAPlaques1D2.dW[2])",
    " -(VolumeD2.Cs3.Q*EchangeurAPlaques1D2.Hcc[2]-VolumeD2.Cs3.Q*VolumeD2.Cs3.h+"
    "EchangeurAPlaques1D2.dW[1])",
};
constexpr bool HasCNumerators(const ExchangerCells& e,
                              const char* const (&texts)[ExchangerCellCount]) {
  for (int i = 0; i < ExchangerCellCount; ++i)
    if (!SameText(e.cells[i].cBalance.text.numeratorText, texts[i])) return false;
  return true;
}
static_assert(HasCNumerators(kExchanger2Cells, kExchanger2CNumerators), "c-side numerator texts");

// EchangeurAPlaques1D1: cell k reads its flows, viscosities and records at the slots
// 457 + k, 462 + k, 478 + k, 483 + k, 499 + 10 k and 549 + 10 k, and writes its conductivities,
// film coefficients, K and dW at 488 + k, 493 + k, 421 + k, 426 + k, 431 + k and 406 + k; its
// balances are der(Hmf[k]) F[10 + k] and der(Hmc[k]) F[5 + k], the c-side ones in the order
// 2, 3, 4, 5, 1. The f side's faces are Hcf[j] at W[451 + j]; the c side runs from
// VolumeD2.Cs1.h (face 1) to VolumeC2.Ce2.h (face 6) with the flow VolumeD2.Cs1.Q.
#define ZEN_E "EchangeurAPlaques1D1"
#define ZEN_CELL(k, next, upper, upperText, lower, lowerText, cHistory)                      \
  {ZEN_SIDE("c", k, 457 + k, 478 + k, 499 + 10 * k, 488 + k, 421 + k),                       \
   ZEN_SIDE("f", k, 462 + k, 483 + k, 549 + 10 * k, 493 + k, 426 + k),                       \
   431 + k,                                                                                  \
   406 + k,                                                                                  \
   ZEN_E ".hc[" #k "]*" ZEN_E ".hf[" #k "]*" ZEN_E ".emetal",                                \
   ZEN_E ".hc[" #k "]*" ZEN_E ".hf[" #k "]",                                                 \
   ZEN_E ".hc[" #k "]+" ZEN_E ".hf[" #k "]+" ZEN_E ".hc[" #k "]*" ZEN_E ".hf[" #k            \
         "]*" ZEN_E ".emetal/" ZEN_E ".lambdam",                                             \
   {10 + k, 108 - k, 451 + next, 451 + k,                                                    \
    {"der(" ZEN_E ".Hmf[" #k "])",                                                           \
     ZEN_E ".Qcf[1]*" ZEN_E ".Hcf[" #next "]-" ZEN_E ".Qcf[1]*" ZEN_E ".Hcf[" #k "]+" ZEN_E  \
           ".dW[" #k "]",                                                                    \
     "0.2*(" ZEN_E ".Vf*" ZEN_E ".prof[" #k "].d)"}},                                        \
   {5 + k, cHistory, upper, lower,                                                           \
    {"der(" ZEN_E ".Hmc[" #k "])",                                                           \
     " -(VolumeD2.Cs1.Q*" upperText "-VolumeD2.Cs1.Q*" lowerText "+" ZEN_E ".dW[" #k "])",   \
     "0.2*(" ZEN_E ".Vc*" ZEN_E ".proc[" #k "].d)"}}}
constexpr ExchangerCells kExchanger1Cells = {
    EchangeurAPlaques1D1,
    93,
    98,
    99,
    100,
    ZEN_E ".lambdam",
    451,
    166,
    {
        ZEN_CELL(5, 6, 198, "VolumeC2.Ce2.h", 446, ZEN_E ".Hcc[5]", 111),
        ZEN_CELL(4, 5, 446, ZEN_E ".Hcc[5]", 445, ZEN_E ".Hcc[4]", 110),
        ZEN_CELL(3, 4, 445, ZEN_E ".Hcc[4]", 444, ZEN_E ".Hcc[3]", 109),
        ZEN_CELL(2, 3, 444, ZEN_E ".Hcc[3]", 443, ZEN_E ".Hcc[2]", 108),
        ZEN_CELL(1, 2, 443, ZEN_E ".Hcc[2]", 167, "VolumeD2.Cs1.h", 112),
    },
    {3, 2, 1, 0, 4},
};
#undef ZEN_CELL
#undef ZEN_SIDE
#undef ZEN_E
static_assert(IsValidExchangerCells(kExchanger1Cells), "exchanger cells");
inline constexpr const ExchangerCell& kExchanger1Cell5 = kExchanger1Cells.cells[0];
static_assert(
    HasTexts(kExchanger1Cell5.c,
             "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
             "EchangeurAPlaques1D1.proc[5].d, EchangeurAPlaques1D1.proc[5].T)",
             "abs(EchangeurAPlaques1D1.qmc[5])",
             "EchangeurAPlaques1D1.muc[5]*EchangeurAPlaques1D1.proc[5].cp",
             "EchangeurAPlaques1D1.lambdac[5]",
             "abs(EchangeurAPlaques1D1.muc[5]*EchangeurAPlaques1D1.proc[5].cp/"
             "EchangeurAPlaques1D1.lambdac[5])") &&
        HasTexts(kExchanger1Cell5.f,
                 "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
                 "EchangeurAPlaques1D1.prof[5].d, EchangeurAPlaques1D1.prof[5].T)",
                 "abs(EchangeurAPlaques1D1.qmf[5])",
                 "EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp",
                 "EchangeurAPlaques1D1.lambdaf[5]",
                 "abs(EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp/"
                 "EchangeurAPlaques1D1.lambdaf[5])") &&
        SameText(kExchanger1Cell5.wallText,
                 "EchangeurAPlaques1D1.hc[5]*EchangeurAPlaques1D1.hf[5]*"
                 "EchangeurAPlaques1D1.emetal") &&
        SameText(kExchanger1Cell5.sumText,
                 "EchangeurAPlaques1D1.hc[5]+EchangeurAPlaques1D1.hf[5]+EchangeurAPlaques1D1."
                 "hc[5]*EchangeurAPlaques1D1.hf[5]*EchangeurAPlaques1D1.emetal/"
                 "EchangeurAPlaques1D1.lambdam") &&
        SameText(kExchanger1Cell5.fBalance.text.numeratorText,
                 "EchangeurAPlaques1D1.Qcf[1]*EchangeurAPlaques1D1.Hcf[6]-EchangeurAPlaques1D1."
                 "Qcf[1]*EchangeurAPlaques1D1.Hcf[5]+EchangeurAPlaques1D1.dW[5]") &&
        SameText(kExchanger1Cell5.fBalance.text.denominatorText,
                 "0.2*(EchangeurAPlaques1D1.Vf*EchangeurAPlaques1D1.prof[5].d)") &&
        SameText(kExchanger1Cells.cells[3].cBalance.text.name,
                 "der(EchangeurAPlaques1D1.Hmc[2])") &&
        SameText(kExchanger1Cells.cells[3].cBalance.text.denominatorText,
                 "0.2*(EchangeurAPlaques1D1.Vc*EchangeurAPlaques1D1.proc[2].d)"),
    "EchangeurAPlaques1D1 cell 5 texts");
constexpr const char* kExchanger1CNumerators[] = {
    " -(VolumeD2.Cs1.Q*VolumeC2.Ce2.h-VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[5]+"
    "EchangeurAPlaques1D1.dW[5])",
    " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[5]-VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[4]+"
    "EchangeurAPlaques1D1.dW[4])",
    " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[4]-VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[3]+"
    "EchangeurAPlaques1D1.dW[3])",
    " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[3]-VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[2]+"
    "EchangeurAPlaques1D1.dW[2])",
    " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[2]-VolumeD2.Cs1.Q*VolumeD2.Cs1.h+"
    "EchangeurAPlaques1D1.dW[1])",
};
static_assert(HasCNumerators(kExchanger1Cells, kExchanger1CNumerators),
              "EchangeurAPlaques1D1 c-side numerator texts");

// The conductivities as the property calls return them, two per cell (side c, then side f)
// in the order of cells: the caller's temporaries.
constexpr int ExchangerConductivityCount = 2 * ExchangerCellCount;

// For each cell in the table's order: the conductivity of side c, its film coefficient (0.0
// below a reduced flow of 0.001, else 11.245 |qm|^0.8 |mu cp / lambda|^0.4 lambda), the same
// on side f, the coefficient K through the plate (1/K = 1/hc + 1/hf + emetal/lambdam, written
// without reciprocals, so that one film coefficient 0 gives K = 0; both 0 give K = 0 too), the
// heat flow dW = K surface (proc.T - prof.T) and the f-side balance; then the c-side balances
// in their order. Every division is checked; the balances are scalar equations from their
// step-history entries (ScalarForm::Singular).
void ExchangerCellBalances(const ExchangerCells& e, double* conductivities,
                           ModelInstanceData* data, double* F, double* W, const double* DP,
                           const int* IUSER);
