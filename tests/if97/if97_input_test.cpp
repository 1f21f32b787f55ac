// Inputs at and beyond the edges of the water and steam entry points: values that are not a
// number, states outside the range of validity, and the states next to the region limits that
// the front ends must accept.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "if97/if97_support.h"
#include "media/fluid.h"
#include "media/water_if97.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteam;
using namespace ThermoSysPro::Properties::WaterSteam::BaseIF97;
using namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Fluid = ThermoSysPro::Properties::Fluid;
using if97_test::ModelErrorLog;
using if97_test::RelativeError;
using if97_test::ReportedMessage;
using if97_test::ReportedStack;

const double nan = std::numeric_limits<double>::quiet_NaN();
const std::string wAJ = "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.";
const std::string transport = "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.";
const std::string fluid = "ThermoSysPro.Properties.Fluid.";

// The message of an input that is not a number.
std::string NotANumber(const std::string& function, const char* quantity, const char* value) {
  return function + " called with a " + quantity + " that is not a number\n" + value;
}
const std::string kWaterPh = "IF97 medium function Water_Ph";
const std::string kWaterPhDer = "IF97 medium function Water_Ph_der";
const std::string kEnthalpyPT = "IF97 medium function SpecificEnthalpy_PT";
const std::string kVisc = "IF97 medium function visc_dT";
const std::string kViscDerf = "IF97 medium function visc_dT:derf";
const std::string kCond = "IF97 medium function cond_industrial_dT";
const std::string kCondDerf = "IF97 medium function cond_industrial_dT:derf";
const char* const kCondDensity =
    "IF97 medium function cond_dTp called with too low density\nd = nan <= 0.00485458 (triple "
    "point density)";

struct Refused {
  const char* what;
  std::function<void()> call;
  const char* condition;
  std::string message;
  std::vector<std::string> stack;  // innermost first
};

