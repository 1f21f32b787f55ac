// Links 5 and 6 of the Jacobian chain of initialization.nonlinear[2] on the real record, after
// one residual evaluation at the unknowns' start values: what they write (their temporaries
// and the first 163 matrix entries, nothing else), their families on stored values set
// directly, a failing division, and the entries against difference quotients of the
// residuals through the checking harness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "model/jacobians/init2_structure.h"
#include "model/jacobians/initial_families.h"
#include "model/kit/jacobian_chain.h"
#include "tests/model/initial_jacobian_fixture.h"
#include "tests/model/jacobian_check.h"

namespace {

using modeltest::MessageCapture;
using modeltest::ModelCall;

const double Sentinel = -7.125e299;
const double NaN = std::numeric_limits<double>::quiet_NaN();
bool Unwritten(double v) { return std::memcmp(&v, &Sentinel, sizeof v) == 0; }

// The numbers of links 5 and 6 without a statement.
bool WithoutStatement(int k) {
  for (int n : {1129, 1132, 1137, 1148, 1174, 1177, 1182, 1193, 1254, 1275})
    if (k == n) return true;
  return false;
}

// The positions link 6 writes: the structure's first 163.
std::vector<bool> LinkSixPositions() {
  std::vector<bool> p(InitialJacobianSize * InitialJacobianSize, false);
  for (const Initial2StructureRow& r : kInitial2Structure)
    for (int i = 0; r.part == 6 && i < (r.firstEntries ? r.firstEntries : r.count); ++i)
      p[JacobianPosition(r.row, r.columns[i], InitialJacobianSize)] = true;
  return p;
}

class Links56 : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(modeltest::PrepareInitialJacobianIterate(call));
    log.Clear();
  }
  // Links 5 and 6's temporaries and the matrix to the sentinel, then the chain from `first`.
  bool Run(ChainLink first = dsmodelInitialJacobian) {
    for (int k = 1001; k <= 1336; ++k) T(k) = Sentinel;
    std::fill(matrix.begin(), matrix.end(), Sentinel);
    result = -1;
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      result = first(MODEL_BLOCK_ARGS, matrix.data(), InitialJacobianSize);
    });
  }
  double& T(int k) { return ChainTemp(call.data.get(), k); }
  // jacobianTemp at MID[mid].
  double& M(int mid) { return T(mid - (InitialJacobianTempMID - 1)); }
  double& H(int k) { return HelperVar(call.data.get())[k]; }
  double Entry(int row, int column) const {
    return matrix[JacobianPosition(row, column, InitialJacobianSize)];
  }

  ModelCall call;
  MessageCapture log;
  std::vector<double>& W = call.W;
  std::vector<double>& DP = call.DP;
  std::vector<double> matrix = std::vector<double>(101 * 101, 0.0);
  int result = -1;
};

// Guards what the links write: every temporary 1001 to 1336 with a statement, finite, and
// the 163 positions of the structure that link 6 owns (the chain nothing outside the
// structure); the chain returns 0.
TEST_F(Links56, WriteTheirTemporariesAndExactlyTheFirst163Entries) {
  ASSERT_TRUE(Run()) << log.Messages().back().text;
  EXPECT_EQ(result, 0);
  for (int k = 1001; k <= 1336; ++k) {
    EXPECT_EQ(Unwritten(T(k)), WithoutStatement(k)) << "#" << k;
    if (!WithoutStatement(k)) {
      EXPECT_TRUE(std::isfinite(T(k))) << "#" << k;
    }
  }
  const std::vector<bool> own = LinkSixPositions();
  int written = 0;
  for (size_t k = 0; k < matrix.size(); ++k) {
    // Links 7 to 10 write the rest of the structure.
    ASSERT_EQ(Unwritten(matrix[k]), !Initial2IsStructural(k % 101, k / 101))
        << "row " << k % 101 << ", column " << k / 101;
    written += own[k] && !Unwritten(matrix[k]);
  }
  EXPECT_EQ(written, 163);
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
}

// Guards a few entries against the values they are made of: row 4 (motor 2) and row 7's
// constants, row 0's flow entries from link 1's s of VolumeA1.
TEST_F(Links56, EntriesFromLinkOneTemporaries) {
  ASSERT_TRUE(Run());
  const PumpInit& p2 = kPumpInit[Pump2];
  EXPECT_EQ(Entry(4, 36), DP[26]);
  EXPECT_EQ(Entry(4, 37), W[104] * W[p2.b + PumpWNom]);
  EXPECT_EQ(Entry(7, 30), -2.0);
  EXPECT_EQ(Entry(7, 31), 1.0);
  EXPECT_EQ(Entry(9, 86), 1.0);
  const double s = M(17076);
  EXPECT_EQ(Entry(0, 50), s);
  EXPECT_EQ(Entry(0, 35), s * W[1184]);
  EXPECT_EQ(Entry(0, 53), s * W[1129]);
  EXPECT_EQ(Entry(0, 72), W[22] - W[18]);
  EXPECT_EQ(Entry(5, 71), -M(17160));
  EXPECT_EQ(Entry(5, 72), M(17160));
}

