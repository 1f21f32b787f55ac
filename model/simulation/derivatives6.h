// The eleventh block, dsmodelDerivativesPart6: its two halves and the values it keeps at fixed
// offsets of its region of the record (BlockTemporaries(data, BlockDerivativesPart6)).
#pragma once

#include "model/kit/sections.h"
#include "model/plant/exchanger_faces.h"
#include "model/plant/exchanger_heat.h"
#include "model/plant/pumps.h"

enum Derivatives6Temporary : int {
  // The f-side faces of EchangeurAPlaques1D1 (ExchangerFaceStored): relation 29 as 0.0 or 1.0,
  // the reverse-flow factor and two partial sums of the face equation.
  b6Faces = 0,
  // The ten results of cond_industrial_dT, lambdac[k] and lambdaf[k] in pairs for k = 5..1.
  b6Conductivities = b6Faces + FaceStoredCount,
  // Pump 2's subexpressions (PumpStored); dsmodelCrossings reads its abs(w_a) again.
  b6Pump2 = b6Conductivities + ExchangerConductivityCount,
  b6TemporaryCount = b6Pump2 + PumpStoredCount,
};
static_assert(b6TemporaryCount <= BlockTemporariesSize, "block 6 temporaries fit their region");

inline double* Derivatives6Temporaries(ModelInstanceData* data) {
  return BlockTemporaries(data, BlockDerivativesPart6);
}
inline double* Pump2Stored(ModelInstanceData* data) {
  return Derivatives6Temporaries(data) + b6Pump2;
}

// The first half, the end of the derivative section (level 2): the cells of
// EchangeurAPlaques1D1, VolumeD2 and VolumeD3 with the heat step of SourceC1, the tank level,
// the pump-2 command and supply, motor 2 and pump 2, the outlet temperature of VolumeC2 and
// the temperature regulator.
void Derivatives6FirstHalf(MODEL_BLOCK_PARAMS);
// The first stretch of the all-variables section (level 3), once it is open: the check valves'
// indications and the logic of CmdPompes.STPO1, CmdPompes.NormalSecours1 and
// ReguNiveau1.STVanneTOR1.
void Derivatives6AllVariables(MODEL_BLOCK_PARAMS);
