// The command of pump 1 in the derivative section, CmdPompes.STPO1 and the gates before it:
// from the pre values of the Pre elements, the TPL pulse pair, the routing of its pulses to the
// start or the stop path, the low-level switches and their vote, the start-up pulse, the
// start/stop memory RAZ1 (its reset wins), the interlock, the start delay POPompe1.TEX1 and
// the final enable, ending in the run command W[1786] of Moteur1 and its supply Moteur1.Um.
#pragma once

#include "model/kit/model_data.h"

void Pump1Command(ModelInstanceData* data, const double* X, double* W, double* Z,
                  const double* DP, const double* DUSER, const int* IUSER);
// The initial values of STPO1's inputs to the initial command logic, from the restored pre
// values of CmdPompes.Pre2 (W[1741]) and CmdPompes.NormalSecours1.Pre1 (W[2245]): the start
// condition W[1750], the TPL pulses and their routing to the set value W[1781] of RAZ1 and to
// the stop path W[1782], and the start-up pulse W[1890].
void Pump1CommandStart(double* W);
