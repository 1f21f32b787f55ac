// dsmodelDerivativesPart4, the ninth block, and its stored values: offsets into
// BlockTemporaries(data, BlockDerivativesPart4), one table for the whole block.
#pragma once

#include "model/kit/model_data.h"
#include "model/kit/sections.h"

// Its equations up to simulation.nonlinear[4]; false when the block goes to its exit.
bool dsmodelDerivativesPart4FirstHalf(MODEL_BLOCK_PARAMS);
// Its equations after simulation.nonlinear[4]: VolumeC3, the outlet angle,
// simulation.nonlinear[5], the tank's enthalpy, VolumeA2 and VolumeD1, the pump-command logic
// and Moteur3; false when the block goes to its exit.
bool dsmodelDerivativesPart4SecondHalf(MODEL_BLOCK_PARAMS);

namespace derivatives4 {

constexpr int RecordSize = 10;  // a property record, FluidPropertiesPh

// Pump 1.
constexpr int Pump1InverseTwoMinusTan = 0;  // 1/(2-tan(PompeCentrifugeDyn1.theta))
constexpr int Pump1InverseTorqueNom = 1;    // 1.0/PompeCentrifugeDyn1.Cr_nom

// simulation.nonlinear[4], written by each residual evaluation and read by the Jacobian of
// the same evaluation.
constexpr int InletAbsFlow = 2;             // abs(VolumeC3.Cs.Q)
constexpr int InletTurbulent = 3;           // abs(VolumeC3.Cs.Q) > the PerteDP7 threshold
constexpr int InletFriction = 4;            // loss factor times the quadratic flow term
constexpr int InletAreaSquare = 5;          // PerteDP7.A^2
constexpr int InletAreaDensity = 6;         // 2.0*(PerteDP7.A^2*PerteDP7.pro.d)
constexpr int InletInverseAreaDensity = 7;  // its reciprocal
constexpr int InletHeight = 8;              // the altitude difference of PerteDP7
constexpr int InletHeadAbove = 9;           // max(Bache1.z - Bache1.ze1, 0)
constexpr int InletSectionSquare = 10;      // the section factor squared
constexpr int InletTurbulentEntry = 11;     // abs(VolumeC3.Cs.Q) > the inlet threshold
constexpr int InletInverseTankDensity = 12;  // 1.0/Bache1.pro.d
constexpr int InletRecordPerteDP7 = 13;     // PerteDP7.pro_rec2.78_
constexpr int InletRecordVanneTOR2 = InletRecordPerteDP7 + RecordSize;  // VanneTOR2.pro_rec2.79_
constexpr int InletRecordVanneTOR1 = InletRecordVanneTOR2 + RecordSize;  // VanneTOR1.pro_rec2.80_

// The first offset after the first half of the block.
constexpr int FirstHalfEnd = InletRecordVanneTOR1 + RecordSize;

// simulation.nonlinear[5], written by each residual evaluation and read by the Jacobian of
// the same evaluation.
constexpr int OutletHeadAbove = FirstHalfEnd;   // max(Bache1.z - Bache1.zs1, 0)
constexpr int OutletAbsFlow = 44;               // abs(PuitsP4.Q)
constexpr int OutletTurbulent = 45;             // abs(PuitsP4.Q) > the PerteDP3 threshold
constexpr int OutletFriction = 46;              // loss factor times the quadratic flow term
constexpr int OutletAreaSquare = 47;            // PerteDP3.A^2
constexpr int OutletAreaDensity = 48;           // 2.0*(PerteDP3.A^2*PerteDP3.pro.d)
constexpr int OutletInverseAreaDensity = 49;    // its reciprocal
constexpr int OutletHeight = 50;                // the altitude difference of PerteDP3
constexpr int OutletSectionSquare = 51;         // the section factor squared
constexpr int OutletTurbulentExit = 52;         // abs(PuitsP4.Q) > the outlet threshold
constexpr int OutletInverseTankDensity = 53;    // 1.0/Bache1.pro.d
constexpr int OutletRecordPerteDP3 = 54;        // PerteDP3.pro_rec2.86_
// The tank's enthalpy balance: "Bache1.z > 1E-006" as 1.0 or 0.0.
constexpr int TankLevelAboveFloor = OutletRecordPerteDP3 + RecordSize;

// The first offset after the block's temporaries.
constexpr int BlockEnd = TankLevelAboveFloor + 1;
static_assert(BlockEnd <= BlockTemporariesSize, "block temporaries");

}  // namespace derivatives4
