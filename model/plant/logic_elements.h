// The element kinds with memory of the discrete command logic (level regulator and pump
// commands): the pulse element IMP, the on-delay element TEX, the edge-set latch RAZ and the
// reset-priority flip-flop HOP. Each kind is one routine over an instance record of W slots,
// when-clause numbers k, time-event flag j (model/data/time_events.h) and pre-value slots
// (PreSlotOf, model/data/discrete_variables.h); the blocks keep their instances as constexpr tables
// and call the routines in evaluation order, checking the tables with IsValidElement. The gates
// between them are logic::Step tables (model/plant/logic_steps.h).
//
// Booleans are doubles: an input is true when it is not 0.0 (a NaN included); outputs are
// written as 1.0 or 0.0, and initial inputs are copied as they are. Between events every
// element holds the values computed from its pre values; its when-clauses fire only at event
// calls, or all in order while evaluationInProgress is set.
#pragma once

#include "model/data/discrete_variables.h"
#include "model/kit/equation_kit.h"
#include "model/kit/model_data.h"

// ---- Clause conditions ------------------------------------------------------------------

// initial() in a condition: true on the initial call (initialCall 1, so not while a
// when-clause arms its flags) unless IUSER[10] is set; being true asks for another event
// iteration.
inline bool InitialOperator(ModelInstanceData* data, const int* IUSER) {
  ModelInstanceHeader& h = data->head;
  if (h.initialCall != 1 || IUSER[10] != 0) return false;
  h.iterateAgain = 1;
  return true;
}

// The trigger time that never fires.
constexpr double IdleTriggerTime = 1e60;

// ---- Pre elements -----------------------------------------------------------------------

// A Pre element: its output W[w] is the pre value of its input, the discrete variable W[of].
struct PreElement {
  int w;
  int preSlot;
};
constexpr PreElement PreOf(int w, int of) { return {w, PreSlotOf(of)}; }
constexpr bool IsValidElement(const PreElement& p) {
  return IsAuxiliary(p.w) && p.preSlot >= 0 && p.preSlot < ModelDiscreteCount;
}
inline void ReadPre(const PreElement& p, const ModelInstanceData* data, double* W) {
  W[p.w] = data->named.preValues[p.preSlot];
}

// ---- Elements with memory ---------------------------------------------------------------

// Pulse element: clause k initial() (yL := u0, trans := L when u0 holds, else 0.0), clause
// k + 1 its elsewhen on u (yL := 1.0, trans := modelTime + L), clause k + 2 on
// time >= trans with flag j (yL := 0.0). A rising u during a pulse restarts it.
struct ImpulseElement {
  int yL, trans;         // output and end time
  int u0, u, length;     // initial input, trigger input, pulse length
  int k;                 // first of its three clauses
  int j;                 // time-event flag of time >= trans
  int preYL, preTrans;   // pre-value slots of yL and trans
  bool lengthParameter = false;  // the length is DP[length], not W[length]
};

// On-delay element: clauses k initial() (yL := u0), k + 1 on u == 0.0 (yL := 0.0,
// trans := 1e60), k + 2 on u (trans := modelTime + delay), k + 3 on time >= trans with flag j
// (yL := 1.0). The output rises a delay after u rose and falls with u.
struct OnDelayElement {
  int yL, trans;
  int u0, u, delay;
  int k;  // first of its four clauses
  int j;
  int preYL, preTrans;
  bool delayParameter = false;  // the delay is DP[delay], not W[delay]
};

// Edge-set latch: clause k initial() (xL := x0); then r resets at every evaluation; clause
// k + 1 on s sets xL := NOT r.
struct EdgeSetLatch {
  int xL;
  int x0, s, r;
  int k;  // first of its two clauses
  int preXL;
};

// Reset-priority flip-flop: clause k initial() (xL := x0); then at every evaluation r resets,
// else s sets, else xL keeps its value.
struct ResetFlipFlop {
  int xL;
  int x0, s, r;
  int k;
  int preXL;
};

namespace logic_detail {
constexpr bool Clauses(int k, int count) { return k >= 0 && k + count <= ModelWhenClauseCount; }
constexpr bool PreSlot(int p) { return p >= 0 && p < ModelDiscreteCount; }
constexpr bool TimeFlag(int j) { return j >= 0 && j < ModelTimeEventCount; }
}  // namespace logic_detail

constexpr bool IsValidElement(const ImpulseElement& e) {
  using namespace logic_detail;
  return IsAuxiliary(e.yL) && IsAuxiliary(e.trans) && IsAuxiliary(e.u0) && IsAuxiliary(e.u) &&
         (e.lengthParameter ? IsParameter(e.length) : IsAuxiliary(e.length)) && Clauses(e.k, 3) && TimeFlag(e.j) && PreSlot(e.preYL) &&
         PreSlot(e.preTrans);
}
constexpr bool IsValidElement(const OnDelayElement& e) {
  using namespace logic_detail;
  return IsAuxiliary(e.yL) && IsAuxiliary(e.trans) && IsAuxiliary(e.u0) && IsAuxiliary(e.u) &&
         (e.delayParameter ? IsParameter(e.delay) : IsAuxiliary(e.delay)) && Clauses(e.k, 4) && TimeFlag(e.j) && PreSlot(e.preYL) &&
         PreSlot(e.preTrans);
}
constexpr bool IsValidElement(const EdgeSetLatch& e) {
  using namespace logic_detail;
  return IsAuxiliary(e.xL) && IsAuxiliary(e.x0) && IsAuxiliary(e.s) && IsAuxiliary(e.r) &&
         Clauses(e.k, 2) && PreSlot(e.preXL);
}
constexpr bool IsValidElement(const ResetFlipFlop& e) {
  using namespace logic_detail;
  return IsAuxiliary(e.xL) && IsAuxiliary(e.x0) && IsAuxiliary(e.s) && IsAuxiliary(e.r) &&
         Clauses(e.k, 1) && PreSlot(e.preXL);
}

// ---- Initial forms ----------------------------------------------------------------------
// The values an element takes in the initial equations, before any of its when-clauses has
// fired: what its initial() clause gives, then the reset and set inputs that act at every
// evaluation. The trigger time of an on-delay is not set here: it keeps its pre value, which
// the initial section restores.

// yL := u0, trans := the pulse length while u0 holds, else 0.0.
void ImpulseStart(const ImpulseElement& e, double* W, const double* DP = nullptr);
// yL := u0.
void OnDelayStart(const OnDelayElement& e, double* W);
// xL := x0, then 0.0 while r holds (the set input acts on its edge only).
void EdgeSetStart(const EdgeSetLatch& e, double* W);
// xL := x0, then 0.0 while r holds, else 1.0 while s holds.
void ResetPriorityStart(const ResetFlipFlop& e, double* W);

// DP: the parameters, read only by an element whose length or delay is a parameter.
void Impulse(const ImpulseElement& e, ModelInstanceData* data, double* W, const double* DUSER,
             const int* IUSER, const double* DP = nullptr);
void OnDelay(const OnDelayElement& e, ModelInstanceData* data, double* W, const double* DUSER,
             const int* IUSER, const double* DP = nullptr);
void EdgeSet(const EdgeSetLatch& e, ModelInstanceData* data, double* W, const int* IUSER);
void ResetPriority(const ResetFlipFlop& e, ModelInstanceData* data, double* W,
                   const int* IUSER);
