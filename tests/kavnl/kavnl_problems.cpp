/*
 * Supplies nonlinear test systems F(x) = 0, each with a start point, residuals and a hand-derived
 * Jacobian. ProblemSystem binds a problem and its size into a TestSystem whose callbacks run
 * ProblemResiduals and ProblemJacobian, while ProblemStart fills the first x separately. The two
 * switches over residuals and derivatives must change together, since an edit to one formula
 * leaves the other describing a different system. Unknowns are 0-based in the code, so factors
 * that count from 1 appear as k + 1 or j + 1. No state is kept between calls.
 */
#include "kavnl/kavnl_problems.h"

#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int WatsonPoints = 29;
constexpr double PowellSingularStart[] = {3.0, -1.0, 0.0, 1.0};

// Column-major element access.
struct Matrix {
  // Borrowed from the caller, who must provide n * n elements.
  double* a;
  int n;
  // i is the row and j the column: with n = 4, element (3, 1) is a[7]. The operator can be const
  // and still give write access because only the pointer is const, not what it points to.
  double& operator()(int i, int j) const { return a[static_cast<size_t>(j) * n + i]; }
};

void Zero(int n, double* fjac) {
  for (long k = 0; k < static_cast<long>(n) * n; ++k) fjac[k] = 0.0;
}

// Watson: the gradient (halved) of the sum of squares of the 29 residuals
// r_i = sum_{j>=2} (j-1) x_j t^(j-2) - (sum_j x_j t^(j-1))^2 - 1 (t = i/29), plus x1 and
// x2 - x1^2 - 1.
void WatsonTerms(int n, const double* x, double t, double* sum1, double* sum2) {
  *sum1 = 0.0;
  *sum2 = 0.0;
  double power = 1.0;  // t^(j-1) for 0-based j
  for (int j = 0; j < n; ++j) {
    // At this point power is t^j, so dividing by t gives the t^(j-1) of the derivative. The term
    // for j = 0 has factor 0 and is left out. The callers pass t >= 1/29, so the division is
    // defined.
    if (j >= 1) *sum1 += j * x[j] * (power / t);
    *sum2 += x[j] * power;
    power *= t;
  }
}

// Shifted Chebyshev polynomials T_k(y) and their derivatives for k = 1..n.
void Chebyshev(int n, double y, double* value, double* slope) {
  // T_0 = 1 and T_1 = y seed the three-term recurrence. T_0 is not stored, so value[k] holds
  // degree k + 1. For y = 0.5 and n = 3 the values are 0.5, -0.5, -1 and the slopes 1, 2, 0.
  double tPrev = 1.0, t = y, dPrev = 0.0, d = 1.0;
  for (int k = 0; k < n; ++k) {
    value[k] = t;
    slope[k] = d;
    const double tNext = 2.0 * y * t - tPrev;
    // The recurrence for tNext differentiated by y. It needs the current t, so both next terms are
    // formed before either pair is shifted.
    const double dNext = 2.0 * t + 2.0 * y * d - dPrev;
    tPrev = t;
    t = tNext;
    dPrev = d;
    d = dNext;
  }
}

double Cube(double a) { return a * a * a; }

}  // namespace

const char* ProblemName(Problem problem) {
  switch (problem) {
    case Problem::Rosenbrock: return "Rosenbrock";
    case Problem::PowellSingular: return "PowellSingular";
    case Problem::PowellBadlyScaled: return "PowellBadlyScaled";
    case Problem::Wood: return "Wood";
    case Problem::HelicalValley: return "HelicalValley";
    case Problem::Watson: return "Watson";
    case Problem::Chebyquad: return "Chebyquad";
    case Problem::BrownAlmostLinear: return "BrownAlmostLinear";
    case Problem::DiscreteBoundaryValue: return "DiscreteBoundaryValue";
    case Problem::DiscreteIntegralEquation: return "DiscreteIntegralEquation";
    case Problem::Trigonometric: return "Trigonometric";
    case Problem::VariablyDimensioned: return "VariablyDimensioned";
    case Problem::BroydenTridiagonal: return "BroydenTridiagonal";
    case Problem::BroydenBanded: return "BroydenBanded";
  }
  // Reached only when the value matches no enumerator, for example after a cast from an integer.
  return "?";
}

