// The residuals of initialization.nonlinear[2] on the real record: their branches from set
// values of the slots and helper values they read, the viscosity calls under their call
// texts, the residuals at the declared starts after the real chain (with a listing of the
// large ones and the chosen parameters they depend on), and the solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/water_if97.h"
#include "model/data/parameter_values.h"
#include "model/initial/system2.h"
#include "model/kit/model_blocks.h"
#include "model/kit/sections.h"
#include "model/plant/valves.h"
#include "source/context.h"
#include "source/timeevents.h"
#include "tests/model/initial2_solve_fixture.h"
#include "tests/model/model_fixture.h"

using modeltest::ModelCall;

namespace shim {
std::vector<std::string> viscosityTexts;  // the current function name at each viscosity call
}  // namespace shim

#define ZEN_VISC _ZN12ThermoSysPro10Properties10WaterSteam8BaseIF979Transport7visc_dTEddPKN4if975FrameE
#define ZEN_CAT(a, b) a##b
#define ZEN_REAL(f) ZEN_CAT(__real_, f)
#define ZEN_WRAP(f) ZEN_CAT(__wrap_, f)

extern "C" {
double ZEN_REAL(ZEN_VISC)(double, double, const if97::Frame*);
double ZEN_WRAP(ZEN_VISC)(double d, double T, const if97::Frame* f) {
  const FunctionStackEntry* e = RuntimeContextGet()->functionStack;
  shim::viscosityTexts.push_back(e != nullptr && e->name != nullptr ? e->name : "");
  return ZEN_REAL(ZEN_VISC)(d, T, f);
}
}

namespace {

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

const double NaN = std::nan("");

// ---- Branches at block level ---------------------------------------------------------------

// A record whose W and X slots hold distinct values, the cold-side cells at a water state the
// viscosity accepts, the flags set and the loss terms of the cells nonzero.
struct Residuals {
  ModelCall call;
  double* H = HelperVar(call.data.get());
  std::vector<double> r = std::vector<double>(InitialSystem2Size, NaN);

