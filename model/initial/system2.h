// model/initial/: the initial call's own blocks: the parameter and start-value sections, the
// initial-equation blocks, initialization.nonlinear[1] to [3], and the exchanger, pump, loss and
// valve passes of the residual chain of [2]. It may include model/kit/, model/data/ and
// model/plant/ (not model/simulation/).
//
// The system initialization.nonlinear[2] of the initial equations: 101 unknowns that couple
// both plate heat exchangers, the pumps with their motors, the volumes, the valves and the
// input of the temperature regulator's limiter. Its table of unknowns, its descriptor (table,
// residual chain, residuals) and the block stretch that runs it.
#pragma once

#include <cstddef>
#include <iterator>

#include "model/data/start_values.h"
#include "model/kit/jacobian_chain.h"
#include "model/kit/model_blocks.h"
#include "model/kit/nonlinear_system.h"

constexpr int InitialSystem2Size = 101;

// One unknown in solver order: its Modelica name, its variable, its nominal value (the
// solver's initial scaling), the start value its variable takes when the system is prepared,
// and its attributes, tested in the order min, max.
struct Initial2Unknown {
  int row;
  const char* name;
  VariableRef slot;
  double nominal;
  double start;
  AttributeBounds checks;
};

// The attributes of the unknowns: none, a lower bound 0.0 (pressures and viscosities), and
// the range of a density. The condition text is the name, a blank and the bound.
#define ZEN_NO_CHECKS(name) AttributeBounds{}
#define ZEN_NOT_NEGATIVE(name) AttributeBounds{name " >= 0.0", 0.0, nullptr, 0.0}
#define ZEN_DENSITY(name) AttributeBounds{name " >= 1E-009", 1e-9, name " <= 100000.0", 1e5}
#define ZEN_UNKNOWN(i, name, slot, nominal, start, checks) \
  {i, name, slot, nominal, start, checks(name)}

