// The cold side (f side) of the plate heat exchanger EchangeurAPlaques1D1: five cells in
// series from face 1, at the sink pressure PuitsP1.P0, to face 6, at the source pressure
// SourceP1.P0. One table of the cells' slots and texts, and the steps of one cell of which the
// residuals and the Jacobian of simulation.nonlinear[6] are made: its flow numbers and
// friction drop, its face pressures, its water properties, and their partial derivatives.
//
// Cell k's names in the model: muf[k], qmf[k], quf[k], Pcf[k+1], Pmf[k], Hmf[k] (a state) and
// the record prof[k], all members of EchangeurAPlaques1D1; the friction drop has no name.
#pragma once

#include "media/fluid_record.h"
#include "model/kit/equation_kit.h"

enum ColdCellId { ColdCell1, ColdCell2, ColdCell3, ColdCell4, ColdCell5 };
constexpr int ColdCellCount = 5;

// Where a cell's statements set its flow per channel quf[k], which equals quf[1]: cell 1
// computes it after its mass flux; the others copy it at their start or after their flux.
enum class VelocityAt : unsigned char { Computed, CellStart, AfterFlow };

// The fields of a property record, in its order, and the six that carry attributes, in the
// order in which a record's attributes are tested.
enum RecordField { FieldT, Fieldd, Fieldu, Fields, Fieldcp, Fieldddhp, Fieldddph, Fieldduph,
                   Fieldduhp, Fieldx };
enum CheckedField { Checkedcp, Checkeds, Checkedu, Checkedd, CheckedT, Checkedx, CheckedCount };
constexpr RecordField kCheckedFields[CheckedCount] = {Fieldcp, Fields, Fieldu, Fieldd, FieldT,
                                                       Fieldx};

struct ColdCell {
  int viscosity;     // W: muf[k]
  int massFlux;      // W: qmf[k]
  int velocity;      // W: quf[k]
  int friction;      // W: the friction drop
  int outletFace;    // W: Pcf[k+1]; -1 for cell 5, whose outlet (face 6) is not kept
  int meanPressure;  // W: Pmf[k]
  int enthalpy;      // X: Hmf[k]
  int properties;    // W: prof[k], ten fields in the record's order
  bool iterated;     // prof[k].T and prof[k].d are unknowns of the system (cells 1 to 4)
  VelocityAt velocityAt;
  const char* viscosityCall;
  const char* propertiesCall;
  const char* pressureDerivativeCall;
  const char* viscosityTemperatureCall;  // the two seeded viscosity derivatives
  const char* viscosityDensityCall;
  const char* viscosityMinText;          // "...muf[k] >= 0.0"
  const char* channelText;               // max(1E-009, muf[k])*M, a divisor
  const char* channelSquareText;         // its square, a divisor
  const char* fluxText;                  // abs(qmf[k]), the base of every power
  const char* frictionText;              // the friction drop's numerator
  const char* densityText;               // prof[k].d, a divisor
  const char* densitySquareText;
  const char* frictionSlopeText;         // the numerator of d friction / d qmf[k]
  const char* velocitySlopeText;         // the numerator of d friction / d quf[k]
  const char* outletFaceMinText;         // "...Pcf[k+1] >= 0.0"; null for cell 5
  const char* meanPressureMinText;       // "...Pmf[k] >= 0.0"
  AttributeBounds recordBounds[CheckedCount];  // the Water_Ph record "prof[k]_rec2.N_"
  AttributeBounds fieldBounds[CheckedCount];   // prof[k]
};

#define ZEN_E1 "EchangeurAPlaques1D1."
#define ZEN_BOUNDS(R)                                                                     \
  {{R ".cp >= 1E-009", 1e-9, R ".cp <= 1E+060", 1e60},                                    \
   {R ".s >= -1000000.0", -1e6, R ".s <= 1000000.0", 1e6},                                \
   {R ".u >= -100000000.0", -1e8, R ".u <= 100000000.0", 1e8},                            \
   {R ".d >= 1E-009", 1e-9, R ".d <= 100000.0", 1e5},                                     \
   {R ".T >= 200.0", 200.0, R ".T <= 6000.0", 6000.0},                                    \
   {R ".x >= 0.0", 0.0, R ".x <= 1.0", 1.0}}
