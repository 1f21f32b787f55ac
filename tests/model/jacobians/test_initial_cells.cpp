// Links 2 and 3 of the Jacobian chain of initialization.nonlinear[2] and the exchanger cell
// family they are written in, on the real record after one residual evaluation at the
// unknowns' start values and link 1. The transport derivatives and pow are recorded
// (initial_chain_links.h); link 4 is wrapped to end the chain after link 3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "model/initial/exchanger_pass1.h"
#include "model/jacobians/exchanger_cell_family.h"
#include "source/context.h"
#include "tests/model/initial_chain_links.h"
#include "tests/model/wraps.h"

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

extern "C" {
// The chain ends after link 3: what is recorded is links 1 to 3's.
int ZEN_WRAP(ZEN_INITIAL_CHAIN_LINK4)(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  (void)jacobian;
  (void)n;
  return 0;
}
}

namespace {

using modeltest::MessageCapture;
using modeltest::ModelCall;

constexpr int First = 251, Last = 750;  // the temporaries of links 2 and 3

// The iterate of the chain's tests, link 1 run once; Run(link) fills temporaries 251 to 750
// and the matrix with the sentinel and calls the chain from that link.
class CellLinks : public modeltest::InitialChainLinks {
 public:
  CellLinks() : InitialChainLinks(First, Last) {}
  bool Link2() { return Run(dsmodelInitialJacobianPart2); }
  bool Link3() { return Run(dsmodelInitialJacobianPart3); }
  CellInputs In() { return {call.W.data(), call.DP.data(), call.data.get()}; }
  // W[out] after the residual statements of exchanger x.
  double Statements(const ExchangerPass1Member& x, const std::vector<Pass1Step>& steps,
                    int out) {
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      for (const Pass1Step& s : steps) ExchangerPass1Statement(x, s, modelData, X, W, DP, Z, IUSER);
    }));
    return W[out];
  }
  // The central difference of those statements' W[out] along W[in] (relative step 1e-6); the
  // statements run again at the point itself, so that every value they write is restored.
  double Quotient(const ExchangerPass1Member& x, const std::vector<Pass1Step>& steps, int out,
                  int in) {
    const double v = W[in], h = 1e-6 * std::fabs(v);
    W[in] = v + h;
    const double up = Statements(x, steps, out);
    W[in] = v - h;
    const double down = Statements(x, steps, out);
    W[in] = v;
    Statements(x, steps, out);
    return (up - down) / (2 * h);
  }
};

// Link 2's term numbers of cell 3 (base 324) and cell 5 (base 483) by step.
constexpr int H3(int s) { return 324 + s; }
constexpr int X3(int s) { return 336 + s; }  // X1 to X18
constexpr int X19_3 = 379, X21_3 = 381, N3_3 = 386;
struct Step {
  const char* name;
  int term;
};
constexpr Step kColdSteps3[] = {{"C3", 357}, {"C6", 360},  {"C8", 366},  {"C10", 361},
                                {"C12", 367}, {"C13", 368}, {"C18", 373}, {"C20", 378},
                                {"C21", 382}};
constexpr int C4_3 = 358, C14_3 = 369, C17_3 = 372, C19_3 = 377;

// Guards the numbering and the matrix: links 2 and 3 write every one of their 500 temporaries,
// finite, and no matrix position, and the chain returns 0.
TEST_F(CellLinks, WriteTheirTemporariesButNoMatrixEntry) {
  ASSERT_TRUE(Run(dsmodelInitialJacobian)) << Last_();
  EXPECT_EQ(result, 0);
  for (int k = First; k <= Last; ++k) {
    ASSERT_FALSE(Unwritten(T(k))) << "#" << k;
    EXPECT_TRUE(std::isfinite(T(k))) << "#" << k;
  }
  for (double v : matrix) ASSERT_TRUE(Unwritten(v));
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
}

std::string CallText(bool viscosity, const char* exchanger, const char* record, int cell,
                     bool byDensity) {
  const std::string r = std::string(exchanger) + "." + record + "[" + std::to_string(cell) + "]";
  return std::string("ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.") +
         (viscosity ? "visc_dT" : "cond_industrial_dT") + ":derf(" + r + ".d, " + r + ".T, " +
         (byDensity ? "1.0, 0.0)" : "0.0, 1.0)");
}

