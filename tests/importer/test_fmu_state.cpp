// FMU states and directional derivatives through the real loading path: a restored
// co-simulation steps on bit for bit as it did the first time, saves reuse their handle, a
// state can be restored after events and after termination, model exchange gets its states,
// time and state machine back, and directional derivatives reproduce the model's matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "importer/harness.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;
using importer::Auxiliary;
using importer::Derivative;
using importer::Parameter;
using importer::State;

namespace {


class FmuState : public ::testing::Test {
 protected:
  void SetUp() override {
    Allocator::Get().Reset();
    ASSERT_TRUE(standin.Loaded()) << standin.Error();
    ASSERT_TRUE(linear.Loaded()) << linear.Error();
  }
  void TearDown() override { EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked"; }
  fmi2Component Start(const importer::Functions& f, const char* guid, fmi2Type type) {
    fmi2Component c = f.fmi2Instantiate("s", type, guid, "", importer.Callbacks(), 0, fmi2True);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(f.fmi2SetupExperiment(c, type == fmi2CoSimulation, 1e-8, 0, 0, 0), fmi2OK);
    EXPECT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
    EXPECT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
    return c;
  }
  std::vector<double> Values(const importer::Functions& f, fmi2Component c,
                             const std::vector<fmi2ValueReference>& refs) {
    std::vector<double> v(refs.size());
    EXPECT_EQ(f.fmi2GetReal(c, refs.data(), refs.size(), v.data()), fmi2OK) << importer.LogText();
    return v;
  }
  // Steps a co-simulation n times by h from t.
  void Steps(fmi2Component c, double& t, int n, double h) {
    for (int i = 0; i < n; ++i, t += h)
      ASSERT_EQ(standin.fmi().fmi2DoStep(c, t, h, fmi2True), fmi2OK) << importer.LogText();
  }

  Unit standin{importer::StandinUnitPath()};
  Unit linear{importer::LinearUnitPath()};
  Importer importer;
};

// Guards the rollback of co-simulation: the integrator, the time, the discrete variables and
// the events come back, so every roll-back steps on bit for bit as the first one did (CVODE
// restarts at the restored point), close to the run that went on after the save; a second
// save into the same handle allocates nothing.
TEST_F(FmuState, CoSimulationRollbackIsBitIdentical) {
  const auto& f = standin.fmi();
  const fmi2ValueReference eventTime = Parameter(2);
  fmi2Component c = f.fmi2Instantiate("s", fmi2CoSimulation, importer::StandinGUID, "",
                                      importer.Callbacks(), 0, fmi2True);
  ASSERT_NE(c, nullptr);
  const double tEvent = 1.55;
  ASSERT_EQ(f.fmi2SetReal(c, &eventTime, 1, &tEvent), fmi2OK);
  ASSERT_EQ(f.fmi2SetupExperiment(c, fmi2True, 1e-8, 0, 0, 0), fmi2OK);
  ASSERT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK);
  ASSERT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK);
  double t = 0;
  Steps(c, t, 10, 0.1);
  fmi2FMUstate s = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  const long allocations = Allocator::Get().Allocations();
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  EXPECT_EQ(Allocator::Get().Allocations(), allocations) << "a re-save reuses the copy";

  const std::vector<fmi2ValueReference> refs = {State(0), Auxiliary(1), Auxiliary(2)};
  double t0 = t;
  Steps(c, t0, 10, 0.1);  // crosses x = 0.5 and the time event
  const std::vector<double> onward = Values(f, c, refs);
  EXPECT_EQ(onward[1], 1.0);
  EXPECT_EQ(onward[2], 1.0);

  auto rollBack = [&]() {
    EXPECT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK) << importer.LogText();
    double restored = -1;
    EXPECT_EQ(f.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &restored), fmi2OK);
    EXPECT_EQ(restored, t);
    EXPECT_EQ(Values(f, c, refs)[2], 0.0) << "the time event is pending again";
    double t1 = t;
    Steps(c, t1, 10, 0.1);
    return Values(f, c, refs);
  };
  const std::vector<double> first = rollBack();
  EXPECT_NEAR(first[0], onward[0], 1e-6);
  EXPECT_EQ(first[1], onward[1]);
  EXPECT_EQ(first[2], onward[2]);
  const std::vector<double> second = rollBack();
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0)
      << first[0] << " vs " << second[0];

  // After termination the saved state brings back a running instance.
  ASSERT_EQ(f.fmi2Terminate(c), fmi2OK);
  const std::vector<double> third = rollBack();
  EXPECT_EQ(std::memcmp(first.data(), third.data(), first.size() * sizeof(double)), 0);

  ASSERT_EQ(f.fmi2FreeFMUstate(c, &s), fmi2OK);
  EXPECT_EQ(s, nullptr);
  f.fmi2FreeInstance(c);
}

