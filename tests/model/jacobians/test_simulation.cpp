// The analytic Jacobian of simulation.nonlinear[3] on the real record: the chain after a real
// residual evaluation of the network, against central differences and the solver's own
// quotients, its structure, its choices, its records and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/data/start_values.h"
#include "model/jacobians/simulation_chain.h"
#include "model/plant/exchanger_cside.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/pump_heads.h"
#include "model/plant/valves.h"
#include "model/simulation/system3.h"
#include "solvers/kavnl.h"
#include "solvers/nonlinear_words.h"
#include "source/messages.h"
#include "tests/model/jacobian_check.h"
#include "tests/model/model_fixture.h"
#include "tests/model/simulation_jacobian_fixture.h"

using jacobiantest::Fault;
using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Fluid = ThermoSysPro::Properties::Fluid;

constexpr int N = Simulation3JacobianSize;
// The start point with the pumps at their nominal speeds and pump 3, which stands there,
// delivering a little, away from the kink of its head characteristic's |Qv_a| at 0.
void NetworkPoint(ModelCall& call) {
  modeltest::NetworkStartPoint(call);
  for (const NetworkPump& p : kNetworkPumps) call.W[p.wA] = 1.0;
  const NetworkPump& pump3 = kNetworkPumps[NetPump3];
  call.W[pump3.qv] = 1e-3 * call.W[kPumps[pump3.pump].w + 1];
}

double* Matrix(ModelCall& c) { return NonlinearSystemOf(c.data.get(), SystemSimulation3).jacobian; }

// The network as the harness sees it: the residual evaluation, then the chain.
jacobiantest::System NetworkSystem() {
  jacobiantest::System s;
  s.n = N;
  for (const NetworkUnknown& u : kNetworkUnknowns) {
    s.slots.push_back(WRef(u.slot));
    s.nominals.push_back(u.nominal);
    s.names.push_back(u.name);
  }
  s.matrix = Matrix;
  s.residuals = [](ModelCall& c, double* r) {
    NonlinearSolve solve = NonlinearSolveOf(TableOf(kSimulation3System), c.data.get(), c.X.data(),
                                            c.W.data(), c.IUSER.data(), &c.QiErr);
    const bool ok = c.RunBlock([&](auto&&...) { Simulation3Residual(solve, c.DP.data()); });
    std::memcpy(r, solve.store.residuals, sizeof(double) * N);
    return ok;
  };
  s.jacobian = [](ModelCall& c) {
    int result = -1;
    const bool ok = c.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = dsmodelSimulationJacobian(MODEL_BLOCK_ARGS, Matrix(c), N);
    });
    return ok && result == 0;
  };
  s.structural = IsSimulation3Structural;
  return s;
}

struct Net {
  Net() { NetworkPoint(call); }
  // The residuals at the record's point, then the chain after the caller's zero fill; false
  // on a model error.
  bool Evaluate() {
    const jacobiantest::System s = NetworkSystem();
    std::vector<double> r(N);
    if (!s.residuals(call, r.data())) return false;
    int result = -1;
    const bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = CallJacobianChain(dsmodelSimulationJacobian, MODEL_BLOCK_ARGS, Matrix(call), N);
    });
    return ok && result == 0;
  }
  // The chain alone after the caller's zero fill, at the values the last evaluation left.
  bool Chain() {
    int result = -1;
    const bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = CallJacobianChain(dsmodelSimulationJacobian, MODEL_BLOCK_ARGS, Matrix(call), N);
    });
    return ok && result == 0;
  }
  double Entry(int row, int column) { return Matrix(call)[JacobianPosition(row, column, N)]; }
  std::vector<double> Entries() { return {Matrix(call), Matrix(call) + N * N}; }
  double& MID(int n) { return MIDAt(call.data.get(), n); }

  ModelCall call;
};

// ---- Agreement with both references -----------------------------------------------------------

