// Dry air, molten salt and thermal oil: stated values, fits and arithmetic failures.
#include "media/simple_media.h"

#include <gmock/gmock.h>

#include "fluids/fluid_test_support.h"

namespace {

using namespace ThermoSysPro::Properties;
using fluid_test::ModelErrorReport;
using fluid_test::Near;
using ::testing::HasSubstr;

// Checks the dry air, molten salt and thermal oil functions against a table of expected values,
// then checks the error text when an argument makes a division, a root or a power impossible. Each
// case is a single call with plain numbers, so the cases do not depend on one another.
class SimpleMedia : public fluid_test::FluidTest {};

// Guards transcription faults: values computed independently, in double precision, from the
// published coefficients, and the values the correlations are stated to take.
TEST_F(SimpleMedia, CorrelationValues) {
  struct Case {
    const char* what;
    // rel is the relative tolerance passed to Near. A value of 0 demands exact equality; it is
    // used for results at h = 0 or T = 0 and for the salt viscosity, which keeps its 873.15 value
    // above that temperature.
    double value, expected, rel;
  } cases[] = {
      {"air T(0) is c0", DryAirIdealGas::Temperature_h(0), 302.45170074922396, 0},
      {"air T(1e5)", DryAirIdealGas::Temperature_h(1e5), 401.62022902700323, 1e-14},
      {"air T(-5e4)", DryAirIdealGas::Temperature_h(-5e4), 252.63758591636304, 1e-14},
      {"air density", DryAirIdealGas::Density_PT(1e5, 300), 1.1612329239609878, 1e-15},
      {"air mu(300, 1.16)", DryAirIdealGas::DynamicViscosity_Trho(300, 1.16), 1.856872213650111e-05,
       1e-13},
      {"air mu, dilute part alone", DryAirIdealGas::DynamicViscosity_Trho(300, 0),
       1.8558029190612656e-05, 1e-13},
      {"air mu(500, 50)", DryAirIdealGas::DynamicViscosity_Trho(500, 50), 2.777032940047567e-05,
       1e-13},
      {"salt mu(600)", MoltenSalt::DynamicViscosity_T(600), 0.0027132684599999735, 1e-12},
      {"salt mu at the fit end", MoltenSalt::DynamicViscosity_T(873.15), 0.0009916065819282893,
       1e-12},
      {"salt mu above the fit", MoltenSalt::DynamicViscosity_T(873.15000001), 0.0009916065819282893,
       0},
      {"salt mu far above", MoltenSalt::DynamicViscosity_T(2000), 0.0009916065819282893, 0},
      {"salt mu(0) is the constant term", MoltenSalt::DynamicViscosity_T(0), 0.0755147595, 0},
      {"salt T(0)", MoltenSalt::Temperature_h(0), 0.03058 + 273.16, 0},
      {"salt T(5e5)", MoltenSalt::Temperature_h(5e5), 612.79058, 1e-15},
      {"oil mu(400)", Oil_TherminolVP1::DynamicViscosity_T(400), 0.0007499186301488936, 1e-11},
      {"oil mu(-300)", Oil_TherminolVP1::DynamicViscosity_T(-300), 12.876572570076288, 1e-13},
      {"oil T(0)", Oil_TherminolVP1::Temperature_h(0), 285.5140346333899, 0},
      {"oil T(4e5)", Oil_TherminolVP1::Temperature_h(4e5), 503.6112441155921, 1e-14},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(c.value, c.expected, c.rel)) << c.what;
}

TEST_F(SimpleMedia, ArithmeticFailures) {
  struct Case {
    // Lambdas without captures convert to plain function pointers. The inputs are picked to reach
    // one operation each: T = -13.25 gives tReduced = -0.1, which has no real root, while T = 0
    // has a valid root but no power of -1.
    double (*call)();
    const char* text;
  } cases[] = {
      {[] { return DryAirIdealGas::Density_PT(1e5, 0); },
       "Model error - division by zero: (P) / (Data.specificGasConstant*T) = (100000) / (0)"},
      {[] { return DryAirIdealGas::DynamicViscosity_Trho(-13.25, 1); },
       "Model error - sqrt (tReduced) = sqrt (-0.1)"},
      {[] { return DryAirIdealGas::DynamicViscosity_Trho(0, 1); },
       "Model error - power: (tReduced) ^ (-1) = (0) ^ (-1)"},
      {[] { return Oil_TherminolVP1::DynamicViscosity_T(0); },
       "Model error - power: (temp) ^ (-2) = (0) ^ (-2)"},
  };
  // ModelErrorReport clears the captured messages before the call and resets the runtime after the
  // error, so one failure leaves nothing behind for the next case.
  for (const Case& c : cases) EXPECT_THAT(ModelErrorReport(c.call), HasSubstr(c.text));
}

}  // namespace
