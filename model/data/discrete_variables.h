// The discrete variables of the model: the pre-value slot of each in named.preValues, the
// auxiliary variable it follows and its start value. The discrete update compares them in
// this order; equations read a pre value through PreSlotOf.
#pragma once

#include "model/kit/model_data.h"

// Ties each discrete variable to two places, its current value in W and its pre value in a
// numbered slot, in one constant table that PreSlotOf searches by W index. Rows are sorted by name
// while slots follow another numbering, so a row's position says nothing about its slot: the first
// row has slot 2, and slot 0 belongs to the fifth. Moving a row changes the order of checks and
// messages; changing its slot changes where the pre value lives. Rows are filled by position, so
// the two integers must stay in the order slot, then W index, as a swap would still compile.
struct DiscreteVariable {
  const char* name;
  // The slots in the table run from 0 to 98 without gap or repeat. Two rows with the same slot
  // would share one pre value, so a new variable needs a number of its own.
  int preSlot;
  // This is the search key of PreSlotOf and has to be unique: with a duplicate, the lookup would
  // return the slot of the earlier row and never reach the later one.
  int w;
  // Mostly 0. The TEX rows ending in trans start at 1e60, whereas the IMP rows ending in trans
  // start at 0. Three rows start at 1: ClapetDP0_3.tferme and the signals of CmdPompes.Pre2 and
  // CmdPompes.Pre4.
  double start;
};

