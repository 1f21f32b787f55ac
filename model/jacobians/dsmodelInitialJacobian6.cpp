// Link 6 of the Jacobian chain of initialization.nonlinear[2]: the temporaries at MID[18326]
// to MID[18411] (jacobianTemp[1251] to [1336]) of rows 84 to 100 (the pressure losses
// PerteDP5, PerteDP6, PerteDP8 and PerteDP2, the sensor, VolumeC2's energy, the valve row of
// PerteDP6's flow and the cell-density rows of both exchangers); then the first 163 entries
// of the matrix, rows 0 to 13 and the first 13 entries of row 14, from link 1's temporaries;
// then the call of link 7. Numbers 1254 and 1275 have no statement.
#include <cstddef>

#include "model/jacobians/init2_structure.h"
#include "model/jacobians/initial_families.h"
#include "model/kit/jacobian_chain.h"
#include "model/plant/valves.h"

namespace {

// Turns an absolute MID number into the one-based temporary index: 18331 becomes 18331 - 17075 =
// 1256. The index is a template argument, so mid must be a compile-time constant, and a variable
// named data must be in scope where the macro is used.
#define JM(mid) InitialJacobianTemp<(mid) - (InitialJacobianTempMID - 1)>(data)
// The field letter is pasted onto Field, so DR(60, T) reads FieldT of derivative record 60. The
// record number must be a constant; PumpRecord below is the form that takes a run-time number.
#define DR(m, f) InitialPropertyDerivative<m>(data)[Field##f]

enum : int {
  // These are positions in W. The names with h or Csh are used in differences of two enthalpies,
  // and PerteDP6Q is the flow whose square is differentiated for row 89.
  VolumeA1Ce1Q = 13, PerteDP1h = 56, VolumeC2Csh = 202, PerteDP6Q = 1304, PerteDP6h = 1309,
};
enum : int {
  SensorGain = 830,      // DP: the sensor's factor on its temperature
  LossRow89Khi = 1014,   // DP
  LossRow89Eps = 1019,   // DP
};
constexpr int PerteDP6Forward = 61;     // HelperVar: "PerteDP6.Q > 0"
constexpr int Row89AboveEps = 348;      // HelperVar: abs(PerteDP6.Q) > DP[1019]

// The flow products of a pressure loss's khi dF/dQ, in the loss rows' order: Qv2 x, then
// (1/(2A^2 rho)) (-0.5) (drho/dh)2 times that.
double HalfEnthalpyProduct(ModelInstanceData* data, const LossChainMember& m, double qv2x) {
  // The argument qv2x must already hold the pump 2 volume flow times the slope, so callers store
  // that temporary first and pass it in. The grouping fixes the order of rounding; regrouping the
  // factors can change the last bits of the result.
  return ((LossChainValues(data, m)[LossInverse] * -0.5) * DR(RecordPump2ByH, D)) * qv2x;
}

// The slope 18333 feeds the two flow products 18334 and 18337, and these feed the density terms
// 18335, 18338 and 18339. The statements therefore have to stay in dependency order, because each
// one reads its operands back from the stored temporaries.
void PerteDP5Terms(ModelInstanceData* data, const double* W, const double* DP) {
  const LossChainMember& m = kLossChain[LossChainDP5];
  // This call fills the run of density temporaries and returns the index at which ChainTemp finds
  // the one needed below, so it must come before 18331 and 18336. The number without a statement,
  // 1254, is MID 18329 and lies inside this run.
  const int dr = LossDensitySensitivity(LossChainDP5, data);  // MID[18326] .. [18330]
  JM(18331) = (0.5 * LossChainDerivative(data, m, false, FieldD)) * ChainTemp(data, dr);
  // The same term less one, for use where the variable also enters the residual directly with
  // coefficient -1. If 18331 holds 0.25, this slot gets -0.75.
  JM(18332) = JM(18331) - 1.0;
  JM(18333) = LossFlowSlope(LossChainDP5, data, W, DP);
  JM(18334) = W[ChainPump2Qv] * JM(18333);
  JM(18335) = HalfEnthalpyProduct(data, m, JM(18334));
  JM(18336) = LossChainDerivative(data, m, true, FieldD) * ChainTemp(data, dr);
  JM(18337) = W[ChainPump1Qv] * JM(18333);
  JM(18338) = DR(RecordPump1ByP, D) * JM(18337);
  JM(18339) = DR(RecordPump2ByP, D) * JM(18334);
}

// The two losses are interleaved in ascending MID order, and each keeps its own sensitivity index.
// Mixing up dr6 and dr8 would still compile but would scale a term by the other loss's density
// sensitivity.
void PerteDP6DP8Terms(ModelInstanceData* data, const double* W, const double* DP) {
  const int dr6 = LossDensitySensitivity(LossChainDP6, data);  // MID[18340] .. [18343]
  JM(18344) = Selected(HelperVar(data)[PerteDP6Forward], -1.0, 0.0);
  JM(18345) = LossFlowSlope(LossChainDP6, data, W, DP);
  const LossChainMember& dp6 = kLossChain[LossChainDP6];
  JM(18346) = (0.5 * LossChainDerivative(data, dp6, false, FieldD)) * ChainTemp(data, dr6);
  // This run spans five slots where PerteDP6's spans four, so the position to read comes from the
  // returned index and not from a fixed stride. The unused number 1275 is MID 18350, inside this
  // run.
  const int dr8 = LossDensitySensitivity(LossChainDP8, data);  // MID[18347] .. [18351]
  const LossChainMember& dp8 = kLossChain[LossChainDP8];
  JM(18352) = (0.5 * LossChainDerivative(data, dp8, false, FieldD)) * ChainTemp(data, dr8);
  JM(18353) = JM(18352) - 1.0;
}

// Rows 87 to 89: the sensor CapteurT1, VolumeC2's energy with PerteDP6's enthalpy flow, the
// valve row of PerteDP6's flow.
void SensorVolumeC2Terms(ModelInstanceData* data, const double* W, const double* DP) {
  const double* H = HelperVar(data);
  JM(18354) = DR(60, T) * DP[SensorGain];
  // The template argument is the first temporary to fill, 18355 - 17075 = 1280, using the same
  // offset as JM. The call covers 18355 to 18360, the slots between the statements before and
  // after it, and scales the flow terms by the enthalpy difference passed last.
  FlowSumProducts<18355 - 17075, false>(data, W, W[PerteDP1h] - W[VolumeC2Csh]);
  // An energy term of the form Q times (h - hs) has h - hs as its derivative by Q, so this
  // difference is stored without any flow factor.
  JM(18361) = W[PerteDP6h] - W[VolumeC2Csh];
  // The arguments are the above-eps flag, the absolute flow, the signed flow and eps, in that
  // order; the valve entries of rows 8, 11 and 13 use the same order. The flag and the absolute
  // flow come from the helpers, so they must already belong to the current W.
  JM(18362) = DP[LossRow89Khi] * RegularisedSquareDerivative(H[Row89AboveEps],
                                                             LossChainValues(
                                                                 data, kLossChain[LossChainDP6])
                                                                 [LossAbsFlow],
                                                             W[PerteDP6Q], DP[LossRow89Eps]);
}

// Here the enthalpy term 18367 is stored before the slope, which works because it needs only the
// sensitivity run. Everything from 18369 to 18374 depends on the slope in 18368.
void PerteDP2Terms(ModelInstanceData* data, const double* W, const double* DP) {
  const LossChainMember& m = kLossChain[LossChainDP2];
  const int dr = LossDensitySensitivity(LossChainDP2, data);  // MID[18363] .. [18366]
  JM(18367) = LossChainDerivative(data, m, true, FieldD) * ChainTemp(data, dr);
  JM(18368) = LossFlowSlope(LossChainDP2, data, W, DP);
  JM(18369) = W[ChainPump2Qv] * JM(18368);
  JM(18370) = HalfEnthalpyProduct(data, m, JM(18369));
  // Unlike HalfEnthalpyProduct, this uses the full inverse with no density derivative and no
  // volume flow: it is the coefficient of a flow that is added directly, not as density times
  // volume flow.
  JM(18371) = (LossChainValues(data, m)[LossInverse] * -1.0) * JM(18368);
  JM(18372) = W[ChainPump1Qv] * JM(18368);
  JM(18373) = DR(RecordPump1ByP, D) * JM(18372);
  JM(18374) = DR(RecordPump2ByP, D) * JM(18369);
  JM(18375) = (0.5 * LossChainDerivative(data, m, false, FieldD)) * ChainTemp(data, dr);
}

// ---- The entries ------------------------------------------------------------------------------

// What an entry reads.
struct EntryInputs {
  ModelInstanceData* data;
  const double* W;
  const double* DP;
  // Holds HelperVar(data), fetched once in WriteEntries. The INV_ macros read it through the name
  // e, so an entry expression works only where its EntryInputs parameter is called e.
  const double* H;
};
using EntryValue = double (*)(const EntryInputs&);
// Row and column count from zero. The value is a plain function pointer, so the table can be a
// compile-time constant and its positions can be checked during the build, while the numbers are
// computed at run time.
struct Entry {
  int row, column;
  EntryValue value;
};

// Slots the entries read (W, DP).
enum : int {
  // All of these index W. The next enum indexes DP, and since both are plain int constants the
  // compiler will not notice a name used with the wrong array.
  VolumeA1Ce2Q = 17, VolumeA1Ce2h = 18, VolumeA1Cs1h = 22, MotorTorque2 = 104,
  VolumeD2Ceh = 163, VolumeD2Cs1Q = 166, VolumeD2Cs1h = 167, VolumeD2Cs2Q = 170,
  VolumeD2Cs2h = 171, VolumeD2Cs3Q = 174, VolumeD2Cs3h = 175, VolumeC2Ce1h = 195,
  VolumeC2Ce2h = 198, VolumeD3Cs1Q = 308, VolumeD3Cs1h = 309, FuiteTerm = 338,
  BypassOpening = 1532, BypassGain = 1538,
};
enum : int {
  // All of these index DP. The Eps positions supply the last argument of the regularised square
  // derivative for their valve.
  Pump2TorqueK = 24, Pump2Resistance = 26, Pump2CurrentK = 27, Serie1Cv = 46, Serie2Cv = 52,
  Serie1Eps = 49, BypassEps = 61, FuiteEps = 75, RegulatorGain = 842, RegulatorScale = 857,
};

// The valve-law factor 1.733e12, twice and half of it.
constexpr double ValveLaw = 1733000000000.0;
constexpr double TwiceValveLaw = 3466000000000.0;
// Four times the law factor appears where a doubled enthalpy is differentiated. In rows 8 and 10
// it is paired with -TwiceValveLaw, giving the ratio -2 to 1 that rows 7 and 9 show for the same
// columns.
constexpr double FourValveLaw = 6932000000000.0;
// The half goes with columns 52, 57 and 58, where a term is shared equally between two
// neighbouring columns.
constexpr double HalfValveLaw = 866500000000.0;

// The enumerator's integer value is the table index, so the order of PropertyValve and of
// kValveLawTerms must agree.
const ValveLawTerms& Valve(PropertyValve v) { return kValveLawTerms[static_cast<int>(v)]; }
// Density is the derivative of mass flow by volume flow, which is why column 53 multiplies by Rho1
// and column 35 by Rho2 wherever a pump's mass flow enters a row.
double Rho1(const EntryInputs& e) { return e.W[ChainPump1Density]; }
double Rho2(const EntryInputs& e) { return e.W[ChainPump2Density]; }
const double* PumpRecord(const EntryInputs& e, int m) {
  // Records are numbered from 1 and lie ten slots apart, so record 63 starts 620 slots after the
  // first. Entries also use this function for records 63, 69 and 70, so it is not limited to pump
  // records.
  return MIDPointer(e.data, InitialPropertyDerivativeMID + 10 * (m - 1));
}
double DrhoDh1(const EntryInputs& e) { return PumpRecord(e, RecordPump1ByH)[FieldD]; }

// Link 1's temporaries and the stored values, for the entries.
#define T_(k) InitialJacobianTemp<k>(e.data)
// The lambda captures nothing, so it converts to the pointer in Entry. Commas in expr are fine
// inside parentheses, as in a function call, but a bare one would split the macro's arguments.
// Constant entries such as (7, 30) never read e, hence maybe_unused.
#define ENTRY(row, column, expr) \
  {row, column, []([[maybe_unused]] const EntryInputs& e) -> double { return expr; }}

// The inverse of 2 A^2 rho of PerteDP1 and PerteDP4, 1/rho^2 of the valves.
#define INV_DP1 (e.H[LossLawOf(PerteDP1).helper + LossLawValues + LossInverse])
#define INV_DP4 (e.H[LossLawOf(PerteDP4).helper + LossLawValues + LossInverse])
// The argument is a bare PropertyValve enumerator, as in INV_V(VanneFuite). The outer parentheses
// let the entries put a minus sign directly in front.
#define INV_V(v) (e.H[Valve(PropertyValve::v).inverse])

// One line per nonzero entry, sorted by row and then column. Many rows repeat a block for the two
// pump flows: columns 35 and 53 carry density factors, and columns 52, 57 and 58 split the pump
// terms. In row 0, with T_(12) = 4 and T_(13) = 6, column 52 gets 2, column 57 gets 5 and column
// 58 gets 3, so column 57 takes half of both. An entry changed in position must be changed in
// kInitial2Structure too, and any change in number also in Part6Entries.
constexpr Entry kEntries[] = {
    // Row 0: energy of VolumeA1.
    ENTRY(0, 35, T_(1) * Rho2(e)),
    ENTRY(0, 38, T_(3)),
    ENTRY(0, 39, T_(3)),
    ENTRY(0, 41, ((e.W[VolumeA1Ce2Q] * T_(4)) - T_(6)) + T_(8)),
    ENTRY(0, 42, T_(10)),
    ENTRY(0, 50, T_(1)),
    ENTRY(0, 51, T_(11) * DrhoDh1(e)),
    ENTRY(0, 52, 0.5 * T_(12)),
    ENTRY(0, 53, T_(1) * Rho1(e)),
    ENTRY(0, 57, 0.5 * (T_(12) + T_(13))),
    ENTRY(0, 58, 0.5 * T_(13)),
    ENTRY(0, 70, -T_(15)),
    ENTRY(0, 72, e.W[VolumeA1Cs1h] - e.W[VolumeA1Ce2h]),
    // Row 1: PerteDP1.
    ENTRY(1, 33, -T_(20) * T_(21)),
    ENTRY(1, 35, (-INV_DP1 * T_(22)) * Rho2(e)),
    ENTRY(1, 38, T_(24)),
    ENTRY(1, 39, T_(24)),
    ENTRY(1, 44, -T_(20) * T_(25)),
    ENTRY(1, 50, -INV_DP1 * T_(22)),
    ENTRY(1, 51, (-INV_DP1 * T_(26)) * DrhoDh1(e)),
    ENTRY(1, 52, (-0.5 * INV_DP1) * T_(27)),
    ENTRY(1, 53, (-INV_DP1 * T_(22)) * Rho1(e)),
    ENTRY(1, 57, (((-0.5 * INV_DP1) * (T_(27) + T_(28))) + T_(29)) - 1.0),
    ENTRY(1, 58, (-0.5 * INV_DP1) * T_(28)),
    ENTRY(1, 78, 1.0 + T_(29)),
    // Row 2: VanneUtil.
    ENTRY(2, 11, (2.0 * T_(30)) + (((T_(33) * TwiceValveLaw) * T_(31)) *
                                   PumpRecord(e, 63)[FieldD])),
    ENTRY(2, 35, ((-INV_V(VanneUtil) * ValveLaw) * T_(34)) * Rho2(e)),
    ENTRY(2, 38, T_(36)),
    ENTRY(2, 39, T_(36)),
    ENTRY(2, 41, ((-T_(33) * TwiceValveLaw) * T_(37)) * T_(5)),
    ENTRY(2, 50, T_(38)),
    ENTRY(2, 51, ((-INV_V(VanneUtil) * ValveLaw) * T_(39)) * DrhoDh1(e)),
    ENTRY(2, 52, (-INV_V(VanneUtil) * HalfValveLaw) * T_(40)),
    ENTRY(2, 53, ((-INV_V(VanneUtil) * ValveLaw) * T_(34)) * Rho1(e)),
    ENTRY(2, 57, (-INV_V(VanneUtil) * HalfValveLaw) * (T_(40) + T_(41))),
    ENTRY(2, 58, (-INV_V(VanneUtil) * HalfValveLaw) * T_(41)),
    ENTRY(2, 70, ((-T_(33) * TwiceValveLaw) * T_(37)) * T_(14)),
    ENTRY(2, 72, T_(38)),
    ENTRY(2, 74, -2.0 * T_(30)),
    // Row 3: pump 2's torque.
    ENTRY(3, 35, (e.H[kPumpInit[Pump2].helpers[HelperInverseQvNom]] * T_(42)) * T_(69)),
    ENTRY(3, 36, -e.DP[Pump2CurrentK]),
    ENTRY(3, 37, (((T_(69) * T_(70)) +
                   ((e.H[kPumpInit[Pump2].helpers[HelperInverseTan2]] * T_(63)) * T_(75))) +
                  (e.W[kPumpInit[Pump2].b + PumpCrNom] * T_(76))) +
                     (e.DP[Pump2TorqueK] * e.W[kPumpInit[Pump2].b + PumpWNom])),
    ENTRY(3, 38, T_(79)),
    ENTRY(3, 39, T_(79)),
    ENTRY(3, 57, T_(80)),
    ENTRY(3, 58, T_(80)),
    // Row 4: motor 2.
    ENTRY(4, 36, e.DP[Pump2Resistance]),
    ENTRY(4, 37, e.W[MotorTorque2] * e.W[kPumpInit[Pump2].b + PumpWNom]),
    // Row 5: energy of VolumeD2.
    ENTRY(5, 6, T_(81)),
    ENTRY(5, 7, T_(82)),
    ENTRY(5, 8, T_(81)),
    ENTRY(5, 13, e.W[VolumeD2Cs2h] - e.W[VolumeD2Cs3h]),
    ENTRY(5, 15, T_(83)),
    ENTRY(5, 16, T_(84)),
    ENTRY(5, 17, T_(83)),
    ENTRY(5, 18, T_(84)),
    ENTRY(5, 31, e.W[VolumeD2Cs1Q]),
    ENTRY(5, 35, T_(85) * Rho2(e)),
    ENTRY(5, 38, T_(87)),
    ENTRY(5, 39, T_(87)),
    ENTRY(5, 50, T_(85)),
    ENTRY(5, 51, T_(88) * DrhoDh1(e)),
    ENTRY(5, 52, 0.5 * T_(89)),
    ENTRY(5, 53, T_(85) * Rho1(e)),
    ENTRY(5, 57, 0.5 * (T_(89) + T_(90))),
    ENTRY(5, 58, 0.5 * T_(90)),
    ENTRY(5, 60, -T_(92)),
    ENTRY(5, 69, T_(94) - T_(96)),
    ENTRY(5, 70, T_(98)),
    ENTRY(5, 71, -T_(85)),
    ENTRY(5, 72, T_(85)),
    ENTRY(5, 76, e.W[VolumeD2Cs1h] - e.W[VolumeD2Cs3h]),
    ENTRY(5, 85, T_(82)),
    ENTRY(5, 86, e.W[VolumeD2Cs3Q]),
    // Row 6: energy of VolumeC2.
    ENTRY(6, 9, T_(81)),
    ENTRY(6, 13, e.W[VolumeC2Ce1h] - e.W[VolumeD2Cs2h]),
    ENTRY(6, 30, T_(84)),
    ENTRY(6, 31, e.W[VolumeD2Cs1Q]),
    ENTRY(6, 32, -T_(100)),
    ENTRY(6, 33, -T_(102)),
    ENTRY(6, 35, T_(103) * Rho2(e)),
    ENTRY(6, 38, T_(105)),
    ENTRY(6, 39, T_(105)),
    ENTRY(6, 50, T_(103)),
    ENTRY(6, 51, T_(106) * DrhoDh1(e)),
    ENTRY(6, 52, 0.5 * T_(107)),
    ENTRY(6, 53, T_(103) * Rho1(e)),
    ENTRY(6, 57, 0.5 * (T_(107) + T_(108))),
    ENTRY(6, 58, 0.5 * T_(108)),
    ENTRY(6, 60, T_(92)),
    ENTRY(6, 69, T_(96)),
    ENTRY(6, 71, -T_(103)),
    ENTRY(6, 72, T_(103)),
    ENTRY(6, 76, e.W[VolumeC2Ce1h] - e.W[VolumeC2Ce2h]),
    ENTRY(6, 86, e.W[VolumeD2Cs3Q]),
    // Row 7: inlet-2 enthalpy of VolumeC2.
    ENTRY(7, 30, -2.0),
    ENTRY(7, 31, 1.0),
    ENTRY(7, 60, T_(109)),
    ENTRY(7, 61, T_(110)),
    // Row 8: VanneSerie1.
    ENTRY(8, 10, ((((e.DP[RegulatorScale] * e.DP[RegulatorGain]) * T_(111)) * e.DP[Serie1Cv]) *
                  T_(112)) *
                     T_(113)),
    ENTRY(8, 30, (T_(117) * FourValveLaw) * T_(115)),
    ENTRY(8, 31, (T_(117) * -TwiceValveLaw) * T_(115)),
    ENTRY(8, 67, T_(118) + T_(119)),
    ENTRY(8, 76, (-INV_V(VanneSerie1) * ValveLaw) *
                     RegularisedSquareDerivative(e.H[Valve(PropertyValve::VanneSerie1).flag],
                                                 e.H[Valve(PropertyValve::VanneSerie1).absFlow],
                                                 e.W[VolumeD2Cs1Q], e.DP[Serie1Eps])),
    ENTRY(8, 79, T_(118) - T_(119)),
    // Row 9: inlet-1 enthalpy of VolumeC2.
    ENTRY(9, 9, -2.0),
    ENTRY(9, 12, T_(120)),
    ENTRY(9, 60, T_(121)),
    ENTRY(9, 86, 1.0),
    // Row 10: VanneSerie2.
    ENTRY(10, 9, (T_(125) * FourValveLaw) * T_(123)),
    ENTRY(10, 10, ((((e.DP[RegulatorScale] * e.DP[RegulatorGain]) * T_(111)) * e.DP[Serie2Cv]) *
                   T_(126)) *
                      T_(113)),
    ENTRY(10, 13, T_(128)),
    ENTRY(10, 35, ((-INV_V(VanneSerie2) * ValveLaw) * T_(127)) * Rho2(e)),
    ENTRY(10, 38, T_(130)),
    ENTRY(10, 39, T_(130)),
    ENTRY(10, 50, T_(131)),
    ENTRY(10, 51, ((-INV_V(VanneSerie2) * ValveLaw) * T_(132)) * DrhoDh1(e)),
    ENTRY(10, 52, (-INV_V(VanneSerie2) * HalfValveLaw) * T_(133)),
    ENTRY(10, 53, ((-INV_V(VanneSerie2) * ValveLaw) * T_(127)) * Rho1(e)),
    ENTRY(10, 57, (-INV_V(VanneSerie2) * HalfValveLaw) * (T_(133) + T_(134))),
    ENTRY(10, 58, (-INV_V(VanneSerie2) * HalfValveLaw) * T_(134)),
    ENTRY(10, 71, T_(128)),
    ENTRY(10, 72, T_(131)),
    ENTRY(10, 76, T_(128)),
    ENTRY(10, 79, T_(135) - T_(136)),
    ENTRY(10, 80, T_(135) + T_(136)),
    ENTRY(10, 86, (T_(125) * -TwiceValveLaw) * T_(123)),
    // Row 11: VanneBypass.
    ENTRY(11, 10, ((((2.0 * e.DP[RegulatorScale]) * e.W[BypassOpening]) * e.W[BypassGain]) *
                   T_(137)) *
                      T_(113)),
    ENTRY(11, 13, (-INV_V(VanneBypass) * ValveLaw) *
                      RegularisedSquareDerivative(e.H[Valve(PropertyValve::VanneBypass).flag],
                                                  e.H[Valve(PropertyValve::VanneBypass).absFlow],
                                                  e.W[VolumeD2Cs2Q], e.DP[BypassEps])),
    ENTRY(11, 60, ((-T_(141) * TwiceValveLaw) * T_(139)) * T_(91)),
    ENTRY(11, 69, ((-T_(141) * TwiceValveLaw) * T_(139)) * T_(95)),
    ENTRY(11, 75, T_(142) + T_(143)),
    ENTRY(11, 79, T_(142) - T_(143)),
    // Row 12: energy of VolumeD3.
    ENTRY(12, 35, T_(144) * Rho2(e)),
    ENTRY(12, 38, T_(146)),
    ENTRY(12, 39, T_(146)),
    ENTRY(12, 41, T_(6)),
    ENTRY(12, 50, T_(144)),
    ENTRY(12, 51, T_(147) * DrhoDh1(e)),
    ENTRY(12, 52, 0.5 * T_(148)),
    ENTRY(12, 53, T_(144) * Rho1(e)),
    ENTRY(12, 57, 0.5 * (T_(148) + T_(149))),
    ENTRY(12, 58, 0.5 * T_(149)),
    ENTRY(12, 69, -T_(94)),
    ENTRY(12, 70, (T_(15) - T_(98)) - (e.W[VolumeD3Cs1Q] * T_(150))),
    ENTRY(12, 71, e.W[VolumeD3Cs1h] - e.W[VolumeD2Ceh]),
    ENTRY(12, 72, T_(144)),
    // Row 13: VanneFuite.
    ENTRY(13, 70, (((-T_(153) * TwiceValveLaw) * PumpRecord(e, 70)[FieldD]) * T_(151)) *
                      T_(150)),
    ENTRY(13, 71, (-INV_V(VanneFuite) * ValveLaw) *
                      RegularisedSquareDerivative(e.H[Valve(PropertyValve::VanneFuite).flag],
                                                  e.H[Valve(PropertyValve::VanneFuite).absFlow],
                                                  e.W[VolumeD3Cs1Q], e.DP[FuiteEps])),
    ENTRY(13, 74, (((T_(153) * ValveLaw) * PumpRecord(e, 69)[FieldD]) * T_(151)) +
                      (e.H[Valve(PropertyValve::VanneFuite).absCoefficient] * e.W[FuiteTerm])),
    // Row 14, its first 13 entries: PerteDP4.
    ENTRY(14, 35, (-INV_DP4 * T_(154)) * Rho2(e)),
    ENTRY(14, 38, T_(156)),
    ENTRY(14, 39, T_(156)),
    ENTRY(14, 50, T_(157)),
    ENTRY(14, 51, (-INV_DP4 * T_(158)) * DrhoDh1(e)),
    ENTRY(14, 52, (-0.5 * INV_DP4) * T_(159)),
    ENTRY(14, 53, (-INV_DP4 * T_(154)) * Rho1(e)),
    ENTRY(14, 57, (-0.5 * INV_DP4) * (T_(159) + T_(160))),
    ENTRY(14, 58, (-0.5 * INV_DP4) * T_(160)),
    ENTRY(14, 69, -T_(165) * T_(93)),
    ENTRY(14, 70, -T_(165) * T_(97)),
    ENTRY(14, 71, INV_DP4 * T_(154)),
    ENTRY(14, 72, T_(157)),
};
#undef INV_V
#undef INV_DP4
#undef INV_DP1
#undef ENTRY
#undef T_

// Rows 0 to 13 hold 150 entries and the start of row 14 adds 13.
constexpr int Part6Entries = 163;
static_assert(std::size(kEntries) == Part6Entries, "part 6 writes 163 entries");

// The entries are the structure's first 163, in its order.
constexpr bool EntriesFollowStructure() {
  // Runs across the whole table, not per row, so one missing or extra column shifts every later
  // comparison and is caught.
  int k = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) {
    // A nonzero firstEntries marks a row split between links. Row 14 counts 13 here and leaves its
    // last two entries to link 7; a zero means that the whole row is taken.
    const int count = r.firstEntries ? r.firstEntries : r.count;
    // Stops at the first row of another part, so the rows of part 6 must stand together at the
    // head of the structure.
    if (r.part != 6) break;
    // The bound on k is tested before kEntries[k] is read; otherwise a structure longer than the
    // table would index past its end.
    for (int i = 0; i < count; ++i, ++k)
      if (k >= Part6Entries || kEntries[k].row != r.row || kEntries[k].column != r.columns[i])
        return false;
  }
  // Rejects a structure that ends early: every comparison may have matched, yet k would stay below
  // 163.
  return k == Part6Entries;
}
// This proves positions only. A wrong expression at the right row and column still compiles, so a
// changed formula needs a numerical check.
static_assert(EntriesFollowStructure(), "part 6's entries are the structure's first 163");

