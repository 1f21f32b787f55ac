/*
 * Computes a temperature control loop: the set and measured temperatures give a scaled error, a
 * limited PI stage acts on it, a first-order transfer function smooths the result, and two adders
 * with their own limiters form the last signals. The steps hand values to each other through
 * numbered slots of W, with parameters in DP and the two states in X. The start routines copy
 * parameters into W and solve the integrator backwards, and RegulatorDerivatives reads the gains
 * and limits they left without filling them again. The chain routines also keep limiter truths and
 * a reciprocal in HelperVar.
 */
#include "model/plant/temperature_regulator.h"

#include "model/kit/equation_kit.h"
#include "model/plant/logic_steps.h"
#include "source/messages.h"

namespace {

using namespace logic;

// Variables of ReguTemperature1 (W and X) and its parameters (DP).
constexpr int K = 1510;                // PIsat1.k
// FeedbackTerms multiplies by this slot, so a change of K has no effect there until
// RegulatorGainReciprocal runs again.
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

// Order matters within the table: K is loaded from its parameter before GainGain copies it.
constexpr Step kStartCopies[] = {
    Parameter(1501, 824), Copy(1502, 1501), Parameter(K, 826), Copy(GainGain, K),
};
constexpr Step kStartFlags[] = {
    Parameter(1509, 825), Parameter(1499, 823), Copy(1500, 1499),
};
constexpr Step kSwitchInputs[] = {Copy(1503, 1500), Copy(1504, 1502)};
// One flag, W[1505], drives both choices, so the factor of the square (W[1538]) and the second
// input of ADD3 (W[1535]) switch together. RegulatorAdd3 reads both and must come later.
constexpr Step kSwitches[] = {
    And(1505, 1503, 1504), Choose(1538, 1505, 850, 853), Choose(1535, 1505, 845, 856),
};
// These copies are why the PI limiter takes its bounds from W, while the other two limiters read
// theirs from DP.
constexpr Step kLimiterValues[] = {Parameter(Maxval, 831), Parameter(Minval, 832)};

static_assert(IsValidProgram(kStartCopies) && IsValidProgram(kStartFlags) &&
                  IsValidProgram(kSwitchInputs) && IsValidProgram(kSwitches) &&
                  IsValidProgram(kLimiterValues),
              "regulator steps");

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

// The gain must be in W before the equation divides by it. The zero numerator makes the gain's
// input zero, which is the value that holds the integrator still, since its derivative is GainGain
// times that input.
void RegulatorStart(double* W, const double* DP, ModelInstanceData* data, const int* IUSER) {
  Run(kStartCopies, W, DP, nullptr);
  ScalarEquation(W[GainInput], 0.0, 0.0, -W[GainGain], ScalarForm::AlwaysSingular,
                 kGainInputText, data, IUSER);
  Run(kStartFlags, W, DP, nullptr);
}

// The copied flags come from W[1500] and W[1502], which RegulatorStart fills, so that routine goes
// first.
void RegulatorStartSwitches(double* W, const double* DP) {
  Run(kSwitchInputs, W, DP, nullptr);
  RegulatorSwitches(W, DP);
}

void RegulatorLimits(double* W, const double* DP) {
  W[Constante] = DP[828];
  // Needs W[K], which is set by RegulatorStart and not here.
  RegulatorGainReciprocal(W);
  Run(kLimiterValues, W, DP, nullptr);
  // Written as a negated comparison so that a NaN bound is caught along with reversed ones; equal
  // bounds are refused too.
  if (!(W[Maxval] > W[Minval])) RuntimeAssert(0, PILimiterCheckText, LimiterMessage);
}

// Starting the state at its input makes x - u zero, so the transfer function begins at rest. The
// PI output in W must already be final.
void RegulatorTransferStart(double* X, const double* W) { X[TransferState] = W[TransferInput]; }

// Solves the PI stage backwards: from the limiter input already in W it finds the integrator state
// that produces it. With k = 2, input 0.3, adder gains of 1 and limiter input 1.0, the
// proportional part is 0.6 and the integrator output 0.4; Ti = 50 gives a gain of 0.02 and a state
// of 20. RegulatorDerivatives then gets 0.02 * 20 + 0.6 = 1.0 again.
void RegulatorIntegrator(double* X, double* W, const double* DP, ModelInstanceData* data,
                         const int* IUSER) {
  W[AdderK] = W[K];
  W[AdderInput2] = W[AdderK] * W[Input];
  ScalarEquation(W[IntegratorOutput], 0.0, DP[AdderK2] * W[AdderInput2] - W[LimiterInput],
                 -DP[AdderK1], ScalarForm::AlwaysSingular, kIntegratorOutputText, data, IUSER);
  // Ti and its reciprocal have to be in place before the state equation, which divides by the
  // integrator gain.
  W[Ti] = DP[TiParameter];
  RegulatorIntegratorGain(W);
  ScalarEquation(X[IntegratorState], 0.0, -W[IntegratorOutput], -W[IntegratorGain],
                 ScalarForm::AlwaysSingular, kIntegratorStateText, data, IUSER);
}

namespace {

struct LimiterMember {
  RelationEntry upper;  // input > maxval
  RelationEntry lower;  // input < minval
  int input;            // W
  int maxval;           // DP, or W for a limiter whose bounds are auxiliary variables
  int minval;
  int output;           // W
  bool auxiliaryBounds;
  int upperTruth;       // HelperVar: the upper relation's truth, in the initial systems' chain
};
// Indexed by LimiterId, so the row order must follow that enum. The inputs 1533 and 1536 are the
// outputs of ADD2 and ADD3, so each adder runs before its limiter.
constexpr LimiterMember kLimiters[] = {
    {{27, RelationOperator::Greater,
      "ReguTemperature1.ADD2.y.signal > ReguTemperature1.Limiteur1.maxval",
      "(ReguTemperature1.ADD2.y.signal)-(ReguTemperature1.Limiteur1.maxval)"},
     {28, RelationOperator::Less,
      "ReguTemperature1.ADD2.y.signal < ReguTemperature1.Limiteur1.minval",
      "(ReguTemperature1.ADD2.y.signal)-(ReguTemperature1.Limiteur1.minval)"},
     1533, 843, 844, 230, false, 88},
    {{25, RelationOperator::Greater,
      "ReguTemperature1.ADD3.y.signal > ReguTemperature1.Limiteur2.maxval",
      "(ReguTemperature1.ADD3.y.signal)-(ReguTemperature1.Limiteur2.maxval)"},
     {26, RelationOperator::Less,
      "ReguTemperature1.ADD3.y.signal < ReguTemperature1.Limiteur2.minval",
      "(ReguTemperature1.ADD3.y.signal)-(ReguTemperature1.Limiteur2.minval)"},
     1536, 848, 849, 289, false, 87},
    {{23, RelationOperator::Greater,
      "ReguTemperature1.PIsat1.Limiteur1.u.signal > ReguTemperature1.PIsat1.Limiteur1.maxval",
      "(ReguTemperature1.PIsat1.Limiteur1.u.signal)-(ReguTemperature1.PIsat1.Limiteur1.maxval)"},
     {24, RelationOperator::Less,
      "ReguTemperature1.PIsat1.Limiteur1.u.signal < ReguTemperature1.PIsat1.Limiteur1.minval",
      "(ReguTemperature1.PIsat1.Limiteur1.u.signal)-(ReguTemperature1.PIsat1.Limiteur1.minval)"},
     1516, 1514, 1515, 1513, true, 86},
};

// The slots of ReguTemperature1 around its adders.
struct TemperatureRegulator {
  int state;            // X: FctTrans1.x[1]
  int transferGain;     // DP
  int transferOutput;   // W
  int add2Input;        // DP: the constant input of ADD2
  int add2Gains[2];     // DP: on the constant input, on the transfer function's output
  int add2Output;       // W
  int squared;          // W: the output squared
  int squareFactor;     // W
  int weighted;         // W
  int add3Gains[2];     // DP: on the weighted square, on the second input
  int add3Input;        // W
  int add3Output;       // W
};
// Filled by position, so a new field in the struct shifts the slots after it unless this row
// changes too.
constexpr TemperatureRegulator kReguTemperature1 = {
    TransferState, 857, 1532, 840, {841, 842}, 1533, 1537, 1538, 1534, {846, 847}, 1535, 1536};

// Besides the index ranges, this holds each lower relation to the number right after its upper
// one.
static_assert(AllOf(kLimiters,
                    [](const LimiterMember& m) {
                      return IsAuxiliary(m.input) && IsAuxiliary(m.output) &&
                             (m.auxiliaryBounds
                                  ? IsAuxiliary(m.maxval) && IsAuxiliary(m.minval)
                                  : IsParameter(m.maxval) && IsParameter(m.minval)) &&
                             m.upperTruth >= 0 && m.lower.k == m.upper.k + 1;
                    }),
              "limiter out of range");

}  // namespace

void RegulatorAdd2(const double* X, double* W, const double* DP) {
  const TemperatureRegulator& r = kReguTemperature1;
  W[r.transferOutput] = DP[r.transferGain] * X[r.state];
  RegulatorAdd2Sum(W, DP);
}

// Split from RegulatorAdd2 so the sum can also follow RegulatorTransferOfLimitedOutput, which
// fills the same transfer output without reading X.
void RegulatorAdd2Sum(double* W, const double* DP) {
  const TemperatureRegulator& r = kReguTemperature1;
  W[r.add2Output] = DP[r.add2Gains[0]] * DP[r.add2Input] + DP[r.add2Gains[1]] * W[r.transferOutput];
}

// Gives the same value as the state would once RegulatorTransferStart has set the state to the
// limited PI output.
void RegulatorTransferOfLimitedOutput(double* W, const double* DP) {
  const TemperatureRegulator& r = kReguTemperature1;
  W[r.transferOutput] = DP[r.transferGain] * W[kLimiters[PILimiteur1].output];
}

// Reads the transfer output, so RegulatorAdd2 or RegulatorTransferOfLimitedOutput goes first. An
// output of 0.5 with factor 4, gains of 1 and second input 0.1 gives 0.25 * 4 + 0.1 = 1.1.
void RegulatorAdd3(double* W, const double* DP) {
  const TemperatureRegulator& r = kReguTemperature1;
  W[r.squared] = W[r.transferOutput] * W[r.transferOutput];
  W[r.weighted] = W[r.squared] * W[r.squareFactor];
  W[r.add3Output] = DP[r.add3Gains[0]] * W[r.weighted] + DP[r.add3Gains[1]] * W[r.add3Input];
}

namespace {

Band LimiterBand(const LimiterMember& m, ModelInstanceData* data, double* W, double* Z,
                 const double* DP, const int* IUSER) {
  // The index numbers mean nothing without the flag: the same field points into W for one member
  // and into DP for another.
  const double* bounds = m.auxiliaryBounds ? W : DP;
  const double hi = bounds[m.maxval];
  const double lo = bounds[m.minval];
  const double u = W[m.input];
  const Band band = RelationBand(data, Z, IUSER, m.upper, m.lower, u, hi, lo);
  // With bounds 0 and 1, an input of 1.3 is stored as 1, -0.2 as 0, and 0.4 unchanged.
  W[m.output] = band == Band::Above ? hi : band == Band::Below ? lo : u;
  return band;
}

}  // namespace

void Limiter(LimiterId id, ModelInstanceData* data, double* W, double* Z, const double* DP,
             const int* IUSER) {
  LimiterBand(kLimiters[id], data, W, Z, DP, IUSER);
}

void ChainLimiter(LimiterId id, ModelInstanceData* data, double* W, double* Z, const double* DP,
                  const int* IUSER) {
  const LimiterMember& m = kLimiters[id];
  // Only the upper truth is kept; ChainLimiterFactor evaluates the lower relation itself, so this
  // call has to come before it at the same point.
  HelperVar(data)[m.upperTruth] = AsReal(LimiterBand(m, data, W, Z, DP, IUSER) == Band::Above);
}

// The slope of the limited output by its input: 1 while the output follows the input, 0 once it is
// held at a bound. A true upper relation returns early, and the lower one is then not evaluated.
double ChainLimiterFactor(LimiterId id, ModelInstanceData* data, const double* W, double* Z,
                          const double* DP, const int* IUSER) {
  const LimiterMember& m = kLimiters[id];
  if (IsTrue(HelperVar(data)[m.upperTruth])) return 0.0;
  const double* bounds = m.auxiliaryBounds ? W : DP;
  return EvaluateRelation(data, Z, IUSER, m.lower, W[m.input], bounds[m.minval]) != 0 ? 0.0 : 1.0;
}

namespace {

// Relations 23 and 24 also appear in the PI row of kLimiters; change both places together, or the
// start and the derivatives will test different conditions.
constexpr RelationEntry kPIUpper = {
    23, RelationOperator::Greater,
    "ReguTemperature1.PIsat1.Limiteur1.u.signal > ReguTemperature1.PIsat1.Limiteur1.maxval",
    "(ReguTemperature1.PIsat1.Limiteur1.u.signal)-(ReguTemperature1.PIsat1.Limiteur1.maxval)"};
constexpr RelationEntry kPILower = {
    24, RelationOperator::Less,
    "ReguTemperature1.PIsat1.Limiteur1.u.signal < ReguTemperature1.PIsat1.Limiteur1.minval",
    "(ReguTemperature1.PIsat1.Limiteur1.u.signal)-(ReguTemperature1.PIsat1.Limiteur1.minval)"};
constexpr ScalarEquationText kTransferRateText = {
    "der(ReguTemperature1.FctTrans1.x[1])",
    "ReguTemperature1.FctTrans1.x[1]-ReguTemperature1.PIsat1.y.signal",
    " -ReguTemperature1.FctTrans1.a[1]"};
constexpr int Measured = 2319;         // W: the temperature at VolumeC2's outlet
constexpr int SetPoint = 1509;         // W: the first input of ADD1
constexpr int Add1Gains[] = {829, 830};  // DP
constexpr int Add1Output = 1506;       // W: ADD1.y.signal
constexpr int LimiterGains[] = {834, 835};  // DP: on PIsat1.y and on the limiter's input
constexpr int Feedback = 1517;         // W
constexpr int ScaledFeedback = 1519;   // W
constexpr int TransferCoefficient = 1539;  // W: FctTrans1.a[1]
constexpr int TransferHistory = 121;   // of der(FctTrans1.x[1])
constexpr int ChainReciprocal = 277;   // HelperVar: 1 / Constante1.k in the residual chain

// ADD1 on the set value and the measured temperature.
void Add1(double* W, const double* DP) {
  // The signs sit in the two gains, so the parameters decide which way a temperature error acts.
  W[Add1Output] = DP[Add1Gains[0]] * W[SetPoint] + DP[Add1Gains[1]] * W[Measured];
}

// The anti-windup feedback from the limited and the unlimited PI output, scaled by 1 / k.
void FeedbackTerms(double* W, const double* DP) {
  // With gains -1 and 1, an input of 1.3 limited to 1.0 gives 0.3, and k = 2 scales it to 0.15.
  // Inside the limits the two terms cancel and nothing is fed back.
  W[Feedback] = DP[LimiterGains[0]] * W[TransferInput] + DP[LimiterGains[1]] * W[LimiterInput];
  W[ScaledFeedback] = W[KReciprocal] * W[Feedback];
}

}  // namespace

// Follows the signal path, each line reading slots written just above it. AdderK, the integrator
// gain, 1 / k, the limits and Constante are expected in W from the start routines.
void RegulatorDerivatives(const double* X, double* F, double* W, double* Z, const double* DP,
                          ModelInstanceData* data, const int* IUSER) {
  Add1(W, DP);
  W[Input] = SafeDivide(W[Add1Output], "ReguTemperature1.ADD1.y.signal", W[Constante],
                        "ReguTemperature1.Constante1.k");
  W[IntegratorOutput] = W[IntegratorGain] * X[IntegratorState];
  W[AdderInput2] = W[AdderK] * W[Input];
  W[LimiterInput] = DP[AdderK1] * W[IntegratorOutput] + DP[AdderK2] * W[AdderInput2];
  switch (RelationBand(data, Z, IUSER, kPIUpper, kPILower, W[LimiterInput], W[Maxval],
                       W[Minval])) {
    case Band::Above: W[TransferInput] = W[Maxval]; break;
    case Band::Below: W[TransferInput] = W[Minval]; break;
    case Band::Between: W[TransferInput] = W[LimiterInput]; break;
  }
  FeedbackTerms(W, DP);
  // Taking the feedback off the error slows the integrator while the output is clipped: an input
  // of 0.4 less 0.15 leaves 0.25 to integrate.
  W[GainInput] = W[Input] - W[ScaledFeedback];
  F[IntegratorState] = W[GainGain] * W[GainInput];
  // Both operands carry a minus sign, so the rate is (u - x) / a: for u = 1, x = 0.4 and a = 2 it
  // is 0.3. The step history supplies the starting value.
  ScalarEquation(F[TransferState], data->named.stepHistory[TransferHistory],
                 X[TransferState] - W[TransferInput], -W[TransferCoefficient],
                 ScalarForm::AlwaysSingular, kTransferRateText, data, IUSER);
}

// Takes the PI limiter's input and output as they stand in W, so ChainLimiter must have run for it
// first.
void RegulatorChainBlocks(ModelInstanceData* data, double* W, const double* DP) {
  double& reciprocal = HelperVar(data)[ChainReciprocal];
  Add1(W, DP);
  reciprocal = SafeDivide(1.0, "1.0", W[Constante], "ReguTemperature1.Constante1.k");
  // Multiplying by the stored reciprocal can differ in the last bit from the direct division in
  // RegulatorDerivatives, so the two forms are not interchangeable where results must match
  // exactly.
  W[Input] = reciprocal * W[Add1Output];
  FeedbackTerms(W, DP);
}
