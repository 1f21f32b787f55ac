// The quantities of the all-variables section that no derivative needs (model/simulation/crossings.h):
// the exchangers' boundary records, the pressure losses' viscosities, the heat source's
// temperature and the pumps' characteristic limits.
#include <cmath>

#include "media/fluid.h"
#include "model/kit/equation_kit.h"
#include "model/kit/property_results.h"
#include "model/simulation/crossings.h"
#include "source/array_family.h"

namespace Fluid = ThermoSysPro::Properties::Fluid;

namespace {

// The pressure index is tested against DP or W by the same flag that BoundaryRecords reads it by,
// so flag and index must change together. The test of the record falls on its last slot, because
// the fields are stored from r.record upwards.
static_assert(AllOf(kBoundaryRecords,
                    [](const BoundaryRecord& r) {
                      return (r.pressureParameter ? IsParameter(r.p) : IsAuxiliary(r.p)) &&
                             IsAuxiliary(r.h) && IsAuxiliary(r.mode) &&
                             IsAuxiliary(r.record + FluidPropertiesPhFieldCount - 1);
                    }),
              "boundary record out of range");
static_assert(AllOf(kLossViscosities,
                    [](const LossViscosity& l) {
                      // absFlow is tested against the helper range of the record, not as a W
                      // index, because LossViscosityGroup reads it through MIDAt.
                      return IsAuxiliary(l.P) && IsAuxiliary(l.h) && IsParameter(l.fluid) &&
                             IsAuxiliary(l.mode) && IsAuxiliary(l.mu) && IsAuxiliary(l.Pw) &&
                             IsAuxiliary(l.out) && l.absFlow >= HelperStoreFirstMID &&
                             l.absFlow < HelperVarBaseMID + RecordTemporaryBaseHelperVar;
                    }),
              "pressure-loss viscosity out of range");
static_assert(AllOf(kPumpLimits,
                    [](const PumpLimits& p) {
                      return IsAuxiliary(p.wa) && IsAuxiliary(p.Qva) && IsParameter(p.waMin) &&
                             IsAuxiliary(p.rhA) && IsAuxiliary(p.theta) &&
                             IsAuxiliary(p.degrees) && p.w >= 0 && p.w < ModelStateCount &&
                             IsAuxiliary(p.rpm) && IsAuxiliary(p.rhNom) && IsAuxiliary(p.rh) &&
                             p.rhHistory >= 0 && p.rhHistory < ModelHistoryCount &&
                             IsAuxiliary(p.torque) && IsAuxiliary(p.power) &&
                             IsParameter(p.J) && IsAuxiliary(p.kinetic) &&
                             IsAuxiliary(p.angle[0]) && IsAuxiliary(p.angle[1]);
                    }),
              "pump limits out of range");

// The heat source and the exchange area of Flux1.
constexpr int kSourceTemperature = 296;  // W: SourceC1.C[1].T
// An index into named.stepHistory, not into W.
constexpr int kSourceTemperatureHistory = 122;
constexpr int kSourceHeat = 297;         // W: SourceC1.C[1].W
constexpr int kVolumeD3Temperature = 318;  // W: VolumeD3.pro.T
constexpr int kFluxK = 67;               // DP: Flux1.k[1]
constexpr int kFluxA = 66;               // DP: Flux1.A[1]

// The ideal-gas mass fractions the pressure losses pass (used by flue gas only).
constexpr double kMassFraction = 0.1;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRpmPerRadianPerSecond = 9.549296585513721;
constexpr double kAngleOffset = 45.0;
constexpr double kAnglePerRadian = 14.00563499208679;

}  // namespace

// The records of one exchanger lie end to end in W: ten slots from 609 reach 618 and the next
// record starts at 619, so a wider record would overwrite its neighbour.
void BoundaryRecords(double* W, const double* DP) {
  for (const BoundaryRecord& r : kBoundaryRecords) {
    CallSite site(r.callText);
    StoreFields(kept::Water_Ph(site, r.pressureParameter ? DP[r.p] : W[r.p], W[r.h],
                               arrayops::TruncateToInteger(W[r.mode])),
                W + r.record);
  }
}

