// The pump-command logic of NormalSecours1 and STPO3 (model/plant/pump_command.h), its instances
// and gates in evaluation order.
#include "model/plant/pump_command.h"

#include "model/data/discrete_variables.h"
#include "model/data/time_events.h"
#include "model/plant/logic_elements.h"
#include "model/plant/logic_steps.h"
#include "model/plant/start_stop_sequence.h"

namespace {

using namespace logic;

// Supplies the last two pre slots of an instance, one for its output and one for its transition
// variable, so that they cannot drift from the W indices named first.
#define ZEN_PRE(y, trans) PreSlotOf(y), PreSlotOf(trans)

// CmdPompes.NormalSecours1: its on-delays and pulses take their lengths from parameters.
constexpr OnDelayElement kSecoursTex1 = {2158, 2155, 2157, 2156, 984, 47, TimeEventSecoursTex1,
                                         ZEN_PRE(2158, 2155), true};
// The set input appears twice, as W[2154] and W[2151], and kHop1Inputs must write the same value
// to both; W[2152] is the reset.
constexpr ResetFlipFlop kSecoursHop1 = {2150, 2154, 2151, 2152, 51, PreSlotOf(2150)};
constexpr ImpulseElement kSecoursImp1 = {2162, 2159, 2161, 2160, 985, 52, TimeEventSecoursImp1,
                                         ZEN_PRE(2162, 2159), true};
constexpr OnDelayElement kSecoursTex2 = {2192, 2189, 2191, 2190, 986, 55, TimeEventSecoursTex2,
                                         ZEN_PRE(2192, 2189), true};
constexpr ResetFlipFlop kSecoursHop2 = {2184, 2188, 2185, 2186, 59, PreSlotOf(2184)};
constexpr ImpulseElement kSecoursImp2 = {2196, 2193, 2195, 2194, 987, 60, TimeEventSecoursImp2,
                                         ZEN_PRE(2196, 2193), true};
// CmdPompes.STPO3.
constexpr ImpulseElement kTplImp1 = {2081, 2078, 2080, 2079, 2077, 63, TimeEventStpo3TplImp1,
                                     ZEN_PRE(2081, 2078)};
constexpr ImpulseElement kTplImp2 = {2086, 2083, 2085, 2084, 2082, 66, TimeEventStpo3TplImp2,
                                     ZEN_PRE(2086, 2083)};
constexpr ImpulseElement kStpo3Imp1 = {2140, 2137, 2139, 2138, 2136, 69, TimeEventStpo3Imp1,
                                       ZEN_PRE(2140, 2137)};
constexpr EdgeSetLatch kStpo3Raz1 = {2027, 2031, 2028, 2029, 72, PreSlotOf(2027)};
// Without the trailing true of the NormalSecours1 delays, this instance does not take its length
// from DP; W[2107] belongs to its own block.
constexpr OnDelayElement kPompe1Tex1 = {2111, 2108, 2110, 2109, 2107, 74,
                                        TimeEventStpo3Pompe1Tex1, ZEN_PRE(2111, 2108)};
#undef ZEN_PRE

// These checks run at compile time, so a mistyped index stops the build instead of reaching
// another variable of W.
static_assert(IsValidElement(kSecoursTex1) && IsValidElement(kSecoursHop1) &&
                  IsValidElement(kSecoursImp1) && IsValidElement(kSecoursTex2) &&
                  IsValidElement(kSecoursHop2) && IsValidElement(kSecoursImp2) &&
                  IsValidElement(kTplImp1) && IsValidElement(kTplImp2) &&
                  IsValidElement(kStpo3Imp1) && IsValidElement(kStpo3Raz1) &&
                  IsValidElement(kPompe1Tex1),
              "element out of range");

// The pre blocks.
constexpr PreElement kStpo3Pre1 = PreOf(2053, 2052), kPre6 = PreOf(1749, 1748),
                     kPre4 = PreOf(1745, 1744), kPre1 = PreOf(1739, 1738),
                     kPre3 = PreOf(1743, 1742);
static_assert(IsValidElement(kStpo3Pre1) && IsValidElement(kPre6) && IsValidElement(kPre4) &&
                  IsValidElement(kPre1) && IsValidElement(kPre3),
              "pre block out of range");

// The gates, in order, between the pre reads and the instances.
constexpr Step kPreGates[] = {
    Copy(2050, 2053), Not(2051, 2050), Copy(2047, 2051),  // behind CmdPompes.STPO3.Pre1
};
// W[1749] is the pre value of W[1748], the run command that kMotorCommand writes at the end. With
// W[1749] true, W[2210] is false and kImp2Output cannot raise W[1754]: pump 3 is not requested
// while already commanded. Using the pre value breaks the loop from the command back to its own
// condition.
constexpr Step kPre6Gates[] = {Copy(2216, 1749), Not(2217, 2216), Copy(2210, 2217)};
// W[2176] is the negation of W[1745] and later gates the backup signal W[1751] in kImp1Output.
constexpr Step kPre4Gates[] = {Copy(2182, 1745), Not(2183, 2182), Copy(2176, 2183)};
// W[1750] requires W[1741], the pre value of pump 1's run command, to be false. The delay's input
// therefore drops once pump 1 is commanded, and the delay can only run out while that command
// stays off.
constexpr Step kTex1Inputs[] = {Copy(2157, 1750), Copy(2156, 1750)};
// The reset is the negation of W[2143]. W[1750] is itself an AND with W[2143], so set and reset
// exclude each other here: W[1750] true means W[2143] true and W[2152] false.
constexpr Step kHop1Inputs[] = {Copy(2163, 2158), Copy(2154, 1750), Copy(2169, 2143),
                                Not(2170, 2169), Copy(2152, 2170), Copy(2151, 1750)};
// W[2166] has two sources: the finished delay W[2158], or pump 1 commanded with W[2143] true and
// the memory clear. For example W[1741] = 1, W[2143] = 1 and W[2150] = 0 give W[2175] = 1 and so
// W[2166] = 1 even with the delay output at 0; with W[2150] = 1 only the delay counts.
constexpr Step kHop1Output[] = {
    Copy(2153, 2150), Copy(2171, 2153),       Not(2172, 2171),  Copy(2145, 2172),
    Copy(2146, 1741), And(2147, 2145, 2146),  Copy(2173, 2147), Copy(2174, 2143),
    And(2175, 2173, 2174), Copy(2164, 2175),  Or(2165, 2163, 2164), Copy(2166, 2165)};
constexpr Step kImp1Inputs[] = {Copy(2161, 1739), Copy(2160, 1739)};
// The pulse W[2162] joins the request in W[2168], which then passes to W[1751] only if W[1745] is
// false. W[2168] itself stays ungated, because the second stage uses it as its own enabling
// signal.
constexpr Step kImp1Output[] = {Copy(2167, 2162), Or(2168, 2166, 2167), Copy(2177, 2168),
                                And(2178, 2176, 2177), Copy(1751, 2178), Copy(2191, 1751),
                                Copy(2190, 1751)};
// Second stage, built like the first: W[1751] takes the place of W[1750] and W[2168] that of
// W[2143]. W[1751] true implies W[2168] true, so again set and reset cannot coincide.
constexpr Step kHop2Inputs[] = {Copy(2197, 2192), Copy(2188, 1751), Copy(2203, 2168),
                                Not(2204, 2203),  Copy(2186, 2204), Copy(2185, 1751)};
constexpr Step kHop2Output[] = {
    Copy(2187, 2184), Copy(2205, 2187),      Not(2206, 2205),  Copy(2179, 2206),
    Copy(2180, 1745), And(2181, 2179, 2180), Copy(2207, 2181), Copy(2208, 2168),
    And(2209, 2207, 2208), Copy(2198, 2209), Or(2199, 2197, 2198), Copy(2200, 2199)};
constexpr Step kImp2Inputs[] = {Copy(2195, 1743), Copy(2194, 1743)};
// W[1754] is the start request for pump 3; it reaches W[2024] only with W[2022], which no gate
// here writes.
constexpr Step kImp2Output[] = {Copy(2201, 2196), Or(2202, 2200, 2201), Copy(2211, 2202),
                                And(2212, 2210, 2211), Copy(1754, 2212), Copy(2021, 1754),
                                And(2023, 2021, 2022), Copy(2024, 2023)};
constexpr Step kTplImp1Output[] = {Copy(2066, 2081)};
// Either pulse makes W[2068] true, and W[2069] and W[2075] choose its path. With W[2069] = 1,
// W[2075] = 0 and W[2054] = 1 the pulse sets W[2028] and its copy W[2031], while W[2032] stays 0.
// The trip W[1709] enters the stop request W[2129] without passing any enable.
constexpr Step kTplImp2Output[] = {
    Copy(2067, 2086), Or(2068, 2066, 2067),  Copy(2070, 2068), And(2071, 2069, 2070),
    Copy(2025, 2071), Or(2026, 2024, 2025),  Copy(2055, 2026), And(2056, 2054, 2055),
    Copy(2028, 2056), Copy(2031, 2028),      Copy(2074, 2068), And(2076, 2074, 2075),
    Copy(2032, 2076), Copy(2033, 1709),      Or(2034, 2032, 2033), Copy(2129, 2034)};
constexpr Step kStpo3Imp1Output[] = {Copy(2130, 2140), Or(2131, 2129, 2130), Copy(2029, 2131)};
// The interlock W[2047] masks the memory's output but does not clear it: W[2030] = 1 with W[2047]
// = 0 gives a delay input of 0, and the input returns with the interlock if the memory was not
// reset meanwhile.
constexpr Step kRaz1Output[] = {Copy(2030, 2027), Copy(2048, 2030), And(2049, 2047, 2048),
                                Copy(2110, 2049), Copy(2109, 2049)};
// Moteur3's command, then Moteur3.Um := Moteur3.Ualim while it holds.
constexpr Step kMotorCommand[] = {Copy(2117, 2111), And(2118, 2116, 2117), Copy(1748, 2118),
                                  Copy(2036, 1748), Supply(1070, 2036, 156)};

// The members alternate instance and following gates because each gate list prepares the inputs of
// the next instance.
constexpr StartStopSequence kStpo3 = {
    kTplImp1, GatesOf(kTplImp1Output), kTplImp2, GatesOf(kTplImp2Output),
    kStpo3Imp1, GatesOf(kStpo3Imp1Output), kStpo3Raz1, GatesOf(kRaz1Output),
    kPompe1Tex1, GatesOf(kMotorCommand)};
static_assert(IsValidSequence(kStpo3), "CmdPompes.STPO3 out of range");

static_assert(IsValidProgram(kPreGates) && IsValidProgram(kPre6Gates) &&
                  IsValidProgram(kPre4Gates) && IsValidProgram(kTex1Inputs) &&
                  IsValidProgram(kHop1Inputs) && IsValidProgram(kHop1Output) &&
                  IsValidProgram(kImp1Inputs) && IsValidProgram(kImp1Output) &&
                  IsValidProgram(kHop2Inputs) && IsValidProgram(kHop2Output) &&
                  IsValidProgram(kImp2Inputs) && IsValidProgram(kImp2Output) &&
                  IsValidProgram(kTplImp1Output) && IsValidProgram(kTplImp2Output) &&
                  IsValidProgram(kStpo3Imp1Output) && IsValidProgram(kRaz1Output) &&
                  IsValidProgram(kMotorCommand),
              "gate out of range");

}  // namespace

