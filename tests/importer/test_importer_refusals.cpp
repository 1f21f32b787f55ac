// Calls that the unit refuses, through the real loading path on the plant unit and the
// stand-ins, for both kinds: calls out of turn in the state machine, times and step sizes the
// unit cannot work with, a fixed step of inline integration that cannot walk its grid, time
// events that do not advance the time, and a reset after a run that turned inline integration
// on. Each row gives the run up to the call, the call, the status and text expected, and
// whether the instance goes on afterwards; a refusal at Warning leaves the time and the states
// as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "importer/harness.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

enum Units : unsigned { Plant = 1, Standin = 2, Linear = 4, AllUnits = 7 };
enum Kinds : unsigned { ME = 1, CS = 2, BothKinds = 3 };

// The linear stand-in's parameters of inline integration and of a time event that stays
// pending.
constexpr fmi2ValueReference FixedStep = importer::Parameter(16);
constexpr fmi2ValueReference PendingTimeEvent = importer::Parameter(17);
// The stand-in's time event.
constexpr fmi2ValueReference StandinTimeEvent = importer::Parameter(2);

// One instance of one unit and kind, driven through the test importer.
struct Instance {
  const importer::Functions& fmi;
  Importer& log;
  fmi2Type kind;
  fmi2Component c;
  bool initialising = false;
  bool running = false;

  void Set(fmi2ValueReference vr, double v) {
    ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
  }
  double Time() const {
    double t = NaN;
    fmi.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &t);
    return t;
  }
  double FirstState() const {
    const fmi2ValueReference vr = importer::State(0);
    double x = NaN;
    return running && fmi.fmi2GetReal(c, &vr, 1, &x) == fmi2OK ? x : 0.0;
  }
  void Initialise() {
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
    initialising = true;
  }
  // Initialisation and, for model exchange, the event iteration: continuous-time mode, or
  // stepping.
  void Start() {
    if (!initialising) Initialise();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
    if (kind == fmi2ModelExchange) {
      fmi2EventInfo info{};
      info.newDiscreteStatesNeeded = fmi2True;
      for (int i = 0; i < 30 && info.newDiscreteStatesNeeded; ++i)
        ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
      ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK) << log.LogText();
    }
    initialising = false;
    running = true;
  }
  // One step of the run: a communication step, or a time step with the derivatives.
  fmi2Status Advance(double h) {
    const double t = Time();
    if (kind == fmi2CoSimulation) return fmi.fmi2DoStep(c, t, h, fmi2True);
    const fmi2ValueReference vr = importer::Derivative(0);
    double dx = NaN;
    const fmi2Status s = fmi.fmi2SetTime(c, t + h);
    return s != fmi2OK ? s : fmi.fmi2GetReal(c, &vr, 1, &dx);
  }
};

// The run up to the call, with its value.
void Instantiated(Instance&, double) {}
void Initialising(Instance& r, double) { r.Initialise(); }
void Running(Instance& r, double) { r.Start(); }
void SteppedBy(Instance& r, double h) {
  r.Start();
  ASSERT_EQ(r.Advance(h), fmi2OK) << r.log.LogText();
}
void EndRun(Instance& r) {
  ASSERT_EQ(r.fmi.fmi2Terminate(r.c), fmi2OK) << r.log.LogText();
  r.running = false;
}
void Terminated(Instance& r, double) {
  r.Start();
  EndRun(r);
}
void InlineWithFixedStep(Instance& r, double h) {
  r.Set(FixedStep, h);
  r.Start();
}
// Inline integration turned on in initialisation mode, after CVODE was set up; CVODE never
// stepped, so the termination reports no statistics of it.
void InlineRunTerminated(Instance& r, double h) {
  r.Initialise();
  r.Set(FixedStep, h);
  SteppedBy(r, h);
  r.log.ClearLog();
  EndRun(r);
  for (const importer::LogRecord& rec : r.log.Log())
    EXPECT_NE(rec.message.rfind("Sundials CVode Statistics", 0), 0u) << rec.message;
}
void TimeEventAt(Instance& r, double t) {
  r.Set(StandinTimeEvent, t);
  r.Start();
}
void TimeEventStaysAt(Instance& r, double t) {
  r.Set(PendingTimeEvent, t);
  r.Start();
}

