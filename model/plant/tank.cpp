// The tank's pipe angles and wetted fractions (model/plant/tank.h).
#include <cmath>

#include "model/plant/tank.h"

namespace {

constexpr int kLevel = 45;  // X: Bache1.z
constexpr int kPi = 1020;   // DP: Bache1.pi
constexpr int kEnthalpy = 46;  // X: Bache1.h

// The tank's balance: the flows through its pipes (W: Q, h; the first two in, the others out).
struct TankFlow {
  int flow, enthalpy;
};
// Position decides the sign in TankEnthalpyBalance: rows 0 and 1 are added, rows 2 and 3
// subtracted. Reordering rows across that border turns an inflow into an outflow.
constexpr TankFlow kTankFlows[] = {{1430, 1431}, {1304, 1309}, {1326, 1338}, {17, 18}};
constexpr int kBalance = 2285;  // W: Bache1.BH
constexpr int kDensity = 2299;  // W: Bache1.pro.d
constexpr int kArea = 1004;     // DP: Bache1.A
constexpr RelationEntry kLevelAboveFloor = {51, RelationOperator::Greater, "Bache1.z > 1E-006",
                                            "(Bache1.z)-(1E-006)"};
// Must agree with the 1E-006 written in the texts of kLevelAboveFloor and kEnthalpyRate; the
// comparison uses this number, not the texts.
constexpr double kLevelFloor = 1e-06;
constexpr ScalarEquationText kEnthalpyRate = {
    "der(Bache1.h)", " -(if Bache1.z > 1E-006 then  -Bache1.BH else 0.0)",
    "(if Bache1.z > 1E-006 then Bache1.A*Bache1.pro.d*Bache1.z else 1.0)"};

struct TankPipe {
  OpeningAngleShape shape;
  int angle;     // W: theta
  int axis;      // W (DP with axisParameter): height of the pipe's axis
  int diameter;  // DP
  const char* wettedText;  // the numerator text of the wetted fraction
  bool axisParameter = false;
};

// Indexed by TankPipeId, so the rows must stay in the enum's order: outlet 2, inlet 2, inlet 1,
// outlet 1. In the last two rows the trailing true makes the axis index a DP slot.
constexpr TankPipe kTankPipes[] = {
    {{{13, RelationOperator::Greater, "Bache1.z > Bache1.zs2+Bache1.ds2/2",
       "(Bache1.z)-(Bache1.zs2+Bache1.ds2/2)"},
      {14, RelationOperator::Less, "Bache1.z < Bache1.zs2-Bache1.ds2/2",
       "(Bache1.z)-(Bache1.zs2-Bache1.ds2/2)"},
      "0.5*(Bache1.z-Bache1.zs2)", "Bache1.ds2", "0.5*(Bache1.z-Bache1.zs2)/Bache1.ds2"},
     2297, 2276, 1010, "0.5*(Bache1.pi+2*Bache1.theta_s2+sin(2*Bache1.theta_s2))"},
    {{{15, RelationOperator::Greater, "Bache1.z > Bache1.ze2+Bache1.de2/2",
       "(Bache1.z)-(Bache1.ze2+Bache1.de2/2)"},
      {16, RelationOperator::Less, "Bache1.z < Bache1.ze2-Bache1.de2/2",
       "(Bache1.z)-(Bache1.ze2-Bache1.de2/2)"},
      "0.5*(Bache1.z-Bache1.ze2)", "Bache1.de2", "0.5*(Bache1.z-Bache1.ze2)/Bache1.de2"},
     2295, 2275, 1008, "0.5*(Bache1.pi+2*Bache1.theta_e2+sin(2*Bache1.theta_e2))"},
    {{{41, RelationOperator::Greater, "Bache1.z > Bache1.ze1+Bache1.de1/2",
       "(Bache1.z)-(Bache1.ze1+Bache1.de1/2)"},
      {42, RelationOperator::Less, "Bache1.z < Bache1.ze1-Bache1.de1/2",
       "(Bache1.z)-(Bache1.ze1-Bache1.de1/2)"},
      "0.5*(Bache1.z-Bache1.ze1)", "Bache1.de1", "0.5*(Bache1.z-Bache1.ze1)/Bache1.de1"},
     2294, 1005, 1007, "0.5*(Bache1.pi+2*Bache1.theta_e1+sin(2*Bache1.theta_e1))", true},
    {{{47, RelationOperator::Greater, "Bache1.z > Bache1.zs1+Bache1.ds1/2",
       "(Bache1.z)-(Bache1.zs1+Bache1.ds1/2)"},
      {48, RelationOperator::Less, "Bache1.z < Bache1.zs1-Bache1.ds1/2",
       "(Bache1.z)-(Bache1.zs1-Bache1.ds1/2)"},
      "0.5*(Bache1.z-Bache1.zs1)", "Bache1.ds1", "0.5*(Bache1.z-Bache1.zs1)/Bache1.ds1"},
     2296, 1006, 1009, "0.5*(Bache1.pi+2*Bache1.theta_s1+sin(2*Bache1.theta_s1))", true},
};

// An axis index is tested against the array its flag selects, so a row with the wrong flag can
// stop the build instead of reading an unrelated slot.
static_assert(AllOf(kTankPipes,
                    [](const TankPipe& p) {
                      return IsAuxiliary(p.angle) &&
                             (p.axisParameter ? IsParameter(p.axis) : IsAuxiliary(p.axis)) &&
                             IsParameter(p.diameter);
                    }),
              "tank pipe out of range");

}  // namespace

