#include "model/plant/command_logic.h"

#include <array>

#include "model/plant/logic_steps.h"

namespace {

using namespace logic;

constexpr Step kPumpSequences[] = {
    // CmdPompes.STPO1: the reset input of its RAZ1 element.
    Copy(1783, 1709), Or(1784, 1782, 1783), Copy(1879, 1784), Copy(1880, 1890),
    Or(1881, 1879, 1880), Copy(1779, 1881),
    // CmdPompes.STPO1.RAZ1.xL
    Reset(1777, 1781, 1779), Copy(1780, 1777),
    // CmdPompes.STPO1.POPompe1.TEX1.yL.signal, behind CmdPompes.STPO1.Pre1
    Pre(1803, 1802), Copy(1800, 1803), Not(1801, 1800), Copy(1797, 1801), Copy(1798, 1780),
    And(1799, 1797, 1798), Copy(1860, 1799), Copy(1861, 1860),
    // CmdPompes.NormalSecours1: the inputs of its HOP2 element.
    Copy(2191, 1751), Copy(2192, 2191), Copy(2188, 1751), Copy(2203, 2168), Not(2204, 2203),
    Copy(2186, 2204), Copy(2185, 1751),
    // CmdPompes.NormalSecours1.HOP2.xL
    Reset(2184, 2188, 2186, 2185), Copy(2187, 2184),
    // CmdPompes.Pre6, the pre value of pump 3's command
    Parameter(2128, 982), Copy(2054, 2128), Pre(1749, 1748), Copy(2216, 1749),
    Not(2217, 2216), Copy(2210, 2217),
    // the backup request W[1754]
    Copy(2197, 2192), Copy(2205, 2187), Not(2206, 2205), Copy(2179, 2206), Copy(2180, 1745),
    And(2181, 2179, 2180), Copy(2207, 2181), Copy(2208, 2168), And(2209, 2207, 2208),
    Copy(2198, 2209), Or(2199, 2197, 2198), Copy(2200, 2199), Copy(2201, 2196),
    Or(2202, 2200, 2201), Copy(2211, 2202), And(2212, 2210, 2211), Copy(1754, 2212),
    // CmdPompes.STPO3: its start request
    Copy(2021, 1754), Parameter(2019, 970), Copy(2020, 2019), Copy(2022, 2020),
    And(2023, 2021, 2022), Copy(2024, 2023),
    Parameter(2017, 939), Copy(2062, 2017), Copy(2087, 2062), Copy(2088, 2087),
    Copy(2069, 2088),
    // the initial value of its RAZ1 element
    Copy(2066, 2081), Copy(2067, 2086), Or(2068, 2066, 2067), Copy(2070, 2068),
    And(2071, 2069, 2070), Copy(2025, 2071), Or(2026, 2024, 2025), Copy(2055, 2026),
    And(2056, 2054, 2055), Copy(2028, 2056), Copy(2031, 2028),
    // its reset input
    Copy(2074, 2068), Copy(2072, 2069), Not(2073, 2072), Copy(2075, 2073),
    And(2076, 2074, 2075), Copy(2032, 2076), Copy(2033, 1709), Or(2034, 2032, 2033),
    Copy(2129, 2034), Copy(2130, 2140), Or(2131, 2129, 2130), Copy(2029, 2131),
    // CmdPompes.STPO3.RAZ1.xL
    Reset(2027, 2031, 2029), Copy(2030, 2027),
    // CmdPompes.STPO3.POPompe1.TEX1.yL.signal, behind CmdPompes.STPO3.Pre1
    Pre(2053, 2052), Copy(2050, 2053), Not(2051, 2050), Copy(2047, 2051), Copy(2048, 2030),
    And(2049, 2047, 2048), Copy(2110, 2049), Copy(2111, 2110),
    // the discrete variable beside ClapetDP0_3.touvert and ClapetDP0_3.tferme keeps its value
    Pre(1073, 1073),
};

// The command of one pump. Its Boolean parameter goes through four copies and a negation; the
// command is that negation and the sequence's signal (POPompe1.TEX1), and it feeds the Pre
// element and the motor.
struct PumpCommandRow {
  int blocked;  // DP: the pump's Boolean parameter
  int chain;    // W[chain]: its copy; W[chain + 6 .. chain + 8] the further copies,
                // W[chain + 9] the negation and W[chain + 10] its copy, W[chain + 11] the
                // signal's copy, W[chain + 12] the conjunction
  int signal;   // W: the sequence's POPompe1.TEX1.yL.signal
  int command;  // W: CmdPompes.PreN.uL.signal
  int motor;    // W: the motor's copy of the command
  int ualim;    // DP: Moteur.Ualim
  int um;       // W: Moteur.Um
};

constexpr PumpCommandRow kPumpCommands[] = {
    {946, 1856, 1861, 1740, 1786, 145, 1051},  // PompeCentrifugeDyn1, Moteur1
    {960, 1981, 1986, 1744, 1911, 23, 107},    // PompeCentrifugeDyn2, Moteur2
    {974, 2106, 2111, 1748, 2036, 156, 1070},  // PompeCentrifugeDyn3, Moteur3
};

constexpr std::array<Step, 11> PumpCommandSteps(const PumpCommandRow& p) {
  const int c = p.chain;
  return {Parameter(c, p.blocked),   Copy(c + 6, c),          Copy(c + 7, c + 6),
          Copy(c + 8, c + 7),        Not(c + 9, c + 8),       Copy(c + 10, c + 9),
          Copy(c + 11, p.signal),    And(c + 12, c + 10, c + 11), Copy(p.command, c + 12),
          Copy(p.motor, p.command),  Supply(p.um, p.motor, p.ualim)};
}

constexpr Step kLevelValveCommand[] = {
    // ReguNiveau1.HOP1: its inputs
    Copy(1704, 1625), Or(1705, 1703, 1704), Copy(1546, 1705), Copy(1549, 1546),
    Copy(1547, 1644),
    // ReguNiveau1.HOP1.xL, and the reset input of ReguNiveau1.STVanneTOR1.RAZ1
    Reset(1545, 1549, 1547, 1546), Copy(1548, 1545), Copy(1554, 1548), Copy(1606, 1548),
    Not(1607, 1606), Copy(1579, 1607), Copy(1580, 1590), Or(1581, 1579, 1580),
    Copy(1552, 1581),
    // ReguNiveau1.STVanneTOR1.RAZ1.xL
    Reset(1550, 1554, 1552), Copy(1553, 1550),
    // ReguNiveau1.STVanneTOR1.POVanneTOR.TEX1.yL.signal, behind ReguNiveau1.STVanneTOR1.Pre1
    Pre(1573, 1572), Copy(1570, 1573), Not(1571, 1570), Copy(1567, 1571), Copy(1568, 1553),
    And(1569, 1567, 1568), Copy(1597, 1569), Copy(1598, 1597),
    // the valve command W[1556]
    Parameter(1593, 867), Copy(1599, 1593), Copy(1600, 1599), Copy(1601, 1600),
    Not(1602, 1601), Copy(1603, 1602), Copy(1604, 1598), And(1605, 1603, 1604),
    Copy(1556, 1605),
};

constexpr Step kRemainingCommandLogic[] = {
    // CmdPompes.STPO1.TEX4.yL.signal
    Parameter(1793, 949), Copy(1791, 1793), Copy(1792, 1791),
    // CmdPompes.NormalSecours1: TEX3 and the inputs of its HOP3 element
    Copy(2225, 1754), Copy(2226, 2225), Copy(2222, 1754), Copy(2237, 2202), Not(2238, 2237),
    Copy(2220, 2238), Copy(2219, 1754),
    // CmdPompes.NormalSecours1.HOP3.xL
    Reset(2218, 2222, 2220, 2219), Copy(2221, 2218),
    // ReguNiveau1.STVanneTOR1.TEX4, CmdPompes.STPO3.TEX4, CmdPompes.STPO2.TEX4,
    // ReguNiveau1.STVanneTOR1.TEX5 and a parameter of CmdPompes.STPO1
    Parameter(1563, 870), Copy(1561, 1563), Copy(1562, 1561),
    Parameter(2043, 977), Copy(2041, 2043), Copy(2042, 2041),
    Parameter(1918, 963), Copy(1916, 1918), Copy(1917, 1916),
    Parameter(1578, 872), Copy(1576, 1578), Copy(1577, 1576),
    Parameter(1811, 951),
};

// By PumpId.
constexpr std::array<Step, 11> kPumpCommandSteps[] = {
    PumpCommandSteps(kPumpCommands[Pump1]),
    PumpCommandSteps(kPumpCommands[Pump2]),
    PumpCommandSteps(kPumpCommands[Pump3]),
};

static_assert(IsValidProgram(kPumpSequences), "pump sequences");
static_assert(AllOf(kPumpCommandSteps,
                    [](const std::array<Step, 11>& steps) { return IsValidProgram(steps); }),
              "pump commands");
static_assert(IsValidProgram(kLevelValveCommand), "level valve command");
static_assert(IsValidProgram(kRemainingCommandLogic), "remaining command logic");

}  // namespace

void PumpSequences(double* W, const double* DP, const double* pre) {
  Run(kPumpSequences, W, DP, pre);
}

void PumpCommand(PumpId pump, double* W, const double* DP, const double* pre) {
  Run(kPumpCommandSteps[pump], W, DP, pre);
}

void LevelValveCommand(double* W, const double* DP, const double* pre) {
  Run(kLevelValveCommand, W, DP, pre);
}

void RemainingCommandLogic(double* W, const double* DP, const double* pre) {
  Run(kRemainingCommandLogic, W, DP, pre);
}
