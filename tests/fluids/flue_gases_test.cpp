// Flue gas: species and mixture enthalpies, the state builders, the temperature from the
// enthalpy by Brent's method, and the mixture viscosity.
#include "media/flue_gases.h"

#include <gmock/gmock.h>

#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "fluids/fluid_test_support.h"

namespace {

using namespace ThermoSysPro::Properties;
using namespace ThermoSysPro::Properties::ModelicaMediaFlueGases;
using fluid_test::ModelErrorReport;
using fluid_test::Near;
using Modelica::Media::IdealGases::Common::GasSpeciesData;
using Modelica::Media::IdealGases::Common::Functions::dynamicViscosityLowPressure;
using Modelica::Media::IdealGases::Common::Functions::h_T;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Compares the flue-gas functions with independently computed numbers, starting at single-species
// enthalpies and going on to mixtures, states, the temperature found from an enthalpy, and
// viscosity. Species 0 to 4 keep the same order in the species data, the fluid constants and the
// five-element fraction vectors. FlueGases_T and FlueGases_mu take four fractions instead, and
// species 0 gets the rest. Vector builds the array arguments on buffers that the fixture owns.
// Failure tests pass the call to ModelErrorReport, which catches the model error and hands back
// the captured messages as one text.
class FlueGas : public fluid_test::FluidTest {
 protected:
  // A vector record over the given values, kept alive by the fixture.
  RealArray Vector(std::vector<double> values) {
    // Stored before its size is read below, because the parameter's contents can't be relied on
    // once it has been moved from.
    held_.push_back(std::move(values));
    sizes_.push_back(static_cast<int>(held_.back().size()));
    // The record holds one dimension and raw pointers into the fixture's buffers, so it must not
    // be used after the fixture is gone. An empty list gives a dimension of 0.
    return RealArray{1, &sizes_.back(), held_.back().data()};
  }

