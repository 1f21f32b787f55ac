// Link 4 of the Jacobian chain of initialization.nonlinear[2] on the real record, after one
// residual evaluation at the unknowns' start values and links 1 to 3. The transport
// derivatives and pow are recorded (initial_chain_links.h), and link 5 is wrapped at link time
// to stand for the rest of the chain: it answers a chosen result or hands the call on to the
// real link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "model/initial/exchanger_pass1.h"
#include "model/jacobians/initial_chain_exchanger2.h"
#include "source/context.h"
#include "tests/model/initial_chain_links.h"
#include "tests/model/jacobian_check.h"
#include "tests/model/wraps.h"

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

// Link 5 stands for the rest of the chain: it counts its calls and answers `answer`, or hands
// the call on to the real link.
namespace link5 {
int calls = 0;
int answer = 0;
bool real = false;
}  // namespace link5

extern "C" {
int ZEN_REAL(ZEN_INITIAL_CHAIN_LINK5)(CHAIN_LINK_PARAMS);
int ZEN_WRAP(ZEN_INITIAL_CHAIN_LINK5)(CHAIN_LINK_PARAMS) {
  ++link5::calls;
  if (link5::real) return ZEN_REAL(ZEN_INITIAL_CHAIN_LINK5)(CHAIN_LINK_ARGS);
  MODEL_BLOCK_ARGS_USED;
  (void)jacobian;
  (void)n;
  return link5::answer;
}
}

