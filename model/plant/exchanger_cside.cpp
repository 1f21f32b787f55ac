// The c sides of the plate heat exchangers in the network solve (model/plant/exchanger_cside.h).
#include "model/plant/exchanger_cside.h"

#include <cmath>

#include "model/kit/property_results.h"
#include "model/plant/families.h"
#include "source/array_family.h"

namespace {

// The smallest viscosity the reduced flow divides by.
constexpr double ViscosityFloor = 1e-09;
// Below this reduced flow a cell has no friction loss.
constexpr double LowFlowLimit = 0.001;
// The friction correlation: its factor, exponents and bracket constants.
constexpr double LossFactor = 14423.2;
// The exponent is repeated as the text "-0.097" in CSideFriction and in the loss texts, so a
// change here must be made there too.
constexpr double LossFlowExponent = -0.097;
constexpr double BracketBase = 1472.47;
// Multiplies M - 1, so the term vanishes at M = 1.
constexpr double BracketChannels = 0.77;
constexpr double BracketFlow = 104.97;
// Being negative, it makes the bracket grow as the flow falls: at a reduced flow of 0.001 the
// power is about 5.62, which adds about 590 to the bracket.
constexpr double BracketFlowExponent = -0.25;
// The share of a cell's loss in each pressure step.
constexpr double StepShare = 0.2;

// Tests one cell's slots at compile time. The property block is tested at its x field, not at its
// start, and the record number must lie in 0 to 23.
constexpr bool IsValidCell(const CSideCell& c) {
  return IsAuxiliary(c.proc + FieldX) && IsAuxiliary(c.muc) && IsAuxiliary(c.qmc) &&
         IsAuxiliary(c.quc) && IsAuxiliary(c.dpc) && IsAuxiliary(c.node) && IsAuxiliary(c.pmc) &&
         c.hmc >= 0 && c.hmc < ModelStateCount && c.record >= 0 && c.record < 24;
}
// Besides the ranges, requires the chain's quc to be the slot of one of its cells. CSideFriction
// skips the copy for that cell alone, so its slot must be the one that CSideSetUp fills.
constexpr bool IsValidChain(const CSideChain& x) {
  bool quc = false;
  for (const CSideCell& c : x.cells) {
    if (!IsValidCell(c)) return false;
    quc = quc || c.quc == x.quc;
  }
  // Cell number CSideCellCount + 1 gives the place just past the side's last value, hence <= and
  // not <.
  return quc && IsAuxiliary(x.flow) && x.discrete >= DiscreteExpressionFixedFirst &&
         x.discrete <= DiscreteExpressionFixedLast && IsAuxiliary(x.m) && IsParameter(x.c1) &&
         IsAuxiliary(x.modec) && IsAuxiliary(x.inlet) &&
         CSideCellValuesMID(x, CSideCellCount + 1) <= SimulationJacobianTempMID;
}
static_assert(AllOf(kCSides, IsValidChain), "c-side chain out of range");
// Pins the layout: the first side starts at 22730 with two shared values, so its cells begin at
// 22732. The second starts 55 places later, and 22785 + 2 + 5 * 5 = 22812 is its end.
static_assert(CSideCellValuesMID(kCSides[CSideD2], 1) == 22732 &&
                  kCSides[CSideD1].values == 22785 &&
                  CSideCellValuesMID(kCSides[CSideD1], 1) == 22787 &&
                  CSideCellValuesMID(kCSides[CSideD1], CSideCellCount + 1) == 22812,
              "the places of the side values");

// The texts of cell 1 of both exchangers and of both valve inlets, as the model has them.
constexpr const CSideCellTexts& kD2Cell1 = kCSides[CSideD2].cells[0].texts;
static_assert(
    SameText(kD2Cell1.viscosityCall,
             "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
             "EchangeurAPlaques1D2.proc[1].d, EchangeurAPlaques1D2.proc[1].T)") &&
        SameText(kD2Cell1.viscosityMin, "EchangeurAPlaques1D2.muc[1] >= 0.0") &&
        SameText(kD2Cell1.divisor,
                 "max(1E-009, EchangeurAPlaques1D2.muc[1])*EchangeurAPlaques1D2.M") &&
        SameText(kD2Cell1.flowBase, "abs(EchangeurAPlaques1D2.qmc[1])") &&
        SameText(kD2Cell1.lossNumerator,
                 "EchangeurAPlaques1D2.c1*14423.2*abs(EchangeurAPlaques1D2.qmc[1])^(-0.097)*"
                 "EchangeurAPlaques1D2.quc[1]^2*(1472.47+0.77*(EchangeurAPlaques1D2.M-1)+104.97*"
                 "abs(EchangeurAPlaques1D2.qmc[1])^(-0.25))") &&
        SameText(kD2Cell1.density, "EchangeurAPlaques1D2.proc[1].d") &&
        SameText(kD2Cell1.nodeMin, "EchangeurAPlaques1D2.Pcc[2] >= 0.0") &&
        SameText(kD2Cell1.meanPressureMin, "EchangeurAPlaques1D2.Pmc[1] >= 0.0") &&
        SameText(kD2Cell1.propertyCall,
                 "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph("
                 "EchangeurAPlaques1D2.Pmc[1], EchangeurAPlaques1D2.Hmc[1], "
                 "EchangeurAPlaques1D2.modec)") &&
        SameText(kD2Cell1.record.record[0].minText,
                 "EchangeurAPlaques1D2.proc[1]_rec2.29_.cp >= 1E-009") &&
        SameText(kD2Cell1.record.record[5].maxText,
                 "EchangeurAPlaques1D2.proc[1]_rec2.29_.x <= 1.0") &&
        SameText(kD2Cell1.record.x.minText, "EchangeurAPlaques1D2.proc[1].x >= 0.0") &&
        SameText(kD2Cell1.record.x.maxText, "EchangeurAPlaques1D2.proc[1].x <= 1.0") &&
        SameText(kD2Cell1.record.cp.minText, "EchangeurAPlaques1D2.proc[1].cp >= 1E-009") &&
        SameText(kD2Cell1.record.u.maxText, "EchangeurAPlaques1D2.proc[1].u <= 100000000.0") &&
        SameText(kCSides[CSideD2].cells[4].texts.nodeMin, "VanneSerie2.C1.P >= 0.0") &&
        SameText(kCSides[CSideD1].cells[4].texts.nodeMin, "VanneSerie1.C1.P >= 0.0") &&
        SameText(kCSides[CSideD1].cells[4].texts.record.record[4].minText,
                 "EchangeurAPlaques1D1.proc[5]_rec2.39_.T >= 200.0") &&
        SameText(kCSides[CSideD2].cells[4].texts.record.record[3].maxText,
                 "EchangeurAPlaques1D2.proc[5]_rec2.49_.d <= 100000.0"),
    "c-side texts");

// The pressure of node `cell` (1 to 6).
double& Node(const CSideChain& x, int cell, double* W) {
  // Cell i stores node i + 1, so node 3 is cells[1].node. Only node 1 has a slot of its own in the
  // chain.
  return W[cell == 1 ? x.inlet : x.cells[cell - 2].node];
}

}  // namespace

