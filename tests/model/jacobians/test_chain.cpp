// The contract of the analytic Jacobian chains: results along the chain, the statuses that
// ask for a matrix, the matrix positions and the differentiation forms; and the initial chain
// called end to end on the real record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/jacobians/init2_structure.h"
#include "model/kit/jacobian_chain.h"
#include "tests/model/model_fixture.h"

namespace {

TEST(JacobianChainContract, LinksPassOnlyOneAndTwo) {
  const struct { int next, expected; } cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(ChainResult(c.next), c.expected) << c.next;
}

TEST(JacobianChainContract, StatusesThatAskForTheMatrix) {
  const struct { int status; bool asks; } cases[] = {
      {2, true}, {-11, true}, {-19, true}, {1, false}, {-10, false}, {-20, false}, {0, false}};
  for (const auto& c : cases) EXPECT_EQ(JacobianRequested(c.status), c.asks) << c.status;
}

// Guards the column-major layout: entry (1, 78) is element 7879, not 179.
TEST(JacobianChainContract, PositionsAreColumnMajor) {
  std::vector<double> m(101 * 101, 0.0);
  InitialJacobianEntry<1, 78>(m.data()) = 5.0;
  EXPECT_EQ(m[7879], 5.0);
  EXPECT_EQ(JacobianPosition(1, 78, 101), 7879);
}

TEST(JacobianChainContract, DifferentiationForms) {
  const double NaN = std::nan("");
  // abs differentiated with -1 at 0 and for NaN.
  EXPECT_EQ(Sgn(2.0), 1.0);
  EXPECT_EQ(Sgn(0.0), -1.0);
  EXPECT_EQ(Sgn(-0.0), -1.0);
  EXPECT_EQ(Sgn(NaN), -1.0);
  // Stored flags: only 0 is clear; a NaN is set.
  EXPECT_EQ(Selected(NaN, 0.2, -0.2), 0.2);
  EXPECT_EQ(Selected(0.0, 0.2, -0.2), -0.2);
  EXPECT_EQ(WhenSet(NaN), 1.0);
  EXPECT_EQ(WhenClear(-0.0), 1.0);
  // max(1E-009, x): the inline factor and the flag form at, below and above the floor.
  EXPECT_EQ(MaxFloorDerivative(1e-9), 1.0);
  EXPECT_EQ(MaxFloorDerivative(0.9e-9), 0.0);
  EXPECT_EQ(WhenClear(MaxFloorFlag(1e-9)), 1.0);
  EXPECT_EQ(WhenClear(MaxFloorFlag(0.9e-9)), 0.0);
  // The regularised square: eps below the switch, abs(Q) + Q sgn(Q) = 2|Q| above it.
  EXPECT_EQ(RegularisedSquareDerivative(0.0, 0.0, 0.0, 0.3), 0.3);
  EXPECT_EQ(RegularisedSquareDerivative(1.0, 2.0, -2.0, 0.3), 4.0);
}

// Guards the exponent texts of derivatives: the text is the double p - 1 gives.
TEST(JacobianChainContract, DerivativeExponentText) {
  const DerivativeExponent e{0.8 - 1.0, "-0.19999999999999996"};
  EXPECT_EQ(std::strtod(e.text, nullptr), e.value);
  EXPECT_NE(e.value, -0.2);
  EXPECT_DOUBLE_EQ(DerivativePow(4.0, "x", e), std::pow(4.0, 0.8 - 1.0));
}

// The zero fill clears every position, also those an earlier evaluation wrote.
TEST(JacobianChainContract, ZeroFillClearsTheMatrix) {
  std::vector<double> m(9, 7.0);
  ZeroJacobian(m.data(), 3);
  for (double v : m) EXPECT_EQ(v, 0.0);
}

// Links 7 to 10 return 0 and write no matrix position outside the structure.
TEST(JacobianChainContract, ChainFromLinkSevenReturnsZero) {
  modeltest::ModelCall call;
  const double sentinel = -12345.5;
  std::vector<double> m(InitialJacobianSize * InitialJacobianSize, sentinel);
  int result = -1;
  // Links 7 to 10 evaluate no loss partial under the cells' low-flow flags, and their
  // viscosity derivatives at the f sides' liquid states.
  for (int flag : {105, 102, 99, 96, 93, 138}) HelperVar(call.data.get())[flag] = 1.0;
  for (int d : {560, 570, 580, 590, 847, 857, 867, 877}) call.W[d] = 990.0, call.W[d - 1] = 320.0;
  ASSERT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    result = dsmodelInitialJacobianPart7(MODEL_BLOCK_ARGS, m.data(), InitialJacobianSize);
  }));
  EXPECT_EQ(result, 0);
  // Only the links with statements write, and only inside the structure.
  for (int k = 0; k < InitialJacobianSize * InitialJacobianSize; ++k) {
    if (!Initial2IsStructural(k % InitialJacobianSize, k / InitialJacobianSize)) {
      ASSERT_EQ(m[k], sentinel) << k;
    }
  }
}

}  // namespace