namespace {

using modeltest::MessageCapture;
using modeltest::ModelCall;

constexpr int First = 751, Last = 1000;  // the temporaries of link 4

constexpr const ExchangerPass1Member& kE2 = kExchangerPass1[Exchanger2Pass1];
constexpr int ColdFlow = 738;                            // EchangeurAPlaques1D2.Qcf[1]
constexpr int HotFlow = 174;                             // VolumeD2.Cs3.Q
constexpr int ColdDirectionFactor = 639, ColdTruth = 5;  // link 3's factor, HelperVar of the truth
constexpr CellSideId kSides[] = {D2f2, D2f3, D2f4, D2f5, D2c3, D2c4, D2c5};

// The iterate of the chain's tests with links 1 to 3 run once; Run(link) fills temporaries 751
// to 1000 and the matrix with the sentinel and calls the chain from that link.
class Link4 : public modeltest::InitialChainLinks {
 public:
  Link4() : InitialChainLinks(First, Last) {}
  void SetUp() override {
    link5::answer = 0;
    link5::real = false;
    InitialChainLinks::SetUp();
  }
  bool Run(ChainLink link) {
    link5::calls = 0;
    return InitialChainLinks::Run(link);
  }
  bool Chain() { return Run(dsmodelInitialJacobian); }
  bool Link() { return Run(dsmodelInitialJacobianPart4); }
  std::vector<double> Temporaries() {
    std::vector<double> v;
    for (int k = First; k <= Last; ++k) v.push_back(T(k));
    return v;
  }
};

// The three points of the checks: the start values, the cold flow reversed and the hot flow
// reversed, each relation's stored truth following its flow.
std::vector<std::function<void(Link4&)>> Points() {
  return {[](Link4&) {},
          [](Link4& t) {
            t.W[ColdFlow] = -t.W[ColdFlow];
            t.H(ColdTruth) = t.W[ColdFlow] > 0 ? 1.0 : 0.0;
          },
          [](Link4& t) {
            t.W[HotFlow] = -t.W[HotFlow];
            t.H(Cs3DirectionTruth) = t.W[HotFlow] > 0 ? 1.0 : 0.0;
          }};
}

// Guards the numbering, the matrix and the counts: link 4 writes all of its 250 temporaries and
// no matrix position (through the harness, from the residual evaluation on), hands the call on
// once, and one evaluation at a point without low flow makes 19 transport-derivative calls
// (10 of the viscosity's, 9 of the conductivity's) and 88 powers.
TEST_F(Link4, WritesItsTemporariesButNoMatrixEntry) {
  for (CellSideId s : kSides) ASSERT_EQ(H(kCellSides[s].flag), 0.0) << s;
  const jacobiantest::System system = jacobiantest::Initial2System(dsmodelInitialJacobian);
  const jacobiantest::Matrix analytic =
      jacobiantest::AnalyticMatrix(call, system, jacobiantest::PointOf(call, system));
  ASSERT_EQ(analytic.size(), matrix.size()) << Last_();
  for (double v : analytic) ASSERT_EQ(v, jacobiantest::Unwritten);

  ASSERT_TRUE(Chain()) << Last_();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(link5::calls, 1);
  for (int k = First; k <= Last; ++k) {
    ASSERT_FALSE(Unwritten(T(k))) << "#" << k;
    EXPECT_TRUE(std::isfinite(T(k))) << "#" << k;
  }
  for (double v : matrix) ASSERT_TRUE(Unwritten(v));

  ASSERT_TRUE(Link()) << Last_();
  int viscosity = 0;
  for (const record::Call& c : record::calls) viscosity += c.viscosity ? 1 : 0;
  EXPECT_EQ(record::calls.size(), 19u);
  EXPECT_EQ(viscosity, 10);
  EXPECT_EQ(record::powers.size(), 88u);
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
}

// Guards the calls: in their order, each under its call text with the seeds it names, at the
// density and temperature of its cell side, and each result against a central difference of
// visc_dT or cond_industrial_dT, at the three points.
TEST_F(Link4, TransportDerivativesTheirTextsAndDifferenceQuotients) {
  const struct {
    bool viscosity;
    CellSideId side;
    bool byDensity;
  } expected[] = {
      {false, D2f2, true},  {true, D2f2, false},  {true, D2c3, false}, {true, D2c3, true},
      {false, D2f3, false}, {false, D2c3, false}, {false, D2c3, true}, {false, D2f3, true},
      {true, D2f3, false},  {true, D2c4, false},  {true, D2c4, true},  {false, D2f4, false},
      {false, D2c4, false}, {false, D2c4, true},  {false, D2f4, true}, {true, D2f4, false},
      {true, D2c5, false},  {true, D2c5, true},   {true, D2f5, false}};
  for (const auto& moveTo : Points()) {
    moveTo(*this);
    ASSERT_TRUE(Chain()) << Last_();
    ASSERT_GE(record::calls.size(), std::size(expected));
    const size_t first = record::calls.size() - std::size(expected);  // link 4's are the last
    for (size_t i = 0; i < std::size(expected); ++i) {
      const auto& e = expected[i];
      const CellSideTexts& t = kCellSides[e.side].texts;
      const record::Call& c = record::calls[first + i];
      const char* text =
          e.viscosity ? (e.byDensity ? t.viscosityByDensity : t.viscosityByTemperature)
                      : (e.byDensity ? t.conductivityByDensity : t.conductivityByTemperature);
      EXPECT_EQ(c.text, text) << i;
      EXPECT_EQ(c.viscosity, e.viscosity) << c.text;
      EXPECT_EQ(c.dSeed, e.byDensity ? 1.0 : 0.0) << c.text;
      EXPECT_EQ(c.TSeed, e.byDensity ? 0.0 : 1.0) << c.text;
      EXPECT_EQ(c.d, W[kCellSides[e.side].d]) << c.text;
      EXPECT_EQ(c.T, W[kCellSides[e.side].T]) << c.text;
      auto f = [&](double d, double T) {
        return c.viscosity ? Transport::visc_dT(d, T) : Transport::cond_industrial_dT(d, T);
      };
      const double hd = 1e-5 * c.d, hT = 1e-5 * c.T;
      const double q = e.byDensity ? (f(c.d + hd, c.T) - f(c.d - hd, c.T)) / (2 * hd)
                                   : (f(c.d, c.T + hT) - f(c.d, c.T - hT)) / (2 * hT);
      EXPECT_NEAR(c.value, q, 1e-6 * std::fabs(q) + 1e-14) << c.text;
    }
  }
  // The transport calls' texts as the model writes them.
  EXPECT_STREQ(kCellSides[D2c3].texts.viscosityByTemperature,
               "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf("
               "EchangeurAPlaques1D2.proc[3].d, EchangeurAPlaques1D2.proc[3].T, 0.0, 1.0)");
  EXPECT_STREQ(kCellSides[D2f4].texts.conductivityByDensity,
               "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT:derf("
               "EchangeurAPlaques1D2.prof[4].d, EchangeurAPlaques1D2.prof[4].T, 1.0, 0.0)");
}

// Temporaries whose sum is the derivative of a quantity of the residual evaluation (a flow
// ratio qm, cell pressure losses dp, a wall heat flow dW) by one variable, times a factor (a
// direction factor, or the sensitivity a row carries into the pressure path of the cold side),
// and the residual statements that compute the quantity from the variable.
struct Reference {
  std::vector<int> terms;
  std::vector<Pass1Step> statements;
  std::vector<int> outs;  // W: the quantity is their sum
  int in;                 // W: the variable, or the property record proX[i] (its T field)
  double factor;
  // Through the mean pressure of a cell side: the sum over these fields of its derivative
  // record by pressure (jacobianPropertyDerivative number) times the quotient by the field.
  int record = 0;
  std::vector<RecordField> fields = {};
};

Pass1Step Step(Pass1Op op, Pass1Side side, int cell) {
  return {op, side, cell - 1, -1, -1, -1, -1};
}
constexpr Pass1Side kHot = Pass1Side::Hot, kCold = Pass1Side::Cold;
const Pass1Cell& HotCell(int i) { return kE2.cells[0][i - 1]; }
const Pass1Cell& ColdCell(int i) { return kE2.cells[1][i - 1]; }
int HeatFlow(int i) { return kE2.walls[i - 1].dW; }

// Statements of cell i: the heat-transfer coefficient of side s after `before`, then the wall.
std::vector<Pass1Step> Heat(int i, Pass1Side s, std::vector<Pass1Step> before = {}) {
  before.push_back(Step(Pass1Op::HeatTransfer, s, i));
  before.push_back(Step(Pass1Op::WallProduct, kCold, i));
  before.push_back(Step(Pass1Op::WallRest, kCold, i));
  return before;
}
// The hot side's properties from its temperature and density on.
std::vector<Pass1Step> HotProperties(int i) {
  return Heat(i, kHot,
              {Step(Pass1Op::Conductivity, kHot, i), Step(Pass1Op::Viscosity, kHot, i),
               Step(Pass1Op::Ratio, kHot, i)});
}
std::vector<Pass1Step> HotLoss(int i) {
  return {Step(Pass1Op::Viscosity, kHot, i), Step(Pass1Op::Ratio, kHot, i),
          Step(Pass1Op::Loss, kHot, i)};
}
// The derivative of a cell side's quantity by its mean pressure, through the side's record.
Reference ByPressure(int term, std::vector<Pass1Step> statements, int out, CellSideId side,
                     std::vector<RecordField> fields, double factor) {
  const CellSide& s = kCellSides[side];
  return {{term}, std::move(statements), {out}, s.T, factor, s.byPressure, std::move(fields)};
}

// The losses of some cold cells by the cold flow, each through its qm, its qu or both.
enum Through { ByRatio = 1, ByVelocity = 2, ByBoth = 3 };
struct PathCell {
  int cell;
  Through through;
};
Reference Path(int term, std::vector<PathCell> cells, double factor, std::vector<int> more = {}) {
  Reference r{{term}, {Step(Pass1Op::AbsFlow, kCold, 1)}, {}, ColdFlow, factor};
  for (int t : more) r.terms.push_back(t);
  for (const PathCell& c : cells) {
    if (c.through & ByVelocity) r.statements.push_back(Step(Pass1Op::ChannelFlow, kCold, c.cell));
    if (c.through & ByRatio) r.statements.push_back(Step(Pass1Op::Ratio, kCold, c.cell));
    r.statements.push_back(Step(Pass1Op::Loss, kCold, c.cell));
    r.outs.push_back(ColdCell(c.cell).dp);
  }
  return r;
}
// A cold cell's loss by its own qm or qu, times factor.
Reference Loss(int term, int cell, bool byVelocity, double factor) {
  const Pass1Cell& c = ColdCell(cell);
  return {{term}, {Step(Pass1Op::Loss, kCold, cell)}, {c.dp}, byVelocity ? c.qu : c.qm, factor};
}
// The viscosity of a cold cell from its mean pressure, times factor.
Reference ViscosityByPressure(int term, int cell, CellSideId side, double factor) {
  return ByPressure(term, {Step(Pass1Op::Viscosity, kCold, cell)}, ColdCell(cell).mu, side,
                    {FieldT}, factor);
}

// The temporaries of cell i (3 or 4) that follow one shape: the hot pressure row from p, the
// heat flow through hf from w and through hc from h, the negated pass from n, and the members
// of the cold side at ratio, lossByVelocity and byDensity; hot and cold are the direction
// factors, q the place of the cold energy row's pressure sensitivity.
struct CellPlaces {
  int i;
  CellSideId hot, cold;
  int p, w, h, n, q, ratio, lossByVelocity, byDensity;
};
std::vector<Reference> CellReferences(const CellPlaces& c, double hot, double cold) {
  const int i = c.i;
  const Pass1Cell& hc = HotCell(i);
  const Pass1Cell& fc = ColdCell(i);
  const int dW = HeatFlow(i);
  const std::vector<Pass1Step> wall = {Step(Pass1Op::WallProduct, kCold, i),
                                       Step(Pass1Op::WallRest, kCold, i)};
  const std::vector<Pass1Step> coldLoss = {Step(Pass1Op::Loss, kCold, i)};
  const std::vector<Pass1Step> coldHeat = Heat(i, kCold, {Step(Pass1Op::Conductivity, kCold, i)});
  return {
      {{c.p + RowFlowByViscosity}, {Step(Pass1Op::Ratio, kHot, i)}, {hc.qm}, hc.mu, 1.0},
      {{c.p + RowFlowByHotFlow},
       {Step(Pass1Op::AbsFlow, kHot, i), Step(Pass1Op::Ratio, kHot, i)},
       {hc.qm},
       HotFlow,
       1.0},
      {{c.p + 7}, HotLoss(i), {hc.dp}, hc.pro + FieldT, hot},
      {{c.p + 9}, HotLoss(i), {hc.dp}, hc.pro + FieldD, hot},
      {{c.p + 11},
       {Step(Pass1Op::AbsFlow, kHot, i), Step(Pass1Op::ChannelFlow, kHot, i),
        Step(Pass1Op::Ratio, kHot, i), Step(Pass1Op::Loss, kHot, i)},
       {hc.dp},
       HotFlow,
       hot},
      ByPressure(c.p + 18, HotLoss(i), hc.dp, c.hot, {FieldT, FieldD}, 0.5 * hot),
      {{c.w + 4}, wall, {dW}, fc.h, 1.0},
      {{c.w + 5}, Heat(i, kCold), {dW}, fc.lambda, 1.0},
      {{c.w + 6},
       Heat(i, kCold, {Step(Pass1Op::Conductivity, kCold, i)}),
       {dW},
       fc.pro + FieldT,
       1.0},
      {{c.w + 8}, Heat(i, kCold), {dW}, fc.pro + FieldCp, 1.0},
      {{c.w + 10}, coldLoss, {fc.dp}, fc.qm, 1.0},
      ByPressure(c.w + 13, coldHeat, dW, c.cold, {FieldT, FieldCp}, cold),
      {{c.w + 14}, Heat(i, kCold), {dW}, fc.qm, 1.0},
      {{c.w + 19}, {Step(Pass1Op::Ratio, kCold, i)}, {fc.qm}, fc.mu, 1.0},
      {{c.w + 20}, Heat(i, kCold), {dW}, fc.mu, 1.0},
      {{c.ratio},
       {Step(Pass1Op::AbsFlow, kCold, i), Step(Pass1Op::Ratio, kCold, i)},
       {fc.qm},
       ColdFlow,
       1.0},
      {{c.lossByVelocity}, coldLoss, {fc.dp}, fc.qu, 1.0},
      {{c.lossByVelocity + 1}, coldLoss, {fc.dp}, fc.pro + FieldD, 1.0},
      {{c.byDensity},
       Heat(i, kCold, {Step(Pass1Op::Conductivity, kCold, i)}),
       {dW},
       fc.pro + FieldD,
       1.0},
      {{c.h + 1}, wall, {dW}, hc.h, 1.0},
      {{c.h + 2}, Heat(i, kHot), {dW}, hc.lambda, 1.0},
      {{c.h + 4}, Heat(i, kHot), {dW}, hc.qm, 1.0},
      {{c.h + 6}, Heat(i, kHot), {dW}, hc.mu, 1.0},
      {{c.h + 13}, Heat(i, kHot), {dW}, hc.pro + FieldCp, 1.0},
      {{c.h + 9}, HotProperties(i), {dW}, hc.pro + FieldT, 1.0},
      {{c.h + 12}, HotProperties(i), {dW}, hc.pro + FieldD, 1.0},
      {{c.h + 15},
       Heat(i, kHot, {Step(Pass1Op::AbsFlow, kHot, i), Step(Pass1Op::Ratio, kHot, i)}),
       {dW},
       HotFlow,
       1.0},
      ByPressure(c.h + 24, HotProperties(i), dW, c.hot, {FieldT, FieldD, FieldCp}, 0.5),
      {{c.n + 2}, HotProperties(i), {dW}, hc.pro + FieldT, -1.0},
      {{c.n + 3}, HotProperties(i), {dW}, hc.pro + FieldD, 1.0},
      ByPressure(c.n + 10, HotProperties(i), dW, c.hot, {FieldT, FieldD, FieldCp}, -0.5),
      ByPressure(c.q, coldHeat, dW, c.cold, {FieldT, FieldCp}, -cold),
  };
}

// All references at the point the record stands at; T reads a temporary.
std::vector<Reference> References(const std::function<double(int)>& T) {
  const double hot = T(HotDirection2), cold = T(ColdDirectionFactor);
  std::vector<Reference> refs =
      CellReferences({3, D2c3, D2f3, 775, 794, 815, 850, 848, 844, 845, 847}, hot, cold);
  for (const Reference& r :
       CellReferences({4, D2c4, D2f4, 874, 893, 915, 951, 948, 944, 945, 947}, hot, cold))
    refs.push_back(r);
  const Pass1Cell& c2 = HotCell(2);
  const Pass1Cell& f2 = ColdCell(2);
  const Pass1Cell& c5 = HotCell(5);
  const Pass1Cell& f5 = ColdCell(5);
  const int dW2 = HeatFlow(2);
  const PathCell both1 = {1, ByBoth}, both2 = {2, ByBoth};
  const std::vector<Reference> more = {
      // Cell 2: the cold loss partials, the heat flow by prof[2].d and the negated hot pass.
      Loss(751, 2, true, 1.0),
      {{752}, {Step(Pass1Op::Loss, kCold, 2)}, {f2.dp}, f2.pro + FieldD, 1.0},
      {{753}, Heat(2, kCold, {Step(Pass1Op::Conductivity, kCold, 2)}), {dW2}, f2.pro + FieldD, 1.0},
      {{757}, HotProperties(2), {dW2}, c2.pro + FieldT, -1.0},
      {{758}, HotProperties(2), {dW2}, c2.pro + FieldD, 1.0},
      ByPressure(765, HotProperties(2), dW2, D2c2, {FieldT, FieldD, FieldCp}, -0.5),
      ByPressure(766, Heat(2, kCold, {Step(Pass1Op::Conductivity, kCold, 2)}), dW2, D2f2,
                 {FieldT, FieldCp}, -cold),
      ViscosityByPressure(772, 2, D2f2, cold),
      // The pressure sensitivities of rows 45, 46, 48 to 50 and 52 to 54 into the losses of the
      // cold cells before.
      Loss(768, 1, false, T(766)),
      Loss(769, 1, true, T(766)),
      Loss(773, 2, false, T(772)),
      Loss(774, 1, false, T(772)),
      Loss(840, 2, false, T(807)),
      Loss(841, 1, false, T(807)),
      Path(842, {{1, ByRatio}}, T(807)),
      Path(843, {{1, ByVelocity}}, T(807)),
      Loss(861, 2, false, T(848)),
      Loss(862, 1, false, T(848)),
      Path(863, {both1}, T(848)),
      Path(864, {{2, ByRatio}}, T(848)),
      Loss(865, 2, true, T(848)),
      ViscosityByPressure(868, 3, D2f3, cold),
      Loss(869, 3, false, T(868)),
      Loss(870, 2, false, T(868)),
      Loss(871, 1, false, T(868)),
      Path(872, {{1, ByRatio}}, -T(868)),
      Path(873, {{1, ByVelocity}}, T(868)),
      Loss(914, 3, false, T(906)),
      Loss(940, 2, false, T(906)),
      Loss(941, 1, false, T(906)),
      Path(942, {both1, both2}, T(906), {943}),
      Loss(950, 3, false, T(948)),
      Loss(962, 2, false, T(948)),
      Loss(963, 1, false, T(948)),
      Path(964, {both1, both2}, T(948)),
      Path(965, {{3, ByRatio}}, T(948)),
      Loss(966, 3, true, T(948)),
      ViscosityByPressure(969, 4, D2f4, cold),
      Loss(970, 4, false, T(969)),
      Loss(971, 3, false, T(969)),
      Loss(972, 2, false, T(969)),
      Loss(973, 1, false, T(969)),
      Path(974, {both1, {2, ByRatio}}, -T(969)),
      Path(975, {{2, ByVelocity}}, T(969)),
      // Cell 5: the hot pressure row, dqm/dmu and the outlet loss of the cold side.
      {{976 + RowFlowByViscosity}, {Step(Pass1Op::Ratio, kHot, 5)}, {c5.qm}, c5.mu, 1.0},
      {{976 + 7}, HotLoss(5), {c5.dp}, c5.pro + FieldT, hot},
      {{976 + 9}, HotLoss(5), {c5.dp}, c5.pro + FieldD, hot},
      ByPressure(976 + 18, HotLoss(5), c5.dp, D2c5, {FieldT, FieldD}, 0.5 * hot),
      {{999}, {Step(Pass1Op::Ratio, kCold, 5)}, {f5.qm}, f5.mu, 1.0},
      Loss(1000, 5, false, cold),
  };
  refs.insert(refs.end(), more.begin(), more.end());
  return refs;
}

// Guards link 4's own products: at the three points, every temporary (or sum of temporaries)
// that differentiates a flow ratio, cell pressure losses, a wall heat flow or a viscosity of
// EchangeurAPlaques1D2 by one variable, through the properties and pressure records where it
// goes through them, agrees with a central difference of the residual statements that compute
// the quantity.
TEST_F(Link4, TermsAgainstTheResidualStatements) {
  for (const auto& moveTo : Points()) {
    moveTo(*this);
    ASSERT_TRUE(Chain()) << Last_();
    const std::vector<Reference> refs = References([&](int k) { return T(k); });
    const std::vector<double> terms = Temporaries();
    const std::vector<double> W0 = W;
    const auto saved = std::make_unique<ModelInstanceData>(*call.data);
    auto evaluate = [&](const Reference& r, int in, double x) {
      W[in] = x;
      EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
        MODEL_BLOCK_ARGS_USED;
        for (const Pass1Step& s : r.statements)
          ExchangerPass1Statement(kE2, s, modelData, X, W, DP, Z, IUSER);
      })) << Last_();
      double sum = 0;
      for (int w : r.outs) sum += W[w];
      W = W0;
      *call.data = *saved;
      return sum;
    };
    auto quotient = [&](const Reference& r, int in) {
      const double v = W0[in], step = 1e-6 * std::fabs(v);
      return (evaluate(r, in, v + step) - evaluate(r, in, v - step)) / (2 * step);
    };
    for (const Reference& r : refs) {
      double q = 0;
      if (r.record == 0) q = quotient(r, r.in);
      for (RecordField f : r.fields)
        q += MIDAt(call.data.get(), InitialPropertyDerivativeMID + 10 * (r.record - 1) + f) *
             quotient(r, r.in + f);
      q *= r.factor;
      double term = 0;
      for (int k : r.terms) term += terms[k - First];
      EXPECT_NE(term, 0.0) << "#" << r.terms[0];
      EXPECT_NEAR(term, q, 2e-6 * std::fabs(q)) << "#" << r.terms[0] << " by W[" << r.in << "]";
    }
  }
}

