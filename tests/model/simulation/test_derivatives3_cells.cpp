// The third derivative block after its mixed system, on the real record: the cells of
// EchangeurAPlaques1D2 (film coefficients, the plate's coefficient, heat flows and the ten
// cell balances) and VolumeC1 with its check-valve inlets, each routine called with chosen W
// values, or after the block with its mixed system settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/plant/exchanger_cside.h"
#include "model/plant/volumes.h"
#include "model/simulation/derivatives3_temporaries.h"
#include "model/simulation/system3.h"
#include "tests/model/derivatives3_fixture.h"
#include "tests/model/exchanger_energy.h"

using modeltest::MessageCapture;
using modeltest::ModelCall;

namespace {

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

constexpr double kPreset = -7.0;       // every step-history entry of a balance
constexpr double kSentinel = 1234.5;   // F[16..26] before a call
constexpr int kSurface = 724;          // W: the cell surface
constexpr int kLambdam = 112, kVc = 117, kVf = 118, kEmetal = 119;  // DP

// The cells' inputs with distinct c-side temperatures, the c-side flow and faces Hcc[1..6],
// the balances' presets and the derivatives' sentinels; the network at its start values for
// the block.
void SetCells(ModelCall& call) {
  modeltest::SetNetworkStarts(call);
  modeltest::SetCellInputs(call);
  double* W = call.W.data();
  for (int i = 0; i < ExchangerCellCount; ++i) {
    const ExchangerCell& cell = kExchanger2Cells.cells[i];
    W[cell.c.record] = 305.0 - i;  // T
    W[cell.c.record + 1] = 995.5;  // d
  }
  W[kExchanger2Cells.Q] = 300.0;
  const int cFaces[] = {175, 730, 731, 732, 733, 195};  // Hcc[1..6]
  for (int j = 0; j < 6; ++j) W[cFaces[j]] = 9.0e4 - 3.0e3 * j;
  for (int e = 57; e <= 70; ++e) call.named().stepHistory[e] = kPreset;
  for (int f = 16; f <= 26; ++f) call.F[f] = kSentinel;
}

bool RunCells(ModelCall& call) {
  return call.RunBlock([](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    ExchangerCellBalances(kExchanger2Cells, Derivatives3Temporaries(modelData) + b3Conductivities,
                          modelData, F, W, DP, IUSER);
  });
}

const ExchangerCell& Cell(int k) { return kExchanger2Cells.cells[ExchangerCellCount - k]; }

double Relative(double actual, double expected) {
  return std::fabs(actual - expected) / std::fabs(expected);
}

// The film correlation as written: 11.245 |qm|^0.8 |mu cp / lambda|^0.4 lambda.
double Film(const ModelCall& call, const CellSide& s) {
  const double* W = call.W.data();
  const double lambda = W[s.lambda];
  return 11.245 * std::pow(std::fabs(W[s.qm]), 0.8) *
         std::pow(std::fabs(W[s.mu] * W[s.record + 4] / lambda), 0.4) * lambda;
}

// Guards the low-flow switch of both sides and the exact zeros it leads to: a flow of
// exactly 0.001 takes the correlation, anything below it (a negative stored flow included)
// gives 0.0 without it, while a reversed side flow through the c-side chain takes it; a side
// at rest with no flow through the cells exchanges nothing, so does a cell without flow on
// either side, and equal side temperatures give no heat flow.
TEST(ExchangerCells, LowFlowsAndExactZeros) {
  const ExchangerCell& cell = Cell(3);
  const struct {
    double qm;
    bool correlation;
  } flows[] = {{0.001, true}, {0.000999, false}, {-5.0, false}};
  for (const CellSide* side : {&cell.c, &cell.f}) {
    for (const auto& f : flows) {
      const std::string what = std::string(side == &cell.c ? "c" : "f") + " side, qm " +
                               std::to_string(f.qm);
      ModelCall call;
      SetCells(call);
      call.W[side->qm] = f.qm;
      ASSERT_TRUE(RunCells(call)) << what;
      if (f.correlation) {
        EXPECT_GT(call.W[side->h], 0.0) << what;
        EXPECT_LT(Relative(call.W[side->h], Film(call, *side)), 1e-12) << what;
      } else {
        EXPECT_EQ(call.W[side->h], 0.0) << what;
        EXPECT_EQ(call.W[cell.K], 0.0) << what;
        EXPECT_EQ(call.W[cell.dW], 0.0) << what;
      }
    }
  }

  // A reversed c side through its chain: the chain's reduced flows are magnitudes, so every
  // cell takes the correlation.
  ModelCall reversed;
  SetCells(reversed);
  reversed.W[kExchanger2Cells.Q] = -300.0;
  ExchangerChannels(kExchangers[EchangeurAPlaques1D2], reversed.W.data(), reversed.DP.data());
  ASSERT_TRUE(reversed.RunBlock([](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    const CSideChain& chain = kCSides[0];
    CSideSetUp(chain, modelData, W);
    for (int k = 1; k <= CSideCellCount; ++k) CSideFriction(chain, k, modelData, W, DP);
    ExchangerCellBalances(kExchanger2Cells, Derivatives3Temporaries(modelData) + b3Conductivities,
                          modelData, F, W, DP, IUSER);
  }));
  for (const ExchangerCell& c : kExchanger2Cells.cells) {
    EXPECT_GE(reversed.W[c.c.qm], 0.001);
    EXPECT_LT(Relative(reversed.W[c.c.h], Film(reversed, c.c)), 1e-12);
  }

  ModelCall rest;
  SetCells(rest);
  rest.W[cell.f.qm] = 0.0005;
  rest.W[kExchanger2Cells.Qcf] = 0.0;
  ASSERT_TRUE(RunCells(rest));
  EXPECT_GT(rest.W[cell.c.h], 0.0);
  EXPECT_EQ(rest.W[cell.K], 0.0);
  EXPECT_EQ(rest.W[cell.dW], 0.0);
  EXPECT_EQ(rest.F[cell.fBalance.derivative], 0.0);

  // No film on either side: K is 0 rather than 0 / 0, with no report; with both sides' flows
  // at rest every balance is 0 exactly.
  for (const bool atRest : {false, true}) {
    ModelCall none;
    SetCells(none);
    MessageCapture messages;
    for (const ExchangerCell& c : kExchanger2Cells.cells) none.W[c.c.qm] = none.W[c.f.qm] = 0.0;
    none.W[cell.c.qm] = 0.000999;
    none.W[cell.f.qm] = -0.0;
    if (atRest) none.W[kExchanger2Cells.Q] = none.W[kExchanger2Cells.Qcf] = 0.0;
    ASSERT_TRUE(RunCells(none)) << atRest;
    EXPECT_TRUE(messages.Messages().empty()) << atRest;
    for (const ExchangerCell& c : kExchanger2Cells.cells) {
      EXPECT_EQ(none.W[c.c.h], 0.0);
      EXPECT_EQ(none.W[c.f.h], 0.0);
      EXPECT_EQ(none.W[c.K], 0.0);
      EXPECT_EQ(none.W[c.dW], 0.0);
      if (atRest) {
        EXPECT_EQ(none.F[c.fBalance.derivative], 0.0);
        EXPECT_EQ(none.F[c.cBalance.derivative], 0.0);
      } else {
        EXPECT_TRUE(std::isfinite(none.F[c.cBalance.derivative]));
      }
    }
  }

  ModelCall equal;
  SetCells(equal);
  equal.W[cell.f.record] = equal.W[cell.c.record];
  ASSERT_TRUE(RunCells(equal));
  EXPECT_GT(equal.W[cell.K], 0.0);
  EXPECT_EQ(equal.W[cell.dW], 0.0);
}

// Guards the numbers against their formulas written independently: at one cell the
// conductivities (the property function at d and T), the film coefficients, K as
// 1/(1/hc + 1/hf + emetal/lambdam) and dW; over the exchanger, after the block has settled
// the c-side faces, the ten balances add up to the enthalpy flows at its four ends (the heat
// flows cancel, so a wrong sign, face, density or volume shows).
void SetVolume(ModelCall& call);

TEST(ExchangerCells, IndependentChecks) {
  ModelCall call;
  SetCells(call);
  SetVolume(call);  // for the block, once it runs VolumeC1
  for (const DiscreteExpressionEntry& e : kSimulation3Discretes) call.W[e.lhs] = 1.0;
  call.PrepareInitialCall(2);
  ASSERT_TRUE(modeltest::RunBlock3(call));
  ASSERT_EQ(call.QiErr, 0);
  ASSERT_TRUE(RunCells(call));
  const double* W = call.W.data();
  const double* DP = call.DP.data();

  const ExchangerCell& cell = Cell(4);
  for (const CellSide* s : {&cell.c, &cell.f}) {
    EXPECT_EQ(W[s->lambda], Transport::cond_industrial_dT(W[s->record + 1], W[s->record]));
    EXPECT_LT(Relative(W[s->h], Film(call, *s)), 1e-12);
  }
  const double K = 1.0 / (1.0 / W[cell.c.h] + 1.0 / W[cell.f.h] + DP[kEmetal] / DP[kLambdam]);
  EXPECT_LT(Relative(W[cell.K], K), 1e-12);
  EXPECT_LT(Relative(W[cell.dW], K * W[kSurface] * (W[cell.c.record] - W[cell.f.record])),
            1e-12);

  const modeltest::ExchangerEnergy e = modeltest::ExchangerEnergySum(
      call.F.data(), [W](int k) { return W[k]; }, DP[kVc], DP[kVf]);
  EXPECT_NEAR(e.stored, e.flows, 1e-10 * e.magnitudes);
}

// Guards the failures of the cells, each ending the call with its report in the cells'
// order (5 down to 1, the f-side balance of a cell before the next cell, the c-side balances
// last): a zero plate conductivity (also in a cell without films), a density below the triple
// point inside the conductivity (reported under the cell's call text), a zero f-side volume
// with heat to store; with nothing to store the balances keep their presets.
TEST(ExchangerCells, Failures) {
  const std::vector<int> cSide = {16, 17, 18, 19, 20};
  const std::vector<int> fSide = {21, 22, 23, 24, 25};
  struct Case {
    const char* what;
    std::function<void(ModelCall&)> set;
    bool ends;
    std::vector<std::string> messages;
    const char* callText;      // the bottom of the function stack in the report
    std::vector<int> written;  // F slots written; the others of 16..25 keep the sentinel
    std::vector<int> presets;  // F slots left at their presets
  } cases[] = {
      {"both flows of cell 5 below 0.001, lambdam 0: the plate's division comes first",
       [](ModelCall& c) {
         c.W[749] = c.W[754] = 0.0005;
         c.DP[kLambdam] = 0.0;
       },
       true,
       {"division by zero: (EchangeurAPlaques1D2.hc[5]*EchangeurAPlaques1D2.hf[5]*"
        "EchangeurAPlaques1D2.emetal) / (EchangeurAPlaques1D2.lambdam)"},
       nullptr, {}, {}},
      {"lambdam 0", [](ModelCall& c) { c.DP[kLambdam] = 0.0; }, true,
       {"division by zero: (EchangeurAPlaques1D2.hc[5]*EchangeurAPlaques1D2.hf[5]*"
        "EchangeurAPlaques1D2.emetal) / (EchangeurAPlaques1D2.lambdam)"},
       nullptr, {}, {}},
      {"cell 3 density 0.001", [](ModelCall& c) { c.W[817] = 0.001; }, true,
       {"d > 0.004854575724778614",
        "IF97 medium function cond_dTp called with too low density\nd = "},
       "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.cond_industrial_dT("
       "EchangeurAPlaques1D2.proc[3].d, EchangeurAPlaques1D2.proc[3].T)",
       {25, 24}, {}},
      {"Vf 0", [](ModelCall& c) { c.DP[kVf] = 0.0; }, true,
       {"Error: Singular inconsistent scalar system for der(EchangeurAPlaques1D2.Hmf[5]) = "
        "(EchangeurAPlaques1D2.Qcf[1]*EchangeurAPlaques1D2.Hcf[6]-EchangeurAPlaques1D2.Qcf[1]*"
        "EchangeurAPlaques1D2.Hcf[5]+EchangeurAPlaques1D2.dW[5])/(0.2*(EchangeurAPlaques1D2.Vf*"
        "EchangeurAPlaques1D2.prof[5].d))"},
       nullptr, {}, {25}},
      {"Vf 0, nothing to store: the presets, reported",
       [](ModelCall& c) {
         c.DP[kVf] = 0.0;
         c.W[kExchanger2Cells.Qcf] = 0.0;
         for (const ExchangerCell& cell : kExchanger2Cells.cells)
           c.W[cell.f.record] = c.W[cell.c.record];
         c.IUSER[1] = MinimumNormMessageFlag;
       },
       false,
       {"Singular scalar system. Using minimum norm solution for "
        "der(EchangeurAPlaques1D2.Hmf[5]) = -7\n",
        "Singular scalar system. Using minimum norm solution for "
        "der(EchangeurAPlaques1D2.Hmf[1]) = -7\n"},
       nullptr, cSide, fSide},
  };
  for (const Case& c : cases) {
    MessageCapture messages;
    ModelCall call;
    SetCells(call);
    c.set(call);
    EXPECT_EQ(RunCells(call), !c.ends) << c.what;
    for (const std::string& m : c.messages)
      EXPECT_TRUE(messages.Contains(m)) << c.what << ": " << m;
    if (c.callText != nullptr) {
      ASSERT_FALSE(messages.Messages().empty()) << c.what;
      EXPECT_EQ(messages.Messages().back().text, c.callText) << c.what;
    }
    auto in = [](const std::vector<int>& v, int f) {
      return std::find(v.begin(), v.end(), f) != v.end();
    };
    for (int f = 16; f <= 25; ++f) {
      if (in(c.presets, f))
        EXPECT_EQ(call.F[f], kPreset) << c.what << ", F[" << f << "]";
      else
        EXPECT_EQ(call.F[f] != kSentinel, in(c.written, f)) << c.what << ", F[" << f << "]";
    }
  }
}

// ---- VolumeC1 ------------------------------------------------------------------------------

constexpr int kVolumeH = 26, kUpstreamH = 27;

void SetVolume(ModelCall& call) {
  call.X[kVolumeH] = 1.26e5;
  call.X[kUpstreamH] = 1.27e5;
  call.X[33] = 1.33e5;
  call.X[35] = 1.35e5;
  call.X[37] = 1.37e5;
  call.W[979] = 5.47e5;
  call.W[978] = 0.0;
  call.W[13] = 12.0;
  call.W[14] = 1.2e5;
  for (int e = 67; e <= 70; ++e) call.named().stepHistory[e] = kPreset;
  call.F[26] = kSentinel;
}

bool RunVolume(ModelCall& call) {
  return call.RunBlock([](MODEL_BLOCK_PARAMS) {
    MODEL_BLOCK_ARGS_USED;
    MixingVolumeC1(Derivatives3Temporaries(modelData) + b3ValveInlets, modelData, X, DP, F, W,
                   Z, IUSER);
  });
}

// The inlets: relation, flow, inlet enthalpy, valve enthalpy, pump state, suction enthalpy.
struct Inlet {
  const char* name;
  int relation, flow, enthalpy, valve, pump, suction;
};
constexpr Inlet kInlets[] = {
    {"Ce1", 39, 992, 993, 1042, 35, 1030},
    {"Ce2", 40, 996, 997, 1061, 33, 1024},
    {"Ce3", 31, 1002, 1003, 1080, 37, 1027},
};

// Guards each inlet's relation and enthalpies: decided false, the inlet and its valve carry
// the volume's enthalpy and the pump's suction 2 h_pump - h; decided true, both carry the
// pump's outlet 2 h_pump - VolumeD1.h and the suction is VolumeD1.h; a flow of exactly 0 at
// the relation's first evaluation in an event is false; outside events a flow that changed
// sign leaves the relation as it was while its indicators follow the flow.
TEST(VolumeC1, Inlets) {
  struct Case {
    const char* what;
    bool event, evaluated;
    int before;
    double flow;
    bool enters;
  } cases[] = {
      {"relation false", true, true, 0, -5.0, false},
      {"positive flow, decided", true, true, 0, 5.0, true},
      {"flow 0 at the first evaluation in an event", true, false, 1, 0.0, false},
      {"no event, flow changed sign", false, true, 1, -5.0, true},
  };
  for (const Case& c : cases) {
    ModelCall call;
    SetVolume(call);
    for (const Inlet& in : kInlets) {
      call.W[in.flow] = c.flow;
      call.named().relationState[in.relation] = c.before;
      call.named().relationActive[in.relation] = c.evaluated ? 1 : 0;
    }
    if (c.event)
      call.PrepareEvent();
    else
      call.PrepareContinuous(2);
    ASSERT_TRUE(RunVolume(call)) << c.what;
    const double* X = call.X.data();
    for (const Inlet& in : kInlets) {
      const std::string what = std::string(c.what) + ", " + in.name;
      const int k = in.relation;
      EXPECT_EQ(call.named().relationState[k] & 1, c.enters ? 1 : 0) << what;
      const double carried = c.enters ? -X[kUpstreamH] + 2.0 * X[in.pump] : X[kVolumeH];
      EXPECT_EQ(call.W[in.valve], carried) << what;
      EXPECT_EQ(call.W[in.enthalpy], carried) << what;
      const double suction = c.enters ? X[kUpstreamH] : 2.0 * X[in.pump] - X[kVolumeH];
      EXPECT_NEAR(call.W[in.suction], suction, 1e-9 * suction) << what;
      const double indicator = c.flow - call.named().relationHysteresis[k];
      EXPECT_EQ(call.Z[2 * k - 2], indicator) << what;
      EXPECT_EQ(call.Z[2 * k - 1], indicator) << what;
      EXPECT_EQ(call.named().relationActive[k], 1) << what;
    }
  }
}

// Guards the balance: the volume's record is the property function at (P, h) with mode and
// fluid truncated, BH the entering enthalpy flows less the leaving one, der(h) = BH / (V d);
// nothing entering or leaving gives 0.0; a zero volume with heat to store ends the call.
TEST(VolumeC1, Balance) {
  ModelCall call;
  SetVolume(call);
  call.W[978] = 0.7;
  call.DP[135] = 1.9;
  const double flows[] = {3.0, 4.0, 5.0};
  for (int i = 0; i < 3; ++i) call.W[kInlets[i].flow] = flows[i];
  call.PrepareEvent();
  ASSERT_TRUE(RunVolume(call));
  const FluidPropertiesPh pro =
      ThermoSysPro::Properties::Fluid::Ph(5.47e5, 1.26e5, 0, 1);
  const double fields[] = {pro.T,    pro.d,    pro.u,    pro.s,    pro.cp,
                           pro.ddhp, pro.ddph, pro.duph, pro.duhp, pro.x};
  for (int f = 0; f < 10; ++f) EXPECT_EQ(call.W[982 + f], fields[f]) << "field " << f;
  const double* W = call.W.data();
  const double BH = 3.0 * W[993] + 4.0 * W[997] + 5.0 * W[1003] - 12.0 * 1.2e5;
  EXPECT_LT(Relative(W[981], BH), 1e-14);
  EXPECT_LT(Relative(call.F[26], BH / (call.DP[132] * pro.d)), 1e-14);

  ModelCall still;
  SetVolume(still);
  still.W[13] = 0.0;
  still.PrepareContinuous(2);
  ASSERT_TRUE(RunVolume(still));
  EXPECT_EQ(still.W[981], 0.0);
  EXPECT_EQ(still.F[26], 0.0);

  MessageCapture messages;
  ModelCall empty;
  SetVolume(empty);
  empty.DP[132] = 0.0;
  empty.PrepareContinuous(2);
  EXPECT_FALSE(RunVolume(empty));
  EXPECT_TRUE(messages.Contains("Error: Singular inconsistent scalar system for der(VolumeC1.h) "
                                "= (VolumeC1.BH)/(VolumeC1.V*VolumeC1.pro.d)"));
  EXPECT_EQ(empty.F[26], kPreset);
}

// Guards the order of the inlets: in an event where all three relations change, their
// reports under IUSER[1] value 2 come as Ce1, Ce2, Ce3 (relations 39, 40, 31).
TEST(VolumeC1, InletOrder) {
  MessageCapture messages;
  ModelCall call;
  SetVolume(call);
  for (const Inlet& in : kInlets) call.W[in.flow] = 5.0;
  call.PrepareEvent();
  call.IUSER[1] = 2;
  ASSERT_TRUE(RunVolume(call));
  std::vector<size_t> at;
  for (const char* ce : {"Ce1", "Ce2", "Ce3"}) {
    const std::string report = std::string("Expression VolumeC1.") + ce + ".Q > 0 became true";
    const auto& m = messages.Messages();
    size_t i = 0;
    while (i < m.size() && m[i].text.find(report) != 0) ++i;
    ASSERT_LT(i, m.size()) << report;
    at.push_back(i);
  }
  EXPECT_LT(at[0], at[1]);
  EXPECT_LT(at[1], at[2]);
}

// ---- The block --------------------------------------------------------------------------

// Guards the place of the stretch after the mixed system (a cell mean that no linear system
// can take makes it fail): outside events the failure ends the block with QiErr 1 and F[16]
// to F[26] keep what they held; in an event the failure goes to the event iteration and the
// stretch runs, once its inputs are written in the unit.
TEST(Derivatives3Stretch, AfterTheMixedSystem) {
  for (bool event : {false, true}) {
    MessageCapture messages;
    ModelCall call;
    SetCells(call);
    SetVolume(call);
    for (const DiscreteExpressionEntry& e : kSimulation3Discretes) call.W[e.lhs] = 1.0;
    call.PrepareInitialCall(2);
    ASSERT_TRUE(modeltest::RunBlock3(call));
    call.X[16] = std::nan("");  // EchangeurAPlaques1D2.Hmc[1]
    for (int f = 16; f <= 26; ++f) call.F[f] = kSentinel;
    if (event)
      call.PrepareEvent();
    else
      call.PrepareContinuous(2);
    EXPECT_TRUE(modeltest::RunBlock3(call)) << event;
    const ModelInstanceHeader& h = call.head();
    if (event) {
      EXPECT_EQ(call.QiErr, 0);
      EXPECT_EQ(h.nonlinearFailure, 0);
      EXPECT_EQ(h.iterateAgain, 1);
      EXPECT_EQ(h.relationChanged, 1);
      EXPECT_EQ(h.newEventHold, 1);
    } else {
      EXPECT_EQ(call.QiErr, 1);
    }
    for (int f = 16; f <= 26; ++f) {
      EXPECT_EQ(call.F[f] != kSentinel, event) << "F[" << f << "], event " << event;
    }
  }
}

}  // namespace
