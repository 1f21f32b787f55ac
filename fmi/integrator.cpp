// The CVODE integrator of a co-simulation instance: set-up, stepping to a target time with
// root returns and the step hook, restarts after events, input extrapolation, the error
// handler and the statistics report.
//
// CVODE runs in one-step mode under a driver that reproduces normal mode exactly (the same
// internal steps, interpolation back to the target, roots beyond the target reported when a
// later target reaches them) and adds the step hook: after every internal step without a root
// the model's step-event request ends the call like a root.
#include "fmi/integrator.h"

#include <cvode/cvode.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <initializer_list>

#include "fmi/fmi_instance.h"
#include "fmi/model_call.h"
#include "model/kit/model_interface.h"
#include "source/clocale.h"

namespace {

constexpr double DefaultRelativeTolerance = 1e-5;
constexpr double NonlinConvCoef = 0.1;
constexpr long MaxNumSteps = 100000;
constexpr int MaxNonlinIters = 3;
constexpr int MaxErrTestFails = 15;
constexpr double TwoPow50 = 8.881784197001252e-16;  // 2^-50: the rounding margin of time tests
constexpr double TwoPow51 = 4.440892098500626e-16;  // 2^-51: initial step after a too-close target
// Internal steps in a row below the resolution of the time (2^-50 of it) before a call fails:
// as many as CVODE warns of steps that leave its time where it was. The explicit initial step
// after a too-close target is one such step, and CVODE grows it tenfold at most per step.
constexpr int MaxStepsBelowResolution = 10;
// The result of a call that ended so, reported already; outside CVODE's flags.
constexpr int FlagBelowResolution = -1000;


bool Failed(int flag, const char* function, FmuInstance* instance) {
  return CheckSundialsFlag(&flag, function, 1, instance) != 0;
}
bool Null(void* p, const char* function, FmuInstance* instance) {
  return CheckSundialsFlag(p, function, 0, instance) != 0;
}

int IntegratorRootFunction(double t, N_Vector y, double* gout, void* userData) {
  auto* instance = static_cast<FmuInstance*>(userData);
  CoSimIntegrator* integrator = instance->owned.integrator;
  if (integrator->freePending) return -1;
  fmi2Status r =
      IntegratorEvaluateAt(instance, t, y, integrator->statistics.gSeconds, [gout](FmuInstance* i) {
        return fmiEventIndicators(i, gout, static_cast<size_t>(i->vars.ni));
      });
  if (r != fmi2OK) return -1;
  if (integrator->restartCheck) {
    integrator->restartCheck = 0;
    if (fmiRelationContradicted(instance, gout) != 0) {
      integrator->eventPassDue = 1;
      return -1;
    }
  }
  return 0;
}

int IntegratorStepEventFunction(void* userData) {
  return static_cast<FmuInstance*>(userData)->work.IUSER[IuserStepEvent] != 0 ? 1 : 0;
}

void IntegratorErrorHandler(int errorCode, const char* module, const char* function, char* msg,
                            void* userData) {
  auto* instance = static_cast<FmuInstance*>(userData);
  // A step that has made all its evaluations refuses the next one: CVODE's report of that
  // refusal would name a failure of the model that did not happen. Nor is a contradiction found
  // at a restart a failure: an event pass settles it.
  const CoSimIntegrator* in = instance->owned.integrator;
  if (in != nullptr && (in->workBoundReached || (errorCode == CV_RTFUNC_FAIL && in->eventPassDue))) {
    return;
  }
  char* name = CVodeGetReturnFlagName(errorCode);
  fmiLog(instance, fmi2Warning, "%s: %s failed with %s:\n %s", module != nullptr ? module : "",
         function != nullptr ? function : "", name != nullptr ? name : "",
         msg != nullptr ? msg : "");
  std::free(name);
}

// Stores the step hook: the integrator ends a call after an internal step at which the hook
// answers non-zero, as if a root had been found.
int CVodeStepRootInit(void* cvodeMem, CoSimIntegrator* integrator, int (*hook)(void*)) {
  if (cvodeMem == nullptr) return CV_MEM_NULL;
  integrator->stepHook = hook;
  return CV_SUCCESS;
}

// The failure of a call that took the allowed number of internal steps without reaching
// tout, reported as CVODE reports it in normal mode.
int TooMuchWork(FmuInstance* instance, double tn) {
  char text[128];
  CLocaleSnprintf(text, sizeof text, "At t = %lg, mxstep steps taken before reaching tout.", tn);
  IntegratorErrorHandler(CV_TOO_MUCH_WORK, "CVODE", "CVode", text, instance);
  return CV_TOO_MUCH_WORK;
}

// The failure of a call whose internal steps have fallen below what the time resolves: CVODE
// would go on taking steps that leave its time where it was until its step limit.
int StepBelowResolution(FmuInstance* instance, double tn, double h) {
  fmiLog(instance, fmi2Error,
         "Integration cannot advance at t = %.16g: %d internal steps in a row were shorter than "
         "the time resolves (the last %g s)",
         tn, MaxStepsBelowResolution, h);
  return FlagBelowResolution;
}

// The failure of a step that has made as many model evaluations as one step may make, at the
// integrator's time.
constexpr const char* StepWorkExhaustedText =
    "Integration stopped at t = %.16g: the communication step from t = %.16g has made %llu model "
    "evaluations, the most one step may make, without reaching its end";

int StepWorkExhausted(FmuInstance* instance) {
  const CoSimIntegrator* in = instance->owned.integrator;
  double tn = instance->progress.time;
  if (in->cvodeMem != nullptr && CVodeGetCurrentTime(in->cvodeMem, &tn) != CV_SUCCESS)
    tn = instance->progress.time;
  fmiLog(instance, fmi2Error, StepWorkExhaustedText, tn, in->stepStart,
         static_cast<unsigned long long>(in->stepEvaluations));
  return 1;
}

// CVODE's counts that a restart starts again, each with the statistics' word that keeps those
// of the segments before it; the report prints them in this order.
struct SegmentCount {
  int (*query)(void*, long*);
  const char* function;
  int32_t IntegratorStatistics::*before;
};
enum SegmentCountIndex {
  CountSteps,
  CountNonlinearIterations,
  CountConvergenceFailures,
  CountGEvaluations,
  CountJacobianEvaluations,
  SegmentCountTotal
};
constexpr SegmentCount segmentCounts[SegmentCountTotal] = {
    {CVodeGetNumSteps, "CVodeGetNumSteps", &IntegratorStatistics::internalSteps},
    {CVodeGetNumNonlinSolvIters, "CVodeGetNumNonlinSolvIters",
     &IntegratorStatistics::nonlinearIterations},
    {CVodeGetNumNonlinSolvConvFails, "CVodeGetNumNonlinSolvConvFails",
     &IntegratorStatistics::convergenceFailures},
    {CVodeGetNumGEvals, "CVodeGetNumGEvals", &IntegratorStatistics::gEvaluations},
    {CVodeGetNumJacEvals, "CVodeGetNumJacEvals", &IntegratorStatistics::directJacobianEvaluations},
};

}  // namespace

