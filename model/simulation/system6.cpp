// simulation.nonlinear[6] (model/simulation/system6.h).
#include "model/simulation/system6.h"

#include "model/simulation/derivatives5_temporaries.h"

namespace {

constexpr int kSourcePressure = 104;  // DP: SourceP1.P0, at face 6
constexpr int kSinkPressure = 108;    // DP: PuitsP1.P0, at face 1
constexpr int kN = 9;
constexpr int kFlowColumn = 8;        // the unknown Qcf[1]
constexpr double CentreWeight = 0.5;  // of a cell's own drop at its mean pressure

// The blend list follows the cells' slots.
constexpr bool BlendFollowsCells() {
  const int* b = kColdSideMixed.blend;
  int i = 0;
  for (int k = ColdCell4; k >= ColdCell1; --k) {
    const ColdCell& c = kColdCells[k];
    const int slots[] = {c.velocity, c.meanPressure, c.viscosity, c.massFlux, c.friction};
    for (int w : slots)
      if (b[i++] != w) return false;
  }
  for (int k = ColdCell1; k <= ColdCell3; ++k)
    if (b[i++] != kColdCells[k].outletFace) return false;
  const ColdCell& c5 = kColdCells[ColdCell5];
  const int last[] = {c5.velocity,  c5.viscosity, c5.massFlux, c5.friction,
                      ColdSideFlow, kColdCells[ColdCell4].outletFace, c5.meanPressure};
  for (int w : last)
    if (b[i++] != w) return false;
  const int records[] = {ColdCell4, ColdCell3, ColdCell2, ColdCell1, ColdCell5};
  for (int k : records) {
    const int base = kColdCells[k].properties;
    for (int f = Fieldx; f >= Fieldu; --f)
      if (b[i++] != base + f) return false;
    if (b[i++] != base + FieldT || b[i++] != base + Fieldd) return false;
  }
  return i == 80;
}
static_assert(BlendFollowsCells(), "blend list of simulation.nonlinear[6]");

ColdCellId Cell(int k) { return static_cast<ColdCellId>(k); }

bool Forward(ModelInstanceData* data) {
  return IsTrue(*DiscreteExpression(data, ColdSideDirection));
}

// Cells that take quf[1] at their start.
void CellStartVelocity(ColdCellId k, double* W) {
  const ColdCell& c = kColdCells[k];
  if (c.velocityAt == VelocityAt::CellStart) W[c.velocity] = W[kColdCells[ColdCell1].velocity];
}

double& At(double* J, int i, int j) { return J[i + kN * j]; }

}  // namespace

void ColdSideResidual(NonlinearSolve& s, const double* DP) {
  double* W = s.W;
  const double* X = s.X;
  for (const SystemUnknown& u : kColdSideSystem.unknowns) AssertBounds(W[u.slot.index], u.bounds);
  const ColdSideStore store = ColdSideStoreOf(s.data);
  const bool forward = Forward(s.data);

  double inlet = DP[kSinkPressure];
  for (int k = ColdCell1; k <= ColdCell4; ++k) {
    CellStartVelocity(Cell(k), W);
    ColdCellFlow(Cell(k), W, store);
    const double outlet = ColdCellOutlet(Cell(k), W, inlet, forward);
    ColdCellMeanPressure(Cell(k), W, inlet, outlet);
    ColdCellProperties(Cell(k), X, W, store);
    inlet = outlet;
  }
  // Cell 5's temperature and density follow from its properties, before its flow.
  CellStartVelocity(ColdCell5, W);
  ColdCellMeanPressure(ColdCell5, W, inlet, DP[kSourcePressure]);
  ColdCellProperties(ColdCell5, X, W, store);
  ColdCellFlow(ColdCell5, W, store);
  const double lastFace = ColdCellOutlet(ColdCell5, W, inlet, forward);

  double* f = s.store.residuals;
  f[0] = DP[kSourcePressure] - lastFace;
  for (int k = ColdCell1; k <= ColdCell4; ++k) {
    const ColdCell& c = kColdCells[k];
    const double* record = store.Record(Cell(k));
    f[2 * k + 1] = W[c.properties + FieldT] - record[FieldT];
    f[2 * k + 2] = W[c.properties + Fieldd] - record[Fieldd];
  }
}

