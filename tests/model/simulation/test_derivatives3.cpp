// The third derivative block on the real record: the mixed system around
// simulation.nonlinear[3] with its selected enthalpies, the linear systems of both exchangers'
// c sides (solved by the real linsysSolve) and the re-check of its thirteen flow directions.
// The tests write the flows into their W slots and run the mixed system's passes without the
// network solve, which would replace them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/data/start_values.h"
#include "model/kit/linear_system.h"
#include "model/simulation/system3.h"
#include "solvers/linsys.h"
#include "source/relations.h"
#include "tests/model/derivatives3_fixture.h"
#include "tests/model/model_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

double& Discrete(ModelCall& call, int number) {
  return *DiscreteExpression(call.data.get(), number);
}

// Distinct enthalpies for every state the block reads, and the inputs of the cells after its
// mixed system.
void SetStates(ModelCall& call) {
  const std::pair<int, double> states[] = {
      {0, 1.10e5}, {3, 3.10e5}, {4, 2.90e5}, {5, 3.30e5}, {26, 1.26e5}, {27, 1.27e5},
      {41, 1.41e5}, {46, 1.46e5}, {6, 3.06e5}, {7, 3.07e5}, {8, 3.18e5}, {9, 3.09e5},
      {10, 3.20e5}, {16, 3.16e5}, {17, 3.27e5}, {18, 3.08e5}, {19, 3.19e5}, {20, 3.04e5}};
  for (const auto& s : states) call.X[s.first] = s.second;
  modeltest::SetNetworkStarts(call);
  modeltest::SetCellInputs(call);  // for the stretch after the mixed system
}

// Every flow of the thirteen relations at sign × 1: all "> 0" and ">= 0" hold, "<= 0" not.
void SetFlows(ModelCall& call, double sign) {
  for (const DiscreteExpressionEntry& e : kSimulation3Discretes) call.W[e.lhs] = sign;
}

// discreteexpr_N. and its flow, such that its relation holds (state 1) or not (state 0).
void SetDirection(ModelCall& call, int number, double state) {
  const DiscreteExpressionEntry& e = kSimulation3Discretes[number - DiscreteExpressionFixedFirst];
  const bool holdsWhenPositive = e.relation.op != RelationOperator::LessEqual;
  call.W[e.lhs] = (state != 0) == holdsWhenPositive ? 1.0 : -1.0;
  Discrete(call, number) = state;
}

using modeltest::RunMixedSystem3;

// An initial call with distinct states and all flows positive.
void Settle(ModelCall& call) {
  SetStates(call);
  SetFlows(call, 1.0);
  call.PrepareInitialCall(2);
  ASSERT_TRUE(RunMixedSystem3(call));
  ASSERT_EQ(call.QiErr, 0);
}

// One exchanger's system as the tests read it.
struct Exchanger {
  const char* what;
  int discrete, flow;
  int firstCell;
  int valveInlet, exchangerInlet;  // the unknowns
  int inletFace, firstFace, outlet;
  int number;
  int history;  // of the valve inlet; the exchanger inlet's follows
};
constexpr Exchanger kExchangers[] = {
    {"linear system 1", 15, 166, 6, 232, 649, 167, 443, 198, 1, 11},
    {"linear system 2", 16, 174, 16, 261, 936, 175, 730, 195, 2, 14},
};

double AlternatingSum(const ModelCall& call, const Exchanger& e) {
  const double* H = &call.X[e.firstCell];
  return H[0] - H[1] + H[2] - H[3] + H[4];
}

void ExpectRelative(double actual, double expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected)) << what;
}

