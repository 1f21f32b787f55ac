// The derivative records of the Jacobian chain of simulation.nonlinear[3] and the network
// solve's call of the chain (model/jacobians/simulation_chain.h).
#include "model/jacobians/simulation_chain.h"

#include <iterator>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/plant/exchanger_cside.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/pump_heads.h"
#include "model/plant/valves.h"
#include "source/array_family.h"
// Last: it defines the links' short macros.
#include "model/jacobians/simulation_terms.h"

namespace {

namespace IF97_wAJ = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Fluid = ThermoSysPro::Properties::Fluid;

// One row per derivative record: the indices, not the values, of what the property call needs. The
// rows are constant, and the numbers are read from X, W and DP at each evaluation.
struct DerivativeCall {
  bool water;    // Water_Ph_der, else Fluid.Ph:derf
  int pressure;  // W
  // An enthalpy can be an unknown of the network or an auxiliary, so the array is kept with the
  // index, while pressure and mode need only an index into W.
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
// The position is the record number m, so an entry may move only together with the record number
// in its component's table. The 24 are ten exchanger cells, five valves, six pressure losses and
// three pumps.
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
#undef ZEN_D1
#undef ZEN_D2

// The arguments of record m are those of the residual evaluation's record m.
constexpr std::array<DerivativeCall, SimulationRecordCount> MakeDerivativeCalls() {
  // Each table entry is placed by its own record number, not by its place in the table, so the
  // tables may be walked in any order as long as no two entries share a number.
  std::array<DerivativeCall, SimulationRecordCount> c{};
  for (const CSideChain& x : kCSides)
    for (const CSideCell& cell : x.cells)
      c[cell.record] = {true, cell.pmc, XRef(cell.hmc), x.modec, -1, nullptr};
  auto component = [&c](const ComponentProperties& p) {
    c[p.record] = {false, p.pm, p.enthalpy, p.mode, p.fluid, nullptr};
  };
  for (const NetworkValve& v : kNetworkValves) component(v.properties);
  for (const NetworkLoss& l : kNetworkLosses) component(l.properties);
  for (const NetworkPump& p : kNetworkPumps) component(p.properties);
  for (int m = 0; m < SimulationRecordCount; ++m) c[m].text = kRecordTexts[m];
  return c;
}
// Evaluated at compile time, so a record number outside 0 to 23 in a component table stops the
// build.
constexpr std::array<DerivativeCall, SimulationRecordCount> kDerivativeCalls =
    MakeDerivativeCalls();
// Water rows must carry the -1 marker, because their call never reads DP; the other rows need a
// real parameter index.
constexpr bool HasArguments(const DerivativeCall& c) {
  return IsAuxiliary(c.pressure) && IsAuxiliary(c.mode) &&
         (c.water ? c.fluid == -1 : IsParameter(c.fluid));
}
static_assert(
    [] {
      for (const DerivativeCall& c : kDerivativeCalls)
        if (!HasArguments(c)) return false;
      return true;
    }(),
    "every record has its arguments");

}  // namespace

// W must already hold the values belonging to X. The records have to be stored before the valve
// numerators and the propagation read them; m = 2, for example, goes to MID[126510].
void SimulationDerivativeRecords(ModelInstanceData* data, const double* X, const double* W,
                                 const double* DP) {
  for (int m = 0; m < SimulationRecordCount; ++m) {
    const DerivativeCall& c = kDerivativeCalls[m];
    const double p = W[c.pressure];
    // Any array other than X is read as W here.
    const double h = (c.enthalpy.array == ModelArray::X ? X : W)[c.enthalpy.index];
    const int mode = arrayops::TruncateToInteger(W[c.mode]);
    // The property call runs inside StoreDerivativeRecord, which also receives its text. The seeds
    // 1.0 for pressure and 0.0 for enthalpy make the result the derivative by pressure at constant
    // enthalpy.
    StoreDerivativeRecord(SimulationDerivativeRecord(data, m), c.text, [&] {
      return c.water
                 ? IF97_wAJ::Water_Ph_der(p, h, mode, 1.0, 0.0)
                 : Fluid::Ph_derf(p, h, mode, arrayops::TruncateToInteger(DP[c.fluid]), 1.0, 0.0);
    });
  }
}

// Enters the chain at link 1 and hands its status back unchanged. Arguments are positional, so the
// null ones must keep their places; the cast only fits DP to the links' non-const parameter.
int NetworkJacobian(NonlinearSolve& s, const double* DP) {
  return dsmodelSimulationJacobian(nullptr, nullptr, nullptr, s.X, nullptr, nullptr,
                                   const_cast<double*>(DP), nullptr, nullptr, nullptr, nullptr, s.W,
                                   nullptr, nullptr, s.IUSER, nullptr, s.data, s.QiErr,
                                   s.store.jacobian, s.store.n);
}

// ---- The texts of the chain's guarded divisions -----------------------------------------------

#define ZEN_VALVE_LAW(V, NN, Q)                                                           \
  "1733000000000.0*(Multi" NN ".d*(smooth(1, (if noEvent(abs(" Q ") > " V ".eps) then " Q \
  "*abs(" Q ") else " Q "*" V ".eps))*" V ".pro.d))"
// Indexed by NetworkValveId, so the order matters as well as the count. The last valve has no
// quotient text: its numerator is multiplied by ValveReciprocal, which needs only the square's
// text.
const simulation_chain::ValveTexts simulation_chain::kValveTexts[] = {
    {ZEN_VALVE_LAW("VanneSerie1", "65", "VolumeD2.Cs1.Q"), "(VanneSerie1.pro.d^2)^2"},
    {ZEN_VALVE_LAW("VanneSerie2", "55", "VolumeD2.Cs3.Q"), "(VanneSerie2.pro.d^2)^2"},
    {ZEN_VALVE_LAW("VanneUtil", "66", "VolumeA1.Cs1.Q"), "(VanneUtil.pro.d^2)^2"},
    {ZEN_VALVE_LAW("VanneBypass", "73", "VolumeD2.Cs2.Q"), "(VanneBypass.pro.d^2)^2"},
    {nullptr, "(VanneFuite.pro.d^2)^2"},
};
#undef ZEN_VALVE_LAW
// The header declares the array without a bound, so its size can be checked only where it is
// defined.
static_assert(std::size(simulation_chain::kValveTexts) == std::size(kNetworkValves),
              "one text per valve");

#define ZEN_LOSS_SQUARE(P) "(2.0*(" P ".A^2*" P ".pro.d))^2"
// Follows NetworkLossId, not the numbers in the names: PerteDP6 stands before PerteDP4. The first
// text reads "(2.0*(PerteDP1.A^2*PerteDP1.pro.d))^2", the divisor that LossDivisorReciprocal
// inverts.
const char* const simulation_chain::kLossSquareTexts[] = {
    ZEN_LOSS_SQUARE("PerteDP1"), ZEN_LOSS_SQUARE("PerteDP2"), ZEN_LOSS_SQUARE("PerteDP6"),
    ZEN_LOSS_SQUARE("PerteDP4"), ZEN_LOSS_SQUARE("PerteDP8"), ZEN_LOSS_SQUARE("PerteDP5")};
#undef ZEN_LOSS_SQUARE
static_assert(std::size(simulation_chain::kLossSquareTexts) == std::size(kNetworkLosses),
              "one text per loss");
