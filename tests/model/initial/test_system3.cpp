// The on/off valve branch initialization.nonlinear[3] in the initial-equation block on the real
// record: its table, its residuals at chosen points with their branches and failures, its
// inline Jacobian against difference quotients of the residuals, and its solve by the real
// solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "media/fluid.h"
#include "model/initial/system3.h"
#include "model/kit/model_blocks.h"
#include "solvers/nonlinear_words.h"
#include "source/timeevents.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;

const double NaN = std::nan("");

constexpr int kOpen1 = 1556, kOpen2 = 1436;  // W: the valves' open commands
constexpr int kQ3 = 109, kQ4 = 1373, kQ = 1430;  // W: SourceP3.Q, SourceP4.Q, VolumeC3.Cs.Q
constexpr int kH3 = 121, kH4 = 1385, kHout = 1431;  // W: the connector enthalpies
constexpr int kRatio = 2290;                       // W: section ratio of the inlet e1
constexpr int kTankH = 46;                         // X: Bache1.h

void PrepareInitial(ModelCall& call) {
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
}

std::string FirstError(const MessageCapture& m) {
  for (const modeltest::Message& x : m.Messages())
    if (x.level == 2) return x.text;
  return "";
}

using Vector = std::array<double, InitialSystem3Size>;
using Matrix = std::array<double, InitialSystem3Size * InitialSystem3Size>;  // i + 5 j

// The residual and Jacobian callables at a point, on an instance whose block ran once at the
// default data (the branch's inputs computed, both valves closed, the system solved).
struct Branch {
  explicit Branch(double level = NaN)
      : s(NonlinearSolveOf(TableOf(InitialBranchSystem), call.data.get(), call.X.data(),
                           call.W.data(), call.IUSER.data(), &call.QiErr)) {
    PrepareInitial(call);
    EXPECT_TRUE(call.RunBlocksBeforeInitialEquations());
    // The level, below the inlet e1: the parameter's, or the one given.
    call.X[45] = std::isnan(level) ? call.DP[1011] : level;
    EXPECT_TRUE(call.RunBlock(dsmodelInitialEquations));
    EXPECT_EQ(call.QiErr, 0);
  }
  void Set(const Vector& x) {
    for (int i = 0; i < InitialSystem3Size; ++i)
      SlotOf(s, InitialBranchSystem.unknowns[i].slot) = x[i];
  }
  Vector Residuals(const Vector& x) {
    Set(x);
    bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      InitialBranchResidual{DP, Z}(s);
    });
    EXPECT_TRUE(ok);
    Vector r;
    std::copy(s.store.residuals, s.store.residuals + InitialSystem3Size, r.begin());
    return r;
  }
  Matrix Jacobian(const Vector& x) {
    Residuals(x);
    std::fill(s.store.jacobian, s.store.jacobian + 25, 0.0);
    int result = -1;
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      result = InitialBranchJacobian{DP}(s);
    }));
    EXPECT_EQ(result, 0);
    Matrix J;
    std::copy(s.store.jacobian, s.store.jacobian + 25, J.begin());
    return J;
  }
  // The whole solve of the table's system by the frame; false when the block would end.
  bool Solve(const NonlinearSystemTable<InitialSystem3Size>& table) {
    bool solved = false;
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      solved = SolveNonlinearSystem(table, modelData, X, W, IUSER, QiErr,
                                    InitialBranchResidual{DP, Z}, InitialBranchJacobian{DP});
    }));
    return solved;
  }
  double* Helper() { return HelperVar(call.data.get()); }
  ModelCall call;
  NonlinearSolve s;
};

// A point: pressures above the sources' outlet, flows and VolumeC3's enthalpy.
Vector At(double q, double q4, double h = 80000.0) { return {220000.0, 120000.0, q, q4, h}; }

