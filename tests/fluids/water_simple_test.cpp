// The simplified water and steam model: kernels, correlations, regions, records, derivative
// records and viscosity.
#include "media/water_simple.h"

#include <gmock/gmock.h>

#include <cmath>

#include "fluids/fluid_test_support.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteamSimple;
using fluid_test::DifferenceQuotient;
using fluid_test::Field;
using fluid_test::FieldName;
using fluid_test::ModelErrorReport;
using fluid_test::Near;
using ::testing::HasSubstr;

// Works upward from the polynomial kernels through the named correlations to region choice, the
// property records, their directional derivatives and the viscosity. Expected values come from
// worked or independently computed numbers, from central difference quotients of a base function,
// or from the correlations that earlier tests have already checked. Records are compared slot by
// slot through Field(record, k), so the expected arrays and the loops that skip a slot depend on
// its index order. The fixture adds nothing to its base, and the tests share no state of their
// own.
class WaterSimple : public fluid_test::FluidTest {};

// ---- kernels -------------------------------------------------------------------------------

// Guards the element numbering of the two-variable forms: a vector with a single 1 at
// element e must evaluate to the term of that element.
TEST_F(WaterSimple, TwoVariableElementsMultiplyTheirTerms) {
  // Small whole numbers keep each term exact in double precision, which is what allows EXPECT_EQ.
  // Since 2 and 3 are different primes, no two monomials have the same value, so a shifted element
  // cannot pass by coincidence.
  const double x = 2, y = 3;
  // Elements are grouped by total degree (1, 2-3, 4-6, 7-10, 11-15, 16-21), and within a group the
  // power of x rises from zero. Element 18 is the third of degree 5: x^2 * y^3 = 4 * 27 = 108.
  struct Case {
    int element;  // 1-based
    double term;
  } cases[] = {{1, 1},     {2, y},         {3, x},         {4, y * y},     {5, x * y},
               {6, x * x}, {7, y * y * y}, {8, x * y * y}, {9, x * x * y}, {10, x * x * x},
               {11, 81},   {12, 2 * 27},   {13, 4 * 9},    {14, 8 * 3},    {15, 16},
               {16, 243},  {17, 2 * 81},   {18, 4 * 27},   {19, 8 * 9},    {20, 16 * 3},
               {21, 32}};
  for (const Case& c : cases) {
    // The braces zero the vector anew for each case, so the single 1 set next selects one term.
    Utilities::Coefficients21 c21{};
    c21[c.element - 1] = 1;
    EXPECT_EQ(Utilities::polynomial_xy_order5(c21, x, y), c.term) << "element " << c.element;
    // The cubic form numbers its ten elements like the first ten of the quintic one, so the same
    // rows serve both. Beyond 10 the index would leave c10.
    if (c.element <= 10) {
      Utilities::Coefficients10 c10{};
      c10[c.element - 1] = 1;
      EXPECT_EQ(Utilities::polynomial_xy_order3(c10, x, y), c.term) << "element " << c.element;
    }
  }
}

// Guards wrong factors or shifted elements in the derivative kernels: each must match the
// difference quotient of its base form (or of its first derivative) over the same vector.
TEST_F(WaterSimple, DerivativeKernelsDifferentiateTheirBaseForm) {
  using namespace Utilities;
  Coefficients8 c8{};
  Coefficients10 c10{};
  Coefficients21 c21{};
  for (int e = 0; e < 21; ++e) {
    // Alternating signs and growing size give every element a different non-zero value (0.3, 0.13,
    // 0.64, -0.21, ...), so a dropped or swapped coefficient changes the result.
    const double v = 0.3 + 0.17 * e * (e % 2 ? -1 : 1);
    if (e < 8) c8[e] = v;
    if (e < 10) c10[e] = v;
    c21[e] = v;
  }
  // Different x and y expose exchanged arguments. With t = 1e-6 the truncation error is of order
  // 1e-12 and the rounding error of order 1e-10, both well under the 1e-8 bound used below.
  const double x = 1.3, y = 0.7, t = 1e-6;
  auto dq = [t](auto f, double a) { return (f(a + t) - f(a - t)) / (2 * t); };
  struct OneVariable {
    double (*f)(const Coefficients8&, double);
    double (*df)(const Coefficients8&, double);
    double (*d2f)(const Coefficients8&, double);
  } one[] = {
      {polynomial_x_order5, polynomial_x_order5_derivative, polynomial_x_order5_derivative2},
      {polynomial_x_order7, polynomial_x_order7_derivative, polynomial_x_order7_derivative2}};
  for (const OneVariable& k : one) {
    EXPECT_TRUE(Near(k.df(c8, x), dq([&](double a) { return k.f(c8, a); }, x), 1e-8));
    // The second derivative is compared with the quotient of the first, which the line above has
    // just checked. Differencing the base twice would divide by t * t and drown the result in
    // rounding.
    EXPECT_TRUE(Near(k.d2f(c8, x), dq([&](double a) { return k.df(c8, a); }, x), 1e-8));
  }
  auto checkTwoVariable = [&](auto f, auto fx, auto fy, auto fxx, auto fxy, auto fyy,
                              const auto& c) {
    EXPECT_TRUE(Near(fx(c, x, y), dq([&](double a) { return f(c, a, y); }, x), 1e-8));
    EXPECT_TRUE(Near(fy(c, x, y), dq([&](double a) { return f(c, x, a); }, y), 1e-8));
    EXPECT_TRUE(Near(fxx(c, x, y), dq([&](double a) { return fx(c, a, y); }, x), 1e-8));
    // The mixed derivative is taken as the y quotient of fx, so it relies on the fx check above.
    EXPECT_TRUE(Near(fxy(c, x, y), dq([&](double a) { return fx(c, x, a); }, y), 1e-8));
    EXPECT_TRUE(Near(fyy(c, x, y), dq([&](double a) { return fy(c, x, a); }, y), 1e-8));
  };
  checkTwoVariable(polynomial_xy_order3, polynomial_xy_order3_derivative_x,
                   polynomial_xy_order3_derivative_y, polynomial_xy_order3_derivative2_xx,
                   polynomial_xy_order3_derivative2_xy, polynomial_xy_order3_derivative2_yy, c10);
  checkTwoVariable(polynomial_xy_order5, polynomial_xy_order5_derivative_x,
                   polynomial_xy_order5_derivative_y, polynomial_xy_order5_derivative2_xx,
                   polynomial_xy_order5_derivative2_xy, polynomial_xy_order5_derivative2_yy, c21);
}