struct Point {
  const char* name;
  double d1Direction, d2Direction;  // MID[126239], MID[126240]
  double pumpSwitch;                // W[1035], W[1054], W[1073]
};
constexpr Point kPoints[] = {
    {"declared starts", 1.0, 1.0, -1.0},
    {"EchangeurAPlaques1D1 reversed", 0.0, 1.0, -1.0},
    {"EchangeurAPlaques1D2 reversed", 1.0, 0.0, -1.0},
    {"both reversed", 0.0, 0.0, -1.0},
    {"check valves shut", 1.0, 1.0, 0.0},
    {"check valves open", 1.0, 1.0, 1.0},
};

// Relative agreement with central differences (step 2^-17 of the unknowns' scales) and with
// the solver's forward quotients (2^-26), each beside the references' rounding: the component
// rows 0 to 11 to 1e-6 and 1e-4; the record rows 12 to 40 to 1e-2, the accuracy of the
// derivative records against their property functions (RecordsAgainstCentralDifferences).
constexpr int kFirstRecordRow = 12;
constexpr double kComponentTolerance = 1e-6;
constexpr double kSolverTolerance = 1e-4;
constexpr double kRecordTolerance = 1e-2;

// The findings of a comparison in the rows [first, end), switches within the step aside.
std::vector<jacobiantest::Finding> InRows(const std::vector<jacobiantest::Finding>& all, int first,
                                          int end) {
  std::vector<jacobiantest::Finding> in;
  for (const jacobiantest::Finding& f : jacobiantest::Without(all, Fault::SwitchWithinStep))
    if (f.row >= first && f.row < end) in.push_back(f);
  return in;
}

TEST(SimulationJacobian, AgreesWithCentralDifferencesAndSolverQuotients) {
  for (const Point& p : kPoints) {
    SCOPED_TRACE(p.name);
    Net net;
    net.MID(126239) = p.d1Direction;
    net.MID(126240) = p.d2Direction;
    if (p.pumpSwitch >= 0)
      for (int w : {1035, 1054, 1073}) net.call.W[w] = p.pumpSwitch;
    const jacobiantest::System sys = NetworkSystem();
    const std::vector<double> x = jacobiantest::PointOf(net.call, sys);
    const jacobiantest::Differences d = jacobiantest::CentralDifferences(net.call, sys, x);
    ASSERT_TRUE(d.ok);
    const jacobiantest::Matrix quotients = jacobiantest::SolverQuotients(net.call, sys, x);
    ASSERT_FALSE(quotients.empty());
    const jacobiantest::Matrix analytic = jacobiantest::AnalyticMatrix(net.call, sys, x);
    ASSERT_FALSE(analytic.empty()) << "the chain failed or did not return 0";
    const struct {
      const jacobiantest::Matrix& reference;
      jacobiantest::Tolerance components, records;
    } references[] = {
        {d.central, {kComponentTolerance}, {kRecordTolerance}},
        {quotients,
         {kSolverTolerance, jacobiantest::SolverStep},
         {kRecordTolerance, jacobiantest::SolverStep}},
    };
    for (const auto& r : references) {
      const auto components =
          InRows(jacobiantest::Compare(sys, x, analytic, r.reference, &d.switched, r.components), 0,
                 kFirstRecordRow);
      EXPECT_TRUE(components.empty()) << jacobiantest::Describe(sys, components);
      const auto records =
          InRows(jacobiantest::Compare(sys, x, analytic, r.reference, &d.switched, r.records),
                 kFirstRecordRow, N);
      EXPECT_TRUE(records.empty()) << jacobiantest::Describe(sys, records);
    }
    const auto structure = jacobiantest::StructureFindings(sys, d);
    EXPECT_TRUE(structure.empty()) << jacobiantest::Describe(sys, structure);
  }
}

