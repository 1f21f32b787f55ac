// The start values of the solves at an accepted point (model/kit/accepted_starts.h).
#include "model/kit/accepted_starts.h"

#include <algorithm>

#include "model/kit/model_data.h"
#include "source/work_arrays.h"

namespace {

// Keeps one copy of the step history with the time and states it belongs to, and copies it back
// when an evaluation returns to exactly that point. The valid flag tells that a copy exists, and
// away that an evaluation elsewhere has run since the copy was taken or last put back.
bool AtAcceptedPoint(const AcceptedStarts& s, double time, const double* X) {
  return time == s.time && std::equal(X, X + ModelStateCount, s.states);
}

}  // namespace

void AcceptStarts(ModelInstanceData* data, double time, const double* X) {
  AcceptedStarts& s = data->named.accepted;
  const ModelNamedAreas& a = data->named;
  s.valid = 1;
  s.away = 0;
  s.time = time;
  std::copy(X, X + ModelStateCount, s.states);
  s.historyTime = a.stepHistoryTime;
  s.historyPreviousTime = a.stepHistoryPreviousTime;
  std::copy(a.stepHistory, a.stepHistory + ModelHistoryCount, s.history);
  std::copy(a.stepHistoryPrevious, a.stepHistoryPrevious + ModelHistoryCount, s.historyPrevious);
}

void StartsBeforeEvaluation(ModelInstanceData* data, double time, const double* X,
                            const int* IUSER) {
  AcceptedStarts& s = data->named.accepted;
  // These evaluations leave away as it was, so a perturbed state is not mistaken for a departure
  // from the accepted point.
  if (s.valid == 0 || data->head.eventActive != 0 || IUSER[IuserPerturbed] != 0) return;
  if (!AtAcceptedPoint(s, time, X)) {
    s.away = 1;
    return;
  }
  // Only the first evaluation after a departure copies.
  if (s.away == 0) return;
  s.away = 0;
  ModelNamedAreas& a = data->named;
  a.stepHistoryTime = s.historyTime;
  a.stepHistoryPreviousTime = s.historyPreviousTime;
  std::copy(s.history, s.history + ModelHistoryCount, a.stepHistory);
  std::copy(s.historyPrevious, s.historyPrevious + ModelHistoryCount, a.stepHistoryPrevious);
}