// Guards the coefficient order of the one-variable forms and the unused first elements of
// the degree-5 forms.
TEST_F(WaterSimple, OneVariableFormsAtZeroAndUnusedElements) {
  using namespace Utilities;
  const Coefficients8 c{11, 12, 13, 14, 15, 16, 17, 18};
  // The highest power comes first, so at x = 0 only the tail of the vector is left: c[7] = 18 for
  // the value, c[6] = 17 for the slope and 2 * c[5] = 32 for the second derivative.
  EXPECT_EQ(polynomial_x_order7(c, 0), 18);
  EXPECT_EQ(polynomial_x_order7_derivative(c, 0), 17);
  EXPECT_EQ(polynomial_x_order7_derivative2(c, 0), 2 * 16);
  Coefficients8 other = c;
  // Elements 0 and 1 carry x^7 and x^6, which the degree-5 forms must not read. At these sizes
  // even a tiny contribution would break the exact comparison.
  other[0] = -1e30;
  other[1] = 7e20;
  EXPECT_EQ(polynomial_x_order5(other, 1.7), polynomial_x_order5(c, 1.7));
  EXPECT_EQ(polynomial_x_order5_derivative2(other, 1.7), polynomial_x_order5_derivative2(c, 1.7));
  // At x = 1 every power is 1, so the form reduces to the plain sum, 116.
  EXPECT_EQ(polynomial_x_order7(c, 1), 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18);
}

TEST_F(WaterSimple, LogBase10OfAbsolutePlusOffset) {
  // A result of -10 at zero fixes the offset at 1e-10, which keeps the logarithm finite there. At
  // 100000 the same offset moves the result by only about 4e-16, inside the 1e-15 allowed below.
  EXPECT_EQ(Utilities::logBase10(0), -10);
  EXPECT_EQ(Utilities::logBase10(-250), Utilities::logBase10(250));
  EXPECT_NEAR(Utilities::logBase10(100000), 5, 1e-15);
}

// ---- correlations --------------------------------------------------------------------------