// The same against central differences at the unit's own state after its initial call and a
// derivatives call, where the network is solved.
TEST(SimulationJacobian, AgreesAtTheUnitsSolution) {
  ModelCall call;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  call.PrepareContinuous(2);
  ASSERT_TRUE(call.Pass());
  const jacobiantest::System sys = NetworkSystem();
  const std::vector<double> x = jacobiantest::PointOf(call, sys);
  const jacobiantest::Differences d = jacobiantest::CentralDifferences(call, sys, x);
  ASSERT_TRUE(d.ok);
  const jacobiantest::Matrix analytic = jacobiantest::AnalyticMatrix(call, sys, x);
  ASSERT_FALSE(analytic.empty());
  const auto components = InRows(
      jacobiantest::Compare(sys, x, analytic, d.central, &d.switched, {kComponentTolerance}), 0,
      kFirstRecordRow);
  EXPECT_TRUE(components.empty()) << jacobiantest::Describe(sys, components);
  const auto records = InRows(
      jacobiantest::Compare(sys, x, analytic, d.central, &d.switched, {kRecordTolerance}),
      kFirstRecordRow, N);
  EXPECT_TRUE(records.empty()) << jacobiantest::Describe(sys, records);
  // Pump 3 stands there at the kink of |Qv_a| (column 26), and both tank lines carry flows at
  // their thresholds (rows 2, 9, 21, 33 by the pumps' flows): switches within the step.
  const auto switched = jacobiantest::Compare(sys, x, analytic, d.central, &d.switched, {1e-6});
  int withinStep = 0;
  for (const auto& f : switched) withinStep += f.fault == Fault::SwitchWithinStep;
  EXPECT_GT(withinStep, 0);
}

// ---- The derivative records ------------------------------------------------------------------

// Each record by pressure against central differences of its property function at the same
// arguments. The water records' T comes from the backward equation T(p, h), their derivative
// from the thermodynamic relations at that T: the two differ by up to 1 % in dT/dp and 0.1 %
// in dd/dp, the derivative functions' own accuracy; the other fluids' records agree closely.
TEST(SimulationJacobian, RecordsAgainstCentralDifferences) {
  Net net;
  ASSERT_TRUE(net.Evaluate());
  const double* W = net.call.W.data();
  const double* X = net.call.X.data();
  const double* DP = net.call.DP.data();
  auto check = [&](int m, const FluidPropertiesPh& up, const FluidPropertiesPh& down, double dp,
                   double tolerance) {
    const double* r = SimulationDerivativeRecord(net.call.data.get(), m);
    EXPECT_NEAR(r[FieldD], (up.d - down.d) / (2 * dp), tolerance * std::fabs(r[FieldD]))
        << "record " << m;
    EXPECT_NEAR(r[FieldT], (up.T - down.T) / (2 * dp), 10 * tolerance * std::fabs(r[FieldT]))
        << "record " << m;
  };
  const double dp = 10.0;
  int records = 0;
  for (const CSideChain& x : kCSides)
    for (const CSideCell& c : x.cells) {
      const double p = W[c.pmc], h = X[c.hmc];
      const int mode = static_cast<int>(W[x.modec]);
      check(c.record, IF97::Water_Ph(p + dp, h, mode), IF97::Water_Ph(p - dp, h, mode), dp, 1e-3);
      ++records;
    }
  auto component = [&](const ComponentProperties& c) {
    const double p = W[c.pm];
    const double h = c.enthalpy.array == ModelArray::X ? X[c.enthalpy.index] : W[c.enthalpy.index];
    const int mode = static_cast<int>(W[c.mode]), fluid = static_cast<int>(DP[c.fluid]);
    check(c.record, Fluid::Ph(p + dp, h, mode, fluid), Fluid::Ph(p - dp, h, mode, fluid), dp, 1e-3);
    ++records;
  };
  for (const NetworkValve& v : kNetworkValves) component(v.properties);
  for (const NetworkLoss& l : kNetworkLosses) component(l.properties);
  for (const NetworkPump& p : kNetworkPumps) component(p.properties);
  EXPECT_EQ(records, SimulationRecordCount);
}

// ---- The structure -------------------------------------------------------------------------

