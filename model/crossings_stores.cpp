// The stored |w_a| of the pumps (model/crossings_stores.h).
#include "model/crossings_stores.h"

#include "model/derivatives5_temporaries.h"
#include "model/derivatives6.h"

// Reads without recomputing: pump 1's value has a named field of its own, while pumps 2 and 3 use
// one shared index into their stores.
double Pump1AbsSpeed(ModelInstanceData* data) { return data->named.pump1AbsSpeed; }
double Pump2AbsSpeed(ModelInstanceData* data) { return Pump2Stored(data)[PumpAbsSpeed]; }
double Pump3AbsSpeed(ModelInstanceData* data) { return Pump3Stored(data)[PumpAbsSpeed]; }