// ---- The families ------------------------------------------------------------------------

// Guards the pump family at and below the speed threshold, pump 1 and pump 3: with the flag
// clear dtheta/dQv_a = dtheta/dw_a = 0, a = 0, b = 0.5 w_a^2, dCr_a/dw_a = F w_a, and no
// quotient with w_a runs even at w_a = 0; with the flag set at w_a = 0 the first such quotient
// reports.
TEST_F(Links56, PumpBelowItsSpeedThreshold) {
  for (PumpChainId id : {PumpChain1, PumpChain3}) {
    const PumpChainMember& m = kPumpChain[id];
    const PumpInit& p = kPumpInit[m.pump];
    SCOPED_TRACE(m.pump == Pump1 ? "pump 1" : "pump 3");
    const struct {
      double speed, speedSquare;
    } cases[] = {{0.0, 0.0}, {0.004, 0.004 * 0.004}, {-0.003, 0.003 * 0.003}};
    for (const auto& c : cases) {
      W[p.b] = c.speed;
      H(p.helpers[HelperSpeedFlag]) = 0.0;
      H(p.helpers[HelperSpeedSquare]) = c.speedSquare;
      ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
        MODEL_BLOCK_ARGS_USED;
        PumpChainTerms(id, modelData, W);
      }));
      EXPECT_EQ(T(PumpChainSlot(m, 5)), 0.0);
      EXPECT_EQ(T(PumpChainSlot(m, 33)), 0.0);
      EXPECT_EQ(T(PumpChainSlot(m, 21)), 0.0);
      EXPECT_EQ(T(PumpChainSlot(m, 24)), 0.5 * c.speedSquare);
      EXPECT_EQ(T(PumpChainSlot(m, 39)), W[p.b + PumpF] * c.speed);
    }
    EXPECT_TRUE(log.Messages().empty());
    W[p.b] = 0.0;
    H(p.helpers[HelperSpeedFlag]) = 1.0;
    EXPECT_FALSE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      PumpChainTerms(id, modelData, W);
    }));
    EXPECT_TRUE(log.Contains(std::string("division by zero: (") + m.texts.flowSquare + ") / (" +
                             m.texts.speed + ")"));
    log.Clear();
  }
}

// Guards the pump family against link 1's own statements of pump 2's characteristic: on
// pump 2's row it gives jacobianTemp[42] to [76] bit for bit, with the speed flag set and
// clear (48, 51, 56 and 67, numbers without a statement, stay as they were).
TEST_F(Links56, PumpCharacteristicIsLinkOnesOnPumpTwo) {
  const PumpInit& p = kPumpInit[Pump2];
  for (double flag : {1.0, 0.0}) {
    SCOPED_TRACE(flag);
    H(p.helpers[HelperSpeedFlag]) = flag;
    ASSERT_TRUE(Run());
    std::vector<double> linkOne;
    for (int k = 42; k <= 76; ++k) linkOne.push_back(T(k));
    for (int k = 42; k <= 76; ++k) T(k) = Sentinel;
    ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      PumpCharacteristicTerms(PumpChain2, modelData, W);
    }));
    for (int k = 42; k <= 76; ++k) {
      const double v = (k == 48 || k == 51 || k == 56 || k == 67) ? Sentinel : linkOne[k - 42];
      EXPECT_EQ(std::memcmp(&v, &T(k), sizeof v), 0) << "#" << k << ": " << v << " " << T(k);
    }
  }
}

// Guards the family where the angle law puts a stopped pump with flow at +-pi/2: tan(theta)
// is about 1.6e16, one of the sigmoids' exponentials stands at its clamp and its square
// overflows. Every other temporary stays finite and the flat sigmoid's slope is 0 (the
// model's quotient would be inf/inf).
TEST_F(Links56, StoppedPumpAtAQuarterTurn) {
  for (PumpChainId id : {PumpChain1, PumpChain3}) {
    const PumpChainMember& m = kPumpChain[id];
    for (double theta : {std::acos(0.0), -std::acos(0.0)}) {
      SCOPED_TRACE(theta);
      modeltest::StopPumpAtAngle(call, m.pump, theta);
      ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
        MODEL_BLOCK_ARGS_USED;
        PumpCharacteristicTerms(id, modelData, W);
      }));
      const int square = theta > 0 ? 12 : 9;
      EXPECT_TRUE(std::isinf(T(PumpChainSlot(m, square))));
      EXPECT_EQ(T(PumpChainSlot(m, square + 1)), 0.0);
      for (int i = 5; i <= 39; ++i) {
        if (i == square || i == 11 || i == 14 || i == 19 || i == 30) continue;
        EXPECT_TRUE(std::isfinite(T(PumpChainSlot(m, i)))) << "#" << i;
      }
    }
  }
}