#define ZEN_QMF(k) "abs(" ZEN_E1 "qmf[" #k "])"
#define ZEN_FRICTION_FACTOR(k) "(1472.47+0.77*(" ZEN_E1 "M-1)+104.97*" ZEN_QMF(k) "^(-0.25))"
// k the cell, face its outlet face k + 1, rec the number of its record.
#define ZEN_COLD_CELL_TEXTS(k, face, rec)                                                   \
  "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT(" ZEN_E1 "prof[" #k        \
  "].d, " ZEN_E1 "prof[" #k "].T)",                                                         \
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(" ZEN_E1 "Pmf[" #k \
      "], " ZEN_E1 "Hmf[" #k "], " ZEN_E1 "modef)",                                          \
      "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph_der(" ZEN_E1      \
      "Pmf[" #k "], " ZEN_E1 "Hmf[" #k "], " ZEN_E1 "modef, 1, 0)",                          \
      "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf(" ZEN_E1 "prof[" #k \
      "].d, " ZEN_E1 "prof[" #k "].T, 0.0, 1.0)",                                            \
      "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf(" ZEN_E1 "prof[" #k \
      "].d, " ZEN_E1 "prof[" #k "].T, 1.0, 0.0)",                                            \
      ZEN_E1 "muf[" #k "] >= 0.0", "max(1E-009, " ZEN_E1 "muf[" #k "])*" ZEN_E1 "M",        \
      "(max(1E-009, " ZEN_E1 "muf[" #k "])*" ZEN_E1 "M)^2", ZEN_QMF(k),                     \
      "14423.2*(" ZEN_QMF(k) "^(-0.097)*" ZEN_E1 "quf[" #k "]^2*" ZEN_FRICTION_FACTOR(k) ")", \
      ZEN_E1 "prof[" #k "].d", ZEN_E1 "prof[" #k "].d^2",                                    \
      "14423.2*((-0.097)*(" ZEN_FRICTION_FACTOR(k) "*(" ZEN_E1 "quf[" #k "]^2*(" ZEN_QMF(k)  \
      "^(-1.097)*noEvent((if " ZEN_E1 "qmf[" #k "] > 0 then 1 else -1)))))-26.2425*("       \
      ZEN_QMF(k) "^(-0.097)*" ZEN_E1 "quf[" #k "]^2*(" ZEN_QMF(k)                           \
      "^(-1.25)*noEvent((if EchangeurAPlaqu...",                                            \
      "28846.4*(" ZEN_FRICTION_FACTOR(k) "*(" ZEN_QMF(k) "^(-0.097)*" ZEN_E1 "quf[" #k "]))"
#define ZEN_COLD_CELL(k, face, rec, viscosity, massFlux, velocity, friction, outletFace,     \
                      meanPressure, enthalpy, properties, iterated, velocityAt)             \
  {viscosity, massFlux, velocity, friction, outletFace, meanPressure, enthalpy, properties, \
   iterated, VelocityAt::velocityAt, ZEN_COLD_CELL_TEXTS(k, face, rec),                     \
   iterated ? ZEN_E1 "Pcf[" #face "] >= 0.0" : nullptr, ZEN_E1 "Pmf[" #k "] >= 0.0",        \
   ZEN_BOUNDS(ZEN_E1 "prof[" #k "]_rec2." #rec "_"), ZEN_BOUNDS(ZEN_E1 "prof[" #k "]")}
inline constexpr ColdCell kColdCells[ColdCellCount] = {
    ZEN_COLD_CELL(1, 2, 89, 484, 463, 473, 417, 447, 504, 11, 559, true, Computed),
    ZEN_COLD_CELL(2, 3, 90, 485, 464, 474, 418, 448, 505, 12, 569, true, CellStart),
    ZEN_COLD_CELL(3, 4, 91, 486, 465, 475, 419, 449, 506, 13, 579, true, CellStart),
    ZEN_COLD_CELL(4, 5, 92, 487, 466, 476, 420, 450, 507, 14, 589, true, AfterFlow),
    ZEN_COLD_CELL(5, 6, 93, 488, 467, 477, 421, -1, 508, 15, 599, false, CellStart),
};
#undef ZEN_COLD_CELL
#undef ZEN_COLD_CELL_TEXTS
#undef ZEN_FRICTION_FACTOR
#undef ZEN_QMF
#undef ZEN_BOUNDS
#undef ZEN_E1

// The exchanger's slots that every cell reads.
constexpr int ColdSideFlow = 451;      // W: Qcf[1]
constexpr int ColdSideChannels = 478;  // W: M
constexpr int ColdSideMode = 404;      // W: modef
// The share of a cell's friction drop between its two faces: the face pressure rises by it
// in the direction of the flow and falls by it against it.
constexpr double ColdSideFaceShare = 0.2;

// The values of one cell that an evaluation keeps, in this order.
enum ColdCellStored : int {
  CellViscosity,              // the viscosity call's result
  CellLimitedViscosity,       // max(1E-009, muf[k])
  CellChannel,                // m_k = max(1E-009, muf[k]) M
  CellChannelReciprocal,      // 1 / m_k
  CellSmallFlow,              // 1.0 when qmf[k] < 0.001, else 0.0
  ColdCellStoredCount
};

// Where an evaluation keeps its values: |Qcf[1]| and 1/M once, then per cell its values, its
// Water_Ph record and its record of pressure derivatives.
struct ColdSideStore {
  double* absFlow;
  double* inverseChannels;
  double* cells;
  double* records;
  double* pressureDerivatives;

  double* Cell(ColdCellId k) const { return cells + k * ColdCellStoredCount; }
  double* Record(ColdCellId k) const { return records + k * FluidPropertiesPhFieldCount; }
  double* PressureDerivative(ColdCellId k) const {
    return pressureDerivatives + k * FluidPropertiesPhFieldCount;
  }
};

// ---- The cell's equations -----------------------------------------------------------------

// muf[k] from the viscosity at (prof[k].d, prof[k].T) and its attribute; m_k and 1/m_k;
// qmf[k] = |Qcf[1]| / m_k; the small-flow flag; the friction drop, 0 for a small flow
// (qmf[k] < 0.001, no power taken), else 14423.2 qmf^-0.097 quf^2 C / d with
// C = 1472.47 + 0.77 (M - 1) + 104.97 qmf^-0.25. Cell 1 also keeps |Qcf[1]| and 1/M and
// computes quf[1] = |Qcf[1]| / M.
void ColdCellFlow(ColdCellId k, double* W, const ColdSideStore& store);
// The pressure after the cell's friction drop, rising by 0.2 of it in the forward direction
// and falling otherwise: for cells 1 to 4 kept as Pcf[k+1] with its attribute.
double ColdCellOutlet(ColdCellId k, double* W, double inlet, bool forward);
// Pmf[k] := the mean of the two face pressures, with its attribute.
void ColdCellMeanPressure(ColdCellId k, double* W, double inlet, double outlet);
// The cell's Water_Ph record at (Pmf[k], Hmf[k]) with its attributes, copied into prof[k]
// field by field with theirs; the T and d fields of an iterated cell stay for the residuals.
void ColdCellProperties(ColdCellId k, const double* X, double* W, const ColdSideStore& store);

// ---- Its partial derivatives ------------------------------------------------------------

// The partials of the friction drop of one cell, by the names of the system's Jacobian.
struct ColdCellPartials {
  double L;    // the slope of max(1E-009, muf[k])
  double R;    // 1 / m_k^2
  double D1;   // d qmf[k] / d muf[k]
  double D2;   // d friction / d qmf[k]
  double muT;  // d muf[k] / d prof[k].T
  double mud;  // d muf[k] / d prof[k].d
  double D3;   // d friction / d prof[k].d at a fixed viscosity
  double D4;   // d friction / d quf[k]
};

// The record of derivatives along the pressure of the cell's Water_Ph record.
void ColdCellPressureDerivative(ColdCellId k, const double* X, const double* W,
                                const ColdSideStore& store);
// L, R, D1 and D2 (0 for a small flow, without powers).
void ColdCellFlowPartials(ColdCellId k, const double* W, const ColdSideStore& store,
                          ColdCellPartials& p);
// One seeded derivative of the viscosity at (prof[k].d, prof[k].T), under the caller's call
// text.
double ColdCellViscositySlope(ColdCellId k, const double* W, double dSeed, double TSeed);
// muT and mud, each under its own call text.
void ColdCellViscosityPartials(ColdCellId k, const double* W, ColdCellPartials& p);
// D3 and D4 (0 for a small flow, without powers).
double ColdCellDensityPartial(ColdCellId k, const double* W, const ColdSideStore& store);
double ColdCellVelocityPartial(ColdCellId k, const double* W, const ColdSideStore& store);
