// The check valves ClapetDP0_1 to ClapetDP0_3: the when-clause of each valve's open state.
#pragma once

#include "model/model_data.h"

enum CheckValveId { ClapetDP0_1, ClapetDP0_2, ClapetDP0_3 };

// when {pre(tferme), pre(touvert)} then open := pre(touvert): a vector when-clause over the
// valve's two latches, the pre values truncated to integers; its temporaries are released
// after the clause.
void CheckValveOpenState(CheckValveId id, ModelInstanceData* data, double* W);
