// simulation.nonlinear[3], the water network of the loop (model/system_sim3.h).
#include "model/system_sim3.h"

#include "model/exchanger_cside.h"

namespace {

// ---- The flow balances ---------------------------------------------------------------------

// W slots of the network's flows.
constexpr int kPump1Qv = 1108, kPump1d = 1129;  // PompeCentrifugeDyn1.Qv, .pro.d
constexpr int kPump2Qv = 1163, kPump2d = 1184;
constexpr int kPump3Qv = 1218, kPump3d = 1239;
constexpr int kVolumeC1Ce2 = 996;   // pump 1's mass flow into VolumeC1
constexpr int kVolumeC1Ce3 = 1002;  // pump 3's
constexpr int kVolumeC1Ce1 = 992;   // pump 2's
constexpr int kPerteDP1Q = 51;
constexpr int kVolumeA1Ce1 = 13;
constexpr int kVolumeA1Cs1 = 21;
constexpr int kVolumeA1Ce2 = 17;
constexpr int kPerteDP6Q = 1304;
constexpr int kVolumeC2Cs = 201;
constexpr int kVolumeD2Ce = 162;   // unknown
constexpr int kVolumeD2Cs1 = 166;  // unknown, EchangeurAPlaques1D1's c side
constexpr int kVolumeD2Cs2 = 170;  // unknown, the bypass
constexpr int kVolumeD2Cs3 = 174;  // EchangeurAPlaques1D2's c side
constexpr int kVolumeD3Cs1 = 308;  // unknown

// The pumps' mass flows, then the connector flows from them and the branch unknowns, each sum
// grouped as the model has it.
void FlowBalances(double* W) {
  W[kVolumeC1Ce2] = W[kPump1Qv] * W[kPump1d];
  W[kVolumeC1Ce3] = W[kPump3Qv] * W[kPump3d];
  W[kVolumeC1Ce1] = W[kPump2Qv] * W[kPump2d];
  W[kPerteDP1Q] = (W[kVolumeC1Ce2] + W[kVolumeC1Ce3]) + W[kVolumeC1Ce1];
  W[kVolumeA1Ce1] = (W[kVolumeC1Ce1] + W[kVolumeC1Ce2]) + W[kVolumeC1Ce3];
  W[kVolumeA1Cs1] = W[kVolumeD3Cs1] + W[kVolumeD2Ce];
  W[kVolumeA1Ce2] = W[kVolumeA1Cs1] - W[kVolumeA1Ce1];
  W[kPerteDP6Q] = W[kVolumeA1Ce2] - W[kVolumeD3Cs1];
  W[kVolumeC2Cs] = W[kPerteDP1Q] + W[kPerteDP6Q];
  W[kVolumeD2Cs3] = W[kVolumeC2Cs] - (W[kVolumeD2Cs1] + W[kVolumeD2Cs2]);
}

// ---- The residuals -------------------------------------------------------------------------

// A residual that compares an unknown with a field of a returned record: unknown minus field.
struct RecordResidual {
  int position;  // in the residual vector
  int unknown;   // position of the unknown
  int record;    // m: at SimulationPropertyRecordsMID + 10 m
  RecordField field;
};

// The c-side cells: EchangeurAPlaques1D2's cells 4, 3, 2, 1 (records 0 to 3), then 5
// (record 23); EchangeurAPlaques1D1's cells 1 to 5 (records 9 to 13). The densities of the
// pressure losses and pumps join them at 20 to 22 and 33 to 38 (records 5, 6, 8, 16 to 21).
constexpr RecordResidual kRecordResiduals[] = {
    {12, 0, 0, FieldT},   {13, 1, 0, FieldD},   {14, 2, 1, FieldT},   {15, 3, 1, FieldD},
    {16, 4, 2, FieldT},   {17, 5, 2, FieldD},   {18, 6, 3, FieldT},   {19, 7, 3, FieldD},
    {23, 12, 9, FieldT},  {24, 13, 9, FieldD},  {25, 14, 10, FieldT}, {26, 15, 10, FieldD},
    {27, 16, 11, FieldT}, {28, 17, 11, FieldD}, {29, 18, 12, FieldT}, {30, 19, 12, FieldD},
    {31, 20, 13, FieldT}, {32, 21, 13, FieldD}, {39, 39, 23, FieldT}, {40, 40, 23, FieldD},
};

// Each cell residual's unknown is the field of the cell's own record.
constexpr bool MatchesCell(const RecordResidual& r) {
  for (const CSideChain& x : kCSides)
    for (const CSideCell& c : x.cells)
      if (c.record == r.record)
        return kNetworkUnknowns[r.unknown].slot == c.proc + r.field && r.position >= 12 &&
               r.position < Simulation3UnknownCount;
  return false;
}
static_assert(AllOf(kRecordResiduals, MatchesCell), "cell residual");

void RecordResiduals(NonlinearSolve& s) {
  const double* records = MIDPointer(s.data, SimulationPropertyRecordsMID);
  for (const RecordResidual& r : kRecordResiduals)
    s.store.residuals[r.position] =
        s.W[kNetworkUnknowns[r.unknown].slot] - records[10 * r.record + r.field];
}

// ---- The orders of the c-side chains -------------------------------------------------------

constexpr const CSideChain& kD2 = kCSides[CSideD2];
constexpr const CSideChain& kD1 = kCSides[CSideD1];

// EchangeurAPlaques1D2 as far as VanneSerie2's inlet: the friction steps of cells 1 to 4, the
// property steps of cells 4 to 1, the friction step of cell 5. Its property step comes last.
void ExchangerD2CSide(ModelInstanceData* data, const double* X, double* W, const double* DP) {
  CSideSetUp(kD2, data, W);
  for (int cell : {1, 2, 3, 4}) CSideFriction(kD2, cell, data, W, DP);
  for (int cell : {4, 3, 2, 1}) CSideProperties(kD2, cell, data, X, W);
  CSideFriction(kD2, 5, data, W, DP);
}

// EchangeurAPlaques1D1 to VanneSerie1's inlet, each cell's friction then property step.
void ExchangerD1CSide(ModelInstanceData* data, const double* X, double* W, const double* DP) {
  CSideSetUp(kD1, data, W);
  for (int cell = 1; cell <= CSideCellCount; ++cell) {
    CSideFriction(kD1, cell, data, W, DP);
    CSideProperties(kD1, cell, data, X, W);
  }
}

// The network's residual vector is complete once the valves, pressure losses, pumps, tank
// lines and switches are in its body; until then the block opens the system and loads its
// start values but does not solve it.
constexpr bool kNetworkSolved = false;

}  // namespace

