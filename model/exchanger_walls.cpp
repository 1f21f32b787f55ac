// The heat exchange of the cells of EchangeurAPlaques1D1 (model/exchanger_walls.h).
#include "model/exchanger_walls.h"

#include <cmath>

#include "media/water_if97.h"
#include "model/exchanger_cells.h"
#include "model/families.h"
#include "source/checked.h"

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

namespace {

// One side of a cell: its flux, viscosity, record, conductivity and coefficient, with the
// texts of the conductivity call, the division and the two powers.
struct HeatSide {
  // Index into W, not the flux itself: cell 1 has 458 on the c side and 463 on the f side. The int
  // members of this struct are all such slot numbers.
  int flux;          // W: qm
  int viscosity;     // W: mu
  // Slot of the record's first field, the temperature; the other fields are reached by offset.
  // Records lie ten slots apart, c side before f side: cell 1 has 509 and 559, cell 5 has 549 and
  // 599.
  int properties;    // W: the record pro (T, d, u, s, cp, ...)
  int conductivity;  // W: lambda
  int coefficient;   // W: h
  // The five texts stand in the order in which ZEN_SIDE lists them, because the table is filled by
  // position. Each spells out the operand computed beside it, so a changed formula needs its text
  // changed too.
  const char* conductivityCall;
  const char* productText;   // mu*pro.cp
  const char* lambdaText;    // lambda
  const char* fluxText;      // abs(qm)
  const char* prandtlText;   // abs(mu*pro.cp/lambda)
};

// One row ties both equations of a cell together: HeatExchangeCell writes the power slot and the
// f-side derivative, and WallCell later reads the same power slot for the c-side derivative. Rows
// are filled by position, so the member order must match ZEN_HEAT_CELL.
struct HeatCell {
  HeatSide c, f;
  int global;          // W: K[k]
  // Counted positive from the c side to the f side: added in the f equation, subtracted in the c
  // equation.
  int power;           // W: dW[k]
  int fEnthalpy;       // F: der(Hmf[k])
  // Neighbouring cells share a face: slot 453 is the inlet of cell 1 and the outlet of cell 2.
  // With a positive flow the f side runs from face 6 to face 1, against the c side.
  int fFaceIn, fFaceOut;  // W: Hcf[k + 1] and Hcf[k]
  // History slots follow the order in which the cells are evaluated. The f side takes 103 for cell
  // 5 up to 107 for cell 1; the c side takes 108 to 111 for cells 2 to 5 and 112 for cell 1, so no
  // two equations share one.
  int fHistory;
  int cEnthalpy;       // F: der(Hmc[k])
  // The upper face of one cell is the lower face of the next, as 443 is for cells 1 and 2. The two
  // end faces, 167 and 198, belong to the neighbouring volumes and lie outside the run 443 to 446,
  // so the rows pass faces explicitly instead of deriving them from k.
  int cFaceUp, cFaceDown;  // W: the c-side face enthalpies after and before the cell
  int cHistory;
  const char* platesText;     // hc*hf*emetal, over lambdam
  const char* productText;    // hc*hf
  const char* sumText;        // hc+hf+hc*hf*emetal/lambdam
  ScalarEquationText fText;
  ScalarEquationText cText;
};

// The exchanger's slots that every cell reads.
constexpr int kFlowF = 451;    // W: Qcf[1]
constexpr int kFlowC = 166;    // W: VolumeD2.Cs1.Q
constexpr int kLambdaM = 93;   // DP: lambdam
constexpr int kVolumeC = 98;   // DP: Vc
constexpr int kVolumeF = 99;   // DP: Vf
constexpr int kMetal = 100;    // DP: emetal
// Read from W, unlike the plate and volume constants above, which index DP.
constexpr int kArea = 437;     // W: the per-cell exchange area
// One fifth, for five equal cells. The figure is also written as "0.2*" in the denominator texts,
// so both must change with the number of cells.
constexpr double kWallShare = 0.2;  // of the side's volume in one cell
constexpr double kCorrelation = 11.245;
// This exponent and the next are repeated as the literals "0.8" and "0.4" in the CheckedPow calls.
constexpr double kFluxExponent = 0.8;
constexpr double kPrandtlExponent = 0.4;

#define ZEN_E "EchangeurAPlaques1D1."
// Expands to five comma-separated initialisers, not one string. The cell number is turned into
// text with #k, so it must be a plain digit such as 3, not a constant's name.
#define ZEN_SIDE(S, P, k)                                                                  \
  "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT(" ZEN_E P "["  \
  #k "].d, " ZEN_E P "[" #k "].T)",                                                          \
      ZEN_E "mu" S "[" #k "]*" ZEN_E P "[" #k "].cp", ZEN_E "lambda" S "[" #k "]",           \
      "abs(" ZEN_E "qm" S "[" #k "])",                                                       \
      "abs(" ZEN_E "mu" S "[" #k "]*" ZEN_E P "[" #k "].cp/" ZEN_E "lambda" S "[" #k "])"
// k the cell, n = k + 1, up/down the c-side faces with their texts.
#define ZEN_HEAT_CELL(k, n, up, down, upText, downText)                                     \
  {{457 + k, 478 + k, 499 + 10 * k, 488 + k, 421 + k, ZEN_SIDE("c", "proc", k)},            \
   {462 + k, 483 + k, 549 + 10 * k, 493 + k, 426 + k, ZEN_SIDE("f", "prof", k)},            \
   431 + k, 406 + k, 10 + k, 452 + k, 451 + k, 108 - k, 5 + k, up, down,                     \
   k == 1 ? 112 : 106 + k,                                                                  \
   ZEN_E "hc[" #k "]*" ZEN_E "hf[" #k "]*" ZEN_E "emetal",                                  \
   ZEN_E "hc[" #k "]*" ZEN_E "hf[" #k "]",                                                  \
   ZEN_E "hc[" #k "]+" ZEN_E "hf[" #k "]+" ZEN_E "hc[" #k "]*" ZEN_E "hf[" #k "]*" ZEN_E    \
         "emetal/" ZEN_E "lambdam",                                                         \
   {"der(" ZEN_E "Hmf[" #k "])",                                                            \
    ZEN_E "Qcf[1]*" ZEN_E "Hcf[" #n "]-" ZEN_E "Qcf[1]*" ZEN_E "Hcf[" #k "]+" ZEN_E          \
          "dW[" #k "]",                                                                     \
    "0.2*(" ZEN_E "Vf*" ZEN_E "prof[" #k "].d)"},                                            \
   {"der(" ZEN_E "Hmc[" #k "])",                                                            \
    " -(VolumeD2.Cs1.Q*" upText "-VolumeD2.Cs1.Q*" downText "+" ZEN_E "dW[" #k "])",         \
    "0.2*(" ZEN_E "Vc*" ZEN_E "proc[" #k "].d)"}}
// By cell, k = 1..5 at k - 1.
constexpr HeatCell kHeatCells[] = {
    ZEN_HEAT_CELL(1, 2, 443, 167, ZEN_E "Hcc[2]", "VolumeD2.Cs1.h"),
    ZEN_HEAT_CELL(2, 3, 444, 443, ZEN_E "Hcc[3]", ZEN_E "Hcc[2]"),
    ZEN_HEAT_CELL(3, 4, 445, 444, ZEN_E "Hcc[4]", ZEN_E "Hcc[3]"),
    ZEN_HEAT_CELL(4, 5, 446, 445, ZEN_E "Hcc[5]", ZEN_E "Hcc[4]"),
    ZEN_HEAT_CELL(5, 6, 198, 446, "VolumeC2.Ce2.h", ZEN_E "Hcc[5]"),
};
#undef ZEN_HEAT_CELL
#undef ZEN_SIDE
#undef ZEN_E

// The record is tested at cp, offset 4, the furthest field read here, so the upper bound covers
// temperature and density as well.
constexpr bool IsValidSide(const HeatSide& s) {
  return IsAuxiliary(s.flux) && IsAuxiliary(s.viscosity) && IsAuxiliary(s.properties + 4) &&
         IsAuxiliary(s.conductivity) && IsAuxiliary(s.coefficient);
}
constexpr bool IsHistory(int h) { return h >= 0 && h < ModelHistoryCount; }
// Checked at compile time, so a mistyped slot in a row stops the build instead of indexing outside
// W, F or the step histories.
static_assert(AllOf(kHeatCells,
                    [](const HeatCell& c) {
                      return IsValidSide(c.c) && IsValidSide(c.f) && IsAuxiliary(c.global) &&
                             IsAuxiliary(c.power) && IsValid(FRef(c.fEnthalpy)) &&
                             IsValid(FRef(c.cEnthalpy)) && IsAuxiliary(c.fFaceIn) &&
                             IsAuxiliary(c.cFaceUp) && IsAuxiliary(c.cFaceDown) &&
                             IsHistory(c.fHistory) && IsHistory(c.cHistory);
                    }),
              "heat cell row");
// The slot is written both here and in the exchanger's own row; this stops the build if only one
// of them is changed.
static_assert(kExchangers[EchangeurAPlaques1D1].cell == kArea, "the exchange area");
// The f side's slots are those of the cold cells of the mixed system.
static_assert(AllOf(kColdCells,
                    [](const ColdCell& cell) {
                      // The pointer difference recovers the row number, which works because the
                      // lambda receives a reference to the array element itself. The cold cells
                      // must therefore stand in the same order as this table, cell 1 first.
                      const HeatSide& f = kHeatCells[&cell - kColdCells].f;
                      return f.flux == cell.massFlux && f.viscosity == cell.viscosity &&
                             f.properties == cell.properties &&
                             kHeatCells[&cell - kColdCells].fEnthalpy == cell.enthalpy;
                    }),
              "the cold cells' slots");

// The texts the model quotes.
constexpr const HeatCell& kCell5 = kHeatCells[4];
// Cell 5 stands for texts that vary only with the cell number. The c-side numerators are compared
// for all five cells, because their face names are passed by hand in each row.
static_assert(
    SameText(kCell5.c.conductivityCall,
             "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
             "EchangeurAPlaques1D1.proc[5].d, EchangeurAPlaques1D1.proc[5].T)") &&
        SameText(kCell5.f.conductivityCall,
                 "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
                 "EchangeurAPlaques1D1.prof[5].d, EchangeurAPlaques1D1.prof[5].T)") &&
        SameText(kCell5.c.productText,
                 "EchangeurAPlaques1D1.muc[5]*EchangeurAPlaques1D1.proc[5].cp") &&
        SameText(kCell5.c.lambdaText, "EchangeurAPlaques1D1.lambdac[5]") &&
        SameText(kCell5.c.fluxText, "abs(EchangeurAPlaques1D1.qmc[5])") &&
        SameText(kCell5.c.prandtlText,
                 "abs(EchangeurAPlaques1D1.muc[5]*EchangeurAPlaques1D1.proc[5].cp/"
                 "EchangeurAPlaques1D1.lambdac[5])") &&
        SameText(kCell5.f.productText,
                 "EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp") &&
        SameText(kCell5.f.lambdaText, "EchangeurAPlaques1D1.lambdaf[5]") &&
        SameText(kCell5.f.fluxText, "abs(EchangeurAPlaques1D1.qmf[5])") &&
        SameText(kCell5.f.prandtlText,
                 "abs(EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp/"
                 "EchangeurAPlaques1D1.lambdaf[5])") &&
        SameText(kCell5.platesText,
                 "EchangeurAPlaques1D1.hc[5]*EchangeurAPlaques1D1.hf[5]*"
                 "EchangeurAPlaques1D1.emetal") &&
        SameText(kCell5.productText, "EchangeurAPlaques1D1.hc[5]*EchangeurAPlaques1D1.hf[5]") &&
        SameText(kCell5.sumText,
                 "EchangeurAPlaques1D1.hc[5]+EchangeurAPlaques1D1.hf[5]+"
                 "EchangeurAPlaques1D1.hc[5]*EchangeurAPlaques1D1.hf[5]*"
                 "EchangeurAPlaques1D1.emetal/EchangeurAPlaques1D1.lambdam") &&
        SameText(kCell5.fText.name, "der(EchangeurAPlaques1D1.Hmf[5])") &&
        SameText(kCell5.fText.numeratorText,
                 "EchangeurAPlaques1D1.Qcf[1]*EchangeurAPlaques1D1.Hcf[6]-"
                 "EchangeurAPlaques1D1.Qcf[1]*EchangeurAPlaques1D1.Hcf[5]+"
                 "EchangeurAPlaques1D1.dW[5]") &&
        SameText(kCell5.fText.denominatorText,
                 "0.2*(EchangeurAPlaques1D1.Vf*EchangeurAPlaques1D1.prof[5].d)") &&
        SameText(kHeatCells[1].cText.name, "der(EchangeurAPlaques1D1.Hmc[2])") &&
        SameText(kHeatCells[1].cText.denominatorText,
                 "0.2*(EchangeurAPlaques1D1.Vc*EchangeurAPlaques1D1.proc[2].d)") &&
        SameText(kHeatCells[1].cText.numeratorText,
                 " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[3]-VolumeD2.Cs1.Q*"
                 "EchangeurAPlaques1D1.Hcc[2]+EchangeurAPlaques1D1.dW[2])") &&
        SameText(kHeatCells[2].cText.numeratorText,
                 " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[4]-VolumeD2.Cs1.Q*"
                 "EchangeurAPlaques1D1.Hcc[3]+EchangeurAPlaques1D1.dW[3])") &&
        SameText(kHeatCells[3].cText.numeratorText,
                 " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[5]-VolumeD2.Cs1.Q*"
                 "EchangeurAPlaques1D1.Hcc[4]+EchangeurAPlaques1D1.dW[4])") &&
        SameText(kHeatCells[4].cText.numeratorText,
                 " -(VolumeD2.Cs1.Q*VolumeC2.Ce2.h-VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[5]+"
                 "EchangeurAPlaques1D1.dW[5])") &&
        SameText(kHeatCells[0].cText.numeratorText,
                 " -(VolumeD2.Cs1.Q*EchangeurAPlaques1D1.Hcc[2]-VolumeD2.Cs1.Q*VolumeD2.Cs1.h+"
                 "EchangeurAPlaques1D1.dW[1])"),
    "heat cell texts");

// Offsets from the record's first slot: for the c side of cell 1, at 509, density is W[510] and
// heat capacity W[513]. Temperature is at offset 0.
constexpr int kDensity = 1, kHeatCapacity = 4;  // fields of a record

// One side's conductivity (kept in `stored`, then copied) and coefficient.
void SideCoefficient(const HeatSide& s, double& stored, double* W) {
  // Points into W, so the cell's property record must be filled before this runs.
  const double* pro = W + s.properties;
  {
    // The inner block ends the call site right after the conductivity call, so the division and
    // powers below run outside it.
    CallSite site(s.conductivityCall);
    // Density goes first, although temperature comes first in the record.
    stored = Transport::cond_industrial_dT(pro[kDensity], pro[0]);
  }
  W[s.conductivity] = stored;
  // The signed flux is compared, so a negative flux also gives 0, while exactly 0.001 goes on to
  // the correlation. The conductivity is already stored by then, so it is updated in both cases.
  if (W[s.flux] < HeatTransferMinFlux) {
    W[s.coefficient] = 0.0;
    return;
  }
  // This is the Prandtl number: viscosity 0.001, heat capacity 4200 and conductivity 0.6 give 7.
  const double prandtl = SafeDivide(W[s.viscosity] * pro[kHeatCapacity], s.productText,
                                    W[s.conductivity], s.lambdaText);
  const double p1 =
      kCorrelation * CheckedPow(std::fabs(W[s.flux]), s.fluxText, kFluxExponent, "0.8");
  const double p2 = CheckedPow(std::fabs(prandtl), s.prandtlText, kPrandtlExponent, "0.4");
  // With flux 100, Prandtl number 7 and conductivity 0.6, p1 is about 447.7 and p2 about 2.18,
  // giving a coefficient near 585.
  W[s.coefficient] = (p1 * p2) * W[s.conductivity];
}

}  // namespace

// Must run before WallCell for the same cell, which takes the power from W. k is not checked and
// must be 1 to 5; conductivities needs room for ten values, cell 3 using entries 4 and 5.
void HeatExchangeCell(int k, double* conductivities, ModelInstanceData* data, double* F,
                      double* W, const double* DP, const int* IUSER) {
  const HeatCell& c = kHeatCells[k - 1];
  SideCoefficient(c.c, conductivities[2 * (k - 1)], W);
  SideCoefficient(c.f, conductivities[2 * (k - 1) + 1], W);
  const double hc = W[c.c.coefficient], hf = W[c.f.coefficient];
  // The plate's resistance, scaled by hc*hf. Coefficients 2000 and 3000 with a 0.0005 plate of
  // conductivity 15 give 3000 / 15 = 200.
  const double plates = SafeDivide((hc * hf) * DP[kMetal], c.platesText, DP[kLambdaM],
                                   "EchangeurAPlaques1D1.lambdam");
  // Equals 1 / (1/hc + 1/hf + emetal/lambdam), but without dividing by a coefficient: if only one
  // side is 0, the result is simply 0. For the figures above, 6000000 / 5200 is about 1154.
  W[c.global] = SafeDivide(hc * hf, c.productText, (hc + hf) + plates, c.sumText);
  // The properties slots are used without an offset, so this is the temperature difference,
  // positive when the c side is hotter.
  W[c.power] = (W[c.global] * W[kArea]) * (W[c.c.properties] - W[c.f.properties]);
  const double q = W[kFlowF];
  // Energy balance over the mass in the cell. Flow 10, face enthalpies 200000 in and 210000 out,
  // and power 150000 give a numerator of 50000; volume 0.05 and density 990 give 9.9, so the
  // derivative is about 5050.
  ScalarEquation(F[c.fEnthalpy], data->named.stepHistory[c.fHistory],
                 (q * W[c.fFaceIn] - q * W[c.fFaceOut]) + W[c.power],
                 (kWallShare * DP[kVolumeF]) * W[c.f.properties + kDensity], ScalarForm::Singular,
                 c.fText, data, IUSER);
}

// W is read-only here: the power is the value HeatExchangeCell last left for this cell, not
// recomputed.
void WallCell(int k, ModelInstanceData* data, double* F, const double* W, const double* DP,
              const int* IUSER) {
  const HeatCell& c = kHeatCells[k - 1];
  const double q = W[kFlowC];
  // The minus covers both the transport and the power, so heat given to the f side lowers this
  // enthalpy. Flow 10, faces 290000 and 300000, and power 150000 give -(-100000 + 150000) =
  // -50000.
  ScalarEquation(F[c.cEnthalpy], data->named.stepHistory[c.cHistory],
                 -((q * W[c.cFaceUp] - q * W[c.cFaceDown]) + W[c.power]),
                 (kWallShare * DP[kVolumeC]) * W[c.c.properties + kDensity], ScalarForm::Singular,
                 c.cText, data, IUSER);
}
