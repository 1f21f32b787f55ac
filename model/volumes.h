// The mixing volumes of the loop. VolumeC1 gathers the three pumps' deliveries, each through
// a check valve: while fluid enters by an inlet, the valve carries the pump's outlet enthalpy
// into the volume; otherwise the volume's own enthalpy goes back to the valve. The pump's mean
// enthalpy then gives the enthalpy at its suction outlet of VolumeD1.
#pragma once

#include "model/families.h"

// One inlet: its relation "Q > 0", the check valve and pump before it and the pump's suction.
struct VolumeInlet {
  RelationEntry flowIn;
  int flow;      // W: positive into the volume
  int enthalpy;  // W: the enthalpy entering through the inlet
  int valve;     // W: the valve's enthalpy on the pump side, ClapetDP0_N.C1.h_vol
  int history;   // the step-history entry of its preset
  int pump;      // X: the pump's mean enthalpy
  int suction;   // W: the enthalpy at the pump's suction outlet of VolumeD1
  ScalarEquationText valveText;
};

constexpr int VolumeInletCount = 3;

// The inlet's temporaries: the relation's value as 1.0 or 0.0, and the if-expression values
// a (1.0 while fluid enters, else 0.0) and m (+1.0 while fluid enters, else -1.0).
enum VolumeInletTemporary : int { InletEnters, InletA, InletM, VolumeInletTemporaryCount };

struct MixingVolume {
  int h;         // X: the volume's enthalpy
  int upstream;  // X: VolumeD1.h, where the pumps draw from
  int P, mode;   // W
  int fluid, V;  // DP
  int pro;       // W: its property record, ten fields
  const char* propertiesCall;
  VolumeInlet inlets[VolumeInletCount];  // in the order of evaluation
  int outflow, outflowEnthalpy;          // W: the outlet
  int BH;                                // W: the enthalpy balance
  int derivative;                        // F: der(h)
  int history;
  ScalarEquationText balance;
};

#define ZEN_IF(ce) "(if VolumeC1." ce ".Q > 0 then "
#define ZEN_INLET(ce, relation, flow, enthalpy, valve, valveName, history, pump, pumpName,     \
                  suction)                                                                     \
  {{relation, RelationOperator::Greater, "VolumeC1." ce ".Q > 0", "(VolumeC1." ce ".Q)-(0)"}, \
   flow,                                                                                       \
   enthalpy,                                                                                   \
   valve,                                                                                      \
   history,                                                                                    \
   pump,                                                                                       \
   suction,                                                                                    \
   {valveName ".C1.h_vol",                                                                     \
    ZEN_IF(ce) " -VolumeD1.h else 0.0)+2.0*(" ZEN_IF(ce) "1.0 else 0.0)*" pumpName            \
               ".h)+(" ZEN_IF(ce) "1.0 else 0.0)-" ZEN_IF(ce) "0.0 else 1.0))*" ZEN_IF(        \
                   ce) "0.0 else  -VolumeC1.h)",                                               \
    " -(" ZEN_IF(ce) "0.0 else -1.0)+(" ZEN_IF(ce) "1.0 else 0.0)-" ZEN_IF(                   \
        ce) "0.0 else 1.0))*" ZEN_IF(ce) "-1.0 else 0.0))"}}
constexpr MixingVolume kVolumeC1 = {
    26,
    27,
    979,
    978,
    135,
    132,
    982,
    "ThermoSysPro.Properties.Fluid.Ph(VolumeC1.P, VolumeC1.h, VolumeC1.mode, VolumeC1.fluid)",
    {
        ZEN_INLET("Ce1", 39, 992, 993, 1042, "ClapetDP0_1", 67, 35, "PompeCentrifugeDyn2", 1030),
        ZEN_INLET("Ce2", 40, 996, 997, 1061, "ClapetDP0_2", 68, 33, "PompeCentrifugeDyn1", 1024),
        ZEN_INLET("Ce3", 31, 1002, 1003, 1080, "ClapetDP0_3", 69, 37, "PompeCentrifugeDyn3", 1027),
    },
    13,
    14,
    981,
    26,
    70,
    {"der(VolumeC1.h)", "VolumeC1.BH", "VolumeC1.V*VolumeC1.pro.d"},
};
#undef ZEN_INLET
#undef ZEN_IF

