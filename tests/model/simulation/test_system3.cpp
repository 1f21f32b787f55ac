// simulation.nonlinear[3], the network solve of the third derivative block, on the real record:
// its table of unknowns, its opening and start values through the block, and its residual body
// (flow balances and both exchangers' c-side chains) called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "media/water_if97.h"
#include "model/data/start_values.h"
#include "model/jacobians/simulation_chain.h"
#include "model/plant/exchanger_cside.h"
#include "model/plant/families.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/pump_heads.h"
#include "model/plant/valves.h"
#include "model/simulation/system3.h"
#include "solvers/nonlinear_words.h"
#include "source/messages.h"
#include "source/relations.h"
#include "tests/model/derivatives3_fixture.h"
#include "tests/model/model_fixture.h"
#include "tests/model/simulation_jacobian_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

const double NaN = std::numeric_limits<double>::quiet_NaN();

double& Discrete(ModelCall& call, int number) {
  return *DiscreteExpression(call.data.get(), number);
}
double& History(ModelCall& call, int pos) {
  return call.named().stepHistory[Simulation3HistoryFirst + pos];
}
double& HistoryPrevious(ModelCall& call, int pos) {
  return call.named().stepHistoryPrevious[Simulation3HistoryFirst + pos];
}
NonlinearSystemView Store(ModelCall& call) {
  return NonlinearSystemOf(call.data.get(), SystemSimulation3);
}

// The flows of the published start point: both exchangers' c sides carry VolumeD2.Cs1.Q's
// start, the bypass its own; VolumeD2.Ce.Q feeds all three.
using modeltest::kBypassFlow;
using modeltest::kExchangerFlow;

// The published start point (simulation_jacobian_fixture.h) and the cells' inputs for the
// stretch after the mixed system.
void StartPoint(ModelCall& call) {
  modeltest::NetworkStartPoint(call);
  modeltest::SetCellInputs(call);
}

// ---- The table of unknowns -----------------------------------------------------------------

// Guards the table handed to the solver: the unknowns in solver order with their names, slots,
// nominals and history entries, and the load checks each name implies (temperatures 200.0 to
// 6000.0, densities 1E-009 to 100000.0, pressures from 0.0, flows none).
TEST(Simulation3, UnknownTable) {
  enum Kind { T, D, P, Q };
  const struct {
    const char* name;
    int slot;
    Kind kind;
  } part[] = {
      {"EchangeurAPlaques1D2.proc[4].T", 826, T}, {"EchangeurAPlaques1D2.proc[4].d", 827, D},
      {"EchangeurAPlaques1D2.proc[3].T", 816, T}, {"EchangeurAPlaques1D2.proc[3].d", 817, D},
      {"EchangeurAPlaques1D2.proc[2].T", 806, T}, {"EchangeurAPlaques1D2.proc[2].d", 807, D},
      {"EchangeurAPlaques1D2.proc[1].T", 796, T}, {"EchangeurAPlaques1D2.proc[1].d", 797, D},
      {"PerteDP2.pro.d", 2355, D},                {"PerteDP6.pro.d", 1316, D},
      {"PerteDP4.pro.d", 390, D},                 {"VolumeD2.Ce.Q", 162, Q},
      {"EchangeurAPlaques1D1.proc[1].T", 509, T}, {"EchangeurAPlaques1D1.proc[1].d", 510, D},
      {"EchangeurAPlaques1D1.proc[2].T", 519, T}, {"EchangeurAPlaques1D1.proc[2].d", 520, D},
      {"EchangeurAPlaques1D1.proc[3].T", 529, T}, {"EchangeurAPlaques1D1.proc[3].d", 530, D},
      {"EchangeurAPlaques1D1.proc[4].T", 539, T}, {"EchangeurAPlaques1D1.proc[4].d", 540, D},
      {"EchangeurAPlaques1D1.proc[5].T", 549, T}, {"EchangeurAPlaques1D1.proc[5].d", 550, D},
      {"EchangeurAPlaques1D1.Pcc[1]", 438, P},    {"PerteDP8.pro.d", 1490, D},
      {"PerteDP5.pro.d", 1283, D},                {"VolumeA1.P", 10, P},
      {"PompeCentrifugeDyn3.Qv", 1218, Q},        {"PompeCentrifugeDyn3.pro.d", 1239, D},
      {"PompeCentrifugeDyn1.Qv", 1108, Q},        {"PompeCentrifugeDyn1.pro.d", 1129, D},
      {"PompeCentrifugeDyn2.Qv", 1163, Q},        {"PerteDP1.pro.d", 64, D},
      {"PerteDP1.C2.P", 60, P},                   {"PompeCentrifugeDyn2.pro.d", 1184, D},
      {"VolumeD2.Cs2.Q", 170, Q},                 {"VolumeD2.Cs1.Q", 166, Q},
      {"VolumeD2.P", 149, P},                     {"VolumeD3.Cs1.Q", 308, Q},
      {"EchangeurAPlaques1D2.Pcc[1]", 725, P},    {"EchangeurAPlaques1D2.proc[5].T", 836, T},
      {"EchangeurAPlaques1D2.proc[5].d", 837, D},
  };
  static_assert(std::size(part) == Simulation3UnknownCount, "41 unknowns");
  const NonlinearSystemTable<Simulation3UnknownCount>& t = kSimulation3System;
  EXPECT_STREQ(t.tag, "Tag: simulation.nonlinear[3]");
  EXPECT_EQ(t.system + 1, 7);
  EXPECT_EQ(t.mode, JacobianAnalytic);
  EXPECT_EQ(t.kind, SolveKind::FixPoint);
  const NonlinearSystemView v = NonlinearSystemOf(ModelCall().data.get(), SystemSimulation3);
  EXPECT_EQ(v.workLength, 1168);
  for (int i = 0; i < Simulation3UnknownCount; ++i) {
    const std::string name = part[i].name;
    const SystemUnknown& u = t.unknowns[i];
    EXPECT_EQ(t.names[i], name) << i;
    EXPECT_EQ(u.slot.array, ModelArray::W) << name;
    EXPECT_EQ(u.slot.index, part[i].slot) << name;
    EXPECT_EQ(u.history, 16 + i) << name;
    const double nominal[] = {320.0, 998.0, 100000.0, 1.0};
    EXPECT_EQ(t.nominals[i], nominal[part[i].kind]) << name;
    const AttributeBounds& b = u.bounds;
    switch (part[i].kind) {
      case T:
        EXPECT_EQ(b.minText, name + " >= 200.0");
        EXPECT_EQ(b.maxText, name + " <= 6000.0");
        EXPECT_EQ(b.min, 200.0);
        EXPECT_EQ(b.max, 6000.0);
        break;
      case D:
        EXPECT_EQ(b.minText, name + " >= 1E-009");
        EXPECT_EQ(b.maxText, name + " <= 100000.0");
        EXPECT_EQ(b.min, 1e-9);
        EXPECT_EQ(b.max, 100000.0);
        break;
      case P:
        EXPECT_EQ(b.minText, name + " >= 0.0");
        EXPECT_EQ(b.maxText, nullptr) << name;
        EXPECT_EQ(b.min, 0.0);
        break;
      case Q:
        EXPECT_EQ(b.minText, nullptr) << name;
        EXPECT_EQ(b.maxText, nullptr) << name;
        break;
    }
  }
}

