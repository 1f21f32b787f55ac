// The member tables and statements of the families of links 5 and 6 of the initial chain.
#include "model/jacobians/initial_families.h"

#include <cmath>
#include <iterator>

#include "source/array_family.h"

// ---- The pump characteristic --------------------------------------------------------------

#define ZEN_PC_QQ(P) P ".Qv_a*" P ".Qv_a"
// The speed is divided by twice, not by its square, because the characteristic computes
// q*q/w_a/w_a as two guarded divisions. P must be a string literal, since the pieces are joined by
// literal concatenation.
#define ZEN_PC_DEN(P) "1.0+" ZEN_PC_QQ(P) "/" P ".w_a/" P ".w_a"
#define ZEN_PC_TAN(P) "tan(" P ".theta)"
// The numerator of the curve's quotient-rule term: 2 times the curve's bracket times
// tan(theta)(1+tan(theta)^2). The first pair of sigmoids is a smooth sign of w_a, the second a
// smooth sign of tan(theta).
#define ZEN_PC_CURVE(P)                                                                    \
  "2.0*(((1-" P ".c)*smooth(2, smooth(2, 1/(1+exp((-50.0)*" P ".w_a)))-smooth(2, "          \
  "1/(1+exp(50.0*" P ".w_a))))*" ZEN_PC_TAN(P) "*smooth(2, smooth(2, smooth(2, "            \
  "1/(1+exp((-50.0)*" ZEN_PC_TAN(P) ")))-smooth(2, 1/(1+exp(50.0*" ZEN_PC_TAN(P)            \
  "))))*" ZEN_PC_TAN(P) ")+" P ".c)*(" ZEN_PC_TAN(P) "*(1.0+" ZEN_PC_TAN(P) "*"            \
  ZEN_PC_TAN(P) "))"

// The table row keeps just a pointer to .text, so the shortened text needs a named constant that
// lives as long as the table.
inline constexpr auto kPump1CurveNumerator = StoredText(ZEN_PC_CURVE("PompeCentrifugeDyn1"));
inline constexpr auto kPump2CurveNumerator = StoredText(ZEN_PC_CURVE("PompeCentrifugeDyn2"));
inline constexpr auto kPump3CurveNumerator = StoredText(ZEN_PC_CURVE("PompeCentrifugeDyn3"));

// The initializer is positional: the texts must stand in the field order of PumpChainTexts. Two
// swapped strings would still compile here, as they share one type, and would attach the wrong
// text to a division.
#define ZEN_PC_TEXTS(P, CURVE)                                                             \
  {ZEN_PC_QQ(P), ZEN_PC_QQ(P) "/" P ".w_a", P ".w_a", ZEN_PC_DEN(P),                        \
   "1.0/(" ZEN_PC_DEN(P) ")", P ".Qv_a", P ".Qv_a/(" ZEN_PC_DEN(P) ")", P ".w_a^2",          \
   "exp((-50.0)*" ZEN_PC_TAN(P) ")*((-50.0)-50.0*(" ZEN_PC_TAN(P) "*" ZEN_PC_TAN(P) "))",    \
   "(1+exp((-50.0)*" ZEN_PC_TAN(P) "))^2",                                                 \
   "exp(50.0*" ZEN_PC_TAN(P) ")*(50.0+50.0*(" ZEN_PC_TAN(P) "*" ZEN_PC_TAN(P) "))",          \
   "(1+exp(50.0*" ZEN_PC_TAN(P) "))^2", CURVE, "(1+" ZEN_PC_TAN(P) "^2)^2",                  \
   "(1+" ZEN_PC_TAN(P) "^2)*" P ".F*(1.0+" ZEN_PC_TAN(P) "*" ZEN_PC_TAN(P) ")",              \
   "(2-" ZEN_PC_TAN(P) ")^2", "(1+exp((-50.0)*" P ".w_a))^2", "(1+exp(50.0*" P ".w_a))^2"}

