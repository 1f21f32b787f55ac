// The stored |w_a| of the three pumps, as the derivative section left them for the crossings
// block (pump 1 in the record's named words, pumps 2 and 3 in their blocks' pump stores).
#pragma once

#include "model/kit/model_data.h"

double Pump1AbsSpeed(ModelInstanceData* data);
double Pump2AbsSpeed(ModelInstanceData* data);
double Pump3AbsSpeed(ModelInstanceData* data);