// CVode in normal mode towards tout, with the step hook, over single internal steps.
int CVodeNormalWithHook(FmuInstance* instance, double tout, double* tret) {
  CoSimIntegrator* in = instance->owned.integrator;
  void* mem = in->cvodeMem;
  auto interpolateAt = [&](double t) {
    int flag = CVodeGetDky(mem, t, 0, in->y);
    *tret = t;
    return flag;
  };
  if (in->pendingRoot) {
    if (in->pendingRootTime <= tout) {
      in->pendingRoot = 0;
      int flag = interpolateAt(in->pendingRootTime);
      return flag == CV_SUCCESS ? CV_ROOT_RETURN : flag;
    }
    return interpolateAt(tout);
  }
  long steps = 0;
  double tn = 0;
  if (CVodeGetNumSteps(mem, &steps) == CV_SUCCESS && steps > 0 &&
      CVodeGetCurrentTime(mem, &tn) == CV_SUCCESS && tn >= tout)
    return interpolateAt(tout);  // the target lies inside the last internal step
  int belowResolution = 0;
  for (long taken = 0;;) {
    const long before = steps;
    int flag = CVode(mem, tout, in->y, tret, CV_ONE_STEP);
    if (flag == CV_ROOT_RETURN) {
      if (*tret <= tout) return flag;
      // Normal mode finds no root up to tout in this step and stops at tout first; the root
      // is reported by a later call.
      in->pendingRoot = 1;
      in->pendingRootTime = *tret;
    } else if (flag != CV_SUCCESS) {
      return flag;
    }
    if (CVodeGetNumSteps(mem, &steps) != CV_SUCCESS || CVodeGetCurrentTime(mem, &tn) != CV_SUCCESS)
      return CV_MEM_NULL;
    // Only a new internal step is offered to the hook (after a root, one-step mode first
    // hands back the step it interrupted).
    if (steps != before) {
      ++taken;
      double h = 0;
      if (CVodeGetLastStep(mem, &h) != CV_SUCCESS) return CV_MEM_NULL;
      belowResolution = std::fabs(h) < (std::fabs(tn) + 1) * TwoPow50 ? belowResolution + 1 : 0;
      if (belowResolution >= MaxStepsBelowResolution) return StepBelowResolution(instance, tn, h);
      if (in->stepHook != nullptr && in->stepHook(instance) != 0) {
        if (tout - tn >= 0) return CV_ROOT_RETURN;  // y(tn) is in y already
        flag = interpolateAt(tout);
        return flag == CV_SUCCESS ? CV_ROOT_RETURN : flag;
      }
    }
    if (tn >= tout) return interpolateAt(tout);
    if (taken >= in->maxNumSteps) return TooMuchWork(instance, tn);
  }
}

