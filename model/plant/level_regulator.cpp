// The level-switch and valve logic of ReguNiveau1 (model/plant/level_regulator.h), its instances in
// evaluation order.
#include "model/plant/level_regulator.h"

#include <initializer_list>

#include "model/data/discrete_variables.h"
#include "model/data/time_events.h"
#include "model/plant/families.h"
#include "model/plant/logic_elements.h"
#include "model/plant/logic_steps.h"

namespace {

constexpr int TankLevel = 45;  // X[45], Bache1.z

// A level switch: the level signal (a fixed level or the tank level), its two threshold
// relations, the one its chooser reports, and the pulse element fed by two copies of it.
struct LevelSwitch {
  // All the plain int members of this struct are indices into W, not values, so one constexpr row
  // describes a switch completely and Switch can run any of them. The tank level is the exception:
  // it comes from X[45] and has no member here.
  int selector, fixedLevel, signal;  // signal := selector ? fixedLevel : Bache1.z
  RelationEntry above;               // signal > Constante2.k
  // The bound is only read by Switch, the state is written by it; the same holds for the pair of
  // the below relation. The two bounds are separate W entries, so the two relations can switch at
  // different levels.
  int aboveBound, aboveState;
  RelationEntry below;               // signal < Constante1.k
  int belowBound, belowState;
  // Both states are computed whatever the chooser says; it only decides which one reaches detected
  // and so the pulse.
  int chooser, detected;             // detected := chooser ? aboveState : belowState
  ImpulseElement pulse;              // u0 and u are copies of detected
};

// S has to be a string literal, since the text is built by joining adjacent literals. The macros
// below expand this one, so it must stay defined until the last switch row.
#define ZEN_SWITCH_SIGNAL(S) "ReguNiveau1." S ".valeur.signal"
// K is the relation number. The crossing text is signal minus bound, written out from the same
// pieces as the relation text, so the two name the same operands.
#define ZEN_ABOVE(S, K)                                                                     \
  {K, RelationOperator::Greater, ZEN_SWITCH_SIGNAL(S) " > ReguNiveau1." S ".Constante2.k",  \
   "(" ZEN_SWITCH_SIGNAL(S) ")-(ReguNiveau1." S ".Constante2.k)"}
// The difference is signal minus bound here too, although the operator is Less: below the bound it
// is negative, where the above relation holds with a positive one.
#define ZEN_BELOW(S, K)                                                                     \
  {K, RelationOperator::Less, ZEN_SWITCH_SIGNAL(S) " < ReguNiveau1." S ".Constante1.k",     \
   "(" ZEN_SWITCH_SIGNAL(S) ")-(ReguNiveau1." S ".Constante1.k)"}

// The initializers are positional. Relation 7 compares W[1626] with W[1610] and leaves its result
// in W[1613]; relation 8 compares it with W[1609] and leaves its result in W[1614]; W[1612] picks
// one of them for W[1611]. Swapping two numbers still compiles and passes the range checks.
constexpr LevelSwitch kMin1 = {
    1619, 1620, 1626, ZEN_ABOVE("STCapteurNiveauMin1", 7), 1610, 1613,
    ZEN_BELOW("STCapteurNiveauMin1", 8), 1609, 1614, 1612, 1611,
    {1625, 1622, 1624, 1623, 1621, 31, TimeEventNiveauMin1Imp1, PreSlotOf(1625),
     PreSlotOf(1622)}};
// The W indices are those of kMin1 plus 19 (selector 1619 + 19 = 1638, pulse output 1625 + 19 =
// 1644), and the relations follow on as 9 and 10.
constexpr LevelSwitch kMax1 = {
    1638, 1639, 1645, ZEN_ABOVE("STCapteurNiveauMax1", 9), 1629, 1632,
    ZEN_BELOW("STCapteurNiveauMax1", 10), 1628, 1633, 1631, 1630,
    {1644, 1641, 1643, 1642, 1640, 34, TimeEventNiveauMax1Imp1, PreSlotOf(1644),
     PreSlotOf(1641)}};
// The second high-level switch, run in the all-variables section.
constexpr LevelSwitch kMax2 = {
    1722, 1723, 1729, ZEN_ABOVE("STCapteurNiveauMax2", 11), 1713, 1716,
    ZEN_BELOW("STCapteurNiveauMax2", 12), 1712, 1717, 1715, 1714,
    {1728, 1725, 1727, 1726, 1724, 122, TimeEventNiveauMax2Imp1, PreSlotOf(1728),
     PreSlotOf(1725)}};
// The low-level switches of the two-out-of-three vote, in their order.
constexpr LevelSwitch kLowLevelSwitches[] = {
    {1695, 1696, 1702, ZEN_ABOVE("STCapteurNiveauMin4", 1), 1686, 1689,
     ZEN_BELOW("STCapteurNiveauMin4", 2), 1685, 1690, 1688, 1687,
     {1701, 1698, 1700, 1699, 1697, 13, TimeEventNiveauMin4Imp1, PreSlotOf(1701),
      PreSlotOf(1698)}},
    {1676, 1677, 1683, ZEN_ABOVE("STCapteurNiveauMin3", 3), 1667, 1670,
     ZEN_BELOW("STCapteurNiveauMin3", 4), 1666, 1671, 1669, 1668,
     {1682, 1679, 1681, 1680, 1678, 16, TimeEventNiveauMin3Imp1, PreSlotOf(1682),
      PreSlotOf(1679)}},
    {1657, 1658, 1664, ZEN_ABOVE("STCapteurNiveauMin2", 5), 1648, 1651,
     ZEN_BELOW("STCapteurNiveauMin2", 6), 1647, 1652, 1650, 1649,
     {1663, 1660, 1662, 1661, 1659, 19, TimeEventNiveauMin2Imp1, PreSlotOf(1663),
      PreSlotOf(1660)}},
};
// The vote's copy of each switch's pulse, by switch, and the count, its required count and
// the trip. Min2's pulse reaches the vote through W[1703], which the regulator reads too.
constexpr int kVoteInputs[] = {1707, 1708, 1710};
// Vote writes this entry and kLowLevel reads it as one of the two ways to set HOP1, so the valve
// logic takes whatever value the last vote left there.
constexpr int kMin2Pulse = 1703;
constexpr int kVoteCount = 1706;
// An index into DP, unlike its neighbours, which index W; the static_assert below therefore tests
// it with IsParameter.
constexpr int kVoteRequired = 924;  // DP
constexpr int kLowLevelTrip = 1709;
#undef ZEN_SWITCH_SIGNAL
#undef ZEN_ABOVE
#undef ZEN_BELOW

// Evaluated at compile time only. Besides the index ranges it demands that the above relation has
// the smaller number of the pair, so a row with its two relation numbers exchanged does not build.
constexpr bool IsValidSwitch(const LevelSwitch& s) {
  return IsAuxiliary(s.selector) && IsAuxiliary(s.fixedLevel) && IsAuxiliary(s.signal) &&
         IsAuxiliary(s.aboveBound) && IsAuxiliary(s.aboveState) && IsAuxiliary(s.belowBound) &&
         IsAuxiliary(s.belowState) && IsAuxiliary(s.chooser) && IsAuxiliary(s.detected) &&
         s.above.k >= 1 && s.above.k < s.below.k && s.below.k <= ModelRelationCount &&
         IsValidElement(s.pulse);
}
static_assert(IsValidSwitch(kMin1) && IsValidSwitch(kMax1) && IsValidSwitch(kMax2) &&
                  AllOf(kLowLevelSwitches, IsValidSwitch) && AllOf(kVoteInputs, IsAuxiliary) &&
                  IsAuxiliary(kMin2Pulse) && IsAuxiliary(kVoteCount) &&
                  IsParameter(kVoteRequired) && IsAuxiliary(kLowLevelTrip),
              "level switch out of range");
// The expected texts are spelled out in full rather than built with the macros, so a change to a
// macro shows up here. The first row stands for the other two, which come from the same macros.
static_assert(SameText(kLowLevelSwitches[0].above.relationText,
                       "ReguNiveau1.STCapteurNiveauMin4.valeur.signal > "
                       "ReguNiveau1.STCapteurNiveauMin4.Constante2.k") &&
                  SameText(kLowLevelSwitches[0].above.crossingText,
                           "(ReguNiveau1.STCapteurNiveauMin4.valeur.signal)-"
                           "(ReguNiveau1.STCapteurNiveauMin4.Constante2.k)") &&
                  SameText(kLowLevelSwitches[0].below.relationText,
                           "ReguNiveau1.STCapteurNiveauMin4.valeur.signal < "
                           "ReguNiveau1.STCapteurNiveauMin4.Constante1.k") &&
                  SameText(kLowLevelSwitches[0].below.crossingText,
                           "(ReguNiveau1.STCapteurNiveauMin4.valeur.signal)-"
                           "(ReguNiveau1.STCapteurNiveauMin4.Constante1.k)"),
              "relation texts");

static_assert(
    SameText(kMin1.above.relationText,
             "ReguNiveau1.STCapteurNiveauMin1.valeur.signal > "
             "ReguNiveau1.STCapteurNiveauMin1.Constante2.k") &&
        SameText(kMin1.above.crossingText,
                 "(ReguNiveau1.STCapteurNiveauMin1.valeur.signal)-"
                 "(ReguNiveau1.STCapteurNiveauMin1.Constante2.k)") &&
        SameText(kMin1.below.relationText,
                 "ReguNiveau1.STCapteurNiveauMin1.valeur.signal < "
                 "ReguNiveau1.STCapteurNiveauMin1.Constante1.k") &&
        SameText(kMin1.below.crossingText,
                 "(ReguNiveau1.STCapteurNiveauMin1.valeur.signal)-"
                 "(ReguNiveau1.STCapteurNiveauMin1.Constante1.k)") &&
        SameText(kMax1.above.relationText,
                 "ReguNiveau1.STCapteurNiveauMax1.valeur.signal > "
                 "ReguNiveau1.STCapteurNiveauMax1.Constante2.k") &&
        SameText(kMax1.above.crossingText,
                 "(ReguNiveau1.STCapteurNiveauMax1.valeur.signal)-"
                 "(ReguNiveau1.STCapteurNiveauMax1.Constante2.k)") &&
        SameText(kMax1.below.relationText,
                 "ReguNiveau1.STCapteurNiveauMax1.valeur.signal < "
                 "ReguNiveau1.STCapteurNiveauMax1.Constante1.k") &&
        SameText(kMax1.below.crossingText,
                 "(ReguNiveau1.STCapteurNiveauMax1.valeur.signal)-"
                 "(ReguNiveau1.STCapteurNiveauMax1.Constante1.k)") &&
        SameText(kMax2.above.relationText,
                 "ReguNiveau1.STCapteurNiveauMax2.valeur.signal > "
                 "ReguNiveau1.STCapteurNiveauMax2.Constante2.k") &&
        SameText(kMax2.above.crossingText,
                 "(ReguNiveau1.STCapteurNiveauMax2.valeur.signal)-"
                 "(ReguNiveau1.STCapteurNiveauMax2.Constante2.k)") &&
        SameText(kMax2.below.relationText,
                 "ReguNiveau1.STCapteurNiveauMax2.valeur.signal < "
                 "ReguNiveau1.STCapteurNiveauMax2.Constante1.k") &&
        SameText(kMax2.below.crossingText,
                 "(ReguNiveau1.STCapteurNiveauMax2.valeur.signal)-"
                 "(ReguNiveau1.STCapteurNiveauMax2.Constante1.k)"),
    "relation texts");

// The flip-flop HOP1 (set by the low-level pulses, reset by the high-level pulse), the valve
// pulse STVanneTOR1.IMP1, the latch STVanneTOR1.RAZ1 and the on-delay
// STVanneTOR1.POVanneTOR.TEX1.
constexpr ResetFlipFlop kHop1 = {1545, 1549, 1546, 1547, 37, PreSlotOf(1545)};
constexpr ImpulseElement kValvePulse = {
    1590, 1587, 1589, 1588, 1586, 38, TimeEventVanneTorImp1, PreSlotOf(1590), PreSlotOf(1587)};
// W[1554] and W[1551] both carry HOP1's output, just as W[1549] and W[1546] of kHop1 both carry
// its set input. W[1552] comes from the OR gate in kLatchInputs.
constexpr EdgeSetLatch kRaz1 = {1550, 1554, 1551, 1552, 41, PreSlotOf(1550)};
// W[1597] and W[1596] are two copies of the gate W[1569]; the output W[1598] goes on to
// kValveCommand.
constexpr OnDelayElement kValveDelay = {1598, 1595, 1597, 1596, 1594, 43,
                                        TimeEventVanneTorPoVanneTex1, PreSlotOf(1598),
                                        PreSlotOf(1595)};
static_assert(IsValidElement(kHop1) && IsValidElement(kValvePulse) && IsValidElement(kRaz1) &&
                  IsValidElement(kValveDelay),
              "element out of range");

// STVanneTOR1.Pre1: the pre value of its input, ReguNiveau1.STVanneTOR1.Pre1.uL.signal.
constexpr int kValvePreOutput = 1573;
// The slot is looked up for the input W[1572], not for the output W[1573]. It later indexes
// preValues directly, hence the check below that it is not negative.
constexpr int kValvePreSlot = PreSlotOf(1572);

// The gate chains between the elements, in order.
constexpr logic::Step kValvePre[] = {  // STVanneTOR1.Pre1 and its negation
    logic::Copy(1570, 1573), logic::Not(1571, 1570), logic::Copy(1567, 1571)};
// Each step names its destination first, and later steps use the results of earlier ones, so the
// order within a chain matters. With W[1703] = 0 and Min1's pulse W[1625] = 1, W[1705] becomes 1
// and reaches both W[1546] and W[1549].
constexpr logic::Step kLowLevel[] = {  // the set input of HOP1: either low-level pulse
    logic::Copy(1704, 1625), logic::Or(1705, 1703, 1704), logic::Copy(1546, 1705),
    logic::Copy(1549, 1546)};
constexpr logic::Step kHighLevel[] = {logic::Copy(1547, 1644)};  // the reset input of HOP1
// Fans HOP1's output out to the latch and, negated, to W[1579]: output 1 gives W[1554] = 1 and
// W[1579] = 0, output 0 the reverse.
constexpr logic::Step kHopOutput[] = {logic::Copy(1548, 1545), logic::Copy(1554, 1548),
                                      logic::Copy(1606, 1548), logic::Not(1607, 1606),
                                      logic::Copy(1579, 1607)};
// W[1552] is true when HOP1 is off or the valve pulse W[1590] runs. It therefore needs kHopOutput
// and the valve pulse to have run first.
constexpr logic::Step kLatchInputs[] = {logic::Copy(1580, 1590), logic::Or(1581, 1579, 1580),
                                        logic::Copy(1552, 1581), logic::Copy(1551, 1548)};
// The delay's input is true only while the latch output is true and the previous value in Pre1 was
// false. With Pre1 = 0, W[1567] = 1, so a latch output of 1 gives W[1569] = 1; with Pre1 = 1 it
// stays 0.
constexpr logic::Step kDelayInput[] = {logic::Copy(1553, 1550), logic::Copy(1568, 1553),
                                       logic::And(1569, 1567, 1568), logic::Copy(1597, 1569),
                                       logic::Copy(1596, 1569)};
// W[1603] is an enabling input that none of these chains sets: while it is false the command
// W[1556] stays false, even after the delay has run out.
constexpr logic::Step kValveCommand[] = {  // the opening command of VanneTOR1
    logic::Copy(1604, 1598), logic::And(1605, 1603, 1604), logic::Copy(1556, 1605)};
static_assert(logic::IsValidProgram(kValvePre) && logic::IsValidProgram(kLowLevel) &&
                  logic::IsValidProgram(kHighLevel) && logic::IsValidProgram(kHopOutput) &&
                  logic::IsValidProgram(kLatchInputs) && logic::IsValidProgram(kDelayInput) &&
                  logic::IsValidProgram(kValveCommand) && IsAuxiliary(kValvePreOutput) &&
                  kValvePreSlot >= 0,
              "gate out of range");

// Separate from Switch because the start section needs the same two copies without evaluating the
// relations again.
void PulseInputs(const LevelSwitch& s, double* W) {
  W[s.pulse.u0] = W[s.detected];
  W[s.pulse.u] = W[s.detected];
}

// Runs one switch from signal to pulse. Results pass through W from step to step, so each step
// relies on the entries written just before it.
void Switch(const LevelSwitch& s, ModelInstanceData* data, const double* X, double* W,
            double* Z, const double* DUSER, const int* IUSER) {
  const double signal = IsTrue(W[s.selector]) ? W[s.fixedLevel] : X[TankLevel];
  W[s.signal] = signal;
  // Both relations are evaluated on each call, even the one the chooser ignores, because each
  // keeps its own crossing indicators in Z.
  W[s.aboveState] = EvaluateRelation(data, Z, IUSER, s.above, signal, W[s.aboveBound]);
  W[s.belowState] = EvaluateRelation(data, Z, IUSER, s.below, signal, W[s.belowBound]);
  W[s.detected] = IsTrue(W[s.chooser]) ? W[s.aboveState] : W[s.belowState];
  PulseInputs(s, W);
  Impulse(s.pulse, data, W, DUSER, IUSER);
}

// The vote on the three low-level pulses.
void Vote(double* W, const double* DP) {
  // The reference fixes the size at three: adding or removing a low-level switch stops the build
  // here, where the inputs are wired by hand.
  const LevelSwitch (&s)[3] = kLowLevelSwitches;
  W[kVoteInputs[0]] = W[s[0].pulse.yL];
  W[kVoteInputs[1]] = W[s[1].pulse.yL];
  W[kMin2Pulse] = W[s[2].pulse.yL];
  W[kVoteInputs[2]] = W[kMin2Pulse];
  // The count is rebuilt from zero on each call, so it always lies between 0 and 3 and nothing
  // carries over from the previous vote.
  W[kVoteCount] = 0.0;
  for (int v : kVoteInputs)
    if (IsTrue(W[v])) W[kVoteCount] = W[kVoteCount] + 1.0;
  // With a required count of 2, pulses 1, 0, 1 give a count of 2 and a trip of 1.0, while a single
  // pulse gives 0.0. A required count of 0 or less trips with no pulse at all, and one above 3
  // never trips.
  W[kLowLevelTrip] = AsReal(W[kVoteCount] >= DP[kVoteRequired]);
}

using logic::RunGates;

}  // namespace

