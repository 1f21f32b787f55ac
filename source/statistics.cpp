/*
 * Collects the run's counters from the shared simulator record and prints them as start, probe and
 * final reports, and lets a user interrupt a run from the console. CTRL-C presses are merely
 * counted in a signal handler; the simulation later picks them up through InteractivePoll, which
 * leads to a probe report and, after a double press, to a command prompt. Quitting there, or the
 * fifth press, ends in SignalTerminate, which closes the results, prints the final report, writes
 * the status files and raises the runtime error that ends the run. Report lines go through Say to
 * the log, so they must be written before the log is closed.
 */
#include "source/statistics.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "source/clocale.h"
#include "source/messages.h"
#include "source/simlog.h"
#include "source/simulator.h"
#include "source/timeevents.h"
#include "source/work_arrays.h"

namespace {

// Lines of the reports are formatted into buffers of this size.
constexpr size_t lineSize = 1024;
// Event counts above these fractions of the steps (with more than minimumSteps steps) warn.
constexpr double stateEventFraction = 0.1;
constexpr double timeEventFraction = 0.091;
constexpr int minimumSteps = 20;
// Presses within this many seconds count as a double press; the fifth press terminates.
constexpr double doublePressSeconds = 2;
constexpr int terminatingPress = 5;
constexpr int statusFileAttempts = 100;
constexpr int commandLineSize = 100;  // a command of at most 99 characters
constexpr int unknownBlockError = 101;
constexpr int unknownBlockResult = 999;

// Writes one formatted information line to the simulator log.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is formatted into a fixed buffer of 1024 bytes, so longer output is cut. Callers with
// long names limit them in the format, for example with "%.400s".
void Say(const char* format, ...) {
  char line[lineSize];
  va_list args;
  va_start(args, format);
  CLocaleVsnprintf(line, sizeof line, format, args);
  va_end(args);
  LogMessage(MessageInfo, line);
}

// A blank-padded field of fixed width without its trailing blanks.
template <size_t N>
std::string Trimmed(const char (&field)[N]) {
  // The field need not hold a NUL, so the scan is bounded by N. "++++" followed by four blanks
  // gives "++++", and an all-blank field gives an empty string.
  size_t n = 0;
  while (n < N && field[n] != '\0') ++n;
  while (n > 0 && field[n - 1] == ' ') --n;
  return std::string(field, n);
}

// A pointer into the DSblock work area at offset, or null when the area does not hold count
// doubles there.
double* WorkAt(const SimulatorRecord* r, long long offset, long long count) {
  // With count 0 only the start is checked: an offset equal to the size passes and gives a pointer
  // just past the end, which must not be read.
  if (r->dsblockWork == nullptr || offset < 0 || count < 0 || offset + count > r->dsblockWorkSize)
    return nullptr;
  return r->dsblockWork + offset;
}

// Used for column widths. 1234 is divided to 123, 12 and 1, which gives 1 + 3 = 4 digits; 0 gives
// 1. A minus sign is not counted.
int DecimalDigits(int value) {
  int digits = 1;
  // The value is widened before negation because the smallest int has no positive counterpart in
  // int.
  for (long long v = value < 0 ? -static_cast<long long>(value) : value; v >= 10; v /= 10) ++digits;
  return digits;
}

// The interrupt state. The handler runs asynchronously to the simulation: it touches only
// these lock-free words and reads the monotonic clock.
std::atomic<int> pressCount{0};
// Tells the handler whether lastPressMs holds a real time; the first press has no predecessor to
// compare with.
std::atomic<int> pressedBefore{0};
std::atomic<long long> lastPressMs{0};
// Recomputed by the handler on each press after the first, and also set by InteractiveCommands
// when several presses arrived since its last call. It stays set after the prompt until another
// press decides anew.
std::atomic<int> doublePress{0};
// Kept apart from pressCount, which InteractiveCommands sets back to zero, so a request to end the
// run survives until SignalTerminate clears it.
std::atomic<int> terminateRequested{0};
// An atomic that used a lock could deadlock if the signal interrupted the thread holding that
// lock.
static_assert(std::atomic<long long>::is_always_lock_free, "usable in a signal handler");

bool handlerInstalled = false;
// Holds the action to restore; meaningful only while handlerInstalled is true.
struct sigaction replacedAction;

// Removes the handler when the unit is unloaded (or the process ends), so that no handler of
// the unit stays installed in the importer's process.
struct HandlerRemoval {
  ~HandlerRemoval() { InterruptHandlerRemove(); }
} handlerRemoval;

// Ties the letter typed in a "log" command to one bit in one word of IUSER.
struct LogFlag {
  char letter;
  int word;  // index into IUSER
  int bit;
  const char* name;
};
// LogCommand compares just the letter, so each entry needs a different one. The last entry lives
// in another IUSER word than the rest.
constexpr LogFlag logFlags[] = {
    {'e', IuserMessages, WriteEventStatus, "Write event status"},
    {'n', IuserMessages, WriteDominatingComponent, "Write dominating component in norm"},
    {'r', IuserMessages, WriteNonlinearResults, "Write results of solving nonlinear systems"},
    {'i', IuserMessages, WriteNonlinearIterations, "Write non linear iterations"},
    {'d', IuserMessages, WriteNonlinearDebug, "Write debug information for nonlinear"},
    {'s', IuserSolverFlags, AllowInconsistentSingular, "Allow inconsistent singular systems"},
};

// The wording SignalTerminate appends for a known signal; traceHint asks for the advice on finding
// the failing statement as well.
struct SignalText {
  int signal;
  const char* text;
  bool traceHint;
};
constexpr SignalText signalTexts[] = {
    {SIGINT, " (= SIGINT; <CTRL> C).\n", false},
    {SIGTERM, " (= SIGTERM; kill <process-ID>).\n", false},
    {SIGILL, " (= SIGILL; illegal machine code).\n", true},
    {SIGFPE, "\n(= SIGFPE; floating point exception, e.g. division by zero).\n", true},
    {SIGSEGV, " (= SIGSEGV; illegal storage access).\n", true},
};
// Used as a format string: its "%s" takes the program name.
const char* const traceHint =
    "If you want to figure out the statement which raised this exception,\nset integrator "
    "parameter \"fexcep=0\" in the kavrun input file\n(default name = \"dsin.txt\"). When kavrun "
    "is run again, it crashes\nand you can inquire a traceback (e.g. on Unix by command \"dbx "
    "%s\").\n";

void AddPendingCounters(SimulatorRecord* r) {
  // Added once: a later report (after a signal, say) must not count them again.
  r->hEvaluations += r->pendingHEvaluations;
  r->jacobianEvaluations += r->pendingJacobianEvaluations;
  r->steps += r->pendingSteps;
  r->pendingHEvaluations = r->pendingJacobianEvaluations = r->pendingSteps = 0;
}

// Gives at most one warning per report: state events come first, then time events, then input
// events. The suppress flag silences the last two but not the first. With 100 steps, 11 state
// events warn (11 > 10) and 10 time events warn (10 > 9.1); with 20 steps or fewer nothing does.
void EventWarnings(const SimulatorRecord* r, bool probe) {
  const char* hint =
      probe ? "Enable logging of events by pressing ctrl-c twice and then: log event true\ncontinue"
            : "Enable logging of event in Simulation/Setup/Debug/Events during simulation";
  const int s = r->steps;
  if (r->stateEvents > stateEventFraction * s && s > minimumSteps) {
    Say("  WARNING: You have many state events. It might be due to chattering.\n  %s\n", hint);
  } else if (!r->suppressEventWarnings) {
    if (r->modelTimeEvents > timeEventFraction * s && s > minimumSteps)
      Say("  WARNING: You have many time events. This is probably due to fast sampling.\n  %s\n",
          hint);
    else if (r->inputTimeEvents > timeEventFraction * s && s > minimumSteps)
      Say("  WARNING: You have many input events. This is probably due to fast sampling of "
          "input.\n  If you have smooth input please contact Orbenta.\n");
  }
}

// Takes the shortest single call of any block as the cost of measuring and subtracts it from every
// call. If the shortest calls of two blocks took 2 and 5 us, the overhead is 2 us; a block with
// 100 calls and 0.001 s in total then shows 0.0008 s net and a mean of 8 us.
void Profiling(const SimulatorRecord* r) {
  if (r->profileRecords == nullptr) return;
  int count = 0;
  const ProfileRecord* records = r->profileRecords(&count);
  if (records == nullptr) return;
  double overhead = 0;
  long long calls = 0;
  for (int i = 0; i < count; ++i) {
    if (records[i].calls <= 0) continue;
    // While calls is 0 no block has been counted yet, so the first one sets the overhead;
    // otherwise the initial 0 would remain the minimum.
    if (calls == 0 || records[i].minTime < overhead) overhead = records[i].minTime;
    calls += records[i].calls;
  }
  if (calls <= 0) return;
  Say("\nProfiling information for the blocks.\nEstimated overhead per call %11.2f[us] total "
      "%12.3f[s]\nthe estimated overhead has been subtracted below.\nName of block   , Block, "
      "Total CPU[s], Mean[us]    ( Min[us]    to Max[us]    ),   Called\n",
      overhead * 1e6, static_cast<double>(calls) * overhead);
  for (int i = 0; i < count; ++i) {
    const ProfileRecord& p = records[i];
    if (p.calls <= 0) continue;
    const double net = p.totalTime - p.calls * overhead;
    // The printed number is the index in the record array, so blocks that were not called leave
    // gaps in the numbering.
    Say("%-16.16s: %5d, %12.3f, %11.2f (%11.2f to %11.2f), %8d\n", StringOrEmpty(p.name), i, net,
        net / p.calls * 1e6, (p.minTime - overhead) * 1e6, (p.maxTime - overhead) * 1e6, p.calls);
  }
}

// The lines that every report but the start report ends with.
void CommonReport(SimulatorRecord* r, bool probe) {
  EventWarnings(r, probe);
  DiagnosticsSummary();
  r->cpuSeconds = cpuTimer(1);
  const std::string node = Trimmed(r->nodeName);
  // "++++", the value the record starts with, and a leading blank both mean that there is no node
  // name.
  if (node != "++++" && r->nodeName[0] != ' ')
    Say("   CPU-time for integration      : %.3g seconds on node %s\n", r->cpuSeconds,
        node.c_str());
  else
    Say("   CPU-time for integration      : %.3g seconds\n", r->cpuSeconds);
  // The guard also keeps the division from running with zero intervals. For example, 0.5 seconds
  // over 500 intervals prints 1 milli-second.
  if (r->gridIntervals > 0)
    Say("   CPU-time for one GRID interval: %.3g milli-seconds\n",
        r->cpuSeconds * 1000 / r->gridIntervals);
  Say("   Number of result points       : %d\n", r->resultPoints);
  // Intervals have one more end point than their number: 500 intervals give 501 points.
  Say("   Number of GRID   points       : %d\n", r->gridIntervals + 1);
  Say("   Number of (successful) steps  : %d\n", r->steps);
  if (r->reportFEvaluations > 0) Say("   Number of F-evaluations       : %d\n", r->fEvaluations);
  if (r->reportHEvaluations > 0) Say("   Number of H-evaluations       : %d\n", r->hEvaluations);
  // The Jacobian count is shown under the same switch as the F-evaluations, not under one of its
  // own.
  if (r->reportFEvaluations > 0)
    Say("   Number of Jacobian-evaluations: %d\n", r->jacobianEvaluations);
  Say("   Number of (model) time events : %d\n", r->modelTimeEvents);
  Say("   Number of (U) time events     : %d\n", r->inputTimeEvents);
  Say("   Number of state    events     : %d\n", r->stateEvents);
  Say("   Number of step     events     : %d\n", r->stepEvents);
  // The zero is written back to the record, so the change outlasts this report.
  if (r->minimumStep >= r->referenceStep) r->minimumStep = 0;
  Say("   Minimum integration stepsize  : %.3g\n", r->minimumStep);
  Say("   Maximum integration stepsize  : %.3g\n", r->maximumStep);
  Say("   Maximum integration order     : %d\n", r->maximumOrder);
  Profiling(r);
}

void StartReport(SimulatorRecord* r) {
  const std::string method = Trimmed(r->methodName);
  const std::string description = Trimmed(r->methodDescription);
  Say("\nIntegration started at T = %.10g using integration method %s\n(%s)\n", r->startTime,
      method.c_str(), description.c_str());
  if (r->gridType == 4) {
    Say("   Integration runs forever under control of model (grid = 4)\n");
  } else if (r->gridType == 5) {
    Say("   Integration runs forever under control of\n   realtime interface (grid = 5)\n");
    if (r->sharedMemoryMode == 0)
      Say("   There is no process communication/shared memory (shared = 0)\n");
    else if (r->sharedMemoryMode == 1)
      Say("   Using hardware clock, but no process communication (shared = 1)\n");
    else
      Say("   Process communication takes place via shared memory (memkey = %d)\n",
          r->sharedMemoryKey);
  }
  cpuTimer(0);
  // From here on a run ended through SignalTerminate prints its final report.
  r->printStatisticsAtExit = 1;
}

// Prints nothing without an IUSER array, in quiet mode or without states. Both vectors must fit
// whole into the work area; if either does not, the heading stands alone.
void StatesAndDerivatives(const SimulatorRecord* r) {
  const int* iuser = runtimeGetIUSER();
  if (iuser == nullptr || (iuser[IuserMessages] & QuietFlag) != 0 || r->nStates < 1) return;
  const double* x = WorkAt(r, r->stateOffset, r->nStates);
  const double* xd = WorkAt(r, r->derivativeOffset, r->nStates);
  Say("States and derivatives:\n");
  if (x == nullptr || xd == nullptr) return;
  for (int i = 0; i < r->nStates; ++i) Say("%.400s=%lg %lg\n", VariableName(i), x[i], xd[i]);
}

// The attempts follow each other without a pause; null means that all of them failed.
FILE* OpenWithRetries(const char* name) {
  for (int attempt = 0; attempt < statusFileAttempts; ++attempt)
    if (FILE* f = std::fopen(name, "w")) return f;
  return nullptr;
}

// A file that cannot be opened is skipped silently. The texts passed by WriteStatusFiles already
// end in a newline, so the file closes with an empty line.
void WriteStatusFile(const char* name, const char* text) {
  FILE* f = OpenWithRetries(name);
  if (f == nullptr) return;
  CLocaleFprintf(f, "%s\n", text);
  std::fclose(f);
}

// Reads one command line; false at the end of input or when CTRL-C was pressed meanwhile.
bool ReadCommand(char (&line)[commandLineSize]) {
  // The handler is installed with SA_RESTART, so a press does not break off the read. Comparing
  // the count before and after is how the press is noticed once the line is complete.
  const int pressesBefore = pressCount.load();
  if (std::fgets(line, sizeof line, stdin) == nullptr) return false;
  // No newline means the command was longer than the buffer or the input ended. The rest is
  // discarded, since the next prompt would otherwise take it as a new command.
  if (std::strchr(line, '\n') == nullptr) {
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
    }
  }
  return pressCount.load() == pressesBefore;
}