// Exactly the 359 positions of the structure are written, each from the sentinel the harness
// fills in; after a second evaluation at another point behind the caller's zero fill, every
// other position reads 0.0.
TEST(SimulationJacobian, WritesExactlyTheStructure) {
  Net net;
  const jacobiantest::System sys = NetworkSystem();
  const jacobiantest::Matrix a =
      jacobiantest::AnalyticMatrix(net.call, sys, jacobiantest::PointOf(net.call, sys));
  ASSERT_FALSE(a.empty());
  int written = 0;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      const bool w = a[JacobianPosition(i, j, N)] != jacobiantest::Unwritten;
      EXPECT_EQ(w, IsSimulation3Structural(i, j)) << i << ", " << j;
      written += w;
    }
  EXPECT_EQ(written, Simulation3EntryCount);
  std::fill(Matrix(net.call), Matrix(net.call) + N * N, 5.0);
  net.call.W[162] *= 1.01;
  net.call.W[438] += 1000.0;
  ASSERT_TRUE(net.Evaluate());
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j) {
      if (!IsSimulation3Structural(i, j)) {
        EXPECT_EQ(net.Entry(i, j), 0.0) << i << ", " << j;
      }
    }
  EXPECT_NE(net.Entry(0, 8), 0.0);
  EXPECT_NE(net.Entry(40, 40), 0.0);
}

// Two evaluations at the same state write bit-identical records, temporaries and entries.
TEST(SimulationJacobian, RepeatedEvaluationIsBitIdentical) {
  Net net;
  ASSERT_TRUE(net.Evaluate());
  auto words = [&net] {
    std::vector<double> v(MIDPointer(net.call.data.get(), SimulationJacobianTempMID),
                          MIDPointer(net.call.data.get(), SimulationJacobianTempEnd));
    const double* records = SimulationDerivativeRecord(net.call.data.get(), 0);
    v.insert(v.end(), records, records + RecordFieldCount * SimulationRecordCount);
    const std::vector<double> e = net.Entries();
    v.insert(v.end(), e.begin(), e.end());
    return v;
  };
  const std::vector<double> first = words();
  ASSERT_TRUE(net.Chain());
  const std::vector<double> second = words();
  EXPECT_EQ(std::memcmp(first.data(), second.data(), sizeof(double) * first.size()), 0);
}

// A sentinel in every temporary, every derivative record and the whole matrix before one call
// of the chain: afterwards every temporary 22874 to 23311 and every record double holds a value
// of the call, the matrix keeps the sentinel exactly off its structure, and nothing else of the
// record or of the model arrays has changed.
TEST(SimulationJacobian, RewritesEveryTemporaryAndNothingElse) {
  Net net;
  ASSERT_TRUE(net.Evaluate());
  ModelInstanceData* data = net.call.data.get();
  const double sentinel = jacobiantest::Unwritten;
  const int recordsEnd = SimulationDerivativeRecordsMID + RecordFieldCount * SimulationRecordCount;
  std::fill(MIDPointer(data, SimulationJacobianTempMID), MIDPointer(data, SimulationJacobianTempEnd),
            sentinel);
  std::fill(MIDPointer(data, SimulationDerivativeRecordsMID), MIDPointer(data, recordsEnd),
            sentinel);
  std::fill(Matrix(net.call), Matrix(net.call) + N * N, sentinel);
  const auto bytes = [data] {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(p, p + sizeof(ModelInstanceData));
  };
  const std::vector<unsigned char> before = bytes();
  const std::vector<double> W = net.call.W, X = net.call.X, DP = net.call.DP;
  int result = -1;
  ASSERT_TRUE(net.call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    result = dsmodelSimulationJacobian(MODEL_BLOCK_ARGS, Matrix(net.call), N);
  }));
  ASSERT_EQ(result, 0);
  for (int k = SimulationJacobianTempMID; k < SimulationJacobianTempEnd; ++k)
    EXPECT_NE(net.MID(k), sentinel) << "temporary " << k;
  for (int k = SimulationDerivativeRecordsMID; k < recordsEnd; ++k)
    EXPECT_NE(net.MID(k), sentinel) << "record double " << k;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      EXPECT_EQ(net.Entry(i, j) != sentinel, IsSimulation3Structural(i, j)) << i << ", " << j;
  const std::vector<unsigned char> after = bytes();
  const int matrixMID = static_cast<int>(Matrix(net.call) - MIDPointer(data, 0));
  const auto outside = [](int mid, int first, int end) { return mid < first || mid >= end; };
  for (size_t b = 0; b < after.size(); ++b) {
    const int mid = static_cast<int>(b / sizeof(double));
    if (outside(mid, SimulationJacobianTempMID, SimulationJacobianTempEnd) &&
        outside(mid, SimulationDerivativeRecordsMID, recordsEnd) &&
        outside(mid, matrixMID, matrixMID + N * N)) {
      ASSERT_EQ(after[b], before[b]) << "MID[" << mid << "]";
    }
  }
  EXPECT_EQ(net.call.W, W);
  EXPECT_EQ(net.call.X, X);
  EXPECT_EQ(net.call.DP, DP);
}