// ---- Opening and start values -----------------------------------------------------------------

// The network's opening and start values, as the frame runs them before its first evaluation;
// false when a start value fails its check.
bool OpenNetwork(ModelCall& call) {
  return call.RunBlock([&call](auto&&...) {
    NonlinearSolve s = NonlinearSolveOf(TableOf(kSimulation3System), call.data.get(),
                                        call.X.data(), call.W.data(), call.IUSER.data(),
                                        &call.QiErr);
    SolveBegin(s);
    SolveRestart(s);
  });
}

// A settled instance whose next call is a continuous one: distinct upstream enthalpies, the
// network at its start values, history values last = previous = the start values.
void Settle(ModelCall& call) {
  StartPoint(call);
  for (int i = 0; i < Simulation3UnknownCount; ++i)
    History(call, i) = HistoryPrevious(call, i) = call.W[kNetworkUnknowns[i].slot];
  call.PrepareInitialCall(2);
  ASSERT_TRUE(OpenNetwork(call));
  call.time = 3.0;
  call.PrepareContinuous(2);
}

// Guards the start-value rule on the first unknown, EchangeurAPlaques1D2.proc[4].T (history
// previous 300, last 310 at times 1 and 2): the last value, or with IUSER[4] the extrapolation
// with its factor capped at 4.0 and not bounded below; no extrapolation without two increasing
// times (a NaN one included); the slots kept under the global homotopy with lambda > 0; under
// IUSER[3] the slot from the unknown vector; and a start density of 0 ends the call at its
// check.
TEST(Simulation3, StartValues) {
  const double p = 300.0, l = 310.0;
  const double kept = 333.0, saved = 345.0;
  enum Expect { Last, Extrapolated, Kept, Saved, Refused };
  const struct Case {
    const char* what;
    int iuser4;
    double previousTime, lastTime, time;
    int homotopy;
    double lambda;
    int iuser3;
    double density;  // history of proc[4].d
    Expect expect;
    double f;
  } cases[] = {
      {"IUSER[4] 0", 0, 1, 2, 3.5, 0, 0, 0, 998, Last, 0},
      {"f 1.0", 1, 1, 2, 2, 0, 0, 0, 998, Extrapolated, 1.0},
      {"f 2.5", 1, 1, 2, 3.5, 0, 0, 0, 998, Extrapolated, 2.5},
      {"f 7.0 capped", 1, 1, 2, 8, 0, 0, 0, 998, Extrapolated, 4.0},
      {"f -0.5", 1, 1, 2, 0.5, 0, 0, 0, 998, Extrapolated, -0.5},
      {"equal times", 1, 2, 2, 3, 0, 0, 0, 998, Last, 0},
      {"last time -1e40", 1, 1, -1e40, 3, 0, 0, 0, 998, Last, 0},
      {"both times -1e33", 1, -1e33, -1e33, 3, 0, 0, 0, 998, Last, 0},
      {"NaN time", 1, NaN, 2, 3, 0, 0, 0, 998, Last, 0},
      {"homotopy, lambda 0.5", 0, 1, 2, 3, 1, 0.5, 0, 998, Kept, 0},
      {"homotopy, lambda 0.0", 0, 1, 2, 3, 1, 0.0, 0, 998, Last, 0},
      {"homotopy, lambda NaN", 0, 1, 2, 3, 1, NaN, 0, 998, Last, 0},
      {"IUSER[3] 1", 0, 1, 2, 3, 0, 0, 1, 998, Saved, 0},
      {"start density 0", 0, 1, 2, 3, 0, 0, 0, 0.0, Refused, 0},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    Settle(call);
    HistoryPrevious(call, 0) = p;
    History(call, 0) = l;
    History(call, 1) = c.density;
    call.named().stepHistoryPreviousTime = c.previousTime;
    call.named().stepHistoryTime = c.lastTime;
    call.time = c.time;
    call.PrepareContinuous(2);
    call.IUSER[4] = c.iuser4;
    call.IUSER[3] = c.iuser3;
    call.head().homotopyActive = c.homotopy;
    call.head().homotopyLambda = c.lambda;
    call.W[826] = kept;
    Store(call).unknowns[0] = saved;
    const bool ran = OpenNetwork(call);
    if (c.expect == Refused) {
      EXPECT_FALSE(ran) << c.what;
      EXPECT_TRUE(messages.Contains("EchangeurAPlaques1D2.proc[4].d >= 1E-009")) << c.what;
      EXPECT_TRUE(messages.Contains("Value is: 0")) << c.what;
      continue;
    }
    ASSERT_TRUE(ran) << c.what;
    const double expected[] = {l, p + c.f * (l - p), kept, saved};
    EXPECT_EQ(call.W[826], expected[c.expect]) << c.what;
    EXPECT_EQ(Store(call).unknowns[0], expected[c.expect]) << c.what;
    // The other unknowns start at their (unextrapolated) start values.
    EXPECT_EQ(call.W[438], AuxiliaryStartValue(438)) << c.what;
  }
}