// The 24 calls of link 2 and then the 17 of link 3, in their order.
std::vector<std::string> ExpectedCalls() {
  std::vector<std::string> t;
  const char* D1 = "EchangeurAPlaques1D1";
  const char* D2 = "EchangeurAPlaques1D2";
  for (int k = 2; k <= 4; ++k) {
    t.push_back(CallText(true, D1, "proc", k, false));
    t.push_back(CallText(true, D1, "proc", k, true));
    t.push_back(CallText(false, D1, "proc", k, false));
    t.push_back(CallText(false, D1, "proc", k, true));
    t.push_back(CallText(false, D1, "prof", k, false));
    t.push_back(CallText(false, D1, "prof", k, true));
    t.push_back(CallText(true, D1, "prof", k, false));
  }
  t.push_back(CallText(true, D1, "proc", 5, false));
  t.push_back(CallText(true, D1, "proc", 5, true));
  t.push_back(CallText(true, D1, "prof", 5, false));
  const struct {
    bool viscosity;
    const char* exchanger;
    const char* record;
    int cell;
    bool byDensity;
  } link3[] = {{true, D1, "prof", 5, true},   {false, D1, "prof", 5, false},
               {false, D1, "prof", 5, true},  {false, D1, "proc", 5, false},
               {false, D1, "proc", 5, true},  {true, D2, "proc", 1, false},
               {true, D2, "proc", 1, true},   {false, D2, "proc", 1, false},
               {false, D2, "proc", 1, true},  {false, D2, "prof", 1, false},
               {false, D2, "prof", 1, true},  {true, D2, "prof", 1, false},
               {true, D2, "proc", 2, false},  {true, D2, "proc", 2, true},
               {false, D2, "proc", 2, false}, {false, D2, "proc", 2, true},
               {false, D2, "prof", 2, false}};
  for (const auto& c : link3)
    t.push_back(CallText(c.viscosity, c.exchanger, c.record, c.cell, c.byDensity));
  return t;
}

// The seeded derivative against a central difference of the property itself at (d, T).
void ExpectCentralDifference(const record::Call& c) {
  auto f = [&](double d, double T) {
    return c.viscosity ? Transport::visc_dT(d, T) : Transport::cond_industrial_dT(d, T);
  };
  const double hd = 1e-5 * c.d, hT = 1e-5 * c.T;
  const double quotient = c.dSeed == 1.0 ? (f(c.d + hd, c.T) - f(c.d - hd, c.T)) / (2 * hd)
                                         : (f(c.d, c.T + hT) - f(c.d, c.T - hT)) / (2 * hT);
  EXPECT_NEAR(c.value, quotient, 1e-6 * std::fabs(quotient) + 1e-14) << c.text;
}

// Guards the calls: one evaluation of link 2 makes exactly 24 transport-derivative calls and
// link 3 17, in their order, each under its call text and with the seeds its text names; each
// result agrees with a central difference of visc_dT or cond_industrial_dT, at the start values,
// with EchangeurAPlaques1D1's cold flow reversed and with every cell 25 K colder.
TEST_F(CellLinks, TransportDerivativesTheirTextsAndDifferenceQuotients) {
  const std::vector<std::string> expected = ExpectedCalls();
  const std::function<void()> points[] = {
      [] {},
      [&] { W[451] = -W[451]; },
      [&] {
        for (const CellSide& s : kCellSides) W[s.T] -= 25.0;
      }};
  for (const auto& moveTo : points) {
    moveTo();
    ASSERT_TRUE(Run(dsmodelInitialJacobian)) << Last_();
    ASSERT_GE(record::calls.size(), expected.size());
    // Links 2 and 3 make the last calls of the chain.
    const size_t first = record::calls.size() - expected.size();
    for (size_t i = 0; i < expected.size(); ++i) {
      const record::Call& c = record::calls[first + i];
      EXPECT_EQ(c.text, expected[i]) << i;
      const bool byDensity = expected[i].find(", 1.0, 0.0)") != std::string::npos;
      EXPECT_EQ(c.dSeed, byDensity ? 1.0 : 0.0) << c.text;
      EXPECT_EQ(c.TSeed, byDensity ? 0.0 : 1.0) << c.text;
      ExpectCentralDifference(c);
    }
  }
  ASSERT_TRUE(Link2());
  EXPECT_EQ(record::calls.size(), 24u + 17u);
  ASSERT_TRUE(Link3());
  EXPECT_EQ(record::calls.size(), 17u);
}

// Guards the low-flow choices of one cell (3) per side: the flag set zeroes exactly the terms
// chosen on it and evaluates none of their powers of qm (a flow below the threshold that no
// power may see), and the terms built on them follow.
TEST_F(CellLinks, LowFlowSwitchesOfACell) {
  const CellSide& hot = kCellSides[D1c3];
  const CellSide& cold = kCellSides[D1f3];
  const double exchange = H(kCellWalls[D1Wall3].exchange);
  const double marker = 0.000777;
  const double qmc = W[hot.qm];
  H(hot.flag) = 1.0;
  W[hot.qm] = marker;
  ASSERT_TRUE(Link2()) << Last_();
  for (const record::Power& p : record::powers) ASSERT_NE(p.base, marker);
  for (int s : {6, 7, 8, 10, 11}) EXPECT_EQ(T(H3(s)), 0.0) << "H" << s;
  for (int s : {6, 8, 9, 10, 11, 17}) EXPECT_EQ(T(X3(s)), 0.0) << "X" << s;
  EXPECT_EQ(T(X21_3), 0.0);
  EXPECT_EQ(T(X3(13)), exchange);
  EXPECT_EQ(T(N3_3), -exchange);

  H(hot.flag) = 0.0;
  W[hot.qm] = qmc;
  H(cold.flag) = 1.0;
  W[cold.qm] = marker;
  ASSERT_TRUE(Link2()) << Last_();
  for (const record::Power& p : record::powers) ASSERT_NE(p.base, marker);
  for (const Step& s : kColdSteps3) EXPECT_EQ(T(s.term), 0.0) << s.name;
  EXPECT_EQ(T(C4_3), -exchange);
}