// Entries and temporaries that the chain's formulas name, over the record's own slots, bit for
// bit: the first and the last entry, the own entry of EchangeurAPlaques1D2's cell 4 and its
// propagation, that of EchangeurAPlaques1D1's cell 1 with its flow, pump 3's record row, and
// PerteDP4's.
TEST(SimulationJacobian, NamedFormulas) {
  Net net;
  ASSERT_TRUE(net.Evaluate());
  const auto M = [&net](int n) { return net.MID(n); };
  const auto dp = [&net](int m, RecordField f) {
    return SimulationDerivativeRecord(net.call.data.get(), m)[f];
  };
  const double* W = net.call.W.data();
  EXPECT_EQ(M(23102), M(23026) * dp(0, FieldT));
  EXPECT_EQ(M(23104), M(23024) * M(23025) * M(23102));
  EXPECT_EQ(M(23182), M(22891) * dp(9, FieldT));
  EXPECT_EQ(M(23183), M(22890) * M(23182));
  EXPECT_EQ(M(23184), M(22889) * M(23183));
  const struct {
    int row, column;
    double value;
  } cases[] = {
      {0, 8, M(22879) * 9.80665 * M(22770) - M(22882) * 2.0 * M(22879) * M(22880)},
      {0, 12, M(22895) * M(22896)},
      {0, 13, M(22895) * M(22897) + M(22893) * M(22898)},
      {0, 26, M(22940) * W[1239]},
      {12, 0, 1.0 - M(23104) * 0.5 * M(23035)},
      {12, 1, (M(23104) * M(23036) + M(23102) * M(23037)) * -0.5},
      {12, 3, M(23106) * -1.0 * M(23046) - M(23102) * M(23047)},
      {12, 38, dp(0, FieldT) * -1.0},
      {22, 10, (dp(8, FieldD) * -4.903325 * M(22784) + 1.0) - M(22967) * -1.0 * dp(8, FieldD) *
                                                                M(22965)},
      {22, 11, M(22783) * -0.5 * dp(8, FieldD) * M(22968)},
      {23, 35, (M(22944) * M(23182) * M(22947) + M(23183) * M(22948)) * -0.5},
      {35, 26, M(22828) * -4.903325 * M(22984) * W[1212] * W[1239] * dp(18, FieldD)},
      {35, 27, 1.0 - dp(18, FieldD) * 4.903325 * W[1220]},
      {40, 40, 1.0 - (M(23311) * M(23097) + M(23295) * M(23098)) * 0.5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net.Entry(c.row, c.column), c.value) << c.row << ", " << c.column;
}

// ---- The choices ---------------------------------------------------------------------------

// The stored choices as the chain reads them, each set after a real residual evaluation.
TEST(SimulationJacobian, StoredChoices) {
  // Columns 34 and 35 enter only through their sum.
  {
    Net net;
    ASSERT_TRUE(net.Evaluate());
    for (int row : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 39, 40})
      EXPECT_EQ(net.Entry(row, 34), net.Entry(row, 35)) << "row " << row;
  }
  // Row 7 by W[1500]: (column 22, 35, 36).
  const struct {
    double open, c22, c35, c36;
  } switches[] = {{0.0, 0.0, 1.0, 0.0}, {1.0, -1.0, 0.0, 1.0}, {-2.5, -1.0, 0.0, 1.0}};
  for (const auto& c : switches) {
    Net net;
    net.call.W[1500] = c.open;
    ASSERT_TRUE(net.Evaluate());
    EXPECT_EQ(net.Entry(7, 22), c.c22) << c.open;
    EXPECT_EQ(net.Entry(7, 35), c.c35) << c.open;
    EXPECT_EQ(net.Entry(7, 36), c.c36) << c.open;
  }
  // A low-flow cell (EchangeurAPlaques1D2 cell 4) has no friction derivatives, so its own
  // temperature row is 1.0 exactly; nothing is evaluated that could fail.
  {
    Net net;
    const jacobiantest::System sys = NetworkSystem();
    std::vector<double> r(N);
    ASSERT_TRUE(sys.residuals(net.call, r.data()));
    net.MID(CSideCellValuesMID(kCSides[CSideD2], 4) + CellLowFlow) = 1.0;
    net.call.W[kCSides[CSideD2].cells[3].qmc] = 0.0;  // a power of 0 would fail
    ASSERT_TRUE(net.Chain());
    for (int slot : {23025, 23037, 23071}) EXPECT_EQ(net.MID(slot), 0.0) << slot;
    EXPECT_EQ(net.Entry(12, 0), 1.0);
    EXPECT_NE(net.Entry(14, 2), 1.0);
  }
  // VanneFuite's flow slope from the test the residual evaluation stored: eps up to the
  // threshold, the threshold itself included, and 2 |Q| above it.
  for (double factor : {1.0, 2.0}) {
    Net net;
    const NetworkValve& v = kNetworkValves[NetVanneFuite];
    const double eps = net.call.DP[v.eps], Q = factor * eps;
    net.call.W[v.flow] = Q;
    ASSERT_TRUE(net.Evaluate());
    const double* t = MIDPointer(net.call.data.get(), NetworkValveValuesMID(v));
    EXPECT_EQ(t[ValveFlag], factor > 1.0 ? 1.0 : 0.0);
    EXPECT_EQ(net.Entry(8, 37), -(t[ValveInverse] * 1.733e12 * (factor > 1.0 ? Q + Q : eps)))
        << factor;
  }
  // The stored flow directions: every propagation through an exchanger's cells carries -0.2
  // while its relation holds and 0.2 otherwise, so those entries change sign exactly.
  const struct {
    int relation;
    std::vector<int> rows, columns;
  } directions[] = {
      {126239, {0, 23, 26, 29, 31, 32}, {12, 13, 14, 17, 20, 21}},
      {126240, {10, 12, 15, 19, 39, 40}, {0, 1, 4, 7}},
  };
  for (const auto& d : directions) {
    Net net;
    ASSERT_TRUE(net.Evaluate());
    net.MID(d.relation) = 1.0;
    ASSERT_TRUE(net.Chain());
    const std::vector<double> held = net.Entries();
    net.MID(d.relation) = 0.0;
    ASSERT_TRUE(net.Chain());
    for (int i : d.rows)
      for (int j : d.columns) {
        if (!IsSimulation3Structural(i, j)) continue;
        const double own = i >= 12 && sim3structure::kOwnUnknowns[i - 12] == j ? 1.0 : 0.0;
        const double a = held[JacobianPosition(i, j, N)] - own, b = net.Entry(i, j) - own;
        EXPECT_NE(a, 0.0) << i << ", " << j;
        // An own entry 1.0 - x keeps x to the rounding of 1.0.
        EXPECT_NEAR(a, -b, own * 2e-16) << "relation " << d.relation << ": " << i << ", " << j;
      }
  }
}

