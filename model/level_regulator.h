// The level-switch and valve logic of the level regulator ReguNiveau1 in the derivative
// section: the switches STCapteurNiveauMin1 and STCapteurNiveauMax1 on the tank level, the
// flip-flop HOP1 and the valve sequence STVanneTOR1, ending in the opening command W[1556] of
// the valve VanneTOR1.
#pragma once

#include "model/model_data.h"

void LevelRegulatorValveLogic(ModelInstanceData* data, const double* X, double* W, double* Z,
                              const double* DUSER, const int* IUSER);
