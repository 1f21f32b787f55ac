// Numerical kernels of KavNL: norm, pivoted Householder QR, forming Q, dogleg step, rank-one
// update of the triangular factor with its plane rotations, finite-difference Jacobian.
#include <algorithm>
#include <cmath>

#include "solvers/kavnl.h"
#include "solvers/kavnl_internal.h"
#include "source/clocale.h"
#include "source/messages.h"

namespace {

// Downdated column norms are recomputed when they have lost this much of their accuracy.
constexpr double NormRecomputeFactor = 0.05;
// Back substitution: components beyond this size are scaled down by OverflowScale.
constexpr double OverflowLimit = 1e200;
constexpr double OverflowScale = 1e-50;
constexpr int OverflowMaxRescales = 16;
// Forward and central relative difference steps.
constexpr double ForwardStep = 0x1p-26;  // sqrt(machine epsilon)
constexpr double CentralStep = 1e-6;
// A difference quotient is reported when it differs from the reference by more than this
// fraction of the column's absolute sum.
constexpr double JacobianMismatch = 0.001;

int Unknown(const int* ipvt, int k) { return ipvt != nullptr ? ipvt[k] - 1 : k; }

// A plane rotation that annihilates b against a, with the one number tau that encodes it
// (tau = sin when |sin| < |cos|, else 1/cos, or 1 when cos vanishes).
struct Rotation {
  double cos, sin, tau;
};

Rotation RotationFor(double a, double b) {
  Rotation g{};
  if (std::fabs(a) < std::fabs(b)) {
    const double cotan = a / b;
    g.sin = 0.5 / std::sqrt(0.25 + 0.25 * cotan * cotan);
    g.cos = g.sin * cotan;
    g.tau = std::fabs(g.cos) * DBL_MAX > 1.0 ? 1.0 / g.cos : 1.0;
  } else {
    const double tan = b / a;
    g.cos = 0.5 / std::sqrt(0.25 + 0.25 * tan * tan);
    g.sin = g.cos * tan;
    g.tau = g.sin;
  }
  return g;
}

Rotation RotationFromTau(double tau) {
  Rotation g{};
  if (std::fabs(tau) > 1.0) {
    g.cos = 1.0 / tau;
    g.sin = std::sqrt(1.0 - g.cos * g.cos);
  } else {
    g.sin = tau;
    g.cos = std::sqrt(1.0 - g.sin * g.sin);
  }
  g.tau = tau;
  return g;
}

// The norm of n elements a stride apart.
double EnormStrided(int n, const double* x, long stride) {
  if (n < 1) return 0.0;
  if (n == 1) return std::fabs(x[0]);
  double scale = 0.0;
  double sum = 1.0;
  for (long i = 0; i < n * stride; i += stride) {
    if (!std::isfinite(x[i])) return DBL_MAX;
    const double a = std::fabs(x[i]);
    if (a == 0.0) continue;
    if (scale < a) {
      const double q = scale / a;
      sum = sum * q * q + 1.0;
      scale = a;
    } else {
      const double q = a / scale;
      sum += q * q;
    }
  }
  return scale * std::sqrt(sum);
}

// A matrix in one of two layouts: by columns, as the callers hold it (element (i, j) at
// i + j ld), or by rows once a square matrix has been transposed in place, so that a loop over
// the columns of one row runs over adjacent elements.
template <bool ByRows>
struct MatrixView {
  double* a;
  long ld;
  double& operator()(int i, int j) const {
    return ByRows ? a[i * ld + j] : a[i + j * ld];
  }
  long ColumnStride() const { return ByRows ? ld : 1; }
};

void TransposeSquare(double* a, int n, long ld) {
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < j; ++i) std::swap(a[i + j * ld], a[j + i * ld]);
}

// Columns whose sums are formed together, with the rows in the outer loop.
constexpr int ColumnChunk = 64;