// Guards transcription faults in the coefficient tables: values computed independently, in
// double precision, from the published coefficients of each fit.
TEST_F(WaterSimple, CorrelationsReproduceThePublishedFits) {
  // The value is computed while the table is built, so the loop only compares. The three h2sat_P
  // rows land one in each piece of that fit: 5e5 below 870750 Pa, 5e6 between the bounds and 1.5e7
  // above 9328500 Pa.
  struct Case {
    const char* name;
    double value;
    double expected;
  } cases[] = {
      {"d1_Ph", Density::d1_Ph(5e6, 4e5), 962.412297775},
      {"u1_Ph", Energy::u1_Ph(5e6, 4e5), 395525.89585249993},
      {"s1_Ph", Entropy::s1_Ph(5e6, 4e5), 1218.7218231749998},
      {"T1_Ph", Temperature::T1_Ph(5e6, 4e5), 368.99328765999996},
      {"cp1_Ph", HeatCapacity::cp1_Ph(5e6, 4e5), 4206.416290676781},
      {"u2_Ph", Energy::u2_Ph(2e6, 3e6), 2754415.4324864796},
      {"d2_Ph", Density::d2_Ph(2e6, 3e6), 9.638844348798406},
      {"cp2_Ph", HeatCapacity::cp2_Ph(2e6, 3e6), 2303.5500997376034},
      {"T2_Ph", Temperature::T2_Ph(2e6, 3e6), 560.7478670848},
      {"s2_Ph", Entropy::s2_Ph(2e6, 3e6), 6646.792055285287},
      {"h1sat_P", Enthalpy::h1sat_P(5e6), 1189079.1352512368},
      {"h2sat_P power law", Enthalpy::h2sat_P(5e5), 2746093.443604688},
      {"h2sat_P quartic", Enthalpy::h2sat_P(5e6), 2793374.8996929},
      {"h2sat_P sextic", Enthalpy::h2sat_P(1.5e7), 2613976.5625000037},
      {"d1sat_T", Density::d1sat_T(450), 874.9043698609312},
      {"d2sat_T", Density::d2sat_T(450), 4.852358459495676},
      {"mu1_dT", Viscosity::mu1_dT(900, 450), 0.00015061392446841237},
      {"mu2_dT", Viscosity::mu2_dT(5, 450), 1.4936565542500001e-05},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(c.value, c.expected, 1e-12)) << c.name;
}

// Guards the derivative correlations: each must differentiate its base fit, including the
// closed forms of the vapour entropy and the three pieces of the saturated-vapour enthalpy.
TEST_F(WaterSimple, DerivativeCorrelationsDifferentiateTheirFits) {
  using F = double (*)(double, double);
  struct Case {
    const char* name;
    // For the second-derivative rows the base is itself a first-derivative correlation, so those
    // rows mean something only while the first-derivative rows hold.
    F base, derivative;
    bool inPressure;  // else in enthalpy
    double p, h;
  } cases[] = {
      {"dd1ph", Density::d1_Ph, Density::dd1ph_Ph, true, 5e6, 4e5},
      {"dd1hp", Density::d1_Ph, Density::dd1hp_Ph, false, 5e6, 4e5},
      {"dd2ph", Density::d2_Ph, Density::dd2ph_Ph, true, 2e6, 3e6},
      {"dd2hp", Density::d2_Ph, Density::dd2hp_Ph, false, 2e6, 3e6},
      {"d2d1pp", Density::dd1ph_Ph, Density::d2d1pp_Ph, true, 5e6, 4e5},
      {"d2d1hp", Density::dd1ph_Ph, Density::d2d1hp_Ph, false, 5e6, 4e5},
      {"d2d1hh", Density::dd1hp_Ph, Density::d2d1hh_Ph, false, 5e6, 4e5},
      {"d2d2pp", Density::dd2ph_Ph, Density::d2d2pp_Ph, true, 2e6, 3e6},
      {"d2d2hp", Density::dd2ph_Ph, Density::d2d2hp_Ph, false, 2e6, 3e6},
      {"d2d2hh", Density::dd2hp_Ph, Density::d2d2hh_Ph, false, 2e6, 3e6},
      {"du1ph", Energy::u1_Ph, Energy::du1ph_Ph, true, 5e6, 4e5},
      {"du1hp", Energy::u1_Ph, Energy::du1hp_Ph, false, 5e6, 4e5},
      {"du2ph", Energy::u2_Ph, Energy::du2ph_Ph, true, 2e6, 3e6},
      {"du2hp", Energy::u2_Ph, Energy::du2hp_Ph, false, 2e6, 3e6},
      {"d2u1pp", Energy::du1ph_Ph, Energy::d2u1pp_Ph, true, 5e6, 4e5},
      {"d2u1hp", Energy::du1ph_Ph, Energy::d2u1hp_Ph, false, 5e6, 4e5},
      {"d2u1hh", Energy::du1hp_Ph, Energy::d2u1hh_Ph, false, 5e6, 4e5},
      {"d2u2pp", Energy::du2ph_Ph, Energy::d2u2pp_Ph, true, 2e6, 3e6},
      {"d2u2hp", Energy::du2ph_Ph, Energy::d2u2hp_Ph, false, 2e6, 3e6},
      {"d2u2hh", Energy::du2hp_Ph, Energy::d2u2hh_Ph, false, 2e6, 3e6},
      {"ds1ph", Entropy::s1_Ph, Entropy::ds1ph_Ph, true, 5e6, 4e5},
      {"ds2ph", Entropy::s2_Ph, Entropy::ds2ph_Ph, true, 2e6, 3e6},
      {"dcp1ph", HeatCapacity::cp1_Ph, HeatCapacity::dcp1ph_Ph, true, 5e6, 4e5},
      {"dcp2ph", HeatCapacity::cp2_Ph, HeatCapacity::dcp2ph_Ph, true, 2e6, 3e6},
      {"dT1ph", Temperature::T1_Ph, Temperature::dT1ph_Ph, true, 5e6, 4e5},
      {"dT2ph", Temperature::T2_Ph, Temperature::dT2ph_Ph, true, 2e6, 3e6},
  };
  for (const Case& c : cases) {
    // The step scales with the argument being varied: 5 Pa at p = 5e6, but 0.4 J/kg at h = 4e5.
    // One fixed step could not suit both magnitudes.
    const double t = 1e-6 * (c.inPressure ? c.p : c.h);
    // One of the two shifts is zero, which lets a single quotient expression serve both
    // directions.
    const double sp = c.inPressure ? t : 0, sh = c.inPressure ? 0 : t;
    const double quotient = (c.base(c.p + sp, c.h + sh) - c.base(c.p - sp, c.h - sh)) / (2 * t);
    EXPECT_TRUE(Near(c.derivative(c.p, c.h), quotient, 1e-6)) << c.name;
  }
  using G = double (*)(double);
  struct SaturationCase {
    G base, derivative;
    double p;
  } saturation[] = {
      {Enthalpy::h1sat_P, Enthalpy::dh1satp_P, 5e6},
      {Enthalpy::dh1satp_P, Enthalpy::d2h1satpp_P, 5e6},
      {Enthalpy::h2sat_P, Enthalpy::dh2satp_P, 5e5},
      {Enthalpy::dh2satp_P, Enthalpy::d2h2satpp_P, 5e5},
      {Enthalpy::h2sat_P, Enthalpy::dh2satp_P, 5e6},
      {Enthalpy::dh2satp_P, Enthalpy::d2h2satpp_P, 5e6},
      {Enthalpy::h2sat_P, Enthalpy::dh2satp_P, 1.5e7},
      {Enthalpy::dh2satp_P, Enthalpy::d2h2satpp_P, 1.5e7},
  };
  for (const SaturationCase& c : saturation) {
    // The largest step is 15 Pa (1e-6 * 1.5e7), so both sample points stay in one piece of h2sat_P
    // and the jumps between pieces never enter the quotient.
    const double t = 1e-6 * c.p;
    EXPECT_TRUE(Near(c.derivative(c.p), (c.base(c.p + t) - c.base(c.p - t)) / (2 * t), 1e-6))
        << "at p = " << c.p;
  }
}

