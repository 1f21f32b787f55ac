// The enthalpy balance of a volume (model/plant/volumes.h).
#include "model/plant/volumes.h"

#include <initializer_list>

#include "model/kit/property_results.h"
#include "model/plant/check_valves.h"
#include "model/plant/families.h"
#include "source/array_family.h"

namespace {

// One term Q h of the enthalpy flow, added (inflow) or subtracted (outflow).
struct EnthalpyFlowTerm {
  // The sign follows the port's nominal direction, not the actual flow. A negative Q on an inflow
  // term therefore takes enthalpy out without any special case.
  bool outflow;
  int flow;      // W
  int enthalpy;  // W
};

// Rows with three terms leave the fourth element zeroed, and termCount keeps it out of the sum. A
// volume with a fifth port needs this raised.
constexpr int VolumeMaxTerms = 4;

// One row describes a volume completely, so the functions below hold no code specific to a volume
// except MixingVolumeC1.
struct VolumeMember {
  // The pressure may be named after a neighbour's port: VolumeC3 uses VanneTOR1.C2.P. The text and
  // the pressure slot must then change together.
  const char* callText;  // the property call, for the function stack
  int pressure;          // W P
  // One index serves both arrays, so the derivative always lands at the position of its own state.
  int state;             // X[state] the enthalpy h, F[state] its derivative
  int mode;              // W, truncated to an integer
  int fluid;             // DP, truncated to an integer
  // The density is the second field, at properties + 1, where the balance reads it.
  int properties;        // W: the ten record fields from here
  int balance;           // W BH
  int termCount;
  EnthalpyFlowTerm terms[VolumeMaxTerms];  // summed left to right; the first one is added
  int heat;                                // W: a heat output subtracted last, or -1
  int volume;                              // DP V
  // Each volume has its own entry; two rows sharing one would mix the histories of different
  // derivatives.
  int history;           // step-history entry: the last value of der(h)
  ScalarEquationText text;
};

// V must be a string literal, since the texts are joined by literal concatenation. "VolumeA1"
// yields "der(VolumeA1.h)", "VolumeA1.BH" and "VolumeA1.V*VolumeA1.pro.d".
#define ZEN_VOLUME_TEXTS(V) {"der(" V ".h)", V ".BH", V ".V*" V ".pro.d"}
// By VolumeId.
constexpr VolumeMember kVolumes[] = {
    {"ThermoSysPro.Properties.Fluid.Ph(VolumeA1.P, VolumeA1.h, VolumeA1.mode, VolumeA1.fluid)",
     10, 0, 9, 4, 25, 12,  // P, h, mode, fluid (DP), pro, BH
     3, {{false, 13, 14}, {false, 17, 18}, {true, 21, 22}},  // Ce1, Ce2 in, Cs1 out
     -1, 1, 76,            // no heat; V (DP), history entry of der(h)
     ZEN_VOLUME_TEXTS("VolumeA1")},
    {"ThermoSysPro.Properties.Fluid.Ph(VolumeC1.P, VolumeC1.h, VolumeC1.mode, VolumeC1.fluid)",
     979, 26, 978, 135, 982, 981,  // P, h, mode, fluid (DP), pro, BH
     4, {{false, 992, 993}, {false, 996, 997}, {false, 1002, 1003}, {true, 13, 14}},
     -1, 132, 70,          // Ce1, Ce2, Ce3 in, VolumeA1.Ce1 out; V (DP), history entry
     ZEN_VOLUME_TEXTS("VolumeC1")},
    {"ThermoSysPro.Properties.Fluid.Ph(VolumeC2.P, VolumeC2.h, VolumeC2.mode, VolumeC2.fluid)",
     182, 4, 181, 45, 185, 184,
     4, {{false, 174, 195}, {false, 166, 198}, {false, 170, 171}, {true, 201, 202}},
     -1, 42, 92, ZEN_VOLUME_TEXTS("VolumeC2")},
    {"ThermoSysPro.Properties.Fluid.Ph(VanneTOR1.C2.P, VolumeC3.h, VolumeC3.mode, "
     "VolumeC3.fluid)",
     142, 38, 1411, 800, 1414, 1413,
     3, {{false, 109, 121}, {false, 1373, 1385}, {true, 1430, 1431}},  // SourceP3, SourceP4, Cs
     -1, 797, 81, ZEN_VOLUME_TEXTS("VolumeC3")},
    {"ThermoSysPro.Properties.Fluid.Ph(PerteDP1.C1.P, VolumeA2.h, VolumeA2.mode, "
     "VolumeA2.fluid)",
     57, 41, 2249, 993, 2260, 2251,
     3, {{false, 201, 202}, {true, 51, 56}, {true, 1304, 1309}},  // VolumeC2.Cs, PerteDP1, PerteDP6
     -1, 990, 85, ZEN_VOLUME_TEXTS("VolumeA2")},
    {"ThermoSysPro.Properties.Fluid.Ph(PerteDP1.C2.P, VolumeD1.h, VolumeD1.mode, "
     "VolumeD1.fluid)",
     60, 27, 1009, 139, 1012, 1011,
     4, {{false, 51, 56}, {true, 996, 1024}, {true, 1002, 1027}, {true, 992, 1030}},
     -1, 136, 86, ZEN_VOLUME_TEXTS("VolumeD1")},
    {"ThermoSysPro.Properties.Fluid.Ph(VolumeD2.P, VolumeD2.h, VolumeD2.mode, VolumeD2.fluid)",
     149, 3, 148, 41, 152, 151,
     4, {{false, 162, 163}, {true, 166, 167}, {true, 170, 171}, {true, 174, 175}},
     -1, 38, 113, ZEN_VOLUME_TEXTS("VolumeD2")},
    {"ThermoSysPro.Properties.Fluid.Ph(VanneUtil.C2.P, VolumeD3.h, VolumeD3.mode, VolumeD3.fluid)",
     98, 5, 303, 71, 318, 305,
     3, {{false, 21, 22}, {true, 308, 309}, {true, 162, 163}},
     297, 68, 114,  // the heat that SourceC1 takes out, SourceC1.C[1].W
     ZEN_VOLUME_TEXTS("VolumeD3")},
};
#undef ZEN_VOLUME_TEXTS
// Relies on VolumeD3 being the last VolumeId. It catches a missing or extra row but not two
// swapped ones, which the text assertions below detect.
static_assert(sizeof kVolumes / sizeof kVolumes[0] == VolumeD3 + 1, "one row per volume");

// Runs at compile time on every row, so a mistyped index that leaves its array stops the build. An
// index that is wrong but in range still passes.
constexpr bool IsValidVolume(const VolumeMember& v) {
  if (v.callText == nullptr || !IsAuxiliary(v.pressure) || !IsAuxiliary(v.mode)) return false;
  if (v.state < 0 || v.state >= ModelStateCount || !IsParameter(v.fluid)) return false;
  // The ten fields are contiguous, so testing the first and the last covers those between.
  if (!IsAuxiliary(v.properties) || !IsAuxiliary(v.properties + 9)) return false;
  if (!IsAuxiliary(v.balance) || !IsParameter(v.volume)) return false;
  // -1 is the only value that means no heat; any other must be a real W slot.
  if (v.heat != -1 && !IsAuxiliary(v.heat)) return false;
  if (v.history < 0 || v.history >= ModelHistoryCount) return false;
  // VolumeEnthalpyBalance starts its sum from the first term without looking at its outflow flag,
  // so an outflow in that place would be added with the wrong sign.
  if (v.termCount < 1 || v.termCount > VolumeMaxTerms || v.terms[0].outflow) return false;
  for (int i = 0; i < v.termCount; ++i)
    if (!IsAuxiliary(v.terms[i].flow) || !IsAuxiliary(v.terms[i].enthalpy)) return false;
  return v.text.name != nullptr && v.text.numeratorText != nullptr &&
         v.text.denominatorText != nullptr;
}
static_assert(AllOf(kVolumes, IsValidVolume), "volume out of range");

// Ties a VolumeId to the row it selects. Two rows in exchanged places would pass the range checks
// but fail here, because their texts name other volumes.
constexpr bool VolumeTexts(VolumeId v, const char* call, const char* name, const char* bh,
                           const char* mass) {
  return SameText(kVolumes[v].callText, call) && SameText(kVolumes[v].text.name, name) &&
         SameText(kVolumes[v].text.numeratorText, bh) &&
         SameText(kVolumes[v].text.denominatorText, mass);
}
// The expected strings are written out in full, without the macro, so a change to the macro's
// pattern shows up here.
static_assert(
    VolumeTexts(VolumeA1,
                "ThermoSysPro.Properties.Fluid.Ph(VolumeA1.P, VolumeA1.h, VolumeA1.mode, "
                "VolumeA1.fluid)",
                "der(VolumeA1.h)", "VolumeA1.BH", "VolumeA1.V*VolumeA1.pro.d") &&
        VolumeTexts(VolumeC1,
                    "ThermoSysPro.Properties.Fluid.Ph(VolumeC1.P, VolumeC1.h, VolumeC1.mode, "
                    "VolumeC1.fluid)",
                    "der(VolumeC1.h)", "VolumeC1.BH", "VolumeC1.V*VolumeC1.pro.d") &&
        VolumeTexts(VolumeC2,
                    "ThermoSysPro.Properties.Fluid.Ph(VolumeC2.P, VolumeC2.h, VolumeC2.mode, "
                    "VolumeC2.fluid)",
                    "der(VolumeC2.h)", "VolumeC2.BH", "VolumeC2.V*VolumeC2.pro.d") &&
        VolumeTexts(VolumeC3,
                    "ThermoSysPro.Properties.Fluid.Ph(VanneTOR1.C2.P, VolumeC3.h, VolumeC3.mode, "
                    "VolumeC3.fluid)",
                    "der(VolumeC3.h)", "VolumeC3.BH", "VolumeC3.V*VolumeC3.pro.d") &&
        VolumeTexts(VolumeA2,
                    "ThermoSysPro.Properties.Fluid.Ph(PerteDP1.C1.P, VolumeA2.h, VolumeA2.mode, "
                    "VolumeA2.fluid)",
                    "der(VolumeA2.h)", "VolumeA2.BH", "VolumeA2.V*VolumeA2.pro.d") &&
        VolumeTexts(VolumeD1,
                    "ThermoSysPro.Properties.Fluid.Ph(PerteDP1.C2.P, VolumeD1.h, VolumeD1.mode, "
                    "VolumeD1.fluid)",
                    "der(VolumeD1.h)", "VolumeD1.BH", "VolumeD1.V*VolumeD1.pro.d") &&
        VolumeTexts(VolumeD2,
                    "ThermoSysPro.Properties.Fluid.Ph(VolumeD2.P, VolumeD2.h, VolumeD2.mode, "
                    "VolumeD2.fluid)",
                    "der(VolumeD2.h)", "VolumeD2.BH", "VolumeD2.V*VolumeD2.pro.d") &&
        VolumeTexts(VolumeD3,
                    "ThermoSysPro.Properties.Fluid.Ph(VanneUtil.C2.P, VolumeD3.h, VolumeD3.mode, "
                    "VolumeD3.fluid)",
                    "der(VolumeD3.h)", "VolumeD3.BH", "VolumeD3.V*VolumeD3.pro.d"),
    "volume texts");

}  // namespace

