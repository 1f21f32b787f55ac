// Link 2 of the Jacobian chain of simulation.nonlinear[3] (model/simulation_jacobian.h): the
// record rows 12 to 40, each its own unknown less the record field's pressure derivative times
// the sensitivity of the record's mean pressure; then the first stretch of entries.
#include "model/simulation_jacobian.h"

#include "model/exchanger_cside.h"
#include "model/pressure_losses.h"
#include "model/pump_heads.h"
#include "model/system_sim3.h"

namespace {

constexpr int N = Simulation3JacobianSize;
constexpr int FirstRecordRow = 12;

struct RecordRow {
  int unknown;  // the row's own unknown
  int record;   // m
  RecordField field;
};

// The record whose fields hold W slot w, and the field.
constexpr RecordRow RecordOf(int unknown) {
  const int w = kNetworkUnknowns[unknown].slot;
  auto in = [w](int fields) { return w >= fields && w < fields + RecordFieldCount; };
  auto row = [&](int fields, int m) {
    return RecordRow{unknown, m, static_cast<RecordField>(w - fields)};
  };
  for (const CSideChain& x : kCSides)
    for (const CSideCell& c : x.cells)
      if (in(c.proc)) return row(c.proc, c.record);
  for (const NetworkLoss& l : kNetworkLosses)
    if (in(l.properties.fields)) return row(l.properties.fields, l.properties.record);
  for (const NetworkPump& p : kNetworkPumps)
    if (in(p.properties.fields)) return row(p.properties.fields, p.properties.record);
  return {unknown, -1, FieldT};
}

constexpr std::array<RecordRow, N - FirstRecordRow> kRecordRows = [] {
  std::array<RecordRow, N - FirstRecordRow> r{};
  for (int i = FirstRecordRow; i < N; ++i)
    r[i - FirstRecordRow] = RecordOf(sim3structure::kOwnUnknowns[i - FirstRecordRow]);
  return r;
}();
static_assert(
    [] {
      for (const RecordRow& r : kRecordRows)
        if (r.record < 0 || r.record >= SimulationRecordCount ||
            (r.field != FieldT && r.field != FieldD))
          return false;
      return true;
    }(),
    "each record row compares its unknown with the T or d of a record");

}  // namespace

void WriteSimulationEntries(ModelInstanceData* data, double* jacobian, Simulation3Stretch stretch) {
  for (int k = stretch.first; k < stretch.end; ++k) {
    const Simulation3Position p = kSimulation3Positions[k];
    jacobian[JacobianPosition(p.row, p.column, N)] = SimulationResidualRow(data, p.row)[p.column];
  }
}

int dsmodelSimulationJacobianPart2(CHAIN_LINK_PARAMS) {
  MODEL_BLOCK_ARGS_USED;
  (void)n;
  for (int i = FirstRecordRow; i < N; ++i) {
    const RecordRow& r = kRecordRows[i - FirstRecordRow];
    const double slope = SimulationDerivativeRecord(modelData, r.record)[r.field];
    const double* pressure = SimulationRecordPressure(modelData, r.record);
    double* row = SimulationResidualRow(modelData, i);
    for (int j = 0; j < N; ++j) row[j] = (j == r.unknown ? 1.0 : 0.0) - slope * pressure[j];
  }
  WriteSimulationEntries(modelData, jacobian, kSimulation3Link2);
  return ChainResult(dsmodelSimulationJacobianPart3(CHAIN_LINK_ARGS));
}
