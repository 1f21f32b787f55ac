// The f side of a plate heat exchanger, solved as a nonlinear system inside a mixed system:
// five cells in series between node 1, held at the sink's pressure, and node 6, which must
// reach the source's pressure. The unknowns are the temperature and density of cells 1 to 4
// and the side's flow Qcf[1]; the cell enthalpies Hmf are states. One row per exchanger holds
// its slots, texts, flow-direction relation and temporaries; the residual, its analytic
// Jacobian, the system's tables and the blend list are built over the row.
//
// The chain of cell i, with P_1 the sink's pressure and P_i = Pcf[i] after it:
//   muf[i] = visc_dT(prof[i].d, prof[i].T)      b_i = max(1E-009, muf[i]) M    c_i = 1 / b_i
//   A = |Qcf[1]|    k = 1 / M    qmf[i] = c_i A    quf[i] = k A
//   dpf[i] = 0 while qmf[i] < 0.001 (the flag L_i), else 14423.2 qmf^-0.097 quf^2 B_i / prof[i].d
//            with B_i = 1472.47 + 0.77 (M - 1) + 104.97 qmf^-0.25
//   Pcf[i+1] = P_i + s dpf[i], s = +0.2 while the direction's discrete expression is set, else -0.2
//   Pmf[i] = (P_i + Pcf[i+1]) / 2    R_i = Water_Ph(Pmf[i], Hmf[i], modef)
// Cell 5 has Pmf[5] = (Pcf[5] + source pressure) / 2 and its T and d from R_5, and gives
// P6 = Pcf[5] + s dpf[5]. The residuals: source pressure - P6, then prof[i].T - R_i.T and
// prof[i].d - R_i.d for cells 1 to 4. The direction enters only through s: the losses depend
// on |Qcf[1]| alone.
//
// Every value the Jacobian reads from the residual's pass (A, k, s, b_i, c_i, L_i) and every
// partial derivative lies in the row's temporaries; texts are literals; nothing is allocated.
#pragma once

#include "model/kit/equation_kit.h"
#include "model/kit/mixed_system.h"
#include "model/kit/model_data.h"
#include "model/kit/nonlinear_system.h"
#include "model/kit/property_record.h"

constexpr int FSideCellCount = 5;
constexpr int FSideUnknownCount = 2 * (FSideCellCount - 1) + 1;  // T and d of cells 1 to 4, Qcf[1]
constexpr int FSideBlendCount = 80;  // every W slot the chain writes or solves for

// The texts of one cell: its asserts, call texts and the texts of its checked operations.
struct FSideCellTexts {
  const char* temperatureName;  // "EchangeurAPlaques1D2.prof[1].T", the solver's name
  const char* densityName;
  AttributeBounds temperature;  // of prof[i].T and prof[i].d
  AttributeBounds density;
  const char* viscosityCall;
  const char* viscosityMin;   // "EchangeurAPlaques1D2.muf[1] >= 0.0"
  const char* flowDivisor;    // the text of b_i
  const char* flowBase;       // "abs(EchangeurAPlaques1D2.qmf[1])"
  const char* lossNumerator;  // the friction loss's numerator
  const char* densityText;    // "EchangeurAPlaques1D2.prof[1].d"
  const char* meanPressureMin;
  const char* propertyCall;         // Water_Ph
  AttributeBounds record[6];        // R_i's cp, s, u, d, T and x, in the order of the tests
  AttributeBounds x, cp, s, u;      // the fields of prof[i] copied from R_i
  // The Jacobian's.
  const char* pressureDerivativeCall;  // Water_Ph_der with seeds (1, 0)
  const char* flowDivisorSquared;
  const char* lossSlopeNumerator;      // ddpf/dqmf, as the model stores it (400 characters)
  const char* densitySquared;
  const char* flowSlopeNumerator;      // ddpf/dquf
  const char* viscosityByTemperatureCall;
  const char* viscosityByDensityCall;
};

