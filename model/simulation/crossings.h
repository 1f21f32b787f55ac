// The twelfth block, dsmodelCrossings: the rest of the all-variables section (the pump-command
// timers and latches, the second high-level switch, the boundary property records of the two
// plate exchangers, the pressure losses' viscosities, the heat source's temperature and the
// pumps' characteristic limits), the PI reset pair, and the values it keeps at fixed offsets of
// its region of the record (BlockTemporaries(data, BlockCrossings)).
#pragma once

#include "model/kit/sections.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"
#include "model/simulation/crossings_stores.h"
#include "model/simulation/derivatives4.h"

// ---- Stored values ------------------------------------------------------------------------

enum CrossingsTemporary : int {
  // Per pressure loss of kLossViscosities, in its order: Pw*mu and 1/(Pw*mu).
  bcViscosity = 0,
  bcFluxArea = bcViscosity + 2 * 8,  // Flux1.k[1]*Flux1.A[1]
  bcInverseRhNom,                    // 1/rh_nom of pumps 1, 2 and 3
  bcTemporaryCount = bcInverseRhNom + 3,
};
static_assert(bcTemporaryCount <= BlockTemporariesSize, "crossings temporaries fit their region");

inline double* CrossingsTemporaries(ModelInstanceData* data) {
  return BlockTemporaries(data, BlockCrossings);
}

// ---- Boundary property records of the plate exchangers ------------------------------------

// Water_Ph(p, h, mode) into the ten slots of record; p is DP[p] for the sources and sinks.
struct BoundaryRecord {
  const char* callText;
  int p;
  bool pressureParameter;
  int h, mode;  // W
  int record;   // W: T .. x
};
#define ZEN_WATER_PH(args) \
  "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(" args ")"
inline constexpr BoundaryRecord kBoundaryRecords[] = {
    {ZEN_WATER_PH("EchangeurAPlaques1D1.Pcc[1], VolumeD2.Cs1.h, EchangeurAPlaques1D1.modec"),
     438, false, 167, 403, 609},
    {ZEN_WATER_PH("VanneSerie1.C1.P, VolumeC2.Ce2.h, EchangeurAPlaques1D1.modec"), 231, false,
     198, 403, 619},
    {ZEN_WATER_PH("SourceP1.P0, EchangeurAPlaques1D1.Hcf[6], EchangeurAPlaques1D1.modef"), 104,
     true, 457, 404, 629},
    {ZEN_WATER_PH("PuitsP1.P0, EchangeurAPlaques1D1.Hcf[1], EchangeurAPlaques1D1.modef"), 108,
     true, 452, 404, 639},
    {ZEN_WATER_PH("EchangeurAPlaques1D2.Pcc[1], VolumeD2.Cs3.h, EchangeurAPlaques1D2.modec"),
     725, false, 175, 690, 896},
    {ZEN_WATER_PH("VanneSerie2.C1.P, VolumeC2.Ce1.h, EchangeurAPlaques1D2.modec"), 260, false,
     195, 690, 906},
    {ZEN_WATER_PH("SourceP2.P0, EchangeurAPlaques1D2.Hcf[6], EchangeurAPlaques1D2.modef"), 123,
     true, 744, 691, 916},
    {ZEN_WATER_PH("PuitsP2.P0, EchangeurAPlaques1D2.Hcf[1], EchangeurAPlaques1D2.modef"), 127,
     true, 739, 691, 926},
};
#undef ZEN_WATER_PH

// ---- Viscosities of the pressure losses ---------------------------------------------------

// mu := DynamicViscosity_Ph(P, h, fluid, mode, 0.1, 0.1, 0.1, 0), the stored Pw*mu and its
// inverse (a checked division), then out := (inverse * 4.0) * |Q|, |Q| as the derivative
// section stored it (at MID[absFlow]).
struct LossViscosity {
  const char* callText;
  const char* divisorText;  // "PerteDP1.Pw*PerteDP1.mu"
  int P, h;                 // W
  int fluid;                // DP
  int mode, mu, Pw;         // W
  int absFlow;              // MID
  int out;                  // W
};
// MID of value `offset` of a block's temporaries.
constexpr int BlockTemporaryMID(ModelBlock block, int offset) {
  return BlockTemporariesMID + block * BlockTemporariesSize + offset;
}
constexpr int NetworkAbsFlowMID(NetworkLossId l) {
  return kNetworkLosses[l].values + LossAbsFlow;
}
#define ZEN_VISCOSITY(P, H)                                                                   \
  "ThermoSysPro.Properties.Fluid.DynamicViscosity_Ph(" P ".Pm, " H ", " P ".fluid, " P          \
  ".mode, 0.1, 0.1, 0.1, 0)",                                                                  \
      P ".Pw*" P ".mu"
