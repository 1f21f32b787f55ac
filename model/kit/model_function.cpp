// The model function: one evaluation pass through the first-call section and the twelve
// equation blocks, and the relation helpers every block uses.
#include "model/kit/accepted_starts.h"
#include "model/kit/equation_kit.h"
#include "model/kit/model_blocks.h"
#include "model/kit/model_interface.h"
#include "model/kit/property_results.h"
#include "solvers/nonlinear_words.h"
#include "source/context.h"
#include "source/relations.h"

namespace {

// The relation hysteresis limit and the iteration count after which its epsilon may grow.
constexpr double RelationEpsilonLimitFactor = 0.0001;
constexpr int RelationGrowthIterations = 5;

// How RelationEvaluate is told which comparison to make. sense picks the strict comparison, 0 for
// > and 1 for <, and negate inverts its result, so a <= b is passed as not (a > b) and a >= b as
// not (a < b).
struct OperatorCode {
  int sense;
  int negate;
};

constexpr OperatorCode CodeOf(RelationOperator op) {
  switch (op) {
    case RelationOperator::Greater: return {0, 0};
    case RelationOperator::Less: return {1, 0};
    case RelationOperator::LessEqual: return {0, 1};
    case RelationOperator::GreaterEqual: return {1, 1};
  }
  return {0, 0};
}

}  // namespace

void dsblock_model(int* demand, int* callStatus, double* time, double* X, double* XD,
                   double* U, double* DP, int* IP, int* LP, double* F, double* Y, double* W,
                   double* Z, double* DUSER, int* IUSER, char** strings,
                   ModelInstanceData* modelData, int* QiErr, int /*reserved*/) {
  PropertyResultsNewCall(modelData);
  // The first-call section runs before any entry test.
  if (InitialSection(modelData, callStatus)) FirstCallSection(W, modelData);
  StartsBeforeEvaluation(modelData, *time, X, IUSER);
  dsmodelBody(MODEL_BLOCK_ARGS);
  BlockExit(modelData, QiErr);
}

void dsmodelBody(MODEL_BLOCK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  // When the entry test refuses the pass, no block runs, but BlockExit below is still reached.
  if (BlockEntry(modelData, QiErr)) {
    // Each block makes its own entry test, so a failure in one ends the pass.
    dsmodelParameters(MODEL_BLOCK_ARGS);
    dsmodelParametersPart2(MODEL_BLOCK_ARGS);
    dsmodelStartValues(MODEL_BLOCK_ARGS);
    dsmodelStartRelations(MODEL_BLOCK_ARGS);
    dsmodelInitialEquations(MODEL_BLOCK_ARGS);
    dsmodelOutputs(MODEL_BLOCK_ARGS);
    dsmodelDerivativesPart2(MODEL_BLOCK_ARGS);
    dsmodelDerivativesPart3(MODEL_BLOCK_ARGS);
    // Has to follow Part3, which leaves the pump 1 speed and angle terms in the record for it.
    dsmodelDerivativesPart4(MODEL_BLOCK_ARGS);
    dsmodelDerivativesPart5(MODEL_BLOCK_ARGS);
    dsmodelDerivativesPart6(MODEL_BLOCK_ARGS);
    dsmodelCrossings(MODEL_BLOCK_ARGS);
  }
  BlockExit(modelData, QiErr);
}

// The thread's context has room for one entry and next is null, so call sites do not nest: a
// second one alive on the same thread overwrites the first one's text.
CallSite::CallSite(const char* callText) : context_(RuntimeContextGet()) {
  context_->callEntry.name = callText;
  context_->callEntry.next = nullptr;
  context_->functionStack = &context_->callEntry;
  context_->callFlag = 0;
}

// Empties the stack instead of restoring an earlier entry.
CallSite::~CallSite() {
  context_->functionStack = nullptr;
  context_->callFlag = 0;
}

// Expects relationValue[k] and relationScale[k] to be filled already, as EvaluateRelation does.
// Both tolerances grow with the scale: at a scale of 2000 the limit passed is 0.0001 * 2000 = 0.2.
int* ModelRelation(ModelInstanceData* data, const char* relationText, const char* crossingText,
                   int k, int logFlags, int sense, int negate) {
  ModelInstanceHeader& h = data->head;
  ModelNamedAreas& a = data->named;
  const double scale = a.relationScale[k];
  return RelationEvaluate(relationText, crossingText, &a.relationState[k],
                          &a.relationHysteresis[k], &a.relationOffset[k],
                          h.eventEpsilonBase * scale, a.relationValue[k], h.initialCall,
                          logFlags, &h.iterateAgain, &h.relationChanged, sense, negate,
                          a.relationActive[k], RelationEpsilonLimitFactor * scale,
                          h.eventIterationCount > RelationGrowthIterations ? 1 : 0);
}

// Returns the difference and sets scale to the larger of |lhs| and nominal; rhs has no influence
// on it. With nominal 1, lhs = -250 gives 250 and lhs = 0.3 gives 1. A NaN lhs fails both tests
// and gets nominal.
double dsmodelResidual(double lhs, double rhs, double nominal, double* scale) {
  if (lhs > nominal)
    *scale = lhs;
  else if (-lhs > nominal)
    *scale = -lhs;
  else
    *scale = nominal;
  return lhs - rhs;
}

int EvaluateRelation(ModelInstanceData* data, double* Z, const int* IUSER, int k, double a,
                     double b, RelationOperator op, const char* relationText,
                     const char* crossingText, double nominal) {
  ModelNamedAreas& r = data->named;
  r.relationValue[k] = dsmodelResidual(a, b, nominal, &r.relationScale[k]);
  // Outside events the state and hysteresis keep their earlier values, so the returned truth value
  // holds still during continuous integration even when the difference changes sign.
  if (data->head.eventActive != 0) {
    const OperatorCode code = CodeOf(op);
    ModelRelation(data, relationText, crossingText, k, IUSER[IuserMessages], code.sense, code.negate);
  }
  const double indicator = r.relationValue[k] - r.relationHysteresis[k];
  // Relation k, counted from 1, owns two adjacent indicators with the same value: k = 1 fills Z[0]
  // and Z[1], k = 54 fills Z[106] and Z[107].
  Z[2 * k - 2] = indicator;
  Z[2 * k - 1] = indicator;
  // Set after the evaluation, because ModelRelation passes on the flag as it stood before this
  // call.
  r.relationActive[k] = 1;
  return r.relationState[k] & 1;  // bit 0 holds the value
}

void dsmodelEmptyStub() {}
int dsmodelZeroStub() { return 0; }

// The re-initialisation of the state deferred by the crossing section.
void ModelPendingCopyHook(double* /*time*/, double* X, double* /*W*/, double* /*U*/,
                          double* /*Y*/, ModelInstanceData* modelData) {
  ModelInstanceHeader& h = modelData->head;
  if (h.pendingReinit == 0) return;
  X[ReinitState] = h.pendingReinitValue;
  // Clearing the request makes the value apply once; a further call leaves the integrated state
  // alone.
  h.pendingReinit = 0;
}

void ModelNoOpHook(ModelInstanceData*) {}
int KavNLInitHook() { return 0; }
void ModelNonlinearWordsReset(ModelInstanceData* modelData, double tolerance) {
  NonlinearWordsReset(&modelData->named.nonlinear, tolerance);
}