// Guards every entry point against inputs it must not evaluate: a NaN in each argument that is
// a pressure, temperature, enthalpy or density (a mode does not pass it by, nor does a fluid
// whose medium does not use the pressure), the enthalpy from (p, T) outside the range of
// validity of the release, and a state between the saturation enthalpies below the
// triple-point pressure, where no two-phase state exists. Each ends the call with its
// condition, message and the functions on the stack.
TEST(If97BadInputs, RefusedWithTheirTexts) {
  const Refused rows[] = {
      {"Water_Ph, p", [] { Water_Ph(nan, 1e5, 0); }, "p == p",
       NotANumber(kWaterPh, "pressure", "p = nan Pa"), {wAJ + "Water_Ph"}},
      {"Water_Ph, h", [] { Water_Ph(1e5, nan, 0); }, "h == h",
       NotANumber(kWaterPh, "specific enthalpy", "h = nan J/kg"), {wAJ + "Water_Ph"}},
      {"Water_Ph, p, forced region", [] { Water_Ph(nan, 1e5, 1); }, "p == p",
       NotANumber(kWaterPh, "pressure", "p = nan Pa"), {wAJ + "Water_Ph"}},
      {"Water_Ph_der, p", [] { Water_Ph_der(nan, 1e5, 0, 1, 0); }, "p == p",
       NotANumber(kWaterPhDer, "pressure", "p = nan Pa"), {wAJ + "Water_Ph_der"}},
      {"Water_Ph_der, h", [] { Water_Ph_der(1e5, nan, 0, 0, 1); }, "h == h",
       NotANumber(kWaterPhDer, "specific enthalpy", "h = nan J/kg"), {wAJ + "Water_Ph_der"}},
      {"SpecificEnthalpy_PT, p", [] { SpecificEnthalpy_PT(nan, 300, 0); }, "p == p",
       NotANumber(kEnthalpyPT, "pressure", "p = nan Pa"), {wAJ + "SpecificEnthalpy_PT"}},
      {"SpecificEnthalpy_PT, T", [] { SpecificEnthalpy_PT(1e5, nan, 0); }, "T == T",
       NotANumber(kEnthalpyPT, "temperature", "T = nan K"), {wAJ + "SpecificEnthalpy_PT"}},
      {"DynamicViscosity_rhoT, d", [] { DynamicViscosity_rhoT(nan, 300); }, "d == d",
       NotANumber(kVisc, "density", "d = nan kg/m3"),
       {transport + "visc_dT", wAJ + "DynamicViscosity_rhoT"}},
      {"DynamicViscosity_rhoT, T", [] { DynamicViscosity_rhoT(998, nan); }, "T == T",
       NotANumber(kVisc, "temperature", "T = nan K"),
       {transport + "visc_dT", wAJ + "DynamicViscosity_rhoT"}},
      {"visc_dT, d", [] { Transport::visc_dT(nan, 300); }, "d == d",
       NotANumber(kVisc, "density", "d = nan kg/m3"), {transport + "visc_dT"}},
      {"visc_dT, T", [] { Transport::visc_dT(998, nan); }, "T == T",
       NotANumber(kVisc, "temperature", "T = nan K"), {transport + "visc_dT"}},
      {"visc_dT:derf, d", [] { Transport::visc_dT_derf(nan, 300, 1, 0); }, "d == d",
       NotANumber(kViscDerf, "density", "d = nan kg/m3"), {transport + "visc_dT:derf"}},
      {"visc_dT:derf, T", [] { Transport::visc_dT_derf(998, nan, 0, 1); }, "T == T",
       NotANumber(kViscDerf, "temperature", "T = nan K"), {transport + "visc_dT:derf"}},
      {"cond_industrial_dT, d", [] { Transport::cond_industrial_dT(nan, 300); },
       "d > 0.004854575724778614", kCondDensity, {transport + "cond_industrial_dT"}},
      {"cond_industrial_dT, T", [] { Transport::cond_industrial_dT(998, nan); }, "T == T",
       NotANumber(kCond, "temperature", "T = nan K"), {transport + "cond_industrial_dT"}},
      {"cond_industrial_dT:derf, d", [] { Transport::cond_industrial_dT_derf(nan, 300, 1, 0); },
       "d > 0.004854575724778614", kCondDensity, {transport + "cond_industrial_dT:derf"}},
      {"cond_industrial_dT:derf, T", [] { Transport::cond_industrial_dT_derf(998, nan, 0, 1); },
       "T == T", NotANumber(kCondDerf, "temperature", "T = nan K"),
       {transport + "cond_industrial_dT:derf"}},
      {"Fluid.Ph, water, P", [] { Fluid::Ph(nan, 1e5, 0, 1); }, "p == p",
       NotANumber(kWaterPh, "pressure", "p = nan Pa"), {wAJ + "Water_Ph", fluid + "Ph"}},
      {"Fluid.Ph, water, h", [] { Fluid::Ph(1e5, nan, 0, 1); }, "h == h",
       NotANumber(kWaterPh, "specific enthalpy", "h = nan J/kg"),
       {wAJ + "Water_Ph", fluid + "Ph"}},
      {"Fluid.Ph, refrigerant, P", [] { Fluid::Ph(nan, 3e5, 0, 2); }, "P == P",
       NotANumber("Fluid property function Ph", "pressure", "P = nan Pa"), {fluid + "Ph"}},
      {"Fluid.Ph, simplified water, h", [] { Fluid::Ph(5e6, nan, 0, 7); }, "h == h",
       NotANumber("Fluid property function Ph", "specific enthalpy", "h = nan J/kg"),
       {fluid + "Ph"}},
      {"Fluid.Ph:derf, water, P", [] { Fluid::Ph_derf(nan, 1e5, 0, 1, 1, 0); }, "p == p",
       NotANumber(kWaterPhDer, "pressure", "p = nan Pa"),
       {wAJ + "Water_Ph_der", fluid + "Ph:derf"}},
      {"Fluid.Ph:derf, refrigerant, h", [] { Fluid::Ph_derf(3e5, nan, 0, 2, 0, 1); }, "h == h",
       NotANumber("Fluid property function Ph:derf", "specific enthalpy", "h = nan J/kg"),
       {fluid + "Ph:derf"}},
      {"Fluid.DynamicViscosity_Ph, water, P",
       [] { Fluid::DynamicViscosity_Ph(nan, 1e5, 1, 0, 0, 0, 0, 0); }, "p == p",
       NotANumber(kWaterPh, "pressure", "p = nan Pa"),
       {wAJ + "Water_Ph", fluid + "DynamicViscosity_Ph"}},
      {"Fluid.DynamicViscosity_Ph, molten salt, h",
       [] { Fluid::DynamicViscosity_Ph(2e5, nan, 4, 0, 0, 0, 0, 0); }, "h == h",
       NotANumber("Fluid property function DynamicViscosity_Ph", "specific enthalpy",
                  "h = nan J/kg"),
       {fluid + "DynamicViscosity_Ph"}},
      {"Fluid.DynamicViscosity_Ph, thermal oil, P (not used by the oil)",
       [] { Fluid::DynamicViscosity_Ph(nan, 3e5, 5, 0, 0, 0, 0, 0); }, "P == P",
       NotANumber("Fluid property function DynamicViscosity_Ph", "pressure", "P = nan Pa"),
       {fluid + "DynamicViscosity_Ph"}},
      {"SpecificEnthalpy_PT below 273.15 K", [] { SpecificEnthalpy_PT(1e5, 260, 0); },
       "T >= 273.15", kEnthalpyPT + ": the temperature (= 260 K) is lower than 273.15 K",
       {wAJ + "SpecificEnthalpy_PT"}},
      {"SpecificEnthalpy_PT above 2273.15 K", [] { SpecificEnthalpy_PT(1e5, 3000, 0); },
       "T <= 2273.15",
       kEnthalpyPT + ": the input temperature (= 3000 K) is higher than the limit of 2273.15 K",
       {wAJ + "SpecificEnthalpy_PT"}},
      {"SpecificEnthalpy_PT above 100 MPa", [] { SpecificEnthalpy_PT(500e6, 300, 0); },
       "p <= 100000000.0",
       kEnthalpyPT + ": the input pressure (= 5e+08 Pa) is higher than 100 Mpa",
       {wAJ + "SpecificEnthalpy_PT"}},
      {"SpecificEnthalpy_PT above 10 MPa and 1073.15 K", [] { SpecificEnthalpy_PT(12e6, 1200, 0); },
       "T <= 1073.15 or p <= 10000000.0",
       kEnthalpyPT +
           ": the input pressure (= 1.2e+07 Pa) is higher than 10 Mpa above 1073.15 K (T = 1200 K)",
       {wAJ + "SpecificEnthalpy_PT"}},
      {"Water_Ph between the saturation enthalpies below the triple point",
       [] { Water_Ph(500, 2.5e6, 0); }, "false", "Water_Ph: Incorrect region number (-1)",
       {wAJ + "Water_Ph"}},
      {"Water_Ph_der between the saturation enthalpies below the triple point",
       [] { Water_Ph_der(500, 2.5e6, 0, 1, 0); }, "false",
       "Water_Ph_der: Incorrect region number", {wAJ + "Water_Ph_der"}},
  };
  for (const Refused& row : rows) {
    const std::vector<std::string> log = ModelErrorLog(row.call);
    EXPECT_EQ(log.empty() ? "<nothing logged>" : log[0], row.condition) << row.what;
    EXPECT_EQ(ReportedMessage(log), row.message) << row.what;
    EXPECT_EQ(ReportedStack(log), row.stack) << row.what;
  }
}

