// The LAPACK and BLAS routines the runtime calls, declared once with the Fortran calling
// conventions: a trailing underscore, every argument by address, and the hidden length of each
// character argument passed by value as size_t after all other arguments, in order.
//
// Matrices are column-major with the given leading dimension. INFO < 0 means argument
// number -INFO was illegal (a fault of the caller, reported through xerbla_); INFO > 0 is a
// numerical outcome described per routine. No routine may be called with an order <= 0.
#pragma once

#include <cstddef>

extern "C" {

// Row and column scale factors r, c that equilibrate the m x n matrix a; info = i > 0: row i
// (i <= m) or column i - m is exactly zero.
void dgeequ_(const int* m, const int* n, const double* a, const int* lda, double* r, double* c,
             double* rowcnd, double* colcnd, double* amax, int* info);
// Applies the scaling of dgeequ_ to a where it is worth it; equed (one character) tells
// which: 'N' none, 'R' rows, 'C' columns, 'B' both.
void dlaqge_(const int* m, const int* n, double* a, const int* lda, const double* r,
             const double* c, const double* rowcnd, const double* colcnd, const double* amax,
             char* equed, size_t equedLength);

// LU factorisation with partial pivoting, in place; info = i > 0: U(i,i) is exactly zero.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
// Solves with the factors of dgetrf_; b holds the right-hand sides on entry, the solutions on
// exit.
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, size_t transLength);

// Matrix norm: '1' (max column sum), 'I', 'M', 'F'; work (m) is used by 'I' only.
double dlange_(const char* norm, const int* m, const int* n, const double* a, const int* lda,
               double* work, size_t normLength);
// Reciprocal condition number estimate from the factors of dgetrf_; work (4n), iwork (n).
void dgecon_(const char* norm, const int* n, const double* a, const int* lda,
             const double* anorm, double* rcond, double* work, int* iwork, int* info,
             size_t normLength);

// QR factorisation with column pivoting (deprecated set): on exit a holds R and the
// reflectors, tau (min(m,n)) their scalars, jpvt the permutation (jpvt(i) = k: column i of
// A·P is column k of A; a nonzero entry on entry fixes that column in front); work (3n).
void dgeqpf_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau,
             double* work, int* info);
// One step of incremental condition estimation: job 1 largest, job 2 smallest singular value
// of [L 0; w' gamma] from the estimate sest of L with its vector x (length j).
void dlaic1_(const int* job, const int* j, const double* x, const double* sest, const double* w,
             const double* gamma, double* sestpr, double* s, double* c);
// Reduces the upper trapezoidal m x n (m <= n) matrix [R11 R12] to upper triangular form by
// orthogonal transformations from the right (deprecated set); tau (m) their scalars.
void dtzrqf_(const int* m, const int* n, double* a, const int* lda, double* tau, int* info);
// Applies one such transformation to [c1; c2] (side 'L': c1 is 1 x n, c2 is (m-1) x n);
// v (m-1, stride incv); work (n).
void dlatzm_(const char* side, const int* m, const int* n, const double* v, const int* incv,
             const double* tau, double* c1, double* c2, const int* ldc, double* work,
             size_t sideLength);
// Applies Q or Q' of a QR factorisation (k reflectors in a, scalars tau) to c; a is modified
// during the call and restored; work (n for side 'L').
void dorm2r_(const char* side, const char* trans, const int* m, const int* n, const int* k,
             double* a, const int* lda, const double* tau, double* c, const int* ldc,
             double* work, int* info, size_t sideLength, size_t transLength);

// BLAS: y := x.
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
// BLAS: y := alpha·op(A)·x + beta·y.
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y,
            const int* incy, size_t transLength);
// BLAS: b := alpha·op(A)^-1·b (side 'L') with triangular A.
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag,
            const int* m, const int* n, const double* alpha, const double* a, const int* lda,
            double* b, const int* ldb, size_t sideLength, size_t uploLength,
            size_t transaLength, size_t diagLength);

// Provided by the unit itself (source/lapack.cpp), so that LAPACK and BLAS use these and not
// their own: the machine constants, and the report of an illegal argument, which returns to
// the routine instead of ending the process.
double dlamch_(const char* cmach, size_t cmachLength);
void xerbla_(const char* srname, const int* info, size_t srnameLength);
}
