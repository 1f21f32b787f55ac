// FMU states and the instance's own runtime words through the real loading path, on the plant
// unit and the stand-ins, as tables of call sequences with the status, the text and whether the
// instance can go on: a save leaves CVODE alone, a restart or set-up that fails inside CVODE
// reaches the importer's logger (and nothing its stderr), a state of another kind or size is
// refused, a restore brings back whether a getter must evaluate and every byte of the progress
// words, each instance's quiet bit steers only its own messages, and a reset instance runs as a
// fresh one.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fmi/fmu_state.h"
#include "importer/harness.h"
#include "model/data/model_guid.h"
#include "model/kit/model_data.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;

namespace {

// A unit under test: its path, GUID and number of continuous states.
struct Target {
  const char* name;
  std::string path;
  const char* guid;
  size_t nx;
};
Target Plant() {
  return {"plant", importer::UnitPath(), ZENTRICE_MODEL_GUID, ZENTRICE_MODEL_STATES};
}
Target Standin() { return {"stand-in", importer::StandinUnitPath(), importer::StandinGUID, 1}; }
Target Linear() { return {"linear", importer::LinearUnitPath(), importer::LinearGUID, 3}; }
Target FaultyCvode() {
  return {"faulty CVODE", importer::LinearVariantPath("ZentriceLinearFaultyCvode"),
          importer::LinearGUID, 3};
}

const char* KindName(fmi2Type kind) { return kind == fmi2ModelExchange ? "ME" : "CS"; }
constexpr fmi2Type Kinds[] = {fmi2ModelExchange, fmi2CoSimulation};
fmi2Type Other(fmi2Type kind) { return kind == fmi2ModelExchange ? fmi2CoSimulation : fmi2ModelExchange; }

// One instance of a unit, driven to a running simulation and stepped; frees what it made.
struct Session {
  Session(const Unit& unit, const Target& target, fmi2Type kind, Importer& importer,
          const char* name = "a")
      : f(unit.fmi()), kind(kind), importer(importer), nx(target.nx) {
    c = f.fmi2Instantiate(name, kind, target.guid, "", importer.Callbacks(), fmi2False, fmi2True);
  }
  ~Session() {
    for (fmi2FMUstate& s : states)
      if (s != nullptr) f.fmi2FreeFMUstate(c, &s);
    if (c != nullptr) f.fmi2FreeInstance(c);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Initialisation, and for model exchange the event iteration up to continuous-time mode.
  bool Start(double tolerance = 1e-6) {
    if (c == nullptr ||
        f.fmi2SetupExperiment(c, kind == fmi2CoSimulation, tolerance, 0, fmi2False, 0) != fmi2OK ||
        f.fmi2EnterInitializationMode(c) != fmi2OK || f.fmi2ExitInitializationMode(c) != fmi2OK)
      return false;
    return kind == fmi2CoSimulation || ToContinuousTime();
  }
  bool ToContinuousTime() {
    fmi2EventInfo info{};
    info.newDiscreteStatesNeeded = fmi2True;
    for (int i = 0; i < 30 && info.newDiscreteStatesNeeded; ++i)
      if (f.fmi2NewDiscreteStates(c, &info) != fmi2OK) return false;
    return f.fmi2EnterContinuousTimeMode(c) == fmi2OK;
  }
  // n communication steps of h (co-simulation), or n explicit Euler steps of h with the
  // importer's event handling (model exchange).
  fmi2Status Steps(int n, double h) {
    for (int i = 0; i < n; ++i) {
      fmi2Status r = kind == fmi2CoSimulation ? f.fmi2DoStep(c, t, h, fmi2True) : EulerStep(h);
      if (r != fmi2OK) return r;
      t += h;
    }
    return fmi2OK;
  }
  fmi2Status EulerStep(double h) {
    std::vector<double> x(nx), dx(nx);
    fmi2Status r = f.fmi2GetContinuousStates(c, x.data(), x.size());
    if (r == fmi2OK) r = f.fmi2GetDerivatives(c, dx.data(), dx.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] += h * dx[i];
    if (r == fmi2OK) r = f.fmi2SetTime(c, t + h);
    if (r == fmi2OK) r = f.fmi2SetContinuousStates(c, x.data(), x.size());
    fmi2Boolean enter = fmi2False, terminate = fmi2False;
    if (r == fmi2OK) r = f.fmi2CompletedIntegratorStep(c, fmi2True, &enter, &terminate);
    if (r == fmi2OK && enter && (f.fmi2EnterEventMode(c) != fmi2OK || !ToContinuousTime()))
      r = fmi2Error;
    return r;
  }
  double Get(fmi2ValueReference vr) {
    double v = -12345;
    EXPECT_EQ(f.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << importer.LogText();
    return v;
  }
  // The instance goes on: a step or a derivative evaluation succeeds.
  bool Usable() {
    if (kind == fmi2CoSimulation) return f.fmi2DoStep(c, t, 0.01, fmi2True) == fmi2OK;
    std::vector<double> dx(nx);
    return f.fmi2GetDerivatives(c, dx.data(), nx) == fmi2OK;
  }

  const importer::Functions& f;
  fmi2Type kind;
  Importer& importer;
  size_t nx;
  fmi2Component c = nullptr;
  fmi2FMUstate states[2] = {};
  double t = 0;
};

// The number after "<label>: " in the first message that begins with head; -1 when absent.
long Statistic(const Importer& importer, const std::string& head, const std::string& label) {
  for (const importer::LogRecord& r : importer.Log()) {
    const size_t at = r.message.find(label);
    if (r.message.rfind(head, 0) == 0 && at != std::string::npos)
      return std::stol(r.message.substr(r.message.find(':', at) + 1));
  }
  return -1;
}

// True when a message that begins with text was logged at the status.
bool LoggedBeginning(const Importer& importer, const std::string& text, fmi2Status status) {
  for (const importer::LogRecord& r : importer.Log())
    if (r.status == status && r.message.rfind(text, 0) == 0) return true;
  return false;
}

// What the process writes to its stderr between construction and Text().
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()) {
    std::fflush(stderr);
    saved_ = dup(2);
    dup2(fileno(file_), 2);
  }
  ~StderrCapture() { Restore(); }
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int ch; (ch = std::fgetc(file_)) != EOF;) text += static_cast<char>(ch);
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_ = -1;
};