// Guards the opening: a new initialisation clears the residuals, unknowns, the solver's 61 ints
// and 1168 doubles and the saved flag before the start values (a continuous call keeps them);
// during the integrator's Jacobian sweep (IUSER[3]) the first opening saves the unknown vector,
// every later one starts from the saved vector, and the first opening after the sweep clears
// the saved flag and takes the history's start values again.
TEST(Simulation3, Opening) {
  ModelCall call;
  Settle(call);
  const NonlinearSystemView v = Store(call);
  auto poison = [&] {
    std::fill(v.residuals, v.residuals + 41, 7.0);
    std::fill(v.work, v.work + v.workLength, 7.0);
    std::fill(v.integerWork, v.integerWork + 61, 7);
  };
  auto startValues = [&] {
    for (int i = 0; i < Simulation3UnknownCount; ++i)
      if (v.unknowns[i] != History(call, i) || call.W[kNetworkUnknowns[i].slot] != History(call, i))
        return false;
    return true;
  };
  auto all = [](const auto* from, int n, auto value) {
    for (int i = 0; i < n; ++i)
      if (from[i] != value) return false;
    return true;
  };

  poison();
  ASSERT_TRUE(OpenNetwork(call));
  EXPECT_TRUE(all(v.residuals, 41, 7.0) && all(v.work, 1168, 7.0) && all(v.integerWork, 61, 7))
      << "a continuous call keeps the store";
  *v.savedForJacobian = 1;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(OpenNetwork(call));
  EXPECT_TRUE(all(v.residuals, 41, 0.0));
  EXPECT_TRUE(all(v.work, 1168, 0.0));
  EXPECT_TRUE(all(v.integerWork, 61, 0));
  EXPECT_EQ(*v.savedForJacobian, 0);
  EXPECT_EQ(*v.seenInitCount, call.head().initCount);
  EXPECT_TRUE(startValues());

  // The sweep: the first opening saves the vector, the solver moves it, the next opening
  // starts from the saved one.
  const double start = History(call, 5);
  call.PrepareContinuous(2);
  call.IUSER[3] = 1;
  ASSERT_TRUE(OpenNetwork(call));
  EXPECT_EQ(*v.savedForJacobian, 1);
  EXPECT_EQ(v.savedUnknowns[5], start);
  v.unknowns[5] = start + 1;
  History(call, 5) = start + 2;  // the history has no say during the sweep
  ASSERT_TRUE(OpenNetwork(call));
  EXPECT_EQ(v.unknowns[5], start);
  EXPECT_EQ(call.W[807], start);
  EXPECT_EQ(*v.savedForJacobian, 1);
  call.IUSER[3] = 0;
  ASSERT_TRUE(OpenNetwork(call));
  EXPECT_EQ(*v.savedForJacobian, 0);
  EXPECT_EQ(v.unknowns[5], start + 2);
  EXPECT_TRUE(startValues());
}

// ---- The step shortening of the block's mixed system -------------------------------------------

// The store position of a blend slot.
int BlendPosition(int w) {
  for (int k = 0; k < Simulation3BlendCount; ++k)
    if (kSimulation3Blend[k] == w) return k;
  return -1;
}

// Guards the shortening with this instance's watched relations and blend list, at an event:
// every flow of the thirteen relations is 1 in the first pass, whose re-check flips the
// expressions that started at 0, and two of them take scripted values in the second; what the
// next pass starts from shows how far they were moved back along the step. Under IUSER[1] value 2 a
// shortening is reported with its factor. A relation whose evaluated word was cleared before
// the second re-check has no memory and never counts; outside events nothing is shortened and
// the store follows the values.
TEST(Simulation3, StepShortening) {
  constexpr int kA = 174, kB = 166;  // VolumeD2.Cs3.Q (relation 38), VolumeD2.Cs1.Q (37)
  const struct Case {
    const char* what;
    double a, b;          // the second pass's flows
    bool event, forget;   // forget: relation 38 not evaluated before the second re-check
    double factor;        // 1.0: nothing moved
  } cases[] = {
      {"no sign change", 2.0, 3.0, true, false, 1.0},
      {"one crossing at 0.25", -3.0, 1.0, true, false, 0.251},
      {"crossings at 0.5 and 0.5005", -1.0, 1 - 1 / 0.5005, true, false, 0.50025},
      {"first crossing at 0.9995", 1 - 1 / 0.9995, 1.0, true, false, 1.0},
      {"relation not evaluated", -3.0, 1.0, true, true, 1.0},
      {"outside events", -3.0, 1.0, false, false, 1.0},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    if (c.event)
      call.PrepareEvent();
    else
      call.PrepareContinuous(2);
    call.IUSER[1] = LogRelationChanges;
    for (const DiscreteExpressionEntry& e : kSimulation3Discretes) Discrete(call, e.number) = 0.0;
    int pass = 0;
    double headA = NaN, headB = NaN;
    const bool ran = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      SolveMixedSystemPasses(kSimulation3Mixed, modelData, W, Z, IUSER, QiErr, [&] {
        ++pass;
        if (pass == 3) {
          headA = W[kA];
          headB = W[kB];
        }
        for (const DiscreteExpressionEntry& e : kSimulation3Discretes) W[e.lhs] = 1.0;
        if (pass >= 2) {
          W[kA] = c.a;
          W[kB] = c.b;
          if (c.forget) modelData->named.relationActive[38] = 0;
        }
        return true;
      });
    });
    ASSERT_TRUE(ran) << c.what;
    const bool moved = c.factor != 1.0;
    if (c.event) {
      // After the second pass: the head of a third one, or what the loop ended with.
      ASSERT_GE(pass, 2) << c.what;
      const double a = pass >= 3 ? headA : call.W[kA], b = pass >= 3 ? headB : call.W[kB];
      EXPECT_NEAR(a, 1 + c.factor * (c.a - 1), 1e-12) << c.what;
      EXPECT_NEAR(b, 1 + c.factor * (c.b - 1), 1e-12) << c.what;
    } else {
      EXPECT_EQ(pass, 1) << c.what;
    }
    EXPECT_EQ(messages.Contains(ShorterAttemptText), moved) << c.what;
    if (moved) {
      EXPECT_TRUE(messages.Contains(std::string(ShorterAttemptText) + " " +
                                    (c.factor == 0.251 ? "0.251" : "0.50025")))
          << c.what;
    }
    // The store holds the values the last pass left.
    const MixedSystemMemories m = MixedSystemOf(call.data.get(), SystemSimulation3);
    EXPECT_EQ(m.blendOld[BlendPosition(kA)], call.W[kA]) << c.what;
  }
}

// ---- The solve ---------------------------------------------------------------------------------

