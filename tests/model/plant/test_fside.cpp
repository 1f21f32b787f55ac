// The derivatives level of dsmodelOutputs on the real record: the mixed system around
// "simulation.nonlinear[1]", the f side of EchangeurAPlaques1D2, with the real property
// functions and the real solver; its residual and Jacobian also through their callables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/kit/model_blocks.h"
#include "solvers/nonlinear_words.h"
#include "source/relations.h"
#include "tests/model/exchanger_fixture.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;
using modeltest::PrepareExchanger;

namespace {

constexpr int kFlow = 738;         // EchangeurAPlaques1D2.Qcf[1]
constexpr int kM = 765;            // EchangeurAPlaques1D2.M
constexpr int kSink = 127;         // PuitsP2.P0, node 1
constexpr int kSource = 123;       // SourceP2.P0, node 6
constexpr int kRelation = 17;      // "EchangeurAPlaques1D2.Qcf[1] > 0"
constexpr int kSystemNumber = 5;   // the solver's number of simulation.nonlinear[1]
constexpr double kConvergedFlow = 1064.186396141591;

int Dpf(int i) { return 703 + i; }
int Pcf(int k) { return 732 + k; }  // nodes 2 to 5
int Qmf(int i) { return 749 + i; }
int Quf(int i) { return 759 + i; }
int Pmf(int i) { return 790 + i; }
int Prof(int i) { return 836 + 10 * i; }

double& Discrete(ModelCall& call) { return *DiscreteExpression(call.data.get(), 0); }
double* Temporaries(ModelCall& call) { return FSideTemporaries(Echangeur2FSide, call.data.get()); }
double* CellTemporaries(ModelCall& call, int i) {
  return FSideCellTemporaries(Temporaries(call), i);
}

int Count(const MessageCapture& m, const std::string& text) {
  return static_cast<int>(std::count_if(m.Messages().begin(), m.Messages().end(),
                                        [&](const modeltest::Message& x) {
                                          return x.text.find(text) != std::string::npos;
                                        }));
}

// A derivative call between events, after the initial time.
bool RunDerivatives(ModelCall& call, int demand = 2) {
  call.time = 1.0;
  call.PrepareContinuous(demand);
  return call.RunBlock(dsmodelOutputs);
}

// f(x) and J(x) through the system's callables, with the record of the call.
struct Chain {
  explicit Chain(ModelCall& c)
      : call(c),
        s(NonlinearSolveOf(TableOf(Simulation1System), c.data.get(), c.X.data(), c.W.data(),
                           c.IUSER.data(), &c.QiErr)) {}
  std::vector<double> Unknowns() const {
    std::vector<double> x(FSideUnknownCount);
    for (int u = 0; u < FSideUnknownCount; ++u) x[u] = call.W[FSideUnknownSlot(Echangeur2FSide, u)];
    return x;
  }
  std::vector<double> Residuals(const std::vector<double>& x) {
    for (int u = 0; u < FSideUnknownCount; ++u) call.W[FSideUnknownSlot(Echangeur2FSide, u)] = x[u];
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      FSideResidualOf{Echangeur2FSide, call.DP.data()}(s);
    }));
    return {s.store.residuals, s.store.residuals + FSideUnknownCount};
  }
  std::vector<double> Jacobian(const std::vector<double>& x) {
    Residuals(x);
    std::fill(s.store.jacobian, s.store.jacobian + 81, 0.0);
    EXPECT_TRUE(call.RunBlock([&](MODEL_BLOCK_PARAMS) {
      MODEL_BLOCK_ARGS_USED;
      EXPECT_EQ(FSideJacobianOf{Echangeur2FSide}(s), 0);
    }));
    return {s.store.jacobian, s.store.jacobian + 81};
  }
  ModelCall& call;
  NonlinearSolve s;
};

