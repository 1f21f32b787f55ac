// The temperature regulator's adders and limiters (model/regulators.h).
#include "model/regulators.h"

namespace {

struct LimiterMember {
  RelationEntry upper;  // input > maxval
  RelationEntry lower;  // input < minval
  int input;            // W
  int maxval;           // DP
  int minval;           // DP
  int output;           // W
};
constexpr LimiterMember kLimiters[] = {
    {{27, RelationOperator::Greater,
      "ReguTemperature1.ADD2.y.signal > ReguTemperature1.Limiteur1.maxval",
      "(ReguTemperature1.ADD2.y.signal)-(ReguTemperature1.Limiteur1.maxval)"},
     {28, RelationOperator::Less,
      "ReguTemperature1.ADD2.y.signal < ReguTemperature1.Limiteur1.minval",
      "(ReguTemperature1.ADD2.y.signal)-(ReguTemperature1.Limiteur1.minval)"},
     1533, 843, 844, 230},
    {{25, RelationOperator::Greater,
      "ReguTemperature1.ADD3.y.signal > ReguTemperature1.Limiteur2.maxval",
      "(ReguTemperature1.ADD3.y.signal)-(ReguTemperature1.Limiteur2.maxval)"},
     {26, RelationOperator::Less,
      "ReguTemperature1.ADD3.y.signal < ReguTemperature1.Limiteur2.minval",
      "(ReguTemperature1.ADD3.y.signal)-(ReguTemperature1.Limiteur2.minval)"},
     1536, 848, 849, 289},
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
constexpr TemperatureRegulator kReguTemperature1 = {
    40, 857, 1532, 840, {841, 842}, 1533, 1537, 1538, 1534, {846, 847}, 1535, 1536};

static_assert(AllOf(kLimiters,
                    [](const LimiterMember& m) {
                      return IsAuxiliary(m.input) && IsAuxiliary(m.output) &&
                             IsParameter(m.maxval) && IsParameter(m.minval);
                    }),
              "limiter out of range");

}  // namespace

void RegulatorAdd2(const double* X, double* W, const double* DP) {
  const TemperatureRegulator& r = kReguTemperature1;
  W[r.transferOutput] = DP[r.transferGain] * X[r.state];
  W[r.add2Output] = DP[r.add2Gains[0]] * DP[r.add2Input] + DP[r.add2Gains[1]] * W[r.transferOutput];
}

void RegulatorAdd3(double* W, const double* DP) {
  const TemperatureRegulator& r = kReguTemperature1;
  W[r.squared] = W[r.transferOutput] * W[r.transferOutput];
  W[r.weighted] = W[r.squared] * W[r.squareFactor];
  W[r.add3Output] = DP[r.add3Gains[0]] * W[r.weighted] + DP[r.add3Gains[1]] * W[r.add3Input];
}

void Limiter(LimiterId id, ModelInstanceData* data, double* W, double* Z, const double* DP,
             const int* IUSER) {
  const LimiterMember& m = kLimiters[id];
  const double u = W[m.input];
  switch (RelationBand(data, Z, IUSER, m.upper, m.lower, u, DP[m.maxval], DP[m.minval])) {
    case Band::Above: W[m.output] = DP[m.maxval]; return;
    case Band::Below: W[m.output] = DP[m.minval]; return;
    case Band::Between: W[m.output] = u; return;
  }
}
