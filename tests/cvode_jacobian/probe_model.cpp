// A probe for the difference-quotient Jacobian: x_i' = -x_i for two states in one column
// group, with every state seen by an evaluation inside a Jacobian (IUSER[3] set) recorded, and
// the next probeFailures of those evaluations failing with a model error (QiErr 1), so that a
// test sees the increments and the retries. Linked only into the Jacobian tests.
#include <vector>

#include "tests/cvode_jacobian/probe_model.h"
#include "tests/standin_common/small_record.h"

namespace {
constexpr int nx = 2, np = 1;
}  // namespace

std::vector<ProbeEvaluation> probeEvaluations;
int probeFailures = 0;

const char* const ModelGUID = "{3e0f6b1a-92c4-4d7e-8b35-a1c0d9e4f257}";
const char* const externalLibraries[] = {nullptr};
const int fullStateAccessConstant = 0;
const int analyticJacobianAvailable = 0;
const int32_t jacGroupTable[] = {1, 2, 1, 2};
const int32_t jacRowTable[] = {1, 2};

void ModelDimensions(int* o1, int* o2, int* o3, int* o4, int* o5, int* o6, int* o7, int* o8,
                     int* o9) {
  Put(o1, nx); Put(o2, 0); Put(o3, 0); Put(o4, 0); Put(o5, 0); Put(o6, np);
  Put(o7, 0); Put(o8, 0); Put(o9, 0);
}
void ModelDimensionsAll(int* o1, int* o2, int* o3, int* o4, int* o5, int* o6, int* o7,
                        int* o8, int* o9, int* o10, int* o11) {
  ModelDimensions(o1, o2, o3, o4, o5, o6, o7, o8, o9);
  Put(o10, 0); Put(o11, 0);
}

void declare_(double* X, double* DP, double*, char**, int* QiErr) {
  X[0] = 1.0;
  X[1] = -2.0;
  DP[0] = 0;
  *QiErr = 0;
}

void dsblock_model(int* demand, int* callStatus, double*, double* X, double*, double*, double*,
                   int*, int*, double* F, double*, double*, double*, double*, int* IUSER, char**,
                   ModelInstanceData* modelData, int* QiErr, int) {
  if (IUSER[IuserPerturbed] == 1) {
    probeEvaluations.push_back({X[0], X[1]});
    if (probeFailures > 0) {
      --probeFailures;
      *QiErr = 1;
      return;
    }
  }
  for (int i = 0; i < nx; ++i) F[i] = -X[i];
  if (*demand >= 1 && *demand <= 4 && *callStatus < *demand) *callStatus = *demand;
  if (Data(modelData)->head.modelStatus != 0) *QiErr = Data(modelData)->head.modelStatus;
}
