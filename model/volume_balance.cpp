// The lumped volumes at the derivative level (model/volume_balance.h).
#include "model/volume_balance.h"

#include "media/fluid.h"
#include "media/fluid_record.h"
#include "model/families.h"
#include "source/array_family.h"

namespace Fluid = ThermoSysPro::Properties::Fluid;

namespace {

// With VolumeC2's record at 185, the density is W[186].
constexpr int kDensityField = 1;  // d in the record's order

// One connector's term of the balance, Q h, added or subtracted.
struct BalanceTerm {
  int flow;      // W: Q
  int enthalpy;  // W: h
  bool added;
};

constexpr int MaxBalanceTerms = 4;

// One row holds the indices for a whole balance. The enthalpy index serves both X and F, so a
// state and its derivative share a position.
struct Volume {
  VolumeId id;
  int pressure;    // W: P
  int enthalpy;    // X: h (and F: der(h))
  int mode;        // W
  int fluid;       // DP
  int properties;  // W: pro, ten fields in the record's order
  int balance;     // W: BH
  int volume;      // DP: V
  int history;     // of der(h)
  int termCount;
  BalanceTerm terms[MaxBalanceTerms];
  const char* propertiesCall;
  ScalarEquationText enthalpyRate;
};

#define ZEN_VOLUME_TEXTS(V)                                                   \
  "ThermoSysPro.Properties.Fluid.Ph(" V ".P, " V ".h, " V ".mode, " V ".fluid)", \
      {"der(" V ".h)", V ".BH", V ".V*" V ".pro.d"}
// VolumeEnthalpy indexes this table by VolumeId, so a new row goes at its enumerator's position.
constexpr Volume kVolumes[] = {
    {VolumeC2, 182, 4, 181, 45, 185, 184, 42, 92, 4,
     {{174, 195, true}, {166, 198, true}, {170, 171, true}, {201, 202, false}},
     ZEN_VOLUME_TEXTS("VolumeC2")},
};
#undef ZEN_VOLUME_TEXTS

constexpr bool IsValidVolume(const Volume& v) {
  if (!IsAuxiliary(v.pressure) || !IsValid(XRef(v.enthalpy)) || !IsAuxiliary(v.mode) ||
      !IsParameter(v.fluid) || !IsAuxiliary(v.properties + 9) || !IsAuxiliary(v.balance) ||
      !IsParameter(v.volume) || v.history < 0 || v.history >= ModelHistoryCount)
    return false;
  // The sum starts from the first term without looking at its sign, so that term has to be an
  // inflow.
  if (v.termCount < 1 || v.termCount > MaxBalanceTerms || !v.terms[0].added) return false;
  // Checks just the terms in use; entries past termCount stay zero and are not read.
  for (int i = 0; i < v.termCount; ++i)
    if (!IsAuxiliary(v.terms[i].flow) || !IsAuxiliary(v.terms[i].enthalpy)) return false;
  return true;
}
static_assert(AllOf(kVolumes, IsValidVolume), "volume row");
static_assert(
    SameText(kVolumes[VolumeC2].propertiesCall,
             "ThermoSysPro.Properties.Fluid.Ph(VolumeC2.P, VolumeC2.h, VolumeC2.mode, "
             "VolumeC2.fluid)") &&
        SameText(kVolumes[VolumeC2].enthalpyRate.name, "der(VolumeC2.h)") &&
        SameText(kVolumes[VolumeC2].enthalpyRate.numeratorText, "VolumeC2.BH") &&
        SameText(kVolumes[VolumeC2].enthalpyRate.denominatorText, "VolumeC2.V*VolumeC2.pro.d"),
    "volume texts");

}  // namespace

void VolumeEnthalpy(VolumeId volume, const double* X, double* F, double* W, const double* DP,
                    ModelInstanceData* data, const int* IUSER) {
  const Volume& v = kVolumes[volume];
  {
    // The inner block ends the call site's life right after the property call, before the scalar
    // equation runs under its own texts.
    CallSite site(v.propertiesCall);
    StoreFields(Fluid::Ph(W[v.pressure], X[v.enthalpy], arrayops::TruncateToInteger(W[v.mode]),
                          arrayops::TruncateToInteger(DP[v.fluid])),
                W + v.properties);
  }
  // Flows of 2, 1 and 1 at enthalpies 100, 50 and 20, less an outflow of 3 at 90, give 200 + 50 +
  // 20 - 270 = 0. The terms are taken in table order, since reordering a floating-point sum can
  // change its last bits.
  double balance = W[v.terms[0].flow] * W[v.terms[0].enthalpy];
  for (int i = 1; i < v.termCount; ++i) {
    const BalanceTerm& t = v.terms[i];
    const double term = W[t.flow] * W[t.enthalpy];
    balance = t.added ? balance + term : balance - term;
  }
  W[v.balance] = balance;
  // The denominator is the mass V * d, with d taken from the record stored above, so the property
  // call has to come first. A balance of 4000 with V = 2 and d = 1000 gives der(h) = 2.
  ScalarEquation(F[v.enthalpy], data->named.stepHistory[v.history], balance,
                 DP[v.volume] * W[v.properties + kDensityField], ScalarForm::Singular,
                 v.enthalpyRate, data, IUSER);
}
