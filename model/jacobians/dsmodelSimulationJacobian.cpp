// Link 1 of the Jacobian chain of simulation.nonlinear[3] (model/jacobians/simulation_chain.h): the
// 24 derivative records by pressure, then the temporaries 22874 to 23123 in slot order: the
// component rows 0 to 11 (valves, pressure losses, pumps, switches and the c-side cells of both
// exchangers, with their 20 viscosity derivatives), each one statement checked at compile time
// against its slot, and the first record groups of EchangeurAPlaques1D2's cells. No matrix
// entry is written here.
#include "model/jacobians/simulation_terms.h"

int dsmodelSimulationJacobian(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  SimulationDerivativeRecords(modelData, X, W, DP);
  const CellInputs in{W, DP, modelData};
  {
    ZEN_TEMPS_FROM(22874);
    // Row 0: VanneSerie1's law, PerteDP2 towards VolumeC2, the c side of EchangeurAPlaques1D1.
    S(22874) = ValveNumerator(NetVanneSerie1, in);
    S(22875) = ValveSquare(NetVanneSerie1, in);
    S(22876) = ValveQuotient(NetVanneSerie1, M(22874), M(22875));
    S(22877) = ValveReciprocal(NetVanneSerie1, M(22875));
    S(22878) = ValveCoefficientTerm(NetVanneSerie1, in);
    S(22879) = M(22876) - M(22878);
    S(22880) = LossAreaProduct(NetPerteDP2, in);
    S(22881) = LossDivisorSquare(NetPerteDP2, in);
    S(22882) = LossDivisorReciprocal(NetPerteDP2, M(22881));
    S(22883) = LossSlope(NetPerteDP2, in);
    S(22884) = M(22883) * M(22879);
    S(22885) = M(22769) * M(22884);

    // Cell 1 of EchangeurAPlaques1D1: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(22886) = MaxFloorFlag(W[479]);
    S(22887) = ChannelSquare(kD1[0], in);
    S(22888) = ChannelSquareReciprocal(kD1[0], M(22887));
    S(22889) = FlowByViscosity(kD1[0], in, M(22888), WhenClear(M(22886)));
    S(22890) = LossByFlow(kD1[0], in);

    // The side's factor: the flow direction's 0.2 or -0.2 times VanneSerie1's law by its inlet.
    S(22891) = Selected(StoredDirection(modelData, CSideD1), -0.2, 0.2);
    S(22892) = M(22876) + M(22878);
    S(22893) = M(22891) * M(22892);
    S(22894) = M(22890) * M(22893);
    S(22895) = M(22889) * M(22894);
    S(22896) = ViscosityByTemperature(kD1[0], W);
    S(22897) = ViscosityByDensity(kD1[0], W);
    S(22898) = LossByDensity(kD1[0], in);

    // Cell 2: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(22899) = MaxFloorFlag(W[480]);
    S(22900) = ChannelSquare(kD1[1], in);
    S(22901) = ChannelSquareReciprocal(kD1[1], M(22900));
    S(22902) = FlowByViscosity(kD1[1], in, M(22901), WhenClear(M(22899)));
    S(22903) = LossByFlow(kD1[1], in);
    S(22904) = M(22903) * M(22893);
    S(22905) = M(22902) * M(22904);
    S(22906) = ViscosityByTemperature(kD1[1], W);
    S(22907) = ViscosityByDensity(kD1[1], W);
    S(22908) = LossByDensity(kD1[1], in);

    // Cell 3: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(22909) = MaxFloorFlag(W[481]);
    S(22910) = ChannelSquare(kD1[2], in);
    S(22911) = ChannelSquareReciprocal(kD1[2], M(22910));
    S(22912) = FlowByViscosity(kD1[2], in, M(22911), WhenClear(M(22909)));
    S(22913) = LossByFlow(kD1[2], in);
    S(22914) = M(22913) * M(22893);
    S(22915) = M(22912) * M(22914);
    S(22916) = ViscosityByTemperature(kD1[2], W);
    S(22917) = ViscosityByDensity(kD1[2], W);
    S(22918) = LossByDensity(kD1[2], in);

    // Cell 4: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(22919) = MaxFloorFlag(W[482]);
    S(22920) = ChannelSquare(kD1[3], in);
    S(22921) = ChannelSquareReciprocal(kD1[3], M(22920));
    S(22922) = FlowByViscosity(kD1[3], in, M(22921), WhenClear(M(22919)));
    S(22923) = LossByFlow(kD1[3], in);
    S(22924) = M(22923) * M(22893);
    S(22925) = M(22922) * M(22924);
    S(22926) = ViscosityByTemperature(kD1[3], W);
    S(22927) = ViscosityByDensity(kD1[3], W);
    S(22928) = LossByDensity(kD1[3], in);

    // Cell 5: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(22929) = MaxFloorFlag(W[483]);
    S(22930) = ChannelSquare(kD1[4], in);
    S(22931) = ChannelSquareReciprocal(kD1[4], M(22930));
    S(22932) = FlowByViscosity(kD1[4], in, M(22931), WhenClear(M(22929)));
    S(22933) = LossByFlow(kD1[4], in);
    S(22934) = M(22933) * M(22893);
    S(22935) = M(22932) * M(22934);
    S(22936) = ViscosityByTemperature(kD1[4], W);
    S(22937) = ViscosityByDensity(kD1[4], W);
    S(22938) = LossByDensity(kD1[4], in);

    // PerteDP1: K R'(W[51]), then row 0's factor of the pumps' mass flows.
    S(22939) = LossSlope(NetPerteDP1, in);
    S(22940) = M(22885) + M(22762) * M(22939) * M(22879) - M(22885);
    S(22941) = LossAreaProduct(NetPerteDP1, in);
    S(22942) = LossDivisorSquare(NetPerteDP1, in);
    S(22943) = LossDivisorReciprocal(NetPerteDP1, M(22942));

    // The c side's flow VolumeD2.Cs1.Q through quc and qmc of the cells.
    S(22944) = LossByVelocity(kD1[0], in);
    S(22945) = M(22944) * M(22893);
    S(22946) = Sgn(W[166]);
    S(22947) = M(22786) * M(22946);
    S(22948) = M(22790) * M(22946);
    S(22949) = LossByVelocity(kD1[1], in);
    S(22950) = M(22795) * M(22946);
    S(22951) = LossByVelocity(kD1[2], in);
    S(22952) = M(22800) * M(22946);
    S(22953) = M(22945) * M(22947) + M(22894) * M(22948) + M(22949) * M(22893) * M(22947) +
        M(22904) * M(22950) + M(22951) * M(22893) * M(22947) + M(22914) * M(22952);
    S(22954) = LossByVelocity(kD1[3], in);
    S(22955) = M(22954) * M(22893) * M(22947);
    S(22956) = M(22805) * M(22946);
    S(22957) = LossByVelocity(kD1[4], in);
    S(22958) = M(22810) * M(22946);

    // Row 1: VanneUtil's law and PerteDP4 behind it.
    S(22959) = ValveNumerator(NetVanneUtil, in);
    S(22960) = ValveSquare(NetVanneUtil, in);
    S(22961) = ValveQuotient(NetVanneUtil, M(22959), M(22960));
    S(22962) = ValveReciprocal(NetVanneUtil, M(22960));
    S(22963) = ValveCoefficientTerm(NetVanneUtil, in);
    S(22964) = M(22961) - M(22963);
    S(22965) = LossAreaProduct(NetPerteDP4, in);
    S(22966) = LossDivisorSquare(NetPerteDP4, in);
    S(22967) = LossDivisorReciprocal(NetPerteDP4, M(22966));
    S(22968) = LossSlope(NetPerteDP4, in);
    S(22969) = M(22961) + M(22963);

    // Row 2: the tank line behind PerteDP8, by W[17].
    S(22970) = LossSlope(NetPerteDP8, in);
    S(22971) = -M(22854) * 0.5 * DP[1016] * RegularisedSquareDerivative(M(22853), M(22812), W[17],
        DP[1019]) - M(22852) * M(22817) * M(22970);
    S(22972) = LossAreaProduct(NetPerteDP8, in);
    S(22973) = LossDivisorSquare(NetPerteDP8, in);
    S(22974) = LossDivisorReciprocal(NetPerteDP8, M(22973));

    // Rows 3 to 5: the pumps' check valves, by their switches, and PerteDP5.
    S(22975) = WhenSet(W[1073]);
    S(22976) = LossAreaProduct(NetPerteDP5, in);
    S(22977) = LossDivisorSquare(NetPerteDP5, in);
    S(22978) = LossDivisorReciprocal(NetPerteDP5, M(22977));
    S(22979) = LossSlope(NetPerteDP5, in);
    S(22980) = M(22975) * M(22979);
    S(22981) = WhenClear(W[1073]);
    S(22982) = M(22981) - M(22980) * M(22824);
    S(22983) = M(22975) * -1.0;
    S(22984) = PumpHeadSlope(NetPump3, in);
    S(22985) = W[1239] * M(22975);
    S(22986) = WhenSet(W[1054]);
    S(22987) = M(22986) * M(22979);
    S(22988) = WhenClear(W[1054]);
    S(22989) = M(22988) - M(22987) * M(22824);
    S(22990) = M(22986) * -1.0;
    S(22991) = PumpHeadSlope(NetPump1, in);
    S(22992) = W[1129] * M(22986);
    S(22993) = WhenSet(W[1035]);
    S(22994) = M(22993) * M(22979);
    S(22995) = WhenClear(W[1035]);
    S(22996) = M(22995) - M(22994) * M(22824);
    S(22997) = M(22993) * -1.0;
    S(22998) = PumpHeadSlope(NetPump2, in);
    S(22999) = W[1184] * M(22993);

    // Row 6: VanneBypass, PerteDP2.
    S(23000) = ValveNumerator(NetVanneBypass, in);
    S(23001) = ValveSquare(NetVanneBypass, in);
    S(23002) = ValveQuotient(NetVanneBypass, M(23000), M(23001));
    S(23003) = ValveReciprocal(NetVanneBypass, M(23001));
    S(23004) = ValveCoefficientTerm(NetVanneBypass, in);
    S(23005) = M(23002) - M(23004);
    S(23006) = M(22883) * M(23005);
    S(23007) = M(22769) * M(23006);
    S(23008) = M(23007) + M(22762) * M(22939) * M(23005) - M(23007);

    // Row 7: the connection to EchangeurAPlaques1D1's c inlet.
    S(23009) = WhenSet(W[1500]);

    // Row 8: VanneFuite.
    S(23010) = ValveNumerator(NetVanneFuite, in);
    S(23011) = ValveSquare(NetVanneFuite, in);
    S(23012) = ValveReciprocal(NetVanneFuite, M(23011));
    S(23013) = ValveCoefficientTerm(NetVanneFuite, in);

    // Row 9: the tank line behind PerteDP6, by W[1304].
    S(23014) = LossAreaProduct(NetPerteDP6, in);
    S(23015) = LossDivisorSquare(NetPerteDP6, in);
    S(23016) = LossDivisorReciprocal(NetPerteDP6, M(23015));
    S(23017) = LossSlope(NetPerteDP6, in);
    S(23018) = M(23017) * M(22867);
    S(23019) = -M(22854) * 0.5 * DP[1014] * RegularisedSquareDerivative(M(22868), M(22771), W[1304],
        DP[1019]) - M(22776) * M(23018);
    S(23020) = M(22867) * M(22762) * M(22939) - M(23019);

    // Cell 4 of EchangeurAPlaques1D2: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(23021) = MaxFloorFlag(W[769]);
    S(23022) = ChannelSquare(kD2[3], in);
    S(23023) = ChannelSquareReciprocal(kD2[3], M(23022));
    S(23024) = FlowByViscosity(kD2[3], in, M(23023), WhenClear(M(23021)));
    S(23025) = LossByFlow(kD2[3], in);

    // The side's factor: the flow direction's 0.2 or -0.2 times VanneSerie2's law by its inlet.
    S(23026) = Selected(StoredDirection(modelData, CSideD2), -0.2, 0.2);
    S(23027) = ValveNumerator(NetVanneSerie2, in);
    S(23028) = ValveSquare(NetVanneSerie2, in);
    S(23029) = ValveQuotient(NetVanneSerie2, M(23027), M(23028));
    S(23030) = ValveReciprocal(NetVanneSerie2, M(23028));
    S(23031) = ValveCoefficientTerm(NetVanneSerie2, in);
    S(23032) = M(23026) * (M(23029) + M(23031));
    S(23033) = M(23025) * M(23032);
    S(23034) = M(23024) * M(23033);
    S(23035) = ViscosityByTemperature(kD2[3], W);
    S(23036) = ViscosityByDensity(kD2[3], W);
    S(23037) = LossByDensity(kD2[3], in);

    // Cell 3: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(23038) = MaxFloorFlag(W[768]);
    S(23039) = ChannelSquare(kD2[2], in);
    S(23040) = ChannelSquareReciprocal(kD2[2], M(23039));
    S(23041) = FlowByViscosity(kD2[2], in, M(23040), WhenClear(M(23038)));
    S(23042) = LossByFlow(kD2[2], in);
    S(23043) = M(23042) * M(23032);
    S(23044) = M(23041) * M(23043);
    S(23045) = ViscosityByTemperature(kD2[2], W);
    S(23046) = ViscosityByDensity(kD2[2], W);
    S(23047) = LossByDensity(kD2[2], in);

    // Cell 2: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(23048) = MaxFloorFlag(W[767]);
    S(23049) = ChannelSquare(kD2[1], in);
    S(23050) = ChannelSquareReciprocal(kD2[1], M(23049));
    S(23051) = FlowByViscosity(kD2[1], in, M(23050), WhenClear(M(23048)));
    S(23052) = LossByFlow(kD2[1], in);
    S(23053) = M(23052) * M(23032);
    S(23054) = M(23051) * M(23053);
    S(23055) = ViscosityByTemperature(kD2[1], W);
    S(23056) = ViscosityByDensity(kD2[1], W);
    S(23057) = LossByDensity(kD2[1], in);

    // Cell 1: the floor's flag, (max(1E-009, muc) M)^2, its reciprocal,
    // dqm/dmu, ddp/dqm; the products with the side's factor, dmu/dT, dmu/dd, ddp/dd.
    S(23058) = MaxFloorFlag(W[766]);
    S(23059) = ChannelSquare(kD2[0], in);
    S(23060) = ChannelSquareReciprocal(kD2[0], M(23059));
    S(23061) = FlowByViscosity(kD2[0], in, M(23060), WhenClear(M(23058)));
    S(23062) = LossByFlow(kD2[0], in);
    S(23063) = M(23062) * M(23032);
    S(23064) = M(23061) * M(23063);
    S(23065) = ViscosityByTemperature(kD2[0], W);
    S(23066) = ViscosityByDensity(kD2[0], W);
    S(23067) = LossByDensity(kD2[0], in);

    // VanneSerie2's outlet towards PerteDP2, then the c side's flow VolumeD2.Cs3.Q.
    S(23068) = M(23029) - M(23031);
    S(23069) = M(22883) * M(23068);
    S(23070) = M(22769) * M(23069);
    S(23071) = LossByVelocity(kD2[3], in);
    S(23072) = Sgn(W[174]);
    S(23073) = M(23029) + M(23031);
    S(23074) = M(22731) * M(23072);
    S(23075) = LossByVelocity(kD2[0], in);
    S(23076) = M(22735) * M(23072);
    S(23077) = LossByVelocity(kD2[1], in);
    S(23078) = M(22740) * M(23072);
    S(23079) = M(22745) * M(23072);
    S(23080) = LossByVelocity(kD2[2], in);
    S(23081) = M(22750) * M(23072);
    S(23082) = M(23075) * M(23032) * M(23074) + M(23063) * M(23076) +
        M(23077) * M(23032) * M(23074) + M(23053) * M(23078);
    S(23083) = M(23080) * M(23032) * M(23074) + M(23043) * M(23079) +
        M(23071) * M(23032) * M(23074) + M(23033) * M(23081);
    S(23084) = LossByFlow(kD2[4], in);
    S(23085) = M(23084) * M(23032);
    S(23086) = LossByVelocity(kD2[4], in);
    S(23087) = M(22755) * M(23072);
    S(23088) = ValveFlowSlope(NetVanneSerie2, in);
    S(23089) = M(23082) + M(23083) + M(23086) * M(23032) * M(23074) + M(23085) * M(23087) -
        M(22873) * FlowLawFactor * M(23088);
    S(23090) = M(23089) + M(23070) + M(22762) * M(22939) * M(23068) - (M(23089) + M(23070));

    // Cell 5: the viscosity's flag, (max(1E-009, muc) M)^2, its reciprocal, dqm/dmu, the
    // product, dmu/dT, dmu/dd, ddp/dd.
    S(23091) = MaxFloorFlag(W[770]);
    S(23092) = ChannelSquare(kD2[4], in);
    S(23093) = ChannelSquareReciprocal(kD2[4], M(23092));
    S(23094) = FlowByViscosity(kD2[4], in, M(23093), WhenClear(M(23091)));
    S(23095) = M(23094) * M(23085);
    S(23096) = ViscosityByTemperature(kD2[4], W);
    S(23097) = ViscosityByDensity(kD2[4], W);
    S(23098) = LossByDensity(kD2[4], in);

    // Row 11: the connection to EchangeurAPlaques1D2's c inlet.
    S(23099) = WhenClear(W[1502]);
    S(23100) = M(23099) * -1.0;
    S(23101) = WhenSet(W[1502]);
    ZEN_TEMPS_TO(23102);
  }
  // The records of EchangeurAPlaques1D2's cells 4, 3, 2 and 1, T and d by the cell pressures.
  RecordPropagation<23102, 23124>(in);
  return ChainResult(dsmodelSimulationJacobianPart2(CHAIN_LINK_ARGS));
}