// Evaluates the properties at the volume's pressure and its state enthalpy, read from X, and
// stores the record straight into W. Unlike the valves' records, it passes through no temporary
// and no field checks here. It must run before the balance, which needs the new density.
void VolumeProperties(VolumeId volume, const double* X, const double* DP, double* W) {
  const VolumeMember& v = kVolumes[volume];
  CallSite site(v.callText);
  // Mode and fluid are held as reals, hence the conversion to the integers passed to the property
  // function.
  StoreFields(kept::Ph(site, W[v.pressure], X[v.state], arrayops::TruncateToInteger(W[v.mode]),
                       arrayops::TruncateToInteger(DP[v.fluid])),
              W + v.properties);
}

// Sums the enthalpy flows into BH and hands BH and the mass V rho to the scalar equation for
// der(h). For example, 10 * 4e5 in and 10 * 3e5 out give BH = 1e6; with V = 1 and a density of
// 1000 the derivative is 1000. The flows, enthalpies and density in W must already be current.
void VolumeEnthalpyBalance(VolumeId volume, ModelInstanceData* data, const double* DP,
                           double* F, double* W, const int* IUSER) {
  const VolumeMember& v = kVolumes[volume];
  // The first term starts the sum instead of a zero, and the loop continues from index 1. Rounding
  // depends on this order, so reordering a row's terms can change the last digits.
  double bh = W[v.terms[0].flow] * W[v.terms[0].enthalpy];
  for (int i = 1; i < v.termCount; ++i) {
    const double term = W[v.terms[i].flow] * W[v.terms[i].enthalpy];
    bh = v.terms[i].outflow ? bh - term : bh + term;
  }
  // Only VolumeD3 has a heat slot, W[297]. It is subtracted, so a positive value cools the volume.
  if (v.heat != -1) bh = bh - W[v.heat];
  // Stored before the equation is formed, because the call below reads BH back from W as its
  // numerator.
  W[v.balance] = bh;
  ScalarEquation(F[v.state], data->named.stepHistory[v.history], W[v.balance],
                 DP[v.volume] * W[v.properties + 1], ScalarForm::Singular, v.text, data, IUSER);
}

