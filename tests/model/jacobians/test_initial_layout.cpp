// The layout of initialization.nonlinear[2]'s Jacobian: its structure table, its unknown
// table as the solver receives it, and the structure against the residuals alone; and the
// checking harness of the analytic Jacobians, proven on a system whose Jacobian is complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "media/water_if97.h"
#include "model/initial/system2.h"
#include "model/initial/system3.h"
#include "model/jacobians/init2_structure.h"
#include "model/kit/jacobian_chain.h"
#include "model/kit/model_blocks.h"
#include "source/timeevents.h"
#include "tests/model/initial2_solve_fixture.h"
#include "tests/model/jacobian_check.h"
#include "tests/model/model_fixture.h"

using jacobiantest::Fault;
using jacobiantest::Finding;
using modeltest::ModelCall;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// ---- The structure table --------------------------------------------------------------

int RowEntries(int row) { return kInitial2Structure[row].count; }

// Guards the transcribed structure: its size, sample positions, the extremes of the rows and
// the entries of each chain part.
TEST(Initial2Structure, TableOfChecks) {
  int total = 0, fewest = 1000, most = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) {
    total += r.count;
    fewest = std::min(fewest, r.count);
    most = std::max(most, r.count);
    EXPECT_GE(r.count, 1) << "row " << r.row;
  }
  EXPECT_EQ(total, 1040);
  EXPECT_EQ(fewest, 2);
  EXPECT_EQ(most, 27);

  const struct {
    int row, column, position;
  } positions[] = {{85, 77, 7862}, {85, 78, 7963}, {1, 78, 7879}, {100, 100, 10200}, {0, 35, 3535}};
  for (const auto& p : positions) {
    EXPECT_EQ(JacobianPosition(p.row, p.column, InitialJacobianSize), p.position) << p.row << ", " << p.column;
    EXPECT_TRUE(Initial2IsStructural(p.row, p.column)) << p.row << ", " << p.column;
  }
  EXPECT_FALSE(Initial2IsStructural(85, 76));
  const Initial2StructureRow& last = kInitial2Structure[100];
  EXPECT_EQ(last.columns[last.count - 1], 100);  // the last entry written

  for (int row : {4, 64, 68, 90}) EXPECT_EQ(RowEntries(row), 2) << "row " << row;
  for (int row : {52, 53, 57, 58}) EXPECT_EQ(RowEntries(row), 27) << "row " << row;
  int rowsWithFewest = 0, rowsWithMost = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) {
    rowsWithFewest += r.count == 2;
    rowsWithMost += r.count == 27;
  }
  EXPECT_EQ(rowsWithFewest, 4);
  EXPECT_EQ(rowsWithMost, 4);

  const int entries[] = {0, 0, 0, 0, 0, 163, 250, 250, 250, 127};
  for (int part = 1; part <= Initial2LastPart; ++part)
    EXPECT_EQ(initial2_structure::EntriesOfPart(part), entries[part - 1]) << "part " << part;

  // The split rows: first entries of one part, the rest of the next.
  const struct {
    int row, part, first, rest;
  } splits[] = {{14, 6, 13, 2}, {40, 7, 8, 16}, {53, 8, 15, 12}, {83, 9, 9, 6}};
  int splitRows = 0;
  for (const Initial2StructureRow& r : kInitial2Structure) splitRows += r.firstEntries != 0;
  EXPECT_EQ(splitRows, 4);
  for (const auto& s : splits) {
    const Initial2StructureRow& r = kInitial2Structure[s.row];
    EXPECT_EQ(r.part, s.part) << "row " << s.row;
    EXPECT_EQ(r.firstEntries, s.first) << "row " << s.row;
    EXPECT_EQ(r.count - r.firstEntries, s.rest) << "row " << s.row;
  }
}

// ---- The unknown table ------------------------------------------------------------------