// The loops over the columns of a row are built twice, with the processor's 256-bit vectors
// (AVX2) and without them, and the one the processor has is chosen when the unit is loaded.
// Both make the same roundings: only elementwise products, sums and quotients, none fused.
// Under ThreadSanitizer the loops are built once: the loader runs the chooser while it relocates
// the program, before the sanitizer's runtime can serve the chooser's instrumented code.
#if defined(__SANITIZE_THREAD__)
#define KAVNL_VECTOR_CLONES
#else
#define KAVNL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Applies the Householder reflection with the vector u (rows p..m-1, u(i) its element in row
// i, u(p) its pivot) to the columns c0..c1-1 of rows p..m-1, column by column as
//   sum = 0; sum += u_i a_ik for i = p..m-1; a_ik -= (sum / u_p) u_i for i = p..m-1.
// The columns do not depend on each other, so a chunk of them is taken at once with the rows
// outside: each column's sum still adds its terms in row order, and the inner loops run over
// the columns of one row.
template <bool ByRows, typename Vector>
KAVNL_VECTOR_CLONES void Reflect(const MatrixView<ByRows>& A, int p, int m, int c0, int c1,
                                 Vector u) {
  const long step = ByRows ? 1 : A.ld;
  double t[ColumnChunk];
  for (int k0 = c0; k0 < c1; k0 += ColumnChunk) {
    const int w = std::min(ColumnChunk, c1 - k0);
    // The sums, four rows per pass, each row's term added in its turn (the first to 0.0).
    {
      const double up = u(p);
      const double* __restrict row = &A(p, k0);
      for (int k = 0; k < w; ++k) t[k] = 0.0 + up * row[k * step];
    }
    int i = p + 1;
    for (; i + 3 < m; i += 4) {
      const double u0 = u(i), u1 = u(i + 1), u2 = u(i + 2), u3 = u(i + 3);
      const double* __restrict r0 = &A(i, k0);
      const double* __restrict r1 = &A(i + 1, k0);
      const double* __restrict r2 = &A(i + 2, k0);
      const double* __restrict r3 = &A(i + 3, k0);
      for (int k = 0; k < w; ++k)
        t[k] = (((t[k] + u0 * r0[k * step]) + u1 * r1[k * step]) + u2 * r2[k * step]) +
               u3 * r3[k * step];
    }
    for (; i < m; ++i) {
      const double ui = u(i);
      const double* __restrict row = &A(i, k0);
      for (int k = 0; k < w; ++k) t[k] += ui * row[k * step];
    }
    const double up = u(p);
    for (int k = 0; k < w; ++k) t[k] = t[k] / up;
    // The updates, four rows per pass.
    int r = p;
    for (; r + 3 < m; r += 4) {
      const double u0 = u(r), u1 = u(r + 1), u2 = u(r + 2), u3 = u(r + 3);
      double* __restrict r0 = &A(r, k0);
      double* __restrict r1 = &A(r + 1, k0);
      double* __restrict r2 = &A(r + 2, k0);
      double* __restrict r3 = &A(r + 3, k0);
      for (int k = 0; k < w; ++k) {
        const double tk = t[k];
        r0[k * step] -= tk * u0;
        r1[k * step] -= tk * u1;
        r2[k * step] -= tk * u2;
        r3[k * step] -= tk * u3;
      }
    }
    for (; r < m; ++r) {
      const double ur = u(r);
      double* __restrict row = &A(r, k0);
      for (int k = 0; k < w; ++k) row[k * step] -= t[k] * ur;
    }
  }
}

// After step j, the norms of the remaining columns k without their row j:
//   r_k := r_k sqrt(max(0, 1 - (a_jk / r_k)^2)), recomputed from rows j+1.. when r_k has lost
// too much against the norm w_k it was last computed as; a zero norm stays. The arithmetic of
// all columns comes first (a loop without branches), then the tests column by column.
template <bool ByRows>
KAVNL_VECTOR_CLONES void DowndateNorms(const MatrixView<ByRows>& A, int j, int m, int n,
                                       double* rdiag, double* wa) {
  double r[ColumnChunk], lost[ColumnChunk];
  for (int k0 = j + 1; k0 < n; k0 += ColumnChunk) {
    const int w = std::min(ColumnChunk, n - k0);
    const double* row = &A(j, k0);
    const long step = ByRows ? 1 : A.ld;
    for (int k = 0; k < w; ++k) {
      const double t = row[k * step] / rdiag[k0 + k];
      r[k] = rdiag[k0 + k] * std::sqrt(std::max(0.0, 1.0 - t * t));
      lost[k] = r[k] / wa[k0 + k];
    }
    for (int k = 0; k < w; ++k) {
      if (rdiag[k0 + k] == 0.0) continue;
      rdiag[k0 + k] = r[k];
      if (NormRecomputeFactor * lost[k] * lost[k] <= KavNLEpsilon) {
        rdiag[k0 + k] = EnormStrided(m - j - 1, &A(j + 1, k0 + k), A.ColumnStride());
        wa[k0 + k] = rdiag[k0 + k];
      }
    }
  }
}

