// Pass 2 of the plate heat exchangers in the residual chain of initialization.nonlinear[2], on
// the real record after the initial equations with the unknowns at their start values: the
// chain once, then the exchangers' pass-2 stretches on their own from what pass 1 left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "model/initial/exchanger_pass2.h"
#include "model/kit/model_blocks.h"
#include "tests/model/chain_fixture.h"
#include "tests/model/model_fixture.h"

using modeltest::FirstError;
using modeltest::Helper;
using modeltest::MessageCapture;
using modeltest::ModelCall;
using modeltest::Prepared;
using modeltest::RunChain;

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

namespace {

const double NaN = std::nan("");

constexpr const ExchangerPass1Member& E2 = kExchangerPass1[Exchanger2Pass1];
const Pass1Cell& Cell(ExchangerPass1Id x, Pass1Side s, int i) {
  return kExchangerPass1[x].cells[static_cast<int>(s)][i - 1];
}
const Pass1Cell& Hot1() { return Cell(Exchanger2Pass1, Pass1Side::Hot, 1); }
const Pass1Cell& Cold1() { return Cell(Exchanger2Pass1, Pass1Side::Cold, 1); }

// HelperVar: |VolumeD2.Cs3.Q|, 0.5 Hcc[5]; the ratio's inverse and the flag of hot cell 1.
constexpr int kAbsHotFlow = 18, kHalfHcc5 = 274, kInverse = 279, kFlag = 280;
// W: Hcc[5], Hcf[3].
constexpr int kHcc5 = 733, kHcf3 = 741;

bool Stretch(ModelCall& call, ExchangerPass1Id x, int stretch) {
  return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    ExchangerPass2(x, stretch, modelData, X, W, DP, Z, IUSER);
  });
}

double* Record(ModelCall& call, int N) { return RecordTemporary(call.data.get(), N); }

// The twenty cell records, as (exchanger, side, cell).
struct CellRef {
  ExchangerPass1Id x;
  Pass1Side side;
  int i;
};
std::vector<CellRef> AllCells() {
  std::vector<CellRef> cells;
  for (ExchangerPass1Id x : {Exchanger2Pass1, Exchanger1Pass1})
    for (Pass1Side s : {Pass1Side::Hot, Pass1Side::Cold})
      for (int i = 1; i <= 5; ++i) cells.push_back({x, s, i});
  return cells;
}

// Guards one evaluation of the whole chain: every slot and helper of pass 2 is written and
// finite, VanneSerie2's coefficient and pressure difference and the connection difference
// stand as their equations give them, hot cell 1 takes its viscosity and cp from its record,
// and every published field is its record temporary's, bit for bit.
TEST(ExchangerPass2, ChainFillsEverySlotOfThePass) {
  std::unique_ptr<ModelCall> call = Prepared();
  const int slots[] = {247, 248, 766, 732, 731, 730, 175, 1257, 745, 699, 800, 709, 719, 694,
                       740, 739};
  for (int w : slots) call->W[w] = NaN;
  for (int k = 278; k <= 285; ++k) Helper(*call)[k] = NaN;
  for (const CellRef& r : AllCells()) {
    const Pass1Cell& c = Cell(r.x, r.side, r.i);
    for (RecordField f : {FieldX, FieldDuhp, FieldDuph, FieldDdph, FieldDdhp, FieldS, FieldU})
      call->W[c.pro + f] = NaN;
  }
  MessageCapture messages;
  ASSERT_TRUE(RunChain(*call)) << FirstError(messages);
  const std::vector<double>& W = call->W;
  const double* H = Helper(*call);
  for (int w : slots) EXPECT_TRUE(std::isfinite(W[w])) << "W[" << w << "]";
  for (int k = 278; k <= 285; ++k) EXPECT_TRUE(std::isfinite(H[k])) << "HelperVar[" << k << "]";

  EXPECT_EQ(W[247], W[230] * call->DP[52]);
  EXPECT_EQ(W[248], W[260] - W[182]);
  EXPECT_EQ(W[1257], W[149] - W[725]);
  EXPECT_EQ(W[766], Transport::visc_dT(W[797], W[796]));
  EXPECT_EQ(W[800], Record(*call, 118)[FieldCp]);
  EXPECT_EQ(H[280], 0.0);
  EXPECT_GT(W[699], 0.0);
  EXPECT_GT(W[709], 0.0);
  EXPECT_EQ(H[285], W[796] - W[846]);
  EXPECT_EQ(W[694], H[284] * H[285]);

  for (const CellRef& r : AllCells()) {
    const Pass1Cell& c = Cell(r.x, r.side, r.i);
    SCOPED_TRACE(c.texts.propertyCall);
    for (RecordField f : {FieldX, FieldDuhp, FieldDuph, FieldDdph, FieldDdhp, FieldS, FieldU})
      EXPECT_EQ(W[c.pro + f], Record(*call, c.record)[f]) << f;
  }
}

