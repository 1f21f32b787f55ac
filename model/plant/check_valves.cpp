// The check valves' open states and the enthalpies they carry into VolumeC1
// (model/plant/check_valves.h).
#include "model/plant/check_valves.h"

#include <iterator>

#include "model/data/discrete_variables.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"
#include "source/array_family.h"

namespace {

// Holds slot numbers only; the values live in W, in the pre-value array and in the when-clause
// latches.
struct CheckValve {
  int closingPre;  // pre-value slot of tferme
  int openingPre;  // pre-value slot of touvert
  int openState;   // W
  int firstLatch;  // the clause's two when-clause latches, tferme then touvert
  int inletPressure, deltaP;  // W: C1.P, deltaP
};

// Rows stand in CheckValveId order because the functions below index the table with the id. The
// latch pairs do not follow that order: the valves own latches 3 and 4, 5 and 6, and 1 and 2, and
// no two rows may share one.
constexpr CheckValve kCheckValves[] = {
    {PreSlotOf(1037), PreSlotOf(1036), 1035, 3, 1041, 1038},  // ClapetDP0_1
    {PreSlotOf(1056), PreSlotOf(1055), 1054, 5, 1060, 1057},  // ClapetDP0_2
    {PreSlotOf(1075), PreSlotOf(1074), 1073, 1, 1079, 1076},  // ClapetDP0_3
};
constexpr int kLatchesPerValve = 2;
constexpr int kVolumeC1P = 979;  // W: VolumeC1.P, on every valve's outlet side

static_assert(AllOf(kCheckValves,
                    [](const CheckValve& v) {
                      // The last latch a row uses is firstLatch + 1, so firstLatch + 2 may equal
                      // ModelWhenClauseCount but not exceed it.
                      return v.closingPre >= 0 && v.openingPre >= 0 &&
                             IsAuxiliary(v.openState) && v.firstLatch >= 0 &&
                             v.firstLatch + kLatchesPerValve <= ModelWhenClauseCount &&
                             IsAuxiliary(v.inletPressure) && IsAuxiliary(v.deltaP);
                    }),
              "check valve out of range");

// ---- The inlets of VolumeC1 ------------------------------------------------------------

constexpr int kVolumeC1h = 26;  // X: VolumeC1.h
constexpr int kVolumeD1h = 27;  // X: VolumeD1.h, where the pumps draw from

// One row per inlet, in CheckValveId order. The sign of the flow selects which side supplies the
// enthalpy, so the slots of both sides are kept together with the texts that describe the same
// equation.
struct ValveInlet {
  RelationEntry flowIn;  // "VolumeC1.CeN.Q > 0"
  int flow;              // W: positive into the volume
  int enthalpy;          // W: the enthalpy entering through the inlet
  int valve;             // W: C1.h_vol, the enthalpy on the valve's pump side
  int history;           // the step-history entry of its preset
  int pump;              // X: the pump's mean enthalpy
  int suction;           // W: the enthalpy at the pump's suction outlet of VolumeD1
  ScalarEquationText valveText;
};

// Positions in the caller's temporaries array. The static_assert ties their number to the count in
// the header, by which callers size that array.
enum InletTemporary : int { InletEnters, InletA, InletM, InletTemporaryEnd };
static_assert(InletTemporaryEnd == CheckValveInletTemporaryCount, "an inlet's temporaries");

// Leaves its parenthesis open; the literal that follows supplies both branches and closes it. A
// branch that begins with a blank yields two blanks after "then", which the quoted texts below
// require.
#define ZEN_IF(ce) "(if VolumeC1." ce ".Q > 0 then "
// Joins adjacent literals into a full row, so the equation texts of the three inlets differ only
// in the inlet and pump names. The full numerator and denominator are compared for Ce1 alone; a
// change here reaches the other two through the same macro.
#define ZEN_INLET(ce, relation, flow, enthalpy, valve, valveName, history, pump, pumpName,     \
                  suction)                                                                     \
  {{relation, RelationOperator::Greater, "VolumeC1." ce ".Q > 0", "(VolumeC1." ce ".Q)-(0)"}, \
   flow,                                                                                       \
   enthalpy,                                                                                   \
   valve,                                                                                      \
   history,                                                                                    \
   pump,                                                                                       \
   suction,                                                                                    \
   {valveName ".C1.h_vol",                                                                     \
    ZEN_IF(ce) " -VolumeD1.h else 0.0)+2.0*(" ZEN_IF(ce) "1.0 else 0.0)*" pumpName            \
               ".h)+(" ZEN_IF(ce) "1.0 else 0.0)-" ZEN_IF(ce) "0.0 else 1.0))*" ZEN_IF(        \
                   ce) "0.0 else  -VolumeC1.h)",                                               \
    " -(" ZEN_IF(ce) "0.0 else -1.0)+(" ZEN_IF(ce) "1.0 else 0.0)-" ZEN_IF(                   \
        ce) "0.0 else 1.0))*" ZEN_IF(ce) "-1.0 else 0.0))"}}
