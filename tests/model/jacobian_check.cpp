/*
 * Checks an analytic Jacobian against difference quotients of the same system's residuals, and its
 * structure table against the residuals alone. A System carries the callbacks and the slots of the
 * unknowns. CentralDifferences, SolverQuotients and AnalyticMatrix evaluate it at x and leave the
 * call as they found it; Compare and StructureFindings then work on the resulting matrices without
 * touching the call.
 */
#include "jacobian_check.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "model/initial/system2.h"
#include "model/jacobians/init2_structure.h"
#include "solvers/kavnl_internal.h"

namespace jacobiantest {

namespace {

using modeltest::ModelCall;

static_assert(std::is_trivially_copyable<ModelInstanceData>::value, "the record is copied whole");

// Two one-sided quotients disagree by more than this share, beyond the rounding, when a
// switch lies between them.
constexpr double SwitchShare = 1e-3;

// The record and the model arrays as they were when the harness began.
class Snapshot {
 public:
  explicit Snapshot(ModelCall& call)
      : call_(call),
        data_(new ModelInstanceData),
        X_(call.X),
        XD_(call.XD),
        F_(call.F),
        Y_(call.Y),
        W_(call.W),
        Z_(call.Z),
        DUSER_(call.DUSER),
        IUSER_(call.IUSER),
        QiErr_(call.QiErr),
        callStatus_(call.callStatus) {
    std::memcpy(data_.get(), call.data.get(), sizeof(ModelInstanceData));
  }
  // Restoring here covers the early returns of the functions that hold a snapshot. The call is
  // kept by reference and must outlive it.
  ~Snapshot() { Restore(); }
  void Restore() {
    std::memcpy(call_.data.get(), data_.get(), sizeof(ModelInstanceData));
    call_.X = X_;
    call_.XD = XD_;
    call_.F = F_;
    call_.Y = Y_;
    call_.W = W_;
    call_.Z = Z_;
    call_.DUSER = DUSER_;
    call_.IUSER = IUSER_;
    call_.QiErr = QiErr_;
    call_.callStatus = callStatus_;
  }