// The texts of cell I of exchanger EX, whose returned record is number REC (the record name
// EX ".prof[I]_rec2.REC_").
#define ZEN_STRING(x) #x
#define ZEN_FSIDE_RECORD(EX, I, REC) EX ".prof[" ZEN_STRING(I) "]_rec2." ZEN_STRING(REC) "_"
#define ZEN_FSIDE_CELL(EX, I, REC)                                                             \
  {EX ".prof[" ZEN_STRING(I) "].T",                                                            \
   EX ".prof[" ZEN_STRING(I) "].d",                                                            \
   ZEN_BOUNDS_T(EX ".prof[" ZEN_STRING(I) "]"),                                                \
   ZEN_BOUNDS_D(EX ".prof[" ZEN_STRING(I) "]"),                                                \
   "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT(" EX ".prof[" ZEN_STRING(I) \
   "].d, " EX ".prof[" ZEN_STRING(I) "].T)",                                                   \
   EX ".muf[" ZEN_STRING(I) "] >= 0.0",                                                        \
   "max(1E-009, " EX ".muf[" ZEN_STRING(I) "])*" EX ".M",                                      \
   "abs(" EX ".qmf[" ZEN_STRING(I) "])",                                                       \
   "14423.2*(abs(" EX ".qmf[" ZEN_STRING(I) "])^(-0.097)*" EX ".quf[" ZEN_STRING(I)           \
   "]^2*(1472.47+0.77*(" EX ".M-1)+104.97*abs(" EX ".qmf[" ZEN_STRING(I) "])^(-0.25)))",       \
   EX ".prof[" ZEN_STRING(I) "].d",                                                            \
   EX ".Pmf[" ZEN_STRING(I) "] >= 0.0",                                                        \
   "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph(" EX                    \
   ".Pmf[" ZEN_STRING(I) "], " EX ".Hmf[" ZEN_STRING(I) "], " EX ".modef)",                    \
   {ZEN_BOUNDS_CP(ZEN_FSIDE_RECORD(EX, I, REC)), ZEN_BOUNDS_S(ZEN_FSIDE_RECORD(EX, I, REC)),   \
    ZEN_BOUNDS_U(ZEN_FSIDE_RECORD(EX, I, REC)), ZEN_BOUNDS_D(ZEN_FSIDE_RECORD(EX, I, REC)),    \
    ZEN_BOUNDS_T(ZEN_FSIDE_RECORD(EX, I, REC)), ZEN_BOUNDS_X(ZEN_FSIDE_RECORD(EX, I, REC))},   \
   ZEN_BOUNDS_X(EX ".prof[" ZEN_STRING(I) "]"),                                                \
   ZEN_BOUNDS_CP(EX ".prof[" ZEN_STRING(I) "]"),                                               \
   ZEN_BOUNDS_S(EX ".prof[" ZEN_STRING(I) "]"),                                                \
   ZEN_BOUNDS_U(EX ".prof[" ZEN_STRING(I) "]"),                                                \
   "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph_der(" EX                \
   ".Pmf[" ZEN_STRING(I) "], " EX ".Hmf[" ZEN_STRING(I) "], " EX ".modef, 1, 0)",              \
   "(max(1E-009, " EX ".muf[" ZEN_STRING(I) "])*" EX ".M)^2",                                  \
   "14423.2*((-0.097)*((1472.47+0.77*(" EX ".M-1)+104.97*abs(" EX ".qmf[" ZEN_STRING(I)        \
   "])^(-0.25))*(" EX ".quf[" ZEN_STRING(I) "]^2*(abs(" EX ".qmf[" ZEN_STRING(I)               \
   "])^(-1.097)*noEvent((if " EX ".qmf[" ZEN_STRING(I) "] > 0 then 1 else -1)))))-26.2425*(abs(" \
   EX ".qmf[" ZEN_STRING(I) "])^(-0.097)*" EX ".quf[" ZEN_STRING(I) "]^2*(abs(" EX             \
   ".qmf[" ZEN_STRING(I) "])^(-1.25)*noEvent((if EchangeurAPlaqu...",                          \
   EX ".prof[" ZEN_STRING(I) "].d^2",                                                          \
   "28846.4*((1472.47+0.77*(" EX ".M-1)+104.97*abs(" EX ".qmf[" ZEN_STRING(I)                  \
   "])^(-0.25))*(abs(" EX ".qmf[" ZEN_STRING(I) "])^(-0.097)*" EX ".quf[" ZEN_STRING(I) "]))", \
   "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf(" EX ".prof["           \
   ZEN_STRING(I) "].d, " EX ".prof[" ZEN_STRING(I) "].T, 0.0, 1.0)",                           \
   "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf(" EX ".prof["           \
   ZEN_STRING(I) "].d, " EX ".prof[" ZEN_STRING(I) "].T, 1.0, 0.0)"}