// Guards the table handed to the solver.
TEST(InitialSystem3, Table) {
  const NonlinearSystemTable<InitialSystem3Size>& t = InitialBranchSystem;
  EXPECT_STREQ(t.tag, "Tag: initialization.nonlinear[3]");
  EXPECT_EQ(t.system + 1, 3);
  EXPECT_EQ(t.mode, JacobianAnalytic);
  const char* names[] = {"VanneTOR1.Pm", "PerteDP7.C2.P", "VolumeC3.Cs.Q", "SourceP4.Q",
                         "VolumeC3.h"};
  const double nominals[] = {100000.0, 100000.0, 1.0, 1.0, 1.0};
  for (int i = 0; i < InitialSystem3Size; ++i) {
    EXPECT_STREQ(t.names[i], names[i]);
    EXPECT_EQ(t.nominals[i], nominals[i]);
  }
  EXPECT_STREQ(t.unknowns[0].bounds.minText, "VanneTOR1.Pm >= 0.0");
  EXPECT_STREQ(t.unknowns[1].bounds.minText, "PerteDP7.C2.P >= 0.0");
}

// Guards the branches of the residuals, one prepared instance, each case changing its inputs
// from the default data: closed valves take their flow laws with the records still computed
// and checked; a zero outlet flow takes relation 44 false and 45 true; a flow on its threshold
// the linear law; a NaN command the open law; relations kept from an earlier event (no event
// call) decide the enthalpies and empty column 4 where they select no unknown.
TEST(InitialSystem3, Branches) {
  Branch b;
  ModelCall& call = b.call;
  double* W = call.W.data();
  const double* DP = call.DP.data();
  double* H = b.Helper();

  {
    // As at the block's last evaluation, with no hysteresis offset: relation 44 (>) false,
    // relation 45 (>=) true.
    SCOPED_TRACE("VolumeC3.Cs.Q exactly 0.0");
    b.Residuals(At(0.0, 0.0));
    EXPECT_EQ(H[1814], 0.0);
    EXPECT_EQ(W[kHout], call.X[kTankH]);
    EXPECT_EQ(W[kRatio], 1.0);
  }
  {
    SCOPED_TRACE("both valves closed");
    W[kOpen1] = W[kOpen2] = 0.0;
    std::fill(H + 109272, H + 109292, NaN);  // the valves' records
    W[131] = W[1395] = NaN;
    const Vector x = At(0.7, -0.2);
    const Vector r = b.Residuals(x);
    EXPECT_EQ(r[0], W[kQ3] - DP[34]);
    EXPECT_EQ(r[1], W[kQ4] - DP[793]);
    EXPECT_EQ(W[kQ3], 0.7 - -0.2);
    const FluidPropertiesPh v1 = Fluid::Ph(x[0], W[kH3], 0, 1);
    EXPECT_EQ(H[109272 + 1], v1.d);
    EXPECT_EQ(W[131], v1.d);
    EXPECT_EQ(W[1395], H[109282 + 1]);
    EXPECT_FALSE(std::isnan(W[1395]));
    const Matrix J = b.Jacobian(x);
    const double row0[] = {0.0, 0.0, 1.0, -1.0, 0.0}, row1[] = {0.0, 0.0, 0.0, 1.0, 0.0};
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(J[0 + 5 * j], row0[j]) << "(0, " << j << ")";
      EXPECT_EQ(J[1 + 5 * j], row1[j]) << "(1, " << j << ")";
    }
    // The records' checks run while closed: a bad record of VanneTOR2 fails its first check.
    MessageCapture messages;
    call.DP[794] = 2.0;  // the refrigerant: no heat capacity in its record
    EXPECT_FALSE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      b.Set(x);
      InitialBranchResidual{DP, Z}(b.s);
    }));
    EXPECT_EQ(FirstError(messages), "VanneTOR2.pro_rec2.207_.cp >= 1E-009");
    call.DP[794] = 1.0;
  }
  {
    SCOPED_TRACE("flows on their thresholds");
    W[kOpen1] = W[kOpen2] = 1.0;
    const double eps1 = DP[36], eps2 = DP[795], eps7 = DP[810];
    ASSERT_EQ(eps1, eps7);
    const Vector x = At(eps1 + eps2, eps2);  // SourceP3.Q = eps1, SourceP4.Q = eps2
    const Vector r = b.Residuals(x);
    ASSERT_EQ(W[kQ3], eps1);
    EXPECT_EQ(r[0], W[128] - ((0.5 * DP[33]) * (W[kQ3] * eps1)) / W[131]);
    EXPECT_EQ(r[1], W[1392] - ((0.5 * DP[792]) * (W[kQ4] * eps2)) / W[1395]);
    EXPECT_EQ(H[1816], 1.0);  // |VolumeC3.Cs.Q| = 0.002 > PerteDP7.eps
    const Matrix J = b.Jacobian(x);
    EXPECT_EQ(J[0 + 5 * 2], -((0.5 * DP[33]) * eps1) / W[131]);
    EXPECT_EQ(J[1 + 5 * 3], -((0.5 * DP[792]) * eps2) / W[1395]);
    // PerteDP7's flow on its threshold.
    const Vector y = At(eps7, 0.0);
    b.Jacobian(y);
    EXPECT_EQ(H[1816], 0.0);
    EXPECT_EQ(H[1817], W[1446] * (eps7 * eps7));
    EXPECT_EQ(b.s.store.jacobian[3 + 5 * 2], (H[1820] * W[1446]) * eps7);
    // Just above it, Q |Q| and the slope 2 |Q|.
    const double above = std::nextafter(eps7, 1.0);
    b.Jacobian(At(above, 0.0));
    EXPECT_EQ(H[1816], 1.0);
    EXPECT_EQ(H[1817], W[1446] * (above * above));
    EXPECT_EQ(b.s.store.jacobian[3 + 5 * 2], (H[1820] * W[1446]) * (above + above));
  }
  {
    SCOPED_TRACE("NaN open command");
    W[kOpen1] = NaN;
    W[kOpen2] = 0.0;
    const Vector r = b.Residuals(At(3.0, 1.0));
    EXPECT_EQ(r[0], W[128] - ((0.5 * DP[33]) * (2.0 * 2.0)) / W[131]);
    EXPECT_EQ(r[1], W[kQ4] - DP[793]);
  }
  {
    SCOPED_TRACE("relations 43 and 46 true, 44 false, kept from the last event");
    W[kOpen1] = W[kOpen2] = 1.0;
    call.head().eventActive = 0;
    ModelNamedAreas& a = call.named();
    a.relationState[43] |= 1;  // bit 0 holds the truth
    a.relationState[44] &= ~1;
    a.relationState[46] |= 1;
    const Vector x = At(5.0, 2.0);
    const Matrix J = b.Jacobian(x);
    EXPECT_EQ(W[kH3], W[110]);
    EXPECT_EQ(W[kH4], W[1374]);
    EXPECT_EQ(W[kHout], call.X[kTankH]);
    for (int i : {0, 1, 3}) EXPECT_EQ(J[i + 5 * 4], 0.0) << "(" << i << ", 4)";
    EXPECT_EQ(J[2 + 5 * 4], 0.0);
    EXPECT_NE(J[0 + 5 * 0], -2.0);  // the density term of the open valve
    call.head().eventActive = 1;
  }
}

