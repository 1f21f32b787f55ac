// The PI temperature regulator ReguTemperature1: its parameters copied into auxiliary
// variables, the switches of its ADD3 adder, the reciprocals of its gain and integral time,
// the limiter check, and the steady start of its integrator and transfer function through
// scalar systems. The parameters-changed section and the initial equations share the
// reciprocals and the switches; each function is one stretch of the initial equations. At the
// derivative level: the adders and limiters after its transfer function.
#pragma once

#include "model/kit/model_data.h"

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

// ---- The derivative level: the adders and limiters after the transfer function, which
// turn its output into the openings of the control valves ----

// The adder ADD2 on the transfer function's output W[1532] := DP[857] X[40], into W[1533].
void RegulatorAdd2(const double* X, double* W, const double* DP);
// ADD2 alone, on the transfer function's output as it stands.
void RegulatorAdd2Sum(double* W, const double* DP);
// In the initial systems' chain the transfer function's output follows the PI block's limited
// output: W[1532] := DP[857] W[1513].
void RegulatorTransferOfLimitedOutput(double* W, const double* DP);
// The squared output weighted by W[1538] and the adder ADD3, into W[1537], W[1534], W[1536].
void RegulatorAdd3(double* W, const double* DP);

// A limiter: max while its upper relation holds, else min while its lower one holds, else
// its input. The lower relation is not evaluated while the upper one holds, so its records
// and event indicators keep the values of its last evaluation.
// PILimiteur1 is the PI block's own limiter, whose input is an unknown of
// initialization.nonlinear[2] and whose bounds are auxiliary variables.
enum LimiterId { Limiteur1, Limiteur2, PILimiteur1 };

void Limiter(LimiterId id, ModelInstanceData* data, double* W, double* Z, const double* DP,
             const int* IUSER);
// The same inside the residual chain of initialization.nonlinear[2], which also keeps the
// upper relation's truth as 0.0 or 1.0 in its helper value for the system's Jacobian.
void ChainLimiter(LimiterId id, ModelInstanceData* data, double* W, double* Z, const double* DP,
                  const int* IUSER);
// The limiter's derivative factor in the analytic Jacobian of that system: 0.0 while the
// upper relation's truth kept by ChainLimiter is set (its lower relation left untouched);
// otherwise the lower relation evaluated again (its scale, crossing value and indicators, and
// at events the relation itself), and 0.0 while it holds, else 1.0.
double ChainLimiterFactor(LimiterId id, ModelInstanceData* data, const double* W, double* Z,
                          const double* DP, const int* IUSER);

// The PI element at the derivative level, from the measured temperature W[2319]: the adder
// ADD1 and its scaling by Constante1.k (a checked division, before any PI equation), the
// integrator's output, the limiter (relation 23 above maxval, and only when it does not hold
// relation 24 below minval; between events their stored values decide), the anti-windup
// feedback into der(PIsat1.Integrateur1.x), and the transfer function's lag
// a[1] der(x[1]) = PIsat1.y - x[1] (a zero a[1] is always singular).
void RegulatorDerivatives(const double* X, double* F, double* W, double* Z, const double* DP,
                          ModelInstanceData* data, const int* IUSER);

// The same first blocks in the residual chain of initialization.nonlinear[2], from the
// sensor's temperature: ADD1, its product with the reciprocal of Constante1.k (checked, kept in
// HelperVar[277]) and the anti-windup feedback.
void RegulatorChainBlocks(ModelInstanceData* data, double* W, const double* DP);
