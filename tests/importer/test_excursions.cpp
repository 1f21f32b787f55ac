// Excursions of the states in model exchange, as an importer's integrator makes them: at an
// accepted point (the initial point after the event iteration, or a completed step) it reads
// derivatives and indicators, sets states far away (a trial step it will reject), evaluates
// there, and sets the accepted states back. Back there the unit evaluates as it did the first
// time: fmi2OK, the derivatives within the solver's tolerance of the first ones and every
// event indicator of the same sign, with nothing logged at fmi2Warning or above.
#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "importer/plant_session.h"
#include "importer/watchdog.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

enum class Move { Times, To };
enum class Accepted { InitialPoint, CompletedStep };

struct Excursion {
  const char* name;
  int state;
  Move move;
  double by;
  fmi2Status there;  // of the derivatives at the excursion
  Accepted at;
};

// X[11] and X[21] are the enthalpies of the first cold-side cells of the two plate exchangers,
// whose flows have a mirrored second solution between events; from the excursions of X[40]
// (the temperature regulator's transfer state), X[6], X[8] and X[26] the water network's
// system found no solution when the states came back.
const Excursion kExcursions[] = {
    {"ColdCellOfExchanger1Times10", 11, Move::Times, 10, fmi2OK, Accepted::InitialPoint},
    {"ColdCellOfExchanger2Times10", 21, Move::Times, 10, fmi2OK, Accepted::InitialPoint},
    {"ColdCellOfExchanger1Times5", 11, Move::Times, 5, fmi2OK, Accepted::InitialPoint},
    {"RegulatorStateToATenth", 40, Move::Times, 0.1, fmi2OK, Accepted::InitialPoint},
    {"RegulatorStateZero", 40, Move::To, 0, fmi2OK, Accepted::InitialPoint},
    {"RegulatorState1e30", 40, Move::To, 1e30, fmi2OK, Accepted::InitialPoint},
    {"X6Times10", 6, Move::Times, 10, fmi2OK, Accepted::InitialPoint},
    {"X8Times10", 8, Move::Times, 10, fmi2OK, Accepted::InitialPoint},
    {"X26Times10", 26, Move::Times, 10, fmi2OK, Accepted::InitialPoint},
    {"X6NaN", 6, Move::To, NaN, fmi2Discard, Accepted::InitialPoint},
    {"ColdCellOfExchanger1Times10AfterAStep", 11, Move::Times, 10, fmi2OK,
     Accepted::CompletedStep},
    {"RegulatorStateToATenthAfterAStep", 40, Move::Times, 0.1, fmi2OK, Accepted::CompletedStep},
};

void PrintTo(const Excursion& e, std::ostream* os) { *os << e.name; }

int Sign(double v) { return (v > 0) - (v < 0); }

class Excursions : public plant::Session, public ::testing::WithParamInterface<Excursion> {
 protected:
  // One explicit Euler step of h from the initial point, completed without an event.
  void CompleteAStep(double h) {
    std::vector<double> x = States();
    const std::vector<double> f = Derivatives();
    for (int i = 0; i < plant::States; ++i) x[i] += h * f[i];
    ASSERT_EQ(fmi.fmi2SetTime(c, h), fmi2OK);
    ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x.data(), x.size()), fmi2OK);
    fmi2Boolean enter = fmi2True, terminate = fmi2True;
    ASSERT_EQ(fmi.fmi2CompletedIntegratorStep(c, fmi2True, &enter, &terminate), fmi2OK);
    ASSERT_FALSE(enter);
    ASSERT_FALSE(terminate);
  }
};

TEST_P(Excursions, TheAcceptedStatesEvaluateAsTheyDidBeforeTheExcursion) {
  const Excursion& e = GetParam();
  const importer::Watchdog watchdog(e.name, std::chrono::seconds(120));
  ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
  if (e.at == Accepted::CompletedStep) {
    ASSERT_NO_FATAL_FAILURE(CompleteAStep(0.1));
  }
  const std::vector<double> x = States();
  const std::vector<double> f0 = Derivatives();
  const std::vector<double> z0 = EventIndicators();

  std::vector<double> away = x;
  away[e.state] = e.move == Move::Times ? x[e.state] * e.by : e.by;
  ASSERT_EQ(fmi.fmi2SetContinuousStates(c, away.data(), away.size()), fmi2OK);
  std::vector<double> f(plant::States), z(plant::Indicators);
  EXPECT_EQ(fmi.fmi2GetDerivatives(c, f.data(), f.size()), e.there) << log.LogText();

  ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x.data(), x.size()), fmi2OK);
  log.ClearLog();
  EXPECT_EQ(fmi.fmi2GetDerivatives(c, f.data(), f.size()), fmi2OK) << log.LogText();
  EXPECT_EQ(fmi.fmi2GetEventIndicators(c, z.data(), z.size()), fmi2OK) << log.LogText();
  for (int i = 0; i < plant::States; ++i)
    EXPECT_NEAR(f[i], f0[i], 1e-9 + 1e-6 * std::fabs(f0[i])) << "der(X[" << i << "])";
  for (int i = 0; i < plant::Indicators; ++i)
    EXPECT_EQ(Sign(z[i]), Sign(z0[i])) << "Z[" << i << "] " << z0[i] << " then " << z[i];
  for (const importer::LogRecord& r : log.Log())
    EXPECT_LT(r.status, fmi2Warning) << r.message;
}

INSTANTIATE_TEST_SUITE_P(Plant, Excursions, ::testing::ValuesIn(kExcursions),
                         [](const ::testing::TestParamInfo<Excursion>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
