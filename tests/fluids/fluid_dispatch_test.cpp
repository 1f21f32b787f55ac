// The dispatch by fluid number: what each number forwards to, and the failures.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "fluids/fluid_test_support.h"
#include "media/c3h3f5.h"
#include "media/flue_gases.h"
#include "media/fluid.h"
#include "media/simple_media.h"
#include "media/water_if97.h"
#include "media/water_simple.h"

namespace {

using namespace ThermoSysPro::Properties;
using fluid_test::DifferenceQuotient;
using fluid_test::Field;
using fluid_test::FieldName;
using fluid_test::ModelErrorReport;
using fluid_test::Near;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace IF97 = WaterSteam::IF97_packages::IF97_wAJ;
namespace Simple = WaterSteamSimple::SimpleWater;

// Compares the entry points in Fluid, which choose a medium by number, with direct calls to that
// medium's functions. Records and derivatives must match field by field without tolerance, and
// viscosities must be equal too. Numbers 1, 2 and 7 have a property record, while 1 to 7 have a
// viscosity; the other numbers tried must end the model call. Failure tests read the function
// stack in the report to see which functions were active. For fluids 2 and 7 the derivative is
// also set against difference quotients of the record.
class FluidDispatch : public fluid_test::FluidTest {};

// Bitwise equality of two records, field by field.
void ExpectSameRecord(const FluidPropertiesPh& a, const FluidPropertiesPh& b, const char* what) {
  for (int k = 0; k < 10; ++k) {
    const double x = Field(a, k), y = Field(b, k);
    // NaN is unequal to itself, so two NaN fields need their own clause to count as equal.
    EXPECT_TRUE(x == y || (std::isnan(x) && std::isnan(y)))
        << what << ": " << FieldName(k) << " " << x << " vs " << y;
  }
}

// Mode 0 leaves the choice of region to the medium. Another value forces a region or is rejected
// as incorrect, except for fluid 2, where it has no effect.
struct State {
  double P, h;
  int mode;
};

// IF97 states of every region, the critical pressure and a forced region.
const State kWaterStates[] = {
    {2e5, 8.4e4, 0},      {1e5, 2.8e6, 0},
    {2.5e7, 1.8e6, 0},    {1e6, 1.5e6, 0},
    {3e7, 3e6, 0},        {5e6, 4.5e6, 0},
    {22064000, 2.0e6, 0}, {std::nextafter(22064000.0, 1e300), 2.0e6, 0},
    {1e6, 2.6e6, 2},
};

// Fluid 1 is IF97 water and steam itself: the record and its derivative are passed unchanged.
TEST_F(FluidDispatch, FluidOneIsIF97WaterAndSteam) {
  for (const State& s : kWaterStates) {
    ExpectSameRecord(Fluid::Ph(s.P, s.h, s.mode, 1), IF97::Water_Ph(s.P, s.h, s.mode), "Ph");
    // One seed per input: (1, 0) gives the derivative along P and (0, 1) the one along h, so
    // swapped seeds would show up.
    for (const auto& seed : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}})
      ExpectSameRecord(Fluid::Ph_derf(s.P, s.h, s.mode, 1, seed.first, seed.second),
                       IF97::Water_Ph_der(s.P, s.h, s.mode, seed.first, seed.second), "Ph:derf");
  }
  // The critical-pressure test is strict.
  const FluidPropertiesPh atCritical = Fluid::Ph(22064000, 2.0e6, 0, 1);
  // At exactly 22064000 x is still a quality between 0 and 1; one double higher it is -1.
  EXPECT_GE(atCritical.x, 0);
  EXPECT_LE(atCritical.x, 1);
  EXPECT_EQ(Fluid::Ph(std::nextafter(22064000.0, 1e300), 2.0e6, 0, 1).x, -1);
}

// A failure inside the water functions reports the dispatch below them on the function stack.
TEST_F(FluidDispatch, WaterFailuresNameTheDispatch) {
  // The stack is printed with the innermost function first. The checks join this line and the
  // caller's line in one string, so the two must be adjacent in the report.
  const char* water = "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph\n";
  EXPECT_THAT(ModelErrorReport([] { Fluid::Ph(1e5, 1e5, 9, 1); }),
              AllOf(HasSubstr("Water_Ph: Incorrect region number (9)\n"),
                    HasSubstr(std::string(water) + "ThermoSysPro.Properties.Fluid.Ph\n")));
  // Here the fluid number comes before the mode, the reverse of Ph: 1 is the fluid and 9 the mode.
  EXPECT_THAT(
      ModelErrorReport([] { Fluid::DynamicViscosity_Ph(1e5, 1e5, 1, 9, 0, 0, 0, 0); }),
      HasSubstr(std::string(water) + "ThermoSysPro.Properties.Fluid.DynamicViscosity_Ph\n"));
  EXPECT_THAT(ModelErrorReport([] { Fluid::Ph_derf(1e5, 1e5, 9, 1, 1, 0); }),
              HasSubstr("ThermoSysPro.Properties.Fluid.Ph:derf\n"));
  // Fluid 7 takes its state from the IF97 front end, mode included.
  EXPECT_THAT(
      ModelErrorReport([] { Fluid::DynamicViscosity_Ph(1e5, 1e5, 7, 9, 0, 0, 0, 0); }),
      HasSubstr(std::string(water) + "ThermoSysPro.Properties.Fluid.DynamicViscosity_Ph\n"));
}