// Columns two and three are the first numbers of the head products and of the characteristic. Pump
// 1 has three head products, 1120 to 1122, so its characteristic starts at 1123; pump 3 also
// stores #3 and needs four, 1164 to 1167, before 1168.
constexpr PumpChainMember kPumpChain[PumpChainCount] = {
    {Pump1, 1120, 1123, false, RecordPump1ByP, RecordPump1ByH,
     ZEN_PC_TEXTS("PompeCentrifugeDyn1", kPump1CurveNumerator.text)},
    {Pump2, 0, 42, false, RecordPump2ByP, RecordPump2ByH,
     ZEN_PC_TEXTS("PompeCentrifugeDyn2", kPump2CurveNumerator.text)},
    {Pump3, 1164, 1168, true, RecordPump3ByP, RecordPump3ByH,
     ZEN_PC_TEXTS("PompeCentrifugeDyn3", kPump3CurveNumerator.text)},
};
#undef ZEN_PC_TEXTS
#undef ZEN_PC_CURVE
#undef ZEN_PC_TAN
#undef ZEN_PC_DEN
#undef ZEN_PC_QQ

static_assert(AllOf(kPumpChain,
                    [](const PumpChainMember& m) {
                      // For a member with head products, #4 must be directly followed by #5, so a
                      // wrong enthalpyProduct flag or start number stops the build. Pump 2 has
                      // first 0 and skips this test.
                      return (m.first == 0 || (IsInitialJacobianTemp(m.first) &&
                                               PumpChainSlot(m, 4) + 1 == m.characteristic)) &&
                             IsInitialJacobianTemp(m.characteristic) &&
                             IsInitialJacobianTemp(PumpChainSlot(m, 39)) &&
                             IsInitialPropertyDerivative(m.byPressure) &&
                             IsInitialPropertyDerivative(m.byEnthalpy);
                    }),
              "pump member out of range");
// Pump 1 from MID[18195] to MID[18232], pump 3 from MID[18239] to MID[18277]; pump 2's
// characteristic at jacobianTemp[42] to [76].
static_assert(PumpChainSlot(kPumpChain[PumpChain1], 4) == 18197 - 17075 &&
                  PumpChainSlot(kPumpChain[PumpChain1], 39) == 18232 - 17075 &&
                  PumpChainSlot(kPumpChain[PumpChain2], 39) == 76 &&
                  PumpChainSlot(kPumpChain[PumpChain3], 4) == 18242 - 17075 &&
                  PumpChainSlot(kPumpChain[PumpChain3], 39) == 18277 - 17075,
              "pump members' numbers");


