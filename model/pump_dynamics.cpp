// The torque, speed and enthalpy derivatives of a centrifugal pump (model/pump_dynamics.h).
#include "model/pump_dynamics.h"

namespace {
constexpr double Gravity = 9.80665;
}  // namespace

// The order of the steps matters, as each result feeds those below it. The low-speed coefficient
// and w_a must be current on entry, and the three angle values must belong to that same w_a.
void PumpDynamics(const PumpDynamicsMember& p, double absSpeed, double tanTheta,
                  double twoMinusTan, ModelInstanceData* data, const double* X, const double* DP,
                  double* F, double* W, const int* IUSER, double* stored) {
  const double* history = data->named.stepHistory;
  double& inverseTwoMinusTan = stored[p.storedInverseTwoMinusTan];
  inverseTwoMinusTan = SafeDivide(1.0, "1.0", twoMinusTan, p.twoMinusTanText);
  // With tan(theta) = 0 this is half the low-speed coefficient, so both torque laws agree there;
  // with tan(theta) = 1 it is twice that coefficient.
  W[p.highSpeedCoefficient] =
      (inverseTwoMinusTan * (1.0 + tanTheta * tanTheta)) * W[p.lowSpeedCoefficient];
  const double wa = W[p.speedA];
  W[p.torqueA] = absSpeed > DP[p.speedMin] ? (wa * wa) * W[p.highSpeedCoefficient]
                                           : (0.5 * (wa * wa)) * W[p.lowSpeedCoefficient];
  const double head = ((Gravity * W[p.density]) * W[p.qvNom]) * W[p.hnNom];
  W[p.torqueNom] = SafeDivide(SafeDivide(head, p.nominalNumeratorText, W[p.rhNom], p.rhNomText),
                              p.nominalOverRhText, W[p.wNom], p.wNomText);
  double& inverseTorqueNom = stored[p.storedInverseTorqueNom];
  inverseTorqueNom = SafeDivide(1.0, "1.0", W[p.torqueNom], p.torqueNomText);
  // The two minus signs cancel, giving Cr = Cr_a Cr_nom: 0.8 with a nominal torque of 100 is -0.8
  // / -0.01 = 80.
  ScalarEquation(W[p.torque], history[p.historyTorque], -W[p.torqueA], -inverseTorqueNom,
                 ScalarForm::Singular, p.torqueText, data, IUSER);
  ScalarEquation(F[p.state], history[p.historySpeed], W[p.motorTorque] - W[p.torque],
                 DP[p.inertia], ScalarForm::AlwaysSingular, p.speedText, data, IUSER);
  W[p.power] = W[p.torque] * X[p.state];
  W[p.deltaH] = W[p.headIn] - W[p.headOut];
  // Reads the power and deltaH set just above, so it has to stay last.
  ScalarEquation(F[p.enthalpyState], history[p.historyEnthalpy],
                 W[p.power] - W[p.flow] * W[p.deltaH], DP[p.volume] * W[p.density],
                 ScalarForm::Singular, p.enthalpyText, data, IUSER);
}
