// The control valves (model/plant/valves.h).
#include "model/plant/valves.h"

#include <cmath>

#include "model/kit/property_results.h"
#include "model/kit/sections.h"
#include "model/plant/families.h"
#include "source/array_family.h"
#include "source/checked.h"
#include "source/context.h"

namespace {

// Computes the flow coefficients of three control valves and evaluates the flow laws of five
// valves along two paths. The network path works on a NetworkValve and keeps its intermediate
// values in MID words; the path for the initial systems is keyed by PropertyValve and keeps its
// values in HelperVar. Both take ports, flow, coefficient and eps from the same kNetworkValves
// rows, so a changed slot there moves both. On either path the density must be copied into W
// before the law's squares are formed, and the pressure difference must be set before it is
// multiplied by the coefficient.
struct ControlValveSlots {
  int opening;             // W: the limiter output that drives the valve
  int maximumCoefficient;  // DP
  int coefficient;         // W
};

// Indexed by ControlValve, so the rows follow that enum. Both series valves read opening W[230]
// and therefore move together, each scaled by its own maximum. The coefficient slots are the ones
// kNetworkValves reads as Cv.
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

// The upper bound is tested on the last value, r. VanneSerie2 has c at 22869 and borrows its a, so
// its values start at 22870 and r lands on 22873, the last word before SimulationJacobianTempMID.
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

// VanneFuite's second port is the parameter DP[78], while the other four read W. Go through this
// function for P2, since the bare index means a different quantity in the wrong array.
double Outlet(const NetworkValve& v, const double* W, const double* DP) {
  return v.outletIsParameter ? DP[v.outlet] : W[v.outlet];
}

}  // namespace

void ValveCoefficient(ControlValve valve, double* W, const double* DP) {
  const ControlValveSlots& v = kControlValves[valve];
  W[v.coefficient] = W[v.opening] * DP[v.maximumCoefficient];
}

void NetworkValveProperties(const NetworkValve& v, ModelInstanceData* data, const double* X,
                            double* W, const double* DP) {
  ComponentPropertyStep(v.properties, W[v.inlet], Outlet(v, W, DP), data, X, W, DP);
  CopyRecordT(v.properties, data, W);
  CopyRecordD(v.properties, data, W);
}

void NetworkValveDifference(const NetworkValve& v, double* W, const double* DP) {
  W[v.difference] = W[v.inlet] - Outlet(v, W, DP);
}

// Needs the density already copied by NetworkValveProperties and, for the series valves, the
// exchanger's magnitude already in its word.
void NetworkValvePreparation(const NetworkValve& v, ModelInstanceData* data, const double* W,
                             const double* DP) {
  // Between events a fixed valve reuses the magnitude left in MID, so nothing else may overwrite
  // that word.
  if (!v.fixedCoefficient || data->head.newEvent != 0)
    MIDAt(data, v.c) = std::fabs(W[v.coefficient]);
  // An a placed right after c belongs to this valve. Otherwise it is only read: VanneSerie1 takes
  // 22785, which is filled elsewhere.
  if (v.a == v.c + 1) MIDAt(data, v.a) = std::fabs(W[v.flow]);
  const double a = MIDAt(data, v.a);
  const double Q = W[v.flow];
  double* t = MIDPointer(data, NetworkValveValuesMID(v));
  t[ValveFlag] = a > DP[v.eps] ? 1.0 : 0.0;
  // Both branches keep the sign of Q and meet at the threshold. With eps = 0.01, Q = -2 gives -4
  // and Q = 0.005 gives 0.00005; at |Q| = eps either formula gives Q eps.
  t[ValveRegularised] = t[ValveFlag] != 0 ? Q * a : Q * DP[v.eps];
  t[ValveDensitySquare] = Square(W[v.properties.fields + FieldD]);
  t[ValveInverse] = SafeDivide(1.0, "1.0", t[ValveDensitySquare], v.densitySquare);
}

// Zero when the flow law holds. With a density of 1000, Q = 100 above eps and Cv = 1000, the right
// side is 1e-6 * 1.733e12 * 1e4 = 1.733e10, which a pressure difference of 17330 balances.
double NetworkValveResidual(const NetworkValve& v, ModelInstanceData* data, const double* W) {
  const double* t = MIDPointer(data, NetworkValveValuesMID(v));
  return (W[v.difference] * W[v.coefficient]) * MIDAt(data, v.c) -
         (t[ValveInverse] * FlowLawFactor) * t[ValveRegularised];
}

