// The pressure-loss law of the initial systems (model/pressure_losses.h).
#include "model/pressure_losses.h"

#include <cmath>

#include "media/fluid.h"
#include "source/array_family.h"
#include "source/checked.h"
#include "source/context.h"

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;

constexpr double Gravity = 9.80665;

double ValueOf(VariableRef v, const double* X, const double* W) {
  return v.array == ModelArray::X ? X[v.index] : W[v.index];
}

}  // namespace

void LossMeanPressure(const LossLaw& p, double* W) {
  W[p.meanPressure] = 0.5 * (W[p.ports[0]] + W[p.ports[1]]);
  RuntimeSectionReset();
  AssertMin(W[p.meanPressure], 0.0, p.meanPressureText);
}

void ChooseUpstream(const UpstreamChoice& c, ModelInstanceData* data, const double* X,
                    double* W, double* Z, const int* IUSER) {
  double& truth = HelperVar(data)[c.truth];
  truth = AsReal(EvaluateRelation(data, Z, IUSER, c.relation, W[c.flow], 0.0) != 0);
  W[c.target] = ValueOf(IsTrue(truth) ? c.whenTrue : c.whenFalse, X, W);
}

void LossFlowDirection(const LossLaw& p, ModelInstanceData* data, const double* X, double* W,
                       double* Z, const int* IUSER) {
  ChooseUpstream(p.direction, data, X, W, Z, IUSER);
}

void LossFriction(const LossLaw& p, ModelInstanceData* data, double* W, const double* DP) {
  double* record = HelperVar(data) + RecordHelper(p.record);
  {
    CallSite site(p.callText);
    StoreFields(Fluid::Ph(W[p.meanPressure], W[p.direction.target],
                          arrayops::TruncateToInteger(W[p.mode]),
                          arrayops::TruncateToInteger(DP[p.fluid])),
                record);
  }
  RuntimeSectionReset();
  CheckRecord(record, p.recordChecks);
  const int density = p.properties + FieldD;
  W[density] = record[FieldD];
  RuntimeSectionReset();
  AssertBounds(W[density], p.densityBounds);

  double* b = HelperVar(data) + p.helper;
  const double Q = W[p.direction.flow];
  const double eps = DP[p.eps];
  b[LossAbsFlow] = std::fabs(Q);
  b[LossAboveEps] = AsReal(b[LossAbsFlow] > eps);
  b[LossKhiSquare] = W[p.khi] * (IsTrue(b[LossAboveEps]) ? Q * b[LossAbsFlow] : Q * eps);
  b[LossAreaSquare] = Square(W[p.area]);
  b[LossDivisor] = (2.0 * b[LossAreaSquare]) * W[density];
  b[LossInverse] = SafeDivide(1.0, "1.0", b[LossDivisor], p.divisionText);
  W[p.friction] = b[LossInverse] * b[LossKhiSquare];
  b[LossAltitude] = DP[p.altitudes[0]] - DP[p.altitudes[1]];
  W[p.total] = W[p.friction] + (Gravity * W[density]) * b[LossAltitude];
}

void LossFirstPass(const LossLaw& p, ModelInstanceData* data, const double* X, double* W,
                   double* Z, const double* DP, const int* IUSER) {
  LossMeanPressure(p, W);
  LossFlowDirection(p, data, X, W, Z, IUSER);
  LossFriction(p, data, W, DP);
}

void LossSecondPass(const LossLaw& p, ModelInstanceData* data, double* W) {
  CopyRecordFields(HelperVar(data) + RecordHelper(p.record), W + p.properties, p.secondPass);
}
