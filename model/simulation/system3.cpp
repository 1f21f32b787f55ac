// simulation.nonlinear[3], the water network of the loop (model/simulation/system3.h).
#include "model/simulation/system3.h"

#include <cmath>

#include "model/plant/exchanger_cside.h"
#include "model/plant/pressure_losses.h"
#include "model/plant/pump_heads.h"
#include "model/plant/tank.h"
#include "model/plant/valves.h"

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
// pressure losses and pumps: PerteDP2, PerteDP6, PerteDP4 (records 5, 6, 8), PerteDP8, PerteDP5
// (16, 17), the pumps 3, 1, 2 (18 to 20) and PerteDP1 (21).
constexpr RecordResidual kRecordResiduals[] = {
    {12, 0, 0, FieldT},   {13, 1, 0, FieldD},   {14, 2, 1, FieldT},   {15, 3, 1, FieldD},
    {16, 4, 2, FieldT},   {17, 5, 2, FieldD},   {18, 6, 3, FieldT},   {19, 7, 3, FieldD},
    {20, 8, 5, FieldD},   {21, 9, 6, FieldD},   {22, 10, 8, FieldD},  {23, 12, 9, FieldT},
    {24, 13, 9, FieldD},  {25, 14, 10, FieldT}, {26, 15, 10, FieldD}, {27, 16, 11, FieldT},
    {28, 17, 11, FieldD}, {29, 18, 12, FieldT}, {30, 19, 12, FieldD}, {31, 20, 13, FieldT},
    {32, 21, 13, FieldD}, {33, 23, 16, FieldD}, {34, 24, 17, FieldD}, {35, 27, 18, FieldD},
    {36, 29, 19, FieldD}, {37, 33, 20, FieldD}, {38, 31, 21, FieldD}, {39, 39, 23, FieldT},
    {40, 40, 23, FieldD},
};
static_assert(std::size(kRecordResiduals) == Simulation3UnknownCount - 12, "record residuals");

// The slot of the record fields that record m is copied into, or -1.
constexpr int FieldsOfRecord(int m) {
  for (const CSideChain& x : kCSides)
    for (const CSideCell& c : x.cells)
      if (c.record == m) return c.proc;
  for (const NetworkLoss& l : kNetworkLosses)
    if (l.properties.record == m) return l.properties.fields;
  for (const NetworkPump& p : kNetworkPumps)
    if (p.properties.record == m) return p.properties.fields;
  return -1;
}
// Each record residual's unknown is the field of its own record, after the twelve network laws.
constexpr bool MatchesRecord(const RecordResidual& r) {
  const int fields = FieldsOfRecord(r.record);
  return fields >= 0 && kNetworkUnknowns[r.unknown].slot == fields + r.field && r.position >= 12 &&
         r.position < Simulation3UnknownCount;
}
static_assert(AllOf(kRecordResiduals, MatchesRecord), "record residual");

void RecordResiduals(NonlinearSolve& s) {
  const double* records = MIDPointer(s.data, SimulationPropertyRecordsMID);
  for (const RecordResidual& r : kRecordResiduals)
    s.store.residuals[r.position] =
        s.W[kNetworkUnknowns[r.unknown].slot] - records[10 * r.record + r.field];
}

// ---- The tank lines and the switches -------------------------------------------------------

// Bache1's state and values.
constexpr int kTankLevel = 45;       // X: Bache1.z
constexpr int kTankDensity = 2299;   // W: Bache1.pro.d
constexpr int kTankSurface = 1003;   // DP: the pressure above the liquid
constexpr int kTankGravity = 1018;   // DP
constexpr int kTankThreshold = 1019; // DP: of both lines' regularised flow law
// Its values at the evaluation's places: rho g, then 1 / rho after line s2's.
constexpr int kTankWeightMID = 22826;
constexpr int kTankInverseDensityMID = 22854;

// A line of the tank: its pressure difference between the liquid column above it (none below
// its altitude) plus the surface pressure and the pipe behind it, against 0.5 k q / rho scaled
// by the wetted fraction's square.
struct TankLine {
  int difference;  // W
  int altitude;    // W: of the line
  int pipe;        // W: the pressure of the pipe at the line
  bool intoTank;   // the difference is pipe minus tank (line e2), else tank minus pipe (s2)
  int fraction;    // W: the wetted fraction of the line's section
  int flow;        // W
  int absFlow;     // MID: |flow|, its pressure loss's word
  int k;           // DP: the loss coefficient
  int head;        // MID: the clipped head
  int square;      // MID: the fraction's square, then the flag
  int residual;
};

