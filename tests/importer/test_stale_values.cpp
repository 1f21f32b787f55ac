// What the importer reads after a failed evaluation, through the real loading path. Each row
// puts states that the model cannot evaluate (or evaluates to values that are not finite) into
// an initialised instance, lets the row's calls fail, and then reads derivatives, auxiliaries,
// indicators and a directional derivative: none of them may hand out a value under fmi2OK,
// neither one of the failed evaluation nor one left from the valid states before it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "importer/harness.h"
#include "importer/standin_session.h"
#include "importer/watchdog.h"
#include "model/data/model_guid.h"

using importer::Allocator;
using importer::Importer;
using importer::Unit;
using importer::ValueRef;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr unsigned States = 47, Indicators = 108;
constexpr auto WatchdogLimit = std::chrono::minutes(5);

// The calls made after the bad states are set and before the reads.
enum class Before {
  Nothing,                  // the reads come first
  DerivativesAndIndicators, // fmi2GetDerivatives and fmi2GetEventIndicators, both fmi2Discard
  DoStep,                   // co-simulation: the step from 10 s after the states were set
};

struct Row {
  const char* name;
  fmi2Type kind;
  unsigned state;  // X[state] := value
  double value;
  Before before;
  fmi2Status readStatus;  // of every read after the failure
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const Row Rows[] = {
    // The model call fails on the exchanger's enthalpy.
    {"Exchanger1EnthalpyNaNAfterFailedCalls", fmi2ModelExchange, 6, NaN,
     Before::DerivativesAndIndicators, fmi2Discard},
    {"Exchanger1EnthalpyNaNReadFirst", fmi2ModelExchange, 6, NaN, Before::Nothing, fmi2Discard},
    // The model call returns, with derivatives that are not finite.
    {"Motor2SpeedNaN", fmi2ModelExchange, 1, NaN, Before::DerivativesAndIndicators, fmi2Discard},
    {"Motor2CurrentInfReadFirst", fmi2ModelExchange, 2, Inf, Before::Nothing, fmi2Discard},
    {"Motor1SpeedNaN", fmi2ModelExchange, 28, NaN, Before::DerivativesAndIndicators, fmi2Discard},
    {"RegulatorStateInf", fmi2ModelExchange, 39, -Inf, Before::DerivativesAndIndicators,
     fmi2Discard},
    {"ShaftTwistInf", fmi2ModelExchange, 42, Inf, Before::DerivativesAndIndicators, fmi2Discard},
    {"ShaftTwistNaNReadFirst", fmi2ModelExchange, 44, NaN, Before::Nothing, fmi2Discard},
    {"CoSimExchanger1EnthalpyNaN", fmi2CoSimulation, 6, NaN, Before::DoStep, fmi2Discard},
    {"CoSimMotor2SpeedNaN", fmi2CoSimulation, 1, NaN, Before::DoStep, fmi2Discard},
    {"CoSimExchanger1EnthalpyNaNReadFirst", fmi2CoSimulation, 6, NaN, Before::Nothing, fmi2Discard},
};

class StaleValues : public ::testing::TestWithParam<Row> {
 protected:
  void SetUp() override {
    Allocator::Get().Reset();
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    for (unsigned k = 0; k < States; ++k) {
      stateRefs.push_back(importer::State(k));
      derivativeRefs.push_back(importer::Derivative(k));
    }
    for (unsigned k = 0; k < 1500; k += 7) auxiliaryRefs.push_back(importer::Auxiliary(k));
  }
  void TearDown() override {
    if (c != nullptr) fmi.fmi2FreeInstance(c);
    EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
  }
  // Initialised at time 0, in continuous-time mode (model exchange) or stepping
  // (co-simulation, the steps up to 10 s done).
  void Start(fmi2Type kind) {
    c = fmi.fmi2Instantiate("stale", kind, ZENTRICE_MODEL_GUID, "", log.Callbacks(), fmi2False,
                            fmi2False);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0, 0, fmi2False, 0), fmi2OK);
    ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
    if (kind == fmi2CoSimulation) {
      for (double t = 0; t < 10; t += 1) ASSERT_EQ(fmi.fmi2DoStep(c, t, 1, fmi2True), fmi2OK);
      return;
    }
    fmi2EventInfo info{};
    info.newDiscreteStatesNeeded = fmi2True;
    for (int i = 0; i < 30 && info.newDiscreteStatesNeeded; ++i)
      ASSERT_EQ(fmi.fmi2NewDiscreteStates(c, &info), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2EnterContinuousTimeMode(c), fmi2OK);
  }
  fmi2Status Read(const std::vector<fmi2ValueReference>& refs) {
    std::vector<double> v(refs.size());
    return fmi.fmi2GetReal(c, refs.data(), refs.size(), v.data());
  }

  Unit unit{importer::UnitPath()};
  const importer::Functions& fmi = unit.fmi();
  Importer log;
  fmi2Component c = nullptr;
  std::vector<fmi2ValueReference> stateRefs, derivativeRefs, auxiliaryRefs;
};

