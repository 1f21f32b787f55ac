// zentrice_run: loads the unit like an importer and simulates it, printing a CSV of chosen
// variables at every communication point; `zentrice_run --help` lists the options.
//
// The tool knows of the model what an importer reads from a model description: the GUID and
// the lengths of the arrays that value references index (model/data/model_guid.h), the names and
// declared starts of the states (model/data/declare.h), the names of the parameters
// (model/data/parameter_values.h). Everything else goes through the FMI functions of the unit
// it loads.
//
// Co-simulation (the default) lets the unit integrate with its own solver; model exchange
// integrates here with explicit Euler steps and the unit's event handling. The run stops at
// the first call that returns fmi2Discard, fmi2Error or fmi2Fatal: no row after it, the call
// and its time on standard error, exit status 1; so does a failed write of the CSV. Bad
// arguments, an unwritable output file among them, exit with status 2 before the unit is loaded.
//
// The unit's log records of a call are kept until the call returns: a call that fails prints
// them (bounded) before the line that names it; of a call that succeeds the error-level records
// are the reports of trial evaluations that the unit's solvers rejected and recovered from, and
// only their count is printed, once at the end of the run. --log prints every record as it comes.
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fmi/fmi2.h"
#include "fmi/value_reference.h"
#include "model/data/declare.h"
#include "model/data/model_guid.h"
#include "model/data/parameter_values.h"