void LogCommandHelp() {
  Say("Logging command: log event(le), log norm(ln), log singular(ls)=log and continue for "
      "singular systems\n");
  Say(" log iterationsnonlinear(li), log debugnonlinear(ld), log resultnonlinear(lr)\n");
  Say("How to use: log event true, log norm false, and log norm reset\n");
}

// A "log" command: "l", "lo" or "log", blanks, the flag letter and the value text.
void LogCommand(const char* text) {
  // For "log event true" the pointer passes "log" and the blank, "e" selects the flag, and "vent
  // true" goes on to LogFlagCommand. The short form "le true" selects the same flag and passes "
  // true". A line without a known letter prints the help.
  const char* p = text + 1;
  if (*p == 'o') ++p;
  if (*p == 'g') ++p;
  while (*p == ' ' || *p == '\t') ++p;
  for (const LogFlag& flag : logFlags) {
    if (*p == '\0' || flag.letter != *p) continue;
    int* iuser = runtimeGetIUSER();
    if (iuser == nullptr) return;
    // A result of 1 means "reset", and the norm flag is the one with counters to clear. Both bit
    // and word are compared because a bit value identifies a flag only within its word.
    if (LogFlagCommand(p + 1, &iuser[flag.word], flag.bit, flag.name) == 1 &&
        flag.bit == WriteDominatingComponent && flag.word == IuserMessages)
      DominanceCountersReset();
    return;
  }
  LogCommandHelp();
}

