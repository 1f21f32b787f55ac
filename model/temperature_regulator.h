// The PI temperature regulator ReguTemperature1: its parameters copied into auxiliary
// variables, the switches of its ADD3 adder, the reciprocals of its gain and integral time,
// the limiter check, and the steady start of its integrator and transfer function through
// scalar systems. The parameters-changed section and the initial equations share the
// reciprocals and the switches; each function is one stretch of the initial equations.
#pragma once

#include "model/model_data.h"

// The limiter's message, stored as UTF-8.
constexpr const char* LimiterMessage =
    "Limiteur : Le param\xc3\xa8tre maxval doit \xc3\xaatre sup\xc3\xa9rieur au param\xc3\xa8tre "
    "minval";

// The check text of the PI block's limiter.
constexpr const char* PILimiterCheckText =
    "ReguTemperature1.PIsat1.Limiteur1.maxval > ReguTemperature1.PIsat1.Limiteur1.minval";

// 1 / ReguTemperature1.PIsat1.k and the integrator's gain 1 / ReguTemperature1.PIsat1.Ti,
// checked divisions.
void RegulatorGainReciprocal(double* W);
void RegulatorIntegratorGain(double* W);

// The open flags' conjunction and what it selects for ADD3: the squared term's factor and
// the second input.
void RegulatorSwitches(double* W, const double* DP);

// Initial equations, in their order:
// the first copies of the parameters and the gain's input, a scalar system (0 at rest);
void RegulatorStart(double* W, const double* DP, ModelInstanceData* data, const int* IUSER);
// the switches, from the open flags' copies;
void RegulatorStartSwitches(double* W, const double* DP);
// the constant, the gain's reciprocal, the limiter bounds and the strict limiter check;
void RegulatorLimits(double* W, const double* DP);
// the transfer function's state at its input;
void RegulatorTransferStart(double* X, const double* W);
// the adder's second input, the integrator's output and state from scalar systems.
void RegulatorIntegrator(double* X, double* W, const double* DP, ModelInstanceData* data,
                         const int* IUSER);