// The number after "<label>: " in a statistics message, or -1 when the label is absent.
long Statistic(const std::string& message, const std::string& label) {
  const size_t at = message.find(label);
  if (at == std::string::npos) return -1;
  return std::stol(message.substr(message.find(':', at) + 1));
}

// Guards the statistics across rollbacks: the counts return to the save, the work done since
// (internal steps included) is counted as rejected, and a restore into a terminated instance,
// whose solver is new, rejects nothing.
TEST_F(FmuState, RejectedWorkIsCounted) {
  const auto& f = standin.fmi();
  fmi2Component c = Start(f, importer::StandinGUID, fmi2CoSimulation);
  double t = 0;
  Steps(c, t, 10, 0.01);
  fmi2FMUstate s = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  double t1 = t;
  Steps(c, t1, 10, 0.01);
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  double t2 = t;
  Steps(c, t2, 5, 0.01);
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  const std::string external = "Number of external steps", internal = "Number of internal steps";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "restored into the running instance" : "restored after termination");
    importer.ClearLog();
    ASSERT_EQ(f.fmi2Terminate(c), fmi2OK);
    std::string statistics, rejected;
    for (const auto& r : importer.Log()) {
      if (r.message.rfind("Sundials CVode Statistics\n", 0) == 0) statistics = r.message;
      if (r.message.rfind("Rejected count\n", 0) == 0) rejected = r.message;
    }
    ASSERT_FALSE(rejected.empty()) << importer.LogText();
    EXPECT_EQ(Statistic(statistics, external), 10) << statistics;
    EXPECT_EQ(Statistic(rejected, external), 15) << rejected;
    EXPECT_GT(Statistic(rejected, internal), 0) << rejected;
    ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK) << importer.LogText();
  }
  f.fmi2FreeFMUstate(c, &s);
  f.fmi2FreeInstance(c);
}

// Guards the initial step as part of the saved state: a target too close to the time (a time
// event one rounding step ahead) sets CVODE's initial step explicitly, and a restore brings
// back the setting of the save, so the restored instance steps on as it did after an earlier
// restore.
TEST_F(FmuState, RestoreBringsBackTheInitialStep) {
  const auto& f = standin.fmi();
  fmi2Component c = Start(f, importer::StandinGUID, fmi2CoSimulation);
  double t = 0;
  Steps(c, t, 10, 0.1);
  fmi2FMUstate s = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  const std::vector<fmi2ValueReference> refs = {State(0)};
  ASSERT_EQ(f.fmi2DoStep(c, t, 0.5, fmi2True), fmi2OK);
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  ASSERT_EQ(f.fmi2DoStep(c, t, 1.0, fmi2True), fmi2OK);
  const std::vector<double> first = Values(f, c, refs);

  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  importer.ClearLog();
  const fmi2ValueReference eventTime = Parameter(2);
  const double justAhead = std::nextafter(t, 2.0);
  ASSERT_EQ(f.fmi2SetReal(c, &eventTime, 1, &justAhead), fmi2OK);
  ASSERT_EQ(f.fmi2DoStep(c, t, 0.1, fmi2True), fmi2OK) << importer.LogText();
  bool tooClose = false;
  for (const auto& r : importer.Log())
    tooClose = tooClose || r.message.rfind("Internal step too small at t = ", 0) == 0;
  ASSERT_TRUE(tooClose) << importer.LogText();

  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  ASSERT_EQ(f.fmi2DoStep(c, t, 1.0, fmi2True), fmi2OK);
  const std::vector<double> second = Values(f, c, refs);
  EXPECT_EQ(std::memcmp(first.data(), second.data(), sizeof(double)), 0)
      << first[0] << " vs " << second[0];
  f.fmi2FreeFMUstate(c, &s);
  f.fmi2FreeInstance(c);
}