// Alternates gate chains and elements: each chain copies the finished outputs into the inputs of
// the next element. Moving a call ahead of its predecessor would make it work on W entries from an
// earlier pass.
void LevelRegulatorValveLogic(ModelInstanceData* data, const double* X, double* W, double* Z,
                              const double* DUSER, const int* IUSER) {
  // Taken from the stored pre values rather than from W[1572], so the sequence does not depend on
  // that signal's value in the current pass.
  W[kValvePreOutput] = data->named.preValues[kValvePreSlot];
  RunGates(kValvePre, W);
  Switch(kMin1, data, X, W, Z, DUSER, IUSER);
  RunGates(kLowLevel, W);
  Switch(kMax1, data, X, W, Z, DUSER, IUSER);
  RunGates(kHighLevel, W);
  // Both inputs must be in place by now: the set side from Min1's pulse and W[1703], the reset
  // side from Max1's pulse.
  ResetPriority(kHop1, data, W, IUSER);
  RunGates(kHopOutput, W);
  Impulse(kValvePulse, data, W, DUSER, IUSER);
  RunGates(kLatchInputs, W);
  EdgeSet(kRaz1, data, W, IUSER);
  RunGates(kDelayInput, W);
  OnDelay(kValveDelay, data, W, DUSER, IUSER);
  RunGates(kValveCommand, W);
}

