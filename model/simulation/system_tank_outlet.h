// The system ".nonlinear[1]" of the initial equations: the outlet 1 of the tank Bache1 through
// the pressure loss PerteDP3 into the sink PuitsP4, for the outlet pressure PerteDP3.C1.P and
// the outlet flow PuitsP4.Q. Its table, its residual and its Jacobian; the section around it
// is in dsmodelOutputs.cpp.
#pragma once

#include "model/kit/model_data.h"
#include "model/kit/nonlinear_system.h"
#include "model/kit/property_record.h"

// Storage of the tank outlet.
namespace tank_outlet {

// States.
constexpr int BacheZ = 45;  // Bache1.z, the tank level
constexpr int BacheH = 46;  // Bache1.h, the tank's specific enthalpy

// Parameters.
constexpr int PropertyModeParameter = 0;
constexpr int SinkP0 = 774;        // PuitsP4.P0
constexpr int SinkT0 = 775;        // PuitsP4.T0
constexpr int PipeL = 778;         // PerteDP3.L
constexpr int PipeD = 779;         // PerteDP3.D
constexpr int PipeGeometry = 780;  // factor of the cross-section
constexpr int PipeLambda = 781;    // PerteDP3.lambda
constexpr int PipeInletAltitude = 783;
constexpr int PipeOutletAltitude = 784;
constexpr int PipeFluid = 785;      // PerteDP3.fluid
constexpr int PipeThreshold = 786;  // flow below which the pipe's loss is linear
constexpr int TankSurfacePressure = 1003;
constexpr int TankArea = 1004;    // Bache1.A
constexpr int OutletZs1 = 1006;   // Bache1.zs1
constexpr int OutletDs1 = 1009;   // Bache1.ds1
constexpr int OutletLoss = 1015;  // loss coefficient of the outlet
constexpr int Gravity = 1018;
constexpr int OutletThreshold = 1019;  // flow below which the outlet's loss is linear
constexpr int TankPi = 1020;           // Bache1.pi

// Auxiliary variables.
constexpr int FlowC3 = 1430;             // VolumeC3.Cs.Q
constexpr int EnthalpyC3 = 1431;         // VolumeC3.Cs.h
constexpr int FlowP6 = 1304;             // PerteDP6.Q
constexpr int EnthalpyP6 = 1309;         // PerteDP6.h
constexpr int FlowA1 = 17;               // VolumeA1.Ce2.Q
constexpr int EnthalpyA1 = 18;           // VolumeA1.Ce2.h
constexpr int SinkFlow = 1326;           // PuitsP4.Q, unknown 2
constexpr int SinkH = 1327;              // PuitsP4.h
constexpr int SinkConnectorH = 1338;     // PuitsP4.C.h
constexpr int PipeMode = 1345;           // PerteDP3.mode
constexpr int PipeArea = 1348;           // PerteDP3.A
constexpr int PipeCoefficient = 1350;    // PerteDP3.lambda * PerteDP3.L / PerteDP3.D
constexpr int PipeFriction = 1351;       // friction pressure loss
constexpr int PipeLoss = 1352;           // total pressure loss
constexpr int PipeMeanPressure = 1356;   // PerteDP3.Pm
constexpr int PipeInletPressure = 1357;  // PerteDP3.C1.P, unknown 1
constexpr int PipeProperties = 1362;     // PerteDP3.pro, ten fields T .. x
constexpr int TankBQ = 2284;             // Bache1.BQ
constexpr int TankBH = 2285;             // Bache1.BH
constexpr int OutletPressureDifference = 2288;
constexpr int OutletSectionFactor = 2292;  // share of outlet 1 under water
constexpr int OutletTheta = 2296;          // Bache1.theta_s1
constexpr int TankDensity = 2299;          // Bache1.pro.d

// Temporaries, at these offsets of the outputs block's region (BlockTemporaries).
enum Temporary : int {
  Record = 0,                                              // "PerteDP3.pro_rec2.215_"
  RecordByPressure = Record + RecordFieldCount,            // Ph:derf with seeds (1, 0)
  RecordByEnthalpy = RecordByPressure + RecordFieldCount,  // Ph:derf with seeds (0, 1)
  AbsFlow = RecordByEnthalpy + RecordFieldCount,           // |PuitsP4.Q|
  PipeQuadratic,  // 1.0 while |Q| exceeds the pipe's threshold
  Friction,       // coefficient × Q × (|Q| or the threshold)
  AreaSquared,    // PerteDP3.A^2
  AreaDensity,    // 2 A^2 PerteDP3.pro.d
  AreaDensityInverse,
  AltitudeDifference,  // outlet minus inlet altitude
  SectionSquared,      // outlet section factor squared
  OutletQuadratic,     // 1.0 while |Q| exceeds the outlet's threshold
  TankDensityInverse,
  JacobianFriction,  // -2 friction A^2
  AreaDensitySquared,
  AreaDensitySquaredInverse,
  FlowSign,         // 1.0 for flow out of the tank, else -1.0
  LevelAboveFloor,  // "Bache1.z > 1E-006" as 0.0 or 1.0
  TemporaryEnd,     // the derivative level's temporaries of the block follow
};

}  // namespace tank_outlet

inline constexpr NonlinearSystemTable<2> TankOutletSystem = {
    SystemInitialMixed,
    JacobianAnalytic,
    SolveKind::Initial,
    "Tag: .nonlinear[1]",
    {"PerteDP3.C1.P", "PuitsP4.Q"},
    {100000.0, 1.0},
    {{WRef(tank_outlet::PipeInletPressure), 100000.0, 0, {"PerteDP3.C1.P >= 0.0", 0.0, nullptr, 0}},
     {WRef(tank_outlet::SinkFlow), 9.851012407281147e-28, 0, {}}},
    {}};
static_assert(IsValidSystem(TankOutletSystem), "tank outlet system");

// The residuals: the torn equations of PerteDP3, PuitsP4 and Bache1's outlet 1 from the
// unknowns' slots, then PerteDP3.C1.P - (PuitsP4.P0 + loss) and the outlet's flow balance.
struct TankOutletResidual {
  const double* DP;
  double* Z;
  void operator()(NonlinearSolve& s) const;
};

// The Jacobian at the point of the last residual evaluation (it reads that evaluation's
// temporaries); returns 0.
struct TankOutletJacobian {
  const double* DP;
  int operator()(NonlinearSolve& s) const;
};
