/*
 * Evaluates small algebraic relations of plant components, reading inputs through the slots held
 * in a row and writing most results to W. Divisions go through SafeDivide with the row's texts for
 * numerator and divisor. The twist of a coupling is instead passed to ScalarEquation, and it needs
 * the motor torque in W beforehand.
 */
#include "model/plant/families.h"

#include "source/checked.h"

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double QuarterPi = 0.7853981633974483;
constexpr double RpmToRadPerSecond = 0.10471975511965977;  // pi / 30

// The roughness limits of a pipe.
constexpr double SmoothRoughness = 5e-05;
constexpr double SmoothLimit = 4000;
constexpr double RoughLimitFloor = 200000;

// Qv_nom := -(0.5 rh_coef[2] / rh_coef[1]).
void FlowAtOptimum(const Pump& p, double* W, double rh1, double rh2) {
  W[p.w + 1] = -SafeDivide(0.5 * rh2, p.qvNumeratorText, rh1, p.rh1Text);
}

}  // namespace

void MotorConstant(const Motor& m, double* W, const double* DP) {
  W[m.km] = SafeDivide(30 * DP[m.ualim], m.ualimText, Pi * DP[m.vrot], m.vrotText);
}

void PressureLossFriction(const PressureLoss& p, double* W, const double* DP) {
  const double L = DP[p.b], D = DP[p.b + 1], lambda = DP[p.b + 3];
  W[p.k] = SafeDivide(lambda * L, p.khiNumeratorText, D, p.diameterText);
}

void PressureLossArea(const PressureLoss& p, double* W, const double* DP) {
  const double D = DP[p.b + 1], m = DP[p.b + 2];
  W[p.a] = QuarterPi * m * Square(D);
}

void PressureLossPerimeter(const PressureLoss& p, double* W, const double* DP) {
  const double D = DP[p.b + 1], m = DP[p.b + 2];
  W[p.a + 1] = Pi * m * D;
}

void PressureLossRoughness(const PressureLoss& p, double* W, const double* DP) {
  const double rugosrel = DP[p.b + 4];
  // Testing the smooth case first also keeps a zero roughness out of the division. Above it, 0.001
  // gives 560000, while 0.01 gives 56000 and is raised to 200000.
  if (rugosrel <= SmoothRoughness) {
    W[p.r] = SmoothLimit;
    return;
  }
  const double q = SafeDivide(560, "560", rugosrel, p.roughnessText);
  W[p.r] = q > RoughLimitFloor ? q : RoughLimitFloor;
}

void PumpCharacteristic(const PumpRow& row, double* W, const double* DP) {
  const Pump& p = kPumps[row.pump];
  const double hn1 = DP[p.h], hn2 = DP[p.h + 1], rh1 = DP[p.h + 2], rh2 = DP[p.h + 3];
  W[p.w] = RpmToRadPerSecond * DP[p.s];
  // The order decides when this slot is written, not its value; nothing else here reads it.
  if (row.order == PumpOrder::FlowFirst) FlowAtOptimum(p, W, rh1, rh2);
  const double headTerm = 0.25 * (hn1 * Square(rh2));
  const double q1 = SafeDivide(headTerm, p.headTermText, hn2, p.hn2Text);
  const double q2 = SafeDivide(q1, p.headRatioText, Square(rh1), p.rh1SquareText);
  // With hn1 -10, hn2 50, rh1 -2 and rh2 4, the head term is -40, q2 is -0.2 and the result is
  // 1.25. That equals hn2 over the head of 40 stored next.
  W[p.e] = SafeDivide(1, "1", 1 + q2, p.cDenominatorText);
  W[p.w + 2] = hn2 + SafeDivide(headTerm, p.headTermText, Square(rh1), p.rh1SquareText);
  if (row.order == PumpOrder::HeadFirst) FlowAtOptimum(p, W, rh1, rh2);
  // The peak of rh1 q^2 + rh2 q, reached at the flow from FlowAtOptimum: rh1 -2 and rh2 4 give 2
  // at q = 1.
  W[p.w + 4] = -SafeDivide(0.25 * Square(rh2), p.rhNumeratorText, rh1, p.rh1Text);
}

void ExchangerChannels(const PlateExchanger& x, double* W, const double* DP) {
  W[x.m] = 0.5 * (DP[x.plates] - 1);
}

void ExchangerCellFactor(const PlateExchanger& x, double* W, const double* DP) {
  W[x.cell] = 0.2 * (DP[x.plates] - 2) * DP[x.factor];
}

void ValveCapacityProduct(const ValveCapacity& v, double* W, const double* DP) {
  W[v.w] = DP[v.a] * DP[v.b];
}

void CouplingTwist(const Coupling& c, double* X, const double* W, const double* DP,
                   ModelInstanceData* data, const int* IUSER) {
  // Torque and DP[c.ke] are both negated, so their quotient keeps its sign.
  ScalarEquation(X[c.delta], 0.0, -W[c.motorTorque], -DP[c.ke], ScalarForm::AlwaysSingular,
                 c.twist, data, IUSER);
}
