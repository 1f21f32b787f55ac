// The exchanger cell family (model/jacobians/exchanger_cell_family.h): the members, and the checks of
// the descriptor table.
#include "model/jacobians/exchanger_cell_family.h"

#include <cmath>
#include <string_view>

#include "media/water_if97.h"

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

namespace {

// The loss law's factors, and the folded factors of its derivatives.
constexpr double LossScale = 14423.2;
constexpr double LossFactorBase = 1472.47;
constexpr double LossFactorChannels = 0.77;
constexpr double LossFactorFlow = 104.97;
constexpr double LossFlowExponent = -0.097;
// Stored positive although the slope of 104.97 abs(qm)^-0.25 is negative; LossByFlow supplies the
// sign by subtracting its second term.
constexpr double LossFactorSlope = 26.2425;    // 104.97 * 0.25
constexpr double LossVelocitySlope = 28846.4;  // 2 * 14423.2
// The heat-transfer law's factor, and its folded derivatives.
constexpr double HeatScale = 11.245;
constexpr double HeatFlowSlope = 8.996;   // 11.245 * 0.8
constexpr double HeatRatioSlope = 4.498;  // 11.245 * 0.4
constexpr double RatioExponent = 0.4;

// The exponents of the laws and of their derivatives (p - 1 as the double gives it).
constexpr double FlowExponent = 0.8;
// Each pair keeps the number handed to the power next to the spelling used for it in the model's
// texts, so the two must be changed together.
constexpr DerivativeExponent FlowSlopeExponent = {0.8 - 1.0, "-0.19999999999999996"};
constexpr DerivativeExponent RatioSlopeExponent = {0.4 - 1.0, "-0.6"};
constexpr DerivativeExponent LossFlowSlopeExponent = {-0.097 - 1.0, "-1.097"};
constexpr DerivativeExponent FactorSlopeExponent = {-0.25 - 1.0, "-1.25"};
constexpr double FactorExponent = -0.25;

// A literal -0.2 would be a different double from 0.8 - 1.0 and could change the last bits of
// dh/dqm, which is why the text spells out all the digits.
static_assert(FlowSlopeExponent.value != -0.2, "0.8 - 1 is not the double nearest -0.2");
static_assert(RatioSlopeExponent.value == -0.6 && LossFlowSlopeExponent.value == -1.097 &&
                  FactorSlopeExponent.value == -1.25,
              "the other exponents are their literals");

// Pr = mu cp / lambda, a guarded division at every occurrence.
double Prandtl(const CellSide& s, const double* W) {
  return SafeDivide(W[s.mu] * W[s.cp], s.texts.prandtlNumerator, W[s.lambda],
                    s.texts.conductivity);
}
// The caller passes abs(qm) already formed, and the base goes on unchanged; RatioPower differs in
// taking the absolute value itself, so its callers pass the signed ratio.
double FlowPower(const CellSide& s, double absFlow, double e, const char* text) {
  return CheckedPow(absFlow, s.texts.flowBase, e, text);
}
// Chosen by the type of the exponent: a DerivativeExponent brings its own text and goes to
// DerivativePow, a plain double goes to CheckedPow.
double FlowPower(const CellSide& s, double absFlow, DerivativeExponent e) {
  return DerivativePow(absFlow, s.texts.flowBase, e);
}
double RatioPower(const CellSide& s, double ratio, double e, const char* text) {
  return CheckedPow(std::fabs(ratio), s.texts.prandtlBase, e, text);
}
double RatioPower(const CellSide& s, double ratio, DerivativeExponent e) {
  return DerivativePow(std::fabs(ratio), s.texts.prandtlBase, e);
}

// 1472.47 + 0.77 (M - 1) + 104.97 abs(qm)^-0.25, summed in that order.
double LossFactor(const double* W, int M, double factorPower) {
  // With M = 11 and abs(qm) = 16 the power is 0.5, giving 1472.47 + 7.7 + 52.485 = 1532.655.
  // Another grouping could round differently.
  return (LossFactorBase + LossFactorChannels * (W[M] - 1)) + LossFactorFlow * factorPower;
}

// 4.498 lambda abs(qm)^0.8 abs(Pr)^-0.6 sgn(Pr) x / lambda, x = cp for dh/dmu and mu for dh/dcp:
// Pr for the sign, Pr again, the power of Pr, the power of qm, the division.
double HeatByRatio(const CellSide& s, const double* W, double flag, double x, const char* text) {
  // Under the flag h is the constant 0, so its slope is 0.0. Returning here also means that no
  // division or power below can report a failure.
  if (LowFlow(flag)) return 0.0;
  const double sign = Sgn(Prandtl(s, W));
  const double ratio = Prandtl(s, W);
  // The ratio's power comes before the flow's, so if both would fail, the ratio's failure is the
  // one met first.
  const double ratioPower = RatioPower(s, ratio, RatioSlopeExponent);
  const double flowPower = FlowPower(s, std::fabs(W[s.qm]), FlowExponent, "0.8");
  const double lambda = W[s.lambda];
  // lambda stands in both numerator and divisor and is not cancelled: cancelling would alter the
  // rounding and drop the guarded division together with its text.
  return SafeDivide(((((HeatRatioSlope * lambda) * flowPower) * ratioPower) * sign) * x, text,
                    lambda, s.texts.conductivity);
}

}  // namespace