// Only the listed positions are written and the rest of the matrix is left untouched. The entries
// read stored temporaries and do not depend on one another, so their order matters only for the
// structure check.
void WriteEntries(ModelInstanceData* data, const double* W, const double* DP, double* jacobian) {
  // Aggregate initialisation follows the field order data, W, DP, H; swapping W and DP would
  // compile, as both are const double pointers.
  const EntryInputs e{data, W, DP, HelperVar(data)};
  for (const Entry& entry : kEntries)
    jacobian[JacobianPosition(entry.row, entry.column, InitialJacobianSize)] = entry.value(e);
}

#undef DR
#undef JM

}  // namespace

int dsmodelInitialJacobianPart6(CHAIN_LINK_PARAMS) {
  ModelInstanceData* data = modelData;
  PerteDP5Terms(data, W, DP);
  PerteDP6DP8Terms(data, W, DP);
  SensorVolumeC2Terms(data, W, DP);
  PerteDP2Terms(data, W, DP);
  // Together the two exchanger calls account for the remaining temporaries, MID 18376 to 18411,
  // which is 36 slots.
  DensityRows(DensityRowsD1, data);
  DensityRows(DensityRowsD2, data);
  // The entries use link 1's temporaries 1 to 165 and none of those stored just above, so link 1
  // must have run for the current W before this point.
  WriteEntries(data, W, DP, jacobian);
  // The rest of the chain runs inside this call, so every temporary and entry of this link must be
  // stored before it. The outcome of the later links comes back through ChainResult.
  return ChainResult(dsmodelInitialJacobianPart7(CHAIN_LINK_ARGS));
}
