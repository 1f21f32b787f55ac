// The mixed systems of the model: a nonlinear system whose equations read discrete values
// (the frozen states of relations, the discrete expressions "discreteexpr_N."), solved inside
// a fix-point loop over those values, with a step shortened to the first relation crossing
// during event iterations. One frame, one constexpr table per system.
//
// A system is written as
//   constexpr MixedSystemTable<4, 47> kInlet = {
//       SystemSimulation4, DiscreteStartValues::FromRelations,
//       {{74, "discreteexpr_74.", {43, RelationOperator::Greater, "SourceP3.Q > 0",
//                                  "(SourceP3.Q)-(0)"}, 109},
//        ...},                      // the discrete expressions, in the order of the re-check
//       {43, 44, 45, 46},           // their relations, in the order of the crossing search
//       {121, 129, 1431, ...}};     // the blend list: every W slot the body assigns
//   static_assert(IsValidMixedSystem(kInlet, kInletSolve), "...");
// with kInletSolve the NonlinearSystemTable (SolveKind::FixPoint, same ModelSystem) of the
// nonlinear system inside, and solved inside its block as
//   if (!SolveMixedSystem(kInlet, kInletSolve, modelData, X, W, Z, IUSER, QiErr, equations,
//                         residual, jacobian)) {
//     BlockExitWithSystems(modelData, QiErr);
//     return;
//   }
//   ... the equations after the system
// where
//   equations()  the equations of one pass before the nonlinear system, with the discrete
//                expressions frozen: the pass-head selections, linear systems
//                (model/kit/linear_system.h), scalar equations of ScalarForm::FixPoint and the
//                explicit equations between them; [] {} for a system without any. A model
//                error here ends the model call.
//   residual, jacobian  as SolveNonlinearSystem takes them (model/kit/nonlinear_system.h). The
//                solve frame runs whole on every pass, from its set-up on, so its start values
//                are taken anew each time and replace the moved values of its unknowns.
//
// A system whose pass does more than the equations and one nonlinear solve (the pass of
// simulation.nonlinear[3] runs its own solve among its equations) runs SolveMixedSystemPasses
// over its MixedSystemShape, with one callable for its whole pass.
//
// What the frame does, in order:
//   1. DiscreteStartValues::FromRelations: on the initial call, or when modelTime equals
//      initialTime, each discrete expression takes the value of its relation, evaluated at the
//      current W (in the order of the re-check). Systems whose discrete start values are set by
//      an earlier section use SetElsewhere.
//   2. The fix-point loop, at most limits.passes passes. At its head: a failure
//      (nonlinearFailure) that stands at an event after a pass that changed nothing is handed
//      to the event iteration (iterateAgain, relationChanged and newEventHold := 1,
//      nonlinearFailure := 0) and the loop ends; a pass that changed nothing ends the loop;
//      otherwise "Fixed point iterating to handle problem." when a failure is pending (unless
//      IUSER[1] value 1024), the failure cleared, and the next pass, unless the limit is
//      passed: then "Fix point iteration did not converge at time :" with modelTime under
//      IUSER[1] value 2, and nonlinearFailure := 1 unless another event iteration is already
//      asked for.
//   3. A pass: equations(), the nonlinear solve (its failure goes to nonlinearFailure), then
//      the re-check: each discrete expression's relation is evaluated again at the solution,
//      and a value that differs (never while IUSER[3] is set, the integrator's Jacobian
//      sweep) is stored, asks for another pass and, under IUSER[1] value 2, is reported by
//      VariableAtTimeMessage after one more evaluation of the relation. During an event
//      iteration from the second pass on, the crossing values of the relations before and
//      after the solve give the fraction of the step at which each crosses zero; when the
//      first lies below 1 - limits.increment, every slot of the blend list moves back along
//      the step to min((c + c2) / 2, c + limits.increment) of it (c the first fraction, c2 the
//      next one more than limits.tie above it, 1 without one), "Shorter attempt for mixed
//      equation system" reports the factor under IUSER[1] value 2, another pass is asked for,
//      and the relations are checked again at the moved point. In every pass the blend list
//      is recorded as the start of the next step.
//   4. A failure that stands after the loop goes to QiErr; SolveMixedSystem then returns
//      false, as it does when the solve frame leaves the block.
//
// The retry flag and the pass count are locals of one entry; the memories of the step
// (blendOld, crossingOld) are MixedSystemOf(data, system), written before they are read in
// every entry, so nothing they held before the call matters. Nothing is allocated.
#pragma once

#include "model/kit/equation_kit.h"
#include "model/kit/model_data.h"
#include "model/kit/nonlinear_system.h"

// When the discrete expressions take their start values.
enum class DiscreteStartValues : unsigned char {
  SetElsewhere,   // an earlier section of the model sets them
  FromRelations,  // the frame, on the initial call and at the initial time
};

// One discrete expression: its word DiscreteExpression(data, number), its message name, its
// relation and the W slot of the relation's left side (right side 0, nominal 1).
struct DiscreteExpressionEntry {
  int number;
  const char* name;  // "discreteexpr_N."
  RelationEntry relation;
  int lhs;
};

// The constants of the loop and of the step shortening.
struct MixedSystemLimits {
  int passes = 13;           // passes of the fix-point loop
  double increment = 0.001;  // the largest advance past the first crossing; a step is
                             // shortened when its first crossing lies below 1 - increment
  double tie = 1e-12;        // crossing fractions closer than this count as one
};

