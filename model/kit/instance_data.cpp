// The static template of the model's data record, its copy and reset, the accessors the FMI
// layer uses, the string slots and the views of the system stores.
#include <cstddef>
#include <cstring>

#include "model/kit/accepted_starts.h"
#include "model/kit/model_data.h"
#include "model/kit/model_interface.h"
#include "model/kit/model_services.h"
#include "source/arrays.h"
#include "source/context.h"
#include "source/messages.h"
#include "source/simulator.h"

namespace {

// Holds one static record that new instances are copied from and that the accessors using
// OrTemplate fall back to when given null. The template gets its start values at load, Init copies
// it byte for byte, and Reset returns the working areas of a used record to their start. String
// slots are bound on first use, because a byte copy brings along foreign pointers. The system
// views hand out pointers into the helper store and the integer area, placed by layout tables that
// are checked for overlap at compile time.
constexpr double HistoryTimeUnset = -1e33;

// Declared ahead of templateSetup, whose constructor fills it: objects of one source file are
// initialised in the order of their definitions.
ModelInstanceData templateData;

void SetTemplateValues(ModelInstanceData* data) {
  // Reset does not touch these three homotopy values, so they reach a record only through the byte
  // copy in Init.
  data->head.homotopyLambda = 1.0;
  data->head.homotopyLambdaPrevious = 0.0;
  data->head.homotopyStep = 0.1;
  data->named.stepHistoryTime = HistoryTimeUnset;
  data->named.stepHistoryPreviousTime = HistoryTimeUnset;
  // The nonlinear systems' words as the first initial call sets them again.
  NonlinearWordsReset(&data->named.nonlinear, InitialNonlinearTolerance);
  // This model has no sample operators; the blocks are there for the runtime's layout.
  data->head.sampleCounterOffset =
      static_cast<int32_t>(offsetof(ModelInstanceData, named) +
                           offsetof(ModelNamedAreas, sampleCounters));
  // Counted in bytes from the start of the whole record, hence the sum of two offsets. A relative
  // offset stays right in a byte copy, where a pointer would still lead into the template.
  data->head.sampleActiveOffset = static_cast<int32_t>(offsetof(ModelInstanceData, named) +
                                                       offsetof(ModelNamedAreas, sampleActive));
  data->head.sampleSlotCount = 0;
}

// The template is initialised at load, before any instance can be made.
struct TemplateSetup {
  TemplateSetup() {
    // The values are set before the runtime is given the record as its default.
    SetTemplateValues(&templateData);
    RuntimeSetDefaultInstanceData(&templateData.head);
  }
} templateSetup;

// Null selects the shared template, so a setter called with null changes what later Init calls
// copy.
ModelInstanceData* OrTemplate(ModelInstanceData* data) {
  return data != nullptr ? data : &templateData;
}

// Takes the array by reference so that sizeof covers all its elements; a plain pointer does not
// compile here.
template <typename T, size_t N>
void Clear(T (&area)[N]) {
  std::memset(static_cast<void*>(area), 0, sizeof area);
}

// Zeroes the doubles from first up to but not including end, which must lie contiguously in the
// helper store.
void ClearMID(ModelInstanceData* data, int first, int end) {
  std::memset(MIDPointer(data, first), 0, sizeof(double) * static_cast<size_t>(end - first));
}

// Ranges [first, end) of the helper store, for the overlap check of the layout tables.
struct Range {
  int first;
  int end;
};

// The ends are exclusive, so ranges that touch do not overlap: [0, 4) and [4, 9) pass because 4 <=
// 4.
constexpr bool Disjoint(Range a, Range b) { return a.end <= b.first || b.end <= a.first; }

// Collects the range of each store, then checks it against the limits of the helper store and
// against the ranges after it. It runs at compile time, where writing past the end of r is an
// error, so r must grow when more ranges are added.
constexpr bool LayoutIsDisjoint() {
  Range r[ModelSystemCount + LinearSystemCount + 6 + 4] = {};
  int n = 0;
  for (const SystemLayout& s : ModelSystemLayouts)
    r[n++] = {s.baseMID, s.baseMID + SystemDoubleCount(s.n)};
  for (int k = 0; k < LinearSystemCount; ++k)
    r[n++] = {LinearSystemsMID + k * LinearSystemDoubleCount,
              LinearSystemsMID + (k + 1) * LinearSystemDoubleCount};
  for (const MixedSystemLayout& m : ModelMixedSystemLayouts)
    r[n++] = {m.baseMID, m.baseMID + m.blendCount + m.crossingCount};
  r[n++] = {InitialJacobianValuesMID, HelperVarBaseMID + 1688};  // values and chain temporaries
  r[n++] = {SimulationResidualValuesMID, 23312};
  r[n++] = {StartValueAreaMID, StartValueAreaMID + StartValueAreaSize};
  r[n++] = {DiscreteExpressionsMID, DiscreteExpressionsMID + DiscreteExpressionMax + 1};
  for (int i = 0; i < n; ++i) {
    if (r[i].first < HelperStoreFirstMID || r[i].end > HelperStoreEndMID) return false;
    for (int j = i + 1; j < n; ++j)
      if (!Disjoint(r[i], r[j])) return false;
  }
  return true;
}
static_assert(LayoutIsDisjoint(), "stores of the helper store overlap");

// Stricter than the check above: the integer parts must follow each other without a gap in table
// order, each base being the sum of the counts before it. The linear systems start right behind
// the last one.
constexpr bool IntegerLayoutIsDisjoint() {
  int end = 0;
  for (const SystemLayout& s : ModelSystemLayouts) {
    if (s.integerBase != end) return false;
    end += SystemIntCount(s.n);
  }
  return end == LinearSystemsIntegerBase &&
         end + LinearSystemCount * LinearSystemIntCount <= ModelIntegerAreaSize;
}
static_assert(IntegerLayoutIsDisjoint(), "integer parts of the systems overlap");

}  // namespace

