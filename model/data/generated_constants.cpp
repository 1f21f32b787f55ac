// Constants generated with the model: identity, dimensions and the Jacobian column groups.
#include "model/data/model_guid.h"
#include "model/kit/model_data.h"
#include "model/kit/model_interface.h"

namespace {
void Put(int* p, int v) {
  if (p != nullptr) *p = v;
}
// The first six outputs of both dimension functions; all but the second are the lengths of
// arrays of the model description.
void PutArrayCounts(int* nx, int* o2, int* nu, int* ny, int* nw, int* np) {
  Put(nx, ZENTRICE_MODEL_STATES), Put(o2, 175), Put(nu, ZENTRICE_MODEL_INPUTS);
  Put(ny, ZENTRICE_MODEL_OUTPUTS), Put(nw, ZENTRICE_MODEL_AUXILIARIES);
  Put(np, ZENTRICE_MODEL_PARAMETERS);
}
}  // namespace

// The counts of the model description are those of the record.
static_assert(ModelStateCount == ZENTRICE_MODEL_STATES &&
                  ModelCrossingCount == ZENTRICE_MODEL_EVENT_INDICATORS &&
                  ModelParameterCount == ZENTRICE_MODEL_PARAMETERS &&
                  ModelAuxiliaryCount == ZENTRICE_MODEL_AUXILIARIES,
              "model description counts");

const char* const ModelGUID = ZENTRICE_MODEL_GUID;
const char* const externalLibraries[] = {nullptr};
const int savedBooleanCount = 0;
const unsigned int savedBooleanReferences[1] = {0};
const int fullStateAccessConstant = 0;
const int analyticJacobianAvailable = 0;
const int finiteParametersOnly = 1;

void ModelDimensions(int* nx, int* o2, int* nu, int* ny, int* nw, int* np, int* o7, int* o8,
                     int* o9) {
  PutArrayCounts(nx, o2, nu, ny, nw, np);
  Put(o7, 54), Put(o8, 0), Put(o9, 0);
}

void ModelDimensionsAll(int* nx, int* o2, int* nu, int* ny, int* nw, int* np, int* o7,
                        int* nrel1, int* nrel2, int* o10, int* o11) {
  PutArrayCounts(nx, o2, nu, ny, nw, np);
  Put(o7, 0), Put(nrel1, 54), Put(nrel2, 54), Put(o10, 0), Put(o11, 0);
}

void ModelDimensionsExtended(int* nx, int* o2, int* nu, int* ny, int* nw, int* np, int* nstr,
                             int* o8, int* nrel1, int* nrel2, int* o11, int* nExtra1,
                             int* nExtra2) {
  ModelDimensionsAll(nx, o2, nu, ny, nw, np, nstr, o8, nrel1, nrel2, o11);
  Put(nExtra1, 0), Put(nExtra2, 0);
}

// Dimensions of the model's data record, generated with the model; nothing in the unit reads
// them. Outputs: relations, 35, 0, 0, the when-clause flag block, the leading double area,
// 2027, the number of algebraic systems, the discrete variables, the history block.
void ModelDataDimensions(int* nrel, int* o2, int* o3, int* o4, int* nwhen, int* nleading,
                         int* o7, int* nsystems, int* ndiscrete, int* nhistory) {
  static_assert(ModelSystemCount == 10, "QNLmax");
  Put(nrel, ModelRelationCount), Put(o2, 35), Put(o3, 0), Put(o4, 0);
  Put(nwhen, ModelWhenClauseCount), Put(nleading, LeadingAreaEndMID - 4), Put(o7, 2027);
  Put(nsystems, ModelSystemCount), Put(ndiscrete, ModelDiscreteCount);
  Put(nhistory, ModelHistoryCount);
}

// Column groups of the difference-quotient Jacobian: the count, then per group its size and its
// columns (1-based state numbers). Columns of one group never feed the same derivative.
const int32_t jacGroupTable[] = {
    31,
    4, 1, 3, 30, 32,
    7, 2, 12, 22, 29, 31, 39, 40,
    1, 4, 1, 5, 1, 6, 1, 7, 1, 8, 1, 9, 1, 10, 1, 11,
    5, 13, 23, 43, 44, 45,
    2, 14, 24,
    2, 15, 25,
    2, 16, 26,
    1, 17, 1, 18, 1, 19, 1, 20, 1, 21, 1, 27, 1, 28, 1, 33, 1, 34, 1, 35, 1, 36, 1, 37,
    1, 38, 1, 41, 1, 42, 1, 46, 1, 47,
};

// Per group and derivative: the column of the group that the derivative depends on, 0 for none.
// Multi-column groups follow the model's structure: the hydraulic loop through VolumeA1.h; each
// motor speed through its own motor, its coupling and (by the coupling's damping) its pump;
// each exchanger through its own cold-side enthalpies; VolumeC3 through itself and the tank it
// feeds; the shafts through their torsion states. A one-column group is entered for every
// derivative, whose difference quotient is then simply zero where it does not depend on it.
const int32_t jacRowTable[31 * 47] = {
    // group 1
    1, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 30, 30,
    32, 32, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 1,
    // group 2
    0, 2, 2, 0, 0, 0, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 0, 0, 29, 29, 31, 31, 29, 0, 2, 0, 31, 0, 39, 40, 40, 0, 29, 2, 31, 39, 39,
    // group 3
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    // group 4
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
    // group 5
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    // group 6
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    // group 7
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
    // group 8
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
    9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,
    // group 9
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,
    10,
    // group 10
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,
    11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11, 11,
    11,
    // group 11
    0, 44, 0, 0, 0, 0, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 0, 0, 43, 0, 45, 0, 43, 0, 44, 0, 45, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // group 12
    0, 0, 0, 0, 0, 0, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // group 13
    0, 0, 0, 0, 0, 0, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 25, 25, 25, 25, 25, 25, 25, 25,
    25, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // group 14
    0, 0, 0, 0, 0, 0, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 26, 26, 26, 26, 26, 26, 26, 26,
    26, 26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // group 15
    17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17,
    17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17, 17,
    17,
    // group 16
    18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18,
    18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18, 18,
    18,
    // group 17
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19,
    19,
    // group 18
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,
    20,
    // group 19
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21,
    // group 20
    27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27,
    27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27,
    27,
    // group 21
    28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
    28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
    28,
    // group 22
    33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33,
    33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33, 33,
    33,
    // group 23
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
    34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34,
    34,
    // group 24
    35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35,
    35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35, 35,
    35,
    // group 25
    36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36,
    36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36, 36,
    36,
    // group 26
    37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37,
    37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37, 37,
    37,
    // group 27
    38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38,
    38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38,
    38,
    // group 28
    41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41,
    41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41, 41,
    41,
    // group 29
    42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42,
    42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42, 42,
    42,
    // group 30
    46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46,
    46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46, 46,
    46,
    // group 31
    47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47,
    47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47,
    47,
};