// Guards a state saved before initialisation, when there is no integrator yet: restoring it
// releases the running integrator without a report, and the instance initialises again.
TEST_F(FmuState, RestoreOfAStateWithoutIntegrator) {
  const auto& f = standin.fmi();
  fmi2Component c = f.fmi2Instantiate("s", fmi2CoSimulation, importer::StandinGUID, "",
                                      importer.Callbacks(), 0, fmi2True);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(f.fmi2SetupExperiment(c, fmi2True, 1e-8, 0, 0, 0), fmi2OK);
  fmi2FMUstate s = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  ASSERT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK);
  ASSERT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK);
  double t = 0;
  Steps(c, t, 2, 0.1);
  importer.ClearLog();
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  for (const auto& r : importer.Log())
    EXPECT_NE(r.message.rfind("Sundials CVode Statistics", 0), 0u) << "no report at a restore";
  ASSERT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
  ASSERT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK);
  t = 0;
  Steps(c, t, 1, 0.1);
  EXPECT_NEAR(Values(f, c, {State(0)})[0], std::exp(-0.1), 1e-6);
  f.fmi2FreeFMUstate(c, &s);
  f.fmi2FreeInstance(c);
}

// Guards a model without states: the integrator gives it one dummy state that stays 0, and a
// copy saved before that (one state less) is refilled and restored without overrunning it; a
// copy saved after it is restored without overrunning the instance's arrays, which have no
// spare element behind the dummy state (seen by the sanitizer build).
TEST_F(FmuState, StatelessModelAndItsDummyState) {
  Unit stateless(importer::LinearVariantPath("ZentriceStateless").c_str());
  ASSERT_TRUE(stateless.Loaded()) << stateless.Error();
  const auto& f = stateless.fmi();
  fmi2Component c = f.fmi2Instantiate("s", fmi2CoSimulation, importer::LinearGUID, "",
                                      importer.Callbacks(), 0, fmi2True);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(f.fmi2SetupExperiment(c, fmi2True, 1e-8, 0, 0, 0), fmi2OK);
  fmi2FMUstate s = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  ASSERT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
  ASSERT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK);
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  const fmi2ValueReference dummy = State(0);
  for (int round = 0; round < 2; ++round) {
    double t = 0;
    for (int i = 0; i < 3; ++i, t += 0.1)
      ASSERT_EQ(f.fmi2DoStep(c, t, 0.1, fmi2True), fmi2OK) << importer.LogText();
    double x = -1;
    ASSERT_EQ(f.fmi2GetReal(c, &dummy, 1, &x), fmi2OK) << importer.LogText();
    EXPECT_EQ(x, 0.0);
    ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK) << importer.LogText();
  }
  ASSERT_EQ(f.fmi2FreeFMUstate(c, &s), fmi2OK);
  fmi2FMUstate later = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &later), fmi2OK);
  ASSERT_EQ(f.fmi2SetFMUstate(c, later), fmi2OK) << importer.LogText();
  ASSERT_EQ(f.fmi2FreeFMUstate(c, &later), fmi2OK);
  f.fmi2FreeInstance(c);
}

// Guards every allocation of a co-simulation session (instantiation, the integrator, FMU
// states, the directional-derivative buffers) failing in turn: never a crash, and every block
// freed exactly once.
TEST_F(FmuState, EachAllocationFailingInTurn) {
  const auto& f = linear.fmi();
  auto session = [&] {
    fmi2Component c = f.fmi2Instantiate("a", fmi2CoSimulation, importer::LinearGUID, "",
                                        importer.Callbacks(), 0, fmi2False);
    if (c == nullptr) return;
    f.fmi2SetupExperiment(c, fmi2True, 1e-6, 0, 0, 0);
    f.fmi2EnterInitializationMode(c);
    f.fmi2ExitInitializationMode(c);
    f.fmi2DoStep(c, 0, 0.1, fmi2True);
    fmi2FMUstate s = nullptr;
    f.fmi2GetFMUstate(c, &s);
    f.fmi2GetFMUstate(c, &s);
    f.fmi2DoStep(c, 0.1, 0.1, fmi2True);
    f.fmi2SetFMUstate(c, s);
    const fmi2ValueReference unknowns[2] = {Derivative(0), Derivative(1)};
    const fmi2ValueReference knowns[3] = {State(0), State(1), State(2)};
    const double seed[3] = {1, 0, 0};
    double result[2];
    f.fmi2GetDirectionalDerivative(c, unknowns, 2, knowns, 3, seed, result);
    f.fmi2FreeFMUstate(c, &s);
    f.fmi2Terminate(c);
    f.fmi2FreeInstance(c);
  };
  session();
  const long allocations = Allocator::Get().Allocations();
  ASSERT_GT(allocations, 20);
  for (long n = 1; n <= allocations; ++n) {
    Allocator::Get().Reset();
    Allocator::Get().FailAt(n);
    session();
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "leak after failing allocation " << n;
    EXPECT_EQ(Allocator::Get().DoubleFrees() + Allocator::Get().UnknownFrees(), 0)
        << "allocation " << n;
  }
  Allocator::Get().Reset();
}