// ---- Failures --------------------------------------------------------------------------------

// A zero density in a valve, a pressure loss and a cell ends the evaluation with the division
// message naming its text; the matrix keeps the caller's zeros.
TEST(SimulationJacobian, ZeroDensities) {
  const struct {
    const char* name;
    int mid;  // set to 0 after the residual evaluation, or -1
    int w;    // W slot set to 0, or -1
    const char* text;
  } cases[] = {
      {"VanneSerie1", 22844, -1, "/ ((VanneSerie1.pro.d^2)^2) = ("},
      {"PerteDP2", kNetworkLosses[NetPerteDP2].values + LossDivisor, -1,
       "(1.0) / ((2.0*(PerteDP2.A^2*PerteDP2.pro.d))^2) = (1) / (0)"},
      {"EchangeurAPlaques1D1 cell 1", -1, 510, "/ (EchangeurAPlaques1D1.proc[1].d) = ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Net net;
    const jacobiantest::System sys = NetworkSystem();
    std::vector<double> r(N);
    ASSERT_TRUE(sys.residuals(net.call, r.data()));
    if (c.mid >= 0) net.MID(c.mid) = 0.0;
    if (c.w >= 0) net.call.W[c.w] = 0.0;
    std::fill(Matrix(net.call), Matrix(net.call) + N * N, 5.0);
    MessageCapture messages;
    EXPECT_FALSE(net.Chain());
    EXPECT_TRUE(messages.Contains("Model error - division by zero: ")) << c.name;
    EXPECT_TRUE(messages.Contains(c.text)) << c.name;
    for (double e : net.Entries()) ASSERT_EQ(e, 0.0);
  }
}

// ---- The solve -------------------------------------------------------------------------------

struct SolveOutcome {
  bool follows;
  int residualEvaluations;
  bool mismatch;         // the solver's diagnostics reported a Jacobian element
  double scaledResidual;  // at the end point, in the solver's row scaling of that point
  double tolerance;       // the tolerance of the solves
};

// The Euclidean norm of the residuals at the point the solve left, each row scaled as the
// solver scales it from a Jacobian at that point: 1 / (1 + sum over j of |J_ij| (|x_j| +
// nominal_j)); the chain gives the Jacobian.
double ScaledResidualAtTheEnd(ModelCall& call) {
  const NonlinearSystemView v = NonlinearSystemOf(call.data.get(), SystemSimulation3);
  std::vector<double> r(v.residuals, v.residuals + N);
  std::fill(Matrix(call), Matrix(call) + N * N, 0.0);
  int result = -1;
  EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    result = dsmodelSimulationJacobian(MODEL_BLOCK_ARGS, Matrix(call), N);
  }));
  EXPECT_EQ(result, 0);
  double sum = 0.0;
  for (int i = 0; i < N; ++i) {
    double scale = 0.0;
    for (int j = 0; j < N; ++j)
      scale += std::fabs(Matrix(call)[JacobianPosition(i, j, N)]) *
               (std::fabs(call.W[kNetworkUnknowns[j].slot]) + kNetworkUnknowns[j].nominal);
    sum += (r[i] / (scale + 1.0)) * (r[i] / (scale + 1.0));
  }
  return std::sqrt(sum);
}

