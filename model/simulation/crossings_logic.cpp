// The discrete logic of the all-variables section's end (model/simulation/crossings.h): the on-delays
// TEX4 of STPO3 and STPO2 with their input comparison and output AND, the on-delays TEX5 of
// the valve and the three pumps, the latches TPL.RAZ1 and RAZ2 of the three pumps, the gates
// of the command inputs and the PI reset pair. Each element sits between the gates that feed
// it and the gates that read it, in evaluation order.
#include "model/data/discrete_variables.h"
#include "model/data/time_events.h"
#include "model/kit/equation_kit.h"
#include "model/plant/logic_elements.h"
#include "model/plant/start_stop_sequence.h"
#include "model/simulation/crossings.h"

namespace {

using logic::And;
using logic::Copy;
using logic::GatesOf;
using logic::Not;
using logic::NotEqual;
using logic::Or;

struct TimerStage {
  logic::Gates input;
  OnDelayElement timer;
  logic::Gates output;
};
struct LatchStage {
  logic::Gates input;
  EdgeSetLatch latch;
  logic::Gates output;
};

constexpr bool IsValidStage(const TimerStage& s) {
  return logic::IsValidProgram(s.input) && IsValidElement(s.timer) &&
         logic::IsValidProgram(s.output);
}
constexpr bool IsValidStage(const LatchStage& s) {
  return logic::IsValidProgram(s.input) && IsValidElement(s.latch) &&
         logic::IsValidProgram(s.output);
}

void Run(const TimerStage& s, ModelInstanceData* data, double* W, const double* DP,
         const double* DUSER, const int* IUSER) {
  logic::RunGates(s.input, W);
  OnDelay(s.timer, data, W, DUSER, IUSER, DP);
  logic::RunGates(s.output, W);
}
void Run(const LatchStage& s, ModelInstanceData* data, double* W, const int* IUSER) {
  logic::RunGates(s.input, W);
  EdgeSet(s.latch, data, W, IUSER);
  logic::RunGates(s.output, W);
}

// On-delay, full form: u copied to u1 and u2, c := (u2 != v) through ne, the element with its
// delay in W; then yc := y, u1 AND yc and its two copies.
#define ZEN_FULL_INPUT(u, u1, u2, v, ne, c) Copy(u1, u), Copy(u2, u), NotEqual(ne, u2, v), Copy(c, ne)
#define ZEN_FULL_OUTPUT(y, u1, yc, a, copy1, copy2) \
  Copy(yc, y), And(a, u1, yc), Copy(copy1, a), Copy(copy2, copy1)
#define ZEN_TEX(y, T, y0, c, D, k, j, parameter) \
  {y, T, y0, c, D, k, j, PreSlotOf(y), PreSlotOf(T), parameter}

// CmdPompes.STPO3.TEX4 and CmdPompes.STPO2.TEX4.
constexpr logic::Step kStpo3Tex4In[] = {ZEN_FULL_INPUT(2030, 2044, 2035, 2036, 2037, 2040)};
constexpr logic::Step kStpo3Tex4Out[] = {ZEN_FULL_OUTPUT(2042, 2044, 2045, 2046, 1746, 2052)};
constexpr logic::Step kStpo2Tex4In[] = {ZEN_FULL_INPUT(1905, 1919, 1910, 1911, 1912, 1915)};
constexpr logic::Step kStpo2Tex4Out[] = {ZEN_FULL_OUTPUT(1917, 1919, 1920, 1921, 1742, 1927)};
constexpr TimerStage kInputTimers[] = {
    {GatesOf(kStpo3Tex4In), ZEN_TEX(2042, 2039, 2041, 2040, 2038, 109, TimeEventStpo3Tex4, false),
     GatesOf(kStpo3Tex4Out)},
    {GatesOf(kStpo2Tex4In), ZEN_TEX(1917, 1914, 1916, 1915, 1913, 113, TimeEventStpo2Tex4, false),
     GatesOf(kStpo2Tex4Out)},
};

// On-delays, plain form: c := its source, the delay a parameter.
constexpr logic::Step kVanneTorTex5In[] = {Copy(1575, 1566)};
constexpr logic::Step kStpo1Tex5In[] = {Copy(1808, 1738)};
constexpr logic::Step kStpo2Tex5In[] = {Copy(1933, 1742)};
constexpr logic::Step kStpo3Tex5In[] = {Copy(2058, 1746)};
constexpr logic::Gates kNoGates = {nullptr, 0};
constexpr TimerStage kValveTimer = {
    GatesOf(kVanneTorTex5In), ZEN_TEX(1577, 1574, 1576, 1575, 871, 118, TimeEventVanneTorTex5, true),
    kNoGates};

// Latch TPL.RAZ1: b := source, ne := (a != b) with two copies, x0 := source, R := NOT a copy
// of ne, S := source; then three copies of xL.
#define ZEN_RAZ1_INPUT(b, bSource, ne, a, ne1, ne2, x0, xSource, ne3, nn, R, S) \
  Copy(b, bSource), NotEqual(ne, a, b), Copy(ne1, ne), Copy(ne2, ne1), Copy(x0, xSource),       \
      Copy(ne3, ne), Not(nn, ne3), Copy(R, nn), Copy(S, xSource)
#define ZEN_COPIES3(x, o1, o2, o3) Copy(o1, x), Copy(o2, o1), Copy(o3, o2)
// Latch RAZ2: b := the low-level trip W[1709], R and x0 := a OR b; then out := xL.
constexpr int kLowLevelTrip = 1709;
#define ZEN_RAZ2_INPUT(b, o, a, R, x0) Copy(b, kLowLevelTrip), Or(o, a, b), Copy(R, o), Copy(x0, o)

constexpr logic::Step kStpo1Raz1In[] = {
    ZEN_RAZ1_INPUT(1842, 1740, 1843, 1841, 1845, 1844, 1850, 1818, 1851, 1852, 1848, 1847)};
constexpr logic::Step kStpo1Raz1Out[] = {ZEN_COPIES3(1846, 1849, 1854, 1853)};
constexpr logic::Step kStpo1Raz2In[] = {ZEN_RAZ2_INPUT(1875, 1876, 1874, 1871, 1873)};
constexpr logic::Step kStpo1Raz2Out[] = {Copy(1872, 1869)};
constexpr logic::Step kStpo2Raz1In[] = {
    ZEN_RAZ1_INPUT(1967, 1744, 1968, 1966, 1970, 1969, 1975, 1943, 1976, 1977, 1973, 1972)};
constexpr logic::Step kStpo2Raz1Out[] = {ZEN_COPIES3(1971, 1974, 1979, 1978)};
constexpr logic::Step kStpo2Raz2In[] = {ZEN_RAZ2_INPUT(2000, 2001, 1999, 1996, 1998)};
constexpr logic::Step kStpo2Raz2Out[] = {Copy(1997, 1994)};
constexpr logic::Step kStpo3Raz1In[] = {
    ZEN_RAZ1_INPUT(2092, 1748, 2093, 2091, 2095, 2094, 2100, 2068, 2101, 2102, 2098, 2097)};
constexpr logic::Step kStpo3Raz1Out[] = {ZEN_COPIES3(2096, 2099, 2104, 2103)};
constexpr logic::Step kStpo3Raz2In[] = {ZEN_RAZ2_INPUT(2125, 2126, 2124, 2121, 2123)};
constexpr logic::Step kStpo3Raz2Out[] = {Copy(2122, 2119)};

#define ZEN_RAZ(xL, x0, S, R, k) {xL, x0, S, R, k, PreSlotOf(xL)}
// Per pump: its TEX5, TPL.RAZ1 and RAZ2.
struct PumpLatches {
  TimerStage tex5;
  LatchStage raz1, raz2;
};
constexpr PumpLatches kPumpLatches[] = {
    {{GatesOf(kStpo1Tex5In), ZEN_TEX(1810, 1807, 1809, 1808, 950, 125, TimeEventStpo1Tex5, true),
      kNoGates},
     {GatesOf(kStpo1Raz1In), ZEN_RAZ(1846, 1850, 1847, 1848, 129), GatesOf(kStpo1Raz1Out)},
     {GatesOf(kStpo1Raz2In), ZEN_RAZ(1869, 1873, 1870, 1871, 131), GatesOf(kStpo1Raz2Out)}},
    {{GatesOf(kStpo2Tex5In), ZEN_TEX(1935, 1932, 1934, 1933, 964, 133, TimeEventStpo2Tex5, true),
      kNoGates},
     {GatesOf(kStpo2Raz1In), ZEN_RAZ(1971, 1975, 1972, 1973, 137), GatesOf(kStpo2Raz1Out)},
     {GatesOf(kStpo2Raz2In), ZEN_RAZ(1994, 1998, 1995, 1996, 139), GatesOf(kStpo2Raz2Out)}},
    {{GatesOf(kStpo3Tex5In), ZEN_TEX(2060, 2057, 2059, 2058, 978, 141, TimeEventStpo3Tex5, true),
      kNoGates},
     {GatesOf(kStpo3Raz1In), ZEN_RAZ(2096, 2100, 2097, 2098, 145), GatesOf(kStpo3Raz1Out)},
     {GatesOf(kStpo3Raz2In), ZEN_RAZ(2119, 2123, 2120, 2121, 147), GatesOf(kStpo3Raz2Out)}},
};
#undef ZEN_FULL_INPUT
#undef ZEN_FULL_OUTPUT
#undef ZEN_TEX
#undef ZEN_RAZ1_INPUT
#undef ZEN_COPIES3
#undef ZEN_RAZ2_INPUT
#undef ZEN_RAZ

// The switch pulse's copies, then the command inputs' copies and OR gates.
constexpr logic::Step kCommandInputs[] = {
    Copy(1731, 1728), Copy(1730, 1731),
    Copy(1733, kLowLevelTrip), Copy(1732, 1733), Copy(1735, 1703), Copy(1734, 1735),
    Copy(1737, kLowLevelTrip), Copy(1736, 1737), Or(1752, 1750, 1751), Copy(1753, 1752),
    Or(1755, 1753, 1754), Copy(1758, 1755), Copy(1757, 1758), Copy(1759, 1741),
    Copy(1760, 1745), Or(1761, 1759, 1760), Copy(1762, 1761), Copy(1763, 1749),
    Or(1764, 1762, 1763), Copy(1766, 1764), Copy(1765, 1766)};

static_assert(AllOf(kInputTimers, [](const TimerStage& s) { return IsValidStage(s); }) &&
                  IsValidStage(kValveTimer) &&
                  AllOf(kPumpLatches,
                        [](const PumpLatches& p) {
                          return IsValidStage(p.tex5) && IsValidStage(p.raz1) &&
                                 IsValidStage(p.raz2);
                        }) &&
                  logic::IsValidProgram(kCommandInputs),
              "crossings logic out of range");

// The PI integrator's reset pair.
constexpr int kResetWhen = 117;
constexpr int kReinitWhen = 149;
constexpr int kResetValue = 1526;       // W
constexpr int kIntegratorGain = 1523;   // W: ReguTemperature1.PIsat1.Integrateur1.k
constexpr int kResetParameter = 833;    // DP: ReguTemperature1.PIsat1.ureset0

}  // namespace