// Guards the viscosity floor, the zero flows and the NaN viscosity: the max differentiates to
// 0.0 below 1E-009 only (a NaN is not below), and abs of a flow of exactly 0 takes the factor -1.
TEST_F(CellLinks, ViscosityFloorAndZeroFlows) {
  const CellSide& hot = kCellSides[D1c3];
  const CellSide& cold = kCellSides[D1f3];
  const CellSide& cold5 = kCellSides[D1f5];
  ASSERT_TRUE(Link2());
  const double h6 = T(H3(6));
  const double muc = W[hot.mu], muf = W[cold.mu], muf5 = W[cold5.mu];
  W[hot.mu] = 0.5e-9;
  ASSERT_TRUE(Link2()) << Last_();
  for (int s : {2, 5, 7, 8}) EXPECT_EQ(T(H3(s)), 0.0) << "H" << s;
  EXPECT_EQ(T(X3(7)), 0.0);
  EXPECT_EQ(T(H3(6)), h6);
  EXPECT_NE(T(X3(6)), 0.0);

  W[hot.mu] = std::nan("");
  ASSERT_TRUE(Link2()) << Last_();
  EXPECT_EQ(T(H3(2)), H(hot.absFlow) * W[hot.M]);

  W[hot.mu] = muc;
  W[cold.mu] = 0.5e-9;
  W[cold5.mu] = 0.5e-9;
  ASSERT_TRUE(Link2()) << Last_();
  EXPECT_EQ(T(C14_3), 1.0);
  EXPECT_EQ(T(C17_3), 0.0);
  EXPECT_TRUE(std::signbit(T(C17_3)));
  EXPECT_EQ(T(497), 0.0);  // F2
  EXPECT_EQ(T(500), 0.0);  // F5
  EXPECT_TRUE(std::signbit(T(500)));

  W[cold.mu] = muf;
  W[cold5.mu] = muf5;
  W[451] = 0.0;  // EchangeurAPlaques1D1.Qcf[1]
  W[166] = 0.0;  // VolumeD2.Cs1.Q
  ASSERT_TRUE(Run(dsmodelInitialJacobian)) << Last_();
  EXPECT_EQ(T(232), -1.0);
  EXPECT_EQ(T(188), -1.0);
  EXPECT_EQ(T(C19_3), -H(cold.channelInverse));
  EXPECT_EQ(T(H3(12)), -H(hot.channelInverse));
  EXPECT_EQ(T(317), 0.0);  // Z1
  EXPECT_TRUE(std::signbit(T(317)));
}

// Guards the direction of the cold pressure path: with #214 = -0.2 every pressure-path term of
// link 2 has the opposite sign of its value with 0.2, the loss derivatives do not change.
TEST_F(CellLinks, ColdDirectionFactorFlipsThePressurePaths) {
  const int paths[] = {252, 253, 294, 302, 314, 316, 318, 322, 324, 362, 363, 374, 375,
                       376, 388, 389, 391, 392, 393, 394, 397, 398, 400, 401, 402, 440,
                       441, 442, 453, 454, 455, 467, 468, 469, 471, 472, 473, 474, 477,
                       478, 479, 481, 482, 483};
  const int losses[] = {291, 304, 308, 366, 378, 382, 445, 457, 461};
  std::vector<double> forward, backward;
  for (double factor : {0.2, -0.2}) {
    T(214) = factor;
    ASSERT_TRUE(Link2()) << Last_();
    std::vector<double>& v = factor > 0 ? forward : backward;
    for (int k : paths) v.push_back(T(k));
    for (int k : losses) v.push_back(T(k));
  }
  for (size_t i = 0; i < std::size(paths); ++i) {
    EXPECT_NE(forward[i], 0.0) << "#" << paths[i];
    EXPECT_EQ(backward[i], -forward[i]) << "#" << paths[i];
  }
  for (size_t i = std::size(paths); i < forward.size(); ++i) EXPECT_EQ(backward[i], forward[i]);
}

// Guards link 2's failures: a zero heat capacity of proc[3] makes pw(abs(Prc), 0.4) in X6 0.0,
// then the power with "-0.6" in X8 fails; the terms before keep their new values, the later
// ones and link 3's are not written.
TEST_F(CellLinks, Link2PowerFailureStopsTheChain) {
  W[kCellSides[D1c3].cp] = 0.0;
  EXPECT_FALSE(Link2());
  EXPECT_TRUE(log.Contains(
      "Model error - power: (abs(EchangeurAPlaques1D1.muc[3]*EchangeurAPlaques1D1.proc[3].cp/"
      "EchangeurAPlaques1D1.lambdac[3])) ^ (-0.6) = (0) ^ (-0.6)"));
  EXPECT_EQ(T(X3(6)), 0.0);
  for (int k = First; k <= X3(7); ++k) EXPECT_FALSE(Unwritten(T(k))) << "#" << k;
  for (int k = X3(8); k <= Last; ++k) ASSERT_TRUE(Unwritten(T(k))) << "#" << k;
}