double HeatByConductivity(const CellSide& s, const double* W, double flag) {
  if (LowFlow(flag)) return 0.0;
  const double sign = Sgn(Prandtl(s, W));
  // The same quotient is evaluated three times in all, for the sign, the slope's power and the
  // plain power, because each occurrence in the formula is its own guarded division.
  const double slopeRatio = Prandtl(s, W);
  const double ratio = Prandtl(s, W);
  const double ratioSlopePower = RatioPower(s, slopeRatio, RatioSlopeExponent);
  const double absFlow = std::fabs(W[s.qm]);
  const double slopeFlowPower = FlowPower(s, absFlow, FlowExponent, "0.8");
  const double lambda = W[s.lambda];
  // This quotient is complete before the powers of the first term are taken, so a failure in it is
  // reported ahead of theirs.
  const double second = SafeDivide(
      (((((RatioExponent * lambda) * slopeFlowPower) * ratioSlopePower) * sign) * W[s.mu]) *
          W[s.cp],
      s.texts.conductivitySlope, lambda * lambda, s.texts.conductivitySquare);
  const double flowPower = FlowPower(s, absFlow, FlowExponent, "0.8");
  const double ratioPower = RatioPower(s, ratio, RatioExponent, "0.4");
  return HeatScale * (flowPower * ratioPower - second);
}

// The sign of qm, Pr, the power of Pr, then the power of qm with 0.8 - 1.
double HeatByFlow(const CellSide& s, const double* W, double flag) {
  if (LowFlow(flag)) return 0.0;
  const double sign = Sgn(W[s.qm]);
  const double ratioPower = RatioPower(s, Prandtl(s, W), RatioExponent, "0.4");
  // The exponent is 0.8 - 1, because the slope of abs(qm)^0.8 is 0.8 abs(qm)^-0.2 times the sign
  // of qm. With lambda = 1, Pr = 1 and qm = 32 the power is 0.5 and the result about 4.498; qm =
  // -32 gives -4.498.
  const double flowPower = FlowPower(s, std::fabs(W[s.qm]), FlowSlopeExponent);
  return ((HeatFlowSlope * W[s.lambda]) * ratioPower) * flowPower * sign;
}

double HeatByViscosity(const CellSide& s, const double* W, double flag) {
  return HeatByRatio(s, W, flag, W[s.cp], s.texts.viscositySlope);
}

double HeatByCapacity(const CellSide& s, const double* W, double flag) {
  return HeatByRatio(s, W, flag, W[s.mu], s.texts.capacitySlope);
}