// Pump 1's texts as the model quotes them; pump 3's are made by the same macros.
constexpr const PumpChainTexts& kPump1Texts = kPumpChain[PumpChain1].texts;
// The literals are written out in full rather than through the macros, so a changed space or
// bracket in a macro fails here. The curve's text ends in the middle of a variable name because it
// is stored shortened.
static_assert(
    SameText(kPump1Texts.flowSquare, "PompeCentrifugeDyn1.Qv_a*PompeCentrifugeDyn1.Qv_a") &&
        SameText(kPump1Texts.flowSquareBySpeed,
                 "PompeCentrifugeDyn1.Qv_a*PompeCentrifugeDyn1.Qv_a/PompeCentrifugeDyn1.w_a") &&
        SameText(kPump1Texts.speed, "PompeCentrifugeDyn1.w_a") &&
        SameText(kPump1Texts.denominator,
                 "1.0+PompeCentrifugeDyn1.Qv_a*PompeCentrifugeDyn1.Qv_a/PompeCentrifugeDyn1.w_a/"
                 "PompeCentrifugeDyn1.w_a") &&
        SameText(kPump1Texts.angleByFlow,
                 "1.0/(1.0+PompeCentrifugeDyn1.Qv_a*PompeCentrifugeDyn1.Qv_a/"
                 "PompeCentrifugeDyn1.w_a/PompeCentrifugeDyn1.w_a)") &&
        SameText(kPump1Texts.flow, "PompeCentrifugeDyn1.Qv_a") &&
        SameText(kPump1Texts.angleBySpeed,
                 "PompeCentrifugeDyn1.Qv_a/(1.0+PompeCentrifugeDyn1.Qv_a*PompeCentrifugeDyn1.Qv_a/"
                 "PompeCentrifugeDyn1.w_a/PompeCentrifugeDyn1.w_a)") &&
        SameText(kPump1Texts.speedSquare, "PompeCentrifugeDyn1.w_a^2") &&
        SameText(kPump1Texts.tanDownNumerator,
                 "exp((-50.0)*tan(PompeCentrifugeDyn1.theta))*((-50.0)-50.0*(tan("
                 "PompeCentrifugeDyn1.theta)*tan(PompeCentrifugeDyn1.theta)))") &&
        SameText(kPump1Texts.tanDownSquare, "(1+exp((-50.0)*tan(PompeCentrifugeDyn1.theta)))^2") &&
        SameText(kPump1Texts.tanUpNumerator,
                 "exp(50.0*tan(PompeCentrifugeDyn1.theta))*(50.0+50.0*(tan("
                 "PompeCentrifugeDyn1.theta)*tan(PompeCentrifugeDyn1.theta)))") &&
        SameText(kPump1Texts.tanUpSquare, "(1+exp(50.0*tan(PompeCentrifugeDyn1.theta)))^2") &&
        SameText(kPump1Texts.curveNumerator,
                 "2.0*(((1-PompeCentrifugeDyn1.c)*smooth(2, smooth(2, 1/(1+exp((-50.0)*PompeCentri"
                 "fugeDyn1.w_a)))-smooth(2, 1/(1+exp(50.0*PompeCentrifugeDyn1.w_a))))*tan(PompeCen"
                 "trifugeDyn1.theta)*smooth(2, smooth(2, smooth(2, 1/(1+exp((-50.0)*tan(PompeCentr"
                 "ifugeDyn1.theta))))-smooth(2, 1/(1+exp(50.0*tan(PompeCentrifugeDyn1.theta)))))*t"
                 "an(PompeCentrifugeDyn1.theta))+PompeCentrifugeDyn1.c)*(tan(PompeCentrifugeDyn...") &&
        SameText(kPump1Texts.torqueCurveNumerator,
                 "(1+tan(PompeCentrifugeDyn1.theta)^2)*PompeCentrifugeDyn1.F*(1.0+tan("
                 "PompeCentrifugeDyn1.theta)*tan(PompeCentrifugeDyn1.theta))") &&
        SameText(kPump1Texts.twoMinusTanSquare, "(2-tan(PompeCentrifugeDyn1.theta))^2") &&
        SameText(kPump1Texts.speedDownSquare, "(1+exp((-50.0)*PompeCentrifugeDyn1.w_a))^2") &&
        SameText(kPump1Texts.speedUpSquare, "(1+exp(50.0*PompeCentrifugeDyn1.w_a))^2") &&
        SameText(kPumpChain[PumpChain3].texts.speedSquare, "PompeCentrifugeDyn3.w_a^2"),
    "pump texts as the model quotes them");

// The member's places: its helper values, its W block, its temporaries and records.
struct PumpPlaces {
  // The struct is a view and owns nothing: m and p refer to table rows, data and W to the caller's
  // storage.
  const PumpChainMember& m;
  const PumpInit& p;
  ModelInstanceData* data;
  const double* W;
  double h(PumpHelper k) const { return HelperVar(data)[p.helpers[k]]; }
  double w(PumpSlot s) const { return W[p.b + s]; }
  // Takes the member's own number #i, not a jacobianTemp index. It returns a writable reference
  // although the view is const, because the storage belongs to data.
  double& t(int i) const { return ChainTemp(data, PumpChainSlot(m, i)); }
  // Records are numbered from 1 and lie 10 places apart, so record 3 starts 20 places after the
  // first.
  double density(int record) const {
    return MIDAt(data, InitialPropertyDerivativeMID + 10 * (record - 1) + FieldD);
  }
};

