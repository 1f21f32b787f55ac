// The equations of the real unit's derivative blocks, recomputed from the values an importer
// reads: the explicit ones exactly, the solved ones to the solver's tolerance against property
// calls made here; at the initial point and after the importer moved two states off it.
#include <cmath>

#include "importer/plant_session.h"
#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/exchanger_energy.h"

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;
namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;

// The point: the initial one, or with the tank level X[45] and the enthalpy of VolumeD2 X[3]
// moved, where the balances no longer vanish.
class PlantEquations : public plant::Session, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    plant::Session::SetUp();
    ASSERT_NO_FATAL_FAILURE(ToContinuousTime());
    x = States();
    if (GetParam()) {
      x[45] += 1e-3;
      x[3] += 10.0;
      ASSERT_EQ(fmi.fmi2SetContinuousStates(c, x.data(), x.size()), fmi2OK) << log.LogText();
    }
    F = Derivatives();
  }
  std::vector<double> x, F;
};

INSTANTIATE_TEST_SUITE_P(Points, PlantEquations, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "Moved" : "Initial";
                         });

// Guards the explicit equations between the blocks: each value equals its right side, in
// the order the equation is written, to the last bit.
TEST_P(PlantEquations, ExplicitEquationsHoldExactly) {
  EXPECT_EQ(F[42], x[28] - x[32]);
  EXPECT_EQ(W(51), (W(996) + W(1002)) + W(992));
  EXPECT_EQ(W(2283), DP(1003) + ((0.5 * W(2299)) * DP(1018)) * x[45]);
  EXPECT_EQ(F[29], -((W(1048) * x[28] - W(1051)) + DP(148) * x[29]) / DP(147));
  EXPECT_EQ(F[28], -((DP(146) * x[28] - W(1049)) + W(1050)) / DP(150));
  EXPECT_EQ(F[26], W(981) / (DP(132) * W(983)));
}

// Guards the face chains of both exchangers: the inlet face takes the enthalpy upstream of the
// flow and every face pair averages to its cell's mean.
TEST_P(PlantEquations, FaceEnthalpiesFollowTheFlows) {
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(b); };
  // Side f of EchangeurAPlaques1D2: Hcf[1..6] in W[739..744], cells X[21..25].
  const double Qcf = W(738);
  EXPECT_TRUE(Qcf > 0 ? near(W(744), W(939)) : near(W(739), W(942)))
      << "inlet face for Qcf[1] = " << Qcf;
  for (int k = 1; k <= 5; ++k)
    EXPECT_TRUE(near(0.5 * (W(738 + k) + W(739 + k)), x[20 + k])) << "f-side cell " << k;
  // Side c of both exchangers: Hcc[1] (the inlet selection), Hcc[2..5], Hcc[6] (the valve's
  // inlet), the outlet selection; cells from firstCell.
  const struct {
    const char* name;
    unsigned flow, inlet, faces, last, outlet, firstCell;
  } sides[] = {{"EchangeurAPlaques1D1", 166, 167, 443, 232, 198, 6},
               {"EchangeurAPlaques1D2", 174, 175, 730, 261, 195, 16}};
  for (const auto& s : sides) {
    SCOPED_TRACE(s.name);
    const double Q = W(s.flow);
    EXPECT_TRUE(Q > 0 ? near(W(s.inlet), x[3]) : near(W(s.outlet), x[4])) << "Q = " << Q;
    double faces[6] = {W(s.inlet), 0, 0, 0, 0, W(s.last)};
    for (int j = 1; j <= 4; ++j) faces[j] = W(s.faces + j - 1);
    for (int k = 1; k <= 5; ++k)
      EXPECT_TRUE(near(0.5 * (faces[k - 1] + faces[k]), x[s.firstCell + k - 1])) << "cell " << k;
  }
}