// The call under test, with its value.
fmi2Status Terminate(Instance& r, double) { return r.fmi.fmi2Terminate(r.c); }
fmi2Status Reset(Instance& r, double) { return r.fmi.fmi2Reset(r.c); }
fmi2Status SetUpWithStart(Instance& r, double t) {
  return r.fmi.fmi2SetupExperiment(r.c, fmi2False, 0, t, fmi2False, 0);
}
fmi2Status SetTime(Instance& r, double t) { return r.fmi.fmi2SetTime(r.c, t); }
fmi2Status StepOf(Instance& r, double h) { return r.fmi.fmi2DoStep(r.c, r.Time(), h, fmi2True); }
// The derivative with respect to no known is 0 for every unknown, whatever the array held.
fmi2Status DerivativeByNothing(Instance& r, double preset) {
  const fmi2ValueReference unknowns[2] = {importer::Derivative(0), importer::Derivative(0)};
  double result[2] = {preset, preset};
  const fmi2Status s =
      r.fmi.fmi2GetDirectionalDerivative(r.c, unknowns, 2, nullptr, 0, nullptr, result);
  EXPECT_EQ(result[0], 0.0);
  EXPECT_EQ(result[1], 0.0);
  return s;
}

struct Row {
  const char* what;
  unsigned units;
  unsigned kinds;
  void (*start)(Instance&, double);
  double startValue;
  fmi2Status (*call)(Instance&, double);
  double callValue;
  fmi2Status status;
  const char* text;  // logged with the status; nullptr: nothing at Warning or above
  bool goesOn;       // false: the instance is terminated
};

// clang-format off
const Row rows[] = {
    // The state machine.
    {"terminate straight after instantiation", AllUnits, BothKinds, Instantiated, 0,
     Terminate, 0, fmi2OK, nullptr, false},
    {"experiment set up in initialisation mode", AllUnits, BothKinds, Initialising, 0,
     SetUpWithStart, 5, fmi2Warning, "fmi2SetupExperiment: not allowed in this state", true},
    {"experiment set up while running", AllUnits, BothKinds, Running, 0,
     SetUpWithStart, 5, fmi2Warning, "fmi2SetupExperiment: not allowed in this state", true},
    {"experiment set up after termination", Standin, BothKinds, Terminated, 0,
     SetUpWithStart, 0, fmi2Warning, "fmi2SetupExperiment: not allowed in this state", false},
    {"time set on a co-simulation instance before initialisation", AllUnits, CS, Instantiated, 0,
     SetTime, 0.5, fmi2Warning, "fmi2SetTime: not allowed in this state", true},
    {"time set on a stepping co-simulation instance, forward", AllUnits, CS, Running, 0,
     SetTime, 0.5, fmi2Warning, "fmi2SetTime: not allowed in this state", true},
    {"time set on a stepping co-simulation instance, back", Standin, CS, SteppedBy, 0.1,
     SetTime, 0, fmi2Warning, "fmi2SetTime: not allowed in this state", true},
    // Times and step sizes.
    {"time that is not a number", AllUnits, ME, Running, 0,
     SetTime, NaN, fmi2Warning, "fmi2SetTime: invalid time = nan, ignoring call", true},
    {"infinite time", Standin, ME, Running, 0,
     SetTime, Inf, fmi2Warning, "fmi2SetTime: invalid time = inf, ignoring call", true},
    {"time at minus infinity before initialisation", Standin, ME, Instantiated, 0,
     SetTime, -Inf, fmi2Warning, "fmi2SetTime: invalid time = -inf, ignoring call", true},
    {"earlier time in continuous-time mode", Standin | Linear, ME, SteppedBy, 0.1,
     SetTime, 0.05, fmi2OK, nullptr, true},
    {"subnormal step size", AllUnits, CS, Running, 0, StepOf, 1e-310, fmi2Warning,
     "fmi2DoStep: communicationStepSize = 1e-310 is too small at t = 0, at least 8.88178e-16",
     true},
    {"step size below the resolution of the time", Standin, CS, SteppedBy, 1, StepOf, 1e-15,
     fmi2Warning,
     "fmi2DoStep: communicationStepSize = 1e-15 is too small at t = 1, at least 1.77636e-15",
     true},
    {"step ending beyond the time limit", AllUnits, CS, Running, 0, StepOf, 1e101, fmi2Warning,
     "fmi2DoStep: communicationStepSize = 1e+101 ends at 1e+101, at or beyond the time limit "
     "1e+100", true},
    {"step ending at the time limit", Standin, CS, Running, 0, StepOf, 1e100, fmi2Warning,
     "fmi2DoStep: communicationStepSize = 1e+100 ends at 1e+100, at or beyond the time limit "
     "1e+100", true},
    // Directional derivatives.
    {"directional derivative by no known", AllUnits, BothKinds, Running, 0,
     DerivativeByNothing, 42, fmi2OK, nullptr, true},
    // Inline integration with a fixed step that cannot walk the grid.
    {"inline integration with a zero fixed step", Linear, CS, InlineWithFixedStep, 0,
     StepOf, 0.1, fmi2Error,
     "fmi2DoStep: inline integration with fixed step 0: the step must be finite and positive",
     false},
    {"inline integration with a negative fixed step", Linear, CS, InlineWithFixedStep, -0.1,
     StepOf, 0.1, fmi2Error,
     "fmi2DoStep: inline integration with fixed step -0.1: the step must be finite and positive",
     false},
    {"inline integration with a fixed step that is not a number", Linear, CS,
     InlineWithFixedStep, NaN, StepOf, 0.1, fmi2Error,
     "fmi2DoStep: inline integration with fixed step nan: the step must be finite and positive",
     false},
    {"inline integration with a tiny fixed step", Linear, CS, InlineWithFixedStep, 1e-300,
     StepOf, 0.1, fmi2Error,
     "fmi2DoStep: inline integration with fixed step 1e-300: 1e+299 steps to t = 0.1, at most "
     "1e+07 in one communication step", false},
    {"inline integration, a step of too many fixed steps", Linear, CS, InlineWithFixedStep, 1e-6,
     StepOf, 100, fmi2Error,
     "fmi2DoStep: inline integration with fixed step 1e-06: 1e+08 steps to t = 100, at most "
     "1e+07 in one communication step", false},
    // Time events.
    {"time event a subnormal step ahead", Standin, CS, TimeEventAt, 1e-310, StepOf, 0.1,
     fmi2OK, nullptr, true},
    {"reset after a run that turned inline integration on", Linear, CS, InlineRunTerminated,
     0.01, Reset, 0, fmi2OK, nullptr, true},
    {"time event that stays pending", Linear, CS, TimeEventStaysAt, 0.05, StepOf, 0.1,
     fmi2Error, "fmi2DoStep: the time events do not advance the time beyond t = 0.05", false},
};
// clang-format on

