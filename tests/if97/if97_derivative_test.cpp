// The directional derivative of the IF97 property record.
#include <cmath>
#include <string>
#include <vector>

#include "if97/if97_support.h"
#include "media/water_if97.h"

namespace {

using namespace ThermoSysPro::Properties::WaterSteam;
using namespace ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
using if97_test::ModelErrorLog;
using if97_test::ReportedMessage;

constexpr int kFields = 10;
const char* const kNames[kFields] = {"T", "d", "u", "s", "cp", "ddhp", "ddph", "duph", "duhp", "x"};

double Field(const FluidPropertiesPh& r, int k) {
  const double f[kFields] = {r.T, r.d, r.u, r.s, r.cp, r.ddhp, r.ddph, r.duph, r.duhp, r.x};
  return f[k];
}

struct DerivativeState {
  const char* what;
  double p, h;
  double tolerance;  // relative agreement with the central difference quotient
  // The same for duph and duhp, second derivatives of the record. Above 16.5292 MPa the value
  // function's two-phase record takes its boundary densities from the near-critical fits,
  // which are not the phase equilibrium of the region-3 equation that the derivative
  // differentiates; close to the critical point (small dp/drho) its second derivatives along
  // the saturation line then differ by up to some 20 %.
  double energyTolerance;
};

// States of every region, two of them close to the saturation line. The tolerance covers the
// quotient's own error and, in regions 1, 2 and 4, the inconsistency of the backward
// equations with the region equations, which the value function carries and the analytic
// derivative does not.
const DerivativeState kStates[] = {
    {"region 1, cooling water", 2e5, 84e3, 2e-2, 2e-2},
    {"region 1, high pressure", 50e6, 1.2e6, 2e-2, 2e-2},
    {"region 1, just below the boiling line", 1e6, 7.5e5, 2e-2, 2e-2},
    {"region 2", 1e5, 2.8e6, 1e-2, 1e-2},
    {"region 2, just above the dew line", 1e6, 2.8e6, 1e-2, 1e-2},
    {"region 2, 2c", 60e6, 2.9e6, 1e-2, 1e-2},
    {"region 3, liquid side", 25e6, 1.8e6, 1e-4, 1e-4},
    {"region 3, vapour side", 25e6, 2.3e6, 1e-4, 1e-4},
    {"region 3, just below the boiling line", 20e6, 1.8e6, 1e-4, 1e-4},
    {"region 3, just above the dew line", 20e6, 2.45e6, 1e-4, 1e-4},
    {"region 4, low pressure", 1e6, 2e6, 2e-2, 2e-2},
    {"region 4, next to the boiling line", 1e6, 8.03e5, 2e-2, 2e-2},
    {"region 4, next to the dew line", 1e6, 2.737e6, 2e-2, 2e-2},
    {"region 4, high pressure", 18e6, 2e6, 2e-2, 0.25},
    {"region 5", 5e6, 4.5e6, 1e-5, 1e-5},
};

// The energy derivatives of the record, recomputed from its density fields (as the derivative
// defines them in the regions where Water_Ph fills them from the same identities).
double DuphOf(double p, double h) {
  const FluidPropertiesPh r = Water_Ph(p, h, 0);
  return (p * r.ddph / r.d - 1) / r.d;
}
double DuhpOf(double p, double h) {
  const FluidPropertiesPh r = Water_Ph(p, h, 0);
  return 1 + p * r.ddhp / (r.d * r.d);
}

// Guards every field of Water_Ph_der (in every region) against central difference quotients
// of Water_Ph along p and along h. A field whose derivative is that of another field, or a sign
// or chain-rule slip, is off by far more than the tolerance.
TEST(If97WaterPhDer, FieldsMatchDifferenceQuotients) {
  for (const DerivativeState& s : kStates) {
    const FluidPropertiesPh dp = Water_Ph_der(s.p, s.h, 0, 1, 0);
    const FluidPropertiesPh dh = Water_Ph_der(s.p, s.h, 0, 0, 1);
    const double stepP = 1e-5 * s.p, stepH = 1e-5 * s.h;
    const FluidPropertiesPh pPlus = Water_Ph(s.p + stepP, s.h, 0);
    const FluidPropertiesPh pMinus = Water_Ph(s.p - stepP, s.h, 0);
    const FluidPropertiesPh hPlus = Water_Ph(s.p, s.h + stepH, 0);
    const FluidPropertiesPh hMinus = Water_Ph(s.p, s.h - stepH, 0);
    const bool twoPhase = Water_Ph(s.p, s.h, 0).x > 0 && Water_Ph(s.p, s.h, 0).x < 1;
    for (int k = 0; k < kFields; ++k) {
      if (twoPhase && k == 4) continue;  // cp of the mixture: the derivative is 0 by definition
      double byP = (Field(pPlus, k) - Field(pMinus, k)) / (2 * stepP);
      double byH = (Field(hPlus, k) - Field(hMinus, k)) / (2 * stepH);
      if (k == 7) {
        byP = (DuphOf(s.p + stepP, s.h) - DuphOf(s.p - stepP, s.h)) / (2 * stepP);
        byH = (DuphOf(s.p, s.h + stepH) - DuphOf(s.p, s.h - stepH)) / (2 * stepH);
      } else if (k == 8) {
        byP = (DuhpOf(s.p + stepP, s.h) - DuhpOf(s.p - stepP, s.h)) / (2 * stepP);
        byH = (DuhpOf(s.p, s.h + stepH) - DuhpOf(s.p, s.h - stepH)) / (2 * stepH);
      }
      if (twoPhase && k == 9) byP = 0;  // the quality's derivative is taken along h only
      // Compare on the scale of the larger of the two partial derivatives' contributions.
      const double scaleP = std::fabs(byP) + std::fabs(byH) * s.h / s.p + 1e-300;
      const double scaleH = std::fabs(byH) + std::fabs(byP) * s.p / s.h + 1e-300;
      const double tolerance = k == 7 || k == 8 ? s.energyTolerance : s.tolerance;
      EXPECT_LT(std::fabs(Field(dp, k) - byP) / scaleP, tolerance)
          << s.what << ": d" << kNames[k] << "/dp " << Field(dp, k) << " vs " << byP;
      EXPECT_LT(std::fabs(Field(dh, k) - byH) / scaleH, tolerance)
          << s.what << ": d" << kNames[k] << "/dh " << Field(dh, k) << " vs " << byH;
    }
  }
}

// Guards the linearity in the seeds, the zero seeds, and the mixed derivatives taken once.
TEST(If97WaterPhDer, LinearInTheSeeds) {
  for (const DerivativeState& s : kStates) {
    const FluidPropertiesPh a = Water_Ph_der(s.p, s.h, 0, 1, 0);
    const FluidPropertiesPh b = Water_Ph_der(s.p, s.h, 0, 0, 1);
    const FluidPropertiesPh ab = Water_Ph_der(s.p, s.h, 0, 2.5, -3);
    const FluidPropertiesPh zero = Water_Ph_der(s.p, s.h, 0, 0, 0);
    for (int k = 0; k < kFields; ++k) {
      const double expected = 2.5 * Field(a, k) - 3 * Field(b, k);
      EXPECT_LE(std::fabs(Field(ab, k) - expected), 1e-12 * (std::fabs(expected) + 1e-300))
          << s.what << " " << kNames[k];
      EXPECT_EQ(Field(zero, k), 0) << s.what << " " << kNames[k];
    }
    EXPECT_EQ(b.ddph, a.ddhp) << s.what;
    EXPECT_EQ(b.duph, a.duhp) << s.what;
  }
  // Single-phase x is constant; in region 4 the quality moves with h alone.
  EXPECT_EQ(Water_Ph_der(2e5, 84e3, 0, 1, 1).x, 0);
  const double p = 1e6;
  const double width = BaseIF97::Regions::hv_p(p) - BaseIF97::Regions::hl_p(p);
  EXPECT_EQ(Water_Ph_der(p, 2e6, 0, 1, 0).x, 0);
  EXPECT_DOUBLE_EQ(Water_Ph_der(p, 2e6, 0, 0, 1).x, 1 / width);
  EXPECT_EQ(Water_Ph_der(p, 2e6, 0, 0, 1).T, 0);
  EXPECT_EQ(Water_Ph_der(p, 2e6, 0, 0, 1).duhp, 0);
  EXPECT_EQ(Water_Ph_der(p, 2e6, 0, 1, 1).cp, 0);
}

// Guards the boundary producers' start values and the region failure text.
TEST(If97WaterPhDer, BoundaryRecordsAndFailures) {
  const Common::PhaseBoundaryProperties3 g =
      Common::gibbsToBoundaryProps3rd(BaseIF97::Basic::g1L3(1e6, 400));
  EXPECT_EQ(g.T, 288.15);
  EXPECT_EQ(g.spare, 0);
  EXPECT_NE(g.vtt, 0);
  const Common::PhaseBoundaryProperties3 f =
      Common::helmholtzToBoundaryProps3rd(BaseIF97::Basic::f3L3(500, 650));
  EXPECT_EQ(f.T, 288.15);
  for (double field : {f.cpt, f.vt, f.vp, f.vtt, f.vpp, f.vtp}) EXPECT_EQ(field, 0);
  EXPECT_NE(f.cvt, 0);
  // The first fields agree with the second-order boundary record.
  const Common::PhaseBoundaryProperties g2 =
      Common::gibbsToBoundaryProps(BaseIF97::Basic::g1(1e6, 400));
  EXPECT_DOUBLE_EQ(g.d, g2.d);
  EXPECT_DOUBLE_EQ(g.cv, g2.cv);
  EXPECT_DOUBLE_EQ(g.pt, g2.pt);

  const std::vector<std::string> log = ModelErrorLog([] { Water_Ph_der(1e5, 1e5, 6, 1, 0); });
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "false");
  EXPECT_EQ(ReportedMessage(log), "Water_Ph_der: Incorrect region number");
  const std::vector<std::string> range = ModelErrorLog([] { Water_Ph_der(500, 3e6, 0, 1, 0); });
  EXPECT_EQ(ReportedMessage(range), "Water_Ph_der: Incorrect region number");
}

}  // namespace