// Guards link 3's choices on the stored flags and relations, the zero flows and the floor.
TEST_F(CellLinks, Link3FlagsDirectionsAndFloors) {
  const int f5Guarded[] = {501, 505, 520, 522, 524, 530};
  H(kCellSides[D1f5].flag) = 1.0;
  ASSERT_TRUE(Link3()) << Last_();
  for (int k : f5Guarded) EXPECT_EQ(T(k), 0.0) << "#" << k;
  EXPECT_EQ(T(502), 0.0);
  EXPECT_EQ(record::calls.size(), 17u);
  H(kCellSides[D1f5].flag) = 0.0;

  const struct {
    int truth;
    double value;
    int factor;
    double expected;
    int set, clear;
  } relations[] = {{Cs3DirectionTruth, 0.0, 587, 0.2, 577, 580},
                   {Cs3DirectionTruth, 1.0, 587, -0.2, 577, 580},
                   {kExchangerStores[Exchanger2].coldDirection, 0.0, 639, -0.2, 581, 582},
                   {kExchangerStores[Exchanger2].coldDirection, 1.0, 639, 0.2, 581, 582}};
  for (const auto& r : relations) {
    const double before = H(r.truth);
    H(r.truth) = r.value;
    ASSERT_TRUE(Link3()) << Last_();
    EXPECT_EQ(T(r.factor), r.expected) << r.truth << " " << r.value;
    EXPECT_EQ(T(r.set), r.value);
    EXPECT_EQ(T(r.clear), 1.0 - r.value);
    H(r.truth) = before;
  }

  W[174] = 0.0;
  W[738] = 0.0;
  ASSERT_TRUE(Link3()) << Last_();
  EXPECT_EQ(T(585), -1.0);
  EXPECT_EQ(T(655), -1.0);

  // At the floor the viscosity is not clipped; below it dqm/dmu vanishes.
  const int mu[] = {kCellSides[D2c1].mu, kCellSides[D2f1].mu, kCellSides[D2c2].mu,
                    kCellSides[D2f2].mu};
  for (int w : mu) W[w] = 1e-9;
  ASSERT_TRUE(Link3()) << Last_();
  EXPECT_EQ(T(650), 0.0);
  EXPECT_EQ(T(744), 0.0);
  for (int k : {600, 653, 688, 747}) EXPECT_NE(T(k), 0.0) << "#" << k;
  for (int w : mu) W[w] = 0.5e-9;
  ASSERT_TRUE(Link3()) << Last_();
  for (int k : {600, 653, 688, 747}) EXPECT_EQ(T(k), 0.0) << "#" << k;
}

// Guards the exponent of dh/dqm: pow receives the double 0.8 - 1, never -0.2, and a zero flow
// under it reports that exponent's text.
TEST_F(CellLinks, FlowSlopeExponentIsTheDoubleOfPMinusOne) {
  ASSERT_TRUE(Link3());
  int slopes = 0;
  for (const record::Power& p : record::powers) {
    EXPECT_NE(p.exponent, -0.2);
    if (p.exponent == 0.8 - 1.0) ++slopes;
  }
  EXPECT_EQ(slopes, 6);  // one dh/dqm per cell side
  W[kCellSides[D1c5].qm] = 0.0;  // its flag stays 0: the first power of qmc[5] is dh/dqm's
  EXPECT_FALSE(Link3());
  EXPECT_TRUE(log.Contains("Model error - power: (abs(EchangeurAPlaques1D1.qmc[5])) ^ "
                           "(-0.19999999999999996) = (0) ^ (-0.2)"));
}

// Guards link 3's failures: a zero Prandtl ratio of D1.f5 under "-0.6" and a zero wall
// denominator of cell 5 report their texts; the slots before keep their new values, the later
// ones their old.
TEST_F(CellLinks, Link3FailuresReportTheirTexts) {
  const struct {
    double* spoilt;
    std::string message;
    int failing;
  } cases[] = {
      {&W[kCellSides[D1f5].cp],
       "Model error - power: (abs(EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp/"
       "EchangeurAPlaques1D1.lambdaf[5])) ^ (-0.6) = (0) ^ (-0.6)",
       520},
      {&H(kCellWalls[D1Wall5].sum),
       "Model error - division by zero: (1.0) / ((EchangeurAPlaques1D1.hc[5]+"
       "EchangeurAPlaques1D1.hf[5]+EchangeurAPlaques1D1.hc[5]*EchangeurAPlaques1D1.hf[5]*"
       "EchangeurAPlaques1D1.emetal/EchangeurAPlaques1D1.lambdam)^2) = (1) / (0)",
       517},
  };
  for (const auto& c : cases) {
    const double kept = *c.spoilt;
    *c.spoilt = 0.0;
    log.Clear();
    EXPECT_FALSE(Link3());
    EXPECT_TRUE(log.Contains(c.message)) << Last_();
    for (int k = 501; k < c.failing; ++k) EXPECT_FALSE(Unwritten(T(k))) << "#" << k;
    for (int k = c.failing; k <= Last; ++k) ASSERT_TRUE(Unwritten(T(k))) << "#" << k;
    *c.spoilt = kept;
  }
}