ModelInstanceData* ModelInstanceDataTemplate() { return &templateData; }
size_t ModelInstanceDataSize() { return sizeof(ModelInstanceData); }

void ModelInstanceDataInit(ModelInstanceData* data) {
  if (data == nullptr) return;
  RuntimeContext* context = RuntimeContextGet();
  // The context lets go of its current record before the copy. A null argument returns earlier and
  // leaves the context as it is.
  context->callFlag = 0;
  context->instanceData = nullptr;
  // Overwrites the record without releasing objects it owns; that is done by
  // ModelInstanceDataReset.
  std::memcpy(static_cast<void*>(data), &templateData, sizeof(ModelInstanceData));
}

// Clears the working areas field by field instead of copying the template again, so the header,
// the string slots and the Jacobian pointers keep their values.
void ModelInstanceDataReset(ModelInstanceData* data) {
  data = OrTemplate(data);
  ModelNamedAreas& a = data->named;
  ClearMID(data, HelperStoreFirstMID, LeadingAreaEndMID);
  ClearMID(data, StartValueAreaMID, StartValueAreaMID + StartValueAreaSize);
  Clear(a.preValues);
  Clear(a.preValuesSecond);
  Clear(a.stepHistory);
  Clear(a.stepHistoryPrevious);
  // Clearing the flag is enough to drop the kept start values, since StartsBeforeEvaluation tests
  // it before reading anything else of them.
  a.accepted.valid = 0;
  Clear(a.whenEdgePre);
  Clear(a.whenEdgeNext);
  Clear(a.integerArea);
  Clear(a.crossingAtLastStep);
  Clear(a.crossingHistory);
  Clear(a.relationValue);
  Clear(a.relationHysteresis);
  Clear(a.relationOffset);
  Clear(a.relationScale);
  Clear(a.relationReserved);
  Clear(a.relationActive);
  Clear(a.relationState);
  a.heatStepActive = 0;
  Clear(a.timeEventReached);
  // Zero would be an ordinary time, so both go back to the unset mark that the template carries.
  a.stepHistoryTime = HistoryTimeUnset;
  a.stepHistoryPreviousTime = HistoryTimeUnset;
  // Releases in reverse slot order, last slot first.
  for (int k = ModelOwnedObjectCount - 1; k >= 0; --k) {
    ModelOwnedObject& owned = a.ownedObjects[k];
    void* object = owned.object;
    // The slot is emptied before the release function runs, so that function never finds the
    // object still registered.
    owned.object = nullptr;
    if (object != nullptr && owned.release != nullptr) owned.release(object);
    owned.release = nullptr;
  }
  // Only the call counts restart; the other fields of the profiling records stay.
  for (int k = 0; k < ModelProfilingRecordCount; ++k) a.profiling[k].calls = 0;
  DelayFreeAll();
}

void ModelInstanceDataResetStatic() { ModelInstanceDataReset(&templateData); }

