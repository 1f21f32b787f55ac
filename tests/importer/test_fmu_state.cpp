// FMU states and directional derivatives through the real loading path: a restored
// co-simulation steps on bit for bit as it did the first time, saves reuse their handle, a
// state can be restored after events and after termination, model exchange gets its states,
// time and state machine back, and directional derivatives reproduce the model's matrix.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "importer/harness.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;

namespace {

constexpr fmi2ValueReference Parameter(unsigned k) { return (1u << 24) | k; }
constexpr fmi2ValueReference State(unsigned k) { return (2u << 24) | k; }
constexpr fmi2ValueReference Derivative(unsigned k) { return (2u << 28) | (3u << 24) | k; }
constexpr fmi2ValueReference Auxiliary(unsigned k) { return (3u << 28) | (6u << 24) | k; }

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
// the events come back, so stepping on repeats the first run bit for bit; a second save into
// the same handle allocates nothing.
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
  double t1 = t;
  Steps(c, t1, 10, 0.1);  // crosses x = 0.5 and the time event
  const std::vector<double> first = Values(f, c, refs);
  EXPECT_EQ(first[1], 1.0);
  EXPECT_EQ(first[2], 1.0);

  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK) << importer.LogText();
  double restored = -1;
  ASSERT_EQ(f.fmi2GetRealStatus(c, fmi2LastSuccessfulTime, &restored), fmi2OK);
  EXPECT_EQ(restored, t);
  EXPECT_EQ(Values(f, c, refs)[2], 0.0) << "the time event is pending again";
  double t2 = t;
  Steps(c, t2, 10, 0.1);
  const std::vector<double> second = Values(f, c, refs);
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(double)), 0)
      << first[0] << " vs " << second[0];

  // After termination the saved state brings back a running instance.
  ASSERT_EQ(f.fmi2Terminate(c), fmi2OK);
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK) << importer.LogText();
  double t3 = t;
  Steps(c, t3, 10, 0.1);
  const std::vector<double> third = Values(f, c, refs);
  EXPECT_EQ(std::memcmp(first.data(), third.data(), first.size() * sizeof(double)), 0);

  ASSERT_EQ(f.fmi2FreeFMUstate(c, &s), fmi2OK);
  EXPECT_EQ(s, nullptr);
  f.fmi2FreeInstance(c);
}

// Guards the statistics across a rollback: the counts return to the save, the work done since
// is counted as rejected.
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
  importer.ClearLog();
  ASSERT_EQ(f.fmi2Terminate(c), fmi2OK);
  bool found = false;
  for (const auto& r : importer.Log())
    if (r.message.rfind("Rejected count\n", 0) == 0) {
      found = true;
      EXPECT_NE(r.message.find("Number of external steps                 : 15\n"), std::string::npos)
          << r.message;
    }
  EXPECT_TRUE(found) << importer.LogText();
  f.fmi2FreeFMUstate(c, &s);
  f.fmi2FreeInstance(c);
}

// Guards model exchange: states, time and the state machine come back.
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
  ASSERT_EQ(f.fmi2EnterEventMode(c), fmi2OK);
  ASSERT_EQ(f.fmi2SetFMUstate(c, s), fmi2OK);
  EXPECT_EQ(Values(f, c, refs), saved);
  EXPECT_EQ(f.fmi2EnterEventMode(c), fmi2OK) << "back in continuous-time mode";
  EXPECT_EQ(f.fmi2SetFMUstate(c, nullptr), fmi2Warning);
  EXPECT_TRUE(importer.Logged("fmi2SetFMUstate: FMUstate == NULL", fmi2Warning));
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

// Guards the directional derivative: the seed e_j gives column j of A, the knowns keep their
// values, and an empty product returns fmi2OK without touching anything.
TEST_F(FmuState, DirectionalDerivativeGivesTheColumnsOfA) {
  const auto& f = linear.fmi();
  fmi2Component c = Start(f, importer::LinearGUID, fmi2ModelExchange);
  fmi2EventInfo info{};
  ASSERT_EQ(f.fmi2NewDiscreteStates(c, &info), fmi2OK);
  ASSERT_EQ(f.fmi2EnterContinuousTimeMode(c), fmi2OK);
  const std::vector<fmi2ValueReference> unknowns = {Derivative(0), Derivative(1), Derivative(2)};
  const std::vector<fmi2ValueReference> knowns = {State(0), State(1), State(2)};
  const std::vector<double> before = Values(f, c, knowns);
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
  double untouched[3] = {5, 5, 5};
  const double seed[3] = {1, 1, 1};
  EXPECT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 0, knowns.data(), 3, seed, untouched),
            fmi2OK);
  EXPECT_EQ(f.fmi2GetDirectionalDerivative(c, unknowns.data(), 3, knowns.data(), 0, seed, untouched),
            fmi2OK);
  EXPECT_EQ(untouched[0], 5.0);
  f.fmi2FreeInstance(c);
}

}  // namespace