void IntegratorBeginStep(FmuInstance* instance) {
  CoSimIntegrator* in = instance->owned.integrator;
  if (in == nullptr) return;
  in->stepStart = instance->progress.time;
  in->stepEvaluations = 0;
  in->workBoundReached = 0;
}

bool IntegratorCountEvaluation(CoSimIntegrator* in) {
  if (in->stepEvaluations >= MaxStepEvaluations) {
    in->workBoundReached = 1;
    return false;
  }
  ++in->stepEvaluations;
  return true;
}

float IntegratorProcessorTicks() {
  return static_cast<float>(std::clock() * (1000.0 / CLOCKS_PER_SEC));
}

int IntegratorSetup(FmuInstance* instance, double tolerance) {
  const fmi2CallbackFunctions* cb = instance->callbacks;
  if (instance->vars.nx == 0) {
    // CVODE needs an equation: one dummy state that stays 0.
    instance->vars.nx = 1;
    instance->vars.X[0] = 0;
    instance->vars.nominals[0] = 1;
  }
  const sunindextype nx = static_cast<sunindextype>(instance->vars.nx);
  const double rtol = tolerance > 0 ? tolerance : DefaultRelativeTolerance;

  // A set-up that fails makes initialisation fatal: each failure is reported, the SUNDIALS
  // ones by their check, the importer's allocations here.
  auto allocationFailed = [instance]() { fmiLog(instance, fmi2Error, "memory allocation failed"); };
  IntegratorFree(instance, instance);  // one left from an earlier run, or a solver that is gone
  auto* in = static_cast<CoSimIntegrator*>(cb->allocateMemory(1, sizeof(CoSimIntegrator)));
  if (in == nullptr) {
    allocationFailed();
    return 1;
  }
  instance->owned.integrator = in;
  void* mem = nullptr;
  auto fail = [&]() {
    if (in->cvodeMem == nullptr && mem != nullptr) CVodeFree(&mem);
    IntegratorStatisticsAndFree(instance);
    return 1;
  };

  if (Failed(SUNContext_Create(nullptr, &in->context), "SUNContext_Create", instance)) return fail();
  in->y = N_VMake_Serial(nx, instance->vars.X, in->context);
  if (Null(in->y, "N_VMake_Serial", instance)) return fail();
  mem = CVodeCreate(CV_BDF, in->context);
  if (Null(mem, "CVodeCreate", instance)) return fail();
  // First of all the error handler: every later failure of the set-up reaches the importer's
  // logger, none the process's stderr.
  if (Failed(CVodeSetErrHandlerFn(mem, &IntegratorErrorHandler, instance), "CVodeSetErrHandlerFn",
             instance))
    return fail();
  if (Failed(CVodeInit(mem, &cvodeRhsFn, instance->progress.time, in->y), "CVodeInit", instance) ||
      Failed(CVodeSetUserData(mem, instance), "CVodeSetUserData", instance))
    return fail();

  in->abstol = N_VNew_Serial(nx, in->context);
  if (Null(in->abstol, "N_VNew_Serial", instance)) return fail();
  double* abstol = N_VGetArrayPointer(in->abstol);
  for (sunindextype i = 0; i < nx; ++i) abstol[i] = rtol * instance->vars.nominals[i];
  if (Failed(CVodeSVtolerances(mem, rtol, in->abstol), "CVodeSVtolerances", instance)) return fail();

  if (Failed(CVodeSetNonlinConvCoef(mem, NonlinConvCoef), "CVodeSetNonlinConvCoef", instance) ||
      Failed(CVodeRootInit(mem, static_cast<int>(instance->vars.ni), &IntegratorRootFunction),
             "CVodeRootInit", instance))
    return fail();
  if (Failed(CVodeStepRootInit(mem, in, &IntegratorStepEventFunction), "CVodeStepRootInit",
             instance))
    return fail();
  cvodeSetJacGroupCount(in, jacGroupTable[0]);
  in->maxNumSteps = MaxNumSteps;  // the normal-mode emulation counts the steps of a call
  in->jacobian = SUNDenseMatrix(nx, nx, in->context);
  if (Null(in->jacobian, "SUNDenseMatrix", instance)) return fail();
  in->linearSolver = SUNLinSol_Dense(in->y, in->jacobian, in->context);
  if (Null(in->linearSolver, "SUNLinSol_Dense", instance)) return fail();
  if (Failed(CVodeSetLinearSolver(mem, in->linearSolver, in->jacobian), "CVodeSetLinearSolver",
             instance) ||
      Failed(CVodeSetJacFn(mem, &cvodeJacFn), "CVodeSetJacFn", instance) ||
      Failed(CVodeSetMaxNumSteps(mem, MaxNumSteps), "CVodeSetMaxNumSteps", instance) ||
      Failed(CVodeSetMaxNonlinIters(mem, MaxNonlinIters), "CVodeSetMaxNonlinIters", instance) ||
      Failed(CVodeSetMaxErrTestFails(mem, MaxErrTestFails), "CVodeSetMaxErrTestFails", instance))
    return fail();

  in->ftemp = N_VNew_Serial(nx, in->context);
  if (Null(in->ftemp, "N_VNew_Serial", instance)) return fail();
  N_VConst(0.0, in->ftemp);
  in->ysave = N_VNew_Serial(nx, in->context);
  if (Null(in->ysave, "N_VNew_Serial", instance)) return fail();
  N_VConst(0.0, in->ysave);
  in->cvodeMem = mem;
  in->ewt = N_VNew_Serial(nx, in->context);
  if (Null(in->ewt, "N_VNew_Serial", instance)) return fail();
  N_VConst(0.0, in->ewt);

  instance->work.IUSER[IuserIntegratorDriven] = 0;
  in->inputDerivatives =
      static_cast<double*>(cb->allocateMemory(instance->vars.nu + 1, sizeof(double)));
  in->inputBase = static_cast<double*>(cb->allocateMemory(instance->vars.nu + 1, sizeof(double)));
  in->outputsPrev = static_cast<double*>(cb->allocateMemory(instance->vars.ny + 1, sizeof(double)));
  if (in->inputDerivatives == nullptr || in->inputBase == nullptr || in->outputsPrev == nullptr) {
    allocationFailed();
    return fail();
  }

  in->inputDerivativesSet = 0;
  in->restartCheck = 1;
  in->eventPassDue = 0;
  in->statistics = IntegratorStatistics{};
  in->statistics.cpuStart = IntegratorProcessorTicks();
  return 0;
}

