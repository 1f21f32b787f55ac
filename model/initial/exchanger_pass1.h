// Pass 1 of a plate heat exchanger in the residual chain of initialization.nonlinear[2]: the
// cells' hydraulics, water properties, conductivities, viscosities, heat-transfer coefficients
// and walls, computed from the iterate. Both exchangers are made of the same statements, which
// they run in different orders with their own slots, helper values and texts, so a member is
// one row: its slots and texts per side and cell, and its program, the list of its statements
// in the model's order. ExchangerPass1 runs one stretch of a member's program: the statements
// between two Pause steps, so that the chain can place other components' equations between
// the stretches.
//
// The statements, for cell i of side X (c hot, f cold) with the side's flow F:
//   AbsFlow            |F| into the side's helper (the cold one releases the runtime's
//                      temporaries after it)
//   InverseM           1 / M (checked)
//   ChannelFlow        quX := (1 / M) |F| into the side's computing cell
//   Ratio              max(1E-009, muX[i]) M, its inverse (checked), qmX[i] := inverse |F|
//   CopyChannelFlow    quX[i] := the computing cell's quX
//   Flag               1.0 while qmX[i] < 0.001 (a NaN gives 0.0)
//   Loss               0 under the flag, else the plate friction law over proX[i].d (checked),
//                      the hot side with the factor c1
//   Relation           the flow direction "Qcf[1] > 0" of the cold side, kept as 1.0 or 0.0
//   BoundaryPressure   Pcf[i+1] := Pcf[i] + 0.2 dpf[i] in the flow direction, else minus
//   MeanPressure       PmX[i] := 0.5 (inlet + outlet) and its attribute
//   Properties         the Water_Ph record at (PmX[i], HmX[i], modeX) into its record
//                      temporary with its twelve checks; then d (unless the density is an
//                      unknown) and T into proX[i], each with its attributes
//   Conductivity       lambdaX[i] := cond_industrial_dT(proX[i].d, proX[i].T)
//   Viscosity          muX[i] := visc_dT(proX[i].d, proX[i].T) and its attribute
//   CopyCp             proX[i].cp from the record temporary and its attributes
//   HeatTransfer       0 under the flag, else ((11.245 qm^0.8) |Pr|^0.4) lambda with the
//                      Prandtl number mu cp / lambda (checked)
//   WallProduct        hc[i] hf[i]
//   WallConductivity   1 / lambdam (checked), formed once, before the first wall's sum
//   WallRest           the sum (hc + hf) + ((1/lambdam) hc hf) emetal, its inverse (checked),
//                      kw[i], kw[i] S, proc[i].T - prof[i].T and dW[i]
//   HalfEnthalpy       helper := 0.5 W[source]
//   BoundaryEnthalpy   W[target] := -2.0 (half - X[mean]), the half from a helper or
//                      0.5 W[source]: the boundary that makes the cell enthalpy their mean
//   InletDifference    W[target] := W[source] - the cell's inlet pressure
//   Publish            proX[i]'s fields x, duhp, duph, ddph, ddhp, s and u from the record
//                      temporary, each with its attributes (T, d and cp are never touched)
//
// The later pass of the exchangers (model/initial/exchanger_pass2.h) is a second program of the
// same statements over the same rows.
//
// The other exchanger becomes a row by giving its slots and texts (the ZEN_PASS1_* macros
// build a cell's texts from the exchanger's name), its helper indices and record numbers in
// the cells' fields, and its own program; the statements are not written again. Helper indices
// and record places are read later by the system's Jacobian and stay where the model puts
// them. Texts are literals; nothing is allocated.
#pragma once

#include "model/kit/equation_kit.h"
#include "model/kit/model_data.h"
#include "model/kit/property_record.h"

enum class Pass1Side : unsigned char { Hot, Cold };
constexpr int Pass1SideCount = 2;
constexpr int Pass1CellCount = 5;

// A pressure operand of a cell: a parameter (a boundary pressure) or an auxiliary variable.
struct Pass1Pressure {
  bool parameter;
  int index;
};

struct Pass1CellTexts {
  const char* divisor;         // "max(1E-009, EX.muf[1])*EX.M"
  const char* flowBase;        // "abs(EX.qmf[1])"
  const char* lossNumerator;   // the friction law's numerator
  const char* density;         // "EX.prof[1].d"
  const char* outletMin;       // "EX.Pcf[2] >= 0.0"; cold cells 1 to 4 only
  const char* meanPressureMin; // "EX.Pmf[1] >= 0.0"
  const char* propertyCall;
  const char* conductivityCall;
  const char* viscosityCall;
  const char* viscosityMin;    // "EX.muf[1] >= 0.0"
  const char* prandtlNumerator;  // "EX.muf[1]*EX.prof[1].cp"
  const char* conductivity;      // "EX.lambdaf[1]"
  const char* prandtlBase;       // "abs(EX.muf[1]*EX.prof[1].cp/EX.lambdaf[1])"
  FieldCheck record[6];          // the record temporary's checks in their order
  AttributeBounds T, d, cp;      // of proX[i]
  FieldCopy publication[7];      // proX[i]'s fields x, duhp, duph, ddph, ddhp, s, u
};