namespace {

#define ZEN_TOOL_FUNCTIONS(X)                                                                    \
  X(fmi2Instantiate)                                                                             \
  X(fmi2FreeInstance) X(fmi2SetupExperiment) X(fmi2EnterInitializationMode)                      \
      X(fmi2ExitInitializationMode) X(fmi2Terminate) X(fmi2GetReal) X(fmi2SetReal) X(fmi2DoStep) \
          X(fmi2NewDiscreteStates) X(fmi2EnterContinuousTimeMode) X(fmi2EnterEventMode)          \
              X(fmi2CompletedIntegratorStep) X(fmi2SetTime) X(fmi2SetContinuousStates)           \
                  X(fmi2GetContinuousStates) X(fmi2GetDerivatives) X(fmi2GetEventIndicators)     \
                      X(fmi2GetNominalsOfContinuousStates)

struct Api {
#define ZEN_TOOL_MEMBER(name) decltype(&::name) name = nullptr;
  ZEN_TOOL_FUNCTIONS(ZEN_TOOL_MEMBER)
#undef ZEN_TOOL_MEMBER
};

constexpr const char* kTool = "zentrice_run";
constexpr size_t kStates = ZENTRICE_MODEL_STATES;
constexpr size_t kEventIndicators = ZENTRICE_MODEL_EVENT_INDICATORS;

// Levels of a value reference (bits 28-31): what the unit computes before it hands out the
// value at the current time. A lower level reads what the model computed last.
constexpr int kLevelOutputs = 1;
constexpr int kLevelDerivatives = 2;
constexpr int kLevelAllVariables = 3;
constexpr int kHighestLevel = 4;  // the event indicators

// The real-valued categories, in the order of their numbers: the letters and the word of
// their arrays, the arrays' lengths, the level a name of the category carries (the level that
// makes its values current) and whether fmi2SetReal can give the values before the
// initialisation (the strings have no real values, the extra arrays are empty).
struct RealArray {
  const char* letters;
  const char* word;
  uint32_t length;
  int level;
  bool settable;
};
constexpr RealArray kRealArrays[] = {
    {"", "", 0, 0, false},
    {"DP", "parameters", ZENTRICE_MODEL_PARAMETERS, 0, true},
    {"X", "states", ZENTRICE_MODEL_STATES, 0, true},
    {"XD", "derivatives", ZENTRICE_MODEL_STATES, kLevelDerivatives, false},
    {"Y", "outputs", ZENTRICE_MODEL_OUTPUTS, kLevelOutputs, false},
    {"U", "inputs", ZENTRICE_MODEL_INPUTS, 0, true},
    {"W", "auxiliaries", ZENTRICE_MODEL_AUXILIARIES, kLevelAllVariables, false},
};
static_assert(std::size(kRealArrays) == CategoryAuxiliaries + 1, "one entry per category");
static_assert(std::size(ModelParameters) == ZENTRICE_MODEL_PARAMETERS, "a name per parameter");
const RealArray& ArrayOf(unsigned category) {
  return kRealArrays[category < std::size(kRealArrays) ? category : 0];
}

// Names besides the states', the parameters' and the arrays' own: the heat source's flow.
struct NamedVariable {
  const char* name;
  fmi2ValueReference ref;
};
constexpr NamedVariable kNamedVariables[] = {
    {"SourceC1.C[1].W", Encode(kLevelAllVariables, CategoryAuxiliaries, 297)},
};

// The name of a variable without its level: a state's, der() of it, a parameter's, one of
// kNamedVariables, else the array's letters and the index (der(X[k]) for a derivative).
std::string ColumnName(fmi2ValueReference r) {
  const DecodedReference d = Decode(r);
  const bool state = d.category == CategoryStates || d.category == CategoryDerivatives;
  if (state && d.index < kStates) {
    const std::string name = kStateName[d.index][0] != '\0' ? std::string(kStateName[d.index])
                                                            : "X[" + std::to_string(d.index) + "]";
    return d.category == CategoryStates ? name : "der(" + name + ")";
  }
  if (d.category == CategoryParameters && d.index < std::size(ModelParameters) &&
      ModelParameters[d.index].name[0] != '\0')
    return ModelParameters[d.index].name;
  for (const NamedVariable& v : kNamedVariables)
    if (Decode(v.ref).category == d.category && Decode(v.ref).index == d.index) return v.name;
  return std::string(ArrayOf(d.category).letters) + "[" + std::to_string(d.index) + "]";
}

// Why the unit has no real variable of this reference; empty when it has one.
std::string UnknownReason(fmi2ValueReference r) {
  const DecodedReference d = Decode(r);
  if (d.level > kHighestLevel)
    return "its level (bits 28-31) is " + std::to_string(d.level) + ", above the highest, " +
           std::to_string(kHighestLevel);
  const RealArray& array = ArrayOf(d.category);
  if (array.word[0] == '\0')
    return "its category (bits 24-27) is " + std::to_string(d.category) +
           ", which holds no real variables";
  if (d.index >= array.length)
    return "it names " + ColumnName(r) + ", but the unit has " + std::to_string(array.length) +
           " " + array.word;
  return "";
}

// The index of a state's name, or -1.
int StateIndex(const std::string& name) {
  for (size_t k = 0; k < kStates; ++k)
    if (kStateName[k][0] != '\0' && name == kStateName[k]) return static_cast<int>(k);
  return -1;
}

// The whole text as digits, decimal or 0x hex; false when it is not.
bool Digits(const std::string& text, bool allowHex) {
  const bool hex =
      allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const size_t first = hex ? 2 : 0;
  return first < text.size() && std::all_of(text.begin() + first, text.end(), [&](char c) {
           return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                      : std::isdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// An array's element written as LETTERS[k] (X, DP, W, ...; the derivatives as der(X[k])):
// its category and index. Returns false when the text has not that form.
bool ParseElement(const std::string& text, unsigned& category, unsigned long& index) {
  const size_t open = text.find('[');
  if (open == std::string::npos || text.back() != ']') return false;
  const std::string letters = text.substr(0, open),
                    digits = text.substr(open + 1, text.size() - open - 2);
  if (!Digits(digits, false) || digits.size() > 9) return false;
  index = std::strtoul(digits.c_str(), nullptr, 10);
  for (category = CategoryParameters; category < std::size(kRealArrays); ++category)
    if (category != CategoryDerivatives && letters == kRealArrays[category].letters) return true;
  return false;
}

// A state by its name or as X[k]: its index, or -1.
int StateOf(const std::string& text) {
  unsigned category = 0;
  unsigned long index = 0;
  const int k = StateIndex(text);
  if (k >= 0 || !ParseElement(text, category, index) || category != CategoryStates) return k;
  return index < kStates ? static_cast<int>(index) : -1;
}

// A variable given by name (a state, der(a state), a parameter, a name of kNamedVariables, an
// array's element LETTERS[k]) or by value reference (decimal or 0x hex). Returns why it is
// refused, empty when it is accepted.
std::string ParseVariable(const std::string& text, fmi2ValueReference& ref) {
  const int state = StateIndex(text);
  if (state >= 0) {
    ref = Encode(0, CategoryStates, static_cast<uint32_t>(state));
    return "";
  }
  if (text.size() > 5 && text.compare(0, 4, "der(") == 0 && text.back() == ')') {
    const int k = StateOf(text.substr(4, text.size() - 5));
    if (k < 0)
      return "'" + text + "': '" + text.substr(4, text.size() - 5) + "' is not a state's name";
    ref = Encode(kLevelDerivatives, CategoryDerivatives, static_cast<uint32_t>(k));
    return "";
  }
  for (const NamedVariable& v : kNamedVariables)
    if (text == v.name) {
      ref = v.ref;
      return "";
    }
  for (uint32_t k = 0; k < std::size(ModelParameters); ++k)
    if (ModelParameters[k].name[0] != '\0' && text == ModelParameters[k].name) {
      ref = Encode(0, CategoryParameters, k);
      return "";
    }
  unsigned category = 0;
  unsigned long index = 0;
  if (ParseElement(text, category, index)) {
    const RealArray& array = kRealArrays[category];
    if (index >= array.length)
      return "'" + text + "' is no variable of the unit: the unit has " +
             std::to_string(array.length) + " " + array.word;
    ref = Encode(array.level, category, static_cast<uint32_t>(index));
    return "";
  }
  if (!Digits(text, true))
    return "'" + text + "' is neither a value reference nor a variable's name";
  const unsigned long long value =
      std::strtoull(text.c_str(), nullptr, Digits(text, false) ? 10 : 16);
  if (value > 0xFFFFFFFFull)  // strtoull saturates above its range
    return "'" + text + "' is above the largest value reference, 0xFFFFFFFF";
  ref = static_cast<fmi2ValueReference>(value);
  const std::string unknown = UnknownReason(ref);
  return unknown.empty() ? "" : "'" + text + "' is no variable of the unit: " + unknown;
}

// The whole text as a finite number. Returns why it is refused, empty when it is accepted.
std::string ParseNumber(const char* text, double& v) {
  char* end = nullptr;
  v = std::strtod(text, &end);
  if (end == text || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0])))
    return std::string("'") + text + "' is not a number";
  if (!std::isfinite(v)) return std::string("'") + text + "' is not a finite number";
  return "";
}

std::string Text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// The shortest text that reads back as v, without an exponent where the integer digits fit:
// the time column, whose rows may be closer than ten digits tell apart.
std::string ExactText(double v) {
  constexpr int kMostDigits = 17;  // enough for every double
  char text[32];
  int digits = 1;
  for (; digits < kMostDigits; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  const int integerDigits = std::fabs(v) >= 1 ? static_cast<int>(std::log10(std::fabs(v))) + 1 : 1;
  std::snprintf(text, sizeof text, "%.*g", std::min(std::max(digits, integerDigits), kMostDigits),
                v);
  return text;
}

struct Setting {
  std::string text;  // REF=VALUE as given
  fmi2ValueReference ref;
  double value;
};

// Why fmi2SetReal cannot give this variable before the initialisation; empty when it can.
std::string UnsettableReason(fmi2ValueReference r) {
  const RealArray& array = ArrayOf(Decode(r).category);
  if (array.settable) return "";
  return ColumnName(r) + " is one of the " + array.word +
         ", which the model computes; only parameters and states can be set";
}

struct Options {
  std::string unit;
  std::string guid = ZENTRICE_MODEL_GUID;
  bool modelExchange = false;
  double start = 0, stop = 10, step = 0.1, tolerance = 1e-6;
  bool log = false;
  bool report = false;
  bool help = false;
  std::string output;
  std::vector<std::string> notForReport;  // options given that the report does not use
  std::vector<fmi2ValueReference> refs;
  std::vector<Setting> settings;
};

constexpr size_t kDefaultColumns = 5;  // the first states

std::string DefaultUnitPath(const char* argv0) {
  std::string self = argv0;
  size_t slash = self.rfind('/');
  std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  return dir + "/../Zentrice.so";
}

void Usage(FILE* f) {
  std::fprintf(f,
               "usage: %s [--unit PATH] [--guid GUID] [--mode me|cs] [--start T] [--stop T]\n"
               "                    [--step H] [--tolerance TOL] [--set REF=VALUE ...] [--log]\n"
               "                    [--output FILE] [VARIABLE ...]\n"
               "       %s [--unit PATH] [--guid GUID] [--start T] [--set REF=VALUE ...] [--log]\n"
               "                    --report\n"
               "       %s --help\n",
               kTool, kTool, kTool);
}

void Help(const char* argv0) {
  const Options d;
  Usage(stdout);
  std::printf(
      "\n"
      "Loads the unit, initialises it and simulates it, printing a CSV: a header row of time\n"
      "and the variables' names, then one row per communication point, start + k*H (the last\n"
      "at the stop time).\n"
      "\n"
      "options:\n"
      "  --unit PATH      the unit to load (default: %s)\n"
      "  --guid GUID      the GUID given to fmi2Instantiate (default: the model's,\n"
      "                   %s)\n"
      "  --mode me|cs     cs: co-simulation, the unit integrates with CVODE; me: model exchange,\n"
      "                   explicit Euler steps of H (split at time events), stable for this\n"
      "                   plant at 0.1 s or below (default: cs)\n"
      "  --start T        start time in s (default: %g)\n"
      "  --stop T         stop time in s, after the start (default: %g)\n"
      "  --step H         communication step in s, positive (default: %g)\n"
      "  --tolerance TOL  relative tolerance of the co-simulation's integrator, positive;\n"
      "                   model exchange does not use it (default: %g)\n"
      "  --set REF=VALUE  sets a parameter or a state with fmi2SetReal before the\n"
      "                   initialisation; REF a variable as below, VALUE a finite number;\n"
      "                   a value the initialisation replaces is named on standard error;\n"
      "                   repeatable (default: none)\n"
      "  --log            the unit logs every call, not only warnings and errors, and every\n"
      "                   record is printed as it comes (default: off: the records of a call\n"
      "                   are printed when it fails; of the error records of calls that\n"
      "                   succeeded, the rejected trial evaluations, only their count)\n"
      "  --output FILE    writes the CSV to FILE, which must be writable before the unit is\n"
      "                   loaded, and prints its path and rows (default: the CSV goes to\n"
      "                   standard output)\n"
      "  --report         initialises the unit in model exchange and lists how far its start\n"
      "                   is from rest, instead of simulating; takes --unit, --guid, --start,\n"
      "                   --set and --log\n"
      "  --help           prints this help\n"
      "\n"
      "variables (default: the first %zu states):\n"
      "  NAME             a state, e.g. Bache1.h (the names of model/data/declare.h), or a\n"
      "                   parameter, e.g. Bache1.A (the names of model/data/parameter_values.h)\n"
      "  der(NAME)        the derivative of a state\n"
      "  SourceC1.C[1].W  the heat flow of the source\n"
      "  X[k], der(X[k]), DP[k], W[k]\n"
      "                   a state, its derivative, a parameter, an auxiliary by its index\n"
      "  REF              a value reference, decimal or 0x hex: bits 28-31 the level computed\n"
      "                   before the value is read (2 derivatives, 3 all variables), bits 24-27\n"
      "                   the category (1 parameter DP, 2 state X, 3 derivative XD, 6 auxiliary\n"
      "                   W), bits 0-23 the index\n"
      "  A name carries the level its value needs.\n"
      "\n"
      "exit status: 0 done, 1 the unit failed or refused a call or the CSV could not be\n"
      "written, 2 bad arguments\n",
      DefaultUnitPath(argv0).c_str(), ZENTRICE_MODEL_GUID, d.start, d.stop, d.step, d.tolerance,
      kDefaultColumns);
}

// Reads the arguments; returns why one is refused, empty when all are accepted.
std::string Parse(int argc, char** argv, Options& o) {
  o.unit = DefaultUnitPath(argv[0]);
  bool stopGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool takesValue = a == "--unit" || a == "--guid" || a == "--mode" || a == "--start" ||
                            a == "--stop" || a == "--step" || a == "--tolerance" || a == "--set" ||
                            a == "--output";
    if (takesValue && i + 1 >= argc) return a + " needs a value";
    const char* value = takesValue ? argv[++i] : nullptr;
    auto number = [&](double& v) {
      const std::string why = ParseNumber(value, v);
      return why.empty() ? why : a + ": " + why;
    };
    std::string why;
    if (a == "--mode" || a == "--stop" || a == "--step" || a == "--tolerance" || a == "--output")
      o.notForReport.push_back(a);
    if (a == "--help") {
      o.help = true;
      return "";
    } else if (a == "--unit") {
      o.unit = value;
    } else if (a == "--guid") {
      o.guid = value;
    } else if (a == "--mode") {
      if (std::strcmp(value, "me") != 0 && std::strcmp(value, "cs") != 0)
        return a + ": '" + value + "' is neither me nor cs";
      o.modelExchange = std::strcmp(value, "me") == 0;
    } else if (a == "--start") {
      why = number(o.start);
    } else if (a == "--stop") {
      why = number(o.stop);
      stopGiven = true;
    } else if (a == "--step") {
      why = number(o.step);
      if (why.empty() && !(o.step > 0)) why = a + ": " + value + " is not positive";
    } else if (a == "--tolerance") {
      why = number(o.tolerance);
      if (why.empty() && !(o.tolerance > 0)) why = a + ": " + value + " is not positive";
    } else if (a == "--set") {
      const char* equals = std::strchr(value, '=');
      if (equals == nullptr) return a + ": '" + value + "' is not REF=VALUE";
      Setting s{value, 0, 0};
      why = ParseVariable(std::string(value, equals), s.ref);
      if (why.empty()) why = UnsettableReason(s.ref);
      if (why.empty()) why = ParseNumber(equals + 1, s.value);
      if (!why.empty()) return a + " " + value + ": " + why;
      o.settings.push_back(s);
    } else if (a == "--log") {
      o.log = true;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--output") {
      o.output = value;
      if (o.output.empty()) return a + ": the file name is empty";
    } else if (a.compare(0, 2, "--") == 0) {
      return a + ": no such option";
    } else {
      fmi2ValueReference ref = 0;
      why = ParseVariable(a, ref);
      o.refs.push_back(ref);
      o.notForReport.push_back("the variable '" + a + "'");
    }
    if (!why.empty()) return why;
  }
  if (o.report && !o.notForReport.empty()) {
    std::string unused;
    for (const std::string& a : o.notForReport) unused += (unused.empty() ? "" : ", ") + a;
    return "--report: the report does not use what only a simulation uses: " + unused;
  }
  if (!(o.stop > o.start))
    return std::string(stopGiven ? "--stop" : "--start") + ": the stop time " + Text(o.stop) +
           " is not after the start time " + Text(o.start);
  const double far = std::max(std::fabs(o.start), std::fabs(o.stop));
  if (!(far + o.step > far))
    return "--step: " + Text(o.step) + " is too small to advance the time at " + Text(far);
  if (o.refs.empty())
    for (uint32_t k = 0; k < kDefaultColumns; ++k) o.refs.push_back(Encode(0, CategoryStates, k));
  if (o.report) o.modelExchange = true;
  return "";
}

// The unit's log records. Records below the error level print as they come; the error-level
// records of the call under way are kept (the first and the latest kKeptRecords of them) until
// the call returns: a call that fails prints them, a call that succeeds adds their count to the
// rejected trial evaluations its solvers recovered from. With --log every record prints as it
// comes.
struct UnitLog {
  static constexpr size_t kKeptRecords = 10;
  bool live = false;
  size_t errors = 0;                // error-level records of the call under way
  std::vector<std::string> first;   // the first kKeptRecords of them
  std::vector<std::string> latest;  // the latest kKeptRecords after those, a ring
  size_t recovered = 0;             // error-level records of calls that succeeded