// Guards the choices on the stored flags, the viscosity floor and the zero flows, one case a
// row: what is set before link 4 runs (from link 1 where link 3's factors must follow) and what
// the temporaries then hold.
TEST_F(Link4, StoredChoices) {
  const CellSide& c3 = kCellSides[D2c3];
  const CellSide& f3 = kCellSides[D2f3];
  const double marker = 0.000777;  // a flow below the threshold that no power may see
  const struct {
    const char* name;
    std::function<void(Link4&)> set;
    bool fromLink1;
    std::function<void(Link4&)> check;
  } cases[] = {
      {"z(D2.c3) = 1",
       [&](Link4& t) {
         t.H(c3.flag) = 1.0;
         t.W[c3.qm] = marker;
       },
       false,
       [&](Link4& t) {
         for (int k : {780, 781, 782, 786}) EXPECT_EQ(t.T(k), 0.0) << "#" << k;
         for (const record::Power& p : record::powers) ASSERT_NE(p.base, marker);
       }},
      {"z(D2.f3) = 1",
       [&](Link4& t) {
         t.H(f3.flag) = 1.0;
         t.W[f3.qm] = marker;
       },
       false,
       [&](Link4& t) {
         for (int k : {799, 802, 804, 808, 814, 845, 846}) EXPECT_EQ(t.T(k), 0.0) << "#" << k;
         EXPECT_EQ(t.T(800), -t.H(kCellWalls[D2Wall3].exchange));
         for (const record::Power& p : record::powers) ASSERT_NE(p.base, marker);
       }},
      {"muc[3] = 5E-010", [&](Link4& t) { t.W[c3.mu] = 5e-10; }, false,
       [&](Link4& t) {
         EXPECT_EQ(t.T(776), 0.0);
         EXPECT_EQ(t.T(779), 0.0);
         EXPECT_EQ(t.T(777), t.H(c3.channel) * t.H(c3.channel));
         EXPECT_EQ(t.T(778), 1.0 / t.T(777));
       }},
      {"muf[3] = 5E-010", [&](Link4& t) { t.W[f3.mu] = 5e-10; }, false,
       [&](Link4& t) {
         EXPECT_EQ(t.T(810), 1.0);
         EXPECT_EQ(t.T(813), 0.0);
         EXPECT_EQ(t.T(811), t.H(f3.channel) * t.H(f3.channel));
         EXPECT_EQ(t.T(812), 1.0 / t.T(811));
       }},
      {"both at 1E-009, not clipped",
       [&](Link4& t) {
         t.W[c3.mu] = 1e-9;
         t.W[f3.mu] = 1e-9;
       },
       false,
       [&](Link4& t) {
         EXPECT_EQ(t.T(776), t.H(c3.absFlow) * t.W[c3.M]);
         EXPECT_EQ(t.T(810), 0.0);
         EXPECT_NE(t.T(813), 0.0);
       }},
      {"Qcf[1] = 0, VolumeD2.Cs3.Q = 0",
       [&](Link4& t) {
         t.W[ColdFlow] = 0.0;
         t.W[HotFlow] = 0.0;
       },
       true,
       [&](Link4& t) {
         EXPECT_EQ(t.T(844), -t.H(f3.channelInverse));
         EXPECT_EQ(t.T(944), -t.H(kCellSides[D2f4].channelInverse));
         EXPECT_EQ(t.T(785), -t.H(c3.channelInverse));
         EXPECT_EQ(t.T(884), -t.H(kCellSides[D2c4].channelInverse));
         EXPECT_EQ(t.T(986), -t.H(kCellSides[D2c5].channelInverse));
       }},
  };
  const std::vector<double> W0 = W;
  std::vector<double> H0(&H(0), &H(0) + 352);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.set(*this);
    ASSERT_TRUE(c.fromLink1 ? Chain() : Link()) << Last_();
    for (int k = First; k <= Last; ++k) ASSERT_TRUE(std::isfinite(T(k))) << "#" << k;
    c.check(*this);
    W = W0;
    std::copy(H0.begin(), H0.end(), &H(0));
  }
}

