// The check valves ClapetDP0_1 to ClapetDP0_3 between the pumps and VolumeC1: the when-clause
// of each valve's open state, and the enthalpy that each carries into the volume.
#pragma once

#include "model/kit/model_data.h"

enum CheckValveId { ClapetDP0_1, ClapetDP0_2, ClapetDP0_3 };
constexpr int CheckValveCount = 3;

// when {pre(tferme), pre(touvert)} then open := pre(touvert): a vector when-clause over the
// valve's two latches, the pre values truncated to integers; its temporaries are released
// after the clause.
void CheckValveOpenState(CheckValveId id, ModelInstanceData* data, double* W);

// The valve's inlet of VolumeC1 (ClapetDP0_1 feeds Ce1, _2 Ce2, _3 Ce3, relations 39, 40 and
// 31): the relation "Q > 0" on its flow; the enthalpy on the valve's pump side C1.h_vol as a
// scalar equation from its step-history entry, the pump's outlet 2 h_pump - VolumeD1.h while
// fluid enters, else VolumeC1.h; the inlet's enthalpy, that value while fluid enters, else
// VolumeC1.h; and the enthalpy at the pump's suction outlet of VolumeD1,
// 2 h_pump - the inlet's. temporaries: the relation's value as 1.0 or 0.0, then the
// if-expressions a (1.0 while fluid enters, else 0.0) and m (+1.0, else -1.0).
constexpr int CheckValveInletTemporaryCount = 3;
void CheckValveInletEnthalpy(CheckValveId id, double* temporaries, ModelInstanceData* data,
                             const double* X, double* W, double* Z, const int* IUSER);

// In the residual chain of initialization.nonlinear[2], where C1.h_vol is not solved: the
// inlet's relation, its truth kept as 1.0 or 0.0 in HelperVar[truth], and the inlet's
// enthalpy, C1.h_vol while fluid enters, else VolumeC1.h.
void CheckValveChainInlet(CheckValveId id, int truth, ModelInstanceData* data, const double* X,
                          double* W, double* Z, const int* IUSER);

// deltaP := C1.P - VolumeC1.P.
void CheckValvePressureDifference(CheckValveId id, double* W);
