// Refrigerant C3H3F5: fits, limits, phase choice, saturation replacements and the derivative.
#include "media/c3h3f5.h"

#include <cmath>

#include "fluids/fluid_test_support.h"

namespace {

using namespace ThermoSysPro::Properties::C3H3F5;
using fluid_test::DifferenceQuotient;
using fluid_test::Field;
using fluid_test::FieldName;
using fluid_test::Near;

class Refrigerant : public fluid_test::FluidTest {};

// Guards transcription faults in the fits: T, d, s, x computed independently, in double
// precision, from the published coefficient tables, at states of the three phases (the last
// vapour state has its T fit replaced by Tsat).
TEST_F(Refrigerant, RecordsReproduceThePublishedFits) {
  struct Case {
    double P, h, T, d, s, x;
  } cases[] = {
      {5e5, 2.0e5, 272.5240533, 1412.3343295, 984.2293, 0},
      {5e5, 3.5e5, 339.2328011768, 780.8539055746428, 1471.450518507956, 0.3685946728004136},
      {5e5, 5.0e5, 381.2392247999999, 21.47405500000052, 1986.0847999999999, 1},
      {2e6, 4.5e5, 396.75975340279984, 433.3801623147829, 1709.1272784312264, 0.6401117548322284},
      {2e6, 6.0e5, 480.80910929999993, 77.1801255000064, 1975.8128, 1},
      {1e5, 4.3e5, 300.4728305999999, 3.7654797000000144, 1895.5171699999999, 1},
  };
  for (const Case& c : cases) {
    const FluidPropertiesPh r = C3H3F5_Ph(c.P, c.h);
    EXPECT_TRUE(Near(r.T, c.T, 1e-12)) << c.P << ", " << c.h;
    EXPECT_TRUE(Near(r.d, c.d, 1e-11)) << c.P << ", " << c.h;
    EXPECT_TRUE(Near(r.s, c.s, 1e-12)) << c.P << ", " << c.h;
    EXPECT_TRUE(Near(r.x, c.x, 1e-13)) << c.P << ", " << c.h;
    for (double field : {r.u, r.cp, r.ddhp, r.ddph, r.duph, r.duhp}) EXPECT_EQ(field, 0);
  }
}

// Guards the input limits: outside the fit range the record is that of the limit, and the
// derivative along the limited input is 0.
TEST_F(Refrigerant, InputsAreLimitedToTheFitRange) {
  struct Case {
    double P, h, limitP, limitH;
  } cases[] = {
      {5e6, 3.5e5, 3640000, 3.5e5}, {-7, 3.5e5, 1, 3.5e5},  {0, 3.5e5, 1, 3.5e5},
      {5e5, 5e4, 5e5, 1e5},         {5e5, 9e5, 5e5, 6.4e5},
  };
  for (const Case& c : cases) {
    const FluidPropertiesPh r = C3H3F5_Ph(c.P, c.h), limit = C3H3F5_Ph(c.limitP, c.limitH);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Field(r, k), Field(limit, k)) << FieldName(k);
    const bool pressureLimited = c.P != c.limitP;
    const FluidPropertiesPh der =
        C3H3F5_Ph_der(c.P, c.h, pressureLimited ? 1 : 0, pressureLimited ? 0 : 1);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Field(der, k), 0) << FieldName(k);
  }
}

// Guards the phase bounds (both inclusive) and the two-phase mixture.
TEST_F(Refrigerant, TwoPhaseRegion) {
  const double P = 4e5;
  const FluidPropertiesPh a = C3H3F5_Ph(P, 3.0e5), b = C3H3F5_Ph(P, 4.0e5);
  EXPECT_GT(a.x, 0);
  EXPECT_LT(b.x, 1);
  EXPECT_EQ(a.T, b.T) << "T is Tsat throughout";
  const FluidPropertiesPh dh = C3H3F5_Ph_der(P, 3.5e5, 0, 1);
  EXPECT_EQ(dh.T, 0);
  // d is the quality-weighted mean of the saturated densities: linear in x.
  const FluidPropertiesPh m = C3H3F5_Ph(P, 3.5e5);
  EXPECT_TRUE(Near((m.d - a.d) / (m.x - a.x), (b.d - a.d) / (b.x - a.x), 1e-10));
}

// Guards the inclusive phase bounds: an enthalpy whose hcalc equals hsatL (hsatV) exactly is
// two-phase with x = 0 (1) and T = Tsat, while the next enthalpy outside jumps to the
// single-phase fits. Not every hsat is hit by some h/1000, so several pressures are tried.
TEST_F(Refrigerant, PhaseBoundsBelongToTheTwoPhaseRegion) {
  for (const double bound : {0.0, 1.0}) {
    const double outward = bound == 0 ? -1e300 : 1e300;
    int hits = 0;
    for (double P : {1e5, 2e5, 3e5, 4e5, 5e5}) {
      const FluidPropertiesPh a = C3H3F5_Ph(P, 3.0e5), b = C3H3F5_Ph(P, 3.6e5);
      ASSERT_TRUE(a.x > 0 && b.x < 1) << P;
      // x is linear in hcalc = h/1000 inside the region: the bound's enthalpy, to about an ulp.
      const double estimate = 300e3 + 60e3 * (bound - a.x) / (b.x - a.x);
      double h = estimate;
      for (int k = 0; k < 32; ++k) h = std::nextafter(h, -outward);
      for (int k = 0; k < 64; ++k, h = std::nextafter(h, outward)) {
        const FluidPropertiesPh r = C3H3F5_Ph(P, h);
        if (r.x != bound || r.T != a.T) continue;
        const FluidPropertiesPh next = C3H3F5_Ph(P, std::nextafter(h, outward));
        if (std::abs(next.d - r.d) < 1e-9 * r.d) continue;  // still inside
        EXPECT_EQ(next.x, bound) << "single-phase beyond the bound at " << P;
        ++hits;
        break;
      }
    }
    EXPECT_GT(hits, 0) << "no enthalpy on the bound x = " << bound;
  }
}

// Guards the derivative, including the fields replaced by a saturation value (whose
// derivative is then that of the saturation curve): away from phase bounds and switching
// replacements it must match the difference quotient of the record.
TEST_F(Refrigerant, DerivativeMatchesDifferenceQuotients) {
  struct State {
    double P, h;
    const char* what;
  } states[] = {
      {5e5, 2.0e5, "liquid"},
      {3e6, 4.17e5, "liquid, T replaced by Tsat"},
      {5e5, 3.5e5, "two-phase"},
      {3e6, 4.6e5, "two-phase"},
      {2e6, 6.0e5, "vapour"},
      {2e6, 4.92e5, "vapour, d and s replaced"},
      {1e5, 4.1e5, "vapour, T replaced"},
  };
  auto record = [](double P, double h) { return C3H3F5_Ph(P, h); };
  for (const State& st : states) {
    for (const auto& seed : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{2.0, -0.5}}) {
      const FluidPropertiesPh der = C3H3F5_Ph_der(st.P, st.h, seed.first, seed.second);
      const FluidPropertiesPh dq =
          DifferenceQuotient(record, st.P, st.h, seed.first, seed.second, 1e-7);
      for (int k = 0; k < 10; ++k)
        EXPECT_TRUE(Near(Field(der, k), Field(dq, k), 1e-5, 1e-13))
            << FieldName(k) << ", " << st.what << ", seed (" << seed.first << ", " << seed.second
            << ")";
    }
  }
  const FluidPropertiesPh liquidP = C3H3F5_Ph_der(5e5, 2.0e5, 1, 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Field(liquidP, k), 0) << "liquid fits ignore P";
}

}  // namespace