// The f side of one exchanger. Cell i's slots follow cell 1's: the scalars at + (i - 1), the
// property record prof[i] at + 10 (i - 1), the node Pcf[i + 1] at pcf + (i - 1) for cells 1
// to 4 (node 6 is not stored).
struct FSideChain {
  // W slots of cell 1.
  int muf, qmf, quf, dpf, pmf;
  int pcf;   // Pcf[2]
  int prof;  // prof[1].T, the first of its ten fields
  int hmf;   // X: Hmf[1]
  // W slots and parameters of the side.
  int m;     // M
  int mode;  // modef, truncated to an integer for the property calls
  int flow;  // Qcf[1]
  const char* flowName;  // "EchangeurAPlaques1D2.Qcf[1]"
  int sinkPressure;    // DP: node 1
  int sourcePressure;  // DP: the pressure node 6 must reach
  // The relation "Qcf[1] > 0" and the discrete expression that freezes it.
  RelationEntry direction;
  int discrete;
  const char* discreteName;  // "discreteexpr_N."
  // Where the temporaries lie.
  ModelBlock block;
  int temporaries;  // first offset in the block's region
  const char* mText;  // "EchangeurAPlaques1D2.M"
  const char* nodePressureMin[FSideCellCount - 1];  // "EchangeurAPlaques1D2.Pcf[2] >= 0.0" ..
  FSideCellTexts cells[FSideCellCount];
};

// ---- Temporaries ------------------------------------------------------------------------

// Offsets from the row's first temporary: the side's values, then the cells', in cell order.
enum FSideTemporary : int {
  FSideAbsFlow,      // A = |Qcf[1]|
  FSideInverseM,     // k = 1 / M
  FSideStep,         // s
  FSideNode6,        // P6, the pressure node 6 reaches
  FSideFlowSign,     // sigma, the slope of |Qcf[1]|: +1 for Qcf[1] > 0, else -1
  FSideFeedback,     // E, the slope of the last step s dpf[5] in Pcf[5]
  FSideLossWeight,   // G, the slope of residual 0 in each dpf of cells 1 to 4
  FSideCellBase,
};
enum FSideCellTemporary : int {
  CellDivisor,      // b_i
  CellInverse,      // c_i
  CellLowFlow,      // L_i, 1.0 while qmf[i] < 0.001
  CellBracket,      // B_i
  CellPower097,     // |qmf[i]|^-0.097 of the Jacobian's pass
  CellRecord,       // R_i, "EchangeurAPlaques1D2.prof[i]_rec2.i_"
  CellRecordByPressure = CellRecord + RecordFieldCount,  // dR_i/dp at constant h
  CellInverseSquare = CellRecordByPressure + RecordFieldCount,  // 1 / b_i^2
  CellViscosityShare,  // g_i, the slope of max(1E-009, muf[i]): 1 at equality
  CellQmfSign,         // t_i, the slope of |qmf[i]|
  CellQmByMu,          // Qm_i = dqmf/dmuf
  CellLossByQmf,       // F_i = ddpf/dqmf
  CellLossByDensity,   // Dd_i = ddpf/dprof.d at fixed muf
  CellLossByQuf,       // Fu_i = ddpf/dquf
  CellMuByT,           // dmuf/dT
  CellMuByD,           // dmuf/dd
  CellLossByT,         // DT_i, the total slope of dpf[i] in prof[i].T
  CellLossByD,         // DD_i
  CellLossByFlow,      // DQ_i
  FSideCellSize,
};
constexpr int FSideTemporaryCount = FSideCellBase + FSideCellCount * FSideCellSize;

inline double* FSideTemporaries(const FSideChain& x, ModelInstanceData* data) {
  return BlockTemporaries(data, x.block) + x.temporaries;
}
// The temporaries of cell i, 1 to 5.
inline double* FSideCellTemporaries(double* t, int i) {
  return t + FSideCellBase + (i - 1) * FSideCellSize;
}

// ---- The evaluations --------------------------------------------------------------------

// The residuals of the chain at the unknowns in W: the load asserts of the eight T and d
// unknowns, cells 1 to 4 and cell 5 in their order, then the nine residuals.
void FSideResidual(const FSideChain& x, ModelInstanceData* data, const double* X, double* W,
                   const double* DP, double* residuals);
// The 9 x 9 Jacobian (residual r by unknown u at r + 9 u, zeroed by the caller) at the point
// of the last residual evaluation, whose values it reads.
void FSideJacobian(const FSideChain& x, ModelInstanceData* data, const double* X,
                   const double* W, double* jacobian);

// The callables of the solve frame.
struct FSideResidualOf {
  const FSideChain& chain;
  const double* DP;
  void operator()(NonlinearSolve& s) const {
    FSideResidual(chain, s.data, s.X, s.W, DP, s.store.residuals);
  }
};
struct FSideJacobianOf {
  const FSideChain& chain;
  int operator()(NonlinearSolve& s) const {
    FSideJacobian(chain, s.data, s.X, s.W, s.store.jacobian);
    return 0;
  }
};

// ---- The system's tables ----------------------------------------------------------------

// The W slot of unknown u: T and d of cells 1 to 4, then Qcf[1].
constexpr int FSideUnknownSlot(const FSideChain& x, int u) {
  return u == FSideUnknownCount - 1 ? x.flow : x.prof + 10 * (u / 2) + u % 2;
}

