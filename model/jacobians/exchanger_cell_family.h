// model/jacobians/: the analytic Jacobian chains of initialization.nonlinear[2] and
// simulation.nonlinear[3]: their links, structure tables, entries and families, and this cell
// family that both use. It may include every other folder of the model; the systems reach
// their chains through declarations below (model/kit/jacobian_chain.h,
// model/simulation/system3.h).
//
// The exchanger cell family of the analytic Jacobians: the partial derivatives of one side of
// one cell of a plate heat exchanger with respect to its own variables, written once over a
// descriptor of the cell side (its W slots, the places where the residual evaluation keeps
// its low-flow flag and flow ratios, its derivative records and its texts).
//
// For a cell side with flow Q, the residual evaluation has
//   qm = abs(Q) / (max(1E-009, mu) M),  qu = abs(Q) / M,  Pr = mu cp / lambda,
//   h  = 11.245 abs(qm)^0.8 abs(Pr)^0.4 lambda                       (0 under the flag z),
//   dp = C 14423.2 abs(qm)^-0.097 qu^2 (1472.47 + 0.77 (M - 1) + 104.97 abs(qm)^-0.25) / d
//                                                                      (0 under the flag z),
// with C = c1 on the hot side (c) and no factor on the cold side (f). The members are the
// partials of h and dp, each 0.0 without any evaluation while the stored flag z is not 0.0 (a
// NaN flag counts as set), and the seeded transport derivatives of the side's properties;
// each one evaluates its divisions and powers in the order of the generated code, with the
// model's texts, so that the first failure is the one the model reports, and multiplies its
// factors left to right as the formulas are written (a square qu^2 is the product qu qu).
//
// Beside them, the partials of a wall's hc hf / D and dqm/dmu, each in the one form every link
// writes. The rest of a chain (products with the exchange coefficient's derivatives, the
// pressure paths) is written in the links over the descriptors' places, since the links group
// those terms differently.
#pragma once

#include "model/kit/equation_kit.h"
#include "model/kit/jacobian_chain.h"
#include "model/kit/property_record.h"
#include "model/plant/families.h"

enum class CellSideKind : unsigned char { Hot, Cold };

struct CellSideTexts {
  const char* prandtlNumerator;     // "EX.muf[5]*EX.prof[5].cp"
  const char* conductivity;         // "EX.lambdaf[5]", the Prandtl ratio's divisor
  const char* conductivitySquare;   // "EX.lambdaf[5]^2"
  const char* prandtlBase;          // "abs(EX.muf[5]*EX.prof[5].cp/EX.lambdaf[5])"
  const char* flowBase;             // "abs(EX.qmf[5])"
  const char* conductivitySlope;    // the numerator of the second term of dh/dlambda
  const char* viscositySlope;       // the numerator of dh/dmu
  const char* capacitySlope;        // the numerator of dh/dcp
  const char* lossFlowSlope;        // the numerator of ddp/dqm, cut to 397 characters and "..."
  const char* lossVelocitySlope;    // the numerator of ddp/dqu
  const char* lossDensitySlope;     // the numerator of ddp/dd
  const char* density;              // "EX.prof[5].d"
  const char* densitySquare;        // "EX.prof[5].d^2"
  const char* channelSquare;        // "(max(1E-009, EX.muf[5])*EX.M)^2"
  const char* viscosityByDensity;   // the four call texts of the transport derivatives
  const char* viscosityByTemperature;
  const char* conductivityByDensity;
  const char* conductivityByTemperature;
};

struct CellSide {
  CellSideKind kind;
  int qm, qu, mu, lambda, cp, d, T;  // W
  int M;                             // W: the exchanger's M
  int c1;                            // DP: the hot side's factor; -1 on the cold side
  // HelperVar places of the residual evaluation: the low-flow flag z, max(1E-009, mu) M and
  // its reciprocal, abs(Q) of the side's flow.
  int flag, channel, channelInverse, absFlow;
  // The derivative records of the side's Water_Ph record in the initial chain
  // (jacobianPropertyDerivative numbers), by its mean pressure and by its mean enthalpy.
  int byPressure, byEnthalpy;
  CellSideTexts texts;
};