// Guards both linear systems: while the flow leaves VolumeD2 the exchanger's inlet carries
// VolumeD2.h and the valve 2S - VolumeD2.h; otherwise the valve carries VolumeC2.h and the
// exchanger's inlet 2S - VolumeC2.h (S the alternating sum of the five cell means); with equal
// cell means H the valve carries 2H - VolumeD2.h. Every cell mean is the average of its two
// faces, the inlet face and the valve inlet closing the chain.
TEST(Derivatives3, ExchangerLinearSystems) {
  struct Case {
    double s;
    bool equalCells;
  } cases[] = {{1.0, false}, {0.0, false}, {1.0, true}};
  for (const Exchanger& e : kExchangers) {
    for (const Case& c : cases) {
      const std::string what = std::string(e.what) + (c.s != 0 ? ", s true" : ", s false") +
                               (c.equalCells ? ", equal cells" : "");
      ModelCall call;
      SetStates(call);
      if (c.equalCells)
        for (int k = 0; k < 5; ++k) call.X[e.firstCell + k] = 3.05e5;
      SetFlows(call, 1.0);
      call.W[e.flow] = c.s != 0 ? 1.0 : -1.0;
      call.PrepareInitialCall(2);
      ASSERT_TRUE(RunMixedSystem3(call)) << what;
      ASSERT_EQ(Discrete(call, e.discrete), c.s) << what;
      const double S = AlternatingSum(call, e);
      const double* W = call.W.data();
      if (c.s != 0) {
        ExpectRelative(W[e.exchangerInlet], call.X[3], what);
        EXPECT_EQ(W[e.inletFace], call.X[3]) << what;
        ExpectRelative(W[e.valveInlet], c.equalCells ? 2 * 3.05e5 - call.X[3] : 2 * S - call.X[3],
                       what);
        EXPECT_EQ(W[e.outlet], W[e.valveInlet]) << what;
      } else {
        ExpectRelative(W[e.valveInlet], call.X[4], what);
        EXPECT_EQ(W[e.outlet], call.X[4]) << what;
        ExpectRelative(W[e.exchangerInlet], 2 * S - call.X[4], what);
        EXPECT_EQ(W[e.inletFace], W[e.exchangerInlet]) << what;
      }
      const double faces[6] = {W[e.inletFace],     W[e.firstFace],     W[e.firstFace + 1],
                               W[e.firstFace + 2], W[e.firstFace + 3], W[e.valveInlet]};
      for (int k = 0; k < 5; ++k)
        ExpectRelative((faces[k] + faces[k + 1]) / 2, call.X[e.firstCell + k],
                       what + ", cell " + std::to_string(k + 1));
    }
  }
}

// The solver's words of a system: its factors and the factor state.
struct FactorWords {
  std::vector<double> realWork;
  std::vector<int32_t> intWork;
  int32_t factorState;
  bool operator==(const FactorWords& o) const {
    return std::memcmp(realWork.data(), o.realWork.data(), sizeof(double) * realWork.size()) ==
               0 &&
           intWork == o.intWork && factorState == o.factorState;
  }
};
FactorWords FactorsOf(ModelCall& call, int number) {
  const LinearSystemView v = LinearSystemOf(call.data.get(), number);
  return {{v.realWork, v.realWork + LinearRealWorkLength},
          {v.intWork, v.intWork + LinearIntWorkLength},
          *v.factorState};
}