// Not for VanneUtil: its row has a null text because its Pm is an unknown, which this assignment
// would overwrite.
void ValveMeanPressure(PropertyValve valve, const double* DP, double* W) {
  const ValveRecord& r = ValveRecordOf(valve);
  const NetworkValve& v = NetworkValveOf(r);
  W[v.properties.pm] = 0.5 * (W[v.inlet] + Outlet(v, W, DP));
  RuntimeSectionReset();
  AssertMin(W[v.properties.pm], 0.0, r.meanPressureText);
}

void ValvePressureDifference(PropertyValve valve, const double* DP, double* W) {
  NetworkValveDifference(NetworkValveOf(ValveRecordOf(valve)), W, DP);
}

// Pm must be current. The result stays in the HelperVar temporary until ValveCopyFields moves it
// into W.
void ValvePropertyRecord(PropertyValve valve, ModelInstanceData* data, const double* DP,
                         double* W) {
  const ValveRecord& r = ValveRecordOf(valve);
  const ComponentProperties& p = NetworkValveOf(r).properties;
  double* record = HelperVar(data) + RecordHelper(r.record);
  {
    CallSite site(p.callText);
    // The enthalpy index is applied to W directly, which holds only because IsValidValveRecord
    // requires that array for every row.
    StoreFields(kept::Ph(site, W[p.pm], W[p.enthalpy.index],
                         arrayops::TruncateToInteger(W[p.mode]),
                         arrayops::TruncateToInteger(DP[p.fluid])),
                record);
  }
  RuntimeSectionReset();
  CheckRecord(record, r.recordChecks);
}

// The range is half open: 0 to 8 covers the leading copies, 8 to 10 the last two. Keep first <=
// last, because the difference is cast to an unsigned count.
void ValveCopyFields(PropertyValve valve, ModelInstanceData* data, double* W, int first,
                     int last) {
  const ValveRecord& r = ValveRecordOf(valve);
  CopyRecordFields(HelperVar(data) + RecordHelper(r.record),
                   W + NetworkValveOf(r).properties.fields, r.copies + first,
                   static_cast<size_t>(last - first));
}

void ValveProperties(PropertyValve valve, ModelInstanceData* data, const double* DP, double* W) {
  ValvePropertyRecord(valve, data, DP, W);
  ValveCopyFields(valve, data, W, 0, RecordFieldCount);
}

void ValveLawMagnitudes(PropertyValve valve, ModelInstanceData* data, const double* DP,
                        const double* W) {
  const ValveLawTerms& v = kValveLawTerms[static_cast<int>(valve)];
  const NetworkValve& n = NetworkValveOf(ValveRecordOf(valve));
  double* H = HelperVar(data);
  // VanneUtil and VanneFuite have -1 here, so the guard keeps the write inside HelperVar.
  if (v.product >= 0) H[v.product] = W[n.difference] * W[n.coefficient];
  H[v.absCoefficient] = std::fabs(W[n.coefficient]);
  // When the valve has no magnitude of its own, the next line reads a helper that an earlier block
  // must have filled, such as HelperVar[18] for VanneSerie2.
  if (v.ownAbsFlow) H[v.absFlow] = std::fabs(W[n.flow]);
  H[v.flag] = AsReal(H[v.absFlow] > DP[n.eps]);
}

// Run after ValveLawMagnitudes, whose flag and flow magnitude choose and form the square, and
// after the density copy.
void ValveLawSquares(PropertyValve valve, ModelInstanceData* data, const double* DP,
                     const double* W) {
  const ValveLawTerms& v = kValveLawTerms[static_cast<int>(valve)];
  const NetworkValve& n = NetworkValveOf(ValveRecordOf(valve));
  double* H = HelperVar(data);
  H[v.square] = IsTrue(H[v.flag]) ? W[n.flow] * H[v.absFlow] : W[n.flow] * DP[n.eps];
  H[v.densitySquare] = W[v.density] * W[v.density];
  H[v.inverse] = SafeDivide(1.0, "1.0", H[v.densitySquare], n.densitySquare);
}