// The nonlinear system over the row: names, nominals 320.0 (T), 998.0 (d) and 1.0 (flow),
// start values from the history entries history .. history + 8, the T and d bounds.
constexpr NonlinearSystemTable<FSideUnknownCount> FSideSystem(const FSideChain& x,
                                                              ModelSystem system,
                                                              const char* tag, int history) {
  NonlinearSystemTable<FSideUnknownCount> t{};
  t.system = system;
  t.mode = JacobianAnalytic;
  t.kind = SolveKind::FixPoint;
  t.tag = tag;
  for (int u = 0; u < FSideUnknownCount; ++u) {
    SystemUnknown& v = t.unknowns[u];
    v.slot = WRef(FSideUnknownSlot(x, u));
    v.history = history + u;
    if (u == FSideUnknownCount - 1) {
      t.names[u] = x.flowName;
      t.nominals[u] = 1.0;
      continue;
    }
    const FSideCellTexts& c = x.cells[u / 2];
    const bool temperature = u % 2 == 0;
    t.names[u] = temperature ? c.temperatureName : c.densityName;
    t.nominals[u] = temperature ? 320.0 : 998.0;
    v.bounds = temperature ? c.temperature : c.density;
  }
  return t;
}

// The mixed system over the row: the one discrete expression, and the blend list in the
// model's order: cells 4, 3, 2, 1 (quf, Pmf, muf, qmf, dpf each), the nodes Pcf[2] to Pcf[4],
// cell 5 (quf, muf, qmf, dpf), Qcf[1], Pcf[5], Pmf[5], then the records prof[4], prof[3],
// prof[2], prof[1] and prof[5], each from x down to u, then T and d.
constexpr MixedSystemTable<1, FSideBlendCount> FSideMixedSystem(const FSideChain& x,
                                                                ModelSystem system) {
  MixedSystemTable<1, FSideBlendCount> t{};
  t.system = system;
  t.start = DiscreteStartValues::SetElsewhere;
  t.discretes[0] = {x.discrete, x.discreteName, x.direction, x.flow};
  t.crossingRelations[0] = x.direction.k;
  int n = 0;
  for (int i = 4; i >= 1; --i) {
    const int o = i - 1;
    const int slots[] = {x.quf + o, x.pmf + o, x.muf + o, x.qmf + o, x.dpf + o};
    for (int w : slots) t.blend[n++] = w;
  }
  for (int o = 0; o < 3; ++o) t.blend[n++] = x.pcf + o;
  const int cell5[] = {x.quf + 4, x.muf + 4, x.qmf + 4, x.dpf + 4, x.flow, x.pcf + 3, x.pmf + 4};
  for (int w : cell5) t.blend[n++] = w;
  const int records[] = {4, 3, 2, 1, 5};
  for (int i : records) {
    const int first = x.prof + 10 * (i - 1);
    for (int f = FieldX; f >= FieldU; --f) t.blend[n++] = first + f;
    t.blend[n++] = first + FieldT;
    t.blend[n++] = first + FieldD;
  }
  return t;
}

// No slot twice in the blend list.
template <int D, int B>
constexpr bool BlendSlotsDistinct(const MixedSystemTable<D, B>& t) {
  for (int i = 0; i < B; ++i)
    for (int j = 0; j < i; ++j)
      if (t.blend[i] == t.blend[j]) return false;
  return true;
}

// The static checks of a row: slots in range, temporaries inside the block's region.
constexpr bool IsValidFSideChain(const FSideChain& x) {
  const int scalars[] = {x.muf, x.qmf, x.quf, x.dpf, x.pmf};
  for (int w : scalars)
    if (!IsAuxiliary(w) || !IsAuxiliary(w + FSideCellCount - 1)) return false;
  if (!IsAuxiliary(x.pcf) || !IsAuxiliary(x.pcf + FSideCellCount - 2)) return false;
  if (!IsAuxiliary(x.prof) || !IsAuxiliary(x.prof + 10 * FSideCellCount - 1)) return false;
  if (x.hmf < 0 || x.hmf + FSideCellCount > ModelStateCount) return false;
  if (!IsAuxiliary(x.m) || !IsAuxiliary(x.mode) || !IsAuxiliary(x.flow) || x.flowName == nullptr)
    return false;
  if (!IsParameter(x.sinkPressure) || !IsParameter(x.sourcePressure)) return false;
  if (x.discrete < 0 || x.discrete > DiscreteExpressionMax || x.discreteName == nullptr)
    return false;
  return x.temporaries >= 0 && x.temporaries + FSideTemporaryCount <= BlockTemporariesSize;
}
