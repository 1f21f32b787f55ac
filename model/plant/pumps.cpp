// The centrifugal pumps at the derivative level (model/plant/pumps.h).
#include "model/plant/pumps.h"

#include <cmath>
#include <iterator>

#include "model/kit/equation_kit.h"
#include "source/checked.h"

namespace {

// By PumpId; the nominal speed is the family's w_nom.
struct PumpSpeed {
  // The index serves two arrays: PumpTorqueAndDerivatives reads the speed at X[speed] and writes
  // its derivative to F[speed].
  int speed;       // X: w
  // The same W slots appear as reducedSpeed in kCharacteristics (1095) and kDrives (1150, 1205).
  // PumpSpeedRatio writes the slot through this table and the characteristic reads it through the
  // others, so a changed index has to change in both places.
  int speedRatio;  // W: w_a
  const char* speedText;
  const char* nominalSpeedText;
};

// One macro argument fills two neighbouring fields, speedText and then nominalSpeedText, so the
// order here has to match the end of PumpSpeed.
#define ZEN_PUMP(P) P ".w", P ".w_nom"
// Indexed directly by PumpId, without a search, so the rows have to stand in the enum's order. The
// static_assert below compares each row's texts with the name in kPumps and stops the build when
// two rows are swapped.
constexpr PumpSpeed kPumpSpeeds[] = {
    {32, 1095, ZEN_PUMP("PompeCentrifugeDyn1")},
    {34, 1150, ZEN_PUMP("PompeCentrifugeDyn2")},
    {36, 1205, ZEN_PUMP("PompeCentrifugeDyn3")},
};
#undef ZEN_PUMP

// Ties a row to its position: the texts are checked against the name of the pump whose id is the
// index, with @ in the rule standing for that name.
constexpr bool IsValidPumpSpeed(PumpId id) {
  const PumpSpeed& s = kPumpSpeeds[id];
  const char* name = kPumps[id].name;
  return IsValid(XRef(s.speed)) && IsAuxiliary(s.speedRatio) &&
         FollowsRule(s.speedText, "@.w", name) && FollowsRule(s.nominalSpeedText, "@.w_nom", name);
}
// The size comparison catches a pump added to kPumps without a speed row; the three calls then
// check the rows themselves at compile time.
static_assert(std::size(kPumpSpeeds) == std::size(kPumps) && IsValidPumpSpeed(Pump1) &&
                  IsValidPumpSpeed(Pump2) && IsValidPumpSpeed(Pump3),
              "pump speed row");

// The rows of PumpTorqueAndDerivatives; w_a, w and the nominal point are the pump's rows in
// kPumpSpeeds and kPumps (w_nom, Qv_nom, hn_nom, Cr_nom, rh_nom from W[kPumps[].w] on).
struct PumpTorque {
  PumpId pump;
  // Written beforehand by PumpOperatingFactor: slot 1119 is also the factor slot of pump 1's row
  // in kCharacteristics, and the two have to stay equal.
  int lowSpeedCoefficient;   // W, read
  int highSpeedCoefficient;  // W, written
  // The same parameter (356) as speedLimit in kCharacteristics, so the angle and the torque law
  // change branch at the same speed.
  int speedMin;              // DP: w_a_min
  int torqueA;               // W: Cr_a
  int density;               // W: pro.d
  int torque;                // W: Cr
  int motorTorque;           // W: Ctr of the driving motor
  int inertia;               // DP: J
  int power;                 // W: Wr
  // The order of the subtraction matters: the difference enters der(h) with a minus sign, so
  // exchanging headIn and headOut would reverse the flow's share of the energy balance.
  int deltaH, headIn, headOut;  // W: deltaH := headIn - headOut
  int flow;                  // W: the flow through the pump
  int volume;                // DP: V
  int enthalpyState;         // F: der(h)
  // Each equation has its own entry. Pump 1 uses 73, 74 and 75, directly after its motor's 71
  // (current) and 72 (speed); a shared entry would hand one equation the other's earlier value.
  int historyTorque, historySpeed, historyEnthalpy;  // step-history entries
  // The texts from here on name the operands of the checked divisions; they don't enter the
  // arithmetic, but have to describe the same expression as the code.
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

// The row is positional and nearly all its fields are int, so two exchanged numbers still compile;
// the checks below test kinds of index and texts, not which slot is meant. The flow text carries
// its own \".Q\" here, while ZEN_PUMP_DRIVE_TEXTS appends it.
constexpr PumpTorque kPumpTorques[] = {
    {Pump1, 1119, 1121, 356, 1098, 1129, 1111, 1050, 167, 1113, 1116, 997, 1024, 996, 168, 33,
     73, 74, 75, ZEN_PUMP_TORQUE_TEXTS("PompeCentrifugeDyn1", "Moteur1", "VolumeC1.Ce2.Q")},
};
#undef ZEN_PUMP_TORQUE_TEXTS

// Checks that each number is a valid index for the array it is used with and that the texts carry
// the pump's name. Texts that also name the motor or the volume are left to the literal comparison
// below.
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
// Spells out the macro's expansion, including the parts no single-name rule covers, such as
// Moteur1 and VolumeC1.Ce2.Q. It looks at row 0, so pump 1 has to stay first if rows are added.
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

const PumpTorque& TorqueRow(PumpId pump) {
  for (const PumpTorque& p : kPumpTorques)
    if (p.pump == pump) return p;
  return kPumpTorques[0];  // every caller's pump has its row
}

// The texts of the nominal torque print this number as \"9.80665*(\", so the constant and those
// texts have to change together.
constexpr double Gravity = 9.80665;

}  // namespace

// Fills w_a = w / w_nom; a speed of 75 with a nominal 150 gives 0.5. It has to run before
// PumpOperatingFactor, PumpTorqueAndDerivatives and PumpDynamics, which read the ratio from W, and
// w_nom has to be set before it.
void PumpSpeedRatio(PumpId pump, const double* X, double* W) {
  const PumpSpeed& s = kPumpSpeeds[pump];
  W[s.speedRatio] = SafeDivide(X[s.speed], s.speedText, W[kPumps[pump].w], s.nominalSpeedText);
}

// Second half of pump 1's computation. It needs the speed ratio, the low-speed factor and angle
// values from PumpOperatingFactor, and the motor's Ctr already in W. From them it gets the torque
// Cr, then der(w) and der(h). The two reciprocals go back to the caller through the reference
// parameters.
void PumpTorqueAndDerivatives(PumpId pump, const PumpAngleValues& angle,
                              double& inverseTwoMinusTan, double& inverseTorqueNom,
                              ModelInstanceData* data, const double* X, const double* DP, double* F,
                              double* W, const int* IUSER) {
  const PumpTorque& p = TorqueRow(pump);
  const PumpSpeed& s = kPumpSpeeds[pump];
  // The five nominal values lie side by side in W. Four are inputs here, while Cr_nom, in the
  // fourth place, is computed below, so rh_nom is read from nominal + 4 and not + 3.
  const int nominal = kPumps[pump].w;  // w_nom, Qv_nom, hn_nom, Cr_nom, rh_nom
  const int wNom = nominal, qvNom = nominal + 1, hnNom = nominal + 2, torqueNom = nominal + 3,
            rhNom = nominal + 4;
  const double* history = data->named.stepHistory;
  // The divisor is zero at tan(theta) = 2, hence the checked division with the divisor's text.
  inverseTwoMinusTan = SafeDivide(1.0, "1.0", angle.twoMinusTan, p.twoMinusTanText);
  const double t = angle.tanTheta;
  // Turns the low-speed factor into the high-speed one: high = low (1 + t^2) / (2 - t). For t = 0
  // that is half the low factor, for t = 1 twice it.
  W[p.highSpeedCoefficient] = (inverseTwoMinusTan * (1.0 + t * t)) * W[p.lowSpeedCoefficient];
  const double wa = W[s.speedRatio];
  // A speed exactly at the limit takes the low-speed law. With tan(theta) = 0 both laws agree,
  // since the high-speed factor is then half the low one: at w_a = 0.2 and a low factor of 0.4
  // each gives 0.008.
  W[p.torqueA] = angle.absSpeed > DP[p.speedMin] ? (wa * wa) * W[p.highSpeedCoefficient]
                                                 : (0.5 * (wa * wa)) * W[p.lowSpeedCoefficient];
  const double head = ((Gravity * W[p.density]) * W[qvNom]) * W[hnNom];
  // Cr_nom = 9.80665 rho Qv_nom hn_nom / rh_nom / w_nom. With rho = 1000, Qv_nom = 0.1, hn_nom =
  // 10, rh_nom = 0.8 and w_nom = 100 the product is 9806.65, the first quotient 12258.3 and the
  // torque about 122.58. Two divisions, so each divisor is checked under its own text.
  W[torqueNom] = SafeDivide(SafeDivide(head, p.nominalNumeratorText, W[rhNom], p.rhNomText),
                            p.nominalOverRhText, W[wNom], p.wNomText);
  inverseTorqueNom = SafeDivide(1.0, "1.0", W[torqueNom], p.torqueNomText);
  // Solves Cr as numerator over divisor; the two minus signs cancel, which leaves Cr = Cr_a
  // Cr_nom. For Cr_a = 0.8 and Cr_nom = 1000 it is -0.8 / -0.001 = 800. Cr_nom therefore has to be
  // renewed first.
  ScalarEquation(W[p.torque], history[p.historyTorque], -W[p.torqueA], -inverseTorqueNom,
                 ScalarForm::Singular, p.torqueText, data, IUSER);
  // der(w) = (Ctr - Cr) / J uses the Cr just solved, so this can't move above the torque equation.
  // The divisor is a plain parameter here; the equations with a computed divisor pass
  // ScalarForm::Singular instead.
  ScalarEquation(F[s.speed], history[p.historySpeed], W[p.motorTorque] - W[p.torque],
                 DP[p.inertia], ScalarForm::AlwaysSingular, p.speedText, data, IUSER);
  W[p.power] = W[p.torque] * X[s.speed];
  W[p.deltaH] = W[p.headIn] - W[p.headOut];
  // Energy balance of the fluid in the pump: der(h) = (Wr - Q deltaH) / (V rho). With Wr = 1000, Q
  // = 10, deltaH = 80, V = 0.1 and rho = 1000 it is 200 / 100 = 2. Wr and deltaH have to be set
  // just before.
  ScalarEquation(F[p.enthalpyState], history[p.historyEnthalpy],
                 W[p.power] - W[p.flow] * W[p.deltaH], DP[p.volume] * W[p.density],
                 ScalarForm::Singular, p.enthalpyText, data, IUSER);
}

// ---- Motor circuits and shafts, and the four-quadrant characteristic ----

namespace {


constexpr double Pi = 3.141592653589793;
// As a double this lies slightly below the true pi/2, so its tangent is about 1.6e16 and finite;
// the formulas with tan(theta) rely on that at low speed.
constexpr double HalfPi = 1.5707963267948966;
// The slope of the smoothed signs of the characteristic, 1 / (1 + e(-50 y)) - 1 / (1 + e(50 y)).
constexpr double SignSlope = 50.0;

// What MotorShaft needs for one motor: the coupling that supplies the speeds and the twist, the
// parameters of the balance and the texts of der(w).
struct MotorShaftRow {
  MotorId motor;
  CouplingId coupling;
  // An index has meaning only with its array: 997 is this coefficient in DP for Moteur2, and
  // headIn in W for pump 1.
  int damping;   // DP: the coefficient of der(delta) in Ctr
  int friction;  // DP: D
  int inertia;   // DP: J
  int torque;    // W: Cm
  int history;   // of der(w)
  ScalarEquationText speed;
};

// The space before the minus sign belongs to the text; the static_asserts below compare it
// character by character.
#define ZEN_MOTOR_SHAFT(M) \
  {"der(" M ".w)", " -(" M ".D*" M ".w-" M ".Cm+" M ".Ctr)", M ".J"}
// The order differs from that of kCircuits, so rows are found by their motor field through ShaftOf
// and not by position.
constexpr MotorShaftRow kShafts[] = {
    {Moteur3, CoupleurMecanique3, 999, 157, 161, 1068, 88, ZEN_MOTOR_SHAFT("Moteur3")},
    {Moteur2, CoupleurMecanique2, 997, 24, 28, 105, 117, ZEN_MOTOR_SHAFT("Moteur2")},
    {Moteur1, CoupleurMecanique1, 995, 146, 150, 1049, 72, ZEN_MOTOR_SHAFT("Moteur1")},
};
#undef ZEN_MOTOR_SHAFT

// The lambda checks each row at compile time. Since all three texts must carry the name of the
// row's motor, a row built with another motor's macro argument doesn't compile.
static_assert(AllOf(kShafts,
                    [](const MotorShaftRow& s) {
                      const char* name = kMotors[s.motor].name;
                      return IsParameter(s.damping) && IsParameter(s.friction) &&
                             IsParameter(s.inertia) && IsAuxiliary(s.torque) &&
                             s.history >= 0 && s.history < ModelHistoryCount &&
                             FollowsRule(s.speed.name, "der(@.w)", name) &&
                             FollowsRule(s.speed.numeratorText, " -(@.D*@.w-@.Cm+@.Ctr)", name) &&
                             FollowsRule(s.speed.denominatorText, "@.J", name);
                    }),
              "motor shaft row");
// Literal expansions for rows 0 and 2; the one for Moteur2 stands with the pump 2 texts further
// down.
static_assert(SameText(kShafts[0].speed.numeratorText,
                       " -(Moteur3.D*Moteur3.w-Moteur3.Cm+Moteur3.Ctr)") &&
                  SameText(kShafts[0].speed.name, "der(Moteur3.w)") &&
                  SameText(kShafts[0].speed.denominatorText, "Moteur3.J") &&
                  SameText(kShafts[2].speed.name, "der(Moteur1.w)") &&
                  SameText(kShafts[2].speed.numeratorText,
                           " -(Moteur1.D*Moteur1.w-Moteur1.Cm+Moteur1.Ctr)") &&
                  SameText(kShafts[2].speed.denominatorText, "Moteur1.J"),
              "motor shaft texts");

// The slots and texts of a pump's characteristic factor.
struct PumpCharacteristicRow {
  PumpId pump;
  int reducedSpeed;  // W: w_a
  int reducedFlow;   // W: Qv_a
  int speedLimit;    // DP: w_a_min
  int flowLimit;     // DP: the flow threshold of the quadrant angles
  int theta;         // W
  // Output of CharacteristicFactor and input of the torque laws, so for pump 1 it has to be the
  // slot kPumpTorques reads as lowSpeedCoefficient.
  int factor;        // W: F, the torque factor of the low-speed law
  const char* reducedFlowText;  // the angle's checked division
  const char* reducedSpeedText;
  const char* expDownText;  // the divisors of the smoothed signs
  const char* expUpText;
  const char* tanExpDownText;
  const char* tanExpUpText;
  const char* tanSquareText;
};

// Everything PumpDynamics needs for a pump whose characteristic and torque are computed in one
// call. Its first part holds the same data as PumpCharacteristicRow, which CharacteristicOf
// extracts.
struct PumpDriveRow {
  PumpId pump;
  CouplingId coupling;  // the motor's torque Ctr, the pump's torque Cr and speed w
  int reducedSpeed;     // W: w_a
  int reducedFlow;      // W: Qv_a
  int speedLimit;       // DP: w_a_min
  int flowLimit;        // DP: the flow threshold of the quadrant angles
  int theta;            // W
  // CharacteristicFactor writes this slot, as the factor of the extracted row, and PumpDynamics
  // reads it back for both torque laws.
  int lowSpeedTorque;   // W: the torque factor of the low-speed law
  int highSpeedTorque;  // W: the torque factor of the high-speed law
  int torqueA;          // W: Cr_a
  // Has to be the fourth of the pump's nominal values in W, kPumps[].w + 3; IsValidDrive checks
  // it.
  int nominalTorque;    // W: Cr_nom
  int power;            // W: Wr
  int headRise;         // W: deltaH = W[headFrom] - W[headTo]
  int headFrom;
  int headTo;
  int density;          // W: pro.d
  int inertia;          // DP: J
  int volume;           // DP: V
  int flow;             // W: the mass flow through the pump
  // Like the speed's index it serves X and F alike: der(h) goes to F[enthalpy].
  int enthalpy;         // X: h
  int torqueHistory;    // of Cr, der(w) and der(h)
  int speedHistory;
  int enthalpyHistory;
  const char* reducedFlowText;  // the angle's checked division
  const char* reducedSpeedText;
  const char* expDownText;  // the divisors of the smoothed signs
  const char* expUpText;
  const char* tanExpDownText;
  const char* tanExpUpText;
  const char* tanSquareText;
  const char* twoMinusTanText;
  // The nominal torque divides twice, so it takes four texts: product, rh_nom, their quotient,
  // w_nom. The quotient is the numerator of the second division.
  const char* torqueProductText;   // the nominal torque's two divisions
  const char* nominalEfficiencyText;
  const char* torqueQuotientText;
  const char* nominalSpeedText;
  const char* nominalTorqueText;
  ScalarEquationText torque;
  ScalarEquationText speed;
  ScalarEquationText enthalpyRate;
};

// The texts of a pump's characteristic factor, P the pump.
#define ZEN_PUMP_CHARACTERISTIC_TEXTS(P)                                                     \
  P ".Qv_a", P ".w_a", "1+exp((-50.0)*" P ".w_a)", "1+exp(50.0*" P ".w_a)",                \
      "1+exp((-50.0)*tan(" P ".theta))", "1+exp(50.0*tan(" P ".theta))",                   \
      "1+tan(" P ".theta)^2"
// P the pump, M the motor driving it, Q the connector whose flow passes the pump.
#define ZEN_PUMP_DRIVE_TEXTS(P, M, Q)                                                       \
  ZEN_PUMP_CHARACTERISTIC_TEXTS(P), "2-tan(" P ".theta)",                                  \
      "9.80665*(" P ".pro.d*" P ".Qv_nom*" P ".hn_nom)", P ".rh_nom",                      \
      "9.80665*(" P ".pro.d*" P ".Qv_nom*" P ".hn_nom)/" P ".rh_nom", P ".w_nom",          \
      P ".Cr_nom", {P ".Cr", " -" P ".Cr_a", " -1.0/" P ".Cr_nom"},                       \
      {"der(" P ".w)", M ".Ctr-" P ".Cr", P ".J"},                                         \
      {"der(" P ".h)", P ".Wr-" Q ".Q*" P ".deltaH", P ".V*" P ".pro.d"}
// Pump 3 comes first and pump 2 second; kPump3 and kPump2 below refer to these positions. Pump 1
// has no row here, as its work is split between PumpOperatingFactor and PumpTorqueAndDerivatives.
constexpr PumpDriveRow kDrives[] = {
    {Pump3, CoupleurMecanique3, 1205, 1206, 746, 747, 1215, 1229, 1231, 1208, 1213, 1223, 1226,
     1003, 1027, 1239, 557, 558, 1002, 37, 89, 90, 91,
     ZEN_PUMP_DRIVE_TEXTS("PompeCentrifugeDyn3", "Moteur3", "VolumeC1.Ce3")},
    {Pump2, CoupleurMecanique2, 1150, 1151, 551, 552, 1160, 1174, 1176, 1153, 1158, 1168, 1171,
     993, 1030, 1184, 362, 363, 992, 35, 118, 119, 120,
     ZEN_PUMP_DRIVE_TEXTS("PompeCentrifugeDyn2", "Moteur2", "VolumeC1.Ce1")},
};
#undef ZEN_PUMP_DRIVE_TEXTS

// Besides the kinds of index, this checks two relations between tables: h follows the pump's speed
// directly in X (37 after 36 for pump 3), and Cr_nom sits in its place among the nominal values.
// The second keeps PumpDynamics from overwriting a nominal input.
constexpr bool IsValidDrive(const PumpDriveRow& d) {
  const int w[] = {d.reducedSpeed, d.reducedFlow, d.theta, d.lowSpeedTorque, d.highSpeedTorque,
                   d.torqueA, d.nominalTorque, d.power, d.headRise, d.headFrom, d.headTo,
                   d.density, d.flow};
  const int dp[] = {d.speedLimit, d.flowLimit, d.inertia, d.volume};
  const int history[] = {d.torqueHistory, d.speedHistory, d.enthalpyHistory};
  return AllOf(w, IsAuxiliary) && AllOf(dp, IsParameter) && IsValid(XRef(d.enthalpy)) &&
         AllOf(history, [](int h) { return h >= 0 && h < ModelHistoryCount; }) &&
         kCouplings[d.coupling].pumpSpeed + 1 == d.enthalpy &&
         d.nominalTorque == kPumps[d.pump].w + 3 &&
         FollowsRule(d.torque.name, "@.Cr", kPumps[d.pump].name) &&
         FollowsRule(d.speed.denominatorText, "@.J", kPumps[d.pump].name);
}
static_assert(AllOf(kDrives, IsValidDrive), "pump drive row");

// Copies by position, so the order has to follow the fields of PumpCharacteristicRow;
// lowSpeedTorque lands in factor. Exchanged ints or exchanged texts would still compile.
constexpr PumpCharacteristicRow CharacteristicOf(const PumpDriveRow& d) {
  return {d.pump,           d.reducedSpeed,     d.reducedFlow,   d.speedLimit,
          d.flowLimit,      d.theta,            d.lowSpeedTorque, d.reducedFlowText,
          d.reducedSpeedText, d.expDownText,    d.expUpText,     d.tanExpDownText,
          d.tanExpUpText,   d.tanSquareText};
}

// The pumps whose characteristic ends one block and whose torque follows in the next.
constexpr PumpCharacteristicRow kCharacteristics[] = {
    {Pump1, 1095, 1096, 356, 357, 1105, 1119,
     ZEN_PUMP_CHARACTERISTIC_TEXTS("PompeCentrifugeDyn1")},
};
#undef ZEN_PUMP_CHARACTERISTIC_TEXTS

static_assert(AllOf(kCharacteristics,
                    [](const PumpCharacteristicRow& r) {
                      const char* name = kPumps[r.pump].name;
                      return IsAuxiliary(r.reducedSpeed) && IsAuxiliary(r.reducedFlow) &&
                             IsParameter(r.speedLimit) && IsParameter(r.flowLimit) &&
                             IsAuxiliary(r.theta) && IsAuxiliary(r.factor) &&
                             FollowsRule(r.reducedFlowText, "@.Qv_a", name) &&
                             FollowsRule(r.tanSquareText, "1+tan(@.theta)^2", name);
                    }),
              "pump characteristic row");
static_assert(
    SameText(kCharacteristics[0].reducedFlowText, "PompeCentrifugeDyn1.Qv_a") &&
        SameText(kCharacteristics[0].reducedSpeedText, "PompeCentrifugeDyn1.w_a") &&
        SameText(kCharacteristics[0].expDownText, "1+exp((-50.0)*PompeCentrifugeDyn1.w_a)") &&
        SameText(kCharacteristics[0].expUpText, "1+exp(50.0*PompeCentrifugeDyn1.w_a)") &&
        SameText(kCharacteristics[0].tanExpDownText,
                 "1+exp((-50.0)*tan(PompeCentrifugeDyn1.theta))") &&
        SameText(kCharacteristics[0].tanExpUpText,
                 "1+exp(50.0*tan(PompeCentrifugeDyn1.theta))") &&
        SameText(kCharacteristics[0].tanSquareText, "1+tan(PompeCentrifugeDyn1.theta)^2"),
    "pump characteristic texts");

// Names row 0 for the text checks; if the table's order changes, these comparisons fail at compile
// time.
constexpr const PumpDriveRow& kPump3 = kDrives[0];
static_assert(
    SameText(kPump3.reducedFlowText, "PompeCentrifugeDyn3.Qv_a") &&
        SameText(kPump3.reducedSpeedText, "PompeCentrifugeDyn3.w_a") &&
        SameText(kPump3.expDownText, "1+exp((-50.0)*PompeCentrifugeDyn3.w_a)") &&
        SameText(kPump3.expUpText, "1+exp(50.0*PompeCentrifugeDyn3.w_a)") &&
        SameText(kPump3.tanExpDownText, "1+exp((-50.0)*tan(PompeCentrifugeDyn3.theta))") &&
        SameText(kPump3.tanExpUpText, "1+exp(50.0*tan(PompeCentrifugeDyn3.theta))") &&
        SameText(kPump3.tanSquareText, "1+tan(PompeCentrifugeDyn3.theta)^2") &&
        SameText(kPump3.twoMinusTanText, "2-tan(PompeCentrifugeDyn3.theta)") &&
        SameText(kPump3.torqueProductText,
                 "9.80665*(PompeCentrifugeDyn3.pro.d*PompeCentrifugeDyn3.Qv_nom*"
                 "PompeCentrifugeDyn3.hn_nom)") &&
        SameText(kPump3.nominalEfficiencyText, "PompeCentrifugeDyn3.rh_nom") &&
        SameText(kPump3.torqueQuotientText,
                 "9.80665*(PompeCentrifugeDyn3.pro.d*PompeCentrifugeDyn3.Qv_nom*"
                 "PompeCentrifugeDyn3.hn_nom)/PompeCentrifugeDyn3.rh_nom") &&
        SameText(kPump3.nominalSpeedText, "PompeCentrifugeDyn3.w_nom") &&
        SameText(kPump3.nominalTorqueText, "PompeCentrifugeDyn3.Cr_nom") &&
        SameText(kPump3.torque.numeratorText, " -PompeCentrifugeDyn3.Cr_a") &&
        SameText(kPump3.torque.denominatorText, " -1.0/PompeCentrifugeDyn3.Cr_nom") &&
        SameText(kPump3.speed.name, "der(PompeCentrifugeDyn3.w)") &&
        SameText(kPump3.speed.numeratorText, "Moteur3.Ctr-PompeCentrifugeDyn3.Cr") &&
        SameText(kPump3.enthalpyRate.name, "der(PompeCentrifugeDyn3.h)") &&
        SameText(kPump3.enthalpyRate.numeratorText,
                 "PompeCentrifugeDyn3.Wr-VolumeC1.Ce3.Q*PompeCentrifugeDyn3.deltaH") &&
        SameText(kPump3.enthalpyRate.denominatorText,
                 "PompeCentrifugeDyn3.V*PompeCentrifugeDyn3.pro.d"),
    "pump drive texts");
constexpr const PumpDriveRow& kPump2 = kDrives[1];
// Shorter than pump 3's list because both rows come from the same macro; the flow and motor names
// are what differs. The shaft text of Moteur2 is checked here too.
static_assert(SameText(kPump2.enthalpyRate.numeratorText,
                       "PompeCentrifugeDyn2.Wr-VolumeC1.Ce1.Q*PompeCentrifugeDyn2.deltaH") &&
                  SameText(kPump2.speed.numeratorText, "Moteur2.Ctr-PompeCentrifugeDyn2.Cr") &&
                  SameText(kPump2.expDownText, "1+exp((-50.0)*PompeCentrifugeDyn2.w_a)") &&
                  SameText(kPump2.torqueQuotientText,
                           "9.80665*(PompeCentrifugeDyn2.pro.d*PompeCentrifugeDyn2.Qv_nom*"
                           "PompeCentrifugeDyn2.hn_nom)/PompeCentrifugeDyn2.rh_nom") &&
                  SameText(kShafts[1].speed.numeratorText,
                           " -(Moteur2.D*Moteur2.w-Moteur2.Cm+Moteur2.Ctr)"),
              "pump 2 texts");

// The electrical circuit of a motor.
struct MotorCircuitRow {
  MotorId motor;
  CouplingId coupling;
  int inductance;   // DP: Lm
  int resistance;   // DP: Rm
  // The torque Cm uses this parameter, while the voltage term of the circuit takes Km from W, so
  // the two factors are separate values.
  int coefficient;  // DP: the torque coefficient of Cm
  int voltage;      // W: Um
  int current;      // X: Im
  int torque;       // W: Cm
  // One entry per motor. For each motor, the entries of der(Im), der(w), and its pump's Cr, der(w)
  // and der(h) are consecutive, such as 116 to 120 for Moteur2 and pump 2.
  int history;      // of der(Im)
  ScalarEquationText circuit;
};
#define ZEN_MOTOR_CIRCUIT(M) \
  {"der(" M ".Im)", " -(" M ".Km*" M ".w-" M ".Um+" M ".Rm*" M ".Im)", M ".Lm"}
// The torque slots (105, 1068, 1049) are those kShafts reads: MotorCircuit writes Cm there and
// MotorShaft takes it up.
constexpr MotorCircuitRow kCircuits[] = {
    {Moteur2, CoupleurMecanique2, 25, 26, 27, 107, 2, 105, 116, ZEN_MOTOR_CIRCUIT("Moteur2")},
    {Moteur3, CoupleurMecanique3, 158, 159, 160, 1070, 31, 1068, 87,
     ZEN_MOTOR_CIRCUIT("Moteur3")},
    {Moteur1, CoupleurMecanique1, 147, 148, 149, 1051, 29, 1049, 71,
     ZEN_MOTOR_CIRCUIT("Moteur1")},
};
#undef ZEN_MOTOR_CIRCUIT
// Every row's name, numerator and divisor have to follow the rule for its own motor, so a
// mismatched macro argument stops the build.
static_assert(AllOf(kCircuits,
                    [](const MotorCircuitRow& m) {
                      const char* name = kMotors[m.motor].name;
                      return IsParameter(m.inductance) && IsParameter(m.resistance) &&
                             IsParameter(m.coefficient) && IsAuxiliary(m.voltage) &&
                             IsValid(XRef(m.current)) && IsAuxiliary(m.torque) &&
                             m.history >= 0 && m.history < ModelHistoryCount &&
                             FollowsRule(m.circuit.name, "der(@.Im)", name) &&
                             FollowsRule(m.circuit.numeratorText, " -(@.Km*@.w-@.Um+@.Rm*@.Im)",
                                         name) &&
                             FollowsRule(m.circuit.denominatorText, "@.Lm", name);
                    }),
              "motor circuit row");
static_assert(SameText(kCircuits[0].circuit.numeratorText,
                       " -(Moteur2.Km*Moteur2.w-Moteur2.Um+Moteur2.Rm*Moteur2.Im)") &&
                  SameText(kCircuits[0].circuit.denominatorText, "Moteur2.Lm") &&
                  SameText(kCircuits[1].circuit.numeratorText,
                           " -(Moteur3.Km*Moteur3.w-Moteur3.Um+Moteur3.Rm*Moteur3.Im)") &&
                  SameText(kCircuits[1].circuit.name, "der(Moteur3.Im)") &&
                  SameText(kCircuits[1].circuit.denominatorText, "Moteur3.Lm") &&
                  SameText(kCircuits[2].circuit.name, "der(Moteur1.Im)") &&
                  SameText(kCircuits[2].circuit.numeratorText,
                           " -(Moteur1.Km*Moteur1.w-Moteur1.Um+Moteur1.Rm*Moteur1.Im)") &&
                  SameText(kCircuits[2].circuit.denominatorText, "Moteur1.Lm"),
              "motor circuit texts");

const MotorCircuitRow& CircuitOf(MotorId motor) {
  for (const MotorCircuitRow& m : kCircuits)
    if (m.motor == motor) return m;
  return kCircuits[0];
}

const MotorShaftRow& ShaftOf(MotorId motor) {
  for (const MotorShaftRow& s : kShafts)
    if (s.motor == motor) return s;
  return kShafts[0];
}

// Meant for pumps 3 and 2, which have a row; pump 1 takes the other pair of functions.
const PumpDriveRow& DriveOf(PumpId pump) {
  for (const PumpDriveRow& d : kDrives)
    if (d.pump == pump) return d;
  return kDrives[0];
}

double LastValue(const ModelInstanceData* data, int history) {
  return data->named.stepHistory[history];
}

// The characteristic's angle: atan(Qv_a / w_a) above the minimum speed; at lower speeds the
// quadrant: 0 or -pi with (nearly) no flow, by the sign of w_a, else +-pi/2 by that of Qv_a.
double CharacteristicAngle(const PumpCharacteristicRow& d, double absSpeed, const double* W,
                           const double* DP) {
  const double wa = W[d.reducedSpeed], qa = W[d.reducedFlow];
  // Above the limit w_a is far enough from zero to divide by. The arctangent can't tell a reversed
  // speed from a reversed flow: Qv_a = 0.5 with w_a = -1 and Qv_a = -0.5 with w_a = 1 both give
  // -0.464. CharacteristicFactor brings the sign of w_a back in.
  if (absSpeed > DP[d.speedLimit])
    return std::atan(SafeDivide(qa, d.reducedFlowText, wa, d.reducedSpeedText));
  // A speed of exactly zero counts as the negative side and gives -pi. The tangent is practically
  // zero for both angles, so the factor stays near c either way.
  if (std::fabs(qa) < DP[d.flowLimit]) return wa > 0 ? 0.0 : -Pi;
  return qa > 0 ? HalfPi : -HalfPi;
}

// The smoothed sign 1 / (1 + e(-50 y)) - 1 / (1 + e(50 y)) with its six parts, from
// stored[first] on; the numerator text of both divisions is the given one.
double SmoothedSign(double y, double* stored, int first, const char* numeratorText,
                    const char* downText, const char* upText) {
  double* part = stored + first;
  // The exponent can be huge: at theta = +-pi/2 the tangent is about 1.6e16, and a plain exp of
  // fifty times that would overflow in one of the two parts.
  part[0] = ClampedExp((-SignSlope) * y);
  part[1] = 1 + part[0];
  part[2] = SafeDivide(1.0, numeratorText, part[1], downText);
  part[3] = ClampedExp(SignSlope * y);
  part[4] = 1 + part[3];
  part[5] = SafeDivide(1.0, numeratorText, part[4], upText);
  // Gives 0 at y = 0 and approaches +-1 away from it, without a jump: y = 0.02 yields 0.731 -
  // 0.269 = 0.462 and y = 0.1 already 0.987. The six parts stay in stored, so the slots from first
  // to first + 5 must belong to this sign.
  return part[2] - part[5];
}

// |w_a|, theta, 1 - c, the two smoothed signs, tan(theta), 1 + tan^2 with its reciprocal, the
// factor F and 2 - tan(theta), in this order; c is the pump's shape coefficient.
void CharacteristicFactor(const PumpCharacteristicRow& d, double c, double* W,
                          const double* DP, double* stored) {
  const double wa = W[d.reducedSpeed];
  stored[PumpAbsSpeed] = std::fabs(wa);
  // Needs |w_a| from the line above and the current Qv_a and w_a in W.
  W[d.theta] = CharacteristicAngle(d, stored[PumpAbsSpeed], W, DP);
  stored[PumpOneMinusC] = 1 - c;
  stored[PumpSpeedSign] =
      SmoothedSign(wa, stored, PumpExpDown, "1.0", d.expDownText, d.expUpText);
  // Taken once and used for the sign, the factor and 2 - tan(theta), so all of them see the same
  // value.
  const double t = std::tan(W[d.theta]);
  stored[PumpTanTheta] = t;
  const double tanSign = SmoothedSign(t, stored, PumpTanExpDown, "1", d.tanExpDownText,
                                      d.tanExpUpText);
  stored[PumpTanSquareSum] = 1 + t * t;
  stored[PumpTanSquareReciprocal] =
      SafeDivide(1.0, "1.0", stored[PumpTanSquareSum], d.tanSquareText);
  // F = ((1 - c) sign(w_a) sign(t) t^2 + c) / (1 + t^2), with the smoothed signs. At t = 0 it is
  // c. With c = 0.4, w_a = 1 and t = 1 both signs are practically 1 and F = (0.6 + 0.4) / 2 = 0.5.
  // At theta = +-pi/2 the c term vanishes and the product of 1 - c and the signs remains.
  W[d.factor] = stored[PumpTanSquareReciprocal] *
                ((((stored[PumpOneMinusC] * stored[PumpSpeedSign]) * t) * tanSign) * t + c);
  stored[PumpTwoMinusTan] = 2 - t;
}

}  // namespace

// First half of pump 1's computation: finds the pump's row and leaves the factor in W and the
// angle values in stored for the torque that follows. The pump has to have a row in
// kCharacteristics.
void PumpOperatingFactor(PumpId pump, double* W, const double* DP, double* stored) {
  const PumpCharacteristicRow* r = kCharacteristics;
  while (r->pump != pump) ++r;
  CharacteristicFactor(*r, W[kPumps[pump].e], W, DP, stored);
}

// First of the three steps of a drive train. It sets der(Im), the twist rate of the coupling and
// Cm; MotorShaft reads the last two, so it has to run afterwards.
void MotorCircuit(MotorId motor, const double* X, double* F, double* W, const double* DP,
                  ModelInstanceData* data, const int* IUSER) {
  const MotorCircuitRow& m = CircuitOf(motor);
  const Coupling& c = kCouplings[m.coupling];
  // der(Im) = (Um - Km w - Rm Im) / Lm, written with the sign outside. For Km = 2, w = 100, Um =
  // 230, Rm = 1, Im = 20 and Lm = 0.5 it is -((200 - 230) + 20) / 0.5 = 20.
  ScalarEquation(F[m.current], LastValue(data, m.history),
                 -((W[kMotors[motor].km] * X[c.motorSpeed] - W[m.voltage]) +
                   DP[m.resistance] * X[m.current]),
                 DP[m.inductance], ScalarForm::AlwaysSingular, m.circuit, data, IUSER);
  // The coupling twists as long as the motor is faster than the pump; at equal speeds the rate is
  // zero and the twist stays.
  F[c.delta] = X[c.motorSpeed] - X[c.pumpSpeed];
  W[m.torque] = DP[m.coefficient] * X[m.current];
}

// Second step of the drive train: gets the coupling torque from the twist and its rate, then the
// motor's acceleration. PumpDynamics needs that torque in W for the pump's side of the shaft.
void MotorShaft(MotorId motor, const double* X, double* F, double* W, const double* DP,
                ModelInstanceData* data, const int* IUSER) {
  const MotorShaftRow& s = ShaftOf(motor);
  const Coupling& c = kCouplings[s.coupling];
  // A spring and a damper in parallel: with ke = 1000, a twist of 0.01, a damping of 5 and a speed
  // difference of 2, Ctr = 10 + 10 = 20. F[c.delta] is read here, so it has to hold this
  // evaluation's rate from MotorCircuit.
  W[c.motorTorque] = DP[c.ke] * X[c.delta] + DP[s.damping] * F[c.delta];
  // The net torque Cm - D w - Ctr. With D = 0.1, w = 100, Cm = 50 and Ctr = 30 it is -((10 - 50) +
  // 30) = 10. Ctr brakes the motor here and drives the pump in PumpDynamics.
  const double load = -((DP[s.friction] * X[c.motorSpeed] - W[s.torque]) + W[c.motorTorque]);
  ScalarEquation(F[c.motorSpeed], LastValue(data, s.history), load, DP[s.inertia],
                 ScalarForm::AlwaysSingular, s.speed, data, IUSER);
}

// Last step of the drive train for pumps 3 and 2: the characteristic, the torque and both
// derivatives in one call. It expects w_a, Qv_a, the density, the flow, the two head slots and the
// nominal values in W, and Ctr from MotorShaft.
void PumpDynamics(PumpId pump, const double* X, double* F, double* W, const double* DP,
                  double* stored, ModelInstanceData* data, const int* IUSER) {
  const PumpDriveRow& d = DriveOf(pump);
  const Pump& p = kPumps[pump];
  const Coupling& c = kCouplings[d.coupling];
  const double wa = W[d.reducedSpeed];

  // Has to come first: it fills the low-speed factor in W and the angle values in stored that the
  // following statements use.
  CharacteristicFactor(CharacteristicOf(d), W[p.e], W, DP, stored);
  stored[PumpTwoMinusTanReciprocal] =
      SafeDivide(1.0, "1.0", stored[PumpTwoMinusTan], d.twoMinusTanText);
  W[d.highSpeedTorque] =
      (stored[PumpTwoMinusTanReciprocal] * stored[PumpTanSquareSum]) * W[d.lowSpeedTorque];
  // Tests the same |w_a| against the same limit as the angle did, so an angle from the quadrant
  // rule always goes with the low-speed law.
  W[d.torqueA] = stored[PumpAbsSpeed] > DP[d.speedLimit]
                     ? W[d.highSpeedTorque] * (wa * wa)
                     : (0.5 * (wa * wa)) * W[d.lowSpeedTorque];

  // The offset 3 is left out because that slot is Cr_nom, written just below.
  const double wNom = W[p.w], qvNom = W[p.w + 1], hnNom = W[p.w + 2], rhNom = W[p.w + 4];
  const double product = ((Gravity * W[d.density]) * qvNom) * hnNom;
  W[d.nominalTorque] =
      SafeDivide(SafeDivide(product, d.torqueProductText, rhNom, d.nominalEfficiencyText),
                 d.torqueQuotientText, wNom, d.nominalSpeedText);
  // Kept in stored and used negated as the divisor of the torque equation, where the result is
  // Cr_a times Cr_nom.
  stored[PumpNominalTorqueReciprocal] =
      SafeDivide(1.0, "1.0", W[d.nominalTorque], d.nominalTorqueText);

  // A reference into W, so the value solved next is at once what der(w) and the power use.
  double& torque = W[c.pumpTorque];
  ScalarEquation(torque, LastValue(data, d.torqueHistory), -W[d.torqueA],
                 -stored[PumpNominalTorqueReciprocal], ScalarForm::Singular, d.torque, data,
                 IUSER);
  ScalarEquation(F[c.pumpSpeed], LastValue(data, d.speedHistory), W[c.motorTorque] - torque,
                 DP[d.inertia], ScalarForm::AlwaysSingular, d.speed, data, IUSER);
  // Uses the new torque and the state's speed; together with the head difference it has to precede
  // der(h), which reads both from W.
  W[d.power] = torque * X[c.pumpSpeed];
  W[d.headRise] = W[d.headFrom] - W[d.headTo];
  ScalarEquation(F[d.enthalpy], LastValue(data, d.enthalpyHistory),
                 W[d.power] - W[d.flow] * W[d.headRise], DP[d.volume] * W[d.density],
                 ScalarForm::Singular, d.enthalpyRate, data, IUSER);
}
