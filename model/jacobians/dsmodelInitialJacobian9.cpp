// Link 9 of the Jacobian chain of initialization.nonlinear[2]: the rest of row 53 to the start
// of row 83 (the last cells of EchangeurAPlaques1D2, the volumes, the check valves, the pumps
// and motors), then the call of link 10.
// Every entry is written in the order of the system's structure table, checked at compile
// time.
#include "model/jacobians/initial_entries.h"

namespace {
constexpr int kFirst = __COUNTER__ + 1;
}  // namespace

#define E(row, column) LinkEntry<9, __COUNTER__ - kFirst, row, column>(jacobian)

int dsmodelInitialJacobianPart9(CHAIN_LINK_PARAMS) {
  // Row 53: the f-side energy of cell 4 of EchangeurAPlaques1D2.
  E(53, 71) = JT(930);
  E(53, 72) = JT(957);
  E(53, 76) = JT(930);
  E(53, 81) = JT(961);
  E(53, 82) = JT(961);
  E(53, 89) = JT(962) * JT(747);
  E(53, 90) = JT(963) * JT(653);
  E(53, 91) = W[742] - W[743] + JT(964) + JT(965) + JT(966) * JT(658) + JT(949) * JT(944) +
              0.5 * JT(945) * JT(948) * JT(658);
  E(53, 93) = 0.5 * JT(948) * JT(946) - JT(947);
  E(53, 94) = JT(948) * JT(846);
  E(53, 99) = JT(948) * JT(752);
  E(53, 100) = JT(948) * JT(661);

  // Row 54: the f-side viscosity of cell 4 of EchangeurAPlaques1D2.
  E(54, 2) = -JT(967) * DR(14, T);
  E(54, 3) = 1.0 - 0.5 * JT(970) * JT(912);
  E(54, 5) = -JT(971) * JT(813);
  E(54, 89) = -JT(972) * JT(747);
  E(54, 90) = -JT(973) * JT(653);
  E(54, 91) = JT(974) - JT(975) - JT(971) * JT(844) - JT(845) * JT(969) * JT(658) -
              0.5 * JT(970) * JT(944) - 0.5 * JT(945) * JT(969) * JT(658);
  E(54, 93) = -0.5 * JT(969) * JT(946) - ViscosityByDensity(kCellSides[D2f4], W);
  E(54, 94) = -JT(969) * JT(846);
  E(54, 99) = -JT(969) * JT(752);
  E(54, 100) = -JT(969) * JT(661);

  // Row 55: the c-side pressure of cell 5 of EchangeurAPlaques1D2.
  E(55, 9) = -(JT(983) * DR(12, T) + JT(985) * DR(12, D));
  E(55, 13) = JT(987);
  E(55, 35) = -JT(987) * W[1184];
  E(55, 38) = JT(989);
  E(55, 39) = JT(989);
  E(55, 50) = JT(990);
  E(55, 51) = -JT(991) * DR(8, D);
  E(55, 52) = -0.5 * JT(992);
  E(55, 53) = -JT(987) * W[1129];
  E(55, 57) = -0.5 * (JT(992) + JT(993));
  E(55, 58) = -0.5 * JT(993);
  E(55, 71) = JT(987);
  E(55, 72) = JT(990);
  E(55, 76) = JT(987);
  E(55, 80) = 1.0 - JT(994);
  E(55, 81) = -1.0 - JT(994);

  // Row 56: the f-side inlet pressure of EchangeurAPlaques1D2.
  E(56, 0) = -(JT(1002) * DR(2, T) + JT(1004) * DR(2, D));
  E(56, 3) = JT(1007) * JT(912);
  E(56, 5) = JT(1008) * JT(813);
  E(56, 89) = JT(1009) * JT(747);
  E(56, 90) = JT(1010) * JT(653);
  E(56, 91) = JT(1011) + JT(1012) + JT(1013) * JT(658) + JT(1007) * JT(944) +
              JT(945) * JT(1006) * JT(658) - JT(1000) * JT(1014);
  E(56, 93) = JT(1006) * JT(946);
  E(56, 94) = JT(1006) * JT(846);
  E(56, 99) = JT(1006) * JT(752);
  E(56, 100) = JT(1006) * JT(661);

  // Row 57: the c-side energy of cell 5 of EchangeurAPlaques1D2.
  E(57, 0) = JT(1028) * DR(2, T) + JT(1030) * DR(2, D) + JT(1032);
  E(57, 3) = 0.5 * JT(1036) * JT(912);
  E(57, 5) = 0.5 * JT(1037) * JT(813);
  E(57, 9) = JT(1047) * DR(12, T) + JT(1050) * DR(12, D) + JT(1052) + JT(82);
  E(57, 13) = JT(1055);
  E(57, 35) = JT(1054) * W[1184];
  E(57, 38) = JT(1057);
  E(57, 39) = JT(1057);
  E(57, 50) = JT(1054);
  E(57, 51) = JT(1058) * DR(8, D);
  E(57, 52) = 0.5 * JT(1059);
  E(57, 53) = JT(1054) * W[1129];
  E(57, 57) = 0.5 * (JT(1059) + JT(1060));
  E(57, 58) = 0.5 * JT(1060);
  E(57, 71) = JT(1055);
  E(57, 72) = JT(1054);
  E(57, 76) = JT(1055);
  E(57, 80) = JT(1062);
  E(57, 81) = JT(1062);
  E(57, 86) = JT(81);
  E(57, 89) = 0.5 * JT(1063) * JT(747);
  E(57, 90) = 0.5 * JT(1064) * JT(653);
  E(57, 91) =
      0.5 * (JT(1065) + JT(1066) + JT(1036) * JT(944) + JT(945) * JT(1035) * JT(658)) + JT(1067);
  E(57, 93) = 0.5 * JT(1035) * JT(946);
  E(57, 94) = 0.5 * JT(1035) * JT(846);
  E(57, 99) = 0.5 * JT(1035) * JT(752);
  E(57, 100) = 0.5 * JT(1035) * JT(661);

  // Row 58: the f-side energy of cell 5 of EchangeurAPlaques1D2.
  E(58, 0) = JT(1070) * DR(2, T) + JT(1072) * DR(2, D) - JT(1032) - JT(663);
  E(58, 1) = JT(663);
  E(58, 3) = 0.5 * JT(1075) * JT(912);
  E(58, 5) = 0.5 * JT(1076) * JT(813);
  E(58, 9) = JT(1079) * DR(12, T) - JT(1080) * DR(12, D) - JT(1052);
  E(58, 13) = JT(1053);
  E(58, 35) = -JT(1053) * W[1184];
  E(58, 38) = JT(1082);
  E(58, 39) = JT(1082);
  E(58, 50) = JT(1083);
  E(58, 51) = -JT(1084) * DR(8, D);
  E(58, 52) = -0.5 * JT(1085);
  E(58, 53) = -JT(1053) * W[1129];
  E(58, 57) = -0.5 * (JT(1085) + JT(1086));
  E(58, 58) = -0.5 * JT(1086);
  E(58, 71) = JT(1053);
  E(58, 72) = JT(1083);
  E(58, 76) = JT(1053);
  E(58, 80) = JT(1087);
  E(58, 81) = JT(1087);
  E(58, 89) = 0.5 * JT(1088) * JT(747);
  E(58, 90) = 0.5 * JT(1089) * JT(653);
  E(58, 91) = W[743] - W[744] + 0.5 * (JT(1091) + JT(1092) + JT(1093) * JT(658)) - JT(1067);
  E(58, 93) = 0.5 * JT(1074) * JT(946);
  E(58, 94) = 0.5 * JT(1074) * JT(846);
  E(58, 99) = 0.5 * JT(1074) * JT(752);
  E(58, 100) = 0.5 * JT(1074) * JT(661);

  // Row 59: a volume's energy or upstream enthalpy.
  E(59, 35) = JT(1094) * W[1184];
  E(59, 38) = JT(1096) - W[992];
  E(59, 39) = JT(1096);
  E(59, 40) = W[1002] * JT(1097);
  E(59, 41) = -JT(8);
  E(59, 42) = W[1002] * JT(1098) - JT(10);
  E(59, 50) = W[14] - W[1003];
  E(59, 51) = JT(1100) * DR(8, D) - JT(1101);
  E(59, 52) = 0.5 * JT(1102);
  E(59, 53) = JT(1099) * W[1129];
  E(59, 56) = W[996];
  E(59, 57) = 0.5 * (JT(1102) + JT(1103));
  E(59, 58) = 0.5 * JT(1103);

  // Row 60: a volume's energy or upstream enthalpy.
  E(60, 33) = JT(1104);
  E(60, 35) = JT(1105) * W[1184];
  E(60, 38) = JT(1107);
  E(60, 39) = W[992] + JT(1107);
  E(60, 44) = JT(1108);
  E(60, 49) = W[1002];
  E(60, 50) = W[1027] - W[56];
  E(60, 51) = JT(1110) * DR(8, D);
  E(60, 52) = 0.5 * JT(1111);
  E(60, 53) = JT(1109) * W[1129];
  E(60, 56) = W[996];
  E(60, 57) = 0.5 * (JT(1111) + JT(1112));
  E(60, 58) = 0.5 * JT(1112);

  // Row 61: a volume's upstream enthalpy.
  E(61, 34) = JT(1113);
  E(61, 38) = 1.0;
  E(61, 42) = JT(1114);

  // Row 62: ClapetDP0_1.
  E(62, 35) = JT(1115) * W[1184];
  E(62, 38) = JT(1117);
  E(62, 39) = JT(1117);
  E(62, 57) = JT(1118);
  E(62, 58) = JT(1118) + JT(1119);
  E(62, 59) = -JT(1119);

  // Row 63: the torque of PompeCentrifugeDyn1 and Moteur1.
  E(63, 51) = HV(219) * HV(218) * 9.80665 * JT(1121) * DR(8, D);
  E(63, 52) = JT(1122);
  E(63, 53) = HV(220) * JT(1123) * JT(1150);
  E(63, 54) = -DP[149];
  E(63, 55) =
      JT(1150) * JT(1151) + HV(247) * JT(1144) * JT(1156) + W[1103] * JT(1157) + DP[146] * W[1100];
  E(63, 57) = JT(1122);

  // Row 64: Moteur1.
  E(64, 54) = DP[148];
  E(64, 55) = W[1048] * W[1100];

  // Row 65: a volume's energy or upstream enthalpy.
  E(65, 42) = JT(1158);
  E(65, 43) = JT(1159);
  E(65, 51) = -2.0;
  E(65, 56) = 1.0;

  // Row 66: ClapetDP0_2.
  E(66, 51) = JT(1161) * DR(8, D);
  E(66, 52) = JT(1162) + JT(1163);
  E(66, 53) = JT(1160) * W[1129];
  E(66, 57) = JT(1162);
  E(66, 59) = -JT(1163);

  // Row 67: the torque of PompeCentrifugeDyn3 and Moteur3.
  E(67, 40) = -HV(184) * HV(183) * 4.903325 * JT(1166) * JT(1097);
  E(67, 42) = -HV(184) * HV(183) * 4.903325 * JT(1166) * JT(1098);
  E(67, 45) = JT(1167);
  E(67, 46) = HV(185) * JT(1168) * JT(1195);
  E(67, 47) = -DP[160];
  E(67, 48) =
      JT(1195) * JT(1196) + HV(212) * JT(1189) * JT(1201) + W[1213] * JT(1202) + DP[157] * W[1210];
  E(67, 49) = HV(184) * HV(183) * 4.903325 * JT(1166);
  E(67, 57) = JT(1167);

  // Row 68: Moteur3.
  E(68, 47) = DP[159];
  E(68, 48) = W[1067] * W[1210];

  // Row 69: ClapetDP0_3.
  E(69, 45) = JT(1203);
  E(69, 50) = WhenClear(W[1073]);
  E(69, 59) = -JT(1203);

  // Row 70: the head of PompeCentrifugeDyn1.
  E(70, 51) = (-9.80665) * W[1110] * DR(8, D);
  E(70, 52) = 1.0 - JT(1204);
  E(70, 53) = HV(220) * (-9.80665) * (HV(222) * HV(224) + HV(248) * Selected(HV(221), 1.0, -1.0)) *
              JT(1205);
  E(70, 55) = (-19.6133) * JT(1205) * W[1118] * W[1095];
  E(70, 57) = -1.0 - JT(1204);

  // Row 71: a volume's energy or upstream enthalpy.
  E(71, 43) = JT(1158);
  E(71, 44) = JT(1159);
  E(71, 51) = -2.0 * JT(1206);
  E(71, 56) = JT(1206) - WhenSet(HV(346));

  // Row 72: the characteristic of PompeCentrifugeDyn1.
  E(72, 51) = JT(1208) * DR(8, D) + JT(1101);
  E(72, 52) = JT(1209);
  E(72, 53) = W[1116] * W[1129] + HV(220) * JT(1123) * JT(1213);
  E(72, 55) =
      JT(1213) * JT(1151) + HV(247) * JT(1212) * JT(1156) - JT(1210) * JT(1157) - W[1050] * W[1100];
  E(72, 56) = -2.0 * W[996];
  E(72, 57) = JT(1209);

  // Row 73: the head of PompeCentrifugeDyn2.
  E(73, 35) = HV(146) * (-9.80665) * (HV(149) * HV(147) + HV(148) * Selected(HV(153), 1.0, -1.0)) *
              JT(1214);
  E(73, 37) = (-19.6133) * JT(1214) * W[1173] * W[1150];
  E(73, 38) = JT(1215);
  E(73, 39) = JT(1215);
  E(73, 57) = -1.0 - JT(1216);
  E(73, 58) = 1.0 - JT(1216);

  // Row 74: a volume's energy or upstream enthalpy.
  E(74, 34) = -JT(1114);
  E(74, 38) = -WhenClear(HV(345));
  E(74, 39) = -WhenSet(HV(345));
  E(74, 44) = -JT(1113);

  // Row 75: the characteristic of PompeCentrifugeDyn2.
  E(75, 35) = W[1171] * W[1184] + HV(146) * JT(42) * JT(1220);
  E(75, 37) =
      JT(1220) * JT(70) + HV(177) * JT(1219) * JT(75) - JT(1217) * JT(76) - W[106] * W[1155];
  E(75, 38) = JT(1223) + W[992];
  E(75, 39) = JT(1223) - W[992];
  E(75, 57) = JT(1224);
  E(75, 58) = JT(1224);

  // Row 76: the head of PompeCentrifugeDyn3.
  E(76, 40) = 4.903325 * JT(1225) * JT(1097);
  E(76, 42) = 4.903325 * JT(1225) * JT(1098);
  E(76, 45) = 1.0 - JT(1226);
  E(76, 46) = HV(185) * (-9.80665) * (HV(187) * HV(189) + HV(213) * Selected(HV(186), 1.0, -1.0)) *
              JT(1227);
  E(76, 48) = (-19.6133) * JT(1227) * W[1228] * W[1205];
  E(76, 49) = (-4.903325) * JT(1225);
  E(76, 57) = -1.0 - JT(1226);

  // Row 77: the mass flow of PompeCentrifugeDyn3.
  E(77, 40) = 0.5 * JT(1228) * JT(1097);
  E(77, 42) = 0.5 * JT(1228) * JT(1098);
  E(77, 45) = JT(1229);
  E(77, 46) = -W[1239];
  E(77, 49) = -0.5 * JT(1228);
  E(77, 50) = 1.0;
  E(77, 57) = JT(1229);

  // Row 78: a volume's energy or upstream enthalpy.
  E(78, 40) = JT(1230) * JT(1097) - JT(1098);
  E(78, 42) = JT(1230) * JT(1098);
  E(78, 44) = -JT(1097);
  E(78, 49) = -WhenSet(HV(182));

  // Row 79: the characteristic of PompeCentrifugeDyn3.
  E(79, 40) = -JT(1234) * JT(1097);
  E(79, 42) = -JT(1234) * JT(1098);
  E(79, 45) = JT(1235);
  E(79, 46) = HV(185) * JT(1168) * JT(1241);
  E(79, 48) =
      JT(1241) * JT(1196) + HV(212) * JT(1240) * JT(1201) - JT(1236) * JT(1202) - W[1069] * W[1210];
  E(79, 49) = JT(1233) - W[1002];
  E(79, 50) = W[1226];
  E(79, 57) = JT(1235);

  // Row 80: a volume's energy or upstream enthalpy.
  E(80, 15) = -2.0;
  E(80, 16) = 2.0;
  E(80, 17) = -2.0;
  E(80, 18) = 2.0;
  E(80, 31) = -1.0;
  E(80, 62) = JT(109);
  E(80, 69) = JT(110);

  // Row 81: the check valve of VolumeD2's first outlet.
  E(81, 14) = -JT(1242);
  E(81, 75) = JT(1242);
  E(81, 76) = WhenClear(W[1500]);

  // Row 82: a volume's energy or upstream enthalpy.
  E(82, 6) = 2.0;
  E(82, 7) = -2.0;
  E(82, 8) = 2.0;
  E(82, 68) = JT(121);
  E(82, 69) = JT(120);
  E(82, 85) = -2.0;
  E(82, 86) = -1.0;

  // Row 83: the check valve of VolumeD2's second outlet.
  E(83, 13) = JT(1244);
  E(83, 35) = JT(1243) * W[1184];
  E(83, 38) = JT(1246);
  E(83, 39) = JT(1246);
  E(83, 50) = JT(1243);
  E(83, 51) = JT(1247) * DR(8, D);
  E(83, 52) = 0.5 * JT(1248);
  E(83, 53) = JT(1243) * W[1129];
  E(83, 57) = 0.5 * (JT(1248) + JT(1249));

  return ChainResult(dsmodelInitialJacobianPart10(CHAIN_LINK_ARGS));
}

static_assert(__COUNTER__ - kFirst == initial2_structure::EntriesOfPart(9),
              "link 9 writes every entry of its part");
#undef E