// Guards the solve at the declared states and parameters: after the initial pass has given the
// network its inputs, the network solved from its step history with its chain converges, the
// chain called exactly when the solver asks for a Jacobian; at the solution the connections put
// both exchangers' inlets at VolumeD2.P, the shut VanneFuite (DP[82] = 0) lets nothing through,
// the open check valves leave no pressure difference and the shut one (pump 3's) no flow, and
// every property unknown equals its record.
TEST(Simulation3, ConvergesAtTheDeclaredPoint) {
  ModelCall call;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  ASSERT_EQ(call.QiErr, 0);
  call.PrepareContinuous(2);
  const NonlinearWords& words = call.nonlinear();
  const int evaluationsBefore = words.residualCounters[SystemSimulation3];
  const int jacobiansBefore = words.jacobianCounters[SystemSimulation3];
  int jacobians = 0;
  bool solved = false;
  ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    solved = SolveNonlinearSystem(
        kSimulation3System, modelData, X, W, IUSER, QiErr,
        [DP](NonlinearSolve& s) { Simulation3Residual(s, DP); },
        [&](NonlinearSolve& s) { return ++jacobians, NetworkJacobian(s, DP); });
  }));
  EXPECT_TRUE(solved);
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_EQ(call.head().nonlinearFailure, 0);
  EXPECT_EQ(jacobians, words.jacobianCounters[SystemSimulation3] - jacobiansBefore);
  EXPECT_GE(jacobians, 1);
  // The residual evaluations of one solve with the chain.
  RecordProperty("residualEvaluations", words.residualCounters[SystemSimulation3] - evaluationsBefore);
  const double* W = call.W.data();
  const double* r = Store(call).residuals;
  // The valves' laws against the size of their terms, the other network laws in Pa and kg/s.
  const struct {
    int residual, difference, cv;
  } valves[] = {{0, 218, 217}, {10, 248, 247}, {1, 84, 83}, {6, 277, 276}};
  for (const auto& v : valves)
    EXPECT_LE(std::fabs(r[v.residual]), 1e-12 * std::fabs(W[v.difference] * W[v.cv] * W[v.cv]))
        << v.residual;
  for (int i : {2, 3, 4, 5, 7, 8, 9, 11}) EXPECT_LE(std::fabs(r[i]), 1e-6) << i;
  for (int i = 12; i < Simulation3UnknownCount; ++i) EXPECT_LE(std::fabs(r[i]), 1e-9) << i;
  EXPECT_NEAR(W[438], W[149], 1e-9 * W[149]);
  EXPECT_NEAR(W[725], W[149], 1e-9 * W[149]);
  EXPECT_EQ(call.DP[82], 0.0);
  EXPECT_NEAR(W[308], 0.0, 1e-12);
  ASSERT_EQ(W[1035], 1.0);  // ClapetDP0_1 and ClapetDP0_2 open, ClapetDP0_3 shut
  ASSERT_EQ(W[1054], 1.0);
  ASSERT_EQ(W[1073], 0.0);
  EXPECT_NEAR(W[1038], 0.0, 1e-6);
  EXPECT_NEAR(W[1057], 0.0, 1e-6);
  EXPECT_NEAR(W[1002], call.DP[163], 1e-12);
}

// Guards the tank's outlet line with its section dry: with "VolumeA1.Ce2.Q <= 0" frozen false
// and Bache1.theta_s2 at -pi/2 the wetted fraction is about 0, and the solved flow of the line,
// VolumeA1.Ce2.Q, is 0 within tolerance.
TEST(Simulation3, DryTankOutlet) {
  ModelCall call;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  ASSERT_EQ(call.QiErr, 0);
  ASSERT_GT(std::fabs(call.W[17]), 1.0);  // the line carries water at the declared point
  call.PrepareContinuous(2);
  Discrete(call, 24) = 0.0;
  call.named().relationState[35] = 0;  // its relation, which outside events stays as it is
  call.W[2297] = -M_PI / 2;
  ASSERT_TRUE(modeltest::RunBlock3(call));
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_NEAR(call.W[2293], 0.0, 1e-15);
  EXPECT_NEAR(call.W[17], 0.0, 1e-6);
}

// ---- The residual body, called directly ------------------------------------------------------

// The system's words over a settled record, for direct evaluations.
struct Network {
  Network()
      : s(NonlinearSolveOf(TableOf(kSimulation3System), call.data.get(), call.X.data(),
                           call.W.data(), call.IUSER.data(), &call.QiErr)) {
    StartPoint(call);
  }
  // One evaluation; false when it ended with a model error.
  bool Evaluate() {
    return call.RunBlock([this](auto&&...) { Simulation3Residual(s, call.DP.data()); });
  }
  double* Residuals() { return s.store.residuals; }
  double& MID(int n) { return MIDAt(call.data.get(), n); }
  const double* Record(int mid) { return MIDPointer(call.data.get(), mid); }

  ModelCall call;
  NonlinearSolve s;
};

// One exchanger and one cell as the published tables place them.
struct PartExchanger {
  const char* name;
  int flow, m, c1, discrete, abs, inverseM;
};
constexpr PartExchanger kParts[] = {
    {"EchangeurAPlaques1D2", 174, 765, 122, 16, 22730, 22731},
    {"EchangeurAPlaques1D1", 166, 478, 103, 15, 22785, 22786},
};
struct PartCell {
  int x, n;
  int proc, muc, qmc, quc, dpc, from, to, pmc, hmc;
  int values, record;  // MID
  int residual;        // of proc[n].T; d follows
};
constexpr PartCell kPartCells[] = {
    {0, 1, 796, 766, 745, 755, 699, 725, 726, 786, 16, 22732, 126280, 18},
    {0, 2, 806, 767, 746, 756, 700, 726, 727, 787, 17, 22737, 126270, 16},
    {0, 3, 816, 768, 747, 757, 701, 727, 728, 788, 18, 22742, 126260, 14},
    {0, 4, 826, 769, 748, 758, 702, 728, 729, 789, 19, 22747, 126250, 12},
    {0, 5, 836, 770, 749, 759, 703, 729, 260, 790, 20, 22752, 126480, 39},
    {1, 1, 509, 479, 458, 468, 412, 438, 439, 499, 6, 22787, 126340, 23},
    {1, 2, 519, 480, 459, 469, 413, 439, 440, 500, 7, 22792, 126350, 25},
    {1, 3, 529, 481, 460, 470, 414, 440, 441, 501, 8, 22797, 126360, 27},
    {1, 4, 539, 482, 461, 471, 415, 441, 442, 502, 9, 22802, 126370, 29},
    {1, 5, 549, 483, 462, 472, 416, 442, 231, 503, 10, 22807, 126380, 31},
};

std::string CellName(const PartCell& c) {
  return std::string(kParts[c.x].name) + " cell " + std::to_string(c.n);
}

// The friction loss of a cell from its slots, as the correlation reads.
double Loss(const Network& n, const PartCell& c) {
  const PartExchanger& x = kParts[c.x];
  const double* W = n.call.W.data();
  const double q = std::fabs(W[c.qmc]), M = W[x.m];
  return n.call.DP[x.c1] * 14423.2 * std::pow(q, -0.097) * W[c.quc] * W[c.quc] *
         (1472.47 + 0.77 * (M - 1.0) + 104.97 * std::pow(q, -0.25)) / W[c.proc + 1];
}

// The cell unknowns take their records' temperatures and densities until the chain settles.
void SettleCells(Network& n) {
  for (int round = 0; round < 8; ++round) {
    ASSERT_TRUE(n.Evaluate());
    for (const PartCell& c : kPartCells) {
      n.call.W[c.proc] = n.Record(c.record)[FieldT];
      n.call.W[c.proc + 1] = n.Record(c.record)[FieldD];
    }
  }
  ASSERT_TRUE(n.Evaluate());
}

