// Statistics, diagnostics summary, status files, the CTRL-C interrupt and its command prompt,
// and the DSblock dispatch: the report texts on a fixed clock, the files (also when they cannot
// be written), and that nothing here ends the process or leaves a signal handler behind.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "recorder.h"
#include "source/simulator.h"
#include "source/statistics.h"
#include "source/timeevents.h"

namespace {

std::string logged;  // every text of the simulator log, in order
void CaptureLog(int, const char* text, void*) { logged += text; }

double processorMs = 0;
double ProcessorMs() { return processorMs; }
double wallMs = 0;
double WallMs() { return wallMs; }

std::string FileText(const char* name) {
  std::ifstream in(name);
  if (!in) return "(missing)";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

template <size_t N>
void SetField(char (&field)[N], const char* text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text, std::strlen(text));
}

// Runs each test in a fresh directory (the status and summary files go to the current one),
// on a fixed clock, with the simulator log captured and the simulator record restored after.
class Simulator : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    saved = std::make_unique<SimulatorRecord>(*SimulatorRecordGet());
    char pattern[] = "/tmp/zen_statisticsXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory = pattern;
    ASSERT_NE(getcwd(previousDirectory, sizeof previousDirectory), nullptr);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    logged.clear();
    processorMs = wallMs = 0;
    ClockSourcesSet(&ProcessorMs, &WallMs);
    record()->logger = &CaptureLog;
    runtimeSetUserArrays(duser, iuser);
  }
  void TearDown() override {
    InterruptHandlerRemove();
    ClockSourcesSet(nullptr, nullptr);
    *SimulatorRecordGet() = *saved;
    EXPECT_EQ(chdir(previousDirectory), 0);
    std::string command = "rm -rf '" + directory + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    RecordingTest::TearDown();
  }
  SimulatorRecord* record() { return SimulatorRecordGet(); }
  void Report(int request) { SimulationStatistics(&request); }

  std::unique_ptr<SimulatorRecord> saved;
  std::string directory;
  char previousDirectory[4096];
  double duser[4] = {0, 0, NoTimeEvent, 0};
  int iuser[11] = {};
};

// Guards the start and termination reports on a fixed clock, text for text: the method and
// its trimmed description, the CPU time from the processor clock, the counters with the
// pending ones added once, the optional lines and the minimum step shown as 0.
TEST_F(Simulator, StatisticsTexts) {
  SimulatorRecord* r = record();
  SetField(r->methodName, "Dassl");
  SetField(r->methodDescription, "BDF with Newton");
  r->startTime = 0;
  r->gridType = 4;
  processorMs = 1000;
  Report(StatisticsStart);
  EXPECT_EQ(logged,
            "\nIntegration started at T = 0 using integration method Dassl\n(BDF with Newton)\n"
            "   Integration runs forever under control of model (grid = 4)\n");
  EXPECT_EQ(r->printStatisticsAtExit, 1);

  logged.clear();
  processorMs = 2500;
  r->currentTime = 10;
  r->gridIntervals = 500;
  r->resultPoints = 501;
  r->steps = 40;
  r->pendingSteps = 2;
  r->reportFEvaluations = 1;
  r->reportHEvaluations = 1;
  r->fEvaluations = 90;
  r->hEvaluations = 5;
  r->pendingHEvaluations = 1;
  r->jacobianEvaluations = 7;
  r->stateEvents = 1;
  r->minimumStep = 1e-6;
  r->referenceStep = 1e-3;
  r->maximumStep = 0.25;
  r->maximumOrder = 4;
  SetField(r->nodeName, "node7");
  Report(StatisticsTerminated);
  EXPECT_EQ(logged,
            "Integration terminated successfully at T = 10\n"
            "   CPU-time for integration      : 1.5 seconds on node node7\n"
            "   CPU-time for one GRID interval: 3 milli-seconds\n"
            "   Number of result points       : 501\n"
            "   Number of GRID   points       : 501\n"
            "   Number of (successful) steps  : 42\n"
            "   Number of F-evaluations       : 90\n"
            "   Number of H-evaluations       : 6\n"
            "   Number of Jacobian-evaluations: 7\n"
            "   Number of (model) time events : 0\n"
            "   Number of (U) time events     : 0\n"
            "   Number of state    events     : 1\n"
            "   Number of step     events     : 0\n"
            "   Minimum integration stepsize  : 1e-06\n"
            "   Maximum integration stepsize  : 0.25\n"
            "   Maximum integration order     : 4\n");
  EXPECT_EQ(r->terminationStatus, 1);
  EXPECT_DOUBLE_EQ(r->cpuSeconds, 1.5);

  // A second report (after a signal, say) does not add the pending counters again; a
  // minimum step at the reference is shown as 0.
  logged.clear();
  r->minimumStep = 1e-3;
  Report(StatisticsTerminated);
  EXPECT_NE(logged.find("steps  : 42\n"), std::string::npos);
  EXPECT_NE(logged.find("Minimum integration stepsize  : 0\n"), std::string::npos);
}