// Guards the pressure-loss family's khi dF/dQ on the stored switch: khi eps at Q = 0 and at
// |Q| = eps, 2 khi |Q| above eps, for every member.
TEST_F(Links56, PressureLossSlopeByItsStoredSwitch) {
  for (int id = 0; id < LossChainCount; ++id) {
    const LossChainMember& m = kLossChain[id];
    const LossLaw& law = LossLawOf(m.loss);
    SCOPED_TRACE(id);
    double* v = HelperVar(call.data.get()) + law.helper + LossLawValues;
    const double eps = DP[law.eps], khi = 3.5;
    W[m.khi] = khi;
    const struct {
      double q, above, expected;
    } cases[] = {{0.0, 0.0, khi * eps},
                 {eps, 0.0, khi * eps},
                 {-eps, 0.0, khi * eps},
                 {4.0 * eps + 1.0, 1.0, 2.0 * khi * (4.0 * eps + 1.0)},
                 {-(4.0 * eps + 1.0), 1.0, 2.0 * khi * (4.0 * eps + 1.0)}};
    for (const auto& c : cases) {
      W[m.flow] = c.q;
      v[LossAbsFlow] = std::fabs(c.q);
      v[LossAboveEps] = c.above;
      EXPECT_EQ(LossFlowSlope(static_cast<LossChainId>(id), call.data.get(), W.data(), DP.data()),
                c.expected)
          << "Q = " << c.q;
    }
  }
}

// Guards the check-valve and branch factors: (state != 0 ? 0 : 1) for the flow and
// (state != 0 ? 1 : 0) for the alternative; a NaN state counts as nonzero.
TEST_F(Links56, CheckValveFactorsByTheirState) {
  const struct {
    int state;   // W
    int flow;    // MID of the flow factor, 0: none
    int other;   // MID of the alternative's factor
  } valves[] = {{1035, 18190, 18194}, {1054, 18235, 18238}, {1073, 0, 18278},
                {1500, 0, 18317},     {1502, 18318, 18325}};
  for (double state : {1.0, 0.0, NaN, -2.0}) {
    for (const auto& v : valves) W[v.state] = state;
    ASSERT_TRUE(Run(dsmodelInitialJacobianPart5));
    const bool set = state != 0.0 || std::isnan(state);
    for (const auto& v : valves) {
      SCOPED_TRACE(v.state);
      if (v.flow) {
        EXPECT_EQ(M(v.flow), set ? 0.0 : 1.0) << "state " << state;
      }
      EXPECT_EQ(M(v.other), set ? 1.0 : 0.0) << "state " << state;
    }
    EXPECT_EQ(M(18319), set ? -0.0 : -1.0);
  }
}

// Guards a cell side with its low-flow flag set: every z-guarded member of that side is 0 and
// the products built only on them are 0 but stored; the other side keeps its values.
TEST_F(Links56, LowFlowSideOfCellFive) {
  // The low-flow flags of the two sides of cell 5 of EchangeurAPlaques1D2 (HelperVar).
  const int fluidFlag = 17, hotFlag = 22;
  const struct {
    const char* side;
    int flag;
    std::vector<int> zero;  // MID
    std::vector<int> kept;
  } cases[] = {
      {"fluid side", fluidFlag, {18096, 18098, 18099, 18101, 18102, 18104, 18106, 18107, 18109,
                              18142, 18143, 18146},
       {18117, 18119}},
      {"hot side", hotFlag, {18115, 18116, 18117, 18119, 18120, 18123, 18126, 18127, 18136},
       {18096, 18098}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.side);
    ASSERT_TRUE(modeltest::PrepareInitialJacobianIterate(call));
    ASSERT_TRUE(Run());
    for (int mid : k.zero) ASSERT_NE(M(mid), 0.0) << "MID[" << mid << "] is 0 before the flag";
    const double flag = H(k.flag);
    H(k.flag) = 1.0;
    ASSERT_TRUE(Run(dsmodelInitialJacobianPart5));
    for (int mid : k.zero) EXPECT_EQ(M(mid), 0.0) << "MID[" << mid << "]";
    for (int mid : k.kept) EXPECT_NE(M(mid), 0.0) << "MID[" << mid << "]";
    H(k.flag) = flag;
  }
}