// Fills n elements of x. PowellSingular reads a table of four numbers by index, so its n must not
// exceed 4.
void ProblemStart(Problem problem, int n, double* x) {
  const double h = 1.0 / (n + 1);
  for (int j = 0; j < n; ++j) {
    // Interior grid point of [0, 1] with both ends left out: n = 3 gives 0.25, 0.5, 0.75.
    const double t = (j + 1) * h;
    switch (problem) {
      case Problem::Rosenbrock: x[j] = j == 0 ? -1.2 : 1.0; break;
      case Problem::PowellSingular: x[j] = PowellSingularStart[j]; break;
      case Problem::PowellBadlyScaled: x[j] = j == 0 ? 0.0 : 1.0; break;
      case Problem::Wood: x[j] = j % 2 == 0 ? -3.0 : -1.0; break;
      case Problem::HelicalValley: x[j] = j == 0 ? -1.0 : 0.0; break;
      case Problem::Watson: x[j] = 0.0; break;
      case Problem::Chebyquad: x[j] = t; break;
      case Problem::BrownAlmostLinear: x[j] = 0.5; break;
      case Problem::DiscreteBoundaryValue:
      // The parabola is zero at t = 0 and t = 1, like the boundary values the residuals assume.
      // For n = 3 it gives -0.1875, -0.25, -0.1875.
      case Problem::DiscreteIntegralEquation: x[j] = t * (t - 1.0); break;
      case Problem::Trigonometric: x[j] = 1.0 / n; break;
      // Falls evenly to 0 at the last unknown: n = 4 gives 0.75, 0.5, 0.25, 0.
      case Problem::VariablyDimensioned: x[j] = 1.0 - static_cast<double>(j + 1) / n; break;
      case Problem::BroydenTridiagonal:
      case Problem::BroydenBanded: x[j] = -1.0; break;
    }
  }
}

