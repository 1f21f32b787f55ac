// fmi2GetDirectionalDerivative: the product of a partial-derivative matrix with a seed, by
// central differences through the ordinary getters and setters (one-sided when only one
// perturbed evaluation succeeds), or from the model's analytic matrices when it has them.
#include <algorithm>
#include <cmath>

#include "fmi/entry_guard.h"
#include "fmi/entry_points.h"
#include "fmi/fmi_instance.h"
#include "fmi/model_call.h"
#include "fmi/value_reference.h"
#include "fmi/values.h"
#include "model/kit/model_interface.h"

namespace {

constexpr const char* tag = Tag(Fmi2::GetDirectionalDerivative);
// Upper limit for the step h, which the nonzero seeds then reduce.
constexpr double InitialStep = 1e6;
constexpr double RelativePerturbation = 1e-5;  // no known moves by more than 1e-5·(|v| + 1)

void AllocationFailed(FmuInstance* instance) {
  fmiLog(instance, fmi2Error, "%s: memory allocation failed", tag);
}

// The getter as fmi2GetReal runs it, with the state test of its row.
fmi2Status GetReal(FmuInstance* instance, const fmi2ValueReference vr[], size_t nvr,
                   fmi2Real value[]) {
  // A refusal is returned before the getter runs, leaving value unwritten.
  const fmi2Status refused = fmiEntryRefusal(instance, EntryRow(Fmi2::GetReal, instance->fmuType));
  return refused != fmi2OK ? refused : fmiGetReal(instance, vr, nvr, value);
}

// Grows three buffers of a kind to hold n doubles; false when one of them is missing.
bool Grow(FmuInstance* instance, uint64_t n, uint64_t& capacity, double** buffers[3]) {
  const fmi2CallbackFunctions* cb = instance->callbacks;
  // Growing frees the old buffers first, so their contents are lost. The entries of buffers are
  // addresses of the instance's own fields, which is how the new blocks are kept for later calls.
  if (n > capacity) {
    for (int i = 0; i < 3; ++i) {
      if (*buffers[i] != nullptr) cb->freeMemory(*buffers[i]);
      *buffers[i] = static_cast<double*>(cb->allocateMemory(n, sizeof(double)));
    }
  }
  bool ok = *buffers[0] != nullptr && *buffers[1] != nullptr && *buffers[2] != nullptr;
  if (ok && n > capacity) capacity = n;
  // Capacity 0 after a failure makes the next call with n > 0 free the surviving buffers and
  // allocate all three anew.
  if (!ok) capacity = 0;
  return ok;
}

// Evaluates the unknowns at base + h·seed and base - h·seed. As the knowns move along the seed
// together, one pair of evaluations yields the whole matrix-seed product, however many knowns
// there are. Both counts must be above 0, which the caller ensures, because Grow reports missing
// buffers for a first request of 0.
fmi2Status FiniteDifferences(FmuInstance* instance, const fmi2ValueReference unknowns[],
                             size_t nUnknown, const fmi2ValueReference knowns[], size_t nKnown,
                             const fmi2Real seed[], fmi2Real result[]) {
  FmuDirectional& d = instance->directional;
  double** seeds[3] = {&d.seedBase, &d.seedPlus, &d.seedMinus};
  double** results[3] = {&d.resultBase, &d.resultPlus, &d.resultMinus};
  if (!Grow(instance, nKnown, d.seedCapacity, seeds) ||
      !Grow(instance, nUnknown, d.resultCapacity, results)) {
    AllocationFailed(instance);
    return fmi2Error;
  }
  double* base = d.seedBase;
  double* plus = d.seedPlus;
  double* minus = d.seedMinus;
  // Base values of knowns and unknowns are read before anything is perturbed. They serve the step
  // size, the one-sided quotients and, without full state access, the way back.
  fmi2Status s = GetReal(instance, knowns, nKnown, base);
  if (s != fmi2OK) return s;
  s = GetReal(instance, unknowns, nUnknown, d.resultBase);
  if (s != fmi2OK) return s;

  // The tightest known decides the step. A known at 0 with seed 2 gives h = 1·1e-5/2 = 5e-6 and
  // therefore moves by 1e-5. If all seeds are 0, h stays at 1e6 and both points equal the base.
  double h = InitialStep;
  for (size_t k = 0; k < nKnown; ++k)
    if (seed[k] != 0)
      h = std::min(h, (std::fabs(base[k]) + 1) * RelativePerturbation / std::fabs(seed[k]));
  for (size_t k = 0; k < nKnown; ++k) {
    plus[k] = seed[k] != 0 ? base[k] + h * seed[k] : base[k];
    minus[k] = seed[k] != 0 ? base[k] - h * seed[k] : base[k];
  }

  // With full state access the unperturbed point is brought back from a saved state, with
  // the model told that its evaluations are perturbed ones.
  const bool restoreState = instance->fullStateAccess != 0;
  // The flag is raised again after each load, so that the next evaluation also runs as a perturbed
  // one.
  auto backToBase = [&]() {
    fmi2Status r = fmi2SetFMUstate(instance, d.derivativeState);
    if (r == fmi2OK) SetEvaluationFlag(instance->owned.modelData, 1);
    return r;
  };
  if (restoreState) {
    // The state object of an earlier call is passed in for reuse. The pointer that comes back is
    // stored before the status is tested, so the instance keeps hold of the object either way.
    fmi2FMUstate saved = d.derivativeState;
    s = fmi2GetFMUstate(instance, &saved);
    d.derivativeState = static_cast<FmuInstance*>(saved);  // kept also after a failure
    if (s != fmi2OK) return s;
    SetEvaluationFlag(instance->owned.modelData, 1);
    // Level 0 marks nothing as computed, so results obtained before the flag was raised do not
    // count for the perturbed points.
    instance->progress.computedLevel = 0;
  }
  // Two results are kept apart: the return value is the setter's, and a failure there ends the
  // calculation, while status is the getter's and only decides which quotient can be formed.
  auto evaluate = [&](const double* point, double* values, fmi2Status* status) {
    fmi2Status set = fmiSetReal(instance, knowns, nKnown, point);
    if (set != fmi2OK) return set;
    // Marks just the getter call, not the setting of the knowns.
    instance->progress.inDirectionalDerivative = 1;
    *status = GetReal(instance, unknowns, nUnknown, values);
    instance->progress.inDirectionalDerivative = 0;
    return fmi2OK;
  };
  fmi2Status plusStatus = fmi2OK, minusStatus = fmi2OK;
  if ((s = evaluate(plus, d.resultPlus, &plusStatus)) != fmi2OK) return s;
  // The minus point has to start from the saved state, not from what the evaluation at the plus
  // point left behind.
  if (restoreState && (s = backToBase()) != fmi2OK) return s;
  if ((s = evaluate(minus, d.resultMinus, &minusStatus)) != fmi2OK) return s;

  const double* rb = d.resultBase;
  const double* rp = d.resultPlus;
  const double* rm = d.resultMinus;
  // The seed is already part of the displacement, so dividing by h alone gives the product. For an
  // unknown x² at x = 3 with seed 1, h is 4e-5 and the central quotient is 4.8e-4 / 8e-5 = 6. A
  // one-sided quotient uses the base value and a single h.
  if (plusStatus == fmi2OK && minusStatus == fmi2OK)
    for (size_t i = 0; i < nUnknown; ++i) result[i] = (rp[i] - rm[i]) / (2 * h);
  else if (plusStatus == fmi2OK)
    for (size_t i = 0; i < nUnknown; ++i) result[i] = (rp[i] - rb[i]) / h;
  else if (minusStatus == fmi2OK)
    for (size_t i = 0; i < nUnknown; ++i) result[i] = (rb[i] - rm[i]) / h;
  else
    return minusStatus;
  // Without a saved state the knowns are set back through the setter, and its status becomes the
  // result of the call.
  if (!restoreState) return fmiSetReal(instance, knowns, nKnown, base);
  // This last load does not use backToBase, because the flag must now go down to 0.
  s = fmi2SetFMUstate(instance, d.derivativeState);
  if (s == fmi2OK) SetEvaluationFlag(instance->owned.modelData, 0);
  return s;
}

// The analytic path, for a model generated with its Jacobian matrices (not this model).
fmi2Status Analytic(FmuInstance* instance, const fmi2ValueReference unknowns[], size_t nUnknown,
                    const fmi2ValueReference knowns[], size_t nKnown, const fmi2Real seed[],
                    fmi2Real result[]) {
  // Has the model fill its matrices A, B, C and D if they are out of date, then adds up matrix
  // columns weighted by the seeds. The sums go on top of result, so the caller must have zeroed
  // it.
  const fmi2CallbackFunctions* cb = instance->callbacks;
  FmuDirectional& d = instance->directional;
  int nx = 0, nu = 0, ny = 0;
  ModelDimensions(&nx, nullptr, &nu, &ny, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Points at the instance's buffer and capacity fields, so allocations made in the loop below
  // outlast this call.
  struct Matrix {
    double** data;
    int* capacity;
    int size;
  };
  Matrix matrices[4] = {{&d.A, &d.capA, nx * nx},
                        {&d.B, &d.capB, nx * nu},
                        {&d.C, &d.capC, ny * nx},
                        {&d.D, &d.capD, ny * nu}};
  for (Matrix& m : matrices) {
    // Buffers are kept between calls and replaced only when absent or too small. The extra element
    // keeps the request above zero bytes when a dimension is 0, for example B in a model without
    // inputs, so a null pointer can be treated as failure.
    if (*m.data == nullptr || *m.capacity < m.size) {
      if (*m.data != nullptr) cb->freeMemory(*m.data);
      *m.data = static_cast<double*>(cb->allocateMemory(static_cast<size_t>(m.size) + 1, sizeof(double)));
      *m.capacity = *m.data != nullptr ? m.size : 0;
    }
    if (*m.data == nullptr) {
      AllocationFailed(instance);
      return fmi2Error;
    }
  }
  ModelInstanceData* data = instance->owned.modelData;
  // Takes the matrix pointers back from the model. Every return after they were handed over goes
  // through it.
  auto clear = [&] { SetJacobianOutputs(data, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0); };
  // The matrices are reused while the derivatives count as computed and nothing has marked the
  // Jacobian dirty; the mark is removed only after a successful evaluation.
  if (instance->progress.computedLevel < DemandDerivatives || d.jacobianDirty) {
    SetJacobianOutputs(data, d.A, d.B, d.C, d.D, nx, nu, ny, nullptr, nullptr, nullptr, 0);
    if (fmiCallDsblock(instance, DemandDerivatives, tag, nullptr) != 0) {
      clear();
      return fmi2Error;
    }
    d.jacobianDirty = 0;
  }
  for (size_t j = 0; j < nKnown; ++j) {
    // A zero seed contributes nothing, and its reference is not checked either.
    if (seed[j] == 0) continue;
    const DecodedReference known = Decode(knowns[j]);
    const bool state = known.category == CategoryStates;
    // A reference beyond its array is no state or input either: it must not index a matrix.
    const int columns = state ? nx : nu;
    if ((!state && known.category != CategoryInputs) ||
        known.index >= static_cast<uint32_t>(columns)) {
      fmiLog(instance, fmi2Error, "%s: v_ref[%d] refers neither to state nor input", tag,
             static_cast<int>(j));
      clear();
      return fmi2Error;
    }
    // States select A and C, inputs select B and D; the first of each pair has nx rows, the second
    // ny.
    const double* toDerivatives = state ? d.A : d.B;
    const double* toOutputs = state ? d.C : d.D;
    for (size_t i = 0; i < nUnknown; ++i) {
      const DecodedReference unknown = Decode(unknowns[i]);
      const uint32_t row = unknown.index;
      // Matrices are stored column by column. With nx = 3, state 1 and derivative 2 meet at
      // element 1·3 + 2 = 5. The row test keeps a reference beyond the array from reading outside
      // the matrix.
      if (unknown.category == CategoryDerivatives && row < static_cast<uint32_t>(nx))
        result[i] += toDerivatives[static_cast<size_t>(known.index) * nx + row] * seed[j];
      else if (unknown.category == CategoryOutputs && row < static_cast<uint32_t>(ny))
        result[i] += toOutputs[static_cast<size_t>(known.index) * ny + row] * seed[j];
      else {
        fmiLog(instance, fmi2Error, "%s: z_ref[%d] refers neither to state derivative nor output",
               tag, static_cast<int>(i));
        clear();
        return fmi2Error;
      }
    }
  }
  clear();
  return fmi2OK;
}

fmi2Status fmiDirectionalDerivative(FmuInstance* instance, const fmi2ValueReference unknowns[],
                                    size_t nUnknown, const fmi2ValueReference knowns[],
                                    size_t nKnown, const fmi2Real seed[], fmi2Real result[]) {
  fmiLog(instance, fmi2OK, "%s", tag);
  // No unknowns is a success even with null arrays, so this comes before the null checks. Null
  // knowns and seeds are likewise accepted when nKnown is 0.
  if (nUnknown == 0) return fmi2OK;
  const bool knownsMissing = nKnown > 0 && (knowns == nullptr || seed == nullptr);
  if (unknowns == nullptr || result == nullptr || knownsMissing)
    return fmiRefuseNullArgument(instance, tag,
                                 unknowns == nullptr ? "vUnknown_ref"
                                 : result == nullptr ? "dvUnknown"
                                 : knowns == nullptr ? "vKnown_ref"
                                                     : "dvKnown");
  // Needed by the analytic path, which accumulates, and it is also the answer when there are no
  // knowns.
  for (size_t i = 0; i < nUnknown; ++i) result[i] = 0;
  if (nKnown == 0) return fmi2OK;  // the derivative with respect to nothing is 0
  fmi2Status s;
  if (analyticJacobianAvailable) {
    s = Analytic(instance, unknowns, nUnknown, knowns, nKnown, seed, result);
  } else {
    // Tells the model code that the evaluations in between are perturbed; it is reset whatever
    // status comes back.
    instance->work.IUSER[IuserPerturbed] = 1;
    s = FiniteDifferences(instance, unknowns, nUnknown, knowns, nKnown, seed, result);
    instance->work.IUSER[IuserPerturbed] = 0;
  }
  // Only fmi2Error leads to termination; other statuses, such as a discard, reach the caller
  // unchanged.
  return s == fmi2Error ? fmiErrorTerminate(instance) : s;
}

}  // namespace

extern "C" fmi2Status fmi2GetDirectionalDerivative(fmi2Component c,
                                                   const fmi2ValueReference vUnknown_ref[],
                                                   size_t nUnknown,
                                                   const fmi2ValueReference vKnown_ref[],
                                                   size_t nKnown, const fmi2Real dvKnown[],
                                                   fmi2Real dvUnknown[]) {
  // The guard turns the component into the instance passed to the lambda, and the argument checks
  // happen inside, under its protection.
  return fmiGuardedEntry(c, Fmi2::GetDirectionalDerivative, [&](FmuInstance* instance) {
    return fmiDirectionalDerivative(instance, vUnknown_ref, nUnknown, vKnown_ref, nKnown, dvKnown,
                                    dvUnknown);
  });
}