// Returns pointers into the record, not copies: writes through them change the record, and they
// last only as long as it does.
ModelDataAreas ModelDataAreasOf(ModelInstanceData* data) {
  ModelNamedAreas& a = OrTemplate(data)->named;
  ModelDataAreas r{};
  r.nRelations = ModelRelationCount;
  r.relationActive = a.relationActive;
  r.relationState = a.relationState;
  r.crossingAtLastStep = a.crossingAtLastStep;
  for (int i = 0; i < 4; ++i) r.crossingHistory[i] = a.crossingHistory[i];
  r.nWhenClauses = ModelWhenClauseCount;
  r.whenEdgePre = a.whenEdgePre;
  r.whenEdgeNext = a.whenEdgeNext;
  r.nPreValues = ModelDiscreteCount;
  r.preValues = a.preValues;
  r.preValuesSecond = a.preValuesSecond;
  r.stepHistoryTime = &a.stepHistoryTime;
  r.stepHistoryPreviousTime = &a.stepHistoryPreviousTime;
  return r;
}

void ModelPointAccepted(ModelInstanceData* data, double time, const double* X) {
  // AcceptStarts dereferences its argument unchecked, so null is replaced here.
  AcceptStarts(OrTemplate(data), time, X);
}
int GetModelCallMode(ModelInstanceData* data) { return OrTemplate(data)->head.modelCallMode; }
void SetModelCallMode(ModelInstanceData* data, int mode) {
  OrTemplate(data)->head.modelCallMode = mode;
}
void SetCoSimInlineFlag(ModelInstanceData* data, int flag) {
  OrTemplate(data)->head.inlineIntegration = flag;
}
void SetEvaluationFlag(ModelInstanceData* data, int flag) {
  OrTemplate(data)->head.evaluationInProgress = flag;
}
int ModelEventFlag(ModelInstanceData* data) { return OrTemplate(data)->head.eventHandled; }

double ModelStartTime() {
  // Without a current record, as after ModelInstanceDataInit, the template's start time is
  // returned.
  ModelInstanceHeader* current = RuntimeContextGet()->instanceData;
  return current != nullptr ? current->initialTime : templateData.head.initialTime;
}

void SetJacobianOutputs(ModelInstanceData* data, double* A, double* B, double* C, double* D,
                        int nx, int nu, int ny, void* p1, void* p2, void* p3, int i) {
  // Stores the pointers only, so the caller's arrays must stay alive for as long as the model uses
  // them.
  ModelNamedAreas& a = OrTemplate(data)->named;
  a.jacobianA = A;
  a.jacobianB = B;
  a.jacobianC = C;
  a.jacobianD = D;
  a.jacobianNx = nx;
  a.jacobianNu = nu;
  a.jacobianNy = ny;
  a.jacobianP1 = p1;
  a.jacobianP2 = p2;
  a.jacobianP3 = p3;
  a.jacobianI = i;
  a.jacobianResultWordPassed = 0;  // no result word in this interface
}

// The extra arrays have length 0 in this model: nothing to copy.
void CopyExtraArraysIn(ModelInstanceData*, const double*, const double*) {}
void CopyExtraArraysOut(ModelInstanceData*, double*, double*) {}

BlockProfile* ProfilingRecords(ModelInstanceData* data, int* count) {
  ModelNamedAreas& a = OrTemplate(data)->named;
  if (count != nullptr) *count = ModelProfilingRecordCount;
  return a.profiling;
}

// ---- String slots ------------------------------------------------------------------------

// Binds the slot pointers to this record's storage. A record copied byte for byte from
// another one carries pointers into the other record; they are bound again as well.
int StringSlotsInit(ModelInstanceData* data) {
  ModelNamedAreas& a = OrTemplate(data)->named;
  // The slots are bound together, so the first stands for all. After a byte copy it points into
  // the other record and the test binds them again.
  if (a.stringSlots[0] != a.stringStorage[0])
    for (int i = 0; i < ModelStringSlotCount; ++i) a.stringSlots[i] = a.stringStorage[i];
  return 0;
}