// Not for pump 2: its first is 0, so #1, #2 and #4 would land on numbers 0, 1 and 2, outside its
// own range.
void PumpHeadProducts(PumpChainId id, ModelInstanceData* data, const double* W) {
  const PumpPlaces c{kPumpChain[id], kPumpInit[kPumpChain[id].pump], data, W};
  c.t(1) = c.w(PumpHnNom) * c.w(PumpQvNom);
  c.t(2) = c.t(1) * c.w(PumpCra);
  // The condition also protects #4: without the product, #3 and #4 share one number, for pump 1
  // both 1122.
  if (c.m.enthalpyProduct) c.t(3) = c.density(c.m.byEnthalpy) * c.t(2);
  // Built on #2, not on #3, so it is the same for members with and without the enthalpy product.
  // Keep the grouping of the factors: floating-point products round differently when regrouped.
  c.t(4) = (((c.h(HelperInverseWNom) * c.h(HelperInverseRhNom)) * ChainHalfGravity) *
            c.density(c.m.byPressure)) *
           c.t(2);
}

// Reads helper values, the W block and its own earlier temporaries, but none of the head products,
// so it can run alone for pump 2. The helper values must already belong to the current iterate.
// The statements depend on their order, since later ones read earlier numbers.
void PumpCharacteristicTerms(PumpChainId id, ModelInstanceData* data, const double* W) {
  const PumpPlaces c{kPumpChain[id], kPumpInit[kPumpChain[id].pump], data, W};
  const PumpChainTexts& x = c.m.texts;
  auto h = [&](PumpHelper k) { return c.h(k); };
  auto w = [&](PumpSlot s) { return c.w(s); };
  auto t = [&](int i) -> double& { return c.t(i); };
  const double speed = W[c.p.b];
  const double q = w(PumpQva);
  const double th = h(HelperTan);
  const bool on = IsTrue(h(HelperSpeedFlag));
  // The quotients with w_a only above the speed threshold.
  auto denominatorTerm = [&] {
    // Gives 1 + (q/w_a)^2. It is a lambda so that the divisions by w_a run just in the branches
    // where the speed flag is set.
    const double a = SafeDivide(q * q, x.flowSquare, speed, x.speed);
    const double b = SafeDivide(a, x.flowSquareBySpeed, speed, x.speed);
    return 1.0 + b;
  };
  // The derivative of theta = atan(q/w_a) by the flow, w_a/(w_a^2+q^2). With q = 1 and w_a = 2 the
  // denominator is 1.25, its reciprocal 0.8, and #5 is 0.4.
  if (on) {
    const double c = SafeDivide(1.0, "1.0", denominatorTerm(), x.denominator);
    t(5) = SafeDivide(c, x.angleByFlow, speed, x.speed);
  } else {
    // Below the threshold the angle does not react to the flow, and the slot is still written so
    // that no value of an earlier evaluation remains in it.
    t(5) = 0.0;
  }
  // 1+tan^2 is also the derivative of tan(theta) by theta, which is why it recurs as a factor
  // below.
  t(6) = 1.0 + th * th;
  t(7) = th * th;
  t(8) = ChainSigmoidSlope * t(7);
  t(9) = h(HelperOnePlusE3) * h(HelperOnePlusE3);
  // The slopes of the sigmoids of t. Where the exponential stands at its clamp (t = tan(theta)
  // at +-pi/2, a stopped pump with flow) its square overflows and the quotient would be
  // inf/inf; the sigmoid is flat there, and its slope is 0.
  t(10) = std::isinf(t(9)) ? 0.0
                           : SafeDivide(h(HelperE3) * (-ChainSigmoidSlope - t(8)),
                                        x.tanDownNumerator, t(9), x.tanDownSquare);
  t(12) = h(HelperOnePlusE4) * h(HelperOnePlusE4);
  t(13) = std::isinf(t(12)) ? 0.0
                            : SafeDivide(h(HelperE4) * (ChainSigmoidSlope + t(8)),
                                         x.tanUpNumerator, t(12), x.tanUpSquare);
  // Product rule for tan * sign(tan) * tan, with the smooth sign's slope entering as #13 - #10. At
  // theta = 0 both exponentials are 1, so #10 is -50/4 = -12.5, #13 is 12.5 and the slope is 25.
  t(15) = h(HelperInverseTan2) *
          (((h(HelperTanSignTan) * h(HelperSignProduct)) * t(6)) +
           (h(HelperSignTan) * ((th * (t(13) - t(10))) + (h(HelperTanSign) * (1.0 + t(7))))));
  // Half the derivative of 1+tan^2 by theta; the factor 2 is applied where it is used, in #18 and
  // #27. For tan = 1 it is 2, and the full derivative is 4.
  t(16) = th * t(6);
  t(17) = h(HelperOnePlusTan2) * h(HelperOnePlusTan2);
  t(18) = SafeDivide((2.0 * h(HelperCurveNumerator)) * t(16), x.curveNumerator, t(17),
                     x.tanSquareSquare);
  // Quotient rule: #15 is the numerator's derivative over 1+tan^2, #18 the part from the
  // denominator. Together they give the curve's derivative by theta.
  t(20) = t(15) - t(18);
  // #21 and #24 are the two branches of the speed switch, and at least one of them is 0. The sum
  // in #26 therefore picks the active branch without another test, and #22 = 0 also removes the
  // #31 part of #32 at low speed.
  t(21) = on ? h(HelperSpeedSquare) : 0.0;
  t(22) = t(21) * w(PumpCrNom);
  t(23) = (h(HelperInverseTwoMinusTan) * h(HelperOnePlusTan2)) * t(22);
  t(24) = on ? 0.0 : 0.5 * h(HelperSpeedSquare);
  t(25) = t(24) * w(PumpCrNom);
  t(26) = t(23) + t(25);
  t(27) = ((h(HelperInverseTwoMinusTan) * 2.0) * w(PumpF)) * t(16);
  t(28) = h(HelperTwoMinusTan) * h(HelperTwoMinusTan);
  t(29) = SafeDivide(h(HelperTan2Curve) * t(6), x.torqueCurveNumerator, t(28),
                     x.twoMinusTanSquare);
  // The derivative by theta of F(1+tan^2)/(2-tan) with F held fixed; the change of F itself enters
  // #32 through #20. For tan = 1, #27 and #29 are both 4F, so the sum is 8F.
  t(31) = t(27) + t(29);
  t(32) = (t(20) * t(26)) + (t(31) * t(22));
  // The derivative of theta by the speed, -q/(w_a^2+q^2), with the same switch as #5. For q = 1
  // and w_a = 2 it is -(0.8/4) = -0.2.
  if (on) {
    const double c = SafeDivide(q, x.flow, denominatorTerm(), x.denominator);
    t(33) = -(SafeDivide(c, x.angleBySpeed, h(HelperSpeedSquare), x.speedSquare));
  } else {
    t(33) = 0.0;
  }
  t(34) = h(HelperOnePlusE1) * h(HelperOnePlusE1);
  t(35) = ReciprocalOfSquare(t(34), x.speedDownSquare);
  t(36) = h(HelperOnePlusE2) * h(HelperOnePlusE2);
  t(37) = ReciprocalOfSquare(t(36), x.speedUpSquare);
  // The derivative by w_a of the curve's (1-c) term, before the division by 1+tan^2. At w_a = 0
  // the two sigmoid parts give 12.5 each, so the smooth sign of w_a has slope 25 there.
  t(38) = ((h(HelperTanSignTan) * th) * h(HelperOneMinusC)) *
          (((ChainSigmoidSlope * t(35)) * h(HelperE1)) +
           ((ChainSigmoidSlope * t(37)) * h(HelperE2)));
  // The derivative by w_a of a term quadratic in speed: twice the curve value above the threshold,
  // and below it F w_a, from 0.5 F w_a^2. The factor PumpCrNom is not included.
  t(39) = on ? (2.0 * w(PumpTorqueCurve)) * speed : w(PumpF) * speed;
}

