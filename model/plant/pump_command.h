// The pump-command logic of CmdPompes that the fourth derivative block evaluates: the
// normal/backup selection CmdPompes.NormalSecours1 and the start/stop sequence
// CmdPompes.STPO3 of pump 3, whose last result W[2036] is the command of Moteur3;
// Moteur3.Um follows it.
#pragma once

#include "model/kit/model_data.h"

void PumpThreeCommandLogic(ModelInstanceData* data, double* W, const double* DP,
                           const double* DUSER, const int* IUSER);
// The initial values of NormalSecours1's and STPO3's inputs to the initial command logic, from
// the restored pre values of CmdPompes.Pre1, Pre3 and Pre4 (W[1739], W[1743], W[1745]) and the
// start condition W[1750] of pump 1: the backup signals W[1751] and W[2168], the pulse
// NormalSecours1.IMP2 W[2196] and STPO3's pulses W[2081], W[2086] and W[2140].
void PumpThreeCommandStart(double* W, const double* DP);

// The start/stop sequence CmdPompes.STPO2 of pump 2 runs in the eleventh block
// (model/simulation/dsmodelDerivatives6.cpp). The initial values of STPO2 up to its start delay
// POPompe1.TEX1 (W[1986]), from the restored pre value of CmdPompes.STPO2.Pre1 (W[1928]), the
// backup signal W[1751] and the low-level trip W[1709].
void Pump2CommandStart(double* W);
