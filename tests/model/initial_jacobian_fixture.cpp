/*
 * Brings a call's record to the iterate at which the initial Jacobian chain is tested, and can
 * then put one pump at standstill. PrepareInitialJacobianIterate runs the earlier blocks, writes
 * the starts, fills slots that are still zero and then evaluates the residual chain, so that the
 * helpers match the unknowns. StopPumpAtAngle edits such helpers directly and so belongs after
 * that evaluation.
 */
#include "initial_jacobian_fixture.h"

#include <cmath>
#include <vector>

#include "model/initial/pump_pass.h"
#include "model/initial/system2.h"
#include "source/timeevents.h"

namespace modeltest {

// The first entry reads: pressure W[795], enthalpy X[25], mode W[691], water and steam. The mode
// -1021 further down means DP[1021].
const JacobianState kJacobianStates[35] = {
    {795, XRef(25), 691, -1},    {791, XRef(21), 691, -1},    {786, XRef(16), 690, -1},
    {1117, XRef(33), 1087, 169}, {1172, XRef(35), 1142, 364}, {790, XRef(20), 690, -1},
    {794, XRef(24), 691, -1},    {789, XRef(19), 690, -1},    {793, XRef(23), 691, -1},
    {788, XRef(18), 690, -1},    {792, XRef(22), 691, -1},    {787, XRef(17), 690, -1},
    {2349, WRef(202), 2338, 1030}, {1308, WRef(1309), 1296, 771}, {384, WRef(163), 373, 90},
    {1483, WRef(18), 1472, 819}, {503, XRef(10), 403, -1},    {502, XRef(9), 403, -1},
    {501, XRef(8), 403, -1},     {500, XRef(7), 403, -1},     {499, XRef(6), 403, -1},
    {504, XRef(11), 404, -1},    {508, XRef(15), 404, -1},    {505, XRef(12), 404, -1},
    {506, XRef(13), 404, -1},    {507, XRef(14), 404, -1},    {1227, XRef(37), 1197, 559},
    {55, WRef(56), 43, 12},      {1277, WRef(14), 1266, 761}, {182, WRef(202), -1021, -1},
    {249, WRef(195), 245, 54},   {85, WRef(22), 81, 17},      {278, WRef(171), 274, 60},
    {219, WRef(198), 215, 48},   {340, WRef(309), 336, 74},
};

namespace {

// The valve densities, which a later pass of the residual evaluation writes.
constexpr int kValveDensities[] = {87, 221, 251, 280, 342};

// PerteDP1's friction-law values (HelperVar[254..260]) from its flow and parameters, with an
// area of 0.1 m x 0.1 m and the density of water.
void PerteDP1LawValues(ModelCall& call) {
  double* H = HelperVar(call.data.get());
  const std::vector<double>& W = call.W;
  const std::vector<double>& DP = call.DP;
  const double Q = W[51], eps = DP[13], area = 0.1 * 0.1, d = 995.0;
  H[254] = std::fabs(Q);
  H[255] = H[254] > eps ? 1.0 : 0.0;
  // The result keeps the sign of the flow. At Q = eps both branches give W[48] * eps * eps, so the
  // law has no jump there.
  H[256] = W[48] * (IsTrue(H[255]) ? Q * H[254] : Q * eps);
  H[257] = area;
  H[258] = 2.0 * area * d;
  H[259] = 1.0 / H[258];
  H[260] = DP[11] - DP[10];
}

}  // namespace

bool PrepareInitialJacobianIterate(ModelCall& call) {
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
  if (!call.RunBlocksBeforeInitialEquations() || !call.RunBlock(dsmodelInitialEquations))
    return false;
  std::vector<double>& W = call.W;
  std::vector<double>& X = call.X;
  for (const Initial2Unknown& u : kInitial2Unknowns)
    (u.slot.array == ModelArray::X ? X : W)[u.slot.index] = u.start;
  for (const JacobianState& s : kJacobianStates) {
    // Just exact zeros are filled, so computed values stay. The starts are written before this
    // loop, so an enthalpy that is an unknown keeps its start unless that is 0.
    if (W[s.p] == 0.0) W[s.p] = 3.0e5;
    double& h = (s.h.array == ModelArray::X ? X : W)[s.h.index];
    if (h == 0.0) h = 6.0e4;
  }
  for (int w : kValveDensities)
    if (W[w] == 0.0) W[w] = 995.0;
  // Scratch for the link's matrix argument, dropped on return.
  std::vector<double> matrix(InitialSystem2Size * InitialSystem2Size);
  int link = -1;
  const bool ok = call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    link = dsmodelInitialEquationsPart2(MODEL_BLOCK_ARGS, matrix.data(), InitialSystem2Size);
    InitialChainTerms(MODEL_BLOCK_ARGS);
  });
  if (!ok || link != 0) return false;
  // H[258] is 2 * area * density, which the law makes positive (19.9 with the values above), so 0
  // here means that it has not been written.
  if (HelperVar(call.data.get())[258] == 0.0) PerteDP1LawValues(call);
  call.head().eventActive = 0;
  return true;
}

void StopPumpAtAngle(ModelCall& call, int pump, double theta) {
  const PumpInit& p = kPumpInit[pump];
  double* H = HelperVar(call.data.get());
  auto h = [&](PumpHelper k) -> double& { return H[p.helpers[k]]; };
  // At pi/2 the rounded angle gives a finite tangent of about 1.6e16, so the squares and quotients
  // below stay finite, while a plain exp(50 * t) would overflow; hence the clamped one.
  const double t = std::tan(theta);
  call.W[p.b] = 0.0;
  h(HelperSpeedFlag) = 0.0;
  h(HelperTan) = t;
  h(HelperE3) = ClampedExp(-50.0 * t);
  h(HelperOnePlusE3) = 1.0 + h(HelperE3);
  h(HelperE4) = ClampedExp(50.0 * t);
  h(HelperOnePlusE4) = 1.0 + h(HelperE4);
  h(HelperOnePlusTan2) = 1.0 + t * t;
  h(HelperInverseTan2) = 1.0 / (1.0 + t * t);
  h(HelperTwoMinusTan) = 2.0 - t;
  // Needs an angle whose tangent is not 2.
  h(HelperInverseTwoMinusTan) = 1.0 / (2.0 - t);
}

}  // namespace modeltest