class StateFaults : public ::testing::Test {
 protected:
  void SetUp() override { Allocator::Get().Reset(); }
  void TearDown() override {
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
    EXPECT_EQ(Allocator::Get().DoubleFrees(), 0);
    Allocator::Get().Reset();
  }
  Importer importer;
};

// Guards the cost of a master that saves before every step: a save only copies, so the
// right-hand side is evaluated exactly as often as without saves (the count of CVODE's
// statistics at fmi2Terminate), on the plant and on the stand-in with its events, over 5 s
// (the stand-in's crossing lies inside them).
TEST_F(StateFaults, SavesLeaveTheIntegratorAlone) {
  for (const Target& target : {Plant(), Standin()}) {
    SCOPED_TRACE(target.name);
    Unit unit(target.path.c_str());
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    long evaluations[2] = {-1, -1};
    for (int saves = 0; saves < 2; ++saves) {
      Session s(unit, target, fmi2CoSimulation, importer);
      ASSERT_TRUE(s.Start()) << importer.LogText();
      for (int k = 0; k < 50; ++k) {
        if (saves) {
          ASSERT_EQ(s.f.fmi2GetFMUstate(s.c, &s.states[0]), fmi2OK);
          ASSERT_EQ(s.f.fmi2FreeFMUstate(s.c, &s.states[0]), fmi2OK);
        }
        ASSERT_EQ(s.Steps(1, 0.1), fmi2OK) << importer.LogText();
      }
      importer.ClearLog();
      ASSERT_EQ(s.f.fmi2Terminate(s.c), fmi2OK);
      evaluations[saves] =
          Statistic(importer, "Sundials CVode Statistics", "Number of f function evaluations");
    }
    EXPECT_GT(evaluations[0], 0);
    EXPECT_EQ(evaluations[1], evaluations[0]) << "with saves against without";
  }
}

