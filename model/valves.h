// The control valves of the water loop.
#pragma once

enum ValveId { VanneSerie1, VanneSerie2, VanneBypass };

// The flow coefficient of a control valve: its opening times its maximum coefficient.
void ValveCoefficient(ValveId id, double* W, const double* DP);
