// The cell partials that links 7 to 10 of the initial chain evaluate in their entries.
#include <cmath>

#include "media/water_if97.h"
#include "model/initial_jacobian_entries.h"

namespace {

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

// Evaluates two partial derivatives for chosen exchanger cell sides: pressure loss by velocity and
// viscosity by density. A constant table indexed by LinkCell holds the slots and expression texts,
// and the two functions look up their row and apply the formula to the current W. A row leaves -1
// or a null text where it has no data for a partial, so a caller must pair the cell with a
// function its row can serve.
struct LinkCellSide {
  bool hot;                  // c side: the factor c1 and the form 2.0*(K*(c1*14423.2*...))
  int flag;                  // HelperVar: the low-flow flag; -1 where the entries read none
  int qm, qu, d, T;          // W
  const char* flowBase;      // "abs(EX.qmS[I])"
  const char* lossSlope;     // the numerator of d dp / d qu
  const char* density;       // "EX.proS[I].d"
  const char* viscosityCall; // the call text of d mu / d d
};

// The loss formula reads M and c1 from these fixed slots, which fits because the rows with a slope
// text belong to EchangeurAPlaques1D1. A velocity row for another exchanger would need slots of
// its own.
constexpr int Exchanger1M = 478;  // W: EchangeurAPlaques1D1.M
constexpr int Exchanger1C1 = 103; // DP: EchangeurAPlaques1D1.c1

#define ZEN_EX1 "EchangeurAPlaques1D1"
#define ZEN_EX2 "EchangeurAPlaques1D2"
#define ZEN_K(EX, S, I) \
  "(1472.47+0.77*(" EX ".M-1)+104.97*abs(" EX ".qm" S "[" I "])^(-0.25))"
// The slots follow from the cell number: I = 2 gives flow 459, velocity 469, density 520 and
// temperature 519. The flag falls by 3 per cell and is therefore passed in.
#define ZEN_HOT(I, flag)                                                                     \
  {true, flag, 457 + I, 467 + I, 500 + 10 * I, 499 + 10 * I, "abs(" ZEN_EX1 ".qmc[" #I "])",  \
   "2.0*(" ZEN_K(ZEN_EX1, "c", #I) "*(" ZEN_EX1 ".c1*14423.2*abs(" ZEN_EX1 ".qmc[" #I         \
   "])^(-0.097)*" ZEN_EX1 ".quc[" #I "]))",                                                  \
   ZEN_EX1 ".proc[" #I "].d", nullptr}
#define ZEN_COLD(EX, I, qm, qu, d, T, flag, slope)                                           \
  {false, flag, qm, qu, d, T, "abs(" EX ".qmf[" #I "])", slope, EX ".prof[" #I "].d",         \
   ZEN_CALL_VISC_DT_DERF EX ".prof[" #I "].d, " EX ".prof[" #I "].T" ZEN_SEEDS_BY_DENSITY}
#define ZEN_COLD_MU(EX, I, d, T) ZEN_COLD(EX, I, -1, -1, d, T, -1, nullptr)

// The row order must be that of LinkCell, where D1f5 stands before D1f1. A swapped row would still
// compile and quietly read another cell's slots.
constexpr LinkCellSide kLinkCells[LinkCellCount] = {
    ZEN_HOT(1, 105), ZEN_HOT(2, 102), ZEN_HOT(3, 99), ZEN_HOT(4, 96), ZEN_HOT(5, 93),
    ZEN_COLD(ZEN_EX1, 5, 467, 477, 600, 599, 138,
             "28846.4*(" ZEN_K(ZEN_EX1, "f", "5") "*(abs(" ZEN_EX1
             ".qmf[5])^(-0.097)*" ZEN_EX1 ".quf[5]))"),
    ZEN_COLD_MU(ZEN_EX1, 1, 560, 559), ZEN_COLD_MU(ZEN_EX1, 2, 570, 569),
    ZEN_COLD_MU(ZEN_EX1, 3, 580, 579), ZEN_COLD_MU(ZEN_EX1, 4, 590, 589),
    ZEN_COLD_MU(ZEN_EX2, 1, 847, 846), ZEN_COLD_MU(ZEN_EX2, 2, 857, 856),
    ZEN_COLD_MU(ZEN_EX2, 3, 867, 866), ZEN_COLD_MU(ZEN_EX2, 4, 877, 876),
};
#undef ZEN_COLD_MU
#undef ZEN_COLD
#undef ZEN_HOT
#undef ZEN_K
#undef ZEN_EX2
#undef ZEN_EX1

}  // namespace

double CellLossByVelocity(LinkCell cell, const LinkCellInputs& in) {
  const LinkCellSide& s = kLinkCells[cell];
  // Tested before the powers, since both exponents are negative and a zero flow has no finite
  // result.
  if (HelperVar(in.data)[s.flag] != 0) return 0.0;
  const double base = std::fabs(in.W[s.qm]);
  const double p1 = CheckedPow(base, s.flowBase, -0.097, "-0.097");
  const double p2 = CheckedPow(base, s.flowBase, -0.25, "-0.25");
  const double k = 1472.47 + 0.77 * (in.W[Exchanger1M] - 1) + 104.97 * p2;
  // Both forms hold the same factor 2 * 14423.2 = 28846.4, but the hot one also has c1. Cold
  // example: M = 1, |qm| = 1, qu = 1 and d = 1000 give k = 1577.44 and about 45503.5. The grouping
  // matches the slope texts.
  const double numerator = s.hot ? 2.0 * (k * (in.DP[Exchanger1C1] * 14423.2 * p1 * in.W[s.qu]))
                                 : 28846.4 * (k * (p1 * in.W[s.qu]));
  return SafeDivide(numerator, s.lossSlope, in.W[s.d], s.density);
}

// Seeding d with 1.0 and T with 0.0 makes the forward derivative the partial by density alone. The
// c rows have no call text and no use here.
double CellViscosityByDensity(LinkCell cell, const double* W) {
  const LinkCellSide& s = kLinkCells[cell];
  return TransportDerivative(s.viscosityCall,
                             [&] { return Transport::visc_dT_derf(W[s.d], W[s.T], 1.0, 0.0); });
}
