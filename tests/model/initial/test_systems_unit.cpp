// The tank's density system initialization.nonlinear[1] through the real unit: the
// initialisation solves it, with the set-up of initialization.nonlinear[2] after it, and a
// fluid the property function does not know fails the initialisation with its report.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "importer/harness.h"
#include "media/fluid.h"
#include "tests/model/unit_session.h"

using importer::Parameter;
using importer::State;
using importer::ValueRef;

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;

constexpr fmi2ValueReference Computed(unsigned w) { return ValueRef(0, 6, w); }

class TankDensityUnit : public modeltest::UnitSession {
 protected:
  void Set(fmi2ValueReference vr, double value) {
    ASSERT_EQ(fmi.fmi2SetReal(c, &vr, 1, &value), fmi2OK) << log.LogText();
  }
  double Get(fmi2ValueReference vr) {
    double v = -1;
    EXPECT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
    return v;
  }
  fmi2Status Initialise() {
    EXPECT_EQ(fmi.fmi2SetupExperiment(c, fmi2False, 0.0, 0.0, fmi2False, 0.0), fmi2OK);
    return fmi.fmi2EnterInitializationMode(c);
  }
  // The density of the solved system, after checking that it is the property function's at
  // the tank's pressure and enthalpy, and that the pressure follows from it.
  double SolvedDensity() {
    const double d = Get(Computed(2299));
    const double P = Get(Computed(2283));
    const double h = Get(State(46));
    const double z = Get(State(45));
    EXPECT_EQ(P, Get(Parameter(1003)) + ((0.5 * d) * Get(Parameter(1018))) * z);
    const FluidPropertiesPh r = Fluid::Ph(P, h, static_cast<int>(Get(Computed(2281))),
                                          static_cast<int>(Get(Parameter(1017))));
    EXPECT_NEAR(d, r.d, 1e-9 * 998.0);
    EXPECT_EQ(Get(Computed(2298)), r.T);  // Bache1.pro.T
    return d;
  }
};

// Guards the solve at the default data: the initialisation returns fmi2OK without a failed
// evaluation; after a reset the second initialisation prepares the system again, starts from
// the same start value and reaches the same density.
TEST_F(TankDensityUnit, SolvedAtEveryInitialisation) {
  ASSERT_EQ(Initialise(), fmi2OK) << log.LogText();
  const double first = SolvedDensity();
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
  EXPECT_FALSE(log.Logged("First evaluation failed for non-linear solver.\n"))
      << log.LogText();
  ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << log.LogText();
  ASSERT_EQ(Initialise(), fmi2OK) << log.LogText();
  EXPECT_EQ(SolvedDensity(), first);
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
}

// Guards the empty tank: the pressure at mid-level is the one above the liquid. The low level
// opens the fill valve VanneTOR1; its source at the tank's pressure keeps the fill branch at
// rest, the point its system starts from.
TEST_F(TankDensityUnit, EmptyTank) {
  Set(Parameter(1011), 0.0);  // the level's start
  Set(Parameter(29), 101300.0);
  // The low-level switches' vote would trip pumps 1 and 2; with them stopped the heat input
  // has no steady point to start from. More votes than switches keep the pumps running.
  Set(Parameter(924), 4.0);
  ASSERT_EQ(Initialise(), fmi2OK) << log.LogText();
  SolvedDensity();
  EXPECT_EQ(Get(Computed(2283)), Get(Parameter(1003)));
}

// Guards a fluid number the property function does not know: its report inside the
// evaluation, the failed first evaluation, and the failed initialisation.
TEST_F(TankDensityUnit, UnknownFluidFailsTheInitialisation) {
  Set(Parameter(1017), 3.0);
  EXPECT_EQ(Initialise(), fmi2Error) << log.LogText();
  const std::string text = log.LogText();
  const size_t report = text.find("Prop.Ph : incorrect fluid number");
  const size_t guard = text.find("First evaluation failed for non-linear solver.\n");
  ASSERT_NE(report, std::string::npos) << text;
  ASSERT_NE(guard, std::string::npos) << text;
  EXPECT_LT(report, guard) << text;
}

// Guards the on/off valve branch initialization.nonlinear[3] at the default data: both valves
// are closed, the declared starts solve it, and every residual, formed again from the
// variables the unit publishes, is 0 at both initialisations, without a failed evaluation.
TEST_F(TankDensityUnit, ValveBranchSolvedAtEveryInitialisation) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Initialise(), fmi2OK) << log.LogText();
    ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
    auto w = [&](unsigned i) { return Get(Computed(i)); };
    auto dp = [&](unsigned i) { return Get(Parameter(i)); };
    EXPECT_EQ(w(1556), 0.0);
    EXPECT_EQ(w(1436), 0.0);
    EXPECT_EQ(w(129), 200650.0);
    EXPECT_EQ(w(1455), 101300.0);
    EXPECT_EQ(Get(State(38)), 100000.0);
    const double Q = w(1430);
    const double residuals[] = {
        w(109) - dp(34),
        w(1373) - dp(793),
        Q * w(1431) - (w(109) * w(121) + w(1373) * w(1385)),
        (w(1455) - w(142)) + w(1448),
        w(2286) * (w(2290) * w(2290)) - ((0.5 / w(2299)) * dp(1013)) * (Q * dp(1019)),
    };
    for (double r : residuals) EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(log.Logged("First evaluation failed for non-linear solver.\n"))
        << log.LogText();
    ASSERT_EQ(fmi.fmi2Reset(c), fmi2OK) << log.LogText();
  }
}

// Guards initialization.nonlinear[2] through the unit: the initialisation returns fmi2OK
// without a failed first evaluation, and the exchangers' and network's unknowns are solved:
// the pressure losses of the network hold to 1e-3 Pa.
TEST_F(TankDensityUnit, ExchangersAndNetworkThroughTheUnit) {
  ASSERT_EQ(Initialise(), fmi2OK) << log.LogText();
  EXPECT_FALSE(log.Logged("First evaluation failed for non-linear solver.\n")) << log.LogText();
  const struct {
    unsigned upstream, downstream, loss;
  } losses[] = {{57, 60, 50}, {98, 149, 380}, {979, 10, 1273}, {1484, 10, 1479}, {182, 57, 2345}};
  for (const auto& l : losses)
    EXPECT_LT(std::fabs(Get(Computed(l.upstream)) - (Get(Computed(l.downstream)) +
                                                       Get(Computed(l.loss)))),
              1e-3)
        << "W[" << l.upstream << "]";
  ASSERT_EQ(fmi.fmi2ExitInitializationMode(c), fmi2OK) << log.LogText();
}

}  // namespace
