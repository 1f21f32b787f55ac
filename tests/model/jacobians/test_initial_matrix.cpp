// The whole analytic Jacobian of initialization.nonlinear[2], links 1 to 10, against the
// difference quotients of its residuals on the real record, and the positions it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/initial/system2.h"
#include "model/jacobians/init2_structure.h"
#include "model/kit/jacobian_chain.h"
#include "solvers/kavnl.h"
#include "solvers/nonlinear_words.h"
#include "source/timeevents.h"
#include "tests/model/initial2_solve_fixture.h"
#include "tests/model/jacobian_check.h"
#include "tests/model/model_fixture.h"

using jacobiantest::Fault;
using modeltest::ModelCall;

namespace {

constexpr int N = InitialSystem2Size;

// An initial pass at the declared start values (the system solved as the block solves it),
// with the harness's view of the system and its whole chain.
struct Initial2Chain {
  ModelCall call;
  jacobiantest::System system = jacobiantest::Initial2System(dsmodelInitialJacobian);
  std::vector<double> solution;

  Initial2Chain() {
    call.PrepareInitialCall(2);
    call.DUSER[2] = NoTimeEvent;
    EXPECT_TRUE(call.Pass());
    solution = jacobiantest::PointOf(call, system);
  }
  // What keeps the whole matrix from being compared, or "" when nothing does: the residuals
  // are evaluated and the chain writes every position of the structure.
  std::string Missing(const std::vector<double>& x) {
    std::vector<double> r(N, std::nan(""));
    if (!system.residuals(call, r.data()) || std::isnan(r[0]))
      return "the residuals of initialization.nonlinear[2] are not evaluated";
    const jacobiantest::Matrix m = jacobiantest::AnalyticMatrix(call, system, x);
    if (m.empty()) return "the chain fails at the start values";
    for (int k = 0; k < N * N; ++k)
      if (Initial2IsStructural(k % N, k / N) && m[k] == jacobiantest::Unwritten)
        return "links 1 to 6 of the chain leave entries of the structure unwritten";
    return "";
  }
};

std::vector<double> With(std::vector<double> x, std::initializer_list<std::pair<int, double>> c) {
  for (const auto& [j, v] : c) x[j] = v;
  return x;
}

// The point beside the start values with no flow through either side of
// EchangeurAPlaques1D2: its c-side flow VolumeD2.Cs3.Q, a sum over the network's flows, is
// cancelled through VolumeA1.Ce2.Q (unknown 72, which enters it with the factor 1), its f-side
// flow (unknown 91) is 1e-5.
constexpr int kCs3Flow = 174;  // W: VolumeD2.Cs3.Q
double Cs3FlowAt(Initial2Chain& s, const std::vector<double>& x) {
  for (int j = 0; j < N; ++j) {
    const VariableRef v = InitialSystem2Table.unknowns[j].slot;
    (v.array == ModelArray::X ? s.call.X : s.call.W)[v.index] = x[j];
  }
  std::vector<double> r(N);
  EXPECT_TRUE(s.system.residuals(s.call, r.data()));
  return s.call.W[kCs3Flow];
}
std::vector<double> WithoutExchanger2Flows(Initial2Chain& s, const std::vector<double>& beside) {
  const std::vector<double> x =
      With(beside, {{72, beside[72] - Cs3FlowAt(s, beside)}, {91, 1e-5}});
  EXPECT_LT(std::fabs(Cs3FlowAt(s, x)), 1e-9);
  return x;
}
// The columns whose step moves VolumeD2.Cs3.Q off that zero: each takes the hot side's film
// switch within the step (the coefficient jumps there), so their quotients are no reference.
std::vector<bool> MovingCs3Flow(Initial2Chain& s, const std::vector<double>& x) {
  const double at = Cs3FlowAt(s, x);
  std::vector<bool> moving(N);
  for (int j = 0; j < N; ++j) {
    std::vector<double> y = x;
    y[j] += 1e-3 * (std::fabs(y[j]) + 1.0);
    moving[j] = Cs3FlowAt(s, y) != at;
  }
  return moving;
}

// The findings that count: not those with a switch within the step, nor those of a column whose
// evaluation within the step failed (at the declared starts pump 3 stands still, and any step
// of its flow makes its head fail its check).
std::vector<jacobiantest::Finding> Compared(const jacobiantest::Differences& d,
                                            const std::vector<jacobiantest::Finding>& findings,
                                            const std::vector<bool>& switching = {}) {
  std::vector<jacobiantest::Finding> rest;
  for (const jacobiantest::Finding& f : jacobiantest::Without(findings, Fault::SwitchWithinStep))
    if (!d.failedColumns[f.column] && (switching.empty() || !switching[f.column]))
      rest.push_back(f);
  return rest;
}

// Guards every entry of the matrix, all 101 rows and every column, against central
// differences (step 2^-17 of the unknown's scale) and the solver's own forward quotients, at:
// the declared start values, beside them, the solution of the initial equations, reversed
// flows, a cell side below its low-flow threshold and each exchanger without flow on either
// side (its cells' coefficients K and their partials 0; for EchangeurAPlaques1D2 without the
// columns that move its hot flow across the threshold within the step). Tolerance: relative
// 1e-2 with the harness's rounding allowance, since the chain takes the water properties'
// slopes from their derivative records, which differ from the property functions' own slopes
// by up to 2e-2 along p and 5e-3 along h (T comes from the backward equations); the largest
// disagreement found is 7.3e-3, an entry built wrongly is far outside. A position with a
// switch within the step is reported, not compared; nothing outside the structure may be
// written and nothing inside it left.
TEST(Initial2WholeJacobian, AgreesWithDifferenceQuotients) {
  Initial2Chain s;
  const std::vector<double> beside = modeltest::Initial2Beside();
  ASSERT_EQ(s.Missing(beside), "");
  const std::vector<double> still2 = WithoutExchanger2Flows(s, beside);
  const struct {
    const char* what;
    std::vector<double> x;
    std::vector<bool> switching = {};  // columns with a film switch within the step
  } points[] = {
      {"the declared start values", modeltest::Initial2Starts()},
      {"beside the start values", beside},
      {"the solution", s.solution},
      {"VolumeA1.Ce2.Q and VolumeD2.Cs1.Q reversed",
       With(beside, {{72, -beside[72]}, {76, -beside[76]}})},
      {"EchangeurAPlaques1D1's c side below its low-flow threshold", With(beside, {{76, 1e-5}})},
      {"EchangeurAPlaques1D1 without flow on either side", With(beside, {{76, 1e-5}, {29, 1e-5}})},
      {"EchangeurAPlaques1D2 without flow on either side", still2, MovingCs3Flow(s, still2)},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    const jacobiantest::Differences d = jacobiantest::CentralDifferences(s.call, s.system, p.x);
    ASSERT_TRUE(d.ok);
    const jacobiantest::Matrix analytic = jacobiantest::AnalyticMatrix(s.call, s.system, p.x);
    ASSERT_FALSE(analytic.empty()) << "the chain failed or did not return 0";
    const auto central = Compared(
        d, jacobiantest::Compare(s.system, p.x, analytic, d.central, &d.switched, {1e-2}),
        p.switching);
    EXPECT_TRUE(central.empty()) << jacobiantest::Describe(s.system, central);
    const jacobiantest::Matrix quotients = jacobiantest::SolverQuotients(s.call, s.system, p.x);
    if (quotients.empty()) {
      EXPECT_TRUE(std::find(d.failedColumns.begin(), d.failedColumns.end(), true) !=
                  d.failedColumns.end());  // the solver's step meets the same failure
      continue;
    }
    const auto solver =
        Compared(d, jacobiantest::Compare(s.system, p.x, analytic, quotients, &d.switched,
                                          {1e-2, jacobiantest::SolverStep}),
                 p.switching);
    EXPECT_TRUE(solver.empty()) << jacobiantest::Describe(s.system, solver);
  }
}

// Guards the zero fill around the whole chain: after a request at another point every
// position outside the structure is 0.0, also where a sentinel or the earlier request had a
// value, and every position of it is written.
TEST(Initial2WholeJacobian, SecondRequestLeavesOnlyTheStructure) {
  Initial2Chain s;
  const std::vector<double> beside = modeltest::Initial2Beside();
  ASSERT_EQ(s.Missing(beside), "");
  jacobiantest::Matrix first = jacobiantest::AnalyticMatrix(s.call, s.system, beside);
  int written = 0;
  for (int k = 0; k < N * N; ++k) written += first[k] != jacobiantest::Unwritten;
  EXPECT_EQ(written, Initial2StructureEntries);
  double* m = s.system.matrix(s.call);
  for (int k = 0; k < N * N; ++k)
    if (!Initial2IsStructural(k % N, k / N)) m[k] = 3.5;
  for (int j = 0; j < N; ++j) {
    const VariableRef v = s.system.slots[j];
    (v.array == ModelArray::X ? s.call.X : s.call.W)[v.index] = s.solution[j];
  }
  std::vector<double> r(N);
  ASSERT_TRUE(s.system.residuals(s.call, r.data()));
  int result = -1;
  ASSERT_TRUE(s.call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    result = CallJacobianChain(dsmodelInitialJacobian, MODEL_BLOCK_ARGS, m, N);
  }));
  EXPECT_EQ(result, 0);
  for (int k = 0; k < N * N; ++k) {
    if (!Initial2IsStructural(k % N, k / N)) {
      ASSERT_EQ(m[k], 0.0) << k;
    }
  }
  EXPECT_NE(m[JacobianPosition(100, 100, N)], 0.0);
}

