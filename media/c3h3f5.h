// The refrigerant C3H3F5 from pressure and specific enthalpy by fitted correlations. The record
// holds T, d, s and x; u, cp and the four derivative fields stay 0. Only the fluid dispatch and
// the tests use this header.
#pragma once

#include "media/fluid_record.h"

namespace ThermoSysPro::Properties::C3H3F5 {

FluidPropertiesPh C3H3F5_Ph(double P, double h);

// The derivative of C3H3F5_Ph along the seeds (P_der, h_der), taking every branch and every
// saturation replacement from the values at (P, h).
FluidPropertiesPh C3H3F5_Ph_der(double P, double h, double P_der, double h_der);

}  // namespace ThermoSysPro::Properties::C3H3F5
