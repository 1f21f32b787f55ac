// What KavNL writes to the log beyond its per-step messages: the solution and failure
// reports, vectors with the names of the unknowns, the small-pivot diagnosis of the QR
// factorisation and the dump of the scan along the search direction.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "solvers/kavnl.h"
#include "solvers/kavnl_internal.h"
#include "source/clocale.h"
#include "source/messages.h"
#include "source/simlog.h"

namespace {

// The same number stands as a literal in the format string of KavNLShortName, and KavNLPrintVector
// sizes its buffers from it, so all of these must change together.
constexpr int ShownNameLength = 140;  // longer names are cut and followed by "..."
constexpr int MessageWarningLevel = 1;

// Failure hints: a residual above this is large; a Jacobian is close to singular when its
// smallest diagonal element is this far below the largest (or below the scalar limit); a
// residual below the small limit is small.
constexpr double LargeResidual = 1e6;
// Tested as largest > spread * smallest rather than as a quotient, so a smallest element of zero
// needs no division: 0 against 1 counts as singular.
constexpr double SingularSpread = 1e6;
// With one unknown the smallest and largest elements are the same number and their spread says
// nothing, hence this absolute limit.
constexpr double ScalarSingular = 0.01;
constexpr double SmallResidual = 0.001;

// Each entry becomes one log call. Adjacent literals join into one entry, so the commas decide
// where a cause ends.
constexpr const char* FailureCauses[] = {
    " It could be that:\n* the starting values are too far from the solution\n - especially "
    "if this occurs at the starting point (see homotopy in the manual) - in rare cases it "
    "could occur at events",
    " * the equations are too discontinuous for the non-linear solver (likely due to "
    "over-using noEvent) - the residual will have knees,",
    " * the equations have no solution (note that in some cases the event-logic can cause "
    "this) - the residual will be above zero.",
};

// The last entry opens the matrix that the calls of KavNLScanRow fill and its last row closes, so
// it has to stay at the end.
constexpr const char* ScanExplanation[] = {
    "To investigate the properties of the function, you can plot the ",
    "function in the search direction by pasting the following ",
    "commands in the Kavrel command window:",
    "  Amat={<...>};",
    "  plotArray(Amat[:,1],Amat[:,2],-1);",
    "The columns in Amat below are: {Line-search-alpha,scaled-residua-norm, residual[1] "
    "(unscaled), residual[2] (unscaled), ...}",
    "The search is done from the starting point in both direction along the "
    "search-direction, the line-search-alpha is 0 at the starting point.",
    "If the graph has discontinuities, local minima above zero,",
    " and/or knees that indicates the cause of the problem.",
    "",
    "Amat={",
};

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

void Warn(const char* text) { LogLine(MessageWarningLevel, text, Length(text)); }
void WarnRaw(const char* text) { LogString(MessageWarningLevel, text); }
void WarnInt(const char* text, int value) {
  LogLineInt(MessageWarningLevel, text, &value, Length(text));
}
void WarnReal(const char* text, double value) {
  LogLineReal(MessageWarningLevel, text, &value, Length(text));
}
// The solution report writes through these info calls, which take no level; the failure report
// uses the Warn variants.
void InfoInt(const char* text, int value) { LogLineIntInfo(text, &value, Length(text)); }
void InfoReal(const char* text, double value) { LogLineRealInfo(text, &value, Length(text)); }

// The largest absolute residual (NaN when one is NaN).
double InfinityNorm(int n, const double* f) {
  double r = 0.0;
  // A null vector ends the loop before its first pass, so its norm is 0, like that of an empty
  // one.
  for (int i = 0; f != nullptr && i < n; ++i) {
    const double a = std::fabs(f[i]);
    // A NaN fails every comparison and would be skipped by a > r alone, hiding a failed
    // evaluation; it is therefore taken over explicitly and ends the search.
    if (std::isnan(a) || a > r) r = a;
    if (std::isnan(r)) break;
  }
  return r;
}

// The accumulated counters of the system, with the texts of the report.
struct CounterTexts {
  // Chosen when the Jacobian count is positive too, so that a Jacobian line follows.
  const char* residuesWithJacobians;
  const char* residuesOnly;
  const char* jacobians;
};
constexpr CounterTexts SolutionCounters = {
    "            Acc. number of residue     calc.:",
    "            Acc. number of residue calculations:",
    "            Acc. number of symbolic Jacobian calc.:",
};
constexpr CounterTexts FailureCounters = {
    "   Accumulated number of residue       calc.:",
    "   Accumulated number of residue calculations:",
    "   Accumulated number of symbolic Jacobian calc.:",
};

void ReportCounters(const CounterTexts& texts, int sysno, const int* nres, const int* njac,
                    int nsys, void (*write)(const char*, int)) {
  // System numbers count from 1: with nsys = 3, sysno = 3 reads element 2, while 0 or 4 reports
  // nothing.
  if (nres == nullptr || njac == nullptr || sysno < 1 || nsys < sysno) return;
  const int residues = nres[sysno - 1];
  const int jacobians = njac[sysno - 1];
  if (residues > 0)
    write(jacobians > 0 ? texts.residuesWithJacobians : texts.residuesOnly, residues);
  if (jacobians > 0) write(texts.jacobians, jacobians);
}

// The names belong to the unknowns, not to the equations, so residuals are printed without any.
void PrintResiduals(int n, const double* fvec) { KavNLPrintVector(n, fvec, nullptr); }

}  // namespace

