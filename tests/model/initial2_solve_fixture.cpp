/*
 * Runs the initial call up to and including the initial-equation block with a system [2] the
 * caller passes in, and supplies starts and tables slightly off the declared ones. SolveInitial2
 * prepares the call and hands over to InitialCallWith, which skips the initial-equation block when
 * an earlier block failed.
 */
#include "initial2_solve_fixture.h"

#include "model/kit/model_blocks.h"
#include "model/kit/sections.h"
#include "source/timeevents.h"

namespace modeltest {

int Initial2SuppliedChain(CHAIN_LINK_PARAMS) {
  W[1051] = DP[145];
  W[107] = DP[23];
  return dsmodelInitialEquationsPart2(CHAIN_LINK_ARGS);
}

namespace {
NonlinearSystemTable<InitialSystem2Size> BesideOf(NonlinearSystemTable<InitialSystem2Size> t) {
  // The factors repeat every five columns as 0.998, 1, 1.002, 0.999, 1.001. The change is
  // relative, so a start of 0 stays 0.
  for (int j = 0; j < InitialSystem2Size; ++j)
    t.unknowns[j].start *= 1.0 + 1e-3 * ((j * 7) % 5 - 2);
  return t;
}
}  // namespace

const NonlinearSystemTable<InitialSystem2Size>* Initial2BesideTable(int mode) {
  // Both tables are built on the first call, whichever mode it asks for, and the returned pointer
  // stays valid afterwards.
  static const NonlinearSystemTable<InitialSystem2Size> analytic =
      BesideOf(InitialSystem2AnalyticTable);
  static const NonlinearSystemTable<InitialSystem2Size> differences =
      BesideOf(InitialSystem2DifferencesTable);
  return mode == JacobianAnalytic ? &analytic : &differences;
}

std::vector<double> Initial2Starts() {
  std::vector<double> x;
  for (const Initial2Unknown& u : kInitial2Unknowns) x.push_back(u.start);
  return x;
}

std::vector<double> Initial2Beside() {
  std::vector<double> x = Initial2Starts();
  for (int j = 0; j < InitialSystem2Size; ++j) x[j] *= 1.0 + 1e-3 * ((j * 7) % 5 - 2);
  // Set after the scaling, so columns 46 to 48 take the already shifted values of 53 to 55.
  x[46] = x[53];  // PompeCentrifugeDyn3.Qv as pump 1's
  x[47] = x[54];  // Moteur3.Im
  x[48] = x[55];  // PompeCentrifugeDyn3.w_a
  x[50] = 450.0;  // VolumeC1.Ce3.Q
  x[71] = 0.5;    // VolumeD3.Cs1.Q
  return x;
}

bool SolveInitial2(ModelCall& call, const InitialSystem2& system2, int flags) {
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
  call.head().homotopyUsed = 0;
  call.IUSER[1] |= flags;
  return InitialCallWith(call, system2);
}

bool InitialCallWith(ModelCall& call, const InitialSystem2& system2) {
  return call.RunBlocksBeforeInitialEquations() && call.RunBlock([&](MODEL_BLOCK_PARAMS) {
           InitialEquationBlock(system2, MODEL_BLOCK_ARGS);
         });
}

}  // namespace modeltest