// True when CVODE would have to estimate its first step towards a target closer than the
// explicit initial step of a too-close target: at such distances (a subnormal one from t = 0)
// its estimate breaks down into NaN steps instead of reporting the target as too close.
bool TargetTooCloseForAStart(const CoSimIntegrator* in, double time, double tout) {
  const double distance = std::fabs(tout - time);
  const double x = std::fmax(std::fabs(tout), std::fabs(time));
  if (in->initialStep != 0 || distance == 0 || !(distance < (x + 1) * TwoPow51)) return false;
  long steps = 0;
  return CVodeGetNumSteps(in->cvodeMem, &steps) == CV_SUCCESS && steps == 0;
}

int IntegratorStep(FmuInstance* instance, double tout) {
  CoSimIntegrator* in = instance->owned.integrator;
  if (in == nullptr || in->cvodeMem == nullptr) return 1;
  double tret = instance->progress.time;
  // Too-close targets and roots that leave the time where it was, in a row.
  int passesWithoutProgress = 0;
  for (;;) {
    if (++passesWithoutProgress > MaxPassesWithoutProgress) {
      fmiLog(instance, fmi2Error, "Integration does not advance beyond t = %.16g",
             instance->progress.time);
      return 1;
    }
    // Each pass fetches the outputs, a model evaluation: the passes count as the step's work.
    if (!IntegratorCountEvaluation(in)) return StepWorkExhausted(instance);
    if (fmiCallDsblock(instance, DemandOutputs, "fetching current output", nullptr) == 0) {
      for (uint64_t i = 0; i < instance->vars.ny; ++i) in->outputsPrev[i] = instance->vars.Y[i];
      in->tOutputsPrev = instance->progress.time;
    }
    const double before = instance->progress.time;
    int flag = CV_TOO_CLOSE;
    if (!TargetTooCloseForAStart(in, instance->progress.time, tout)) {
      in->running = 1;
      flag = CVodeNormalWithHook(instance, tout, &tret);
      in->running = 0;
    }
    if (in->freePending) {
      // The instance was terminated from inside a callback: free the integrator only now.
      if (flag != FlagBelowResolution) Failed(flag, "CVode", instance);
      IntegratorStatisticsAndFree(instance);
      return 1;
    }
    if (in->workBoundReached) return StepWorkExhausted(instance);
    if (flag == CV_RTFUNC_FAIL && in->eventPassDue) {
      // CVODE would have started from indicators that contradict the relations: an event
      // pass at the restart point first, then the restart again.
      in->eventPassDue = 0;
      tret = instance->progress.time;
      flag = CV_ROOT_RETURN;
    }
    if (flag == CV_TOO_CLOSE) {
      double h = 0;
      if (Failed(CVodeGetCurrentStep(in->cvodeMem, &h), "CVodeGetCurrentStep", instance)) return 1;
      if (h == 0) {
        double x =
            std::fabs(tout) > std::fabs(instance->progress.time) ? tout : instance->progress.time;
        h = (std::fabs(x) + 1) * TwoPow51;
      }
      fmiLog(instance, fmi2OK,
             "Internal step too small at t = %f, setting initial step size explicitly to "
             "%.16e",
             instance->progress.time, h);
      if (Failed(CVodeSetInitStep(in->cvodeMem, h), "CVodeSetInitStep", instance)) return 1;
      in->initialStep = h;
      continue;
    }
    if (flag == CV_SUCCESS) {
      if (std::fabs(tret) - std::fabs(tout) > (std::fabs(instance->progress.time) + 1) * TwoPow50) {
        fmiLog(instance, fmi2Error, "Internal step error: tret = %.16e  !=  tout = %.16e", tret,
               tout);
        return 1;
      }
      in->statistics.externalSteps += 1;
      return 0;
    }
    if (flag == CV_ROOT_RETURN) {
      if (tret > before) passesWithoutProgress = 0;
      in->inputDerivativesSet = 0;
      fmiSetTime(instance, tret);
      // The samples before and after the event.
      fmiResultSample(instance, 1, 0);
      int terminate = 0;
      if (fmiEventUpdate(instance, 0, &terminate) != fmi2OK) return 1;
      fmiResultSample(instance, 1, 0);
      if (terminate) return 2;
      if (instance->owned.integrator == nullptr || IntegratorRestart(instance) != 0) return 1;
      continue;
    }
    if (flag != FlagBelowResolution) Failed(flag, "CVode", instance);
    return 1;
  }
}

