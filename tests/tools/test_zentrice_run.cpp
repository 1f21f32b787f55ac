// zentrice_run as a user runs it: a process with arguments, an exit status, a CSV on standard
// output and messages on standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fmi/value_reference.h"

extern char** environ;

namespace {

struct Outcome {
  int status = -1;  // the exit status, -1 when the tool did not exit normally
  std::string out, err;
};

std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Starts a program with standard output and error to these files; returns its pid, 0 when it
// could not start.
pid_t Start(std::vector<std::string> all, const std::string& out, const std::string& err,
            char** env = environ) {
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs a program and collects its output; standard output goes to `stdoutPath` when one is
// given (and is then not collected).
Outcome RunProgram(std::vector<std::string> all, const char* stdoutPath = nullptr, char** env = environ) {
  char dir[] = "/tmp/zentrice_run_test.XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  const std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
  Outcome o;
  const pid_t pid = Start(all, stdoutPath != nullptr ? stdoutPath : out, err, env);
  if (pid != 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
  }
  o.out = Slurp(out);
  o.err = Slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  rmdir(dir);
  return o;
}

// The tool's arguments for the real unit (unless the arguments name another).
std::vector<std::string> Tool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {ZENTRICE_TOOL_PATH, "--unit", ZENTRICE_UNIT_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// Runs the tool with the real unit (unless the arguments name another) and collects its output.
Outcome RunTool(const std::vector<std::string>& args, const char* stdoutPath = nullptr) {
  return RunProgram(Tool(args), stdoutPath);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

struct Csv {
  std::string header;
  std::vector<std::vector<double>> rows;  // time first
};

Csv ParseCsv(const std::string& text) {
  Csv csv;
  std::vector<std::string> lines = Lines(text);
  if (lines.empty()) return csv;
  csv.header = lines[0];
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<double> row;
    std::stringstream s(lines[i]);
    for (std::string cell; std::getline(s, cell, ',');)
      row.push_back(std::strtod(cell.c_str(), nullptr));
    csv.rows.push_back(row);
  }
  return csv;
}

constexpr const char* kHeatInput = "16778217";  // DP[1001]: category 1, index 1001
constexpr unsigned kBacheH = 46;                // the tank's enthalpy, X[46]

std::string Reference(int level, unsigned category, uint32_t index) {
  return std::to_string(Encode(level, category, index));
}

// Every refused argument: status 2, first a line naming the argument and the reason, then the
// usage, and nothing simulated (no CSV, no output file).
TEST(ZentriceRun, BadArgumentsExitTwoWithTheArgumentNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // in the first line of standard error
    const char* why;
  };
  const Case cases[] = {
      {{"--stop", "abc"}, "--stop", "not a number"},
      {{"--stop", "inf", "--step", "1"}, "--stop", "not a finite number"},
      {{"--start", "nan"}, "--start", "not a finite number"},
      {{"--stop", "10s"}, "--stop", "not a number"},
      {{"--stop", "5", "--start", "5"}, "--stop", "not after the start"},
      {{"--start", "20"}, "--start", "not after the start"},
      {{"--step", "0"}, "--step", "not positive"},
      {{"--step", "-1"}, "--step", "not positive"},
      {{"--start", "1e17", "--stop", "2e17", "--step", "1"}, "--step", "too small"},
      {{"--tolerance", "-1"}, "--tolerance", "not positive"},
      {{"--tolerance", "0"}, "--tolerance", "not positive"},
      {{"--tolerance", "abc"}, "--tolerance", "not a number"},
      {{"--mode", "foo"}, "--mode", "neither me nor cs"},
      {{"--mode", "ME"}, "--mode", "neither me nor cs"},
      {{"--mode"}, "--mode", "needs a value"},
      {{"--frobnicate"}, "--frobnicate", "no such option"},
      {{"12abc"}, "'12abc'", "neither a value reference nor a variable's name"},
      {{"-5"}, "'-5'", "neither a value reference nor a variable's name"},
      {{"99999999"}, "'99999999'", "the unit has 0 inputs"},
      {{Reference(0, 2, 99)}, Reference(0, 2, 99), "the unit has 47 states"},
      {{Reference(5, 2, 1)}, Reference(5, 2, 1), "above the highest"},
      {{Reference(0, 8, 1)}, Reference(0, 8, 1), "holds no real variables"},
      {{"0x100000000"}, "'0x100000000'", "above the largest value reference"},
      {{"der(Bache1.x)"}, "'der(Bache1.x)'", "not a state's name"},
      {{"--set", kHeatInput}, "--set", "not REF=VALUE"},
      {{"--set", std::string(kHeatInput) + "=abc"}, "--set", "not a number"},
      {{"--set", std::string(kHeatInput) + "=inf"}, "--set", "not a finite number"},
      {{"--set", "Bache1.x=1"}, "--set", "neither a value reference nor a variable's name"},
      // What cannot be set before the initialisation.
      {{"--set", "der(Bache1.h)=1"}, "--set der(Bache1.h)=1", "one of the derivatives"},
      {{"--set", "0x36000129=1"}, "--set 0x36000129=1", "one of the auxiliaries"},
      {{"--set", "SourceC1.C[1].W=1"}, "--set", "one of the auxiliaries"},
      {{"--set", "W[10]=1"}, "--set", "one of the auxiliaries"},
      // Indexed names beyond their arrays.
      {{"X[47]"}, "'X[47]'", "the unit has 47 states"},
      {{"W[2364]"}, "'W[2364]'", "the unit has 2364 auxiliaries"},
      {{"DP[99999999]"}, "'DP[99999999]'", "the unit has 1033 parameters"},
      {{"der(X[47])"}, "'der(X[47])'", "not a state's name"},
      {{"Q[1]"}, "'Q[1]'", "neither a value reference nor a variable's name"},
      // What the report or the run would ignore.
      {{"--report", "--mode", "me"}, "--report", ", --mode"},
      {{"--stop", "5", "--report"}, "--report", ", --stop"},
      {{"--report", "Bache1.h"}, "--report", ", the variable 'Bache1.h'"},
      {{"--output", ""}, "--output", "the file name is empty"},
  };
  const std::string output = testing::TempDir() + "zentrice_run_refused.csv";
  std::remove(output.c_str());
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--output", output};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = RunTool(args);
    const std::vector<std::string> err = Lines(o.err);
    SCOPED_TRACE(c.args[0] + " ...: " + o.err);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(std::fopen(output.c_str(), "r"), nullptr);
    ASSERT_GE(err.size(), 2u);
    EXPECT_EQ(err[0].rfind("zentrice_run: ", 0), 0u);
    EXPECT_NE(err[0].find(c.named), std::string::npos);
    EXPECT_NE(err[0].find(c.why), std::string::npos);
    EXPECT_EQ(err[1].rfind("usage: ", 0), 0u);
  }
}

TEST(ZentriceRun, HelpListsEveryOptionWithItsDefaultOnStandardOutput) {
  const Outcome o = RunTool({"--help"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  for (const char* option : {"--unit PATH", "--guid GUID", "--mode me|cs", "--start T", "--stop T",
                             "--step H", "--tolerance TOL", "--set REF=VALUE", "--log",
                             "--output FILE", "--report", "--help", "der(NAME)"})
    EXPECT_NE(o.out.find(std::string("  ") + option), std::string::npos) << option;
  for (const char* value : {"(default: cs)", "(default: 0)", "(default: 10)", "(default: 0.1)",
                            "(default: 1e-06)", "(default: the first 5 states)"})
    EXPECT_NE(o.out.find(value), std::string::npos) << value;
}

// Explicit Euler steps of 1 s make the fast exchanger cells diverge within seconds: the run
// must end at the first refused call, with no row at or after its time.
TEST(ZentriceRun, UnstableModelExchangeStopsAtTheFirstFailedCall) {
  const Outcome o = RunTool({"--mode", "me", "--step", "1", "--stop", "100"});
  EXPECT_EQ(o.status, 1);
  const std::string marker = " at t = ";
  const size_t stop = o.err.find("; the run stops");
  ASSERT_NE(stop, std::string::npos) << o.err;
  const size_t line = o.err.rfind("zentrice_run: fmi2", stop);
  ASSERT_NE(line, std::string::npos);
  const std::string message = o.err.substr(line, stop - line);
  EXPECT_TRUE(message.find("returned fmi2Discard") != std::string::npos ||
              message.find("returned fmi2Error") != std::string::npos)
      << message;
  const double failedAt =
      std::strtod(message.c_str() + message.find(marker) + marker.size(), nullptr);
  const Csv csv = ParseCsv(o.out);
  ASSERT_FALSE(csv.rows.empty());
  EXPECT_LT(csv.rows.back()[0], failedAt);
  EXPECT_LT(failedAt, 100.0);
  EXPECT_EQ(o.err.find("zentrice_run:", stop), std::string::npos) << "one message of the tool";
}

// Names pick the same variables as their value references, derivatives with the level that
// makes them current; the columns are headed with the names.
TEST(ZentriceRun, NamesSelectAndHeadTheColumns) {
  const std::vector<std::string> span = {"--stop", "3", "--step", "1"};
  auto run = [&](std::vector<std::string> variables) {
    variables.insert(variables.begin(), span.begin(), span.end());
    return RunTool(variables);
  };
  const Outcome named = run({"Bache1.h", "SourceC1.C[1].W", "EchangeurAPlaques1D2.Hmf[5]"});
  ASSERT_EQ(named.status, 0) << named.err;
  const Csv n = ParseCsv(named.out);
  EXPECT_EQ(n.header, "time,Bache1.h,SourceC1.C[1].W,EchangeurAPlaques1D2.Hmf[5]");
  const Outcome raw = run({Reference(0, 2, kBacheH), Reference(3, 6, 297), Reference(0, 2, 25)});
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(ParseCsv(raw.out).rows, n.rows);
  ASSERT_EQ(n.rows.size(), 4u);
  EXPECT_EQ(n.rows[0][2], -25e6);

  // A derivative alone in its run: the name reads it as the level-2 reference does.
  const Outcome derivative = run({"der(Bache1.h)"});
  const Outcome current = run({Reference(2, 3, kBacheH)});
  ASSERT_EQ(derivative.status, 0) << derivative.err;
  EXPECT_EQ(ParseCsv(derivative.out).header, "time,der(Bache1.h)");
  EXPECT_EQ(ParseCsv(derivative.out).rows, ParseCsv(current.out).rows);
  EXPECT_NE(ParseCsv(derivative.out).rows.back()[1], 0.0);
}

// --set changes the heat input before the initialisation: the exchanger cells settle at other
// enthalpies from the start on.
TEST(ZentriceRun, SetHeatInputChangesTheCellEnthalpies) {
  std::vector<std::string> cells = {"--stop", "2", "--step", "1", "SourceC1.C[1].W"};
  for (const char* cell : {"EchangeurAPlaques1D1.Hmc[1]", "EchangeurAPlaques1D1.Hmc[5]",
                           "EchangeurAPlaques1D2.Hmf[1]"})
    cells.push_back(cell);
  const Outcome base = RunTool(cells);
  std::vector<std::string> args = {"--set", std::string(kHeatInput) + "=15e6"};
  args.insert(args.end(), cells.begin(), cells.end());
  const Outcome changed = RunTool(args);
  ASSERT_EQ(base.status, 0) << base.err;
  ASSERT_EQ(changed.status, 0) << changed.err;
  const Csv b = ParseCsv(base.out), c = ParseCsv(changed.out);
  ASSERT_EQ(b.rows.size(), c.rows.size());
  for (size_t r = 0; r < b.rows.size(); ++r) {
    EXPECT_EQ(c.rows[r][1], -15e6);
    for (size_t k = 2; k < b.rows[r].size(); ++k) {
      EXPECT_TRUE(std::isfinite(c.rows[r][k]));
      EXPECT_GT(std::fabs(c.rows[r][k] - b.rows[r][k]), 100.0) << "row " << r << " column " << k;
    }
  }
}

// A set that the unit refuses (a unit without that parameter) ends the tool with the unit's
// message, before any initialisation.
TEST(ZentriceRun, RefusedSetEndsTheToolWithTheUnitsMessage) {
  const Outcome o =
      RunTool({"--unit", ZENTRICE_STANDIN_PATH, "--guid", "{5a7d1c2e-0b34-4f6e-9a81-3c2d4e5f6a7b}",
               "--set", std::string(kHeatInput) + "=1"});
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(Lines(o.out).size(), 1u) << "the header alone: " << o.out;
  EXPECT_NE(o.err.find("cannot set #r16778217#"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("zentrice_run: the unit refused --set 16778217=1"), std::string::npos);
}

// A full disk, as the output file and as standard output, ends the tool with exit status 1,
// the file's name and the system's reason.
TEST(ZentriceRun, FullDiskEndsTheToolWithTheReason) {
  const Outcome file = RunTool({"--stop", "100", "--output", "/dev/full"});
  EXPECT_EQ(file.status, 1);
  EXPECT_NE(file.err.find("zentrice_run: cannot write /dev/full: No space left on device"),
            std::string::npos)
      << file.err;
  EXPECT_EQ(file.err.find("stopped early"), std::string::npos) << file.err;
  const Outcome standard = RunTool({"--stop", "100"}, "/dev/full");
  EXPECT_EQ(standard.status, 1);
  EXPECT_NE(standard.err.find("zentrice_run: cannot write standard output: No space left on device"),
            std::string::npos)
      << standard.err;
}

// An output file that cannot be written is a bad argument: status 2 before the unit is loaded
// (the unit named here does not exist).
TEST(ZentriceRun, UnwritableOutputExitsTwoBeforeTheUnitIsLoaded) {
  struct Case {
    std::string path;
    const char* why;
  };
  std::vector<Case> cases = {{testing::TempDir() + "no_such_folder/x.csv", "No such file"},
                             {testing::TempDir(), "Is a directory"}};
  const std::string readOnly = testing::TempDir() + "zentrice_run_read_only.csv";
  std::ofstream(readOnly) << "kept\n";
  chmod(readOnly.c_str(), 0400);
  if (geteuid() != 0) cases.push_back({readOnly, "Permission denied"});  // root writes anyway
  for (const Case& c : cases) {
    const Outcome o = RunTool({"--unit", "/no/such/Zentrice.so", "--output", c.path});
    SCOPED_TRACE(c.path + ": " + o.err);
    EXPECT_EQ(o.status, 2);
    const std::vector<std::string> err = Lines(o.err);
    ASSERT_GE(err.size(), 2u);
    EXPECT_NE(err[0].find("--output " + c.path + ": cannot write"), std::string::npos);
    EXPECT_NE(err[0].find(c.why), std::string::npos);
    EXPECT_EQ(err[1].rfind("usage: ", 0), 0u);
    EXPECT_EQ(o.err.find("cannot load"), std::string::npos);
  }
  EXPECT_EQ(Slurp(readOnly), "kept\n");
  std::remove(readOnly.c_str());
}

// The output file holds this run's rows only: a failed initialisation leaves the header alone
// where an older run's rows were, a run that fails midway its rows up to the failure.
TEST(ZentriceRun, AFailedRunLeavesNoOlderRows) {
  const std::string path = testing::TempDir() + "zentrice_run_old.csv";
  std::ofstream(path) << "time,Bache1.h\n0,1\n1,2\n2,3\n";
  const Outcome initial = RunTool({"--set", "DP[960]=1", "--output", path, "Bache1.h"});
  EXPECT_EQ(initial.status, 1) << initial.err;
  EXPECT_EQ(Slurp(path), "time,Bache1.h\n");
  const Outcome midway =
      RunTool({"--mode", "me", "--step", "1", "--stop", "100", "--output", path, "Bache1.h"});
  EXPECT_EQ(midway.status, 1) << midway.err;
  const Csv csv = ParseCsv(Slurp(path));
  EXPECT_EQ(csv.header, "time,Bache1.h");
  ASSERT_GE(csv.rows.size(), 2u);
  EXPECT_EQ(csv.rows[0][1], 100000.0);
  EXPECT_EQ(csv.rows[1][0], 1.0);
  std::remove(path.c_str());
}

// The rows stay at start + k·step in both modes: model exchange splits its step at the command
// logic's time event (0.1 s), not the grid; times keep the digits that give them back.
TEST(ZentriceRun, RowsStayOnTheGrid) {
  struct Case {
    std::vector<std::string> args;
    double start, step, stop;
  };
  const Case cases[] = {
      {{"--mode", "me", "--step", "0.5", "--stop", "3"}, 0, 0.5, 3},
      {{"--mode", "cs", "--step", "0.5", "--stop", "3"}, 0, 0.5, 3},
      {{"--step", "1e-7", "--stop", "5e-7"}, 0, 1e-7, 5e-7},
      {{"--mode", "me", "--start", "0.05", "--step", "0.1", "--stop", "0.45"}, 0.05, 0.1, 0.45},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("Bache1.h");
    const Outcome o = RunTool(args);
    SCOPED_TRACE(c.args[1] + " " + c.args[3] + ": " + o.err);
    ASSERT_EQ(o.status, 0);
    const Csv csv = ParseCsv(o.out);
    const size_t n = static_cast<size_t>(std::llround((c.stop - c.start) / c.step));
    ASSERT_EQ(csv.rows.size(), n + 1);
    for (size_t k = 0; k <= n; ++k)
      EXPECT_EQ(csv.rows[k][0], k == n ? c.stop : c.start + static_cast<double>(k) * c.step)
          << "row " << k;
  }
}

// --set of a state that the initialisation computes names the value the initialisation put in
// its place; a parameter keeps the value set and is not named.
TEST(ZentriceRun, SetOfAComputedStateIsNamed) {
  const Outcome o = RunTool({"--set", "Bache1.h=2e5", "--set", "PuitsP4.P0=1.2e5", "--stop", "1",
                             "--step", "1", "Bache1.h", "PuitsP4.P0"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.err.find("zentrice_run: Bache1.h: set to 200000, the initialisation computed 100000"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(o.err.find("PuitsP4.P0:"), std::string::npos) << o.err;
  const Csv csv = ParseCsv(o.out);
  ASSERT_EQ(csv.rows.size(), 2u);
  EXPECT_EQ(csv.rows[0][1], 100000.0);
  EXPECT_EQ(csv.rows[0][2], 120000.0);
}

// Indexed names (the names the tool prints for states without one among them) and the
// parameters' names select what their value references select, with the level they need.
TEST(ZentriceRun, IndexedAndParameterNamesSelectTheirVariables) {
  const std::vector<std::string> span = {"--stop", "2", "--step", "1"};
  std::vector<std::string> named = span, raw = span;
  for (const char* name : {"X[39]", "W[1455]", "Bache1.A", "DP[1001]", "der(X[39])", "X[46]"})
    named.push_back(name);
  for (fmi2ValueReference r :
       {Encode(0, 2, 39), Encode(3, 6, 1455), Encode(0, 1, 1004), Encode(0, 1, 1001),
        Encode(2, 3, 39), Encode(0, 2, kBacheH)})
    raw.push_back(std::to_string(r));
  const Outcome n = RunTool(named), r = RunTool(raw);
  ASSERT_EQ(n.status, 0) << n.err;
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv csv = ParseCsv(n.out);
  EXPECT_EQ(csv.header, "time,X[39],W[1455],Bache1.A,DP[1001],der(X[39]),Bache1.h");
  EXPECT_EQ(csv.rows, ParseCsv(r.out).rows);
  ASSERT_EQ(csv.rows.size(), 3u);
  EXPECT_EQ(csv.rows[2][2], 101300.0);
  EXPECT_EQ(csv.rows[2][3], 10.0);
  EXPECT_EQ(csv.rows[2][4], 25e6);
}

// A run that succeeds prints none of the error records of the trial evaluations its solvers
// rejected and recovered from, only one line with their count; --log prints them as they come;
// a call that fails prints its records, bounded, before the line that names it.
TEST(ZentriceRun, RecoveredEvaluationsAreCountedAFailingCallsRecordsPrinted) {
  const std::vector<std::string> run = {"--set", std::string(kHeatInput) + "=15e6", "--stop",
                                        "400", "--step", "1", "SourceC1.C[1].W"};
  const Outcome quiet = RunTool(run);
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err.find("] Error:"), std::string::npos) << quiet.err;
  const std::vector<std::string> lines = Lines(quiet.err);
  ASSERT_EQ(lines.size(), 1u) << quiet.err;
  EXPECT_NE(lines[0].find("rejected trial evaluations"), std::string::npos);
  EXPECT_NE(lines[0].find("--log"), std::string::npos);
  std::vector<std::string> logged = run;
  logged.push_back("--log");
  const Outcome all = RunTool(logged);
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.err.find("[Zentrice] Error:"), std::string::npos);
  EXPECT_EQ(ParseCsv(all.out).rows, ParseCsv(quiet.out).rows);

  const Outcome failed = RunTool({"--set", "DP[960]=1"});
  EXPECT_EQ(failed.status, 1);
  const size_t call = failed.err.find("zentrice_run: fmi2EnterInitializationMode returned fmi2Error");
  ASSERT_NE(call, std::string::npos) << failed.err;
  size_t records = 0;
  for (size_t at = failed.err.find("[Zentrice] Error:"); at != std::string::npos;
       at = failed.err.find("[Zentrice] Error:", at + 1)) {
    EXPECT_LT(at, call);
    ++records;
  }
  EXPECT_GT(records, 0u);
  EXPECT_LE(records, 20u) << "the records are bounded";
  EXPECT_NE(failed.err.find("more error records of this call"), std::string::npos);
}

// A run stopped from outside keeps what it computed: every row is written out as it comes, so
// the file never ends inside a row.
TEST(ZentriceRun, RowsAreWrittenAsTheyCome) {
  const std::string path = testing::TempDir() + "zentrice_run_stopped.csv";
  std::remove(path.c_str());
  const pid_t pid = Start(Tool({"--stop", "100000", "--step", "1", "--output", path}),
                          "/dev/null", "/dev/null");
  ASSERT_NE(pid, 0);
  std::string text;
  for (int wait = 0; wait < 6000 && Lines(text).size() < 3; ++wait) {
    usleep(10000);
    text = Slurp(path);
  }
  kill(pid, SIGSTOP);
  text = Slurp(path);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::remove(path.c_str());
  ASSERT_GE(Lines(text).size(), 3u) << text;
  EXPECT_EQ(text.back(), '\n');
  for (const std::vector<double>& row : ParseCsv(text).rows) EXPECT_EQ(row.size(), 6u);
}

// The scripts refuse what they do not know, with their usage and exit status 2, before they
// install, build or check anything (run with no programs on the PATH, which they would need).
TEST(ToolScripts, UnknownOptionsExitTwoWithTheUsage) {
  const std::string tools = std::string(ZENTRICE_SOURCE_DIR) + "/tools/";
  char path[] = "PATH=/nonexistent";
  char* env[] = {path, nullptr};
  const std::vector<std::vector<std::string>> cases = {
      {"test.sh", "--foo"},        {"test.sh", "--sanitize", "--tsan"}, {"test.sh", ""},
      {"model_layers.sh", "--foo"}, {"setup-debian.sh", "--foo"},
  };
  for (const std::vector<std::string>& c : cases) {
    std::vector<std::string> args = {"/bin/bash", tools + c[0]};
    args.insert(args.end(), c.begin() + 1, c.end());
    const Outcome o = RunProgram(args, nullptr, env);
    SCOPED_TRACE(c[0] + " " + c[1] + ": " + o.err);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("usage: "), std::string::npos);
  }
}

}  // namespace
