// The section protocol shared by all equation code of the model: the block frame, the
// section guards, the call-site record of compiled-function calls and the relation pattern.
#pragma once

#include <cstddef>
#include <cstdint>

#include "model/kit/model_data.h"
#include "source/work_arrays.h"

// The 18 arguments of the model blocks, in their order.
#define MODEL_BLOCK_PARAMS                                                                   \
  int *demand, int *callStatus, double *time, double *X, double *XD, double *U, double *DP,  \
      int *IP, int *LP, double *F, double *Y, double *W, double *Z, double *DUSER,           \
      int *IUSER, char **strings, ModelInstanceData *modelData, int *QiErr
#define MODEL_BLOCK_ARGS                                                                     \
  demand, callStatus, time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings,         \
      modelData, QiErr

// Marks all 18 arguments as used, for blocks that hand only some of them on.
#define MODEL_BLOCK_ARGS_USED                                                               \
  ((void)demand, (void)callStatus, (void)time, (void)X, (void)XD, (void)U, (void)DP,        \
   (void)IP, (void)LP, (void)F, (void)Y, (void)W, (void)Z, (void)DUSER, (void)IUSER,        \
   (void)strings, (void)modelData, (void)QiErr)

// QiErr of a model that asked to terminate: the remaining equations still run.
constexpr int QiErrTerminate = -999;

// Entry test of every block: no restart requested and QiErr 0 or -999.
inline bool BlockEntry(const ModelInstanceData* data, const int* QiErr) {
  return data->head.restartPass == 0 && (*QiErr == 0 || *QiErr == QiErrTerminate);
}

// Exit of every block: a non-zero model status goes to QiErr.
inline void BlockExit(const ModelInstanceData* data, int* QiErr) {
  if (data->head.modelStatus != 0) *QiErr = data->head.modelStatus;
}

// Exit of a block that owns algebraic systems: their failure first, the model status wins.
inline void BlockExitWithSystems(const ModelInstanceData* data, int* QiErr) {
  if (data->head.nonlinearFailure != 0) *QiErr = data->head.nonlinearFailure;
  BlockExit(data, QiErr);
}

// ---- Section guards: each stores its result in SectionActive and returns it. ----

// The initial() test shared by the initial sections: initPhase decides when it is set;
// otherwise the initial call, which also asks the driver for another event iteration.
inline bool InitialTest(ModelInstanceData* data) {
  ModelInstanceHeader& h = data->head;
  if (h.initPhase != 0) return true;
  if (h.initialCall != 1) return false;
  h.iterateAgain = 1;
  return true;
}

inline bool OpenSection(bool active) {
  SectionActive() = active ? 1 : 0;
  return active;
}

inline bool InitialSection(ModelInstanceData* data, int* callStatus) {
  const bool initial = InitialTest(data);
  if (!OpenSection(initial && data->head.modelCallMode < 3)) return false;
  *callStatus = 0;
  return true;
}

// Initial section that is skipped while the global homotopy runs with a positive lambda.
inline bool InitialHomotopySection(ModelInstanceData* data, int* callStatus) {
  const bool initial = InitialTest(data);
  const ModelInstanceHeader& h = data->head;
  const bool noHomotopy = h.homotopyActive == 0 || h.homotopyLambda <= 0;
  if (!OpenSection(initial && h.modelCallMode < 3 && noHomotopy)) return false;
  *callStatus = 0;
  return true;
}

// The equation and update sections of the initialisation: phase 2 of a re-initialisation,
// else the initial call (the equation sections also need IUSER[10] clear).
inline bool InitialPhaseTest(ModelInstanceData* data, bool testIuser10, const int* IUSER) {
  ModelInstanceHeader& h = data->head;
  if (h.initPhase != 0) return h.initPhase == 2;
  if (h.initialCall != 1 || (testIuser10 && IUSER[IuserNoInitialSections] != 0)) return false;
  h.iterateAgain = 1;
  return true;
}

inline bool InitialEquationSection(ModelInstanceData* data, int* callStatus, const int* IUSER) {
  if (!OpenSection(InitialPhaseTest(data, true, IUSER))) return false;
  *callStatus = 0;
  return true;
}