// Meant for the rows without axisParameter. For the other two the axis index belongs to DP, and
// the store would land in an unrelated slot of W.
void TankPipeAxis(TankPipeId id, double* W, const double* DP) {
  const TankPipe& p = kTankPipes[id];
  W[p.axis] = DP[p.diameter] / 2.0;
}

// For outlet 2 and inlet 2, TankPipeAxis must have filled the W slot first; the other two pipes
// need no earlier call. The angle is stored for TankPipeWettedFraction to read.
void TankPipeAngle(TankPipeId id, ModelInstanceData* data, const double* X, double* W,
                   double* Z, const double* DP, const int* IUSER) {
  const TankPipe& p = kTankPipes[id];
  const double axis = p.axisParameter ? DP[p.axis] : W[p.axis];
  W[p.angle] = OpeningAngle(data, Z, IUSER, p.shape, X[kLevel], axis, DP[p.diameter], DP[kPi]);
}

double TankPipeWettedFraction(TankPipeId id, const double* W, const double* DP) {
  const TankPipe& p = kTankPipes[id];
  const double pi = DP[kPi];
  const double theta = W[p.angle];
  // For theta = pi/6 the numerator is 0.5 (3.1416 + 1.0472 + 0.8660) = 2.527, and dividing by pi
  // gives 0.804.
  return SafeDivide(0.5 * (pi + 2 * theta + std::sin(2 * theta)), p.wettedText, pi, "Bache1.pi");
}

void TankEnthalpyBalance(ModelInstanceData* data, const double* X, const double* DP, double* F,
                         double* W, double* Z, const int* IUSER, double preset,
                         double dryNumerator, double& wet) {
  const double h = X[kEnthalpy];
  const TankFlow* q = kTankFlows;
  // Enthalpies are taken relative to the tank's own h, so a stream at h adds nothing whatever its
  // flow. An inflow of 10 at 100 above h adds 1000; an outflow of 10 at 100 above h takes 1000
  // away.
  W[kBalance] = W[q[0].flow] * (W[q[0].enthalpy] - h) + W[q[1].flow] * (W[q[1].enthalpy] - h) -
                W[q[2].flow] * (W[q[2].enthalpy] - h) - W[q[3].flow] * (W[q[3].enthalpy] - h);
  // The truth goes out through wet as well as choosing both operands below, so the caller sees the
  // same branch that the equation used.
  wet = AsReal(EvaluateRelation(data, Z, IUSER, kLevelAboveFloor, X[kLevel], kLevelFloor) != 0);
  const bool holdsWater = IsTrue(wet);
  // Numerator and denominator must switch together. With BH = 1000, A = 2, d = 1000 and z = 5 the
  // rate is 1000 / 10000 = 0.1; when dry, the 1.0 keeps a vanishing liquid mass out of the
  // division and the rate is dryNumerator itself.
  ScalarEquation(F[kEnthalpy], preset, holdsWater ? W[kBalance] : dryNumerator,
                 holdsWater ? (DP[kArea] * W[kDensity]) * X[kLevel] : 1.0,
                 ScalarForm::Singular, kEnthalpyRate, data, IUSER);
}
