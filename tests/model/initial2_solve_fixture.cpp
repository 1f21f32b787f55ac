#include "initial2_solve_fixture.h"

#include "model/model_blocks.h"
#include "model/sections.h"
#include "source/timeevents.h"

namespace modeltest {

int Initial2SuppliedChain(CHAIN_LINK_PARAMS) {
  W[1051] = DP[145];
  W[107] = DP[23];
  return dsmodelInitialEquationsPart2(CHAIN_LINK_ARGS);
}

namespace {
NonlinearSystemTable<InitialSystem2Size> BesideOf(NonlinearSystemTable<InitialSystem2Size> t) {
  for (int j = 0; j < InitialSystem2Size; ++j)
    t.unknowns[j].start *= 1.0 + 1e-3 * ((j * 7) % 5 - 2);
  return t;
}
}  // namespace

const NonlinearSystemTable<InitialSystem2Size>* Initial2BesideTable(int mode) {
  static const NonlinearSystemTable<InitialSystem2Size> analytic =
      BesideOf(InitialSystem2AnalyticTable);
  static const NonlinearSystemTable<InitialSystem2Size> differences =
      BesideOf(InitialSystem2DifferencesTable);
  return mode == JacobianAnalytic ? &analytic : &differences;
}

bool SolveInitial2(ModelCall& call, const InitialSystem2& system2, int flags) {
  call.PrepareInitialCall(2);
  call.DUSER[2] = NoTimeEvent;
  call.head().homotopyUsed = 0;
  call.IUSER[1] |= flags;
  return call.RunBlock([&](MODEL_BLOCK_PARAMS) {
    if (InitialSection(modelData, callStatus)) FirstCallSection(W, modelData);
    dsmodelParameters(MODEL_BLOCK_ARGS);
    dsmodelParametersPart2(MODEL_BLOCK_ARGS);
    dsmodelStartValues(MODEL_BLOCK_ARGS);
    dsmodelStartRelations(MODEL_BLOCK_ARGS);
    InitialEquationBlock(system2, MODEL_BLOCK_ARGS);
  });
}

}  // namespace modeltest
