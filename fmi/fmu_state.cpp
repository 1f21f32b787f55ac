// FMU states: a saved state is a second instance record holding copies of the exchange
// arrays, the strings, the words of the state machine, the work arrays, the whole model data
// and, for a co-simulation instance, the values of the integrator part. A copy holds values
// only, never pointers into the instance or its solver, so it can be restored whatever the
// instance did since (events, termination). Serialisation is not offered.
#include <cvode/cvode.h>

#include <algorithm>
#include <cstring>

#include "fmi/entry_guard.h"
#include "fmi/entry_points.h"
#include "fmi/fmi_instance.h"
#include "fmi/fmu_state.h"
#include "fmi/integrator.h"
#include "model/kit/model_interface.h"

namespace {

constexpr int VectorCount = 4;  // abstol, ewt, ftemp, ysave

bool UsesCvode(const FmuInstance* instance) {
  return instance->fmuType == FmuCoSimulation && instance->work.IUSER[IuserInlineIntegration] == 0;
}

// The arrays of a record, with their counts, in allocation order.
struct ArrayRef {
  double** array;
  uint64_t count;
};
constexpr int ArrayCount = 10;
void Arrays(FmuInstance* r, ArrayRef out[ArrayCount]) {
  const ArrayRef all[ArrayCount] = {
      {&r->vars.X, r->vars.nx},           {&r->vars.XD, r->vars.nx},
      {&r->vars.DP, r->vars.np},          {&r->vars.U, r->vars.nu},
      {&r->vars.Y, r->vars.ny},           {&r->vars.W, r->vars.nw},
      {&r->vars.Z, r->vars.ni},           {&r->vars.nominals, r->vars.nx},
      {&r->vars.extra1, r->vars.nExtra1}, {&r->vars.extra2, r->vars.nExtra2}};
  for (int i = 0; i < ArrayCount; ++i) out[i] = all[i];
}

// Copies the arrays over the smaller of the two counts: a copy made before the integrator gave
// a stateless model its dummy state has one state less, and an instance with that dummy state
// has no spare element behind it (its arrays were made for no state).
void CopyArrays(FmuInstance* to, FmuInstance* from) {
  ArrayRef target[ArrayCount], source[ArrayCount];
  Arrays(to, target);
  Arrays(from, source);
  for (int i = 0; i < ArrayCount; ++i) {
    const uint64_t n = std::min(target[i].count, source[i].count);
    std::memcpy(*target[i].array, *source[i].array, n * sizeof(double));
  }
}

// The words of the instance that decide what its next call does, and the work arrays.
void CopyWords(FmuInstance* to, const FmuInstance* from) {
  for (const InstanceMember& m : fmuInstanceMembers)
    if (m.copy == StateCopy::Word)
      std::memcpy(reinterpret_cast<char*>(to) + m.offset,
                  reinterpret_cast<const char*>(from) + m.offset, m.size);
  std::memcpy(to->work.DUSER, from->work.DUSER, DuserCount * sizeof(double));
  std::memcpy(to->work.IUSER, from->work.IUSER, IuserCount * sizeof(int));
}

// The states of the model itself: the dummy state that the integrator gives a model without
// states is not one (a copy made before it has none, one made after it has one).
uint64_t ModelStates(const FmuInstance* r) {
  int nx = 0;
  ModelDimensions(&nx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return nx == 0 ? 0 : r->vars.nx;
}

// A copy fits an instance of its own kind and counts.
bool SameShape(const FmuInstance* copy, const FmuInstance* instance) {
  for (const InstanceMember& m : fmuInstanceMembers) {
    const bool checked = m.copy == StateCopy::Kind || (m.copy == StateCopy::Dimension &&
                                                       m.offset != offsetof(FmuInstance, vars.nx));
    if (checked && std::memcmp(reinterpret_cast<const char*>(copy) + m.offset,
                               reinterpret_cast<const char*>(instance) + m.offset, m.size) != 0)
      return false;
  }
  return ModelStates(copy) == ModelStates(instance);
}

fmi2Status RefuseShape(FmuInstance* instance, const char* tag) {
  fmiLog(instance, fmi2Error,
         "%s: FMUstate was saved from an instance of another kind or with other dimensions", tag);
  return fmi2Error;
}

void CopyStrings(FmuInstance* to, const FmuInstance* from, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i) {
    if (to->vars.strings[i] == nullptr || from->vars.strings[i] == nullptr) continue;
    std::memcpy(to->vars.strings[i], from->vars.strings[i], StringSlotBytes);
    to->vars.strings[i][StringSlotBytes - 1] = '\0';
  }
}

// Frees every block of a copy (owner's callbacks), the record last.
void FreeCopy(FmuInstance* owner, FmuInstance* copy) {
  const fmi2CallbackFunctions* cb = owner->callbacks;
  auto release = [cb](auto*& p) {
    if (p != nullptr) cb->freeMemory(p);
    p = nullptr;
  };
  IntegratorFree(owner, copy);
  release(copy->owned.modelData);
  release(copy->work.IUSER);
  release(copy->work.DUSER);
  if (copy->vars.strings != nullptr)
    for (uint64_t i = copy->vars.nstr; i-- > 0;) release(copy->vars.strings[i]);
  ArrayRef arrays[ArrayCount];
  Arrays(copy, arrays);
  release(copy->vars.strings);
  for (int i = ArrayCount; i-- > 0;) release(*arrays[i].array);
  cb->freeMemory(copy);
}

// Allocates the blocks of a copy that is filled for the first time; false when one fails.
bool AllocateCopy(FmuInstance* instance, FmuInstance* copy) {
  const fmi2CallbackFunctions* cb = instance->callbacks;
  copy->vars.nx = instance->vars.nx;
  copy->vars.np = instance->vars.np;
  copy->vars.nu = instance->vars.nu;
  copy->vars.ny = instance->vars.ny;
  copy->vars.nw = instance->vars.nw;
  copy->vars.ni = instance->vars.ni;
  copy->vars.nstr = instance->vars.nstr;
  copy->vars.nExtra1 = instance->vars.nExtra1;
  copy->vars.nExtra2 = instance->vars.nExtra2;
  copy->fmuType = instance->fmuType;
  ArrayRef arrays[ArrayCount];
  Arrays(copy, arrays);
  for (const ArrayRef& a : arrays) {
    *a.array = static_cast<double*>(cb->allocateMemory(a.count + 1, sizeof(double)));
    if (*a.array == nullptr) return false;
  }
  copy->vars.strings = static_cast<char**>(cb->allocateMemory(copy->vars.nstr + 1, sizeof(char*)));
  if (copy->vars.strings == nullptr) return false;
  for (uint64_t i = 0; i < copy->vars.nstr; ++i) {
    copy->vars.strings[i] = static_cast<char*>(cb->allocateMemory(StringSlotBytes, 1));
    if (copy->vars.strings[i] == nullptr) return false;
  }
  copy->vars.strings[copy->vars.nstr] = nullptr;
  copy->work.DUSER = static_cast<double*>(cb->allocateMemory(DuserCount, sizeof(double)));
  copy->work.IUSER = static_cast<int*>(cb->allocateMemory(IuserCount, sizeof(int)));
  if (copy->work.DUSER == nullptr || copy->work.IUSER == nullptr) return false;
  if (ModelInstanceDataSize() != 0) {
    copy->owned.modelData =
        static_cast<ModelInstanceData*>(cb->allocateMemory(1, ModelInstanceDataSize()));
    if (copy->owned.modelData == nullptr) return false;
    ModelInstanceDataInit(copy->owned.modelData);
  }
  return true;
}

// The input derivatives with their base and the previous outputs, between two integrator parts.
void CopyHistory(CoSimIntegrator* to, const CoSimIntegrator* from, const FmuInstance* instance) {
  to->inputDerivativesSet = from->inputDerivativesSet;
  to->tInputBase = from->tInputBase;
  std::memcpy(to->inputDerivatives, from->inputDerivatives,
              (instance->vars.nu + 1) * sizeof(double));
  std::memcpy(to->inputBase, from->inputBase, (instance->vars.nu + 1) * sizeof(double));
  std::memcpy(to->outputsPrev, from->outputsPrev, (instance->vars.ny + 1) * sizeof(double));
  to->tOutputsPrev = from->tOutputsPrev;
}

// The integrator part of a copy: the values of the solver's vectors, the input and output
// history and the statistics. Returns false when an allocation failed (nothing is left then).
bool IntegratorSave(FmuInstance* instance, FmuInstance* copy) {
  const fmi2CallbackFunctions* cb = instance->callbacks;
  CoSimIntegrator* in = instance->owned.integrator;
  CoSimIntegrator* out = copy->owned.integrator;
  if (in == nullptr || in->cvodeMem == nullptr) {
    IntegratorFree(instance, copy);  // a copy reused from an earlier save with an integrator
    return true;
  }
  const uint64_t nx = instance->vars.nx;
  if (out == nullptr) {
    out = static_cast<CoSimIntegrator*>(cb->allocateMemory(1, sizeof(CoSimIntegrator)));
    if (out == nullptr) return false;
    copy->owned.integrator = out;
    out->vectorValues = static_cast<double*>(cb->allocateMemory(VectorCount * nx + 1, sizeof(double)));
    out->inputDerivatives =
        static_cast<double*>(cb->allocateMemory(instance->vars.nu + 1, sizeof(double)));
    out->inputBase =
        static_cast<double*>(cb->allocateMemory(instance->vars.nu + 1, sizeof(double)));
    out->outputsPrev =
        static_cast<double*>(cb->allocateMemory(instance->vars.ny + 1, sizeof(double)));
    out->vectorLength = nx;
    const bool crossings = IntegratorAllocateCrossings(out, cb, instance->vars.ni);
    if (out->vectorValues == nullptr || out->inputDerivatives == nullptr ||
        out->inputBase == nullptr || out->outputsPrev == nullptr || !crossings) {
      IntegratorFree(instance, copy);
      return false;
    }
  }
  // A save only reads: CVODE steps on as if nothing had been saved. CVODE's counts since its
  // last restart belong to the work saved; a restore restarts CVODE at the saved point.
  N_Vector vectors[VectorCount] = {in->abstol, in->ewt, in->ftemp, in->ysave};
  for (int v = 0; v < VectorCount; ++v)
    std::memcpy(out->vectorValues + v * nx, N_VGetArrayPointer(vectors[v]), nx * sizeof(double));
  CopyHistory(out, in, instance);
  IntegratorCopyCrossings(out, in, instance->vars.ni);
  out->statistics = in->statistics;
  IntegratorAddSegmentCounts(in->cvodeMem, out->statistics, nullptr);
  out->initialStep = in->initialStep;
  return true;
}

fmi2Status IntegratorRestore(FmuInstance* copy, FmuInstance* instance) {
  CoSimIntegrator* saved = copy->owned.integrator;
  if (saved == nullptr) {
    IntegratorFree(instance, instance);
    return fmi2OK;
  }
  const bool recreated =
      instance->owned.integrator == nullptr || instance->owned.integrator->cvodeMem == nullptr;
  if (recreated) {
    // The instance's solver is gone (terminated since the save): make a new one at the
    // restored time and states.
    if (IntegratorSetup(instance, instance->experiment.tolerance) != 0)
      return fmiErrorTerminate(instance);
  }
  CoSimIntegrator* in = instance->owned.integrator;
  // The restart at the restored point also counts the internal steps taken since the last
  // restart, so that they are rejected below. The initial step goes back to its setting at the
  // save. A restart that fails (reported by its check) leaves no integrator to step on with:
  // the restore completes and then ends the instance.
  if (in->initialStep != saved->initialStep) {
    int flag = CVodeSetInitStep(in->cvodeMem, saved->initialStep);
    if (CheckSundialsFlag(&flag, "CVodeSetInitStep", 1, instance) == 0)
      in->initialStep = saved->initialStep;
  }
  const bool restarted = IntegratorRestart(instance) == 0;
  IntegratorStatistics& s = saved->statistics;
  if (!recreated) {
    // The work done since the save is thrown away; a recreated solver has done none (the
    // work of the old one was reported at its termination).
    const IntegratorStatistics& now = in->statistics;
    s.rejectedExternalSteps += now.externalSteps - s.externalSteps;
    s.rejectedInternalSteps += now.internalSteps - s.internalSteps;
    s.rejectedFEvaluations += now.fEvaluations - s.fEvaluations;
    s.rejectedJacEvaluations += now.jacEvaluations - s.jacEvaluations;
    s.rejectedFSeconds += now.fSeconds - s.fSeconds;
  }
  const uint64_t nx = std::min<uint64_t>(saved->vectorLength, instance->vars.nx);
  N_Vector vectors[VectorCount] = {in->abstol, in->ewt, in->ftemp, in->ysave};
  for (int v = 0; v < VectorCount; ++v)
    std::memcpy(N_VGetArrayPointer(vectors[v]), saved->vectorValues + v * saved->vectorLength,
                nx * sizeof(double));
  CopyHistory(in, saved, instance);
  IntegratorCopyCrossings(in, saved, instance->vars.ni);
  in->statistics = s;
  return restarted ? fmi2OK : fmiErrorTerminate(instance);
}

fmi2Status GetFMUstate(FmuInstance* instance, fmi2FMUstate* handle) {
  fmiLog(instance, fmi2OK, "%s", Tag(Fmi2::GetFMUstate));
  if (handle == nullptr) {
    fmiLog(instance, fmi2Warning, "%s: FMUstate == NULL", Tag(Fmi2::GetFMUstate));
    return fmi2Warning;
  }
  const fmi2CallbackFunctions* cb = instance->callbacks;
  auto* copy = static_cast<FmuInstance*>(*handle);
  const bool created = copy == nullptr;
  if (created) {
    copy = static_cast<FmuInstance*>(cb->allocateMemory(1, sizeof(FmuInstance)));
    if (copy == nullptr) {
      fmiLog(instance, fmi2Error, "memory allocation failed");
      return fmiErrorTerminate(instance);
    }
  }
  if (copy->stateCopyValid && !SameShape(copy, instance))
    return RefuseShape(instance, Tag(Fmi2::GetFMUstate));
  if (!copy->stateCopyValid && !AllocateCopy(instance, copy)) {
    fmiLog(instance, fmi2Error, "memory allocation failed");
    FreeCopy(instance, copy);
    *handle = nullptr;
    return fmiErrorTerminate(instance);
  }
  CopyArrays(copy, instance);
  CopyStrings(copy, instance, std::min(instance->vars.nstr, copy->vars.nstr));
  CopyWords(copy, instance);
  if (copy->owned.modelData != nullptr && instance->owned.modelData != nullptr)
    std::memcpy(copy->owned.modelData, instance->owned.modelData, ModelInstanceDataSize());
  copy->stateCopyValid = 1;
  *handle = copy;
  if (UsesCvode(instance)) {
    if (!IntegratorSave(instance, copy)) {
      fmiLog(instance, fmi2Error, "memory allocation failed");
      fmiLog(instance, fmi2Error, "%s failed", Tag(Fmi2::GetFMUstate));
      // Without its integrator part the copy would restore a running instance that has none.
      FreeCopy(instance, copy);
      *handle = nullptr;
      return fmiErrorTerminate(instance);
    }
    return fmi2OK;
  }
  fmiLog(instance, fmi2OK, "%s", Tag(Fmi2::GetFMUstate));
  return fmi2OK;
}

fmi2Status SetFMUstate(FmuInstance* instance, fmi2FMUstate state) {
  auto* copy = static_cast<FmuInstance*>(state);
  if (copy == nullptr || !copy->stateCopyValid) {
    fmiLog(instance, fmi2Warning, "%s: FMUstate == NULL", Tag(Fmi2::SetFMUstate));
    return fmi2Warning;
  }
  if (!SameShape(copy, instance)) return RefuseShape(instance, Tag(Fmi2::SetFMUstate));
  CopyArrays(instance, copy);
  CopyStrings(instance, copy, std::min(instance->vars.nstr, copy->vars.nstr));
  if (copy->progress.time > instance->progress.time)
    fmiLog(instance, fmi2Warning,
           "%s: Time in FMU state later than current. The behaviour for this is not well tested.",
           Tag(Fmi2::SetFMUstate));
  CopyWords(instance, copy);
  instance->directional.jacobianDirty = 1;  // the matrices are not in the copy
  if (copy->owned.modelData != nullptr && instance->owned.modelData != nullptr) {
    std::memcpy(instance->owned.modelData, copy->owned.modelData, ModelInstanceDataSize());
    ModelHeader(instance->owned.modelData)->DUSER = instance->work.DUSER;
    ModelHeader(instance->owned.modelData)->IUSER = instance->work.IUSER;
  }
  if (UsesCvode(instance)) return IntegratorRestore(copy, instance);
  fmiLog(instance, fmi2OK, "%s", Tag(Fmi2::SetFMUstate));
  return fmi2OK;
}

fmi2Status FreeFMUstate(FmuInstance* instance, fmi2FMUstate* handle) {
  if (handle == nullptr || *handle == nullptr) return fmi2OK;
  FreeCopy(instance, static_cast<FmuInstance*>(*handle));
  *handle = nullptr;
  fmiLog(instance, fmi2OK, "%s", Tag(Fmi2::FreeFMUstate));
  return fmi2OK;
}

// Serialisation is not offered.
fmi2Status NotSupported(fmi2Component c, Fmi2 function) {
  return fmiGuardedEntry(c, function, [function](FmuInstance* instance) {
    fmiLog(instance, fmi2Warning, "%s: not supported", Tag(function));
    return fmi2Warning;
  });
}

}  // namespace