// Guards the reuse of the factors of both systems. With reference values 0 the solver reads
// the matrix words for nothing while it reuses its factors, so a matrix overwritten between
// calls shows whether the block rebuilt it. Between events with nothing changed the matrix
// words and the factors stay while the solution follows the cell means; a parameter change,
// every pass of an event (the second pass of a flipped flow direction uses the new one), an
// event pass not seen and the initial call rebuild the matrix and refactorise it (poisoned
// factors are replaced by those of the same matrix).
TEST(Derivatives3, FactorReuse) {
  enum Call { Continuous, NewParameters, Event, UnseenEventPass, Initial };
  const struct {
    const char* what;
    Call call;
  } steps[] = {
      {"continuous calls, nothing changed", Continuous},
      {"IUSER[8] increased", NewParameters},
      {"eventActive set", Event},
      {"new eventPassCount", UnseenEventPass},
      {"initial call", Initial},
  };
  ModelCall call;
  for (const Exchanger& e : kExchangers)
    call.named().stepHistory[e.history] = call.named().stepHistory[e.history + 1] = 0.0;
  Settle(call);
  const FactorWords factors[2] = {FactorsOf(call, 1), FactorsOf(call, 2)};
  // The matrix of a flow leaving VolumeD2: x2 = VolumeD2.h, -x1 / 2 = VolumeD2.h / 2 - S.
  const double matrix[4] = {0.0, -0.5, 1.0, 0.0};
  const double overwritten = 7.0;
  double cell = 3.06e5;
  for (const auto& step : steps) {
    switch (step.call) {
      case Continuous:
      case NewParameters:
      case UnseenEventPass:
        call.PrepareContinuous(2);
        break;
      case Event:
        call.PrepareEvent();
        break;
      case Initial:
        call.PrepareInitialCall(2);
        break;
    }
    if (step.call == NewParameters) call.IUSER[8] += 1;
    if (step.call == UnseenEventPass) call.head().eventPassCount += 1;
    const bool rebuilt = step.call != Continuous;
    cell += 1000;
    for (const Exchanger& e : kExchangers) {
      call.X[e.firstCell] = cell;
      // A stale direction: the first pass solves with it, the second with the flow's.
      if (step.call == Event) Discrete(call, e.discrete) = 0.0;
      const LinearSystemView v = LinearSystemOf(call.data.get(), e.number);
      std::fill(v.matrix, v.matrix + 4, overwritten);
      if (rebuilt) std::fill(v.realWork, v.realWork + LinearRealWorkLength, 1e300);
    }
    ASSERT_TRUE(RunMixedSystem3(call)) << step.what;
    for (int i = 0; i < 2; ++i) {
      const Exchanger& e = kExchangers[i];
      const std::string what = std::string(step.what) + ", " + e.what;
      EXPECT_EQ(Discrete(call, e.discrete), 1.0) << what;
      ExpectRelative(call.W[e.exchangerInlet], call.X[3], what);
      ExpectRelative(call.W[e.valveInlet], 2 * AlternatingSum(call, e) - call.X[3], what);
      const LinearSystemView v = LinearSystemOf(call.data.get(), e.number);
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(v.matrix[k], rebuilt ? matrix[k] : overwritten) << what << ", " << k;
      EXPECT_TRUE(FactorsOf(call, e.number) == factors[i]) << what;
      EXPECT_EQ(v.solution[0], call.W[e.valveInlet]) << what;
    }
  }
}

// Guards the singular systems, with a singular matrix factorised into an instance's words and
// reused by the block: with a consistent right-hand side the solution is the reference (the
// step history) plus the smallest correction, status 0; with an inconsistent one the solve
// fails into nonlinearFailure, the faces and selections after it are still written, and the
// block ends with QiErr 1 (outside events).
TEST(Derivatives3, SingularSystems) {
  struct Case {
    bool consistent;
  } cases[] = {{true}, {false}};
  for (const Exchanger& e : kExchangers) {
    for (const Case& c : cases) {
      const std::string what =
          std::string(e.what) + (c.consistent ? ", consistent" : ", inconsistent");
      MessageCapture messages;
      ModelCall call;
      Settle(call);
      // With equal cell means 1.5 VolumeD2.h, b = (VolumeD2.h, -VolumeD2.h).
      call.X[3] = 2e5;
      for (int k = 0; k < 5; ++k) call.X[e.firstCell + k] = 3e5;
      call.named().stepHistory[e.history] = 1000;
      call.named().stepHistory[e.history + 1] = 3000;
      const LinearSystemView v = LinearSystemOf(call.data.get(), e.number);
      const double second = c.consistent ? -1.0 : 1.0;
      const double A[4] = {1.0, second, 1.0, second};  // column-major
      std::memcpy(v.matrix, A, sizeof A);
      *v.factorState = 0;
      double x[2] = {0, 0};
      const int options = LinearSolverOptions, n = 2, off = 0;
      int failed = 0;
      linsysSolve(&e.number, &options, v.matrix, &n, &n, x, nullptr, &call.head().modelTime,
                  &off, &off, v.realWork, v.intWork, v.factorState, nullptr, &failed, nullptr);
      ASSERT_EQ(failed, 0) << what;
      const int written[] = {e.inletFace, e.firstFace,     e.firstFace + 1, e.firstFace + 2,
                             e.firstFace + 3, e.outlet, 163, 309, 1309, 2331, 202};
      for (int w : written) call.W[w] = -7;
      call.PrepareContinuous(2);
      EXPECT_TRUE(RunMixedSystem3(call)) << what;
      const double x1 = call.W[e.valveInlet], x2 = call.W[e.exchangerInlet];
      EXPECT_EQ(call.head().nonlinearFailure, c.consistent ? 0 : 1) << what;
      EXPECT_EQ(call.QiErr, c.consistent ? 0 : 1) << what;
      if (c.consistent) {
        ExpectRelative(x1 + x2, 2e5, what);
        EXPECT_NEAR(x1 - x2, 1000 - 3000, 1e-6) << what;
      }
      for (int w : written) EXPECT_NE(call.W[w], -7) << what << ", W[" << w << "]";
      EXPECT_EQ(call.W[e.inletFace], call.X[3]) << what;
      EXPECT_EQ(call.W[e.outlet], x1) << what;
    }
  }
}

