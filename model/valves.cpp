// The control valves (model/valves.h).
#include "model/valves.h"

#include <cmath>

#include "model/families.h"
#include "model/sections.h"

namespace {

struct ControlValveSlots {
  int opening;             // W: the limiter output that drives the valve
  int maximumCoefficient;  // DP
  int coefficient;         // W
};

// Indexed by ControlValve, so the rows keep the enum's order. The two series valves share opening
// 230 and therefore move together, and the coefficients written here are the Cv slots that
// kNetworkValves reads.
constexpr ControlValveSlots kControlValves[] = {
    {230, 46, 217},  // VanneSerie1
    {230, 52, 247},  // VanneSerie2
    {289, 58, 276},  // VanneBypass
};

static_assert(AllOf(kControlValves,
                    [](const ControlValveSlots& v) {
                      return IsAuxiliary(v.opening) && IsParameter(v.maximumCoefficient) &&
                             IsAuxiliary(v.coefficient);
                    }),
              "valve out of range");

// The flow law's constant.
constexpr double FlowLawFactor = 1733000000000.0;

// Checks a row at compile time: the outlet against the array it really indexes, the residual
// against the twelve positions 0 to 11, and the value block against the start of the Jacobian's
// temporaries.
constexpr bool IsValidNetworkValve(const NetworkValve& v) {
  return IsAuxiliary(v.inlet) && (v.outletIsParameter ? IsParameter(v.outlet) : IsAuxiliary(v.outlet)) &&
         IsAuxiliary(v.difference) && IsAuxiliary(v.coefficient) && IsAuxiliary(v.flow) &&
         IsParameter(v.eps) && v.residual >= 0 && v.residual < 12 &&
         NetworkValveValuesMID(v) + ValveInverse < SimulationJacobianTempMID &&
         v.c >= SimulationResidualValuesMID && IsValidComponentProperties(v.properties);
}
static_assert(AllOf(kNetworkValves, IsValidNetworkValve), "network valve out of range");
// The places of the values, which close the evaluation's values at 22873.
static_assert(NetworkValveValuesMID(kNetworkValves[NetVanneSerie1]) == 22842 &&
                  NetworkValveValuesMID(kNetworkValves[NetVanneUtil]) == 22848 &&
                  NetworkValveValuesMID(kNetworkValves[NetVanneBypass]) == 22857 &&
                  NetworkValveValuesMID(kNetworkValves[NetVanneFuite]) == 22863 &&
                  NetworkValveValuesMID(kNetworkValves[NetVanneSerie2]) + ValveInverse ==
                      SimulationJacobianTempMID - 1,
              "the places of the valve values");
constexpr const ComponentProperties& kSerie1 = kNetworkValves[NetVanneSerie1].properties;
static_assert(SameText(kSerie1.meanPressureMin, "VanneSerie1.Pm >= 0.0") &&
                  SameText(kSerie1.callText,
                           "ThermoSysPro.Properties.Fluid.Ph(VanneSerie1.Pm, VolumeC2.Ce2.h, "
                           "VanneSerie1.mode, VanneSerie1.fluid)") &&
                  SameText(kNetworkValves[NetVanneFuite].properties.callText,
                           "ThermoSysPro.Properties.Fluid.Ph(VanneFuite.Pm, VolumeD3.Cs1.h, "
                           "VanneFuite.mode, VanneFuite.fluid)") &&
                  SameText(kSerie1.checks.record[3].maxText, "VanneSerie1.pro_rec2.40_.d <= 100000.0") &&
                  SameText(kSerie1.checks.x.minText, "VanneSerie1.pro.x >= 0.0") &&
                  SameText(kSerie1.checks.x.maxText, "VanneSerie1.pro.x <= 1.0") &&
                  SameText(kSerie1.d.minText, "VanneSerie1.pro.d >= 1E-009") &&
                  SameText(kSerie1.d.maxText, "VanneSerie1.pro.d <= 100000.0"),
              "valve texts");

// VanneFuite's outlet index 78 refers to DP; the other rows index W. Reading P2 through this
// helper keeps the two apart.
double Outlet(const NetworkValve& v, const double* W, const double* DP) {
  return v.outletIsParameter ? DP[v.outlet] : W[v.outlet];
}

}  // namespace

void ValveCoefficient(ControlValve valve, double* W, const double* DP) {
  const ControlValveSlots& v = kControlValves[valve];
  W[v.coefficient] = W[v.opening] * DP[v.maximumCoefficient];
}

// Runs before NetworkValvePreparation, which takes the density from the copy made here.
void NetworkValveProperties(const NetworkValve& v, ModelInstanceData* data, const double* X,
                            double* W, const double* DP) {
  ComponentPropertyStep(v.properties, W[v.inlet], Outlet(v, W, DP), data, X, W, DP);
  CopyRecordT(v.properties, data, W);
  CopyRecordD(v.properties, data, W);
}

void NetworkValveDifference(const NetworkValve& v, double* W, const double* DP) {
  W[v.difference] = W[v.inlet] - Outlet(v, W, DP);
}

void NetworkValvePreparation(const NetworkValve& v, ModelInstanceData* data, const double* W,
                             const double* DP) {
  // A fixed valve keeps the c stored at an earlier event, so that word has to survive between
  // evaluations.
  if (!v.fixedCoefficient || data->head.newEvent != 0)
    MIDAt(data, v.c) = std::fabs(W[v.coefficient]);
  // A series valve skips this store because its a belongs to the exchanger, whose |Qc| has to be
  // in place before this call.
  if (v.a == v.c + 1) MIDAt(data, v.a) = std::fabs(W[v.flow]);
  const double a = MIDAt(data, v.a);
  const double Q = W[v.flow];
  double* t = MIDPointer(data, NetworkValveValuesMID(v));
  t[ValveFlag] = a > DP[v.eps] ? 1.0 : 0.0;
  // Multiplying by Q rather than squaring it keeps the flow's sign. With eps = 0.01 and a = |Q|, Q
  // = -2 gives -4 and Q = 0.005 gives 0.00005. The branches meet at |Q| = eps, and the linear one
  // keeps a nonzero slope at Q = 0, where Q |Q| has none.
  t[ValveRegularised] = t[ValveFlag] != 0 ? Q * a : Q * DP[v.eps];
  t[ValveDensitySquare] = Square(W[v.properties.fields + FieldD]);
  t[ValveInverse] = SafeDivide(1.0, "1.0", t[ValveDensitySquare], v.densitySquare);
}

double NetworkValveResidual(const NetworkValve& v, ModelInstanceData* data, const double* W) {
  const double* t = MIDPointer(data, NetworkValveValuesMID(v));
  // Zero when the flow law holds. For density 1000, Q = 2 and Cv = 100, the right side is 1e-6 *
  // 1.733e12 * 4 = 6.932e6 and Cv * c is 1e4, so the residual vanishes at dP = 693.2. Regrouping
  // the factors could change the rounding.
  return (W[v.difference] * W[v.coefficient]) * MIDAt(data, v.c) -
         (t[ValveInverse] * FlowLawFactor) * t[ValveRegularised];
}