// The cell sides whose residual statements (the heat-transfer coefficient and the pressure
// loss of the residual evaluation) the members are checked against.
struct ResidualSide {
  CellSideId id;
  ExchangerPass1Id exchanger;
  Pass1Side side;
  int cell;
};
constexpr ResidualSide kResidualSides[] = {
    {D1c3, Exchanger1Pass1, Pass1Side::Hot, 3},  {D1f3, Exchanger1Pass1, Pass1Side::Cold, 3},
    {D1f5, Exchanger1Pass1, Pass1Side::Cold, 5}, {D2c2, Exchanger2Pass1, Pass1Side::Hot, 2},
    {D2f1, Exchanger2Pass1, Pass1Side::Cold, 1}, {D2c1, Exchanger2Pass1, Pass1Side::Hot, 1},
};

// Guards the members: at a point with the flag clear, each partial of h and dp agrees with a
// central difference of the residual evaluation's own statement along the variable.
TEST_F(CellLinks, MembersAgainstTheResidualStatements) {
  for (const ResidualSide& r : kResidualSides) {
    const CellSide& s = kCellSides[r.id];
    const ExchangerPass1Member& x = kExchangerPass1[r.exchanger];
    const Pass1Cell& cell = x.cells[static_cast<int>(r.side)][r.cell - 1];
    ASSERT_EQ(H(s.flag), 0.0) << r.id;
    auto quotient = [&](Pass1Op op, int out, int slot) {
      return Quotient(x, {Pass1Step{op, r.side, r.cell - 1, -1, -1, -1, -1}}, out, slot);
    };
    const CellInputs in = In();
    const struct {
      const char* name;
      double member;
      Pass1Op op;
      int out, slot;
    } members[] = {
        {"dh/dlambda", HeatByConductivity(s, in), Pass1Op::HeatTransfer, cell.h, s.lambda},
        {"dh/dqm", HeatByFlow(s, in), Pass1Op::HeatTransfer, cell.h, s.qm},
        {"dh/dmu", HeatByViscosity(s, in), Pass1Op::HeatTransfer, cell.h, s.mu},
        {"dh/dcp", HeatByCapacity(s, in), Pass1Op::HeatTransfer, cell.h, s.cp},
        {"ddp/dqm", LossByFlow(s, in), Pass1Op::Loss, cell.dp, s.qm},
        {"ddp/dqu", LossByVelocity(s, in), Pass1Op::Loss, cell.dp, s.qu},
        {"ddp/dd", LossByDensity(s, in), Pass1Op::Loss, cell.dp, s.d},
    };
    for (const auto& m : members) {
      const double q = quotient(m.op, m.out, m.slot);
      EXPECT_NE(m.member, 0.0) << r.id << " " << m.name;
      EXPECT_NEAR(m.member, q, 1e-6 * std::fabs(q)) << r.id << " " << m.name;
    }
  }
}

// Guards the links' own products: a term that is the derivative of a residual quantity (a flow
// ratio qm, a heat flow dW) by one variable agrees with a central difference of the residual
// statements that compute it: the flows' magnitudes and ratios, the walls' product and rest.
TEST_F(CellLinks, TermsAgainstTheResidualStatements) {
  const ExchangerPass1Member& x1 = kExchangerPass1[Exchanger1Pass1];
  const ExchangerPass1Member& x2 = kExchangerPass1[Exchanger2Pass1];
  auto step = [](Pass1Op op, Pass1Side side, int cell) {
    return Pass1Step{op, side, cell - 1, -1, -1, -1, -1};
  };
  const Pass1Side hot = Pass1Side::Hot, cold = Pass1Side::Cold;
  auto ratio = [&](Pass1Side side, int cell) {
    return std::vector<Pass1Step>{step(Pass1Op::AbsFlow, side, cell),
                                  step(Pass1Op::Ratio, side, cell)};
  };
  auto wall = [&](int cell) {
    return std::vector<Pass1Step>{step(Pass1Op::WallProduct, cold, cell),
                                  step(Pass1Op::WallRest, cold, cell)};
  };
  auto qm = [](const ExchangerPass1Member& x, Pass1Side side, int cell) {
    return x.cells[static_cast<int>(side)][cell - 1].qm;
  };
  const struct {
    int term;
    const ExchangerPass1Member& x;
    std::vector<Pass1Step> statements;
    int out, in;
  } cases[] = {
      {329, x1, ratio(hot, 3), qm(x1, hot, 3), kCellSides[D1c3].mu},    // H5
      {336, x1, ratio(hot, 3), qm(x1, hot, 3), 166},                    // H12
      {341, x1, wall(3), x1.walls[2].dW, kCellWalls[D1Wall3].hc},       // X5
      {356, x1, wall(3), x1.walls[2].dW, kCellWalls[D1Wall3].hf},       // C2
      {372, x1, ratio(cold, 3), qm(x1, cold, 3), kCellSides[D1f3].mu},  // C17
      {377, x1, ratio(cold, 3), qm(x1, cold, 3), 451},                  // C19
      {500, x1, ratio(cold, 5), qm(x1, cold, 5), kCellSides[D1f5].mu},  // F5
      {519, x1, wall(5), x1.walls[4].dW, kCellWalls[D1Wall5].hf},
      {542, x1, wall(5), x1.walls[4].dW, kCellWalls[D1Wall5].hc},
      {588, x2, ratio(hot, 1), qm(x2, hot, 1), 174},
      {600, x2, ratio(hot, 1), qm(x2, hot, 1), kCellSides[D2c1].mu},
      {614, x2, wall(1), x2.walls[0].dW, kCellWalls[D2Wall1].hc},
      {641, x2, wall(1), x2.walls[0].dW, kCellWalls[D2Wall1].hf},
      {653, x2, ratio(cold, 1), qm(x2, cold, 1), kCellSides[D2f1].mu},
      {656, x2, ratio(cold, 1), qm(x2, cold, 1), 738},
      {688, x2, ratio(hot, 2), qm(x2, hot, 2), kCellSides[D2c2].mu},
      {707, x2, wall(2), x2.walls[1].dW, kCellWalls[D2Wall2].hc},
      {732, x2, wall(2), x2.walls[1].dW, kCellWalls[D2Wall2].hf},
  };
  ASSERT_TRUE(Run(dsmodelInitialJacobian));
  std::vector<double> terms;
  for (const auto& c : cases) terms.push_back(T(c.term));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const double q = Quotient(c.x, c.statements, c.out, c.in);
    EXPECT_NE(terms[i], 0.0) << "#" << c.term;
    EXPECT_NEAR(terms[i], q, 1e-6 * std::fabs(q)) << "#" << c.term;
  }
}