// By CheckValveId.
constexpr ValveInlet kValveInlets[] = {
    ZEN_INLET("Ce1", 39, 992, 993, 1042, "ClapetDP0_1", 67, 35, "PompeCentrifugeDyn2", 1030),
    ZEN_INLET("Ce2", 40, 996, 997, 1061, "ClapetDP0_2", 68, 33, "PompeCentrifugeDyn1", 1024),
    ZEN_INLET("Ce3", 31, 1002, 1003, 1080, "ClapetDP0_3", 69, 37, "PompeCentrifugeDyn3", 1027),
};
#undef ZEN_INLET
#undef ZEN_IF

static_assert(std::size(kValveInlets) == CheckValveCount &&
                  AllOf(kValveInlets,
                        [](const ValveInlet& i) {
                          // Relation numbers start at 1, so the count itself is allowed; history
                          // entries start at 0, so there it is not.
                          return i.flowIn.k >= 1 && i.flowIn.k <= ModelRelationCount &&
                                 IsAuxiliary(i.flow) && IsAuxiliary(i.enthalpy) &&
                                 IsAuxiliary(i.valve) && i.history >= 0 &&
                                 i.history < ModelHistoryCount && IsValid(XRef(i.pump)) &&
                                 IsAuxiliary(i.suction);
                        }),
              "valve inlet out of range");
// The texts the model quotes: the scalar equation of Ce1, the relations and names of all.
static_assert(
    SameText(kValveInlets[ClapetDP0_1].valveText.numeratorText,
             "(if VolumeC1.Ce1.Q > 0 then  -VolumeD1.h else 0.0)+2.0*((if VolumeC1.Ce1.Q > 0 "
             "then 1.0 else 0.0)*PompeCentrifugeDyn2.h)+((if VolumeC1.Ce1.Q > 0 then 1.0 else "
             "0.0)-(if VolumeC1.Ce1.Q > 0 then 0.0 else 1.0))*(if VolumeC1.Ce1.Q > 0 then 0.0 "
             "else  -VolumeC1.h)") &&
        SameText(kValveInlets[ClapetDP0_1].valveText.denominatorText,
                 " -((if VolumeC1.Ce1.Q > 0 then 0.0 else -1.0)+((if VolumeC1.Ce1.Q > 0 then "
                 "1.0 else 0.0)-(if VolumeC1.Ce1.Q > 0 then 0.0 else 1.0))*(if VolumeC1.Ce1.Q "
                 "> 0 then -1.0 else 0.0))") &&
        SameText(kValveInlets[ClapetDP0_1].valveText.name, "ClapetDP0_1.C1.h_vol") &&
        SameText(kValveInlets[ClapetDP0_2].valveText.name, "ClapetDP0_2.C1.h_vol") &&
        SameText(kValveInlets[ClapetDP0_3].valveText.name, "ClapetDP0_3.C1.h_vol") &&
        SameText(kValveInlets[ClapetDP0_1].flowIn.relationText, "VolumeC1.Ce1.Q > 0") &&
        SameText(kValveInlets[ClapetDP0_1].flowIn.crossingText, "(VolumeC1.Ce1.Q)-(0)") &&
        SameText(kValveInlets[ClapetDP0_2].flowIn.relationText, "VolumeC1.Ce2.Q > 0") &&
        SameText(kValveInlets[ClapetDP0_2].flowIn.crossingText, "(VolumeC1.Ce2.Q)-(0)") &&
        SameText(kValveInlets[ClapetDP0_3].flowIn.relationText, "VolumeC1.Ce3.Q > 0") &&
        SameText(kValveInlets[ClapetDP0_3].flowIn.crossingText, "(VolumeC1.Ce3.Q)-(0)"),
    "valve inlet texts");

}  // namespace

