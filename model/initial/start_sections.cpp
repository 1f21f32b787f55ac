// The initial start-value sections of dsmodelStartValues (start values, the discrete update
// at the start of every pass, the snapshot of the initial pre values, the opening of the
// initial-equation section) and their continuation dsmodelStartRelations with the level
// switches of the level regulator and the discrete logic that follows them.
#include <initializer_list>

#include "model/data/initial_pre_values.h"
#include "model/data/start_values.h"
#include "model/kit/model_blocks.h"
#include "model/kit/model_interface.h"
#include "model/plant/level_regulator.h"
#include "model/plant/pump1_command.h"
#include "model/plant/pump_command.h"

namespace {

// Auxiliary variables cleared with the state derivatives at the start of the initial
// equations.
constexpr int kClearedAtInitialEquations[] = {12, 151, 184, 305, 981, 1011, 1413, 2251};
constexpr int kClearedDerivatives = 45;  // F[0] to F[44]; the last two are left alone

// A level switch of ReguNiveau1: it watches the tank level X[45] against one threshold
// with two relations and reports one of them by its direction flag.
struct LevelSwitch {
  const char* greaterText;   // relation 2i-1, signal above Constante2.k
  const char* greaterCrossing;
  const char* lessText;      // relation 2i, signal below Constante1.k
  const char* lessCrossing;
  int relation;              // 2i-1
  int threshold;             // DP
  int direction;             // DP: 1 reports ">", 0 reports "<"
  int fixedFlag;             // DP: use the fixed value instead of the level
  int fixedValue;            // DP
  int outputValue;           // DP: the output when the switch reports true
  int signal;                // W slots of the instance
  int constante1;
  int constante2;
  int greaterState;
  int lessState;
  int detected;
  int output;
};

#define ZEN_SWITCH_TEXTS(S)                                                        \
  "ReguNiveau1." S ".valeur.signal > ReguNiveau1." S ".Constante2.k",              \
      "(ReguNiveau1." S ".valeur.signal)-(ReguNiveau1." S ".Constante2.k)",        \
      "ReguNiveau1." S ".valeur.signal < ReguNiveau1." S ".Constante1.k",          \
      "(ReguNiveau1." S ".valeur.signal)-(ReguNiveau1." S ".Constante1.k)"

enum SwitchId { Min4, Min3, Min2, Min1, Max1, Max2 };

constexpr LevelSwitch kSwitches[] = {
    {ZEN_SWITCH_TEXTS("STCapteurNiveauMin4"), 1, 863, 915, 914, 921, 916,
     1702, 1685, 1686, 1689, 1690, 1687, 1698},
    {ZEN_SWITCH_TEXTS("STCapteurNiveauMin3"), 3, 863, 905, 904, 911, 906,
     1683, 1666, 1667, 1670, 1671, 1668, 1679},
    {ZEN_SWITCH_TEXTS("STCapteurNiveauMin2"), 5, 862, 895, 894, 901, 896,
     1664, 1647, 1648, 1651, 1652, 1649, 1660},
    {ZEN_SWITCH_TEXTS("STCapteurNiveauMin1"), 7, 861, 875, 874, 881, 876,
     1626, 1609, 1610, 1613, 1614, 1611, 1622},
    {ZEN_SWITCH_TEXTS("STCapteurNiveauMax1"), 9, 860, 885, 884, 891, 886,
     1645, 1628, 1629, 1632, 1633, 1630, 1641},
    {ZEN_SWITCH_TEXTS("STCapteurNiveauMax2"), 11, 859, 926, 925, 932, 927,
     1729, 1712, 1713, 1716, 1717, 1714, 1725},
};
#undef ZEN_SWITCH_TEXTS

static_assert(AllOf(kClearedAtInitialEquations, IsAuxiliary), "cleared variable out of range");
static_assert(AllOf(kSwitches,
                    [](const LevelSwitch& s) {
                      return IsParameter(s.threshold) && IsParameter(s.direction) &&
                             IsParameter(s.fixedFlag) && IsParameter(s.fixedValue) &&
                             IsParameter(s.outputValue) && IsAuxiliary(s.signal) &&
                             IsAuxiliary(s.constante1) && IsAuxiliary(s.constante2) &&
                             IsAuxiliary(s.greaterState) && IsAuxiliary(s.lessState) &&
                             IsAuxiliary(s.detected) && IsAuxiliary(s.output) &&
                             s.relation >= 1 && s.relation < ModelRelationCount;
                    }),
              "level switch out of range");

void EvaluateLevelSwitch(ModelInstanceData* data, const LevelSwitch& s, const double* X,
                         const double* DP, double* W, double* Z, const int* IUSER) {
  const double signal = IsTrue(DP[s.fixedFlag]) ? DP[s.fixedValue] : X[45];
  W[s.signal] = signal;
  W[s.constante2] = DP[s.threshold];
  W[s.constante1] = DP[s.threshold];
  W[s.greaterState] = EvaluateRelation(data, Z, IUSER, s.relation, signal, W[s.constante2],
                                       RelationOperator::Greater, s.greaterText,
                                       s.greaterCrossing);
  W[s.lessState] = EvaluateRelation(data, Z, IUSER, s.relation + 1, signal, W[s.constante1],
                                    RelationOperator::Less, s.lessText, s.lessCrossing);
  W[s.detected] = IsTrue(DP[s.direction]) ? W[s.greaterState] : W[s.lessState];
  W[s.output] = IsTrue(W[s.detected]) ? DP[s.outputValue] : 0.0;
}

// The parameters of the level switches that the initial equations read.
void LevelSwitchParameters(const double* DP, double* W) {
  for (const LevelSwitch& s : kSwitches) {
    W[s.constante1] = DP[s.threshold];
    W[s.constante2] = DP[s.threshold];
  }
}

}  // namespace