// Guards both c-side chains at the published start point: once the cell temperatures and
// densities agree with their records, the node pressures are the published converged ones.
TEST(Simulation3, PublishedNodePressures) {
  const struct {
    int w;
    double P;
  } nodes[] = {{439, 354911.8156194186}, {440, 350721.38213225495}, {441, 346510.3514161237},
               {442, 342283.59853089077}, {231, 338044.86971547134}, {726, 354911.8156194186},
               {727, 350721.38213225495}, {728, 346510.3514161237}, {729, 342283.59853089077},
               {260, 338044.86971547134}};
  Network n;
  n.call.W[162] = 2 * kExchangerFlow + kBypassFlow;
  SettleCells(n);
  EXPECT_NEAR(n.call.W[174], kExchangerFlow, 1e-9);
  for (const auto& node : nodes) EXPECT_NEAR(n.call.W[node.w], node.P, 1e-8) << "W[" << node.w << "]";
  for (const PartCell& c : kPartCells) {
    EXPECT_NEAR(n.Residuals()[c.residual], 0.0, 1e-13) << CellName(c);
    EXPECT_NEAR(n.Residuals()[c.residual + 1], 0.0, 1e-13) << CellName(c);
  }
}

// Guards each cell of both chains against its equations, and the values the network's Jacobian
// reads against the W values and records of the same evaluation: |Qc| and 1/M per exchanger,
// per cell muc, max(1E-009, muc), that times M, its reciprocal and the low-flow flag, and the
// record Water_Ph(Pmc, Hmc, modec); the residuals are the unknowns minus the records' T and d.
TEST(Simulation3, CellChains) {
  Network n;
  ASSERT_TRUE(n.Evaluate());
  const double* W = n.call.W.data();
  for (const PartExchanger& x : kParts) {
    EXPECT_EQ(n.MID(x.abs), std::fabs(W[x.flow])) << x.name;
    EXPECT_EQ(n.MID(x.inverseM), 1.0 / W[x.m]) << x.name;
  }
  for (const PartCell& c : kPartCells) {
    const std::string what = CellName(c);
    const PartExchanger& x = kParts[c.x];
    const double* v = &n.MID(c.values);
    EXPECT_EQ(W[c.muc], Transport::visc_dT(W[c.proc + 1], W[c.proc])) << what;
    EXPECT_EQ(v[0], W[c.muc]) << what;
    EXPECT_EQ(v[1], std::max(1e-9, W[c.muc])) << what;
    EXPECT_EQ(v[2], v[1] * W[x.m]) << what;
    EXPECT_EQ(v[3], 1.0 / v[2]) << what;
    EXPECT_EQ(W[c.qmc], v[3] * n.MID(x.abs)) << what;
    EXPECT_EQ(v[4], 0.0) << what;
    EXPECT_EQ(W[c.quc], n.MID(x.inverseM) * n.MID(x.abs)) << what;
    EXPECT_NEAR(W[c.dpc], Loss(n, c), 1e-13 * Loss(n, c)) << what;
    EXPECT_GT(W[c.dpc], 0.0) << what;
    EXPECT_EQ(W[c.to], W[c.from] - 0.2 * W[c.dpc]) << what;
    EXPECT_EQ(W[c.pmc], 0.5 * (W[c.from] + W[c.to])) << what;
    double expected[10];
    StoreFields(IF97::Water_Ph(W[c.pmc], n.call.X[c.hmc], 0), expected);
    const double* record = n.Record(c.record);
    for (int f = 0; f < 10; ++f) {
      EXPECT_EQ(record[f], expected[f]) << what << ", field " << f;
      if (f != FieldT && f != FieldD) {
        EXPECT_EQ(W[c.proc + f], record[f]) << what << ", " << f;
      }
    }
    EXPECT_EQ(n.Residuals()[c.residual], W[c.proc] - record[FieldT]) << what;
    EXPECT_EQ(n.Residuals()[c.residual + 1], W[c.proc + 1] - record[FieldD]) << what;
  }
}

// Guards the special cases of each chain: no flow gives no loss and no power; a reversed
// direction raises each node by a fifth of its cell's loss; M = 0 fails at 1/M before the
// exchanger's first viscosity; a reduced flow just below 0.001 gives no loss, at 0.001 the full
// correlation.
TEST(Simulation3, CSideCases) {
  enum Case { NoFlow, Reversed, ZeroM, JustBelow, AtLimit };
  const char* names[] = {"Qc = 0", "direction 0.0", "M = 0", "qmc just below 0.001",
                         "qmc at 0.001"};
  for (int xi = 0; xi < 2; ++xi) {
    const PartExchanger& x = kParts[xi];
    for (Case k : {NoFlow, Reversed, ZeroM, JustBelow, AtLimit}) {
      const std::string what = std::string(x.name) + ", " + names[k];
      MessageCapture messages;
      Network n;
      double* W = n.call.W.data();
      const PartCell& first = kPartCells[5 * xi];
      // EchangeurAPlaques1D2's flow is VolumeD2.Ce.Q exactly with the pumps and other branches
      // still; EchangeurAPlaques1D1's is its own unknown.
      auto setFlow = [&](double q) {
        if (xi == 0) {
          for (int w : {1108, 1163, 1218, 308, 166, 170}) W[w] = 0.0;
          W[162] = q;
        } else {
          W[166] = q;
        }
      };
      if (k == NoFlow) setFlow(0.0);
      if (k == Reversed) Discrete(n.call, x.discrete) = 0.0;
      if (k == ZeroM) {
        W[x.m] = 0.0;
        for (const PartCell& c : kPartCells) W[c.muc] = -7;
      }
      if (k == JustBelow || k == AtLimit) {
        // The smallest flow whose reduced flow in cell 1 reaches 0.001.
        const double e = std::max(1e-9, Transport::visc_dT(W[first.proc + 1], W[first.proc])) *
                         W[x.m];
        const double g = 1.0 / e;
        double q = 0.001 * e;
        while (g * q < 0.001) q = std::nextafter(q, 1.0);
        while (g * std::nextafter(q, 0.0) >= 0.001) q = std::nextafter(q, 0.0);
        setFlow(k == AtLimit ? q : std::nextafter(q, 0.0));
      }
      const bool ran = n.Evaluate();
      if (k == ZeroM) {
        EXPECT_FALSE(ran) << what;
        EXPECT_TRUE(messages.Contains("division by zero: (1.0) / (" + std::string(x.name) + ".M)"))
            << what;
        for (const PartCell& c : kPartCells)
          EXPECT_EQ(W[c.muc] == -7, c.x >= xi) << what << ", muc of " << CellName(c);
        continue;
      }
      ASSERT_TRUE(ran) << what;
      for (const PartCell& c : kPartCells) {
        if (c.x != xi) continue;
        const std::string cell = what + ", " + CellName(c);
        switch (k) {
          case NoFlow:
            EXPECT_EQ(W[c.dpc], 0.0) << cell;
            EXPECT_EQ(W[c.to], W[first.from]) << cell;
            break;
          case Reversed:
            EXPECT_GT(W[c.dpc], 0.0) << cell;
            EXPECT_EQ(W[c.to], W[c.from] + 0.2 * W[c.dpc]) << cell;
            break;
          default:
            break;
        }
      }
      if (k == JustBelow) {
        EXPECT_LT(W[first.qmc], 0.001) << what;
        EXPECT_EQ(n.MID(first.values + 4), 1.0) << what;
        EXPECT_EQ(W[first.dpc], 0.0) << what;
      }
      if (k == AtLimit) {
        EXPECT_EQ(W[first.qmc], 0.001) << what;
        EXPECT_EQ(n.MID(first.values + 4), 0.0) << what;
        EXPECT_NEAR(W[first.dpc], Loss(n, first), 1e-13 * Loss(n, first)) << what;
        EXPECT_GT(W[first.dpc], 0.0) << what;
      }
    }
  }
}