// The command prompt after a double press. Returns 0 to continue, 1 to stop the nonlinear
// solver; quitting ends the run.
int CommandPrompt(int evaluations) {
  // Repeats after log commands and unknown input until the user continues, stops the solver or
  // quits. A negative evaluations means the call does not come from the nonlinear solver, so
  // stopping it is not offered.
  for (;;) {
    if (evaluations < 0)
      Say("Enter command: continue(c), quit(q),\n");
    else
      Say("Enter command: continue(c), quit(q), stop non-linear with diagnostics(s),\n");
    Say(" log event(le), log norm(ln), log singular(ls)=log & allow singular systems\n");
    Say(" log iterationsnonlinear(li), log debugnonlinear(ld), log resultnonlinear(lr)\n");
    Say("Logging command syntax: log event true, log norm false, and log norm reset\n");
    char line[commandLineSize];
    // End of input, or CTRL-C at the prompt, counts as quitting.
    if (!ReadCommand(line)) SignalTerminate(SIGINT);
    switch (line[0]) {
      case 'c':
        return 0;
      case 'q':
        // No break follows: the case relies on SignalTerminate not returning.
        SignalTerminate(SIGINT);
      // Outside the nonlinear solver there is nothing to stop, so "s" quits the run.
      case 's':
        if (evaluations >= 0) return 1;
        SignalTerminate(SIGINT);
      case 'l':
        LogCommand(line);
        break;
      default:
        break;
    }
  }
}

}  // namespace