// Guards the flow-direction choices: each selector pair swaps which one is -1 when its flow
// reverses, and the density rows' bases change sign with the exchangers' start factors.
TEST_F(Links56, ReversedFlowsSwapSelectorsAndStartFactors) {
  ASSERT_TRUE(Run());
  const double base1 = M(18376), base2 = M(18394);
  ASSERT_NE(base1, 0.0);
  ASSERT_NE(base2, 0.0);
  const struct {
    int truth;  // HelperVar
    int first;  // MID of the pair
    double ifSet[2], ifClear[2];
  } pairs[] = {{182, 18172, {-1.0, 0.0}, {0.0, -1.0}},  // "VolumeC1.Ce3.Q > 0"
               {345, 18188, {-1.0, 0.0}, {0.0, -1.0}},  // "VolumeC1.Ce1.Q > 0"
               {346, 18233, {0.0, 1.0}, {1.0, 0.0}}};   // "VolumeC1.Ce2.Q > 0", negated
  for (double truth : {1.0, 0.0}) {
    for (const auto& p : pairs) H(p.truth) = truth;
    H(61) = truth;  // "PerteDP6.Q > 0"
    M(17289) = truth != 0.0 ? 0.2 : -0.2;
    M(17714) = truth != 0.0 ? 0.2 : -0.2;
    ASSERT_TRUE(Run(dsmodelInitialJacobianPart5));
    for (const auto& p : pairs) {
      SCOPED_TRACE(p.truth);
      const double* expected = truth != 0.0 ? p.ifSet : p.ifClear;
      EXPECT_EQ(M(p.first), expected[0]) << "truth " << truth;
      EXPECT_EQ(M(p.first + 1), expected[1]) << "truth " << truth;
    }
    EXPECT_EQ(M(18344), truth != 0.0 ? -1.0 : 0.0);
    EXPECT_EQ(M(18305), truth != 0.0 ? 0.0 : 1.0);  // "VolumeC1.Ce3.Q > 0" alone
    EXPECT_EQ(M(18281), truth != 0.0 ? 0.0 : 1.0);  // "VolumeC1.Ce2.Q > 0" alone
    const double factor = truth != 0.0 ? 0.2 : -0.2;
    EXPECT_EQ(M(18376), factor * InitialPropertyDerivative<43>(call.data.get())[FieldD]);
    EXPECT_EQ(M(18394), factor * InitialPropertyDerivative<3>(call.data.get())[FieldD]);
    EXPECT_EQ(std::fabs(M(18376)), std::fabs(base1));
    EXPECT_EQ(std::fabs(M(18394)), std::fabs(base2));
  }
}

// Guards the failure path: PerteDP5's stored 2 A^2 rho set to 0.0 after the residual
// evaluation makes link 6's quotient report with the model's texts; the error leaves the
// chain before any entry is written.
TEST_F(Links56, ZeroDenominatorLeavesTheChainBeforeTheEntries) {
  H(LossLawOf(PerteDP5).helper + LossLawValues + LossDivisor) = 0.0;  // MID[16990]
  EXPECT_FALSE(Run());
  EXPECT_TRUE(log.Contains(
      "division by zero: ((-2.0)*(PerteDP5.khi*smooth(1, (if noEvent(abs(VolumeA1.Ce1.Q) > "
      "PerteDP5.eps) then VolumeA1.Ce1.Q*abs(VolumeA1.Ce1.Q) else VolumeA1.Ce1.Q*PerteDP5.eps))*"
      "PerteDP5.A^2)) / ((2.0*(PerteDP5.A^2*PerteDP5.pro.d))^2)"));
  for (double v : matrix) ASSERT_TRUE(Unwritten(v));
  EXPECT_TRUE(Unwritten(M(18329 + 1)));  // the difference after the quotient was not reached
  EXPECT_FALSE(Unwritten(M(18327)));     // the square before it stays written
}

// ---- Against the residuals ------------------------------------------------------------------

bool ResidualsWritten(const std::vector<double>& r) {
  for (double v : r)
    if (!std::isnan(v)) return true;
  return false;
}