// Guards the places: the family reads the flags, ratios, flows, walls and derivative records
// where the residual evaluation and link 1 write them, for every cell side and wall.
TEST(CellFamily, PlacesAreTheResidualEvaluations) {
  const ExchangerPass1Id exchangers[] = {Exchanger1Pass1, Exchanger2Pass1};
  for (int i = 0; i < CellSideCount; ++i) {
    const CellSide& s = kCellSides[i];
    const ExchangerPass1Member& x = kExchangerPass1[exchangers[i / 10]];
    const int side = (i % 10) / 5;
    const Pass1Cell& c = x.cells[side][i % 5];
    EXPECT_EQ(s.kind == CellSideKind::Hot, side == static_cast<int>(Pass1Side::Hot)) << i;
    if (c.flag >= 0) {  // -1: not a place of pass 1
      EXPECT_EQ(s.flag, c.flag) << i;
      EXPECT_EQ(s.channel, c.muTerm) << i;
      EXPECT_EQ(s.channelInverse, c.inverse) << i;
    }
    EXPECT_EQ(s.absFlow, x.sides[side].absFlow) << i;
    EXPECT_EQ(s.qm, c.qm) << i;
    EXPECT_EQ(s.qu, c.qu) << i;
    EXPECT_EQ(s.mu, c.mu) << i;
    EXPECT_EQ(s.lambda, c.lambda) << i;
    EXPECT_EQ(s.T, c.pro + FieldT) << i;
    EXPECT_EQ(s.M, x.m) << i;
    EXPECT_EQ(s.c1, s.kind == CellSideKind::Hot ? x.c1 : -1) << i;
    // Record 2j + 1 is state j's derivative by pressure, 2j + 2 the one by enthalpy.
    const modeltest::JacobianState& state = modeltest::kJacobianStates[(s.byPressure - 1) / 2];
    EXPECT_EQ(s.byPressure % 2, 1) << i;
    EXPECT_EQ(s.byEnthalpy, s.byPressure + 1) << i;
    EXPECT_EQ(state.p, c.pm) << i;
    EXPECT_TRUE(state.h.array == ModelArray::X && state.h.index == c.hm) << i;
  }
  for (int i = 0; i < CellWallCount; ++i) {
    const CellWall& a = kCellWalls[i];
    const ExchangerPass1Member& x = kExchangerPass1[exchangers[i / 5]];
    const Pass1Wall& b = x.walls[i % 5];
    if (b.product >= 0) {
      EXPECT_EQ(a.product, b.product) << i;
      EXPECT_EQ(a.sum, b.sum) << i;
      EXPECT_EQ(a.inverse, b.inverse) << i;
      EXPECT_EQ(a.exchange, b.surfaceTerm) << i;
      EXPECT_EQ(a.difference, b.difference) << i;
    }
    EXPECT_EQ(a.hc, x.cells[static_cast<int>(Pass1Side::Hot)][i % 5].h) << i;
    EXPECT_EQ(a.hf, x.cells[static_cast<int>(Pass1Side::Cold)][i % 5].h) << i;
  }
  for (int e = 0; e < ExchangerCount; ++e) {
    const ExchangerStore& a = kExchangerStores[e];
    const ExchangerPass1Member& b = kExchangerPass1[exchangers[e]];
    EXPECT_EQ(a.inverseLambdam, b.inverseLambdam);
    EXPECT_EQ(a.inverseM, b.inverseM);
    EXPECT_EQ(a.coldDirection, b.direction);
    EXPECT_EQ(a.area, b.surface);
    EXPECT_EQ(a.emetal, b.emetal);
  }
}