// ---- The solve in mode 1 -------------------------------------------------------------------

// The solve with the given system [2]; the messages it wrote and the solver's counts.
struct Solved {
  ModelCall call;
  modeltest::MessageCapture messages;
  bool ok = false;
  int residualEvaluations = 0, jacobians = 0;
  explicit Solved(const InitialSystem2& system2, int flags = 0) {
    ok = modeltest::SolveInitial2(call, system2, flags);
    residualEvaluations = call.nonlinear().residualCounters[SystemInitial2];
    jacobians = call.nonlinear().jacobianCounters[SystemInitial2];
  }
  double Unknown(int j) {
    const VariableRef v = InitialSystem2Table.unknowns[j].slot;
    return (v.array == ModelArray::X ? call.X : call.W)[v.index];
  }
};

// What keeps the solve in mode 1 from being compared, or "".
std::string SolveMissing() {
  Initial2Chain s;
  return s.Missing(modeltest::Initial2Beside());
}

// Guards the switch: the block solves in mode 1 with the chain, from starts beside the
// declared converged point, to the point the solver's own quotients (mode 2) reach from the
// same starts, every unknown within 10 times the solver's tolerance of its nominal, with fewer
// residual evaluations. Not compared: ClapetDP0_3.C1.h_vol and VolumeD1.Cs2.h (columns 40 and
// 49), the enthalpies of the branch of the stopped pump 3, which the residuals weigh only with
// its zero flow, so that each mode stops where its own steps left them.
TEST(Initial2Solve, ModeOneReachesTheSolutionOfModeTwo) {
  ASSERT_EQ(SolveMissing(), "");
  const InitialSystem2 analyticSystem = {modeltest::Initial2BesideTable(JacobianAnalytic),
                                         modeltest::Initial2SuppliedChain, InitialSystem2Residuals,
                                         dsmodelInitialJacobian};
  const InitialSystem2 differencesSystem = {modeltest::Initial2BesideTable(JacobianDifferences),
                                            modeltest::Initial2SuppliedChain,
                                            InitialSystem2Residuals, nullptr};
  Solved analytic(analyticSystem), differences(differencesSystem);
  ASSERT_TRUE(analytic.ok && differences.ok);
  for (Solved* s : {&analytic, &differences}) {
    EXPECT_EQ(s->call.QiErr, 0);
    EXPECT_FALSE(s->messages.Contains(FirstEvaluationFailedText));
  }
  for (int j = 0; j < N; ++j) {
    if (j == 40 || j == 49) continue;  // the enthalpies of the stopped branch, see above
    EXPECT_NEAR(analytic.Unknown(j), differences.Unknown(j),
                10 * analytic.call.nonlinear().NonlinearTolerance * InitialSystem2Table.nominals[j])
        << InitialSystem2Table.names[j];
  }
  EXPECT_GT(analytic.jacobians, 0);
  EXPECT_LT(analytic.residualEvaluations, differences.residualEvaluations);
}

