// CVODE's right-hand side and its dense Jacobian by difference quotients: grouped over the
// model's column groups (one model evaluation per group), or column by column with retries of
// smaller, sign-alternating increments. The increments follow CVODE's own difference rule.
#include <cvode/cvode.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <cmath>

#include "fmi/fmi_instance.h"
#include "fmi/integrator.h"
#include "model/kit/model_interface.h"

namespace {

constexpr double UnitRoundoff = 2.220446049250313e-16;  // 2^-52
constexpr double MinIncrementFactor = 1000;             // minInc = 1000·|h|·uround·N·fnorm
constexpr int ColumnAttempts = 5;                       // increments inc, -inc/5, inc/25, ...
constexpr double RetryDivisor = -5;

// Both values hold for a whole Jacobian, while Increment combines them with the state and weight
// of a single column.
struct Increments {
  double srur;
  double minInc;
};

// The increment of one state: max(srur·|y|, minInc/ewt), in the direction of the state's sign.
double Increment(double y, double ewt, const Increments& p) {
  // The second term keeps the increment from vanishing when y is 0, where srur·|y| gives nothing.
  // With y = -2 and the first term the larger, the result is about -2·1.49e-8 = -2.98e-8, so the
  // state moves away from zero and does not cross it.
  double inc = std::fmax(p.srur * std::fabs(y), p.minInc / ewt);
  return y < 0 ? -inc : inc;
}

// Besides filling out, this loads the current error weights into in->ewt, which the grouped and
// the column path both read afterwards, so it has to run before either. A nonzero return means
// that a CVODE query failed.
int cvodeJacIncrement(N_Vector fy, FmuInstance* instance, Increments* out) {
  CoSimIntegrator* in = instance->owned.integrator;
  int flag = CVodeGetErrWeights(in->cvodeMem, in->ewt);
  if (CheckSundialsFlag(&flag, "CVodeGetErrWeights", 1, instance)) return 1;
  out->srur = std::sqrt(UnitRoundoff);
  double fnorm = N_VWrmsNorm(fy, in->ewt);
  double h = 0;
  flag = CVodeGetCurrentStep(in->cvodeMem, &h);
  if (CheckSundialsFlag(&flag, "CVodeGetCurrentStep", 1, instance)) return 1;
  // With fnorm 0 the product would be 0, and a state at 0 would get a zero increment to divide by,
  // hence 1.0.
  out->minInc = fnorm != 0 ? MinIncrementFactor * std::fabs(h) * UnitRoundoff *
                                 static_cast<double>(instance->vars.nx) * fnorm
                           : 1.0;
  return 0;
}

// Perturbs all columns of a group together, evaluates once, and assigns each row's difference to
// the one column that the row table names for that group. A return of 1 sends cvodeJacFn to the
// column-by-column path.
int cvodeJacGrouped(double t, N_Vector y, N_Vector fy, SUNMatrix Jac, const Increments& p,
                    N_Vector ewt, N_Vector inc, FmuInstance* instance) {
  CoSimIntegrator* in = instance->owned.integrator;
  // Only entries named in the row table are written below, so the structural zeros have to come
  // from here.
  SUNMatZero(Jac);
  double* yv = N_VGetArrayPointer(y);
  double* fyv = N_VGetArrayPointer(fy);
  double* ewtv = N_VGetArrayPointer(ewt);
  double* incv = N_VGetArrayPointer(inc);
  double* ysave = N_VGetArrayPointer(in->ysave);
  double* ftemp = N_VGetArrayPointer(in->ftemp);
  const int nx = static_cast<int>(instance->vars.nx);
  const int groups = jacGroupTable[0];
  // The table starts with the group count, then holds for each group its size followed by that
  // many 1-based columns. In {2, 2, 1, 3, 1, 2} the first group is columns 1 and 3, and entry then
  // advances by 1 + 2 to the second group, column 2.
  const int32_t* entry = jacGroupTable + 1;
  for (int g = 0; g < groups; ++g) {
    const int n = entry[0];
    const int32_t* columns = entry + 1;
    for (int k = 0; k < n; ++k) {
      int c = columns[k] - 1;
      ysave[c] = yv[c];
      incv[c] = Increment(yv[c], ewtv[c], p);
      yv[c] += incv[c];
      // The sum is rounded, so the difference that was really applied replaces the intended one as
      // divisor.
      incv[c] = yv[c] - ysave[c];
    }
    int r = cvodeRhsFn(t, y, in->ftemp, instance);
    // The states go back before r is tested, because after a failure the column path starts from
    // the same y.
    for (int k = 0; k < n; ++k) yv[columns[k] - 1] = ysave[columns[k] - 1];
    if (r != 0) return 1;
    const int32_t* rows = jacRowTable + static_cast<size_t>(g) * nx;
    // A positive rows[k] is the 1-based column that row k depends on within this group; other
    // values leave the entry at zero.
    for (int k = 0; k < nx; ++k)
      if (rows[k] > 0) {
        int c = rows[k] - 1;
        SM_ELEMENT_D(Jac, k, c) = (ftemp[k] - fyv[k]) / incv[c];
      }
    entry += 1 + n;
  }
  return 0;
}

}  // namespace

