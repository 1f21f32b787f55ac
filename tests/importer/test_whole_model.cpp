// The whole model through the loading path: runs from 0 to 1000 s in model exchange and in
// co-simulation, with the heat step of SourceC1 at 200 s. Every check is a query over the
// record of the shared run function: the calls' statuses and messages, a start at rest, the
// step and the plant's answer to it, the agreement of both modes, reruns, a reset and two
// instances driven in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "importer/harness.h"
#include "importer/whole_run.h"
#include "model/data/declare.h"
#include "model/data/model_guid.h"

using namespace importer;

namespace {

constexpr int kStates = ZENTRICE_MODEL_STATES;
constexpr double kStop = 1000.0, kHeatStepTime = 200.0;
constexpr int kTankLevel = 45, kTankEnthalpy = 46, kFirstCell = 6, kLastCell = 25;
constexpr int kHeatFlow = 297;  // W index of SourceC1.C[1].W

// The states the initial systems solve: their declared starts are a converged point.
constexpr int kSolvedStates[] = {0,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 31, 33, 38, 41};

// A value set before the initialisation.
struct Setting {
  fmi2ValueReference vr;
  double value;
};

// One instance of the real unit driven through a whole run.
struct WholeRun {
  WholeRun(fmi2Type mode, double step, double stop = kStop, double tolerance = 1e-6,
           const std::vector<Setting>& settings = {})
      : unit(UnitPath()) {
    if (!unit.Loaded()) return;
    c = unit.fmi().fmi2Instantiate("whole", mode, ZENTRICE_MODEL_GUID, "", importer.Callbacks(),
                                   fmi2False, fmi2False);
    options.mode = mode;
    options.step = step;
    options.stop = stop;
    options.tolerance = tolerance;
    options.importer = &importer;
    bool set = c != nullptr;
    for (const Setting& s : settings)
      set = set && unit.fmi().fmi2SetReal(c, &s.vr, 1, &s.value) == fmi2OK;
    ok = set && RunWhole(unit.fmi(), c, options, record);
  }
  ~WholeRun() { Free(); }
  void Free() {
    if (c != nullptr) unit.fmi().fmi2FreeInstance(c);
    c = nullptr;
  }
  // Every call fmi2OK, no message at warning or error level, the stop reached, finite values
  // throughout.
  void ExpectClean() const {
    ASSERT_TRUE(unit.Loaded()) << unit.Error();
    EXPECT_TRUE(ok);
    for (const std::string& f : record.failures) ADD_FAILURE() << f;
    for (const auto& m : record.messages) ADD_FAILURE() << m.second << " x " << m.first;
    EXPECT_FALSE(record.terminated);
    EXPECT_NEAR(record.reached, options.stop, 1e-9);
    for (const WholeRunPoint& p : record.points) {
      EXPECT_EQ(p.status, fmi2OK) << "t=" << p.time;
      for (const std::vector<double>* values : {&p.x, &p.f, &p.w, &p.z})
        for (size_t i = 0; i < values->size(); ++i)
          if (!std::isfinite((*values)[i])) {
            ADD_FAILURE() << "value " << i << " not finite at t=" << p.time;
            return;
          }
    }
  }
  const WholeRunPoint& At(double t) const {
    static const WholeRunPoint none{};
    const WholeRunPoint* p = PointAt(record, t);
    EXPECT_NE(p, nullptr) << "no point at t=" << t;
    return p != nullptr && !p->x.empty() ? *p : none;
  }
  Unit unit;
  Importer importer;
  WholeRunOptions options;
  WholeRunRecord record;
  fmi2Component c = nullptr;
  bool ok = false;
};

double Magnitude(double v) { return std::max(std::fabs(v), 1.0); }

// The heat flow of the source before and after the step, and the plant's answer by 1000 s.
void ExpectHeatStep(const WholeRun& run) {
  for (const WholeRunPoint& p : run.record.points) {
    if (p.w.empty()) continue;
    EXPECT_EQ(p.w[kHeatFlow], p.time < kHeatStepTime ? -2.5e7 : -1.5e7) << "t=" << p.time;
  }
  const WholeRunPoint& step = run.At(kHeatStepTime);
  const WholeRunPoint& end = run.At(kStop);
  if (step.x.empty() || end.x.empty()) return;
  // J/kg by 1000 s; the cold side's inlet cells move least (about 200 J/kg), the hot side's
  // first cells by more than 10000 J/kg.
  constexpr double kCellAnswer = 100.0, kTankAnswer = 1000.0;
  for (int k = kFirstCell; k <= kLastCell; ++k)
    EXPECT_GT(std::fabs(end.x[k] - step.x[k]), kCellAnswer) << kStateName[k];
  EXPECT_GT(std::fabs(end.x[kTankEnthalpy] - step.x[kTankEnthalpy]), kTankAnswer);
}

TEST(WholeModel, CoSimulationOneSecondStepsRunsToTheEndAtRestBeforeTheHeatStep) {
  Allocator::Get().Reset();
  WholeRun run(fmi2CoSimulation, 1.0);
  run.ExpectClean();
  EXPECT_EQ(run.record.points.size(), 1001u);
  ExpectHeatStep(run);
  // Over 0 to 200 s no state moves by more than a small fraction of its magnitude, but the
  // tank's enthalpy: it starts at its stated initial value, above the enthalpy of the water
  // that flows in, and mixes down towards it (1.2 % by 200 s). The loop's enthalpies and the
  // temperature regulator's integrator follow that water by a few 1e-4 of their magnitude.
  constexpr double kRestFraction = 1e-3, kTankMixing = 0.02;
  const WholeRunPoint& start = run.At(0.0);
  for (const WholeRunPoint& p : run.record.points) {
    if (p.time > kHeatStepTime - 1e-9 || p.x.empty() || start.x.empty()) continue;
    for (int k = 0; k < kStates; ++k) {
      const double bound = (k == kTankEnthalpy ? kTankMixing : kRestFraction) * Magnitude(start.x[k]);
      EXPECT_LE(std::fabs(p.x[k] - start.x[k]), bound) << "X[" << k << "] at t=" << p.time;
    }
  }
  run.Free();
  EXPECT_EQ(Allocator::Get().LiveBlocks(), 0u) << "blocks leaked";
}

TEST(WholeModel, CoSimulationTenSecondStepsStepsAcrossTheHeatStep) {
  WholeRun run(fmi2CoSimulation, 10.0);
  run.ExpectClean();
  EXPECT_EQ(run.record.points.size(), 101u);
  ExpectHeatStep(run);
}

// The tank's idle make-up branch: both on/off valves shut, its inlet into the tank above the
// water. At an event whose solve leaves the branch's zero flow negative by rounding, the
// inlet's section factor for the reverse flow is the wetted share of an inlet above the
// water, 0 to rounding, and no equation holds the branch pressure any more. With 10 s steps
// such events keep it so for long stretches; the pressure must stay at the tank's, over
// 10000 s at a loose and a tight tolerance (it used to wander off and end the run at 6340 s
// and 5240 s). With the branch's pipe at half its diameter such an event comes at 0.1 s, and
// the Jacobian there is singular only to rounding (the pressure fell to 2907 Pa by 199 s).
TEST(WholeModel, CoSimulationKeepsTheIdleBranchAtTheTankPressure) {
  constexpr double kTankPressure = 101300.0;  // DP[1003]
  constexpr int kBranchPressure = 1455;       // PerteDP7.C2.P
  constexpr fmi2ValueReference kBranchDiameter = Parameter(803);  // PerteDP7.D, stated 0.2 m
  const struct {
    double step, stop, tolerance;
    std::vector<Setting> settings;
  } runs[] = {{10.0, 10000.0, 1e-4, {}},
              {10.0, 10000.0, 1e-6, {}},
              {1.0, kStop, 1e-6, {{kBranchDiameter, 0.1}}}};
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << "step " << r.step << ", tolerance " << r.tolerance
                                    << (r.settings.empty() ? "" : ", diameter 0.1 m"));
    WholeRun run(fmi2CoSimulation, r.step, r.stop, r.tolerance, r.settings);
    run.ExpectClean();
    double worst = 0.0, at = 0.0;
    for (const WholeRunPoint& p : run.record.points) {
      if (p.w.empty()) continue;
      const double off = std::fabs(p.w[kBranchPressure] - kTankPressure);
      if (!(off <= worst)) worst = off, at = p.time;
    }
    EXPECT_LE(worst, 1.0) << "t=" << at;
  }
}

