/*
 * Drives a reverse-communication solve for the tests and records what gets logged. SolveLoop calls
 * KavNLSolve through CallSolver, reads the status left in the arrays, and has Evaluate refill the
 * residuals and, when asked, the Jacobian before the next call. One solve must keep the same
 * SolverArrays throughout, since the unknowns, status and work arrays pass between the two sides
 * there. LogCapture hooks the runtime message sink and the simulator's logger, and both callbacks
 * append to the one current capture.
 */
#include "kavnl/kavnl_driver.h"

#include <algorithm>
#include <cmath>

#include "source/messages.h"
#include "source/simulator.h"

TestSystem Circle() {
  TestSystem s;
  s.n = 2;
  s.residuals = [](const double* x, double* f) {
    f[0] = x[0] * x[0] + x[1] * x[1] - 4.0;
    f[1] = x[0] - x[1];
  };
  // Filled column by column, so J[1] is the derivative of f[1] by x[0]. At (1, 0.5) f is (-2.75,
  // 0.5) and J is (2, 1, 1, -1).
  s.jacobian = [](const double* x, double* J) {
    J[0] = 2.0 * x[0];
    J[1] = 1.0;
    J[2] = 2.0 * x[1];
    J[3] = -1.0;
  };
  return s;
}

void CallSolver(SolverArrays& a, const SolveOptions& o) {
  KavNLSolve(&a.status, o.mode, a.n(), a.x.data(), a.fvec.data(), a.fjac.data(), o.tol1, o.tol2,
             &a.info, a.work.data(), static_cast<int>(a.work.size()), a.istate.data(), o.flags,
             o.fullStep, o.sysno, o.time, a.nres, a.njac, 3, o.names, o.nominal, &a.failed, o.tag);
}

namespace {

void DifferenceJacobian(const TestSystem& system, const double* x, double* fjac) {
  const int n = system.n;
  std::vector<double> xp(x, x + n), f0(n), f1(n);
  system.residuals(x, f0.data());
  for (int j = 0; j < n; ++j) {
    // Relative to |x[j]| above 1 and fixed at 1e-7 below, so the divisor does not vanish at x[j] =
    // 0.
    const double h = 1e-7 * std::max(1.0, std::fabs(x[j]));
    xp[j] = x[j] + h;
    system.residuals(xp.data(), f1.data());
    xp[j] = x[j];
    for (int i = 0; i < n; ++i) fjac[static_cast<size_t>(j) * n + i] = (f1[i] - f0[i]) / h;
  }
}

bool WantsJacobian(int status) { return status == 2 || (status >= -19 && status <= -11); }

}  // namespace

void Evaluate(const TestSystem& system, SolverArrays& a, int status) {
  system.residuals(a.x.data(), a.fvec.data());
  if (!WantsJacobian(status)) return;
  if (system.jacobian)
    system.jacobian(a.x.data(), a.fjac.data());
  else
    DifferenceJacobian(system, a.x.data(), a.fjac.data());
}

int SolveLoop(const TestSystem& system, SolverArrays& a, const SolveOptions& o, int maxCalls) {
  a.status = o.startStatus;
  // Outside mode 1 the start counts as -10, which fills the residuals but not the Jacobian.
  if (a.status <= -10) Evaluate(system, a, o.mode == 1 ? a.status : -10);
  for (int calls = 1; calls <= maxCalls; ++calls) {
    CallSolver(a, o);
    if (a.status == 0) return calls;
    if (o.failWhen && o.failWhen(a.status, a.x.data())) {
      // Evaluate is skipped, so fvec and fjac keep their old values; the round still counts
      // towards maxCalls.
      a.status += KavNLEvaluationFailed;
      continue;
    }
    Evaluate(system, a, a.status);
  }
  return -1;
}

namespace {

// The callbacks find their object only through this pointer, so one capture may be alive at a
// time.
LogCapture* current = nullptr;

void CaptureInfo(const char* text, int /*immediate*/, int level) {
  if (current != nullptr) current->Add(level, text);
}

void CaptureSink(int level, const char* text, void* /*extra*/) {
  // A lone newline is dropped, so it does not count as a line in the tests.
  if (current == nullptr || std::string(text) == "\n") return;
  current->Add(level, text);
}

}  // namespace

LogCapture::LogCapture() {
  current = this;
  RuntimeSetMessageSink(CaptureInfo);
  savedLogger_ = SimulatorRecordGet()->logger;
  SimulatorRecordGet()->logger = CaptureSink;
}

LogCapture::~LogCapture() {
  RuntimeSetMessageSink(nullptr);
  SimulatorRecordGet()->logger = savedLogger_;
  current = nullptr;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> texts;
  for (const Line& line : lines_) texts.push_back(line.text);
  return texts;
}

int LogCapture::Find(const std::string& text, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(lines_.size()); ++i)
    if (lines_[i].text == text) return i;
  return -1;
}

int LogCapture::CountPrefix(const std::string& prefix) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.text.compare(0, prefix.size(), prefix) == 0;
  }));
}
