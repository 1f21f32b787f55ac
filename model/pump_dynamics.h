// The torque, speed and enthalpy derivatives of a centrifugal pump from its characteristic:
// the torque coefficient at high speed, the torque Cr_a (high-speed law above the minimum
// speed, low-speed law at or below it), the nominal torque, Cr, der(w) from the motor torque
// and the inertia, the power Wr and der(h). One routine over a constexpr table of the
// members; the stored tan(theta), 2 - tan(theta) and |w_a| come from the member's block.
#pragma once

#include "model/equation_kit.h"

struct PumpDynamicsMember {
  const char* twoMinusTanText;  // "2-tan(P.theta)"
  int lowSpeedCoefficient;      // W, read
  int highSpeedCoefficient;     // W, written
  int speedA;                   // W w_a
  int speedMin;                 // DP w_a_min
  int torqueA;                  // W Cr_a
  int density, qvNom, hnNom, rhNom, wNom;  // W pro.d, Qv_nom, hn_nom, rh_nom, w_nom
  int torqueNom;                // W Cr_nom
  int torque;                   // W Cr
  int motorTorque;              // W Ctr of the driving motor
  int state;                    // X[state] the speed w, F[state] its derivative
  int inertia;                  // DP J
  int power;                    // W Wr
  int deltaH, headIn, headOut;  // W deltaH := headIn - headOut
  int flow;                     // W, the flow through the pump
  int volume;                   // DP V
  int enthalpyState;            // F[enthalpyState] = der(h)
  int historyTorque, historySpeed, historyEnthalpy;  // step-history entries
  int storedInverseTwoMinusTan, storedInverseTorqueNom;  // offsets in the block's temporaries
  const char* nominalNumeratorText;   // "9.80665*(P.pro.d*P.Qv_nom*P.hn_nom)"
  const char* rhNomText;              // "P.rh_nom"
  const char* nominalOverRhText;      // "9.80665*(P.pro.d*P.Qv_nom*P.hn_nom)/P.rh_nom"
  const char* wNomText;               // "P.w_nom"
  const char* torqueNomText;          // "P.Cr_nom"
  ScalarEquationText torqueText;      // P.Cr
  ScalarEquationText speedText;       // der(P.w)
  ScalarEquationText enthalpyText;    // der(P.h)
};

// The texts of a member P driven by motor M, with the flow text Q.
#define ZEN_PUMP_DYNAMICS_TEXTS(P, M, Q)                                                     \
  "9.80665*(" P ".pro.d*" P ".Qv_nom*" P ".hn_nom)", P ".rh_nom",                            \
      "9.80665*(" P ".pro.d*" P ".Qv_nom*" P ".hn_nom)/" P ".rh_nom", P ".w_nom",            \
      P ".Cr_nom", {P ".Cr", " -" P ".Cr_a", " -1.0/" P ".Cr_nom"},                          \
      {"der(" P ".w)", M ".Ctr-" P ".Cr", P ".J"},                                           \
      {"der(" P ".h)", P ".Wr-" Q "*" P ".deltaH", P ".V*" P ".pro.d"}

constexpr bool IsValidPump(const PumpDynamicsMember& p) {
  const int w[] = {p.lowSpeedCoefficient, p.highSpeedCoefficient, p.speedA, p.torqueA,
                   p.density, p.qvNom, p.hnNom, p.rhNom, p.wNom, p.torqueNom, p.torque,
                   p.motorTorque, p.power, p.deltaH, p.headIn, p.headOut, p.flow};
  for (int i : w)
    if (!IsAuxiliary(i)) return false;
  const int history[] = {p.historyTorque, p.historySpeed, p.historyEnthalpy};
  for (int h : history)
    if (h < 0 || h >= ModelHistoryCount) return false;
  return IsParameter(p.speedMin) && IsParameter(p.inertia) && IsParameter(p.volume) &&
         p.state >= 0 && p.state < ModelStateCount && p.enthalpyState >= 0 &&
         p.enthalpyState < ModelStateCount && p.storedInverseTwoMinusTan >= 0 &&
         p.storedInverseTorqueNom >= 0 && p.storedInverseTwoMinusTan < BlockTemporariesSize &&
         p.storedInverseTorqueNom < BlockTemporariesSize;
}

// The equations of the member, in order. absSpeed, tanTheta and twoMinusTan are the stored
// |w_a|, tan(theta) and 2 - tan(theta); stored is the member's block temporaries.
void PumpDynamics(const PumpDynamicsMember& p, double absSpeed, double tanTheta,
                  double twoMinusTan, ModelInstanceData* data, const double* X, const double* DP,
                  double* F, double* W, const int* IUSER, double* stored);
