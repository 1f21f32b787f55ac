// The long expression texts of link 1 of the initial Jacobian chain: the division texts of
// pump 2's characteristic and of cell 1 of EchangeurAPlaques1D1, and the call texts of that
// cell's transport derivatives. Texts longer than 400 characters are kept as the model stores
// them, cut to 397 and "...".
#pragma once

#include "model/equation_kit.h"
#include "model/jacobian_chain.h"

// The numerator of the derivative of pump 2's head curve by its angle, stored cut.
inline constexpr auto kPump2CurveNumerator = StoredText(
    "2.0*(((1-PompeCentrifugeDyn2.c)*smooth(2, smooth(2, 1/(1+exp((-50.0)*PompeCentrifugeDyn2."
    "w_a)))-smooth(2, 1/(1+exp(50.0*PompeCentrifugeDyn2.w_a))))*tan(PompeCentrifugeDyn2.theta)*"
    "smooth(2, smooth(2, smooth(2, 1/(1+exp((-50.0)*tan(PompeCentrifugeDyn2.theta))))-smooth(2, "
    "1/(1+exp(50.0*tan(PompeCentrifugeDyn2.theta)))))*tan(PompeCentrifugeDyn2.theta))+"
    "PompeCentrifugeDyn2.c)*(tan(PompeCentrifugeDyn2.theta)*(1.0+tan(PompeCentrifugeDyn2.theta)*"
    "tan(PompeCentrifugeDyn2.theta)))");

#define ZEN_X1 "EchangeurAPlaques1D1."
// The additive term of the friction law, with q naming the flow. Its derivative brings down the
// exponent: 104.97 * 0.25 = 26.2425 with abs(q)^(-1.25), the factor found in the loss numerators
// below.
#define ZEN_X1_K(q) "(1472.47+0.77*(" ZEN_X1 "M-1)+104.97*abs(" ZEN_X1 q ")^(-0.25))"
// The suffix s is "c" for the hot side or "f" for the cold side and is pasted into each name, so
// "c" yields muc[1], proc[1].cp and lambdac[1]. The text has no outer parentheses, so a user must
// supply the grouping.
#define ZEN_X1_PR(s)                                                                   \
  ZEN_X1 "mu" s "[1]*" ZEN_X1 "pro" s "[1].cp/" ZEN_X1 "lambda" s "[1]"
#define ZEN_X1_PR_SIGN(s) "noEvent((if " ZEN_X1_PR(s) " > 0 then 1 else -1))"
// "L*(abs(qm)^0.8*(abs(Pr)^(-0.6)*(sign(Pr)*" tail "))))", prefixed by the row's factor.
#define ZEN_X1_HEAT(factor, s, tail)                                                      \
  factor "*(" ZEN_X1 "lambda" s "[1]*(abs(" ZEN_X1 "qm" s "[1])^0.8*(abs(" ZEN_X1_PR(s)  \
         ")^(-0.6)*(" ZEN_X1_PR_SIGN(s) "*" tail "))))"

// The division texts of the cell, cut where the model stores them cut.
inline constexpr const char* kHotViscosityTermSquare =
    "(max(1E-009, " ZEN_X1 "muc[1])*" ZEN_X1 "M)^2";
inline constexpr const char* kColdViscosityTermSquare =
    "(max(1E-009, " ZEN_X1 "muf[1])*" ZEN_X1 "M)^2";
inline constexpr const char* kHotDensitySquare = ZEN_SQUARED(ZEN_X1 "proc[1].d");
inline constexpr const char* kColdDensitySquare = ZEN_SQUARED(ZEN_X1 "prof[1].d");
inline constexpr const char* kHotConductivitySquare = ZEN_SQUARED(ZEN_X1 "lambdac[1]");
inline constexpr const char* kColdConductivitySquare = ZEN_SQUARED(ZEN_X1 "lambdaf[1]");
// The square of the denominator of the heat transfer through both films and the plate, as the
// quotient rule needs it.
inline constexpr const char* kWallSquare =
    "(" ZEN_X1 "hc[1]+" ZEN_X1 "hf[1]+" ZEN_X1 "hc[1]*" ZEN_X1 "hf[1]*" ZEN_X1 "emetal/" ZEN_X1
    "lambdam)^2";
// The product rule over the flow: the first part differentiates abs(qmc)^(-0.097), giving the
// exponent -1.097, and the second the -0.25 power inside the additive term.
inline constexpr auto kHotLossNumerator = StoredText(
    "(-0.097)*(" ZEN_X1_K("qmc[1]") "*(" ZEN_X1 "quc[1]^2*(" ZEN_X1 "c1*14423.2*(abs(" ZEN_X1
    "qmc[1])^(-1.097)*noEvent((if " ZEN_X1 "qmc[1] > 0 then 1 else -1))))))-26.2425*(" ZEN_X1
    "c1*14423.2*abs(" ZEN_X1 "qmc[1])^(-0.097)*" ZEN_X1 "quc[1]^2*(abs(" ZEN_X1
    "qmc[1])^(-1.25)*noEvent((if " ZEN_X1 "qmc[1] > 0 then 1 else -1))))");
