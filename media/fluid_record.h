// The property record of every pressure-enthalpy front end (IF97 water and steam, the
// simplified water model, the refrigerant), passed on by the fluid dispatch and consumed by
// the model equations. Derivative functions return the same layout holding, field by field,
// the directional derivative of the corresponding property.
#pragma once

struct FluidPropertiesPh {
  double T;     // temperature, K                                        (declared 200 to 6000)
  double d;     // density, kg/m3                                        (declared 1E-009 to 100000.0)
  double u;     // specific internal energy, J/kg                        (declared -1e8 to 1e8)
  double s;     // specific entropy, J/(kg K)                            (declared -1e6 to 1e6)
  double cp;    // specific heat capacity at constant pressure, J/(kg K) (declared 1E-009 to 1E+060)
  double ddhp;  // (dd/dh) at constant p, kg s2/m5
  double ddph;  // (dd/dp) at constant h, s2/m2
  double duph;  // (du/dp) at constant h, m3/kg
  double duhp;  // (du/dh) at constant p, 1
  double x;     // vapour mass fraction, 1                               (declared 0 to 1)
};

// Start value of a property record: T = 288.15 K, every other field 0.
constexpr FluidPropertiesPh FluidPropertiesPhStart{288.15, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Start value of a derivative record: 0 in all ten fields, T included.
constexpr FluidPropertiesPh FluidPropertiesPhDerivativeStart{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The ten fields in the record's order into to[0] .. to[9]: the model keeps a record as ten
// consecutive doubles (the temporaries of a property call, or a component's W slots).
constexpr int FluidPropertiesPhFieldCount = 10;
inline void StoreFields(const FluidPropertiesPh& r, double* to) {
  const double fields[FluidPropertiesPhFieldCount] = {r.T,    r.d,    r.u,    r.s,    r.cp,
                                                      r.ddhp, r.ddph, r.duph, r.duhp, r.x};
  for (int f = 0; f < FluidPropertiesPhFieldCount; ++f) to[f] = fields[f];
}
