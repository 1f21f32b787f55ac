// Test helpers for KavNL: a system of equations with its Jacobian, the caller's loop of
// reverse communication, and a capture of everything the solver logs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "solvers/kavnl.h"

// A square system F(x) = 0.
struct TestSystem {
  int n = 0;
  std::function<void(const double* x, double* f)> residuals;
  std::function<void(const double* x, double* fjac)> jacobian;  // column-major, may be empty
};

// x1^2 + x2^2 = 4, x1 = x2: root (sqrt 2, sqrt 2); the tests start at (1, 0.5).
TestSystem Circle();

// The caller's arrays of one system, zero-filled as the model code prepares them.
struct SolverArrays {
  explicit SolverArrays(int n)
      : x(n),
        fvec(n),
        fjac(static_cast<size_t>(n) * n),
        work(KavNLWorkLength(n)),
        istate(KavNLStateLength(n)) {}
  std::vector<double> x, fvec, fjac, work;
  std::vector<int> istate;
  int status = 0;
  int info = 0;
  int failed = 0;
  int nres[3] = {0, 0, 0};
  int njac[3] = {0, 0, 0};
  int n() const { return static_cast<int>(x.size()); }
  double* wa1() { return work.data() + 2 * n() + 20; }
  double* rowscale() { return work.data() + 6 * n() + 20; }
};

struct SolveOptions {
  int mode = 1;
  double tol1 = 1e-10;
  double tol2 = 1e-10;
  int flags = 0;
  int fullStep = 0;
  const char* const* names = nullptr;
  const double* nominal = nullptr;
  const char* tag = nullptr;
  double time = 0.0;
  int sysno = 1;
  // Status of the first call; the caller evaluates what it promises (residuals for -10 and
  // below, the Jacobian too for -11..-19 in mode 1).
  int startStatus = -11;
  // Called before each evaluation with the status the solver returned; returning true makes
  // the evaluation fail (the status goes back plus 100).
  std::function<bool(int status, const double* x)> failWhen;
};

// One call of KavNLSolve on the arrays.
void CallSolver(SolverArrays& a, const SolveOptions& o);

// Evaluates what the status asks for at a.x: residuals, and the Jacobian for status 2 and
// -19..-11 (finite differences of the system when it has no analytic Jacobian).
void Evaluate(const TestSystem& system, SolverArrays& a, int status);

// The whole loop from the start status to status 0 (at most maxCalls calls); returns the
// number of calls, or -1 when the solve did not end.
int SolveLoop(const TestSystem& system, SolverArrays& a, const SolveOptions& o,
              int maxCalls = 200000);

// Everything the solver writes: information lines through the runtime message sink, other
// levels through the simulator's logger function. Restores both on destruction.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  struct Line {
    int level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  std::vector<std::string> Texts() const;
  // Index of the first line equal to text at or after from, or -1.
  int Find(const std::string& text, int from = 0) const;
  // Number of lines that start with prefix.
  int CountPrefix(const std::string& prefix) const;
  void Clear() { lines_.clear(); }
  void Add(int level, const char* text) { lines_.push_back({level, text}); }

 private:
  std::vector<Line> lines_;
  void (*savedLogger_)(int, const char*, void*);
};
