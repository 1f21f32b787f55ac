// Statements of the discrete logic as data: each step writes one auxiliary variable from a
// parameter, other auxiliary variables or an initial pre value, and a table of steps runs in
// its order. Booleans are stored as exactly 0.0 or 1.0; an operand reads as true when it is
// not 0.0 (a NaN included), so "and", "or" and the conditions take a NaN as true and "not"
// makes it false, while a copy passes it on unchanged.
#pragma once

#include "model/data/initial_pre_values.h"
#include "model/kit/sections.h"

namespace logic {

enum class Op : unsigned char {
  Copy,       // W[w] := W[a]
  Parameter,  // W[w] := DP[a]
  Pre,        // W[w] := initial pre-value slot a
  Not,        // W[w] := not W[a]
  And,        // W[w] := W[a] and W[b]
  Or,         // W[w] := W[a] or W[b]
  NotEqual,   // W[w] := W[a] != W[b] (a NaN on either side gives true)
  Reset,      // reset element: W[w] := W[a]; 0 if W[b]; else 1 if c >= 0 and W[c]
  Choose,     // W[w] := DP[b] if W[a] else DP[c]
  Supply,     // W[w] := DP[b] if W[a] else 0.0
};

struct Step {
  Op op;
  int w;
  int a;
  int b;
  int c;
};

constexpr Step Copy(int w, int from) { return {Op::Copy, w, from, -1, -1}; }
constexpr Step Parameter(int w, int dp) { return {Op::Parameter, w, dp, -1, -1}; }
// pre(W[of]), read from the slot the initial section stored for it.
constexpr Step Pre(int w, int of) { return {Op::Pre, w, InitialPreValueSlot(of), -1, -1}; }
constexpr Step Not(int w, int x) { return {Op::Not, w, x, -1, -1}; }
constexpr Step And(int w, int x, int y) { return {Op::And, w, x, y, -1}; }
constexpr Step Or(int w, int x, int y) { return {Op::Or, w, x, y, -1}; }
constexpr Step NotEqual(int w, int x, int y) { return {Op::NotEqual, w, x, y, -1}; }
// A reset element with state W[w], initial value W[initial], reset W[reset] and, where the
// element has one, set input W[set]: the reset wins over the set input.
constexpr Step Reset(int w, int initial, int reset, int set = -1) {
  return {Op::Reset, w, initial, reset, set};
}
constexpr Step Choose(int w, int condition, int ifTrue, int ifFalse) {
  return {Op::Choose, w, condition, ifTrue, ifFalse};
}
constexpr Step Supply(int w, int condition, int value) {
  return {Op::Supply, w, condition, value, -1};
}

constexpr bool IsValidStep(const Step& s) {
  if (!IsAuxiliary(s.w)) return false;
  switch (s.op) {
    case Op::Copy:
    case Op::Not: return IsAuxiliary(s.a);
    case Op::Parameter: return IsParameter(s.a);
    case Op::Pre: return s.a >= 0 && s.a < ModelInitialPreValueCount;
    case Op::And:
    case Op::Or:
    case Op::NotEqual: return IsAuxiliary(s.a) && IsAuxiliary(s.b);
    case Op::Reset: return IsAuxiliary(s.a) && IsAuxiliary(s.b) && (s.c == -1 || IsAuxiliary(s.c));
    case Op::Choose: return IsAuxiliary(s.a) && IsParameter(s.b) && IsParameter(s.c);
    case Op::Supply: return IsAuxiliary(s.a) && IsParameter(s.b);
  }
  return false;
}

// Every step of a table (an array or a std::array of steps) is valid.
template <typename Steps>
constexpr bool IsValidProgram(const Steps& steps) {
  for (const Step& s : steps)
    if (!IsValidStep(s)) return false;
  return true;
}

// pre: the initial pre-value slots (InitialPreValues); only Pre steps read it.
inline void RunStep(const Step& s, double* W, const double* DP, const double* pre) {
  switch (s.op) {
    case Op::Copy: W[s.w] = W[s.a]; break;
    case Op::Parameter: W[s.w] = DP[s.a]; break;
    case Op::Pre: W[s.w] = pre[s.a]; break;
    case Op::Not: W[s.w] = AsReal(!IsTrue(W[s.a])); break;
    case Op::And: W[s.w] = AsReal(IsTrue(W[s.a]) && IsTrue(W[s.b])); break;
    case Op::Or: W[s.w] = AsReal(IsTrue(W[s.a]) || IsTrue(W[s.b])); break;
    case Op::NotEqual: W[s.w] = AsReal(W[s.a] != W[s.b]); break;
    case Op::Reset:
      W[s.w] = W[s.a];
      if (IsTrue(W[s.b]))
        W[s.w] = 0.0;
      else if (s.c >= 0 && IsTrue(W[s.c]))
        W[s.w] = 1.0;
      break;
    case Op::Choose: W[s.w] = IsTrue(W[s.a]) ? DP[s.b] : DP[s.c]; break;
    case Op::Supply: W[s.w] = IsTrue(W[s.a]) ? DP[s.b] : 0.0; break;
  }
}

template <typename Steps>
void Run(const Steps& steps, double* W, const double* DP, const double* pre) {
  for (const Step& s : steps) RunStep(s, W, DP, pre);
}

// A chain of gates between elements, which reads neither parameters nor initial pre values.
template <typename Steps>
void RunGates(const Steps& steps, double* W) {
  Run(steps, W, nullptr, nullptr);
}

}  // namespace logic