// The order matters: with the calls swapped, the balance would divide by the density of the
// previous evaluation.
void VolumeBalance(VolumeId volume, ModelInstanceData* data, const double* X, const double* DP,
                   double* F, double* W, const int* IUSER) {
  VolumeProperties(volume, X, DP, W);
  VolumeEnthalpyBalance(volume, data, DP, F, W, IUSER);
}

// VolumeC1 takes this route instead of VolumeBalance, so that the three check valves are handled
// after its properties and before its balance. The sum then works with whatever those calls leave
// in W.
void MixingVolumeC1(double* inletTemporaries, ModelInstanceData* data, const double* X,
                    const double* DP, double* F, double* W, double* Z, const int* IUSER) {
  VolumeProperties(VolumeC1, X, DP, W);
  // Each valve gets its own stretch of the buffer, starting at its id times
  // CheckValveInletTemporaryCount. The caller's array must therefore reach past the stretch of the
  // highest id.
  for (CheckValveId valve : {ClapetDP0_1, ClapetDP0_2, ClapetDP0_3})
    CheckValveInletEnthalpy(valve, inletTemporaries + valve * CheckValveInletTemporaryCount,
                            data, X, W, Z, IUSER);
  VolumeEnthalpyBalance(VolumeC1, data, DP, F, W, IUSER);
}
