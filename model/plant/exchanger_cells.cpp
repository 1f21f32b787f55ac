// The cold-side cells of EchangeurAPlaques1D1 (model/plant/exchanger_cells.h).
#include "model/plant/exchanger_cells.h"

#include <cmath>
#include <string_view>

#include "media/water_if97.h"
#include "model/kit/property_results.h"
#include "model/plant/families.h"
#include "source/array_family.h"
#include "source/checked.h"

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;
namespace IF97_wAJ = ThermoSysPro::Properties::WaterSteam::IF97_packages::IF97_wAJ;

namespace {

// The texts the model quotes for cell 1, and those of other cells that it names.
constexpr const ColdCell& kCell1 = kColdCells[ColdCell1];
constexpr const ColdCell& kCell5 = kColdCells[ColdCell5];
// Pairs a text held in the cell table with its expected literal, so that a difference of one
// character stops the build.
struct QuotedText {
  const char* text;
  const char* quoted;
};
constexpr QuotedText kQuotedTexts[] = {
    {kCell1.viscosityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT("
     "EchangeurAPlaques1D1.prof[1].d, EchangeurAPlaques1D1.prof[1].T)"},
    {kCell1.propertiesCall,
     "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph("
     "EchangeurAPlaques1D1.Pmf[1], EchangeurAPlaques1D1.Hmf[1], EchangeurAPlaques1D1.modef)"},
    {kCell1.pressureDerivativeCall,
     "ThermoSysPro.Properties.WaterSteam.IF97_packages.IF97_wAJ.Water_Ph_der("
     "EchangeurAPlaques1D1.Pmf[1], EchangeurAPlaques1D1.Hmf[1], EchangeurAPlaques1D1.modef, 1, "
     "0)"},
    {kCell1.viscosityTemperatureCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf("
     "EchangeurAPlaques1D1.prof[1].d, EchangeurAPlaques1D1.prof[1].T, 0.0, 1.0)"},
    {kCell1.viscosityDensityCall,
     "ThermoSysPro.Properties.WaterSteam.BaseIF97.Transport.visc_dT:derf("
     "EchangeurAPlaques1D1.prof[1].d, EchangeurAPlaques1D1.prof[1].T, 1.0, 0.0)"},
    {kCell1.viscosityMinText, "EchangeurAPlaques1D1.muf[1] >= 0.0"},
    {kCell1.channelText, "max(1E-009, EchangeurAPlaques1D1.muf[1])*EchangeurAPlaques1D1.M"},
    {kCell1.channelSquareText,
     "(max(1E-009, EchangeurAPlaques1D1.muf[1])*EchangeurAPlaques1D1.M)^2"},
    {kCell1.fluxText, "abs(EchangeurAPlaques1D1.qmf[1])"},
    {kCell1.frictionText,
     "14423.2*(abs(EchangeurAPlaques1D1.qmf[1])^(-0.097)*EchangeurAPlaques1D1.quf[1]^2*(1472.47+"
     "0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmf[1])^(-0.25)))"},
    {kCell1.densityText, "EchangeurAPlaques1D1.prof[1].d"},
    {kCell1.densitySquareText, "EchangeurAPlaques1D1.prof[1].d^2"},
    {kCell1.frictionSlopeText,
     "14423.2*((-0.097)*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs("
     "EchangeurAPlaques1D1.qmf[1])^(-0.25))*(EchangeurAPlaques1D1.quf[1]^2*(abs("
     "EchangeurAPlaques1D1.qmf[1])^(-1.097)*noEvent((if EchangeurAPlaques1D1.qmf[1] > 0 then 1 "
     "else -1)))))-26.2425*(abs(EchangeurAPlaques1D1.qmf[1])^(-0.097)*EchangeurAPlaques1D1.quf["
     "1]^2*(abs(EchangeurAPlaques1D1.qmf[1])^(-1.25)*noEvent((if EchangeurAPlaqu..."},
    {kCell1.velocitySlopeText,
     "28846.4*((1472.47+0.77*(EchangeurAPlaques1D1.M-1)+104.97*abs(EchangeurAPlaques1D1.qmf[1])^("
     "-0.25))*(abs(EchangeurAPlaques1D1.qmf[1])^(-0.097)*EchangeurAPlaques1D1.quf[1]))"},
    {kCell1.outletFaceMinText, "EchangeurAPlaques1D1.Pcf[2] >= 0.0"},
    {kCell1.meanPressureMinText, "EchangeurAPlaques1D1.Pmf[1] >= 0.0"},
    {kCell1.recordBounds[Checkedcp].minText, "EchangeurAPlaques1D1.prof[1]_rec2.89_.cp >= 1E-009"},
    {kCell1.recordBounds[Checkedcp].maxText, "EchangeurAPlaques1D1.prof[1]_rec2.89_.cp <= 1E+060"},
    {kCell1.recordBounds[Checkedu].minText,
     "EchangeurAPlaques1D1.prof[1]_rec2.89_.u >= -100000000.0"},
    {kCell1.recordBounds[Checkedx].minText, "EchangeurAPlaques1D1.prof[1]_rec2.89_.x >= 0.0"},
    {kCell1.recordBounds[Checkedx].maxText, "EchangeurAPlaques1D1.prof[1]_rec2.89_.x <= 1.0"},
    {kCell1.fieldBounds[Checkedx].minText, "EchangeurAPlaques1D1.prof[1].x >= 0.0"},
    {kCell1.fieldBounds[Checkedx].maxText, "EchangeurAPlaques1D1.prof[1].x <= 1.0"},
    {kCell1.fieldBounds[Checkedcp].minText, "EchangeurAPlaques1D1.prof[1].cp >= 1E-009"},
    {kCell1.fieldBounds[Checkedcp].maxText, "EchangeurAPlaques1D1.prof[1].cp <= 1E+060"},
    {kCell1.fieldBounds[Checkeds].minText, "EchangeurAPlaques1D1.prof[1].s >= -1000000.0"},
    {kCell1.fieldBounds[Checkeds].maxText, "EchangeurAPlaques1D1.prof[1].s <= 1000000.0"},
    {kCell1.fieldBounds[Checkedu].minText, "EchangeurAPlaques1D1.prof[1].u >= -100000000.0"},
    {kCell1.fieldBounds[Checkedu].maxText, "EchangeurAPlaques1D1.prof[1].u <= 100000000.0"},
    {kCell1.fieldBounds[CheckedT].minText, "EchangeurAPlaques1D1.prof[1].T >= 200.0"},
    {kCell1.fieldBounds[CheckedT].maxText, "EchangeurAPlaques1D1.prof[1].T <= 6000.0"},
    {kCell1.fieldBounds[Checkedd].minText, "EchangeurAPlaques1D1.prof[1].d >= 1E-009"},
    {kCell1.fieldBounds[Checkedd].maxText, "EchangeurAPlaques1D1.prof[1].d <= 100000.0"},
    {kCell5.meanPressureMinText, "EchangeurAPlaques1D1.Pmf[5] >= 0.0"},
    {kCell5.fieldBounds[CheckedT].minText, "EchangeurAPlaques1D1.prof[5].T >= 200.0"},
    {kCell5.fieldBounds[CheckedT].maxText, "EchangeurAPlaques1D1.prof[5].T <= 6000.0"},
    {kCell5.fieldBounds[Checkedd].minText, "EchangeurAPlaques1D1.prof[5].d >= 1E-009"},
    {kCell5.fieldBounds[Checkedd].maxText, "EchangeurAPlaques1D1.prof[5].d <= 100000.0"},
    {kCell5.recordBounds[Checkedcp].minText, "EchangeurAPlaques1D1.prof[5]_rec2.93_.cp >= 1E-009"},
};
static_assert(AllOf(kQuotedTexts,
                    [](const QuotedText& t) { return SameText(t.text, t.quoted); }),
              "cold-cell texts");

// Every cell's numerator of d friction / d qmf is the model's text cut to 397 characters and
// "...".
constexpr bool IsStoredCut(const char* text) {
  // The length is tested first, so substr is not reached for a text shorter than the cut position.
  const std::string_view t(text);
  return t.size() == StoredTextLimit && t.substr(StoredTextKept) == "...";
}
static_assert(AllOf(kColdCells,
                    [](const ColdCell& c) {
                      // The slope text must be cut in every cell, while the friction and
                      // velocity-slope texts must fit the limit whole.
                      return IsStoredCut(c.frictionSlopeText) &&
                             std::string_view(c.frictionText).size() <= StoredTextLimit &&
                             std::string_view(c.velocitySlopeText).size() <= StoredTextLimit;
                    }),
              "cold-cell stored texts");

// The slots: regular strides, prof[k] ten fields apart; only cell 5 has no outlet slot.
constexpr bool IsValidCell(int k) {
  // The index is zero-based: for k = 4, which is cell 5, viscosity is slot 488 and the properties
  // start at 599. The outlet faces of the first four cells take 447 to 450. Cell 5 must have a
  // negative outlet slot and must not be iterated, since ColdCellOutlet and ColdCellProperties
  // branch on these two marks.
  const ColdCell& c = kColdCells[k];
  return c.viscosity == 484 + k && c.massFlux == 463 + k && c.velocity == 473 + k &&
         c.friction == 417 + k && c.meanPressure == 504 + k && c.enthalpy == 11 + k &&
         c.properties == 559 + 10 * k &&
         (k < ColdCell5 ? c.outletFace == 447 + k && c.iterated : c.outletFace < 0 && !c.iterated);
}
static_assert(IsValidCell(0) && IsValidCell(1) && IsValidCell(2) && IsValidCell(3) &&
                  IsValidCell(4),
              "cold-cell slots");

// Keeps the divisor viscosity * M above zero when the viscosity is zero, provided M is positive.
constexpr double ViscosityFloor = 1E-009;
constexpr double SmallFlux = 0.001;  // below it a cell has no friction drop

// The friction law's factors and exponents.
constexpr double FrictionScale = 14423.2;
constexpr double FrictionFactorBase = 1472.47;
constexpr double FrictionFactorChannels = 0.77;
constexpr double FrictionFactorFlux = 104.97;
constexpr double FluxExponent = -0.097;
constexpr double FactorExponent = -0.25;
// Their derivatives: -0.097 - 1 and -0.25 - 1, 104.97 * 0.25, and twice the scale.
constexpr double FluxSlopeExponent = -1.097;
constexpr double FactorSlopeExponent = -1.25;
// Has to change together with FrictionFactorFlux and FactorExponent; likewise VelocitySlopeScale
// with FrictionScale. Otherwise the partials no longer belong to the friction computed in
// ColdCellFlow.
constexpr double FactorSlope = 26.2425;
constexpr double VelocitySlopeScale = 28846.4;

int ModeOf(const double* W) { return arrayops::TruncateToInteger(W[ColdSideMode]); }

// C = 1472.47 + 0.77 (M - 1) + 104.97 qmf^-0.25.
double FrictionFactor(double M, double factorPower) {
  // Takes the flux already raised to -0.25, so callers can check that power under its own text.
  // For M = 11 and a flux of 16 the power is 0.5 and the result is 1472.47 + 7.7 + 52.485 =
  // 1532.655.
  return (FrictionFactorBase + FrictionFactorChannels * (M - 1)) +
         FrictionFactorFlux * factorPower;
}

// The exponents used here are all negative, so a zero flux has no finite power. Callers leave
// through the small-flow branch before they get here.
double FluxPower(const ColdCell& c, double flux, double exponent, const char* exponentText) {
  return CheckedPow(flux, c.fluxText, exponent, exponentText);
}

double Density(const ColdCell& c, const double* W) { return W[c.properties + Fieldd]; }
double Temperature(const ColdCell& c, const double* W) { return W[c.properties + FieldT]; }

void CopyField(const ColdCell& c, double* W, const double* record, RecordField f) {
  W[c.properties + f] = record[f];
}
// Two indices are in play: f selects the bounds, and kCheckedFields[f] selects the place in the
// record and in W. They are not interchangeable.
void CopyCheckedField(const ColdCell& c, double* W, const double* record, CheckedField f) {
  const RecordField field = kCheckedFields[f];
  W[c.properties + field] = record[field];
  AssertBounds(W[c.properties + field], c.fieldBounds[f]);
}

}  // namespace

// Goes from viscosity to mass flux to friction, using the density and temperature now in W. Cell 1
// must run before the others because it stores the absolute flow they share. The intermediate
// values stay in the store, where the partial-derivative functions read them, so this must run
// before those.
void ColdCellFlow(ColdCellId k, double* W, const ColdSideStore& store) {
  const ColdCell& c = kColdCells[k];
  double* v = store.Cell(k);
  {
    CallSite site(c.viscosityCall);
    v[CellViscosity] = kept::visc_dT(site, Density(c, W), Temperature(c, W));
  }
  RuntimeSectionReset();
  W[c.viscosity] = v[CellViscosity];
  AssertMin(W[c.viscosity], 0.0, c.viscosityMinText);
  // Written for cell 1 only; the later cells and ColdCellFlowPartials reuse it.
  if (k == ColdCell1) *store.absFlow = std::fabs(W[ColdSideFlow]);
  const double M = W[ColdSideChannels];
  // The assert above tests the unlimited viscosity; only the divisor uses the limited one.
  v[CellLimitedViscosity] = ScalarMax(ViscosityFloor, W[c.viscosity]);
  v[CellChannel] = v[CellLimitedViscosity] * M;
  v[CellChannelReciprocal] = SafeDivide(1.0, "1.0", v[CellChannel], c.channelText);
  // With viscosity 0.001, M = 50 and a flow of 100, the channel value is 0.05, its reciprocal 20
  // and the flux 2000.
  W[c.massFlux] = v[CellChannelReciprocal] * *store.absFlow;
  // The velocity is the absolute flow over M and does not depend on the cell, so it can be copied
  // from cell 1 once that is set. For a cell in neither branch, W must already hold the velocity.
  if (c.velocityAt == VelocityAt::Computed) {
    *store.inverseChannels = SafeDivide(1.0, "1.0", M, "EchangeurAPlaques1D1.M");
    W[c.velocity] = *store.inverseChannels * *store.absFlow;
  } else if (c.velocityAt == VelocityAt::AfterFlow) {
    W[c.velocity] = W[kColdCells[ColdCell1].velocity];
  }
  // Kept as 1.0 or 0.0 in the store so that the partials take the same branch as the friction did.
  v[CellSmallFlow] = W[c.massFlux] < SmallFlux ? 1.0 : 0.0;
  if (IsTrue(v[CellSmallFlow])) {
    // Returning here also keeps tiny fluxes away from the negative powers below.
    W[c.friction] = 0.0;
    return;
  }
  const double flux = std::fabs(W[c.massFlux]);
  const double factor = FrictionFactor(M, FluxPower(c, flux, FactorExponent, "-0.25"));
  const double velocitySquare = W[c.velocity] * W[c.velocity];
  const double fluxPower = FluxPower(c, flux, FluxExponent, "-0.097");
  W[c.friction] = SafeDivide(((FrictionScale * fluxPower) * velocitySquare) * factor,
                             c.frictionText, Density(c, W), c.densityText);
}

// Applies a fixed share of the friction to the inlet pressure; the caller's flag, not the sign of
// the flow, decides whether it is added or subtracted. The friction must already have been
// computed by ColdCellFlow.
double ColdCellOutlet(ColdCellId k, double* W, double inlet, bool forward) {
  const ColdCell& c = kColdCells[k];
  const double drop = ColdSideFaceShare * W[c.friction];
  const double outlet = forward ? inlet + drop : inlet - drop;
  // A cell without an outlet slot hands its pressure back through the return value only, with no
  // store and no assert.
  if (c.outletFace < 0) return outlet;
  W[c.outletFace] = outlet;
  AssertMin(W[c.outletFace], 0.0, c.outletFaceMinText);
  return outlet;
}

// Must precede ColdCellProperties and ColdCellPressureDerivative, which both evaluate the fluid at
// this pressure.
void ColdCellMeanPressure(ColdCellId k, double* W, double inlet, double outlet) {
  const ColdCell& c = kColdCells[k];
  W[c.meanPressure] = 0.5 * (inlet + outlet);
  AssertMin(W[c.meanPressure], 0.0, c.meanPressureMinText);
}

// Evaluates the record at mean pressure and enthalpy, checks it as a whole and then copies it
// field by field. The checks run twice under different texts: once on the record, once on the
// copies in W.
void ColdCellProperties(ColdCellId k, const double* X, double* W, const ColdSideStore& store) {
  const ColdCell& c = kColdCells[k];
  double* record = store.Record(k);
  {
    CallSite site(c.propertiesCall);
    StoreFields(kept::Water_Ph(site, W[c.meanPressure], X[c.enthalpy], ModeOf(W)), record);
  }
  RuntimeSectionReset();
  // All checked fields are tested before the first copy, including T and d, which an iterated cell
  // does not copy.
  for (int f = 0; f < CheckedCount; ++f) AssertBounds(record[kCheckedFields[f]], c.recordBounds[f]);
  CopyCheckedField(c, W, record, Checkedx);
  CopyField(c, W, record, Fieldduhp);
  CopyField(c, W, record, Fieldduph);
  CopyField(c, W, record, Fieldddph);
  CopyField(c, W, record, Fieldddhp);
  CopyCheckedField(c, W, record, Checkedcp);
  CopyCheckedField(c, W, record, Checkeds);
  CopyCheckedField(c, W, record, Checkedu);
  // For an iterated cell, T and d in W keep the values that ColdCellFlow reads, while the newly
  // evaluated ones remain in the record. Copying them here would overwrite the iteration's own
  // variables.
  if (c.iterated) return;
  CopyCheckedField(c, W, record, CheckedT);
  CopyCheckedField(c, W, record, Checkedd);
}

void ColdCellPressureDerivative(ColdCellId k, const double* X, const double* W,
                                const ColdSideStore& store) {
  const ColdCell& c = kColdCells[k];
  CallSite site(c.pressureDerivativeCall);
  // The seeds 1.0 and 0.0 select the derivative with respect to pressure at constant enthalpy.
  StoreFields(IF97_wAJ::Water_Ph_der(W[c.meanPressure], X[c.enthalpy], ModeOf(W), 1.0, 0.0),
              store.PressureDerivative(k));
}

// D1 is the slope of the mass flux over viscosity, D2 that of the friction over mass flux at fixed
// velocity and density. ColdCellFlow must have filled the store for the same state. With viscosity
// 0.001, M = 50 and flow 100, R is 400 and D1 is -400 * 100 * 50 = -2000000.
void ColdCellFlowPartials(ColdCellId k, const double* W, const ColdSideStore& store,
                          ColdCellPartials& p) {
  const ColdCell& c = kColdCells[k];
  const double* v = store.Cell(k);
  const double M = W[ColdSideChannels];
  // Slope of the limited viscosity: 0 while the floor replaces the viscosity, 1 otherwise,
  // including at equality.
  p.L = W[c.viscosity] < ViscosityFloor ? 0.0 : 1.0;
  p.R = SafeDivide(1.0, "1.0", v[CellChannel] * v[CellChannel], c.channelSquareText);
  p.D1 = ((-p.R * *store.absFlow) * M) * p.L;
  // The friction is constant at zero in this branch, so its slope is zero too; D1 is already set
  // and stays valid.
  if (IsTrue(v[CellSmallFlow])) {
    p.D2 = 0.0;
    return;
  }
  const double flux = std::fabs(W[c.massFlux]);
  const double p125 = FluxPower(c, flux, FactorSlopeExponent, "-1.25");
  const double p097 = FluxPower(c, flux, FluxExponent, "-0.097");
  const double p1097 = FluxPower(c, flux, FluxSlopeExponent, "-1.097");
  const double factor = FrictionFactor(M, FluxPower(c, flux, FactorExponent, "-0.25"));
  const double velocitySquare = W[c.velocity] * W[c.velocity];
  // Derivative of the absolute value. The choice made at zero has no effect, because such a flux
  // has already returned above.
  const double sign = W[c.massFlux] > 0 ? 1.0 : -1.0;
  // Product rule over the two places where the flux occurs: the first term differentiates the
  // power -0.097, the second the power -0.25 inside the friction factor. The density divides both
  // afterwards.
  const double numerator =
      FrictionScale * (FluxExponent * (factor * (velocitySquare * (p1097 * sign))) -
                       FactorSlope * ((p097 * velocitySquare) * (p125 * sign)));
  p.D2 = SafeDivide(numerator, c.frictionSlopeText, Density(c, W), c.densityText);
}

// The seeds weight the two inputs: (0, 1) gives the temperature slope and (1, 0) the density
// slope. It opens no call site of its own; ColdCellViscosityPartials opens one around each call.
double ColdCellViscositySlope(ColdCellId k, const double* W, double dSeed, double TSeed) {
  const ColdCell& c = kColdCells[k];
  return Transport::visc_dT_derf(Density(c, W), Temperature(c, W), dSeed, TSeed);
}

void ColdCellViscosityPartials(ColdCellId k, const double* W, ColdCellPartials& p) {
  const ColdCell& c = kColdCells[k];
  {
    // The inner block ends this call site before the one for the density slope opens.
    CallSite site(c.viscosityTemperatureCall);
    p.muT = ColdCellViscositySlope(k, W, 0.0, 1.0);
  }
  CallSite site(c.viscosityDensityCall);
  p.mud = ColdCellViscositySlope(k, W, 1.0, 0.0);
}

// Differentiates only the explicit division by density: friction is N / d, so the result is -N /
// d^2. A friction of 8 at density 1000 means N = 8000 and a partial of -0.008. The effect of
// density through the viscosity is not included; it follows from mud, D1 and D2.
double ColdCellDensityPartial(ColdCellId k, const double* W, const ColdSideStore& store) {
  const ColdCell& c = kColdCells[k];
  if (IsTrue(store.Cell(k)[CellSmallFlow])) return 0.0;
  const double flux = std::fabs(W[c.massFlux]);
  const double factorPower = FluxPower(c, flux, FactorExponent, "-0.25");
  const double factor = FrictionFactor(W[ColdSideChannels], factorPower);
  const double p097 = FluxPower(c, flux, FluxExponent, "-0.097");
  const double numerator = FrictionScale * ((p097 * (W[c.velocity] * W[c.velocity])) * factor);
  const double d = Density(c, W);
  return -SafeDivide(numerator, c.frictionText, d * d, c.densitySquareText);
}

// The friction grows with the square of the velocity, so the partial is twice the friction over
// the velocity: 8 at a velocity of 0.5 gives 32. The flux is held fixed. Computing it from the
// factors avoids dividing by the velocity.
double ColdCellVelocityPartial(ColdCellId k, const double* W, const ColdSideStore& store) {
  const ColdCell& c = kColdCells[k];
  // Matches the zero friction that ColdCellFlow stored for this cell.
  if (IsTrue(store.Cell(k)[CellSmallFlow])) return 0.0;
  const double flux = std::fabs(W[c.massFlux]);
  const double p097 = FluxPower(c, flux, FluxExponent, "-0.097");
  const double factorPower = FluxPower(c, flux, FactorExponent, "-0.25");
  const double factor = FrictionFactor(W[ColdSideChannels], factorPower);
  return SafeDivide(VelocitySlopeScale * (factor * (p097 * W[c.velocity])), c.velocitySlopeText,
                    Density(c, W), c.densityText);
}