// Guards the range tests of the saturated-vapour enthalpy: strict comparisons, so each
// bound already takes the next piece, and no smoothing across the bounds.
TEST_F(WaterSimple, SaturatedVapourEnthalpyPieces) {
  const double h = Enthalpy::h2sat_P(1e7);
  EXPECT_NEAR(h, std::round(h), 1e-8) << "every term of the sextic is whole at 10 MPa";
  for (double bound : {870750.0, 9328500.0}) {
    // The neighbouring doubles on either side of the bound show which piece owns it, to the last
    // bit. A wider step would also pass if the bound were slightly off.
    const double below = Enthalpy::h2sat_P(std::nextafter(bound, 0.0));
    const double at = Enthalpy::h2sat_P(bound);
    const double above = Enthalpy::h2sat_P(std::nextafter(bound, 1e300));
    EXPECT_NE(at, below) << "the piece changes at " << bound;
    EXPECT_NEAR(at, above, 1e-6) << "the bound belongs to the upper piece at " << bound;
  }
  EXPECT_EQ(Enthalpy::h2sat_P(-5e5), Enthalpy::h2sat_P(5e5)) << "negative p: the power law of |p|";
}

TEST_F(WaterSimple, CorrelationFailuresAtZeroPressure) {
  // The entropy itself accepts zero pressure, while its pressure derivative, first in the table
  // below, divides by p and fails.
  EXPECT_TRUE(std::isfinite(Entropy::s2_Ph(0, 2.8e6)));
  // Only the constant of the power law is left at zero. The exponent is 0.2643 (the message below
  // prints b - 1 as -0.7357), so the power term vanishes; differentiating makes the exponent
  // negative, and zero can no longer be raised to it.
  EXPECT_EQ(Enthalpy::h1sat_P(0), -55510.0);
  struct Case {
    double (*f)(double);
    const char* text;
  } cases[] = {
      {[](double p) { return Entropy::ds2ph_Ph(p, 2.8e6); },
       "Model error - division by zero: (coef.a/2.302585092994046) / (p) = (-429.213) / (0)"},
      {Enthalpy::dh1satp_P, "Model error - power: (abs(p)) ^ (coef.b-1) = (0) ^ (-0.7357)"},
      {Enthalpy::d2h1satpp_P, "Model error - power: (abs(p)) ^ (coef.b-2) = (0) ^ (-1.7357)"},
      {Enthalpy::dh2satp_P, "Model error - power: (abs(p)) ^ (coef1.b-1) = (0) ^ (-0.90133)"},
      {Enthalpy::d2h2satpp_P, "Model error - power: (abs(p)) ^ (coef1.b-2) = (0) ^ (-1.90133)"},
  };
  // The match is on a substring, so only the formula and its printed operands are fixed, not the
  // rest of the report.
  for (const Case& c : cases) EXPECT_THAT(ModelErrorReport([&] { c.f(0); }), HasSubstr(c.text));
}