// Guards the flow balances: with the pumps still the pump flows, PerteDP1.Q and VolumeA1.Ce1.Q
// are zero, VolumeA1.Ce2.Q = VolumeA1.Cs1.Q and PerteDP6.Q = VolumeC2.Cs.Q = VolumeD2.Ce.Q; the
// two sums of the three pump flows keep their own grouping (of 1e16, -1e16 and 1, the one sum
// is 1, the other 0), and a failure later in the body keeps the flows already written.
TEST(Simulation3, FlowBalances) {
  {
    Network n;
    double* W = n.call.W.data();
    for (int w : {1108, 1163, 1218}) W[w] = 0.0;
    W[308] = 0.25;
    W[162] = 0.5;
    ASSERT_TRUE(n.Evaluate());
    for (int w : {996, 1002, 992, 51, 13}) EXPECT_EQ(W[w], 0.0) << "W[" << w << "]";
    EXPECT_EQ(W[17], W[21]);
    EXPECT_EQ(W[21], 0.75);
    EXPECT_EQ(W[1304], W[162]);
    EXPECT_EQ(W[201], W[162]);
    EXPECT_EQ(W[174], 0.5 - (W[166] + W[170]));
  }
  {
    Network n;
    double* W = n.call.W.data();
    W[1108] = 1e16;   // pump 1, into VolumeC1.Ce2
    W[1218] = -1e16;  // pump 3, into VolumeC1.Ce3
    W[1163] = 1.0;    // pump 2, into VolumeC1.Ce1
    for (int w : {1129, 1239, 1184}) W[w] = 1.0;
    n.Evaluate();
    EXPECT_EQ(W[51], 1.0);  // (Ce2 + Ce3) + Ce1
    EXPECT_EQ(W[13], 0.0);  // (Ce1 + Ce2) + Ce3
  }
}

// Guards the evaluation's independence from earlier evaluations: at the same unknowns two
// evaluations write bit-identical W, residuals, Jacobian values and records.
TEST(Simulation3, RepeatedEvaluation) {
  Network n;
  ASSERT_TRUE(n.Evaluate());
  const std::vector<double> W = n.call.W;
  const std::vector<double> residuals(n.Residuals(), n.Residuals() + 41);
  const std::vector<double> values(&n.MID(SimulationResidualValuesMID),
                                   &n.MID(SimulationJacobianTempMID));
  const std::vector<double> records(n.Record(SimulationPropertyRecordsMID),
                                    n.Record(SimulationPropertyRecordsMID) + 240);
  ASSERT_TRUE(n.Evaluate());
  auto same = [](const double* a, const std::vector<double>& b) {
    return std::memcmp(a, b.data(), b.size() * sizeof(double)) == 0;
  };
  EXPECT_TRUE(same(n.call.W.data(), W));
  EXPECT_TRUE(same(n.Residuals(), residuals));
  EXPECT_TRUE(same(&n.MID(SimulationResidualValuesMID), values));
  EXPECT_TRUE(same(n.Record(SimulationPropertyRecordsMID), records));
}

// Guards the unknowns' checks at the head of the body: an unknown out of range fails with its
// own text before the balances and before any property call.
TEST(Simulation3, UnknownOutOfRange) {
  const struct {
    int w;
    double value;
    const char* text;
  } cases[] = {
      {549, 199.9, "EchangeurAPlaques1D1.proc[5].T >= 200.0"},
      {1239, 100001.0, "PompeCentrifugeDyn3.pro.d <= 100000.0"},
      {725, -1.0, "EchangeurAPlaques1D2.Pcc[1] >= 0.0"},
  };
  for (const auto& c : cases) {
    MessageCapture messages;
    Network n;
    n.call.W[c.w] = c.value;
    n.call.W[996] = n.call.W[766] = -7;
    EXPECT_FALSE(n.Evaluate()) << c.text;
    EXPECT_TRUE(messages.Contains(c.text)) << c.text;
    EXPECT_FALSE(messages.Contains("visc_dT") || messages.Contains("Water_Ph")) << c.text;
    EXPECT_EQ(n.call.W[996], -7) << c.text;
    EXPECT_EQ(n.call.W[766], -7) << c.text;
  }
}

// Guards a failed first evaluation inside the solve frame with this system's table: the
// frame's report, the extrapolation switched off under IUSER[4], the failure handed to the
// mixed system in nonlinearFailure with QiErr left clear.
TEST(Simulation3, FailedFirstEvaluation) {
  MessageCapture messages;
  Network n;
  for (int i = 0; i < Simulation3UnknownCount; ++i)
    History(n.call, i) = HistoryPrevious(n.call, i) = n.call.W[kNetworkUnknowns[i].slot];
  n.call.named().stepHistoryPreviousTime = 1.0;
  n.call.named().stepHistoryTime = 2.0;
  n.call.PrepareContinuous(2);
  n.call.IUSER[4] = 1;
  n.call.W[765] = 0.0;
  bool follows = false;
  ASSERT_TRUE(n.call.RunBlock([&](auto&&...) {
    follows = SolveNonlinearSystem(
        kSimulation3System, n.call.data.get(), n.call.X.data(), n.call.W.data(),
        n.call.IUSER.data(), &n.call.QiErr,
        [&](NonlinearSolve& s) { Simulation3Residual(s, n.call.DP.data()); }, NoJacobian{});
  }));
  EXPECT_TRUE(follows);
  EXPECT_TRUE(messages.Contains(FirstEvaluationFailedText));
  EXPECT_EQ(n.call.named().stepHistoryTime, -1e40);
  EXPECT_NE(n.call.head().nonlinearFailure, 0);
  EXPECT_EQ(n.call.QiErr, 0);
}

