// The enthalpy balance of a volume (model/volume_balance.h).
#include "model/volume_balance.h"

#include "media/fluid.h"
#include "source/array_family.h"

void VolumeBalance(const VolumeMember& v, ModelInstanceData* data, const double* X,
                   const double* DP, double* F, double* W, const int* IUSER) {
  FluidPropertiesPh pro;
  {
    CallSite site(v.callText);
    pro = ThermoSysPro::Properties::Fluid::Ph(W[v.pressure], X[v.state],
                                              arrayops::TruncateToInteger(W[v.mode]),
                                              arrayops::TruncateToInteger(DP[v.fluid]));
  }
  StorePropertyRecord(pro, W + v.properties);
  double bh = W[v.terms[0].flow] * W[v.terms[0].enthalpy];
  for (int i = 1; i < v.termCount; ++i) {
    const double term = W[v.terms[i].flow] * W[v.terms[i].enthalpy];
    bh = v.terms[i].outflow ? bh - term : bh + term;
  }
  W[v.balance] = bh;
  ScalarEquation(F[v.state], data->named.stepHistory[v.history], W[v.balance],
                 DP[v.volume] * W[v.properties + 1], ScalarForm::Singular, v.text, data, IUSER);
}
