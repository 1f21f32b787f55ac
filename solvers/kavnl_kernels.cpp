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

}  // namespace

double KavNLEnorm(int n, const double* x) {
  if (n < 1) return 0.0;
  if (n == 1) return std::fabs(x[0]);
  double scale = 0.0;
  double sum = 1.0;
  for (int i = 0; i < n; ++i) {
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

void KavNLQrFactor(int m, int n, double* a, int lda, bool pivot, int* ipvt, int /*lipvt*/,
                   double* rdiag, double* acnorm, double* wa, const char* const* names,
                   const double* x, int flags) {
  auto col = [&](int j) { return a + static_cast<long>(j) * lda; };
  const bool diagnose = pivot && (flags & 0x100) != 0;
  KavNLPivotNotes notes{};

  // Initial column norms.
  for (int j = 0; j < n; ++j) {
    acnorm[j] = KavNLEnorm(m, col(j));
    rdiag[j] = acnorm[j];
    wa[j] = rdiag[j];
    if (pivot) ipvt[j] = j + 1;
    if (acnorm[j] < KavNLSmallPivot) notes.anySmallColumn = true;
  }

  const int steps = std::min(m, n);
  for (int j = 0; j < steps; ++j) {
    if (pivot) {
      // Bring the column of largest remaining norm (the first of them) to the pivot place.
      int kmax = j;
      for (int k = j + 1; k < n; ++k)
        if (rdiag[k] > rdiag[kmax]) kmax = k;
      if (kmax != j) {
        std::swap_ranges(col(j), col(j) + m, col(kmax));
        rdiag[kmax] = rdiag[j];
        wa[kmax] = wa[j];
        std::swap(ipvt[j], ipvt[kmax]);
      }
      if (diagnose && rdiag[j] < KavNLSmallPivot)
        KavNLNoteSmallPivot(&notes, ipvt[j] - 1, names, x, rdiag[j], j + 1 == steps);
    }

    // Householder reflection that maps column j onto a multiple of the j-th unit vector.
    double* aj = col(j);
    double ajnorm = KavNLEnorm(m - j, aj + j);
    if (ajnorm != 0.0) {
      if (aj[j] < 0.0) ajnorm = -ajnorm;
      for (int i = j; i < m; ++i) aj[i] /= ajnorm;
      aj[j] += 1.0;

      // Apply it to the remaining columns and downdate their norms.
      for (int k = j + 1; k < n; ++k) {
        double* ak = col(k);
        double sum = 0.0;
        for (int i = j; i < m; ++i) sum += aj[i] * ak[i];
        const double temp = sum / aj[j];
        for (int i = j; i < m; ++i) ak[i] -= temp * aj[i];
        if (!pivot || rdiag[k] == 0.0) continue;
        const double t = ak[j] / rdiag[k];
        rdiag[k] *= std::sqrt(std::max(0.0, 1.0 - t * t));
        const double lost = rdiag[k] / wa[k];
        if (NormRecomputeFactor * lost * lost <= KavNLEpsilon) {
          rdiag[k] = KavNLEnorm(m - j - 1, ak + j + 1);
          wa[k] = rdiag[k];
        }
      }
    }
    rdiag[j] = -ajnorm;
  }
}

void KavNLQrForm(int m, int n, double* q, int ldq, double* wa) {
  auto at = [&](int i, int j) -> double& { return q[static_cast<long>(j) * ldq + i]; };
  const int steps = std::min(m, n);
  // Zero the upper triangle of the first columns, start the remaining ones as identity.
  for (int j = 1; j < steps; ++j)
    for (int i = 0; i < j; ++i) at(i, j) = 0.0;
  for (int j = n; j < m; ++j) {
    for (int i = 0; i < m; ++i) at(i, j) = 0.0;
    at(j, j) = 1.0;
  }
  // Accumulate the reflections from the last to the first.
  for (int k = steps - 1; k >= 0; --k) {
    for (int i = k; i < m; ++i) {
      wa[i] = at(i, k);
      at(i, k) = 0.0;
    }
    at(k, k) = 1.0;
    if (wa[k] == 0.0) continue;
    for (int j = k; j < m; ++j) {
      double sum = 0.0;
      for (int i = k; i < m; ++i) sum += at(i, j) * wa[i];
      const double temp = sum / wa[k];
      for (int i = k; i < m; ++i) at(i, j) -= temp * wa[i];
    }
  }
}

void KavNLDogleg(int n, const double* r, int /*lr*/, const double* diag, const double* qtb,
                 double delta, double* x, double* wa1, double* wa2, const int* ipvt,
                 bool fullStep) {
  auto R = [&](int i, int j) { return r[KavNLRowStart(n, i) + (j - i)]; };

  // Gauss-Newton direction R^-1 qtb by back substitution. Components that would grow past
  // the overflow limit scale the whole partial solution down instead; the direction stays.
  double rhsScale = 1.0;
  for (int k = n - 1; k >= 0; --k) {
    double sum = 0.0;
    for (int j = k + 1; j < n; ++j) sum += R(k, j) * x[j];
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
      for (int j = k + 1; j < n; ++j) x[j] *= OverflowScale;
      numerator *= OverflowScale;
      rhsScale *= OverflowScale;
    }
    x[k] = numerator / pivot;
  }

  // Scaled length of the Gauss-Newton step.
  for (int k = 0; k < n; ++k) wa2[k] = diag[Unknown(ipvt, k)] * x[k];
  const double qnorm = KavNLEnorm(n, wa2);

  if (qnorm > delta && !fullStep) {
    // Scaled gradient direction.
    for (int j = 0; j < n; ++j) wa1[j] = 0.0;
    for (int i = 0; i < n; ++i)
      for (int j = i; j < n; ++j) wa1[j] += R(i, j) * qtb[i];
    for (int j = 0; j < n; ++j) wa1[j] /= diag[Unknown(ipvt, j)];
    const double gnorm = KavNLEnorm(n, wa1);

    // Minimiser along the gradient (sgnorm) and the dogleg weight alpha of the
    // Gauss-Newton point.
    double sgnorm = 0.0;
    double alpha = delta / qnorm;
    if (gnorm != 0.0) {
      for (int j = 0; j < n; ++j) wa1[j] = (wa1[j] / gnorm) / diag[Unknown(ipvt, j)];
      for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = i; j < n; ++j) s += R(i, j) * wa1[j];
        wa2[i] = s;
      }
      const double temp = KavNLEnorm(n, wa2);
      sgnorm = (gnorm / temp) / temp;
      alpha = 0.0;
      if (sgnorm < delta) {
        // The dogleg point lies between the Cauchy point and the Gauss-Newton point.
        const double bnorm = KavNLEnorm(n, qtb);
        const double dq = delta / qnorm;
        const double sd = sgnorm / delta;
        double t = (bnorm / gnorm) * (bnorm / qnorm) * sd;
        t = t - dq * sd * sd + std::sqrt((t - dq) * (t - dq) + (1.0 - dq * dq) * (1.0 - sd * sd));
        alpha = (dq * (1.0 - sd * sd)) / t;
      }
    }
    const double gradientPart = (1.0 - alpha) * std::min(sgnorm, delta);
    for (int j = 0; j < n; ++j) x[j] = gradientPart * wa1[j] + alpha * x[j];
  }

  // Back to the order of the unknowns.
  if (ipvt != nullptr) {
    for (int k = 0; k < n; ++k) wa2[ipvt[k] - 1] = x[k];
    for (int k = 0; k < n; ++k) x[k] = wa2[k];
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

double KavNLRowSum(int n, const double* fjac, int ldfjac, int i, const double* x,
                   const double* nominal) {
  double sum = 0.0;
  for (int j = 0; j < n; ++j)
    sum += std::fabs(fjac[static_cast<long>(j) * ldfjac + i]) *
           (std::fabs(x[j]) + (nominal != nullptr ? nominal[j] : 1.0));
  return sum;
}
