// The property-derivative calls of the network's Jacobian chain, counted and named by
// wrappers of the three derivative functions: one call per record and per viscosity
// derivative, in the chain's order, each under its call text and with its seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/data/start_values.h"
#include "model/jacobians/simulation_chain.h"
#include "model/kit/nonlinear_system.h"
#include "source/context.h"
#include "source/messages.h"
#include "tests/model/model_fixture.h"
#include "tests/model/simulation_jacobian_fixture.h"
#include "tests/model/wraps.h"

#define ZEN_WATER_PH_DER \
  _ZN12ThermoSysPro10Properties10WaterSteam13IF97_packages8IF97_wAJ12Water_Ph_derEddiddPKN4if975FrameE
#define ZEN_FLUID_PH_DERF _ZN12ThermoSysPro10Properties5Fluid7Ph_derfEddiidd
#define ZEN_VISC_DERF \
  _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport12visc_dT_derfEddddPKN4if975FrameE

namespace record {
struct Call {
  std::string text;
  double seed0, seed1;  // p_der, h_der of a record; d_der, T_der of a viscosity
};
std::vector<Call> calls;
int depth = 0;  // inside a wrapped function: its own calls are not recorded
int passing = 0;   // outer calls of Ph:derf that pass before the failures start
int failures = 0;  // the next outer calls of Ph:derf that fail, as a failing function reports
struct Inside {
  Inside() { ++depth; }
  ~Inside() { --depth; }
};
std::string StackText() {
  const FunctionStackEntry* e = RuntimeContextGet()->functionStack;
  return e != nullptr && e->name != nullptr ? e->name : "";
}
template <typename Real>
auto Recorded(double seed0, double seed1, Real&& real) {
  const bool outer = depth == 0;
  if (outer) calls.push_back({StackText(), seed0, seed1});
  const Inside inside;
  return real();
}
}  // namespace record

extern "C" {
FluidPropertiesPh ZEN_REAL(ZEN_WATER_PH_DER)(double, double, int, double, double,
                                             const if97::Frame*);
FluidPropertiesPh ZEN_REAL(ZEN_FLUID_PH_DERF)(double, double, int32_t, int32_t, double, double);
double ZEN_REAL(ZEN_VISC_DERF)(double, double, double, double, const if97::Frame*);

FluidPropertiesPh ZEN_WRAP(ZEN_WATER_PH_DER)(double p, double h, int mode, double pd, double hd,
                                             const if97::Frame* f) {
  return record::Recorded(pd, hd,
                          [&] { return ZEN_REAL(ZEN_WATER_PH_DER)(p, h, mode, pd, hd, f); });
}
FluidPropertiesPh ZEN_WRAP(ZEN_FLUID_PH_DERF)(double p, double h, int32_t mode, int32_t fluid,
                                              double pd, double hd) {
  if (record::depth == 0 && record::passing > 0) {
    --record::passing;
  } else if (record::depth == 0 && record::failures > 0) {
    --record::failures;
    RuntimeError("Ph:derf failed");
  }
  return record::Recorded(pd, hd,
                          [&] { return ZEN_REAL(ZEN_FLUID_PH_DERF)(p, h, mode, fluid, pd, hd); });
}
double ZEN_WRAP(ZEN_VISC_DERF)(double d, double T, double dd, double Td, const if97::Frame* f) {
  return record::Recorded(dd, Td, [&] { return ZEN_REAL(ZEN_VISC_DERF)(d, T, dd, Td, f); });
}
}

namespace {

using modeltest::ModelCall;

constexpr int N = Simulation3JacobianSize;

// One chain after a residual evaluation at the start point.
std::vector<record::Call> ChainCalls() {
  ModelCall call;
  modeltest::NetworkStartPoint(call);
  NonlinearSolve s = NonlinearSolveOf(TableOf(kSimulation3System), call.data.get(), call.X.data(),
                                      call.W.data(), call.IUSER.data(), &call.QiErr);
  EXPECT_TRUE(call.RunBlock([&](auto&&...) { Simulation3Residual(s, call.DP.data()); }));
  record::calls.clear();
  int result = -1;
  EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    result = CallJacobianChain(dsmodelSimulationJacobian, MODEL_BLOCK_ARGS, s.store.jacobian, N);
  }));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
  return record::calls;
}

#define ZEN_PH_DER "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph_der("
#define ZEN_PH_DERF "ThermoSysPro.Properties.Fluid.Ph:derf("
#define ZEN_VISC "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf("

