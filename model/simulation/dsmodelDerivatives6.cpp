// The eleventh block: the remaining state derivatives, then the section of all variables,
// which stays open for the last block.
#include "model/data/discrete_variables.h"
#include "model/data/time_events.h"
#include "model/kit/model_blocks.h"
#include "model/kit/property_results.h"
#include "model/plant/boundary_states.h"
#include "model/plant/exchanger_cells.h"
#include "model/plant/exchanger_heat.h"
#include "model/plant/logic_elements.h"
#include "model/plant/logic_steps.h"
#include "model/plant/pump_command.h"
#include "model/plant/start_stop_sequence.h"
#include "model/plant/temperature_regulator.h"
#include "model/plant/volumes.h"
#include "model/simulation/derivatives6.h"
#include "source/array_family.h"

namespace {

using logic::And;
using logic::Copy;
using logic::Not;
using logic::NotEqual;
using logic::Or;

// ---- The first half -----------------------------------------------------------------------

// The f side of the cells is the cold side of simulation.nonlinear[6].
static_assert(AllOf(kColdCells,
                    [](const ColdCell& cold) {
                      // The two arrays run in opposite directions. The offset of cold from
                      // kColdCells is its index i, and the partner cell is ColdCellCount - 1 - i,
                      // so cold cell 0 is checked against the last index and the last cold cell
                      // against cell 0. The predicate must take its argument by reference, since a
                      // copy would have no offset in the array.
                      const ExchangerCell& c = kExchanger1Cells.cells[ColdCellCount - 1 -
                                                                      (&cold - kColdCells)];
                      return c.f.qm == cold.massFlux && c.f.mu == cold.viscosity &&
                             c.f.record == cold.properties &&
                             c.fBalance.derivative == cold.enthalpy;
                    }),
              "the cold cells' slots");

// Bache1: BQ from its four flows, then der(z) from A pro.d der(z) = BQ.
constexpr int kTankFlows[] = {1430, 1304, 1326, 17};  // W: added, added, taken, taken
// Rewritten by TankLevel on each call and then used as the right-hand side of the level equation.
constexpr int kTankBalance = 2284;                    // W: Bache1.BQ
constexpr int kTankLevel = 45;                        // X, F: Bache1.z
constexpr int kTankArea = 1004;                       // DP: Bache1.A
constexpr int kTankDensity = 2299;                    // W: Bache1.pro.d
// Index into named.stepHistory for der(Bache1.z). The initial equations solve the same balance but
// pass 0.0 instead of a history entry.
constexpr int kTankLevelHistory = 115;
constexpr ScalarEquationText kTankLevelText = {"der(Bache1.z)", "Bache1.BQ",
                                               "Bache1.A*Bache1.pro.d"};

// Solves the mass balance for der(z). With flows 5 and 3 added and 2 and 1 taken, BQ is 5; with an
// area of 2 and a density of 1000 the derivative is 5 / 2000 = 0.0025. The flows and the density
// are read from W as they stand, so they must be up to date before the call.
void TankLevel(ModelInstanceData* data, double* F, double* W, const double* DP,
               const int* IUSER) {
  W[kTankBalance] =
      ((W[kTankFlows[0]] + W[kTankFlows[1]]) - W[kTankFlows[2]]) - W[kTankFlows[3]];
  ScalarEquation(F[kTankLevel], data->named.stepHistory[kTankLevelHistory], W[kTankBalance],
                 DP[kTankArea] * W[kTankDensity], ScalarForm::Singular, kTankLevelText, data,
                 IUSER);
}

using logic::RunGates;

// CmdPompes.STPO2, the command of pump 2, in evaluation order.
constexpr PreElement kStpo2Pre = PreOf(1928, 1927);  // CmdPompes.STPO2.Pre1
// The first slot of a step is its result, so a step may only follow the ones that fill its inputs.
// W[1928] goes to 1925, is negated into 1926 and reaches 1922, which gates the latch output in
// kStpo2Latch: a W[1928] of 1.0 leaves 0.0 in W[1922] and blocks the command. W[1897] is an input
// that no table of this command fills.
constexpr logic::Step kStpo2Start[] = {
    Copy(1925, 1928), Not(1926, 1925), Copy(1922, 1926),
    Copy(1896, 1751), And(1898, 1896, 1897), Copy(1899, 1898)};
// The result W[1956] is read by kStpo2Tpl1. The two PreSlotOf entries are derived from the same W
// indices as the first two entries, so an index changed here has to change in both places.
constexpr ImpulseElement kStpo2TplImp1 = {1956, 1953, 1955, 1954, 1952, 78,
                                          TimeEventStpo2TplImp1, PreSlotOf(1956),
                                          PreSlotOf(1953)};
constexpr logic::Step kStpo2Tpl1[] = {Copy(1941, 1956)};
constexpr ImpulseElement kStpo2TplImp2 = {1961, 1958, 1960, 1959, 1957, 81,
                                          TimeEventStpo2TplImp2, PreSlotOf(1961),
                                          PreSlotOf(1958)};
// Either pulse sets W[1943], which then takes two paths. Gated by W[1944], it is joined with
// W[1899], gated by W[1929] and ends in W[1903] and W[1906] for the latch. Gated by W[1950], it is
// joined with W[1709], the input shared by the three pump sequences, and ends in W[2004] for the
// reset. So a W[1709] of 1.0 puts 1.0 in W[2004] even without a pulse.
constexpr logic::Step kStpo2Tpl2[] = {
    Copy(1942, 1961), Or(1943, 1941, 1942), Copy(1945, 1943), And(1946, 1944, 1945),
    Copy(1900, 1946), Or(1901, 1899, 1900), Copy(1930, 1901), And(1931, 1929, 1930),
    Copy(1903, 1931), Copy(1906, 1903), Copy(1949, 1943), And(1951, 1949, 1950),
    Copy(1907, 1951), Copy(1908, 1709), Or(1909, 1907, 1908), Copy(2004, 1909)};
constexpr ImpulseElement kStpo2Imp1 = {2015, 2012, 2014, 2013, 2011, 84, TimeEventStpo2Imp1,
                                       PreSlotOf(2015), PreSlotOf(2012)};
// Joins the pulse W[2015] with W[2004] from the preceding table; the result W[1904] is an input of
// kStpo2Raz1, so these gates run before the latch.
constexpr logic::Step kStpo2Reset[] = {Copy(2005, 2015), Or(2006, 2004, 2005), Copy(1904, 2006)};
// W[1906] and W[1903] both carry the value of W[1931], while W[1904] comes from kStpo2Reset.
constexpr EdgeSetLatch kStpo2Raz1 = {1902, 1906, 1903, 1904, 87, PreSlotOf(1902)};
// The latch output passes only while W[1922] holds. With W[1902] at 1.0 and W[1928] at 0.0,
// W[1924] is 1.0; with W[1928] at 1.0 it is 0.0 whatever the latch says. Both delay inputs, 1985
// and 1984, receive this one value.
constexpr logic::Step kStpo2Latch[] = {Copy(1905, 1902), Copy(1923, 1905),
                                       And(1924, 1922, 1923), Copy(1985, 1924),
                                       Copy(1984, 1924)};
constexpr OnDelayElement kStpo2Tex1 = {1986, 1983, 1985, 1984, 1982, 89,
                                       TimeEventStpo2Pompe1Tex1, PreSlotOf(1986),
                                       PreSlotOf(1983)};
// The command CmdPompes.Pre4.uL.signal, then Moteur2.Um := Moteur2.Ualim while it holds.
constexpr logic::Step kStpo2Command[] = {Copy(1992, 1986), And(1993, 1991, 1992),
                                         Copy(1744, 1993), Copy(1911, 1744),
                                         logic::Supply(107, 1911, 23)};
// Timed elements alternate with the gates that consume their results, in the order of the signal
// flow. kStpo2Start is not a member, so a caller has to run it first: later tables read its
// W[1899] and W[1922].
constexpr logic::StartStopSequence kStpo2 = {
    kStpo2TplImp1, logic::GatesOf(kStpo2Tpl1), kStpo2TplImp2, logic::GatesOf(kStpo2Tpl2),
    kStpo2Imp1, logic::GatesOf(kStpo2Reset), kStpo2Raz1, logic::GatesOf(kStpo2Latch),
    kStpo2Tex1, logic::GatesOf(kStpo2Command)};
static_assert(logic::IsValidSequence(kStpo2), "CmdPompes.STPO2 out of range");
// The list is written out by hand, so a table or element added to the command is checked here only
// if it is named here too.
static_assert(logic::IsValidProgram(kStpo2Start) && logic::IsValidProgram(kStpo2Tpl1) &&
                  logic::IsValidProgram(kStpo2Tpl2) && logic::IsValidProgram(kStpo2Reset) &&
                  logic::IsValidProgram(kStpo2Latch) && logic::IsValidProgram(kStpo2Command) &&
                  IsValidElement(kStpo2TplImp1) && IsValidElement(kStpo2TplImp2) &&
                  IsValidElement(kStpo2Imp1) && IsValidElement(kStpo2Raz1) &&
                  IsValidElement(kStpo2Tex1) && IsValidElement(kStpo2Pre),
              "pump 2 command out of range");

// Ends by setting the command W[1744] and, while it holds, the supply voltage of Moteur2, so it
// has to precede the motor's equations.
void Pump2Command(ModelInstanceData* data, double* W, const double* DP, const double* DUSER,
                  const int* IUSER) {
  // Must come first, because the first step of kStpo2Start copies W[1928].
  ReadPre(kStpo2Pre, data, W);
  RunGates(kStpo2Start, W);
  logic::RunStartStopSequence(kStpo2, data, W, DP, DUSER, IUSER);
}

}  // namespace

