// The level-switch and valve logic of the level regulator ReguNiveau1 in the derivative
// section: the switches STCapteurNiveauMin1 and STCapteurNiveauMax1 on the tank level, the
// flip-flop HOP1 and the valve sequence STVanneTOR1, ending in the opening command W[1556] of
// the valve VanneTOR1; and the low-level switches STCapteurNiveauMin4, Min3 and Min2 with
// their two-out-of-three vote; and the second high-level switch STCapteurNiveauMax2 of the
// all-variables section.
#pragma once

#include "model/kit/model_data.h"

void LevelRegulatorValveLogic(ModelInstanceData* data, const double* X, double* W, double* Z,
                              const double* DUSER, const int* IUSER);

// The switches Min4, Min3 and Min2 in that order, each with its pulse, then the vote: the
// trip W[1709] is 1.0 while at least DP[924] of the three pulses run (0.0 on a NaN count or
// required count).
void LowLevelVote(ModelInstanceData* data, const double* X, double* W, double* Z,
                  const double* DP, const double* DUSER, const int* IUSER);

// The initial values of the regulator's pulses from the switches' detected states (set by
// the start section): the pulse IMP1 of each of the six switches, the vote W[1709] with W[1703],
// and the valve pulse STVanneTOR1.IMP1 W[1590].
void LevelSwitchPulsesStart(double* W, const double* DP);
// STCapteurNiveauMax2: its level signal, relations 11 (above Constante2.k) and 12 (below
// Constante1.k) with their indicators Z[20] to Z[23], the chosen one and its pulse IMP1.
void HighLevelSwitch2(ModelInstanceData* data, const double* X, double* W, double* Z,
                      const double* DUSER, const int* IUSER);
