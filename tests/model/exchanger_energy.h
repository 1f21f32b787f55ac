// The energy sum over the cells of EchangeurAPlaques1D2, for the tests of the block on the
// record and through the unit.
#pragma once

#include <cmath>

namespace modeltest {

// What the ten balances store, 0.2 V d der(H) summed over both sides, and the enthalpy flows
// at the exchanger's four ends (the cells' heat flows cancel); magnitudes sums the terms'
// magnitudes, the scale of the sum's rounding. W(k) gives W[k].
struct ExchangerEnergy {
  double stored = 0, flows = 0, magnitudes = 0;
};
template <typename Values>
ExchangerEnergy ExchangerEnergySum(const double* F, Values W, double Vc, double Vf) {
  ExchangerEnergy e;
  for (int k = 1; k <= 5; ++k) {
    const double f = 0.2 * Vf * W(837 + 10 * k) * F[20 + k];  // prof[k].d, der(Hmf[k])
    const double c = 0.2 * Vc * W(787 + 10 * k) * F[15 + k];  // proc[k].d, der(Hmc[k])
    e.stored += f + c;
    e.magnitudes += std::fabs(f) + std::fabs(c);
  }
  const double Qcf = W(738), Q = W(174);
  // Qcf[1] (Hcf[6] - Hcf[1]) on side f, VolumeD2.Cs3.Q (VolumeD2.Cs3.h - VolumeC2.Ce1.h) on c.
  const double ends[] = {Qcf * W(744), -Qcf * W(739), Q * W(175), -Q * W(195)};
  for (double t : ends) {
    e.flows += t;
    e.magnitudes += std::fabs(t);
  }
  return e;
}

}  // namespace modeltest