// The cell sides of both exchangers: EchangeurAPlaques1D1 (D1) and EchangeurAPlaques1D2 (D2),
// hot side c and cold side f, cells 1 to 5.
enum CellSideId {
  D1c1, D1c2, D1c3, D1c4, D1c5,
  D1f1, D1f2, D1f3, D1f4, D1f5,
  D2c1, D2c2, D2c3, D2c4, D2c5,
  D2f1, D2f2, D2f3, D2f4, D2f5,
  CellSideCount
};

// The wall of a cell as the residual evaluation leaves it (HelperVar places): hc hf, the
// denominator D = hc + hf + (1/lambdam) hc hf emetal, 1/D, K A and proc.T - prof.T; the W slots
// of hc and hf; the text of D^2.
struct CellWall {
  int product, sum, inverse, exchange, difference;  // HelperVar
  int hc, hf;                                       // W
  const char* sumSquare;  // "(EX.hc[2]+EX.hf[2]+EX.hc[2]*EX.hf[2]*EX.emetal/EX.lambdam)^2"
};

// What the chain reads of a whole exchanger: the exchange area of a cell A (W), emetal (DP),
// the stored 1/lambdam and 1/M and the stored truth of "EX.Qcf[1] > 0" (HelperVar).
struct ExchangerStore {
  int area, emetal;
  int inverseLambdam, inverseM, coldDirection;
};

enum CellExchangerId { Exchanger1, Exchanger2, ExchangerCount };

// ---- The texts of a cell side, from the exchanger's name, the side letter and the cell ------

#define ZEN_FAMILY_STR2(x) #x
#define ZEN_FAMILY_STR(x) ZEN_FAMILY_STR2(x)
#define ZEN_FAMILY_QM(EX, S, I) EX ".qm" S "[" I "]"
#define ZEN_FAMILY_QU(EX, S, I) EX ".qu" S "[" I "]"
#define ZEN_FAMILY_MU(EX, S, I) EX ".mu" S "[" I "]"
#define ZEN_FAMILY_LAMBDA(EX, S, I) EX ".lambda" S "[" I "]"
#define ZEN_FAMILY_PRO(EX, S, I) EX ".pro" S "[" I "]"
#define ZEN_FAMILY_PR(EX, S, I) ZEN_FAMILY_MU(EX, S, I) "*" ZEN_FAMILY_PRO(EX, S, I) ".cp"
#define ZEN_FAMILY_PR_RATIO(EX, S, I) ZEN_FAMILY_PR(EX, S, I) "/" ZEN_FAMILY_LAMBDA(EX, S, I)
#define ZEN_FAMILY_SIGN(x) "noEvent((if " x " > 0 then 1 else -1))"
#define ZEN_FAMILY_ABS_QM(EX, S, I) "abs(" ZEN_FAMILY_QM(EX, S, I) ")"
#define ZEN_FAMILY_ABS_PR(EX, S, I) "abs(" ZEN_FAMILY_PR_RATIO(EX, S, I) ")"
#define ZEN_FAMILY_K(EX, S, I) \
  "(1472.47+0.77*(" EX ".M-1)+104.97*" ZEN_FAMILY_ABS_QM(EX, S, I) "^(-0.25))"
// The common start of the three numerators of dh/dlambda, dh/dmu and dh/dcp.
#define ZEN_FAMILY_SLOPE(FACTOR, EX, S, I)                                                \
  FACTOR "*(" ZEN_FAMILY_LAMBDA(EX, S, I) "*(" ZEN_FAMILY_ABS_QM(EX, S, I) "^0.8*("        \
      ZEN_FAMILY_ABS_PR(EX, S, I) "^(-0.6)*(" ZEN_FAMILY_SIGN(ZEN_FAMILY_PR_RATIO(EX, S, I))
// The loss slopes of the cold side (f) and of the hot side (c, with c1).
#define ZEN_FAMILY_LOSS_QM_f(EX, I)                                                          \
  "14423.2*((-0.097)*(" ZEN_FAMILY_K(EX, "f", I) "*(" ZEN_FAMILY_QU(EX, "f", I) "^2*("        \
      ZEN_FAMILY_ABS_QM(EX, "f", I) "^(-1.097)*" ZEN_FAMILY_SIGN(ZEN_FAMILY_QM(EX, "f", I))    \
      ")))-26.2425*(" ZEN_FAMILY_ABS_QM(EX, "f", I) "^(-0.097)*" ZEN_FAMILY_QU(EX, "f", I)     \
      "^2*(" ZEN_FAMILY_ABS_QM(EX, "f", I) "^(-1.25)*"                                         \
      ZEN_FAMILY_SIGN(ZEN_FAMILY_QM(EX, "f", I)) ")))"
