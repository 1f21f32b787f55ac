// The temperature regulator ReguTemperature1 after its transfer function: the two adders and
// the two limiters that turn its output into the openings of the control valves.
#pragma once

#include "model/equation_kit.h"

// The adder ADD2 on the transfer function's output W[1532] := DP[857] X[40], into W[1533].
void RegulatorAdd2(const double* X, double* W, const double* DP);
// The squared output weighted by W[1538] and the adder ADD3, into W[1537], W[1534], W[1536].
void RegulatorAdd3(double* W, const double* DP);

// A limiter: max while its upper relation holds, else min while its lower one holds, else
// its input. The lower relation is not evaluated while the upper one holds, so its records
// and event indicators keep the values of its last evaluation.
enum LimiterId { Limiteur1, Limiteur2 };

void Limiter(LimiterId id, ModelInstanceData* data, double* W, double* Z, const double* DP,
             const int* IUSER);