// Each friction drop enters the face pressures with the factor s = +-0.2; the last one also
// through cell 5's record, whose mean pressure moves with Pcf[5].
int ColdSideJacobian(NonlinearSolve& s) {
  const double* W = s.W;
  const double* X = s.X;
  double* J = s.store.jacobian;
  const ColdSideStore store = ColdSideStoreOf(s.data);
  for (int k = ColdCell1; k <= ColdCell5; ++k) ColdCellPressureDerivative(Cell(k), X, W, store);

  ColdCellPartials p[ColdCellCount] = {};
  ColdCellFlowPartials(ColdCell1, W, store, p[ColdCell1]);
  const double sign = Forward(s.data) ? ColdSideFaceShare : -ColdSideFaceShare;

  // The last cell: the slope of s Delta5 along Pcf[5] through its record.
  ColdCellPartials& p5 = p[ColdCell5];
  ColdCellFlowPartials(ColdCell5, W, store, p5);
  const double A = *store.absFlow, M = W[ColdSideChannels];
  const double c5 = (-p5.R * ((A * M) * p5.L)) * (sign * p5.D2);
  {
    // One statement under both call texts of its viscosity derivatives: the second stands.
    CallSite site(kColdCells[ColdCell5].viscosityDensityCall);
    p5.D3 = ColdCellDensityPartial(ColdCell5, W, store);
    p5.muT = ColdCellViscositySlope(ColdCell5, W, 0.0, 1.0);
    p5.mud = ColdCellViscositySlope(ColdCell5, W, 1.0, 0.0);
  }
  const double* r5 = store.PressureDerivative(ColdCell5);
  const double g5 =
      0.5 * ((p5.mud * c5 + sign * p5.D3) * r5[Fieldd] + (p5.muT * r5[FieldT]) * c5);
  const double rho = sign * (-1 - g5);  // d residual 0 / d Delta_k, k = 1..4

  ColdCellViscosityPartials(ColdCell1, W, p[ColdCell1]);
  p[ColdCell1].D3 = ColdCellDensityPartial(ColdCell1, W, store);
  for (int k = ColdCell2; k <= ColdCell4; ++k) {
    ColdCellFlowPartials(Cell(k), W, store, p[k]);
    ColdCellViscosityPartials(Cell(k), W, p[k]);
    p[k].D3 = ColdCellDensityPartial(Cell(k), W, store);
  }
  const double sigmaQ = W[ColdSideFlow] > 0 ? 1.0 : -1.0;
  const double EQ = *store.inverseChannels * sigmaQ;  // d quf / d Qcf[1]
  for (int k = ColdCell1; k <= ColdCell4; ++k)
    p[k].D4 = ColdCellVelocityPartial(Cell(k), W, store);

  // The slopes of Delta_k along T_k, d_k and Qcf[1], and those of s Delta_k in residual 0.
  double dT[4], dd[4], dQ[4], rowT[4], rowd[4], rowQ[4];
  for (int k = ColdCell1; k <= ColdCell4; ++k) {
    const ColdCellPartials& q = p[k];
    const double E = store.Cell(Cell(k))[CellChannelReciprocal] * sigmaQ;
    dT[k] = (q.D2 * q.D1) * q.muT;
    dd[k] = (q.D2 * q.D1) * q.mud + q.D3;
    dQ[k] = q.D2 * E + q.D4 * EQ;
    const double D2rho = q.D2 * rho;
    rowT[k] = (q.D1 * D2rho) * q.muT;
    rowd[k] = (q.D1 * D2rho) * q.mud + rho * q.D3;
    rowQ[k] = D2rho * E + (q.D4 * rho) * EQ;
  }
  for (int k = ColdCell1; k <= ColdCell4; ++k) {
    At(J, 0, 2 * k) = rowT[k];
    At(J, 0, 2 * k + 1) = rowd[k];
  }
  p5.D4 = ColdCellVelocityPartial(ColdCell5, W, store);
  const double im5 = store.Cell(ColdCell5)[CellChannelReciprocal];
  At(J, 0, kFlowColumn) = (((rowQ[0] + rowQ[1]) + rowQ[2]) + rowQ[3]) - (sign * p5.D4) * EQ -
                          ((sign * p5.D2) * im5) * sigmaQ;

  // Rows 2n - 1 and 2n of cell n: its record at Pmf[n], which moves with the drops of the
  // cells before it and with half of its own.
  for (int n = ColdCell1; n <= ColdCell4; ++n) {
    const double* r = store.PressureDerivative(Cell(n));
    const double slopes[2] = {sign * r[FieldT], sign * r[Fieldd]};
    for (int field = 0; field < 2; ++field) {
      const int row = 2 * n + 1 + field;
      const double e = slopes[field];
      double flow = 0.0;
      for (int k = ColdCell1; k <= n; ++k) {
        const double weight = k < n ? 1.0 : CentreWeight;
        At(J, row, 2 * k) = -e * weight * dT[k];
        At(J, row, 2 * k + 1) = -e * weight * dd[k];
        flow += weight * dQ[k];
      }
      At(J, row, 2 * n + field) += 1.0;
      At(J, row, kFlowColumn) = -e * flow;
    }
  }
  return 0;
}

bool SolveColdSide(ModelInstanceData* data, double* X, double* W, double* Z, const double* DP,
                   int* IUSER, int* QiErr) {
  return SolveMixedSystem(
      kColdSideMixed, kColdSideSystem, data, X, W, Z, IUSER, QiErr, [] {},
      [DP](NonlinearSolve& s) { ColdSideResidual(s, DP); },
      [](NonlinearSolve& s) { return ColdSideJacobian(s); });
}