// Guards the failures inside CVODE that the unit passes on: each reaches the importer's logger
// with CVODE's own text and the unit's check, nothing reaches the process's stderr, and the
// call reports the failure (a set-up that fails makes initialisation fatal; a restart that fails
// in a restore ends the instance instead of handing back one that cannot step).
TEST_F(StateFaults, CvodeFailuresReachTheImporter) {
  struct Row {
    const char* name;
    const char* fault;
    std::function<fmi2Status(Session&)> before, call;  // the fault applies to the call
    fmi2Status status;
    std::vector<std::pair<const char*, fmi2Status>> texts;
    bool usable;
  };
  auto none = [](Session&) { return fmi2OK; };
  const Row rows[] = {
      {"set-up", "tolerances",
       [](Session& s) { return s.f.fmi2SetupExperiment(s.c, fmi2True, 1e-6, 0, fmi2False, 0); },
       [](Session& s) { return s.f.fmi2EnterInitializationMode(s.c); },
       fmi2Fatal,
       {{"CVODE: CVodeSVtolerances failed with CV_ILL_INPUT:\n reltol < 0 illegal.", fmi2Warning},
        {"SUNDIALS_ERROR: CVodeSVtolerances() failed with flag = CV_ILL_INPUT", fmi2Error}},
       false},
      {"restart in a restore", "restart",
       [](Session& s) {
         fmi2Status r = s.Start() ? s.Steps(2, 0.1) : fmi2Error;
         if (r == fmi2OK) r = s.f.fmi2GetFMUstate(s.c, &s.states[0]);
         return r == fmi2OK ? s.Steps(2, 0.1) : r;
       },
       [](Session& s) { return s.f.fmi2SetFMUstate(s.c, s.states[0]); },
       fmi2Error,
       {{"CVODE: CVodeReInit failed with CV_ILL_INPUT:\n y0 = NULL illegal.", fmi2Warning},
        {"SUNDIALS_ERROR: CVodeReInit() failed with flag = CV_ILL_INPUT", fmi2Error}},
       false},
      {"no fault", "",
       [](Session& s) { return s.Start() ? s.Steps(2, 0.1) : fmi2Error; },
       none, fmi2OK, {}, true},
  };
  Unit unit(FaultyCvode().path.c_str());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Session s(unit, FaultyCvode(), fmi2CoSimulation, importer);
    ASSERT_NE(s.c, nullptr);
    ASSERT_EQ(row.before(s), fmi2OK) << importer.LogText();
    importer.ClearLog();
    setenv("ZENTRICE_CVODE_FAULT", row.fault, 1);
    StderrCapture stderrText;
    const fmi2Status status = row.call(s);
    unsetenv("ZENTRICE_CVODE_FAULT");
    EXPECT_EQ(stderrText.Text(), "");
    EXPECT_EQ(status, row.status) << importer.LogText();
    for (const auto& [text, level] : row.texts)
      EXPECT_TRUE(importer.Logged(text, level)) << text << "\n" << importer.LogText();
    if (row.status != fmi2Fatal) {
      EXPECT_EQ(s.Usable(), row.usable) << importer.LogText();
    }
  }
}

// Guards the restore of a state that does not fit the instance: one of the other kind, one of a
// unit with other dimensions, and a save into a handle of the other kind are refused with an
// Error, the instance unchanged and still running; a state of another instance of the same kind
// fits.
TEST_F(StateFaults, StatesOfAnotherKindOrSizeAreRefused) {
  struct Row {
    const char* name;
    bool otherUnit, otherKind, saveInto;
    fmi2Status status;
  };
  const Row rows[] = {
      {"the other kind", false, true, false, fmi2Error},
      {"other dimensions", true, false, false, fmi2Error},
      {"saved into a state of the other kind", false, true, true, fmi2Error},
      {"another instance of the same kind", false, false, false, fmi2OK},
  };
  const char* const text =
      "FMUstate was saved from an instance of another kind or with other dimensions";
  Unit standin(Standin().path.c_str()), linear(Linear().path.c_str());
  ASSERT_TRUE(standin.Loaded() && linear.Loaded());
  for (fmi2Type kind : Kinds)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + row.name);
      Session s(standin, Standin(), kind, importer);
      Session from(row.otherUnit ? linear : standin, row.otherUnit ? Linear() : Standin(),
                   row.otherKind ? Other(kind) : kind, importer, "b");
      ASSERT_TRUE(s.Start() && from.Start()) << importer.LogText();
      ASSERT_EQ(s.Steps(2, 0.1), fmi2OK) << importer.LogText();
      ASSERT_EQ(from.Steps(2, 0.1), fmi2OK) << importer.LogText();
      ASSERT_EQ(from.f.fmi2GetFMUstate(from.c, &from.states[0]), fmi2OK);
      const double x = s.Get(importer::State(0));
      importer.ClearLog();
      const fmi2Status status = row.saveInto ? s.f.fmi2GetFMUstate(s.c, &from.states[0])
                                             : s.f.fmi2SetFMUstate(s.c, from.states[0]);
      EXPECT_EQ(status, row.status) << importer.LogText();
      const std::string tag = row.saveInto ? "fmi2GetFMUstate: " : "fmi2SetFMUstate: ";
      EXPECT_EQ(importer.Logged(tag + text, fmi2Error), row.status == fmi2Error) << importer.LogText();
      if (row.status == fmi2Error) {
        EXPECT_EQ(s.Get(importer::State(0)), x) << "unchanged";
      }
      EXPECT_TRUE(s.Usable()) << importer.LogText();
    }
}

