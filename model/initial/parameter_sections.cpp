// The first-call section (constants, string slots, the saved homotopy start values) and the
// parameters-changed section (parameter checks, bound parameters, derived parameters), which
// run from dsblock_model through dsmodelParameters and dsmodelParametersPart2 into the first
// part of dsmodelStartValues.
#include "model/kit/model_blocks.h"
#include "model/kit/model_interface.h"
#include "model/kit/model_services.h"
#include "model/plant/boundary_states.h"
#include "model/plant/families.h"
#include "model/plant/temperature_regulator.h"
#include "source/checked.h"
#include "source/messages.h"

namespace {

// ---- First-call constants ----

struct ConstantRun {
  double value;
  int first;
  int last;
};

// The model's constants in W, as runs of consecutive entries.
constexpr ConstantRun kFirstCallConstants[] = {
    // gravity
    {9.80665, 44, 44}, {9.80665, 374, 374}, {9.80665, 1092, 1092}, {9.80665, 1147, 1147},
    {9.80665, 1202, 1202}, {9.80665, 1267, 1267}, {9.80665, 1297, 1297}, {9.80665, 1346, 1346},
    {9.80665, 1442, 1442}, {9.80665, 1473, 1473}, {9.80665, 2339, 2339},
    // pi
    {3.141592653589793, 45, 45}, {3.141592653589793, 82, 82}, {3.141592653589793, 103, 103},
    {3.141592653589793, 127, 127}, {3.141592653589793, 216, 216},
    {3.141592653589793, 246, 246}, {3.141592653589793, 275, 275},
    {3.141592653589793, 337, 337}, {3.141592653589793, 375, 375},
    {3.141592653589793, 1034, 1034}, {3.141592653589793, 1047, 1047},
    {3.141592653589793, 1053, 1053}, {3.141592653589793, 1066, 1066},
    {3.141592653589793, 1072, 1072}, {3.141592653589793, 1093, 1093},
    {3.141592653589793, 1148, 1148}, {3.141592653589793, 1203, 1203},
    {3.141592653589793, 1249, 1249}, {3.141592653589793, 1256, 1256},
    {3.141592653589793, 1268, 1268}, {3.141592653589793, 1298, 1298},
    {3.141592653589793, 1347, 1347}, {3.141592653589793, 1391, 1391},
    {3.141592653589793, 1443, 1443}, {3.141592653589793, 1474, 1474},
    {3.141592653589793, 2318, 2318}, {3.141592653589793, 2340, 2340},
    {5.0, 399, 399}, {5.0, 686, 686},
    {2.0, 294, 294}, {2.0, 1088, 1091}, {2.0, 1143, 1146}, {2.0, 1198, 1201}, {2.0, 1542, 1542},
    {1e-06, 2282, 2282},
    {1.0, 7, 7}, {1.0, 39, 39}, {1.0, 75, 75}, {1.0, 79, 79}, {1.0, 101, 102}, {1.0, 108, 108},
    {1.0, 146, 146}, {1.0, 179, 179}, {1.0, 209, 209}, {1.0, 213, 213}, {1.0, 239, 239},
    {1.0, 243, 243}, {1.0, 268, 268}, {1.0, 272, 272}, {1.0, 295, 295}, {1.0, 298, 298},
    {1.0, 301, 301}, {1.0, 330, 330}, {1.0, 334, 334}, {1.0, 356, 356}, {1.0, 369, 369},
    {1.0, 400, 400}, {1.0, 405, 406}, {1.0, 660, 660}, {1.0, 673, 673}, {1.0, 687, 687},
    {1.0, 692, 693}, {1.0, 947, 947}, {1.0, 960, 960}, {1.0, 976, 976}, {1.0, 1007, 1007},
    {1.0, 1045, 1046}, {1.0, 1064, 1065}, {1.0, 1083, 1084}, {1.0, 1138, 1139},
    {1.0, 1193, 1194}, {1.0, 1262, 1262}, {1.0, 1292, 1292}, {1.0, 1325, 1325},
    {1.0, 1341, 1341}, {1.0, 1372, 1372}, {1.0, 1409, 1409}, {1.0, 1437, 1437},
    {1.0, 1468, 1468}, {1.0, 1512, 1512}, {1.0, 1540, 1541}, {1.0, 1543, 1544},
    {1.0, 2247, 2247}, {1.0, 2272, 2274}, {1.0, 2308, 2309}, {1.0, 2313, 2314},
    {1.0, 2334, 2334},
    {0.0, 0, 6}, {0.0, 11, 11}, {0.0, 35, 35}, {0.0, 40, 41}, {0.0, 73, 74}, {0.0, 77, 78},
    {0.0, 124, 124}, {0.0, 145, 145}, {0.0, 150, 150}, {0.0, 178, 178}, {0.0, 183, 183},
    {0.0, 207, 208}, {0.0, 211, 212}, {0.0, 237, 238}, {0.0, 241, 242}, {0.0, 266, 267},
    {0.0, 270, 271}, {0.0, 300, 300}, {0.0, 304, 304}, {0.0, 312, 312}, {0.0, 328, 329},
    {0.0, 332, 333}, {0.0, 370, 371}, {0.0, 975, 975}, {0.0, 980, 980}, {0.0, 1006, 1006},
    {0.0, 1010, 1010}, {0.0, 1033, 1033}, {0.0, 1052, 1052}, {0.0, 1071, 1071},
    {0.0, 1085, 1085}, {0.0, 1120, 1120}, {0.0, 1140, 1140}, {0.0, 1175, 1175},
    {0.0, 1195, 1195}, {0.0, 1230, 1230}, {0.0, 1248, 1248}, {0.0, 1255, 1255},
    {0.0, 1263, 1264}, {0.0, 1293, 1294}, {0.0, 1342, 1343}, {0.0, 1388, 1388},
    {0.0, 1408, 1408}, {0.0, 1412, 1412}, {0.0, 1424, 1424}, {0.0, 1438, 1439},
    {0.0, 1469, 1470}, {0.0, 2246, 2246}, {0.0, 2250, 2250}, {0.0, 2254, 2254},
    {0.0, 2277, 2279}, {0.0, 2317, 2317}, {0.0, 2335, 2336},
};

// Further constants that no later equation reads or changes.
constexpr ConstantRun kFurtherConstants[] = {
    {1.0, 15, 16}, {1.0, 19, 20}, {1.0, 23, 24}, {1.0, 37, 38}, {1.0, 58, 59}, {1.0, 61, 62},
    {1.0, 96, 97}, {1.0, 99, 100}, {1.0, 122, 123}, {1.0, 140, 141}, {1.0, 143, 144},
    {1.0, 164, 165}, {1.0, 168, 169}, {1.0, 172, 173}, {1.0, 176, 177}, {1.0, 196, 197},
    {1.0, 199, 200}, {1.0, 203, 206}, {1.0, 233, 236}, {1.0, 262, 265}, {1.0, 290, 293},
    {1.0, 306, 307}, {1.0, 310, 311}, {1.0, 314, 317}, {1.0, 351, 352}, {1.0, 354, 355},
    {1.0, 367, 368}, {1.0, 385, 388}, {1.0, 650, 651}, {1.0, 653, 654}, {1.0, 656, 659},
    {1.0, 671, 672}, {1.0, 684, 685}, {1.0, 937, 938}, {1.0, 940, 941}, {1.0, 943, 946},
    {1.0, 958, 959}, {1.0, 971, 972}, {1.0, 994, 995}, {1.0, 998, 1001}, {1.0, 1004, 1005},
    {1.0, 1022, 1023}, {1.0, 1025, 1026}, {1.0, 1028, 1029}, {1.0, 1031, 1032},
    {1.0, 1039, 1040}, {1.0, 1043, 1044}, {1.0, 1058, 1059}, {1.0, 1062, 1063},
    {1.0, 1077, 1078}, {1.0, 1081, 1082}, {1.0, 1124, 1127}, {1.0, 1179, 1182},
    {1.0, 1234, 1237}, {1.0, 1251, 1254}, {1.0, 1258, 1261}, {1.0, 1278, 1281},
    {1.0, 1310, 1311}, {1.0, 1313, 1314}, {1.0, 1339, 1340}, {1.0, 1358, 1361},
    {1.0, 1386, 1387}, {1.0, 1404, 1407}, {1.0, 1426, 1429}, {1.0, 1432, 1435},
    {1.0, 1453, 1454}, {1.0, 1456, 1457}, {1.0, 1485, 1488}, {1.0, 2252, 2253},
    {1.0, 2256, 2259}, {1.0, 2270, 2271}, {1.0, 2310, 2311}, {1.0, 2315, 2316},
    {1.0, 2329, 2330}, {1.0, 2332, 2333}, {1.0, 2350, 2353},
    {0.0, 1520, 1520}, {0.0, 1528, 1528}, {0.0, 1531, 1531}, {0.0, 2312, 2312},
    {100000.0, 36, 36}, {100000.0, 313, 313}, {100000.0, 1425, 1425}, {100000.0, 2255, 2255},
};

static_assert(AllOf(kFirstCallConstants,
                    [](ConstantRun r) { return IsAuxiliary(r.first) && IsAuxiliary(r.last); }),
              "constant out of range");
static_assert(AllOf(kFurtherConstants,
                    [](ConstantRun r) { return IsAuxiliary(r.first) && IsAuxiliary(r.last); }),
              "constant out of range");

template <size_t N>
void SetConstants(double* W, const ConstantRun (&runs)[N]) {
  for (const ConstantRun& run : runs)
    for (int i = run.first; i <= run.last; ++i) W[i] = run.value;
}

// The initial values of the model's String variables, slots 0 to 49.
constexpr const char* kStringSlots[ModelStringSlotCount] = {
    "End of simulation", "1201VA-", "A", "F", "F", "1203 SN1", "niveau 1201BA min1",
    "1202 SN1", "niveau 1201BA max1", "1201 SN2", "niveau 1201BA min2", "1203 SN2",
    "niveau 1201BA min3", "1202 SN2", "niveau 1201BA min3", "1201 SN1", "niveau 1201BA max2",
    "1203 AA-", "niv. max KRV1201BA", "1201 AA-", "perte KRV par niv. min3 KRV1201BA",
    "1203 AA-", "niv. min2 KRV1201BA", "1201KS-", "KRV indisponible", "1101AA",
    "reprise en secours", "1100KS", "pompage en service", "1101PO", "LKB", "D", "", "", "",
    "", "1102PO", "LKI", "D", "", "", "", "", "1103PO", "LKO", "D", "", "", "", "",
};

// ---- Parameter checks ----

struct ParameterCheck {
  const char* condition;
  int dp;       // tested as DP[dp] > DP[other], or DP[dp] > 0 when other is -1
  int other;
  const char* message;
};

constexpr const char* kVolumeMessage = "Volume non-positive";

constexpr ParameterCheck kChecks[] = {
    {"VolumeA1.V > 0", 1, -1, kVolumeMessage},
    {"VolumeD2.V > 0", 38, -1, kVolumeMessage},
    {"VolumeC2.V > 0", 42, -1, kVolumeMessage},
    {"VolumeD3.V > 0", 68, -1, kVolumeMessage},
    {"VolumeC1.V > 0", 132, -1, kVolumeMessage},
    {"VolumeD1.V > 0", 136, -1, kVolumeMessage},
    {"VolumeC3.V > 0", 797, -1, kVolumeMessage},
    {"ReguTemperature1.Limiteur1.maxval > ReguTemperature1.Limiteur1.minval", 843, 844,
     LimiterMessage},
    {"ReguTemperature1.Limiteur2.maxval > ReguTemperature1.Limiteur2.minval", 848, 849,
     LimiterMessage},
    {"VolumeA2.V > 0", 990, -1, kVolumeMessage},
};

void CheckParameters(const double* DP) {
  for (const ParameterCheck& c : kChecks) {
    const double bound = c.other >= 0 ? DP[c.other] : 0.0;
    if (!(DP[c.dp] > bound)) RuntimeAssert(0, c.condition, c.message);
  }
}

// ---- Bound parameters ----

struct Binding {
  int w;
  int dp;
};

// Auxiliary variables bound to a parameter (directly or through a chain of copies).
constexpr Binding kBindings[] = {
    // medium mode of every component
    {9, 0}, {43, 0}, {81, 0}, {126, 0}, {215, 0}, {245, 0}, {274, 0}, {336, 0}, {373, 0},
    {403, 0}, {404, 0}, {690, 0}, {691, 0}, {1087, 0}, {1142, 0}, {1197, 0}, {1266, 0},
    {1296, 0}, {1345, 0}, {1390, 0}, {1441, 0}, {1472, 0}, {2281, 0}, {2338, 0},
    {148, 0}, {181, 0}, {303, 0}, {978, 0}, {1009, 0}, {1411, 0}, {2249, 0},  // the volumes
    // opening command of VanneTOR2, stop signal
    {1436, 801}, {974, 131},
    // temperature regulator
    {1499, 823}, {1500, 823}, {1503, 823}, {1501, 824}, {1502, 824}, {1504, 824},
    {1508, 828}, {1509, 825}, {1510, 826}, {1521, 826}, {1530, 826}, {1511, 827},
    {1514, 831}, {1515, 832}, {1539, 858},
    // level regulator: pulse lengths and parameters of the level switches
    {1563, 870}, {1561, 870}, {1562, 870}, {1565, 870},
    {1593, 867}, {1599, 867}, {1600, 867}, {1601, 867},
    {1695, 914}, {1696, 921}, {1688, 915}, {1697, 916}, {1685, 863}, {1686, 863},
    {1676, 904}, {1677, 911}, {1669, 905}, {1678, 906}, {1666, 863}, {1667, 863},
    {1657, 894}, {1658, 901}, {1650, 895}, {1659, 896}, {1647, 862}, {1648, 862},
    {1619, 874}, {1620, 881}, {1612, 875}, {1621, 876}, {1609, 861}, {1610, 861},
    {1638, 884}, {1639, 891}, {1631, 885}, {1640, 886}, {1628, 860}, {1629, 860},
    {1722, 925}, {1723, 932}, {1715, 926}, {1724, 927}, {1712, 859}, {1713, 859},
    // pump command
    {1772, 942}, {1793, 949}, {1791, 949}, {1792, 949}, {1795, 949},
    {1856, 946}, {1862, 946}, {1863, 946}, {1864, 946},
    {1981, 960}, {1987, 960}, {1988, 960}, {1989, 960},
    {2017, 939}, {2062, 939}, {2087, 939}, {2088, 939}, {2069, 939}, {2072, 939},
    {2019, 970}, {2020, 970}, {2022, 970},
    {2106, 974}, {2112, 974}, {2113, 974}, {2114, 974},
    {2128, 982}, {2054, 982},
    {1819, 935}, {1804, 954}, {1886, 948}, {1857, 945}, {1889, 955},
    {1756, 941}, {1936, 965}, {2061, 979}, {1586, 869},
    // the TPL input of CmdPompes.STPO1 and its pulse length, for both pulses
    {1830, 936}, {1829, 936}, {1827, 952}, {1832, 952},
    // CmdPompes.STPO2 as STPO1: second AND input, start enable, routing flag, TPL input and
    // pulse length, IMP1 length and initial input, start delay
    {1897, 956}, {1929, 968}, {1944, 937}, {1955, 938}, {1954, 938}, {1952, 966},
    {1957, 966}, {2011, 962}, {2014, 969}, {1982, 959},
    // CmdPompes.STPO3 as STPO1: TPL input and pulse length, IMP1 length and initial input,
    // start delay
    {2080, 940}, {2079, 940}, {2077, 980}, {2082, 980}, {2136, 976}, {2139, 983}, {2107, 973},
    // the command/run discrepancy timers TEX4 and the set inputs of RAZ2, per sequence
    {1788, 947}, {1913, 961}, {2038, 975}, {1870, 953}, {1995, 967}, {2120, 981},
    // the routing flags and inhibits that the parameter negations read, per sequence
    {1822, 935}, {1947, 937}, {1884, 946}, {2009, 960}, {2134, 974},
    // ReguNiveau1.STVanneTOR1: the IMP1 initial input, the start delay of POVanneTOR.TEX1 and
    // the delay of its discrepancy timer TEX4
    {1589, 873}, {1594, 866}, {1558, 868},
};

// Auxiliary variables bound to another auxiliary variable, copied after the parameters.
struct AuxiliaryBinding {
  int w;
  int from;
};

constexpr AuxiliaryBinding kAuxiliaryBindings[] = {
    {8, 1},      // a medium mode bound to a first-call constant
    {973, 974},  // the stop signal, through its connector
};

static_assert(AllOf(kBindings, [](Binding b) { return IsAuxiliary(b.w) && IsParameter(b.dp); }),
              "binding out of range");
static_assert(AllOf(kAuxiliaryBindings,
                    [](AuxiliaryBinding b) { return IsAuxiliary(b.w) && IsAuxiliary(b.from); }),
              "binding out of range");

void CopyBoundParameters(double* W, const double* DP) {
  for (const Binding& b : kBindings) W[b.w] = DP[b.dp];
  for (const AuxiliaryBinding& b : kAuxiliaryBindings) W[b.w] = W[b.from];
}

// ---- Derived parameters ----

// The families in the order of this section.
constexpr MotorId kSectionMotors[] = {Moteur2, Moteur1, Moteur3};
constexpr LossId kSectionLosses[] = {PerteDP1, PerteDP4, PerteDP5, PerteDP6,
                                     PerteDP3, PerteDP7, PerteDP8, PerteDP2};
constexpr PumpRow kSectionPumps[] = {
    {Pump3, PumpOrder::FlowFirst}, {Pump1, PumpOrder::FlowFirst}, {Pump2, PumpOrder::FlowFirst}};

void MotorConstants(double* W, const double* DP) {
  for (MotorId m : kSectionMotors) MotorConstant(kMotors[m], W, DP);
}

// Flow section, wetted perimeter and friction coefficient of each pipe.
void PressureLossGeometry(double* W, const double* DP) {
  for (LossId id : kSectionLosses) {
    const PressureLoss& p = kLosses[id];
    PressureLossArea(p, W, DP);
    PressureLossPerimeter(p, W, DP);
    PressureLossFriction(p, W, DP);
  }
}

void PressureLossRoughnessLimits(double* W, const double* DP) {
  for (LossId id : kSectionLosses) PressureLossRoughness(kLosses[id], W, DP);
}

void PumpCharacteristics(double* W, const double* DP) {
  for (const PumpRow& row : kSectionPumps) PumpCharacteristic(row, W, DP);
}

// Boolean parameter logic as 0.0/1.0 values.
struct Negation {
  int x;
  int y;
};

constexpr Negation kNegations[] = {
    {1940, 1939}, {1948, 1947}, {1585, 1584}, {2065, 2064}, {2073, 2072},
    {2135, 2134}, {1815, 1814}, {1823, 1822}, {1885, 1884}, {2010, 2009},
    {1990, 1989}, {2115, 2114}, {1602, 1601}, {1865, 1864},
    // CmdPompes.STPO1: the negated TPL input of TPL.IMP2, the stop-path routing flag and the
    // trigger of the start-up pulse
    {1835, 1830}, {1834, 1829}, {1825, 1819}, {1888, 1864},
    // the same for CmdPompes.STPO2 and CmdPompes.STPO3
    {1960, 1955}, {1959, 1954}, {1950, 1944}, {2013, 1989},
    {2085, 2080}, {2084, 2079}, {2138, 2114},
    // the trigger of ReguNiveau1.STVanneTOR1.IMP1: NOT its inhibit
    {1588, 1601},
};

void BooleanParameterLogic(double* W, const double* DP) {
  // A NaN compares unequal to 0 and therefore negates to 0.
  for (const Negation& n : kNegations) W[n.x] = W[n.y] == 0 ? 1.0 : 0.0;
  RegulatorSwitches(W, DP);
}

void OtherProducts(double* W, const double* DP) {
  for (const PlateExchanger& x : kExchangers) {
    ExchangerChannels(x, W, DP);
    ExchangerCellFactor(x, W, DP);
  }
  ValveCapacityProduct(kValveCapacities[VanneUtil], W, DP);
  ValveCapacityProduct(kValveCapacities[VanneFuite], W, DP);
  W[2275] = DP[1008] / 2;
  W[2276] = DP[1010] / 2;
}

}  // namespace