void SimulationStatistics(const int* request) {
  SimulatorRecord* r = SimulatorRecordGet();
  const int kind = *request;
  if (kind == StatisticsStart) {
    StartReport(r);
    return;
  }
  // A probe leaves before the pending counters are added, so its totals do not include them and
  // the run's termination status stays unchanged.
  if (kind == StatisticsProbe) {
    Say("Integration status probed at T = %.10g\n", r->currentTime);
    CommonReport(r, true);
    return;
  }
  AddPendingCounters(r);
  // Grid types 4 and 5 run forever and have no stop time to miss, so any end of such a run is
  // reported as successful.
  if (kind == StatisticsTerminated || r->gridType >= 4) {
    r->terminationStatus = 1;
    Say("Integration terminated successfully at T = %.10g\n", r->currentTime);
  } else {
    r->terminationStatus = 2;
    Say("Integration terminated before reaching \"StopTime\" at T = %.3g\n", r->currentTime);
    StatesAndDerivatives(r);
  }
  CommonReport(r, false);
}

void StatisticsAtExitEnable() { SimulatorRecordGet()->printStatisticsAtExit = 1; }

// Works in two passes: the first finds the column widths, the second writes a line for each state
// with a counter that is not zero. The lines go to the message channel and, separated by
// semicolons, to a file. Does nothing unless the norm flag is set and the counters exist.
void DiagnosticsSummary() {
  const SimulatorRecord* r = SimulatorRecordGet();
  const int* iuser = runtimeGetIUSER();
  if (iuser == nullptr || (iuser[IuserMessages] & WriteDominatingComponent) == 0 || r->dominance == nullptr ||
      r->dominanceCount < 1)
    return;
  // Widths for "%*d": counts of 7 and 120 in one column give width 3, so 7 is padded to align with
  // 120.
  int widths[3] = {1, 1, 1};
  for (int i = 0; i < r->dominanceCount; ++i) {
    const DominanceCounters& d = r->dominance[i];
    const int values[3] = {d.limitsStep, d.dominatesError, d.exceedsTenPercent};
    for (int c = 0; c < 3; ++c)
      if (DecimalDigits(values[c]) > widths[c]) widths[c] = DecimalDigits(values[c]);
  }
  bool started = false;
  FILE* file = nullptr;
  char line[lineSize];
  for (int i = 0; i < r->dominanceCount; ++i) {
    const DominanceCounters& d = r->dominance[i];
    if (d.limitsStep == 0 && d.dominatesError == 0 && d.exceedsTenPercent == 0) continue;
    // Heading and file wait for the first state worth reporting; when all counters are zero, an
    // existing file is left untouched.
    if (!started) {
      started = true;
      LogMessage(MessageInfo,
                 "  Limit stepsize, Dominate error, Exceeds 10% of error, Component (#number)\n");
      file = std::fopen(DiagnosticsSummaryFile, "w");
      if (file != nullptr) {
        CLocaleFprintf(file,
                       "Component;Number;Limit stepsize;Dominate error;Exceeds 10%% of error\n");
      } else {
        CLocaleSnprintf(line, sizeof line, "Could not write to file \"%.400s\": %.400s.\n",
                        DiagnosticsSummaryFile, std::strerror(errno));
        RuntimeMessage(line);
      }
    }
    const char* name = VariableName(i);
    CLocaleSnprintf(line, sizeof line, "  %*d %*d %*d %.100s (#%3d) ", widths[0], d.limitsStep,
                    widths[1], d.dominatesError, widths[2], d.exceedsTenPercent, name, i + 1);
    RuntimeMessage(line);
    // If the file could not be opened, the lines still reach the message channel.
    if (file != nullptr)
      CLocaleFprintf(file, "\"%.100s\";%d;%d;%d;%d\n", name, i + 1, d.limitsStep, d.dominatesError,
                     d.exceedsTenPercent);
  }
  if (file != nullptr) std::fclose(file);
}