// Solves numerator / denominator for the pump-side enthalpy, then derives the other two enthalpies
// from it. With fluid entering, a = 1 and m = 1, giving (2 h_pump - VolumeD1.h) / 1; otherwise a =
// 0 and m = -1, giving VolumeC1.h / 1. For h_pump = 120 and VolumeD1.h = 100 the entering case
// yields 140.
void CheckValveInletEnthalpy(CheckValveId id, double* t, ModelInstanceData* data,
                             const double* X, double* W, double* Z, const int* IUSER) {
  const ValveInlet& i = kValveInlets[id];
  // The comparison is strict, so a flow of exactly zero does not satisfy it. Every branch below
  // uses this one stored truth instead of comparing the flow again, which keeps numerator,
  // denominator and results on the same side.
  t[InletEnters] = AsReal(EvaluateRelation(data, Z, IUSER, i.flowIn, W[i.flow], 0.0) != 0);
  const bool enters = IsTrue(t[InletEnters]);
  t[InletA] = enters ? 1.0 : 0.0;
  t[InletM] = t[InletA] - (enters ? 0.0 : 1.0);
  // The terms and their grouping follow valveText.numeratorText; change the two together, or the
  // reported text no longer describes the computed value.
  const double numerator = ((enters ? -X[kVolumeD1h] : 0.0) + (2.0 * t[InletA]) * X[i.pump]) +
                           t[InletM] * (enters ? 0.0 : -X[kVolumeC1h]);
  // Evaluates to 1 in both cases: -(0 + 1 * -1) while fluid enters, -(-1 + -1 * 0) otherwise.
  const double denominator = -((enters ? 0.0 : -1.0) + t[InletM] * (enters ? -1.0 : 0.0));
  ScalarEquation(W[i.valve], data->named.stepHistory[i.history], numerator, denominator,
                 ScalarForm::Singular, i.valveText, data, IUSER);
  // Must follow the scalar equation, which sets the pump-side value read here.
  W[i.enthalpy] = enters ? W[i.valve] : X[kVolumeC1h];
  // Equals 2 h_pump minus the inlet's enthalpy. Continuing the example, -2 (0.5 * 140 - 120) =
  // 100, which is VolumeD1.h again.
  W[i.suction] = -2.0 * (0.5 * W[i.enthalpy] - X[i.pump]);
}

// Unlike CheckValveInletEnthalpy, this neither computes C1.h_vol nor updates the suction enthalpy.
// The pump-side value is taken from W, so it must be current before the call.
void CheckValveChainInlet(CheckValveId id, int truth, ModelInstanceData* data, const double* X,
                          double* W, double* Z, const int* IUSER) {
  const ValveInlet& i = kValveInlets[id];
  ChooseUpstream({i.flowIn, i.flow, truth, i.enthalpy, WRef(i.valve), XRef(kVolumeC1h)}, data,
                 X, W, Z, IUSER);
}

// Positive when the pump side has the higher pressure: 320000 against 300000 gives 20000. Both
// pressures must already be in W.
void CheckValvePressureDifference(CheckValveId id, double* W) {
  const CheckValve& v = kCheckValves[id];
  W[v.deltaP] = W[v.inletPressure] - W[kVolumeC1P];
}

// Works on pre values alone, so the result does not depend on whether tferme and touvert have been
// updated in the current pass.
void CheckValveOpenState(CheckValveId id, ModelInstanceData* data, double* W) {
  const CheckValve& v = kCheckValves[id];
  const double* pre = data->named.preValues;
  // Passed as a callable, so the vector is built when the clause asks for it. Its order, tferme
  // then touvert, must match the order of the two latches.
  const auto condition = [&] {
    return IntegerVectorOf(kLatchesPerValve, arrayops::TruncateToInteger(pre[v.closingPre]),
                           arrayops::TruncateToInteger(pre[v.openingPre]));
  };
  bool fired = false;
  // Without a firing the open state keeps its value. Both triggers share this assignment: a firing
  // caused by tferme while pre(touvert) is 0 stores 0, one with pre(touvert) at 1 stores 1.
  if (WhenClauseVector(data, v.firstLatch, kLatchesPerValve, condition, fired))
    W[v.openState] = pre[v.openingPre];
  // Stands outside the condition so that it runs whether or not the clause fired, and after the
  // last use of the integer vector.
  RuntimeSectionReset();
}