// Guards the order of the chains in the body through what a failing property call leaves
// written: EchangeurAPlaques1D2's property steps run from cell 4 down to cell 1 before the
// friction step of cell 5, and its cell 5 comes after EchangeurAPlaques1D1, whose cells each
// run their friction step and then their property step; the failure names the call.
TEST(Simulation3, ChainOrder) {
  const struct {
    const char* call;
    int state;                  // X: the enthalpy made NaN
    std::vector<int> written;   // W slots poisoned before, changed after
    std::vector<int> untouched;
  } cases[] = {
      {"Water_Ph(EchangeurAPlaques1D2.Pmc[1], EchangeurAPlaques1D2.Hmc[1], "
       "EchangeurAPlaques1D2.modec)",
       16, {828, 818, 808, 729}, {798, 703, 260, 479}},
      {"Water_Ph(EchangeurAPlaques1D1.Pmc[2], EchangeurAPlaques1D1.Hmc[2], "
       "EchangeurAPlaques1D1.modec)",
       7, {511, 480, 440, 260}, {521, 481, 441, 838}},
      {"Water_Ph(EchangeurAPlaques1D2.Pmc[5], EchangeurAPlaques1D2.Hmc[5], "
       "EchangeurAPlaques1D2.modec)",
       20, {551, 231, 703, 260}, {838}},
  };
  for (const auto& c : cases) {
    MessageCapture messages;
    Network n;
    n.call.X[c.state] = NaN;
    for (int w : c.written) n.call.W[w] = -7;
    for (int w : c.untouched) n.call.W[w] = -7;
    std::fill(n.Residuals(), n.Residuals() + 41, -7.0);
    EXPECT_FALSE(n.Evaluate()) << c.call;
    EXPECT_TRUE(messages.Contains(c.call)) << c.call;
    for (int w : c.written) EXPECT_NE(n.call.W[w], -7) << c.call << ", W[" << w << "]";
    for (int w : c.untouched) EXPECT_EQ(n.call.W[w], -7) << c.call << ", W[" << w << "]";
    EXPECT_EQ(n.Residuals()[12], -7.0) << c.call;
  }
}

}  // namespace