// The chain as the block calls it, counted.
int chainCalls = 0;
int CountedJacobian(CHAIN_LINK_PARAMS) {
  ++chainCalls;
  return dsmodelInitialJacobian(CHAIN_LINK_ARGS);
}
// The chain with a zero density of cell 3's c side on its first call, its low-flow flag clear.
int FailingFirstJacobian(CHAIN_LINK_PARAMS) {
  if (chainCalls++ == 0) {
    W[530] = 0.0;
    HelperVar(modelData)[99] = 0.0;
  }
  return dsmodelInitialJacobian(CHAIN_LINK_ARGS);
}

// Guards the call site: the block calls the chain once for every Jacobian the solver asks for
// and counts, and with the diagnostics flag the solver logs no mismatch of the chain's matrix
// against its own quotients.
TEST(Initial2Solve, ChainCalledForEveryJacobianRequest) {
  ASSERT_EQ(SolveMissing(), "");
  chainCalls = 0;
  const InitialSystem2 counted = {modeltest::Initial2BesideTable(JacobianAnalytic),
                                  modeltest::Initial2SuppliedChain, InitialSystem2Residuals,
                                  CountedJacobian};
  Solved s(counted, KavNLDiagnosticsFlag);
  ASSERT_TRUE(s.ok);
  EXPECT_GT(chainCalls, 0);
  EXPECT_EQ(chainCalls, s.jacobians);
  EXPECT_FALSE(s.messages.Contains("Jacobian element("));
}

// Guards the error branch: a failure in the chain at the first request is handed to the
// solver as a failed first evaluation with its message, and the model call goes on.
TEST(Initial2Solve, ChainFailureAtTheFirstRequest) {
  chainCalls = 0;
  const InitialSystem2 failing = {&InitialSystem2AnalyticTable, dsmodelInitialEquationsPart2,
                                  InitialSystem2Residuals, FailingFirstJacobian};
  Solved s(failing);
  EXPECT_TRUE(s.ok);
  EXPECT_TRUE(s.messages.Contains("EchangeurAPlaques1D1.proc[3].d"));
  EXPECT_TRUE(s.messages.Contains(FirstEvaluationFailedText));
  EXPECT_EQ(s.call.QiErr, 0);
}

}  // namespace
