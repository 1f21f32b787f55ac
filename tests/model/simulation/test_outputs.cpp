// The block dsmodelOutputs on the real record, run as dsmodelBody runs it: the reset signals
// of the pump-command sequences, the tank outlet with its system ".nonlinear[1]" (solved by
// the real solver), the closing initial sections and the clause that ends the simulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/data/start_values.h"
#include "model/kit/model_blocks.h"
#include "model/simulation/system_tank_outlet.h"
#include "source/messages.h"
#include "source/simulator.h"
#include "tests/model/exchanger_fixture.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

const double NaN = std::nan("");
const double Pi = 3.141592653589793;

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

int Count(const MessageCapture& m, const std::string& text) {
  return static_cast<int>(
      std::count_if(m.Messages().begin(), m.Messages().end(),
                    [&](const modeltest::Message& x) { return x.text == text; }));
}

// The record as the sections before this block leave it: the start values of the auxiliary
// variables, what the derivatives level needs, and the tank level's start.
void PrepareOutlet(ModelCall& call) {
  modeltest::PrepareExchanger(call);
  call.X[45] = call.DP[1011];
}

// The block on an initial call, inside the initial-equation section the earlier blocks opened.
bool RunInitial(ModelCall& call) {
  call.PrepareInitialCall(2);
  return call.RunBlock(dsmodelOutputs);
}

// The block between events, inside the section left open before it.
bool RunContinued(ModelCall& call, int sectionActive = 1) {
  call.PrepareContinuous(1);
  return call.RunBlock(dsmodelOutputs, sectionActive);
}

// ---- The pump-command sequences ----------------------------------------------------------

// Guards TPL.RAZ1 of each sequence: reset (output 0.0) while the compared signal equals the
// command, the data input otherwise, a NaN counting as different; and the timer output from
// its source, which sequences 2 and 3 take from their parameter.
TEST(PumpSequences, TplRaz1AndTimer) {
  struct Sequence {
    int compared, command, data, output, outputCopy;
    int timerSource, timerParameter, timerOutput;
  } sequences[] = {
      {1819, 1740, 1818, 1846, 1849, 1811, -1, 1810},
      {1944, 1744, 1943, 1971, 1974, 1936, 965, 1935},
      {2069, 1748, 2068, 2096, 2099, 2061, 979, 2060},
  };
  struct Case {
    const char* what;
    double compared, command;
    bool passes;
  } cases[] = {
      {"equal", 1.0, 1.0, false}, {"different", 1.0, 0.0, true}, {"NaN compared", NaN, 1.0, true}};
  const double data = 0.75;
  const double timer = 0.25;
  for (const Sequence& q : sequences) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", output W[" + std::to_string(q.output) + "]");
      ModelCall call;
      call.W[q.compared] = c.compared;
      call.W[q.command] = c.command;
      call.W[q.data] = data;
      if (q.timerParameter < 0) {
        call.W[q.timerSource] = timer;
      } else {
        call.W[q.timerSource] = -1;
        call.DP[q.timerParameter] = timer;
      }
      ASSERT_TRUE(RunContinued(call));
      const double expected = c.passes ? data : 0.0;
      EXPECT_EQ(call.W[q.output], expected);
      EXPECT_EQ(call.W[q.outputCopy], expected);
      EXPECT_EQ(call.W[q.timerOutput], timer);
    }
  }
}

