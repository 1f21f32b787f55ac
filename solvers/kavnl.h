// KavNL: the nonlinear equation solver of the model's algebraic loops.
//
// The model code owns the equations and drives the solver by reverse communication: it
// evaluates the residuals (and, on request, the Jacobian) at the unknowns the solver hands
// out, calls KavNLSolve, and repeats until the status word comes back 0. All state that
// survives between calls lives in the caller's work and state arrays, so several systems can
// be solved in turn.
//
// Status word passed in at the start of a solve:
//   0, -1..-9, below -40     fresh start, nothing evaluated (the solver asks for residuals)
//   -10                      fresh start, residuals at x evaluated
//   -11                      fresh start, residuals and (mode 1) the Jacobian evaluated
//   -12..-19                 as -11, at most 1..8 steps (mode 1 only)
//   -20, -21..-29, -30       restart with the factorisation of the previous solve of this
//                            system (residuals evaluated); -21..-29 limit the steps to 1..9
//   -31..-40                 as status + 10, and three failed steps in a row end the solve
//                            (n > 1) instead of asking for a new Jacobian
// Status word returned (pass it back unchanged after the evaluation):
//   0 finished (info holds the outcome); 1 residuals; 2 residuals and Jacobian; 3 residuals at
//   a finite-difference point; 4 residuals at a trial point; 5 residuals at a point of the
//   diagnostic scan; 6 residuals at a point of the sign-change search (n = 1); 11..18
//   residuals at the trial point of a step-limited solve; 88 residuals at a point of the
//   bisection after a singular Jacobian.
// When an evaluation fails, pass the returned status plus KavNLEvaluationFailed instead.
#pragma once

// The tolerance of the model's solve loops and the per-system counter tables (QNLmax entries)
// that callers pass as nres and njac, kept per instance.
#include "solvers/nonlinear_words.h"

// Bits of the flags argument.
constexpr int KavNLLogFlag = 0x40;           // start of each solve, solution report
constexpr int KavNLTraceFlag = 0x80;         // unknowns and residuals at every call
constexpr int KavNLDiagnosticsFlag = 0x100;  // termination reasons, singularity, scan
constexpr int KavNLQuietFlag = 0x400;        // no failure report unless KavNLLogFlag is set

// Added by the caller to the returned status when it could not evaluate at x.
constexpr int KavNLEvaluationFailed = 100;

// Outcome written to info (read it when the status is 0).
constexpr int KavNLInfoImproperInput = 0;
constexpr int KavNLInfoConverged = 1;
constexpr int KavNLInfoTooManyEvaluations = 2;
constexpr int KavNLInfoStepBoundTooSmall = 3;
constexpr int KavNLInfoNoProgress = 4;
constexpr int KavNLInfoWorkTooShort = -1;
constexpr int KavNLInfoRunning = 10;

// Sizes of the caller's arrays for n unknowns.
constexpr long KavNLWorkLength(long n) { return n * (n + 15) / 2 + 20; }
constexpr long KavNLStateLength(long n) { return 20 + n; }

// One reverse-communication call.
//   status   in/out status word (see above)
//   mode     1 analytic Jacobian; 2 finite differences; 3 finite differences, except that the
//            first Jacobian of a solve is the caller's
//   x        unknowns: start values in, the point to evaluate during the solve, solution out
//   fvec     residuals at x, written by the caller
//   fjac     n x n Jacobian, column-major (element i + n*j is dF_i/dx_j), written by the
//            caller when asked; between calls the solver keeps its own data here
//   tol1     acceptance tolerance, tol2 convergence tolerance
//   info     outcome (KavNLInfo*)
//   work     KavNLWorkLength(n) doubles, lwork its length; istate KavNLStateLength(n) ints.
//            Zero-fill both before the first solve of a system, and leave them alone between
//            the calls of a solve (and, for a restart, since the previous solve)
//   flags    KavNL*Flag bits
//   fullStep nonzero: full Newton steps instead of dogleg steps while progress is not slow
//   sysno    1-based system number: index into nres and njac (of nsys elements) and shown
//            in messages, time the model time shown in messages
//   names    names of the unknowns for the reports, or null
//   nominal  nominal magnitudes of the unknowns (each > 0), or null for 1
//   failed   set to 1 when the solve ends without success (never cleared)
//   tag      text naming the system in the log, or null
void KavNLSolve(int* status, int mode, int n, double* x, double* fvec, double* fjac, double tol1,
                double tol2, int* info, double* work, int lwork, int* istate, int flags,
                int fullStep, int sysno, double time, int* nres, int* njac, int nsys,
                const char* const* names, const double* nominal, int* failed, const char* tag);

// The solver's row scaling of a Jacobian at x: row i of fjac (column-major, leading dimension
// ldfjac) scaled by 1 / (1 + sums[i]), the sum over j of |J_ij| (|x_j| + nominal_j) (nominal
// 1 where null), added in the order of j. All n rows at once, column by column.
void KavNLRowSums(int n, const double* fjac, int ldfjac, const double* x, const double* nominal,
                  double* sums);

// After the first call of a solve from a fresh start (status -10..-19): true when the
// Jacobian at the start was singular and the solver has begun its search for a regular point
// near it (the status asks for residuals at a moved unknown); *norm then receives the norm of
// the scaled residuals at the start, the measure of its acceptance test (tol1). work and
// istate are the arrays of that call.
bool KavNLSingularStart(const double* work, const int* istate, double* norm);
// After the same first call: true when the solver found the Jacobian at the start regular only
// by rounding, the smallest diagonal element of its factor R at most the machine epsilon times
// the largest, each measured in the scaling of its unknown (|x| + nominal at the start); *norm
// then receives the norm of the scaled residuals at the start. n is the system's size.
bool KavNLNearlySingularStart(int n, const double* work, const int* istate, double* norm);