// Guards the failures: a zero divisor in the evaluation is caught by the guard, reported with
// its pair of texts, and the solver gives up at the first point (QiErr 1); a failed load check
// runs before the guard and ends the call.
TEST(InitialSystem3, Failures) {
  const struct {
    const char* what;
    int w;  // W slot set to 0.0 after the block ran
    const char* text;
  } cases[] = {
      {"PerteDP7.A", 1444,
       "Model error - division by zero: (1.0) / (2.0*(PerteDP7.A^2*PerteDP7.pro.d)) = (1) / (0)"},
      {"Bache1.pro.d", 2299, "Model error - division by zero: (1.0) / (Bache1.pro.d) = (1) / (0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Branch b;
    ModelCall& call = b.call;
    PrepareInitial(call);
    call.W[c.w] = 0.0;
    MessageCapture messages;
    EXPECT_FALSE(b.Solve(InitialBranchSystem));
    EXPECT_EQ(call.QiErr, 1);
    EXPECT_TRUE(messages.Contains(c.text)) << FirstError(messages);
    EXPECT_TRUE(messages.Contains(FirstEvaluationFailedText));
  }
  {
    SCOPED_TRACE("load check");
    Branch b;
    ModelCall& call = b.call;
    call.W[129] = -1.0;  // the same initialisation: no start value replaces it
    MessageCapture messages;
    EXPECT_FALSE(call.RunBlock(dsmodelInitialEquations));
    ASSERT_FALSE(messages.Messages().empty());
    EXPECT_TRUE(messages.Contains("VanneTOR1.Pm >= 0.0")) << FirstError(messages);
    EXPECT_EQ(messages.Messages().back().text, "Value is: -1");
    EXPECT_FALSE(messages.Contains(FirstEvaluationFailedText));
  }
}

// Guards the sixteen entries of the inline Jacobian against central difference quotients of
// the residuals at four points: valves open and closed, flows above and below their
// thresholds, flows of both signs. The density derivatives of the property function follow the
// IF97 derivatives while the density itself takes its temperature from the backward equation,
// so entries through them differ by up to 3e-4 relative; the tolerance is 1e-3 relative to the
// larger of the two, with 1e-12 absolute for entries that are 0 up to rounding. The steps stay
// inside each flow's branch; the other nine entries are exactly 0.
TEST(InitialSystem3, JacobianAgainstDifferenceQuotients) {
  const struct {
    const char* what;
    double open1, open2;
    Vector x;
    double flowStep;
  } points[] = {
      {"open, above the thresholds", 1.0, 1.0, At(5.0, 2.0), 1e-3},
      {"open, below the thresholds", 1.0, 1.0, At(0.0008, 0.0003), 1e-4},
      {"closed, reverse SourceP4", 0.0, 0.0, At(0.5, -0.2), 1e-3},
      {"VanneTOR1 open, reverse flows", 1.0, 0.0, At(-2.0, 1.0), 1e-3},
  };
  const int zeros[][2] = {{0, 1}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 3}, {4, 0}, {4, 3}, {4, 4}};
  Branch b;
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    b.call.W[kOpen1] = p.open1;
    b.call.W[kOpen2] = p.open2;
    const Matrix J = b.Jacobian(p.x);
    const double steps[] = {1.0, 1.0, p.flowStep, p.flowStep, 1.0};
    for (int j = 0; j < InitialSystem3Size; ++j) {
      Vector up = p.x, down = p.x;
      up[j] += steps[j];
      down[j] -= steps[j];
      const Vector ru = b.Residuals(up), rd = b.Residuals(down);
      for (int i = 0; i < InitialSystem3Size; ++i) {
        const double quotient = (ru[i] - rd[i]) / (2 * steps[j]);
        const double entry = J[i + 5 * j];
        EXPECT_NEAR(entry, quotient,
                    1e-3 * std::max(std::fabs(entry), std::fabs(quotient)) + 1e-12)
            << "(" << i << ", " << j << ")";
      }
    }
    for (const auto& z : zeros) EXPECT_EQ(J[z[0] + 5 * z[1]], 0.0);
  }
}