  Residuals() {
    for (size_t i = 0; i < call.W.size(); ++i) call.W[i] = 1000.0 + 0.37 * i;
    for (size_t i = 0; i < call.X.size(); ++i) call.X[i] = 500.0 + 0.11 * i;
    for (int prof : {559, 569, 579, 589, 846, 856, 866, 876}) {
      W(prof) = 290.0 + 0.5 * (prof % 7);
      W(prof + 1) = 999.0 + 0.01 * (prof % 11);
    }
    for (int flag : {301, 308, 110, 5, 53, 182, 345, 346, 290, 304, 311, 318, 324, 348, 351})
      H[flag] = 1.0;
    for (int k : {5, 18, 53, 62, 78, 89, 110, 182})
      if (H[k] == 0.0) H[k] = 3.0 + 0.25 * k;
    for (int k = 280; k <= 360; ++k)
      if (H[k] == 0.0) H[k] = 3.0 + 0.25 * k;
  }
  double& W(int i) { return call.W[i]; }
  double X(int i) { return call.X[i]; }
  double DP(int i) { return call.DP[i]; }
  void Run() {
    ASSERT_TRUE(call.RunBlock(
        [&](MODEL_BLOCK_PARAMS) { InitialSystem2Residuals(MODEL_BLOCK_ARGS, r.data()); }));
  }
};

// A residual and the value it must have.
struct Expected {
  int k;
  double (*value)(Residuals&);
};

// Guards the branches of the residuals: each case changes the flags or values named and
// checks the residuals that must follow the other branch.
TEST(InitialResiduals2, Branches) {
  const struct {
    const char* what;
    void (*setup)(Residuals&);
    std::vector<Expected> expected;
  } cases[] = {
      {"hot-flow flags set",
       [](Residuals&) {},
       {{15, [](Residuals& s) { return -(s.W(167) - s.W(649)); }},
        {17, [](Residuals& s) { return (s.W(438) - s.W(439)) + -0.2 * s.W(412); }},
        {21, [](Residuals& s) { return s.W(440) - (s.W(439) - 0.2 * s.W(413)); }},
        {33, [](Residuals& s) { return s.W(231) - (s.W(442) - 0.2 * s.W(416)); }},
        {55, [](Residuals& s) { return s.W(260) - (s.W(729) - 0.2 * s.W(703)); }},
        {80, [](Residuals& s) { return -(s.W(167) - s.X(3)); }},
        {82, [](Residuals& s) { return -(s.W(175) - s.X(3)); }}}},
      {"hot-flow flags clear: C, G and H add the 0.2 share; A takes the valve-side pair",
       [](Residuals& s) { s.H[301] = s.H[308] = 0.0; },
       {{15, [](Residuals& s) { return -(s.W(198) - s.W(232)); }},
        {37, [](Residuals& s) { return -(s.W(195) - s.W(261)); }},
        {17, [](Residuals& s) { return (s.W(438) - s.W(439)) + 0.2 * s.W(412); }},
        {39, [](Residuals& s) { return (s.W(725) - s.W(726)) + 0.2 * s.W(699); }},
        {29, [](Residuals& s) { return s.W(442) - (s.W(441) + 0.2 * s.W(415)); }},
        {33, [](Residuals& s) { return s.W(231) - (s.W(442) + 0.2 * s.W(416)); }},
        {55, [](Residuals& s) { return s.W(260) - (s.W(729) + 0.2 * s.W(703)); }},
        {7, [](Residuals& s) { return -(s.W(198) - s.X(4)); }}}},
      {"reverse flow at the outlets of VolumeD2",
       [](Residuals& s) { s.H[301] = s.H[308] = 0.0; },
       {{80, [](Residuals& s) { return -(s.W(167) - s.W(649)); }},
        {82, [](Residuals& s) { return -(s.W(175) - s.W(936)); }}}},
      {"cold-flow flags set",
       [](Residuals&) {},
       {{16, [](Residuals& s) { return -(s.W(457) - s.W(652)); }},
        {34, [](Residuals& s) { return s.DP(104) - (s.W(450) + 0.2 * s.W(421)); }},
        {56, [](Residuals& s) { return s.DP(123) - (s.W(737) + 0.2 * s.W(708)); }}}},
      {"cold-flow flags clear: B uses Hcf[1] and Sf.h_vol; I subtracts",
       [](Residuals& s) { s.H[110] = s.H[5] = 0.0; },
       {{16, [](Residuals& s) { return -(s.W(452) - s.W(655)); }},
        {38, [](Residuals& s) { return -(s.W(739) - s.W(942)); }},
        {34, [](Residuals& s) { return s.DP(104) - (s.W(450) - 0.2 * s.W(421)); }},
        {56, [](Residuals& s) { return s.DP(123) - (s.W(737) - 0.2 * s.W(708)); }}}},
      {"NaN flags take the set branch",
       [](Residuals& s) { s.H[301] = s.H[110] = s.H[345] = NaN; },
       {{15, [](Residuals& s) { return -(s.W(167) - s.W(649)); }},
        {16, [](Residuals& s) { return -(s.W(457) - s.W(652)); }},
        {17, [](Residuals& s) { return (s.W(438) - s.W(439)) + -0.2 * s.W(412); }},
        {7, [](Residuals& s) { return -(s.W(198) - s.W(232)); }},
        {61, [](Residuals& s) { return s.W(993) + -s.W(1042); }},
        {74, [](Residuals& s) { return -(s.W(1030) - s.X(27)); }}}},
      {"VolumeC1's inlet 1 with its flow reversed: Ce1.h - VolumeC1.h",
       [](Residuals& s) { s.H[345] = 0.0; },
       {{61, [](Residuals& s) { return s.W(993) + -s.X(26); }},
        {74, [](Residuals& s) { return -(s.W(993) - s.W(1042)); }}}},
      {"check valves and on/off connections open: the pressure difference",
       [](Residuals& s) { s.W(1035) = s.W(1500) = 1.0; s.W(1502) = NaN; },
       {{62, [](Residuals& s) { return s.W(1038); }},
        {81, [](Residuals& s) { return s.W(1250); }},
        {83, [](Residuals& s) { return s.W(1257); }}}},
      {"a closed check valve: its flow minus its parameter",
       [](Residuals& s) { s.W(1035) = s.W(1054) = s.W(1073) = s.W(1500) = 0.0; },
       {{62, [](Residuals& s) { return s.W(992) - s.DP(141); }},
        {66, [](Residuals& s) { return s.W(996) - s.DP(152); }},
        {69, [](Residuals& s) { return s.W(1002) - s.DP(163); }},
        {81, [](Residuals& s) { return s.W(166) - s.DP(750); }}}},
      {"zero flow through a valve: q = 0",
       [](Residuals& s) {
         s.W(166) = 0.0;  // VolumeD2.Cs1.Q through VanneSerie1
         s.H[89] = 0.0;   // its magnitude, the exchanger's |Qc|
         ValveLawMagnitudes(PropertyValve::VanneSerie1, s.call.data.get(), s.call.DP.data(),
                            s.call.W.data());
         ValveLawSquares(PropertyValve::VanneSerie1, s.call.data.get(), s.call.DP.data(),
                         s.call.W.data());
       },
       {{8, [](Residuals& s) { return (s.W(218) * s.W(217)) * std::fabs(s.W(217)); }}}},
      {"a small flow through a valve: q = Q eps",
       [](Residuals& s) {
         s.W(21) = 0.5 * s.DP(18);  // VolumeA1.Cs1.Q through VanneUtil
         ValveLawMagnitudes(PropertyValve::VanneUtil, s.call.data.get(), s.call.DP.data(),
                            s.call.W.data());
         ValveLawSquares(PropertyValve::VanneUtil, s.call.data.get(), s.call.DP.data(),
                         s.call.W.data());
       },
       {{2,
         [](Residuals& s) {
           return ((s.W(84) * s.W(83)) * std::fabs(s.W(83))) -
                  ((1.0 / (s.W(87) * s.W(87))) * 1733000000000.0) * (s.W(21) * s.DP(18));
         }}}},
      {"tank ports at ratio 1.0: the full-section law",
       [](Residuals& s) { s.H[347] = s.H[350] = 1.0; },
       {{89,
         [](Residuals& s) {
           return s.W(2287) - (((s.H[349] * 0.5) * s.DP(1014)) * (s.W(1304) * s.H[62]));
         }},
        {90,
         [](Residuals& s) {
           return s.W(2289) - (((s.H[349] * 0.5) * s.DP(1016)) * (s.W(17) * s.H[78]));
         }}}},
      {"tank port flows at or below the threshold: Q eps",
       [](Residuals& s) { s.H[348] = s.H[351] = 0.0; },
       {{89,
         [](Residuals& s) {
           return (s.W(2287) * s.H[347]) -
                  (((s.H[349] * 0.5) * s.DP(1014)) * (s.W(1304) * s.DP(1019)));
         }},
        {90,
         [](Residuals& s) {
           return (s.W(2289) * s.H[350]) -
                  (((s.H[349] * 0.5) * s.DP(1016)) * (s.W(17) * s.DP(1019)));
         }}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Residuals s;
    c.setup(s);
    s.Run();
    for (const Expected& e : c.expected) EXPECT_EQ(s.r[e.k], e.value(s)) << "r[" << e.k << "]";
  }
}

// Guards the cell balances, the viscosities and densities of one member against their
// products, slots and records, with the cells counted right: cell 1's cold product and cell
// 5's both formed in the residual, the others the chain's.
TEST(InitialResiduals2, ExchangerCells) {
  Residuals s;
  s.Run();
  const double* H = s.H;
  // EchangeurAPlaques1D1: D1, E1, D4, E4, J, K.
  EXPECT_EQ(s.r[18], (H[328] - H[294]) + s.W(407));
  EXPECT_EQ(s.r[19], -((H[329] - s.W(451) * s.W(452)) + s.W(407)));
  EXPECT_EQ(s.r[30], (H[334] - H[332]) + s.W(410));
  EXPECT_EQ(s.r[31], -((H[335] - H[333]) + s.W(410)));
  EXPECT_EQ(s.r[35], (H[300] - H[334]) + s.W(411));
  EXPECT_EQ(s.r[36], -((s.W(451) * s.W(457) - H[335]) + s.W(411)));
  // EchangeurAPlaques1D2: D2, E5, F3, and the second cell's hot pressure G2.
  EXPECT_EQ(s.r[44], (H[338] - H[336]) + s.W(695));
  EXPECT_EQ(s.r[58], -((s.W(738) * s.W(744) - H[343]) + s.W(698)));
  EXPECT_EQ(s.r[50], s.W(773) - Transport::visc_dT(s.W(867), s.W(866)));
  EXPECT_EQ(s.r[43], s.W(727) - (s.W(726) - 0.2 * s.W(700)));
  // Densities: prof[i].d minus the record's d, member 1 then member 2.
  const int records[] = {108303, 108323, 108343, 108363, 108403, 108423, 108443, 108463};
  const int profs[] = {560, 570, 580, 590, 847, 857, 867, 877};
  for (int i = 0; i < 8; ++i) s.H[records[i]] = 998.5 + i;
  s.Run();
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(s.r[93 + i], s.W(profs[i]) - (998.5 + i)) << "r[" << 93 + i << "]";
}

// Guards the network's remaining families on their slots: motors, pumps, the energy balances,
// the pressure losses and the regulator's gain input.
TEST(InitialResiduals2, NetworkFamilies) {
  Residuals s;
  s.Run();
  const double* H = s.H;
  EXPECT_EQ(s.r[0], H[286] - (H[287] + s.W(17) * s.W(18)));
  EXPECT_EQ(s.r[1], s.W(57) - (s.W(60) + s.W(50)));
  EXPECT_EQ(s.r[3], ((s.DP(24) * s.X(1)) - s.W(105)) + s.W(106));
  EXPECT_EQ(s.r[4], ((s.W(104) * s.X(1)) - s.W(107)) + (s.DP(26) * s.X(2)));
  EXPECT_EQ(s.r[5], ((H[294] - H[295]) + H[296]) + H[297]);
  EXPECT_EQ(s.r[6], H[298] - ((H[299] + H[300]) + H[296]));
  EXPECT_EQ(s.r[10], (H[309] * H[310]) - ((H[314] * 1733000000000.0) * H[312]));
  EXPECT_EQ(s.r[12], (((s.W(308) * s.W(309)) - H[286]) + H[295]) + s.W(297));
  EXPECT_EQ(s.r[13], ((s.W(339) * s.W(338)) * H[322]) - ((H[327] * 1733000000000.0) * H[325]));
  EXPECT_EQ(s.r[14], s.W(98) - (s.W(149) + s.W(380)));
  EXPECT_EQ(s.r[59], H[287] - (((s.W(992) * s.W(993)) + (s.W(996) * s.W(997))) +
                               (s.W(1002) * s.W(1003))));
  EXPECT_EQ(s.r[60], (((s.W(996) * s.W(1024)) - H[344]) + (s.W(1002) * s.W(1027))) +
                         (s.W(992) * s.W(1030)));
  EXPECT_EQ(s.r[63], ((s.DP(146) * s.X(28)) - s.W(1049)) + s.W(1050));
  EXPECT_EQ(s.r[64], ((s.W(1048) * s.X(28)) - s.W(1051)) + (s.DP(148) * s.X(29)));
  EXPECT_EQ(s.r[67], ((s.DP(157) * s.X(30)) - s.W(1068)) + s.W(1069));
  EXPECT_EQ(s.r[68], ((s.W(1067) * s.X(30)) - s.W(1070)) + (s.DP(159) * s.X(31)));
  EXPECT_EQ(s.r[70], s.W(1060) - (s.W(1109) + s.W(60)));
  EXPECT_EQ(s.r[72], (s.W(996) * s.W(1116)) - s.W(1113));
  EXPECT_EQ(s.r[73], s.W(1041) - (s.W(1164) + s.W(60)));
  EXPECT_EQ(s.r[75], (s.W(992) * s.W(1171)) - s.W(1168));
  EXPECT_EQ(s.r[76], s.W(1079) - (s.W(1219) + s.W(60)));
  EXPECT_EQ(s.r[77], s.W(1002) - (s.W(1218) * s.W(1239)));
  EXPECT_EQ(s.r[79], (s.W(1002) * s.W(1226)) - s.W(1223));
  EXPECT_EQ(s.r[84], s.W(979) - (s.W(10) + s.W(1273)));
  EXPECT_EQ(s.r[85], (s.W(1312) - s.W(57)) + s.W(1303));
  EXPECT_EQ(s.r[86], s.W(1484) - (s.W(10) + s.W(1479)));
  EXPECT_EQ(s.r[87], (s.W(1522) - s.W(1507)) + s.W(1519));
  EXPECT_EQ(s.r[88], (H[344] - H[298]) + (s.W(1304) * s.W(1309)));
  EXPECT_EQ(s.r[91], -(s.W(202) - s.X(4)));
  EXPECT_EQ(s.r[92], s.W(182) - (s.W(57) + s.W(2345)));
}

// Guards the eight viscosity calls: each under its call text, member 1's cells 1 to 4 before
// member 2's, and nothing left as the current function after them.
TEST(InitialResiduals2, ViscosityCallTexts) {
  Residuals s;
  shim::viscosityTexts.clear();
  s.Run();
  std::vector<std::string> expected;
  for (const char* ex : {"EchangeurAPlaques1D1", "EchangeurAPlaques1D2"})
    for (int i = 1; i <= 4; ++i) {
      const std::string cell = std::string(ex) + ".prof[" + std::to_string(i) + "]";
      expected.push_back("ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT(" +
                         cell + ".d, " + cell + ".T)");
    }
  EXPECT_EQ(shim::viscosityTexts, expected);
  EXPECT_EQ(RuntimeContextGet()->functionStack, nullptr);
}

// ---- At the declared starts ----------------------------------------------------------------

// The residuals at the declared starts: the initial call's blocks up to system [2], whose chain
// runs once with the unknowns at their start values and whose residuals are recorded; the
// block then leaves as on the chain's 2, so that nothing is solved.
std::vector<double> recorded;
bool motorsSupplied = false;  // Moteur1.Um and Moteur2.Um := their Ualim before the chain
int RecordingChain(CHAIN_LINK_PARAMS) {
  if (motorsSupplied) {
    W[1051] = DP[145];
    W[107] = DP[23];
  }
  const int link = dsmodelInitialEquationsPart2(CHAIN_LINK_ARGS);
  if (link != 0) return link;
  recorded.assign(InitialSystem2Size, NaN);
  InitialSystem2Residuals(MODEL_BLOCK_ARGS, recorded.data());
  return 2;
}
constexpr InitialSystem2 kRecording = {&InitialSystem2Table, RecordingChain,
                                       InitialSystem2Residuals};

void PrepareInitial(ModelCall& call) {
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
}

using modeltest::InitialCallWith;

// The residuals at the declared starts with DP[p] changed to `value` (p < 0: none); empty
// when the evaluation failed.
std::vector<double> ResidualsAtTheStarts(int p = -1, double value = 0.0) {
  ModelCall call;
  PrepareInitial(call);
  if (p >= 0) call.DP[p] = value;
  recorded.clear();
  if (!InitialCallWith(call, kRecording)) return {};
  return recorded;
}

// One more evaluation of the chain and the residuals at the unknowns' slots as they stand.
std::vector<double> Evaluate(ModelCall& call) {
  std::vector<double> r(InitialSystem2Size, NaN);
  const bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    if (dsmodelInitialEquationsPart2(MODEL_BLOCK_ARGS, nullptr, InitialSystem2Size) == 0)
      InitialSystem2Residuals(MODEL_BLOCK_ARGS, r.data());
  });
  return ok ? r : std::vector<double>{};
}

double& Slot(ModelCall& call, VariableRef v) {
  return v.array == ModelArray::X ? call.X[v.index] : call.W[v.index];
}

// The size of the terms of each residual at the point the call stands at: the sum over the
// unknowns of |dr/dx| max(|x|, nominal), from forward differences.
std::vector<double> TermScales(ModelCall& call, const std::vector<double>& r) {
  std::vector<double> scale(InitialSystem2Size, 0.0);
  for (int j = 0; j < InitialSystem2Size; ++j) {
    double& x = Slot(call, kInitial2Unknowns[j].slot);
    const double x0 = x;
    const double size = std::max(std::fabs(x0), kInitial2Unknowns[j].nominal);
    const double h = 1e-7 * size;
    x = x0 + h;
    const std::vector<double> moved = Evaluate(call);
    x = x0;
    if (moved.empty()) continue;
    for (int k = 0; k < InitialSystem2Size; ++k)
      scale[k] += std::fabs((moved[k] - r[k]) / h) * size;
  }
  return scale;
}

// The calibration listing at the declared starts: each residual whose |r / nominal| (the
// nominal of the unknown in its row) exceeds 1e-6, with r relative to the size of its terms,
// and, with ZEN_INITIAL2_LISTING set, the chosen parameters it depends on (each changed alone
// by a relative 1e-6, one evaluation per chosen parameter) with the residual's slope in each.
TEST(InitialResiduals2, AtTheDeclaredStarts) {
  modeltest::MessageCapture messages;
  ModelCall call;
  PrepareInitial(call);
  motorsSupplied = false;
  recorded.clear();
  ASSERT_TRUE(InitialCallWith(call, kRecording));
  const std::vector<double> r = recorded;
  ASSERT_EQ(r.size(), static_cast<size_t>(InitialSystem2Size))
      << (messages.Messages().empty() ? "" : messages.Messages()[0].text);
  for (int k = 0; k < InitialSystem2Size; ++k) EXPECT_TRUE(std::isfinite(r[k])) << "r[" << k << "]";
  ASSERT_EQ(Evaluate(call), r);  // the chain leaves nothing that changes its next evaluation
  const std::vector<double> scale = TermScales(call, r);

  const bool slopes = std::getenv("ZEN_INITIAL2_LISTING") != nullptr;
  std::vector<std::string> depends(InitialSystem2Size);
  for (int p = 0; slopes && p < ModelParameterCount; ++p) {
    if (ModelParameters[p].origin != Chosen) continue;
    const double v = ModelParameters[p].value;
    const double step = v != 0.0 ? 1e-6 * std::fabs(v) : 1e-6;
    const std::vector<double> changed = ResidualsAtTheStarts(p, v + step);
    for (int k = 0; k < InitialSystem2Size; ++k) {
      char text[96];
      if (changed.empty())
        std::snprintf(text, sizeof text, " DP[%d]=%.6g (evaluation fails)", p, v);
      else if (changed[k] != r[k])
        std::snprintf(text, sizeof text, " DP[%d]=%.6g (dr/dp %.4g)", p, v,
                      (changed[k] - r[k]) / step);
      else
        continue;
      depends[k] += text;
    }
  }
  for (int k = 0; k < InitialSystem2Size; ++k) {
    const double byNominal = r[k] / InitialSystem2Table.nominals[k];
    if (!(std::fabs(byNominal) > 1e-6)) continue;
    std::printf("r[%d] = %.10g  r/nominal %.4g  r/terms %.3g%s%s\n", k, r[k], byNominal,
                scale[k] > 0 ? r[k] / scale[k] : NaN, slopes ? "  chosen:" : "",
                depends[k].c_str());
  }
}

// Guards the 101 residuals against the published converged point: at the declared starts,
// with the supply voltage of the two running motors that point needs, every residual is small
// against the size of its terms (the largest, of the tank's ports, 1.04e-9 relative: the
// level's start 3.11 holds to 1.4e-8 m). The initial call's own command logic gives the same
// voltages, so its residuals are the same.
TEST(InitialResiduals2, DeclaredStartsAreTheConvergedPoint) {
  ModelCall call;
  PrepareInitial(call);
  motorsSupplied = true;
  recorded.clear();
  ASSERT_TRUE(InitialCallWith(call, kRecording));
  motorsSupplied = false;
  const std::vector<double> r = recorded;
  ASSERT_EQ(r.size(), static_cast<size_t>(InitialSystem2Size));
  const std::vector<double> scale = TermScales(call, r);
  for (int k = 0; k < InitialSystem2Size; ++k)
    EXPECT_LE(std::fabs(r[k]), 2e-9 * scale[k]) << "r[" << k << "] = " << r[k];

  const std::vector<double> atTheCall = ResidualsAtTheStarts();
  ASSERT_EQ(atTheCall.size(), static_cast<size_t>(InitialSystem2Size));
  EXPECT_EQ(atTheCall, r);
}

// ---- The solve -----------------------------------------------------------------------------

// The initial call's blocks up to and with the initial equations, the real system [2] run by
// them; the messages written.
struct SolvedCall {
  ModelCall call;
  modeltest::MessageCapture messages;
  bool ok = false;
  explicit SolvedCall(const InitialSystem2& system2 = kInitialSystem2) {
    PrepareInitial(call);
    call.head().homotopyUsed = 0;  // the model uses no homotopy operator
    ok = InitialCallWith(call, system2);
  }
};

// Guards the solve from the declared starts through the block: no failed first evaluation,
// the block goes on (QiErr 0) and the system is solved, its residuals small against their
// terms and the states among its unknowns near their starts.
TEST(InitialResiduals2, SolveFromTheDeclaredStarts) {
  SolvedCall s;
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.call.QiErr, 0);
  EXPECT_FALSE(s.messages.Contains(FirstEvaluationFailedText));
  for (const Initial2Unknown& u : kInitial2Unknowns) {
    if (u.slot.array == ModelArray::X) {
      EXPECT_NEAR(Slot(s.call, u.slot), u.start, 1e-6 * std::max(std::fabs(u.start), 1.0))
          << u.name;
    }
  }
  const std::vector<double> r = Evaluate(s.call);
  ASSERT_EQ(r.size(), static_cast<size_t>(InitialSystem2Size));
  const std::vector<double> scale = TermScales(s.call, r);
  for (int k = 0; k < InitialSystem2Size; ++k)
    EXPECT_LE(std::fabs(r[k]), 1e-9 * scale[k]) << "r[" << k << "]";
}

// Guards a bad start for one unknown (VolumeA2.h 50000 J/kg too high) without homotopy
// operators in the model, with the solver's own quotients (mode 2): the plain solve gives up,
// the local homotopy runs, and the solve ends either converged or with the solver's report,
// which ends the model call with the solver's QiErr; never without a word.
TEST(InitialResiduals2, BadStartRunsTheLocalHomotopy) {
  static NonlinearSystemTable<InitialSystem2Size> table = InitialSystem2DifferencesTable;
  table.unknowns[33].start += 50000.0;  // VolumeA2.h
  const InitialSystem2 system2 = {&table, dsmodelInitialEquationsPart2, InitialSystem2Residuals};
  SolvedCall s(system2);
  ASSERT_TRUE(s.ok);
  EXPECT_TRUE(s.messages.Contains(GlobalHomotopyText));
  if (s.call.QiErr != 0) {
    EXPECT_TRUE(SolverGaveUp(s.call.QiErr)) << s.call.QiErr;
    EXPECT_TRUE(s.messages.Contains("VolumeA2.h = "));  // the solver's report
  }
}
}  // namespace