// In solver order: the positions in the unknowns, names and nominals handed to the solver,
// and the order of the copies in both directions.
inline constexpr Initial2Unknown kInitial2Unknowns[] = {
    ZEN_UNKNOWN(0, "EchangeurAPlaques1D2.Hmf[5]", XRef(25), 1.0, 50654.792050252385, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(1, "EchangeurAPlaques1D2.Hcf[5]", WRef(743), 1.0, 51239.40579969514, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(2, "EchangeurAPlaques1D2.Hmf[4]", XRef(24), 1.0, 52028.64109216575, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(3, "EchangeurAPlaques1D2.muf[4]", WRef(774), 1.0, 0.0012219995925209135,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(4, "EchangeurAPlaques1D2.Hmf[3]", XRef(23), 1.0, 53891.792682086314, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(5, "EchangeurAPlaques1D2.muf[3]", WRef(773), 1.0, 0.0012068379048888554,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(6, "EchangeurAPlaques1D2.Hmc[2]", XRef(17), 1.0, 80669.86841995908, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(7, "EchangeurAPlaques1D2.Hmc[3]", XRef(18), 1.0, 71843.44272645011, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(8, "EchangeurAPlaques1D2.Hmc[4]", XRef(19), 1.0, 65394.20516152707, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(9, "EchangeurAPlaques1D2.Hmc[5]", XRef(20), 1.0, 60638.672172392995, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(10, "ReguTemperature1.PIsat1.Limiteur1.u.signal", WRef(1516), 1.0,
                0.600714973598904,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(11, "VanneUtil.Pm", WRef(85), 100000.0, 453013.89110509725, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(12, "VanneSerie2.C1.h_vol", WRef(261), 1.0, 58615.0510273064, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(13, "VolumeD2.Cs2.Q", WRef(170), 1.0, 280.215467551985, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(14, "EchangeurAPlaques1D1.Pcc[1]", WRef(438), 100000.0, 359075.3646610427,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(15, "EchangeurAPlaques1D1.Hmc[1]", XRef(6), 1.0, 92893.2143127042, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(16, "EchangeurAPlaques1D1.Hmc[2]", XRef(7), 1.0, 80669.8684199591, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(17, "EchangeurAPlaques1D1.Hmc[3]", XRef(8), 1.0, 71843.44272645022, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(18, "EchangeurAPlaques1D1.Hmc[4]", XRef(9), 1.0, 65394.20516152726, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(19, "EchangeurAPlaques1D1.Hmf[2]", XRef(12), 1.0, 56441.70170600252, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(20, "EchangeurAPlaques1D1.muf[2]", WRef(485), 1.0, 0.0011866694617536457,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(21, "EchangeurAPlaques1D1.Hmf[3]", XRef(13), 1.0, 53891.79268208639, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(22, "EchangeurAPlaques1D1.muf[3]", WRef(486), 1.0, 0.0012068379048888554,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(23, "EchangeurAPlaques1D1.Hmf[4]", XRef(14), 1.0, 52028.64109216585, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(24, "EchangeurAPlaques1D1.muf[4]", WRef(487), 1.0, 0.0012219995925208968,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(25, "EchangeurAPlaques1D1.Hmf[5]", XRef(15), 1.0, 50654.792050252436,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(26, "EchangeurAPlaques1D1.muf[1]", WRef(484), 1.0, 0.0011597178388986422,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(27, "EchangeurAPlaques1D1.Hmf[1]", XRef(11), 1.0, 59972.96351874185, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(28, "EchangeurAPlaques1D1.Hcf[5]", WRef(456), 1.0, 51239.40579969524,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(29, "EchangeurAPlaques1D1.Qcf[1]", WRef(451), 1.0, 1064.1863961415913,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(30, "EchangeurAPlaques1D1.Hmc[5]", XRef(10), 1.0, 60638.67217239303, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(31, "EchangeurAPlaques1D1.Hcc[5]", WRef(446), 1.0, 62662.29331747978,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(32, "CapteurT1.C2.h_vol", WRef(2331), 1.0, 71573.27285329779, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(33, "VolumeA2.h", XRef(41), 1.0, 71791.60622569578, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(34, "ClapetDP0_1.C1.h_vol", WRef(1042), 1.0, 72077.35256495455, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(35, "PompeCentrifugeDyn2.Qv", WRef(1163), 1.0, 0.4514996477109916, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(36, "Moteur2.Im", XRef(2), 1.0, 2345.0829595742834, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(37, "PompeCentrifugeDyn2.w_a", WRef(1150), 1.0, 0.9999382872905375, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(38, "VolumeC1.Ce1.h", WRef(993), 1.0, 72077.35256495455, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(39, "VolumeD1.Cs3.h", WRef(1030), 1.0, 71791.60622569566, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(40, "ClapetDP0_3.C1.h_vol", WRef(1080), 1.0, 72077.35256495455, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(41, "VolumeA1.h", XRef(0), 1.0, 72077.35256495453, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(42, "VolumeC1.h", XRef(26), 1.0, 72077.35256495455, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(43, "ClapetDP0_2.C1.h_vol", WRef(1061), 1.0, 72077.35256495455, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(44, "VolumeD1.h", XRef(27), 1.0, 71791.60622569566, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(45, "ClapetDP0_3.C1.P", WRef(1079), 100000.0, 301517.66056181194, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(46, "PompeCentrifugeDyn3.Qv", WRef(1218), 1.0, -9.872099138881721e-33,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(47, "Moteur3.Im", XRef(31), 1.0, -1.2125704024831297e-30, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(48, "PompeCentrifugeDyn3.w_a", WRef(1205), 1.0, -4.140498095755179e-34,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(49, "VolumeD1.Cs2.h", WRef(1027), 1.0, 77780.84625390434, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(50, "VolumeC1.Ce3.Q", WRef(1002), 1.0, -9.859513063874475e-30, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(51, "PompeCentrifugeDyn1.h", XRef(33), 1.0, 71934.4793953251, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(52, "ClapetDP0_2.C1.P", WRef(1060), 100000.0, 547095.0154148956, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(53, "PompeCentrifugeDyn1.Qv", WRef(1108), 1.0, 0.4514996477109916, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(54, "Moteur1.Im", XRef(29), 1.0, 2345.0829595742834, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(55, "PompeCentrifugeDyn1.w_a", WRef(1095), 1.0, 0.9999382872905375, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(56, "VolumeD1.Cs1.h", WRef(1024), 1.0, 71791.60622569566, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(57, "PerteDP1.C2.P", WRef(60), 100000.0, 301517.66056181194, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(58, "ClapetDP0_1.C1.P", WRef(1041), 100000.0, 547095.0154148956, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(59, "VolumeC1.P", WRef(979), 100000.0, 547095.0154148956, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(60, "VolumeC2.h", XRef(4), 1.0, 71573.27285329779, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(61, "VanneSerie1.C1.h_vol", WRef(232), 1.0, 58615.05102730628, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(62, "EchangeurAPlaques1D1.Ec.h_vol", WRef(649), 1.0, 100007.46023281592,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(63, "EchangeurAPlaques1D1.Pcc[2]", WRef(439), 100000.0, 354911.8156194186,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(64, "EchangeurAPlaques1D1.Pcc[3]", WRef(440), 100000.0, 350721.38213225495,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(65, "EchangeurAPlaques1D1.Pcc[4]", WRef(441), 100000.0, 346510.3514161237,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(66, "EchangeurAPlaques1D1.Pcc[5]", WRef(442), 100000.0, 342283.59853089077,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(67, "VanneSerie1.C1.P", WRef(231), 100000.0, 338044.86971547134, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(68, "EchangeurAPlaques1D2.Ec.h_vol", WRef(936), 1.0, 100007.46023281592,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(69, "VolumeD2.h", XRef(3), 1.0, 100007.46023281592, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(70, "VolumeD3.h", XRef(5), 1.0, 100007.46023281592, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(71, "VolumeD3.Cs1.Q", WRef(308), 1.0, 4.2324297039926084e-33, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(72, "VolumeA1.Ce2.Q", WRef(17), 1.0, -6.92802050277794, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(73, "PerteDP8.C1.P", WRef(1484), 100000.0, 130739.67962444667, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(74, "VanneUtil.C2.P", WRef(98), 100000.0, 369248.27194503625, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(75, "VolumeD2.P", WRef(149), 100000.0, 359075.3646610427, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(76, "VolumeD2.Cs1.Q", WRef(166), 1.0, 307.43798100047417, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(77, "PerteDP6.C2.P", WRef(1312), 100000.0, 130739.63122782367, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(78, "PerteDP1.C1.P", WRef(57), 100000.0, 311834.2624381542, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(79, "VolumeC2.P", WRef(182), 100000.0, 321992.853371121, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(80, "VanneSerie2.C1.P", WRef(260), 100000.0, 338044.86971547134, ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(81, "EchangeurAPlaques1D2.Pcc[5]", WRef(729), 100000.0, 342283.59853089077,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(82, "EchangeurAPlaques1D2.Pcc[4]", WRef(728), 100000.0, 346510.3514161237,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(83, "EchangeurAPlaques1D2.Pcc[3]", WRef(727), 100000.0, 350721.38213225495,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(84, "EchangeurAPlaques1D2.Pcc[2]", WRef(726), 100000.0, 354911.8156194186,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(85, "EchangeurAPlaques1D2.Hmc[1]", XRef(16), 1.0, 92893.2143127042, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(86, "EchangeurAPlaques1D2.Hcc[5]", WRef(733), 1.0, 62662.293317479576,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(87, "EchangeurAPlaques1D2.Pcc[1]", WRef(725), 100000.0, 359075.3646610427,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(88, "EchangeurAPlaques1D2.Hmf[2]", XRef(22), 1.0, 56441.701706002474,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(89, "EchangeurAPlaques1D2.muf[2]", WRef(772), 1.0, 0.0011866694617536457,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(90, "EchangeurAPlaques1D2.muf[1]", WRef(771), 1.0, 0.0011597178388986422,
                ZEN_NOT_NEGATIVE),
    ZEN_UNKNOWN(91, "EchangeurAPlaques1D2.Qcf[1]", WRef(738), 1.0, 1064.186396141591,
                ZEN_NO_CHECKS),
    ZEN_UNKNOWN(92, "EchangeurAPlaques1D2.Hmf[1]", XRef(21), 1.0, 59972.9635187418, ZEN_NO_CHECKS),
    ZEN_UNKNOWN(93, "EchangeurAPlaques1D2.prof[4].d", WRef(877), 998.0, 999.5238499555511,
                ZEN_DENSITY),
    ZEN_UNKNOWN(94, "EchangeurAPlaques1D2.prof[3].d", WRef(867), 998.0, 999.449707086125,
                ZEN_DENSITY),
    ZEN_UNKNOWN(95, "EchangeurAPlaques1D1.prof[2].d", WRef(570), 998.0, 999.3516321206855,
                ZEN_DENSITY),
    ZEN_UNKNOWN(96, "EchangeurAPlaques1D1.prof[3].d", WRef(580), 998.0, 999.449707086125,
                ZEN_DENSITY),
    ZEN_UNKNOWN(97, "EchangeurAPlaques1D1.prof[4].d", WRef(590), 998.0, 999.5238499555511,
                ZEN_DENSITY),
    ZEN_UNKNOWN(98, "EchangeurAPlaques1D1.prof[1].d", WRef(560), 998.0, 999.2160322618827,
                ZEN_DENSITY),
    ZEN_UNKNOWN(99, "EchangeurAPlaques1D2.prof[2].d", WRef(857), 998.0, 999.3516321206855,
                ZEN_DENSITY),
    ZEN_UNKNOWN(100, "EchangeurAPlaques1D2.prof[1].d", WRef(847), 998.0, 999.2160322618827,
                ZEN_DENSITY),
};

#undef ZEN_UNKNOWN
#undef ZEN_DENSITY
#undef ZEN_NOT_NEGATIVE
#undef ZEN_NO_CHECKS

namespace initial2_checks {

template <typename Predicate>
constexpr int Count(Predicate p) {
  int count = 0;
  for (const Initial2Unknown& u : kInitial2Unknowns)
    if (p(u)) ++count;
  return count;
}
constexpr int In(ModelArray a) {
  return Count([a](const Initial2Unknown& u) { return u.slot.array == a; });
}
constexpr int WithNominal(double nominal) {
  return Count([nominal](const Initial2Unknown& u) { return u.nominal == nominal; });
}
constexpr int Checks() {
  return Count([](const Initial2Unknown& u) { return u.checks.minText != nullptr; }) +
         Count([](const Initial2Unknown& u) { return u.checks.maxText != nullptr; });
}
constexpr bool RowsInOrder() {
  int i = 0;
  for (const Initial2Unknown& u : kInitial2Unknowns)
    if (u.row != i++) return false;
  return true;
}

}  // namespace initial2_checks

static_assert(std::size(kInitial2Unknowns) == InitialSystem2Size &&
                  initial2_checks::RowsInOrder(),
              "101 unknowns, numbered in solver order");
static_assert(initial2_checks::In(ModelArray::X) == 31 && initial2_checks::In(ModelArray::W) == 70,
              "31 states and 70 auxiliary variables");
static_assert(initial2_checks::WithNominal(100000.0) == 24 &&
                  initial2_checks::WithNominal(998.0) == 8 &&
                  initial2_checks::WithNominal(1.0) == 69,
              "24 pressures, 8 densities, 69 others");
static_assert(initial2_checks::Checks() == 48, "48 attribute checks");
static_assert(AllOf(kInitial2Unknowns,
                    [](const Initial2Unknown& u) {
                      return u.slot.array != ModelArray::F && IsValid(u.slot) &&
                             u.start == DeclaredStart(u.slot);
                    }),
              "every unknown in an X or W slot, started from the variable's declared start");

// The Jacobian the block's solve uses: the analytic chain (mode 1). The solver's own
// difference quotients (mode 2) stay available as the reference table below.
constexpr int Initial2JacobianMode = JacobianAnalytic;

// The solver's table: sysno 2, in the given Jacobian mode.
constexpr NonlinearSystemTable<InitialSystem2Size> Initial2TableOf(
    const Initial2Unknown (&rows)[InitialSystem2Size], int mode) {
  NonlinearSystemTable<InitialSystem2Size> t{};
  t.system = SystemInitial2;
  t.mode = mode;
  t.kind = SolveKind::Initial;
  t.tag = "Tag: initialization.nonlinear[2]";
  for (int i = 0; i < InitialSystem2Size; ++i) {
    t.names[i] = rows[i].name;
    t.nominals[i] = rows[i].nominal;
    t.unknowns[i] = {rows[i].slot, rows[i].start, 0, rows[i].checks};
  }
  return t;
}
inline constexpr NonlinearSystemTable<InitialSystem2Size> InitialSystem2Table =
    Initial2TableOf(kInitial2Unknowns, Initial2JacobianMode);
inline constexpr NonlinearSystemTable<InitialSystem2Size> InitialSystem2AnalyticTable =
    Initial2TableOf(kInitial2Unknowns, JacobianAnalytic);
inline constexpr NonlinearSystemTable<InitialSystem2Size> InitialSystem2DifferencesTable =
    Initial2TableOf(kInitial2Unknowns, JacobianDifferences);
static_assert(IsValidSystem(InitialSystem2Table) && IsValidSystem(InitialSystem2AnalyticTable) &&
                  IsValidSystem(InitialSystem2DifferencesTable),
              "initialization.nonlinear[2]");

// The system's store: the Jacobian, 5878 doubles of solver work and the vectors at
// MID[39..16723], right before the helper values; 121 ints of solver work.
static_assert(SystemWorkLength(InitialSystem2Size) == 5878 &&
                  KavNLStateLength(InitialSystem2Size) == 121 &&
                  ModelSystemLayouts[SystemInitial2].baseMID == 39 &&
                  ModelSystemLayouts[SystemInitial2].baseMID +
                          SystemDoubleCount(InitialSystem2Size) ==
                      HelperVarBaseMID,
              "store of initialization.nonlinear[2]");

// The residuals r[0] .. r[100] in index order, from the values the chain left.
using Initial2Residuals = void (*)(MODEL_BLOCK_PARAMS, double* residuals);
void InitialSystem2Residuals(MODEL_BLOCK_PARAMS, double* residuals);

// What the block runs for the system: its table, the first link of its residual chain, its
// residuals and the first link of its Jacobian chain (called in mode 1 only).
struct InitialSystem2 {
  const NonlinearSystemTable<InitialSystem2Size>* table;
  ChainLink chain;
  Initial2Residuals residuals;
  ChainLink jacobian = dsmodelInitialJacobian;
};
inline constexpr InitialSystem2 kInitialSystem2 = {&InitialSystem2Table,
                                                   dsmodelInitialEquationsPart2,
                                                   InitialSystem2Residuals, dsmodelInitialJacobian};

// Block D of the initial equations: the system solved by the solve frame (the unknowns loaded,
// the start values when the system is prepared; each evaluation the attributes again, the
// chain, the residuals), with the table's Jacobian mode. False when the block goes to its exit
// (the chain's 1 or 2, a failure that stands, among them a solve the solver gave up with its
// report written, the global homotopy asked for).
bool InitialSystem2Stretch(const InitialSystem2& system, MODEL_BLOCK_PARAMS);

// The initial-equation block with the given system [2]; dsmodelInitialEquations runs it with
// kInitialSystem2.
void InitialEquationBlock(const InitialSystem2& system2, MODEL_BLOCK_PARAMS);
