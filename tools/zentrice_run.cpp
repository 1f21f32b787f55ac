// zentrice_run: loads the unit like an importer and simulates it, printing a CSV of chosen
// variables at every communication point.
//
//   zentrice_run [--unit PATH] [--guid GUID] [--mode cs|me] [--start T] [--stop T]
//                [--step H] [--tolerance TOL] [--log] [--output FILE] [VR ...]
//   zentrice_run [--unit PATH] [--guid GUID] --report
//
// VR are value references in decimal or 0x hex (bits 28-31 level, 24-27 array: 1 DP, 2 X,
// 3 XD, 6 W; bits 0-23 index); the default prints the first five states. The CSV has a header
// row of time and the variable names, then one row per communication point; --output writes
// it to FILE instead of standard output and prints the file's path at the end.
// Co-simulation (the default) lets the unit integrate with its own solver; model exchange
// integrates here with explicit Euler steps and the unit's event handling.
// --report initialises the unit and lists how far its start is from rest: every derivative
// scaled by the time before the heat step, largest first, and the states solved by the initial
// systems whose value differs from their declared start.
#include <dlfcn.h>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fmi/fmi2.h"
#include "model/declare.h"
#include "model/model_guid.h"

namespace {

#define ZEN_TOOL_FUNCTIONS(X)                                                             \
  X(fmi2Instantiate) X(fmi2FreeInstance) X(fmi2SetupExperiment)                           \
  X(fmi2EnterInitializationMode) X(fmi2ExitInitializationMode) X(fmi2Terminate)           \
  X(fmi2GetReal) X(fmi2DoStep) X(fmi2NewDiscreteStates) X(fmi2EnterContinuousTimeMode)    \
  X(fmi2EnterEventMode) X(fmi2CompletedIntegratorStep) X(fmi2SetTime)                     \
  X(fmi2SetContinuousStates) X(fmi2GetContinuousStates) X(fmi2GetDerivatives)             \
  X(fmi2GetEventIndicators) X(fmi2GetNominalsOfContinuousStates)

struct Api {
#define ZEN_TOOL_MEMBER(name) decltype(&::name) name = nullptr;
  ZEN_TOOL_FUNCTIONS(ZEN_TOOL_MEMBER)
#undef ZEN_TOOL_MEMBER
};

void Logger(fmi2ComponentEnvironment, fmi2String instanceName, fmi2Status status, fmi2String,
            fmi2String message, ...) {
  static const char* const names[] = {"OK", "Warning", "Discard", "Error", "Fatal", "Pending"};
  char text[8192];
  va_list args;
  va_start(args, message);
  std::vsnprintf(text, sizeof text, message, args);
  va_end(args);
  std::fprintf(stderr, "[%s] %s: %s\n", instanceName, status <= fmi2Pending ? names[status] : "?",
               text);
}

void* Allocate(size_t n, size_t size) { return std::calloc(n == 0 ? 1 : n, size == 0 ? 1 : size); }

struct Options {
  std::string unit;
  std::string guid = ZENTRICE_MODEL_GUID;
  bool modelExchange = false;
  double start = 0, stop = 10, step = 0.1, tolerance = 1e-6;
  bool log = false;
  bool report = false;
  std::string output;
  std::vector<fmi2ValueReference> refs;
};

std::string DefaultUnitPath(const char* argv0) {
  std::string self = argv0;
  size_t slash = self.rfind('/');
  std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
  return dir + "/../Zentrice.so";
}

bool Parse(int argc, char** argv, Options& o) {
  o.unit = DefaultUnitPath(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](double& v) {
      if (i + 1 >= argc) return false;
      v = std::strtod(argv[++i], nullptr);
      return true;
    };
    if (a == "--unit" && i + 1 < argc) o.unit = argv[++i];
    else if (a == "--guid" && i + 1 < argc) o.guid = argv[++i];
    else if (a == "--mode" && i + 1 < argc) o.modelExchange = std::strcmp(argv[++i], "me") == 0;
    else if (a == "--start") { if (!value(o.start)) return false; }
    else if (a == "--stop") { if (!value(o.stop)) return false; }
    else if (a == "--step") { if (!value(o.step)) return false; }
    else if (a == "--tolerance") { if (!value(o.tolerance)) return false; }
    else if (a == "--log") o.log = true;
    else if (a == "--report") o.report = true;
    else if (a == "--output" && i + 1 < argc) o.output = argv[++i];
    else if (!a.empty() && (a[0] >= '0' && a[0] <= '9'))
      o.refs.push_back(static_cast<fmi2ValueReference>(std::strtoul(a.c_str(), nullptr, 0)));
    else return false;
  }
  if (o.refs.empty())
    for (unsigned k = 0; k < 5; ++k) o.refs.push_back((2u << 24) | k);
  if (o.report) o.modelExchange = true;
  return o.step > 0 && o.stop >= o.start;
}