// Column j: name, array ('X' or 'W'), index, nominal.
struct Column {
  const char* name;
  char array;
  int index;
  double nominal;
};
constexpr double P = 100000.0, D = 998.0;
const Column kColumns[InitialSystem2Size] = {
    {"EchangeurAPlaques1D2.Hmf[5]", 'X', 25, 1}, {"EchangeurAPlaques1D2.Hcf[5]", 'W', 743, 1},
    {"EchangeurAPlaques1D2.Hmf[4]", 'X', 24, 1}, {"EchangeurAPlaques1D2.muf[4]", 'W', 774, 1},
    {"EchangeurAPlaques1D2.Hmf[3]", 'X', 23, 1}, {"EchangeurAPlaques1D2.muf[3]", 'W', 773, 1},
    {"EchangeurAPlaques1D2.Hmc[2]", 'X', 17, 1}, {"EchangeurAPlaques1D2.Hmc[3]", 'X', 18, 1},
    {"EchangeurAPlaques1D2.Hmc[4]", 'X', 19, 1}, {"EchangeurAPlaques1D2.Hmc[5]", 'X', 20, 1},
    {"ReguTemperature1.PIsat1.Limiteur1.u.signal", 'W', 1516, 1}, {"VanneUtil.Pm", 'W', 85, P},
    {"VanneSerie2.C1.h_vol", 'W', 261, 1}, {"VolumeD2.Cs2.Q", 'W', 170, 1},
    {"EchangeurAPlaques1D1.Pcc[1]", 'W', 438, P}, {"EchangeurAPlaques1D1.Hmc[1]", 'X', 6, 1},
    {"EchangeurAPlaques1D1.Hmc[2]", 'X', 7, 1}, {"EchangeurAPlaques1D1.Hmc[3]", 'X', 8, 1},
    {"EchangeurAPlaques1D1.Hmc[4]", 'X', 9, 1}, {"EchangeurAPlaques1D1.Hmf[2]", 'X', 12, 1},
    {"EchangeurAPlaques1D1.muf[2]", 'W', 485, 1}, {"EchangeurAPlaques1D1.Hmf[3]", 'X', 13, 1},
    {"EchangeurAPlaques1D1.muf[3]", 'W', 486, 1}, {"EchangeurAPlaques1D1.Hmf[4]", 'X', 14, 1},
    {"EchangeurAPlaques1D1.muf[4]", 'W', 487, 1}, {"EchangeurAPlaques1D1.Hmf[5]", 'X', 15, 1},
    {"EchangeurAPlaques1D1.muf[1]", 'W', 484, 1}, {"EchangeurAPlaques1D1.Hmf[1]", 'X', 11, 1},
    {"EchangeurAPlaques1D1.Hcf[5]", 'W', 456, 1}, {"EchangeurAPlaques1D1.Qcf[1]", 'W', 451, 1},
    {"EchangeurAPlaques1D1.Hmc[5]", 'X', 10, 1}, {"EchangeurAPlaques1D1.Hcc[5]", 'W', 446, 1},
    {"CapteurT1.C2.h_vol", 'W', 2331, 1}, {"VolumeA2.h", 'X', 41, 1},
    {"ClapetDP0_1.C1.h_vol", 'W', 1042, 1}, {"PompeCentrifugeDyn2.Qv", 'W', 1163, 1},
    {"Moteur2.Im", 'X', 2, 1}, {"PompeCentrifugeDyn2.w_a", 'W', 1150, 1},
    {"VolumeC1.Ce1.h", 'W', 993, 1}, {"VolumeD1.Cs3.h", 'W', 1030, 1},
    {"ClapetDP0_3.C1.h_vol", 'W', 1080, 1}, {"VolumeA1.h", 'X', 0, 1},
    {"VolumeC1.h", 'X', 26, 1}, {"ClapetDP0_2.C1.h_vol", 'W', 1061, 1},
    {"VolumeD1.h", 'X', 27, 1}, {"ClapetDP0_3.C1.P", 'W', 1079, P},
    {"PompeCentrifugeDyn3.Qv", 'W', 1218, 1}, {"Moteur3.Im", 'X', 31, 1},
    {"PompeCentrifugeDyn3.w_a", 'W', 1205, 1}, {"VolumeD1.Cs2.h", 'W', 1027, 1},
    {"VolumeC1.Ce3.Q", 'W', 1002, 1}, {"PompeCentrifugeDyn1.h", 'X', 33, 1},
    {"ClapetDP0_2.C1.P", 'W', 1060, P}, {"PompeCentrifugeDyn1.Qv", 'W', 1108, 1},
    {"Moteur1.Im", 'X', 29, 1}, {"PompeCentrifugeDyn1.w_a", 'W', 1095, 1},
    {"VolumeD1.Cs1.h", 'W', 1024, 1}, {"PerteDP1.C2.P", 'W', 60, P},
    {"ClapetDP0_1.C1.P", 'W', 1041, P}, {"VolumeC1.P", 'W', 979, P},
    {"VolumeC2.h", 'X', 4, 1}, {"VanneSerie1.C1.h_vol", 'W', 232, 1},
    {"EchangeurAPlaques1D1.Ec.h_vol", 'W', 649, 1}, {"EchangeurAPlaques1D1.Pcc[2]", 'W', 439, P},
    {"EchangeurAPlaques1D1.Pcc[3]", 'W', 440, P}, {"EchangeurAPlaques1D1.Pcc[4]", 'W', 441, P},
    {"EchangeurAPlaques1D1.Pcc[5]", 'W', 442, P}, {"VanneSerie1.C1.P", 'W', 231, P},
    {"EchangeurAPlaques1D2.Ec.h_vol", 'W', 936, 1}, {"VolumeD2.h", 'X', 3, 1},
    {"VolumeD3.h", 'X', 5, 1}, {"VolumeD3.Cs1.Q", 'W', 308, 1},
    {"VolumeA1.Ce2.Q", 'W', 17, 1}, {"PerteDP8.C1.P", 'W', 1484, P},
    {"VanneUtil.C2.P", 'W', 98, P}, {"VolumeD2.P", 'W', 149, P},
    {"VolumeD2.Cs1.Q", 'W', 166, 1}, {"PerteDP6.C2.P", 'W', 1312, P},
    {"PerteDP1.C1.P", 'W', 57, P}, {"VolumeC2.P", 'W', 182, P},
    {"VanneSerie2.C1.P", 'W', 260, P}, {"EchangeurAPlaques1D2.Pcc[5]", 'W', 729, P},
    {"EchangeurAPlaques1D2.Pcc[4]", 'W', 728, P}, {"EchangeurAPlaques1D2.Pcc[3]", 'W', 727, P},
    {"EchangeurAPlaques1D2.Pcc[2]", 'W', 726, P}, {"EchangeurAPlaques1D2.Hmc[1]", 'X', 16, 1},
    {"EchangeurAPlaques1D2.Hcc[5]", 'W', 733, 1}, {"EchangeurAPlaques1D2.Pcc[1]", 'W', 725, P},
    {"EchangeurAPlaques1D2.Hmf[2]", 'X', 22, 1}, {"EchangeurAPlaques1D2.muf[2]", 'W', 772, 1},
    {"EchangeurAPlaques1D2.muf[1]", 'W', 771, 1}, {"EchangeurAPlaques1D2.Qcf[1]", 'W', 738, 1},
    {"EchangeurAPlaques1D2.Hmf[1]", 'X', 21, 1}, {"EchangeurAPlaques1D2.prof[4].d", 'W', 877, D},
    {"EchangeurAPlaques1D2.prof[3].d", 'W', 867, D}, {"EchangeurAPlaques1D1.prof[2].d", 'W', 570, D},
    {"EchangeurAPlaques1D1.prof[3].d", 'W', 580, D}, {"EchangeurAPlaques1D1.prof[4].d", 'W', 590, D},
    {"EchangeurAPlaques1D1.prof[1].d", 'W', 560, D}, {"EchangeurAPlaques1D2.prof[2].d", 'W', 857, D},
    {"EchangeurAPlaques1D2.prof[1].d", 'W', 847, D},
};

