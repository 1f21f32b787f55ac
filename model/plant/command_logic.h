// The initial values of the discrete logic of the pump command CmdPompes (the start/stop
// sequences of the three pumps, the normal/backup selection, the pump commands with the
// motors' supply voltages) and of the level regulator's on/off valve command, evaluated once
// per initialisation from the Boolean inputs, the Boolean parameters and the initial pre
// values. Each function is one stretch of the initial equations, in their order.
#pragma once

#include "model/plant/families.h"

// The sequences of pumps 1 and 3 and the normal/backup selection, with the pre value of the
// check valve's discrete variable.
void PumpSequences(double* W, const double* DP, const double* pre);

// The command of one pump from its Boolean parameter and its sequence, and its motor's
// supply voltage Um: Ualim while the pump is commanded, else 0.
void PumpCommand(PumpId pump, double* W, const double* DP, const double* pre);

// The on/off valve command of ReguNiveau1.
void LevelValveCommand(double* W, const double* DP, const double* pre);

// The remaining values of CmdPompes and ReguNiveau1, after the regulator's systems.
void RemainingCommandLogic(double* W, const double* DP, const double* pre);