// Guards the trigger: an evaluation for a status outside 2 and -19..-11 forms the residuals
// and leaves the matrix as it was; the first status of a solve, -11, forms it.
TEST(InitialSystem3, JacobianOnlyWhenAsked) {
  Branch b;
  b.call.W[kOpen1] = 1.0;
  b.Set(At(5.0, 2.0));
  const struct {
    int status;
    bool formed;
  } cases[] = {{1, false}, {3, false}, {-20, false}, {-10, false}, {2, true}, {-19, true},
               {-11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    std::fill(b.s.store.jacobian, b.s.store.jacobian + 25, 7.0);
    std::fill(b.s.store.residuals, b.s.store.residuals + 5, 7.0);
    b.s.status = c.status;
    EXPECT_TRUE(b.call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      EXPECT_EQ(SolveEvaluate(b.s, InitialBranchResidual{DP, Z}, InitialBranchJacobian{DP}), 0);
    }));
    EXPECT_NE(b.s.store.residuals[0], 7.0);
    EXPECT_EQ(b.s.store.jacobian[5], c.formed ? 0.0 : 7.0);  // (0, 1)
    EXPECT_EQ(b.s.store.jacobian[0] == 7.0, !c.formed);
  }
}

// Guards the solve by the real solver with the inline Jacobian. At the default data both
// valves are closed and the declared starts are the solution: every residual is exactly 0
// (listed). With VanneTOR1 open the branch carries about 563 kg/s: from a start off the zero
// flow the solver converges (past evaluations whose property call fails, which the guard hands
// back) and the variables satisfy the component laws; from the declared
// starts (no flow, where relations 44 and 45 part and every flow law has its small linear
// slope) the plain solve and its homotopy fail, with the solver's report and QiErr 1.
TEST(InitialSystem3, Solve) {
  {
    Branch b;
    const double* r = NonlinearSystemOf(b.call.data.get(), SystemInitial3).residuals;
    for (int i = 0; i < InitialSystem3Size; ++i) {
      std::printf("initialization.nonlinear[3] r%d at the declared starts: %g\n", i, r[i]);
      EXPECT_EQ(r[i], 0.0) << "r" << i;
    }
    EXPECT_EQ(b.call.W[129], 200650.0);
    EXPECT_EQ(b.call.X[38], 100000.0);
  }
  const struct {
    const char* what;
    double flowStart;
    bool solved;
  } cases[] = {{"from 1 kg/s", 1.0, true}, {"from the declared starts", 0.0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Branch b(0.5);  // low: the level regulator's fill valve open
    ModelCall& call = b.call;
    PrepareInitial(call);
    call.W[kOpen1] = 1.0;
    NonlinearSystemTable<InitialSystem3Size> t = InitialBranchSystem;
    t.unknowns[2].start = c.flowStart;
    MessageCapture messages;
    EXPECT_EQ(b.Solve(t), c.solved);
    EXPECT_EQ(call.QiErr, c.solved ? 0 : 1);
    if (!c.solved) {
      EXPECT_TRUE(messages.Contains(GlobalHomotopyText));
      bool reported = false;  // the solver's report names the unknowns
      for (const modeltest::Message& m : messages.Messages())
        reported = reported || m.text.rfind("VolumeC3.Cs.Q = ", 0) == 0;
      EXPECT_TRUE(reported);
      continue;
    }
    EXPECT_FALSE(messages.Contains(FirstEvaluationFailedText));
    const double* W = call.W.data();
    const double* DP = call.DP.data();
    const double Q = W[kQ];
    EXPECT_NEAR(Q, 562.54928, 1e-5);
    EXPECT_NEAR(W[kQ4], DP[793], 1e-9);  // VanneTOR2 closed
    EXPECT_EQ(W[kQ3], Q - W[kQ4]);
    EXPECT_NEAR(DP[29] - W[142], 0.5 * DP[33] * Q * Q / W[131], 1e-6);
    EXPECT_NEAR(W[142] - W[1455], W[1446] * Q * Q / (2 * W[1444] * W[1444] * W[1459]), 1e-6);
    EXPECT_NEAR(W[1455] - DP[1003], 0.5 * DP[1013] * Q * Q / W[2299], 1e-6);
    EXPECT_NEAR(call.X[38], W[110], 1e-6);  // VolumeC3 holds source 3's water
  }
}

}  // namespace
