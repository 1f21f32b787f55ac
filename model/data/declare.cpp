// Declared start values of the states and the parameter values (the DSblock start-value entry).
#include "model/data/declare.h"

#include "model/data/parameter_values.h"
#include "model/kit/model_interface.h"

namespace {

// The parameters of each component, in declaration order, and the states declared after them.
struct DeclareRun {
  int firstParameter;
  int lastParameter;
  int firstState;  // -1: no state follows
  int lastState;
};

constexpr DeclareRun kRuns[] = {
    {0, 4, 0, 0},        {5, 28, 1, 2},       {29, 41, 3, 3},      {42, 45, 4, 4},
    {46, 71, 5, 5},      {72, 103, 6, 15},    {104, 122, 16, 25},  {123, 135, 26, 26},
    {136, 139, 27, 27},  {140, 150, 28, 29},  {151, 161, 30, 31},  {162, 359, 32, 33},
    {360, 554, 34, 35},  {555, 749, 36, 37},  {750, 800, 38, 38},  {801, 835, 39, 39},
    {836, 858, 40, 40},  {859, 993, 41, 41},  {994, 995, 42, 42},  {996, 997, 43, 43},
    {998, 999, 44, 44},  {1000, 1020, 45, 46}, {1021, 1032, -1, -1},
};

// Writes the parameters firstParameter..lastParameter, each run's states after the run's
// parameters. A null array skips its own stores only.
void DeclareParameterRange(double* X, double* DP, int firstParameter, int lastParameter) {
  for (const DeclareRun& run : kRuns) {
    if (run.lastParameter < firstParameter || run.firstParameter > lastParameter) continue;
    for (int i = run.firstParameter; i <= run.lastParameter; ++i)
      if (i >= firstParameter && i <= lastParameter && DP != nullptr)
        DP[i] = ModelParameters[i].value;
    // A run's states belong to the part that writes the run's last parameter.
    if (run.firstState >= 0 && run.lastParameter <= lastParameter && X != nullptr)
      for (int k = run.firstState; k <= run.lastState; ++k) X[k] = kStateStart[k];
  }
}

}  // namespace

void dsmodelDeclareValuesPart3(double* X, double* DP, double*, char**, int*, int, int, int, int,
                               int, int, int, void*) {
  DeclareParameterRange(X, DP, 984, 1032);
}

void dsmodelDeclareValuesPart2(double* X, double* DP, double* U, char** strings, int* QiErr,
                               int mode, int i1, int i2, int i3, int i4, int i5, int i6,
                               void* p) {
  DeclareParameterRange(X, DP, 376, 983);
  dsmodelDeclareValuesPart3(X, DP, U, strings, QiErr, mode, i1, i2, i3, i4, i5, i6, p);
}

void dsmodelDeclareValues(double* X, double* DP, double* U, char** strings, int* QiErr, int mode,
                          int i1, int i2, int i3, int i4, int i5, int i6, void* p) {
  DeclareParameterRange(X, DP, 0, 375);
  dsmodelDeclareValuesPart2(X, DP, U, strings, QiErr, mode, i1, i2, i3, i4, i5, i6, p);
}

void DeclareStartValues(double* X, double* DP, double* U, char** strings, int* QiErr, int mode,
                        void* p) {
  dsmodelDeclareValues(X, DP, U, strings, QiErr, mode, 0, 0, 0, 0, 0, 0, p);
}

const char* ModelStateName(int index) {
  constexpr int count = static_cast<int>(sizeof kStateName / sizeof kStateName[0]);
  return index >= 0 && index < count ? kStateName[index] : "";
}

const char* ModelParameterName(int index) {
  return index >= 0 && index < ModelParameterCount ? ModelParameters[index].name : "";
}

void declare_(double* X, double* DP, double* U, char** strings, int* QiErr) {
  DeclareStartValues(X, DP, U, strings, QiErr, 0, nullptr);
}
