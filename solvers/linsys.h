// The linear-system solver of the model's algebraic loops A·x = b (n equations, dense).
//
// The matrix is factorised once (LU with a condition estimate, or QR with column pivoting and
// a rank decision) and the factors are kept in the caller's work arrays, so that further
// right-hand sides with the same matrix are solved without a new factorisation. A singular or
// ill-conditioned system gets the minimum-norm solution about a reference point, accepted only
// when its residual is small relative to the magnitudes of its row. The solver never raises a
// model error: it reports and flags.
//
// The norm is minimised in the unknowns of the equilibrated system. With LinsysEquilibrate
// (flags 3, as the model code and RealInverse pass) the columns may be scaled by the factors
// C of dgeequ, and then the solution minimises |C^-1 (x - x0)|, not |x - x0|: the equations
// x1 + 1000 x2 = 1001 and 2 x1 + 2000 x2 = 2002 give x = (500.5, 0.5005), whereas the
// solution of least norm is (0.001, 1) (what flags 1 gives).
#pragma once

// Bits of the flags argument.
constexpr int LinsysQrOnly = 1;       // skip the LU attempt
constexpr int LinsysEquilibrate = 2;  // equilibrate the matrix first

// The factorisation state word, kept by the caller between calls (0: factorise at the next
// call; the caller clears it whenever the matrix changes).
constexpr int LinsysFactorMask = 3;
constexpr int LinsysNoFactors = 0;
constexpr int LinsysLuFactors = 1;
constexpr int LinsysQrFactors = 2;
constexpr int LinsysRowsScaled = 0x100;
constexpr int LinsysColumnsScaled = 0x200;

// Outcome of linsysFactorSolve.
constexpr int LinsysRegular = 0;
constexpr int LinsysSingularAccepted = 1;  // minimum-norm solution accepted
constexpr int LinsysFailed = 2;            // singular or not finite, not accepted

// Singularity and relative residual tolerance, and its loose variant (opts[0] != 0).
constexpr double LinsysTolerance = 2.220446049250313e-9;
constexpr double LinsysLooseTolerance = 2.220446049250313e-5;

// Sizes of the work arrays for order n.
constexpr long LinsysRealWorkSize(int n) { return static_cast<long>(n) * n + 6L * n; }
constexpr long LinsysIntegerWorkSize(int n) { return 2L * n + 1; }

// Solves A·x = b. A (column-major, leading dimension lda) is not modified; x holds b on entry
// and the solution on exit; x0 (may be null: 0) is the reference point of a minimum-norm
// solution; names (may be null) name the unknowns in messages. work and iwork: see the sizes
// above; iwork[n] receives the rank of the QR path and iwork[n+1 ..] the markers of unknowns
// that the system cannot determine (1) or does (0). failed is set to 1 when the system is
// singular and its minimum-norm solution is not accepted. opts (may be null): opts[0] != 0
// selects the loose tolerance, opts[2] != 0 keeps a failed check from failing the solve.
void linsysSolve(const int* sysno, const int* flags, const double* A, const int* lda,
                 const int* n, double* x, const double* x0, const double* time,
                 const int* eventFlag, const int* diagLevel, double* work, int* iwork,
                 int* state, const char* const* names, int* failed, const int* opts);

// linsysSolve without reference point, names and options.
void linsysSolveUnnamed(const int* sysno, const int* flags, const double* A, const int* lda,
                        const int* n, double* x, const double* time, const int* eventFlag,
                        const int* diagLevel, double* work, int* iwork, int* state,
                        int* failed);

// The factorisation and solve behind linsysSolve; *result receives LinsysRegular,
// LinsysSingularAccepted or LinsysFailed. markers is iwork + n + 1.
void linsysFactorSolve(const int* flags, const double* A, const int* lda, const int* n,
                       double* x, const double* x0, double tol, int* iwork, double* work,
                       int* markers, int* state, int* result, const int* sysno,
                       const char* const* names, const int* opts);
