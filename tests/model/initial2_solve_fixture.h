// initialization.nonlinear[2] as the initial call's blocks run it, for the tests and the
// benchmark of its residuals, its Jacobian and its modes: the blocks before the initial
// equations, then the initial-equation block with a given system [2]; points and tables beside
// the declared starts.
#pragma once

#include <vector>

#include "model/initial/system2.h"
#include "model_fixture.h"

namespace modeltest {

// The residual chain with the supply voltages of the two running motors (Moteur1.Um and
// Moteur2.Um := their Ualim), which the declared converged point has and the initial call
// does not yet give them.
int Initial2SuppliedChain(CHAIN_LINK_PARAMS);

// The system's table in Jacobian mode 1 or 2, every unknown started 0.2 % or less beside its
// declared start (the declared converged point).
const NonlinearSystemTable<InitialSystem2Size>* Initial2BesideTable(int mode);

// The unknowns' declared starts, in column order.
std::vector<double> Initial2Starts();

// Beside the declared starts (0.998 to 1.002 of them, varied by column), with the stopped
// pump 3 running and a leak through VanneFuite, so that no flow lies at 0 and nothing switches
// within a step.
std::vector<double> Initial2Beside();

// The initial call's blocks before the initial equations, then the initial-equation block with
// system2; false on a model error that ended the call.
bool InitialCallWith(ModelCall& call, const InitialSystem2& system2);

// An initial call (the model using no homotopy operator, IUSER[1] or-ed with flags) through
// InitialCallWith.
bool SolveInitial2(ModelCall& call, const InitialSystem2& system2, int flags = 0);

}  // namespace modeltest