  void Add(fmi2Status status, const std::string& line) {
    if (live || status < fmi2Error) {
      std::fprintf(stderr, "%s\n", line.c_str());
      return;
    }
    if (errors < kKeptRecords)
      first.push_back(line);
    else if (latest.size() < kKeptRecords)
      latest.push_back(line);
    else
      latest[(errors - kKeptRecords) % kKeptRecords] = line;
    ++errors;
  }

  // The call returned: its kept records are counted (it succeeded) or printed (it failed).
  void Settle(bool succeeded) {
    if (succeeded) {
      recovered += errors;
    } else {
      for (const std::string& line : first) std::fprintf(stderr, "%s\n", line.c_str());
      const size_t shown = first.size() + latest.size();
      if (errors > shown)
        std::fprintf(stderr, "%s: ... %zu more error records of this call (--log prints all)\n",
                     kTool, errors - shown);
      const size_t oldest = errors > shown ? (errors - kKeptRecords) % kKeptRecords : 0;
      for (size_t i = 0; i < latest.size(); ++i)
        std::fprintf(stderr, "%s\n", latest[(oldest + i) % latest.size()].c_str());
    }
    errors = 0;
    first.clear();
    latest.clear();
  }

  // One line for the error records of the calls that succeeded, once.
  void Summarise() {
    if (recovered > 0)
      std::fprintf(stderr,
                   "%s: the unit's solvers rejected trial evaluations and recovered from them "
                   "within calls that succeeded (%zu error records, not printed; --log prints "
                   "them)\n",
                   kTool, recovered);
    recovered = 0;
  }
};

void Logger(fmi2ComponentEnvironment environment, fmi2String instanceName, fmi2Status status,
            fmi2String, fmi2String message, ...) {
  static const char* const names[] = {"OK", "Warning", "Discard", "Error", "Fatal", "Pending"};
  char text[8192];
  va_list args;
  va_start(args, message);
  std::vsnprintf(text, sizeof text, message, args);
  va_end(args);
  std::string line = std::string("[") + (instanceName != nullptr ? instanceName : "") + "] " +
                     (status <= fmi2Pending ? names[status] : "?") + ": " + text;
  if (environment != nullptr)
    static_cast<UnitLog*>(environment)->Add(status, line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

void* Allocate(size_t n, size_t size) { return std::calloc(n == 0 ? 1 : n, size == 0 ? 1 : size); }

const char* StatusName(fmi2Status s) {
  static const char* const names[] = {"fmi2OK",    "fmi2Warning", "fmi2Discard",
                                      "fmi2Error", "fmi2Fatal",   "fmi2Pending"};
  return s >= fmi2OK && s <= fmi2Pending ? names[s] : "an unknown status";
}

// Where text of the tool goes: standard output or a file. Every write is flushed and checked,
// the close too; the first failure prints the file's name and the system's reason, and the
// output takes nothing more.
struct Output {
  FILE* file = stdout;
  std::string name = "standard output";
  bool ok = true;

  bool Write(const std::string& text) {
    if (ok &&
        (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0))
      Fail();
    return ok;
  }
  bool Close() {
    if (file == nullptr) return ok;
    const bool failed = std::ferror(file) != 0;
    const int closed = file == stdout ? std::fflush(file) : std::fclose(file);
    file = nullptr;
    if (ok && (failed || closed != 0)) Fail();
    return ok;
  }
  void Fail() {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", kTool, name.c_str(),
                 std::strerror(errno != 0 ? errno : EIO));
    ok = false;
  }
};

// One instance being driven: every call's status goes through Ok, which ends the run at the
// first status above fmi2Warning (or above `worst`) with the call's records, the call and the
// time.
struct Session {
  const Api& api;
  fmi2Component c;
  const Options& o;
  Output& out;
  UnitLog& log;
  long rows = 0;
  fmi2Status failed = fmi2OK;  // the status that ended the run

  bool Ok(fmi2Status s, const char* call, double t, fmi2Status worst = fmi2Warning) {
    if (s <= worst) {
      log.Settle(true);
      return true;
    }
    log.Summarise();
    log.Settle(false);
    std::fprintf(stderr, "%s: %s returned %s at t = %s s; the run stops\n", kTool, call,
                 StatusName(s), Text(t).c_str());
    failed = s;
    return false;
  }

  // One row of the CSV; a variable that cannot be read or a failed write ends the run.
  bool Print(double t) {
    std::vector<double> v(o.refs.size());
    if (!Ok(api.fmi2GetReal(c, o.refs.data(), o.refs.size(), v.data()), "fmi2GetReal", t, fmi2OK))
      return false;
    std::string row = ExactText(t);
    for (double x : v) row += "," + Text(x);
    if (!out.Write(row + "\n")) return false;
    ++rows;
    return true;
  }
};

// The states that the initial systems solve; their declared starts are a converged point.
constexpr int kSolvedStates[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 31, 33, 38, 41};

// After initialisation: the scaled derivatives |F[i]|·200 s / max(|X[i]|, nominal), largest
// first, and the solved states that left their declared start.
int Report(Session& s) {
  constexpr size_t nx = kStates;
  constexpr double horizon = 200.0;
  const double t = s.o.start;
  std::vector<double> x(nx), dx(nx), nominal(nx);
  if (!s.Ok(s.api.fmi2GetContinuousStates(s.c, x.data(), nx), "fmi2GetContinuousStates", t) ||
      !s.Ok(s.api.fmi2GetDerivatives(s.c, dx.data(), nx), "fmi2GetDerivatives", t) ||
      !s.Ok(s.api.fmi2GetNominalsOfContinuousStates(s.c, nominal.data(), nx),
            "fmi2GetNominalsOfContinuousStates", t))
    return 1;
  std::vector<size_t> order(nx);
  std::vector<double> scaled(nx);
  for (size_t i = 0; i < nx; ++i) {
    order[i] = i;
    scaled[i] = std::fabs(dx[i]) * horizon / std::max(std::fabs(x[i]), nominal[i]);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return scaled[a] > scaled[b]; });
  std::printf("derivatives after initialisation, |F|*%g s/max(|X|, nominal), largest first\n",
              horizon);
  std::printf("%-6s %-36s %14s %14s %10s %12s\n", "state", "name", "X", "F", "nominal", "scaled");
  for (size_t i : order)
    std::printf("X[%-3zu] %-36s %14.8g %14.6g %10.4g %12.4g\n", i,
                ColumnName(Encode(0, CategoryStates, i)).c_str(), x[i], dx[i], nominal[i],
                scaled[i]);
  std::printf("\nsolved states that differ from their declared start, largest first\n");
  std::vector<int> moved;
  auto change = [&](int k) {
    return std::fabs(x[k] - kStateStart[k]) / std::max(std::fabs(kStateStart[k]), nominal[k]);
  };
  for (int k : kSolvedStates)
    if (x[k] != kStateStart[k]) moved.push_back(k);
  std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) { return change(a) > change(b); });
  std::printf("%-6s %-36s %22s %22s %12s\n", "state", "name", "initialised", "declared",
              "relative");
  for (int k : moved)
    std::printf("X[%-3d] %-36s %22.17g %22.17g %12.4g\n", k,
                ColumnName(Encode(0, CategoryStates, k)).c_str(), x[k], kStateStart[k], change(k));
  if (moved.empty()) std::printf("(none)\n");
  return 0;
}

