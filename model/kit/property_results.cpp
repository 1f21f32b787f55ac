// Property results within one model call (model/kit/property_results.h).
#include "model/kit/property_results.h"

#include <cstring>

#include "media/fluid.h"
#include "media/water_if97.h"
#include "model/kit/model_data.h"
#include "model/kit/sections.h"
#include "source/context.h"

namespace {

namespace Fluid = ThermoSysPro::Properties::Fluid;
namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;
namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

static_assert((PropertyResultSlots & (PropertyResultSlots - 1)) == 0, "a power of two");
static_assert(PropertyResultProbes <= PropertyResultSlots, "probes within the table");

uint64_t Bits(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

bool operator==(const WaterPhKey& a, const WaterPhKey& b) {
  return a.p == b.p && a.h == b.h && a.mode == b.mode;
}
bool operator==(const ViscosityKey& a, const ViscosityKey& b) {
  return a.d == b.d && a.T == b.T;
}

// The first slot of a key: the high bits of a product that mixes every bit of the arguments
// (neighbouring arguments differ in their last bits).
constexpr int kSlotBits = __builtin_ctz(PropertyResultSlots);
uint32_t FirstSlot(uint64_t a, uint64_t b, uint64_t c) {
  const uint64_t mixed = ((a * 0x9E3779B97F4A7C15ull) ^ b ^ (c << 32)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<uint32_t>(mixed >> (64 - kSlotBits));
}
uint32_t FirstSlot(const WaterPhKey& k) {
  return FirstSlot(k.p, k.h, static_cast<uint32_t>(k.mode));
}
uint32_t FirstSlot(const ViscosityKey& k) { return FirstSlot(k.d, k.T, 0); }

// The tables of the instance whose model call runs on the site's thread, or null.
PropertyResults* Current(const CallSite& site) {
  ModelInstanceHeader* head = site.Context()->instanceData.load(std::memory_order_relaxed);
  if (head == nullptr) return nullptr;
  PropertyResults& r = reinterpret_cast<ModelInstanceData*>(head)->named.propertyResults;
  return r.call != 0 ? &r : nullptr;
}

// The result kept for key in this call, else compute()'s, kept once it has returned. Within a
// call no slot is emptied, so a key lies in the first free slot its probes met when it was
// kept: the search ends at the first slot of another call.
template <typename Entry, size_t N, typename Key, typename Compute>
auto Kept(Entry (&table)[N], uint32_t call, const Key& key, Compute compute) {
  const uint32_t first = FirstSlot(key);
  Entry* slot = &table[first];
  for (int k = 0; k < PropertyResultProbes; ++k) {
    Entry& e = table[(first + k) & (N - 1)];
    if (e.call != call) {
      slot = &e;
      break;
    }
    if (e.key == key) return e.value;
  }
  const auto value = compute();
  slot->key = key;
  slot->call = call;
  slot->value = value;
  return value;
}

}  // namespace

void PropertyResultsNewCall(ModelInstanceData* data) {
  PropertyResults& r = data->named.propertyResults;
  if (++r.call != 0) return;
  // The count went round: forget every stamp, then number the calls from 1 again.
  for (WaterPhResult& e : r.waterPh) e.call = 0;
  for (ViscosityResult& e : r.viscosity) e.call = 0;
  r.call = 1;
}

namespace kept {

FluidPropertiesPh Water_Ph(const CallSite& site, double p, double h, int mode) {
  PropertyResults* r = Current(site);
  if (r == nullptr) return IF97::Water_Ph(p, h, mode);
  return Kept(r->waterPh, r->call, WaterPhKey{Bits(p), Bits(h), mode},
              [&] { return IF97::Water_Ph(p, h, mode); });
}

FluidPropertiesPh Ph(const CallSite& site, double P, double h, int32_t mode, int32_t fluid) {
  PropertyResults* r = fluid == Fluid::FluidWaterSteam ? Current(site) : nullptr;
  if (r == nullptr) return Fluid::Ph(P, h, mode, fluid);
  return Kept(r->waterPh, r->call, WaterPhKey{Bits(P), Bits(h), mode},
              [&] { return Fluid::Ph(P, h, mode, fluid); });
}

double visc_dT(const CallSite& site, double d, double T) {
  PropertyResults* r = Current(site);
  if (r == nullptr) return Transport::visc_dT(d, T);
  return Kept(r->viscosity, r->call, ViscosityKey{Bits(d), Bits(T)},
              [&] { return Transport::visc_dT(d, T); });
}

}  // namespace kept