template <bool ByRows>
void QrFactorIn(const MatrixView<ByRows>& A, int m, int n, bool pivot, int* ipvt, double* rdiag,
                double* wa, const char* const* names, const double* x, int flags,
                KavNLPivotNotes& notes) {
  const bool diagnose = pivot && (flags & 0x100) != 0;
  const long cs = A.ColumnStride();
  const int steps = std::min(m, n);
  for (int j = 0; j < steps; ++j) {
    if (pivot) {
      // Bring the column of largest remaining norm (the first of them) to the pivot place.
      int kmax = j;
      double largest = rdiag[j];
      for (int k = j + 1; k < n; ++k)
        if (rdiag[k] > largest) {
          largest = rdiag[k];
          kmax = k;
        }
      if (kmax != j) {
        for (int i = 0; i < m; ++i) std::swap(A(i, j), A(i, kmax));
        rdiag[kmax] = rdiag[j];
        wa[kmax] = wa[j];
        std::swap(ipvt[j], ipvt[kmax]);
      }
      if (diagnose && rdiag[j] < KavNLSmallPivot)
        KavNLNoteSmallPivot(&notes, ipvt[j] - 1, names, x, rdiag[j], j + 1 == steps);
    }

    // Householder reflection that maps column j onto a multiple of the j-th unit vector.
    double ajnorm = EnormStrided(m - j, &A(j, j), cs);
    if (ajnorm != 0.0) {
      if (A(j, j) < 0.0) ajnorm = -ajnorm;
      for (int i = j; i < m; ++i) A(i, j) /= ajnorm;
      A(j, j) += 1.0;

      // Apply it to the remaining columns, then downdate their norms.
      Reflect(A, j, m, j + 1, n, [&A, j](int i) { return A(i, j); });
      if (pivot) DowndateNorms(A, j, m, n, rdiag, wa);
    }
    rdiag[j] = -ajnorm;
  }
}

template <bool ByRows>
void QrFormIn(const MatrixView<ByRows>& Q, int m, int n, double* wa) {
  const int steps = std::min(m, n);
  // Zero the upper triangle of the first columns, start the remaining ones as identity.
  for (int j = 1; j < steps; ++j)
    for (int i = 0; i < j; ++i) Q(i, j) = 0.0;
  for (int j = n; j < m; ++j) {
    for (int i = 0; i < m; ++i) Q(i, j) = 0.0;
    Q(j, j) = 1.0;
  }
  // Accumulate the reflections from the last to the first.
  for (int k = steps - 1; k >= 0; --k) {
    for (int i = k; i < m; ++i) {
      wa[i] = Q(i, k);
      Q(i, k) = 0.0;
    }
    Q(k, k) = 1.0;
    if (wa[k] == 0.0) continue;
    Reflect(Q, k, m, k, m, [wa](int i) { return wa[i]; });
  }
}

}  // namespace

double KavNLEnorm(int n, const double* x) { return EnormStrided(n, x, 1); }

// A square matrix is transposed in place for the elimination and back after it; the loops are
// the same in either layout.
void KavNLQrFactor(int m, int n, double* a, int lda, bool pivot, int* ipvt, int /*lipvt*/,
                   double* rdiag, double* acnorm, double* wa, const char* const* names,
                   const double* x, int flags) {
  KavNLPivotNotes notes{};
  // Initial column norms.
  for (int j = 0; j < n; ++j) {
    acnorm[j] = KavNLEnorm(m, a + static_cast<long>(j) * lda);
    rdiag[j] = acnorm[j];
    wa[j] = rdiag[j];
    if (pivot) ipvt[j] = j + 1;
    if (acnorm[j] < KavNLSmallPivot) notes.anySmallColumn = true;
  }
  if (m == n) {
    TransposeSquare(a, n, lda);
    QrFactorIn(MatrixView<true>{a, lda}, m, n, pivot, ipvt, rdiag, wa, names, x, flags, notes);
    TransposeSquare(a, n, lda);
  } else {
    QrFactorIn(MatrixView<false>{a, lda}, m, n, pivot, ipvt, rdiag, wa, names, x, flags, notes);
  }
}