// Must run before the side's first friction step, which reads the flow magnitude and quc from
// here.
void CSideSetUp(const CSideChain& x, ModelInstanceData* data, double* W) {
  double* v = MIDPointer(data, x.values);
  v[CSideAbsFlow] = std::fabs(W[x.flow]);
  v[CSideInverseM] = SafeDivide(1.0, "1.0", W[x.m], x.mText);
  W[x.quc] = v[CSideInverseM] * v[CSideAbsFlow];
}

// Run the cells in order 1 to 5: each starts from the node pressure that the one before it wrote.
void CSideFriction(const CSideChain& x, int cell, ModelInstanceData* data, double* W,
                   const double* DP) {
  const CSideCell& c = x.cells[cell - 1];
  const CSideCellTexts& t = c.texts;
  const double A = MIDAt(data, x.values + CSideAbsFlow);
  const double M = W[x.m];
  double* v = MIDPointer(data, CSideCellValuesMID(x, cell));
  const double* proc = W + c.proc;
  {
    CallSite site(t.viscosityCall);
    v[CellViscosity] = kept::visc_dT(site, proc[FieldD], proc[FieldT]);
  }
  W[c.muc] = v[CellViscosity];
  // The bound is tested on the raw viscosity, before the floor. A value of 1e-12 meets it and is
  // then divided by as 1e-9.
  AssertMin(W[c.muc], 0.0, t.viscosityMin);
  v[CellBounded] = ScalarMax(ViscosityFloor, W[c.muc]);
  v[CellDivisor] = v[CellBounded] * M;
  v[CellInverse] = SafeDivide(1.0, "1.0", v[CellDivisor], t.divisor);
  W[c.qmc] = v[CellInverse] * A;
  // The chain's slot need not be cell 1's: for CSideD2 it belongs to cell 4, and cells 1 to 3 copy
  // from it before cell 4 runs.
  if (c.quc != x.quc) W[c.quc] = W[x.quc];
  v[CellLowFlow] = W[c.qmc] < LowFlowLimit ? 1.0 : 0.0;
  // The branch avoids raising a zero flow to negative exponents. A flow of exactly 0.001 already
  // takes the correlation.
  if (v[CellLowFlow] != 0) {
    W[c.dpc] = 0.0;
  } else {
    const double qmc = std::fabs(W[c.qmc]);
    const double flowTerm = CheckedPow(qmc, t.flowBase, LossFlowExponent, "-0.097");
    const double bracketTerm = CheckedPow(qmc, t.flowBase, BracketFlowExponent, "-0.25");
    W[c.dpc] =
        SafeDivide(DP[x.c1] * LossFactor * flowTerm * Square(W[c.quc]) *
                       (BracketBase + BracketChannels * (M - 1.0) + BracketFlow * bracketTerm),
                   t.lossNumerator, proc[FieldD], t.density);
  }
  const double P = Node(x, cell, W);
  const bool downstream = IsTrue(*DiscreteExpression(data, x.discrete));
  // The loss is built from the flow's magnitude, so the direction enters only here. With P =
  // 200000 and a loss of 1000 the next node gets 199800 downstream, else 200200.
  W[c.node] = downstream ? P - StepShare * W[c.dpc] : P + StepShare * W[c.dpc];
  AssertMin(W[c.node], 0.0, t.nodeMin);
}

// Needs this cell's friction step first, since it averages the node pressure written there with
// the one before it: 200000 and 199800 give 199900.
void CSideProperties(const CSideChain& x, int cell, ModelInstanceData* data, const double* X,
                     double* W) {
  const CSideCell& c = x.cells[cell - 1];
  const CSideCellTexts& t = c.texts;
  W[c.pmc] = 0.5 * (Node(x, cell, W) + W[c.node]);
  AssertMin(W[c.pmc], 0.0, t.meanPressureMin);
  double* record = MIDPointer(data, CSideRecordMID(c));
  {
    CallSite site(t.propertyCall);
    StoreFields(kept::Water_Ph(site, W[c.pmc], X[c.hmc], arrayops::TruncateToInteger(W[x.modec])),
                record);
  }
  // T and d stay out of the copy because the viscosity and the loss were computed from those
  // unknowns; overwriting them would leave the residuals nothing to compare.
  CheckAndCopyRecord(record, W + c.proc, t.record);
}
