// Link 1 of the Jacobian chain of initialization.nonlinear[2]: the 70 derivative records of
// the plant's property states, then the temporaries 1 to 250 (VolumeA1, PerteDP1, VanneUtil,
// the characteristic of PompeCentrifugeDyn2, VolumeD2 and VolumeC2; the limiters of
// ReguTemperature1, the other valves and PerteDP4; cell 1 of EchangeurAPlaques1D1), and the
// call of link 2. It reads the iterate's slots and the values its residual evaluation left in
// HelperVar; it writes no matrix entry. Numbers 48, 51, 56 and 67 have no statement.
#include <cmath>
#include <iterator>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/initial/exchanger_pass1.h"
#include "model/initial/pump_pass.h"
#include "model/jacobians/exchanger_cell_family.h"
#include "model/jacobians/initial1_texts.h"
#include "model/jacobians/initial_families.h"
#include "model/kit/jacobian_chain.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/temperature_regulator.h"
#include "model/plant/valves.h"
#include "source/array_family.h"

namespace {

namespace IF97_wAJ = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Fluid = ThermoSysPro::Properties::Fluid;

// Evaluates the property derivatives and the temporaries up to number 250, then hands over to the
// next link. DerivativeRecords runs first because the groups after it read its records through DR.
// The groups combine those records with W, DP and HelperVar and store products in JT in ascending
// order, while some helper calls fill whole blocks of numbers. Groups and helpers are tied
// together by these numbers alone, so a statement or call that moves can make a later one read a
// value from a previous evaluation.
#define JT(k) InitialJacobianTemp<k>(data)
#define DR(m, f) InitialPropertyDerivative<m>(data)[Field##f]

// ---- The derivative records -----------------------------------------------------------------

// A slot of W or of DP.
struct Slot {
  // True selects DP, false W. Both the range check and DerivativeRecords branch on it, so a wrong
  // choice can pass the check if the index fits both arrays.
  bool parameter;
  int index;
};
constexpr Slot SW(int i) { return {false, i}; }
constexpr Slot SDP(int i) { return {true, i}; }

// One property state: records 2i + 1 (by pressure) and 2i + 2 (by enthalpy), i its row.
struct DerivativeState {
  bool water;  // Water_Ph_der, else Fluid.Ph:derf
  const char* byPressure;
  const char* byEnthalpy;
  int pressure;  // W
  VariableRef enthalpy;
  Slot mode;
  int fluid;  // DP; -1 for Water_Ph_der
};

// args has to be a string literal, because the call prefix, the arguments and the seed text are
// joined at compile time. The two texts of a state differ in the seed part alone.
#define ZEN_WATER_STATE(args, p, h, mode)                                                 \
  {true, ZEN_CALL_WATER_PH_DER args ZEN_SEEDS_BY_PRESSURE,                                \
   ZEN_CALL_WATER_PH_DER args ZEN_SEEDS_BY_ENTHALPY, p, h, mode, -1}
#define ZEN_FLUID_STATE(args, p, h, mode, fluid)                                          \
  {false, ZEN_CALL_FLUID_PH_DERF args ZEN_SEEDS_BY_PRESSURE,                              \
   ZEN_CALL_FLUID_PH_DERF args ZEN_SEEDS_BY_ENTHALPY, p, h, SW(mode), fluid}
// Cell I of exchanger E, side S (c or f): "E.PmS[I], E.HmS[I], E.modeS".
#define ZEN_CELL_ARGS(E, S, I) \
  "EchangeurAPlaques1D" #E ".Pm" #S "[" #I "], EchangeurAPlaques1D" #E ".Hm" #S "[" #I      \
  "], EchangeurAPlaques1D" #E ".mode" #S
#define ZEN_COMPONENT_ARGS(P, h) P ".Pm, " h ", " P ".mode, " P ".fluid"

// Row order is the numbering. Counted from 0, row 3 (PompeCentrifugeDyn1) gives records 7 and 8,
// and row 27 (PerteDP1) gives 55 and 56. Inserting a row in the middle shifts the later records,
// and the DR numbers here and in the other links would then read the wrong state.
constexpr DerivativeState kDerivativeStates[] = {
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, f, 5), 795, XRef(25), SW(691)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, f, 1), 791, XRef(21), SW(691)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, c, 1), 786, XRef(16), SW(690)),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PompeCentrifugeDyn1", "PompeCentrifugeDyn1.h"), 1117,
                    XRef(33), 1087, 169),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PompeCentrifugeDyn2", "PompeCentrifugeDyn2.h"), 1172,
                    XRef(35), 1142, 364),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, c, 5), 790, XRef(20), SW(690)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, f, 4), 794, XRef(24), SW(691)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, c, 4), 789, XRef(19), SW(690)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, f, 3), 793, XRef(23), SW(691)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, c, 3), 788, XRef(18), SW(690)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, f, 2), 792, XRef(22), SW(691)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(2, c, 2), 787, XRef(17), SW(690)),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PerteDP2", "VolumeC2.Cs.h"), 2349, WRef(202), 2338, 1030),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PerteDP6", "PerteDP6.h"), 1308, WRef(1309), 1296, 771),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PerteDP4", "VolumeD2.Ce.h"), 384, WRef(163), 373, 90),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PerteDP8", "VolumeA1.Ce2.h"), 1483, WRef(18), 1472, 819),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, c, 5), 503, XRef(10), SW(403)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, c, 4), 502, XRef(9), SW(403)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, c, 3), 501, XRef(8), SW(403)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, c, 2), 500, XRef(7), SW(403)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, c, 1), 499, XRef(6), SW(403)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, f, 1), 504, XRef(11), SW(404)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, f, 5), 508, XRef(15), SW(404)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, f, 2), 505, XRef(12), SW(404)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, f, 3), 506, XRef(13), SW(404)),
    ZEN_WATER_STATE(ZEN_CELL_ARGS(1, f, 4), 507, XRef(14), SW(404)),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PompeCentrifugeDyn3", "PompeCentrifugeDyn3.h"), 1227,
                    XRef(37), 1197, 559),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PerteDP1", "PerteDP1.h"), 55, WRef(56), 43, 12),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("PerteDP5", "VolumeA1.Ce1.h"), 1277, WRef(14), 1266, 761),
    // The sensor's mode is a parameter.
    ZEN_WATER_STATE("VolumeC2.P, VolumeC2.Cs.h, CapteurT1.mode", 182, WRef(202), SDP(1021)),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("VanneSerie2", "VolumeC2.Ce1.h"), 249, WRef(195), 245, 54),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("VanneUtil", "VolumeA1.Cs1.h"), 85, WRef(22), 81, 17),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("VanneBypass", "VolumeD2.Cs2.h"), 278, WRef(171), 274, 60),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("VanneSerie1", "VolumeC2.Ce2.h"), 219, WRef(198), 215, 48),
    ZEN_FLUID_STATE(ZEN_COMPONENT_ARGS("VanneFuite", "VolumeD3.Cs1.h"), 340, WRef(309), 336, 74),
};
#undef ZEN_WATER_STATE
#undef ZEN_FLUID_STATE
#undef ZEN_CELL_ARGS
#undef ZEN_COMPONENT_ARGS