 private:
  ModelCall& call_;
  std::unique_ptr<ModelInstanceData> data_;
  std::vector<double> X_, XD_, F_, Y_, W_, Z_, DUSER_;
  std::vector<int> IUSER_;
  int QiErr_, callStatus_;
};

double& Slot(ModelCall& call, VariableRef v) {
  return v.array == ModelArray::X ? call.X[v.index] : call.W[v.index];
}

// One evaluation from the snapshot's state at x.
bool Evaluate(Snapshot& snapshot, ModelCall& call, const System& system, const double* x,
              double* r) {
  // Has to come before the slots are written: it replaces X and W whole and would undo the new
  // point.
  snapshot.Restore();
  for (int j = 0; j < system.n; ++j) Slot(call, system.slots[j]) = x[j];
  return system.residuals(call, r);
}

double Scale(const System& system, const std::vector<double>& x, int j) {
  // The nominal keeps the step from vanishing at x = 0: with a nominal of 100 the central step
  // there is 100 / 131072, about 7.6e-4.
  return std::max(std::fabs(x[j]), system.nominals[j]);
}

// The largest change of each residual over one scale of an unknown, from the reference.
std::vector<double> RowScales(const System& system, const std::vector<double>& x,
                              const Matrix& reference, const std::vector<bool>* switched) {
  const int n = system.n;
  std::vector<double> scales(n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int k = j * n + i;
      // A quotient taken across a switch can be huge; counted here, it would raise the noise floor
      // of its whole row and hide real differences.
      if (switched != nullptr && (*switched)[k]) continue;
      scales[i] = std::max(scales[i], std::fabs(reference[k]) * Scale(system, x, j));
    }
  return scales;
}

double Floor(const Tolerance& t, double scale, double rowScale) {
  // With noise 1e-12 and both scales 1, the floor is about 1.3e-7 for CentralStep and 6.7e-5 for
  // SolverStep: the smaller step resolves less.
  return t.noise * rowScale / (t.step * scale);
}

bool Agree(double a, double q, const Tolerance& t, double scale, double rowScale) {
  // The <= lets two zeros agree when the bound is 0. A NaN on either side makes the comparison
  // false, so it counts as a disagreement.
  return std::fabs(a - q) <=
         t.relative * std::max(std::fabs(a), std::fabs(q)) + Floor(t, scale, rowScale);
}

const char* FaultText(Fault f) {
  switch (f) {
    case Fault::OutsideStructure: return "written outside the structure";
    case Fault::NotWritten: return "not written";
    case Fault::Differs: return "differs";
    case Fault::SwitchWithinStep: return "switch within the step";
    case Fault::ResidualOutsideStructure: return "residual depends on it outside the structure";
    case Fault::EvaluationFailed: return "an evaluation within the step failed";
  }
  return "?";
}

}  // namespace

System Initial2System(ChainLink entry) {
  const NonlinearSystemTable<InitialSystem2Size>& t = InitialSystem2Table;
  System s;
  s.n = InitialSystem2Size;
  for (int j = 0; j < s.n; ++j) {
    s.slots.push_back(t.unknowns[j].slot);
    s.nominals.push_back(t.nominals[j]);
    s.names.push_back(t.names[j]);
  }
  // Looked up on each use, because the matrix belongs to the call's record and not to the System.
  s.matrix = [](ModelCall& c) { return NonlinearSystemOf(c.data.get(), SystemInitial2).jacobian; };
  s.residuals = [matrix = s.matrix](ModelCall& c, double* r) {
    int link = 0;
    const bool ok = c.RunBlock([&](MODEL_BLOCK_PARAMS) {
      link = kInitialSystem2.chain(MODEL_BLOCK_ARGS, matrix(c), InitialSystem2Size);
      if (link == 0) kInitialSystem2.residuals(MODEL_BLOCK_ARGS, r);
    });
    // Two separate failures: ok is false after a model error, link is nonzero when the chain
    // itself did not finish with 0.
    return ok && link == 0;
  };
  s.jacobian = [entry, matrix = s.matrix](ModelCall& c) {
    if (entry == nullptr) return false;
    // Differs from the success value 0 until the chain has returned.
    int result = -1;
    const bool ok = c.RunBlock(
        [&](MODEL_BLOCK_PARAMS) { result = entry(MODEL_BLOCK_ARGS, matrix(c), InitialSystem2Size); });
    return ok && result == 0;
  };
  s.structural = Initial2IsStructural;
  return s;
}

bool Initial2ThroughEnthalpyDerivative(int row, int column) {
  const struct {
    int row, column;
  } upstreamEnthalpies[] = {{2, 41}, {2, 70}, {8, 30}, {8, 31}, {10, 9}, {10, 86},
                            {11, 60}, {11, 69}, {13, 70}, {14, 69}, {14, 70}};
  for (const auto& v : upstreamEnthalpies)
    if (v.row == row && v.column == column) return true;
  // These columns match in whatever row, while the list above needs the exact pair.
  return column == 38 || column == 39 || column == 51;
}

std::vector<double> PointOf(ModelCall& call, const System& system) {
  std::vector<double> x(system.n);
  for (int j = 0; j < system.n; ++j) x[j] = Slot(call, system.slots[j]);
  return x;
}

// Takes 2n + 1 evaluations. A failure at x itself returns with ok false and matrices of zeros, so
// callers must test ok first; a failure at a shifted point costs just its column.
Differences CentralDifferences(ModelCall& call, const System& system,
                               const std::vector<double>& x, double noise) {
  const int n = system.n;
  Differences d;
  d.central.assign(n * n, 0.0);
  d.forward.assign(n * n, 0.0);
  d.backward.assign(n * n, 0.0);
  d.switched.assign(n * n, false);
  d.failedColumns.assign(n, false);
  Snapshot snapshot(call);
  std::vector<double> point = x, r0(n), up(n), down(n);
  if (!Evaluate(snapshot, call, system, point.data(), r0.data())) return d;
  for (int j = 0; j < n; ++j) {
    const double h = CentralStep * Scale(system, x, j);
    point[j] = x[j] + h;
    const bool upOk = Evaluate(snapshot, call, system, point.data(), up.data());
    point[j] = x[j] - h;
    const bool downOk = Evaluate(snapshot, call, system, point.data(), down.data());
    // Copied back from x, since subtracting h again could leave a rounding error in the later
    // columns.
    point[j] = x[j];
    if (!upOk || !downOk) {  // not compared: as a switch within the step
      d.failedColumns[j] = true;
      std::fill(d.switched.begin() + j * n, d.switched.begin() + (j + 1) * n, true);
      continue;
    }
    for (int i = 0; i < n; ++i) {
      const int k = j * n + i;
      d.central[k] = (up[i] - down[i]) / (2.0 * h);
      d.forward[k] = (up[i] - r0[i]) / h;
      d.backward[k] = (r0[i] - down[i]) / h;
    }
  }
  // No mask is passed, as the marks are derived from these scales just below. Failed columns still
  // hold 0 and add nothing.
  const std::vector<double> rows = RowScales(system, x, d.central, nullptr);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int k = j * n + i;
      if (d.failedColumns[j]) continue;
      // For r = |x| at 0 the one-sided quotients are 1 and -1, so the entry is marked although its
      // central difference is 0. For r = x * x at 1 they differ by 2h, about 1.5e-5, well within
      // the allowed 2e-3, so mere curvature passes.
      d.switched[k] = !Agree(d.forward[k], d.backward[k], {SwitchShare, CentralStep, noise},
                             Scale(system, x, j), rows[i]);
    }
  d.ok = true;
  return d;
}