// A count of 0 makes cvodeJacFn skip the grouped path altogether.
void cvodeSetJacGroupCount(CoSimIntegrator* in, int groups) { in->jacGroupCount = groups; }
int cvodeJacGroupCount(const CoSimIntegrator* in) { return in->jacGroupCount; }

// Follows CVODE's return convention: 0 is success, a positive value lets CVODE try again with a
// smaller step, and a negative value ends the integration call.
int cvodeRhsFn(double t, N_Vector y, N_Vector ydot, void* userData) {
  auto* instance = static_cast<FmuInstance*>(userData);
  CoSimIntegrator* in = instance->owned.integrator;
  if (in->freePending) return -1;  // the instance was terminated inside this CVODE call
  fmi2Status r = IntegratorEvaluateAt(instance, t, y, in->statistics.fSeconds, [ydot](FmuInstance* i) {
    return fmiDerivatives(i, N_VGetArrayPointer(ydot), static_cast<size_t>(N_VGetLength(ydot)));
  });
  // Failed evaluations count as well.
  in->statistics.fEvaluations += 1;
  // A refusal of the step's work bound is final; a failed evaluation CVODE may retry.
  if (in->workBoundReached) return -1;
  return r != fmi2OK ? 1 : 0;
}

int cvodeJacFn(double t, N_Vector y, N_Vector fy, SUNMatrix Jac, void* userData, N_Vector tmp1,
               N_Vector tmp2, N_Vector tmp3) {
  auto* instance = static_cast<FmuInstance*>(userData);
  CoSimIntegrator* in = instance->owned.integrator;
  if (in->freePending) return -1;  // the instance was terminated inside this CVODE call
  // The column path points tmp2 at columns of Jac, so its own array is remembered here and put
  // back before returning.
  double* tmp2Data = N_VGetArrayPointer(tmp2);
  int result = 0;
  Increments p{};
  try {
    if (cvodeJacIncrement(fy, instance, &p) != 0) {
      result = 1;
    } else {
      instance->work.IUSER[IuserPerturbed] = 1;
      // If the grouped pass fails, the column path recomputes the whole matrix, and each column it
      // completes replaces whatever the grouped pass had stored there.
      if (in->jacGroupCount == 0 || cvodeJacGrouped(t, y, fy, Jac, p, in->ewt, tmp3, instance) != 0) {
        double* yv = N_VGetArrayPointer(y);
        double* ewtv = N_VGetArrayPointer(in->ewt);
        const sunindextype n = SUNDenseMatrix_Columns(Jac);
        for (sunindextype j = 0; j < n && result == 0; ++j) {
          // With tmp2 laid over column j, the linear sum below writes the quotients straight into
          // the matrix without a copy.
          N_VSetArrayPointer(SUNDenseMatrix_Column(Jac, j), tmp2);
          const double y0 = yv[j];
          double inc = Increment(y0, ewtv[j], p);
          bool evaluated = false;
          for (int attempt = 0; attempt < ColumnAttempts && !evaluated; ++attempt) {
            yv[j] = y0 + inc;
            inc = yv[j] - y0;
            evaluated = cvodeRhsFn(t, y, tmp1, instance) == 0;
            // The division happens only after a failure, so after a success inc is still the
            // increment behind tmp1. Starting from 1e-6, the next tries are -2e-7, 4e-8, -8e-9 and
            // 1.6e-9.
            if (!evaluated) inc /= RetryDivisor;
          }
          yv[j] = y0;
          if (!evaluated) {
            result = 1;
            break;
          }
          N_VLinearSum(1.0 / inc, tmp1, -1.0 / inc, fy, tmp2);
        }
      }
    }
  } catch (...) {
    result = 1;
  }
  instance->work.IUSER[IuserPerturbed] = 0;
  N_VSetArrayPointer(tmp2Data, tmp2);
  in->statistics.jacEvaluations += 1;
  // Termination or an exhausted work bound overrides any result with -1, since a retry by CVODE
  // could not succeed.
  return in->freePending || in->workBoundReached ? -1 : result;
}