// Fluids 2 and 7: the refrigerant (which has no modes) and the simplified model (whose mode
// forces the region).
TEST_F(FluidDispatch, FluidsTwoAndSevenForwardToTheirMedia) {
  // The states are two-phase, vapour and liquid, in that order. Modes 2 and 3 must give the same
  // record as mode 0.
  for (const State& s : {State{5e5, 3.5e5, 0}, State{2e6, 6e5, 0}, State{5e5, 2e5, 0}}) {
    for (int mode : {0, 2, 3}) {
      ExpectSameRecord(Fluid::Ph(s.P, s.h, mode, 2), C3H3F5::C3H3F5_Ph(s.P, s.h), "fluid 2");
      ExpectSameRecord(Fluid::Ph_derf(s.P, s.h, mode, 2, 0.5, 2),
                       C3H3F5::C3H3F5_Ph_der(s.P, s.h, 0.5, 2), "fluid 2 derivative");
    }
  }
  // The first and last states differ only in mode, 0 against 2, so a dropped mode would be
  // noticed.
  for (const State& s : {State{5e6, 4e5, 0}, State{1e6, 1.5e6, 0}, State{5e6, 4e5, 2}}) {
    ExpectSameRecord(Fluid::Ph(s.P, s.h, s.mode, 7), Simple::Water_Ph(s.P, s.h, s.mode), "fluid 7");
    ExpectSameRecord(Fluid::Ph_derf(s.P, s.h, s.mode, 7, 1, 0),
                     Simple::Water_Ph_der(s.P, s.h, s.mode, 1, 0), "fluid 7 derivative");
  }
  EXPECT_EQ(Fluid::Ph(5e6, 4e5, 2, 7).x, 1) << "mode 2 reaches the region choice";
  // Fluid 7 rejects mode 3, which fluid 2 accepts without effect.
  EXPECT_THAT(ModelErrorReport([] { Fluid::Ph(5e6, 4e5, 3, 7); }),
              HasSubstr("Water_Ph: Incorrect region number (3)\n"));
}

// The derivative entry point differentiates the record entry point for the fluids of this
// folder's own media (the IF97 derivatives are checked with the IF97 functions).
TEST_F(FluidDispatch, DerivativesMatchDifferenceQuotientsOfTheRecord) {
  struct Case {
    int fluid;
    double P, h;
  } cases[] = {
      {2, 5e5, 2e5}, {2, 5e5, 3.5e5}, {2, 2e6, 6e5}, {7, 5e6, 4e5}, {7, 2e6, 3e6},
  };
  for (const Case& c : cases) {
    // Mode and fluid are fixed here because DifferenceQuotient calls its record with P and h only.
    auto record = [&c](double P, double h) { return Fluid::Ph(P, h, 0, c.fluid); };
    for (const auto& seed : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}}) {
      const FluidPropertiesPh der = Fluid::Ph_derf(c.P, c.h, 0, c.fluid, seed.first, seed.second);
      // With a relative step of 1e-5, P = 5e5 and seed (1, 0) compare the records at P + 5 and P -
      // 5. Both points must lie in the same phase as the state itself, or the quotient would span
      // a change of formula.
      const FluidPropertiesPh dq =
          DifferenceQuotient(record, c.P, c.h, seed.first, seed.second, 1e-5);
      // The absolute bound 1e-13 covers derivatives that are 0 or nearly so, where a relative
      // bound alone would leave no room for rounding.
      for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(Near(Field(der, k), Field(dq, k), 1e-5, 1e-13))
            << "fluid " << c.fluid << " at (" << c.P << ", " << c.h << "), " << FieldName(k)
            << ", seed (" << seed.first << ", " << seed.second << ")";
    }
  }
}

TEST_F(FluidDispatch, PropertyRecordOfAnotherFluidFails) {
  // Fluids 3 to 6 have a viscosity in the dispatch but no property record, so they fail here just
  // like 0, -1 and 8.
  for (int fluid : {3, 4, 5, 6, 0, -1, 8}) {
    const std::string ph = ModelErrorReport([fluid] { Fluid::Ph(1e5, 1e5, 0, fluid); });
    EXPECT_THAT(ph, AllOf(StartsWith("false\n"), HasSubstr("\nProp.Ph : incorrect fluid number\n"),
                          HasSubstr("\nThermoSysPro.Properties.Fluid.Ph\n")))
        << fluid;
    // The derivative gives the same message as Ph; its own name on the function stack tells the
    // two apart.
    const std::string derf =
        ModelErrorReport([fluid] { Fluid::Ph_derf(1e5, 1e5, 0, fluid, 1, 0); });
    EXPECT_THAT(derf,
                AllOf(StartsWith("false\n"), HasSubstr("\nProp.Ph : incorrect fluid number\n"),
                      HasSubstr("\nThermoSysPro.Properties.Fluid.Ph:derf\n")))
        << fluid;
  }
}

