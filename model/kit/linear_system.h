// The linear systems of the model's equation blocks: loops that are linear in their unknowns,
// with coefficients that change only with discrete values, solved in place by linsysSolve.
//
// A system is written as
//   constexpr LinearSystemTable kLinear1 = {
//       1, {"VanneSerie1.C1.h_vol", "EchangeurAPlaques1D1.Ec.h_vol"}, {232, 649}, {11, 12}};
//   static_assert(IsValidLinearSystem(kLinear1), "...");
// and solved inside its block, once per pass of the enclosing fix-point loop, as
//   SolveLinearSystem(kLinear1, modelData, W, IUSER, matrix, rightHandSide);
// where matrix(LinearMatrix A) computes the coefficient temporaries that only the matrix uses
// and writes A(1,1), A(1,2), A(2,1), A(2,2) in this order (the frame has zeroed A), and
// rightHandSide(double* b) writes b[0] .. b[n-1] (the frame has zeroed b; the temporaries that
// b uses are computed before the call, on every pass). The solution goes to the unknowns' W
// slots; the equations that use it follow the call.
//
// The matrix is rebuilt, and the solver factorises it anew, only when a discrete value may
// have changed: on the initial call, after a parameter or string change (IUSER[8] differs
// from the count seen at the last solve), on every evaluation while eventActive is set, and
// after an event pass that the system has not seen (eventPassCount). Otherwise only the
// right-hand side is formed and the stored factors are reused: the matrix words, the work
// words and the factor state stay as they are, and nothing is allocated.
//
// A failed solve (singular, and its minimum-norm solution leaves too large a residual, or a
// component that is not finite) sets nonlinearFailure; the solver has reported it, and the
// enclosing fix-point loop decides at its head. An accepted minimum-norm solution is the last
// accepted values (the step history) plus the smallest correction. A model error inside the
// callables ends the model call as everywhere outside a solve frame.
#pragma once

#include "model/kit/model_data.h"
#include "model/kit/sections.h"

// The solver's option word of the model's linear systems: QR with column pivoting and a rank
// decision, on the equilibrated matrix (LinsysQrOnly | LinsysEquilibrate).
constexpr int LinearSolverOptions = 3;

// The matrix as the equations read it: A(i, j), row i = equation i, column j = unknown j, both
// counted from 1, stored column by column.
struct LinearMatrix {
  double* a;
  double& operator()(int i, int j) const { return a[(j - 1) * LinearSystemN + (i - 1)]; }
};

struct LinearSystemTable {
  int number;                        // 1 or 2: the words LinearSystemOf(data, number), and
                                     // the solver's system number
  const char* names[LinearSystemN];  // the unknowns' Modelica names, in solver order
  int unknowns[LinearSystemN];       // their W slots
  int history[LinearSystemN];        // their stepHistory entries: the reference values
};

constexpr bool IsValidLinearSystem(const LinearSystemTable& t) {
  if (t.number < 1 || t.number > LinearSystemCount) return false;
  for (int j = 0; j < LinearSystemN; ++j) {
    if (t.names[j] == nullptr || !IsAuxiliary(t.unknowns[j])) return false;
    if (t.history[j] < 0 || t.history[j] >= ModelHistoryCount) return false;
  }
  return true;
}

// Set-up of one solve: the right-hand side cleared, the factor state reset when the matrix
// may have changed. True when the matrix is to be rebuilt; it has then been zeroed and the
// event pass recorded.
bool LinearSystemBegin(const LinearSystemView& v, ModelInstanceData* data, const int* IUSER);
// The solve: reference values from the step history, the parameter count recorded,
// linsysSolve, the solution into the solution words and the unknowns' slots, a failure into
// nonlinearFailure.
void LinearSystemSolve(const LinearSystemTable& t, const LinearSystemView& v,
                       ModelInstanceData* data, double* W, const int* IUSER);

template <typename Matrix, typename RightHandSide>
void SolveLinearSystem(const LinearSystemTable& t, ModelInstanceData* data, double* W,
                       const int* IUSER, Matrix&& matrix, RightHandSide&& rightHandSide) {
  const LinearSystemView v = LinearSystemOf(data, t.number);
  if (LinearSystemBegin(v, data, IUSER)) matrix(LinearMatrix{v.matrix});
  rightHandSide(v.rhs);
  LinearSystemSolve(t, v, data, W, IUSER);
}
