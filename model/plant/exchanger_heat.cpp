#include "model/plant/exchanger_heat.h"

#include <cmath>

#include "media/water_if97.h"
#include "source/checked.h"

namespace Transport = ThermoSysPro::Properties::WaterSteam::BaseIF97::Transport;

namespace {

// Fields of a property record.
constexpr int kT = 0;
constexpr int kD = 1;
constexpr int kCp = 4;

constexpr double kLowFlow = 0.001;       // below this reduced flow a side has no film coefficient
constexpr double kFilmFactor = 11.245;   // of the plate correlation
constexpr double kFlowExponent = 0.8;
constexpr double kPrandtlExponent = 0.4;
constexpr double kCellShare = 0.2;  // one cell's share of a side's volume

// The conductivity of one side, first into its temporary.
void Conductivity(const CellSide& s, double& stored, double* W) {
  {
    CallSite site(s.conductivityCall);
    stored = Transport::cond_industrial_dT(W[s.record + kD], W[s.record + kT]);
  }
  W[s.lambda] = stored;
}

// The film coefficient of one side; a NaN flow takes the correlation.
void FilmCoefficient(const CellSide& s, double* W) {
  const double qm = W[s.qm];
  if (qm < kLowFlow) {
    W[s.h] = 0.0;
    return;
  }
  const double a = kFilmFactor * CheckedPow(std::fabs(qm), s.flowText, kFlowExponent, "0.8");
  const double prandtl = SafeDivide(W[s.mu] * W[s.record + kCp], s.prandtlNumeratorText,
                                    W[s.lambda], s.lambdaText);
  const double p = CheckedPow(std::fabs(prandtl), s.prandtlText, kPrandtlExponent, "0.4");
  W[s.h] = (a * p) * W[s.lambda];
}

void Balance(const CellBalance& b, double numerator, double volume, double density,
             ModelInstanceData* data, double* F, const int* IUSER) {
  ScalarEquation(F[b.derivative], data->named.stepHistory[b.history], numerator,
                 (kCellShare * volume) * density, ScalarForm::Singular, b.text, data, IUSER);
}

}  // namespace

void ExchangerCellBalances(const ExchangerCells& e, double* conductivities,
                           ModelInstanceData* data, double* F, double* W, const double* DP,
                           const int* IUSER) {
  const double surface = W[kExchangers[e.exchanger].cell];
  const double Qcf = W[e.Qcf];
  for (int i = 0; i < ExchangerCellCount; ++i) {
    const ExchangerCell& cell = e.cells[i];
    Conductivity(cell.c, conductivities[2 * i], W);
    FilmCoefficient(cell.c, W);
    Conductivity(cell.f, conductivities[2 * i + 1], W);
    FilmCoefficient(cell.f, W);
    const double hc = W[cell.c.h], hf = W[cell.f.h];
    const double sum = hc + hf;
    const double wall =
        SafeDivide((hc * hf) * DP[e.emetal], cell.wallText, DP[e.lambdam], e.lambdamText);
    // A cell without a film on either side passes no heat: K is 0, not 0 / 0.
    W[cell.K] = WallQuotient(hc, hf, hc * hf, cell.productText, sum + wall, cell.sumText);
    W[cell.dW] = (W[cell.K] * surface) * (W[cell.c.record + kT] - W[cell.f.record + kT]);
    const CellBalance& b = cell.fBalance;
    Balance(b, ((Qcf * W[b.upper]) - (Qcf * W[b.lower])) + W[cell.dW], DP[e.Vf],
            W[cell.f.record + kD], data, F, IUSER);
  }
  const double Q = W[e.Q];
  for (int i : e.cOrder) {
    const ExchangerCell& cell = e.cells[i];
    const CellBalance& b = cell.cBalance;
    Balance(b, -(((Q * W[b.upper]) - (Q * W[b.lower])) + W[cell.dW]), DP[e.Vc],
            W[cell.c.record + kD], data, F, IUSER);
  }
}
