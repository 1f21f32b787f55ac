// Link 4 of the Jacobian chain of simulation.nonlinear[3], the last: the entries from row 34,
// column 29 to the end, each checked at compile time against the structure's order.
#include "model/jacobians/simulation_terms.h"

// Fills the last matrix entries by combining temporaries that must already be stored with
// auxiliary variables and property-derivative records. It computes no temporary itself, so it
// relies on the links before it having run for the same iterate. Entries go row by row in rising
// column order, and a moved or dropped one fails the compile-time check. Link 2 returns its
// successor's result; this one has no successor and returns 0 itself.
int dsmodelSimulationJacobianPart4(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  (void)n;
  ZEN_ENTRIES_FROM(kSimulation3Link4);
  // Row 34: PerteDP5's density.
  E(34, 29) = M(23275) * W[1108];
  E(34, 30) = M(23275) * W[1184];
  E(34, 33) = M(23275) * W[1163];

  // Row 35: PompeCentrifugeDyn3's density.
  E(35, 26) = M(22828) * -HalfGravity * M(22984) * W[1212] * W[1239] * DR(18, D);
  // The 1.0 is the row's own density differentiated by itself. It stands in column 27, not 35:
  // rows 36, 37 and 38 have theirs in columns 29, 33 and 31.
  E(35, 27) = 1.0 - DR(18, D) * HalfGravity * W[1220];
  E(35, 32) = DR(18, D) * -1.0;

  // Row 36: PompeCentrifugeDyn1's density.
  E(36, 28) = M(22832) * -HalfGravity * M(22991) * W[1102] * W[1129] * DR(19, D);
  E(36, 29) = 1.0 - DR(19, D) * HalfGravity * W[1110];
  E(36, 32) = DR(19, D) * -1.0;

  // Row 37: PompeCentrifugeDyn2's density.
  E(37, 30) = M(22836) * -HalfGravity * M(22998) * W[1157] * W[1184] * DR(20, D);
  E(37, 32) = DR(20, D) * -1.0;
  E(37, 33) = 1.0 - DR(20, D) * HalfGravity * W[1165];

  // Row 38: PerteDP1's density.
  E(38, 26) = M(23276) * W[1239];
  E(38, 27) = M(23276) * W[1218];
  E(38, 28) = M(23276) * W[1129];
  E(38, 29) = M(23276) * W[1108];
  E(38, 30) = M(23276) * W[1184];
  E(38, 31) = (DR(21, D) * -HalfGravity * M(22763) + 1.0) - M(22943) * -1.0 * DR(21, D) * M(22941);
  E(38, 32) = M(23277);
  E(38, 33) = M(23276) * W[1163];

  // Row 39: EchangeurAPlaques1D2.proc[5].T.
  E(39, 0) = M(23280) * -1.0 * M(23035);
  // The row's factor steps by two per column pair (23280, 23282, 23284, 23286) while the paired
  // temporaries step by ten (23035, 23045, 23055, 23065).
  E(39, 1) = M(23280) * -1.0 * M(23036) - M(23278) * M(23037);
  E(39, 2) = M(23282) * -1.0 * M(23045);
  E(39, 3) = M(23282) * -1.0 * M(23046) - M(23278) * M(23047);
  E(39, 4) = M(23284) * -1.0 * M(23055);
  E(39, 5) = M(23284) * -1.0 * M(23056) - M(23278) * M(23057);
  E(39, 6) = M(23286) * -1.0 * M(23065);
  E(39, 7) = M(23286) * -1.0 * M(23066) - M(23278) * M(23067);
  E(39, 11) = M(23292);
  E(39, 34) = M(23293);
  E(39, 35) = M(23293);
  E(39, 38) = DR(23, T) * -1.0;
  E(39, 39) = 1.0 - M(23294) * 0.5 * M(23096);
  E(39, 40) = (M(23294) * M(23097) + M(23278) * M(23098)) * -0.5;

  // Row 40: EchangeurAPlaques1D2.proc[5].d.
  E(40, 0) = M(23297) * -1.0 * M(23035);
  // Same pattern as row 39 with the row's own temporaries 17 higher: 23280 becomes 23297 and 23278
  // becomes 23295, while 23036 and 23037 are shared.
  E(40, 1) = M(23297) * -1.0 * M(23036) - M(23295) * M(23037);
  E(40, 2) = M(23299) * -1.0 * M(23045);
  E(40, 3) = M(23299) * -1.0 * M(23046) - M(23295) * M(23047);
  E(40, 4) = M(23301) * -1.0 * M(23055);
  E(40, 5) = M(23301) * -1.0 * M(23056) - M(23295) * M(23057);
  E(40, 6) = M(23303) * -1.0 * M(23065);
  E(40, 7) = M(23303) * -1.0 * M(23066) - M(23295) * M(23067);
  E(40, 11) = M(23309);
  E(40, 34) = M(23310);
  E(40, 35) = M(23310);
  E(40, 38) = DR(23, D) * -1.0;
  E(40, 39) = M(23311) * -0.5 * M(23096);
  E(40, 40) = 1.0 - (M(23311) * M(23097) + M(23295) * M(23098)) * 0.5;
  ZEN_ENTRIES_TO(kSimulation3Link4);
  return 0;
}
