// The event-step predictor. With a fixed interval h between step events, it asks after each
// converged event iteration whether an event indicator will cross zero within the next two
// intervals; if so, the step until just before t + h is shortened by a factor and the step
// until just before t + 2h lengthened by 2 − factor, reported in the step-factor slot and, on
// request, applied to the state derivatives directly.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fmi/model_call.h"
#include "model/kit/model_interface.h"

namespace {

constexpr double NoEvent = 1e30;         // lastEventTime after the initial call
constexpr double Never = -1e30;          // times that lie before every call
constexpr double LinearLead = 1.2 - 1;   // added to the linear crossing estimate
constexpr double QuadraticLead = 1.04 - 1;
constexpr double SlopeWeight = 2.4;      // an indicator heads for zero when z·(2.4·g + z) < 0
constexpr double BendMonotone = 0.4;     // allowance on the curvature when the history is monotone
constexpr double BendOther = 0.7;
constexpr double QuadraticLow = -0.5;    // a quadratic estimate outside (-0.5, 2.5) is not used
constexpr double QuadraticHigh = 2.5;
constexpr double SplitHorizon = 2;       // factors in (0, 2) are candidates
constexpr double EndFirst = 0.9999999999;   // the reduced step ends just before t + h
constexpr double EndSecond = 1.9999999999;  // the compensating step just before t + 2h
constexpr double NoFactor = 1e30;

// Candidate factor of indicator i (value z, slope g per interval) from its last values.
double CrossingFactor(double z, double g, const double* const c[4], int i,
                      const PredictorHistory& p) {
  const double c1 = c[1][i], c2 = c[2][i], c3 = c[3][i];
  double s = -z / g + LinearLead;
  const bool monotone = c1 > 0 ? c2 > c1 : c1 > c2;
  if (p.tPrevCallOld > Never && monotone) {
    const double r1 = p.ratio, r2 = p.ratioOld, o = r1 + r2, q = r1 * o * r2;
    const double t = (o * o * (c1 - z) - r1 * r1 * (c2 - z)) / q;
    const double a = 4 * z * (-o * (c1 - z) + r1 * (c2 - z)) / q;
    const double v = (c1 > 0 ? c3 > c2 : c2 > c3) ? BendMonotone : BendOther;
    const double D = t * t - (a > 0 ? a * (1 + v) : a * (1 - v));
    if (D >= 0) {
      const double sigma = t > 0 ? 1 : -1;
      const double r = D == 0 ? 0 : std::sqrt(D);
      const double B = QuadraticLead - 2 * z / (-t - sigma * r);
      if (B > QuadraticLow && B < QuadraticHigh) s = B;
    }
  }
  return s;
}

}  // namespace

void EventPredictStepFactor(ModelInstanceData* modelData, double time, int initial,
                            int eventActive, const double* Z, int nrel, double* F, int nF,
                            double* DUSER, PredictorHistory* history) {
  ModelInstanceHeader& head = *ModelHeader(modelData);
  const ModelDataAreas areas = ModelDataAreasOf(modelData);
  PredictorHistory& p = *history;
  double& h = head.eventInterval;
  const int m = 2 * nrel;
  double* c0 = areas.crossingHistory[0];
  const double* c[4] = {areas.crossingHistory[0], areas.crossingHistory[1],
                        areas.crossingHistory[2], areas.crossingHistory[3]};

  if (initial) {
    h = 0;
    head.lastEventTime = NoEvent;
    p.tA = p.tB = p.tPrevCall = Never;
    p.tRef = p.tPrevCallOld = p.tRefOld = time;
    p.ratioOld = p.factor = p.factor2 = p.factorFloor = p.ratio = 1;
  }
  if (h == 0 && time > head.lastEventTime) h = time - head.lastEventTime;
  if (eventActive) head.lastEventTime = time;

  if (time > p.tPrevCall) {
    p.tRefOld = p.tRef;
    p.tPrevCallOld = p.tPrevCall;
    p.ratioOld = p.ratio;
    if (h != 0) p.ratio = (p.tA <= time && time < p.tB ? p.tA - p.tRef : time - p.tRef) / h;
    for (int k = 3; k > 0; --k) std::memcpy(areas.crossingHistory[k], areas.crossingHistory[k - 1],
                                            sizeof(double) * m);
  }
  for (int i = 0; i < m; ++i) c0[i] = areas.relationActive[i / 2 + 1] ? Z[i] : 0;

  if (h != 0 && time >= p.tB) {
    p.factorFloor = 0;
    p.factor = 0;
    const double d = (DUSER[DuserNextTimeEvent] - time) / h;
    if (d > 0 && d < SplitHorizon && d > p.factor) p.factor = d;
    for (int i = 0; i < m; ++i) {
      const double z = Z[i];
      const double g = (z - c[1][i]) / p.ratio;
      const int pair = 2 * (i / 2);
      if (!(z * (SlopeWeight * g + z) < 0) || !areas.relationActive[i / 2 + 1] ||
          !(Z[pair] * Z[pair + 1] > 0))
        continue;
      const double s = CrossingFactor(z, g, c, i, p);
      if (s > 0 && s < SplitHorizon && s > p.factor) p.factor = s;
    }
    if (p.factor != NoFactor && p.factor != p.factorFloor && p.factor < 1) {
      p.factor = std::max(p.factor, 0.0);
      p.factor2 = 2 - p.factor;
      p.tA = time + EndFirst * h;
      p.tB = time + EndSecond * h;
    } else {
      p.factor2 = 1;
      p.tA = p.tB = time;
    }
  }

  p.tPrevCall = time;
  p.tRef = time;
  head.scaledEventInterval = h;
  DUSER[DuserStepFactor] = 1;
  double applied = 1;
  if (time < p.tA) {
    applied = p.factor;
  } else if (time < p.tB) {
    applied = p.factor2;
    p.tRef = p.tA;
  } else {
    return;
  }
  DUSER[DuserStepFactor] = applied;
  head.scaledEventInterval = applied * h;
  for (int i = 0; i < nF; ++i) F[i] *= applied;
}