// ---- Pressure losses -----------------------------------------------------------------------

#define ZEN_LC_QUOTIENT(P, Q)                                                               \
  "(-2.0)*(" P ".khi*smooth(1, (if noEvent(abs(" Q ") > " P ".eps) then " Q "*abs(" Q        \
  ") else " Q "*" P ".eps))*" P ".A^2)"
#define ZEN_LC_SQUARE(P) "(2.0*(" P ".A^2*" P ".pro.d))^2"

// A non-null numerator text selects the quotient form, here DP5 and DP8. That text names the flow
// by its variable while column four gives its place in W, so both must be changed together. The
// start 18326 - 17075 is jacobianTemp[1251].
constexpr LossChainMember kLossChain[LossChainCount] = {
    {PerteDP5, 18326 - 17075, 1271, 13, false,
     ZEN_LC_QUOTIENT("PerteDP5", "VolumeA1.Ce1.Q"), ZEN_LC_SQUARE("PerteDP5"), 57, 58},
    {PerteDP6, 18340 - 17075, 1301, 1304, true, nullptr, ZEN_LC_SQUARE("PerteDP6"), 27, 28},
    {PerteDP8, 18347 - 17075, 1477, 17, false,
     ZEN_LC_QUOTIENT("PerteDP8", "VolumeA1.Ce2.Q"), ZEN_LC_SQUARE("PerteDP8"), 31, 32},
    {PerteDP2, 18363 - 17075, 2343, 201, false, nullptr, ZEN_LC_SQUARE("PerteDP2"), 25, 26},
    {PerteDP1, 16, 48, 51, false, nullptr, ZEN_LC_SQUARE("PerteDP1"), 55, 56},
    {PerteDP4, 161, 378, 162, false, nullptr, ZEN_LC_SQUARE("PerteDP4"), 29, 30},
};
#undef ZEN_LC_SQUARE
#undef ZEN_LC_QUOTIENT