// The column name of a value reference: a state's name, else the array and index.
std::string ColumnName(fmi2ValueReference r) {
  const unsigned array = (r >> 24) & 0xFu, index = r & 0xFFFFFFu;
  if (array == 2 && index < ZENTRICE_MODEL_STATES && kStateName[index][0] != '\0')
    return kStateName[index];
  if (array == 6 && index == 297) return "SourceC1.C[1].W";
  static const char* const arrays[] = {"?", "DP", "X", "XD", "Y", "U", "W"};
  return std::string(array < 7 ? arrays[array] : "?") + "[" + std::to_string(index) + "]";
}

FILE* out = stdout;
long rows = 0;

bool Print(const Api& api, fmi2Component c, double t, const Options& o) {
  std::vector<double> v(o.refs.size());
  if (api.fmi2GetReal(c, o.refs.data(), o.refs.size(), v.data()) > fmi2Warning) return false;
  std::fprintf(out, "%.6f", t);
  for (double x : v) std::fprintf(out, ",%.10g", x);
  std::fprintf(out, "\n");
  ++rows;
  return true;
}

// The states that the initial systems solve; their declared starts are a converged point.
constexpr int kSolvedStates[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 31, 33, 38, 41};

// After initialisation: the scaled derivatives |F[i]|·200 s / max(|X[i]|, nominal), largest
// first, and the solved states that left their declared start.
int Report(const Api& api, fmi2Component c) {
  constexpr size_t nx = ZENTRICE_MODEL_STATES;
  constexpr double horizon = 200.0;
  std::vector<double> x(nx), dx(nx), nominal(nx);
  if (api.fmi2GetContinuousStates(c, x.data(), nx) > fmi2Warning ||
      api.fmi2GetDerivatives(c, dx.data(), nx) > fmi2Warning ||
      api.fmi2GetNominalsOfContinuousStates(c, nominal.data(), nx) > fmi2Warning)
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
    std::printf("X[%-3zu] %-36s %14.8g %14.6g %10.4g %12.4g\n", i, ColumnName((2u << 24) | i).c_str(),
                x[i], dx[i], nominal[i], scaled[i]);
  std::printf("\nsolved states that differ from their declared start, largest first\n");
  std::vector<int> moved;
  auto change = [&](int k) {
    return std::fabs(x[k] - kStateStart[k]) / std::max(std::fabs(kStateStart[k]), nominal[k]);
  };
  for (int k : kSolvedStates)
    if (x[k] != kStateStart[k]) moved.push_back(k);
  std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) { return change(a) > change(b); });
  std::printf("%-6s %-36s %22s %22s %12s\n", "state", "name", "initialised", "declared", "relative");
  for (int k : moved)
    std::printf("X[%-3d] %-36s %22.17g %22.17g %12.4g\n", k, ColumnName((2u << 24) | k).c_str(),
                x[k], kStateStart[k], change(k));
  if (moved.empty()) std::printf("(none)\n");
  return 0;
}

// Event iteration of model exchange: new discrete states until converged.
bool EventIteration(const Api& api, fmi2Component c, fmi2EventInfo& info) {
  info.newDiscreteStatesNeeded = fmi2True;
  while (info.newDiscreteStatesNeeded && !info.terminateSimulation)
    if (api.fmi2NewDiscreteStates(c, &info) > fmi2Warning) return false;
  return true;
}