struct UnitOf {
  Units unit;
  const char* name;
  std::string path;
  const char* guid;
};

const UnitOf units[] = {
    {Plant, "plant", importer::UnitPath(), ZENTRICE_MODEL_GUID},
    {Standin, "stand-in", importer::StandinUnitPath(), importer::StandinGUID},
    {Linear, "linear", importer::LinearUnitPath(), importer::LinearGUID},
};

// Guards every refusal of the table on every unit and kind it applies to: the status and the
// text, nothing changed by a warning, and an instance that either steps on or is terminated;
// freeing it gives every block back.
TEST(Refusals, Table) {
  for (const UnitOf& u : units) {
    Unit unit(u.path.c_str());
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    const importer::Functions& fmi = unit.fmi();
    for (const Row& row : rows) {
      if ((row.units & u.unit) == 0) continue;
      for (fmi2Type kind : {fmi2ModelExchange, fmi2CoSimulation}) {
        if ((row.kinds & (kind == fmi2ModelExchange ? ME : CS)) == 0) continue;
        SCOPED_TRACE(std::string(u.name) + (kind == fmi2ModelExchange ? " ME: " : " CS: ") +
                     row.what);
        Allocator::Get().Reset();
        Importer log;
        Instance r{fmi, log, kind,
                   fmi.fmi2Instantiate("refusals", kind, u.guid, "", log.Callbacks(), fmi2False,
                                       fmi2True)};
        ASSERT_NE(r.c, nullptr) << log.LogText();
        row.start(r, row.startValue);
        if (::testing::Test::HasFatalFailure()) return;
        const double time = r.Time(), x = r.FirstState();
        log.ClearLog();
        EXPECT_EQ(row.call(r, row.callValue), row.status) << log.LogText();
        if (row.text != nullptr) {
          EXPECT_TRUE(log.Logged(row.text, row.status)) << log.LogText();
        } else {
          for (const importer::LogRecord& rec : log.Log())
            EXPECT_LT(rec.status, fmi2Warning) << rec.message;
        }
        if (row.status == fmi2Warning) {
          EXPECT_EQ(r.Time(), time);
          EXPECT_EQ(r.FirstState(), x);
        }
        if (row.goesOn) {
          if (!r.running) r.Start();
          EXPECT_EQ(r.Advance(0.01), fmi2OK) << log.LogText();
        } else {
          log.ClearLog();
          EXPECT_EQ(fmi.fmi2Terminate(r.c), fmi2Warning);
          EXPECT_TRUE(log.Logged("fmi2Terminate: already terminated, ignoring call", fmi2Warning))
              << log.LogText();
        }
        fmi.fmi2FreeInstance(r.c);
        EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
        EXPECT_EQ(Allocator::Get().DoubleFrees(), 0);
      }
    }
  }
}

}  // namespace
