// CoSimIntegrator: the CVODE integrator of a co-simulation instance and the vectors around it.
#pragma once

#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sundials/sundials_linearsolver.h>
#include <sundials/sundials_matrix.h>

#include <cstdint>

#include "fmi/fmi_instance.h"

// Passes of the stepping loops in a row that leave the time where it was (time events that do
// not advance, too-close targets, roots at the same time) before the step fails; chosen, far
// beyond any sound run.
constexpr int MaxPassesWithoutProgress = 100;

// Model evaluations that one communication step may make with CVODE (right-hand sides, the
// Jacobian's columns, root functions, and the output fetch that starts each pass towards the
// target, one pass per event) before it ends as a failure; chosen, far beyond the most any
// sound run makes in one step, few enough that a step the integrator cannot carry on ends
// within seconds.
constexpr uint64_t MaxStepEvaluations = 10000;

// Work counters, copied whole by FMU-state save and restore. Processor times in clock ticks
// until the report turns them into seconds.
struct IntegratorStatistics {
  int32_t externalSteps;
  int32_t internalSteps;
  int32_t jacEvaluations;
  int32_t fEvaluations;
  float fSeconds;
  float gSeconds;
  float cpuStart;
  int32_t rejectedExternalSteps;
  int32_t rejectedInternalSteps;
  int32_t rejectedFEvaluations;
  int32_t rejectedJacEvaluations;
  float rejectedFSeconds;
  // CVODE's own counts of the segments before its last restart (CVodeReInit starts them
  // again); the report adds those of the running segment.
  int32_t nonlinearIterations;
  int32_t convergenceFailures;
  int32_t gEvaluations;
  int32_t directJacobianEvaluations;
};

// Adds CVODE's counts since its last (re)initialisation (internal steps, nonlinear iterations
// and convergence failures, root-function and Jacobian evaluations) to s; a query that fails
// adds nothing, and is logged when instance is given.
void IntegratorAddSegmentCounts(void* cvodeMem, IntegratorStatistics& s, FmuInstance* instance);

struct CoSimIntegrator {
  N_Vector y;            // over the instance's X: CVODE reads and writes the states there
  void* cvodeMem;
  N_Vector abstol;
  N_Vector ewt;          // error weights fetched for each Jacobian
  N_Vector ftemp;        // right-hand side at a perturbed state
  N_Vector ysave;        // state components saved while a column group is perturbed
  double tInputBase;
  double* inputDerivatives;
  double* inputBase;
  int inputDerivativesSet;
  double* outputsPrev;
  double tOutputsPrev;
  IntegratorStatistics statistics;

  // What CVODE 6 needs beyond the vectors: its context, the dense matrix and linear solver.
  SUNContext context;
  SUNMatrix jacobian;
  SUNLinearSolver linearSolver;
  // The step hook and the emulation of normal mode over single internal steps.
  int (*stepHook)(void* userData);
  int pendingRoot;       // a root found beyond the last target, not yet reported
  double pendingRootTime;
  long maxNumSteps;      // internal steps one call may take towards its target
  double initialStep;    // the initial step last set explicitly; 0 while CVODE estimates it
  int running;           // inside a CVODE call: freeing must wait until it returns
  int freePending;
  int jacGroupCount;     // column groups of the difference-quotient Jacobian; 0: column by column
  // The first root-function evaluation after a (re)start gives CVODE the signs it watches: one
  // that contradicts a relation's value ends the call (as a root-function failure, not
  // reported) so that an event pass settles the relation before CVODE starts from it.
  int restartCheck;      // the next root-function evaluation is the first since a (re)start
  int eventPassDue;      // it found a contradiction
  // The work of the running communication step: its start, the model evaluations it has made,
  // and whether it has made as many as it may (every further one is refused).
  double stepStart;
  uint64_t stepEvaluations;
  int workBoundReached;
  // In the integrator part of an FMU-state copy only: the values of abstol, ewt, ftemp and
  // ysave, nx doubles each (a copy holds values, no vectors of the instance's solver).
  double* vectorValues;
  uint64_t vectorLength;
};

// CVode in normal mode towards tout with the step hook (fmi/integrator.cpp): the same internal
// steps, flags, times and states as normal mode, and a step-event request of the hook ends
// the call like a root.
int CVodeNormalWithHook(FmuInstance* instance, double tout, double* tret);

// The column-group count of the integrator's difference-quotient Jacobian.
void cvodeSetJacGroupCount(CoSimIntegrator* in, int groups);
int cvodeJacGroupCount(const CoSimIntegrator* in);

// Processor time in clock ticks of one millisecond (the statistics' unit).
float IntegratorProcessorTicks();

// Starts the count of the model evaluations of a communication step at the instance time.
void IntegratorBeginStep(FmuInstance* instance);
// Counts one model evaluation of the running step; false, once the step has made as many as it
// may: the evaluation is not made and the step is ending.
bool IntegratorCountEvaluation(CoSimIntegrator* in);

// Evaluates the model at CVODE's point (t, y) with evaluate(instance), then gives the instance
// back its own states, time and inputs; what was computed belongs to (t, y), so the computed
// level is left at 0. The processor time used is added to seconds; nothing is thrown.
template <class Evaluate>
fmi2Status IntegratorEvaluateAt(FmuInstance* instance, double t, N_Vector y, float& seconds,
                                Evaluate evaluate) {
  if (!IntegratorCountEvaluation(instance->owned.integrator)) return fmi2Error;
  const float start = IntegratorProcessorTicks();
  double* keptX = instance->vars.X;
  const double keptTime = instance->progress.time;
  fmi2Status r = fmi2Error;
  // What the evaluation logs is that of a trial, which the integrator may reject and retry.
  ++instance->logging.trialDepth;
  try {
    ExtrapolateInputs(instance, t);
    instance->vars.X = N_VGetArrayPointer(y);
    instance->progress.computedLevel = 0;
    instance->progress.time = t;
    r = evaluate(instance);
  } catch (...) {
    r = fmi2Error;
  }
  --instance->logging.trialDepth;
  ExtrapolateInputs(instance, keptTime);
  instance->progress.time = keptTime;
  instance->vars.X = keptX;
  instance->progress.computedLevel = 0;
  seconds += IntegratorProcessorTicks() - start;
  return r;
}

// CVODE's callbacks (fmi/cvode_jacobian.cpp).
int cvodeRhsFn(double t, N_Vector y, N_Vector ydot, void* instance);
int cvodeJacFn(double t, N_Vector y, N_Vector fy, SUNMatrix Jac, void* instance, N_Vector tmp1,
               N_Vector tmp2, N_Vector tmp3);