// Maps a state, counted from 0, to its variable and then to the fourth of that variable's five
// texts: a state with variable number 7 reads entry 5 * 7 + 3 = 38. Missing tables and numbers out
// of range give an empty string, not null.
const char* VariableName(int i) {
  const SimulatorRecord* r = SimulatorRecordGet();
  if (r->stateIndex == nullptr || r->variableDescriptions == nullptr || i < 0 || i >= r->nStates)
    return "";
  const int v = r->stateIndex[i];
  if (v < 0) return "";
  return StringOrEmpty(r->variableDescriptions[5 * static_cast<long>(v) + 3]);
}

// Status 1 alone counts as success. The result is written twice: as the name of one file and as
// the content of "status.".
void WriteStatusFiles(const int* status) {
  const bool finished = *status == 1;
  const char* text = finished ? "Finished\n" : "Failed\n";
  WriteStatusFile(finished ? "success." : "failure.", text);
  WriteStatusFile("status.", text);
}

// The order matters: the hook and the closing of the results may still log, the report and the
// final text need the open log, and RuntimeError comes last because it ends the run.
void SignalTerminate(int signal) {
  SimulatorRecord* r = SimulatorRecordGet();
  int status = r->terminationStatus != 0 ? 3 : 0;
  LogMessage(MessageInfo, "\n");
  int scratch = 0;
  DsblockDispatch(&r->requestedBlock, &status, &scratch);
  if (r->resultFileOpen) ResultFileClose();
  if (r->printStatisticsAtExit) {
    const int request = StatisticsEarlyEnd;
    SimulationStatistics(&request);
  }
  const char* program = StringOrEmpty(r->programName);
  char text[lineSize];
  int used =
      CLocaleSnprintf(text, sizeof text, "\n%s terminated since signal %d raised", program, signal);
  const SignalText* known = nullptr;
  for (const SignalText& s : signalTexts)
    if (s.signal == signal) known = &s;
  // Keeps used as the length the whole text needs, or -1 once any formatting has failed, so a
  // single check at the end covers all the steps.
  auto append = [&](int n) { used = n < 0 || used < 0 ? -1 : used + n; };
  // The bound also protects the subtraction: with used beyond the buffer, sizeof text - used would
  // wrap to a huge size.
  if (used >= 0 && static_cast<size_t>(used) < sizeof text)
    append(CLocaleSnprintf(text + used, sizeof text - used, "%s", known ? known->text : ".\n"));
  if (known != nullptr && known->traceHint && used >= 0 && static_cast<size_t>(used) < sizeof text)
    append(CLocaleSnprintf(text + used, sizeof text - used, traceHint, program));
  // At most 1023 characters fit beside the NUL. A text that was cut or failed to format is
  // replaced whole by a fixed one.
  if (used < 0 || static_cast<size_t>(used) >= sizeof text)
    std::snprintf(text, sizeof text, "%s", "\nkavrun terminated since a signal was raised.\n");
  LogMessage(MessageInfo, text);
  LogCloseFile(2);
  const int failed = 0;
  WriteStatusFiles(&failed);
  // Cleared for the next run in the same process, which would otherwise be ended by a request
  // meant for this one.
  terminateRequested = 0;
  pressCount = 0;
  // The process is the importer's: the run ends, the process goes on.
  RuntimeError(text);
}

