// The centrifugal pumps at the derivative level (model/pumps.h).
#include "model/pumps.h"

#include <iterator>

#include "model/equation_kit.h"
#include "source/checked.h"

namespace {

// By PumpId; the nominal speed is the family's w_nom.
struct PumpSpeed {
  // The same index serves F, where the speed's derivative is written.
  int speed;       // X: w
  int speedRatio;  // W: w_a
  const char* speedText;
  const char* nominalSpeedText;
};

#define ZEN_PUMP(P) P ".w", P ".w_nom"
// Indexed directly by PumpId, so the rows must stay in the order of that enumeration and of
// kPumps.
constexpr PumpSpeed kPumpSpeeds[] = {
    {32, 1095, ZEN_PUMP("PompeCentrifugeDyn1")},
    {34, 1150, ZEN_PUMP("PompeCentrifugeDyn2")},
    {36, 1205, ZEN_PUMP("PompeCentrifugeDyn3")},
};
#undef ZEN_PUMP

// Ties the row to the pump's name in kPumps: with \"@\" replaced by PompeCentrifugeDyn1, the speed
// text must read PompeCentrifugeDyn1.w. A row in the wrong place therefore fails to compile.
constexpr bool IsValidPumpSpeed(PumpId id) {
  const PumpSpeed& s = kPumpSpeeds[id];
  const char* name = kPumps[id].name;
  return IsValid(XRef(s.speed)) && IsAuxiliary(s.speedRatio) &&
         FollowsRule(s.speedText, "@.w", name) && FollowsRule(s.nominalSpeedText, "@.w_nom", name);
}
// The size test makes a pump added to only one of the two tables stop the build; a new pump also
// needs its own IsValidPumpSpeed term here.
static_assert(std::size(kPumpSpeeds) == std::size(kPumps) && IsValidPumpSpeed(Pump1) &&
                  IsValidPumpSpeed(Pump2) && IsValidPumpSpeed(Pump3),
              "pump speed row");

// The rows of PumpTorqueAndDerivatives; w_a, w and the nominal point are the pump's rows in
// kPumpSpeeds and kPumps (w_nom, Qv_nom, hn_nom, Cr_nom, rh_nom from W[kPumps[].w] on).
struct PumpTorque {
  // The key TorqueRow searches for; unlike kPumpSpeeds, this table is not indexed by PumpId and
  // may hold fewer pumps.
  PumpId pump;
  int lowSpeedCoefficient;   // W, read
  // Kept in W even when the low-speed law is chosen, because it is computed before that choice.
  int highSpeedCoefficient;  // W, written
  int speedMin;              // DP: w_a_min
  int torqueA;               // W: Cr_a
  int density;               // W: pro.d
  int torque;                // W: Cr
  int motorTorque;           // W: Ctr of the driving motor
  int inertia;               // DP: J
  int power;                 // W: Wr
  int deltaH, headIn, headOut;  // W: deltaH := headIn - headOut
  int flow;                  // W: the flow through the pump
  int volume;                // DP: V
  int enthalpyState;         // F: der(h)
  // Each entry presets the scalar equation of its own unknown, so the three must not be swapped.
  int historyTorque, historySpeed, historyEnthalpy;  // step-history entries
  const char* twoMinusTanText;
  const char* nominalNumeratorText;
  const char* nominalOverRhText;
  const char* rhNomText;
  const char* wNomText;
  const char* torqueNomText;
  ScalarEquationText torqueText;    // Cr
  ScalarEquationText speedText;     // der(w)
  ScalarEquationText enthalpyText;  // der(h)
};

// The texts of pump P driven by motor M, with the flow text Q.
#define ZEN_PUMP_TORQUE_TEXTS(P, M, Q)                                                       \
  "2-tan(" P ".theta)", "9.80665*(" P ".pro.d*" P ".Qv_nom*" P ".hn_nom)",                   \
      "9.80665*(" P ".pro.d*" P ".Qv_nom*" P ".hn_nom)/" P ".rh_nom", P ".rh_nom",           \
      P ".w_nom", P ".Cr_nom", {P ".Cr", " -" P ".Cr_a", " -1.0/" P ".Cr_nom"},              \
      {"der(" P ".w)", M ".Ctr-" P ".Cr", P ".J"},                                           \
      {"der(" P ".h)", P ".Wr-" Q "*" P ".deltaH", P ".V*" P ".pro.d"}

// The initializers are positional, so inserting or moving a field of PumpTorque shifts the meaning
// of the numbers after it. Here 33 is the enthalpy state, next to the speed state 32 in
// kPumpSpeeds.
constexpr PumpTorque kPumpTorques[] = {
    {Pump1, 1119, 1121, 356, 1098, 1129, 1111, 1050, 167, 1113, 1116, 997, 1024, 996, 168, 33,
     73, 74, 75, ZEN_PUMP_TORQUE_TEXTS("PompeCentrifugeDyn1", "Moteur1", "VolumeC1.Ce2.Q")},
};
#undef ZEN_PUMP_TORQUE_TEXTS

// Tests the ranges of the indices and the texts that depend on the pump's name alone. The longer
// quotient texts, which also name a motor or a flow, are compared in full further down.
constexpr bool IsValidPumpTorque(const PumpTorque& p) {
  const int w[] = {p.lowSpeedCoefficient, p.highSpeedCoefficient, p.torqueA, p.density, p.torque,
                   p.motorTorque, p.power, p.deltaH, p.headIn, p.headOut, p.flow};
  for (int i : w)
    if (!IsAuxiliary(i)) return false;
  const int history[] = {p.historyTorque, p.historySpeed, p.historyEnthalpy};
  for (int h : history)
    if (h < 0 || h >= ModelHistoryCount) return false;
  const char* name = kPumps[p.pump].name;
  return IsParameter(p.speedMin) && IsParameter(p.inertia) && IsParameter(p.volume) &&
         IsValid(FRef(p.enthalpyState)) && FollowsRule(p.twoMinusTanText, "2-tan(@.theta)", name) &&
         FollowsRule(p.torqueNomText, "@.Cr_nom", name) &&
         FollowsRule(p.torqueText.name, "@.Cr", name) &&
         FollowsRule(p.speedText.name, "der(@.w)", name) &&
         FollowsRule(p.enthalpyText.name, "der(@.h)", name);
}
static_assert(AllOf(kPumpTorques, IsValidPumpTorque), "pump torque row");
// Spells out the texts that IsValidPumpTorque leaves untested. It covers row 0 only, so a further
// row needs its own comparisons.
static_assert(
    SameText(kPumpTorques[0].nominalNumeratorText,
             "9.80665*(PompeCentrifugeDyn1.pro.d*PompeCentrifugeDyn1.Qv_nom*"
             "PompeCentrifugeDyn1.hn_nom)") &&
        SameText(kPumpTorques[0].nominalOverRhText,
                 "9.80665*(PompeCentrifugeDyn1.pro.d*PompeCentrifugeDyn1.Qv_nom*"
                 "PompeCentrifugeDyn1.hn_nom)/PompeCentrifugeDyn1.rh_nom") &&
        SameText(kPumpTorques[0].rhNomText, "PompeCentrifugeDyn1.rh_nom") &&
        SameText(kPumpTorques[0].wNomText, "PompeCentrifugeDyn1.w_nom") &&
        SameText(kPumpTorques[0].torqueText.numeratorText, " -PompeCentrifugeDyn1.Cr_a") &&
        SameText(kPumpTorques[0].torqueText.denominatorText,
                 " -1.0/PompeCentrifugeDyn1.Cr_nom") &&
        SameText(kPumpTorques[0].speedText.numeratorText, "Moteur1.Ctr-PompeCentrifugeDyn1.Cr") &&
        SameText(kPumpTorques[0].speedText.denominatorText, "PompeCentrifugeDyn1.J") &&
        SameText(kPumpTorques[0].enthalpyText.numeratorText,
                 "PompeCentrifugeDyn1.Wr-VolumeC1.Ce2.Q*PompeCentrifugeDyn1.deltaH") &&
        SameText(kPumpTorques[0].enthalpyText.denominatorText,
                 "PompeCentrifugeDyn1.V*PompeCentrifugeDyn1.pro.d"),
    "pump 1 texts");

// Linear search by pump. Callers must pass a pump that has a row, as the fallback would select the
// slots of the first one.
const PumpTorque& TorqueRow(PumpId pump) {
  for (const PumpTorque& p : kPumpTorques)
    if (p.pump == pump) return p;
  return kPumpTorques[0];  // every caller's pump has its row
}

constexpr double Gravity = 9.80665;

}  // namespace