// Guards the computed level as part of a state: after a restore a getter evaluates the model
// exactly when it would have right after the save (the stand-in counts its calls in an
// auxiliary that a getter reads without evaluating, and that the restore brings back too).
TEST_F(StateFaults, RestoreBringsBackWhetherAGetterEvaluates) {
  const fmi2ValueReference calls = importer::ValueRef(0, 6, 4);
  const fmi2ValueReference stateCopy = importer::Auxiliary(0);
  const fmi2ValueReference k = importer::Parameter(0);
  struct Row {
    const char* name;
    bool evaluatedAtSave;
    double evaluations;  // by the getter after the restore
  };
  const Row rows[] = {{"saved after an evaluation", true, 0}, {"saved before one", false, 1}};
  Unit unit(Standin().path.c_str());
  ASSERT_TRUE(unit.Loaded());
  for (fmi2Type kind : Kinds)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + row.name);
      Session s(unit, Standin(), kind, importer);
      ASSERT_TRUE(s.Start()) << importer.LogText();
      double value = 2;
      auto change = [&]() {
        value += 0.5;
        EXPECT_EQ(s.f.fmi2SetReal(s.c, &k, 1, &value), fmi2OK) << importer.LogText();
      };
      auto evaluate = [&]() { s.Get(stateCopy); };
      if (row.evaluatedAtSave) evaluate(); else change();
      ASSERT_EQ(s.f.fmi2GetFMUstate(s.c, &s.states[0]), fmi2OK);
      const double atSave = s.Get(calls);
      if (row.evaluatedAtSave) change(); else evaluate();
      ASSERT_EQ(s.f.fmi2SetFMUstate(s.c, s.states[0]), fmi2OK) << importer.LogText();
      evaluate();
      EXPECT_EQ(s.Get(calls) - atSave, row.evaluations);
    }
}

// Guards the analytic directional derivative after a restore: its matrices are not part of the
// state, so they are rebuilt at the restored parameters instead of being taken as current.
TEST_F(StateFaults, RestoreRebuildsTheAnalyticMatrices) {
  Unit unit(importer::LinearVariantPath("ZentriceLinearAnalytic").c_str());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  Session s(unit, Linear(), fmi2ModelExchange, importer);
  ASSERT_TRUE(s.Start()) << importer.LogText();
  const fmi2ValueReference unknown = importer::Derivative(0), known = importer::State(0);
  const double seed = 1;
  auto a00 = [&]() {
    double d = 0;
    EXPECT_EQ(s.f.fmi2GetDirectionalDerivative(s.c, &unknown, 1, &known, 1, &seed, &d), fmi2OK)
        << importer.LogText();
    return d;
  };
  EXPECT_EQ(a00(), -1.0);
  ASSERT_EQ(s.f.fmi2GetFMUstate(s.c, &s.states[0]), fmi2OK);
  const fmi2ValueReference parameter = importer::Parameter(0);
  const double changed = -4;
  ASSERT_EQ(s.f.fmi2SetReal(s.c, &parameter, 1, &changed), fmi2OK);
  EXPECT_EQ(a00(), -4.0);
  ASSERT_EQ(s.f.fmi2SetFMUstate(s.c, s.states[0]), fmi2OK) << importer.LogText();
  EXPECT_EQ(a00(), -1.0) << "the matrices of the restored parameters";
}