// In the order of their evaluation; the heat source's temperature follows the first, the
// pumps' limits the second.
inline constexpr LossViscosity kLossViscosities[] = {
    {ZEN_VISCOSITY("PerteDP1", "PerteDP1.h"), 55, 56, 12, 43, 54, 47,
     NetworkAbsFlowMID(NetPerteDP1), 52},
    {ZEN_VISCOSITY("PerteDP4", "VolumeD2.Ce.h"), 384, 163, 90, 373, 383, 377,
     NetworkAbsFlowMID(NetPerteDP4), 381},
    {ZEN_VISCOSITY("PerteDP5", "VolumeA1.Ce1.h"), 1277, 14, 761, 1266, 1276, 1270,
     NetworkAbsFlowMID(NetPerteDP5), 1274},
    {ZEN_VISCOSITY("PerteDP6", "PerteDP6.h"), 1308, 1309, 771, 1296, 1307, 1300,
     NetworkAbsFlowMID(NetPerteDP6), 1305},
    {ZEN_VISCOSITY("PerteDP3", "PuitsP4.C.h"), 1356, 1338, 785, 1345, 1355, 1349,
     BlockTemporaryMID(BlockDerivativesPart4, derivatives4::OutletAbsFlow), 1353},
    {ZEN_VISCOSITY("PerteDP7", "VolumeC3.Cs.h"), 1452, 1431, 809, 1441, 1451, 1445,
     BlockTemporaryMID(BlockDerivativesPart4, derivatives4::InletAbsFlow), 1449},
    {ZEN_VISCOSITY("PerteDP8", "VolumeA1.Ce2.h"), 1483, 18, 819, 1472, 1482, 1476,
     NetworkAbsFlowMID(NetPerteDP8), 1480},
    {ZEN_VISCOSITY("PerteDP2", "VolumeC2.Cs.h"), 2349, 202, 1030, 2338, 2348, 2342,
     NetworkAbsFlowMID(NetPerteDP2), 2346},
};
#undef ZEN_VISCOSITY
static_assert(sizeof kLossViscosities / sizeof kLossViscosities[0] * 2 == bcFluxArea,
              "two stored values per pressure loss");

void LossViscosityGroup(const LossViscosity& l, double* stored, ModelInstanceData* data,
                        double* W, const double* DP);

// SourceC1.C[1].T from Flux1.k[1]*Flux1.A[1]*(SourceC1.C[1].T - VolumeD3.pro.T) = -SourceC1.C[1].W,
// the product stored; an always-singular equation when the product is 0.
inline constexpr ScalarEquationText kSourceTemperatureText = {
    "SourceC1.C[1].T", "Flux1.k[1]*Flux1.A[1]*VolumeD3.pro.T-SourceC1.C[1].W",
    "Flux1.k[1]*Flux1.A[1]"};
void SourceTemperature(ModelInstanceData* data, double* W, const double* DP, const int* IUSER);

// ---- The pumps' characteristic limits ------------------------------------------------------

struct PumpLimits {
  PumpId pump;
  double (*absSpeed)(ModelInstanceData*);  // |w_a| as the derivative section stored it
  int wa, Qva;        // W
  int waMin;          // DP
  int rhA, theta, degrees;  // W
  int w;              // X
  int rpm, rhNom, rh;  // W
  int rhHistory;      // step-history entry of rh
  int torque, power;  // W: Moteur.Ctr, Ctr w
  int J;              // DP
  int kinetic;        // W
  int angle[2];       // W
  const char* twiceFlowText;  // "2*PompeCentrifugeDyn1.Qv_a"
  const char* flowText;       // "PompeCentrifugeDyn1.Qv_a"
  const char* speedText;      // "PompeCentrifugeDyn1.w_a"
  const char* speedMinText;   // "PompeCentrifugeDyn1.w_a_min"
  const char* rhNomText;      // "PompeCentrifugeDyn1.rh_nom"
  ScalarEquationText rhText;
};
#define ZEN_PUMP_LIMIT_TEXTS(P)                                                             \
  "2*" P ".Qv_a", P ".Qv_a", P ".w_a", P ".w_a_min", P ".rh_nom",                            \
  {                                                                                          \
    P ".rh", " -" P ".rh_a", " -1.0/" P ".rh_nom"                                            \
  }