// Two presses less than 2000 ms apart make a double press: after one at 10000, a press at 11500
// qualifies (11500 < 12000), while a third at 14000 does not (14000 < 13500 fails) and clears the
// mark. The time is stored after the comparison, which needs the previous one.
void InterruptHandler(int /*signal*/) {
  const long long now = static_cast<long long>(wallClockMs());
  if (pressedBefore.load())
    doublePress = now < lastPressMs.load() + static_cast<long long>(doublePressSeconds * 1000);
  else
    pressedBefore = 1;
  lastPressMs = now;
  if (pressCount.fetch_add(1) + 1 >= terminatingPress) terminateRequested = 1;
}

void InterruptHandlerInstall() {
  // A second installation would save this handler as the replaced action, and the original one
  // could no longer be restored.
  if (handlerInstalled) return;
  struct sigaction action {};
  action.sa_handler = &InterruptHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the importer's own system calls go on undisturbed
  if (sigaction(SIGINT, &action, &replacedAction) == 0) handlerInstalled = true;
}

void InterruptHandlerRemove() {
  if (!handlerInstalled) return;
  struct sigaction current {};
  // Restores the old action only while this handler is still the current one; a handler that
  // someone else has installed since is left in place.
  if (sigaction(SIGINT, nullptr, &current) == 0 && current.sa_handler == &InterruptHandler)
    sigaction(SIGINT, &replacedAction, nullptr);
  handlerInstalled = false;
}