// Guards RAZ2: its output is 0.0 for every pair of its inputs (DP[941], W[1709]), NaN
// included, and its reset reads DP[941], copied into W[1756] before, not W[1756] itself.
TEST(PumpSequences, Raz2AlwaysZero) {
  const int outputs[] = {1869, 1994, 2119};
  const int copies[] = {1872, 1997, 2122};
  const int resets[] = {1876, 2001, 2126};
  struct Case {
    double common, shared;
  } cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {NaN, 0}, {0, NaN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.common) + ", " + std::to_string(c.shared));
    ModelCall call;
    call.DP[941] = c.common;
    call.W[1709] = c.shared;
    call.W[1756] = 1.0;  // overwritten from DP[941]
    for (int w : outputs) call.W[w] = 5.0;
    ASSERT_TRUE(RunContinued(call));
    EXPECT_TRUE(Same(call.W[1756], c.common));
    const double reset =
        std::isnan(c.common) || std::isnan(c.shared) || c.common != 0 || c.shared != 0 ? 1.0 : 0.0;
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(call.W[outputs[k]], 0.0) << "W[" << outputs[k] << "]";
      EXPECT_EQ(call.W[copies[k]], 0.0) << "W[" << copies[k] << "]";
      EXPECT_EQ(call.W[resets[k]], reset) << "W[" << resets[k] << "]";
    }
  }
}

// Guards that the sequences belong to the open section: with SectionActive 0 none of their
// slots, nor the common signal, changes.
TEST(PumpSequences, NothingOutsideTheSection) {
  ModelCall call;
  for (int w = 1700; w < 2152; ++w) call.W[w] = 3.5;
  call.DP[941] = call.DP[965] = call.DP[979] = 1.0;
  ASSERT_TRUE(RunContinued(call, 0));
  for (int w = 1700; w < 2152; ++w) EXPECT_EQ(call.W[w], 3.5) << "W[" << w << "]";
}

// ---- The tank outlet ---------------------------------------------------------------------

