// The pressure losses, valves and regulator blocks inside the residual chain of
// initialization.nonlinear[2], as three stretches of its second link: the first pass of the
// pressure losses PerteDP2, PerteDP6, PerteDP4 and PerteDP8 with the junction balances,
// VolumeA1's pressure and the regulator's limiters; and the two regions of the second pass,
// which publish the records of the losses, the valves and the sensor CapteurT1, whose record
// the first pass evaluates.
#pragma once

#include "model/kit/sections.h"

// From VanneSerie2.Pm to VanneSerie1's flow coefficient; relations 18 to 28.
void LossesAndRegulatorFirstPass(MODEL_BLOCK_PARAMS);
// VanneSerie2, PerteDP2, PerteDP6, PerteDP4, VanneUtil, PerteDP8, VanneBypass, then
// VanneSerie1's record and its copies up to u.
void ValvesSecondPassFirstRegion(MODEL_BLOCK_PARAMS);
// VanneSerie1's d and T, VanneFuite, and CapteurT1's copy from its record.
void ValvesSecondPassSecondRegion(MODEL_BLOCK_PARAMS);
// CapteurT1 in the first pass: the water at VolumeC2's outlet into its record temporary 134,
// checked x, cp, s, u, d, T, and pro.T with its checks.
void SensorFirstPass(ModelInstanceData* data, double* W, const double* DP);
