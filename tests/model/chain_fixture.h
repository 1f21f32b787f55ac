// The residual chain of initialization.nonlinear[2] on the real record: an instance after the
// initial equations with the system's unknowns back at their start values and the chain
// evaluated there, and one evaluation of the chain through its three links.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/initial/system2.h"
#include "model/kit/model_blocks.h"
#include "model_fixture.h"
#include "source/timeevents.h"

namespace modeltest {

// false when the evaluation ended with a model error.
inline bool RunChain(ModelCall& call) {
  return call.RunBlock([](MODEL_BLOCK_PARAMS) {
    dsmodelInitialEquationsPart2(MODEL_BLOCK_ARGS, nullptr, InitialSystem2Size);
  });
}

// An instance after the initial call's blocks up to the initial equations, with the system's
// unknowns back at their start values and the chain evaluated there.
inline std::unique_ptr<ModelCall> Prepared() {
  auto call = std::make_unique<ModelCall>();
  call->PrepareInitialCall(2);
  call->DUSER[2] = NoTimeEvent;
  EXPECT_TRUE(call->RunBlocksBeforeInitialEquations()) << "the blocks before";
  EXPECT_TRUE(call->RunBlock(dsmodelInitialEquations)) << "the initial equations";
  for (const Initial2Unknown& u : kInitial2Unknowns)
    (u.slot.array == ModelArray::X ? call->X : call->W)[u.slot.index] = u.start;
  EXPECT_TRUE(RunChain(*call)) << "the chain at the start values";
  return call;
}

// The first message at error level, or "".
inline std::string FirstError(const MessageCapture& m) {
  for (const Message& x : m.Messages())
    if (x.level == 2) return x.text;
  return "";
}

inline double* Helper(ModelCall& call) { return HelperVar(call.data.get()); }

}  // namespace modeltest