void IntegratorAddSegmentCounts(void* cvodeMem, IntegratorStatistics& s, FmuInstance* instance) {
  for (const SegmentCount& c : segmentCounts) {
    long count = 0;
    const int flag = c.query(cvodeMem, &count);
    if (instance != nullptr ? !Failed(flag, c.function, instance) : flag == CV_SUCCESS)
      s.*c.before += static_cast<int32_t>(count);
  }
}

int IntegratorRestart(FmuInstance* instance) {
  CoSimIntegrator* in = instance->owned.integrator;
  if (in == nullptr || in->cvodeMem == nullptr) return 1;
  IntegratorAddSegmentCounts(in->cvodeMem, in->statistics, instance);
  in->pendingRoot = 0;
  in->restartCheck = 1;
  in->eventPassDue = 0;
  if (Failed(CVodeReInit(in->cvodeMem, instance->progress.time, in->y), "CVodeReInit", instance))
    return 1;
  return 0;
}

void ExtrapolateInputs(FmuInstance* instance, double t) {
  CoSimIntegrator* in = instance->owned.integrator;
  if (in == nullptr || !in->inputDerivativesSet) return;
  for (uint64_t i = 0; i < instance->vars.nu; ++i)
    instance->vars.U[i] = (t - in->tInputBase) * in->inputDerivatives[i] + in->inputBase[i];
}

