// The stored |w_a| of the pumps (model/simulation/crossings_stores.h).
#include "model/simulation/crossings_stores.h"

#include "model/simulation/derivatives5_temporaries.h"
#include "model/simulation/derivatives6.h"

// Plain reads of words the pump equations stored earlier: block 3 copies pump 1's out of its
// temporaries, and a getter called before its block yields an older value.
double Pump1AbsSpeed(ModelInstanceData* data) { return data->named.pump1AbsSpeed; }
double Pump2AbsSpeed(ModelInstanceData* data) { return Pump2Stored(data)[PumpAbsSpeed]; }
double Pump3AbsSpeed(ModelInstanceData* data) { return Pump3Stored(data)[PumpAbsSpeed]; }
