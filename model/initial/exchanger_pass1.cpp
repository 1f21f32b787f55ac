// Pass 1 of the plate heat exchangers in the residual chain of initialization.nonlinear[2]
// (model/initial/exchanger_pass1.h): the member table and the statements.
#include "model/initial/exchanger_pass1.h"

#include <cmath>

#include "media/water_if97.h"
#include "model/kit/property_results.h"
#include "model/plant/families.h"
#include "source/array_family.h"
#include "source/checked.h"

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;
namespace IF97_wAJ = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;

// ---- The texts of a cell, from the exchanger's name ---------------------------------------

#define ZEN_PASS1_STR2(x) #x
#define ZEN_PASS1_STR(x) ZEN_PASS1_STR2(x)
// Twelve record checks: x, cp, s, u, then T and d (TD) or d and T (DT).
#define ZEN_PASS1_RECORD_TD(R)                                                              \
  {{FieldX, ZEN_BOUNDS_X(R)}, {FieldCp, ZEN_BOUNDS_CP(R)}, {FieldS, ZEN_BOUNDS_S(R)},        \
   {FieldU, ZEN_BOUNDS_U(R)}, {FieldT, ZEN_BOUNDS_T(R)},   {FieldD, ZEN_BOUNDS_D(R)}}
// The density stands before the temperature here, so record[4] is d and record[5] is T. Cold cells
// 1 to 4 take this order and the other cells take TD; the static check on record[4] near the end
// of the checks pins the choice, because the order decides which bound is listed for checking
// first.
#define ZEN_PASS1_RECORD_DT(R)                                                              \
  {{FieldX, ZEN_BOUNDS_X(R)}, {FieldCp, ZEN_BOUNDS_CP(R)}, {FieldS, ZEN_BOUNDS_S(R)},        \
   {FieldU, ZEN_BOUNDS_U(R)}, {FieldD, ZEN_BOUNDS_D(R)},   {FieldT, ZEN_BOUNDS_T(R)}}
#define ZEN_PASS1_QM(EX, S, I) "abs(" EX ".qm" S "[" I "])"
// The wording of the bracket that Loss() computes from BracketBase, BracketChannels and
// BracketFlow. The numbers are repeated here as characters, so a changed constant must be changed
// here and in the quoted strings below as well, or the message would describe another formula than
// the one evaluated.
#define ZEN_PASS1_BRACKET(EX, S, I) \
  "(1472.47+0.77*(" EX ".M-1)+104.97*" ZEN_PASS1_QM(EX, S, I) "^(-0.25))"
// Picked by pasting the side token onto ZEN_PASS1_LOSS_, which is why S has to be the bare letter
// f or c. The cold text has no c1 and puts parentheses around everything after 14423.2.
#define ZEN_PASS1_LOSS_f(EX, I)                                                          \
  "14423.2*(" ZEN_PASS1_QM(EX, "f", I) "^(-0.097)*" EX ".quf[" I "]^2*"                   \
      ZEN_PASS1_BRACKET(EX, "f", I) ")"
// The hot text begins with c1 and has no outer parentheses, matching Loss(), where the hot side
// alone multiplies LossFactor by DP[c1].
#define ZEN_PASS1_LOSS_c(EX, I)                                                          \
  EX ".c1*14423.2*" ZEN_PASS1_QM(EX, "c", I) "^(-0.097)*" EX ".quc[" I "]^2*"             \
      ZEN_PASS1_BRACKET(EX, "c", I)
// Joined to the literal that follows it by the language's concatenation of adjacent strings, so
// the trailing dot belongs to the name and must stay.
#define ZEN_PASS1_PROPS "ThermoSysPro.Properties.WaterSteam."
// The fields of record P that the later pass publishes, in its order.
#define ZEN_PASS1_PUBLICATION(P)                                                           \
  {{FieldX, false, ZEN_BOUNDS_X(P)}, {FieldDuhp, false, {}}, {FieldDuph, false, {}},        \
   {FieldDdph, false, {}},           {FieldDdhp, false, {}}, {FieldS, false, ZEN_BOUNDS_S(P)}, \
   {FieldU, false, ZEN_BOUNDS_U(P)}}
