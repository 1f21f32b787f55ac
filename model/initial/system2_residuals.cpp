// The residuals of initialization.nonlinear[2], r[0] to r[100] in index order, from the
// unknowns in their slots and the values the residual chain has just left. Each family of
// residuals is one table of its members (each row carries its residual's index) and one
// function over a row; the order of evaluation is built from the tables, so that every index
// is written once, in index order. A residual writes nothing but its entry; only the eight
// viscosity calls can fail.
#include <array>
#include <cmath>

#include "model/initial/pump_pass.h"
#include "model/initial/system2.h"
#include "model/kit/property_record.h"
#include "model/kit/property_results.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/valves.h"

namespace {

// The share of a cell's loss between a pressure node and the next.
constexpr double CellLossShare = 0.2;

// ---- Plate heat exchangers -----------------------------------------------------------------
//
// Per member, with ch and cf the directions of the hot and cold flows (set: positive):
//   A  hot inlet connection     ch: -(Hcc[1] - Ec.h_vol)   else -(Hcc[6] - valve C1.h_vol)
//   B  cold boundary enthalpy   cf: -(Hcf[6] - Ef.h_vol)   else -(Hcf[1] - Sf.h_vol)
//   C  hot pressure, cell 1     (Pcc[1] - Pcc[2]) + (ch: -0.2 dpc[1], else 0.2 dpc[1])
//   D  hot energy, cell i       (Qc Hcc[i+1] - Qc Hcc[i]) + dW[i]; J is cell 5
//   E  cold energy, cell i      -((Qcf Hcf[i+1] - Qcf Hcf[i]) + dW[i]); K is cell 5
//   F  viscosity, cell i        muf[i] - visc_dT(prof[i].d, prof[i].T)
//   G  hot pressure, cell i     Pcc[i+1] - (Pcc[i] -+ 0.2 dpc[i]), minus while ch; H is cell 5
//                               with the valve's C1.P as Pcc[6]
//   I  cold inlet pressure      P0 - (Pcf[5] +- 0.2 dpf5), plus while cf
//   L  density, cell i          prof[i].d - the d of the cell's cold-side record
// The products Qc Hcc[i] and Qcf Hcf[i] are the chain's, except Qcf Hcf[1] and Qcf Hcf[6],
// formed here.

constexpr int ExchangerCells = 5;
constexpr int ExchangerColdCells = 4;  // the cells with a viscosity and a density unknown

struct ExchangerMember {
  int first;         // r of A; the member's residuals A to K follow at once
  int densityFirst;  // r of L for cell 1, cells 2 to 4 after it
  // W slots.
  int hotFlow;       // Qc
  int hotInlet;      // Hcc[1]
  int hcc;           // Hcc[2]; Hcc[3] to Hcc[5] after it
  int hotOutlet;     // Hcc[6]
  int pcc;           // Pcc[1] .. Pcc[5]
  int dpc;           // the hot-side loss terms of cells 1 .. 5
  int dW;            // the cells' heat flows dW[1] .. dW[5]
  int coldFlow;      // Qcf[1]
  int hcf;           // Hcf[1] .. Hcf[6]
  int muf;           // muf[1] .. muf[4]
  int prof;          // prof[1].T; prof[i] at + 10 (i - 1)
  int pcf5;          // Pcf[5]
  int dpf5;          // the cold-side loss term of cell 5
  int coldInlet;     // Ef.h_vol
  int coldOutlet;    // Sf.h_vol
  int hotFace;       // Ec.h_vol
  int valvePressure, valveEnthalpy;  // C1.P and C1.h_vol of the valve after the hot outlet
  int coldInletPressure;             // DP: the source's P0
  // HelperVar.
  int hotDirection, coldDirection;   // the flags ch and cf
  int hotInletFlow, hotOutletFlow;   // Qc Hcc[1], Qc Hcc[6]
  int cellFlows;                     // Qc Hcc[2], Qcf Hcf[2], Qc Hcc[3], ... Qcf Hcf[5]
  int record;  // N of cell 1's cold-side record; cell i's is N + 2 (i - 1)
  const char* viscosityCalls[ExchangerColdCells];
};

#define ZEN_VISC_CALL(EX, I)                                                                  \
  "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT(" EX ".prof[" #I "].d, " EX \
  ".prof[" #I "].T)"
#define ZEN_VISC_CALLS(EX) \
  {ZEN_VISC_CALL(EX, 1), ZEN_VISC_CALL(EX, 2), ZEN_VISC_CALL(EX, 3), ZEN_VISC_CALL(EX, 4)}
constexpr ExchangerMember kExchangerMembers[] = {
    // EchangeurAPlaques1D1: its hot side fed by VolumeD2.Cs1, into VolumeC2.Ce2 by VanneSerie1.
    {15, 93, 166, 167, 443, 198, 438, 412, 407, 451, 452, 484, 559, 450, 421, 652, 655, 649,
     231, 232, 104, 301, 110, 294, 300, 328, 109, ZEN_VISC_CALLS("EchangeurAPlaques1D1")},
    // EchangeurAPlaques1D2: fed by VolumeD2.Cs3, into VolumeC2.Ce1 by VanneSerie2.
    {37, 97, 174, 175, 730, 195, 725, 699, 694, 738, 739, 771, 846, 737, 708, 939, 942, 936,
     260, 261, 123, 308, 5, 297, 299, 336, 119, ZEN_VISC_CALLS("EchangeurAPlaques1D2")},
};
#undef ZEN_VISC_CALLS
#undef ZEN_VISC_CALL

static_assert(SameText(kExchangerMembers[0].viscosityCalls[0],
                       "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
                       "EchangeurAPlaques1D1.prof[1].d, EchangeurAPlaques1D1.prof[1].T)") &&
                  SameText(kExchangerMembers[1].viscosityCalls[3],
                           "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
                           "EchangeurAPlaques1D2.prof[4].d, EchangeurAPlaques1D2.prof[4].T)"),
              "viscosity call texts");
// The records' d fields at the places the model keeps them.
static_assert(RecordHelper(kExchangerMembers[0].record, FieldD) == 108303 &&
                  RecordHelper(kExchangerMembers[0].record + 6, FieldD) == 108363 &&
                  RecordHelper(kExchangerMembers[1].record, FieldD) == 108403 &&
                  RecordHelper(kExchangerMembers[1].record + 6, FieldD) == 108463,
              "cold-side records");

enum class ExchangerKind : unsigned char {
  HotInlet,          // A
  ColdBoundary,      // B
  FirstHotPressure,  // C
  HotEnergy,         // D, J
  ColdEnergy,        // E, K
  Viscosity,         // F
  HotPressure,       // G, H
  ColdInletPressure, // I
  Density,           // L
};

struct ExchangerStep {
  ExchangerKind kind;
  int cell;  // 1 to 5; 0 for the member's boundary residuals
};
// A member's residuals A to K in index order from its first.
constexpr ExchangerStep kExchangerOrder[] = {
    {ExchangerKind::HotInlet, 0},         {ExchangerKind::ColdBoundary, 0},
    {ExchangerKind::FirstHotPressure, 1}, {ExchangerKind::HotEnergy, 1},
    {ExchangerKind::ColdEnergy, 1},       {ExchangerKind::Viscosity, 1},
    {ExchangerKind::HotPressure, 2},      {ExchangerKind::HotEnergy, 2},
    {ExchangerKind::ColdEnergy, 2},       {ExchangerKind::Viscosity, 2},
    {ExchangerKind::HotPressure, 3},      {ExchangerKind::HotEnergy, 3},
    {ExchangerKind::ColdEnergy, 3},       {ExchangerKind::Viscosity, 3},
    {ExchangerKind::HotPressure, 4},      {ExchangerKind::HotEnergy, 4},
    {ExchangerKind::ColdEnergy, 4},       {ExchangerKind::Viscosity, 4},
    {ExchangerKind::HotPressure, 5},      {ExchangerKind::ColdInletPressure, 0},
    {ExchangerKind::HotEnergy, 5},        {ExchangerKind::ColdEnergy, 5},
};
constexpr int ExchangerResidualRun = static_cast<int>(std::size(kExchangerOrder));
static_assert(kExchangerMembers[0].first + ExchangerResidualRun == kExchangerMembers[1].first &&
                  kExchangerMembers[1].first + ExchangerResidualRun == 59,
              "the members' runs follow each other");

// Qc Hcc[j], j = 1 .. 6.
double HotFlowProduct(const ExchangerMember& m, const double* H, int j) {
  if (j == 1) return H[m.hotInletFlow];
  if (j == ExchangerCells + 1) return H[m.hotOutletFlow];
  return H[m.cellFlows + 2 * (j - 2)];
}
// Qcf Hcf[j], j = 1 .. 6.
double ColdFlowProduct(const ExchangerMember& m, const double* H, const double* W, int j) {
  if (j == 1 || j == ExchangerCells + 1) return W[m.coldFlow] * W[m.hcf + j - 1];
  return H[m.cellFlows + 1 + 2 * (j - 2)];
}

// A connection's enthalpy by the flow direction: -(a - b) while the flag is set (a NaN flag
// counts as set), else -(c - d).
double DirectionPair(double flag, double a, double b, double c, double d) {
  return IsTrue(flag) ? -(a - b) : -(c - d);
}

// The pressure after a cell: before it, minus its share of the loss while the flow runs
// forward (flag set), else plus it.
double AfterLoss(double flag, double before, double loss) {
  return IsTrue(flag) ? before - CellLossShare * loss : before + CellLossShare * loss;
}

double ExchangerResidual(const ExchangerMember& m, ExchangerStep step, const double* W,
                         const double* DP, const double* H) {
  const double ch = H[m.hotDirection], cf = H[m.coldDirection];
  const int i = step.cell;
  const int prof = m.prof + RecordFieldCount * (i - 1);
  switch (step.kind) {
    case ExchangerKind::HotInlet:
      return DirectionPair(ch, W[m.hotInlet], W[m.hotFace], W[m.hotOutlet], W[m.valveEnthalpy]);
    case ExchangerKind::ColdBoundary:
      return DirectionPair(cf, W[m.hcf + ExchangerCells], W[m.coldInlet], W[m.hcf],
                           W[m.coldOutlet]);
    case ExchangerKind::FirstHotPressure:
      return (W[m.pcc] - W[m.pcc + 1]) +
             (IsTrue(ch) ? -CellLossShare * W[m.dpc] : CellLossShare * W[m.dpc]);
    case ExchangerKind::HotEnergy:
      return (HotFlowProduct(m, H, i + 1) - HotFlowProduct(m, H, i)) + W[m.dW + i - 1];
    case ExchangerKind::ColdEnergy:
      return -((ColdFlowProduct(m, H, W, i + 1) - ColdFlowProduct(m, H, W, i)) +
               W[m.dW + i - 1]);
    case ExchangerKind::Viscosity: {
      const double mu = W[m.muf + i - 1];
      double viscosity;
      {
        CallSite call(m.viscosityCalls[i - 1]);
        viscosity = kept::visc_dT(call, W[prof + FieldD], W[prof + FieldT]);
      }
      return mu - viscosity;
    }
    case ExchangerKind::HotPressure: {
      const double next = i < ExchangerCells ? W[m.pcc + i] : W[m.valvePressure];
      return next - AfterLoss(ch, W[m.pcc + i - 1], W[m.dpc + i - 1]);
    }
    case ExchangerKind::ColdInletPressure:
      return DP[m.coldInletPressure] -
             (IsTrue(cf) ? W[m.pcf5] + CellLossShare * W[m.dpf5]
                         : W[m.pcf5] - CellLossShare * W[m.dpf5]);
    case ExchangerKind::Density:
      return W[prof + FieldD] - H[RecordHelper(m.record + 2 * (i - 1), FieldD)];
  }
  return 0.0;
}

// ---- The hydraulic network -----------------------------------------------------------------

// The steady energy balances of the volumes and of the node behind VolumeC2's outlet; each is
// its own sum, grouped as the model has it.
enum class Balance : unsigned char { VolumeA1, VolumeD2, VolumeC2, VolumeD3, VolumeC1, VolumeD1, Node };
struct BalanceRow {
  int r;
  Balance balance;
};
constexpr BalanceRow kBalances[] = {
    {0, Balance::VolumeA1}, {5, Balance::VolumeD2},  {6, Balance::VolumeC2}, {12, Balance::VolumeD3},
    {59, Balance::VolumeC1}, {60, Balance::VolumeD1}, {88, Balance::Node},
};

// W slots of the balances.
constexpr int kVolumeA1Ce2Q = 17, kVolumeA1Ce2h = 18;
constexpr int kVolumeD3Cs1Q = 308, kVolumeD3Cs1h = 309;
constexpr int kVolumeD3Heat = 297;  // the negated heat input
constexpr int kVolumeC1Ce1Q = 992, kVolumeC1Ce1h = 993;
constexpr int kVolumeC1Ce2Q = 996, kVolumeC1Ce2h = 997;
constexpr int kVolumeC1Ce3Q = 1002, kVolumeC1Ce3h = 1003;
constexpr int kVolumeD1Cs1h = 1024, kVolumeD1Cs2h = 1027, kVolumeD1Cs3h = 1030;
constexpr int kPerteDP6Q = 1304, kPerteDP6h = 1309;
// HelperVar: the enthalpy flows of the chain.
constexpr int kVolumeA1Cs1Flow = 286, kVolumeA1Ce1Flow = 287;
constexpr int kVolumeD2Cs1Flow = 294, kVolumeD2CeFlow = 295, kVolumeD2Cs2Flow = 296;
constexpr int kVolumeD2Cs3Flow = 297;
constexpr int kVolumeC2CsFlow = 298, kVolumeC2Ce1Flow = 299, kVolumeC2Ce2Flow = 300;
constexpr int kPerteDP1Flow = 344;

double BalanceResidual(Balance b, const double* W, const double* H) {
  switch (b) {
    case Balance::VolumeA1:
      return H[kVolumeA1Cs1Flow] - (H[kVolumeA1Ce1Flow] + W[kVolumeA1Ce2Q] * W[kVolumeA1Ce2h]);
    case Balance::VolumeD2:
      return ((H[kVolumeD2Cs1Flow] - H[kVolumeD2CeFlow]) + H[kVolumeD2Cs2Flow]) +
             H[kVolumeD2Cs3Flow];
    case Balance::VolumeC2:
      return H[kVolumeC2CsFlow] -
             ((H[kVolumeC2Ce1Flow] + H[kVolumeC2Ce2Flow]) + H[kVolumeD2Cs2Flow]);
    case Balance::VolumeD3:
      return (((W[kVolumeD3Cs1Q] * W[kVolumeD3Cs1h]) - H[kVolumeA1Cs1Flow]) +
              H[kVolumeD2CeFlow]) +
             W[kVolumeD3Heat];
    case Balance::VolumeC1:
      return H[kVolumeA1Ce1Flow] -
             (((W[kVolumeC1Ce1Q] * W[kVolumeC1Ce1h]) + (W[kVolumeC1Ce2Q] * W[kVolumeC1Ce2h])) +
              (W[kVolumeC1Ce3Q] * W[kVolumeC1Ce3h]));
    case Balance::VolumeD1:
      return (((W[kVolumeC1Ce2Q] * W[kVolumeD1Cs1h]) - H[kPerteDP1Flow]) +
              (W[kVolumeC1Ce3Q] * W[kVolumeD1Cs2h])) +
             (W[kVolumeC1Ce1Q] * W[kVolumeD1Cs3h]);
    case Balance::Node:
      return (H[kPerteDP1Flow] - H[kVolumeC2CsFlow]) + (W[kPerteDP6Q] * W[kPerteDP6h]);
  }
  return 0.0;
}

// The pipe losses: the upstream pressure minus the downstream one plus the loss, from the
// law's ports (first, second) and total; PerteDP6's is (second - first) + loss.
struct LossRow {
  int r;
  LossId loss;
  bool reversed;
};
constexpr LossRow kLosses[] = {
    {1, PerteDP1, false},  {14, PerteDP4, false}, {84, PerteDP5, false},
    {85, PerteDP6, true},  {86, PerteDP8, false}, {92, PerteDP2, false},
};

double LossResidual(const LossRow& row, const double* W) {
  const LossLaw& l = LossLawOf(row.loss);
  return row.reversed ? (W[l.ports[1]] - W[l.ports[0]]) + W[l.total]
                      : W[l.ports[0]] - (W[l.ports[1]] + W[l.total]);
}

// The valve laws (dP Cv) |Cv| - ((1 / d^2) 1733000000000.0) q from the chain's terms; where
// the terms hold no product dP Cv it is formed here.
struct ValveRow {
  int r;
  PropertyValve valve;
};
constexpr ValveRow kValves[] = {
    {2, PropertyValve::VanneUtil},    {8, PropertyValve::VanneSerie1},
    {10, PropertyValve::VanneSerie2}, {11, PropertyValve::VanneBypass},
    {13, PropertyValve::VanneFuite},
};

double ValveResidual(const ValveRow& row, const double* W, const double* H) {
  const ValveLawTerms& t = kValveLawTerms[static_cast<int>(row.valve)];
  const NetworkValve& v = NetworkValveOf(ValveRecordOf(row.valve));
  const double product = t.product >= 0 ? H[t.product] : W[v.difference] * W[v.coefficient];
  return product * H[t.absCoefficient] - (H[t.inverse] * FlowLawFactor) * H[t.square];
}

// The motors' steady states: D w - Cm + Ctr (mechanical) and Km w - Um + Rm Im (electrical).
struct MotorRow {
  int mechanical;  // r; the electrical residual follows it
  MotorId motor;
  int friction, resistance;  // DP: D, Rm
  int speed, current;        // X: w, Im
  int torque, load, voltage; // W: Cm, Ctr, Um
};
constexpr MotorRow kMotorRows[] = {
    {3, Moteur2, 24, 26, 1, 2, 105, 106, 107},
    {63, Moteur1, 146, 148, 28, 29, 1049, 1050, 1051},
    {67, Moteur3, 157, 159, 30, 31, 1068, 1069, 1070},
};

double MotorResidual(const MotorRow& m, bool electrical, const double* X, const double* W,
                     const double* DP) {
  if (!electrical) return ((DP[m.friction] * X[m.speed]) - W[m.torque]) + W[m.load];
  return ((W[kMotors[m.motor].km] * X[m.speed]) - W[m.voltage]) +
         (DP[m.resistance] * X[m.current]);
}

// The connection enthalpies chosen by the flow direction: DirectionPair of (a, b) and (c, d).
// A sum row is a + (-b) while set, else a + (-d).
struct DirectionRow {
  int r;
  int flag;  // HelperVar
  VariableRef a, b, c, d;
  bool sum;
};
constexpr DirectionRow kDirections[] = {
    {7, 301, WRef(198), WRef(232), WRef(198), XRef(4), false},    // VolumeC2.Ce2.h
    {9, 308, WRef(195), WRef(261), WRef(195), XRef(4), false},    // VolumeC2.Ce1.h
    {61, 345, WRef(993), WRef(1042), WRef(993), XRef(26), true},  // VolumeC1.Ce1.h
    {65, 346, WRef(997), WRef(1061), WRef(997), XRef(26), false}, // VolumeC1's inlet 2
    {71, 346, WRef(1024), XRef(27), WRef(997), WRef(1061), false},  // VolumeD1.Cs1.h
    {74, 345, WRef(1030), XRef(27), WRef(993), WRef(1042), false},  // VolumeD1.Cs3.h
    {78, 182, WRef(1027), XRef(27), WRef(1003), WRef(1080), false}, // VolumeD1.Cs2.h
    {80, 301, WRef(167), XRef(3), WRef(167), WRef(649), false},     // VolumeD2.Cs1.h
    {82, 308, WRef(175), XRef(3), WRef(175), WRef(936), false},     // VolumeD2.Cs3.h
    {91, 53, WRef(202), XRef(4), WRef(202), WRef(2331), false},     // VolumeC2.Cs.h
};

double Value(VariableRef v, const double* X, const double* W) {
  return v.array == ModelArray::X ? X[v.index] : W[v.index];
}

double DirectionResidual(const DirectionRow& row, const double* X, const double* W,
                         const double* H) {
  const double a = Value(row.a, X, W), b = Value(row.b, X, W);
  const double c = Value(row.c, X, W), d = Value(row.d, X, W);
  if (row.sum) return a + (IsTrue(H[row.flag]) ? -b : -d);
  return DirectionPair(H[row.flag], a, b, c, d);
}

// The check valves and the on/off connections in front of the exchangers: while open the
// pressure difference across, while closed the flow minus the imposed flow.
struct ClosureRow {
  int r;
  int open;        // W: 1.0 open, 0.0 closed (nonzero counts as open)
  int difference;  // W
  int flow;        // W
  int closedFlow;  // DP
};
constexpr ClosureRow kClosures[] = {
    {62, 1035, 1038, kVolumeC1Ce1Q, 141},  // ClapetDP0_1
    {66, 1054, 1057, kVolumeC1Ce2Q, 152},  // ClapetDP0_2
    {69, 1073, 1076, kVolumeC1Ce3Q, 163},  // ClapetDP0_3
    {81, 1500, 1250, 166, 750},            // in front of EchangeurAPlaques1D1
    {83, 1502, 1257, 174, 752},            // in front of EchangeurAPlaques1D2
};

double ClosureResidual(const ClosureRow& row, const double* W, const double* DP) {
  return IsTrue(W[row.open]) ? W[row.difference] : W[row.flow] - DP[row.closedFlow];
}

// The pumps: the head (outlet pressure at the check valve's inlet minus the inlet pressure
// plus the head as pressure), the power (mass flow times enthalpy rise minus the hydraulic
// power), and for pump 3 the mass flow Qv pro.d.
struct PumpRow {
  PumpId pump;
  int head, power, massFlowResidual;  // r; -1: the pump's mass flow is the chain's
  int massFlow;                       // W: the inlet of VolumeC1 it feeds
};
constexpr PumpRow kPumpRows[] = {
    {Pump1, 70, 72, -1, kVolumeC1Ce2Q},
    {Pump2, 73, 75, -1, kVolumeC1Ce1Q},
    {Pump3, 76, 79, 77, kVolumeC1Ce3Q},
};
enum class PumpResidualKind : unsigned char { Head, Power, MassFlow };

double PumpResidual(const PumpRow& row, PumpResidualKind kind, const double* W) {
  const PumpInit& p = kPumpInit[row.pump];
  switch (kind) {
    case PumpResidualKind::Head:
      return W[p.outletPressure] - (W[p.b + PumpPressureRise] + W[p.inletPressure]);
    case PumpResidualKind::Power:
      return (W[row.massFlow] * W[p.b + PumpDeltaH]) - W[p.b + PumpWr];
    case PumpResidualKind::MassFlow:
      return W[row.massFlow] - (W[p.b + PumpQv] * W[p.b + PumpPro + FieldD]);
  }
  return 0.0;
}

// The input of the temperature regulator's gain.
constexpr int kGainResidual = 87;
constexpr int kGainInput = 1522, kRegulatorInput = 1507, kScaledFeedback = 1519;

// The tank's inlet e2 and outlet s2: the pressure difference times the section factor squared
// against 0.5 k q / density, q the flow's regularised square with the tank's threshold.
struct TankPortRow {
  int r;
  int difference;   // W
  int factorSquare; // HelperVar
  int loss;         // DP: k
  int flow;         // W
  int absFlow;      // HelperVar: |Q|
  int flag;         // HelperVar: |Q| > eps
};
constexpr TankPortRow kTankPorts[] = {
    {89, 2287, 347, 1014, kPerteDP6Q, 62, 348},
    {90, 2289, 350, 1016, kVolumeA1Ce2Q, 78, 351},
};
constexpr int kTankInverseDensity = 349;  // HelperVar
constexpr int kTankThreshold = 1019;      // DP

double TankPortResidual(const TankPortRow& row, const double* W, const double* DP,
                        const double* H) {
  const double q = IsTrue(H[row.flag]) ? W[row.flow] * H[row.absFlow]
                                       : W[row.flow] * DP[kTankThreshold];
  return (W[row.difference] * H[row.factorSquare]) -
         (((H[kTankInverseDensity] * 0.5) * DP[row.loss]) * q);
}

// ---- The order of evaluation ---------------------------------------------------------------

enum class Family : unsigned char {
  None,
  Exchanger,
  Balance,
  Loss,
  Valve,
  MotorMechanical,
  MotorElectrical,
  Direction,
  Closure,
  PumpHead,
  PumpPower,
  PumpMassFlow,
  Gain,
  TankPort,
};

struct Step {
  Family family = Family::None;
  int row = 0;
  ExchangerStep exchanger = {};
};
using Order = std::array<Step, InitialSystem2Size>;

template <typename Row, size_t N>
constexpr void Place(Order& order, const Row (&rows)[N], Family family) {
  for (size_t i = 0; i < N; ++i) order[rows[i].r] = {family, static_cast<int>(i), {}};
}

constexpr Order OrderOfResiduals() {
  Order order{};
  Place(order, kBalances, Family::Balance);
  Place(order, kLosses, Family::Loss);
  Place(order, kValves, Family::Valve);
  Place(order, kDirections, Family::Direction);
  Place(order, kClosures, Family::Closure);
  Place(order, kTankPorts, Family::TankPort);
  for (size_t i = 0; i < std::size(kMotorRows); ++i) {
    order[kMotorRows[i].mechanical] = {Family::MotorMechanical, static_cast<int>(i), {}};
    order[kMotorRows[i].mechanical + 1] = {Family::MotorElectrical, static_cast<int>(i), {}};
  }
  for (size_t i = 0; i < std::size(kPumpRows); ++i) {
    const PumpRow& p = kPumpRows[i];
    order[p.head] = {Family::PumpHead, static_cast<int>(i), {}};
    order[p.power] = {Family::PumpPower, static_cast<int>(i), {}};
    if (p.massFlowResidual >= 0)
      order[p.massFlowResidual] = {Family::PumpMassFlow, static_cast<int>(i), {}};
  }
  order[kGainResidual] = {Family::Gain, 0, {}};
  for (size_t m = 0; m < std::size(kExchangerMembers); ++m) {
    const ExchangerMember& x = kExchangerMembers[m];
    for (int k = 0; k < ExchangerResidualRun; ++k)
      order[x.first + k] = {Family::Exchanger, static_cast<int>(m), kExchangerOrder[k]};
    for (int i = 1; i <= ExchangerColdCells; ++i)
      order[x.densityFirst + i - 1] = {Family::Exchanger, static_cast<int>(m),
                                       {ExchangerKind::Density, i}};
  }
  return order;
}
constexpr Order kOrder = OrderOfResiduals();

// Every index has its residual, and the families' rows add up to the 101: no index is
// claimed twice.
constexpr bool EveryIndexOnce() {
  for (const Step& s : kOrder)
    if (s.family == Family::None) return false;
  const size_t rows = std::size(kBalances) + std::size(kLosses) + std::size(kValves) +
                      std::size(kDirections) + std::size(kClosures) + std::size(kTankPorts) +
                      2 * std::size(kMotorRows) + 2 * std::size(kPumpRows) + 1 /* pump 3 */ +
                      1 /* gain */ +
                      std::size(kExchangerMembers) * (ExchangerResidualRun + ExchangerColdCells);
  return rows == InitialSystem2Size;
}
static_assert(EveryIndexOnce(), "each residual written once");

double Residual(const Step& s, const double* X, const double* W, const double* DP,
                const double* H) {
  switch (s.family) {
    case Family::Exchanger:
      return ExchangerResidual(kExchangerMembers[s.row], s.exchanger, W, DP, H);
    case Family::Balance: return BalanceResidual(kBalances[s.row].balance, W, H);
    case Family::Loss: return LossResidual(kLosses[s.row], W);
    case Family::Valve: return ValveResidual(kValves[s.row], W, H);
    case Family::MotorMechanical: return MotorResidual(kMotorRows[s.row], false, X, W, DP);
    case Family::MotorElectrical: return MotorResidual(kMotorRows[s.row], true, X, W, DP);
    case Family::Direction: return DirectionResidual(kDirections[s.row], X, W, H);
    case Family::Closure: return ClosureResidual(kClosures[s.row], W, DP);
    case Family::PumpHead: return PumpResidual(kPumpRows[s.row], PumpResidualKind::Head, W);
    case Family::PumpPower: return PumpResidual(kPumpRows[s.row], PumpResidualKind::Power, W);
    case Family::PumpMassFlow:
      return PumpResidual(kPumpRows[s.row], PumpResidualKind::MassFlow, W);
    case Family::Gain:
      return (W[kGainInput] - W[kRegulatorInput]) + W[kScaledFeedback];
    case Family::TankPort: return TankPortResidual(kTankPorts[s.row], W, DP, H);
    case Family::None: break;
  }
  return 0.0;
}

}  // namespace

void InitialSystem2Residuals(MODEL_BLOCK_PARAMS, double* residuals) {
  MODEL_BLOCK_ARGS_USED;
  const double* H = HelperVar(modelData);
  for (int k = 0; k < InitialSystem2Size; ++k) residuals[k] = Residual(kOrder[k], X, W, DP, H);
}