void KavNLQrForm(int m, int n, double* q, int ldq, double* wa) {
  TransposeSquare(q, m, ldq);
  QrFormIn(MatrixView<true>{q, ldq}, m, n, wa);
  TransposeSquare(q, m, ldq);
}

void KavNLDogleg(int n, const double* r, int /*lr*/, const double* diag, const double* qtb,
                 double delta, double* x, double* wa1, double* wa2, const int* ipvt,
                 bool fullStep) {
  double numbers[KavNLDoglegNumberCount];
  KavNLDoglegFromParts(n, r, diag, qtb, delta, x, {x, wa1, numbers}, false, wa2, ipvt, fullStep);
}

void KavNLDoglegFromParts(int n, const double* r, const double* diag, const double* qtb,
                          double delta, double* x, const KavNLDoglegParts& parts, bool held,
                          double* wa, const int* ipvt, bool fullStep) {
  auto R = [&](int i, int j) { return r[KavNLRowStart(n, i) + (j - i)]; };
  double* gaussNewton = parts.gaussNewton;
  double* gradient = parts.gradient;
  double& qnorm = parts.numbers[KavNLDoglegQnorm];
  double& gnorm = parts.numbers[KavNLDoglegGnorm];
  double& sgnorm = parts.numbers[KavNLDoglegSgnorm];
  double& bnorm = parts.numbers[KavNLDoglegBnorm];
  double& gradientHeld = parts.numbers[KavNLDoglegGradientHeld];

  if (!held) {
    // Gauss-Newton direction R^-1 qtb by back substitution. Components that would grow past
    // the overflow limit scale the whole partial solution down instead; the direction stays.
    double rhsScale = 1.0;
    for (int k = n - 1; k >= 0; --k) {
      double sum = 0.0;
      for (int j = k + 1; j < n; ++j) sum += R(k, j) * gaussNewton[j];
      double pivot = R(k, k);
      if (pivot == 0.0) {
        double largest = 0.0;
        for (int i = 0; i <= k; ++i) largest = std::max(largest, std::fabs(R(i, k)));
        pivot = largest != 0.0 ? KavNLEpsilon * largest : KavNLEpsilon;
      }
      double numerator = qtb[k] * rhsScale - sum;
      for (int c = 0; c < OverflowMaxRescales && std::isfinite(numerator) &&
                      !(std::fabs(numerator / pivot) <= OverflowLimit);
           ++c) {
        for (int j = k + 1; j < n; ++j) gaussNewton[j] *= OverflowScale;
        numerator *= OverflowScale;
        rhsScale *= OverflowScale;
      }
      gaussNewton[k] = numerator / pivot;
    }

    // Scaled length of the Gauss-Newton step.
    for (int k = 0; k < n; ++k) wa[k] = diag[Unknown(ipvt, k)] * gaussNewton[k];
    qnorm = KavNLEnorm(n, wa);
    gradientHeld = 0.0;
  }

  if (qnorm > delta && !fullStep) {
    if (gradientHeld == 0.0) {
      // Scaled gradient direction.
      for (int j = 0; j < n; ++j) gradient[j] = 0.0;
      for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) gradient[j] += R(i, j) * qtb[i];
      for (int j = 0; j < n; ++j) gradient[j] /= diag[Unknown(ipvt, j)];
      gnorm = KavNLEnorm(n, gradient);

      // Minimiser along the gradient (sgnorm).
      sgnorm = 0.0;
      if (gnorm != 0.0) {
        for (int j = 0; j < n; ++j) gradient[j] = (gradient[j] / gnorm) / diag[Unknown(ipvt, j)];
        KavNLUpperProduct(n, r, [gradient](int j) { return gradient[j]; },
                          [wa](int i, double s) { wa[i] = s; });
        const double temp = KavNLEnorm(n, wa);
        sgnorm = (gnorm / temp) / temp;
        bnorm = KavNLEnorm(n, qtb);
      }
      gradientHeld = 1.0;
    }

    // The dogleg weight alpha of the Gauss-Newton point.
    double alpha = delta / qnorm;
    if (gnorm != 0.0) {
      alpha = 0.0;
      if (sgnorm < delta) {
        // The dogleg point lies between the Cauchy point and the Gauss-Newton point.
        const double dq = delta / qnorm;
        const double sd = sgnorm / delta;
        double t = (bnorm / gnorm) * (bnorm / qnorm) * sd;
        t = t - dq * sd * sd + std::sqrt((t - dq) * (t - dq) + (1.0 - dq * dq) * (1.0 - sd * sd));
        alpha = (dq * (1.0 - sd * sd)) / t;
      }
    }
    const double gradientPart = (1.0 - alpha) * std::min(sgnorm, delta);
    for (int j = 0; j < n; ++j) x[j] = gradientPart * gradient[j] + alpha * gaussNewton[j];
  } else if (x != gaussNewton) {
    for (int j = 0; j < n; ++j) x[j] = gaussNewton[j];
  }

  // Back to the order of the unknowns.
  if (ipvt != nullptr) {
    for (int k = 0; k < n; ++k) wa[ipvt[k] - 1] = x[k];
    for (int k = 0; k < n; ++k) x[k] = wa[k];
  }
}