void FirstCallSection(double* W, ModelInstanceData* modelData) {
  SetConstants(W, kFirstCallConstants);
  for (int n = 0; n < ModelStringSlotCount; ++n) StringSlotSet(modelData, kStringSlots[n], n);
}

void dsmodelParameters(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) {
    if (SectionActive() != 0) {
      SetConstants(W, kFurtherConstants);
      // The start values of the homotopy's iteration variables, as they are now.
      if (modelData->head.homotopyActive == 0)
        dsmodelHomotopyStartValues(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER,
                                   strings, modelData, 1);
    }
    if (ParametersChangedSection(modelData)) {
      CheckParameters(DP);
      CopyBoundParameters(W, DP);
    }
  }
  BlockExit(modelData, QiErr);
}

void dsmodelParametersPart2(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive() != 0) {
    MotorConstants(W, DP);
    PressureLossGeometry(W, DP);
    PumpCharacteristics(W, DP);
    RegulatorGainReciprocal(W);
    RegulatorIntegratorGain(W);
    BoundaryEnthalpies(W, DP);
  }
  BlockExit(modelData, QiErr);
}

void dsmodelStartValues(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) {
    if (SectionActive() != 0) {
      BooleanParameterLogic(W, DP);
      OtherProducts(W, DP);
      BoundaryStates(W, DP);
      PressureLossRoughnessLimits(W, DP);
    }
    StartValueSections(MODEL_BLOCK_ARGS);
  }
  BlockExit(modelData, QiErr);
}