// EX the exchanger's name, S the side letter (token c or f), I the cell and FACE the next
// boundary (tokens), REC the record number, ORDER TD or DT.
#define ZEN_PASS1_TEXTS(EX, S, I, FACE, REC, ORDER)                                         \
  {"max(1E-009, " EX ".mu" #S "[" #I "])*" EX ".M",                                         \
   ZEN_PASS1_QM(EX, #S, #I),                                                               \
   ZEN_PASS1_LOSS_##S(EX, #I),                                                             \
   EX ".pro" #S "[" #I "].d",                                                              \
   EX ".Pc" #S "[" #FACE "] >= 0.0",                                                       \
   EX ".Pm" #S "[" #I "] >= 0.0",                                                          \
   ZEN_PASS1_PROPS "IF97_packages.IF97_wAJ.Water_Ph(" EX ".Pm" #S "[" #I "], " EX ".Hm" #S  \
   "[" #I "], " EX ".mode" #S ")",                                                          \
   ZEN_PASS1_PROPS "BaseIF97.Transport.cond_industrial_dT(" EX ".pro" #S "[" #I "].d, " EX  \
   ".pro" #S "[" #I "].T)",                                                                 \
   ZEN_PASS1_PROPS "BaseIF97.Transport.visc_dT(" EX ".pro" #S "[" #I "].d, " EX ".pro" #S   \
   "[" #I "].T)",                                                                           \
   EX ".mu" #S "[" #I "] >= 0.0",                                                          \
   EX ".mu" #S "[" #I "]*" EX ".pro" #S "[" #I "].cp",                                     \
   EX ".lambda" #S "[" #I "]",                                                             \
   "abs(" EX ".mu" #S "[" #I "]*" EX ".pro" #S "[" #I "].cp/" EX ".lambda" #S "[" #I "])",  \
   ZEN_PASS1_RECORD_##ORDER(EX ".pro" #S "[" #I "]_rec2." #REC "_"),                       \
   ZEN_BOUNDS_T(EX ".pro" #S "[" #I "]"),                                                  \
   ZEN_BOUNDS_D(EX ".pro" #S "[" #I "]"),                                                  \
   ZEN_BOUNDS_CP(EX ".pro" #S "[" #I "]"),                                                 \
   ZEN_PASS1_PUBLICATION(EX ".pro" #S "[" #I "]")}
// The text of the sum that WallRest forms, hc + hf + hc*hf*emetal/lambdam. Dividing hc*hf by it
// gives the same value as 1/(1/hc + 1/hf + emetal/lambdam), two films and a metal layer in series,
// without dividing by hc or hf separately.
#define ZEN_PASS1_WALL_TEXT(EX, I)                                                        \
  EX ".hc[" #I "]+" EX ".hf[" #I "]+" EX ".hc[" #I "]*" EX ".hf[" #I "]*" EX ".emetal/" EX \
     ".lambdam"

// ---- EchangeurAPlaques1D2 ---------------------------------------------------------------

#define ZEN_E2 "EchangeurAPlaques1D2"
// A pressure read from the auxiliary array W. The boundaries between cold cells are of this kind:
// the outlet slot of one cell is the inlet of the next, for example W[734] between cells 1 and 2
// of EchangeurAPlaques1D2.
constexpr Pass1Pressure PW(int w) { return {false, w}; }
// A pressure read from the parameter array DP. It occurs at the two ends of the cold side, as the
// inlet of cell 1 and the outlet pressure of cell 5, so the program has to compute just the four
// boundaries between them.
constexpr Pass1Pressure PDP(int p) { return {true, p}; }
// Hot cell I: slots at the exchanger's strides, record 116 + 2 I, its three helpers.
#define ZEN_E2_HOT(I, FACE, REC, outletPressure, muTerm, inverse, flag)                     \
  {744 + I, 754 + I, 765 + I, 698 + I, 785 + I, 775 + I, 708 + I, 786 + 10 * I, -1, 15 + I, \
   PW(724 + I), outletPressure, false, muTerm, inverse, flag, REC,                          \
   ZEN_PASS1_TEXTS(ZEN_E2, c, I, FACE, REC, TD)}
// Cold cell I: record 117 + 2 I; the density of cells 1 to 4 is an unknown.
#define ZEN_E2_COLD(I, FACE, REC, ORDER, outlet, inlet, outletPressure, unknown, muTerm,     \
                    inverse, flag)                                                          \
  {749 + I, 759 + I, 770 + I, 703 + I, 790 + I, 780 + I, 713 + I, 836 + 10 * I, outlet,      \
   20 + I, inlet, outletPressure, unknown, muTerm, inverse, flag, REC,                      \
   ZEN_PASS1_TEXTS(ZEN_E2, f, I, FACE, REC, ORDER)}

// Cells are written from 1 in the programs and stored from 0, so cell 5 becomes index 4. The four
// enthalpy operands are -1 because the cell statements do not read them. The wall steps use both
// sides of the cell whatever side is named, so Cold is a mere filler there.
#define ZEN_STEP(op, side, cell) {Pass1Op::op, Pass1Side::side, cell - 1, -1, -1, -1, -1}
// Carries slots instead of a cell: target and source index W, helper indexes H and mean indexes X.
// A helper of -1 makes BoundaryEnthalpy take half of W[source]; otherwise it reads the half
// already stored in H[helper] and source may be -1.
#define ZEN_ENTHALPY(op, target, helper, source, mean) \
  {Pass1Op::op, Pass1Side::Cold, -1, target, helper, source, mean}
// Performs nothing itself; ExchangerProgramStretch counts these marks to find where a stretch
// begins and ends. A program must hold exactly two, which IsValidMember checks, so moving one
// shifts statements into another stretch.
#define ZEN_PAUSE {Pass1Op::Pause, Pass1Side::Cold, -1, -1, -1, -1, -1}
// The cell statements of the model's recurring groups.
#define ZEN_COLD_HYDRAULICS(i)                                                             \
  ZEN_STEP(Ratio, Cold, i), ZEN_STEP(CopyChannelFlow, Cold, i), ZEN_STEP(Flag, Cold, i),  \
      ZEN_STEP(Loss, Cold, i)
// The order is a data chain: the mean pressure goes into the property call, which writes T, and
// the conductivity reads d and T. The cell's two boundary pressures must be known before. There is
// no viscosity step, since both programs compute mu on the cold side in cell 5 alone; for cells 1
// to 4 Ratio reads the value W already holds.
#define ZEN_COLD_CELL(i)                                                                  \
  ZEN_STEP(MeanPressure, Cold, i), ZEN_STEP(Properties, Cold, i),                         \
      ZEN_STEP(Conductivity, Cold, i)
// Must come after Properties, which fills the record cp is copied from, after Conductivity, and
// after Ratio and Flag of the same cell. The copy goes first because HeatTransfer reads cp from W
// and not from the record.
#define ZEN_COLD_TRANSFER(i) ZEN_STEP(CopyCp, Cold, i), ZEN_STEP(HeatTransfer, Cold, i)
// Everything a hot cell needs for its heat transfer, with viscosity before the ratio that divides
// by it. The pressure loss is left out: EchangeurAPlaques1D2 runs it for hot cells 2 to 5 at the
// end of its last stretch, reusing the qm and flag stored here.
#define ZEN_HOT_CELL(i)                                                                   \
  ZEN_STEP(MeanPressure, Hot, i), ZEN_STEP(Properties, Hot, i),                           \
      ZEN_STEP(Conductivity, Hot, i), ZEN_STEP(Viscosity, Hot, i), ZEN_STEP(Ratio, Hot, i), \
      ZEN_STEP(CopyCp, Hot, i), ZEN_STEP(Flag, Hot, i), ZEN_STEP(HeatTransfer, Hot, i)
// Needs h and T of both the hot and the cold cell, and 1/lambdam in its helper. That inverse is
// computed once per program, at the first wall (5 in EchangeurAPlaques1D2, 2 in
// EchangeurAPlaques1D1), whose steps are therefore spelled out in full. If the walls are
// reordered, WallConductivity must move to the new first one.
#define ZEN_WALL(i) ZEN_STEP(WallProduct, Cold, i), ZEN_STEP(WallRest, Cold, i)

// Three stretches: link 1 up to the pumps, link 1 from the hot-side flow to the product of
// wall 3, link 2 from there.
constexpr Pass1Step kExchanger2Program[] = {
    ZEN_STEP(AbsFlow, Cold, 1),
    ZEN_STEP(InverseM, Cold, 1),
    ZEN_STEP(ChannelFlow, Cold, 5),
    ZEN_STEP(Ratio, Cold, 1), ZEN_STEP(CopyChannelFlow, Cold, 1), ZEN_STEP(Flag, Cold, 1),
    ZEN_STEP(Loss, Cold, 1),
    ZEN_STEP(Relation, Cold, 1),
    ZEN_STEP(BoundaryPressure, Cold, 1),
    ZEN_COLD_HYDRAULICS(2), ZEN_STEP(BoundaryPressure, Cold, 2),
    ZEN_COLD_HYDRAULICS(3), ZEN_STEP(BoundaryPressure, Cold, 3),
    ZEN_COLD_HYDRAULICS(4), ZEN_STEP(BoundaryPressure, Cold, 4),
    ZEN_STEP(MeanPressure, Cold, 5), ZEN_STEP(Properties, Cold, 5), ZEN_STEP(Viscosity, Cold, 5),
    ZEN_STEP(Ratio, Cold, 5), ZEN_STEP(Flag, Cold, 5), ZEN_STEP(Loss, Cold, 5),
    ZEN_COLD_CELL(1), ZEN_COLD_TRANSFER(1),
    ZEN_STEP(MeanPressure, Hot, 1), ZEN_STEP(Properties, Hot, 1), ZEN_STEP(Conductivity, Hot, 1),
    ZEN_PAUSE,  // the pumps' records and the flow balances
    ZEN_STEP(AbsFlow, Hot, 1),
    ZEN_STEP(ChannelFlow, Hot, 1),
    ZEN_STEP(Conductivity, Cold, 5),
    ZEN_ENTHALPY(HalfEnthalpy, -1, 19, 743, -1),   // 0.5 Hcf[5]
    ZEN_ENTHALPY(BoundaryEnthalpy, 744, 19, -1, 25),  // Hcf[6] from Hmf[5]
    ZEN_COLD_TRANSFER(5),
    ZEN_HOT_CELL(5),
    ZEN_STEP(WallProduct, Cold, 5), ZEN_STEP(WallConductivity, Cold, 5),
    ZEN_STEP(WallRest, Cold, 5),
    ZEN_COLD_CELL(4), ZEN_COLD_TRANSFER(4),
    ZEN_HOT_CELL(4),
    ZEN_WALL(4),
    ZEN_COLD_CELL(3),
    ZEN_ENTHALPY(BoundaryEnthalpy, 742, 19, -1, 24),  // Hcf[4] from Hmf[4]
    ZEN_ENTHALPY(BoundaryEnthalpy, 741, -1, 742, 23),  // Hcf[3] from Hmf[3]
    ZEN_COLD_TRANSFER(3),
    ZEN_HOT_CELL(3),
    ZEN_STEP(WallProduct, Cold, 3),
    ZEN_PAUSE,  // link 2
    ZEN_STEP(WallRest, Cold, 3),
    ZEN_COLD_CELL(2), ZEN_COLD_TRANSFER(2),
    ZEN_HOT_CELL(2),
    ZEN_WALL(2),
    ZEN_STEP(CopyChannelFlow, Hot, 2), ZEN_STEP(Loss, Hot, 2),
    ZEN_STEP(CopyChannelFlow, Hot, 3), ZEN_STEP(Loss, Hot, 3),
    ZEN_STEP(CopyChannelFlow, Hot, 4), ZEN_STEP(Loss, Hot, 4),
    ZEN_STEP(CopyChannelFlow, Hot, 5), ZEN_STEP(Loss, Hot, 5),
};

// ---- EchangeurAPlaques1D1 ---------------------------------------------------------------

#define ZEN_E1 "EchangeurAPlaques1D1"
// Hot cell I: record 106 + 2 I.
#define ZEN_E1_HOT(I, FACE, REC, outletPressure, muTerm, inverse, flag)                     \
  {457 + I, 467 + I, 478 + I, 411 + I, 498 + I, 488 + I, 421 + I, 499 + 10 * I, -1, 5 + I, \
   PW(437 + I), outletPressure, false, muTerm, inverse, flag, REC,                          \
   ZEN_PASS1_TEXTS(ZEN_E1, c, I, FACE, REC, TD)}
// Cold cell I: record 107 + 2 I; the density of cells 1 to 4 is an unknown.
#define ZEN_E1_COLD(I, FACE, REC, ORDER, outlet, inlet, outletPressure, unknown, muTerm,     \
                    inverse, flag)                                                          \
  {462 + I, 472 + I, 483 + I, 416 + I, 503 + I, 493 + I, 426 + I, 549 + 10 * I, outlet,      \
   10 + I, inlet, outletPressure, unknown, muTerm, inverse, flag, REC,                      \
   ZEN_PASS1_TEXTS(ZEN_E1, f, I, FACE, REC, ORDER)}
// Covers what the friction loss of a hot cell needs, except the channel flow: ChannelFlow or
// CopyChannelFlow must run just before it, because Loss squares W[qu]. The viscosity, the ratio
// and the flag stay stored for ZEN_HOT_TRANSFER, which comes later.
#define ZEN_HOT_HYDRAULICS(i)                                                              \
  ZEN_STEP(MeanPressure, Hot, i), ZEN_STEP(Properties, Hot, i), ZEN_STEP(Viscosity, Hot, i), \
      ZEN_STEP(Ratio, Hot, i), ZEN_STEP(Flag, Hot, i), ZEN_STEP(Loss, Hot, i)
// Relies on ZEN_HOT_HYDRAULICS having run for the same cell, as it reads that cell's record,
// viscosity, qm and flag. Hot cell 1 does not use this group: its conductivity is computed in the
// first stretch, its cp and h after the first pause.
#define ZEN_HOT_TRANSFER(i) \
  ZEN_STEP(Conductivity, Hot, i), ZEN_STEP(CopyCp, Hot, i), ZEN_STEP(HeatTransfer, Hot, i)

// The hot side first, all five cells from 5 down, then the cold friction chain, the heat
// transfer of cells 2 to 5; after the pumps the hot port enthalpy VolumeD2.Cs1.h and cell 1;
// after VanneSerie1's pressure difference the other hot port enthalpy VolumeC2.Ce2.h.
constexpr Pass1Step kExchanger1Program[] = {
    ZEN_STEP(AbsFlow, Hot, 1),
    ZEN_STEP(InverseM, Hot, 1),
    ZEN_STEP(ChannelFlow, Hot, 5),
    ZEN_HOT_HYDRAULICS(5),
    ZEN_STEP(CopyChannelFlow, Hot, 4), ZEN_HOT_HYDRAULICS(4),
    ZEN_STEP(CopyChannelFlow, Hot, 3), ZEN_HOT_HYDRAULICS(3),
    ZEN_STEP(CopyChannelFlow, Hot, 2), ZEN_HOT_HYDRAULICS(2),
    ZEN_STEP(CopyChannelFlow, Hot, 1), ZEN_HOT_HYDRAULICS(1),
    ZEN_STEP(Conductivity, Hot, 1),
    ZEN_STEP(AbsFlow, Cold, 1),
    ZEN_STEP(Ratio, Cold, 1), ZEN_STEP(ChannelFlow, Cold, 1), ZEN_STEP(Flag, Cold, 1),
    ZEN_STEP(Loss, Cold, 1),
    ZEN_STEP(Relation, Cold, 1),
    ZEN_STEP(BoundaryPressure, Cold, 1),
    ZEN_COLD_CELL(1), ZEN_COLD_TRANSFER(1),
    ZEN_COLD_HYDRAULICS(2), ZEN_STEP(BoundaryPressure, Cold, 2),
    ZEN_COLD_HYDRAULICS(3), ZEN_STEP(BoundaryPressure, Cold, 3),
    ZEN_COLD_HYDRAULICS(4), ZEN_STEP(BoundaryPressure, Cold, 4),
    ZEN_STEP(MeanPressure, Cold, 5), ZEN_STEP(Properties, Cold, 5),
    ZEN_STEP(Conductivity, Cold, 5), ZEN_STEP(Viscosity, Cold, 5),
    ZEN_COLD_CELL(2), ZEN_COLD_TRANSFER(2), ZEN_HOT_TRANSFER(2),
    ZEN_STEP(WallProduct, Cold, 2), ZEN_STEP(WallConductivity, Cold, 2),
    ZEN_STEP(WallRest, Cold, 2),
    ZEN_COLD_CELL(3), ZEN_COLD_TRANSFER(3), ZEN_HOT_TRANSFER(3), ZEN_WALL(3),
    ZEN_COLD_CELL(4), ZEN_COLD_TRANSFER(4), ZEN_HOT_TRANSFER(4), ZEN_WALL(4),
    ZEN_STEP(CopyChannelFlow, Cold, 5), ZEN_STEP(Ratio, Cold, 5), ZEN_STEP(Flag, Cold, 5),
    ZEN_STEP(Loss, Cold, 5),
    ZEN_ENTHALPY(HalfEnthalpy, -1, 139, 456, -1),     // 0.5 Hcf[5]
    ZEN_ENTHALPY(BoundaryEnthalpy, 455, 139, -1, 14),  // Hcf[4] from Hmf[4]
    ZEN_ENTHALPY(BoundaryEnthalpy, 454, -1, 455, 13),  // Hcf[3] from Hmf[3]
    ZEN_ENTHALPY(BoundaryEnthalpy, 453, -1, 454, 12),  // Hcf[2] from Hmf[2]
    ZEN_ENTHALPY(BoundaryEnthalpy, 452, -1, 453, 11),  // Hcf[1] from Hmf[1]
    ZEN_ENTHALPY(BoundaryEnthalpy, 457, 139, -1, 15),  // Hcf[6] from Hmf[5]
    ZEN_COLD_TRANSFER(5), ZEN_HOT_TRANSFER(5), ZEN_WALL(5),
    ZEN_ENTHALPY(HalfEnthalpy, -1, 145, 446, -1),     // 0.5 Hcc[5]
    ZEN_ENTHALPY(BoundaryEnthalpy, 445, 145, -1, 9),   // Hcc[4] from Hmc[4]
    ZEN_ENTHALPY(BoundaryEnthalpy, 444, -1, 445, 8),   // Hcc[3] from Hmc[3]
    ZEN_ENTHALPY(BoundaryEnthalpy, 443, -1, 444, 7),   // Hcc[2] from Hmc[2]
    ZEN_PAUSE,  // the pumps and PerteDP5
    ZEN_ENTHALPY(BoundaryEnthalpy, 167, -1, 443, 6),   // VolumeD2.Cs1.h = Hcc[1] from Hmc[1]
    ZEN_STEP(CopyCp, Hot, 1), ZEN_STEP(HeatTransfer, Hot, 1),
    ZEN_WALL(1),
    ZEN_PAUSE,  // VanneSerie1's pressure difference
    ZEN_ENTHALPY(BoundaryEnthalpy, 198, 145, -1, 10),  // VolumeC2.Ce2.h = Hcc[6] from Hmc[5]
};

// The row order must follow the indices Exchanger2Pass1 and Exchanger1Pass1. In each row the hot
// side comes before the cold one, in the side rows as well as in the cells. The third number of a
// side row is the zero-based cell that computes the channel flow, and it has to agree with the
// ChannelFlow step of the program: 4 goes with ChannelFlow in cell 5, 0 with cell 1. Otherwise
// CopyChannelFlow would copy a slot that has not been written yet.
constexpr ExchangerPass1Member kExchangerPass1[] = {
    {765, 724, 112, 119, 122, 1, 24, 5, ZEN_E2 ".M", ZEN_E2 ".lambdam",
     {17, RelationOperator::Greater, ZEN_E2 ".Qcf[1] > 0", "(" ZEN_E2 ".Qcf[1])-(0)"},
     {{174, 18, 0, 690}, {738, 0, 4, 691}},
     {{ZEN_E2_HOT(1, 2, 118, PW(726), 278, 279, 280),
       ZEN_E2_HOT(2, 3, 120, PW(727), 45, 46, 47),
       ZEN_E2_HOT(3, 4, 122, PW(728), 37, 38, 39),
       ZEN_E2_HOT(4, 5, 124, PW(729), 29, 30, 31),
       ZEN_E2_HOT(5, 6, 126, PW(260), 20, 21, 22)},
      {ZEN_E2_COLD(1, 2, 119, DT, 734, PDP(127), PW(734), true, 2, 3, 4),
       ZEN_E2_COLD(2, 3, 121, DT, 735, PW(734), PW(735), true, 6, 7, 8),
       ZEN_E2_COLD(3, 4, 123, DT, 736, PW(735), PW(736), true, 9, 10, 11),
       ZEN_E2_COLD(4, 5, 125, DT, 737, PW(736), PW(737), true, 12, 13, 14),
       ZEN_E2_COLD(5, 6, 127, TD, -1, PW(737), PDP(123), false, 15, 16, 17)}},
     {{281, 282, 283, 284, 285, 719, 694, ZEN_PASS1_WALL_TEXT(ZEN_E2, 1)},
      {48, 49, 50, 51, 52, 720, 695, ZEN_PASS1_WALL_TEXT(ZEN_E2, 2)},
      {40, 41, 42, 43, 44, 721, 696, ZEN_PASS1_WALL_TEXT(ZEN_E2, 3)},
      {32, 33, 34, 35, 36, 722, 697, ZEN_PASS1_WALL_TEXT(ZEN_E2, 4)},
      {23, 25, 26, 27, 28, 723, 698, ZEN_PASS1_WALL_TEXT(ZEN_E2, 5)}},
     kExchanger2Program, sizeof(kExchanger2Program) / sizeof(kExchanger2Program[0])},
    {478, 437, 93, 100, 103, 90, 121, 110, ZEN_E1 ".M", ZEN_E1 ".lambdam",
     {29, RelationOperator::Greater, ZEN_E1 ".Qcf[1] > 0", "(" ZEN_E1 ".Qcf[1])-(0)"},
     {{166, 89, 4, 403}, {451, 106, 0, 404}},
     {{ZEN_E1_HOT(1, 2, 108, PW(439), 103, 104, 105),
       ZEN_E1_HOT(2, 3, 110, PW(440), 100, 101, 102),
       ZEN_E1_HOT(3, 4, 112, PW(441), 97, 98, 99),
       ZEN_E1_HOT(4, 5, 114, PW(442), 94, 95, 96),
       ZEN_E1_HOT(5, 6, 116, PW(231), 91, 92, 93)},
      {ZEN_E1_COLD(1, 2, 109, DT, 447, PDP(108), PW(447), true, 107, 108, 109),
       ZEN_E1_COLD(2, 3, 111, DT, 448, PW(447), PW(448), true, 111, 112, 113),
       ZEN_E1_COLD(3, 4, 113, DT, 449, PW(448), PW(449), true, 114, 115, 116),
       ZEN_E1_COLD(4, 5, 115, DT, 450, PW(449), PW(450), true, 117, 118, 119),
       ZEN_E1_COLD(5, 6, 117, TD, -1, PW(450), PDP(104), false, 136, 137, 138)}},
     {{269, 270, 271, 272, 273, 432, 407, ZEN_PASS1_WALL_TEXT(ZEN_E1, 1)},
      {120, 122, 123, 124, 125, 433, 408, ZEN_PASS1_WALL_TEXT(ZEN_E1, 2)},
      {126, 127, 128, 129, 130, 434, 409, ZEN_PASS1_WALL_TEXT(ZEN_E1, 3)},
      {131, 132, 133, 134, 135, 435, 410, ZEN_PASS1_WALL_TEXT(ZEN_E1, 4)},
      {140, 141, 142, 143, 144, 436, 411, ZEN_PASS1_WALL_TEXT(ZEN_E1, 5)}},
     kExchanger1Program, sizeof(kExchanger1Program) / sizeof(kExchanger1Program[0])},
};

// ---- Static checks ----------------------------------------------------------------------

constexpr const ExchangerPass1Member& kE2 = kExchangerPass1[Exchanger2Pass1];
// Takes the cell number from 1, as the model's names do, and shifts it to the stored index; 0 or 6
// would leave the array, which in a constant expression stops the build.
constexpr const Pass1Cell& Cell(const ExchangerPass1Member& x, Pass1Side s, int i) {
  return x.cells[static_cast<int>(s)][i - 1];
}

// The records of both exchangers' cells begin the region the system's Jacobian reads.
static_assert(HelperVarBaseMID + RecordTemporaryBaseHelperVar + 10 * 109 ==
                  InitialWaterPhRecordsMID,
              "record 109 opens the Water_Ph records");
// Records are ten slots long, so the last slot of record 125 lies 10 * (125 - 109) + 9 = 169 slots
// after the first slot of record 109. Together with the check above this fixes both ends of the
// region, and a changed record base or size is noticed at compile time.
static_assert(HelperVarBaseMID + RecordTemporaryBaseHelperVar + 10 * 125 + 9 ==
                  InitialWaterPhRecordsMID + 169,
              "record 125 closes the Water_Ph records");

// The slots at the model's strides, the records at 116 + 2 i (hot) and 117 + 2 i (cold).
constexpr bool IsValidPass1Cell(const Pass1Cell& c) {
  // The property block is tested at its first and its tenth slot, pro and pro + 9. The slots
  // between them then lie inside the range too, provided the auxiliary range is contiguous.
  const int slots[] = {c.qm, c.qu, c.mu, c.dp, c.pm, c.lambda, c.h, c.pro, c.pro + 9};
  for (int w : slots)
    if (!IsAuxiliary(w)) return false;
  // An outlet of -1 marks a cell whose next boundary pressure is not computed here: the hot cells
  // and cold cell 5. Such a cell must not be given a BoundaryPressure step, which would index W
  // with -1, and this function does not look at the program.
  if (c.outlet != -1 && !IsAuxiliary(c.outlet)) return false;
  const Pass1Pressure p[] = {c.inlet, c.outletPressure};
  // The two kinds of pressure have different index ranges, so a number that is legal in W may be
  // out of range in DP. The flag chooses the range in the same way as Pressure() chooses the
  // array.
  for (const Pass1Pressure& q : p)
    if (q.parameter ? !IsParameter(q.index) : !IsAuxiliary(q.index)) return false;
  // The mean enthalpy is a state and is read from X, hence the separate limit ModelStateCount.
  return c.hm >= 0 && c.hm < ModelStateCount && c.record > 0;
}
constexpr bool IsValidMember(const ExchangerPass1Member& x) {
  for (const auto& side : x.cells)
    for (const Pass1Cell& c : side)
      if (!IsValidPass1Cell(c)) return false;
  // Counts the marks that divide the program; the final condition wants exactly two, which gives
  // the three stretches 0, 1 and 2.
  int pauses = 0;
  for (int k = 0; k < x.programLength; ++k) {
    const Pass1Step& s = x.program[k];
    if (s.op == Pass1Op::Pause) ++pauses;
    // Enthalpy steps and pauses carry cell -1 on purpose and are exempt from the cell range test.
    // The remaining steps index cells and walls with their cell, so a number outside 1 to 5 in a
    // program fails here instead of reading a neighbouring row.
    const bool enthalpy = s.op == Pass1Op::HalfEnthalpy || s.op == Pass1Op::BoundaryEnthalpy;
    if (!enthalpy && s.op != Pass1Op::Pause && (s.cell < 0 || s.cell >= Pass1CellCount))
      return false;
  }
  return IsAuxiliary(x.m) && IsAuxiliary(x.surface) && IsParameter(x.lambdam) &&
         IsParameter(x.emetal) && IsParameter(x.c1) && pauses == 2;
}
// Evaluated by the compiler, so a slot out of range in a row stops the build and costs nothing at
// run time.
static_assert(AllOf(kExchangerPass1, IsValidMember), "exchanger pass-1 row");
// Samples of the macro arithmetic at both ends of the slot groups. Hot cell 5 has its block at 786
// + 50 = 836 and cold cell 1 at 836 + 10 = 846, so the ten-slot blocks of the two sides follow
// each other without a gap or an overlap.
static_assert(Cell(kE2, Pass1Side::Hot, 1).record == 118 &&
                  Cell(kE2, Pass1Side::Cold, 5).record == 127 &&
                  Cell(kE2, Pass1Side::Cold, 1).pro == 846 &&
                  Cell(kE2, Pass1Side::Hot, 5).pro == 836 &&
                  Cell(kE2, Pass1Side::Cold, 5).mu == 775 &&
                  Cell(kE2, Pass1Side::Hot, 1).mu == 766,
              "EchangeurAPlaques1D2 slots");

constexpr const ExchangerPass1Member& kE1 = kExchangerPass1[Exchanger1Pass1];
// The same samples for the other exchanger, plus the ends of the wall slots, which
// CellsAtTheStride does not compare: kw of wall 1 is 432 = 719 - 287 and dW of wall 5 is 411 = 698
// - 287.
static_assert(Cell(kE1, Pass1Side::Hot, 1).record == 108 &&
                  Cell(kE1, Pass1Side::Cold, 5).record == 117 &&
                  Cell(kE1, Pass1Side::Cold, 1).pro == 559 &&
                  Cell(kE1, Pass1Side::Hot, 5).pro == 549 &&
                  Cell(kE1, Pass1Side::Cold, 5).mu == 488 &&
                  Cell(kE1, Pass1Side::Hot, 1).mu == 479 && kE1.walls[0].kw == 432 &&
                  kE1.walls[4].dW == 411,
              "EchangeurAPlaques1D1 slots");
// Each of its cells is the cell of EchangeurAPlaques1D2 287 slots lower, its hot mean
// enthalpy 10 states lower.
constexpr bool CellsAtTheStride() {
  // Compares the slots that keep a fixed distance. The helper slots and the pressure references
  // are left out, because they do not: the cold inlet of cell 1 is DP[127] in one exchanger and
  // DP[108] in the other.
  for (int s = 0; s < Pass1SideCount; ++s)
    for (int i = 0; i < Pass1CellCount; ++i) {
      // a belongs to EchangeurAPlaques1D1 and b to EchangeurAPlaques1D2, so the distances are
      // subtracted from b.
      const Pass1Cell& a = kE1.cells[s][i];
      const Pass1Cell& b = kE2.cells[s][i];
      // For hot cell 1, qm is W[745] in EchangeurAPlaques1D2 and W[458] in EchangeurAPlaques1D1,
      // and 745 - 287 = 458. The record numbers do not use this distance; they are 10 apart, 118
      // and 108 for the same cell.
      const int stride = 287;
      if (a.qm != b.qm - stride || a.qu != b.qu - stride || a.mu != b.mu - stride ||
          a.dp != b.dp - stride || a.pm != b.pm - stride || a.lambda != b.lambda - stride ||
          a.h != b.h - stride || a.pro != b.pro - stride || a.hm != b.hm - 10 ||
          a.densityUnknown != b.densityUnknown || a.record != b.record - 10)
        return false;
    }
  return true;
}
static_assert(CellsAtTheStride(), "EchangeurAPlaques1D1 stride");

// Every text the model quotes for this exchanger.
struct QuotedText {
  // The string as the macros assemble it from the exchanger's name and the cell's tokens.
  const char* text;
  // The complete expected string. It must be written without the macros, since otherwise both
  // sides would change together and the comparison could not fail.
  const char* quoted;
};
// Cold cell 1 represents the cells whose density is an unknown, cold cell 5 the ones whose density
// is copied from the record; their record checks are ordered differently, so both kinds are
// sampled.
constexpr const Pass1CellTexts& kCold1 = Cell(kE2, Pass1Side::Cold, 1).texts;
constexpr const Pass1CellTexts& kCold5 = Cell(kE2, Pass1Side::Cold, 5).texts;
constexpr const Pass1CellTexts& kHot1 = Cell(kE2, Pass1Side::Hot, 1).texts;
constexpr const Pass1CellTexts& kHot2 = Cell(kE2, Pass1Side::Hot, 2).texts;
constexpr const Pass1CellTexts& kHot5 = Cell(kE2, Pass1Side::Hot, 5).texts;
// Samples the macros instead of listing all cells: the other cells pass different tokens through
// the same macros. After a change to a text macro, its quoted counterpart here has to change too,
// or the build stops.
constexpr QuotedText kQuoted[] = {
    {kE2.mText, "EchangeurAPlaques1D2.M"},
    {kE2.lambdamText, "EchangeurAPlaques1D2.lambdam"},
    {kE2.relation.relationText, "EchangeurAPlaques1D2.Qcf[1] > 0"},
    {kE2.relation.crossingText, "(EchangeurAPlaques1D2.Qcf[1])-(0)"},
    {kCold1.divisor, "max(1E-009, EchangeurAPlaques1D2.muf[1])*EchangeurAPlaques1D2.M"},
    {kCold1.lossNumerator,
     "14423.2*(abs(EchangeurAPlaques1D2.qmf[1])^(-0.097)*EchangeurAPlaques1D2.quf[1]^2*(1472.47+"
     "0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs(EchangeurAPlaques1D2.qmf[1])^(-0.25)))"},
    {kCold1.density, "EchangeurAPlaques1D2.prof[1].d"},
    {kCold1.flowBase, "abs(EchangeurAPlaques1D2.qmf[1])"},
    {kCold1.outletMin, "EchangeurAPlaques1D2.Pcf[2] >= 0.0"},
    {kCold1.prandtlNumerator, "EchangeurAPlaques1D2.muf[1]*EchangeurAPlaques1D2.prof[1].cp"},
    {kCold1.conductivity, "EchangeurAPlaques1D2.lambdaf[1]"},
    {kCold1.prandtlBase,
     "abs(EchangeurAPlaques1D2.muf[1]*EchangeurAPlaques1D2.prof[1].cp/"
     "EchangeurAPlaques1D2.lambdaf[1])"},
    {kHot2.lossNumerator,
     "EchangeurAPlaques1D2.c1*14423.2*abs(EchangeurAPlaques1D2.qmc[2])^(-0.097)*"
     "EchangeurAPlaques1D2.quc[2]^2*(1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*"
     "abs(EchangeurAPlaques1D2.qmc[2])^(-0.25))"},
    {kHot2.density, "EchangeurAPlaques1D2.proc[2].d"},
    {kCold5.meanPressureMin, "EchangeurAPlaques1D2.Pmf[5] >= 0.0"},
    {kHot5.viscosityMin, "EchangeurAPlaques1D2.muc[5] >= 0.0"},
    {kHot1.propertyCall,
     "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph("
     "EchangeurAPlaques1D2.Pmc[1], EchangeurAPlaques1D2.Hmc[1], EchangeurAPlaques1D2.modec)"},
    {kCold5.propertyCall,
     "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph("
     "EchangeurAPlaques1D2.Pmf[5], EchangeurAPlaques1D2.Hmf[5], EchangeurAPlaques1D2.modef)"},
    {kHot1.conductivityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
     "EchangeurAPlaques1D2.proc[1].d, EchangeurAPlaques1D2.proc[1].T)"},
    {kCold5.viscosityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
     "EchangeurAPlaques1D2.prof[5].d, EchangeurAPlaques1D2.prof[5].T)"},
    {kE2.walls[4].sumText,
     "EchangeurAPlaques1D2.hc[5]+EchangeurAPlaques1D2.hf[5]+EchangeurAPlaques1D2.hc[5]*"
     "EchangeurAPlaques1D2.hf[5]*EchangeurAPlaques1D2.emetal/EchangeurAPlaques1D2.lambdam"},
    {kCold5.record[0].bounds.minText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.x >= 0.0"},
    {kCold5.record[0].bounds.maxText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.x <= 1.0"},
    {kCold5.record[1].bounds.minText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.cp >= 1E-009"},
    {kCold5.record[1].bounds.maxText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.cp <= 1E+060"},
    {kCold5.record[2].bounds.minText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.s >= -1000000.0"},
    {kCold5.record[2].bounds.maxText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.s <= 1000000.0"},
    {kCold5.record[3].bounds.minText,
     "EchangeurAPlaques1D2.prof[5]_rec2.127_.u >= -100000000.0"},
    {kCold5.record[3].bounds.maxText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.u <= 100000000.0"},
    {kCold5.record[4].bounds.minText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.T >= 200.0"},
    {kCold5.record[4].bounds.maxText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.T <= 6000.0"},
    {kCold5.record[5].bounds.minText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.d >= 1E-009"},
    {kCold5.record[5].bounds.maxText, "EchangeurAPlaques1D2.prof[5]_rec2.127_.d <= 100000.0"},
    {kCold5.d.minText, "EchangeurAPlaques1D2.prof[5].d >= 1E-009"},
    {kCold5.d.maxText, "EchangeurAPlaques1D2.prof[5].d <= 100000.0"},
    {kCold5.T.minText, "EchangeurAPlaques1D2.prof[5].T >= 200.0"},
    {kCold5.T.maxText, "EchangeurAPlaques1D2.prof[5].T <= 6000.0"},
    {kCold5.cp.minText, "EchangeurAPlaques1D2.prof[5].cp >= 1E-009"},
    {kCold5.cp.maxText, "EchangeurAPlaques1D2.prof[5].cp <= 1E+060"},
};
// The characters have to be compared, not the pointers: whether two equal string literals share an
// address is left open by the language.
static_assert(AllOf(kQuoted, [](const QuotedText& t) { return SameText(t.text, t.quoted); }),
              "EchangeurAPlaques1D2 texts");
constexpr const Pass1CellTexts& kE1Hot5 = Cell(kE1, Pass1Side::Hot, 5).texts;
constexpr const Pass1CellTexts& kE1Cold5 = Cell(kE1, Pass1Side::Cold, 5).texts;
constexpr const Pass1CellTexts& kE1Hot1 = Cell(kE1, Pass1Side::Hot, 1).texts;
constexpr QuotedText kQuoted1D1[] = {
    {kE1.mText, "EchangeurAPlaques1D1.M"},
    {kE1.relation.relationText, "EchangeurAPlaques1D1.Qcf[1] > 0"},
    {kE1.relation.crossingText, "(EchangeurAPlaques1D1.Qcf[1])-(0)"},
    {kE1.lambdamText, "EchangeurAPlaques1D1.lambdam"},
    {kE1Hot5.meanPressureMin, "EchangeurAPlaques1D1.Pmc[5] >= 0.0"},
    {kE1Hot5.record[0].bounds.minText, "EchangeurAPlaques1D1.proc[5]_rec2.116_.x >= 0.0"},
    {kE1Hot5.d.minText, "EchangeurAPlaques1D1.proc[5].d >= 1E-009"},
    {kE1Hot5.d.maxText, "EchangeurAPlaques1D1.proc[5].d <= 100000.0"},
    {kE1Hot5.viscosityMin, "EchangeurAPlaques1D1.muc[5] >= 0.0"},
    {kE1Cold5.viscosityMin, "EchangeurAPlaques1D1.muf[5] >= 0.0"},
    {kE1Hot5.divisor, "max(1E-009, EchangeurAPlaques1D1.muc[5])*EchangeurAPlaques1D1.M"},
    {kE1Hot5.flowBase, "abs(EchangeurAPlaques1D1.qmc[5])"},
    {kE1Hot5.lossNumerator,
     "EchangeurAPlaques1D1.c1*14423.2*abs(EchangeurAPlaques1D1.qmc[5])^(-0.097)*"
     "EchangeurAPlaques1D1.quc[5]^2*(1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*"
     "abs(EchangeurAPlaques1D1.qmc[5])^(-0.25))"},
    {kE1Hot5.density, "EchangeurAPlaques1D1.proc[5].d"},
    {kE1Cold5.lossNumerator,
     "14423.2*(abs(EchangeurAPlaques1D1.qmf[5])^(-0.097)*EchangeurAPlaques1D1.quf[5]^2*(1472.47+"
     "0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmf[5])^(-0.25)))"},
    {kE1Cold5.density, "EchangeurAPlaques1D1.prof[5].d"},
    {kE1Hot5.prandtlNumerator, "EchangeurAPlaques1D1.muc[5]*EchangeurAPlaques1D1.proc[5].cp"},
    {kE1Hot5.conductivity, "EchangeurAPlaques1D1.lambdac[5]"},
    {kE1Hot5.prandtlBase,
     "abs(EchangeurAPlaques1D1.muc[5]*EchangeurAPlaques1D1.proc[5].cp/"
     "EchangeurAPlaques1D1.lambdac[5])"},
    {Cell(kE1, Pass1Side::Cold, 1).texts.outletMin, "EchangeurAPlaques1D1.Pcf[2] >= 0.0"},
    {kE1.walls[4].sumText,
     "EchangeurAPlaques1D1.hc[5]+EchangeurAPlaques1D1.hf[5]+EchangeurAPlaques1D1.hc[5]*"
     "EchangeurAPlaques1D1.hf[5]*EchangeurAPlaques1D1.emetal/EchangeurAPlaques1D1.lambdam"},
    {kE1Hot5.propertyCall,
     "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph("
     "EchangeurAPlaques1D1.Pmc[5], EchangeurAPlaques1D1.Hmc[5], EchangeurAPlaques1D1.modec)"},
    {kE1Cold5.propertyCall,
     "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph("
     "EchangeurAPlaques1D1.Pmf[5], EchangeurAPlaques1D1.Hmf[5], EchangeurAPlaques1D1.modef)"},
    {kE1Hot5.viscosityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
     "EchangeurAPlaques1D1.proc[5].d, EchangeurAPlaques1D1.proc[5].T)"},
    {kE1Cold5.viscosityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
     "EchangeurAPlaques1D1.prof[5].d, EchangeurAPlaques1D1.prof[5].T)"},
    {kE1Hot5.conductivityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
     "EchangeurAPlaques1D1.proc[5].d, EchangeurAPlaques1D1.proc[5].T)"},
    {kE1Cold5.conductivityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
     "EchangeurAPlaques1D1.prof[5].d, EchangeurAPlaques1D1.prof[5].T)"},
    {kE1Hot1.cp.minText, "EchangeurAPlaques1D1.proc[1].cp >= 1E-009"},
    {kE1Hot1.cp.maxText, "EchangeurAPlaques1D1.proc[1].cp <= 1E+060"},
};
static_assert(AllOf(kQuoted1D1, [](const QuotedText& t) { return SameText(t.text, t.quoted); }),
              "EchangeurAPlaques1D1 texts");

// The texts of the later pass: hot cell 1 and the wall of cell 1 of EchangeurAPlaques1D2, and
// the publications of both exchangers.
constexpr const Pass1CellTexts& kE2Hot1 = Cell(kE2, Pass1Side::Hot, 1).texts;
constexpr const Pass1CellTexts& kE1Cold3 = Cell(kE1, Pass1Side::Cold, 3).texts;
// The publication entries are addressed by position: 0 is x, 5 is s and 6 is u. Entries 1 to 4 are
// the derivatives, which have no bound texts to compare.
constexpr QuotedText kQuotedPass2[] = {
    {kE2Hot1.viscosityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
     "EchangeurAPlaques1D2.proc[1].d, EchangeurAPlaques1D2.proc[1].T)"},
    {kE2Hot1.viscosityMin, "EchangeurAPlaques1D2.muc[1] >= 0.0"},
    {kE2Hot1.divisor, "max(1E-009, EchangeurAPlaques1D2.muc[1])*EchangeurAPlaques1D2.M"},
    {kE2Hot1.flowBase, "abs(EchangeurAPlaques1D2.qmc[1])"},
    {kE2Hot1.lossNumerator,
     "EchangeurAPlaques1D2.c1*14423.2*abs(EchangeurAPlaques1D2.qmc[1])^(-0.097)*"
     "EchangeurAPlaques1D2.quc[1]^2*(1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*"
     "abs(EchangeurAPlaques1D2.qmc[1])^(-0.25))"},
    {kE2Hot1.density, "EchangeurAPlaques1D2.proc[1].d"},
    {kE2Hot1.cp.minText, "EchangeurAPlaques1D2.proc[1].cp >= 1E-009"},
    {kE2Hot1.cp.maxText, "EchangeurAPlaques1D2.proc[1].cp <= 1E+060"},
    {kE2Hot1.prandtlNumerator, "EchangeurAPlaques1D2.muc[1]*EchangeurAPlaques1D2.proc[1].cp"},
    {kE2Hot1.conductivity, "EchangeurAPlaques1D2.lambdac[1]"},
    {kE2Hot1.prandtlBase,
     "abs(EchangeurAPlaques1D2.muc[1]*EchangeurAPlaques1D2.proc[1].cp/"
     "EchangeurAPlaques1D2.lambdac[1])"},
    {kE2.walls[0].sumText,
     "EchangeurAPlaques1D2.hc[1]+EchangeurAPlaques1D2.hf[1]+EchangeurAPlaques1D2.hc[1]*"
     "EchangeurAPlaques1D2.hf[1]*EchangeurAPlaques1D2.emetal/EchangeurAPlaques1D2.lambdam"},
    {kCold5.publication[0].bounds.minText, "EchangeurAPlaques1D2.prof[5].x >= 0.0"},
    {kCold5.publication[0].bounds.maxText, "EchangeurAPlaques1D2.prof[5].x <= 1.0"},
    {kCold5.publication[5].bounds.minText, "EchangeurAPlaques1D2.prof[5].s >= -1000000.0"},
    {kCold5.publication[5].bounds.maxText, "EchangeurAPlaques1D2.prof[5].s <= 1000000.0"},
    {kCold5.publication[6].bounds.minText, "EchangeurAPlaques1D2.prof[5].u >= -100000000.0"},
    {kCold5.publication[6].bounds.maxText, "EchangeurAPlaques1D2.prof[5].u <= 100000000.0"},
    {kCold1.publication[6].bounds.minText, "EchangeurAPlaques1D2.prof[1].u >= -100000000.0"},
    {kE1Hot5.publication[5].bounds.maxText, "EchangeurAPlaques1D1.proc[5].s <= 1000000.0"},
    {kE1Cold3.publication[0].bounds.maxText, "EchangeurAPlaques1D1.prof[3].x <= 1.0"},
};
static_assert(AllOf(kQuotedPass2, [](const QuotedText& t) { return SameText(t.text, t.quoted); }),
              "texts of the later pass");
// The publication copies x, the four derivatives, s and u, and carries no bounds on the
// derivatives.
constexpr bool IsPublication(const FieldCopy (&p)[7]) {
  // The expected sequence of the copied fields. T, d and cp are absent because Properties and
  // CopyCp handle them, with the density of cold cells 1 to 4 staying an unknown.
  constexpr RecordField order[] = {FieldX,    FieldDuhp, FieldDuph, FieldDdph,
                                   FieldDdhp, FieldS,    FieldU};
  for (int k = 0; k < 7; ++k) {
    if (p[k].field != order[k]) return false;
    // Positions 0, 5 and 6 are x, s and u. An entry without bounds is recognised by a null
    // minText, so the test fails both when a bound is missing and when a derivative has gained
    // one.
    const bool bounded = k == 0 || k >= 5;
    if ((p[k].bounds.minText != nullptr) != bounded) return false;
  }
  return true;
}
// Walks through both exchangers, both sides and five cells, 20 publications in all, and stops at
// the first one that deviates.
constexpr bool PublicationsInOrder() {
  for (const ExchangerPass1Member& x : kExchangerPass1)
    for (const auto& side : x.cells)
      for (const Pass1Cell& c : side)
        if (!IsPublication(c.texts.publication)) return false;
  return true;
}
static_assert(PublicationsInOrder(), "publication fields");

// Cold cells 1 to 4 test d before T; the other records T before d.
static_assert(kCold1.record[4].field == FieldD && kCold5.record[4].field == FieldT &&
                  kHot1.record[4].field == FieldT,
              "record check order");

#undef ZEN_PAUSE
#undef ZEN_ENTHALPY
#undef ZEN_STEP
#undef ZEN_COLD_HYDRAULICS
#undef ZEN_COLD_CELL
#undef ZEN_COLD_TRANSFER
#undef ZEN_HOT_CELL
#undef ZEN_WALL
#undef ZEN_E2_COLD
#undef ZEN_E2_HOT
#undef ZEN_E2
#undef ZEN_HOT_HYDRAULICS
#undef ZEN_HOT_TRANSFER
#undef ZEN_E1_COLD
#undef ZEN_E1_HOT
#undef ZEN_E1

// ---- The statements ---------------------------------------------------------------------

namespace {

// Keeps the divisor of Ratio away from zero when the viscosity is zero or tiny: with mu = 0 and M
// = 500 the term is 5E-007 and not 0. The divisor text spells the same number out.
constexpr double ViscosityFloor = 1E-009;
// Below this value of qm the Flag step stores 1, and both Loss and HeatTransfer give 0. That also
// keeps the negative powers in the friction law away from a base of zero.
constexpr double LowFlowLimit = 0.001;
// The part of the cell's W[dp] that lies between two neighbouring boundaries. It is 1/5 for five
// cells, so it depends on the number of cells.
constexpr double PressureShare = 0.2;
// This factor and the three bracket constants are also spelled out in the loss texts, and the two
// have to agree.
constexpr double LossFactor = 14423.2;
constexpr double BracketBase = 1472.47;
constexpr double BracketChannels = 0.77;
constexpr double BracketFlow = 104.97;
constexpr double TransferFactor = 11.245;

// Hides from the statements whether a boundary pressure is given or computed. A computed one is
// valid only after the BoundaryPressure step of the preceding cell or, on the hot side, after
// whatever fills that slot of W.
double Pressure(const Pass1Pressure& p, const double* W, const double* DP) {
  return p.parameter ? DP[p.index] : W[p.index];
}

// W holds doubles, while the property call takes the mode as an integer.
int Mode(const Pass1SideRow& side, const double* W) {
  return arrayops::TruncateToInteger(W[side.mode]);
}

// The plate friction law of one cell, 0 under the low-flow flag.
double Loss(const ExchangerPass1Member& x, Pass1Side s, const Pass1Cell& c, const double* W,
            const double* DP, const double* H) {
  // Depends on the Flag step of this cell having run in the same evaluation; otherwise the
  // decision rests on an old qm. Leaving here also skips the powers and the division, so none of
  // their checks applies to a cell at rest.
  if (H[c.flag] == 1.0) return 0.0;
  const Pass1CellTexts& t = c.texts;
  const double qm = std::fabs(W[c.qm]);
  const double bracketPower = CheckedPow(qm, t.flowBase, -0.25, "-0.25");
  const double lossPower = CheckedPow(qm, t.flowBase, -0.097, "-0.097");
  // The hot law is scaled by the parameter c1, the cold law is not. This is the one difference
  // between the sides, and the hot numerator text shows it as a leading c1.
  const double factor = s == Pass1Side::Hot ? DP[x.c1] * LossFactor : LossFactor;
  // A cold cell with qm = 1, qu = 0.5, M = 1 and d = 1000 gives 14423.2 * 0.25 * (1472.47 + 0 +
  // 104.97) / 1000, about 5688. The parentheses fix the order of the rounding, so regrouping the
  // product may change the last digits of the residuals.
  const double numerator =
      ((factor * lossPower) * Square(W[c.qu])) *
      ((BracketBase + BracketChannels * (W[x.m] - 1.0)) + BracketFlow * bracketPower);
  // Density comes from W, not from the record. For cold cells 1 to 4 it is the current value of
  // the unknown, which is why their losses can be computed before their properties; for the other
  // cells Properties must have stored it first.
  return SafeDivide(numerator, t.lossNumerator, W[c.pro + FieldD], t.density);
}

// The coefficient is 11.245 * |qm|^0.8 * |Pr|^0.4 * lambda. With qm = 1000, Pr = 2 and lambda =
// 0.63 this is about 11.245 * 251.2 * 1.32 * 0.63, or 2348. It needs Ratio, Flag, Conductivity and
// CopyCp of the same cell beforehand.
double HeatTransfer(const Pass1Cell& c, const double* W, const double* H) {
  if (H[c.flag] == 1.0) return 0.0;
  const Pass1CellTexts& t = c.texts;
  const double lambda = W[c.lambda];
  // The Prandtl number mu * cp / lambda: 0.0003 * 4200 / 0.63 = 2. The cp read here is the copy in
  // W, so a forgotten CopyCp would leave an old value in the formula without any message.
  const double prandtl =
      SafeDivide(W[c.mu] * W[c.pro + FieldCp], t.prandtlNumerator, lambda, t.conductivity);
  const double flowPower = CheckedPow(std::fabs(W[c.qm]), t.flowBase, 0.8, "0.8");
  const double prandtlPower = CheckedPow(std::fabs(prandtl), t.prandtlBase, 0.4, "0.4");
  return ((TransferFactor * flowPower) * prandtlPower) * lambda;
}

// Evaluates water at the cell's mean pressure and its mean enthalpy state, stores the full result
// in the cell's record, and copies only d and T to W. The other fields stay in the record for
// CopyCp and Publish to fetch later.
void Properties(const Pass1SideRow& side, const Pass1Cell& c, ModelInstanceData* data,
                const double* X, double* W) {
  const Pass1CellTexts& t = c.texts;
  // Points into the model's data and not to a local buffer, so the record outlives this call and
  // later stretches can still read it.
  double* record = RecordTemporary(data, c.record);
  {
    // The inner braces end the call site before the section reset and the bound checks, so it
    // covers the property call alone.
    CallSite call(t.propertyCall);
    StoreFields(kept::Water_Ph(call, W[c.pm], X[c.hm], Mode(side, W)), record);
  }
  RuntimeSectionReset();
  CheckRecord(record, t.record);
  // With an unknown density W keeps the value it was given, and the computed density remains in
  // the record alone. Copying it here would overwrite the unknown that the loss of this cell has
  // already used.
  if (!c.densityUnknown) {
    W[c.pro + FieldD] = record[FieldD];
    RuntimeSectionReset();
    AssertBounds(W[c.pro + FieldD], t.d);
  }
  // The temperature is copied in both cases, since the conductivity, the viscosity and the wall's
  // temperature difference read it from W.
  W[c.pro + FieldT] = record[FieldT];
  RuntimeSectionReset();
  AssertBounds(W[c.pro + FieldT], t.T);
}

}  // namespace

// Executes one step of a program. Steps hand their results on through W, H and the records and
// nothing is returned, so a step is correct only if the ones that write its operands have run in
// the same evaluation.
void ExchangerPass1Statement(const ExchangerPass1Member& x, const Pass1Step& s,
                             ModelInstanceData* data, const double* X, double* W,
                             const double* DP, double* Z, const int* IUSER) {
  double* H = HelperVar(data);
  const int sideIndex = static_cast<int>(s.side);
  const Pass1SideRow& side = x.sides[sideIndex];
  // Enthalpy steps have cell -1; index 0 is substituted so that the references below are valid to
  // form. Those steps do not read them.
  const Pass1Cell& c = x.cells[sideIndex][s.cell < 0 ? 0 : s.cell];
  const Pass1Wall& wall = x.walls[s.cell < 0 ? 0 : s.cell];
  const Pass1Cell& hot = x.cells[static_cast<int>(Pass1Side::Hot)][s.cell < 0 ? 0 : s.cell];
  const Pass1Cell& cold = x.cells[static_cast<int>(Pass1Side::Cold)][s.cell < 0 ? 0 : s.cell];
  switch (s.op) {
    case Pass1Op::Pause:
      return;
    case Pass1Op::AbsFlow:
      // The absolute flow is stored once per side and then used by ChannelFlow and by Ratio in the
      // five cells, so it has to be the side's first step.
      H[side.absFlow] = std::fabs(W[side.flow]);
      if (s.side == Pass1Side::Cold) RuntimeSectionReset();
      return;
    case Pass1Op::InverseM:
      // Run once per program, in the first stretch. Both sides use the result, and in
      // EchangeurAPlaques1D2 the hot side does so only after the first pause, so H must keep it
      // between the stretches.
      H[x.inverseM] = SafeDivide(1.0, "1.0", W[x.m], x.mText);
      return;
    case Pass1Op::ChannelFlow:
      // The flow per unit of M is the same along a side. It is computed in one cell, and the other
      // cells obtain it through CopyChannelFlow.
      W[c.qu] = H[x.inverseM] * H[side.absFlow];
      return;
    case Pass1Op::Ratio:
      // qm is |flow| / (max(1E-009, mu) * M). With a flow of 150, mu = 0.0003 and M = 500 the term
      // is 0.15, its inverse 6.667 and qm 1000. Both intermediate values have helper slots of
      // their own.
      H[c.muTerm] = ScalarMax(ViscosityFloor, W[c.mu]) * W[x.m];
      H[c.inverse] = SafeDivide(1.0, "1.0", H[c.muTerm], c.texts.divisor);
      W[c.qm] = H[c.inverse] * H[side.absFlow];
      return;
    case Pass1Op::CopyChannelFlow:
      // Reads the cell named by the side row, so the ChannelFlow step of that cell must come first
      // in the program.
      W[c.qu] = W[x.cells[sideIndex][side.computing].qu];
      return;
    case Pass1Op::Flag:
      // The comparison is strict: qm = 0.0005 sets the flag, while exactly 0.001 does not and is
      // computed by the full laws.
      H[c.flag] = AsReal(W[c.qm] < LowFlowLimit);
      return;
    case Pass1Op::Loss:
      W[c.dp] = Loss(x, s.side, c, W, DP, H);
      return;
    case Pass1Op::Relation:
      // Stores the flow direction as a number, 1 for a flow above zero. It has to precede the
      // BoundaryPressure steps, all of which read this one result.
      H[x.direction] = AsReal(EvaluateRelation(data, Z, IUSER, x.relation, W[side.flow], 0.0) != 0);
      return;
    case Pass1Op::BoundaryPressure: {
      const double inlet = Pressure(c.inlet, W, DP);
      // With an inlet of 300000 and a dp of 5000 the next boundary gets 301000 for a positive flow
      // and 299000 otherwise; a flow of exactly zero takes the second branch. Since the result is
      // the inlet of the following cell, the cells must be run in the order 1 to 4.
      W[c.outlet] = IsTrue(H[x.direction]) ? inlet + PressureShare * W[c.dp]
                                           : inlet - PressureShare * W[c.dp];
      AssertMin(W[c.outlet], 0.0, c.texts.outletMin);
      return;
    }
    case Pass1Op::MeanPressure:
      // Both boundaries must be final at this point. For cold cells 1 to 4 that means after their
      // own BoundaryPressure step, while cell 5 needs only the one of cell 4, its other end being
      // a parameter.
      W[c.pm] = 0.5 * (Pressure(c.inlet, W, DP) + Pressure(c.outletPressure, W, DP));
      AssertMin(W[c.pm], 0.0, c.texts.meanPressureMin);
      return;
    case Pass1Op::Properties:
      Properties(side, c, data, X, W);
      return;
    case Pass1Op::Conductivity: {
      CallSite call(c.texts.conductivityCall);
      // Uses d and T from W, so in a cell with an unknown density the conductivity follows the
      // unknown and not the density in the record.
      W[c.lambda] = Transport::cond_industrial_dT(W[c.pro + FieldD], W[c.pro + FieldT]);
      return;
    }
    case Pass1Op::Viscosity: {
      {
        // As in Properties, the braces close the call site before the result is checked.
        CallSite call(c.texts.viscosityCall);
        W[c.mu] = kept::visc_dT(call, W[c.pro + FieldD], W[c.pro + FieldT]);
      }
      RuntimeSectionReset();
      AssertMin(W[c.mu], 0.0, c.texts.viscosityMin);
      return;
    }
    case Pass1Op::CopyCp:
      // Taken from the stored record, so the step may come long after Properties: hot cell 1 of
      // EchangeurAPlaques1D1 fills its record in the first stretch and copies cp in the second.
      W[c.pro + FieldCp] = RecordTemporary(data, c.record)[FieldCp];
      RuntimeSectionReset();
      AssertBounds(W[c.pro + FieldCp], c.texts.cp);
      return;
    case Pass1Op::HeatTransfer:
      W[c.h] = HeatTransfer(c, W, H);
      return;
    case Pass1Op::WallProduct:
      // Kept in a helper because WallRest needs it twice, in the metal term of the sum and as the
      // numerator of the coefficient.
      H[wall.product] = W[hot.h] * W[cold.h];
      return;
    case Pass1Op::WallConductivity:
      // lambdam is the same for all five walls, so one division per program is enough. It must
      // stand before the first WallRest.
      H[x.inverseLambdam] = SafeDivide(1.0, "1.0", DP[x.lambdam], x.lambdamText);
      return;
    case Pass1Op::WallRest:
      // With hc = hf = 2000, 1/lambdam = 0.0625 and emetal = 0.0008 the sum is 4000 + 4000000 *
      // 0.0625 * 0.0008 = 4200, and kw becomes 4000000 / 4200, about 952.4. If both cells are
      // flagged as low flow, hc, hf and this sum are all 0 when they reach WallQuotient.
      H[wall.sum] = (W[hot.h] + W[cold.h]) + (H[x.inverseLambdam] * H[wall.product]) * DP[x.emetal];
      H[wall.inverse] = WallQuotient(W[hot.h], W[cold.h], 1.0, "1.0", H[wall.sum], wall.sumText);
      W[wall.kw] = H[wall.inverse] * H[wall.product];
      H[wall.surfaceTerm] = W[wall.kw] * W[x.surface];
      // Hot minus cold, so dW is positive when heat passes from the hot to the cold side.
      // Continuing the numbers above, a surface of 10 and a difference of 20 give about 190476.
      H[wall.difference] = W[hot.pro + FieldT] - W[cold.pro + FieldT];
      W[wall.dW] = H[wall.surfaceTerm] * H[wall.difference];
      return;
    case Pass1Op::HalfEnthalpy:
      // The half is stored because two boundaries use it. In EchangeurAPlaques1D1, H[139] serves
      // both neighbours of Hcf[5], and H[145], written in the first stretch, is read again in the
      // last one.
      H[s.helper] = 0.5 * W[s.source];
      return;
    case Pass1Op::BoundaryEnthalpy: {
      // The state is the average of a cell's two boundary enthalpies, so the unknown boundary is
      // twice the mean minus the known one. A mean of 300000 and a neighbour of 320000 give -2 *
      // (160000 - 300000) = 280000. A chain has to run outwards from the known boundary, as each
      // target is the source of the next step.
      const double half = s.helper >= 0 ? H[s.helper] : 0.5 * W[s.source];
      W[s.target] = -2.0 * (half - X[s.mean]);
      return;
    }
    case Pass1Op::InletDifference:
      // Subtracts the pressure at the inlet of the step's cell, so unlike the enthalpy steps this
      // one needs a valid cell along with its target and source.
      W[s.target] = W[s.source] - Pressure(c.inlet, W, DP);
      return;
    case Pass1Op::Publish:
      // Copies x, the four derivatives, s and u from the record to the cell's block in W, with the
      // bounds listed in the texts. Properties must have filled the record before.
      CopyRecordFields(RecordTemporary(data, c.record), W + c.pro, c.texts.publication);
      return;
  }
}

// The program is a parameter separate from the member, so another list of steps can run on the
// same table of slots. Stretches are numbered from 0.
void ExchangerProgramStretch(const ExchangerPass1Member& x, const Pass1Step* program,
                             int programLength, int stretch, ModelInstanceData* data,
                             const double* X, double* W, const double* DP, double* Z,
                             const int* IUSER) {
  int k = 0;
  // When the last pause to be skipped is counted, the loop still advances k, so k ends just behind
  // it. Stretch 0 skips nothing, and a number beyond the last pause leaves k at the program's end,
  // so nothing is run.
  for (int pauses = 0; k < programLength && pauses < stretch; ++k)
    if (program[k].op == Pass1Op::Pause) ++pauses;
  // Stops at the next pause or, in the last stretch, at the end of the program.
  for (; k < programLength && program[k].op != Pass1Op::Pause; ++k)
    ExchangerPass1Statement(x, program[k], data, X, W, DP, Z, IUSER);
}

// Within one evaluation the stretches must be called in the order 0, 1, 2, with the same data and
// W. Later ones read helpers and records left by earlier ones, such as the inverse of M and the
// stored half enthalpies, and the caller computes the remaining inputs between the calls.
void ExchangerPass1(const ExchangerPass1Member& x, int stretch, ModelInstanceData* data,
                    const double* X, double* W, const double* DP, double* Z, const int* IUSER) {
  ExchangerProgramStretch(x, x.program, x.programLength, stretch, data, X, W, DP, Z, IUSER);
}