// 35 rows with two seeds must fill exactly 70 records. Two swapped rows would still pass, so this
// guards the count and not the order.
static_assert(2 * std::size(kDerivativeStates) == InitialPropertyDerivativeCount,
              "two records per state");
static_assert(AllOf(kDerivativeStates,
                    [](const DerivativeState& s) {
                      // An enthalpy in array F is refused because DerivativeRecords knows X and
                      // otherwise takes W; an F index would be read from W without notice. The
                      // fluid must be -1 exactly where the water function is used.
                      return IsAuxiliary(s.pressure) && IsValid(s.enthalpy) &&
                             s.enthalpy.array != ModelArray::F &&
                             (s.mode.parameter ? IsParameter(s.mode.index)
                                               : IsAuxiliary(s.mode.index)) &&
                             (s.water ? s.fluid == -1 : IsParameter(s.fluid));
                    }),
              "derivative state out of range");

// The records in call order, each stored whole as soon as its call returns.
void DerivativeRecords(ModelInstanceData* data, const double* X, const double* W,
                       const double* DP) {
  // Starts at record 1 and advances by RecordFieldCount after each call, which relies on the
  // records lying one after another in the store.
  double* record = InitialPropertyDerivative<1>(data);
  for (const DerivativeState& s : kDerivativeStates) {
    const double p = W[s.pressure];
    const double h = (s.enthalpy.array == ModelArray::X ? X : W)[s.enthalpy.index];
    // Modes and fluid numbers are kept as doubles among the other values and are cut to integers
    // for the property calls.
    const int mode = arrayops::TruncateToInteger((s.mode.parameter ? DP : W)[s.mode.index]);
    // One forward derivative call per seed: (1, 0) gives the derivatives by pressure and (0, 1)
    // those by enthalpy, at the same state. The pressure record comes first, hence odd numbers by
    // pressure and even numbers by enthalpy.
    for (int seed = 0; seed < 2; ++seed, record += RecordFieldCount) {
      const double pSeed = seed == 0 ? 1.0 : 0.0;
      const double hSeed = seed == 0 ? 0.0 : 1.0;
      StoreDerivativeRecord(record, seed == 0 ? s.byPressure : s.byEnthalpy, [&] {
        return s.water ? IF97_wAJ::Water_Ph_der(p, h, mode, pSeed, hSeed)
                       : Fluid::Ph_derf(p, h, mode, arrayops::TruncateToInteger(DP[s.fluid]),
                                        pSeed, hSeed);
      });
    }
  }
}