// Guards the runtime words of each instance: the quiet bit that the runtime's error report
// obeys is that of the instance being called, whichever instance was made last or called
// before, and whether or not that one was freed since.
TEST_F(StateFaults, QuietBitIsThatOfTheCalledInstance) {
  const fmi2ValueReference failCode = importer::Parameter(3), quiet = importer::Parameter(12);
  const char* const report = "The following error was detected at time:";
  struct Row {
    const char* name;
    bool quietA, quietB;  // a fails; b was made after it
    bool callB, freeB;    // before a fails, b makes a model call; b is freed
    bool reported;
  };
  const Row rows[] = {
      {"quiet instance, made before a loud one", true, false, false, false, false},
      {"quiet instance, the loud one called last", true, false, true, false, false},
      {"quiet instance, the one made after it freed", true, false, false, true, false},
      {"loud instance, a quiet one called last", false, true, true, false, true},
      {"loud instance, a quiet one called and freed", false, true, true, true, true},
  };
  Unit unit(Standin().path.c_str());
  ASSERT_TRUE(unit.Loaded());
  auto set = [](Session& s, fmi2ValueReference vr, double v) {
    EXPECT_EQ(s.f.fmi2SetReal(s.c, &vr, 1, &v), fmi2OK);
  };
  for (fmi2Type kind : Kinds)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + row.name);
      Session a(unit, Standin(), kind, importer, "a");
      auto b = std::make_unique<Session>(unit, Standin(), kind, importer, "b");
      ASSERT_TRUE(a.Start() && b->Start()) << importer.LogText();
      set(a, quiet, row.quietA);
      set(*b, quiet, row.quietB);
      if (row.callB) b->Get(importer::Auxiliary(0));
      if (row.freeB) b.reset();
      set(a, failCode, 1);
      importer.ClearLog();
      double v = 0;
      const fmi2ValueReference x = importer::Auxiliary(0);
      EXPECT_NE(a.f.fmi2GetReal(a.c, &x, 1, &v), fmi2OK);
      EXPECT_EQ(LoggedBeginning(importer, report, fmi2Error), row.reported) << importer.LogText();
      EXPECT_EQ(importer.Logged("stand-in model failure", fmi2Error), row.reported);
    }
}

// Guards a unit loaded when the process has no thread-local slot left for the runtime
// context: instantiation of either kind fails with a Fatal text and gives back every block,
// and once a slot can be made again the unit instantiates and runs.
TEST_F(StateFaults, NoThreadLocalSlot) {
  // Named by process: test runs of other builds may copy the unit at the same time.
  const std::string copy =
      ::testing::TempDir() + "/ZentriceWithoutSlot" + std::to_string(getpid()) + ".so";
  std::filesystem::copy_file(Plant().path, copy, std::filesystem::copy_options::overwrite_existing);
  const Target plant{"plant, a fresh load", copy, ZENTRICE_MODEL_GUID, ZENTRICE_MODEL_STATES};
  std::vector<pthread_key_t> keys;
  for (pthread_key_t key; pthread_key_create(&key, nullptr) == 0;) keys.push_back(key);
  {
    Unit unit(copy.c_str());  // loaded with every slot taken
    struct Outcome {
      bool instantiated, textLogged, failureLogged;
      size_t liveBlocks;
    } outcomes[2];
    for (int i = 0; i < 2; ++i) {
      fmi2Component c = unit.Loaded() ? unit.fmi().fmi2Instantiate(
                                            "a", Kinds[i], ZENTRICE_MODEL_GUID, "",
                                            importer.Callbacks(), fmi2False, fmi2False)
                                      : nullptr;
      outcomes[i] = {c != nullptr,
                     importer.Logged("fmi2Instantiate: no thread-local storage for the runtime "
                                     "context",
                                     fmi2Fatal),
                     importer.Logged("Instantiation failed", fmi2Fatal),
                     Allocator::Get().LiveBlocks()};
      if (c != nullptr) unit.fmi().fmi2FreeInstance(c);
      importer.ClearLog();
    }
    for (pthread_key_t key : keys) pthread_key_delete(key);
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(KindName(Kinds[i]));
      EXPECT_FALSE(outcomes[i].instantiated);
      EXPECT_TRUE(outcomes[i].textLogged);
      EXPECT_TRUE(outcomes[i].failureLogged);
      EXPECT_EQ(outcomes[i].liveBlocks, 0u);
      Session s(unit, plant, Kinds[i], importer);
      ASSERT_TRUE(s.Start()) << importer.LogText();
      EXPECT_EQ(s.Steps(2, 0.1), fmi2OK) << importer.LogText();
    }
  }
  std::filesystem::remove(copy);
}

