// The equation shapes of the generated blocks, each written once: attribute asserts, the
// relation pair of the limiters and opening angles, scalar equations solved as
// numerator / denominator, when-clauses, time comparisons, the re-initialisation of a state
// and the stored texts. The block frame, the section guards, the call-site record and the
// single relation are in model/kit/sections.h; checked division, powers and arcsine in
// source/checked.h; the nonlinear solve frame in model/kit/nonlinear_system.h.
//
// Every shape reads and writes only the record, the arrays it is given and the runtime; texts
// are literals, and nothing is formatted or allocated unless a check fails.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "model/kit/sections.h"
#include "source/arrays.h"
#include "source/checked.h"
#include "source/context.h"
#include "source/timeevents.h"

// ---- Attribute asserts ------------------------------------------------------------------

// Reports a failed bound: the condition text at error level, then "Value is: " with v printed
// by "%*.*g" with width 1 and precision 10, and the model error. Does not return.
void AttributeAssertFailed(double v, const char* conditionText);

// The min and the max attribute of a variable; the texts are the model's, such as
// "Bache1.pro.d >= 1E-009". A NaN fails both; a value on the bound passes.
inline void AssertMin(double v, double min, const char* conditionText) {
  if (!(v >= min)) AttributeAssertFailed(v, conditionText);
}
inline void AssertMax(double v, double max, const char* conditionText) {
  if (!(v <= max)) AttributeAssertFailed(v, conditionText);
}

// Both attributes of one variable, as tables keep them; a null text means no such bound.
struct AttributeBounds {
  const char* minText;
  double min;
  const char* maxText;
  double max;
};
inline void AssertBounds(double v, const AttributeBounds& b) {
  if (b.minText != nullptr) AssertMin(v, b.min, b.minText);
  if (b.maxText != nullptr) AssertMax(v, b.max, b.maxText);
}

// ---- Relations --------------------------------------------------------------------------

// One relation as the tables keep it: its number, operator and the model's two texts (the
// crossing text is the two sides in parentheses joined by a minus sign).
struct RelationEntry {
  int k;
  RelationOperator op;
  const char* relationText;
  const char* crossingText;
};

inline int EvaluateRelation(ModelInstanceData* data, double* Z, const int* IUSER,
                            const RelationEntry& r, double a, double b, double nominal = 1.0) {
  return EvaluateRelation(data, Z, IUSER, r.k, a, b, r.op, r.relationText, r.crossingText,
                          nominal);
}

// The limiter and the opening-angle shape: the upper relation (a > upperBound) first; only
// when it does not hold the lower one (a < lowerBound). A lower relation that is skipped keeps
// its crossing value, scale, indicators and truth.
enum class Band { Above, Below, Between };
inline Band RelationBand(ModelInstanceData* data, double* Z, const int* IUSER,
                         const RelationEntry& upper, const RelationEntry& lower, double a,
                         double upperBound, double lowerBound) {
  if (EvaluateRelation(data, Z, IUSER, upper, a, upperBound) != 0) return Band::Above;
  if (EvaluateRelation(data, Z, IUSER, lower, a, lowerBound) != 0) return Band::Below;
  return Band::Between;
}

// The opening angle of a pipe on the tank wall, axis height zc and diameter D, at the level z:
// +pi/2 while the upper relation (z above zc + D/2) holds, -pi/2 while the lower one (z below
// zc - D/2) holds, else asin(0.5 (z - zc) / D) by checked division and checked arcsine. Between
// events the decided relations stand, so the arcsine is also taken with the level outside the
// pipe and fails only once 0.5 |z - zc| exceeds D; a NaN argument gives a NaN angle. pi is the
// tank's parameter `Bache1.pi`.
struct OpeningAngleShape {
  RelationEntry upper;
  RelationEntry lower;
  const char* numeratorText;  // "0.5*(Bache1.z-Bache1.zs2)"
  const char* diameterText;   // "Bache1.ds2"
  const char* argumentText;   // "0.5*(Bache1.z-Bache1.zs2)/Bache1.ds2"
};
inline double OpeningAngle(ModelInstanceData* data, double* Z, const int* IUSER,
                           const OpeningAngleShape& s, double z, double zc, double D,
                           double pi) {
  switch (RelationBand(data, Z, IUSER, s.upper, s.lower, z, zc + D / 2.0, zc - D / 2.0)) {
    case Band::Above:
      return pi / 2.0;
    case Band::Below:
      return (-pi) / 2.0;
    case Band::Between:
      break;
  }
  return CheckedAsin(SafeDivide(0.5 * (z - zc), s.numeratorText, D, s.diameterText),
                     s.argumentText);
}