// The first five problems use fixed indices whatever n says, so n must be 2, 4, 2, 4 and 3 for
// them in the order of the cases. f must not overlap x, because elements of f are written while x
// is still being read.
void ProblemResiduals(Problem problem, int n, const double* x, double* f) {
  const double h = 1.0 / (n + 1);
  switch (problem) {
    case Problem::Rosenbrock:
      // At the start (-1.2, 1) the residuals are 10 * (1 - 1.44) = -4.4 and 1 + 1.2 = 2.2.
      f[0] = 10.0 * (x[1] - x[0] * x[0]);
      f[1] = 1.0 - x[0];
      return;
    case Problem::PowellSingular:
      f[0] = x[0] + 10.0 * x[1];
      f[1] = std::sqrt(5.0) * (x[2] - x[3]);
      // This residual and f[3] are squares, so their Jacobian rows vanish at the root x = 0 and
      // the matrix is singular there.
      f[2] = (x[1] - 2.0 * x[2]) * (x[1] - 2.0 * x[2]);
      f[3] = std::sqrt(10.0) * (x[0] - x[3]) * (x[0] - x[3]);
      return;
    case Problem::PowellBadlyScaled:
      // The factor 1e4 ties the product x[0] * x[1] to 1e-4 at a root, so the two unknowns differ
      // widely in size there.
      f[0] = 1e4 * x[0] * x[1] - 1.0;
      f[1] = std::exp(-x[0]) + std::exp(-x[1]) - 1.0001;
      return;
    case Problem::Wood: {
      // a and b are zero on the parabolas x[1] = x[0]^2 and x[3] = x[2]^2. At x = (1, 1, 1, 1)
      // both vanish along with the remaining terms, which makes it a root.
      const double a = x[1] - x[0] * x[0];
      const double b = x[3] - x[2] * x[2];
      f[0] = -200.0 * x[0] * a - (1.0 - x[0]);
      f[1] = 200.0 * a + 20.2 * (x[1] - 1.0) + 19.8 * (x[3] - 1.0);
      f[2] = -180.0 * x[2] * b - (1.0 - x[2]);
      f[3] = 180.0 * b + 20.2 * (x[3] - 1.0) + 19.8 * (x[1] - 1.0);
      return;
    }
    case Problem::HelicalValley: {
      // theta is an angle in turns, not radians. This first value covers x[0] = 0, where the
      // quotient below cannot be used; the two tests that follow replace it otherwise. The half
      // turn for negative x[0] selects the left half plane: the start (-1, 0, 0) gives theta = 0.5
      // and f[0] = -50.
      double theta = x[1] >= 0.0 ? 0.25 : -0.25;
      if (x[0] > 0.0) theta = std::atan(x[1] / x[0]) / (2.0 * Pi);
      if (x[0] < 0.0) theta = std::atan(x[1] / x[0]) / (2.0 * Pi) + 0.5;
      f[0] = 10.0 * (x[2] - 10.0 * theta);
      f[1] = 10.0 * (std::sqrt(x[0] * x[0] + x[1] * x[1]) - 1.0);
      f[2] = x[2];
      return;
    }
    case Problem::Watson: {
      for (int k = 0; k < n; ++k) f[k] = 0.0;
      for (int i = 1; i <= WatsonPoints; ++i) {
        const double t = i / static_cast<double>(WatsonPoints);
        double sum1, sum2;
        WatsonTerms(n, x, t, &sum1, &sum2);
        const double r = sum1 - sum2 * sum2 - 1.0;
        double power = 1.0 / t;  // t^(k-1) for 0-based k
        for (int k = 0; k < n; ++k) {
          // Adds r * dr/dx_k, with t^(k-1) taken out of the derivative k t^(k-1) - 2 sum2 t^k. At
          // x = 0 each r is -1, so the 29 points add -29 to f[1], and the closing term brings it
          // to -30.
          f[k] += power * (k - 2.0 * t * sum2) * r;
          power *= t;
        }
      }
      const double c = x[1] - x[0] * x[0] - 1.0;
      // Half the gradient of x[0]^2 + c^2, the two extra squares that do not belong to a point t.
      // These lines add to the sums above, so they must come after the loop.
      f[0] += x[0] * (1.0 - 2.0 * c);
      f[1] += c;
      return;
    }
    case Problem::Chebyquad: {
      std::vector<double> value(n), slope(n);
      for (int k = 0; k < n; ++k) f[k] = 0.0;
      for (int j = 0; j < n; ++j) {
        // Maps x[j] from [0, 1] to [-1, 1], where the polynomials are defined. f[k] then collects
        // the mean of degree k + 1 over all unknowns.
        Chebyshev(n, 2.0 * x[j] - 1.0, value.data(), slope.data());
        for (int k = 0; k < n; ++k) f[k] += value[k] / n;
      }
      for (int k = 0; k < n; ++k) {
        const int degree = k + 1;
        // Subtracts the integral of the shifted polynomial over [0, 1], which is 0 for odd degrees
        // and -1 / (degree^2 - 1) for even ones: degree 2 adds 1/3. Degree 1 never reaches the
        // division by zero.
        if (degree % 2 == 0) f[k] += 1.0 / (degree * degree - 1.0);
      }
      return;
    }
    case Problem::BrownAlmostLinear: {
      double sum = 0.0, product = 1.0;
      for (int j = 0; j < n; ++j) {
        sum += x[j];
        product *= x[j];
      }
      // All ones is a root: 1 + n - (n + 1) = 0 here, and the product in the last equation is 1.
      for (int k = 0; k < n - 1; ++k) f[k] = x[k] + sum - (n + 1);
      f[n - 1] = product - 1.0;
      return;
    }
    case Problem::DiscreteBoundaryValue:
      for (int k = 0; k < n; ++k) {
        const double t = (k + 1) * h;
        // Neighbours beyond either end are the fixed boundary values 0, which also keeps the
        // indices inside x.
        const double left = k > 0 ? x[k - 1] : 0.0;
        const double right = k < n - 1 ? x[k + 1] : 0.0;
        f[k] = 2.0 * x[k] - left - right + h * h * Cube(x[k] + t + 1.0) / 2.0;
      }
      return;
    case Problem::DiscreteIntegralEquation:
      for (int k = 0; k < n; ++k) {
        const double tk = (k + 1) * h;
        double below = 0.0, above = 0.0;
        for (int j = 0; j < n; ++j) {
          const double tj = (j + 1) * h;
          const double c = Cube(x[j] + tj + 1.0);
          // The kernel changes form at tj = tk: points up to and including k are weighted by tj,
          // later ones by 1 - tj. The Jacobian splits at the same place.
          if (j <= k)
            below += tj * c;
          else
            above += (1.0 - tj) * c;
        }
        f[k] = x[k] + h * ((1.0 - tk) * below + tk * above) / 2.0;
      }
      return;
    case Problem::Trigonometric: {
      double sum = 0.0;
      // The sum of cosines is shared by all equations, so it is formed once. At x = 0 it equals n
      // and every residual is 0.
      for (int j = 0; j < n; ++j) sum += std::cos(x[j]);
      for (int k = 0; k < n; ++k)
        f[k] = n - sum + (k + 1) * (1.0 - std::cos(x[k])) - std::sin(x[k]);
      return;
    }
    case Problem::VariablyDimensioned: {
      double s = 0.0;
      for (int j = 0; j < n; ++j) s += (j + 1) * (x[j] - 1.0);
      // Each equation depends on all unknowns through s. At x = (1, ..., 1) s is 0 and so is every
      // residual.
      for (int k = 0; k < n; ++k) f[k] = x[k] - 1.0 + (k + 1) * s * (1.0 + 2.0 * s * s);
      return;
    }
    case Problem::BroydenTridiagonal:
      for (int k = 0; k < n; ++k) {
        const double left = k > 0 ? x[k - 1] : 0.0;
        const double right = k < n - 1 ? x[k + 1] : 0.0;
        // With all x = -1 an inner equation gives -5 + 1 + 2 + 1 = -1; the first gives -2 and the
        // last -3, as each lacks a neighbour.
        f[k] = (3.0 - 2.0 * x[k]) * x[k] - left - 2.0 * right + 1.0;
      }
      return;
    case Problem::BroydenBanded:
      for (int k = 0; k < n; ++k) {
        double sum = 0.0;
        // The band reaches five unknowns back and one ahead, cut off at the ends of x. For n = 10,
        // k = 7 sums over 2 to 8 without 7 itself.
        for (int j = std::max(0, k - 5); j <= std::min(n - 1, k + 1); ++j)
          if (j != k) sum += x[j] * (1.0 + x[j]);
        f[k] = x[k] * (2.0 + 5.0 * x[k] * x[k]) + 1.0 - sum;
      }
      return;
  }
}

