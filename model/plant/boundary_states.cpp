// The boundary conditions: h := SpecificEnthalpy_PT(P0, T0) of each source and sink (the
// parameters-changed section and the initial equations), and later its fluid state
// Water_Ph(P0, h, mode) into ten consecutive auxiliary variables T, d, u, s, cp, ddhp, ddph,
// duph, duhp, x.
#include "model/plant/boundary_states.h"

#include "media/water_if97.h"
#include "model/kit/equation_kit.h"
#include "model/kit/property_results.h"
#include "model/kit/sections.h"
#include "model/plant/families.h"
#include "source/array_family.h"

namespace {

namespace IF97 = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;

// Turns the pressure and temperature parameters of the plant's boundaries into enthalpies and then
// into full fluid states in W. One table row per boundary holds the DP and W positions and the
// call texts, and two order lists decide the sequence of calls. BoundaryStates reads the W[h] that
// BoundaryEnthalpy writes, so the enthalpies have to be in place first. HeatInputStep is separate
// and sets one heat flow from a step in time.
struct Boundary {
  int p0;
  int t0;
  int h;      // enthalpy into W[h]
  int mode;   // region mode parameter
  int state;  // fluid state into W[state] .. W[state + 9]
  const char* enthalpyCall;
  const char* stateCall;
};

#define ZEN_IF97 "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ."
#define ZEN_H_CALL(B) ZEN_IF97 "SpecificEnthalpy_PT(" B ".P0, " B ".T0, 0)"
// H is a parameter of its own because some enthalpies go by another component's variable: SourceP4
// uses SourceP4.h, SourceP1 the exchanger's Ef.h_vol. The arguments must be string literals, since
// the text is joined by concatenation.
#define ZEN_STATE_CALL(B, H) ZEN_IF97 "Water_Ph(" B ".P0, " H ", " B ".mode)"

// Rows are indexed by BoundaryId, so they must stand in the order of its values. SourceP1, for
// example, takes DP[104], DP[105] and mode DP[107], and writes W[652] and W[661] to W[670].
constexpr Boundary kBoundaries[] = {
    {104, 105, 652, 107, 661, ZEN_H_CALL("SourceP1"),
     ZEN_STATE_CALL("SourceP1", "EchangeurAPlaques1D1.Ef.h_vol")},
    {108, 109, 655, 111, 674, ZEN_H_CALL("PuitsP1"),
     ZEN_STATE_CALL("PuitsP1", "EchangeurAPlaques1D1.Sf.h_vol")},
    {788, 789, 1374, 791, 1375, ZEN_H_CALL("SourceP4"),
     ZEN_STATE_CALL("SourceP4", "SourceP4.h")},
    {29, 30, 110, 32, 111, ZEN_H_CALL("SourceP3"), ZEN_STATE_CALL("SourceP3", "SourceP3.h")},
    {774, 775, 1327, 777, 1328, ZEN_H_CALL("PuitsP4"), ZEN_STATE_CALL("PuitsP4", "PuitsP4.h")},
    {78, 79, 353, 81, 357, ZEN_H_CALL("PuitsP3"),
     ZEN_STATE_CALL("PuitsP3", "VanneFuite.C2.h_vol")},
    {123, 124, 939, 126, 948, ZEN_H_CALL("SourceP2"),
     ZEN_STATE_CALL("SourceP2", "EchangeurAPlaques1D2.Ef.h_vol")},
    {127, 128, 942, 130, 961, ZEN_H_CALL("PuitsP2"),
     ZEN_STATE_CALL("PuitsP2", "EchangeurAPlaques1D2.Sf.h_vol")},
};
#undef ZEN_IF97
#undef ZEN_H_CALL
#undef ZEN_STATE_CALL

static_assert(AllOf(kBoundaries,
                    [](const Boundary& b) {
                      // The state is tested at its tenth and last field, the highest index
                      // StoreFields writes.
                      return IsParameter(b.p0) && IsParameter(b.t0) && IsParameter(b.mode) &&
                             IsAuxiliary(b.h) && IsAuxiliary(b.state + 9);
                    }),
              "boundary out of range");

// Ties two rows to their ids at compile time: a row moved away from PuitsP3's or SourceP1's place
// stops the build.
static_assert(SameText(kBoundaries[PuitsP3].enthalpyCall,
                       "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ."
                       "SpecificEnthalpy_PT(PuitsP3.P0, PuitsP3.T0, 0)") &&
                  SameText(kBoundaries[SourceP1].stateCall,
                           "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ."
                           "Water_Ph(SourceP1.P0, EchangeurAPlaques1D1.Ef.h_vol, SourceP1.mode)"),
              "boundary call texts");

// The order of the enthalpy calls and of the state calls.
constexpr BoundaryId kEnthalpyOrder[] = {SourceP1, PuitsP1, SourceP4, SourceP3,
                                         PuitsP4,  PuitsP3, SourceP2, PuitsP2};
// No row writes another's W entries, so this order does not change the values; it decides which
// failing call is met first.
constexpr BoundaryId kStateOrder[] = {SourceP3, PuitsP3, SourceP1, PuitsP1,
                                      SourceP2, PuitsP2, PuitsP4,  SourceP4};

}  // namespace

void BoundaryEnthalpy(BoundaryId id, double* W, const double* DP) {
  const Boundary& b = kBoundaries[id];
  CallSite site(b.enthalpyCall);
  W[b.h] = IF97::SpecificEnthalpy_PT(DP[b.p0], DP[b.t0], 0);
}

void BoundaryEnthalpies(double* W, const double* DP) {
  for (BoundaryId id : kEnthalpyOrder) BoundaryEnthalpy(id, W, DP);
}

void BoundaryStates(double* W, const double* DP) {
  for (BoundaryId id : kStateOrder) {
    const Boundary& b = kBoundaries[id];
    // The site must outlive the call below, so that an error inside it reports this text.
    CallSite site(b.stateCall);
    // The mode is kept as a double in DP and becomes an integer here, which also makes it part of
    // the key under which the result is kept.
    StoreFields(kept::Water_Ph(site, DP[b.p0], W[b.h], arrayops::TruncateToInteger(DP[b.mode])),
                W + b.state);
  }
}

void HeatInputStep(ModelInstanceData* data, const double* DUSER, double* W, const double* DP) {
  constexpr int HeatFlow = 297;       // SourceC1.C[1].W
  constexpr int HeatOffset = 1001;    // DP
  constexpr int HeatHeight = 1000;    // DP
  constexpr int HeatStepTime = 1002;  // DP
  const int32_t step =
      TimeReached(data, DUSER, DP[HeatStepTime], data->named.heatStepActive, true);
  // The height counts only once step is non-zero, and the sum is negated: offset 100 and height 50
  // give -100 before the step and -150 after it.
  W[HeatFlow] = -(DP[HeatOffset] + (step != 0 ? DP[HeatHeight] : 0.0));
}