TEST(WholeModel, ModelExchangeStartsAtRestMeetsTheHeatStepAsATimeEventAndAgreesWithCoSimulation) {
  WholeRun me(fmi2ModelExchange, 1.0);
  me.ExpectClean();
  ExpectHeatStep(me);
  // The step is a time event at exactly 200 s, never stepped over.
  EXPECT_NE(std::find(me.record.timeEvents.begin(), me.record.timeEvents.end(), kHeatStepTime),
            me.record.timeEvents.end());

  // At rest after initialisation: every derivative scaled by the time before the step, bar the
  // tank's enthalpy (it mixes down from its stated start, see above).
  std::vector<double> nominal(kStates, 0.0);
  ASSERT_EQ(me.unit.fmi().fmi2GetNominalsOfContinuousStates(me.c, nominal.data(), kStates), fmi2OK);
  const WholeRunPoint& start = me.At(0.0);
  ASSERT_FALSE(start.x.empty());
  constexpr double kRestScaled = 1e-6, kTankScaled = 0.02;
  for (int k = 0; k < kStates; ++k) {
    const double scaled = std::fabs(start.f[k]) * kHeatStepTime / std::max(std::fabs(start.x[k]), nominal[k]);
    EXPECT_LE(scaled, k == kTankEnthalpy ? kTankScaled : kRestScaled) << "X[" << k << "]";
  }
  // The solved states keep their declared starts.
  for (int k : kSolvedStates)
    EXPECT_NEAR(start.x[k], kStateStart[k], 1e-9 * Magnitude(kStateStart[k])) << kStateName[k];
  // The others take what their initial equations give, not their declared 0.0: the level its
  // start parameter, motors 1 and 2 w_a·w_nom with w_a near 0.99994 and their pumps the same,
  // set 3 at rest, the twists of sets 1 and 2 equal and positive.
  double level = 0.0;
  const fmi2ValueReference levelStart = Parameter(1011);
  ASSERT_EQ(me.unit.fmi().fmi2GetReal(me.c, &levelStart, 1, &level), fmi2OK);
  EXPECT_EQ(start.x[kTankLevel], level);
  const double nominalSpeed = 1400.0 * 3.141592653589793 / 30.0;
  for (int motor : {1, 28}) EXPECT_NEAR(start.x[motor] / nominalSpeed, 0.99994, 1e-5) << motor;
  EXPECT_EQ(start.x[32], start.x[28]);
  EXPECT_EQ(start.x[34], start.x[1]);
  EXPECT_NEAR(start.x[30], 0.0, 1e-20);
  EXPECT_NEAR(start.x[36], 0.0, 1e-20);
  EXPECT_GT(start.x[42], 0.0);
  EXPECT_EQ(start.x[42], start.x[43]);
  EXPECT_NEAR(start.x[44], 0.0, 1e-20);

  // Model exchange (explicit Euler steps) and co-simulation agree at the communication points.
  WholeRun cs(fmi2CoSimulation, 1.0);
  cs.ExpectClean();
  constexpr double kAgreement = 2e-3;  // of each value's magnitude
  for (const WholeRunPoint& p : cs.record.points) {
    const WholeRunPoint& q = me.At(p.time);
    if (q.x.empty() || p.x.empty()) continue;
    for (int k : {kTankLevel, kTankEnthalpy})
      EXPECT_NEAR(q.x[k], p.x[k], kAgreement * Magnitude(p.x[k])) << kStateName[k] << " t=" << p.time;
    for (int k = kFirstCell; k <= kLastCell; ++k)
      EXPECT_NEAR(q.x[k], p.x[k], kAgreement * Magnitude(p.x[k])) << kStateName[k] << " t=" << p.time;
  }
}

