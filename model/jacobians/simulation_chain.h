// The analytic Jacobian chain of simulation.nonlinear[3] (the water network of the loop), four
// links: link 1 (dsmodelSimulationJacobian) makes the 24 derivative records by pressure and the
// temporaries 22874 to 23123, link 2 the temporaries 23124 to 23311 and the first 61 entries,
// links 3 and 4 the other entries of the structure (model/jacobians/sim3_structure.h), 250 and 48, as
// straight-line statements. Every temporary is written once per call, in slot order; no entry
// is written before every temporary is formed, so a failure leaves the caller's zeros.
#pragma once

#include "model/jacobians/sim3_structure.h"
#include "model/kit/jacobian_chain.h"
#include "model/kit/property_record.h"
#include "model/simulation/system3.h"

int dsmodelSimulationJacobian(CHAIN_LINK_PARAMS);
int dsmodelSimulationJacobianPart2(CHAIN_LINK_PARAMS);
int dsmodelSimulationJacobianPart3(CHAIN_LINK_PARAMS);
int dsmodelSimulationJacobianPart4(CHAIN_LINK_PARAMS);

static_assert(Simulation3JacobianSize == Simulation3UnknownCount, "the matrix of the network");

constexpr int SimulationRecordCount = 24;
constexpr int SimulationJacobianPart2TempMID = 23124;  // the first temporary of link 2
constexpr int SimulationJacobianTempEnd = 23312;       // one past the last temporary

// Derivative record m (0 to 23) by pressure, at MID[126490 + 10 m].
inline double* SimulationDerivativeRecord(ModelInstanceData* data, int m) {
  return MIDPointer(data, SimulationDerivativeRecordsMID + RecordFieldCount * m);
}

// The 24 derivative records, m = 0 to 23, each at the arguments of the residual evaluation's
// record m, under its call text.
void SimulationDerivativeRecords(ModelInstanceData* data, const double* X, const double* W,
                                 const double* DP);