// Guards the names, variables and nominals the solver receives, column by column, against
// the table of the system's unknowns.
TEST(Initial2Unknowns, NamesSlotsAndNominalsByColumn) {
  const NonlinearSystemTable<InitialSystem2Size>& t = InitialSystem2Table;
  for (int j = 0; j < InitialSystem2Size; ++j) {
    const Column& c = kColumns[j];
    SCOPED_TRACE(std::string("column ") + std::to_string(j) + " " + c.name);
    EXPECT_STREQ(t.names[j], c.name);
    EXPECT_EQ(t.nominals[j], c.nominal);
    EXPECT_EQ(t.unknowns[j].slot.array, c.array == 'X' ? ModelArray::X : ModelArray::W);
    EXPECT_EQ(t.unknowns[j].slot.index, c.index);
  }
}

// ---- The structure against the residuals --------------------------------------------------

// An initial pass at the declared start values, then the system's residual evaluation.
struct Initial2 {
  ModelCall call;
  jacobiantest::System system = jacobiantest::Initial2System(nullptr);
  Initial2() {
    call.PrepareInitialCall(2);
    call.DUSER[2] = NoTimeEvent;
    EXPECT_TRUE(call.Pass());
  }
  std::vector<double> Starts() const {
    std::vector<double> x;
    for (const Initial2Unknown& u : kInitial2Unknowns) x.push_back(u.start);
    return x;
  }
  // The residuals at x, NaN where the evaluation wrote none.
  std::vector<double> Residuals(const std::vector<double>& x) {
    for (int j = 0; j < InitialSystem2Size; ++j) {
      VariableRef v = system.slots[j];
      (v.array == ModelArray::X ? call.X : call.W)[v.index] = x[j];
    }
    std::vector<double> r(InitialSystem2Size, NaN);
    EXPECT_TRUE(system.residuals(call, r.data()));
    return r;
  }
  // Beside the start values, so that no flow lies at 0 and nothing switches within a step.
  std::vector<double> Beside() const { return modeltest::Initial2Beside(); }
};