// Guards a save that runs out of memory, at its record, inside the copy and in its integrator
// part (also into a handle saved before the integrator existed): "memory allocation failed"
// at Error, fmi2Error, no handle, the instance terminated: no copy without its integrator
// part is handed out.
TEST_F(FmuState, SaveOutOfMemoryTerminates) {
  const auto& f = standin.fmi();
  long allocationsOfASave = 0;
  {
    fmi2Component c = Start(f, importer::StandinGUID, fmi2CoSimulation);
    const long before = Allocator::Get().Allocations();
    fmi2FMUstate s = nullptr;
    ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
    allocationsOfASave = Allocator::Get().Allocations() - before;
    f.fmi2FreeFMUstate(c, &s);
    f.fmi2FreeInstance(c);
  }
  ASSERT_GT(allocationsOfASave, 3);
  for (long n : {1L, 2L, allocationsOfASave}) {
    SCOPED_TRACE(n);
    fmi2Component c = Start(f, importer::StandinGUID, fmi2CoSimulation);
    double t = 0;
    Steps(c, t, 1, 0.1);
    importer.ClearLog();
    Allocator::Get().FailAt(n);
    fmi2FMUstate s = nullptr;
    EXPECT_EQ(f.fmi2GetFMUstate(c, &s), fmi2Error);
    Allocator::Get().FailAt(0);
    EXPECT_TRUE(importer.Logged("memory allocation failed", fmi2Error)) << importer.LogText();
    if (n == allocationsOfASave) {
      EXPECT_TRUE(importer.Logged("fmi2GetFMUstate failed", fmi2Error)) << importer.LogText();
    }
    EXPECT_EQ(s, nullptr);
    importer.ClearLog();
    EXPECT_EQ(f.fmi2Terminate(c), fmi2Warning) << "terminated by the failed save";
    EXPECT_TRUE(importer.Logged("fmi2Terminate: already terminated, ignoring call", fmi2Warning));
    f.fmi2FreeFMUstate(c, &s);
    f.fmi2FreeInstance(c);
  }
}

// Guards the integrator part failing in a save into a handle saved before initialisation: the
// handle is freed and cleared, not left holding a running state without its integrator part.
TEST_F(FmuState, FailedSaveIntoAnOldHandle) {
  const auto& f = standin.fmi();
  fmi2Component c = f.fmi2Instantiate("s", fmi2CoSimulation, importer::StandinGUID, "",
                                      importer.Callbacks(), 0, fmi2True);
  ASSERT_NE(c, nullptr);
  fmi2FMUstate s = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  ASSERT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK);
  ASSERT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK);
  Allocator::Get().FailAt(1);  // the integrator part of the copy
  EXPECT_EQ(f.fmi2GetFMUstate(c, &s), fmi2Error);
  Allocator::Get().FailAt(0);
  EXPECT_TRUE(importer.Logged("fmi2GetFMUstate failed", fmi2Error)) << importer.LogText();
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(f.fmi2SetFMUstate(c, s), fmi2Warning);
  f.fmi2FreeInstance(c);
}

