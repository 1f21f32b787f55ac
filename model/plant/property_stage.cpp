// The property stage of a component inside an algebraic system (model/plant/property_stage.h).
#include "model/plant/property_stage.h"

#include "media/fluid.h"
#include "model/kit/property_results.h"
#include "source/array_family.h"
#include "source/context.h"

namespace Fluid = ThermoSysPro::Properties::Fluid;

// Mode and fluid index are held as doubles, hence the truncation before the call. The whole record
// is stored before its first check, so a failed check leaves the new values in stored.
void EvaluateStage(const PropertyStage& p, const double* DP, double* W, double* stored) {
  FluidPropertiesPh r;
  {
    // The inner braces end the CallSite right after the property call, so the copies and checks
    // below run outside it.
    CallSite site(p.callText);
    r = kept::Ph(site, W[p.pressure], W[p.enthalpy], arrayops::TruncateToInteger(W[p.mode]),
                 arrayops::TruncateToInteger(DP[p.fluid]));
  }
  StoreFields(r, stored + p.record);
  RuntimeSectionReset();
  const PropertyBounds& b = p.recordBounds;
  AssertBounds(r.cp, b.cp);
  AssertBounds(r.s, b.s);
  AssertBounds(r.u, b.u);
  AssertBounds(r.d, b.d);
  AssertBounds(r.T, b.T);
  AssertBounds(r.x, b.x);
  // The fields x, the four derivatives and cp, s, u, T (and d), each checked after its copy.
  const PropertyBounds& f = p.fieldBounds;
  double* pro = W + p.properties;
  pro[9] = r.x;
  RuntimeSectionReset();
  AssertBounds(pro[9], f.x);
  pro[8] = r.duhp;
  RuntimeSectionReset();
  pro[7] = r.duph;
  pro[6] = r.ddph;
  pro[5] = r.ddhp;
  pro[4] = r.cp;
  AssertBounds(pro[4], f.cp);
  pro[3] = r.s;
  RuntimeSectionReset();
  AssertBounds(pro[3], f.s);
  pro[2] = r.u;
  RuntimeSectionReset();
  AssertBounds(pro[2], f.u);
  pro[0] = r.T;
  RuntimeSectionReset();
  AssertBounds(pro[0], f.T);
  // When the system solves for the density, pro[1] holds the solver's own value and must not be
  // overwritten; the record's d has still been checked above.
  if (!p.copiesDensity) return;
  pro[1] = r.d;
  RuntimeSectionReset();
  AssertBounds(pro[1], f.d);
}

// The seeds 1.0 and 0.0 move the pressure alone, so .d is the derivative at constant enthalpy.
double DensityAlongPressure(const PropertyStage& p, const double* DP, const double* W) {
  CallSite site(p.derivativeCallText);
  return Fluid::Ph_derf(W[p.pressure], W[p.enthalpy], arrayops::TruncateToInteger(W[p.mode]),
                        arrayops::TruncateToInteger(DP[p.fluid]), 1.0, 0.0)
      .d;
}