void LowLevelVote(ModelInstanceData* data, const double* X, double* W, double* Z,
                  const double* DP, const double* DUSER, const int* IUSER) {
  // All three switches run before the vote, which reads their pulse outputs; voting inside the
  // loop would mix new pulses with old ones.
  for (const LevelSwitch& s : kLowLevelSwitches) Switch(s, data, X, W, Z, DUSER, IUSER);
  Vote(W, DP);
}

// Evaluates no relation and reads no level: it starts from the detected entries already in W,
// which must be set beforehand for all six switches.
void LevelSwitchPulsesStart(double* W, const double* DP) {
  // The list holds pointers so that the constexpr rows are not copied.
  for (const LevelSwitch* s : {&kLowLevelSwitches[0], &kLowLevelSwitches[1],
                               &kLowLevelSwitches[2], &kMin1, &kMax1, &kMax2}) {
    PulseInputs(*s, W);
    ImpulseStart(s->pulse, W);
  }
  // Has to follow the loop, since it counts the pulse outputs started there; it also gives W[1703]
  // its first value.
  Vote(W, DP);
  // The valve pulse belongs to no level switch, so there is no detected state to copy and its
  // inputs are used as they stand in W.
  ImpulseStart(kValvePulse, W);
}

// This switch's pulse W[1728] feeds neither HOP1 nor the vote, so its call needs no particular
// order relative to the other two logic functions here.
void HighLevelSwitch2(ModelInstanceData* data, const double* X, double* W, double* Z,
                      const double* DUSER, const int* IUSER) {
  Switch(kMax2, data, X, W, Z, DUSER, IUSER);
}