// Unlike Pump2Command it reads no pre value, so W[1928] must already hold its value when this is
// called.
void Pump2CommandStart(double* W) {
  RunGates(kStpo2Start, W);
  logic::StartStopSequenceStart(kStpo2, W);
}

namespace {

// The water at VolumeC2's outlet, for the regulator's temperature.
constexpr const char* kOutletCall =
    "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(VolumeC2.P, "
    "VolumeC2.Cs.h, CapteurT1.mode)";
constexpr int kOutletPressure = 182;  // W: VolumeC2.P
constexpr int kOutletEnthalpy = 202;  // W: VolumeC2.Cs.h
constexpr int kOutletMode = 1021;     // DP: CapteurT1.mode
constexpr int kOutletRecord = 2319;   // W: ten fields

// The mode is stored among the real parameters and is truncated to the integer the property
// function takes. The ten results fill W[2319] to W[2328].
void OutletWater(double* W, const double* DP) {
  CallSite site(kOutletCall);
  StoreFields(kept::Water_Ph(site, W[kOutletPressure], W[kOutletEnthalpy],
                             arrayops::TruncateToInteger(DP[kOutletMode])),
              W + kOutletRecord);
}

constexpr int kHeatFlow = 297;     // W: SourceC1.C[1].W
constexpr int kHeatTakenOut = 299;  // W: its opposite

// ---- The all-variables section --------------------------------------------------------------

// A check valve's indication from one relation: tferme is the negation of the flow relation
// (VolumeC1.CeN.Q > 0), touvert the pressure relation (deltaP > dPOuvert).
struct ValveIndication {
  RelationEntry relation;
  int lhs;        // W
  // -1 is no valid index into DP, so it has to be tested before the array is read.
  int threshold;  // DP, or -1 for 0
  int indication;  // W
  bool closed;     // tferme: 1.0 while the relation is false
};
// Adjacent string literals are joined, so C = "Ce3" gives the text "VolumeC1.Ce3.Q > 0". The row
// then holds relation n, W[w] as left side, the threshold marker -1 and an inverted indication in
// W[out].
#define ZEN_FLOW(n, C, Q, w, out)                                                      \
  {{n, RelationOperator::Greater, "VolumeC1." C ".Q > 0", "(VolumeC1." C ".Q)-(0)"}, w, \
   -1, out, true}
#define ZEN_PRESSURE(n, V, w, dp, out)                                                    \
  {{n, RelationOperator::Greater, V ".deltaP > " V ".dPOuvert",                           \
    "(" V ".deltaP)-(" V ".dPOuvert)"},                                                   \
   w, dp, out, false}
// Each valve has a flow row followed by a pressure row, for the valves 3, 1 and 2 in that order.
// The text assertions below address rows 0, 1 and 5 by position and must follow any reordering.
constexpr ValveIndication kValveIndications[] = {
    ZEN_FLOW(31, "Ce3", Q, 1002, 1075), ZEN_PRESSURE(52, "ClapetDP0_3", 1076, 162, 1074),
    ZEN_FLOW(39, "Ce1", Q, 992, 1037),  ZEN_PRESSURE(53, "ClapetDP0_1", 1038, 140, 1036),
    ZEN_FLOW(40, "Ce2", Q, 996, 1056),  ZEN_PRESSURE(54, "ClapetDP0_2", 1057, 151, 1055),
};
#undef ZEN_FLOW
#undef ZEN_PRESSURE
static_assert(AllOf(kValveIndications,
                    [](const ValveIndication& v) {
                      return IsAuxiliary(v.lhs) && IsAuxiliary(v.indication) &&
                             (v.threshold == -1 || IsParameter(v.threshold)) &&
                             v.relation.k >= 1 && v.relation.k <= ModelRelationCount;
                    }),
              "valve indication out of range");
// Compares texts assembled by the macros with the full strings at compile time, for samples of
// both row kinds.
static_assert(SameText(kValveIndications[0].relation.relationText, "VolumeC1.Ce3.Q > 0") &&
                  SameText(kValveIndications[0].relation.crossingText, "(VolumeC1.Ce3.Q)-(0)") &&
                  SameText(kValveIndications[1].relation.relationText,
                           "ClapetDP0_3.deltaP > ClapetDP0_3.dPOuvert") &&
                  SameText(kValveIndications[1].relation.crossingText,
                           "(ClapetDP0_3.deltaP)-(ClapetDP0_3.dPOuvert)") &&
                  SameText(kValveIndications[5].relation.relationText,
                           "ClapetDP0_2.deltaP > ClapetDP0_2.dPOuvert"),
              "valve indication texts");

// CmdPompes.STPO1, CmdPompes.NormalSecours1 and ReguNiveau1.STVanneTOR1, in evaluation order.
constexpr logic::Step kStpo1Start[] = {Copy(1794, 1780), Copy(1785, 1780),
                                       NotEqual(1787, 1785, 1786), Copy(1790, 1787)};
constexpr OnDelayElement kStpo1Tex4 = {1792, 1789, 1791, 1790, 1788, 93, TimeEventStpo1Tex4,
                                       PreSlotOf(1792), PreSlotOf(1789)};
// W[1796] needs the direct signal and the delayed one together. When W[1780] falls to 0.0, W[1794]
// follows and the command drops at once, whatever W[1792] still holds. The last two steps already
// belong to the next element: they load both inputs of kSecoursTex3 from W[1754].
constexpr logic::Step kStpo1End[] = {Copy(1795, 1792), And(1796, 1794, 1795), Copy(1738, 1796),
                                     Copy(1802, 1738), Copy(2225, 1754), Copy(2224, 1754)};
// The trailing true marks the elements that are run with DP as an extra argument, here and for
// kSecoursImp3; the flag and the call in Derivatives6AllVariables belong together.
constexpr OnDelayElement kSecoursTex3 = {2226, 2223, 2225, 2224, 988, 97, TimeEventSecoursTex3,
                                         PreSlotOf(2226), PreSlotOf(2223), true};
constexpr logic::Step kSecoursHopInputs[] = {Copy(2231, 2226), Copy(2222, 1754),
                                             Copy(2237, 2202), Not(2238, 2237),
                                             Copy(2220, 2238), Copy(2219, 1754)};
constexpr ResetFlipFlop kSecoursHop3 = {2218, 2222, 2219, 2220, 101, PreSlotOf(2218)};
// W[2215] is the negated flip-flop output gated by W[1749]. With W[2218] at 0.0 and both W[1749]
// and W[2202] at 1.0, W[2232] becomes 1.0, so W[2234] is 1.0 even while the delay output behind
// W[2231] is still 0.0.
constexpr logic::Step kSecoursHopOutput[] = {
    Copy(2221, 2218), Copy(2239, 2221), Not(2240, 2239), Copy(2213, 2240), Copy(2214, 1749),
    And(2215, 2213, 2214), Copy(2241, 2215), Copy(2242, 2202), And(2243, 2241, 2242),
    Copy(2232, 2243), Or(2233, 2231, 2232), Copy(2234, 2233)};
constexpr PreElement kPre5 = PreOf(1747, 1746);  // CmdPompes.Pre5
constexpr logic::Step kSecoursPulseInputs[] = {Copy(2229, 1747), Copy(2228, 1747)};
constexpr ImpulseElement kSecoursImp3 = {2230, 2227, 2229, 2228, 989, 102, TimeEventSecoursImp3,
                                         PreSlotOf(2230), PreSlotOf(2227), true};
// The first three steps finish NormalSecours1 by joining the pulse with W[2234]; the other four
// start STVanneTOR1 from W[1553], with the same gate pattern as kStpo1Start.
constexpr logic::Step kSecoursEnd[] = {
    Copy(2235, 2230), Or(2236, 2234, 2235), Copy(2244, 2236), Copy(1564, 1553),
    Copy(1555, 1553), NotEqual(1557, 1555, 1556), Copy(1560, 1557)};
constexpr OnDelayElement kVanneTorTex4 = {1562, 1559, 1561, 1560, 1558, 105,
                                          TimeEventVanneTorTex4, PreSlotOf(1562),
                                          PreSlotOf(1559)};
constexpr logic::Step kVanneTorEnd[] = {Copy(1565, 1562), And(1566, 1564, 1565),
                                        Copy(1572, 1566)};
static_assert(logic::IsValidProgram(kStpo1Start) && logic::IsValidProgram(kStpo1End) &&
                  logic::IsValidProgram(kSecoursHopInputs) &&
                  logic::IsValidProgram(kSecoursHopOutput) &&
                  logic::IsValidProgram(kSecoursPulseInputs) &&
                  logic::IsValidProgram(kSecoursEnd) && logic::IsValidProgram(kVanneTorEnd) &&
                  IsValidElement(kStpo1Tex4) && IsValidElement(kSecoursTex3) &&
                  IsValidElement(kSecoursHop3) && IsValidElement(kSecoursImp3) &&
                  IsValidElement(kVanneTorTex4) && IsValidElement(kPre5),
              "all-variables logic out of range");

}  // namespace