// Guards the thresholds of the event warnings (more than 10% state events, 9.1% time or input
// events, and more than 20 steps) and the hint that depends on the request.
TEST_F(Simulator, EventWarnings) {
  struct Case {
    int steps, stateEvents, timeEvents, inputEvents, suppress;
    const char* warning;  // null: none
    bool hint;
  };
  const Case cases[] = {
      {25, 3, 0, 0, 0, "many state events. It might be due to chattering.", true},
      {20, 10, 0, 0, 0, nullptr, false},
      {100, 10, 0, 0, 0, nullptr, false},
      {100, 0, 10, 0, 0, "many time events. This is probably due to fast sampling.", true},
      {100, 0, 10, 0, 1, nullptr, false},
      {100, 0, 9, 10, 0,
       "many input events. This is probably due to fast sampling of input.\n"
       "  If you have smooth input please contact Orbenta.\n",
       false},
      {100, 11, 10, 10, 1, "chattering", true},
  };
  record()->gridType = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps * 1000 + c.stateEvents);
    SimulatorRecord* r = record();
    r->steps = c.steps;
    r->stateEvents = c.stateEvents;
    r->modelTimeEvents = c.timeEvents;
    r->inputTimeEvents = c.inputEvents;
    r->suppressEventWarnings = c.suppress;
    logged.clear();
    Report(StatisticsTerminated);
    if (c.warning == nullptr) {
      EXPECT_EQ(logged.find("WARNING"), std::string::npos);
    } else {
      EXPECT_NE(logged.find(c.warning), std::string::npos);
      EXPECT_EQ(logged.find("Enable logging of event in Simulation/Setup/Debug/Events during "
                            "simulation\n") != std::string::npos,
                c.hint);
    }
  }
  logged.clear();
  record()->steps = 25;
  record()->stateEvents = 3;
  Report(StatisticsProbe);
  EXPECT_EQ(logged.rfind("Integration status probed at T = 0\n  WARNING: You have many state "
                         "events. It might be due to chattering.\n  Enable logging of events "
                         "by pressing ctrl-c twice and then: log event true\ncontinue\n",
                         0),
            0u);
}

