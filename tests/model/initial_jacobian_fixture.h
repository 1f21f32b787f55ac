// The iterate at which the tests and the benchmark of the initial Jacobian chain call it: the
// initial call up to the initial equations, the unknowns of initialization.nonlinear[2] at
// their start values and one residual evaluation with the valve terms.
#pragma once

#include "model_fixture.h"

namespace modeltest {

// The property states of the chain's derivative records, as their table gives them: pressure
// (W), enthalpy, mode (W, or negative: the parameter DP[-mode]) and fluid (DP; -1: water and
// steam).
struct JacobianState {
  int p;
  VariableRef h;
  int mode;
  int fluid;
};
extern const JacobianState kJacobianStates[35];

// Slots that no residual statement writes yet get plausible values of the plant: the zero
// pressures and enthalpies of the states, the valve densities and PerteDP1's friction-law
// values. Returns false when a block or the residual evaluation ends with a model error.
bool PrepareInitialJacobianIterate(ModelCall& call);

// A stopped pump (speed and speed flag 0) whose angle law stands at theta (+-pi/2 for a flow
// through the stopped pump): its stored tan(theta), the sigmoids' clamped exponentials and
// the factors made from them, as the residual evaluation leaves them.
void StopPumpAtAngle(ModelCall& call, int pump, double theta);

}  // namespace modeltest
