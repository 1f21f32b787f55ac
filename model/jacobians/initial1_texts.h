// The long expression texts of link 1 of the initial Jacobian chain: the division texts of
// pump 2's characteristic, and those of cell 1 of EchangeurAPlaques1D1, whose rows take them
// from the exchanger cell family's rows of the cell. Texts longer than 400 characters are kept
// as the model stores them, cut to 397 and "...".
#pragma once

#include "model/jacobians/exchanger_cell_family.h"
#include "model/kit/equation_kit.h"
#include "model/kit/jacobian_chain.h"

// The numerator of the derivative of pump 2's head curve by its angle, stored cut.
inline constexpr auto kPump2CurveNumerator = StoredText(
    "2.0*(((1-PompeCentrifugeDyn2.c)*smooth(2, smooth(2, 1/(1+exp((-50.0)*PompeCentrifugeDyn2."
    "w_a)))-smooth(2, 1/(1+exp(50.0*PompeCentrifugeDyn2.w_a))))*tan(PompeCentrifugeDyn2.theta)*"
    "smooth(2, smooth(2, smooth(2, 1/(1+exp((-50.0)*tan(PompeCentrifugeDyn2.theta))))-smooth(2, "
    "1/(1+exp(50.0*tan(PompeCentrifugeDyn2.theta)))))*tan(PompeCentrifugeDyn2.theta))+"
    "PompeCentrifugeDyn2.c)*(tan(PompeCentrifugeDyn2.theta)*(1.0+tan(PompeCentrifugeDyn2.theta)*"
    "tan(PompeCentrifugeDyn2.theta)))");

// Cell 1 of EchangeurAPlaques1D1: the family's texts of its hot side (c), cold side (f) and
// wall, by the derivative each one divides.
inline constexpr const char* kHotViscosityTermSquare = kCellSides[D1c1].texts.channelSquare;
inline constexpr const char* kColdViscosityTermSquare = kCellSides[D1f1].texts.channelSquare;
inline constexpr const char* kWallSquare = kCellWalls[D1Wall1].sumSquare;
inline constexpr const auto& kHotLossNumerator = kLossFlowD1c1;
inline constexpr const char* kHotLossDensityNumerator = kCellSides[D1c1].texts.lossDensitySlope;
inline constexpr const auto& kColdLossNumerator = kLossFlowD1f1;
inline constexpr const char* kColdLossFlowNumerator = kCellSides[D1f1].texts.lossVelocitySlope;
inline constexpr const char* kColdLossDensityNumerator = kCellSides[D1f1].texts.lossDensitySlope;
inline constexpr const char* kHotHeatByCp = kCellSides[D1c1].texts.viscositySlope;
inline constexpr const char* kHotHeatByMuCp = kCellSides[D1c1].texts.conductivitySlope;
inline constexpr const char* kHotHeatByMu = kCellSides[D1c1].texts.capacitySlope;
inline constexpr const char* kColdHeatByCp = kCellSides[D1f1].texts.viscositySlope;
inline constexpr const char* kColdHeatByMuCp = kCellSides[D1f1].texts.conductivitySlope;
inline constexpr const char* kColdHeatByMu = kCellSides[D1f1].texts.capacitySlope;