// ---- Tables and texts ----------------------------------------------------------------------

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The cell's texts in their order, for comparing whole cells.
std::vector<std::string> TextsOf(const FSideCellTexts& c) {
  std::vector<std::string> t = {c.temperatureName, c.densityName};
  for (const AttributeBounds& b : {c.temperature, c.density}) {
    t.push_back(b.minText);
    t.push_back(b.maxText);
  }
  for (const char* s : {c.viscosityCall, c.viscosityMin, c.flowDivisor, c.flowBase,
                        c.lossNumerator, c.densityText, c.meanPressureMin, c.propertyCall})
    t.push_back(s);
  for (const AttributeBounds& b : c.record) {
    t.push_back(b.minText);
    t.push_back(b.maxText);
  }
  for (const AttributeBounds& b : {c.x, c.cp, c.s, c.u}) {
    t.push_back(b.minText);
    t.push_back(b.maxText);
  }
  for (const char* s : {c.pressureDerivativeCall, c.flowDivisorSquared, c.lossSlopeNumerator,
                        c.densitySquared, c.flowSlopeNumerator, c.viscosityByTemperatureCall,
                        c.viscosityByDensityCall})
    t.push_back(s);
  return t;
}

// Guards every text of cell 1 against the model's quotes, and the rule for the other cells:
// the cell's index in every bracket and in the record's name. The Jacobian's 400-character
// numerator is kept as the model stores it, with its three dots.
TEST(FSideTables, TextsAsTheModelQuotes) {
  const std::vector<std::string> cell1 = {
      "EchangeurAPlaques1D2.prof[1].T",
      "EchangeurAPlaques1D2.prof[1].d",
      "EchangeurAPlaques1D2.prof[1].T >= 200.0",
      "EchangeurAPlaques1D2.prof[1].T <= 6000.0",
      "EchangeurAPlaques1D2.prof[1].d >= 1E-009",
      "EchangeurAPlaques1D2.prof[1].d <= 100000.0",
      "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT(EchangeurAPlaques1D2.prof[1]"
      ".d, EchangeurAPlaques1D2.prof[1].T)",
      "EchangeurAPlaques1D2.muf[1] >= 0.0",
      "max(1E-009, EchangeurAPlaques1D2.muf[1])*EchangeurAPlaques1D2.M",
      "abs(EchangeurAPlaques1D2.qmf[1])",
      "14423.2*(abs(EchangeurAPlaques1D2.qmf[1])^(-0.097)*EchangeurAPlaques1D2.quf[1]^2*(1472.47+"
      "0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs(EchangeurAPlaques1D2.qmf[1])^(-0.25)))",
      "EchangeurAPlaques1D2.prof[1].d",
      "EchangeurAPlaques1D2.Pmf[1] >= 0.0",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(EchangeurAPlaques1D2.Pm"
      "f[1], EchangeurAPlaques1D2.Hmf[1], EchangeurAPlaques1D2.modef)",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.cp >= 1E-009",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.cp <= 1E+060",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.s >= -1000000.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.s <= 1000000.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.u >= -100000000.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.u <= 100000000.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.d >= 1E-009",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.d <= 100000.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.T >= 200.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.T <= 6000.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.x >= 0.0",
      "EchangeurAPlaques1D2.prof[1]_rec2.1_.x <= 1.0",
      "EchangeurAPlaques1D2.prof[1].x >= 0.0",
      "EchangeurAPlaques1D2.prof[1].x <= 1.0",
      "EchangeurAPlaques1D2.prof[1].cp >= 1E-009",
      "EchangeurAPlaques1D2.prof[1].cp <= 1E+060",
      "EchangeurAPlaques1D2.prof[1].s >= -1000000.0",
      "EchangeurAPlaques1D2.prof[1].s <= 1000000.0",
      "EchangeurAPlaques1D2.prof[1].u >= -100000000.0",
      "EchangeurAPlaques1D2.prof[1].u <= 100000000.0",
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph_der(EchangeurAPlaques1"
      "D2.Pmf[1], EchangeurAPlaques1D2.Hmf[1], EchangeurAPlaques1D2.modef, 1, 0)",
      "(max(1E-009, EchangeurAPlaques1D2.muf[1])*EchangeurAPlaques1D2.M)^2",
      "14423.2*((-0.097)*((1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs(EchangeurAPlaques1"
      "D2.qmf[1])^(-0.25))*(EchangeurAPlaques1D2.quf[1]^2*(abs(EchangeurAPlaques1D2.qmf[1])^(-1."
      "097)*noEvent((if EchangeurAPlaques1D2.qmf[1] > 0 then 1 else -1)))))-26.2425*(abs(Echange"
      "urAPlaques1D2.qmf[1])^(-0.097)*EchangeurAPlaques1D2.quf[1]^2*(abs(EchangeurAPlaques1D2.qm"
      "f[1])^(-1.25)*noEvent((if EchangeurAPlaqu...",
      "EchangeurAPlaques1D2.prof[1].d^2",
      "28846.4*((1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*abs(EchangeurAPlaques1D2.qmf[1])"
      "^(-0.25))*(abs(EchangeurAPlaques1D2.qmf[1])^(-0.097)*EchangeurAPlaques1D2.quf[1]))",
      "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf(EchangeurAPlaques1D2.p"
      "rof[1].d, EchangeurAPlaques1D2.prof[1].T, 0.0, 1.0)",
      "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf(EchangeurAPlaques1D2.p"
      "rof[1].d, EchangeurAPlaques1D2.prof[1].T, 1.0, 0.0)",
  };
  EXPECT_EQ(std::string(Echangeur2FSide.cells[0].lossSlopeNumerator).size(), 400u);
  for (int i = 1; i <= FSideCellCount; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> expected;
    for (const std::string& t : cell1)
      expected.push_back(Replace(Replace(t, "[1]", "[" + std::to_string(i) + "]"), "_rec2.1_",
                                 "_rec2." + std::to_string(i) + "_"));
    EXPECT_EQ(TextsOf(Echangeur2FSide.cells[i - 1]), expected);
  }
  EXPECT_STREQ(Echangeur2FSide.cells[4].meanPressureMin, "EchangeurAPlaques1D2.Pmf[5] >= 0.0");
  EXPECT_STREQ(Echangeur2FSide.cells[4].temperature.maxText,
               "EchangeurAPlaques1D2.prof[5].T <= 6000.0");
  EXPECT_STREQ(Echangeur2FSide.mText, "EchangeurAPlaques1D2.M");
  for (int k = 2; k <= 5; ++k)
    EXPECT_EQ(Echangeur2FSide.nodePressureMin[k - 2],
              "EchangeurAPlaques1D2.Pcf[" + std::to_string(k) + "] >= 0.0");
  EXPECT_STREQ(Echangeur2FSide.direction.relationText, "EchangeurAPlaques1D2.Qcf[1] > 0");
  EXPECT_STREQ(Echangeur2FSide.direction.crossingText, "(EchangeurAPlaques1D2.Qcf[1])-(0)");
}

// Guards the instance data of the frames: unknowns, names, nominals, history entries and
// bounds in the solver's order, the system's number and tag, the discrete expression on
// relation 17, and the 80 slots of the blend list in the model's order.
TEST(FSideTables, SystemAndMixedSystem) {
  const NonlinearSystemTable<9>& t = Simulation1System;
  EXPECT_EQ(t.system + 1, kSystemNumber);
  EXPECT_STREQ(t.tag, "Tag: simulation.nonlinear[1]");
  EXPECT_EQ(t.mode, JacobianAnalytic);
  EXPECT_EQ(SystemWorkLength(9), 128);
  const int slots[] = {846, 847, 856, 857, 866, 867, 876, 877, kFlow};
  for (int u = 0; u < 9; ++u) {
    SCOPED_TRACE(u);
    EXPECT_EQ(t.unknowns[u].slot.array, ModelArray::W);
    EXPECT_EQ(t.unknowns[u].slot.index, slots[u]);
    EXPECT_EQ(t.unknowns[u].history, u);
    const std::string cell = std::to_string(u / 2 + 1);
    if (u == 8) {
      EXPECT_STREQ(t.names[u], "EchangeurAPlaques1D2.Qcf[1]");
      EXPECT_EQ(t.nominals[u], 1.0);
      EXPECT_EQ(t.unknowns[u].bounds.minText, nullptr);
      EXPECT_EQ(t.unknowns[u].bounds.maxText, nullptr);
    } else if (u % 2 == 0) {
      EXPECT_EQ(t.names[u], "EchangeurAPlaques1D2.prof[" + cell + "].T");
      EXPECT_EQ(t.nominals[u], 320.0);
      EXPECT_EQ(t.unknowns[u].bounds.minText, std::string(t.names[u]) + " >= 200.0");
      EXPECT_EQ(t.unknowns[u].bounds.min, 200.0);
      EXPECT_EQ(t.unknowns[u].bounds.max, 6000.0);
    } else {
      EXPECT_EQ(t.names[u], "EchangeurAPlaques1D2.prof[" + cell + "].d");
      EXPECT_EQ(t.nominals[u], 998.0);
      EXPECT_EQ(t.unknowns[u].bounds.maxText, std::string(t.names[u]) + " <= 100000.0");
      EXPECT_EQ(t.unknowns[u].bounds.min, 1e-9);
      EXPECT_EQ(t.unknowns[u].bounds.max, 1e5);
    }
  }
  const MixedSystemTable<1, 80>& m = Simulation1Mixed;
  EXPECT_EQ(m.discretes[0].number, 0);
  EXPECT_STREQ(m.discretes[0].name, "discreteexpr_0.");
  EXPECT_EQ(m.discretes[0].relation.k, kRelation);
  EXPECT_EQ(m.discretes[0].relation.op, RelationOperator::Greater);
  EXPECT_EQ(m.discretes[0].lhs, kFlow);
  EXPECT_EQ(m.start, DiscreteStartValues::SetElsewhere);
  const std::vector<int> blend = {
      763, 794, 774, 753, 707, 762, 793, 773, 752, 706, 761, 792, 772, 751, 705, 760,
      791, 771, 750, 704, 734, 735, 736, 764, 775, 754, 708, 738, 737, 795, 885, 884,
      883, 882, 881, 880, 879, 878, 876, 877, 875, 874, 873, 872, 871, 870, 869, 868,
      866, 867, 865, 864, 863, 862, 861, 860, 859, 858, 856, 857, 855, 854, 853, 852,
      851, 850, 849, 848, 846, 847, 895, 894, 893, 892, 891, 890, 889, 888, 886, 887};
  EXPECT_EQ(std::vector<int>(std::begin(m.blend), std::end(m.blend)), blend);
}

// ---- The residual ----------------------------------------------------------------------------

// Guards zero flow: every cell is below the low-flow limit, so every loss is 0.0, the nodes
// and P6 stay at node 1's pressure, residual 0 is the pressure difference of the boundaries;
// the Jacobian is the identity on rows 1 to 8 and row 0 is zero, the flow's column included.
TEST(FSideResidual, ZeroFlow) {
  ModelCall call;
  PrepareExchanger(call);
  Chain f(call);
  std::vector<double> x = f.Unknowns();
  x[8] = 0.0;
  const std::vector<double> J = f.Jacobian(x);
  const std::vector<double> r = f.Residuals(x);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(call.W[Dpf(i)], 0.0) << i;
    EXPECT_EQ(call.W[Quf(i)], 0.0) << i;
  }
  for (int k = 2; k <= 5; ++k) EXPECT_EQ(call.W[Pcf(k)], call.DP[kSink]) << k;
  EXPECT_EQ(Temporaries(call)[FSideNode6], call.DP[kSink]);
  EXPECT_EQ(r[0], call.DP[kSource] - call.DP[kSink]);
  for (int row = 0; row < 9; ++row)
    for (int column = 0; column < 9; ++column)
      EXPECT_EQ(J[row + 9 * column], row > 0 && column == row - 1 ? 1.0 : 0.0)
          << "(" << row << ", " << column << ")";
}

// Guards the low-flow limit on cell 1: qmf[1] exactly 0.001 takes the full correlation, the
// next flow below it gives a loss of 0.0.
TEST(FSideResidual, LowFlowLimit) {
  ModelCall call;
  PrepareExchanger(call);
  Chain f(call);
  std::vector<double> x = f.Unknowns();
  f.Residuals(x);
  const double c1 = CellTemporaries(call, 1)[CellInverse];  // depends on T and d only
  double A = 0.001 / c1;
  for (int step = 0; step < 8 && c1 * A != 0.001; ++step)
    A = c1 * A < 0.001 ? std::nextafter(A, 1.0) : std::nextafter(A, 0.0);
  ASSERT_EQ(c1 * A, 0.001);
  const double M = call.W[kM];
  struct Case {
    double flow;
    bool loss;
  } cases[] = {{A, true}, {std::nextafter(A, 0.0), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    x[8] = c.flow;
    f.Residuals(x);
    const double qmf = call.W[Qmf(1)];
    ASSERT_EQ(qmf < 0.001, !c.loss) << qmf;
    const double quf = call.W[Quf(1)];
    const double expected = 14423.2 * std::pow(qmf, -0.097) * quf * quf *
                            (1472.47 + 0.77 * (M - 1) + 104.97 * std::pow(qmf, -0.25)) /
                            call.W[Prof(1) + 1];
    EXPECT_EQ(CellTemporaries(call, 1)[CellLowFlow], c.loss ? 0.0 : 1.0);
    if (c.loss) {
      EXPECT_GT(call.W[Dpf(1)], 0.0);
      EXPECT_NEAR(call.W[Dpf(1)], expected, 1e-14 * expected);
    } else {
      EXPECT_EQ(call.W[Dpf(1)], 0.0);
    }
  }
}

// ---- The Jacobian ------------------------------------------------------------------------

// Guards every element against central difference quotients of the residual callable,
// column by column, at three points with flow (one of them reversed) and for both values of
// discreteexpr_0.; the sign s of the steps enters G = s (-1 - E) and the cell rows, and the
// pressures it shifts move the property slopes.
// Row 0: relative 1e-6 against the quotient of residual 0.
// Rows 1 to 8 (prof[i] - R_i(Pmf[i])): an element is delta - P' dPmf[i]/dx, with P' the
// pressure slope of R_i.T or R_i.d from Water_Ph_der. The chain part is checked at relative
// 1e-6 against the quotient of Pmf[i] (written by the residual) times that P'; the whole
// element at 1e-2 against the quotient of the residual, because Water_Ph's T and d come from
// the backward equation T(p, h), whose pressure slope differs from the exact one by up to 0.7 %
// (T) and 0.04 % (d) here. Elements without a quotient are exactly 0. E, the feedback of cell 5
// (of order 1e-7, too small to show in row 0), at relative 0.1 against the quotient of P6 in
// node 1's pressure: its temperature and density terms nearly cancel, so the temperature
// slope's 0.7 % appears as 6 % in E.
TEST(FSideJacobian, AgainstCentralDifferences) {
  struct Point {
    const char* what;
    double T, d, flow;
  } points[] = {{"start values, 600 kg/s", 0, 0, 600.0},
                {"warmer and lighter, reversed 400 kg/s", 300.0, 996.5, -400.0},
                {"cooler and denser, 100 kg/s", 285.0, 999.8, 100.0}};
  const double tolerance = 1e-6;
  const double propertySlopeTolerance = 1e-2;
  const double feedbackTolerance = 0.1;
  for (const Point& p : points) {
    for (double discrete : {1.0, 0.0}) {
      SCOPED_TRACE(std::string(p.what) + (discrete != 0 ? ", s = +0.2" : ", s = -0.2"));
      ModelCall call;
      PrepareExchanger(call);
      Discrete(call) = discrete;
      Chain f(call);
      std::vector<double> x = f.Unknowns();
      for (int i = 0; i < 4; ++i) {
        if (p.T != 0) x[2 * i] = p.T + i;
        if (p.d != 0) x[2 * i + 1] = p.d - 0.1 * i;
      }
      x[8] = p.flow;
      const std::vector<double> J = f.Jacobian(x);
      // E, which row 0 sees only as G = s (-1 - E), against the slope of P6 in node 1's
      // pressure: that moves every node alike, so only cell 5's state adds to it.
      const double E = Temporaries(call)[FSideFeedback];
      double node6[2];
      for (int side = 0; side < 2; ++side) {
        call.DP[kSink] = 100000.0 + (side == 0 ? 1000.0 : -1000.0);
        f.Residuals(x);
        node6[side] = Temporaries(call)[FSideNode6];
      }
      call.DP[kSink] = 100000.0;
      ASSERT_NE(E, 0.0);
      EXPECT_NEAR(E, (node6[0] - node6[1]) / 2000.0 - 1, feedbackTolerance * std::fabs(E));
      double slope[9] = {};  // P' of each row
      for (int i = 1; i <= 4; ++i)
        for (int field = 0; field < 2; ++field)
          slope[2 * i - 1 + field] = CellTemporaries(call, i)[CellRecordByPressure + field];
      for (int u = 0; u < 9; ++u) {
        const double h = u == 8 ? 1e-3 * std::fabs(x[8]) : 1e-3;
        std::vector<double> plus = x, minus = x;
        plus[u] += h;
        minus[u] -= h;
        const std::vector<double> rPlus = f.Residuals(plus);
        double pmfPlus[5];
        for (int i = 1; i <= 4; ++i) pmfPlus[i] = call.W[Pmf(i)];
        const std::vector<double> rMinus = f.Residuals(minus);
        for (int row = 0; row < 9; ++row) {
          SCOPED_TRACE("(" + std::to_string(row) + ", " + std::to_string(u) + ")");
          const double a = J[row + 9 * u];
          const double quotient = (rPlus[row] - rMinus[row]) / (2 * h);
          if (quotient == 0) {
            EXPECT_EQ(a, 0.0);
            continue;
          }
          if (row == 0) {
            EXPECT_NEAR(a, quotient, tolerance * std::fabs(quotient));
            continue;
          }
          const int cell = (row + 1) / 2;
          const double delta = row == u + 1 ? 1.0 : 0.0;
          const double pmfQuotient = (pmfPlus[cell] - call.W[Pmf(cell)]) / (2 * h);
          const double chain = -slope[row] * pmfQuotient;
          EXPECT_NEAR(a - delta, chain, tolerance * std::fabs(chain));
          EXPECT_NEAR(a, quotient, propertySlopeTolerance * std::fabs(quotient - delta) + 1e-12);
        }
      }
    }
  }
}

// ---- The mixed system through the block -------------------------------------------------

// Guards the converged solve at the declared states with the chosen boundary pressures: the
// residuals vanish, the flow is the start value the initial equations converged to (the
// chain and the correlation reproduce it), the five quf agree, and cell 5 sits between node 5
// and the source's pressure with prof[5] from R_5.
TEST(Simulation1, ConvergedSolve) {
  ModelCall call;
  PrepareExchanger(call);
  ASSERT_EQ(call.DP[kSource], 300000.0);
  ASSERT_EQ(call.DP[kSink], 100000.0);
  call.W[kFlow] = 1.0;  // the solve starts from the history, not from W
  MessageCapture messages;
  ASSERT_TRUE(RunDerivatives(call));
  ASSERT_EQ(call.QiErr, 0);
  EXPECT_EQ(call.callStatus, 2);
  EXPECT_EQ(Count(messages, FirstEvaluationFailedText), 0);
  EXPECT_NEAR(call.W[kFlow], kConvergedFlow, 1e-4 * kConvergedFlow);
  EXPECT_EQ(Discrete(call), 1.0);

  Chain f(call);
  const std::vector<double> r = f.Residuals(f.Unknowns());
  const double scale[9] = {call.DP[kSource], 320, 998, 320, 998, 320, 998, 320, 998};
  for (int i = 0; i < 9; ++i) EXPECT_LE(std::fabs(r[i]), 1e-8 * scale[i]) << i;
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(call.W[Quf(i)], call.W[Quf(1)]) << i;
  EXPECT_EQ(call.W[Pmf(5)], 0.5 * (call.W[Pcf(5)] + call.DP[kSource]));
  EXPECT_EQ(call.W[Prof(5)], CellTemporaries(call, 5)[CellRecord + FieldT]);
  EXPECT_EQ(call.W[Prof(5) + 1], CellTemporaries(call, 5)[CellRecord + FieldD]);
}

// Guards the fix-point loop at an event with the flow keeping its sign: one pass, no change
// of discreteexpr_0. reported and no shortened step under IUSER[1] value 2.
TEST(Simulation1, FlowKeepsItsSign) {
  MessageCapture messages;
  ModelCall call;
  PrepareExchanger(call);
  call.time = 1.0;
  call.PrepareEvent();
  call.IUSER[1] = LogRelationChanges;
  ASSERT_TRUE(call.RunBlock(dsmodelOutputs));
  EXPECT_EQ(call.QiErr, 0);
  EXPECT_EQ(Discrete(call), 1.0);
  EXPECT_EQ(Count(messages, "  Variable discreteexpr_0."), 0);
  EXPECT_EQ(Count(messages, ShorterAttemptText), 0);
  EXPECT_NEAR(call.W[kFlow], kConvergedFlow, 1e-4 * kConvergedFlow);
}

// Guards the integrator's Jacobian sweep (IUSER[3]): discreteexpr_0. is not changed by the
// re-check even where the relation's state differs, and every solve starts from the saved
// solution: the unknowns come back to it bit for bit, whatever the history holds.
TEST(Simulation1, JacobianSweepKeepsTheDiscreteValue) {
  ModelCall call;
  PrepareExchanger(call);
  ASSERT_TRUE(RunDerivatives(call));
  ASSERT_EQ(call.QiErr, 0);
  Chain f(call);
  const std::vector<double> solution = f.Unknowns();
  call.IUSER[3] = 1;
  call.named().relationState[kRelation] = 0;  // the re-check would flip discreteexpr_0.
  for (int sweep = 0; sweep < 2; ++sweep) {
    SCOPED_TRACE(sweep);
    for (int k = 0; k < 8; ++k) call.named().stepHistory[k] *= 1.001;  // a start far off
    ASSERT_TRUE(RunDerivatives(call));
    EXPECT_EQ(call.QiErr, 0);
    EXPECT_EQ(Discrete(call), 1.0);
    EXPECT_EQ(f.Unknowns(), solution);
    const NonlinearSystemView store = NonlinearSystemOf(call.data.get(), SystemSimulation1);
    EXPECT_EQ(std::vector<double>(store.savedUnknowns, store.savedUnknowns + 9), solution);
  }
}

// Guards the failures: a zero M fails the first evaluation at b_1's division (before the
// division by M), the solver is told and the block ends with QiErr outside events; a start
// temperature below its bound ends the call at its assert before any evaluation; value 1024
// silences the frame's and the solver's information texts.
TEST(Simulation1, Failures) {
  const char* kSolverReport = "EchangeurAPlaques1D2.Qcf[1] = ";  // the solver's failure report
  struct Case {
    const char* what;
    double m;            // W[765]
    double history0;     // history entry 0, the start of prof[1].T
    int iuser1;
    bool blockReturns;   // the solve ends the block (else the call ends)
    std::vector<std::string> texts;  // in this order
    std::vector<std::string> absent;
  } cases[] = {
      {"M = 0", 0.0, 290.0, 0, true,
       {"Model error - division by zero: (1.0) / (max(1E-009, EchangeurAPlaques1D2.muf[1])*"
        "EchangeurAPlaques1D2.M) = (",
        FirstEvaluationFailedText, kSolverReport},
       {"(EchangeurAPlaques1D2.M)"}},
      {"start temperature 150.0", 249.0, 150.0, 0, false,
       {"EchangeurAPlaques1D2.prof[1].T >= 200.0", "Value is: 150"},
       {FirstEvaluationFailedText}},
      {"M = 0, quiet", 0.0, 290.0, KavNLQuietFlag, true, {},
       {FirstEvaluationFailedText, SolverRetryText, FixPointRetryText, kSolverReport}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageCapture messages;
    ModelCall call;
    PrepareExchanger(call);
    call.named().stepHistory[0] = c.history0;
    call.IUSER[1] = c.iuser1;
    call.time = 1.0;
    call.PrepareContinuous(2);
    call.W[kM] = c.m;
    call.W[771] = -1.0;  // muf[1], written by the first evaluation
    call.nonlinear().residualCounters[kSystemNumber - 1] = 0;
    EXPECT_EQ(call.RunBlock(dsmodelOutputs), c.blockReturns);
    if (c.blockReturns) {
      EXPECT_NE(call.QiErr, 0);
      EXPECT_NE(call.nonlinear().residualCounters[kSystemNumber - 1], 0);
    } else {
      EXPECT_EQ(call.nonlinear().residualCounters[kSystemNumber - 1], 0);
      EXPECT_EQ(call.W[771], -1.0);
    }
    size_t at = 0;
    const std::vector<modeltest::Message>& m = messages.Messages();
    for (const std::string& text : c.texts) {
      while (at < m.size() && m[at].text.find(text) == std::string::npos) ++at;
      EXPECT_LT(at, m.size()) << "missing, or out of order: " << text;
    }
    for (const std::string& text : c.absent) EXPECT_EQ(Count(messages, text), 0) << text;
  }
}

// Guards the section of the derivatives: closed for outputs only and outside events, open for
// the event indicators whatever the level reached, closed in call mode -1 for every demand.
TEST(Simulation1, SectionGuard) {
  struct Case {
    const char* what;
    int demand;
    int callStatus;  // the level reached before the block
    int callMode;
    bool runs;
  } cases[] = {
      {"outputs", 1, 1, 0, false},     {"event indicators", 4, 2, 0, true},
      {"mode -1, outputs", 1, 0, -1, false}, {"mode -1, derivatives", 2, 0, -1, false},
      {"mode -1, event indicators", 4, 2, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall call;
    PrepareExchanger(call);
    call.time = 1.0;
    call.PrepareContinuous(c.demand);
    call.callStatus = c.callStatus;
    call.head().modelCallMode = c.callMode;
    const NonlinearSystemView store = NonlinearSystemOf(call.data.get(), SystemSimulation1);
    std::fill(store.unknowns, store.unknowns + 9, -7.0);
    call.W[kFlow] = -7.0;
    ASSERT_TRUE(call.RunBlock(dsmodelOutputs));
    EXPECT_EQ(call.QiErr, 0);
    EXPECT_EQ(store.unknowns[8] != -7.0, c.runs);
    EXPECT_EQ(call.W[kFlow] != -7.0, c.runs);
    if (c.runs) {
      EXPECT_NEAR(store.unknowns[8], kConvergedFlow, 1e-4 * kConvergedFlow);
    }
  }
}

// Guards the opening: the flow relation decides discreteexpr_0. only at the initial time; at a
// later time its frozen value stands against the relation's state. The sweep (IUSER[3])
// keeps the re-check from changing it, so only the opening could.
TEST(Simulation1, DirectionDecidedOnlyAtTheStart) {
  struct Case {
    const char* what;
    double time;
    double expected;
  } cases[] = {{"later time", 1.0, 1.0}, {"initial time", 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelCall call;
    PrepareExchanger(call);
    ASSERT_TRUE(RunDerivatives(call));  // a solution to start the sweep from
    call.IUSER[3] = 1;
    call.named().relationState[kRelation] = 0;
    call.time = c.time;
    call.PrepareContinuous(2);
    call.RunBlock(dsmodelOutputs);
    EXPECT_EQ(Discrete(call), c.expected);
  }
}

}  // namespace
