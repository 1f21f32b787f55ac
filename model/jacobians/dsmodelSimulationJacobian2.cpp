// Link 2 of the Jacobian chain of simulation.nonlinear[3]: the temporaries 23124 to 23311 (the
// record groups of the cells and the pressure-loss records' terms), then the entries of rows 0
// to 4 and of row 5 to column 29, each checked at compile time against the structure's order.
#include "model/jacobians/simulation_terms.h"

int dsmodelSimulationJacobianPart2(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  const CellInputs in{W, DP, modelData};
  // The rest of cell 4's d record, then cells 3, 2 and 1.
  RecordPropagation<23124, 23176>(in);
  {
    ZEN_TEMPS_FROM(23176);
    // PerteDP2's and PerteDP6's records.
    S(23176) = DR(5, D) * -1.0;
    S(23177) = DR(5, D) * -0.5;
    S(23178) = M(22769) * M(23177) * M(22883);
    S(23179) = M(23178) + M(22762) * M(23176) * M(22939) - M(23178);
    S(23180) = M(22776) * 0.5 * DR(6, D) * M(23017);
    S(23181) = M(22762) * -1.0 * DR(6, D) * M(22939) - M(23180);
    ZEN_TEMPS_TO(23182);
  }
  // The records of EchangeurAPlaques1D1's cells 1 to 5.
  RecordPropagation<23182, 23274>(in);
  {
    ZEN_TEMPS_FROM(23274);
    // PerteDP8's, PerteDP5's and PerteDP1's records.
    S(23274) = M(22817) * -0.5 * DR(16, D) * M(22970);
    S(23275) = M(22824) * -0.5 * DR(17, D) * M(22979);
    S(23276) = M(22762) * -0.5 * DR(21, D) * M(22939);
    S(23277) = DR(21, D) * -1.0;
    ZEN_TEMPS_TO(23278);
  }
  // The record of EchangeurAPlaques1D2's cell 5.
  RecordPropagation<23278, 23312>(in);

  ZEN_ENTRIES_FROM(kSimulation3Link2);
  // Row 0: VanneSerie1.
  E(0, 8) = M(22879) * Gravity * M(22770) - M(22882) * 2.0 * M(22879) * M(22880);
  E(0, 11) = M(22885);
  E(0, 12) = M(22895) * M(22896);
  E(0, 13) = M(22895) * M(22897) + M(22893) * M(22898);
  E(0, 14) = M(22905) * M(22906);
  E(0, 15) = M(22905) * M(22907) + M(22893) * M(22908);
  E(0, 16) = M(22915) * M(22916);
  E(0, 17) = M(22915) * M(22917) + M(22893) * M(22918);
  E(0, 18) = M(22925) * M(22926);
  E(0, 19) = M(22925) * M(22927) + M(22893) * M(22928);
  E(0, 20) = M(22935) * M(22936);
  E(0, 21) = M(22935) * M(22937) + M(22893) * M(22938);
  E(0, 22) = M(22892);
  E(0, 26) = M(22940) * W[1239];
  E(0, 27) = M(22940) * W[1218];
  E(0, 28) = M(22940) * W[1129];
  E(0, 29) = M(22940) * W[1108];
  E(0, 30) = M(22940) * W[1184];
  E(0, 31) = M(22879) * Gravity * M(22763) - M(22943) * 2.0 * M(22879) * M(22941);
  E(0, 32) = M(22879);
  E(0, 33) = M(22940) * W[1163];
  E(0, 35) = (M(22953) + M(22955) + M(22924) * M(22956) + M(22957) * M(22893) * M(22947) +
      M(22934) * M(22958)) - M(22845) * FlowLawFactor * ValveFlowSlope(NetVanneSerie1, in);

  // Row 1: VanneUtil.
  E(1, 10) = M(22964) * Gravity * M(22784) - M(22967) * 2.0 * M(22964) * M(22965);
  E(1, 11) = M(22783) * (M(22968) * M(22964)) -
      M(22851) * FlowLawFactor * ValveFlowSlope(NetVanneUtil, in);
  E(1, 25) = M(22969);
  E(1, 36) = M(22964);
  E(1, 37) = -M(22851) * FlowLawFactor * ValveFlowSlope(NetVanneUtil, in);

  // Row 2: the tank line behind PerteDP8.
  E(2, 11) = M(22971);
  E(2, 23) = M(22852) * -Gravity * M(22818) - M(22974) * -2.0 * M(22852) * M(22972);
  E(2, 25) = M(22852) * -1.0;
  E(2, 26) = M(22971) * -1.0 * W[1239];
  E(2, 27) = M(22971) * -1.0 * W[1218];
  E(2, 28) = M(22971) * -1.0 * W[1129];
  E(2, 29) = M(22971) * -1.0 * W[1108];
  E(2, 30) = M(22971) * -1.0 * W[1184];
  E(2, 33) = M(22971) * -1.0 * W[1163];
  E(2, 37) = M(22971);

  // Row 3: PompeCentrifugeDyn3's check valve.
  E(3, 24) = M(22975) * -Gravity * M(22825) - M(22978) * -2.0 * M(22975) * M(22976);
  E(3, 25) = M(22983);
  E(3, 26) = M(22982) * W[1239] + M(22828) * Gravity * M(22984) * W[1212] * M(22985);
  E(3, 27) = M(22982) * W[1218] + M(22975) * Gravity * W[1220];
  E(3, 28) = -1.0 * M(22824) * M(22980) * W[1129];
  E(3, 29) = -1.0 * M(22824) * M(22980) * W[1108];
  E(3, 30) = -1.0 * M(22824) * M(22980) * W[1184];
  E(3, 32) = M(22975);
  E(3, 33) = -1.0 * M(22824) * M(22980) * W[1163];

  // Row 4: PompeCentrifugeDyn1's check valve.
  E(4, 24) = M(22986) * -Gravity * M(22825) - M(22978) * -2.0 * M(22986) * M(22976);
  E(4, 25) = M(22990);
  E(4, 26) = -1.0 * M(22824) * M(22987) * W[1239];
  E(4, 27) = -1.0 * M(22824) * M(22987) * W[1218];
  E(4, 28) = M(22989) * W[1129] + M(22832) * Gravity * M(22991) * W[1102] * M(22992);
  E(4, 29) = M(22989) * W[1108] + M(22986) * Gravity * W[1110];
  E(4, 30) = -1.0 * M(22824) * M(22987) * W[1184];
  E(4, 32) = M(22986);
  E(4, 33) = -1.0 * M(22824) * M(22987) * W[1163];

  // Row 5: PompeCentrifugeDyn2's check valve.
  E(5, 24) = M(22993) * -Gravity * M(22825) - M(22978) * -2.0 * M(22993) * M(22976);
  E(5, 25) = M(22997);
  E(5, 26) = -1.0 * M(22824) * M(22994) * W[1239];
  E(5, 27) = -1.0 * M(22824) * M(22994) * W[1218];
  E(5, 28) = -1.0 * M(22824) * M(22994) * W[1129];
  E(5, 29) = -1.0 * M(22824) * M(22994) * W[1108];
  ZEN_ENTRIES_TO(kSimulation3Link2);
  return ChainResult(dsmodelSimulationJacobianPart3(CHAIN_LINK_ARGS));
}
