// Link 1 of the Jacobian chain of simulation.nonlinear[3] (model/simulation_jacobian.h): the
// derivative records, the partials of the network's components and the sensitivities of the
// component residuals 0 to 11 and of the records' mean pressures.
#include "model/simulation_jacobian.h"

#include <cmath>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/exchanger_cside.h"
#include "model/pressure_losses.h"
#include "model/pump_heads.h"
#include "model/system_sim3.h"
#include "model/valves.h"
#include "source/array_family.h"

namespace {

namespace IF97_wAJ = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Fluid = ThermoSysPro::Properties::Fluid;

constexpr double Gravity = 9.80665;
// The literal is repeated inside ZEN_VALVE_TEXT, so the constant and that text have to change
// together.
constexpr double ValveLaw = 1733000000000.0;

// ---- The derivative records ----------------------------------------------------------------

struct DerivativeCall {
  // Selects the property function and with it the meaning of fluid: true needs fluid == -1, false
  // needs a parameter index. HasArguments enforces the pairing.
  bool water;    // Water_Ph_der, else Fluid.Ph:derf
  int pressure;  // W
  // Carries its own array, because cell enthalpies are read from X while a component's may be in X
  // or W.
  VariableRef enthalpy;
  int mode;   // W
  int fluid;  // DP; -1 for water
  const char* text;
};

#define ZEN_SIM_CELL(EX, I) \
  ZEN_CALL_WATER_PH_DER EX ".Pmc[" I "], " EX ".Hmc[" I "], " EX ".modec" ZEN_SEEDS_BY_PRESSURE
#define ZEN_SIM_PART(P, H) \
  ZEN_CALL_FLUID_PH_DERF P ".Pm, " H ", " P ".mode, " P ".fluid" ZEN_SEEDS_BY_PRESSURE
#define ZEN_D1 "EchangeurAPlaques1D1"
#define ZEN_D2 "EchangeurAPlaques1D2"
// Position m in this list is record m, and MakeDerivativeCalls copies the texts by that index. A
// reordered list would still compile but attach the wrong text to a call, and a short one would
// leave null texts at its end.
constexpr const char* kRecordTexts[SimulationRecordCount] = {
    ZEN_SIM_CELL(ZEN_D2, "4"),
    ZEN_SIM_CELL(ZEN_D2, "3"),
    ZEN_SIM_CELL(ZEN_D2, "2"),
    ZEN_SIM_CELL(ZEN_D2, "1"),
    ZEN_SIM_PART("VanneSerie2", "VolumeC2.Ce1.h"),
    ZEN_SIM_PART("PerteDP2", "VolumeC2.Cs.h"),
    ZEN_SIM_PART("PerteDP6", "PerteDP6.h"),
    ZEN_SIM_PART("VanneFuite", "VolumeD3.Cs1.h"),
    ZEN_SIM_PART("PerteDP4", "VolumeD2.Ce.h"),
    ZEN_SIM_CELL(ZEN_D1, "1"),
    ZEN_SIM_CELL(ZEN_D1, "2"),
    ZEN_SIM_CELL(ZEN_D1, "3"),
    ZEN_SIM_CELL(ZEN_D1, "4"),
    ZEN_SIM_CELL(ZEN_D1, "5"),
    ZEN_SIM_PART("VanneSerie1", "VolumeC2.Ce2.h"),
    ZEN_SIM_PART("VanneUtil", "VolumeA1.Cs1.h"),
    ZEN_SIM_PART("PerteDP8", "VolumeA1.Ce2.h"),
    ZEN_SIM_PART("PerteDP5", "VolumeA1.Ce1.h"),
    ZEN_SIM_PART("PompeCentrifugeDyn3", "PompeCentrifugeDyn3.h"),
    ZEN_SIM_PART("PompeCentrifugeDyn1", "PompeCentrifugeDyn1.h"),
    ZEN_SIM_PART("PompeCentrifugeDyn2", "PompeCentrifugeDyn2.h"),
    ZEN_SIM_PART("PerteDP1", "PerteDP1.h"),
    ZEN_SIM_PART("VanneBypass", "VolumeD2.Cs2.h"),
    ZEN_SIM_CELL(ZEN_D2, "5"),
};
#undef ZEN_SIM_CELL
#undef ZEN_SIM_PART

// The arguments of record m are those of the residual evaluation's record m.
constexpr std::array<DerivativeCall, SimulationRecordCount> MakeDerivativeCalls() {
  std::array<DerivativeCall, SimulationRecordCount> c{};
  // Entries are placed by the record number held in the tables, not by loop order, so the chains
  // and cells may be listed in any order. The cells of one chain share its mode slot.
  for (const CSideChain& x : kCSides)
    for (const CSideCell& cell : x.cells)
      c[cell.record] = {true, cell.pmc, XRef(cell.hmc), x.modec, -1, nullptr};
  auto component = [&c](const ComponentProperties& p) {
    c[p.record] = {false, p.pm, p.enthalpy, p.mode, p.fluid, nullptr};
  };
  for (const NetworkValve& v : kNetworkValves) component(v.properties);
  for (const NetworkLoss& l : kNetworkLosses) component(l.properties);
  for (const NetworkPump& p : kNetworkPumps) component(p.properties);
  // The texts go in last because the assignments above replace whole entries and set text to
  // nullptr.
  for (int m = 0; m < SimulationRecordCount; ++m) c[m].text = kRecordTexts[m];
  return c;
}
constexpr std::array<DerivativeCall, SimulationRecordCount> kDerivativeCalls =
    MakeDerivativeCalls();
// The test covers the pressure, mode and fluid indices; the enthalpy reference is not part of it.
constexpr bool HasArguments(const DerivativeCall& c) {
  return IsAuxiliary(c.pressure) && IsAuxiliary(c.mode) &&
         (c.water ? c.fluid == -1 : IsParameter(c.fluid));
}
// Evaluated at compile time, so a table edit that leaves a record with an index of the wrong kind
// stops the build instead of reading a wrong slot at run time.
static_assert(
    [] {
      for (const DerivativeCall& c : kDerivativeCalls)
        if (!HasArguments(c)) return false;
      return true;
    }(),
    "every record has its arguments");

// Each call is seeded with 1.0 for the pressure and 0.0 for the enthalpy, so every field of a
// stored record is the derivative of that property by pressure at constant enthalpy.
// ValveLawSlopes reads the density field and link 2 reads the field of each record row, so this
// has to run before both.
void DerivativeRecords(ModelInstanceData* data, const double* X, const double* W,
                       const double* DP) {
  for (int m = 0; m < SimulationRecordCount; ++m) {
    const DerivativeCall& c = kDerivativeCalls[m];
    const double p = W[c.pressure];
    const double h = (c.enthalpy.array == ModelArray::X ? X : W)[c.enthalpy.index];
    // Modes and fluid numbers are kept as doubles in W and DP and must become integers before the
    // property functions can take them.
    const int mode = arrayops::TruncateToInteger(W[c.mode]);
    // The lambda captures this iteration's locals by reference, so it may only be run within the
    // iteration and must not be kept.
    StoreDerivativeRecord(SimulationDerivativeRecord(data, m), c.text, [&] {
      return c.water
                 ? IF97_wAJ::Water_Ph_der(p, h, mode, 1.0, 0.0)
                 : Fluid::Ph_derf(p, h, mode, arrayops::TruncateToInteger(DP[c.fluid]), 1.0, 0.0);
    });
  }
}

// Valid only after DerivativeRecords has filled record m for the current X and W.
double RecordPressureDerivative(ModelInstanceData* data, int m, RecordField f) {
  return SimulationDerivativeRecord(data, m)[f];
}

// ---- Pressure losses -----------------------------------------------------------------------

constexpr const char* kLossSquareTexts[] = {
    "(2.0*(PerteDP1.A^2*PerteDP1.pro.d))^2", "(2.0*(PerteDP2.A^2*PerteDP2.pro.d))^2",
    "(2.0*(PerteDP6.A^2*PerteDP6.pro.d))^2", "(2.0*(PerteDP4.A^2*PerteDP4.pro.d))^2",
    "(2.0*(PerteDP8.A^2*PerteDP8.pro.d))^2", "(2.0*(PerteDP5.A^2*PerteDP5.pro.d))^2"};
static_assert(std::size(kLossSquareTexts) == std::size(kNetworkLosses), "one text per loss");

// d R(Q, eps) / dQ from the stored test and abs(Q).
double RegularisedSlope(ModelInstanceData* data, int values, double Q, double eps) {
  // Reusing the stored test keeps the slope on the same branch of R as the residual evaluation,
  // even when abs(Q) lies right at eps.
  return RegularisedSquareDerivative(MIDAt(data, values + LossAboveEps),
                                     MIDAt(data, values + LossAbsFlow), Q, eps);
}

// Where a loss's terms are kept: K R(Q) A^2, (2 A^2 d)^2, its reciprocal, K dR/dQ; in the
// order of NetworkLossId.
struct LossPlaces {
  // These are positions in the simulation's temporaries. Kept stores a term there and hands the
  // value back for use in the expression.
  int khiArea, square, reciprocal, slope;
};
// Indexed by NetworkLossId, so the rows must follow that enumeration; the numbers themselves need
// not ascend.
constexpr LossPlaces kLossPlaces[] = {
    {22941, 22942, 22943, 22939},  // PerteDP1
    {22880, 22881, 22882, 22883},  // PerteDP2
    {23014, 23015, 23016, 23017},  // PerteDP6
    {22965, 22966, 22967, 22968},  // PerteDP4
    {22972, 22973, 22974, 22970},  // PerteDP8
    {22976, 22977, 22978, 22979},  // PerteDP5
};
static_assert(std::size(kLossPlaces) == std::size(kNetworkLosses) &&
                  AllOf(kLossPlaces,
                        [](const LossPlaces& p) {
                          return IsSimulationTemp(p.khiArea) && IsSimulationTemp(p.square) &&
                                 IsSimulationTemp(p.reciprocal) && IsSimulationTemp(p.slope);
                        }),
              "the losses' places");

// The total loss K R(Q) / (2 A^2 d) + g d (z2 - z1) by the flow and the density.
Sensitivity LossTotal(NetworkLossId id, const Sensitivity& flow, ModelInstanceData* data,
                      const double* W, const double* DP) {
  // The density slope of the friction term comes from the quotient rule: with the divisor 2 A^2 d,
  // it is -2 K R A^2 / (2 A^2 d)^2. For K R = 8, A^2 = 1 and d = 2 the divisor is 4, the square 16
  // and the slope -2 * 8 / 16 = -1, which agrees with -K R / (2 A^2 d^2) = -8 / 8.
  const NetworkLoss& l = kNetworkLosses[id];
  const LossPlaces& at = kLossPlaces[id];
  const double* v = MIDPointer(data, l.values);
  const double khiArea = Kept(data, at.khiArea, v[LossKhiSquare] * v[LossAreaSquare]);
  const double square = Kept(data, at.square, v[LossDivisor] * v[LossDivisor]);
  const double reciprocal =
      Kept(data, at.reciprocal, ReciprocalOfSquare(square, kLossSquareTexts[id]));
  const double slope =
      Kept(data, at.slope,
           W[kLosses[l.loss].k] * RegularisedSlope(data, l.values, W[l.flow], DP[l.eps]));
  // Chain rule for the flow: the loss's slope by Q scales every column of the flow's sensitivity,
  // so a loss fed by a sum of pump flows gets entries for each pump's volume flow and density.
  Sensitivity total = Scaled(v[LossInverse] * slope, flow);
  // The loss's density is an unknown of its own, so its effect goes into its own column. It is
  // added, not assigned, to preserve whatever the flow has already contributed there.
  total[SimulationColumn(l.properties.fields + FieldD)] +=
      Gravity * v[LossAltitude] - reciprocal * 2.0 * khiArea;
  return total;
}

// The pressure at the computed end: the known end's plus or minus the total loss.
Sensitivity LossEnd(NetworkLossId id, const Sensitivity& flow, const Sensitivity& known,
                    ModelInstanceData* data, const double* W, const double* DP) {
  // The loss is counted from inlet to outlet, so a computed inlet lies above the known outlet and
  // a computed outlet below the known inlet. With a known pressure of 5 and a loss of 2 the
  // results are 7 and 3.
  return Combined(1.0, known, kNetworkLosses[id].computesInlet ? 1.0 : -1.0,
                  LossTotal(id, flow, data, W, DP));
}

void StoreRecordPressure(ModelInstanceData* data, int m, const Sensitivity& a,
                         const Sensitivity& b) {
  // The record is evaluated at the mean of the two end pressures, so each end contributes half:
  // columns of 1.0 and 0.5 give 0.75. Link 2 multiplies this row by the record's pressure
  // derivative.
  const Sensitivity mean = Combined(0.5, a, 0.5, b);
  std::copy(mean.begin(), mean.end(), SimulationRecordPressure(data, m));
}

// ---- Valves --------------------------------------------------------------------------------

#define ZEN_VALVE_TEXT(V, NN, Q)                                                          \
  "1733000000000.0*(Multi" NN ".d*(smooth(1, (if noEvent(abs(" Q ") > " V ".eps) then " Q \
  "*abs(" Q ") else " Q "*" V ".eps))*" V ".pro.d))"
struct ValveTexts {
  // Also selects the way ValveLawSlopes forms N / D: a text means a checked division, nullptr a
  // product with the reciprocal.
  const char* numerator;  // nullptr: N is multiplied by 1 / D
  const char* square;     // "(V.pro.d^2)^2"
};
// Ordered by NetworkValveId, like kValvePlaces below; both are indexed with the same id.
constexpr ValveTexts kValveTexts[] = {
    {ZEN_VALVE_TEXT("VanneSerie1", "65", "VolumeD2.Cs1.Q"), "(VanneSerie1.pro.d^2)^2"},
    {ZEN_VALVE_TEXT("VanneSerie2", "55", "VolumeD2.Cs3.Q"), "(VanneSerie2.pro.d^2)^2"},
    {ZEN_VALVE_TEXT("VanneUtil", "66", "VolumeA1.Cs1.Q"), "(VanneUtil.pro.d^2)^2"},
    {ZEN_VALVE_TEXT("VanneBypass", "73", "VolumeD2.Cs2.Q"), "(VanneBypass.pro.d^2)^2"},
    {nullptr, "(VanneFuite.pro.d^2)^2"},
};
#undef ZEN_VALVE_TEXT
static_assert(std::size(kValveTexts) == std::size(kNetworkValves), "one text per valve");

// The flow law's residual (dP Cv) |Cv| - (1 / d^2) 1.733e12 R(Q) by its two pressures (through
// dP and through the density at their mean) and its flow.
struct ValveSlopes {
  // Factors for the sensitivities of the inlet pressure, the outlet pressure and the flow;
  // ValveRow combines them into one row.
  double inlet, outlet, flow;
};
// Where a valve's terms are kept: N, D = (d^2)^2, N / D, 1 / D, |Cv| Cv, N / D - |Cv| Cv and
// N / D + |Cv| Cv; in the order of NetworkValveId.
struct ValvePlaces {
  int numerator, square, quotient, reciprocal, coefficient, difference, sum;
};
// -1 marks a term without a place of its own. VanneBypass and VanneFuite still use the value of
// their sum, which reaches the result through the return value of Kept.
constexpr ValvePlaces kValvePlaces[] = {
    {22874, 22875, 22876, 22877, 22878, 22879, 22892},  // VanneSerie1
    {23027, 23028, 23029, 23030, 23031, 23068, 23073},  // VanneSerie2
    {22959, 22960, 22961, 22962, 22963, 22964, 22969},  // VanneUtil
    {23000, 23001, 23002, 23003, 23004, 23005, -1},     // VanneBypass
    {23010, 23011, -1, 23012, 23013, -1, -1},           // VanneFuite
};
static_assert(std::size(kValvePlaces) == std::size(kNetworkValves) &&
                  AllOf(kValvePlaces,
                        [](const ValvePlaces& p) {
                          return IsSimulationTemp(p.numerator) && IsSimulationTemp(p.square) &&
                                 IsSimulationTemp(p.quotient) && IsSimulationTemp(p.reciprocal) &&
                                 IsSimulationTemp(p.coefficient) &&
                                 IsSimulationTemp(p.difference) && IsSimulationTemp(p.sum);
                        }),
              "the valves' places");

// A valve's density is not an unknown here, unlike that of a loss or pump, so it is eliminated
// through its record's pressure derivative d'. Differentiating -V R / d^2 gives 2 V R d' / d^3,
// and the mean pressure passes on half of it to each end, leaving V R d' / d^3 = N / D. For V R =
// 8, d = 2 and d' = 0.5, N = 8, D = 16 and N / D = 0.5. The pressure difference adds |Cv| Cv at
// the inlet and subtracts it at the outlet.
ValveSlopes ValveLawSlopes(NetworkValveId id, ModelInstanceData* data, const double* W,
                           const double* DP) {
  const NetworkValve& v = kNetworkValves[id];
  const ValvePlaces& at = kValvePlaces[id];
  const double* t = MIDPointer(data, NetworkValveValuesMID(v));
  const double d = W[v.properties.fields + FieldD];
  const double numerator = Kept(data, at.numerator,
                                RecordPressureDerivative(data, v.properties.record, FieldD) *
                                    ValveLaw * t[ValveRegularised] * d);
  const double square = Kept(data, at.square, t[ValveDensitySquare] * t[ValveDensitySquare]);
  const ValveTexts& texts = kValveTexts[id];
  double quotient;
  if (texts.numerator != nullptr) {
    quotient =
        Kept(data, at.quotient, SafeDivide(numerator, texts.numerator, square, texts.square));
    // The quotient does not use this value; the call is made to fill the reciprocal's place.
    Kept(data, at.reciprocal, ReciprocalOfSquare(square, texts.square));
  } else {
    quotient = numerator * Kept(data, at.reciprocal, ReciprocalOfSquare(square, texts.square));
  }
  const double coefficient = Kept(data, at.coefficient, MIDAt(data, v.c) * W[v.coefficient]);
  // R is Q abs(Q) above eps and Q eps otherwise, so its slope is 2 abs(Q) or eps. With eps = 1, Q
  // = -3 gives 6 and Q = 0.5 gives 1.
  const double slope =
      RegularisedSquareDerivative(t[ValveFlag], MIDAt(data, v.a), W[v.flow], DP[v.eps]);
  // The flow enters the residual only through -(1 / d^2) V R(Q), hence the minus sign and the
  // stored inverse of the squared density.
  return {Kept(data, at.sum, quotient + coefficient),
          Kept(data, at.difference, quotient - coefficient), -(t[ValveInverse] * ValveLaw * slope)};
}

// ---- Pumps ---------------------------------------------------------------------------------

// The pump's outlet pressure by its volume flow (through the head) and its density (through
// the rise), from the suction PerteDP1.C2.P.
Sensitivity PumpOutlet(NetworkPumpId id, ModelInstanceData* data, const double* W) {
  // The outlet is the suction pressure plus g d hn, where the head hn depends on the volume flow.
  // Both factors of that product vary, so one column gets g d times the head's slope and the other
  // g hn; at hn = 10, one unit of density adds 98.0665 to the pressure.
  const NetworkPump& p = kNetworkPumps[id];
  const double* v = MIDPointer(data, p.values);
  // Product rule on a term with an absolute flow: Sgn supplies the derivative of the absolute
  // value, so the slope stays right for reverse flow.
  const double headSlope = v[HeadAbsFlow] * v[HeadOneMinusC] + v[HeadFlowTerm] * Sgn(W[p.qvA]);
  const int dColumn = SimulationColumn(p.properties.fields + FieldD);
  Sensitivity outlet = UnknownSensitivity(60);
  outlet[SimulationColumn(p.qv)] += Gravity * W[p.properties.fields + FieldD] *
                                    (v[HeadInverseNominal] * headSlope * W[kPumps[p.pump].w + 2]);
  outlet[dColumn] += Gravity * W[p.hn];
  return outlet;
}

// ---- The network ---------------------------------------------------------------------------

void StoreRow(ModelInstanceData* data, int row, const Sensitivity& s) {
  // The copy overwrites the row from its first column, zeros included, so nothing from an earlier
  // evaluation survives in the columns it covers.
  std::copy(s.begin(), s.end(), SimulationResidualRow(data, row));
}

// The valve law's row from its pressures' and its flow's sensitivities.
void ValveRow(NetworkValveId id, ModelInstanceData* data, const double* W, const double* DP,
              const Sensitivity& inlet, const Sensitivity& outlet, const Sensitivity& flow) {
  // The row number comes from the valve's table entry, so the order of the ValveRow calls in
  // Network does not matter.
  const ValveSlopes s = ValveLawSlopes(id, data, W, DP);
  const NetworkValve& v = kNetworkValves[id];
  StoreRow(data, v.residual,
           Combined(1.0, Combined(s.inlet, inlet, s.outlet, outlet), s.flow, flow));
}

// A tank line: (pipe - tank or tank - pipe) f^2 - (1 / rho) 0.5 k R(Q).
Sensitivity TankLineRow(ModelInstanceData* data, const double* W, const double* DP, bool intoTank,
                        int square, int absFlow, int flow, int k, const Sensitivity& pipe,
                        const Sensitivity& flowSensitivity) {
  // The test for the regularised flow is read from the place directly after f^2, so square must
  // point at the first of that pair. The tank's own pressure and the density contribute no column;
  // only the pipe pressure and the flow do.
  const double slope =
      RegularisedSquareDerivative(MIDAt(data, square + 1), MIDAt(data, absFlow), W[flow], DP[1019]);
  return Combined(MIDAt(data, square) * (intoTank ? 1.0 : -1.0), pipe,
                  -(MIDAt(data, 22854) * 0.5 * DP[k] * slope), flowSensitivity);
}

// A switched row: the first branch while the switch is set, else the second.
Sensitivity SwitchRow(double open, const Sensitivity& first, const Sensitivity& second) {
  // Both sensitivities are computed whatever the switch says, and the weights choose between them.
  // The rows therefore keep a fixed layout while their values change with the switch.
  return Combined(WhenSet(open), first, WhenClear(open), second);
}

// Flows are expressed through the unknowns first, then pressures through the flows, then the
// record pressures and rows through both. Each stage reads sensitivities built by the one before,
// so the stages cannot be swapped.
void Network(ModelInstanceData* data, const double* W, const double* DP) {
  // The flows, as the residual evaluation sums them.
  auto pumpFlow = [W](const NetworkPump& p) {
    // The mass flow is density times volume flow, so each factor is the slope by the other: d =
    // 1000 and qv = 0.02 give 1000 in the volume-flow column and 0.02 in the density column.
    Sensitivity s{};
    s[SimulationColumn(p.qv)] = W[p.properties.fields + FieldD];
    s[SimulationColumn(p.properties.fields + FieldD)] = W[p.qv];
    return s;
  };
  const Sensitivity pump3 = pumpFlow(kNetworkPumps[NetPump3]);
  const Sensitivity pump1 = pumpFlow(kNetworkPumps[NetPump1]);
  const Sensitivity pump2 = pumpFlow(kNetworkPumps[NetPump2]);
  // q51 and q13 hold the same three pump flows added in different orders. Floating-point addition
  // is not associative, so merging them could change the last digits.
  const Sensitivity q51 = Sum(Sum(pump1, pump3), pump2);
  const Sensitivity q13 = Sum(Sum(pump2, pump1), pump3);
  const Sensitivity q37 = UnknownSensitivity(308), q11 = UnknownSensitivity(162);
  const Sensitivity q35 = UnknownSensitivity(166), q34 = UnknownSensitivity(170);
  // The remaining flows follow from mass balances. With q37 = 1, q11 = 5, q35 = 2, q34 = 1 and a
  // pump total of 3, q21 = 6, q17 = 3, q1304 = 2, q201 = 5 and q174 = 2. The pump terms cancel in
  // q201, which equals q11 up to rounding.
  const Sensitivity q21 = Sum(q37, q11);
  const Sensitivity q17 = Difference(q21, q13);
  const Sensitivity q1304 = Difference(q17, q37);
  const Sensitivity q201 = Sum(q51, q1304);
  const Sensitivity q174 = Difference(q201, Sum(q35, q34));

  Sensitivity d1Outlet, d2Outlet;
  // Fills d1Outlet and d2Outlet, which then serve as the inlet pressures of VanneSerie1 and
  // VanneSerie2; it has to precede their record pressures and rows.
  SimulationCSides(data, W, DP, q35, q174, d1Outlet, d2Outlet);

  // The pressures along the losses.
  const Sensitivity p60 = UnknownSensitivity(60), p10 = UnknownSensitivity(10),
                    p149 = UnknownSensitivity(149);
  // p57 comes before p182 and p1312, since both of those losses start from it.
  const Sensitivity p57 = LossEnd(NetPerteDP1, q51, p60, data, W, DP);
  const Sensitivity p182 = LossEnd(NetPerteDP2, q201, p57, data, W, DP);
  const Sensitivity p1312 = LossEnd(NetPerteDP6, q1304, p57, data, W, DP);
  const Sensitivity p98 = LossEnd(NetPerteDP4, q11, p149, data, W, DP);
  const Sensitivity p1484 = LossEnd(NetPerteDP8, q17, p10, data, W, DP);
  const Sensitivity p979 = LossEnd(NetPerteDP5, q13, p10, data, W, DP);
  // The three pumps share the suction pressure p60, so their outlets differ only in the columns of
  // their own volume flow and density.
  const Sensitivity outlet3 = PumpOutlet(NetPump3, data, W);
  const Sensitivity outlet1 = PumpOutlet(NetPump1, data, W);
  const Sensitivity outlet2 = PumpOutlet(NetPump2, data, W);

  // The records' mean pressures of the components.
  const Sensitivity fixed{};
  // Every pair must be the two end pressures at which that component's record is evaluated. A
  // wrong pair would leave the component's own row intact but spoil the rows that link 2 derives
  // from the record.
  StoreRecordPressure(data, kNetworkLosses[NetPerteDP1].properties.record, p60, p57);
  StoreRecordPressure(data, kNetworkLosses[NetPerteDP2].properties.record, p57, p182);
  StoreRecordPressure(data, kNetworkLosses[NetPerteDP6].properties.record, p57, p1312);
  StoreRecordPressure(data, kNetworkLosses[NetPerteDP4].properties.record, p149, p98);
  StoreRecordPressure(data, kNetworkLosses[NetPerteDP8].properties.record, p10, p1484);
  StoreRecordPressure(data, kNetworkLosses[NetPerteDP5].properties.record, p10, p979);
  StoreRecordPressure(data, kNetworkValves[NetVanneSerie1].properties.record, d1Outlet, p182);
  StoreRecordPressure(data, kNetworkValves[NetVanneSerie2].properties.record, d2Outlet, p182);
  StoreRecordPressure(data, kNetworkValves[NetVanneUtil].properties.record, p10, p98);
  StoreRecordPressure(data, kNetworkValves[NetVanneBypass].properties.record, p149, p182);
  // The outlet pressure of VanneFuite depends on no unknown, so its sensitivity is all zero and
  // the mean keeps just half of p98.
  StoreRecordPressure(data, kNetworkValves[NetVanneFuite].properties.record, p98, fixed);
  StoreRecordPressure(data, kNetworkPumps[NetPump3].properties.record, p60, outlet3);
  StoreRecordPressure(data, kNetworkPumps[NetPump1].properties.record, p60, outlet1);
  StoreRecordPressure(data, kNetworkPumps[NetPump2].properties.record, p60, outlet2);

  // Rows 0 to 11.
  ValveRow(NetVanneSerie1, data, W, DP, d1Outlet, p182, q35);
  ValveRow(NetVanneUtil, data, W, DP, p10, p98, q21);
  // The line leaves the tank, so the pipe pressure enters with a minus sign; row 9 is the line
  // into the tank and has the opposite sign.
  StoreRow(data, 2, TankLineRow(data, W, DP, false, 22852, 22812, 17, 1016, p1484, q17));
  // With the switch set, the row equates the pump's outlet with p979, the pressure the three pumps
  // share downstream. With it clear, the row constrains the pump's mass flow instead, so it does
  // not become empty.
  StoreRow(data, 3, SwitchRow(W[1073], Difference(outlet3, p979), pump3));
  StoreRow(data, 4, SwitchRow(W[1054], Difference(outlet1, p979), pump1));
  StoreRow(data, 5, SwitchRow(W[1035], Difference(outlet2, p979), pump2));
  ValveRow(NetVanneBypass, data, W, DP, p149, p182, q34);
  // The returned weight is not needed here, because SwitchRow computes it again; the call only
  // fills the place.
  Kept(data, 23009, WhenSet(W[1500]));
  StoreRow(data, 7, SwitchRow(W[1500], Difference(p149, UnknownSensitivity(438)), q35));
  ValveRow(NetVanneFuite, data, W, DP, p98, fixed, q37);
  StoreRow(data, 9, TankLineRow(data, W, DP, true, 22867, 22771, 1304, 1014, p1312, q1304));
  ValveRow(NetVanneSerie2, data, W, DP, d2Outlet, p182, q174);
  // The weights of row 11 are kept separately, the clear one also with its sign reversed, while
  // the row itself is still formed by SwitchRow.
  const double clear = Kept(data, 23099, WhenClear(W[1502]));
  Kept(data, 23100, clear * -1.0);
  Kept(data, 23101, WhenSet(W[1502]));
  StoreRow(data, 11, SwitchRow(W[1502], Difference(p149, UnknownSensitivity(725)), q174));
}

}  // namespace

// This link leaves the jacobian array untouched. It fills the derivative records, the rows 0 to 11
// and the record pressures in the model data, from which link 2 builds rows 12 to 40 and begins
// writing entries.
int dsmodelSimulationJacobian(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  (void)n;
  (void)jacobian;
  DerivativeRecords(modelData, X, W, DP);
  Network(modelData, W, DP);
  return ChainResult(dsmodelSimulationJacobianPart2(CHAIN_LINK_ARGS));
}

// Adapts the solver's state to the chain's long parameter list. The arrays passed as nullptr are
// not available to any link, so a link that starts reading one of them needs it supplied here.
int NetworkJacobian(NonlinearSolve& s, const double* DP) {
  // The parameter list takes DP as writable, hence the cast. The links must treat it as read-only,
  // because the caller handed it over as const.
  return dsmodelSimulationJacobian(nullptr, nullptr, nullptr, s.X, nullptr, nullptr,
                                   const_cast<double*>(DP), nullptr, nullptr, nullptr, nullptr, s.W,
                                   nullptr, nullptr, s.IUSER, nullptr, s.data, s.QiErr,
                                   s.store.jacobian, s.store.n);
}