static_assert(AllOf(kVolumeC1.inlets,
                    [](const VolumeInlet& i) {
                      return i.flowIn.k >= 1 && i.flowIn.k <= ModelRelationCount &&
                             IsAuxiliary(i.flow) && IsAuxiliary(i.enthalpy) &&
                             IsAuxiliary(i.valve) && i.history >= 0 &&
                             i.history < ModelHistoryCount && IsValid(XRef(i.pump)) &&
                             IsAuxiliary(i.suction);
                    }) &&
                  IsValid(XRef(kVolumeC1.h)) && IsValid(XRef(kVolumeC1.upstream)) &&
                  IsAuxiliary(kVolumeC1.P) && IsAuxiliary(kVolumeC1.mode) &&
                  IsParameter(kVolumeC1.fluid) && IsParameter(kVolumeC1.V) &&
                  IsAuxiliary(kVolumeC1.pro + 9) && IsAuxiliary(kVolumeC1.outflow) &&
                  IsAuxiliary(kVolumeC1.outflowEnthalpy) && IsAuxiliary(kVolumeC1.BH) &&
                  kVolumeC1.derivative < ModelStateCount && kVolumeC1.history < ModelHistoryCount,
              "VolumeC1");
// The texts the model quotes: those of inlet Ce1, and the relation and valve names of all.
static_assert(
    SameText(kVolumeC1.inlets[0].valveText.numeratorText,
             "(if VolumeC1.Ce1.Q > 0 then  -VolumeD1.h else 0.0)+2.0*((if VolumeC1.Ce1.Q > 0 "
             "then 1.0 else 0.0)*PompeCentrifugeDyn2.h)+((if VolumeC1.Ce1.Q > 0 then 1.0 else "
             "0.0)-(if VolumeC1.Ce1.Q > 0 then 0.0 else 1.0))*(if VolumeC1.Ce1.Q > 0 then 0.0 "
             "else  -VolumeC1.h)") &&
        SameText(kVolumeC1.inlets[0].valveText.denominatorText,
                 " -((if VolumeC1.Ce1.Q > 0 then 0.0 else -1.0)+((if VolumeC1.Ce1.Q > 0 then "
                 "1.0 else 0.0)-(if VolumeC1.Ce1.Q > 0 then 0.0 else 1.0))*(if VolumeC1.Ce1.Q "
                 "> 0 then -1.0 else 0.0))") &&
        SameText(kVolumeC1.inlets[0].valveText.name, "ClapetDP0_1.C1.h_vol") &&
        SameText(kVolumeC1.inlets[1].valveText.name, "ClapetDP0_2.C1.h_vol") &&
        SameText(kVolumeC1.inlets[2].valveText.name, "ClapetDP0_3.C1.h_vol") &&
        SameText(kVolumeC1.inlets[0].flowIn.relationText, "VolumeC1.Ce1.Q > 0") &&
        SameText(kVolumeC1.inlets[0].flowIn.crossingText, "(VolumeC1.Ce1.Q)-(0)") &&
        SameText(kVolumeC1.inlets[1].flowIn.relationText, "VolumeC1.Ce2.Q > 0") &&
        SameText(kVolumeC1.inlets[1].flowIn.crossingText, "(VolumeC1.Ce2.Q)-(0)") &&
        SameText(kVolumeC1.inlets[2].flowIn.relationText, "VolumeC1.Ce3.Q > 0") &&
        SameText(kVolumeC1.inlets[2].flowIn.crossingText, "(VolumeC1.Ce3.Q)-(0)"),
    "VolumeC1 texts");

// The volume's properties at (P, h), its inlets in order (relation, valve enthalpy as a
// scalar equation from its step-history entry, inlet and suction enthalpies), the balance BH
// of the entering and leaving enthalpy flows and der(h) = BH / (V d) as a scalar equation
// (ScalarForm::Singular). inletTemporaries holds VolumeInletTemporaryCount words per inlet.
void MixingVolumeBalance(const MixingVolume& v, double* inletTemporaries,
                         ModelInstanceData* data, const double* X, double* F, double* W,
                         double* Z, const double* DP, const int* IUSER);