// Guards the early termination report: the states and derivatives by name from the work
// area, left out under the quiet bit, and the real-time start texts.
TEST_F(Simulator, EarlyTerminationAndRealTimeStart) {
  SimulatorRecord* r = record();
  const char* descriptions[10] = {"", "", "", "Tank.level", "", "", "", "", "Pump.speed", ""};
  const int index[2] = {1, 0};
  double work[6] = {0, 2.5, -1, 0.5, 0.125, 0};
  r->variableDescriptions = descriptions;
  r->stateIndex = index;
  r->nStates = 2;
  r->dsblockWork = work;
  r->dsblockWorkSize = 6;
  r->stateOffset = 1;
  r->derivativeOffset = 3;
  r->currentTime = 1.25;
  r->gridType = 0;
  Report(StatisticsEarlyEnd);
  EXPECT_EQ(logged.rfind("Integration terminated before reaching \"StopTime\" at T = 1.25\n"
                         "States and derivatives:\nPump.speed=2.5 0.5\nTank.level=-1 0.125\n",
                         0),
            0u);
  EXPECT_EQ(r->terminationStatus, 2);
  iuser[1] = QuietFlag;
  logged.clear();
  Report(StatisticsEarlyEnd);
  EXPECT_EQ(logged.find("States"), std::string::npos);

  const struct {
    int mode;
    const char* line;
  } shared[] = {
      {0, "   There is no process communication/shared memory (shared = 0)\n"},
      {1, "   Using hardware clock, but no process communication (shared = 1)\n"},
      {2, "   Process communication takes place via shared memory (memkey = 77)\n"},
  };
  r->gridType = 5;
  r->sharedMemoryKey = 77;
  for (const auto& s : shared) {
    r->sharedMemoryMode = s.mode;
    logged.clear();
    Report(StatisticsStart);
    EXPECT_NE(logged.find("   Integration runs forever under control of\n   realtime interface "
                          "(grid = 5)\n" +
                          std::string(s.line)),
              std::string::npos);
  }
}

const ProfileRecord profiles[] = {
    {4, 0.03, 0.01, 0.08, "Block A"},
    {0, 0, 0, 0, "never called"},
    {2, 0.05, 0.02, 0.06, "Second block with a long name"},
};
const ProfileRecord* Profiles(int* count) {
  *count = 3;
  return profiles;
}

// Guards the profiling lines of the report: the overhead is the smallest minimum time of the
// called blocks, subtracted from every figure; blocks without calls are left out, names cut
// at 16 characters, and the block keeps its own index.
TEST_F(Simulator, ProfilingLines) {
  record()->gridType = 4;
  record()->profileRecords = &Profiles;
  Report(StatisticsTerminated);
  const std::string expected =
      "\nProfiling information for the blocks.\n"
      "Estimated overhead per call    10000.00[us] total        0.060[s]\n"
      "the estimated overhead has been subtracted below.\n"
      "Name of block   , Block, Total CPU[s], Mean[us]    ( Min[us]    to Max[us]    ),   Called\n"
      "Block A         :     0,        0.040,    10000.00 (       0.00 to    20000.00),        4\n"
      "Second block wit:     2,        0.040,    20000.00 (   10000.00 to    40000.00),        2\n";
  ASSERT_GE(logged.size(), expected.size());
  EXPECT_EQ(logged.substr(logged.size() - expected.size()), expected);

  logged.clear();
  record()->profileRecords = [](int* count) -> const ProfileRecord* {
    *count = 1;
    return &profiles[1];  // no block called: no profiling lines
  };
  Report(StatisticsTerminated);
  EXPECT_EQ(logged.find("Profiling"), std::string::npos);
}

// Guards the dominance table: only states with counts, columns as wide as their largest
// value, the file with its literal "10%" header, and a file that cannot be written.
TEST_F(Simulator, DiagnosticsSummaryAndItsFile) {
  SimulatorRecord* r = record();
  const char* descriptions[15] = {"", "", "", "a", "", "", "", "", "b", "", "", "", "", "c", ""};
  const int index[3] = {0, 1, 2};
  DominanceCounters counters[3] = {{0, 0, 0}, {12, 3, 0}, {1, 100, 7}};
  r->variableDescriptions = descriptions;
  r->stateIndex = index;
  r->nStates = 3;
  r->dominance = counters;
  r->dominanceCount = 3;
  DiagnosticsSummary();
  EXPECT_TRUE(logged.empty()) << "written without the norm bit";
  iuser[1] = WriteDominatingComponent;
  DiagnosticsSummary();
  EXPECT_EQ(logged,
            "  Limit stepsize, Dominate error, Exceeds 10% of error, Component (#number)\n");
  EXPECT_EQ(RecordedTexts(),
            (std::vector<std::string>{"  12   3 0 b (#  2) ", "   1 100 7 c (#  3) "}));
  EXPECT_EQ(FileText(DiagnosticsSummaryFile),
            "Component;Number;Limit stepsize;Dominate error;Exceeds 10% of error\n"
            "\"b\";2;12;3;0\n\"c\";3;1;100;7\n");

  ASSERT_EQ(std::remove(DiagnosticsSummaryFile), 0);
  ASSERT_EQ(mkdir(DiagnosticsSummaryFile, 0700), 0);  // no file can be opened by that name
  Recorded().clear();
  DiagnosticsSummary();
  EXPECT_EQ(RecordedTexts(),
            (std::vector<std::string>{"Could not write to file \"diagnostics_summary.txt\": Is a "
                                      "directory.\n",
                                      "  12   3 0 b (#  2) ", "   1 100 7 c (#  3) "}));
  DominanceCountersReset();
  EXPECT_EQ(counters[2].dominatesError, 0);
}

