// The tank's density equations (model/plant/tank_density.h).
#include "model/plant/tank_density.h"

#include "media/fluid.h"
#include "model/kit/property_results.h"
#include "source/array_family.h"
#include "source/context.h"

using namespace tank_density;

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;

#define ZEN_PH_ARGUMENTS "(Bache1.P, Bache1.h, Bache1.mode, Bache1.fluid"
constexpr const char* kPhCall = "ThermoSysPro.Properties.Fluid.Ph" ZEN_PH_ARGUMENTS ")";
constexpr const char* kPhByPressureCall =
    "ThermoSysPro.Properties.Fluid.Ph:derf" ZEN_PH_ARGUMENTS ", 1, 0)";
#undef ZEN_PH_ARGUMENTS

int ModeOf(const double* W) { return arrayops::TruncateToInteger(W[Mode]); }
int FluidOf(const double* DP) { return arrayops::TruncateToInteger(DP[FluidNumber]); }

}  // namespace

void TankDensityEquations(NonlinearSolve& s, const double* DP, double* record,
                          const RecordChecks& recordChecks, SectionResets resets) {
  const bool released = resets == SectionResets::Released;
  const double* X = s.X;
  double* W = s.W;
  AssertBounds(W[Density], kDensityBounds);

  // Half of the liquid column weighs on mid-level: with 100000 above the liquid, d = 1000, g =
  // 9.81 and z = 2 the pressure is 109810. It depends on the unknown d, which makes the density
  // equation implicit.
  W[Pressure] = DP[SurfacePressure] + ((0.5 * W[Density]) * DP[Gravity]) * X[Level];
  RuntimeSectionReset();
  AssertMin(W[Pressure], 0.0, "Bache1.P >= 0.0");
  {
    CallSite site(kPhCall);
    StoreFields(kept::Ph(site, W[Pressure], X[Enthalpy], ModeOf(W), FluidOf(DP)), record);
  }
  if (released) RuntimeSectionReset();
  CheckRecord(record, recordChecks);
  // Both tables skip d on purpose: copying it would overwrite the solver's unknown with the
  // record's density, and the residual below would be zero for any guess.
  if (released)
    CopyRecordFields(record, W + Properties, kProperties);
  else
    CopyRecordFields(record, W + Properties, kPropertiesKept.fields);

  s.store.residuals[0] = W[Density] - record[FieldD];
  if (released) RuntimeSectionReset();
}

int TankDensitySlope(NonlinearSolve& s, const double* DP, double* byPressure) {
  const double* X = s.X;
  const double* W = s.W;
  {
    CallSite site(kPhByPressureCall);
    // The seeds 1.0 and 0.0 differentiate along pressure with the enthalpy held fixed. W[Pressure]
    // is read as TankDensityEquations left it, so that must have run at the same density.
    StoreFields(Fluid::Ph_derf(W[Pressure], X[Enthalpy], ModeOf(W), FluidOf(DP), 1.0, 0.0),
                byPressure);
  }
  s.store.jacobian[0] = 1.0 - ((0.5 * byPressure[FieldD]) * X[Level]) * DP[Gravity];
  return 0;
}