// Guards the texts: the generated ones are the model's, as the chain's reports quote them.
TEST(CellFamily, TextsAreTheModels) {
  const CellSideTexts& f5 = kCellSides[D1f5].texts;
  const CellSideTexts& c1 = kCellSides[D2c1].texts;
  const CellSideTexts& f1 = kCellSides[D2f1].texts;
  const CellSideTexts& c2 = kCellSides[D1c2].texts;
  const CellSideTexts& cf2 = kCellSides[D1f2].texts;
  const struct {
    const char* generated;
    const char* quoted;
  } texts[] = {
      {f5.prandtlNumerator, "EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp"},
      {f5.conductivity, "EchangeurAPlaques1D1.lambdaf[5]"},
      {f5.conductivitySquare, "EchangeurAPlaques1D1.lambdaf[5]^2"},
      {f5.flowBase, "abs(EchangeurAPlaques1D1.qmf[5])"},
      {f5.prandtlBase,
       "abs(EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp/"
       "EchangeurAPlaques1D1.lambdaf[5])"},
      {f5.conductivitySlope,
       "0.4*(EchangeurAPlaques1D1.lambdaf[5]*(abs(EchangeurAPlaques1D1.qmf[5])^0.8*(abs("
       "EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp/EchangeurAPlaques1D1."
       "lambdaf[5])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1."
       "prof[5].cp/EchangeurAPlaques1D1.lambdaf[5] > 0 then 1 else -1))*(EchangeurAPlaques1D1."
       "muf[5]*EchangeurAPlaques1D1.prof[5].cp)))))"},
      {f5.viscositySlope,
       "4.498*(EchangeurAPlaques1D1.lambdaf[5]*(abs(EchangeurAPlaques1D1.qmf[5])^0.8*(abs("
       "EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1.prof[5].cp/EchangeurAPlaques1D1."
       "lambdaf[5])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muf[5]*EchangeurAPlaques1D1."
       "prof[5].cp/EchangeurAPlaques1D1.lambdaf[5] > 0 then 1 else -1))*EchangeurAPlaques1D1."
       "prof[5].cp))))"},
      {f5.lossFlowSlope,
       "14423.2*((-0.097)*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs("
       "EchangeurAPlaques1D1.qmf[5])^(-0.25))*(EchangeurAPlaques1D1.quf[5]^2*(abs("
       "EchangeurAPlaques1D1.qmf[5])^(-1.097)*noEvent((if EchangeurAPlaques1D1.qmf[5] > 0 then "
       "1 else -1)))))-26.2425*(abs(EchangeurAPlaques1D1.qmf[5])^(-0.097)*EchangeurAPlaques1D1."
       "quf[5]^2*(abs(EchangeurAPlaques1D1.qmf[5])^(-1.25)*noEvent((if EchangeurAPlaqu..."},
      {f5.lossDensitySlope,
       "14423.2*(abs(EchangeurAPlaques1D1.qmf[5])^(-0.097)*EchangeurAPlaques1D1.quf[5]^2*("
       "1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmf[5])^(-0.25)"
       "))"},
      {f5.densitySquare, "EchangeurAPlaques1D1.prof[5].d^2"},
      {f5.viscosityByDensity,
       "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf("
       "EchangeurAPlaques1D1.prof[5].d, EchangeurAPlaques1D1.prof[5].T, 1.0, 0.0)"},
      {c1.lossFlowSlope,
       "(-0.097)*((1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs(EchangeurAPlaques1D2."
       "qmc[1])^(-0.25))*(EchangeurAPlaques1D2.quc[1]^2*(EchangeurAPlaques1D2.c1*14423.2*(abs("
       "EchangeurAPlaques1D2.qmc[1])^(-1.097)*noEvent((if EchangeurAPlaques1D2.qmc[1] > 0 then "
       "1 else -1))))))-26.2425*(EchangeurAPlaques1D2.c1*14423.2*abs(EchangeurAPlaques1D2."
       "qmc[1])^(-0.097)*EchangeurAPlaques1D2.quc[1]^2*(abs(Echange..."},
      {c1.lossVelocitySlope,
       "2.0*((1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs(EchangeurAPlaques1D2.qmc[1])^("
       "-0.25))*(EchangeurAPlaques1D2.c1*14423.2*abs(EchangeurAPlaques1D2.qmc[1])^(-0.097)*"
       "EchangeurAPlaques1D2.quc[1]))"},
      {c1.lossDensitySlope,
       "EchangeurAPlaques1D2.c1*14423.2*abs(EchangeurAPlaques1D2.qmc[1])^(-0.097)*"
       "EchangeurAPlaques1D2.quc[1]^2*(1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs("
       "EchangeurAPlaques1D2.qmc[1])^(-0.25))"},
      {c1.density, "EchangeurAPlaques1D2.proc[1].d"},
      {c1.densitySquare, "EchangeurAPlaques1D2.proc[1].d^2"},
      {c1.channelSquare, "(max(1E-009, EchangeurAPlaques1D2.muc[1])*EchangeurAPlaques1D2.M)^2"},
      {f1.lossVelocitySlope,
       "28846.4*((1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs(EchangeurAPlaques1D2."
       "qmf[1])^(-0.25))*(abs(EchangeurAPlaques1D2.qmf[1])^(-0.097)*EchangeurAPlaques1D2."
       "quf[1]))"},
      {c2.lossFlowSlope,
       "(-0.097)*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1."
       "qmc[2])^(-0.25))*(EchangeurAPlaques1D1.quc[2]^2*(EchangeurAPlaques1D1.c1*14423.2*(abs("
       "EchangeurAPlaques1D1.qmc[2])^(-1.097)*noEvent((if EchangeurAPlaques1D1.qmc[2] > 0 then "
       "1 else -1))))))-26.2425*(EchangeurAPlaques1D1.c1*14423.2*abs(EchangeurAPlaques1D1."
       "qmc[2])^(-0.097)*EchangeurAPlaques1D1.quc[2]^2*(abs(Echange..."},
      {c2.lossDensitySlope,
       "EchangeurAPlaques1D1.c1*14423.2*abs(EchangeurAPlaques1D1.qmc[2])^(-0.097)*"
       "EchangeurAPlaques1D1.quc[2]^2*(1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs("
       "EchangeurAPlaques1D1.qmc[2])^(-0.25))"},
      {c2.channelSquare, "(max(1E-009, EchangeurAPlaques1D1.muc[2])*EchangeurAPlaques1D1.M)^2"},
      {c2.conductivitySlope,
       "0.4*(EchangeurAPlaques1D1.lambdac[2]*(abs(EchangeurAPlaques1D1.qmc[2])^0.8*(abs("
       "EchangeurAPlaques1D1.muc[2]*EchangeurAPlaques1D1.proc[2].cp/EchangeurAPlaques1D1."
       "lambdac[2])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muc[2]*EchangeurAPlaques1D1."
       "proc[2].cp/EchangeurAPlaques1D1.lambdac[2] > 0 then 1 else -1))*(EchangeurAPlaques1D1."
       "muc[2]*EchangeurAPlaques1D1.proc[2].cp)))))"},
      {c2.capacitySlope,
       "4.498*(EchangeurAPlaques1D1.lambdac[2]*(abs(EchangeurAPlaques1D1.qmc[2])^0.8*(abs("
       "EchangeurAPlaques1D1.muc[2]*EchangeurAPlaques1D1.proc[2].cp/EchangeurAPlaques1D1."
       "lambdac[2])^(-0.6)*(noEvent((if EchangeurAPlaques1D1.muc[2]*EchangeurAPlaques1D1."
       "proc[2].cp/EchangeurAPlaques1D1.lambdac[2] > 0 then 1 else -1))*EchangeurAPlaques1D1."
       "muc[2]))))"},
      {c2.conductivityByDensity,
       "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT:derf("
       "EchangeurAPlaques1D1.proc[2].d, EchangeurAPlaques1D1.proc[2].T, 1.0, 0.0)"},
      {cf2.lossFlowSlope,
       "14423.2*((-0.097)*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs("
       "EchangeurAPlaques1D1.qmf[2])^(-0.25))*(EchangeurAPlaques1D1.quf[2]^2*(abs("
       "EchangeurAPlaques1D1.qmf[2])^(-1.097)*noEvent((if EchangeurAPlaques1D1.qmf[2] > 0 then "
       "1 else -1)))))-26.2425*(abs(EchangeurAPlaques1D1.qmf[2])^(-0.097)*EchangeurAPlaques1D1."
       "quf[2]^2*(abs(EchangeurAPlaques1D1.qmf[2])^(-1.25)*noEvent((if EchangeurAPlaqu..."},
      {cf2.lossVelocitySlope,
       "28846.4*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1."
       "qmf[2])^(-0.25))*(abs(EchangeurAPlaques1D1.qmf[2])^(-0.097)*EchangeurAPlaques1D1."
       "quf[2]))"},
      {cf2.lossDensitySlope,
       "14423.2*(abs(EchangeurAPlaques1D1.qmf[2])^(-0.097)*EchangeurAPlaques1D1.quf[2]^2*("
       "1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmf[2])^(-0.25)"
       "))"},
      {cf2.channelSquare, "(max(1E-009, EchangeurAPlaques1D1.muf[2])*EchangeurAPlaques1D1.M)^2"},
      {kCellWalls[D1Wall2].sumSquare,
       "(EchangeurAPlaques1D1.hc[2]+EchangeurAPlaques1D1.hf[2]+EchangeurAPlaques1D1.hc[2]*"
       "EchangeurAPlaques1D1.hf[2]*EchangeurAPlaques1D1.emetal/EchangeurAPlaques1D1.lambdam)^2"},
  };
  for (const auto& t : texts) EXPECT_STREQ(t.generated, t.quoted);
}

}  // namespace
