// The centrifugal pumps (model/pumps.h).
#include "model/pumps.h"

#include "model/sections.h"
#include "source/checked.h"

namespace {

struct PumpSpeed {
  int speed;          // X: w
  int nominalSpeed;   // W: w_nom
  int speedRatio;     // W: w_a
  const char* speedText;
  const char* nominalSpeedText;
};

#define ZEN_PUMP(P) P ".w", P ".w_nom"
constexpr PumpSpeed kPumpSpeeds[] = {
    {32, 1100, 1095, ZEN_PUMP("PompeCentrifugeDyn1")},
    {34, 1155, 1150, ZEN_PUMP("PompeCentrifugeDyn2")},
    {36, 1210, 1205, ZEN_PUMP("PompeCentrifugeDyn3")},
};
#undef ZEN_PUMP

static_assert(AllOf(kPumpSpeeds,
                    [](const PumpSpeed& p) {
                      return IsValid(XRef(p.speed)) && IsAuxiliary(p.nominalSpeed) &&
                             IsAuxiliary(p.speedRatio);
                    }),
              "pump out of range");

}  // namespace

void PumpSpeedRatio(CentrifugalPump pump, const double* X, double* W) {
  const PumpSpeed& p = kPumpSpeeds[pump];
  W[p.speedRatio] = SafeDivide(X[p.speed], p.speedText, W[p.nominalSpeed], p.nominalSpeedText);
}