static_assert(AllOf(kLossChain,
                    [](const LossChainMember& m) {
                      // LossFlowSlope takes Q from this table but the stored friction values from
                      // the law, so the two must speak of the same flow.
                      return m.flow == LossLawOf(m.loss).direction.flow;
                    }),
              "a member's flow is its law's");
// Link 1's members at jacobianTemp[16] and [161].
static_assert(kLossChain[LossChainDP1].first == 16 && kLossChain[LossChainDP4].first == 161,
              "link 1's pressure losses");
static_assert(SameText(kLossChain[LossChainDP5].quotientNumerator,
                       "(-2.0)*(PerteDP5.khi*smooth(1, (if noEvent(abs(VolumeA1.Ce1.Q) > "
                       "PerteDP5.eps) then VolumeA1.Ce1.Q*abs(VolumeA1.Ce1.Q) else "
                       "VolumeA1.Ce1.Q*PerteDP5.eps))*PerteDP5.A^2)") &&
                  SameText(kLossChain[LossChainDP8].divisorSquare,
                           "(2.0*(PerteDP8.A^2*PerteDP8.pro.d))^2"),
              "pressure-loss texts");

// The result's place depends on the form: DP5 returns 1251 + 4 = 1255, DP6 returns 1265 + 3 =
// 1268. Callers should use the returned number rather than compute it.
int LossDensitySensitivity(LossChainId id, ModelInstanceData* data) {
  const LossChainMember& m = kLossChain[id];
  const double* v = LossChainValues(data, m);
  auto t = [&](int i) -> double& { return ChainTemp(data, m.first + i); };
  if (m.quotientNumerator) {
    t(0) = -ChainGravity * v[LossAltitude];
    t(1) = LossDivisorSquare(v);
    // The minus sign sits in the numerator, so the friction part ends up positive in the
    // difference below. With khi F = 8, A^2 = 1 and rho = 2 the square is 16, the quotient -1, and
    // the result is 1 - g dz.
    t(2) = SafeDivide((-2.0 * v[LossKhiSquare]) * v[LossAreaSquare], m.quotientNumerator, t(1),
                      m.divisorSquare);
    // Number t(3) is left unwritten in this form, so whatever it holds must not be read as part of
    // this result.
    t(4) = t(0) - t(2);
    return m.first + 4;
  }
  t(0) = LossAreaProduct(v);
  t(1) = LossDivisorSquare(v);
  t(2) = ReciprocalOfSquare(t(1), m.divisorSquare);
  // The two cases are exact negatives of each other, as the row adds or subtracts dP. With khi F =
  // 8, A^2 = 1 and rho = 2, t(2) * 2 * t(0) is 1, giving g dz - 1 or 1 - g dz.
  t(3) = m.addsLoss ? (ChainGravity * v[LossAltitude]) - ((t(2) * 2.0) * t(0))
                    : (-ChainGravity * v[LossAltitude]) - ((t(2) * -2.0) * t(0));
  return m.first + 3;
}