void KavNLQrUpdate(int m, int n, double* s, int /*ls*/, const double* u, double* v, double* w,
                   bool* sing, const int* ipvt) {
  // Column j of the lower trapezoid (row j of R) starts at colStart(j).
  auto colStart = [&](int j) { return static_cast<long>(j) * (2L * m - j + 1) / 2; };
  auto uAt = [&](int i) { return ipvt != nullptr && i < n ? u[ipvt[i] - 1] : u[i]; };
  const int last = n - 1;

  // Move the last column of s into w.
  long jj = colStart(last);
  for (int i = last; i < m; ++i) w[i] = s[jj + (i - last)];

  // Rotate v into a multiple of the last unit vector; this puts a spike into w.
  for (int j = last - 1; j >= 0; --j) {
    jj = colStart(j);
    w[j] = 0.0;
    if (v[j] == 0.0) continue;
    const Rotation g = RotationFor(v[last], v[j]);
    v[last] = g.sin * v[j] + g.cos * v[last];
    v[j] = g.tau;
    for (int i = j; i < m; ++i) {
      double& sij = s[jj + (i - j)];
      const double temp = g.cos * sij - g.sin * w[i];
      w[i] = g.sin * sij + g.cos * w[i];
      sij = temp;
    }
  }

  // Add the rank-one spike.
  for (int i = 0; i < m; ++i) w[i] += v[last] * uAt(i);

  // Eliminate the spike.
  *sing = false;
  for (int j = 0; j < last; ++j) {
    jj = colStart(j);
    if (w[j] != 0.0) {
      const Rotation g = RotationFor(s[jj], w[j]);
      for (int i = j; i < m; ++i) {
        double& sij = s[jj + (i - j)];
        const double temp = g.cos * sij + g.sin * w[i];
        w[i] = -g.sin * sij + g.cos * w[i];
        sij = temp;
      }
      w[j] = g.tau;
    }
    if (s[jj] == 0.0) *sing = true;
  }

  // Move w back into the last column.
  jj = colStart(last);
  for (int i = last; i < m; ++i) s[jj + (i - last)] = w[i];
  if (s[jj] == 0.0) *sing = true;
}

void KavNLRotate(int m, int n, double* a, int lda, const double* v, const double* w) {
  auto at = [&](int i, int j) -> double& { return a[static_cast<long>(j) * lda + i]; };
  const int last = n - 1;
  for (int j = last - 1; j >= 0; --j) {
    const Rotation g = RotationFromTau(v[j]);
    for (int i = 0; i < m; ++i) {
      const double temp = g.cos * at(i, j) - g.sin * at(i, last);
      at(i, last) = g.sin * at(i, j) + g.cos * at(i, last);
      at(i, j) = temp;
    }
  }
  for (int j = 0; j < last; ++j) {
    const Rotation g = RotationFromTau(w[j]);
    for (int i = 0; i < m; ++i) {
      const double temp = g.cos * at(i, j) + g.sin * at(i, last);
      at(i, last) = -g.sin * at(i, j) + g.cos * at(i, last);
      at(i, j) = temp;
    }
  }
}

