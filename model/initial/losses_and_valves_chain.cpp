// The pressure losses, valves and regulator blocks of the residual chain
// (model/initial/losses_and_valves_chain.h).
#include "model/initial/losses_and_valves_chain.h"

#include <initializer_list>

#include "model/kit/property_results.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/temperature_regulator.h"
#include "model/plant/valves.h"
#include "source/array_family.h"

namespace {

// The mass balances of the junctions between PerteDP4's mean pressure and its relation.
constexpr int kVolumeC1Inflows[] = {992, 996, 1002};  // VolumeC1.Ce1.Q, Ce2.Q, Ce3.Q
constexpr int kVolumeA1Ce1Q = 13;
constexpr int kVolumeA1Ce2Q = 17;
constexpr int kVolumeA1Cs1Q = 21;
constexpr int kVolumeD3Cs1Q = 308;
constexpr int kVolumeD2CeQ = 162;

// VolumeA1.P, the port pressure of which VanneUtil.Pm (an unknown) is the mean with
// VanneUtil.C2.P.
constexpr int kVolumeA1P = 10;
constexpr int kVanneUtilC2P = 98;
constexpr int kVanneUtilPm = 85;

// VanneBypass's upstream enthalpy VolumeD2.Cs2.h: VolumeD2.h while VolumeD2.Cs2.Q > 0, else
// VolumeC2.h.
constexpr UpstreamChoice kVolumeD2Cs2 = {
    {22, RelationOperator::Greater, "VolumeD2.Cs2.Q > 0", "(VolumeD2.Cs2.Q)-(0)"},
    170, 85, 171, XRef(3), XRef(4)};
static_assert(IsValidChoice(kVolumeD2Cs2), "VolumeD2.Cs2 out of range");

// The temperature sensor CapteurT1: the water at VolumeC2's outlet into its record temporary,
// checked d before T, and pro.T from it; in the second pass pro's other fields.
constexpr int kSensorRecord = 134;
constexpr int kSensorProperties = 2319;
constexpr int kSensorPressure = 182;  // W: VolumeC2.P
constexpr int kSensorEnthalpy = 202;  // W: VolumeC2.Cs.h
constexpr int kSensorMode = 1021;     // DP: CapteurT1.mode
constexpr const char* kSensorCall =
    "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(VolumeC2.P, "
    "VolumeC2.Cs.h, CapteurT1.mode)";
#define ZEN_SENSOR_RECORD "CapteurT1.pro_rec2.134_"
constexpr FieldCheck kSensorChecks[] = {
    {FieldX, ZEN_BOUNDS_X(ZEN_SENSOR_RECORD)}, {FieldCp, ZEN_BOUNDS_CP(ZEN_SENSOR_RECORD)},
    {FieldS, ZEN_BOUNDS_S(ZEN_SENSOR_RECORD)}, {FieldU, ZEN_BOUNDS_U(ZEN_SENSOR_RECORD)},
    {FieldD, ZEN_BOUNDS_D(ZEN_SENSOR_RECORD)}, {FieldT, ZEN_BOUNDS_T(ZEN_SENSOR_RECORD)}};
#undef ZEN_SENSOR_RECORD
constexpr AttributeBounds kSensorT = ZEN_BOUNDS_T("CapteurT1.pro");
constexpr FieldCopy kSensorCopies[] = {ZEN_PRO_COPIES("CapteurT1.pro"),
                                       {FieldD, false, ZEN_BOUNDS_D("CapteurT1.pro")}};
static_assert(IsRecordNumber(kSensorRecord) && IsAuxiliary(kSensorProperties + FieldX),
              "CapteurT1 out of range");

}  // namespace