// Reads |Q| from the record, so the derivative section must have stored it first. With Pw*mu =
// 0.002 and |Q| = 10, the stored inverse is 500 and the output 500 * 4 * 10 = 20000.
void LossViscosityGroup(const LossViscosity& l, double* stored, ModelInstanceData* data,
                        double* W, const double* DP) {
  {
    // The inner block ends the call site's lifetime before the division below, which passes its
    // own texts.
    CallSite site(l.callText);
    W[l.mu] = Fluid::DynamicViscosity_Ph(W[l.P], W[l.h], arrayops::TruncateToInteger(DP[l.fluid]),
                                         arrayops::TruncateToInteger(W[l.mode]), kMassFraction,
                                         kMassFraction, kMassFraction, 0.0);
  }
  stored[0] = W[l.Pw] * W[l.mu];
  stored[1] = SafeDivide(1.0, "1.0", stored[0], l.divisorText);
  W[l.out] = (stored[1] * 4.0) * MIDAt(data, l.absFlow);
}

// Solves a*T = b with b = a*T_volume - W, that is T = T_volume - W/a. With a = 50, T_volume = 300
// and W = -1000, b is 16000 and T is 320: a negative W puts the source above the volume's
// temperature.
void SourceTemperature(ModelInstanceData* data, double* W, const double* DP, const int* IUSER) {
  // A reference into the record, so the assignment below also stores the product.
  double& product = CrossingsTemporaries(data)[bcFluxArea];
  product = DP[kFluxK] * DP[kFluxA];
  const double a = product;
  const double b = a * W[kVolumeD3Temperature] - W[kSourceHeat];
  ScalarEquation(W[kSourceTemperature], data->named.stepHistory[kSourceTemperatureHistory], b, a,
                 ScalarForm::AlwaysSingular, kSourceTemperatureText, data, IUSER);
}

// Needs the |w_a| stored by the derivative section and the w_a in W to come from the same
// evaluation: the first chooses the branch, the second is the divisor.
void PumpCharacteristicLimits(const PumpLimits& p, double& inverseRhNom, ModelInstanceData* data,
                              const double* X, double* W, const double* DP, const int* IUSER) {
  const double Qva = W[p.Qva];
  double t1, t2;
  // The test uses the magnitude but the division keeps the sign of w_a. With a positive w_a_min,
  // the first branch never divides by zero; equality and a NaN speed take the second.
  if (p.absSpeed(data) > DP[p.waMin]) {
    t1 = SafeDivide(2.0 * Qva, p.twiceFlowText, W[p.wa], p.speedText);
    t2 = SafeDivide(Qva, p.flowText, W[p.wa], p.speedText);
  } else {
    t1 = SafeDivide(2.0 * Qva, p.twiceFlowText, DP[p.waMin], p.speedMinText);
    t2 = SafeDivide(Qva, p.flowText, DP[p.waMin], p.speedMinText);
  }
  // Equals 1 - (1 - q)^2 with q = Qv_a over the chosen speed, so it peaks at 1 when q = 1. For q =
  // 0.5 it gives 1 - 0.25 = 0.75.
  W[p.rhA] = t1 - t2 * t2;
  W[p.degrees] = kDegreesPerRadian * W[p.theta];
  const double w = X[p.w];
  W[p.rpm] = kRpmPerRadianPerSecond * w;
  // Stored with a positive sign; the negation is made only for the equation below.
  inverseRhNom = SafeDivide(1.0, "1.0", W[p.rhNom], p.rhNomText);
  // Both sides are negated, so the solution is rh = rh_a * rh_nom: 0.8 and 0.75 give 0.6.
  ScalarEquation(W[p.rh], data->named.stepHistory[p.rhHistory], -W[p.rhA], -inverseRhNom,
                 ScalarForm::AlwaysSingular, p.rhText, data, IUSER);
  // Power and kinetic energy take the absolute speed w from the state, not the relative w_a. With
  // J = 10 and w = 100, the kinetic energy is 5 * 10000 = 50000.
  W[p.power] = W[p.torque] * w;
  W[p.kinetic] = (0.5 * DP[p.J]) * (w * w);
  // Linear in theta, starting from 45 at theta = 0; the second slot repeats the first and so must
  // be written after it.
  W[p.angle[0]] = kAngleOffset + kAnglePerRadian * W[p.theta];
  W[p.angle[1]] = W[p.angle[0]];
}
