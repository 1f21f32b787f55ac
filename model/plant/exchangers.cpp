// The f side of the plate heat exchangers: the chain's residual and its analytic Jacobian
// (model/plant/exchangers.h).
#include "model/plant/exchangers.h"

#include <cmath>

#include "media/water_if97.h"
#include "model/kit/property_results.h"
#include "source/array_family.h"
#include "source/checked.h"
#include "source/context.h"

namespace {

namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

// The friction correlation of the plates.
constexpr double LowFlowLimit = 0.001;    // below it (qmf) the loss is 0
// A viscosity of 0 passes the assert in Viscosity, so this floor keeps b_i above zero for a
// positive M.
constexpr double ViscosityFloor = 1e-9;   // the least viscosity of the flow divisor
constexpr double LossFactor = 14423.2;
constexpr double LossFactorByQuf = 28846.4;  // 2 LossFactor
constexpr double BracketBase = 1472.47;
constexpr double BracketM = 0.77;
constexpr double BracketFlow = 104.97;
constexpr double BracketFlowSlope = 26.2425;  // 0.25 BracketFlow
// Five steps each take a fifth of their cell's loss, so node 6 lies one average dpf away from node
// 1: five losses of 1000 shift the pressure by 5 * 200 = 1000.
constexpr double StepShare = 0.2;  // of each loss in the node pressures

// The order in which R_i's fields are tested, with the bounds of FSideCellTexts::record.
constexpr RecordField kRecordTestOrder[] = {FieldCp, FieldS, FieldU, FieldD, FieldT, FieldX};

// The cell whose quf copy follows its flow shares; every other copy ends the cell before.
constexpr int kLateFlowCopyCell = 4;

// A short-lived view of one cell. It refers to the row and the temporaries without owning them, so
// it must not outlive either. Cells count from 1 but slots from o = i - 1: for cell 3, o is 2 and
// prof() is x.prof + 20.
struct Cell {
  const FSideChain& x;
  const FSideCellTexts& texts;
  int o;       // i - 1
  double* t;   // the cell's temporaries
  int muf() const { return x.muf + o; }
  int qmf() const { return x.qmf + o; }
  int quf() const { return x.quf + o; }
  int dpf() const { return x.dpf + o; }
  int pmf() const { return x.pmf + o; }
  int prof() const { return x.prof + 10 * o; }
  int hmf() const { return x.hmf + o; }
};

Cell CellOf(const FSideChain& x, double* side, int i) {
  return {x, x.cells[i - 1], i - 1, FSideCellTemporaries(side, i)};
}

// muf[i] from the cell's T and d.
void Viscosity(const Cell& c, double* W) {
  const double* prof = W + c.prof();
  {
    CallSite site(c.texts.viscosityCall);
    W[c.muf()] = kept::visc_dT(site, prof[FieldD], prof[FieldT]);
  }
  RuntimeSectionReset();
  AssertMin(W[c.muf()], 0.0, c.texts.viscosityMin);
}

// b_i, c_i and qmf[i].
void FlowShares(const Cell& c, const double* side, double* W) {
  // The caller must have stored A first. Both b_i and c_i stay behind for the Jacobian, where c_i
  // serves again as the slope of qmf[i] in A. With muf 0.0005, M 50 and A 100, b_i is 0.025, c_i
  // is 40 and qmf is 4000.
  c.t[CellDivisor] = ScalarMax(ViscosityFloor, W[c.muf()]) * W[c.x.m];
  c.t[CellInverse] = SafeDivide(1.0, "1.0", c.t[CellDivisor], c.texts.flowDivisor);
  W[c.qmf()] = c.t[CellInverse] * side[FSideAbsFlow];
}

// L_i and dpf[i].
void FrictionLoss(const Cell& c, double* W) {
  c.t[CellLowFlow] = AsReal(W[c.qmf()] < LowFlowLimit);
  // Returning here keeps a zero qmf away from the negative powers below. B_i is then not written,
  // so a reader must test L_i before using it.
  if (IsTrue(c.t[CellLowFlow])) {
    W[c.dpf()] = 0.0;
    return;
  }
  const double q = std::fabs(W[c.qmf()]);
  const double p = CheckedPow(q, c.texts.flowBase, -0.25, "-0.25");
  c.t[CellBracket] = (BracketBase + BracketM * (W[c.x.m] - 1)) + BracketFlow * p;
  const double r = CheckedPow(q, c.texts.flowBase, -0.097, "-0.097");
  W[c.dpf()] = SafeDivide(((LossFactor * r) * Square(W[c.quf()])) * c.t[CellBracket],
                          c.texts.lossNumerator, W[c.prof() + FieldD], c.texts.densityText);
}

// R_i at the cell's mean pressure, its tests, and the fields of prof[i] that follow it.
void CellProperties(const Cell& c, const double* X, double* W) {
  // R_i goes to the temporaries because prof[i].T and prof[i].d of cells 1 to 4 are the solver's
  // unknowns. Copying the record's T and d over them would make their residuals vanish, so the
  // copies below leave these two fields out.
  double* record = c.t + CellRecord;
  {
    CallSite site(c.texts.propertyCall);
    StoreFields(
        kept::Water_Ph(site, W[c.pmf()], X[c.hmf()], arrayops::TruncateToInteger(W[c.x.mode])),
        record);
  }
  RuntimeSectionReset();
  // Entry k of the test order and entry k of texts.record describe the same field, so reordering
  // one requires reordering the other.
  for (int k = 0; k < 6; ++k) AssertBounds(record[kRecordTestOrder[k]], c.texts.record[k]);
  double* prof = W + c.prof();
  prof[FieldX] = record[FieldX];
  AssertBounds(prof[FieldX], c.texts.x);
  prof[FieldDuhp] = record[FieldDuhp];
  prof[FieldDuph] = record[FieldDuph];
  prof[FieldDdph] = record[FieldDdph];
  prof[FieldDdhp] = record[FieldDdhp];
  prof[FieldCp] = record[FieldCp];
  AssertBounds(prof[FieldCp], c.texts.cp);
  prof[FieldS] = record[FieldS];
  AssertBounds(prof[FieldS], c.texts.s);
  prof[FieldU] = record[FieldU];
  AssertBounds(prof[FieldU], c.texts.u);
}

// ---- The Jacobian's partial derivatives -------------------------------------------------

// 1 / b_i^2, g_i, Qm_i, t_i and F_i; the powers for B_i, Dd_i and Fu_i are taken here.
void FlowSlopes(const Cell& c, const double* side, const double* W) {
  double* t = c.t;
  t[CellInverseSquare] =
      SafeDivide(1.0, "1.0", Square(t[CellDivisor]), c.texts.flowDivisorSquared);
  // While the floor stands in for muf[i], b_i no longer moves with the viscosity, and this factor
  // turns Qm_i to 0.
  t[CellViscosityShare] = AsReal(W[c.muf()] >= ViscosityFloor);
  // Differentiates A / b_i with b_i = muf M. For muf 0.0005, M 50 and A 100 the inverse square is
  // 1600 and Qm_i is -1600 * 100 * 50 = -8000000, which is -qmf / muf.
  t[CellQmByMu] = -t[CellInverseSquare] * side[FSideAbsFlow] * W[c.x.m] * t[CellViscosityShare];
  t[CellQmfSign] = W[c.qmf()] > 0 ? 1.0 : -1.0;
  if (IsTrue(t[CellLowFlow])) {
    // A loss held at 0 has no slope. The power and B_i are not refreshed on this path;
    // DensitySlopes and QufSlope test the same flag before they read them.
    t[CellLossByQmf] = 0.0;
    return;
  }
  const double q = std::fabs(W[c.qmf()]);
  const double p125 = CheckedPow(q, c.texts.flowBase, -1.25, "-1.25");
  t[CellPower097] = CheckedPow(q, c.texts.flowBase, -0.097, "-0.097");
  const double p1097 = CheckedPow(q, c.texts.flowBase, -1.097, "-1.097");
  const double p025 = CheckedPow(q, c.texts.flowBase, -0.25, "-0.25");
  t[CellBracket] = (BracketBase + BracketM * (W[c.x.m] - 1)) + BracketFlow * p025;
  const double quf2 = Square(W[c.quf()]);
  const double sign = t[CellQmfSign];
  // Product rule over the two places where qmf enters: the first term differentiates the power
  // -0.097, the second the -0.25 power inside B_i, whose factor 0.25 * 104.97 is already in the
  // constant.
  t[CellLossByQmf] = SafeDivide(
      LossFactor * ((-0.097) * (t[CellBracket] * (quf2 * (p1097 * sign))) -
                    BracketFlowSlope * (t[CellPower097] * quf2 * (p125 * sign))),
      c.texts.lossSlopeNumerator, W[c.prof() + FieldD], c.texts.densityText);
}

// Dd_i and the viscosity's slopes in T and d.
void DensitySlopes(const Cell& c, const double* W) {
  double* t = c.t;
  const double* prof = W + c.prof();
  if (IsTrue(t[CellLowFlow])) {
    t[CellLossByDensity] = 0.0;
  } else {
    // The loss varies as 1 / d, so this is -dpf / d: a loss of 5000 at density 1000 gives -5. The
    // effect of density through the viscosity is added later, in DD_i.
    t[CellLossByDensity] =
        -SafeDivide(((LossFactor * t[CellPower097]) * Square(W[c.quf()])) * t[CellBracket],
                    c.texts.lossNumerator, Square(prof[FieldD]), c.texts.densitySquared);
  }
  {
    CallSite site(c.texts.viscosityByTemperatureCall);
    // The last two arguments are the seeds for d and T, so 0, 1 selects the slope in T and 1, 0
    // below the slope in d.
    t[CellMuByT] = Transport::visc_dT_derf(prof[FieldD], prof[FieldT], 0.0, 1.0);
  }
  {
    CallSite site(c.texts.viscosityByDensityCall);
    t[CellMuByD] = Transport::visc_dT_derf(prof[FieldD], prof[FieldT], 1.0, 0.0);
  }
  RuntimeSectionReset();
}

// Fu_i.
void QufSlope(const Cell& c, const double* W) {
  double* t = c.t;
  if (IsTrue(t[CellLowFlow])) {
    t[CellLossByQuf] = 0.0;
    return;
  }
  // FlowSlopes must have run for this cell, since it supplies the power and B_i. The loss is
  // quadratic in quf, hence the doubled factor and the single quf.
  t[CellLossByQuf] =
      SafeDivide(LossFactorByQuf * (t[CellBracket] * (t[CellPower097] * W[c.quf()])),
                 c.texts.flowSlopeNumerator, W[c.prof() + FieldD], c.texts.densityText);
}

}  // namespace