// Each fluid number reaches its own viscosity, in the argument order of the dispatch.
TEST_F(FluidDispatch, ViscosityOfEveryFluid) {
  const double P = 2e5, h = 3e5;
  const FluidPropertiesPh water = IF97::Water_Ph(P, h, 0);
  const double X[] = {0.1, 0.1, 0.1, 0};
  auto mu = [&](int fluid, double hh) {
    return Fluid::DynamicViscosity_Ph(P, hh, fluid, 0, X[0], X[1], X[2], X[3]);
  };
  EXPECT_EQ(mu(1, h), IF97::DynamicViscosity_rhoT(water.d, water.T));
  EXPECT_EQ(mu(7, h), Simple::DynamicViscosity_rhoT(water.d, water.T))
      << "the simplified viscosity at the IF97 state";
  // If the two viscosities were equal at this state, the checks above could not tell which one
  // fluid 7 had reached.
  EXPECT_NE(mu(7, h), mu(1, h));
  EXPECT_EQ(mu(2, 3.5e5), 0.0004) << "two-phase refrigerant";
  EXPECT_EQ(mu(2, 2e5), 0.0004) << "liquid refrigerant";
  EXPECT_EQ(mu(2, 6e5), 1e-05) << "vapour refrigerant, x = 1";
  // The dispatch is given h, not T, so the expected value first finds the temperature from h and
  // the fractions and then takes the viscosity there.
  const double flueT = FlueGases::FlueGases_T(P, 8e5, X[0], X[1], X[2], X[3]);
  EXPECT_EQ(mu(3, 8e5), FlueGases::FlueGases_mu(P, flueT, X[0], X[1], X[2], X[3]));
  EXPECT_EQ(mu(4, h), MoltenSalt::DynamicViscosity_T(MoltenSalt::Temperature_h(h)));
  EXPECT_EQ(mu(5, h), Oil_TherminolVP1::DynamicViscosity_T(Oil_TherminolVP1::Temperature_h(h)));
  // Air goes through three steps: T from h, density from P and T, then the viscosity, which takes
  // T before density, unlike the water functions.
  const double airT = DryAirIdealGas::Temperature_h(h);
  EXPECT_EQ(mu(6, h),
            DryAirIdealGas::DynamicViscosity_Trho(airT, DryAirIdealGas::Density_PT(P, airT)));
  // mode is the fourth argument and reaches the IF97 region choice of fluids 1 and 7.
  const FluidPropertiesPh natural = IF97::Water_Ph(1e6, 2.6e6, 0);
  const FluidPropertiesPh forced = IF97::Water_Ph(1e6, 2.6e6, 2);
  // Needed for the check below, which would pass even with the mode dropped if both states were
  // equal.
  ASSERT_NE(natural.x, forced.x) << "a two-phase state forced to the vapour region";
  EXPECT_EQ(Fluid::DynamicViscosity_Ph(1e6, 2.6e6, 1, 2, 0, 0, 0, 0),
            IF97::DynamicViscosity_rhoT(forced.d, forced.T));
}

TEST_F(FluidDispatch, ViscosityFailures) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A comparison with NaN is false, so a NaN fraction fails the condition just as a sum of 0 does.
  // FlueGases_mu called directly accepts four zeros as pure species 0, so this condition is met
  // only through the dispatch.
  for (double x : {0.0, nan}) {
    EXPECT_THAT(ModelErrorReport([x] { Fluid::DynamicViscosity_Ph(1e5, 8e5, 3, 0, x, 0, 0, 0); }),
                AllOf(StartsWith("Xco2+Xh2o+Xo2+Xso2 > 0\n"),
                      HasSubstr("\nWrong mass fraction definition\n")));
  }
  // The fractions satisfy the flue-gas condition, which leaves the fluid number as the reason to
  // fail.
  for (int fluid : {0, 8, -3}) {
    EXPECT_THAT(ModelErrorReport(
                    [fluid] { Fluid::DynamicViscosity_Ph(1e5, 1e5, fluid, 0, 0.1, 0.1, 0.1, 0); }),
                AllOf(StartsWith("false\n"), HasSubstr("\nincorrect fluid number\n"),
                      HasSubstr("\nThermoSysPro.Properties.Fluid.DynamicViscosity_Ph\n")))
        << fluid;
  }
}

}  // namespace
