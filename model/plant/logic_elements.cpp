// The element kinds of the discrete command logic (model/plant/logic_elements.h).
#include "model/plant/logic_elements.h"

namespace {

// The condition time >= trans of a timed element, on its flag.
bool TriggerReached(ModelInstanceData* data, const double* DUSER, const double* W, int trans,
                    int j) {
  // W[trans] is read when the condition is evaluated, so a trigger time written by an earlier
  // clause of the same call is the one compared.
  return TimeReached(data, DUSER, W[trans], data->named.timeEventReached[j]) != 0;
}

// The reset input wins over the set input; a latch has no set input here (s < 0).
void ApplyReset(int xL, int s, int r, double* W) {
  // With neither input true, xL is left as it is, so callers load it with x0 or its pre value
  // first.
  if (IsTrue(W[r]))
    W[xL] = 0.0;
  else if (s >= 0 && IsTrue(W[s]))
    W[xL] = 1.0;
}

}  // namespace

void ImpulseStart(const ImpulseElement& e, double* W, const double* DP) {
  const double length = e.lengthParameter ? DP[e.length] : W[e.length];
  W[e.yL] = W[e.u0];
  W[e.trans] = IsTrue(W[e.u0]) ? length : 0.0;
}

void OnDelayStart(const OnDelayElement& e, double* W) { W[e.yL] = W[e.u0]; }

void EdgeSetStart(const EdgeSetLatch& e, double* W) {
  W[e.xL] = W[e.x0];
  ApplyReset(e.xL, -1, e.r, W);
}

void ResetPriorityStart(const ResetFlipFlop& e, double* W) {
  W[e.xL] = W[e.x0];
  ApplyReset(e.xL, e.s, e.r, W);
}

void Impulse(const ImpulseElement& e, ModelInstanceData* data, double* W, const double* DUSER,
             const int* IUSER, const double* DP) {
  const ModelNamedAreas& a = data->named;
  const double* length = e.lengthParameter ? DP + e.length : W + e.length;
  // Starting from the pre values makes a call in which no clause fires hold the output and end
  // time.
  W[e.yL] = a.preValues[e.preYL];
  W[e.trans] = a.preValues[e.preTrans];
  bool chain = false;  // clause k and its elsewhen k + 1
  if (WhenClause(data, e.k, [&] { return InitialOperator(data, IUSER); }, chain))
    ImpulseStart(e, W, DP);
  if (WhenClause(data, e.k + 1, [&] { return IsTrue(W[e.u]); }, chain)) {
    W[e.yL] = 1.0;
    // A pulse of length 2 started at time 10 ends at 12; if u rises again at 11, trans moves to 13
    // and yL stays 1.0.
    W[e.trans] = data->head.modelTime + *length;
  }
  // A separate flag keeps this clause out of the elsewhen chain, so it can fire in the same call
  // as one above, and its 0.0 then wins.
  bool handled = false;
  if (WhenClause(data, e.k + 2, [&] { return TriggerReached(data, DUSER, W, e.trans, e.j); },
                 handled))
    W[e.yL] = 0.0;
}

void OnDelay(const OnDelayElement& e, ModelInstanceData* data, double* W, const double* DUSER,
             const int* IUSER, const double* DP) {
  const ModelNamedAreas& a = data->named;
  const double* delay = e.delayParameter ? DP + e.delay : W + e.delay;
  W[e.yL] = a.preValues[e.preYL];
  W[e.trans] = a.preValues[e.preTrans];
  bool initial = false, fall = false, rise = false, reached = false;
  if (WhenClause(data, e.k, [&] { return InitialOperator(data, IUSER); }, initial))
    OnDelayStart(e, W);
  if (WhenClause(data, e.k + 1, [&] { return W[e.u] == 0.0; }, fall)) {
    W[e.yL] = 0.0;
    // Cancels a pending rise: with a delay of 5, u rising at 10 gives trans 15, and a fall at 12
    // puts it out of reach.
    W[e.trans] = IdleTriggerTime;
  }
  if (WhenClause(data, e.k + 2, [&] { return IsTrue(W[e.u]); }, rise))
    W[e.trans] = data->head.modelTime + *delay;
  if (WhenClause(data, e.k + 3, [&] { return TriggerReached(data, DUSER, W, e.trans, e.j); },
                 reached))
    W[e.yL] = 1.0;
}

void EdgeSet(const EdgeSetLatch& e, ModelInstanceData* data, double* W, const int* IUSER) {
  W[e.xL] = data->named.preValues[e.preXL];
  bool initial = false, set = false;
  if (WhenClause(data, e.k, [&] { return InitialOperator(data, IUSER); }, initial))
    W[e.xL] = W[e.x0];
  // The reset follows the initial clause so that r overrides x0, and precedes the set clause,
  // whose NOT r gives 0.0 if s rises while r holds.
  ApplyReset(e.xL, -1, e.r, W);
  if (WhenClause(data, e.k + 1, [&] { return IsTrue(W[e.s]); }, set))
    W[e.xL] = AsReal(W[e.r] == 0.0);  // NOT r: a NaN r gives 0.0
}

void ResetPriority(const ResetFlipFlop& e, ModelInstanceData* data, double* W,
                   const int* IUSER) {
  W[e.xL] = data->named.preValues[e.preXL];
  bool initial = false;
  if (WhenClause(data, e.k, [&] { return InitialOperator(data, IUSER); }, initial))
    W[e.xL] = W[e.x0];
  // Unlike in EdgeSet, s acts by level: if s is still on when r drops, xL returns to 1.0 at that
  // evaluation.
  ApplyReset(e.xL, e.s, e.r, W);
}