void FSideResidual(const FSideChain& x, ModelInstanceData* data, const double* X, double* W,
                   const double* DP, double* residuals) {
  // The loop stops at cell 4 because the T and d of cell 5 are not unknowns; they are tested
  // further down, once computed.
  for (int i = 1; i < FSideCellCount; ++i) {
    const double* prof = W + x.prof + 10 * (i - 1);
    AssertBounds(prof[FieldT], x.cells[i - 1].temperature);
    AssertBounds(prof[FieldD], x.cells[i - 1].density);
  }
  double* side = FSideTemporaries(x, data);
  // The sign comes from the discrete expression and not from the current Qcf[1], so an iterate
  // whose flow changes sign leaves s as it is.
  side[FSideStep] = IsTrue(*DiscreteExpression(data, x.discrete)) ? StepShare : -StepShare;

  // Cells 1 to 4, from node 1.
  double pressure = DP[x.sinkPressure];
  for (int i = 1; i < FSideCellCount; ++i) {
    const Cell c = CellOf(x, side, i);
    Viscosity(c, W);
    // Has to precede FlowShares, which reads A for this cell and the later ones.
    if (i == 1) side[FSideAbsFlow] = std::fabs(W[x.flow]);
    FlowShares(c, side, W);
    if (i == 1) {
      side[FSideInverseM] = SafeDivide(1.0, "1.0", W[x.m], x.mText);
      W[x.quf] = side[FSideInverseM] * side[FSideAbsFlow];
    }
    // Whichever branch makes the copy, quf[i] is in place before FrictionLoss squares it: cell 1
    // passes it to 2, cell 2 to 3, and cell 4 sets its own and then that of 5.
    if (i == kLateFlowCopyCell) W[c.quf()] = W[x.quf];
    FrictionLoss(c, W);
    double& node = W[x.pcf + i - 1];
    // With an entry pressure of 300000, s = -0.2 and a loss of 5000, the node is at 299000 and the
    // cell's mean pressure is 299500.
    node = pressure + side[FSideStep] * W[c.dpf()];
    AssertMin(node, 0.0, x.nodePressureMin[i - 1]);
    W[c.pmf()] = 0.5 * (pressure + node);
    AssertMin(W[c.pmf()], 0.0, c.texts.meanPressureMin);
    CellProperties(c, X, W);
    if (i + 1 != kLateFlowCopyCell) W[c.quf() + 1] = W[x.quf];
    pressure = node;
  }

  // Cell 5, whose state follows from its mean pressure, and node 6.
  const Cell c = CellOf(x, side, FSideCellCount);
  // Taking the source's pressure instead of the computed node 6 makes this state explicit. The
  // steps therefore run in another order than in cells 1 to 4: properties first, then viscosity
  // and loss.
  W[c.pmf()] = 0.5 * (pressure + DP[x.sourcePressure]);
  AssertMin(W[c.pmf()], 0.0, c.texts.meanPressureMin);
  CellProperties(c, X, W);
  double* prof = W + c.prof();
  // These two copies must come before Viscosity, which reads T and d from prof.
  prof[FieldT] = c.t[CellRecord + FieldT];
  AssertBounds(prof[FieldT], c.texts.temperature);
  prof[FieldD] = c.t[CellRecord + FieldD];
  AssertBounds(prof[FieldD], c.texts.density);
  Viscosity(c, W);
  FlowShares(c, side, W);
  FrictionLoss(c, W);
  side[FSideNode6] = pressure + side[FSideStep] * W[c.dpf()];

  residuals[0] = DP[x.sourcePressure] - side[FSideNode6];
  for (int i = 1; i < FSideCellCount; ++i) {
    const double* cellProf = W + x.prof + 10 * (i - 1);
    const double* record = FSideCellTemporaries(side, i) + CellRecord;
    residuals[2 * i - 1] = cellProf[FieldT] - record[FieldT];
    residuals[2 * i] = cellProf[FieldD] - record[FieldD];
  }
}