// Guards model exchange: states, time and the state machine come back (the time shown by the
// warning about a state later than the instance), also after termination.
TEST_F(FmuState, ModelExchangeRestore) {
  const auto& f = linear.fmi();
  fmi2Component c = Start(f, importer::LinearGUID, fmi2ModelExchange);
  fmi2EventInfo info{};
  ASSERT_EQ(f.fmi2NewDiscreteStates(c, &info), fmi2OK) << importer.LogText();
  ASSERT_EQ(f.fmi2EnterContinuousTimeMode(c), fmi2OK);
  const std::vector<fmi2ValueReference> refs = {State(0), State(1), State(2)};
  const std::vector<double> saved = Values(f, c, refs);
  fmi2FMUstate s = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &s), fmi2OK);
  const double x[3] = {7, 8, 9};
  ASSERT_EQ(f.fmi2SetTime(c, 3.0), fmi2OK);
  ASSERT_EQ(f.fmi2SetContinuousStates(c, x, 3), fmi2OK);
  fmi2FMUstate later = nullptr;
  ASSERT_EQ(f.fmi2GetFMUstate(c, &later), fmi2OK);
  ASSERT_EQ(f.fmi2EnterEventMode(c), fmi2OK);
  const std::string laterText =
      "fmi2SetFMUstate: Time in FMU state later than current. The behaviour for this is not well "
      "tested.";
  importer.ClearLog();
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  EXPECT_FALSE(importer.Logged(laterText)) << importer.LogText();
  EXPECT_EQ(Values(f, c, refs), saved);
  EXPECT_EQ(f.fmi2EnterEventMode(c), fmi2OK) << "back in continuous-time mode";
  // The time came back to 0: the state saved at t = 3 is now later than the instance.
  ASSERT_EQ(f.fmi2SetFMUstate(c, later), fmi2OK);
  EXPECT_TRUE(importer.Logged(laterText, fmi2Warning)) << importer.LogText();
  EXPECT_EQ(Values(f, c, refs), std::vector<double>(x, x + 3));
  f.fmi2FreeFMUstate(c, &later);
  EXPECT_EQ(f.fmi2SetFMUstate(c, nullptr), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2SetFMUstate: FMUstate == NULL", fmi2Warning));
  // After termination the saved state brings back a running instance with its derivatives.
  const std::vector<fmi2ValueReference> derivatives = {Derivative(0), Derivative(1), Derivative(2)};
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  const std::vector<double> savedDerivatives = Values(f, c, derivatives);
  ASSERT_EQ(f.fmi2Terminate(c), fmi2OK);
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK) << importer.LogText();
  EXPECT_EQ(Values(f, c, refs), saved);
  EXPECT_EQ(Values(f, c, derivatives), savedDerivatives);
  EXPECT_EQ(f.fmi2EnterEventMode(c), fmi2OK) << "back in continuous-time mode";
  f.fmi2FreeFMUstate(c, &s);
  f.fmi2FreeInstance(c);
}

// Guards the serialisation calls, which the unit does not offer.
TEST_F(FmuState, SerializationIsNotOffered) {
  const auto& f = linear.fmi();
  fmi2Component c = Start(f, importer::LinearGUID, fmi2ModelExchange);
  size_t size = 99;
  fmi2Byte bytes[4] = {};
  fmi2FMUstate s = nullptr;
  EXPECT_EQ(f.fmi2SerializedFMUstateSize(c, nullptr, &size), fmi2Warning);
  EXPECT_EQ(size, 99u);
  EXPECT_EQ(f.fmi2SerializeFMUstate(c, nullptr, bytes, 4), fmi2Warning);
  EXPECT_EQ(f.fmi2DeSerializeFMUstate(c, bytes, 4, &s), fmi2Warning);
  for (const char* text : {"fmi2SerializedFMUstateSize: not supported",
                           "fmi2SerializeFMUstate: not supported",
                           "fmi2DeSerializeFMUstate: not supported"})
    EXPECT_TRUE(importer.Logged(text, fmi2Warning)) << text;
  f.fmi2FreeInstance(c);
}