// ---- Scalar equations -------------------------------------------------------------------

// The value of IUSER[1] that reports minimum-norm solutions of singular scalar equations.
constexpr int MinimumNormMessageFlag = 4096;

// How a scalar equation treats a zero denominator: the flags of ScalarSystemSingularError.
enum class ScalarForm : int {
  FixPoint = 0,   // inside the fix-point loop of a mixed system: a message, and the loop retries
  Singular = 2,   // the denominator depends on variables
  AlwaysSingular = 3,  // the denominator is built from parameters only
};

// The unknown's Modelica name and the model's texts of numerator and denominator, quoted
// exactly (leading blanks included).
struct ScalarEquationText {
  const char* name;
  const char* numeratorText;
  const char* denominatorText;
};

// The zero-denominator branch of ScalarEquation (x holds the preset).
void ScalarEquationSingular(double& x, double numerator, double denominator, ScalarForm form,
                            const ScalarEquationText& text, ModelInstanceData* data,
                            const int* IUSER);

// x := numerator / denominator for an unknown that occurs linearly. x takes the preset first
// (0.0, a temporary or its step-history entry, as the equation has it); the operands
// never read x. A denominator that is not 0 (NaN included) divides. With a zero denominator:
//   AlwaysSingular  "Scalar system is always singular" through the error path, whatever the
//                   numerator;
//   Singular        a numerator that is not 0 (NaN included) fails with "Singular
//                   inconsistent scalar system"; a zero one keeps the preset and, only under
//                   IUSER[1] value 4096, reports the minimum-norm solution;
//   FixPoint        as Singular, except that the inconsistent case only sends the message
//                   and sets nonlinearFailure := 1.
inline void ScalarEquation(double& x, double preset, double numerator, double denominator,
                           ScalarForm form, const ScalarEquationText& text,
                           ModelInstanceData* data, const int* IUSER) {
  x = preset;
  if (denominator != 0) {
    x = numerator / denominator;
    return;
  }
  ScalarEquationSingular(x, numerator, denominator, form, text, data, IUSER);
}

// ---- When-clauses -----------------------------------------------------------------------

// A when-clause k (0..149) with a scalar condition; condition() returns the Boolean (a
// Boolean kept as a double is true when not 0.0, NaN included). The clauses of one
// when/elsewhen chain share `handled`, cleared before the chain. Returns true when the body
// runs now.
//   Initial call: the condition is evaluated with initialCall 2 (initial() reads false) and
//   both flags arm with its negation, so a clause true from the start waits for a rising
//   edge; a constant condition arms with its constant.
//   Then: while the condition holds (or evaluationInProgress is set), the clause fires when
//   its accepted flag is armed at an event, or always under evaluationInProgress: it asks for
//   another event iteration and disarms its working flag; the body runs unless the chain has
//   run one already. While the condition is false, a disarmed clause re-arms its working
//   flag; the driver accepts the working flags when an event iteration converges.
template <typename Condition>
bool WhenClause(ModelInstanceData* data, int k, Condition&& condition, bool& handled) {
  ModelInstanceHeader& h = data->head;
  ModelNamedAreas& a = data->named;
  if (h.initialCall != 0) {
    h.initialCall = 2;
    const int32_t armed = condition() ? 0 : 1;
    a.whenEdgePre[k] = armed;
    a.whenEdgeNext[k] = armed;
    h.initialCall = 1;
  }
  if (condition() || h.evaluationInProgress != 0) {
    if ((a.whenEdgePre[k] != 0 && h.eventActive != 0) || h.evaluationInProgress != 0) {
      h.iterateAgain = 1;
      a.whenEdgeNext[k] = 0;
      if (!handled) {
        handled = true;
        return true;
      }
    }
    return false;
  }
  if (a.whenEdgePre[k] == 0) a.whenEdgeNext[k] = 1;
  return false;
}