#define ZEN_FAMILY_LOSS_QM_c(EX, I)                                                          \
  "(-0.097)*(" ZEN_FAMILY_K(EX, "c", I) "*(" ZEN_FAMILY_QU(EX, "c", I) "^2*(" EX               \
      ".c1*14423.2*(" ZEN_FAMILY_ABS_QM(EX, "c", I) "^(-1.097)*"                               \
      ZEN_FAMILY_SIGN(ZEN_FAMILY_QM(EX, "c", I)) "))))-26.2425*(" EX ".c1*14423.2*"            \
      ZEN_FAMILY_ABS_QM(EX, "c", I) "^(-0.097)*" ZEN_FAMILY_QU(EX, "c", I) "^2*("              \
      ZEN_FAMILY_ABS_QM(EX, "c", I) "^(-1.25)*" ZEN_FAMILY_SIGN(ZEN_FAMILY_QM(EX, "c", I)) "))"
#define ZEN_FAMILY_LOSS_QU_f(EX, I)                                                          \
  "28846.4*(" ZEN_FAMILY_K(EX, "f", I) "*(" ZEN_FAMILY_ABS_QM(EX, "f", I) "^(-0.097)*"        \
      ZEN_FAMILY_QU(EX, "f", I) "))"
#define ZEN_FAMILY_LOSS_QU_c(EX, I)                                                          \
  "2.0*(" ZEN_FAMILY_K(EX, "c", I) "*(" EX ".c1*14423.2*" ZEN_FAMILY_ABS_QM(EX, "c", I)      \
      "^(-0.097)*" ZEN_FAMILY_QU(EX, "c", I) "))"
#define ZEN_FAMILY_LOSS_D_f(EX, I)                                                           \
  "14423.2*(" ZEN_FAMILY_ABS_QM(EX, "f", I) "^(-0.097)*" ZEN_FAMILY_QU(EX, "f", I) "^2*"       \
      ZEN_FAMILY_K(EX, "f", I) ")"
#define ZEN_FAMILY_LOSS_D_c(EX, I)                                                           \
  EX ".c1*14423.2*" ZEN_FAMILY_ABS_QM(EX, "c", I) "^(-0.097)*" ZEN_FAMILY_QU(EX, "c", I)       \
      "^2*" ZEN_FAMILY_K(EX, "c", I)
#define ZEN_FAMILY_CALL(FUNCTION, EX, S, I, SEEDS)                                          \
  FUNCTION ZEN_FAMILY_PRO(EX, S, I) ".d, " ZEN_FAMILY_PRO(EX, S, I) ".T" SEEDS

// The full ddp/dqm numerator of side S (token c or f) of cell I (token) of exchanger EX.
#define ZEN_FAMILY_LOSS_FLOW_TEXT(EX, S, I) ZEN_FAMILY_LOSS_QM_##S(EX, ZEN_FAMILY_STR(I))