// Without a press this costs two atomic loads. The result is that of InteractiveCommands: 1 asks
// the nonlinear solver to stop, 0 lets it go on.
int InteractivePoll(int evaluations, int n, const double* x, const char* const* names) {
  if (pressCount.load() == 0 && terminateRequested.load() == 0) return 0;
  return InteractiveCommands(evaluations, n, x, names);
}

int InteractiveCommands(int evaluations, int n, const double* x, const char* const* names) {
  SimulatorRecord* r = SimulatorRecordGet();
  // Presses are not consumed here, so they remain counted when the mode is off.
  if (!r->interactiveMode) return 0;
  if (terminateRequested.load()) SignalTerminate(SIGINT);
  // Reading and clearing in one step keeps a press that arrives in between from being lost.
  const int presses = pressCount.exchange(0);
  if (presses > 0) {
    // Several presses since the last call open the prompt even if they were too far apart for the
    // handler to call them a double press.
    if (presses > 1) doublePress = 1;
    LogMessage(MessageInfo, "\n\n");
    if (evaluations >= 0) {
      Say("In non-linear solver after %d function evaluations:\n", evaluations);
      if (n > 0 && r->iteratePrint != nullptr) r->iteratePrint(n, x, names);
    }
    const int probe = StatisticsProbe;
    SimulationStatistics(&probe);
  }
  int result = 0;
  if (doublePress.load())
    result = CommandPrompt(evaluations);
  else
    Say("Press CTRL-C twice to interrupt kavrun.exe\n\n");
  // Does nothing when the handler is already in place; after a failed installation it tries again.
  InterruptHandlerInstall();
  return result;
}