inline bool InitialUpdateSection(ModelInstanceData* data, int* callStatus, const int* IUSER) {
  if (!OpenSection(InitialPhaseTest(data, false, IUSER))) return false;
  *callStatus = 0;
  return true;
}

inline bool ParametersChangedSection(const ModelInstanceData* data) {
  const ModelInstanceHeader& h = data->head;
  return OpenSection(h.newEvent != 0 && (h.homotopyActive == 0 || h.homotopyLambda == 0.0));
}

// Level sections 1 to 3 (outputs, derivatives, all variables) and 4 (event indicators).
inline bool LevelSection(const ModelInstanceData* data, int level, const int* demand,
                         int* callStatus) {
  const ModelInstanceHeader& h = data->head;
  bool active = (*demand >= level && *callStatus < level) || h.eventActive != 0 || *demand == 4;
  if (level < 4) active = active && h.modelCallMode != -1;
  if (!OpenSection(active)) return false;
  *callStatus = level;
  return true;
}

inline void UnconditionalSection() { SectionActive() = 1; }

// ---- Shared patterns ----

// The call-site record around a call of a compiled function: the call text is the bottom of
// the function stack while the call runs, so that an error inside reports it.
class CallSite {
 public:
  explicit CallSite(const char* callText);
  ~CallSite();
  CallSite(const CallSite&) = delete;
  CallSite& operator=(const CallSite&) = delete;
  // The runtime context of the thread the call runs on.
  RuntimeContext* Context() const { return context_; }

 private:
  RuntimeContext* context_;
};

// Evaluates relation k through the relation evaluator; sense and negate encode the
// operator: ">" (0, 0), "<" (1, 0), "<=" (0, 1), ">=" (1, 1).
int* ModelRelation(ModelInstanceData* data, const char* relationText, const char* crossingText,
                   int k, int logFlags, int sense, int negate);

// lhs - rhs; *scale := lhs if lhs > nominal, -lhs if -lhs > nominal, else nominal.
double dsmodelResidual(double lhs, double rhs, double nominal, double* scale);

// The operators of the relations, as (sense, negate).
enum class RelationOperator { Greater, Less, LessEqual, GreaterEqual };

// The relation pattern for relation k with sides a and b: the scale (|a|, at least the
// nominal), the crossing value a - b, the evaluator while eventActive is set, the two event
// indicators, the active flag. Returns the relation's value, 0 or 1; outside events it is the
// value decided at the last event, while the indicators follow the sides.
int EvaluateRelation(ModelInstanceData* data, double* Z, const int* IUSER, int k, double a,
                     double b, RelationOperator op, const char* relationText,
                     const char* crossingText, double nominal = 1.0);

// One element of a model array, for the tables of variables the generated code keeps.
enum class ModelArray : unsigned char { X, W, F };
struct VariableRef {
  ModelArray array;
  int index;
};
constexpr VariableRef XRef(int i) { return {ModelArray::X, i}; }
constexpr VariableRef WRef(int i) { return {ModelArray::W, i}; }
constexpr VariableRef FRef(int i) { return {ModelArray::F, i}; }

// For the static checks of the tables: every entry satisfies the predicate.
template <typename T, size_t N, typename Predicate>
constexpr bool AllOf(const T (&table)[N], Predicate p) {
  for (const T& entry : table)
    if (!p(entry)) return false;
  return true;
}
constexpr bool IsAuxiliary(int w) { return w >= 0 && w < ModelAuxiliaryCount; }
constexpr bool IsParameter(int i) { return i >= 0 && i < ModelParameterCount; }
constexpr bool IsValid(VariableRef v) {
  const int size = v.array == ModelArray::W ? ModelAuxiliaryCount : ModelStateCount;
  return v.index >= 0 && v.index < size;
}

// Boolean values kept in doubles: 0.0 is false, anything else (NaN included) is true.
inline bool IsTrue(double b) { return b != 0.0; }
inline double AsReal(bool b) { return b ? 1.0 : 0.0; }