// Guards the directional derivative: the seed e_j gives column j of A, the knowns and the
// unknowns keep their values, a zero seed gives zero, and an empty product returns fmi2OK
// without touching anything.
TEST_F(FmuState, DirectionalDerivativeGivesTheColumnsOfA) {
  const auto& f = linear.fmi();
  fmi2Component c = Start(f, importer::LinearGUID, fmi2ModelExchange);
  fmi2EventInfo info{};
  ASSERT_EQ(f.fmi2NewDiscreteStates(c, &info), fmi2OK);
  ASSERT_EQ(f.fmi2EnterContinuousTimeMode(c), fmi2OK);
  const std::vector<fmi2ValueReference> unknowns = {Derivative(0), Derivative(1), Derivative(2)};
  const std::vector<fmi2ValueReference> knowns = {State(0), State(1), State(2)};
  const std::vector<double> before = Values(f, c, knowns);
  const std::vector<double> derivativesBefore = Values(f, c, unknowns);
  std::vector<fmi2ValueReference> aRefs;
  for (unsigned k = 0; k < 9; ++k) aRefs.push_back(Parameter(k));
  const std::vector<double> a = Values(f, c, aRefs);
  for (int j = 0; j < 3; ++j) {
    double seed[3] = {0, 0, 0};
    seed[j] = 1;
    double column[3] = {-1, -1, -1};
    ASSERT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 3, knowns.data(), 3, seed, column),
              fmi2OK)
        << importer.LogText();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(column[i], a[i * 3 + j], 1e-6) << i << "," << j;
  }
  EXPECT_EQ(Values(f, c, knowns), before);
  EXPECT_EQ(Values(f, c, unknowns), derivativesBefore);
  double zero[3] = {-1, -1, -1};
  const double noSeed[3] = {0, 0, 0};
  ASSERT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 3, knowns.data(), 3, noSeed, zero),
            fmi2OK);
  EXPECT_EQ(std::vector<double>(zero, zero + 3), std::vector<double>(3, 0.0)) << "a zero seed";
  double untouched[3] = {5, 5, 5};
  const double seed[3] = {1, 1, 1};
  EXPECT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 0, knowns.data(), 3, seed, untouched),
            fmi2OK);
  EXPECT_EQ(untouched[0], 5.0) << "no unknown";
  EXPECT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 3, knowns.data(), 0, seed, untouched),
            fmi2OK);
  EXPECT_EQ(std::vector<double>(untouched, untouched + 3), std::vector<double>(3, 0.0))
      << "the derivative by no known";
  f.fmi2FreeInstance(c);
}

// Brings a model-exchange instance of a linear unit into continuous-time mode.
fmi2Component ContinuousTime(const importer::Functions& f, Importer& importer) {
  fmi2Component c = f.fmi2Instantiate("d", fmi2ModelExchange, importer::LinearGUID, "",
                                      importer.Callbacks(), 0, fmi2True);
  if (c == nullptr) return nullptr;
  fmi2EventInfo info{};
  EXPECT_EQ(f.fmi2SetupExperiment(c, fmi2False, 0, 0, 0, 0), fmi2OK);
  EXPECT_EQ(f.fmi2EnterInitializationMode(c), fmi2OK) << importer.LogText();
  EXPECT_EQ(f.fmi2ExitInitializationMode(c), fmi2OK) << importer.LogText();
  EXPECT_EQ(f.fmi2NewDiscreteStates(c, &info), fmi2OK) << importer.LogText();
  EXPECT_EQ(f.fmi2EnterContinuousTimeMode(c), fmi2OK) << importer.LogText();
  return c;
}

// The linear stand-in's matrices as declared: A row-major, B, C.
constexpr double kA[9] = {-1.0, 0.5, 0.0, 0.0, -2.0, 0.3, 0.2, 0.4, 0.0};
constexpr double kB[3] = {1.0, 0.0, 0.5};
constexpr double kC[3] = {1.0, 2.0, 3.0};

// Guards the state-restoring option of full state access: the unperturbed point comes back
// through the saved state, the seeds give the columns of A and B, the instance is as before
// (values and mode), and the state copy is made once and reused.
TEST_F(FmuState, DirectionalDerivativeWithFullStateAccess) {
  Unit full(importer::LinearVariantPath("ZentriceLinearFullAccess").c_str());
  ASSERT_TRUE(full.Loaded()) << full.Error();
  const auto& f = full.fmi();
  fmi2Component c = ContinuousTime(f, importer);
  ASSERT_NE(c, nullptr);
  const std::vector<fmi2ValueReference> unknowns = {Derivative(0), Derivative(1), Derivative(2)};
  const std::vector<fmi2ValueReference> knowns = {State(0), State(1), State(2), importer::Input(0)};
  const std::vector<double> before = Values(f, c, knowns);
  const std::vector<double> derivativesBefore = Values(f, c, unknowns);
  long allocations = 0;
  for (int j = 0; j < 4; ++j) {
    double seed[4] = {0, 0, 0, 0};
    seed[j] = 1;
    double column[3] = {-1, -1, -1};
    if (j == 1) allocations = Allocator::Get().Allocations();
    ASSERT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 3, knowns.data(), 4, seed, column),
              fmi2OK)
        << importer.LogText();
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(column[i], j < 3 ? kA[i * 3 + j] : kB[i], 1e-6) << i << "," << j;
  }
  EXPECT_EQ(Allocator::Get().Allocations(), allocations) << "the saved state is reused";
  EXPECT_EQ(Values(f, c, knowns), before);
  EXPECT_EQ(Values(f, c, unknowns), derivativesBefore);
  EXPECT_EQ(f.fmi2EnterEventMode(c), fmi2OK) << "still in continuous-time mode";
  f.fmi2FreeInstance(c);
}

