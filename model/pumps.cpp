// The centrifugal pumps at the derivative level (model/pumps.h).
#include "model/pumps.h"

#include <iterator>

#include "source/checked.h"

namespace {

// By PumpId; the nominal speed is the family's w_nom.
struct PumpSpeed {
  int speed;       // X: w
  int speedRatio;  // W: w_a
  const char* speedText;
  const char* nominalSpeedText;
};

#define ZEN_PUMP(P) P ".w", P ".w_nom"
constexpr PumpSpeed kPumpSpeeds[] = {
    {32, 1095, ZEN_PUMP("PompeCentrifugeDyn1")},
    {34, 1150, ZEN_PUMP("PompeCentrifugeDyn2")},
    {36, 1205, ZEN_PUMP("PompeCentrifugeDyn3")},
};
#undef ZEN_PUMP

constexpr bool IsValidPumpSpeed(PumpId id) {
  const PumpSpeed& s = kPumpSpeeds[id];
  const char* name = kPumps[id].name;
  return IsValid(XRef(s.speed)) && IsAuxiliary(s.speedRatio) &&
         FollowsRule(s.speedText, "@.w", name) && FollowsRule(s.nominalSpeedText, "@.w_nom", name);
}
static_assert(std::size(kPumpSpeeds) == std::size(kPumps) && IsValidPumpSpeed(Pump1) &&
                  IsValidPumpSpeed(Pump2) && IsValidPumpSpeed(Pump3),
              "pump speed row");

}  // namespace

void PumpSpeedRatio(PumpId pump, const double* X, double* W) {
  const PumpSpeed& s = kPumpSpeeds[pump];
  W[s.speedRatio] = SafeDivide(X[s.speed], s.speedText, W[kPumps[pump].w], s.nominalSpeedText);
}