// The texts of side S of cell I of exchanger EX, with the stored (cut) ddp/dqm numerator CUT.
#define ZEN_FAMILY_TEXTS(EX, S, I, CUT) ZEN_FAMILY_TEXTS_(EX, S, #S, #I, CUT)
#define ZEN_FAMILY_TEXTS_(EX, S, SS, II, CUT)                                                 \
  {ZEN_FAMILY_PR(EX, SS, II),                                                                \
   ZEN_FAMILY_LAMBDA(EX, SS, II),                                                            \
   ZEN_FAMILY_LAMBDA(EX, SS, II) "^2",                                                       \
   ZEN_FAMILY_ABS_PR(EX, SS, II),                                                            \
   ZEN_FAMILY_ABS_QM(EX, SS, II),                                                            \
   ZEN_FAMILY_SLOPE("0.4", EX, SS, II) "*(" ZEN_FAMILY_PR(EX, SS, II) ")))))",               \
   ZEN_FAMILY_SLOPE("4.498", EX, SS, II) "*" ZEN_FAMILY_PRO(EX, SS, II) ".cp))))",           \
   ZEN_FAMILY_SLOPE("4.498", EX, SS, II) "*" ZEN_FAMILY_MU(EX, SS, II) "))))",               \
   CUT,                                                                                      \
   ZEN_FAMILY_LOSS_QU_##S(EX, II),                                                           \
   ZEN_FAMILY_LOSS_D_##S(EX, II),                                                            \
   ZEN_FAMILY_PRO(EX, SS, II) ".d",                                                          \
   ZEN_FAMILY_PRO(EX, SS, II) ".d^2",                                                        \
   "(max(1E-009, " ZEN_FAMILY_MU(EX, SS, II) ")*" EX ".M)^2",                                \
   ZEN_FAMILY_CALL(ZEN_CALL_VISC_DT_DERF, EX, SS, II, ZEN_SEEDS_BY_DENSITY),                 \
   ZEN_FAMILY_CALL(ZEN_CALL_VISC_DT_DERF, EX, SS, II, ZEN_SEEDS_BY_TEMPERATURE),             \
   ZEN_FAMILY_CALL(ZEN_CALL_COND_DT_DERF, EX, SS, II, ZEN_SEEDS_BY_DENSITY),                 \
   ZEN_FAMILY_CALL(ZEN_CALL_COND_DT_DERF, EX, SS, II, ZEN_SEEDS_BY_TEMPERATURE)}

#define ZEN_FAMILY_D1 "EchangeurAPlaques1D1"
#define ZEN_FAMILY_D2 "EchangeurAPlaques1D2"
#define ZEN_FAMILY_WALL_SQUARE(EX, I)                                                        \
  "(" EX ".hc[" #I "]+" EX ".hf[" #I "]+" EX ".hc[" #I "]*" EX ".hf[" #I "]*" EX ".emetal/"   \
      EX ".lambdam)^2"

// The stored ddp/dqm numerators: the model keeps the first 397 characters and "...".
#define ZEN_FAMILY_CUT(NAME, EX, S, I) \
  inline constexpr auto NAME = StoredText(ZEN_FAMILY_LOSS_FLOW_TEXT(EX, S, I));
ZEN_FAMILY_CUT(kLossFlowD1c1, ZEN_FAMILY_D1, c, 1)
ZEN_FAMILY_CUT(kLossFlowD1c2, ZEN_FAMILY_D1, c, 2)
ZEN_FAMILY_CUT(kLossFlowD1c3, ZEN_FAMILY_D1, c, 3)
ZEN_FAMILY_CUT(kLossFlowD1c4, ZEN_FAMILY_D1, c, 4)
ZEN_FAMILY_CUT(kLossFlowD1c5, ZEN_FAMILY_D1, c, 5)
ZEN_FAMILY_CUT(kLossFlowD1f1, ZEN_FAMILY_D1, f, 1)
ZEN_FAMILY_CUT(kLossFlowD1f2, ZEN_FAMILY_D1, f, 2)
ZEN_FAMILY_CUT(kLossFlowD1f3, ZEN_FAMILY_D1, f, 3)
ZEN_FAMILY_CUT(kLossFlowD1f4, ZEN_FAMILY_D1, f, 4)
ZEN_FAMILY_CUT(kLossFlowD1f5, ZEN_FAMILY_D1, f, 5)
ZEN_FAMILY_CUT(kLossFlowD2c1, ZEN_FAMILY_D2, c, 1)
ZEN_FAMILY_CUT(kLossFlowD2c2, ZEN_FAMILY_D2, c, 2)
ZEN_FAMILY_CUT(kLossFlowD2c3, ZEN_FAMILY_D2, c, 3)
ZEN_FAMILY_CUT(kLossFlowD2c4, ZEN_FAMILY_D2, c, 4)
ZEN_FAMILY_CUT(kLossFlowD2c5, ZEN_FAMILY_D2, c, 5)
ZEN_FAMILY_CUT(kLossFlowD2f1, ZEN_FAMILY_D2, f, 1)
ZEN_FAMILY_CUT(kLossFlowD2f2, ZEN_FAMILY_D2, f, 2)
ZEN_FAMILY_CUT(kLossFlowD2f3, ZEN_FAMILY_D2, f, 3)
ZEN_FAMILY_CUT(kLossFlowD2f4, ZEN_FAMILY_D2, f, 4)
ZEN_FAMILY_CUT(kLossFlowD2f5, ZEN_FAMILY_D2, f, 5)