 private:
  // Deques leave existing elements where they are on push_back. If the sizes were in a vector,
  // building a second array could move them and leave the first array's dimension pointer
  // dangling.
  std::deque<std::vector<double>> held_;
  std::deque<int> sizes_;
};

// ---- enthalpy ------------------------------------------------------------------------------

// Guards transcription faults in the NASA coefficients and the derived constants: values
// computed independently from the published data file, in the low and the high range.
TEST_F(FlueGas, SpeciesEnthalpiesReproduceThePublishedPolynomials) {
  struct Case {
    int species;
    double T, expected;
  } cases[] = {
      {0, 500, 520496.0437932638},   {0, 1500, 1680428.8195648708}, {1, 500, 461441.59955172247},
      {1, 1500, 1540470.3797333166}, {2, 500, 934202.3600526047},   {2, 1500, 3225676.37397969},
      {3, 500, 401598.1987612868},   {3, 1500, 1615019.8648050108}, {4, 500, 301164.0974994132},
      {4, 1500, 1135635.7882865027},
  };
  // The third argument 1 leaves the formation enthalpy out, and ZeroKelvin puts the zero of the
  // scale at 0 K. The temperatures 500 K and 1500 K lie on either side of the 1000 K split.
  for (const Case& c : cases)
    EXPECT_TRUE(Near(h_T(data[c.species], c.T, 1, ZeroKelvin, 0), c.expected, 1e-13))
        << data[c.species].name << " at " << c.T;
}

TEST_F(FlueGas, EnthalpyDatumsAndFormationEnthalpy) {
  for (int i : {0, 1}) {
    const double h298 = h_T(data[i], 298.15, 1, NoOffset, 0);
    EXPECT_LT(std::abs(h298), 1e-3) << data[i].name << ": zero at 298.15 K without offset";
    // Compared exactly: the offset has to be added last to the same sum, since adding it earlier
    // could round differently.
    EXPECT_EQ(h_T(data[i], 298.15, 1, ZeroKelvin, 0), h298 + data[i].enthalpy298From0K);
  }
  const double sensible = h_T(data[2], 400, 1, NoOffset, 0);
  // With 0 as the third argument the formation enthalpy is included. The small tolerance leaves
  // room for rounding if it is added at another point of the sum.
  EXPECT_TRUE(Near(h_T(data[2], 400, 0, NoOffset, 0), sensible + data[2].formationEnthalpy, 1e-15));
  EXPECT_EQ(h_T(data[2], 400, 1, UserOffset, 1234.5), sensible + 1234.5);
  // 1234.5 is passed here too, so the check also shows that the last argument has no effect under
  // a datum other than UserOffset.
  EXPECT_EQ(h_T(data[2], 400, 1, 7, 1234.5), sensible) << "an unknown datum adds nothing";
}

// Guards the strict range test: 1000 K itself uses the high coefficient set.
TEST_F(FlueGas, SplitTemperatureBelongsToTheHighSet) {
  // A copy of species 0 with its high-range enthalpy coefficients set to 0: a result taken from
  // the high set changes, while one from the low set stays the same to the last bit.
  GasSpeciesData noHigh = data[0];
  for (double& a : noHigh.ahigh) a = 0;
  noHigh.bhigh[0] = 0;
  EXPECT_NE(h_T(noHigh, 1000, 1, ZeroKelvin, 0), h_T(data[0], 1000, 1, ZeroKelvin, 0));
  EXPECT_EQ(h_T(noHigh, 999.9, 1, ZeroKelvin, 0), h_T(data[0], 999.9, 1, ZeroKelvin, 0));
  for (const GasSpeciesData& species : data) {
    // The largest double below 1000 still takes the low set. The two temperatures differ by about
    // 1e-13 K, so what is compared is the jump between the two fits.
    const double below = h_T(species, std::nextafter(1000.0, 0.0), 1, ZeroKelvin, 0);
    EXPECT_NEAR(h_T(species, 1000, 1, ZeroKelvin, 0), below, 0.05) << species.name;
  }
}

TEST_F(FlueGas, MixtureEnthalpyIsThePlainWeightedSum) {
  // The fractions add up to 1.15 and one of them is negative, so normalising the sum or clipping
  // at 0 would change the result.
  const std::vector<double> X = {0.5, 0.3, 0.4, -0.1, 0.05};
  double expected = 0;
  for (int i = 0; i < nX; ++i) expected += X[i] * h_T(data[i], 700, 1, ZeroKelvin, 0);
  EXPECT_TRUE(Near(h_TX_Unique7(700, Vector(X), 1, ZeroKelvin, 0), expected, 1e-15));
}

// The error text prints the argument, so matching 0 and -5 shows that T reaches the logarithm
// unchanged.
TEST_F(FlueGas, NonPositiveTemperatureFailsAtTheLogarithm) {
  EXPECT_THAT(ModelErrorReport([] { h_T(data[0], 0, 1, ZeroKelvin, 0); }),
              HasSubstr("Model error - Modelica.Math.log (T) = Modelica.Math.log (0)\n"));
  EXPECT_THAT(ModelErrorReport([] { h_T(data[0], -5, 1, ZeroKelvin, 0); }),
              HasSubstr("Model error - Modelica.Math.log (T) = Modelica.Math.log (-5)\n"));
}

// ---- states --------------------------------------------------------------------------------

TEST_F(FlueGas, StateBuildersAcceptTheirLengths) {
  // An empty vector selects the reference mixture, 0.768 of species 0 and 0.232 of species 1,
  // instead of failing the length check.
  const FlueGasState reference = setState_pTX_Unique4(1e5, 400, Vector({}));
  const double referenceX[] = {0.768, 0.232, 0, 0, 0};
  for (int i = 0; i < nX; ++i) EXPECT_EQ(reference.X[i], referenceX[i]);
  // Four fractions are completed to five: 1 - (0.7 + 0.1 + 0.1 + 0.05) = 0.05.
  const FlueGasState four = setState_pTX_Unique4(1e5, 400, Vector({0.7, 0.1, 0.1, 0.05}));
  EXPECT_NEAR(four.X[4], 0.05, 1e-15) << "the fifth fraction is the rest";
  EXPECT_EQ(four.p, 1e5);
  EXPECT_EQ(temperature_Unique12(four), 400);
  // A round trip: the enthalpy at 400 K goes back in and must give 400 K. The five fractions are
  // written out because this builder does not complete a vector of four.
  const FlueGasState fromEnthalpy = setState_phX_Unique8(2e5, specificEnthalpy_Unique6(four),
                                                         Vector({0.7, 0.1, 0.1, 0.05, 0.05}));
  EXPECT_NEAR(fromEnthalpy.T, 400, 1e-9);
  EXPECT_EQ(fromEnthalpy.p, 2e5);
  const FlueGasState air =
      setState_phX_Unique8(1e5, specificEnthalpy_Unique6(reference), Vector({}));
  EXPECT_NEAR(air.T, 400, 1e-9);
  EXPECT_EQ(air.X[1], 0.232);
}

TEST_F(FlueGas, WrongNumberOfFractionsFailsTheDimensionCheck) {
  const RealArray three = Vector({0.7, 0.2, 0.1});
  const RealArray four = Vector({0.7, 0.1, 0.1, 0.05});
  const RealArray six = Vector({0.5, 0.1, 0.1, 0.1, 0.1, 0.1});
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"pTX with 3", [&] { setState_pTX_Unique4(1e5, 400, three); }},
      {"pTX with 6", [&] { setState_pTX_Unique4(1e5, 400, six); }},
      {"phX with 4", [&] { setState_phX_Unique8(1e5, 4e5, four); }},
      {"h_TX with 4", [&] { h_TX_Unique7(400, four, 1, ZeroKelvin, 0); }},
      {"constructor with 6", [&] { ThermodynamicState_Unique5(1e5, 400, six); }},
  };
  for (const Case& c : cases) {
    // The failed condition is the first message captured, hence StartsWith below. It names 5 even
    // for the pTX builder, which also takes 0 or 4 fractions.
    const std::string report = ModelErrorReport(c.call);
    EXPECT_THAT(report, AllOf(StartsWith("size(X, 1) == 5\n"),
                              HasSubstr("\nDimension check of input to function failed\n")))
        << c.what;
  }
}

