// The checking harness of the analytic Jacobians: a system's matrix, as its analytic side
// writes it, against two references formed from the system's own residual evaluation on the
// real record:
//   - central differences, column by column, with the step CentralStep * max(|x_j|, nominal_j);
//   - the solver's own forward quotients, formed by driving its difference kernel
//     (KavNLNumericJacobian) through its reverse-communication flag, exactly as the solver's
//     mode 2 forms them.
// The record is restored before every evaluation, so that each one starts from the same
// state. The structure check uses the residuals alone: at a generic point every position the
// structure does not list must have a central difference of exactly 0.0.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "model/kit/model_blocks.h"
#include "model/kit/sections.h"
#include "model_fixture.h"

namespace jacobiantest {

// Relative steps of the references: the central differences' and the solver's forward step.
constexpr double CentralStep = 0x1p-17;
constexpr double SolverStep = 0x1p-26;
// The relative rounding of a residual evaluation (the property functions' iterations round
// well above the machine's epsilon): a quotient over the step h carries about
// ResidualNoise * |terms| / h of it, |terms| estimated by the row's largest change over one
// scale of an unknown.
constexpr double ResidualNoise = 1e-12;
// What the analytic side's matrix holds before it is called: a position that still holds it
// was not written.
constexpr double Unwritten = -7.25e299;

// Column-major n x n: residual i by unknown j at j n + i.
using Matrix = std::vector<double>;

// One system as the harness sees it.
struct System {
  int n = 0;
  std::vector<VariableRef> slots;  // where unknown j lives
  std::vector<double> nominals;
  std::vector<const char*> names;
  // Evaluates the residuals from the slots (the harness has copied x into them) on the call's
  // record into r; false on a model error.
  std::function<bool(modeltest::ModelCall&, double* r)> residuals;
  // The analytic side, run right after residuals at the same point; false on a model error.
  std::function<bool(modeltest::ModelCall&)> jacobian;
  // The matrix the analytic side writes, in the call's record.
  std::function<double*(modeltest::ModelCall&)> matrix;
  // Whether the analytic side writes d r[row] / d x[column].
  std::function<bool(int row, int column)> structural;
};

// The references at one point: central differences with the one-sided quotients they are
// made of, and whether a switch lies within the step: the one-sided quotients disagree beyond
// the evaluation's rounding (noise, as ResidualNoise).
struct Differences {
  bool ok = false;  // the evaluation at the point succeeded
  Matrix central, forward, backward;
  std::vector<bool> switched;
  std::vector<bool> failedColumns;  // an evaluation within the step failed (a model error)
};
Differences CentralDifferences(modeltest::ModelCall& call, const System& system,
                               const std::vector<double>& x, double noise = ResidualNoise);

// The solver's forward quotients at x; empty when an evaluation failed.
Matrix SolverQuotients(modeltest::ModelCall& call, const System& system,
                       const std::vector<double>& x);

// The analytic side at x: the matrix filled with Unwritten, the residuals evaluated, the
// analytic side called; its matrix as it left it. Empty when an evaluation failed.
Matrix AnalyticMatrix(modeltest::ModelCall& call, const System& system,
                      const std::vector<double>& x);

// initialization.nonlinear[2]: its unknowns, its residual chain and residuals, its matrix in
// the record and its structure table; entry is the first link of its Jacobian chain (null
// while there is none: the analytic side then fails).
System Initial2System(ChainLink entry);

// The entries of initialization.nonlinear[2] whose derivative goes through a density's
// enthalpy derivative (the pumps' enthalpy columns 38, 39 and 51; the upstream enthalpies of
// the valves and of PerteDP4 in rows 0 to 14). The chain's records hold the region equation's
// slope while the property function takes its density through the backward equations, so
// these agree with difference quotients to about 5e-4 only; InitialEnthalpyTolerance is theirs.
bool Initial2ThroughEnthalpyDerivative(int row, int column);
constexpr double InitialEnthalpyTolerance = 1e-3;

// The slots' values: the point the record stands at.
std::vector<double> PointOf(modeltest::ModelCall& call, const System& system);

enum class Fault {
  OutsideStructure,  // the analytic side wrote a nonzero outside the structure
  NotWritten,        // a position of the structure the analytic side left alone
  Differs,           // the analytic value and the reference disagree
  SwitchWithinStep,  // reported, not compared
  ResidualOutsideStructure,  // a nonzero central difference outside the structure
  EvaluationFailed,  // within the step of this column (row -1); reported, not compared
};

struct Finding {
  int row;
  int column;
  Fault fault;
  double analytic;
  double reference;
  bool operator==(const Finding& o) const {
    return row == o.row && column == o.column && fault == o.fault;
  }
};
std::ostream& operator<<(std::ostream& out, const Finding& f);

// Agreement of a value a with its reference q of relative step `step` at the unknown's scale
// s_j = max(|x_j|, nominal_j):
//   |a - q| <= relative max(|a|, |q|) + noise R_i / (step s_j),
// R_i the largest |q_ik| s_k of the row. An entry whose effect on its residual is below the
// rounding of the reference cannot be told from 0 by it.
struct Tolerance {
  double relative;
  double step = CentralStep;
  double noise = ResidualNoise;
};

// The analytic matrix against a reference at x, position by position. switched (may be null)
// marks the positions where a switch, or a failed evaluation, lies within the step; they are
// reported, not compared.
std::vector<Finding> Compare(const System& system, const std::vector<double>& x,
                             const Matrix& analytic, const Matrix& reference,
                             const std::vector<bool>* switched, Tolerance tolerance);

// The absolute part of the bound at each position, noise R_i / (step s_j): an entry no larger
// cannot be told from 0 by the reference.
std::vector<double> Resolution(const System& system, const std::vector<double>& x,
                               const Matrix& reference, Tolerance tolerance);

// The structure from the residuals alone: every position outside the structure with a
// nonzero central difference, every switch within the step outside it, and every column
// whose step met a failed evaluation.
std::vector<Finding> StructureFindings(const System& system, const Differences& d);

// All findings but the given kind.
std::vector<Finding> Without(const std::vector<Finding>& findings, Fault fault);

// The findings, one a line, with the unknowns' names.
std::string Describe(const System& system, const std::vector<Finding>& findings);

}  // namespace jacobiantest