// Guards the transcribed structure against the residual evaluation itself: at the declared
// start values and at a point beside them, every position outside the table has a central
// difference of exactly 0.0. A column the table omits is named with its row.
TEST(Initial2Structure, ResidualsDependOnlyOnTheTable) {
  Initial2 s;
  const std::vector<double> starts = s.Starts();
  const std::vector<double> beside = s.Beside();
  // What lies within the step at the start values: pump 3 stands still, so that any change of
  // its flow makes its head negative (a failed check), and relation 31 "VolumeC1.Ce3.Q > 0"
  // switches the enthalpy of row 78.
  const std::vector<Finding> atStart = {{-1, 46, Fault::EvaluationFailed, 0, 0},
                                        {78, 50, Fault::SwitchWithinStep, 0, 0}};
  const struct {
    const char* what;
    const std::vector<double>& x;
    const std::vector<Finding> reported;  // reported, not compared
  } points[] = {{"start values", starts, atStart}, {"beside the start values", beside, {}}};
  for (const auto& p : points) {
    SCOPED_TRACE(p.what);
    const jacobiantest::Differences d = jacobiantest::CentralDifferences(s.call, s.system, p.x);
    ASSERT_TRUE(d.ok);
    const auto findings = jacobiantest::StructureFindings(s.system, d);
    EXPECT_EQ(findings, p.reported) << jacobiantest::Describe(s.system, findings);
    // Not vacuous: the residuals move most positions of the table (the others belong to
    // the branches of if-expressions not taken at the point).
    int moved = 0;
    for (int k = 0; k < InitialSystem2Size * InitialSystem2Size; ++k)
      moved += d.central[k] != 0.0 && Initial2IsStructural(k % InitialSystem2Size,
                                                           k / InitialSystem2Size);
    EXPECT_GT(moved, 900);
    // A column the table omitted is named with its row.
    jacobiantest::System omitting = s.system;
    omitting.structural = [](int row, int column) {
      return !(row == 85 && column == 77) && Initial2IsStructural(row, column);
    };
    std::vector<Finding> expected = p.reported;
    expected.push_back({85, 77, Fault::ResidualOutsideStructure, 0, 0});
    EXPECT_EQ(jacobiantest::StructureFindings(omitting, d), expected);
  }
}