double LossFlowSlope(LossChainId id, ModelInstanceData* data, const double* W,
                     const double* DP) {
  const LossChainMember& m = kLossChain[id];
  // Forwards to the overload on plain values, with khi and Q from the iterate W and eps from the
  // parameters DP. By the stated law the slope does not depend on the flow's sign: khi = 3 and Q =
  // -2 give 3(2 + 2) = 12 above eps.
  return LossFlowSlope(LossChainValues(data, m), W[m.khi], W[m.flow], DP[LossLawOf(m.loss).eps]);
}

// ---- Cell-density rows -----------------------------------------------------------------------

constexpr DensityRowsMember kDensityRows[DensityRowsCount] = {
    // EchangeurAPlaques1D1: start factor MID[17289], cells' ddp/dqm MID[17288], [17366],
    // [17441], [17520].
    {18376 - 17075, 214, {43, 47, 49, 51},
     {{213, 0, 0, 0}, {291, 213, 0, 0}, {291, 366, 213, 0}, {291, 366, 445, 213}},
     {213, 291}, {233, 303}, {234, 304}, 235},
    // EchangeurAPlaques1D2: start factor MID[17714], cells' ddp/dqm MID[17713], [17813],
    // [17879], [17978].
    {18394 - 17075, 639, {3, 21, 17, 13},
     {{638, 0, 0, 0}, {738, 638, 0, 0}, {804, 738, 638, 0}, {903, 804, 738, 638}},
     {638, 738}, {656, 750}, {657, 751}, 658},
};

// The rows take 2, 3, 6 and 7 temporaries, 18 in total, and a running slot numbers them. The first
// exchanger's block thus ends right where the second's starts (18376 + 18 = 18394), so an added
// statement would overwrite its neighbour.
void DensityRows(DensityRowsId id, ModelInstanceData* data) {
  const DensityRowsMember& m = kDensityRows[id];
  auto t = [&](int k) -> double& { return ChainTemp(data, k); };
  int slot = m.first;
  for (int cell = 0; cell < 4; ++cell) {
    const double* byP =
        MIDPointer(data, InitialPropertyDerivativeMID + 10 * (m.byPressure[cell] - 1));
    const int base = slot++;
    t(base) = t(m.startFactor) * byP[FieldD];
    const double B = t(base);
    // Row k has k products, and the zeros that fill up the table are not read. The listed order
    // decides which temporary each product gets, and it differs between the exchangers, so the
    // lists must not be sorted.
    for (int i = 0; i <= cell; ++i) t(slot++) = t(m.products[cell][i]) * B;
    if (cell == 2) {
      // The third cell's row depends on the flow through cell 1, in two separate temporaries. The
      // flow part is stored with its minus sign, the velocity part without one.
      t(slot++) = -(t(m.lossByFlow[0]) * B) * t(m.flowRatio[0]);
      t(slot++) = (t(m.lossByVelocity[0]) * B) * t(m.velocityRatio);
    } else if (cell == 3) {
      // The fourth cell's row gathers both parts of cell 1 and the flow part of cell 2 in one
      // temporary, so here cell 1's velocity part carries the minus sign itself.
      t(slot++) = ((-(t(m.lossByFlow[0]) * B) * t(m.flowRatio[0])) -
                   ((t(m.lossByVelocity[0]) * B) * t(m.velocityRatio))) -
                  ((t(m.lossByFlow[1]) * B) * t(m.flowRatio[1]));
      // Cell 2's velocity part stays apart and unnegated, like cell 1's in the third row. Both
      // cells share one velocityRatio.
      t(slot++) = (t(m.lossByVelocity[1]) * B) * t(m.velocityRatio);
    }
  }
}