// The communication point k: start + k·step, the stop time for the last (a remainder of this
// fraction of a step joins the last step).
double GridPoint(uint64_t k, const Options& o) {
  constexpr double endSlack = 1e-9;
  const double t = o.start + static_cast<double>(k) * o.step;
  return o.stop - t <= o.step * endSlack ? o.stop : t;
}

// Event iteration of model exchange: new discrete states until converged.
bool EventIteration(Session& s, fmi2EventInfo& info, double t) {
  info.newDiscreteStatesNeeded = fmi2True;
  while (info.newDiscreteStatesNeeded && !info.terminateSimulation)
    if (!s.Ok(s.api.fmi2NewDiscreteStates(s.c, &info), "fmi2NewDiscreteStates", t)) return false;
  return true;
}

// Model exchange: explicit Euler steps from one communication point to the next; a time event
// inside a step splits it there, and the rows stay on the grid.
int RunModelExchange(Session& s) {
  const Api& api = s.api;
  const fmi2Component c = s.c;
  constexpr size_t nx = kStates, nz = kEventIndicators;
  fmi2EventInfo info{};
  double t = s.o.start;
  if (!EventIteration(s, info, t) ||
      !s.Ok(api.fmi2EnterContinuousTimeMode(c), "fmi2EnterContinuousTimeMode", t))
    return 1;
  std::vector<double> x(nx), dx(nx), z(nz), zPrev(nz);
  if (!s.Ok(api.fmi2GetEventIndicators(c, zPrev.data(), nz), "fmi2GetEventIndicators", t) ||
      !s.Print(t))
    return 1;
  for (uint64_t k = 1; t < s.o.stop && !info.terminateSimulation; ++k) {
    const double row = GridPoint(k, s.o);
    while (t < row && !info.terminateSimulation) {
      const bool eventInside =
          info.nextEventTimeDefined && info.nextEventTime > t && info.nextEventTime < row;
      const double end = eventInside ? info.nextEventTime : row;
      const double h = end - t;
      if (!s.Ok(api.fmi2GetContinuousStates(c, x.data(), nx), "fmi2GetContinuousStates", t) ||
          !s.Ok(api.fmi2GetDerivatives(c, dx.data(), nx), "fmi2GetDerivatives", t))
        return 1;
      for (size_t i = 0; i < nx; ++i) x[i] += h * dx[i];
      t = end;
      fmi2Boolean enterEventMode = fmi2False, terminate = fmi2False;
      if (!s.Ok(api.fmi2SetTime(c, t), "fmi2SetTime", t) ||
          !s.Ok(api.fmi2SetContinuousStates(c, x.data(), nx), "fmi2SetContinuousStates", t) ||
          !s.Ok(api.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate),
                "fmi2CompletedIntegratorStep", t) ||
          !s.Ok(api.fmi2GetEventIndicators(c, z.data(), nz), "fmi2GetEventIndicators", t))
        return 1;
      bool crossed = false;
      for (size_t i = 0; i < nz; ++i) crossed = crossed || (zPrev[i] > 0) != (z[i] > 0);
      const bool timeEvent = info.nextEventTimeDefined && t >= info.nextEventTime;
      if (enterEventMode || crossed || timeEvent) {
        if (!s.Ok(api.fmi2EnterEventMode(c), "fmi2EnterEventMode", t) ||
            !EventIteration(s, info, t) ||
            !s.Ok(api.fmi2EnterContinuousTimeMode(c), "fmi2EnterContinuousTimeMode", t) ||
            !s.Ok(api.fmi2GetEventIndicators(c, z.data(), nz), "fmi2GetEventIndicators", t))
          return 1;
      }
      zPrev = z;
      if (terminate) info.terminateSimulation = fmi2True;
    }
    if (!s.Print(t)) return 1;
  }
  if (info.terminateSimulation)
    std::fprintf(stderr, "%s: the unit ended the simulation at t = %s s\n", kTool, Text(t).c_str());
  return 0;
}