// Guards the residual order on a sample of rows of different kinds, recomputed from the
// variables the evaluation left: the energy balance of VolumeA1 (0), the electrical
// equilibrium of Moteur2 (4), a viscosity of EchangeurAPlaques1D2 (42) and the head of
// PompeCentrifugeDyn3 (76).
TEST(Initial2Residuals, SampleRowsFromTheVariables) {
  Initial2 s;
  const std::vector<double> r = s.Residuals(s.Starts());
  const std::vector<double>& W = s.call.W;
  const std::vector<double>& X = s.call.X;
  const std::vector<double>& DP = s.call.DP;
  EXPECT_EQ(r[0], W[21] * W[22] - (W[13] * W[14] + W[17] * W[18]));
  EXPECT_EQ(r[4], (W[104] * X[1] - W[107]) + DP[26] * X[2]);
  EXPECT_EQ(r[42], W[771] - ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport::visc_dT(
                                W[847], W[846]));
  EXPECT_EQ(r[76], W[1079] - (W[1219] + W[60]));
}

// ---- The chain against the references -----------------------------------------------------

// Whether links 7 to 10 write d r[row] / d x[column]: their entries go through the water
// properties' derivative records of the exchanger cells, whose slopes differ from the property
// functions' own by up to 2e-2, and their own tests compare them at 1e-2.
bool WrittenByTheLastLinks(int row, int column) {
  const Initial2StructureRow& r = kInitial2Structure[row];
  if (r.part >= 7) return true;
  for (int k = r.firstEntries; r.firstEntries != 0 && k < r.count; ++k)
    if (r.columns[k] == column) return true;
  return false;
}
std::vector<Finding> BeforeTheLastLinks(const std::vector<Finding>& findings) {
  std::vector<Finding> rest;
  for (const Finding& f : findings)
    if (!WrittenByTheLastLinks(f.row, f.column)) rest.push_back(f);
  return rest;
}

// Guards every entry links 1 to 6 write, beside the start values, against both references:
// nothing outside the table, every written entry within 1e-6 of the central differences
// (those through a density's enthalpy derivative within 1e-3) and 1e-4 of the solver's
// quotients. Positions the chain does not write yet, and those of links 7 to 10, are not
// compared here.
TEST(Initial2Jacobian, WrittenEntriesAgreeWithBothReferences) {
  Initial2 s;
  const jacobiantest::System chain = jacobiantest::Initial2System(dsmodelInitialJacobian);
  const std::vector<double> x = s.Beside();
  const jacobiantest::Differences d = jacobiantest::CentralDifferences(s.call, chain, x);
  ASSERT_TRUE(d.ok);
  const jacobiantest::Matrix quotients = jacobiantest::SolverQuotients(s.call, chain, x);
  ASSERT_FALSE(quotients.empty());
  const jacobiantest::Matrix analytic = jacobiantest::AnalyticMatrix(s.call, chain, x);
  ASSERT_FALSE(analytic.empty()) << "the chain failed or did not return 0";
  std::vector<Finding> central;
  for (const Finding& f : BeforeTheLastLinks(jacobiantest::Without(
           jacobiantest::Compare(chain, x, analytic, d.central, &d.switched, {1e-6}),
           Fault::NotWritten)))
    if (!jacobiantest::Initial2ThroughEnthalpyDerivative(f.row, f.column)) central.push_back(f);
  EXPECT_TRUE(central.empty()) << jacobiantest::Describe(chain, central);
  const auto enthalpy = BeforeTheLastLinks(jacobiantest::Without(
      jacobiantest::Compare(chain, x, analytic, d.central, &d.switched,
                            {jacobiantest::InitialEnthalpyTolerance}),
      Fault::NotWritten));
  EXPECT_TRUE(enthalpy.empty()) << jacobiantest::Describe(chain, enthalpy);
  const auto solver = BeforeTheLastLinks(jacobiantest::Without(
      jacobiantest::Compare(chain, x, analytic, quotients, &d.switched,
                            {1e-4, jacobiantest::SolverStep}),
      Fault::NotWritten));
  EXPECT_TRUE(solver.empty()) << jacobiantest::Describe(chain, solver);
}