// ---- The members -----------------------------------------------------------------------------

// Hot cell I of EchangeurAPlaques1D1: proc[I] at W[509 + 10 (I - 1)], muc[I] = W[478 + I] and so
// on; the cold cell likewise from prof[I] at W[559 + 10 (I - 1)].
#define ZEN_FAMILY_D1_HOT(I, channel, inverse, flag, byP, byH)                              \
  {CellSideKind::Hot, 457 + I, 467 + I, 478 + I, 488 + I, 503 + 10 * I, 500 + 10 * I,       \
   499 + 10 * I, 478, 103, flag, channel, inverse, 89, byP, byH,                            \
   ZEN_FAMILY_TEXTS(ZEN_FAMILY_D1, c, I, kLossFlowD1c##I.text)}
#define ZEN_FAMILY_D1_COLD(I, channel, inverse, flag, byP, byH)                             \
  {CellSideKind::Cold, 462 + I, 472 + I, 483 + I, 493 + I, 553 + 10 * I, 550 + 10 * I,      \
   549 + 10 * I, 478, -1, flag, channel, inverse, 106, byP, byH,                            \
   ZEN_FAMILY_TEXTS(ZEN_FAMILY_D1, f, I, kLossFlowD1f##I.text)}
// EchangeurAPlaques1D2: proc[I] at W[786 + 10 I], prof[I] at W[836 + 10 I].
#define ZEN_FAMILY_D2_HOT(I, channel, inverse, flag, byP, byH)                              \
  {CellSideKind::Hot, 744 + I, 754 + I, 765 + I, 775 + I, 790 + 10 * I, 787 + 10 * I,       \
   786 + 10 * I, 765, 122, flag, channel, inverse, 18, byP, byH,                            \
   ZEN_FAMILY_TEXTS(ZEN_FAMILY_D2, c, I, kLossFlowD2c##I.text)}
#define ZEN_FAMILY_D2_COLD(I, channel, inverse, flag, byP, byH)                             \
  {CellSideKind::Cold, 749 + I, 759 + I, 770 + I, 780 + I, 840 + 10 * I, 837 + 10 * I,      \
   836 + 10 * I, 765, -1, flag, channel, inverse, 0, byP, byH,                              \
   ZEN_FAMILY_TEXTS(ZEN_FAMILY_D2, f, I, kLossFlowD2f##I.text)}

// Per cell: the places of max(1E-009, mu) M, its reciprocal and the flag, then the records by
// the mean pressure and by the mean enthalpy.
inline constexpr CellSide kCellSides[CellSideCount] = {
    ZEN_FAMILY_D1_HOT(1, 103, 104, 105, 41, 42),
    ZEN_FAMILY_D1_HOT(2, 100, 101, 102, 39, 40),
    ZEN_FAMILY_D1_HOT(3, 97, 98, 99, 37, 38),
    ZEN_FAMILY_D1_HOT(4, 94, 95, 96, 35, 36),
    ZEN_FAMILY_D1_HOT(5, 91, 92, 93, 33, 34),
    ZEN_FAMILY_D1_COLD(1, 107, 108, 109, 43, 44),
    ZEN_FAMILY_D1_COLD(2, 111, 112, 113, 47, 48),
    ZEN_FAMILY_D1_COLD(3, 114, 115, 116, 49, 50),
    ZEN_FAMILY_D1_COLD(4, 117, 118, 119, 51, 52),
    ZEN_FAMILY_D1_COLD(5, 136, 137, 138, 45, 46),
    ZEN_FAMILY_D2_HOT(1, 278, 279, 280, 5, 6),
    ZEN_FAMILY_D2_HOT(2, 45, 46, 47, 23, 24),
    ZEN_FAMILY_D2_HOT(3, 37, 38, 39, 19, 20),
    ZEN_FAMILY_D2_HOT(4, 29, 30, 31, 15, 16),
    ZEN_FAMILY_D2_HOT(5, 20, 21, 22, 11, 12),
    ZEN_FAMILY_D2_COLD(1, 2, 3, 4, 3, 4),
    ZEN_FAMILY_D2_COLD(2, 6, 7, 8, 21, 22),
    ZEN_FAMILY_D2_COLD(3, 9, 10, 11, 17, 18),
    ZEN_FAMILY_D2_COLD(4, 12, 13, 14, 13, 14),
    ZEN_FAMILY_D2_COLD(5, 15, 16, 17, 1, 2),
};

// The walls of the cells, EchangeurAPlaques1D1 then EchangeurAPlaques1D2, cells 1 to 5.
enum CellWallId {
  D1Wall1, D1Wall2, D1Wall3, D1Wall4, D1Wall5,
  D2Wall1, D2Wall2, D2Wall3, D2Wall4, D2Wall5,
  CellWallCount
};
// hc[I] = W[421 + I], hf[I] = W[426 + I] (D1); W[708 + I], W[713 + I] (D2).
#define ZEN_FAMILY_WALL(EX, base, I, product, sum, inverse, exchange, difference) \
  {product, sum, inverse, exchange, difference, base + I, base + 5 + I,             \
   ZEN_FAMILY_WALL_SQUARE(EX, I)}
inline constexpr CellWall kCellWalls[CellWallCount] = {
    ZEN_FAMILY_WALL(ZEN_FAMILY_D1, 421, 1, 269, 270, 271, 272, 273),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D1, 421, 2, 120, 122, 123, 124, 125),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D1, 421, 3, 126, 127, 128, 129, 130),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D1, 421, 4, 131, 132, 133, 134, 135),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D1, 421, 5, 140, 141, 142, 143, 144),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D2, 708, 1, 281, 282, 283, 284, 285),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D2, 708, 2, 48, 49, 50, 51, 52),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D2, 708, 3, 40, 41, 42, 43, 44),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D2, 708, 4, 32, 33, 34, 35, 36),
    ZEN_FAMILY_WALL(ZEN_FAMILY_D2, 708, 5, 23, 25, 26, 27, 28),
};