inline constexpr const char* kHotLossDensityNumerator =
    ZEN_X1 "c1*14423.2*abs(" ZEN_X1 "qmc[1])^(-0.097)*" ZEN_X1 "quc[1]^2*" ZEN_X1_K("qmc[1]");
// The cold side has no c1 factor and keeps 14423.2 outside the whole sum, so the text cannot be
// made from the hot one by swapping names.
inline constexpr auto kColdLossNumerator = StoredText(
    "14423.2*((-0.097)*(" ZEN_X1_K("qmf[1]") "*(" ZEN_X1 "quf[1]^2*(abs(" ZEN_X1
    "qmf[1])^(-1.097)*noEvent((if " ZEN_X1 "qmf[1] > 0 then 1 else -1)))))-26.2425*(abs(" ZEN_X1
    "qmf[1])^(-0.097)*" ZEN_X1 "quf[1]^2*(abs(" ZEN_X1 "qmf[1])^(-1.25)*noEvent((if " ZEN_X1
    "qmf[1] > 0 then 1 else -1)))))");
// Differentiating quf^2 doubles the constant, 2 * 14423.2 = 28846.4, and leaves quf to the first
// power.
inline constexpr const char* kColdLossFlowNumerator =
    "28846.4*(" ZEN_X1_K("qmf[1]") "*(abs(" ZEN_X1 "qmf[1])^(-0.097)*" ZEN_X1 "quf[1]))";
inline constexpr const char* kColdLossDensityNumerator =
    "14423.2*(abs(" ZEN_X1 "qmf[1])^(-0.097)*" ZEN_X1 "quf[1]^2*" ZEN_X1_K("qmf[1]") ")";
// The name gives the trailing factor, not the variable of differentiation. With Pr = mu cp /
// lambda, the slope along mu is cp / lambda, so the row ending in cp belongs to a change of
// viscosity and the one ending in mu to a change of cp.
inline constexpr const char* kHotHeatByCp = ZEN_X1_HEAT("4.498", "c", ZEN_X1 "proc[1].cp");
// The product mu cp is what remains on top when Pr is differentiated by lambda, which puts
// lambda^2 below.
inline constexpr const char* kHotHeatByMuCp =
    ZEN_X1_HEAT("0.4", "c", "(" ZEN_X1 "muc[1]*" ZEN_X1 "proc[1].cp)");
inline constexpr const char* kHotHeatByMu = ZEN_X1_HEAT("4.498", "c", ZEN_X1 "muc[1]");
inline constexpr const char* kColdHeatByMuCp =
    ZEN_X1_HEAT("0.4", "f", "(" ZEN_X1 "muf[1]*" ZEN_X1 "prof[1].cp)");
inline constexpr const char* kColdHeatByMu = ZEN_X1_HEAT("4.498", "f", ZEN_X1 "muf[1]");
inline constexpr const char* kColdHeatByCp = ZEN_X1_HEAT("4.498", "f", ZEN_X1 "prof[1].cp");

// The transport derivatives' call texts: record REC (proc or prof) of cell 1, SEEDS.
#define ZEN_X1_TRANSPORT(CALL, REC, SEEDS) CALL ZEN_X1 REC "[1].d, " ZEN_X1 REC "[1].T" SEEDS
// The call text supplies the opening and the seeds text the ending, with density before
// temperature between them. Changing the seeds alone turns a derivative by temperature into one by
// density.
inline constexpr const char* kHotViscosityByTemperature =
    ZEN_X1_TRANSPORT(ZEN_CALL_VISC_DT_DERF, "proc", ZEN_SEEDS_BY_TEMPERATURE);
inline constexpr const char* kHotViscosityByDensity =
    ZEN_X1_TRANSPORT(ZEN_CALL_VISC_DT_DERF, "proc", ZEN_SEEDS_BY_DENSITY);
inline constexpr const char* kHotConductivityByTemperature =
    ZEN_X1_TRANSPORT(ZEN_CALL_COND_DT_DERF, "proc", ZEN_SEEDS_BY_TEMPERATURE);
inline constexpr const char* kHotConductivityByDensity =
    ZEN_X1_TRANSPORT(ZEN_CALL_COND_DT_DERF, "proc", ZEN_SEEDS_BY_DENSITY);
// The cold side differs from the hot one only in the record name, prof instead of proc.
inline constexpr const char* kColdConductivityByTemperature =
    ZEN_X1_TRANSPORT(ZEN_CALL_COND_DT_DERF, "prof", ZEN_SEEDS_BY_TEMPERATURE);
inline constexpr const char* kColdConductivityByDensity =
    ZEN_X1_TRANSPORT(ZEN_CALL_COND_DT_DERF, "prof", ZEN_SEEDS_BY_DENSITY);
inline constexpr const char* kColdViscosityByTemperature =
    ZEN_X1_TRANSPORT(ZEN_CALL_VISC_DT_DERF, "prof", ZEN_SEEDS_BY_TEMPERATURE);
#undef ZEN_X1_TRANSPORT
#undef ZEN_X1_HEAT
#undef ZEN_X1_PR_SIGN
#undef ZEN_X1_PR
#undef ZEN_X1_K
#undef ZEN_X1