bool SameRecords(const WholeRunRecord& a, const WholeRunRecord& b) {
  if (a.points.size() != b.points.size()) return false;
  for (size_t i = 0; i < a.points.size(); ++i) {
    const WholeRunPoint &p = a.points[i], &q = b.points[i];
    if (p.time != q.time || p.status != q.status || p.x != q.x || p.f != q.f || p.w != q.w)
      return false;
  }
  return true;
}

TEST(WholeModel, RerunsAndAResetRunReproduceTheFirstRunBitForBit) {
  WholeRun first(fmi2CoSimulation, 1.0);
  first.ExpectClean();
  WholeRun second(fmi2CoSimulation, 1.0);
  EXPECT_TRUE(SameRecords(first.record, second.record));
  ASSERT_EQ(second.unit.fmi().fmi2Reset(second.c), fmi2OK);
  WholeRunRecord again;
  ASSERT_TRUE(RunWhole(second.unit.fmi(), second.c, second.options, again));
  EXPECT_TRUE(SameRecords(first.record, again));
}

// The co-simulation run as the unit made it when it was recorded: the bits of every state and
// derivative at every communication point, and the counts of CVODE's statistics that the unit
// keeps itself (communication steps, right-hand sides, Jacobians). Work on the solvers or the
// model that is meant to keep every decision and every rounding keeps this run.
constexpr unsigned long long kRecordedCoSimulationRun = 0x4357f33c526bebf2ull;
constexpr const char* kRecordedCounts =
    "Number of external steps=1001;Number of f function evaluations=558;"
    "Number of Jac function evaluations=7;";

