// The system initialization.nonlinear[3] of the initial equations: the branch in which the
// sources SourceP3 and SourceP4 feed, through the on/off valves VanneTOR1 and VanneTOR2, the
// volume VolumeC3, whose outflow passes the pressure loss PerteDP7 into the tank's inlet e1.
// Five unknowns, five residuals: the two valve laws, VolumeC3's enthalpy flows, the pressures
// along PerteDP7 and the law of the inlet. Its table, and its residual and Jacobian callables;
// the Jacobian is exact and formed in the same evaluation, after the residuals.
#pragma once

#include "model/data/start_values.h"
#include "model/kit/nonlinear_system.h"

constexpr int InitialSystem3Size = 5;

inline constexpr NonlinearSystemTable<InitialSystem3Size> InitialBranchSystem = {
    SystemInitial3,
    JacobianAnalytic,
    SolveKind::Initial,
    "Tag: initialization.nonlinear[3]",
    {"VanneTOR1.Pm", "PerteDP7.C2.P", "VolumeC3.Cs.Q", "SourceP4.Q", "VolumeC3.h"},
    {100000.0, 100000.0, 1.0, 1.0, 1.0},
    {{WRef(129), 200650.0, 0, {"VanneTOR1.Pm >= 0.0", 0.0, nullptr, 0.0}},
     {WRef(1455), 101300.0, 0, {"PerteDP7.C2.P >= 0.0", 0.0, nullptr, 0.0}},
     {WRef(1430), 0.0, 0, {}},
     {WRef(1373), 0.0, 0, {}},
     {XRef(38), 100000.0, 0, {}}},
    {}};

constexpr bool StartsDeclared(const NonlinearSystemTable<InitialSystem3Size>& t) {
  for (const SystemUnknown& u : t.unknowns)
    if (u.start != DeclaredStart(u.slot)) return false;
  return true;
}
static_assert(IsValidSystem(InitialBranchSystem) && StartsDeclared(InitialBranchSystem),
              "initialization.nonlinear[3], started from the variables' declared starts");
static_assert(SystemWorkLength(InitialSystem3Size) == 70 &&
                  KavNLStateLength(InitialSystem3Size) == 25 &&
                  ModelSystemLayouts[SystemInitial3].baseMID == HelperVarBaseMID + 1688 &&
                  SystemDoubleCount(InitialSystem3Size) == 1813 - 1688,
              "store of initialization.nonlinear[3] at HelperVar[1688..1812]");

namespace initial3 {

// The helper values of the evaluation (HelperVar).
constexpr int SourceP3Delivers = 1813;  // relation 43 as 0.0 or 1.0
constexpr int LossValues = 1814;        // PerteDP7's eight: relation 44, |Q|, ..., dz
constexpr int SourceP4Delivers = 1822;  // relation 46
constexpr int SectionSquare = 1823;     // W[2290]^2
constexpr int InletAboveEps = 1824;     // |VolumeC3.Cs.Q| > DP[1019]
constexpr int InverseTankDensity = 1825;
// Of the Jacobian: the valve terms, the switches of the connector enthalpies, PerteDP7's
// density terms.
constexpr int DensityTermVanneTOR1 = 1826;
constexpr int FlowSlopeVanneTOR1 = 1827;
constexpr int EnthalpySwitchSourceP3 = 1828;  // 0.0 while relation 43 holds, else -1.0
constexpr int DensityTermVanneTOR2 = 1829;
constexpr int EnthalpySwitchSourceP4 = 1830;  // 0.0 while relation 46 holds, else -1.0
constexpr int EnthalpySwitchVolumeC3 = 1831;  // -1.0 while relation 44 holds, else 0.0
constexpr int Elevation = 1832;               // 9.80665 dz
constexpr int DivisorSquare = 1833;           // (2 A^2 d)^2
constexpr int FrictionOverDensity = 1834;
constexpr int LossAlongDensity = 1836;        // d W[1448] / d PerteDP7.pro.d
constexpr int LossAlongMeanPressure = 1837;   // 0.5 dd/dP times it

// The property records (N: HelperVar[107212 + 10 N]): VanneTOR1, VanneTOR2, PerteDP7, then the
// six derivative records, by pressure and by enthalpy for PerteDP7, VanneTOR1 and VanneTOR2.
constexpr int RecordVanneTOR1 = 206, RecordVanneTOR2 = 207, RecordPerteDP7 = 208;
constexpr int FirstDerivativeRecord = 209;

}  // namespace initial3

// The residuals r0 .. r4 at the unknowns' slots, with every variable of the branch on the way.
struct InitialBranchResidual {
  const double* DP;
  double* Z;
  void operator()(NonlinearSolve& s) const;
};

// The sixteen non-zero entries at the point of the last residual evaluation (the frame has
// zeroed the matrix). Returns 0.
struct InitialBranchJacobian {
  const double* DP;
  int operator()(NonlinearSolve& s) const;
};