// Guards the values chosen by the frozen flow directions, each for both states of its
// expression: plain copies of the upstream state (bit for bit), including the scalar equation
// of CapteurT1.C2.h_vol and VolumeC2's outlet after it, and the tank lines' wetted fractions
// (the full section; else half of it with the level at the line's axis, none with the level
// below the line).
TEST(Derivatives3, Selections) {
  struct Copy {
    int discrete;
    int w;
    VariableRef whenTrue, whenFalse;
  } copies[] = {
      {17, 171, XRef(3), XRef(4)},    {13, 56, XRef(41), XRef(27)}, {20, 14, XRef(26), XRef(0)},
      {22, 18, XRef(46), XRef(0)},    {14, 22, XRef(0), XRef(5)},   {19, 163, XRef(5), XRef(3)},
      {18, 309, XRef(5), WRef(353)},  {21, 1309, XRef(41), XRef(46)},
      {25, 2331, XRef(4), XRef(41)},  {25, 202, XRef(4), XRef(41)},
  };
  struct Fraction {
    int discrete;
    int w;
    int angle;
    double theta, whenFalse;
  } fractions[] = {
      {23, 2291, 2295, 0.0, 0.5},                  // Bache1.fractionE2
      {24, 2293, 2297, -1.5707963267948966, 0.0},  // Bache1.fractionS2
  };
  // The block at the initial call with one direction set by its flow; what it wrote.
  auto run = [](int discrete, double state, const std::pair<int, double>& angle) {
    ModelCall call;
    SetStates(call);
    call.W[353] = 3.53e5;
    call.W[angle.first] = angle.second;
    call.named().stepHistory[13] = -1;  // the preset of CapteurT1.C2.h_vol
    SetFlows(call, 1.0);
    SetDirection(call, discrete, state);
    call.PrepareInitialCall(2);
    EXPECT_TRUE(RunMixedSystem3(call));
    EXPECT_EQ(Discrete(call, discrete), state);
    return call;
  };
  for (const Copy& c : copies) {
    for (double state : {1.0, 0.0}) {
      ModelCall call = run(c.discrete, state, {2295, 0.0});
      const VariableRef v = state != 0 ? c.whenTrue : c.whenFalse;
      EXPECT_EQ(call.W[c.w], v.array == ModelArray::X ? call.X[v.index] : call.W[v.index])
          << "W[" << c.w << "], discreteexpr_" << c.discrete << ". = " << state;
    }
  }
  for (const Fraction& f : fractions) {
    for (double state : {1.0, 0.0}) {
      ModelCall call = run(f.discrete, state, {f.angle, f.theta});
      EXPECT_NEAR(call.W[f.w], state != 0 ? 1.0 : f.whenFalse, 1e-15)
          << "W[" << f.w << "], discreteexpr_" << f.discrete << ". = " << state;
    }
  }
}