constexpr TankLine kTankLineS2 = {2289, 2276, 1484, false, 2293, 17, 22812, 1016, 22827, 22852, 2};
constexpr TankLine kTankLineE2 = {2287, 2275, 1312, true, 2291, 1304, 22771, 1014, 22840, 22867, 9};
static_assert(kTankLineS2.absFlow == kNetworkLosses[NetPerteDP8].values + LossAbsFlow &&
                  kTankLineE2.absFlow == kNetworkLosses[NetPerteDP6].values + LossAbsFlow &&
                  kTankLineS2.flow == kNetworkLosses[NetPerteDP8].flow &&
                  kTankLineE2.flow == kNetworkLosses[NetPerteDP6].flow,
              "the tank lines' flows are those of their pressure losses");

// The line's pressure difference; line s2's also computes rho g.
void TankLineDifference(const TankLine& t, ModelInstanceData* data, const double* X, double* W,
                        const double* DP) {
  if (!t.intoTank) MIDAt(data, kTankWeightMID) = W[kTankDensity] * DP[kTankGravity];
  W[t.difference] = TankPipeDifference(t.intoTank, DP[kTankSurface], MIDAt(data, kTankWeightMID),
                                       X[kTankLevel], W[t.altitude], W[t.pipe],
                                       MIDAt(data, t.head));
}

// The fraction's square and the flag; line s2's also 1 / rho (checked).
void TankLinePreparation(const TankLine& t, ModelInstanceData* data, const double* W,
                         const double* DP) {
  double* v = MIDPointer(data, t.square);
  v[0] = Square(W[t.fraction]);
  v[1] = MIDAt(data, t.absFlow) > DP[kTankThreshold] ? 1.0 : 0.0;
  if (!t.intoTank)
    MIDAt(data, kTankInverseDensityMID) = SafeDivide(1.0, "1.0", W[kTankDensity], "Bache1.pro.d");
}

double TankLineResidual(const TankLine& t, ModelInstanceData* data, const double* W,
                        const double* DP) {
  const double* v = MIDPointer(data, t.square);
  const double Q = W[t.flow];
  const double q = v[1] != 0 ? Q * MIDAt(data, t.absFlow) : Q * DP[kTankThreshold];
  return W[t.difference] * v[0] - MIDAt(data, kTankInverseDensityMID) * 0.5 * DP[t.k] * q;
}

// A check valve or an isolating connection: its pressure difference while it is open (or not a
// number), else its flow minus the flow it has when shut.
struct NetworkSwitch {
  int residual;
  int open;        // W
  int difference;  // W
  int flow;        // W
  int shutFlow;    // DP
};

constexpr NetworkSwitch kSwitches[] = {
    {3, 1073, 1076, 1002, 163},  // ClapetDP0_3
    {4, 1054, 1057, 996, 152},   // ClapetDP0_2
    {5, 1035, 1038, 992, 141},   // ClapetDP0_1
    {7, 1500, 1250, 166, 750},   // VolumeD2 to EchangeurAPlaques1D1's c inlet
    {11, 1502, 1257, 174, 752},  // VolumeD2 to EchangeurAPlaques1D2's c inlet
};
static_assert(AllOf(kSwitches,
                    [](const NetworkSwitch& w) {
                      return IsAuxiliary(w.open) && IsAuxiliary(w.difference) &&
                             IsAuxiliary(w.flow) && IsParameter(w.shutFlow) && w.residual < 12;
                    }),
              "network switch out of range");

// The connections' pressure differences: VolumeD2.P minus each exchanger's c inlet pressure.
constexpr int kVolumeD2P = 149;
void ConnectionDifference(const NetworkSwitch& w, const CSideChain& x, double* W) {
  W[w.difference] = W[kVolumeD2P] - W[x.inlet];
}