// ---- The harness on a system whose Jacobian is complete ---------------------------------

// initialization.nonlinear[3], the on/off valve branch, with its complete inline Jacobian,
// after one run of the initial-equation block with both valves opened afterwards.
constexpr bool kBranchStructure[5][5] = {
    {1, 0, 1, 1, 1}, {1, 0, 0, 1, 1}, {0, 0, 1, 1, 1}, {1, 1, 1, 0, 1}, {0, 1, 1, 0, 0}};

struct Branch {
  ModelCall call;
  jacobiantest::System system;

  Branch() {
    call.PrepareInitialCall(2);
    call.DUSER[2] = NoTimeEvent;
    EXPECT_TRUE(call.RunBlocksBeforeInitialEquations());
    call.X[45] = call.DP[1011];  // the tank's level below its inlet e1
    EXPECT_TRUE(call.RunBlock(dsmodelInitialEquations));
    call.W[1556] = call.W[1436] = 1.0;  // both valves open
    system.n = InitialSystem3Size;
    for (const SystemUnknown& u : InitialBranchSystem.unknowns) system.slots.push_back(u.slot);
    system.nominals.assign(std::begin(InitialBranchSystem.nominals),
                           std::end(InitialBranchSystem.nominals));
    system.names.assign(std::begin(InitialBranchSystem.names),
                        std::end(InitialBranchSystem.names));
    system.residuals = [](ModelCall& c, double* r) {
      NonlinearSolve s = Solve(c);
      const bool ok = c.RunBlock([&](MODEL_BLOCK_PARAMS) {
        MODEL_BLOCK_ARGS_USED;
        InitialBranchResidual{DP, Z}(s);
      });
      std::copy(s.store.residuals, s.store.residuals + InitialSystem3Size, r);
      return ok;
    };
    system.jacobian = [](ModelCall& c) {
      NonlinearSolve s = Solve(c);
      int result = -1;
      const bool ok = c.RunBlock([&](MODEL_BLOCK_PARAMS) {
        MODEL_BLOCK_ARGS_USED;
        result = InitialBranchJacobian{DP}(s);
      });
      return ok && result == 0;
    };
    system.matrix = [](ModelCall& c) { return Solve(c).store.jacobian; };
    system.structural = [](int row, int column) { return kBranchStructure[row][column]; };
  }
  static NonlinearSolve Solve(ModelCall& c) {
    return NonlinearSolveOf(TableOf(InitialBranchSystem), c.data.get(), c.X.data(), c.W.data(),
                            c.IUSER.data(), &c.QiErr);
  }
};