void StartValueSections(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (InitialSection(modelData, callStatus))
    for (const AuxiliaryStart& s : ModelAuxiliaryStarts) W[s.w] = s.value;
  InitialSection(modelData, callStatus);
  InitialHomotopySection(modelData, callStatus);
  InitialSection(modelData, callStatus);
  // Unconditional: the discrete update at the start of every pass.
  UnconditionalSection();
  dsmodelDiscreteUpdate(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings,
                        modelData, 0, 0);
  if (InitialSection(modelData, callStatus)) {
    double* slots = InitialPreValues(modelData);
    for (int k = 0; k < ModelInitialPreValueCount; ++k)
      slots[k] = W[InitialPreValueSources[k]];
  }
  InitialSection(modelData, callStatus);
  // Opens the initial-equation section; the next blocks continue it.
  if (InitialEquationSection(modelData, callStatus, IUSER)) {
    for (int i = 0; i < kClearedDerivatives; ++i) F[i] = 0.0;
    for (int w : kClearedAtInitialEquations) W[w] = 0.0;
    LevelSwitchParameters(DP, W);
    X[45] = DP[1011];  // the start of the tank level
    EvaluateLevelSwitch(modelData, kSwitches[Min4], X, DP, W, Z, IUSER);
    EvaluateLevelSwitch(modelData, kSwitches[Min3], X, DP, W, Z, IUSER);
  }
}

void dsmodelStartRelations(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr) && SectionActive() != 0) {
    for (SwitchId id : {Min2, Min1, Max1, Max2})
      EvaluateLevelSwitch(modelData, kSwitches[id], X, DP, W, Z, IUSER);
    RestorePreValues(StartRelationRestores, modelData, W);
    // The discrete logic that the initial command logic reads, from the switches' states and
    // the restored values (it writes none of the restored variables, so the restores may all
    // come first): the regulator's pulses and the low-level vote, then the command inputs of
    // pump 1, of the backup selection and pump 3, and of pump 2.
    LevelSwitchPulsesStart(W, DP);
    Pump1CommandStart(W);
    PumpThreeCommandStart(W, DP);
    Pump2CommandStart(W);
  }
  BlockExit(modelData, QiErr);
}