// The network solved with the chain (JacobianAnalytic) or with the solver's quotients, the
// diagnostics on, after the unit's initial call and one derivatives call, from that
// solution moved off: flows by 0.1 %, pressures by 0.02 %.
SolveOutcome SolveFromMovedSolution(int mode) {
  ModelCall call;
  EXPECT_TRUE(modeltest::MovedNetworkSolution(call));
  call.IUSER[1] |= KavNLDiagnosticsFlag;
  call.nonlinear().residualCounters[SystemSimulation3] = 0;
  MessageCapture messages;
  SolveOutcome o{};
  o.follows = modeltest::SolveNetworkIn(call, mode);
  o.residualEvaluations = call.nonlinear().residualCounters[SystemSimulation3];
  o.tolerance = call.nonlinear().NonlinearTolerance;
  o.mismatch = messages.Contains("Jacobian element(");
  EXPECT_EQ(call.head().nonlinearFailure, 0);
  o.scaledResidual = ScaledResidualAtTheEnd(call);
  return o;
}

// With the chain and with the solver's quotients the solve ends where the residuals, scaled as
// the solver scales them there, meet the acceptance tolerance sqrt(n) tol; with the chain the
// solve needs no more residual evaluations, and the diagnostics find no element that differs
// from the quotients.
TEST(SimulationJacobian, SolveEndsWithinTheAcceptanceTolerance) {
  const SolveOutcome analytic = SolveFromMovedSolution(JacobianAnalytic);
  const SolveOutcome quotients = SolveFromMovedSolution(JacobianDifferences);
  ASSERT_TRUE(analytic.follows);
  ASSERT_TRUE(quotients.follows);
  const double acceptance = std::sqrt(double(N)) * analytic.tolerance;
  EXPECT_LE(analytic.scaledResidual, acceptance) << analytic.scaledResidual;
  EXPECT_LE(quotients.scaledResidual, acceptance) << quotients.scaledResidual;
  EXPECT_LE(analytic.residualEvaluations, quotients.residualEvaluations)
      << analytic.residualEvaluations << " against " << quotients.residualEvaluations;
  EXPECT_FALSE(analytic.mismatch);
}

