// model/data/: the model's data: parameter values, start values, declarations, generated
// constants, discrete variables and expressions, the initial pre values, time events and the
// GUID. It may include model/kit/ only.
//
// Start values of the auxiliary variables that have one, set by the start-value section of
// the initial call and used for the step history during a re-initialisation. Stated: a value
// of the model's published data (the section's own values, the start values of the unknowns
// of the algebraic systems, and those of the discrete variables whose start values the
// initial equations read as pre values). Chosen: a value we supply for a variable whose
// start the data do not give (the start temperature or density of a property record, a flow
// or torque at rest, a discrete value that is off). Variables that the parameters-changed
// section computes before this section (the boundary states) have no start value here.
#pragma once

#include <limits>

#include "model/data/declare.h"
#include "model/data/parameter_values.h"
#include "model/kit/model_data.h"
#include "model/kit/sections.h"

struct AuxiliaryStart {
  int w;
  double value;
  ParameterOrigin origin;
};

inline constexpr AuxiliaryStart ModelAuxiliaryStarts[] = {
    {10, 538486.0, Stated},
    {13, 901.0, Stated},
    {14, 100000.0, Stated},
    {17, -6.92802050277794, Stated},
    {18, 100000.0, Stated},
    {22, 100000.0, Stated},
    {25, 288.15, Stated},
    {26, 998.0, Stated},
    {56, 100000.0, Stated},
    {57, 311834.2624381542, Stated},
    {60, 301517.66056181194, Stated},  // PerteDP1.C2.P
    {63, 288.15, Chosen},  // temperature of a property record
    {64, 998.0, Chosen},  // density of a property record
    {85, 453013.89110509725, Stated},  // VanneUtil.Pm
    {86, 288.15, Chosen},  // temperature of a property record
    {87, 998.0, Chosen},  // density of a property record
    {98, 369248.27194503625, Stated},  // VanneUtil.C2.P
    {121, 100000.0, Stated},
    {129, 200650.0, Stated},  // VanneTOR1.Pm
    {130, 288.15, Chosen},  // temperature of a property record
    {131, 998.0, Chosen},  // density of a property record
    {149, 359075.3646610427, Stated},  // VolumeD2.P
    {152, 288.15, Chosen},  // temperature of a property record
    {153, 998.0, Chosen},  // density of a property record
    {162, 895.0914295529333, Chosen},  // VolumeD2.Ce.Q: its three outlets' stated flows, D2 as D1
    {163, 100000.0, Stated},
    {166, 307.43798100047417, Stated},  // VolumeD2.Cs1.Q
    {170, 280.215467551985, Stated},  // VolumeD2.Cs2.Q
    {171, 100000.0, Stated},
    {182, 321992.853371121, Stated},  // VolumeC2.P
    {185, 288.15, Chosen},  // temperature of a property record
    {186, 998.0, Chosen},  // density of a property record
    {202, 100000.0, Stated},
    {219, 100000.0, Stated},
    {220, 288.15, Chosen},  // temperature of a property record
    {221, 998.0, Chosen},  // density of a property record
    {231, 338044.86971547134, Stated},  // VanneSerie1.C1.P
    {232, 58615.05102730628, Stated},  // VanneSerie1.C1.h_vol
    {249, 100000.0, Stated},
    {250, 288.15, Chosen},  // temperature of a property record
    {251, 998.0, Chosen},  // density of a property record
    {260, 338044.86971547134, Stated},  // VanneSerie2.C1.P
    {261, 58615.0510273064, Stated},  // VanneSerie2.C1.h_vol
    {278, 100000.0, Stated},
    {279, 288.15, Chosen},  // temperature of a property record
    {280, 998.0, Chosen},  // density of a property record
    {296, 288.15, Stated},
    {308, 4.2324297039926084e-33, Stated},  // VolumeD3.Cs1.Q
    {309, 100000.0, Stated},
    {318, 288.15, Chosen},  // temperature of a property record
    {319, 998.0, Chosen},  // density of a property record
    {340, 100000.0, Stated},
    {341, 288.15, Chosen},  // temperature of a property record
    {342, 998.0, Chosen},  // density of a property record
    {389, 288.15, Chosen},  // temperature of a property record
    {390, 998.0, Chosen},  // density of a property record
    {438, 359075.3646610427, Stated},  // EchangeurAPlaques1D1.Pcc[1]
    {439, 354911.8156194186, Stated},  // EchangeurAPlaques1D1.Pcc[2]
    {440, 350721.38213225495, Stated},  // EchangeurAPlaques1D1.Pcc[3]
    {441, 346510.3514161237, Stated},  // EchangeurAPlaques1D1.Pcc[4]
    {442, 342283.59853089077, Stated},  // EchangeurAPlaques1D1.Pcc[5]
    {446, 62662.29331747978, Stated},  // EchangeurAPlaques1D1.Hcc[5]
    {451, 1064.1863961415913, Stated},  // EchangeurAPlaques1D1.Qcf[1]
    {456, 51239.40579969524, Stated},  // EchangeurAPlaques1D1.Hcf[5]
    {457, 0.0, Chosen},  // iteration variable without a stated start
    {479, 0.001, Stated},
    {480, 0.001, Stated},
    {481, 0.001, Stated},
    {482, 0.001, Stated},
    {483, 0.001, Stated},
    {484, 0.0011597178388986422, Stated},  // EchangeurAPlaques1D1.muf[1]
    {485, 0.0011866694617536457, Stated},  // EchangeurAPlaques1D1.muf[2]
    {486, 0.0012068379048888554, Stated},  // EchangeurAPlaques1D1.muf[3]
    {487, 0.0012219995925208968, Stated},  // EchangeurAPlaques1D1.muf[4]
    {489, 0.602698, Stated},
    {490, 0.602698, Stated},
    {491, 0.602698, Stated},
    {492, 0.602698, Stated},
    {493, 0.602698, Stated},
    {494, 0.597928, Stated},
    {495, 0.597928, Stated},
    {496, 0.597928, Stated},
    {497, 0.597928, Stated},
    {498, 0.597928, Stated},
    {499, 100000.0, Stated},
    {500, 100000.0, Stated},
    {501, 100000.0, Stated},
    {502, 100000.0, Stated},
    {503, 100000.0, Stated},
    {504, 100000.0, Stated},
    {505, 100000.0, Stated},
    {506, 100000.0, Stated},
    {507, 100000.0, Stated},
    {508, 100000.0, Stated},
    {509, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {510, 998.0, Chosen},  // density of a property record
    {519, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {520, 998.0, Chosen},  // density of a property record
    {529, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {530, 998.0, Chosen},  // density of a property record
    {539, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {540, 998.0, Chosen},  // density of a property record
    {549, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {550, 998.0, Chosen},  // density of a property record
    {559, 290.0, Chosen},  // cell temperature of exchanger 1, as exchanger 2
    {560, 999.2160322618827, Stated},  // EchangeurAPlaques1D1.prof[1].d
    {569, 290.0, Chosen},  // cell temperature of exchanger 1, as exchanger 2
    {570, 999.3516321206855, Stated},  // EchangeurAPlaques1D1.prof[2].d
    {579, 290.0, Chosen},  // cell temperature of exchanger 1, as exchanger 2
    {580, 999.449707086125, Stated},  // EchangeurAPlaques1D1.prof[3].d
    {589, 290.0, Chosen},  // cell temperature of exchanger 1, as exchanger 2
    {590, 999.5238499555511, Stated},  // EchangeurAPlaques1D1.prof[4].d
    {599, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {600, 998.0, Chosen},  // density of a property record
    {649, 100007.46023281592, Stated},  // EchangeurAPlaques1D1.Ec.h_vol
    {725, 359075.3646610427, Stated},  // EchangeurAPlaques1D2.Pcc[1]
    {726, 354911.8156194186, Stated},  // EchangeurAPlaques1D2.Pcc[2]
    {727, 350721.38213225495, Stated},  // EchangeurAPlaques1D2.Pcc[3]
    {728, 346510.3514161237, Stated},  // EchangeurAPlaques1D2.Pcc[4]
    {729, 342283.59853089077, Stated},  // EchangeurAPlaques1D2.Pcc[5]
    {733, 62662.293317479576, Stated},  // EchangeurAPlaques1D2.Hcc[5]
    {738, 1064.186396141591, Stated},  // EchangeurAPlaques1D2.Qcf[1]
    {743, 51239.40579969514, Stated},  // EchangeurAPlaques1D2.Hcf[5]
    {744, 0.0, Chosen},  // iteration variable without a stated start
    {766, 0.001, Stated},
    {767, 0.001, Stated},
    {768, 0.001, Stated},
    {769, 0.001, Stated},
    {770, 0.001, Stated},
    {771, 0.0011597178388986422, Stated},  // EchangeurAPlaques1D2.muf[1]
    {772, 0.0011866694617536457, Stated},  // EchangeurAPlaques1D2.muf[2]
    {773, 0.0012068379048888554, Stated},  // EchangeurAPlaques1D2.muf[3]
    {774, 0.0012219995925209135, Stated},  // EchangeurAPlaques1D2.muf[4]
    {776, 0.602698, Stated},
    {777, 0.602698, Stated},
    {778, 0.602698, Stated},
    {779, 0.602698, Stated},
    {780, 0.602698, Stated},
    {781, 0.597928, Stated},
    {782, 0.597928, Stated},
    {783, 0.597928, Stated},
    {784, 0.597928, Stated},
    {785, 0.597928, Stated},
    {786, 100000.0, Stated},
    {787, 100000.0, Stated},
    {788, 100000.0, Stated},
    {789, 100000.0, Stated},
    {790, 100000.0, Stated},
    {791, 100000.0, Stated},
    {792, 100000.0, Stated},
    {793, 100000.0, Stated},
    {794, 100000.0, Stated},
    {795, 100000.0, Stated},
    {796, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {797, 998.0, Chosen},  // density of a property record
    {806, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {807, 998.0, Chosen},  // density of a property record
    {816, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {817, 998.0, Chosen},  // density of a property record
    {826, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {827, 998.0, Chosen},  // density of a property record
    {836, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {837, 998.0, Chosen},  // density of a property record
    {846, 290.0, Stated},  // EchangeurAPlaques1D2.prof[1].T
    {847, 999.2160322618827, Stated},  // EchangeurAPlaques1D2.prof[1].d
    {856, 290.0, Chosen},  // cell temperature of exchanger 2, as prof[1].T
    {857, 999.3516321206855, Stated},  // EchangeurAPlaques1D2.prof[2].d
    {866, 290.0, Chosen},  // cell temperature of exchanger 2, as prof[1].T
    {867, 999.449707086125, Stated},  // EchangeurAPlaques1D2.prof[3].d
    {876, 290.0, Chosen},  // cell temperature of exchanger 2, as prof[1].T
    {877, 999.5238499555511, Stated},  // EchangeurAPlaques1D2.prof[4].d
    {886, 290.0, Chosen},  // cell temperature, as EchangeurAPlaques1D2.prof[1].T
    {887, 998.0, Chosen},  // density of a property record
    {936, 100007.46023281592, Stated},  // EchangeurAPlaques1D2.Ec.h_vol
    {979, 547095.0154148956, Stated},  // VolumeC1.P
    {993, 72077.35256495455, Stated},  // VolumeC1.Ce1.h
    {997, 100000.0, Stated},
    {1002, -9.859513063874475e-30, Stated},  // VolumeC1.Ce3.Q
    {1012, 288.15, Chosen},  // temperature of a property record
    {1013, 998.0, Chosen},  // density of a property record
    {1024, 71791.60622569566, Stated},  // VolumeD1.Cs1.h
    {1027, 77780.84625390434, Stated},  // VolumeD1.Cs2.h
    {1030, 71791.60622569566, Stated},  // VolumeD1.Cs3.h
    {1035, 1.0, Chosen},  // ClapetDP0_1.open: its stated inlet pressure is VolumeC1.P's
    {1036, 0.0, Stated},  // ClapetDP0_1.touvert
    {1037, 0.0, Stated},  // ClapetDP0_1.tferme
    {1041, 547095.0154148956, Stated},  // ClapetDP0_1.C1.P
    {1042, 72077.35256495455, Stated},  // ClapetDP0_1.C1.h_vol
    {1054, 1.0, Chosen},  // ClapetDP0_2.open: its stated inlet pressure is VolumeC1.P's
    {1055, 0.0, Stated},  // ClapetDP0_2.touvert
    {1056, 0.0, Stated},  // ClapetDP0_2.tferme
    {1060, 547095.0154148956, Stated},  // ClapetDP0_2.C1.P
    {1061, 72077.35256495455, Stated},  // ClapetDP0_2.C1.h_vol
    {1073, 0.0, Chosen},  // Boolean or integrator output, off at the start
    {1074, 0.0, Stated},  // ClapetDP0_3.touvert
    {1075, 1.0, Stated},  // ClapetDP0_3.tferme
    {1079, 301517.66056181194, Stated},  // ClapetDP0_3.C1.P
    {1080, 72077.35256495455, Stated},  // ClapetDP0_3.C1.h_vol
    {1095, 0.9999382872905375, Stated},  // PompeCentrifugeDyn1.w_a
    {1108, 0.4514996477109916, Stated},  // PompeCentrifugeDyn1.Qv
    {1111, 0.0, Chosen},  // pump torque at rest
    {1112, 0.0, Stated},  // pump rh
    {1117, 100000.0, Stated},
    {1129, 998.0, Chosen},  // density of a property record
    {1150, 0.9999382872905375, Stated},  // PompeCentrifugeDyn2.w_a
    {1163, 0.4514996477109916, Stated},  // PompeCentrifugeDyn2.Qv
    {1166, 0.0, Chosen},  // pump torque at rest
    {1167, 0.0, Stated},  // pump rh
    {1172, 100000.0, Stated},
    {1184, 998.0, Chosen},  // density of a property record
    {1205, -4.140498095755179e-34, Stated},  // PompeCentrifugeDyn3.w_a
    {1218, -9.872099138881721e-33, Stated},  // PompeCentrifugeDyn3.Qv
    {1221, 0.0, Chosen},  // pump torque at rest
    {1222, 0.0, Stated},  // pump rh
    {1227, 100000.0, Stated},
    {1239, 998.0, Chosen},  // PompeCentrifugeDyn3.pro.d, a record density (0 breaks its minimum)
    {1282, 288.15, Chosen},  // temperature of a property record
    {1283, 998.0, Chosen},  // density of a property record
    {1309, 100000.0, Stated},
    {1312, 130739.63122782367, Stated},  // PerteDP6.C2.P
    {1315, 288.15, Chosen},  // temperature of a property record
    {1316, 998.0, Chosen},  // density of a property record
    {1326, 9.851012407281147e-28, Stated},  // PuitsP4.Q
    {1338, 100000.0, Stated},
    {1357, 100000.0, Stated},
    {1362, 288.15, Chosen},  // temperature of a property record
    {1363, 998.0, Chosen},  // density of a property record
    {1373, 0.0, Stated},  // SourceP4.Q
    {1385, 100000.0, Stated},
    {1393, 100000.0, Stated},
    {1394, 288.15, Chosen},  // temperature of a property record
    {1395, 998.0, Chosen},  // density of a property record
    {1414, 288.15, Chosen},  // temperature of a property record
    {1415, 998.0, Chosen},  // density of a property record
    {1430, 0.0, Stated},  // VolumeC3.Cs.Q
    {1431, 100000.0, Stated},
    {1455, 101300.0, Stated},  // PerteDP7.C2.P
    {1459, 998.0, Chosen},  // PerteDP7.pro.d, a record density
    {1484, 130739.67962444667, Stated},  // PerteDP8.C1.P
    {1489, 288.15, Chosen},  // temperature of a property record
    {1490, 998.0, Chosen},  // density of a property record
    {1516, 0.600714973598904, Stated},  // ReguTemperature1.PIsat1.Limiteur1.u.signal
    {1526, 0.0, Chosen},  // Boolean or integrator output, off at the start
    {1559, 1e+60, Stated},
    {1572, 0.0, Stated},  // ReguNiveau1.STVanneTOR1.Pre1.uL.signal
    {1574, 1e+60, Stated},
    {1595, 1e+60, Stated},
    {1738, 0.0, Stated},  // CmdPompes.Pre1.uL.signal
    {1740, 1.0, Stated},  // CmdPompes.Pre2.uL.signal
    {1742, 0.0, Stated},  // CmdPompes.Pre3.uL.signal
    {1744, 1.0, Stated},  // CmdPompes.Pre4.uL.signal
    {1746, 0.0, Stated},  // CmdPompes.Pre5.uL.signal
    {1748, 0.0, Stated},  // CmdPompes.Pre6.uL.signal
    {1789, 1e+60, Stated},
    {1802, 0.0, Stated},  // CmdPompes.STPO1.Pre1.uL.signal
    {1807, 1e+60, Stated},
    {1858, 1e+60, Stated},
    {1914, 1e+60, Stated},
    {1927, 0.0, Stated},  // CmdPompes.STPO2.Pre1.uL.signal
    {1932, 1e+60, Stated},
    {1983, 1e+60, Stated},
    {2039, 1e+60, Stated},
    {2052, 0.0, Stated},  // CmdPompes.STPO3.Pre1.uL.signal
    {2057, 1e+60, Stated},
    {2108, 1e+60, Stated},
    {2155, 1e+60, Stated},
    {2189, 1e+60, Stated},
    {2223, 1e+60, Stated},
    {2244, 0.0, Stated},  // CmdPompes.NormalSecours1.Pre1.uL.signal
    {2260, 288.15, Chosen},  // temperature of a property record
    {2261, 998.0, Chosen},  // density of a property record
    {2283, 100000.0, Stated},
    {2298, 288.15, Chosen},  // temperature of a property record
    {2299, 997.3453137072643, Stated},  // Bache1.pro.d
    {2319, 288.15, Chosen},  // temperature of a property record
    {2320, 998.0, Chosen},  // density of a property record
    {2331, 71573.27285329779, Stated},  // CapteurT1.C2.h_vol
    {2354, 288.15, Chosen},  // temperature of a property record
    {2355, 998.0, Chosen},  // density of a property record
};

// The start value of W[w], 0.0 for a variable without one.
double AuxiliaryStartValue(int w);

// For the static checks of the tables: the start value the model declares for a state or an
// auxiliary variable, NaN for an auxiliary variable without one.
constexpr double DeclaredStart(VariableRef v) {
  if (v.array == ModelArray::X) return kStateStart[v.index];
  for (const AuxiliaryStart& s : ModelAuxiliaryStarts)
    if (s.w == v.index) return s.value;
  return std::numeric_limits<double>::quiet_NaN();
}