int RunCoSimulation(Session& s) {
  double t = s.o.start;
  if (!s.Print(t)) return 1;
  for (uint64_t k = 1; t < s.o.stop; ++k) {
    const double next = GridPoint(k, s.o);
    if (!s.Ok(s.api.fmi2DoStep(s.c, t, next - t, fmi2True), "fmi2DoStep", t)) return 1;
    t = next;
    if (!s.Print(t)) return 1;
  }
  return 0;
}

// After the initialisation: the values given by --set that the initialisation replaced, each
// named on standard error. Returns false when one cannot be read.
bool ReadBackSettings(Session& s) {
  for (const Setting& set : s.o.settings) {
    double v = 0;
    if (!s.Ok(s.api.fmi2GetReal(s.c, &set.ref, 1, &v), "fmi2GetReal", s.o.start, fmi2OK))
      return false;
    if (v != set.value)
      std::fprintf(stderr, "%s: %s: set to %s, the initialisation computed %s\n", kTool,
                   ColumnName(set.ref).c_str(), Text(set.value).c_str(), Text(v).c_str());
  }
  return true;
}

// Instantiates, sets the --set values, initialises and runs (or reports) into `out`, whose
// header is written; returns the exit status.
int Simulate(const Api& api, const Options& o, Output& out) {
  UnitLog log;
  log.live = o.log;
  fmi2CallbackFunctions callbacks{&Logger, &Allocate, &std::free, nullptr, &log};
  fmi2Component c =
      api.fmi2Instantiate("Zentrice", o.modelExchange ? fmi2ModelExchange : fmi2CoSimulation,
                          o.guid.c_str(), "", &callbacks, fmi2False, o.log ? fmi2True : fmi2False);
  log.Settle(c != nullptr);
  if (c == nullptr) {
    std::fprintf(stderr, "%s: fmi2Instantiate failed\n", kTool);
    return 1;
  }
  Session s{api, c, o, out, log};
  const double t = o.start;
  for (const Setting& set : o.settings) {
    const fmi2Status status = api.fmi2SetReal(c, &set.ref, 1, &set.value);
    log.Settle(status == fmi2OK);
    if (status != fmi2OK) {
      std::fprintf(stderr, "%s: the unit refused --set %s\n", kTool, set.text.c_str());
      api.fmi2FreeInstance(c);
      return 1;
    }
  }
  const bool ready = s.Ok(api.fmi2SetupExperiment(c, o.modelExchange ? fmi2False : fmi2True,
                                                  o.tolerance, o.start, fmi2True, o.stop),
                          "fmi2SetupExperiment", t) &&
                     s.Ok(api.fmi2EnterInitializationMode(c), "fmi2EnterInitializationMode", t) &&
                     s.Ok(api.fmi2ExitInitializationMode(c), "fmi2ExitInitializationMode", t) &&
                     ReadBackSettings(s);
  int rc = 1;
  if (ready && o.report)
    rc = Report(s);
  else if (ready)
    rc = o.modelExchange ? RunModelExchange(s) : RunCoSimulation(s);
  // After fmi2Error or fmi2Fatal the unit takes no fmi2Terminate.
  if (ready && s.failed <= fmi2Discard) log.Settle(api.fmi2Terminate(c) <= fmi2Warning);
  api.fmi2FreeInstance(c);
  log.Settle(true);
  log.Summarise();
  if (!o.output.empty() && out.Close())
    std::printf("%s: %ld rows%s\n", o.output.c_str(), s.rows,
                rc == 0 ? "" : " (the run stopped early)");
  return out.ok ? rc : 1;
}