// Guards the harness itself: on a Jacobian known to be right it finds nothing against either
// reference at three points with both valves open, where the written positions are nonzero
// but for those the flow directions make 0; with one entry sign-flipped, one entry left
// unwritten, or a column missing from the structure, it names exactly that position.
TEST(JacobianHarness, ProvenOnACompleteJacobian) {
  const struct {
    std::vector<double> x;  // VanneTOR1.Pm, PerteDP7.C2.P, VolumeC3.Cs.Q, SourceP4.Q, VolumeC3.h
    std::vector<int> zeros;  // written positions that are 0 at x
  } points[] = {
      // Both sources deliver: VolumeC3.h moves neither valve's density, and both sources'
      // enthalpies are equal ((2, 3), (0, 4), (1, 4) at 5 j + i).
      {{220000.0, 120000.0, 5.0, 2.0, 80000.0}, {17, 20, 21}},
      // SourceP3.Q reversed: its connector takes VolumeC3.h, as does the outflow ((2, 2)).
      {{230000.0, 125000.0, 1.0, 3.0, 85000.0}, {12, 21}},
      // SourceP4.Q reversed: VanneTOR1's density does not follow VolumeC3.h ((0, 4)).
      {{210000.0, 115000.0, 2.0, -1.0, 95000.0}, {20}},
  };
  Branch branch;
  const jacobiantest::System& sys = branch.system;
  const int n = sys.n;
  const jacobiantest::Tolerance tolerance{1e-6};
  for (const auto& p : points) {
    const std::vector<double>& x = p.x;
    SCOPED_TRACE(x[2]);
    const jacobiantest::Differences d = jacobiantest::CentralDifferences(branch.call, sys, x);
    ASSERT_TRUE(d.ok);
    const jacobiantest::Matrix quotients = jacobiantest::SolverQuotients(branch.call, sys, x);
    ASSERT_EQ(quotients.size(), 25u);
    const jacobiantest::Matrix analytic = jacobiantest::AnalyticMatrix(branch.call, sys, x);
    ASSERT_EQ(analytic.size(), 25u);
    auto central = jacobiantest::Compare(sys, x, analytic, d.central, &d.switched, tolerance);
    EXPECT_TRUE(central.empty()) << jacobiantest::Describe(sys, central);
    auto solver = jacobiantest::Compare(sys, x, analytic, quotients, &d.switched,
                                        {1e-4, jacobiantest::SolverStep});
    EXPECT_TRUE(solver.empty()) << jacobiantest::Describe(sys, solver);
    auto structure = jacobiantest::StructureFindings(sys, d);
    EXPECT_TRUE(structure.empty()) << jacobiantest::Describe(sys, structure);
    for (int k = 0; k < n * n; ++k) {
      if (sys.structural(k % n, k / n))
        EXPECT_EQ(analytic[k] == 0.0, std::count(p.zeros.begin(), p.zeros.end(), k) == 1) << k;
      else
        EXPECT_EQ(analytic[k], jacobiantest::Unwritten) << k;
    }

    // A table that omits a column of a row: the residuals depend on it, and the analytic
    // side writes it.
    jacobiantest::System omitting = sys;
    omitting.structural = [&sys](int row, int column) {
      return !(row == 1 && column == 3) && sys.structural(row, column);
    };
    EXPECT_EQ(jacobiantest::StructureFindings(omitting, d),
              (std::vector<Finding>{{1, 3, Fault::ResidualOutsideStructure, 0, 0}}));
    EXPECT_EQ(jacobiantest::Compare(omitting, x, analytic, d.central, &d.switched, tolerance),
              (std::vector<Finding>{{1, 3, Fault::OutsideStructure, 0, 0}}));
    // Every written position left alone is reported, and every one sign-flipped that the
    // reference can tell from 0.
    const std::vector<double> resolution = jacobiantest::Resolution(sys, x, d.central, tolerance);
    int flips = 0;
    for (int k = 0; k < n * n; ++k) {
      const int row = k % n, column = k / n;
      if (!sys.structural(row, column)) continue;
      jacobiantest::Matrix cleared = analytic;
      cleared[k] = jacobiantest::Unwritten;
      EXPECT_EQ(jacobiantest::Compare(sys, x, cleared, d.central, &d.switched, tolerance),
                (std::vector<Finding>{{row, column, Fault::NotWritten, 0, 0}}))
          << k;
      if (std::fabs(analytic[k]) <= resolution[k]) continue;
      ++flips;
      jacobiantest::Matrix flipped = analytic;
      flipped[k] = -flipped[k];
      EXPECT_EQ(jacobiantest::Compare(sys, x, flipped, d.central, &d.switched, tolerance),
                (std::vector<Finding>{{row, column, Fault::Differs, 0, 0}}))
          << k;
    }
    EXPECT_GE(flips, 10);
  }
}

}  // namespace
