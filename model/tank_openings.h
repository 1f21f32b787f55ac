// The pipes on the wall of the tank Bache1 whose wetted angle follows the level through a
// relation pair: outlet 2 and the inlets 2 and 1. Each is one row of a table, computed by the
// kit's opening-angle shape; outlet 1 belongs to the tank outlet's system.
#pragma once

#include "model/equation_kit.h"

namespace tank {

constexpr int Level = 45;  // X: Bache1.z
constexpr int Pi = 1020;   // DP: Bache1.pi

enum Opening { Outlet2, Inlet2, Inlet1, OpeningCount };

struct OpeningRow {
  int angle;              // W: the wetted angle
  int altitude;           // W: the altitude of the pipe's axis, or -1
  int altitudeParameter;  // DP: the altitude when it is a parameter, else -1
  int diameter;           // DP
  OpeningAngleShape shape;
};

// The relations U (level above the pipe) and L (level below it) of the pipe with the altitude
// Bache1.<z> and the diameter Bache1.<d>, with the model's texts.
#define ZEN_OPENING(U, L, z, d)                                                           \
  {{U, RelationOperator::Greater, "Bache1.z > Bache1." z "+Bache1." d "/2",             \
    "(Bache1.z)-(Bache1." z "+Bache1." d "/2)"},                                          \
   {L, RelationOperator::Less, "Bache1.z < Bache1." z "-Bache1." d "/2",                \
    "(Bache1.z)-(Bache1." z "-Bache1." d "/2)"},                                          \
   "0.5*(Bache1.z-Bache1." z ")", "Bache1." d, "0.5*(Bache1.z-Bache1." z ")/Bache1." d}
// By Opening.
constexpr OpeningRow kOpenings[OpeningCount] = {
    {2297, 2276, -1, 1010, ZEN_OPENING(13, 14, "zs2", "ds2")},  // theta_s2, zs2, ds2
    {2295, 2275, -1, 1008, ZEN_OPENING(15, 16, "ze2", "de2")},  // theta_e2, ze2, de2
    {2294, -1, 1005, 1007, ZEN_OPENING(41, 42, "ze1", "de1")},  // theta_e1, ze1, de1
};
#undef ZEN_OPENING

static_assert(AllOf(kOpenings,
                    [](const OpeningRow& r) {
                      return IsAuxiliary(r.angle) && IsParameter(r.diameter) &&
                             ((r.altitude < 0) != (r.altitudeParameter < 0)) &&
                             (r.altitude < 0 || IsAuxiliary(r.altitude)) &&
                             (r.altitudeParameter < 0 || IsParameter(r.altitudeParameter)) &&
                             r.shape.lower.k == r.shape.upper.k + 1;
                    }),
              "tank opening row");

// The altitude of the axis of an opening that the model computes: half its diameter above
// the bottom.
inline void OpeningAltitude(Opening id, double* W, const double* DP) {
  const OpeningRow& r = kOpenings[id];
  W[r.altitude] = DP[r.diameter] / 2.0;
}

// The wetted angle of an opening at the current level.
inline void OpeningAngle(Opening id, ModelInstanceData* data, const double* X, double* W,
                         double* Z, const double* DP, const int* IUSER) {
  const OpeningRow& r = kOpenings[id];
  const double zc = r.altitude >= 0 ? W[r.altitude] : DP[r.altitudeParameter];
  W[r.angle] = ::OpeningAngle(data, Z, IUSER, r.shape, X[Level], zc, DP[r.diameter], DP[Pi]);
}

}  // namespace tank