// Skips the rest of the flag's word, then blanks and "=", and decides by the first character of
// the value: "vent true" arrives at "t". An unknown or absent value changes nothing and just
// prints the current state.
int LogFlagCommand(const char* text, int* word, int bit, const char* name) {
  const char* p = StringOrEmpty(text);
  while (CLocaleIsalpha(static_cast<unsigned char>(*p))) ++p;
  while (*p == ' ' || *p == '\t' || *p == '=') ++p;
  name = StringOrEmpty(name);
  switch (*p) {
    case '0':
    case 'f':
      *word &= ~bit;
      break;
    case '1':
    case 't':
      *word |= bit;
      break;
    // A reset leaves the bit as it is; the result 1 tells the caller to clear what belongs to the
    // flag.
    case 'r':
      LogMessage(MessageInfo, name);
      LogMessage(MessageInfo, " was reset\n");
      return 1;
    default:
      break;
  }
  LogMessage(MessageInfo, name);
  LogMessage(MessageInfo, " = ");
  LogMessage(MessageInfo, (*word & bit) != 0 ? " true\n" : "false\n");
  return 0;
}

void DominanceCountersReset() {
  SimulatorRecord* r = SimulatorRecordGet();
  if (r->dominance == nullptr || r->dominanceCount < 1) return;
  for (int i = 0; i < r->dominanceCount; ++i) r->dominance[i] = DominanceCounters{};
}

void ResultFileClose() {
  SimulatorRecord* r = SimulatorRecordGet();
  std::free(r->resultBuffer1);
  std::free(r->resultBuffer2);
  // With null pointers a repeated call frees nothing twice.
  r->resultBuffer1 = r->resultBuffer2 = nullptr;
  if (!r->resultTrajectoryOpen) return;
  // Shown if the close function fails without setting a message.
  const char* message = "No message.";
  if (r->trajectoryClose != nullptr && r->trajectoryClose(r->trajectory, &message) != 0)
    LogMessage(MessageError, StringOrEmpty(message));
  // Cleared even after a failed close, so the trajectory is not closed a second time.
  r->resultTrajectoryOpen = 0;
  CountersReset();
}

void CountersReset() {
  SimulatorRecord* r = SimulatorRecordGet();
  if (r->counters != nullptr) *r->counters = SimulatorCounters{};
}

void DsblockDispatch(const int* blockNumber, void* argument, int* result) {
  SimulatorRecord* r = SimulatorRecordGet();
  *result = 0;
  if (*blockNumber == 1) {
    const double* work = WorkAt(r, 0, 1);
    // The first slot of the work area stores an offset as a double. Without a work area -1 is
    // used, which WorkAt turns into a null pointer.
    const long long third = work != nullptr ? static_cast<long long>(work[0]) : -1;
    // The count 0 checks the offsets alone, as the lengths behind them are not known here; the
    // hook receives null for an offset outside the area.
    CallInstanceHook(argument, WorkAt(r, r->hookOffsetA, 0), WorkAt(r, r->hookOffsetB, 0),
                     WorkAt(r, third, 0));
    return;
  }
  const int number = unknownBlockError;
  const int level = MessageWarning;  // reported one level up: an error
  // 101 lies outside 1001 to 1053, so the error routine uses its text for unknown numbers. The
  // number is passed a second time as the integer value.
  dsblockError(&number, "", &level, &number, nullptr, nullptr, 0);
  *result = unknownBlockResult;
}

// Without a hook, or with a mode below 2, the static model data is reset instead. The hook's own
// result is dropped, and the return value is 0 in every case.
int CallInstanceHook(void* /*ignored*/, double* a, double* b, double* c) {
  SimulatorRecord* r = SimulatorRecordGet();
  if (r->hookMode >= 2 && r->hook != nullptr)
    r->hook(r, a, b, c);
  else if (r->staticDataReset != nullptr)
    r->staticDataReset();
  return 0;
}
