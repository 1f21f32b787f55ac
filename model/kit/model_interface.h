// The generated interface of the model: everything fmi/ knows of the model. A stand-in model
// for the FMI tests implements the same declarations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/instance_header.h"
#include "source/work_arrays.h"

struct ModelInstanceData;  // model/: begins with a ModelInstanceHeader

inline ModelInstanceHeader* ModelHeader(ModelInstanceData* data) {
  return reinterpret_cast<ModelInstanceHeader*>(data);
}

// Generated constants.
extern const char* const ModelGUID;               // 38-character brace form
extern const char* const externalLibraries[];     // NULL-terminated list
extern const int savedBooleanCount;
extern const unsigned int savedBooleanReferences[];  // savedBooleanCount entries
extern const int32_t jacGroupTable[];            // G, then per group: n, n columns (1-based)
extern const int32_t jacRowTable[];              // G x nx, group-major
extern const int fullStateAccessConstant;    // build constant copied into every instance
extern const int analyticJacobianAvailable;  // the model fills analytic Jacobian matrices
extern const int finiteParametersOnly;       // every parameter of the model must be finite

// Dimension functions; every output is an int written through a pointer (null pointers are skipped).
void ModelDimensions(int* nx, int* o2, int* nu, int* ny, int* nw, int* np, int* o7, int* o8,
                     int* o9);
void ModelDimensionsAll(int* nx, int* o2, int* nu, int* ny, int* nw, int* np, int* o7,
                        int* nrel1, int* nrel2, int* o10, int* o11);
void ModelDimensionsExtended(int* nx, int* o2, int* nu, int* ny, int* nw, int* np, int* nstr,
                             int* o8, int* nrel1, int* nrel2, int* o11, int* nExtra1,
                             int* nExtra2);

// The model-size areas of a record that the driver reads and writes.
struct ModelDataAreas {
  int nRelations;
  int32_t* relationActive;       // [nRelations + 1], relation k at index k
  int32_t* relationState;        // [nRelations + 1]
  double* crossingAtLastStep;    // [2 nRelations + 1]
  double* crossingHistory[4];    // [2 nRelations + 1] each
  int nWhenClauses;
  int32_t* whenEdgePre;          // integer pre-value block [nWhenClauses]
  int32_t* whenEdgeNext;         // its working copy [nWhenClauses]
  int nPreValues;
  double* preValues;             // the two value blocks of nPreValues doubles cleared on
  double* preValuesSecond;       // every initial call
  double* stepHistoryTime;       // the two step-history times
  double* stepHistoryPreviousTime;
};
ModelDataAreas ModelDataAreasOf(ModelInstanceData* data);

// Template, reset and accessors of the record.
size_t ModelInstanceDataSize();
void ModelInstanceDataInit(ModelInstanceData* data);
void ModelInstanceDataReset(ModelInstanceData* data);
void ModelInstanceDataResetStatic();
ModelInstanceData* ModelInstanceDataTemplate();
int GetModelCallMode(ModelInstanceData* data);
void SetModelCallMode(ModelInstanceData* data, int mode);
void SetCoSimInlineFlag(ModelInstanceData* data, int flag);
void SetEvaluationFlag(ModelInstanceData* data, int flag);
int ModelEventFlag(ModelInstanceData* data);
double ModelStartTime();
void SetJacobianOutputs(ModelInstanceData* data, double* A, double* B, double* C, double* D,
                        int nx, int nu, int ny, void* p1, void* p2, void* p3, int i);
// The profiles of the model's blocks as the FMI layer reads them at termination: per block its
// calls and the largest, smallest and total CPU seconds of its calls. *count := the number of
// blocks (null result and 0 when the model keeps no profiles).
struct BlockProfile {
  int calls;
  double maxTime;
  double minTime;
  double totalTime;
  const char* name;
};
const BlockProfile* BlockProfiles(ModelInstanceData* data, int* count);
void CopyExtraArraysIn(ModelInstanceData* data, const double* extra1, const double* extra2);
void CopyExtraArraysOut(ModelInstanceData* data, double* extra1, double* extra2);

// The names the model gives its states and parameters, for messages; "" where it has none or
// the index is outside the model.
const char* ModelStateName(int index);
const char* ModelParameterName(int index);

// The DSblock interface of the model.
void declare_(double* X, double* DP, double* U, char** strings, int* QiErr);
void dsblock_model(int* demand, int* callStatus, double* time, double* X, double* XD, double* U,
                   double* DP, int* IP, int* LP, double* F, double* Y, double* W, double* Z,
                   double* DUSER, int* IUSER, char** strings, ModelInstanceData* modelData,
                   int* QiErr, int reserved);
void dsmodelHomotopyStartValues(double* time, double* X, double* XD, double* U, double* DP,
                                int* IP, int* LP, double* F, double* Y, double* W, double* Z,
                                double* DUSER, int* IUSER, char** strings,
                                ModelInstanceData* modelData, int mode);
void ModelPendingCopyHook(double* time, double* X, double* W, double* U, double* Y,
                          ModelInstanceData* modelData);
void ModelNoOpHook(ModelInstanceData* modelData);
int KavNLInitHook();
// The importer has accepted the point at time and X (model exchange: the end of the event
// iteration, a completed integrator step): the model keeps what its solves start from there.
void ModelPointAccepted(ModelInstanceData* modelData, double time, const double* X);
// The instance's words of the model's nonlinear systems, set by the driver on every initial
// call: the tolerance of the solves, and their residual and Jacobian counters cleared.
void ModelNonlinearWordsReset(ModelInstanceData* modelData, double tolerance);