// ---- temperature from enthalpy -------------------------------------------------------------

TEST_F(FlueGas, TemperatureAtTheZeroOfTheScale) {
  EXPECT_NEAR(FlueGases::FlueGases_T(1e5, 0, 0, 0, 0.232, 0), 273.16, 1e-9);
  // At 273.16 K the caller's enthalpy is the second fraction times 2501599.9019, so a fraction of
  // 0.1 moves the zero point to h = 250159.99019.
  EXPECT_NEAR(FlueGases::FlueGases_T(1e5, 0.1 * 2501599.9019, 0, 0.1, 0.2, 0), 273.16, 1e-9);
}

// Guards the root finder and the enthalpy scale: caller enthalpies computed independently
// from the published polynomials at known temperatures, in both coefficient ranges.
TEST_F(FlueGas, TemperatureInvertsTheCallersEnthalpy) {
  struct Case {
    double h, T;
  } cases[] = {
      {225030.96937433162, 250}, {854581.9293054664, 800},    {1771736.2711929232, 1500},
      {3956534.42155817, 3000},  {1.5e6, 1300.7237772993985}, {2e5, 226.86316962604826},
  };
  // The table runs from about 227 K to 3000 K, inside the solver's bracket of 200 to 6000 and on
  // both sides of the 1000 K split. The tolerance is absolute, in kelvin.
  for (const Case& c : cases)
    EXPECT_NEAR(FlueGases::FlueGases_T(3e5, c.h, 0.1, 0.1, 0.1, 0), c.T, 1e-8) << "h = " << c.h;
}

TEST_F(FlueGas, EnthalpyOutsideTheBracketFails) {
  // One enthalpy lies below the value at 200 K and the other above the value at 6000 K, so f -
  // y_zero has the same sign at both ends: positive for -1e6, negative for 1e8.
  for (double h : {-1e6, 1e8}) {
    const std::string report =
        ModelErrorReport([h] { FlueGases::FlueGases_T(1e5, h, 0.1, 0.1, 0.1, 0); });
    EXPECT_THAT(report,
                HasSubstr("The arguments x_min and x_max to OneNonLinearEquation.solve(..)\n"
                          "do not bracket the root of the single non-linear equation:\n"
                          "  x_min  = 200\n"
                          "  x_max  = 6000\n"
                          "  y_zero = "));
    // The numbers after these labels are left open, so the checks fix the wording of the message
    // but not the function values.
    EXPECT_THAT(report, HasSubstr("\n  fa = f(x_min) - y_zero = "));
    EXPECT_THAT(report, HasSubstr("\n  fb = f(x_max) - y_zero = "));
    EXPECT_THAT(report, HasSubstr("\nfa and fb must have opposite sign which is not the case\n"));
    EXPECT_THAT(
        report,
        HasSubstr("ThermoSysPro.Properties.ModelicaMediaFlueGases.Internal.solve_Unique10\n"));
  }
}

// ---- viscosity -----------------------------------------------------------------------------