// Residuals 0 to 11: the valves' flow laws, the tank lines and the switches.
void NetworkResiduals(NonlinearSolve& s, const double* DP) {
  double* r = s.store.residuals;
  for (const NetworkValve& v : kNetworkValves) r[v.residual] = NetworkValveResidual(v, s.data, s.W);
  for (const TankLine* t : {&kTankLineS2, &kTankLineE2})
    r[t->residual] = TankLineResidual(*t, s.data, s.W, DP);
  for (const NetworkSwitch& w : kSwitches)
    r[w.residual] = IsTrue(s.W[w.open]) ? s.W[w.difference] : s.W[w.flow] - DP[w.shutFlow];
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

constexpr const NetworkValve& kSerie1 = kNetworkValves[NetVanneSerie1];
constexpr const NetworkValve& kSerie2 = kNetworkValves[NetVanneSerie2];
constexpr const NetworkValve& kUtil = kNetworkValves[NetVanneUtil];
constexpr const NetworkValve& kBypass = kNetworkValves[NetVanneBypass];
constexpr const NetworkValve& kFuite = kNetworkValves[NetVanneFuite];
constexpr const NetworkLoss& kDP1 = kNetworkLosses[NetPerteDP1];
constexpr const NetworkLoss& kDP2 = kNetworkLosses[NetPerteDP2];
constexpr const NetworkLoss& kDP6 = kNetworkLosses[NetPerteDP6];
constexpr const NetworkLoss& kDP4 = kNetworkLosses[NetPerteDP4];
constexpr const NetworkLoss& kDP8 = kNetworkLosses[NetPerteDP8];
constexpr const NetworkLoss& kDP5 = kNetworkLosses[NetPerteDP5];
constexpr const NetworkSwitch& kToD1 = kSwitches[3];
constexpr const NetworkSwitch& kToD2 = kSwitches[4];

}  // namespace

void Simulation3Residual(NonlinearSolve& s, const double* DP) {
  ModelInstanceData* data = s.data;
  const double* X = s.X;
  double* W = s.W;
  for (const SystemUnknown& u : kSimulation3System.unknowns)
    AssertBounds(SlotOf(s, u.slot), u.bounds);
  FlowBalances(W);
  ExchangerD2CSide(data, X, W, DP);
  NetworkLossFriction(kDP1, data, W, DP);
  NetworkLossFriction(kDP2, data, W, DP);
  NetworkValveProperties(kSerie2, data, X, W, DP);
  NetworkLossProperties(kDP2, data, X, W, DP);
  NetworkLossFriction(kDP6, data, W, DP);
  NetworkLossProperties(kDP6, data, X, W, DP);
  NetworkLossFriction(kDP4, data, W, DP);
  NetworkValveProperties(kFuite, data, X, W, DP);
  NetworkLossProperties(kDP4, data, X, W, DP);
  ExchangerD1CSide(data, X, W, DP);
  NetworkValveProperties(kSerie1, data, X, W, DP);
  NetworkValveDifference(kSerie1, W, DP);
  NetworkValveProperties(kUtil, data, X, W, DP);
  NetworkValveDifference(kUtil, W, DP);
  for (const NetworkLoss* l : {&kDP8, &kDP5}) {
    NetworkLossFriction(*l, data, W, DP);
    NetworkLossProperties(*l, data, X, W, DP);
  }
  TankLineDifference(kTankLineS2, data, X, W, DP);
  for (const NetworkPump& p : kNetworkPumps) NetworkPumpHead(p, data, X, W, DP);
  NetworkLossProperties(kDP1, data, X, W, DP);
  NetworkPumpOutletDifference(kNetworkPumps[NetPump2], data, W);
  NetworkValveProperties(kBypass, data, X, W, DP);
  NetworkValveDifference(kBypass, W, DP);
  ConnectionDifference(kToD1, kD1, W);
  NetworkValveDifference(kFuite, W, DP);
  TankLineDifference(kTankLineE2, data, X, W, DP);
  NetworkValveDifference(kSerie2, W, DP);
  ConnectionDifference(kToD2, kD2, W);
  CSideProperties(kD2, 5, data, X, W);
  NetworkValvePreparation(kSerie1, data, W, DP);
  NetworkValvePreparation(kUtil, data, W, DP);
  TankLinePreparation(kTankLineS2, data, W, DP);
  NetworkValvePreparation(kBypass, data, W, DP);
  NetworkValvePreparation(kFuite, data, W, DP);
  TankLinePreparation(kTankLineE2, data, W, DP);
  NetworkValvePreparation(kSerie2, data, W, DP);
  NetworkResiduals(s, DP);
  RecordResiduals(s);
}

bool SolveSimulation3(ModelInstanceData* data, double* X, double* W, const double* DP, int* IUSER,
                      int* QiErr) {
  return SolveNonlinearSystem(
      kSimulation3System, data, X, W, IUSER, QiErr,
      [DP](NonlinearSolve& s) { Simulation3Residual(s, DP); },
      [DP](NonlinearSolve& s) { return NetworkJacobian(s, DP); });
}