// In the order of their names, which is the order of the checks and messages.
inline constexpr DiscreteVariable kDiscreteVariables[ModelDiscreteCount] = {
    {"ClapetDP0_1.tferme", 2, 1037, 0},
    {"ClapetDP0_1.touvert", 3, 1036, 0},
    {"ClapetDP0_2.tferme", 4, 1056, 0},
    {"ClapetDP0_2.touvert", 5, 1055, 0},
    {"ClapetDP0_3.tferme", 0, 1075, 1},
    {"ClapetDP0_3.touvert", 1, 1074, 0},
    {"CmdPompes.NormalSecours1.HOP1.xL", 40, 2150, 0},
    {"CmdPompes.NormalSecours1.HOP2.xL", 46, 2184, 0},
    {"CmdPompes.NormalSecours1.HOP3.xL", 73, 2218, 0},
    {"CmdPompes.NormalSecours1.IMP1.trans", 43, 2159, 0},
    {"CmdPompes.NormalSecours1.IMP1.yL.signal", 42, 2162, 0},
    {"CmdPompes.NormalSecours1.IMP2.trans", 49, 2193, 0},
    {"CmdPompes.NormalSecours1.IMP2.yL.signal", 48, 2196, 0},
    {"CmdPompes.NormalSecours1.IMP3.trans", 76, 2227, 0},
    {"CmdPompes.NormalSecours1.IMP3.yL.signal", 75, 2230, 0},
    {"CmdPompes.NormalSecours1.Pre1.uL.signal", 8, 2244, 0},
    {"CmdPompes.NormalSecours1.TEX1.trans", 39, 2155, 1e60},
    {"CmdPompes.NormalSecours1.TEX1.yL.signal", 38, 2158, 0},
    {"CmdPompes.NormalSecours1.TEX2.trans", 45, 2189, 1e60},
    {"CmdPompes.NormalSecours1.TEX2.yL.signal", 44, 2192, 0},
    {"CmdPompes.NormalSecours1.TEX3.trans", 72, 2223, 1e60},
    {"CmdPompes.NormalSecours1.TEX3.yL.signal", 71, 2226, 0},
    {"CmdPompes.Pre1.uL.signal", 41, 1738, 0},
    {"CmdPompes.Pre2.uL.signal", 7, 1740, 1},
    {"CmdPompes.Pre3.uL.signal", 47, 1742, 0},
    {"CmdPompes.Pre4.uL.signal", 37, 1744, 1},
    {"CmdPompes.Pre5.uL.signal", 74, 1746, 0},
    {"CmdPompes.Pre6.uL.signal", 36, 1748, 0},
    {"CmdPompes.STPO1.IMP1.trans", 20, 1887, 0},
    {"CmdPompes.STPO1.IMP1.yL.signal", 19, 1890, 0},
    {"CmdPompes.STPO1.POPompe1.TEX1.trans", 23, 1858, 1e60},
    {"CmdPompes.STPO1.POPompe1.TEX1.yL.signal", 22, 1861, 0},
    {"CmdPompes.STPO1.Pre1.uL.signal", 6, 1802, 0},
    {"CmdPompes.STPO1.RAZ1.xL", 21, 1777, 0},
    {"CmdPompes.STPO1.RAZ2.xL", 90, 1869, 0},
    {"CmdPompes.STPO1.TEX4.trans", 70, 1789, 1e60},
    {"CmdPompes.STPO1.TEX4.yL.signal", 69, 1792, 0},
    {"CmdPompes.STPO1.TEX5.trans", 88, 1807, 1e60},
    {"CmdPompes.STPO1.TEX5.yL.signal", 87, 1810, 0},
    {"CmdPompes.STPO1.TPL.IMP1.trans", 10, 1828, 0},
    {"CmdPompes.STPO1.TPL.IMP1.yL.signal", 9, 1831, 0},
    {"CmdPompes.STPO1.TPL.IMP2.trans", 12, 1833, 0},
    {"CmdPompes.STPO1.TPL.IMP2.yL.signal", 11, 1836, 0},
    {"CmdPompes.STPO1.TPL.RAZ1.xL", 89, 1846, 0},
    {"CmdPompes.STPO2.IMP1.trans", 65, 2012, 0},
    {"CmdPompes.STPO2.IMP1.yL.signal", 64, 2015, 0},
    {"CmdPompes.STPO2.POPompe1.TEX1.trans", 68, 1983, 1e60},
    {"CmdPompes.STPO2.POPompe1.TEX1.yL.signal", 67, 1986, 0},
    {"CmdPompes.STPO2.Pre1.uL.signal", 59, 1927, 0},
    {"CmdPompes.STPO2.RAZ1.xL", 66, 1902, 0},
    {"CmdPompes.STPO2.RAZ2.xL", 94, 1994, 0},
    {"CmdPompes.STPO2.TEX4.trans", 82, 1914, 1e60},
    {"CmdPompes.STPO2.TEX4.yL.signal", 81, 1917, 0},
    {"CmdPompes.STPO2.TEX5.trans", 92, 1932, 1e60},
    {"CmdPompes.STPO2.TEX5.yL.signal", 91, 1935, 0},
    {"CmdPompes.STPO2.TPL.IMP1.trans", 61, 1953, 0},
    {"CmdPompes.STPO2.TPL.IMP1.yL.signal", 60, 1956, 0},
    {"CmdPompes.STPO2.TPL.IMP2.trans", 63, 1958, 0},
    {"CmdPompes.STPO2.TPL.IMP2.yL.signal", 62, 1961, 0},
    {"CmdPompes.STPO2.TPL.RAZ1.xL", 93, 1971, 0},
    {"CmdPompes.STPO3.IMP1.trans", 55, 2137, 0},
    {"CmdPompes.STPO3.IMP1.yL.signal", 54, 2140, 0},
    {"CmdPompes.STPO3.POPompe1.TEX1.trans", 58, 2108, 1e60},
    {"CmdPompes.STPO3.POPompe1.TEX1.yL.signal", 57, 2111, 0},
    {"CmdPompes.STPO3.Pre1.uL.signal", 35, 2052, 0},
    {"CmdPompes.STPO3.RAZ1.xL", 56, 2027, 0},
    {"CmdPompes.STPO3.RAZ2.xL", 98, 2119, 0},
    {"CmdPompes.STPO3.TEX4.trans", 80, 2039, 1e60},
    {"CmdPompes.STPO3.TEX4.yL.signal", 79, 2042, 0},
    {"CmdPompes.STPO3.TEX5.trans", 96, 2057, 1e60},
    {"CmdPompes.STPO3.TEX5.yL.signal", 95, 2060, 0},
    {"CmdPompes.STPO3.TPL.IMP1.trans", 51, 2078, 0},
    {"CmdPompes.STPO3.TPL.IMP1.yL.signal", 50, 2081, 0},
    {"CmdPompes.STPO3.TPL.IMP2.trans", 53, 2083, 0},
    {"CmdPompes.STPO3.TPL.IMP2.yL.signal", 52, 2086, 0},
    {"CmdPompes.STPO3.TPL.RAZ1.xL", 97, 2096, 0},
    {"ReguNiveau1.HOP1.xL", 29, 1545, 0},
    {"ReguNiveau1.STCapteurNiveauMax1.IMP1.trans", 28, 1641, 0},
    {"ReguNiveau1.STCapteurNiveauMax1.IMP1.yL.signal", 27, 1644, 0},
    {"ReguNiveau1.STCapteurNiveauMax2.IMP1.trans", 86, 1725, 0},
    {"ReguNiveau1.STCapteurNiveauMax2.IMP1.yL.signal", 85, 1728, 0},
    {"ReguNiveau1.STCapteurNiveauMin1.IMP1.trans", 26, 1622, 0},
    {"ReguNiveau1.STCapteurNiveauMin1.IMP1.yL.signal", 25, 1625, 0},
    {"ReguNiveau1.STCapteurNiveauMin2.IMP1.trans", 18, 1660, 0},
    {"ReguNiveau1.STCapteurNiveauMin2.IMP1.yL.signal", 17, 1663, 0},
    {"ReguNiveau1.STCapteurNiveauMin3.IMP1.trans", 16, 1679, 0},
    {"ReguNiveau1.STCapteurNiveauMin3.IMP1.yL.signal", 15, 1682, 0},
    {"ReguNiveau1.STCapteurNiveauMin4.IMP1.trans", 14, 1698, 0},
    {"ReguNiveau1.STCapteurNiveauMin4.IMP1.yL.signal", 13, 1701, 0},
    {"ReguNiveau1.STVanneTOR1.IMP1.trans", 31, 1587, 0},
    {"ReguNiveau1.STVanneTOR1.IMP1.yL.signal", 30, 1590, 0},
    {"ReguNiveau1.STVanneTOR1.POVanneTOR.TEX1.trans", 34, 1595, 1e60},
    {"ReguNiveau1.STVanneTOR1.POVanneTOR.TEX1.yL.signal", 33, 1598, 0},
    {"ReguNiveau1.STVanneTOR1.Pre1.uL.signal", 24, 1572, 0},
    {"ReguNiveau1.STVanneTOR1.RAZ1.xL", 32, 1550, 0},
    {"ReguNiveau1.STVanneTOR1.TEX4.trans", 78, 1559, 1e60},
    {"ReguNiveau1.STVanneTOR1.TEX4.yL.signal", 77, 1562, 0},
    {"ReguNiveau1.STVanneTOR1.TEX5.trans", 84, 1574, 1e60},
    {"ReguNiveau1.STVanneTOR1.TEX5.yL.signal", 83, 1577, 0},
};

// The pre-value slot of the discrete variable W[w]; -1 when W[w] is not one.
constexpr int PreSlotOf(int w) {
  // A linear scan is needed because the rows are not sorted by W index. For w = 1075 it passes the
  // rows with 1037, 1036, 1056 and 1055, then matches ClapetDP0_3.tferme and returns 0. Being
  // constexpr, the lookup can also be done at compile time when w is a constant.
  for (const DiscreteVariable& v : kDiscreteVariables)
    if (v.w == w) return v.preSlot;
  // The marker has to be negative because 0 is a real slot, so callers should compare with -1
  // rather than test for zero. For example, 1035 appears in no row and gives -1, although its
  // neighbours 1036 and 1037 give 3 and 2. The result must not be used as an index before that
  // check.
  return -1;
}