// Guards the analytic path: the model's matrices times the seed, exactly; knowns with a zero
// seed are not checked; a changed parameter rebuilds the matrices; a known or an unknown of
// another kind, or beyond its array, is refused by position and terminates the instance.
TEST_F(FmuState, AnalyticDirectionalDerivative) {
  Unit analytic(importer::LinearVariantPath("ZentriceLinearAnalytic").c_str());
  ASSERT_TRUE(analytic.Loaded()) << analytic.Error();
  const auto& f = analytic.fmi();
  fmi2Component c = ContinuousTime(f, importer);
  ASSERT_NE(c, nullptr);
  const std::vector<fmi2ValueReference> unknowns = {Derivative(0), Derivative(1), Derivative(2),
                                                    importer::Output(0)};
  const std::vector<fmi2ValueReference> knowns = {State(0), State(1), State(2), importer::Input(0),
                                                  Parameter(0)};
  auto product = [&](int j) {
    double seed[5] = {0, 0, 0, 0, 0};
    seed[j] = 1;
    std::vector<double> result(4, -1);
    EXPECT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 4, knowns.data(), 5, seed,
                                             result.data()),
              fmi2OK)
        << importer.LogText();
    return result;
  };
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(product(j), (std::vector<double>{kA[j], kA[3 + j], kA[6 + j], kC[j]})) << j;
  EXPECT_EQ(product(3), (std::vector<double>{kB[0], kB[1], kB[2], 0.0}));
  const fmi2ValueReference a00 = Parameter(0);
  const double changed = -4;
  ASSERT_EQ(f.fmi2SetReal(c, &a00, 1, &changed), fmi2OK);
  EXPECT_EQ(product(0)[0], -4.0) << "the matrices are rebuilt after a change";

  // A reference of another kind, or one beyond its array, at a position with a nonzero seed.
  struct Case {
    int position;
    bool known;
    fmi2ValueReference ref;
    const char* text;
  };
  const char* const vText = "fmi2GetDirectionalDerivative: v_ref[4] refers neither to state nor input";
  const char* const zText =
      "fmi2GetDirectionalDerivative: z_ref[1] refers neither to state derivative nor output";
  for (const Case& k : {Case{4, true, Parameter(0), vText}, Case{4, true, State(3), vText},
                        Case{4, true, importer::Input(1), vText},
                        Case{1, false, Parameter(1), zText},
                        Case{1, false, Derivative(3), zText},
                        Case{1, false, importer::Output(1), zText}}) {
    SCOPED_TRACE(k.ref);
    if (c == nullptr) c = ContinuousTime(f, importer);
    ASSERT_NE(c, nullptr);
    std::vector<fmi2ValueReference> z = unknowns, v = knowns;
    double seed[5] = {1, 0, 0, 0, 0};
    if (k.known) {
      seed[k.position] = 1;
      v[k.position] = k.ref;
    } else {
      z[k.position] = k.ref;
    }
    double result[4];
    importer.ClearLog();
    EXPECT_EQ(f.fmi2GetDirectionalDerivative(c, z.data(), 4, v.data(), 5, seed, result), fmi2Error);
    EXPECT_TRUE(importer.Logged(k.text, fmi2Error)) << importer.LogText();
    importer.ClearLog();
    EXPECT_EQ(f.fmi2Terminate(c), fmi2Warning) << "terminated";
    f.fmi2FreeInstance(c);
    c = nullptr;
  }
}

}  // namespace