Matrix SolverQuotients(ModelCall& call, const System& system, const std::vector<double>& x) {
  const int n = system.n;
  Snapshot snapshot(call);
  std::vector<double> point = x, fvec(n), base(n);
  Matrix fjac(n * n, 0.0);
  // Declared outside the loop, so that the kernel finds its working values again at each re-entry.
  double fdReal[3] = {};
  int fdInt[2] = {};
  if (!Evaluate(snapshot, call, system, point.data(), fvec.data())) return {};
  int flag = 0;
  // Flag 1 from the kernel asks for the residuals at point as it left it. The answer is 1 for
  // success or 2 for a failed evaluation; another flag from the kernel ends the loop, and just 0
  // means a finished matrix.
  for (;;) {
    KavNLNumericJacobian(&flag, n, point.data(), fvec.data(), fjac.data(), n,
                         system.nominals.data(), base.data(), fdReal, fdInt, false, false,
                         system.names.data(), false);
    if (flag != 1) break;
    flag = Evaluate(snapshot, call, system, point.data(), fvec.data()) ? 1 : 2;
  }
  if (flag != 0) return {};
  return fjac;
}

Matrix AnalyticMatrix(ModelCall& call, const System& system, const std::vector<double>& x) {
  const int n = system.n;
  Snapshot snapshot(call);
  std::vector<double> r(n);
  double* matrix = system.matrix(call);
  std::fill(matrix, matrix + n * n, Unwritten);
  for (int j = 0; j < n; ++j) Slot(call, system.slots[j]) = x[j];
  // No restore between the two calls: the analytic side must find the record as the residuals left
  // it at this point.
  if (!system.residuals(call, r.data()) || !system.jacobian(call)) return {};
  matrix = system.matrix(call);
  // The copy is made before the snapshot's destructor restores the record, which would overwrite
  // the matrix.
  return Matrix(matrix, matrix + n * n);
}

// Both matrices must hold n * n values, so the empty result of a failed evaluation has to be
// caught by the caller beforehand.
std::vector<Finding> Compare(const System& system, const std::vector<double>& x,
                             const Matrix& analytic, const Matrix& reference,
                             const std::vector<bool>* switched, Tolerance tolerance) {
  const int n = system.n;
  const std::vector<double> rows = RowScales(system, x, reference, switched);
  std::vector<Finding> findings;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int k = j * n + i;
      const double a = analytic[k], ref = reference[k];
      if (!system.structural(i, j)) {
        // An explicit 0 outside the structure is accepted, as it does not change the matrix.
        if (a != Unwritten && a != 0.0) findings.push_back({i, j, Fault::OutsideStructure, a, ref});
        continue;
      }
      // Tested before the switch mark, so that a missing entry is reported even where no
      // comparison is possible.
      if (a == Unwritten) {
        findings.push_back({i, j, Fault::NotWritten, a, ref});
      } else if (switched != nullptr && (*switched)[k]) {
        findings.push_back({i, j, Fault::SwitchWithinStep, a, ref});
      } else if (!Agree(a, ref, tolerance, Scale(system, x, j), rows[i])) {
        findings.push_back({i, j, Fault::Differs, a, ref});
      }
    }
  return findings;
}

std::vector<double> Resolution(const System& system, const std::vector<double>& x,
                               const Matrix& reference, Tolerance tolerance) {
  const int n = system.n;
  // Without a mask, quotients across switches count too, so a floor can lie above the one Compare
  // applies when it is given marks.
  const std::vector<double> rows = RowScales(system, x, reference, nullptr);
  std::vector<double> floors(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) floors[j * n + i] = Floor(tolerance, Scale(system, x, j), rows[i]);
  return floors;
}

std::vector<Finding> StructureFindings(const System& system, const Differences& d) {
  const int n = system.n;
  std::vector<Finding> findings;
  // The failure concerns the column as a whole, so row is -1 and must not be used as an index.
  for (int j = 0; j < n; ++j)
    if (d.failedColumns[j]) findings.push_back({-1, j, Fault::EvaluationFailed, 0.0, 0.0});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int k = j * n + i;
      // Failed columns have all their switch marks set; without this skip each would add a finding
      // for every row outside the structure.
      if (system.structural(i, j) || d.failedColumns[j]) continue;
      if (d.switched[k])
        findings.push_back({i, j, Fault::SwitchWithinStep, 0.0, d.central[k]});
      else if (d.central[k] != 0.0)
        findings.push_back({i, j, Fault::ResidualOutsideStructure, 0.0, d.central[k]});
    }
  return findings;
}

std::vector<Finding> Without(const std::vector<Finding>& findings, Fault fault) {
  std::vector<Finding> rest;
  for (const Finding& f : findings)
    if (f.fault != fault) rest.push_back(f);
  return rest;
}

std::ostream& operator<<(std::ostream& out, const Finding& f) {
  return out << "(row " << f.row << ", column " << f.column << ") " << FaultText(f.fault);
}

std::string Describe(const System& system, const std::vector<Finding>& findings) {
  std::ostringstream out;
  // 17 significant digits are enough to identify a double exactly.
  out.precision(17);
  for (const Finding& f : findings) {
    // The name is looked up by column, which is valid even in findings whose row is -1.
    out << f << ": unknown " << system.names[f.column] << ", analytic " << f.analytic
        << ", reference " << f.reference << "\n";
  }
  return out.str();
}

}  // namespace jacobiantest
