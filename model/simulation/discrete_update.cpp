// The discrete-variable update: compares the 99 discrete variables with their pre values,
// asks the driver for another event iteration on a change, logs the changes on the driver's
// verbose pass and stores the new pre values; then refreshes the step history and accepts
// the when-clause edge flags.
#include <cstddef>
#include <utility>

#include "model/data/discrete_variables.h"
#include "model/data/start_values.h"
#include "model/kit/model_blocks.h"
#include "model/kit/model_interface.h"
#include "source/messages.h"

namespace {

// Bit of IUSER[1] for the change messages (set by the driver on its last allowed pass).
constexpr int LogChanges = 2;

// The variable of each history slot: an auxiliary variable or a state derivative.
constexpr VariableRef A(int w) { return WRef(w); }
constexpr VariableRef D(int f) { return FRef(f); }

constexpr VariableRef kHistory[ModelHistoryCount] = {
    A(846),  A(847),  A(856),  A(857),  A(866),  A(867),  A(876),  A(877),  A(738),  A(744),
    A(2299), A(232),  A(649),  A(2331), A(261),  A(936),  A(826),  A(827),  A(816),  A(817),
    A(806),  A(807),  A(796),  A(797),  A(2355), A(1316), A(390),  A(162),  A(509),  A(510),
    A(519),  A(520),  A(529),  A(530),  A(539),  A(540),  A(549),  A(550),  A(438),  A(1490),
    A(1283), A(10),   A(1218), A(1239), A(1108), A(1129), A(1163), A(64),   A(60),   A(1184),
    A(170),  A(166),  A(149),  A(308),  A(725),  A(836),  A(837),  D(25),   D(24),   D(23),
    D(22),   D(21),   D(20),   D(19),   D(18),   D(17),   D(16),   A(1042), A(1061), A(1080),
    D(26),   D(29),   D(28),   A(1111), D(32),   D(33),   D(0),    A(1459), A(1373), A(1430),
    A(1455), D(38),   A(1326), A(1357), D(46),   D(41),   D(27),   D(31),   D(30),   A(1221),
    D(36),   D(37),   D(4),    A(559),  A(560),  A(569),  A(570),  A(579),  A(580),  A(589),
    A(590),  A(451),  A(457),  D(15),   D(14),   D(13),   D(12),   D(11),   D(7),    D(8),
    D(9),    D(10),   D(6),    D(3),    D(5),    D(45),   D(2),    D(1),    A(1166), D(34),
    D(35),   D(40),   A(296),  A(1112), A(1167), A(1222),
};

static_assert(AllOf(kDiscreteVariables, [](const DiscreteVariable& v) {
                return IsAuxiliary(v.w) && v.preSlot >= 0 && v.preSlot < ModelDiscreteCount;
              }),
              "discrete variable out of range");
static_assert(AllOf(kHistory, IsValid), "history slot out of range");

// Slots that the continuation dsmodelStepHistory fills; the others are filled first.
constexpr bool FilledByContinuation(int s) {
  return (s >= 57 && s <= 60) || (s >= 70 && s <= 72) || (s >= 74 && s <= 76) || s == 81 ||
         (s >= 85 && s <= 88) || (s >= 90 && s <= 92) || s == 113 || s == 114 || s == 116 ||
         s == 117 || (s >= 119 && s <= 121);
}

bool Differ(double a, double b) { return !(a == b); }  // NaN differs from everything

// The slots of one part of the update (first part or continuation), sorted once by the array
// they copy from, so that a refresh is two straight copy loops.
struct HistoryCopy {
  int slot;
  int index;
};
struct HistoryPart {
  int nW = 0;
  int nF = 0;
  HistoryCopy fromW[ModelHistoryCount] = {};
  HistoryCopy fromF[ModelHistoryCount] = {};
};
constexpr HistoryPart MakeHistoryPart(bool continuation) {
  HistoryPart part{};
  for (int s = 0; s < ModelHistoryCount; ++s) {
    if (FilledByContinuation(s) != continuation) continue;
    const VariableRef& slot = kHistory[s];
    if (slot.array == ModelArray::W)
      part.fromW[part.nW++] = {s, slot.index};
    else
      part.fromF[part.nF++] = {s, slot.index};
  }
  return part;
}
constexpr HistoryPart kHistoryParts[2] = {MakeHistoryPart(false), MakeHistoryPart(true)};
static_assert(kHistoryParts[0].nW + kHistoryParts[0].nF + kHistoryParts[1].nW +
                      kHistoryParts[1].nF == ModelHistoryCount,
              "every history slot belongs to one part");

// The refresh condition of the step history.
bool HistoryRefresh(const ModelInstanceData* data, const int* IUSER, int mode,
                    int shiftHistory) {
  const ModelInstanceHeader& h = data->head;
  const bool E = h.eventActive != 0;
  return shiftHistory != 0 || h.initialCall != 0 || (E && mode != 0) ||
         (IUSER[IuserIntegratorDriven] == 0 && IUSER[IuserPerturbed] == 0 && mode != 0);
}

// The copies of one part from one array, unrolled: a load and a store per slot.
template <int Part, bool FromW, size_t... K>
void CopyHistory(double* history, const double* from, std::index_sequence<K...>) {
  constexpr const HistoryCopy* copies =
      FromW ? kHistoryParts[Part].fromW : kHistoryParts[Part].fromF;
  ((history[copies[K].slot] = from[copies[K].index]), ...);
}
template <int Part>
void CopyHistoryPart(double* history, const double* W, const double* F) {
  CopyHistory<Part, true>(history, W, std::make_index_sequence<kHistoryParts[Part].nW>{});
  CopyHistory<Part, false>(history, F, std::make_index_sequence<kHistoryParts[Part].nF>{});
}

// Shifts the history to the previous copy for a newer time, stamps the time and stores the
// current values of the slots that this part of the update owns.
void RefreshHistory(ModelInstanceData* data, const int* IUSER, double t, const double* F,
                    const double* W, int shiftHistory, bool continuation) {
  ModelInstanceHeader& h = data->head;
  ModelNamedAreas& a = data->named;
  const bool shift = shiftHistory != 0 || (h.eventActive != 0 && IUSER[IuserIntegratorDriven] != 0);
  if (shift && t > a.stepHistoryTime) {
    a.stepHistoryPreviousTime = a.stepHistoryTime;
    for (int s = 0; s < ModelHistoryCount; ++s) a.stepHistoryPrevious[s] = a.stepHistory[s];
  }
  a.stepHistoryTime = t;
  double* const history = a.stepHistory;
  if (h.initPhase == 1) {  // start values
    const HistoryPart& part = kHistoryParts[continuation ? 1 : 0];
    for (int k = 0; k < part.nW; ++k)
      history[part.fromW[k].slot] = AuxiliaryStartValue(part.fromW[k].index);
    for (int k = 0; k < part.nF; ++k) history[part.fromF[k].slot] = 0.0;
    return;
  }
  if (continuation)
    CopyHistoryPart<1>(history, W, F);
  else
    CopyHistoryPart<0>(history, W, F);
}

}  // namespace