void StringSlotSet(ModelInstanceData* data, const char* text, int n) {
  StringSlotsInit(data);
  if (n < 0 || n >= ModelStringSlotCount) {
    RuntimeMessage("Internal error in String handling.");
    return;
  }
  char* slot = OrTemplate(data)->named.stringSlots[n];
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  // One character is kept for the terminator. A text of exactly ModelStringSlotSize - 1 characters
  // fits and is not reported.
  const size_t stored = length < ModelStringSlotSize - 1 ? length : ModelStringSlotSize - 1;
  std::memcpy(slot, text, stored);
  slot[stored] = '\0';
  if (length > stored) {
    RuntimeMessage("Truncated string variable to");
    RuntimeMessage(slot);
  }
}

void StringArraySlotsSet(ModelInstanceData* data, StringArray array, int first) {
  const int k = StringNrElements(array);
  // The whole range is checked first, so an array that does not fit stores none of its elements.
  if (first < 0 || first + k > ModelStringSlotCount) {
    RuntimeMessage("Internal error in String array handling.");
    return;
  }
  for (int j = 0; j < k; ++j) StringSlotSet(data, array.data[j], first + j);
}

const char* StringSlotGet(ModelInstanceData* data, int n) {
  StringSlotsInit(data);
  // Unlike the setter, a bad number gives an empty text without a message.
  if (n < 0 || n >= ModelStringSlotCount) return "";
  return OrTemplate(data)->named.stringSlots[n];
}

// ---- Views of the system stores ----------------------------------------------------------

NonlinearSystemView NonlinearSystemOf(ModelInstanceData* data, ModelSystem system) {
  // The system's value is the row in the layout table. The record must not be null, as integerArea
  // is reached without OrTemplate.
  const SystemLayout& s = ModelSystemLayouts[system];
  const int n = s.n;
  NonlinearSystemView v{};
  v.n = n;
  v.workLength = SystemWorkLength(n);
  v.jacobian = MIDPointer(data, s.baseMID);
  // The parts lie end to end: n * n doubles of Jacobian, the work array, then six vectors of n.
  // With n = 3 the work array starts at offset 9. The sum must stay within SystemDoubleCount(n),
  // which the overlap check relies on.
  v.work = v.jacobian + n * n;
  v.residuals = v.work + v.workLength;
  v.unknowns = v.residuals + n;
  v.spare1 = v.unknowns + n;
  v.savedUnknowns = v.spare1 + n;
  v.savedResiduals = v.savedUnknowns + n;
  v.spare2 = v.savedResiduals + n;
  v.integerWork = data->named.integerArea + s.integerBase;
  // The integer work takes n + 20 words, so with n = 3 this word is at offset 23 and the next at
  // 24.
  v.savedForJacobian = v.integerWork + n + 20;
  v.seenInitCount = v.savedForJacobian + 1;
  return v;
}

LinearSystemView LinearSystemOf(ModelInstanceData* data, int number) {
  // Systems are numbered from 1: number 1 gives k = 0, the first block. The number is not
  // range-checked.
  const int k = number - 1;
  LinearSystemView v{};
  v.matrix = MIDPointer(data, LinearSystemsMID + k * LinearSystemDoubleCount);
  v.rhs = v.matrix + LinearSystemN * LinearSystemN;
  v.solution = v.rhs + LinearSystemN;
  v.realWork = v.solution + LinearSystemN;
  v.intWork = data->named.integerArea + LinearSystemsIntegerBase + k * LinearSystemIntCount;
  v.factorState = v.intWork + LinearIntWorkLength;
  v.seenParameterCount = v.factorState + 1;
  v.seenEventCount = v.seenParameterCount + 1;
  return v;
}

MixedSystemMemories MixedSystemOf(ModelInstanceData* data, ModelSystem system) {
  for (const MixedSystemLayout& m : ModelMixedSystemLayouts) {
    if (m.system != system) continue;
    MixedSystemMemories v{};
    v.blendCount = m.blendCount;
    v.crossingCount = m.crossingCount;
    v.blendOld = MIDPointer(data, m.baseMID);
    v.crossingOld = v.blendOld + m.blendCount;
    return v;
  }
  // A system that is not in the table gets an empty view.
  return MixedSystemMemories{};
}

double* DiscreteExpression(ModelInstanceData* data, int number) {
  // Numbers in this range live in an area of their own, the first at its start. The others are
  // offsets from DiscreteExpressionsMID, where the layout check reserves 0 to
  // DiscreteExpressionMax.
  if (number >= DiscreteExpressionFixedFirst && number <= DiscreteExpressionFixedLast)
    return MIDPointer(data, DiscreteExpressionFixedMID + number - DiscreteExpressionFixedFirst);
  return MIDPointer(data, DiscreteExpressionsMID + number);
}
