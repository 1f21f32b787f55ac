// The analytic Jacobian chain of simulation.nonlinear[3] (the water network of the loop):
// link 1 (dsmodelSimulationJacobian) makes the 24 derivative records by pressure and the 20
// viscosity derivatives of the c-side cells, the partials of the cells, valves, pressure
// losses and pumps, and carries the unknowns' sensitivities along the network's equations in
// the order of its residual evaluation, down to the component residuals 0 to 11 and to the
// mean pressures of the 24 records; link 2 closes the record rows 12 to 40; links 2, 3 and 4
// then write the 359 entries of the structure (model/sim3_structure.h) into the matrix. No
// entry is written before every derivative is formed, so a failure leaves the caller's zeros.
//
// A sensitivity is the row of the partials of one quantity by the 41 unknowns; those of the
// residuals and of the record pressures lie in the chain's work space between the links.
#pragma once

#include <array>

#include "model/jacobian_chain.h"
#include "model/property_record.h"
#include "model/sim3_structure.h"
#include "model/system_sim3.h"

int dsmodelSimulationJacobian(CHAIN_LINK_PARAMS);
int dsmodelSimulationJacobianPart2(CHAIN_LINK_PARAMS);
int dsmodelSimulationJacobianPart3(CHAIN_LINK_PARAMS);
int dsmodelSimulationJacobianPart4(CHAIN_LINK_PARAMS);

using Sensitivity = std::array<double, Simulation3JacobianSize>;
static_assert(Simulation3JacobianSize == Simulation3UnknownCount, "the matrix of the network");

// The column of the unknown in W slot w, -1 for none.
constexpr int SimulationColumn(int w) {
  for (int j = 0; j < Simulation3UnknownCount; ++j)
    if (kNetworkUnknowns[j].slot == w) return j;
  return -1;
}

// The sensitivity of an unknown itself.
inline Sensitivity UnitSensitivity(int column) {
  Sensitivity s{};
  s[column] = 1.0;
  return s;
}
// The sensitivity of the unknown in W slot w.
inline Sensitivity UnknownSensitivity(int w) { return UnitSensitivity(SimulationColumn(w)); }
// fa a + fb b, column by column.
inline Sensitivity Combined(double fa, const Sensitivity& a, double fb, const Sensitivity& b) {
  Sensitivity s;
  for (int j = 0; j < Simulation3JacobianSize; ++j) s[j] = fa * a[j] + fb * b[j];
  return s;
}
inline Sensitivity Scaled(double f, const Sensitivity& a) {
  Sensitivity s;
  for (int j = 0; j < Simulation3JacobianSize; ++j) s[j] = f * a[j];
  return s;
}
inline Sensitivity Sum(const Sensitivity& a, const Sensitivity& b) {
  return Combined(1.0, a, 1.0, b);
}
inline Sensitivity Difference(const Sensitivity& a, const Sensitivity& b) {
  return Combined(1.0, a, -1.0, b);
}

constexpr int SimulationRecordCount = 24;
constexpr int SimulationJacobianTempEnd = 23312;  // one past the last chain temporary

// The chain's temporary at MID[slot], slot 22874 to 23311.
template <int slot>
double& SimulationTemp(ModelInstanceData* data) {
  static_assert(slot >= SimulationJacobianTempMID && slot < SimulationJacobianTempEnd,
                "not a temporary of the chain");
  return MIDAt(data, slot);
}

// Derivative record m (0 to 23) by pressure, at MID[126490 + 10 m].
inline double* SimulationDerivativeRecord(ModelInstanceData* data, int m) {
  return MIDPointer(data, SimulationDerivativeRecordsMID + RecordFieldCount * m);
}

// A term the chain keeps at MID[slot] (no place: slot -1), returned.
inline double Kept(ModelInstanceData* data, int slot, double value) {
  if (slot >= 0) MIDAt(data, slot) = value;
  return value;
}
constexpr bool IsSimulationTemp(int slot) {
  return slot == -1 || (slot >= SimulationJacobianTempMID && slot < SimulationJacobianTempEnd);
}

// The work space: the residuals' rows, then the sensitivities of the records' pressures.
constexpr int SimulationRowsOffset = 0;
constexpr int SimulationRecordPressuresOffset =
    SimulationRowsOffset + Simulation3JacobianSize * Simulation3JacobianSize;
static_assert(SimulationRecordPressuresOffset + SimulationRecordCount * Simulation3JacobianSize <=
                  BlockTemporariesSize,
              "the chain's work space fits its region");
inline double* SimulationResidualRow(ModelInstanceData* data, int row) {
  return BlockTemporaries(data, BlockSimulationJacobian) + SimulationRowsOffset +
         Simulation3JacobianSize * row;
}
inline double* SimulationRecordPressure(ModelInstanceData* data, int m) {
  return BlockTemporaries(data, BlockSimulationJacobian) + SimulationRecordPressuresOffset +
         Simulation3JacobianSize * m;
}

// The c sides of both exchangers (model/simulation_jacobian_cells.cpp): the partials of every
// cell, each into its place, and the sensitivities of the cells' mean pressures (into the
// work space) and of the pressures at both series valves' inlets, from the sensitivities of
// the sides' flows VolumeD2.Cs1.Q and VolumeD2.Cs3.Q.
void SimulationCSides(ModelInstanceData* data, const double* W, const double* DP,
                      const Sensitivity& d1Flow, const Sensitivity& d2Flow, Sensitivity& d1Outlet,
                      Sensitivity& d2Outlet);

// The chain at the network solve's iterate, on the solve's record and arrays, into the
// solve's matrix (zeroed by the solve). The block arguments no link reads are not handed on.
int NetworkJacobian(NonlinearSolve& s, const double* DP);

// Writes the entries [stretch.first, stretch.end) of the structure from the residuals' rows.
void WriteSimulationEntries(ModelInstanceData* data, double* jacobian, Simulation3Stretch stretch);