inline constexpr PumpLimits kPumpLimits[] = {
    {Pump1, Pump1AbsSpeed, 1095, 1096, 356, 1099, 1105, 1106, 32, 1107, 1104, 1112, 123, 1050,
     1114, 167, 1115, {1122, 1123}, ZEN_PUMP_LIMIT_TEXTS("PompeCentrifugeDyn1")},
    {Pump2, Pump2AbsSpeed, 1150, 1151, 551, 1154, 1160, 1161, 34, 1162, 1159, 1167, 124, 106,
     1169, 362, 1170, {1177, 1178}, ZEN_PUMP_LIMIT_TEXTS("PompeCentrifugeDyn2")},
    {Pump3, Pump3AbsSpeed, 1205, 1206, 746, 1209, 1215, 1216, 36, 1217, 1214, 1222, 125, 1069,
     1224, 557, 1225, {1232, 1233}, ZEN_PUMP_LIMIT_TEXTS("PompeCentrifugeDyn3")},
};
#undef ZEN_PUMP_LIMIT_TEXTS

// rh_a with its low-speed limit (w_a_min in place of w_a while |w_a| <= w_a_min), the angle in
// degrees, the speed in rpm, the stored 1/rh_nom, rh by an always-singular equation, the power,
// the kinetic energy and the angle of the characteristic.
void PumpCharacteristicLimits(const PumpLimits& p, double& inverseRhNom, ModelInstanceData* data,
                              const double* X, double* W, const double* DP, const int* IUSER);

// ---- The block ------------------------------------------------------------------------------

// ---- The block's pieces, in its order ------------------------------------------------------

// The eight records of kBoundaryRecords.
void BoundaryRecords(double* W, const double* DP);
// The pump-command timers STPO3.TEX4 and STPO2.TEX4 (tail steps 1 and 2).
void CommandInputTimers(ModelInstanceData* data, double* W, const double* DUSER,
                        const int* IUSER);
// The valve's timer STVanneTOR1.TEX5 (tail step 5).
void ValveTimer(ModelInstanceData* data, double* W, const double* DP, const double* DUSER,
                const int* IUSER);
// The copies of the switch pulse and the gates of the command inputs (tail step 7).
void CommandInputGates(double* W);
// Per pump 1 to 3: the timer TEX5, the latches TPL.RAZ1 and RAZ2 (tail steps 8 to 10).
void PumpCommandLatches(ModelInstanceData* data, double* W, const double* DP,
                        const double* DUSER, const int* IUSER);

// When-clause 117: the PI integrator's reset value W[1526] := ureset0 / Integrateur1.k, only
// while evaluationInProgress is set (its condition is constant true).
void IntegratorResetValue(ModelInstanceData* data, double* W, const double* DP);
// When-clause 149: reinit(X[39], W[1526]) under the same rule.
void IntegratorReinit(ModelInstanceData* data, double* X, const double* W);

// The initial values of the discrete expressions of the mixed systems: 1.0 when the flow's
// comparison with 0 holds, else 0.0 (a NaN flow gives 0.0 for every comparison).
enum class FlowComparison { Greater, GreaterEqual, LessEqual };
struct InitialDiscreteExpression {
  int number;  // discreteexpr_N.
  const char* name;
  int flow;    // W
  FlowComparison comparison;
};
#define ZEN_DX(n, w, op) {n, "discreteexpr_" #n ".", w, FlowComparison::op}
inline constexpr InitialDiscreteExpression kInitialDiscreteExpressions[] = {
    ZEN_DX(0, 738, Greater),     ZEN_DX(13, 51, Greater),    ZEN_DX(14, 21, Greater),
    ZEN_DX(15, 166, Greater),    ZEN_DX(16, 174, Greater),   ZEN_DX(17, 170, Greater),
    ZEN_DX(18, 308, Greater),    ZEN_DX(19, 162, Greater),   ZEN_DX(20, 13, Greater),
    ZEN_DX(21, 1304, Greater),   ZEN_DX(22, 17, Greater),    ZEN_DX(23, 1304, GreaterEqual),
    ZEN_DX(24, 17, LessEqual),   ZEN_DX(25, 201, Greater),   ZEN_DX(74, 109, Greater),
    ZEN_DX(75, 1373, Greater),   ZEN_DX(76, 1430, Greater),  ZEN_DX(77, 1430, GreaterEqual),
    ZEN_DX(84, 1326, Greater),   ZEN_DX(85, 1326, LessEqual), ZEN_DX(88, 451, Greater),
};
#undef ZEN_DX
static_assert(AllOf(kInitialDiscreteExpressions,
                    [](const InitialDiscreteExpression& e) {
                      return e.number >= 0 && e.number <= DiscreteExpressionMax &&
                             IsAuxiliary(e.flow);
                    }),
              "discrete expression out of range");
void InitialDiscreteExpressions(ModelInstanceData* data, const double* W);