void FSideJacobian(const FSideChain& x, ModelInstanceData* data, const double* X,
                   const double* W, double* J) {
  double* side = FSideTemporaries(x, data);
  const int mode = arrayops::TruncateToInteger(W[x.mode]);
  for (int i = 1; i <= FSideCellCount; ++i) {
    const Cell c = CellOf(x, side, i);
    {
      CallSite site(c.texts.pressureDerivativeCall);
      // Seeds 1 and 0 give the slopes in pressure at fixed enthalpy, which suffice because Hmf is
      // not an unknown.
      StoreFields(IF97::Water_Ph_der(W[c.pmf()], X[c.hmf()], mode, 1.0, 0.0),
                  c.t + CellRecordByPressure);
    }
    RuntimeSectionReset();
  }
  const double s = side[FSideStep];
  const double k = side[FSideInverseM];
  side[FSideFlowSign] = W[x.flow] > 0 ? 1.0 : -1.0;
  const double sigma = side[FSideFlowSign];

  // Cell 1's flow slopes, then the feedback of cell 5's pressure on the last step.
  FlowSlopes(CellOf(x, side, 1), side, W);
  const Cell last = CellOf(x, side, FSideCellCount);
  FlowSlopes(last, side, W);
  DensitySlopes(last, W);
  {
    const double* t = last.t;
    const double* dR = t + CellRecordByPressure;
    // Pcf[5] moves Pmf[5] by half, which moves the T and d of cell 5 and so its loss, through the
    // viscosity and directly through d.
    side[FSideFeedback] =
        0.5 * s *
        (dR[FieldT] * t[CellMuByT] * t[CellLossByQmf] * t[CellQmByMu] +
         dR[FieldD] * (t[CellMuByD] * t[CellLossByQmf] * t[CellQmByMu] + t[CellLossByDensity]));
  }
  // Residual 0 is the source pressure - Pcf[5] - s dpf[5], and Pcf[5] gains s per unit of an
  // earlier loss, giving -s (1 + E). With E = 0 and s = -0.2, G is 0.2.
  side[FSideLossWeight] = s * (-1 - side[FSideFeedback]);
  const double G = side[FSideLossWeight];

  // The rest of cell 1, cells 2 to 4, then the flow terms.
  DensitySlopes(CellOf(x, side, 1), W);
  for (int i = 2; i < FSideCellCount; ++i) {
    const Cell c = CellOf(x, side, i);
    FlowSlopes(c, side, W);
    DensitySlopes(c, W);
  }
  for (int i = 1; i < FSideCellCount; ++i) {
    const Cell c = CellOf(x, side, i);
    double* t = c.t;
    QufSlope(c, W);
    t[CellLossByT] = t[CellLossByQmf] * t[CellQmByMu] * t[CellMuByT];
    t[CellLossByD] = t[CellLossByQmf] * t[CellQmByMu] * t[CellMuByD] + t[CellLossByDensity];
    // Flow reaches the loss twice, through qmf = c_i A and quf = k A; sigma is the slope of A in
    // Qcf[1].
    t[CellLossByFlow] =
        t[CellLossByQmf] * t[CellInverse] * sigma + t[CellLossByQuf] * k * sigma;
  }

  // Row 0, node 6 at the source's pressure.
  constexpr int n = FSideUnknownCount;
  constexpr int flowColumn = n - 1;
  auto element = [&](int row, int column) -> double& { return J[row + n * column]; };
  double flowSum = 0;
  for (int j = 1; j < FSideCellCount; ++j) {
    const double* t = FSideCellTemporaries(side, j);
    element(0, 2 * j - 2) = G * t[CellLossByT];
    element(0, 2 * j - 1) = G * t[CellLossByD];
  }
  for (int j = 1; j < FSideCellCount; ++j)
    flowSum += FSideCellTemporaries(side, j)[CellLossByFlow];
  QufSlope(last, W);
  // The flow acts on cell 5's loss directly as well as through Pcf[5]. G covers the second path,
  // the subtracted term the first.
  element(0, flowColumn) =
      G * flowSum - s * (last.t[CellLossByQuf] * k * sigma +
                         last.t[CellLossByQmf] * last.t[CellInverse] * sigma);

  // The rows of cells 1 to 4: T, then d, each against the cells up to its own and the flow.
  for (int i = 1; i < FSideCellCount; ++i) {
    const double* dR = FSideCellTemporaries(side, i) + CellRecordByPressure;
    for (int field : {FieldT, FieldD}) {
      // Relies on FieldT being 0 and FieldD being 1: cell 3 then has rows 5 and 6, matching the
      // residuals' layout.
      const int row = 2 * i - 1 + field;
      const double slope = dR[field];
      double flow = 0;
      for (int j = 1; j <= i; ++j) {
        const double* t = FSideCellTemporaries(side, j);
        // Pmf[i] contains the full steps of the cells before it but half of its own. Columns of
        // later cells are not written and rely on the caller's zeroing.
        const double share = j < i ? -slope * s : -0.5 * slope * s;
        element(row, 2 * j - 2) = share * t[CellLossByT];
        element(row, 2 * j - 1) = share * t[CellLossByD];
        flow = j < i ? flow + t[CellLossByFlow] : flow + 0.5 * t[CellLossByFlow];
      }
      // Adds the unknown's own slope of 1 to the loss term already stored on this entry, so it
      // must follow the inner loop.
      element(row, row - 1) += 1.0;
      element(row, flowColumn) = -slope * s * flow;
    }
  }
}