TEST_P(StaleValues, NoReadAfterAFailedEvaluationIsOk) {
  const Row& row = GetParam();
  const importer::Watchdog watchdog(std::string("row ") + row.name, WatchdogLimit);
  ASSERT_NO_FATAL_FAILURE(Start(row.kind));
  std::vector<double> x(States), f(States), z(Indicators);
  ASSERT_EQ(fmi.fmi2GetReal(c, stateRefs.data(), States, x.data()), fmi2OK);
  const std::vector<double> valid = x;
  if (row.kind == fmi2ModelExchange) {
    // The derivatives of the valid states, evaluated and current before the bad ones.
    ASSERT_EQ(fmi.fmi2GetDerivatives(c, f.data(), States), fmi2OK);
    ASSERT_EQ(fmi.fmi2GetEventIndicators(c, z.data(), Indicators), fmi2OK);
    x[row.state] = row.value;
    ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x.data(), States), fmi2OK);
  } else {
    const fmi2ValueReference vr = importer::State(row.state);
    ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &row.value), fmi2OK);
  }
  if (row.before == Before::DerivativesAndIndicators) {
    EXPECT_EQ(fmi.fmi2GetDerivatives(c, f.data(), States), fmi2Discard) << log.LogText();
    EXPECT_EQ(fmi.fmi2GetEventIndicators(c, z.data(), Indicators), fmi2Discard) << log.LogText();
  } else if (row.before == Before::DoStep) {
    // The step fails on the states and ends the instance; its values stay for a look.
    EXPECT_EQ(fmi.fmi2DoStep(c, 10, 1, fmi2True), fmi2Error) << log.LogText();
  }
  // Each read twice: a read that fails leaves the next one failing too.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(Read(derivativeRefs), row.readStatus) << "derivatives, pass " << pass;
    EXPECT_EQ(Read(auxiliaryRefs), row.readStatus) << "auxiliaries, pass " << pass;
    const fmi2ValueReference indicator = ValueRef(4, 6, 0);
    EXPECT_EQ(Read({indicator}), row.readStatus) << "indicator level, pass " << pass;
    const fmi2ValueReference known = importer::State(row.state == 0 ? 1 : 0);
    const fmi2ValueReference unknown = importer::Derivative(3);
    const double seed = 1;
    double result = NaN;
    EXPECT_EQ(fmi.fmi2GetDirectionalDerivative(c, &unknown, 1, &known, 1, &seed, &result),
              row.readStatus)
        << "directional derivative, pass " << pass;
  }
  if (row.kind != fmi2ModelExchange) return;
  // The valid states again: their values are read under fmi2OK once more.
  ASSERT_EQ(fmi.fmi2SetContinuousStates(c, valid.data(), States), fmi2OK);
  EXPECT_EQ(Read(derivativeRefs), fmi2OK) << log.LogText();
  EXPECT_EQ(Read(auxiliaryRefs), fmi2OK) << log.LogText();
}

INSTANTIATE_TEST_SUITE_P(Rows, StaleValues, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return std::string(info.param.name);
                         });

// In initialisation mode every read after a set evaluates: after one that failed, the next
// read evaluates again rather than hand out what the failed evaluation left.
using StaleValuesInInitialisation = standin::Session;
TEST_F(StaleValuesInInitialisation, ReadsAfterAFailedEvaluationEvaluateAgain) {
  ASSERT_EQ(fmi.fmi2EnterInitializationMode(c), fmi2OK) << log.LogText();
  const double callsBefore = Calls();
  Set(standin::FailCode, standin::ModelFailure);
  Set(standin::FailDemand, standin::EveryDemand);
  double v = 0;
  for (fmi2ValueReference vr : {standin::Derivative, standin::StateCopy, standin::Derivative})
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2Discard) << "#r" << vr;
  // Mended, the model evaluates once more and its values are read.
  Set(standin::FailCode, 0);
  EXPECT_EQ(fmi.fmi2GetReal(c, &standin::Derivative, 1, &v), fmi2OK) << log.LogText();
  EXPECT_EQ(Calls(), callsBefore + 4) << "each read evaluated";
  EXPECT_EQ(v, -1.0);
}

}  // namespace