// Pump 1's logic must have run first: W[1741], W[1750], W[2143] and W[1709] are read here but
// never written, and stale values would pass straight into the backup selection.
void PumpThreeCommandLogic(ModelInstanceData* data, double* W, const double* DP,
                           const double* DUSER, const int* IUSER) {
  ReadPre(kStpo3Pre1, data, W);
  RunGates(kPreGates, W);
  ReadPre(kPre6, data, W);
  RunGates(kPre6Gates, W);
  ReadPre(kPre4, data, W);
  RunGates(kPre4Gates, W);
  RunGates(kTex1Inputs, W);
  OnDelay(kSecoursTex1, data, W, DUSER, IUSER, DP);
  RunGates(kHop1Inputs, W);
  ResetPriority(kSecoursHop1, data, W, IUSER);
  RunGates(kHop1Output, W);
  ReadPre(kPre1, data, W);
  RunGates(kImp1Inputs, W);
  Impulse(kSecoursImp1, data, W, DUSER, IUSER, DP);
  RunGates(kImp1Output, W);
  OnDelay(kSecoursTex2, data, W, DUSER, IUSER, DP);
  RunGates(kHop2Inputs, W);
  ResetPriority(kSecoursHop2, data, W, IUSER);
  RunGates(kHop2Output, W);
  ReadPre(kPre3, data, W);
  RunGates(kImp2Inputs, W);
  Impulse(kSecoursImp2, data, W, DUSER, IUSER, DP);
  RunGates(kImp2Output, W);
  // Comes last because it needs W[2024] from kImp2Output and W[2047] from kPreGates; it writes
  // W[1748], which kPre6 sees only as a pre value.
  RunStartStopSequence(kStpo3, data, W, DP, DUSER, IUSER);
}

// Runs after Pump1CommandStart, which supplies W[1750] and W[2143]. No pre value is read here, so
// they must already be in W. kPre4Gates has to precede kImp1Output, which reads W[2176].
void PumpThreeCommandStart(double* W, const double* DP) {
  RunGates(kPre4Gates, W);
  RunGates(kTex1Inputs, W);
  OnDelayStart(kSecoursTex1, W);
  RunGates(kHop1Inputs, W);
  ResetPriorityStart(kSecoursHop1, W);
  RunGates(kHop1Output, W);
  RunGates(kImp1Inputs, W);
  ImpulseStart(kSecoursImp1, W, DP);
  RunGates(kImp1Output, W);
  RunGates(kImp2Inputs, W);
  ImpulseStart(kSecoursImp2, W, DP);
  ImpulseStart(kTplImp1, W);
  ImpulseStart(kTplImp2, W);
  ImpulseStart(kStpo3Imp1, W);
}