extern "C" {

fmi2Status fmi2GetFMUstate(fmi2Component c, fmi2FMUstate* state) {
  return fmiGuardedEntry(c, Fmi2::GetFMUstate,
                         [&](FmuInstance* instance) { return GetFMUstate(instance, state); });
}

fmi2Status fmi2SetFMUstate(fmi2Component c, fmi2FMUstate state) {
  return fmiGuardedEntry(c, Fmi2::SetFMUstate,
                         [&](FmuInstance* instance) { return SetFMUstate(instance, state); });
}

fmi2Status fmi2FreeFMUstate(fmi2Component c, fmi2FMUstate* state) {
  return fmiGuardedEntry(c, Fmi2::FreeFMUstate,
                         [&](FmuInstance* instance) { return FreeFMUstate(instance, state); });
}

fmi2Status fmi2SerializedFMUstateSize(fmi2Component c, fmi2FMUstate, size_t*) {
  return NotSupported(c, Fmi2::SerializedFMUstateSize);
}

fmi2Status fmi2SerializeFMUstate(fmi2Component c, fmi2FMUstate, fmi2Byte[], size_t) {
  return NotSupported(c, Fmi2::SerializeFMUstate);
}

fmi2Status fmi2DeSerializeFMUstate(fmi2Component c, const fmi2Byte[], size_t, fmi2FMUstate*) {
  return NotSupported(c, Fmi2::DeSerializeFMUstate);
}

}  // extern "C"