namespace {

// Guards the components' equations in one evaluation at the start point with no flow through
// PerteDP6 and PerteDP8: the pumps' characteristic against its form in the pump coefficients,
// the hydrostatic totals of the two pressure losses, a valve's flow law from its slots, the
// tank line below the level, and the switches' two branches.
TEST(Simulation3, ComponentEquations) {
  Network n;
  double* W = n.call.W.data();
  const double* DP = n.call.DP.data();
  n.call.data->head.newEvent = 1;
  n.call.X[45] = 0.0;  // Bache1.z below both lines
  W[1035] = 0.0;       // ClapetDP0_1 shut
  W[308] = W[1218] = 0.0;  // VanneFuite and pump 3 without flow
  W[162] = (W[1108] * W[1129]) * 2.0;  // VolumeA1.Ce2.Q = PerteDP6.Q = 0
  ASSERT_TRUE(n.Evaluate());
  const double* r = n.Residuals();
  // hn = hn_coef[1] Qv |Qv| + hn_coef[2] w_a^2 for the two turning pumps.
  for (const auto& p : {std::pair{1108, 1110}, {1163, 1165}}) {
    const double qv = W[p.first], wa = W[p.first == 1108 ? 1095 : 1150];
    const int h = p.first == 1108 ? 352 : 547;
    EXPECT_NEAR(W[p.second], DP[h] * qv * std::fabs(qv) + DP[h + 1] * wa * wa, 1e-12);
  }
  EXPECT_EQ(W[17], 0.0);
  EXPECT_EQ(W[1304], 0.0);
  EXPECT_NEAR(W[1303], 9.80665 * W[1316] * 30.0, 1e-9);   // PerteDP6: friction 0
  EXPECT_NEAR(W[1479], 9.80665 * W[1490] * -30.0, 1e-9);  // PerteDP8
  EXPECT_EQ(W[2289], DP[1003] - W[1484]);                 // s2 sees the surface pressure
  // VanneUtil's law, c refreshed under newEvent.
  const double q21 = std::fabs(W[21]) > DP[18] ? W[21] * std::fabs(W[21]) : W[21] * DP[18];
  EXPECT_NEAR(r[1], (W[84] * W[83]) * std::fabs(W[83]) - 1.733e12 * q21 / (W[87] * W[87]),
              1e-6 * std::fabs(r[1]) + 1e-6);
  EXPECT_EQ(r[5], W[992] - DP[141]);    // shut: flow minus its shut flow
  EXPECT_EQ(r[4], W[1057]);             // open: the pressure difference
  EXPECT_EQ(r[7], W[149] - W[438]);     // connected
  EXPECT_EQ(r[11], W[149] - W[725]);
  for (int i = 0; i < Simulation3UnknownCount; ++i) EXPECT_TRUE(std::isfinite(r[i])) << i;
}

// Guards the pump characteristic with the start constants, on pump 3: at five points
// hn = hn_coef[1] Qv |Qv| + hn_coef[2] w_a^2 to rounding, no flow at w_a = 1 gives c hn_nom,
// a standing pump passes its head check at no flow and at rounding-level forward flow, and
// fails it with a forward flow beyond that, which the solver is told of.
TEST(Simulation3, PumpHeads) {
  const NetworkPump& p = kNetworkPumps[NetPump3];
  const struct {
    double qv, wa;
  } points[] = {{0.0, 1.0}, {0.45, 1.0}, {-0.3, 0.5}, {0.2, 0.8}, {0.1, 1.2}};
  for (const auto& point : points) {
    Network n;
    double* W = n.call.W.data();
    const double* DP = n.call.DP.data();
    W[p.qv] = point.qv;
    W[p.wA] = point.wa;
    ASSERT_TRUE(n.call.RunBlock([&](auto&&...) {
      NetworkPumpHead(p, n.call.data.get(), n.call.X.data(), W, DP);
    })) << point.qv;
    const double* coef = DP + kPumps[Pump3].h;  // hn_coef[1], hn_coef[2]
    const double expected = coef[0] * point.qv * std::fabs(point.qv) + coef[1] * point.wa * point.wa;
    EXPECT_NEAR(W[p.hn], expected, 1e-12 * std::fabs(coef[1])) << point.qv << ", " << point.wa;
    if (point.qv == 0.0 && point.wa == 1.0) {
      EXPECT_NEAR(W[p.hn], W[1228] * W[1212], 1e-12 * W[1212]);  // c hn_nom
    }
  }
  // At stand-still (w_a = 0) the head is 0 at no flow; a forward flow at the solvers' rounding
  // level leaves it below 0 by far less than one rounding unit of hn_nom and passes; a flow
  // that gives a deficit beyond that unit fails.
  const Pump& pump = kPumps[Pump3];
  const double qvNom = Network().call.W[pump.w + 1], c = Network().call.W[pump.e];
  ASSERT_GT(c, 1.0);
  const double edge = 0x1p-26 * qvNom / std::sqrt(c - 1.0);  // hn = -2^-52 hn_nom here
  const struct {
    double qv;
    bool passes;
  } standStill[] = {{0.0, true},          {-1e-3, true},        {1e-31, true}, {4.5e-17, true},
                    {0.9 * edge, true},   {1.1 * edge, false}, {1e-6, false}};
  for (const auto& point : standStill) {
    MessageCapture log;
    Network n;
    n.call.W[p.qv] = point.qv;
    n.call.W[p.wA] = 0.0;
    EXPECT_EQ(n.call.RunBlock([&](auto&&...) {
      NetworkPumpHead(p, n.call.data.get(), n.call.X.data(), n.call.W.data(), n.call.DP.data());
    }), point.passes) << point.qv;
    EXPECT_EQ(log.Contains("PompeCentrifugeDyn3.hn >= 0.0"), !point.passes) << point.qv;
  }
  MessageCapture messages;
  Network n;
  n.call.W[p.qv] = 0.1;
  n.call.W[p.wA] = 0.0;
  EXPECT_FALSE(n.call.RunBlock([&](auto&&...) {
    NetworkPumpHead(p, n.call.data.get(), n.call.X.data(), n.call.W.data(), n.call.DP.data());
  }));
  EXPECT_TRUE(messages.Contains("PompeCentrifugeDyn3.hn >= 0.0"));
  // Inside the solve frame the same failure is a failed evaluation handed to the solver.
  MessageCapture solved;
  Network m;
  m.call.W[p.qv] = 0.1;
  m.call.W[p.wA] = 0.0;
  ASSERT_TRUE(m.call.RunBlock([&](auto&&...) {
    SolveBegin(m.s);
    m.s.status = 1;  // an evaluation the solver asked for
    try {
      Simulation3Residual(m.s, m.call.DP.data());
    } catch (const ModelError&) {
      SolveEvaluationFailed(m.s);
    }
  }));
  EXPECT_EQ(m.s.status, 1 + KavNLEvaluationFailed);
  EXPECT_TRUE(solved.Contains("Non-linear solver will attempt to handle this problem.\n"));
}

// Guards the regularised square law of the valves and pressure losses: |Q| equal to eps takes
// the linear branch Q eps, just above it Q |Q|; a reversed flow gives the opposite q, and so
// the opposite friction loss of a pressure loss and a negative pressure difference of a valve
// at its solution.
TEST(Simulation3, SquareLaws) {
  const NetworkValve& util = kNetworkValves[NetVanneUtil];
  const NetworkLoss& dp4 = kNetworkLosses[NetPerteDP4];
  const double eps = 1.0;  // DP[18], DP[91] as the tests set them
  const double above = std::nextafter(eps, 2.0);
  for (double Q : {eps, above, -eps, -above, 5.0, -5.0}) {
    Network n;
    double* W = n.call.W.data();
    n.call.DP[util.eps] = eps;
    n.call.DP[dp4.eps] = eps;
    W[util.flow] = Q;
    W[dp4.flow] = Q;
    ASSERT_TRUE(n.call.RunBlock([&](auto&&...) {
      NetworkValvePreparation(util, n.call.data.get(), W, n.call.DP.data());
      NetworkLossFriction(dp4, n.call.data.get(), W, n.call.DP.data());
    })) << Q;
    const double q = std::fabs(Q) > eps ? Q * std::fabs(Q) : Q * eps;
    EXPECT_EQ(n.MID(NetworkValveValuesMID(util) + ValveRegularised), q) << Q;
    EXPECT_EQ(n.MID(dp4.values + LossKhiSquare), W[378] * q) << Q;
    // khi q / (2 A^2 rho), odd in Q.
    EXPECT_NEAR(W[dp4.friction], W[378] * q / (2.0 * W[376] * W[376] * W[390]),
                1e-14 * std::fabs(W[dp4.friction]))
        << Q;
  }
}

// Guards VanneUtil's coefficient word through whole model calls: a new DP[822] between calls
// leaves c at |old W[83]| while no parameter change is signalled, and both W[83] and c follow
// it in a call with newEvent set.
TEST(Simulation3, ChangedValveParameter) {
  const NetworkValve& util = kNetworkValves[NetVanneUtil];
  ModelCall call;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(call.Pass());
  const double oldCv = call.W[util.coefficient];
  ASSERT_NE(oldCv, 0.0);
  EXPECT_EQ(MIDAt(call.data.get(), util.c), std::fabs(oldCv));
  call.DP[822] = 0.5 * call.DP[822];
  call.PrepareContinuous(2);
  ASSERT_TRUE(call.Pass());
  EXPECT_EQ(call.W[util.coefficient], oldCv);
  EXPECT_EQ(MIDAt(call.data.get(), util.c), std::fabs(oldCv));
  call.PrepareContinuous(2);
  call.head().newEvent = 1;
  ASSERT_TRUE(call.Pass());
  EXPECT_EQ(call.W[util.coefficient], call.DP[822] * call.DP[15]);
  EXPECT_EQ(MIDAt(call.data.get(), util.c), std::fabs(call.DP[822] * call.DP[15]));
}

// Guards the division texts of the residual preparation and the friction steps: a zero density
// of VanneSerie1 is caught first by its record's copy, a zero section of PerteDP1 by its own
// division.
TEST(Simulation3, ComponentFailures) {
  {
    MessageCapture messages;
    Network n;
    n.call.W[46] = 0.0;  // PerteDP1.A
    EXPECT_FALSE(n.Evaluate());
    EXPECT_TRUE(messages.Contains("2.0*(PerteDP1.A^2*PerteDP1.pro.d)"));
  }
  {
    MessageCapture messages;
    Network n;
    n.call.W[1095] = 0.0;  // PompeCentrifugeDyn1 stands with forward flow
    EXPECT_FALSE(n.Evaluate());
    EXPECT_TRUE(messages.Contains("PompeCentrifugeDyn1.hn >= 0.0"));
  }
  {
    MessageCapture messages;
    Network n;
    ASSERT_TRUE(n.Evaluate());
    n.call.W[221] = 0.0;  // VanneSerie1.pro.d
    EXPECT_FALSE(n.call.RunBlock([&](auto&&...) {
      NetworkValvePreparation(kNetworkValves[NetVanneSerie1], n.call.data.get(), n.call.W.data(),
                              n.call.DP.data());
    }));
    EXPECT_TRUE(messages.Contains("VanneSerie1.pro.d^2"));
  }
}

}  // namespace
