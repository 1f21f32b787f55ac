// The steps of the mixed-system frame (model/kit/mixed_system.h).
#include "model/kit/mixed_system.h"

#include <algorithm>

#include "solvers/kavnl.h"
#include "source/messages.h"
#include "source/relations.h"

namespace {

// The stages of the re-check: the recording of the crossing values before the step, the check
// of the solution, and (after a shortened step) the check of the moved point.
constexpr int StageRecord = -1;
// The phases: done, checking the solution, checking a moved point.
constexpr int PhaseDone = 0;
constexpr int PhaseSolution = 1;
constexpr int PhaseMoved = 2;

bool Logged(const int* IUSER) { return (IUSER[1] & LogRelationChanges) != 0; }

// The relation of a discrete expression at the current W; its value, 0 or 1.
int EvaluateDiscrete(const DiscreteExpressionEntry& e, ModelInstanceData* data, const double* W,
                     double* Z, const int* IUSER) {
  return EvaluateRelation(data, Z, IUSER, e.relation, W[e.lhs], 0.0);
}

// The earliest crossing of a step (c) and the next distinct one (c2), as fractions of it.
struct Crossings {
  double c = 1.0;
  double c2 = 1.0;

  void Add(double before, double after, double tie) {
    if (!(before * after < 0)) return;
    const double t = before / (before - after);
    if (t < c) {
      if (c - tie > t) c2 = c;
      c = t;
    } else if (c2 - tie > t && t > c + tie) {
      c2 = t;
    }
  }
};

}  // namespace

void SetDiscreteStartValues(const MixedSystemShape& m, ModelInstanceData* data, const double* W,
                            double* Z, const int* IUSER) {
  const ModelInstanceHeader& h = data->head;
  if (h.initialCall == 0 && !(h.modelTime == h.initialTime)) return;
  for (int i = 0; i < m.discreteCount; ++i) {
    const DiscreteExpressionEntry& e = m.discretes[i];
    *DiscreteExpression(data, e.number) = AsReal(EvaluateDiscrete(e, data, W, Z, IUSER) != 0);
  }
}

bool FixPointPassBegins(const MixedSystemShape& m, FixPointLoop& loop, ModelInstanceData* data,
                        const int* IUSER) {
  ModelInstanceHeader& h = data->head;
  if (h.nonlinearFailure != 0 && h.eventActive != 0 && !loop.retry) {
    // Another event iteration may get past the failure.
    h.iterateAgain = 1;
    h.relationChanged = 1;
    h.nonlinearFailure = 0;
    h.newEventHold = 1;
    return false;
  }
  if (!loop.retry) return false;
  if (h.nonlinearFailure != 0 && loop.count > 0 && (IUSER[1] & KavNLQuietFlag) == 0)
    RuntimeMessage(FixPointRetryText);
  loop.retry = false;
  h.nonlinearFailure = 0;
  loop.count += 1;
  if (loop.count <= m.limits.passes) return true;
  if (Logged(IUSER)) RuntimeMessageValue(FixPointNotConvergedText, h.modelTime);
  if (h.iterateAgain == 0) h.nonlinearFailure = 1;
  return false;
}

void FixPointRecheck(const MixedSystemShape& m, FixPointLoop& loop, ModelInstanceData* data,
                     double* W, double* Z, const int* IUSER) {
  const ModelInstanceHeader& h = data->head;
  const ModelNamedAreas& a = data->named;
  const MixedSystemMemories memories = MixedSystemOf(data, m.system);
  const bool shorten = h.eventActive != 0 && loop.count >= 2;
  int phase = PhaseSolution;
  for (int stage = StageRecord; phase != PhaseDone; ++stage) {
    Crossings step;
    if (stage != StageRecord) {
      // The discrete expressions at the solution, or at the moved point.
      for (int i = 0; i < m.discreteCount; ++i) {
        const DiscreteExpressionEntry& e = m.discretes[i];
        const double value = AsReal(EvaluateDiscrete(e, data, W, Z, IUSER) != 0);
        double& frozen = *DiscreteExpression(data, e.number);
        if (IUSER[3] != 0 || frozen == value) continue;
        loop.retry = true;
        frozen = value;
        if (Logged(IUSER)) {
          EvaluateDiscrete(e, data, W, Z, IUSER);
          VariableAtTimeMessage(e.name, value, h.modelTime);
        }
      }
    }
    if (shorten) {
      // The crossing values before the step, or the crossings along it.
      for (int i = 0; i < m.discreteCount; ++i) {
        const int k = m.crossingRelations[i];
        double& before = memories.crossingOld[i];
        if (stage == StageRecord)
          before = a.relationActive[k] != 0 ? a.relationValue[k] : 0.0;
        else
          step.Add(before, a.relationValue[k], m.limits.tie);
      }
    }
    if (stage == StageRecord) continue;
    if (phase == PhaseMoved) break;
    phase = PhaseMoved;
    double c = step.c;
    if (c < 1 - m.limits.increment) {
      loop.retry = true;
      c = std::min((c + step.c2) / 2, c + m.limits.increment);
      if (Logged(IUSER)) RuntimeMessageValue(ShorterAttemptText, c);
    } else {
      c = 1.0;
      phase = PhaseDone;
    }
    // Back along the step to c of it; the point reached starts the next step.
    for (int j = 0; j < m.blendCount; ++j) {
      double& w = W[m.blend[j]];
      double& old = memories.blendOld[j];
      if (c < 1) w = old + c * (w - old);
      old = w;
    }
  }
}

bool MixedSystemEnd(ModelInstanceData* data, int* QiErr) {
  const int failure = data->head.nonlinearFailure;
  if (failure == 0) return true;
  *QiErr = failure;
  return false;
}