void SyncInputBase(FmuInstance* instance, uint64_t index) {
  CoSimIntegrator* in = instance->owned.integrator;
  if (in != nullptr && in->inputBase != nullptr && index < instance->vars.nu)
    in->inputBase[index] = instance->vars.U[index];
}

void IntegratorStatisticsAndFree(FmuInstance* instance) {
  CoSimIntegrator* in = instance->owned.integrator;
  if (in == nullptr) return;
  if (in->running) {
    in->freePending = 1;  // CVODE is running: IntegratorStep frees it when the call returns
    return;
  }
  if (in->cvodeMem != nullptr) {
    IntegratorStatistics& s = in->statistics;
    s.gSeconds /= 1000;
    s.fSeconds /= 1000;
    s.rejectedFSeconds /= 1000;
    s.cpuStart = (IntegratorProcessorTicks() - s.cpuStart) / 1000;
    // Totals of the whole run: the counts of the segments before the last restart and those of
    // the running one (-1 when a query of the running segment fails).
    long totals[SegmentCountTotal];
    for (int k = 0; k < SegmentCountTotal; ++k) {
      const SegmentCount& c = segmentCounts[k];
      long segment = -1;
      const bool failed = Failed(c.query(in->cvodeMem, &segment), c.function, instance);
      totals[k] = failed || segment < 0 ? -1 : segment + s.*c.before;
    }
    double tolScale = -1.0;
    if (Failed(CVodeGetTolScaleFactor(in->cvodeMem, &tolScale), "CVodeGetTolScaleFactor", instance))
      tolScale = -1.0;
    fmiLog(instance, fmi2OK,
           "Sundials CVode Statistics\n"
           "    Stop time                                : %.2f s\n"
           "    Simulation time                          : %.2f s\n"
           "    Number of external steps                 : %d\n"
           "    Number of internal steps                 : %d\n"
           "    Number of non-linear iterations          : %ld\n"
           "    Number of non-linear convergence failures: %ld\n"
           "    Number of f function evaluations         : %d (%.2f s)\n"
           "    Number of g function evaluations         : %ld (%.2f s)\n"
           "    Number of Jacobian-evaluations (direct)  : %ld\n"
           "    Number of Jac function evaluations       : %d\n"
           "    Suggested tolerance scale factor         : %.1f\n"
           "    Grouping used                            : %s",
           instance->progress.time, static_cast<double>(s.cpuStart), s.externalSteps,
           static_cast<int>(totals[CountSteps]), totals[CountNonlinearIterations],
           totals[CountConvergenceFailures], s.fEvaluations, static_cast<double>(s.fSeconds),
           totals[CountGEvaluations], static_cast<double>(s.gSeconds),
           totals[CountJacobianEvaluations], s.jacEvaluations, tolScale,
           cvodeJacGroupCount(in) != 0 ? "yes" : "no");
    fmiLog(instance, fmi2OK,
           "Rejected count\n"
           "    Number of external steps                 : %d\n"
           "    Number of internal steps                 : %d\n"
           "    Number of f function evaluations         : %d (%.2f s)\n"
           "    Number of Jac function evaluations       : %d\n",
           s.rejectedExternalSteps, s.rejectedInternalSteps, s.rejectedFEvaluations,
           static_cast<double>(s.rejectedFSeconds), s.rejectedJacEvaluations);
  }
  IntegratorFree(instance, instance);
}

void IntegratorFree(FmuInstance* owner, FmuInstance* target) {
  CoSimIntegrator* in = target->owned.integrator;
  if (in == nullptr) return;
  const fmi2CallbackFunctions* cb = owner->callbacks;
  if (in->cvodeMem != nullptr) CVodeFree(&in->cvodeMem);
  if (in->linearSolver != nullptr) SUNLinSolFree(in->linearSolver);
  if (in->jacobian != nullptr) SUNMatDestroy(in->jacobian);
  for (N_Vector* v : {&in->y, &in->abstol, &in->ewt, &in->ftemp, &in->ysave})
    if (*v != nullptr) {
      N_VDestroy_Serial(*v);  // y does not own its data: the instance's X stays
      *v = nullptr;
    }
  if (in->context != nullptr) SUNContext_Free(&in->context);
  for (double* p : {in->outputsPrev, in->inputDerivatives, in->inputBase, in->vectorValues})
    if (p != nullptr) cb->freeMemory(p);
  cb->freeMemory(in);
  target->owned.integrator = nullptr;
}