// ---- regions and records -------------------------------------------------------------------

TEST_F(WaterSimple, RegionBoundaries) {
  const double p = 1e6;
  const double h1 = Enthalpy::h1sat_P(p), h2 = Enthalpy::h2sat_P(p);
  // Both saturation enthalpies belong to region 4. One double below h1 is already liquid and one
  // double above h2 already vapour, so the two-phase band is closed at both ends.
  EXPECT_EQ(region_ph(p, h1, 0), 4);
  EXPECT_EQ(region_ph(p, std::nextafter(h1, 0.0), 0), 1);
  EXPECT_EQ(region_ph(p, h2, 0), 4);
  EXPECT_EQ(region_ph(p, std::nextafter(h2, 1e300), 0), 2);
  // The quality must come out as exactly 0 and 1 at the ends of the band, with no rounding
  // residue.
  EXPECT_EQ(SimpleWater::Water_Ph(p, h1, 0).x, 0);
  EXPECT_EQ(SimpleWater::Water_Ph(p, h2, 0).x, 1);
  // At the critical pressure the saturation test still applies, and the band is not empty.
  const double pc = 22064000;
  const double mid = 0.5 * (Enthalpy::h1sat_P(pc) + Enthalpy::h2sat_P(pc));
  // This pins the pressure test as strict: 22064000 Pa itself still uses the saturation curves,
  // and the next double above it does not.
  EXPECT_EQ(region_ph(pc, mid, 0), 4);
  // Above it only the critical enthalpy decides.
  const double above = std::nextafter(pc, 1e300);
  // The critical enthalpy itself counts as region 2; only values below it give region 1.
  EXPECT_EQ(region_ph(above, 2087546.84511715, 0), 2);
  EXPECT_EQ(region_ph(above, std::nextafter(2087546.84511715, 0.0), 0), 1);
  EXPECT_EQ(region_ph(p, 1e5, 2), 2) << "a mode is taken as the region";
  // region_ph passes on a number outside the model unchanged. The rejection happens later, in
  // Water_Ph, as ForcedRegionOutsideTheModelFails shows.
  EXPECT_EQ(region_ph(p, 1e5, 7), 7);
}

// Guards the record layout and the region dispatch: each field is the named correlation.
TEST_F(WaterSimple, SinglePhaseRecords) {
  const FluidPropertiesPh liquid = SimpleWater::Water_Ph(5e6, 4e5, 0);
  // The array follows the Field index: T, d, u, s, cp, ddhp, ddph, duph, duhp, x. The density pair
  // has the enthalpy derivative first and the energy pair the pressure derivative first, so keep
  // that asymmetry when editing.
  const double expectedLiquid[] = {Temperature::T1_Ph(5e6, 4e5),   Density::d1_Ph(5e6, 4e5),
                                   Energy::u1_Ph(5e6, 4e5),        Entropy::s1_Ph(5e6, 4e5),
                                   HeatCapacity::cp1_Ph(5e6, 4e5), Density::dd1hp_Ph(5e6, 4e5),
                                   Density::dd1ph_Ph(5e6, 4e5),    Energy::du1ph_Ph(5e6, 4e5),
                                   Energy::du1hp_Ph(5e6, 4e5),     0};
  // Exact equality is right here because the record must hold the very result of the same function
  // at the same arguments.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Field(liquid, k), expectedLiquid[k]) << FieldName(k);
  const FluidPropertiesPh vapour = SimpleWater::Water_Ph(2e6, 3e6, 0);
  const double expectedVapour[] = {Temperature::T2_Ph(2e6, 3e6),   Density::d2_Ph(2e6, 3e6),
                                   Energy::u2_Ph(2e6, 3e6),        Entropy::s2_Ph(2e6, 3e6),
                                   HeatCapacity::cp2_Ph(2e6, 3e6), Density::dd2hp_Ph(2e6, 3e6),
                                   Density::dd2ph_Ph(2e6, 3e6),    Energy::du2ph_Ph(2e6, 3e6),
                                   Energy::du2hp_Ph(2e6, 3e6),     1};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Field(vapour, k), expectedVapour[k]) << FieldName(k);
  // A forced region evaluates its fits wherever the state lies.
  const FluidPropertiesPh forced = SimpleWater::Water_Ph(5e6, 4e5, 2);
  // This state was region 1 under mode 0 above. Mode 2 must still give all ten vapour values,
  // including the quality.
  const FluidPropertiesPh vapourFits = prop2_Ph(5e6, 4e5);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Field(forced, k), Field(vapourFits, k)) << FieldName(k);
}

