// The tank Bache1: the opening angles of its pipes and the wetted fractions of their sections.
#pragma once

#include "model/kit/equation_kit.h"

// The pipes on the tank wall whose opening angle the model computes.
enum TankPipeId { TankOutlet2, TankInlet2, TankInlet1, TankOutlet1 };

// The height of a pipe's axis where the model computes it (outlet 2 and inlet 2, into their
// W slots): half the pipe's diameter above the bottom. Inlet 1's axis is its parameter.
void TankPipeAxis(TankPipeId id, double* W, const double* DP);

// The opening angle of a pipe at the level Bache1.z (X[45]) by the opening-angle shape, into
// its W slot: +pi/2 above the pipe, -pi/2 below it, the arcsine of the relative level in
// between (a checked division by the diameter, then a checked arcsine).
void TankPipeAngle(TankPipeId id, ModelInstanceData* data, const double* X, double* W,
                   double* Z, const double* DP, const int* IUSER);

// The wetted fraction of a pipe's section from its opening angle theta (its W slot):
// 0.5 (pi + 2 theta + sin(2 theta)) / pi, 1 with the level above the pipe, 0.5 at its axis,
// 0 below it; the division by Bache1.pi is checked.
double TankPipeWettedFraction(TankPipeId id, const double* W, const double* DP);

// The pressure difference at a pipe of the tank's wall whose axis lies at `axis`: the tank's
// pressure there, surface + weight max(z - axis, 0) with weight rho g, less the pipe's pressure
// for an outlet, or taken from it for an inlet. head receives the clipped head.
inline double TankPipeDifference(bool inlet, double surface, double weight, double z,
                                 double axis, double pipe, double& head) {
  head = ScalarMax(z - axis, 0.0);
  const double tank = surface + weight * head;
  return inlet ? pipe - tank : tank - pipe;
}

// The tank's enthalpy balance: Bache1.BH (W[2285]) from the flows through its four pipes,
// relation 51 (Bache1.z > 1E-006) into `wet` as 1.0 or 0.0, and der(Bache1.h) (F[46]) from
// A d z der(h) = BH while the tank holds water, else der(h) = dryNumerator (0.0, or -0.0 where
// the equation negates the dry branch). der(h) starts from `preset`.
void TankEnthalpyBalance(ModelInstanceData* data, const double* X, const double* DP, double* F,
                         double* W, double* Z, const int* IUSER, double preset,
                         double dryNumerator, double& wet);