// ---- Slots read by the temporaries ------------------------------------------------------------

enum : int {
  // Volumes and flows (W).
  VolumeA1Ce1Q = 13, VolumeA1Ce1h = 14, VolumeA1Cs1Q = 21, VolumeA1Cs1h = 22,
  VolumeD2CeQ = 162, VolumeD2Ceh = 163, VolumeD2Cs1Q = 166, VolumeD2Cs2Q = 170,
  VolumeD2Cs3Q = 174, VolumeD2Cs3h = 175, VolumeC2Ce1h = 195, VolumeC2CsQ = 201,
  VolumeC2Csh = 202,
  // The valve-law parameter of ReguTemperature1's ADD3 path and VanneBypass's Cvmax (DP).
  Add3Gain = 846, BypassCvMax = 58,
};

// The truths of the flow-direction relations that no family table names (HelperVar).
enum : int {
  VolumeD2Cs2Forward = 85,   // "VolumeD2.Cs2.Q > 0"
  VolumeA1Cs1Forward = 181,  // "VolumeA1.Cs1.Q > 0"
  VolumeD3Cs1Forward = 275,  // "VolumeD3.Cs1.Q > 0"
  VolumeD2Cs1Forward = 301,  // "VolumeD2.Cs1.Q > 0"
};

// The truth of a pressure loss's flow-direction relation (HelperVar).
constexpr int LossForward(LossId id) { return LossLawOf(id).direction.truth; }

// The enumerator's value is the table index, so PropertyValve and kValveLawTerms must keep the
// same order.
constexpr const ValveLawTerms& ValveTerms(PropertyValve v) {
  return kValveLawTerms[static_cast<int>(v)];
}

// The flow law's constant of the valves, and half of it.
constexpr double ValveLawFactor = 1733000000000.0;
// Used together with DR(10, D), the density of pump 2 by enthalpy, which enters these chains with
// weight one half; the pressure derivatives DR(7, D) and DR(9, D) enter with weight one.
constexpr double HalfValveLawFactor = 866500000000.0;

// ---- Temporaries 1 to 110 ---------------------------------------------------------------------

void VolumeA1Terms(ModelInstanceData* data, const double* W) {
  const double* H = HelperVar(data);
  const double ce1 = H[LossForward(PerteDP5)];  // "VolumeA1.Ce1.Q > 0"
  const double cs1 = H[VolumeA1Cs1Forward];
  // One enthalpy difference serves both pumps. Multiplied by a pump's volume flow and then by a
  // density derivative, it shows how that pump's state acts on the balance: 2, 3 and 13 for pump
  // 2, 11 and 12 for pump 1.
  JT(1) = W[VolumeA1Cs1h] - W[VolumeA1Ce1h];
  JT(2) = W[ChainPump2Qv] * JT(1);
  JT(3) = (0.5 * DR(10, D)) * JT(2);
  JT(4) = Selected(H[LossForward(PerteDP8)], 0.0, -1.0);  // "VolumeA1.Ce2.Q > 0"
  // JT(5) and JT(14) are a pair with swapped values, so one is -1 and the other 0. With a flow of
  // 5, one of JT(6) and JT(15) is -5 and the other 0, which leaves the enthalpy of a single side
  // in effect. JT(7) and JT(9) do the same for the other inlet.
  JT(5) = Selected(cs1, -1.0, 0.0);
  JT(6) = W[VolumeA1Cs1Q] * JT(5);
  JT(7) = Selected(ce1, 0.0, -1.0);
  JT(8) = W[VolumeA1Ce1Q] * JT(7);
  JT(9) = Selected(ce1, -1.0, 0.0);
  JT(10) = W[VolumeA1Ce1Q] * JT(9);
  JT(11) = W[ChainPump1Qv] * JT(1);
  JT(12) = DR(7, D) * JT(11);
  JT(13) = DR(9, D) * JT(2);
  JT(14) = Selected(cs1, 0.0, -1.0);
  JT(15) = W[VolumeA1Cs1Q] * JT(14);
}