// Two signs of qm, the powers with -1.25, -0.097, -1.097 and -0.25, the division by d.
double LossByFlow(const CellSide& s, const double* W, const double* DP, double flag) {
  if (LowFlow(flag)) return 0.0;
  const double firstSign = Sgn(W[s.qm]);
  const double secondSign = Sgn(W[s.qm]);
  const double absFlow = std::fabs(W[s.qm]);
  const double factorSlopePower = FlowPower(s, absFlow, FactorSlopeExponent);
  const double flowPower = FlowPower(s, absFlow, LossFlowExponent, "-0.097");
  const double flowSlopePower = FlowPower(s, absFlow, LossFlowSlopeExponent);
  const double factor = LossFactor(W, s.M, FlowPower(s, absFlow, FactorExponent, "-0.25"));
  const double velocitySquare = W[s.qu] * W[s.qu];
  double numerator;
  if (s.kind == CellSideKind::Cold) {
    numerator = LossScale * (((LossFlowExponent * factor) * velocitySquare) * flowSlopePower *
                                 firstSign -
                             ((LossFactorSlope * flowPower) * velocitySquare) * factorSlopePower *
                                 secondSign);
  } else {
    // c1 is read only in this branch, since its index is -1 on the cold side. The two branches
    // also group their products differently, so folding them into one formula with c1 = 1 could
    // change the rounding.
    const double c1 = DP[s.c1];
    numerator = (((LossFlowExponent * factor) * velocitySquare) * c1) * LossScale *
                    flowSlopePower * firstSign -
                (((LossFactorSlope * c1) * LossScale) * flowPower) * velocitySquare *
                    factorSlopePower * secondSign;
  }
  return SafeDivide(numerator, s.texts.lossFlowSlope, W[s.d], s.texts.density);
}

// The powers with -0.097 and -0.25, the division by d.
double LossByVelocity(const CellSide& s, const double* W, const double* DP, double flag) {
  if (LowFlow(flag)) return 0.0;
  const double absFlow = std::fabs(W[s.qm]);
  const double flowPower = FlowPower(s, absFlow, LossFlowExponent, "-0.097");
  const double factor = LossFactor(W, s.M, FlowPower(s, absFlow, FactorExponent, "-0.25"));
  // The slope of qu^2 brings the factor 2: the cold side has it folded into 28846.4, the hot side
  // multiplies by 2.0 first. Only the selected arm is evaluated, so a cold side never indexes DP
  // with -1.
  const double numerator =
      s.kind == CellSideKind::Cold
          ? ((LossVelocitySlope * factor) * flowPower) * W[s.qu]
          : ((((2.0 * factor) * DP[s.c1]) * LossScale) * flowPower) * W[s.qu];
  return SafeDivide(numerator, s.texts.lossVelocitySlope, W[s.d], s.texts.density);
}

// The powers with -0.25 (inside the factor) and -0.097, the division by d d.
double LossByDensity(const CellSide& s, const double* W, const double* DP, double flag) {
  if (LowFlow(flag)) return 0.0;
  const double absFlow = std::fabs(W[s.qm]);
  // The power with -0.25 comes first here, the reverse of LossByVelocity; swapping the two would
  // change which failure is reported first.
  const double factor = LossFactor(W, s.M, FlowPower(s, absFlow, FactorExponent, "-0.25"));
  const double flowPower = FlowPower(s, absFlow, LossFlowExponent, "-0.097");
  const double velocitySquare = W[s.qu] * W[s.qu];
  const double numerator =
      s.kind == CellSideKind::Cold
          ? ((LossScale * flowPower) * velocitySquare) * factor
          : (((DP[s.c1] * LossScale) * flowPower) * velocitySquare) * factor;
  // dp is the numerator over d, so its slope is minus the numerator over d^2: a numerator of 8 at
  // d = 2 gives -2.
  return -SafeDivide(numerator, s.texts.lossDensitySlope, W[s.d] * W[s.d],
                     s.texts.densitySquare);
}

namespace {

// A seeded transport derivative at the side's (d, T) under its call text.
using TransportSlope = double (*)(double, double, double, double, const if97::Frame*);
// The seeds choose the partial: 1.0, 0.0 gives the slope by d and 0.0, 1.0 the slope by T. Both
// come from the same function, so the call text has to match the seeds passed with it.
double AtSide(const CellSide& s, const double* W, const char* callText, TransportSlope slope,
              double dSeed, double TSeed) {
  // The evaluation is handed over as a callable, not as a finished number, so that it runs under
  // its call text.
  return TransportDerivative(callText,
                             [&] { return slope(W[s.d], W[s.T], dSeed, TSeed, nullptr); });
}

}  // namespace

