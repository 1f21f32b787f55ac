// model/plant/: the plant's components as the plant names them: pumps, valves and check valves,
// pressure losses, the plate exchangers and their cells, the tank, volumes, boundary states,
// the regulators, the property steps and stages of the components, and the command logic with
// its elements. It may include model/kit/ and model/data/.
//
// The component families whose constants both the parameters-changed section and the initial
// equations compute: motors, pipe pressure losses, centrifugal pumps, the plate heat
// exchangers' plate constants, the valves' capacity products and the mechanical couplings.
// Each family is one constexpr table of its members and one function per statement, called
// on one member; each caller keeps its own rows and order.
#pragma once

#include "model/kit/equation_kit.h"

// ---- Texts of the members ---------------------------------------------------------------

// Text equality at compile time.
constexpr bool SameText(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// True when text is rule with every '@' replaced by the component name: the rule by which
// each member's texts are derived from its name.
constexpr bool FollowsRule(const char* text, const char* rule, const char* name) {
  for (; *rule != '\0'; ++rule) {
    if (*rule != '@') {
      if (*text++ != *rule) return false;
      continue;
    }
    for (const char* n = name; *n != '\0'; ++n)
      if (*text++ != *n) return false;
  }
  return *text == '\0';
}

// ---- Motors -----------------------------------------------------------------------------

struct Motor {
  const char* name;
  int ualim;  // DP: supply voltage
  int vrot;   // DP: nominal speed in rpm
  int km;     // W: back-EMF constant
  const char* ualimText;
  const char* vrotText;
};

enum MotorId { Moteur1, Moteur2, Moteur3 };

#define ZEN_MOTOR(M, ualim, vrot, km) \
  {M, ualim, vrot, km, "30*" M ".Ualim", "3.141592653589793*" M ".Vrot"}
constexpr Motor kMotors[] = {
    ZEN_MOTOR("Moteur1", 145, 143, 1048),
    ZEN_MOTOR("Moteur2", 23, 21, 104),
    ZEN_MOTOR("Moteur3", 156, 154, 1067),
};
#undef ZEN_MOTOR

static_assert(AllOf(kMotors,
                    [](const Motor& m) {
                      return IsParameter(m.ualim) && IsParameter(m.vrot) && IsAuxiliary(m.km) &&
                             FollowsRule(m.ualimText, "30*@.Ualim", m.name) &&
                             FollowsRule(m.vrotText, "3.141592653589793*@.Vrot", m.name);
                    }),
              "motor row");
static_assert(SameText(kMotors[Moteur1].ualimText, "30*Moteur1.Ualim") &&
                  SameText(kMotors[Moteur1].vrotText, "3.141592653589793*Moteur1.Vrot") &&
                  SameText(kMotors[Moteur2].vrotText, "3.141592653589793*Moteur2.Vrot"),
              "motor texts");

// Km := 30 Ualim / (pi Vrot), the back-EMF constant from the supply voltage and the nominal
// speed in revolutions per minute.
void MotorConstant(const Motor& m, double* W, const double* DP);

// ---- Pipe pressure losses ---------------------------------------------------------------

struct PressureLoss {
  const char* name;
  int b;  // L, D, section factor m, lambda, rugosrel from DP[b]
  int a;  // area W[a], wetted perimeter W[a + 1]
  int k;  // khi = lambda L / D
  int r;  // roughness limit
  const char* khiNumeratorText;  // "<name>.lambda*<name>.L"
  const char* diameterText;      // "<name>.D"
  const char* roughnessText;     // "<name>.rugosrel"
};

enum LossId { PerteDP1, PerteDP2, PerteDP3, PerteDP4, PerteDP5, PerteDP6, PerteDP7, PerteDP8 };

#define ZEN_LOSS(P, b, a, k, r) \
  {P, b, a, k, r, P ".lambda*" P ".L", P ".D", P ".rugosrel"}
constexpr PressureLoss kLosses[] = {
    ZEN_LOSS("PerteDP1", 5, 46, 48, 53),
    ZEN_LOSS("PerteDP2", 1023, 2341, 2343, 2347),
    ZEN_LOSS("PerteDP3", 778, 1348, 1350, 1354),
    ZEN_LOSS("PerteDP4", 83, 376, 378, 382),
    ZEN_LOSS("PerteDP5", 754, 1269, 1271, 1275),
    ZEN_LOSS("PerteDP6", 764, 1299, 1301, 1306),
    ZEN_LOSS("PerteDP7", 802, 1444, 1446, 1450),
    ZEN_LOSS("PerteDP8", 812, 1475, 1477, 1481),
};
#undef ZEN_LOSS

static_assert(AllOf(kLosses,
                    [](const PressureLoss& p) {
                      return IsParameter(p.b + 4) && IsAuxiliary(p.a + 1) && IsAuxiliary(p.k) &&
                             IsAuxiliary(p.r) &&
                             FollowsRule(p.khiNumeratorText, "@.lambda*@.L", p.name) &&
                             FollowsRule(p.diameterText, "@.D", p.name) &&
                             FollowsRule(p.roughnessText, "@.rugosrel", p.name);
                    }),
              "pressure-loss row");
static_assert(SameText(kLosses[PerteDP1].khiNumeratorText, "PerteDP1.lambda*PerteDP1.L") &&
                  SameText(kLosses[PerteDP1].diameterText, "PerteDP1.D") &&
                  SameText(kLosses[PerteDP8].khiNumeratorText, "PerteDP8.lambda*PerteDP8.L") &&
                  SameText(kLosses[PerteDP7].roughnessText, "PerteDP7.rugosrel"),
              "pressure-loss texts");

// khi := lambda L / D (checked division).
void PressureLossFriction(const PressureLoss& p, double* W, const double* DP);
// A := (pi/4) m D^2.
void PressureLossArea(const PressureLoss& p, double* W, const double* DP);
// The wetted perimeter pi m D.
void PressureLossPerimeter(const PressureLoss& p, double* W, const double* DP);
// The roughness limit: 4000 for a smooth pipe (rugosrel <= 5e-05), else 560 / rugosrel, at
// least 200000.
void PressureLossRoughness(const PressureLoss& p, double* W, const double* DP);

// ---- Centrifugal pumps ------------------------------------------------------------------

struct Pump {
  const char* name;
  int h;  // hn_coef[1], hn_coef[2], rh_coef[1], rh_coef[2] from DP[h]
  int s;  // DP: nominal speed in rpm
  int w;  // w_nom W[w], Qv_nom W[w + 1], hn_nom W[w + 2], rh_nom W[w + 4]
  int e;  // c
  const char* qvNumeratorText;   // 0.5*rh_coef[2]
  const char* rh1Text;           // rh_coef[1]
  const char* headTermText;      // 0.25*(hn_coef[1]*rh_coef[2]^2)
  const char* hn2Text;           // hn_coef[2]
  const char* headRatioText;     // the head term over hn_coef[2]
  const char* rh1SquareText;     // rh_coef[1]^2
  const char* cDenominatorText;  // 1+... of c
  const char* rhNumeratorText;   // 0.25*rh_coef[2]^2
};

enum PumpId { Pump1, Pump2, Pump3 };

// The min attribute of a pump's head hn = reduced head × hn_nom, such as
// "PompeCentrifugeDyn3.hn >= 0.0". A pump standing still behind its shut check valve (w_a = 0,
// Qv = 0) has a head of exactly 0, so the solvers' iterates carry rounding of either sign into
// its flow and from there, squared, into its head. A head less than one rounding unit of the
// nominal head below 0 (2^-52 |hn_nom|) is that zero; any larger deficit fails as a negative
// head. At stand-still that admits forward flows below 2^-26 Qv_nom / sqrt(c - 1).
inline void AssertPumpHead(double hn, double hnNom, const char* conditionText) {
  AssertMin(hn, -0x1p-52 * std::fabs(hnNom), conditionText);
}

#define ZEN_PUMP(P, h, s, w, e)                                                              \
  {P, h, s, w, e, "0.5*" P ".rh_coef[2]", P ".rh_coef[1]",                                   \
   "0.25*(" P ".hn_coef[1]*" P ".rh_coef[2]^2)", P ".hn_coef[2]",                            \
   "0.25*(" P ".hn_coef[1]*" P ".rh_coef[2]^2)/" P ".hn_coef[2]", P ".rh_coef[1]^2",         \
   "1+0.25*(" P ".hn_coef[1]*" P ".rh_coef[2]^2)/" P ".hn_coef[2]/" P ".rh_coef[1]^2",       \
   "0.25*" P ".rh_coef[2]^2"}
constexpr Pump kPumps[] = {
    ZEN_PUMP("PompeCentrifugeDyn1", 352, 166, 1100, 1118),
    ZEN_PUMP("PompeCentrifugeDyn2", 547, 361, 1155, 1173),
    ZEN_PUMP("PompeCentrifugeDyn3", 742, 556, 1210, 1228),
};
#undef ZEN_PUMP

static_assert(AllOf(kPumps,
                    [](const Pump& p) {
                      return IsParameter(p.h + 3) && IsParameter(p.s) && IsAuxiliary(p.w + 4) &&
                             IsAuxiliary(p.e) &&
                             FollowsRule(p.qvNumeratorText, "0.5*@.rh_coef[2]", p.name) &&
                             FollowsRule(p.rh1Text, "@.rh_coef[1]", p.name) &&
                             FollowsRule(p.headTermText, "0.25*(@.hn_coef[1]*@.rh_coef[2]^2)",
                                         p.name) &&
                             FollowsRule(p.hn2Text, "@.hn_coef[2]", p.name) &&
                             FollowsRule(p.headRatioText,
                                         "0.25*(@.hn_coef[1]*@.rh_coef[2]^2)/@.hn_coef[2]",
                                         p.name) &&
                             FollowsRule(p.rh1SquareText, "@.rh_coef[1]^2", p.name) &&
                             FollowsRule(p.cDenominatorText,
                                         "1+0.25*(@.hn_coef[1]*@.rh_coef[2]^2)/@.hn_coef[2]/"
                                         "@.rh_coef[1]^2",
                                         p.name) &&
                             FollowsRule(p.rhNumeratorText, "0.25*@.rh_coef[2]^2", p.name);
                    }),
              "pump row");
static_assert(
    SameText(kPumps[Pump1].cDenominatorText,
             "1+0.25*(PompeCentrifugeDyn1.hn_coef[1]*PompeCentrifugeDyn1.rh_coef[2]^2)/"
             "PompeCentrifugeDyn1.hn_coef[2]/PompeCentrifugeDyn1.rh_coef[1]^2") &&
        SameText(kPumps[Pump1].headRatioText,
                 "0.25*(PompeCentrifugeDyn1.hn_coef[1]*PompeCentrifugeDyn1.rh_coef[2]^2)/"
                 "PompeCentrifugeDyn1.hn_coef[2]") &&
        SameText(kPumps[Pump1].rhNumeratorText, "0.25*PompeCentrifugeDyn1.rh_coef[2]^2") &&
        SameText(kPumps[Pump3].qvNumeratorText, "0.5*PompeCentrifugeDyn3.rh_coef[2]") &&
        SameText(kPumps[Pump2].rh1Text, "PompeCentrifugeDyn2.rh_coef[1]"),
    "pump texts");

// The order of the five statements of a characteristic; it decides which zero divisor is
// reported first.
enum class PumpOrder : unsigned char {
  FlowFirst,  // w_nom, Qv_nom, c, hn_nom, rh_nom
  HeadFirst,  // w_nom, c, hn_nom, Qv_nom, rh_nom
};

// A pump and its statement order, as the callers' rows keep them.
struct PumpRow {
  PumpId pump;
  PumpOrder order;
};

// Nominal speed w_nom (rpm to rad/s), the factor c, the head hn_nom and the flow Qv_nom at
// the efficiency optimum, and the optimum efficiency rh_nom, every division checked.
void PumpCharacteristic(const PumpRow& row, double* W, const double* DP);

// ---- Plate heat exchangers --------------------------------------------------------------

struct PlateExchanger {
  int plates;  // DP: number of plates
  int factor;  // DP: the factor of the cells' heat-transfer coefficients
  int m;       // W: M, half the number of channels
  int cell;    // W: the per-cell factor (one of five cells)
};

enum ExchangerId { EchangeurAPlaques1D1, EchangeurAPlaques1D2 };

constexpr PlateExchanger kExchangers[] = {
    {102, 101, 478, 437},
    {121, 120, 765, 724},
};
static_assert(AllOf(kExchangers,
                    [](const PlateExchanger& x) {
                      return IsParameter(x.plates) && IsParameter(x.factor) &&
                             IsAuxiliary(x.m) && IsAuxiliary(x.cell);
                    }),
              "exchanger row");

// M := 0.5 (plates - 1).
void ExchangerChannels(const PlateExchanger& x, double* W, const double* DP);
// The cell factor (0.2 (plates - 2)) factor.
void ExchangerCellFactor(const PlateExchanger& x, double* W, const double* DP);

// A cell whose film coefficients are both 0 (neither side carries the correlation's least
// flow) passes no heat: its coefficient through the plate hc hf / (hc + hf + hc hf emetal /
// lambdam) is 0, as are its partial derivatives, where the quotient itself would be 0 / 0.
// The sum then is 0 and its reciprocals are taken as 0, so that K = (1/D) hc hf and every
// term of dK that multiplies 1/D or 1/D^2 is 0.
constexpr bool NoFilm(double hc, double hf) { return hc == 0.0 && hf == 0.0; }
// A guarded quotient of the cell's wall (K, 1/D, 1/D^2 or a term over D^2): 0 for a cell
// without a film on either side, else the division with its report on a zero denominator.
inline double WallQuotient(double hc, double hf, double numerator, const char* numeratorText,
                           double denominator, const char* denominatorText) {
  return NoFilm(hc, hf) ? 0.0 : SafeDivide(numerator, numeratorText, denominator, denominatorText);
}

// ---- Valve capacity products ------------------------------------------------------------

// W[w] := DP[a] DP[b], the capacity factor that the valve's residual multiplies.
struct ValveCapacity {
  int w;
  int a;
  int b;
};

enum ValveId { VanneFuite, VanneUtil };

constexpr ValveCapacity kValveCapacities[] = {
    {338, 82, 72},
    {83, 822, 15},
};
static_assert(AllOf(kValveCapacities,
                    [](const ValveCapacity& v) {
                      return IsAuxiliary(v.w) && IsParameter(v.a) && IsParameter(v.b);
                    }),
              "valve row");

void ValveCapacityProduct(const ValveCapacity& v, double* W, const double* DP);

// ---- Mechanical couplings ---------------------------------------------------------------

// The shaft between a motor and its pump: the pump takes the motor's load torque and speed,
// and the coupling's twist delta solves Ke delta = Ctr.
struct Coupling {
  const char* name;
  int delta;        // X: the twist
  int ke;           // DP: the stiffness
  int motorTorque;  // W: Moteur.Ctr
  int pumpTorque;   // W: PompeCentrifugeDyn.Cr
  int motorSpeed;   // X: Moteur.w
  int pumpSpeed;    // X: PompeCentrifugeDyn.w
  ScalarEquationText twist;
};

enum CouplingId { CoupleurMecanique1, CoupleurMecanique2, CoupleurMecanique3 };

#define ZEN_COUPLING(C, M, delta, ke, motorTorque, pumpTorque, motorSpeed, pumpSpeed) \
  {C, delta, ke, motorTorque, pumpTorque, motorSpeed, pumpSpeed,                      \
   {C ".delta", " -" M ".Ctr", " -" C ".Ke"}}
constexpr Coupling kCouplings[] = {
    ZEN_COUPLING("CoupleurMecanique1", "Moteur1", 42, 994, 1050, 1111, 28, 32),
    ZEN_COUPLING("CoupleurMecanique2", "Moteur2", 43, 996, 106, 1166, 1, 34),
    ZEN_COUPLING("CoupleurMecanique3", "Moteur3", 44, 998, 1069, 1221, 30, 36),
};
#undef ZEN_COUPLING

static_assert(AllOf(kCouplings,
                    [](const Coupling& c) {
                      return IsValid(XRef(c.delta)) && IsParameter(c.ke) &&
                             IsAuxiliary(c.motorTorque) && IsAuxiliary(c.pumpTorque) &&
                             IsValid(XRef(c.motorSpeed)) && IsValid(XRef(c.pumpSpeed)) &&
                             FollowsRule(c.twist.name, "@.delta", c.name) &&
                             FollowsRule(c.twist.denominatorText, " -@.Ke", c.name);
                    }),
              "coupling row");
static_assert(SameText(kCouplings[CoupleurMecanique1].twist.numeratorText, " -Moteur1.Ctr") &&
                  SameText(kCouplings[CoupleurMecanique2].twist.numeratorText, " -Moteur2.Ctr") &&
                  SameText(kCouplings[CoupleurMecanique3].twist.numeratorText, " -Moteur3.Ctr") &&
                  SameText(kCouplings[CoupleurMecanique3].twist.denominatorText,
                           " -CoupleurMecanique3.Ke"),
              "coupling texts");

// Pump.Cr := Moteur.Ctr.
inline void CouplingTorque(const Coupling& c, double* W) { W[c.pumpTorque] = W[c.motorTorque]; }
// Pump.w := Moteur.w.
inline void CouplingSpeed(const Coupling& c, double* X) { X[c.pumpSpeed] = X[c.motorSpeed]; }
// The twist: -Ke delta = -Ctr as a scalar system; a zero stiffness is always singular.
void CouplingTwist(const Coupling& c, double* X, const double* W, const double* DP,
                   ModelInstanceData* data, const int* IUSER);