// Guards the filling angle of outlet 1: pi/2 above zs1 + ds1/2 (the lower relation 48 is
// then not evaluated), -pi/2 below zs1 - ds1/2, the arcsine of 0.5 (z - zs1) / ds1 between;
// a zero ds1 in the middle branch is a division by zero with the model's texts.
TEST(TankOutlet, OpeningAngle) {
  const double zs1 = 2.0, ds1 = 0.4;
  struct Case {
    const char* what;
    double z;
    double theta;
    bool lowerEvaluated;
  } cases[] = {
      {"above", 2.3, Pi / 2, false},
      {"below", 1.7, -Pi / 2, true},
      {"at the axis", zs1, 0.0, true},
      {"between", 2.1, std::asin(0.5 * (2.1 - zs1) / ds1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall call;
    PrepareOutlet(call);
    call.DP[1006] = zs1;
    call.DP[1009] = ds1;
    call.X[45] = c.z;
    call.Z[94] = call.Z[95] = 123.0;
    call.named().relationActive[48] = 7;
    ASSERT_TRUE(RunInitial(call));
    EXPECT_EQ(call.QiErr, 0);
    EXPECT_EQ(call.W[2296], c.theta);
    EXPECT_EQ(call.named().relationActive[48] == 1, c.lowerEvaluated);
    EXPECT_EQ(call.Z[94] != 123.0 && call.Z[95] != 123.0, c.lowerEvaluated);
  }

  MessageCapture messages;
  ModelCall call;
  PrepareOutlet(call);
  call.DP[1006] = zs1;
  call.DP[1009] = 0.0;
  call.X[45] = zs1;
  EXPECT_FALSE(RunInitial(call));
  EXPECT_TRUE(messages.Contains(
      "Model error - division by zero: (0.5*(Bache1.z-Bache1.zs1)) / (Bache1.ds1) = (0) / (0)"));
}

// f(x) and J(x) of ".nonlinear[1]" through its callables, at the record the block left.
struct OutletSystem {
  explicit OutletSystem(ModelCall& c)
      : call(c),
        s(NonlinearSolveOf(TableOf(TankOutletSystem), c.data.get(), c.X.data(), c.W.data(),
                           c.IUSER.data(), &c.QiErr)) {}
  struct Values {
    double r[2];
    double friction;  // W[1351], the flow's part of the pipe's loss
    double loss;      // W[1352]
  };
  Values At(double P, double Q) {
    call.W[1357] = P;
    call.W[1326] = Q;
    TankOutletResidual{call.DP.data(), call.Z.data()}(s);
    return {{s.store.residuals[0], s.store.residuals[1]}, call.W[1351], call.W[1352]};
  }
  std::vector<double> Jacobian(double P, double Q) {
    At(P, Q);
    std::fill(s.store.jacobian, s.store.jacobian + 4, 0.0);
    EXPECT_EQ(TankOutletJacobian{call.DP.data()}(s), 0);
    return {s.store.jacobian, s.store.jacobian + 4};
  }
  ModelCall& call;
  NonlinearSolve s;
};

// Guards the inline Jacobian against central difference quotients of the residual, at flow
// out of the tank, into it and below both thresholds (where both laws are linear), once with
// the pipe's outlet 2 m above its inlet and once level. Each step stays inside its regime: the
// laws have a kink at |Q| = threshold, and a quotient across Q = 0 would flip relations 49
// and 50. In Q both laws are exactly quadratic or linear, so the step can be large; the
// pressure is the tank's at the outlet, so the pressure difference adds no rounding to
// residual 2. Residual 1 is P - (P0 + loss): its slopes are read on the loss (1 - dloss/dP)
// and on its friction part (the altitude term has no flow in it), since P itself would round
// the loss slope away.
// Relative tolerance 1e-6; 1e-3 for dloss/dP, which goes through the fluid's density slope:
// the property derivative follows the IF97 derivatives, while the density at (p, h) takes its
// temperature from the backward equation, and the two slopes differ by 8e-4 here.
TEST(TankOutlet, JacobianAgainstDifferenceQuotients) {
  ModelCall call;
  PrepareOutlet(call);
  call.X[45] = call.DP[1006] + 0.05;  // a part of outlet 1 under water
  ASSERT_TRUE(RunInitial(call));
  ASSERT_GT(call.W[2296], 0.0);
  OutletSystem f(call);
  const double P = call.DP[1003] + call.W[2299] * call.DP[1018] * (call.X[45] - call.DP[1006]);
  const double hP = 100.0;
  struct Point {
    const char* what;
    double Q, hQ;
    double outletAltitude;  // DP[784], the inlet's DP[783] being 0
  } points[] = {{"flow out of the tank", 2.0, 0.5, 2.0},
                {"flow into the tank", -2.0, 0.5, 2.0},
                {"below both thresholds", 5e-4, 2.5e-4, 2.0},
                {"level pipe, flow out of the tank", 2.0, 0.5, 0.0}};
  const double tolerance = 1e-6;
  const double densitySlopeTolerance = 1e-3;
  for (const Point& p : points) {
    SCOPED_TRACE(p.what);
    call.DP[784] = p.outletAltitude;
    const std::vector<double> J = f.Jacobian(P, p.Q);
    const auto pPlus = f.At(P + hP, p.Q), pMinus = f.At(P - hP, p.Q);
    const auto qPlus = f.At(P, p.Q + p.hQ), qMinus = f.At(P, p.Q - p.hQ);
    const double dLossdP = (pPlus.loss - pMinus.loss) / (2 * hP);
    const double dr2dP = (pPlus.r[1] - pMinus.r[1]) / (2 * hP);
    const double dFrictiondQ = (qPlus.friction - qMinus.friction) / (2 * p.hQ);
    const double dr2dQ = (qPlus.r[1] - qMinus.r[1]) / (2 * p.hQ);
    ASSERT_NE(dLossdP, 0.0);
    EXPECT_NEAR(J[0] - 1.0, -dLossdP, densitySlopeTolerance * std::fabs(dLossdP));
    EXPECT_NEAR(J[1], dr2dP, tolerance * std::fabs(dr2dP));
    EXPECT_NEAR(J[2], -dFrictiondQ, tolerance * std::fabs(dFrictiondQ));
    EXPECT_NEAR(J[3], dr2dQ, tolerance * std::fabs(dr2dQ));
    EXPECT_NE(J[1], 0.0);
  }
}

// Guards the solve: the residuals as the solver scales them (residual i by
// 1 + sum_j |J_ij| (|x_j| + nominal_j)) meet the tight tolerance; residual 1 in Pa is small
// against the nominal pressure; the sink connector carries the tank's enthalpy for flow out of
// the tank and the sink's own otherwise, when the whole outlet section counts.
TEST(TankOutlet, Solve) {
  struct Case {
    const char* what;
    double z;      // 0: the start value
    double sinkP;  // 0: the data's
    int flow;      // sign of PuitsP4.Q, 0 when not known beforehand
  } cases[] = {{"the data's start point", 0, 0, 0},
               {"flow out of the tank", 5.0, 0, 1},
               {"flow into the tank", 0, 2e5, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall call;
    PrepareOutlet(call);
    if (c.z != 0) call.X[45] = c.z;
    if (c.sinkP != 0) call.DP[774] = c.sinkP;
    MessageCapture messages;
    ASSERT_TRUE(RunInitial(call));
    ASSERT_EQ(call.QiErr, 0);
    EXPECT_FALSE(messages.Contains(GlobalHomotopyText));
    const double P = call.W[1357], Q = call.W[1326];
    if (c.flow != 0) {
      EXPECT_EQ(Q > 0, c.flow > 0) << Q;
    }

    OutletSystem f(call);
    const std::vector<double> J = f.Jacobian(P, Q);
    const auto v = f.At(P, Q);
    const double x[2] = {P, Q}, nominal[2] = {100000.0, 1.0};
    double norm = 0;
    for (int i = 0; i < 2; ++i) {
      double sum = 0;
      for (int j = 0; j < 2; ++j) sum += std::fabs(J[i + 2 * j]) * (std::fabs(x[j]) + nominal[j]);
      norm += std::pow(v.r[i] / (1 + sum), 2);
    }
    const double tight = SolveTolerancesOf(f.s).tight;
    EXPECT_LE(std::sqrt(norm), std::sqrt(2.0) * tight);
    EXPECT_LT(std::fabs(v.r[0]), 1e-4 * 100000.0);
    if (Q > 0) {
      EXPECT_EQ(call.W[1338], call.X[46]);
    } else {
      EXPECT_EQ(call.W[1338], call.W[1327]);
      EXPECT_EQ(call.W[2292], 1.0);
    }
  }
}

// Guards the balances after the system: der(Bache1.h) is BH / (A rho z) while the level is
// above 1e-06 and 0.0 at it; der(Bache1.z) is BQ / (A rho).
TEST(TankOutlet, TankBalances) {
  for (double z : {3.11, 1e-06}) {
    SCOPED_TRACE(z);
    ModelCall call;
    PrepareOutlet(call);
    call.X[45] = z;
    call.W[18] = 2e5;  // VolumeA1.Ce2.h, so that BH is not 0
    ASSERT_TRUE(RunInitial(call));
    const double* W = call.W.data();
    const double h = call.X[46];
    EXPECT_EQ(W[2285], W[1430] * (W[1431] - h) + W[1304] * (W[1309] - h) - W[1326] * (W[1338] - h) -
                           W[17] * (W[18] - h));
    EXPECT_EQ(W[2284], W[1430] + W[1304] - W[1326] - W[17]);
    if (z > 1e-06) {
      EXPECT_NE(call.F[46], 0.0);
      EXPECT_EQ(call.F[46], W[2285] / (call.DP[1004] * W[2299] * z));
    } else {
      EXPECT_EQ(call.F[46], 0.0);
    }
    EXPECT_EQ(call.F[45], W[2284] / (call.DP[1004] * W[2299]));
  }
}

// Guards the singular balances: a zero tank area with a nonzero numerator ends the call with
// the model's texts, der(Bache1.h) first, der(Bache1.z) once the level is at its floor.
TEST(TankOutlet, SingularBalances) {
  struct Case {
    double z;
    const char* text;
  } cases[] = {
      {3.11,
       "Error: Singular inconsistent scalar system for der(Bache1.h) = ( -(if Bache1.z > 1E-006 "
       "then  -Bache1.BH else 0.0))/((if Bache1.z > 1E-006 then "
       "Bache1.A*Bache1.pro.d*Bache1.z else 1.0)) = "},
      {1e-06,
       "Error: Singular inconsistent scalar system for der(Bache1.z) = "
       "(Bache1.BQ)/(Bache1.A*Bache1.pro.d) = "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    MessageCapture messages;
    ModelCall call;
    PrepareOutlet(call);
    call.X[45] = c.z;
    call.W[18] = 2e5;
    call.DP[1004] = 0.0;
    EXPECT_FALSE(RunInitial(call));
    EXPECT_TRUE(messages.Contains(c.text));
  }
}

// The driver hands the runtime the instance's IUSER around a model call; the runtime's error
// report reads its value 1024 there.
struct DriverUserArrays {
  explicit DriverUserArrays(ModelCall& call) {
    runtimeSetUserArrays(call.DUSER.data(), call.IUSER.data());
  }
  ~DriverUserArrays() { runtimeSetUserArrays(nullptr, nullptr); }
};

// Guards a solve whose every evaluation fails (the fluid property at a NaN tank enthalpy):
// the first failure is reported and handed to the solver as -1, the block ends with the
// solver's failure, and no homotopy starts, since no starting residual exists; value 1024
// silences the frame's and the solver's texts and the error reports.
TEST(TankOutlet, FirstEvaluationFails) {
  for (int iuser1 : {0, KavNLQuietFlag}) {
    SCOPED_TRACE(iuser1);
    MessageCapture messages;
    ModelCall call;
    DriverUserArrays driver(call);
    PrepareOutlet(call);
    call.X[46] = NaN;
    call.IUSER[1] = iuser1;
    ASSERT_TRUE(RunInitial(call));
    EXPECT_EQ(call.QiErr, 1);
    EXPECT_EQ(call.head().homotopyActive, 0);
    EXPECT_EQ(Count(messages, FirstEvaluationFailedText), iuser1 == 0 ? 1 : 0);
    EXPECT_FALSE(messages.Contains(GlobalHomotopyText));
    if (iuser1 != 0) {
      // Only the failed condition inside the property call is left: the runtime sends it
      // before the report that 1024 silences.
      for (const modeltest::Message& m : messages.Messages()) EXPECT_EQ(m.text, "h == h");
    }
    EXPECT_EQ(call.callStatus, 0);  // nothing after the system ran

    // What the guard hands to the solver after this residual failed at the start.
    OutletSystem f(call);
    EXPECT_FALSE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      try {
        f.At(100000.0, 9.851012407281147e-28);
      } catch (const ModelError&) {
        SolveEvaluationFailed(f.s);
        throw;
      }
    }));
    EXPECT_EQ(f.s.status, -1);
  }
}

// Guards the failed plain solve: with the pipe's inlet 100 m above its outlet no solution
// keeps PerteDP3.C1.P >= 0, so the solve fails after good evaluations; the global-homotopy
// text is sent, but this model uses no homotopy operators, so the local homotopy runs
// instead (evaluations follow the text) and the driver's global homotopy is never asked for.
TEST(TankOutlet, FailedPlainSolveRunsTheLocalHomotopy) {
  MessageCapture messages;
  ModelCall call;
  PrepareOutlet(call);
  call.DP[783] = 100.0;
  ASSERT_TRUE(RunInitial(call));
  EXPECT_EQ(Count(messages, GlobalHomotopyText), 1);
  EXPECT_EQ(call.QiErr, 1);
  EXPECT_EQ(call.head().modelStatus, 0);
  EXPECT_EQ(call.head().homotopyActive, 0);
  int evaluationsAfter = 0;
  bool seen = false;
  for (const modeltest::Message& m : messages.Messages()) {
    if (seen && m.text == SolverRetryText) ++evaluationsAfter;
    seen = seen || m.text == GlobalHomotopyText;
  }
  EXPECT_GT(evaluationsAfter, 0);
}

// ---- The closing initial sections and the outputs ---------------------------------------

// Guards the 14 restores: each variable takes its saved initial value, which the discrete
// update of mode 2 then stores as its pre value.
TEST(ClosingSections, RestoredValuesReachTheDiscreteUpdate) {
  struct Restore {
    int w, slot, pre;
  } restores[] = {{1037, 1, 2},  {1036, 2, 3},   {1056, 4, 4},   {1055, 5, 5},   {1075, 7, 0},
                  {1074, 8, 1},  {2244, 9, 8},   {1738, 13, 41}, {1742, 15, 47}, {1746, 17, 74},
                  {1802, 20, 6}, {1927, 24, 59}, {2052, 28, 35}, {1572, 32, 24}};
  ModelCall call;
  PrepareOutlet(call);
  double* slots = InitialPreValues(call.data.get());
  for (const Restore& r : restores) {
    slots[r.slot] = 1.0;
    call.W[r.w] = 0.0;
    call.named().preValues[r.pre] = 0.0;
  }
  ASSERT_TRUE(RunInitial(call));
  for (const Restore& r : restores) {
    EXPECT_EQ(call.W[r.w], 1.0) << "W[" << r.w << "]";
    EXPECT_EQ(call.named().preValues[r.pre], 1.0) << "W[" << r.w << "]";
  }
}

// Guards the end of a global homotopy step: lambda below 1 or NaN ends the block with -996
// before the levels; lambda 1 switches the homotopy off and the levels follow. IUSER[10]
// keeps the tank outlet out of these calls.
TEST(ClosingSections, EndOfAGlobalHomotopyStep) {
  struct Case {
    double lambda;
    bool levels;
  } cases[] = {{0.5, false}, {NaN, false}, {1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lambda);
    ModelCall call;
    modeltest::PrepareExchanger(call);
    call.PrepareInitialCall(2);
    call.IUSER[10] = 1;
    call.head().homotopyActive = 1;
    call.head().homotopyLambda = c.lambda;
    ASSERT_TRUE(call.RunBlock(dsmodelOutputs));
    EXPECT_EQ(call.QiErr, c.levels ? 0 : -996);
    EXPECT_EQ(call.callStatus, c.levels ? 2 : 0);
    EXPECT_EQ(call.head().homotopyActive, c.levels ? 0 : 1);
    if (c.levels) {
      EXPECT_EQ(call.head().homotopyLambda, 1.0);
    }
  }
}

// Guards the clause that ends the simulation: the stop signal rising in an event iteration
// sends both texts once, asks for another iteration and gives QiErr -999; a signal already
// true at the initial call disarms the clause and ends nothing.
TEST(Outputs, StopSignal) {
  {
    MessageCapture messages;
    ModelCall call;
    modeltest::PrepareExchanger(call);
    call.PrepareEvent();
    call.named().whenEdgePre[0] = 1;
    call.W[973] = 1.0;
    ASSERT_TRUE(call.RunBlock(dsmodelOutputs));
    EXPECT_EQ(Count(messages, "Simulation successfully terminated"), 1);
    EXPECT_EQ(Count(messages, "End of simulation"), 1);
    EXPECT_EQ(call.head().iterateAgain, 1);
    EXPECT_EQ(call.QiErr, -999);
    EXPECT_EQ(call.named().whenEdgeNext[0], 0);
    EXPECT_EQ(call.callStatus, 2);  // the blocks run on
  }
  {
    MessageCapture messages;
    ModelCall call;
    PrepareOutlet(call);
    call.W[973] = 1.0;
    call.named().whenEdgePre[0] = call.named().whenEdgeNext[0] = 1;
    ASSERT_TRUE(RunInitial(call));
    EXPECT_EQ(call.named().whenEdgePre[0], 0);
    EXPECT_EQ(call.named().whenEdgeNext[0], 0);
    EXPECT_EQ(call.QiErr, 0);
    EXPECT_FALSE(messages.Contains("End of simulation"));
  }
}

}  // namespace