// Guards the 163 entries against central differences and the solver's own forward quotients
// of the residuals at several points: the declared start values with pump 3 running,
// VolumeA1.Ce2.Q reversed, VolumeD2.Cs1.Q and VolumeD2.Cs2.Q reversed, pump 2 stopped (below
// its speed threshold), VolumeD3.Cs1.Q inside its valve's threshold. Links 7 to 10 pass; only
// link 6's positions are compared. Tolerance, with the harness's rounding allowance: relative
// 1e-5 against the central differences (step 2^-17 of the unknown's scale), 1e-3 for the
// entries through a density's enthalpy derivative (Initial2ThroughEnthalpyDerivative); 1e-4
// against the forward quotients (step 2^-26). A position with a switch within the step is reported, not compared.
TEST(Links56Residuals, EntriesAgreeWithDifferenceQuotients) {
  ModelCall call;
  ASSERT_TRUE(modeltest::PrepareInitialJacobianIterate(call));
  jacobiantest::System system = jacobiantest::Initial2System(dsmodelInitialJacobian);
  const std::vector<bool> own = LinkSixPositions();
  system.structural = [own](int row, int column) {
    return bool(own[JacobianPosition(row, column, InitialJacobianSize)]);
  };
  std::vector<double> starts = jacobiantest::PointOf(call, system);
  // Pump 3 stands still at the declared start values, where a step of its flow makes its head
  // negative (an assertion of the residuals): it runs at 90 % of its speed with a fifth of
  // pump 2's flow.
  starts[48] = 0.9;
  starts[46] = 0.2 * starts[35];
  {
    std::vector<double> r(InitialSystem2Size, NaN);
    ASSERT_TRUE(system.residuals(call, r.data()));
    ASSERT_TRUE(ResidualsWritten(r))
        << "the residuals of initialization.nonlinear[2] are not evaluated";
  }
  auto with = [&](std::initializer_list<std::pair<int, double>> changes) {
    std::vector<double> x = starts;
    for (const auto& c : changes) x[c.first] = c.second;
    return x;
  };
  const struct {
    const char* what;
    std::vector<double> x;
  } points[] = {
      {"start values, pump 3 running", starts},
      {"VolumeA1.Ce2.Q reversed", with({{72, -starts[72]}})},
      {"VolumeD2.Cs1.Q and VolumeD2.Cs2.Q reversed", with({{76, -starts[76]}, {13, -starts[13]}})},
      // Standing, pump 2 keeps a positive head only with its flow reversed; below the angle
      // law's flow threshold its angle is -pi.
      {"pump 2 stopped, a small reversed flow", with({{37, 0.0}, {35, -5e-5 * call.W[1156]}})},
      {"VolumeD3.Cs1.Q inside its threshold", with({{71, 0.0}})},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    MessageCapture log;
    const jacobiantest::Differences d = jacobiantest::CentralDifferences(call, system, p.x);
    std::string messages;
    for (const auto& m : log.Messages()) messages += m.text + "\n";
    ASSERT_TRUE(d.ok) << messages;
    const jacobiantest::Matrix analytic = jacobiantest::AnalyticMatrix(call, system, p.x);
    ASSERT_FALSE(analytic.empty());
    const jacobiantest::Matrix quotients = jacobiantest::SolverQuotients(call, system, p.x);
    ASSERT_FALSE(quotients.empty());
    // Positions outside link 6's are other links' and are not compared here.
    jacobiantest::Matrix mine = analytic, central = d.central, solver = quotients;
    for (size_t k = 0; k < mine.size(); ++k)
      if (!own[k]) mine[k] = central[k] = solver[k] = 0.0;
    const auto findings = jacobiantest::Compare(system, p.x, mine, central, &d.switched, {1e-5});
    std::vector<jacobiantest::Finding> faults;
    for (const auto& f : findings) {
      if (f.fault == jacobiantest::Fault::SwitchWithinStep)
        std::cout << p.what << ": " << jacobiantest::Describe(system, {f});
      else if (!jacobiantest::Initial2ThroughEnthalpyDerivative(f.row, f.column))
        faults.push_back(f);
    }
    EXPECT_TRUE(faults.empty()) << jacobiantest::Describe(system, faults);
    const auto loose = jacobiantest::Without(
        jacobiantest::Compare(system, p.x, mine, central, &d.switched,
                              {jacobiantest::InitialEnthalpyTolerance}),
        jacobiantest::Fault::SwitchWithinStep);
    EXPECT_TRUE(loose.empty()) << jacobiantest::Describe(system, loose);
    const auto forward = jacobiantest::Without(
        jacobiantest::Compare(system, p.x, mine, solver, &d.switched,
                              {1e-4, jacobiantest::SolverStep}),
        jacobiantest::Fault::SwitchWithinStep);
    EXPECT_TRUE(forward.empty()) << jacobiantest::Describe(system, forward);
  }
}

}  // namespace