// The areas of the plant's model data that a reset clears, as byte ranges of the record.
struct DataArea {
  const char* name;
  size_t offset, size;
};
std::vector<DataArea> ResetAreas() {
  // MID[n] is the n-th double of the record.
  auto mid = [](const char* name, int first, int end) {
    return DataArea{name, sizeof(double) * first, sizeof(double) * (end - first)};
  };
#define ZEN_NAMED_AREA(member) \
  DataArea { #member, offsetof(ModelInstanceData, named.member), sizeof(ModelNamedAreas::member) }
  return {mid("the double area after the leading words", HelperStoreFirstMID, LeadingAreaEndMID),
          mid("the start-value area", StartValueAreaMID, StartValueAreaMID + StartValueAreaSize),
          ZEN_NAMED_AREA(preValues),          ZEN_NAMED_AREA(preValuesSecond),
          ZEN_NAMED_AREA(stepHistoryTime),    ZEN_NAMED_AREA(stepHistoryPreviousTime),
          ZEN_NAMED_AREA(stepHistory),        ZEN_NAMED_AREA(stepHistoryPrevious),
          ZEN_NAMED_AREA(whenEdgePre),        ZEN_NAMED_AREA(whenEdgeNext),
          ZEN_NAMED_AREA(integerArea),        ZEN_NAMED_AREA(crossingAtLastStep),
          ZEN_NAMED_AREA(crossingHistory),    ZEN_NAMED_AREA(relationValue),
          ZEN_NAMED_AREA(relationHysteresis), ZEN_NAMED_AREA(relationOffset),
          ZEN_NAMED_AREA(relationScale),      ZEN_NAMED_AREA(relationReserved),
          ZEN_NAMED_AREA(relationActive),     ZEN_NAMED_AREA(relationState),
          ZEN_NAMED_AREA(heatStepActive),     ZEN_NAMED_AREA(timeEventReached)};
#undef ZEN_NAMED_AREA
}

// What a state copy holds of the instance's values (the copy is the unit's own record).
const FmuInstance& Copy(fmi2FMUstate s) { return *static_cast<const FmuInstance*>(s); }
bool SameArea(fmi2FMUstate a, fmi2FMUstate b, const DataArea& area) {
  return std::memcmp(reinterpret_cast<const char*>(Copy(a).owned.modelData) + area.offset,
                     reinterpret_cast<const char*>(Copy(b).owned.modelData) + area.offset,
                     area.size) == 0;
}

// Guards the reset of the plant: after termination and fmi2Reset every area that the reset
// clears equals that of a fresh instance, and a second run reproduces the first bit for bit
// (states, auxiliaries, event indicators after each step), in model exchange and co-simulation.
TEST_F(StateFaults, ResetInstanceRunsAsAFreshOne) {
  Unit unit(Plant().path.c_str());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  std::vector<fmi2ValueReference> auxiliaries;
  for (int k = 0; k < ModelAuxiliaryCount; ++k)
    auxiliaries.push_back(importer::Auxiliary(static_cast<unsigned>(k)));
  for (fmi2Type kind : Kinds) {
    SCOPED_TRACE(KindName(kind));
    Session s(unit, Plant(), kind, importer);
    ASSERT_NE(s.c, nullptr);
    fmi2FMUstate fresh = nullptr, ran = nullptr, reset = nullptr;
    ASSERT_EQ(s.f.fmi2GetFMUstate(s.c, &fresh), fmi2OK);
    // One run: the values after each step, all auxiliaries evaluated.
    auto run = [&]() {
      std::vector<double> values;
      s.t = 0;
      EXPECT_TRUE(s.Start()) << importer.LogText();
      std::vector<double> w(auxiliaries.size());
      for (int step = 0; step < 10 && !::testing::Test::HasFailure(); ++step) {
        EXPECT_EQ(s.Steps(1, kind == fmi2CoSimulation ? 0.1 : 1e-3), fmi2OK) << importer.LogText();
        EXPECT_EQ(s.f.fmi2GetReal(s.c, auxiliaries.data(), w.size(), w.data()), fmi2OK);
        EXPECT_EQ(s.f.fmi2GetFMUstate(s.c, &ran), fmi2OK);
        const FmuInstance& r = Copy(ran);
        values.insert(values.end(), r.vars.X, r.vars.X + r.vars.nx);
        values.insert(values.end(), r.vars.W, r.vars.W + r.vars.nw);
        values.insert(values.end(), r.vars.Z, r.vars.Z + r.vars.ni);
      }
      return values;
    };
    const std::vector<double> first = run();
    bool changed = false;
    for (const DataArea& area : ResetAreas()) changed = changed || !SameArea(fresh, ran, area);
    EXPECT_TRUE(changed) << "the run leaves its marks in the areas";
    ASSERT_EQ(s.f.fmi2Terminate(s.c), fmi2OK) << importer.LogText();
    ASSERT_EQ(s.f.fmi2Reset(s.c), fmi2OK) << importer.LogText();
    ASSERT_EQ(s.f.fmi2GetFMUstate(s.c, &reset), fmi2OK);
    for (const DataArea& area : ResetAreas()) EXPECT_TRUE(SameArea(fresh, reset, area)) << area.name;
    const std::vector<double> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0)
        << "the second run differs";
    for (fmi2FMUstate* state : {&fresh, &ran, &reset}) s.f.fmi2FreeFMUstate(s.c, state);
  }
}