// Must run before PumpTorqueAndDerivatives, which reads w_a from W. A speed of 75 with a nominal
// speed of 150 gives 0.5; the sign of the speed is kept, and the division is the checked one,
// since the nominal speed is the divisor.
void PumpSpeedRatio(PumpId pump, const double* X, double* W) {
  const PumpSpeed& s = kPumpSpeeds[pump];
  W[s.speedRatio] = SafeDivide(X[s.speed], s.speedText, W[kPumps[pump].w], s.nominalSpeedText);
}

// Works down a chain: coefficient, reduced torque, nominal torque, torque, then the two
// derivatives. The values in angle must come from the w_a now in W. The two reciprocals are
// returned through references, so the caller decides where they are kept.
void PumpTorqueAndDerivatives(PumpId pump, const PumpAngleValues& angle,
                              double& inverseTwoMinusTan, double& inverseTorqueNom,
                              ModelInstanceData* data, const double* X, const double* DP, double* F,
                              double* W, const int* IUSER) {
  const PumpTorque& p = TorqueRow(pump);
  const PumpSpeed& s = kPumpSpeeds[pump];
  const int nominal = kPumps[pump].w;  // w_nom, Qv_nom, hn_nom, Cr_nom, rh_nom
  // Of these five neighbouring slots, Cr_nom is an output of this function and the other four are
  // inputs.
  const int wNom = nominal, qvNom = nominal + 1, hnNom = nominal + 2, torqueNom = nominal + 3,
            rhNom = nominal + 4;
  const double* history = data->named.stepHistory;
  // The divisor is zero at tan(theta) = 2, hence the checked division with its text.
  inverseTwoMinusTan = SafeDivide(1.0, "1.0", angle.twoMinusTan, p.twoMinusTanText);
  const double t = angle.tanTheta;
  // For t = 1 the factor is 2 / 1 = 2; for t = 0 it is 1 / 2, which matches the 0.5 of the
  // low-speed law below.
  W[p.highSpeedCoefficient] = (inverseTwoMinusTan * (1.0 + t * t)) * W[p.lowSpeedCoefficient];
  const double wa = W[s.speedRatio];
  // A speed exactly at the minimum takes the low-speed law. Squaring w_a drops its sign, so the
  // sign of Cr_a comes from the coefficient alone.
  W[p.torqueA] = angle.absSpeed > DP[p.speedMin] ? (wa * wa) * W[p.highSpeedCoefficient]
                                                 : (0.5 * (wa * wa)) * W[p.lowSpeedCoefficient];
  const double head = ((Gravity * W[p.density]) * W[qvNom]) * W[hnNom];
  // With density 1000, Qv_nom 0.1, hn_nom 20, rh_nom 0.8 and w_nom 150, the numerator is 19613.3,
  // then 24516.6 after the first division and about 163.4 after the second. Two separate checked
  // divisions let each divisor carry its own text.
  W[torqueNom] = SafeDivide(SafeDivide(head, p.nominalNumeratorText, W[rhNom], p.rhNomText),
                            p.nominalOverRhText, W[wNom], p.wNomText);
  inverseTorqueNom = SafeDivide(1.0, "1.0", W[torqueNom], p.torqueNomText);
  // Solved as -Cr_a over -1 / Cr_nom, which is Cr_a Cr_nom. Both signs belong together: changing
  // one would reverse the torque.
  ScalarEquation(W[p.torque], history[p.historyTorque], -W[p.torqueA], -inverseTorqueNom,
                 ScalarForm::Singular, p.torqueText, data, IUSER);
  // Uses the torque solved just above. The form differs from the other two equations: a zero
  // inertia counts as singular whatever the torque balance is.
  ScalarEquation(F[s.speed], history[p.historySpeed], W[p.motorTorque] - W[p.torque],
                 DP[p.inertia], ScalarForm::AlwaysSingular, p.speedText, data, IUSER);
  W[p.power] = W[p.torque] * X[s.speed];
  W[p.deltaH] = W[p.headIn] - W[p.headOut];
  // For example, a power of 10000, a flow of 50 and a deltaH of 100 leave 5000; a volume of 0.5 at
  // density 1000 holds 500, so der(h) is 10.
  ScalarEquation(F[p.enthalpyState], history[p.historyEnthalpy],
                 W[p.power] - W[p.flow] * W[p.deltaH], DP[p.volume] * W[p.density],
                 ScalarForm::Singular, p.enthalpyText, data, IUSER);
}
