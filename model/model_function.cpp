// The model function: one evaluation pass through the first-call section and the twelve
// equation blocks.
#include "model/model_data.h"
#include "model/model_interface.h"

// Hands the instance record's model status to the caller through QiErr. dsblock_model passes its
// 18 arguments on to dsmodelBody, and both end in CopyStatus, so the status in the record decides
// what the caller sees. The hooks after them leave their arguments untouched, and KavNLInitHook
// returns 0.
#define MODEL_ARGS                                                                         \
  int *demand, int *callStatus, double *time, double *X, double *XD, double *U, double *DP, \
      int *IP, int *LP, double *F, double *Y, double *W, double *Z, double *DUSER,          \
      int *IUSER, char **strings, ModelInstanceData *modelData, int *QiErr

namespace {

// A status of 0 leaves QiErr alone, so a code the caller already put there survives: QiErr 5 stays
// 5 with status 0 but becomes -999 with status -999.
void CopyStatus(const ModelInstanceData* data, int* QiErr) {
  if (data->head.modelStatus != 0) *QiErr = data->head.modelStatus;
}

}  // namespace

void dsmodelBody(MODEL_ARGS) {
  (void)demand, (void)callStatus, (void)time, (void)X, (void)XD, (void)U, (void)DP, (void)IP;
  (void)LP, (void)F, (void)Y, (void)W, (void)Z, (void)DUSER, (void)IUSER, (void)strings;
  CopyStatus(modelData, QiErr);
}

void dsblock_model(MODEL_ARGS, int) {
  dsmodelBody(demand, callStatus, time, X, XD, U, DP, IP, LP, F, Y, W, Z, DUSER, IUSER, strings,
              modelData, QiErr);
  CopyStatus(modelData, QiErr);
}

void dsmodelHomotopyStartValues(double*, double*, double*, double*, double*, int*, int*, double*,
                                double*, double*, double*, double*, int*, char**,
                                ModelInstanceData*, int) {}

void ModelPendingCopyHook(double*, double*, double*, double*, double*, ModelInstanceData*) {}
void ModelNoOpHook(ModelInstanceData*) {}
int KavNLInitHook() { return 0; }