void ProblemJacobian(Problem problem, int n, const double* x, double* fjac) {
  const Matrix J{fjac, n};
  const double h = 1.0 / (n + 1);
  // The sparse cases write only their nonzero elements and Watson accumulates with +=, so both
  // depend on a cleared matrix.
  Zero(n, fjac);
  switch (problem) {
    case Problem::Rosenbrock:
      J(0, 0) = -20.0 * x[0];
      J(0, 1) = 10.0;
      J(1, 0) = -1.0;
      return;
    case Problem::PowellSingular: {
      const double a = x[1] - 2.0 * x[2];
      const double b = x[0] - x[3];
      J(0, 0) = 1.0;
      J(0, 1) = 10.0;
      J(1, 2) = std::sqrt(5.0);
      J(1, 3) = -std::sqrt(5.0);
      J(2, 1) = 2.0 * a;
      J(2, 2) = -4.0 * a;
      J(3, 0) = 2.0 * std::sqrt(10.0) * b;
      J(3, 3) = -2.0 * std::sqrt(10.0) * b;
      return;
    }
    case Problem::PowellBadlyScaled:
      J(0, 0) = 1e4 * x[1];
      J(0, 1) = 1e4 * x[0];
      J(1, 0) = -std::exp(-x[0]);
      J(1, 1) = -std::exp(-x[1]);
      return;
    case Problem::Wood:
      J(0, 0) = -200.0 * x[1] + 600.0 * x[0] * x[0] + 1.0;
      J(0, 1) = -200.0 * x[0];
      // Twice J(0, 1), since f[1] carries 200 a while f[0] carries -200 x[0] a; the matrix is not
      // symmetric. Rows 2 and 3 show the same ratio.
      J(1, 0) = -400.0 * x[0];
      J(1, 1) = 220.2;
      J(1, 3) = 19.8;
      J(2, 2) = -180.0 * x[3] + 540.0 * x[2] * x[2] + 1.0;
      J(2, 3) = -180.0 * x[2];
      J(3, 2) = -360.0 * x[2];
      J(3, 3) = 200.2;
      J(3, 1) = 19.8;
      return;
    case Problem::HelicalValley: {
      const double r2 = x[0] * x[0] + x[1] * x[1];
      const double r = std::sqrt(r2);
      // The branches of theta differ only by constants, so one derivative serves both half planes.
      // It divides by r2, so x[0] and x[1] must not both be zero.
      J(0, 0) = 100.0 * x[1] / (2.0 * Pi * r2);
      J(0, 1) = -100.0 * x[0] / (2.0 * Pi * r2);
      J(0, 2) = 10.0;
      J(1, 0) = 10.0 * x[0] / r;
      J(1, 1) = 10.0 * x[1] / r;
      J(2, 2) = 1.0;
      return;
    }
    case Problem::Watson: {
      std::vector<double> a(n);
      for (int i = 1; i <= WatsonPoints; ++i) {
        const double t = i / static_cast<double>(WatsonPoints);
        double sum1, sum2;
        WatsonTerms(n, x, t, &sum1, &sum2);
        const double r = sum1 - sum2 * sum2 - 1.0;
        double power = 1.0 / t;
        for (int k = 0; k < n; ++k) {
          a[k] = power * (k - 2.0 * t * sum2);  // dr/dx_k
          power *= t;
        }
        double tk = 1.0;  // t^k
        for (int k = 0; k < n; ++k) {
          double tkl = tk;  // t^(k+l)
          for (int l = 0; l < n; ++l) {
            // Product rule on a[k] * r: the second derivative of r by x_k and x_l is -2 t^(k+l),
            // which comes from the squared sum alone.
            J(k, l) += a[k] * a[l] - 2.0 * r * tkl;
            tkl *= t;
          }
          tk *= t;
        }
      }
      // Derivatives of the closing terms x[0] * (1 - 2 c) and c, with c written out in x[0] and
      // x[1].
      J(0, 0) += 3.0 - 2.0 * x[1] + 6.0 * x[0] * x[0];
      J(0, 1) -= 2.0 * x[0];
      J(1, 0) -= 2.0 * x[0];
      J(1, 1) += 1.0;
      return;
    }
    case Problem::Chebyquad: {
      std::vector<double> value(n), slope(n);
      for (int j = 0; j < n; ++j) {
        Chebyshev(n, 2.0 * x[j] - 1.0, value.data(), slope.data());
        // The factor 2 is the inner derivative of 2 x[j] - 1. The constants for even degrees drop
        // out.
        for (int k = 0; k < n; ++k) J(k, j) = 2.0 * slope[k] / n;
      }
      return;
    }
    case Problem::BrownAlmostLinear:
      for (int k = 0; k < n - 1; ++k)
        for (int j = 0; j < n; ++j) J(k, j) = j == k ? 2.0 : 1.0;
      for (int j = 0; j < n; ++j) {
        // The product is rebuilt without x[j] instead of dividing the full product by it, so an
        // unknown equal to 0 still gives the right derivative.
        double product = 1.0;
        for (int i = 0; i < n; ++i)
          if (i != j) product *= x[i];
        J(n - 1, j) = product;
      }
      return;
    case Problem::DiscreteBoundaryValue:
      for (int k = 0; k < n; ++k) {
        const double c = x[k] + (k + 1) * h + 1.0;
        // The cube over 2 has derivative 3 c^2 / 2, hence the 1.5.
        J(k, k) = 2.0 + 1.5 * h * h * c * c;
        if (k > 0) J(k, k - 1) = -1.0;
        if (k < n - 1) J(k, k + 1) = -1.0;
      }
      return;
    case Problem::DiscreteIntegralEquation:
      for (int k = 0; k < n; ++k) {
        const double tk = (k + 1) * h;
        for (int j = 0; j < n; ++j) {
          const double tj = (j + 1) * h;
          const double c = x[j] + tj + 1.0;
          // Same weights as in the residuals, gathered into one factor per pair; the 1.0 added on
          // the diagonal below comes from the lone x[k].
          const double weight = j <= k ? (1.0 - tk) * tj : tk * (1.0 - tj);
          J(k, j) = h * weight * 3.0 * c * c / 2.0 + (j == k ? 1.0 : 0.0);
        }
      }
      return;
    case Problem::Trigonometric:
      for (int k = 0; k < n; ++k) {
        for (int j = 0; j < n; ++j) J(k, j) = std::sin(x[j]);
        // Adds to the sin(x[k]) that the row loop has just stored, so it must follow that loop.
        J(k, k) += (k + 1) * std::sin(x[k]) - std::cos(x[k]);
      }
      return;
    case Problem::VariablyDimensioned: {
      double s = 0.0;
      for (int j = 0; j < n; ++j) s += (j + 1) * (x[j] - 1.0);
      for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
          J(k, j) = (k + 1) * (1.0 + 6.0 * s * s) * (j + 1) + (j == k ? 1.0 : 0.0);
      return;
    }
    case Problem::BroydenTridiagonal:
      for (int k = 0; k < n; ++k) {
        // (3 - 2 x) x expands to 3 x - 2 x^2, whose slope is 3 - 4 x: 7 at the start value -1.
        J(k, k) = 3.0 - 4.0 * x[k];
        if (k > 0) J(k, k - 1) = -1.0;
        if (k < n - 1) J(k, k + 1) = -2.0;
      }
      return;
    case Problem::BroydenBanded:
      for (int k = 0; k < n; ++k) {
        // The limits must match those of the residual sum; elements outside the band stay at the
        // zeros set above.
        for (int j = std::max(0, k - 5); j <= std::min(n - 1, k + 1); ++j)
          J(k, j) = j == k ? 2.0 + 15.0 * x[k] * x[k] : -(1.0 + 2.0 * x[j]);
      }
      return;
  }
}

TestSystem ProblemSystem(Problem problem, int n, bool analytic) {
  TestSystem system;
  system.n = n;
  // problem and n are captured by value, so the returned system does not depend on this call's
  // locals.
  system.residuals = [problem, n](const double* x, double* f) {
    ProblemResiduals(problem, n, x, f);
  };
  // Without the analytic form the function stays empty, which makes Evaluate use finite
  // differences.
  if (analytic)
    system.jacobian = [problem, n](const double* x, double* fjac) {
      ProblemJacobian(problem, n, x, fjac);
    };
  return system;
}
