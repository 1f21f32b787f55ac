// The command of pump 1 (model/plant/pump1_command.h), its instances and gates in evaluation order.
#include "model/plant/pump1_command.h"

#include "model/data/discrete_variables.h"
#include "model/data/time_events.h"
#include "model/plant/families.h"
#include "model/plant/level_regulator.h"
#include "model/plant/logic_elements.h"
#include "model/plant/logic_steps.h"

namespace {

constexpr PreElement kStpo1Pre = PreOf(1803, 1802);    // CmdPompes.STPO1.Pre1
constexpr PreElement kPre2 = PreOf(1741, 1740);        // CmdPompes.Pre2
constexpr PreElement kSecoursPre = PreOf(2245, 2244);  // CmdPompes.NormalSecours1.Pre1

// The interlock W[1797]: not the STPO1.Pre1 signal.
constexpr logic::Step kInterlock[] = {logic::Copy(1800, 1803), logic::Not(1801, 1800),
                                      logic::Copy(1797, 1801)};
constexpr logic::Step kNotRunning[] = {logic::Copy(2148, 1741), logic::Not(2149, 2148),
                                       logic::Copy(2142, 2149)};
// The start condition W[1774]: pump 1 not running, the stand-by signal and W[1772].
constexpr logic::Step kStartCondition[] = {
    logic::Copy(2143, 2245),       logic::And(2144, 2142, 2143), logic::Copy(1750, 2144),
    logic::Copy(1771, 1750),       logic::And(1773, 1771, 1772), logic::Copy(1774, 1773)};

// The TPL pulse pair: IMP1 on the TPL input, IMP2 on its negation.
constexpr ImpulseElement kTplImp1 = {1831, 1828, 1830, 1829, 1827, 7, TimeEventStpo1TplImp1,
                                     PreSlotOf(1831), PreSlotOf(1828)};
constexpr ImpulseElement kTplImp2 = {1836, 1833, 1835, 1834, 1832, 10, TimeEventStpo1TplImp2,
                                     PreSlotOf(1836), PreSlotOf(1833)};
constexpr logic::Step kTplImp1Copy[] = {logic::Copy(1816, 1831)};

// Either TPL pulse, routed by W[1819] to the set signal W[1778] of the memory (with the start
// condition and the start enable W[1804]) or by its negation W[1825] to the stop path W[1782].
constexpr logic::Step kRouting[] = {
    logic::Copy(1817, 1836),       logic::Or(1818, 1816, 1817),  logic::Copy(1820, 1818),
    logic::And(1821, 1819, 1820),  logic::Copy(1775, 1821),      logic::Or(1776, 1774, 1775),
    logic::Copy(1805, 1776),       logic::And(1806, 1804, 1805), logic::Copy(1778, 1806),
    logic::Copy(1781, 1778),       logic::Copy(1824, 1818),      logic::And(1826, 1824, 1825),
    logic::Copy(1782, 1826)};
// The stop request W[1879]: the stop path or the low-level trip.
constexpr logic::Step kStopRequest[] = {logic::Copy(1783, 1709), logic::Or(1784, 1782, 1783),
                                        logic::Copy(1879, 1784)};

constexpr ImpulseElement kStartPulse = {1890, 1887, 1889, 1888, 1886, 22, TimeEventStpo1Imp1,
                                        PreSlotOf(1890), PreSlotOf(1887)};
// The memory's reset W[1779]: the stop request or the start-up pulse.
constexpr logic::Step kReset[] = {logic::Copy(1880, 1890), logic::Or(1881, 1879, 1880),
                                  logic::Copy(1779, 1881)};

constexpr EdgeSetLatch kRaz1 = {1777, 1781, 1778, 1779, 25, PreSlotOf(1777)};
// The delay's input: the memory while the interlock holds.
constexpr logic::Step kDelayInput[] = {logic::Copy(1780, 1777), logic::Copy(1798, 1780),
                                       logic::And(1799, 1797, 1798), logic::Copy(1860, 1799),
                                       logic::Copy(1859, 1799)};

constexpr OnDelayElement kStartDelay = {1861, 1858, 1860, 1859, 1857, 27,
                                        TimeEventStpo1Pompe1Tex1, PreSlotOf(1861),
                                        PreSlotOf(1858)};
// The final enable W[1866] and the run command, then Moteur1.Um := Moteur1.Ualim while it holds.
constexpr logic::Step kRunCommand[] = {logic::Copy(1867, 1861), logic::And(1868, 1866, 1867),
                                       logic::Copy(1740, 1868), logic::Copy(1786, 1740),
                                       logic::Supply(1051, 1786, 145)};

static_assert(IsValidElement(kStpo1Pre) && IsValidElement(kPre2) &&
                  IsValidElement(kSecoursPre) && IsValidElement(kTplImp1) && IsValidElement(kTplImp2) &&
                  IsValidElement(kStartPulse) && IsValidElement(kRaz1) &&
                  IsValidElement(kStartDelay),
              "element out of range");
static_assert(logic::IsValidProgram(kInterlock) && logic::IsValidProgram(kNotRunning) &&
                  logic::IsValidProgram(kStartCondition) &&
                  logic::IsValidProgram(kTplImp1Copy) && logic::IsValidProgram(kRouting) &&
                  logic::IsValidProgram(kStopRequest) && logic::IsValidProgram(kReset) &&
                  logic::IsValidProgram(kDelayInput) && logic::IsValidProgram(kRunCommand),
              "gate out of range");

}  // namespace

void Pump1Command(ModelInstanceData* data, const double* X, double* W, double* Z,
                  const double* DP, const double* DUSER, const int* IUSER) {
  ReadPre(kStpo1Pre, data, W);
  RunGates(kInterlock, W);
  ReadPre(kPre2, data, W);
  RunGates(kNotRunning, W);
  ReadPre(kSecoursPre, data, W);
  RunGates(kStartCondition, W);
  Impulse(kTplImp1, data, W, DUSER, IUSER);
  RunGates(kTplImp1Copy, W);
  Impulse(kTplImp2, data, W, DUSER, IUSER);
  RunGates(kRouting, W);
  LowLevelVote(data, X, W, Z, DP, DUSER, IUSER);
  RunGates(kStopRequest, W);
  Impulse(kStartPulse, data, W, DUSER, IUSER);
  RunGates(kReset, W);
  EdgeSet(kRaz1, data, W, IUSER);
  RunGates(kDelayInput, W);
  OnDelay(kStartDelay, data, W, DUSER, IUSER);
  logic::Run(kRunCommand, W, DP, nullptr);  // its last step reads Moteur1.Ualim
}

void Pump1CommandStart(double* W) {
  RunGates(kNotRunning, W);
  RunGates(kStartCondition, W);
  ImpulseStart(kTplImp1, W);
  RunGates(kTplImp1Copy, W);
  ImpulseStart(kTplImp2, W);
  RunGates(kRouting, W);
  ImpulseStart(kStartPulse, W);
}