// Guards the status files: their names and texts by status, and that a file that cannot be
// written is skipped without ending anything.
TEST_F(Simulator, StatusFiles) {
  const int finished = 1, failed = 0;
  WriteStatusFiles(&finished);
  EXPECT_EQ(FileText("success."), "Finished\n\n");
  EXPECT_EQ(FileText("status."), "Finished\n\n");
  WriteStatusFiles(&failed);
  EXPECT_EQ(FileText("failure."), "Failed\n\n");
  EXPECT_EQ(FileText("status."), "Failed\n\n");
  ASSERT_EQ(std::remove("success."), 0);
  ASSERT_EQ(mkdir("success.", 0700), 0);
  WriteStatusFiles(&finished);
  EXPECT_EQ(FileText("status."), "Finished\n\n");
}

// Feeds the command prompt from a pipe in place of standard input.
class Prompt : public Simulator {
 protected:
  void SetUp() override {
    Simulator::SetUp();
    record()->interactiveMode = 1;
    savedStdin = dup(STDIN_FILENO);
    // The interrupt state is the process's: a lone press long after every earlier one, and
    // its poll, leave no press pending and no double press behind.
    base += 1e7;
    wallMs = base;
    InterruptHandler(SIGINT);
    InteractivePoll(-1, 0, nullptr, nullptr);
    InterruptHandlerRemove();
    logged.clear();
    Recorded().clear();
  }
  void TearDown() override {
    dup2(savedStdin, STDIN_FILENO);
    close(savedStdin);
    std::clearerr(stdin);
    Simulator::TearDown();
  }
  void Input(const std::string& text) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fds[1]);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    std::clearerr(stdin);
  }
  // A press at atMs milliseconds of this test's own stretch of the clock.
  void Press(double atMs) {
    wallMs = base + 100000 + atMs;
    InterruptHandler(SIGINT);
  }
  static double base;
  int savedStdin = -1;
};

double Prompt::base = 0;