// 24 records by pressure (m = 0 to 23), then the two viscosity derivatives of each cell,
// EchangeurAPlaques1D1's cells 1 to 5, EchangeurAPlaques1D2's 4, 3, 2, 1, 5.
TEST(SimulationJacobianCalls, OneCallEachUnderItsText) {
  const std::vector<record::Call> calls = ChainCalls();
  ASSERT_EQ(calls.size(), 44u);
  for (int m = 0; m < SimulationRecordCount; ++m) {
    EXPECT_EQ(calls[m].seed0, 1.0) << m;
    EXPECT_EQ(calls[m].seed1, 0.0) << m;
  }
  const struct {
    int index;
    const char* text;
  } quoted[] = {
      {0, ZEN_PH_DER "EchangeurAPlaques1D2.Pmc[4], EchangeurAPlaques1D2.Hmc[4], "
                     "EchangeurAPlaques1D2.modec, 1, 0)"},
      {4, ZEN_PH_DERF "VanneSerie2.Pm, VolumeC2.Ce1.h, VanneSerie2.mode, VanneSerie2.fluid, 1, 0)"},
      {5, ZEN_PH_DERF "PerteDP2.Pm, VolumeC2.Cs.h, PerteDP2.mode, PerteDP2.fluid, 1, 0)"},
      {13, ZEN_PH_DER "EchangeurAPlaques1D1.Pmc[5], EchangeurAPlaques1D1.Hmc[5], "
                      "EchangeurAPlaques1D1.modec, 1, 0)"},
      {18, ZEN_PH_DERF "PompeCentrifugeDyn3.Pm, PompeCentrifugeDyn3.h, PompeCentrifugeDyn3.mode, "
                       "PompeCentrifugeDyn3.fluid, 1, 0)"},
      {22,
       ZEN_PH_DERF "VanneBypass.Pm, VolumeD2.Cs2.h, VanneBypass.mode, VanneBypass.fluid, 1, 0)"},
      {23, ZEN_PH_DER "EchangeurAPlaques1D2.Pmc[5], EchangeurAPlaques1D2.Hmc[5], "
                      "EchangeurAPlaques1D2.modec, 1, 0)"},
      {24, ZEN_VISC "EchangeurAPlaques1D1.proc[1].d, EchangeurAPlaques1D1.proc[1].T, 0.0, 1.0)"},
      {25, ZEN_VISC "EchangeurAPlaques1D1.proc[1].d, EchangeurAPlaques1D1.proc[1].T, 1.0, 0.0)"},
      {34, ZEN_VISC "EchangeurAPlaques1D2.proc[4].d, EchangeurAPlaques1D2.proc[4].T, 0.0, 1.0)"},
      {43, ZEN_VISC "EchangeurAPlaques1D2.proc[5].d, EchangeurAPlaques1D2.proc[5].T, 1.0, 0.0)"},
  };
  for (const auto& q : quoted) EXPECT_EQ(calls[q.index].text, q.text) << q.index;
  const char* cells[] = {"1D1.proc[1]", "1D1.proc[2]", "1D1.proc[3]", "1D1.proc[4]", "1D1.proc[5]",
                         "1D2.proc[4]", "1D2.proc[3]", "1D2.proc[2]", "1D2.proc[1]", "1D2.proc[5]"};
  for (int k = 0; k < 10; ++k)
    for (int seed = 0; seed < 2; ++seed) {
      const record::Call& c = calls[24 + 2 * k + seed];
      EXPECT_NE(c.text.find(std::string("EchangeurAPlaques") + cells[k] + ".d"), std::string::npos)
          << c.text;
      EXPECT_EQ(c.seed0, seed == 0 ? 0.0 : 1.0) << c.text;
      EXPECT_EQ(c.seed1, seed == 0 ? 1.0 : 0.0) << c.text;
    }
}

// A failing property-derivative call inside the solve with the chain, in the Jacobian the
// solver asks for after the start's: the frame's guard hands the failed evaluation to the
// solver (status raised by 100, reported) and the solve goes on to the solution; the function
// stack is left clear.
TEST(SimulationJacobianCalls, FailingCallInsideTheSolve) {
  const std::vector<record::Call> chain = ChainCalls();
  const int perChain = static_cast<int>(std::count_if(chain.begin(), chain.end(), [](auto& c) {
    return c.text.rfind(ZEN_PH_DERF, 0) == 0;
  }));
  ASSERT_GT(perChain, 0);
  ModelCall call;
  ASSERT_TRUE(modeltest::MovedNetworkSolution(call));
  modeltest::MessageCapture messages;
  record::calls.clear();
  record::passing = perChain;
  record::failures = 1;
  const bool follows = modeltest::SolveNetworkIn(call, JacobianAnalytic);
  EXPECT_EQ(record::failures, 0);
  EXPECT_TRUE(follows);
  // The failure's report, then the frame's hand-over to the solver.
  const std::vector<modeltest::Message>& m = messages.Messages();
  size_t failed = 0;
  while (failed < m.size() && m[failed].text.find("Ph:derf failed") == std::string::npos) ++failed;
  ASSERT_LT(failed, m.size());
  size_t retry = failed;
  while (retry < m.size() && m[retry].text != SolverRetryText) ++retry;
  EXPECT_LT(retry, m.size());
  EXPECT_EQ(record::passing, 0);
  EXPECT_EQ(call.head().nonlinearFailure, 0);
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
}

}  // namespace