int RunModelExchange(const Api& api, fmi2Component c, const Options& o, size_t nx, size_t nz) {
  fmi2EventInfo info{};
  if (!EventIteration(api, c, info) || api.fmi2EnterContinuousTimeMode(c) > fmi2Warning) return 1;
  std::vector<double> x(nx), dx(nx), z(nz), zPrev(nz);
  api.fmi2GetEventIndicators(c, zPrev.data(), nz);
  double t = o.start;
  if (!Print(api, c, t, o)) return 1;
  while (t < o.stop - 1e-12 && !info.terminateSimulation) {
    double h = std::min(o.step, o.stop - t);
    if (info.nextEventTimeDefined && info.nextEventTime < t + h) h = std::max(info.nextEventTime - t, 0.0);
    api.fmi2GetContinuousStates(c, x.data(), nx);
    if (api.fmi2GetDerivatives(c, dx.data(), nx) > fmi2Warning) return 1;
    for (size_t i = 0; i < nx; ++i) x[i] += h * dx[i];
    t += h;
    api.fmi2SetTime(c, t);
    api.fmi2SetContinuousStates(c, x.data(), nx);
    fmi2Boolean enterEventMode = fmi2False, terminate = fmi2False;
    if (api.fmi2CompletedIntegratorStep(c, fmi2True, &enterEventMode, &terminate) > fmi2Warning) return 1;
    api.fmi2GetEventIndicators(c, z.data(), nz);
    bool crossed = false;
    for (size_t i = 0; i < nz; ++i) crossed = crossed || (zPrev[i] > 0) != (z[i] > 0);
    bool timeEvent = info.nextEventTimeDefined && t >= info.nextEventTime;
    if (enterEventMode || crossed || timeEvent) {
      if (api.fmi2EnterEventMode(c) > fmi2Warning || !EventIteration(api, c, info) ||
          api.fmi2EnterContinuousTimeMode(c) > fmi2Warning)
        return 1;
      api.fmi2GetEventIndicators(c, z.data(), nz);
    }
    zPrev = z;
    if (!Print(api, c, t, o)) return 1;
  }
  return 0;
}

int RunCoSimulation(const Api& api, fmi2Component c, const Options& o) {
  double t = o.start;
  if (!Print(api, c, t, o)) return 1;
  while (t < o.stop - 1e-12) {
    double h = std::min(o.step, o.stop - t);
    fmi2Status s = api.fmi2DoStep(c, t, h, fmi2True);
    if (s > fmi2Warning) return 1;
    t += h;
    if (!Print(api, c, t, o)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s [--unit PATH] [--guid GUID] [--mode cs|me] [--start T] [--stop T] "
                 "[--step H] [--tolerance TOL] [--log] [--output FILE] [VR ...]\n"
                 "       %s [--unit PATH] [--guid GUID] --report\n",
                 argv[0], argv[0]);
    return 2;
  }
  void* handle = dlopen(o.unit.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", o.unit.c_str(), dlerror());
    return 1;
  }
  Api api;
  bool complete = true;
#define ZEN_TOOL_RESOLVE(name)                                                     \
  api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));           \
  complete = complete && api.name != nullptr;
  ZEN_TOOL_FUNCTIONS(ZEN_TOOL_RESOLVE)
#undef ZEN_TOOL_RESOLVE
  if (!complete) {
    std::fprintf(stderr, "%s does not export the FMI 2.0 functions\n", o.unit.c_str());
    return 1;
  }
  fmi2CallbackFunctions callbacks{&Logger, &Allocate, &std::free, nullptr, nullptr};
  fmi2Component c = api.fmi2Instantiate("Zentrice", o.modelExchange ? fmi2ModelExchange : fmi2CoSimulation,
                                        o.guid.c_str(), "", &callbacks, fmi2False, o.log ? fmi2True : fmi2False);
  if (c == nullptr) return 1;
  int rc = 1;
  if (api.fmi2SetupExperiment(c, o.modelExchange ? fmi2False : fmi2True, o.tolerance, o.start,
                              fmi2True, o.stop) <= fmi2Warning &&
      api.fmi2EnterInitializationMode(c) <= fmi2Warning &&
      api.fmi2ExitInitializationMode(c) <= fmi2Warning) {
    if (o.report) {
      rc = Report(api, c);
    } else if (!o.output.empty() && (out = std::fopen(o.output.c_str(), "w")) == nullptr) {
      std::fprintf(stderr, "cannot write %s\n", o.output.c_str());
      out = stdout;
    } else {
      std::fprintf(out, "time");
      for (fmi2ValueReference r : o.refs) std::fprintf(out, ",%s", ColumnName(r).c_str());
      std::fprintf(out, "\n");
      const size_t nx = ZENTRICE_MODEL_STATES, nz = ZENTRICE_MODEL_EVENT_INDICATORS;
      rc = o.modelExchange ? RunModelExchange(api, c, o, nx, nz) : RunCoSimulation(api, c, o);
      if (out != stdout) {
        rc = std::fclose(out) == 0 ? rc : 1;
        out = stdout;
        std::printf("%s: %ld rows%s\n", o.output.c_str(), rows, rc == 0 ? "" : " (the run stopped early)");
      }
    }
    api.fmi2Terminate(c);
  }
  api.fmi2FreeInstance(c);
  dlclose(handle);
  return rc;
}