namespace {

enum FdPhase { ForwardPoint = 0, BackwardAfterForward = 1, BackwardAfterFailure = 2 };

// One line per element where the difference quotient d disagrees with the reference a.
void CompareColumn(const char* format, int column, int n, const double* fjacColumn,
                   const double* quotient, const char* const* names) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += std::fabs(fjacColumn[i]);
  char name[160];
  KavNLShortName(names, column, name, sizeof name);
  for (int i = 0; i < n; ++i) {
    const double a = fjacColumn[i];
    const double d = quotient[i];
    if (!(std::fabs(a - d) > JacobianMismatch * sum)) continue;
    char line[700];
    CLocaleSnprintf(line, sizeof line, format, column + 1, names != nullptr ? name : "", i + 1, a,
                    d, sum);
    RuntimeMessage(line);
  }
}

}  // namespace

void KavNLNumericJacobian(int* iflag, int n, double* x, double* fvec, double* fjac, int ldfjac,
                          const double* nominal, double* base, double* fdReal, int* fdInt,
                          bool central, bool diagnostics, const char* const* names, bool analytic) {
  int& column = fdInt[0];
  int& phase = fdInt[1];
  double& savedX = fdReal[0];
  double& h = fdReal[1];
  double& eps = fdReal[2];

  auto columnOf = [&](int l) { return fjac + static_cast<long>(l) * ldfjac; };
  bool perturb = true;

  if (*iflag == 0) {
    eps = central ? CentralStep : ForwardStep;
    for (int i = 0; i < n; ++i) base[i] = fvec[i];
    column = 0;
    phase = ForwardPoint;
  } else {
    const bool failed = *iflag == 2;
    x[column] = savedX;
    double* jcol = columnOf(column);
    bool nextColumn = false;
    // The difference quotient of this point, kept in fvec (it is restored at the end).
    auto quotient = [&](double sign) {
      for (int i = 0; i < n; ++i) fvec[i] = sign * (fvec[i] - base[i]) / h;
    };
    switch (phase) {
      case ForwardPoint:
        if (failed) {
          phase = BackwardAfterFailure;
          break;
        }
        quotient(1.0);
        if (diagnostics && analytic && !central)
          CompareColumn("Jacobian element(%d %.400s,%d)= is %g [analytic] or %g [sum=%g]", column,
                        n, jcol, fvec, names);
        for (int i = 0; i < n; ++i) jcol[i] = fvec[i];
        if (central)
          phase = BackwardAfterForward;
        else
          nextColumn = true;
        break;
      case BackwardAfterForward:
        if (!failed) {
          quotient(-1.0);
          if (diagnostics)
            CompareColumn("Jacobian element(%d %.400s,%d)= is %g or %g [sum=%g]", column, n, jcol,
                          fvec, names);
          for (int i = 0; i < n; ++i) jcol[i] = (jcol[i] + fvec[i]) / 2.0;
        }
        nextColumn = true;
        break;
      default:  // backward point after a failed forward one
        if (failed) {
          for (int i = 0; i < n; ++i) fvec[i] = base[i];
          *iflag = 2;
          return;
        }
        quotient(-1.0);
        for (int i = 0; i < n; ++i) jcol[i] = fvec[i];
        nextColumn = true;
        break;
    }
    if (nextColumn) {
      if (column == n - 1) {
        for (int i = 0; i < n; ++i) fvec[i] = base[i];
        *iflag = 0;
        perturb = false;
      } else {
        ++column;
        phase = ForwardPoint;
      }
    }
  }

  if (!perturb) return;
  const double xl = x[column];
  h = (nominal != nullptr ? std::max(nominal[column], std::fabs(xl))
                          : std::max(1.0, std::fabs(xl))) *
      eps;
  if (h == 0.0) h = eps;
  savedX = xl;
  x[column] = phase == ForwardPoint ? xl + h : xl - h;
  *iflag = 1;
}

void KavNLRowSums(int n, const double* fjac, int ldfjac, const double* x, const double* nominal,
                  double* sums) {
  for (int i = 0; i < n; ++i) sums[i] = 0.0;
  for (int j = 0; j < n; ++j) {
    const double size = std::fabs(x[j]) + (nominal != nullptr ? nominal[j] : 1.0);
    const double* column = fjac + static_cast<long>(j) * ldfjac;
    for (int i = 0; i < n; ++i) sums[i] += std::fabs(column[i]) * size;
  }
}
