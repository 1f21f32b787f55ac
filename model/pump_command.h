// The pump-command logic of CmdPompes that the fourth derivative block evaluates: the
// normal/backup selection CmdPompes.NormalSecours1 and the start/stop sequence
// CmdPompes.STPO3 of pump 3, whose last result W[2036] is the command of Moteur3;
// Moteur3.Um follows it.
#pragma once

#include "model/model_data.h"

void PumpThreeCommandLogic(ModelInstanceData* data, double* W, const double* DP,
                           const double* DUSER, const int* IUSER);