// Returns the caller's buffer, so the text lives as long as that does. A missing name gives an
// empty string; the longest result needs 144 bytes: 140 characters, three dots and the terminator.
const char* KavNLShortName(const char* const* names, int i, char* buffer, int size) {
  const char* name = names != nullptr && names[i] != nullptr ? names[i] : "";
  // A name of exactly 140 characters is shown whole; one of 141 loses its last character and gets
  // the dots.
  const bool cut = std::strlen(name) > static_cast<size_t>(ShownNameLength);
  CLocaleSnprintf(buffer, static_cast<size_t>(size), "%.140s%s", name, cut ? "..." : "");
  return buffer;
}

// Without names the whole vector goes out in one log call; with names each unknown gets its own
// "name = value" line.
void KavNLPrintVector(int n, const double* x, const char* const* names) {
  if (names == nullptr) {
    LogLineVectorInfo("", x, &n, 0);
    return;
  }
  for (int i = 0; i < n; ++i) {
    char name[ShownNameLength + 8];
    char text[ShownNameLength + 16];
    CLocaleSnprintf(text, sizeof text, "%s = ", KavNLShortName(names, i, name, sizeof name));
    InfoReal(text, x[i]);
  }
}

void KavNLReportSolution(int sysno, int n, const double* x, const double* fvec, const int* nres,
                         const int* njac, int nsys, const char* const* names) {
  InfoReal("  Solution: Infinity-norm of residue = ", InfinityNorm(n, fvec));
  ReportCounters(SolutionCounters, sysno, nres, njac, nsys, InfoInt);
  if (x != nullptr) KavNLPrintVector(n, x, names);
  // 9 is the length of the text and must follow it if the text changes.
  LogLineInfo("Residual:", 9);
  if (fvec != nullptr) PrintResiduals(n, fvec);
}

void KavNLReportFailure(double time, int sysno, int info, int n, int mode, double tol1,
                        const double* x, const double* fvec, const int* nres, const int* njac,
                        int nsys, const char* const* names, const double* wa1, const char* tag) {
  const double r = InfinityNorm(n, fvec);
  Warn("ERROR: Failed to solve non-linear system using Newton solver.");
  for (const char* cause : FailureCauses) WarnRaw(cause);

  // What the triangular factor (or the last step) says about the Jacobian.
  if (wa1 != nullptr) {
    // Starts at the largest double so that the first element replaces it. fmin and fmax pass over
    // a NaN element instead of returning it.
    double s = DBL_MAX;
    double l = 0.0;
    for (int i = 0; i < n; ++i) {
      s = std::fmin(s, std::fabs(wa1[i]));
      l = std::fmax(l, std::fabs(wa1[i]));
    }
    char line[160];
    CLocaleSnprintf(line, sizeof line, "Jacobian has inverse norm %g and condition number %g.", s,
                    KavNLReportRatio(l, s));
    WarnRaw(line);
    // The hints exclude each other: a large residual is reported first and suppresses any
    // statement about singularity.
    if (r > LargeResidual) {
      WarnRaw("The residual is large, using better start values can be a solution.");
    } else if ((n == 1 && s < ScalarSingular) || l > SingularSpread * s) {
      WarnRaw(
          "The Jacobian indicates that it is close to singular, indicating that there is "
          "no solution.");
      if (r < SmallResidual)
        WarnRaw(
            "Especially since the residual is small.\nIf the system simulated up to this "
            "point check if any variable has reached its physical limit.");
    } else if (r < SmallResidual) {
      WarnRaw(
          "The residual is small, but it is not clear that it is close to a singular "
          "point. It could be that there are discontinuities (knees).");
    }
  }

  Warn(
      "To get more information: Turn on Simulation/Setup/Debug/Nonlinear solver "
      "diagnostics/Details");
  WarnReal("Solution to systems of equations not found at time =", time);
  WarnInt("   Nonlinear system of equations number = ", sysno);
  if (tag != nullptr) WarnRaw(tag);
  // An infinite residual also ends up here, since it compares greater than DBL_MAX.
  if (r >= DBL_MAX)
    Warn("   Failed to evaluate any residual. Try to give better start-values.");
  else
    WarnReal("   Infinity-norm of residue = ", r);

  switch (info) {
    case KavNLInfoImproperInput: Warn("   Improper input parameters (wrong initialization)"); break;
    case KavNLInfoTooManyEvaluations:
      Warn("   Number of calls to nonlinear solver KavNL has reached or exceeded");
      // The limit is computed here from mode and n, not handed in: for n = 4 it prints 1000 in
      // mode 2 and 500 otherwise.
      WarnInt("   the maximum allowed number of function calls= ",
              (mode == 2 ? 200 : 100) * (n + 1));
      break;
    case KavNLInfoStepBoundTooSmall:
      WarnReal("   The tolerance of ", tol1);
      Warn("   is too small. No further improvement");
      Warn("   in the approximate solution is possible.");
      break;
    case KavNLInfoNoProgress: Warn("   Iteration is not making good progress."); break;
    default:
      WarnInt("   Argument INFO = ", info);
      Warn("   of solver KavNL is wrong.");
      break;
  }

  ReportCounters(FailureCounters, sysno, nres, njac, nsys,
                 [](const char* text, int value) { WarnInt(text, value); });
  Warn("   Last values of solution vector:");
  if (x != nullptr) KavNLPrintVector(n, x, names);
  // False for an infinite or NaN norm, so the residual vector is then left out.
  if (r < DBL_MAX) {
    Warn("   Last values of residual vector:");
    if (fvec != nullptr) PrintResiduals(n, fvec);
    Warn(" ");
  }
}

