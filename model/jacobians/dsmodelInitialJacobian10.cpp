// Link 10, the last of the Jacobian chain of initialization.nonlinear[2]: the rest of row 83
// to row 100 (the pressure losses, the tank, the temperature regulator and the f-side densities
// of both exchangers).
// Every entry is written in the order of the system's structure table, checked at compile
// time.
#include "model/jacobians/initial_entries.h"

namespace {
constexpr int kFirst = __COUNTER__ + 1;
}  // namespace

#define E(row, column) LinkEntry<10, __COUNTER__ - kFirst, row, column>(jacobian)

int dsmodelInitialJacobianPart10(CHAIN_LINK_PARAMS) {
  // Row 83: the check valve of VolumeD2's second outlet.
  E(83, 58) = 0.5 * JT(1249);
  E(83, 71) = JT(1244);
  E(83, 72) = JT(1243);
  E(83, 75) = JT(1250);
  E(83, 76) = JT(1244);
  E(83, 87) = -JT(1250);

  // Row 84: PerteDP5.
  E(84, 11) = 2.0 * JT(1257);
  E(84, 35) = -HV(267) * JT(1258) * W[1184];
  E(84, 38) = JT(1260);
  E(84, 39) = JT(1260);
  E(84, 41) = -JT(1261) * JT(7);
  E(84, 42) = -JT(1261) * JT(9);
  E(84, 50) = -HV(267) * JT(1258);
  E(84, 51) = -HV(267) * JT(1262) * DR(8, D);
  E(84, 52) = HV(267) * (-0.5) * JT(1263);
  E(84, 53) = -HV(267) * JT(1258) * W[1129];
  E(84, 57) = HV(267) * (-0.5) * (JT(1263) + JT(1264));
  E(84, 58) = HV(267) * (-0.5) * JT(1264);
  E(84, 59) = 1.0 + JT(1256);
  E(84, 74) = -JT(1257);

  // Row 85: PerteDP6.
  E(85, 33) = -DR(28, D) * JT(1268) * JT(1269);
  E(85, 71) = -HV(67) * JT(1270);
  E(85, 72) = HV(67) * JT(1270);
  E(85, 77) = 1.0 + JT(1271);
  E(85, 78) = JT(1271) - 1.0;

  // Row 86: PerteDP8.
  E(86, 11) = 2.0 * JT(1278);
  E(86, 41) = -DR(32, D) * JT(1276) * JT(4);
  E(86, 72) = -HV(83) * W[1477] * RegularisedSquareDerivative(HV(79), HV(78), W[17], DP[820]);
  E(86, 73) = 1.0 + JT(1277);
  E(86, 74) = -JT(1278);

  // Row 87: ReguTemperature1.
  E(87, 10) = DP[834] * W[1518] * JT(113) + W[1518] * DP[835];
  E(87, 32) = HV(277) * JT(1279) * JT(99);
  E(87, 33) = HV(277) * JT(1279) * JT(101);
  E(87, 79) = -HV(277) * DP[830] * DR(59, T);

  // Row 88: a volume's energy or upstream enthalpy.
  E(88, 32) = JT(100);
  E(88, 33) = JT(102) - W[1304] * JT(1269) - JT(1104);
  E(88, 35) = JT(1280) * W[1184];
  E(88, 38) = JT(1282);
  E(88, 39) = JT(1282);
  E(88, 44) = -JT(1108);
  E(88, 50) = JT(1280);
  E(88, 51) = JT(1283) * DR(8, D);
  E(88, 52) = 0.5 * JT(1284);
  E(88, 53) = JT(1280) * W[1129];
  E(88, 57) = 0.5 * (JT(1284) + JT(1285));
  E(88, 58) = 0.5 * JT(1285);
  E(88, 71) = -JT(1286);
  E(88, 72) = JT(1286);

  // Row 89: Bache1's first port.
  E(89, 71) = -HV(349) * (-0.5) * JT(1287);
  E(89, 72) = -HV(349) * 0.5 * JT(1287);
  E(89, 77) = HV(347);

  // Row 90: Bache1's second port.
  E(90, 72) =
      -HV(349) * 0.5 * DP[1016] * RegularisedSquareDerivative(HV(351), HV(78), W[17], DP[1019]);
  E(90, 73) = -HV(350);

  // Row 91: a volume's energy or upstream enthalpy.
  E(91, 32) = JT(99) - JT(101);
  E(91, 33) = JT(101);
  E(91, 60) = -JT(99);

  // Row 92: PerteDP2.
  E(92, 32) = -JT(1292) * JT(99);
  E(92, 33) = -JT(1292) * JT(101);
  E(92, 35) = -HV(59) * JT(1293) * W[1184];
  E(92, 38) = JT(1295);
  E(92, 39) = JT(1295);
  E(92, 50) = JT(1296);
  E(92, 51) = -HV(59) * JT(1297) * DR(8, D);
  E(92, 52) = HV(59) * (-0.5) * JT(1298);
  E(92, 53) = -HV(59) * JT(1293) * W[1129];
  E(92, 57) = HV(59) * (-0.5) * (JT(1298) + JT(1299));
  E(92, 58) = HV(59) * (-0.5) * JT(1299);
  E(92, 71) = HV(59) * JT(1293);
  E(92, 72) = JT(1296);
  E(92, 78) = JT(1300) - 1.0;
  E(92, 79) = 1.0 + JT(1300);

  // Row 93: the f-side density of cell 1 of EchangeurAPlaques1D1.
  E(93, 26) = -0.5 * JT(1302) * JT(228);
  E(93, 27) = -DR(44, D);
  E(93, 29) = -0.5 * (JT(1302) * JT(233) + JT(234) * JT(1301) * JT(235));
  E(93, 98) = 1.0 - 0.5 * JT(1301) * JT(237);

  // Row 94: the f-side density of cell 2 of EchangeurAPlaques1D1.
  E(94, 19) = -DR(48, D);
  E(94, 20) = -0.5 * JT(1304) * JT(300);
  E(94, 26) = -JT(1305) * JT(228);
  E(94, 29) = -JT(1305) * JT(233) - JT(234) * JT(1303) * JT(235) - 0.5 * JT(1304) * JT(303) -
              0.5 * JT(304) * JT(1303) * JT(235);
  E(94, 95) = 1.0 - 0.5 * JT(1303) * JT(308);
  E(94, 98) = -JT(1303) * JT(237);

  // Row 95: the f-side density of cell 3 of EchangeurAPlaques1D1.
  E(95, 20) = -JT(1307) * JT(300);
  E(95, 21) = -DR(50, D);
  E(95, 22) = -0.5 * JT(1308) * JT(372);
  E(95, 26) = -JT(1309) * JT(228);
  E(95, 29) = JT(1310) - JT(1311) - JT(1307) * JT(303) - JT(304) * JT(1306) * JT(235) -
              0.5 * JT(1308) * JT(377) - 0.5 * JT(378) * JT(1306) * JT(235);
  E(95, 95) = -JT(1306) * JT(308);
  E(95, 96) = 1.0 - 0.5 * JT(1306) * JT(382);
  E(95, 98) = -JT(1306) * JT(237);

  // Row 96: the f-side density of cell 4 of EchangeurAPlaques1D1.
  E(96, 20) = -JT(1313) * JT(300);
  E(96, 22) = -JT(1314) * JT(372);
  E(96, 23) = -DR(52, D);
  E(96, 24) = -0.5 * JT(1315) * JT(451);
  E(96, 26) = -JT(1316) * JT(228);
  E(96, 29) = JT(1317) - JT(1318) - JT(1314) * JT(377) - JT(378) * JT(1312) * JT(235) -
              0.5 * JT(1315) * JT(456) - 0.5 * JT(457) * JT(1312) * JT(235);
  E(96, 95) = -JT(1312) * JT(308);
  E(96, 96) = -JT(1312) * JT(382);
  E(96, 97) = 1.0 - 0.5 * JT(1312) * JT(461);
  E(96, 98) = -JT(1312) * JT(237);

  // Row 97: the f-side density of cell 1 of EchangeurAPlaques1D2.
  E(97, 90) = -0.5 * JT(1320) * JT(653);
  E(97, 91) = -0.5 * (JT(1320) * JT(656) + JT(657) * JT(1319) * JT(658));
  E(97, 92) = -DR(4, D);
  E(97, 100) = 1.0 - 0.5 * JT(1319) * JT(661);

  // Row 98: the f-side density of cell 2 of EchangeurAPlaques1D2.
  E(98, 88) = -DR(22, D);
  E(98, 89) = -0.5 * JT(1322) * JT(747);
  E(98, 90) = -JT(1323) * JT(653);
  E(98, 91) = -JT(1323) * JT(656) - JT(657) * JT(1321) * JT(658) - 0.5 * JT(1322) * JT(750) -
              0.5 * JT(751) * JT(1321) * JT(658);
  E(98, 99) = 1.0 - 0.5 * JT(1321) * JT(752);
  E(98, 100) = -JT(1321) * JT(661);

  // Row 99: the f-side density of cell 3 of EchangeurAPlaques1D2.
  E(99, 4) = -DR(18, D);
  E(99, 5) = -0.5 * JT(1325) * JT(813);
  E(99, 89) = -JT(1326) * JT(747);
  E(99, 90) = -JT(1327) * JT(653);
  E(99, 91) = JT(1328) - JT(1329) - JT(1326) * JT(750) - JT(751) * JT(1324) * JT(658) -
              0.5 * JT(1325) * JT(844) - 0.5 * JT(845) * JT(1324) * JT(658);
  E(99, 94) = 1.0 - 0.5 * JT(1324) * JT(846);
  E(99, 99) = -JT(1324) * JT(752);
  E(99, 100) = -JT(1324) * JT(661);

  // Row 100: the f-side density of cell 4 of EchangeurAPlaques1D2.
  E(100, 2) = -DR(14, D);
  E(100, 3) = -0.5 * JT(1331) * JT(912);
  E(100, 5) = -JT(1332) * JT(813);
  E(100, 89) = -JT(1333) * JT(747);
  E(100, 90) = -JT(1334) * JT(653);
  E(100, 91) = JT(1335) - JT(1336) - JT(1332) * JT(844) - JT(845) * JT(1330) * JT(658) -
               0.5 * JT(1331) * JT(944) - 0.5 * JT(945) * JT(1330) * JT(658);
  E(100, 93) = 1.0 - 0.5 * JT(1330) * JT(946);
  E(100, 94) = -JT(1330) * JT(846);
  E(100, 99) = -JT(1330) * JT(752);
  E(100, 100) = -JT(1330) * JT(661);

  MODEL_BLOCK_ARGS_USED;
  (void)n;
  return 0;
}

static_assert(__COUNTER__ - kFirst == initial2_structure::EntriesOfPart(10),
              "link 10 writes every entry of its part");
#undef E
