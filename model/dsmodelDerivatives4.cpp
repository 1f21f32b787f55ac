// The ninth block: it continues the derivative section (the derivatives with
// simulation.nonlinear[4] and [5]). First half: pump 1, VolumeA1, the level regulator's valve
// logic, the inlet angle of the tank and simulation.nonlinear[4].
#include "model/derivatives4.h"
#include "model/level_regulator.h"
#include "model/model_blocks.h"
#include "model/pump_dynamics.h"
#include "model/system_sim4.h"
#include "model/volume_balance.h"

namespace {

constexpr PumpDynamicsMember kPump1 = {
    "2-tan(PompeCentrifugeDyn1.theta)",
    1119, 1121, 1095, 356, 1098,         // torque coefficients low and high, w_a, w_a_min, Cr_a
    1129, 1101, 1102, 1104, 1100, 1103,  // pro.d, Qv_nom, hn_nom, rh_nom, w_nom, Cr_nom
    1111, 1050, 32, 167, 1113,           // Cr, Moteur1.Ctr, w, J, Wr
    1116, 997, 1024, 996, 168, 33,       // deltaH and its enthalpies, VolumeC1.Ce2.Q, V, h
    73, 74, 75,                          // history entries of Cr, der(w), der(h)
    derivatives4::Pump1InverseTwoMinusTan, derivatives4::Pump1InverseTorqueNom,
    ZEN_PUMP_DYNAMICS_TEXTS("PompeCentrifugeDyn1", "Moteur1", "VolumeC1.Ce2.Q")};
static_assert(IsValidPump(kPump1), "pump out of range");
static_assert(
    SameText(kPump1.nominalNumeratorText,
             "9.80665*(PompeCentrifugeDyn1.pro.d*PompeCentrifugeDyn1.Qv_nom*"
             "PompeCentrifugeDyn1.hn_nom)") &&
        SameText(kPump1.rhNomText, "PompeCentrifugeDyn1.rh_nom") &&
        SameText(kPump1.nominalOverRhText,
                 "9.80665*(PompeCentrifugeDyn1.pro.d*PompeCentrifugeDyn1.Qv_nom*"
                 "PompeCentrifugeDyn1.hn_nom)/PompeCentrifugeDyn1.rh_nom") &&
        SameText(kPump1.wNomText, "PompeCentrifugeDyn1.w_nom") &&
        SameText(kPump1.torqueNomText, "PompeCentrifugeDyn1.Cr_nom") &&
        SameText(kPump1.torqueText.name, "PompeCentrifugeDyn1.Cr") &&
        SameText(kPump1.torqueText.numeratorText, " -PompeCentrifugeDyn1.Cr_a") &&
        SameText(kPump1.torqueText.denominatorText, " -1.0/PompeCentrifugeDyn1.Cr_nom") &&
        SameText(kPump1.speedText.name, "der(PompeCentrifugeDyn1.w)") &&
        SameText(kPump1.speedText.numeratorText, "Moteur1.Ctr-PompeCentrifugeDyn1.Cr") &&
        SameText(kPump1.speedText.denominatorText, "PompeCentrifugeDyn1.J") &&
        SameText(kPump1.enthalpyText.name, "der(PompeCentrifugeDyn1.h)") &&
        SameText(kPump1.enthalpyText.numeratorText,
                 "PompeCentrifugeDyn1.Wr-VolumeC1.Ce2.Q*PompeCentrifugeDyn1.deltaH") &&
        SameText(kPump1.enthalpyText.denominatorText,
                 "PompeCentrifugeDyn1.V*PompeCentrifugeDyn1.pro.d"),
    "pump texts");

constexpr VolumeMember kVolumeA1 = {
    "ThermoSysPro.Properties.Fluid.Ph(VolumeA1.P, VolumeA1.h, VolumeA1.mode, VolumeA1.fluid)",
    10, 0, 9, 4, 25, 12,  // P, h, mode, fluid (DP), pro, BH
    3, {{false, 13, 14}, {false, 17, 18}, {true, 21, 22}},  // Ce1, Ce2 in, Cs1 out
    1, 76,                // V (DP), history entry of der(h)
    {"der(VolumeA1.h)", "VolumeA1.BH", "VolumeA1.V*VolumeA1.pro.d"}};
static_assert(IsValidVolume(kVolumeA1), "volume out of range");

// The angle of the tank inlet e1 at the level Bache1.z.
constexpr OpeningAngleShape kInletE1 = {
    {41, RelationOperator::Greater, "Bache1.z > Bache1.ze1+Bache1.de1/2",
     "(Bache1.z)-(Bache1.ze1+Bache1.de1/2)"},
    {42, RelationOperator::Less, "Bache1.z < Bache1.ze1-Bache1.de1/2",
     "(Bache1.z)-(Bache1.ze1-Bache1.de1/2)"},
    "0.5*(Bache1.z-Bache1.ze1)",
    "Bache1.de1",
    "0.5*(Bache1.z-Bache1.ze1)/Bache1.de1"};
constexpr int TankLevel = 45;        // X: Bache1.z
constexpr int InletHeightE1 = 1005;  // DP: Bache1.ze1
constexpr int InletDiameterE1 = 1007;  // DP: Bache1.de1
constexpr int TankPi = 1020;         // DP: Bache1.pi
constexpr int InletAngleE1 = 2294;   // W: Bache1.theta_e1

}  // namespace

bool dsmodelDerivativesPart4FirstHalf(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  double* stored = BlockTemporaries(modelData, BlockDerivativesPart4);
  const ModelNamedAreas& a = modelData->named;
  PumpDynamics(kPump1, a.pump1AbsSpeed, a.pump1TanTheta, a.pump1TwoMinusTanTheta, modelData, X,
               DP, F, W, IUSER, stored);
  VolumeBalance(kVolumeA1, modelData, X, DP, F, W, IUSER);
  LevelRegulatorValveLogic(modelData, X, W, Z, DUSER, IUSER);
  W[InletAngleE1] = OpeningAngle(modelData, Z, IUSER, kInletE1, X[TankLevel], DP[InletHeightE1],
                                 DP[InletDiameterE1], DP[TankPi]);
  return SolveTankInlet(modelData, X, DP, W, Z, IUSER, QiErr);
}

void dsmodelDerivativesPart4Equations(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive != 0) {
    if (dsmodelDerivativesPart4FirstHalf(MODEL_BLOCK_ARGS)) {
      // The second half of the block.
    }
  }
  BlockExitWithSystems(modelData, QiErr);
}

void dsmodelDerivativesPart4(MODEL_BLOCK_PARAMS) {
  if (Derivatives4InUnit) {
    dsmodelDerivativesPart4Equations(MODEL_BLOCK_ARGS);
    return;
  }
  MODEL_BLOCK_ARGS_USED;
  BlockExitWithSystems(modelData, QiErr);
}