double ViscosityByDensity(const CellSide& s, const double* W) {
  return AtSide(s, W, s.texts.viscosityByDensity, Transport::visc_dT_derf, 1.0, 0.0);
}
double ViscosityByTemperature(const CellSide& s, const double* W) {
  return AtSide(s, W, s.texts.viscosityByTemperature, Transport::visc_dT_derf, 0.0, 1.0);
}
double ConductivityByDensity(const CellSide& s, const double* W) {
  return AtSide(s, W, s.texts.conductivityByDensity, Transport::cond_industrial_dT_derf, 1.0,
                0.0);
}
double ConductivityByTemperature(const CellSide& s, const double* W) {
  return AtSide(s, W, s.texts.conductivityByTemperature, Transport::cond_industrial_dT_derf,
                0.0, 1.0);
}

// ---- Static checks ---------------------------------------------------------------------------

namespace {

// The length is compared first because substr throws when its start lies past the end, which would
// break constant evaluation for a short text. The kept 397 characters and the three dots make 400.
constexpr bool IsCut(const char* text) {
  const std::string_view t(text);
  return t.size() == StoredTextLimit && t.substr(StoredTextKept) == "...";
}
constexpr bool FitsUncut(const char* text) {
  return std::string_view(text).size() <= StoredTextLimit;
}

// Every ddp/dqm numerator is stored cut, every other text whole; the slots are auxiliary
// variables, the records inside the chain's 70, the helper places inside the residual values.
constexpr bool IsValidSide(const CellSide& s) {
  const CellSideTexts& t = s.texts;
  // Written out by hand, so a text added to CellSideTexts has to be added here too. lossFlowSlope
  // is left out because it must be cut, which the return statement checks.
  const char* whole[] = {t.prandtlNumerator,    t.conductivity,         t.conductivitySquare,
                         t.prandtlBase,         t.flowBase,             t.conductivitySlope,
                         t.viscositySlope,      t.capacitySlope,        t.lossVelocitySlope,
                         t.lossDensitySlope,    t.density,              t.densitySquare,
                         t.channelSquare,       t.viscosityByDensity,   t.viscosityByTemperature,
                         t.conductivityByDensity, t.conductivityByTemperature};
  for (const char* text : whole)
    if (!FitsUncut(text)) return false;
  const int slots[] = {s.qm, s.qu, s.mu, s.lambda, s.cp, s.d, s.T, s.M};
  for (int w : slots)
    if (!IsAuxiliary(w)) return false;
  const int places[] = {s.flag, s.channel, s.channelInverse, s.absFlow};
  for (int k : places)
    if (!IsInitialResidualValue(k)) return false;
  // Comparing the two truths with == demands a parameter index for c1 on a hot side and forbids
  // one on a cold side. The last two conditions tie d and cp to the same record as T: hot cell 1
  // of the first exchanger has T at 509, d at 510 and cp at 513.
  return IsCut(t.lossFlowSlope) && (s.kind == CellSideKind::Hot) == IsParameter(s.c1) &&
         IsInitialPropertyDerivative(s.byPressure) && IsInitialPropertyDerivative(s.byEnthalpy) &&
         s.d == s.T + FieldD && s.cp == s.T + FieldCp;
}
// Checks all the rows during compilation, so a row that breaks a rule stops the build instead of
// reading a wrong slot at run time.
static_assert(AllOf(kCellSides, IsValidSide), "cell-side rows");

constexpr bool IsValidWall(const CellWall& w) {
  const int places[] = {w.product, w.sum, w.inverse, w.exchange, w.difference};
  for (int k : places)
    if (!IsInitialResidualValue(k)) return false;
  // hc and hf are slots of W, unlike the five places above; the first wall, with base 421, has
  // them at 422 and 427. The text of D^2 must fit whole, as WallSquareReciprocal passes it on for
  // its guarded division.
  return IsAuxiliary(w.hc) && IsAuxiliary(w.hf) && FitsUncut(w.sumSquare);
}
static_assert(AllOf(kCellWalls, IsValidWall), "cell-wall rows");

}  // namespace