void CommandInputTimers(ModelInstanceData* data, double* W, const double* DUSER,
                        const int* IUSER) {
  for (const TimerStage& s : kInputTimers) Run(s, data, W, nullptr, DUSER, IUSER);
}

void ValveTimer(ModelInstanceData* data, double* W, const double* DP, const double* DUSER,
                const int* IUSER) {
  Run(kValveTimer, data, W, DP, DUSER, IUSER);
}

void CommandInputGates(double* W) { logic::RunGates(kCommandInputs, W); }

void PumpCommandLatches(ModelInstanceData* data, double* W, const double* DP,
                        const double* DUSER, const int* IUSER) {
  for (const PumpLatches& p : kPumpLatches) {
    Run(p.tex5, data, W, DP, DUSER, IUSER);
    Run(p.raz1, data, W, IUSER);
    Run(p.raz2, data, W, IUSER);
  }
}

void IntegratorResetValue(ModelInstanceData* data, double* W, const double* DP) {
  bool handled = false;
  if (WhenClause(data, kResetWhen, [] { return true; }, handled))
    W[kResetValue] = SafeDivide(DP[kResetParameter], "ReguTemperature1.PIsat1.ureset0",
                                W[kIntegratorGain], "ReguTemperature1.PIsat1.Integrateur1.k");
}

void IntegratorReinit(ModelInstanceData* data, double* X, const double* W) {
  bool handled = false;
  if (WhenClause(data, kReinitWhen, [] { return true; }, handled))
    Reinit(data, X, W[kResetValue]);
}
