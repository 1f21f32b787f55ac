/*
 * Brings the regulator to its starting state by filling slots of W from the parameters DP and then
 * working backwards from the limiter's input to the integrator. Control passes through short
 * stretches that share W: the gain copied by RegulatorStart is read again by RegulatorLimits and
 * RegulatorIntegrator, so the start has to come first. Plain copies and logic run as constexpr
 * step tables, while unknowns defined by an equation go through ScalarEquation, which solves
 * denominator * x = numerator.
 */
#include "model/temperature_regulator.h"

#include "model/equation_kit.h"
#include "model/logic_steps.h"
#include "source/messages.h"

namespace {

using namespace logic;

// Variables of ReguTemperature1 (W and X) and its parameters (DP).
constexpr int K = 1510;                // PIsat1.k
constexpr int KReciprocal = 1518;      // 1 / PIsat1.k
constexpr int GainInput = 1522;        // PIsat1.Gain.u.signal
constexpr int GainGain = 1521;         // PIsat1.Gain.Gain
constexpr int Ti = 1511;               // PIsat1.Ti
constexpr int IntegratorGain = 1523;   // PIsat1.Integrateur1.k
constexpr int IntegratorOutput = 1527; // PIsat1.Integrateur1.y.signal
constexpr int IntegratorState = 39;    // X: PIsat1.Integrateur1.x
constexpr int AdderK = 1530;           // the adder's copy of PIsat1.k
constexpr int AdderInput2 = 1529;      // PIsat1.Add1.u2.signal
constexpr int Input = 1507;            // the regulator's input
constexpr int LimiterInput = 1516;     // PIsat1.Limiteur1.u.signal
constexpr int Maxval = 1514;           // PIsat1.Limiteur1.maxval
constexpr int Minval = 1515;           // PIsat1.Limiteur1.minval
constexpr int Constante = 1508;        // Constante1.k
constexpr int TransferState = 40;      // X: FctTrans1.x[1]
constexpr int TransferInput = 1513;    // PIsat1.y.signal
constexpr int AdderK1 = 836;           // DP: PIsat1.Add1.k1
constexpr int AdderK2 = 837;           // DP: PIsat1.Add1.k2
constexpr int TiParameter = 827;       // DP

// Order matters within the table: 1501 is filled before 1502 copies it, and K before GainGain.
constexpr Step kStartCopies[] = {
    Parameter(1501, 824), Copy(1502, 1501), Parameter(K, 826), Copy(GainGain, K),
};
constexpr Step kStartFlags[] = {
    Parameter(1509, 825), Parameter(1499, 823), Copy(1500, 1499),
};
constexpr Step kSwitchInputs[] = {Copy(1503, 1500), Copy(1504, 1502)};
// The conjunction in 1505 comes first because both choices read it. 1503 and 1504 have to hold the
// flags already.
constexpr Step kSwitches[] = {
    And(1505, 1503, 1504), Choose(1538, 1505, 850, 853), Choose(1535, 1505, 845, 856),
};
constexpr Step kLimiterValues[] = {Parameter(Maxval, 831), Parameter(Minval, 832)};

static_assert(IsValidProgram(kStartCopies) && IsValidProgram(kStartFlags) &&
                  IsValidProgram(kSwitchInputs) && IsValidProgram(kSwitches) &&
                  IsValidProgram(kLimiterValues),
              "regulator steps");

// The texts stand for the unknown, numerator and denominator of the matching ScalarEquation call,
// so a change to that call's arguments needs the same change here.
constexpr ScalarEquationText kGainInputText = {"ReguTemperature1.PIsat1.Gain.u.signal", "0.0",
                                               " -ReguTemperature1.PIsat1.Gain.Gain"};
constexpr ScalarEquationText kIntegratorOutputText = {
    "ReguTemperature1.PIsat1.Integrateur1.y.signal",
    "ReguTemperature1.PIsat1.Add1.k2*ReguTemperature1.PIsat1.Add1.u2.signal-"
    "ReguTemperature1.PIsat1.Limiteur1.u.signal",
    " -ReguTemperature1.PIsat1.Add1.k1"};
constexpr ScalarEquationText kIntegratorStateText = {
    "ReguTemperature1.PIsat1.Integrateur1.x", " -ReguTemperature1.PIsat1.Integrateur1.y.signal",
    " -ReguTemperature1.PIsat1.Integrateur1.k"};

}  // namespace

void RegulatorGainReciprocal(double* W) {
  W[KReciprocal] = SafeDivide(1, "1", W[K], "ReguTemperature1.PIsat1.k");
}

void RegulatorIntegratorGain(double* W) {
  W[IntegratorGain] = SafeDivide(1, "1", W[Ti], "ReguTemperature1.PIsat1.Ti");
}

void RegulatorSwitches(double* W, const double* DP) { Run(kSwitches, W, DP, nullptr); }

void RegulatorStart(double* W, const double* DP, ModelInstanceData* data, const int* IUSER) {
  Run(kStartCopies, W, DP, nullptr);
  // Solves -Gain * u = 0, which gives u = 0 for a nonzero gain. GainGain comes from the copies
  // just above.
  ScalarEquation(W[GainInput], 0.0, 0.0, -W[GainGain], ScalarForm::AlwaysSingular,
                 kGainInputText, data, IUSER);
  Run(kStartFlags, W, DP, nullptr);
}

void RegulatorStartSwitches(double* W, const double* DP) {
  // Reads 1500 and 1502, both written by RegulatorStart.
  Run(kSwitchInputs, W, DP, nullptr);
  RegulatorSwitches(W, DP);
}

void RegulatorLimits(double* W, const double* DP) {
  W[Constante] = DP[828];
  RegulatorGainReciprocal(W);
  Run(kLimiterValues, W, DP, nullptr);
  // The negated comparison also rejects equal bounds and a NaN, which a test for maxval <= minval
  // would let through in the NaN case.
  if (!(W[Maxval] > W[Minval])) RuntimeAssert(0, PILimiterCheckText, LimiterMessage);
}

void RegulatorTransferStart(double* X, const double* W) { X[TransferState] = W[TransferInput]; }

void RegulatorIntegrator(double* X, double* W, const double* DP, ModelInstanceData* data,
                         const int* IUSER) {
  W[AdderK] = W[K];
  W[AdderInput2] = W[AdderK] * W[Input];
  // Inverts the adder k1 * y + k2 * u2 = u for the integrator's output y. With k1 = k2 = 1, u2 = 2
  // and u = 5, (2 - 5) / -1 gives y = 3. The limiter's input has to be known beforehand.
  ScalarEquation(W[IntegratorOutput], 0.0, DP[AdderK2] * W[AdderInput2] - W[LimiterInput],
                 -DP[AdderK1], ScalarForm::AlwaysSingular, kIntegratorOutputText, data, IUSER);
  // The reciprocal below divides by W[Ti], so the copy is refreshed first.
  W[Ti] = DP[TiParameter];
  RegulatorIntegratorGain(W);
  // The state is the output divided by the gain 1 / Ti: with Ti = 10 and an output of 3, x = -3 /
  // -0.1 = 30.
  ScalarEquation(X[IntegratorState], 0.0, -W[IntegratorOutput], -W[IntegratorGain],
                 ScalarForm::AlwaysSingular, kIntegratorStateText, data, IUSER);
}