// Guards the direction factors: with the other state of "EchangeurAPlaques1D2.Qcf[1] > 0" or
// "VolumeD2.Cs3.Q > 0" every temporary that carries the factor changes sign, the sums that add
// a term without it change, and every other temporary keeps its value.
TEST_F(Link4, DirectionFactorsFlipTheirTemporaries) {
  const std::vector<int> coldFlipped = {766, 768, 769, 772, 773, 774, 807, 840, 841, 842, 843,
                                        848, 861, 862, 863, 864, 865, 868, 869, 870, 871, 872,
                                        873, 906, 914, 940, 941, 942, 943, 948, 950, 962, 963,
                                        964, 965, 966, 969, 970, 971, 972, 973, 974, 975, 1000};
  std::vector<int> hotFlipped;
  for (int p : {775, 874, 976})
    for (int s : {5, 6, 7, 9, 11, 12, 13, 14, 15, 16, 17, 18}) hotFlipped.push_back(p + s);
  const struct {
    const char* relation;
    int truth;
    std::vector<int> flipped, mixed;
  } cases[] = {
      {"EchangeurAPlaques1D2.Qcf[1] > 0", ColdTruth, coldFlipped, {767, 809, 849, 908, 949}},
      {"VolumeD2.Cs3.Q > 0", Cs3DirectionTruth, hotFlipped, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relation);
    const double truth = H(c.truth);
    std::vector<double> before, after;
    for (double v : {1.0, 0.0}) {
      H(c.truth) = v;
      ASSERT_TRUE(Chain()) << Last_();
      (v == 1.0 ? before : after) = Temporaries();
    }
    H(c.truth) = truth;
    for (int k = First; k <= Last; ++k) {
      const double a = before[k - First], b = after[k - First];
      if (std::find(c.flipped.begin(), c.flipped.end(), k) != c.flipped.end()) {
        EXPECT_NE(a, 0.0) << "#" << k;
        EXPECT_EQ(b, -a) << "#" << k;
      } else if (std::find(c.mixed.begin(), c.mixed.end(), k) != c.mixed.end()) {
        EXPECT_NE(b, a) << "#" << k;
      } else {
        EXPECT_EQ(b, a) << "#" << k;
      }
    }
  }
}