void Derivatives6FirstHalf(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  // One temporary area serves the face enthalpies, the conductivities and pump 2 at separate
  // offsets, so a change in the size of one part must not run into the next.
  double* t = Derivatives6Temporaries(modelData);
  FaceEnthalpies(FacesEchangeur1, t + b6Faces, modelData, X, W, Z, IUSER);
  ExchangerCellBalances(kExchanger1Cells, t + b6Conductivities, modelData, F, W, DP, IUSER);

  VolumeBalance(VolumeD2, modelData, X, DP, F, W, IUSER);
  // VolumeD3 is split into properties and enthalpy balance, unlike VolumeD2 above, which leaves
  // room for the heat input step between the two.
  VolumeProperties(VolumeD3, X, DP, W);
  HeatInputStep(modelData, DUSER, W, DP);
  VolumeEnthalpyBalance(VolumeD3, modelData, DP, F, W, IUSER);
  TankLevel(modelData, F, W, DP, IUSER);
  Pump2Command(modelData, W, DP, DUSER, IUSER);

  // Circuit, shaft, then pump, the order also used for Moteur3 and Pump3, where it spans the two
  // preceding blocks.
  MotorCircuit(Moteur2, X, F, W, DP, modelData, IUSER);
  MotorShaft(Moteur2, X, F, W, DP, modelData, IUSER);
  PumpDynamics(Pump2, X, F, W, DP, t + b6Pump2, modelData, IUSER);
  // Has to come before RegulatorDerivatives, which would otherwise work with the water record of
  // an earlier evaluation.
  OutletWater(W, DP);
  RegulatorDerivatives(X, F, W, Z, DP, modelData, IUSER);
  W[kHeatTakenOut] = -W[kHeatFlow];
}

