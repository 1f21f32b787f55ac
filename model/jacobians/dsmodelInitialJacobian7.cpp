// Link 7 of the Jacobian chain of initialization.nonlinear[2]: the last two entries of row 14
// and rows 15 to 39 and the start of row 40 (the upstream enthalpies, cells, viscosities and
// f-side inlet pressure of EchangeurAPlaques1D1, the upstream enthalpies and first cell of
// EchangeurAPlaques1D2), then the call of link 8.
// Every entry is written in the order of the system's structure table, checked at compile
// time.
#include "model/jacobians/initial_entries.h"

namespace {
constexpr int kFirst = __COUNTER__ + 1;
}  // namespace

#define E(row, column) LinkEntry<7, __COUNTER__ - kFirst, row, column>(jacobian)

int dsmodelInitialJacobianPart7(CHAIN_LINK_PARAMS) {
  const CellInputs cells{W, DP, modelData};
  // Row 14: VanneUtil.C2.P against VolumeD2.P and the loss of PerteDP4 (its last two entries).
  E(14, 74) = 1.0 + JT(166);
  E(14, 75) = JT(166) - 1.0;

  // Row 15: the upstream enthalpy of EchangeurAPlaques1D1's c side.
  E(15, 15) = JT(168);
  E(15, 16) = JT(169);
  E(15, 17) = JT(168);
  E(15, 18) = JT(169);
  E(15, 30) = -2.0 * JT(170);
  E(15, 31) = -(JT(167) - JT(170));
  E(15, 61) = JT(109);
  E(15, 62) = JT(110);

  // Row 16: the upstream enthalpy of EchangeurAPlaques1D1's f side.
  E(16, 19) = JT(172);
  E(16, 21) = JT(173);
  E(16, 23) = JT(172);
  E(16, 25) = -2.0 * JT(174);
  E(16, 27) = JT(173);
  E(16, 28) = -(JT(171) - JT(174));

  // Row 17: the c-side pressure of cell 1 of EchangeurAPlaques1D1.
  E(17, 14) = 1.0 + JT(187);
  E(17, 15) = JT(182) * DR(42, T) + JT(186) * DR(42, D);
  E(17, 63) = JT(187) - 1.0;
  E(17, 76) = LossByVelocity(kCellSides[D1c1], cells) * JT(179) * JT(189) + JT(180) * JT(190);

  // Row 18: the c-side energy of cell 1 of EchangeurAPlaques1D1.
  E(18, 14) = JT(209);
  E(18, 15) = JT(203) * DR(42, T) + JT(206) * DR(42, D) + JT(210) - JT(83);
  E(18, 16) = JT(211);
  E(18, 17) = JT(212);
  E(18, 18) = JT(211);
  E(18, 26) = JT(224) * JT(228) + JT(229);
  E(18, 27) = JT(230) + JT(231);
  E(18, 29) = JT(224) * JT(233) + 0.5 * JT(234) * JT(222) * JT(235);
  E(18, 31) = JT(84);
  E(18, 63) = JT(209);
  E(18, 76) = W[443] - W[167] + JT(236);
  E(18, 98) = 0.5 * JT(222) * JT(237) + JT(238);

  // Row 19: the f-side energy of cell 1 of EchangeurAPlaques1D1.
  E(19, 14) = JT(244);
  E(19, 15) = JT(241) * DR(42, T) + JT(243) * DR(42, D) - JT(210);
  E(19, 19) = JT(245);
  E(19, 21) = JT(246);
  E(19, 23) = JT(245);
  E(19, 26) = JT(248) * JT(228) - JT(229);
  E(19, 27) = -JT(230) - JT(231) + JT(249);
  E(19, 28) = JT(249);
  E(19, 29) = W[452] - W[453] + JT(248) * JT(233) + 0.5 * JT(234) * JT(247) * JT(235);
  E(19, 63) = JT(244);
  E(19, 76) = -JT(236);
  E(19, 98) = 0.5 * JT(247) * JT(237) - JT(238);

  // Row 20: the f-side viscosity of cell 1 of EchangeurAPlaques1D1.
  E(20, 26) = 1.0 - 0.5 * JT(253) * JT(228);
  E(20, 27) = -JT(250) * DR(44, T);
  E(20, 29) = -0.5 * (JT(253) * JT(233) + JT(234) * JT(252) * JT(235));
  E(20, 98) = -0.5 * JT(252) * JT(237) - ViscosityByDensity(kCellSides[D1f1], W);

  // Row 21: the c-side pressure of cell 2 of EchangeurAPlaques1D1.
  E(21, 16) = -(JT(261) * DR(40, T) + JT(263) * DR(40, D));
  E(21, 63) = -1.0 - JT(264);
  E(21, 64) = 1.0 - JT(264);
  E(21, 76) = -(LossByVelocity(kCellSides[D1c2], cells) * JT(179) * JT(189) + JT(259) * JT(265));

  // Row 22: the c-side energy of cell 2 of EchangeurAPlaques1D1.
  E(22, 16) = JT(278) * DR(40, T) + JT(281) * DR(40, D) + JT(283) - JT(83);
  E(22, 17) = JT(211);
  E(22, 18) = JT(212);
  E(22, 19) = JT(288) + JT(290);
  E(22, 20) = JT(296) * JT(300) + JT(301);
  E(22, 26) = JT(302) * JT(228);
  E(22, 29) = JT(302) * JT(233) + JT(234) * JT(294) * JT(235) + JT(296) * JT(303) +
              0.5 * JT(304) * JT(294) * JT(235);
  E(22, 31) = JT(83);
  E(22, 63) = JT(306);
  E(22, 64) = JT(306);
  E(22, 76) = W[444] - W[443] + JT(307);
  E(22, 95) = 0.5 * JT(294) * JT(308) + JT(309);
  E(22, 98) = JT(294) * JT(237);

  // Row 23: the f-side energy of cell 2 of EchangeurAPlaques1D1.
  E(23, 16) = JT(312) * DR(40, T) + JT(313) * DR(40, D) - JT(283);
  E(23, 19) = -JT(288) - JT(290) + JT(249);
  E(23, 20) = JT(315) * JT(300) - JT(301);
  E(23, 21) = JT(245);
  E(23, 23) = JT(246);
  E(23, 26) = JT(316) * JT(228);
  E(23, 28) = JT(317);
  E(23, 29) = W[453] - W[454] + JT(316) * JT(233) + JT(318) * JT(235) + JT(315) * JT(303) +
              0.5 * JT(304) * JT(314) * JT(235);
  E(23, 63) = JT(319);
  E(23, 64) = JT(319);
  E(23, 76) = -JT(307);
  E(23, 95) = 0.5 * JT(314) * JT(308) - JT(309);
  E(23, 98) = JT(314) * JT(237);

  // Row 24: the f-side viscosity of cell 2 of EchangeurAPlaques1D1.
  E(24, 19) = -JT(320) * DR(48, T);
  E(24, 20) = 1.0 - 0.5 * JT(323) * JT(300);
  E(24, 26) = -JT(324) * JT(228);
  E(24, 29) = -JT(324) * JT(233) - JT(234) * JT(322) * JT(235) - 0.5 * JT(323) * JT(303) -
              0.5 * JT(304) * JT(322) * JT(235);
  E(24, 95) = -0.5 * JT(322) * JT(308) - ViscosityByDensity(kCellSides[D1f2], W);
  E(24, 98) = -JT(322) * JT(237);

  // Row 25: the c-side pressure of cell 3 of EchangeurAPlaques1D1.
  E(25, 17) = -(JT(332) * DR(38, T) + JT(334) * DR(38, D));
  E(25, 64) = -1.0 - JT(335);
  E(25, 65) = 1.0 - JT(335);
  E(25, 76) = -(LossByVelocity(kCellSides[D1c3], cells) * JT(179) * JT(189) + JT(330) * JT(336));

  // Row 26: the c-side energy of cell 3 of EchangeurAPlaques1D1.
  E(26, 17) = JT(349) * DR(38, T) + JT(352) * DR(38, D) + JT(354) - JT(83);
  E(26, 18) = JT(211);
  E(26, 20) = JT(363) * JT(300);
  E(26, 21) = JT(364) + JT(365);
  E(26, 22) = JT(368) * JT(372) + JT(373);
  E(26, 26) = JT(374) * JT(228);
  E(26, 29) = JT(375) + JT(376) + JT(363) * JT(303) + JT(304) * JT(362) * JT(235) +
              JT(368) * JT(377) + 0.5 * JT(378) * JT(362) * JT(235);
  E(26, 31) = JT(84);
  E(26, 64) = JT(380);
  E(26, 65) = JT(380);
  E(26, 76) = W[445] - W[444] + JT(381);
  E(26, 95) = JT(362) * JT(308);
  E(26, 96) = 0.5 * JT(362) * JT(382) + JT(383);
  E(26, 98) = JT(362) * JT(237);

  // Row 27: the f-side energy of cell 3 of EchangeurAPlaques1D1.
  E(27, 17) = JT(386) * DR(38, T) + JT(387) * DR(38, D) - JT(354);
  E(27, 20) = JT(389) * JT(300);
  E(27, 21) = -JT(364) - JT(365) + JT(249);
  E(27, 22) = JT(390) * JT(372) - JT(373);
  E(27, 23) = JT(245);
  E(27, 26) = JT(391) * JT(228);
  E(27, 28) = JT(249);
  E(27, 29) = W[454] - W[455] + JT(392) + JT(393) + JT(394) * JT(235) + JT(390) * JT(377) +
              0.5 * JT(378) * JT(388) * JT(235);
  E(27, 64) = JT(395);
  E(27, 65) = JT(395);
  E(27, 76) = -JT(381);
  E(27, 95) = JT(388) * JT(308);
  E(27, 96) = 0.5 * JT(388) * JT(382) - JT(383);
  E(27, 98) = JT(388) * JT(237);

  // Row 28: the f-side viscosity of cell 3 of EchangeurAPlaques1D1.
  E(28, 20) = -JT(398) * JT(300);
  E(28, 21) = -JT(396) * DR(50, T);
  E(28, 22) = 1.0 - 0.5 * JT(399) * JT(372);
  E(28, 26) = -JT(400) * JT(228);
  E(28, 29) = JT(401) - JT(402) - JT(398) * JT(303) - JT(304) * JT(397) * JT(235) -
              0.5 * JT(399) * JT(377) - 0.5 * JT(378) * JT(397) * JT(235);
  E(28, 95) = -JT(397) * JT(308);
  E(28, 96) = -0.5 * JT(397) * JT(382) - ViscosityByDensity(kCellSides[D1f3], W);
  E(28, 98) = -JT(397) * JT(237);

  // Row 29: the c-side pressure of cell 4 of EchangeurAPlaques1D1.
  E(29, 18) = -(JT(410) * DR(36, T) + JT(412) * DR(36, D));
  E(29, 65) = -1.0 - JT(413);
  E(29, 66) = 1.0 - JT(413);
  E(29, 76) = -(LossByVelocity(kCellSides[D1c4], cells) * JT(179) * JT(189) + JT(408) * JT(414));

  // Row 30: the c-side energy of cell 4 of EchangeurAPlaques1D1.
  E(30, 18) = JT(427) * DR(36, T) + JT(430) * DR(36, D) + JT(432) - JT(83);
  E(30, 20) = JT(441) * JT(300);
  E(30, 22) = JT(442) * JT(372);
  E(30, 23) = JT(443) + JT(444);
  E(30, 24) = JT(447) * JT(451) + JT(452);
  E(30, 26) = JT(453) * JT(228);
  E(30, 29) = JT(454) + JT(455) + JT(442) * JT(377) + JT(378) * JT(440) * JT(235) +
              JT(447) * JT(456) + 0.5 * JT(457) * JT(440) * JT(235);
  E(30, 31) = JT(83);
  E(30, 65) = JT(459);
  E(30, 66) = JT(459);
  E(30, 76) = W[446] - W[445] + JT(460);
  E(30, 95) = JT(440) * JT(308);
  E(30, 96) = JT(440) * JT(382);
  E(30, 97) = 0.5 * JT(440) * JT(461) + JT(462);
  E(30, 98) = JT(440) * JT(237);

  // Row 31: the f-side energy of cell 4 of EchangeurAPlaques1D1.
  E(31, 18) = JT(465) * DR(36, T) + JT(466) * DR(36, D) - JT(432);
  E(31, 20) = JT(468) * JT(300);
  E(31, 22) = JT(469) * JT(372);
  E(31, 23) = -JT(443) - JT(444) + JT(249);
  E(31, 24) = JT(470) * JT(451) - JT(452);
  E(31, 26) = JT(471) * JT(228);
  E(31, 28) = JT(317);
  E(31, 29) = W[455] - W[456] + JT(472) + JT(473) + JT(474) * JT(235) + JT(470) * JT(456) +
              0.5 * JT(457) * JT(467) * JT(235);
  E(31, 65) = JT(475);
  E(31, 66) = JT(475);
  E(31, 76) = -JT(460);
  E(31, 95) = JT(467) * JT(308);
  E(31, 96) = JT(467) * JT(382);
  E(31, 97) = 0.5 * JT(467) * JT(461) - JT(462);
  E(31, 98) = JT(467) * JT(237);

  // Row 32: the f-side viscosity of cell 4 of EchangeurAPlaques1D1.
  E(32, 20) = -JT(478) * JT(300);
  E(32, 22) = -JT(479) * JT(372);
  E(32, 23) = -JT(476) * DR(52, T);
  E(32, 24) = 1.0 - 0.5 * JT(480) * JT(451);
  E(32, 26) = -JT(481) * JT(228);
  E(32, 29) = JT(482) - JT(483) - JT(479) * JT(377) - JT(378) * JT(477) * JT(235) -
              0.5 * JT(480) * JT(456) - 0.5 * JT(457) * JT(477) * JT(235);
  E(32, 95) = -JT(477) * JT(308);
  E(32, 96) = -JT(477) * JT(382);
  E(32, 97) = -0.5 * JT(477) * JT(461) - ViscosityByDensity(kCellSides[D1f4], W);
  E(32, 98) = -JT(477) * JT(237);

  // Row 33: the c-side pressure of cell 5 of EchangeurAPlaques1D1.
  E(33, 30) = -(JT(491) * DR(34, T) + JT(493) * DR(34, D));
  E(33, 66) = -1.0 - JT(494);
  E(33, 67) = 1.0 - JT(494);
  E(33, 76) = -(LossByVelocity(kCellSides[D1c5], cells) * JT(179) * JT(189) + JT(489) * JT(495));

  // Row 34: the f-side inlet pressure of EchangeurAPlaques1D1.
  E(34, 20) = JT(508) * JT(300);
  E(34, 22) = JT(509) * JT(372);
  E(34, 24) = JT(510) * JT(451);
  E(34, 25) = -(JT(503) * DR(46, T) + JT(505) * DR(46, D));
  E(34, 26) = JT(511) * JT(228);
  E(34, 29) = JT(512) + JT(513) + JT(510) * JT(456) + JT(457) * JT(507) * JT(235) -
              LossByVelocity(kCellSides[D1f5], cells) * JT(214) * JT(235) - JT(501) * JT(514);
  E(34, 95) = JT(507) * JT(308);
  E(34, 96) = JT(507) * JT(382);
  E(34, 97) = JT(507) * JT(461);
  E(34, 98) = JT(507) * JT(237);

  // Row 35: the c-side energy of cell 5 of EchangeurAPlaques1D1.
  E(35, 20) = 0.5 * JT(533) * JT(300);
  E(35, 22) = 0.5 * JT(534) * JT(372);
  E(35, 24) = 0.5 * JT(535) * JT(451);
  E(35, 25) = JT(526) * DR(46, T) + JT(528) * DR(46, D) + JT(536);
  E(35, 26) = 0.5 * JT(537) * JT(228);
  E(35, 29) = 0.5 * (JT(538) + JT(539) + JT(535) * JT(456) + JT(457) * JT(532) * JT(235)) + JT(540);
  E(35, 30) = JT(550) * DR(34, T) + JT(553) * DR(34, D) + JT(555) + JT(83);
  E(35, 31) = JT(84);
  E(35, 66) = JT(557);
  E(35, 67) = JT(557);
  E(35, 76) = W[198] - W[446] + JT(558);
  E(35, 95) = 0.5 * JT(532) * JT(308);
  E(35, 96) = 0.5 * JT(532) * JT(382);
  E(35, 97) = 0.5 * JT(532) * JT(461);
  E(35, 98) = 0.5 * JT(532) * JT(237);

  // Row 36: the f-side energy of cell 5 of EchangeurAPlaques1D1.
  E(36, 20) = 0.5 * JT(564) * JT(300);
  E(36, 22) = 0.5 * JT(565) * JT(372);
  E(36, 24) = 0.5 * JT(566) * JT(451);
  E(36, 25) = -JT(560) * DR(46, T) - JT(561) * DR(46, D) - JT(536) - JT(249);
  E(36, 26) = 0.5 * JT(567) * JT(228);
  E(36, 28) = JT(249);
  E(36, 29) = W[456] - W[457] + 0.5 * (JT(569) + JT(570) + JT(571) * JT(235)) - JT(540);
  E(36, 30) = JT(574) * DR(34, T) + JT(575) * DR(34, D) - JT(555);
  E(36, 66) = JT(576);
  E(36, 67) = JT(576);
  E(36, 76) = -JT(558);
  E(36, 95) = 0.5 * JT(563) * JT(308);
  E(36, 96) = 0.5 * JT(563) * JT(382);
  E(36, 97) = 0.5 * JT(563) * JT(461);
  E(36, 98) = 0.5 * JT(563) * JT(237);

  // Row 37: the upstream enthalpy of EchangeurAPlaques1D2's c side.
  E(37, 6) = JT(578);
  E(37, 7) = JT(579);
  E(37, 8) = JT(578);
  E(37, 9) = -2.0 * JT(580);
  E(37, 12) = JT(121);
  E(37, 68) = JT(120);
  E(37, 85) = JT(579);
  E(37, 86) = JT(580) - JT(577);

  // Row 38: the upstream enthalpy of EchangeurAPlaques1D2's f side.
  E(38, 0) = -2.0 * JT(581);
  E(38, 1) = JT(581) - JT(582);
  E(38, 2) = JT(583);
  E(38, 4) = JT(584);
  E(38, 88) = JT(583);
  E(38, 92) = JT(584);

  // Row 39: the c-side pressure of cell 1 of EchangeurAPlaques1D2.
  E(39, 13) = JT(591);
  E(39, 35) = JT(590) * W[1184];
  E(39, 38) = JT(593);
  E(39, 39) = JT(593);
  E(39, 50) = JT(590);
  E(39, 51) = JT(594) * DR(8, D);
  E(39, 52) = 0.5 * JT(595);
  E(39, 53) = JT(590) * W[1129];
  E(39, 57) = 0.5 * (JT(595) + JT(596));
  E(39, 58) = 0.5 * JT(596);
  E(39, 71) = JT(591);
  E(39, 72) = JT(590);
  E(39, 76) = JT(591);
  E(39, 84) = JT(607) - 1.0;
  E(39, 85) = JT(602) * DR(6, T) + JT(606) * DR(6, D);
  E(39, 87) = 1.0 + JT(607);

  // Row 40: the c-side energy of cell 1 of EchangeurAPlaques1D2.
  E(40, 6) = JT(608);
  E(40, 7) = JT(609);
  E(40, 8) = JT(608);
  E(40, 13) = JT(618);
  E(40, 35) = JT(617) * W[1184];
  E(40, 38) = JT(620);
  E(40, 39) = JT(620);
  E(40, 50) = JT(617);

  return ChainResult(dsmodelInitialJacobianPart8(CHAIN_LINK_ARGS));
}

static_assert(__COUNTER__ - kFirst == initial2_structure::EntriesOfPart(7),
              "link 7 writes every entry of its part");
#undef E