void LossesAndRegulatorFirstPass(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ValveMeanPressure(PropertyValve::VanneSerie2, DP, W);
  LossFirstPass(LossLawOf(PerteDP2), modelData, X, W, Z, DP, IUSER);
  LossFirstPass(LossLawOf(PerteDP6), modelData, X, W, Z, DP, IUSER);

  LossMeanPressure(LossLawOf(PerteDP4), W);
  W[kVolumeA1Ce1Q] = (W[kVolumeC1Inflows[0]] + W[kVolumeC1Inflows[1]]) + W[kVolumeC1Inflows[2]];
  W[kVolumeA1Cs1Q] = W[kVolumeA1Ce2Q] + W[kVolumeA1Ce1Q];
  W[kVolumeD2CeQ] = W[kVolumeA1Cs1Q] - W[kVolumeD3Cs1Q];
  LossFlowDirection(LossLawOf(PerteDP4), modelData, X, W, Z, IUSER);
  LossFriction(LossLawOf(PerteDP4), modelData, W, DP);

  W[kVolumeA1P] = -2.0 * (0.5 * W[kVanneUtilC2P] - W[kVanneUtilPm]);
  RuntimeSectionReset();
  AssertMin(W[kVolumeA1P], 0.0, "VolumeA1.P >= 0.0");
  ValvePressureDifference(PropertyValve::VanneUtil, DP, W);

  LossFirstPass(LossLawOf(PerteDP8), modelData, X, W, Z, DP, IUSER);
  ChooseUpstream(kVolumeD2Cs2, modelData, X, W, Z, IUSER);
  ValveMeanPressure(PropertyValve::VanneBypass, DP, W);

  // ReguTemperature1: the PI block's limiter, the transfer function, ADD3 and Limiteur2 for
  // VanneBypass, then ADD2 and Limiteur1 for VanneSerie1.
  ChainLimiter(PILimiteur1, modelData, W, Z, DP, IUSER);
  RegulatorTransferOfLimitedOutput(W, DP);
  RegulatorAdd3(W, DP);
  ChainLimiter(Limiteur2, modelData, W, Z, DP, IUSER);
  ValveCoefficient(VanneBypass, W, DP);
  ValvePressureDifference(PropertyValve::VanneBypass, DP, W);
  ValveMeanPressure(PropertyValve::VanneSerie1, DP, W);
  RegulatorAdd2Sum(W, DP);
  ChainLimiter(Limiteur1, modelData, W, Z, DP, IUSER);
  ValveCoefficient(VanneSerie1, W, DP);
}

void ValvesSecondPassFirstRegion(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ValveProperties(PropertyValve::VanneSerie2, modelData, DP, W);
  for (LossId loss : {PerteDP2, PerteDP6, PerteDP4}) LossSecondPass(LossLawOf(loss), modelData, W);
  ValveProperties(PropertyValve::VanneUtil, modelData, DP, W);
  LossSecondPass(LossLawOf(PerteDP8), modelData, W);
  ValveProperties(PropertyValve::VanneBypass, modelData, DP, W);
  ValvePropertyRecord(PropertyValve::VanneSerie1, modelData, DP, W);
  ValveCopyFields(PropertyValve::VanneSerie1, modelData, W, 0, ValveLeadingCopies);
}

void ValvesSecondPassSecondRegion(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  ValveCopyFields(PropertyValve::VanneSerie1, modelData, W, ValveLeadingCopies, RecordFieldCount);
  ValveProperties(PropertyValve::VanneFuite, modelData, DP, W);
  CopyRecordFields(HelperVar(modelData) + RecordHelper(kSensorRecord), W + kSensorProperties,
                   kSensorCopies);
}

void SensorFirstPass(ModelInstanceData* data, double* W, const double* DP) {
  double* record = HelperVar(data) + RecordHelper(kSensorRecord);
  {
    CallSite site(kSensorCall);
    StoreFields(kept::Water_Ph(site, W[kSensorPressure], W[kSensorEnthalpy],
                               arrayops::TruncateToInteger(DP[kSensorMode])),
                record);
  }
  RuntimeSectionReset();
  CheckRecord(record, kSensorChecks);
  W[kSensorProperties + FieldT] = record[FieldT];
  RuntimeSectionReset();
  AssertBounds(W[kSensorProperties + FieldT], kSensorT);
}