// ---- The kept terms --------------------------------------------------------------------------

// The terms the chain keeps at their places: VanneSerie1's valve terms, PerteDP2's loss terms,
// cell 1 of EchangeurAPlaques1D1, its side's direction and flow factors, the switch factors.
TEST(SimulationJacobian, KeptTerms) {
  for (double direction : {1.0, 0.0}) {
    Net net;
    net.MID(126239) = direction;
    net.call.W[1502] = 0.0;
    ASSERT_TRUE(net.Evaluate());
    const double* W = net.call.W.data();
    const double* DP = net.call.DP.data();
    auto M = [&net](int n) { return net.MID(n); };
    const double dp14d = SimulationDerivativeRecord(net.call.data.get(), 14)[FieldD];
    const double sgn201 = W[201] > 0 ? 1.0 : -1.0;
    const struct {
      int slot;
      double value;
    } kept[] = {
        {22874, dp14d * 1.733e12 * M(22843) * W[221]},
        {22875, M(22844) * M(22844)},
        {22876, M(22874) / M(22875)},
        {22877, 1.0 / M(22875)},
        {22878, M(22841) * W[217]},
        {22879, M(22876) - M(22878)},
        {22880, M(22766) * M(22767)},
        {22881, M(22768) * M(22768)},
        {22882, 1.0 / M(22881)},
        {22883, W[2343] * (M(22765) == 0 ? DP[1031] : M(22764) + W[201] * sgn201)},
        {22886, 1E-009 <= W[479] ? 0.0 : 1.0},
        {22887, M(22789) * M(22789)},
        {22888, 1.0 / M(22887)},
        {22889, -M(22888) * M(22785) * W[478] * (M(22886) == 0 ? 1.0 : 0.0)},
        {22891, direction == 0 ? 0.2 : -0.2},
        {22892, M(22876) + M(22878)},
        {22896, ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport::visc_dT_derf(
                    W[510], W[509], 0.0, 1.0)},
        {22897, ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport::visc_dT_derf(
                    W[510], W[509], 1.0, 0.0)},
        {22946, W[166] > 0 ? 1.0 : -1.0},
        {22947, M(22786) * M(22946)},
        {22948, M(22790) * M(22946)},
        {23009, W[1500] == 0 ? 0.0 : 1.0},
        {23099, 1.0},
        {23100, -1.0},
        {23101, 0.0},
    };
    for (const auto& k : kept) EXPECT_EQ(M(k.slot), k.value) << k.slot << " at " << direction;
  }
}

}  // namespace
