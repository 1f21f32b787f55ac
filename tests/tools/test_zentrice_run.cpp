// zentrice_run as a user runs it: a process with arguments, an exit status, a CSV on standard
// output and messages on standard error.
#include <fcntl.h>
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

// Runs the tool with the real unit (unless the arguments name another) and collects its output.
Outcome RunTool(std::vector<std::string> args) {
  char dir[] = "/tmp/zentrice_run_test.XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  const std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
  std::vector<std::string> all = {ZENTRICE_TOOL_PATH, "--unit", ZENTRICE_UNIT_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Outcome o;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  o.out = Slurp(out);
  o.err = Slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  rmdir(dir);
  return o;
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
  };
  const std::string output = testing::TempDir() + "zentrice_run_refused.csv";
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

}  // namespace