// A when-clause over a vector condition with the latches first .. first + count - 1;
// condition() builds the condition vector (count elements) in the thread's buffers. The
// initial call arms each latch with the negation of its element and releases the vector
// (MarkRelease); then the elements go through ArrayWhenEdges, except under
// evaluationInProgress, when the body runs without touching the latches. The caller releases
// the temporaries (RuntimeSectionReset) after the clause.
template <typename Condition>
bool WhenClauseVector(ModelInstanceData* data, int first, int count, Condition&& condition,
                      bool& handled) {
  ModelInstanceHeader& h = data->head;
  ModelNamedAreas& a = data->named;
  if (h.initialCall != 0) {
    h.initialCall = 2;
    const IntegerArray initial = condition();
    h.initialCall = 1;
    for (int i = 0; i < count; ++i) {
      const int32_t armed = initial.data[i] == 0 ? 1 : 0;
      a.whenEdgePre[first + i] = armed;
      a.whenEdgeNext[first + i] = armed;
    }
    MarkRelease();
  }
  if (h.evaluationInProgress == 0) {
    const IntegerArray pre = IntegerArrayOnData(&a.whenEdgePre[first], 1, count);
    const IntegerArray next = IntegerArrayOnData(&a.whenEdgeNext[first], 1, count);
    if (ArrayWhenEdges(condition(), pre, next, h.eventActive, &h.iterateAgain) == 0)
      return false;
  }
  if (handled) return false;
  handled = true;
  return true;
}

// ---- Time comparisons -------------------------------------------------------------------

// Relative width of the instant of a time event.
constexpr double TimeEventTolerance = 4e-14;

// The condition time >= T with its flag (an entry of named.timeEventReached, or
// named.heatStepActive). Only on the initial call or at an event: a T that lies more than
// 4e-14 (|modelTime| + DUSER[3]) ahead is registered as a time event and clears the flag;
// otherwise (a NaN T included) the flag becomes 1, and on its rise asks for another event
// iteration when modelCallMode is not 0 and, for the conditions that ask for it, sets
// relationChanged.
// Returns the flag, which is the condition's value at every call.
inline int32_t TimeReached(ModelInstanceData* data, const double* DUSER, double T,
                           int32_t& flag, bool relationChangedOnRise = false) {
  ModelInstanceHeader& h = data->head;
  if (h.initialCall == 0 && h.eventActive == 0) return flag;
  if (T - TimeEventTolerance * (std::fabs(h.modelTime) + DUSER[3]) > h.modelTime) {
    RegisterTimeEvent(T, data);
    flag = 0;
    return flag;
  }
  if (flag == 0) {
    if (h.modelCallMode != 0) h.iterateAgain = 1;
    if (relationChangedOnRise) h.relationChanged = 1;
  }
  flag = 1;
  return flag;
}

// ---- Re-initialisation of a state -------------------------------------------------------

// The one state the crossing section re-initialises; the driver applies a deferred value to
// it at the start of the next event iteration (ModelPendingCopyHook).
constexpr int ReinitState = 39;

// reinit(X[39], value): written now when modelCallMode is 0, else deferred to the driver;
// either way the state counts as re-initialised.
inline void Reinit(ModelInstanceData* data, double* X, double value) {
  ModelInstanceHeader& h = data->head;
  if (h.modelCallMode == 0) {
    X[ReinitState] = value;
  } else {
    h.pendingReinitValue = value;
    h.pendingReinit = 1;
  }
  h.statesReinitialised = 1;
}

// ---- Stored texts -----------------------------------------------------------------------

// The model stores a text of more than 400 characters as its first 397 and "...". Use as
//   constexpr auto kText = StoredText("...");   and pass kText.text.
constexpr size_t StoredTextLimit = 400;
constexpr size_t StoredTextKept = StoredTextLimit - 3;

template <size_t N>
struct StoredTextBuffer {
  char text[N <= StoredTextLimit + 1 ? N : StoredTextLimit + 1];
};

template <size_t N>
constexpr StoredTextBuffer<N> StoredText(const char (&source)[N]) {
  StoredTextBuffer<N> stored{};
  const size_t length = N - 1;
  const size_t kept = length <= StoredTextLimit ? length : StoredTextKept;
  for (size_t i = 0; i < kept; ++i) stored.text[i] = source[i];
  if (kept < length)
    for (size_t i = kept; i < StoredTextLimit; ++i) stored.text[i] = '.';
  return stored;
}