// Guards the species constants and the two correlations: values computed independently from
// the published critical data, Chung's method and Wilke's rule.
TEST_F(FlueGas, ViscosityReproducesTheCorrelations) {
  EXPECT_TRUE(
      Near(FlueGases::FlueGases_mu(1e5, 500, 0.1, 0.1, 0.1, 0), 2.4721751013149902e-05, 1e-13));
  // Here all five species are present, with 0.71 left for species 0; the mixture above contains no
  // species 4.
  EXPECT_TRUE(Near(FlueGases::FlueGases_mu(1e5, 1200, 0.05, 0.2, 0.03, 0.01), 4.440866199232895e-05,
                   1e-13));
  const double eta500[] = {2.5683606626220303e-05, 3.031515825592148e-05, 1.713148976765167e-05,
                           2.360973895162073e-05, 2.1758172797482432e-05};
  // Testing each species alone separates a wrong constant from a fault in the mixing rule.
  for (int i = 0; i < nX; ++i) {
    const auto& c = fluidConstants[i];
    EXPECT_TRUE(Near(
        dynamicViscosityLowPressure(500, c.criticalTemperature, c.molarMass, c.criticalMolarVolume,
                                    c.acentricFactor, c.dipoleMoment, 0),
        eta500[i], 1e-13))
        << c.chemicalFormula;
  }
}

TEST_F(FlueGas, ViscosityOfPureSpeciesAndPressureIndependence) {
  auto pure = [](int i, double T) {
    const auto& c = fluidConstants[i];
    return dynamicViscosityLowPressure(T, c.criticalTemperature, c.molarMass, c.criticalMolarVolume,
                                       c.acentricFactor, c.dipoleMoment, 0);
  };
  // Four zero fractions leave 1 for species 0. In the next check the second fraction is 1, which
  // is species 2.
  EXPECT_TRUE(Near(FlueGases::FlueGases_mu(1e5, 700, 0, 0, 0, 0), pure(0, 700), 1e-15));
  EXPECT_TRUE(Near(FlueGases::FlueGases_mu(1e5, 700, 0, 1, 0, 0), pure(2, 700), 1e-15));
  // Exact equality at 1e5 and 3e7 shows that the pressure does not enter the result.
  EXPECT_EQ(FlueGases::FlueGases_mu(1e5, 700, 0.1, 0.1, 0.1, 0),
            FlueGases::FlueGases_mu(3e7, 700, 0.1, 0.1, 0.1, 0));
  // Equal viscosities and molar masses make every interaction factor 1.
  EXPECT_TRUE(Near(gasMixtureViscosity_Unique2(Vector({0.2, 0.3, 0.5}), Vector({0.03, 0.03, 0.03}),
                                               Vector({2e-5, 2e-5, 2e-5})),
                   2e-5, 1e-15));
}

TEST_F(FlueGas, ViscosityFailures) {
  EXPECT_THAT(ModelErrorReport([] { FlueGases::FlueGases_mu(1e5, 0, 0.1, 0.1, 0.1, 0); }),
              HasSubstr("Model error - power: (Tstar) ^ (-0.14874) = (0) ^ (-0.14874)\n"));
  // Only the sign is matched, as the digits of Tstar depend on a critical temperature from the
  // species constants.
  EXPECT_THAT(ModelErrorReport([] { FlueGases::FlueGases_mu(1e5, -10, 0.1, 0.1, 0.1, 0); }),
              HasSubstr("Model error - power: (Tstar) ^ (-0.14874) = (-"));
  const RealArray two = Vector({0.5, 0.5}), three = Vector({0.2, 0.3, 0.5});
  // The arguments are mole fractions, molar masses and viscosities. One array at a time is too
  // short, so each length check is reached on its own.
  EXPECT_THAT(ModelErrorReport([&] { gasMixtureViscosity_Unique2(three, two, three); }),
              AllOf(StartsWith("size(M, 1) == size(yi, 1)\n"),
                    HasSubstr("\nDimension check of input to function failed\n")));
  EXPECT_THAT(ModelErrorReport([&] { gasMixtureViscosity_Unique2(three, three, two); }),
              AllOf(StartsWith("size(eta, 1) == size(yi, 1)\n"),
                    HasSubstr("\nDimension check of input to function failed\n")));
  // The species table has five rows: a sixth mole fraction has no species data.
  const RealArray six = Vector({0.5, 0.1, 0.1, 0.1, 0.1, 0.1});
  EXPECT_THAT(ModelErrorReport([&] { gasMixtureViscosity_Unique2(six, six, six); }),
              HasSubstr("Index out of bounds"));
  // The caller supplies the storage for the result, three values here, with the dimension borrowed
  // from three. The short last argument is caught when it is indexed past its second element, not
  // by a dimension check.
  double out[3];
  EXPECT_THAT(ModelErrorReport([&] {
                Modelica::Media::IdealGases::Common::MixtureGasNasa::massToMoleFractions_Unique3(
                    RealArray{1, three.dims, out}, three, two);
              }),
              HasSubstr("Index out of bounds"));
}

}  // namespace
