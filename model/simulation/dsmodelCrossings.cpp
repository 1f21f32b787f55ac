// The twelfth block: the end of the section of all variables, the crossing functions, the
// initial values of the Boolean conditions and the discrete update that closes every pass.
#include "model/kit/model_blocks.h"
#include "model/plant/level_regulator.h"
#include "model/simulation/crossings.h"
#include "source/context.h"

namespace {

// The all-variables section from where dsmodelDerivativesPart6 left it.
void AllVariablesTail(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  double* t = CrossingsTemporaries(modelData);
  CommandInputTimers(modelData, W, DUSER, IUSER);
  IntegratorResetValue(modelData, W, DP);
  BoundaryRecords(W, DP);
  ValveTimer(modelData, W, DP, DUSER, IUSER);
  HighLevelSwitch2(modelData, X, W, Z, DUSER, IUSER);
  CommandInputGates(W);
  PumpCommandLatches(modelData, W, DP, DUSER, IUSER);

  // The index picks both the table row and its storage: group i's temporaries start 2 * i doubles
  // after bcViscosity, so group 3 starts at offset 6.
  auto viscosity = [&](int i) {
    LossViscosityGroup(kLossViscosities[i], t + bcViscosity + 2 * i, modelData, W, DP);
  };
  viscosity(0);
  SourceTemperature(modelData, W, DP, IUSER);
  viscosity(1);
  for (int p = 0; p < 3; ++p)
    PumpCharacteristicLimits(kPumpLimits[p], t[bcInverseRhNom + p], modelData, X, W, DP, IUSER);
  for (int i = 2; i < 8; ++i) viscosity(i);
}

}  // namespace

void dsmodelCrossings(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  if (BlockEntry(modelData, QiErr)) {
    if (SectionActive() != 0) AllVariablesTail(MODEL_BLOCK_ARGS);
    UnconditionalSection();
    if (LevelSection(modelData, 4, demand, callStatus)) IntegratorReinit(modelData, X, W);
    if (InitialSection(modelData, callStatus)) InitialDiscreteExpressions(modelData, W);
    UnconditionalSection();
    // Comes after the sections above because it compares the W they leave with the pre values. In
    // mode 1 a changed discrete variable requests another event iteration, but outside an initial
    // call its pre value stays as it was when modelCallMode is 2, 3 or 5.
    dsmodelDiscreteUpdate(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings,
                          modelData, 1, ShiftHistoryFlag(modelData, IUSER, demand));
    RuntimeSectionReset();
  }
  // Reached even when BlockEntry refuses the block, so entry and exit stay paired.
  BlockExit(modelData, QiErr);
}

// Sets each listed discrete expression from the sign of its flow. At a flow of exactly 0, Greater
// is false while GreaterEqual and LessEqual are true; a NaN flow fails all three, leaving the
// expression false.
void InitialDiscreteExpressions(ModelInstanceData* data, const double* W) {
  for (const InitialDiscreteExpression& e : kInitialDiscreteExpressions) {
    const double q = W[e.flow];
    bool holds = false;
    switch (e.comparison) {
      case FlowComparison::Greater: holds = q > 0; break;
      case FlowComparison::GreaterEqual: holds = q >= 0; break;
      case FlowComparison::LessEqual: holds = q <= 0; break;
    }
    *DiscreteExpression(data, e.number) = AsReal(holds);
  }
}