// Splits the loss law into a density part, JT(19) times the density derivatives of records 55 and
// 56, and a flow part, the slope JT(22) times pump flow and pump density.
void PerteDP1Terms(ModelInstanceData* data, const double* W, const double* DP) {
  const double* H = HelperVar(data);
  const LossLaw& p = LossLawOf(PerteDP1);
  const double* v = LossChainValues(data, kLossChain[LossChainDP1]);
  // Has to come before JT(20) and JT(29), which read JT(19). The call stands for the numbers 16 to
  // 19, which have no statement of their own.
  LossDensitySensitivity(LossChainDP1, data);
  JT(20) = DR(56, D) * JT(19);
  JT(21) = Selected(H[p.direction.truth], -1.0, 0.0);
  JT(22) = LossFlowSlope(LossChainDP1, data, W, DP);
  JT(23) = W[ChainPump2Qv] * JT(22);
  // The minus sign and the loss's inverse are already inside JT(24). JT(27) and JT(28) hold just
  // slope, volume flow and density derivative, so they are on a different scale.
  JT(24) = ((v[LossInverse] * -0.5) * DR(10, D)) * JT(23);
  JT(25) = Selected(H[p.direction.truth], 0.0, -1.0);
  JT(26) = W[ChainPump1Qv] * JT(22);
  JT(27) = DR(7, D) * JT(26);
  JT(28) = DR(9, D) * JT(23);
  JT(29) = (0.5 * DR(55, D)) * JT(19);
}

// The valve law has an opening part, a density part and a flow part. JT(30) to JT(33) prepare the
// first two, and the rest follow the flow from the regularised square back to the two pumps.
void VanneUtilTerms(ModelInstanceData* data, const double* W, const double* DP) {
  const double* H = HelperVar(data);
  const ValveLawTerms& t = ValveTerms(PropertyValve::VanneUtil);
  const NetworkValve& n = NetworkValveOf(ValveRecordOf(PropertyValve::VanneUtil));
  JT(30) = H[t.absCoefficient] * W[n.coefficient];
  JT(31) = H[t.square] * W[t.density];
  // Squares a value that is itself d^2, so for a density of 1000 it is 1e12 and its reciprocal
  // JT(33) is 1e-12. The text handed over with it names the inner square.
  JT(32) = H[t.densitySquare] * H[t.densitySquare];
  JT(33) = ReciprocalOfSquare(JT(32), ZEN_SQUARED("(VanneUtil.pro.d^2)"));
  // The regularised square replaces Q|Q| near zero flow; the stored flag and absolute flow must
  // come from the same residual evaluation as W, or the wrong branch would be differentiated.
  JT(34) = RegularisedSquareDerivative(H[t.flag], H[t.absFlow], W[n.flow], DP[n.eps]);
  JT(35) = W[ChainPump2Qv] * JT(34);
  JT(36) = ((-(H[t.inverse]) * HalfValveLawFactor) * DR(10, D)) * JT(35);
  JT(37) = DR(64, D) * JT(31);
  JT(38) = (-(H[t.inverse]) * ValveLawFactor) * JT(34);
  JT(39) = W[ChainPump1Qv] * JT(34);
  JT(40) = DR(7, D) * JT(39);
  JT(41) = DR(9, D) * JT(35);
}

// Pump 2's characteristic (42 to 76) from the pump family, then its head products in link 1's
// own order.
void Pump2Terms(ModelInstanceData* data, const double* W) {
  // Fills the numbers up to 76 and has to run before the products below, which continue the same
  // numbering.
  PumpCharacteristicTerms(PumpChain2, data, W);
  const double* H = HelperVar(data);
  const PumpInit& p = kPumpInit[Pump2];
  // Two short readers for the pump's values: h goes through the helper table to HelperVar, while w
  // adds an offset to the pump's base slot in W.
  auto h = [&](PumpHelper k) { return H[p.helpers[k]]; };
  auto w = [&](PumpSlot s) { return W[p.b + s]; };
  JT(77) = w(PumpHnNom) * w(PumpQvNom);
  JT(78) = JT(77) * w(PumpCra);
  // Shared by JT(79) and JT(80), which differ just in the density derivative: record 10 by
  // enthalpy and record 9 by pressure. The grouping fixes the order of rounding, so refactoring it
  // can change the last bits.
  const double torqueScale = (h(HelperInverseWNom) * h(HelperInverseRhNom)) * ChainHalfGravity;
  JT(79) = (torqueScale * DR(10, D)) * JT(78);
  JT(80) = (torqueScale * DR(9, D)) * JT(78);
}