inline constexpr ExchangerStore kExchangerStores[ExchangerCount] = {
    {437, 100, 121, 90, 110},
    {724, 119, 24, 1, 5},
};

// The stored truth of "VolumeD2.Cs3.Q > 0", the direction of EchangeurAPlaques1D2's hot flow.
constexpr int Cs3DirectionTruth = 308;

// ---- Reading the places ----------------------------------------------------------------------

// A value the residual evaluation of the same iterate left at HelperVar[k].
inline double Stored(ModelInstanceData* data, int k) { return HelperVar(data)[k]; }

// The inputs every member reads.
struct CellInputs {
  const double* W;
  const double* DP;
  ModelInstanceData* data;
};

// The low-flow flag z of the side: set unless it is 0.0 (a NaN counts as set).
inline bool LowFlow(double flag) { return flag != 0; }

// The z-guarded partials of h: dh/dlambda, dh/dqm, dh/dmu, dh/dcp; and of dp: ddp/dqm, ddp/dqu,
// ddp/dd (the last one negated inside the choice: 0.0, never -0.0, under the flag). The flag is
// the one the residual evaluation of the chain's system stored for the side; the overloads on
// CellInputs read it from the side's place in the initial system's store.
double HeatByConductivity(const CellSide& s, const double* W, double flag);
double HeatByFlow(const CellSide& s, const double* W, double flag);
double HeatByViscosity(const CellSide& s, const double* W, double flag);
double HeatByCapacity(const CellSide& s, const double* W, double flag);
double LossByFlow(const CellSide& s, const double* W, const double* DP, double flag);
double LossByVelocity(const CellSide& s, const double* W, const double* DP, double flag);
double LossByDensity(const CellSide& s, const double* W, const double* DP, double flag);