void dsmodelDiscreteUpdate(DISCRETE_UPDATE_PARAMS, int mode, int shiftHistory) {
  ModelInstanceHeader& h = modelData->head;
  ModelNamedAreas& a = modelData->named;
  const bool I = h.initialCall != 0;
  const bool E = h.eventActive != 0;
  const int M = h.modelCallMode;
  const bool log = (IUSER[IuserMessages] & LogChanges) != 0;
  if ((I || E || M == 5) && (mode != 2 || M == 2 || M == 0)) {
    const bool reset = I && (M == 0 || (mode == 0 && M == 2));
    const bool flagChanges = I || M != 5 || mode != 0;
    const bool keepPre = !I && mode == 1 && (M == 2 || M == 3 || M == 5);
    for (const DiscreteVariable& v : kDiscreteVariables) {
      double& pre = a.preValues[v.preSlot];
      if (reset) {
        pre = v.start;
        h.iterateAgain = 1;
        continue;
      }
      const double w = W[v.w];
      if (!Differ(w, pre) || !flagChanges) continue;
      h.iterateAgain = 1;
      if (log) VariableAtTimeMessage(v.name, w, h.modelTime);
      if (!keepPre) pre = w;
    }
    if (mode == 0 && M == 3 && log)
      RuntimeMessage("Iterating to find consistent restart conditions.");
  }
  if (HistoryRefresh(modelData, IUSER, mode, shiftHistory))
    RefreshHistory(modelData, IUSER, *time, F, W, shiftHistory, false);
  dsmodelStepHistory(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings, modelData,
                     mode, shiftHistory);
}

void dsmodelStepHistory(DISCRETE_UPDATE_PARAMS, int mode, int shiftHistory) {
  (void)X, (void)XD, (void)U, (void)DP, (void)IP, (void)LP, (void)Y, (void)Z, (void)DUSER;
  (void)strings;
  ModelInstanceHeader& h = modelData->head;
  ModelNamedAreas& a = modelData->named;
  if (HistoryRefresh(modelData, IUSER, mode, shiftHistory))
    RefreshHistory(modelData, IUSER, *time, F, W, shiftHistory, true);
  if (h.eventActive == 0) return;
  const int M = h.modelCallMode;
  if ((mode != 0 && (M == 0 || M == 4)) || (mode == 0 && (M == 3 || M == 4)))
    for (int k = 0; k < ModelWhenClauseCount; ++k) a.whenEdgePre[k] = a.whenEdgeNext[k];
  if (mode == 0)
    for (int k = 0; k < ModelWhenClauseCount; ++k) a.whenEdgeNext[k] = a.whenEdgePre[k];
}

void dsmodelDiscreteUpdateStatic(double* time, double* X, double* XD, double* U, double* DP,
                                 int* IP, int* LP, double* F, double* Y, double* W, double* Z,
                                 double* DUSER, int* IUSER, char** strings, int mode,
                                 int initialCallValue, int eventActiveValue,
                                 int shiftHistory) {
  ModelInstanceData* data = ModelInstanceDataTemplate();
  data->head.initialCall = initialCallValue;
  data->head.eventActive = eventActiveValue;
  dsmodelDiscreteUpdate(time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings, data,
                        mode, shiftHistory);
}
