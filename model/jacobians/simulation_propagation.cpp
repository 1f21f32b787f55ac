// The propagation of the records' pressure derivatives into the record rows of the c-side cells
// in the Jacobian chain of simulation.nonlinear[3] (model/jacobians/simulation_terms.h): one
// function over the table of the record groups.
#include "model/jacobians/simulation_chain.h"

#include "model/jacobians/exchanger_cell_family.h"
#include "model/jacobians/simulation_terms.h"

namespace {

// The group's temporaries that lie in [from, to), in slot order; the others are left as an
// earlier link wrote them, and read from there.
void PropagateRecord(const RecordGroup& g, const CellInputs& in, int from, int to) {
  const PropagationSide& x = kPropagationSides[g.side];
  ModelInstanceData* data = in.data;
  auto at = [data](int slot) { return MIDAt(data, slot); };
  int slot = g.first;
  auto put = [&](auto value) {
    if (slot >= from && slot < to) MIDAt(data, slot) = value();
    ++slot;
  };
  const int p = g.first;
  put([&] { return at(x.factor) * SimulationDerivativeRecord(data, g.record)[g.field]; });
  int loss[CSideCellCount + 1] = {};  // the slot of p ddp/dqm, by cell
  for (int j : x.order) {
    if (j > g.cell) continue;
    const PropagationCell& c = x.cells[j - 1];
    loss[j] = slot;
    put([&] { return at(c.lossByFlow) * at(p); });
    if (g.ownLast && j == g.cell) continue;
    if (x.stepwise)
      put([&] { return at(c.flowByViscosity) * at(loss[j]); });
    else
      put([&] { return at(c.flowByViscosity) * at(c.lossByFlow) * at(p); });
  }
  if (g.flowSum) {
    auto velocity = [&](int j) {
      return at(x.cells[j - 1].lossByVelocity) * at(p) * at(x.velocityRatio);
    };
    auto flow = [&](int j) { return at(loss[j]) * at(x.cells[j - 1].flowRatio); };
    int terms[CSideCellCount] = {}, earlier = 0;
    for (int j : x.order)
      if (j < g.cell) {
        if (g.split) {
          terms[earlier] = slot;
          put([&] { return velocity(j) + flow(j); });
        } else {
          terms[earlier] = j;
        }
        ++earlier;
      }
    const int sum = slot;
    put([&] {
      const double own = (velocity(g.cell) + flow(g.cell)) * -0.5;
      if (earlier == 0) return own;
      double others = 0.0;
      for (int e = 0; e < earlier; ++e) {
        if (g.split) {
          others = e == 0 ? at(terms[e]) : others + at(terms[e]);
        } else {
          others = e == 0 ? velocity(terms[e]) : others + velocity(terms[e]);
          others = others + flow(terms[e]);
        }
      }
      return own - others;
    });
    if (x.negation) put([&] { return at(sum) * -1.0; });
  }
  if (g.ownLast) {
    const PropagationCell& c = x.cells[g.cell - 1];
    put([&] { return at(c.flowByViscosity) * at(c.lossByFlow) * at(p); });
  }
}

}  // namespace

void simulation_chain::PropagateRecords(const CellInputs& in, int from, int to) {
  for (const RecordGroup& g : kRecordGroups)
    if (g.first + RecordGroupCount(g) > from && g.first < to) PropagateRecord(g, in, from, to);
}
