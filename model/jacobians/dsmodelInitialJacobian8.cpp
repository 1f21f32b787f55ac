// Link 8 of the Jacobian chain of initialization.nonlinear[2]: the rest of row 40 to the start
// of row 53 (the cells and viscosities of EchangeurAPlaques1D2), then the call of link 9.
// Every entry is written in the order of the system's structure table, checked at compile
// time.
#include "model/jacobians/initial_entries.h"

namespace {
// The addition of 1 skips the value this line itself consumes, so the first E below gets index 0.
// If this line reads 40, kFirst is 41 and the first E expands to 41 - 41 = 0. Another use of
// __COUNTER__ between here and the closing assertion would shift the indices after it.
constexpr int kFirst = __COUNTER__ + 1;
}  // namespace

// The index follows the order of the text, not of execution: inserting, removing or swapping an E
// renumbers the ones behind it. The macro takes jacobian from the enclosing function, so it works
// only where that name is in scope.
#define E(row, column) LinkEntry<8, __COUNTER__ - kFirst, row, column>(jacobian)

// Assigns none of the JT temporaries or DR records it reads, so they must be filled before the
// call. It writes matrix entries and then hands the same arguments on.
int dsmodelInitialJacobianPart8(CHAIN_LINK_PARAMS) {
  // Row 40: the c-side energy of cell 1 of EchangeurAPlaques1D2.
  E(40, 51) = JT(621) * DR(8, D);
  // Columns 52, 57 and 58 carry the chain rule of two means, one over 52 and 57, the other over 57
  // and 58, hence the halves and the sum in the shared column. With JT(622) = 4 and JT(623) = 6
  // the entries are 2, 5 and 3.
  E(40, 52) = 0.5 * JT(622);
  E(40, 53) = JT(617) * W[1129];
  E(40, 57) = 0.5 * (JT(622) + JT(623));
  E(40, 58) = 0.5 * JT(623);
  E(40, 71) = JT(618);
  E(40, 72) = JT(617);
  E(40, 76) = JT(618);
  E(40, 84) = JT(636);
  // Chain rule through temperature and density, plus direct terms. JT(637) returns with a minus in
  // row 41, as do JT(654), JT(659), JT(660) and JT(662): these exchange terms cancel when the two
  // energy rows are added, so a change to one must be made in both.
  E(40, 85) = JT(630) * DR(6, T) + JT(633) * DR(6, D) + JT(637) - JT(82);
  E(40, 86) = JT(81);
  E(40, 87) = JT(636);
  E(40, 90) = JT(649) * JT(653) + JT(654);
  E(40, 91) = JT(649) * JT(656) + 0.5 * JT(657) * JT(647) * JT(658);
  E(40, 92) = JT(659) + JT(660);
  E(40, 100) = 0.5 * JT(647) * JT(661) + JT(662);

  // Row 41: the f-side energy of cell 1 of EchangeurAPlaques1D2.
  E(41, 1) = JT(663);
  E(41, 2) = JT(664);
  E(41, 4) = JT(665);
  E(41, 13) = JT(616);
  // The column 13 coefficient times -W[1184]; column 53 does the same with W[1129]. For JT(616) =
  // 2 and W[1184] = 3 the entry is -6.
  E(41, 35) = -JT(616) * W[1184];
  E(41, 38) = JT(667);
  E(41, 39) = JT(667);
  E(41, 50) = JT(668);
  E(41, 51) = -JT(669) * DR(8, D);
  E(41, 52) = -0.5 * JT(670);
  E(41, 53) = -JT(616) * W[1129];
  E(41, 57) = -0.5 * (JT(670) + JT(671));
  E(41, 58) = -0.5 * JT(671);
  E(41, 71) = JT(616);
  E(41, 72) = JT(668);
  E(41, 76) = JT(616);
  E(41, 84) = JT(677);
  E(41, 85) = JT(674) * DR(6, T) - JT(676) * DR(6, D) - JT(637);
  E(41, 87) = JT(677);
  E(41, 88) = JT(664);
  E(41, 90) = JT(679) * JT(653) - JT(654);
  // The cell's difference W[739] - W[740] is the direct coefficient of this column; the other
  // terms act through the chain rule. Rows 45 and 49 continue with W[740] - W[741] and W[741] -
  // W[742], so over the cells the inner values cancel.
  E(41, 91) = W[739] - W[740] + JT(679) * JT(656) + 0.5 * JT(657) * JT(678) * JT(658);
  E(41, 92) = -JT(659) - JT(660) + JT(663);
  E(41, 100) = 0.5 * JT(678) * JT(661) - JT(662);

  // Row 42: the f-side viscosity of cell 1 of EchangeurAPlaques1D2.
  E(42, 90) = 1.0 - 0.5 * JT(683) * JT(653);
  E(42, 91) = -0.5 * (JT(683) * JT(656) + JT(657) * JT(682) * JT(658));
  E(42, 92) = -JT(680) * DR(4, T);
  E(42, 100) = -0.5 * JT(682) * JT(661) - ViscosityByDensity(kCellSides[D2f1], W);

  // Row 43: the c-side pressure of cell 2 of EchangeurAPlaques1D2.
  E(43, 6) = -(JT(691) * DR(24, T) + JT(693) * DR(24, D));
  E(43, 13) = JT(695);
  E(43, 35) = -JT(695) * W[1184];
  E(43, 38) = JT(697);
  E(43, 39) = JT(697);
  E(43, 50) = JT(698);
  E(43, 51) = -JT(699) * DR(8, D);
  E(43, 52) = -0.5 * JT(700);
  E(43, 53) = -JT(695) * W[1129];
  E(43, 57) = -0.5 * (JT(700) + JT(701));
  E(43, 58) = -0.5 * JT(701);
  E(43, 71) = JT(695);
  E(43, 72) = JT(698);
  E(43, 76) = JT(695);
  // The two neighbouring pressures enter with +1 and -1, while JT(702) is subtracted from both.
  // For JT(702) = 0.1 the entries are 0.9 and -1.1. The column pair moves down by one per cell: 82
  // and 83 in row 47, 81 and 82 in row 51.
  E(43, 83) = 1.0 - JT(702);
  E(43, 84) = -1.0 - JT(702);

  // Row 44: the c-side energy of cell 2 of EchangeurAPlaques1D2.
  E(44, 6) = JT(715) * DR(24, T) + JT(718) * DR(24, D) + JT(720) - JT(82);
  E(44, 7) = JT(608);
  E(44, 8) = JT(609);
  E(44, 13) = JT(723);
  // Here the factor is the temporary of columns 50 and 72 with a plus, whereas the pressure and
  // f-side energy rows use the column 13 temporary with a minus. Copying a line between these
  // kinds of row needs both changed.
  E(44, 35) = JT(722) * W[1184];
  E(44, 38) = JT(725);
  E(44, 39) = JT(725);
  E(44, 50) = JT(722);
  E(44, 51) = JT(726) * DR(8, D);
  E(44, 52) = 0.5 * JT(727);
  E(44, 53) = JT(722) * W[1129];
  E(44, 57) = 0.5 * (JT(727) + JT(728));
  E(44, 58) = 0.5 * JT(728);
  E(44, 71) = JT(723);
  E(44, 72) = JT(722);
  E(44, 76) = JT(723);
  E(44, 83) = JT(730);
  E(44, 84) = JT(730);
  // Column 86 alternates along the cells: JT(81) in rows 40 and 48, JT(82) here and in row 52.
  E(44, 86) = JT(82);
  E(44, 88) = JT(735) + JT(737);
  E(44, 89) = JT(743) * JT(747) + JT(748);
  E(44, 90) = JT(749) * JT(653);
  // Cell 1's viscosity term, with JT(657), now counts in full, because that cell lies wholly
  // before this one; cell 2's own term, with JT(751), keeps the factor 0.5.
  E(44, 91) = JT(749) * JT(656) + JT(657) * JT(741) * JT(658) + JT(743) * JT(750) +
              0.5 * JT(751) * JT(741) * JT(658);
  E(44, 99) = 0.5 * JT(741) * JT(752) + JT(753);
  E(44, 100) = JT(741) * JT(661);

  // Row 45: the f-side energy of cell 2 of EchangeurAPlaques1D2.
  E(45, 1) = JT(754);
  E(45, 2) = JT(665);
  E(45, 4) = JT(664);
  E(45, 6) = JT(757) * DR(24, T) - JT(758) * DR(24, D) - JT(720);
  E(45, 13) = JT(721);
  E(45, 35) = -JT(721) * W[1184];
  E(45, 38) = JT(760);
  E(45, 39) = JT(760);
  E(45, 50) = JT(761);
  E(45, 51) = -JT(762) * DR(8, D);
  E(45, 52) = -0.5 * JT(763);
  E(45, 53) = -JT(721) * W[1129];
  E(45, 57) = -0.5 * (JT(763) + JT(764));
  E(45, 58) = -0.5 * JT(764);
  E(45, 71) = JT(721);
  E(45, 72) = JT(761);
  E(45, 76) = JT(721);
  E(45, 83) = JT(765);
  E(45, 84) = JT(765);
  E(45, 88) = -JT(735) - JT(737) + JT(663);
  E(45, 89) = JT(767) * JT(747) - JT(748);
  E(45, 90) = JT(768) * JT(653);
  E(45, 91) = W[740] - W[741] + JT(768) * JT(656) + JT(769) * JT(658) + JT(767) * JT(750) +
              0.5 * JT(751) * JT(766) * JT(658);
  E(45, 99) = 0.5 * JT(766) * JT(752) - JT(753);
  E(45, 100) = JT(766) * JT(661);

  // Row 46: the f-side viscosity of cell 2 of EchangeurAPlaques1D2.
  E(46, 88) = -JT(770) * DR(22, T);
  E(46, 89) = 1.0 - 0.5 * JT(773) * JT(747);
  E(46, 90) = -JT(774) * JT(653);
  E(46, 91) = -JT(774) * JT(656) - JT(657) * JT(772) * JT(658) - 0.5 * JT(773) * JT(750) -
              0.5 * JT(751) * JT(772) * JT(658);
  E(46, 99) = -0.5 * JT(772) * JT(752) - ViscosityByDensity(kCellSides[D2f2], W);
  E(46, 100) = -JT(772) * JT(661);

  // Row 47: the c-side pressure of cell 3 of EchangeurAPlaques1D2.
  E(47, 7) = -(JT(782) * DR(20, T) + JT(784) * DR(20, D));
  E(47, 13) = JT(786);
  E(47, 35) = -JT(786) * W[1184];
  E(47, 38) = JT(788);
  E(47, 39) = JT(788);
  E(47, 50) = JT(789);
  E(47, 51) = -JT(790) * DR(8, D);
  E(47, 52) = -0.5 * JT(791);
  E(47, 53) = -JT(786) * W[1129];
  E(47, 57) = -0.5 * (JT(791) + JT(792));
  E(47, 58) = -0.5 * JT(792);
  E(47, 71) = JT(786);
  E(47, 72) = JT(789);
  E(47, 76) = JT(786);
  E(47, 82) = 1.0 - JT(793);
  E(47, 83) = -1.0 - JT(793);

  // Row 48: the c-side energy of cell 3 of EchangeurAPlaques1D2.
  E(48, 4) = JT(801) + JT(803);
  E(48, 5) = JT(809) * JT(813) + JT(814);
  E(48, 7) = JT(824) * DR(20, T) + JT(827) * DR(20, D) + JT(829) - JT(82);
  E(48, 8) = JT(608);
  E(48, 13) = JT(832);
  E(48, 35) = JT(831) * W[1184];
  E(48, 38) = JT(834);
  E(48, 39) = JT(834);
  E(48, 50) = JT(831);
  E(48, 51) = JT(835) * DR(8, D);
  E(48, 52) = 0.5 * JT(836);
  E(48, 53) = JT(831) * W[1129];
  E(48, 57) = 0.5 * (JT(836) + JT(837));
  E(48, 58) = 0.5 * JT(837);
  E(48, 71) = JT(832);
  E(48, 72) = JT(831);
  E(48, 76) = JT(832);
  E(48, 82) = JT(839);
  E(48, 83) = JT(839);
  E(48, 86) = JT(81);
  E(48, 89) = JT(840) * JT(747);
  E(48, 90) = JT(841) * JT(653);
  E(48, 91) = JT(842) + JT(843) + JT(840) * JT(750) + JT(751) * JT(807) * JT(658) +
              JT(809) * JT(844) + 0.5 * JT(845) * JT(807) * JT(658);
  // Cell 3's own column is halved, while columns 99 and 100 of cells 2 and 1 have full weight.
  // With JT(807) = 2, JT(846) = 3, JT(752) = 4 and JT(661) = 5, the products are 3, 8 and 10,
  // before JT(847) is added to the first.
  E(48, 94) = 0.5 * JT(807) * JT(846) + JT(847);
  E(48, 99) = JT(807) * JT(752);
  E(48, 100) = JT(807) * JT(661);

  // Row 49: the f-side energy of cell 3 of EchangeurAPlaques1D2.
  E(49, 1) = JT(663);
  E(49, 2) = JT(664);
  // Mirrors column 4 of row 48 with the signs reversed, then adds JT(663), which belongs to this
  // side alone.
  E(49, 4) = -JT(801) - JT(803) + JT(663);
  E(49, 5) = JT(849) * JT(813) - JT(814);
  E(49, 7) = JT(852) * DR(20, T) - JT(853) * DR(20, D) - JT(829);
  E(49, 13) = JT(830);
  E(49, 35) = -JT(830) * W[1184];
  E(49, 38) = JT(855);
  E(49, 39) = JT(855);
  E(49, 50) = JT(856);
  E(49, 51) = -JT(857) * DR(8, D);
  E(49, 52) = -0.5 * JT(858);
  E(49, 53) = -JT(830) * W[1129];
  E(49, 57) = -0.5 * (JT(858) + JT(859));
  E(49, 58) = -0.5 * JT(859);
  E(49, 71) = JT(830);
  E(49, 72) = JT(856);
  E(49, 76) = JT(830);
  E(49, 82) = JT(860);
  E(49, 83) = JT(860);
  E(49, 89) = JT(861) * JT(747);
  E(49, 90) = JT(862) * JT(653);
  E(49, 91) = W[741] - W[742] + JT(863) + JT(864) + JT(865) * JT(658) + JT(849) * JT(844) +
              0.5 * JT(845) * JT(848) * JT(658);
  E(49, 94) = 0.5 * JT(848) * JT(846) - JT(847);
  E(49, 99) = JT(848) * JT(752);
  E(49, 100) = JT(848) * JT(661);

  // Row 50: the f-side viscosity of cell 3 of EchangeurAPlaques1D2.
  E(50, 4) = -JT(866) * DR(18, T);
  E(50, 5) = 1.0 - 0.5 * JT(869) * JT(813);
  E(50, 89) = -JT(870) * JT(747);
  E(50, 90) = -JT(871) * JT(653);
  E(50, 91) = JT(872) - JT(873) - JT(870) * JT(750) - JT(751) * JT(868) * JT(658) -
              0.5 * JT(869) * JT(844) - 0.5 * JT(845) * JT(868) * JT(658);
  // Column 94 acts on the viscosity twice: through the half-weighted loss term and directly as the
  // density in the viscosity law, so both parts are subtracted.
  E(50, 94) = -0.5 * JT(868) * JT(846) - ViscosityByDensity(kCellSides[D2f3], W);
  E(50, 99) = -JT(868) * JT(752);
  E(50, 100) = -JT(868) * JT(661);

  // Row 51: the c-side pressure of cell 4 of EchangeurAPlaques1D2.
  E(51, 8) = -(JT(881) * DR(16, T) + JT(883) * DR(16, D));
  E(51, 13) = JT(885);
  E(51, 35) = -JT(885) * W[1184];
  E(51, 38) = JT(887);
  E(51, 39) = JT(887);
  E(51, 50) = JT(888);
  E(51, 51) = -JT(889) * DR(8, D);
  E(51, 52) = -0.5 * JT(890);
  E(51, 53) = -JT(885) * W[1129];
  E(51, 57) = -0.5 * (JT(890) + JT(891));
  E(51, 58) = -0.5 * JT(891);
  E(51, 71) = JT(885);
  E(51, 72) = JT(888);
  E(51, 76) = JT(885);
  E(51, 81) = 1.0 - JT(892);
  E(51, 82) = -1.0 - JT(892);

  // Row 52: the c-side energy of cell 4 of EchangeurAPlaques1D2.
  E(52, 2) = JT(900) + JT(902);
  E(52, 3) = JT(908) * JT(912) + JT(913);
  E(52, 5) = JT(914) * JT(813);
  E(52, 8) = JT(924) * DR(16, T) + JT(927) * DR(16, D) + JT(929) - JT(82);
  E(52, 13) = JT(932);
  E(52, 35) = JT(931) * W[1184];
  E(52, 38) = JT(934);
  E(52, 39) = JT(934);
  E(52, 50) = JT(931);
  E(52, 51) = JT(935) * DR(8, D);
  E(52, 52) = 0.5 * JT(936);
  E(52, 53) = JT(931) * W[1129];
  E(52, 57) = 0.5 * (JT(936) + JT(937));
  E(52, 58) = 0.5 * JT(937);
  E(52, 71) = JT(932);
  E(52, 72) = JT(931);
  E(52, 76) = JT(932);
  E(52, 81) = JT(939);
  E(52, 82) = JT(939);
  E(52, 86) = JT(82);
  E(52, 89) = JT(940) * JT(747);
  E(52, 90) = JT(941) * JT(653);
  E(52, 91) = JT(942) + JT(943) + JT(914) * JT(844) + JT(845) * JT(906) * JT(658) +
              JT(908) * JT(944) + 0.5 * JT(945) * JT(906) * JT(658);
  E(52, 93) = 0.5 * JT(906) * JT(946) + JT(947);
  E(52, 94) = JT(906) * JT(846);
  E(52, 99) = JT(906) * JT(752);
  E(52, 100) = JT(906) * JT(661);

  // Row 53: the f-side energy of cell 4 of EchangeurAPlaques1D2.
  E(53, 1) = JT(754);
  E(53, 2) = -JT(900) - JT(902) + JT(663);
  E(53, 3) = JT(949) * JT(912) - JT(913);
  E(53, 5) = JT(950) * JT(813);
  E(53, 8) = JT(953) * DR(16, T) - JT(954) * DR(16, D) - JT(929);
  E(53, 13) = JT(930);
  E(53, 35) = -JT(930) * W[1184];
  E(53, 38) = JT(956);
  E(53, 39) = JT(956);
  E(53, 50) = JT(957);
  E(53, 51) = -JT(958) * DR(8, D);
  E(53, 52) = -0.5 * JT(959);
  E(53, 53) = -JT(930) * W[1129];
  E(53, 57) = -0.5 * (JT(959) + JT(960));
  E(53, 58) = -0.5 * JT(960);

  // The next link runs inside this return, so the matrix is still incomplete when the last entry
  // above has been written.
  return ChainResult(dsmodelInitialJacobianPart9(CHAIN_LINK_ARGS));
}

// This expansion comes after the last E, so its offset equals their number: three entries take 0,
// 1 and 2, and the assertion sees 3. It must stay behind the last E.
static_assert(__COUNTER__ - kFirst == initial2_structure::EntriesOfPart(8),
              "link 8 writes every entry of its part");
#undef E