struct Pass1Cell {
  // W slots.
  int qm, qu, mu, dp, pm, lambda, h;
  int pro;  // proX[i].T, the first of its ten fields
  int outlet;  // Pcf[i+1] of cold cells 1 to 4, else -1
  int hm;      // X: HmX[i]
  Pass1Pressure inlet, outletPressure;  // the two boundary pressures of the mean
  bool densityUnknown;  // proX[i].d is an unknown of the system: not copied
  // HelperVar indices: the viscosity term, its inverse, the low-flow flag; -1 where no
  // statement forms them.
  int muTerm, inverse, flag;
  int record;  // N: the record temporary at HelperVar[107212 + 10 N]
  Pass1CellTexts texts;
};

struct Pass1SideRow {
  int flow;       // W: F
  int absFlow;    // HelperVar: |F|
  int computing;  // the cell (0-based) whose quX is computed; the others copy it
  int mode;       // W: modeX, truncated toward zero for the property calls
};

struct Pass1Wall {
  int product, sum, inverse, surfaceTerm, difference;  // HelperVar
  int kw, dW;                                          // W
  const char* sumText;  // "EX.hc[5]+EX.hf[5]+EX.hc[5]*EX.hf[5]*EX.emetal/EX.lambdam"
};

enum class Pass1Op : unsigned char {
  Pause,
  AbsFlow,
  InverseM,
  ChannelFlow,
  Ratio,
  CopyChannelFlow,
  Flag,
  Loss,
  Relation,
  BoundaryPressure,
  MeanPressure,
  Properties,
  Conductivity,
  Viscosity,
  CopyCp,
  HeatTransfer,
  WallProduct,
  WallConductivity,
  WallRest,
  HalfEnthalpy,
  BoundaryEnthalpy,
  InletDifference,
  Publish,
};

// One statement: the side and cell (0-based) of the cell statements; for the enthalpy
// statements the target W slot, the helper (-1: none), the source W slot and the X slot of
// the cell's mean enthalpy; for the inlet difference the cell, the target and the source.
struct Pass1Step {
  Pass1Op op;
  Pass1Side side;
  int cell;
  int target, helper, source, mean;
};

struct ExchangerPass1Member {
  int m;        // W: M
  int surface;  // W: S, the exchange surface of one cell
  int lambdam, emetal, c1;  // DP
  int inverseM;             // HelperVar: 1 / M
  int inverseLambdam;       // HelperVar: 1 / lambdam
  int direction;            // HelperVar: the truth of the flow-direction relation
  const char* mText;        // "EX.M"
  const char* lambdamText;  // "EX.lambdam"
  RelationEntry relation;   // "EX.Qcf[1] > 0"
  Pass1SideRow sides[Pass1SideCount];
  Pass1Cell cells[Pass1SideCount][Pass1CellCount];
  Pass1Wall walls[Pass1CellCount];
  const Pass1Step* program;
  int programLength;
};

enum ExchangerPass1Id { Exchanger2Pass1, Exchanger1Pass1, ExchangerPass1Count };

extern const ExchangerPass1Member kExchangerPass1[ExchangerPass1Count];

// Runs stretch s (0 first) of the member's program: the steps after the s-th Pause up to the
// next one. A failing check or division ends the evaluation with the model error.
void ExchangerPass1(const ExchangerPass1Member& x, int stretch, ModelInstanceData* data,
                    const double* X, double* W, const double* DP, double* Z, const int* IUSER);

// Runs stretch s of a program of the member's statements (its pass-1 program or a later one).
void ExchangerProgramStretch(const ExchangerPass1Member& x, const Pass1Step* program,
                             int programLength, int stretch, ModelInstanceData* data,
                             const double* X, double* W, const double* DP, double* Z,
                             const int* IUSER);

// One statement of the member, as its program runs it.
void ExchangerPass1Statement(const ExchangerPass1Member& x, const Pass1Step& s,
                             ModelInstanceData* data, const double* X, double* W,
                             const double* DP, double* Z, const int* IUSER);

// The record temporary N.
inline double* RecordTemporary(ModelInstanceData* data, int N) {
  return HelperVar(data) + RecordTemporaryBaseHelperVar + 10 * N;
}