// Guards hot cell 1 and the wall of cell 1 on one prepared instance: a flow ratio of exactly
// 0.001 applies the friction and heat-transfer laws, one step below gives neither; no hot
// flow with a cold coefficient leaves the wall without conductance and heat flow, and so does
// no flow on either side, with the wall's reciprocal 0 instead of a division by zero.
TEST(ExchangerPass2, HotCell1AndItsWall) {
  std::unique_ptr<ModelCall> call = Prepared();
  ASSERT_TRUE(RunChain(*call));
  std::vector<double>& W = call->W;
  double* H = Helper(*call);
  const double hf1 = W[Cold1().h];
  ASSERT_NE(hf1, 0.0);
  // The hot flows that put qmc[1] at 0.001 exactly and just below it.
  const double inverse = H[kInverse];
  double atThreshold = 0.001 / inverse;
  while (inverse * atThreshold < 0.001) atThreshold = std::nextafter(atThreshold, 1.0);
  while (inverse * atThreshold > 0.001) atThreshold = std::nextafter(atThreshold, 0.0);
  ASSERT_EQ(inverse * atThreshold, 0.001);
  double below = std::nextafter(atThreshold, 0.0);
  while (inverse * below >= 0.001) below = std::nextafter(below, 0.0);

  const struct {
    const char* what;
    double absHotFlow, hf;
    double flag;  // expected
  } cases[] = {
      {"qmc[1] = 0.001", atThreshold, hf1, 0.0},
      {"qmc[1] just below 0.001", below, hf1, 1.0},
      {"hc[1] = 0, hf[1] not 0", 0.0, hf1, 1.0},
      {"hc[1] = hf[1] = 0", 0.0, 0.0, 1.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    H[kAbsHotFlow] = k.absHotFlow;
    W[Cold1().h] = k.hf;
    W[Hot1().h] = W[E2.walls[0].kw] = W[E2.walls[0].dW] = -7.0;
    MessageCapture messages;
    const bool ok = Stretch(*call, Exchanger2Pass1, 0);
    ASSERT_TRUE(ok) << FirstError(messages);
    EXPECT_EQ(H[E2.walls[0].inverse] == 0.0, k.hf == 0.0);
    EXPECT_EQ(H[kFlag], k.flag);
    const double qm = W[Hot1().qm];
    const double lambda = W[Hot1().lambda];
    if (k.flag == 0.0) {
      EXPECT_EQ(qm, 0.001);
      const double loss =
          (((call->DP[122] * 14423.2) * std::pow(qm, -0.097)) * (W[Hot1().qu] * W[Hot1().qu])) *
          ((1472.47 + 0.77 * (W[765] - 1.0)) + 104.97 * std::pow(qm, -0.25));
      EXPECT_EQ(W[Hot1().dp], loss / W[797]);
      const double pr = (W[766] * W[800]) / lambda;
      EXPECT_EQ(W[Hot1().h],
                ((11.245 * std::pow(qm, 0.8)) * std::pow(std::fabs(pr), 0.4)) * lambda);
      EXPECT_GT(W[E2.walls[0].kw], 0.0);
    } else {
      EXPECT_LT(qm, 0.001);
      EXPECT_EQ(W[Hot1().dp], 0.0);
      EXPECT_EQ(W[Hot1().h], 0.0);
      EXPECT_EQ(W[E2.walls[0].kw], 0.0);
      EXPECT_EQ(W[E2.walls[0].dW], 0.0);
    }
  }
}

// Guards the boundary enthalpies: cells of one enthalpy h with the boundary they start from
// at h give every other boundary h exactly, on both sides; distinct cell enthalpies make each
// cell the mean of its two boundaries.
TEST(ExchangerPass2, BoundaryEnthalpies) {
  std::unique_ptr<ModelCall> call = Prepared();
  ASSERT_TRUE(RunChain(*call));
  std::vector<double>& W = call->W;
  std::vector<double>& X = call->X;
  const int hcc[] = {175, 730, 731, 732, kHcc5};  // Hcc[1..5]
  const int hcf[] = {739, 740, kHcf3};            // Hcf[1..3]
  const struct {
    const char* what;
    double hot[5], cold[2];  // Hmc[1..5], Hmf[1..2]
    double hcc5, hcf3;
  } cases[] = {
      {"all 104867.3", {104867.3, 104867.3, 104867.3, 104867.3, 104867.3},
       {104867.3, 104867.3}, 104867.3, 104867.3},
      {"all 2.5e6", {2.5e6, 2.5e6, 2.5e6, 2.5e6, 2.5e6}, {2.5e6, 2.5e6}, 2.5e6, 2.5e6},
      {"distinct", {150000.1, 140000.3, 130000.7, 120000.9, 110000.5}, {60000.3, 70000.1},
       100000.0, 80000.0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    for (int i = 0; i < 5; ++i) X[16 + i] = k.hot[i];
    X[21] = k.cold[0];
    X[22] = k.cold[1];
    W[kHcc5] = k.hcc5;
    Helper(*call)[kHalfHcc5] = 0.5 * W[kHcc5];  // as pass 1 leaves it
    W[kHcf3] = k.hcf3;
    ASSERT_TRUE(Stretch(*call, Exchanger2Pass1, 0));
    const bool equal = k.hot[0] == k.hcc5;
    for (int i = 0; i < 4; ++i) {
      if (equal) {
        EXPECT_EQ(W[hcc[i]], k.hcc5) << "Hcc[" << i + 1 << "]";
      } else {
        EXPECT_NEAR(X[16 + i], 0.5 * (W[hcc[i]] + W[hcc[i + 1]]), 4 * std::ldexp(X[16 + i], -52))
            << "hot cell " << i + 1;
      }
    }
    for (int i = 0; i < 2; ++i) {
      if (equal) {
        EXPECT_EQ(W[hcf[i]], k.hcf3) << "Hcf[" << i + 1 << "]";
      } else {
        EXPECT_NEAR(X[21 + i], 0.5 * (W[hcf[i]] + W[hcf[i + 1]]), 4 * std::ldexp(X[21 + i], -52))
            << "cold cell " << i + 1;
      }
    }
  }
}

// Guards the bounds of a publication on EchangeurAPlaques1D1's cold cell 3: x at 0.0 and 1.0,
// s and u at their bounds pass; x just above 1.0 and a NaN s fail with their texts, and the
// records published after it keep their old values.
TEST(ExchangerPass2, PublicationBounds) {
  std::unique_ptr<ModelCall> call = Prepared();
  ASSERT_TRUE(RunChain(*call));
  const Pass1Cell& c = Cell(Exchanger1Pass1, Pass1Side::Cold, 3);
  const Pass1Cell& next = Cell(Exchanger1Pass1, Pass1Side::Cold, 4);
  double* record = Record(*call, c.record);
  const double x0 = record[FieldX], s0 = record[FieldS], u0 = record[FieldU];
  const struct {
    const char* what;
    RecordField field;
    double value;
    const char* text;  // null: passes
  } cases[] = {
      {"x = 0.0", FieldX, 0.0, nullptr},
      {"x = 1.0", FieldX, 1.0, nullptr},
      {"s = -1000000.0", FieldS, -1000000.0, nullptr},
      {"u = 100000000.0", FieldU, 100000000.0, nullptr},
      {"x = 1.0000001", FieldX, 1.0000001, "EchangeurAPlaques1D1.prof[3].x <= 1.0"},
      {"s NaN", FieldS, NaN, "EchangeurAPlaques1D1.prof[3].s >= -1000000.0"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    record[FieldX] = x0;
    record[FieldS] = s0;
    record[FieldU] = u0;
    record[k.field] = k.value;
    call->W[next.pro + FieldX] = -7.0;
    MessageCapture messages;
    const bool ok = Stretch(*call, Exchanger1Pass1, 0);
    EXPECT_EQ(ok, k.text == nullptr);
    if (k.text == nullptr) {
      EXPECT_EQ(FirstError(messages), "");
      EXPECT_EQ(call->W[c.pro + k.field], k.value);
      EXPECT_EQ(call->W[next.pro + FieldX], Record(*call, next.record)[FieldX]);
    } else {
      EXPECT_EQ(FirstError(messages), k.text);
      EXPECT_EQ(call->W[next.pro + FieldX], -7.0);
    }
  }
}

// Guards what the publications leave alone: after all three stretches the T, d and cp of
// every cell record keep what stood there before (pass 1's values, or the densities of the
// solver), except the cp of EchangeurAPlaques1D2's hot cell 1, which its cell takes from the
// record.
TEST(ExchangerPass2, PublicationsLeaveTDAndCp) {
  std::unique_ptr<ModelCall> call = Prepared();
  ASSERT_TRUE(RunChain(*call));
  std::vector<double>& W = call->W;
  // Markers everywhere but in the values the cell of the first stretch reads.
  const int read[] = {Hot1().pro + FieldT, Hot1().pro + FieldD, Cold1().pro + FieldT};
  double marker = -1000.0;
  for (const CellRef& r : AllCells())
    for (RecordField f : {FieldT, FieldD, FieldCp}) {
      const int w = Cell(r.x, r.side, r.i).pro + f;
      if (std::find(std::begin(read), std::end(read), w) == std::end(read)) W[w] = marker--;
    }
  const std::vector<double> before = W;
  MessageCapture messages;
  ASSERT_TRUE(Stretch(*call, Exchanger2Pass1, 0)) << FirstError(messages);
  ASSERT_TRUE(Stretch(*call, Exchanger1Pass1, 0)) << FirstError(messages);
  ASSERT_TRUE(Stretch(*call, Exchanger2Pass1, 1)) << FirstError(messages);
  for (const CellRef& r : AllCells()) {
    const Pass1Cell& c = Cell(r.x, r.side, r.i);
    SCOPED_TRACE(c.texts.propertyCall);
    EXPECT_EQ(W[c.pro + FieldT], before[c.pro + FieldT]);
    EXPECT_EQ(W[c.pro + FieldD], before[c.pro + FieldD]);
    if (&c == &Hot1()) {
      EXPECT_EQ(W[c.pro + FieldCp], Record(*call, c.record)[FieldCp]);
    } else {
      EXPECT_EQ(W[c.pro + FieldCp], before[c.pro + FieldCp]);
    }
    EXPECT_EQ(W[c.pro + FieldX], Record(*call, c.record)[FieldX]);
  }
}

}  // namespace