TEST_F(WaterSimple, TwoPhaseMidpointMixesTheSaturatedPhases) {
  const double p = 1e6;
  const double h1 = Enthalpy::h1sat_P(p), h2 = Enthalpy::h2sat_P(p);
  const FluidPropertiesPh r = SimpleWater::Water_Ph(p, 0.5 * (h1 + h2), 0);
  const FluidPropertiesPh liquid = prop1_Ph(p, h1), vapour = prop2_Ph(p, h2);
  EXPECT_TRUE(Near(r.x, 0.5, 1e-14));
  // Slots 0, 2, 3 and 4 are T, u, s and cp, which mix linearly with the quality. Density, slot 1,
  // is left out because specific volumes are what add up.
  for (int k : {0, 2, 3, 4})
    EXPECT_TRUE(Near(Field(r, k), 0.5 * (Field(liquid, k) + Field(vapour, k)), 1e-13))
        << FieldName(k);
  // From 1/d = (1 - x)/d1 + x/d2 with x = 0.5 follows d = 2 / (1/d1 + 1/d2).
  EXPECT_TRUE(Near(r.d, 2 / (1 / liquid.d + 1 / vapour.d), 1e-13)) << "harmonic mean";
}

TEST_F(WaterSimple, ForcedRegionOutsideTheModelFails) {
  const std::string value = ModelErrorReport([] { SimpleWater::Water_Ph(1e6, 1e5, 3); });
  EXPECT_THAT(value, HasSubstr("false\n"));
  EXPECT_THAT(value, HasSubstr("Water_Ph: Incorrect region number (3)\n"));
  EXPECT_THAT(value, HasSubstr("ThermoSysPro.Properties.WaterSteamSimple.SimpleWater.Water_Ph\n"));
  // The derivative function reports under the name Water_Ph as well, and a negative mode is taken
  // as a region number like any other non-zero mode.
  EXPECT_THAT(ModelErrorReport([] { SimpleWater::Water_Ph_der(1e6, 1e5, -1, 1, 0); }),
              HasSubstr("Water_Ph: Incorrect region number (-1)\n"));
}

// ---- derivative records --------------------------------------------------------------------

auto WaterPh(int mode) {
  // The mode is captured by value, so the returned callable stays valid after WaterPh has
  // returned.
  return [mode](double p, double h) { return SimpleWater::Water_Ph(p, h, mode); };
}

// Guards the single-phase derivative records field by field, including the enthalpy
// derivatives of T, s and cp, which no named correlation provides.
TEST_F(WaterSimple, SinglePhaseDerivativesMatchDifferenceQuotients) {
  struct State {
    double p, h;
  } states[] = {{5e6, 4e5}, {2e7, 1.2e6}, {2e6, 3e6}, {1e5, 2.8e6}};
  for (const State& st : states) {
    // The seeds are the directions (dp, dh): (1, 0) gives the partial derivatives by pressure and
    // (0, 1) those by enthalpy.
    for (const auto& seed : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}}) {
      const FluidPropertiesPh der =
          SimpleWater::Water_Ph_der(st.p, st.h, 0, seed.first, seed.second);
      const FluidPropertiesPh dq =
          DifferenceQuotient(WaterPh(0), st.p, st.h, seed.first, seed.second, 1e-4);
      // Slots 5 to 8 already hold first derivatives, so here they test second derivatives. The
      // quality is constant within one phase, so both sides should be zero for it.
      for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(Near(Field(der, k), Field(dq, k), 1e-6, 1e-14))
            << FieldName(k) << " at (" << st.p << ", " << st.h << ") seed " << seed.first;
    }
  }
}

// The record's own first derivatives and the derivative record agree, and the record is
// linear in the seeds.
TEST_F(WaterSimple, DerivativeRecordsAreConsistentWithTheRecord) {
  const double p = 1e6;
  // The weights 0.3 and 0.7 put the state at quality 0.7, so the loop below visits the liquid, the
  // two-phase band and the vapour in turn.
  const double h4 = 0.3 * Enthalpy::h1sat_P(p) + 0.7 * Enthalpy::h2sat_P(p);
  for (double h : {4e5, h4, 3e6}) {
    const FluidPropertiesPh r = SimpleWater::Water_Ph(p, h, 0);
    const FluidPropertiesPh dp = SimpleWater::Water_Ph_der(p, h, 0, 1, 0);
    const FluidPropertiesPh dh = SimpleWater::Water_Ph_der(p, h, 0, 0, 1);
    // Two separate code paths meet here: the derivative by enthalpy that the record stores, and
    // the one the derivative function forms from the seeds.
    EXPECT_TRUE(Near(dh.d, r.ddhp, 1e-14)) << h;
    EXPECT_TRUE(Near(dh.u, r.duhp, 1e-14)) << h;
    EXPECT_TRUE(Near(dp.d, r.ddph, 1e-14)) << h;
    EXPECT_TRUE(Near(dp.u, r.duph, 1e-14)) << h;
    // Unequal seeds of opposite sign catch a seed that is ignored, swapped or used by its absolute
    // value; the result must be 2 * dp - 3 * dh in every slot.
    const FluidPropertiesPh both = SimpleWater::Water_Ph_der(p, h, 0, 2, -3);
    for (int k = 0; k < 10; ++k)
      EXPECT_TRUE(Near(Field(both, k), 2 * Field(dp, k) - 3 * Field(dh, k), 1e-12, 1e-300))
          << FieldName(k);
    const FluidPropertiesPh zero = SimpleWater::Water_Ph_der(p, h, 0, 0, 0);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Field(zero, k), 0) << FieldName(k);
  }
  const FluidPropertiesPh dh4 = SimpleWater::Water_Ph_der(p, h4, 0, 0, 1);
  EXPECT_EQ(dh4.T, 0) << "the two-phase derivative keeps T at 0";
  // With x = (h - h1) / (h2 - h1) and p held, only the numerator moves, so the slope is 1 / (h2 -
  // h1).
  EXPECT_TRUE(Near(dh4.x, 1 / (Enthalpy::h2sat_P(p) - Enthalpy::h1sat_P(p)), 1e-14));
}