inline double Flag(const CellSide& s, const CellInputs& in) { return Stored(in.data, s.flag); }
inline double HeatByConductivity(const CellSide& s, const CellInputs& in) {
  return HeatByConductivity(s, in.W, Flag(s, in));
}
inline double HeatByFlow(const CellSide& s, const CellInputs& in) {
  return HeatByFlow(s, in.W, Flag(s, in));
}
inline double HeatByViscosity(const CellSide& s, const CellInputs& in) {
  return HeatByViscosity(s, in.W, Flag(s, in));
}
inline double HeatByCapacity(const CellSide& s, const CellInputs& in) {
  return HeatByCapacity(s, in.W, Flag(s, in));
}
inline double LossByFlow(const CellSide& s, const CellInputs& in) {
  return LossByFlow(s, in.W, in.DP, Flag(s, in));
}
inline double LossByVelocity(const CellSide& s, const CellInputs& in) {
  return LossByVelocity(s, in.W, in.DP, Flag(s, in));
}
inline double LossByDensity(const CellSide& s, const CellInputs& in) {
  return LossByDensity(s, in.W, in.DP, Flag(s, in));
}

// The seeded transport derivatives at the side's (d, T), each under its call text: dmu/dd,
// dmu/dT, dlambda/dd, dlambda/dT. Computed whatever the flag.
double ViscosityByDensity(const CellSide& s, const double* W);
double ViscosityByTemperature(const CellSide& s, const double* W);
double ConductivityByDensity(const CellSide& s, const double* W);
double ConductivityByTemperature(const CellSide& s, const double* W);

// (max(1E-009, mu) M)^2 as a product of the stored factor, and its guarded reciprocal.
inline double ChannelSquare(const CellSide& s, const CellInputs& in) {
  return Stored(in.data, s.channel) * Stored(in.data, s.channel);
}
inline double ChannelSquareReciprocal(const CellSide& s, double square) {
  return ReciprocalOfSquare(square, s.texts.channelSquare);
}

// dqm/dmu, qm = abs(Q) / (max(1E-009, mu) M): -(1/(max(1E-009, mu) M)^2) abs(Q) M times the
// floor's factor (1.0 where max(1E-009, mu) is mu, else 0.0), in the form the link gives it.
inline double FlowByViscosity(const CellSide& s, const CellInputs& in, double reciprocalSquare,
                              double floorFactor) {
  return -reciprocalSquare * Stored(in.data, s.absFlow) * in.W[s.M] * floorFactor;
}

// D^2 of a wall as a product of the stored denominator, and its guarded reciprocal (0 for a
// wall without a film on either side, WallQuotient).
inline double WallSquare(const CellWall& w, ModelInstanceData* data) {
  return Stored(data, w.sum) * Stored(data, w.sum);
}
inline double WallSquareReciprocal(const CellWall& w, double square, const double* W) {
  return WallQuotient(W[w.hc], W[w.hf], 1.0, "1.0", square, w.sumSquare);
}

// The partials of the wall's hc hf / D by hc and by hf, with 1/D^2 as the link formed it:
//   (1/D) hf - ((1/D^2) (hc hf)) (1 + (1/lambdam) emetal hf),
//   (1/D) hc - ((1/D^2) (hc hf)) (1 + (1/lambdam) emetalHc), emetalHc = emetal hc as stored.
inline double WallByHc(const CellWall& w, const ExchangerStore& e, const CellInputs& in,
                       double reciprocalSquare) {
  ModelInstanceData* d = in.data;
  return Stored(d, w.inverse) * in.W[w.hf] -
         reciprocalSquare * Stored(d, w.product) *
             (1.0 + Stored(d, e.inverseLambdam) * in.DP[e.emetal] * in.W[w.hf]);
}
inline double WallByHf(const CellWall& w, const ExchangerStore& e, const CellInputs& in,
                       double reciprocalSquare, double emetalHc) {
  ModelInstanceData* d = in.data;
  return Stored(d, w.inverse) * in.W[w.hc] -
         reciprocalSquare * Stored(d, w.product) * (1.0 + Stored(d, e.inverseLambdam) * emetalHc);
}

// jacobianTemp[t] and field f of derivative record m, for the links' statements.
template <int t>
double& Term(const CellInputs& in) {
  return InitialJacobianTemp<t>(in.data);
}
template <int m>
double Record(const CellInputs& in, RecordField f) {
  return InitialPropertyDerivative<m>(in.data)[f];
}