// Guards the wetted fraction's division: Bache1.pi = 0 ends the call with the division report
// while the line is not full; a full line divides nothing.
TEST(Derivatives3, ZeroTankPi) {
  struct Case {
    double full;
    bool ends;
  } cases[] = {{0.0, true}, {1.0, false}};
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    SetStates(call);
    call.DP[1020] = 0.0;
    SetFlows(call, 1.0);
    SetDirection(call, 23, c.full);
    SetDirection(call, 24, 1.0);
    call.PrepareInitialCall(2);
    EXPECT_EQ(RunMixedSystem3(call), !c.ends) << c.full;
    EXPECT_EQ(messages.Contains("division by zero: "
                                "(0.5*(Bache1.pi+2*Bache1.theta_e2+sin(2*Bache1.theta_e2))) / "
                                "(Bache1.pi)"),
              c.ends)
        << c.full;
  }
}

// Guards the re-check of the thirteen flow directions after each pass: at an event a
// direction that its relation contradicts takes the relation's state and the next pass uses it
// (VolumeD3.Cs1.h from VolumeD3.h), reported under IUSER[1] value 2; during the integrator's
// Jacobian sweep (IUSER[3]) the relation and its indicators move but the value stays; outside
// events nothing changes; at the first evaluation a zero flow is false for "> 0" and true for
// ">= 0"; the "> 0" and "<= 0" of one flow are complements.
TEST(Derivatives3, Recheck) {
  using Values = std::vector<std::pair<int, double>>;
  struct Case {
    const char* what;
    bool initial, event;  // initial: a fresh record, its first evaluation
    int iuser1, iuser3;
    Values flows, before, after;  // flows by W slot; discrete expressions by number
    const char* message;
  } cases[] = {
      {"event, VolumeD3.Cs1.Q = 5", false, true, 0, 0, {{308, 5}}, {{18, 0}}, {{18, 1}},
       nullptr},
      {"reported", false, true, LogRelationChanges, 0, {{308, 5}}, {{18, 0}}, {{18, 1}},
       "  Variable discreteexpr_18. = 1 at time 2.5"},
      {"Jacobian sweep", false, true, 0, 1, {{308, 5}}, {{18, 0}}, {{18, 0}}, nullptr},
      {"no event, flows disagreeing", false, false, 0, 0, {{308, -5}, {1304, -5}},
       {{18, 1}, {21, 1}}, {{18, 1}, {21, 1}, {23, 1}}, nullptr},
      {"PerteDP6.Q = 0 at the first evaluation", true, true, 0, 0, {{1304, 0}},
       {{21, 1}, {23, 0}}, {{21, 0}, {23, 1}}, nullptr},
      {"VolumeA1.Ce2.Q = 3", false, true, 0, 0, {{17, 3}}, {{22, 0}, {24, 1}},
       {{22, 1}, {24, 0}}, nullptr},
      {"VolumeA1.Ce2.Q = -3", false, true, 0, 0, {{17, -3}}, {{22, 1}, {24, 0}},
       {{22, 0}, {24, 1}}, nullptr},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    call.W[353] = 3.53e5;
    if (c.initial) {
      SetStates(call);
      SetFlows(call, 1.0);
      call.PrepareInitialCall(2);
    } else {
      Settle(call);
      call.time = 2.5;
      if (c.event)
        call.PrepareEvent();
      else
        call.PrepareContinuous(2);
    }
    call.IUSER[1] = c.iuser1;
    call.IUSER[3] = c.iuser3;
    for (const auto& f : c.flows) call.W[f.first] = f.second;
    for (const auto& d : c.before) Discrete(call, d.first) = d.second;
    ASSERT_TRUE(RunMixedSystem3(call)) << c.what;
    EXPECT_EQ(call.QiErr, 0) << c.what;
    for (const auto& d : c.after)
      EXPECT_EQ(Discrete(call, d.first), d.second) << c.what << ", discreteexpr_" << d.first;
    // The last pass ran with the final direction of VolumeD3's outlet.
    EXPECT_EQ(call.W[309], IsTrue(Discrete(call, 18)) ? call.X[5] : call.W[353]) << c.what;
    // Relation 34 drives Z[66] and Z[67] whether or not its value may change.
    EXPECT_NEAR(call.Z[66], call.W[308], 1e-6) << c.what;
    EXPECT_EQ(call.Z[67], call.Z[66]) << c.what;
    if (c.message != nullptr) {
      EXPECT_TRUE(messages.Contains(c.message)) << c.what;
    }
  }
}

}  // namespace