// Along the enthalpy the saturated phases do not move, so every two-phase field but T must
// match the difference quotient of the record. Guards the mixed second derivative of the
// quality in ddph and duph.
TEST_F(WaterSimple, TwoPhaseEnthalpyDerivativeMatchesDifferenceQuotients) {
  // The pressures reach all three pieces of the saturated-vapour enthalpy: 1e5 in the lowest, 1e6
  // and 5e6 in the middle, 1.5e7 in the top one.
  for (double p : {1e5, 1e6, 5e6, 1.5e7}) {
    const double h = 0.4 * Enthalpy::h1sat_P(p) + 0.6 * Enthalpy::h2sat_P(p);
    const FluidPropertiesPh der = SimpleWater::Water_Ph_der(p, h, 0, 0, 1);
    // Mode 4 keeps the shifted sample points on the two-phase equations whatever region_ph would
    // choose for them.
    const FluidPropertiesPh dq = DifferenceQuotient(WaterPh(4), p, h, 0, 1);
    for (int k = 1; k < 10; ++k)
      EXPECT_TRUE(Near(Field(der, k), Field(dq, k), 1e-6, 1e-18)) << FieldName(k) << " at " << p;
  }
}

// The two-phase record with each saturated phase taken at a fixed enthalpy (so it moves with p
// only through its p-derivative there), while the quality follows the saturation curves: the
// function whose pressure derivative the two-phase derivative record gives.
FluidPropertiesPh FrozenPhaseMixture(double p, double h, double h1s, double h2s) {
  // These enthalpies are evaluated at the moving p and feed the quality only. The phase properties
  // below use h1s and h2s, which the caller holds fixed; mixing the two pairs up would defeat the
  // purpose of the function.
  const double h1 = Enthalpy::h1sat_P(p), h2 = Enthalpy::h2sat_P(p);
  const double x = (h - h1) / (h2 - h1), dxh = 1 / (h2 - h1);
  // This is the quotient rule on x = (h - h1) / (h2 - h1). At x = 0 it reduces to -h1' / (h2 -
  // h1), and at x = 1 to -h2' / (h2 - h1).
  const double dxp =
      -(Enthalpy::dh1satp_P(p) + x * (Enthalpy::dh2satp_P(p) - Enthalpy::dh1satp_P(p))) / (h2 - h1);
  const double d1 = Density::d1_Ph(p, h1s), d2 = Density::d2_Ph(p, h2s);
  const double u1 = Energy::u1_Ph(p, h1s), u2 = Energy::u2_Ph(p, h2s);
  const double dd1 = Density::dd1ph_Ph(p, h1s), dd2 = Density::dd2ph_Ph(p, h2s);
  const double du1 = Energy::du1ph_Ph(p, h1s), du2 = Energy::du2ph_Ph(p, h2s);
  const double d = 1 / ((1 - x) / d1 + x / d2);
  // T is never assigned and stays at zero, so comparisons with this record have to start at slot
  // 1.
  FluidPropertiesPh r{};
  r.d = d;
  r.u = (1 - x) * u1 + x * u2;
  r.s = (1 - x) * Entropy::s1_Ph(p, h1s) + x * Entropy::s2_Ph(p, h2s);
  r.cp = (1 - x) * HeatCapacity::cp1_Ph(p, h1s) + x * HeatCapacity::cp2_Ph(p, h2s);
  // Since d = 1/v, its derivative is -d^2 times that of v. Along h only the quality changes v,
  // giving dxh * (1/d2 - 1/d1).
  r.ddhp = -d * d * (-dxh / d1 + dxh / d2);
  // Along p the phase densities change too: besides the quality terms, each 1/d contributes -dd /
  // d^2, weighted by the share of its phase.
  r.ddph = -d * d * (-dxp / d1 - (1 - x) * dd1 / (d1 * d1) + dxp / d2 - x * dd2 / (d2 * d2));
  r.duph = -dxp * u1 + (1 - x) * du1 + dxp * u2 + x * du2;
  r.duhp = dxh * (u2 - u1);
  r.x = x;
  return r;
}