struct Accepted {
  const char* what;
  std::function<double()> value, expected;
  double tolerance;  // relative; 0: the same double
};

// Guards the states next to the region limits that the front ends accept, each with the
// result it must give: region 2 up to its upper enthalpy limit from 10 MPa up, where the
// lower enthalpy limit of region 5 lies some 20 J/kg below it (taken by the region-2 backward
// equation, and differentiated at no more than 1073.15 K, which that equation overshoots there
// by a few mK); the lower enthalpy limit of region 1, where the backward temperature lies some
// 20 mK below 273.15 K and both the record and its derivative take the region equation at
// 273.16 K (so dT/dh is 1/cp of the record); the region-3 backward equation where the
// enthalpy sits on its shift; the enthalpy from (p, T) at the corners of its range (below
// 273.16 K the region-1 equation takes its reduced temperature at 273.16 K); the viscosity
// at the density floor.
TEST(If97BadInputs, AcceptedWithTheirResults) {
  const double band10 = 0.5 * (Regions::hlowerofp5(10e6) + Regions::hupperofp2(10e6));
  const double top20 = Regions::hupperofp2(20e6), top50 = Regions::hupperofp2(50e6);
  const double low01 = Regions::hlowerofp1(0.1e6), low10 = Regions::hlowerofp1(10e6);
  const double shift = 0.615 * 2300e3;
  auto dTdh = [](double p, double h) { return Water_Ph_der(p, h, 0, 0, 1).T; };
  auto inverseCp = [](double p, double h) { return 1 / Water_Ph(p, h, 0).cp; };
  const Accepted rows[] = {
      {"2/5 band at 10 MPa", [&] { return Water_Ph(10e6, band10, 0).T; },
       [&] { return Basic::tph2(10e6, band10); }, 0},
      {"2/5 band at 10 MPa, x", [&] { return Water_Ph(10e6, band10, 0).x; }, [] { return 1.0; },
       0},
      {"2/5 band at 10 MPa, derivative", [&] { return dTdh(10e6, band10); },
       [&] { return inverseCp(10e6, band10); }, 1e-5},
      {"top of region 2 at 20 MPa", [&] { return Water_Ph(20e6, top20, 0).T; },
       [&] { return Basic::tph2(20e6, top20); }, 0},
      {"top of region 2 at 20 MPa, derivative", [&] { return dTdh(20e6, top20); },
       [&] { return inverseCp(20e6, top20); }, 1e-5},
      {"top of region 2 at 50 MPa", [&] { return Water_Ph(50e6, top50, 0).T; },
       [&] { return Basic::tph2(50e6, top50); }, 0},
      {"top of region 2 at 50 MPa, derivative", [&] { return dTdh(50e6, top50); },
       [&] { return inverseCp(50e6, top50); }, 1e-5},
      {"0 degC edge at 0.1 MPa, derivative", [&] { return dTdh(0.1e6, low01); },
       [&] { return inverseCp(0.1e6, low01); }, 1e-12},
      {"0 degC edge at 10 MPa, derivative", [&] { return dTdh(10e6, low10); },
       [&] { return inverseCp(10e6, low10); }, 1e-12},
      {"0 degC edge at 10 MPa, derivative along p",
       [&] { return Water_Ph_der(10e6, low10, 0, 1, 0).d; },
       [&] { return Water_Ph(10e6, low10, 0).ddph; }, 1e-3},
      {"T3a_ph on its enthalpy shift", [&] { return Basic::T3a_ph(50e6, shift); },
       [&] { return Basic::T3a_ph(50e6, std::nextafter(shift, 0)); }, 1e-12},
      {"SpecificEnthalpy_PT at 273.15 K and 100 MPa (g1 at 273.16 K, times T)",
       [] { return SpecificEnthalpy_PT(1e8, 273.15, 0); },
       [] { return Isentropic::hofpT1(1e8, 273.16) * (273.15 / 273.16); }, 1e-14},
      {"SpecificEnthalpy_PT at 2273.15 K and 10 MPa",
       [] { return SpecificEnthalpy_PT(1e7, 2273.15, 0); },
       [] { return Regions::hupperofp5(1e7); }, 1e-12},
      {"SpecificEnthalpy_PT at 1073.15 K and 100 MPa",
       [] { return SpecificEnthalpy_PT(1e8, 1073.15, 0); },
       [] { return Regions::hupperofp2(1e8); }, 1e-12},
      {"visc_dT below the density floor", [] { return Transport::visc_dT(0, 300); },
       [] { return Transport::visc_dT(0.004854575724778614, 300); }, 0},
  };
  for (const Accepted& row : rows) {
    const double value = row.value(), expected = row.expected();
    if (row.tolerance == 0)
      EXPECT_EQ(value, expected) << row.what;
    else
      EXPECT_LT(RelativeError(value, expected), row.tolerance)
          << row.what << ": " << value << " vs " << expected;
  }
}

}  // namespace
