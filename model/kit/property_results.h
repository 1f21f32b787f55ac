// Property results within one model call. The nonlinear solves evaluate their residuals again
// and again at the same pressures and enthalpies, and most water-property and viscosity calls of
// a model call repeat an earlier call of the same call with bit-identical arguments. The
// instance's model data keeps the results of the current call's last distinct argument sets in
// small tables keyed by the arguments' bits; the model function empties them when a call
// starts. A result is kept only once its call has returned: a call that fails ends the model
// call before anything is kept, so the same failing call fails again, with its own messages,
// every time it is made.
//
// The functions are pure, so a kept result is the very value the call would return, bit for
// bit, whichever model call computed it: a record copied back whole (an FMU state) keeps giving
// right results. Outside a model call of an instance (no instance on the thread's context, or
// none of its calls started yet) every call is computed.
//
// Covered: IF97 Water_Ph, called directly or through the fluid dispatch Ph for water and steam
// (one table: the dispatch returns Water_Ph's record unchanged), and visc_dT. Their derivative
// functions and the conductivity rarely repeat within a call and are always computed.
#pragma once

#include <cstdint>

#include "media/fluid_record.h"

class CallSite;
struct ModelInstanceData;

// Slots per table (a power of two) and the slots tried from a key's first before the first is
// overwritten.
constexpr int PropertyResultSlots = 256;
constexpr int PropertyResultProbes = 4;

struct WaterPhKey {
  uint64_t p, h;
  int32_t mode;
};
struct WaterPhResult {
  WaterPhKey key;
  uint32_t call;  // the model call that kept it
  FluidPropertiesPh value;
};

struct ViscosityKey {
  uint64_t d, T;
};
struct ViscosityResult {
  ViscosityKey key;
  uint32_t call;
  double value;
};

struct PropertyResults {
  uint32_t call;  // the number of the running model call; 0 before the first
  WaterPhResult waterPh[PropertyResultSlots];
  ViscosityResult viscosity[PropertyResultSlots];
};

// Empties the instance's tables: a new model call starts.
void PropertyResultsNewCall(ModelInstanceData* data);

// The property functions of the equations, called at a call site, through the tables of the
// instance whose model call runs on the site's thread; after the site, the same arguments and
// results as the functions they stand for.
namespace kept {

// ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph
FluidPropertiesPh Water_Ph(const CallSite& site, double p, double h, int mode);
// ThermoSysPro.Properties.Fluid.Ph; fluids other than water and steam are always computed.
FluidPropertiesPh Ph(const CallSite& site, double P, double h, int32_t mode, int32_t fluid);
// ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT
double visc_dT(const CallSite& site, double d, double T);

}  // namespace kept