// The counts named in the statistics that fmi2Terminate logs with debug logging on.
std::string StatisticsCounts(const Importer& importer, std::initializer_list<const char*> labels) {
  std::string counts;
  for (const LogRecord& r : importer.Log()) {
    if (r.message.rfind("Sundials CVode Statistics", 0) != 0) continue;
    for (const char* label : labels) {
      const size_t at = r.message.find(label);
      if (at == std::string::npos) continue;
      const size_t colon = r.message.find(':', at);
      counts += std::string(label) + "=" + std::to_string(std::stol(r.message.substr(colon + 1))) + ";";
    }
  }
  return counts;
}

TEST(WholeModel, CoSimulationRunIsTheRecordedOneBitForBit) {
  WholeRun run(fmi2CoSimulation, 1.0);
  run.ExpectClean();
  unsigned long long h = 1469598103934665603ull;
  auto add = [&h](double d) {
    unsigned long long bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int b = 0; b < 8; ++b) {
      h ^= (bits >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  };
  for (const WholeRunPoint& p : run.record.points) {
    add(p.time);
    for (double v : p.x) add(v);
    for (double v : p.f) add(v);
  }
  EXPECT_EQ(h, kRecordedCoSimulationRun) << "recorded as 0x" << std::hex << h << "ull";
  run.importer.ClearLog();
  ASSERT_EQ(run.unit.fmi().fmi2SetDebugLogging(run.c, fmi2True, 0, nullptr), fmi2OK);
  ASSERT_EQ(run.unit.fmi().fmi2Terminate(run.c), fmi2OK);
  EXPECT_EQ(StatisticsCounts(run.importer, {"Number of external steps",
                                             "Number of f function evaluations",
                                             "Number of Jac function evaluations"}),
            kRecordedCounts);
  // CVODE's own counts are totals of the run too, across its restart at the heat step: the
  // steps, iterations and root functions of both segments, and as many Jacobians as the unit
  // evaluated.
  EXPECT_EQ(StatisticsCounts(run.importer, {"Number of internal steps",
                                             "Number of non-linear iterations",
                                             "Number of g function evaluations",
                                             "Number of Jacobian-evaluations (direct)"}),
            "Number of internal steps=300;Number of non-linear iterations=332;"
            "Number of g function evaluations=303;Number of Jacobian-evaluations (direct)=7;");
}

TEST(WholeModel, TwoInstancesDrivenInTurnGiveTheResultsOfOneAlone) {
  WholeRun alone(fmi2CoSimulation, 1.0);
  alone.ExpectClean();
  Unit unit(UnitPath());
  Importer importer;
  const Functions& f = unit.fmi();
  fmi2Component c[2];
  for (fmi2Component& ci : c) {
    ci = f.fmi2Instantiate("turn", fmi2CoSimulation, ZENTRICE_MODEL_GUID, "", importer.Callbacks(),
                           fmi2False, fmi2False);
    ASSERT_NE(ci, nullptr);
    ASSERT_EQ(f.fmi2SetupExperiment(ci, fmi2True, 1e-6, 0.0, fmi2True, kStop), fmi2OK);
  }
  for (fmi2Component ci : c) ASSERT_EQ(f.fmi2EnterInitializationMode(ci), fmi2OK);
  for (fmi2Component ci : c) ASSERT_EQ(f.fmi2ExitInitializationMode(ci), fmi2OK);
  std::vector<fmi2ValueReference> refs(kStates);
  for (int k = 0; k < kStates; ++k) refs[k] = State(k);
  std::vector<double> x(kStates);
  for (int step = 0; step < static_cast<int>(kStop); ++step) {
    for (fmi2Component ci : c) {
      ASSERT_EQ(f.fmi2DoStep(ci, step, 1.0, fmi2True), fmi2OK) << "t=" << step;
      ASSERT_EQ(f.fmi2GetReal(ci, refs.data(), kStates, x.data()), fmi2OK);
      ASSERT_EQ(x, alone.record.points[step + 1].x) << "t=" << step + 1;
    }
    importer.ClearLog();
  }
  for (fmi2Component ci : c) f.fmi2FreeInstance(ci);
}

}  // namespace