// The table of one mixed system with D discrete expressions and B slots in its blend list.
template <int D, int B>
struct MixedSystemTable {
  ModelSystem system;  // the nonlinear system inside, and the memories of its mixed system
  DiscreteStartValues start;
  DiscreteExpressionEntry discretes[D];  // in the order of the re-check
  int crossingRelations[D];              // the same relations, in the order of the crossing
                                         // search and of crossingOld
  int blend[B];                          // W slots, in the order of blendOld
  MixedSystemLimits limits = {};
};

namespace mixed_detail {
constexpr const MixedSystemLayout* LayoutOf(ModelSystem system) {
  for (const MixedSystemLayout& m : ModelMixedSystemLayouts)
    if (m.system == system) return &m;
  return nullptr;
}
}  // namespace mixed_detail

// A table seen without its sizes, for the frame's steps.
struct MixedSystemShape {
  ModelSystem system;
  DiscreteStartValues start;
  int discreteCount;
  const DiscreteExpressionEntry* discretes;
  const int* crossingRelations;
  int blendCount;
  const int* blend;
  MixedSystemLimits limits;
};

template <int D, int B>
constexpr MixedSystemShape ShapeOf(const MixedSystemTable<D, B>& t) {
  return {t.system, t.start, D, t.discretes, t.crossingRelations, B, t.blend, t.limits};
}

constexpr bool IsValidMixedShape(const MixedSystemShape& m) {
  const MixedSystemLayout* layout = mixed_detail::LayoutOf(m.system);
  if (layout == nullptr || layout->crossingCount != m.discreteCount) return false;
  if (m.blendCount != 0 && m.blendCount != layout->blendCount) return false;
  for (int i = 0; i < m.discreteCount; ++i) {
    const DiscreteExpressionEntry& e = m.discretes[i];
    if (e.number < 0 || e.number > DiscreteExpressionMax || e.name == nullptr) return false;
    if (e.relation.k < 1 || e.relation.k > ModelRelationCount || !IsAuxiliary(e.lhs)) return false;
    if (e.relation.relationText == nullptr || e.relation.crossingText == nullptr) return false;
    // The crossing order holds each relation of the re-check once.
    int found = 0;
    for (int j = 0; j < m.discreteCount; ++j)
      found += m.crossingRelations[j] == e.relation.k ? 1 : 0;
    if (found != 1) return false;
    for (int j = 0; j < i; ++j)
      if (m.discretes[j].relation.k == e.relation.k) return false;
  }
  for (int j = 0; j < m.blendCount; ++j)
    if (!IsAuxiliary(m.blend[j])) return false;
  const MixedSystemLimits& l = m.limits;
  return l.passes > 0 && l.increment > 0 && l.increment < 1 && l.tie >= 0;
}

template <int D, int B, int N>
constexpr bool IsValidMixedSystem(const MixedSystemTable<D, B>& t,
                                  const NonlinearSystemTable<N>& solve) {
  return solve.system == t.system && solve.kind == SolveKind::FixPoint &&
         IsValidMixedShape(ShapeOf(t));
}

// The texts of the frame.
constexpr const char* FixPointRetryText = "Fixed point iterating to handle problem.";
constexpr const char* FixPointNotConvergedText = "Fix point iteration did not converge at time :";
constexpr const char* ShorterAttemptText = "Shorter attempt for mixed equation system";

// The locals of one entry into the system's code.
struct FixPointLoop {
  bool retry = true;  // a pass changed a discrete expression or shortened its step
  int count = 0;      // passes begun
};

// ---- The steps of the frame -------------------------------------------------------------

// Step 1, under DiscreteStartValues::FromRelations.
void SetDiscreteStartValues(const MixedSystemShape& m, ModelInstanceData* data, const double* W,
                            double* Z, const int* IUSER);
// The loop head: true when a pass begins.
bool FixPointPassBegins(const MixedSystemShape& m, FixPointLoop& loop, ModelInstanceData* data,
                        const int* IUSER);
// After the solve of a pass: the re-check and the step shortening.
void FixPointRecheck(const MixedSystemShape& m, FixPointLoop& loop, ModelInstanceData* data,
                     double* W, double* Z, const int* IUSER);
// After the loop: a standing failure into QiErr; true when the equations after the system
// follow.
bool MixedSystemEnd(ModelInstanceData* data, int* QiErr);

// The frame over one callable for everything of a pass before the re-check (its equations
// and its solve): pass() returns false when the block goes to its exit.
template <typename Pass>
bool SolveMixedSystemPasses(const MixedSystemShape& m, ModelInstanceData* data, double* W,
                            double* Z, const int* IUSER, int* QiErr, Pass&& pass) {
  if (m.start == DiscreteStartValues::FromRelations) SetDiscreteStartValues(m, data, W, Z, IUSER);
  FixPointLoop loop;
  while (FixPointPassBegins(m, loop, data, IUSER)) {
    if (!pass()) return false;
    FixPointRecheck(m, loop, data, W, Z, IUSER);
  }
  return MixedSystemEnd(data, QiErr);
}

// Solves the mixed system. Returns true when the equations after it follow, false when the
// block goes to its exit (a failure that stands after the loop, or the solve frame's own
// exits: a refused system number, the Jacobian callable's 1 or 2).
template <int D, int B, int N, typename Equations, typename Residual, typename Jacobian>
bool SolveMixedSystem(const MixedSystemTable<D, B>& table, const NonlinearSystemTable<N>& solve,
                      ModelInstanceData* data, double* X, double* W, double* Z, int* IUSER,
                      int* QiErr, Equations&& equations, Residual&& residual, Jacobian&& jacobian) {
  return SolveMixedSystemPasses(ShapeOf(table), data, W, Z, IUSER, QiErr, [&] {
    equations();
    return SolveNonlinearSystem(solve, data, X, W, IUSER, QiErr, residual, jacobian);
  });
}
