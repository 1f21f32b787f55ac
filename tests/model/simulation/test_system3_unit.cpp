// simulation.nonlinear[3] through the real unit: the network's unknowns take their start values
// on every derivative evaluation, and the unit initialises with finite derivatives.
#include <gtest/gtest.h>

#include <cmath>

#include "model/simulation/system3.h"
#include "tests/model/unit_session.h"

using importer::Auxiliary;

namespace {

using Simulation3Unit = modeltest::UnitSession;

// Guards the network's opening on the importer's path: initialisation and the continuous-time
// calls give fmi2OK, every derivative is finite, and each of the 41 unknowns holds a finite
// start value inside its load checks.
TEST_F(Simulation3Unit, StartValuesWithinTheirChecks) {
  ToContinuousTime();
  double dx[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
  for (int i = 0; i < 47; ++i) EXPECT_TRUE(std::isfinite(dx[i])) << "F[" << i << "]";
  for (const NetworkUnknown& u : kNetworkUnknowns) {
    const fmi2ValueReference vr = Auxiliary(u.slot);
    double v = 0;
    ASSERT_EQ(fmi.fmi2GetReal(c, &vr, 1, &v), fmi2OK) << log.LogText();
    EXPECT_TRUE(std::isfinite(v)) << u.name;
    EXPECT_TRUE(u.bounds.minText == nullptr || v >= u.bounds.min) << u.name << " = " << v;
    EXPECT_TRUE(u.bounds.maxText == nullptr || v <= u.bounds.max) << u.name << " = " << v;
  }
}

// Guards the solve on the importer's path: after fmi2EnterContinuousTimeMode a derivative
// evaluation neither fails a first evaluation nor ends a fix-point loop without convergence,
// and what an importer reads is a solution of the network: both exchangers' c inlets at
// VolumeD2.P (both connections open), no flow through the shut VanneFuite (DP[82] = 0), the
// valves' flow laws, and the shut ClapetDP0_3 without flow.
TEST_F(Simulation3Unit, SolvedAfterTheInitialisation) {
  ToContinuousTime();
  log.ClearLog();
  double dx[47] = {};
  ASSERT_EQ(fmi.fmi2GetDerivatives(c, dx, 47), fmi2OK) << log.LogText();
  EXPECT_FALSE(log.Logged("First evaluation failed for non-linear solver.\n")) << log.LogText();
  EXPECT_FALSE(log.Logged("Fix point iteration did not converge at time :")) << log.LogText();
  EXPECT_FALSE(log.Logged("ERROR: Failed to solve non-linear system using Newton solver."));
  const double P = W(149);
  EXPECT_EQ(DP(823), 1.0);
  EXPECT_EQ(DP(824), 1.0);
  EXPECT_NEAR(W(438), P, 1e-9 * P);
  EXPECT_NEAR(W(725), P, 1e-9 * P);
  EXPECT_EQ(DP(82), 0.0);
  EXPECT_NEAR(W(308), 0.0, 1e-9);
  // dP Cv |Cv| = 1.733e12 q / rho^2 with q = Q |Q| above eps (DP), Q eps below.
  const struct {
    unsigned difference, cv, flow, density, eps;
  } valves[] = {{218, 217, 166, 221, 49}, {248, 247, 174, 251, 55}, {84, 83, 21, 87, 18},
                {277, 276, 170, 280, 61}};
  for (const auto& v : valves) {
    const double Q = W(v.flow), eps = DP(v.eps), rho = W(v.density), cv = W(v.cv);
    const double q = std::fabs(Q) > eps ? Q * std::fabs(Q) : Q * eps;
    const double left = W(v.difference) * cv * std::fabs(cv);
    EXPECT_NEAR(left, 1.733e12 * q / (rho * rho), 1e-6 * std::fabs(left)) << "W[" << v.flow << "]";
  }
  EXPECT_EQ(W(1073), 0.0);
  EXPECT_NEAR(W(1002), DP(163), 1e-9);
}

}  // namespace