void VolumeD2C2Terms(ModelInstanceData* data, const double* W) {
  const double* H = HelperVar(data);
  const double cs2 = H[VolumeD2Cs2Forward];
  const double ce = H[LossForward(PerteDP4)];  // "VolumeD2.Ce.Q > 0"
  const double c2 = H[LossForward(PerteDP2)];  // "VolumeC2.Cs.Q > 0"
  // Derivatives of squared flows, each in both signs because the square enters one balance with
  // plus and another with minus. A flow of 3 gives -6 and 6.
  JT(81) = -2.0 * W[VolumeD2Cs3Q];
  JT(82) = 2.0 * W[VolumeD2Cs3Q];
  JT(83) = 2.0 * W[VolumeD2Cs1Q];
  JT(84) = -2.0 * W[VolumeD2Cs1Q];
  // Takes the numbers 85 to 90. The same call fills six numbers again from 103 and from 144, each
  // time with another enthalpy difference, so statements after it must resume six higher.
  FlowSumProducts<85, false>(data, W, W[VolumeD2Cs3h] - W[VolumeD2Ceh]);
  JT(91) = Selected(cs2, 0.0, -1.0);
  JT(92) = W[VolumeD2Cs2Q] * JT(91);
  JT(93) = Selected(ce, 0.0, -1.0);
  JT(94) = W[VolumeD2CeQ] * JT(93);
  JT(95) = Selected(cs2, -1.0, 0.0);
  JT(96) = W[VolumeD2Cs2Q] * JT(95);
  JT(97) = Selected(ce, -1.0, 0.0);
  JT(98) = W[VolumeD2CeQ] * JT(97);
  JT(99) = Selected(c2, -1.0, 0.0);
  JT(100) = W[VolumeC2CsQ] * JT(99);
  JT(101) = Selected(c2, 0.0, -1.0);
  JT(102) = W[VolumeC2CsQ] * JT(101);
  FlowSumProducts<103, false>(data, W, W[VolumeC2Csh] - W[VolumeC2Ce1h]);
  // The outer minus turns the choice of 0 or -1 into -0.0 or 1.0, the opposite sign to the pairs
  // above. The two lines are complementary for one direction of flow.
  JT(109) = -(Selected(H[VolumeD2Cs1Forward], 0.0, -1.0));
  JT(110) = -(Selected(H[VolumeD2Cs1Forward], -1.0, 0.0));
}

// ---- Temporaries 111 to 174 -------------------------------------------------------------------

// (|Cv| dP) + (dP Cv) sgn(Cv): the derivative of the opening term of a valve law.
double OpeningTerm(const double* H, const ValveLawTerms& t, const NetworkValve& n,
                   const double* W) {
  // Both terms are equal where Cv is not zero, so the sum is 2 |Cv| dP. With Cv = -3 and dP = 2: 3
  // * 2 + (-6) * (-1) = 12. Without the sign the two would cancel for a negative Cv.
  return (H[t.absCoefficient] * W[n.difference]) + (H[t.product] * Sgn(W[n.coefficient]));
}

