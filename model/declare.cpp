// Declared start values of the states and the parameter values (the DSblock start-value entry).
#include "model/declare.h"

#include "model/model_interface.h"
#include "model/parameter_values.h"

namespace {

constexpr int kStateCount = 47;

// Declared start values of X[0] to X[46].
constexpr double kStateStart[kStateCount] = {
    72077.35256495453,     // VolumeA1.h
    0.0,                   // Moteur2.w
    2345.0829595742834,    // Moteur2.Im
    100007.46023281592,    // VolumeD2.h
    71573.27285329779,     // VolumeC2.h
    100007.46023281592,    // VolumeD3.h
    92893.2143127042,      // EchangeurAPlaques1D1.Hmc[1]
    80669.8684199591,      // EchangeurAPlaques1D1.Hmc[2]
    71843.44272645022,     // EchangeurAPlaques1D1.Hmc[3]
    65394.20516152726,     // EchangeurAPlaques1D1.Hmc[4]
    60638.67217239303,     // EchangeurAPlaques1D1.Hmc[5]
    59972.96351874185,     // EchangeurAPlaques1D1.Hmf[1]
    56441.70170600252,     // EchangeurAPlaques1D1.Hmf[2]
    53891.79268208639,     // EchangeurAPlaques1D1.Hmf[3]
    52028.64109216585,     // EchangeurAPlaques1D1.Hmf[4]
    50654.792050252436,    // EchangeurAPlaques1D1.Hmf[5]
    92893.2143127042,      // EchangeurAPlaques1D2.Hmc[1]
    80669.86841995908,     // EchangeurAPlaques1D2.Hmc[2]
    71843.44272645011,     // EchangeurAPlaques1D2.Hmc[3]
    65394.20516152707,     // EchangeurAPlaques1D2.Hmc[4]
    60638.672172392995,    // EchangeurAPlaques1D2.Hmc[5]
    59972.9635187418,      // EchangeurAPlaques1D2.Hmf[1]
    56441.701706002474,    // EchangeurAPlaques1D2.Hmf[2]
    53891.792682086314,    // EchangeurAPlaques1D2.Hmf[3]
    52028.64109216575,     // EchangeurAPlaques1D2.Hmf[4]
    50654.792050252385,    // EchangeurAPlaques1D2.Hmf[5]
    72077.35256495455,     // VolumeC1.h
    71791.60622569566,     // VolumeD1.h
    0.0,                   // Moteur1.w
    2345.0829595742834,    // Moteur1.Im
    0.0,                   // Moteur3.w
    -1.2125704024831297e-30,  // Moteur3.Im
    0.0,                   // PompeCentrifugeDyn1.w
    71934.4793953251,      // PompeCentrifugeDyn1.h
    0.0,                   // PompeCentrifugeDyn2.w
    100000.0,              // PompeCentrifugeDyn2.h
    0.0,                   // PompeCentrifugeDyn3.w
    100000.0,              // PompeCentrifugeDyn3.h
    100000.0,              // VolumeC3.h
    0.0,                   // integrator of ReguTemperature1.PIsat1
    0.0,                   // ReguTemperature1.FctTrans1.x[1]
    71791.60622569578,     // VolumeA2.h
    0.0,                   // twist of the shaft of pump set 1
    0.0,                   // twist of the shaft of pump set 2
    0.0,                   // twist of the shaft of pump set 3
    0.0,                   // Bache1.z
    100000.0,              // Bache1.h
};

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

double DeclaredStateStart(int k) { return kStateStart[k]; }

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

void declare_(double* X, double* DP, double* U, char** strings, int* QiErr) {
  DeclareStartValues(X, DP, U, strings, QiErr, 0, nullptr);
}