// Evaluates the valve indications, then the remaining logic. Each RunGates call fills the inputs
// of the timed element after it and consumes the result of the one before, so the calls cannot be
// reordered freely.
void Derivatives6AllVariables(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  for (const ValveIndication& v : kValveIndications) {
    const double threshold = v.threshold == -1 ? 0.0 : DP[v.threshold];
    const bool holds =
        EvaluateRelation(modelData, Z, IUSER, v.relation, W[v.lhs], threshold) != 0;
    // When the relation Q > 0 holds, tferme becomes 0.0, and when it fails, 1.0; touvert takes the
    // truth value of its pressure relation directly.
    W[v.indication] = AsReal(v.closed ? !holds : holds);
  }
  RunGates(kStpo1Start, W);
  OnDelay(kStpo1Tex4, modelData, W, DUSER, IUSER);
  RunGates(kStpo1End, W);
  OnDelay(kSecoursTex3, modelData, W, DUSER, IUSER, DP);
  RunGates(kSecoursHopInputs, W);
  ResetPriority(kSecoursHop3, modelData, W, IUSER);
  RunGates(kSecoursHopOutput, W);
  // Refreshes W[1747] just before kSecoursPulseInputs copies it into both inputs of the pulse.
  ReadPre(kPre5, modelData, W);
  RunGates(kSecoursPulseInputs, W);
  Impulse(kSecoursImp3, modelData, W, DUSER, IUSER, DP);
  RunGates(kSecoursEnd, W);
  OnDelay(kVanneTorTex4, modelData, W, DUSER, IUSER);
  RunGates(kVanneTorEnd, W);
}

// The first half while the derivative section is open; the second half whenever its guard
// opens the all-variables section, also after a skipped first half.
void dsmodelDerivativesPart6(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) {
    // The first half returns nothing, so unlike the halves of the fourth derivative block it
    // cannot stop what follows.
    if (SectionActive() != 0) Derivatives6FirstHalf(MODEL_BLOCK_ARGS);
    if (LevelSection(modelData, 3, demand, callStatus))
      Derivatives6AllVariables(MODEL_BLOCK_ARGS);
  }
  // Reached also when BlockEntry refuses the block. The plain exit is used, not
  // BlockExitWithSystems, as no nonlinear system is solved directly in this block.
  BlockExit(modelData, QiErr);
}