// Guards a single press: the next poll probes the statistics, asks for a second press and
// arms the handler, which only records further presses.
TEST_F(Prompt, SinglePressProbes) {
  EXPECT_EQ(InteractivePoll(3, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(logged.empty());
  Press(1000);
  EXPECT_EQ(InteractivePoll(3, 0, nullptr, nullptr), 0);
  EXPECT_NE(logged.find("\n\nIn non-linear solver after 3 function evaluations:\n"),
            std::string::npos);
  EXPECT_NE(logged.find("Integration status probed at T = "), std::string::npos);
  EXPECT_NE(logged.find("Press CTRL-C twice to interrupt kavrun.exe\n\n"), std::string::npos);
  struct sigaction current {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, &InterruptHandler);
  // Presses more than 2 s apart are no double press.
  logged.clear();
  Press(3500);
  EXPECT_EQ(InteractivePoll(-1, 0, nullptr, nullptr), 0);
  EXPECT_NE(logged.find("Press CTRL-C twice"), std::string::npos);
}

// Guards the prompt after a double press: log commands set, clear and report their bits, a
// reset zeroes the dominance counters, "c" continues and "s" stops the solver.
TEST_F(Prompt, DoublePressCommands) {
  DominanceCounters counters[1] = {{4, 5, 6}};
  record()->dominance = counters;
  record()->dominanceCount = 1;
  iuser[1] = WriteNonlinearResults;
  Press(1000);
  Press(2500);
  Input("log event true\nlo norm reset\nl r false\nlog x\nhelp\nc\n");
  EXPECT_EQ(InteractivePoll(-1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(iuser[1], WriteEventStatus);
  EXPECT_EQ(counters[0].limitsStep, 0);
  EXPECT_NE(logged.find("Enter command: continue(c), quit(q),\n"), std::string::npos);
  EXPECT_NE(logged.find("Write event status =  true\n"), std::string::npos);
  EXPECT_NE(logged.find("Write dominating component in norm was reset\n"), std::string::npos);
  EXPECT_NE(logged.find("Write results of solving nonlinear systems = false\n"), std::string::npos);
  EXPECT_NE(logged.find("How to use: log event true, log norm false, and log norm reset\n"),
            std::string::npos);
  Press(3000);
  Input("s\n");
  EXPECT_EQ(InteractivePoll(12, 0, nullptr, nullptr), 1);
  EXPECT_NE(logged.find("stop non-linear with diagnostics(s),\n"), std::string::npos);
}

// Guards the flag syntax: the rest of the flag word, blanks and '=', the value letters.
TEST(LogFlags, CommandSyntax) {
  struct Case {
    const char* text;
    int before;
    int after;
    int result;
  };
  const Case cases[] = {{"vent true", 0, 2, 0},  {"vent=1", 0, 2, 0},    {"  = t", 0, 2, 0},
                        {"vent false", 3, 1, 0}, {"vent 0", 2, 0, 0},    {"vent", 2, 2, 0},
                        {"vent maybe", 0, 0, 0}, {"vent reset", 2, 2, 1}};
  for (const Case& c : cases) {
    int word = c.before;
    EXPECT_EQ(LogFlagCommand(c.text, &word, 2, "Write event status"), c.result) << c.text;
    EXPECT_EQ(word, c.after) << c.text;
  }
}

// Guards the ends of a run at the prompt: a quit command, the end of input and the fifth press
// all write the failure status files and end only the model call, not the process.
TEST_F(Prompt, QuitEndsTheRunNotTheProcess) {
  struct Case {
    const char* what;
    int presses;
    const char* input;
  };
  const Case cases[] = {{"quit", 2, "q\n"},
                        {"end of input", 2, ""},
                        {"stop outside", 2, "s\n"},
                        {"fifth press", 5, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove("failure.");
    for (int k = 0; k < c.presses; ++k) Press(1000 + 100 * k);
    if (c.input != nullptr) Input(c.input);
    std::string message = ModelErrorMessage([] { InteractivePoll(-1, 0, nullptr, nullptr); });
    EXPECT_EQ(message, "\n????? terminated since signal 2 raised (= SIGINT; <CTRL> C).\n");
    EXPECT_EQ(FileText("failure."), "Failed\n\n");
    EXPECT_EQ(FileText("status."), "Failed\n\n");
    EXPECT_NE(logged.find("terminated since signal 2"), std::string::npos);
    EXPECT_EQ(InteractivePoll(-1, 0, nullptr, nullptr), 0) << "nothing stays pending";
    *InstanceStatus() = 0;
  }
}

// Guards the termination texts by signal, with the trace hint naming the program.
TEST_F(Simulator, TerminationTexts) {
  record()->programName = "plant";
  struct Case {
    int signal;
    std::string text;
  };
  const std::string hint =
      "If you want to figure out the statement which raised this exception,\nset integrator "
      "parameter \"fexcep=0\" in the kavrun input file\n(default name = \"dsin.txt\"). When "
      "kavrun is run again, it crashes\nand you can inquire a traceback (e.g. on Unix by "
      "command \"dbx plant\").\n";
  const Case cases[] = {
      {SIGTERM, "\nplant terminated since signal 15 raised (= SIGTERM; kill <process-ID>).\n"},
      {SIGFPE,
       "\nplant terminated since signal 8 raised\n(= SIGFPE; floating point exception, "
       "e.g. division by zero).\n" +
           hint},
      {SIGSEGV,
       "\nplant terminated since signal 11 raised (= SIGSEGV; illegal storage "
       "access).\n" +
           hint},
      {42, "\nplant terminated since signal 42 raised.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ModelErrorMessage([&] { SignalTerminate(c.signal); }), c.text);
    *InstanceStatus() = 0;
  }
}

void CountingHandler(int) {}

// Guards a real CTRL-C in the process: the handler only records it (the process goes on), and
// removing it puts back the action that was installed before.
TEST_F(Prompt, RealSignalIsRecordedAndHandlerRemoved) {
  struct sigaction own {};
  own.sa_handler = &CountingHandler;
  sigemptyset(&own.sa_mask);
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGINT, &own, &before), 0);
  InterruptHandlerInstall();
  wallMs = base + 100000;
  ASSERT_EQ(raise(SIGINT), 0);
  EXPECT_EQ(InteractivePoll(-1, 0, nullptr, nullptr), 0);
  EXPECT_NE(logged.find("Press CTRL-C twice"), std::string::npos);
  InterruptHandlerRemove();
  struct sigaction current {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
  EXPECT_EQ(current.sa_handler, &CountingHandler);
  sigaction(SIGINT, &before, nullptr);
}

int hookCalls = 0;
double* hookArguments[3];
int Hook(SimulatorRecord*, double* a, double* b, double* c) {
  ++hookCalls;
  hookArguments[0] = a;
  hookArguments[1] = b;
  hookArguments[2] = c;
  return 0;
}
int resets = 0;
void StaticReset() { ++resets; }
int FailingClose(void*, const char** message) {
  *message = "Trajectory file could not be completed.";
  return 1;
}

// Guards the DSblock dispatch (the hook with pointers into the work area, the static reset
// without a hook, error 101 and 999 for other blocks) and the result-file close.
TEST_F(Simulator, DispatchAndResultClose) {
  SimulatorRecord* r = record();
  double work[8] = {5, 0, 0, 0, 0, 0, 0, 0};
  r->dsblockWork = work;
  r->dsblockWorkSize = 8;
  r->hookOffsetA = 1;
  r->hookOffsetB = 3;
  r->hookMode = 2;
  r->hook = &Hook;
  r->staticDataReset = &StaticReset;
  int block = 1, result = -1;
  DsblockDispatch(&block, nullptr, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(hookArguments[0], work + 1);
  EXPECT_EQ(hookArguments[1], work + 3);
  EXPECT_EQ(hookArguments[2], work + 5);
  r->hookMode = 0;
  DsblockDispatch(&block, nullptr, &result);
  EXPECT_EQ(resets, 1);
  block = 2;
  DsblockDispatch(&block, nullptr, &result);
  EXPECT_EQ(result, 999);
  EXPECT_NE(logged.find("No error text available (wrong error number 101).\n"), std::string::npos);

  SimulatorCounters counters{{1, 2, 3, 4, 5, 6, 7, 8, 9}};
  r->counters = &counters;
  r->resultBuffer1 = static_cast<double*>(std::malloc(16));
  r->resultTrajectoryOpen = 1;
  r->trajectoryClose = &FailingClose;
  logged.clear();
  ResultFileClose();
  EXPECT_EQ(r->resultBuffer1, nullptr);
  EXPECT_NE(logged.find("Trajectory file could not be completed."), std::string::npos);
  EXPECT_EQ(counters.values[8], 0);
  EXPECT_EQ(r->resultTrajectoryOpen, 0);
}

}  // namespace
