// Links 7 to 10 of the Jacobian chain of initialization.nonlinear[2] on the real record: the
// entries' choices and sign terms, the cell partials they evaluate with their guards and texts,
// and the positions the links write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "model/initial/system2.h"
#include "model/jacobians/initial_entries.h"
#include "model/kit/nonlinear_system.h"
#include "source/messages.h"
#include "tests/model/model_fixture.h"

namespace {

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

constexpr int N = InitialJacobianSize;
constexpr double Unwritten = -7.25e299;

// A record on which links 7 to 10 run alone: every cell side whose partial the entries
// evaluate has its low-flow flag set, and the f sides of both exchangers' cells stand at a
// liquid state for their viscosity derivatives. Temporaries are those of the template.
struct LinkRecord {
  modeltest::ModelCall call;
  std::vector<double> m = std::vector<double>(N * N, Unwritten);
  int result = -1;

  LinkRecord() {
    for (int flag : {105, 102, 99, 96, 93, 138}) H(flag) = 1.0;
    for (int d : {560, 570, 580, 590, 847, 857, 867, 877}) {
      W(d) = 990.0;
      W(d - 1) = 320.0;
    }
  }
  double& H(int k) { return HelperVar(call.data.get())[k]; }
  double& T(int k) { return MIDAt(call.data.get(), InitialJacobianTempMID - 1 + k); }
  double& W(int k) { return call.W[k]; }
  double& DP(int k) { return call.DP[k]; }
  double At(int row, int column) const { return m[JacobianPosition(row, column, N)]; }
  bool Run(ChainLink link) {
    return call.RunBlock([&](MODEL_BLOCK_PARAMS) { result = link(MODEL_BLOCK_ARGS, m.data(), N); });
  }
};

// Guards the selectors, the regularised-square choice and the pump sign terms of the entries,
// each set on the record and read at its position.
TEST(InitialJacobianEntries, ChoicesAndSignTerms) {
  struct Case {
    const char* what;
    void (*set)(LinkRecord&);
    int row, column;
    double expected;
  };
  const Case cases[] = {
      {"row 86: above the threshold, reversed flow",
       [](LinkRecord& r) {
         r.H(79) = 1.0, r.H(83) = 2.0, r.W(1477) = 3.0, r.W(17) = -0.7, r.H(78) = 0.7;
       },
       86, 72, -2.0 * 3.0 * (0.7 + -0.7 * -1.0)},
      {"row 86: below the threshold",
       [](LinkRecord& r) {
         r.H(79) = 0.0, r.H(83) = 2.0, r.W(1477) = 3.0, r.W(17) = -0.7, r.DP(820) = 0.05;
       },
       86, 72, -2.0 * 3.0 * 0.05},
      {"row 90: above the threshold",
       [](LinkRecord& r) {
         r.H(351) = 1.0, r.H(349) = 2.0, r.DP(1016) = 3.0, r.W(17) = 0.4, r.H(78) = 0.4;
       },
       90, 72, -2.0 * 0.5 * 3.0 * (0.4 + 0.4)},
      {"row 90: below the threshold",
       [](LinkRecord& r) { r.H(351) = 0.0, r.H(349) = 2.0, r.DP(1016) = 3.0, r.DP(1019) = 0.25; },
       90, 72, -2.0 * 0.5 * 3.0 * 0.25},
      {"row 69: ClapetDP0_3 open", [](LinkRecord& r) { r.W(1073) = 1.0; }, 69, 50, 0.0},
      {"row 69: ClapetDP0_3 closed", [](LinkRecord& r) { r.W(1073) = 0.0; }, 69, 50, 1.0},
      {"row 81: open", [](LinkRecord& r) { r.W(1500) = -3.0; }, 81, 76, 0.0},
      {"row 81: closed", [](LinkRecord& r) { r.W(1500) = 0.0; }, 81, 76, 1.0},
      // Pump heads: Qv_a * (1 - c) enters with sign +1 for a positive flow, -1 at 0.
      {"row 70: pump 1 flow 0",
       [](LinkRecord& r) {
         r.H(221) = 0.0, r.H(220) = 1.0, r.H(222) = 2.0, r.H(224) = 3.0, r.H(248) = 5.0,
         r.T(1205) = 1.0;
       },
       70, 53, 1.0 * -9.80665 * (2.0 * 3.0 - 5.0) * 1.0},
      {"row 70: pump 1 flow positive",
       [](LinkRecord& r) {
         r.H(221) = 1.0, r.H(220) = 1.0, r.H(222) = 2.0, r.H(224) = 3.0, r.H(248) = 5.0,
         r.T(1205) = 1.0;
       },
       70, 53, 1.0 * -9.80665 * (2.0 * 3.0 + 5.0) * 1.0},
      {"row 73: pump 2 flow 0",
       [](LinkRecord& r) {
         r.H(153) = 0.0, r.H(146) = 0.5, r.H(149) = 2.0, r.H(147) = 3.0, r.H(148) = 7.0,
         r.T(1214) = 2.0;
       },
       73, 35, 0.5 * -9.80665 * (2.0 * 3.0 - 7.0) * 2.0},
      {"row 76: pump 3 flow 0",
       [](LinkRecord& r) {
         r.H(186) = 0.0, r.H(185) = 0.5, r.H(187) = 2.0, r.H(189) = 3.0, r.H(213) = 7.0,
         r.T(1227) = 2.0;
       },
       76, 46, 0.5 * -9.80665 * (2.0 * 3.0 - 7.0) * 2.0},
  };
  for (const Case& c : cases) {
    LinkRecord r;
    c.set(r);
    ASSERT_TRUE(r.Run(dsmodelInitialJacobianPart9)) << c.what;
    EXPECT_EQ(r.At(c.row, c.column), c.expected) << c.what;
  }
}

// The viscosity partial of an f-side cell is subtracted from the rest of its entry, at the
// cell's own state.
TEST(InitialJacobianEntries, ViscosityPartialAtTheCellState) {
  LinkRecord r;
  r.T(252) = 2.0, r.T(237) = 3.0;  // row 20, column 98: -0.5 t t' - d mu / d d (D1 f1)
  r.W(560) = 985.0, r.W(559) = 330.0;
  ASSERT_TRUE(r.Run(dsmodelInitialJacobianPart7));
  EXPECT_EQ(r.At(20, 98), -0.5 * 2.0 * 3.0 - Transport::visc_dT_derf(985.0, 330.0, 1.0, 0.0));
  EXPECT_EQ(ViscosityByDensity(kCellSides[D2f4], r.call.W.data()),
            Transport::visc_dT_derf(990.0, 320.0, 1.0, 0.0));
}

// The loss partials d dp / d qu of EchangeurAPlaques1D1's c-side cells and f-side cell 5.
struct CellCase {
  CellSideId cell;
  int flag, qm, qu, d;  // HelperVar, then W
  int row, column;      // the entry that evaluates the partial
  int index;            // the cell's index in the texts
};
constexpr CellCase kCellCases[] = {
    {D1c1, 105, 458, 468, 510, 17, 76, 1}, {D1c2, 102, 459, 469, 520, 21, 76, 2},
    {D1c3, 99, 460, 470, 530, 25, 76, 3},  {D1c4, 96, 461, 471, 540, 29, 76, 4},
    {D1c5, 93, 462, 472, 550, 33, 76, 5},  {D1f5, 138, 467, 477, 600, 34, 29, 5},
};

std::string Indexed(std::string text, int index) {
  for (std::size_t at = text.find("[1]"); at != std::string::npos; at = text.find("[1]", at + 3))
    text[at + 1] = static_cast<char>('0' + index);
  return text;
}
std::string DivisionText(const CellCase& c) {
  const std::string hot =
      "(2.0*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmc[1])^(-"
      "0.25))*(EchangeurAPlaques1D1.c1*14423.2*abs(EchangeurAPlaques1D1.qmc[1])^(-0.097)*"
      "EchangeurAPlaques1D1.quc[1]))) / (EchangeurAPlaques1D1.proc[1].d)";
  const std::string cold =
      "(28846.4*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmf[5]"
      ")^(-0.25))*(abs(EchangeurAPlaques1D1.qmf[5])^(-0.097)*EchangeurAPlaques1D1.quf[5]))) / "
      "(EchangeurAPlaques1D1.prof[5].d)";
  return "Model error - division by zero: " + (c.cell == D1f5 ? cold : Indexed(hot, c.index));
}
std::string PowerText(const CellCase& c) {
  return std::string("Model error - power: (abs(EchangeurAPlaques1D1.qm") +
         (c.cell == D1f5 ? "f" : "c") + "[" + std::to_string(c.index) + "])) ^ (-0.097)";
}

// Guards the low-flow guard: with the flag set (1.0 or NaN) the partial is exactly 0.0 with no
// power or division evaluated, even at a zero flow and density; with it clear the value is
// the correlation's, and a zero density or flow is reported with the cell's texts.
TEST(InitialJacobianEntries, CellLossPartials) {
  for (const CellCase& c : kCellCases) {
    LinkRecord r;
    const CellInputs in{r.call.W.data(), r.call.DP.data(), r.call.data.get()};
    modeltest::MessageCapture messages;
    for (double flag : {1.0, std::nan("")}) {
      r.H(c.flag) = flag, r.W(c.qm) = 0.0, r.W(c.d) = 0.0;
      EXPECT_EQ(LossByVelocity(kCellSides[c.cell], in), 0.0) << c.index;
    }
    EXPECT_TRUE(messages.Messages().empty());

    r.H(c.flag) = 0.0, r.W(c.qm) = -0.5, r.W(c.qu) = 0.3, r.W(c.d) = 990.0;
    r.W(478) = 40.0, r.DP(103) = 1.5;
    const double k = 1472.47 + 0.77 * (40.0 - 1) + 104.97 * std::pow(0.5, -0.25);
    const double p = std::pow(0.5, -0.097);
    const double expected = c.cell == D1f5 ? 28846.4 * (k * (p * 0.3)) / 990.0
                                           : 2.0 * (k * (1.5 * 14423.2 * p * 0.3)) / 990.0;
    EXPECT_DOUBLE_EQ(LossByVelocity(kCellSides[c.cell], in), expected) << c.index;

    r.W(c.d) = 0.0;
    EXPECT_THROW(LossByVelocity(kCellSides[c.cell], in), ModelError) << c.index;
    EXPECT_TRUE(messages.Contains(DivisionText(c))) << c.index;
    r.W(c.qm) = 0.0;
    EXPECT_THROW(LossByVelocity(kCellSides[c.cell], in), ModelError) << c.index;
    EXPECT_TRUE(messages.Contains(PowerText(c))) << c.index;
  }
}

// A failing cell partial ends the links' request: the entries before it keep their values,
// none after it is written.
TEST(InitialJacobianEntries, FailureLeavesTheEarlierEntries) {
  LinkRecord r;
  modeltest::MessageCapture messages;
  r.H(99) = 0.0, r.W(460) = 0.5, r.W(530) = 0.0;  // cell 3: low-flow flag clear, density 0
  EXPECT_FALSE(r.Run(dsmodelInitialJacobianPart7));
  EXPECT_TRUE(messages.Contains(DivisionText(kCellCases[2])));
  EXPECT_NE(r.At(25, 65), Unwritten);
  EXPECT_EQ(r.At(25, 76), Unwritten);
  EXPECT_EQ(r.At(100, 100), Unwritten);
}

std::set<int> PositionsOfParts(int first, int last) {
  std::set<int> positions;
  for (int part = first; part <= last; ++part)
    for (int k = 0; k < initial2_structure::EntriesOfPart(part); ++k)
      positions.insert(initial2_structure::PositionInPart(part, k));
  return positions;
}

// Links 7 to 10 write exactly the structure's entries from row 14's last two to row 100's,
// and the last link returns 0 after entry (100, 100), element 10200.
TEST(InitialJacobianEntries, PositionsOfLinksSevenToTen) {
  LinkRecord r;
  ASSERT_TRUE(r.Run(dsmodelInitialJacobianPart7));
  EXPECT_EQ(r.result, 0);
  std::set<int> written;
  for (int k = 0; k < N * N; ++k)
    if (r.m[k] != Unwritten) written.insert(k);
  const std::set<int> expected = PositionsOfParts(7, 10);
  EXPECT_EQ(expected.size(), 877u);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(initial2_structure::PositionInPart(10, 126), 10200);
  EXPECT_EQ(initial2_structure::PositionInPart(7, 0), JacobianPosition(14, 74, N));
}

// Guards the call site in the solve frame of initialization.nonlinear[2] in mode 1: the
// statuses 1, -10 and -20 evaluate the residuals without the chain; 2, -11 and -19 evaluate
// them and call the chain once, on the zero-filled matrix, and its 0 lets the loop go on.
TEST(InitialJacobianEntries, StatusesThatCallTheChain) {
  const struct {
    int status;
    int chainCalls;
  } cases[] = {{1, 0}, {-10, 0}, {-20, 0}, {2, 1}, {-11, 1}, {-19, 1}};
  for (const auto& c : cases) {
    LinkRecord r;
    SystemTable table = TableOf(InitialSystem2Table);
    table.mode = JacobianAnalytic;
    int residuals = 0, chainCalls = 0, result = -1;
    bool zeroFilled = false;
    ASSERT_TRUE(r.call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      NonlinearSolve s = NonlinearSolveOf(table, modelData, X, W, IUSER, QiErr);
      std::fill(s.store.jacobian, s.store.jacobian + N * N, Unwritten);
      s.status = c.status;
      result = SolveEvaluate(
          s, [&](NonlinearSolve&) { ++residuals; },
          [&](NonlinearSolve& solve) {
            ++chainCalls;
            zeroFilled = solve.store.jacobian[JacobianPosition(100, 100, N)] == 0.0;
            return ChainResult(
                dsmodelInitialJacobianPart7(MODEL_BLOCK_ARGS, solve.store.jacobian, solve.store.n));
          });
    })) << c.status;
    EXPECT_EQ(result, 0) << c.status;
    EXPECT_EQ(residuals, 1) << c.status;
    EXPECT_EQ(chainCalls, c.chainCalls) << c.status;
    EXPECT_EQ(zeroFilled, c.chainCalls == 1) << c.status;
  }
}

}  // namespace
