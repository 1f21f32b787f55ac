// End-of-run and operator services of the simulator: the integration statistics, the per-state
// diagnostics summary with its file, the status files, the CTRL-C interrupt with its command
// prompt, and the dispatch of a DSblock call to an installed hook. Their state lives in the
// simulator record. The unit runs inside an importer's process: a signal handler here only
// records the press, nothing ends the process, and the handler is removed again at unload.
#pragma once

// Requests of SimulationStatistics.
enum StatisticsRequest {
  StatisticsStart = 0,
  StatisticsTerminated = 1,
  StatisticsEarlyEnd = 2,  // any request other than 0, 1 and 3
  StatisticsProbe = 3,
};

// Bits of IUSER[IuserMessages] (IUSER[IuserSolverFlags] for the singular systems) that the command prompt switches.
constexpr int WriteEventStatus = 2;
constexpr int WriteDominatingComponent = 32768;
constexpr int WriteNonlinearResults = 64;
constexpr int WriteNonlinearIterations = 128;
constexpr int WriteNonlinearDebug = 256;
constexpr int AllowInconsistentSingular = 1;

constexpr const char* DiagnosticsSummaryFile = "diagnostics_summary.txt";

void SimulationStatistics(const int* request);
void StatisticsAtExitEnable();
void DiagnosticsSummary();
// The name of state i (from 0): the fourth text of its variable.
const char* VariableName(int i);
// Writes "Finished" (status 1) or "Failed" to "success." or "failure.", then to "status.".
// A file that cannot be opened in 100 attempts is skipped.
void WriteStatusFiles(const int* status);

// The end of a run by a signal or a quit command: the termination reports, the log close and
// the failure status files; then the current model call ends through the model error path
// with the termination text. The importer's process goes on.
[[noreturn]] void SignalTerminate(int signal);
// The CTRL-C handler: records the press and its time (a monotonic wall clock), nothing else;
// the fifth press asks the next poll to terminate.
void InterruptHandler(int signal);
// Installs InterruptHandler for SIGINT (keeping the action it replaces) / puts that action
// back when InterruptHandler is still the installed one. Removal also runs at unload.
void InterruptHandlerInstall();
void InterruptHandlerRemove();
// 0 when no CTRL-C press is pending, else InteractiveCommands.
int InteractivePoll(int evaluations, int n, const double* x, const char* const* names);
// 1 asks the nonlinear solver to stop with diagnostics, 0 to continue. evaluations is the
// solver's count of function evaluations, negative outside the solver.
int InteractiveCommands(int evaluations, int n, const double* x, const char* const* names);
// Sets, clears or reports one bit (the mask `bit`) of *word from a command text; 1 after a
// reset request, else 0.
int LogFlagCommand(const char* text, int* word, int bit, const char* name);
void DominanceCountersReset();
void ResultFileClose();
void CountersReset();
void DsblockDispatch(const int* blockNumber, void* argument, int* result);
int CallInstanceHook(void* ignored, double* a, double* b, double* c);
