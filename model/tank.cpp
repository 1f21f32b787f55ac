// The tank's pipe angles (model/tank.h).
#include "model/tank.h"

namespace {

constexpr int kLevel = 45;  // X: Bache1.z
constexpr int kPi = 1020;   // DP: Bache1.pi

// Ties a pipe's relations and message texts to the slots its angle is computed from and stored in.
struct TankPipe {
  OpeningAngleShape shape;
  int angle;     // W: theta
  int axis;      // W: height of the pipe's axis
  int diameter;  // DP
};

// Indexed by TankPipeId, so the rows must keep that enum's order: outlet 2, then inlet 2. By the
// relation texts, an axis at 0.5 and a diameter of 0.2 put the switching levels at 0.6 and 0.4.
constexpr TankPipe kTankPipes[] = {
    {{{13, RelationOperator::Greater, "Bache1.z > Bache1.zs2+Bache1.ds2/2",
       "(Bache1.z)-(Bache1.zs2+Bache1.ds2/2)"},
      {14, RelationOperator::Less, "Bache1.z < Bache1.zs2-Bache1.ds2/2",
       "(Bache1.z)-(Bache1.zs2-Bache1.ds2/2)"},
      "0.5*(Bache1.z-Bache1.zs2)", "Bache1.ds2", "0.5*(Bache1.z-Bache1.zs2)/Bache1.ds2"},
     2297, 2276, 1010},
    {{{15, RelationOperator::Greater, "Bache1.z > Bache1.ze2+Bache1.de2/2",
       "(Bache1.z)-(Bache1.ze2+Bache1.de2/2)"},
      {16, RelationOperator::Less, "Bache1.z < Bache1.ze2-Bache1.de2/2",
       "(Bache1.z)-(Bache1.ze2-Bache1.de2/2)"},
      "0.5*(Bache1.z-Bache1.ze2)", "Bache1.de2", "0.5*(Bache1.z-Bache1.ze2)/Bache1.de2"},
     2295, 2275, 1008},
};

// Checks the slot ranges at compile time; the relation numbers are not covered.
static_assert(AllOf(kTankPipes,
                    [](const TankPipe& p) {
                      return IsAuxiliary(p.angle) && IsAuxiliary(p.axis) &&
                             IsParameter(p.diameter);
                    }),
              "tank pipe out of range");

}  // namespace

void TankPipeAngle(TankPipeId id, ModelInstanceData* data, const double* X, double* W,
                   double* Z, const double* DP, const int* IUSER) {
  const TankPipe& p = kTankPipes[id];
  // The axis height is read from W, so it must be computed before this call, while the diameter
  // and pi are parameters.
  W[p.angle] =
      OpeningAngle(data, Z, IUSER, p.shape, X[kLevel], W[p.axis], DP[p.diameter], DP[kPi]);
}