// Guards the failures: each zero denominator stops link 4 at its statement with the model's
// texts; the temporaries before it keep their new values, the later ones their previous ones,
// and link 5 is not called. The first statement's division (ddp/dqu of D2.f2) leaves them all.
TEST_F(Link4, FailuresReportTheirTexts) {
  const CellWall& wall3 = kCellWalls[D2Wall3];
  const CellWall& wall4 = kCellWalls[D2Wall4];
  auto channel = [](const char* mu, int cell) {
    return std::string(
               "Model error - division by zero: (1.0) / ((max(1E-009, EchangeurAPlaques1D2.") +
           mu + "[" + std::to_string(cell) + "])*EchangeurAPlaques1D2.M)^2) = (1) / (0)";
  };
  auto wall = [](int cell) {
    const std::string i = "[" + std::to_string(cell) + "]";
    return "Model error - division by zero: (1.0) / ((EchangeurAPlaques1D2.hc" + i +
           "+EchangeurAPlaques1D2.hf" + i + "+EchangeurAPlaques1D2.hc" + i +
           "*EchangeurAPlaques1D2.hf" + i +
           "*EchangeurAPlaques1D2.emetal/EchangeurAPlaques1D2.lambdam)^2) = (1) / (0)";
  };
  const struct {
    double* spoilt;
    std::string message;
    int failing;
  } cases[] = {
      {&W[kCellSides[D2f2].d],
       "Model error - division by zero: (28846.4*((1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*"
       "abs(EchangeurAPlaques1D2.qmf[2])^(-0.25))*(abs(EchangeurAPlaques1D2.qmf[2])^(-0.097)*"
       "EchangeurAPlaques1D2.quf[2]))) / (EchangeurAPlaques1D2.prof[2].d) = (",
       First},
      {&H(kCellSides[D2c3].channel), channel("muc", 3), 778},
      {&H(wall3.sum), wall(3), 796},
      {&H(kCellSides[D2f3].channel), channel("muf", 3), 812},
      {&H(kCellSides[D2c4].channel), channel("muc", 4), 877},
      {&H(wall4.sum), wall(4), 895},
      {&H(kCellSides[D2f4].channel), channel("muf", 4), 911},
      {&H(kCellSides[D2c5].channel), channel("muc", 5), 979},
      {&H(kCellSides[D2f5].channel), channel("muf", 5), 998},
  };
  for (const auto& c : cases) {
    const double kept = *c.spoilt;
    *c.spoilt = 0.0;
    log.Clear();
    EXPECT_FALSE(Link());
    EXPECT_TRUE(log.Contains(c.message)) << Last_();
    EXPECT_EQ(link5::calls, 0);
    for (int k = First; k < c.failing; ++k) EXPECT_FALSE(Unwritten(T(k))) << "#" << k;
    for (int k = c.failing; k <= Last; ++k) ASSERT_TRUE(Unwritten(T(k))) << "#" << k;
    *c.spoilt = kept;
  }
}

// Guards the result: link 5's 1 and 2 come back, anything else as 0; with the real later links
// link 4 returns 0.
TEST_F(Link4, ResultOfTheLaterLinks) {
  const struct {
    int answer, expected;
  } cases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {-1, 0}, {-20, 0}};
  for (const auto& c : cases) {
    link5::answer = c.answer;
    ASSERT_TRUE(Link()) << Last_();
    EXPECT_EQ(result, c.expected) << c.answer;
  }
  link5::real = true;
  ASSERT_TRUE(Link()) << Last_();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(link5::calls, 1);
}

}  // namespace