void Simulation3Residual(NonlinearSolve& s, const double* DP) {
  ModelInstanceData* data = s.data;
  const double* X = s.X;
  double* W = s.W;
  for (const SystemUnknown& u : kSimulation3System.unknowns)
    AssertBounds(SlotOf(s, u.slot), u.bounds);
  FlowBalances(W);
  ExchangerD2CSide(data, X, W, DP);
  // PerteDP1's friction and PerteDP1.C1.P; PerteDP2's friction and VolumeC2.P.
  // VanneSerie2's mean pressure and properties; PerteDP2's mean pressure and properties.
  // PerteDP6 whole; PerteDP4's friction and VanneUtil.C2.P.
  // VanneFuite's mean pressure and properties; PerteDP4's mean pressure and properties.
  ExchangerD1CSide(data, X, W, DP);
  // VanneSerie1 and VanneUtil: mean pressure, properties and pressure difference.
  // PerteDP8 whole with PerteDP8.C1.P; PerteDP5 whole with VolumeC1.P.
  // The pressure difference of the tank line s2.
  // PompeCentrifugeDyn3, PompeCentrifugeDyn1, PompeCentrifugeDyn2.
  // PerteDP1's mean pressure and properties; PompeCentrifugeDyn2.pro.T and ClapetDP0_1.deltaP.
  // VanneBypass's mean pressure and properties.
  // The differences of VanneBypass, of the connection to EchangeurAPlaques1D1, of VanneFuite,
  // of the tank line e2, of VanneSerie2 and of the connection to EchangeurAPlaques1D2.
  CSideProperties(kD2, 5, data, X, W);
  // The residual preparation of VanneSerie1, VanneUtil, the tank line s2, VanneBypass,
  // VanneFuite, the tank line e2 and VanneSerie2.
  // Residuals 0 to 11: the flow laws of the valves and tank lines, the check valves and the
  // connections of VolumeD2 to the exchangers' inlets.
  RecordResiduals(s);
}

bool SolveSimulation3(ModelInstanceData* data, double* X, double* W, const double* DP, int* IUSER,
                      int* QiErr) {
  if (!kNetworkSolved) {
    NonlinearSolve s = NonlinearSolveOf(TableOf(kSimulation3System), data, X, W, IUSER, QiErr);
    SolveBegin(s);
    SolveRestart(s);
    return true;
  }
  return SolveNonlinearSystem(
      kSimulation3System, data, X, W, IUSER, QiErr,
      [DP](NonlinearSolve& s) { Simulation3Residual(s, DP); }, NoJacobian{});
}