// The pressure loss of hot cell `side` by the cell's state, ten temporaries from t, one
// statement each: dmu/dT (t), dqm/dmu (t + 1 to t + 4, the max's factor written inline), the
// cell's pressure loss times the direction factor at jacobianTemp[direction] (t + 5),
// differentiated by proc.T (t + 7) and, with dmu/dd (t + 8), by proc.d (t + 9).
template <int t, int side, int direction>
void HotCellLossByState(const CellInputs& in) {
  constexpr const CellSide& c = kCellSides[side];
  const double* W = in.W;
  Term<t>(in) = ViscosityByTemperature(c, W);
  Term<t + 1>(in) = Stored(in.data, c.absFlow) * W[c.M] * MaxFloorDerivative(W[c.mu]);
  Term<t + 2>(in) = ChannelSquare(c, in);
  Term<t + 3>(in) = ChannelSquareReciprocal(c, Term<t + 2>(in));
  Term<t + 4>(in) = -Term<t + 3>(in) * Term<t + 1>(in);
  Term<t + 5>(in) = LossByFlow(c, in) * Term<direction>(in);
  Term<t + 6>(in) = Term<t + 4>(in) * Term<t + 5>(in);
  Term<t + 7>(in) = Term<t>(in) * Term<t + 6>(in);
  Term<t + 8>(in) = ViscosityByDensity(c, W);
  Term<t + 9>(in) =
      Term<t + 8>(in) * Term<t + 6>(in) + LossByDensity(c, in) * Term<direction>(in);
}

// The heat flow of hot cell `side` through hc and the cell's state, 17 temporaries from t, one
// statement each: the wall's dK/dhc times the temperature difference and area (t to t + 4),
// its products with the heat-flow partials (t + 5, t + 7, t + 9), through the flow's dqm/dmu
// at jacobianTemp[flowByViscosity] (t + 6, t + 8), by proc.T with dmu/dT at
// jacobianTemp[viscosityByT] (t + 10 to t + 12), by proc.d with dmu/dd at
// jacobianTemp[viscosityByD] (t + 13 to t + 15), and by cp (t + 16).
template <int t, int side, int wallId, int exchanger, int viscosityByT, int flowByViscosity,
          int viscosityByD>
void HotCellHeatByState(const CellInputs& in) {
  constexpr const CellSide& c = kCellSides[side];
  constexpr const CellWall& wall = kCellWalls[wallId];
  constexpr const ExchangerStore& e = kExchangerStores[exchanger];
  const double* W = in.W;
  ModelInstanceData* d = in.data;
  Term<t>(in) = WallSquare(wall, d);
  Term<t + 1>(in) = WallSquareReciprocal(wall, Term<t>(in), W);
  Term<t + 2>(in) = WallByHc(wall, e, in, Term<t + 1>(in));
  Term<t + 3>(in) = Stored(d, wall.difference) * W[e.area];
  Term<t + 4>(in) = Term<t + 2>(in) * Term<t + 3>(in);
  Term<t + 5>(in) = HeatByFlow(c, in) * Term<t + 4>(in);
  Term<t + 6>(in) = Term<flowByViscosity>(in) * Term<t + 5>(in);
  Term<t + 7>(in) = HeatByViscosity(c, in) * Term<t + 4>(in);
  Term<t + 8>(in) = Term<t + 6>(in) + Term<t + 7>(in);
  Term<t + 9>(in) = HeatByConductivity(c, in) * Term<t + 4>(in);
  Term<t + 10>(in) = ConductivityByTemperature(c, W) * Term<t + 9>(in);
  Term<t + 11>(in) = Term<viscosityByT>(in) * Term<t + 8>(in) + Term<t + 10>(in);
  Term<t + 12>(in) = Term<t + 11>(in) + Stored(d, wall.exchange);
  Term<t + 13>(in) = Term<viscosityByD>(in) * Term<t + 8>(in);
  Term<t + 14>(in) = ConductivityByDensity(c, W) * Term<t + 9>(in);
  Term<t + 15>(in) = Term<t + 13>(in) + Term<t + 14>(in);
  Term<t + 16>(in) = HeatByCapacity(c, in) * Term<t + 4>(in);
}