// Guards the cells of EchangeurAPlaques1D2 against the faces: what the ten balances store
// equals the enthalpy flows at the exchanger's ends.
TEST_P(PlantEquations, ExchangerStoresWhatFlowsThrough) {
  const modeltest::ExchangerEnergy e = modeltest::ExchangerEnergySum(
      F.data(), [this](int k) { return W(k); }, DP(117), DP(118));
  EXPECT_NEAR(e.stored, e.flows, 1e-10 * e.magnitudes);
}

// The solver's tolerances on a density recomputed from the unit's pressure and enthalpy
// (relative) and on a flow recomputed from a law (relative, in kg/s below 1 kg/s).
constexpr double DensityTolerance = 1e-6, FlowTolerance = 1e-6;

// Guards the tank density solved by simulation.nonlinear[2] against the property call.
TEST_P(PlantEquations, TankDensityMatchesItsProperties) {
  const double d = Fluid::Ph(W(2283), x[46], (int)W(2281), (int)DP(1017)).d;
  EXPECT_NEAR(W(2299), d, DensityTolerance * d);
}

// Guards the valve laws of simulation.nonlinear[3]: dP Cv |Cv| = 1.733e12 q / rho^2 with the
// regularised q; the flow the law gives for the unit's pressure difference is the unit's flow.
TEST_P(PlantEquations, ValveLawsHold) {
  const struct {
    const char* name;
    unsigned dP, Cv, Q, eps, rho;
  } valves[] = {{"VanneSerie1", 218, 217, 166, 49, 221}, {"VanneSerie2", 248, 247, 174, 55, 251},
                {"VanneUtil", 84, 83, 21, 18, 87},       {"VanneBypass", 277, 276, 170, 61, 280},
                {"VanneFuite", 339, 338, 308, 75, 342}};
  for (const auto& v : valves) {
    SCOPED_TRACE(v.name);
    const double Q = W(v.Q);
    EXPECT_NEAR(plant::ValveLawFlow(W(v.dP), W(v.Cv), W(v.rho), DP(v.eps)), Q,
                FlowTolerance * std::fmax(std::fabs(Q), 1.0));
  }
}

// Guards the density unknowns of the pressure losses and pumps: each equals the density of
// the record at the component's mean pressure and enthalpy.
TEST_P(PlantEquations, DensityUnknownsMatchTheirProperties) {
  constexpr unsigned FromState = 1u << 31;  // the enthalpy is a state
  const struct {
    const char* name;
    unsigned d, Pm, h, mode, fluid;
  } parts[] = {{"PerteDP1", 64, 55, 56, 43, 12},
               {"PerteDP2", 2355, 2349, 202, 2338, 1030},
               {"PerteDP6", 1316, 1308, 1309, 1296, 771},
               {"PerteDP4", 390, 384, 163, 373, 90},
               {"PerteDP8", 1490, 1483, 18, 1472, 819},
               {"PerteDP5", 1283, 1277, 14, 1266, 761},
               {"PompeCentrifugeDyn3", 1239, 1227, FromState | 37, 1197, 559},
               {"PompeCentrifugeDyn1", 1129, 1117, FromState | 33, 1087, 169},
               {"PompeCentrifugeDyn2", 1184, 1172, FromState | 35, 1142, 364}};
  for (const auto& p : parts) {
    SCOPED_TRACE(p.name);
    const double h = (p.h & FromState) ? x[p.h & ~FromState] : W(p.h);
    const double d = Fluid::Ph(W(p.Pm), h, (int)W(p.mode), (int)DP(p.fluid)).d;
    EXPECT_NEAR(W(p.d), d, DensityTolerance * d);
  }
}

// Guards the f-side chain of EchangeurAPlaques1D2 solved by simulation.nonlinear[1]: one flow
// through five equal quf, and the last cell's record is water at its mean pressure.
TEST_P(PlantEquations, FSideFlowAndLastCell) {
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(W(759 + k), W(760)) << "quf[" << k << "]";
  const FluidPropertiesPh r = IF97::Water_Ph(W(795), x[25], (int)W(691));
  EXPECT_NEAR(W(887), r.d, DensityTolerance * r.d);
  EXPECT_NEAR(W(886), r.T, 1e-9 * r.T);
}

}  // namespace