// Follows the regulator's limiters into the valve openings, then prepares the density and flow
// parts of VanneSerie1, VanneSerie2, VanneBypass and VanneFuite. Z and IUSER are needed by the
// limiter factors alone.
void LimiterValveTerms(ModelInstanceData* data, const double* W, double* Z, const double* DP,
                       const int* IUSER) {
  const double* H = HelperVar(data);
  const ValveLawTerms& s1 = ValveTerms(PropertyValve::VanneSerie1);
  const NetworkValve& n1 = NetworkValveOf(ValveRecordOf(PropertyValve::VanneSerie1));
  const ValveLawTerms& s2 = ValveTerms(PropertyValve::VanneSerie2);
  const NetworkValve& n2 = NetworkValveOf(ValveRecordOf(PropertyValve::VanneSerie2));
  const ValveLawTerms& by = ValveTerms(PropertyValve::VanneBypass);
  const NetworkValve& nb = NetworkValveOf(ValveRecordOf(PropertyValve::VanneBypass));
  const ValveLawTerms& fu = ValveTerms(PropertyValve::VanneFuite);
  JT(111) = ChainLimiterFactor(Limiteur1, data, W, Z, DP, IUSER);
  JT(112) = OpeningTerm(H, s1, n1, W);
  JT(113) = ChainLimiterFactor(PILimiteur1, data, W, Z, DP, IUSER);
  JT(114) = H[s1.square] * W[s1.density];
  JT(115) = DR(68, D) * JT(114);
  JT(116) = H[s1.densitySquare] * H[s1.densitySquare];
  JT(117) = ReciprocalOfSquare(JT(116), ZEN_SQUARED("(VanneSerie1.pro.d^2)"));
  JT(118) = ((JT(117) * ValveLawFactor) * DR(67, D)) * JT(114);
  JT(119) = H[s1.absCoefficient] * W[n1.coefficient];
  JT(120) = -(Selected(H[Cs3DirectionTruth], -1.0, 0.0));
  JT(121) = -(Selected(H[Cs3DirectionTruth], 0.0, -1.0));
  JT(122) = H[s2.square] * W[s2.density];
  JT(123) = DR(62, D) * JT(122);
  JT(124) = H[s2.densitySquare] * H[s2.densitySquare];
  JT(125) = ReciprocalOfSquare(JT(124), ZEN_SQUARED("(VanneSerie2.pro.d^2)"));
  JT(126) = OpeningTerm(H, s2, n2, W);
  JT(127) = RegularisedSquareDerivative(H[s2.flag], H[s2.absFlow], W[n2.flow], DP[n2.eps]);
  JT(128) = (-(H[s2.inverse]) * -ValveLawFactor) * JT(127);
  // The two minus signs cancel, so JT(128) is the flow term with plus; JT(131) is the same value
  // with minus. Both are kept because rows of opposite sign read them by number.
  JT(129) = W[ChainPump2Qv] * JT(127);
  JT(130) = ((-(H[s2.inverse]) * HalfValveLawFactor) * DR(10, D)) * JT(129);
  JT(131) = (-(H[s2.inverse]) * ValveLawFactor) * JT(127);
  JT(132) = W[ChainPump1Qv] * JT(127);
  JT(133) = DR(7, D) * JT(132);
  JT(134) = DR(9, D) * JT(129);
  JT(135) = ((JT(125) * ValveLawFactor) * DR(61, D)) * JT(122);
  JT(136) = H[s2.absCoefficient] * W[n2.coefficient];
  const double limiter2 = ChainLimiterFactor(Limiteur2, data, W, Z, DP, IUSER);
  // The regulator's path to the bypass in one product: gain, limiter factor, largest opening and
  // the valve law's opening derivative. If the limiter factor is 0, the whole temporary is 0 for
  // finite values of the others.
  JT(137) = ((DP[Add3Gain] * limiter2) * DP[BypassCvMax]) * OpeningTerm(H, by, nb, W);
  JT(138) = H[by.square] * W[by.density];
  JT(139) = DR(66, D) * JT(138);
  JT(140) = H[by.densitySquare] * H[by.densitySquare];
  JT(141) = ReciprocalOfSquare(JT(140), ZEN_SQUARED("(VanneBypass.pro.d^2)"));
  JT(142) = ((JT(141) * ValveLawFactor) * DR(65, D)) * JT(138);
  JT(143) = H[by.absCoefficient] * W[nb.coefficient];
  FlowSumProducts<144, false>(data, W, W[VolumeD2Ceh] - W[VolumeA1Cs1h]);
  JT(150) = Selected(H[VolumeD3Cs1Forward], -1.0, 0.0);
  JT(151) = H[fu.square] * W[fu.density];
  // For VanneFuite the density quantities are prepared but no opening or flow term is formed in
  // this group.
  JT(152) = H[fu.densitySquare] * H[fu.densitySquare];
  JT(153) = ReciprocalOfSquare(JT(152), ZEN_SQUARED("(VanneFuite.pro.d^2)"));
}

// Same parts as PerteDP1Terms, but the flow slope comes first and the density sensitivity last,
// because the numbering of this loss runs that way.
void PerteDP4Terms(ModelInstanceData* data, const double* W, const double* DP) {
  const double* v = LossChainValues(data, kLossChain[LossChainDP4]);
  JT(154) = LossFlowSlope(LossChainDP4, data, W, DP);
  JT(155) = W[ChainPump2Qv] * JT(154);
  JT(156) = ((v[LossInverse] * -0.5) * DR(10, D)) * JT(155);
  JT(157) = (v[LossInverse] * -1.0) * JT(154);
  JT(158) = W[ChainPump1Qv] * JT(154);
  JT(159) = DR(7, D) * JT(158);
  JT(160) = DR(9, D) * JT(155);
  // Covers 161 to 164. JT(164) must be fresh for the two lines after it, which weigh it with the
  // PerteDP4 records 30 (by enthalpy) and 29 (by pressure).
  LossDensitySensitivity(LossChainDP4, data);
  JT(165) = DR(30, D) * JT(164);
  JT(166) = (0.5 * DR(29, D)) * JT(164);
}