// Guards the table of what a state copy holds: it names every member of the instance record in
// order, each once and none left out (a member added to the record leaves a gap wider than
// padding), so that no member is copied or left behind without a decision.
TEST(StateCopyTable, NamesEveryMemberOfTheRecord) {
  size_t end = 0;
  std::vector<std::string> names;
  for (const InstanceMember& m : fmuInstanceMembers) {
    SCOPED_TRACE(m.name);
    EXPECT_GE(m.offset, end) << "out of order or overlapping";
    EXPECT_LT(m.offset - end, m.alignment) << "a member before this one is missing";
    end = m.offset + m.size;
    for (const std::string& n : names) EXPECT_NE(n, m.name);
    names.push_back(m.name);
  }
  EXPECT_LT(sizeof(FmuInstance) - end, alignof(FmuInstance)) << "a last member is missing";
}

// Guards the copy of the progress words: a save takes every byte of the record's progress and a
// restore brings every byte back, so that a word added there travels with the state without
// being listed anywhere. Each byte differs between the saved and the overwritten progress (the
// state apart, which stays a state).
TEST(StateCopyTable, RestoreBringsBackTheWholeProgress) {
  Unit unit(Standin().path.c_str());
  ASSERT_TRUE(unit.Loaded()) << unit.Error();
  Allocator::Get().Reset();
  Importer importer;
  const importer::Functions& f = unit.fmi();
  fmi2Component c = f.fmi2Instantiate("progress", fmi2ModelExchange, importer::StandinGUID, "",
                                      importer.Callbacks(), fmi2False, fmi2False);
  ASSERT_NE(c, nullptr);
  FmuProgress& progress = static_cast<FmuInstance*>(c)->progress;
  auto fill = [&](unsigned char byte, int state) {
    std::memset(&progress, byte, sizeof progress);
    progress.state = state;
  };
  fill(0x5A, StateEventMode);
  FmuProgress saved;
  std::memcpy(&saved, &progress, sizeof saved);
  fmi2FMUstate state = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &state), fmi2OK) << importer.LogText();
  fill(0xA5, StateContinuousTimeMode);
  ASSERT_EQ(f.fmi2SetFMUstate(c, state), fmi2OK) << importer.LogText();
  EXPECT_EQ(std::memcmp(&progress, &saved, sizeof saved), 0);
  fill(0, StateInstantiated);
  EXPECT_EQ(f.fmi2FreeFMUstate(c, &state), fmi2OK);
  f.fmi2FreeInstance(c);
  EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u);
}

}  // namespace
