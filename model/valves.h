// The control valves of the water loop.
#pragma once

enum ControlValve { VanneSerie1, VanneSerie2, VanneBypass };

// The flow coefficient of a control valve: its opening times its maximum coefficient.
void ValveCoefficient(ControlValve valve, double* W, const double* DP);
