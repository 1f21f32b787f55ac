// The on/off valves VanneTOR1 and VanneTOR2 of the branch that feeds the tank inlet e1: the
// law of an open valve, dP = 0.5 k q(Q) / pro.d with q(Q) = Q |Q| above the threshold eps and
// Q eps up to it, or, while closed, Q = the valve's fixed flow; and the law's derivatives along
// the flow and along the density. Each system that holds the branch keeps its own rows (its
// record places differ); the law is this one.
#pragma once

#include <cmath>

#include "model/plant/property_stage.h"
#include "source/checked.h"

// +1 for a positive value, else -1 (0 and NaN give -1).
inline double FlowSign(double v) { return v > 0 ? 1.0 : -1.0; }

// Q |Q| above the threshold, else Q times the threshold; and its derivative along Q, |Q| + Q s(Q)
// above it, the threshold up to it. The tests are strict.
inline double QuadraticFlow(double q, double threshold) {
  const double a = std::fabs(q);
  return a > threshold ? q * a : q * threshold;
}
inline double QuadraticFlowSlope(double q, double threshold) {
  const double a = std::fabs(q);
  return a > threshold ? a + q * FlowSign(q) : threshold;
}

struct OnOffValve {
  PropertyStage stage;            // its record at (Pm, connector enthalpy); pro.d at +1
  int sourcePressure;             // DP P0 of the source before it
  const char* meanPressureText;   // "V.Pm >= 0.0"
  int pressureDrop;               // W
  int flow;                       // W Q of the source
  int open;                       // W command, open when not 0.0 (NaN opens)
  int k, eps, closedFlow;         // DP
  const char* lossText;           // 0.5 k q(Q), smooth(1)
  const char* slopeText;          // its derivative along Q, smooth(0)
  const char* densityText;        // "V.pro.d"
  const char* densitySquareText;  // "V.pro.d^2"
};

// The four texts of valve V on the flow of source S.
#define ZEN_ONOFF_VALVE_TEXTS(V, S)                                                          \
  "0.5*(" V ".k*smooth(1, (if noEvent(abs(" S ".Q) > " V ".eps) then " S ".Q*abs(" S          \
  ".Q) else " S ".Q*" V ".eps)))",                                                           \
      "0.5*(" V ".k*smooth(0, (if noEvent(abs(" S ".Q) > " V ".eps) then abs(" S ".Q)+" S     \
      ".Q*noEvent((if " S ".Q > 0 then 1 else -1)) else " V ".eps)))",                        \
      V ".pro.d", V ".pro.d^2"

constexpr bool IsValidOnOffValve(const OnOffValve& v) {
  return IsValidPropertyStage(v.stage) && IsParameter(v.sourcePressure) &&
         IsAuxiliary(v.pressureDrop) && IsAuxiliary(v.flow) && IsAuxiliary(v.open) &&
         IsParameter(v.k) && IsParameter(v.eps) && IsParameter(v.closedFlow);
}

inline bool ValveOpen(const OnOffValve& v, const double* W) { return IsTrue(W[v.open]); }
inline double ValveDensity(const OnOffValve& v, const double* W) {
  return W[v.stage.properties + 1];
}

// The law's residual: the pressure drop minus 0.5 k q(Q) / pro.d while open, else the flow
// minus the fixed flow of the closed valve.
inline double ValveResidual(const OnOffValve& v, const double* DP, const double* W) {
  if (!ValveOpen(v, W)) return W[v.flow] - DP[v.closedFlow];
  const double loss = (0.5 * DP[v.k]) * QuadraticFlow(W[v.flow], DP[v.eps]);
  return W[v.pressureDrop] - SafeDivide(loss, v.lossText, ValveDensity(v, W), v.densityText);
}

// The residual's derivative along pro.d: 0.5 k q(Q) / pro.d^2 while open, else 0.0.
inline double ValveDensityTerm(const OnOffValve& v, const double* DP, const double* W) {
  if (!ValveOpen(v, W)) return 0.0;
  return SafeDivide((0.5 * DP[v.k]) * QuadraticFlow(W[v.flow], DP[v.eps]), v.lossText,
                    Square(ValveDensity(v, W)), v.densitySquareText);
}

// The residual's derivative along the valve's flow: -0.5 k q'(Q) / pro.d while open, else 1.
inline double ValveFlowSlope(const OnOffValve& v, const double* DP, const double* W) {
  if (!ValveOpen(v, W)) return 1.0;
  return -SafeDivide((0.5 * DP[v.k]) * QuadraticFlowSlope(W[v.flow], DP[v.eps]), v.slopeText,
                     ValveDensity(v, W), v.densityText);
}
