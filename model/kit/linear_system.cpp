// The steps of the linear-system protocol (model/kit/linear_system.h).
#include "model/kit/linear_system.h"

#include <algorithm>

#include "solvers/linsys.h"

namespace {
constexpr int MatrixSize = LinearSystemN * LinearSystemN;
}  // namespace

static_assert(LinearRealWorkLength >= LinsysRealWorkSize(LinearSystemN) &&
                  LinearIntWorkLength >= LinsysIntegerWorkSize(LinearSystemN),
              "the solver's work words of a linear system");

bool LinearSystemBegin(const LinearSystemView& v, ModelInstanceData* data, const int* IUSER) {
  const ModelInstanceHeader& h = data->head;
  // The new count is stored only in LinearSystemSolve, so a model error thrown in between leaves
  // the change visible to the next call.
  const bool parametersChanged = *v.seenParameterCount != IUSER[8];
  // Needed on every pass, because the previous solve left its solution in these words.
  std::fill(v.rhs, v.rhs + LinearSystemN, 0.0);
  if (h.initialCall != 0) *v.factorState = 0;
  if (parametersChanged || h.eventActive != 0 || h.eventPassCount != *v.seenEventCount)
    *v.factorState = 0;
  // Getting past this test with factors kept implies eventPassCount equals the seen count, so
  // nothing needs recording on this path.
  if (*v.factorState != 0) return false;
  *v.seenEventCount = h.eventPassCount;
  std::fill(v.matrix, v.matrix + MatrixSize, 0.0);
  return true;
}

void LinearSystemSolve(const LinearSystemTable& t, const LinearSystemView& v,
                       ModelInstanceData* data, double* W, const int* IUSER) {
  ModelInstanceHeader& h = data->head;
  // Must precede the solve, which reads these words as its reference point; they are overwritten
  // with the result afterwards.
  for (int j = 0; j < LinearSystemN; ++j) v.solution[j] = data->named.stepHistory[t.history[j]];
  const int rows = LinearSystemN;
  const int columns = LinearSystemN;
  *v.seenParameterCount = IUSER[8];
  // b goes in as x and comes back as the solution; the solution words hold the reference.
  int status = 0;
  linsysSolve(&t.number, &LinearSolverOptions, v.matrix, &rows, &columns, v.rhs, v.solution,
              &h.modelTime, &h.eventActive, &IUSER[1], v.realWork, v.intWork, v.factorState,
              t.names, &status, nullptr);
  std::copy(v.rhs, v.rhs + LinearSystemN, v.solution);
  // Only a nonzero status is stored, so a success here does not erase a failure already pending
  // from another solve. The unknowns' slots are written in either case.
  if (status != 0) h.nonlinearFailure = status;
  for (int j = 0; j < LinearSystemN; ++j) W[t.unknowns[j]] = v.solution[j];
}