// Called from the pivoting loop for each pivot below the limit. The notes are created anew for
// every factorisation, so the introduction appears once per factorisation, followed by one line
// per small pivot.
void KavNLNoteSmallPivot(KavNLPivotNotes* notes, int unknown, const char* const* names,
                         const double* x, double pivot, bool last) {
  if (!notes->difficultNoted) {
    notes->difficultNoted = true;
    RuntimeMessage(
        "The non-linear system is difficult to solve, this could either be\ndue to "
        "a dependency between equations, or due to bad start-values.");
    // The flag was set from the column norms before any elimination. If it is still false, every
    // column began at or above the limit and the small pivot arose from eliminating the others.
    if (!notes->anySmallColumn)
      RuntimeMessage(
          "Note: None of the columns are small on their own - the problem only "
          "occurred after eliminating other dependencies between variables.");
  }
  // The index is zero-based here, the caller having subtracted 1 from its pivot entry; the message
  // adds it back.
  const char* name = names != nullptr && names[unknown] != nullptr ? names[unknown] : "?";
  char line[600];
  CLocaleSnprintf(line, sizeof line,
                  "Variable %d(%.400s)=%g has small pivot %g and is hard to solve%s", unknown + 1,
                  name, x != nullptr ? x[unknown] : 0.0, pivot, last ? "." : ",");
  RuntimeMessage(line);
}

// Comes before the rows of a scan, with KavNLScanClose after them; together the three write one
// block of commands to paste.
void KavNLScanHeader(int n, bool bracket, double xNeg, double xPos, const double* step) {
  if (bracket) {
    RuntimeMessage("Had interval with sign-change and still failed");
    char line[120];
    CLocaleSnprintf(line, sizeof line, "Interval: [%g %g]", xNeg, xPos);
    RuntimeMessage(line);
  }
  LogLineVectorInfo("Search direction", step, &n, Length("Search direction"));
  for (const char* line : ScanExplanation) RuntimeMessage(line);
}

// With n = 4 the first line holds alpha, norm and three residuals, the second the fourth residual
// and the closing brace. With n = 3 the second line holds the closing brace alone.
void KavNLScanRow(double alpha, double norm, int n, const double* scaledResiduals, bool last) {
  // A row: "{ alpha, norm" and the residuals, cut into lines after residuals 3, 8, 13, ...
  char line[256];
  int used = CLocaleSnprintf(line, sizeof line, "{ %.16g, %.16g", alpha, norm);
  auto append = [&](const char* text) {
    // The formatter may return the length it wanted rather than the length it wrote, so the count
    // is clamped to the last byte. The next append then finds room for the terminator only and
    // adds nothing.
    const int room = static_cast<int>(sizeof line) - used;
    if (used >= 0 && room > 1)
      used += CLocaleSnprintf(line + used, static_cast<size_t>(room), "%s", text);
    if (used > static_cast<int>(sizeof line) - 1) used = static_cast<int>(sizeof line) - 1;
  };
  for (int i = 1; i <= n; ++i) {
    char value[40];
    CLocaleSnprintf(value, sizeof value, ", %.16g", scaledResiduals[i - 1]);
    append(value);
    // Alpha and norm take two places on the first line, so this remainder puts five numbers on
    // every full line.
    if (i % 5 == 3) {
      RuntimeMessage(line);
      used = 0;
      line[0] = '\0';
    }
  }
  // The last row closes both itself and the matrix opened by the header; the others end with a
  // comma to continue it.
  append(last ? "}};" : "},");
  RuntimeMessage(line);
}

// Repeats the plot command after the data, because the matrix has to be defined before it can be
// plotted.
void KavNLScanClose() {
  RuntimeMessage("plotArray(Amat[:,1],Amat[:,2],-1);");
  RuntimeMessage("");
}
