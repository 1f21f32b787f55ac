// simulation.nonlinear[2] (model/system_sim2.h).
#include "model/system_sim2.h"

#include "media/fluid.h"
#include "source/array_family.h"

namespace Fluid = ThermoSysPro::Properties::Fluid;

namespace {

// The tank's slots.
constexpr int kLevel = 45;          // X: Bache1.z
constexpr int kEnthalpy = 46;       // X: Bache1.h
constexpr int kDensity = 2299;      // W: Bache1.pro.d, the unknown
constexpr int kPressure = 2283;     // W: Bache1.P
constexpr int kMode = 2281;         // W: Bache1.mode
constexpr int kProperties = 2298;   // W: Bache1.pro, field f at kProperties + f
constexpr int kPressureAbove = 1003;  // DP: the pressure above the water
constexpr int kFluid = 1017;          // DP: Bache1.fluid
constexpr int kGravity = 1018;        // DP

constexpr const char* kPropertiesCall =
    "ThermoSysPro.Properties.Fluid.Ph(Bache1.P, Bache1.h, Bache1.mode, Bache1.fluid)";
constexpr const char* kDerivativeCall =
    "ThermoSysPro.Properties.Fluid.Ph:derf(Bache1.P, Bache1.h, Bache1.mode, Bache1.fluid, 1, 0)";

// The fields of a property record, in its order.
enum Field { T, d, u, s, cp, ddhp, ddph, duph, duhp, x };

// One bound test for a property record; field is the offset used both in the temporary record and
// from kProperties in W.
struct FieldBounds {
  Field field;
  AttributeBounds bounds;
};

// The attributes of the record, in the order they are tested.
constexpr FieldBounds kRecordBounds[] = {
    {cp, {"Bache1.pro_rec2.11_.cp >= 1E-009", 1e-9, "Bache1.pro_rec2.11_.cp <= 1E+060", 1e60}},
    {s, {"Bache1.pro_rec2.11_.s >= -1000000.0", -1e6, "Bache1.pro_rec2.11_.s <= 1000000.0", 1e6}},
    {u, {"Bache1.pro_rec2.11_.u >= -100000000.0", -1e8, "Bache1.pro_rec2.11_.u <= 100000000.0",
         1e8}},
    {d, {"Bache1.pro_rec2.11_.d >= 1E-009", 1e-9, "Bache1.pro_rec2.11_.d <= 100000.0", 1e5}},
    {T, {"Bache1.pro_rec2.11_.T >= 200.0", 200.0, "Bache1.pro_rec2.11_.T <= 6000.0", 6000.0}},
    {x, {"Bache1.pro_rec2.11_.x >= 0.0", 0.0, "Bache1.pro_rec2.11_.x <= 1.0", 1.0}},
};

// The fields copied into Bache1.pro, in order, each tested after its copy; d is the unknown.
constexpr FieldBounds kCopies[] = {
    {x, {"Bache1.pro.x >= 0.0", 0.0, "Bache1.pro.x <= 1.0", 1.0}},
    {duhp, {}},
    {duph, {}},
    {ddph, {}},
    {ddhp, {}},
    {cp, {"Bache1.pro.cp >= 1E-009", 1e-9, "Bache1.pro.cp <= 1E+060", 1e60}},
    {s, {"Bache1.pro.s >= -1000000.0", -1e6, "Bache1.pro.s <= 1000000.0", 1e6}},
    {u, {"Bache1.pro.u >= -100000000.0", -1e8, "Bache1.pro.u <= 100000000.0", 1e8}},
    {T, {"Bache1.pro.T >= 200.0", 200.0, "Bache1.pro.T <= 6000.0", 6000.0}},
};

// W and DP hold only doubles, so the mode and fluid numbers are turned into integers here before
// each property call.
int ModeOf(const double* W) { return arrayops::TruncateToInteger(W[kMode]); }
int FluidOf(const double* DP) { return arrayops::TruncateToInteger(DP[kFluid]); }

}  // namespace

// Closes a loop on the density: the guess in W gives a mid-level pressure, Ph gives the density at
// that pressure, and the residual is their difference, zero once both agree.
void TankDensityResidual(NonlinearSolve& sys, const double* DP) {
  double* W = sys.W;
  const double* X = sys.X;
  AssertBounds(W[kDensity], kTankDensityBounds);
  // Half the level's liquid column is added to the pressure above it. With 100000 above, density
  // 998, gravity 9.81 and level 2, this gives 100000 + 499 * 9.81 * 2 = 109790.38.
  W[kPressure] = DP[kPressureAbove] + ((0.5 * W[kDensity]) * DP[kGravity]) * X[kLevel];
  RuntimeSectionReset();
  AssertMin(W[kPressure], 0.0, "Bache1.P >= 0.0");
  double* record = Derivatives2Temporaries(sys.data) + b2TankRecord;
  {
    CallSite site(kPropertiesCall);
    StoreFields(Fluid::Ph(W[kPressure], X[kEnthalpy], ModeOf(W), FluidOf(DP)), record);
  }
  // The whole record is tested before its first field is copied into Bache1.pro.
  for (const FieldBounds& b : kRecordBounds) AssertBounds(record[b.field], b.bounds);
  // d must stay out of this list: its slot 2298 + 1 is the unknown itself, and copying it would
  // overwrite the guess and make the residual zero at any density.
  for (const FieldBounds& c : kCopies) {
    W[kProperties + c.field] = record[c.field];
    AssertBounds(W[kProperties + c.field], c.bounds);
  }
  sys.store.residuals[0] = W[kDensity] - record[d];
}

// Reads the pressure that TankDensityResidual left in W, so it must follow a residual evaluation
// at the same density.
int TankDensityJacobian(NonlinearSolve& sys, const double* DP) {
  const double* W = sys.W;
  const double* X = sys.X;
  double* derivative = Derivatives2Temporaries(sys.data) + b2TankDerivativeRecord;
  {
    CallSite site(kDerivativeCall);
    // The seeds 1.0 and 0.0 vary the pressure and hold the enthalpy, so derivative[d] is the
    // density's slope by pressure alone.
    StoreFields(Fluid::Ph_derf(W[kPressure], X[kEnthalpy], ModeOf(W), FluidOf(DP), 1.0, 0.0),
                derivative);
  }
  // Chain rule through the pressure, which changes by 0.5 * gravity * level per unit of density.
  // With a slope of 4.5e-7, level 2 and gravity 9.81, the entry is 1 - 4.4145e-6, just below 1.
  sys.store.jacobian[0] = 1.0 - ((0.5 * derivative[d]) * X[kLevel]) * DP[kGravity];
  return 0;
}

bool SolveTankDensity(ModelInstanceData* data, double* X, double* W, const double* DP,
                      int* IUSER, int* QiErr) {
  // The callbacks receive only the solve state, so each lambda captures the DP pointer to reach
  // the parameters.
  return SolveNonlinearSystem(
      kTankDensitySystem, data, X, W, IUSER, QiErr,
      [DP](NonlinearSolve& s) { TankDensityResidual(s, DP); },
      [DP](NonlinearSolve& s) { return TankDensityJacobian(s, DP); });
}