void DirectionFactors(ModelInstanceData* data) {
  const double* H = HelperVar(data);
  const double qcf = H[kExchangerPass1[Exchanger1Pass1].direction];
  // JT(167) and JT(170) are 1 and 0 in one flow direction and 0 and 1 in the other, so a term
  // multiplied by them is switched on or off. For JT(167) = 1, JT(168) and JT(169) are -2 and 2.
  // JT(171) to JT(174) repeat this for the exchanger's pass direction.
  JT(167) = Selected(H[VolumeD2Cs1Forward], 1.0, 0.0);
  JT(168) = -2.0 * JT(167);
  JT(169) = 2.0 * JT(167);
  JT(170) = Selected(H[VolumeD2Cs1Forward], 0.0, 1.0);
  JT(171) = Selected(qcf, 0.0, 1.0);
  JT(172) = 2.0 * JT(171);
  JT(173) = -2.0 * JT(171);
  JT(174) = Selected(qcf, 1.0, 0.0);
}

// ---- Temporaries 175 to 250: cell 1 of EchangeurAPlaques1D1 ----------------------------------

void Exchanger1Cell1Terms(ModelInstanceData* data, const double* W, const double* DP) {
  // The cell's two sides, its wall and its exchanger in the exchanger cell family.
  constexpr const CellSide& c = kCellSides[D1c1];
  // These references are constexpr because members such as f.byPressure serve as template
  // arguments of Record; an index known just at run time would not compile.
  constexpr const CellSide& f = kCellSides[D1f1];
  constexpr const CellWall& wall = kCellWalls[D1Wall1];
  constexpr const ExchangerStore& e = kExchangerStores[Exchanger1];
  const CellInputs in{W, DP, data};
  const ExchangerPass1Member& x = kExchangerPass1[Exchanger1Pass1];
  const double hotFlow = W[x.sides[static_cast<int>(Pass1Side::Hot)].flow];
  const double coldFlow = W[x.sides[static_cast<int>(Pass1Side::Cold)].flow];
  const double ka = Stored(data, wall.exchange);  // K A = W[kw] W[S]

  JT(175) = ViscosityByTemperature(c, W);
  JT(176) = ChannelSquare(c, in);
  JT(177) = ChannelSquareReciprocal(c, JT(176));
  // MaxFloorDerivative brings in the lower limit on viscosity: where the limit holds, a change of
  // mu must not act on the Reynolds-type term.
  JT(178) = FlowByViscosity(c, in, JT(177), MaxFloorDerivative(W[c.mu]));
  // The sign follows the flow direction, since the loss moves the cell's pressure up or down
  // depending on which end the fluid enters. The cold side has its own direction flag in JT(214).
  JT(179) = Selected(Stored(data, VolumeD2Cs1Forward), -0.2, 0.2);
  JT(180) = LossByFlow(c, in) * JT(179);
  JT(181) = JT(178) * JT(180);
  JT(182) = JT(175) * JT(181);
  JT(183) = ViscosityByDensity(c, W);
  JT(184) = JT(183) * JT(181);
  JT(185) = LossByDensity(c, in) * JT(179);
  // Joins the temperature and density paths. With JT(181) = 10, JT(175) = -0.1, JT(183) = 0.2 and
  // JT(185) = 3, JT(182) is -1 and JT(186) is 5; record values 0.5 for T and 0.4 for d then give
  // 0.5 * (-0.5 + 2) = 0.75.
  JT(186) = JT(184) + JT(185);
  JT(187) = 0.5 * ((Record<c.byPressure>(in, FieldT) * JT(182)) +
                   (Record<c.byPressure>(in, FieldD) * JT(186)));
  JT(188) = Sgn(hotFlow);
  JT(189) = Stored(data, e.inverseM) * JT(188);
  JT(190) = Stored(data, c.channelInverse) * JT(188);
  // Continues the numbering from 191 up to 207. It is told to read 175, 178 and 183, so those must
  // be set first, and the lines below depend on its results by number, among them 192, 194 and 196
  // to 198.
  HotCellHeatByState<191, D1c1, D1Wall1, Exchanger1, 175, 178, 183>(in);
  JT(208) = Record<c.byPressure>(in, FieldCp) * JT(207);
  JT(209) = 0.5 * (((Record<c.byPressure>(in, FieldT) * JT(203)) +
                    (Record<c.byPressure>(in, FieldD) * JT(206))) +
                   JT(208));
  JT(210) = JT(207) * Record<c.byEnthalpy>(in, FieldCp);
  JT(211) = 4.0 * hotFlow;
  JT(212) = -4.0 * hotFlow;
  JT(213) = LossByFlow(f, in);
  JT(214) = Selected(Stored(data, e.coldDirection), 0.2, -0.2);
  JT(215) = DP[e.emetal] * W[wall.hc];
  // Reuses the square's reciprocal and the temperature factor that the hot side's call left in
  // JT(192) and JT(194), so both sides differentiate the same wall value.
  JT(216) = WallByHf(wall, e, in, JT(192), JT(215)) * JT(194);
  JT(217) = HeatByConductivity(f, in) * JT(216);
  // ka is subtracted because a higher cold temperature reduces the difference that drives the
  // heat, in addition to its effect through conductivity.
  JT(218) = (ConductivityByTemperature(f, W) * JT(217)) - ka;
  JT(219) = Record<f.byPressure>(in, FieldT) * JT(218);
  JT(220) = HeatByCapacity(f, in) * JT(216);
  JT(221) = Record<f.byPressure>(in, FieldCp) * JT(220);
  JT(222) = JT(214) * (JT(219) + JT(221));
  JT(223) = HeatByFlow(f, in) * JT(216);
  // The cold flow acts on the heat twice: directly through JT(223), and through the loss, which
  // shifts the pressure and with it temperature and heat capacity. The second path is the product
  // with JT(213).
  JT(224) = ((0.5 * JT(213)) * JT(222)) + JT(223);
  // Is 1.0 while the floor lies above mu. Equality or a NaN makes the comparison false and gives
  // 0.0, which WhenClear then takes as the state where mu itself counts.
  JT(225) = ViscosityFloorValue > W[f.mu] ? 1.0 : 0.0;
  JT(226) = ChannelSquare(f, in);
  JT(227) = ChannelSquareReciprocal(f, JT(226));
  JT(228) = FlowByViscosity(f, in, JT(227), WhenClear(JT(225)));
  JT(229) = JT(216) * HeatByViscosity(f, in);
  JT(230) = JT(218) * Record<f.byEnthalpy>(in, FieldT);
  JT(231) = JT(220) * Record<f.byEnthalpy>(in, FieldCp);
  JT(232) = Sgn(coldFlow);
  JT(233) = Stored(data, f.channelInverse) * JT(232);
  JT(234) = LossByVelocity(f, in);
  JT(235) = Stored(data, e.inverseM) * JT(232);
  JT(236) = JT(196) * JT(190);
  JT(237) = LossByDensity(f, in);
  JT(238) = JT(217) * ConductivityByDensity(f, W);
  // From here to JT(244) the hot side's heat is taken with the opposite sign: 197 and 198 are
  // negated, 201 and 205 subtracted, ka taken off, and JT(208) is subtracted where JT(209) added
  // it. Changes to the hot path must be made in both places.
  JT(239) = (-1.0 * JT(197)) - JT(198);
  JT(240) = (JT(175) * JT(239)) - JT(201);
  JT(241) = JT(240) - ka;
  JT(242) = JT(183) * JT(239);
  JT(243) = JT(242) - JT(205);
  JT(244) = 0.5 * (((Record<c.byPressure>(in, FieldT) * JT(241)) +
                    (Record<c.byPressure>(in, FieldD) * JT(243))) -
                   JT(208));
  JT(245) = -4.0 * coldFlow;
  JT(246) = 4.0 * coldFlow;
  // JT(247) is -JT(222) and JT(248) is -JT(224). With JT(219) = 2, JT(221) = 1, JT(214) = 0.2,
  // JT(213) = 10 and JT(223) = 4, JT(224) is 5 * 0.6 + 4 = 7 and JT(248) is 5 * (-0.6) - 4 = -7.
  JT(247) = JT(214) * ((-1.0 * JT(219)) - JT(221));
  JT(248) = ((0.5 * JT(213)) * JT(247)) - JT(223);
  JT(249) = 2.0 * coldFlow;
  JT(250) = ViscosityByTemperature(f, W);
}

}  // namespace

// Runs the groups in the order of their numbers. X is read for the property records alone; the
// groups after them see the iterate through W and HelperVar, which must therefore already match X.
int dsmodelInitialJacobian(CHAIN_LINK_PARAMS) {
  ModelInstanceData* data = modelData;
  DerivativeRecords(data, X, W, DP);
  VolumeA1Terms(data, W);
  PerteDP1Terms(data, W, DP);
  VanneUtilTerms(data, W, DP);
  Pump2Terms(data, W);
  VolumeD2C2Terms(data, W);
  LimiterValveTerms(data, W, Z, DP, IUSER);
  PerteDP4Terms(data, W, DP);
  DirectionFactors(data);
  Exchanger1Cell1Terms(data, W, DP);
  // The next link is called last, once the records and temporaries of this one are stored, and its
  // result passes through ChainResult to the caller.
  return ChainResult(dsmodelInitialJacobianPart2(CHAIN_LINK_ARGS));
}