// Guards the pressure derivative of the two-phase record, in particular the derivative of
// the factors -1/d1sat^2 and -1/d2sat^2 inside ddph.
TEST_F(WaterSimple, TwoPhasePressureDerivativeMatchesTheFrozenPhaseMixture) {
  for (double p : {1e5, 1e6, 5e6, 1.5e7}) {
    const double h1 = Enthalpy::h1sat_P(p), h2 = Enthalpy::h2sat_P(p);
    const double h = 0.4 * h1 + 0.6 * h2;
    const FluidPropertiesPh record = prop4_Ph(p, h);
    const FluidPropertiesPh frozen = FrozenPhaseMixture(p, h, h1, h2);
    // At the base pressure the frozen enthalpies equal the saturated ones, so the mixture must
    // reproduce prop4_Ph. The check is an ASSERT because a wrong reference would make the
    // derivative comparison below meaningless.
    for (int k = 1; k < 10; ++k)
      ASSERT_TRUE(Near(Field(frozen, k), Field(record, k), 1e-12)) << "reference, " << FieldName(k);
    const FluidPropertiesPh der = SimpleWater::Water_Ph_der(p, h, 0, 1, 0);
    // The lambda moves pp but keeps h1 and h2 from the base pressure. Differencing the ordinary
    // record would also shift the saturated enthalpies and add terms that the derivative record
    // does not contain.
    const FluidPropertiesPh dq = DifferenceQuotient(
        [&](double pp, double hh) { return FrozenPhaseMixture(pp, hh, h1, h2); }, p, h, 1, 0);
    for (int k = 1; k < 10; ++k)
      EXPECT_TRUE(Near(Field(der, k), Field(dq, k), 1e-5, 1e-22)) << FieldName(k) << " at " << p;
  }
}

// ---- viscosity -----------------------------------------------------------------------------

TEST_F(WaterSimple, ViscosityChoosesTheFitByDensity) {
  using SimpleWater::DynamicViscosity_rhoT;
  const double T = 450;
  const double d1 = Density::d1sat_T(T), d2 = Density::d2sat_T(T);
  // At 450 K the saturated densities are about 874.9 and 4.85 kg/m3, so 900 is plain liquid and 1
  // plain vapour, with no blending.
  EXPECT_EQ(DynamicViscosity_rhoT(900, T), Viscosity::mu1_dT(900, T));
  EXPECT_EQ(DynamicViscosity_rhoT(1, T), Viscosity::mu2_dT(1, T));
  EXPECT_EQ(DynamicViscosity_rhoT(d1, T), Viscosity::mu1_dT(d1, T)) << "blend weight 0";
  // Between the saturated densities the result is a blend of the two viscosities taken at d1 and
  // d2, not at the actual density. Halfway between them the weights are equal.
  const double mid = 0.5 * (d1 + d2);
  EXPECT_TRUE(Near(DynamicViscosity_rhoT(mid, T),
                   0.5 * (Viscosity::mu1_dT(d1, T) + Viscosity::mu2_dT(d2, T)), 1e-14));
  // At 700 K, above the critical temperature, 322 kg/m3 divides the fits. The value itself goes to
  // the vapour fit, and the next double above it, tested below, to the liquid fit.
  EXPECT_EQ(DynamicViscosity_rhoT(322, 700), Viscosity::mu2_dT(322, 700));
  // The critical temperature itself takes the test against the critical density, although
  // 330 and 300 kg/m3 lie between the saturated densities there.
  const double Tc = 647.096;
  // These preconditions make the next two checks telling: both densities lie inside the saturated
  // band, so if blending still applied at this temperature, neither result would equal a single
  // fit.
  ASSERT_GT(Density::d1sat_T(Tc), 330);
  ASSERT_LT(Density::d2sat_T(Tc), 300);
  EXPECT_EQ(DynamicViscosity_rhoT(330, Tc), Viscosity::mu1_dT(330, Tc));
  EXPECT_EQ(DynamicViscosity_rhoT(300, Tc), Viscosity::mu2_dT(300, Tc));
  EXPECT_EQ(DynamicViscosity_rhoT(std::nextafter(322.0, 1e3), 700),
            Viscosity::mu1_dT(std::nextafter(322.0, 1e3), 700));
  EXPECT_EQ(Viscosity::mu1_dT(1, T), Viscosity::mu1_dT(1000, T)) << "density not used";
}

}  // namespace
