// The generated start-value functions behind declare_.
#pragma once

void DeclareStartValues(double* X, double* DP, double* U, char** strings, int* QiErr, int mode,
                        void* p);
void dsmodelDeclareValues(double* X, double* DP, double* U, char** strings, int* QiErr, int mode,
                          int i1, int i2, int i3, int i4, int i5, int i6, void* p);
void dsmodelDeclareValuesPart2(double* X, double* DP, double* U, char** strings, int* QiErr,
                               int mode, int i1, int i2, int i3, int i4, int i5, int i6, void* p);
void dsmodelDeclareValuesPart3(double* X, double* DP, double* U, char** strings, int* QiErr,
                               int mode, int i1, int i2, int i3, int i4, int i5, int i6, void* p);

// Declared start values of X[0] to X[46].
inline constexpr double kStateStart[47] = {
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

// The names of X[0] to X[46]; empty where the state has no name of its own.
inline constexpr const char* kStateName[47] = {
    "VolumeA1.h",
    "Moteur2.w",
    "Moteur2.Im",
    "VolumeD2.h",
    "VolumeC2.h",
    "VolumeD3.h",
    "EchangeurAPlaques1D1.Hmc[1]",
    "EchangeurAPlaques1D1.Hmc[2]",
    "EchangeurAPlaques1D1.Hmc[3]",
    "EchangeurAPlaques1D1.Hmc[4]",
    "EchangeurAPlaques1D1.Hmc[5]",
    "EchangeurAPlaques1D1.Hmf[1]",
    "EchangeurAPlaques1D1.Hmf[2]",
    "EchangeurAPlaques1D1.Hmf[3]",
    "EchangeurAPlaques1D1.Hmf[4]",
    "EchangeurAPlaques1D1.Hmf[5]",
    "EchangeurAPlaques1D2.Hmc[1]",
    "EchangeurAPlaques1D2.Hmc[2]",
    "EchangeurAPlaques1D2.Hmc[3]",
    "EchangeurAPlaques1D2.Hmc[4]",
    "EchangeurAPlaques1D2.Hmc[5]",
    "EchangeurAPlaques1D2.Hmf[1]",
    "EchangeurAPlaques1D2.Hmf[2]",
    "EchangeurAPlaques1D2.Hmf[3]",
    "EchangeurAPlaques1D2.Hmf[4]",
    "EchangeurAPlaques1D2.Hmf[5]",
    "VolumeC1.h",
    "VolumeD1.h",
    "Moteur1.w",
    "Moteur1.Im",
    "Moteur3.w",
    "Moteur3.Im",
    "PompeCentrifugeDyn1.w",
    "PompeCentrifugeDyn1.h",
    "PompeCentrifugeDyn2.w",
    "PompeCentrifugeDyn2.h",
    "PompeCentrifugeDyn3.w",
    "PompeCentrifugeDyn3.h",
    "VolumeC3.h",
    "",  // integrator of ReguTemperature1.PIsat1
    "ReguTemperature1.FctTrans1.x[1]",
    "VolumeA2.h",
    "",  // twist of the shaft of pump set 1
    "",  // twist of the shaft of pump set 2
    "",  // twist of the shaft of pump set 3
    "Bache1.z",
    "Bache1.h",
};

// The declared start value of state k (0-based).
inline double DeclaredStateStart(int k) { return kStateStart[k]; }