// The output named by --output (or standard output) opened and headed before the unit is
// loaded. Returns why it cannot be written, empty when it is open; a failed write of the
// header is reported by `out` itself.
std::string OpenOutput(const Options& o, Output& out) {
  if (!o.output.empty()) {
    out.name = o.output;
    out.file = std::fopen(o.output.c_str(), "w");
    const int error = errno;
    if (out.file == nullptr)
      return "--output " + o.output + ": cannot write " + o.output + ": " + std::strerror(error);
  }
  std::string header = "time";
  for (fmi2ValueReference r : o.refs) header += "," + ColumnName(r);
  out.Write(header + "\n");
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string refused = Parse(argc, argv, o);
  Output out, console;  // the CSV; standard output when the CSV goes to a file
  if (refused.empty() && !o.help && !o.report) refused = OpenOutput(o, out);
  if (!refused.empty()) {
    std::fprintf(stderr, "%s: %s\n", kTool, refused.c_str());
    Usage(stderr);
    return 2;
  }
  int rc = out.ok ? 0 : 1;
  void* handle = nullptr;
  if (o.help) {
    Help(argv[0]);
  } else if (rc == 0 && (handle = dlopen(o.unit.c_str(), RTLD_NOW | RTLD_LOCAL)) == nullptr) {
    std::fprintf(stderr, "%s: cannot load %s: %s\n", kTool, o.unit.c_str(), dlerror());
    rc = 1;
  } else if (rc == 0) {
    Api api;
    bool complete = true;
#define ZEN_TOOL_RESOLVE(name)                                           \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name)); \
  complete = complete && api.name != nullptr;
    ZEN_TOOL_FUNCTIONS(ZEN_TOOL_RESOLVE)
#undef ZEN_TOOL_RESOLVE
    rc = complete ? Simulate(api, o, out) : 1;
    if (!complete)
      std::fprintf(stderr, "%s: %s does not export the FMI 2.0 functions\n", kTool, o.unit.c_str());
    dlclose(handle);
  }
  // What went to standard output besides a CSV written there: the help, the report, the rows
  // line of --output.
  if (!out.Close() || (!o.output.empty() && !console.Close())) rc = 1;
  return rc;
}
